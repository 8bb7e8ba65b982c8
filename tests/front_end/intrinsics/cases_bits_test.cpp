// The dispatcher cases of the elemental bit functions, reached through
// evaluate_intrinsic_function: each member typed and folded by its folder
// with its kernel, on a trial and on the final evaluation; the gating of
// IBCLR and IBSET; the rejections of checker and folder; the comparisons
// folded from one constant; MVBITS as a function; and the unnamed
// significant-bits generic, whose symbol the tests make themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "core/generic_numbers.h"
#include "core/string_table.h"
#include "types/sizes.h"

namespace {

using fold_driver::array;
using fold_driver::boz_scalar;
using fold_driver::int_scalar;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::written;
using intrinsic_fixture::written_numbers;
using intrinsic_reference::Actual;
using intrinsic_reference::evaluate;
using intrinsic_reference::intrinsic;
using intrinsic_reference::variable;

// Tests build a reference node with ref_of, pass it to evaluate with the final flag as third
// argument, and read the outcome from the same node. evaluate returns only success or failure,
// while the result type, shape and folded value are left in the reference itself.
class BitCases : public intrinsic_fixture::Fold_written {
protected:
    // Takes the symbol directly, for tests that must inspect or alter it before a reference is
    // made, such as those of MVBITS and the significant-bits generic.
    static Inode ref_of(Symbol *s, const std::vector<Actual> &actuals)
    {
        return intrinsic_fixture::reference_of(s, actuals);
    }
    // Looks the intrinsic up by name and hands its symbol to the other overload, so both ways
    // build the reference identically.
    static Inode ref_of(const std::string &name, const std::vector<Actual> &actuals)
    {
        return ref_of(intrinsic(name), actuals);
    }
    static uint32_t cdtype(Inode n) { return tree_node(n)->cdtype; }

