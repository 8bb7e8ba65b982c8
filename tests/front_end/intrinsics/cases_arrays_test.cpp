// The dispatcher's cases of DOT_PRODUCT, MATMUL, MAX, MIN, MAXLOC, MINLOC
// and FINDLOC, every reference evaluated through evaluate_intrinsic_function
// as a function reference is evaluated, on a trial (final flag 0) and on the
// final evaluation: MATMUL's own checks reported only on the final
// evaluation, its result types and shapes, its fold on trials too;
// DOT_PRODUCT folded only on the final evaluation; MAX and MIN folded on
// every call and left valid and unfolded with an argument that is not
// constant, in the modes of the length and initialisation expressions; the
// location functions answering exactly what their checkers answer.  The
// folders' own value tables are the folder tests'.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "constant_fold_driver.h"
#include "death_test.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

using namespace fold_driver;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::recorded;
using intrinsic_fixture::shape_of;
using intrinsic_reference::Actual;
using intrinsic_reference::variable;

using Notes = std::vector<std::pair<int, int>>;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ArraysCases : public intrinsic_fixture::Fold_clear_args {};

// A reference to the intrinsic over the actuals, evaluated through the
// entry in the mode with the final flag.
int32_t evaluate_reference(Inode ref, int32_t final_flag, int32_t mode = EXPR_ORDINARY)
{
    // The parameters change places here: this helper takes the final flag before the mode, while
    // the call below takes the mode first. Both are int32_t, so the compiler would not notice a
    // swap.
    return intrinsic_reference::evaluate(ref, mode, final_flag);
}

Inode reference(const char *name, const std::vector<Actual> &actuals)
{
    // Builds a new reference on each call. Evaluation writes typing, flags and perhaps a value
    // into the node, so the tests ask for a fresh reference for each evaluation instead of using
    // one twice.
    return intrinsic_fixture::reference_of(intrinsic_reference::intrinsic(name), actuals);
}

