// Folding drivers of real and complex operations on constant operands, for
// scalar and array operands of every kind, through kernel tables.
//
// Every driver returns 1 when the result node holds its value and is marked
// constant (or the result has no elements), and 0 after an error was
// reported, by the driver or by a kernel.  An array result is one block
// attached to the result node before the first element is computed; the
// loop stops at the first failing element and leaves the partly written
// block on the node without the constant flag.  Underflow and subnormal
// results are reported once per fold, underflow first.
#pragma once

#include <cstdint>

#include "arith/kernel_table.h"
#include "core/uindex.h"

// The binary operators + - * / ** with a REAL result.
int eval_real_arith2(Inode result, Inode left, Inode right);
// Two operands, a REAL result (operators and two-argument intrinsics).
int evaluate_real_funx2(Inode result, Inode left, Inode right, Kernel_table table);
// A real and an integer operand, the integer first.
int evaluate_real_fun_ri(Inode result, Inode integer_operand, Inode real_operand, Kernel_table table);
// CEILING, FLOOR, EXPONENT: a real argument, an INTEGER result.
int evaluate_real_to_integer_fun(Inode result, Inode argument, Kernel_table table);
// The binary operators with a COMPLEX result.
int eval_complex_arith2(Inode result, Inode left, Inode right);
int evaluate_complex_funx2(Inode result, Inode left, Inode right, Kernel_table table);
// One argument: real of the argument's kind, real converted to the result's
// kind (AINT, ANINT), complex.
int evaluate_real_fun_1x(Inode result, Inode argument, Kernel_table table);
void negate_real(Inode result, Inode argument);
int evaluate_real_fun_1c(Inode result, Inode argument, Kernel_table table);
int evaluate_complex_funx1(Inode result, Inode argument, Kernel_table table);
// Store a one-argument kernel's result converted to the node's real kind,
// or its INTEGER kind (NINT and IDNINT); destination null stores a scalar
// on the node.  The incoming status, 4 on overflow (5 for a NaN into an
// INTEGER), or the status of the conversion to half.
int store_converted_fscalar(int status, Inode node, void *destination, float x);
int store_converted_dscalar(int status, Inode node, void *destination, double x);
int store_converted_ddscalar(int status, Inode node, void *destination, double hi, double lo);

// 1 when a half expression's primaries, reached through + - * / unary
// + - and parentheses, include a constant scalar name or kind-suffixed
// literal whose value is a nonzero subnormal half.
int has_a_subnormal_arithmetic_primary(Inode node);
// Whether a scalar half result feeds a larger expression, and so stays
// unrounded while half results are not rounded early.
bool half_operand_context(Inode result);
