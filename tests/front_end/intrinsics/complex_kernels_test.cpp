// The complex kernel tables and CONJG: each kernel of each of the four
// complex kinds against std::complex<long double> (single, double, half)
// and libquadmath's __complex128 (double-double), the tests on the parts
// of the result that each function uses, and CONJG's sign bit.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

#include "arith/half_convert.h"
#include "constant_fold_driver.h"
#include "intrinsics/elemental_kernels.h"
#include "kernel_calls.h"

using namespace fold_driver;
using namespace kernel_calls;

namespace {

class ComplexKernels : public Fold {};

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A complex kernel called by kind, the argument and the result as
// double-double parts (half parts widened exactly).
struct Complex_result {
    int status;
    DDComplex value;
};

uint32_t half_pair(double re, double im) { return uint32_t(half_of(float(re))) | uint32_t(half_of(float(im))) << 16; }

Complex_result call(const Kernel_table &t, Kind k, DDComplex z)
{
    switch (k) {
    case K_SINGLE: {
        Complex r{0, 0};
        const int s = kernel_as<Complex1_single>(t.single)(&r, Complex{float(z.re.hi), float(z.im.hi)});
        return {s, {{r.re, 0}, {r.im, 0}}};
    }
    case K_DOUBLE: {
        DComplex r{0, 0};
        const int s = kernel_as<Complex1_double>(t.dbl)(&r, z.re.hi, z.im.hi);
        return {s, {{r.re, 0}, {r.im, 0}}};
    }
    case K_DDOUBLE: {
        DDComplex r{};
        const int s = kernel_as<Complex1_ddouble>(t.ddouble)(&r, z);
        return {s, r};
    }
    case K_HALF: {
        HComplex r = 0;
        const int s = kernel_as<Complex1_half>(t.half)(half_pair(z.re.hi, z.im.hi), &r);
        return {s, {{__ZUNf90_HReal_to_float(r & 0xffffu), 0}, {__ZUNf90_HReal_to_float(r >> 16), 0}}};
    }
    }
    return {};
}
Complex_result call(const Kernel_table &t, Kind k, double re, double im)
{
    return call(t, k, DDComplex{{re, 0}, {im, 0}});
}

struct Reference {
    const Kernel_table *table;
    std::complex<long double> (*wide)(const std::complex<long double> &);
    __complex128 (*quad)(__complex128);
};

using L = std::complex<long double>;
L acos_l(const L &z) { return std::acos(z); }
L acosh_l(const L &z) { return std::acosh(z); }
L asin_l(const L &z) { return std::asin(z); }
L asinh_l(const L &z) { return std::asinh(z); }
L atan_l(const L &z) { return std::atan(z); }
L atanh_l(const L &z) { return std::atanh(z); }
L cos_l(const L &z) { return std::cos(z); }
L cosh_l(const L &z) { return std::cosh(z); }
L exp_l(const L &z) { return std::exp(z); }
L log_l(const L &z) { return std::log(z); }
L sin_l(const L &z) { return std::sin(z); }
L sinh_l(const L &z) { return std::sinh(z); }
L sqrt_l(const L &z) { return std::sqrt(z); }
L tan_l(const L &z) { return std::tan(z); }
L tanh_l(const L &z) { return std::tanh(z); }

const Reference references[] = {
    {&complex_acos_fun, acos_l, cacosq},   {&complex_acosh_fun, acosh_l, cacoshq}, {&complex_asin_fun, asin_l, casinq},
    {&complex_asinh_fun, asinh_l, casinhq}, {&complex_atan_fun, atan_l, catanq},   {&complex_atanh_fun, atanh_l, catanhq},
    {&complex_cos_fun, cos_l, ccosq},       {&complex_cosh_fun, cosh_l, ccoshq},   {&complex_exp_fun, exp_l, cexpq},
    {&complex_log_fun, log_l, clogq},       {&complex_sin_fun, sin_l, csinq},      {&complex_sinh_fun, sinh_l, csinhq},
    {&complex_sqrt_fun, sqrt_l, csqrtq},    {&complex_tan_fun, tan_l, ctanq},      {&complex_tanh_fun, tanh_l, ctanhq},
};

long double relative_error(const Complex_result &r, const L &want)
{
    const L got(r.value.re.hi, r.value.im.hi);
    return std::abs(got - want) / std::abs(want);
}

} // namespace

