// The result tests of the elemental intrinsic kernels and the places where
// a half kernel rounds its own result.
//
// A kernel computes one element R from its (first) argument X and turns R
// into an arithmetic status with one of the tests below; every kernel file
// takes its tests from here, so that a rule is written once.  Each test is
// a fixed sequence of steps:
//
//   test        leading steps                     subnormal step     last
//   complete    R inf 4; NaN 5; zero 3 (X != 0)    below tiny 2 (*)   1
//   underflow   R zero 3 (X != 0)                  below tiny 2 (*)   1
//   growth      R inf or NaN 4; zero 3             below tiny 2       1
//   zero        R zero 3                           below tiny 2       1
//   overflow    R inf or NaN 4                     -                  1
//   NaN         R NaN 5                            -                  1
//   pole        R NaN 5; inf 4                     -                  1
//   infinity    R inf 4                            -                  1
//   none        -                                  -                  1
//
// "R zero 3 (X != 0)" gives 1 when X is zero too (a NaN X is not zero);
// (*) gives 2 only when X is zero or not below tiny, else 1, so that a
// subnormal result of a subnormal argument is not reported.  Tiny is the
// smallest normal number of the kernel's precision: single for the single
// and half kernels, double, and the high part for double-double, whose
// kernels test the high parts of R and X.
//
// A half kernel computes in single precision with the single kernel's test.
// While half results are rounded early (round_hreal_option), it also rounds
// R to half, and the rounding's status takes the place of some steps, by
// the kernel's column:
//   early  the leading steps keep their statuses; the rounding replaces the
//          subnormal step and the last 1;
//   late   the leading and subnormal steps keep their statuses; the
//          rounding replaces the last 1 only;
//   after  for the tests without a subnormal step: the rounding replaces
//          the last 1;
//   none   the kernel never rounds.
// Otherwise the half kernel returns the single test's status and the
// driver rounds.
//
// The tests are templates on the test, so that a kernel's test is settled
// when it is compiled and a fold of many elements costs no dispatch.
#pragma once

#include <cmath>

#include "arith/half_convert.h"
#include "core/settings.h"
#include "types/kinds.h"

enum Result_test {
    COMPLETE_TEST,
    UNDERFLOW_TEST,
    GROWTH_TEST,
    ZERO_TEST,
    OVERFLOW_TEST,
    NAN_TEST,
    POLE_TEST,
    INFINITY_TEST,
    NO_TEST
};

enum Half_rounding { ROUND_EARLY, ROUND_LATE, ROUND_AFTER, ROUND_NONE };

// A nonzero magnitude below tiny.
template <class T> inline bool below_tiny(T x, T tiny) { return x != T(0) && std::fabs(x) < tiny; }

// The status of a zero R: 3 when X was not zero.
template <class T> inline int zero_status(T x) { return (x != T(0) || std::isnan(x)) ? ST_UNDERFLOW : ST_NORMAL; }

// The leading steps of a test; 0 when they do not decide.
template <Result_test test, class T> inline int leading_steps(T r, T x)
{
    if constexpr (test == COMPLETE_TEST) {
        if (std::isinf(r)) return ST_OVERFLOW;
        if (std::isnan(r)) return ST_NAN;
        if (r == T(0)) return zero_status(x);
    } else if constexpr (test == UNDERFLOW_TEST) {
        if (r == T(0)) return zero_status(x);
    } else if constexpr (test == GROWTH_TEST) {
        if (!std::isfinite(r)) return ST_OVERFLOW;
        if (r == T(0)) return ST_UNDERFLOW;
    } else if constexpr (test == ZERO_TEST) {
        if (r == T(0)) return ST_UNDERFLOW;
    } else if constexpr (test == OVERFLOW_TEST) {
        if (!std::isfinite(r)) return ST_OVERFLOW;
    } else if constexpr (test == NAN_TEST) {
        if (std::isnan(r)) return ST_NAN;
    } else if constexpr (test == POLE_TEST) {
        if (std::isnan(r)) return ST_NAN;
        if (std::isinf(r)) return ST_OVERFLOW;
    } else if constexpr (test == INFINITY_TEST) {
        if (std::isinf(r)) return ST_OVERFLOW;
    }
    return 0;
}

// The subnormal step of a test; 0 when it does not decide (or the test has
// none).  Called only after the leading steps, so R is not zero.
template <Result_test test, class T> inline int subnormal_step(T r, T x, T tiny)
{
    if constexpr (test == COMPLETE_TEST || test == UNDERFLOW_TEST) {
        if (below_tiny(r, tiny)) return (x == T(0) || std::fabs(x) >= tiny) ? ST_SUBNORMAL : ST_NORMAL;
    } else if constexpr (test == GROWTH_TEST || test == ZERO_TEST) {
        if (below_tiny(r, tiny)) return ST_SUBNORMAL;
    }
    return 0;
}

template <Result_test test, class T> inline int result_test(T r, T x, T tiny)
{
    if (const int s = leading_steps<test>(r, x)) return s;
    if (const int s = subnormal_step<test>(r, x, tiny)) return s;
    return ST_NORMAL;
}

// The status of a half kernel whose single-precision result is *r, by its
// test and rounding column; rounding rewrites *r as the half value.
template <Result_test test, Half_rounding column> inline int half_result_test(float *r, float x)
{
    if (column == ROUND_NONE || round_hreal_option == 0) return result_test<test>(*r, x, ftiny_value);
    if (const int s = leading_steps<test>(*r, x)) return s;
    if constexpr (column != ROUND_EARLY) {
        if (const int s = subnormal_step<test>(*r, x, ftiny_value)) return s;
    }
    return round_float_to_HReal_as_float(r, *r);
}

// The test of a remainder R of A by P (MOD and MODULO): 2 only for a
// nonzero R below tiny from an A that is zero or not below tiny and a P
// not below tiny; 1 in every other case, a NaN or infinite R included.
template <class T> inline int remainder_test(T r, T a, T p, T tiny)
{
    if (!below_tiny(r, tiny)) return ST_NORMAL;
    if (below_tiny(a, tiny) || std::fabs(p) < tiny) return ST_NORMAL;
    return ST_SUBNORMAL;
}
