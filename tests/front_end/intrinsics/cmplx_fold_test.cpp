// Folding of CMPLX and DCMPLX: each reference is matched with the
// descriptor the dispatcher picks (a positional COMPLEX first argument
// takes the X, KIND form) and then folded.  Parts are compared bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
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

// DCMPLX is known with the double-complex specific names.
class Cmplx : public intrinsic_fixture::Fold_double_complex {};

using intrinsic_fixture::is_constant;

Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }

// Matches the reference as the dispatcher does; 1 when matched.
int32_t match(const std::string &name, Inode ref, int32_t final_flag)
{
    // DCMPLX is settled by name alone, so a COMPLEX first argument never moves it to the X, KIND
    // form.
    if (name == "DCMPLX") return check_special_generic(intrinsic(name), ref, final_flag, special_dcmplx);
    // first_actual can give 0, which is ruled out before the node is read. The keyword test keeps
    // CMPLX(X=z, ...) with special_cmplx even though z is COMPLEX; without it the Y beside such an
    // X would be matched as KIND.
    Inode first = first_actual(ref);
    const bool complex_x = first != 0 && tree_node(first)->ntype != N_KEYWORD_ARGUMENT &&
                           tree_node(first)->type == DT_COMPLEX;
    return check_special_generic(intrinsic(name), ref, final_flag, complex_x ? special_cmplx2 : special_cmplx);
}

// Matched and folded; the fold's result in *result.
Inode fold(const std::string &name, std::initializer_list<Actual> actuals, int32_t *result,
           int32_t final_flag = 1, bool analysed_once = false)
{
    // The order matters: match must accept the reference before evaluate_cmplx runs on it. A
    // failed match is reported but does not stop the helper, so the evaluation still runs and its
    // result is still stored.
    Inode ref = reference(name, actuals, N_FUNCTION_REFERENCE, analysed_once);
    EXPECT_EQ(match(name, ref, final_flag), 1) << name << ": " << describe(messages());
    // Messages of the match, and those left by an earlier fold, are dropped here, so a test that
    // reads numbers() after fold sees only what evaluate_cmplx issued.
    messages().clear();
    *result = evaluate_cmplx(ref, final_flag);
    return ref;
}

// Builds a BOZ constant whose width follows the digits written, not the value. Z1 and Z3F800000
// have at most 8 digits and become INTEGER(4); Z3FF0000000000000 has 16 and becomes INTEGER(8).
// The text goes along with the value, which keeps Z0 and Z00000 apart although both are zero.
Inode boz(const char *text, uint64_t value)
{
    // The first character is the radix letter and is not counted. The subtraction is unsigned, so
    // text must not be empty.
    const size_t digits = std::strlen(text) - 1;
    // The low 32 bits are taken as signed before widening, so a pattern with its top bit set, such
    // as 80000000, is stored as a negative number.
    if (digits <= 8) return boz_scalar(CD_INTEGER4, int64_t(int32_t(uint32_t(value))), text);
    return boz_scalar(CD_INTEGER8, int64_t(value), text);
}

