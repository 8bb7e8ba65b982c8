// The dispatcher cases of the elemental mathematical functions, run
// through evaluate_intrinsic_function as a function reference is
// evaluated: which folder and kernel table each generic reaches, when it
// folds (on a trial as well, or only on the final evaluation), the
// accepted-type codes with the note 4820, the two forms of ATAN, ABS's
// INTEGER overflow, AIMAG, CONJG, HYPOT and the order-N Bessel functions.
// The kernels' own values are the kernel tables' tests; here a folded
// value is the kernel's answer for the same argument.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "kernel_calls.h"
#include "core/generic_numbers.h"
#include "expr/expr.h"
#include "intrinsics/elemental_kernels.h"

namespace {

using namespace fold_driver;
using namespace intrinsic_reference;
using intrinsic_fixture::is_constant;
using kernel_calls::call1;
using kernel_calls::call2;
using kernel_calls::K_DOUBLE;
using kernel_calls::K_SINGLE;

using Note = std::pair<int, int>;  // number, class

// The matched-argument slots cleared around each test, the messages kept
// with their lines.
class MathCases : public intrinsic_fixture::Fold_written {
protected:
    void SetUp() override
    {
        Fold_written::SetUp();
        std::memset(arg, 0, sizeof arg);
        std::memset(arg_present, 0, sizeof arg_present);
    }
    void TearDown() override
    {
        std::memset(arg, 0, sizeof arg);
        std::memset(arg_present, 0, sizeof arg_present);
        Fold_written::TearDown();
    }
};

std::vector<Note> notes() { return intrinsic_fixture::notes(); }
void forget() { intrinsic_fixture::written().clear(); }

// The members that check one argument and fold it through a kernel
// table: the keyword, whether a trial folds, and the real table the
// dispatcher must reach (the complex one where the member has one).
struct Member {
    const char *name;
    bool always;
    const Kernel_table *real_table;
    const Kernel_table *complex_table;
    double x;  // an argument inside the function's domain
};

const Member members[] = {
    {"ACOS", false, &real_acos_fun, &complex_acos_fun, 0.5},
    {"ASIN", false, &real_asin_fun, &complex_asin_fun, 0.5},
    {"ATAN", true, &real_atan_fun, &complex_atan_fun, 0.5},
    {"COS", true, &real_cos_fun, &complex_cos_fun, 0.5},
    {"COSH", false, &real_cosh_fun, &complex_cosh_fun, 0.5},
    {"EXP", false, &real_exp_fun, &complex_exp_fun, 0.5},
    {"LOG", false, &real_log_fun, &complex_log_fun, 0.5},
    {"LOG10", false, &log10_fun, nullptr, 0.5},
    {"SIN", true, &real_sin_fun, &complex_sin_fun, 0.5},
    {"SINH", false, &real_sinh_fun, &complex_sinh_fun, 0.5},
    {"SQRT", false, &real_sqrt_fun, &complex_sqrt_fun, 0.5},
    {"TAN", true, &real_tan_fun, &complex_tan_fun, 0.5},
    {"TANH", true, &real_tanh_fun, &complex_tanh_fun, 0.5},
    {"ACOSH", false, &real_acosh_fun, &complex_acosh_fun, 1.5},
    {"ASINH", true, &real_asinh_fun, &complex_asinh_fun, 0.5},
    {"ATANH", true, &real_atanh_fun, &complex_atanh_fun, 0.5},
    {"BESSEL_J0", true, &bessel_j0_fun, nullptr, 0.5},
    {"BESSEL_J1", true, &bessel_j1_fun, nullptr, 0.5},
    {"BESSEL_Y0", true, &bessel_y0_fun, nullptr, 0.5},
    {"BESSEL_Y1", true, &bessel_y1_fun, nullptr, 0.5},
    {"ERF", true, &real_erf_fun, nullptr, 0.5},
    {"ERFC", true, &real_erfc_fun, nullptr, 0.5},
    {"ERFC_SCALED", true, &real_erfc_scaled_fun, nullptr, 0.5},
    {"GAMMA", false, &gamma_fun, nullptr, 0.5},
    {"LOG_GAMMA", false, &log_gamma_fun, nullptr, 0.5},
};

// Each member on a trial and on the final evaluation, for a REAL scalar and
// a DOUBLE PRECISION array: typed as its argument, folded by its real
// table's kernel of the argument's kind, on a trial only when it folds
// always.
TEST_F(MathCases, EachMemberFoldsThroughItsTableWhenItsTimingSaysSo)
{
    for (const Member &m : members) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(m.name) + " final flag " + std::to_string(final_flag));
            const bool folds = final_flag == 1 || m.always;

