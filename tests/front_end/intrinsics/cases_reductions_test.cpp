// The dispatcher's cases of ALL, ANY, PARITY, COUNT, SUM and PRODUCT, every
// reference evaluated through evaluate_intrinsic_function on a trial (final
// flag 0) and on the final evaluation: the logical reductions and SUM and
// PRODUCT folded on both, COUNT only on the final evaluation with its KIND
// notes; DIM on ranks 1 and 2; the SUM(A, L) rewrite; a false scalar MASK;
// overflow at the failing element leaving the reference neither constant
// nor with a value; half-precision rounding by the enclosing node.  The
// callbacks' own value tables are the reduction folder's tests'.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "constant_fold_driver.h"
#include "core/settings.h"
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
using intrinsic_reference::variable;

using Notes = std::vector<std::pair<int, int>>;

class ReductionsCases : public intrinsic_fixture::Fold_clear_args {};

// With analysed_once set, the node starts out as if an earlier evaluation had seen it. The COUNT
// tests that give a KIND and expect no extension note rely on this; CountKindNotes leaves it off
// to get that note.
Inode reference(const char *name, const std::vector<Actual> &actuals, bool analysed_once = false)
{
    return intrinsic_fixture::reference_of(intrinsic_reference::intrinsic(name), actuals, analysed_once);
}

// The answer is 1 both when the reference folds and when it is merely left for run time, so
// callers must also ask is_constant to tell these apart. Only a failed fold is expected to answer
// 0.
int32_t evaluate_reference(Inode ref, int32_t final_flag) { return intrinsic_reference::evaluate(ref, EXPR_ORDINARY, final_flag); }

// Elements are given in column-major order, 1 for true and 0 for false. With the default shape 0
// the vector becomes a rank-one array of its own length, which may be zero.
Inode logicals(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_LOGICAL4, v, s); }
Inode logical_bytes(const std::vector<int8_t> &v, Shapeptr s = 0) { return array<int8_t>(CD_LOGICAL1, v, s); }
Inode ints(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_INTEGER4, v, s); }
Inode bytes(const std::vector<int8_t> &v, Shapeptr s = 0) { return array<int8_t>(CD_INTEGER1, v, s); }
Inode longs(const std::vector<int64_t> &v, Shapeptr s = 0) { return array<int64_t>(CD_INTEGER8, v, s); }
Inode I(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode L(bool v) { return int_scalar(CD_LOGICAL4, v ? 1 : 0); }

// Gives the extents of a node's shape, first dimension first. A scalar gives an empty vector, and
// an extent that is not known at compile time comes back as -1.
std::vector<int64_t> extents(Inode n)
{
    // Shape 0 marks a scalar, which has no shape record to fetch.
    if (tree_node(n)->shape == 0) return {};
    Shape_record r;
    get_shape(&r, tree_node(n)->shape);
    return std::vector<int64_t>(r.extent, r.extent + r.rank);
}

// A failed fold: invalid, not constant and without a value.
void expect_failed_fold(Inode r, int32_t answer)
{
    EXPECT_EQ(answer, 0);
    // Both questions are needed: a zero-sized result is constant and still has no value, so a
    // missing value alone does not prove that the fold failed.
    EXPECT_FALSE(is_constant(r));
    EXPECT_FALSE(value_exists(r));
}

// ---------------------------------------------------------------------------
// ALL, ANY and PARITY.

struct Logical_row {
    const char *name;
    std::vector<int32_t> mask;
    bool with_dim;  // DIM=1 on the rank-one MASK
    // The expected logical as an integer, 1 for true and 0 for false, as get_iscalar reads it.
    int64_t value;
};

// An empty MASK gives the neutral value of each operation: true for ALL, false for ANY and PARITY.
// PARITY is true for an odd number of true elements, so {1, 1, 1} gives 1 and {1, 1} gives 0.
TEST_F(ReductionsCases, LogicalReductionsOfAWholeMaskFoldOnEveryEvaluation)
{
    const Logical_row rows[] = {
        {"ALL", {1, 1, 1}, false, 1},  {"ALL", {1, 0, 1}, false, 0}, {"ALL", {}, false, 1},
        {"ALL", {1, 0}, true, 0},      {"ANY", {0, 0, 1}, false, 1}, {"ANY", {0, 0}, false, 0},
        {"ANY", {}, false, 0},         {"ANY", {0, 1}, true, 1},     {"PARITY", {1, 1, 1}, false, 1},
        {"PARITY", {1, 1}, false, 0},  {"PARITY", {}, false, 0},     {"PARITY", {1, 0, 0}, true, 1},
    };
    // A reference is folded in place, so every pass builds a new one; reusing it would hand the
    // final evaluation a node that the trial had already made constant.
    for (const Logical_row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + " of " + std::to_string(row.mask.size()) +
                         (row.with_dim ? " with DIM" : "") + (final_flag ? ", final" : ", trial"));
            messages().clear();
            std::vector<Actual> actuals{logicals(row.mask)};
            if (row.with_dim) actuals.emplace_back("DIM", I(1));
            Inode r = reference(row.name, actuals);
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            ASSERT_TRUE(is_constant(r));
            // The rank is 0 even in the rows with DIM=1, since reducing a rank-one array along its
            // only dimension leaves a scalar.
            EXPECT_EQ(tree_node(r)->rank, 0u);
            EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_LOGICAL4));
            EXPECT_EQ(get_iscalar(r), row.value);
            EXPECT_TRUE(messages().empty());
        }
}

