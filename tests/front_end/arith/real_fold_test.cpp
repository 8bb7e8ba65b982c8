// The real folding drivers: scalar and array operand combinations, the stop
// at a failing element, one warning per fold, the half operand-context
// rule, NEAREST's rounding warning, the real-with-integer and
// real-to-integer drivers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "arith/arith_kernels.h"
#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "constant_fold_driver.h"
#include "core/string_table.h"
#include "intrinsics/elemental_kernels.h"
#include "symbols/symbols.h"

using namespace fold_driver;

namespace {

class RealFold : public Fold {};

// Tests the flag that a fold sets on success; op_node clears it first, so a true answer comes from
// the fold.
bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// A result node of an operator, not constant until the fold says so.
Inode op_node(uint32_t ntype, uint32_t code, Shapeptr shape = 0)
{
    // Clearing the flags wipes whatever result_node set, which makes the later is_constant checks
    // meaningful.
    Inode n = result_node(code, shape, 0, ntype);
    tree_node(n)->flags = 0;
    return n;
}

// A reference to the intrinsic `name`: its first daughter names the symbol.
Inode reference(const char *name, uint32_t code, Shapeptr shape = 0)
{
    Inode n = op_node(N_FUNCTION_REFERENCE, code, shape);
    Symptr sp = 0;
    Symbol *s = nullptr;
    create_new_symbol(&sp, &s, mkstring(name), S_NAME, nullptr);
    // The name node carries the symbol pointer negated; symbol_of goes down to this node and turns
    // it back into a Symbol.
    PT_addsub(n, PT_create(N_NAME, -int64_t(sp)));
    return n;
}

Symbol *symbol_of(Inode reference) { return symptr_to_symbolptr(SYMPTR(Inode(DOWN(reference)))); }

Inode real_array(const std::vector<float> &v) { return array<float>(CD_REAL4, v); }

// Hangs the child under a new parent and returns the child, because the half rounding rule depends
// on the type of the node above the one being folded.
Inode with_parent(Inode child, uint32_t parent_type)
{
    Inode parent = PT_create(parent_type, 0);
    PT_addsub(parent, child);
    return child;
}

// Test-only two-argument tables: a kernel that returns a chosen status by
// the operand's value.
int status_by_value(float *r, float a, float b)
{
    *r = a + b;
    // Operand values 1 to 6 come back as the status, so the test data chooses the outcome; other
    // values, such as 0, give 1, normal.
    return a >= 1.0f && a <= 6.0f ? int(a) : 1;
}
// Two kernel slots are null, so the tests using this table stay with REAL4 results.
const Kernel_table probe_fun{kernel_slot(status_by_value), nullptr, nullptr, kernel_slot(status_by_value), 15, "ATAN2"};

} // namespace

TEST_F(RealFold, ScalarAndArrayCombinations)
{
    // scalar + scalar, scalar * array, array - scalar, array / array
    Inode s = op_node(N_PLUS, CD_REAL4);
    // The integer operand is converted to the result's type before the addition: 1.5 + 2 = 3.5.
    EXPECT_EQ(eval_real_arith2(s, real_scalar(1.5f), int_scalar(CD_INTEGER4, 2)), 1);
    EXPECT_EQ(get_fscalar(s), 3.5f);
    EXPECT_TRUE(is_constant(s));

    Inode sa = op_node(N_TIMES, CD_REAL8, mkvshape(3));
    // The array is single but the result is REAL8, so its elements are widened as they are read.
    EXPECT_EQ(eval_real_arith2(sa, double_scalar(2), array<float>(CD_REAL4, {1, 2, 3})), 1);
    EXPECT_EQ(elements<double>(sa, 3), (std::vector<double>{2, 4, 6}));

    Inode as = op_node(N_MINUS, CD_REAL4, mkvshape(3));
    // Both operands are arrays of different types, matched element by element: 1-1, 2-(-1) and
    // 3-2.
    EXPECT_EQ(eval_real_arith2(as, real_array({1, 2, 3}), array<int8_t>(CD_INTEGER1, {1, -1, 2})), 1);
    EXPECT_EQ(elements<float>(as, 3), (std::vector<float>{0, 3, 1}));

    Inode aa = op_node(N_DIVIDE, CD_DDREAL, mkvshape(2));
    EXPECT_EQ(eval_real_arith2(aa, array<DDReal>(CD_DDREAL, {{1, 0}, {9, 0}}), array<int64_t>(CD_INTEGER8, {4, 3})), 1);
    const auto q = elements<DDReal>(aa, 2);
    EXPECT_EQ(q[0].hi, 0.25);
    EXPECT_EQ(q[1].hi, 3.0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(RealFold, ArrayStopsAtItsThirdElement)
{
    Inode r = op_node(N_TIMES, CD_REAL4, mkvshape(5));
    // 3e38*10 exceeds the single limit of about 3.4e38, so the fold fails at the third element and
    // the node stays non-constant.
    EXPECT_EQ(eval_real_arith2(r, real_array({1, 2, 3e38f, 4, 5}), real_scalar(10)), 0);
    EXPECT_FALSE(is_constant(r));
    // Only the two elements before the failure have defined contents, so no more are read.
    const auto e = elements<float>(r, 2);
    EXPECT_EQ(e, (std::vector<float>{10, 20}));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].number, 4015);
    EXPECT_EQ(messages()[0].msg_class, 3);
}

