// Decimal input: the text of a real number to the double-double nearest its
// exact value.
//
// The significant digits are kept in chunks of 18 decimal digits.  The value
// M * 10**T is then formed exactly as a fixed-point number truncated to a
// multiple of 2**-1088, with a sticky bit in the lowest place when anything
// below was cut off (the remainder of the division by a power of ten, and
// digits beyond the 1076th decimal place).  Every rounding boundary of a
// double-double is a multiple of 2**-1075, whose decimal expansion ends at
// the 1075th place: the digits kept lie on the same side of each boundary
// as the whole number (or on it, when the sticky bit tells them apart), and
// so does the truncated value with its sticky bit.  The rounding of that
// value is therefore the rounding of the exact one, halfway cases included.

#include "freal_internal.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int CHUNK_DIGITS = 18;
// Digits below 10**-1076 only decide the sticky bit.
constexpr int LOWEST_PLACE = 1076;
// Words of the integer work area: the kept digits (at most 308 + 1077)
// shifted up by 1088 bits fit in 89 words.
constexpr int BIG_WORDS = 92;

struct chunk_node {
    uint64_t value;
    chunk_node *next;
};
static_assert(sizeof(chunk_node) == 16);

struct chunk_list {
    uint64_t first;      // the first chunk
    int first_count;     // its digits
    chunk_node *head;    // the further chunks, in order
    chunk_node *tail;
    uint64_t current;    // the chunk being filled (first or a node's)
    int current_count;
    int64_t total;       // D, the number of significant digits
};

void chunks_init(chunk_list *l)
{
    l->first = 0;
    l->first_count = 0;
    l->head = l->tail = nullptr;
    l->current = 0;
    l->current_count = 0;
    l->total = 0;
}

// Stores the chunk being filled where it belongs.
void chunks_flush(chunk_list *l)
{
    if (l->tail == nullptr && l->head == nullptr && l->total <= CHUNK_DIGITS) {
        l->first = l->current;
        l->first_count = l->current_count;
    } else if (l->tail) {
        l->tail->value = l->current;
    }
}

void chunks_append(chunk_list *l, int digit)
{
    if (l->current_count == CHUNK_DIGITS) {
        chunks_flush(l);
        auto *node = static_cast<chunk_node *>(__ZUNf90_oAlloc(sizeof(chunk_node)));
        node->value = 0;
        node->next = nullptr;
        if (l->tail) l->tail->next = node;
        else l->head = node;
        l->tail = node;
        l->current = 0;
        l->current_count = 0;
    }
    l->current = l->current * 10 + uint64_t(digit);
    ++l->current_count;
    ++l->total;
}

void chunks_release(chunk_list *l)
{
    chunk_node *n = l->head;
    while (n) {
        chunk_node *next = n->next;
        __ZUNf90_oDeAlloc(n, sizeof(chunk_node));
        n = next;
    }
    l->head = l->tail = nullptr;
}

uint64_t power_of_ten(int n)
{
    uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// big = big * 10**n.
void big_scale_up(uint64_t *big, int n)
{
    while (n > 0) {
        int step = n > 9 ? 9 : n;
        uint64_t carry = multiply_words_by_small(big, BIG_WORDS, power_of_ten(step));
        if (carry) std::abort();
        n -= step;
    }
}

void big_add(uint64_t *big, uint64_t v)
{
    for (int i = 0; i < BIG_WORDS && v != 0; ++i) {
        uint64_t s = big[i] + v;
        v = s < v ? 1 : 0;
        big[i] = s;
    }
}

// Appends `count` digits of value v (the leading `keep` of them kept, the
// rest only sticky) to big.
void big_take_chunk(uint64_t *big, uint64_t v, int count, int keep, bool *sticky)
{
    if (keep <= 0) {
        if (v != 0) *sticky = true;
        return;
    }
    if (keep < count) {
        uint64_t cut = power_of_ten(count - keep);
        if (v % cut != 0) *sticky = true;
        v /= cut;
        count = keep;
    }
    big_scale_up(big, count);
    big_add(big, v);
}

// The character source: the text, or the reader's next-character function.
struct source {
    const char *text;
    __ZUNf90_input_record *reader;
    bool failed;
};

int get(source *s)
{
    if (s->text) {
        unsigned char c = static_cast<unsigned char>(*s->text);
        if (c == 0) return 0;
        ++s->text;
        return c;
    }
    if (s->reader->next(s->reader) != 0) {
        s->failed = true;
        return 0;
    }
    return s->reader->c > 0 ? s->reader->c : 0;
}

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
bool is_alnum(int c) { return is_digit(c) || (upper(c) >= 'A' && upper(c) <= 'Z'); }

// The status of a reader that failed, or 9 for an error it reported.
int32_t reader_status(const source *s)
{
    if (s->failed) return s->reader->error != 0 ? s->reader->error : 9;
    if (s->reader && s->reader->error != 0) return 9;
    return 0;
}

int32_t overflow(const source *s, bool negative, int code, DDReal *result)
{
    double big = std::numeric_limits<double>::max();
    double inf = std::numeric_limits<double>::infinity();
    if (s->reader && __ZUNf90_io_overflow_exception != 0 &&
        (negative ? (code == 1 || code == 3) : (code == 2 || code == 3))) {
        *result = DDReal{negative ? -big : big, 0.0};
        std::feraiseexcept(FE_OVERFLOW);
        return 0;
    }
    *result = DDReal{negative ? -inf : inf, 0.0};
    return 6;
}

void load_words(freal *f, const uint64_t *words)
{
    std::memcpy(f->words, words, sizeof f->words);
    int hi = FREAL_WORDS - 1;
    while (hi >= 0 && f->words[hi] == 0) --hi;
    int lo = 0;
    while (lo < FREAL_WORDS && f->words[lo] == 0) ++lo;
    f->highest = hi;
    f->lowest = hi < 0 ? 0 : lo;
    f->sign = hi < 0 ? 0 : 1;
}

// The sign (-1, 0, 1) of f - hi - lo.
int remainder_sign(const freal *f, DDReal v, freal *rest)
{
    *rest = *f;
    freal part;
    __ZUNf90_d_to_freal(&part, v.hi);
    __ZUNf90_sub_fr_from_fr(rest, &part);
    if (v.lo != 0) {
        __ZUNf90_d_to_freal(&part, v.lo);
        __ZUNf90_sub_fr_from_fr(rest, &part);
    }
    return __ZUNf90_fr_eq_zero(rest) ? 0 : rest->sign;
}

} // namespace

