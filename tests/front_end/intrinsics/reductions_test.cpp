// The reductions SUM, PRODUCT, IALL, IANY, IPARITY, ALL, ANY, PARITY and
// NORM2 folded from constant arguments as their matchers leave them in
// arg[]: every kind whole and along DIM on ranks 1 to 3, scalar and array
// masks (positional and by keyword), an array mask over lines without
// elements, the overflow of each kind where it happens, NaN sums and
// products, half results kept or rounded by their parent, empty
// selections and zero-sized dimensions, the constant flag only after a
// fold that succeeded, and count_mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "arith/half_convert.h"
#include "constant_fold_driver.h"
#include "core/generic_numbers.h"
#include "core/type_codes.h"
#include "death_test.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/folding.h"
#include "types/sizes.h"
#include "zunf90.h"

using namespace fold_driver;

namespace {

// Runs the reductions at two levels. The first tests call the element callbacks directly through
// run() and look at the status, the result and the messages. The later ones put constant nodes
// into arg[] with set_arg, build a typed reference, call an evaluator and then read the status,
// the constant flag and the stored value from that reference. arg[], arg_present[], messages() and
// option variables such as round_hreal_option are shared state that carries over within a test, so
// a test with several cases clears arguments and messages between them.
class Reductions : public intrinsic_fixture::Fold_clear_args {};

constexpr float FINF = std::numeric_limits<float>::infinity();
constexpr double DINF = std::numeric_limits<double>::infinity();

// The first extent is dimension 1, the one that varies fastest in element order. The rank is the
// length of the list, so {0} is a rank-one shape without elements and {2, 0} a rank-two one. The
// list must not be longer than extent[].
Shapeptr shape(std::initializer_list<int64_t> extents)
{
    Shape_record r{int32_t(extents.size()), {}};
    int k = 0;
    for (int64_t e : extents) r.extent[k++] = e;
    return mkshape(r);
}

// A reference as its matcher leaves it: typed with the result's cdtype and
// shape, not constant.
Inode reference(const char *name, uint32_t code, Shapeptr result_shape = 0)
{
    Inode r = intrinsic_reference::reference(name, {});
    // A result_shape of 0 means a scalar result. It is tested before rank_from_shape, so the rank
    // becomes 0 without looking up a shape that is not there.
    SET_TYPE_INFO(r, code, type_of(code), uint32_t(find_kind(code)), 0,
                  result_shape ? rank_from_shape(result_shape) : 0);
    tree_node(r)->shape = result_shape;
    // With the flags at zero, a constant flag seen after an evaluation was set by that evaluation.
    tree_node(r)->flags = 0;
    return r;
}

// A node of 0 empties the slot and marks the argument absent, so tables of cases can pass 0 for an
// optional argument. arg_present has to follow arg here, because the two arrays describe the same
// slot.
void set_arg(int32_t slot, Inode node)
{
    arg[slot] = int32_t(node);
    arg_present[slot] = node != 0;
}

bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// A constant array of the shape without elements, and so without a value.
Inode empty_array(uint32_t code, Shapeptr s) { return node(N_ARRAY_CONSTRUCTOR, code, s); }

// Message insertions are kept as integers, and a text insertion is the address of its characters.
// It may be used only for an insertion known to be text, such as the second one of message 3936;
// the first one there is the cdtype.
const char *text_insertion(const Message &m, size_t k) { return reinterpret_cast<const char *>(m.args[k]); }

// The one message 3936 for the cdtype and name.
void expect_overflow(uint32_t code, const char *name)
{
    // The assertion guards the reads of messages()[0] below. It leaves this helper only, and the
    // calling test goes on. Exactly one message is demanded, so a caller has to clear messages()
    // before it provokes the next one.
    ASSERT_EQ(messages().size(), 1u) << describe(messages());
    EXPECT_EQ(messages()[0].number, 3936);
    EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
    EXPECT_EQ(messages()[0].args[0], code);
    EXPECT_STREQ(text_insertion(messages()[0], 1), name);
}

// Picks the evaluator for a generic number, so that one table can mix arithmetic and logical
// reductions. The logical and arithmetic evaluators still need the generic to choose the
// operation; NORM2 has an evaluator of its own and needs none.
int32_t fold(int32_t generic, Inode ref)
{
    switch (generic) {
    case GENERIC_ALL: case GENERIC_ANY: case GENERIC_PARITY: return evaluate_logical_reduction(ref, generic);
    case GENERIC_NORM2: return evaluate_norm2(ref);
    default: return evaluate_arithmetic_reduction(ref, generic);
    }
}

// Gives the binary16 bit pattern for a single, rounding where the value is not exact. Sums that
// must come out exactly use exact inputs: 60000 is 1875 * 32, and 32 is the spacing of halves in
// that range.
uint16_t half_bits(float x)
{
    uint16_t b;
    round_floated_HReal(&b, x);
    return b;
}

// ---------------------------------------------------------------------------
// Callbacks on their own.

template <class T, class R = T>
R run(Reduction_callback c, const std::vector<T> &e, int32_t *status = nullptr,
      const std::vector<uint8_t> *mask = nullptr)
{
    // R differs from T where the accumulator is wider than the element, as in the half forms that
    // take uint16_t and return float. The result starts as zero, so it has a defined value even if
    // the callback were to write nothing.
    R r{};
    // The elements lie packed, so their step is sizeof(T). The mask has one byte for each element,
    // hence 1 for both its element size and its step; without a mask the pointer is null and the
    // step 0.
    const int32_t s = c(&r, int64_t(e.size()), e.data(), sizeof(T), mask ? mask->data() : nullptr, 1, mask ? 1 : 0);
    if (status) *status = s;
    return r;
}

// The inputs land exactly on the ends of each kind, where a range check that is off by one would
// refuse them: 100 + 27 = 127, -2 * 64 = -128, 65536 * -32768 = -2^31. The mask odd selects the
// first and third elements, so 1, 2, 3, 4 sum to 1 + 3 = 4 and 2, 3, 5, 7 multiply to 2 * 5 = 10.
TEST_F(Reductions, IntegerCallbacksOfEveryKind)
{
    const std::vector<uint8_t> odd{1, 0, 1, 0};
    EXPECT_EQ(run<int8_t>(reduce_add_i8, {100, 27}), 127);
    EXPECT_EQ(run<int16_t>(reduce_add_i16, {30000, 2767}), 32767);
    EXPECT_EQ(run<int32_t>(reduce_add_i32, {-2147483647, -1}), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(run<int64_t>(reduce_add_i64, {int64_t(1) << 62, -(int64_t(1) << 62), 5}), 5);
    EXPECT_EQ(run<int8_t>(reduce_mul_i8, {-2, 64}), -128);
    EXPECT_EQ(run<int16_t>(reduce_mul_i16, {181, 181}), 32761);
    EXPECT_EQ(run<int32_t>(reduce_mul_i32, {65536, -32768}), std::numeric_limits<int32_t>::min());
    // The running product is 2^62 after two factors, which still fits, and 2^62 * -2 is -2^63, the
    // smallest 8-byte integer. It must be accepted although +2^63 would not be.
    EXPECT_EQ(run<int64_t>(reduce_mul_i64, {int64_t(1) << 31, int64_t(1) << 31, -2}), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(run<int32_t>(reduce_add_i32, {1, 2, 3, 4}, nullptr, &odd), 4);
    EXPECT_EQ(run<int32_t>(reduce_mul_i32, {2, 3, 5, 7}, nullptr, &odd), 10);
    // IALL, IANY and IPARITY, empty and masked.
    EXPECT_EQ(run<int8_t>(reduce_iand_i8, {}), int8_t(-1));
    // 0x0ff0 and 0x00ff have only the bits 0x00f0 in common. The start value has all bits set,
    // which is why the empty IALL gives -1 and why the first element passes through unchanged.
    EXPECT_EQ(run<int16_t>(reduce_iand_i16, {0x0ff0, 0x00ff}), 0x00f0);
    EXPECT_EQ(run<int32_t>(reduce_ior_i32, {0x100, 0x001, 0x010}), 0x111);
    EXPECT_EQ(run<int64_t>(reduce_iparity_i64, {0x3, 0x5, 0x6}), 0);
    EXPECT_EQ(run<int64_t>(reduce_iand_i64, {}), -1);
    EXPECT_EQ(run<int32_t>(reduce_iparity_i32, {1, 2, 4, 8}, nullptr, &odd), 5);
    EXPECT_EQ(run<int8_t>(reduce_ior_i8, {}), 0);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(Reductions, IntegerOverflowIsReportedWhereItHappens)
{
    // The check is made on the running value and not on the final one: 2147483647 + 1 - 5 would
    // fit into four bytes again, but the second step has already left the range. The code and name
    // are the two insertions that message 3936 must carry.
    struct Row {
        Reduction_callback c;
        std::vector<int64_t> elements;
        int width;
        uint32_t code;
        const char *name;
    } rows[] = {
        {reduce_add_i8, {100, 28}, 1, CD_INTEGER1, "SUM"},
        {reduce_add_i8, {-100, -29}, 1, CD_INTEGER1, "SUM"},
        {reduce_add_i16, {32767, 1}, 2, CD_INTEGER2, "SUM"},
        {reduce_add_i32, {2147483647, 1, -5}, 4, CD_INTEGER4, "SUM"},
        {reduce_mul_i8, {16, 8}, 1, CD_INTEGER1, "PRODUCT"},
        {reduce_mul_i16, {256, 128}, 2, CD_INTEGER2, "PRODUCT"},
        {reduce_mul_i32, {65536, 32768}, 4, CD_INTEGER4, "PRODUCT"},
        {reduce_mul_i64, {int64_t(1) << 32, int64_t(1) << 31}, 8, CD_INTEGER8, "PRODUCT"},
    };
    for (const Row &row : rows) {
        messages().clear();
        std::vector<unsigned char> buffer(row.elements.size() * size_t(row.width));
        // Copies the low width bytes of each 64-bit value, which relies on little-endian storage.
        // Two's complement keeps the sign: -100 has 0x9c as its lowest byte, and that is -100 as a
        // one-byte integer.
        for (size_t k = 0; k < row.elements.size(); ++k) std::memcpy(&buffer[k * size_t(row.width)], &row.elements[k], size_t(row.width));
        int64_t r = 0;
        // The result variable has eight bytes, enough for the widest kind in the table, so one
        // variable serves every row. The mask pointer is null and its size and step are 0.
        EXPECT_EQ(row.c(&r, int64_t(row.elements.size()), buffer.data(), row.width, nullptr, 0, 0), 0);
        expect_overflow(row.code, row.name);
    }
}

TEST_F(Reductions, EightByteSumThroughTheCheckedAddition)
{
    // Two times 2^62 is 2^63, one more than the largest value, and -2^62 + (-2^62 - 1) is one less
    // than the smallest. The 8-byte sum reports these as 4017 and 4016, by direction, where the
    // narrower kinds give 3936.
    const int64_t big = int64_t(1) << 62;
    int32_t status;
    run<int64_t>(reduce_add_i64, {big, big}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(numbers(), std::vector<int>{4017});
    messages().clear();
    run<int64_t>(reduce_add_i64, {-big, -big - 1}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(numbers(), std::vector<int>{4016});
    messages().clear();
    // The smallest value itself is in range and has to pass with status 1 and no message, so the
    // check must refuse only what lies beyond it.
    EXPECT_EQ(run<int64_t>(reduce_add_i64, {std::numeric_limits<int64_t>::min(), 0}, &status),
              std::numeric_limits<int64_t>::min());
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Reductions, RealAndComplexCallbacks)
{
    const float fhuge = std::numeric_limits<float>::max();
    const double dhuge = std::numeric_limits<double>::max();
    const float nan = std::nanf("");
    int32_t status;
    EXPECT_EQ(run<float>(reduce_add_r1, {0.5f, 0.25f}), 0.75f);
    EXPECT_EQ(run<double>(reduce_mul_r2, {}), 1.0);
    EXPECT_EQ(run<double>(reduce_add_r2, {}), 0.0);
    // A NaN sum is kept; the same NaN refuses the product.
    EXPECT_TRUE(std::isnan(run<float>(reduce_add_r1, {1.0f, nan}, &status)));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(messages().empty());
    run<float>(reduce_mul_r1, {1.0f, nan}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_REAL4, "PRODUCT");
    messages().clear();
    // Only the end result is tested: HUGE + HUGE - HUGE in single is +Inf.
    run<float>(reduce_add_r1, {fhuge, fhuge}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_REAL4, "SUM");
    messages().clear();
    run<double>(reduce_add_r2, {dhuge, dhuge}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_REAL8, "SUM");
    messages().clear();
    run<double>(reduce_mul_r2, {dhuge, 2.0}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_REAL8, "PRODUCT");
    messages().clear();

    // Complex products from the old parts: (1+2i)(3+4i) = -5+10i.
    const Complex c = run<Complex>(reduce_mul_c1, {Complex{1, 2}, Complex{3, 4}});
    // The real part is 1*3 - 2*4 = -5 and the imaginary part 1*4 + 2*3 = 10. Had the new real part
    // been stored before the imaginary one was computed, the latter would come out as -5*4 + 2*3 =
    // -14.
    EXPECT_EQ(c.re, -5.0f);
    EXPECT_EQ(c.im, 10.0f);
    const DComplex d = run<DComplex>(reduce_add_c2, {DComplex{1, 2}, DComplex{3, 4}});
    EXPECT_EQ(d.re, 4.0);
    EXPECT_EQ(d.im, 6.0);
    const Complex e = run<Complex>(reduce_mul_c1, {});
    EXPECT_EQ(e.re, 1.0f);
    EXPECT_EQ(e.im, 0.0f);
    // A complex SUM keeps a NaN part, refuses an infinite one.
    EXPECT_TRUE(std::isnan(run<Complex>(reduce_add_c1, {Complex{nan, 1}}, &status).re));
    EXPECT_EQ(status, 1);
    // The real parts add up to 2 and only the imaginary parts overflow, so this shows that one
    // infinite part is enough to refuse the sum.
    run<DComplex>(reduce_add_c2, {DComplex{1, dhuge}, DComplex{1, dhuge}}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_COMPLEX8, "SUM");
    messages().clear();
    run<Complex>(reduce_mul_c1, {Complex{nan, 0}}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_COMPLEX4, "PRODUCT");
}

TEST_F(Reductions, MaskElementsBySize)
{
    const std::vector<int32_t> e{1, 10, 100};
    // A mask element selects when it is nonzero over its whole width. In the four-byte row the
    // second element has just its top bit set and still counts, giving 10 + 100 = 110. Sizes 3, 5
    // and 16 select nothing although their bytes are all 1.
    struct Row {
        int32_t size;
        std::vector<uint8_t> bytes;
        int32_t sum;
    } rows[] = {
        {1, {1, 0, 2}, 101},
        {2, {0x00, 0x01, 0, 0, 1, 0}, 101},  // 0x0100 selects
        {4, {0, 0, 0, 0, 0, 0, 0, 0x80, 1, 0, 0, 0}, 110},
        {8, std::vector<uint8_t>(24, 0), 0},
        {3, std::vector<uint8_t>(9, 1), 0},  // no element selected
        {5, std::vector<uint8_t>(15, 1), 0},
        {16, std::vector<uint8_t>(48, 1), 0},
    };
    for (const Row &row : rows) {
        // Starting at -1 shows that the callback writes its result even when no element is
        // selected; an untouched variable would not equal 0.
        int32_t r = -1;
        EXPECT_EQ(reduce_add_i32(&r, 3, e.data(), 4, row.bytes.data(), row.size, row.size), 1);
        EXPECT_EQ(r, row.sum) << "mask size " << row.size;
    }
    // No mask and a count of 0 or less.
    int32_t r = -1;
    // The array pointer is null here, so the callback must decide on the count before it reads an
    // element. It still succeeds and writes the empty sum.
    EXPECT_EQ(reduce_add_i32(&r, -4, nullptr, 4, nullptr, 0, 0), 1);
    EXPECT_EQ(r, 0);
}

TEST_F(Reductions, LogicalCallbacksCombineStoredBits)
{
    // The elements hold 0 or 1 in storage of the kind's width. Over 1, 1, 0 the results are 1&1&0
    // = 0, 1|1|0 = 1 and 1^1^0 = 0. The empty cases show the start values: 1 for ALL, 0 for ANY
    // and PARITY.
    const std::vector<uint8_t> l8{1, 1, 0};
    const std::vector<uint64_t> l64{1, 1};
    EXPECT_EQ(run<uint8_t>(reduce_and_l8, l8), 0);
    EXPECT_EQ(run<uint8_t>(reduce_or_l8, l8), 1);
    EXPECT_EQ(run<uint8_t>(reduce_parity_l8, l8), 0);
    EXPECT_EQ(run<uint64_t>(reduce_and_l64, l64), 1u);
    EXPECT_EQ(run<uint16_t>(reduce_and_l16, {}), 1);
    EXPECT_EQ(run<uint32_t>(reduce_or_l32, {}), 0u);
    EXPECT_EQ(run<uint32_t>(reduce_parity_l32, {1, 1, 1}), 1u);
    uint8_t r;
    // Death tests match what the dying process writes to stderr, so the message stream is pointed
    // there before the panic is provoked.
    message_stream = stderr;
    // The logical callbacks take the same parameters as the others but accept no mask: passing one
    // is an internal error rather than a mask that is ignored.
    EXPECT_PANIC(reduce_and_l8(&r, 3, l8.data(), 1, l8.data(), 1, 1), "Logical reduce with MASK and ARRAY?");
}

TEST_F(Reductions, HalfCallbacks)
{
    const uint16_t one = half_bits(1.0f), two = half_bits(2.0f), big = half_bits(60000.0f);
    // The element forms round to binary16; the single forms do not.
    EXPECT_EQ(run<uint16_t>(reduce_add_rh, {one, two}), half_bits(3.0f));
    EXPECT_EQ(run<uint16_t>(reduce_mul_rh, {}), one);
    EXPECT_EQ((run<uint16_t, float>(reduce_add_rh1, {big, big})), 120000.0f);
    int32_t status;
    // The same 120000 that the single form has just returned is beyond 65504, the largest half, so
    // the form with a binary16 result must fail on it.
    run<uint16_t>(reduce_add_rh, {big, big}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_HREAL, "SUM");
    messages().clear();
    // The single product that is not finite; the sum has no final check.
    const uint16_t inf = 0x7c00;
    // 0x7c00 is +infinity in binary16. Infinity times 2 stays infinite in single too, and that is
    // what the final check of the product refuses.
    run<uint16_t, float>(reduce_mul_rh1, {inf, two}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_HREAL, "PRODUCT");
    messages().clear();
    EXPECT_EQ((run<uint16_t, float>(reduce_add_rh1, {inf, two}, &status)), FINF);
    EXPECT_EQ(status, 1);
    // Rounded early, the accumulator overflows at the step that passes
    // the half range.
    round_hreal_option = 1;
    // The full sum, 60000 + 60000 - 60000, would fit a half. With the option on, the accumulator
    // is rounded after the second element, where it stands at 120000, and the fold fails there.
    run<uint16_t, float>(reduce_add_rh1, {big, big, half_bits(-60000.0f)}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_HREAL, "SUM");
    messages().clear();
    // The option is a global, so it goes back to 0 before the half complex checks below.
    round_hreal_option = 0;

    // Half complex: real part in the low binary16.
    const uint32_t i = uint32_t(half_bits(1.0f)) << 16;
    // Overlays the 32-bit pattern of a half complex: re covers the low binary16 and im the high
    // one on a little-endian machine. The order of the two members therefore matters.
    struct Hc {
        uint16_t re, im;
    };
    // i * i has the real part 0*0 - 1*1 = -1 and a zero imaginary part. The zero is compared as
    // bits, so a negative zero would not pass.
    const Hc p = run<uint32_t, Hc>(reduce_mul_ch, {i, i});
    EXPECT_EQ(p.re, half_bits(-1.0f));
    EXPECT_EQ(p.im, 0);
    const Hc s = run<uint32_t, Hc>(reduce_add_ch, {uint32_t(two) | i, uint32_t(one)});
    EXPECT_EQ(s.re, half_bits(3.0f));
    EXPECT_EQ(s.im, one);
    // Shifting big into the high half leaves the real parts at zero, so the overflow comes from
    // the imaginary parts alone.
    run<uint32_t, Hc>(reduce_add_ch, {uint32_t(big) << 16, uint32_t(big) << 16}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_HCOMPLEX, "SUM");
}

TEST_F(Reductions, DoubleDoubleCallbacks)
{
    int32_t status;
    // The range ends exactly at HUGE: one unit more in the low part is an
    // overflow, at either end.
    const DDReal huge = ddhuge_value;
    const DDReal beyond{huge.hi, std::nextafter(huge.lo, 0.0)};
    DDReal r = run<DDReal>(reduce_add_dd, {huge}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(r.hi, huge.hi);
    EXPECT_EQ(r.lo, huge.lo);
    run<DDReal>(reduce_add_dd, {beyond}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_DDREAL, "SUM");
    messages().clear();
    // A double-double is negated by negating both parts; changing the high part alone would give a
    // different magnitude and not the mirror image of beyond.
    run<DDReal>(reduce_add_dd, {DDReal{-beyond.hi, -beyond.lo}}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_DDREAL, "SUM");
    messages().clear();
    // HUGE times one must come back within the range. The multiplication may not pick up a
    // rounding error in the low part, since the limit is tested down to its last unit.
    run<DDReal>(reduce_mul_dd, {huge, DDReal{1.0, 0.0}}, &status);
    EXPECT_EQ(status, 1);
    run<DDReal>(reduce_mul_dd, {huge, DDReal{2.0, 0.0}}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_DDREAL, "PRODUCT");
    messages().clear();
    // A NaN SUM passes; PRODUCT and the complex forms refuse it.
    const double nan = std::nan("");
    EXPECT_TRUE(std::isnan(run<DDReal>(reduce_add_dd, {DDReal{nan, 0}}, &status).hi));
    EXPECT_EQ(status, 1);
    run<DDReal>(reduce_mul_dd, {DDReal{nan, 0}}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_DDREAL, "PRODUCT");
    messages().clear();
    run<DDComplex>(reduce_add_ddc, {DDComplex{{1, 0}, {nan, 0}}}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_DDCOMPLEX, "SUM");
    messages().clear();
    // The sum keeps both parts: 0.1 + 0.2 in double-double.
    const DDReal tenth{0.1, -5.551115123125783e-18};
    r = run<DDReal>(reduce_add_dd, {tenth, tenth, tenth});
    // tenth + tenth is an exact doubling, 0.2 with the low part -1.1102230246251566e-17, so that
    // pair is written out and only the third addition is repeated. The accumulated value is the
    // left operand, as in the fold, which allows an exact comparison of both parts.
    const DDReal expected = __ZUNf90_dd_PLUS_dd(0.2, -1.1102230246251566e-17, tenth.hi, tenth.lo);
    EXPECT_EQ(r.hi, expected.hi);
    EXPECT_EQ(r.lo, expected.lo);
    // i * i = -1, and the empty product and sum.
    const DDComplex p = run<DDComplex>(reduce_mul_ddc, {DDComplex{{0, 0}, {1, 0}}, DDComplex{{0, 0}, {1, 0}}});
    EXPECT_EQ(p.re.hi, -1.0);
    EXPECT_EQ(p.re.lo, 0.0);
    EXPECT_EQ(p.im.hi, 0.0);
    const DDComplex one = run<DDComplex>(reduce_mul_ddc, {});
    EXPECT_EQ(one.re.hi, 1.0);
    EXPECT_EQ(one.im.hi, 0.0);
    const DDComplex zero = run<DDComplex>(reduce_add_ddc, {});
    EXPECT_EQ(zero.re.hi, 0.0);
    // The factors are HUGE's high part on the real axis and 2i, so the real part of the product is
    // zero and the imaginary part overflows.
    run<DDComplex>(reduce_mul_ddc, {DDComplex{{huge.hi, 0}, {0, 0}}, DDComplex{{0, 0}, {2, 0}}}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_DDCOMPLEX, "PRODUCT");
}

TEST_F(Reductions, NormCallbacks)
{
    int32_t status;
    EXPECT_EQ(run<float>(reduce_norm2_r1, {3.0f, 4.0f}), 5.0f);
    EXPECT_EQ(run<double>(reduce_norm2_r2, {}), 0.0);
    // The squares would be 1e600, far beyond a double, while the norm itself, about 1.41e300,
    // fits. A plain sum of squares followed by a square root would end in infinity here.
    EXPECT_EQ(run<double>(reduce_norm2_r2, {1e300, 1e300}), std::sqrt(2.0) * 1e300);
    const DDReal dd = run<DDReal>(reduce_norm2_dd, {DDReal{3, 0}, DDReal{4, 0}});
    EXPECT_EQ(dd.hi, 5.0);
    // The mask parameters are not read: a mask that selects nothing
    // changes nothing.
    const std::vector<float> e{3.0f, 4.0f};
    const std::vector<uint8_t> none{0, 0};
    float r;
    EXPECT_EQ(reduce_norm2_r1(&r, 2, e.data(), 4, none.data(), 1, 1), 1);
    EXPECT_EQ(r, 5.0f);
    // A strided line: every other element.
    const std::vector<double> grid{3, 100, 4, 100};
    double g;
    // The step of 16 bytes is two doubles, so the elements read are 3 and 4 and the two 100s are
    // passed over. A step taken as an element count or ignored would not give 5.
    EXPECT_EQ(reduce_norm2_r2(&g, 2, grid.data(), 16, nullptr, 0, 0), 1);
    EXPECT_EQ(g, 5.0);
    const float fhuge = std::numeric_limits<float>::max();
    // The norm would be about 1.41 times HUGE. Infinity is written to the result even though the
    // status is 0, so a caller has to go by the status.
    EXPECT_EQ(run<float>(reduce_norm2_r1, {fhuge, fhuge}, &status), FINF);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_REAL4, "NORM2");
    messages().clear();
    // Half: 65504 is written, a norm at 65520 or more rounds to infinity.
    EXPECT_EQ(run<uint16_t>(reduce_norm2_h, {half_bits(65504.0f)}, &status), 0x7bff);
    EXPECT_EQ(status, 1);
    // The norm is about 70700, past 65520, from where on rounding to a half gives infinity. The
    // overflow is then reported under the half cdtype.
    run<uint16_t>(reduce_norm2_h, {half_bits(50000.0f), half_bits(50000.0f)}, &status);
    EXPECT_EQ(status, 0);
    expect_overflow(CD_HREAL, "NORM2");
    messages().clear();
    // A tiny norm rounds to a subnormal without a message.
    EXPECT_EQ(run<uint16_t>(reduce_norm2_h, {0x0001}, &status), 0x0001);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(messages().empty());
}

// ---------------------------------------------------------------------------
// Folds along DIM and over the whole array.

// A(i, j) = 1 + (i-1) + 2 (j-1): 1 to 6 in array element order.
TEST_F(Reductions, SumOfARankTwoArrayAlongEachDim)
{
    const Shapeptr s23 = shape({2, 3});
    // The columns are (1, 2), (3, 4), (5, 6), so DIM=1 gives 3, 7, 11. The rows are (1, 3, 5) and
    // (2, 4, 6), so DIM=2 gives 9 and 12. The result keeps the extent of the dimension not
    // reduced, 3 or 2.
    for (int dim : {1, 2}) {
        Inode a = array<int32_t>(CD_INTEGER4, {1, 2, 3, 4, 5, 6}, s23);
        Inode r = reference("SUM", CD_INTEGER4, mkvshape(dim == 1 ? 3 : 2));
        set_arg(RED_ARRAY, a);
        set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, dim));
        ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
        EXPECT_TRUE(is_constant(r));
        const std::vector<int32_t> expected = dim == 1 ? std::vector<int32_t>{3, 7, 11} : std::vector<int32_t>{9, 12};
        EXPECT_EQ(elements<int32_t>(r, int64_t(expected.size())), expected);
    }
}

TEST_F(Reductions, SumOfARankThreeArrayAlongEachDim)
{
    const int64_t ext[3] = {2, 3, 4};
    std::vector<double> v(24);
    // Powers of two plus a distinct fraction make a wrongly chosen element show up in the sum:
    // element 20 starts the powers again at 1, but its 20/64 tells it from element 0. The values
    // need few enough bits that the sums are exact, so the order of addition cannot cause a
    // difference.
    for (size_t k = 0; k < v.size(); ++k) v[k] = double(1 << (k % 20)) + double(k) / 64;
    for (int dim = 1; dim <= 3; ++dim) {
        Inode a = array<double>(CD_REAL8, v, shape({2, 3, 4}));
        std::vector<double> expected;
        // The result in array element order over the dimensions left.
        const int d1 = dim == 1 ? 1 : 0, d2 = dim == 3 ? 1 : 2;
        // d1 and d2 are the two remaining dimensions with the lower one first, and x runs fastest.
        // For DIM=2 they are 0 and 2, and the result has the shape (2, 4).
        for (int64_t y = 0; y < ext[d2]; ++y)
            for (int64_t x = 0; x < ext[d1]; ++x) {
                double sum = 0;
                for (int64_t t = 0; t < ext[dim - 1]; ++t) {
                    int64_t idx[3];
                    idx[dim - 1] = t;
                    idx[d1] = x;
                    idx[d2] = y;
                    // The factors 1, 2 and 6 are the steps of element order in a (2, 3, 4) array:
                    // a column has 2 elements, a plane 2 * 3 = 6.
                    sum += v[size_t(idx[0] + 2 * idx[1] + 6 * idx[2])];
                }
                expected.push_back(sum);
            }
        Inode r = reference("SUM", CD_REAL8, shape({ext[d1], ext[d2]}));
        set_arg(RED_ARRAY, a);
        set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, dim));
        ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
        EXPECT_EQ(elements<double>(r, int64_t(expected.size())), expected) << "DIM=" << dim;
    }
}

// Each reduction and kind of the table, whole and along DIM 2 of a (2, 2)
// array [a, b, c, d] (rows (a, c) and (b, d)).
TEST_F(Reductions, EveryReductionAndKindWholeAndAlongDim)
{
    // DIM=2 combines the first element with the third and the second with the fourth. For IPARITY
    // over 1, 3, 7, 15 that is 1^7 = 6 and 3^15 = 12, and the whole array gives 6^12 = 10. The
    // inputs are held as 64-bit integers and cut to the width of the kind below.
    struct Row {
        int32_t generic;
        uint32_t code;
        std::vector<int64_t> in;      // integers and logicals
        int64_t whole;
        std::vector<int64_t> by_dim;  // DIM=2
    } rows[] = {
        {GENERIC_SUM, CD_INTEGER1, {1, 2, 3, 4}, 10, {4, 6}},
        {GENERIC_SUM, CD_INTEGER2, {1000, 2000, 3000, 4000}, 10000, {4000, 6000}},
        {GENERIC_SUM, CD_INTEGER4, {1, -2, 3, -4}, -2, {4, -6}},
        {GENERIC_SUM, CD_INTEGER8, {int64_t(1) << 40, 2, 3, 4}, (int64_t(1) << 40) + 9, {(int64_t(1) << 40) + 3, 6}},
        {GENERIC_PRODUCT, CD_INTEGER1, {1, 2, 3, 4}, 24, {3, 8}},
        {GENERIC_PRODUCT, CD_INTEGER2, {1, 2, 3, -4}, -24, {3, -8}},
        {GENERIC_PRODUCT, CD_INTEGER4, {-1, 2, 3, 4}, -24, {-3, 8}},
        {GENERIC_PRODUCT, CD_INTEGER8, {int64_t(1) << 30, 2, int64_t(1) << 20, 4}, int64_t(1) << 53, {int64_t(1) << 50, 8}},
        {GENERIC_IALL, CD_INTEGER1, {7, 6, 3, 2}, 2, {3, 2}},
        {GENERIC_IALL, CD_INTEGER8, {-1, -1, -1, -2}, -2, {-1, -2}},
        {GENERIC_IANY, CD_INTEGER2, {1, 2, 4, 8}, 15, {5, 10}},
        {GENERIC_IANY, CD_INTEGER4, {0, 0, 0, 0}, 0, {0, 0}},
        {GENERIC_IPARITY, CD_INTEGER4, {1, 3, 7, 15}, 10, {6, 12}},
        {GENERIC_IPARITY, CD_INTEGER1, {-1, 1, 0, 0}, -2, {-1, 1}},
        {GENERIC_ALL, CD_LOGICAL1, {1, 1, 1, 0}, 0, {1, 0}},
        {GENERIC_ALL, CD_LOGICAL2, {1, 1, 1, 1}, 1, {1, 1}},
        {GENERIC_ANY, CD_LOGICAL4, {0, 0, 0, 1}, 1, {0, 1}},
        {GENERIC_ANY, CD_LOGICAL8, {0, 0, 0, 0}, 0, {0, 0}},
        {GENERIC_PARITY, CD_LOGICAL4, {1, 1, 1, 0}, 1, {0, 1}},
        {GENERIC_PARITY, CD_LOGICAL8, {1, 0, 1, 1}, 1, {0, 1}},
    };
    for (const Row &row : rows) {
        const int64_t width = cdtype_size(row.code, 0);
        std::vector<unsigned char> bytes(4 * size_t(width));
        // Packs the low bytes of each value next to each other, which again assumes little-endian
        // storage; negative inputs keep their value in the narrower kind.
        for (size_t k = 0; k < 4; ++k) std::memcpy(&bytes[k * size_t(width)], &row.in[k], size_t(width));
        for (bool along : {false, true}) {
            // The pass along DIM leaves slot 1 filled. Without clearing, the whole-array pass of
            // the next row would still find a DIM there.
            clear_args();
            messages().clear();
            const char *name = row.generic == GENERIC_SUM ? "SUM" : row.generic == GENERIC_PRODUCT ? "PRODUCT"
                : row.generic == GENERIC_IALL ? "IALL" : row.generic == GENERIC_IANY ? "IANY"
                : row.generic == GENERIC_IPARITY ? "IPARITY" : row.generic == GENERIC_ALL ? "ALL"
                : row.generic == GENERIC_ANY ? "ANY" : "PARITY";
            Inode a = array<unsigned char>(row.code, bytes, shape({2, 2}));
            Inode r = reference(name, row.code, along ? mkvshape(2) : 0);
            set_arg(0, a);
            if (along) set_arg(1, int_scalar(CD_INTEGER4, 2));
            ASSERT_EQ(fold(row.generic, r), 1) << name << " " << row.code;
            EXPECT_TRUE(is_constant(r));
            if (along) {
                std::vector<int64_t> got(2, 0);
                for (int k = 0; k < 2; ++k)
                    std::memcpy(&got[size_t(k)], static_cast<unsigned char *>(get_valuep(r)) + k * width, size_t(width));
                // Sign-extend the narrow integers for the comparison.
                for (int64_t &g : got) {
                    if (width < 8 && is_integer_cdtype(row.code)) {
                        const int shift = int(64 - 8 * width);
                        // Moves the sign bit of the narrow value up to bit 63 and back with an
                        // arithmetic shift. For one byte the shift is 56, and 0xff turns into -1.
                        // The left shift is done unsigned so that it cannot overflow. Logicals
                        // stay zero-extended.
                        g = int64_t(uint64_t(g) << shift) >> shift;
                    }
                }
                EXPECT_EQ(got, row.by_dim) << name << " " << row.code;
            } else {
                // Compared without any extension, so get_iscalar has to deliver a narrow integer
                // with its sign, as for the IPARITY row whose whole result is -2 in one byte.
                EXPECT_EQ(get_iscalar(r), row.whole) << name << " " << row.code;
            }
            EXPECT_TRUE(messages().empty()) << describe(messages());
        }
    }
}

TEST_F(Reductions, RealAndComplexKindsWholeAndAlongDim)
{
    // SUM and PRODUCT of [1, 2, 3, 4] as (2, 2) in each floating kind.
    set_arg(RED_ARRAY, array<float>(CD_REAL4, {1, 2, 3, 4}, shape({2, 2})));
    Inode r = reference("PRODUCT", CD_REAL4);
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_PRODUCT), 1);
    EXPECT_EQ(get_fscalar(r), 24.0f);

