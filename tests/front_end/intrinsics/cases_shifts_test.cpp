// The dispatcher's cases of CSHIFT, EOSHIFT, RESHAPE and TRANSPOSE, every
// reference evaluated through evaluate_intrinsic_function on a trial (final
// flag 0) and on the final evaluation: CSHIFT's SHIFT extents compared
// before any fold (4634 on trials too), its line direction and SHIFT widths,
// its non-constant DIM and ARRAY left unfolded; TRANSPOSE's typing, fold
// and zero-sized constant, 3932 only on the final evaluation; EOSHIFT and
// RESHAPE reaching their folders.  The folders' own tables are theirs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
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
using intrinsic_fixture::recorded_lines;
using intrinsic_fixture::shape_of;
using intrinsic_reference::Actual;
using intrinsic_reference::flagged;
using intrinsic_reference::variable;

// Fixture shared by the tests of this group. The base sets up message recording; this class adds a
// clean argument table, because arg and arg_present are not locals of a test and could otherwise
// carry the actuals matched for one reference into the next test.
class ShiftsCases : public intrinsic_fixture::Fold_lines {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the clearing below has the last word on the argument
        // table.
        Fold_lines::SetUp();
        // sizeof covers the whole table only while arg and arg_present are arrays in scope here;
        // if either became a pointer, just the first few bytes would be cleared.
        std::memset(arg, 0, sizeof arg);
        std::memset(arg_present, 0, sizeof arg_present);
    }
};

// Forwards to the shared builder so that the rows can use the bare name. Each call builds a new
// reference node, and the tests depend on that because evaluation changes the node in place.
Inode reference(const char *name, std::initializer_list<Actual> actuals)
{
    return intrinsic_reference::reference(name, actuals);
}

// Fixes the context to EXPR_ORDINARY, so final_flag is the one thing that varies between two runs
// of a row. The tests read 1 as accepted, folded or not, and 0 as rejected.
int32_t evaluate(Inode ref, int32_t final_flag) { return intrinsic_reference::evaluate(ref, EXPR_ORDINARY, final_flag); }

// Values are in array element order, first subscript fastest. Without a shape the result is rank
// one with as many elements as v, so ints({1, 2, 3, 4}) has the extents {4}.
Inode ints(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_INTEGER4, v, s); }
Inode I(int64_t v) { return int_scalar(CD_INTEGER4, v); }

// Reads the shape of a node as a plain vector that can be compared with a literal. Only the first
// rank entries of the record are copied.
std::vector<int64_t> extents(Inode n)
{
    // A scalar has no shape record to fetch, so it answers with an empty list, which differs from
    // the {0} of an empty rank-one array.
    if (tree_node(n)->shape == 0) return {};
    Shape_record r;
    get_shape(&r, tree_node(n)->shape);
    return std::vector<int64_t>(r.extent, r.extent + r.rank);
}

// ---------------------------------------------------------------------------
// CSHIFT.

struct Fold_row {
    // Goes into the trace with the final flag, so a failure inside the loops names its row.
    const char *what;
    // A function rather than a node: evaluating a reference turns that same node into the
    // constant, so the trial and the final evaluation each need one of their own.
    std::function<Inode()> make;
    std::vector<int32_t> values;  // the folded INTEGER elements
    std::vector<int64_t> shape;
};