    // The elements of an INTEGER or LOGICAL array result, sign-extended.
    static std::vector<int64_t> elements_of(Inode r)
    {
        // The element count comes from the shape, so r must be an array result; a scalar has shape
        // 0.
        int64_t n = nelts_from_shape(tree_node(r)->shape);
        // The width is taken from the result node, not from the argument, because a member may
        // return another kind: POPCNT of an INTEGER(8) array is read four bytes at a time.
        int64_t bytes = node_datum_size(r);
        std::vector<int64_t> v;
        const unsigned char *p = static_cast<const unsigned char *>(get_valuep(r));
        for (int64_t k = 0; k < n; ++k) {
            int64_t x = 0;
            // Copying into a signed integer of the element's own width makes the widening to x
            // extend the sign: the byte 0x80 becomes -128, not 128. Any width other than 1, 2 or 4
            // is read as 8 bytes, so wider elements must not be passed here.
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

// ---------------------------------------------------------------------------
// The members of the common pattern, constant arguments.

struct Member_row {
    const char *name;
    // A function rather than a list of nodes, because the table is at namespace scope and is
    // initialised before any fixture is set up. Calling it inside the test also gives each
    // reference nodes of its own.
    std::vector<Actual> (*actuals)();
    uint32_t result_cdtype;
    int64_t value;          // a LOGICAL as 0 or 1
    bool folded_on_trial;   // false only where the final flag gates folding
    // These are expected although the evaluation succeeds. Only the row with the BOZ sets them.
    std::vector<int> messages = {};  // the folder's, on a trial too
};

// DSHIFTL and DSHIFTR join the bytes 00000001 and 10000000: shifted left by one, the upper byte is
// 00000011, or 3; shifted right by one, the lower byte is 11000000, or -64. IBSET of bit 15 in 8
// gives 0x8008, which is -32760 in INTEGER(2). SHIFTR fills with zeros, so -1 in one byte shifted
// by 4 is 15, while SHIFTA keeps the sign and takes -8 to -4. In BGT the one-byte -1 counts as
// 255, above 254.
const Member_row member_rows[] = {
    {"IAND", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 12), int_scalar(CD_INTEGER4, 10)}; }, CD_INTEGER4, 8, true},
    {"IEOR", [] { return std::vector<Actual>{int_scalar(CD_INTEGER2, 12), int_scalar(CD_INTEGER2, 10)}; }, CD_INTEGER2, 6, true},
    {"IOR", [] { return std::vector<Actual>{int_scalar(CD_INTEGER1, 12), {"J", int_scalar(CD_INTEGER1, 10)}}; }, CD_INTEGER1, 14, true},
    // The BOZ is read in the kind of I: not the -2147483648 it holds.
    {"IOR", [] { return std::vector<Actual>{int_scalar(CD_INTEGER8, 0), boz_scalar(CD_INTEGER4, INT32_MIN, "Z80000000")}; }, CD_INTEGER8, 2147483648LL, true, {4803}},
    {"IBCLR", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 15), int_scalar(CD_INTEGER4, 0)}; }, CD_INTEGER4, 14, false},
    {"IBSET", [] { return std::vector<Actual>{int_scalar(CD_INTEGER2, 8), {"POS", int_scalar(CD_INTEGER8, 15)}}; }, CD_INTEGER2, -32760, false},
    {"ISHFT", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 16), int_scalar(CD_INTEGER4, -2)}; }, CD_INTEGER4, 4, true},
    {"ISHFT", [] { return std::vector<Actual>{int_scalar(CD_INTEGER1, 1), int_scalar(CD_INTEGER4, 7)}; }, CD_INTEGER1, -128, true},
    {"SHIFTA", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, -8), int_scalar(CD_INTEGER4, 1)}; }, CD_INTEGER4, -4, true},
    {"SHIFTL", [] { return std::vector<Actual>{int_scalar(CD_INTEGER8, 1), int_scalar(CD_INTEGER4, 40)}; }, CD_INTEGER8, int64_t(1) << 40, true},
    {"SHIFTR", [] { return std::vector<Actual>{int_scalar(CD_INTEGER1, -1), int_scalar(CD_INTEGER4, 4)}; }, CD_INTEGER1, 15, true},
    // Unsigned: -1 is the largest value of its kind.
    {"BGE", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, -1)}; }, CD_LOGICAL4, 0, true},
    {"BGT", [] { return std::vector<Actual>{int_scalar(CD_INTEGER1, -1), int_scalar(CD_INTEGER8, 254)}; }, CD_LOGICAL4, 1, true},
    {"BLE", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 7), int_scalar(CD_INTEGER4, 7)}; }, CD_LOGICAL4, 1, true},
    {"BLT", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 7), int_scalar(CD_INTEGER4, 7)}; }, CD_LOGICAL4, 0, true},
    {"DSHIFTL", [] { return std::vector<Actual>{int_scalar(CD_INTEGER1, 1), int_scalar(CD_INTEGER1, -128), int_scalar(CD_INTEGER4, 1)}; }, CD_INTEGER1, 3, true},
    {"DSHIFTR", [] { return std::vector<Actual>{int_scalar(CD_INTEGER1, 1), int_scalar(CD_INTEGER1, -128), int_scalar(CD_INTEGER4, 1)}; }, CD_INTEGER1, -64, true},
    {"MASKL", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 3)}; }, CD_INTEGER4, -536870912, true},
    {"MASKL", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 3), {"KIND", int_scalar(CD_INTEGER4, 1)}}; }, CD_INTEGER1, -32, true},
    {"MASKR", [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 40), {"KIND", int_scalar(CD_INTEGER4, 8)}}; }, CD_INTEGER8, (int64_t(1) << 40) - 1, true},
    // The counts give a default INTEGER whatever the kind of I.
    {"LEADZ", [] { return std::vector<Actual>{int_scalar(CD_INTEGER1, 1)}; }, CD_INTEGER4, 7, true},
    {"TRAILZ", [] { return std::vector<Actual>{int_scalar(CD_INTEGER8, 0)}; }, CD_INTEGER4, 64, true},
    {"POPCNT", [] { return std::vector<Actual>{int_scalar(CD_INTEGER2, -1)}; }, CD_INTEGER4, 16, true},
    {"POPPAR", [] { return std::vector<Actual>{{"I", int_scalar(CD_INTEGER8, 7)}}; }, CD_INTEGER4, 1, true},
};

