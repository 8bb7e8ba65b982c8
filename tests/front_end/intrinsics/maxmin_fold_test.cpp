// Folding MAX and MIN and their specific names: every reference is matched
// by check_minmax or check_specific_intrinsic first, as the dispatcher
// does, and then folded.  Values are compared bit for bit, so signed zeros
// and NaNs show.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace fold_driver;
using namespace intrinsic_reference;

// Packs an argument range into one word, the maximum in the upper half and the minimum in the
// lower: counts(2, 100) is 0x6400000002. The cast comes before the shift, as a 32-bit value cannot
// be shifted by 32.
constexpr uint64_t counts(uint32_t min, uint32_t max) { return uint64_t(max) << 32 | min; }
const float NaN = std::numeric_limits<float>::quiet_NaN();
// 2 to the power -60 is far below the spacing of doubles near 1, so 1.0 + eps rounds to 1.0. Two
// double-doubles that differ by it have equal high parts, and only a comparison that goes on to
// the low parts can order them.
const double eps = std::ldexp(1.0, -60);

class Maxmin : public Fold {};

// Builds the reference and does no more. Tests that look at the folder's messages use it directly,
// so that they can match, clear the messages and fold as separate steps.
Inode reference_of(const std::string &name, const std::vector<Actual> &actuals)
{
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, name_leaf(intrinsic(name)));
    for (const Actual &a : actuals) {
        Inode v = with_kind(a.value);
        PT_appsub(ref, a.keyword ? keyword_argument(a.keyword, v) : v);
    }
    return ref;
}

// Holds for the specific names too, since AMAX0, MAX1 and DMAX1 contain MAX.
bool is_max(const std::string &name) { return name.find("MAX") != std::string::npos; }

// MAX or MIN matched and folded; the fold's result in *result.
Inode fold(const std::string &name, const std::vector<Actual> &actuals, int32_t *result = nullptr,
           int32_t mode = EXPR_ORDINARY, uint32_t parent = 0)
{
    Inode ref = reference_of(name, actuals);
    // The parent has to exist before the fold, because the rounding of a half-precision result
    // depends on the node above the reference. The integer is only the parent's second operand.
    if (parent != 0) PT_new2(parent, ref, int_scalar(CD_INTEGER4, 0));
    if (tree_node(actuals[0].value)->cdtype == CD_CHARACTER_24) {
        // The matcher knows no kind of the further one-byte character code:
        // the slots and the result attributes are set as it would set them.
        uint32_t length = 0;
        Shapeptr shape = 0;
        // The folder reads the global slots, and MAX takes up to 100 arguments. A slot left from
        // an earlier, longer reference would otherwise be folded as one more argument.
        for (int k = 0; k < 100; ++k) arg_present[k] = 0;
        for (size_t k = 0; k < actuals.size(); ++k) {
            const Tree_node *a = tree_node(actuals[k].value);
            arg[k] = int32_t(actuals[k].value);
            arg_present[k] = 1;
            // The result is as long as its longest argument, and takes its shape from the first
            // argument that has one. Scalars have shape 0, so with scalars only the rank below
            // becomes 0.
            if (a->length > length) length = a->length;
            if (shape == 0) shape = a->shape;
        }
        SET_TYPE_INFO(ref, CD_CHARACTER_24, DT_CHARACTER, 1, length, shape ? uint32_t(rank_from_shape(shape)) : 0);
        tree_node(ref)->shape = shape;
    } else {
        // EXPECT and not ASSERT, because a fatal check can only be used in a function that returns
        // void.
        EXPECT_EQ(check_minmax(intrinsic(name), ref, 1), 1) << name << ": " << describe(messages());
    }
    const int32_t r = is_max(name) ? evaluate_max(ref, mode) : evaluate_min(ref, mode);
    if (result) *result = r;
    return ref;
}

using intrinsic_fixture::is_constant;

// The value alone does not make a DOUBLE PRECISION node: that type is a class of its own, so it is
// set here in addition.
Inode d(double v)
{
    Inode n = double_scalar(v);
    tree_node(n)->type = DT_DOUBLE;
    return n;
}
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode r4(float v) { return real_scalar(v); }
Inode dd(double hi, double lo) { return ddreal_scalar(hi, lo); }
Inode h(float v) { return half_scalar(v); }
// The bit pattern of v rounded to half precision, for filling half arrays. Scalars made by h() are
// given the single unrounded instead, which the rounding tests rely on.
uint16_t half_bits(float v) { return uint16_t(__ZUNf90_float_to_HReal_rounded(1, v) & 0xFFFF); }

// The value of a REAL scalar in its own kind, widened exactly.
DDReal real_value(Inode n)
{
    // The node's code picks the accessor, since each kind stores its value in its own way.
    // Widening a single or a double to a double-double is exact with a low part of 0, so one
    // comparison serves the three kinds.
    switch (tree_node(n)->cdtype) {
    case CD_DDREAL: return get_ddscalar(n);
    case CD_REAL8: return DDReal{get_dscalar(n), 0.0};
    default: return DDReal{double(get_fscalar(n)), 0.0};
    }
}

// The operator == would not do: it takes -0.0 and 0.0 as equal and a NaN as unequal to itself, so
// a wrong zero would pass and a right NaN would fail.
bool same_bits(DDReal a, DDReal b)
{
    return std::bit_cast<uint64_t>(a.hi) == std::bit_cast<uint64_t>(b.hi) &&
           std::bit_cast<uint64_t>(a.lo) == std::bit_cast<uint64_t>(b.lo);
}

std::string show(DDReal v) { return std::to_string(v.hi) + " + " + std::to_string(v.lo); }

// A row for a fold of REAL scalars, with the expected value widened to a double-double. The code
// is checked apart from the value, since 3.0 as a single and 3.0 as a double widen to the same
// pair.
struct Real_case {
    const char *what;
    std::string name;
    std::function<std::vector<Actual>()> actuals;
    uint32_t cdtype;
    DDReal value;
};