// Runs each row once as a trial and once finally and expects the same constant from both, with no
// message. The rows cover the direction of the shift, counts beyond the extent, the default DIM
// and SHIFT arrays of several integer widths.
TEST_F(ShiftsCases, CshiftFoldsOnTrialsAndFinalEvaluations)
{
    // The rows below capture this shape and matrix by reference, so they can only be called while
    // this test body is running.
    const Shapeptr two_by_three = shape_of({2, 3});
    // [1 3 5; 2 4 6] in array element order.
    auto matrix = [&] { return ints({1, 2, 3, 4, 5, 6}, two_by_three); };
    // Positive counts move elements towards the front and wrap round, and counts act modulo the
    // extent. For [1, 2] along DIM 2, row [1 3 5] by 1 gives [3 5 1] and row [2 4 6] by 2 gives [6
    // 2 4], read down the columns as 3 6 5 2 1 4. The counts [-2, 5] are the same as [1, 2] modulo
    // 3, so that row expects the same values. Along DIM 1, [1, 0, 1] swaps columns one and three
    // and leaves the middle one.
    const std::vector<Fold_row> rows = {
        {"by 1", [] { return reference("CSHIFT", {ints({1, 2, 3, 4}), I(1)}); }, {2, 3, 4, 1}, {4}},
        {"by -1", [] { return reference("CSHIFT", {ints({1, 2, 3, 4}), I(-1)}); }, {4, 1, 2, 3}, {4}},
        {"by 5 as by 1", [] { return reference("CSHIFT", {ints({1, 2, 3, 4}), I(5)}); }, {2, 3, 4, 1}, {4}},
        {"by -5 as by -1", [] { return reference("CSHIFT", {ints({1, 2, 3, 4}), I(-5)}); }, {4, 1, 2, 3}, {4}},
        {"INTEGER(8) scalar SHIFT", [] { return reference("CSHIFT", {ints({1, 2, 3}), int_scalar(CD_INTEGER8, 2)}); },
         {3, 1, 2}, {3}},
        {"rank one, DIM=1", [] { return reference("CSHIFT", {ints({1, 2, 3}), I(1), {"DIM", I(1)}}); }, {2, 3, 1}, {3}},
        {"matrix along DIM 1", [&] { return reference("CSHIFT", {matrix(), I(1)}); }, {2, 1, 4, 3, 6, 5}, {2, 3}},
        {"rows by [1, 2] along DIM 2", [&] { return reference("CSHIFT", {matrix(), ints({1, 2}), {"DIM", I(2)}}); },
         {3, 6, 5, 2, 1, 4}, {2, 3}},
        {"rows by INTEGER(8) [1, 2]",
         [&] { return reference("CSHIFT", {matrix(), array<int64_t>(CD_INTEGER8, {1, 2}), {"DIM", I(2)}}); },
         {3, 6, 5, 2, 1, 4}, {2, 3}},
        {"rows by INTEGER(1) [1, 2]",
         [&] { return reference("CSHIFT", {matrix(), array<int8_t>(CD_INTEGER1, {1, 2}), {"DIM", I(2)}}); },
         {3, 6, 5, 2, 1, 4}, {2, 3}},
        {"rows by INTEGER(2) [-2, 5]",
         [&] { return reference("CSHIFT", {matrix(), array<int16_t>(CD_INTEGER2, {-2, 5}), {"DIM", I(2)}}); },
         {3, 6, 5, 2, 1, 4}, {2, 3}},
        {"columns by [1, 0, 1] along DIM 1",
         [&] { return reference("CSHIFT", {matrix(), ints({1, 0, 1}), {"DIM", I(1)}}); }, {2, 1, 3, 4, 6, 5},
         {2, 3}},
    };
    for (const Fold_row &row : rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            // Messages accumulate until cleared, so without this a message from an earlier row
            // would fail the emptiness check of this one.
            clear();
            Inode r = row.make();
            ASSERT_EQ(evaluate(r, final_flag), 1);
            EXPECT_TRUE(messages().empty()) << describe(messages());
            EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER4));
            EXPECT_EQ(extents(r), row.shape);
            // Must hold before elements is called below, since a node that was not folded has no
            // values to read. The ASSERT leaves the test at once instead of going on to the read.
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(elements<int32_t>(r, int64_t(row.values.size())), row.values);
        }
    }
}

// An element of CHARACTER is length bytes long and has to move as a unit. With length 2, ab cd ef
// by 1 becomes cd ef ab; moving single bytes would give bcdefa instead.
TEST_F(ShiftsCases, CshiftMovesWholeCharacterElements)
{
    for (int32_t final_flag : {0, 1}) {
        // Six characters with the shape (3) and length 2 make three elements; the shape counts
        // elements, not bytes.
        Inode r = reference("CSHIFT", {array<char>(CD_CHARACTER, {'a', 'b', 'c', 'd', 'e', 'f'}, mkvshape(3), 2),
                                       I(1)});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        ASSERT_TRUE(is_constant(r));
        EXPECT_EQ(tree_node(r)->length, 2u);
        // The explicit count of 6 bounds the copy, so the check does not depend on a terminating
        // null after the value.
        EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(r)), 6), "cdefab");

        // The length by a length expression: the element size resolves it.
        const Inode two = I(2);
        // Here the length field holds the word of an expression node instead of a plain number. By
        // -1 the last element comes to the front, so ab cd ef becomes ef ab cd, which requires the
        // length to have been worked out as 2.
        r = reference("CSHIFT", {array<char>(CD_CHARACTER, {'a', 'b', 'c', 'd', 'e', 'f'}, mkvshape(3),
                                             uint32_t(expression_word(two))),
                                 I(-1)});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        ASSERT_TRUE(is_constant(r));
        EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(r)), 6), "efabcd");
    }
}

