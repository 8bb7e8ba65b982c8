// ABS and AIMAG folding for every INTEGER, REAL and COMPLEX kind, scalars
// and arrays, and the INTEGER DIM, MOD, MODULO, SIGN, MAX and MIN folds
// with an array result: exact values, the overflow and zero-divisor
// messages, the most negative values of each kind, empty arrays, and the
// constant flag and value only after a fold that succeeded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "core/generic_numbers.h"
#include "core/type_codes.h"
#include "death_test.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/folding.h"
#include "types/sizes.h"

using namespace fold_driver;

namespace {

constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
// Held in 64 bits like the two limits above, so it can stand in the int64_t columns of the tables
// and be compared with get_iscalar() without a conversion.
constexpr int64_t I32_MIN = std::numeric_limits<int32_t>::min();

class IntegerFolding : public intrinsic_fixture::Fold_clear_args {};

// Fills the slots from 0 upwards and leaves the later ones as they were. A test that goes from
// more arguments to fewer has to call clear_args() first, or an old operand stays marked present;
// the tests using this helper keep one argument count throughout.
void set_args(std::initializer_list<Inode> nodes)
{
    int k = 0;
    for (Inode n : nodes) {
        arg[k] = int32_t(n);
        arg_present[k] = 1;
        ++k;
    }
}

// Looks at the flag alone. Whether a value was stored is a separate question, asked with
// value_exists(): an empty array is constant and has none.
bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// The messages as "number/class(insertions)", a $C insertion as its text.
std::string said()
{
    // Builds one string from every message collected so far, so a comparison checks number, class,
    // insertions, order and count together. The tables clear messages() before each case for this
    // reason. An INTEGER(1) overflow in ABS reads "3936/3(1,ABS) ", with the trailing blank.
    std::string s;
    for (const Message &m : messages()) {
        s += std::to_string(m.number) + "/" + std::to_string(m.msg_class) + "(";
        for (size_t k = 0; k < m.args.size(); ++k) {
            // An insertion is a bare integer that may hold a pointer to text, and nothing in the
            // message tells which. A message number with a text insertion that a test newly
            // expects has to be added here, or the pointer value is printed as a number.
            const bool text = m.number == 4303 || m.number == 4304 || m.number == 3956 || (m.number == 3936 && k == 1);
            s += k ? "," : "";
            s += text ? std::string(reinterpret_cast<const char *>(m.args[k])) : std::to_string(int64_t(m.args[k]));
        }
        s += ") ";
    }
    return s;
}

// Comparing patterns instead of values tells -0.0 from +0.0 and lets a NaN equal itself, which ==
// cannot do. The word starts at zero because a narrow type fills just part of it: bits(2.5f) is
// 0x40200000 on a little-endian host, and the expected constants are written for that layout.
template <class T> uint64_t bits(T x)
{
    static_assert(sizeof(T) <= 8);
    uint64_t b = 0;
    std::memcpy(&b, &x, sizeof x);
    return b;
}
// Copies the pattern, since a numeric conversion could not produce a NaN with a chosen sign and
// payload.
float float_of(uint32_t b)
{
    float x;
    std::memcpy(&x, &b, 4);
    return x;
}
double double_of(uint64_t b)
{
    double x;
    std::memcpy(&x, &b, 8);
    return x;
}

// Quiet NaNs with the sign bit set and 0x1234 in the low bits. Clearing the sign alone turns
// 0xffc01234 into 0x7fc01234, so the expected patterns show both a sign left behind and a lost
// payload.
const float F_NEG_NAN = float_of(0xffc01234u);
const double D_NEG_NAN = double_of(0xfff8000000001234ull);

// A reference of the result's cdtype and shape, as its matcher leaves it.
Inode reference_of(uint32_t code, Shapeptr shape = 0, bool constant = false)
{
    Inode r = result_node(code, shape);
    // Assigns the whole flag word, which also drops NODE_FLAG_INTRINSIC_DONE. Passing constant as
    // true sets the flag before the fold, so that a test of a failing fold can see it being
    // cleared.
    tree_node(r)->flags = constant ? NODE_FLAG_CONSTANT : 0;
    return r;
}

Shapeptr shape_of(Inode n) { return tree_node(n)->shape; }

// ---------------------------------------------------------------------------
// ABS of scalars.

struct Integer_abs_case {
    uint32_t code;
    int64_t value;
    // The expected return value and constant flag in one. When it is false the result column is
    // not read, and the reference must hold no value.
    bool folded;
    int64_t result;
    const char *messages;
};

// A scalar is kept in 64 bits whatever its kind, so the magnitude of the most negative narrow
// value still has a place: -128 gives 128 along with the message. INTEGER(8) has no wider room,
// hence the one row that does not fold. Arrays behave differently, see
// AbsOfAnArrayStopsAtItsFirstOverflow.
TEST_F(IntegerFolding, AbsOfIntegerScalars)
{
    const Integer_abs_case cases[] = {
        {CD_INTEGER1, -5, true, 5, ""},
        {CD_INTEGER1, 127, true, 127, ""},
        {CD_INTEGER1, -128, true, 128, "3936/3(1,ABS) "},
        {CD_INTEGER2, -32768, true, 32768, "3936/3(2,ABS) "},
        {CD_INTEGER2, -32767, true, 32767, ""},
        // The most negative INTEGER(4) is reported and folds all the same,
        // to +2**31 held in 64 bits (gfortran refuses it).
        {CD_INTEGER4, I32_MIN, true, 2147483648LL, "3936/3(3,ABS) "},
        {CD_INTEGER4, 0, true, 0, ""},
        {CD_INTEGER8, -I64_MAX, true, I64_MAX, ""},
        {CD_INTEGER8, I64_MIN, false, 0, "3936/3(14,ABS) "},
    };
    for (const Integer_abs_case &c : cases) {
        messages().clear();
        Inode a = int_scalar(c.code, c.value);
        Inode r = reference_of(c.code);
        set_args({a});
        EXPECT_EQ(evaluate_abs(r, EXPR_CONSTANT), c.folded ? 1 : 0) << c.value;
        EXPECT_EQ(said(), c.messages) << c.value;
        EXPECT_EQ(is_constant(r), c.folded) << c.value;
        // The value is read only after a successful fold, since a failed one leaves nothing on the
        // reference to read.
        if (c.folded) EXPECT_EQ(get_iscalar(r), c.result) << c.value;
        else EXPECT_FALSE(value_exists(r));
    }
}

TEST_F(IntegerFolding, AbsOfRealScalarsClearsTheSign)
{
    struct Case {
        float x;
        uint64_t want;
    };
    // Single and half: -0.0 gives +0.0, a NaN keeps its payload.
    for (const Case &c : {Case{-0.0f, 0u}, Case{-2.5f, bits(2.5f)}, Case{3.0f, bits(3.0f)},
                          Case{F_NEG_NAN, 0x7fc01234u}}) {
        Inode r = reference_of(CD_REAL4);
        set_args({real_scalar(c.x)});
        EXPECT_EQ(evaluate_abs(r, EXPR_ORDINARY), 1);
        EXPECT_TRUE(is_constant(r));
        EXPECT_EQ(bits(get_fscalar(r)), c.want);
        Inode h = reference_of(CD_HREAL);
        // The half scalar is carried as a single: the NaN comes back as 0x7fc01234, although its
        // low 13 bits have no place in binary16. Array elements are real 16-bit values.
        set_args({half_scalar(c.x)});
        EXPECT_EQ(evaluate_abs(h, EXPR_ORDINARY), 1);
        EXPECT_EQ(bits(get_hscalar(h)), c.want);
    }
    struct Double_case {
        double x;
        uint64_t want;
    };
    for (const Double_case &c : {Double_case{-0.0, 0u}, Double_case{-1e300, bits(1e300)},
                                 Double_case{D_NEG_NAN, 0x7ff8000000001234ull}}) {
        Inode r = reference_of(CD_REAL8);
        set_args({double_scalar(c.x)});
        EXPECT_EQ(evaluate_abs(r, EXPR_ORDINARY), 1);
        EXPECT_EQ(bits(get_dscalar(r)), c.want);
    }
    // The messages are not cleared between the cases above, so this one check covers all the folds
    // of the test.
    EXPECT_EQ(said(), "");
}

// The sign of a pair is that of its high part. (1.0, -2**-60) is positive although its low part is
// negative, so it must come back unchanged, while (-1.0, -2**-60) has both parts negated. -0.0 and
// a NaN do not compare below zero and keep their sign; hence the comparison by bits.
TEST_F(IntegerFolding, AbsOfDoubleDoubleScalarNegatesThePairOnlyForANegativeHighPart)
{
    struct Case {
        DDReal x, want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{-1.0, -0x1p-60}, {1.0, 0x1p-60}},
        {{1.0, -0x1p-60}, {1.0, -0x1p-60}},
        // A scalar negative zero is kept (an array element gives +0.0).
        {{-0.0, 0.0}, {-0.0, 0.0}},
        {{-nan, 0.0}, {-nan, 0.0}},
    };
    for (const Case &c : cases) {
        Inode r = reference_of(CD_DDREAL);
        set_args({ddreal_scalar(c.x.hi, c.x.lo)});
        EXPECT_EQ(evaluate_abs(r, EXPR_ORDINARY), 1);
        EXPECT_EQ(bits(get_ddscalar(r).hi), bits(c.want.hi));
        EXPECT_EQ(bits(get_ddscalar(r).lo), bits(c.want.lo));
    }
}

