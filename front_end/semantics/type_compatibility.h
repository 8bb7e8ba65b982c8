// Type conformance and compatibility: whether a value may be given to an
// entity by intrinsic assignment (types_conform), whether two types are the
// same type with the same type parameters (same_type_and_params), whether
// a type is type-compatible with a declared type in the sense of
// polymorphism and extension (type_and_params_compatible), whether two
// procedures or nodes have the same result type, and the storage-
// association class of a type.
//
// A type is given as the words that symbols and nodes carry: the type word
// (a type class, or the Symptr of a derived type), the kind word (a KIND
// number, 0 for the default, minus the Inode of a KIND expression, or the
// Kind_param_ptr of a derived type) and, where asked, the length word (the
// Len_param_ptr of a derived type, 0 when none or not to be compared).
// The descriptive classes 16 and 21 to 24 are honoured only as the first
// type of same_type_and_params.  Every predicate returns 1 or 0 and reports
// nothing.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// The types of two SEQUENCE or BIND(C) types under comparison further up,
// one list per side; the pair at one position is being compared.
struct Pending_type {
    const Symbol *type;
    Pending_type *next;
};

int types_conform(uint32_t type1, uint32_t kind1, uint32_t type2, uint32_t kind2);
int types_conform2(uint32_t type1, uint32_t kind1, uint32_t len1, uint32_t type2, uint32_t kind2,
                   uint32_t len2);
// Two derived types are the same SEQUENCE or BIND(C) type, component by
// component.  A constant length expression of a CHARACTER component is
// stored into the component's LEN word.  Callers pass two null lists.
int seqtypes_match(Symbol *type1, Symbol *type2, Pending_type *pending1, Pending_type *pending2);
int same_type_and_params(uint32_t type1, uint32_t kind1, uint32_t len1, uint32_t type2, uint32_t kind2,
                         uint32_t len2);
int same_data_type(uint32_t type1, uint32_t kind1, uint32_t type2, uint32_t kind2);
int type_and_params_compatible(uint32_t type1, uint32_t kind1, uint32_t len1, uint32_t type2,
                               uint32_t kind2, uint32_t len2);
int type_compatible(uint32_t type1, uint32_t kind1, uint32_t type2, uint32_t kind2);
// The node's value may be associated with the declared entity, honouring
// CLASS; LEN parameters are compared only with `lengths` nonzero.
int sym_is_type_compatible_with_node(const Symbol *s, Inode node, int lengths);
int is_same_proc_type(const Symbol *p1, const Symbol *p2);
int is_same_data_or_proc_type(Inode n1, Inode n2);

// Storage-association classes.
enum : int { EQ_NUMERIC = 1, EQ_CHARACTER = 2, EQ_MIXED = 3, EQ_OTHER = 4 };
int eq_class(uint32_t cdtype);