TEST_F(Cmplx, ArgumentForms)
{
    int32_t result = 0;
    Inode ref = fold("CMPLX", {i4(1), i4(2)}, &result);
    EXPECT_EQ(get_cscalar(ref).re, 1.0f);
    EXPECT_EQ(get_cscalar(ref).im, 2.0f);
    ref = fold("CMPLX", {i4(1)}, &result);
    // Compared as bits because -0.0 == 0.0 would hold: a missing Y must give positive zero.
    EXPECT_EQ(std::bit_cast<uint32_t>(get_cscalar(ref).im), 0u);

    // CMPLX(Z, KIND): 3919 at each evaluation, the fold goes on.
    for (int32_t final_flag : {1, 0}) {
        // The 8 has no keyword, yet it is taken as KIND because match picks special_cmplx2 for a
        // positional COMPLEX X. The pass with final_flag 0 also asks for a reference analysed
        // before, and 3919 is expected there all the same.
        ref = fold("CMPLX", {complex_scalar(1.5f, -2.5f), i4(8)}, &result, final_flag, final_flag == 0);
        EXPECT_EQ(result, 1);
        // Fatal on purpose, since the next line reads messages()[0].
        ASSERT_EQ(numbers(), std::vector<int>{3919});
        EXPECT_EQ(messages()[0].msg_class, MC_EXTENSION_F2018);
        EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_COMPLEX8));
        EXPECT_EQ(get_dcscalar(ref).re, 1.5);
        EXPECT_EQ(get_dcscalar(ref).im, -2.5);
    }
    // The same conversion with KIND written as a keyword draws no message.
    ref = fold("CMPLX", {complex_scalar(1.5f, -2.5f), {"KIND", i4(8)}}, &result);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(get_dcscalar(ref).re, 1.5);

    // A COMPLEX X beside Y: 3918 with the final flag only, 0 either way.
    // DCMPLX is told apart by its generic number: its slot 1 is always Y.
    struct Row {
        const char *what;
        const char *name;
        // Set for CMPLX, where a positional z would turn the second argument into KIND and never
        // reach the check of X beside Y.
        bool keyword_x;
    };
    for (const Row &row : {Row{"CMPLX(X=z, Y=1.0)", "CMPLX", true}, Row{"DCMPLX(z, 1.0)", "DCMPLX", false},
                           Row{"DCMPLX(z, Y=1.0)", "DCMPLX", false}}) {
        for (int32_t final_flag : {1, 0}) {
            Inode z = complex_scalar(1, 2);
            ref = row.keyword_x ? fold(row.name, {{"X", z}, {"Y", real_scalar(1)}}, &result, final_flag)
                                : fold(row.name, {z, real_scalar(1)}, &result, final_flag);
            EXPECT_EQ(result, 0) << row.what;
            EXPECT_FALSE(is_constant(ref)) << row.what;
            EXPECT_EQ(numbers(), final_flag ? std::vector<int>{3918} : std::vector<int>{}) << row.what;
        }
    }
    // A COMPLEX X alone is accepted by DCMPLX: 1.5 is widened to double and nothing is reported.
    ref = fold("DCMPLX", {complex_scalar(1.5f, 2)}, &result);
    EXPECT_EQ(get_dcscalar(ref).re, 1.5);
    EXPECT_TRUE(messages().empty());
}

// Each row expects at most one warning: 4400 for a double part, 4401 for a double-double one. With
// both kinds present the number follows X, and an explicit KIND silences the warning even when it
// names the default. The references are built by hand because fold takes an initializer list and
// the rows keep their actuals in vectors.
TEST_F(Cmplx, PrecisionWarningsOncePerReference)
{
    struct Row {
        const char *what;
        const char *name;
        std::vector<Actual> actuals;
        bool analysed;
        std::vector<int> numbers;
    };
    const std::vector<Row> rows = {
        {"double X", "CMPLX", {double_scalar(1)}, false, {4400}},
        {"double X analysed before", "CMPLX", {double_scalar(1)}, true, {}},
        {"double X with KIND", "CMPLX", {double_scalar(1), {"KIND", i4(4)}}, false, {}},
        {"double Y", "CMPLX", {real_scalar(1), {"Y", double_scalar(2)}}, false, {4400}},
        {"double-double X", "CMPLX", {ddreal_scalar(1, 0)}, false, {4401}},
        {"double-double Y", "CMPLX", {real_scalar(1), ddreal_scalar(1, 0)}, false, {4401}},
        {"double X before double-double Y", "CMPLX", {double_scalar(1), ddreal_scalar(1, 0)}, false, {4400}},
        {"DCMPLX never", "DCMPLX", {double_scalar(1)}, false, {}},
        {"not constant: warned, not folded", "CMPLX", {variable(CD_REAL8)}, false, {4400}},
    };
    for (const Row &row : rows) {
        Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
        // The name leaf goes in first and the actuals follow in source order.
        PT_appsub(ref, name_leaf(intrinsic(row.name)));
        for (const Actual &a : row.actuals)
            PT_appsub(ref, a.keyword ? keyword_argument(a.keyword, with_kind(a.value)) : with_kind(a.value));
        // Marks the node as already analysed before it is matched, which is what must keep the
        // warning from coming a second time.
        if (row.analysed) tree_node(ref)->flags |= NODE_FLAG_INTRINSIC_DONE;
        ASSERT_EQ(match(row.name, ref, 1), 1) << row.what;
        messages().clear();
        // The result is 1 for the variable as well: it says that nothing was wrong, not that a
        // value was folded.
        EXPECT_EQ(evaluate_cmplx(ref, 1), 1) << row.what;
        EXPECT_EQ(numbers(), row.numbers) << row.what;
        for (const Message &m : messages()) EXPECT_EQ(m.msg_class, MC_QUESTIONABLE) << row.what;
        // Slot 0 of the shared arg array is read as the node of X. Only the row with a variable
        // has an N_NAME there, so it alone must stay unfolded.
        EXPECT_EQ(is_constant(ref), tree_node(Inode(arg[0]))->ntype != N_NAME) << row.what;
    }
}