TEST_F(ReductionsCases, LogicalReductionsAlongDimOfAMatrix)
{
    // Columns first: row 1 is T T T, row 2 is T F T.
    const std::vector<int8_t> m{1, 1, 1, 0, 1, 1};
    const struct {
        const char *name;
        int64_t dim;
        // One element for each line along dim, so its length is also the expected extent: PARITY
        // along DIM=2 sees three true elements in row 1 and two in row 2, giving {1, 0}, while
        // along DIM=1 the columns hold 2, 1 and 2, giving {0, 1, 0}.
        std::vector<int8_t> value;
    } rows[] = {
        {"ALL", 2, {1, 0}}, {"ANY", 2, {1, 1}}, {"PARITY", 2, {1, 0}},
        {"ALL", 1, {1, 0, 1}}, {"PARITY", 1, {0, 1, 0}},
    };
    for (const auto &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + " DIM=" + std::to_string(row.dim) + (final_flag ? ", final" : ", trial"));
            Inode r = reference(row.name, {logical_bytes(m, shape_of({2, 3})), {"DIM", I(row.dim)}});
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            ASSERT_TRUE(is_constant(r));
            // The result keeps the kind of MASK instead of going to LOGICAL(4), which is why the
            // elements are read back as int8_t below.
            EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_LOGICAL1));
            EXPECT_EQ(extents(r), std::vector<int64_t>{int64_t(row.value.size())});
            EXPECT_EQ(elements<int8_t>(r, int64_t(row.value.size())), row.value);
        }
}

TEST_F(ReductionsCases, LogicalReductionsLeftUnfoldedOrRefused)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        messages().clear();
        // A MASK without a constant value is no error: the evaluation succeeds and the reference
        // stays as it was for run time.
        Inode a = reference("ANY", {variable(CD_LOGICAL4, mkvshape(3))});
        EXPECT_EQ(evaluate_reference(a, final_flag), 1);
        EXPECT_FALSE(is_constant(a));
        Inode b = reference("ALL", {logicals({1, 0, 1, 1}, shape_of({2, 2})), {"DIM", variable(CD_INTEGER4)}});
        EXPECT_EQ(evaluate_reference(b, final_flag), 1);
        EXPECT_FALSE(is_constant(b));
        // The rank of the result is known even though DIM is not, one less than that of MASK.
        // Which of the two extents remains is open, hence the single -1.
        EXPECT_EQ(extents(b), std::vector<int64_t>{-1});
        EXPECT_TRUE(messages().empty());
        // The values just outside the valid range 1 to 2 of a rank-two MASK.
        for (int64_t dim : {0, 3}) {
            messages().clear();
            Inode c = reference("PARITY", {logicals({1, 0, 1, 1}, shape_of({2, 2})), {"DIM", I(dim)}});
            expect_failed_fold(c, evaluate_reference(c, final_flag));
            // The fold fails on both evaluations, but the bad DIM is reported only on the final
            // one. Overflow in SUM and PRODUCT differs: its note is expected on the trial too.
            EXPECT_EQ(recorded(), (final_flag ? Notes{{3934, MC_ERROR}} : Notes{}));
        }
    }
}

