// Parser support: the operations a statement parser calls while it builds
// statement trees, and the parse driver that runs it.
//
//   - the construct stack (construct_stack.cpp): constructs open at the
//     current statement, checked by kind and construct name, saved and
//     restored around interface bodies, reported when a unit ends open;
//   - statement labels and DO loops (labels.cpp);
//   - the construct operations (construct_ops.cpp): one per construct
//     statement, opening the construct scopes and the guards' associate
//     names;
//   - association lists and selectors (associations.cpp);
//   - designator usage marks (usage_marks.cpp);
//   - fix-ups of provisional references and other grammar marks
//     (fixups.cpp);
//   - format item checks (format_items.cpp);
//   - the parse driver (parse_driver.cpp).
//
// kelvo carries no Fortran statement parser: a grammar is registered with
// set_statement_grammar (the tests register a stand-in), and yparse_ runs
// it and links the finished tree to its parents.
//
// Construct names and labels are handed over as leaf nodes (0 for none);
// their Symptr is read from the leaf.  Statement texts are the texts that
// messages quote ("ENDIF", "!$OMP END CRITICAL").
#pragma once

#include <cstdint>

#include "core/type_spec.h"
#include "core/uindex.h"

struct Symbol;

// ---------------------------------------------------------------------------
// The construct stack.

// Construct kinds.  A positive kind is the Symptr of the terminal label of a
// labelled DO; an OpenMP region is minus its directive's node type.
constexpr int32_t CK_DO = -1;  // closed by END DO
constexpr int32_t CK_SELECT_CASE = -2;
constexpr int32_t CK_WHERE = -3;
constexpr int32_t CK_FORALL = -4;
constexpr int32_t CK_SELECT_TYPE = -5;
constexpr int32_t CK_IF_THEN = -6;
constexpr int32_t CK_ASSOCIATE = -7;
constexpr int32_t CK_BLOCK = -8;
constexpr int32_t CK_CRITICAL = -9;
constexpr int32_t CK_CHANGE_TEAM = -10;
constexpr int32_t CK_SELECT_RANK = -11;
constexpr int32_t omp_region_kind(uint32_t directive) { return -int32_t(directive); }
constexpr bool is_do_kind(int32_t kind) { return kind > 0 || kind == CK_DO; }

struct construct_entry {
    // The statement of the construct's current part: the opening statement,
    // replaced by each ELSE IF, ELSE, CASE, ELSEWHERE, guard and RANK (0
    // after an OpenMP SECTION).  It names the block labels are defined in
    // and branched from.
    Inode current;
    int32_t kind;
    // IF-THEN and WHERE: 1 once the unconditional ELSE or ELSEWHERE has
    // been seen; DO: the Symptr of the DO variable (0 for none).
    uint32_t state;
    Symptr name;                // construct name, 0 for none
    Stringptr associate_name;   // SELECT TYPE and SELECT RANK
    Symbol *selector;           // SELECT RANK: a selector that is a plain name
    uint32_t selector_type;     // SELECT TYPE: the selector's type, KIND and LEN words
    uint32_t selector_kind;
    uint32_t selector_len;
    Inode opening;              // the statement that opened the construct
    // 1 while a scope of the construct is open and must be ended with it
    // (DO CONCURRENT from the push, SELECT TYPE and SELECT RANK from the
    // first guard).
    uint32_t scope_flag;
};

// A construct stack set aside while an interface body is read.
struct saved_stack {
    construct_entry *stack;
    int32_t size;
    int32_t sp;
    uint32_t value;      // the grammar's word, handed back at END INTERFACE
    Symptr spec;         // the interface block's generic spec, 0 for none
};

namespace construct_stack {
// Entry 0 stands for the program unit itself (its statements the parse
// tree's root) and is never popped; sp is the top entry, size the capacity.
extern construct_entry *stack;
extern int32_t sp;
extern int32_t size;
// One saved stack per open interface body; sp2 the innermost (-1 none),
// tide2 the depth of the interface body closed last (-1 at first).
extern saved_stack *stack2;
extern int32_t sp2;
extern int32_t size2;
extern int32_t tide2;

// Shared by the operations of the other files.
// A new top entry (the array grows first when full): current and opening
// statement, kind, construct name; every other field 0.  A construct-name
// symbol records the statement.
construct_entry *push_entry(int32_t kind, Inode statement, Symptr name);
// Removes entry i; the entries above it move down.  sp is not changed.
void remove_entry(int32_t i);
// The Symptr a construct-name or label leaf holds; 0 for no leaf.
Symptr leaf_symptr(Inode leaf);
} // namespace construct_stack

void yz_init();
void yz_init_stack();
void yz_push(int32_t kind, Inode statement, Inode name);
int yz_check(int32_t kind, Inode statement, Inode name, const char *text);
void yz_pop(int32_t kind, Inode name, const char *text);
Symptr yz_interface(Inode spec, uint32_t value);
Symptr yz_endinterface(Inode spec, uint32_t *value);
void yz_end();
const char *blockname(int32_t kind);

