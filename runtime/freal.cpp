// Multi-precision fixed-point numbers (freal): 34 words of 64 bits with the
// binary point between words 16 and 17, wide enough to hold every finite
// double and double-double exactly and to take the decimal digits of such a
// value off one by one against exact powers of ten.
//
// Word products go through 32-bit halves so that only 64-bit unsigned
// arithmetic is needed.  The routines trust their callers; a state the
// callers exclude (a product beyond word 33, a negative decimal scale, an
// exponent out of range) stops the program with abort().

#include "freal_internal.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

#include "ten_power.inc"

constexpr int WORDS = FREAL_WORDS;
constexpr int UNIT = 17; // the word holding 2**0

uint64_t bits_of(double x) { return std::bit_cast<uint64_t>(x); }

void clear(freal *r)
{
    std::memset(r->words, 0, sizeof r->words);
    r->sign = 0;
    r->lowest = 35;
    r->highest = -1;
}

// Recomputes lowest and highest from the words; a value with no nonzero
// word becomes the zero of a subtraction (sign 0, lowest 0, highest -1).
void renormalise(freal *r)
{
    int hi = WORDS - 1;
    while (hi >= 0 && r->words[hi] == 0) --hi;
    if (hi < 0) {
        r->sign = 0;
        r->lowest = 0;
        r->highest = -1;
        return;
    }
    int lo = 0;
    while (r->words[lo] == 0) ++lo;
    r->lowest = lo;
    r->highest = hi;
}

bool is_zero(const freal *a)
{
    if (a->highest < 0 || a->highest < a->lowest) return true;
    return a->lowest == a->highest && a->words[a->lowest] == 0;
}

// |a| compared with the word sequence w placed at lo..hi: -1, 0 or 1.
int compare_magnitude(const freal *a, const uint64_t *w, int lo, int hi)
{
    int top = is_zero(a) ? -1 : a->highest;
    int start = top > hi ? top : hi;
    for (int i = start; i >= 0; --i) {
        uint64_t x = (!is_zero(a) && i >= a->lowest && i <= a->highest) ? a->words[i] : 0;
        uint64_t y = (i >= lo && i <= hi) ? w[i - lo] : 0;
        if (x != y) return x > y ? 1 : -1;
        if (i < lo && (is_zero(a) || i < a->lowest)) break;
    }
    return 0;
}

int compare_magnitude(const freal *a, const freal *b)
{
    if (is_zero(b)) return is_zero(a) ? 0 : 1;
    return compare_magnitude(a, b->words + b->lowest, b->lowest, b->highest);
}

// Product of two words as (high, low) through 32-bit halves.
void multiply_words(uint64_t a, uint64_t b, uint64_t *high, uint64_t *low)
{
    uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    *low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    *high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// Adds v into word i of r and carries upward; a carry past word 33 is an
// internal error.
void add_word_at(uint64_t *words, int count, int i, uint64_t v)
{
    while (v != 0) {
        if (i >= count) std::abort();
        uint64_t s = words[i] + v;
        v = s < v ? 1 : 0;
        words[i] = s;
        ++i;
    }
}

int top_bit(uint64_t w) { return 63 - std::countl_zero(w); }

// Bit at global position pos (bit pos % 64 of word pos / 64); 0 outside.
int bit_at(const freal *a, int pos)
{
    if (pos < 0 || pos >= 64 * WORDS) return 0;
    return int((a->words[pos / 64] >> (pos % 64)) & 1);
}

// Whether any bit below global position pos is set.
bool any_below(const freal *a, int pos)
{
    if (pos <= 0) return false;
    int word = pos / 64, bit = pos % 64;
    for (int i = 0; i < word && i < WORDS; ++i)
        if (a->words[i] != 0) return true;
    if (word < WORDS && bit > 0 && (a->words[word] & ((uint64_t(1) << bit) - 1)) != 0) return true;
    return false;
}

// Up to 64 bits starting at global position pos (bits below 0 read as 0).
uint64_t bits_from(const freal *a, int pos, int count)
{
    uint64_t r = 0;
    for (int j = 0; j < count; ++j) r |= uint64_t(bit_at(a, pos + j)) << j;
    return r;
}

// Shifts a magnitude of count words up by `shift` bits (0 <= shift); the
// callers make sure that no set bit passes the top word.
void shift_up_bits(uint64_t *words, int count, int shift)
{
    int ws = shift / 64, bs = shift % 64;
    for (int i = count - 1; i >= 0; --i) {
        uint64_t v = 0;
        int src = i - ws;
        if (src >= 0) {
            v = words[src] << bs;
            if (bs != 0 && src - 1 >= 0) v |= words[src - 1] >> (64 - bs);
        }
        words[i] = v;
    }
}

int compare_arrays(const uint64_t *a, const uint64_t *b, int count)
{
    for (int i = count - 1; i >= 0; --i)
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
}

void subtract_arrays(uint64_t *a, const uint64_t *b, int count)
{
    uint64_t borrow = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t x = a[i], y = b[i];
        uint64_t d = x - y;
        uint64_t b1 = x < y ? 1 : 0;
        uint64_t d2 = d - borrow;
        uint64_t b2 = d < borrow ? 1 : 0;
        a[i] = d2;
        borrow = b1 | b2;
    }
}

