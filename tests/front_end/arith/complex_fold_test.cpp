// The complex folding drivers and the one-argument drivers.
#include <gtest/gtest.h>

#include <cmath>

#include "arith/arith_kernels.h"
#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "arith/unp.h"
#include "constant_fold_driver.h"
#include "core/string_table.h"
#include "symbols/symbols.h"

using namespace fold_driver;

namespace {

// The tests prepare a result node, fold constant operands into it, and then look at the stored
// value, the constant flag, the return value and the message numbers. Two-operand work goes
// through eval_complex_arith2. The UNP and UCP readers, which fetch a real or complex value from a
// node of another kind, are also tested alone. The one-argument drivers are run with small kernel
// tables defined in the test, so that each kernel status can be provoked at will. Result nodes
// start out not constant, and messages collect in a shared list that is cleared between cases.
class ComplexFold : public Fold {};

bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

Inode op_node(uint32_t ntype, uint32_t code, Shapeptr shape = 0)
{
    Inode n = result_node(code, shape, 0, ntype);
    // With the flags cleared, a later is_constant() can only be true because the driver under test
    // marked the node.
    tree_node(n)->flags = 0;
    return n;
}

// This builds a function reference whose child names the function, for the driver that quotes the
// name in its messages. The child holds the symbol pointer negated.
Inode reference(const char *name, uint32_t code, Shapeptr shape = 0)
{
    Inode n = op_node(N_FUNCTION_REFERENCE, code, shape);
    Symptr sp = 0;
    Symbol *s = nullptr;
    create_new_symbol(&sp, &s, mkstring(name), S_NAME, nullptr);
    PT_addsub(n, PT_create(N_NAME, -int64_t(sp)));
    return n;
}

// The comparison is exact, so it suits results without rounding. It takes -0 and 0 as equal, and a
// NaN is never the same as anything.
bool same(Complex a, Complex b) { return a.re == b.re && a.im == b.im; }

} // namespace

