// The real kernel tables of the elemental mathematical intrinsics, called
// kernel by kernel as the drivers call them: the domain pre-tests and the
// result tests at the edges of each function, the wiring of every kernel
// (the right routine, the arguments in their order) against libm's long
// double and libquadmath's binary128 functions, the half kernels computing
// as the single ones, and where a half kernel rounds its own result.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <cmath>
#include <limits>

#include "constant_fold_driver.h"
#include "core/settings.h"
#include "intrinsics/elemental_kernels.h"
#include "kernel_calls.h"

using namespace fold_driver;
using namespace kernel_calls;

namespace {

class RealKernels : public Fold {};

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr float SINGLE_TINY = 0x1p-126f;

bool two_arguments(const Kernel_table *t) { return t == &atan2_fun || t == &hypot_fun; }

void check_edge(const Edge &e) { kernel_calls::check_edge(e, two_arguments(e.table) ? TWO_ARGUMENTS : ONE_ARGUMENT); }

const DDReal ZERO{0.0, 0.0}, NEGATIVE_ZERO{-0.0, 0.0}, ONE{1.0, 0.0};

} // namespace

// The edges each function's pre-test and result test draw, in every kind
// where the kinds differ.
TEST_F(RealKernels, DomainsPolesAndResultTests)
{
    const double above_one = 1.0 + 0x1p-60, below_one = 1.0 - 0x1p-60;
    const Edge edges[] = {
        // LOG and LOG10 of zero, of every kind; a NaN argument is computed.
        {&real_log_fun, K_SINGLE, ZERO, {}, 5, NOT_WRITTEN, {}},
        {&real_log_fun, K_DOUBLE, NEGATIVE_ZERO, {}, 5, NOT_WRITTEN, {}},
        {&real_log_fun, K_DDOUBLE, ZERO, {}, 5, NOT_WRITTEN, {}},
        {&real_log_fun, K_HALF, ZERO, {}, 5, NOT_WRITTEN, {}},
        {&real_log_fun, K_DOUBLE, {NaN, 0}, {}, 1, VALUE, {NaN, 0}},
        {&real_log_fun, K_DOUBLE, ONE, {}, 1, VALUE, ZERO},
        {&log10_fun, K_SINGLE, ZERO, {}, 5, NOT_WRITTEN, {}},
        {&log10_fun, K_DOUBLE, {-1.0, 0}, {}, 5, NOT_WRITTEN, {}},
        {&log10_fun, K_DDOUBLE, ZERO, {}, 5, NOT_WRITTEN, {}},
        {&log10_fun, K_HALF, ZERO, {}, 5, NOT_WRITTEN, {}},
        {&log10_fun, K_DOUBLE, {1000.0, 0}, {}, 1, VALUE, {3.0, 0}},
        // SQRT: a negative zero passes and gives itself; below zero is 5.
        {&real_sqrt_fun, K_SINGLE, NEGATIVE_ZERO, {}, 1, VALUE, NEGATIVE_ZERO},
        {&real_sqrt_fun, K_DOUBLE, NEGATIVE_ZERO, {}, 1, VALUE, NEGATIVE_ZERO},
        {&real_sqrt_fun, K_DDOUBLE, NEGATIVE_ZERO, {}, 1, VALUE, NEGATIVE_ZERO},
        {&real_sqrt_fun, K_DDOUBLE, ZERO, {}, 1, VALUE, ZERO},
        {&real_sqrt_fun, K_HALF, NEGATIVE_ZERO, {}, 1, VALUE, NEGATIVE_ZERO},
        {&real_sqrt_fun, K_SINGLE, {-1.0, 0}, {}, 5, NOT_WRITTEN, {}},
        {&real_sqrt_fun, K_DOUBLE, {-1e-300, 0}, {}, 5, NOT_WRITTEN, {}},
        {&real_sqrt_fun, K_DDOUBLE, {-1.0, 0}, {}, 5, NOT_WRITTEN, {}},
        {&real_sqrt_fun, K_HALF, {-1.0, 0}, {}, 5, NOT_WRITTEN, {}},
        {&real_sqrt_fun, K_DOUBLE, {2.25, 0}, {}, 1, VALUE, {1.5, 0}},
        // ASIN at and beyond 1; double-double compares the pair.
        {&real_asin_fun, K_SINGLE, ONE, {}, 1, VALUE, {double(float(M_PI / 2)), 0}},
        {&real_asin_fun, K_DOUBLE, {-1.0, 0}, {}, 1, VALUE, {-M_PI / 2, 0}},
        {&real_asin_fun, K_SINGLE, {1.0000001, 0}, {}, 5, NOT_WRITTEN, {}},
        {&real_asin_fun, K_HALF, {-1.5, 0}, {}, 5, NOT_WRITTEN, {}},
        {&real_asin_fun, K_DDOUBLE, {1.0, 0x1p-60}, {}, 5, NOT_WRITTEN, {}},
        {&real_asin_fun, K_DDOUBLE, {-1.0, -0x1p-60}, {}, 5, NOT_WRITTEN, {}},
        {&real_asin_fun, K_DDOUBLE, {1.0, -0x1p-60}, {}, 1, WRITTEN, {}},
        {&real_asin_fun, K_DDOUBLE, {below_one, 0}, {}, 1, WRITTEN, {}},
        {&real_asin_fun, K_DOUBLE, {above_one, 0}, {}, 1, VALUE, {M_PI / 2, 0}},
        // ACOSH at 1 and below; double-double 1 - 2^-60 is below.
        {&real_acosh_fun, K_SINGLE, ONE, {}, 1, VALUE, ZERO},
        {&real_acosh_fun, K_DOUBLE, ONE, {}, 1, VALUE, ZERO},
        {&real_acosh_fun, K_DDOUBLE, ONE, {}, 1, VALUE, ZERO},
        {&real_acosh_fun, K_HALF, ONE, {}, 1, VALUE, ZERO},
        {&real_acosh_fun, K_SINGLE, {0.5, 0}, {}, 5, NOT_WRITTEN, {}},
        {&real_acosh_fun, K_DOUBLE, {0.5, 0}, {}, 5, NOT_WRITTEN, {}},
        {&real_acosh_fun, K_DDOUBLE, {1.0, -0x1p-60}, {}, 5, NOT_WRITTEN, {}},
        {&real_acosh_fun, K_HALF, {0.5, 0}, {}, 5, NOT_WRITTEN, {}},
        // ACOS has no pre-test: outside [-1, 1] the NaN test gives 5.
        {&real_acos_fun, K_SINGLE, {2.0, 0}, {}, 5, WRITTEN, {}},
        {&real_acos_fun, K_DDOUBLE, {-3.0, 0}, {}, 5, WRITTEN, {}},
        {&real_acos_fun, K_DOUBLE, ONE, {}, 1, VALUE, ZERO},
        // ATANH: a pole at 1 (4) and a NaN beyond (5); double-double gives
        // 5 for either.
        {&real_atanh_fun, K_SINGLE, ONE, {}, 4, WRITTEN, {}},
        {&real_atanh_fun, K_DOUBLE, {-1.0, 0}, {}, 4, VALUE, {-INF, 0}},
        {&real_atanh_fun, K_HALF, ONE, {}, 4, WRITTEN, {}},
        {&real_atanh_fun, K_DDOUBLE, ONE, {}, 5, WRITTEN, {}},
        {&real_atanh_fun, K_SINGLE, {2.0, 0}, {}, 5, WRITTEN, {}},
        {&real_atanh_fun, K_DDOUBLE, {2.0, 0}, {}, 5, WRITTEN, {}},
        {&real_atanh_fun, K_DDOUBLE, {0.5, 0}, {}, 1, WRITTEN, {}},
        // BESSEL_Y0 and BESSEL_Y1: 4 at zero, 5 below, every kind (the
        // double-double BESSEL_Y1 through its routine's NaN and -inf).
        {&bessel_y0_fun, K_SINGLE, ZERO, {}, 4, NOT_WRITTEN, {}},
        {&bessel_y0_fun, K_DOUBLE, {-1.0, 0}, {}, 5, NOT_WRITTEN, {}},
        {&bessel_y0_fun, K_DDOUBLE, ZERO, {}, 4, NOT_WRITTEN, {}},
        {&bessel_y0_fun, K_HALF, {-1.0, 0}, {}, 5, NOT_WRITTEN, {}},
        {&bessel_y1_fun, K_SINGLE, ZERO, {}, 4, NOT_WRITTEN, {}},
        {&bessel_y1_fun, K_DOUBLE, ZERO, {}, 4, NOT_WRITTEN, {}},
        {&bessel_y1_fun, K_SINGLE, {-1.0, 0}, {}, 5, NOT_WRITTEN, {}},
        {&bessel_y1_fun, K_HALF, ZERO, {}, 4, NOT_WRITTEN, {}},
        {&bessel_y1_fun, K_DDOUBLE, ZERO, {}, 4, WRITTEN, {}},
        {&bessel_y1_fun, K_DDOUBLE, {-1.0, 0}, {}, 5, WRITTEN, {}},
        // GAMMA's NaN at zero and the negative integers, its overflow.
        {&gamma_fun, K_SINGLE, ZERO, {}, 5, WRITTEN, {}},
        {&gamma_fun, K_SINGLE, {-3.0, 0}, {}, 5, WRITTEN, {}},
        {&gamma_fun, K_DOUBLE, ZERO, {}, 5, WRITTEN, {}},
        {&gamma_fun, K_DOUBLE, {-3.0, 0}, {}, 5, WRITTEN, {}},
        {&gamma_fun, K_DOUBLE, {200.0, 0}, {}, 4, WRITTEN, {}},
        {&gamma_fun, K_SINGLE, {36.0, 0}, {}, 4, WRITTEN, {}},
        {&gamma_fun, K_DOUBLE, {5.0, 0}, {}, 1, VALUE, {24.0, 0}},
        // LOG_GAMMA is exactly zero at 1 and 2: no underflow.
        {&log_gamma_fun, K_SINGLE, ONE, {}, 1, VALUE, ZERO},
        {&log_gamma_fun, K_DOUBLE, {2.0, 0}, {}, 1, VALUE, ZERO},
        {&log_gamma_fun, K_DDOUBLE, ONE, {}, 1, VALUE, ZERO},
        {&log_gamma_fun, K_HALF, {2.0, 0}, {}, 1, VALUE, ZERO},
        {&log_gamma_fun, K_DOUBLE, ZERO, {}, 5, WRITTEN, {}},
        {&log_gamma_fun, K_SINGLE, {1e-30, 0}, {}, 1, WRITTEN, {}},
        // EXP: the growth test gives 3 for a zero, 2 for a subnormal, 4
        // for an overflow, whatever the argument.
        {&real_exp_fun, K_SINGLE, {-200.0, 0}, {}, 3, VALUE, ZERO},
        {&real_exp_fun, K_SINGLE, {-100.0, 0}, {}, 2, WRITTEN, {}},
        {&real_exp_fun, K_SINGLE, {89.0, 0}, {}, 4, WRITTEN, {}},
        {&real_exp_fun, K_DOUBLE, {-800.0, 0}, {}, 3, VALUE, ZERO},
        {&real_exp_fun, K_DOUBLE, {-720.0, 0}, {}, 2, WRITTEN, {}},
        {&real_exp_fun, K_DDOUBLE, {-800.0, 0}, {}, 3, WRITTEN, {}},
        {&real_exp_fun, K_DDOUBLE, {710.0, 0}, {}, 4, WRITTEN, {}},
        {&real_exp_fun, K_DOUBLE, {NaN, 0}, {}, 4, WRITTEN, {}},
        {&real_exp_fun, K_DOUBLE, ZERO, {}, 1, VALUE, ONE},
        // SIN: a subnormal argument's subnormal result is 1, not 2; TAN
        // and TANH of zero are zero with 1.
        {&real_sin_fun, K_SINGLE, {1e-40, 0}, {}, 1, VALUE, {double(1e-40f), 0}},
        {&real_sin_fun, K_DOUBLE, {1e-310, 0}, {}, 1, VALUE, {1e-310, 0}},
        {&real_sin_fun, K_DOUBLE, {INF, 0}, {}, 1, VALUE, {NaN, 0}},
        {&real_tanh_fun, K_SINGLE, ZERO, {}, 1, VALUE, ZERO},
        {&real_tanh_fun, K_DDOUBLE, NEGATIVE_ZERO, {}, 1, VALUE, NEGATIVE_ZERO},
        {&real_tan_fun, K_DOUBLE, ZERO, {}, 1, VALUE, ZERO},
        {&real_tan_fun, K_SINGLE, {1e-40, 0}, {}, 1, WRITTEN, {}},
        // SINH and COSH overflow; the half COSH only tests infinity.
        {&real_sinh_fun, K_SINGLE, {100.0, 0}, {}, 4, WRITTEN, {}},
        {&real_sinh_fun, K_DOUBLE, {800.0, 0}, {}, 4, WRITTEN, {}},
        {&real_sinh_fun, K_DDOUBLE, {-800.0, 0}, {}, 4, WRITTEN, {}},
        {&real_cosh_fun, K_SINGLE, {100.0, 0}, {}, 4, WRITTEN, {}},
        {&real_cosh_fun, K_SINGLE, {NaN, 0}, {}, 4, WRITTEN, {}},
        {&real_cosh_fun, K_HALF, {NaN, 0}, {}, 1, WRITTEN, {}},
        {&real_cosh_fun, K_HALF, {100.0, 0}, {}, 4, WRITTEN, {}},
        // ERFC: a subnormal single result from a normal argument is 2,
        // in half too; zero is 3.
        {&real_erfc_fun, K_SINGLE, {10.0, 0}, {}, 2, WRITTEN, {}},
        {&real_erfc_fun, K_HALF, {10.0, 0}, {}, 2, WRITTEN, {}},
        {&real_erfc_fun, K_SINGLE, {11.0, 0}, {}, 3, VALUE, ZERO},
        {&real_erfc_fun, K_DOUBLE, {27.3, 0}, {}, 3, VALUE, ZERO},
        {&real_erfc_scaled_fun, K_DOUBLE, ZERO, {}, 1, VALUE, ONE},
        {&real_erf_fun, K_DOUBLE, {INF, 0}, {}, 1, VALUE, ONE},
        // COS has the zero test.
        {&real_cos_fun, K_DOUBLE, ZERO, {}, 1, VALUE, ONE},
        {&bessel_j0_fun, K_DOUBLE, ZERO, {}, 1, VALUE, ONE},
        {&bessel_j1_fun, K_SINGLE, ZERO, {}, 1, VALUE, ZERO},
        {&bessel_j1_fun, K_DDOUBLE, NEGATIVE_ZERO, {}, 1, WRITTEN, {}},
        // ATAN2 (Y, X): both zero is 5; (0, -1) is pi; (1, 2) and (2, 1)
        // differ.
        {&atan2_fun, K_SINGLE, ZERO, ZERO, 5, NOT_WRITTEN, {}},
        {&atan2_fun, K_DOUBLE, NEGATIVE_ZERO, ZERO, 5, NOT_WRITTEN, {}},
        {&atan2_fun, K_DDOUBLE, ZERO, NEGATIVE_ZERO, 5, NOT_WRITTEN, {}},
        {&atan2_fun, K_HALF, ZERO, ZERO, 5, NOT_WRITTEN, {}},
        {&atan2_fun, K_DOUBLE, ZERO, {-1.0, 0}, 1, VALUE, {M_PI, 0}},
        {&atan2_fun, K_SINGLE, ZERO, {-1.0, 0}, 1, VALUE, {double(float(M_PI)), 0}},
        {&atan2_fun, K_DOUBLE, ONE, {2.0, 0}, 1, VALUE, {std::atan2(1.0, 2.0), 0}},
        {&atan2_fun, K_DOUBLE, {2.0, 0}, ONE, 1, VALUE, {std::atan2(2.0, 1.0), 0}},
        // HYPOT: only an infinite result is 4.
        {&hypot_fun, K_SINGLE, {3e38, 0}, {3e38, 0}, 4, WRITTEN, {}},
        {&hypot_fun, K_DOUBLE, {3.0, 0}, {4.0, 0}, 1, VALUE, {5.0, 0}},
        {&hypot_fun, K_DDOUBLE, {-3.0, 0}, {4.0, 0}, 1, VALUE, {5.0, 0}},
        {&hypot_fun, K_HALF, {1e-40, 0}, ZERO, 1, WRITTEN, {}},
    };
    for (const Edge &e : edges) check_edge(e);
}

