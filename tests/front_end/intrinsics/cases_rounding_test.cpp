// The dispatcher's cases of the rounding, real-model and remainder
// intrinsics, reached through evaluate_intrinsic_function as a function
// reference reaches them: which folder each case reaches, with which
// arguments, whether it folds on a trial, the typing of the result and the
// messages of the cases computed here (MODULO, DPROD).  The folders' own
// value tables are elsewhere; a few rows per case show the road.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "constant_fold_driver.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/folding.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

using namespace fold_driver;
using intrinsic_fixture::recorded;
using intrinsic_fixture::shape_of;
using intrinsic_reference::Actual;
using intrinsic_reference::evaluate;
using intrinsic_reference::reference;
using intrinsic_reference::variable;

namespace {

using Notes = std::vector<std::pair<int, int>>;

class RoundingCases : public intrinsic_fixture::Fold_symbols {
protected:
    void TearDown() override
    {
        r8_option = 0;
        Fold_symbols::TearDown();
    }
};

Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode i8(int64_t v) { return int_scalar(CD_INTEGER8, v); }
Inode r4(float v) { return real_scalar(v); }
Inode r8(double v)
{
    Inode n = double_scalar(v);
    tree_node(n)->type = DT_DOUBLE;
    return n;
}

bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// The scalar value of a folded REAL reference of any kind but
// double-double, as a double.
double real_value(Inode ref) { return get_cvt_dscalar(ref); }

// One reference, its evaluation with a final flag and what it must give.
struct Row {
    const char *label;
    std::function<Inode()> build;
    int32_t result;
    uint32_t cdtype;
    bool folded;
    double value;  // INTEGER results compared as integers
    Notes notes;
};

void check_row(const Row &r, int32_t mode, int32_t final_flag)
{
    messages().clear();
    Inode ref = r.build();
    const std::string where = std::string(r.label) + " final " + std::to_string(final_flag);
    EXPECT_EQ(evaluate(ref, mode, final_flag), r.result) << where;
    EXPECT_EQ(recorded(), r.notes) << where << ": " << describe(messages());
    if (r.result == 0) {
        EXPECT_FALSE(constant(ref)) << where;
        return;
    }
    EXPECT_EQ(tree_node(ref)->cdtype, r.cdtype) << where;
    ASSERT_EQ(constant(ref), r.folded) << where;
    if (!r.folded) return;
    if (is_integer_cdtype(r.cdtype)) EXPECT_EQ(get_iscalar(ref), int64_t(r.value)) << where;
    else EXPECT_EQ(real_value(ref), r.value) << where;
}

// The rounding and model members fold on a trial as on the final
// evaluation, CEILING and FLOOR only on the final one; NINT's values come
// from the ANINT kernels (halves away from zero), a half CEILING or FLOOR
// from the single kernel.
TEST_F(RoundingCases, FoldTimingAndTheFolderReached)
{
    struct Timed {
        Row row;
        bool final_only;
    };
    const std::vector<Timed> rows = {
        {{"NINT(2.5)", [] { return reference("NINT", {r4(2.5f)}); }, 1, CD_INTEGER4, true, 3, {}}, false},
        {{"NINT(-2.5)", [] { return reference("NINT", {r4(-2.5f)}); }, 1, CD_INTEGER4, true, -3, {}}, false},
        {{"NINT(-2.5D0, KIND=8)", [] { return reference("NINT", {r8(-2.5), {"KIND", i4(8)}}); }, 1, CD_INTEGER8,
          true, -3, {}},
         false},
        {{"ANINT(2.5)", [] { return reference("ANINT", {r4(2.5f)}); }, 1, CD_REAL4, true, 3.0, {}}, false},
        {{"ANINT(-0.5D0, KIND=4)", [] { return reference("ANINT", {r8(-0.5), {"KIND", i4(4)}}); }, 1, CD_REAL4,
          true, -1.0, {}},
         false},
        {{"AINT(-2.7)", [] { return reference("AINT", {r4(-2.7f)}); }, 1, CD_REAL4, true, -2.0, {}}, false},
        {{"AINT(2.75, KIND=8)", [] { return reference("AINT", {r4(2.75f), {"KIND", i4(8)}}); }, 1, CD_REAL8, true,
          2.0, {}},
         false},
        {{"CEILING(2.1)", [] { return reference("CEILING", {r4(2.1f)}); }, 1, CD_INTEGER4, true, 3, {}}, true},
        {{"FLOOR(-2.1D0, KIND=8)", [] { return reference("FLOOR", {r8(-2.1), {"KIND", i4(8)}}); }, 1, CD_INTEGER8,
          true, -3, {}},
         true},
        {{"CEILING(2.5_2)", [] { return reference("CEILING", {half_scalar(2.5f)}); }, 1, CD_INTEGER4, true, 3, {}},
         true},
        {{"FLOOR(-2.5_2)", [] { return reference("FLOOR", {half_scalar(-2.5f)}); }, 1, CD_INTEGER4, true, -3, {}},
         true},
        {{"EXPONENT(8.0)", [] { return reference("EXPONENT", {r4(8.0f)}); }, 1, CD_INTEGER4, true, 4, {}}, false},
        {{"EXPONENT(0.75_2)", [] { return reference("EXPONENT", {half_scalar(0.75f)}); }, 1, CD_INTEGER4, true, 0,
          {}},
         false},
        {{"FRACTION(8.0D0)", [] { return reference("FRACTION", {r8(8.0)}); }, 1, CD_REAL8, true, 0.5, {}}, false},
        {{"SPACING(1.0)", [] { return reference("SPACING", {r4(1.0f)}); }, 1, CD_REAL4, true, 0x1p-23, {}}, false},
        {{"RRSPACING(1.0)", [] { return reference("RRSPACING", {r4(1.0f)}); }, 1, CD_REAL4, true, 0x1p23, {}},
         false},
        {{"NEAREST(1.0, -2.0D0)", [] { return reference("NEAREST", {r4(1.0f), r8(-2.0)}); }, 1, CD_REAL4, true,
          1.0 - 0x1p-24, {}},
         false},
        {{"SCALE(1.5D0, 3_8)", [] { return reference("SCALE", {r8(1.5), i8(3)}); }, 1, CD_REAL8, true, 12.0, {}},
         false},
        {{"SET_EXPONENT(I=3, X=1.5)", [] { return reference("SET_EXPONENT", {{"I", i4(3)}, {"X", r4(1.5f)}}); }, 1,
          CD_REAL4, true, 6.0, {}},
         false},
        // Arguments that are not constant: typed, valid, not folded.
        {{"NINT(x)", [] { return reference("NINT", {variable(CD_REAL8)}); }, 1, CD_INTEGER4, false, 0, {}}, false},
        {{"EXPONENT(x)", [] { return reference("EXPONENT", {variable(CD_REAL8)}); }, 1, CD_INTEGER4, false, 0, {}},
         false},
        {{"SCALE(1.0, n)", [] { return reference("SCALE", {r4(1.0f), variable(CD_INTEGER4)}); }, 1, CD_REAL4, false,
          0, {}},
         false},
    };
    for (const Timed &t : rows) {
        check_row(t.row, EXPR_ORDINARY, 1);
        Row trial = t.row;
        if (t.final_only) trial.folded = false;
        check_row(trial, EXPR_ORDINARY, 0);
    }
}

// Array arguments: the elemental result takes the argument's shape and
// each element its kernel's value.
TEST_F(RoundingCases, ArrayArgumentsFoldElementByElement)
{
    Inode ref = reference("NINT", {array<float>(CD_REAL4, {2.5f, -2.5f, 0.4f})});
    ASSERT_EQ(evaluate(ref), 1);
    ASSERT_TRUE(constant(ref));
    EXPECT_EQ(tree_node(ref)->rank, 1u);
    EXPECT_EQ(elements<int32_t>(ref, 3), (std::vector<int32_t>{3, -3, 0}));

    Inode ceiling = reference("CEILING", {array<double>(CD_REAL8, {-0.5, 1.25}), {"KIND", i4(8)}});
    ASSERT_EQ(evaluate(ceiling, EXPR_ORDINARY, 0), 1);
    EXPECT_FALSE(constant(ceiling));
    EXPECT_EQ(tree_node(ceiling)->cdtype, uint32_t(CD_INTEGER8));
    ASSERT_EQ(evaluate(ceiling, EXPR_ORDINARY, 1), 1);
    ASSERT_TRUE(constant(ceiling));
    EXPECT_EQ(elements<int64_t>(ceiling, 2), (std::vector<int64_t>{0, 2}));
}

// A value that does not fit the INTEGER result is 4432 and an invalid
// reference, through either driver; a checker's refusal is silent on a
// trial.
TEST_F(RoundingCases, OutOfRangeResultsAndRefusedArguments)
{
    const std::vector<Row> finals = {
        {"NINT(1.0E10)", [] { return reference("NINT", {r4(1.0e10f)}); }, 0, 0, false, 0, {{4432, MC_ERROR}}},
        {"NINT(-3.0E9, KIND=4)", [] { return reference("NINT", {r4(-3.0e9f), {"KIND", i4(4)}}); }, 0, 0, false, 0,
         {{4432, MC_ERROR}}},
        {"CEILING(1.0D10)", [] { return reference("CEILING", {r8(1.0e10)}); }, 0, 0, false, 0, {{4432, MC_ERROR}}},
        {"FLOOR(300.0, KIND=1)", [] { return reference("FLOOR", {r4(300.0f), {"KIND", i4(1)}}); }, 0, 0, false, 0,
         {{4432, MC_ERROR}}},
        {"NINT(3.0E9, KIND=8)", [] { return reference("NINT", {r4(3.0e9f), {"KIND", i4(8)}}); }, 1, CD_INTEGER8,
         true, 3.0e9, {}},
    };
    for (const Row &r : finals) check_row(r, EXPR_ORDINARY, 1);
    // The range check runs on a trial of NINT, which folds there too.
    check_row(finals[0], EXPR_ORDINARY, 0);

    for (const char *name : {"NINT", "AINT", "CEILING", "FRACTION", "EXPONENT", "SPACING"}) {
        messages().clear();
        Inode trial = reference(name, {i4(3)});
        EXPECT_EQ(evaluate(trial, EXPR_ORDINARY, 0), 0) << name;
        EXPECT_TRUE(messages().empty()) << name << ": " << describe(messages());
        Inode final_ref = reference(name, {i4(3)});
        EXPECT_EQ(evaluate(final_ref, EXPR_ORDINARY, 1), 0) << name;
        EXPECT_FALSE(messages().empty()) << name;
        EXPECT_FALSE(constant(final_ref)) << name;
    }
}

// DPROD: the exact product of two default REALs, in double precision, on a
// trial as on the final evaluation; arrays typed and never folded.
TEST_F(RoundingCases, DprodIsExactInDoublePrecision)
{
    for (int32_t final_flag : {0, 1}) {
        messages().clear();
        Inode ref = reference("DPROD", {r4(1.5f), r4(2.0f)});
        ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
        ASSERT_TRUE(constant(ref));
        EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_REAL8));
        EXPECT_EQ(get_dscalar(ref), 3.0);

