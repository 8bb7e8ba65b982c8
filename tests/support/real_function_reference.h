// The single and double elementary and special functions of the run-time
// library, each beside its libquadmath reference, and the error of a result
// in units in the last place of the reference in the result's format.
// Shared by the accuracy test, the exhaustive single-precision test and the
// benchmark.  The reference value is correctly rounded to well beyond the
// formats measured (113 bits), so an error below 0.5 ulp means the result is
// the correctly rounded one.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include <quadmath.h>

#include "zunf90.h"

namespace real_reference {

using quad = __float128;

// exp(x*x) erfc x: erfcq underflows in quad from about 106 on, where the
// asymptotic series 1/(x sqrt(pi)) (1 - 1/(2x^2) + 3/(2x^2)^2 - ...) already
// converges to far beyond quad precision.
inline quad erfc_scaled(quad x)
{
    if (x < 0 && x * x > quad(11356)) return quad(HUGE_VAL);  // exp(x^2) beyond quad
    if (x < 30) return expq(x * x) * erfcq(x);
    quad w = 1 / (2 * x * x), term = 1, sum = 1;
    for (int k = 1; k < 40; ++k) {
        term = -term * (2 * k - 1) * w;
        sum += term;
    }
    return sum / (x * sqrtq(acosq(quad(-1))));
}
inline quad tgamma(quad x) { return tgammaq(x); }
inline quad lgamma(quad x) { return lgammaq(x); }

// Error in ulps of a double result.  Both infinite (same sign) or both NaN
// count 0; a finite/infinite or NaN/number mismatch counts as infinite.
inline double ulps(double got, quad want)
{
    if (isnanq(want)) return std::isnan(got) ? 0 : HUGE_VAL;
    if (std::isnan(got)) return HUGE_VAL;
    quad dmax = quad(std::numeric_limits<double>::max());
    if (fabsq(want) > dmax) {
        // Beyond the largest double: rounds to infinity or to the largest
        // finite value, both within one ulp of the largest finite value.
        if (std::isinf(got)) return (got > 0) == (want > 0) ? 0 : HUGE_VAL;
        want = want > 0 ? dmax : -dmax;
    }
    if (std::isinf(got)) return HUGE_VAL;
    int e = want == 0 ? -1074 : std::max(int(ilogbq(want)) - 52, -1074);
    return double(fabsq(quad(got) - want) / ldexpq(1, e));
}

inline double ulps(float got, quad want)
{
    if (isnanq(want)) return std::isnan(got) ? 0 : HUGE_VAL;
    if (std::isnan(got)) return HUGE_VAL;
    quad fmax = quad(std::numeric_limits<float>::max());
    if (fabsq(want) > fmax) {
        if (std::isinf(got)) return (got > 0) == (want > 0) ? 0 : HUGE_VAL;
        want = want > 0 ? fmax : -fmax;
    }
    if (std::isinf(got)) return HUGE_VAL;
    int e = want == 0 ? -149 : std::max(int(ilogbq(want)) - 23, -149);
    return double(fabsq(quad(got) - want) / ldexpq(1, e));
}

// Absolute error in units of 2**-52 (double) or 2**-23 (single): the measure
// at the zeros of LOG_GAMMA, where a relative error has no meaning.
inline double absolute_units(double got, quad want) { return double(fabsq(quad(got) - want) / ldexpq(1, -52)); }
inline double absolute_units(float got, quad want) { return double(fabsq(quad(got) - want) / ldexpq(1, -23)); }

struct DoubleFunction {
    const char *name;
    double (*ours)(double);
    quad (*reference)(quad);
    double (*c_library)(double);
};

struct SingleFunction {
    const char *name;
    float (*ours)(float);
    quad (*reference)(quad);
    float (*c_library)(float);
};

inline double c_erfc_scaled(double x) { return std::exp(x * x) * std::erfc(x); }
inline float c_erfc_scaled_f(float x) { return float(std::exp(double(x) * x) * std::erfc(double(x))); }

inline const DoubleFunction DOUBLE_FUNCTIONS[] = {
    {"sind", __ZUNf90_sind, sinq, ::sin},
    {"cosd", __ZUNf90_cosd, cosq, ::cos},
    {"tand", __ZUNf90_tand, tanq, ::tan},
    {"expd", __ZUNf90_expd, expq, ::exp},
    {"logd", __ZUNf90_logd, logq, ::log},
    {"log10d", __ZUNf90_log10d, log10q, ::log10},
    {"asind", __ZUNf90_asind, asinq, ::asin},
    {"acosd", __ZUNf90_acosd, acosq, ::acos},
    {"sinhd", __ZUNf90_sinhd, sinhq, ::sinh},
    {"coshd", __ZUNf90_coshd, coshq, ::cosh},
    {"tanhd", __ZUNf90_tanhd, tanhq, ::tanh},
    {"asinhd", __ZUNf90_asinhd, asinhq, ::asinh},
    {"acoshd", __ZUNf90_acoshd, acoshq, ::acosh},
    {"atanhd", __ZUNf90_atanhd, atanhq, ::atanh},
    {"erf_d", __ZUNf90_erf_d, erfq, ::erf},
    {"erfc_d", __ZUNf90_erfc_d, erfcq, ::erfc},
    {"erfc_scaled_d", __ZUNf90_erfc_scaled_d, erfc_scaled, c_erfc_scaled},
    {"gamma_d", __ZUNf90_gamma_d, tgamma, ::tgamma},
    {"log_gamma_d", __ZUNf90_log_gamma_d, lgamma, ::lgamma},
};

inline const SingleFunction SINGLE_FUNCTIONS[] = {
    {"sinf", __ZUNf90_sinf, sinq, ::sinf},
    {"cosf", __ZUNf90_cosf, cosq, ::cosf},
    {"tanf", __ZUNf90_tanf, tanq, ::tanf},
    {"expf", __ZUNf90_expf, expq, ::expf},
    {"logf", __ZUNf90_logf, logq, ::logf},
    {"log10f", __ZUNf90_log10f, log10q, ::log10f},
    {"sqrtf", __ZUNf90_sqrtf, sqrtq, ::sqrtf},
    {"asinf", __ZUNf90_asinf, asinq, ::asinf},
    {"acosf", __ZUNf90_acosf, acosq, ::acosf},
    {"atanf", __ZUNf90_atanf, atanq, ::atanf},
    {"sinhf", __ZUNf90_sinhf, sinhq, ::sinhf},
    {"coshf", __ZUNf90_coshf, coshq, ::coshf},
    {"tanhf", __ZUNf90_tanhf, tanhq, ::tanhf},
    {"asinhf", __ZUNf90_asinhf, asinhq, ::asinhf},
    {"acoshf", __ZUNf90_acoshf, acoshq, ::acoshf},
    {"atanhf", __ZUNf90_atanhf, atanhq, ::atanhf},
    {"erf_r", __ZUNf90_erf_r, erfq, ::erff},
    {"erfc_r", __ZUNf90_erfc_r, erfcq, ::erfcf},
    {"erfc_scaled_r", __ZUNf90_erfc_scaled_r, erfc_scaled, c_erfc_scaled_f},
    {"gamma_r", __ZUNf90_gamma_r, tgamma, ::tgammaf},
    {"log_gamma_r", __ZUNf90_log_gamma_r, lgamma, ::lgammaf},
};

// Accuracy aims in ulps.  Functions whose method limits them (GAMMA from 12
// on, the asymptotic form's error growing with the exponent's size; LOG_GAMMA
// near its zeros, measured separately in absolute terms) carry the bound
// their method reaches.
inline double aim(const char *name)
{
    static const struct {
        const char *name;
        double ulps;
    } aims[] = {
        {"sind", 1},     {"cosd", 1},       {"tand", 2},      {"expd", 1},     {"logd", 1},
        {"log10d", 1},   {"asind", 2},      {"acosd", 2},     {"sinhd", 2},    {"coshd", 2},
        {"tanhd", 2},    {"asinhd", 2},     {"acoshd", 2},    {"atanhd", 2},   {"erf_d", 4},
        {"erfc_d", 4},   {"erfc_scaled_d", 4}, {"gamma_d", 4}, {"log_gamma_d", 4},
        {"sinf", 1},     {"cosf", 1},       {"tanf", 1},      {"expf", 2},     {"logf", 1},
        {"log10f", 1},   {"sqrtf", 0.5},    {"asinf", 2},     {"acosf", 2},    {"atanf", 2},
        {"sinhf", 1},    {"coshf", 1},      {"tanhf", 2},     {"asinhf", 1},   {"acoshf", 1},
        {"atanhf", 1},   {"erf_r", 4},      {"erfc_r", 4},    {"erfc_scaled_r", 4},
        {"gamma_r", 1},  {"log_gamma_r", 2},
    };
    for (const auto &a : aims)
        if (std::string_view(a.name) == name) return a.ulps;
    return 1;
}

} // namespace real_reference
