// The dispatcher's cases of MAXVAL, MINVAL, NORM2, IALL, IANY, IPARITY and
// REDUCE, every reference evaluated through evaluate_intrinsic_function on
// a trial (final flag 0) and on the final evaluation: the folds and their
// timing, MAXVAL(A, M) read as MASK=M, NORM2's overflow and invalid
// results leaving the reference invalid and not constant, and REDUCE's
// forms, its MASK and zero-size messages and its OPERATION checked on the
// final evaluation only.  The folders' own value tables are the folder
// tests'.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "arith/half_convert.h"
#include "constant_fold_driver.h"
#include "core/settings.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "symbol_fixtures.h"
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

// The tests set the two global options, half rounding and the subnormal warning, by plain
// assignment, so the state outlives a test body unless it is put back here. TearDown also runs
// when an ASSERT has returned early from the body, which a reset at the end of the test would
// miss.
class ValueReductionsCases : public intrinsic_fixture::Fold_clear_args {
protected:
    void TearDown() override
    {
        // Both options go back to 0, not to whatever they held before the test, so a test that
        // needs another value has to set it itself. The base TearDown comes last.
        round_hreal_option = 0;
        Warn_subnormal = 0;
        intrinsic_fixture::Fold_clear_args::TearDown();
    }
};

// Evaluates the reference as an ordinary expression and hands back the dispatcher's result, which
// the tests expect to be 1 on success and 0 after an error. The node is changed in place: callers
// read the constant, rank, shape, type and length from the same ref afterwards.
int32_t evaluate_reference(Inode ref, int32_t final_flag)
{
    return intrinsic_reference::evaluate(ref, EXPR_ORDINARY, final_flag);
}

// An Actual written as a bare node is positional and one written as a {"KEYWORD", node} pair is
// passed by keyword. Evaluation rewrites the reference, so the tests build a new one for each
// evaluation.
Inode reference(const char *name, const std::vector<Actual> &actuals)
{
    return intrinsic_fixture::reference_of(intrinsic_reference::intrinsic(name), actuals);
}