// The rows follow from one rule: the first argument starts, and a later one replaces it only if it
// compares strictly greater, or less for MIN. Equal zeros therefore keep the first sign. A NaN
// compares false, so it stays when it comes first and is passed over later: in MAX(1., NaN, 2.)
// the 1. survives the NaN and then loses to 2. The BOZ rows take bits as a value of the result's
// kind: 40000000 in hexadecimal is the single 2.0.
TEST_F(Maxmin, RealScalarsTiesSignedZerosNaNAndWidening)
{
    const std::vector<Real_case> cases = {
        {"MAX(-0., 0.) keeps the first", "MAX", [] { return std::vector<Actual>{r4(-0.0f), r4(0.0f)}; }, CD_REAL4, {-0.0, 0}},
        {"MAX(0., -0.)", "MAX", [] { return std::vector<Actual>{r4(0.0f), r4(-0.0f)}; }, CD_REAL4, {0.0, 0}},
        {"MIN(-0., 0.)", "MIN", [] { return std::vector<Actual>{r4(-0.0f), r4(0.0f)}; }, CD_REAL4, {-0.0, 0}},
        {"MIN(0., -0.)", "MIN", [] { return std::vector<Actual>{r4(0.0f), r4(-0.0f)}; }, CD_REAL4, {0.0, 0}},
        {"MAX(NaN, 1.) is NaN", "MAX", [] { return std::vector<Actual>{r4(NaN), r4(1.0f)}; }, CD_REAL4, {double(NaN), 0}},
        {"MAX(1., NaN) is 1.", "MAX", [] { return std::vector<Actual>{r4(1.0f), r4(NaN)}; }, CD_REAL4, {1.0, 0}},
        {"MAX(1., NaN, 2.) is 2.", "MAX", [] { return std::vector<Actual>{r4(1.0f), r4(NaN), r4(2.0f)}; }, CD_REAL4, {2.0, 0}},
        {"MIN(NaN, 1.) is NaN", "MIN", [] { return std::vector<Actual>{r4(NaN), r4(1.0f)}; }, CD_REAL4, {double(NaN), 0}},
        {"MIN(1., NaN, 0.5)", "MIN", [] { return std::vector<Actual>{r4(1.0f), r4(NaN), r4(0.5f)}; }, CD_REAL4, {0.5, 0}},
        {"MAX(1.5, 2.5D0) is the double", "MAX", [] { return std::vector<Actual>{r4(1.5f), d(2.5)}; }, CD_REAL8, {2.5, 0}},
        {"MAX(3.0, 2.5D0) is 3.0 as a double", "MAX", [] { return std::vector<Actual>{r4(3.0f), d(2.5)}; }, CD_REAL8, {3.0, 0}},
        {"MAX(0.1, 0D0) widens 0.1 exactly", "MAX", [] { return std::vector<Actual>{r4(0.1f), d(0.0)}; }, CD_REAL8, {double(0.1f), 0}},
        {"MAX(half 0.5, 0.25) in single", "MAX", [] { return std::vector<Actual>{h(0.5f), r4(0.25f)}; }, CD_REAL4, {0.5, 0}},
        {"MAX of double-doubles ordered by low parts", "MAX",
         [] { return std::vector<Actual>{dd(1.0, -eps), dd(1.0, eps), dd(1.0, 0.0)}; }, CD_DDREAL, {1.0, eps}},
        {"MIN of double-doubles ordered by low parts", "MIN",
         [] { return std::vector<Actual>{dd(1.0, eps), dd(1.0, -eps)}; }, CD_DDREAL, {1.0, -eps}},
        {"MAX(dd(1, -e), 1D0): the double, low part 0", "MAX",
         [] { return std::vector<Actual>{dd(1.0, -eps), d(1.0)}; }, CD_DDREAL, {1.0, 0.0}},
        {"MIN(dd(1, -e), 1.0) keeps the double-double", "MIN",
         [] { return std::vector<Actual>{dd(1.0, -eps), r4(1.0f)}; }, CD_DDREAL, {1.0, -eps}},
        {"MAX(dd NaN, 1.0)", "MAX", [] { return std::vector<Actual>{dd(double(NaN), 0.0), r4(1.0f)}; }, CD_DDREAL, {double(NaN), 0}},
        {"MAX(1.0, Z'40000000'): the BOZ bits are a single", "MAX",
         [] { return std::vector<Actual>{r4(1.0f), boz_scalar(CD_INTEGER4, 0x40000000, "Z40000000")}; }, CD_REAL4, {2.0, 0}},
        {"MAX(1D0, Z'FFFFFFFF') zero-extends the BOZ", "MAX",
         [] { return std::vector<Actual>{d(1.0), boz_scalar(CD_INTEGER4, -1, "ZFFFFFFFF")}; }, CD_REAL8, {1.0, 0}},
        {"MAX(1Q0, Z'4000000000000000') in the high part", "MAX",
         [] { return std::vector<Actual>{dd(1.0, 0.0), boz_scalar(CD_INTEGER8, 0x4000000000000000, "Z4")}; }, CD_DDREAL, {2.0, 0}},
    };
    for (const Real_case &c : cases) {
        SCOPED_TRACE(c.what);
        messages().clear();
        int32_t r = 0;
        Inode ref = fold(c.name, c.actuals(), &r);
        // Cleared without a look, as this test is about values. The notes and errors of the folder
        // have tests of their own.
        messages().clear();
        EXPECT_EQ(r, 1);
        EXPECT_TRUE(is_constant(ref));
        EXPECT_EQ(tree_node(ref)->cdtype, c.cdtype);
        // Reads the value by the code the reference ended up with, so a result in the wrong kind
        // fails the check above and does not misread the storage here.
        const DDReal v = real_value(ref);
        EXPECT_TRUE(same_bits(v, c.value)) << show(v);
    }
}