// Success, type and messages must be the same on both evaluations; only whether the node becomes
// constant may differ.
TEST_F(BitCases, EachMemberReachesItsFolderOnTheFinalEvaluationAndOnATrial)
{
    for (const Member_row &row : member_rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + " final " + std::to_string(final_flag));
            // Messages accumulate in written, so it is emptied before each reference, or one row's
            // messages would be counted against the next.
            written().clear();
            Inode r = ref_of(row.name, row.actuals());
            ASSERT_EQ(evaluate(r, 0, final_flag), 1) << intrinsic_fixture::lines();
            EXPECT_EQ(written_numbers(), row.messages) << intrinsic_fixture::lines();
            EXPECT_EQ(cdtype(r), row.result_cdtype);
            EXPECT_EQ(tree_node(r)->shape, 0u);
            // For IBCLR and IBSET a trial still succeeds and sets the type, but the reference must
            // stay unfolded.
            const bool folded = final_flag == 1 || row.folded_on_trial;
            // Fatal on a mismatch, because the value read below exists only in a node that was
            // folded.
            ASSERT_EQ(is_constant(r), folded);
            if (folded) {
                EXPECT_EQ(get_iscalar(r), row.value);
            }
        }
    }
}

// A scalar argument is paired with every element of the array one, whichever comes first: IAND of
// 6 with 3, 5 and 12 gives 2, 4 and 4. Two arrays are paired by position: IBSET of 0 and 1 at
// positions 1 and 2 gives 2 and 5.
TEST_F(BitCases, ArraysAreFoldedElementByElementInTheShapeOfTheFirstArray)
{
    struct Row {
        const char *name;
        std::vector<Actual> actuals;
        uint32_t result_cdtype;
        std::vector<int64_t> values;
    };
    // Each row is evaluated once, on the final evaluation, so its nodes can be made with the table
    // and need no function to renew them.
    const std::vector<Row> rows = {
        {"IAND", {int_scalar(CD_INTEGER4, 6), array<int32_t>(CD_INTEGER4, {3, 5, 12})}, CD_INTEGER4, {2, 4, 4}},
        {"IBSET", {array<int16_t>(CD_INTEGER2, {0, 1}), array<int8_t>(CD_INTEGER1, {1, 2})}, CD_INTEGER2, {2, 5}},
        {"ISHFT", {array<int8_t>(CD_INTEGER1, {1, 1, 64}), array<int32_t>(CD_INTEGER4, {1, 7, -6})}, CD_INTEGER1, {2, -128, 1}},
        {"BLT", {array<int32_t>(CD_INTEGER4, {1, -1}), int_scalar(CD_INTEGER4, 2)}, CD_LOGICAL4, {1, 0}},
        {"POPCNT", {array<int64_t>(CD_INTEGER8, {-1, 3})}, CD_INTEGER4, {64, 2}},
        {"MASKR", {array<int32_t>(CD_INTEGER4, {0, 2, 8}), {"KIND", int_scalar(CD_INTEGER4, 1)}}, CD_INTEGER1, {0, 3, -1}},
        {"IEOR", {array<int32_t>(CD_INTEGER4, {}), int_scalar(CD_INTEGER4, 1)}, CD_INTEGER4, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Inode r = ref_of(row.name, row.actuals);
        ASSERT_EQ(evaluate(r, 0, 1), 1) << intrinsic_fixture::lines();
        EXPECT_EQ(cdtype(r), row.result_cdtype);
        // The shape is checked before it is counted, since 0 marks a scalar and describes no
        // array.
        ASSERT_NE(tree_node(r)->shape, 0u);
        ASSERT_EQ(nelts_from_shape(tree_node(r)->shape), int64_t(row.values.size()));
        ASSERT_TRUE(is_constant(r));
        // The empty IEOR row must still be constant, but a folded zero-sized result may hold no
        // value, so its buffer is not asked for.
        if (!row.values.empty()) {
            EXPECT_EQ(elements_of(r), row.values);
        }
    }
}

TEST_F(BitCases, ArgumentsThatAreNotConstantLeaveTheReferenceTypedAndUnfolded)
{
    const std::vector<std::pair<const char *, uint32_t>> members = {
        {"IAND", CD_INTEGER2}, {"IEOR", CD_INTEGER2}, {"IOR", CD_INTEGER2}, {"IBCLR", CD_INTEGER2},
        {"IBSET", CD_INTEGER2}, {"ISHFT", CD_INTEGER2}, {"SHIFTA", CD_INTEGER2}, {"SHIFTL", CD_INTEGER2},
        {"SHIFTR", CD_INTEGER2}, {"BGE", CD_LOGICAL4}, {"BGT", CD_LOGICAL4}, {"BLE", CD_LOGICAL4},
        {"BLT", CD_LOGICAL4}, {"DSHIFTL", CD_INTEGER2}, {"DSHIFTR", CD_INTEGER2}, {"MASKL", CD_INTEGER4},
        {"MASKR", CD_INTEGER4}, {"LEADZ", CD_INTEGER4}, {"TRAILZ", CD_INTEGER4}, {"POPCNT", CD_INTEGER4},
        {"POPPAR", CD_INTEGER4},
    };
    for (const auto &[name, result] : members) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(name) + " final " + std::to_string(final_flag));
            Symbol *s = intrinsic(name);
            // One INTEGER(2) variable is enough for the four counting functions; the branches
            // below replace or extend it for the others.
            std::vector<Actual> actuals = {variable(CD_INTEGER2)};
            const std::string n = name;
            // The masks get nothing but their count, because a second positional argument would be
            // KIND.
            if (n == "MASKL" || n == "MASKR") actuals = {variable(CD_INTEGER4)};
            else if (n == "DSHIFTL" || n == "DSHIFTR") actuals = {variable(CD_INTEGER2), int_scalar(CD_INTEGER2, 1), int_scalar(CD_INTEGER4, 1)};
            else if (n == "IAND" || n == "IEOR" || n == "IOR") actuals.push_back(int_scalar(CD_INTEGER2, 1));
            else if (n != "LEADZ" && n != "TRAILZ" && n != "POPCNT" && n != "POPPAR")
                actuals.push_back(int_scalar(CD_INTEGER4, 1));
            Inode r = ref_of(s, actuals);
            written().clear();
            EXPECT_EQ(evaluate(r, 0, final_flag), 1) << intrinsic_fixture::lines();
            // An argument that is not constant is no error, so even the final evaluation must be
            // silent.
            EXPECT_TRUE(written().empty()) << intrinsic_fixture::lines();
            EXPECT_EQ(cdtype(r), result);
            EXPECT_FALSE(is_constant(r));
        }
    }
}