    clear_args();
    set_arg(RED_ARRAY, array<DDReal>(CD_DDREAL, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, shape({2, 2})));
    // DIM=1 adds within the columns (1, 2) and (3, 4), giving 3 and 7.
    set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, 1));
    r = reference("SUM", CD_DDREAL, mkvshape(2));
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
    const std::vector<DDReal> dd = elements<DDReal>(r, 2);
    EXPECT_EQ(dd[0].hi, 3.0);
    EXPECT_EQ(dd[1].hi, 7.0);

    clear_args();
    set_arg(RED_ARRAY, array<DComplex>(CD_COMPLEX8, {{1, 1}, {2, 0}, {0, 1}, {1, -1}}));
    r = reference("PRODUCT", CD_COMPLEX8);
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_PRODUCT), 1);
    // (1+i) 2 i (1-i) = 4i
    EXPECT_EQ(get_dcscalar(r).re, 0.0);
    EXPECT_EQ(get_dcscalar(r).im, 4.0);

    clear_args();
    set_arg(RED_ARRAY, array<DDComplex>(CD_DDCOMPLEX, {{{1, 0}, {2, 0}}, {{3, 0}, {4, 0}}}));
    r = reference("SUM", CD_DDCOMPLEX);
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
    EXPECT_EQ(get_ddcscalar(r).re.hi, 4.0);
    EXPECT_EQ(get_ddcscalar(r).im.hi, 6.0);

    clear_args();
    set_arg(RED_ARRAY, array<Complex>(CD_COMPLEX4, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, shape({2, 2})));
    // DIM=2 pairs the first element with the third, (1+2i) + (5+6i) = 6+8i, and the second with
    // the fourth, (3+4i) + (7+8i) = 10+12i.
    set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, 2));
    r = reference("SUM", CD_COMPLEX4, mkvshape(2));
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
    const std::vector<Complex> c = elements<Complex>(r, 2);
    EXPECT_EQ(c[0].re, 6.0f);
    EXPECT_EQ(c[1].im, 12.0f);

    clear_args();
    const uint32_t one = half_bits(1.0f), two = half_bits(2.0f);
    // As (real, imaginary) pairs the elements are 1, 2i, 1+i and 2, with the imaginary half in the
    // upper 16 bits. The column sums are 1+2i and 3+i, which are the two patterns expected below.
    set_arg(RED_ARRAY, array<uint32_t>(CD_HCOMPLEX, {one, two << 16, one | one << 16, two}, shape({2, 2})));
    set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, 1));
    r = reference("SUM", CD_HCOMPLEX, mkvshape(2));
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
    EXPECT_EQ(elements<uint32_t>(r, 2), (std::vector<uint32_t>{one | two << 16, half_bits(3.0f) | one << 16}));

    clear_args();
    set_arg(RED_ARRAY, array<uint32_t>(CD_HCOMPLEX, {}, shape({0})));
    r = reference("PRODUCT", CD_HCOMPLEX);
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_PRODUCT), 1);
    // The empty product is 1+0i. Its imaginary half is zero, so the whole 32-bit pattern equals
    // that of a real half 1.
    EXPECT_EQ(get_hcscalar(r), one);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(Reductions, OverflowInAFoldLeavesNoFlagAndNoValue)
{
    // In the DIM rows the fold works on 2^62 + 2^62 and on 1e308 + 1e308, both out of range. The
    // 8-byte integer sum brings the number of the checked addition, 4017; the others bring 3936.
    // The INTEGER(2) product fails at 6000 * 40 = 240000.
    struct Row {
        int32_t generic;
        Inode array;
        bool along;
        std::vector<int> numbers;
    } rows[] = {
        {GENERIC_SUM, array<int8_t>(CD_INTEGER1, {100, 28}), false, {3936}},
        {GENERIC_PRODUCT, array<int16_t>(CD_INTEGER2, {10, 20, 30, 40}, shape({2, 2})), false, {3936}},
        {GENERIC_SUM, array<int64_t>(CD_INTEGER8, {int64_t(1) << 62, 0, int64_t(1) << 62, 0}, shape({2, 2})), true, {4017}},
        {GENERIC_PRODUCT, array<int64_t>(CD_INTEGER8, {int64_t(1) << 32, int64_t(1) << 31}), false, {3936}},
        {GENERIC_SUM, array<double>(CD_REAL8, {1, 1e308, 2, 1e308}, shape({2, 2})), true, {3936}},
        {GENERIC_PRODUCT, array<float>(CD_REAL4, {std::nanf(""), 1.0f}), false, {3936}},
    };
    for (const Row &row : rows) {
        clear_args();
        messages().clear();
        const uint32_t code = tree_node(row.array)->cdtype;
        Inode r = reference(row.generic == GENERIC_SUM ? "SUM" : "PRODUCT", code, row.along ? mkvshape(2) : 0);
        // With the flag set beforehand, a failing fold must actively clear it; merely not setting
        // it would leave a reference that claims to be constant but has no value.
        tree_node(r)->flags = NODE_FLAG_CONSTANT;  // from an earlier evaluation
        set_arg(RED_ARRAY, row.array);
        if (row.along) set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, 2));
        EXPECT_EQ(evaluate_arithmetic_reduction(r, row.generic), 0);
        EXPECT_FALSE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
        EXPECT_EQ(numbers(), row.numbers) << describe(messages());
    }
    // The second line of the DIM fold overflows: the first was computed,
    // the message names the kind once.
    clear_args();
    messages().clear();
    // The first column gives 1 + 2 = 3, the second 2147483647 + 1. The failure on the later line
    // fails the whole fold, even though an earlier result element was good.
    set_arg(RED_ARRAY, array<int32_t>(CD_INTEGER4, {1, 2, 2147483647, 1}, shape({2, 2})));
    set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, 1));
    Inode r = reference("SUM", CD_INTEGER4, mkvshape(2));
    EXPECT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 0);
    expect_overflow(CD_INTEGER4, "SUM");
}