// These four builders take the elements in column order. Without a shape the list serves as a
// vector; with one, ints({1, 4, 2, 5, 3, 6}, shape_of({2, 3})) is the matrix with rows 1 2 3 and 4
// 5 6.
Inode ints(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_INTEGER4, v, s); }
Inode bytes(const std::vector<int8_t> &v, Shapeptr s = 0) { return array<int8_t>(CD_INTEGER1, v, s); }
Inode logicals(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_LOGICAL4, v, s); }
Inode reals(const std::vector<double> &v, Shapeptr s = 0) { return array<double>(CD_REAL8, v, s); }
Inode I(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode logical_scalar(bool v) { return int_scalar(CD_LOGICAL4, v ? 1 : 0); }

// The extents of the node's shape (empty for a scalar).
std::vector<int64_t> extents(Inode n)
{
    // Shape 0 marks a scalar, so the record is read only after that test. An extent that is not
    // constant comes back as a negative number, which the typing table below expects as -1.
    Shape_record r;
    get_shape(&r, tree_node(n)->shape);
    if (tree_node(n)->shape == 0) return {};
    return std::vector<int64_t>(r.extent, r.extent + r.rank);
}

// ---------------------------------------------------------------------------
// MATMUL.

struct Matmul_refusal {
    const char *what;
    // A function and not a list of nodes, so that the trial and the final evaluation each get
    // operands that no earlier evaluation has touched.
    std::function<std::vector<Actual>()> actuals;
    // The one message expected with the final flag 1; with 0 the same operands are refused without
    // any message.
    int number;
};

TEST_F(ArraysCases, MatmulChecksReportedOnlyOnTheFinalEvaluation)
{
    // The type rows use shapes that conform, so only the types can cause the refusal. The row of
    // two scalars fixes the order of the checks: both operands are wrong, yet only 3921 for
    // MATRIX_A may appear. In the last rows the inner extents differ: 3 against 4, 3 against 2,
    // and for the vector on the left 3 against the 2 rows of the matrix.
    const Matmul_refusal rows[] = {
        {"INTEGER and LOGICAL matrices",
         [] { return std::vector<Actual>{variable(CD_INTEGER4, shape_of({2, 2})), variable(CD_LOGICAL4, shape_of({2, 2}))}; },
         4321},
        {"LOGICAL and REAL matrices",
         [] { return std::vector<Actual>{variable(CD_LOGICAL1, shape_of({2, 2})), variable(CD_REAL8, shape_of({2, 2}))}; },
         4321},
        {"scalar MATRIX_A", [] { return std::vector<Actual>{I(2), variable(CD_INTEGER4, shape_of({2, 2}))}; }, 3921},
        {"MATRIX_A of rank 3",
         [] { return std::vector<Actual>{variable(CD_REAL4, shape_of({2, 2, 2})), variable(CD_REAL4, shape_of({2, 2}))}; },
         3921},
        {"scalar MATRIX_B", [] { return std::vector<Actual>{variable(CD_INTEGER4, shape_of({2, 2})), I(2)}; }, 3922},
        {"both scalars: MATRIX_A first", [] { return std::vector<Actual>{I(1), I(2)}; }, 3921},
        {"two vectors", [] { return std::vector<Actual>{ints({1, 2}), ints({3, 4})}; }, 3923},
        {"2 by 3 times 4 by 2",
         [] { return std::vector<Actual>{variable(CD_INTEGER4, shape_of({2, 3})), variable(CD_INTEGER4, shape_of({4, 2}))}; },
         3924},
        {"2 by 3 times a vector of 2",
         [] { return std::vector<Actual>{variable(CD_INTEGER4, shape_of({2, 3})), variable(CD_INTEGER4, mkvshape(2))}; },
         3924},
        {"a vector of 3 times 2 by 2, constant",
         [] { return std::vector<Actual>{ints({1, 2, 3}), ints({1, 2, 3, 4}, shape_of({2, 2}))}; }, 3924},
    };
    for (const Matmul_refusal &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference("MATMUL", row.actuals());
            EXPECT_EQ(evaluate_reference(r, final_flag), 0);
            EXPECT_FALSE(is_constant(r));
            // Compares the whole list, number and severity, so a second message would fail the row
            // just as a missing one would.
            EXPECT_EQ(recorded(), (final_flag ? Notes{{row.number, MC_ERROR}} : Notes{}));
        }
}

TEST_F(ArraysCases, MatmulTypeMismatchNamesBothTypes)
{
    Inode r = reference("MATMUL", {variable(CD_INTEGER2, shape_of({2, 2})), variable(CD_LOGICAL4, shape_of({2, 2}))});
    ASSERT_EQ(evaluate_reference(r, 1), 0);
    // This must be an ASSERT, since the next line indexes the list; the same holds for the count
    // of insertions before text() reads them.
    ASSERT_EQ(messages().size(), 1u);
    const Message &m = messages()[0];
    ASSERT_EQ(m.args.size(), 5u);
    // An insertion is stored as an integer word; for these five the word is the address of a C
    // string, hence the cast.
    auto text = [&](size_t k) { return std::string(reinterpret_cast<const char *>(m.args[k])); };
    EXPECT_EQ(text(0), "MATRIX_A");
    // The expected text comes from cdtype_name, so it follows the compiler's own spelling. The two
    // operands have different types, so names given in the wrong order would be caught.
    EXPECT_EQ(text(1), cdtype_name(CD_INTEGER2));
    EXPECT_EQ(text(2), "MATRIX_B");
    EXPECT_EQ(text(3), cdtype_name(CD_LOGICAL4));
    EXPECT_EQ(text(4), "MATMUL");
}

TEST_F(ArraysCases, MatmulMatchFailureIsTheMatchersAndSilentOnATrial)
{
    for (int32_t final_flag : {0, 1}) {
        messages().clear();
        Inode r = reference("MATMUL", {variable(CD_INTEGER4, shape_of({2, 2}))});
        EXPECT_EQ(evaluate_reference(r, final_flag), 0);
        // Checks only whether there is a message. Its number belongs to the argument matcher,
        // which refuses the single argument before MATMUL's own checks matter.
        EXPECT_EQ(messages().empty(), final_flag == 0) << "final " << final_flag;
    }
}

// One product: the cdtype and extents of each operand and of the result. One extent means a
// vector, two a matrix; a negative extent stands for one that is not constant.
struct Matmul_typing {
    const char *what;
    uint32_t a_code;
    std::vector<int64_t> a_extents;
    uint32_t b_code;
    std::vector<int64_t> b_extents;
    uint32_t result_code;
    std::vector<int64_t> result_extents;
};

TEST_F(ArraysCases, MatmulResultTypesAndShapes)
{
    const int64_t bounds_node = -9;  // an extent the shape store holds as a bounds node
    // The inner extents disappear and the outer ones form the result: 2 by 3 times 3 by 4 gives 2
    // by 4, and a vector operand leaves one extent. An inner extent that is not constant cannot be
    // shown to mismatch, so {2, -1} times {7, 4} is valid and gives {2, 4}. Outer extents of -1
    // and -9 both come out as -1. An empty inner extent still gives the full 2 by 3 result.
    const Matmul_typing rows[] = {
        {"2 by 3 times 3 by 4", CD_INTEGER4, {2, 3}, CD_INTEGER4, {3, 4}, CD_INTEGER4, {2, 4}},
        {"2 by 3 times a vector of 3", CD_REAL4, {2, 3}, CD_REAL4, {3}, CD_REAL4, {2}},
        {"a vector of 2 times 2 by 5", CD_COMPLEX8, {2}, CD_COMPLEX8, {2, 5}, CD_COMPLEX8, {5}},
        {"INTEGER(1) times REAL(8)", CD_INTEGER1, {2, 2}, CD_REAL8, {2, 2}, binary_op_result(CD_INTEGER1, CD_REAL8),
         {2, 2}},
        {"REAL(4) times COMPLEX(8)", CD_REAL4, {3, 1}, CD_COMPLEX8, {1, 3}, binary_op_result(CD_REAL4, CD_COMPLEX8),
         {3, 3}},
        {"LOGICAL(1) times LOGICAL(8)", CD_LOGICAL1, {2, 2}, CD_LOGICAL8, {2}, binary_op_result(CD_LOGICAL1, CD_LOGICAL8),
         {2}},
        {"inner extent of A not constant", CD_INTEGER4, {2, -1}, CD_INTEGER4, {7, 4}, CD_INTEGER4, {2, 4}},
        {"inner extent of B not constant", CD_INTEGER4, {5}, CD_INTEGER4, {-1, 4}, CD_INTEGER4, {4}},
        {"result extents not constant", CD_INTEGER4, {-1, 3}, CD_INTEGER4, {3, bounds_node}, CD_INTEGER4, {-1, -1}},
        {"empty inner extent", CD_REAL8, {2, 0}, CD_REAL8, {0, 3}, CD_REAL8, {2, 3}},
    };
    for (const Matmul_typing &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            // The operands are variables, so nothing can fold and the row sees the typing alone.
            Inode r = reference("MATMUL", {variable(row.a_code, shape_of(row.a_extents)),
                                           variable(row.b_code, shape_of(row.b_extents))});
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            EXPECT_TRUE(messages().empty()) << describe(messages());
            const Tree_node *p = tree_node(r);
            EXPECT_EQ(p->cdtype, row.result_code);
            // The type and kind words are derived from the expected cdtype, so this also checks
            // that the three words of the node agree with each other.
            EXPECT_EQ(p->type, uint32_t(find_dtype(row.result_code)));
            EXPECT_EQ(p->kind, uint32_t(find_kind(row.result_code)));
            EXPECT_EQ(p->length, 0u);
            EXPECT_EQ(p->rank, row.result_extents.size());
            EXPECT_EQ(extents(r), row.result_extents);
            EXPECT_FALSE(is_constant(r));
        }
}

TEST_F(ArraysCases, MatmulFoldsOnTrialsAndFinalEvaluations)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        // [[1, 2, 3], [4, 5, 6]] times [[1, 0], [0, 1], [1, 1]], by columns.
        Inode r = reference("MATMUL", {ints({1, 4, 2, 5, 3, 6}, shape_of({2, 3})), ints({1, 0, 1, 0, 1, 1}, shape_of({3, 2}))});
        ASSERT_EQ(evaluate_reference(r, final_flag), 1);
        ASSERT_TRUE(is_constant(r));
        EXPECT_EQ(extents(r), (std::vector<int64_t>{2, 2}));
        // The rows of the product are 4 5 and 10 11: 1*1 + 2*0 + 3*1 = 4, 1*0 + 2*1 + 3*1 = 5, 4 +
        // 6 = 10 and 5 + 6 = 11. The elements are read by columns, hence 4, 10, 5, 11.
        EXPECT_EQ(elements<int32_t>(r, 4), (std::vector<int32_t>{4, 10, 5, 11}));

        // A REAL(8) product of an INTEGER(1) matrix and a REAL(8) vector.
        Inode v = reference("MATMUL", {bytes({1, 2, 3, 4}, shape_of({2, 2})), reals({0.5, 0.25})});
        ASSERT_EQ(evaluate_reference(v, final_flag), 1);
        ASSERT_TRUE(is_constant(v));
        EXPECT_EQ(tree_node(v)->cdtype, uint32_t(CD_REAL8));
        // The matrix has rows 1 3 and 2 4, so the elements are 1*0.5 + 3*0.25 = 1.25 and 2*0.5 +
        // 4*0.25 = 2. Both are exact in binary, which is why they can be compared for equality.
        EXPECT_EQ(elements<double>(v, 2), (std::vector<double>{1.25, 2.0}));
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
}

