// The Shift_JIS-to-UTF-8 message writers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/settings.h"
#include "diagnostics/sjis_output.h"

namespace {

// What fn writes to a memory stream.
std::string written(const std::function<void(FILE *)> &fn)
{
    char *buffer = nullptr;
    size_t length = 0;
    FILE *f = open_memstream(&buffer, &length);
    fn(f);
    // The stream brings buffer and length up to date only on a flush or close, so the close must
    // come before the string is built. The buffer then belongs to the caller, hence the free.
    fclose(f);
    std::string s(buffer, length);
    free(buffer);
    return s;
}

// The trail bytes 0x70, 0x6A, 0x62 and 0x4E are written as the letters p, j, b and N. The literal
// is split before b because b is a hex digit and would extend the \x83 escape.
const char *const PANIC_SJIS = "\x83p\x83j\x83" "b\x83N";  // パニック
const char *const PANIC_UTF8 = "\xE3\x83\x91\xE3\x83\x8B\xE3\x83\x83\xE3\x82\xAF";
// U+FFFD in UTF-8.
const char *const REPLACEMENT = "\xEF\xBF\xBD";

} // namespace

TEST(SjisOutput, Fputs)
{
    struct Case {
        const char *name;
        std::string text;
        std::string expected;
    };
    // An unusable pair costs one replacement for both of its bytes: after FF 41 or 83 30 the next
    // character is written normally. A lead byte directly before the terminator also gives one
    // replacement, and the output ends there.
    const Case cases[] = {
        {"ASCII", "Panic", "Panic"},
        {"katakana", PANIC_SJIS, PANIC_UTF8},
        {"mixed", std::string("a") + PANIC_SJIS + "z", std::string("a") + PANIC_UTF8 + "z"},
        {"lead byte before the NUL", "ab\x83", std::string("ab") + REPLACEMENT},
        {"above U+FFFF", "\x87\xA0", "\xF0\xA0\x80\x8B"},                 // U+2000B
        {"two code points", "\x82\xF5", REPLACEMENT},                     // か + semi-voiced mark
        {"bad lead byte", "\xFF\x41x", std::string(REPLACEMENT) + "x"},
        {"trail below 0x40", "\x83\x30y", std::string(REPLACEMENT) + "y"},
        {"empty", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(written([&](FILE *f) { xl8_fputs(c.text.c_str(), f); }), c.expected) << c.name;
}

TEST(SjisOutput, PairWriter)
{
    const unsigned char pair[2] = {0x83, 0x70};  // パ
    EXPECT_EQ(written([&](FILE *f) { put_sjis_pair_as_utf8(pair, f); }), "\xE3\x83\x91");
    // A NUL as trail byte gives the replacement alone, with no byte written for the NUL.
    const unsigned char nul_trail[2] = {0x83, 0x00};
    EXPECT_EQ(written([&](FILE *f) { put_sjis_pair_as_utf8(nul_trail, f); }), REPLACEMENT);
}

TEST(SjisOutput, Fprintf)
{
    struct Case {
        const char *name;
        std::function<void(FILE *)> write;
        std::string expected;
    };
    // The %ld arguments are cast to int64_t because a variadic call does not convert them to the
    // width read; -9000000000 does not fit in 32 bits, so a narrower read would show. In "a%xb%lz"
    // the %x and the %l vanish but the z stays as text, giving "abz".
    const Case cases[] = {
        {"tokens", [](FILE *f) { xl8_fprintf(f, "detected at %s@%s\n", "ALPHA", ","); },
         "detected at ALPHA@,\n"},
        {"%c %d", [](FILE *f) { xl8_fprintf(f, "[%c][%d][%d]", 'x', -17, 0); }, "[x][-17][0]"},
        {"%ld", [](FILE *f) { xl8_fprintf(f, "%ld", int64_t(5)); }, "5"},
        {"%ld large", [](FILE *f) { xl8_fprintf(f, "%ld|", int64_t(-9000000000)); }, "-9000000000|"},
        {"%s converts", [](FILE *f) { xl8_fprintf(f, "<%s>", PANIC_SJIS); },
         std::string("<") + PANIC_UTF8 + ">"},
        {"format converts", [](FILE *f) { xl8_fprintf(f, "\x83p%d", 1); }, "\xE3\x83\x91" "1"},
        {"%% writes nothing", [](FILE *f) { xl8_fprintf(f, "100%%"); }, "100"},
        {"unknown conversion dropped", [](FILE *f) { xl8_fprintf(f, "a%xb%lz", 3); }, "abz"},
        {"trailing %", [](FILE *f) { xl8_fprintf(f, "end%"); }, "end"},
    };
    for (const Case &c : cases) EXPECT_EQ(written(c.write), c.expected) << c.name;
}

TEST(SjisOutput, UnconvertedWhenSwitchedOff)
{
    // The setting is global, so it is put back for later tests. EXPECT_EQ does not return on
    // failure, so the restore is still reached.
    int32_t saved = utf8_messages;
    utf8_messages = 0;
    EXPECT_EQ(written([](FILE *f) { xl8_fputs(PANIC_SJIS, f); }), PANIC_SJIS);
    // Here %% does write a percent sign, unlike in the converting mode tested above.
    EXPECT_EQ(written([](FILE *f) { xl8_fprintf(f, "%d%%%s", 3, PANIC_SJIS); }),
              std::string("3%") + PANIC_SJIS);
    utf8_messages = saved;
}

TEST(SjisOutput, InsertedTexts)
{
    // The "$C" writer keeps texts that do not read as Shift_JIS.
    struct Case {
        const char *name;
        std::string text;
        std::string expected;
    };
    // The choice is made for the whole text, not pair by pair: in "\xE3\x83\x91.f90" the bytes E3
    // 83 form a Shift_JIS pair, but 91 is followed by 2E, below the trail range, and all the bytes
    // come out unchanged.
    const Case cases[] = {
        {"ASCII", "/tmp/a.f90", "/tmp/a.f90"},
        {"UTF-8 path", "/tmp/donn\xC3\xA9" "es.f90", "/tmp/donn\xC3\xA9" "es.f90"},
        {"UTF-8 Japanese", "\xE3\x83\x91.f90", "\xE3\x83\x91.f90"},
        {"Shift_JIS", PANIC_SJIS, PANIC_UTF8},
        {"lead byte at the end", "a\x83", "a\x83"},
        {"unknown pair", "\xFF\x41", "\xFF\x41"},
        {"Latin-1", "caf\xE9", "caf\xE9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(written([&](FILE *f) { xl8_fputs_inserted(c.text.c_str(), f); }), c.expected)
            << c.name;
}
