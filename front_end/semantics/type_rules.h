// Type rules of derived types: the instances of parameterised derived
// types and their dtp vectors.
//
// A dtp vector is an array of 64-bit words describing one instance of a
// parameterised derived type (one pair of Kind_param_ptr and Len_param_ptr
// handles): word 0 holds DTP_MARK, word 1 the vector's length, and the
// further words are the slots that the type's symbols name (type-parameter
// values, the instance's size, component offsets, sizes, KIND values,
// cdtypes and lengths).  Instances are recorded in the derived type's
// instance cache (Type_fields) and never removed.
#pragma once

#include <cstdint>

#include "symbols/symbols.h"
#include "core/uindex.h"

// The first word of every dtp vector; in a component's KIND slot it marks
// the start of the component's own nested vector.
constexpr int64_t DTP_MARK = 0x5400;

// The dtp vector of the instance (kpp, lpp) of `type`: the recorded vector
// of the first matching cached instance, entered in the cache when new.
// `init`, when given, receives the instance's default-initialisation image.
int64_t *create_dtp_vector(Symbol *type, uint32_t kpp, uint32_t lpp, uint8_t **init);
// create_dtp_vector with the entity's KIND and LEN words; the vector (and
// image) become the entity's.
int64_t *create_simple_dtp_vector(Symbol *type, Symbol *entity);

// Records the instance (kpp, lpp) in the type's cache when it is new and
// replaces the caller's handles by the recorded ones; `dtp` (with the image
// `init`) becomes the instance's vector when it has none yet.
void maybe_add_unique_tp_to_type(Symbol *type, uint32_t *kpp, uint32_t *lpp, int64_t *dtp,
                                 uint8_t *init);
// The recorded vector of the first cached instance matching (kpp, lpp);
// null when both handles are 0 or nothing matches.
int64_t *maybe_dtp_for_unique_kind_len(Symbol *type, uint32_t kpp, uint32_t lpp);