TEST_F(Reductions, NaNSumIsKeptAndTheSameProductRefused)
{
    const float nan = std::nanf("");
    set_arg(RED_ARRAY, array<float>(CD_REAL4, {1.0f, nan}));
    Inode sum = reference("SUM", CD_REAL4);
    EXPECT_EQ(evaluate_arithmetic_reduction(sum, GENERIC_SUM), 1);
    EXPECT_TRUE(is_constant(sum));
    EXPECT_TRUE(std::isnan(get_fscalar(sum)));
    EXPECT_TRUE(messages().empty());
    // Uses the argument still in arg[] from the SUM, so both folds see the same NaN. The SUM left
    // no message, and the one counted next therefore comes from PRODUCT.
    Inode product = reference("PRODUCT", CD_REAL4);
    EXPECT_EQ(evaluate_arithmetic_reduction(product, GENERIC_PRODUCT), 0);
    EXPECT_FALSE(is_constant(product));
    expect_overflow(CD_REAL4, "PRODUCT");
}

TEST_F(Reductions, ScalarAndArrayMasks)
{
    const Shapeptr s23 = shape({2, 3});
    const std::vector<int32_t> v{1, 2, 3, 4, 5, 6};
    const std::vector<int32_t> m{1, 0, 0, 1, 1, 1};  // LOGICAL(4)
    // M selects 1, 4, 5 and 6, so the whole sum is 16. By column that leaves 1, 4 and 5+6 = 11; by
    // row it leaves 1+5 = 6 and 4+6 = 10. A false scalar mask along DIM still gives a full result
    // array, filled with the empty value.
    struct Row {
        const char *what;
        int dim;           // 0 none
        int mask;          // 0 none, 1 true, 2 false, 3 array
        bool positional;   // the mask as the second positional argument
        std::vector<int32_t> result;
    } rows[] = {
        {"SUM(A, MASK=.TRUE.)", 0, 1, false, {21}},
        {"SUM(A, .TRUE.)", 0, 1, true, {21}},
        {"SUM(A, MASK=.FALSE.)", 0, 2, false, {0}},
        {"SUM(A, .FALSE.)", 0, 2, true, {0}},
        {"SUM(A, MASK=M)", 0, 3, false, {16}},
        {"SUM(A, M)", 0, 3, true, {16}},
        {"SUM(A, DIM=2, MASK=.FALSE.)", 2, 2, false, {0, 0}},
        {"SUM(A, DIM=2, MASK=.TRUE.)", 2, 1, false, {9, 12}},
        {"SUM(A, DIM=1, MASK=M)", 1, 3, false, {1, 4, 11}},
        {"SUM(A, DIM=2, MASK=M)", 2, 3, false, {6, 10}},
    };
    for (const Row &row : rows) {
        clear_args();
        set_arg(RED_ARRAY, array<int32_t>(CD_INTEGER4, v, s23));
        Inode mask = row.mask == 0   ? Inode(0)
                     : row.mask == 3 ? array<int32_t>(CD_LOGICAL4, m, s23)
                                     : int_scalar(CD_LOGICAL4, row.mask == 1);
        if (row.dim) set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, row.dim));
        // A positional mask goes into the slot that otherwise holds DIM, so the evaluator has to
        // tell the two apart by the argument itself: here DIM is an INTEGER and the mask a
        // LOGICAL. No row has both a DIM and a positional mask, since the second would replace the
        // first.
        if (mask) set_arg(row.positional ? RED_DIM_OR_MASK : RED_MASK, mask);
        // The extent of the result: 3 columns for DIM=1, 2 rows for DIM=2. The 0 for no DIM stands
        // for a scalar reference and not for an empty result.
        const int64_t n = row.dim == 0 ? 0 : row.dim == 1 ? 3 : 2;
        Inode r = reference("SUM", CD_INTEGER4, n ? mkvshape(n) : 0);
        ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1) << row.what;
        EXPECT_TRUE(is_constant(r)) << row.what;
        if (n == 0) {
            EXPECT_EQ(get_iscalar(r), row.result[0]) << row.what;
        } else {
            EXPECT_EQ(elements<int32_t>(r, n), row.result) << row.what;
        }
    }
    // A false mask gives the empty value of each reduction and kind.
    struct Start {
        int32_t generic;
        const char *name;
        uint32_t code;
    } starts[] = {{GENERIC_PRODUCT, "PRODUCT", CD_REAL8}, {GENERIC_IALL, "IALL", CD_INTEGER2},
                  {GENERIC_PRODUCT, "PRODUCT", CD_DDCOMPLEX}, {GENERIC_SUM, "SUM", CD_HREAL}};
    for (const Start &s : starts) {
        clear_args();
        // As a REAL(8) the pattern is 2.0, so a product that took the element in spite of the
        // false mask would read 2.0 and not 1.0.
        set_arg(RED_ARRAY, array<uint64_t>(s.code, {0x4000000000000000u, 0x4000000000000000u}, mkvshape(1)));
        set_arg(RED_MASK, int_scalar(CD_LOGICAL4, 0));
        Inode r = reference(s.name, s.code);
        ASSERT_EQ(evaluate_arithmetic_reduction(r, s.generic), 1);
        switch (s.code) {
        case CD_REAL8: EXPECT_EQ(get_dscalar(r), 1.0); break;
        case CD_INTEGER2: EXPECT_EQ(get_iscalar(r), -1); break;
        case CD_DDCOMPLEX: EXPECT_EQ(get_ddcscalar(r).re.hi, 1.0); EXPECT_EQ(get_ddcscalar(r).im.hi, 0.0); break;
        default: EXPECT_EQ(get_hscalar(r), 0.0f); break;
        }
    }
}