TEST_F(RealFold, OneUnderflowWarningForManyUnderflowsAndUnderflowBeforeSubnormal)
{
    Warn_subnormal = 1;
    Inode r = op_node(N_TIMES, CD_REAL4, mkvshape(5));
    // A product such as 1e-30*1e-20 = 1e-50 is below the smallest single, about 1.4e-45. Underflow
    // does not fail the fold: the result is constant and the array gets one 4301 in total.
    EXPECT_EQ(eval_real_arith2(r, real_array({1e-30f, 1, 1e-30f, 1e-28f, 2}), real_scalar(1e-20f)), 1);
    EXPECT_TRUE(is_constant(r));
    EXPECT_EQ(numbers(), (std::vector<int>{4301})) << "subnormal element 4 gives no second warning";
    messages().clear();
    Inode s = op_node(N_TIMES, CD_REAL4, mkvshape(2));
    // 1e-24*1e-20 = 1e-44 lies between the smallest single and the smallest normal one, about
    // 1.2e-38, so it is subnormal and gives 4302 while the switch is on.
    EXPECT_EQ(eval_real_arith2(s, real_array({1e-24f, 1}), real_scalar(1e-20f)), 1);
    EXPECT_EQ(numbers(), (std::vector<int>{4302}));
    messages().clear();
    Warn_subnormal = 0;
    EXPECT_EQ(eval_real_arith2(op_node(N_TIMES, CD_REAL4, mkvshape(2)), real_array({1e-24f, 1}), real_scalar(1e-20f)), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(RealFold, DivisionByZeroIsTheKernelsMessageOnly)
{
    Inode r = op_node(N_DIVIDE, CD_REAL4);
    // The division kernel reports 4022 itself, and the driver must not add a second message for
    // the same failure.
    EXPECT_EQ(eval_real_arith2(r, real_scalar(1), real_scalar(0)), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4022}));
    EXPECT_FALSE(value_exists(r));
}

