// Complex division, powers and the modulus of the single, double and half
// kinds, and the real HYPOT of single and double reals.
//
// Each kind computes in a wider format and rounds once at the end: single
// in double, double division in the x86 80-bit extended format (whose
// exponent range keeps Smith's intermediate sums from overflowing), half in
// single between the binary16 conversions.  Nothing here raises a flag of
// its own beyond what the arithmetic raises; the special results (a zero
// base, a zero power) are made by arithmetic on the operands, so that the
// processor raises the matching flag.
//
// A zero base raised to a complex power whose real part is negative gives
// (+infinity, +0) with division by zero raised, the same as a zero base to
// a negative integer power; a positive or zero real part gives (+0, +0).

#include "zunf90.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "complex_internal.h"
#include "real_math.h"

using namespace complex_internal;

static_assert(LDBL_MANT_DIG == 64, "the double division needs the x86 80-bit format");

namespace {

// The infinity of 1/0, division by zero raised.
template <typename T> T infinity_by_division()
{
    volatile T zero = 0;
    return T(1) / zero;
}

// A zero base to the power w (real part c, imaginary part d, not both
// zero): (+infinity, +0) when c < 0, otherwise (+0, +0).  A NaN c is
// compared quietly.
template <typename T> void zero_base_power(T c, T *re, T *im)
{
    *re = std::isless(c, T(0)) ? infinity_by_division<T>() : T(0);
    *im = T(0);
}

// Smith's reciprocal of a + ib (not zero) and the binary powering of the
// integer powers, in the working precision W.
template <typename W> struct Pair {
    W re, im;
};

template <typename W> Pair<W> smith_reciprocal(W a, W b)
{
    if (std::fabs(b) >= std::fabs(a)) {
        W r = a / b;
        W t = W(1) / (a * r + b);
        return Pair<W>{r * t, -t};
    }
    W r = b / a;
    W t = W(1) / (b * r + a);
    return Pair<W>{t, -(r * t)};
}

template <typename W> Pair<W> binary_power(Pair<W> w, uint64_t m)
{
    Pair<W> acc{W(1), W(0)};
    while (m != 0) {
        if (m & 1) {
            W re = acc.re * w.re - acc.im * w.im;
            W im = acc.im * w.re + acc.re * w.im;
            acc = Pair<W>{re, im};
        }
        m >>= 1;
        if (m != 0) w = Pair<W>{(w.re - w.im) * (w.re + w.im), w.im * (w.re + w.re)};
    }
    return acc;
}

// z**n for single and double (working in W): the zero base, the zero
// power, then a reciprocal for n < 0; the count -n is formed as an unsigned
// number so that n = -2**63 gives 2**63.
template <typename W> Pair<W> integer_power(W a, W b, int64_t n)
{
    if (a == 0 && b == 0) {
        if (n == 0) {
            W q = a / b;
            return Pair<W>{q, q};
        }
        if (n < 0) return Pair<W>{W(1) / b, W(0)};
        return Pair<W>{W(0), W(0)};
    }
    if (n == 0) return Pair<W>{W(1), W(0)};
    if (n < 0) return binary_power(smith_reciprocal(a, b), uint64_t(0) - uint64_t(n));
    return binary_power(Pair<W>{a, b}, uint64_t(n));
}

// The modulus of a + ib with no spurious overflow or underflow and an error
// below one ulp: the square of the larger part is formed exactly (Dekker's
// split), the square of the smaller too when both parts have the same
// exponent.
constexpr double TWO_TO_M600 = 0x1p-600;
constexpr double TWO_TO_600 = 0x1p600;
constexpr int LARGE_FIELD = 1534;  // exponent field of 2**511
constexpr int SMALL_FIELD = 564;   // exponent field of 2**-459

double modulus(double a, double b)
{
    using namespace real_math;
    a = std::fabs(a);
    b = std::fabs(b);
    if (not_finite(a) || not_finite(b)) return a + b;
    if (a == 0) return b;
    if (b == 0) return a;
    int ea = exponent_field(a), eb = exponent_field(b);
    if (ea - eb >= 55 || ea - eb <= -55) return a + b;
    // Multiplying by these powers of two is exact, a subnormal part
    // included: the scaled parts are normal.
    double undo = 1;
    if (ea >= LARGE_FIELD || eb >= LARGE_FIELD) {
        a *= TWO_TO_M600;
        b *= TWO_TO_M600;
        undo = TWO_TO_600;
    } else if (ea < SMALL_FIELD || eb < SMALL_FIELD) {
        a *= TWO_TO_600;
        b *= TWO_TO_600;
        undo = TWO_TO_M600;
    }
    double x = a >= b ? a : b;
    double y = a >= b ? b : a;
    double xh = low_bits_cleared(x, 27);
    double xl = x - xh;
    double p = x * x;
    double e = (xh * xh - p) + 2 * xh * xl;
    double yy = y * y;
    double s = p + yy;
    double c = (((p - s) + yy) + e) + xl * xl;
    if (ea == eb) {
        double yh = low_bits_cleared(y, 27);
        double yl = y - yh;
        c += (yh * yh - yy) + 2 * yh * yl;
        c += yl * yl;
    }
    double r = std::sqrt(s + c);
    return undo == 1 ? r : r * undo;
}

} // namespace

// Internal entry for the logarithm and square root of this family.
double complex_modulus_dc(double a, double b) { return modulus(a, b); }