        // 0.1 in single precision has 24 significant bits; its square
        // needs 48, held exactly by a double and not by a single.
        Inode tenth = reference("DPROD", {{"Y", r4(0.1f)}, {"X", r4(0.1f)}});
        ASSERT_EQ(evaluate(tenth, EXPR_ORDINARY, final_flag), 1);
        ASSERT_TRUE(constant(tenth));
        EXPECT_EQ(get_dscalar(tenth), double(0.1f) * double(0.1f));
        EXPECT_NE(get_dscalar(tenth), double(0.1f * 0.1f));
        EXPECT_TRUE(messages().empty()) << describe(messages());

        Inode arrays = reference("DPROD", {array<float>(CD_REAL4, {1.0f, 2.0f}), array<float>(CD_REAL4, {3.0f, 4.0f})});
        ASSERT_EQ(evaluate(arrays, EXPR_ORDINARY, final_flag), 1);
        EXPECT_FALSE(constant(arrays));
        EXPECT_FALSE(value_exists(arrays));
        EXPECT_EQ(tree_node(arrays)->cdtype, uint32_t(CD_REAL8));
        EXPECT_EQ(tree_node(arrays)->rank, 1u);

        Inode unknown = reference("DPROD", {r4(2.0f), variable(CD_REAL4)});
        ASSERT_EQ(evaluate(unknown, EXPR_ORDINARY, final_flag), 1);
        EXPECT_FALSE(constant(unknown));
        EXPECT_EQ(tree_node(unknown)->cdtype, uint32_t(CD_REAL8));
    }
    // A DOUBLE PRECISION argument is no default REAL.
    messages().clear();
    EXPECT_EQ(evaluate(reference("DPROD", {r8(1.5), r4(2.0f)})), 0);
    EXPECT_FALSE(messages().empty());
}