// Elements are given in column order: {1, 5, 4, 2} with shape {2, 2} has the columns [1, 5] and
// [4, 2]. Without a shape the tests rely on a rank-one array, and an empty list gives a constant
// of no elements.
Inode ints(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_INTEGER4, v, s); }
// LOGICAL4 elements are stored as 32-bit integers, 1 for true and 0 for false, hence int32_t and
// not bool.
Inode logicals(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_LOGICAL4, v, s); }
Inode singles(const std::vector<float> &v, Shapeptr s = 0) { return array<float>(CD_REAL4, v, s); }
Inode doubles(const std::vector<double> &v, Shapeptr s = 0) { return array<double>(CD_REAL8, v, s); }
Inode I(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode L(bool v) { return int_scalar(CD_LOGICAL4, v ? 1 : 0); }

// Gives the 16 bits that an array of CD_HREAL is filled with. The value is rounded on the way:
// halves between 32768 and 65536 lie 32 apart, so 50000 becomes 49984.
uint16_t half_bits(float x)
{
    uint16_t b;
    round_floated_HReal(&b, x);
    return b;
}

// A scalar has no shape entry and yields an empty list, so a comparison with {3} fails cleanly on
// a scalar result. Otherwise the first rank extents are copied out of a local record.
std::vector<int64_t> extents(Inode n)
{
    if (tree_node(n)->shape == 0) return {};
    Shape_record r;
    get_shape(&r, tree_node(n)->shape);
    return std::vector<int64_t>(r.extent, r.extent + r.rank);
}

// ---------------------------------------------------------------------------
// MAXVAL and MINVAL.

struct Maxminval_row {
    const char *what;
    const char *name;
    // A function rather than a finished list, so that the nodes are made inside the running test,
    // and anew for the trial and for the final evaluation.
    std::function<std::vector<Actual>()> actuals;
    int64_t value;
};

TEST_F(ValueReductionsCases, MaxvalMinvalFoldOnEveryEvaluation)
{
    // With no element selected, MAXVAL gives the lowest INTEGER(4) and MINVAL the highest, whether
    // the array is empty or MASK is false. In the positional row the mask {1, 0, 1} leaves 3 and 5
    // of {3, 9, 5}: the answer 5 shows that 9 was skipped, and that the second argument was not
    // taken for DIM.
    const Maxminval_row rows[] = {
        {"MAXVAL", "MAXVAL", [] { return std::vector<Actual>{ints({3, 9, -2})}; }, 9},
        {"MINVAL", "MINVAL", [] { return std::vector<Actual>{ints({3, 9, -2})}; }, -2},
        {"empty MAXVAL", "MAXVAL", [] { return std::vector<Actual>{ints({})}; }, INT32_MIN},
        {"empty MINVAL", "MINVAL", [] { return std::vector<Actual>{ints({})}; }, INT32_MAX},
        {"MASK=.FALSE.", "MAXVAL", [] { return std::vector<Actual>{ints({3, 9}), {"MASK", L(false)}}; }, INT32_MIN},
        {"MASK=.TRUE.", "MAXVAL", [] { return std::vector<Actual>{ints({3, 9}), {"MASK", L(true)}}; }, 9},
        {"positional LOGICAL is MASK", "MAXVAL",
         [] { return std::vector<Actual>{ints({3, 9, 5}), logicals({1, 0, 1})}; }, 5},
        {"DIM on rank one", "MINVAL", [] { return std::vector<Actual>{ints({4, 1, 7}), I(1)}; }, 1},
    };
    for (const Maxminval_row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            // Messages pile up across evaluations, so they are cleared before each pass; otherwise
            // recorded() would show those of earlier rows as well.
            messages().clear();
            Inode r = reference(row.name, row.actuals());
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            // An ASSERT and not an EXPECT, because get_iscalar below reads the value of a constant
            // node. A failure ends the whole test, so later rows are not run.
            ASSERT_TRUE(is_constant(r));
            // Reducing a rank-one array along DIM=1 removes its only dimension, so the DIM row
            // must give a scalar like the others.
            EXPECT_EQ(tree_node(r)->rank, 0u);
            EXPECT_EQ(get_iscalar(r), row.value);
            EXPECT_EQ(recorded(), Notes{});
        }
}

TEST_F(ValueReductionsCases, MaxvalAlongDimAndNotConstant)
{
    // [[1, 5], [4, 2]] stored by columns: MAXVAL along 1 is [5, 4].
    Inode r = reference("MAXVAL", {ints({1, 5, 4, 2}, shape_of({2, 2})), {"DIM", I(1)}});
    ASSERT_EQ(evaluate_reference(r, 1), 1);
    ASSERT_TRUE(is_constant(r));
    EXPECT_EQ(extents(r), (std::vector<int64_t>{2}));
    EXPECT_EQ(elements<int32_t>(r, 2), (std::vector<int32_t>{5, 4}));

    // An array without a known value is no error: the evaluation succeeds and still sets the
    // result type, REAL(8) here, but leaves the reference to be computed at run time.
    Inode v = reference("MINVAL", {variable(CD_REAL8, mkvshape(3))});
    EXPECT_EQ(evaluate_reference(v, 1), 1);
    EXPECT_FALSE(is_constant(v));
    EXPECT_EQ(tree_node(v)->cdtype, uint32_t(CD_REAL8));

    // A NaN never replaces the candidate.
    Inode n = reference("MAXVAL", {singles({1.0f, std::nanf(""), 3.0f})});
    ASSERT_EQ(evaluate_reference(n, 1), 1);
    // Exact equality also rules out a NaN result, since a NaN compares unequal to everything.
    EXPECT_EQ(get_fscalar(n), 3.0f);
}

// ---------------------------------------------------------------------------
// NORM2.

TEST_F(ValueReductionsCases, Norm2FoldsWholeArrayAndAlongDim)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        // 9 + 16 = 25 has an exact root, so the result can be compared without a tolerance.
        Inode s = reference("NORM2", {singles({3.0f, 4.0f})});
        ASSERT_EQ(evaluate_reference(s, final_flag), 1);
        ASSERT_TRUE(is_constant(s));
        EXPECT_EQ(get_fscalar(s), 5.0f);

        Inode e = reference("NORM2", {doubles({})});
        ASSERT_EQ(evaluate_reference(e, final_flag), 1);
        EXPECT_EQ(get_dscalar(e), 0.0);

        // The square of 1e300 would be 1e600, far beyond the double range of about 1.8e308, though
        // the norm itself, about 1.414e300, fits. A plain sum of squares in double would fail
        // here. Dividing by 1e300 turns the tolerance into a relative one.
        Inode big = reference("NORM2", {doubles({1e300, 1e300})});
        ASSERT_EQ(evaluate_reference(big, final_flag), 1);
        EXPECT_NEAR(get_dscalar(big) / 1e300, std::sqrt(2.0), 1e-15);

        // The opposite end: 1e-300 squared underflows to zero in double, so a plain sum of squares
        // would give 0 instead of the element itself.
        Inode tiny = reference("NORM2", {doubles({1e-300})});
        ASSERT_EQ(evaluate_reference(tiny, final_flag), 1);
        EXPECT_EQ(get_dscalar(tiny), 1e-300);

        // Columns [3, 4], [0, 0], [5, 12].
        Inode d = reference("NORM2", {doubles({3, 4, 0, 0, 5, 12}, shape_of({2, 3})), {"DIM", I(1)}});
        ASSERT_EQ(evaluate_reference(d, final_flag), 1);
        ASSERT_TRUE(is_constant(d));
        EXPECT_EQ(extents(d), (std::vector<int64_t>{3}));
        EXPECT_EQ(elements<double>(d, 3), (std::vector<double>{5, 0, 13}));
        EXPECT_EQ(recorded(), Notes{});
    }
}