TEST_F(RealFold, PowersChooseTheirTables)
{
    Inode p = op_node(N_POWER, CD_REAL4);
    // An exponent of integer type is not converted to real; the integer-power kernels take it,
    // whatever its width.
    EXPECT_EQ(eval_real_arith2(p, real_scalar(2), int_scalar(CD_INTEGER8, 3)), 1);
    EXPECT_EQ(get_fscalar(p), 8.0f);
    Inode q = op_node(N_POWER, CD_REAL4, mkvshape(3));
    // Negative integer exponents are valid for a real base: 2**(-1) is 0.5.
    EXPECT_EQ(eval_real_arith2(q, real_scalar(2), array<int8_t>(CD_INTEGER1, {1, -1, 3})), 1);
    EXPECT_EQ(elements<float>(q, 3), (std::vector<float>{2, 0.5f, 8}));
    Inode h = op_node(N_POWER, CD_REAL4);
    EXPECT_EQ(eval_real_arith2(h, real_scalar(4), real_scalar(1.5f)), 1);
    EXPECT_EQ(get_fscalar(h), 8.0f);
    Inode i = op_node(N_POWER, CD_REAL4);
    // The base may be an integer too; it is converted to the result type, giving 2*sqrt(2).
    EXPECT_EQ(eval_real_arith2(i, int_scalar(CD_INTEGER4, 2), real_scalar(1.5f)), 1) << "2**1.5";
    EXPECT_FLOAT_EQ(get_fscalar(i), std::sqrt(2.0f) * 2.0f);
    Inode a = op_node(N_POWER, CD_REAL8, mkvshape(2));
    EXPECT_EQ(eval_real_arith2(a, double_scalar(4), array<double>(CD_REAL8, {1.5, 1.5})), 1);
    EXPECT_EQ(elements<double>(a, 2), (std::vector<double>{8, 8}));
    Inode o = op_node(N_POWER, CD_REAL4);
    EXPECT_EQ(eval_real_arith2(o, real_scalar(1e30f), real_scalar(2)), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].number, 4015);
    // Message arguments are plain integers; here the second one carries the address of the
    // operation's text.
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[1]), "exponentiation");
    messages().clear();
    // The message shows which table ran: an integer zero exponent gives 4023, where a real one
    // would give 4027.
    EXPECT_EQ(eval_real_arith2(op_node(N_POWER, CD_REAL4), real_scalar(0), int_scalar(CD_INTEGER4, 0)), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4023}));
}

TEST_F(RealFold, OverflowNamesTheResultTypeAndTheOperation)
{
    Inode r = op_node(N_PLUS, CD_REAL4);
    // The sum 6.8e38 is past the single limit. The first argument is the type's text, checked only
    // for not being empty.
    EXPECT_EQ(eval_real_arith2(r, real_scalar(3.4e38f), real_scalar(3.4e38f)), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].number, 4015);
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[1]), "addition");
    EXPECT_NE(std::strlen(reinterpret_cast<const char *>(messages()[0].args[0])), 0u);
}

TEST_F(RealFold, HalfOperandContext)
{
    // a*b+c with half a, b, c: the product, whose parent is "+", is kept
    // at single precision; the sum at the top is rounded to half.
    const float a = 1.1f, b = 1.3f, c = 0.0f;
    Inode sum = op_node(N_PLUS, CD_HREAL);
    Inode product = op_node(N_TIMES, CD_HREAL);
    // The product must be attached before it is folded, since its place under the sum decides
    // whether it is rounded.
    PT_addsub(sum, product);
    // In half, 1.1 becomes 1126/1024 and 1.3 becomes 1331/1024. Their product is about 1.429277
    // and would round to 1464/1024 = 1.4296875, so a rounded result can be told from an unrounded
    // one.
    const float ha = __ZUNf90_HReal_to_float(half_of(a)), hb = __ZUNf90_HReal_to_float(half_of(b));
    EXPECT_EQ(eval_real_arith2(product, half_scalar(ha), half_scalar(hb)), 1);
    EXPECT_EQ(get_hscalar(product), ha * hb) << "unrounded";
    EXPECT_NE(get_hscalar(product), __ZUNf90_HReal_to_float(half_of(ha * hb)));
    // The sum has no parent, so it is rounded; adding zero leaves the rounded product as the
    // expected value.
    EXPECT_EQ(eval_real_arith2(sum, product, half_scalar(c)), 1);
    EXPECT_EQ(get_hscalar(sum), __ZUNf90_HReal_to_float(half_of(ha * hb)));

    // Each listed parent keeps the result unrounded; another rounds it.
    for (uint32_t parent : {N_LT, N_GE, N_PLUS, N_MINUS, N_TIMES, N_DIVIDE, N_UPLUS, N_UMINUS, N_POWER,
                            N_PAREN, N_FUNCTION_REFERENCE}) {
        Inode p = with_parent(op_node(N_TIMES, CD_HREAL), parent);
        eval_real_arith2(p, half_scalar(ha), half_scalar(hb));
        EXPECT_EQ(get_hscalar(p), ha * hb) << parent;
    }
    // These parents are not on the list, so the product is rounded as it would be at the top of an
    // expression.
    for (uint32_t parent : {N_ARRAY_CONSTRUCTOR, N_CONCAT, N_KEYWORD_ARGUMENT}) {
        Inode p = with_parent(op_node(N_TIMES, CD_HREAL), parent);
        eval_real_arith2(p, half_scalar(ha), half_scalar(hb));
        EXPECT_EQ(get_hscalar(p), __ZUNf90_HReal_to_float(half_of(ha * hb))) << parent;
    }
    // With early rounding every result is rounded (by the kernel).
    round_hreal_option = 1;
    // The parent is "+" again, which kept the value unrounded above; the option overrides that
    // rule.
    Inode p = with_parent(op_node(N_TIMES, CD_HREAL), N_PLUS);
    eval_real_arith2(p, half_scalar(ha), half_scalar(hb));
    EXPECT_EQ(get_hscalar(p), __ZUNf90_HReal_to_float(half_of(ha * hb)));
}