// An array MASK over lines without elements: neither ARRAY nor MASK has a
// value to take, and every result element is the empty value.
TEST_F(Reductions, ArrayMaskOverEmptyLines)
{
    // Three lines of no elements along DIM=1. The result therefore has three elements, and each
    // must be written although the callback gets nothing to combine.
    const Shapeptr s03 = shape({0, 3});
    set_arg(RED_ARRAY, empty_array(CD_INTEGER4, s03));
    set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, 1));
    set_arg(RED_MASK, empty_array(CD_LOGICAL4, s03));
    Inode r = reference("SUM", CD_INTEGER4, mkvshape(3));
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
    EXPECT_TRUE(is_constant(r));
    EXPECT_EQ(elements<int32_t>(r, 3), (std::vector<int32_t>{0, 0, 0}));
    // PRODUCT the same way, through the walk directly.
    Inode p = reference("PRODUCT", CD_INTEGER4, mkvshape(3));
    // ARRAY and MASK still sit in slots 0 and 2 from the SUM above. The walk gets DIM as a plain
    // number and the callback directly, so what it stores comes from the start value of the
    // product, 1.
    ASSERT_EQ(reduction_traversal_apply(p, Inode(arg[0]), Inode(arg[2]), 1, reduce_mul_i32), 1);
    EXPECT_EQ(elements<int32_t>(p, 3), (std::vector<int32_t>{1, 1, 1}));
}