void shift_right_one(uint64_t *a, int count)
{
    for (int i = 0; i < count; ++i) {
        a[i] >>= 1;
        if (i + 1 < count) a[i] |= a[i + 1] << 63;
    }
}

} // namespace

// Merges the bits of one finite double (exponent field e, fraction field f)
// into r by OR and widens lowest and highest.
void fr_load_d(freal *r, int e, uint64_t f)
{
    if (e == 0 && f == 0) return;
    uint64_t significand = e > 0 ? (f | (uint64_t(1) << 52)) : f;
    int pos = 13 + (e > 1 ? e : 1);
    int tz = std::countr_zero(significand);
    significand >>= tz;
    pos += tz;
    int word = pos / 64, bit = pos % 64;
    r->words[word] |= significand << bit;
    if (bit != 0 && word + 1 < WORDS) r->words[word + 1] |= significand >> (64 - bit);
    int hi = WORDS - 1;
    while (r->words[hi] == 0) --hi;
    int lo = 0;
    while (r->words[lo] == 0) ++lo;
    r->lowest = lo;
    r->highest = hi;
}

void add_wordsequence_to_fr(freal *a, const uint64_t *w, int lo, int hi)
{
    if (is_zero(a)) {
        std::memset(a->words, 0, sizeof a->words);
    }
    uint64_t carry = 0;
    int i = lo;
    for (; i <= hi; ++i) {
        uint64_t s = a->words[i] + w[i - lo];
        uint64_t c = s < w[i - lo] ? 1 : 0;
        uint64_t s2 = s + carry;
        c |= s2 < carry ? 1 : 0;
        a->words[i] = s2;
        carry = c;
    }
    if (carry) add_word_at(a->words, WORDS, i, carry);
    int sign = a->sign;
    renormalise(a);
    a->sign = sign;
}

void subtract_wordsequence_from_fr(freal *a, const uint64_t *w, int lo, int hi)
{
    if (is_zero(a)) std::memset(a->words, 0, sizeof a->words);
    uint64_t borrow = 0;
    int i = lo;
    for (; i <= hi; ++i) {
        uint64_t x = a->words[i], y = w[i - lo];
        uint64_t d = x - y;
        uint64_t b = x < y ? 1 : 0;
        uint64_t d2 = d - borrow;
        b |= d < borrow ? 1 : 0;
        a->words[i] = d2;
        borrow = b;
    }
    while (borrow) {
        if (i >= WORDS) std::abort();
        borrow = a->words[i] == 0 ? 1 : 0;
        a->words[i] -= 1;
        ++i;
    }
    int sign = a->sign;
    renormalise(a);
    if (a->highest >= 0) a->sign = sign;
}

