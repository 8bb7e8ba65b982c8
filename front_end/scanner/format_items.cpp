// Format item checks: one item of a format at a time, as the
// grammar hands it over (blanks removed, letters in upper case), with the
// answer whether it is a data edit descriptor.
//
// Numbers are read with an overflow check: a number that does not fit in
// 63 bits is a malformed item, not a wrapped width or repeat count.

#include "scanner/parser_support.h"

#include <cstdint>
#include <string>

#include "core/string_table.h"
#include "diagnostics/diagnostics.h"

namespace {

// Checks one format item and reports whether it is a data edit descriptor. check_format_field
// reads an optional repeat count, then picks a branch by the first letter. The descriptor helpers
// walk the rest of the text with a cursor that check_number moves past each number, and what is
// left over goes to trailing_text. Problems come out as messages, not as a result. The data flag
// is only ever set to 1 or left alone, so the caller must clear it beforehand.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Characters left where the descriptor should end.
bool trailing_text(const char *p, Stringptr item)
{
    if (*p == 0) return false;
    display_error_message(MC_ERROR, 1599, item);
    return true;
}

// w, or w.m, of B, I, O and Z.
void integer_descriptor(const char *p, Stringptr item, int32_t *data)
{
    if (!check_number(&p, item, FORMAT_ZERO_OK, nullptr)) return;
    if (*p == '.') {
        ++p;
        if (!check_number(&p, item, FORMAT_ZERO_OK, nullptr)) return;
    }
    *data = 1;
    trailing_text(p, item);
}

// w.d of D and F.
void fixed_descriptor(const char *p, Stringptr item, int zero_width, int32_t *data)
{
    *data = 1;
    // The flag is already raised here, so F10, rejected for its missing point, still counts as
    // data. The caller's zero_width decides whether w may be 0: F allows it, D does not.
    if (!check_number(&p, item, zero_width, nullptr)) return;
    if (*p != '.') {
        display_error_message(MC_ERROR, 1599, item);
        return;
    }
    ++p;
    if (!check_number(&p, item, FORMAT_ZERO_OK, nullptr)) return;
    trailing_text(p, item);
}

// w.d[Ee] of E, EN and ES.
void exponent_descriptor(const char *p, Stringptr item, int32_t *data)
{
    // A bad width or exponent leaves the flag alone; a missing point or a bad d raises it before
    // returning.
    if (!check_number(&p, item, FORMAT_ZERO_WIDTH, nullptr)) return;
    if (*p != '.') {
        *data = 1;
        display_error_message(MC_ERROR, 1599, item);
        return;
    }
    ++p;
    if (!check_number(&p, item, FORMAT_ZERO_OK, nullptr)) {
        *data = 1;
        return;
    }
    if (*p == 'E') {
        ++p;
        if (!check_number(&p, item, FORMAT_ZERO_EXPONENT, nullptr)) return;
    }
    *data = 1;
    trailing_text(p, item);
}

// G0, or Gw.d[Ee] (the exponent only when w is not 0).
void general_descriptor(const char *p, Stringptr item, int32_t *data)
{
    int64_t w = 0;
    if (!check_number(&p, item, FORMAT_ZERO_OK, &w)) return;
    // G0 may stand alone, but G10 may not: any other width needs a point and d.
    if (w == 0 && *p == 0) {
        *data = 1;
        return;
    }
    if (*p != '.') {
        *data = 1;
        display_error_message(MC_ERROR, 1599, item);
        return;
    }
    ++p;
    if (!check_number(&p, item, FORMAT_ZERO_OK, nullptr)) {
        *data = 1;
        return;
    }
    // With w of 0 the E is not consumed, so G0.5E3 ends in trailing_text with E3 left over.
    if (w != 0 && *p == 'E') {
        ++p;
        if (!check_number(&p, item, FORMAT_ZERO_EXPONENT, nullptr)) return;
    }
    *data = 1;
    trailing_text(p, item);
}

// A descriptor that is the letters alone: true when p is at its end.
bool ends_here(const char *p) { return *p == 0; }

} // namespace

