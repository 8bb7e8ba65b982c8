// The folders of POPCNT, POPPAR, LEADZ and TRAILZ: each matches its one
// argument again, then folds every value of I zero-extended from its kind
// into a default INTEGER result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"
#include "types/sizes.h"

namespace {

using fold_driver::array;
using fold_driver::int_scalar;
using intrinsic_reference::reference;

// Folds POPCNT, POPPAR, LEADZ and TRAILZ over constant and variable arguments and checks the
// value, the result type and the messages. folded() builds a reference, matches it and hands the
// same node to fold(), which picks the evaluator and kernel; the tests then read the result out of
// that node. A Count also indexes names, so the enumerators and the strings must stay in the same
// order. Messages and default kinds are shared state: a test that expects messages clears the list
// before each fold, and the "-i8" test sets the kinds before it builds its reference.
enum Count { POPCNT, POPPAR, LEADZ, TRAILZ };
const char *const names[] = {"POPCNT", "POPPAR", "LEADZ", "TRAILZ"};

// Two evaluators are needed because the kernels differ: the popcnt and poppar kernels work from
// the value alone, while leadz and trailz must also know the width in bits. The default label
// takes TRAILZ, so every path returns.
int32_t fold(Count c, Inode r, int32_t final_flag)
{
    switch (c) {
    case POPCNT: return evaluate_defint_bitint_1_fun(r, popcnt_function, final_flag);
    case POPPAR: return evaluate_defint_bitint_1_fun(r, poppar_function, final_flag);
    case LEADZ: return evaluate_defint_bitint_1bs_fun(r, leadz_function, final_flag);
    default: return evaluate_defint_bitint_1bs_fun(r, trailz_function, final_flag);
    }
}

class BitCountFold : public fold_driver::Fold {
protected:
    // The reference matched as the dispatcher matches it, then folded.
    Inode folded(Count c, std::initializer_list<intrinsic_reference::Actual> actuals, int32_t expect = 1)
    {
        Symbol *s = intrinsic_reference::intrinsic(names[c]);
        Inode r = reference(s, actuals);
        // One descriptor, special_leadz, serves all four names. A failed match prints the
        // collected messages with the failure.
        EXPECT_EQ(check_special_generic(s, r, 1, special_leadz), 1) << fold_driver::describe(fold_driver::messages());
        EXPECT_EQ(fold(c, r, 1), expect);
        return r;
    }
    static bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }
};

TEST_F(BitCountFold, CountsOfEveryKindIntoTheDefaultInteger)
{
    struct Row {
        Count c;
        uint32_t code;
        int64_t i, expected;
    };
    // The expected counts depend on the width of the kind: -1 as INTEGER(1) is 0xFF and has 8 bits
    // set, not 64, and -2 as INTEGER(2) is 0xFFFE with 15. A zero argument counts the whole width.
    const Row rows[] = {
        {POPCNT, CD_INTEGER1, -1, 8},  {POPPAR, CD_INTEGER1, -1, 0},  {LEADZ, CD_INTEGER1, 1, 7},
        {TRAILZ, CD_INTEGER1, -128, 7}, {LEADZ, CD_INTEGER1, -1, 0},  {TRAILZ, CD_INTEGER1, 0, 8},
        {POPCNT, CD_INTEGER2, -2, 15}, {POPPAR, CD_INTEGER2, 7, 1},   {LEADZ, CD_INTEGER2, 0, 16},
        {TRAILZ, CD_INTEGER2, 0, 16},  {LEADZ, CD_INTEGER2, -1, 0},   {LEADZ, CD_INTEGER4, 1, 31},
        {TRAILZ, CD_INTEGER4, 8, 3},   {POPCNT, CD_INTEGER4, INT32_MIN, 1}, {LEADZ, CD_INTEGER4, -1, 0},
        {POPCNT, CD_INTEGER8, -1, 64}, {POPPAR, CD_INTEGER8, -1, 0},  {TRAILZ, CD_INTEGER8, 0, 64},
        {LEADZ, CD_INTEGER8, 0, 64},   {LEADZ, CD_INTEGER8, 1, 63},   {TRAILZ, CD_INTEGER8, INT64_MIN, 63},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(names[row.c]) + " " + std::to_string(row.i) + " of code " + std::to_string(row.code));
        Inode r = folded(row.c, {int_scalar(row.code, row.i)});
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(tree_node(r)->cdtype, uint32_t(default_integer));
        EXPECT_EQ(get_iscalar(r), row.expected);
    }
    EXPECT_TRUE(fold_driver::messages().empty());
}

TEST_F(BitCountFold, ArraysEmptyArraysAndVariables)
{
    Inode r = folded(LEADZ, {array<int8_t>(CD_INTEGER1, {1, -1, 0, 16})});
    ASSERT_TRUE(constant(r));
    // The elements are read as int32_t next, so their size is settled first.
    ASSERT_EQ(node_datum_size(r), 4);
    EXPECT_EQ(fold_driver::elements<int32_t>(r, 4), (std::vector<int32_t>{7, 0, 8, 3}));
    r = folded(POPCNT, {{"I", array<int64_t>(CD_INTEGER8, {-1, 0, 0x0F0F})}});
    EXPECT_EQ(fold_driver::elements<int32_t>(r, 3), (std::vector<int32_t>{64, 0, 8}));
    r = folded(TRAILZ, {array<int16_t>(CD_INTEGER2, {})});
    EXPECT_TRUE(constant(r));
    EXPECT_FALSE(value_exists(r));
    r = folded(POPPAR, {intrinsic_reference::variable(CD_INTEGER4)});
    EXPECT_FALSE(constant(r));
    EXPECT_TRUE(fold_driver::messages().empty());
}

TEST_F(BitCountFold, TheSecondMatchReportsOnlyWithTheFinalFlag)
{
    for (int32_t final_flag : {1, 0}) {
        fold_driver::messages().clear();
        Inode r = reference(names[POPCNT], {{"X", int_scalar(CD_INTEGER4, 1)}});
        // The flag is set by hand so that the check below proves the failed match clears it.
        tree_node(r)->flags |= NODE_FLAG_CONSTANT;
        EXPECT_EQ(fold(POPCNT, r, final_flag), 0);
        EXPECT_FALSE(constant(r));
        EXPECT_EQ(fold_driver::numbers(), final_flag ? std::vector<int>{3872} : std::vector<int>{});
        fold_driver::messages().clear();
        r = reference(names[LEADZ], {fold_driver::real_scalar(1.0f)});
        EXPECT_EQ(fold(LEADZ, r, final_flag), 0);
        EXPECT_EQ(fold_driver::numbers(), final_flag ? std::vector<int>{4318} : std::vector<int>{});
    }
}

}  // namespace

namespace {

// Under "-i8" the default INTEGER is 8 bytes, and so are the elements.
TEST_F(BitCountFold, ArraysUnderI8HaveEightByteElements)
{
    reset_kinds();
    i8_option = 1;
    set_byte_kinds();
    set_default_kinds();
    Inode r = folded(TRAILZ, {array<int16_t>(CD_INTEGER2, {0, 4, INT16_MIN})});
    EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER8));
    // In 16 bits, 0 has no set bit and gives 16, 4 has its lowest in position 2, and INT16_MIN has
    // just bit 15.
    EXPECT_EQ(fold_driver::elements<int64_t>(r, 3), (std::vector<int64_t>{16, 2, 15}));
    fold_driver::fix_kinds(true);
}

}  // namespace
