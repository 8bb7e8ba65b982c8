// Folding of REAL, DBLE, LOGICAL and the converting specific names: each
// reference is matched as the dispatcher matches it (special generic,
// numeric generic or specific list) and then folded.  Values are compared
// bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace fold_driver;
using namespace intrinsic_reference;

// DREAL is known with the double-complex specific names.
class Conversion : public intrinsic_fixture::Fold_double_complex {};

// The cast widens max before the shift, since shifting a 32-bit value by 32 is undefined. The
// maximum lands in the high half and the minimum in the low half, so counts(1, 1) is
// 0x0000000100000001.
constexpr uint64_t counts(uint32_t min, uint32_t max) { return uint64_t(max) << 32 | min; }

using intrinsic_fixture::is_constant;

// The reference matched as the dispatcher matches the name, then folded.
Inode fold(const std::string &name, std::initializer_list<Actual> actuals, int32_t *result)
{
    Inode ref = reference(name, actuals);
    int32_t matched = 0;
    // Matching has to come before the fold, which works on the reference the matcher has
    // processed. REAL and LOGICAL share one matcher and differ only in the table passed; DBLE goes
    // through the numeric generic.
    if (name == "REAL") matched = check_special_generic(intrinsic(name), ref, 1, special_real);
    else if (name == "LOGICAL") matched = check_special_generic(intrinsic(name), ref, 1, special_logical);
    else if (name == "DBLE") matched = check_numeric_generic(intrinsic(name), "A", 4, ref, 1);
    else {
        // Names not listed here fall through to a1dlist, which is how SNGL and IDINT are matched.
        // A new specific name whose argument is of another type needs its own branch.
        const Specific_argument *list = name == "FLOAT"  ? a1ilist
                                        : name == "IFIX" ? a1list
                                        : name == "DREAL" ? a1dclist
                                                          : a1dlist;
        matched = check_specific_intrinsic(intrinsic(name), counts(1, 1), list, ref);
    }
    // This is an EXPECT because the ASSERT forms need a function returning void. After a failed
    // match the fold therefore still runs, and the failure text carries the matcher's messages.
    EXPECT_EQ(matched, 1) << name << ": " << describe(messages());
    // Dropping the matcher's messages leaves callers with those of the fold alone, which their
    // exact comparisons of message numbers rely on.
    messages().clear();
    *result = evaluate_conversion(ref, name.c_str());
    return ref;
}

Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }

// A BOZ literal as the literal evaluator holds it: at most 8 hexadecimal,
// 10 octal or 32 binary digits are INTEGER(4), sign-extended from 32 bits.
Inode boz(const char *text, uint64_t value)
{
    // The first character is the radix letter, so it is not counted as a digit.
    const size_t digits = std::strlen(text) - 1;
    // The limit applies to digits as written, not to the value: O37777777777 fits 32 bits but has
    // 11 octal digits, so it is held as INTEGER(8).
    const size_t limit = text[0] == 'Z' || text[0] == 'x' ? 8 : text[0] == 'O' || text[0] == 'o' ? 10 : 32;
    // Going through int32_t performs the sign extension: ZFFFFFFFF is stored as -1, while
    // Z1FFFFFFFF, with nine digits, takes the 8-byte path below with its value unchanged.
    if (digits <= limit) return boz_scalar(CD_INTEGER4, int64_t(int32_t(uint32_t(value))), text);
    return boz_scalar(CD_INTEGER8, int64_t(value), text);
}

// The stored result's bits, by the result's cdtype.
uint64_t result_bits(Inode ref)
{
    switch (tree_node(ref)->cdtype) {
    case CD_REAL4: return std::bit_cast<uint32_t>(get_fscalar(ref));
    case CD_REAL8: return std::bit_cast<uint64_t>(get_dscalar(ref));
    case CD_HREAL: return get_hscalar_bits(ref);
    // Both halves are ORed into one word, which is enough to show that a double-double is entirely
    // zero bits but cannot tell which half a set bit came from. The one folded double-double row
    // expects zero.
    case CD_DDREAL: {
        DDReal d = get_ddscalar(ref);
        return std::bit_cast<uint64_t>(d.hi) | std::bit_cast<uint64_t>(d.lo);
    }
    default: return uint64_t(get_iscalar(ref));
    }
}