TEST_F(IntegerFolding, AbsOfComplexScalars)
{
    // Finite in single precision, but the magnitude of (3e38, 3e38) is about 4.24e38, above the
    // largest single of about 3.4e38. The 1.5e308 rows do the same to the double range, with about
    // 2.12e308.
    const float fbig = 3e38f;
    struct Case {
        Inode argument;
        uint32_t result_code;
        double want;  // the magnitude, or NaN when the fold fails
        const char *messages;
    };
    const DDComplex dd34{{3.0, 0.0}, {4.0, 0.0}};
    const DDComplex ddbig{{1.5e308, 0.0}, {1.5e308, 0.0}};
    // Marks a row whose fold must fail. It can only be recognised with std::isnan(), since a NaN
    // compares unequal to itself.
    const double fail = std::nan("");
    const Case cases[] = {
        {complex_scalar(3.0f, 4.0f), CD_REAL4, 5.0, ""},
        {complex_scalar(fbig, fbig), CD_REAL4, fail, "3936/3(4,ABS) "},
        {dcomplex_scalar(-3.0, 4.0), CD_REAL8, 5.0, ""},
        {dcomplex_scalar(1.5e308, 1.5e308), CD_REAL8, fail, "3936/3(5,ABS) "},
        {ddcomplex_scalar(dd34), CD_DDREAL, 5.0, ""},
        {ddcomplex_scalar(ddbig), CD_DDREAL, fail, "3936/3(15,ABS) "},
        {hcomplex_scalar(0x4200, 0xC400), CD_HREAL, 5.0, ""},  // (3.0, -4.0)
        // Unrounded without the half rounding option: the single magnitude
        // of (65504, 65504) is above the half range and kept.
        {hcomplex_scalar(0x7bff, 0x7bff), CD_HREAL, double(std::sqrt(2.0f * 65504.0f * 65504.0f)), ""},
    };
    for (const Case &c : cases) {
        messages().clear();
        Inode r = reference_of(c.result_code);
        set_args({c.argument});
        const bool ok = !std::isnan(c.want);
        EXPECT_EQ(evaluate_abs(r, EXPR_ORDINARY), ok ? 1 : 0) << c.result_code;
        EXPECT_EQ(said(), c.messages) << c.result_code;
        EXPECT_EQ(is_constant(r), ok);
        if (!ok) {
            EXPECT_FALSE(value_exists(r));
            continue;
        }
        // Each result kind has its own accessor. The expected column is a double, so the single
        // and half cases narrow it before comparing; the 3-4-5 magnitudes are exact in each kind,
        // which allows EXPECT_EQ.
        switch (c.result_code) {
        case CD_REAL4: EXPECT_EQ(get_fscalar(r), float(c.want)); break;
        case CD_REAL8: EXPECT_EQ(get_dscalar(r), c.want); break;
        case CD_DDREAL: EXPECT_EQ(get_ddscalar(r).hi, c.want); EXPECT_EQ(get_ddscalar(r).lo, 0.0); break;
        default: EXPECT_EQ(get_hscalar(r), float(c.want)); break;
        }
    }
    // With the half rounding option the magnitude is rounded, and one
    // above the half range is an overflow.
    round_hreal_option = 1;
    // The option stays set to the end of the test, so the table has to run before it: its last row
    // expects the unrounded magnitude. Here the same argument has a magnitude of about 92637
    // against a half maximum of 65504 and is refused.
    messages().clear();
    Inode r = reference_of(CD_HREAL);
    set_args({hcomplex_scalar(0x7bff, 0x7bff)});
    EXPECT_EQ(evaluate_abs(r, EXPR_ORDINARY), 0);
    EXPECT_EQ(said(), "3936/3(17,ABS) ");
    EXPECT_FALSE(is_constant(r));
    Inode s = reference_of(CD_HREAL);
    set_args({hcomplex_scalar(0x3c00, 0x3c00)});  // |(1, 1)| rounds to 1.4140625
    EXPECT_EQ(evaluate_abs(s, EXPR_ORDINARY), 1);
    // Halves between 1 and 2 are 1/1024 apart. The square root of 2 times 1024 is about 1448.15,
    // so the nearest half is 1448/1024 = 1.4140625, exact as a float.
    EXPECT_EQ(get_hscalar(s), 1.4140625f);
}

