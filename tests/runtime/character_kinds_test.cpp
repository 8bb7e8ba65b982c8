// UCS-4 to Shift_JIS conversion and the character kinds by name.

#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

constexpr uint32_t FFFD = 0xFFFD;
constexpr uint32_t QUESTION = '?';

// Whether a code point lies on one of the directly indexed reverse pages.
bool on_reverse_page(uint32_t cp)
{
    uint32_t page = cp >> 8;
    return cp < 0x10000 && (page <= 0x04 || (page >= 0x20 && page <= 0x26) ||
                            (page >= 0x30 && page <= 0x33) || (page >= 0x4E && page <= 0x9F) ||
                            page == 0xFA || page == 0xFF);
}

// Every code whose character is one code point, by the forward table.
std::map<uint32_t, uint32_t> forward_characters()
{
    std::map<uint32_t, uint32_t> m;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        uint32_t second = 0;
        uint32_t cp = __ZUNf90_sjis2_to_ucs4(code, &second);
        if (cp != FFFD && second == 0) m[code] = cp;
    }
    return m;
}

TEST(Ucs4ToSjis2, InvertsTheForwardTable)
{
    std::map<uint32_t, uint32_t> forward = forward_characters();
    int two_byte = 0, one_byte = 0, overflow = 0, plane_2 = 0;
    for (auto [code, cp] : forward) {
        ASSERT_EQ(__ZUNf90_ucs4_to_sjis2(int32_t(cp)), code) << std::hex << "U+" << cp;
        (code > 0xFF ? two_byte : one_byte)++;
        if (cp >= 0x10000)
            ++plane_2;
        else if (!on_reverse_page(cp))
            ++overflow;
    }
    EXPECT_EQ(two_byte, 11208);
    EXPECT_EQ(one_byte, 128 + 63);  // ASCII positions and half-width katakana
    // 196 code points below U+10000 lie off the pages.
    EXPECT_EQ(overflow, 196);
    EXPECT_EQ(plane_2, 303);
}

// No code point converts to a code of another character: over the whole
// code space (and the negative numbers near it) a result other than '?'
// decodes back to the code point.
TEST(Ucs4ToSjis2, NeverGivesAnotherCharacter)
{
    int mapped = 0;
    for (int32_t cp = -70000; cp <= 0x10FFFF + 70000; ++cp) {
        uint32_t code = __ZUNf90_ucs4_to_sjis2(cp);
        ASSERT_LE(code, 0xFFFFu);
        if (code == QUESTION && cp != '?') continue;
        ASSERT_EQ(__ZUNf90_sjis2_to_ucs4(code, nullptr), uint32_t(cp)) << std::hex << cp;
        ++mapped;
    }
    EXPECT_EQ(mapped, 11208 + 191);
}

struct Reverse_case {
    int32_t code_point;
    uint32_t code;
    const char *what;
};

const Reverse_case reverse_cases[] = {
    {0x4E9C, 0x889F, "first kanji of level 1"},
    {0x0041, 0x41, "'A'"},
    {0x00A5, 0x5C, "yen sign is the single byte 0x5C"},
    {0x203E, 0x7E, "overline is the single byte 0x7E"},
    // The single bytes 0x5C and 0x7E are the yen sign and the overline, and
    // no two-byte code is the reverse solidus or the tilde.
    {0x005C, '?', "reverse solidus"},
    {0x007E, '?', "tilde"},
    {0xFF71, 0xB1, "half-width katakana A"},
    {0xFF61, 0xA1, "first half-width katakana"},
    {0x3000, 0x8140, "ideographic space"},
    {0xFA10, 0x8876, "compatibility ideograph page"},
    {0xFFE5, 0x818F, "full-width yen sign"},
    {0x1E3E, 0x84F0, "first entry of the overflow list"},
    {0x29BF, 0x8259, "circled bullet, overflow list"},
    {0x2000B, 0x87A0, "first entry of the plane-2 list"},
    {0x20B9F, 0x9873, "plane 2, inside the list"},
    {0x2A6B2, 0xFCF4, "last entry of the plane-2 list"},
    {0x309A, '?', "combining semi-voiced mark alone"},
    {0xFFFD, '?', "replacement character"},
    {0x1E3D, '?', "just below an overflow entry"},
    {0x2A6B3, '?', "just above the last plane-2 entry"},
    {0x2A6B2 - 0x20000, '?', "plane-2 entry's low 16 bits"},
    // Code points above U+FFFF never use the basic-plane pages.
    {0x10041, '?', "plane 1 code point whose low bits are 'A'"},
    {0x100041, '?', "private use code point whose low bits are 'A'"},
    {0x14E9C, '?', "low bits of a kanji"},
    {0x110000, '?', "past the last code point"},
    {-1, '?', "negative"},
    {INT32_MIN, '?', "most negative"},
    {INT32_MAX, '?', "largest"},
};

TEST(Ucs4ToSjis2, Cases)
{
    for (const Reverse_case &c : reverse_cases)
        EXPECT_EQ(__ZUNf90_ucs4_to_sjis2(c.code_point), c.code) << c.what;
}

struct Iconv_pair {
    uint32_t code;
    uint32_t code_point;
};

const Iconv_pair iconv_pairs[] = {
#include "sjis_iconv_golden.inc"
};