// Under -r8 the default REAL is double precision and DPROD's result the
// double-double: the rounded product and its rounding error, exactly.
TEST_F(RoundingCases, DprodUnderR8IsADoubleDouble)
{
    reset_kinds();
    set_byte_kinds();
    r8_option = 1;
    set_default_kinds();
    ASSERT_EQ(default_real, int32_t(CD_REAL8));
    ASSERT_EQ(default_double, int32_t(CD_DDREAL));
    for (int32_t final_flag : {0, 1}) {
        Inode ref = reference("DPROD", {r8(0.1), r8(0.1)});
        ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
        ASSERT_TRUE(constant(ref));
        EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_DDREAL));
        const DDReal p = get_ddscalar(ref);
        EXPECT_EQ(p.hi, 0.1 * 0.1);
        EXPECT_EQ(p.lo, std::fma(0.1, 0.1, -(0.1 * 0.1)));
        EXPECT_NE(p.lo, 0.0);
    }
    Inode exact = reference("DPROD", {r8(1.5), r8(-2.0)});
    ASSERT_EQ(evaluate(exact), 1);
    EXPECT_EQ(get_ddscalar(exact).hi, -3.0);
    EXPECT_EQ(get_ddscalar(exact).lo, 0.0);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// The KIND settings can make the default REAL half and DOUBLE PRECISION