extern "C" {

Complex __ZUNf90_cdivc(Complex x, Complex y)
{
    double a = x.re, b = x.im, c = y.re, d = y.im;
    double re, im;
    if (std::fabs(y.im) >= std::fabs(y.re)) {
        double r = c / d;
        double t = 1 / (c * r + d);
        re = (a * r + b) * t;
        im = (b * r - a) * t;
    } else {
        double r = d / c;
        double t = 1 / (d * r + c);
        re = (b * r + a) * t;
        im = (b - a * r) * t;
    }
    return Complex{float(re), float(im)};
}

DComplex __ZUNf90_dcdivdc(double ar, double ai, double br, double bi)
{
    long double a = ar, b = ai, c = br, d = bi;
    long double re, im;
    if (std::fabs(bi) >= std::fabs(br)) {
        long double r = c / d;
        long double t = 1 / (c * r + d);
        re = (a * r + b) * t;
        im = (b * r - a) * t;
    } else {
        long double r = d / c;
        long double t = 1 / (d * r + c);
        re = (b * r + a) * t;
        im = (b - a * r) * t;
    }
    return DComplex{double(re), double(im)};
}

HComplex __ZUNf90_hcdivhc(HComplex x, HComplex y)
{
    float a = real_part(x), b = imag_part(x), c = real_part(y), d = imag_part(y);
    float k = 1 / (d * d + c * c);
    return pack((b * d + a * c) * k, (b * c - a * d) * k);
}

Complex __ZUNf90_cpowc(Complex z, Complex w)
{
    if (z.re == 0 && z.im == 0 && (w.re != 0 || w.im != 0)) {
        float re, im;
        zero_base_power(w.re, &re, &im);
        return Complex{re, im};
    }
    double a = z.re, b = z.im, c = w.re, d = w.im;
    double L = 0.5 * __ZUNf90_logd(a * a + b * b);
    double theta = __ZUNf90_atan2(b, a);
    double rho = __ZUNf90_expd(c * L - d * theta);
    float phi = float(c * theta + L * d);
    float s, k;
    __ZUNf90_sincos_r(&s, &k, phi);
    return Complex{float(double(k) * rho), float(double(s) * rho)};
}

DComplex __ZUNf90_dcpowdc(double a, double b, double c, double d)
{
    if (a == 0 && b == 0 && (c != 0 || d != 0)) {
        DComplex r;
        zero_base_power(c, &r.re, &r.im);
        return r;
    }
    double rho, phi;
    if (d == 0) {
        rho = __ZUNf90_pow(modulus(a, b), c);
        phi = c * __ZUNf90_atan2(b, a);
    } else {
        DComplex z{a, b};
        DComplex lz = __ZUNf90_log_dc(&z);
        rho = __ZUNf90_expd(c * lz.re - d * lz.im);
        phi = lz.im * c + lz.re * d;
    }
    double s, k;
    __ZUNf90_sincos_d(&s, &k, phi);
    return DComplex{k * rho, rho * s};
}

HComplex __ZUNf90_hcpowhc(HComplex z, HComplex w)
{
    float c = real_part(w), d = imag_part(w);
    if (half_is_zero(real_half(z)) && half_is_zero(imag_half(z)) && (c != 0 || d != 0)) {
        float re, im;
        zero_base_power(c, &re, &im);
        return pack(re, im);
    }
    float a = real_part(z), b = imag_part(z);
    float L = 0.5f * __ZUNf90_logf(a * a + b * b);
    float theta = __ZUNf90_atan2f(b, a);
    float rho = __ZUNf90_expf(c * L - d * theta);
    float phi = c * theta + d * L;
    float s, k;
    __ZUNf90_sincos_r(&s, &k, phi);
    return pack(k * rho, rho * s);
}

Complex __ZUNf90_cpowi4(Complex z, int64_t n)
{
    Pair<double> r = integer_power<double>(z.re, z.im, n);
    return Complex{float(r.re), float(r.im)};
}

DComplex __ZUNf90_dcpowi4(double zr, double zi, int64_t n)
{
    Pair<double> r = integer_power<double>(zr, zi, n);
    return DComplex{r.re, r.im};
}

// The half form keeps the operand's own imaginary zero for a zero base to
// a negative power, and raises a base on the real axis as a real number, so
// that an overflowing accumulator never meets the zero imaginary part.
HComplex __ZUNf90_hcpowi4(HComplex z, int64_t n)
{
    uint32_t re = real_half(z), im = imag_half(z);
    float a = real_part(z), b = imag_part(z);
    if (half_is_zero(re) && half_is_zero(im)) {
        if (n == 0) {
            float q = a / b;
            return pack(q, q);
        }
        if (n < 0) return pack_halves(__ZUNf90_float_to_HReal(1 / b), im);
        return 0;
    }
    if (n == 0) return pack(1, 0);
    uint64_t m = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    if (half_is_zero(im)) {
        float acc = 1;
        float w = n < 0 ? 1 / a : a;
        while (m != 0) {
            if (m & 1) acc *= w;
            m >>= 1;
            if (m != 0) w *= w;
        }
        return pack(acc, 0);
    }
    Pair<float> r = n < 0 ? binary_power(smith_reciprocal(a, b), m) : binary_power(Pair<float>{a, b}, m);
    return pack(r.re, r.im);
}

float __ZUNf90_abs_c(const Complex *z)
{
    double a = z->re, b = z->im;
    return float(std::sqrt(a * a + b * b));
}

double __ZUNf90_abs_dc(const DComplex *z) { return modulus(z->re, z->im); }

float __ZUNf90_hypotf(float x, float y) { return std::hypot(x, y); }

double __ZUNf90_hypotd(double x, double y) { return std::hypot(x, y); }

} // extern "C"
