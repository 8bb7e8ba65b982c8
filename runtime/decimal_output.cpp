// Decimal output of double-double values under Ew.dEe (with a scale factor
// kP), Dw.dEe, ENw.dEe and Fw.d editing.  Every printed digit is exact: the
// value is loaded into a fixed-point number and its decimal digits are taken
// off one by one against exact powers of ten, so that the remainder after
// the last printed digit is known exactly when that digit is rounded.
//
// With a buffer the field is written from the buffer's start, characters
// past its length are dropped and a NUL follows the field when there is
// room for one; with an output record the field goes to the record's
// put-character function.

#include "freal_internal.h"

#include <cmath>
#include <cstring>

namespace {

enum { ROUND_UP = 1, ROUND_DOWN = 2, ROUND_ZERO = 3 };

// The value being printed and its decimal digits.  `scale` is the power of
// ten the value has been multiplied by (0 while it is unscaled); the digit
// at decimal position p is then the digit at p + scale of the scaled value.
struct digit_source {
    freal value;
    int scale;
    int exponent; // floor(log10) of the value (X)
};

// A scratch field: a local array for short fields, allocated beyond.
struct field_text {
    char local[80];
    char *text;
    uint64_t size;
};

void field_open(field_text *f, int64_t width)
{
    uint64_t need = uint64_t(width) + 16;
    if (need <= sizeof f->local) {
        f->text = f->local;
        f->size = 0;
    } else {
        f->text = static_cast<char *>(__ZUNf90_zoAlloc(need));
        f->size = need;
    }
}

void field_close(field_text *f)
{
    if (f->size != 0) __ZUNf90_oDeAlloc(f->text, f->size);
}

// Hands the finished field of `length` characters to the buffer or the
// output record; the status is 0 for a buffer, the record's error code
// otherwise.
int32_t emit(const char *text, int64_t length, char *buffer, int32_t buffer_length,
             __ZUNf90_output_record *record)
{
    if (buffer) {
        int64_t n = length < buffer_length ? length : buffer_length;
        if (n > 0) std::memcpy(buffer, text, size_t(n));
        if (length < buffer_length) buffer[length] = '\0';
        return 0;
    }
    record->error = 0;
    for (int64_t i = 0; i < length; ++i)
        if (record->put(record, text[i]) != 0) break;
    return record->error;
}

int32_t emit_asterisks(int64_t width, char *buffer, int32_t buffer_length, __ZUNf90_output_record *record)
{
    field_text f;
    field_open(&f, width);
    std::memset(f.text, '*', size_t(width));
    int32_t status = emit(f.text, width, buffer, buffer_length, record);
    field_close(&f);
    return status;
}

// The first guess of floor(log10(x)) for a positive finite x, by binary
// search of the table of powers of ten.
int exponent_guess(double x)
{
    const double *table = decimal_magnitudes();
    int lower = 0, upper = 615, middle = 307;
    while (upper - lower > 1) {
        middle = (lower + upper) / 2;
        if (table[middle] > x) upper = middle;
        else if (table[middle] < x) lower = middle;
        else break;
    }
    return middle - 307;
}

// Loads |hi + lo| (hi nonzero and finite) and finds its decimal exponent.
void digits_load(digit_source *g, double ah, double lo)
{
    __ZUNf90_dd_to_freal(&g->value, ah, lo);
    g->scale = 0;
    int guess = exponent_guess(ah);
    if (ah > 1 || (ah == 1 && !(lo < 0))) {
        g->exponent = __ZUNf90_freal_exponent10(&g->value, guess);
    } else {
        g->scale = ah < 1e-300 ? 408 : 308;
        __ZUNf90_decimal_scale_fr(&g->value, g->scale);
        g->exponent = __ZUNf90_freal_exponent10(&g->value, guess + g->scale) - g->scale;
    }
}

// The digit at decimal position p, removed from the value.  Positions are
// asked for from the leading digit downward; a position above the leading
// digit is 0.  Once the positions pass below the units, the value (then
// below 1) is scaled up by powers of ten as far as needed, so every digit
// down to the last nonzero one of the exact expansion is found.
int digit_at(digit_source *g, int p)
{
    if (p > g->exponent) return 0;
    if (g->scale == 0 && p >= 0) return __ZUNf90_significant_digit_removed(&g->value, p);
    if (__ZUNf90_fr_eq_zero(&g->value)) return 0;
    if (g->scale == 0) {
        __ZUNf90_decimal_scale_fr(&g->value, 308);
        g->scale = 308;
    }
    while (p + g->scale < 0) {
        __ZUNf90_decimal_scale_fr(&g->value, 40);
        g->scale += 40;
    }
    return __ZUNf90_significant_digit_removed(&g->value, p + g->scale);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the last printed digit (at position p_last, the field's last
// digit character at index last_digit) rounds up under the mode's code.
bool rounds_up(digit_source *g, int code, bool negative, int p_next, const char *text, int last,
               char decimal)
{
    int next = digit_at(g, p_next);
    bool rest = !__ZUNf90_fr_eq_zero(&g->value) && g->value.sign != 0;
    bool remainder = next != 0 || rest;
    switch (code) {
    case ROUND_UP:
        return !negative && remainder;
    case ROUND_DOWN:
        return negative && remainder;
    case ROUND_ZERO:
        return false;
    case 0:
    case 4:
        if (next == 5 && !rest) {
            int i = last;
            if (i >= 0 && text[i] == decimal) --i;
            if (i < 0 || !is_digit(text[i])) return false;
            return ((text[i] - '0') & 1) != 0;
        }
        return next >= 5;
    default:
        return next >= 5;
    }
}

// Number of decimal digits of n (n >= 0), at least 1.
int digit_count(int64_t n)
{
    int c = 1;
    while (n >= 10) {
        n /= 10;
        ++c;
    }
    return c;
}

} // namespace

extern "C" {

int32_t __ZUNf90_format_inf_or_nan(__ZUNf90_output_record *record, __ZUNf90_text_buffer *buffer,
                                   const double *high, const __ZUNf90_edit_descriptor *edit,
                                   const __ZUNf90_edit_mode *mode)
{
    int w = edit->w;
    bool to_buffer = record == nullptr;
    if (to_buffer) {
        int room = buffer->limit - buffer->position;
        if (room <= 0) return 8;
        if (w > room) w = room;
    }
    double x = *high;
    const char *text;
    if (std::isnan(x)) {
        text = (w <= 0 || w >= 3) ? "NaN" : "***";
    } else if (x > 0) {
        const char *long_form = mode->no_plus == 0 ? "+Infinity" : "Infinity";
        const char *short_form = mode->no_plus == 0 ? "+Inf" : "Inf";
        int long_length = int(std::strlen(long_form)), short_length = int(std::strlen(short_form));
        if (w >= long_length) text = long_form;
        else if (w <= 0 || w >= short_length) text = short_form;
        else text = "***";
    } else {
        if (w >= 9) text = "-Infinity";
        else if (w <= 0 || w >= 4) text = "-Inf";
        else text = "***";
    }
    int length = int(std::strlen(text));
    int width = w > 0 ? w : length;
    char field[16 + 9];
    char *out = field;
    field_text big;
    big.size = 0;
    if (width > 16) {
        field_open(&big, width);
        out = big.text;
    }
    int blanks = width > length ? width - length : 0;
    std::memset(out, ' ', size_t(blanks));
    for (int i = 0; blanks + i < width && i < length; ++i) out[blanks + i] = text[i];
    int32_t status = 0;
    if (to_buffer) {
        int room = buffer->limit - buffer->position;
        int n = width < room ? width : room;
        std::memcpy(buffer->text + buffer->position, out, size_t(n));
        buffer->position += n;
        if (buffer->position < buffer->limit) buffer->text[buffer->position] = '\0';
    } else {
        status = emit(out, width, nullptr, 0, record);
    }
    if (big.size != 0) field_close(&big);
    return status;
}

int32_t __ZUNf90_dd_format_E(char *buffer, __ZUNf90_output_record *record,
                             const __ZUNf90_edit_descriptor *edit, const __ZUNf90_edit_mode *mode,
                             char letter, int32_t length, double high, double low)
{
    if (!std::isfinite(high)) {
        __ZUNf90_text_buffer b{buffer, 0, buffer ? length : 0};
        return __ZUNf90_format_inf_or_nan(buffer ? nullptr : record, &b, &high, edit, mode);
    }
    if (!std::isfinite(low)) low = 0;
    const int d = edit->d, e = edit->e, k = edit->k;
    const bool en = letter == 'N';
    const char shown = en ? 'E' : letter;
    const int ed = e < 0 ? 2 : e;
    if (!en && !(-d < k && k < d + 2)) {
        if (!buffer) __ZUNf90_ioerr(record->context, 1002);
        return 1002;
    }
    const bool negative = std::signbit(high);
    const char sign = negative ? '-' : (mode->no_plus == 0 ? '+' : 0);
    const int64_t minimal = int64_t(d) + ed + 4 + (sign ? 1 : 0);
    const int64_t width = edit->w > 0 ? edit->w : minimal;
    int64_t spare = width - minimal;

    // Layout: `before` digits before the point (or a leading '0'), `zeros`
    // zeros after it, then the significant digits after the point.
    bool leading_zero = false;
    int before, zeros = 0, after_digits;
    if (!en && k <= 0) {
        before = 0;
        if (spare >= 0) leading_zero = true;
        else spare += 1;
        zeros = -k;
        after_digits = d + k;
    } else if (!en) {
        before = k;
        after_digits = d - k + 1;
    } else {
        before = 1;
        after_digits = d;
    }

    digit_source g;
    const bool zero = high == 0;
    int64_t exponent = 0;
    if (!zero) {
        double ah = negative ? -high : high;
        digits_load(&g, ah, negative ? -low : low);
        int X = g.exponent;
        if (!en) {
            exponent = int64_t(X) + 1 - k;
        } else {
            int shift = X % 3;
            if (shift < 0) shift += 3;
            exponent = X - shift;
            before += shift;
            spare -= shift;
        }
    }
    if (spare < 0) return emit_asterisks(width, buffer, length, record);

    field_text f;
    field_open(&f, width);
    char *t = f.text;
    int64_t at = 0;
    for (int64_t i = 0; i < spare; ++i) t[at++] = ' ';
    if (sign) t[at++] = sign;
    const int64_t first_before = at;
    if (leading_zero) t[at++] = '0';
    int p = zero ? 0 : g.exponent; // position of the next significant digit
    int64_t first_digit = -1, last_digit = -1;
    for (int i = 0; i < before; ++i) {
        if (first_digit < 0) first_digit = at;
        last_digit = at;
        t[at++] = char('0' + (zero ? 0 : digit_at(&g, p--)));
    }
    t[at++] = mode->decimal;
    for (int i = 0; i < zeros; ++i) t[at++] = '0';
    for (int i = 0; i < after_digits; ++i) {
        if (first_digit < 0) first_digit = at;
        last_digit = at;
        t[at++] = char('0' + (zero ? 0 : digit_at(&g, p--)));
    }
    const int64_t end_of_digits = at;

    if (!zero && rounds_up(&g, mode->round, negative, p, t, int(end_of_digits - 1), mode->decimal)) {
        int64_t i = last_digit;
        bool carry = true;
        while (carry && i >= first_digit) {
            char c = t[i];
            if (c == mode->decimal) {
                --i;
                continue;
            }
            if (!is_digit(c)) {
                field_close(&f);
                __ZUNf90_crash("Internal rounding error");
                return 0;
            }
            if (c == '9') {
                t[i] = '0';
                --i;
            } else {
                t[i] = char(c + 1);
                carry = false;
            }
        }
        if (carry) {
            if (!en) {
                t[first_digit] = '1';
                exponent += 1;
            } else if (before == 3) {
                char s = sign ? sign : ' ';
                if (first_before >= 1) t[first_before - 1] = ' ';
                t[first_before] = ' ';
                t[first_before + 1] = s;
                t[first_before + 2] = '1';
                exponent += 3;
            } else {
                int64_t one = first_before - 1;
                int64_t sign_at = sign ? one - 1 : one;
                if (sign_at < 0) {
                    field_close(&f);
                    return emit_asterisks(width, buffer, length, record);
                }
                if (sign) t[sign_at] = sign;
                t[one] = '1';
            }
        }
    }

    // The exponent field.
    int64_t magnitude = exponent < 0 ? -exponent : exponent;
    int n = digit_count(magnitude);
    if (n > ed && !(e <= 0 && n == ed + 1)) {
        field_close(&f);
        return emit_asterisks(width, buffer, length, record);
    }
    if (!(ed == 2 && n == 3)) t[at++] = shown;
    t[at++] = exponent < 0 ? '-' : '+';
    for (int i = n; i < ed; ++i) t[at++] = '0';
    char digits[24];
    int nd = 0;
    do {
        digits[nd++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (nd > 0) t[at++] = digits[--nd];

    int32_t status = emit(t, at, buffer, length, record);
    field_close(&f);
    return status;
}

int32_t __ZUNf90_dd_format_F(char *buffer, __ZUNf90_output_record *record,
                             const __ZUNf90_edit_descriptor *edit, const __ZUNf90_edit_mode *mode,
                             int32_t length, double high, double low)
{
    if (!std::isfinite(high)) {
        __ZUNf90_text_buffer b{buffer, 0, buffer ? length : 0};
        return __ZUNf90_format_inf_or_nan(buffer ? nullptr : record, &b, &high, edit, mode);
    }
    if (!std::isfinite(low)) low = 0;
    const int w = edit->w > 0 ? edit->w : 0, d = edit->d, k = edit->k;
    const bool negative = std::signbit(high);
    const char sign = negative ? '-' : (mode->no_plus == 0 ? '+' : 0);
    const bool zero = high == 0;
    digit_source g;
    int64_t before = 0;
    if (!zero) {
        double ah = negative ? -high : high;
        digits_load(&g, ah, negative ? -low : low);
        before = int64_t(g.exponent) + k + 1;
        if (before < 0) before = 0;
    }
    bool leading_zero = before == 0 && !(d > 0 && w == 0);
    const int64_t base = before + (sign ? 1 : 0) + d + 1;
    int64_t minimal = base + (leading_zero ? 1 : 0);
    if (leading_zero && d > 0 && w <= base) {
        minimal = base;
        if (w == base) leading_zero = false;
    }
    int64_t width;
    if (w >= 1) {
        if (buffer && length < w) {
            if (length > 0) buffer[0] = '\0';
            return 1000;
        }
        width = w;
    } else {
        width = buffer ? length : minimal;
    }
    if (minimal > width) return emit_asterisks(width, buffer, length, record);

    field_text f;
    field_open(&f, width + 1);
    char *t = f.text;
    int64_t at = 0;
    for (int64_t i = 0; i < width - minimal; ++i) t[at++] = ' ';
    if (sign) t[at++] = sign;
    if (leading_zero) t[at++] = '0';
    // Value positions -k and above stand before the point.
    int p = -k + int(before) - 1;
    for (int64_t i = 0; i < before; ++i) {
        t[at++] = char('0' + digit_at(&g, p));
        --p;
    }
    t[at++] = mode->decimal;
    for (int i = 0; i < d; ++i) {
        t[at++] = char('0' + (zero ? 0 : digit_at(&g, p)));
        --p;
    }
    if (!zero && rounds_up(&g, mode->round, negative, p, t, int(at - 1), mode->decimal)) {
        int64_t i = at - 1;
        for (;;) {
            if (i < 0 || ((t[i] == '+' || t[i] == '-') && i == 0)) {
                // The carry ran off the start of the field.
                if (w == 0 && !buffer) {
                    int64_t insert = (i == 0) ? 1 : 0;
                    std::memmove(t + insert + 1, t + insert, size_t(at - insert));
                    t[insert] = '1';
                    ++at;
                    break;
                }
                field_close(&f);
                if (w == 0) {
                    if (length > 0) buffer[0] = '\0';
                    return 1000;
                }
                return emit_asterisks(width, buffer, length, record);
            }
            char c = t[i];
            if (c == mode->decimal) {
                --i;
            } else if (c == '9') {
                t[i] = '0';
                --i;
            } else if (is_digit(c)) {
                t[i] = char(c + 1);
                break;
            } else if (c == ' ') {
                t[i] = '1';
                break;
            } else if (c == '+' || c == '-') {
                t[i - 1] = c;
                t[i] = '1';
                break;
            } else {
                field_close(&f);
                __ZUNf90_crash("Internal rounding error");
                return 0;
            }
        }
    }
    int32_t status = emit(t, at, buffer, length, record);
    field_close(&f);
    return status;
}

} // extern "C"