// any real kind: the arguments are read whatever their kind, the product
// stored in the result's (exact in a double-double, rounded once in a
// single).
TEST_F(RoundingCases, DprodUnderTheKindSettings)
{
    const auto kinds = [](int32_t real_kind, int32_t double_kind) {
        reset_kinds();
        default_kind_r = real_kind;
        default_kind_d = double_kind;
        set_byte_kinds();
        set_default_kinds();
    };
    kinds(4, 3);
    ASSERT_EQ(default_real, int32_t(CD_HREAL));
    ASSERT_EQ(default_double, int32_t(CD_DDREAL));
    const float tenth = 0x1.998p-4f;  // 0.1 in half precision
    Inode halves = reference("DPROD", {half_scalar(1.5f), half_scalar(tenth)});
    ASSERT_EQ(evaluate(halves), 1);
    ASSERT_TRUE(constant(halves));
    EXPECT_EQ(tree_node(halves)->cdtype, uint32_t(CD_DDREAL));
    EXPECT_EQ(get_ddscalar(halves).hi, 1.5 * double(tenth));
    EXPECT_EQ(get_ddscalar(halves).lo, 0.0);

    kinds(1, 1);
    ASSERT_EQ(default_double, int32_t(CD_REAL4));
    Inode singles = reference("DPROD", {r4(0.1f), r4(0.1f)});
    ASSERT_EQ(evaluate(singles), 1);
    ASSERT_TRUE(constant(singles));
    EXPECT_EQ(tree_node(singles)->cdtype, uint32_t(CD_REAL4));
    EXPECT_EQ(get_fscalar(singles), float(double(0.1f) * double(0.1f)));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// A BOZ A is the INTEGER it is held as.
TEST_F(RoundingCases, ModuloOfABozIsAnInteger)
{
    for (int32_t final_flag : {0, 1}) {
        messages().clear();
        Inode ref = reference("MODULO", {boz_scalar(CD_INTEGER4, 7, "Z'7'"), i4(-3)});
        ASSERT_EQ(evaluate(ref, EXPR_CONSTANT, final_flag), 1) << describe(messages());
        ASSERT_TRUE(constant(ref));
        EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_INTEGER));
        EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER4));
        EXPECT_EQ(get_iscalar(ref), -2);
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
}

