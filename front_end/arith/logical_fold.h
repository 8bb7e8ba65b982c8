// Folding of the logical operators .EQV. .NEQV. .OR. .AND. on constant
// operands.  No operation can fail.
#pragma once

#include "core/uindex.h"

// Two scalars of any LOGICAL kinds; the 0 or 1 is stored as 64 bits.
void logical_ss_op2(Inode result, Inode left, Inode right);
// Per result kind (1, 2, 4, 8 bytes): two arrays, and a scalar (always
// the second argument) with an array.
void byte_aa_op2(Inode result, Inode left, Inode right);
void byte_sa_op2(Inode result, Inode scalar, Inode array);
void shortl_aa_op2(Inode result, Inode left, Inode right);
void shortl_sa_op2(Inode result, Inode scalar, Inode array);
void logical_aa_op2(Inode result, Inode left, Inode right);
void logical_sa_op2(Inode result, Inode scalar, Inode array);
void quadl_aa_op2(Inode result, Inode left, Inode right);
void quadl_sa_op2(Inode result, Inode scalar, Inode array);