// Integer folding over mixed kinds, BOZ bits and keywords, and then the longest argument list. The
// result has the widest kind among the arguments: 2 in one byte and 300 in two give 300 in two.
// Z'FF' counts as 255 and so beats -1.
TEST_F(Maxmin, IntegerScalarsMixedKindsAndHundredArguments)
{
    struct Case {
        const char *what;
        std::string name;
        std::vector<Actual> actuals;
        uint32_t cdtype;
        int64_t value;
    };
    // The least 64-bit value against -1 needs a real signed comparison. A test on the sign of a
    // difference would have nothing to spare at this end of the range.
    const int64_t least = std::numeric_limits<int64_t>::min();
    const std::vector<Case> cases = {
        {"MAX(3, 7, 5)", "MAX", {i4(3), i4(7), i4(5)}, CD_INTEGER4, 7},
        {"MIN(3, 7, 5)", "MIN", {i4(3), i4(7), i4(5)}, CD_INTEGER4, 3},
        {"MAX(2_1, 300_2) widened", "MAX", {int_scalar(CD_INTEGER1, 2), int_scalar(CD_INTEGER2, 300)}, CD_INTEGER2, 300},
        {"MIN at the 64-bit extremes", "MIN", {int_scalar(CD_INTEGER8, least), i4(-1)}, CD_INTEGER8, least},
        {"MAX(-1, Z'FF')", "MAX", {i4(-1), boz_scalar(CD_INTEGER4, 0xFF, "ZFF")}, CD_INTEGER4, 255},
        {"MAX(1, A3=9, A2=4) by keyword", "MAX", {i4(1), {"A3", i4(9)}, {"A2", i4(4)}}, CD_INTEGER4, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t r = 0;
        Inode ref = fold(c.name, c.actuals, &r);
        EXPECT_EQ(r, 1);
        EXPECT_TRUE(is_constant(ref));
        EXPECT_EQ(tree_node(ref)->cdtype, c.cdtype);
        EXPECT_EQ(get_iscalar(ref), c.value);
    }
    messages().clear();
    // The loop gives 99 arguments with the values 0 to 98, and the winner is appended as the
    // hundredth. A fold that stopped one slot early would give 98 for MAX and 0 for MIN.
    for (const char *name : {"MAX", "MIN"}) {
        std::vector<Actual> ints, reals;
        for (int k = 0; k < 99; ++k) {
            ints.push_back(i4(k));
            reals.push_back(r4(float(k)));
        }
        ints.push_back(i4(is_max(name) ? 1000 : -1000));
        reals.push_back(r4(is_max(name) ? 1000.0f : -1000.0f));
        Inode a = fold(name, ints);
        EXPECT_EQ(get_iscalar(a), is_max(name) ? 1000 : -1000) << name << ": A100 is the result";
        Inode b = fold(name, reals);
        EXPECT_EQ(get_fscalar(b), is_max(name) ? 1000.0f : -1000.0f) << name;
    }
}

// The first argument is always constant, so the second decides whether the reference folds. The
// note on a type other than INTEGER depends on the mode, not on the folding: a REAL variable in
// mode 2 is noted though nothing is folded. INTEGER arguments give no note in either of the modes
// tried.
TEST_F(Maxmin, NonConstantArgumentDeclinesAndTheNoteComesOnce)
{
    struct Case {
        const char *what;
        // A function, since each row runs for MAX and for MIN and needs a new node each time.
        std::function<Inode()> argument;  // the second argument
        int32_t mode;
        bool analysed;
        std::vector<int> messages;
    };
    const std::vector<Case> cases = {
        {"REAL, mode 2", [] { return r4(2.0f); }, EXPR_CONSTANT, false, {4303}},
        {"REAL, mode 5", [] { return r4(2.0f); }, EXPR_COMPONENT_SPEC, false, {4304}},
        {"REAL, mode 0", [] { return r4(2.0f); }, EXPR_ORDINARY, false, {}},
        {"REAL, mode 1", [] { return r4(2.0f); }, 1, false, {}},
        {"REAL, mode 2, analysed", [] { return r4(2.0f); }, EXPR_CONSTANT, true, {}},
        {"REAL variable, mode 2: noted, not folded", [] { return variable(CD_REAL4); }, EXPR_CONSTANT, false, {4303}},
        {"INTEGER, mode 2", [] { return i4(2); }, EXPR_CONSTANT, false, {}},
        {"INTEGER variable, mode 0", [] { return variable(CD_INTEGER4); }, EXPR_ORDINARY, false, {}},
        {"CHARACTER, mode 5", [] { return text_scalar("B"); }, EXPR_COMPONENT_SPEC, false, {4304}},
    };
    for (const char *name : {"MAX", "MIN"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.what);
            Inode second = c.argument();
            const uint32_t code = tree_node(second)->cdtype;
            // The first argument follows the type of the second, so that the matcher accepts the
            // pair.
            Inode first = code == CD_CHARACTER ? text_scalar("A") : code == CD_INTEGER4 ? i4(1) : r4(1.0f);
            Inode ref = reference_of(name, {first, second});
            if (c.analysed) tree_node(ref)->flags |= NODE_FLAG_INTRINSIC_DONE;
            ASSERT_EQ(check_minmax(intrinsic(name), ref, 1), 1);
            // Drops what the matcher may have written, so the numbers compared below are the
            // folder's own.
            messages().clear();
            // The result is 1 also when nothing is folded. It stands for the absence of an error,
            // and only the constant flag tells whether a value was stored.
            EXPECT_EQ(is_max(name) ? evaluate_max(ref, c.mode) : evaluate_min(ref, c.mode), 1);
            EXPECT_EQ(numbers(), c.messages);
            if (!c.messages.empty()) {
                EXPECT_EQ(messages()[0].msg_class, MC_EXTENSION_F2003);
                // The first message argument is a pointer to the name's text carried in an
                // integer, hence the cast back.
                EXPECT_EQ(std::string(reinterpret_cast<const char *>(messages()[0].args[0])), name);
            }
            const bool folds = is_constant(second);
            EXPECT_EQ(is_constant(ref), folds);
            EXPECT_EQ(value_exists(ref) != 0, folds);
        }
    }
}