TEST_F(ArraysCases, MatmulFoldFailureMakesTheReferenceInvalid)
{
    // The folder's overflow error is the folder's: given on a trial as well,
    // since the fold runs there too.
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        messages().clear();
        // 1.0e308 times 10 is above the largest REAL(8), about 1.8e308, so a single element is
        // enough to overflow.
        Inode r = reference("MATMUL", {reals({1.0e308}, shape_of({1, 1})), reals({10.0}, shape_of({1, 1}))});
        EXPECT_EQ(evaluate_reference(r, final_flag), 0);
        EXPECT_FALSE(is_constant(r));
        // A failed fold must leave neither the constant flag nor a value on the node.
        EXPECT_FALSE(value_exists(r));
        EXPECT_EQ(recorded(), (Notes{{3936, MC_ERROR}}));
    }
}

TEST_F(ArraysCases, MatmulWithoutAResultTypeIsAnInternalError)
{
    // Only a node whose type word and cdtype disagree gets past the type
    // agreement without a result type for the pair.
    Inode a = variable(CD_INTEGER4, shape_of({2, 2}));
    Inode b = variable(CD_INTEGER4, shape_of({2, 2}));
    Inode r = reference("MATMUL", {a, b});
    // The cdtype is changed after the reference is built, and the type word stays INTEGER. The
    // type agreement therefore passes, and the lookup of a result type for INTEGER and CHARACTER
    // finds none.
    tree_node(b)->cdtype = CD_CHARACTER;
    // The comma expression first points the messages at stderr and removes the sink, and only then
    // evaluates, so the text of the panic goes to the stream and not to the recorded list.
    EXPECT_PANIC((message_stream = stderr, message_sink = nullptr, evaluate_reference(r, 1)),
                 "Impossible error return from MATMUL binary-op-result");
}

