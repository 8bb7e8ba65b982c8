// The character folders against gfortran 12's own constant folding
// (character_fold_golden.inc, written by
// front_end/tools/make_character_fold_golden.py): INDEX, SCAN and VERIFY
// with and without BACK, LEN_TRIM, CHAR, ACHAR, ICHAR and IACHAR for
// characters of kind 1 and kind 4.  A value gfortran folds must be folded
// to the same value; a case gfortran refuses must be an error here.  Every
// other outcome is a deliberate difference, a row of the difference table
// with its reason and the message given in place of gfortran's value.
// gfortran has no two-byte character kind: those rows are written here, for
// JIS and UCS_2 alike.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "expr/expr.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"

using namespace fold_driver;

namespace {

// The diagnostic column is only tested for equality with this value, so a row holding anything
// else is treated as folded and its value column is compared.
constexpr int REFUSED = 6;

// Rows are positional aggregates, here and in the included table, so the order of these fields is
// part of the row format.
struct Golden_character {
    const char *name;
    int kind;  // character kind: 1, 4, or 2 for the rows written here
    // Held as 32-bit codes whatever the kind; units() narrows them to the width under test. The
    // length column, not a terminator, says how many codes count, so trailing blanks and empty
    // strings are exact.
    const char32_t *string;
    int string_length;
    const char32_t *other;
    int other_length;
    // 0 and 1 are both passed as an explicit LOGICAL(4) argument, so a row with 0 tests
    // BACK=.FALSE. and not a missing BACK.
    int back;         // -1 absent
    int result_kind;  // INTEGER kind of the result, 0 for CHAR and ACHAR
    int64_t i;        // I of CHAR and ACHAR
    int diagnostic;   // 0, or 6 refused
    int64_t value;
};
const Golden_character golden[] = {
#include "character_fold_golden.inc"
};

// Rows of the two-byte kinds, with the answers of the kernels' rules.
const Golden_character two_byte[] = {
    {"INDEX", 2, U"ABCABC", 6, U"BC", 2, -1, 4, 0, 0, 2},
    {"INDEX", 2, U"ABCABC", 6, U"BC", 2, 1, 4, 0, 0, 5},
    {"INDEX", 2, U"ABC", 3, U"", 0, 1, 4, 0, 0, 4},
    {"INDEX", 2, U"", 0, U"", 0, 0, 4, 0, 0, 1},
    {"INDEX", 2, U"A\U00000141A\U00000141", 4, U"\U00000141", 1, 1, 4, 0, 0, 4},
    {"INDEX", 2, U"A\U0000FFFFB", 3, U"\U000000FF", 1, -1, 4, 0, 0, 0},
    {"SCAN", 2, U"FORTRAN", 7, U"TR", 2, -1, 4, 0, 0, 3},
    {"SCAN", 2, U"FORTRAN", 7, U"TR", 2, 1, 8, 0, 0, 5},
    {"SCAN", 2, U"FORTRAN", 7, U"", 0, 0, 4, 0, 0, 0},
    {"SCAN", 2, U"A\U00000141B", 3, U"\U00000141", 1, -1, 2, 0, 0, 2},
    {"VERIFY", 2, U"AABA", 4, U"A", 1, -1, 4, 0, 0, 3},
    {"VERIFY", 2, U"AAA", 3, U"A", 1, 1, 4, 0, 0, 0},
    {"VERIFY", 2, U"AB", 2, U"", 0, 1, 4, 0, 0, 2},
    {"VERIFY", 2, U"\U00000141\U00000141A", 3, U"\U00000141", 1, -1, 4, 0, 0, 3},
    {"LEN_TRIM", 2, U"AB  ", 4, U"", 0, -1, 4, 0, 0, 2},
    {"LEN_TRIM", 2, U"   ", 3, U"", 0, -1, 4, 0, 0, 0},
    {"LEN_TRIM", 2, U"A\U00002020", 2, U"", 0, -1, 4, 0, 0, 2},
    {"LEN_TRIM", 2, U"A\U00000120 ", 3, U"", 0, -1, 4, 0, 0, 2},
    {"CHAR", 2, U"", 0, U"", 0, -1, 0, 255, 0, 255},
    {"CHAR", 2, U"", 0, U"", 0, -1, 0, 65535, 0, 65535},
    {"CHAR", 2, U"", 0, U"", 0, -1, 0, 65536, REFUSED, 0},
    {"ACHAR", 2, U"", 0, U"", 0, -1, 0, 40000, 0, 40000},
    {"ACHAR", 2, U"", 0, U"", 0, -1, 0, -1, REFUSED, 0},
    {"ICHAR", 2, U"\U0000FFFF", 1, U"", 0, -1, 4, 0, 0, 65535},
    {"ICHAR", 2, U"\U00007FFF", 1, U"", 0, -1, 2, 0, 0, 32767},
    {"ICHAR", 2, U"\U00008000", 1, U"", 0, -1, 2, 0, REFUSED, 0},
    {"IACHAR", 2, U"\U000000C8", 1, U"", 0, -1, 1, 0, REFUSED, 0},
    {"IACHAR", 2, U"\U0000FFFF", 1, U"", 0, -1, 8, 0, 0, 65535},
    {"ICHAR", 2, U"", 0, U"", 0, -1, 4, 0, REFUSED, 0},
    {"IACHAR", 2, U"AB", 2, U"", 0, -1, 4, 0, REFUSED, 0},
};

// Any kind without a case of its own, 4 included, yields the default INTEGER.
uint32_t integer_code(int kind)
{
    switch (kind) {
    case 1: return CD_INTEGER1;
    case 2: return CD_INTEGER2;
    case 8: return CD_INTEGER8;
    default: return CD_INTEGER4;
    }
}

// Bytes per character. JIS and UCS_2 both take the last branch, as would any code other than the
// two tested.
size_t size_of(uint32_t code) { return code == CD_CHARACTER ? 1 : code == CD_UCS4 ? 4 : 2; }

// Lays the codes out as consecutive characters of the cdtype's width in host byte order. Two codes
// in a two-byte kind give four bytes, the second starting at offset 2. A length of 0 gives an
// empty vector. Bits above the width are dropped, so a row must hold codes that fit its kind.
std::vector<unsigned char> units(uint32_t code, const char32_t *text, int length)
{
    const size_t size = size_of(code);
    std::vector<unsigned char> b(size_t(length) * size);
    for (int k = 0; k < length; ++k) {
        const uint32_t c = uint32_t(text[k]);
        if (size == 1) b[size_t(k)] = uint8_t(c);
        else if (size == 2) { const uint16_t u = uint16_t(c); std::memcpy(&b[size_t(k) * 2], &u, 2); }
        else std::memcpy(&b[size_t(k) * 4], &c, 4);
    }
    return b;
}

Inode chars(uint32_t code, const char32_t *text, int length)
{
    const std::vector<unsigned char> b = units(code, text, length);
    // The length is counted in characters and the last argument is the bytes of one, so the buffer
    // holds their product.
    return intrinsic_reference::with_kind(char_scalar(code, b.data(), uint32_t(length), size_of(code)));
}

// What this system makes of a row: an error (the number of its message) or
// a folded value.
struct Outcome {
    bool error;
    // 0 when the row folded, and also when a folder refused without leaving a message.
    int message;
    int64_t value;
};

// Fills the global argument slots the folders read. A node of 0 marks an absent argument but still
// takes up its position, and slots past the end of the list are marked absent, so nothing from the
// previous row counts as present. Nodes after the fourth are ignored.
void set_args(std::vector<Inode> nodes)
{
    for (size_t k = 0; k < 4; ++k) {
        arg_present[k] = k < nodes.size() && nodes[k] != 0;
        // An absent slot keeps its old node; arg_present alone says whether it counts.
        if (arg_present[k]) arg[k] = int32_t(nodes[k]);
    }
}

// Turns a folder's return value into an Outcome. On success the value is left 0 for the caller to
// fill in, since reading it depends on the result type. On refusal the last message is taken,
// which is why fold() clears the list before each row.
Outcome finish(Inode ref, int32_t accepted)
{
    if (!accepted) return {true, messages().empty() ? 0 : messages().back().number, 0};
    EXPECT_TRUE(tree_node(ref)->flags & NODE_FLAG_CONSTANT);
    return {false, 0, 0};
}

// Calls the folders directly with hand-filled argument slots, not through the intrinsic entry, so
// the slot order used here must match what each folder expects.
Outcome fold(const Golden_character &c, uint32_t code)
{
    messages().clear();
    const std::string name = c.name;
    // len_trim works on the raw characters and needs no reference node, so this branch never
    // reports an error and ignores the result kind.
    if (name == "LEN_TRIM") {
        const std::vector<unsigned char> b = units(code, c.string, c.string_length);
        return {false, 0, len_trim(b.empty() ? nullptr : b.data(), c.string_length, int32_t(code))};
    }
    // Kind 4 is the default and 0 marks a character result; both leave the node 0, which set_args
    // records as an absent KIND.
    const Inode kind = c.result_kind != 4 && c.result_kind != 0 ? int_scalar(CD_INTEGER4, c.result_kind) : 0;
    if (name == "CHAR" || name == "ACHAR") {
        const Inode ref = intrinsic_reference::with_kind(result_node(code, 0, 1));
        // The assignment replaces all flags, so the constant flag that finish() checks has to come
        // from the folder.
        tree_node(ref)->flags = NODE_FLAG_INTRINSIC_DONE;
        set_args({int_scalar(CD_INTEGER4, c.i)});
        Outcome o = finish(ref, evaluate_char(ref, name == "ACHAR"));
        if (!o.error) {
            // Only one, two or four bytes are copied below, so the rest must already be zero for
            // the comparison with the row's value.
            uint32_t v = 0;
            std::memcpy(&v, get_valuep(ref), size_of(code));
            o.value = v;
        }
        return o;
    }
    const Inode ref = intrinsic_reference::with_kind(result_node(integer_code(c.result_kind)));
    tree_node(ref)->flags = NODE_FLAG_INTRINSIC_DONE;
    int32_t accepted;
    if (name == "ICHAR" || name == "IACHAR") {
        // KIND is the second argument here but the fourth for the searches below.
        set_args({chars(code, c.string, c.string_length), kind});
        accepted = evaluate_ichar(ref, name == "IACHAR");
    } else {
        const String_search_kernel kernel = name == "INDEX" ? index_function
                                            : name == "SCAN" ? scan_intrinsic
                                                             : verify_intrinsic;
        const Inode back = c.back < 0 ? 0 : intrinsic_reference::with_kind(int_scalar(CD_LOGICAL4, c.back));
        // With BACK absent its 0 still holds the third slot, so KIND stays in the fourth.
        set_args({chars(code, c.string, c.string_length), chars(code, c.other, c.other_length), back, kind});
        accepted = evaluate_scan_verify(ref, kernel, EXPR_CONSTANT, mkstring(c.name));
    }
    Outcome o = finish(ref, accepted);
    if (!o.error) o.value = get_iscalar(ref);
    return o;
}

std::string describe(const Golden_character &c)
{
    std::string s = std::string(c.name) + " kind " + std::to_string(c.kind) + " '";
    // Long strings are cut after 12 characters and the length is appended, which keeps the
    // 200-character rows readable. Codes from 0x7F up print as a question mark.
    for (int k = 0; k < c.string_length && k < 12; ++k) s += c.string[k] < 0x7F ? char(c.string[k]) : '?';
    if (c.string_length > 12) s += "...(" + std::to_string(c.string_length) + ")";
    s += "' '";
    for (int k = 0; k < c.other_length; ++k) s += c.other[k] < 0x7F ? char(c.other[k]) : '?';
    return s + "' back " + std::to_string(c.back) + " result kind " + std::to_string(c.result_kind) + " i " +
           std::to_string(c.i);
}

bool is_code(const Golden_character &c)
{
    const std::string n = c.name;
    return n == "ICHAR" || n == "IACHAR";
}

// The largest value of an INTEGER kind.
int64_t largest(int kind) { return kind == 1 ? 127 : kind == 2 ? 32767 : INT32_MAX; }

// Where this system deliberately answers otherwise than gfortran: the
// rows, the message given in place of gfortran's value, and why.
struct Difference {
    const char *what;
    // Decides from the golden row alone, never from the outcome, so a wrong result cannot excuse
    // itself as a deliberate difference.
    std::function<bool(const Golden_character &)> applies;
    int message;
    const char *reason;
};
// The first entry that applies claims the row, so entries should not overlap.
const std::vector<Difference> differences = {
    {"ICHAR and IACHAR of a code beyond a small result kind",
     [](const Golden_character &c) {
         // The length is tested before the code is read. Code 200 matches for kind 1, being above
         // 127, but not for kind 2, whose limit is 32767.
         return is_code(c) && (c.result_kind == 1 || c.result_kind == 2) && c.string_length == 1 &&
                int64_t(c.string[0]) > largest(c.result_kind);
     },
     3936, "the code does not fit the result kind; gfortran wraps it silently (ICHAR(CHAR(200), KIND=1) is -56)"},
    {"SCAN and VERIFY of position 200 in an INTEGER(1) result",
     [](const Golden_character &c) {
         const std::string n = c.name;
         // The length test guards the read of element 199. That last character is position 200,
         // which is above the 127 an INTEGER(1) can hold.
         return (n == "SCAN" || n == "VERIFY") && c.result_kind == 1 && c.string_length == 200 &&
                c.string[199] == U'X' && c.string[0] != U'X';
     },
     3936, "the position does not fit the result kind; gfortran wraps SCAN's to -56 and keeps VERIFY's 200 in an "
           "INTEGER(1) (it refuses INDEX's, as this system does)"},
    {"CHAR and ACHAR of 0x110000 for UCS_4",
     [](const Golden_character &c) {
         const std::string n = c.name;
         return (n == "CHAR" || n == "ACHAR") && c.kind == 4 && c.i > 0x10FFFF;
     },
     3933, "0x10FFFF is the largest code of a four-byte character; gfortran accepts larger ones"},
};

class CharacterFoldDiff : public Fold {};

// Each golden row takes one of two paths: claimed by the difference table, it must fail with that
// entry's message; otherwise it must match gfortran's refusal or value.
TEST_F(CharacterFoldDiff, AgreesWithGfortranOrDiffersDeliberately)
{
    std::vector<int> per_difference(differences.size(), 0);
    int agreed = 0, values = 0;
    for (const Golden_character &c : golden) {
        const uint32_t code = c.kind == 4 ? CD_UCS4 : CD_CHARACTER;
        const Outcome ours = fold(c, code);
        const std::string what = describe(c);
        size_t d = 0;
        while (d < differences.size() && !differences[d].applies(c)) ++d;
        if (d < differences.size()) {
            // A claimed row must be one gfortran folds; if both refuse, there is no difference to
            // list.
            EXPECT_NE(c.diagnostic, REFUSED) << what << ": gfortran refuses it as well";
            EXPECT_TRUE(ours.error) << what;
            EXPECT_EQ(ours.message, differences[d].message) << what << ": " << differences[d].reason;
            ++per_difference[d];
            continue;
        }
        if (c.diagnostic == REFUSED) {
            EXPECT_TRUE(ours.error) << what << ": gfortran refuses it";
        } else {
            EXPECT_FALSE(ours.error) << what << " message " << ours.message;
            EXPECT_EQ(ours.value, c.value) << what;
            ++values;
        }
        ++agreed;
    }
    // The figures of the table.
    std::string counts;
    for (size_t d = 0; d < differences.size(); ++d) {
        // An entry that no longer matches a row fails the test, so the table cannot keep outdated
        // exceptions.
        EXPECT_GT(per_difference[d], 0) << differences[d].what << " matches no row";
        counts += std::string("\n  ") + differences[d].what + ": " + std::to_string(per_difference[d]);
    }
    std::printf("%zu golden rows: %d agree (%d values, %d refused by both), deliberate differences:%s\n",
                std::size(golden), agreed, values, agreed - values, counts.c_str());
}

// Runs every row once per two-byte cdtype with the same expected answer. Only whether a row is
// refused is checked, not the message number, and the value is compared only for rows that fold.
TEST_F(CharacterFoldDiff, TwoByteKindsFollowTheSameRules)
{
    for (uint32_t code : {CD_JIS, CD_UCS2}) {
        for (const Golden_character &c : two_byte) {
            const Outcome ours = fold(c, code);
            const std::string what = describe(c) + " cdtype " + std::to_string(code);
            EXPECT_EQ(ours.error, c.diagnostic == REFUSED) << what << " message " << ours.message;
            if (!ours.error) {
                EXPECT_EQ(ours.value, c.value) << what;
            }
        }
    }
}

} // namespace
