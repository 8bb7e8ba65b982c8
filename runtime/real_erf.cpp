// ERF, ERFC and ERFC_SCALED of single and double reals.
//
// One kernel per precision, `calculate`, serves the three functions through
// a selector, after Cody's rational Chebyshev scheme: for |x| up to 0.46875
// erf x = x A(x*x)/B(x*x); up to 4 exp(y*y) erfc y = C(y)/D(y); beyond,
// erfc y = exp(-y*y)/y (1/sqrt(pi) - w P(w)/Q(w)) with w = 1/y**2.  The
// factor exp(-y*y) is applied as exp(-(y - s)(y + s)) exp(-s*s) with s =
// floor(16y)/16, so that the large part s*s is exact and the rounding error
// of y*y never reaches the exponent.  The coefficient sets are refits of the
// published forms (tools/make_erf_coefficients.py); the single kernel takes
// them rounded to single and computes in single arithmetic.
//
// A NaN argument returns itself (quiet) from every function, and
// ERFC_SCALED(-infinity) is +infinity: the scheme's own paths would give
// 1 or 0 for a NaN and infinity times NaN for -infinity.  ERFC_SCALED of a
// finite x below -27 (-10 in single) overflows to +infinity directly.

#include "zunf90.h"

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "real_math.h"

namespace {

#include "real_erf_coefficients.inc"

using namespace real_math;

enum Selector : int32_t { ERF = 0, ERFC = 1, ERFC_SCALED = 2 };

const volatile double HUGE_D = DBL_MAX;
const volatile float HUGE_F = FLT_MAX;

template <typename Real> struct ErfLimits;

template <> struct ErfLimits<double> {
    static constexpr double SMALL = 0.46875;
    static constexpr double TINY = 1.11e-16;
    static constexpr double MIDDLE = 4.0;
    static constexpr double LARGE = 26.543;
    static constexpr double HUGE_SCALED = 6.71e7;
    static constexpr double INV_SQRT_PI = 0.5641895835477563;
    static constexpr double SCALED_OVERFLOW = 27.0;  // beyond it 2 exp(x*x) exceeds the largest double
    static constexpr const double *A = ERF_A, *B = ERF_B, *C = ERF_C, *D = ERF_D, *P = ERF_P, *Q = ERF_Q;
    static double exp(double x) { return __ZUNf90_expd(x); }
    static double overflow() { return HUGE_D * HUGE_D; }
    static double floor(double x) { return std::floor(x); }
    static double ceil(double x) { return std::ceil(x); }
};

template <> struct ErfLimits<float> {
    static constexpr float SMALL = 0.46875f;
    static constexpr float TINY = 5.96e-8f;
    static constexpr float MIDDLE = 4.0f;
    static constexpr float LARGE = 10.0625f;
    static constexpr float HUGE_SCALED = 2900.0f;
    static constexpr float INV_SQRT_PI = 0.5641896f;
    static constexpr float SCALED_OVERFLOW = 10.0f;
    static constexpr const float *A = ERF_A_F, *B = ERF_B_F, *C = ERF_C_F, *D = ERF_D_F, *P = ERF_P_F,
                                 *Q = ERF_Q_F;
    static float exp(float x) { return __ZUNf90_expf(x); }
    static float overflow() { return HUGE_F * HUGE_F; }
    static float floor(float x) { return std::floor(x); }
    static float ceil(float x) { return std::ceil(x); }
};

// Numerator of degree n (n + 1 coefficients, constant first) over the monic
// denominator of degree m (m coefficients, constant first), by Horner's rule.
template <typename Real> Real numerator(const Real *c, int n, Real v)
{
    Real r = c[n];
    for (int k = n - 1; k >= 0; --k) r = r * v + c[k];
    return r;
}

template <typename Real> Real monic(const Real *c, int m, Real v)
{
    Real r = v + c[m - 1];
    for (int k = m - 2; k >= 0; --k) r = r * v + c[k];
    return r;
}

template <typename Real> Real calculate(Real x, int32_t selector)
{
    using L = ErfLimits<Real>;
    if (is_nan(x)) return x + x;
    if (selector == ERFC_SCALED && x == -INFINITY) return -x;
    // Far enough below zero that 2 exp(x*x) overflows, ERFC_SCALED overflows:
    // the split of the exponent below would meet 16x beyond the range for
    // the largest arguments and give infinity times zero.
    if (selector == ERFC_SCALED && x < -L::SCALED_OVERFLOW) return L::overflow();
    Real y = std::fabs(x);
    Real r;
    if (y <= L::SMALL) {
        Real z = y > L::TINY ? y * y : Real(0);
        r = (x * numerator(L::A, 4, z)) / monic(L::B, 4, z);
        if (selector == ERF) return r;
        r = 1 - r;
        if (selector == ERFC) return r;
        return L::exp(z) * r;
    }
    bool rational = true;
    if (y <= L::MIDDLE) {
        r = numerator(L::C, 8, y) / monic(L::D, 8, y);
    } else if (y < L::LARGE || (selector == ERFC_SCALED && y < L::HUGE_SCALED)) {
        Real w = 1 / (y * y);
        r = (L::INV_SQRT_PI - (w * numerator(L::P, 5, w)) / monic(L::Q, 5, w)) / y;
    } else {
        rational = false;
        if (selector == ERFC_SCALED) {
            r = L::INV_SQRT_PI / y;
            rational = true;  // no exponential factor, but the fix-ups below
        } else {
            r = 0;
            if (selector == ERFC && x > 0) std::feraiseexcept(FE_UNDERFLOW);
        }
    }
    if (rational && selector != ERFC_SCALED) {
        Real s = L::floor(y * 16) / 16;
        Real d = (y - s) * (y + s);
        r = (r * L::exp(-d)) * L::exp(-s * s);
    }
    switch (selector) {
    case ERF:
        r = (Real(0.5) - r) + Real(0.5);
        return x < 0 ? -r : r;
    case ERFC: return x < 0 ? 2 - r : r;
    default:
        if (x < 0) {
            Real s = L::ceil(x * 16) / 16;
            Real d = (x - s) * (x + s);
            Real e = L::exp(s * s) * L::exp(d);
            r = (e + e) - r;
        }
        return r;
    }
}

} // namespace

extern "C" {

double __ZUNf90_erf_d(double x) { return calculate(x, ERF); }
double __ZUNf90_erfc_d(double x) { return calculate(x, ERFC); }
double __ZUNf90_erfc_scaled_d(double x) { return calculate(x, ERFC_SCALED); }
float __ZUNf90_erf_r(float x) { return calculate(x, ERF); }
float __ZUNf90_erfc_r(float x) { return calculate(x, ERFC); }
float __ZUNf90_erfc_scaled_r(float x) { return calculate(x, ERFC_SCALED); }

}
