// Shift_JIS to UCS-4 conversion of single characters.

#include <cstdint>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

constexpr uint32_t FFFD = 0xFFFD;
// What the second-code-point slot holds before a call, so that a call that
// must clear it is seen to do so.
constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

struct Conversion_case {
    uint32_t code;
    uint32_t expected;
    const char *what;
};

// Characters that convert to one code point (or to none, U+FFFD): the
// result must be the same whether or not room for a second is given, and
// that room must be cleared.
const Conversion_case single_results[] = {
    // One-byte codes.
    {0x00, 0x0000, "NUL"},
    {0x41, 0x0041, "'A'"},
    {0x5C, 0x00A5, "0x5C is the yen sign"},
    {0x7E, 0x203E, "0x7E is the overline"},
    {0x7F, 0x007F, "DEL"},
    {0xA1, 0xFF61, "first half-width katakana"},
    {0xB1, 0xFF71, "half-width katakana A"},
    {0xDF, 0xFF9F, "last half-width katakana"},
    {0x80, FFFD, "0x80 is no character"},
    {0xA0, FFFD, "0xA0 is no character"},
    {0xFD, FFFD, "0xFD is no character"},
    {0xFF, FFFD, "0xFF is no character"},
    {0x81, FFFD, "lone lead byte 0x81"},
    {0x88, FFFD, "lone lead byte 0x88"},
    {0x9F, FFFD, "lone lead byte 0x9F"},
    {0xE0, FFFD, "lone lead byte 0xE0"},
    {0xFC, FFFD, "lone lead byte 0xFC"},
    // Two-byte codes.
    {0x8140, 0x3000, "ideographic space, first cell of the first row"},
    {0x82A0, 0x3042, "hiragana A"},
    {0x889F, 0x4E9C, "first kanji of level 1"},
    {0xFCF4, 0x2A6B2, "plane 2 character above U+FFFF"},
    {0x87A0, 0x2000B, "plane 1 character above U+FFFF"},
    // A trail byte below 0x40: a lead byte followed by a NUL terminator
    // or any other byte that cannot follow it.
    {0x8100, FFFD, "0x81 followed by NUL"},
    {0x8800, FFFD, "0x88 followed by NUL"},
    {0xE000, FFFD, "0xE0 followed by NUL"},
    {0xFC00, FFFD, "0xFC followed by NUL"},
    {0x823F, FFFD, "trail byte 0x3F"},
    // Trail bytes that are no character.
    {0x827F, FFFD, "trail byte 0x7F"},
    {0x88FD, FFFD, "trail byte 0xFD"},
    {0x88FF, FFFD, "trail byte 0xFF"},
    // Unassigned pairs.
    {0x82FB, FFFD, "reserved cell 0x82FB"},
    {0x84DD, FFFD, "reserved cell 0x84DD"},
    {0xFCFC, FFFD, "reserved cell 0xFCFC"},
    // Lead bytes outside 0x81-0x9F and 0xE0-0xFC.
    {0x8040, FFFD, "lead byte 0x80"},
    {0xA040, FFFD, "lead byte 0xA0"},
    {0xB141, FFFD, "half-width katakana as lead byte"},
    {0xDF40, FFFD, "lead byte 0xDF"},
    {0xFD40, FFFD, "lead byte 0xFD"},
    {0xFF40, FFFD, "lead byte 0xFF"},
    {0x4140, FFFD, "ASCII as lead byte"},
    // A code wider than 16 bits is no Shift_JIS code.
    {0x1889F, FFFD, "0x889F with bit 16 set"},
    {0xFFFFFFFF, FFFD, "all bits set"},
};

TEST(Sjis2ToUcs4, SingleCodePointCharacters)
{
    for (const Conversion_case &c : single_results) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(c.code, nullptr), c.expected);
        uint32_t second = UNTOUCHED;
        EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(c.code, &second), c.expected);
        EXPECT_EQ(second, 0u);
    }
}

TEST(Sjis2ToUcs4, KatakanaWordByPairs)
{
    // "パニック" in Shift_JIS.
    const unsigned char text[] = {0x83, 0x70, 0x83, 0x6A, 0x83, 0x62, 0x83, 0x4E};
    const uint32_t expected[] = {0x30D1, 0x30CB, 0x30C3, 0x30AF};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(text[2 * i] * 256u + text[2 * i + 1], nullptr), expected[i])
            << "character " << i;
}

struct Sequence_case {
    uint32_t code;
    uint32_t first;
    uint32_t second;
    const char *what;
};

const Sequence_case sequences[] = {
    {0x82F5, 0x304B, 0x309A, "hiragana KA with semi-voiced mark"},
    {0x83F6, 0x31F7, 0x309A, "small katakana FU with semi-voiced mark"},
    {0x8663, 0x00E6, 0x0300, "ae with grave"},
    {0x8685, 0x02E9, 0x02E5, "rising tone letters"},
    {0x8686, 0x02E5, 0x02E9, "falling tone letters"},
};

TEST(Sjis2ToUcs4, TwoCodePointCharacters)
{
    for (const Sequence_case &c : sequences) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(c.code, nullptr), FFFD);
        uint32_t second = UNTOUCHED;
        EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(c.code, &second), c.first);
        EXPECT_EQ(second, c.second);
    }
}

// Over every two-byte code: the counts of characters above U+FFFF and of
// two-code-point characters are those of Shift_JIS-2004, and no result is
// a surrogate or lies past U+10FFFF.
TEST(Sjis2ToUcs4, WholeTwoByteTable)
{
    int above_bmp = 0;
    int sequences_found = 0;
    for (uint32_t lead = 0x80; lead <= 0xFF; ++lead) {
        for (uint32_t trail = 0; trail <= 0xFF; ++trail) {
            uint32_t code = lead * 256 + trail;
            uint32_t second = UNTOUCHED;
            uint32_t first = __ZUNf90_sjis2_to_ucs4(code, &second);
            ASSERT_TRUE(first < 0xD800 || (first > 0xDFFF && first < 0x110000)) << std::hex << code;
            if (first > 0xFFFF) ++above_bmp;
            if (second != 0) {
                ++sequences_found;
                EXPECT_EQ(__ZUNf90_sjis2_to_ucs4(code, nullptr), FFFD) << std::hex << code;
            }
        }
    }
    EXPECT_EQ(above_bmp, 303);
    EXPECT_EQ(sequences_found, 25);
}

} // namespace