// ---------------------------------------------------------------------------
// Rejections: the checker's messages on the final evaluation only; the
// folder's range and kind checks whenever it is reached.

TEST_F(BitCases, RejectionsByTheCheckerAndByTheFolder)
{
    struct Row {
        const char *name;
        std::vector<Actual> actuals;
        int trial_result;         // IBCLR and IBSET do not reach the folder on a trial
        // The range and kind checks speak here as well, while a checker failure shows only in the
        // result 0.
        std::vector<int> trial;   // messages on a trial
        // A list holding just -1 stands for exactly one message whose number is left open.
        std::vector<int> final;   // messages on the final evaluation
    };
    // Fresh argument nodes for every reference: a node is the actual of one
    // reference only.
    auto rows = [] { return std::vector<Row>{
        // The checker: a REAL I, a missing J, an unknown keyword.
        {"IAND", {fold_driver::real_scalar(1.0f), int_scalar(CD_INTEGER4, 1)}, 0, {}, {-1}},
        {"BGE", {int_scalar(CD_INTEGER4, 1)}, 0, {}, {-1}},
        {"POPCNT", {{"X", int_scalar(CD_INTEGER4, 1)}}, 0, {}, {3612}},
        {"IBSET", {fold_driver::real_scalar(1.0f), int_scalar(CD_INTEGER4, 1)}, 0, {}, {-1}},
        // The folders: positions, shifts and counts out of range.
        {"IBCLR", {int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 32)}, 1, {}, {3933}},
        {"ISHFT", {int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, -33)}, 0, {3933}, {3933}},
        {"SHIFTL", {int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, -1)}, 0, {3933}, {3933}},
        {"SHIFTR", {int_scalar(CD_INTEGER1, 1), int_scalar(CD_INTEGER4, 9)}, 0, {3933}, {3933}},
        {"DSHIFTL", {int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 33)}, 0, {3933}, {3933}},
        {"MASKR", {int_scalar(CD_INTEGER4, 9), {"KIND", int_scalar(CD_INTEGER4, 1)}}, 0, {3933}, {3933}},
        // The kinds of I and J, which the folder checks.
        {"IEOR", {int_scalar(CD_INTEGER2, 1), int_scalar(CD_INTEGER8, 1)}, 0, {4800}, {4800}},
    }; };
    // The limits follow the kind concerned: bit 32 is outside an INTEGER(4), whose positions run
    // from 0 to 31; a SHIFTR by 9 exceeds the 8 bits of I; and MASKR of 9 exceeds the 8 bits of
    // the kind requested, not those of its INTEGER(4) argument.
    for (int32_t final_flag : {0, 1}) {
        for (const Row &row : rows()) {
            SCOPED_TRACE(std::string(row.name) + " final " + std::to_string(final_flag));
            written().clear();
            Inode r = ref_of(row.name, row.actuals);
            EXPECT_EQ(evaluate(r, 0, final_flag), final_flag ? 0 : row.trial_result);
            const std::vector<int> &want = final_flag ? row.final : row.trial;
            if (want == std::vector<int>{-1}) EXPECT_EQ(written().size(), 1u) << intrinsic_fixture::lines();
            else EXPECT_EQ(written_numbers(), want) << intrinsic_fixture::lines();
            // A rejected reference must not be left with a value, nor one whose folding was only
            // put off.
            EXPECT_FALSE(is_constant(r));
        }
    }
}