            Inode scalar = reference(m.name, {real_scalar(float(m.x))});
            ASSERT_EQ(evaluate(scalar, EXPR_ORDINARY, final_flag), 1);
            const Tree_node *r = tree_node(scalar);
            EXPECT_EQ(r->cdtype, CD_REAL4);
            EXPECT_EQ(r->type, DT_REAL);
            EXPECT_EQ(r->rank, 0u);
            ASSERT_EQ(is_constant(scalar), folds);
            if (folds) {
                EXPECT_EQ(get_fscalar(scalar), float(call1(*m.real_table, K_SINGLE, m.x).value.hi));
            }
            EXPECT_EQ(tree_node(scalar)->flags & NODE_FLAG_INTRINSIC_DONE, final_flag ? NODE_FLAG_INTRINSIC_DONE : 0u);

            Inode vector = reference(m.name, {array<double>(CD_REAL8, {m.x, m.x + 0.25})});
            ASSERT_EQ(evaluate(vector, EXPR_ORDINARY, final_flag), 1);
            EXPECT_EQ(tree_node(vector)->cdtype, CD_REAL8);
            EXPECT_EQ(tree_node(vector)->rank, 1u);
            ASSERT_EQ(is_constant(vector), folds);
            if (folds) {
                std::vector<double> got = elements<double>(vector, 2);
                EXPECT_EQ(got[0], call1(*m.real_table, K_DOUBLE, m.x).value.hi);
                EXPECT_EQ(got[1], call1(*m.real_table, K_DOUBLE, m.x + 0.25).value.hi);
            }

            Inode unknown = reference(m.name, {variable(CD_REAL4)});
            EXPECT_EQ(evaluate(unknown, EXPR_ORDINARY, final_flag), 1);
            EXPECT_FALSE(is_constant(unknown));
            EXPECT_EQ(tree_node(unknown)->cdtype, CD_REAL4);
            EXPECT_TRUE(notes().empty()) << intrinsic_fixture::lines();
        }
    }
}

// The accepted-type codes as the members use them: what each refuses
// (only with the final flag), and the note 4820 of the REAL-first members
// on a COMPLEX argument, given on a trial as well; COMPLEX arguments of
// the members with a complex table fold through it.
TEST_F(MathCases, TypeCodesAndTheComplexNote)
{
    struct Row {
        const char *what;
        const char *name;
        Inode (*argument)();
        int32_t result;
        std::vector<Note> notes;  // the same on a trial and on the final evaluation
        std::vector<Note> final_only;
    };
    const auto c4 = [] { return complex_scalar(0.5f, 0.25f); };
    const auto r4 = [] { return real_scalar(0.5f); };
    const auto i4 = [] { return int_scalar(CD_INTEGER4, 1); };
    const Note note{4820, MC_EXTENSION_F2008};
    const Row rows[] = {
        {"ACOS of COMPLEX: noted, then checked as REAL or COMPLEX", "ACOS", c4, 1, {note}, {}},
        {"TAN of COMPLEX: noted (it folds on the trial)", "TAN", c4, 1, {note}, {}},
        {"ATANH of COMPLEX", "ATANH", c4, 1, {note}, {}},
        {"COS of COMPLEX: code 3 takes it without a note", "COS", c4, 1, {}, {}},
        {"SQRT of COMPLEX", "SQRT", c4, 1, {}, {}},
        {"ACOS(1): 3880", "ACOS", i4, 0, {}, {{3880, MC_ERROR}}},
        {"SIN(1): 3880", "SIN", i4, 0, {}, {{3880, MC_ERROR}}},
        {"LOG10 of COMPLEX: 3879", "LOG10", c4, 0, {}, {{3879, MC_ERROR}}},
        {"GAMMA(1): 3879", "GAMMA", i4, 0, {}, {{3879, MC_ERROR}}},
        {"CONJG(0.5): 3882", "CONJG", r4, 0, {}, {{3882, MC_ERROR}}},
        {"ABS(.TRUE.): 3873", "ABS", [] { return int_scalar(CD_LOGICAL4, 1); }, 0, {}, {{3873, MC_ERROR}}},
    };
    for (const Row &row : rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final flag " + std::to_string(final_flag));
            forget();
            Inode ref = reference(row.name, {row.argument()});
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), row.result);
            std::vector<Note> want = row.notes;
            if (final_flag) want.insert(want.end(), row.final_only.begin(), row.final_only.end());
            EXPECT_EQ(notes(), want) << intrinsic_fixture::lines();
        }
    }

    // The complex kernel reached, and the note's insertions.
    forget();
    Inode acos = reference("ACOS", {c4()});
    ASSERT_EQ(evaluate(acos), 1);
    ASSERT_TRUE(is_constant(acos));
    EXPECT_EQ(tree_node(acos)->cdtype, CD_COMPLEX4);
    Complex want{};
    ASSERT_EQ(kernel_as<Complex1_single>(complex_acos_fun.single)(&want, Complex{0.5f, 0.25f}), 1);
    EXPECT_EQ(get_cscalar(acos).re, want.re);
    EXPECT_EQ(get_cscalar(acos).im, want.im);
    ASSERT_EQ(intrinsic_fixture::written().size(), 1u);
    EXPECT_EQ(intrinsic_fixture::written()[0].line.find("Argument X to intrinsic function ACOS is COMPLEX") !=
                  std::string::npos,
              true)
        << intrinsic_fixture::lines();

    // A COMPLEX null pointer: the note on the trial, then the silent refusal.
    forget();
    Inode null = reference("ACOS", {flagged(c4(), NODE_FLAG_POINTER)});
    EXPECT_EQ(evaluate(null, EXPR_ORDINARY, 0), 0);
    EXPECT_EQ(notes(), (std::vector<Note>{note}));
}

