// Accuracy of the single and double elementary and special functions
// against libquadmath, in ulps of the correctly rounded result.
//
// Every function has several sampling classes: log-uniform over its domain
// (|x| = 2**U with U uniform, both signs where the function is defined for
// both), the 64 ulps on either side of each threshold where its method
// switches, and for the trigonometric functions arguments nearest to
// multiples of pi/2 (where the reduction cancels most) up to the largest
// double.  LOG_GAMMA is measured in absolute terms near its zeros at 1 and 2,
// and in units of 2**-52 (2**-23) for results below 1 in magnitude elsewhere
// on the negative axis, which has a zero between each pair of integers.
//
// Each class prints its count, maximum and 99.9th-percentile error and the
// argument of the maximum, and holds the maximum to the class's aim.  Where
// the aim is above the general one the method of the function limits it:
// GAMMA from 12 on (exp of the asymptotic sum magnifies its rounding by up
// to 710), its recurrences below 12, LOG_GAMMA near 1 and 2, ERF just above
// 0.46875 (1 - ERFC there), ERFC (three roundings after the rational and two
// exponentials), ASINH just above 0.5 (the plain logarithm without the
// Newton step) and the single forms whose last steps are single arithmetic.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "real_function_reference.h"
#include "zunf90.h"

namespace {

using namespace real_reference;

#if defined(__SANITIZE_ADDRESS__)
constexpr int SAMPLES = 2000;
#else
constexpr int SAMPLES = 20000;
#endif

enum Measure { ULPS, ABSOLUTE, MIXED };

double measure(Measure m, double got, quad want)
{
    if (m == ULPS) return ulps(got, want);
    if (m == ABSOLUTE || fabsq(want) < 1) return isnanq(want) || std::isnan(got) ? ulps(got, want) : absolute_units(got, want);
    return ulps(got, want);
}

double measure(Measure m, float got, quad want)
{
    if (m == ULPS) return ulps(got, want);
    if (m == ABSOLUTE || fabsq(want) < 1) return isnanq(want) || std::isnan(got) ? ulps(got, want) : absolute_units(got, want);
    return ulps(got, want);
}

struct Summary {
    size_t count = 0;
    double max = 0, p999 = 0, at = 0;
};

template <typename Real> Summary summarise(const std::vector<Real> &xs, const std::vector<double> &errors)
{
    Summary s;
    s.count = errors.size();
    if (errors.empty()) return s;
    std::vector<double> sorted = errors;
    std::sort(sorted.begin(), sorted.end());
    s.max = sorted.back();
    s.p999 = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.999))];
    s.at = double(xs[size_t(std::max_element(errors.begin(), errors.end()) - errors.begin())]);
    return s;
}

// Arguments of a class; `skip` removes what the function does not take (the
// poles of GAMMA and LOG_GAMMA).
template <typename Real> using Sampler = std::function<std::vector<Real>(std::mt19937_64 &)>;

template <typename Real> bool is_pole(Real x) { return x <= 0 && x == std::trunc(x); }

template <typename Real> Sampler<Real> log_uniform(double lo, double hi, int signs)
{
    return [=](std::mt19937_64 &rng) {
        std::uniform_real_distribution<double> u(lo, hi);
        std::vector<Real> xs;
        for (int i = 0; i < SAMPLES; ++i) {
            Real x = Real(std::exp2(u(rng)));
            if (signs < 0 || (signs == 0 && (rng() & 1))) x = -x;
            xs.push_back(x);
        }
        return xs;
    };
}

template <typename Real> Sampler<Real> uniform(double lo, double hi)
{
    return [=](std::mt19937_64 &rng) {
        std::uniform_real_distribution<double> u(lo, hi);
        std::vector<Real> xs;
        for (int i = 0; i < SAMPLES; ++i) xs.push_back(Real(u(rng)));
        return xs;
    };
}