TEST_F(Reductions, EmptyArraysAndZeroSizedDimensions)
{
    // A zero-sized dimension elsewhere than DIM: a result without elements,
    // constant, with no value stored.
    set_arg(RED_ARRAY, empty_array(CD_REAL4, shape({2, 0})));
    set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, 1));
    // Reducing dimension 1 of a (2, 0) array leaves the extent 0. This is a success without a
    // value, so code that finds the constant flag must not take a stored value for granted.
    Inode r = reference("SUM", CD_REAL4, mkvshape(0));
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
    EXPECT_TRUE(is_constant(r));
    EXPECT_FALSE(value_exists(r));

    // Empty whole arrays give the empty value of each reduction.
    struct Row {
        int32_t generic;
        const char *name;
        uint32_t code;
        int64_t value;
    } rows[] = {
        {GENERIC_SUM, "SUM", CD_INTEGER1, 0},       {GENERIC_PRODUCT, "PRODUCT", CD_INTEGER8, 1},
        {GENERIC_IALL, "IALL", CD_INTEGER4, -1},    {GENERIC_IANY, "IANY", CD_INTEGER2, 0},
        {GENERIC_IPARITY, "IPARITY", CD_INTEGER1, 0}, {GENERIC_ALL, "ALL", CD_LOGICAL4, 1},
        {GENERIC_ANY, "ANY", CD_LOGICAL1, 0},       {GENERIC_PARITY, "PARITY", CD_LOGICAL8, 0},
    };
    for (const Row &row : rows) {
        clear_args();
        // The argument node has no value at all, so the fold must answer from the start value of
        // the operation: all bits set for IALL, 1 for PRODUCT and ALL, 0 for the rest.
        set_arg(0, empty_array(row.code, shape({0})));
        Inode e = reference(row.name, row.code);
        ASSERT_EQ(fold(row.generic, e), 1) << row.name;
        EXPECT_TRUE(is_constant(e));
        EXPECT_EQ(get_iscalar(e), row.value) << row.name;
    }
    clear_args();
    set_arg(0, empty_array(CD_COMPLEX4, shape({0, 4})));
    Inode c = reference("PRODUCT", CD_COMPLEX4);
    ASSERT_EQ(evaluate_arithmetic_reduction(c, GENERIC_PRODUCT), 1);
    EXPECT_EQ(get_cscalar(c).re, 1.0f);
    EXPECT_EQ(get_cscalar(c).im, 0.0f);
    // ALL along a zero-sized DIM: every element true.
    clear_args();
    set_arg(0, empty_array(CD_LOGICAL4, shape({3, 0})));
    set_arg(1, int_scalar(CD_INTEGER4, 2));
    // The array is (3, 0) and DIM=2 removes the empty dimension, which leaves three result
    // elements. Compare the (2, 0) case at the top, where the empty dimension is the one that
    // stays.
    Inode all = reference("ALL", CD_LOGICAL4, mkvshape(3));
    ASSERT_EQ(evaluate_logical_reduction(all, GENERIC_ALL), 1);
    EXPECT_EQ(elements<int32_t>(all, 3), (std::vector<int32_t>{1, 1, 1}));
}