TEST_F(ValueReductionsCases, Norm2FailedFoldLeavesNoConstant)
{
    // The norm of [HUGE, HUGE] is HUGE times 1.414, past the single range however wide the
    // intermediate sums are. In the DIM row the column [1, 1] has a valid norm, yet the second
    // column's overflow makes the whole reference fail, under a number different from that of the
    // whole-array form.
    const float huge = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char *what;
        std::function<std::vector<Actual>()> actuals;
        int number;
    } rows[] = {
        {"single [HUGE, HUGE]", [&] { return std::vector<Actual>{singles({huge, huge})}; }, 4297},
        {"an infinite element", [&] { return std::vector<Actual>{singles({1.0f, inf})}; }, 4297},
        {"a NaN element", [] { return std::vector<Actual>{singles({1.0f, std::nanf("")})}; }, 4296},
        {"an overflowing column",
         [&] { return std::vector<Actual>{singles({1, 1, huge, huge}, shape_of({2, 2})), {"DIM", I(1)}}; }, 3936},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference("NORM2", row.actuals());
            EXPECT_EQ(evaluate_reference(r, final_flag), 0);
            EXPECT_FALSE(is_constant(r));
            // Checked apart from is_constant: a failed fold must also leave no value attached to
            // the node.
            EXPECT_FALSE(value_exists(r));
            EXPECT_EQ(recorded(), (Notes{{row.number, MC_ERROR}}));
        }
}

TEST_F(ValueReductionsCases, Norm2OfHalfRoundsOnlyWhenAsked)
{
    // 50000^2 * 2 rounds past the half range: unrounded the single stays.
    for (int32_t option : {0, 1}) {
        SCOPED_TRACE(option ? "rounded" : "unrounded");
        round_hreal_option = option;
        messages().clear();
        // The norm is 49984 * 1.41421, about 70688, while the largest half is 65504. With rounding
        // to half on, that is an overflow and an error; with it off, the value is kept in single
        // and passes.
        Inode r = reference("NORM2", {array<uint16_t>(CD_HREAL, {half_bits(50000.0f), half_bits(50000.0f)})});
        const int32_t result = evaluate_reference(r, 1);
        if (option) {
            EXPECT_EQ(result, 0);
            EXPECT_FALSE(is_constant(r));
            EXPECT_EQ(recorded(), (Notes{{4297, MC_ERROR}}));
        } else {
            ASSERT_EQ(result, 1);
            ASSERT_TRUE(is_constant(r));
            // 50000 is 49984 in half; the norm is past the half range.
            EXPECT_NEAR(get_hscalar(r), 49984.0f * std::sqrt(2.0f), 1.0f);
            EXPECT_EQ(recorded(), Notes{});
        }
    }
    // A norm subnormal in half is reported when asked for, and kept.
    // Unrounded it is a single, subnormal only below the single TINY,
    // which no norm of half elements is.
    Warn_subnormal = 1;
    // 0x0001 is the smallest half, 2^-24, and the norm of a single element is its magnitude, so
    // both passes expect the same value. Only the warning depends on the option, and it does not
    // turn the result into a failure.
    for (int32_t option : {0, 1}) {
        SCOPED_TRACE(option ? "subnormal, rounded" : "subnormal, unrounded");
        round_hreal_option = option;
        messages().clear();
        Inode s = reference("NORM2", {array<uint16_t>(CD_HREAL, {0x0001})});
        ASSERT_EQ(evaluate_reference(s, 1), 1);
        EXPECT_TRUE(is_constant(s));
        EXPECT_EQ(get_hscalar(s), std::ldexp(1.0f, -24));
        EXPECT_EQ(recorded(), (option ? Notes{{4300, MC_WARNING}} : Notes{}));
    }
}

