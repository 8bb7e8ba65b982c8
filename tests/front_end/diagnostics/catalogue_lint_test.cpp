// Lint of the message catalogues and phrase tables: sizes, sentinels, class
// prefixes, the "$" insertions as the reporter's pre-scan reads them, the
// "%" formats of the phrase tables, and a few texts that callers rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "diagnostics/catalogues.h"

namespace {

// ---------------------------------------------------------------------------
// The insertion scan.  Walks a text the way the reporter's pre-scan does and
// returns the letter of each argument slot in slot order (its "signature"),
// or sets `fault` to why the reporter would print a CORRUPT form instead.

struct Insertion_scan {
    // Compare it only when fault is empty: a gap in the numbers is found while this is being
    // built, so "$1X and $3T" leaves "X" here.
    std::string signature;   // one letter per slot, slot 1 first
    std::string fault;       // empty for a sound text
};

// Case matters: C and c are separate letters. O is absent, which is why "$O in !$OMP" counts as a
// fault.
constexpr std::string_view insertion_letters = "CcDEHILNPSTVWX";

// Stops at the first fault. A text may number its insertions or leave them sequential, but may not
// mix the two; either way each one fills a slot, and the signature is read from the slots
// afterwards.
Insertion_scan scan_insertions(const char *text)
{
    Insertion_scan r;
    // Slots count from 0 here and from 1 in the messages. A zero entry is a slot not yet used.
    char slots[10] = {};
    bool sequential = false, numbered = false;
    // Starting at -1 gives the first sequential insertion slot 0.
    int previous = -1, used = 0;
    // Unsigned bytes, because plain char may be signed and the comparisons with 0x80 would then
    // fail.
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    // The header has no increment: each branch advances i by the bytes it used.
    for (std::size_t i = 0; p[i] != 0;) {
        // The pair is skipped whole, so a "$" that is a trail byte, as in "\x82$X", starts no
        // insertion. The test of the second byte keeps i from jumping over the final NUL.
        if (p[i] >= 0x80 && p[i + 1] != 0) {   // a Shift_JIS pair
            i += 2;
            continue;
        }
        // A "$" is literal at the end of the text, before a space and before a Shift_JIS pair.
        // Only one byte is skipped, so the pair after a "$" is handled on the next pass.
        if (p[i] != '$' || p[i + 1] == 0 || p[i + 1] == ' ' || (p[i + 1] >= 0x80 && p[i + 2] != 0)) {
            ++i;
            continue;
        }
        int slot;
        unsigned char letter;
        if (p[i + 1] >= '0' && p[i + 1] <= '9') {
            // $1 to $9 are slots 0 to 8, and $0 is the tenth, slot 9.
            slot = p[i + 1] == '0' ? 9 : p[i + 1] - '1';
            letter = p[i + 2];
            if (sequential) {
                r.fault = "numbered insertion after a sequential one";
                return r;
            }
            numbered = true;
            // When the text ends at the digit, i stays on the NUL and the letter test below
            // reports the fault.
            i += letter != 0 ? 3 : 2;
        } else {
            slot = previous + 1;
            letter = p[i + 1];
            if (numbered) {
                r.fault = "sequential insertion after a numbered one";
                return r;
            }
            sequential = true;
            i += 2;
        }
        // Only sequential insertions get this far: the eleventh "$I" gives slot 10. The test must
        // come before slots is indexed.
        if (slot > 9) {
            r.fault = "more than ten insertions";
            return r;
        }
        // Only numbered insertions can repeat a slot, since sequential ones always move on by one.
        if (slots[slot] != 0) {
            r.fault = "slot " + std::to_string(slot + 1) + " used twice";
            return r;
        }
        if (letter == 0 || insertion_letters.find(char(letter)) == std::string_view::npos) {
            r.fault = std::string("unknown insertion letter '") + char(letter) + "'";
            return r;
        }
        slots[slot] = char(letter);
        previous = slot;
        ++used;
    }
    // The used slots are all different, so they run from 1 without a gap exactly when the first
    // `used` entries are filled. "$2T then $1X" gives "XT"; "$1X and $3T" uses two slots but finds
    // the second empty.
    for (int s = 0; s < used; ++s) {
        if (slots[s] == 0) {
            r.fault = "numbered insertions not consecutive from 1";
            return r;
        }
        r.signature += slots[s];
    }
    return r;
}

// Matches a letter, a colon and a space, as in "E: ", or X with a digit, as in "X3: ". Each &&
// stops at the first mismatch, so a short text is not read past its NUL.
bool has_class_prefix(const char *t)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (letter(t[0]) && t[1] == ':' && t[2] == ' ')
        return true;
    return t[0] == 'X' && t[1] >= '0' && t[1] <= '9' && t[2] == ':' && t[3] == ' ';
}