// ---------------------------------------------------------------------------
// Statement labels and DO loops.

// Set by an END IF, END DO or END SELECT that carries a label; the next
// label definition (of that label) completes the deferred pop.
extern uint8_t is_endif_label;
extern uint8_t is_enddo_label;
extern uint8_t is_endselectcase_label;
extern uint8_t is_endselectrank_label;
extern uint8_t is_endselecttype_label;

// label: the Stringptr of the label's digits, also negated; -1 for none.
void add_label(Inode statement, int64_t label);
void define_label(Symptr label, Inode statement);
void yz_goto(Symptr label);
void yz_do(Inode statement, Inode name);
void yz_enddo(Inode name);
void yz_endif(Inode name);
void yz_endselect(Inode name);
void yz_asgn(Inode name_leaf);

// ---------------------------------------------------------------------------
// Construct operations.

void yz_ifthen(Inode statement, Inode name);
void yz_elseif(Inode statement, Inode name);
void yz_else(Inode statement, Inode name);
void yz_select(Inode statement, Inode name);
void yz_case(Inode statement, Inode name);
void yz_where(Inode statement, Inode name);
void yz_masked_elsewhere(Inode statement, Inode name);
void yz_elsewhere(Inode statement, Inode name);
void yz_endwhere(Inode name);
void yz_forall(Inode statement, Inode name);
void yz_endforall(Inode name);
void yz_associate(Inode statement, Inode name);
void yz_endassociate(Inode name);
void yz_block(Inode statement, Inode name);
void yz_endblock(Inode name);
void yz_critical(Inode statement, Inode name);
void yz_endcritical(Inode name);
void yz_change_team(Inode statement, Inode name);
void yz_endteam(Inode name);
void yz_selecttype(Inode statement, Inode name, Stringptr associate_name);
void yz_set_selecttype_info(uint32_t type, uint32_t kind, uint32_t len);
void yz_type_guard_default(Inode statement, Inode name);
void yz_type_guard_in(Inode statement, Inode name, uint32_t type);
// The guard's declared type: type word, LEN and KIND as a type specifier
// gives them.
void yz_type_guard_is(Inode statement, Inode name, const Type_spec &type);
void yz_selectrank(Inode statement, Inode name, Stringptr associate_name);
void yz_rank(Inode statement, Inode name);
void yz_omp_region(uint32_t directive, Inode statement);
void yz_omp_end_region(uint32_t directive);
void yz_omp_critical(Inode statement, Inode name);
void yz_omp_end_critical(Inode name);
void yz_omp_check_section(Inode name);
void yz_exit(Inode name);
void yz_cycle(Inode name);
void yz_entry(Stringptr entry_name);

// ---------------------------------------------------------------------------
// Association lists and selectors.

void yz2_process_association_list(Inode first);
void yz2_process_coassociation_list(Inode first);
void yz2_symbol_set_selector(Symbol *associate, Inode selector);
void yz2_set_selector(Inode selector);
// flag: set when the designator passes through a POINTER or ALLOCATABLE
// part; the caller sets it to 0.
Symbol *find_base_coarray(Inode designator, int32_t *flag);

// ---------------------------------------------------------------------------
// Designator usage marks.

void rflag(Inode designator, uint32_t bit);
void r_valset(Inode designator);
void set_allocated(Inode object);
void set_deallocated(Inode object);
void node_bittest(Inode object, uint32_t bits);
void node_pointertest(Inode target);

// ---------------------------------------------------------------------------
// Grammar fix-ups.

void fixup_strange_scoping(Inode statement);
void fix_strange_node(Inode tree);
void horrible_scoping_interp();
int not_horrid_scoping_interp_for_var(Symptr variable, Inode tree, int in_data);
void pointer_assignment_check(Inode pointer, Inode target);
void yz2_yyfix1(Inode first);
void yz2_yyfix2(Symptr procedure, Inode first);
void yz2_yyfix3(Symptr function, Inode first);
void yz2_yyfix4(Inode entity, Inode value);
void yz2_yyfix5(Inode first);

// ---------------------------------------------------------------------------
// Format item checks.

// Zero checks of check_number.
enum : int {
    FORMAT_ZERO_OK = 0,
    FORMAT_ZERO_WIDTH = 1,
    FORMAT_ZERO_COUNT = 2,
    FORMAT_ZERO_REPEAT = 3,
    FORMAT_ZERO_EXPONENT = 4
};
void check_format_field(Stringptr item, int32_t *data_flag);
int check_number(const char **position, Stringptr item, int zero_check, int64_t *result);

// ---------------------------------------------------------------------------
// The parse driver.

namespace parse_driver {
extern uint8_t initialised;  // 1 once init_parser has run
}
// The statement grammar yparse_ runs: 0 when it accepted the source.  None
// is registered at first (a null grammar unregisters).
void set_statement_grammar(int (*grammar)());
void init_parser();
int yparse_(int32_t *errors, int32_t *warnings);