// ---------------------------------------------------------------------------
// COUNT.

TEST_F(ReductionsCases, CountFoldsOnlyOnTheFinalEvaluation)
{
    Inode r = reference("COUNT", {logicals({1, 0, 1, 1})});
    ASSERT_EQ(evaluate_reference(r, 0), 1);
    EXPECT_FALSE(is_constant(r));
    // The result type is settled on the trial already, although the value is not, so an enclosing
    // expression can rely on it.
    EXPECT_EQ(tree_node(r)->cdtype, uint32_t(default_integer));
    EXPECT_TRUE(messages().empty());
    // The same node is evaluated again on purpose: the trial must leave it in a state from which
    // the final evaluation can still fold it.
    ASSERT_EQ(evaluate_reference(r, 1), 1);
    ASSERT_TRUE(is_constant(r));
    EXPECT_EQ(get_iscalar(r), 3);

    // A trial with KIND gives neither fold nor notes.
    Inode k = reference("COUNT", {logicals({1, 1}), {"KIND", I(1)}});
    ASSERT_EQ(evaluate_reference(k, 0), 1);
    EXPECT_FALSE(is_constant(k));
    EXPECT_EQ(tree_node(k)->cdtype, uint32_t(CD_INTEGER1));
    EXPECT_TRUE(messages().empty());
}

struct Count_row {
    const char *what;
    // The test puts three false elements in front of these, so the size of MASK is always three
    // more than the expected count.
    int64_t trues;  // of a rank-one MASK
    int64_t kind;   // 0 for none
    int64_t dim;    // 0 for none
    bool folds;
};

// The limits are 127 for KIND=1 and 32767 for KIND=2, so the rows stand on both sides of the first
// and one past the second. The count is checked against the result kind whether or not DIM is
// given.
TEST_F(ReductionsCases, CountOfAWholeMaskChecksTheResultKind)
{
    const Count_row rows[] = {
        {"127 with KIND=1", 127, 1, 0, true},
        {"128 with KIND=1", 128, 1, 0, false},
        {"128 with KIND=1, DIM=1 on rank one", 128, 1, 1, false},
        {"128 with KIND=2", 128, 2, 0, true},
        {"32768 with KIND=2", 32768, 2, 0, false},
        {"32768 default", 32768, 0, 0, true},
        {"none", 0, 1, 0, true},
    };
    for (const Count_row &row : rows) {
        SCOPED_TRACE(row.what);
        messages().clear();
        // The false elements separate the count from the size: 127 true elements make a MASK of
        // 130, which must still fold with KIND=1. They also give the row without true elements a
        // MASK that is not empty.
        std::vector<int8_t> m(size_t(row.trues) + 3, 1);
        m[0] = m[1] = m[2] = 0;
        std::vector<Actual> actuals{logical_bytes(m)};
        if (row.dim != 0) actuals.emplace_back("DIM", I(row.dim));
        if (row.kind != 0) actuals.emplace_back("KIND", I(row.kind));
        Inode r = reference("COUNT", actuals, /*analysed_once=*/true);
        const int32_t answer = evaluate_reference(r, 1);
        if (row.folds) {
            ASSERT_EQ(answer, 1);
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(get_iscalar(r), row.trues);
            EXPECT_TRUE(messages().empty());
        } else {
            expect_failed_fold(r, answer);
            // This must stop the test on a mismatch, because the next lines index the first
            // message.
            ASSERT_EQ(recorded(), (Notes{{3936, MC_ERROR}}));
            // The note carries the type code of the result first and then the name of the
            // intrinsic, passed as a pointer held in an integer argument.
            EXPECT_EQ(messages()[0].args[0], tree_node(r)->cdtype);
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(messages()[0].args[1])), "COUNT");
        }
    }
}