extern "C" {

int32_t __ZUNf90_io_overflow_exception = 0;

int32_t __ZUNf90_atodd(const char *text, __ZUNf90_input_record *reader, DDReal *result)
{
    source s{text, text ? nullptr : reader, false};
    const char decimal = s.reader ? s.reader->decimal : '.';
    const bool blank_zero = s.reader && s.reader->blank_zero != 0;
    const int code = s.reader ? s.reader->round : 0;

    int c = get(&s);
    while (is_blank(c)) c = get(&s);
    if (s.failed) return reader_status(&s);
    if (c == 0) {
        int32_t st = reader_status(&s);
        if (st == 0) *result = DDReal{0.0, 0.0};
        return st;
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = get(&s);
        if (s.failed) return reader_status(&s);
        if (c == 0) return 2;
    }

    if (upper(c) == 'I' || upper(c) == 'N') {
        bool infinity = upper(c) == 'I';
        const char *rest = infinity ? "NF" : "AN";
        for (const char *r = rest; *r; ++r) {
            c = get(&s);
            if (s.failed) return reader_status(&s);
            if (upper(c) != *r) return 3;
        }
        c = get(&s);
        if (infinity && upper(c) == 'I') {
            for (const char *r = "NITY"; *r; ++r) {
                c = get(&s);
                if (s.failed) return reader_status(&s);
                if (upper(c) != *r) return 3;
            }
            c = get(&s);
        }
        while (is_blank(c)) c = get(&s);
        if (!infinity && c == '(') {
            c = get(&s);
            while (is_alnum(c)) c = get(&s);
            if (s.failed) return reader_status(&s);
            if (c != ')') return 3;
            c = get(&s);
            while (is_blank(c)) c = get(&s);
        }
        if (s.failed) return reader_status(&s);
        if (c != 0) return 3;
        int32_t st = reader_status(&s);
        if (st != 0) return st;
        if (infinity) {
            double inf = std::numeric_limits<double>::infinity();
            *result = DDReal{negative ? -inf : inf, 0.0};
        } else {
            double nan = std::bit_cast<double>(uint64_t(0x7FF8000000000000));
            *result = DDReal{nan, nan};
        }
        return 0;
    }

    // The mantissa.
    chunk_list digits;
    chunks_init(&digits);
    bool seen = false, point = false;
    int64_t fraction_digits = 0;
    int32_t status = 0;
    for (;;) {
        if (is_blank(c)) {
            if (!blank_zero) {
                c = get(&s);
                continue;
            }
            c = '0';
        }
        if (c == decimal && c != 0) {
            if (point) {
                status = 4;
                break;
            }
            point = true;
        } else if (is_digit(c)) {
            seen = true;
            if (point) ++fraction_digits;
            if (c != '0' || digits.total > 0) chunks_append(&digits, c - '0');
        } else {
            break;
        }
        c = get(&s);
    }
    chunks_flush(&digits);
    if (status == 0 && s.failed) status = reader_status(&s);
    if (status == 0 && !seen) status = 3;

    // The exponent.
    bool has_exponent = false;
    int64_t exponent = 0;
    if (status == 0) {
        int exponent_sign = 1;
        if (upper(c) == 'E' || upper(c) == 'D') {
            has_exponent = true;
            c = get(&s);
            while (is_blank(c)) c = get(&s);
            if (c == '+' || c == '-') {
                exponent_sign = c == '-' ? -1 : 1;
                c = get(&s);
            }
        } else if (c == '+' || c == '-') {
            has_exponent = true;
            exponent_sign = c == '-' ? -1 : 1;
            c = get(&s);
        }
        if (has_exponent) {
            int count = 0;
            for (;; c = get(&s)) {
                if (is_blank(c)) {
                    if (!blank_zero) continue;
                    c = '0';
                }
                if (!is_digit(c)) break;
                ++count;
                if (exponent <= 214748364) {
                    exponent = exponent * 10 + (c - '0');
                    if (exponent > 2147483647) exponent = 2147483647;
                }
            }
            if (s.failed) status = reader_status(&s);
            else if (count == 0) status = 5;
            exponent *= exponent_sign;
        }
        if (status == 0 && s.failed) status = reader_status(&s);
        if (status == 0 && c != 0) status = 3;
    }
    if (status == 0) status = reader_status(&s);
    if (status != 0) {
        chunks_release(&digits);
        return status;
    }

    const int64_t D = digits.total;
    if (D == 0) {
        chunks_release(&digits);
        *result = DDReal{negative ? -0.0 : 0.0, 0.0};
        return 0;
    }
    int64_t T = exponent - fraction_digits;
    if (s.reader) {
        if (!point) T -= s.reader->d;
        if (!has_exponent) T -= s.reader->k;
    }
    const int64_t E10 = T + D - 1; // the power of ten of the leading digit
    if (E10 >= 309) {
        chunks_release(&digits);
        return overflow(&s, negative, code, result);
    }

    // The digits down to 10**-1076 exactly, the rest as a sticky bit.
    int64_t keep = D;
    if (T < 0 && E10 + LOWEST_PLACE + 1 < D) keep = E10 + LOWEST_PLACE + 1;
    bool sticky = false;
    uint64_t big[BIG_WORDS] = {};
    if (keep > 0) {
        int64_t remaining = keep;
        int count = digits.head ? CHUNK_DIGITS : digits.first_count;
        big_take_chunk(big, digits.first, count, int(remaining < count ? remaining : count), &sticky);
        remaining -= count;
        for (chunk_node *n = digits.head; n; n = n->next) {
            int cnt = n->next ? CHUNK_DIGITS : digits.current_count;
            int k = remaining <= 0 ? 0 : (remaining < cnt ? int(remaining) : cnt);
            big_take_chunk(big, n->value, cnt, k, &sticky);
            remaining -= cnt;
        }
    } else {
        sticky = true;
    }
    chunks_release(&digits);

    const int64_t place = T + (D - (keep > 0 ? keep : 0)); // the power of ten of big's unit
    uint64_t words[FREAL_WORDS] = {};
    if (keep <= 0) {
        // The value lies below 10**-1076: only its being nonzero matters.
    } else if (place >= 0) {
        big_scale_up(big, int(place));
        for (int i = 0; i < FREAL_WORDS - 17; ++i) words[i + 17] = big[i];
    } else {
        uint64_t shifted[BIG_WORDS] = {};
        for (int i = 0; i + 17 < BIG_WORDS; ++i) shifted[i + 17] = big[i];
        if (divide_by_ten_power(shifted, BIG_WORDS, int(-place))) sticky = true;
        for (int i = 0; i < FREAL_WORDS; ++i) words[i] = shifted[i];
    }
    if (sticky) words[0] |= 1;
    freal F;
    load_words(&F, words);

    DDReal v;
    __ZUNf90_freal_to_dd(&F, &v);
    if (code != 0 && code != 4 && std::isfinite(v.hi)) {
        freal rest;
        int r = remainder_sign(&F, v, &rest);
        int step = 0;
        switch (code) {
        case 1:
            step = (!negative && r > 0) ? 1 : (negative && r < 0) ? -1 : 0;
            break;
        case 2:
            step = (negative && r > 0) ? 1 : (!negative && r < 0) ? -1 : 0;
            break;
        case 3:
            step = r < 0 ? -1 : 0;
            break;
        case 5:
            if (r > 0) {
                double up = v.lo == 0 ? std::numeric_limits<double>::denorm_min()
                                      : std::nextafter(v.lo, std::numeric_limits<double>::infinity()) - v.lo;
                freal gap;
                __ZUNf90_d_to_freal(&gap, up);
                __ZUNf90_multiply_fr_by_i32(&rest, 2);
                __ZUNf90_sub_fr_from_fr(&rest, &gap);
                if (__ZUNf90_fr_eq_zero(&rest)) step = 1;
            }
            break;
        default:
            __ZUNf90_crash("Impossible atodd rounding");
            return 0;
        }
        if (step != 0) v = __ZUNf90_nearest_dd(v.hi, v.lo, double(step));
    }
    if (std::isinf(v.hi)) return overflow(&s, negative, code, result);
    if (negative) {
        v.hi = -v.hi;
        v.lo = -v.lo;
    }
    *result = v;
    if (v.hi == 0) return 7;
    return 0;
}

} // extern "C"
