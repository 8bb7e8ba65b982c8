// The dispatcher's cases of MERGE, PACK, UNPACK and SPREAD, every reference
// evaluated through evaluate_intrinsic_function on a trial (final flag 0)
// and on the final evaluation: MERGE's length rule, its folds under every
// LOGICAL kind of MASK and its polymorphism warning; PACK completed by its
// folder; UNPACK's VECTOR size found from a constant shape alone, its
// scattering under array and scalar FIELDs; SPREAD's size limit found by
// division for array and scalar sources, its folds along every DIM and its
// half-precision staging; and the results that stay unfolded, valid and
// typed when their buffer would exceed the parameter size budget.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "constant_fold_driver.h"
#include "core/settings.h"
#include "core/type_spec.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace fold_driver;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::recorded;
using intrinsic_fixture::shape_of;
using intrinsic_reference::Actual;
using intrinsic_reference::flagged;
using intrinsic_reference::variable;

using Notes = std::vector<std::pair<int, int>>;

// The largest size in bytes a SPREAD result may have, 1099511627775, and also the value message
// 4682 carries.
constexpr int64_t SPREAD_LIMIT = (int64_t(1) << 40) - 1;

// Adds nothing to its base. Several tests lower max_param_size and do not put it back themselves,
// so they depend on the base for the limit each test starts with.
class MaskedCases : public intrinsic_fixture::Fold_clear_args_limit {};

// Fixes the mode to an ordinary expression, so the tests here vary only the final flag. The result
// is 1 for a valid reference, folded or not, and 0 for one in error.
int32_t evaluate_reference(Inode ref, int32_t final_flag)
{
    return intrinsic_reference::evaluate(ref, EXPR_ORDINARY, final_flag);
}

// Takes positional and keyword actuals alike, in the order given. Each call builds a new
// reference, so a trial and a final evaluation in these loops do not share a node.
Inode reference(const char *name, const std::vector<Actual> &actuals)
{
    return intrinsic_fixture::reference_of(intrinsic_reference::intrinsic(name), actuals);
}

// With no shape given the array has rank one and as many elements as v, so ints({}) is a
// zero-sized array. With a shape, v lists the elements in Fortran order, the first subscript
// varying fastest.
Inode ints(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_INTEGER4, v, s); }
Inode I(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode L(bool v) { return int_scalar(CD_LOGICAL4, v ? 1 : 0); }
Inode logicals(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_LOGICAL4, v, s); }

// A constant LOGICAL array of the kind's width from 0/1 values.
Inode logicals_of(uint32_t code, const std::vector<int> &v)
{
    // The values are narrowed or widened to the kind's own element type, so that the stored bytes
    // have the stride the kind implies: {1, 0, 1} takes 3 bytes as LOGICAL(1) and 24 as
    // LOGICAL(8). CD_LOGICAL4 goes through the default.
    switch (code) {
    case CD_LOGICAL1: return array<int8_t>(code, std::vector<int8_t>(v.begin(), v.end()));
    case CD_LOGICAL2: return array<int16_t>(code, std::vector<int16_t>(v.begin(), v.end()));
    case CD_LOGICAL8: return array<int64_t>(code, std::vector<int64_t>(v.begin(), v.end()));
    default: return array<int32_t>(code, std::vector<int32_t>(v.begin(), v.end()));
    }
}

// A scalar gives an empty list, which differs from the {0} of a zero-sized array. An extent not
// known shows as -1.
std::vector<int64_t> extents(Inode n)
{
    if (tree_node(n)->shape == 0) return {};
    Shape_record r;
    get_shape(&r, tree_node(n)->shape);
    return std::vector<int64_t>(r.extent, r.extent + r.rank);
}

// For array results of four-byte elements that hold a value. Zero-sized results hold none, so the
// tests check value_exists for them instead.
std::vector<int32_t> int_values(Inode n) { return elements<int32_t>(n, nelts_from_shape(tree_node(n)->shape)); }

// The stored characters have no terminator, so the caller gives the whole length, the element
// count times the element length.
std::string text_of(Inode n, size_t length) { return std::string(static_cast<const char *>(get_valuep(n)), length); }

// ---------------------------------------------------------------------------
// MERGE.

TEST_F(MaskedCases, MergeFoldsUnderEveryLogicalKindOfMask)
{
    // With sources 1 and 0 the result is a copy of the mask, so a wrong stride shows at once.
    // Reading LOGICAL(8) values 1, 0, 1 as four-byte words on a little-endian machine would give
    // 1, 0, 0.
    for (uint32_t code : {CD_LOGICAL1, CD_LOGICAL2, CD_LOGICAL4, CD_LOGICAL8})
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::to_string(code) + (final_flag ? " final" : " trial"));
            messages().clear();
            Inode r = reference("MERGE", {I(1), I(0), logicals_of(code, {1, 0, 1})});
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(extents(r), std::vector<int64_t>{3});
            EXPECT_EQ(int_values(r), (std::vector<int32_t>{1, 0, 1}));
            EXPECT_TRUE(messages().empty());
        }
}

