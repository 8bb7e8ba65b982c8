// Conversion of single characters between Shift_JIS and UCS-4 code points,
// and the character kinds by name (SELECTED_CHAR_KIND).
//
// A Shift_JIS code is one byte (below 256) or a lead byte times 256 plus a
// trail byte.  The mapping is Shift_JIS-2004: the two JIS X 0213 planes in
// Shift_JIS form, so some characters lie above U+FFFF and 25 of them are a
// base character followed by a combining mark (two code points); the single
// bytes are those of JIS X 0201 (0x5C is the yen sign, 0x7E the overline,
// 0xA1-0xDF the half-width katakana).  The reverse solidus and the tilde
// therefore have no code: 0x815F and 0x81B0 are their full-width forms.
//
// The reverse direction is the inverse of the forward one over every
// character of one code point: each code point that some code decodes to
// encodes to that code.  Code points of the pages where nearly all
// characters lie (Latin, Greek and Cyrillic, the symbols, kana and CJK
// punctuation, the unified ideographs, the compatibility ideographs and the
// full- and half-width forms) are looked up in a page of 256 entries each;
// the few hundred others are searched in two short sorted lists, one below
// U+10000 and one for plane 2.

#include "zunf90.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

struct Reverse_entry {
    uint32_t code_point;
    uint16_t code;
};

#include "sjis_table.inc"

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr uint32_t NO_SJIS_CODE = '?';
constexpr int32_t FIRST_SUPPLEMENTARY = 0x10000;

// The directly indexed pages: pages first..last (code point >> 8) of rows.
struct Reverse_pages {
    int32_t first;
    int32_t last;
    const uint16_t (*rows)[256];
};

const Reverse_pages reverse_pages[] = {
    {0x00, 0x04, conversion_table_0_to_4},   {0x20, 0x26, conversion_table_20_to_26},
    {0x30, 0x33, conversion_table_30_to_33}, {0x4E, 0x9F, conversion_table_4e_to_9f},
    {0xFA, 0xFA, table_fa},                  {0xFF, 0xFF, table_ff},
};

template <size_t N> uint32_t search_list(const Reverse_entry (&list)[N], uint32_t code_point)
{
    const Reverse_entry *end = list + N;
    const Reverse_entry *e = std::lower_bound(
        list, end, code_point, [](const Reverse_entry &x, uint32_t cp) { return x.code_point < cp; });
    return e != end && e->code_point == code_point ? e->code : NO_SJIS_CODE;
}

// The KIND numbers of the default, JIS, UCS_2 and UCS_4 character kinds in
// the two kind numberings.
constexpr int32_t normal_ckinds[4] = {1, 2, 3, 4};
constexpr int32_t unique_ckinds[4] = {646, 213, 5323, 10646};

constexpr char BLANK = ' ';

} // namespace

extern "C" uint32_t __ZUNf90_sjis2_to_ucs4(uint32_t code, uint32_t *second)
{
    if (second != nullptr) *second = 0;

    if (code > 0xFF) {
        // Anything past 16 bits gives a "lead byte" above 0xFF, which no
        // row matches.
        uint32_t lead = code >> 8;
        uint32_t trail = code & 0xFF;
        if (trail < 0x40) return REPLACEMENT_CHARACTER;
        const int32_t *row;
        if (lead >= 0x81 && lead <= 0x9F)
            row = conversion_table_89[lead - 0x81];
        else if (lead >= 0xE0 && lead <= 0xFC)
            row = conversion_table_ef[lead - 0xE0];
        else
            return REPLACEMENT_CHARACTER;
        int32_t entry = row[trail - 0x40];
        if (entry >= 0) return uint32_t(entry);
        // A character made of two code points: it can be given only to a
        // caller with room for the second.
        if (second == nullptr) return REPLACEMENT_CHARACTER;
        const uint32_t *pair = twochar_sequence[-entry];
        *second = pair[1];
        return pair[0];
    }

    // A single byte.  A lead byte on its own, and a byte that is no
    // character, have no code point.
    int32_t entry = sjis1byte_to_ucs4[code];
    return entry < 0 ? REPLACEMENT_CHARACTER : uint32_t(entry);
}

extern "C" uint32_t __ZUNf90_ucs4_to_sjis2(int32_t code_point)
{
    if (code_point < 0) return NO_SJIS_CODE;
    // Only the basic plane has pages; a code point above it is never taken
    // for one of its pages by its low bits.
    if (code_point >= FIRST_SUPPLEMENTARY) return search_list(plane_2_char, uint32_t(code_point));
    int32_t page = code_point >> 8;
    for (const Reverse_pages &p : reverse_pages)
        if (page >= p.first && page <= p.last) return p.rows[page - p.first][code_point & 0xFF];
    return search_list(overflow_char, uint32_t(code_point));
}

// Upper case by the rule of the "C" locale, whatever the environment's
// locale: only the 26 ASCII letters change.
static unsigned char ascii_upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

extern "C" int32_t __ZUNf90_str_eq_keyw(const char *text, int32_t length, const char *keyword)
{
    if (length < 0) length = 0;
    size_t n = std::char_traits<char>::length(keyword);
    if (n > size_t(length)) return 0;
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *k = reinterpret_cast<const unsigned char *>(keyword);
    if (!std::equal(t, t + n, k, [](unsigned char a, unsigned char b) { return ascii_upper(a) == b; }))
        return 0;
    return std::all_of(text + n, text + length, [](char c) { return c == BLANK; }) ? 1 : 0;
}

extern "C" int32_t __ZUNf90_cselectu(uint32_t default_kind, const char *name, int32_t length)
{
    auto is = [&](const char *keyword) { return __ZUNf90_str_eq_keyw(name, length, keyword) != 0; };
    if (is("DEFAULT") || is("ASCII")) return int32_t(default_kind);
    const int32_t *kinds = default_kind == 1 ? normal_ckinds : unique_ckinds;
    if (is("JIS_0208") || is("JIS_0213") || is("SHIFT_JIS")) return kinds[1];
    if (is("UCS_2")) return kinds[2];
    if (is("UCS_4") || is("ISO_10646")) return kinds[3];
    return -1;
}

extern "C" int32_t __ZUNf90_cselect(const char *name, int32_t length)
{
    return __ZUNf90_cselectu(1, name, length);
}
