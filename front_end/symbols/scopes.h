// The scope store `scope_table` and the scope record.
//
// Scope records live in blocks of 256 that never move; a scope's id is its
// creation number, from 1.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct Symbol_cell;
struct Implicit_table;
struct Equivalence_group;  // the information-file reader's EQUIVALENCE records

// Scope kinds.
enum : uint8_t {
    SCOPE_GLOBAL = 1,
    SCOPE_DERIVED_TYPE = 2,
    SCOPE_PROGRAM_UNIT = 3,  // main program, subprogram, interface body, BLOCK DATA
    SCOPE_MODULE = 4,
    SCOPE_ENTRY = 5,
    SCOPE_CONSTRUCT = 6,     // ASSOCIATE, CHANGE TEAM, SELECT TYPE and SELECT RANK guards
    SCOPE_BLOCK = 7,
    SCOPE_SUBMODULE = 8
};

// Scope flags.
constexpr uint8_t SCOPE_HAS_ASSIGNMENT = 0x1;    // an ASSIGNMENT(=) generic declared or used
constexpr uint8_t SCOPE_USES_CHECKED = 0x2;      // USE list checked on entry to the unit
constexpr uint8_t SCOPE_COINDEXED = 0x4;         // references a coindexed object
// The USE, rename and IMPORT lists are another scope's: neither freed nor
// checked again with this scope.
constexpr uint8_t SCOPE_BORROWED_LISTS = 0x8;
// A scope of a procedure completed from its interface: it has no body.
constexpr uint8_t SCOPE_WITHOUT_BODY = 0x10;

// One rename or ONLY item of a USE, made by use_list.  use_list is given
// the module's Symptr, which is the handle use_module returns to the
// information-file reader for the USE being completed.
struct Rename {
    Stringptr local_name;
    Stringptr use_name;   // the name in the module
    Symbol *entity;       // the entity found in the module
    uint32_t used;        // 1 once a lookup found the entity through this record
    Rename *next;
};

// One module used by a scope; a scope's use nodes are chained newest first.
struct Use_node {
    struct Scope *module; // the used module's scope
    Use_node *next;
    Rename *renames;
    int32_t only;         // 1 while every USE of the module in the scope had ONLY
    int32_t nature;       // 0 none, 1 INTRINSIC, 2 NON_INTRINSIC
    struct Rename_index *index = nullptr;  // the renames by name (symbols/use_index.h), made on first lookup
};

// One name of an IMPORT statement, newest first.
struct Import_cell {
    Stringptr name;
    Symbol *sym;
    Import_cell *next;
};

// The specifics of one generic type-bound operator or defined-I/O name.
struct Operator_bindings {
    Stringptr name;
    Symbol_cell *specifics;
    Operator_bindings *next;
};

// One OpenMP THREADPRIVATE entry.
struct Threadprivate_entry {
    Symbol *sym;
    Symbol *ref;
    Symptr ref_symptr;
    uint32_t words[2];
    Threadprivate_entry *next;
};

struct Scope {
    Scope *parent;        // host scope; null only for the global scope
    Scope *next;          // next scope in creation order
    Scope *return_scope;  // of a non-nested scope: the scope current when it opened
    Use_node *use_list;   // newest first
    Symbol *own_symbol;   // the symbol naming the scope, or null
    Implicit_table *implicit;  // none for derived-type definitions and constructs
    Equivalence_group *equivalences;
    Symbol **hash;        // hash_size slots
    uint64_t *completion_slots;  // a bit per slot of hash: set where a symbol other than a
                                 // module name is (null: not kept)
    Symbol *first_type;   // derived types defined here, chained by next_type
    Symbol *last_type;
    Import_cell *imports;
    Symbol_cell *referenced_types;
    Symbol_cell *assignment_bindings;
    Symbol_cell *generics;     // generics declared here, each once
    Operator_bindings *operator_bindings;
    Operator_bindings *dio_bindings;
    Threadprivate_entry *threadprivate;
    Inode puroot;         // root node of the program unit, 0 for none
    uint32_t hash_size;   // a power of two
    uint32_t hash_mask;   // hash_size - 1
    uint32_t symbol_count;
    int32_t depth;        // the parent's plus 1; -1 for the global scope
    uint32_t id;          // creation number, from 1 (32 bits: no wrap-around)
    uint8_t kind;         // SCOPE_ kinds
    uint8_t save_all;     // 0 none, 1 every local SAVEd, 2 likewise at the end of a subprogram
    uint8_t flags;        // SCOPE_ flags
};

constexpr uint32_t SCOPE_BLOCK_RECORDS = 256;