// The "%" conversions of a phrase text in order ("d", "ld", "s" ...), or a
// fault for anything but %c %d %ld %o %s.
bool format_conversions(const char *t, std::string &out, std::string &fault)
{
    // Conversions are appended to out, so the caller passes an empty string; "%s@%s" gives "s s ".
    // Flags, widths and "%%" are all faults, and "ld" is kept apart from "d" because the two take
    // arguments of different types.
    for (const char *p = std::strchr(t, '%'); p != nullptr; p = std::strchr(p, '%')) {
        ++p;
        if (*p == 'l' && p[1] == 'd') {
            out += "ld ";
            p += 2;
        } else if (*p == 'c' || *p == 'd' || *p == 'o' || *p == 's') {
            out += *p;
            out += ' ';
            ++p;
        } else {
            fault = std::string("bad conversion %") + (*p ? *p : '?');
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------

struct Catalogue {
    const char *name;
    // The number of the first message, how many messages follow from it, and how many null entries
    // close the array after them.
    int first, count, nulls;
    const char *const *english, *const *nihongo;
    std::size_t english_size, nihongo_size;
    const char *first_text, *last_text;
};

const Catalogue catalogues[] = {
    {"semsg", SEMSG_FIRST, SEMSG_COUNT, 2, english_semsg, nihongo_semsg, std::size(english_semsg),
     std::size(nihongo_semsg), "Semantic error", "This is the last semantic error."},
    {"ypmsg", YPMSG_FIRST, YPMSG_COUNT, 0, english_ypmsg, nihongo_ypmsg, std::size(english_ypmsg),
     std::size(nihongo_ypmsg), "Pass 1 error", "This is the last parser error message."},
};

struct Phrase_table {
    const char *name;
    int rows;
    const char *const *english, *const *nihongo;
    std::size_t english_size, nihongo_size;
    // The address of the pointer that select_catalogues sets, so a test sees the present choice
    // each time it reads through it.
    const char *const *const *working;
};

// Builds one row from a table's name. Ordinal gives the string "Ordinal", the arrays
// english_Ordinal and nihongo_Ordinal with their real sizes, and the address of the working
// pointer Ordinal.
#define KELVO_PHRASE_TABLE_ROW(name, rows) \
    {#name, rows, english_##name, nihongo_##name, std::size(english_##name), std::size(nihongo_##name), &name},
const Phrase_table phrase_tables[] = {KELVO_PHRASE_TABLES(KELVO_PHRASE_TABLE_ROW)};
#undef KELVO_PHRASE_TABLE_ROW

TEST(CatalogueLint, SizesSentinelsAndNoGaps)
{
    EXPECT_EQ(SEMSG_LAST - SEMSG_FIRST + 1, SEMSG_COUNT);
    EXPECT_EQ(YPMSG_LAST - YPMSG_FIRST + 1, YPMSG_COUNT);
    // The counts agree with the last numbers checked further down: 3000 + 2702 - 1 is 5701, and
    // 1000 + 952 - 1 is 1951. Adding a message means changing these too.
    EXPECT_EQ(SEMSG_COUNT, 2702);
    EXPECT_EQ(YPMSG_COUNT, 952);
    for (const Catalogue &c : catalogues) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.english_size, std::size_t(c.count + c.nulls));
        EXPECT_EQ(c.nihongo_size, std::size_t(c.count + c.nulls));
        for (const char *const *table : {c.english, c.nihongo}) {
            // ASSERT leaves the whole test at the first gap, so the tables after it go unchecked
            // in that run.
            for (int k = 0; k < c.count; ++k)
                ASSERT_NE(table[k], nullptr) << "message " << c.first + k;
            for (int k = c.count; k < c.count + c.nulls; ++k)
                EXPECT_EQ(table[k], nullptr);
            EXPECT_STREQ(table[0], c.first_text);
            EXPECT_STREQ(table[c.count - 1], c.last_text);
        }
    }
}

TEST(CatalogueLint, TextsAreSoundForTheReporter)
{
    for (const Catalogue &c : catalogues) {
        for (int k = 0; k < c.count; ++k) {
            const int n = c.first + k;
            // Signatures follow slot order, not text order, so a Japanese text may say "$2T ...
            // $1X" where the English says "$X ... $T".
            const Insertion_scan e = scan_insertions(c.english[k]);
            const Insertion_scan j = scan_insertions(c.nihongo[k]);
            EXPECT_FALSE(has_class_prefix(c.english[k])) << n << " \"" << c.english[k] << "\"";
            EXPECT_FALSE(has_class_prefix(c.nihongo[k])) << n;
            EXPECT_EQ(e.fault, "") << n << " \"" << c.english[k] << "\"";
            EXPECT_EQ(j.fault, "") << n << " (Japanese)";
            // Both languages are called with the same arguments.
            EXPECT_EQ(e.signature, j.signature) << n;
        }
    }
}

// The scan above is what the catalogue test leans on: make sure it sees
// each kind of fault, and passes what the reporter accepts.
TEST(CatalogueLint, InsertionScanItself)
{
    struct Case {
        const char *text, *signature;
        bool sound;
    };
    const Case cases[] = {
        {"no insertions", "", true},
        {"$X is $C of $T", "XCT", true},
        {"$2T then $1X", "XT", true},
        {"Cannot open file \"$c\" - $E", "cE", true},
        {"Name contains $ character", "", true},
        {"cost in $", "", true},
        {"$\x82\xa0 is not one", "", true},            // "$" before a Shift_JIS character
        {"\x82$X", "", true},                          // "$" as a Shift_JIS trail byte
        {"$1I $2I $3I $4I $5I $6I $7I $8I $9I $0I", "IIIIIIIIII", true},
        {"$1X and $T", "", false},                     // sequential after numbered
        {"$T and $1X", "", false},                     // numbered after sequential
        {"$1X and $1T", "", false},                    // a slot used twice
        {"$1X and $3T", "", false},                    // a gap in the numbers
        {"$Q is no letter", "", false},
        {"$O in !$OMP", "", false},
        {"ends in $1", "", false},
        {"$I $I $I $I $I $I $I $I $I $I $I", "", false},
    };
    for (const Case &c : cases) {
        const Insertion_scan r = scan_insertions(c.text);
        EXPECT_EQ(r.fault.empty(), c.sound) << c.text << ": " << r.fault;
        // An unsound text may leave a partial signature, so only sound ones are compared.
        if (c.sound) {
            EXPECT_EQ(r.signature, c.signature) << c.text;
        }
    }
}

TEST(CatalogueLint, PhraseTables)
{
    EXPECT_EQ(std::size(phrase_tables), 19u);
    for (const Phrase_table &t : phrase_tables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.english_size, std::size_t(t.rows));
        EXPECT_EQ(t.nihongo_size, std::size_t(t.rows));
        for (int k = 0; k < t.rows; ++k) {
            // ASSERT, because format_conversions would search a null pointer.
            ASSERT_NE(t.english[k], nullptr) << k;
            ASSERT_NE(t.nihongo[k], nullptr) << k;
            // Fresh for each row, since format_conversions appends.
            std::string e, j, fault;
            EXPECT_TRUE(format_conversions(t.english[k], e, fault)) << k << ": " << fault;
            EXPECT_TRUE(format_conversions(t.nihongo[k], j, fault)) << k << ": " << fault;
            // These formats have no numbered slots, so both languages must take their values in
            // the same order.
            EXPECT_EQ(e, j) << "row " << k << " takes other values in Japanese";
        }
    }
}

TEST(CatalogueLint, TextsCallersRelyOn)
{
    struct Case {
        int number;
        const char *text;
    };
    const Case cases[] = {
        {1000, "Pass 1 error"},
        {1363, "Syntax error"},
        {1533, "Badly formed real number"},
        {1540, "Invalid space within kind specifier"},
        {1773, "Program too complicated: parsing stack overflowed"},
        {1941, "Syntax error in statement function definition of $X"},
        {1951, "This is the last parser error message."},
        {3000, "Semantic error"},
        {4019, "Integer zero raised to a negative power"},
        {4020, "Integer zero raised to zeroth power"},
        {4021, "Integer overflow for exponentiation $V**$V"},
        {1843, "SEQUENCE not allowed for type $1S because it has type parameters"},
        {3664, "Initialisation \"=>\" must be followed by \"NULL()\""},
        {5701, "This is the last semantic error."},
    };
    // The same texts are expected from both catalogues, so these entries stay in English in the
    // Japanese one as well.
    for (const char *const *sem : {english_semsg, nihongo_semsg}) {
        const char *const *yp = sem == english_semsg ? english_ypmsg : nihongo_ypmsg;
        for (const Case &c : cases) {
            // The number picks the catalogue and then the row: 4021 is sem[1021] and 1843 is
            // yp[843].
            const char *t = c.number >= SEMSG_FIRST ? sem[c.number - SEMSG_FIRST] : yp[c.number - YPMSG_FIRST];
            EXPECT_STREQ(t, c.text) << c.number;
        }
    }

    EXPECT_STREQ(english_Ordinal[0], "First");
    EXPECT_STREQ(english_Ordinal[30], "Thirty-first");
    EXPECT_EQ(Ordinal_rows, 31);
    EXPECT_STREQ(english_argument_count[0], "no argument");
    EXPECT_STREQ(english_argument_count[1], "1 argument");
    EXPECT_STREQ(english_argument_count[2], "%d arguments");
    EXPECT_STREQ(english_f90com_message[0], "E: Cannot open file \"$c\" - $E");
    EXPECT_STREQ(english_token_context_msg[2], "detected at %s@%s\n");
    EXPECT_STREQ(english_lexer_error_message[10], "Invalid character - octal value %o");
    EXPECT_STREQ(english_blockname_string[24], "block");
    EXPECT_STREQ(english_node_is_writable_condition[16], "has a subcomponent of type EVENT_TYPE");
}

TEST(CatalogueLint, ShiftJisTexts)
{
    EXPECT_STREQ(english_BLOCK_construct_name, "BLOCK construct");
    EXPECT_STREQ(english_BLOCK_DATA_program_unit, "BLOCK DATA program unit");
    // "BLOCK" and the two characters of "construct"; the first trail byte is
    // 0x5C, the byte of a backslash.
    EXPECT_STREQ(nihongo_BLOCK_construct_name, "BLOCK\x8d\x5c\x95\xb6");
    EXPECT_STREQ(nihongo_BLOCK_DATA_program_unit,
                 "\x8f\x89\x8a\xfa\x92\x6c\x90\xdd\x92\xe8\x83\x76\x83\x8d\x83\x4f\x83\x89\x83\x80\x92\x50\x88\xca");
    // The Japanese reason phrases: "is not a variable", and a row that keeps
    // an English keyword between Shift_JIS characters.
    EXPECT_STREQ(nihongo_node_is_writable_condition[0],
                 "\x95\xcf\x90\x94\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1");
    EXPECT_STREQ(nihongo_node_is_writable_condition[1],
                 "\x95\xcf\x90\x94\x82\xaa" "INTENT(IN)" "\x91\xae\x90\xab\x82\xf0\x8e\x9d\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7");
    // Every Japanese text is well-formed Shift_JIS: a lead byte is followed
    // by a valid trail byte.
    auto well_formed = [](const char *t) {
        const auto *p = reinterpret_cast<const unsigned char *>(t);
        for (std::size_t i = 0; p[i] != 0; ++i) {
            const unsigned char c = p[i];
            // Lead bytes open a two-byte character. A text cut off after one has d equal to 0,
            // which the trail test refuses before i can pass the NUL.
            if ((c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc)) {
                const unsigned char d = p[i + 1];
                if (d < 0x40 || d == 0x7f || d > 0xfc)
                    return false;
                // Skips the trail byte; the loop's own step then moves to the next character.
                ++i;
            } else if (c >= 0x80 && !(c >= 0xa1 && c <= 0xdf)) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(well_formed(nihongo_BLOCK_construct_name));
    EXPECT_TRUE(well_formed(nihongo_BLOCK_DATA_program_unit));
    for (const Phrase_table &t : phrase_tables)
        for (int k = 0; k < t.rows; ++k)
            EXPECT_TRUE(well_formed(t.nihongo[k])) << t.name << " " << k;
    for (const Catalogue &c : catalogues)
        for (int k = 0; k < c.count; ++k)
            EXPECT_TRUE(well_formed(c.nihongo[k])) << c.first + k;
}

TEST(CatalogueLint, SelectionPointsEveryTableAtOneLanguage)
{
    // Japanese comes first so that 0 has to switch every table back; 2 shows that a value other
    // than 1 also means English.
    for (int language : {1, 0, 2}) {
        select_catalogues(language);
        const bool japanese = language == 1;
        EXPECT_EQ(semsg, japanese ? nihongo_semsg : english_semsg);
        EXPECT_EQ(ypmsg, japanese ? nihongo_ypmsg : english_ypmsg);
        for (const Phrase_table &t : phrase_tables)
            EXPECT_EQ(*t.working, japanese ? t.nihongo : t.english) << t.name << " language " << language;
    }
    // The working pointers are global, so English is set again for whatever runs next in this
    // process.
    select_catalogues(0);
}

}  // namespace