// ---------------------------------------------------------------------------
// DOT_PRODUCT.

TEST_F(ArraysCases, DotProductFoldsOnlyOnTheFinalEvaluation)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        messages().clear();
        Inode r = reference("DOT_PRODUCT", {bytes({1, 2, 3}), reals({0.5, 1.0, 2.0})});
        ASSERT_EQ(evaluate_reference(r, final_flag), 1);
        // The typing is complete on a trial too; only the value waits for the final evaluation.
        EXPECT_EQ(tree_node(r)->cdtype, binary_op_result(CD_INTEGER1, CD_REAL8));
        EXPECT_EQ(tree_node(r)->rank, 0u);
        ASSERT_EQ(is_constant(r), final_flag == 1);
        if (final_flag) {
            // 1*0.5 + 2*1.0 + 3*2.0 = 8.5.
            EXPECT_EQ(get_dscalar(r), 8.5);
        }

        Inode l = reference("DOT_PRODUCT", {logicals({0, 1}), logicals({1, 1})});
        ASSERT_EQ(evaluate_reference(l, final_flag), 1);
        EXPECT_EQ(tree_node(l)->cdtype, uint32_t(CD_LOGICAL4));
        ASSERT_EQ(is_constant(l), final_flag == 1);
        if (final_flag) {
            // For LOGICAL vectors the result is true when some pair is true in both: the first
            // pair is false and true, the second true and true, so the answer is 1.
            EXPECT_EQ(get_iscalar(l), 1);
        }
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
}