TEST_F(ComplexFold, MixedOperandsAreWidened)
{
    Inode r = op_node(N_PLUS, CD_COMPLEX4);
    // The integer 3 acts as (3, 0), so only the real part changes: (1, 2) + 3 is (4, 2).
    EXPECT_EQ(eval_complex_arith2(r, complex_scalar(1, 2), int_scalar(CD_INTEGER4, 3)), 1);
    EXPECT_TRUE(same(get_cscalar(r), {4, 2}));
    EXPECT_TRUE(is_constant(r));
    Inode d = op_node(N_TIMES, CD_COMPLEX8, mkvshape(2));
    // The scalar (1, 1) serves both elements, and the second is 3 * (1, 1) = (3, 3).
    EXPECT_EQ(eval_complex_arith2(d, array<float>(CD_REAL4, {2, 3}), dcomplex_scalar(1, 1)), 1);
    const auto e = elements<DComplex>(d, 2);
    EXPECT_EQ(e[1].re, 3.0);
    EXPECT_EQ(e[1].im, 3.0);
    Inode dd = op_node(N_MINUS, CD_DDCOMPLEX);
    // 2^53 + 1 does not fit one double but is exact as a double-double, so subtracting 1 gives
    // exactly 2^53. Going through a plain double would lose the 1 first and end at 2^53 - 1.
    EXPECT_EQ(eval_complex_arith2(dd, int_scalar(CD_INTEGER8, (int64_t(1) << 53) + 1), complex_scalar(1, 0)), 1);
    const DDComplex v = get_ddcscalar(dd);
    EXPECT_EQ(v.re.hi + v.re.lo, 9007199254740992.0);
    EXPECT_EQ(v.re.lo, 0.0);
    Inode h = op_node(N_PLUS, CD_HCOMPLEX);
    EXPECT_EQ(eval_complex_arith2(h, hcomplex_scalar(half_of(1), half_of(2)), half_scalar(0.5f)), 1);
    // A half complex is one 32-bit word with the real part in the low 16 bits and the imaginary
    // part in the high 16.
    EXPECT_EQ(get_hcscalar(h), HComplex(half_of(1.5f) | uint32_t(half_of(2)) << 16));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ComplexFold, IntegerAndComplexPowers)
{
    Inode p = op_node(N_POWER, CD_COMPLEX4);
    // An integer exponent must give the exact square, (1 + i)^2 = 2i. The real exponent 2 below is
    // held only to a tolerance of 1e-6.
    EXPECT_EQ(eval_complex_arith2(p, complex_scalar(1, 1), int_scalar(CD_INTEGER4, 2)), 1);
    EXPECT_TRUE(same(get_cscalar(p), {0, 2}));
    Inode q = op_node(N_POWER, CD_COMPLEX4);
    EXPECT_EQ(eval_complex_arith2(q, complex_scalar(1, 1), real_scalar(2)), 1);
    EXPECT_NEAR(get_cscalar(q).im, 2.0f, 1e-6f);
    Inode z = op_node(N_POWER, CD_COMPLEX4);
    // Zero to a negative power has no value: the fold fails with 4031.
    EXPECT_EQ(eval_complex_arith2(z, complex_scalar(0, 0), int_scalar(CD_INTEGER4, -1)), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4031}));
    // Each element its own exponent, read at its own size.
    Inode a = op_node(N_POWER, CD_COMPLEX8, mkvshape(3));
    // The exponents are 2-byte integers, so stepping or reading at 4 bytes would mix neighbours.
    // The elements are 2^3 = 8, i^2 = -1 and 1 / (1 + i) = (0.5, -0.5).
    EXPECT_EQ(eval_complex_arith2(a, array<DComplex>(CD_COMPLEX8, {{2, 0}, {0, 1}, {1, 1}}),
                                  array<int16_t>(CD_INTEGER2, {3, 2, -1})), 1);
    const auto e = elements<DComplex>(a, 3);
    EXPECT_EQ(e[0].re, 8.0);
    EXPECT_EQ(e[1].re, -1.0);
    EXPECT_EQ(e[2].re, 0.5);
    EXPECT_EQ(e[2].im, -0.5);
    Inode empty = op_node(N_POWER, CD_COMPLEX4, mkshape(Shape_record{1, {0}}));
    // Both operations succeed on an array of no elements, but they differ in the flag: the power
    // marks its result constant, while the addition below leaves it unmarked.
    EXPECT_EQ(eval_complex_arith2(empty, array<Complex>(CD_COMPLEX4, {}), int_scalar(CD_INTEGER4, 2)), 1);
    EXPECT_TRUE(is_constant(empty));
    Inode sum = op_node(N_PLUS, CD_COMPLEX4, mkshape(Shape_record{1, {0}}));
    EXPECT_EQ(eval_complex_arith2(sum, array<Complex>(CD_COMPLEX4, {}), complex_scalar(1, 1)), 1);
    EXPECT_FALSE(is_constant(sum));
}

TEST_F(ComplexFold, DivisionByARealZeroAgainstAComplexZero)
{
    // A scalar zero divisor that is real, half or integer is reported as 4028, and the sign of a
    // real zero makes no difference. A complex zero gets 4029 instead.
    EXPECT_EQ(eval_complex_arith2(op_node(N_DIVIDE, CD_COMPLEX4), complex_scalar(1, 1), real_scalar(-0.0f)), 0);
    EXPECT_EQ(eval_complex_arith2(op_node(N_DIVIDE, CD_COMPLEX4), complex_scalar(1, 1), int_scalar(CD_INTEGER4, 0)), 0);
    EXPECT_EQ(eval_complex_arith2(op_node(N_DIVIDE, CD_HCOMPLEX), hcomplex_scalar(half_of(1), 0), half_scalar(0)), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4028, 4028, 4028}));
    messages().clear();
    EXPECT_EQ(eval_complex_arith2(op_node(N_DIVIDE, CD_COMPLEX4), complex_scalar(1, 1), complex_scalar(0, 0)), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4029}));
    messages().clear();
    // An array divisor reaches the kernel: 4029 once, the loop stops.
    Inode a = op_node(N_DIVIDE, CD_COMPLEX4, mkvshape(3));
    // The first element, (2, 2) / 2 = (1, 1), is stored before the zero is met. Only that element
    // is read back, since the loop ends at the second, and the node stays not constant.
    EXPECT_EQ(eval_complex_arith2(a, complex_scalar(2, 2), array<float>(CD_REAL4, {2, 0, 1})), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4029}));
    EXPECT_TRUE(same(elements<Complex>(a, 1)[0], {1, 1}));
    EXPECT_FALSE(is_constant(a));
}