TEST_F(RealFold, HalfPowerOverflowAtTheTopAndInsideAnExpression)
{
    Inode top = op_node(N_POWER, CD_HREAL);
    // 300**2 = 90000 is beyond the half limit 65504. With no parent the result must fit in half,
    // so the fold fails and stores nothing.
    EXPECT_EQ(eval_real_arith2(top, half_scalar(300), int_scalar(CD_INTEGER4, 2)), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4015}));
    EXPECT_FALSE(value_exists(top));
    messages().clear();
    Inode inner = with_parent(op_node(N_POWER, CD_HREAL), N_PLUS);
    // Under "+" the same power stays at single precision, where 90000 is an ordinary value, so no
    // message is due.
    EXPECT_EQ(eval_real_arith2(inner, half_scalar(300), int_scalar(CD_INTEGER4, 2)), 1);
    EXPECT_EQ(get_hscalar(inner), 90000.0f);
    EXPECT_TRUE(messages().empty());
    // A half array element is always rounded.
    Inode arr = op_node(N_TIMES, CD_HREAL, mkvshape(2));
    // The first element, 300*300, overflows in the rounding step and not in the kernel, and is
    // therefore 5330 instead of 4015.
    EXPECT_EQ(eval_real_arith2(arr, array<uint16_t>(CD_HREAL, {half_of(300), half_of(2)}), half_scalar(300)), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{5330}));
}

TEST_F(RealFold, HalfUnderflowOfTheKernelAtTheTop)
{
    // 0.001**20.0: the kernel's zero is an underflow, even though the zero
    // rounds without loss; an array element takes the rounding's status.
    Inode r = op_node(N_POWER, CD_HREAL);
    // The true value is about 1e-60, which is already zero in single, so the scalar fold must take
    // the kernel's status into account to give 5331.
    EXPECT_EQ(eval_real_arith2(r, half_scalar(__ZUNf90_HReal_to_float(half_of(0.001f))), half_scalar(20)), 1);
    EXPECT_EQ(numbers(), (std::vector<int>{5331}));
    messages().clear();
    Inode a = op_node(N_POWER, CD_HREAL, mkvshape(2));
    EXPECT_EQ(eval_real_arith2(a, array<uint16_t>(CD_HREAL, {half_of(0.001f), half_of(0.5f)}), half_scalar(20)), 1);
    // The first element's zero converts to half exactly, and the array path looks only at that
    // conversion, so nothing is reported.
    EXPECT_TRUE(messages().empty());
}