// The note depends on the mode and on the argument's type: 4303 in a constant expression, 4304 in
// a component specification, none in a specification expression and none for an INTEGER argument.
// It does not stop the fold, which returns 1 and sets the constant flag in every row.
TEST_F(IntegerFolding, AbsOfNonIntegerInAConstantExpressionIsNotedOncePerReference)
{
    struct Case {
        Inode argument;
        int mode;
        // Sets NODE_FLAG_INTRINSIC_DONE before the call, standing for a reference that has been
        // through analysis once; the note must then not be repeated.
        bool analysed;
        const char *messages;
    };
    const Case cases[] = {
        {real_scalar(-2.5f), EXPR_CONSTANT, false, "4303/14(ABS) "},
        {real_scalar(-2.5f), EXPR_COMPONENT_SPEC, false, "4304/14(ABS) "},
        {real_scalar(-2.5f), EXPR_CONSTANT, true, ""},
        {real_scalar(-2.5f), EXPR_SPECIFICATION, false, ""},
        {complex_scalar(3.0f, 4.0f), EXPR_CONSTANT, false, "4303/14(ABS) "},
        {int_scalar(CD_INTEGER4, -2), EXPR_CONSTANT, false, ""},
    };
    for (const Case &c : cases) {
        messages().clear();
        // A COMPLEX argument shares the REAL(4) result with the REAL ones, since ABS of COMPLEX is
        // REAL.
        Inode r = reference_of(tree_node(c.argument)->type == DT_INTEGER ? CD_INTEGER4 : CD_REAL4);
        if (c.analysed) tree_node(r)->flags |= NODE_FLAG_INTRINSIC_DONE;
        set_args({c.argument});
        EXPECT_EQ(evaluate_abs(r, c.mode), 1);
        EXPECT_EQ(said(), c.messages) << c.mode;
        EXPECT_TRUE(is_constant(r));
    }
    // Noted before the fold, whether or not the argument is constant.
    messages().clear();
    Inode v = real_scalar(1.0f);
    tree_node(v)->flags = 0;
    Inode r = reference_of(CD_REAL4);
    set_args({v});
    // A return of 1 means that no error was found, not that a value was folded. With a
    // non-constant argument the reference stays without flag and value, so a caller has to test
    // the flag before reading a value.
    EXPECT_EQ(evaluate_abs(r, EXPR_CONSTANT), 1);
    EXPECT_EQ(said(), "4303/14(ABS) ");
    EXPECT_FALSE(is_constant(r));
    EXPECT_FALSE(value_exists(r));
}

// ---------------------------------------------------------------------------
// ABS of arrays.

template <class T> void expect_abs_array(uint32_t code, uint32_t result_code, const std::vector<T> &in,
                                         const std::vector<uint64_t> &want_bits)
{
    // Folds one array and compares the result element by element as zero-extended bit patterns.
    // The code and T must describe the same element width; result_code differs from code for
    // COMPLEX input, whose result is REAL.
    messages().clear();
    Inode a = array<T>(code, in);
    Inode r = reference_of(result_code, shape_of(a));
    set_args({a});
    // A failing ASSERT returns from this helper alone, before the value is read. The calling test
    // goes on with its next kind, which is why the cdtype is part of the output.
    ASSERT_EQ(evaluate_abs(r, EXPR_ORDINARY), 1) << code << said();
    EXPECT_TRUE(is_constant(r));
    EXPECT_EQ(said(), "");
    // The width comes from the result and not from T: a COMPLEX(4) element takes 8 bytes going in
    // and its magnitude 4 coming out.
    const size_t w = size_t(node_datum_size(r));
    std::vector<unsigned char> got(want_bits.size() * w);
    std::memcpy(got.data(), get_valuep(r), got.size());
    for (size_t k = 0; k < want_bits.size(); ++k) {
        uint64_t b = 0;
        // Loads the element into the low bytes of a zeroed word, so a half 1.0 compares as 0x3c00.
        // An element wider than 8 bytes would have just its first 8 compared; double-double
        // results have their own test.
        std::memcpy(&b, got.data() + k * w, w > 8 ? 8 : w);
        EXPECT_EQ(b, want_bits[k]) << "cdtype " << code << " element " << k;
    }
}

