// The double-double kernels as inline code, for the library's own files:
// the exported arithmetic is built on them, and routines that chain many
// operations (the exponential and logarithms) use them so that each formula
// is one piece of straight-line code with the same bits as the exported
// routine.  Not part of the library's interface.
//
// An infinite high word is the whole value: a result whose high word
// overflows (or is the infinity of an infinite operand) is that infinity
// with a +0 low word.  Each kernel tests its leading operation's result
// before it forms the error term, which would otherwise compute infinity
// minus infinity: a NaN low word (or high word, after the final two-sum)
// that anything adding the two words would see, with invalid raised on top
// of overflow.  Finite results keep their bits; the tests are one compare
// each, taken only at the ends of the range.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "zunf90.h"

namespace dd_inline {

// The splitting constant of Dekker's product, 2**27 + 1.
inline constexpr double SPLITTER = 134217729.0;

inline int exponent_field(double x)
{
    return int((std::bit_cast<uint64_t>(x) >> 52) & 0x7FF);
}

// Whether a word is an infinity.
[[gnu::always_inline]] inline bool is_infinite(double x) { return std::isinf(x); }

// The sum s + e as a normalised pair, |e| being small beside |s|; a sum
// that overflows is the infinity alone.
[[gnu::always_inline]] inline DDReal fast_two_sum(double s, double e)
{
    double h = s + e;
    if (is_infinite(h)) [[unlikely]] return DDReal{h, 0.0};
    double l = (s - h) + e;
    return DDReal{h, l};
}

// The product of operands that need no scaling: Dekker's split of each
// into halves of 26 bits, and the error assembled from the partial
// products.
[[gnu::always_inline]] inline DDReal split_product(double x, double y)
{
    double p = x * y;
    double t = x * SPLITTER;
    double xh = (x - t) + t;
    double xl = x - xh;
    t = SPLITTER * y;
    double yh = (y - t) + t;
    double yl = y - yh;
    double e = yl * xl + (yh * xl + ((xh * yh - p) + xh * yl));
    return DDReal{p, e};
}

// Defined in double_double.cpp.
[[gnu::noinline]] DDReal scaled_product(double x, double y);

// The exact product x * y as hi + lo.  Operands near either end of the
// exponent range are scaled by 2**64 or 2**-64 first (scaled_product), so
// that neither the split halves nor the partial products overflow or
// underflow, and the result is scaled back.  The arithmetic below is built
// on the inline forms, so that a product or a quotient is one piece of
// straight-line code.
[[gnu::always_inline]] inline DDReal exact_product(double x, double y)
{
    // Exponent fields 54 .. 1992 for x, 54 .. 1993 for y, and a sum of at
    // most 3067: none of the scalings below applies.
    unsigned ex = unsigned(exponent_field(x));
    unsigned ey = unsigned(exponent_field(y));
    if (ex - 54 <= 1992 - 54 && ey - 54 <= 1993 - 54 && ex + ey <= 3067) [[likely]]
        return split_product(x, y);
    return scaled_product(x, y);
}

[[gnu::always_inline]] inline DDReal divide_d(double ah, double al, double b)
{
    double q = ah / b;
    // An overflowing quotient; a zero divisor keeps what the formula gives.
    if (is_infinite(q) && b != 0) [[unlikely]] return DDReal{q, 0.0};
    DDReal pr = exact_product(b, q);
    double c = (((ah - pr.hi) - pr.lo) + al) / b;
    return fast_two_sum(q, c);
}

[[gnu::always_inline]] inline DDReal plus_dd(double ah, double al, double bh, double bl)
{
    double s = ah + bh;
    if (is_infinite(s)) [[unlikely]] return DDReal{s, 0.0};
    double v = ah - s;
    double e = (((ah - (v + s)) + (bh + v)) + al) + bl;
    return fast_two_sum(s, e);
}

[[gnu::always_inline]] inline DDReal plus_d(double ah, double al, double b)
{
    double s = ah + b;
    if (is_infinite(s)) [[unlikely]] return DDReal{s, 0.0};
    double v = ah - s;
    double e = ((ah - (v + s)) + (b + v)) + al;
    return fast_two_sum(s, e);
}

[[gnu::always_inline]] inline DDReal minus_dd(double ah, double al, double bh, double bl)
{
    double s = ah - bh;
    if (is_infinite(s)) [[unlikely]] return DDReal{s, 0.0};
    double v = ah - s;
    double e = (((ah - (v + s)) + (v - bh)) + al) - bl;
    return fast_two_sum(s, e);
}

// The products form the exact product of the high words first, so that an
// overflowing one returns before the cross terms (an infinite high word
// times a zero low word would be invalid).  The order of independent
// operations does not change a bit of the result.
[[gnu::always_inline]] inline DDReal times_dd(double ah, double al, double bh, double bl)
{
    DDReal pq = exact_product(ah, bh);
    if (is_infinite(pq.hi)) [[unlikely]] return DDReal{pq.hi, 0.0};
    double t = (ah + al) * bl + al * bh;
    double u = pq.lo + t;
    return fast_two_sum(pq.hi, u);
}

[[gnu::always_inline]] inline DDReal times_d(double ah, double al, double b)
{
    DDReal pq = exact_product(ah, b);
    if (is_infinite(pq.hi)) [[unlikely]] return DDReal{pq.hi, 0.0};
    double t = b * al + pq.lo;
    return fast_two_sum(pq.hi, t);
}

[[gnu::always_inline]] inline DDReal squared(double ah, double al)
{
    DDReal pq = exact_product(ah, ah);
    if (is_infinite(pq.hi)) [[unlikely]] return DDReal{pq.hi, 0.0};
    double t = al * al + (ah + ah) * al;
    double u = pq.lo + t;
    return fast_two_sum(pq.hi, u);
}

inline DDReal negated(DDReal a) { return DDReal{-a.hi, -a.lo}; }

// The kernels on DDReal values, for formulas that chain many operations.
[[gnu::always_inline]] inline DDReal plus(DDReal a, DDReal b) { return plus_dd(a.hi, a.lo, b.hi, b.lo); }
[[gnu::always_inline]] inline DDReal plus(DDReal a, double b) { return plus_d(a.hi, a.lo, b); }
[[gnu::always_inline]] inline DDReal minus(DDReal a, DDReal b) { return minus_dd(a.hi, a.lo, b.hi, b.lo); }
[[gnu::always_inline]] inline DDReal times(DDReal a, DDReal b) { return times_dd(a.hi, a.lo, b.hi, b.lo); }
[[gnu::always_inline]] inline DDReal times(DDReal a, double b) { return times_d(a.hi, a.lo, b); }
[[gnu::always_inline]] inline DDReal squared(DDReal a) { return squared(a.hi, a.lo); }

// Orderings of normalised double-double values: high words, then low words.
inline bool less(DDReal a, DDReal b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
inline bool is_negative(DDReal a) { return a.hi < 0 || (a.hi == 0 && a.lo < 0); }
inline bool is_zero(DDReal a) { return a.hi == 0 && a.lo == 0; }
inline DDReal magnitude(DDReal a) { return is_negative(a) ? negated(a) : a; }

// Comparisons with a bound (a double): the high word decides, and where it
// equals the bound the sign of the low word does.  A NaN is neither below
// nor above any bound.
inline bool below(DDReal a, double bound) { return a.hi < bound || (a.hi == bound && a.lo < 0); }
inline bool above(DDReal a, double bound) { return a.hi > bound || (a.hi == bound && a.lo > 0); }
inline bool at_most(DDReal a, double bound) { return a.hi < bound || (a.hi == bound && a.lo <= 0); }
inline bool at_least(DDReal a, double bound) { return a.hi > bound || (a.hi == bound && a.lo >= 0); }

} // namespace dd_inline
