// IMPLICIT typing: each scope's IMPLICIT table, the operations that build
// and change it, and its application to symbols.
#pragma once

#include <cstdint>

#include "core/type_spec.h"
#include "core/uindex.h"

struct Scope;
struct Symbol;
struct Queued_message;

// The mapping of one letter.
struct Implicit_letter {
    int32_t len;          // LEN word of the mapping (type_spec.h)
    int32_t len_at_use;   // the mapping at first use, when changed after use
    int32_t kind;         // KIND word of the mapping
    int32_t kind_at_use;
    uint32_t type;        // type class or derived-type Symptr; 0: no implicit type
    uint32_t type_at_use;
    uint8_t used;         // the mapping has typed a name of this scope
    uint8_t specified;    // an IMPLICIT statement of this scope set the letter
    uint8_t changed_after_use;
    uint8_t polymorphic;  // from IMPLICIT CLASS(...)
};

// One per scope of kinds 1, 3, 4, 5, 7 and 8; letters A to Z.
struct Implicit_table {
    Implicit_letter letter[26];
    uint32_t none_given;  // 1 after IMPLICIT NONE in this scope
};

// Switches read here; nothing in this system sets them.
extern int32_t u_option;                  // no implicit typing at all
extern int32_t warn_assuming_subroutine;  // 1541 as a Warning instead of Info

// Creates the scope's table, or re-initialises it in place: the default
// mapping in the global scope, a copy of the host's mapping elsewhere.
void initialise_implicit_table(Scope *scope);
// Gives an untyped symbol its implicit type, queueing the messages on the
// list (reported at once with a null list).
void implicit_type(Symbol *s, Queued_message **list);
// IMPLICIT NONE in the current scope.
void implicit_none();
// One letter or letter range of an IMPLICIT statement in the current scope;
// first 0 does nothing, last 0 means the first letter alone.
void implicit_spec(Stringptr first, Stringptr last, const Type_spec &spec, int polymorphic);
// Remaps the letters of the current scope specified as the host type `old`
// to the derived type `new_type`.
void change_implicit(uint32_t old, uint32_t new_type);
// Reports the letters whose mapping changed after use in program unit p.
void check_for_implicit_preuse(const Implicit_table *table, const Symbol *p);

// Queries on the table of the symbol's own scope.
int implicit_mapping_is_null(const Symbol *s);
void check_sym_implicit_type(const Symbol *s, uint32_t *type, int32_t *kind);
void check_sym_implicit_chrlen(const Symbol *s, uint32_t *type, int32_t *len);
void maybe_implicit_type(Symbol *s);