TEST_F(Cmplx, Integer8IsExactAsAScalarAndRoundedAsAnElement)
{
    // 2^62 + 1 needs 63 bits and a double holds 53, so the 1 survives only in the low half of a
    // double-double: hi = 2^62, lo = 1.
    const int64_t big = (int64_t(1) << 62) + 1;
    const int64_t most = std::numeric_limits<int64_t>::max();
    int32_t result = 0;
    Inode ref = fold("CMPLX", {int_scalar(CD_INTEGER8, big), {"KIND", i4(16)}}, &result);
    DDComplex v = get_ddcscalar(ref);
    EXPECT_EQ(v.re.hi, std::ldexp(1.0, 62));
    EXPECT_EQ(v.re.lo, 1.0);
    // Both parts at once: 2^63 - 1 becomes 2^63 with -1 in the low half, and -(2^62 + 1) becomes
    // -2^62 with -1.
    ref = fold("CMPLX", {int_scalar(CD_INTEGER8, most), int_scalar(CD_INTEGER8, -big), {"KIND", i4(16)}}, &result);
    v = get_ddcscalar(ref);
    EXPECT_EQ(v.re.hi, std::ldexp(1.0, 63));  // the high part rounds up to 2^63
    EXPECT_EQ(v.re.lo, -1.0);
    EXPECT_EQ(v.im.hi, -std::ldexp(1.0, 62));
    EXPECT_EQ(v.im.lo, -1.0);

    // The value that was exact as a scalar loses its 1 as an element: the low half is expected to
    // be 0, as after a conversion through one double. The -3 fits a double and is unchanged.
    ref = fold("CMPLX", {array<int64_t>(CD_INTEGER8, {big, -3}), {"KIND", i4(16)}}, &result);
    std::vector<DDComplex> e = elements<DDComplex>(ref, 2);
    EXPECT_EQ(e[0].re.hi, std::ldexp(1.0, 62));
    EXPECT_EQ(e[0].re.lo, 0.0);
    EXPECT_EQ(e[1].re.hi, -3.0);
}