TEST_F(ReductionsCases, CountAlongDim)
{
    // Columns of (2, 3): [T F], [T T], [F T].
    Inode r = reference("COUNT", {logicals({1, 0, 1, 1, 0, 1}, shape_of({2, 3})), {"DIM", I(2)}, {"KIND", I(2)}}, true);
    ASSERT_EQ(evaluate_reference(r, 1), 1);
    ASSERT_TRUE(is_constant(r));
    EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER2));
    EXPECT_EQ(extents(r), std::vector<int64_t>{2});
    // Row 1 is T T F and row 2 is F T T, so both count 2. The elements are int16_t because of
    // KIND=2.
    EXPECT_EQ(elements<int16_t>(r, 2), (std::vector<int16_t>{2, 2}));

    Inode c = reference("COUNT", {logicals({1, 0, 1, 1, 0, 1}, shape_of({2, 3})), {"DIM", I(1)}}, true);
    ASSERT_EQ(evaluate_reference(c, 1), 1);
    EXPECT_EQ(elements<int32_t>(c, 3), (std::vector<int32_t>{1, 2, 1}));

    // No result element: constant without an element buffer.
    Inode e = reference("COUNT", {logicals({}, shape_of({3, 0})), {"DIM", I(1)}}, true);
    ASSERT_EQ(evaluate_reference(e, 1), 1);
    EXPECT_TRUE(is_constant(e));
    EXPECT_FALSE(value_exists(e));
    // DIM=1 removes the extent 3 of the (3, 0) MASK and leaves the extent 0, so there is no column
    // to count.
    EXPECT_EQ(extents(e), std::vector<int64_t>{0});
    EXPECT_TRUE(messages().empty());
}

TEST_F(ReductionsCases, CountAlongDimOverflowsAtThe128thTrueElement)
{
    // (200, 2), all true but element (128, 2): the first column reaches 128
    // first, the second column only 199 -- without the first column's
    // failure the result would have been made.
    std::vector<int8_t> m(400, 1);
    Inode r = reference("COUNT", {logical_bytes(m, shape_of({200, 2})), {"DIM", I(1)}, {"KIND", I(1)}}, true);
    expect_failed_fold(r, evaluate_reference(r, 1));
    // A single note is expected although each column holds 200 true elements, so overflow is
    // reported once for the reference and not once for each column.
    EXPECT_EQ(recorded(), (Notes{{3936, MC_ERROR}}));

    // 127 per column fits.
    std::vector<int8_t> fits(254, 1);
    // Drops the overflow note from above, so that the last check of the test speaks for the two
    // folds that follow.
    messages().clear();
    Inode f = reference("COUNT", {logical_bytes(fits, shape_of({127, 2})), {"DIM", I(1)}, {"KIND", I(1)}}, true);
    ASSERT_EQ(evaluate_reference(f, 1), 1);
    // The limit applies to each result element and not to the whole MASK: 254 elements are true in
    // all, yet 127 in each column still fits KIND=1.
    EXPECT_EQ(elements<int8_t>(f, 2), (std::vector<int8_t>{127, 127}));
    // Along DIM=2 each of the 200 lines counts 2.
    Inode g = reference("COUNT", {logical_bytes(m, shape_of({200, 2})), {"DIM", I(2)}, {"KIND", I(1)}}, true);
    ASSERT_EQ(evaluate_reference(g, 1), 1);
    // The same MASK that overflows along DIM=1 folds here, since a line along DIM=2 has only two
    // elements.
    EXPECT_EQ(elements<int8_t>(g, 200), std::vector<int8_t>(200, 2));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ReductionsCases, CountKindNotes)
{
    // The KIND note comes on the first final evaluation only.
    Inode r = reference("COUNT", {logicals({1, 1}), {"KIND", I(8)}});
    ASSERT_EQ(evaluate_reference(r, 1), 1);
    EXPECT_EQ(recorded(), (Notes{{4396, MC_EXTENSION_F2003}}));
    EXPECT_EQ(get_iscalar(r), 2);
    // Without this the note of the first evaluation would hide whether the second adds one. By
    // then the reference has already been folded to the constant 2.
    messages().clear();
    ASSERT_EQ(evaluate_reference(r, 1), 1);
    EXPECT_TRUE(messages().empty());

    // A small KIND left to run time is questionable; a large one is not.
    const struct {
        int64_t kind;
        bool variable_mask;  // else a constant MASK with a DIM not constant
        // Pairs of message number and severity, in the order recorded; empty when nothing may be
        // reported.
        Notes notes;
    } rows[] = {
        {1, true, {{4405, MC_QUESTIONABLE}}},
        {2, false, {{4405, MC_QUESTIONABLE}}},
        {4, true, {}},
        {8, false, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE("KIND=" + std::to_string(row.kind));
        messages().clear();
        // Each row has exactly one operand that is not constant, either MASK or DIM, so both ways
        // of leaving COUNT to run time are tried with a small and a large KIND.
        Inode mask = row.variable_mask ? variable(CD_LOGICAL4, shape_of({2, 2})) : logicals({1, 0, 1, 1}, shape_of({2, 2}));
        Inode dim = row.variable_mask ? I(1) : variable(CD_INTEGER4);
        // Marked as analysed once so that the extension note for KIND does not mix with the note
        // under test.
        Inode u = reference("COUNT", {mask, {"DIM", dim}, {"KIND", I(row.kind)}}, true);
        ASSERT_EQ(evaluate_reference(u, 1), 1);
        EXPECT_FALSE(is_constant(u));
        EXPECT_EQ(recorded(), row.notes);
    }
}

// ---------------------------------------------------------------------------
// SUM and PRODUCT.

TEST_F(ReductionsCases, SumWithALogicalSecondArgumentIsMasked)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        Inode r = reference("SUM", {ints({1, 2, 3, 4}), logicals({1, 0, 1, 0})});
        ASSERT_EQ(evaluate_reference(r, final_flag), 1);
        ASSERT_TRUE(is_constant(r));
        // Only elements 1 and 3 are selected, 1 + 3 = 4. Had the logical argument been taken as
        // DIM, this sum could not come out.
        EXPECT_EQ(get_iscalar(r), 4);
        Inode second = NEXT(intrinsic_reference::first_actual(r));
        // The rewrite shows in the tree: the second actual was passed by position and is now
        // wrapped as a keyword argument. The actuals stay reachable from the reference after it
        // has folded.
        EXPECT_EQ(tree_node(second)->ntype, uint32_t(N_KEYWORD_ARGUMENT));
        Inode p = reference("PRODUCT", {ints({2, 3, 5}), logicals({1, 0, 1})});
        ASSERT_EQ(evaluate_reference(p, final_flag), 1);
        EXPECT_EQ(get_iscalar(p), 10);
    }
}

