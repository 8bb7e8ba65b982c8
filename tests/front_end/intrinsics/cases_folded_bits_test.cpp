// The dispatcher cases of BTEST, IBITS, ISHFTC, NOT and MERGE_BITS,
// reached through evaluate_intrinsic_function: values of scalars and
// arrays of every INTEGER kind, the range checks of POS, LEN, SIZE and
// SHIFT with their messages, IBITS at the full width and typed only on a
// trial, the typing of a reference with arguments not constant, zero-sized
// results, and MERGE_BITS with BOZ literals and mismatched kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "types/kinds.h"
#include "types/sizes.h"

namespace {

using fold_driver::array;
using fold_driver::boz_scalar;
using fold_driver::int_scalar;
using fold_driver::messages;
using fold_driver::numbers;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::shape_of;
using intrinsic_reference::evaluate;
using intrinsic_reference::reference;
using intrinsic_reference::variable;

// Every test here builds a reference, evaluates it, and then inspects the node it left behind:
// type, constant flag, shape, value and message numbers. The fixture adds only the reader for
// array results; scalar results are read with get_iscalar.
class FoldedBitsCases : public fold_driver::Fold {
protected:
    // The elements of an INTEGER or LOGICAL array result, sign-extended.
    static std::vector<int64_t> elements_of(Inode r)
    {
        // Needs a constant that has a shape and a stored value, so zero-sized results are not
        // passed here. The count comes from the shape and the element width from the node, because
        // the width of a default LOGICAL can change with the options.
        const int64_t n = nelts_from_shape(tree_node(r)->shape);
        const int64_t bytes = node_datum_size(r);
        std::vector<int64_t> v;
        const unsigned char *p = static_cast<const unsigned char *>(get_valuep(r));
        for (int64_t k = 0; k < n; ++k) {
            int64_t x = 0;
            // Each width is copied into a signed variable of that width and then widened, which
            // carries the sign: the two bytes 0x8000 become -32768, not 32768. Any size other than
            // 1, 2 or 4 is read as eight bytes.
            switch (bytes) {
            case 1: { int8_t w; std::memcpy(&w, p + k, 1); x = w; break; }
            case 2: { int16_t w; std::memcpy(&w, p + 2 * k, 2); x = w; break; }
            case 4: { int32_t w; std::memcpy(&w, p + 4 * k, 4); x = w; break; }
            default: std::memcpy(&x, p + 8 * k, 8); break;
            }
            v.push_back(x);
        }
        return v;
    }
};

// A reference built for one row (fresh nodes on every call).
using Build = std::function<Inode()>;

// Filled by position, with the last two fields optional. A row without messages expects that none
// are recorded.
struct Value_row {
    const char *what;
    Build build;
    uint32_t cdtype;              // of the result
    // For an array result these are the elements in storage order. For a scalar only the first
    // entry is looked at.
    std::vector<int64_t> values;  // one for a scalar result
    // Chooses how the result is read back: through elements_of when true, through get_iscalar when
    // false.
    bool array_result = false;
    std::vector<int> messages = {};
};

// The four helpers fix the kind of a literal, so that i1(-1) stands for -1_1. The kind decides the
// bit width against which positions and lengths are checked.
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode i1(int64_t v) { return int_scalar(CD_INTEGER1, v); }
Inode i2(int64_t v) { return int_scalar(CD_INTEGER2, v); }
Inode i8(int64_t v) { return int_scalar(CD_INTEGER8, v); }

const std::vector<Value_row> &value_rows()
{
    // Worked values: IBITS(14, 1, 3) shifts 1110 right by one and keeps three bits, 7.
    // ISHFTC(-64_1, 1, SIZE=7) turns the low seven bits 1000000 into 0000001 and leaves the top
    // bit set, giving 10000001, or -127. MERGE_BITS(12, 3, 10) takes bits of 12 where the mask
    // 1010 is set and bits of 3 elsewhere: 8 + 1 = 9. MERGE_BITS(0_2, -1_2, Z'F0') leaves 0xFF0F,
    // which is -241.
    static const std::vector<Value_row> rows = {
        {"BTEST(5, 2)", [] { return reference("BTEST", {i4(5), i4(2)}); }, CD_LOGICAL4, {1}},
        {"BTEST(5, 1)", [] { return reference("BTEST", {i4(5), i4(1)}); }, CD_LOGICAL4, {0}},
        {"BTEST(-1_1, 7)", [] { return reference("BTEST", {i1(-1), i4(7)}); }, CD_LOGICAL4, {1}},
        {"BTEST(-1_8, 63)", [] { return reference("BTEST", {i8(-1), i1(63)}); }, CD_LOGICAL4, {1}},
        {"BTEST(6, [0,1,2,3])",
         [] { return reference("BTEST", {i4(6), array<int8_t>(CD_INTEGER1, {0, 1, 2, 3})}); }, CD_LOGICAL4,
         {0, 1, 1, 0}, true},
        {"BTEST([1_2,2_2], [0,0])",
         [] { return reference("BTEST", {array<int16_t>(CD_INTEGER2, {1, 2}), array<int32_t>(CD_INTEGER4, {0, 0})}); },
         CD_LOGICAL4, {1, 0}, true},
        {"IBITS(14, 1, 3)", [] { return reference("IBITS", {i4(14), i4(1), i4(3)}); }, CD_INTEGER4, {7}},
        {"IBITS(7, 32, 0)", [] { return reference("IBITS", {i4(7), i4(32), i4(0)}); }, CD_INTEGER4, {0}},
        {"IBITS(-1_4, 0, 32)", [] { return reference("IBITS", {i4(-1), i4(0), i4(32)}); }, CD_INTEGER4, {-1}},
        {"IBITS(-1_4, 0, 31)", [] { return reference("IBITS", {i4(-1), i4(0), i4(31)}); }, CD_INTEGER4, {2147483647}},
        // The full width of INTEGER(8): no shift by 64, no 2**64 - 1.
        {"IBITS(-1_8, 0, 64)", [] { return reference("IBITS", {i8(-1), i4(0), i4(64)}); }, CD_INTEGER8, {-1}},
        {"IBITS(-1_8, 64, 0)", [] { return reference("IBITS", {i8(-1), i4(64), i4(0)}); }, CD_INTEGER8, {0}},
        {"IBITS(INT64_MIN, 63, 1)", [] { return reference("IBITS", {i8(INT64_MIN), i4(63), i4(1)}); }, CD_INTEGER8, {1}},
        {"IBITS(-128_1, 4, 4)", [] { return reference("IBITS", {i1(-128), i1(4), i1(4)}); }, CD_INTEGER1, {8}},
        {"IBITS(-1_1, 0, 8)", [] { return reference("IBITS", {i1(-1), i1(0), i1(8)}); }, CD_INTEGER1, {-1}},
        {"IBITS([255_2,15_2], [4,0], 4)",
         [] { return reference("IBITS", {array<int16_t>(CD_INTEGER2, {255, 15}), array<int32_t>(CD_INTEGER4, {4, 0}), i4(4)}); },
         CD_INTEGER2, {15, 15}, true},
        {"ISHFTC(1_4, -1)", [] { return reference("ISHFTC", {i4(1), i4(-1)}); }, CD_INTEGER4, {INT32_MIN}},
        {"ISHFTC(6, 1, 3)", [] { return reference("ISHFTC", {i4(6), i4(1), i4(3)}); }, CD_INTEGER4, {5}},
        {"ISHFTC(-64_1, 1, SIZE=7)", [] { return reference("ISHFTC", {i1(-64), i4(1), {"SIZE", i4(7)}}); },
         CD_INTEGER1, {-127}},
        {"ISHFTC([1_2,2_2], 15)",
         [] { return reference("ISHFTC", {array<int16_t>(CD_INTEGER2, {1, 2}), i4(15)}); }, CD_INTEGER2,
         {INT16_MIN, 1}, true},
        {"NOT(0_1)", [] { return reference("NOT", {i1(0)}); }, CD_INTEGER1, {-1}},
        {"NOT(255_2)", [] { return reference("NOT", {i2(255)}); }, CD_INTEGER2, {-256}},
        {"NOT(0_4)", [] { return reference("NOT", {i4(0)}); }, CD_INTEGER4, {-1}},
        {"NOT(-1_8)", [] { return reference("NOT", {i8(-1)}); }, CD_INTEGER8, {0}},
        {"NOT([0_8, 5_8])", [] { return reference("NOT", {array<int64_t>(CD_INTEGER8, {0, 5})}); }, CD_INTEGER8,
         {-1, -6}, true},
        {"MERGE_BITS(12, 3, 10)", [] { return reference("MERGE_BITS", {i4(12), i4(3), i4(10)}); }, CD_INTEGER4, {9}},
        {"MERGE_BITS(Z'FF', 0_1, -1_1)",
         [] { return reference("MERGE_BITS", {boz_scalar(CD_INTEGER4, 255, "ZFF"), i1(0), i1(-1)}); }, CD_INTEGER1,
         {-1}},
        {"MERGE_BITS(Z'1FF', 0_1, 15_1)",
         [] { return reference("MERGE_BITS", {boz_scalar(CD_INTEGER4, 511, "Z1FF"), i1(0), i1(15)}); },
         CD_INTEGER1, {15}, false, {4801}},
        // A BOZ literal read in the width of the other argument: its own
        // 32 bits, not their sign extension.
        {"MERGE_BITS(Z'FFFFFFFF', 0_8, -1_8)",
         [] { return reference("MERGE_BITS", {boz_scalar(CD_INTEGER4, -1, "ZFFFFFFFF"), i8(0), i8(-1)}); },
         CD_INTEGER8, {4294967295}},
        {"MERGE_BITS(0_2, -1_2, Z'F0')",
         [] { return reference("MERGE_BITS", {i2(0), i2(-1), boz_scalar(CD_INTEGER4, 240, "ZF0")}); }, CD_INTEGER2,
         {-241}},
        {"MERGE_BITS(Z'1', Z'2', 3)",
         [] { return reference("MERGE_BITS", {boz_scalar(CD_INTEGER4, 1, "Z1"), boz_scalar(CD_INTEGER4, 2, "Z2"), i4(3)}); },
         CD_INTEGER4, {1}, false, {4802}},
        {"MERGE_BITS([1_1,2_1], 4_1, [-1_1,0_1])",
         [] { return reference("MERGE_BITS", {array<int8_t>(CD_INTEGER1, {1, 2}), i1(4), array<int8_t>(CD_INTEGER1, {-1, 0})}); },
         CD_INTEGER1, {1, 4}, true},
    };
    return rows;
}

// Each row runs once as a trial and once as a final evaluation, on a new node each time, so that a
// fold from the first run cannot satisfy the second.
TEST_F(FoldedBitsCases, ConstantReferencesFoldToTheirValues)
{
    for (const Value_row &row : value_rows()) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            messages().clear();
            Inode r = row.build();
            // The assertion ends the whole test on failure, since the checks that follow read a
            // type and value that a refused reference does not have.
            ASSERT_EQ(evaluate(r, 0, final_flag), 1);
            EXPECT_EQ(tree_node(r)->cdtype, row.cdtype);
            // IBITS is typed only on a trial.
            const bool ibits = std::string(row.what).rfind("IBITS", 0) == 0;
            if (final_flag == 0 && ibits) {
                EXPECT_FALSE(is_constant(r));
                continue;
            }
            // Reading a value requires a folded node, hence an assertion here and not a mere
            // expectation. Past this point, messages such as 4801 for a BOZ literal cut to eight
            // bits are expected on trials too.
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(numbers(), row.messages);
            if (row.array_result) EXPECT_EQ(elements_of(r), row.values);
            else EXPECT_EQ(get_iscalar(r), row.values[0]);
        }
    }
}

