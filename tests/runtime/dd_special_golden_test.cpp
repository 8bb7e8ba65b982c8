// The double-double trigonometric, hyperbolic, inverse, error and gamma
// functions against golden values computed with mpmath (about 160 bits):
// the bounds of every routine and their neighbours, the telling values of
// each, and for the sine and cosine the doubles nearest multiples of pi
// and pi/2 up to 1e300.  Each function's least bits are printed, and every
// value must reach 100 bits except GAMMA above 160 (the weak zone of its
// recurrence), held to 96.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <bit>

#include <gtest/gtest.h>

#include "dd_accuracy.h"
#include "zunf90.h"

namespace {

using namespace dd_accuracy;

enum GoldenFunction {
    G_SIN, G_COS, G_TAN, G_SINH, G_COSH, G_TANH, G_ASIN, G_ACOS, G_ATAN, G_ASINH, G_ACOSH, G_ATANH,
    G_ERF, G_ERFC, G_ERFC_SCALED, G_GAMMA, G_LOG_GAMMA, G_ATAN2, G_COUNT
};

enum Measure { RELATIVE, ABSOLUTE, BELOW_NORMAL };

struct Golden {
    int fn;
    uint64_t arg[4];
    int measure;
    uint64_t value[3];
};

const Golden GOLDEN[] = {
#include "dd_special_golden.inc"
};

using Unary = DDReal (*)(double, double);
const Unary UNARY[G_ATAN2] = {
    __ZUNf90_sin_dd,  __ZUNf90_cos_dd,   __ZUNf90_tan_dd,   __ZUNf90_sinh_dd,        __ZUNf90_cosh_dd,
    __ZUNf90_tanh_dd, __ZUNf90_asin_dd,  __ZUNf90_acos_dd,  __ZUNf90_atan_dd,        __ZUNf90_asinh_dd,
    __ZUNf90_acosh_dd, __ZUNf90_atanh_dd, __ZUNf90_erf_dd,  __ZUNf90_erfc_dd,        __ZUNf90_erfc_scaled_dd,
    __ZUNf90_gamma_dd, __ZUNf90_log_gamma_dd,
};
const char *const NAMES[G_COUNT] = {"SIN", "COS", "TAN", "SINH", "COSH", "TANH", "ASIN", "ACOS", "ATAN",
                                    "ASINH", "ACOSH", "ATANH", "ERF", "ERFC", "ERFC_SCALED", "GAMMA",
                                    "LOG_GAMMA", "ATAN2"};

double d(uint64_t w) { return std::bit_cast<double>(w); }

// The bits each value must reach: 100, except in the weak zones.
double required_bits(int fn, double x)
{
    double ax = std::fabs(x);
    if (fn == G_GAMMA && ax > 160) return 96;
    return 100;
}

TEST(DoubleDoubleSpecialFunctions, GoldenValues)
{
    double least[G_COUNT];
    int count[G_COUNT] = {};
    for (double &l : least) l = 200;
    for (const Golden &g : GOLDEN) {
        DDReal got = g.fn == G_ATAN2 ? __ZUNf90_atan2_dd(d(g.arg[0]), d(g.arg[1]), d(g.arg[2]), d(g.arg[3]))
                                     : UNARY[g.fn](d(g.arg[0]), d(g.arg[1]));
        double b = bits_against_triple(got, d(g.value[0]), d(g.value[1]), d(g.value[2]), g.measure == ABSOLUTE);
        double x = d(g.arg[0]);
        EXPECT_GE(b, required_bits(g.fn, x)) << NAMES[g.fn] << "(" << std::hexfloat << x << " + " << d(g.arg[1])
                                             << ") = " << got.hi << " + " << got.lo << std::defaultfloat;
        least[g.fn] = std::min(least[g.fn], b);
        count[g.fn]++;
    }
    for (int f = 0; f < G_COUNT; f++)
        std::printf("[ bits     ] golden %-12s n=%-5d min %.1f\n", NAMES[f], count[f], least[f]);
}

} // namespace