struct Sum_row {
    const char *what;
    const char *name;
    // A function and not a ready list, because evaluation changes the tree; nodes shared between
    // the trial and the final evaluation would carry over the first one's changes.
    std::function<std::vector<Actual>()> actuals;  // built for each evaluation
    std::vector<int64_t> shape;  // of the result; empty for a scalar
    std::vector<int32_t> value;
};

TEST_F(ReductionsCases, SumAndProductWithDimAndMask)
{
    // (2, 3) in columns: rows [1 2 3] and [4 5 6].
    auto a = [] { return ints({1, 4, 2, 5, 3, 6}, shape_of({2, 3})); };
    // With the MASK array, column (1, 4) keeps 1, column (2, 5) keeps 5 and column (3, 6) keeps
    // both, giving {1, 5, 9}. A false scalar MASK selects nothing, yet the result keeps its
    // reduced shape and each element becomes the neutral value, 0 for SUM and 1 for PRODUCT. The
    // functions hold the array builder by reference, so they must not outlive this test.
    const Sum_row rows[] = {
        {"SUM DIM=2", "SUM", [&] { return std::vector<Actual>{a(), {"DIM", I(2)}}; }, {2}, {6, 15}},
        {"SUM DIM=1", "SUM", [&] { return std::vector<Actual>{a(), {"DIM", I(1)}}; }, {3}, {5, 7, 9}},
        {"PRODUCT DIM=2", "PRODUCT", [&] { return std::vector<Actual>{a(), {"DIM", I(2)}}; }, {2}, {6, 120}},
        {"SUM DIM=2 MASK=.FALSE.", "SUM", [&] { return std::vector<Actual>{a(), {"DIM", I(2)}, {"MASK", L(false)}}; }, {2}, {0, 0}},
        {"PRODUCT DIM=2 MASK=.FALSE.", "PRODUCT", [&] { return std::vector<Actual>{a(), {"DIM", I(2)}, {"MASK", L(false)}}; }, {2}, {1, 1}},
        {"SUM DIM=1 MASK array", "SUM", [&] { return std::vector<Actual>{a(), {"DIM", I(1)}, {"MASK", logicals({1, 0, 0, 1, 1, 1}, shape_of({2, 3}))}}; }, {3}, {1, 5, 9}},
        {"SUM whole", "SUM", [&] { return std::vector<Actual>{a()}; }, {}, {21}},
        {"SUM MASK=.FALSE.", "SUM", [&] { return std::vector<Actual>{a(), {"MASK", L(false)}}; }, {}, {0}},
        {"PRODUCT MASK=.FALSE.", "PRODUCT", [&] { return std::vector<Actual>{a(), {"MASK", L(false)}}; }, {}, {1}},
        {"SUM MASK=.TRUE.", "SUM", [&] { return std::vector<Actual>{a(), {"MASK", L(true)}}; }, {}, {21}},
        {"SUM DIM=1 of rank one", "SUM", [&] { return std::vector<Actual>{ints({1, 2, 3}), {"DIM", I(1)}}; }, {}, {6}},
        {"SUM of nothing", "SUM", [&] { return std::vector<Actual>{ints({})}; }, {}, {0}},
        {"PRODUCT of nothing", "PRODUCT", [&] { return std::vector<Actual>{ints({})}; }, {}, {1}},
        {"PRODUCT no element selected", "PRODUCT", [&] { return std::vector<Actual>{ints({2, 3}), {"MASK", logicals({0, 0})}}; }, {}, {1}},
    };
    for (const Sum_row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference(row.name, row.actuals());
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER4));
            // This also proves a scalar result where the row's shape is empty, including DIM=1 on
            // a rank-one array.
            EXPECT_EQ(extents(r), row.shape);
            if (row.shape.empty()) {
                EXPECT_EQ(get_iscalar(r), row.value[0]);
            } else {
                EXPECT_EQ(elements<int32_t>(r, int64_t(row.value.size())), row.value);
            }
            EXPECT_TRUE(messages().empty());
        }
}