// ATAN: one argument or two, told apart by the actuals.  The two-argument
// form is ATAN2's check, type and fold with the note 4832 (on a trial too);
// its status messages name ATAN, ATAN2's name ATAN2, and the shared table
// keeps its name.
TEST_F(MathCases, TheFormsOfAtan)
{
    const Note two{4832, MC_EXTENSION_F2008};
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE("final flag " + std::to_string(final_flag));
        forget();
        Inode pair = reference("ATAN", {real_scalar(1.0f), real_scalar(2.0f)});
        ASSERT_EQ(evaluate(pair, EXPR_ORDINARY, final_flag), 1);
        EXPECT_EQ(notes(), (std::vector<Note>{two}));
        ASSERT_TRUE(is_constant(pair));
        EXPECT_EQ(get_fscalar(pair), float(call2(atan2_fun, K_SINGLE, 1.0, 2.0).value.hi));

        forget();
        Inode atan2 = reference("ATAN2", {real_scalar(1.0f), real_scalar(2.0f)});
        ASSERT_EQ(evaluate(atan2, EXPR_ORDINARY, final_flag), 1);
        EXPECT_TRUE(notes().empty());
        EXPECT_EQ(get_fscalar(atan2), get_fscalar(pair));

        forget();
        Inode keywords = reference("ATAN", {{"X", real_scalar(2.0f)}, {"Y", real_scalar(1.0f)}});
        ASSERT_EQ(evaluate(keywords, EXPR_ORDINARY, final_flag), 1);
        EXPECT_EQ(get_fscalar(keywords), get_fscalar(pair));

        // ATAN(Y=...) alone is the two-argument form, missing its X.
        forget();
        Inode y_only = reference("ATAN", {{"Y", real_scalar(1.0f)}});
        EXPECT_EQ(evaluate(y_only, EXPR_ORDINARY, final_flag), 0);
        EXPECT_EQ(notes().size(), size_t(final_flag)) << intrinsic_fixture::lines();
        if (final_flag) {
            EXPECT_NE(notes()[0].first, 4832);
        }

        forget();
        Inode x_only = reference("ATAN", {{"X", real_scalar(1.0f)}});
        ASSERT_EQ(evaluate(x_only, EXPR_ORDINARY, final_flag), 1);
        EXPECT_TRUE(notes().empty());
        EXPECT_EQ(get_fscalar(x_only), float(call1(real_atan_fun, K_SINGLE, 1.0).value.hi));

        forget();
        Inode none = reference("ATAN", {});
        EXPECT_EQ(evaluate(none, EXPR_ORDINARY, final_flag), 0);
        EXPECT_EQ(notes(), (final_flag ? std::vector<Note>{{3890, MC_ERROR}} : std::vector<Note>{}));

        // The invalid operand (0, 0): the message names what was referenced.
        for (const char *name : {"ATAN", "ATAN2"}) {
            SCOPED_TRACE(name);
            forget();
            Inode zero = reference(name, {real_scalar(0.0f), real_scalar(0.0f)});
            EXPECT_EQ(evaluate(zero, EXPR_ORDINARY, final_flag), 0);
            EXPECT_FALSE(is_constant(zero));
            ASSERT_FALSE(intrinsic_fixture::written().empty());
            const intrinsic_fixture::Written &w = intrinsic_fixture::written()[0];
            EXPECT_EQ(w.number, 3996);
            const std::string named = std::string("intrinsic ") + name;
            EXPECT_NE(w.line.find(named), std::string::npos) << w.line;
            if (std::strcmp(name, "ATAN") == 0) {
                EXPECT_EQ(w.line.find("ATAN2"), std::string::npos) << w.line;
            }
            EXPECT_EQ(notes().size(), 1u) << intrinsic_fixture::lines();  // no 4832 after a failure
            EXPECT_STREQ(atan2_fun.name, "ATAN2");
        }
    }
}

