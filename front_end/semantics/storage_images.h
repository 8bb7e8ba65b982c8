// Byte images of the initial contents of storage that several entities
// share (a COMMON block, EQUIVALENCE-associated storage), with a mask of
// the bytes that have an initial value.
//
// An image holds its contents in element format (types/value_copy.h).  A
// mask has one bit per byte of the storage: byte q is bit q % 8 (least
// significant first) of mask byte q / 8; a set bit means the byte has an
// initial value.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct arrayinfo;

// Writes a constant value into destination in the form of the target: its
// cdtype, length word and, for an array target, array information (an
// array value needs it unless the target is of a character code); a
// scalar value fills every element of an array target.  element_size is
// the size of one target element in bytes.
void get_whole_value_into(Inode value, void *destination, uint32_t target_cdtype, int32_t target_length,
                          arrayinfo *target, int64_t element_size);

// Builds the image and mask of a COMMON block once, from the initial
// values and DATA initialisations of its members, when a member is
// initialised or when `force` is set (then possibly an image of zeros and
// an empty mask).  The block owns them from then on.
void maybe_initialise_common(Symbol *block, int force);
// The bytes an initialised member of a COMMON block covers: one element's
// size times its element count (1 for a scalar), formed in 64 bits; 0 or
// less means the member marks nothing.
int64_t common_member_bytes(Symbol *member);

// Lays the default initialisation of `count` objects of a derived type,
// starting at `offset`, over the image: each byte that a component's
// default value covers is written and marked in the default mask, unless
// the explicit mask has it (an explicit initial value wins).  A byte that
// an earlier default value set to another value is Error 4899 (naming the
// component and `variable`) and the result 0; otherwise 1.
int maybe_default_init_value(Symbol *variable, uint8_t *image, const uint8_t *explicit_mask,
                             uint8_t *default_mask, int64_t offset, Symbol *type, int64_t count);