TEST_F(Reductions, DimOverARankOneArrayFoldsTheWholeArray)
{
    set_arg(RED_ARRAY, array<int16_t>(CD_INTEGER2, {5, 6, 7}));
    set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, 1));
    // Removing the only dimension leaves a scalar, so the reference has no shape even though DIM
    // is present, and the value is read as a scalar: 5 + 6 + 7 = 18.
    Inode r = reference("SUM", CD_INTEGER2);
    ASSERT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
    EXPECT_EQ(get_iscalar(r), 18);
}

TEST_F(Reductions, ArgumentsNotConstantLeaveTheReferenceAlone)
{
    const Shapeptr s22 = shape({2, 2});
    struct Row {
        // Each row has one variable among its arguments: the array, DIM, the mask by keyword and
        // the mask in the second position. One is enough to prevent the fold.
        Inode array, second, mask;
    } rows[] = {
        {intrinsic_reference::variable(CD_INTEGER4, s22), 0, 0},
        {array<int32_t>(CD_INTEGER4, {1, 2, 3, 4}, s22), intrinsic_reference::variable(CD_INTEGER4), 0},
        {array<int32_t>(CD_INTEGER4, {1, 2, 3, 4}, s22), 0, intrinsic_reference::variable(CD_LOGICAL4, s22)},
        {array<int32_t>(CD_INTEGER4, {1, 2, 3, 4}, s22), intrinsic_reference::variable(CD_LOGICAL4), 0},
    };
    for (const Row &row : rows) {
        clear_args();
        set_arg(RED_ARRAY, row.array);
        set_arg(RED_DIM_OR_MASK, row.second);
        set_arg(RED_MASK, row.mask);
        Inode r = reference("SUM", CD_INTEGER4);
        // A status of 1 means that no error was found and not that a value was made. A caller has
        // to look at the constant flag to learn whether the reference was folded.
        EXPECT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), 1);
        EXPECT_FALSE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
    }
    clear_args();
    set_arg(0, intrinsic_reference::variable(CD_LOGICAL4, s22));
    Inode all = reference("ALL", CD_LOGICAL4);
    EXPECT_EQ(evaluate_logical_reduction(all, GENERIC_ALL), 1);
    EXPECT_FALSE(is_constant(all));
    clear_args();
    set_arg(0, array<double>(CD_REAL8, {1, 2, 3, 4}, s22));
    set_arg(1, intrinsic_reference::variable(CD_INTEGER4));
    Inode norm = reference("NORM2", CD_REAL8);
    EXPECT_EQ(evaluate_norm2(norm), 1);
    EXPECT_FALSE(is_constant(norm));
    EXPECT_TRUE(messages().empty());
}