// Without KIND the result is a default INTEGER of 32 bits, so a count of 33 is one too many.
TEST_F(BitCases, MaskCountIsCheckedAgainstTheBitSizeOfTheResultKind)
{
    Inode r = ref_of("MASKL", {int_scalar(CD_INTEGER4, 33)});
    EXPECT_EQ(evaluate(r, 0, 1), 0);
    // Fatal on a mismatch, because the first message is indexed right after.
    ASSERT_EQ(written_numbers(), std::vector<int>{3933});
    EXPECT_EQ(written()[0].msg_class, MC_ERROR);
    const std::string &line = written()[0].line;
    // The message has to carry the argument's name, its value, the function and both ends of the
    // valid range. Only their presence is tested, not the wording or the order.
    for (const char *piece : {"I", "33", "MASKL", "0", "32"})
        EXPECT_NE(line.find(piece), std::string::npos) << line << " lacks " << piece;

    // The same count is valid for INTEGER(8).
    written().clear();
    Inode wide = ref_of("MASKL", {int_scalar(CD_INTEGER4, 33), {"KIND", int_scalar(CD_INTEGER4, 8)}});
    EXPECT_EQ(evaluate(wide, 0, 1), 1) << intrinsic_fixture::lines();
    EXPECT_EQ(cdtype(wide), uint32_t(CD_INTEGER8));
    ASSERT_TRUE(is_constant(wide));
    // The leftmost 33 of 64 bits are set, so the lowest 31 are clear: the complement of 2**31 - 1,
    // which is -2147483648.
    EXPECT_EQ(get_iscalar(wide), int64_t(~((uint64_t(1) << 31) - 1)));
}

// A trial of IBCLR or IBSET types the reference without folding and so
// without looking at POS; the final evaluation folds or rejects it.
TEST_F(BitCases, PositionFunctionsFoldOnlyOnTheFinalEvaluation)
{
    for (const char *name : {"IBCLR", "IBSET"}) {
        SCOPED_TRACE(name);
        // Position 99 is invalid even for the 64 bits of INTEGER(8), so a trial that looked at it
        // would fail.
        Inode r = ref_of(name, {int_scalar(CD_INTEGER8, 5), int_scalar(CD_INTEGER4, 99)});
        EXPECT_EQ(evaluate(r, 0, 0), 1);
        EXPECT_TRUE(written().empty()) << intrinsic_fixture::lines();
        EXPECT_EQ(cdtype(r), uint32_t(CD_INTEGER8));
        EXPECT_FALSE(is_constant(r));
        // The same node is evaluated a second time: the trial must leave it a reference that the
        // final evaluation can still process.
        EXPECT_EQ(evaluate(r, 0, 1), 0);
        EXPECT_EQ(written_numbers(), std::vector<int>{3933});
        EXPECT_FALSE(is_constant(r));
        // The message just provoked has to go before the second name, whose trial expects none.
        written().clear();
    }
}