extern Scope **scope_table;       // block pointers
extern int32_t n_scope_blocks;    // blocks allocated
extern int32_t max_scope_blocks;  // slots of scope_table
extern int32_t max_scopes;        // max_scope_blocks * 256
extern uint32_t scope_number;     // scopes created so far: the highest id

extern Scope *current_scope;  // where names are entered and resolved
extern Scope *global_scope;   // the outermost scope
extern Scope *last_scope;     // the scope created last

// Takes the next scope record, cleared, with its id set.
Scope *take_scope_record();
// The scope that owns a symbol, or null for a symbol made without one.
Scope *scope_of(const Symbol *s);
// A scope's own symbol, or null (also for a null scope).
Symbol *own_of(const Scope *s);
// The current scope, or the nearest enclosing scope that is no construct or
// BLOCK.
Scope *program_scope();
// 1 when the current scope is a BLOCK DATA program unit.
bool in_block_data();

// The use node of the module whose symbol is m on the scope's USE list, or
// null.  A USE list that runs in a circle is an internal error.
Use_node *use_node_of(Scope *s, const Symbol *m);

// The slots of a scope's table that completing a USE statement visits:
// those holding a symbol other than a module name.  A module name is never
// found through a USE list, and a module symbol keeps its class, so the
// names of the modules a scope uses (which fill its table when modules use
// many others) are passed over without being read.
//
// The highest such slot at or below `slot`, or -1 when there is none;
// `slot` itself when the scope keeps no record of them.  A walk of the
// table from the last slot down visits through it those slots in the same
// order.
inline int64_t completion_slot_at_or_below(const Scope *s, uint32_t slot)
{
    if (s->completion_slots == nullptr) return slot;
    if (slot >= s->hash_size) slot = s->hash_size - 1;
    uint32_t w = slot / 64;
    uint64_t bits = s->completion_slots[w] & (~uint64_t(0) >> (63 - slot % 64));
    for (;;) {
        if (bits != 0) return int64_t(w) * 64 + (63 - __builtin_clzll(bits));
        if (w == 0) return -1;
        bits = s->completion_slots[--w];
    }
}
// Records those slots of the scope's table afresh (after the table was made
// or rebuilt).
void record_completion_slots(Scope *s);
// Records what the slot holds now (a symbol entered, or moved along its
// probe sequence by a generic placed before it).
void mark_completion_slot(Scope *s, uint32_t slot);

// The scope of an id ("P: Cannot find scope id $I" when there is none).
Scope *get_scope(uint32_t id);
// Empties the scope store for inisym_: the blocks stay and are reused; the
// hash tables, IMPLICIT tables, use nodes, rename records and IMPORT cells
// of the old scopes (not those a scope borrowed), and the dummy lists that
// completion scopes made, are freed.  The symbol records are still those
// the scopes name.
void reset_scope_store();

// A new scope of a kind under a parent (null for the global scope), with
// its IMPLICIT table (except for kinds 2 and 6) and an empty hash table.
// current_scope is not changed.
Scope *create_new_scope(Scope *parent, int kind, Scope *return_scope);
// A new scope of a kind under current_scope, made current; an ENTRY scope
// is checked first.
Scope *begin_scope(int kind);
// A program-unit scope (kind 3 only) under the global scope that remembers
// current_scope as its return scope, made current.  Ending it returns to
// the return scope, or to the parent when the return scope has been
// cleared (the scope of a separate module procedure body).
Scope *begin_nonnested_scope(int kind);
// The scope of a procedure completed from its named interface: a
// program-unit scope as begin_nonnested_scope opens, with a small table and
// SCOPE_WITHOUT_BODY, made current.
Scope *begin_completion_scope();

struct Type_spec;

// Runs the end-of-subprogram processing of the current non-nested scope,
// then makes its return scope current (the parent when it has none).
void end_nonnested_scope();
// Declares, in the enclosing scope, the symbol naming the scope just opened
// and makes it the scope's own symbol.  pkind is a procedure kind; -2
// under the global scope asks for a fresh symbol declared in the scope
// itself, any other negative kind is taken as its positive (-13: the body
// of a separate module procedure, connected to its interface).  generic: a
// generic of the same name, or 0.  0 when the name could not be declared;
// current_scope is unchanged.
Symptr new_scope(Stringptr name, int sclass, int pkind, Symptr generic);
// Opens a construct scope for a SELECT TYPE guard with its associate name
// of the given type (extra: second-attribute-word bits, 16 for CLASS).
Symptr guard_associate_name(Stringptr name, const Type_spec &spec, uint32_t extra);
// Opens a construct scope for a SELECT RANK guard with its associate name
// of that rank (selector 0: none).
Symptr rank_associate_name(Symptr selector, Stringptr name, int rank);