// The whole-array ALL and ANY test for nonzero; their DIM callbacks
// combine the stored bits.
TEST_F(Reductions, WholeLogicalReductionsTestForNonzero)
{
    set_arg(0, array<uint8_t>(CD_LOGICAL1, {1, 2}));
    Inode all = reference("ALL", CD_LOGICAL1);
    ASSERT_EQ(evaluate_logical_reduction(all, GENERIC_ALL), 1);
    // 1 and 2 are both nonzero, so the whole-array ALL is true.
    EXPECT_EQ(get_iscalar(all), 1);
    clear_args();
    set_arg(0, array<uint8_t>(CD_LOGICAL1, {1, 2}, shape({1, 2})));
    set_arg(1, int_scalar(CD_INTEGER4, 2));
    Inode by_dim = reference("ALL", CD_LOGICAL1, mkvshape(1));
    // The same two elements along DIM are combined bit by bit: 1 & 2 = 0, a false result.
    ASSERT_EQ(evaluate_logical_reduction(by_dim, GENERIC_ALL), 1);
    EXPECT_EQ(elements<uint8_t>(by_dim, 1), std::vector<uint8_t>{0});
}

// A whole-array half SUM keeps its single as an operand of an operator,
// parentheses or a function reference, and is rounded anywhere else.
TEST_F(Reductions, HalfResultKeptOrRoundedByItsParent)
{
    // Halves between 1 and 2 are 2^-10 apart, so 1 + 2^-11 lies midway between two of them and
    // rounds to the even one, 1.0. A kept single and a rounded half can thus be told apart.
    const uint16_t one = half_bits(1.0f), step = half_bits(0.00048828125f);  // 1 + 2^-11 is no half
    const uint16_t big = half_bits(40000.0f);
    struct Row {
        // With an operator as parent 40000 + 40000 stays 80000 in single and succeeds. Under an
        // assignment the same sum must become a half, passes 65504 and fails with 3936. The parent
        // therefore decides between success and error, and not just the precision.
        uint32_t parent;  // 0 none
        std::vector<uint16_t> elements;
        int32_t status;
        float value;
        std::vector<int> numbers;
    } rows[] = {
        {N_PLUS, {one, step}, 1, 1.00048828125f, {}},
        {N_PAREN, {one, step}, 1, 1.00048828125f, {}},
        {N_LT, {one, step}, 1, 1.00048828125f, {}},
        {N_FUNCTION_REFERENCE, {one, step}, 1, 1.00048828125f, {}},
        {N_ASSIGNMENT_STMT, {one, step}, 1, 1.0f, {}},
        {0, {one, step}, 1, 1.0f, {}},
        {N_TIMES, {big, big}, 1, 80000.0f, {}},
        {N_ASSIGNMENT_STMT, {big, big}, 0, 0.0f, {3936}},
        {0, {0x0001, half_bits(0.25f)}, 1, 0.0f, {}},  // rounded to zero: below with PRODUCT
    };
    for (const Row &row : rows) {
        clear_args();
        messages().clear();
        set_arg(RED_ARRAY, array<uint16_t>(CD_HREAL, row.elements));
        Inode r = reference("SUM", CD_HREAL);
        // The parent has to exist before the evaluation, because the fold looks at it to decide
        // whether to round. A parent of 0 leaves the reference standing alone, and the result is
        // rounded.
        if (row.parent != 0) PT_new2(row.parent, r, real_scalar(1.0f));
        if (row.elements[0] == 0x0001) continue;
        EXPECT_EQ(evaluate_arithmetic_reduction(r, GENERIC_SUM), row.status) << row.parent;
        EXPECT_EQ(numbers(), row.numbers) << row.parent;
        EXPECT_EQ(is_constant(r), row.status == 1);
        if (row.status == 1) {
            EXPECT_EQ(get_hscalar(r), row.value) << row.parent;
        }
    }
    // Rounded to zero: warning 5332, then the zero stored.
    clear_args();
    messages().clear();
    // 0x0001 is 2^-24, the smallest half. A quarter of it, 2^-26, is below the midpoint to zero,
    // so rounding a nonzero single gives 0.
    set_arg(RED_ARRAY, array<uint16_t>(CD_HREAL, {0x0001, half_bits(0.25f)}));
    Inode tiny = reference("PRODUCT", CD_HREAL);
    ASSERT_EQ(evaluate_arithmetic_reduction(tiny, GENERIC_PRODUCT), 1);
    EXPECT_EQ(numbers(), std::vector<int>{5332});
    EXPECT_EQ(get_hscalar(tiny), 0.0f);
    // A subnormal result is warned of only when asked for.
    for (int warn : {0, 1}) {
        clear_args();
        messages().clear();
        Warn_subnormal = warn;
        // 2^-24 + 2^-23 is 3 * 2^-24, exact but subnormal in binary16. The value is the same in
        // both passes and only the setting decides whether 5334 appears.
        set_arg(RED_ARRAY, array<uint16_t>(CD_HREAL, {0x0001, 0x0002}));
        Inode sub = reference("SUM", CD_HREAL);
        ASSERT_EQ(evaluate_arithmetic_reduction(sub, GENERIC_SUM), 1);
        EXPECT_EQ(numbers(), warn ? std::vector<int>{5334} : std::vector<int>{});
    }
    // Another global that must go back, or the folds below would see it.
    Warn_subnormal = 0;
    // Along DIM the elements are binary16, rounded under any parent.
    clear_args();
    messages().clear();
    set_arg(RED_ARRAY, array<uint16_t>(CD_HREAL, {one, step}, shape({2, 1})));
    set_arg(RED_DIM_OR_MASK, int_scalar(CD_INTEGER4, 1));
    Inode line = reference("SUM", CD_HREAL, mkvshape(1));
    // Under this parent a whole-array SUM would keep 1.00048828125. Here the result is an array of
    // halves, so the element stored is 1.0.
    PT_new2(N_PLUS, line, real_scalar(1.0f));
    ASSERT_EQ(evaluate_arithmetic_reduction(line, GENERIC_SUM), 1);
    EXPECT_EQ(elements<uint16_t>(line, 1), std::vector<uint16_t>{one});
}