TEST_F(MaskedCases, MergeFoldTable)
{
    // Each row is evaluated as a trial and as a final evaluation and must fold to the same value
    // in both.
    struct Row {
        const char *what;
        std::function<std::vector<Actual>()> actuals;
        std::vector<int32_t> expected;  // empty: a scalar answer in `scalar`
        int64_t scalar;
    };
    // Each element comes from TSOURCE where MASK is true and from FSOURCE elsewhere: {0, 1, 0}
    // over {1, 2, 3} and {7, 8, 9} gives {7, 2, 9}. Any array argument gives the result its shape,
    // even one not selected. The keyword row passes MASK first, so it folds rightly only if the
    // arguments are put in order before use.
    const Row rows[] = {
        {"arrays under an array mask", [] { return std::vector<Actual>{ints({1, 2, 3}), ints({7, 8, 9}), logicals({0, 1, 0})}; },
         {7, 2, 9}, 0},
        {"array TSOURCE, scalar FSOURCE", [] { return std::vector<Actual>{ints({1, 2, 3}), I(-1), logicals({0, 1, 1})}; },
         {-1, 2, 3}, 0},
        {"scalar true MASK over arrays", [] { return std::vector<Actual>{ints({1, 2}), ints({5, 6}), L(true)}; }, {1, 2}, 0},
        {"scalar false MASK, scalar TSOURCE", [] { return std::vector<Actual>{I(4), ints({5, 6}), L(false)}; }, {5, 6}, 0},
        {"keywords out of order",
         [] { return std::vector<Actual>{{"MASK", logicals({1, 0})}, {"FSOURCE", ints({3, 4})}, {"TSOURCE", ints({1, 2})}}; },
         {1, 4}, 0},
        {"three scalars, true", [] { return std::vector<Actual>{I(11), I(22), L(true)}; }, {}, 11},
        {"three scalars, false", [] { return std::vector<Actual>{I(11), I(22), L(false)}; }, {}, 22},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            Inode r = reference("MERGE", row.actuals());
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            ASSERT_TRUE(is_constant(r));
            // The scalar rows also check the rank, because a one-element array would hold the same
            // number.
            if (row.expected.empty()) {
                EXPECT_EQ(tree_node(r)->rank, 0u);
                EXPECT_EQ(get_iscalar(r), row.scalar);
            } else {
                EXPECT_EQ(int_values(r), row.expected);
            }
        }
}

TEST_F(MaskedCases, MergeOfNonConstantArgumentsStaysValidAndUnfolded)
{
    for (int32_t final_flag : {0, 1}) {
        // FSOURCE alone is not constant, which is enough to prevent the fold; the extent of 2 is
        // known all the same.
        Inode r = reference("MERGE", {ints({1, 2}), variable(CD_INTEGER4, mkvshape(2)), logicals({1, 0})});
        EXPECT_EQ(evaluate_reference(r, final_flag), 1);
        EXPECT_FALSE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
        EXPECT_EQ(extents(r), std::vector<int64_t>{2});
    }
}

TEST_F(MaskedCases, MergeOfZeroSizedArraysIsConstantWithoutValue)
{
    for (int32_t final_flag : {0, 1}) {
        Inode r = reference("MERGE", {ints({}), ints({}), logicals({})});
        ASSERT_EQ(evaluate_reference(r, final_flag), 1);
        // A result without elements counts as constant though nothing is stored for it. Code that
        // reads a folded result therefore has to ask value_exists, or look at the size, before it
        // fetches the value.
        EXPECT_TRUE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
        EXPECT_EQ(extents(r), std::vector<int64_t>{0});
    }
}

TEST_F(MaskedCases, MergeOfCharacterElementsCopiesWholeElements)
{
    // Two elements of length 2 in each array, "ab" and "cd" against "WX" and "YZ". The mask {0, 1}
    // takes "WX" and then "cd", so the mask has to step by elements and not by characters.
    Inode t = array<char>(CD_CHARACTER, {'a', 'b', 'c', 'd'}, mkvshape(2), 2);
    Inode f = array<char>(CD_CHARACTER, {'W', 'X', 'Y', 'Z'}, mkvshape(2), 2);
    Inode r = reference("MERGE", {t, f, logicals({0, 1})});
    ASSERT_EQ(evaluate_reference(r, 1), 1);
    ASSERT_TRUE(is_constant(r));
    // The length is that of one element; the stored value is 4 characters long.
    EXPECT_EQ(tree_node(r)->length, 2u);
    EXPECT_EQ(text_of(r, 4), "WXcd");
}