// A half constant is held as a single, and the fold decides whether to round it. Under an
// operator, parentheses or a function reference the excess precision is kept; under an assignment
// or with no parent it is rounded, and so it is under + when the early rounding option is set.
// Only rounding can report overflow or underflow, so 70000 passes silently in parentheses and
// gives 4432 under an assignment.
TEST_F(Maxmin, HalfResultRoundedByItsParent)
{
    struct Case {
        const char *what;
        float a1;
        uint32_t parent;  // 0: no parent
        int32_t round_early;
        int32_t result;
        std::vector<int> messages;
        float value;  // the single held, when folded
    };
    // Chosen around the limits of half precision. 70000 exceeds its largest value, 65504. Near 1
    // the spacing is 2 to the power -10, about 0.00098, so 1.0001 rounds to 1. The value 1.0e-8 is
    // less than half the smallest subnormal, about 6.0e-8, and becomes 0. Last, 3.0e-5 is below
    // the smallest normal value, about 6.1e-5, but is kept as a subnormal.
    const float above = 70000.0f, near_one = 1.0001f, tiny = 1.0e-8f, subnormal = 3.0e-5f;
    const std::vector<Case> cases = {
        {"operand of +: unrounded", near_one, N_PLUS, 0, 1, {}, near_one},
        {"operand of .LT.: unrounded", near_one, N_LT, 0, 1, {}, near_one},
        {"in parentheses: unrounded overflow kept", above, N_PAREN, 0, 1, {}, above},
        {"function argument: unrounded", above, N_FUNCTION_REFERENCE, 0, 1, {}, above},
        {"under an assignment: rounded", near_one, N_ASSIGNMENT_STMT, 0, 1, {}, 1.0f},
        {"no parent: rounded", near_one, 0, 0, 1, {}, 1.0f},
        {"operand of + with early rounding", near_one, N_PLUS, 1, 1, {}, 1.0f},
        {"overflow under an assignment", above, N_ASSIGNMENT_STMT, 0, 0, {4432}, 0},
        {"overflow without a parent", above, 0, 0, 0, {4432}, 0},
        {"underflow: warned, folded", tiny, N_ASSIGNMENT_STMT, 0, 1, {5332}, 0.0f},
        {"subnormal: silent", subnormal, 0, 0, 1, {}, __ZUNf90_HReal_to_float(half_bits(subnormal))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A global option that the folder reads, so it is set before the fold and put back to 0
        // after the loop. Later tests in the same process would otherwise round early as well.
        round_hreal_option = c.round_early;
        int32_t r = -1;
        // The second argument is -1 in each row and loses to a1, so the result is a1 with or
        // without rounding.
        Inode ref = fold("MAX", {h(c.a1), h(-1.0f)}, &r, EXPR_ORDINARY, c.parent);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(numbers(), c.messages);
        if (c.result == 1) {
            EXPECT_TRUE(is_constant(ref));
            EXPECT_EQ(get_hscalar(ref), c.value);
        } else {
            EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
            // The first daughter of the reference is its name leaf, and the message carries the
            // symbol found there as a pointer.
            EXPECT_EQ(messages()[0].args[0],
                      uint64_t(reinterpret_cast<uintptr_t>(symptr_to_symbolptr(SYMPTR(Inode(DOWN(ref)))))))
                << "4432 names the reference's intrinsic";
            EXPECT_FALSE(is_constant(ref)) << "a failed fold leaves no constant flag";
            EXPECT_FALSE(value_exists(ref)) << "nor the value it stored";
        }
        // The list of numbers is compared as a whole, so each row has to start with an empty one.
        messages().clear();
    }
    round_hreal_option = 0;
}

// CHARACTER values of one code, written as text in 32-bit units.
Inode text(uint32_t code, const std::u32string &s)
{
    // Bytes per character: two for CD_JIS and CD_UCS2, four for CD_UCS4 and one for the other
    // codes. The two functions below repeat this choice, so a new character code has to be added
    // in all three.
    const size_t unit = code == CD_JIS || code == CD_UCS2 ? 2 : code == CD_UCS4 ? 4 : 1;
    std::vector<unsigned char> b(s.size() * unit);
    for (size_t i = 0; i < s.size(); ++i) {
        const uint32_t v = s[i];
        std::memcpy(b.data() + i * unit, &v, unit);  // little-endian low units
    }
    // The length passed is in characters, not bytes, and the unit size goes with it.
    return char_scalar(code, b.data(), uint32_t(s.size()), unit);
}

// Builds a constant array of rank 1 whose elements lie end to end, each of length characters.
// Nothing is padded here: a string shorter than length has to bring its own blanks, as U"AB  "
// does.
Inode text_array(uint32_t code, const std::vector<std::u32string> &elements, uint32_t length)
{
    const size_t unit = code == CD_JIS || code == CD_UCS2 ? 2 : code == CD_UCS4 ? 4 : 1;
    Inode n = node(N_ARRAY_CONSTRUCTOR, code, mkvshape(int64_t(elements.size())), length);
    std::vector<unsigned char> b(elements.size() * length * unit);
    for (size_t e = 0; e < elements.size(); ++e)
        for (size_t i = 0; i < length; ++i) {
            const uint32_t v = elements[e][i];
            std::memcpy(b.data() + (e * length + i) * unit, &v, unit);
        }
    // With no elements or with length 0 there is nothing to store, and the node is left without a
    // value. Readers must look at the count before they fetch the buffer.
    if (!b.empty()) {
        void *p = malloc90(b.size());
        std::memcpy(p, b.data(), b.size());
        store_valuep(n, p);
    }
    return n;
}

// The value of a CHARACTER node as 32-bit units, element after element.
std::u32string text_value(Inode n)
{
    const Tree_node *p = tree_node(n);
    const uint32_t code = p->cdtype;
    const size_t unit = code == CD_JIS || code == CD_UCS2 ? 2 : code == CD_UCS4 ? 4 : 1;
    // A scalar counts as one element, so the total is its length. For an array it is elements
    // times length: three elements of length 4 give 12 units.
    const int64_t count = (p->rank == 0 ? 1 : nelts_from_shape(p->shape)) * int64_t(p->length);
    std::u32string s;
    // Returns before the value is fetched, because a text of no characters has none stored.
    if (count == 0) return s;
    const auto *b = static_cast<const unsigned char *>(get_valuep(n));
    for (int64_t i = 0; i < count; ++i) {
        // Zeroed first, as only unit bytes are copied in. The upper bytes stay 0, so a one-byte
        // code such as E9 reads back as 233 and not as a negative number.
        uint32_t v = 0;
        std::memcpy(&v, b + size_t(i) * unit, unit);
        s.push_back(char32_t(v));
    }
    return s;
}

// Each row is run in five character codes and must give the same text, so the rows may use only
// characters that fit in one byte. Arguments are compared as if padded with blanks to one length,
// and the winner is really padded to the longest: 'B' beats 'ABC' and becomes 'B' with two blanks.
// An empty string compares as a blank, code 32, and so is less than 'A', code 65. Code C8 is 200
// unsigned and beats 'z', 122; as a signed byte it would be negative.
TEST_F(Maxmin, CharacterScalarsPaddedInEveryCharacterSize)
{
    struct Case {
        const char *what;
        std::string name;
        std::vector<std::u32string> arguments;
        std::u32string result;
    };
    const std::vector<Case> cases = {
        {"MAX('AB', 'ABC')", "MAX", {U"AB", U"ABC"}, U"ABC"},
        {"MAX('B', 'ABC') padded", "MAX", {U"B", U"ABC"}, U"B  "},
        {"MIN('ABC', 'AB') padded", "MIN", {U"ABC", U"AB"}, U"AB "},
        {"MAX('A ', 'A') keeps the first", "MAX", {U"A ", U"A"}, U"A "},
        {"MIN('A', 'A ') keeps the first, padded", "MIN", {U"A", U"A "}, U"A "},
        {"MIN('', 'A') is a blank", "MIN", {U"", U"A"}, U" "},
        {"MAX('', 'A', '')", "MAX", {U"", U"A", U""}, U"A"},
        {"MAX('', '') has no text", "MAX", {U"", U""}, U""},
        {"codes above 127 are unsigned", "MAX", {U"z", U"\u00C8"}, U"\u00C8"},
        {"MIN of a blank and a control code", "MIN", {U" ", U"\u0001"}, U"\u0001"},
    };
    for (uint32_t code : {CD_CHARACTER, CD_JIS, CD_UCS2, CD_UCS4, CD_CHARACTER_24}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " code " + std::to_string(code));
            std::vector<Actual> actuals;
            for (const std::u32string &s : c.arguments) actuals.push_back(text(code, s));
            int32_t r = 0;
            Inode ref = fold(c.name, actuals, &r);
            messages().clear();
            EXPECT_EQ(r, 1);
            EXPECT_TRUE(is_constant(ref));
            EXPECT_EQ(tree_node(ref)->length, c.result.size());
            // An empty result is still a constant. It is marked as one and has length 0, but there
            // is no value to fetch.
            EXPECT_EQ(value_exists(ref) != 0, !c.result.empty());
            EXPECT_EQ(text_value(ref), c.result);
        }
    }
    // The result owns its text even when one argument is already as long.
    Inode a = text_scalar("XY");
    Inode ref = fold("MAX", {a, text_scalar("AB")});
    // Compares the buffers, not the texts. If the two shared one, freeing or changing the value of
    // either node would reach the other.
    EXPECT_NE(get_valuep(ref), get_valuep(a));
}

template <class T> Inode real_array(uint32_t code, const std::vector<T> &v) { return array<T>(code, v); }

