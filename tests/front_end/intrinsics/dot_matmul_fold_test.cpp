// DOT_PRODUCT and MATMUL folded from constant arguments, each reference
// matched and typed first as the dispatcher does it: DOT_PRODUCT through
// check_transformational, MATMUL through get_actuals and the binary
// operation's result type.  DOT_PRODUCT by result kind: the per-step range
// rules of the integer kinds, LOGICAL, conjugation, NaN sums, half results
// kept or rounded by their parent, the loss-of-accuracy warning and empty
// vectors.  MATMUL: the three forms, empty operands and results (read
// without fetching a value), mixed kinds, integer wrap, the overflow and
// invalid-result errors per kind, and the size limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "arith/half_convert.h"
#include "constant_fold_driver.h"
#include "core/type_codes.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/kinds.h"
#include "zunf90.h"

using namespace fold_driver;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::shape_of;

namespace {

// Each test builds a reference with dot or matmul, folds it, and then looks at the constant flag,
// the stored value and the collected messages. The fold status alone does not tell whether a value
// was formed: 1 is returned both for a folded reference and for one left alone without error,
// while 0 goes with an error message.
class DotMatmul : public intrinsic_fixture::Fold_clear_args_limit {};

constexpr float FNAN = std::numeric_limits<float>::quiet_NaN();
constexpr double DNAN = std::numeric_limits<double>::quiet_NaN();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();

// Message arguments are held as integers, so a text insertion is a pointer cast back. The index k
// must name an argument that really is a string: 0 in the DOT_PRODUCT error, 1 in the MATMUL
// errors, where argument 0 is a cdtype.
const char *text_insertion(const Message &m, size_t k) { return reinterpret_cast<const char *>(m.args[k]); }

// Gives the 16-bit pattern of x after rounding to half, which is the form in which half arrays
// hold their elements.
uint16_t half(float x)
{
    uint16_t b;
    round_floated_HReal(&b, x);
    return b;
}

// An integer or logical array of the cdtype's width from 64-bit values.
Inode int_array(uint32_t code, const std::vector<int64_t> &v, Shapeptr s = 0)
{
    // The element width picks the C++ type, so one table of 64-bit values serves integers and
    // logicals alike. The values are narrowed without a check and have to fit the kind.
    switch (cdtype_info[code].size) {
    case 1: return array<int8_t>(code, std::vector<int8_t>(v.begin(), v.end()), s);
    case 2: return array<int16_t>(code, std::vector<int16_t>(v.begin(), v.end()), s);
    case 4: return array<int32_t>(code, std::vector<int32_t>(v.begin(), v.end()), s);
    default: return array<int64_t>(code, v, s);
    }
}

// The elements are rounded before they are stored: {0.1f} holds the half nearest to 0.1f, so an
// expected value must start from that rounded number and not from 0.1f.
Inode half_array(const std::vector<float> &v, Shapeptr s = 0)
{
    std::vector<uint16_t> bits;
    for (float x : v) bits.push_back(half(x));
    return array<uint16_t>(CD_HREAL, bits, s);
}

// A constant array of the shape that has no value: reading its value ends
// the test in an internal error.
Inode valueless(uint32_t code, Shapeptr s) { return node(N_ARRAY_CONSTRUCTOR, code, s); }

// DOT_PRODUCT(a, b) matched and typed by its interface descriptor.
Inode dot(Inode a, Inode b)
{
    Symbol *s = intrinsic_reference::intrinsic("DOT_PRODUCT");
    Inode r = intrinsic_reference::reference(s, {a, b});
    // The check both matches the arguments and gives the reference its type, so it has to run
    // before the fold and before a test reads the result cdtype.
    EXPECT_EQ(check_transformational(s, r, 1, dot_product_interface), 1) << describe(messages());
    // With the flag cleared here, a constant reference after the fold can only have become so
    // through the fold.
    tree_node(r)->flags &= ~uint32_t(NODE_FLAG_CONSTANT);
    return r;
}

// MATMUL(a, b) matched by its actuals table and typed as the dispatcher
// types it: the binary operation's result cdtype, rank 2 for two matrices
// and 1 otherwise, the shape (n, k), (n) or (k).
Inode matmul(Inode a, Inode b)
{
    Inode r = intrinsic_reference::reference("MATMUL", {a, b});
    // Matching has to succeed before the result is typed and folded.
    EXPECT_EQ(get_actuals(r, 2, matmul_actuals, 1), 1) << describe(messages());
    const Tree_node *pa = tree_node(a), *pb = tree_node(b);
    Shape_record sa, sb, result{0, {}};
    get_shape(&sa, pa->shape);
    get_shape(&sb, pb->shape);
    // Extents are appended only for matrix operands: (2,3) x (3,2) gives (2,2), (2,3) x (3) gives
    // (2), and (2) x (2,3) gives (3). The inner extents are not compared here, so callers must
    // pass shapes that conform.
    if (pa->rank == 2) result.extent[result.rank++] = sa.extent[0];
    if (pb->rank == 2) result.extent[result.rank++] = sb.extent[1];
    // The result kind depends on both operands; INTEGER(1) with REAL double, for one, gives REAL
    // double.
    const uint32_t code = binary_op_result(pa->cdtype, pb->cdtype);
    SET_TYPE_INFO(r, code, uint32_t(find_dtype(code)), uint32_t(find_kind(code)), 0, uint32_t(result.rank));
    tree_node(r)->shape = mkshape(result);
    // The reference starts without the constant flag, so a test that finds it set knows the fold
    // did it.
    tree_node(r)->flags = 0;
    return r;
}

int32_t fold_dot(Inode r) { return evaluate_dot_product(r); }

void expect_one(int number, int msg_class)
{
    // A failed ASSERT leaves only this helper, not the calling test, so a caller that goes on to
    // read messages()[0] must check for itself that there is one.
    ASSERT_EQ(messages().size(), 1u) << describe(messages());
    EXPECT_EQ(messages()[0].number, number);
    EXPECT_EQ(messages()[0].msg_class, msg_class);
}

// A rejected DOT_PRODUCT leaves the reference unfolded: no constant flag, no value, and a single
// error naming the intrinsic.
void expect_dot_overflow(Inode r, int32_t status)
{
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(is_constant(r));
    EXPECT_FALSE(value_exists(r));
    expect_one(4433, MC_ERROR);
    // This guard is needed because expect_one returns here even when it found no message.
    if (!messages().empty()) {
        EXPECT_STREQ(text_insertion(messages()[0], 0), "DOT_PRODUCT");
    }
}

// ---------------------------------------------------------------------------
// DOT_PRODUCT.

struct Integer_dot_case {
    const char *what;
    uint32_t a_code;
    std::vector<int64_t> a;
    uint32_t b_code;
    std::vector<int64_t> b;
    uint32_t result_code;
    // When false, the fold must report overflow and the value field is not looked at.
    bool folds;
    int64_t value;
};

TEST_F(DotMatmul, IntegerAndLogicalDotProductsByResultKind)
{
    // 2**62 is chosen because doubling it gives 2**63, one more than INTEGER(8) holds, while
    // doubling its negative gives -2**63, which still fits.
    const int64_t big = int64_t(1) << 62;
    // INTEGER(1) is judged by the running sum alone: -100 + 10 * 20 gives 100 and folds, but 100 +
    // 100 = 200 fails even though a later -100 would bring it back. INTEGER(2) also rejects a
    // product out of range: 100 * 400 = 40000 fails although the sum would be 10000. For
    // INTEGER(8) both a product and a sum beyond 64 bits are errors.
    const std::vector<Integer_dot_case> cases = {
        {"INTEGER(1) sum back to 0", CD_INTEGER1, {100, -100}, CD_INTEGER1, {1, 1}, CD_INTEGER1, true, 0},
        {"INTEGER(1) overflows at the second step", CD_INTEGER1, {100, 100, -100}, CD_INTEGER1, {1, 1, 1},
         CD_INTEGER1, false, 0},
        {"INTEGER(1) product out of range, sum in", CD_INTEGER1, {-100, 10}, CD_INTEGER1, {1, 20}, CD_INTEGER1,
         true, 100},
        {"INTEGER(1) -128 reached", CD_INTEGER1, {-64}, CD_INTEGER1, {2}, CD_INTEGER1, true, -128},
        {"INTEGER(2) product out of range", CD_INTEGER2, {-30000, 100}, CD_INTEGER2, {1, 400}, CD_INTEGER2, false,
         0},
        {"INTEGER(2) product at the limit", CD_INTEGER2, {-30000, 100}, CD_INTEGER2, {1, 300}, CD_INTEGER2, true,
         0},
        {"INTEGER(1) with INTEGER(2)", CD_INTEGER1, {-128}, CD_INTEGER2, {256}, CD_INTEGER2, true, -32768},
        {"INTEGER(1) with INTEGER(4), in range", CD_INTEGER1, {1, -1}, CD_INTEGER4, {2147483647, 1}, CD_INTEGER4,
         true, 2147483646},
        {"INTEGER(1) with INTEGER(4), out of range", CD_INTEGER1, {100}, CD_INTEGER4, {2147483647}, CD_INTEGER4,
         false, 0},
        {"INTEGER(4) sum at -2**31", CD_INTEGER4, {-65536}, CD_INTEGER4, {32768}, CD_INTEGER4, true,
         std::numeric_limits<int32_t>::min()},
        {"INTEGER(4) sum beyond 32 bits", CD_INTEGER4, {-65536, 65536}, CD_INTEGER4, {32768, -32768},
         CD_INTEGER4, false, 0},
        {"INTEGER(8) product of -2**63", CD_INTEGER8, {-big}, CD_INTEGER8, {2}, CD_INTEGER8, true, I64_MIN},
        {"INTEGER(8) product 2**63", CD_INTEGER8, {big}, CD_INTEGER8, {2}, CD_INTEGER8, false, 0},
        {"INTEGER(8) product beyond, sum would return", CD_INTEGER8, {big, -big}, CD_INTEGER8, {4, 4},
         CD_INTEGER8, false, 0},
        {"INTEGER(8) positive sum wraps", CD_INTEGER8, {big, big, -big}, CD_INTEGER8, {1, 1, 1}, CD_INTEGER8, false,
         0},
        {"INTEGER(8) negative sum wraps", CD_INTEGER8, {I64_MIN, -1}, CD_INTEGER8, {1, 1}, CD_INTEGER8, false, 0},
        {"INTEGER(8) with INTEGER(1)", CD_INTEGER1, {-1, 1}, CD_INTEGER8, {I64_MIN + 1, -1}, CD_INTEGER8, true,
         std::numeric_limits<int64_t>::max() - 1},
        {"LOGICAL no pair true", CD_LOGICAL1, {1, 0}, CD_LOGICAL4, {0, 1}, CD_LOGICAL4, true, 0},
        {"LOGICAL one pair true", CD_LOGICAL1, {1, 1}, CD_LOGICAL4, {0, 1}, CD_LOGICAL4, true, 1},
        {"LOGICAL(2) with LOGICAL(8)", CD_LOGICAL2, {0, 1}, CD_LOGICAL8, {1, 1}, CD_LOGICAL8, true, 1},
        {"LOGICAL(1)", CD_LOGICAL1, {1}, CD_LOGICAL1, {1}, CD_LOGICAL1, true, 1},
    };
    for (const Integer_dot_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case counts its own messages, so those of the previous case must go first.
        messages().clear();
        Inode r = dot(int_array(c.a_code, c.a), int_array(c.b_code, c.b));
        // The result takes the wider of two different kinds, whichever argument has it; a wrong
        // type here would make the range checks below meaningless.
        ASSERT_EQ(tree_node(r)->cdtype, c.result_code);
        const int32_t status = fold_dot(r);
        if (!c.folds) {
            expect_dot_overflow(r, status);
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(messages().empty()) << describe(messages());
        ASSERT_TRUE(is_constant(r));
        // Logical results are read as integers too, 1 for true and 0 for false.
        EXPECT_EQ(get_iscalar(r), c.value);
    }
}

TEST_F(DotMatmul, RealDotProducts)
{
    // Single: a product rounded before it is added.
    Inode r = dot(array<float>(CD_REAL4, {1.5f, 2.0f}), array<float>(CD_REAL4, {2.0f, 0.25f}));
    EXPECT_EQ(fold_dot(r), 1);
    // 1.5 * 2 + 2 * 0.25 = 3.5, with every step exact in single.
    EXPECT_EQ(get_fscalar(r), 3.5f);
    // Single with half: a single result, the half elements widened exactly.
    r = dot(array<float>(CD_REAL4, {1.0f}), half_array({0.1f}));
    ASSERT_EQ(tree_node(r)->cdtype, CD_REAL4);
    EXPECT_EQ(fold_dot(r), 1);
    float widened = 0;
    // The expected value is 0.1f rounded to half and widened again, which differs from 0.1f
    // itself.
    round_float_to_HReal_as_float(&widened, 0.1f);
    EXPECT_EQ(get_fscalar(r), widened);
    // Double with single and with an integer (nearest double).
    r = dot(array<double>(CD_REAL8, {0.1, 1.0}), array<float>(CD_REAL4, {0.1f, 3.0f}));
    EXPECT_EQ(fold_dot(r), 1);
    // The single element is widened to double before the product, so the error of 0.1f against 0.1
    // stays visible in the result.
    EXPECT_EQ(get_dscalar(r), 0.1 * double(0.1f) + 3.0);
    r = dot(array<double>(CD_REAL8, {1.0}), int_array(CD_INTEGER8, {(int64_t(1) << 53) + 1}));
    EXPECT_EQ(fold_dot(r), 1);
    // 2**53 + 1 lies halfway between two doubles and goes to the even one, 2**53. No warning is
    // given for this loss, as the check at the end of the test confirms.
    EXPECT_EQ(get_dscalar(r), 9007199254740992.0);
    // Double-double: the low parts take part.
    r = dot(array<DDReal>(CD_DDREAL, {{1.0, 0x1p-60}, {2.0, 0.0}}), array<DDReal>(CD_DDREAL, {{1.0, 0.0}, {0x1p-80, 0.0}}));
    EXPECT_EQ(fold_dot(r), 1);
    EXPECT_EQ(get_ddscalar(r).hi, 1.0);
    // The first product contributes 2**-60 to the low part and the second adds 2 * 2**-80 =
    // 2**-79. Both would be lost next to 1.0 in a plain double.
    EXPECT_EQ(get_ddscalar(r).lo, 0x1p-60 + 0x1p-79);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(DotMatmul, NaNAndOverflowPerRow)
{
    // Single, double and half store a NaN sum.
    Inode r = dot(array<float>(CD_REAL4, {FNAN, 1.0f}), array<float>(CD_REAL4, {1.0f, 1.0f}));
    // A NaN sum of these three kinds is a valid result, so the fold succeeds without a message;
    // the table below holds the kinds for which NaN is an error.
    EXPECT_EQ(fold_dot(r), 1);
    EXPECT_TRUE(std::isnan(get_fscalar(r)));
    r = dot(array<double>(CD_REAL8, {DNAN}), array<double>(CD_REAL8, {1.0}));
    EXPECT_EQ(fold_dot(r), 1);
    EXPECT_TRUE(std::isnan(get_dscalar(r)));
    r = dot(array<uint16_t>(CD_HREAL, {0x7E00}), half_array({1.0f}));
    EXPECT_EQ(fold_dot(r), 1);
    EXPECT_TRUE(std::isnan(get_hscalar(r)));
    EXPECT_TRUE(messages().empty()) << describe(messages());

    struct Bad {
        const char *what;
        Inode a, b;
    };
    // Infinity is an error in each kind listed, while NaN is one for the complex and double-double
    // rows. The half rows with 300 * 300 = 90000 pass as single values but exceed the largest
    // half, 65504, so they fail only when the sum is rounded to half.
    const std::vector<Bad> rows = {
        {"single infinite", array<float>(CD_REAL4, {3e38f, 3e38f}), array<float>(CD_REAL4, {1.0f, 1.0f})},
        {"double infinite", array<double>(CD_REAL8, {1e308}), array<double>(CD_REAL8, {10.0})},
        {"double-double NaN", array<DDReal>(CD_DDREAL, {{DNAN, 0.0}}), array<DDReal>(CD_DDREAL, {{1.0, 0.0}})},
        {"complex NaN imaginary", array<Complex>(CD_COMPLEX4, {{1.0f, FNAN}}), array<Complex>(CD_COMPLEX4, {{1.0f, 0.0f}})},
        {"complex NaN real", array<Complex>(CD_COMPLEX4, {{FNAN, 0.0f}}), array<float>(CD_REAL4, {1.0f})},
        {"double complex infinite", array<DComplex>(CD_COMPLEX8, {{1e308, 0.0}}), array<DComplex>(CD_COMPLEX8, {{0.0, 1e308}})},
        {"double-double complex NaN", array<DDComplex>(CD_DDCOMPLEX, {{{0.0, 0.0}, {DNAN, 0.0}}}),
         array<DDComplex>(CD_DDCOMPLEX, {{{1.0, 0.0}, {0.0, 0.0}}})},
        {"half infinite before rounding", half_array({60000.0f, 60000.0f}), array<float>(CD_REAL4, {3e38f, 3e38f})},
        {"half overflow on rounding", half_array({300.0f}), half_array({300.0f})},
        {"complex half overflow on rounding", array<uint32_t>(CD_HCOMPLEX, {half(300.0f)}),
         array<uint32_t>(CD_HCOMPLEX, {half(300.0f)})},
    };
    for (const Bad &b : rows) {
        SCOPED_TRACE(b.what);
        // The operands were all built with the table, so clearing here leaves only the messages of
        // matching and folding this row.
        messages().clear();
        r = dot(b.a, b.b);
        tree_node(r)->flags |= NODE_FLAG_CONSTANT;  // a flag set before the fold is cleared
        expect_dot_overflow(r, fold_dot(r));
    }
}

TEST_F(DotMatmul, ComplexDotProductsConjugateTheFirstVector)
{
    Inode r = dot(array<Complex>(CD_COMPLEX4, {{0.0f, 1.0f}}), array<Complex>(CD_COMPLEX4, {{0.0f, 1.0f}}));
    EXPECT_EQ(fold_dot(r), 1);
    // The conjugate of i is -i, and -i * i = 1. Without conjugation the real part would be -1.
    EXPECT_EQ(get_cscalar(r).re, 1.0f);
    EXPECT_EQ(get_cscalar(r).im, 0.0f);
    // (1 - 2i)(3 + 4i) = 3 + 4i - 6i + 8 = 11 - 2i.
    r = dot(array<Complex>(CD_COMPLEX4, {{1.0f, 2.0f}}), array<DComplex>(CD_COMPLEX8, {{3.0, 4.0}}));
    ASSERT_EQ(tree_node(r)->cdtype, CD_COMPLEX8);
    EXPECT_EQ(fold_dot(r), 1);
    EXPECT_EQ(get_dcscalar(r).re, 11.0);
    EXPECT_EQ(get_dcscalar(r).im, -2.0);
    // REAL double with COMPLEX single gives COMPLEX double.
    r = dot(array<double>(CD_REAL8, {0.1}), array<Complex>(CD_COMPLEX4, {{1.0f, 1.0f}}));
    ASSERT_EQ(tree_node(r)->cdtype, CD_COMPLEX8);
    EXPECT_EQ(fold_dot(r), 1);
    // The real operand takes part in double, so the imaginary part is the double 0.1 and not its
    // single rounding.
    EXPECT_EQ(get_dcscalar(r).im, 0.1);
    r = dot(array<DDComplex>(CD_DDCOMPLEX, {{{0.0, 0.0}, {1.0, 0.0}}}),
            array<DDComplex>(CD_DDCOMPLEX, {{{0.0, 0.0}, {1.0, 0x1p-70}}}));
    EXPECT_EQ(fold_dot(r), 1);
    const DDComplex d = get_ddcscalar(r);
    EXPECT_EQ(d.re.hi, 1.0);
    // Conjugating i and multiplying by i * (1 + 2**-70) gives 1 + 2**-70; the small term survives
    // only in the low part.
    EXPECT_EQ(d.re.lo, 0x1p-70);
    EXPECT_EQ(d.im.hi, 0.0);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(DotMatmul, WideIntegerElementOfAComplexSingleSumLosesAccuracy)
{
    // 16777217 is 2**24 + 1, the smallest positive integer that single cannot hold; it becomes
    // 16777216. For a complex single result this is reported as a warning, and the fold still
    // succeeds.
    Inode r = dot(int_array(CD_INTEGER4, {16777217}), array<Complex>(CD_COMPLEX4, {{1.0f, 0.0f}}));
    ASSERT_EQ(tree_node(r)->cdtype, CD_COMPLEX4);
    EXPECT_EQ(fold_dot(r), 1);
    expect_one(3852, MC_WARNING);
    EXPECT_EQ(get_cscalar(r).re, 16777216.0f);
    // A REAL result converts silently.
    messages().clear();
    r = dot(int_array(CD_INTEGER4, {16777217}), array<float>(CD_REAL4, {1.0f}));
    EXPECT_EQ(fold_dot(r), 1);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(DotMatmul, HalfResultsByParentAndComplexHalfAlwaysRounded)
{
    // Without a parent the sum is rounded to half.
    float tenth = 0, rounded_tenth = 0;
    round_float_to_HReal_as_float(&tenth, 0.1f);
    // A half has 11 significant bits, so the product of two needs at most 22 and is exact in
    // single.
    const float exact = tenth * tenth;
    round_float_to_HReal_as_float(&rounded_tenth, exact);
    Inode r = dot(half_array({0.1f}), half_array({0.1f}));
    ASSERT_EQ(fold_dot(r), 1);
    EXPECT_EQ(get_hscalar(r), rounded_tenth);
    // Guards the test itself: if rounding changed nothing, the rounded and the kept result could
    // not be told apart.
    EXPECT_NE(rounded_tenth, exact);
    // As the operand of a binary + it stays a single.
    r = dot(half_array({0.1f}), half_array({0.1f}));
    // Making the + node gives the reference a parent, and the fold looks at that parent, so this
    // must come before fold_dot.
    PT_new2(N_PLUS, r, half_scalar(1.0f));
    ASSERT_EQ(fold_dot(r), 1);
    // A half constant can therefore carry more precision than a half holds, for the enclosing
    // operation to use.
    EXPECT_EQ(get_hscalar(r), exact);
    // Complex half: rounded under the same parent.
    r = dot(array<uint32_t>(CD_HCOMPLEX, {half(0.1f)}), array<uint32_t>(CD_HCOMPLEX, {half(0.1f)}));
    PT_new2(N_PLUS, r, half_scalar(1.0f));
    ASSERT_EQ(fold_dot(r), 1);
    // The real part sits in the low 16 bits and the imaginary part in the high ones. Comparing the
    // whole word also requires the imaginary part to be exactly +0.
    EXPECT_EQ(get_hcscalar(r), HComplex(half(exact)));
    EXPECT_TRUE(messages().empty()) << describe(messages());
    // A sum that rounds to zero: 4298 and zero stored, real and complex.
    r = dot(half_array({1e-4f}), half_array({1e-4f}));
    ASSERT_EQ(fold_dot(r), 1);
    // The sum is about 1e-8, less than half of the smallest subnormal half (2**-24, about 6e-8),
    // so it rounds to zero. This is a warning, not a failure.
    expect_one(4298, MC_WARNING);
    EXPECT_EQ(get_hscalar(r), 0.0f);
    messages().clear();
    r = dot(array<uint32_t>(CD_HCOMPLEX, {half(1e-4f)}), array<uint32_t>(CD_HCOMPLEX, {half(1e-4f)}));
    ASSERT_EQ(fold_dot(r), 1);
    expect_one(4298, MC_WARNING);
    // A subnormal sum is reported only when asked for.
    messages().clear();
    r = dot(half_array({0x1p-10f}), half_array({0x1p-10f}));
    ASSERT_EQ(fold_dot(r), 1);
    // 2**-10 squared is 2**-20, below the smallest normal half 2**-14 but still held exactly as a
    // subnormal, so nothing is lost.
    EXPECT_TRUE(messages().empty()) << describe(messages());
    Warn_subnormal = 1;
    r = dot(half_array({0x1p-10f}), half_array({0x1p-10f}));
    ASSERT_EQ(fold_dot(r), 1);
    expect_one(4300, MC_WARNING);
}

TEST_F(DotMatmul, ZeroLengthVectorsFoldToZeroOfTheResultKind)
{
    const uint32_t codes[] = {CD_INTEGER1, CD_INTEGER8, CD_LOGICAL4, CD_REAL4, CD_REAL8, CD_DDREAL,
                              CD_HREAL,    CD_COMPLEX4, CD_COMPLEX8, CD_DDCOMPLEX, CD_HCOMPLEX};
    for (uint32_t code : codes) {
        SCOPED_TRACE(code);
        // The operands have no value to read, so the fold must settle the result from the extent 0
        // alone.
        Inode r = dot(valueless(code, shape_of({0})), valueless(code, shape_of({0})));
        ASSERT_EQ(fold_dot(r), 1);
        ASSERT_TRUE(is_constant(r));
        switch (code) {
        case CD_REAL4: EXPECT_EQ(get_fscalar(r), 0.0f); break;
        case CD_REAL8: EXPECT_EQ(get_dscalar(r), 0.0); break;
        case CD_HREAL: EXPECT_EQ(get_hscalar(r), 0.0f); break;
        case CD_DDREAL: EXPECT_EQ(get_ddscalar(r).hi, 0.0); break;
        case CD_COMPLEX4: EXPECT_EQ(get_cscalar(r).re, 0.0f); EXPECT_EQ(get_cscalar(r).im, 0.0f); break;
        case CD_COMPLEX8: EXPECT_EQ(get_dcscalar(r).re, 0.0); EXPECT_EQ(get_dcscalar(r).im, 0.0); break;
        case CD_DDCOMPLEX: EXPECT_EQ(get_ddcscalar(r).re.hi, 0.0); EXPECT_EQ(get_ddcscalar(r).im.hi, 0.0); break;
        // One comparison covers both halves of the word, so both parts must be +0.
        case CD_HCOMPLEX: EXPECT_EQ(get_hcscalar(r), 0u); break;
        // Integer and logical kinds share this branch; for LOGICAL the zero means false.
        default: EXPECT_EQ(get_iscalar(r), 0); break;
        }
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(DotMatmul, DotProductOfAVariableIsLeftAlone)
{
    Inode r = dot(intrinsic_reference::variable(CD_REAL4, shape_of({2})), array<float>(CD_REAL4, {1.0f, 2.0f}));
    // A variable is no error: the status is 1 and no value is formed, whichever argument is the
    // variable.
    EXPECT_EQ(fold_dot(r), 1);
    EXPECT_FALSE(is_constant(r));
    r = dot(array<float>(CD_REAL4, {1.0f, 2.0f}), intrinsic_reference::variable(CD_REAL4, shape_of({2})));
    EXPECT_EQ(fold_dot(r), 1);
    EXPECT_FALSE(is_constant(r));
    EXPECT_FALSE(value_exists(r));
}

// ---------------------------------------------------------------------------
// MATMUL.

TEST_F(DotMatmul, MatmulOfTheThreeForms)
{
    // (2,3) x (3,2), column by column: A = [1 3 5; 2 4 6], B = [1 4; 2 5; 3 6].
    auto a = [] { return int_array(CD_INTEGER4, {1, 2, 3, 4, 5, 6}, shape_of({2, 3})); };
    Inode r = matmul(a(), int_array(CD_INTEGER4, {1, 2, 3, 4, 5, 6}, shape_of({3, 2})));
    ASSERT_EQ(evaluate_matmul(r), 1);
    ASSERT_TRUE(is_constant(r));
    // Elements come column by column: 1*1 + 3*2 + 5*3 = 22 and 2*1 + 4*2 + 6*3 = 28 form the first
    // column, then 49 and 64 the second.
    EXPECT_EQ(elements<int32_t>(r, 4), (std::vector<int32_t>{22, 28, 49, 64}));
    // (2,3) x (3): matrix times vector.
    r = matmul(a(), int_array(CD_INTEGER4, {1, 0, -1}));
    ASSERT_EQ(evaluate_matmul(r), 1);
    // The vector (1, 0, -1) subtracts the third column from the first: 1 - 5 and 2 - 6.
    EXPECT_EQ(elements<int32_t>(r, 2), (std::vector<int32_t>{-4, -4}));
    // (2) x (2,3): vector times matrix.
    r = matmul(int_array(CD_INTEGER4, {1, -1}), a());
    ASSERT_EQ(evaluate_matmul(r), 1);
    // Each result element is row 1 minus row 2 within one column: 1 - 2, 3 - 4, 5 - 6.
    EXPECT_EQ(elements<int32_t>(r, 3), (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(DotMatmul, MatmulOfMixedKindsConvertsTheOtherOperand)
{
    // INTEGER(1) x REAL double: A converted to double, B read in place and
    // left as it was.
    const std::vector<double> b_values{0.5, 0.25, 0.125, 1.0};
    Inode b = array<double>(CD_REAL8, b_values, shape_of({2, 2}));
    Inode r = matmul(int_array(CD_INTEGER1, {1, 2, 3, 4}, shape_of({2, 2})), b);
    ASSERT_EQ(tree_node(r)->cdtype, CD_REAL8);
    ASSERT_EQ(evaluate_matmul(r), 1);
    // A is [1 3; 2 4] and B is [0.5 0.125; 0.25 1], so the first element is 0.5 + 3 * 0.25 = 1.25
    // and the last 2 * 0.125 + 4 = 4.25. All values are exact in double, which allows the direct
    // comparison.
    EXPECT_EQ(elements<double>(r, 4), (std::vector<double>{1.25, 2.0, 3.125, 4.25}));
    // B already has the result kind and is used in place, so the product must not write into its
    // buffer.
    EXPECT_EQ(elements<double>(b, 4), b_values);
    // REAL double x COMPLEX single: both converted to COMPLEX double.
    r = matmul(array<double>(CD_REAL8, {0.1}, shape_of({1, 1})), array<Complex>(CD_COMPLEX4, {{1.0f, 2.0f}}, shape_of({1, 1})));
    ASSERT_EQ(tree_node(r)->cdtype, CD_COMPLEX8);
    ASSERT_EQ(evaluate_matmul(r), 1);
    const DComplex c = elements<DComplex>(r, 1)[0];
    EXPECT_EQ(c.re, 0.1);
    EXPECT_EQ(c.im, 0.2);
    // LOGICAL(1) x LOGICAL(4): the OR of the ANDs.
    r = matmul(int_array(CD_LOGICAL1, {1, 0, 0, 0}, shape_of({2, 2})), int_array(CD_LOGICAL4, {0, 1, 1, 0}, shape_of({2, 2})));
    ASSERT_EQ(tree_node(r)->cdtype, CD_LOGICAL4);
    ASSERT_EQ(evaluate_matmul(r), 1);
    // A is true only at (1,1) and B at (2,1) and (1,2), so only element (1,2) of the result is
    // true, the third in column order.
    EXPECT_EQ(elements<int32_t>(r, 4), (std::vector<int32_t>{0, 0, 1, 0}));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(DotMatmul, MatmulOfEmptyOperandsAndResults)
{
    // m = 0: zeros of the result kind, no operand value read.
    Inode r = matmul(valueless(CD_REAL4, shape_of({4, 0})), valueless(CD_INTEGER4, shape_of({0, 3})));
    ASSERT_EQ(evaluate_matmul(r), 1);
    ASSERT_TRUE(is_constant(r));
    // The result has 4 * 3 elements, each an empty sum, so a value of twelve zeros is stored even
    // though the operands have no elements.
    EXPECT_EQ(elements<float>(r, 12), std::vector<float>(12, 0.0f));
    r = matmul(valueless(CD_LOGICAL4, shape_of({0})), valueless(CD_LOGICAL4, shape_of({0, 2})));
    ASSERT_EQ(evaluate_matmul(r), 1);
    EXPECT_EQ(elements<int32_t>(r, 2), std::vector<int32_t>(2, 0));
    // Results without elements: constant, no value, no operand read.
    const std::vector<std::pair<Shapeptr, Shapeptr>> empty = {
        {shape_of({0, 3}), shape_of({3, 5})}, {shape_of({2, 3}), shape_of({3, 0})}, {shape_of({0, 3}), shape_of({3})},
        {shape_of({3}), shape_of({3, 0})}};
    // A zero extent in the result itself is different from a zero inner extent: nothing is stored,
    // yet the reference becomes constant. Code that meets a constant node must therefore not
    // assume that a value exists.
    for (const auto &[sa, sb] : empty) {
        r = matmul(valueless(CD_INTEGER4, sa), valueless(CD_INTEGER4, sb));
        ASSERT_EQ(evaluate_matmul(r), 1);
        EXPECT_TRUE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(DotMatmul, MatmulIntegerOverflowWrapsSilently)
{
    Inode r = matmul(int_array(CD_INTEGER1, {100, 100}, shape_of({1, 2})), int_array(CD_INTEGER1, {1, 1}, shape_of({2, 1})));
    ASSERT_EQ(evaluate_matmul(r), 1);
    // The sum 200 keeps its low 8 bits: 200 - 256 = -56. DOT_PRODUCT reports an error for the same
    // operands.
    EXPECT_EQ(elements<int8_t>(r, 1)[0], -56);
    r = matmul(int_array(CD_INTEGER8, {std::numeric_limits<int64_t>::max()}, shape_of({1, 1})),
               int_array(CD_INTEGER8, {2}, shape_of({1})));
    ASSERT_EQ(evaluate_matmul(r), 1);
    // Twice 2**63 - 1 is 2**64 - 2, which wraps to -2 in 64 bits.
    EXPECT_EQ(elements<int64_t>(r, 1)[0], -2);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(DotMatmul, MatmulOverflowAndInvalidResultsPerKind)
{
    struct Bad {
        const char *what;
        Inode a, b;
        bool invalid;  // the invalid-result error, else 3936
    };
    // The first offending element in array order decides the message: a NaN ahead of an infinity
    // gives the invalid-result error, an infinity ahead of a NaN gives 3936. In the double-double
    // kinds a NaN is reported as 3936 too. Unlike in DOT_PRODUCT, a NaN in single, double or half
    // is an error here.
    const std::vector<Bad> rows = {
        {"single infinite first element", array<float>(CD_REAL4, {3e38f, 1.0f}, shape_of({2, 1})),
         array<float>(CD_REAL4, {10.0f}, shape_of({1, 1})), false},
        {"single NaN", array<float>(CD_REAL4, {FNAN}, shape_of({1, 1})), array<float>(CD_REAL4, {1.0f}), true},
        {"double infinite", array<double>(CD_REAL8, {1e308}, shape_of({1, 1})), array<double>(CD_REAL8, {10.0}), false},
        {"double NaN before a later infinity", array<double>(CD_REAL8, {DNAN, 1e308}, shape_of({2, 1})),
         array<double>(CD_REAL8, {10.0}), true},
        {"half infinite", half_array({300.0f}, shape_of({1, 1})), half_array({300.0f}), false},
        {"half NaN", array<uint16_t>(CD_HREAL, {0x7E00}, shape_of({1, 1})), half_array({1.0f}), true},
        {"complex NaN in the last imaginary part",
         array<Complex>(CD_COMPLEX4, {{1.0f, 0.0f}, {1.0f, FNAN}}, shape_of({2, 1})),
         array<Complex>(CD_COMPLEX4, {{1.0f, 0.0f}}), true},
        {"complex infinity before a later NaN", array<Complex>(CD_COMPLEX4, {{3e38f, 0.0f}, {1.0f, FNAN}}, shape_of({2, 1})),
         array<float>(CD_REAL4, {10.0f}), false},
        {"double complex infinite", array<DComplex>(CD_COMPLEX8, {{1e308, 0.0}}, shape_of({1, 1})),
         array<DComplex>(CD_COMPLEX8, {{10.0, 0.0}}), false},
        {"complex half NaN", array<uint32_t>(CD_HCOMPLEX, {0x7E00u << 16}, shape_of({1, 1})),
         array<uint32_t>(CD_HCOMPLEX, {half(1.0f)}), true},
        {"double-double NaN high part", array<DDReal>(CD_DDREAL, {{DNAN, 0.0}}, shape_of({1, 1})),
         array<DDReal>(CD_DDREAL, {{1.0, 0.0}}), false},
        {"double-double infinite", array<DDReal>(CD_DDREAL, {{1e308, 0.0}}, shape_of({1, 1})),
         array<DDReal>(CD_DDREAL, {{10.0, 0.0}}), false},
        {"double-double complex NaN", array<DDComplex>(CD_DDCOMPLEX, {{{0.0, 0.0}, {DNAN, 0.0}}}, shape_of({1, 1})),
         array<DDComplex>(CD_DDCOMPLEX, {{{1.0, 0.0}, {0.0, 0.0}}}), false},
    };
    for (const Bad &b : rows) {
        SCOPED_TRACE(b.what);
        messages().clear();
        Inode r = matmul(b.a, b.b);
        EXPECT_EQ(evaluate_matmul(r), 0);
        // A failed fold must leave no partly filled result behind.
        EXPECT_FALSE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
        ASSERT_EQ(messages().size(), 1u) << describe(messages());
        const Message &m = messages()[0];
        EXPECT_EQ(m.number, b.invalid ? 3000 : 3936);
        EXPECT_EQ(m.msg_class, MC_ERROR);
        // Argument 0 carries the result cdtype, so the intrinsic's name moves to argument 1.
        EXPECT_EQ(m.args[0], tree_node(r)->cdtype);
        EXPECT_STREQ(text_insertion(m, 1), "MATMUL");
    }
}

TEST_F(DotMatmul, MatmulBeyondTheNamedConstantLimitIsLeftUnfolded)
{
    // (10^5, 1) x (1, 10^5): a 10^10-byte product is not formed.
    std::vector<int64_t> ones(100000, 1);
    Inode r = matmul(int_array(CD_INTEGER1, ones, shape_of({100000, 1})), int_array(CD_INTEGER1, ones, shape_of({1, 100000})));
    // Exceeding the limit is not an error; the reference stays as a call with its type and rank
    // unchanged.
    EXPECT_EQ(evaluate_matmul(r), 1);
    EXPECT_FALSE(is_constant(r));
    EXPECT_FALSE(value_exists(r));
    EXPECT_EQ(tree_node(r)->cdtype, CD_INTEGER1);
    EXPECT_EQ(tree_node(r)->rank, 2u);
    // At the limit and one byte beyond it.
    max_param_size = 16;
    // The 2 by 2 INTEGER(4) result takes 4 * 4 = 16 bytes, so a limit of 16 still folds and 15
    // does not: the limit is inclusive. The lambda builds fresh operands for each use.
    auto a = [] { return int_array(CD_INTEGER4, {1, 2, 3, 4}, shape_of({2, 2})); };
    r = matmul(a(), a());
    EXPECT_EQ(evaluate_matmul(r), 1);
    EXPECT_TRUE(is_constant(r));
    max_param_size = 15;
    r = matmul(a(), a());
    EXPECT_EQ(evaluate_matmul(r), 1);
    EXPECT_FALSE(is_constant(r));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(DotMatmul, MatmulOfAVariableIsLeftAlone)
{
    Inode a = intrinsic_reference::variable(CD_REAL4, shape_of({2, 2}));
    // One constant operand is not enough; the reference is returned unfolded with status 1, as for
    // DOT_PRODUCT.
    Inode r = matmul(a, array<float>(CD_REAL4, {1.0f, 2.0f}));
    EXPECT_EQ(evaluate_matmul(r), 1);
    EXPECT_FALSE(is_constant(r));
    EXPECT_FALSE(value_exists(r));
}

}  // namespace