TEST_F(MaskedCases, MergeLengthRule)
{
    // A TSOURCE whose length word is a constant length expression of 3.
    auto length_expression_3 = [] {
        // The length word refers to an expression node here instead of holding the number 3
        // itself, so the length rule has to evaluate it before it can compare.
        Inode t = variable(CD_CHARACTER, 0, uint32_t(int32_t(expression_word(I(3)))));
        return t;
    };
    // The notes hold on trial and final alike. The two lengths matter only for rows in error, and
    // the last field only for valid ones.
    struct Row {
        const char *what;
        std::function<std::vector<Actual>()> actuals;
        int32_t valid;
        Notes notes;
        int64_t t_length, f_length;  // 3953's values when reported
        int32_t length;              // the result's length word when valid
    };
    // Only two known and different lengths are an error. If one is known the result takes it,
    // whichever side it is on, so 4 against LEN_NONE gives 4; if neither is known the result stays
    // at LEN_NONE and is still valid.
    const Row rows[] = {
        {"\"abc\" and \"abcde\"", [] { return std::vector<Actual>{text_scalar("abc"), text_scalar("abcde"), L(true)}; }, 0,
         {{3953, MC_ERROR}}, 3, 5, 0},
        {"a constant length expression of 3 and \"abcde\"",
         [&] { return std::vector<Actual>{length_expression_3(), text_scalar("abcde"), L(true)}; }, 0, {{3953, MC_ERROR}},
         3, 5, 0},
        {"TSOURCE of length 4, FSOURCE of a length not known",
         [] { return std::vector<Actual>{variable(CD_CHARACTER, 0, 4), variable(CD_CHARACTER, 0, uint32_t(LEN_NONE)), L(true)}; },
         1, {}, 0, 0, 4},
        {"TSOURCE of a length not known, FSOURCE of length 4",
         [] { return std::vector<Actual>{variable(CD_CHARACTER, 0, uint32_t(LEN_NONE)), variable(CD_CHARACTER, 0, 4), L(true)}; },
         1, {}, 0, 0, 4},
        {"equal lengths", [] { return std::vector<Actual>{text_scalar("ab"), text_scalar("cd"), L(false)}; }, 1, {}, 0, 0, 2},
        {"no length known", [] {
             return std::vector<Actual>{variable(CD_CHARACTER, 0, uint32_t(LEN_NONE)), variable(CD_CHARACTER, 0, uint32_t(LEN_NONE)),
                                        L(true)};
         },
         1, {}, 0, 0, int32_t(LEN_NONE)},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference("MERGE", row.actuals());
            ASSERT_EQ(evaluate_reference(r, final_flag), row.valid);
            EXPECT_EQ(recorded(), row.notes);
            if (!row.valid) {
                EXPECT_FALSE(is_constant(r));
                // The arguments are TSOURCE's length, FSOURCE's length and the intrinsic's name,
                // the last a pointer held in an integer slot. The size is asserted first because
                // the lines below index the list.
                ASSERT_EQ(messages()[0].args.size(), 3u);
                EXPECT_EQ(int64_t(messages()[0].args[0]), row.t_length);
                EXPECT_EQ(int64_t(messages()[0].args[1]), row.f_length);
                EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[2]), "MERGE");
            } else {
                // Compared as signed, the way the table stores it, so that LEN_NONE and ordinary
                // lengths go through one check.
                EXPECT_EQ(int32_t(tree_node(r)->length), row.length);
            }
        }
    // The table looks only at lengths; this reference checks that equal lengths also fold to the
    // right characters.
    Inode r = reference("MERGE", {text_scalar("ab"), text_scalar("cd"), L(false)});
    ASSERT_EQ(evaluate_reference(r, 1), 1);
    EXPECT_EQ(text_of(r, 2), "cd");
}

TEST_F(MaskedCases, MergePolymorphism)
{
    struct Row {
        const char *what;
        bool t_poly, f_poly;
        Notes notes;
        const char *named, *other;  // 4635's first and fourth arguments
        int64_t named_no, other_no;
        bool result_poly;
    };
    // The warning names the polymorphic argument first and the other one after it, each with its
    // position, 1 for TSOURCE and 2 for FSOURCE. It appears when exactly one of them is
    // polymorphic, and the reference stays valid. The result is polymorphic only when both are.
    const Row rows[] = {
        {"FSOURCE only", false, true, {{4635, MC_WARNING}}, "FSOURCE", "TSOURCE", 2, 1, false},
        {"TSOURCE only", true, false, {{4635, MC_WARNING}}, "TSOURCE", "FSOURCE", 1, 2, false},
        {"both", true, true, {}, nullptr, nullptr, 0, 0, true},
        {"neither", false, false, {}, nullptr, nullptr, 0, 0, false},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode t = variable(CD_INTEGER4), f = variable(CD_INTEGER4);
            // The flag is set on the node itself, so the value flagged returns is not needed here.
            if (row.t_poly) flagged(t, NODE_FLAG_POLYMORPHIC);
            if (row.f_poly) flagged(f, NODE_FLAG_POLYMORPHIC);
            Inode r = reference("MERGE", {t, f, L(true)});
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            EXPECT_EQ(recorded(), row.notes);
            EXPECT_EQ((tree_node(r)->flags & NODE_FLAG_POLYMORPHIC) != 0, row.result_poly);
            // Rows without a message leave the name null, and for them messages()[0] does not
            // exist.
            if (row.named) {
                const Message &m = messages()[0];
                ASSERT_EQ(m.args.size(), 5u);
                EXPECT_STREQ(reinterpret_cast<const char *>(m.args[0]), row.named);
                EXPECT_EQ(int64_t(m.args[1]), row.named_no);
                EXPECT_STREQ(reinterpret_cast<const char *>(m.args[2]), "MERGE");
                EXPECT_STREQ(reinterpret_cast<const char *>(m.args[3]), row.other);
                EXPECT_EQ(int64_t(m.args[4]), row.other_no);
            }
        }
}