// Scalars and arrays are not merged in the order written. The scalars are first reduced to one,
// which starts every element, and the arrays follow from left to right; without a scalar the first
// array starts. So MIN([3., 1.], 2., [0., 5.], 2.5) begins with 2., becomes [2., 1.] and ends as
// [0., 1.]. The order shows in ties and NaNs: MAX([-0.], 0.) is 0., and a NaN element loses to a
// scalar although it was written first.
TEST_F(Maxmin, RealArraysWithScalarsInEveryOrder)
{
    const float nan = NaN;
    struct Case {
        const char *what;
        std::string name;
        std::function<std::vector<Actual>()> actuals;
        uint32_t cdtype;
        // Expected elements, widened to double-doubles whatever the result's kind. The loop at the
        // end goes by their number, so a row must list them all to have all checked.
        std::vector<DDReal> elements;
        std::vector<int> messages;
    };
    auto f4 = [](std::vector<float> v) { return real_array<float>(CD_REAL4, v); };
    const std::vector<Case> cases = {
        {"MAX(half [1, 2], 1.5D0)", "MAX",
         [] { return std::vector<Actual>{real_array<uint16_t>(CD_HREAL, {half_bits(1.0f), half_bits(2.0f)}), d(1.5)}; },
         CD_REAL8, {{1.5, 0}, {2.0, 0}}, {}},
        {"MAX([-0.], [0.]): A1 starts", "MAX", [f4] { return std::vector<Actual>{f4({-0.0f}), f4({0.0f})}; },
         CD_REAL4, {{-0.0, 0}}, {}},
        {"MAX([-0.], 0.): the scalar starts", "MAX", [f4] { return std::vector<Actual>{f4({-0.0f}), r4(0.0f)}; },
         CD_REAL4, {{0.0, 0}}, {}},
        {"MAX([NaN, 1.], 0.5): the scalars merge first", "MAX",
         [f4, nan] { return std::vector<Actual>{f4({nan, 1.0f}), r4(0.5f)}; }, CD_REAL4, {{0.5, 0}, {1.0, 0}}, {}},
        {"MAX(0.5, [NaN, 1.])", "MAX", [f4, nan] { return std::vector<Actual>{r4(0.5f), f4({nan, 1.0f})}; },
         CD_REAL4, {{0.5, 0}, {1.0, 0}}, {}},
        {"MAX(NaN, [1., 2.], 5.): the first scalar NaN wins", "MAX",
         [f4, nan] { return std::vector<Actual>{r4(nan), f4({1.0f, 2.0f}), r4(5.0f)}; }, CD_REAL4,
         {{double(nan), 0}, {double(nan), 0}}, {}},
        {"MAX([1., 2.], 0., NaN): a later NaN scalar ignored", "MAX",
         [f4, nan] { return std::vector<Actual>{f4({1.0f, -2.0f}), r4(0.0f), r4(nan)}; }, CD_REAL4,
         {{1.0, 0}, {0.0, 0}}, {}},
        {"MAX([NaN], [1.])", "MAX", [f4, nan] { return std::vector<Actual>{f4({nan}), f4({1.0f})}; }, CD_REAL4,
         {{double(nan), 0}}, {}},
        {"MAX([1.], [NaN])", "MAX", [f4, nan] { return std::vector<Actual>{f4({1.0f}), f4({nan})}; }, CD_REAL4,
         {{1.0, 0}}, {}},
        {"MIN([3., 1.], 2., [0., 5.], 2.5)", "MIN",
         [f4] { return std::vector<Actual>{f4({3.0f, 1.0f}), r4(2.0f), f4({0.0f, 5.0f}), r4(2.5f)}; }, CD_REAL4,
         {{0.0, 0}, {1.0, 0}}, {}},
        {"MAX(dd(1, -e), [1D0]): high 1, low 0", "MAX",
         [] { return std::vector<Actual>{dd(1.0, -eps), real_array<double>(CD_REAL8, {1.0})}; }, CD_DDREAL,
         {{1.0, 0.0}}, {}},
        {"MIN(dd(1, -e), [1D0]) keeps the scalar", "MIN",
         [] { return std::vector<Actual>{dd(1.0, -eps), real_array<double>(CD_REAL8, {1.0})}; }, CD_DDREAL,
         {{1.0, -eps}}, {}},
        {"MAX([dd(1, -e)], 1D0): the scalar starts", "MAX",
         [] { return std::vector<Actual>{real_array<DDReal>(CD_DDREAL, {{1.0, -eps}}), d(1.0)}; }, CD_DDREAL,
         {{1.0, 0.0}}, {}},
        {"MIN([dd(1, -e)], 1D0): the element", "MIN",
         [] { return std::vector<Actual>{real_array<DDReal>(CD_DDREAL, {{1.0, -eps}}), d(1.0)}; }, CD_DDREAL,
         {{1.0, -eps}}, {}},
        {"MAX([dd(1, e)], [half 1.], [0.5]) widens A2 and A3", "MAX",
         [f4] {
             return std::vector<Actual>{real_array<DDReal>(CD_DDREAL, {{1.0, -eps}}),
                                        real_array<uint16_t>(CD_HREAL, {half_bits(1.0f)}), f4({0.5f})};
         },
         CD_DDREAL, {{1.0, 0.0}}, {}},
        {"MAX(half [1, 3], half 70000 held unrounded): 5329, infinities", "MAX",
         [] { return std::vector<Actual>{real_array<uint16_t>(CD_HREAL, {half_bits(1.0f), half_bits(3.0f)}), h(70000.0f)}; },
         CD_HREAL, {{double(INFINITY), 0}, {double(INFINITY), 0}}, {5329}},
        {"MIN(half [1, 3], half 1e-8): 5332, zeros", "MIN",
         [] { return std::vector<Actual>{real_array<uint16_t>(CD_HREAL, {half_bits(1.0f), half_bits(3.0f)}), h(1.0e-8f)}; },
         CD_HREAL, {{0.0, 0}, {0.0, 0}}, {5332}},
    };
    // Matches and folds by hand instead of calling fold(), because the messages have to be cleared
    // between the two steps for the folder's own to be compared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t r = 0;
        std::vector<Actual> actuals = c.actuals();
        messages().clear();
        Inode ref = reference_of(c.name, actuals);
        ASSERT_EQ(check_minmax(intrinsic(c.name), ref, 1), 1);
        messages().clear();
        r = is_max(c.name) ? evaluate_max(ref, EXPR_ORDINARY) : evaluate_min(ref, EXPR_ORDINARY);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(numbers(), c.messages);
        EXPECT_TRUE(is_constant(ref));
        ASSERT_EQ(tree_node(ref)->cdtype, c.cdtype);
        const auto *p = static_cast<const unsigned char *>(get_valuep(ref));
        for (size_t i = 0; i < c.elements.size(); ++i) {
            // Starts with a low part of 0. The first three kinds fill in the high part only, and a
            // double-double overwrites both.
            DDReal v{0, 0};
            switch (c.cdtype) {
            // The elements are read straight from the buffer, at 2, 4, 8 or 16 bytes each
            // according to the code. A half is stored as its 16 bits and has to be converted
            // before it can be compared.
            case CD_HREAL: { uint16_t b; std::memcpy(&b, p + 2 * i, 2); v.hi = __ZUNf90_HReal_to_float(b); break; }
            case CD_REAL4: { float f; std::memcpy(&f, p + 4 * i, 4); v.hi = f; break; }
            case CD_REAL8: std::memcpy(&v.hi, p + 8 * i, 8); break;
            default: std::memcpy(&v, p + 16 * i, 16); break;
            }
            EXPECT_TRUE(same_bits(v, c.elements[i])) << "element " << i << ": " << show(v);
        }
    }
}