TEST_F(Conversion, BozConstantsTransferTheirBitsUnderTheSizeRules)
{
    struct Row {
        const char *what;
        const char *name;
        const char *text;
        uint64_t value;
        int64_t kind;        // 0: no KIND argument
        int32_t result;
        std::vector<int> numbers;
        int msg_class;       // of 4365, when given
        int64_t bits_shown;  // 4365's bit count
        uint64_t bits;       // the result's bits, when folded
    };
    // Widths follow the written digits: 4 bits per hexadecimal digit, 3 per octal, 1 per binary.
    // An octal width drops to 8, 16, 32 or 64 when the value fits there: O177777 goes from 18 to
    // 16, but O377777 needs 17 bits and stays at 18. In these rows 4365 has class 5 where the
    // constant still folds and class 3 where it is refused.
    const std::vector<Row> rows = {
        {"32 bits into a single", "REAL", "Z3F800000", 0x3F800000, 0, 1, {}, 0, 0, 0x3F800000},
        {"8 bits fit a single", "REAL", "ZFF", 0xFF, 0, 1, {4365}, 5, 8, 0xFF},
        {"VAX hexadecimal", "REAL", "xFF", 0xFF, 0, 1, {4365}, 5, 8, 0xFF},
        {"binary digits count one bit", "REAL", "B101", 5, 0, 1, {4365}, 5, 3, 5},
        {"9 octal bits corrected to 8", "DBLE", "O377", 255, 0, 1, {4365}, 5, 8, 0xFF},
        {"9 octal bits kept", "DBLE", "O777", 511, 0, 1, {4365}, 5, 9, 511},
        {"18 octal bits corrected to 16", "REAL", "O177777", 65535, 0, 1, {4365}, 5, 16, 0xFFFF},
        {"18 octal bits kept", "REAL", "O377777", 131071, 0, 1, {4365}, 5, 18, 131071},
        {"33 octal bits corrected to 32: a NaN single", "REAL", "O37777777777", 0xFFFFFFFF, 0, 1, {3863}, 0, 0,
         0xFFFFFFFF},
        {"33 octal bits kept: too wide for a single", "REAL", "O77777777777", 0x1FFFFFFFF, 0, 0, {4365}, 3, 33, 0},
        {"66 octal bits corrected to 64", "DBLE", "O0377600000000000000000", 0x3FF0000000000000, 0, 1, {}, 0, 0,
         0x3FF0000000000000},
        {"36 bits too wide for a single", "REAL", "Z1FFFFFFFF", 0x1FFFFFFFF, 0, 0, {4365}, 3, 36, 0},
        // A 32-bit constant fills the low half of a double, the high half
        // clear: a finite value, no NaN.
        {"DBLE of a 32-bit constant with bit 31 set", "DBLE", "ZFFFFFFFF", 0xFFFFFFFF, 0, 1, {4365}, 5, 32,
         0x00000000FFFFFFFF},
        {"REAL KIND=8 of the same", "REAL", "ZFFFFFFFF", 0xFFFFFFFF, 8, 1, {4365}, 5, 32, 0x00000000FFFFFFFF},
        {"16 bits into a half", "REAL", "Z3C00", 0x3C00, 2, 1, {}, 0, 0, 0x3C00},
        {"20 bits too wide for a half", "REAL", "Z10000", 0x10000, 2, 0, {4365}, 3, 20, 0},
        {"zero into a double-double", "REAL", "Z0", 0, 16, 1, {4365}, 5, 4, 0},
        {"nonzero into a double-double", "REAL", "Z1", 1, 16, 0, {4365}, 3, 4, 0},
        {"an infinity", "REAL", "Z7F800000", 0x7F800000, 0, 1, {3864}, 0, 0, 0x7F800000},
        {"a NaN", "REAL", "Z7FC00000", 0x7FC00000, 0, 1, {3863}, 0, 0, 0x7FC00000},
    };
    for (const Row &row : rows) {
        messages().clear();
        // Starting from -1, which is neither status, makes a result that was never written fail
        // the comparison.
        int32_t result = -1;
        // A kind of 0 omits the KIND argument altogether instead of passing zero, so the default
        // result kind is exercised.
        Inode ref = row.kind ? fold(row.name, {boz(row.text, row.value), {"KIND", i4(row.kind)}}, &result)
                             : fold(row.name, {boz(row.text, row.value)}, &result);
        EXPECT_EQ(result, row.result) << row.what;
        EXPECT_EQ(numbers(), row.numbers) << row.what << ": " << describe(messages());
        for (const Message &m : messages()) {
            // Only 4365 varies in class and carries a bit count in args[1]. The NaN and infinity
            // messages are errors, yet their rows still expect status 1 and a stored value.
            if (m.number == 4365) {
                EXPECT_EQ(m.msg_class, row.msg_class) << row.what;
                EXPECT_EQ(int64_t(m.args[1]), row.bits_shown) << row.what;
            } else {
                EXPECT_EQ(m.msg_class, MC_ERROR) << row.what;
            }
        }
        EXPECT_EQ(is_constant(ref), row.result == 1) << row.what;
        // The bits are read only after a successful fold; a refused one must leave no value on the
        // node.
        if (row.result == 1) EXPECT_EQ(result_bits(ref), row.bits) << row.what;
        else EXPECT_FALSE(value_exists(ref)) << row.what;
    }
}

