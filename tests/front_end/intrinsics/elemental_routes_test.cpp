// The routes of the elemental mathematical intrinsics: which driver a
// reference reaches, what an array fold does at its first failing element
// and with many underflows, empty arrays, the half scalar's rounding by
// its parent, NINT's INTEGER results from the ANINT kernels, SIGN's and
// NEAREST's second operand reduced to its sign, the name of the
// two-argument ATAN, and the constant flag only after a fold that
// succeeded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "arith/real_fold.h"
#include "constant_fold_driver.h"
#include "core/type_codes.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/elemental_kernels.h"
#include "zunf90.h"

using namespace fold_driver;

namespace {

class ElementalRoutes : public intrinsic_fixture::Fold_clear_args {};

constexpr float INF = std::numeric_limits<float>::infinity();

// A reference to the intrinsic as its matcher leaves it: typed with the
// cdtype and shape of the result, not constant, and arg[0] (and arg[1])
// holding the arguments.
Inode reference(const char *name, uint32_t code, Shapeptr shape = 0)
{
    Inode r = intrinsic_reference::reference(name, {});
    SET_TYPE_INFO(r, code, type_of(code), uint32_t(find_kind(code)), 0, shape ? rank_from_shape(shape) : 0);
    tree_node(r)->shape = shape;
    tree_node(r)->flags = 0;
    return r;
}

void set_args(Inode first, Inode second = 0)
{
    arg[0] = int32_t(first);
    arg_present[0] = first != 0;
    arg[1] = int32_t(second);
    arg_present[1] = second != 0;
}

bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

const char *string_insertion(const Message &m, size_t k) { return strptr_to_charp(Stringptr(m.args[k])); }
const char *text_insertion(const Message &m, size_t k) { return reinterpret_cast<const char *>(m.args[k]); }

uint32_t bits_of(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Counting kernels: the single EXP and HYPOT kernels, each call counted,
// to show where an array fold stops.
int calls = 0;
int counted_exp(float *r, float x)
{
    ++calls;
    return kernel_as<Real1_single>(real_exp_fun.single)(r, x);
}
int counted_hypot(float *r, float x, float y)
{
    ++calls;
    return kernel_as<Real2_single>(hypot_fun.single)(r, x, y);
}

} // namespace

// With an argument that is not constant (or missing) every route returns
// 1 and leaves the reference as it was: no flag, no value, no message.
TEST_F(ElementalRoutes, ArgumentsNotConstantAreNotFolded)
{
    using intrinsic_reference::variable;
    struct Case {
        const char *what;
        int route;  // 0 evaluate_real_fun, 1 evaluate_rc_funx1, 2 evaluate_real_binfun
        Kernel_table table;
        Inode first, second;
    };
    const Case cases[] = {
        {"SQRT real table", 0, real_sqrt_fun, variable(CD_REAL4), 0},
        {"AINT", 0, aint_fun, variable(CD_REAL8), 0},
        {"NINT", 0, anint_fun, variable(CD_REAL4, mkvshape(3)), 0},
        {"SQRT complex", 1, real_sqrt_fun, variable(CD_COMPLEX4), 0},
        {"no argument", 1, real_exp_fun, 0, 0},
        {"MOD first", 2, mod_fun, variable(CD_REAL4), real_scalar(2.0f)},
        {"MOD second", 2, mod_fun, real_scalar(2.0f), variable(CD_REAL4)},
        {"HYPOT both", 2, hypot_fun, variable(CD_REAL8), variable(CD_REAL8)},
    };
    for (const Case &c : cases) {
        Inode r = reference("SQRT", CD_REAL4);
        set_args(c.first, c.second);
        int32_t result = 0;
        switch (c.route) {
        case 0: result = evaluate_real_fun(r, c.table); break;
        case 1: result = evaluate_rc_funx1(r, c.table, complex_sqrt_fun); break;
        default: result = evaluate_real_binfun(r, c.table); break;
        }
        EXPECT_EQ(result, 1) << c.what;
        EXPECT_FALSE(is_constant(r)) << c.what;
        EXPECT_EQ(value_exists(r), 0) << c.what;
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// The driver follows the argument's type and the table's generic number:
// SQRT of a COMPLEX constant through the complex table, of a REAL one
// through the real table; AINT and ANINT (whatever the name referenced)
// store their results converted to the reference's kind.
TEST_F(ElementalRoutes, TheArgumentAndTheTableChooseTheDriver)
{
    Inode z = reference("SQRT", CD_COMPLEX4);
    set_args(complex_scalar(-4.0f, 0.0f));
    EXPECT_EQ(evaluate_rc_funx1(z, real_sqrt_fun, complex_sqrt_fun), 1);
    EXPECT_TRUE(is_constant(z));
    EXPECT_EQ(get_cscalar(z).re, 0.0f);
    EXPECT_EQ(get_cscalar(z).im, 2.0f);

    Inode zd = reference("SQRT", CD_COMPLEX8, mkvshape(2));
    set_args(array<DComplex>(CD_COMPLEX8, {{-9.0, 0.0}, {16.0, 0.0}}));
    EXPECT_EQ(evaluate_rc_funx1(zd, real_sqrt_fun, complex_sqrt_fun), 1);
    const auto zv = elements<DComplex>(zd, 2);
    EXPECT_EQ(zv[0].im, 3.0);
    EXPECT_EQ(zv[1].re, 4.0);

    // A negative REAL goes to the real kernel, which refuses it.
    Inode x = reference("SQRT", CD_REAL8);
    set_args(double_scalar(2.25));
    EXPECT_EQ(evaluate_rc_funx1(x, real_sqrt_fun, complex_sqrt_fun), 1);
    EXPECT_EQ(get_dscalar(x), 1.5);
    Inode neg = reference("SQRT", CD_REAL4);
    set_args(real_scalar(-1.0f));
    EXPECT_EQ(evaluate_rc_funx1(neg, real_sqrt_fun, complex_sqrt_fun), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{3996}));
    messages().clear();

    // DINT through aint_fun keeps its double; AINT(2.7, KIND=8) of a
    // single stores the double of the truncated single.
    Inode dint = reference("DINT", CD_REAL8);
    set_args(double_scalar(-2.75));
    EXPECT_EQ(evaluate_real_fun(dint, aint_fun), 1);
    EXPECT_EQ(get_dscalar(dint), -2.0);
    Inode aint8 = reference("AINT", CD_REAL8);
    set_args(real_scalar(2.7f));
    EXPECT_EQ(evaluate_real_fun(aint8, aint_fun), 1);
    EXPECT_EQ(get_dscalar(aint8), 2.0);
    // LOG10 through the plain driver keeps the argument's kind.
    Inode lg = reference("LOG10", CD_DDREAL);
    set_args(ddreal_scalar(1000.0, 0.0));
    EXPECT_EQ(evaluate_real_fun(lg, log10_fun), 1);
    EXPECT_NEAR(get_ddscalar(lg).hi, 3.0, 1e-15);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// NINT, IDNINT and NINT(KIND=...) reach the ANINT kernels through the
// kind-converting driver and store INTEGER values of the reference's kind,
// halves rounded away from zero; a value outside the kind is 4432 naming
// the function, a NaN 3996.
TEST_F(ElementalRoutes, NintStoresTheAnintKernelsResultAsAnInteger)
{
    struct Case {
        const char *name;
        uint32_t result_code;
        Inode argument;
        int64_t expected;
    };
    const Case cases[] = {
        {"NINT", CD_INTEGER4, real_scalar(2.5f), 3},
        {"NINT", CD_INTEGER4, real_scalar(-2.5f), -3},
        {"NINT", CD_INTEGER4, real_scalar(-0.4f), 0},
        {"IDNINT", CD_INTEGER4, double_scalar(-7.5), -8},
        {"NINT", CD_INTEGER8, double_scalar(0x1p62), int64_t(1) << 62},
        {"NINT", CD_INTEGER1, real_scalar(-127.5f), -128},
        {"NINT", CD_INTEGER2, half_scalar(2.5f), 3},
        // A double-double whose low part takes 2^63 back into range.
        {"NINT", CD_INTEGER8, ddreal_scalar(0x1p63, -1.0), INT64_MAX},
        {"NINT", CD_INTEGER8, ddreal_scalar(0x1p60, -1.0), (int64_t(1) << 60) - 1},
    };
    for (const Case &c : cases) {
        Inode r = reference(c.name, c.result_code);
        set_args(c.argument);
        EXPECT_EQ(evaluate_real_fun(r, anint_fun), 1) << c.name << " " << c.expected;
        EXPECT_TRUE(is_constant(r));
        EXPECT_EQ(get_iscalar(r), c.expected) << c.name;
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());

    // An array into 1-byte integers, each element at its own width.
    Inode a = reference("NINT", CD_INTEGER1, mkvshape(4));
    set_args(array<float>(CD_REAL4, {0.5f, -1.5f, 126.6f, -100.2f}));
    EXPECT_EQ(evaluate_real_fun(a, anint_fun), 1);
    EXPECT_EQ(elements<int8_t>(a, 4), (std::vector<int8_t>{1, -2, 127, -100}));

    struct Bad {
        uint32_t result_code;
        Inode argument;
        int message;
    };
    const Bad bad[] = {
        {CD_INTEGER1, real_scalar(127.5f), 4432},
        {CD_INTEGER4, real_scalar(3.0e9f), 4432},
        {CD_INTEGER8, double_scalar(0x1p63), 4432},
        {CD_INTEGER8, ddreal_scalar(0x1p63, 0.0), 4432},
        {CD_INTEGER4, real_scalar(INF), 4432},
        {CD_INTEGER4, real_scalar(std::nanf("")), 3996},
    };
    for (const Bad &b : bad) {
        messages().clear();
        Inode r = reference("NINT", b.result_code);
        set_args(b.argument);
        EXPECT_EQ(evaluate_real_fun(r, anint_fun), 0);
        EXPECT_FALSE(is_constant(r));
        ASSERT_EQ(numbers(), (std::vector<int>{b.message})) << describe(messages());
        EXPECT_EQ(messages()[0].msg_class, 3);
    }
}

// An array fold stops at its first failing element: one 4433 naming the
// table, no flag, no value left, and the elements after it never computed.
TEST_F(ElementalRoutes, AnArrayStopsAtItsFirstOverflow)
{
    const Kernel_table exp_counted{kernel_slot(counted_exp), nullptr, nullptr, nullptr, real_exp_fun.generic,
                                   real_exp_fun.name};
    calls = 0;
    Inode r = reference("EXP", CD_REAL4, mkvshape(8));
    set_args(array<float>(CD_REAL4, {1, 2, 3, 4, 100, 5, 6, 7}));
    EXPECT_EQ(evaluate_rc_funx1(r, exp_counted, complex_exp_fun), 0);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(is_constant(r));
    EXPECT_EQ(value_exists(r), 0);
    ASSERT_EQ(numbers(), (std::vector<int>{4433}));
    EXPECT_EQ(messages()[0].msg_class, 3);
    EXPECT_STREQ(text_insertion(messages()[0], 0), "EXP");

    // The same through the two-operand driver.
    messages().clear();
    Kernel_table h = hypot_fun;
    h.single = kernel_slot(counted_hypot);
    calls = 0;
    Inode q = reference("HYPOT", CD_REAL4, mkvshape(7));
    set_args(array<float>(CD_REAL4, {3, 5, 8, 1, 3e38f, 1, 1}), array<float>(CD_REAL4, {4, 12, 15, 1, 3e38f, 1, 1}));
    EXPECT_EQ(evaluate_real_binfun(q, h), 0);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(is_constant(q));
    EXPECT_EQ(value_exists(q), 0);
    ASSERT_EQ(numbers(), (std::vector<int>{4433}));
    EXPECT_STREQ(text_insertion(messages()[0], 0), "HYPOT");
}

// Underflow is told once per fold, whatever the number of elements that
// underflowed; EXP(-200.0) folds to zero with the warning.
TEST_F(ElementalRoutes, ManyUnderflowsGiveOneWarning)
{
    Inode r = reference("EXP", CD_REAL4, mkvshape(100));
    std::vector<float> x(100, -200.0f);
    x[50] = 0.0f;
    set_args(array<float>(CD_REAL4, x));
    EXPECT_EQ(evaluate_rc_funx1(r, real_exp_fun, complex_exp_fun), 1);
    EXPECT_TRUE(is_constant(r));
    const auto v = elements<float>(r, 100);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[50], 1.0f);
    EXPECT_EQ(v[99], 0.0f);
    ASSERT_EQ(numbers(), (std::vector<int>{4299}));
    EXPECT_EQ(messages()[0].msg_class, 5);
    EXPECT_STREQ(text_insertion(messages()[0], 0), "EXP");

    messages().clear();
    Inode s = reference("EXP", CD_REAL4);
    set_args(real_scalar(-200.0f));
    EXPECT_EQ(evaluate_rc_funx1(s, real_exp_fun, complex_exp_fun), 1);
    EXPECT_TRUE(is_constant(s));
    EXPECT_EQ(bits_of(get_fscalar(s)), 0u);
    EXPECT_EQ(numbers(), (std::vector<int>{4299}));

}

// A result without elements is constant and has no value, through every
// route.
TEST_F(ElementalRoutes, AnEmptyArrayIsConstantWithoutABuffer)
{
    const Shapeptr empty = mkshape(Shape_record{1, {0}});
    Inode a = reference("SQRT", CD_REAL4, empty);
    set_args(array<float>(CD_REAL4, {}));
    EXPECT_EQ(evaluate_rc_funx1(a, real_sqrt_fun, complex_sqrt_fun), 1);
    Inode z = reference("SQRT", CD_COMPLEX4, empty);
    set_args(array<Complex>(CD_COMPLEX4, {}));
    EXPECT_EQ(evaluate_rc_funx1(z, real_sqrt_fun, complex_sqrt_fun), 1);
    Inode n = reference("NINT", CD_INTEGER4, empty);
    set_args(array<double>(CD_REAL8, {}));
    EXPECT_EQ(evaluate_real_fun(n, anint_fun), 1);
    Inode m = reference("MOD", CD_REAL8, empty);
    set_args(array<double>(CD_REAL8, {}), double_scalar(0.0));
    EXPECT_EQ(evaluate_real_binfun(m, mod_fun), 1);
    for (Inode r : {a, z, n, m}) {
        EXPECT_TRUE(is_constant(r));
        EXPECT_EQ(value_exists(r), 0);
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// A half scalar stays at single precision as an operand of "+" and is
// rounded to half at the top of an assignment; a half array always is.
TEST_F(ElementalRoutes, AHalfScalarIsRoundedByItsParent)
{
    const float root2 = std::sqrt(2.0f);
    const float root2_half = __ZUNf90_HReal_to_float(__ZUNf90_float_to_HReal(root2));
    ASSERT_NE(root2, root2_half);

    Inode plus = PT_create(N_PLUS, 0);
    Inode inner = reference("SQRT", CD_HREAL);
    PT_addsub(plus, inner);
    set_args(half_scalar(2.0f));
    EXPECT_EQ(evaluate_rc_funx1(inner, real_sqrt_fun, complex_sqrt_fun), 1);
    EXPECT_EQ(get_hscalar(inner), root2);

    Inode assignment = PT_create(N_ASSIGNMENT_STMT, 0);
    Inode top = reference("SQRT", CD_HREAL);
    PT_addsub(assignment, top);
    set_args(half_scalar(2.0f));
    EXPECT_EQ(evaluate_rc_funx1(top, real_sqrt_fun, complex_sqrt_fun), 1);
    EXPECT_EQ(get_hscalar(top), root2_half);

    // The same through the two-operand driver: HYPOT(1, 1) is sqrt(2).
    Inode plus2 = PT_create(N_PLUS, 0);
    Inode h = reference("HYPOT", CD_HREAL);
    PT_addsub(plus2, h);
    set_args(half_scalar(1.0f), half_scalar(1.0f));
    EXPECT_EQ(evaluate_real_binfun(h, hypot_fun), 1);
    EXPECT_EQ(get_hscalar(h), root2);
    Inode assignment2 = PT_create(N_ASSIGNMENT_STMT, 0);
    Inode h2 = reference("HYPOT", CD_HREAL);
    PT_addsub(assignment2, h2);
    set_args(half_scalar(1.0f), half_scalar(1.0f));
    EXPECT_EQ(evaluate_real_binfun(h2, hypot_fun), 1);
    EXPECT_EQ(get_hscalar(h2), root2_half);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// SIGN and NEAREST take only the sign of their second operand, whatever
// its kind: a double B too small or too large for single precision still
// gives its sign, and NEAREST(1.0, 1.0D-300) steps up.
TEST_F(ElementalRoutes, SignAndNearestTakeTheSignOfTheSecondOperand)
{
    Inode s = reference("SIGN", CD_REAL4, mkvshape(4));
    set_args(real_scalar(2.0f), array<double>(CD_REAL8, {-1e300, 1e-300, -1e-300, 1e300}));
    EXPECT_EQ(evaluate_real_binfun(s, sign_fun), 1);
    EXPECT_EQ(elements<float>(s, 4), (std::vector<float>{-2.0f, 2.0f, -2.0f, 2.0f}));

    Inode sd = reference("SIGN", CD_DDREAL);
    set_args(ddreal_scalar(-2.0, 0.0), real_scalar(3.0f));
    EXPECT_EQ(evaluate_real_binfun(sd, sign_fun), 1);
    EXPECT_EQ(get_ddscalar(sd).hi, 2.0);

    Inode up = reference("NEAREST", CD_REAL4);
    set_args(real_scalar(1.0f), double_scalar(1e-300));
    EXPECT_EQ(evaluate_real_binfun(up, nearest_fun), 1);
    EXPECT_EQ(get_fscalar(up), std::nextafter(1.0f, 2.0f));
    Inode down = reference("NEAREST", CD_REAL4);
    set_args(real_scalar(1.0f), double_scalar(-1e300));
    EXPECT_EQ(evaluate_real_binfun(down, nearest_fun), 1);
    EXPECT_EQ(get_fscalar(down), std::nextafter(1.0f, 0.0f));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// The two-argument ATAN folds with a copy of ATAN2's table named ATAN, and
// its messages name ATAN; ATAN2 after it is named ATAN2 again, the table
// never having changed.
TEST_F(ElementalRoutes, TwoArgumentAtanIsNamedAtan)
{
    Kernel_table atan = atan2_fun;
    atan.name = "ATAN";
    Inode r = reference("ATAN", CD_REAL4);
    set_args(real_scalar(0.0f), real_scalar(0.0f));
    EXPECT_EQ(evaluate_real_binfun(r, atan), 0);
    ASSERT_EQ(numbers(), (std::vector<int>{3996}));
    EXPECT_STREQ(string_insertion(messages()[0], 0), "ATAN");

    messages().clear();
    Inode q = reference("ATAN2", CD_REAL8);
    set_args(double_scalar(-0.0), double_scalar(0.0));
    EXPECT_EQ(evaluate_real_binfun(q, atan2_fun), 0);
    ASSERT_EQ(numbers(), (std::vector<int>{3996}));
    EXPECT_STREQ(string_insertion(messages()[0], 0), "ATAN2");
    EXPECT_STREQ(atan2_fun.name, "ATAN2");

    // A valid two-argument ATAN folds as ATAN2 does.
    messages().clear();
    Inode ok = reference("ATAN", CD_REAL8);
    set_args(double_scalar(1.0), double_scalar(-1.0));
    EXPECT_EQ(evaluate_real_binfun(ok, atan), 1);
    EXPECT_NEAR(get_dscalar(ok), 3 * std::atan(1.0), 1e-15);
    EXPECT_TRUE(messages().empty());
}

// ERFC(10.0) is a subnormal single: folded, told only under
// Warn_subnormal; in half it stays the single subnormal as an operand and
// underflows to zero when rounded to half.
TEST_F(ElementalRoutes, ErfcOfTenIsSubnormal)
{
    const float expected = std::erfc(10.0f);
    ASSERT_TRUE(std::fpclassify(expected) == FP_SUBNORMAL);
    Inode r = reference("ERFC", CD_REAL4);
    set_args(real_scalar(10.0f));
    EXPECT_EQ(evaluate_real_fun(r, real_erfc_fun), 1);
    EXPECT_TRUE(is_constant(r));
    EXPECT_EQ(get_fscalar(r), expected);
    EXPECT_TRUE(messages().empty()) << describe(messages());

    Warn_subnormal = 1;
    Inode w = reference("ERFC", CD_REAL4);
    set_args(real_scalar(10.0f));
    EXPECT_EQ(evaluate_real_fun(w, real_erfc_fun), 1);
    ASSERT_EQ(numbers(), (std::vector<int>{4300}));
    EXPECT_STREQ(text_insertion(messages()[0], 0), "ERFC");
    Warn_subnormal = 0;

    messages().clear();
    Inode plus = PT_create(N_PLUS, 0);
    Inode h = reference("ERFC", CD_HREAL);
    PT_addsub(plus, h);
    set_args(half_scalar(10.0f));
    EXPECT_EQ(evaluate_real_fun(h, real_erfc_fun), 1);
    EXPECT_EQ(get_hscalar(h), expected);
    EXPECT_TRUE(messages().empty()) << describe(messages());
    Inode top = reference("ERFC", CD_HREAL);
    set_args(half_scalar(10.0f));
    EXPECT_EQ(evaluate_real_fun(top, real_erfc_fun), 1);
    EXPECT_EQ(get_hscalar(top), 0.0f);
    EXPECT_EQ(numbers(), (std::vector<int>{4299}));
}

// The constant flag follows the fold: set on success, and a failed fold
// clears a flag set before it (and leaves no value), for every route.
TEST_F(ElementalRoutes, OnlyASuccessfulFoldLeavesTheFlag)
{
    struct Case {
        const char *what;
        int route;
        Kernel_table table;
        Inode first, second;
        uint32_t code;
        int message;
    };
    const Case cases[] = {
        {"LOG(0.0)", 1, real_log_fun, real_scalar(0.0f), 0, CD_REAL4, 0},
        {"EXP(1000D0)", 1, real_exp_fun, double_scalar(1000.0), 0, CD_REAL8, 4433},
        {"LOG10(-1.0)", 0, log10_fun, real_scalar(-1.0f), 0, CD_REAL4, 0},
        {"NINT(1E30)", 0, anint_fun, real_scalar(1e30f), 0, CD_INTEGER4, 4432},
        {"MOD(1.0, 0.0)", 2, mod_fun, real_scalar(1.0f), real_scalar(0.0f), CD_REAL4, 3956},
        {"MOD array", 2, mod_fun, array<float>(CD_REAL4, {1, 2}), array<float>(CD_REAL4, {1, 0}), CD_REAL4, 3956},
    };
    for (const Case &c : cases) {
        messages().clear();
        const bool array_result = tree_node(c.first)->rank > 0;
        Inode r = reference("LOG", c.code, array_result ? mkvshape(2) : 0);
        tree_node(r)->flags |= NODE_FLAG_CONSTANT;
        set_args(c.first, c.second);
        int32_t result = 0;
        switch (c.route) {
        case 0: result = evaluate_real_fun(r, c.table); break;
        case 1: result = evaluate_rc_funx1(r, c.table, complex_log_fun); break;
        default: result = evaluate_real_binfun(r, c.table); break;
        }
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_FALSE(is_constant(r)) << c.what;
        EXPECT_EQ(value_exists(r), 0) << c.what;
        ASSERT_FALSE(messages().empty()) << c.what;
        if (c.message != 0) {
            EXPECT_EQ(messages().back().number, c.message) << c.what << describe(messages());
        }
    }
    messages().clear();
    Inode good = reference("MOD", CD_REAL4);
    set_args(real_scalar(5.5f), real_scalar(2.0f));
    EXPECT_EQ(evaluate_real_binfun(good, mod_fun), 1);
    EXPECT_TRUE(is_constant(good));
    EXPECT_EQ(get_fscalar(good), 1.5f);
}