TEST_F(IntegerFolding, AbsOfArraysOfEveryKind)
{
    // The INTEGER inputs stop one above the most negative value of their kind, because in an array
    // that value fails the fold and would trip the helper's ASSERT.
    expect_abs_array<int8_t>(CD_INTEGER1, CD_INTEGER1, {-127, 0, 5}, {127, 0, 5});
    expect_abs_array<int16_t>(CD_INTEGER2, CD_INTEGER2, {-32767, -1}, {32767, 1});
    expect_abs_array<int32_t>(CD_INTEGER4, CD_INTEGER4, {-2147483647, 7}, {2147483647, 7});
    expect_abs_array<int64_t>(CD_INTEGER8, CD_INTEGER8, {-I64_MAX, -3}, {uint64_t(I64_MAX), 3});
    expect_abs_array<float>(CD_REAL4, CD_REAL4, {-0.0f, -1.5f, F_NEG_NAN}, {0, bits(1.5f), 0x7fc01234u});
    // 1e-310 is subnormal in double precision, so flushing it to zero would show up here.
    expect_abs_array<double>(CD_REAL8, CD_REAL8, {-0.0, -1e-310, D_NEG_NAN},
                             {0, bits(1e-310), 0x7ff8000000001234ull});
    // Half elements are binary16: -0.0, -1.0, a negative NaN.
    expect_abs_array<uint16_t>(CD_HREAL, CD_HREAL, {0x8000, 0xbc00, 0xfe01}, {0, 0x3c00, 0x7e01});
    expect_abs_array<Complex>(CD_COMPLEX4, CD_REAL4, {{3.0f, -4.0f}, {-0.0f, 0.0f}}, {bits(5.0f), 0});
    expect_abs_array<DComplex>(CD_COMPLEX8, CD_REAL8, {{-5.0, 12.0}}, {bits(13.0)});
    // The low 16 bits hold the real part and the high 16 the imaginary part: 0x4200 is 3.0, 0x4400
    // is 4.0, and the magnitude 5.0 is 0x4500.
    expect_abs_array<uint32_t>(CD_HCOMPLEX, CD_HREAL, {0x44004200u /* (3, 4) */, 0}, {0x4500, 0});
}

TEST_F(IntegerFolding, AbsOfDoubleDoubleArraysGivesPositiveZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Inode a = array<DDReal>(CD_DDREAL, {{-0.0, 0.0}, {-1.0, -0x1p-60}, {2.0, -0x1p-60}, {-nan, 1.0}});
    Inode r = reference_of(CD_DDREAL, shape_of(a));
    set_args({a});
    ASSERT_EQ(evaluate_abs(r, EXPR_ORDINARY), 1);
    const std::vector<DDReal> got = elements<DDReal>(r, 4);
    // Both zeros are checked by bits, since -0.0 would pass a comparison by value. This is where
    // arrays part from scalars, whose negative zero keeps its sign.
    EXPECT_EQ(bits(got[0].hi), 0u);
    EXPECT_EQ(bits(got[0].lo), 0u);
    EXPECT_EQ(got[1].hi, 1.0);
    EXPECT_EQ(got[1].lo, 0x1p-60);
    EXPECT_EQ(got[2].hi, 2.0);
    EXPECT_EQ(got[2].lo, -0x1p-60);
    // The NaN keeps its sign bit, unlike a REAL(4) or REAL(8) element, whose sign is cleared.
    EXPECT_EQ(bits(got[3].hi), bits(-nan));

    // Magnitudes with exact answers: (0, -3) gives 3, and the 5-12-13 triangle gives 13.
    Inode z = array<DDComplex>(CD_DDCOMPLEX, {{{0.0, 0.0}, {-3.0, 0.0}}, {{5.0, 0.0}, {12.0, 0.0}}});
    Inode rz = reference_of(CD_DDREAL, shape_of(z));
    set_args({z});
    ASSERT_EQ(evaluate_abs(rz, EXPR_ORDINARY), 1);
    const std::vector<DDReal> m = elements<DDReal>(rz, 2);
    EXPECT_EQ(m[0].hi, 3.0);
    EXPECT_EQ(m[1].hi, 13.0);
}

// The first element that cannot be folded stops the fold: its message,
// no flag and no value on the reference.
TEST_F(IntegerFolding, AbsOfAnArrayStopsAtItsFirstOverflow)
{
    // Elements are stored in the width of their kind, so the scalar way out of folding -128 to 128
    // does not exist here, and each overflow fails the fold. The first row holds -128 twice and
    // expects one message, which shows that the fold ends at the first.
    struct Case {
        Inode argument;
        uint32_t result_code;
        const char *messages;
    };
    const Case cases[] = {
        {array<int8_t>(CD_INTEGER1, {1, -128, -128}), CD_INTEGER1, "3936/3(1,ABS) "},
        {array<int16_t>(CD_INTEGER2, {-32768}), CD_INTEGER2, "3936/3(2,ABS) "},
        {array<int32_t>(CD_INTEGER4, {3, int32_t(I32_MIN)}), CD_INTEGER4, "3936/3(3,ABS) "},
        {array<int64_t>(CD_INTEGER8, {I64_MIN, 1}), CD_INTEGER8, "3936/3(14,ABS) "},
        {array<Complex>(CD_COMPLEX4, {{1.0f, 0.0f}, {3e38f, 3e38f}}), CD_REAL4, "3936/3(4,ABS) "},
        {array<DComplex>(CD_COMPLEX8, {{1.5e308, -1.5e308}}), CD_REAL8, "3936/3(5,ABS) "},
        {array<DDComplex>(CD_DDCOMPLEX, {{{1.5e308, 0.0}, {1.5e308, 0.0}}}), CD_DDREAL, "3936/3(15,ABS) "},
        // The half conversion reports its own overflow.
        {array<uint32_t>(CD_HCOMPLEX, {0x7bff7bffu}), CD_HREAL, "3847/3(4,17) "},
    };
    for (const Case &c : cases) {
        messages().clear();
        // The constant flag is set beforehand, so the check below proves that the failed fold
        // cleared it and did not merely leave it unset.
        Inode r = reference_of(c.result_code, shape_of(c.argument), true);
        set_args({c.argument});
        EXPECT_EQ(evaluate_abs(r, EXPR_ORDINARY), 0);
        EXPECT_EQ(said(), c.messages);
        EXPECT_FALSE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
    }
}

TEST_F(IntegerFolding, AbsAndAimagOfEmptyArraysAreConstantWithoutAValue)
{
    for (uint32_t code : {CD_INTEGER1, CD_INTEGER8, CD_REAL4, CD_DDREAL, CD_COMPLEX8, CD_HCOMPLEX}) {
        // With no elements the C++ element type plays no part, so one type serves all the codes.
        // The reference takes the argument's own cdtype, COMPLEX ones included, as nothing is
        // stored in it.
        Inode a = array<int64_t>(code, {});
        Inode r = reference_of(code, shape_of(a));
        set_args({a});
        EXPECT_EQ(evaluate_abs(r, EXPR_ORDINARY), 1);
        EXPECT_TRUE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
    }
    Inode z = array<Complex>(CD_COMPLEX4, {});
    Inode r = reference_of(CD_REAL4, shape_of(z));
    set_args({z});
    evaluate_aimag(r);
    EXPECT_TRUE(is_constant(r));
    EXPECT_FALSE(value_exists(r));
}