namespace {

// A function's reference: long double for single and double, binary128
// for double-double.
struct Reference {
    const Kernel_table *table;
    long double (*wide)(long double);
    __float128 (*quad)(__float128);
    double arguments[3];
    double ulps;  // bound in units of the last place of single and double
};

long double erfc_scaled_l(long double x) { return expl(x * x) * erfcl(x); }
__float128 erfc_scaled_q(__float128 x) { return expq(x * x) * erfcq(x); }
long double j0_l(long double x) { return j0l(x); }
long double j1_l(long double x) { return j1l(x); }
long double y0_l(long double x) { return y0l(x); }
long double y1_l(long double x) { return y1l(x); }

double ulps_between(double got, long double want, bool single)
{
    const long double g = got;
    const long double ulp = single ? std::ldexp(1.0L, std::ilogb(float(want)) - 23)
                                   : std::ldexp(1.0L, std::ilogb(double(want)) - 52);
    return double(fabsl(g - want) / ulp);
}

} // namespace

// Each kernel of each table computes its own function, at arguments that
// are not round, within a few units of the last place in single and double
// and within 2^-100 relative in double-double.
TEST_F(RealKernels, EveryKernelComputesItsFunction)
{
    const Reference references[] = {
        {&real_acos_fun, acosl, acosq, {0.3, -0.77, 0.999}, 2},
        {&real_asin_fun, asinl, asinq, {0.3, -0.77, 1e-5}, 2},
        {&real_atan_fun, atanl, atanq, {0.3, -7.7, 1234.5}, 2},
        {&real_cos_fun, cosl, cosq, {0.7, -2.3, 11.1}, 2},
        {&real_cosh_fun, coshl, coshq, {0.7, -2.3, 11.1}, 2},
        {&real_exp_fun, expl, expq, {0.7, -2.3, 11.1}, 2},
        {&real_log_fun, logl, logq, {0.7, 2.3, 1.1e7}, 2},
        {&log10_fun, log10l, log10q, {0.7, 2.3, 1.1e7}, 2},
        {&real_sin_fun, sinl, sinq, {0.7, -2.3, 11.1}, 2},
        {&real_sinh_fun, sinhl, sinhq, {0.7, -2.3, 11.1}, 2},
        {&real_sqrt_fun, sqrtl, sqrtq, {0.7, 2.3, 1.1e7}, 1},
        {&real_tan_fun, tanl, tanq, {0.7, -2.3, 11.1}, 2},
        {&real_tanh_fun, tanhl, tanhq, {0.07, -0.3, 1.1}, 2},
        {&real_acosh_fun, acoshl, acoshq, {1.7, 2.3, 11.1}, 2},
        {&real_asinh_fun, asinhl, asinhq, {0.7, -2.3, 11.1}, 2},
        {&real_atanh_fun, atanhl, atanhq, {0.7, -0.3, 0.01}, 2},
        {&bessel_j0_fun, j0_l, j0q, {0.7, -2.3, 11.1}, 4},
        {&bessel_j1_fun, j1_l, j1q, {0.7, -2.3, 11.1}, 4},
        {&bessel_y0_fun, y0_l, y0q, {0.7, 2.3, 11.1}, 4},
        {&bessel_y1_fun, y1_l, y1q, {0.7, 2.3, 11.1}, 4},
        {&real_erf_fun, erfl, erfq, {0.7, -2.3, 0.01}, 2},
        {&real_erfc_fun, erfcl, erfcq, {0.7, -2.3, 3.1}, 2},
        {&real_erfc_scaled_fun, erfc_scaled_l, erfc_scaled_q, {0.7, -2.3, 3.1}, 4},
        {&gamma_fun, tgammal, tgammaq, {0.7, -2.3, 11.1}, 4},
        {&log_gamma_fun, lgammal, lgammaq, {0.7, -2.3, 11.1}, 4},
    };
    for (const Reference &f : references) {
        for (double a : f.arguments) {
            const Real_result s = call1(*f.table, K_SINGLE, a);
            EXPECT_EQ(s.status, 1) << f.table->name << " single " << a;
            EXPECT_LE(ulps_between(s.value.hi, f.wide((long double)float(a)), true), f.ulps)
                << f.table->name << " single " << a;
            const Real_result d = call1(*f.table, K_DOUBLE, a);
            EXPECT_EQ(d.status, 1) << f.table->name << " double " << a;
            EXPECT_LE(ulps_between(d.value.hi, f.wide(a), false), f.ulps) << f.table->name << " double " << a;
            // A double-double argument with a low part.
            const DDReal x{a, a * 0x1p-60};
            const Real_result q = call1(*f.table, K_DDOUBLE, x);
            EXPECT_EQ(q.status, 1) << f.table->name << " double-double " << a;
            const __float128 want = f.quad(__float128(x.hi) + __float128(x.lo));
            const __float128 got = __float128(q.value.hi) + __float128(q.value.lo);
            EXPECT_LE(double(fabsq((got - want) / want)), 0x1p-100) << f.table->name << " double-double " << a;
        }
    }
    // The two-argument ones, their arguments in order: ATAN2 (Y, X) and
    // HYPOT (X, Y).
    const double pairs[][2] = {{1.0, 2.0}, {-3.7, 0.2}, {1e-3, -5.5}};
    for (const auto &p : pairs) {
        const Real_result s = call2(atan2_fun, K_SINGLE, p[0], p[1]);
        EXPECT_LE(ulps_between(s.value.hi, atan2l(float(p[0]), float(p[1])), true), 2) << p[0] << " " << p[1];
        const Real_result d = call2(atan2_fun, K_DOUBLE, p[0], p[1]);
        EXPECT_LE(ulps_between(d.value.hi, atan2l(p[0], p[1]), false), 1) << p[0] << " " << p[1];
        const Real_result q = call2(atan2_fun, K_DDOUBLE, DDReal{p[0], 0}, DDReal{p[1], 0});
        const __float128 want = atan2q(p[0], p[1]);
        EXPECT_LE(double(fabsq((__float128(q.value.hi) + q.value.lo - want) / want)), 0x1p-100);
        const Real_result h = call2(hypot_fun, K_DOUBLE, p[0], p[1]);
        EXPECT_LE(ulps_between(h.value.hi, hypotl(p[0], p[1]), false), 1);
        const Real_result hq = call2(hypot_fun, K_DDOUBLE, DDReal{p[0], 0}, DDReal{p[1], 0});
        const __float128 hw = hypotq(p[0], p[1]);
        EXPECT_LE(double(fabsq((__float128(hq.value.hi) + hq.value.lo - hw) / hw)), 0x1p-100);
    }
}