// MODULO's values take P's sign, MOD's A's; the most negative INTEGER(8)
// by -1 is 0 for both.  MODULO's own messages come on a trial too.
TEST_F(RoundingCases, ModuloSignsKindsAndErrors)
{
    const std::vector<Row> rows = {
        {"MODULO(-7, 3)", [] { return reference("MODULO", {i4(-7), i4(3)}); }, 1, CD_INTEGER4, true, 2, {}},
        {"MOD(-7, 3)", [] { return reference("MOD", {i4(-7), i4(3)}); }, 1, CD_INTEGER4, true, -1, {}},
        {"MODULO(7, -3)", [] { return reference("MODULO", {i4(7), i4(-3)}); }, 1, CD_INTEGER4, true, -2, {}},
        {"MODULO(-7, -3)", [] { return reference("MODULO", {i4(-7), i4(-3)}); }, 1, CD_INTEGER4, true, -1, {}},
        {"MODULO(6, -3)", [] { return reference("MODULO", {i4(6), i4(-3)}); }, 1, CD_INTEGER4, true, 0, {}},
        {"MODULO(P=3, A=-7)", [] { return reference("MODULO", {{"P", i4(3)}, {"A", i4(-7)}}); }, 1, CD_INTEGER4,
         true, 2, {}},
        {"MODULO(-7.5, 2.0)", [] { return reference("MODULO", {r4(-7.5f), r4(2.0f)}); }, 1, CD_REAL4, true, 0.5, {}},
        {"MODULO(7.5D0, -2.0D0)", [] { return reference("MODULO", {r8(7.5), r8(-2.0)}); }, 1, CD_REAL8, true, -0.5,
         {}},
        {"MODULO(7_4, 3_8)", [] { return reference("MODULO", {i4(7), i8(3)}); }, 1, CD_INTEGER8, true, 1,
         {{4321, MC_EXTENSION_ZUN}}},
        {"MODULO(-7_8, 3_4)", [] { return reference("MODULO", {i8(-7), i4(3)}); }, 1, CD_INTEGER8, true, 2,
         {{4321, MC_EXTENSION_ZUN}}},
        {"MODULO(-1.5, 1.0D0)", [] { return reference("MODULO", {r4(-1.5f), r8(1.0)}); }, 1, CD_REAL8, true, 0.5,
         {{4321, MC_EXTENSION_ZUN}}},
        {"MODULO(1.5, 1_8)", [] { return reference("MODULO", {r4(1.5f), i8(1)}); }, 0, 0, false, 0,
         {{4321, MC_ERROR}}},
        {"MODULO(7, 0)", [] { return reference("MODULO", {i4(7), i4(0)}); }, 0, 0, false, 0, {{3956, MC_ERROR}}},
        {"MODULO(n, 0)", [] { return reference("MODULO", {variable(CD_INTEGER4), i4(0)}); }, 1, CD_INTEGER4, false,
         0, {}},
        {"MODULO(x, 2.0)", [] { return reference("MODULO", {variable(CD_REAL4), r4(2.0f)}); }, 1, CD_REAL4, false, 0,
         {}},
    };
    for (int32_t final_flag : {0, 1})
        for (const Row &r : rows) check_row(r, EXPR_ORDINARY, final_flag);
}

