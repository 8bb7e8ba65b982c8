// Shared pieces of the complex-function tests: bit-for-bit comparison of
// results (any NaN matching an expected NaN), the exception flags an
// evaluation raises, the quad-precision reference values and the normwise
// error measure |c - r| / max(|Re r|, |Im r|) in units of the kind.
#pragma once

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <quadmath.h>

#include "zunf90.h"

namespace complex_check {

constexpr int FLAGS_CHECKED = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

// Runs f with the flags cleared and returns the checked flags it raised.
template <typename F> int flags_of(F &&f)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    f();
    return std::fetestexcept(FLAGS_CHECKED);
}

inline std::string flag_names(int f)
{
    std::string s;
    if (f & FE_INVALID) s += "invalid ";
    if (f & FE_DIVBYZERO) s += "divbyzero ";
    if (f & FE_OVERFLOW) s += "overflow ";
    if (f & FE_UNDERFLOW) s += "underflow ";
    return s.empty() ? "none" : s;
}

inline bool same(double got, double want)
{
    if (std::isnan(want)) return std::isnan(got);
    return std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(want);
}
inline bool same(float got, float want)
{
    if (std::isnan(want)) return std::isnan(got);
    return std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(want);
}
inline bool same(DDReal got, DDReal want) { return same(got.hi, want.hi) && same(got.lo, want.lo); }

inline std::string show(double x)
{
    char b[64];
    std::snprintf(b, sizeof b, "%a", x);
    return b;
}
inline std::string show(DComplex z) { return "(" + show(z.re) + ", " + show(z.im) + ")"; }
inline std::string show(Complex z) { return "(" + show(double(z.re)) + ", " + show(double(z.im)) + ")"; }
inline std::string show(DDReal x) { return "[" + show(x.hi) + " " + show(x.lo) + "]"; }
inline std::string show(DDComplex z) { return "(" + show(z.re) + ", " + show(z.im) + ")"; }
inline std::string show_hc(HComplex h)
{
    char b[32];
    std::snprintf(b, sizeof b, "(0x%04X, 0x%04X)", h & 0xFFFF, h >> 16);
    return b;
}

inline __float128 quad(DDReal a) { return __float128(a.hi) + __float128(a.lo); }
inline __complex128 cq(double re, double im)
{
    __complex128 z;
    __real__ z = re;
    __imag__ z = im;
    return z;
}
inline __complex128 cq(DDComplex z)
{
    __complex128 r;
    __real__ r = quad(z.re);
    __imag__ r = quad(z.im);
    return r;
}

// Normwise error of (re, im) against r, in units of 2**(1 - p) relative to
// the larger part of r (p the significand width of the kind).  Returns -1
// when r is not finite or zero.
inline double normwise(__float128 re, __float128 im, __complex128 r, int p)
{
    __float128 rr = __real__ r, ri = __imag__ r;
    if (!finiteq(rr) || !finiteq(ri)) return -1;
    // A reference beyond the kind's range is not compared.
    __float128 top = p == 24 ? __float128(3.4028234663852886e38) : p == 11 ? __float128(65504) : __float128(1.7976931348623157e308);
    if (fabsq(rr) > top || fabsq(ri) > top) return -1;
    // Nor one whose larger part is below the kind's normal range.
    __float128 bottom = p == 24 ? __float128(1.1754943508222875e-38) : p == 11 ? __float128(6.103515625e-05) : __float128(2.2250738585072014e-308);
    __float128 m = fmaxq(fabsq(rr), fabsq(ri));
    if (m < bottom) return -1;
    if (isnanq(re) || isnanq(im)) return 1e30;
    __float128 d = hypotq(re - rr, im - ri);
    return double(d / m / ldexpq(1, 1 - p));
}

// Running figures of one function and kind: maximum, the 99.9th
// percentile, and the operand of the maximum.
struct ErrorStats {
    std::vector<double> errors;
    double worst = 0;
    std::string worst_at;
    void add(double e, const std::string &at)
    {
        if (e < 0) return;
        errors.push_back(e);
        if (e > worst) {
            worst = e;
            worst_at = at;
        }
    }
    double percentile(double q)
    {
        if (errors.empty()) return 0;
        std::vector<double> v = errors;
        size_t k = std::min(v.size() - 1, size_t(q * double(v.size())));
        std::nth_element(v.begin(), v.begin() + long(k), v.end());
        return v[k];
    }
    void print(const char *name)
    {
        std::printf("%-14s n=%-8zu max=%-10.4g p99.9=%-10.4g at %s\n", name, errors.size(), worst,
                    percentile(0.999), worst_at.c_str());
    }
};

} // namespace complex_check