TEST_F(ArraysCases, DotProductRefusalsAndOverflow)
{
    struct Row {
        const char *what;
        std::function<std::vector<Actual>()> actuals;
        int32_t trial;      // the answer of a trial
        Notes final_notes;  // the final evaluation answers 0 with these
    };
    // Empty final_notes means that the number is not fixed, not that silence is expected: the
    // matrix row must still give exactly one message. In the overflow row 100 + 100 = 200 does not
    // fit INTEGER(1), whose largest value is 127.
    const Row rows[] = {
        {"INTEGER and LOGICAL vectors", [] { return std::vector<Actual>{ints({1}), logicals({1})}; }, 0,
         {{4001, MC_ERROR}}},
        {"a matrix", [] { return std::vector<Actual>{ints({1, 2, 3, 4}, shape_of({2, 2})), ints({1, 2})}; }, 0, {}},
        // Not folded on a trial, so the overflow shows only on the final
        // evaluation.
        {"INTEGER(1) overflow", [] { return std::vector<Actual>{bytes({100, 100}), bytes({1, 1})}; },
         1, {{4433, MC_ERROR}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        messages().clear();
        Inode t = reference("DOT_PRODUCT", row.actuals());
        EXPECT_EQ(evaluate_reference(t, 0), row.trial);
        EXPECT_TRUE(messages().empty()) << describe(messages());
        EXPECT_FALSE(is_constant(t));
        // A second reference, so that nothing the trial wrote into the first one can affect the
        // final evaluation.
        Inode f = reference("DOT_PRODUCT", row.actuals());
        EXPECT_EQ(evaluate_reference(f, 1), 0);
        EXPECT_FALSE(is_constant(f));
        if (!row.final_notes.empty()) {
            EXPECT_EQ(recorded(), row.final_notes);
        } else {
            EXPECT_EQ(messages().size(), 1u) << describe(messages());
        }
    }
}

// ---------------------------------------------------------------------------
// MAX and MIN.

struct Maxmin_row {
    // The cdtype and length are those of the result and are checked whether or not the reference
    // folds; length stays 0 except for CHARACTER.
    const char *what;
    const char *name;
    std::function<std::vector<Actual>()> actuals;
    uint32_t cdtype;
    uint32_t length;
    std::function<void(Inode)> value;  // null: not folded
    Notes final_notes;                 // the matcher's, on the final evaluation only
};

TEST_F(ArraysCases, MaxAndMinFoldOnEveryCall)
{
    // For CHARACTER the shorter argument compares as if padded with blanks, so "abc" is less than
    // "b", and the result takes the longest length, 3. With an array and a scalar the scalar is
    // compared with each element: 1, 9, 4 against 4 gives 4, 9, 4. In the rows with a variable,
    // one operand that is not constant is enough to prevent the fold.
    const Maxmin_row rows[] = {
        {"MAX of INTEGER(4)", "MAX", [] { return std::vector<Actual>{I(3), I(-7), I(5)}; }, CD_INTEGER4, 0,
         [](Inode r) { EXPECT_EQ(get_iscalar(r), 5); }, {}},
        {"MIN of INTEGER(4)", "MIN", [] { return std::vector<Actual>{I(3), I(-7), I(5)}; }, CD_INTEGER4, 0,
         [](Inode r) { EXPECT_EQ(get_iscalar(r), -7); }, {}},
        {"MAX of REAL(8)", "MAX", [] { return std::vector<Actual>{double_scalar(0.5), double_scalar(-2.0)}; }, CD_REAL8, 0,
         [](Inode r) { EXPECT_EQ(get_dscalar(r), 0.5); }, {}},
        {"MIN of CHARACTER, longest length", "MIN", [] { return std::vector<Actual>{text_scalar("b"), text_scalar("abc")}; },
         CD_CHARACTER, 3, [](Inode r) { EXPECT_EQ(std::memcmp(get_valuep(r), "abc", 3), 0); },
         {{4422, MC_EXTENSION_F2003}}},
        {"MAX of an array and a scalar", "MAX", [] { return std::vector<Actual>{ints({1, 9, 4}), I(4)}; }, CD_INTEGER4, 0,
         [](Inode r) { EXPECT_EQ(elements<int32_t>(r, 3), (std::vector<int32_t>{4, 9, 4})); }, {}},
        {"MAX(LEN(A), 2*N): neither constant", "MAX",
         [] { return std::vector<Actual>{variable(CD_INTEGER4), variable(CD_INTEGER4)}; }, CD_INTEGER4, 0, nullptr, {}},
        {"MAX(2, N)", "MAX", [] { return std::vector<Actual>{I(2), variable(CD_INTEGER4)}; }, CD_INTEGER4, 0, nullptr, {}},
        {"MIN(A1=N, A2=3_8)", "MIN",
         [] { return std::vector<Actual>{{"A1", variable(CD_INTEGER8)}, {"A2", int_scalar(CD_INTEGER8, 3)}}; },
         CD_INTEGER8, 0, nullptr, {}},
    };
    for (const Maxmin_row &row : rows)
        for (int32_t mode : {EXPR_ORDINARY, EXPR_SPECIFICATION, EXPR_CONSTANT})
            for (int32_t final_flag : {0, 1}) {
                SCOPED_TRACE(std::string(row.what) + ", mode " + std::to_string(mode) +
                             (final_flag ? ", final" : ", trial"));
                messages().clear();
                Inode r = reference(row.name, row.actuals());
                // The answer is 1 even where nothing folds, and in a constant expression too: an
                // argument that is not constant is no refusal here.
                ASSERT_EQ(evaluate_reference(r, final_flag, mode), 1);
                // MAX and MIN are allowed in a constant expression; the
                // folder notes a non-INTEGER one there on every call until
                // the reference is marked analysed.
                Notes expected = final_flag ? row.final_notes : Notes{};
                // The order matters, as the lists are compared whole: the CHARACTER row in a
                // constant expression expects 4422 then 4303 on the final evaluation, and 4303
                // alone on a trial. The test names only the two INTEGER cdtypes in the table, so a
                // row of another INTEGER kind would have to be added here.
                if (mode == EXPR_CONSTANT && row.cdtype != CD_INTEGER4 && row.cdtype != CD_INTEGER8)
                    expected.push_back({4303, MC_EXTENSION_F2003});
                EXPECT_EQ(recorded(), expected) << describe(messages());
                EXPECT_EQ(tree_node(r)->cdtype, row.cdtype);
                EXPECT_EQ(tree_node(r)->type, type_of(row.cdtype));
                EXPECT_EQ(tree_node(r)->kind, uint32_t(find_kind(row.cdtype)));
                EXPECT_EQ(tree_node(r)->length, row.length);
                ASSERT_EQ(is_constant(r), row.value != nullptr);
                if (row.value) row.value(r);
            }
}

TEST_F(ArraysCases, MaxAndMinRefusals)
{
    // The matcher's refusal is silent on a trial; the folder's overflow of a
    // half result is an error whatever the flag, since the fold runs on every
    // call.
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        messages().clear();
        // MAX needs at least two arguments, so a single one is refused by the matcher.
        Inode one = reference("MAX", {I(1)});
        EXPECT_EQ(evaluate_reference(one, final_flag), 0);
        EXPECT_EQ(messages().empty(), final_flag == 0) << describe(messages());

        messages().clear();
        Inode mixed = reference("MIN", {I(1), logicals({1})});
        EXPECT_EQ(evaluate_reference(mixed, final_flag), 0);
        EXPECT_EQ(messages().empty(), final_flag == 0) << describe(messages());

        messages().clear();
        // 70000 is above 65504, the largest half value, so the maximum of the two cannot be held
        // in the result type.
        Inode half = reference("MAX", {half_scalar(70000.0f), half_scalar(1.0f)});
        EXPECT_EQ(evaluate_reference(half, final_flag), 0);
        EXPECT_FALSE(is_constant(half));
        EXPECT_EQ(recorded(), (Notes{{4432, MC_ERROR}}));
    }
}

// ---------------------------------------------------------------------------
// MAXLOC, MINLOC and FINDLOC.

// What an evaluation left: its answer, the result's attributes, its value
// and its messages.
struct Outcome {
    int32_t answer;
    uint32_t cdtype, type, kind, rank, flags;
    std::vector<int64_t> extents;
    std::vector<unsigned char> value;
    Notes notes;
    // The defaulted comparison covers each member, so a difference in a flag bit, an extent or a
    // message fails the test as surely as a wrong value.
    bool operator==(const Outcome &) const = default;
};

Outcome outcome(Inode r, int32_t answer)
{
    const Tree_node *p = tree_node(r);
    // Copies the messages recorded so far, so outcome() has to run after the evaluation and before
    // the list is cleared for the next one.
    Outcome o{answer, p->cdtype, p->type, p->kind, p->rank, p->flags, extents(r), {}, recorded()};
    if (is_constant(r) && value_exists(r)) {
        const int64_t count = p->shape == 0 ? 1 : size_intrinsic(p->shape);
        if (p->shape == 0) {
            // A scalar is read as an integer and kept as 8 bytes whatever its kind; an array below
            // is kept as its raw bytes, count times the element size. An empty array leaves the
            // value empty.
            const int64_t v = get_iscalar(r);
            o.value.assign(reinterpret_cast<const unsigned char *>(&v), reinterpret_cast<const unsigned char *>(&v) + 8);
        } else if (count > 0) {
            const auto *b = static_cast<const unsigned char *>(get_valuep(r));
            o.value.assign(b, b + count * node_datum_size(r));
        }
    }
    return o;
}

struct Location_row {
    const char *what;
    const char *name;
    std::function<std::vector<Actual>()> actuals;
    int32_t valid;
    // Read as 4-byte elements, so it suits results of the default kind only. An empty list skips
    // just this check; the outcome is still compared with the checker's.
    std::vector<int32_t> value;  // of a folded final evaluation; empty: not folded
};

TEST_F(ArraysCases, LocationFunctionsAnswerWhatTheirCheckersAnswer)
{
    // A(2, 3) = [[1, 9, 2], [8, 3, 9]] by rows.
    auto a = [] { return ints({1, 8, 9, 3, 2, 9}, shape_of({2, 3})); };
    // By columns A is 1, 8, 9, 3, 2, 9, so the first 9 is at row 1, column 2. MINLOC along DIM=2
    // gives one column per row: 1 for the row 1 9 2, and 2 for the row 8 3 9. FINDLOC of 9 along
    // dimension 1 gives one row per column: 0 where the column 1 8 has no match, then 1 and 2.
    const Location_row rows[] = {
        {"MAXLOC(A)", "MAXLOC", [&] { return std::vector<Actual>{a()}; }, 1, {1, 2}},
        {"MINLOC(A, DIM=2)", "MINLOC", [&] { return std::vector<Actual>{a(), {"DIM", I(2)}}; }, 1, {1, 2}},
        {"MAXLOC(A, KIND=8)", "MAXLOC", [&] { return std::vector<Actual>{a(), {"KIND", I(8)}}; }, 1, {}},
        {"MAXLOC(V) of a variable", "MAXLOC", [] { return std::vector<Actual>{variable(CD_REAL4, mkvshape(4))}; }, 1, {}},
        {"MINLOC of a scalar", "MINLOC", [] { return std::vector<Actual>{I(1)}; }, 0, {}},
        {"MAXLOC(A, 1.5)", "MAXLOC", [&] { return std::vector<Actual>{a(), real_scalar(1.5f)}; }, 0, {}},
        {"FINDLOC(A, 9)", "FINDLOC", [&] { return std::vector<Actual>{a(), I(9)}; }, 1, {1, 2}},
        {"FINDLOC(A, 9, 1)", "FINDLOC", [&] { return std::vector<Actual>{a(), I(9), I(1)}; }, 1, {0, 1, 2}},
        {"FINDLOC(A, .TRUE.)", "FINDLOC", [&] { return std::vector<Actual>{a(), logical_scalar(true)}; }, 0, {}},
    };
    for (const Location_row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            Symbol *s = intrinsic_reference::intrinsic(row.name);
            messages().clear();
            Inode direct = reference(row.name, row.actuals());
            // The direct call skips the entry, so the reference is first given the symbol's type
            // and kind, with cdtype 0 to show later whether the checker has set one.
            SET_TYPE_INFO(direct, 0, s->type, uint32_t(s->kind), 0, 0);
            const int32_t checker = std::string(row.name) == "FINDLOC" ? check_findloc(s, direct, final_flag)
                                                                       : check_maxminloc(s, direct, final_flag);
            // Where the checker left the cdtype at 0, the symbol's own is filled in, which is what
            // the entry's result is expected to carry.
            if (tree_node(direct)->cdtype == 0) tree_node(direct)->cdtype = s->cdtype;
            const Outcome expected = outcome(direct, checker);

            messages().clear();
            Inode r = reference(row.name, row.actuals());
            // The evaluation is an argument of outcome(), so it has finished before the node and
            // the messages are read.
            const Outcome got = outcome(r, evaluate_reference(r, final_flag));
            Outcome without_bit = got;
            // This bit is set on the way through the entry and not by a direct call of the
            // checker, so it is removed before the comparison; the other flags must match.
            without_bit.flags &= ~uint32_t(NODE_FLAG_INTRINSIC_DONE);
            EXPECT_EQ(without_bit, expected);
            // Checked on its own because the comparison above would also hold if the checker and
            // the entry gave the same wrong answer.
            EXPECT_EQ(got.answer, row.valid);
            if (final_flag == 1 && !row.value.empty()) {
                ASSERT_TRUE(is_constant(r));
                EXPECT_EQ(elements<int32_t>(r, int64_t(row.value.size())), row.value);
            }
        }
}

}  // namespace