TEST_F(ComplexFold, StatusMessages)
{
    Inode r = op_node(N_TIMES, CD_COMPLEX4);
    // The products are near 9e76, far above the single maximum of about 3.4e38, so the fold fails.
    // The second message argument is the name of the operation as text.
    EXPECT_EQ(eval_complex_arith2(r, complex_scalar(3e38f, 3e38f), complex_scalar(3e38f, 3e38f)), 0);
    ASSERT_EQ(numbers(), (std::vector<int>{4014}));
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[1]), "multiplication");
    messages().clear();
    Inode u = op_node(N_DIVIDE, CD_COMPLEX4);
    // The quotient 1e-60 is too small even for a subnormal single. Underflow is only a warning:
    // the call returns 1 and the node becomes constant.
    EXPECT_EQ(eval_complex_arith2(u, complex_scalar(1e-30f, 0), complex_scalar(1e30f, 0)), 1);
    ASSERT_EQ(numbers(), (std::vector<int>{4301}));
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[1]), "division");
    EXPECT_TRUE(is_constant(u));
    messages().clear();
    Inode s = op_node(N_TIMES, CD_COMPLEX4);
    // The product 1e-40 lies below the smallest normal single, about 1.2e-38, but is still
    // representable as a subnormal.
    EXPECT_EQ(eval_complex_arith2(s, complex_scalar(1e-20f, 0), complex_scalar(1e-20f, 0)), 1);
    EXPECT_TRUE(messages().empty()) << "subnormal results are not reported";
    Inode o = op_node(N_PLUS, CD_HCOMPLEX);
    // Each operand fits a half, but the sum 120000 is above the largest half, 65504.
    EXPECT_EQ(eval_complex_arith2(o, hcomplex_scalar(half_of(60000), 0), hcomplex_scalar(half_of(60000), 0)), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4015})) << "half complex reports like every other kind";
}

TEST_F(ComplexFold, HalfComplexOfALargeIntegerSaturatesWithAnError)
{
    // Beyond the half range the integer becomes the largest half of its
    // own sign, reported as the integer to half complex conversion is.
    UCP plus = new_UCP_from_node(int_scalar(CD_INTEGER4, 70000));
    EXPECT_EQ(HComplex_UCP_value(plus), HComplex(HALF_HUGE));
    UCP minus = new_UCP_from_node(int_scalar(CD_INTEGER4, -70000));
    EXPECT_EQ(HComplex_UCP_value(minus), HComplex(HALF_NEGATIVE_HUGE));
    EXPECT_EQ(describe(messages()), "3847/3(3,18,) 3847/3(3,18,) ");
    messages().clear();
    // Halves from 2048 up are 2 apart, so 2049 is a tie and goes to the even neighbour 2048, which
    // is 0x6800. The zero imaginary part leaves the high 16 bits clear.
    UCP lossy = new_UCP_from_node(int_scalar(CD_INTEGER4, 2049));
    EXPECT_EQ(HComplex_UCP_value(lossy), HComplex(0x6800));
    EXPECT_EQ(numbers(), (std::vector<int>{3852}));
}

