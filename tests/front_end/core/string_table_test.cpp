// The string table: interning, lookup, growth, text blocks and the checks
// of Stringptr handles.
//
// The table is process-wide and has no reset.  Each test makes sure it has
// been created once in this process and builds its expectations relative to
// the state it finds (the tests may run one per process or all in one).
// Tests that need a fresh table start one (inistr_ again), in a child
// process when the test ends the process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "death_test.h"
#include "core/string_table.h"

namespace {

constexpr uint32_t BLOCK = 262144;

class StringTable : public testing::Test {
protected:
    void SetUp() override
    {
        static bool created = false;
        if (!created) {
            inistr_();
            created = true;
        }
    }
};

uint32_t position(Stringptr h) { return h - STRINGPTR_BASE; }

Stringptr intern(const std::string &s) { return addchs_(s.data(), int32_t(s.size())); }

std::string text_of(Stringptr h) { return strptr_to_charp(h); }

// The current hash mask, read back through hash(): the one-byte text 0xFF
// sums to -113, and -113 AND mask is mask - 112.
int32_t current_mask() { return hash("\xff", 1) + 112; }

// A fresh name on every call, unlike any other text of these tests.
std::string fresh_name(const char *stem)
{
    static int serial = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%d", stem, serial++);
    return buf;
}

TEST_F(StringTable, PredefinedTextsArePlacedInOrder)
{
    struct Predefined {
        Stringptr handle;
        const char *text;
    };
    const Predefined predefined[] = {
        {concat_string, "//"}, {equals_string, "="}, {expon_string, "**"},
        {minus_string, "-"}, {op_and_string, ".AND."}, {op_eq_string, ".EQ."},
        {op_eqv_string, ".EQV."}, {op_ge_string, ".GE."}, {op_gt_string, ".GT."},
        {op_le_string, ".LE."}, {op_lt_string, ".LT."}, {op_ne_string, ".NE."},
        {op_neqv_string, ".NEQV."}, {op_not_string, ".NOT."}, {op_or_string, ".OR."},
        {plus_string, "+"}, {read_formatted_string, "READ(FORMATTED)"},
        {read_unformatted_string, "READ(UNFORMATTED)"},
        {write_formatted_string, "WRITE(FORMATTED)"},
        {write_unformatted_string, "WRITE(UNFORMATTED)"}, {slash_string, "/"},
        {star_string, "*"}, {name_c_funptr, "C_FUNPTR"}, {name_c_ptr, "C_PTR"},
        {name_dim, "DIM"}, {name_event_type, "EVENT_TYPE"}, {name_im, "IM"},
        {name_iso_c_binding, "ISO_C_BINDING"}, {name_iso_fortran_env, "ISO_FORTRAN_ENV"},
        {name_kind, "KIND"}, {name_len, "LEN"}, {name_lock_type, "LOCK_TYPE"},
        {name_re, "RE"}, {name_team_type, "TEAM_TYPE"}, {kwd_acquired_lock, "ACQUIRED_LOCK"},
        {kwd_new_index, "NEW_INDEX"}, {kwd_quiet, "QUIET"}, {kwd_stat, "STAT"},
        {kwd_team, "TEAM"}, {kwd_team_number, "TEAM_NUMBER"},
        {kwd_until_count, "UNTIL_COUNT"}, {name_csize, "CSIZE"}, {name_data, "_DATA"},
        {name_dtp, "DTP"}, {name_i, "I"}, {name_ifile, "_IFILE"}, {name_ioctx, "_IOCTX"},
        {name_isize, "ISIZE"}, {name_j, "J"}, {name_n, "N"}, {name_p, "P"},
        {name_pos, "POS"}, {name_sz, "SZ"}, {name_team_info, "_TEAM_INFO"},
        {unnamed_blockdata, "$block"}, {unnamed_common, "$common"}, {unnamed_main, "$main$"},
    };
    ASSERT_EQ(std::size(predefined), 57u);
    EXPECT_EQ(position(concat_string), 1u);
    EXPECT_EQ(position(equals_string), 4u);
    EXPECT_EQ(mkstring("//"), concat_string);
    EXPECT_EQ(find_string("//"), concat_string);
    // Packed one after the other in block 0, each with its NUL.
    uint32_t expected = 1;
    for (const Predefined &p : predefined) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(position(p.handle), expected);
        EXPECT_STREQ(strptr_to_charp(p.handle), p.text);
        EXPECT_EQ(find_string(p.text), p.handle);
        EXPECT_EQ(mkstring(p.text), p.handle);
        expected += uint32_t(std::strlen(p.text)) + 1;
    }
}