// 64 ulps on either side of each threshold, and of its negative when
// `both` is set; with `below_only`, the threshold and the 64 ulps below it
// (an overflow limit above which the method gives infinity as a constant).
template <typename Real> Sampler<Real> around(std::vector<double> thresholds, bool both, bool below_only = false)
{
    return [=](std::mt19937_64 &) {
        std::vector<Real> xs;
        for (double t : thresholds) {
            Real center = Real(t);
            Real x = center;
            for (int k = 0; k < 64; ++k) x = std::nextafter(x, Real(-INFINITY));
            for (int k = 0; k <= (below_only ? 64 : 128); ++k, x = std::nextafter(x, Real(INFINITY))) {
                if (!std::isfinite(x)) continue;
                xs.push_back(x);
                if (both) xs.push_back(-x);
            }
        }
        return xs;
    };
}

// The nearest values of the format to k pi/2, and a few ulps about them,
// for k log-uniform up to 2**60 (the multiple formed in quad, exact enough
// to land on the nearest value), then hard cases of the table reduction:
// the doubles known to lie closest to a multiple of pi/2 and random values
// up to the largest finite one.
template <typename Real> Sampler<Real> near_multiples_of_half_pi()
{
    return [](std::mt19937_64 &rng) {
        constexpr bool single = sizeof(Real) == 4;
        std::uniform_real_distribution<double> u(0, single ? 40 : 60);
        std::vector<Real> xs;
        const quad half_pi = acosq(quad(-1)) / 2;
        for (int i = 0; i < SAMPLES / 8; ++i) {
            quad k = floorq(quad(std::exp2(u(rng)))) + 1;
            Real x = Real(k * half_pi);
            for (int d = -3; d <= 3; ++d) {
                Real v = x;
                for (int s = 0; s < std::abs(d); ++s) v = std::nextafter(v, d < 0 ? Real(0) : Real(INFINITY));
                xs.push_back((rng() & 1) ? -v : v);
            }
        }
        if constexpr (single) {
            for (float x : {0x1.921fb6p+0f, 0x1.921fb6p+1f, 0x1.2d97c8p+2f, 0x1.7b7864p+24f, 0x1.6a9a4ep+22f,
                            0x1.8f9e1ep+33f, 0x1.c463acp+100f, FLT_MAX})
                xs.push_back(x);
        } else {
            for (double x : {6381956970095103.0 * 0x1p797, 5319372648326677.0 * 0x1p-29,
                             0x1.921fb54442d18p+0, 0x1.921fb54442d18p+1, 0x1.2d97c7f3321d2p+2,
                             0x1.6ac5b262ca1ffp+849, 0x1.2b9622ed57f3bp+200, DBL_MAX})
                xs.push_back(x);
        }
        return xs;
    };
}

// Uniformly random bit patterns of finite values: every binade alike, both
// signs, subnormals and the extremes of the range included.
template <typename Real> Sampler<Real> random_patterns()
{
    return [](std::mt19937_64 &rng) {
        std::vector<Real> xs;
        while (xs.size() < size_t(SAMPLES) / 2) {
            Real x;
            if constexpr (sizeof(Real) == 8)
                x = std::bit_cast<double>(uint64_t(rng()));
            else
                x = std::bit_cast<float>(uint32_t(rng()));
            if (std::isfinite(x)) xs.push_back(x);
        }
        return xs;
    };
}

template <typename Real> struct AccuracyClass {
    const char *function;
    const char *name;
    Sampler<Real> sample;
    double aim;
    Measure how = ULPS;
};

template <typename Function, typename Real>
Summary sweep(const Function &f, const AccuracyClass<Real> &c, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<Real> xs = c.sample(rng);
    xs.erase(std::remove_if(xs.begin(), xs.end(), [](Real x) { return is_pole(x); }), xs.end());
    std::vector<double> errors;
    errors.reserve(xs.size());
    for (Real x : xs) errors.push_back(measure(c.how, f.ours(x), f.reference(quad(x))));
    return summarise(xs, errors);
}