TEST_F(ComplexFold, UnpackedReaders)
{
    // The high part is the nearest double and the low part is what rounding left over: 2^63 - 1
    // splits into 2^63 and -1. INT64_MIN is already a double, so its low part is 0.
    EXPECT_EQ(exact_split(INT64_MAX).hi, 9223372036854775808.0);
    EXPECT_EQ(exact_split(INT64_MAX).lo, -1.0);
    EXPECT_EQ(exact_split(INT64_MIN).lo, 0.0);
    EXPECT_EQ(exact_split((int64_t(1) << 53) + 1).lo, 1.0);
    UNP zero = new_UNP_from_node(int_scalar(CD_INTEGER4, 0));
    // The two readers treat special values differently. An integer zero gives 1 in single but 0 in
    // double-double, and a NaN gives -1 in single but stays NaN in double-double. Both keep the
    // sign of a negative real zero.
    EXPECT_EQ(float_UNP_sign_or_zero(zero), 1.0f);
    EXPECT_EQ(DDReal_UNP_sign_or_zero(zero), 0.0);
    UNP nz = new_UNP_from_node(real_scalar(-0.0f));
    EXPECT_TRUE(std::signbit(float_UNP_sign_or_zero(nz)));
    EXPECT_TRUE(std::signbit(DDReal_UNP_sign_or_zero(nz)));
    UNP nan = new_UNP_from_node(real_scalar(std::nanf("")));
    EXPECT_EQ(float_UNP_sign_or_zero(nan), -1.0f);
    EXPECT_TRUE(std::isnan(DDReal_UNP_sign_or_zero(nan)));
    UCP c = new_UCP_from_node(int_scalar(CD_INTEGER4, 16777217));
    // 16777217 is 2^24 + 1, the first positive integer a single cannot hold, so it is read as 2^24
    // with warning 3852.
    EXPECT_EQ(Complex_UCP_value(c).re, 16777216.0f);
    UCP c2 = new_UCP_from_node(int_scalar(CD_INTEGER4, 16777216));
    Complex_UCP_value(c2);
    UCP c3 = new_UCP_from_node(int_scalar(CD_INTEGER2, 32767));
    Complex_UCP_value(c3);
    UCP c4 = new_UCP_from_node(int_scalar(CD_INTEGER8, INT64_MAX));
    Complex_UCP_value(c4);
    DComplex_UCP_value(c4);
    // The three warnings come from 2^24 + 1 in single and from INT64_MAX in single and again in
    // double. The values 2^24 and 32767 are exact and add none.
    EXPECT_EQ(numbers(), (std::vector<int>{3852, 3852, 3852}));
    float h = 0;
    messages().clear();
    EXPECT_EQ(checked_HReal_UNP_value(&h, new_UNP_from_node(int_scalar(CD_INTEGER4, 70000))), 1);
    EXPECT_EQ(h, 70000.0f);
    // This global is consulted at each read. Before it is set, 70000 is passed on as a single with
    // status 1 and no message; afterwards the same value gives status 6, a result of 0 and message
    // 5328.
    round_hreal_option = 1;
    EXPECT_EQ(checked_HReal_UNP_value(&h, new_UNP_from_node(int_scalar(CD_INTEGER4, 70000))), 6);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(numbers(), (std::vector<int>{5328}));
    // A scalar serves every element: its pointer stays null.
    UNP s = new_UNP_from_node(real_scalar(2));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(float_UNP_value(s), 2.0f);
        advance(s);
    }
    EXPECT_EQ(s.element, nullptr);
    UNP ha = new_UNP_from_node(array<uint16_t>(CD_HREAL, {half_of(1.5f), half_of(-3)}));
    // An array reader does move: one step leads from 1.5 to -3, which is read from its 2-byte half
    // form.
    advance(ha);
    EXPECT_EQ(float_UNP_value(ha), -3.0f);
}