TEST_F(Conversion, BozSizeMessageNamesTheResultAsGiven)
{
    // A COMPLEX code stands for its parts but is named as COMPLEX.
    EXPECT_EQ(check_boz(CD_COMPLEX4, "CMPLX", boz("ZFF", 0xFF)), 1);
    // An ASSERT stops here because the next line indexes the first message.
    ASSERT_EQ(messages().size(), 1u);
    // The argument slot holds a pointer to the type name as an integer, so it is cast back and
    // compared as text.
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[2]), cdtype_name(CD_COMPLEX4));
    // INTEGER and LOGICAL results are not checked.
    messages().clear();
    EXPECT_EQ(check_boz(CD_INTEGER4, "INT", boz("Z1FFFFFFFF", 0x1FFFFFFFF)), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Conversion, EqualKindsCopyIntoABufferOfTheirOwn)
{
    int32_t result = 0;
    const float third = 1.0f / 3.0f;
    Inode ref = fold("REAL", {real_scalar(third)}, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::bit_cast<uint32_t>(get_fscalar(ref)), std::bit_cast<uint32_t>(third));

    // Negative zero is included because it compares equal to positive zero; only the bit
    // comparison below, expecting 0x80000000, shows that its sign survived the copy.
    Inode source = array<float>(CD_REAL4, {1.5f, -0.0f, third});
    ref = fold("REAL", {source}, &result);
    ASSERT_TRUE(is_constant(ref));
    EXPECT_NE(get_valuep(ref), get_valuep(source));
    // The source buffer is released before the result is read, so the elements checked below must
    // come from the result's own storage.
    free_valuep(source);
    std::vector<float> e = elements<float>(ref, 3);
    EXPECT_EQ(std::bit_cast<uint32_t>(e[1]), 0x80000000u);
    EXPECT_EQ(e[2], third);
    EXPECT_TRUE(messages().empty());

    Inode l = int_scalar(CD_LOGICAL4, 1);
    ref = fold("LOGICAL", {l, {"KIND", i4(4)}}, &result);
    EXPECT_EQ(get_iscalar(ref), 1);
}