// The five codes where JIS X 0213:2004 and older Shift_JIS tables differ
// (a dash, the full-width reverse solidus and tilde, the full-width white
// parentheses), both ways, and the code points that those older tables
// give them, which have no code.
struct Five_code_case {
    uint32_t code;
    uint32_t code_point;
    uint32_t older;
};

const Five_code_case five_codes[] = {
    {0x815C, 0x2014, 0x2015},  // em dash; horizontal bar
    {0x815F, 0xFF3C, 0x005C},  // full-width reverse solidus; reverse solidus
    {0x81B0, 0xFF5E, 0x007E},  // full-width tilde; tilde
    {0x81D4, 0xFF5F, 0x2985},  // full-width white parenthesis
    {0x81D5, 0xFF60, 0x2986},
};

TEST(Ucs4ToSjis2, TheFiveCodesOfJisX0213)
{
    for (const Five_code_case &c : five_codes) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
        uint32_t second = 0xDEADBEEF;
        EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(c.code, &second), c.code_point);
        EXPECT_EQ(second, 0u);
        EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(c.code, nullptr), c.code_point);
        EXPECT_EQ(__ZUNf90_ucs4_to_sjis2(int32_t(c.code_point)), c.code);
        EXPECT_EQ(__ZUNf90_ucs4_to_sjis2(int32_t(c.older)), QUESTION);
    }
    // The single bytes stay those of JIS X 0201.
    EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(0x5C, nullptr), 0x00A5u);
    EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(0x7E, nullptr), 0x203Eu);
    EXPECT_EQ(__ZUNf90_ucs4_to_sjis2(0x00A5), 0x5Cu);
    EXPECT_EQ(__ZUNf90_ucs4_to_sjis2(0x203E), 0x7Eu);
}

// Every code that this machine's iconv decodes to one code point decodes
// to the same one here and encodes back.
TEST(Ucs4ToSjis2, AgreesWithIconv)
{
    ASSERT_EQ(std::size(iconv_pairs), 11208u + 191u);
    for (const Iconv_pair &p : iconv_pairs) {
        EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(p.code, nullptr), p.code_point) << std::hex << p.code;
        EXPECT_EQ(__ZUNf90_ucs4_to_sjis2(int32_t(p.code_point)), p.code) << std::hex << p.code_point;
    }
}

struct Keyword_case {
    const char *text;
    int32_t length;  // -1: the text's own length
    const char *keyword;
    int32_t expected;
};

const Keyword_case keyword_cases[] = {
    {"ASCII", -1, "ASCII", 1},
    {"ascii", -1, "ASCII", 1},
    {"AsCiI   ", -1, "ASCII", 1},
    {"ascii x", -1, "ASCII", 0},      // more than blanks after it
    {"asci", -1, "ASCII", 0},         // shorter than the keyword
    {"asciii", -1, "ASCII", 0},
    {"", -1, "ASCII", 0},
    {"", 0, "", 1},                   // empty keyword, empty text
    {"   ", -1, "", 1},
    {"ASCII", 3, "ASCII", 0},         // the length counts, not the NUL
    {"ASCIIXYZ", 5, "ASCII", 1},
    {"ASCII", -5, "ASCII", 0},        // a negative length is empty
    {"ucs_4", -1, "UCS_4", 1},
    {"UCS\t4", -1, "UCS_4", 0},
    {"ASCII\t", -1, "ASCII", 0},      // only blanks may follow
    // Bytes above 127 stay as they are whatever the locale.
    {"\xe9", -1, "\xc9", 0},
    {"\xc9", -1, "\xc9", 1},
};

TEST(StrEqKeyw, Cases)
{
    for (const Keyword_case &c : keyword_cases) {
        int32_t length = c.length == -1 ? int32_t(std::strlen(c.text)) : c.length;
        EXPECT_EQ(__ZUNf90_str_eq_keyw(c.text, length, c.keyword), c.expected)
            << '"' << c.text << "\" length " << length << " keyword " << c.keyword;
    }
}

struct Kind_case {
    const char *name;
    int32_t normal;   // default kind 1
    int32_t unique;   // default kind 646
};

const Kind_case kind_cases[] = {
    {"DEFAULT", 1, 646},   {"ascii ", 1, 646},    {"Default", 1, 646},
    {"JIS_0208", 2, 213},  {"jis_0213", 2, 213},  {"Shift_JIS", 2, 213},
    {"UCS_2", 3, 5323},    {"UCS_4", 4, 10646},   {"iso_10646  ", 4, 10646},
    {"EBCDIC", -1, -1},    {"UCS", -1, -1},       {"", -1, -1},
    {" ASCII", -1, -1},    {"UCS_44", -1, -1},    {"ISO_10646X", -1, -1},
};

TEST(SelectedCharKind, ByName)
{
    for (const Kind_case &c : kind_cases) {
        int32_t length = int32_t(std::strlen(c.name));
        EXPECT_EQ(__ZUNf90_cselectu(1, c.name, length), c.normal) << c.name;
        EXPECT_EQ(__ZUNf90_cselect(c.name, length), c.normal) << c.name;
        EXPECT_EQ(__ZUNf90_cselectu(646, c.name, length), c.unique) << c.name;
    }
    // DEFAULT and ASCII give whatever default kind the caller names.
    EXPECT_EQ(__ZUNf90_cselectu(7, "ASCII", 5), 7);
    // Any default other than 1 selects the unique numbering.
    EXPECT_EQ(__ZUNf90_cselectu(7, "UCS_2", 5), 5323);
}

} // namespace