// A BOZ part must be as wide as the part it fills, counted in digits: Z1 is refused for a double
// although its value is tiny. Too wide a constant for a half part passes when it is zero, with
// 4365 in class 5 instead of 3, so the same number can go with either result.
TEST_F(Cmplx, BozPartsPerResultKind)
{
    struct Row {
        const char *what;
        Inode x;
        int64_t kind;  // 0: default COMPLEX
        int32_t result;
        std::vector<int> numbers;
        // Runs parallel to numbers: entry k is the class of message k. Class 3 does not imply
        // result 0, as the infinity row shows.
        std::vector<int> classes;
        uint64_t re_bits;  // the real part's bits in its kind
    };
    const std::vector<Row> rows = {
        {"32 bits into a single part", boz("Z3F800000", 0x3F800000), 0, 1, {}, {}, 0x3F800000},
        {"64 bits into a single part", boz("Z3FF0000000000000", 0x3FF0000000000000), 0, 0, {4365}, {3}, 0},
        {"64 bits into a double part", boz("Z3FF0000000000000", 0x3FF0000000000000), 8, 1, {}, {}, 0x3FF0000000000000},
        {"32 bits into a double part", boz("Z1", 1), 8, 0, {4365}, {3}, 0},
        {"16 bits into a half part", boz("Z3C00", 0x3C00), 2, 1, {}, {}, 0x3C00},
        {"20 bits into a half part", boz("Z10000", 0x10000), 2, 0, {4365}, {3}, 0},
        {"a wider zero into a half part", boz("Z00000", 0), 2, 1, {4365}, {5}, 0},
        {"zero into a double-double part", boz("Z0", 0), 16, 1, {4365}, {5}, 0},
        {"nonzero into a double-double part", boz("Z1", 1), 16, 0, {4365}, {3}, 0},
        {"an infinity stays folded", boz("Z7F800000", 0x7F800000), 0, 1, {3864}, {3}, 0x7F800000},
    };
    for (const Row &row : rows) {
        int32_t result = -1;
        Inode ref = row.kind ? fold("CMPLX", {row.x, {"KIND", i4(row.kind)}}, &result) : fold("CMPLX", {row.x}, &result);
        EXPECT_EQ(result, row.result) << row.what;
        EXPECT_EQ(numbers(), row.numbers) << row.what << ": " << describe(messages());
        // Bounded by both lists, so a wrong message count, already reported above, cannot lead to
        // a read past the end.
        for (size_t k = 0; k < messages().size() && k < row.classes.size(); ++k)
            EXPECT_EQ(messages()[k].msg_class, row.classes[k]) << row.what;
        EXPECT_EQ(is_constant(ref), row.result == 1) << row.what;
        // A refused reference has no value attached, so the getters below must not be reached.
        if (row.result != 1) {
            EXPECT_FALSE(value_exists(ref)) << row.what;
            continue;
        }
        // The getter is chosen by the type the fold gave the reference, which also shows whether
        // KIND was applied.
        switch (tree_node(ref)->cdtype) {
        case CD_COMPLEX4: EXPECT_EQ(std::bit_cast<uint32_t>(get_cscalar(ref).re), row.re_bits) << row.what; break;
        case CD_COMPLEX8: EXPECT_EQ(std::bit_cast<uint64_t>(get_dcscalar(ref).re), row.re_bits) << row.what; break;
        // A half complex is one 32-bit word with the real part in the low 16 bits. Comparing the
        // whole word with 0x3C00 also requires a zero imaginary part.
        case CD_HCOMPLEX: EXPECT_EQ(uint32_t(get_hcscalar(ref)), uint32_t(row.re_bits)) << row.what; break;
        // The double-double kind has two halves and no single bit pattern to compare; its one
        // accepted row is zero, so both halves must be 0.
        default: {
            DDComplex v = get_ddcscalar(ref);
            EXPECT_EQ(v.re.hi, 0.0) << row.what;
            EXPECT_EQ(v.re.lo, 0.0) << row.what;
        }
        }
    }
}