// Returns 1 on success and 0 once a message has been given. The cursor stays put when no digit is
// found, but moves past the digits on overflow or a refused zero. The result is written only on
// success.
int check_number(const char **position, Stringptr item, int zero_check, int64_t *result)
{
    const char *p = *position;
    if (!is_digit(*p)) {
        display_error_message(MC_ERROR, 1599, item);
        return 0;
    }
    int64_t value = 0;
    bool overflow = false;
    for (; is_digit(*p); ++p) {
        int digit = *p - '0';
        // Testing before multiplying keeps the arithmetic in range. With value 922337203685477580
        // a digit 7 still fits, but 8 lowers the limit to 922337203685477579 and sets overflow.
        // The loop runs on so that the cursor clears the whole number.
        if (value > (INT64_MAX - digit) / 10) overflow = true;
        else value = value * 10 + digit;
    }
    *position = p;
    if (overflow) {
        display_error_message(MC_ERROR, 1599, item);
        return 0;
    }
    if (value == 0) {
        static constexpr int zero_message[] = {0, 1600, 1601, 1602, 1603};
        // zero_check indexes the table directly, so the constants in this range must match its
        // order. FORMAT_ZERO_OK falls through and accepts the zero.
        if (zero_check >= FORMAT_ZERO_WIDTH && zero_check <= FORMAT_ZERO_EXPONENT) {
            display_error_message(MC_ERROR, zero_message[zero_check], item);
            return 0;
        }
    }
    if (result != nullptr) *result = value;
    return 1;
}

void check_format_field(Stringptr item, int32_t *data_flag)
{
    const char *p = strptr_to_charp(item);
    bool repeat = is_digit(*p);
    // The digit test comes first because check_number reports an error when there is no number,
    // and a repeat count is optional.
    if (repeat && !check_number(&p, item, FORMAT_ZERO_REPEAT, nullptr)) return;
    char letter = *p;
    if (letter < 'A' || letter > 'Z') {
        if (letter == '$' && p[1] == 0) display_error_message(MC_ERROR, 1758, item);
        else display_error_message(MC_ERROR, 1604, item);
        return;
    }
    ++p;
    switch (letter) {
    case 'A':
        *data_flag = 1;
        // A may stand without a width; L below may not.
        if (*p != 0 && check_number(&p, item, FORMAT_ZERO_WIDTH, nullptr)) trailing_text(p, item);
        return;
    case 'L':
        *data_flag = 1;
        if (check_number(&p, item, FORMAT_ZERO_WIDTH, nullptr)) trailing_text(p, item);
        return;
    case 'B':
        // Only exactly BN or BZ is taken here; anything longer goes on to integer_descriptor,
        // which rejects the letter for want of a digit.
        if ((*p == 'N' || *p == 'Z') && ends_here(p + 1)) {
            if (repeat) display_error_message(MC_ERROR, 1864);
            return;
        }
        integer_descriptor(p, item, data_flag);
        return;
    case 'I': case 'O': case 'Z':
        integer_descriptor(p, item, data_flag);
        return;
    case 'D':
        if (*p == 'C' || *p == 'P') {
            trailing_text(p + 1, item);
            return;
        }
        if (*p == 'T') {
            *data_flag = 1;
            trailing_text(p + 1, item);
            return;
        }
        fixed_descriptor(p, item, FORMAT_ZERO_WIDTH, data_flag);
        return;
    case 'F':
        fixed_descriptor(p, item, FORMAT_ZERO_OK, data_flag);
        return;
    case 'E':
        // EN12.3 and ES12.3 drop their second letter here and then follow the same grammar as
        // E12.3.
        if (*p == 'N' || *p == 'S') ++p;
        exponent_descriptor(p, item, data_flag);
        return;
    case 'G':
        general_descriptor(p, item, data_flag);
        return;
    case 'P':
        trailing_text(p, item);
        return;
    case 'R':
        if (*p != 0 && std::char_traits<char>::find("CDNPUZ", 6, *p) != nullptr && ends_here(p + 1)) {
            if (repeat) display_error_message(MC_ERROR, 1868);
        } else {
            display_error_message(MC_ERROR, 1604, item);
        }
        return;
    case 'S':
        if (ends_here(p) || ((*p == 'P' || *p == 'S') && ends_here(p + 1))) {
            if (repeat) display_error_message(MC_ERROR, 1867);
        } else {
            display_error_message(MC_ERROR, 1604, item);
        }
        return;
    case 'T':
        if (*p == 'L' || *p == 'R') ++p;
        if (!check_number(&p, item, FORMAT_ZERO_COUNT, nullptr)) return;
        trailing_text(p, item);
        // The repeat is checked last, so 2T5X gets two messages, one for the X and one for the
        // repeat.
        if (repeat) display_error_message(MC_ERROR, 1866);
        return;
    case 'X':
        // A leading count is accepted without complaint here, as in 3X.
        if (!ends_here(p)) display_error_message(MC_ERROR, 1604, item);
        return;
    default:
        display_error_message(MC_ERROR, 1604, item);
        return;
    }
}
