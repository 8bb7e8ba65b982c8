// Types, kinds and constant values: byte sizes and alignment of data, and
// the sizes of the run-time array descriptors and pointer records.
#pragma once

#include <cstdint>

#include "symbols/symbols.h"
#include "core/uindex.h"

// `offset` rounded up to the alignment of an item of a cdtype (or derived
// type); an indirect item (POINTER, ALLOCATABLE, procedure pointer) aligns
// to 8.  -1 when the rounded offset does not fit in 64 bits.
int64_t align(int64_t offset, uint32_t type, uint32_t kind, uint32_t len, const int64_t *dtp,
              int indirect);

// The alignment of one instance of a parameterised derived type (Symptr)
// with its KIND and LEN vectors and, when known, its dtp vector.
int64_t worst_filler_of(uint32_t type, uint32_t kind, uint32_t len, const int64_t *dtp);
// The dtp vector of the cached instance (kind, len) of a derived type; an
// instance missing, without a vector, or both handles 0 is an internal error.
const int64_t *dtp_for_unique_kind_len(Symbol *type, uint32_t kind, uint32_t len);

// Size of one datum: a character code per character times `len`; a derived
// type's size, fixed or that of its cached instance (kind, len).
int64_t cdtype_kind_len_size(uint32_t code, uint32_t kind, uint32_t len);
// Size of one datum (one character of a character code).
int64_t cdtype_size(uint32_t code, uint32_t kind);
// Size of one datum of a node's value (one element of an array).
int64_t node_datum_size(Inode node);
// Size of one datum of a declared type (type class, KIND word, LEN word;
// the entity's name for messages, 0 for none).
int64_t element_size(uint32_t type, int32_t kind, int32_t len, Stringptr name);
// Size of one element of a named entity (of the entity for a scalar).
int64_t array_element_size(Symbol *s);
// Size of one element of a component inside the instance described by
// `dtp`.
int64_t dtp_array_element_size(Symbol *component, const int64_t *dtp);
// Bytes a named entity occupies in its storage unit; negative when not
// constant.
int64_t storage_size(Symbol *s);
// storage_size with the array multiplication checked: messages 4450/4451
// and 0 on overflow.
int64_t safe_storage_size(Symbol *s);

int64_t ndope_size(int32_t rank);
int64_t chdope_size(int32_t rank);
int64_t bounds_info_size(int32_t n);
int64_t dope_vector_size(Symbol *s);
int64_t scalar_pointer_size(Symbol *s);