// ---------------------------------------------------------------------------
// IALL, IANY and IPARITY.

struct Bit_row {
    const char *what;
    const char *name;
    std::function<std::vector<Actual>()> actuals;
    int64_t value;
};

TEST_F(ValueReductionsCases, BitReductionsFoldOnEveryEvaluation)
{
    // In bits, 7 and 3 give 3, 1 or 2 or 4 gives 7, and 3 exclusive-or 5 gives 6. With nothing
    // selected IALL gives all bits set, read as -1, and the other two give 0. The byte row checks
    // that the sign is kept: the result must read as -1, not 255. The mask {1, 0, 1} drops the 2,
    // so IANY gives 5.
    const Bit_row rows[] = {
        {"IALL", "IALL", [] { return std::vector<Actual>{ints({7, 3})}; }, 3},
        {"IANY", "IANY", [] { return std::vector<Actual>{ints({1, 2, 4})}; }, 7},
        {"IPARITY", "IPARITY", [] { return std::vector<Actual>{ints({3, 5})}; }, 6},
        {"empty IALL", "IALL", [] { return std::vector<Actual>{ints({})}; }, -1},
        {"empty IANY", "IANY", [] { return std::vector<Actual>{ints({})}; }, 0},
        {"empty IPARITY", "IPARITY", [] { return std::vector<Actual>{ints({})}; }, 0},
        {"IALL of bytes of -1", "IALL", [] { return std::vector<Actual>{array<int8_t>(CD_INTEGER1, {-1, -1})}; }, -1},
        {"IALL MASK=.FALSE.", "IALL", [] { return std::vector<Actual>{ints({7, 3}), {"MASK", L(false)}}; }, -1},
        {"IALL MASK=.TRUE.", "IALL", [] { return std::vector<Actual>{ints({7, 3}), {"MASK", L(true)}}; }, 3},
        {"IANY positional mask", "IANY", [] { return std::vector<Actual>{ints({1, 2, 4}), logicals({1, 0, 1})}; }, 5},
        {"IPARITY DIM on rank one", "IPARITY", [] { return std::vector<Actual>{ints({3, 5}), {"DIM", I(1)}}; }, 6},
    };
    for (const Bit_row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference(row.name, row.actuals());
            ASSERT_EQ(evaluate_reference(r, final_flag), 1);
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(tree_node(r)->rank, 0u);
            EXPECT_EQ(get_iscalar(r), row.value);
            EXPECT_EQ(recorded(), Notes{});
        }
}

TEST_F(ValueReductionsCases, BitReductionAlongDimAndNotConstant)
{
    // Columns [3, 5] and [6, 6].
    Inode r = reference("IPARITY", {ints({3, 5, 6, 6}, shape_of({2, 2})), {"DIM", I(1)}});
    ASSERT_EQ(evaluate_reference(r, 0), 1);
    ASSERT_TRUE(is_constant(r));
    EXPECT_EQ(extents(r), (std::vector<int64_t>{2}));
    // 3 exclusive-or 5 is 6, and 6 exclusive-or 6 is 0.
    EXPECT_EQ(elements<int32_t>(r, 2), (std::vector<int32_t>{6, 0}));

    Inode a = ints({1, 2});
    // A constant array is not enough to fold: an unknown DIM or MASK also leaves the reference not
    // constant, without an error. The keyword is picked from the type of the second node, LOGICAL
    // for MASK and INTEGER for DIM.
    for (Inode second : {variable(CD_INTEGER4), variable(CD_LOGICAL4, mkvshape(2))}) {
        Inode v = reference("IANY", {a, tree_node(second)->type == DT_LOGICAL ? Actual{"MASK", second}
                                                                                 : Actual{"DIM", second}});
        EXPECT_EQ(evaluate_reference(v, 1), 1);
        EXPECT_FALSE(is_constant(v));
    }
}

// ---------------------------------------------------------------------------
// REDUCE.