// Every kernel computes its own function of its own kind, at arguments of
// every quadrant: within a few units of the last place of single and
// double, 2^-100 relative in double-double, and the nearest half parts up
// to a unit in half complex.
TEST_F(ComplexKernels, EveryKernelComputesItsFunction)
{
    const double arguments[][2] = {{0.75, 0.3125}, {-1.375, 0.5}, {0.4375, -2.25}, {-0.625, -0.875}};
    for (const Reference &f : references) {
        for (const auto &a : arguments) {
            const std::string where = std::string(f.table->name) + " (" + std::to_string(a[0]) + ", " +
                                      std::to_string(a[1]) + ")";
            const L z(a[0], a[1]);
            const Complex_result s = call(*f.table, K_SINGLE, a[0], a[1]);
            EXPECT_EQ(s.status, 1) << where;
            EXPECT_LE(double(relative_error(s, f.wide(z))), 4 * 0x1p-24) << where << " single";
            const Complex_result d = call(*f.table, K_DOUBLE, a[0], a[1]);
            EXPECT_EQ(d.status, 1) << where;
            EXPECT_LE(double(relative_error(d, f.wide(z))), 4 * 0x1p-53) << where << " double";
            // The argument with low parts.
            const DDComplex zz{{a[0], a[0] * 0x1p-60}, {a[1], -a[1] * 0x1p-61}};
            const Complex_result q = call(*f.table, K_DDOUBLE, zz);
            EXPECT_EQ(q.status, 1) << where;
            __complex128 arg;
            __real__ arg = __float128(zz.re.hi) + zz.re.lo;
            __imag__ arg = __float128(zz.im.hi) + zz.im.lo;
            const __complex128 want = f.quad(arg);
            __complex128 got;
            __real__ got = __float128(q.value.re.hi) + q.value.re.lo;
            __imag__ got = __float128(q.value.im.hi) + q.value.im.lo;
            EXPECT_LE(double(cabsq(got - want) / cabsq(want)), 0x1p-100) << where << " double-double";
            // The arguments are half values; each half part within a unit.
            const Complex_result h = call(*f.table, K_HALF, a[0], a[1]);
            EXPECT_EQ(h.status, 1) << where;
            const L w = f.wide(z);
            for (const auto &[got_part, want_part] :
                 {std::pair{h.value.re.hi, double(w.real())}, std::pair{h.value.im.hi, double(w.imag())}}) {
                const double unit = std::ldexp(1.0, std::max(std::ilogb(want_part), -14) - 10);
                EXPECT_LE(std::fabs(got_part - want_part), unit) << where << " half";
            }
        }
    }
}

namespace {

struct Edge_c {
    const Kernel_table *table;
    Kind kind;
    double re, im;
    int status;
};

} // namespace

// The tests each function applies to the parts of its result.
TEST_F(ComplexKernels, PartTestsByFunctionAndKind)
{
    const Edge_c edges[] = {
        // LOG of zero: a real part of -infinity passes the NaN test; the
        // double-double routine's imaginary part is ATAN2(0, 0), a NaN.
        {&complex_log_fun, K_SINGLE, 0, 0, 1}, {&complex_log_fun, K_DOUBLE, 0, 0, 1},
        {&complex_log_fun, K_DDOUBLE, 0, 0, 5}, {&complex_log_fun, K_HALF, 0, 0, 1},
        {&complex_log_fun, K_DOUBLE, NaN, 1, 5}, {&complex_sqrt_fun, K_SINGLE, NaN, 0, 5},
        {&complex_sqrt_fun, K_HALF, 0, NaN, 5}, {&complex_sqrt_fun, K_DDOUBLE, NaN, 0, 5},
        // TAN: no test in single and double, the part overflow test in
        // double-double and half.
        {&complex_tan_fun, K_SINGLE, NaN, 0, 1}, {&complex_tan_fun, K_DOUBLE, NaN, 0, 1},
        {&complex_tan_fun, K_DDOUBLE, NaN, 0, 4}, {&complex_tan_fun, K_HALF, NaN, 0, 4},
        {&complex_tanh_fun, K_DDOUBLE, NaN, 0, 1},
        // ATANH and ATAN at their poles: 4, but 5 in double-double.
        {&complex_atanh_fun, K_SINGLE, 1, 0, 4}, {&complex_atanh_fun, K_DOUBLE, -1, 0, 4},
        {&complex_atanh_fun, K_DDOUBLE, 1, 0, 5}, {&complex_atanh_fun, K_HALF, 1, 0, 4},
        {&complex_atan_fun, K_SINGLE, 0, 1, 4}, {&complex_atan_fun, K_DDOUBLE, 0, 1, 5},
        {&complex_atan_fun, K_DOUBLE, NaN, 0, 5},
        // The part overflow test of COS, COSH, SIN and SINH.
        {&complex_cos_fun, K_SINGLE, 0, 100, 4}, {&complex_cosh_fun, K_DOUBLE, 800, 0, 4},
        {&complex_sin_fun, K_DDOUBLE, 0, 800, 4}, {&complex_sinh_fun, K_HALF, 12, 0, 4},
        {&complex_sinh_fun, K_HALF, 0.5, 0, 1},
        // No test: whatever the parts.
        {&complex_acos_fun, K_SINGLE, NaN, NaN, 1}, {&complex_asinh_fun, K_DDOUBLE, INF, 0, 1},
        // EXP's complex growth test: a zero real part is 3, a zero
        // imaginary part is 3 only when the argument's is not zero, a
        // subnormal part 2, an infinite or NaN part 4.
        {&complex_exp_fun, K_SINGLE, -200, 0, 3}, {&complex_exp_fun, K_SINGLE, -200, 1, 3},
        {&complex_exp_fun, K_SINGLE, 0, 0, 1}, {&complex_exp_fun, K_SINGLE, -100, 1e-30, 3},
        {&complex_exp_fun, K_SINGLE, -87.5, 0, 2}, {&complex_exp_fun, K_SINGLE, -80, 1e-5, 2},
        {&complex_exp_fun, K_SINGLE, 89, 0, 4}, {&complex_exp_fun, K_DOUBLE, -800, 0, 3},
        {&complex_exp_fun, K_DOUBLE, NaN, 0, 4}, {&complex_exp_fun, K_DDOUBLE, -800, 0, 3},
        {&complex_exp_fun, K_DDOUBLE, 710, 0, 4}, {&complex_exp_fun, K_DDOUBLE, 0, 0, 1},
        {&complex_exp_fun, K_HALF, -20, 0, 3}, {&complex_exp_fun, K_HALF, -15, 0, 2},
        {&complex_exp_fun, K_HALF, 12, 0, 4}, {&complex_exp_fun, K_HALF, 0, 0, 1},
    };
    for (const Edge_c &e : edges) {
        const Complex_result r = call(*e.table, e.kind, e.re, e.im);
        EXPECT_EQ(r.status, e.status) << e.table->name << " " << kind_name(e.kind) << " (" << e.re << ", " << e.im
                                      << ") gave (" << r.value.re.hi << ", " << r.value.im.hi << ")";
    }
    EXPECT_EQ(call(complex_exp_fun, K_SINGLE, 0, 0).value.re.hi, 1.0);
    EXPECT_EQ(call(complex_log_fun, K_SINGLE, 0, 0).value.re.hi, -INF);
}