// Array folds of text and integers, and results without any storage. Two kinds of emptiness are
// kept apart: elements of length 0, and an array of no elements. Both give a constant reference
// that has no value.
TEST_F(Maxmin, ArraysOfCharactersIntegersAndNoElements)
{
    for (uint32_t code : {CD_CHARACTER, CD_UCS2, CD_UCS4, CD_CHARACTER_24}) {
        SCOPED_TRACE(code);
        // Lengths 2 and 4: a winning short element is padded; 'AB' equals 'AB  '.
        Inode ref = fold("MAX", {text_array(code, {U"AB", U"ZZ", U"B\u00E9"}, 2),
                                 text_array(code, {U"AB  ", U"AC  ", U"B\u00E9 x"}, 4)});
        EXPECT_EQ(tree_node(ref)->length, 4u);
        // Element by element: 'AB' equals 'AB' with two blanks, so the first stays and is padded.
        // 'ZZ' beats 'AC' and is padded too. In the last pair the first three characters agree,
        // the third being a blank, and then 'x' beats the padding blank, so the second array's
        // element is taken.
        EXPECT_EQ(text_value(ref), U"AB  ZZ  B\u00E9 x");
        // Scalars before and after the array, merged first.
        EXPECT_EQ(text_value(fold("MIN", {text(code, U"M"), text_array(code, {U"A", U"Z"}, 1), text(code, U"Q")})), U"AM");
        EXPECT_EQ(text_value(fold("MAX", {text_array(code, {U"A", U"Z"}, 1), text(code, U"M")})), U"MZ");
        // Zero-length arguments copy nothing and compare as blanks.
        EXPECT_EQ(text_value(fold("MAX", {text_array(code, {U"", U""}, 0), text_array(code, {U"A", U" "}, 1)})), U"A ");
        // The empty scalar counts as a blank, less than 'A' and 'B', so it wins twice. The result
        // has the array's length, 1, and two elements, which makes two blanks.
        EXPECT_EQ(text_value(fold("MIN", {text(code, U""), text_array(code, {U"A", U"B"}, 1)})), U"  ");
        // A result of length 0: constant with no value.
        Inode empty = fold("MAX", {text_array(code, {U"", U""}, 0), text(code, U"")});
        EXPECT_TRUE(is_constant(empty));
        EXPECT_FALSE(value_exists(empty));
    }
    Inode a = fold("MAX", {array<int32_t>(CD_INTEGER4, {1, 5, 3}), i4(4)});
    EXPECT_EQ(elements<int32_t>(a, 3), (std::vector<int32_t>{4, 5, 4}));
    // The scalars 4 and 2 reduce to 2 first. Against [1, 5, 3] that leaves 1, 2 and 2.
    Inode b = fold("MIN", {array<int32_t>(CD_INTEGER4, {1, 5, 3}), i4(4), i4(2)});
    EXPECT_EQ(elements<int32_t>(b, 3), (std::vector<int32_t>{1, 2, 2}));
    for (uint32_t code : {CD_INTEGER4, CD_REAL4, CD_CHARACTER}) {
        SCOPED_TRACE(code);
        Inode scalar = code == CD_INTEGER4 ? i4(1) : code == CD_REAL4 ? r4(1.0f) : text_scalar("A");
        // With no elements nothing is read through the element type, so int32_t serves for the
        // three codes. Only CHARACTER needs an element length.
        Inode none = fold("MAX", {scalar, array<int32_t>(code, {}, 0, code == CD_CHARACTER ? 1 : 0)});
        EXPECT_TRUE(is_constant(none));
        EXPECT_FALSE(value_exists(none)) << "no elements: no value";
    }
}

// A specific name matched against its list and folded by its folder.
struct Specific {
    const char *name;
    const Specific_argument *list;
    // For a name whose result type differs from its arguments' type, 1 selects MAX and 0 selects
    // MIN in evaluate_converting_maxmin.
    int32_t selector;  // -1: evaluate_max or evaluate_min directly
};

// These are the converting names: with a_n_list0 the arguments are INTEGER and the result REAL,
// with a_n_list1 it is the other way round. The tests tell the direction of the conversion from
// the list.
const Specific AMAX0{"AMAX0", a_n_list0, 1}, AMIN0{"AMIN0", a_n_list0, 0}, MAX1{"MAX1", a_n_list1, 1},
    MIN1{"MIN1", a_n_list1, 0};

// The result attributes the matcher wrote, for each reference folded
// through a specific name.
struct Attributes {
    uint32_t cdtype, type, kind, length, rank;
    Shapeptr shape;
    // Compares all the members, so a field added to the struct is checked as well, provided
    // attributes_of fills it.
    bool operator==(const Attributes &) const = default;
};

Attributes attributes_of(Inode ref)
{
    const Tree_node *p = tree_node(ref);
    return Attributes{p->cdtype, p->type, p->kind, p->length, p->rank, p->shape};
}

// Links the two helpers around it: fold_specific adds an entry for a reference, and
// expect_result_attributes looks it up by node number. It lives outside the fixture, in a static,
// so entries stay from one test to the next.
std::vector<std::pair<Inode, Attributes>> &matched()
{
    static std::vector<std::pair<Inode, Attributes>> m;
    return m;
}

// Matches with between 2 and 100 arguments and then folds, by the converting folder or directly as
// the selector says. It returns the folder's result, while a failed match is only recorded as a
// failure and does not stop the fold.
int32_t fold_specific(const Specific &s, Inode ref, int32_t mode = EXPR_ORDINARY)
{
    EXPECT_EQ(check_specific_intrinsic(intrinsic(s.name), counts(2, 100), s.list, ref), 1) << describe(messages());
    // Taken after the match and before the fold. The converting folder has to leave these
    // attributes as it found them, and this copy is what they are compared with afterwards.
    matched().push_back({ref, attributes_of(ref)});
    if (s.selector >= 0) return evaluate_converting_maxmin(ref, mode, s.selector);
    return std::string(s.name).find("MAX") != std::string::npos ? evaluate_max(ref, mode) : evaluate_min(ref, mode);
}

