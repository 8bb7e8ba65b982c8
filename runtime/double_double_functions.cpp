// Double-double square root, modulus of a complex pair (HYPOT), integer and
// real powers, and the remainders MOD, MODULO and the rounded-quotient
// remainder of argument reduction, all built on the double-double
// arithmetic routines.

#include "zunf90.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "double_double_inline.h"

namespace {

using dd_inline::exponent_field;
using dd_inline::fast_two_sum;
using dd_inline::negated;
using dd_inline::plus;
using dd_inline::minus;
using dd_inline::times;
using dd_inline::less;
using dd_inline::is_negative;
using dd_inline::is_zero;
using dd_inline::magnitude;

// The internal error number of a zero divisor of MOD and MODULO.

constexpr uint64_t QUIET_NAN_BITS = 0x7FF8000000000000;

bool is_finite_word(double x) { return exponent_field(x) != 2047; }

DDReal divide(DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }


// The exact sum and its rounding error (no ordering of the operands is
// assumed).
void two_sum(double a, double b, double &s, double &e)
{
    s = a + b;
    double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// An exact sum of doubles kept as an expansion: nonoverlapping components
// in increasing order of magnitude, zeros dropped.
constexpr int EXPANSION_CAPACITY = 48;

struct Expansion {
    double c[EXPANSION_CAPACITY];
    int n = 0;
};

// The double-double nearest the expansion's value (within an ulp of the
// low word): the components are summed from the top down with exact
// sums, and what is left below the high word rounded into the low word.
DDReal rounded(const Expansion &x)
{
    if (x.n == 0) return DDReal{0.0, 0.0};
    double hi = x.c[x.n - 1];
    double lo = 0;
    for (int i = x.n - 2; i >= 0; i--) {
        double e;
        two_sum(hi, x.c[i], hi, e);
        lo = lo + e;
    }
    return fast_two_sum(hi, lo);
}

void add_term(Expansion &x, double t)
{
    if (x.n == EXPANSION_CAPACITY) {
        // Not met with the few terms of a remainder; kept safe by giving up
        // exactness below the two words.
        DDReal r = rounded(x);
        x.n = 0;
        if (r.lo != 0) x.c[x.n++] = r.lo;
        if (r.hi != 0) x.c[x.n++] = r.hi;
    }
    double q = t;
    int k = 0;
    for (int i = 0; i < x.n; i++) {
        double h;
        two_sum(q, x.c[i], q, h);
        if (h != 0) x.c[k++] = h;
    }
    if (q != 0) x.c[k++] = q;
    x.n = k;
}

void add_dd(Expansion &x, DDReal v)
{
    add_term(x, v.lo);
    add_term(x, v.hi);
}

// x = x - n * d for an integer n held in two words: every product of words
// is formed exactly.
void subtract_multiple(Expansion &x, DDReal n, DDReal d)
{
    const double nw[2] = {n.lo, n.hi};
    for (double w : nw) {
        if (w == 0) continue;
        DDReal low = __ZUNf90_ddprod_d_d(w, d.lo);
        DDReal high = __ZUNf90_ddprod_d_d(w, d.hi);
        add_dd(x, negated(low));
        add_dd(x, negated(high));
    }
}

// The integer part of q from both words: toward zero for MOD, downward for
// MODULO.
DDReal integer_part(DDReal q, bool floor_it)
{
    if (floor_it || !is_negative(q)) return __ZUNf90_floor_dd(q.hi, q.lo);
    return __ZUNf90_ceiling_dd(q.hi, q.lo);
}

// The remainder of a by p (finite, p nonzero) by long division in exact
// arithmetic: each round takes the integer part n of the quotient of the
// current remainder r (its double-double rounding) by p and replaces r by
// r - n * p exactly.  A quotient too large for a double is avoided by
// dividing by p * 2**k, a multiple of p, first.  The remainder then gets
// the sign required (that of p for MODULO, selected by `floor_it`, that of
// a for MOD) and a magnitude below |p|, one multiple of p at a time, and is
// rounded once.
DDReal remainder_of(DDReal a, DDReal p, bool floor_it)
{
    DDReal ap = magnitude(p);
    Expansion x;
    add_dd(x, a);
    for (int round = 0; round < 40; round++) {
        DDReal r = rounded(x);
        if (less(magnitude(r), ap)) break;
        DDReal d = p;
        int k = std::ilogb(r.hi) - std::ilogb(p.hi) - 1000;
        if (k > 0) d = DDReal{std::ldexp(p.hi, k), std::ldexp(p.lo, k)};
        DDReal n = integer_part(divide(r, d), floor_it);
        if (is_zero(n)) break;
        subtract_multiple(x, n, d);
    }
    bool want_negative = floor_it ? is_negative(p) : is_negative(a);
    // The integer part can be off by a unit where the quotient rounded to
    // an integer.
    for (int pass = 0; pass < 4; pass++) {
        DDReal r = rounded(x);
        if (is_zero(r)) break;
        if (is_negative(r) != want_negative) {
            add_dd(x, want_negative ? negated(ap) : ap);
        } else if (!less(magnitude(r), ap)) {
            add_dd(x, want_negative ? ap : negated(ap));
        } else {
            break;
        }
    }
    DDReal r = rounded(x);
    if (!is_zero(r) && is_negative(r) != want_negative) {
        add_dd(x, want_negative ? negated(ap) : ap);
        r = rounded(x);
    }
    return r;
}

} // namespace

extern "C" {

DDReal __ZUNf90_sqrt_dd(double ah, double al)
{
    if (ah < 0) return DDReal{std::bit_cast<double>(QUIET_NAN_BITS), 0.0};
    if (ah == 0) return DDReal{0.0, 0.0};
    if (ah == INFINITY) return DDReal{ah, 0.0};
    double s = std::sqrt(ah);
    DDReal pe = __ZUNf90_ddprod_d_d(s, s);
    double c = ((((ah - pe.hi) - pe.lo) + al) * 0.5) / s;
    double xh = c + s;
    DDReal x{xh, (s - xh) + c};
    DDReal y = plus(divide(DDReal{ah, al}, x), x);
    y.lo = y.lo * 0.5;
    y.hi = y.hi * 0.5;
    return y;
}

DDReal __ZUNf90_sqrt_dd_arg(const DDReal *a) { return __ZUNf90_sqrt_dd(a->hi, a->lo); }

// |z| = sqrt(re**2 + im**2), scaled by 2**-600 or 2**600 first when the
// squares would overflow or underflow.
DDReal __ZUNf90_abs_ddc(const DDComplex *z)
{
    DDReal re = z->re;
    DDReal im = z->im;
    int e1 = exponent_field(re.hi);
    int e2 = exponent_field(im.hi);
    if (e1 == 2047 || e2 == 2047) return DDReal{std::fabs(re.hi) + std::fabs(im.hi), 0.0};
    double factor = 1;
    double back = 1;
    if (e1 >= 1534 || e2 >= 1534) {
        factor = 0x1p-600;
        back = 0x1p600;
    } else if ((re.hi != 0 && e1 <= 615 && e2 < 935) || (im.hi != 0 && e2 <= 615 && e1 <= 934)) {
        factor = 0x1p600;
        back = 0x1p-600;
    }
    if (factor != 1) {
        re.hi = re.hi * factor;
        re.lo = re.lo * factor;
        im.hi = im.hi * factor;
        im.lo = im.lo * factor;
    }
    DDReal r2 = __ZUNf90_dd_squared(re.hi, re.lo);
    DDReal i2 = __ZUNf90_dd_squared(im.hi, im.lo);
    DDReal s = plus(r2, i2);
    DDReal r = __ZUNf90_sqrt_dd(s.hi, s.lo);
    if (factor != 1) {
        r.lo = r.lo * back;
        r.hi = r.hi * back;
        if (dd_inline::is_infinite(r.hi)) r.lo = 0;   // a modulus past the range
    }
    return r;
}

DDReal __ZUNf90_hypot_dd(double ah, double al, double bh, double bl)
{
    DDComplex z{DDReal{ah, al}, DDReal{bh, bl}};
    return __ZUNf90_abs_ddc(&z);
}

DDReal __ZUNf90_dd_pow_i4(double ah, double al, int64_t n)
{
    if (ah == 0) {
        if (n == 0) {
            volatile double zero = 0;
            double nan = zero / zero;
            return DDReal{nan, nan};
        }
        if (n < 0) {
            // An even power of either zero is +0, so its reciprocal is +inf.
            double base = (n & 1) ? ah : ah * ah;
            double inf = 1 / base;
            return DDReal{inf, inf};
        }
    }
    if (n == 0) return DDReal{1.0, 0.0};
    DDReal a{ah, al};
    uint64_t k = uint64_t(n);
    if (n < 0) {
        a = __ZUNf90_dd_reciprocal(ah, al);
        k = 0 - k;
    }
    DDReal r{1.0, 0.0};
    for (;;) {
        if (k & 1) r = times(r, a);
        k /= 2;
        if (k == 0) break;
        a = __ZUNf90_dd_squared(a.hi, a.lo);
    }
    return r;
}

DDReal __ZUNf90_dd_pow_dd(double ah, double al, double bh, double bl)
{
    volatile double zero = 0;
    if (ah < 0) {
        volatile double negative = ah;
        return DDReal{std::sqrt(negative), 0.0};
    }
    if (!is_finite_word(ah)) {
        if (ah != ah) return DDReal{ah, al};
        if (bh != bh) return DDReal{bh, bl};
        if (bh > 0) return DDReal{ah, al};
        if (bh < 0) return DDReal{0.0, 0.0};
        return DDReal{ah * bh, 0.0};
    }
    if (!is_finite_word(bh)) {
        if (bh != bh) return DDReal{bh, bl};
        bool below_one = ah < 1 || (ah == 1 && al < 0);
        bool above_one = ah > 1 || (ah == 1 && al > 0);
        if (!below_one && !above_one) return DDReal{bh - bh, 0.0};
        if (bh > 0) return below_one ? DDReal{0.0, 0.0} : DDReal{bh, bl};
        return below_one ? DDReal{INFINITY, 0.0} : DDReal{0.0, 0.0};
    }
    if (ah == 0) {
        if (bh == 0) return DDReal{zero / zero, 0.0};
        // Zero to a negative power is +infinity (division by zero raised).
        if (bh < 0) return DDReal{1 / zero, 0.0};
        return DDReal{0.0, 0.0};
    }
    if (bh == 0) return DDReal{1.0, 0.0};
    if (bh == 1 && bl == 0) return DDReal{ah, al};
    if (bl == 0 && std::fabs(bh) <= 32 && bh == std::trunc(bh)) return __ZUNf90_dd_pow_i4(ah, al, int64_t(bh));
    DDReal l = __ZUNf90_log_dd(ah, al);
    DDReal e = times(l, DDReal{bh, bl});
    return __ZUNf90_exp_dd(e.hi, e.lo);
}

// MOD(a, p) = a - AINT(a / p) * p, with the sign of a and a magnitude below
// |p|.
DDReal __ZUNf90_fmod_dd(double ah, double al, double ph, double pl)
{
    if (ph == 0) __ZUNf90_rtcrash(RTCRASH_ZERO_ARGUMENT, "P", "MOD");
    if (ah != ah) return DDReal{ah, al};
    if (ph != ph) return DDReal{ph, pl};
    if (!is_finite_word(ah)) return DDReal{ah - ah, 0.0};
    if (std::fabs(ph) > std::fabs(ah)) return DDReal{ah, al};
    return remainder_of(DDReal{ah, al}, DDReal{ph, pl}, false);
}

DDReal __ZUNf90_fmod_dd_arg(const DDReal *a, const DDReal *p) { return __ZUNf90_fmod_dd(a->hi, a->lo, p->hi, p->lo); }

// MODULO(a, p) = a - FLOOR(a / p) * p, with the sign of p and a magnitude
// below |p|.
DDReal __ZUNf90_modulo_dd(double ah, double al, double ph, double pl)
{
    if (ph == 0) __ZUNf90_rtcrash(RTCRASH_ZERO_ARGUMENT, "P", "MODULO");
    if (ah != ah) return DDReal{ah, al};
    if (ph != ph) return DDReal{ph, pl};
    if (!is_finite_word(ah)) return DDReal{ah - ah, 0.0};
    DDReal a{ah, al};
    DDReal p{ph, pl};
    if (is_zero(a)) return a;
    if (ah >= 0 ? less(a, p) && !is_negative(a) : less(p, a)) return a;
    if (!is_finite_word(ph)) {
        // |a| < |p| = infinity with opposite signs: a + p.
        return DDReal{ph, 0.0};
    }
    return remainder_of(a, p, true);
}

// The remainder of a by b with the quotient rounded to the nearest integer
// (halves away from zero), and the low-order integer value of that quotient.
void __ZUNf90_dd_remquo_dd(double ah, double al, double bh, double bl, int64_t *quo, DDReal *rem)
{
    if (!is_finite_word(ah)) {
        rem->hi = ah / ah;
        rem->lo = 0;
        *quo = ah != ah ? 0 : ah > 0 ? INT64_MAX : INT64_MIN;
        return;
    }
    if (!is_finite_word(bh) || bh == 0) {
        *quo = 0;
        if (bh != bh) {
            *rem = DDReal{bh, bl};
        } else if (bh == 0) {
            volatile double zero = bh;
            *rem = DDReal{0 / zero, 0.0};
        } else {
            *rem = DDReal{ah, al};
        }
        return;
    }
    DDReal q = divide(DDReal{ah, al}, DDReal{bh, bl});
    double nh, nl = 0;
    if (std::fabs(q.hi) <= 0x1p52) {
        nh = std::trunc(q.hi >= 0 ? q.hi + 0.5 : q.hi - 0.5);
        *quo = int64_t(nh);
    } else if (std::fabs(q.lo) <= 0x1p52) {
        nh = q.hi;
        nl = std::trunc(q.lo >= 0 ? q.lo + 0.5 : q.lo - 0.5);
        // The sum is formed in integers: in double the low units of the
        // quotient, which its callers need, would be rounded away.
        *quo = std::fabs(q.hi) < 0x1p63 ? int64_t(uint64_t(int64_t(q.hi)) + uint64_t(int64_t(nl))) : int64_t(nl);
    } else {
        nh = q.hi;
        nl = q.lo;
        if (std::fabs(q.lo) < 0x1p63 && q.lo == q.lo)
            *quo = int64_t(std::trunc(q.lo));
        else
            *quo = q.hi < 0 ? -4096 : 4096;
    }
    DDReal r = __ZUNf90_ddprod_d_d(-nh, bh);
    r = __ZUNf90_dd_PLUS_d(r.hi, r.lo, ah);
    r = __ZUNf90_dd_PLUS_d(r.hi, r.lo, al);
    r = plus(r, __ZUNf90_ddprod_d_d(-nh, bl));
    if (nl != 0) r = minus(r, __ZUNf90_ddprod_d_d(nl, bh));
    *rem = r;
}
}