// MODULO(-HUGE(0_8)-1, -1_8) is 0, as a scalar and element by element; the
// machine's division of those two traps.
TEST_F(RoundingCases, ModuloOfTheMostNegativeInteger8ByMinusOneIsZero)
{
    Inode ref = reference("MODULO", {i8(INT64_MIN), i8(-1)});
    ASSERT_EQ(evaluate(ref), 1);
    ASSERT_TRUE(constant(ref));
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER8));
    EXPECT_EQ(get_iscalar(ref), 0);

    Inode elements_ref = reference("MODULO", {array<int64_t>(CD_INTEGER8, {INT64_MIN, INT64_MIN, -7}), i8(-1)});
    ASSERT_EQ(evaluate(elements_ref), 1);
    ASSERT_TRUE(constant(elements_ref));
    EXPECT_EQ(elements<int64_t>(elements_ref, 3), (std::vector<int64_t>{0, 0, 0}));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// MODULO of arrays: the result's shape, 3958 for shapes that differ, 3956
// for a zero element of P, on a trial too.
TEST_F(RoundingCases, ModuloOfArrays)
{
    for (int32_t final_flag : {0, 1}) {
        messages().clear();
        Inode scalar_a = reference("MODULO", {i4(-7), array<int32_t>(CD_INTEGER4, {3, -3, 4})});
        ASSERT_EQ(evaluate(scalar_a, EXPR_ORDINARY, final_flag), 1);
        ASSERT_TRUE(constant(scalar_a));
        EXPECT_EQ(tree_node(scalar_a)->rank, 1u);
        EXPECT_EQ(elements<int32_t>(scalar_a, 3), (std::vector<int32_t>{2, -1, 1}));

        Inode reals = reference("MODULO", {array<float>(CD_REAL4, {-7.5f, 7.5f}), r4(2.0f)});
        ASSERT_EQ(evaluate(reals, EXPR_ORDINARY, final_flag), 1);
        ASSERT_TRUE(constant(reals));
        EXPECT_EQ(elements<float>(reals, 2), (std::vector<float>{0.5f, 1.5f}));
        EXPECT_TRUE(messages().empty()) << describe(messages());

        // A's extent where it is known, P's where A's is not.
        Inode merged = reference("MODULO", {variable(CD_INTEGER4, shape_of({-1, 4})),
                                            variable(CD_INTEGER4, shape_of({3, 4}))});
        ASSERT_EQ(evaluate(merged, EXPR_ORDINARY, final_flag), 1);
        Shape_record s{};
        get_shape(&s, tree_node(merged)->shape);
        EXPECT_EQ(s.rank, 2);
        EXPECT_EQ(s.extent[0], 3);
        EXPECT_EQ(s.extent[1], 4);

        messages().clear();
        Inode mismatch = reference("MODULO", {array<int32_t>(CD_INTEGER4, {1, 2, 3}), array<int32_t>(CD_INTEGER4, {1, 2})});
        EXPECT_EQ(evaluate(mismatch, EXPR_ORDINARY, final_flag), 0);
        EXPECT_EQ(recorded(), (Notes{{3958, MC_ERROR}}));

        messages().clear();
        Inode zero = reference("MODULO", {array<int32_t>(CD_INTEGER4, {1, 2}), array<int32_t>(CD_INTEGER4, {1, 0})});
        EXPECT_EQ(evaluate(zero, EXPR_ORDINARY, final_flag), 0);
        EXPECT_FALSE(constant(zero));
        EXPECT_FALSE(value_exists(zero));
        EXPECT_EQ(recorded(), (Notes{{3956, MC_ERROR}}));
    }
}