// A text insertion, not compared.
constexpr int64_t W = INT64_MIN;

// A reference that must be refused with a particular message. Filled by position, with on_trial
// left out unless a trial accepts the reference.
struct Refusal_row {
    const char *what;
    Build build;
    int number;
    // An empty list skips the check of insertions altogether. Otherwise its length must equal the
    // number of insertions in the message, with W holding the place of those not compared.
    std::vector<int64_t> args;  // the message's insertions (W for a text), where checked
    // False for the IBITS rows alone: their trial only sets the type, so the range checks wait for
    // the final evaluation.
    bool on_trial = true;       // also refused (with the message) on a trial
};

const std::vector<Refusal_row> &refusal_rows()
{
    // The limits follow from the type, so a variable first argument is checked as well. IBITS(x4,
    // 30, 3) fails because 30 + 3 = 33 exceeds 32, and with POS [1,30] and LEN 4 the second
    // element gives 34. ISHFTC(x4, 5, [8,4]) passes for size 8 and fails for size 4, whose range
    // is -4 to 4; the final 2 is the number of that element, counted from one. In 3939 the element
    // number comes first instead.
    static const std::vector<Refusal_row> rows = {
        {"BTEST(1_1, 8)", [] { return reference("BTEST", {i1(1), i4(8)}); }, 3933, {W, 8, W, 0, 7}},
        {"BTEST(x4, 40)", [] { return reference("BTEST", {variable(CD_INTEGER4), i4(40)}); }, 3933, {W, 40, W, 0, 31}},
        {"BTEST(1, [0,32])", [] { return reference("BTEST", {i4(1), array<int32_t>(CD_INTEGER4, {0, 32})}); }, 3939,
         {2, W, 32, W, 0, 31}},
        {"BTEST(1, -1)", [] { return reference("BTEST", {i4(1), i4(-1)}); }, 3933, {}},
        {"IBITS(x4, 30, 3)", [] { return reference("IBITS", {variable(CD_INTEGER4), i4(30), i4(3)}); }, 3937,
         {33, 0, 32}, false},
        {"IBITS(x4, 33, x)", [] { return reference("IBITS", {variable(CD_INTEGER4), i4(33), variable(CD_INTEGER4)}); },
         3933, {W, 33, W, 0, 32}, false},
        {"IBITS(x1, 0, 9)", [] { return reference("IBITS", {variable(CD_INTEGER1), i4(0), i4(9)}); }, 3933,
         {W, 9, W, 0, 8}, false},
        // Each POS element with the same LEN; the element's value in 3933.
        {"IBITS(x4, [1,30], 4)",
         [] { return reference("IBITS", {variable(CD_INTEGER4), array<int32_t>(CD_INTEGER4, {1, 30}), i4(4)}); },
         3937, {34, 0, 32}, false},
        {"IBITS(x4, [1,-2], x)",
         [] { return reference("IBITS", {variable(CD_INTEGER4), array<int32_t>(CD_INTEGER4, {1, -2}), variable(CD_INTEGER4)}); },
         3933, {}, false},
        {"ISHFTC(x4, 4, 3)", [] { return reference("ISHFTC", {variable(CD_INTEGER4), i4(4), i4(3)}); }, 3941,
         {W, 4, W, W, -3, 3}},
        {"ISHFTC(x4, 1, 0)", [] { return reference("ISHFTC", {variable(CD_INTEGER4), i4(1), i4(0)}); }, 3933,
         {W, 0, W, 1, 32}},
        {"ISHFTC(x4, [1,9], 8)",
         [] { return reference("ISHFTC", {variable(CD_INTEGER4), array<int32_t>(CD_INTEGER4, {1, 9}), i4(8)}); },
         3939, {2, W, 9, W, -8, 8}},
        {"ISHFTC(x4, 5, [8,4])",
         [] { return reference("ISHFTC", {variable(CD_INTEGER4), i4(5), array<int32_t>(CD_INTEGER4, {8, 4})}); },
         3940, {W, 5, W, W, -4, 4, 2}},
        {"MERGE_BITS(1_1, 2_2, 3_1)", [] { return reference("MERGE_BITS", {i1(1), i2(2), i1(3)}); }, 4800, {}},
        {"MERGE_BITS(1_1, 2_1, 3_2)", [] { return reference("MERGE_BITS", {i1(1), i1(2), i2(3)}); }, 4815, {}},
        // Both BOZ: no kind from either, MASK checked against I's.
        {"MERGE_BITS(Z'1', Z'2', 3_1)",
         [] { return reference("MERGE_BITS", {boz_scalar(CD_INTEGER4, 1, "Z1"), boz_scalar(CD_INTEGER4, 2, "Z2"), i1(3)}); },
         4815, {}},
    };
    return rows;
}