// ---------------------------------------------------------------------------
// The comparisons with one argument not constant: folded when the constant
// decides the comparison against every value of the other's kind.

TEST_F(BitCases, ComparisonsFoldFromOneConstantThatDecidesThem)
{
    struct Row {
        const char *name;
        // The position matters because the comparisons are not symmetric: BLT with 255 first asks
        // whether 255 is below the variable.
        bool constant_first;
        // A node, not a number, which is why the table is built anew for each value of the final
        // flag.
        Inode constant;
        int folded;  // -1 not folded, else the value
    };
    // The variable is an INTEGER(1), so its unsigned values run from 0 to 255. It is never above
    // 255, which settles BLE with 255 second as true and BGT with -1 second, the same bits, as
    // false. BLE with 254 second and BGT with 255 first both hinge on whether the variable is 255,
    // so they stay open.
    auto rows = [] { return std::vector<Row>{
        {"BGE", false, int_scalar(CD_INTEGER4, 0), -1},
        {"BLE", false, int_scalar(CD_INTEGER4, 255), 1},
        {"BLE", false, int_scalar(CD_INTEGER4, 254), -1},
        {"BGE", true, int_scalar(CD_INTEGER1, -1), 1},
        {"BGT", false, int_scalar(CD_INTEGER1, -1), 0},
        {"BLT", false, int_scalar(CD_INTEGER4, 256), 1},
        {"BLT", true, int_scalar(CD_INTEGER2, 255), 0},
        {"BGT", true, int_scalar(CD_INTEGER2, 255), -1},
    }; };
    for (int32_t final_flag : {0, 1}) {
        for (const Row &row : rows()) {
            SCOPED_TRACE(std::string(row.name) + (row.constant_first ? " constant first" : " constant second") +
                         " final " + std::to_string(final_flag));
            Inode other = variable(CD_INTEGER1);
            Inode r = row.constant_first ? ref_of(row.name, {row.constant, other}) : ref_of(row.name, {other, row.constant});
            EXPECT_EQ(evaluate(r, 0, final_flag), 1);
            EXPECT_EQ(cdtype(r), uint32_t(CD_LOGICAL4));
            // Expected on a trial as well as on the final evaluation, since the comparisons are
            // not gated by the final flag.
            ASSERT_EQ(is_constant(r), row.folded >= 0);
            if (row.folded >= 0) {
                EXPECT_EQ(get_iscalar(r), row.folded);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// MVBITS is a subroutine.

TEST_F(BitCases, MvbitsAsAFunctionIsAnInternalError)
{
    Symbol *mvbits = intrinsic("MVBITS");
    // The len of an intrinsic's symbol holds the number of its generic; the significant-bits
    // fixture relies on the same field.
    ASSERT_EQ(mvbits->len, GENERIC_MVBITS);
    // A full argument list in the order FROM, FROMPOS, LEN, TO, TOPOS. TO is a variable because
    // the subroutine would store into it.
    Inode r = ref_of(mvbits, {int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 0), int_scalar(CD_INTEGER4, 1),
                              variable(CD_INTEGER4), int_scalar(CD_INTEGER4, 0)});
    // Messages are first directed to stderr and the sink is removed, so that the text of the panic
    // appears where a death test looks for it.
    for (int32_t final_flag : {0, 1})
        EXPECT_PANIC((message_stream = stderr, message_sink = nullptr, evaluate(r, 0, final_flag)),
                     "Impossible - function reference to MVBITS");
}

// ---------------------------------------------------------------------------
// The significant-bits generic: no name reaches it, so its symbol is an
// intrinsic procedure symbol given the number here.

class SignificantBits : public BitCases {
protected:
    // The base fixture is set up first, and only then is a symbol looked up and changed.
    void SetUp() override
    {
        BitCases::SetUp();
        // LEADZ serves only as a ready intrinsic procedure symbol. It is changed in place, so from
        // here on this symbol no longer stands for LEADZ.
        bits = intrinsic("LEADZ");
        bits->name = mkstring("SIGBITS");
        // This number, not the name, makes evaluate treat a reference to the symbol as the
        // significant-bits generic.
        bits->len = GENERIC_SIGNIFICANT_BITS;
    }
    Symbol *bits = nullptr;
};

// The result has the kind of the argument, unlike LEADZ and the other counts, which give a default
// INTEGER. The function folds on a trial too.
TEST_F(SignificantBits, ScalarsOfEveryKind)
{
    struct Row {
        uint32_t code;
        int64_t value;
        int64_t bits;
    };
    // The count runs up to the highest bit that differs from the sign, and is at least 1. A
    // negative value is complemented first: -4 becomes 3 and needs 2 bits, -257 becomes 256 and
    // needs 9. Thus 0 and -1 both give 1, and the most negative value of a kind gives its width
    // less one, 7 for -128.
    const Row rows[] = {
        {CD_INTEGER4, 0, 1},      {CD_INTEGER4, 1, 1},     {CD_INTEGER4, -1, 1},   {CD_INTEGER4, -2, 1},
        {CD_INTEGER4, 2, 2},      {CD_INTEGER4, 3, 2},     {CD_INTEGER4, -3, 2},   {CD_INTEGER4, -4, 2},
        {CD_INTEGER4, 7, 3},      {CD_INTEGER4, 8, 4},     {CD_INTEGER4, 255, 8},  {CD_INTEGER4, -256, 8},
        {CD_INTEGER4, -257, 9},   {CD_INTEGER1, -128, 7},  {CD_INTEGER1, 127, 7},  {CD_INTEGER2, -32768, 15},
        {CD_INTEGER4, INT32_MIN, 31},                      {CD_INTEGER8, INT64_MAX, 63},
        {CD_INTEGER8, INT64_MIN, 63},                      {CD_INTEGER8, int64_t(1) << 40, 41},
    };
    for (const Row &row : rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::to_string(row.value) + " of cdtype " + std::to_string(row.code) + " final " +
                         std::to_string(final_flag));
            Inode r = ref_of(bits, {int_scalar(row.code, row.value)});
            ASSERT_EQ(evaluate(r, 0, final_flag), 1) << intrinsic_fixture::lines();
            EXPECT_EQ(cdtype(r), row.code);
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(get_iscalar(r), row.bits);
        }
    }
    // By keyword, and a BOZ literal taken as an INTEGER of its own kind.
    Inode keyword = ref_of(bits, {{"I", int_scalar(CD_INTEGER4, 100)}});
    ASSERT_EQ(evaluate(keyword, 0, 1), 1);
    // 100 is 1100100 in binary, seven digits.
    EXPECT_EQ(get_iscalar(keyword), 7);
    Inode boz = ref_of(bits, {boz_scalar(CD_INTEGER4, 0x1F, "Z1F")});
    ASSERT_EQ(evaluate(boz, 0, 1), 1) << intrinsic_fixture::lines();
    EXPECT_EQ(cdtype(boz), uint32_t(CD_INTEGER4));
    EXPECT_EQ(get_iscalar(boz), 5);
    // Nothing in this test empties the list, so this covers every evaluation above. In particular
    // the BOZ draws no message here, whereas IOR reports one.
    EXPECT_TRUE(written().empty()) << intrinsic_fixture::lines();
}

// The elements are stored in the width of the argument's kind, so a wrong result type would also
// make elements_of read them at the wrong stride.
TEST_F(SignificantBits, ArraysInTheWidthOfTheirKind)
{
    Inode r = ref_of(bits, {array<int16_t>(CD_INTEGER2, {-257, 255, 0})});
    ASSERT_EQ(evaluate(r, 0, 1), 1);
    EXPECT_EQ(cdtype(r), uint32_t(CD_INTEGER2));
    ASSERT_NE(tree_node(r)->shape, 0u);
    ASSERT_TRUE(is_constant(r));
    EXPECT_EQ(elements_of(r), (std::vector<int64_t>{9, 8, 1}));

    Inode wide = ref_of(bits, {array<int64_t>(CD_INTEGER8, {INT64_MIN, 1, -4})});
    // Run as a trial, to show that arrays are folded there as well.
    ASSERT_EQ(evaluate(wide, 0, 0), 1);
    EXPECT_EQ(elements_of(wide), (std::vector<int64_t>{63, 1, 2}));

    // The powers of two from 1 to 32 need 1 to 6 bits, so each element has a different result and
    // any change of order would show.
    Inode two_d = ref_of(bits, {array<int8_t>(CD_INTEGER1, {1, 2, 4, 8, 16, 32}, intrinsic_fixture::shape_of({2, 3}))});
    ASSERT_EQ(evaluate(two_d, 0, 1), 1);
    // The result keeps both dimensions of the argument and is not flattened to a vector.
    EXPECT_EQ(rank_from_shape(tree_node(two_d)->shape), 2);
    EXPECT_EQ(elements_of(two_d), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
}

// A zero-sized result is constant with an empty buffer of its own, also
// when the zero-sized argument holds no value at all (as a folded
// zero-sized result does not).
TEST_F(SignificantBits, ZeroSizedArrays)
{
    Inode stored = array<int32_t>(CD_INTEGER4, {});
    // An extent of 0 makes the whole array empty, whatever the other extent. The node is built
    // without giving it a value.
    Inode unstored = fold_driver::node(N_ARRAY_CONSTRUCTOR, CD_INTEGER4, intrinsic_fixture::shape_of({3, 0}));
    // Confirms the premise of the second case: without it, both passes of the loop could be
    // testing the same thing.
    ASSERT_EQ(value_exists(unstored), 0);
    for (Inode empty : {stored, unstored}) {
        Inode r = ref_of(bits, {empty});
        ASSERT_EQ(evaluate(r, 0, 1), 1);
        ASSERT_TRUE(is_constant(r));
        EXPECT_EQ(nelts_from_shape(tree_node(r)->shape), 0);
        // Being constant is not enough here: the result must own a value even with no elements,
        // also when there was none in the argument to start from.
        EXPECT_EQ(value_exists(r), 1);
    }
}

TEST_F(SignificantBits, UnknownArgumentsAreTypedAndNotFolded)
{
    Inode r = ref_of(bits, {variable(CD_INTEGER8, intrinsic_fixture::shape_of({4}))});
    ASSERT_EQ(evaluate(r, 0, 1), 1);
    EXPECT_EQ(cdtype(r), uint32_t(CD_INTEGER8));
    // The shape comes from the argument, so it is known although the four values are not.
    EXPECT_EQ(nelts_from_shape(tree_node(r)->shape), 4);
    EXPECT_FALSE(is_constant(r));
}

TEST_F(SignificantBits, CheckerFailuresSpeakOnTheFinalEvaluationOnly)
{
    struct Row {
        std::vector<Actual> actuals;
        // The number expected on the final evaluation; a trial expects none.
        int message;
    };
    // In turn: no argument, one too many, an unknown keyword, a REAL and a CHARACTER. The last two
    // are both wrong types but have different messages.
    auto rows = [] { return std::vector<Row>{
        {{}, 3890},
        {{int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 2)}, 3871},
        {{{"J", int_scalar(CD_INTEGER4, 1)}}, 3872},
        {{fold_driver::real_scalar(2.0f)}, 3881},
        {{fold_driver::text_scalar("ab")}, 3873},
    }; };
    for (int32_t final_flag : {0, 1}) {
        for (const Row &row : rows()) {
            SCOPED_TRACE(std::to_string(row.message) + " final " + std::to_string(final_flag));
            written().clear();
            Inode r = ref_of(bits, row.actuals);
            // The failure is returned on a trial too, so there the caller learns of it from the 0
            // alone.
            EXPECT_EQ(evaluate(r, 0, final_flag), 0);
            EXPECT_EQ(written_numbers(), final_flag ? std::vector<int>{row.message} : std::vector<int>{})
                << intrinsic_fixture::lines();
            EXPECT_FALSE(is_constant(r));
        }
    }
}

}  // namespace