TEST_F(Conversion, ConversionsOfEveryCaller)
{
    int32_t result = 0;
    Inode ref = fold("FLOAT", {i4(3)}, &result);
    EXPECT_EQ(get_fscalar(ref), 3.0f);
    ref = fold("IFIX", {real_scalar(2.7f)}, &result);
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(default_integer));
    EXPECT_EQ(get_iscalar(ref), 2);
    ref = fold("IDINT", {double_scalar(-2.7)}, &result);
    // Conversion to integer truncates toward zero: -2.7 gives -2, where rounding down would give
    // -3.
    EXPECT_EQ(get_iscalar(ref), -2);
    ref = fold("SNGL", {double_scalar(1.0 / 3.0)}, &result);
    EXPECT_EQ(get_fscalar(ref), float(1.0 / 3.0));
    ref = fold("DREAL", {dcomplex_scalar(1.5, 2.5)}, &result);
    EXPECT_EQ(get_dscalar(ref), 1.5);
    ref = fold("REAL", {complex_scalar(1.5f, 2.5f)}, &result);
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_REAL4));
    EXPECT_EQ(get_fscalar(ref), 1.5f);
    ref = fold("DBLE", {real_scalar(0.1f)}, &result);
    // Widening keeps the single-precision rounding error, so the expected value is double(0.1f)
    // and not the double nearest 0.1.
    EXPECT_EQ(get_dscalar(ref), double(0.1f));
    ref = fold("LOGICAL", {int_scalar(CD_LOGICAL4, 1), {"KIND", i4(1)}}, &result);
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_LOGICAL1));
    EXPECT_EQ(get_iscalar(ref), 1);
    // Half and double-double results.
    ref = fold("REAL", {i4(3), {"KIND", i4(2)}}, &result);
    // 3 is 1.5 times 2 to the power 1: the biased exponent 16 gives 0x4000 and the fraction one
    // half adds 0x0200, hence 0x4200.
    EXPECT_EQ(get_hscalar_bits(ref), 0x4200u);
    ref = fold("REAL", {double_scalar(0.1), {"KIND", i4(16)}}, &result);
    EXPECT_EQ(get_ddscalar(ref).hi, 0.1);
    // The low part is zero because the double is taken exactly as it stands, with no correction
    // toward decimal 0.1.
    EXPECT_EQ(get_ddscalar(ref).lo, 0.0);
    ref = fold("REAL", {array<int32_t>(CD_INTEGER4, {1, -2})}, &result);
    EXPECT_EQ(elements<float>(ref, 2), (std::vector<float>{1.0f, -2.0f}));
    EXPECT_TRUE(is_constant(ref));
}

TEST_F(Conversion, ANonConstantArgumentLeavesTheReferenceAlone)
{
    for (const char *name : {"REAL", "DBLE", "FLOAT"}) {
        int32_t result = 0;
        // FLOAT accepts only an integer argument, so its variable is INTEGER(4); a real one would
        // fail in the matcher before reaching the fold.
        Inode ref = fold(name, {variable(std::string(name) == "FLOAT" ? CD_INTEGER4 : CD_REAL4)}, &result);
        // Status 1 means no error, not that a value was produced. Code that needs a value has to
        // test the constant flag as well.
        EXPECT_EQ(result, 1) << name;
        EXPECT_FALSE(is_constant(ref)) << name;
        EXPECT_FALSE(value_exists(ref)) << name;
    }
}

TEST_F(Conversion, AFailedFoldClearsAConstantFlagSetBefore)
{
    Inode ref = reference("REAL", {boz("Z1FFFFFFFF", 0x1FFFFFFFF)});
    ASSERT_EQ(check_special_generic(intrinsic("REAL"), ref, 1, special_real), 1);
    // The flag is set between matching and folding, a point the fold helper does not expose, which
    // is why this test performs both steps itself. The 36-bit constant is too wide for a single,
    // so the fold is refused.
    tree_node(ref)->flags |= NODE_FLAG_CONSTANT;
    EXPECT_EQ(evaluate_conversion(ref, "REAL"), 0);
    EXPECT_FALSE(is_constant(ref));
}

TEST_F(Conversion, DoublePartOfABozConstant)
{
    // The double part of CMPLX takes only a constant held in 8 bytes, its
    // bits as they are.
    double d = 0;
    // Sixteen hexadecimal digits make this an 8-byte constant, and its bit pattern is that of 1.0.
    EXPECT_EQ(fetch_dscalar(CD_COMPLEX8, &d, boz("Z3FF0000000000000", 0x3FF0000000000000)), 1);
    EXPECT_EQ(d, 1.0);
    // Eight digits are held in 4 bytes, so this call fails, although DBLE folds the same constant
    // with only a class 5 message.
    EXPECT_EQ(fetch_dscalar(CD_COMPLEX8, &d, boz("ZFFFFFFFF", 0xFFFFFFFF)), 0);
    // Messages are not cleared between the two calls, so a single 4365 also shows that the first
    // call gave none.
    ASSERT_EQ(numbers(), std::vector<int>{4365});
    EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
    EXPECT_EQ(messages()[0].args[1], 32u);
}

}  // namespace