// The reference leaves with the attributes the matcher gave it, the
// specific's own type.
void expect_result_attributes(Inode ref, uint32_t cdtype, uint32_t rank)
{
    const Tree_node *p = tree_node(ref);
    EXPECT_EQ(p->cdtype, cdtype);
    // The type follows from the code: INTEGER for CD_INTEGER4 and REAL otherwise. That covers the
    // two result kinds of the converting names, and a DOUBLE PRECISION result would need a further
    // case.
    EXPECT_EQ(p->type, cdtype == CD_INTEGER4 ? uint32_t(DT_INTEGER) : uint32_t(DT_REAL));
    EXPECT_EQ(p->rank, rank);
    // A reference that did not go through fold_specific has no entry. For it only the three checks
    // above apply.
    for (const auto &m : matched())
        if (m.first == ref) {
            EXPECT_EQ(attributes_of(ref), m.second) << "the matcher's attributes restored";
        }
}

// The extreme is found in the type of the arguments and converted afterwards. MAX1(2.7, -3.9)
// picks 2.7 and truncates to 2, and MIN1 picks -3.9 and truncates toward zero to -3. A result
// beyond INTEGER gives message 3847, but the fold still succeeds with the largest value,
// 2147483647.
TEST_F(Maxmin, ConvertingSpecificScalars)
{
    struct Case {
        const char *what;
        Specific specific;
        std::function<std::vector<Actual>()> actuals;
        int32_t mode;
        std::vector<int> messages;
        // A double holds both result types exactly for the values used, so one field serves the
        // REAL and the INTEGER rows.
        double value;
    };
    const std::vector<Case> cases = {
        {"AMAX0(3, 7, 5)", AMAX0, [] { return std::vector<Actual>{i4(3), i4(7), i4(5)}; }, 0, {}, 7.0},
        {"AMIN0(3, 7, 5)", AMIN0, [] { return std::vector<Actual>{i4(3), i4(7), i4(5)}; }, 0, {}, 3.0},
        {"AMAX0 in mode 5 gives no note", AMAX0, [] { return std::vector<Actual>{i4(3), i4(7)}; }, EXPR_COMPONENT_SPEC, {}, 7.0},
        {"MAX1(2.7, -3.9)", MAX1, [] { return std::vector<Actual>{r4(2.7f), r4(-3.9f)}; }, 0, {}, 2.0},
        {"MIN1(2.7, -3.9)", MIN1, [] { return std::vector<Actual>{r4(2.7f), r4(-3.9f)}; }, 0, {}, -3.0},
        {"MAX1(-0.5, -0.7) truncates to 0", MAX1, [] { return std::vector<Actual>{r4(-0.5f), r4(-0.7f)}; }, 0, {}, 0.0},
        {"MAX1 in mode 5: 4304", MAX1, [] { return std::vector<Actual>{r4(1.5f), r4(0.5f)}; }, EXPR_COMPONENT_SPEC, {4304}, 1.0},
        {"MIN1 in mode 2: 4303", MIN1, [] { return std::vector<Actual>{r4(1.5f), r4(0.5f)}; }, EXPR_CONSTANT, {4303}, 0.0},
        {"MAX1(1.0E20, 0.): 3847 in class 4", MAX1, [] { return std::vector<Actual>{r4(1.0e20f), r4(0.0f)}; }, 0, {3847},
         double(std::numeric_limits<int32_t>::max())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Inode ref = reference_of(c.specific.name, c.actuals());
        messages().clear();
        EXPECT_EQ(fold_specific(c.specific, ref, c.mode), 1);
        EXPECT_EQ(numbers(), c.messages);
        if (c.messages == std::vector<int>{3847}) {
            EXPECT_EQ(messages()[0].msg_class, MC_ERROR_U);
        }
        // The note names the generic MAX or MIN, not the specific name that was written in the
        // reference.
        if (c.messages == std::vector<int>{4304} || c.messages == std::vector<int>{4303}) {
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(messages()[0].args[0])), c.specific.selector ? "MAX" : "MIN");
        }
        EXPECT_TRUE(is_constant(ref));
        const bool to_real = c.specific.list == a_n_list0;
        expect_result_attributes(ref, to_real ? CD_REAL4 : CD_INTEGER4, 0);
        if (to_real) {
            EXPECT_EQ(get_fscalar(ref), float(c.value));
        } else {
            EXPECT_EQ(get_iscalar(ref), int64_t(c.value));
        }
    }
}

// For arrays the extreme is computed into a temporary node and converted into the reference's own
// buffer. The test checks the elements, that the temporary is gone without taking that buffer
// along, and what happens on overflow, with no elements and with an argument that is not constant.
TEST_F(Maxmin, ConvertingSpecificArraysAndTheirBuffer)
{
    // AMAX0([1, 5], [4, 2]) is [4.0, 5.0].
    Inode ref = reference_of("AMAX0", {array<int32_t>(CD_INTEGER4, {1, 5}), array<int32_t>(CD_INTEGER4, {4, 2})});
    ASSERT_EQ(fold_specific(AMAX0, ref), 1);
    expect_result_attributes(ref, CD_REAL4, 1);
    EXPECT_TRUE(is_constant(ref));
    EXPECT_EQ(elements<float>(ref, 2), (std::vector<float>{4.0f, 5.0f}));
    // The temporary is gone: the next node takes its number and has no
    // value; storing and freeing one there leaves the reference's buffer.
    const uint32_t before = tree_top;
    Inode reused = PT_new(0, 0);
    // If the temporary had not been deleted, its number would still be taken and a new node would
    // have raised the top.
    EXPECT_LE(tree_top, before) << "the temporary's number was free for reuse";
    EXPECT_FALSE(value_exists(reused));
    // Stores and frees a value under the reused number. If the reference's value were still tied
    // to that number, the elements read just below would be lost.
    store_valuep(reused, malloc90(8));
    free_valuep(reused);
    PT_delete(reused);
    EXPECT_EQ(elements<float>(ref, 2), (std::vector<float>{4.0f, 5.0f}));
    // The reference owns its buffer, so it can be freed through the reference after the other node
    // is gone.
    free_valuep(ref);

    // MIN1 of REAL arrays, truncated element by element.
    Inode m = reference_of("MIN1", {array<float>(CD_REAL4, {2.7f, -0.5f}), array<float>(CD_REAL4, {3.0f, -0.7f}), r4(2.9f)});
    // By element: the least of 2.7, 3.0 and 2.9 is 2.7, which gives 2. The least of -0.5, -0.7 and
    // 2.9 is -0.7, which truncates to 0.
    ASSERT_EQ(fold_specific(MIN1, m), 1);
    expect_result_attributes(m, CD_INTEGER4, 1);
    EXPECT_EQ(elements<int32_t>(m, 2), (std::vector<int32_t>{2, 0}));

    // MAX1 of an array element beyond INTEGER: one overflow message of the
    // conversion (the landed element conversion reports it as 3847), and
    // the fold stands.
    Inode big = reference_of("MAX1", {array<float>(CD_REAL4, {1.0e20f, 1.0f}), r4(0.0f)});
    messages().clear();
    ASSERT_EQ(fold_specific(MAX1, big), 1);
    ASSERT_EQ(numbers().size(), 1u);
    // Either number is accepted, but there must be just one message, although the conversion goes
    // through several elements.
    EXPECT_TRUE(numbers()[0] == 3847 || numbers()[0] == 3850) << numbers()[0];
    EXPECT_TRUE(is_constant(big));
    // Only the element in range is checked, as proof that the conversion went on past the
    // overflow. What the first element holds is left open.
    EXPECT_EQ(elements<int32_t>(big, 2)[1], 1);

    // No elements: constant, no buffer, attributes of the specific.
    Inode empty = reference_of("AMIN0", {array<int32_t>(CD_INTEGER4, {}), i4(1)});
    ASSERT_EQ(fold_specific(AMIN0, empty), 1);
    EXPECT_TRUE(is_constant(empty));
    EXPECT_FALSE(value_exists(empty));
    // The rank stays 1 although there are no elements: it comes from the array argument, and the
    // scalar beside it does not reduce it.
    expect_result_attributes(empty, CD_REAL4, 1);

    // Not constant: not folded, the specific's attributes back.
    for (const Specific &s : {AMAX0, MAX1}) {
        SCOPED_TRACE(s.name);
        // The code of the arguments, from which the result's code follows as the other of the two:
        // INTEGER arguments are expected to leave a REAL reference, and REAL arguments an INTEGER
        // one.
        const uint32_t code = s.list == a_n_list0 ? CD_INTEGER4 : CD_REAL4;
        Inode first = code == CD_INTEGER4 ? i4(1) : r4(1.0f);
        Inode n = reference_of(s.name, {first, variable(code)});
        // Returns 1 as for a successful fold. A reference that cannot be folded is no error, and
        // the checks after this line tell the two apart.
        ASSERT_EQ(fold_specific(s, n), 1);
        EXPECT_FALSE(is_constant(n));
        EXPECT_FALSE(value_exists(n));
        expect_result_attributes(n, code == CD_INTEGER4 ? CD_REAL4 : CD_INTEGER4, 0);
    }
}