// Through the numeric generic check that types the reference: a COMPLEX
// array gives REAL elements of its kind, an INTEGER scalar its own kind.
TEST_F(IntegerFolding, AbsThroughTheNumericGenericCheck)
{
    Symbol *abs = intrinsic_reference::intrinsic("ABS");
    Inode z = array<DComplex>(CD_COMPLEX8, {{3.0, -4.0}, {-5.0, 12.0}});
    Inode rz = intrinsic_reference::reference(abs, {z});
    // Has to run before evaluate_abs(): the reference gets its result cdtype here, REAL(8) for
    // COMPLEX(8), and the fold stores its elements in that kind. The argument slots are not set by
    // hand in this test.
    ASSERT_EQ(check_numeric_generic(abs, "A", 1, rz, 1), 1);
    EXPECT_EQ(tree_node(rz)->cdtype, uint32_t(CD_REAL8));
    EXPECT_EQ(evaluate_abs(rz, EXPR_CONSTANT), 1);
    EXPECT_TRUE(is_constant(rz));
    EXPECT_EQ(elements<double>(rz, 2), (std::vector<double>{5.0, 13.0}));
    // The COMPLEX argument in a constant expression earns the note, while the INTEGER one below
    // gives just its overflow message.
    EXPECT_EQ(said(), "4303/14(ABS) ");

    messages().clear();
    Inode ri = intrinsic_reference::reference(abs, {int_scalar(CD_INTEGER2, -32768)});
    ASSERT_EQ(check_numeric_generic(abs, "A", 1, ri, 1), 1);
    EXPECT_EQ(tree_node(ri)->cdtype, uint32_t(CD_INTEGER2));
    EXPECT_EQ(evaluate_abs(ri, EXPR_CONSTANT), 1);
    // The cdtype is INTEGER(2), yet the scalar reads back as 32768, one above that kind's largest
    // value, because it is held in 64 bits.
    EXPECT_EQ(get_iscalar(ri), 32768);
    EXPECT_EQ(said(), "3936/3(2,ABS) ");
}

// ---------------------------------------------------------------------------
// AIMAG.

TEST_F(IntegerFolding, AimagOfScalarsOfEveryComplexKind)
{
    Inode r4 = reference_of(CD_REAL4);
    set_args({complex_scalar(1.0f, -0.0f)});
    evaluate_aimag(r4);
    EXPECT_TRUE(is_constant(r4));
    // Compared by bits: the sign of a negative zero imaginary part must survive, and -0.0 == 0.0
    // would hide its loss.
    EXPECT_EQ(bits(get_fscalar(r4)), bits(-0.0f));

    Inode r8 = reference_of(CD_REAL8);
    set_args({dcomplex_scalar(1.0, 2.5)});
    evaluate_aimag(r8);
    EXPECT_EQ(get_dscalar(r8), 2.5);

    Inode rdd = reference_of(CD_DDREAL);
    // 3 + 2**-70 needs both halves of the pair, so dropping the low part of the imaginary
    // component would be seen.
    set_args({ddcomplex_scalar(DDComplex{{1.0, 0.0}, {3.0, 0x1p-70}})});
    evaluate_aimag(rdd);
    EXPECT_EQ(get_ddscalar(rdd).hi, 3.0);
    EXPECT_EQ(get_ddscalar(rdd).lo, 0x1p-70);

    Inode rh = reference_of(CD_HREAL);
    set_args({hcomplex_scalar(0x3c00, 0xc200)});  // (1.0, -3.0)
    evaluate_aimag(rh);
    EXPECT_EQ(get_hscalar(rh), -3.0f);
    EXPECT_EQ(said(), "");

    // A non-constant argument leaves the reference alone.
    Inode v = complex_scalar(1.0f, 2.0f);
    tree_node(v)->flags = 0;
    Inode rv = reference_of(CD_REAL4);
    set_args({v});
    evaluate_aimag(rv);
    EXPECT_FALSE(is_constant(rv));
    EXPECT_FALSE(value_exists(rv));
}

TEST_F(IntegerFolding, AimagOfArraysOfEveryComplexKind)
{
    Inode c4 = array<Complex>(CD_COMPLEX4, {{1.0f, 2.0f}, {3.0f, -4.0f}});
    Inode r4 = reference_of(CD_REAL4, shape_of(c4));
    set_args({c4});
    evaluate_aimag(r4);
    EXPECT_TRUE(is_constant(r4));
    EXPECT_EQ(elements<float>(r4, 2), (std::vector<float>{2.0f, -4.0f}));

    Inode c8 = array<DComplex>(CD_COMPLEX8, {{1.0, 0.1}, {3.0, -1e300}});
    Inode r8 = reference_of(CD_REAL8, shape_of(c8));
    set_args({c8});
    evaluate_aimag(r8);
    // Exact comparison is right even for 0.1, because the imaginary parts are copied and not
    // computed.
    EXPECT_EQ(elements<double>(r8, 2), (std::vector<double>{0.1, -1e300}));

    Inode cdd = array<DDComplex>(CD_DDCOMPLEX, {{{1.0, 0.0}, {2.0, 0x1p-60}}, {{3.0, 0.0}, {-4.0, 0.0}}});
    Inode rdd = reference_of(CD_DDREAL, shape_of(cdd));
    set_args({cdd});
    evaluate_aimag(rdd);
    const std::vector<DDReal> dd = elements<DDReal>(rdd, 2);
    EXPECT_EQ(dd[0].hi, 2.0);
    EXPECT_EQ(dd[0].lo, 0x1p-60);
    EXPECT_EQ(dd[1].hi, -4.0);

    // Half COMPLEX elements hold the imaginary part in their high 16 bits.
    Inode ch = array<uint32_t>(CD_HCOMPLEX, {0x40003c00u, 0xbc000000u});
    Inode rh = reference_of(CD_HREAL, shape_of(ch));
    set_args({ch});
    evaluate_aimag(rh);
    // 0x40003c00 is (1.0, 2.0) and gives 0x4000; 0xbc000000 is (0.0, -1.0) and gives 0xbc00.
    // Taking the low half instead would give 0x3c00 and 0.
    EXPECT_EQ(elements<uint16_t>(rh, 2), (std::vector<uint16_t>{0x4000, 0xbc00}));
    EXPECT_EQ(said(), "");
}

