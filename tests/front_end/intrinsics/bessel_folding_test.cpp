// BESSEL_JN and BESSEL_YN, both forms: the choice by argument count, the
// order checks, the typing of the elemental form, the folded values of
// every real kind, the refusals that leave no constant flag, the empty
// range and the size beyond which the three-argument form is not folded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "core/generic_numbers.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/folding.h"

using namespace intrinsic_reference;
using namespace fold_driver;

namespace {

class BesselFolding : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        inisym_();
    }
    void TearDown() override
    {
        max_param_size = 52428800;
        Fold::TearDown();
    }
};

using intrinsic_fixture::is_constant;
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode i8(int64_t v) { return int_scalar(CD_INTEGER8, v); }
const char *text_arg(const Message &m, size_t k) { return reinterpret_cast<const char *>(m.args[k]); }
float half_of(float v) { return __ZUNf90_HReal_to_float(__ZUNf90_float_to_HReal(v)); }

// A constant X of the cdtype with the value v.
Inode x_of(uint32_t code, double v)
{
    switch (code) {
    case CD_REAL4: return real_scalar(float(v));
    case CD_REAL8: return double_scalar(v);
    case CD_DDREAL: return ddreal_scalar(v, 0.0);
    default: return half_scalar(float(v));
    }
}

// Element k of a folded REAL value of the cdtype, as a double.
double element(Inode ref, uint32_t code, int64_t k)
{
    const unsigned char *p = static_cast<const unsigned char *>(get_valuep(ref));
    switch (code) {
    case CD_REAL4: { float v; std::memcpy(&v, p + 4 * k, 4); return v; }
    case CD_REAL8: { double v; std::memcpy(&v, p + 8 * k, 8); return v; }
    case CD_DDREAL: { DDReal v; std::memcpy(&v, p + 16 * k, 16); return v.hi + v.lo; }
    default: { uint16_t v; std::memcpy(&v, p + 2 * k, 2); return __ZUNf90_HReal_to_float(v); }
    }
}

// The folded scalar of the cdtype, as a double.
double scalar(Inode ref, uint32_t code)
{
    switch (code) {
    case CD_REAL4: return get_fscalar(ref);
    case CD_REAL8: return get_dscalar(ref);
    case CD_DDREAL: { DDReal v = get_ddscalar(ref); return v.hi + v.lo; }
    default: return get_hscalar(ref);
    }
}

// The value the run-time library gives, rounded to the kind.
double expected(bool jn, uint32_t code, int64_t n, double x)
{
    switch (code) {
    case CD_REAL4: return jn ? __ZUNf90_jn_f(n, float(x)) : __ZUNf90_yn_f(n, float(x));
    case CD_REAL8: return jn ? __ZUNf90_jn(int32_t(n), x) : __ZUNf90_yn(int32_t(n), x);
    case CD_DDREAL: {
        DDReal v = jn ? __ZUNf90_bessel_jn_dd(n, x, 0.0) : __ZUNf90_bessel_yn_dd(n, x, 0.0);
        return v.hi + v.lo;
    }
    default: return half_of(jn ? __ZUNf90_jn_f(n, float(x)) : __ZUNf90_yn_f(n, float(x)));
    }
}

// A tolerance per kind: the two forms compute by different methods.
double tolerance(uint32_t code, double v)
{
    const double e = code == CD_REAL4 ? 0x1p-21 : code == CD_HREAL ? 0x1p-9 : 0x1p-49;
    return std::fabs(v) * e;
}

const uint32_t real_kinds[] = {CD_REAL4, CD_REAL8, CD_DDREAL, CD_HREAL};

// ---------------------------------------------------------------------------
// The elemental form.