// ABS folds only on the final evaluation.  ABS(-128_1) does not fit its
// kind: 3936 with the one-byte INTEGER and the value stored all the same;
// an array holding it fails without a value.
TEST_F(MathCases, AbsAndItsIntegerOverflow)
{
    Inode trial = reference("ABS", {int_scalar(CD_INTEGER1, -128)});
    EXPECT_EQ(evaluate(trial, EXPR_ORDINARY, 0), 1);
    EXPECT_FALSE(is_constant(trial));
    EXPECT_EQ(tree_node(trial)->cdtype, CD_INTEGER1);
    EXPECT_TRUE(notes().empty());

    Inode scalar = reference("ABS", {int_scalar(CD_INTEGER1, -128)});
    ASSERT_EQ(evaluate(scalar), 1);
    ASSERT_TRUE(is_constant(scalar));
    EXPECT_EQ(get_iscalar(scalar), 128);
    EXPECT_EQ(notes(), (std::vector<Note>{{3936, MC_ERROR}}));
    EXPECT_NE(intrinsic_fixture::written()[0].line.find("ABS"), std::string::npos);

    forget();
    Inode vector = reference("ABS", {array<int8_t>(CD_INTEGER1, {3, -128})});
    EXPECT_EQ(evaluate(vector), 0);
    EXPECT_FALSE(is_constant(vector));
    EXPECT_FALSE(value_exists(vector));
    EXPECT_EQ(notes(), (std::vector<Note>{{3936, MC_ERROR}}));

    forget();
    Inode modulus = reference("ABS", {complex_scalar(3.0f, 4.0f)});
    ASSERT_EQ(evaluate(modulus), 1);
    EXPECT_EQ(tree_node(modulus)->cdtype, CD_REAL4);
    EXPECT_EQ(tree_node(modulus)->type, DT_REAL);
    ASSERT_TRUE(is_constant(modulus));
    EXPECT_EQ(get_fscalar(modulus), 5.0f);

    // In a constant expression a REAL argument is noted once per node.
    forget();
    Inode real = reference("ABS", {real_scalar(-2.5f)});
    ASSERT_EQ(evaluate(real, EXPR_CONSTANT, 1), 1);
    EXPECT_EQ(get_fscalar(real), 2.5f);
    EXPECT_EQ(notes(), (std::vector<Note>{{4303, MC_EXTENSION_F2003}}));
    forget();
    ASSERT_EQ(evaluate(real, EXPR_CONSTANT, 1), 1);
    EXPECT_TRUE(notes().empty());
}