TEST_F(FoldedBitsCases, OutOfRangeArgumentsAndKindMismatchesRefuseTheReference)
{
    for (const Refusal_row &row : refusal_rows()) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            messages().clear();
            Inode r = row.build();
            // The result is kept rather than asserted at once, because its expected value depends
            // on whether this row is refused on a trial.
            const int32_t result = evaluate(r, 0, final_flag);
            EXPECT_FALSE(is_constant(r));
            // Here a trial has to succeed in silence, which shows that the error belongs to the
            // final evaluation and is not lost, since the next pass of the loop demands it.
            if (final_flag == 0 && !row.on_trial) {
                EXPECT_EQ(result, 1);  // typed only
                EXPECT_TRUE(messages().empty());
                continue;
            }
            EXPECT_EQ(result, 0);
            std::vector<int> expected = {row.number};
            // With two BOZ literals the reference first records 4802 and then fails on the mask's
            // kind with 4815, so both are expected in that order. The row is told apart from the
            // other 4815 row by the Z'2' in its text.
            if (row.number == 4815 && std::string(row.what).find("Z'2'") != std::string::npos)
                expected = {4802, 4815};
            ASSERT_EQ(numbers(), expected);
            if (!row.args.empty()) {
                // The last message is the refusal itself. The size check comes before the loop so
                // that indexing row.args stays within bounds.
                const fold_driver::Message &m = messages().back();
                ASSERT_EQ(m.args.size(), row.args.size());
                for (size_t k = 0; k < m.args.size(); ++k)
                    if (row.args[k] != W) {
                        // Both sides are cut to 32 bits, so a negative limit such as -3 compares
                        // equal whether or not the message holds it sign-extended.
                        EXPECT_EQ(int32_t(m.args[k]), int32_t(row.args[k])) << "insertion " << k;
                    }
            }
        }
    }
}

