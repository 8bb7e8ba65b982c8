// Long sweeps of the complex functions (the CTest label "exhaustive", not
// run by default): every half real part with a few fixed imaginary parts and
// a large random sample of all 2**32 half operands against the quad
// function; large samples of the single, double and
// double-double kinds against libquadmath.  Each prints the maximum and the
// 99.9th-percentile normwise error per function and kind.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

#include <gtest/gtest.h>

#include "../complex_check.h"
#include "zunf90.h"

using namespace complex_check;

namespace {

using HFn = HComplex (*)(HComplex);
using CFn = Complex (*)(const Complex *);
using DFn = DComplex (*)(const DComplex *);
using DDFn = DDComplex (*)(const DDComplex *);
using QFn = __complex128 (*)(__complex128);

// One row of the function table. The four kinds share the quad function q as reference, evaluated
// at the same operand the tested function got. The half entry takes and returns its complex value
// packed in a word, while the other three take a pointer.
struct Family {
    const char *name;
    HFn h;
    CFn c;
    DFn d;
    DDFn dd;
    QFn q;
};

// A row's index k picks its random seed, its result slot and its place in the printout, so
// inserting a row changes the samples drawn for the rows after it. The name is data too: on_cut,
// the range choice and the acosh bound compare its text.
const Family families[] = {
    {"exp", __ZUNf90_exp_hc, __ZUNf90_exp_c, __ZUNf90_exp_dc, __ZUNf90_exp_ddc, cexpq},
    {"log", __ZUNf90_log_hc, __ZUNf90_log_c, __ZUNf90_log_dc, __ZUNf90_log_ddc, clogq},
    {"sqrt", __ZUNf90_sqrt_hc, __ZUNf90_sqrt_c, __ZUNf90_sqrt_dc, __ZUNf90_sqrt_ddc, csqrtq},
    {"sin", __ZUNf90_sin_hc, __ZUNf90_sin_c, __ZUNf90_sin_dc, __ZUNf90_sin_ddc, csinq},
    {"cos", __ZUNf90_cos_hc, __ZUNf90_cos_c, __ZUNf90_cos_dc, __ZUNf90_cos_ddc, ccosq},
    {"tan", __ZUNf90_tan_hc, __ZUNf90_tan_c, __ZUNf90_tan_dc, __ZUNf90_tan_ddc, ctanq},
    {"sinh", __ZUNf90_sinh_hc, __ZUNf90_sinh_c, __ZUNf90_sinh_dc, __ZUNf90_sinh_ddc, csinhq},
    {"cosh", __ZUNf90_cosh_hc, __ZUNf90_cosh_c, __ZUNf90_cosh_dc, __ZUNf90_cosh_ddc, ccoshq},
    {"tanh", __ZUNf90_tanh_hc, __ZUNf90_tanh_c, __ZUNf90_tanh_dc, __ZUNf90_tanh_ddc, ctanhq},
    {"asinh", __ZUNf90_asinh_hc, __ZUNf90_asinh_c, __ZUNf90_asinh_dc, __ZUNf90_asinh_ddc, casinhq},
    {"acosh", __ZUNf90_acosh_hc, __ZUNf90_acosh_c, __ZUNf90_acosh_dc, __ZUNf90_acosh_ddc, cacoshq},
    {"atanh", __ZUNf90_atanh_hc, __ZUNf90_atanh_c, __ZUNf90_atanh_dc, __ZUNf90_atanh_ddc, catanhq},
    {"asin", __ZUNf90_asin_hc, __ZUNf90_asin_c, __ZUNf90_asin_dc, __ZUNf90_asin_ddc, casinq},
    {"acos", __ZUNf90_acos_hc, __ZUNf90_acos_c, __ZUNf90_acos_dc, __ZUNf90_acos_ddc, cacosq},
    {"atan", __ZUNf90_atan_hc, __ZUNf90_atan_c, __ZUNf90_atan_dc, __ZUNf90_atan_ddc, catanq},
};

// On a cut itself this library's sign conventions hold; the quad library's may
// differ there, so those operands are not compared.
bool on_cut(const std::string &n, double x, double y)
{
    // Comparing with == 0 accepts both signed zeros. The ends of the cuts count as on them:
    // ("asin", 1, 0) is skipped, ("asin", 0.5, 0) is compared, and ("acosh", 0.5, 0) is skipped
    // because that cut runs along the real axis up to 1.
    bool imaginary_cut = x == 0 && std::fabs(y) >= 1, real_cut = y == 0 && std::fabs(x) >= 1;
    if (n == "asinh" || n == "atan") return imaginary_cut;
    if (n == "asin" || n == "acos" || n == "atanh") return real_cut;
    if (n == "acosh") return y == 0 && x <= 1;
    if (n == "log" || n == "sqrt") return y == 0 && x <= 0;
    return false;
}

// The half result against the quad value in half units: a correctly
// rounded half result is within half a unit of it in each part.
double half_error(HComplex got, __complex128 want)
{
    // The real part sits in the low 16 bits and the imaginary part in the high 16. The 11 is the
    // significand width of a half, as 24 and 53 are for single and double below.
    return normwise(__ZUNf90_HReal_to_float(got & 0xFFFF), __ZUNf90_HReal_to_float(got >> 16), want, 11);
}

TEST(ComplexSweep, HalfEveryRealPart)
{
    const uint32_t imaginary[] = {0x0000, 0x8000, 0x1400, 0x3800, 0xBD00, 0x4200, 0x5640, 0x0001};
    std::printf("half, all 65536 real parts with 8 imaginary parts, and 2**22 random words\n");
    const int count = int(std::size(families));
    // Sized before the threads start and not resized afterwards, so each thread can write its own
    // slot without a lock.
    std::vector<ErrorStats> stats(count);
    std::vector<std::thread> threads;
    // k is captured by value because the loop goes on changing it while the threads run. The rest
    // is captured by reference, so the threads must be joined before these locals go away.
    for (int k = 0; k < count; k++) threads.emplace_back([&, k] {
        const Family &f = families[k];
        // A fixed seed per function makes the operands repeatable however the threads are
        // scheduled.
        std::mt19937_64 rng(17 + k);
        ErrorStats &st = stats[k];
        auto check = [&](HComplex z) {
            float x = __ZUNf90_HReal_to_float(z & 0xFFFF), y = __ZUNf90_HReal_to_float(z >> 16);
            if (!std::isfinite(x) || !std::isfinite(y) || on_cut(f.name, x, y)) return;
            HComplex r = f.h(z);
            char at[32];
            std::snprintf(at, sizeof at, "0x%08X", z);
            st.add(half_error(r, f.q(cq(x, y))), at);
        };
        // The shift binds tighter than the or: re 0x3C00 with im 0x4200 gives the word 0x42003C00.
        for (uint32_t im : imaginary)
            for (uint32_t re = 0; re < 0x10000; re++) check(re | im << 16);
        for (int i = 0; i < (1 << 22); i++) check(uint32_t(rng()));
    });
    for (std::thread &t : threads) t.join();
    for (int k = 0; k < count; k++) {
        stats[k].print((std::string(families[k].name) + "_hc").c_str());
        // The half ACOSH takes log 2z once |x**2 - y**2| > 32, an
        // approximation good to 1/(4 z**2): some 3.5 units just beyond.
        double bound = families[k].name == std::string("acosh") ? 4.0 : 2.0;
        // The bound is on the 99.9th percentile, so a few operands in a thousand-fold larger
        // sample may exceed it; the maximum is just printed.
        EXPECT_LE(stats[k].percentile(0.999), bound) << families[k].name;
    }
}

// Log-uniform in modulus over [2**lo, 2**hi], uniform in argument, with the
// axes and the neighbourhoods of +-1 and +-i.
void sample(std::mt19937_64 &rng, int i, double lo, double hi, double *x, double *y)
{
    // lo and hi are exponents of two: -30 and 6 give moduli from 2**-30 to 64.
    std::uniform_real_distribution<double> m(lo, hi), a(-3.141592653589793, 3.141592653589793), near(-1e-5, 1e-5);
    double r = std::exp2(m(rng)), t = a(rng);
    *x = r * std::cos(t);
    *y = r * std::sin(t);
    // Six indices in ten keep the plain sample. Bit 5 of i chooses the sign of the centre: i = 22
    // lands near +1 and i = 32 near -1.
    switch (i % 10) {
    case 0: *y = 0; break;
    case 1: *x = 0; break;
    case 2: *x = (i & 32 ? -1 : 1) + near(rng); *y = near(rng); break;
    case 3: *y = (i & 32 ? -1 : 1) + near(rng); *x = near(rng); break;
    default: break;
    }
}

TEST(ComplexSweep, SingleAndDouble)
{
    const int count = int(std::size(families));
    std::vector<ErrorStats> cs(count), ds(count);
    std::vector<std::thread> threads;
    for (int k = 0; k < count; k++) threads.emplace_back([&, k] {
        const Family &f = families[k];
        std::mt19937_64 rng(170 + k);
        ErrorStats &sc = cs[k], &sd = ds[k];
        // Position 0 makes this a prefix test: it takes sin and sinh but not asin, where the match
        // is at 1. These functions grow exponentially, so their moduli stop at 64; e**64 is about
        // 6e27, still within single range.
        bool trig = std::string(f.name).find("sin") == 0 || std::string(f.name).find("cos") == 0 ||
                    std::string(f.name).find("tan") == 0 || f.name == std::string("exp");
        for (int i = 0; i < 1000000; i++) {
            double x, y;
            sample(rng, i, -30, trig ? 6 : 60, &x, &y);
            if (!on_cut(f.name, x, y)) {
                DComplex z{x, y};
                DComplex r = f.d(&z);
                sd.add(normwise(r.re, r.im, f.q(cq(x, y)), 53), show(z));
            }
            float fx = float(x), fy = float(y);
            // Tested again because rounding can move an operand onto a cut: 0.99999999 becomes
            // 1.0f. The reference also uses the rounded operand, so the conversion is not counted
            // as error.
            if (!on_cut(f.name, fx, fy)) {
                Complex c{fx, fy};
                Complex r = f.c(&c);
                sc.add(normwise(r.re, r.im, f.q(cq(fx, fy)), 24), show(c));
            }
        }
    });
    for (std::thread &t : threads) t.join();
    for (int k = 0; k < count; k++) {
        cs[k].print((std::string(families[k].name) + "_c").c_str());
        ds[k].print((std::string(families[k].name) + "_dc").c_str());
    }
}

TEST(ComplexSweep, DoubleDouble)
{
    const int count = int(std::size(families));
    std::vector<std::string> lines(count);
    std::vector<std::thread> threads;
    for (int k = 0; k < count; k++) threads.emplace_back([&, k] {
        const Family &f = families[k];
        std::mt19937_64 rng(1700 + k);
        std::uniform_real_distribution<double> low(-1, 1);
        std::vector<double> bits;
        double worst = -300;
        std::string at;
        bool trig = std::string(f.name).find("sin") == 0 || std::string(f.name).find("cos") == 0 ||
                    std::string(f.name).find("tan") == 0 || f.name == std::string("exp");
        for (int i = 0; i < 300000; i++) {
            double x, y;
            sample(rng, i, -30, trig ? 6 : 60, &x, &y);
            if (on_cut(f.name, x, y)) continue;
            // A low part of at most 2**-55 times the high part stays under half a unit in its last
            // place, so the pair is normalised. A zero high part gets a zero low part, which keeps
            // axis samples on the axis.
            DDComplex z{{x, x * 0x1p-55 * low(rng)}, {y, y * 0x1p-55 * low(rng)}};
            DDComplex r = f.dd(&z);
            __complex128 q = f.q(cq(z));
            __float128 m = fmaxq(fabsq(__real__ q), fabsq(__imag__ q));
            // The error is relative to m, so a zero or non-finite reference cannot be used; values
            // above 1e300 are left out as too near the double overflow limit.
            if (!finiteq(m) || m == 0 || m > 1e300) continue;
            __float128 d = hypotq(quad(r.re) - __real__ q, quad(r.im) - __imag__ q);
            // The error is kept as a power of two, with -300 standing for an exact result, whose
            // logarithm would be minus infinity.
            double e = d == 0 ? -300 : double(log2q(d / m));
            // A NaN would fail the comparison with worst and break the ordering std::sort needs;
            // 100 makes it show up as a huge error instead.
            if (isnanq(d)) e = 100;
            bits.push_back(e);
            if (e > worst) {
                worst = e;
                at = show(z);
            }
        }
        std::sort(bits.begin(), bits.end());
        // The index is truncated: 300000 errors give 299699, leaving 300 larger ones above it.
        double p999 = bits.empty() ? 0 : bits[size_t(0.999 * double(bits.size() - 1))];
        char line[512];
        std::snprintf(line, sizeof line, "%-6s_ddc n=%zu max 2**%.2f p99.9 2**%.2f at %s\n", f.name, bits.size(), worst,
                      p999, at.c_str());
        // Stored rather than printed here, so that the lines come out in table order after the
        // join.
        lines[k] = line;
    });
    for (std::thread &t : threads) t.join();
    for (const std::string &l : lines) std::fputs(l.c_str(), stdout);
}

} // namespace