// ---------------------------------------------------------------------------
// The integer checks.

TEST_F(IntegerFolding, CheckIntegerValueAgainstEachKind)
{
    struct Case {
        int64_t v;
        uint32_t code;
        int32_t fits;
    };
    // The narrow kinds are probed at a bound and one beyond it, such as 127 and 128. For
    // INTEGER(8) both ends fit, as an int64_t argument cannot lie outside that kind.
    const Case cases[] = {
        {127, CD_INTEGER1, 1},         {128, CD_INTEGER1, 0},         {-128, CD_INTEGER1, 1},
        {-129, CD_INTEGER1, 0},        {32767, CD_INTEGER2, 1},       {-32769, CD_INTEGER2, 0},
        {2147483647, CD_INTEGER4, 1},  {2147483648LL, CD_INTEGER4, 0}, {I32_MIN, CD_INTEGER4, 1},
        {I64_MIN, CD_INTEGER8, 1},     {I64_MAX, CD_INTEGER8, 1},
    };
    for (const Case &c : cases) {
        messages().clear();
        EXPECT_EQ(check_integer_value(c.v, int32_t(c.code), "DIM"), c.fits) << c.v;
        // The first insertion is the cdtype code itself and the second the name passed in. The
        // literal 1, 2, 3 and 14 in the other tables are these codes for INTEGER(1), (2), (4) and
        // (8).
        EXPECT_EQ(said(), c.fits ? "" : "3936/3(" + std::to_string(c.code) + ",DIM) ") << c.v;
    }
}

// A zero B counts as positive, so SIGN(-5, 0) is 5. The one failing combination is the most
// negative A with a B that is not negative, whose magnitude does not fit the kind; with a negative
// B that A is returned unchanged.
TEST_F(IntegerFolding, IntegerSignfun)
{
    struct Case {
        uint32_t code;
        int64_t a, b;
        int32_t ok;
        int64_t result;
    };
    const Case cases[] = {
        {CD_INTEGER4, 5, -1, 1, -5},   {CD_INTEGER4, -5, 0, 1, 5},     {CD_INTEGER4, 0, -3, 1, 0},
        {CD_INTEGER4, -5, -9, 1, -5},  {CD_INTEGER1, -128, -1, 1, -128},
        // SIGN(-HUGE(0)-1, 1) overflows (gfortran folds -2147483648 silently).
        {CD_INTEGER4, I32_MIN, 1, 0, 0}, {CD_INTEGER4, I32_MIN, 0, 0, 0},
        {CD_INTEGER1, -128, 0, 0, 0},  {CD_INTEGER2, -32768, 5, 0, 0},
        {CD_INTEGER8, I64_MIN, 0, 0, 0}, {CD_INTEGER8, I64_MIN, -1, 1, I64_MIN},
        {CD_INTEGER8, -I64_MAX, 1, 1, I64_MAX},
    };
    for (const Case &c : cases) {
        messages().clear();
        // A marker that none of the results equals. It must still be there after a failure, which
        // shows that the output is written on success alone.
        int64_t r = 99;
        EXPECT_EQ(integer_signfun(int32_t(c.code), c.a, c.b, &r), c.ok) << c.a << " " << c.b;
        EXPECT_EQ(r, c.ok ? c.result : 99);
        EXPECT_EQ(said(), c.ok ? "" : "3936/3(" + std::to_string(c.code) + ",SIGN) ");
    }
}

// ---------------------------------------------------------------------------
// DIM, MOD, MODULO and SIGN over arrays.

struct Binfun_case {
    int32_t generic;
    uint32_t code;
    // The operands as values. A list of one becomes a scalar and a longer one an array, so {3}
    // beside three values of A applies the same P to each element.
    std::vector<int64_t> a, p;
    int32_t ok;
    // Left empty when ok is 0, where the absence of a value is checked instead.
    std::vector<int64_t> want;
    const char *messages;
};

// An INTEGER array of the cdtype with the values, in the kind's width.
Inode integer_array(uint32_t code, const std::vector<int64_t> &v)
{
    // The iterator constructors narrow each value without a check, so the values given must fit
    // the kind: 200 passed for INTEGER(1) would arrive as -56.
    switch (code) {
    case CD_INTEGER1: return array<int8_t>(code, std::vector<int8_t>(v.begin(), v.end()));
    case CD_INTEGER2: return array<int16_t>(code, std::vector<int16_t>(v.begin(), v.end()));
    case CD_INTEGER4: return array<int32_t>(code, std::vector<int32_t>(v.begin(), v.end()));
    default: return array<int64_t>(code, v);
    }
}

std::vector<int64_t> integer_elements(Inode n, int64_t count)
{
    std::vector<int64_t> v;
    // The width follows the node's cdtype, and each element is sign-extended to 64 bits, so the
    // byte 0xff reads as -1. The caller's count must not exceed the stored elements, as nothing
    // here checks it.
    const size_t w = size_t(node_datum_size(n));
    const auto *p = static_cast<const unsigned char *>(get_valuep(n));
    for (int64_t i = 0; i < count; ++i) {
        int64_t x = 0;
        switch (w) {
        case 1: { int8_t y; std::memcpy(&y, p + i, 1); x = y; break; }
        case 2: { int16_t y; std::memcpy(&y, p + 2 * i, 2); x = y; break; }
        case 4: { int32_t y; std::memcpy(&y, p + 4 * i, 4); x = y; break; }
        default: std::memcpy(&x, p + 8 * i, 8); break;
        }
        v.push_back(x);
    }
    return v;
}

// An operand of one value is a scalar.
Inode operand(uint32_t code, const std::vector<int64_t> &v)
{
    return v.size() == 1 ? int_scalar(code, v[0]) : integer_array(code, v);
}