// The half kernels compute in single precision as the single kernels do,
// test and all, while half results are not rounded early; only the half
// COSH tests infinity alone.
TEST_F(RealKernels, HalfKernelsComputeAsSingleOnes)
{
    const Kernel_table *one[] = {&real_acos_fun, &real_asin_fun, &real_atan_fun, &real_cos_fun, &real_exp_fun,
                                 &real_log_fun, &log10_fun, &real_sin_fun, &real_sinh_fun, &real_sqrt_fun,
                                 &real_tan_fun, &real_tanh_fun, &real_acosh_fun, &real_asinh_fun,
                                 &real_atanh_fun, &bessel_j0_fun, &bessel_j1_fun, &bessel_y0_fun, &bessel_y1_fun,
                                 &real_erf_fun, &real_erfc_fun, &real_erfc_scaled_fun, &gamma_fun,
                                 &log_gamma_fun, &real_cosh_fun};
    const double arguments[] = {0.0, -0.0, 0.4375, -1.0, 1.0, 3.25, -7.5, 60000.0, 1e-40, 90.0, NaN, INF, -INF};
    for (const Kernel_table *t : one) {
        for (double a : arguments) {
            const Real_result s = call1(*t, K_SINGLE, a), h = call1(*t, K_HALF, a);
            if (t == &real_cosh_fun && s.status == 4 && !std::isinf(s.value.hi)) {
                EXPECT_EQ(h.status, 1) << "a NaN half COSH";
                continue;
            }
            EXPECT_EQ(h.status, s.status) << t->name << " " << a;
            EXPECT_EQ(h.written, s.written) << t->name << " " << a;
            if (s.written) {
                EXPECT_TRUE(same_value(K_SINGLE, h.value, s.value)) << t->name << " " << a;
            }
        }
    }
    for (const Kernel_table *t : {&atan2_fun, &hypot_fun}) {
        for (double a : arguments) {
            for (double b : {0.0, -2.5, 1e-39, 7.0}) {
                const Real_result s = call2(*t, K_SINGLE, a, b), h = call2(*t, K_HALF, a, b);
                EXPECT_EQ(h.status, s.status) << t->name << " " << a << " " << b;
                if (s.written) {
                    EXPECT_TRUE(same_value(K_SINGLE, h.value, s.value)) << t->name << " " << a;
                }
            }
        }
    }
}