void reverse_subtract_wordsequence_to_fr(freal *a, const uint64_t *w, int lo, int hi)
{
    uint64_t seq[FREAL_WORDS] = {};
    for (int i = lo; i <= hi; ++i) seq[i] = w[i - lo];
    uint64_t mine[FREAL_WORDS] = {};
    if (!is_zero(a)) std::memcpy(mine, a->words, sizeof mine);
    if (compare_arrays(seq, mine, WORDS) < 0) std::abort();
    subtract_arrays(seq, mine, WORDS);
    std::memcpy(a->words, seq, sizeof seq);
    int sign = a->sign;
    renormalise(a);
    if (a->highest >= 0) a->sign = sign;
}

// r = m * 2**(64*index - 1088) * the sequence at lo..hi, sign +1.
void wordsequence_multiply_once(uint64_t m, int index, const uint64_t *w, int lo, int hi, freal *r)
{
    clear(r);
    std::memset(r->words, 0, sizeof r->words);
    for (int j = lo; j <= hi; ++j) {
        uint64_t ph, pl;
        multiply_words(m, w[j - lo], &ph, &pl);
        int at = index + j - UNIT;
        if (at < 0) std::abort();
        add_word_at(r->words, WORDS, at, pl);
        add_word_at(r->words, WORDS, at + 1, ph);
    }
    r->sign = 1;
    renormalise(r);
    if (r->highest >= 0) r->sign = 1;
}

void fr_times_pfr(const freal *a, int lo, int hi, const uint64_t *w, freal *r)
{
    clear(r);
    if (is_zero(a) || hi < lo) {
        r->lowest = 0;
        return;
    }
    std::memset(r->words, 0, sizeof r->words);
    for (int i = a->lowest; i <= a->highest; ++i) {
        uint64_t m = a->words[i];
        if (m == 0) continue;
        for (int j = lo; j <= hi; ++j) {
            uint64_t ph, pl;
            multiply_words(m, w[j - lo], &ph, &pl);
            int at = i + j - UNIT;
            if (at < 0) std::abort();
            add_word_at(r->words, WORDS, at, pl);
            add_word_at(r->words, WORDS, at + 1, ph);
        }
    }
    renormalise(r);
    if (r->highest >= 0) r->sign = 1;
}

int shift_freal_by_words(freal *a, int n)
{
    if (is_zero(a)) return 1;
    if (a->highest + n > WORDS - 1) return 0;
    uint64_t out[FREAL_WORDS] = {};
    for (int i = 0; i < WORDS; ++i) {
        int to = i + n;
        if (to >= 0 && to < WORDS) out[to] = a->words[i];
    }
    std::memcpy(a->words, out, sizeof out);
    int sign = a->sign;
    renormalise(a);
    if (a->highest >= 0) a->sign = sign;
    return 1;
}

void shift_freal_up(freal *a, int words, int bits)
{
    if (is_zero(a)) return;
    int shift = 64 * words + bits;
    int top = 64 * a->highest + top_bit(a->words[a->highest]);
    if (top + shift >= 64 * WORDS) std::abort();
    shift_up_bits(a->words, WORDS, shift);
    int sign = a->sign;
    renormalise(a);
    a->sign = sign;
}

const pfr *ten_to(int n)
{
    if (n < 0 || n > 309) std::abort();
    return &ten_power[n];
}

const double *decimal_magnitudes() { return ceil_log10_table; }

// Divides the magnitude of a by 10**n exactly, truncating; returns whether
// the discarded remainder was nonzero.  Repeated truncating division by
// 10**9 gives the same quotient as one division by 10**n.
bool divide_by_ten_power(uint64_t *words, int count, int n)
{
    bool inexact = false;
    while (n > 0) {
        int step = n > 9 ? 9 : n;
        uint64_t divisor = 1;
        for (int i = 0; i < step; ++i) divisor *= 10;
        uint64_t rem = 0;
        for (int i = count - 1; i >= 0; --i) {
            uint64_t hi = (rem << 32) | (words[i] >> 32);
            uint64_t qh = hi / divisor;
            rem = hi % divisor;
            uint64_t lo = (rem << 32) | (words[i] & 0xFFFFFFFFu);
            uint64_t ql = lo / divisor;
            rem = lo % divisor;
            words[i] = (qh << 32) | ql;
        }
        if (rem != 0) inexact = true;
        n -= step;
    }
    return inexact;
}