class ReduceCases : public ValueReductionsCases {
protected:
    // Owns the cells of the dummy lists that function() links by pointer. A deque leaves its
    // elements in place when it grows at the end; a vector could move them and leave the symbols
    // with dangling lists.
    std::deque<Symbol_cell> cells;

    // A pure INTEGER function with the count of INTEGER scalar dummies.
    Symbol *function(const std::string &name, int dummies)
    {
        Symbol *f = symbol_fixtures::sym(name, S_PROCEDURE, nullptr);
        f->type = DT_INTEGER;
        f->cdtype = CD_INTEGER4;
        f->kind = 4;
        f->eflags = EATTR_PURE;
        f->pkind = PK_MODULE;
        // tail points at the link to be filled next, first head itself and then each cell's next,
        // so the dummies are listed in order: ADD_D0, then ADD_D1. With no dummies head stays
        // null.
        Symbol_cell *head = nullptr, **tail = &head;
        for (int k = 0; k < dummies; ++k) {
            Symbol *d = symbol_fixtures::sym(name + "_D" + std::to_string(k), S_VARIABLE, nullptr);
            d->type = DT_INTEGER;
            d->cdtype = CD_INTEGER4;
            d->kind = 4;
            d->flags = ATTR_DUMMY;
            *tail = &cells.emplace_back(Symbol_cell{d, nullptr});
            tail = &(*tail)->next;
        }
        f->proc.dummies = head;
        // The count has to agree with the length of the list built above.
        f->proc.n_dummies = uint16_t(dummies);
        return f;
    }

    // Makes a name node that refers to the symbol by its table index. The type comes from code and
    // not from the symbol, so the two must be kept in step by the caller. No shape means a scalar,
    // and a procedure symbol also gets the flag that marks the node as a procedure.
    static Inode named(const Symbol *s, uint32_t code = CD_INTEGER4, Shapeptr shape = 0)
    {
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, code, type_of(code), uint32_t(cdtype_info[code].kind), 0,
                      shape == 0 ? 0 : rank_from_shape(shape));
        tree_node(n)->shape = shape;
        if (s->sclass == S_PROCEDURE) tree_node(n)->flags = NODE_FLAG_PROCEDURE;
        return n;
    }

    // Two INTEGER(4) dummies and an INTEGER(4) result match the INTEGER(4) arrays used below, so
    // this OPERATION passes the check made on the final evaluation.
    Inode op() { return named(function("ADD", 2)); }
};

TEST_F(ReduceCases, FormChosenByTheThirdArgument)
{
    struct Row {
        const char *what;
        std::function<std::vector<Actual>(Inode)> actuals;
        // Expected rank: 0 when the whole array is reduced, 1 when DIM removes one dimension of
        // the {2, 3} array. A third positional argument counts as MASK if it is LOGICAL and as DIM
        // if it is INTEGER.
        uint32_t rank;
    } rows[] = {
        {"two arguments", [](Inode f) { return std::vector<Actual>{variable(CD_INTEGER4, shape_of({2, 3})), f}; }, 0},
        {"positional MASK",
         [](Inode f) {
             return std::vector<Actual>{variable(CD_INTEGER4, shape_of({2, 3})), f, variable(CD_LOGICAL4, shape_of({2, 3})),
                                        {"IDENTITY", I(0)}};
         },
         0},
        {"positional DIM", [](Inode f) { return std::vector<Actual>{variable(CD_INTEGER4, shape_of({2, 3})), f, I(1)}; }, 1},
        {"keyword DIM",
         [](Inode f) { return std::vector<Actual>{variable(CD_INTEGER4, shape_of({2, 3})), {"OPERATION", f}, {"DIM", I(1)}}; },
         1},
        {"keyword IDENTITY, no DIM",
         [](Inode f) { return std::vector<Actual>{variable(CD_INTEGER4, shape_of({2, 3})), f, {"IDENTITY", I(0)}}; }, 0},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference("REDUCE", row.actuals(op()));
            ASSERT_EQ(evaluate_reference(r, final_flag), 1) << describe(messages());
            EXPECT_EQ(tree_node(r)->rank, row.rank);
            EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER4));
            if (row.rank) {
                // DIM=1 removes the extent 2 and leaves 3.
                EXPECT_EQ(extents(r), (std::vector<int64_t>{3}));
            }
            EXPECT_FALSE(is_constant(r));
            EXPECT_EQ(recorded(), Notes{}) << describe(messages());
        }
}