namespace {

struct Rounded {
    const Kernel_table *table;
    double x;
    int status;      // with half results rounded early
    float value;     // the single written
};

} // namespace

// While half results are rounded early, each half kernel rounds its own
// result where its column says: early (the rounding replaces the
// subnormal step), late (the zero and subnormal steps keep their
// statuses, unrounded), after, or never.
TEST_F(RealKernels, HalfKernelsRoundWhereTheirColumnSays)
{
    round_hreal_option = 1;
    const float acos_half = 1.046875f;      // ACOS(0.5) rounded to half
    const float sin_half = 0.5f;            // SIN(0.5236) rounds to 0.5
    const Rounded rows[] = {
        // early: EXP's growth test keeps zero and infinity; a value below
        // the half range rounds to zero (3) or to a subnormal (2).
        {&real_exp_fun, -20.0, 3, 0.0f},
        {&real_exp_fun, -16.0, 2, 0x1p-23f},
        {&real_exp_fun, -200.0, 3, 0.0f},
        {&real_exp_fun, 12.0, 4, FLOAT_MARKER},
        // early: COS rounds a small normal single to a half subnormal.
        {&real_cos_fun, 1.5707964, 2, -0x1p-24f},
        {&gamma_fun, 0.0, 5, FLOAT_MARKER},
        // late: ERFC's subnormal single result is 2 and stays unrounded;
        // SIN's normal result is rounded after the test.
        {&real_erfc_fun, 10.0, 2, 0.0f},
        {&real_sin_fun, 1e-30, 3, 0.0f},
        {&real_sin_fun, 0.5236, 1, sin_half},
        // after: the rounding's status is the last step.
        {&real_acos_fun, 0.5, 1, acos_half},
        {&real_acos_fun, 2.0, 5, FLOAT_MARKER},
        {&real_sinh_fun, 12.0, 4, FLOAT_MARKER},
        {&real_cosh_fun, 12.0, 4, FLOAT_MARKER},
        // none: LOG and SQRT never round.
        {&real_log_fun, 3.0, 1, float(std::log(3.0f))},
        {&real_sqrt_fun, 2.0, 1, std::sqrt(2.0f)},
    };
    for (const Rounded &r : rows) {
        float v = FLOAT_MARKER;
        const int s = kernel_as<Real1_single>(r.table->half)(&v, float(r.x));
        EXPECT_EQ(s, r.status) << r.table->name << " " << r.x;
        if (r.table == &real_erfc_fun) {
            EXPECT_GT(v, 0.0f) << "ERFC keeps its unrounded single";
            EXPECT_LT(v, SINGLE_TINY);
        } else if (r.value != FLOAT_MARKER && std::isfinite(v)) {
            EXPECT_EQ(v, r.value) << r.table->name << " " << r.x;
        }
    }
    // The same kernels with half results not rounded early: the single's
    // statuses and values.
    round_hreal_option = 0;
    float v = 0.0f;
    EXPECT_EQ(kernel_as<Real1_single>(real_exp_fun.half)(&v, -20.0f), 1);
    EXPECT_EQ(v, std::exp(-20.0f));
    EXPECT_EQ(kernel_as<Real1_single>(real_acos_fun.half)(&v, 0.5f), 1);
    EXPECT_NE(v, acos_half);
}