TEST_F(Cmplx, ScalarBozBesideAnArray)
{
    int32_t result = 0;
    // The scalar is spread over the array: 0x3F800000 is 1.0 in single and becomes the imaginary
    // part of both elements.
    Inode ref = fold("CMPLX", {array<float>(CD_REAL4, {1, 2}), boz("Z3F800000", 0x3F800000)}, &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(elements<Complex>(ref, 2)[1].re, 2.0f);
    EXPECT_EQ(elements<Complex>(ref, 2)[1].im, 1.0f);
    // The roles are swapped: the BOZ is X and is taken at the width of KIND=8, while the integers
    // of Y are converted by value.
    ref = fold("CMPLX", {boz("Z3FF0000000000000", 0x3FF0000000000000), array<int32_t>(CD_INTEGER4, {5, 6}),
                         {"KIND", i4(8)}},
               &result);
    std::vector<DComplex> d = elements<DComplex>(ref, 2);
    EXPECT_EQ(d[0].re, 1.0);
    EXPECT_EQ(d[1].im, 6.0);
    ref = fold("CMPLX", {array<float>(CD_REAL4, {1}), boz("Z3C00", 0x3C00), {"KIND", i4(2)}}, &result);
    // Each half is 0x3C00, which is 1.0: the real part comes from the REAL element by conversion,
    // the imaginary part from the BOZ by its bits.
    EXPECT_EQ(uint32_t(elements<uint32_t>(ref, 1)[0]), 0x3C003C00u);
    // The fetch fails once, before any element.
    ref = fold("CMPLX", {array<float>(CD_REAL4, {1, 2}), boz("Z3FF0000000000000", 0x3FF0000000000000)}, &result);
    EXPECT_EQ(result, 0);
    // Two elements but one message; a conversion repeated inside the element loop would give two.
    EXPECT_EQ(numbers(), std::vector<int>{4365});
    EXPECT_FALSE(is_constant(ref));
    EXPECT_FALSE(value_exists(ref));
}

TEST_F(Cmplx, OverflowToSingle)
{
    int32_t result = 0;
    // A REAL X: the conversion's 3847; a COMPLEX X: 3936; an element: 4432.
    Inode ref = fold("CMPLX", {double_scalar(1.0e300), {"KIND", i4(4)}}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(numbers(), std::vector<int>{3847});
    EXPECT_FALSE(is_constant(ref));
    // The real part fits and only the imaginary 1.0e39 exceeds the single range of about 3.4e38,
    // so one bad part is enough to refuse the whole constant.
    ref = fold("CMPLX", {dcomplex_scalar(1.0, 1.0e39), {"KIND", i4(4)}}, &result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(numbers(), std::vector<int>{3936});
    // The message carries the type that was the target of the conversion, not that of X.
    EXPECT_EQ(messages()[0].args[0], uint64_t(CD_COMPLEX4));
    EXPECT_FALSE(value_exists(ref));
    // The same check on the negative side and from a double-double source.
    ref = fold("CMPLX", {ddcomplex_scalar(DDComplex{{-1.0e39, 0}, {0, 0}}), {"KIND", i4(4)}}, &result);
    EXPECT_EQ(numbers(), std::vector<int>{3936});
    // The array path: the buffer attached before the failure is released.
    ref = fold("CMPLX", {array<double>(CD_REAL8, {1.0, 1.0e300, 2.0}), {"KIND", i4(4)}}, &result);
    // Element 0 converts and element 1 overflows, so the failure comes when part of the result has
    // already been written.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(numbers(), std::vector<int>{4432});
    EXPECT_FALSE(is_constant(ref));
    EXPECT_FALSE(value_exists(ref));
}

TEST_F(Cmplx, HalfComplexConversions)
{
    int32_t result = 0;
    Inode ref = fold("CMPLX", {half_scalar(1.5f), {"KIND", i4(8)}}, &result);
    EXPECT_EQ(get_dcscalar(ref).re, 1.5);
    // 0.099975586f is 1638 / 2^14, which has 11 significant bits and so is exact in half
    // precision. The widened value can therefore be compared for equality.
    ref = fold("CMPLX", {half_scalar(0.099975586f), {"KIND", i4(16)}}, &result);
    EXPECT_EQ(get_ddcscalar(ref).re.hi, double(0.099975586f));
    ref = fold("CMPLX", {hcomplex_scalar(0x3C00, 0xC000), {"KIND", i4(4)}}, &result);
    EXPECT_EQ(get_cscalar(ref).re, 1.0f);
    EXPECT_EQ(get_cscalar(ref).im, -2.0f);
    ref = fold("CMPLX", {complex_scalar(1.0f, -2.0f), {"KIND", i4(2)}}, &result);
    // The imaginary part, -2.0 or 0xC000, is in the high 16 bits and the real part, 1.0 or 0x3C00,
    // in the low ones.
    EXPECT_EQ(uint32_t(get_hcscalar(ref)), 0xC0003C00u);
    // 1.0e6 is above 65504, the largest half. The number is 3847 here although X is COMPLEX,
    // unlike the 3936 of a conversion to single.
    ref = fold("CMPLX", {dcomplex_scalar(1.0, 1.0e6), {"KIND", i4(2)}}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(numbers(), std::vector<int>{3847});
    EXPECT_FALSE(is_constant(ref));
    ref = fold("CMPLX", {real_scalar(70000.0f), {"KIND", i4(2)}}, &result);
    EXPECT_EQ(result, 0);
    // An element that overflows a half also gives 3847, not the 4432 of the array path to single,
    // and leaves no buffer behind.
    ref = fold("CMPLX", {array<int32_t>(CD_INTEGER4, {1, 70000}), {"KIND", i4(2)}}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(numbers(), std::vector<int>{3847});
    EXPECT_FALSE(value_exists(ref));
    // The scalar Y, 2 or 0x4000, fills the high half of each word; 0.5 is 0x3800 and -1.0 is
    // 0xBC00 in the low halves.
    ref = fold("CMPLX", {array<double>(CD_REAL8, {0.5, -1.0}), i4(2), {"KIND", i4(2)}}, &result);
    EXPECT_EQ(elements<uint32_t>(ref, 2), (std::vector<uint32_t>{0x40003800u, 0x4000BC00u}));
}

TEST_F(Cmplx, ArraysOfNoElementsAndCopies)
{
    int32_t result = 0;
    // With no elements the reference is folded but has no buffer, so a constant array may not be
    // assumed to have a value.
    Inode ref = fold("CMPLX", {array<float>(CD_REAL4, {}), real_scalar(1)}, &result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(is_constant(ref));
    EXPECT_FALSE(value_exists(ref));

    // An array X of the result's kind: a buffer of the result's own.
    Inode x = array<Complex>(CD_COMPLEX4, {{1, 2}, {3, 4}});
    ref = fold("CMPLX", {x}, &result);
    ASSERT_TRUE(is_constant(ref));
    // Different addresses alone do not prove separate ownership, so each side is then freed in
    // turn and the other read: first X is released and the result kept, then the result is
    // released and X kept.
    EXPECT_NE(get_valuep(ref), get_valuep(x));
    free_valuep(x);
    EXPECT_EQ(elements<Complex>(ref, 2)[1].im, 4.0f);
    Inode x2 = array<Complex>(CD_COMPLEX4, {{5, 6}});
    Inode ref2 = fold("CMPLX", {x2}, &result);
    free_valuep(ref2);
    EXPECT_EQ(elements<Complex>(x2, 1)[0].re, 5.0f);

    // Converted: a COMPLEX array of another kind.
    ref = fold("CMPLX", {array<Complex>(CD_COMPLEX4, {{0.5f, -1}}), {"KIND", i4(8)}}, &result);
    EXPECT_EQ(elements<DComplex>(ref, 1)[0].im, -1.0);
    // An array Y beside a scalar X.
    ref = fold("DCMPLX", {real_scalar(1), array<double>(CD_REAL8, {0.1, 0.2})}, &result);
    std::vector<DComplex> d = elements<DComplex>(ref, 2);
    EXPECT_EQ(d[0].re, 1.0);
    EXPECT_EQ(d[1].im, 0.2);
}

// One constant part is not enough to fold. The result is still 1, so a caller has to look at the
// node itself to learn whether a value is there.
TEST_F(Cmplx, NonConstantArgumentsLeaveTheReferenceAlone)
{
    int32_t result = 0;
    Inode ref = fold("CMPLX", {real_scalar(1), variable(CD_REAL4)}, &result);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(is_constant(ref));
    EXPECT_FALSE(value_exists(ref));
}

}  // namespace