// Multiplies the magnitude held in count words by m (below 2**32); returns
// the carry out of the top word.
uint64_t multiply_words_by_small(uint64_t *words, int count, uint64_t m)
{
    uint64_t carry = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t lo = (words[i] & 0xFFFFFFFFu) * m + carry;
        uint64_t hi = (words[i] >> 32) * m + (lo >> 32);
        words[i] = (hi << 32) | (lo & 0xFFFFFFFFu);
        carry = hi >> 32;
    }
    return carry;
}

extern "C" {

void __ZUNf90_d_to_freal(freal *r, double x)
{
    clear(r);
    uint64_t b = bits_of(x);
    int e = int((b >> 52) & 0x7FF);
    uint64_t f = b & ((uint64_t(1) << 52) - 1);
    if (e == 0 && f == 0) return;
    r->sign = (b >> 63) ? -1 : 1;
    fr_load_d(r, e, f);
}

void __ZUNf90_dd_to_freal(freal *r, double high, double low)
{
    clear(r);
    uint64_t b = bits_of(high);
    r->sign = (b >> 63) ? -1 : 1;
    if (high == 0) {
        if (!(b >> 63)) r->sign = 0;
        return;
    }
    uint64_t bl = bits_of(low);
    fr_load_d(r, int((b >> 52) & 0x7FF), b & ((uint64_t(1) << 52) - 1));
    if (low == 0) return;
    // The low part is added rather than merged, so that even a pair whose
    // parts overlap loads as its exact sum.
    freal t;
    __ZUNf90_d_to_freal(&t, low);
    if ((bl >> 63) == (b >> 63))
        add_wordsequence_to_fr(r, t.words + t.lowest, t.lowest, t.highest);
    else
        __ZUNf90_add_fr_to_fr(r, &t);
}

void __ZUNf90_word_to_freal(uint64_t w, freal *r)
{
    clear(r);
    if (w == 0) return;
    r->words[UNIT] = w;
    r->sign = 1;
    r->lowest = r->highest = UNIT;
}

// Rounds a to the nearest double, ties to even, once, at the grid of the
// result (subnormal results round at the subnormal grid directly).
void __ZUNf90_freal_to_d(const freal *a, double *result)
{
    if (is_zero(a) || a->sign == 0) {
        *result = a->sign < 0 ? -0.0 : 0.0;
        return;
    }
    uint64_t sign = a->sign < 0 ? uint64_t(1) << 63 : 0;
    int top = 64 * a->highest + top_bit(a->words[a->highest]); // value 2**(top - 1088)
    int biased = top - 65;
    if (biased >= 2047) {
        *result = std::bit_cast<double>(sign | (uint64_t(0x7FF) << 52));
        return;
    }
    int lsb = biased >= 1 ? top - 52 : 14; // 2**-1074 sits at global bit 14
    uint64_t pattern;
    if (top < lsb) {
        pattern = 0;
    } else {
        uint64_t m = bits_from(a, lsb, top - lsb + 1);
        pattern = biased >= 1 ? ((uint64_t(biased) << 52) | (m & ((uint64_t(1) << 52) - 1))) : m;
    }
    if (bit_at(a, lsb - 1) && ((pattern & 1) || any_below(a, lsb - 1))) ++pattern;
    *result = std::bit_cast<double>(sign | pattern);
}

void __ZUNf90_freal_to_dd_and_remainder(const freal *a, DDReal *result, double *remainder)
{
    double high;
    __ZUNf90_freal_to_d(a, &high);
    if (is_zero(a) || a->sign == 0 || high - high != 0) {
        *result = DDReal{high, 0.0};
        if (remainder) *remainder = 0.0;
        return;
    }
    freal rest = *a, part;
    __ZUNf90_d_to_freal(&part, high);
    __ZUNf90_sub_fr_from_fr(&rest, &part);
    // A remainder too small for a double gives a low part of +0, whatever
    // its sign.
    double low;
    if (is_zero(&rest)) low = 0.0;
    else __ZUNf90_freal_to_d(&rest, &low);
    if (low == 0) low = 0.0;
    *result = DDReal{high, low};
    if (!remainder) return;
    if (low != 0) {
        __ZUNf90_d_to_freal(&part, low);
        __ZUNf90_sub_fr_from_fr(&rest, &part);
    }
    if (is_zero(&rest)) *remainder = 0.0;
    else __ZUNf90_freal_to_d(&rest, remainder);
}

void __ZUNf90_freal_to_dd(const freal *a, DDReal *result)
{
    __ZUNf90_freal_to_dd_and_remainder(a, result, nullptr);
}

void __ZUNf90_add_fr_to_fr(freal *a, const freal *b)
{
    if (is_zero(b)) return;
    if (is_zero(a)) {
        *a = *b;
        return;
    }
    const uint64_t *w = b->words + b->lowest;
    if (a->sign == b->sign) {
        add_wordsequence_to_fr(a, w, b->lowest, b->highest);
    } else if (compare_magnitude(a, b) >= 0) {
        subtract_wordsequence_from_fr(a, w, b->lowest, b->highest);
    } else {
        reverse_subtract_wordsequence_to_fr(a, w, b->lowest, b->highest);
        a->sign = b->sign;
    }
}

void __ZUNf90_sub_fr_from_fr(freal *a, const freal *b)
{
    if (is_zero(b)) return;
    freal negated = *b;
    negated.sign = -b->sign;
    __ZUNf90_add_fr_to_fr(a, &negated);
}

void __ZUNf90_fr_plus_fr(const freal *a, const freal *b, freal *c)
{
    freal r = *a;
    __ZUNf90_add_fr_to_fr(&r, b);
    *c = r;
}

void __ZUNf90_add_packed_fr_to_fr(freal *a, const pfr *p)
{
    if (p->highest < p->lowest) return;
    if (is_zero(a)) a->sign = p->sign;
    add_wordsequence_to_fr(a, p->words, p->lowest, p->highest);
}

void __ZUNf90_sub_packed_fr_from_fr(freal *a, const pfr *p)
{
    if (p->highest < p->lowest) return;
    subtract_wordsequence_from_fr(a, p->words, p->lowest, p->highest);
}

void __ZUNf90_multiply_fr_by_i32(freal *a, int32_t m)
{
    uint64_t magnitude = m < 0 ? uint64_t(-int64_t(m)) : uint64_t(m);
    if (is_zero(a) || m == 0) std::abort();
    uint64_t carry = multiply_words_by_small(a->words, WORDS, magnitude);
    if (carry) std::abort();
    int sign = a->sign;
    renormalise(a);
    a->sign = m < 0 ? -sign : sign;
}

int32_t __ZUNf90_fr_le_fr(const freal *a, const freal *b)
{
    int sa = is_zero(a) ? 0 : a->sign, sb = is_zero(b) ? 0 : b->sign;
    if (sa != sb) return sa < sb;
    if (sa == 0) return 1;
    int c = compare_magnitude(a, b);
    return sa > 0 ? c <= 0 : c >= 0;
}

int32_t __ZUNf90_fr_ge_pfr(const freal *a, const pfr *p)
{
    if (is_zero(a)) return p->highest < p->lowest;
    if (a->sign < 0) return 0;
    return compare_magnitude(a, p->words, p->lowest, p->highest) >= 0;
}

int32_t __ZUNf90_fr_le_pfr(const freal *a, const pfr *p)
{
    if (is_zero(a) || a->sign < 0) return 1;
    return compare_magnitude(a, p->words, p->lowest, p->highest) <= 0;
}

int32_t __ZUNf90_fr_lt_pfr(const freal *a, const pfr *p)
{
    return !__ZUNf90_fr_ge_pfr(a, p);
}

int32_t __ZUNf90_fr_eq_zero(const freal *a) { return is_zero(a); }

int32_t __ZUNf90_freal_exponent10(const freal *a, int32_t guess)
{
    if (is_zero(a)) return -666666;
    if (guess < -1) std::abort();
    int g = guess > 0 ? guess : 0;
    if (g > 308) g = 308;
    freal m = *a;
    m.sign = 1;
    while (__ZUNf90_fr_ge_pfr(&m, ten_to(g + 1))) {
        ++g;
        if (g >= 309) std::abort();
    }
    while (__ZUNf90_fr_lt_pfr(&m, ten_to(g))) {
        --g;
        if (g < 0) std::abort();
    }
    return g;
}

int32_t __ZUNf90_significant_digit_removed(freal *a, int32_t n)
{
    const pfr *p = ten_to(n);
    if (is_zero(a)) return 0;
    a->sign = 1;
    int count = 0;
    while (!is_zero(a) && compare_magnitude(a, p->words, p->lowest, p->highest) >= 0) {
        subtract_wordsequence_from_fr(a, p->words, p->lowest, p->highest);
        ++count;
    }
    return count;
}

void __ZUNf90_decimal_scale_fr(freal *a, int32_t n)
{
    if (n < 0) std::abort();
    if (is_zero(a)) return;
    a->sign = 1;
    freal r;
    while (n > 308) {
        const pfr *p = ten_to(308);
        fr_times_pfr(a, p->lowest, p->highest, p->words, &r);
        *a = r;
        n -= 308;
    }
    if (n == 0) return;
    const pfr *p = ten_to(n);
    fr_times_pfr(a, p->lowest, p->highest, p->words, &r);
    *a = r;
}

void __ZUNf90_decimal_scale_fr_down(freal *a, int32_t n)
{
    if (n < 0) std::abort();
    if (is_zero(a) || n == 0) return;
    int sign = a->sign;
    divide_by_ten_power(a->words, WORDS, n);
    renormalise(a);
    if (a->highest >= 0) a->sign = sign;
}

// Binary long division of the magnitudes, the quotient truncated to a
// multiple of 2**-1088: with A and B the magnitudes in units of 2**-1088,
// the quotient in the same units is floor(A * 2**1088 / B).
int32_t __ZUNf90_fr_div_fr(freal *q, const freal *a, const freal *b)
{
    int sign = (is_zero(a) ? 0 : a->sign) * (is_zero(b) ? 0 : b->sign);
    if (sign == 0) {
        clear(q);
        q->lowest = 0;
        return is_zero(b) ? 0 : 1;
    }
    constexpr int N = 2 * FREAL_WORDS + 1;
    uint64_t num[N] = {}, den[N] = {};
    for (int i = 0; i < WORDS; ++i) num[i + UNIT] = a->words[i];
    for (int i = 0; i < WORDS; ++i) den[i] = b->words[i];
    int ta = 64 * (a->highest + UNIT) + top_bit(a->words[a->highest]);
    int tb = 64 * b->highest + top_bit(b->words[b->highest]);
    int shift = ta - tb; // the highest possible quotient bit
    clear(q);
    std::memset(q->words, 0, sizeof q->words);
    if (shift >= 0) {
        shift_up_bits(den, N, shift);
        for (int g = shift; g >= 0; --g) {
            if (compare_arrays(num, den, N) >= 0) {
                if (g >= 64 * WORDS) {
                    clear(q);
                    return 0;
                }
                subtract_arrays(num, den, N);
                q->words[g / 64] |= uint64_t(1) << (g % 64);
            }
            shift_right_one(den, N);
        }
    }
    renormalise(q);
    if (q->highest >= 0) q->sign = sign;
    return 1;
}

int32_t __ZUNf90_fr_div_fr_destructive(freal *q, freal *a, freal *b)
{
    return __ZUNf90_fr_div_fr(q, a, b);
}

} // extern "C"

void reverse_sub_fr_to_fr(freal *a, const freal *b)
{
    freal r = *b;
    __ZUNf90_sub_fr_from_fr(&r, a);
    *a = r;
}