TEST_F(RealFold, SubnormalHalfPrimaryAndArrays)
{
    Warn_subnormal = 1;
    // 1.0E-5_real16*0.5_real16: the left primary is itself subnormal.
    Inode r = op_node(N_TIMES, CD_HREAL);
    Inode left = half_scalar(__ZUNf90_HReal_to_float(half_of(1e-5f)), N_KIND_LITERAL);
    // The operands must be linked below the result node, because the primary test receives only
    // that node and has to find them through it.
    PT_addsub(r, left);
    Inode right = half_scalar(0.5f, N_KIND_LITERAL);
    PT_addnext(left, right);
    // 1e-5 is below the smallest normal half, 2^-14 or about 6.1e-5, and so is the product. The
    // subnormal warning is held back because an operand was subnormal already.
    EXPECT_EQ(eval_real_arith2(r, left, right), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(has_a_subnormal_arithmetic_primary(r), 1);
    // The array form has no primary test.
    Inode a = op_node(N_TIMES, CD_HREAL, mkvshape(1));
    EXPECT_EQ(eval_real_arith2(a, array<uint16_t>(CD_HREAL, {half_of(1e-5f)}), half_scalar(0.5f)), 1);
    EXPECT_EQ(numbers(), (std::vector<int>{5333}));
}

TEST_F(RealFold, IntrinsicTablesAndTheirMessages)
{
    // A test-only table: status 4 is 4433 with the name, 5 is 3996 with
    // the name interned, 3 is one 4299.
    Inode o = op_node(N_FUNCTION_REFERENCE, CD_REAL4, mkvshape(3));
    // The second element returns 4, which fails the whole fold with a single message.
    EXPECT_EQ(evaluate_real_funx2(o, real_array({0, 4, 0}), real_scalar(0), probe_fun), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4433}));
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[0]), "ATAN2");
    messages().clear();
    EXPECT_EQ(evaluate_real_funx2(op_node(N_FUNCTION_REFERENCE, CD_REAL4), real_scalar(5), real_scalar(0), probe_fun), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{3996}));
    // Here the argument is an interned string, so it is compared with mkstring's result; in the
    // 4433 message above it is the address of plain text.
    EXPECT_EQ(Stringptr(messages()[0].args[0]), mkstring("ATAN2"));
    messages().clear();
    // Two elements return 3, yet the fold succeeds and warns once.
    EXPECT_EQ(evaluate_real_funx2(op_node(N_FUNCTION_REFERENCE, CD_REAL4, mkvshape(3)), real_array({3, 0, 3}), real_scalar(0), probe_fun), 1);
    EXPECT_EQ(numbers(), (std::vector<int>{4299}));
    messages().clear();
    EXPECT_EQ(evaluate_real_funx2(op_node(N_FUNCTION_REFERENCE, CD_REAL4), real_scalar(6), real_scalar(0), probe_fun), 0);
    EXPECT_TRUE(messages().empty()) << "6: the kernel reported";
}

TEST_F(RealFold, NearestAndSignReceiveTheSecondOperandsSign)
{
    // The kernel is a static function of a local struct and can reach only static variables, so
    // the value it receives is recorded here.
    static float seen;
    struct K {
        static int k(float *r, float a, float b)
        {
            seen = b;
            *r = a;
            return 1;
        }
    };
    const Kernel_table sign_probe{kernel_slot(K::k), nullptr, nullptr, kernel_slot(K::k), 96, "SIGN"};
    evaluate_real_funx2(op_node(N_FUNCTION_REFERENCE, CD_REAL4), real_scalar(2), real_scalar(-0.5f), sign_probe);
    // The driver passes on only the sign of the second operand: -0.5 arrives as -1.0.
    EXPECT_EQ(seen, -1.0f);
    evaluate_real_funx2(op_node(N_FUNCTION_REFERENCE, CD_REAL4), real_scalar(2), real_scalar(-0.0f), sign_probe);
    EXPECT_EQ(seen, 0.0f);
    // A negative zero stays a negative zero instead of becoming -1; == cannot tell the two zeros
    // apart, so the sign bit is tested.
    EXPECT_TRUE(std::signbit(seen));

    // NEAREST(a*b, 1.0_real16) with a*b held unrounded: 5340, then the
    // kernel runs on the unrounded value.
    const Kernel_table nearest_probe{kernel_slot(K::k), nullptr, nullptr, kernel_slot(K::k), 75, "NEAREST"};
    Inode n = op_node(N_FUNCTION_REFERENCE, CD_HREAL);
    // Halves just above 1 are 2^-10 apart, so 1 + 2^-12 is no half value and would round to 1.0.
    const float unrounded = 1.0f + 0x1p-12f;
    EXPECT_EQ(evaluate_real_funx2(n, half_scalar(unrounded), half_scalar(1), nearest_probe), 1);
    EXPECT_EQ(numbers(), (std::vector<int>{5340}));
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[0]), "NEAREST");
    EXPECT_EQ(get_hscalar(n), unrounded) << "NEAREST results are not rounded by the driver";
}

