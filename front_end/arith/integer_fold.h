// Folding of the integer operators + - * / ** on constant operands.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// Checked 64-bit primitives: 1 with *r set, or 0 after a class 3 message
// (4016 negative overflow, 4017 overflow, 4018 division by zero, and the
// power faults 4019, 4020, 4021 reported by the run-time error hook).
int i4add(int64_t *r, int64_t a, int64_t b);
int isub(int64_t *r, int64_t a, int64_t b);
int imul(int64_t *r, int64_t a, int64_t b);
int idiv(int64_t *r, int64_t a, int64_t b);
int ipowi(int64_t *r, int64_t a, int64_t b);

// The folders: (result, left operand, right operand).  The result node's
// type names the operation, its cdtype the result kind (i1 1 byte, i2 2,
// i3 4, i4 8); ss two scalars, aa two arrays, as array and scalar, sa
// scalar and array.  1 with the value stored, 0 after an error was
// reported (an array result then holds its partly written buffer).
int i1_aa_op2(Inode result, Inode left, Inode right);
int i1_as_op2(Inode result, Inode left, Inode right);
int i1_sa_op2(Inode result, Inode left, Inode right);
int i1_ss_op2(Inode result, Inode left, Inode right);
int i2_aa_op2(Inode result, Inode left, Inode right);
int i2_as_op2(Inode result, Inode left, Inode right);
int i2_sa_op2(Inode result, Inode left, Inode right);
int i2_ss_op2(Inode result, Inode left, Inode right);
int i3_aa_op2(Inode result, Inode left, Inode right);
int i3_as_op2(Inode result, Inode left, Inode right);
int i3_sa_op2(Inode result, Inode left, Inode right);
int i3_ss_op2(Inode result, Inode left, Inode right);
int i4_aa_op2(Inode result, Inode left, Inode right);
int i4_as_op2(Inode result, Inode left, Inode right);
int i4_sa_op2(Inode result, Inode left, Inode right);
int i4_ss_op2(Inode result, Inode left, Inode right);