TEST_F(BesselFolding, ElementalScalarEveryKind)
{
    for (bool jn : {true, false}) {
        for (uint32_t code : real_kinds) {
            SCOPED_TRACE(std::string(jn ? "BESSEL_JN " : "BESSEL_YN ") + std::to_string(code));
            Symbol *s = intrinsic(jn ? "BESSEL_JN" : "BESSEL_YN");
            Inode ref = reference(s, {i4(2), x_of(code, 1.5)});
            ASSERT_EQ(evaluate_bessel_jnyn(s, ref, 1), 1) << describe(messages());
            const Tree_node *r = tree_node(ref);
            EXPECT_EQ(r->cdtype, code);
            EXPECT_EQ(r->type, uint32_t(DT_REAL));
            EXPECT_EQ(r->kind, uint32_t(find_kind(code)));
            EXPECT_EQ(r->length, 0u);
            EXPECT_EQ(r->rank, 0u);
            ASSERT_TRUE(is_constant(ref));
            EXPECT_EQ(scalar(ref, code), expected(jn, code, 2, 1.5));
        }
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// The result takes N's shape when N is an array, else X's.
TEST_F(BesselFolding, ElementalArrays)
{
    Symbol *s = intrinsic("BESSEL_JN");
    Inode ref = reference(s, {array<int32_t>(CD_INTEGER4, {0, 1, 2}), real_scalar(1.0f)});
    ASSERT_EQ(evaluate_bessel_jnyn(s, ref, 1), 1) << describe(messages());
    EXPECT_EQ(tree_node(ref)->rank, 1u);
    EXPECT_EQ(nelts_from_shape(tree_node(ref)->shape), 3);
    ASSERT_TRUE(is_constant(ref));
    EXPECT_EQ(elements<float>(ref, 3), (std::vector<float>{__ZUNf90_jn_f(0, 1.0f), __ZUNf90_jn_f(1, 1.0f),
                                                           __ZUNf90_jn_f(2, 1.0f)}));

    Inode xs = reference(s, {i8(1), array<double>(CD_REAL8, {0.5, 2.0})});
    ASSERT_EQ(evaluate_bessel_jnyn(s, xs, 1), 1);
    EXPECT_EQ(tree_node(xs)->cdtype, uint32_t(CD_REAL8));
    EXPECT_EQ(nelts_from_shape(tree_node(xs)->shape), 2);
    EXPECT_EQ(elements<double>(xs, 2), (std::vector<double>{__ZUNf90_jn(1, 0.5), __ZUNf90_jn(1, 2.0)}));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// An argument that is not constant leaves a valid reference without a
// value; with the final flag 0 nothing is checked or folded.
TEST_F(BesselFolding, ElementalNotFolded)
{
    Symbol *s = intrinsic("BESSEL_JN");
    Inode variable_n = reference(s, {variable(CD_INTEGER4), real_scalar(1.0f)});
    EXPECT_EQ(evaluate_bessel_jnyn(s, variable_n, 1), 1);
    EXPECT_FALSE(is_constant(variable_n));
    EXPECT_EQ(value_exists(variable_n), 0);
    EXPECT_EQ(tree_node(variable_n)->cdtype, uint32_t(CD_REAL4));

    Inode variable_x = reference(s, {i4(-1), variable(CD_REAL8)});
    EXPECT_EQ(evaluate_bessel_jnyn(s, variable_x, 1), 0);  // N is still checked
    EXPECT_EQ(numbers(), std::vector<int>{3909});

    messages().clear();
    Inode trial = reference(s, {i4(-1), real_scalar(1.0f)});
    EXPECT_EQ(evaluate_bessel_jnyn(s, trial, 0), 1);
    EXPECT_FALSE(is_constant(trial));
    EXPECT_EQ(value_exists(trial), 0);
    EXPECT_EQ(tree_node(trial)->cdtype, uint32_t(CD_REAL4));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// The orders: a negative one is 3909 naming N, one beyond 2**31 - 1 is
// 3933; for an array the first offending element decides, and only
// INTEGER(8) elements are compared with the upper bound.
TEST_F(BesselFolding, ElementalOrderErrors)
{
    const int64_t two31 = int64_t(1) << 31;
    struct Row {
        const char *what;
        Inode (*n)();
        int number;
        int64_t value;  // 3933's value
    };
    const Row rows[] = {
        {"BESSEL_JN(-1, 1.0)", [] { return i4(-1); }, 3909, 0},
        {"BESSEL_JN(2_8**31, 1.0)", [] { return i8(int64_t(1) << 31); }, 3933, two31},
        {"BESSEL_JN(HUGE(0_8), 1.0)", [] { return i8(INT64_MAX); }, 3933, INT64_MAX},
        {"BESSEL_JN([1, -2], 1.0)", [] { return array<int32_t>(CD_INTEGER4, {1, -2}); }, 3909, 0},
        {"BESSEL_JN([1_1, -2_1], 1.0)", [] { return array<int8_t>(CD_INTEGER1, {1, -2}); }, 3909, 0},
        {"BESSEL_JN([1_2, -2_2], 1.0)", [] { return array<int16_t>(CD_INTEGER2, {1, -2}); }, 3909, 0},
        {"BESSEL_JN([1_8, 2_8**31, -1_8], 1.0)",
         [] { return array<int64_t>(CD_INTEGER8, {1, int64_t(1) << 31, -1}); }, 3933, two31},
        {"BESSEL_JN([1_8, -1_8, 2_8**31], 1.0)",
         [] { return array<int64_t>(CD_INTEGER8, {1, -1, int64_t(1) << 31}); }, 3909, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        messages().clear();
        Symbol *s = intrinsic("BESSEL_JN");
        Inode ref = reference(s, {r.n(), real_scalar(1.0f)});
        EXPECT_EQ(evaluate_bessel_jnyn(s, ref, 1), 0);
        EXPECT_FALSE(is_constant(ref));
        EXPECT_EQ(value_exists(ref), 0);
        ASSERT_EQ(numbers(), std::vector<int>{r.number}) << describe(messages());
        const Message &m = messages()[0];
        EXPECT_EQ(m.msg_class, MC_ERROR);
        EXPECT_STREQ(text_arg(m, 0), "N");
        if (r.number == 3909) {
            EXPECT_EQ(m.args[1], uint64_t(reinterpret_cast<uintptr_t>(s)));
        } else {
            EXPECT_EQ(int64_t(m.args[1]), r.value);
            EXPECT_STREQ(text_arg(m, 2), "BESSEL_JN");
            EXPECT_EQ(m.args[3], 0u);
            EXPECT_EQ(m.args[4], 2147483647u);
        }
    }
}

// BESSEL_YN(1, 0.0) and BESSEL_YN(1, -1.0) fail in the driver and leave
// no constant flag, also when the reference carried one from before.
TEST_F(BesselFolding, ElementalDriverFailuresLeaveNoFlag)
{
    struct Row {
        double x;
        int number;
    };
    for (const Row r : {Row{0.0, 4432}, Row{-1.0, 3996}}) {
        for (uint32_t code : real_kinds) {
            for (bool flagged_before : {false, true}) {
                SCOPED_TRACE(std::to_string(r.x) + " kind " + std::to_string(code));
                messages().clear();
                Symbol *s = intrinsic("BESSEL_YN");
                Inode ref = reference(s, {i4(1), x_of(code, r.x)});
                if (flagged_before) tree_node(ref)->flags |= NODE_FLAG_CONSTANT;
                EXPECT_EQ(evaluate_bessel_jnyn(s, ref, 1), 0);
                EXPECT_FALSE(is_constant(ref));
                EXPECT_EQ(numbers(), std::vector<int>{r.number}) << describe(messages());
            }
        }
    }
}

// A reference folded once carries the constant flag; evaluated again
// (a trial with the final flag 0) it is folded again.
TEST_F(BesselFolding, ElementalFoldedAgain)
{
    Symbol *s = intrinsic("BESSEL_JN");
    Inode ref = reference(s, {i4(3), double_scalar(2.5)});
    ASSERT_EQ(evaluate_bessel_jnyn(s, ref, 1), 1);
    ASSERT_TRUE(is_constant(ref));
    free_valuep(ref);
    ASSERT_EQ(evaluate_bessel_jnyn(s, ref, 0), 1);
    EXPECT_TRUE(is_constant(ref));
    EXPECT_EQ(get_dscalar(ref), __ZUNf90_jn(3, 2.5));
}

TEST_F(BesselFolding, ArgumentCounts)
{
    Symbol *s = intrinsic("BESSEL_JN");
    Inode none = reference(s, {});
    EXPECT_EQ(evaluate_bessel_jnyn(s, none, 1), 0);
    Inode one = reference(s, {i4(1)});
    EXPECT_EQ(evaluate_bessel_jnyn(s, one, 1), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{3892, 3892})) << describe(messages());

    messages().clear();
    Inode four = reference(s, {i4(1), i4(2), i4(3), real_scalar(4.0f)});
    EXPECT_EQ(evaluate_bessel_jnyn(s, four, 1), 0);
    ASSERT_EQ(numbers(), std::vector<int>{3871});
    EXPECT_EQ(messages()[0].args[0], uint64_t(reinterpret_cast<uintptr_t>(s)));

    // The same silently with the final flag 0.
    messages().clear();
    EXPECT_EQ(evaluate_bessel_jnyn(s, reference(s, {i4(1), i4(2), i4(3), real_scalar(4.0f)}), 0), 0);
    EXPECT_EQ(evaluate_bessel_jnyn(s, reference(s, {i4(1)}), 0), 0);
    EXPECT_TRUE(messages().empty()) << describe(messages());

    // Three arguments are the transformational form: N2 must be INTEGER.
    Symbol *y = intrinsic("BESSEL_YN");
    Inode three = reference(y, {i4(0), real_scalar(1.0f), real_scalar(2.0f)});
    EXPECT_EQ(evaluate_bessel_jnyn(y, three, 1), 0);
    EXPECT_EQ(messages().size(), 1u) << describe(messages());
    EXPECT_FALSE(is_constant(three));
}

// ---------------------------------------------------------------------------
// The transformational form.

TEST_F(BesselFolding, TransformationalEveryKind)
{
    for (bool jn : {true, false}) {
        for (uint32_t code : real_kinds) {
            SCOPED_TRACE(std::string(jn ? "BESSEL_JN " : "BESSEL_YN ") + std::to_string(code));
            Symbol *s = intrinsic(jn ? "BESSEL_JN" : "BESSEL_YN");
            Inode ref = reference(s, {i4(0), i4(2), x_of(code, 1.0)});
            ASSERT_EQ(evaluate_bessel_jnyn(s, ref, 1), 1) << describe(messages());
            const Tree_node *r = tree_node(ref);
            EXPECT_EQ(r->cdtype, code);
            EXPECT_EQ(r->rank, 1u);
            ASSERT_EQ(nelts_from_shape(r->shape), 3);
            ASSERT_TRUE(is_constant(ref));
            for (int64_t k = 0; k < 3; ++k) {
                const double want = expected(jn, code, k, 1.0);
                EXPECT_NEAR(element(ref, code, k), want, tolerance(code, want)) << "order " << k;
            }
        }
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// N2 < N1: a constant result without elements and without a buffer.
// BESSEL_YN still refuses X = 0 before anything is computed.
TEST_F(BesselFolding, TransformationalEmptyRange)
{
    for (uint32_t code : real_kinds) {
        for (const char *name : {"BESSEL_JN", "BESSEL_YN"}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(code));
            Symbol *s = intrinsic(name);
            Inode ref = reference(s, {i4(5), i4(2), x_of(code, 1.0)});
            ASSERT_EQ(evaluate_bessel_jnyn(s, ref, 1), 1) << describe(messages());
            EXPECT_EQ(tree_node(ref)->rank, 1u);
            EXPECT_EQ(nelts_from_shape(tree_node(ref)->shape), 0);
            EXPECT_TRUE(is_constant(ref));
            EXPECT_EQ(value_exists(ref), 0);
        }
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());

    Symbol *y = intrinsic("BESSEL_YN");
    Inode zero = reference(y, {i4(5), i4(2), real_scalar(0.0f)});
    EXPECT_EQ(evaluate_bessel_jnyn(y, zero, 1), 0);
    EXPECT_FALSE(is_constant(zero));
    EXPECT_EQ(numbers(), std::vector<int>{4432});
}

// BESSEL_YN(0, 2, 0.0) is 4432 naming BESSEL_YN by its symbol,
// BESSEL_YN(0, 2, -1.0) 3996 naming it by its name; a NaN X of
// BESSEL_JN is 3996 too.  Nothing stays: no flag, no value.
TEST_F(BesselFolding, TransformationalFailures)
{
    struct Row {
        const char *name;
        double x;
        int number;
    };
    const Row rows[] = {{"BESSEL_YN", 0.0, 4432}, {"BESSEL_YN", -1.0, 3996}, {"BESSEL_JN", std::nan(""), 3996}};
    for (const Row &r : rows) {
        for (uint32_t code : real_kinds) {
            SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.x) + " kind " + std::to_string(code));
            messages().clear();
            Symbol *s = intrinsic(r.name);
            Inode ref = reference(s, {i4(0), i4(2), x_of(code, r.x)});
            tree_node(ref)->flags |= NODE_FLAG_CONSTANT;
            EXPECT_EQ(evaluate_bessel_jnyn(s, ref, 1), 0);
            EXPECT_FALSE(is_constant(ref));
            EXPECT_EQ(value_exists(ref), 0);
            ASSERT_EQ(numbers(), std::vector<int>{r.number}) << describe(messages());
            const Message &m = messages()[0];
            if (r.number == 4432) EXPECT_EQ(m.args[0], uint64_t(reinterpret_cast<uintptr_t>(s)));
            else EXPECT_EQ(m.args[0], uint64_t(s->name));
        }
    }
}

// The orders N1 and N2, in that order: negative 3909, beyond 2**31 - 1
// 3933; nothing is checked or folded with the final flag 0.
TEST_F(BesselFolding, TransformationalOrderErrors)
{
    struct Row {
        const char *what;
        Inode (*n1)();
        Inode (*n2)();
        int number;
        const char *keyword;
        int64_t value;
    };
    const Row rows[] = {
        {"(-1, 2)", [] { return i4(-1); }, [] { return i4(2); }, 3909, "N1", 0},
        {"(0, -1)", [] { return i4(0); }, [] { return i4(-1); }, 3909, "N2", 0},
        {"(-1, -2)", [] { return i4(-1); }, [] { return i4(-2); }, 3909, "N1", 0},
        {"(2_8**31, 0)", [] { return i8(int64_t(1) << 31); }, [] { return i4(0); }, 3933, "N1", int64_t(1) << 31},
        {"(0, 2_8**31)", [] { return i4(0); }, [] { return i8(int64_t(1) << 31); }, 3933, "N2", int64_t(1) << 31},
        {"(-2**63, HUGE)", [] { return i8(INT64_MIN); }, [] { return i8(INT64_MAX); }, 3909, "N1", 0},
        {"(variable, -1)", [] { return variable(CD_INTEGER4); }, [] { return i4(-1); }, 3909, "N2", 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        messages().clear();
        Symbol *s = intrinsic("BESSEL_JN");
        Inode ref = reference(s, {r.n1(), r.n2(), real_scalar(1.0f)});
        EXPECT_EQ(evaluate_bessel_jnyn(s, ref, 1), 0);
        EXPECT_FALSE(is_constant(ref));
        ASSERT_EQ(numbers(), std::vector<int>{r.number}) << describe(messages());
        const Message &m = messages()[0];
        EXPECT_STREQ(text_arg(m, 0), r.keyword);
        if (r.number == 3933) {
            EXPECT_EQ(int64_t(m.args[1]), r.value);
            EXPECT_STREQ(text_arg(m, 2), "BESSEL_JN");
            EXPECT_EQ(m.args[4], 2147483647u);
        }

        messages().clear();
        Inode trial = reference(s, {r.n1(), r.n2(), real_scalar(1.0f)});
        EXPECT_EQ(evaluate_bessel_jnyn(s, trial, 0), 1);
        EXPECT_FALSE(is_constant(trial));
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
}

// A result of more than max_param_size bytes is not folded: the reference
// stays valid and typed.  BESSEL_JN(0, 2147483647, 1.0) would need 8 GiB.
TEST_F(BesselFolding, TransformationalSizeLimit)
{
    Symbol *s = intrinsic("BESSEL_JN");
    Inode huge = reference(s, {i4(0), i4(2147483647), real_scalar(1.0f)});
    ASSERT_EQ(evaluate_bessel_jnyn(s, huge, 1), 1) << describe(messages());
    EXPECT_FALSE(is_constant(huge));
    EXPECT_EQ(value_exists(huge), 0);
    EXPECT_EQ(tree_node(huge)->cdtype, uint32_t(CD_REAL4));
    EXPECT_EQ(nelts_from_shape(tree_node(huge)->shape), int64_t(1) << 31);

    Inode dd = reference(s, {i4(0), i4(2147483647), ddreal_scalar(1.0, 0.0)});
    ASSERT_EQ(evaluate_bessel_jnyn(s, dd, 1), 1);
    EXPECT_FALSE(is_constant(dd));

    // The limit itself: 16 bytes hold four singles, not five.
    max_param_size = 16;
    Inode four = reference(s, {i4(1), i4(4), real_scalar(1.0f)});
    ASSERT_EQ(evaluate_bessel_jnyn(s, four, 1), 1);
    EXPECT_TRUE(is_constant(four));
    Inode five = reference(s, {i4(1), i4(5), real_scalar(1.0f)});
    ASSERT_EQ(evaluate_bessel_jnyn(s, five, 1), 1);
    EXPECT_FALSE(is_constant(five));
    EXPECT_EQ(value_exists(five), 0);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// A range kernel's status comes from its first infinite or NaN result,
// whichever comes first; subnormal and underflowed results fold without a
// message.
TEST_F(BesselFolding, RangeKernelStatuses)
{
    float f[3];
    EXPECT_EQ(r_bessel_yn1n2(0, 2, f, 1.0f), 1);
    EXPECT_EQ(r_bessel_yn1n2(0, 2, f, 0.0f), 4);
    EXPECT_EQ(r_bessel_yn1n2(0, 2, f, -1.0f), 5);
    // Y of a large order at a small X overflows partway.
    double d[300];
    EXPECT_EQ(d_bessel_yn1n2(0, 299, d, 1.0), 4);
    EXPECT_FALSE(std::isinf(d[0]));
    // J of a large order at a small X underflows to zero: status 1.
    EXPECT_EQ(d_bessel_jn1n2(0, 299, d, 1.0e-3), 1);
    EXPECT_EQ(d[299], 0.0);
    uint16_t h[3];
    EXPECT_EQ(h_bessel_yn1n2(0, 2, 0x0000, h), 4);  // -Inf from the run-time routine
    EXPECT_EQ(h_bessel_yn1n2(0, 2, 0xBC00, h), 5);  // X = -1
    EXPECT_EQ(h_bessel_jn1n2(0, 2, 0x7E00, h), 5);  // a NaN X
    EXPECT_EQ(h_bessel_jn1n2(0, 2, 0x3C00, h), 1);
    EXPECT_EQ(h[0], __ZUNf90_float_to_HReal(__ZUNf90_jn_f(0, 1.0f)) & 0xFFFF);
    DDReal q[2];
    EXPECT_EQ(dd_bessel_yn1n2(0, 1, q, -0.0, 0.0), 4);
    EXPECT_EQ(dd_bessel_yn1n2(0, 1, q, -2.0, 0.0), 5);
    EXPECT_EQ(dd_bessel_jn1n2(0, 1, q, 2.0, 0.0), 1);
    // No value is scanned for an empty range.
    EXPECT_EQ(r_bessel_jn1n2(3, 2, nullptr, std::nanf("")), 1);
}

}  // namespace