TEST_F(RealFold, ZeroSizeResults)
{
    Inode r = op_node(N_PLUS, CD_REAL4, mkshape(Shape_record{1, {0}}));
    // The fold succeeds without storing a value or setting the constant flag, so a return of 1
    // does not promise either one.
    EXPECT_EQ(eval_real_arith2(r, array<float>(CD_REAL4, {}), real_scalar(1)), 1);
    EXPECT_FALSE(value_exists(r));
    EXPECT_FALSE(is_constant(r)) << "the evaluator marks zero-size operator results";
    Inode p = op_node(N_POWER, CD_REAL4, mkshape(Shape_record{1, {0}}));
    // A power with no elements differs from the sum above: the driver itself marks it constant,
    // still without a value.
    EXPECT_EQ(eval_real_arith2(p, array<float>(CD_REAL4, {}), int_scalar(CD_INTEGER4, 2)), 1);
    EXPECT_TRUE(is_constant(p));
    EXPECT_FALSE(value_exists(p));
    Inode c = reference("CEILING", CD_INTEGER4, mkshape(Shape_record{1, {0}}));
    EXPECT_EQ(evaluate_real_to_integer_fun(c, array<float>(CD_REAL4, {}), ceiling_fun), 1);
    EXPECT_TRUE(is_constant(c));
    EXPECT_FALSE(value_exists(c));
}

TEST_F(RealFold, RealWithIntegerIntrinsics)
{
    Inode s = reference("SCALE", CD_REAL4);
    // The integer operand is passed before the real one. Doubling the largest single overflows,
    // and 4432 carries the address of the intrinsic's symbol, which is why reference() has to
    // build one.
    EXPECT_EQ(evaluate_real_fun_ri(s, int_scalar(CD_INTEGER4, 1), real_scalar(3.4028235e38f), scale_fun), 0);
    ASSERT_EQ(numbers(), (std::vector<int>{4432}));
    EXPECT_EQ(reinterpret_cast<Symbol *>(messages()[0].args[0]), symbol_of(s));
    messages().clear();
    Inode a = reference("SCALE", CD_REAL8, mkvshape(3));
    // The array may be the integer operand: 1*2**1 = 2 and 1*2**3 = 8, while 2**(-2000) underflows
    // to 0 with one warning and does not stop the fold.
    EXPECT_EQ(evaluate_real_fun_ri(a, array<int16_t>(CD_INTEGER2, {1, -2000, 3}), double_scalar(1), scale_fun), 1);
    EXPECT_EQ(elements<double>(a, 3), (std::vector<double>{2, 0, 8}));
    EXPECT_EQ(numbers(), (std::vector<int>{4299}));
    messages().clear();
    Inode e = reference("SET_EXPONENT", CD_REAL4);
    // Zero has no exponent to replace, so the result is zero whatever the integer is.
    EXPECT_EQ(evaluate_real_fun_ri(e, int_scalar(CD_INTEGER4, 5), real_scalar(0), set_exponent_fun), 1);
    EXPECT_EQ(get_fscalar(e), 0.0f);
    Inode j = reference("BESSEL_JN", CD_REAL8);
    EXPECT_EQ(evaluate_real_fun_ri(j, int_scalar(CD_INTEGER4, 0), double_scalar(0), bessel_jn_fun), 1);
    EXPECT_EQ(get_dscalar(j), 1.0);
    Inode y = reference("BESSEL_YN", CD_REAL4);
    // Y is undefined for a negative argument; the kernel's NaN status becomes 3996 with the
    // interned name.
    EXPECT_EQ(evaluate_real_fun_ri(y, int_scalar(CD_INTEGER4, 1), real_scalar(-1), bessel_yn_fun), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{3996}));
    EXPECT_EQ(Stringptr(messages()[0].args[0]), mkstring("BESSEL_YN"));
}