TEST_F(MaskedCases, MergeOfScalarSourcesBeyondTheBudgetStaysUnfolded)
{
    // Room for exactly three INTEGER(4) elements. The 12 bytes of the first reference still fold,
    // so the limit is inclusive; the 16 bytes of the second do not.
    max_param_size = 12;
    for (int32_t final_flag : {0, 1}) {
        Inode within = reference("MERGE", {I(1), I(0), logicals({1, 0, 1})});
        ASSERT_EQ(evaluate_reference(within, final_flag), 1);
        EXPECT_TRUE(is_constant(within));
        Inode beyond = reference("MERGE", {I(1), I(0), logicals({1, 0, 1, 0})});
        // Going over the budget is no error: the reference remains valid and keeps its type and
        // shape, and only the value is absent.
        ASSERT_EQ(evaluate_reference(beyond, final_flag), 1);
        EXPECT_FALSE(is_constant(beyond));
        EXPECT_FALSE(value_exists(beyond));
        EXPECT_EQ(tree_node(beyond)->cdtype, uint32_t(CD_INTEGER4));
        EXPECT_EQ(extents(beyond), std::vector<int64_t>{4});
        // An array source bounds the result by its own stored value.
        Inode bounded = reference("MERGE", {ints({1, 2, 3, 4}), I(0), logicals({1, 0, 1, 0})});
        ASSERT_EQ(evaluate_reference(bounded, final_flag), 1);
        // Its 16 bytes are as many as in the case above, yet it folds, because the budget is not
        // applied when a source is an array.
        EXPECT_TRUE(is_constant(bounded));
    }
}

// ---------------------------------------------------------------------------
// PACK.

TEST_F(MaskedCases, PackTable)
{
    // A row in error is checked for its messages and the missing constant flag alone; its extents
    // and values are left empty and never compared.
    struct Row {
        const char *what;
        std::function<std::vector<Actual>()> actuals;
        int32_t valid;
        bool constant;
        std::vector<int64_t> extents;
        std::vector<int32_t> values;
        Notes notes;
    };
    // The selected elements come first and VECTOR fills the rest from the same positions: mask {0,
    // 1, 0} picks 5, then 8 and 9 follow from {7, 8, 9}. Without VECTOR the extent is the number
    // of true elements, found even when ARRAY is not constant. Three true elements against a
    // VECTOR of 2 is an error, though that VECTOR's values are unknown.
    const Row rows[] = {
        {"scalar true MASK, no VECTOR", [] { return std::vector<Actual>{ints({4, 5, 6}), L(true)}; }, 1, true, {3}, {4, 5, 6}, {}},
        {"scalar false MASK, no VECTOR", [] { return std::vector<Actual>{ints({4, 5, 6}), L(false)}; }, 1, true, {0}, {}, {}},
        {"array MASK", [] { return std::vector<Actual>{ints({4, 5, 6}), logicals({1, 0, 1})}; }, 1, true, {2}, {4, 6}, {}},
        {"array MASK and VECTOR", [] { return std::vector<Actual>{ints({4, 5, 6}), logicals({0, 1, 0}), ints({7, 8, 9})}; }, 1,
         true, {3}, {5, 8, 9}, {}},
        {"VECTOR too small",
         [] { return std::vector<Actual>{ints({4, 5, 6}), logicals({1, 1, 1}), variable(CD_INTEGER4, mkvshape(2))}; }, 0, false,
         {}, {}, {{4718, MC_ERROR}}},
        {"ARRAY not constant", [] { return std::vector<Actual>{variable(CD_INTEGER4, mkvshape(3)), logicals({1, 0, 1})}; }, 1,
         false, {2}, {}, {}},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference("PACK", row.actuals());
            ASSERT_EQ(evaluate_reference(r, final_flag), row.valid);
            EXPECT_EQ(recorded(), row.notes);
            EXPECT_EQ(is_constant(r), row.constant);
            if (!row.valid) continue;
            EXPECT_EQ(extents(r), row.extents);
            if (!row.constant) continue;
            // A mask with no true element gives a constant of extent 0, for which no value is
            // stored.
            if (row.values.empty()) {
                EXPECT_FALSE(value_exists(r));
            } else {
                EXPECT_EQ(int_values(r), row.values);
            }
        }
}