// SHIFT's extents against ARRAY's, checked whether or not anything is
// constant and whatever the final flag: the kernel's own check would end
// the program.
TEST_F(ShiftsCases, CshiftShiftExtentsCheckedBeforeTheKernel)
{
    struct Row {
        const char *what;
        std::function<Inode()> make;
        // A fragment looked for inside the recorded line, so whatever is printed around the text
        // does not matter.
        std::string line;
    };
    // SHIFT must have the shape of ARRAY with dimension DIM left out. Dimension n of SHIFT
    // therefore pairs with dimension n of ARRAY below DIM, and with n+1 from DIM on. In the last
    // row, ARRAY (2,3,4) with DIM=2 leaves (2,4): SHIFT (2,3) agrees in dimension 1, and its
    // dimension 2 is compared with dimension 3 of ARRAY, 3 against 4.
    const std::vector<Row> rows = {
        {"[1, 2, 3] against rows of 2",
         [] { return reference("CSHIFT", {ints({1, 2, 3, 4, 5, 6}, shape_of({2, 3})), ints({1, 2, 3}), {"DIM", I(2)}}); },
         "Dimension 1 of SHIFT has extent 3 but dimension 1 of ARRAY has extent 2 in intrinsic CSHIFT with DIM=2"},
        {"a variable ARRAY",
         [] { return reference("CSHIFT", {variable(CD_INTEGER4, shape_of({4, 5})), ints({1, 2, 3, 4})}); },
         "Dimension 1 of SHIFT has extent 4 but dimension 2 of ARRAY has extent 5 in intrinsic CSHIFT with DIM=1"},
        {"a variable SHIFT on rank 3",
         [] {
             // The 24 zeros just fill 2*3*4 elements; only the extents matter to this row.
             return reference("CSHIFT", {ints(std::vector<int32_t>(24, 0), shape_of({2, 3, 4})),
                                         variable(CD_INTEGER8, shape_of({2, 3})), {"DIM", I(2)}});
         },
         "Dimension 2 of SHIFT has extent 3 but dimension 3 of ARRAY has extent 4 in intrinsic CSHIFT with DIM=2"},
    };
    for (const Row &row : rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            clear();
            Inode r = row.make();
            // Rejected on the trial as well, with the message, unlike the TRANSPOSE rank check
            // further down, which stays silent on trials.
            EXPECT_EQ(evaluate(r, final_flag), 0);
            EXPECT_FALSE(is_constant(r));
            // ASSERT, because the next two lines index the first message and would read past the
            // end of an empty list.
            ASSERT_EQ(numbers(), std::vector<int>{4634});
            EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
            EXPECT_NE(recorded_lines()[0].find(row.line), std::string::npos) << recorded_lines()[0];
        }
    }
    // An extent not known on one side is not compared.
    clear();
    // The extent -1 marks a size not known here, while ARRAY wants 2. The reference is accepted,
    // but stays unfolded because SHIFT is a variable.
    Inode r = reference("CSHIFT", {ints({1, 2, 3, 4, 5, 6}, shape_of({2, 3})), variable(CD_INTEGER4, shape_of({-1})),
                                   {"DIM", I(2)}});
    EXPECT_EQ(evaluate(r, 1), 1);
    EXPECT_TRUE(messages().empty()) << describe(messages());
    EXPECT_FALSE(is_constant(r));
}

// Lacking a constant argument is no error: the reference is accepted silently on both evaluations,
// and still gets the type and shape of ARRAY so that the surrounding expression can use it.
TEST_F(ShiftsCases, CshiftLeftUnfoldedWithoutConstants)
{
    struct Row {
        const char *what;
        std::function<Inode()> make;
        std::vector<int64_t> shape;
    };
    // In the first row SHIFT has 3 elements, which fits DIM=1 but not DIM=2; with DIM unknown no
    // mismatch is reported. On rank 1 the only valid DIM is 1, yet a variable DIM still prevents
    // the fold.
    const std::vector<Row> rows = {
        {"DIM not constant on rank 2",
         [] {
             return reference("CSHIFT", {ints({1, 2, 3, 4, 5, 6}, shape_of({2, 3})), ints({1, 2, 3}),
                                         {"DIM", variable(CD_INTEGER4)}});
         },
         {2, 3}},
        {"DIM not constant on rank 1",
         [] { return reference("CSHIFT", {ints({1, 2, 3}), I(1), {"DIM", variable(CD_INTEGER4)}}); }, {3}},
        {"ARRAY not constant", [] { return reference("CSHIFT", {variable(CD_INTEGER4, shape_of({3})), I(1)}); }, {3}},
        {"SHIFT not constant", [] { return reference("CSHIFT", {ints({1, 2, 3}), variable(CD_INTEGER4)}); }, {3}},
    };
    for (const Row &row : rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            clear();
            Inode r = row.make();
            EXPECT_EQ(evaluate(r, final_flag), 1);
            EXPECT_TRUE(messages().empty()) << describe(messages());
            // Checked together with the type and extents below: the node must be typed although it
            // holds no value.
            EXPECT_FALSE(is_constant(r));
            EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER4));
            EXPECT_EQ(extents(r), row.shape);
        }
    }
}