TEST_F(RealFold, HalfBesselKernels)
{
    // The half elemental Bessel kernels with and without early rounding:
    // the status and the single value left in the result (12345 where the
    // kernel refuses the argument before computing).
    struct Case {
        char form;
        int64_t n;
        float x;
        int32_t early;
        int status;
        uint32_t bits;
    };
    // Early rounding clears the low 13 bits of the single, as in 0xBF418CDA becoming 0xBF418000,
    // and applies the half range to the status. Y of order 5 at 0.001 is about -2.4e17: normal in
    // single, an overflow in half, with the unrounded value left in the result. J of order 12 at
    // 2.5 is about 2.7e-8, under half of 2^-24, and underflows to zero.
    const Case cases[] = {
        {'Y', 3, -2.5f, 0, ST_NAN, 0x4640E400u},
        {'Y', 3, 0.0f, 0, ST_OVERFLOW, 0x4640E400u},
        {'Y', 3, -0.0f, 1, ST_OVERFLOW, 0x4640E400u},
        {'Y', 3, NAN, 0, ST_NAN, 0x7FC00000u},
        {'Y', 3, INFINITY, 0, ST_UNDERFLOW, 0x00000000u},
        {'Y', 3, INFINITY, 1, ST_UNDERFLOW, 0x00000000u},
        {'Y', 3, 2.5f, 0, ST_NORMAL, 0xBF418CDAu},
        {'Y', 3, 2.5f, 1, ST_NORMAL, 0xBF418000u},
        {'Y', 5, 1.0e-3f, 0, ST_NORMAL, 0xDC592036u},
        {'Y', 5, 1.0e-3f, 1, ST_OVERFLOW, 0xDC592036u},
        {'Y', 1, 1.0e-20f, 0, ST_NORMAL, 0xE05CDF32u},
        {'Y', 12, 2.5f, 1, ST_OVERFLOW, 0xC975F58Au},
        {'Y', 60, 2.0f, 0, ST_OVERFLOW, 0xFF800000u},
        {'Y', 8, 2.0f, 1, ST_NORMAL, 0xC4E7C000u},
        {'Y', -1, 2.0f, 0, ST_NAN, 0xFFC00000u},
        {'Y', 0, 20000.0f, 1, ST_NORMAL, 0xBA71E000u},
        {'Y', 1, 1.0e-39f, 0, ST_OVERFLOW, 0xFF800000u},
        {'J', 3, 0.0f, 1, ST_NORMAL, 0x00000000u},
        {'J', 0, 0.0f, 1, ST_NORMAL, 0x3F800000u},
        {'J', 3, 2.5f, 0, ST_NORMAL, 0x3E5DCC7Eu},
        {'J', 3, 2.5f, 1, ST_NORMAL, 0x3E5DC000u},
        {'J', 30, 2.5f, 1, ST_UNDERFLOW, 0x00000000u},
        {'J', 12, 2.5f, 1, ST_UNDERFLOW, 0x00000000u},
        {'J', 3, -2.5f, 1, ST_NORMAL, 0xBE5DC000u},
        {'J', 3, NAN, 1, ST_NAN, 0x7FC00000u},
        {'J', 3, INFINITY, 1, ST_UNDERFLOW, 0x00000000u},
    };
    for (const Case &c : cases) {
        // Set for each case, because the option is global and would otherwise carry over from the
        // previous row.
        round_hreal_option = c.early;
        float r = 12345.0f;
        int s = c.form == 'Y' ? h_bessel_yn(c.n, &r, c.x) : h_bessel_jn(c.n, &r, c.x);
        uint32_t bits = 0;
        // Comparing bits lets NaN results match and checks their sign, as in 0x7FC00000 against
        // 0xFFC00000.
        std::memcpy(&bits, &r, sizeof bits);
        EXPECT_EQ(s, c.status) << c.form << " " << c.n << " " << c.x << " " << c.early;
        EXPECT_EQ(bits, c.bits) << c.form << " " << c.n << " " << c.x << " " << c.early;
    }
}

