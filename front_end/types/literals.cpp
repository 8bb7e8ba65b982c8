/*
 * Integers and BOZ digits are accumulated here in unsigned 64-bit arithmetic, while real texts go
 * to the runtime reader __ZUNf90_atodd, whose status decides between success, a warning and an
 * error. The converters keep no state between calls. A warning or a nonstandard notice still
 * leaves the result usable; an error makes the status 0.
 */
#include "types/literals.h"

#include <cstring>

#include "diagnostics/diagnostics.h"
#include "core/settings.h"
#include "core/string_table.h"


namespace {

// The reader's statuses.
constexpr int32_t ATODD_OUT_OF_RANGE = 6;
constexpr int32_t ATODD_UNDERFLOW = 7;

// The smallest normal double, 2^-1022.
constexpr double SMALLEST_NORMAL = 0x1p-1022;

// Reports the reader's underflow and out-of-range statuses; 0 after an
// error.
int32_t real_status(int32_t status, Stringptr text)
{
    // Underflow only warns and falls through to 1, so the caller keeps the value the reader
    // produced.
    if (status == ATODD_UNDERFLOW) {
        display_error_message(MC_WARNING, 3029, text);
    } else if (status == ATODD_OUT_OF_RANGE) {
        display_error_message(MC_ERROR, 3030, text);
        return 0;
    }
    return 1;
}

} // namespace

int32_t evall(Stringptr text)
{
    const char *s = strptr_to_charp(text);
    if (std::strcmp(s, ".FALSE.") == 0) return 0;
    if (std::strcmp(s, ".TRUE.") == 0) return 1;
    return -1;
}

int32_t evali_s(Stringptr text, int64_t *value)
{
    const char *s = strptr_to_charp(text);
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    constexpr uint64_t LIMIT = uint64_t(1) << 63;
    uint64_t magnitude = 0;
    // The digits; the text ends at the first other character.
    for (; *s >= '0' && *s <= '9'; ++s) {
        uint64_t digit = uint64_t(*s - '0');
        // Tests magnitude * 10 + digit against 2^63 without forming it, so nothing can wrap first.
        // After 922337203685477580 a digit 8 passes and gives exactly 2^63, while a 9 is refused.
        if (magnitude > (LIMIT - digit) / 10) {
            display_error_message(MC_ERROR, 3025, text);
            *value = 0;
            return 0;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Two's complement of the magnitude: 2^63 gives -2^63 whatever the sign.
    *value = int64_t(negative ? 0 - magnitude : magnitude);
    return 1;
}

int64_t evali(Stringptr text)
{
    // evali_s stores a value on both of its paths, so this is never read unset. A rejected text
    // yields 0, which the caller cannot tell from a literal 0.
    int64_t value;
    evali_s(text, &value);
    return value;
}

int32_t evald(Stringptr text, double *value)
{
    DDReal r{0.0, 0.0};
    int32_t status = __ZUNf90_atodd(strptr_to_charp(text), nullptr, &r);
    *value = r.hi;
    if (status == 0) {
        // The lower test keeps an exact zero from being warned about as subnormal.
        if (Warn_subnormal != 0 && r.hi > 0.0 && r.hi < SMALLEST_NORMAL)
            display_error_message(MC_WARNING, 3032, text);
        return 1;
    }
    if (status == ATODD_UNDERFLOW || status == ATODD_OUT_OF_RANGE) return real_status(status, text);
    // An unreadable text (the scanner's literals never are): the high part
    // as the reader left it.
    return 1;
}

int32_t evaldd(Stringptr text, DDReal *value)
{
    int32_t status = __ZUNf90_atodd(strptr_to_charp(text), nullptr, value);
    if (status == 0) return 1;
    if (status == ATODD_UNDERFLOW || status == ATODD_OUT_OF_RANGE) return real_status(status, text);
    // Unlike evald, a status other than the two range ones is an error here.
    display_error_message(MC_ERROR, 3028, text);
    return 0;
}

int32_t evalboz(Stringptr text, uint64_t *value)
{
    const char *s = strptr_to_charp(text);
    uint64_t base;
    switch (*s) {
    case 'B': base = 2; break;
    case 'O': base = 8; break;
    case 'Z': base = 16; break;
    // The lower-case letters are accepted as extensions: the message is issued and conversion goes
    // on.
    case 'o':
        base = 8;
        display_error_message(MC_NONSTANDARD, 3026);
        break;
    case 'x':
        base = 16;
        display_error_message(MC_NONSTANDARD, 3027);
        break;
    default:
        Panic("Unknown constant type in evalboz");
    }
    uint64_t v = 0;
    for (++s; *s != '\0'; ++s) {
        char c = (*s >= 'a' && *s <= 'z') ? char(*s - 'a' + 'A') : *s;
        // 99 is above every base, so the one comparison below rejects both foreign characters and
        // digits too large for the base, such as 8 after O. For B101 the value runs 1, 2, 5.
        uint64_t digit = (c >= '0' && c <= '9') ? uint64_t(c - '0')
                         : (c >= 'A' && c <= 'F') ? uint64_t(c - 'A' + 10) : 99;
        if (digit >= base) {
            display_error_message(MC_ERROR, 3033, int(*s), int32_t(base));
            *value = 0;
            return 0;
        }
        v = v * base + digit;  // digits beyond 64 bits are lost
    }
    *value = v;
    return 1;
}