// A result of zero size counts as folded although there are no elements to compute. The tests
// check only the constant flag and the extents, since there is no value to read.
TEST_F(ShiftsCases, CshiftOfNoElementsIsAConstantWithoutABuffer)
{
    for (int32_t final_flag : {0, 1}) {
        Inode r = reference("CSHIFT", {ints({}), I(1)});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_TRUE(is_constant(r));
        EXPECT_EQ(extents(r), std::vector<int64_t>{0});
        // With ARRAY (0,3) and DIM=2 the remaining shape is (0), so an empty SHIFT is the
        // conforming one and the extent check passes.
        r = reference("CSHIFT", {ints({}, shape_of({0, 3})), ints({}), {"DIM", I(2)}});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_TRUE(is_constant(r));
        EXPECT_EQ(extents(r), (std::vector<int64_t>{0, 3}));
    }
}

// ---------------------------------------------------------------------------
// TRANSPOSE.

TEST_F(ShiftsCases, TransposeTypesAndFolds)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag);
        clear();
        // The matrix is [1 3 5; 2 4 6]. Its rows become the columns of the (3,2) result, so in
        // element order the values read 1 3 5 and then 2 4 6.
        Inode r = reference("TRANSPOSE", {ints({1, 2, 3, 4, 5, 6}, shape_of({2, 3}))});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_TRUE(messages().empty()) << describe(messages());
        EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER4));
        EXPECT_EQ(tree_node(r)->rank, 2u);
        EXPECT_EQ(extents(r), (std::vector<int64_t>{3, 2}));
        ASSERT_TRUE(is_constant(r));
        EXPECT_EQ(elements<int32_t>(r, 6), (std::vector<int32_t>{1, 3, 5, 2, 4, 6}));

        // A single row becomes a single column: the extents swap while the element order stays the
        // same. The 8-byte elements also show that the copy is not tied to the size of INTEGER(4).
        r = reference("TRANSPOSE", {array<double>(CD_REAL8, {1.5, 2.5, 3.5}, shape_of({1, 3}))});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_EQ(extents(r), (std::vector<int64_t>{3, 1}));
        EXPECT_EQ(elements<double>(r, 3), (std::vector<double>{1.5, 2.5, 3.5}));

        // [ab ef; cd gh] becomes [ab cd; ef gh].
        r = reference("TRANSPOSE", {array<char>(CD_CHARACTER, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'},
                                                shape_of({2, 2}), 2)});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_EQ(tree_node(r)->length, 2u);
        EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(r)), 8), "abefcdgh");

        // Not constant: typed and shaped, polymorphism kept.
        Inode m = flagged(variable(CD_REAL4, shape_of({4, 7})), NODE_FLAG_POLYMORPHIC);
        // An argument without a value cannot be folded, so this checks what the typing alone must
        // deliver: swapped extents, the type of the argument and its polymorphic flag carried to
        // the result.
        r = reference("TRANSPOSE", {m});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_FALSE(is_constant(r));
        EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_REAL4));
        EXPECT_EQ(extents(r), (std::vector<int64_t>{7, 4}));
        EXPECT_TRUE(tree_node(r)->flags & NODE_FLAG_POLYMORPHIC);
    }
}

// The extents are swapped even when one is zero, so (0,3) must give (3,0) and not a copy of the
// argument's shape.
TEST_F(ShiftsCases, TransposeOfNoElementsIsAConstantWithoutABuffer)
{
    for (int32_t final_flag : {0, 1}) {
        Inode r = reference("TRANSPOSE", {ints({}, shape_of({0, 3}))});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_TRUE(is_constant(r));
        EXPECT_EQ(extents(r), (std::vector<int64_t>{3, 0}));
    }
}