template <typename Real, typename Functions>
void run_classes(const std::vector<AccuracyClass<Real>> &classes, const Functions &functions)
{
    uint64_t seed = 1;
    for (const AccuracyClass<Real> &c : classes) {
        const auto *f = &functions[0];
        for (const auto &g : functions)
            if (std::strcmp(g.name, c.function) == 0) f = &g;
        ASSERT_STREQ(f->name, c.function);
        Summary s = sweep(*f, c, seed++);
        std::printf("ACCURACY %-14s %-22s n=%-6zu max %9.3f p99.9 %9.3f %s at %.17g\n", c.function, c.name, s.count,
                    s.max, s.p999, c.how == ULPS ? "ulp" : "abs", s.at);
        EXPECT_LE(s.max, c.aim) << c.function << " " << c.name << " at " << s.at;
    }
}

using D = double;
using F = float;

const std::vector<double> TRIG_THRESHOLDS = {0.7853981633974483, 2.356194490192345, 3.9269908169872414,
                                             5.497787143782138,  7.0685834705770345, 500000.0,
                                             0.68,               0x1p-27,            0x1p-13};
const std::vector<double> TRIG_THRESHOLDS_F = {0.7853982, 2.356194490192345, 7.0685834705770345, 500000.0,
                                               0x1p-7,    0x1p-13};

TEST(RealAccuracy, SineCosineTangent)
{
    std::vector<AccuracyClass<D>> classes;
    for (const char *f : {"sind", "cosd", "tand"}) {
        double aim = std::strcmp(f, "tand") == 0 ? 2 : 1;
        classes.push_back({f, "log-uniform medium", log_uniform<D>(-30, 18.9, 0), aim});
        classes.push_back({f, "log-uniform table", log_uniform<D>(18.93, 1023.99, 0), aim});
        classes.push_back({f, "thresholds", around<D>(TRIG_THRESHOLDS, true), aim});
        classes.push_back({f, "near k pi/2", near_multiples_of_half_pi<D>(), aim});
    }
    run_classes(classes, DOUBLE_FUNCTIONS);
    std::vector<AccuracyClass<F>> single;
    for (const char *f : {"sinf", "cosf", "tanf"}) {
        single.push_back({f, "log-uniform medium", log_uniform<F>(-30, 18.9, 0), 1});
        single.push_back({f, "log-uniform table", log_uniform<F>(18.93, 127.99, 0), 1});
        single.push_back({f, "thresholds", around<F>(TRIG_THRESHOLDS_F, true), 1});
        single.push_back({f, "near k pi/2", near_multiples_of_half_pi<F>(), 1});
    }
    run_classes(single, SINGLE_FUNCTIONS);
}

TEST(RealAccuracy, ExponentialLogarithmsPower)
{
    run_classes(std::vector<AccuracyClass<D>>{
                    {"expd", "log-uniform positive", log_uniform<D>(-70, 9.471, 1), 1},
                    {"expd", "log-uniform negative", log_uniform<D>(-70, 9.541, -1), 1},
                    {"expd", "thresholds", around<D>({709.782712893384, -745.1332191019411, 0x1p-4, 0x1p-63, -708.4}, true), 1},
                    {"logd", "log-uniform", log_uniform<D>(-1074, 1023.99, 1), 1},
                    {"logd", "near 1", uniform<D>(0.9, 1.1), 1},
                    {"logd", "thresholds", around<D>({0.9394121170043945, 1.0644950866699219, 1.0, DBL_MIN}, false), 1},
                    {"log10d", "log-uniform", log_uniform<D>(-1074, 1023.99, 1), 1},
                    {"log10d", "near 1", uniform<D>(0.9, 1.1), 1},
                    {"log10d", "thresholds", around<D>({0.9394121170043945, 1.0644950866699219, 1.0, DBL_MIN}, false), 1},
                },
                DOUBLE_FUNCTIONS);
    run_classes(std::vector<AccuracyClass<F>>{
                    {"expf", "log-uniform positive", log_uniform<F>(-30, 6.471, 1), 2},
                    {"expf", "log-uniform negative", log_uniform<F>(-30, 6.69, -1), 2},
                    {"expf", "thresholds", around<F>({88.72284, -103.27893, 0x1p-6, 0x1p-26}, true), 2},
                    {"logf", "log-uniform", log_uniform<F>(-149, 127.99, 1), 1},
                    {"logf", "near 1", uniform<F>(0.9, 1.1), 1},
                    {"log10f", "log-uniform", log_uniform<F>(-149, 127.99, 1), 1},
                    {"log10f", "near 1", uniform<F>(0.9, 1.1), 1},
                    {"sqrtf", "log-uniform", log_uniform<F>(-149, 127.99, 1), 0.5},
                },
                SINGLE_FUNCTIONS);
    // powf against quad pow on positive bases, exponents log-uniform with
    // results inside the single range.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-20, 20), v(-8, 6);
    std::vector<double> errors;
    std::vector<float> xs;
    for (int i = 0; i < SAMPLES; ++i) {
        float x = float(std::exp2(u(rng)));
        float y = float(std::exp2(v(rng))) * ((rng() & 1) ? -1 : 1);
        quad want = powq(quad(x), quad(y));
        if (want > quad(FLT_MAX) || want < quad(FLT_MIN)) continue;
        errors.push_back(ulps(__ZUNf90_powf(x, y), want));
        xs.push_back(x);
    }
    Summary s = summarise(xs, errors);
    std::printf("ACCURACY %-14s %-22s n=%-6zu max %9.3f p99.9 %9.3f ulp\n", "powf", "log-uniform", s.count, s.max,
                s.p999);
    EXPECT_LE(s.max, 1.0);
}

