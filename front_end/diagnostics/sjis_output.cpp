// Writers that turn Shift_JIS message text into UTF-8 on the fly.
//
// Every byte of 0x80 or more starts a two-byte Shift_JIS character made of
// it and the byte after it; every other byte stands for itself.  Output
// goes byte by byte to the stream.
#include "diagnostics/sjis_output.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "core/settings.h"
#include "zunf90.h"

namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

void put_utf8(uint32_t c, FILE *stream)
{
    if (c < 0x80) {
        fputc(int(c), stream);
    } else if (c < 0x800) {
        fputc(int(0xC0 | (c >> 6)), stream);
        fputc(int(0x80 | (c & 0x3F)), stream);
    } else if (c < 0x10000) {
        fputc(int(0xE0 | (c >> 12)), stream);
        fputc(int(0x80 | ((c >> 6) & 0x3F)), stream);
        fputc(int(0x80 | (c & 0x3F)), stream);
    } else {
        fputc(int(0xF0 | (c >> 18)), stream);
        fputc(int(0x80 | ((c >> 12) & 0x3F)), stream);
        fputc(int(0x80 | ((c >> 6) & 0x3F)), stream);
        fputc(int(0x80 | (c & 0x3F)), stream);
    }
}

// The code point of the Shift_JIS pair at p (U+FFFD for none).
uint32_t sjis_code_point(const unsigned char *p)
{
    uint32_t c = __ZUNf90_sjis2_to_ucs4(uint32_t(p[0]) * 256u + p[1], nullptr);
    if (c >= 0x110000 || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT;
    return c;
}

// Writes the converted text from p up to its NUL.  A lead byte directly
// before the NUL is converted with the NUL as its second byte (giving
// U+FFFD) and the walk stops there, never reading past the text.
void put_converted(const char *text, FILE *stream)
{
    if (text == nullptr) text = "(null)";
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p != 0) {
        if (*p >= 0x80) {
            put_sjis_pair_as_utf8(p, stream);
            if (p[1] == 0) return;
            p += 2;
        } else {
            fputc(*p++, stream);
        }
    }
}

// Well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF) holding at least one byte of 0x80 or more.
bool is_non_ascii_utf8(const unsigned char *p)
{
    bool non_ascii = false;
    while (*p != 0) {
        unsigned char b = *p;
        if (b < 0x80) {
            p++;
            continue;
        }
        non_ascii = true;
        int n;
        uint32_t c, min;
        if (b >= 0xC2 && b <= 0xDF) { n = 1; c = b & 0x1Fu; min = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { n = 2; c = b & 0x0Fu; min = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { n = 3; c = b & 0x07u; min = 0x10000; }
        else return false;
        for (int i = 1; i <= n; i++) {
            if ((p[i] & 0xC0) != 0x80) return false;  // also stops at the NUL
            c = (c << 6) | (p[i] & 0x3Fu);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        p += n + 1;
    }
    return non_ascii;
}

// Every byte of 0x80 or more starts a pair that converts to a character.
bool is_convertible_sjis(const unsigned char *p)
{
    while (*p != 0) {
        if (*p >= 0x80) {
            if (p[1] == 0 || sjis_code_point(p) == REPLACEMENT) return false;
            p += 2;
        } else {
            p++;
        }
    }
    return true;
}

} // namespace

void put_sjis_pair_as_utf8(const unsigned char *p, FILE *stream)
{
    put_utf8(sjis_code_point(p), stream);
}

void xl8_fputs(const char *text, FILE *stream)
{
    if (!utf8_messages) {
        fputs(text != nullptr ? text : "(null)", stream);
        return;
    }
    put_converted(text, stream);
}

void xl8_fputs_inserted(const char *text, FILE *stream)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    if (utf8_messages && (is_non_ascii_utf8(p) || !is_convertible_sjis(p))) {
        fputs(text, stream);
        return;
    }
    xl8_fputs(text, stream);
}

void xl8_fprintf(FILE *stream, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    if (!utf8_messages) {
        vfprintf(stream, format, ap);
        va_end(ap);
        return;
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(format);
    while (*p != 0) {
        if (*p >= 0x80) {
            put_sjis_pair_as_utf8(p, stream);
            if (p[1] == 0) break;
            p += 2;
        } else if (*p == '%') {
            unsigned char c = p[1];
            if (c == 0) break;
            if (c == 'c') {
                fputc(static_cast<unsigned char>(va_arg(ap, int)), stream);
                p += 2;
            } else if (c == 'd') {
                fprintf(stream, "%d", va_arg(ap, int));
                p += 2;
            } else if (c == 'l' && p[2] == 'd') {
                fprintf(stream, "%lld", static_cast<long long>(va_arg(ap, int64_t)));
                p += 3;
            } else if (c == 's') {
                put_converted(va_arg(ap, const char *), stream);
                p += 2;
            } else {
                p += 2;  // an unknown conversion (and "%%") writes nothing
            }
        } else {
            fputc(*p++, stream);
        }
    }
    va_end(ap);
}
