// Accuracy measures and argument samplers of the double-double function
// tests: bits of agreement against __float128 or against a value given in
// three doubles (about 160 bits), operands whose sum is exact in
// __float128, and sweeps that report their least and 0.1th-percentile bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <quadmath.h>

#include "zunf90.h"

namespace dd_accuracy {

// pi in __float128 (the literal suffix needs GNU extensions).
inline const __float128 PI_Q = strtoflt128("3.14159265358979323846264338327950288419716939937510582", nullptr);

inline __float128 quad(DDReal a) { return __float128(a.hi) + __float128(a.lo); }

// The samples of a sweep class: a few thousand by default, many more with
// KELVO_LONG_SWEEPS set (the figures of the accuracy report).
inline int samples(int normal)
{
#if defined(__SANITIZE_ADDRESS__)
    return normal / 10;
#else
    return std::getenv("KELVO_LONG_SWEEPS") ? normal * 100 : normal;
#endif
}

// -log2(|got - want| / |want|), or against max(|want|, 1) when `absolute`
// (near the zeros of a function: absolute there, relative elsewhere).
// A result below 2**-968, where a double-double holds fewer than 106 bits,
// is measured against 2**-968: an error of the smallest subnormal counts
// as 106 bits.  128 for an exact result.
inline double bits_of(__float128 d, __float128 want, bool absolute)
{
    d = fabsq(d);
    if (d == 0) return 128;
    __float128 scale = std::max(fabsq(want), __float128(absolute ? 1 : 0x1p-968));
    double b = -double(log2q(d / scale));
    return b > 128 ? 128 : b;
}

inline double bits_against_quad(DDReal got, __float128 want, bool absolute = false)
{
    if (want == 0 && !absolute) return got.hi == 0 && got.lo == 0 ? 128 : 0;
    return bits_of(quad(got) - want, want, absolute);
}

// Against a value given as a + b + c: the differences are exact in
// __float128 for a result within a few dozen bits of the value.
inline double bits_against_triple(DDReal got, double a, double b, double c, bool absolute = false)
{
    __float128 d = ((__float128(got.hi) - __float128(a)) + (__float128(got.lo) - __float128(b))) - __float128(c);
    __float128 want = __float128(a) + __float128(b);
    if (want == 0 && !absolute) return got.hi == 0 && got.lo == 0 ? 128 : 0;
    return bits_of(d, want, absolute);
}

// A low word for h: zero one time in eight, otherwise a magnitude between
// 2**-58 |h| and half an ulp of h, of either sign, so that h + l is exact in
// __float128.
inline double low_word(double h, std::mt19937_64 &rng)
{
    if ((rng() & 7) == 0 || h == 0 || !std::isfinite(h)) return 0.0;
    int e = std::ilogb(h);
    if (e - 60 < -1022) return 0.0;
    std::uniform_real_distribution<double> u(0x1p-5, 1.0);
    double l = std::ldexp(u(rng), e - 53);
    return (rng() & 1) ? -l : l;
}

// |x| = 2**U with U uniform in [log2 lo, log2 hi].
inline double log_uniform(double lo, double hi, std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> u(std::log2(lo), std::log2(hi));
    return std::exp2(u(rng));
}

inline double uniform(double lo, double hi, std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> u(lo, hi);
    return u(rng);
}

// x moved by k ulps (k of either sign).
inline double ulps_away(double x, int k)
{
    for (; k > 0; k--) x = std::nextafter(x, INFINITY);
    for (; k < 0; k++) x = std::nextafter(x, -INFINITY);
    return x;
}

// The bits of one class of arguments.
struct Sweep {
    const char *name;
    std::vector<double> bits;
    DDReal worst_arg{0, 0};
    double worst = 200;

    void add(DDReal arg, double b)
    {
        bits.push_back(b);
        if (b < worst) {
            worst = b;
            worst_arg = arg;
        }
    }

    // The 0.1th percentile of the bits (the 99.9th of the error).
    double percentile() const
    {
        std::vector<double> s = bits;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[size_t(double(s.size() - 1) * 0.001)];
    }

    void report() const
    {
        std::printf("[ bits     ] %-40s n=%-7zu min %6.1f  99.9%% %6.1f  (worst at %a %a)\n", name, bits.size(),
                    worst, percentile(), worst_arg.hi, worst_arg.lo);
    }
};

// One class: n arguments from sample(rng) (a DDReal whose sum is exact in
// __float128), each result of f against reference(quad(argument)).
template <class F, class R, class S>
Sweep sweep(const char *name, int n, uint64_t seed, F f, R reference, S sample, bool absolute = false)
{
    Sweep s{name, {}};
    std::mt19937_64 rng(seed);
    for (int i = 0; i < n; i++) {
        DDReal x = sample(rng);
        __float128 want = reference(quad(x));
        if (isinfq(want) || isnanq(want)) continue;
        s.add(x, bits_against_quad(f(x), want, absolute));
    }
    s.report();
    return s;
}

// Samplers: log-uniform magnitudes (with a random sign when `signed_`),
// uniform values, and the doubles within 64 ulps of a bound; every one with
// a random low word.
inline auto log_uniform_sampler(double lo, double hi, bool signed_ = false)
{
    return [=](std::mt19937_64 &rng) {
        double h = log_uniform(lo, hi, rng);
        if (signed_ && (rng() & 1)) h = -h;
        return DDReal{h, low_word(h, rng)};
    };
}

inline auto uniform_sampler(double lo, double hi)
{
    return [=](std::mt19937_64 &rng) {
        double h = uniform(lo, hi, rng);
        return DDReal{h, low_word(h, rng)};
    };
}

inline auto around_sampler(double bound)
{
    return [=](std::mt19937_64 &rng) {
        int k = int(rng() % 129) - 64;
        double h = ulps_away(bound, k);
        return DDReal{h, low_word(h, rng)};
    };
}

} // namespace dd_accuracy