TEST_F(IntegerFolding, IntegerArrayBinaryFunctions)
{
    // MOD takes the sign of A and MODULO that of P: for -7 and 2 the remainder is -1, and MODULO
    // adds P to give 1. At the 64-bit ends, MODULO(I64_MAX, I64_MIN) is I64_MAX + I64_MIN = -1.
    // For DIM in INTEGER(1), 127 - (-128) = 255 is reported and kept as its low 8 bits, -1, while
    // 2**62 + 2**62 leaves 64 bits and gives 0.
    const int64_t i4min = I32_MIN;
    const Binfun_case cases[] = {
        {GENERIC_MODULO, CD_INTEGER4, {-4, -7, 7, 0}, {2, 2, -2, -3}, 1, {0, 1, -1, 0}, ""},
        {GENERIC_MOD, CD_INTEGER4, {-7, 7, -7}, {2, -2, -2}, 1, {-1, 1, -1}, ""},
        {GENERIC_MOD, CD_INTEGER1, {-128, 127, -100}, {3}, 1, {-2, 1, -1}, ""},
        {GENERIC_MODULO, CD_INTEGER2, {-32768, 5}, {7}, 1, {6, 5}, ""},
        // The most negative value by -1: 0, never a trapping division.
        {GENERIC_MOD, CD_INTEGER4, {i4min, 5}, {-1}, 1, {0, 0}, ""},
        {GENERIC_MODULO, CD_INTEGER4, {i4min, -5}, {-1, -1}, 1, {0, 0}, ""},
        {GENERIC_MOD, CD_INTEGER8, {I64_MIN, 9}, {-1}, 1, {0, 0}, ""},
        {GENERIC_MODULO, CD_INTEGER8, {I64_MIN, I64_MIN}, {-1, 3}, 1, {0, 1}, ""},
        {GENERIC_MOD, CD_INTEGER1, {-128, 1}, {-1}, 1, {0, 0}, ""},
        {GENERIC_MOD, CD_INTEGER8, {I64_MIN, I64_MAX}, {I64_MAX, I64_MIN}, 1, {-1, I64_MAX}, ""},
        {GENERIC_MODULO, CD_INTEGER8, {I64_MIN, I64_MAX}, {I64_MAX, I64_MIN}, 1, {I64_MAX - 1, -1}, ""},
        // A zero P stops the fold.
        {GENERIC_MOD, CD_INTEGER4, {1, 2, 3}, {1, 0, 0}, 0, {}, "3956/3(P,MOD) "},
        {GENERIC_MODULO, CD_INTEGER8, {1, 2}, {0}, 0, {}, "3956/3(P,MODULO) "},
        // DIM reports an overflow and completes the fold: the truncated
        // difference in a narrow kind, 0 beyond 64 bits.
        {GENERIC_DIM, CD_INTEGER1, {127, 5, 1}, {-128, 7, -1}, 1, {-1, 0, 2}, "3936/3(1,DIM) "},
        {GENERIC_DIM, CD_INTEGER8, {int64_t(1) << 62, 3}, {-(int64_t(1) << 62), -4}, 1, {0, 7}, "3936/3(14,DIM) "},
        {GENERIC_DIM, CD_INTEGER8, {I64_MAX, I64_MAX, -1}, {0, -1, I64_MIN}, 1, {I64_MAX, 0, I64_MAX},
         "3936/3(14,DIM) "},
        {GENERIC_DIM, CD_INTEGER2, {32767, -32768}, {-32768, 32767}, 1, {-1, 0}, "3936/3(2,DIM) "},
        {GENERIC_DIM, CD_INTEGER4, {2147483647, 10}, {-2, 10}, 1, {-2147483647, 0}, "3936/3(3,DIM) "},
        // SIGN with the most negative A: a negative B keeps it, another B
        // stops the fold.
        {GENERIC_SIGN, CD_INTEGER4, {i4min, 5, -5, 0}, {-1, -2, 0, -7}, 1, {i4min, -5, 5, 0}, ""},
        {GENERIC_SIGN, CD_INTEGER4, {3, i4min}, {1, 0}, 0, {}, "3936/3(3,SIGN) "},
        {GENERIC_SIGN, CD_INTEGER1, {-128}, {1, -1}, 0, {}, "3936/3(1,SIGN) "},
        {GENERIC_SIGN, CD_INTEGER8, {I64_MIN, 1}, {-1, 2}, 1, {I64_MIN, 1}, ""},
        {GENERIC_SIGN, CD_INTEGER8, {I64_MIN, 1}, {2}, 0, {}, "3936/3(14,SIGN) "},
    };
    for (const Binfun_case &c : cases) {
        messages().clear();
        Inode a = operand(c.code, c.a), p = operand(c.code, c.p);
        // The result has the shape of the operand that is an array, which is P when A is a single
        // value, as in the row of SIGN with A = {-128}.
        Inode shaped = c.a.size() > 1 ? a : p;
        Inode r = reference_of(c.code, shape_of(shaped), true);
        set_args({a, p});
        const std::string what = "generic " + std::to_string(c.generic) + " cdtype " + std::to_string(c.code) +
                                 " a[0] " + std::to_string(c.a[0]);
        EXPECT_EQ(evaluate_integer_array_binfun(r, c.generic), c.ok) << what;
        // Rows with two zero divisors, or a scalar zero beside two elements, still expect one
        // message, so a fold that went on after the first would fail here.
        EXPECT_EQ(said(), c.messages) << what;
        EXPECT_EQ(is_constant(r), c.ok == 1) << what;
        if (c.ok)
            EXPECT_EQ(integer_elements(r, int64_t(c.want.size())), c.want) << what;
        else
            EXPECT_FALSE(value_exists(r)) << what;
    }
}

TEST_F(IntegerFolding, IntegerArrayBinaryFunctionsReadEachOperandInItsOwnWidth)
{
    // INTEGER(1) X and INTEGER(8) Y into an INTEGER(2) result.
    Inode x = integer_array(CD_INTEGER1, {-1, 100, -128});
    Inode y = integer_array(CD_INTEGER8, {-300, 5, int64_t(1) << 40});
    Inode r = reference_of(CD_INTEGER2, shape_of(x), true);
    set_args({x, y});
    EXPECT_EQ(evaluate_integer_array_binfun(r, GENERIC_DIM), 1);
    // -1 + 300 = 299, 100 - 5 = 95, and -128 - 2**40 is negative, so 0. 299 is beyond the
    // INTEGER(1) range of X and 2**40 beyond the result's, yet no message is due: the difference
    // is what has to fit the result kind.
    EXPECT_EQ(integer_elements(r, 3), (std::vector<int64_t>{299, 95, 0}));
    EXPECT_EQ(said(), "");

    // A scalar INTEGER(2) A beside an INTEGER(4) array B.
    Inode a = int_scalar(CD_INTEGER2, -7);
    Inode b = integer_array(CD_INTEGER4, {1, -1, 0});
    Inode s = reference_of(CD_INTEGER4, shape_of(b), true);
    set_args({a, b});
    EXPECT_EQ(evaluate_integer_array_binfun(s, GENERIC_SIGN), 1);
    // The scalar -7 is reused for each B, and the zero B counts as positive.
    EXPECT_EQ(integer_elements(s, 3), (std::vector<int64_t>{7, -7, 7}));
}