// AIMAG and CONJG fold on a trial; HYPOT only on the final evaluation.
TEST_F(MathCases, AimagConjgAndHypot)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE("final flag " + std::to_string(final_flag));
        Inode aimag = reference("AIMAG", {dcomplex_scalar(1.0, -2.0)});
        ASSERT_EQ(evaluate(aimag, EXPR_ORDINARY, final_flag), 1);
        EXPECT_EQ(tree_node(aimag)->cdtype, CD_REAL8);
        ASSERT_TRUE(is_constant(aimag));
        EXPECT_EQ(get_dscalar(aimag), -2.0);

        Inode unknown = reference("AIMAG", {variable(CD_COMPLEX4)});
        EXPECT_EQ(evaluate(unknown, EXPR_ORDINARY, final_flag), 1);
        EXPECT_FALSE(is_constant(unknown));
        EXPECT_FALSE(value_exists(unknown));
        EXPECT_EQ(tree_node(unknown)->cdtype, CD_REAL4);

        Inode conjg = reference("CONJG", {array<float>(CD_COMPLEX4, {1.0f, 2.0f, -3.0f, 0.0f}, mkvshape(2))});
        ASSERT_EQ(evaluate(conjg, EXPR_ORDINARY, final_flag), 1);
        EXPECT_EQ(tree_node(conjg)->cdtype, CD_COMPLEX4);
        ASSERT_TRUE(is_constant(conjg));
        EXPECT_EQ(elements<float>(conjg, 4), (std::vector<float>{1.0f, -2.0f, -3.0f, -0.0f}));

        Inode hypot = reference("HYPOT", {real_scalar(3.0f), real_scalar(4.0f)});
        ASSERT_EQ(evaluate(hypot, EXPR_ORDINARY, final_flag), 1);
        EXPECT_EQ(tree_node(hypot)->cdtype, CD_REAL4);
        ASSERT_EQ(is_constant(hypot), final_flag == 1);
        if (final_flag) {
            EXPECT_EQ(get_fscalar(hypot), float(call2(hypot_fun, K_SINGLE, 3.0, 4.0).value.hi));
        }

        Inode huge = reference("HYPOT", {double_scalar(1.5e308), double_scalar(1.5e308)});
        EXPECT_EQ(evaluate(huge, EXPR_ORDINARY, final_flag), final_flag ? 0 : 1);
        EXPECT_FALSE(is_constant(huge));
        EXPECT_EQ(notes(), (final_flag ? std::vector<Note>{{4433, MC_ERROR}} : std::vector<Note>{}))
            << intrinsic_fixture::lines();

        forget();
        Inode kinds = reference("HYPOT", {real_scalar(3.0f), double_scalar(4.0)});
        EXPECT_EQ(evaluate(kinds, EXPR_ORDINARY, final_flag), 0);
        EXPECT_EQ(notes().size(), size_t(final_flag)) << intrinsic_fixture::lines();
        forget();
    }
}

// BESSEL_JN and BESSEL_YN: the orders checked and the fold made only on
// the final evaluation; a trial on a reference that already holds its
// value leaves the value as it is, in both forms.
TEST_F(MathCases, BesselFunctionsOfOrderN)
{
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE("final flag " + std::to_string(final_flag));
        forget();
        Inode negative = reference("BESSEL_JN", {int_scalar(CD_INTEGER4, -1), real_scalar(2.0f)});
        EXPECT_EQ(evaluate(negative, EXPR_ORDINARY, final_flag), final_flag ? 0 : 1);
        EXPECT_EQ(notes(), (final_flag ? std::vector<Note>{{3909, MC_ERROR}} : std::vector<Note>{}));

        Inode elemental = reference("BESSEL_YN", {int_scalar(CD_INTEGER4, 1), double_scalar(2.0)});
        ASSERT_EQ(evaluate(elemental, EXPR_ORDINARY, final_flag), 1);
        EXPECT_EQ(tree_node(elemental)->cdtype, CD_REAL8);
        ASSERT_EQ(is_constant(elemental), final_flag == 1);

        Inode vector = reference("BESSEL_JN",
                                 {int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 3), real_scalar(2.0f)});
        ASSERT_EQ(evaluate(vector, EXPR_ORDINARY, final_flag), 1);
        EXPECT_EQ(tree_node(vector)->rank, 1u);
        ASSERT_EQ(is_constant(vector), final_flag == 1);
        if (final_flag) {
            std::vector<float> got = elements<float>(vector, 3);
            EXPECT_NEAR(got[0], std::cyl_bessel_j(1.0, 2.0), 1e-6);
            EXPECT_NEAR(got[2], std::cyl_bessel_j(3.0, 2.0), 1e-6);
        }
    }

    // A trial after the fold: the value stays as it is (here one put on the
    // node by hand, which a fold again would overwrite).
    Inode elemental = reference("BESSEL_JN", {int_scalar(CD_INTEGER4, 1), real_scalar(2.0f)});
    ASSERT_EQ(evaluate(elemental), 1);
    ASSERT_TRUE(is_constant(elemental));
    store_fscalar(elemental, 42.0f);
    EXPECT_EQ(evaluate(elemental, EXPR_ORDINARY, 0), 1);
    EXPECT_TRUE(is_constant(elemental));
    EXPECT_EQ(get_fscalar(elemental), 42.0f);

    Inode vector =
        reference("BESSEL_YN", {int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 2), double_scalar(2.0)});
    ASSERT_EQ(evaluate(vector), 1);
    ASSERT_TRUE(is_constant(vector));
    const std::vector<double> folded = elements<double>(vector, 2);
    EXPECT_EQ(evaluate(vector, EXPR_ORDINARY, 0), 1);
    EXPECT_TRUE(is_constant(vector));
    EXPECT_EQ(elements<double>(vector, 2), folded);
    EXPECT_EQ(tree_node(vector)->rank, 1u);
}

} // namespace