// A REAL MODULO in a constant expression is noted once per reference
// (4303; 4304 in a component specification); a mixture of kinds is the
// kinds' extension only.
TEST_F(RoundingCases, ModuloOfNonIntegersInRestrictedExpressions)
{
    Inode ref = reference("MODULO", {r4(2.5f), r4(1.0f)});
    ASSERT_EQ(evaluate(ref, EXPR_CONSTANT, 1), 1);
    EXPECT_EQ(real_value(ref), 0.5);
    EXPECT_EQ(recorded(), (Notes{{4303, MC_EXTENSION_F2003}}));
    messages().clear();
    ASSERT_EQ(evaluate(ref, EXPR_CONSTANT, 1), 1);
    EXPECT_TRUE(messages().empty()) << describe(messages());

    messages().clear();
    ASSERT_EQ(evaluate(reference("MODULO", {r4(2.5f), r4(1.0f)}), EXPR_COMPONENT_SPEC, 1), 1);
    EXPECT_EQ(recorded(), (Notes{{4304, MC_EXTENSION_F2003}}));

    messages().clear();
    Inode mixed = reference("MODULO", {r4(2.5f), r8(1.0)});
    ASSERT_EQ(evaluate(mixed, EXPR_CONSTANT, 1), 1);
    EXPECT_EQ(tree_node(mixed)->cdtype, uint32_t(CD_REAL8));
    EXPECT_EQ(recorded(), (Notes{{4321, MC_EXTENSION_ZUN}}));

    messages().clear();
    ASSERT_EQ(evaluate(reference("MODULO", {i4(5), i4(3)}), EXPR_CONSTANT, 1), 1);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// The three members folded by their own folders differ in their keywords,
// the class of a mixture of kinds, their silence on a trial, their shape
// message and their INTEGER rules.
TEST_F(RoundingCases, ModDimAndSignDiffer)
{
    struct Both {
        Row final_row;
        Notes trial_notes;
    };
    const std::vector<Both> rows = {
        // Kinds that differ.
        {{"MOD(7_4, 3_8)", [] { return reference("MOD", {i4(7), i8(3)}); }, 1, CD_INTEGER8, true, 1,
          {{4321, MC_EXTENSION_ZUN}}},
         {{4321, MC_EXTENSION_ZUN}}},
        {{"DIM(7_4, 3_8)", [] { return reference("DIM", {i4(7), i8(3)}); }, 1, CD_INTEGER8, true, 4,
          {{4321, MC_EXTENSION_ZUN}}},
         {{4321, MC_EXTENSION_ZUN}}},
        {{"SIGN(1.0_4, -1.0_8)", [] { return reference("SIGN", {r4(1.0f), r8(-1.0)}); }, 1, CD_REAL4, true, -1.0,
          {{4321, MC_EXTENSION_F2018}}},
         {}},
        {{"SIGN(7_4, -3_8)", [] { return reference("SIGN", {i4(7), i8(-3)}); }, 1, CD_INTEGER4, true, -7,
          {{4321, MC_EXTENSION_F2018}}},
         {}},
        // Types that differ.
        {{"MOD(1.5, 1_8)", [] { return reference("MOD", {r4(1.5f), i8(1)}); }, 0, 0, false, 0, {{4321, MC_ERROR}}},
         {{4321, MC_ERROR}}},
        {{"SIGN(1.5, 1_8)", [] { return reference("SIGN", {r4(1.5f), i8(1)}); }, 0, 0, false, 0, {{4321, MC_ERROR}}},
         {}},
        // Shapes that differ.
        {{"MOD([1,2,3], [1,2])",
          [] {
              return reference("MOD", {array<int32_t>(CD_INTEGER4, {1, 2, 3}), array<int32_t>(CD_INTEGER4, {1, 2})});
          },
          0, 0, false, 0, {{3955, MC_ERROR}}},
         {{3955, MC_ERROR}}},
        {{"DIM([1,2,3], [1,2])",
          [] {
              return reference("DIM", {array<int32_t>(CD_INTEGER4, {1, 2, 3}), array<int32_t>(CD_INTEGER4, {1, 2})});
          },
          0, 0, false, 0, {{3966, MC_ERROR}}},
         {{3966, MC_ERROR}}},
        {{"SIGN([1,2,3], [1,2])",
          [] {
              return reference("SIGN", {array<int32_t>(CD_INTEGER4, {1, 2, 3}), array<int32_t>(CD_INTEGER4, {1, 2})});
          },
          0, 0, false, 0, {{3966, MC_ERROR}}},
         {}},
        // INTEGER scalars.
        {{"MOD(7, 0)", [] { return reference("MOD", {i4(7), i4(0)}); }, 0, 0, false, 0, {{3956, MC_ERROR}}},
         {{3956, MC_ERROR}}},
        {{"MOD(-HUGE(0_8)-1, -1_8)", [] { return reference("MOD", {i8(INT64_MIN), i8(-1)}); }, 1, CD_INTEGER8, true,
          0, {}},
         {}},
        {{"DIM(3, 7)", [] { return reference("DIM", {i4(3), i4(7)}); }, 1, CD_INTEGER4, true, 0, {}}, {}},
        {{"DIM(HUGE(0_8), -1_8)", [] { return reference("DIM", {i8(INT64_MAX), i8(-1)}); }, 1, CD_INTEGER8, true, 0,
          {{3936, MC_ERROR}}},
         {{3936, MC_ERROR}}},
        {{"DIM(HUGE(0), -1)", [] { return reference("DIM", {i4(INT32_MAX), i4(-1)}); }, 1, CD_INTEGER4, true,
          double(int64_t(INT32_MAX) + 1), {{3936, MC_ERROR}}},
         {{3936, MC_ERROR}}},
        {{"SIGN(-5, 0)", [] { return reference("SIGN", {i4(-5), i4(0)}); }, 1, CD_INTEGER4, true, 5, {}}, {}},
        {{"SIGN(-HUGE(0)-1, 1)", [] { return reference("SIGN", {i4(INT32_MIN), i4(1)}); }, 0, 0, false, 0,
          {{3936, MC_ERROR}}},
         {{3936, MC_ERROR}}},
        // REAL folds through their tables.
        {{"MOD(-7.5, 2.0)", [] { return reference("MOD", {r4(-7.5f), r4(2.0f)}); }, 1, CD_REAL4, true, -1.5, {}},
         {}},
        {{"DIM(1.0D0, 3.0D0)", [] { return reference("DIM", {r8(1.0), r8(3.0)}); }, 1, CD_REAL8, true, 0.0, {}}, {}},
        {{"SIGN(2.0, -0.0)", [] { return reference("SIGN", {r4(2.0f), r4(-0.0f)}); }, 1, CD_REAL4, true, -2.0, {}},
         {}},
    };
    for (const Both &b : rows) {
        check_row(b.final_row, EXPR_ORDINARY, 1);
        Row trial = b.final_row;
        trial.notes = b.trial_notes;
        check_row(trial, EXPR_ORDINARY, 0);
    }
}

// The keywords and names the four members' messages give.
TEST_F(RoundingCases, TheMembersNameTheirOwnKeywords)
{
    message_sink = intrinsic_fixture::record_line;
    struct Named {
        const char *name;
        const char *first;
        const char *second;
    };
    for (const Named &n : {Named{"MOD", "Argument A is ", "argument P is "},
                           Named{"MODULO", "Argument A is ", "argument P is "},
                           Named{"DIM", "Argument X is ", "argument Y is "},
                           Named{"SIGN", "Argument A is ", "argument B is "}}) {
        intrinsic_fixture::written().clear();
        EXPECT_EQ(evaluate(reference(n.name, {r4(1.5f), i8(1)})), 0) << n.name;
        ASSERT_EQ(intrinsic_fixture::written().size(), 1u) << n.name;
        const std::string line = intrinsic_fixture::written()[0].line;
        EXPECT_NE(line.find(n.first), std::string::npos) << line;
        EXPECT_NE(line.find(n.second), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("intrinsic ") + n.name), std::string::npos) << line;
    }
    for (const char *name : {"MOD", "MODULO"}) {
        intrinsic_fixture::written().clear();
        EXPECT_EQ(evaluate(reference(name, {i4(1), i4(0)})), 0) << name;
        ASSERT_EQ(intrinsic_fixture::written().size(), 1u) << name;
        EXPECT_NE(intrinsic_fixture::written()[0].line.find(std::string("Zero P argument to intrinsic ") + name),
                  std::string::npos)
            << intrinsic_fixture::written()[0].line;
    }
    intrinsic_fixture::written().clear();
    EXPECT_EQ(evaluate(reference("MODULO", {array<int32_t>(CD_INTEGER4, {1, 2}), array<int32_t>(CD_INTEGER4, {1})})),
              0);
    ASSERT_EQ(intrinsic_fixture::written().size(), 1u);
    EXPECT_NE(intrinsic_fixture::written()[0].line.find("Argument shape mismatch to intrinsic MODULO"),
              std::string::npos);
}

}  // namespace