TEST_F(ReduceCases, MaskClassesAndIdentity)
{
    // Without IDENTITY, a mask that is mixed or not known draws note 5608, and an all-false one is
    // error 5611. With IDENTITY the mixed mask is silent and the all-false one draws only note
    // 5610. An all-true mask draws 5609 either way.
    struct Row {
        const char *what;
        std::function<Inode()> mask;
        bool identity;
        int32_t result;
        Notes notes;
    } rows[] = {
        {"true scalar", [] { return L(true); }, false, 1, {{5609, MC_NOTE}}},
        {"true array", [] { return logicals({1, 1, 1}); }, true, 1, {{5609, MC_NOTE}}},
        {"mixed without IDENTITY", [] { return logicals({1, 0, 1}); }, false, 1, {{5608, MC_NOTE}}},
        {"mixed with IDENTITY", [] { return logicals({1, 0, 1}); }, true, 1, {}},
        {"not constant", [] { return variable(CD_LOGICAL4, mkvshape(3)); }, false, 1, {{5608, MC_NOTE}}},
        {"false with IDENTITY", [] { return L(false); }, true, 1, {{5610, MC_NOTE}}},
        {"false array with IDENTITY", [] { return logicals({0, 0, 0}); }, true, 1, {{5610, MC_NOTE}}},
        {"false without IDENTITY", [] { return L(false); }, false, 0, {{5611, MC_ERROR}}},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            std::vector<Actual> actuals{ints({1, 2, 3}), op(), {"MASK", row.mask()}};
            if (row.identity) actuals.push_back({"IDENTITY", I(0)});
            Inode r = reference("REDUCE", actuals);
            EXPECT_EQ(evaluate_reference(r, final_flag), row.result);
            // The array is constant in these rows, and the mask in all but one, yet REDUCE is not
            // folded.
            EXPECT_FALSE(is_constant(r));
            EXPECT_FALSE(value_exists(r));
            EXPECT_EQ(recorded(), row.notes) << describe(messages());
        }
    // The note names REDUCE.
    messages().clear();
    evaluate_reference(reference("REDUCE", {ints({1, 2}), op(), {"MASK", L(true)}}), 1);
    // The size is asserted first, since the next line indexes the list. The argument holds a
    // pointer to the text, hence the cast.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[0]), "REDUCE");
}

TEST_F(ReduceCases, OperationCheckedOnlyOnTheFinalEvaluation)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag ? "final" : "trial");
        messages().clear();
        // One dummy: not a reduction function.  The MASK note still comes.
        Inode r = reference("REDUCE", {ints({1, 2}), named(function("ONE", 1)), {"MASK", L(true)}});
        EXPECT_EQ(evaluate_reference(r, final_flag), final_flag ? 0 : 1);
        const Notes notes = recorded();
        if (final_flag) {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].second, MC_ERROR);
            // The error is the only message, so a rejected OPERATION ends the evaluation without
            // the MASK note that the trial gives.
            EXPECT_NE(notes[0].first, 5609);
        } else {
            EXPECT_EQ(notes, (Notes{{5609, MC_NOTE}}));
        }
    }
}

TEST_F(ReduceCases, CharacterResultTakesOperationsLengthWhenItsOwnIsNotKnown)
{
    // OPERATION is examined only on the final evaluation: a trial shows
    // the length rule alone.
    Symbol *cat = function("CAT", 2);
    cat->type = DT_CHARACTER;
    cat->cdtype = CD_CHARACTER;
    struct Row {
        uint32_t array_length;
        uint32_t operation_length;
        uint32_t result_length;
    } rows[] = {{uint32_t(-1), 5, 5}, {uint32_t(-1), uint32_t(-1), uint32_t(-1)}};
    for (const Row &row : rows) {
        // The cast prints an unknown length as -1 instead of 4294967295.
        SCOPED_TRACE(std::to_string(int32_t(row.array_length)) + " and " + std::to_string(int32_t(row.operation_length)));
        Inode op = named(cat, CD_CHARACTER);
        // The length is set on the name node and not on the symbol, so one symbol serves both
        // rows.
        tree_node(op)->length = row.operation_length;
        Inode r = reference("REDUCE", {variable(CD_CHARACTER, mkvshape(2), row.array_length), op});
        ASSERT_EQ(evaluate_reference(r, 0), 1) << describe(messages());
        EXPECT_EQ(tree_node(r)->type, uint32_t(DT_CHARACTER));
        EXPECT_EQ(tree_node(r)->length, row.result_length);
    }
}