// ---------------------------------------------------------------------------
// UNPACK.

TEST_F(MaskedCases, UnpackVectorTooSmallFoundFromItsShape)
{
    struct Row {
        const char *what;
        std::function<Inode()> vector;
        std::function<Inode()> field;
    };
    // The rows give up one constant after another until only MASK is left, and the error must stay
    // the same, since the mask's values and VECTOR's extent are all it needs.
    const Row rows[] = {
        {"constant VECTOR", [] { return ints({1, 2}); }, [] { return I(0); }},
        {"VECTOR's values not constant", [] { return variable(CD_INTEGER4, mkvshape(2)); }, [] { return I(0); }},
        {"nothing constant but MASK", [] { return variable(CD_INTEGER4, mkvshape(2)); },
         [] { return variable(CD_INTEGER4, mkvshape(4)); }},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            // The mask has three true elements and VECTOR only two, which are the numbers the
            // message carries below, the available size before the needed one.
            Inode r = reference("UNPACK", {row.vector(), logicals({1, 1, 0, 1}), row.field()});
            ASSERT_EQ(evaluate_reference(r, final_flag), 0);
            EXPECT_FALSE(is_constant(r));
            ASSERT_EQ(recorded(), (Notes{{4718, MC_ERROR}}));
            const Message &m = messages()[0];
            ASSERT_EQ(m.args.size(), 3u);
            EXPECT_STREQ(reinterpret_cast<const char *>(m.args[0]), "UNPACK");
            EXPECT_EQ(int64_t(m.args[1]), 2);
            EXPECT_EQ(int64_t(m.args[2]), 3);
        }
}

TEST_F(MaskedCases, UnpackTable)
{
    struct Row {
        const char *what;
        std::function<std::vector<Actual>()> actuals;
        bool constant;
        std::vector<int32_t> values;
    };
    // Each true element takes the next unused element of VECTOR, not the one at its own position:
    // mask {1, 0, 1, 0} puts 7 and 8 at positions 1 and 3, FIELD gives 2 and 4, and the 9 is left
    // over. An empty VECTOR is enough when nothing is true.
    const Row rows[] = {
        {"array FIELD", [] { return std::vector<Actual>{ints({7, 8, 9}), logicals({1, 0, 1, 0}), ints({1, 2, 3, 4})}; }, true,
         {7, 2, 8, 4}},
        {"scalar FIELD", [] { return std::vector<Actual>{ints({7, 8}), logicals({0, 1, 0, 1}), I(-1)}; }, true, {-1, 7, -1, 8}},
        {"no true element, empty VECTOR", [] { return std::vector<Actual>{ints({}), logicals({0, 0}), I(5)}; }, true, {5, 5}},
        {"VECTOR longer than needed", [] { return std::vector<Actual>{ints({1, 2, 3}), logicals({1, 0}), I(0)}; }, true, {1, 0}},
        {"FIELD not constant",
         [] { return std::vector<Actual>{ints({1}), logicals({1, 0}), variable(CD_INTEGER4, mkvshape(2))}; }, false, {}},
        {"MASK not constant",
         [] { return std::vector<Actual>{ints({1}), variable(CD_LOGICAL4, mkvshape(2)), I(0)}; }, false, {}},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference("UNPACK", row.actuals());
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            EXPECT_TRUE(messages().empty());
            ASSERT_EQ(is_constant(r), row.constant);
            // Unfolded rows list no values, so their extent is written out as 2, the size of the
            // mask in both of them.
            EXPECT_EQ(extents(r), std::vector<int64_t>{int64_t(row.constant ? row.values.size() : 2)});
            if (row.constant) {
                EXPECT_EQ(int_values(r), row.values);
            } else {
                EXPECT_FALSE(value_exists(r));
            }
        }
}