TEST_F(IntegerFolding, EmptyResultsStoreNothing)
{
    for (int32_t g : {GENERIC_DIM, GENERIC_MOD, GENERIC_MODULO, GENERIC_SIGN}) {
        Inode a = integer_array(CD_INTEGER4, {});
        Inode r = reference_of(CD_INTEGER4, shape_of(a), true);
        // The scalar P is zero on purpose: with no elements to divide, MOD and MODULO must not
        // report a zero divisor.
        set_args({a, int_scalar(CD_INTEGER4, 0)});
        EXPECT_EQ(evaluate_integer_array_binfun(r, g), 1) << g;
        EXPECT_TRUE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
    }
    Inode a = integer_array(CD_INTEGER8, {});
    Inode r = reference_of(CD_INTEGER8, shape_of(a), true);
    set_args({int_scalar(CD_INTEGER8, 3), a});
    evaluate_integer_array_maxmin(r, GENERIC_MAX);
    EXPECT_TRUE(is_constant(r));
    EXPECT_FALSE(value_exists(r));
    // Covers the loop as well, as the messages are not cleared anywhere in this test.
    EXPECT_EQ(said(), "");
}

TEST_F(IntegerFolding, UnknownGenericNumberIsAnInternalError)
{
    Inode a = integer_array(CD_INTEGER4, {1, 2});
    Inode r = reference_of(CD_INTEGER4, shape_of(a), true);
    set_args({a, a});
    // GENERIC_MAX is a real generic number, but one that evaluate_integer_array_maxmin() handles.
    // The comma expression points message_stream at stderr and removes the sink just before the
    // call, so both happen inside the statement given to EXPECT_PANIC.
    EXPECT_PANIC((message_stream = stderr, message_sink = nullptr, evaluate_integer_array_binfun(r, GENERIC_MAX)),
                 "Unrecognised ifun");
}

// ---------------------------------------------------------------------------
// MAX and MIN.

TEST_F(IntegerFolding, IntegerArrayMaxAndMin)
{
    struct Case {
        int32_t generic;
        uint32_t result_code;
        std::vector<Inode> args;
        std::vector<int64_t> want;
    };
    // The scalars combine with each element of the arrays: MIN(5, 3, {1, 4, 10}) gives {1, 3, 3},
    // and MAX gives {5, 5, 10}. In the mixed row the first element is the largest of -128, I64_MIN
    // and -300, so -128.
    const std::vector<Case> cases = {
        {GENERIC_MIN, CD_INTEGER4, {int_scalar(CD_INTEGER4, 5), int_scalar(CD_INTEGER4, 3),
                                    integer_array(CD_INTEGER4, {1, 4, 10})}, {1, 3, 3}},
        {GENERIC_MAX, CD_INTEGER4, {int_scalar(CD_INTEGER4, 5), int_scalar(CD_INTEGER4, 3),
                                    integer_array(CD_INTEGER4, {1, 4, 10})}, {5, 5, 10}},
        // Without a scalar the first array starts each element; arrays of
        // other kinds are read in their own widths.
        {GENERIC_MAX, CD_INTEGER8, {integer_array(CD_INTEGER1, {-128, 9}), integer_array(CD_INTEGER8, {I64_MIN, 2}),
                                    integer_array(CD_INTEGER2, {-300, 30000})}, {-128, 30000}},
        {GENERIC_MIN, CD_INTEGER8, {integer_array(CD_INTEGER8, {I64_MAX, I64_MIN}),
                                    int_scalar(CD_INTEGER8, 0)}, {0, I64_MIN}},
        {GENERIC_MIN, CD_INTEGER1, {integer_array(CD_INTEGER1, {127, -128}), integer_array(CD_INTEGER1, {0, 0})},
         {0, -128}},
    };
    for (const Case &c : cases) {
        // The number of arguments varies from case to case. Without clearing, the two-argument MIN
        // of the fourth case would still see the third case's {-300, 30000} in slot 2 and give
        // -300 where 0 is expected.
        clear_args();
        for (size_t k = 0; k < c.args.size(); ++k) {
            arg[k] = int32_t(c.args[k]);
            arg_present[k] = 1;
        }
        // Picks the last argument with a rank, wherever it stands. The last argument is just a
        // starting value and may be a scalar, as in the fourth case.
        Inode shaped = c.args.back();
        for (Inode n : c.args)
            if (tree_node(n)->rank) shaped = n;
        Inode r = reference_of(c.result_code, shape_of(shaped), true);
        evaluate_integer_array_maxmin(r, c.generic);
        EXPECT_EQ(integer_elements(r, int64_t(c.want.size())), c.want) << c.generic;
    }
    // Arguments are the present slots among the first 100, gaps allowed.
    clear_args();
    arg[3] = int32_t(integer_array(CD_INTEGER4, {4, -4}));
    arg_present[3] = 1;
    // Slot 99 is the last of the first 100, so the 0 it holds tests the upper end of the scan.
    arg[99] = int32_t(int_scalar(CD_INTEGER4, 0));
    arg_present[99] = 1;
    arg[40] = int32_t(int_scalar(CD_INTEGER4, 77));  // not present
    Inode r = reference_of(CD_INTEGER4, mkvshape(2), true);
    evaluate_integer_array_maxmin(r, GENERIC_MAX);
    // MAX({4, -4}, 0) is {4, 0}. Had the 77 in slot 40 been used despite its missing present mark,
    // both elements would be 77; had slot 99 been missed, the second would be -4.
    EXPECT_EQ(integer_elements(r, 2), (std::vector<int64_t>{4, 0}));
    EXPECT_EQ(said(), "");
}

} // namespace
