// Type rules of derived types: the instances of parameterised derived
// types and their dtp vectors.
//
// A dtp vector is an array of 64-bit words describing one instance of a
// parameterised derived type (one pair of Kind_param_ptr and Len_param_ptr
// handles, either of which may be 0): word 0 holds DTP_MARK, word 1 the
// vector's length, and the further words are the slots that the type's
// symbols name (type-parameter values, the instance's size, component
// offsets, sizes, KIND values, cdtypes, lengths, element sizes, bounds,
// multipliers, element counts and default values).  A type's vector begins
// with its parent's slots.
//
// Each derived type keeps the list of its instances (Type_fields): the
// handles first recorded, the recorded vector and its default-
// initialisation image (one byte per vector word, 1 where the word numbers
// a pdt_default_init_value record).  Instances are appended and never
// removed; recorded vectors and images belong to the type.  Every other
// vector handed out is the caller's.
#pragma once

#include <cstdint>

#include "symbols/symbols.h"
#include "core/uindex.h"

// The first word of every dtp vector; in a component's KIND slot it marks
// the start of the component's own nested vector.
constexpr int64_t DTP_MARK = 0x5400;
// The most words a dtp vector may have: every slot number a type's records
// give lies below it.
constexpr int64_t MAX_DTP_WORDS = 65535;

// The words of the type's vectors: its dtp_size, or more when a slot its
// records (its parents' and nested instances' included) name lies beyond
// it, at most MAX_DTP_WORDS.
int64_t dtp_vector_length(const Symbol *type);

// A new dtp vector for the instance (kpp, lpp) of `type`: with lpp 0 a copy
// of the vector recorded for the same kind handle, else laid out afresh.
// It becomes the instance's recorded vector (and the type owns it) when the
// instance had none; otherwise it is the caller's.  `init`, when given,
// receives the vector's default-initialisation image (created when needed).
int64_t *create_dtp_vector(Symbol *type, uint32_t kpp, uint32_t lpp, uint8_t **init);
// create_dtp_vector with the entity's KIND and LEN words; the vector and
// image become the entity's.
int64_t *create_simple_dtp_vector(Symbol *type, Symbol *entity);

// Records the instance (kpp, lpp) when it is new (and the parent type's
// instance for the leading parameter values), replaces the caller's handles
// by the recorded ones, and records `dtp` (with the image `init`) when the
// instance has no vector yet.
void maybe_add_unique_tp_to_type(Symbol *type, uint32_t *kpp, uint32_t *lpp, int64_t *dtp,
                                 uint8_t *init);
// The recorded kind handle of the instance (kpp, 0).
uint32_t maybe_add_unique_kind_to_type(Symbol *type, uint32_t kpp);
// The recorded vector of the first instance matching (kpp, lpp); null when
// both handles are 0 or nothing matches.
int64_t *maybe_dtp_for_unique_kind_len(Symbol *type, uint32_t kpp, uint32_t lpp);
// The recorded vector of the instance (kpp, lpp), the instance (0, 0)
// included; null when none.
int64_t *recorded_dtp_vector(const Symbol *type, uint32_t kpp, uint32_t lpp);
// Frees a vector create_dtp_vector handed out unless the type records it.
void release_dtp_vector(const Symbol *type, int64_t *dtp);
// Whether an instance of the type is being laid out: a type met again
// inside its own layout through components held in place (a circle of
// types, which only a damaged information file holds) is not laid out
// again.
bool type_being_laid_out(const Symbol *type);
// The recorded vector of the instance an expression node's type, kind and
// length words name; null for a node of no parameterised instance.
int64_t *dtp_for_node_kind_len(Inode node);

// The shape of a component in the instance (kpp, lpp) of `type`.
Shapeptr component_shape_with_tp(Symbol *component, Symbol *type, uint32_t kpp, uint32_t lpp);
// Where the component's default initial value of an instance lies: the
// value's bytes, or for an array the vector word holding its element
// buffer (0 when it has no elements).
void *definit_dtpi_value_ptr(const Symbol *component, uint32_t cdtype, int64_t *dtp);

// Default values held outside the vector word (double complex,
// double-double, double-double complex and character values), numbered
// from 1 in the order appended; never removed.
struct Pdt_default_init_value {
    void *value;       // the value's bytes (null for a zero-length character value)
    uint32_t cdtype;
    int64_t length;    // the character length, 1 for the other codes
    int64_t size;      // bytes
};
extern Pdt_default_init_value *pdt_default_init_value;
extern int32_t n_pdt_default_init_values;
extern int32_t max_pdt_default_init_values;
// Appends a record; its number.
int32_t add_pdt_default_init_value(void *value, uint32_t cdtype, int64_t length, int64_t size);
// Empties the table (a new run in the same process); the blocks are kept
// by whoever else holds them.
void forget_pdt_default_init_values();