TEST(RealAccuracy, InverseTrigonometric)
{
    run_classes(std::vector<AccuracyClass<D>>{
                    {"asind", "log-uniform", log_uniform<D>(-60, 0, 0), 1},
                    {"asind", "thresholds", around<D>({0.5, 1.0, 0x1p-28}, true), 1},
                    {"acosd", "log-uniform", log_uniform<D>(-60, 0, 0), 1},
                    {"acosd", "thresholds", around<D>({0.5, 1.0, 0x1p-57}, true), 1},
                },
                DOUBLE_FUNCTIONS);
    run_classes(std::vector<AccuracyClass<F>>{
                    {"asinf", "log-uniform", log_uniform<F>(-30, 0, 0), 2},
                    {"asinf", "thresholds", around<F>({0.5, 1.0, 0x1p-14}, true), 2},
                    {"acosf", "log-uniform", log_uniform<F>(-30, 0, 0), 2},
                    {"acosf", "thresholds", around<F>({0.5, 1.0, 0x1p-26}, true), 2},
                    {"atanf", "log-uniform", log_uniform<F>(-30, 127.99, 0), 2},
                    {"atanf", "thresholds", around<F>({0.4375, 0.6875, 1.1875, 2.4375, 0x1p26, 0x1p-19}, true), 2},
                },
                SINGLE_FUNCTIONS);
}

TEST(RealAccuracy, Hyperbolic)
{
    run_classes(std::vector<AccuracyClass<D>>{
                    {"sinhd", "log-uniform", log_uniform<D>(-40, 9.4727, 0), 2},
                    {"sinhd", "thresholds", around<D>({36.12359947967774, 710.4758600739439, 0x1p-28, 1.0}, true), 2},
                    {"coshd", "log-uniform", log_uniform<D>(-40, 9.4727, 0), 2},
                    {"coshd", "thresholds", around<D>({710.4758600739439, 0x1p-28, 0x1p-4}, true), 2},
                    {"tanhd", "log-uniform", log_uniform<D>(-40, 4.6, 0), 2},
                    {"tanhd", "thresholds", around<D>({0.9, 1.0, 20.0, 0x1p-28}, true), 2},
                },
                DOUBLE_FUNCTIONS);
    run_classes(std::vector<AccuracyClass<F>>{
                    {"sinhf", "log-uniform", log_uniform<F>(-30, 6.482, 0), 1},
                    {"sinhf", "thresholds", around<F>({36.12359947967774, 89.41, 0x1p-14}, true), 1},
                    {"coshf", "log-uniform", log_uniform<F>(-30, 6.482, 0), 1},
                    {"coshf", "thresholds", around<F>({89.41, 0x1p-28, 0x1p-4}, true), 1},
                    {"tanhf", "log-uniform", log_uniform<F>(-30, 3.5, 0), 2},
                    {"tanhf", "thresholds", around<F>({0.9, 1.0, 10.0, 0x1p-13}, true), 2},
                },
                SINGLE_FUNCTIONS);
}