// Ranks 1, 0 and 3 are all refused. The result is 0 on both evaluations; the final flag decides
// only whether the reason is reported.
TEST_F(ShiftsCases, TransposeOfAnotherRankReportedOnlyOnTheFinalEvaluation)
{
    // Functions again, so that each evaluation gets a freshly built argument.
    for (const std::function<Inode()> &matrix : std::vector<std::function<Inode()>>{
             [] { return ints({1, 2, 3}); }, [] { return I(1); },
             [] { return ints(std::vector<int32_t>(8, 1), shape_of({2, 2, 2})); }}) {
        for (int32_t final_flag : {0, 1}) {
            clear();
            Inode r = reference("TRANSPOSE", {matrix()});
            EXPECT_EQ(evaluate(r, final_flag), 0);
            EXPECT_FALSE(is_constant(r));
            if (final_flag) {
                ASSERT_EQ(numbers(), std::vector<int>{3932});
                EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
                // Compares "not found" with false, so it passes when the text is present in the
                // line.
                EXPECT_EQ(recorded_lines()[0].find("MATRIX argument to intrinsic TRANSPOSE not of rank 2") ==
                              std::string::npos,
                          false);
            } else {
                EXPECT_TRUE(messages().empty()) << describe(messages());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// EOSHIFT and RESHAPE reach their folders on every evaluation.

TEST_F(ShiftsCases, EoshiftAndReshapeFoldedByTheirFolders)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag);
        clear();
        // EOSHIFT does not wrap: the vacated last place gets 0, the default boundary for INTEGER.
        Inode r = reference("EOSHIFT", {ints({1, 2, 3, 4}), I(1)});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        ASSERT_TRUE(is_constant(r));
        EXPECT_EQ(elements<int32_t>(r, 4), (std::vector<int32_t>{2, 3, 4, 0}));

        // Row [1 3 5] by 1 gives [3 5 9] and row [2 4 6] by -1 gives [9 2 4], both filled from
        // BOUNDARY. Down the columns that is 3 9 5 2 9 4.
        r = reference("EOSHIFT", {ints({1, 2, 3, 4, 5, 6}, shape_of({2, 3})), ints({1, -1}), {"BOUNDARY", I(9)},
                                  {"DIM", I(2)}});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_EQ(extents(r), (std::vector<int64_t>{2, 3}));
        EXPECT_EQ(elements<int32_t>(r, 6), (std::vector<int32_t>{3, 9, 5, 2, 9, 4}));

        r = reference("EOSHIFT", {variable(CD_INTEGER4, shape_of({5})), I(1)});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_FALSE(is_constant(r));
        EXPECT_EQ(extents(r), std::vector<int64_t>{5});

        // SHIFT of the wrong type fails the match.
        r = reference("EOSHIFT", {ints({1, 2}), real_scalar(1.0f)});
        EXPECT_EQ(evaluate(r, final_flag), 0);
        // Both sides are truth values: the list must be empty on the trial and must not be on the
        // final evaluation. It relies on nothing having been recorded since the clear at the top
        // of the loop.
        EXPECT_EQ(messages().empty(), final_flag == 0) << describe(messages());

        // The final evaluation just above left a message, which would fail the emptiness check
        // that follows.
        clear();
        r = reference("RESHAPE", {ints({1, 2, 3, 4, 5, 6}), ints({3, 2})});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_TRUE(messages().empty()) << describe(messages());
        EXPECT_EQ(extents(r), (std::vector<int64_t>{3, 2}));
        ASSERT_TRUE(is_constant(r));
        EXPECT_EQ(elements<int32_t>(r, 6), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

        // ORDER [2, 1] makes the second subscript vary fastest, so 1 and 2 fill the first row and
        // PAD, used repeatedly, fills the second with 7 7. In element order that reads 1 7 2 7.
        r = reference("RESHAPE", {ints({1, 2}), ints({2, 2}), {"PAD", ints({7})}, {"ORDER", ints({2, 1})}});
        ASSERT_EQ(evaluate(r, final_flag), 1);
        EXPECT_EQ(elements<int32_t>(r, 4), (std::vector<int32_t>{1, 7, 2, 7}));

        // The folder's final-flag rules: 3961 only finally, 3968 always.
        r = reference("RESHAPE", {ints({1, 2}), ints({1, 2}, shape_of({1, 2}))});
        EXPECT_EQ(evaluate(r, final_flag), 0);
        // SHAPE and the number of elements agree, so the 0 in ORDER, which must be a permutation
        // of 1 and 2, is the one thing wrong.
        r = reference("RESHAPE", {ints({1, 2}), ints({1, 2}), {"ORDER", ints({0, 1})}});
        EXPECT_EQ(evaluate(r, final_flag), 0);
        // Messages are not cleared between the last two references, so this checks both at once
        // and in order. On a trial the first adds nothing and 3968 stands alone.
        EXPECT_EQ(numbers(), final_flag ? (std::vector<int>{3961, 3968}) : std::vector<int>{3968});
    }
}

}  // namespace