// CONJG inverts the imaginary part's sign bit and nothing else: a zero's
// sign changes, a NaN keeps its payload, a double-double's low part turns
// with its high part.
TEST_F(ComplexKernels, ConjgFlipsTheImaginarySignBit)
{
    const float payload = std::bit_cast<float>(0x7fc12345u);
    Complex c{0, 0};
    EXPECT_EQ(kernel_as<Complex1_single>(complex_conjg_fun.single)(&c, Complex{1.0f, 0.0f}), 1);
    EXPECT_EQ(std::bit_cast<uint32_t>(c.im), 0x80000000u);
    EXPECT_EQ(c.re, 1.0f);
    kernel_as<Complex1_single>(complex_conjg_fun.single)(&c, Complex{1.0f, -0.0f});
    EXPECT_EQ(std::bit_cast<uint32_t>(c.im), 0u);
    kernel_as<Complex1_single>(complex_conjg_fun.single)(&c, Complex{payload, payload});
    EXPECT_EQ(std::bit_cast<uint32_t>(c.re), 0x7fc12345u);
    EXPECT_EQ(std::bit_cast<uint32_t>(c.im), 0xffc12345u);

    DComplex d{0, 0};
    EXPECT_EQ(kernel_as<Complex1_double>(complex_conjg_fun.dbl)(&d, -2.5, 0.0), 1);
    EXPECT_EQ(d.re, -2.5);
    EXPECT_EQ(std::bit_cast<uint64_t>(d.im), 0x8000000000000000u);
    kernel_as<Complex1_double>(complex_conjg_fun.dbl)(&d, 1.0, -3.0);
    EXPECT_EQ(d.im, 3.0);

    DDComplex q{};
    EXPECT_EQ(kernel_as<Complex1_ddouble>(complex_conjg_fun.ddouble)(&q, DDComplex{{1.0, 0x1p-60}, {2.0, -0x1p-60}}), 1);
    EXPECT_EQ(q.re.hi, 1.0);
    EXPECT_EQ(q.re.lo, 0x1p-60);
    EXPECT_EQ(q.im.hi, -2.0);
    EXPECT_EQ(q.im.lo, 0x1p-60);
    kernel_as<Complex1_ddouble>(complex_conjg_fun.ddouble)(&q, DDComplex{{1.0, 0.0}, {0.0, 0.0}});
    EXPECT_TRUE(std::signbit(q.im.hi) && std::signbit(q.im.lo));

    HComplex h = 0;
    EXPECT_EQ(kernel_as<Complex1_half>(complex_conjg_fun.half)(0x00003c00u, &h), 1);
    EXPECT_EQ(h, 0x80003c00u);
    kernel_as<Complex1_half>(complex_conjg_fun.half)(0xfe01bc00u, &h);
    EXPECT_EQ(h, 0x7e01bc00u);
}