TEST_F(MaskedCases, UnpackScalarFieldOfOtherTypes)
{
    // LOGICAL: .FALSE. in every unselected position.
    Inode r = reference("UNPACK", {logicals({1, 1}), logicals({0, 1, 1, 0}), L(false)});
    ASSERT_EQ(evaluate_reference(r, 1), 1);
    ASSERT_TRUE(is_constant(r));
    EXPECT_EQ(int_values(r), (std::vector<int32_t>{0, 1, 1, 0}));

    // Half: FIELD's binary16 bits (1.5 is 0x3E00).
    Inode h = reference("UNPACK", {array<uint16_t>(CD_HREAL, {0x3C00}), logicals({0, 1, 0}), half_scalar(1.5f)});
    ASSERT_EQ(evaluate_reference(h, 1), 1);
    ASSERT_TRUE(is_constant(h));
    // The expected bits are 1.5, 1.0 and 1.5: VECTOR's 0x3C00 lands on the one true position.
    EXPECT_EQ(elements<uint16_t>(h, 3), (std::vector<uint16_t>{0x3E00, 0x3C00, 0x3E00}));

    // A 2 by 2 MASK gives the result its shape.
    Inode m = reference("UNPACK", {ints({5, 6}), logicals({1, 0, 0, 1}, shape_of({2, 2})), I(0)});
    ASSERT_EQ(evaluate_reference(m, 0), 1);
    EXPECT_EQ(extents(m), (std::vector<int64_t>{2, 2}));
    // In Fortran element order the mask {1, 0, 0, 1} is true on the diagonal, so 5 goes to (1,1)
    // and 6 to (2,2).
    EXPECT_EQ(int_values(m), (std::vector<int32_t>{5, 0, 0, 6}));
}

TEST_F(MaskedCases, UnpackOfScalarFieldBeyondTheBudgetStaysUnfolded)
{
    // Room for two INTEGER(4) elements: a mask of three needs 12 bytes and stays unfolded, a mask
    // of two needs 8 and folds.
    max_param_size = 8;
    for (int32_t final_flag : {0, 1}) {
        Inode beyond = reference("UNPACK", {ints({1}), logicals({1, 0, 0}), I(0)});
        ASSERT_EQ(evaluate_reference(beyond, final_flag), 1);
        EXPECT_FALSE(is_constant(beyond));
        EXPECT_FALSE(value_exists(beyond));
        EXPECT_EQ(extents(beyond), std::vector<int64_t>{3});
        Inode within = reference("UNPACK", {ints({1}), logicals({1, 0}), I(0)});
        ASSERT_EQ(evaluate_reference(within, final_flag), 1);
        EXPECT_TRUE(is_constant(within));
        // The same 12 bytes as the first reference, but an array FIELD lifts the budget check, as
        // an array source does for MERGE.
        Inode array_field = reference("UNPACK", {ints({1}), logicals({1, 0, 0}), ints({4, 5, 6})});
        ASSERT_EQ(evaluate_reference(array_field, final_flag), 1);
        EXPECT_TRUE(is_constant(array_field));
    }
}

// ---------------------------------------------------------------------------
// SPREAD.

TEST_F(MaskedCases, SpreadFoldTable)
{
    struct Row {
        const char *what;
        std::function<std::vector<Actual>()> actuals;
        std::vector<int64_t> extents;
        std::vector<int32_t> values;  // empty: constant without value
    };
    // The elements before DIM form a run that is repeated NCOPIES times before the next run
    // follows. For {1, 2, 3} twice, DIM 1 has runs of one element and gives 1, 1, 2, 2, 3, 3; DIM
    // 2 has one run of three. A 2 by 2 source along DIM 2 has runs of two, its columns. A negative
    // NCOPIES counts as 0, and the result keeps its full rank, as in {0, 3}.
    const Row rows[] = {
        {"DIM 1", [] { return std::vector<Actual>{ints({1, 2, 3}), I(1), I(2)}; }, {2, 3}, {1, 1, 2, 2, 3, 3}},
        {"DIM 2, the rank plus one", [] { return std::vector<Actual>{ints({1, 2, 3}), I(2), I(2)}; }, {3, 2}, {1, 2, 3, 1, 2, 3}},
        {"2 by 2 along DIM 2", [] { return std::vector<Actual>{ints({1, 2, 3, 4}, shape_of({2, 2})), I(2), I(2)}; }, {2, 2, 2},
         {1, 2, 1, 2, 3, 4, 3, 4}},
        {"2 by 2 along DIM 3, the rank plus one",
         [] { return std::vector<Actual>{ints({1, 2, 3, 4}, shape_of({2, 2})), I(3), I(2)}; }, {2, 2, 2},
         {1, 2, 3, 4, 1, 2, 3, 4}},
        {"keywords", [] { return std::vector<Actual>{{"NCOPIES", I(3)}, {"SOURCE", I(7)}, {"DIM", I(1)}}; }, {3}, {7, 7, 7}},
        {"negative NCOPIES", [] { return std::vector<Actual>{ints({1, 2, 3}), I(1), I(-2)}; }, {0, 3}, {}},
        {"scalar, negative NCOPIES", [] { return std::vector<Actual>{I(4), I(1), I(-1)}; }, {0}, {}},
        {"zero-sized SOURCE", [] { return std::vector<Actual>{ints({}), I(1), I(3)}; }, {3, 0}, {}},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference("SPREAD", row.actuals());
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            EXPECT_TRUE(messages().empty());
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(extents(r), row.extents);
            // An empty list stands for a zero-sized result, constant but with nothing stored.
            if (row.values.empty()) {
                EXPECT_FALSE(value_exists(r));
            } else {
                EXPECT_EQ(int_values(r), row.values);
            }
        }
}