TEST_F(ComplexFold, OneArgumentDrivers)
{
    Inode n = op_node(N_UMINUS, CD_REAL8, mkvshape(2));
    negate_real(n, array<double>(CD_REAL8, {1, -2}));
    EXPECT_EQ(elements<double>(n, 2), (std::vector<double>{-1, 2}));
    EXPECT_TRUE(is_constant(n));
    Inode h = op_node(N_UMINUS, CD_HREAL);
    negate_real(h, half_scalar(1.5f));
    EXPECT_EQ(get_hscalar(h), -1.5f);
    Inode empty = op_node(N_UMINUS, CD_REAL4, mkshape(Shape_record{1, {0}}));
    // An array of no elements becomes constant without any value block being stored for it.
    negate_real(empty, array<float>(CD_REAL4, {}));
    EXPECT_TRUE(is_constant(empty));
    EXPECT_FALSE(value_exists(empty));

    // A test-only table: doubling, which overflows at the third element.
    struct K {
        // The status steers the driver: 4 for overflow, 3 for a reportable but harmless result, 1
        // for normal. The value 1e-30 is just a trigger for status 3; doubling it loses nothing.
        static int twice(float *r, float x) { *r = 2 * x; return std::isinf(*r) ? 4 : (x == 1e-30f ? 3 : 1); }
        static int twice_d(double *r, double x) { *r = 2 * x; return 1; }
        static int twice_c(Complex *r, Complex x) { *r = {2 * x.re, 2 * x.im}; return 1; }
    };
    // The third slot is null, so the cases below must keep to single, double and half values.
    const Kernel_table twice_fun{kernel_slot(K::twice), kernel_slot(K::twice_d), nullptr, kernel_slot(K::twice), 12, "TWICE"};
    Inode a = op_node(N_FUNCTION_REFERENCE, CD_REAL4, mkvshape(4));
    // 3e38 doubles to infinity, which ends the loop with one message. The results 2 and 4 stored
    // before it remain readable.
    EXPECT_EQ(evaluate_real_fun_1x(a, array<float>(CD_REAL4, {1, 2, 3e38f, 4}), twice_fun), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4433}));
    EXPECT_EQ(elements<float>(a, 2), (std::vector<float>{2, 4}));
    messages().clear();
    Inode u = op_node(N_FUNCTION_REFERENCE, CD_REAL4, mkvshape(3));
    // Two of the elements return status 3, yet the message is given once for the whole array and
    // the fold succeeds.
    EXPECT_EQ(evaluate_real_fun_1x(u, array<float>(CD_REAL4, {1e-30f, 1, 1e-30f}), twice_fun), 1);
    EXPECT_EQ(numbers(), (std::vector<int>{4299}));
    messages().clear();
    // A half result under "+" stays at single precision; at the top it is
    // rounded.
    const float third = 1.0f / 3.0f;
    Inode top = op_node(N_FUNCTION_REFERENCE, CD_HREAL);
    evaluate_real_fun_1x(top, half_scalar(third), twice_fun);
    EXPECT_EQ(get_hscalar(top), __ZUNf90_HReal_to_float(half_of(2 * third)));
    Inode plus = op_node(N_PLUS, CD_HREAL);
    Inode inner = op_node(N_FUNCTION_REFERENCE, CD_HREAL);
    // The reference must be hung under the plus before it is evaluated, because the driver decides
    // about rounding from the node's parent.
    PT_addsub(plus, inner);
    evaluate_real_fun_1x(inner, half_scalar(third), twice_fun);
    EXPECT_EQ(get_hscalar(inner), 2 * third);

    // AINT-like conversion to another kind: a double result stored as half
    // overflows at the top (4432 names the function), folds under "*".
    Inode c = reference("AINT", CD_HREAL);
    EXPECT_EQ(evaluate_real_fun_1c(c, double_scalar(1e10 / 2), twice_fun), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4432}));
    Inode times = op_node(N_TIMES, CD_HREAL);
    Inode ci = reference("AINT", CD_HREAL);
    PT_addsub(times, ci);
    // The doubled value is 1e10 again, but below a multiplication it is kept in single precision,
    // where it fits, so no half overflow arises.
    EXPECT_EQ(evaluate_real_fun_1c(ci, double_scalar(1e10 / 2), twice_fun), 1);
    EXPECT_EQ(get_hscalar(ci), 1e10f);
    Inode single = reference("AINT", CD_REAL4);
    // The kernel result 2e300 is a valid double but too large for the single result.
    EXPECT_EQ(evaluate_real_fun_1c(single, double_scalar(1e300), twice_fun), 0);
    Inode ca = reference("AINT", CD_REAL8, mkvshape(2));
    EXPECT_EQ(evaluate_real_fun_1c(ca, array<float>(CD_REAL4, {1, 2}), twice_fun), 1);
    EXPECT_EQ(elements<double>(ca, 2), (std::vector<double>{2, 4}));

    // Only the first slot is filled, so this table can serve single complex arguments and no other
    // kind.
    const Kernel_table twice_c{kernel_slot(K::twice_c), nullptr, nullptr, nullptr, 12, "TWICE"};
    Inode z = reference("TWICE", CD_COMPLEX4, mkvshape(2));
    EXPECT_EQ(evaluate_complex_funx1(z, array<Complex>(CD_COMPLEX4, {{1, 2}, {3, 4}}), twice_c), 1);
    EXPECT_TRUE(same(elements<Complex>(z, 2)[1], {6, 8}));
    Inode zs = reference("TWICE", CD_COMPLEX4);
    EXPECT_EQ(evaluate_complex_funx1(zs, complex_scalar(1, -1), twice_c), 1);
    EXPECT_TRUE(same(get_cscalar(zs), {2, -2}));
}
