// Kernel tables: the per-kind kernels of one elemental operation (single,
// double, double-double, half; for complex operations the four complex
// kinds), the generic intrinsic number (0 for an operator) and the name the
// status messages insert.  A table is a plain record passed by value.
//
// The four slots share one untyped function-pointer type, since the kernels
// of one table differ in signature by kind.  Each signature has one name
// below, and the only casts are the two templates at the end: a table is
// filled with kernel_slot() and a driver takes a slot back with
// kernel_as<Signature>(), so no cast is written out anywhere else.
//
// Every kernel returns an arithmetic status: 1 normal, 2 subnormal result
// from operands that were not subnormal, 3 underflow to zero, 4 overflow,
// 5 not a number, 6 failed after its own message.
#pragma once

#include <cstdint>

#include "zunf90.h"

using Kernel_slot = void (*)();

struct Kernel_table {
    Kernel_slot single;
    Kernel_slot dbl;
    Kernel_slot ddouble;
    Kernel_slot half;
    int32_t generic;
    const char *name;
};

constexpr int ST_FAILED = 6;
inline bool status_ok(int status) { return status >= 1 && status <= 3; }

// Two real operands (operators, two-argument intrinsics); half values
// travel as singles.
using Real2_single = int (*)(float *, float, float);
using Real2_double = int (*)(double *, double, double);
using Real2_ddouble = int (*)(DDReal *, double, double, double, double);
// A real operand and an integer, the integer first (integer powers, SCALE,
// SET_EXPONENT, the elemental Bessel functions of order N).
using Ri_single = int (*)(int64_t, float *, float);
using Ri_double = int (*)(int64_t, double *, double);
using Ri_ddouble = int (*)(int64_t, DDReal *, double, double);
// A range of integer orders N1 to N2 with one real operand, writing
// N2 - N1 + 1 contiguous results (the three-argument Bessel functions);
// the half kernel takes the operand as binary16 bits and writes binary16.
using Range_single = int (*)(int64_t, int64_t, float *, float);
using Range_double = int (*)(int64_t, int64_t, double *, double);
using Range_ddouble = int (*)(int64_t, int64_t, DDReal *, double, double);
using Range_half = int (*)(int64_t, int64_t, uint16_t, uint16_t *);
// One real operand (negation, one-argument intrinsics).
using Real1_single = int (*)(float *, float);
using Real1_double = int (*)(double *, double);
using Real1_ddouble = int (*)(DDReal *, double, double);
// A real operand with a 64-bit integer result (CEILING, FLOOR, EXPONENT);
// the half kernel takes binary16 bits.
using Toint_single = int (*)(int64_t *, float);
using Toint_double = int (*)(int64_t *, double);
using Toint_ddouble = int (*)(int64_t *, double, double);
using Toint_half = int (*)(uint32_t, int64_t *);
// Two complex operands.
using Complex2_single = int (*)(Complex *, Complex, Complex);
using Complex2_double = int (*)(DComplex *, double, double, double, double);
using Complex2_ddouble = int (*)(DDComplex *, DDComplex, DDComplex);
using Complex2_half = int (*)(HComplex, HComplex, HComplex *);
// One complex operand.
using Complex1_single = int (*)(Complex *, Complex);
using Complex1_double = int (*)(DComplex *, double, double);
using Complex1_ddouble = int (*)(DDComplex *, DDComplex);
using Complex1_half = int (*)(HComplex, HComplex *);

template <class F> inline Kernel_slot kernel_slot(F kernel) { return reinterpret_cast<Kernel_slot>(kernel); }
template <class F> inline F kernel_as(Kernel_slot slot) { return reinterpret_cast<F>(slot); }