TEST_F(StringTable, EqualTextsGiveEqualHandles)
{
    // Texts given by pointer and length; some hold a NUL or bytes of 0x80
    // and above, and the last two differ only in their length.
    const std::string texts[] = {
        "X", "ALPHA", std::string("A\0B", 3), std::string("A\0C", 3), "\x82\xa0\x82\xa2",
        std::string(31, 'Q'), std::string(32, 'Q'),
    };
    std::vector<Stringptr> handles;
    for (const std::string &t : texts) {
        SCOPED_TRACE(t);
        Stringptr h = intern(t);
        EXPECT_EQ(intern(t), h);
        EXPECT_EQ(std::string(strptr_to_charp(h), t.size()), t);
        EXPECT_EQ(strptr_to_charp(h)[t.size()], '\0');
        for (Stringptr other : handles) EXPECT_NE(other, h);
        handles.push_back(h);
    }
    // The text need not end with a NUL: the first 5 bytes of a longer buffer.
    const char buffer[] = "ALPHABET";
    EXPECT_EQ(addchs_(buffer, 5), mkstring("ALPHA"));
    EXPECT_EQ(find_string("ALPHA"), mkstring("ALPHA"));
    // find_string compares whole texts: "A" is not "A\0B".
    EXPECT_NE(find_string("A"), intern(std::string("A\0B", 3)));
}

TEST_F(StringTable, FindStringNeverInterns)
{
    std::string unknown = fresh_name("NEVER_INTERNED");
    std::string a = fresh_name("FIND_A"), b = fresh_name("FIND_B");
    Stringptr ha = intern(a);
    EXPECT_EQ(find_string(unknown.c_str()), 0u);
    Stringptr hb = intern(b);
    // Nothing was entered between the two: b follows a directly.
    EXPECT_EQ(position(hb), position(ha) + a.size() + 1);
    EXPECT_EQ(find_string(unknown.c_str()), 0u);
    EXPECT_EQ(find_string(a.c_str()), ha);
    EXPECT_EQ(find_string(b.c_str()), hb);
}

TEST_F(StringTable, EmptyTextIsInternedLikeAnyOther)
{
    EXPECT_EQ(hash("", 0), 0);
    Stringptr e = addchs_("", 0);
    EXPECT_GT(position(e), 0u);
    EXPECT_STREQ(strptr_to_charp(e), "");
    EXPECT_EQ(addchs_("", 0), e);
    EXPECT_EQ(mkstring(""), e);
    EXPECT_EQ(find_string(""), e);
    EXPECT_NE(e, concat_string);
    Stringptr after = intern(fresh_name("AFTER_EMPTY"));
    EXPECT_NE(after, e);
}

TEST_F(StringTable, HashIsTheWeightedSumOfTheFirst31SignedBytes)
{
    int32_t mask = current_mask();
    ASSERT_GE(mask, 4095);
    ASSERT_EQ(mask & (mask + 1), 0);  // one less than a power of two
    struct Case {
        std::string text;
        int32_t sum;
    };
    const Case cases[] = {
        {"", 0},
        {"A", 65 * 113},
        {"AB", 65 * 113 + 66 * 109},
        {"\x80", -128 * 113},                // bytes are signed
        {std::string(31, '\x01'), 1649},     // the sum of the 31 weights
        {std::string(40, '\x01'), 1649},     // bytes after the 31st do not count
        {std::string(30, '\x00') + "\x05", 5 * 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hash(c.text.data(), int32_t(c.text.size())), c.sum & mask);
    }
}

TEST_F(StringTable, TextsDifferingOnlyAfterByte31AreToldApart)
{
    std::string stem = fresh_name("LONG_COMMON_PREFIX_OF_THIRTY_ONE_BYTES");
    ASSERT_GE(stem.size(), 31u);
    std::string a = stem + "_A", b = stem + "_B";
    ASSERT_EQ(hash(a.data(), int32_t(a.size())), hash(b.data(), int32_t(b.size())));
    Stringptr ha = intern(a), hb = intern(b);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(text_of(ha), a);
    EXPECT_EQ(text_of(hb), b);
    EXPECT_EQ(find_string(a.c_str()), ha);
    EXPECT_EQ(find_string(b.c_str()), hb);
    EXPECT_EQ(intern(b), hb);
}

// The fill limit of a table with the given mask: 3600 per 4096 slots.
int32_t fill_limit(int32_t mask) { return int32_t((int64_t(mask) + 1) / 4096 * 3600); }

