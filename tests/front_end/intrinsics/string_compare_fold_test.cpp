// Folding of LGE, LGT, LLE and LLT in every character size: blank padding,
// empty values, codes compared unsigned, arrays against scalars, and the
// reference's own node type given back whether or not it was folded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"

using namespace intrinsic_reference;
using namespace fold_driver;

namespace {

// Adds nothing to the shared fixture. Each test builds packed character nodes with chars() or
// char_array(), sends them through folded(), and reads the answer back from the same reference
// node.
class StringCompareFold : public intrinsic_fixture::Fold_symbols {};

using intrinsic_fixture::is_constant;

size_t unit_size(uint32_t code) { return code == CD_UCS4 ? 4 : code == CD_JIS || code == CD_UCS2 ? 2 : 1; }

// The characters packed in the kind's own width.
std::vector<unsigned char> packed(uint32_t code, const std::u32string &s)
{
    const size_t w = unit_size(code);
    // The spare byte keeps the buffer non-empty even for U"", so that data() points at real
    // storage; three CD_UCS2 characters give 3 * 2 + 1 = 7 bytes.
    std::vector<unsigned char> out(s.size() * w + 1);
    for (size_t i = 0; i < s.size(); ++i) {
        const uint32_t c = s[i];
        // Only the low 8 or 16 bits survive in the narrow widths, so callers must choose codes
        // that fit.
        if (w == 1) out[i] = uint8_t(c);
        else if (w == 2) { const uint16_t h = uint16_t(c); std::memcpy(&out[i * 2], &h, 2); }
        else std::memcpy(&out[i * 4], &c, 4);
    }
    return out;
}

Inode chars(uint32_t code, const std::u32string &s)
{
    const std::vector<unsigned char> p = packed(code, s);
    return char_scalar(code, p.data(), uint32_t(s.size()), unit_size(code));
}

// A character array of equal-length values.
Inode char_array(uint32_t code, const std::vector<std::u32string> &values)
{
    std::vector<unsigned char> all;
    for (const std::u32string &v : values) {
        std::vector<unsigned char> p = packed(code, v);
        // Leaves out each value's spare byte so that the elements lie back to back: two CD_UCS4
        // values of two characters make 16 bytes.
        all.insert(all.end(), p.begin(), p.end() - 1);
    }
    // The element length comes from values[0], so the list may not be empty and shorter values
    // have to be padded by the caller, as U"b " is beside U"ab".
    Inode n = node(N_ARRAY_CONSTRUCTOR, code, mkvshape(int64_t(values.size())), uint32_t(values[0].size()));
    void *block = malloc90(all.size());
    std::memcpy(block, all.data(), all.size());
    store_valuep(n, block);
    return n;
}

// The name picks the symbol to match and op picks the comparison to fold; folded() does not check
// that the two agree.
struct Relation {
    const char *name;
    int32_t op;
};
const Relation LGE{"LGE", N_GE}, LGT{"LGT", N_GT}, LLE{"LLE", N_LE}, LLT{"LLT", N_LT};

// The reference matched as the dispatcher matches it, then folded.
Inode folded(const Relation &r, Inode a, Inode b)
{
    Symbol *s = intrinsic(r.name);
    Inode ref = reference(s, {a, b});
    EXPECT_EQ(check_special_generic(s, ref, 1, special_string_compare), 1) << describe(messages());
    // Folds in place: the result is attached to ref itself, which the callers then query.
    evaluate_string_compare(ref, r.op);
    EXPECT_EQ(tree_node(ref)->ntype, uint32_t(N_FUNCTION_REFERENCE));
    return ref;
}

TEST_F(StringCompareFold, ScalarsInEveryCharacterSize)
{
    struct Row {
        Relation r;
        std::u32string a, b;
        bool truth;
    };
    // The code above the one-byte ASCII range, in each width.
    const std::vector<Row> rows = {
        {LGE, U"abc", U"abc ", true},
        {LLE, U"abc", U"abc ", true},
        {LGT, U"abc", U"abc ", false},
        {LLT, U"abc  ", U"abc", false},
        {LLT, U"", U"a", true},
        {LLT, U"", U" ", false},
        {LGE, U"", U"", true},
        {LGT, U"a", U"B", true},
        {LLT, U"Z", U"a", true},
        {LLT, U"ab", U"ab\x1f", false},  // a code below the blank sorts before the padding
        {LGT, U"ab", U"ab\x1f", true},
    };
    for (uint32_t code : {uint32_t(CD_CHARACTER), uint32_t(CD_JIS), uint32_t(CD_UCS2), uint32_t(CD_UCS4)}) {
        std::vector<Row> all = rows;
        // The top bit is set in each width, so a signed comparison would see a negative number
        // (0xC8 as -56) and sort it below U"a"; the two added rows expect it above.
        const char32_t high = code == CD_UCS4 ? U'\x80000000' : unit_size(code) == 2 ? U'\x8000' : U'\xC8';
        all.push_back({LGT, std::u32string(1, high), U"~", true});
        all.push_back({LLT, U"a", std::u32string(1, high), true});
        for (const Row &row : all) {
            SCOPED_TRACE(std::string(row.r.name) + " cdtype " + std::to_string(code) + " row a of length " +
                         std::to_string(row.a.size()) + " b of length " + std::to_string(row.b.size()));
            messages().clear();
            Inode ref = folded(row.r, chars(code, row.a), chars(code, row.b));
            EXPECT_TRUE(is_constant(ref));
            EXPECT_EQ(get_iscalar(ref) != 0, row.truth);
            EXPECT_TRUE(messages().empty()) << describe(messages());
        }
    }
}

TEST_F(StringCompareFold, ArraysAgainstScalarsInEitherOrder)
{
    for (uint32_t code : {uint32_t(CD_CHARACTER), uint32_t(CD_UCS2), uint32_t(CD_UCS4)}) {
        SCOPED_TRACE(code);
        Inode ge = folded(LGE, char_array(code, {U"a", U"b", U"c"}), chars(code, U"b "));
        EXPECT_TRUE(is_constant(ge));
        EXPECT_EQ(tree_node(ge)->rank, 1u);
        EXPECT_EQ(elements<int32_t>(ge, 3), (std::vector<int32_t>{0, 1, 1}));

        // The scalar comes first here, which catches swapped operands: b > a, b > b and b > c give
        // 1, 0, 0, while the swapped order would give 0, 0, 1.
        Inode gt = folded(LGT, chars(code, U"b"), char_array(code, {U"a", U"b", U"c"}));
        EXPECT_EQ(elements<int32_t>(gt, 3), (std::vector<int32_t>{1, 0, 0}));

        Inode lt = folded(LLT, char_array(code, {U"ab", U"b "}), char_array(code, {U"b ", U"ab"}));
        EXPECT_EQ(elements<int32_t>(lt, 2), (std::vector<int32_t>{1, 0}));
    }
}

TEST_F(StringCompareFold, NotConstantKeepsTheNodeTypeUnfolded)
{
    for (const Relation &r : {LGE, LGT, LLE, LLT}) {
        SCOPED_TRACE(r.name);
        messages().clear();
        // One constant operand is not enough to fold, so the variable is tried on either side.
        Inode ref = folded(r, text_scalar("abc"), variable(CD_CHARACTER, 0, 3));
        EXPECT_FALSE(is_constant(ref));
        EXPECT_EQ(value_exists(ref), 0);
        Inode ref2 = folded(r, variable(CD_CHARACTER, 0, 3), text_scalar("abc"));
        EXPECT_FALSE(is_constant(ref2));
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
}

}  // namespace