TEST_F(MaskedCases, SpreadOfOtherElementTypes)
{
    Inode c = reference("SPREAD", {text_scalar("xy"), I(1), I(3)});
    ASSERT_EQ(evaluate_reference(c, 1), 1);
    ASSERT_TRUE(is_constant(c));
    // Three copies of two characters, stored end to end without padding or terminator.
    EXPECT_EQ(text_of(c, 6), "xyxyxy");

    Inode d = reference("SPREAD", {double_scalar(2.5), I(1), I(2)});
    ASSERT_EQ(evaluate_reference(d, 0), 1);
    ASSERT_TRUE(is_constant(d));
    EXPECT_EQ(elements<double>(d, 2), (std::vector<double>{2.5, 2.5}));

    Inode z = reference("SPREAD", {dcomplex_scalar(1.0, -2.0), I(1), I(2)});
    ASSERT_EQ(evaluate_reference(z, 1), 1);
    // A complex element is a pair of doubles and is copied as a pair, so two copies make four
    // doubles. Repeating each part by itself would give 1, 1, -2, -2.
    EXPECT_EQ(elements<double>(z, 4), (std::vector<double>{1.0, -2.0, 1.0, -2.0}));
}

TEST_F(MaskedCases, SpreadNotConstantStaysValid)
{
    for (int32_t final_flag : {0, 1}) {
        // DIM decides which extent is the new one, so while it is unknown neither extent is. The
        // rank, one more than SOURCE's, is known already.
        Inode dim = reference("SPREAD", {ints({1, 2}), variable(CD_INTEGER4), I(2)});
        ASSERT_EQ(evaluate_reference(dim, final_flag), 1);
        EXPECT_FALSE(is_constant(dim));
        EXPECT_EQ(extents(dim), (std::vector<int64_t>{-1, -1}));
        // SOURCE's values are missing, but DIM, NCOPIES and SOURCE's shape are enough for the full
        // shape of the result.
        Inode source = reference("SPREAD", {variable(CD_INTEGER4, mkvshape(2)), I(1), I(2)});
        ASSERT_EQ(evaluate_reference(source, final_flag), 1);
        EXPECT_FALSE(is_constant(source));
        EXPECT_EQ(extents(source), (std::vector<int64_t>{2, 2}));
    }
}

// NCOPIES at the largest count the limit allows passes the size check, one
// more gives 4682, for arrays whether their values are constant or not and
// for scalars.  A count that passes stays unfolded (its result is beyond
// the parameter budget), valid and typed.
TEST_F(MaskedCases, SpreadSizeLimitFoundByDivision)
{
    struct Row {
        const char *what;
        std::function<Inode()> source;
        int64_t bytes;  // SOURCE's size in bytes
    };
    // The size counts the whole source: 21 elements of 8 bytes make 168, and a text of length 3
    // makes 3. The rows mix arrays and scalars, with and without values, so that each way of
    // finding the size meets the same limit.
    const Row rows[] = {
        {"constant array of 1000 INTEGER(4)", [] { return ints(std::vector<int32_t>(1000, 1)); }, 4000},
        {"array of 1000 INTEGER(4), values not constant", [] { return variable(CD_INTEGER4, mkvshape(1000)); }, 4000},
        {"constant 3 by 7 REAL(8)", [] { return array<double>(CD_REAL8, std::vector<double>(21, 1.0), shape_of({3, 7})); }, 168},
        {"scalar INTEGER(8)", [] { return int_scalar(CD_INTEGER8, 5); }, 8},
        {"scalar CHARACTER of length 3", [] { return text_scalar("abc"); }, 3},
        {"scalar INTEGER(4), value not constant", [] { return variable(CD_INTEGER4); }, 4},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            // For 4000 bytes m is 274877906, which makes 1099511624000 bytes and fits, while one
            // copy more makes 1099511628000 and does not. For 3 bytes the division has no
            // remainder, so that row reaches the limit exactly and shows it is inclusive.
            const int64_t m = SPREAD_LIMIT / row.bytes;

            messages().clear();
            // NCOPIES is an INTEGER(8) because most of these counts, such as 366503875925 for 3
            // bytes, do not fit in an INTEGER(4).
            Inode at = reference("SPREAD", {row.source(), I(1), int_scalar(CD_INTEGER8, m)});
            ASSERT_EQ(evaluate_reference(at, final_flag), 1);
            EXPECT_TRUE(messages().empty());
            EXPECT_FALSE(is_constant(at));
            EXPECT_FALSE(value_exists(at));

            Inode over = reference("SPREAD", {row.source(), I(1), int_scalar(CD_INTEGER8, m + 1)});
            ASSERT_EQ(evaluate_reference(over, final_flag), 0);
            EXPECT_FALSE(is_constant(over));
            ASSERT_EQ(recorded(), (Notes{{4682, MC_ERROR}}));
            ASSERT_EQ(messages()[0].args.size(), 1u);
            // The message carries the limit itself, not the count asked for or the size it would
            // give.
            EXPECT_EQ(int64_t(messages()[0].args[0]), SPREAD_LIMIT);
        }
}