TEST_F(StringTable, GrowthKeepsEveryHandleValid)
{
    // Names of several shapes, long ones with high bytes among them (their
    // probe steps come out negative).
    std::vector<std::string> texts;
    std::vector<Stringptr> handles;
    auto add_new = [&] {
        std::string t;
        switch (texts.size() % 4) {
        case 0: t = fresh_name("V"); break;
        case 1: t = fresh_name("COMMON_BLOCK_MEMBER"); break;
        case 2: t = "\xff\xfe\xfd_" + fresh_name("H") + "_A_LONG_NAME_OF_HIGH_BYTES"; break;
        default: t = fresh_name("mod_") + "_MP_proc"; break;
        }
        texts.push_back(t);
        handles.push_back(intern(t));
    };
    auto all_valid = [&] {
        for (size_t i = 0; i < texts.size(); ++i) {
            if (text_of(handles[i]) != texts[i] || find_string(texts[i].c_str()) != handles[i] ||
                intern(texts[i]) != handles[i])
                return testing::AssertionFailure() << "lost " << texts[i];
        }
        return testing::AssertionSuccess();
    };

    // Start from a fresh table: the 57 predefined texts.
    inistr_();
    int32_t count = 57;
    ASSERT_EQ(current_mask(), 4095);
    std::vector<int32_t> seen = {4095};
    for (int round = 0; round < 4; ++round) {
        // Fill to the limit exactly: no growth yet, and find_string does
        // not grow it either.
        int32_t mask = current_mask();
        while (count < fill_limit(mask)) {
            add_new();
            ++count;
        }
        EXPECT_EQ(current_mask(), mask);
        EXPECT_EQ(find_string(fresh_name("NOT_THERE").c_str()), 0u);
        EXPECT_EQ(current_mask(), mask);
        // The next call grows, even when it only finds an existing text.
        EXPECT_EQ(intern(texts[0]), handles[0]);
        seen.push_back(current_mask());
        ASSERT_TRUE(all_valid());
    }
    // Fourfold up to 65536 slots, then twofold.
    EXPECT_EQ(seen, (std::vector<int32_t>{4095, 16383, 65535, 131071, 262143}));
}

// Generated names that share their first 31 bytes (module procedures of one
// long module name, say) have one first slot; the probe step must still
// spread them, or interning n of them costs n squared probes.
TEST_F(StringTable, NamesSharingTheirFirst31BytesStaySpread)
{
    const std::string prefix = "LONG_MODULE_NAME_FOR_PROCEDURES_MP_";  // 35 bytes
    std::vector<Stringptr> handles;
    uint64_t before = string_table_collision_steps();
    for (int i = 0; i < 40000; ++i) handles.push_back(intern(prefix + std::to_string(i)));
    for (int i = 0; i < 40000; ++i)
        ASSERT_EQ(find_string((prefix + std::to_string(i)).c_str()), handles[size_t(i)]);
    // 80000 lookups with spread probes take a few collision steps each on
    // average; one shared probe sequence took about n*n/2 = 8e8.
    EXPECT_LT(string_table_collision_steps() - before, uint64_t(80000) * 8);
}

TEST_F(StringTable, TextOfABlockOrMoreGetsABlockOfItsOwn)
{
    std::string big(BLOCK, 'B');
    std::string name = fresh_name("BIG");
    big.replace(0, name.size(), name);
    ASSERT_EQ(big.size(), BLOCK);
    Stringptr h1 = intern(big);
    EXPECT_EQ(position(h1) % BLOCK, 0u);
    EXPECT_EQ(text_of(h1), big);
    // Every byte of its block is text or its NUL.
    EXPECT_EQ(strptr_to_charp(h1 + BLOCK - 1)[0], 'B');
    // A second one goes to the next block: the first one's is full.
    std::string bigger(BLOCK + 100000, 'C');
    name = fresh_name("BIGGER");
    bigger.replace(0, name.size(), name);
    Stringptr h2 = intern(bigger);
    EXPECT_EQ(position(h2), position(h1) + BLOCK);
    EXPECT_EQ(text_of(h2), bigger);
    // Short texts still go to the earlier blocks.
    Stringptr small = intern(fresh_name("SMALL"));
    EXPECT_LT(position(small), position(h1));
    // And both are found again.
    EXPECT_EQ(intern(big), h1);
    EXPECT_EQ(intern(bigger), h2);
    EXPECT_EQ(find_string(bigger.c_str()), h2);
}

TEST_F(StringTable, LongTextsAreFoundAgain)
{
    // 40000 bytes: more than a signed 16-bit length can hold.
    std::string t(40000, 'L');
    std::string name = fresh_name("LONG");
    t.replace(0, name.size(), name);
    Stringptr h = intern(t);
    EXPECT_EQ(intern(t), h);
    EXPECT_EQ(mkstring(t.c_str()), h);
    EXPECT_EQ(find_string(t.c_str()), h);
    EXPECT_EQ(text_of(h), t);
}