TEST_F(FoldedBitsCases, NonConstantArgumentsLeaveTheReferenceTypedAndUnfolded)
{
    // A local row type, since these references have neither a value nor a message to expect, only
    // a type and an extent.
    struct Row {
        const char *what;
        Build build;
        uint32_t cdtype;
        int64_t extent;  // -1 for a scalar
    };
    // Every row has at least one variable among its arguments, which is enough to prevent folding.
    // The result takes its extent from whichever argument is an array: in BTEST(1, p(4)) that is
    // the position, not the value tested. BTEST gives default LOGICAL whatever the kind of its
    // first argument.
    const Row rows[] = {
        {"BTEST(5, p)", [] { return reference("BTEST", {i4(5), variable(CD_INTEGER4)}); }, CD_LOGICAL4, -1},
        {"BTEST(x(3), 2)", [] { return reference("BTEST", {variable(CD_INTEGER2, shape_of({3})), i4(2)}); },
         CD_LOGICAL4, 3},
        {"BTEST(1, p(4))", [] { return reference("BTEST", {i4(1), variable(CD_INTEGER4, shape_of({4}))}); },
         CD_LOGICAL4, 4},
        {"IBITS(x8, 3, 4)", [] { return reference("IBITS", {variable(CD_INTEGER8), i4(3), i4(4)}); }, CD_INTEGER8, -1},
        {"ISHFTC(1, 2, z)", [] { return reference("ISHFTC", {i4(1), i4(2), variable(CD_INTEGER4)}); }, CD_INTEGER4, -1},
        {"NOT(x2(5))", [] { return reference("NOT", {variable(CD_INTEGER2, shape_of({5}))}); }, CD_INTEGER2, 5},
        {"MERGE_BITS(Z'F', x1, 1_1)",
         [] { return reference("MERGE_BITS", {boz_scalar(CD_INTEGER4, 15, "ZF"), variable(CD_INTEGER1), i1(1)}); },
         CD_INTEGER1, -1},
    };
    for (const Row &row : rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            messages().clear();
            Inode r = row.build();
            EXPECT_EQ(evaluate(r, 0, final_flag), 1);
            EXPECT_FALSE(is_constant(r));
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(tree_node(r)->cdtype, row.cdtype);
            // A scalar result is recognised by a zero shape. For an array the shape is asserted to
            // be nonzero before its elements are counted, as zero stands for no shape at all.
            if (row.extent < 0) {
                EXPECT_EQ(tree_node(r)->shape, 0u);
            } else {
                ASSERT_NE(tree_node(r)->shape, 0u);
                EXPECT_EQ(tree_node(r)->rank, 1u);
                EXPECT_EQ(nelts_from_shape(tree_node(r)->shape), row.extent);
            }
        }
    }
}