TEST(RealAccuracy, InverseHyperbolic)
{
    run_classes(std::vector<AccuracyClass<D>>{
                    {"asinhd", "log-uniform", log_uniform<D>(-40, 1023.99, 0), 4},
                    {"asinhd", "thresholds", around<D>({0x1p26, 0x1p-26, 0.5}, true), 4},
                    {"acoshd", "log-uniform", log_uniform<D>(0, 1023.99, 1), 2},
                    {"acoshd", "near 1", uniform<D>(1.0, 1.6), 2},
                    {"acoshd", "thresholds", around<D>({94906265.62425156, 128.0, 1.5, 1.0}, false), 2},
                    {"atanhd", "log-uniform", log_uniform<D>(-40, -1e-9, 0), 2},
                    {"atanhd", "thresholds", around<D>({0.5, 0x1p-28, 1.0}, true), 2},
                },
                DOUBLE_FUNCTIONS);
    run_classes(std::vector<AccuracyClass<F>>{
                    {"asinhf", "log-uniform", log_uniform<F>(-30, 127.99, 0), 2},
                    {"asinhf", "thresholds", around<F>({2.0, 4.0, 8192.0, 0x1p-12}, true), 2},
                    {"acoshf", "log-uniform", log_uniform<F>(0, 127.99, 1), 2},
                    {"acoshf", "thresholds", around<F>({1.0, 2.0, 2896.309326171875}, false), 2},
                    {"atanhf", "log-uniform", log_uniform<F>(-30, -1e-7, 0), 2},
                    {"atanhf", "thresholds", around<F>({0.5, 0x1p-13, 1.0}, true), 2},
                },
                SINGLE_FUNCTIONS);
}

TEST(RealAccuracy, ErrorFunctions)
{
    // ERFC is measured where its result is a normal number (below 26.543,
    // from where the method gives 0); ERFC_SCALED of large negative x
    // overflows.
    run_classes(std::vector<AccuracyClass<D>>{
                    {"erf_d", "log-uniform", log_uniform<D>(-60, 2.6, 0), 6},
                    {"erf_d", "thresholds", around<D>({0.46875, 4.0, 1.11e-16, 5.9}, true), 6},
                    {"erfc_d", "log-uniform positive", log_uniform<D>(-60, 4.7293, 1), 6},
                    {"erfc_d", "log-uniform negative", log_uniform<D>(-60, 2.6, -1), 6},
                    {"erfc_d", "thresholds", around<D>({0.46875, 4.0, 26.5429}, true), 6},
                    {"erfc_scaled_d", "log-uniform positive", log_uniform<D>(-60, 40, 1), 6},
                    {"erfc_scaled_d", "log-uniform negative", log_uniform<D>(-60, 4.73, -1), 6},
                    {"erfc_scaled_d", "thresholds", around<D>({0.46875, 4.0, 26.543, 6.71e7}, false), 6},
                },
                DOUBLE_FUNCTIONS);
    run_classes(std::vector<AccuracyClass<F>>{
                    {"erf_r", "log-uniform", log_uniform<F>(-30, 2.0, 0), 6},
                    {"erf_r", "thresholds", around<F>({0.46875, 4.0, 5.96e-8}, true), 6},
                    {"erfc_r", "log-uniform positive", log_uniform<F>(-30, 3.3293, 1), 8},
                    {"erfc_r", "log-uniform negative", log_uniform<F>(-30, 2.0, -1), 6},
                    {"erfc_r", "thresholds", around<F>({0.46875, 4.0}, true), 6},
                    {"erfc_scaled_r", "log-uniform positive", log_uniform<F>(-30, 30, 1), 6},
                    {"erfc_scaled_r", "log-uniform negative", log_uniform<F>(-30, 3.2, -1), 6},
                    {"erfc_scaled_r", "thresholds", around<F>({0.46875, 4.0, 10.0625, 2900.0}, false), 6},
                },
                SINGLE_FUNCTIONS);
}