TEST_F(StringTable, ShortTextNeverMatchesALongerOne)
{
    // A 65541-byte text whose bytes after the first five are NULs hashes
    // like its five-byte prefix, and its length is 5 modulo 65536.
    for (bool short_first : {false, true}) {
        SCOPED_TRACE(short_first);
        std::string prefix = short_first ? "ZYXWV" : "PQRST";
        std::string longer = prefix + std::string(65536, '\0');
        ASSERT_EQ(hash(prefix.data(), 5), hash(longer.data(), int32_t(longer.size())));
        Stringptr hs = 0, hl = 0;
        if (short_first) hs = intern(prefix);
        hl = intern(longer);
        if (!short_first) hs = intern(prefix);
        EXPECT_NE(hs, hl);
        EXPECT_EQ(intern(prefix), hs);
        EXPECT_EQ(intern(longer), hl);
        EXPECT_EQ(find_string(prefix.c_str()), hs);
        EXPECT_EQ(std::string(strptr_to_charp(hl), longer.size()), longer);
    }
}

TEST_F(StringTable, EvalcAndGetstringGiveTheText)
{
    Stringptr h = mkstring("REAL_VALUE");
    const char *text = nullptr;
    int32_t length = -1;
    evalc(h, &text, &length);
    EXPECT_EQ(text, strptr_to_charp(h));
    EXPECT_EQ(length, 10);

    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    length = -1;
    EXPECT_EQ(getstring(h, buffer, &length), strptr_to_charp(h));
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::string(buffer, 10), "REAL_VALUE");
    EXPECT_EQ(buffer[10], '#');  // no NUL copied
}

TEST_F(StringTable, BadHandlesArePanics)
{
    // In a fresh table: block 0 holds the predefined texts, the other 15
    // described blocks are not allocated yet.
    uint32_t end_of_block0 = position(unnamed_main) + 7;
    struct Case {
        Stringptr handle;
        std::string panic;
    };
    const Case cases[] = {
        {0u, "Not a Uindex"},
        {0xF0000001u, "Not a Uindex"},
        {INODE_BASE + 1, "Uindex type 1 is not Stringptr"},
        {SYMPTR_BASE + 1, "Uindex type 3 is not Stringptr"},
        {0x20000005u, "Uindex type 0 is not Stringptr"},
        {STRINGPTR_BASE, "Stringptr value is zero"},
        // at the end of the used bytes of block 0
        {STRINGPTR_BASE + end_of_block0,
         "Invalid string pointer (" + std::to_string(end_of_block0) + ")"},
        // in a described block that has no memory
        {STRINGPTR_BASE + 15 * BLOCK, "Invalid string pointer (3932160)"},
        // beyond the described blocks
        {STRINGPTR_BASE + 16 * BLOCK, "Invalid string pointer (4194304)"},
        {STRINGPTR_BASE + 0x7FFFFFF, "Invalid string pointer (134217727)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panic);
        EXPECT_PANIC(inistr_(); strptr_to_charp(c.handle), c.panic);
    }
    // The last byte used (the NUL of "$main$") is still a valid position.
    EXPECT_EQ(strptr_to_charp(STRINGPTR_BASE + end_of_block0 - 1)[0], '\0');
}

TEST_F(StringTable, NegativeLengthIsAPanic)
{
    EXPECT_PANIC(addchs_("X", -1), "Invalid string length (-1)");
}

TEST_F(StringTable, ExhaustingPositionsIsAPanic)
{
    // Positions end at block 512.  Each text of 262143 bytes fills a block
    // of its own; block 0 already holds the predefined texts.
    Child_result r = run_in_child([] {
        inistr_();
        std::string t(BLOCK - 1, 'E');
        for (uint32_t b = 1; b < 512; ++b) {
            std::snprintf(t.data(), 8, "%06u", b);
            t[6] = 'E';
            Stringptr h = intern(t);
            if (position(h) != b * BLOCK) {
                std::fprintf(stderr, "block %u at position %u\n", b, position(h));
                std::exit(1);
            }
        }
        std::fprintf(stderr, "511 blocks filled\n");
        // A short text still fits in block 0.
        if (position(mkstring("STILL_FITS")) >= BLOCK) std::exit(1);
        t[0] = 'X';
        intern(t);
    });
    EXPECT_FALSE(r.exited) << r.err;
    EXPECT_EQ(r.signal, SIGABRT) << r.err;
    EXPECT_EQ(r.err.rfind("511 blocks filled\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nPanic: Invalid index for Stringptr number\n"
                         "Internal Error -- please report this bug\n"),
              std::string::npos)
        << r.err;
}

} // namespace