TEST_F(MaskedCases, SpreadSizeCheckSkipsPolymorphicAndUnknownLengthSources)
{
    // As a count of copies this would be far over the limit for any of these sources if their size
    // were taken. Each leaves one part of the size open: the type in the first, the character
    // length in the second and the extent in the third. Without a size there is nothing to
    // compare, so all three stay valid.
    const int64_t huge = SPREAD_LIMIT;
    Inode poly = reference("SPREAD", {flagged(variable(CD_INTEGER4, mkvshape(4)), NODE_FLAG_POLYMORPHIC), I(1), int_scalar(CD_INTEGER8, huge)});
    EXPECT_EQ(evaluate_reference(poly, 1), 1);
    Inode text = reference("SPREAD", {variable(CD_CHARACTER, mkvshape(4), uint32_t(LEN_NONE)), I(1), int_scalar(CD_INTEGER8, huge)});
    EXPECT_EQ(evaluate_reference(text, 1), 1);
    Inode shape = reference("SPREAD", {variable(CD_INTEGER4, shape_of({-1})), I(1), int_scalar(CD_INTEGER8, huge)});
    EXPECT_EQ(evaluate_reference(shape, 1), 1);
    // Nothing is cleared between the three references, so this one check covers them all.
    EXPECT_TRUE(messages().empty());
}

TEST_F(MaskedCases, SpreadBeyondTheBudgetStaysUnfolded)
{
    // Two copies of two INTEGER(4) elements take exactly these 16 bytes and fold; three copies
    // take 24 and do not. Unlike MERGE and UNPACK, SPREAD is held to the budget for an array
    // source too, since its result outgrows the source.
    max_param_size = 16;
    for (int32_t final_flag : {0, 1}) {
        Inode within = reference("SPREAD", {ints({1, 2}), I(1), I(2)});
        ASSERT_EQ(evaluate_reference(within, final_flag), 1);
        EXPECT_TRUE(is_constant(within));
        Inode beyond = reference("SPREAD", {ints({1, 2}), I(2), I(3)});
        ASSERT_EQ(evaluate_reference(beyond, final_flag), 1);
        EXPECT_FALSE(is_constant(beyond));
        EXPECT_FALSE(value_exists(beyond));
        EXPECT_EQ(extents(beyond), (std::vector<int64_t>{2, 3}));
        EXPECT_EQ(tree_node(beyond)->cdtype, uint32_t(CD_INTEGER4));
    }
}

TEST_F(MaskedCases, SpreadOfHalfScalarStagesItsRoundedBits)
{
    struct Row {
        const char *what;
        float value;
        int32_t warn_subnormal;
        Notes notes;
        uint16_t bits;
    };
    // 70000 lies beyond the largest half value, 65504, and becomes the infinity 0x7C00. The
    // smallest subnormal is about 5.96e-8: 1.0e-9 is less than half of it and rounds to zero,
    // while 1.0e-6 is about 16.8 times it and rounds to 17, which is 0x0011. The last two rows
    // differ only in the switch that asks for a warning.
    const Row rows[] = {
        {"1.5", 1.5f, 0, {}, 0x3E00},
        {"rounds to an infinity", 70000.0f, 0, {{5330, MC_ERROR}}, 0x7C00},
        {"rounds to zero", 1.0e-9f, 0, {{5331, MC_WARNING}}, 0x0000},
        {"subnormal, not warned", 1.0e-6f, 0, {}, 0x0011},
        {"subnormal, warned", 1.0e-6f, 1, {{5333, MC_WARNING}}, 0x0011},
    };
    // A global switch the rows overwrite; the value it had is put back after the loop.
    const int32_t saved = Warn_subnormal;
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            Warn_subnormal = row.warn_subnormal;
            messages().clear();
            Inode r = reference("SPREAD", {half_scalar(row.value), I(1), I(3)});
            // Even the row that reports an error returns 1 and folds, so the message concerns the
            // value and does not make the reference invalid.
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            // One message at most, though there are three copies: the rounding is reported once
            // for the scalar, not once per element.
            EXPECT_EQ(recorded(), row.notes);
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(elements<uint16_t>(r, 3), (std::vector<uint16_t>(3, row.bits)));
        }
    Warn_subnormal = saved;
}

}  // namespace