TEST_F(ReductionsCases, SumAndProductOverflowAtTheFailingStep)
{
    struct Row {
        const char *what;
        const char *name;
        std::function<Inode()> array;
        // 0 when the reference has no DIM argument.
        int64_t dim;
        // Also decides the outcome: an empty list means that the reference must fold to value, any
        // note that the fold must fail.
        Notes notes;
        int64_t value;  // when it folds
    };
    // Every partial result must fit, not just the last one: 127 + 1 already leaves INTEGER(1)
    // although adding -1 would return to 127, while -1 + 127 + 1 passes through 126 and fits.
    // Along DIM=2 the first line gives 1 + 2 = 3 and the second 120 + 10 = 130, so one bad line
    // fails the whole reference. INT64_MAX / 2 + 1 is 2**62, whose double is one more than the
    // largest INTEGER(8). SUM of INTEGER(8) has its own message for each direction.
    const Row rows[] = {
        {"SUM [127, 1, -1] of INTEGER(1)", "SUM", [] { return bytes({127, 1, -1}); }, 0, {{3936, MC_ERROR}}, 0},
        {"SUM [-1, 127, 1] of INTEGER(1)", "SUM", [] { return bytes({-1, 127, 1}); }, 0, {}, 127},
        {"PRODUCT [100, 2] of INTEGER(1)", "PRODUCT", [] { return bytes({100, 2}); }, 0, {{3936, MC_ERROR}}, 0},
        {"SUM along DIM, second line", "SUM", [] { return bytes({1, 120, 2, 10}, shape_of({2, 2})); }, 2,
         {{3936, MC_ERROR}}, 0},
        {"SUM of INTEGER(8) past the largest", "SUM", [] { return longs({INT64_MAX, 1, -2}); }, 0, {{4017, MC_ERROR}}, 0},
        {"SUM of INTEGER(8) past the smallest", "SUM", [] { return longs({INT64_MIN, -1}); }, 0, {{4016, MC_ERROR}}, 0},
        {"PRODUCT of INTEGER(8)", "PRODUCT", [] { return longs({INT64_MAX / 2 + 1, 2}); }, 0, {{3936, MC_ERROR}}, 0},
        {"SUM of REAL [HUGE, HUGE, -HUGE]", "SUM",
         [] { return array<float>(CD_REAL4, {3.4028235e38f, 3.4028235e38f, -3.4028235e38f}); }, 0, {{3936, MC_ERROR}}, 0},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            std::vector<Actual> actuals{row.array()};
            if (row.dim != 0) actuals.emplace_back("DIM", I(row.dim));
            Inode r = reference(row.name, actuals);
            const int32_t answer = evaluate_reference(r, final_flag);
            // The expected notes are the same for the trial and the final evaluation, so an
            // overflow is reported as soon as folding meets it.
            EXPECT_EQ(recorded(), row.notes);
            if (row.notes.empty()) {
                ASSERT_EQ(answer, 1);
                ASSERT_TRUE(is_constant(r));
                EXPECT_EQ(get_iscalar(r), row.value);
            } else {
                expect_failed_fold(r, answer);
            }
        }
}