TEST_F(ReduceCases, ZeroSizedArray)
{
    Symbol *a = symbol_fixtures::sym("A", S_VARIABLE, nullptr);
    // In shape {0, 3}, DIM=1 leaves three result elements, each reduced from nothing, so IDENTITY
    // is required. DIM=2 leaves a result of extent 0, which needs no value at all.
    auto empty_named = [&] { return named(a, CD_INTEGER4, shape_of({0, 3})); };
    // A zero-sized result of a defined operation: no text describes it.
    auto not_shown = [](Shapeptr shape = shape_of({0})) {
        // Stands for an array that a message cannot quote. The same mistakes are then reported as
        // 5635 and 5637, where an array that can be shown gives 5634 and 5636.
        Inode n = node(N_DEFINED_OPERATION, CD_INTEGER4, shape);
        tree_node(n)->flags = 0;
        return intrinsic_reference::with_kind(n);
    };
    struct Row {
        const char *what;
        std::function<std::vector<Actual>()> actuals;
        int32_t result;
        // Compared in order as well as content: in the empty MASK rows the note about the mask
        // must come before the message about the size.
        Notes notes;
    };
    const Row rows[] = {
        {"no DIM, IDENTITY", [&] { return std::vector<Actual>{empty_named(), op(), {"IDENTITY", I(0)}}; }, 1,
         {{5633, MC_NOTE}}},
        {"no DIM, named, no IDENTITY", [&] { return std::vector<Actual>{empty_named(), op()}; }, 0, {{5634, MC_ERROR}}},
        {"no DIM, constructor, no IDENTITY", [&] { return std::vector<Actual>{ints({}), op()}; }, 0, {{5634, MC_ERROR}}},
        {"no DIM, defined operation, no IDENTITY", [&] { return std::vector<Actual>{not_shown(), op()}; }, 0,
         {{5635, MC_ERROR}}},
        {"DIM=1, no IDENTITY", [&] { return std::vector<Actual>{empty_named(), op(), {"DIM", I(1)}}; }, 0,
         {{5636, MC_ERROR}}},
        {"DIM=1, defined operation, no IDENTITY",
         [&] { return std::vector<Actual>{not_shown(shape_of({0, 3})), op(), {"DIM", I(1)}}; }, 0, {{5637, MC_ERROR}}},
        {"DIM=1, IDENTITY", [&] { return std::vector<Actual>{empty_named(), op(), {"DIM", I(1)}, {"IDENTITY", I(0)}}; },
         1, {}},
        {"DIM=2: no elements in the result", [&] { return std::vector<Actual>{empty_named(), op(), {"DIM", I(2)}}; }, 1,
         {}},
        {"DIM not constant", [&] { return std::vector<Actual>{empty_named(), op(), {"DIM", variable(CD_INTEGER4)}}; },
         1, {}},
        // A constant MASK of no elements is classed true, unread; the size
        // rule then asks for IDENTITY.
        {"empty MASK, no IDENTITY", [&] { return std::vector<Actual>{ints({}), op(), {"MASK", logicals({})}}; }, 0,
         {{5609, MC_NOTE}, {5634, MC_ERROR}}},
        {"empty MASK, IDENTITY",
         [&] { return std::vector<Actual>{ints({}), op(), {"MASK", logicals({})}, {"IDENTITY", I(0)}}; }, 1,
         {{5609, MC_NOTE}, {5633, MC_NOTE}}},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? ", final" : ", trial"));
            messages().clear();
            Inode r = reference("REDUCE", row.actuals());
            EXPECT_EQ(evaluate_reference(r, final_flag), row.result);
            EXPECT_FALSE(is_constant(r));
            EXPECT_EQ(recorded(), row.notes) << describe(messages());
        }
    // 5636 carries the DIM value and the array's description.
    messages().clear();
    evaluate_reference(reference("REDUCE", {empty_named(), op(), {"DIM", I(1)}}), 1);
    ASSERT_EQ(messages().size(), 1u);
    ASSERT_EQ(messages()[0].args.size(), 2u);
    // The DIM value is stored in the argument directly, while the next argument is a string handle
    // that has to be converted before it can be compared with the symbol's name.
    EXPECT_EQ(messages()[0].args[0], 1u);
    EXPECT_EQ(strptr_to_charp(Stringptr(messages()[0].args[1])), std::string("A"));
}

}  // namespace
