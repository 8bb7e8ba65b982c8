// Folding of TRANSFER on constant operands, the checks of floating-point
// values whose bits come from elsewhere (TRANSFER results, REAL and
// COMPLEX values made from BOZ constants), and RESHAPE padding.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Gives `result` the bytes of `source`'s value read as the result's type,
// then checks it (3863 not a number, 3864 infinite, class 3, with
// "TRANSFER").  size_differs is 1 when the result's total size in bytes
// differs from the source's.
void node_transfer_value(Inode source, Inode result, int32_t size_differs);
// Checks the scalar REAL or COMPLEX value just stored on a node; `name`
// names the intrinsic in the message.
void check_transfer_value(Inode node, const char *name);
void check_transfer_ddreal(const char *name, double hi, double lo);
void check_transfer_ddcomplex(const char *name, double re_hi, double re_lo, double im_hi, double im_lo);
// Checks every floating-point component of one instance image of a type.
void check_transfer_derived(const void *image, Symbol *type);
// 1 when the type has a floating-point component (not POINTER, not
// ALLOCATABLE, not an array of no elements; REAL, COMPLEX, or of a type
// that has one), else 0.
int type_has_floatingpoint_component(Symbol *type);

// The value of a RESHAPE result whose SOURCE has fewer elements: SOURCE's
// elements followed by PAD's, repeated, the last repetition cut short.
void pad_copy_value(Inode source, Inode result, Inode pad);