// Three elements against two cannot be paired. Conformance is tested before anything is folded, so
// trial and final evaluation give the same refusal and the same single message.
TEST_F(FoldedBitsCases, BtestOfNonConformingArraysIsRejectedOnTrialsToo)
{
    for (int32_t final_flag : {0, 1}) {
        messages().clear();
        Inode r = reference("BTEST", {array<int32_t>(CD_INTEGER4, {1, 2, 3}), array<int32_t>(CD_INTEGER4, {0, 1})});
        EXPECT_EQ(evaluate(r, 0, final_flag), 0);
        EXPECT_EQ(numbers(), std::vector<int>{4005});  // rank one: different vector lengths
    }
}

TEST_F(FoldedBitsCases, ZeroSizedConstantsGiveConstantResultsWithoutABuffer)
{
    // One zero-sized argument suffices: in the MERGE_BITS entry only the second argument is empty,
    // and the scalars around it take on its shape. The element types vary so that several widths
    // are covered.
    const Build builds[] = {
        [] { return reference("NOT", {array<int32_t>(CD_INTEGER4, {})}); },
        [] { return reference("BTEST", {array<int32_t>(CD_INTEGER4, {}), i4(1)}); },
        [] { return reference("IBITS", {array<int16_t>(CD_INTEGER2, {}), i4(1), i4(2)}); },
        [] { return reference("ISHFTC", {array<int8_t>(CD_INTEGER1, {}), i4(1)}); },
        [] { return reference("MERGE_BITS", {i4(1), array<int32_t>(CD_INTEGER4, {}), i4(3)}); },
    };
    for (const Build &build : builds) {
        messages().clear();
        Inode r = build();
        // Only final evaluations are made, because IBITS would not be constant after a trial.
        ASSERT_EQ(evaluate(r, 0, 1), 1);
        EXPECT_TRUE(is_constant(r));
        // Constant and without a value at the same time: the flag alone does not promise a buffer,
        // so the elements are not read here and only their count, zero, is checked.
        EXPECT_FALSE(value_exists(r));
        EXPECT_EQ(nelts_from_shape(tree_node(r)->shape), 0);
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(FoldedBitsCases, BtestElementsFollowTheDefaultLogicalSize)
{
    // With INTEGER*8 defaults the default LOGICAL, and so each element,
    // is 8 bytes.
    i8_option = 1;
    // The default kinds are derived from the option, so they have to be computed again after it is
    // set and before the reference is evaluated.
    set_default_kinds();
    // The arguments are explicitly four-byte, so only the result follows the new default. Bit 0 is
    // set in 1 and clear in 2, hence the expected values 1 and 0.
    Inode r = reference("BTEST", {array<int32_t>(CD_INTEGER4, {1, 2}), i4(0)});
    ASSERT_EQ(evaluate(r, 0, 1), 1);
    EXPECT_EQ(tree_node(r)->cdtype, uint32_t(default_logical));
    // The width of eight also sends elements_of through its default branch, so a result stored
    // with four-byte elements would be caught here.
    EXPECT_EQ(node_datum_size(r), 8);
    EXPECT_EQ(elements_of(r), (std::vector<int64_t>{1, 0}));
    // The option and the kinds derived from it are global, so both are put back; the other tests
    // expect BTEST to give a four-byte LOGICAL.
    i8_option = 0;
    set_default_kinds();
}

}  // namespace