TEST_F(Reductions, Norm2WholeAndAlongDim)
{
    // Along DIM 1 of a (2, 3) array: the norms of the columns.
    set_arg(0, array<double>(CD_REAL8, {3, 4, 5, 12, 0, 0}, shape({2, 3})));
    // The columns are (3, 4), (5, 12) and (0, 0), with the norms 5, 13 and 0. The last shows that
    // a line of zeros brings no division by its largest element into the result.
    set_arg(1, int_scalar(CD_INTEGER4, 1));
    Inode r = reference("NORM2", CD_REAL8, mkvshape(3));
    ASSERT_EQ(evaluate_norm2(r), 1);
    EXPECT_EQ(elements<double>(r, 3), (std::vector<double>{5, 13, 0}));
    // Along DIM 2: the rows.
    clear_args();
    set_arg(0, array<float>(CD_REAL4, {3, 6, 4, 8}, shape({2, 2})));
    // In element order 3, 6, 4, 8 the rows are (3, 4) and (6, 8), which gives 5 and 10.
    set_arg(1, int_scalar(CD_INTEGER4, 2));
    r = reference("NORM2", CD_REAL4, mkvshape(2));
    ASSERT_EQ(evaluate_norm2(r), 1);
    EXPECT_EQ(elements<float>(r, 2), (std::vector<float>{5, 10}));
    // Double-double and half along DIM.
    clear_args();
    set_arg(0, array<DDReal>(CD_DDREAL, {{3, 0}, {4, 0}}, shape({2, 1})));
    set_arg(1, int_scalar(CD_INTEGER4, 1));
    r = reference("NORM2", CD_DDREAL, mkvshape(1));
    ASSERT_EQ(evaluate_norm2(r), 1);
    EXPECT_EQ(elements<DDReal>(r, 1)[0].hi, 5.0);
    clear_args();
    set_arg(0, array<uint16_t>(CD_HREAL, {half_bits(3), half_bits(4)}, shape({2, 1})));
    set_arg(1, int_scalar(CD_INTEGER4, 1));
    r = reference("NORM2", CD_HREAL, mkvshape(1));
    ASSERT_EQ(evaluate_norm2(r), 1);
    EXPECT_EQ(elements<uint16_t>(r, 1), std::vector<uint16_t>{half_bits(5)});
    // An overflowing column: 3936, no flag, no value.
    clear_args();
    const float fhuge = std::numeric_limits<float>::max();
    // The first column is harmless and the second has the norm 1.41 * HUGE, so the fold fails
    // after one good line and must leave no value behind.
    set_arg(0, array<float>(CD_REAL4, {1, 1, fhuge, fhuge}, shape({2, 2})));
    set_arg(1, int_scalar(CD_INTEGER4, 1));
    r = reference("NORM2", CD_REAL4, mkvshape(2));
    EXPECT_EQ(evaluate_norm2(r), 0);
    EXPECT_FALSE(is_constant(r));
    EXPECT_FALSE(value_exists(r));
    expect_overflow(CD_REAL4, "NORM2");
    messages().clear();

    // The whole array: [3, 4] is 5, empty is 0, [HUGE, HUGE] in single
    // overflows the result with 4297 naming the intrinsic.
    struct Row {
        // A number of 0 means that no message is expected. The whole-array path reports by other
        // numbers than the callbacks: 4297 for an overflow and 4296 for a NaN, where the fold
        // along DIM gave 3936.
        uint32_t code;
        std::vector<double> values;
        int32_t status;
        double norm;
        int number;
    } rows[] = {
        {CD_REAL4, {3, 4}, 1, 5, 0},
        {CD_REAL8, {}, 1, 0, 0},
        {CD_REAL8, {1e300, 1e300}, 1, std::sqrt(2.0) * 1e300, 0},
        {CD_REAL8, {1e-300}, 1, 1e-300, 0},
        {CD_REAL4, {fhuge, fhuge}, 0, 0, 4297},
        {CD_REAL8, {std::nan(""), 1}, 0, 0, 4296},
        {CD_DDREAL, {3, 4}, 1, 5, 0},
        {CD_HREAL, {3, 4}, 1, 5, 0},
        {CD_HREAL, {60000, 60000}, 1, std::sqrt(2.0f * 60000.0f * 60000.0f), 0},  // kept unrounded
    };
    for (const Row &row : rows) {
        clear_args();
        messages().clear();
        Inode x;
        switch (row.code) {
        case CD_REAL4: {
            std::vector<float> f(row.values.begin(), row.values.end());
            x = array<float>(CD_REAL4, f);
            break;
        }
        case CD_REAL8: x = array<double>(CD_REAL8, row.values); break;
        case CD_DDREAL: {
            std::vector<DDReal> d;
            for (double v : row.values) d.push_back(DDReal{v, 0});
            x = array<DDReal>(CD_DDREAL, d);
            break;
        }
        default: {
            std::vector<uint16_t> h;
            for (double v : row.values) h.push_back(half_bits(float(v)));
            x = array<uint16_t>(CD_HREAL, h);
            break;
        }
        }
        // An array without elements has to be a node without a value, so the one built from the
        // empty list is replaced.
        if (row.values.empty()) x = empty_array(row.code, shape({0}));
        set_arg(0, x);
        Inode n = reference("NORM2", row.code);
        EXPECT_EQ(evaluate_norm2(n), row.status) << row.values.size();
        EXPECT_EQ(is_constant(n), row.status == 1);
        if (row.number) {
            ASSERT_EQ(numbers(), std::vector<int>{row.number});
            // The first insertion here is a Symbol and not a cdtype as in 3936, so expect_overflow
            // cannot be used; the name is read through the symbol's string.
            EXPECT_STREQ(strptr_to_charp(reinterpret_cast<const Symbol *>(messages()[0].args[0])->name), "NORM2");
        } else {
            EXPECT_TRUE(messages().empty()) << describe(messages());
        }
        if (row.status != 1) continue;
        switch (row.code) {
        case CD_REAL4: EXPECT_EQ(get_fscalar(n), float(row.norm)); break;
        // The comparison allows a few units in the last place, since the expected norm is computed
        // in another way than the fold's.
        case CD_REAL8: EXPECT_DOUBLE_EQ(get_dscalar(n), row.norm); break;
        case CD_DDREAL: EXPECT_EQ(get_ddscalar(n).hi, row.norm); break;
        default: EXPECT_FLOAT_EQ(get_hscalar(n), float(row.norm)); break;
        }
    }
    // Half rounded early: a norm beyond the half range is an overflow.
    clear_args();
    messages().clear();
    // The norm is about 84853. Without the option the table above accepts it as an unrounded
    // single; with it the value must fit a half, and the fold fails with 4297.
    round_hreal_option = 1;
    set_arg(0, array<uint16_t>(CD_HREAL, {half_bits(60000), half_bits(60000)}));
    Inode h = reference("NORM2", CD_HREAL);
    EXPECT_EQ(evaluate_norm2(h), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4297});
}

TEST_F(Reductions, CountMask)
{
    // Counts the elements that are nonzero over the full width of their kind: 0x0100 counts
    // although its low byte is zero, and so does an 8-byte element with just bit 63 set. The shape
    // matters only through the number of elements, and arrays without any give 0.
    EXPECT_EQ(count_mask(array<int32_t>(CD_LOGICAL4, {1, 0, 1})), 2);
    EXPECT_EQ(count_mask(array<uint16_t>(CD_LOGICAL2, {0x0100, 0, 1, 1}, shape({2, 2}))), 3);
    EXPECT_EQ(count_mask(array<uint64_t>(CD_LOGICAL8, {uint64_t(1) << 63, 0})), 1);
    EXPECT_EQ(count_mask(array<uint8_t>(CD_LOGICAL1, {1, 1, 1, 1, 0, 1}, shape({1, 2, 3}))), 5);
    EXPECT_EQ(count_mask(empty_array(CD_LOGICAL4, shape({0}))), 0);
    EXPECT_EQ(count_mask(empty_array(CD_LOGICAL1, shape({3, 0}))), 0);
    EXPECT_EQ(count_mask(array<int32_t>(CD_INTEGER4, {1, 1, 1})), 0);  // not LOGICAL
}

TEST_F(Reductions, CdtypesOutsideTheTableAreInternalErrors)
{
    message_stream = stderr;
    set_arg(RED_ARRAY, array<int32_t>(CD_INTEGER4, {1, 2}));
    // The array is INTEGER(4) but the result is typed LOGICAL. The cdtype of the reference picks
    // the callback, and there is none for this pair.
    Inode r = reference("SUM", CD_LOGICAL4);
    EXPECT_PANIC(evaluate_arithmetic_reduction(r, GENERIC_SUM), "Bad SUM cdtype");
    Inode i = reference("IALL", CD_REAL4);
    EXPECT_PANIC(evaluate_arithmetic_reduction(i, GENERIC_IALL), "Bad IALL cdtype");
    // A false mask takes another route, which fills in the start value without running a callback.
    // It has its own switch over the cdtypes and its own text for a kind it does not know.
    set_arg(RED_MASK, int_scalar(CD_LOGICAL4, 0));
    Inode p = reference("PRODUCT", CD_LOGICAL4);
    EXPECT_PANIC(evaluate_arithmetic_reduction(p, GENERIC_PRODUCT), "Unhandled ctype in product");
    // Removes the false mask, which would otherwise still be in its slot for the NORM2 case.
    clear_args();
    set_arg(0, array<int32_t>(CD_INTEGER4, {1, 2}, shape({1, 2})));
    set_arg(1, int_scalar(CD_INTEGER4, 1));
    Inode n = reference("NORM2", CD_INTEGER4, mkvshape(2));
    EXPECT_PANIC(evaluate_norm2(n), "Bad NORM2 cdtype");
}

}  // namespace