TEST_F(ReductionsCases, SumAndProductLeftUnfolded)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        messages().clear();
        Inode a = reference("SUM", {variable(CD_REAL8, mkvshape(3))});
        EXPECT_EQ(evaluate_reference(a, final_flag), 1);
        EXPECT_FALSE(is_constant(a));
        // The type comes from the array argument and is set even when there is no value to fold.
        EXPECT_EQ(tree_node(a)->cdtype, uint32_t(CD_REAL8));
        // Here and in the next case the array is constant, and one other argument, DIM or MASK, is
        // enough to prevent the fold.
        Inode d = reference("PRODUCT", {ints({1, 2, 3, 4}, shape_of({2, 2})), {"DIM", variable(CD_INTEGER4)}});
        EXPECT_EQ(evaluate_reference(d, final_flag), 1);
        EXPECT_FALSE(is_constant(d));
        Inode m = reference("SUM", {ints({1, 2}), {"MASK", variable(CD_LOGICAL4, mkvshape(2))}});
        EXPECT_EQ(evaluate_reference(m, final_flag), 1);
        EXPECT_FALSE(is_constant(m));
        EXPECT_TRUE(messages().empty());
    }
}

// Half 2048 + 1: 2049 in single, 2048 once rounded to half (ties to even);
// 65504 + 65504 rounds to an infinity.
TEST_F(ReductionsCases, HalfSumRoundedUnlessAnOperationEnclosesIt)
{
    // The elements are the 16-bit patterns of half-precision numbers, not their numeric values.
    auto halves = [](std::vector<uint16_t> v) { return array<uint16_t>(CD_HREAL, v); };
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        messages().clear();
        Inode alone = reference("SUM", {halves({0x6800, 0x3C00})});
        ASSERT_EQ(evaluate_reference(alone, final_flag), 1);
        // 2049 lies midway between the neighbouring half values 2048 and 2050, and the tie goes to
        // the one with the even significand.
        EXPECT_EQ(get_hscalar(alone), 2048.0f);

        Inode inside = reference("SUM", {halves({0x6800, 0x3C00})});
        // The new node is built only to enclose the SUM, so its result is not kept. The SUM itself
        // is evaluated below and finds the addition around it.
        PT_new2(N_PLUS, inside, half_scalar(1.0f));
        ASSERT_EQ(evaluate_reference(inside, final_flag), 1);
        EXPECT_EQ(get_hscalar(inside), 2049.0f);

        Inode big_inside = reference("SUM", {halves({0x7BFF, 0x7BFF})});
        PT_new2(N_PLUS, big_inside, half_scalar(1.0f));
        ASSERT_EQ(evaluate_reference(big_inside, final_flag), 1);
        // 65504 + 65504 = 131008 is beyond the half range but exact in single precision, so an
        // enclosed sum keeps it and reports nothing.
        EXPECT_EQ(get_hscalar(big_inside), 131008.0f);
        EXPECT_TRUE(messages().empty());

        // Nothing encloses this product, so 65504 * 2 has to be rounded to half, overflows and
        // fails. It comes after the check for no messages because it records one on both
        // evaluations.
        Inode big = reference("PRODUCT", {halves({0x7BFF, 0x4000})});
        expect_failed_fold(big, evaluate_reference(big, final_flag));
        EXPECT_EQ(recorded(), (Notes{{3936, MC_ERROR}}));
    }
    // Rounded early, even an enclosed sum is half.
    round_hreal_option = 1;
    // Kept after the loop, since the enclosed sums there expect the unrounded values 2049 and
    // 131008, which need the option off.
    Inode early = reference("SUM", {halves({0x6800, 0x3C00})});
    PT_new2(N_PLUS, early, half_scalar(1.0f));
    ASSERT_EQ(evaluate_reference(early, 1), 1);
    EXPECT_EQ(get_hscalar(early), 2048.0f);
}

}  // namespace