// Every function on random bit patterns over its whole argument range.
TEST(RealAccuracy, WholeRange)
{
    const struct {
        const char *name;
        double aim;
    } doubles[] = {{"sind", 1},   {"cosd", 1},     {"tand", 2},        {"expd", 1},          {"logd", 1},
                   {"log10d", 1}, {"asind", 1},    {"acosd", 1},       {"sinhd", 2},         {"coshd", 2},
                   {"tanhd", 2},  {"asinhd", 4},   {"acoshd", 2},      {"atanhd", 2},        {"erf_d", 6},
                   {"erfc_d", 6}, {"erfc_scaled_d", 6}, {"gamma_d", 2048}, {"log_gamma_d", 8}};
    std::vector<AccuracyClass<D>> classes;
    for (const auto &d : doubles)
        classes.push_back({d.name, "random bit patterns", random_patterns<D>(), d.aim,
                           std::strncmp(d.name, "log_gamma", 9) == 0 ? MIXED : ULPS});
    run_classes(classes, DOUBLE_FUNCTIONS);
}

TEST(RealAccuracy, GammaAndLogGamma)
{
    run_classes(std::vector<AccuracyClass<D>>{
                    {"gamma_d", "below 12", uniform<D>(1e-6, 12), 8},
                    {"gamma_d", "log-uniform small", log_uniform<D>(-60, -1, 0), 4},
                    {"gamma_d", "negative above -12", uniform<D>(-12, 0), 128},
                    {"gamma_d", "from 12 (asymptotic)", uniform<D>(12, 171.62), 2048},
                    {"gamma_d", "negative below -12", uniform<D>(-171.62, -12), 2048},
                    {"gamma_d", "thresholds", around<D>({12.0, 0x1p-52}, false), 2048},
                    {"gamma_d", "overflow limit", around<D>({171.624}, false, true), 2048},
                    {"log_gamma_d", "zeros at 1 and 2", uniform<D>(0.5, 3), 4, ABSOLUTE},
                    {"log_gamma_d", "below 0.5", log_uniform<D>(-60, -1, 1), 4},
                    {"log_gamma_d", "3 to 15", uniform<D>(3, 15), 4},
                    {"log_gamma_d", "log-uniform large", log_uniform<D>(3.9, 1013.8, 1), 4},
                    {"log_gamma_d", "negative", log_uniform<D>(-30, 40, -1), 8, MIXED},
                    {"log_gamma_d", "thresholds", around<D>({15.0, 7.7e7, 1e-17}, false), 4},
                    {"log_gamma_d", "overflow limit", around<D>({2.55e305}, false, true), 4},
                },
                DOUBLE_FUNCTIONS);
    run_classes(std::vector<AccuracyClass<F>>{
                    {"gamma_r", "positive", uniform<F>(1e-6, 35.04), 1},
                    {"gamma_r", "log-uniform small", log_uniform<F>(-30, -1, 0), 1},
                    {"gamma_r", "negative", uniform<F>(-45, 0), 1},
                    {"gamma_r", "thresholds", around<F>({1e-8}, true), 1},
                    {"gamma_r", "overflow limit", around<F>({35.04}, false, true), 1},
                    {"log_gamma_r", "zeros at 1 and 2", uniform<F>(0.5, 3), 4, ABSOLUTE},
                    {"log_gamma_r", "below 0.5", log_uniform<F>(-30, -1, 1), 4},
                    {"log_gamma_r", "3 to 15", uniform<F>(3, 15), 4},
                    {"log_gamma_r", "log-uniform large", log_uniform<F>(3.9, 121.6, 1), 4},
                    {"log_gamma_r", "negative", log_uniform<F>(-30, 20, -1), 8, MIXED},
                    {"log_gamma_r", "thresholds", around<F>({15.0, 1200.0, 1e-8}, false), 4},
                    {"log_gamma_r", "overflow limit", around<F>({4.0799997e36}, false, true), 4},
                },
                SINGLE_FUNCTIONS);
}

} // namespace