TEST_F(RealFold, CeilingFloorAndExponentAtTheKindLimits)
{
    struct Case {
        const Kernel_table *table;
        uint32_t code;
        float x;
        int ok;
        int64_t value;
    };
    // The range check applies to the rounded integer, not to the operand: the ceiling of 126.5 is
    // 127 and fits one byte, while that of 127.5 is 128 and does not. Downward, -128.0 fits but
    // the floor of -128.5 is -129. For 8 bytes, 9.3e18 is past the limit of about 9.22e18.
    const Case cases[] = {
        {&ceiling_fun, CD_INTEGER1, 127.5f, 0, 0},     {&ceiling_fun, CD_INTEGER1, 126.5f, 1, 127},
        {&floor_fun, CD_INTEGER1, -128.5f, 0, 0},      {&floor_fun, CD_INTEGER1, -128.0f, 1, -128},
        {&ceiling_fun, CD_INTEGER2, 32767.0f, 1, 32767}, {&floor_fun, CD_INTEGER2, 32768.0f, 0, 0},
        {&ceiling_fun, CD_INTEGER4, 2.5f, 1, 3},       {&floor_fun, CD_INTEGER8, -1.5f, 1, -2},
        {&floor_fun, CD_INTEGER8, 9.3e18f, 0, 0},      {&floor_fun, CD_INTEGER1, 200.0f, 0, 0},
    };
    for (const Case &c : cases) {
        messages().clear();
        Inode r = reference(c.table->name, c.code);
        EXPECT_EQ(evaluate_real_to_integer_fun(r, real_scalar(c.x), *c.table), c.ok) << c.x;
        if (c.ok) {
            EXPECT_EQ(get_iscalar(r), c.value);
            EXPECT_TRUE(messages().empty());
        } else {
            EXPECT_EQ(numbers(), (std::vector<int>{4432})) << c.x;
        }
    }
    Inode big = reference("CEILING", CD_INTEGER4);
    // The ceiling is 2147483648, one more than 4 bytes can hold; the same operand succeeds below
    // with an 8-byte result.
    EXPECT_EQ(evaluate_real_to_integer_fun(big, double_scalar(2147483647.5), ceiling_fun), 0);
    Inode big8 = reference("CEILING", CD_INTEGER8);
    EXPECT_EQ(evaluate_real_to_integer_fun(big8, double_scalar(2147483647.5), ceiling_fun), 1);
    EXPECT_EQ(get_iscalar(big8), 2147483648);
    Inode dd = reference("FLOOR", CD_INTEGER8);
    // The value is 2^63 - 0.5, whose floor is INT64_MAX. The high part alone is out of range, so
    // the low part must be counted before the limit is checked.
    EXPECT_EQ(evaluate_real_to_integer_fun(dd, ddreal_scalar(9223372036854775808.0, -0.5), floor_fun), 1);
    EXPECT_EQ(get_iscalar(dd), INT64_MAX);
    // An array stops at its third element.
    messages().clear();
    Inode arr = reference("CEILING", CD_INTEGER1, mkvshape(4));
    // 300 does not fit in one byte; the two elements before it are already stored, but the node is
    // not marked constant.
    EXPECT_EQ(evaluate_real_to_integer_fun(arr, real_array({1.5f, -3, 300, 4}), ceiling_fun), 0);
    EXPECT_EQ(elements<int8_t>(arr, 2), (std::vector<int8_t>{2, -3}));
    EXPECT_EQ(numbers(), (std::vector<int>{4432}));
    EXPECT_FALSE(is_constant(arr));
}

TEST_F(RealFold, ExponentOfAnUnroundedHalf)
{
    // The half scalar is held at single precision; EXPONENT rounds it to
    // half first: 2047.9 rounds to 2048 (exponent 12, not 11), and a value
    // beyond the half range overflows.
    Inode e = reference("EXPONENT", CD_INTEGER4);
    // Halves between 1024 and 2048 are 1 apart, so 2047.9 goes to 2048 = 0.5*2**12, which is where
    // the exponent 12 comes from.
    EXPECT_EQ(evaluate_real_to_integer_fun(e, half_scalar(2047.9f), exponent_fun), 1);
    EXPECT_EQ(get_iscalar(e), 12);
    Inode o = reference("EXPONENT", CD_INTEGER4);
    EXPECT_EQ(evaluate_real_to_integer_fun(o, half_scalar(90000.0f), exponent_fun), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4432}));
    // CEILING of a half runs the single kernel on the widened value.
    Inode c = reference("CEILING", CD_INTEGER4);
    EXPECT_EQ(evaluate_real_to_integer_fun(c, half_scalar(2047.9f), ceiling_fun), 1);
    EXPECT_EQ(get_iscalar(c), 2048);
    Inode ca = reference("CEILING", CD_INTEGER2, mkvshape(2));
    // Array elements are stored as half bits and widened before the kernel runs; the ceiling goes
    // toward positive infinity, so -2.5 gives -2.
    EXPECT_EQ(evaluate_real_to_integer_fun(ca, array<uint16_t>(CD_HREAL, {half_of(1.5f), half_of(-2.5f)}), ceiling_fun), 1);
    EXPECT_EQ(elements<int16_t>(ca, 2), (std::vector<int16_t>{2, -2}));
}
