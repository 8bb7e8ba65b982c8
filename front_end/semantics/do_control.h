// DO-loop control and the ASSOCIATE context: the checks of a DO loop's or
// implied DO's variable and limits with the iteration count of constant
// loops, the stack of active DO loops, the statement that ends a DO loop,
// and the stack of active associations (ASSOCIATE, SELECT TYPE, SELECT
// RANK) with the queries that follow an associate name to its selector.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// One DO loop (40 bytes).  This file sets the DO variable; the statement
// analysis keeps the rest (the DO statement's node and its termination
// bookkeeping in its own words, and the index variables of a DO
// CONCURRENT header with their count, 0 for any other loop).
struct Do_loop {
    uint32_t statement_words[6];
    Symptr *concurrent_indices;
    Symptr variable;
    int32_t n_concurrent;
};
static_assert(sizeof(Do_loop) == 40, "a DO-loop record is 40 bytes");

// The active loops are records 0 to do_level - 1, innermost last; the
// record at do_level is the one being set up for the loop under analysis.
// The room (max_do_nesting records) starts at 20 and doubles.
extern Do_loop *doloop;
extern int32_t max_do_nesting;
extern int32_t do_level;

// One associate name and its selector.
struct Association_pair {
    Symbol *name;
    Inode selector;
};
static_assert(sizeof(Association_pair) == 16, "an association pair is 16 bytes");

// The associations of one ASSOCIATE, SELECT TYPE or SELECT RANK statement.
struct Association_record {
    int32_t n_pairs;
    Association_pair *pairs;
    Inode statement;
    Association_record *next;  // the next older record
};
static_assert(sizeof(Association_record) == 32, "an association record is 32 bytes");

// The newest association record, null when none is active.
extern Association_record *assoc_top;

// Checks a DO control (the DO variable, start, end and optional
// step, in that order) and records its variable in doloop[do_level]; the
// findings are messages.  `implied` is 1 for an implied DO (in an
// input/output list or an expression), 0 for a DO statement; it chooses
// the wording of the range messages.
void decode_do_spec(Inode spec, int implied);
// Evaluates and checks one limit (`which`: 1 start, 2 end, 3 step) for the
// DO variable; 1 when it may serve, 0 after an error.
int do_limit_expr(Inode limit, int which, Symbol *variable, int implied);
// The iteration count of a loop from start to end by step (1 for a loop
// without a step), MAX of which and 0 is the number of times it runs; the
// count is formed in 128 bits, and false means it does not fit 64 bits
// (or the step is 0).
bool do_iteration_count(int64_t start, int64_t end, int64_t step, int64_t *count);
// The statement that ends the DO loop: the statement of its terminal label,
// or for a block DO its END DO (nested DO constructs skipped); 0 when the
// statements that follow hold none.
Inode find_end_of_do_loop(Inode do_statement);

// Pushes a record of n zeroed pairs for the statement; pop_assoc removes
// the newest when its construct ends.
void push_assoc(int32_t n, Inode statement);
void pop_assoc();
// The selector of the associate name in the newest record that holds it;
// the internal error "Cannot find assoc ... in active ASSOCIATE" when none
// does.
Inode get_association(Symbol *associate_name);
// The active DO variable or DO CONCURRENT index that the associate name
// is associated with (through chains of associate names), or null.
Symbol *association_affects_do_variable(Symbol *associate_name);
// 1 when the symbol is the object of one of the allocation items (the
// first and its next siblings).
int occurs_in_alist(Symptr symbol, Inode first_item);

// No loop active and no association: the state before any analysis.
void reset_do_and_association_stacks();