TEST_F(Maxmin, NonConvertingSpecificNamesFoldDirectly)
{
    // Here the result has the type of the arguments, so the selector is -1 and the general folders
    // are called. MIN0 and AMAX1 share their lists with AMIN0 and MAX1: the list describes the
    // arguments and does not say whether a conversion follows.
    const Specific DMAX1{"DMAX1", d_n_list1, -1}, MIN0{"MIN0", a_n_list0, -1}, AMAX1{"AMAX1", a_n_list1, -1};
    Inode a = reference_of("DMAX1", {d(1.5), d(-2.0), d(2.5)});
    ASSERT_EQ(fold_specific(DMAX1, a), 1);
    EXPECT_EQ(get_dscalar(a), 2.5);
    Inode b = reference_of("MIN0", {i4(4), i4(-7)});
    ASSERT_EQ(fold_specific(MIN0, b), 1);
    EXPECT_EQ(get_iscalar(b), -7);
    Inode c = reference_of("AMAX1", {array<float>(CD_REAL4, {1.0f, 4.0f}), r4(2.0f)});
    ASSERT_EQ(fold_specific(AMAX1, c), 1);
    EXPECT_EQ(elements<float>(c, 2), (std::vector<float>{2.0f, 4.0f}));
}

// Calls the element routines without a reference. A comparison returns 1 when the second operand
// should replace the first, so MAX of 1 and 2 gives 1 and MIN of the same pair gives 0. Equal
// values and NaNs on either side give 0, which is what keeps the first argument in the folds
// above.
TEST_F(Maxmin, ElementComparisonsAndConversions)
{
    // The comparison of each pair of codes, MAX and MIN.
    const float one = 1.0f, two = 2.0f;
    const double done = 1.0;
    const DDReal below{1.0, -eps}, above{1.0, eps};
    // 7E00 has all exponent bits set and a fraction that is not zero, which makes it a NaN in half
    // precision.
    const uint16_t hone = half_bits(1.0f), hnan = 0x7E00;
    EXPECT_EQ(anytype_max_compare(&one, &two, CD_REAL4, CD_REAL4, 0, 0), 1);
    EXPECT_EQ(anytype_min_compare(&one, &two, CD_REAL4, CD_REAL4, 0, 0), 0);
    EXPECT_EQ(anytype_max_compare(&one, &hone, CD_REAL4, CD_HREAL, 0, 0), 0);
    EXPECT_EQ(anytype_max_compare(&hone, &hnan, CD_HREAL, CD_HREAL, 0, 0), 0);
    EXPECT_EQ(anytype_min_compare(&hnan, &hone, CD_HREAL, CD_HREAL, 0, 0), 0);
    // The high parts are equal, and the low part -eps is less than the 0 that the double is given,
    // so the double is the greater.
    EXPECT_EQ(anytype_max_compare(&below, &done, CD_DDREAL, CD_REAL8, 0, 0), 1);
    EXPECT_EQ(anytype_min_compare(&above, &done, CD_DDREAL, CD_REAL8, 0, 0), 1);
    EXPECT_EQ(anytype_min_compare(&below, &done, CD_DDREAL, CD_REAL8, 0, 0), 0);
    EXPECT_EQ(anytype_max_compare(&below, &above, CD_DDREAL, CD_DDREAL, 0, 0), 1);
    EXPECT_EQ(anytype_max_compare(&below, &hone, CD_DDREAL, CD_HREAL, 0, 0), 1);
    // The last two arguments are the lengths in characters, needed for text alone, which is why
    // the REAL calls pass 0. The shorter text is compared as if padded, so these two are equal.
    EXPECT_EQ(anytype_max_compare("AB", "AB  ", CD_CHARACTER, CD_CHARACTER, 2, 4), 0);
    EXPECT_EQ(anytype_max_compare("AB", "AC", CD_CHARACTER_24, CD_CHARACTER_24, 2, 2), 1);
    // Exact widenings into the result kind.
    DDReal out{7, 7};
    const float tenth = 0.1f;
    // The target starts as {7, 7}, so a low part that was not set to 0 would show. The expected
    // high part is the single 0.1 widened, which differs from the double nearest to 0.1.
    anytype_set_result(&out, CD_DDREAL, 16, &tenth, CD_REAL4);
    EXPECT_TRUE(same_bits(out, DDReal{double(tenth), 0.0}));
    double dout = 0;
    anytype_set_result(&dout, CD_REAL8, 8, &hone, CD_HREAL);
    EXPECT_EQ(dout, 1.0);
    float fout = 0;
    anytype_set_result(&fout, CD_REAL4, 4, &hone, CD_HREAL);
    EXPECT_EQ(fout, 1.0f);
}

}  // namespace
