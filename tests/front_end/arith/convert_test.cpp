// Conversion between the intrinsic types and kinds: the scalar and element
// twins side by side (one table: source, value, target -> bytes and the
// messages of each), BOZ values, the complex-to-integer limits, and whole
// node values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "arith/convert.h"
#include "arith/elements.h"
#include "arith/half_convert.h"
#include "types/sizes.h"
#include "constant_fold_driver.h"
#include "death_test.h"
#include "types/kinds.h"

using namespace fold_driver;

namespace {

// A value can be converted by two routes: convert_node_scalar reads it from a node, and
// convert_value reads it from raw element storage. The routes can differ in overflow results and
// in messages, so a table row holds the expectations for both and run_twins sends one source
// through each. The later tests cover whole nodes, runs and broadcasts built on these conversions,
// BOZ values, the switch for overflow warnings, and pairs of codes that end in an internal error.
// Messages are kept in a shared list, so it must be emptied before each counted conversion.
class Convert : public Fold {};

// A source value: the integer, or the parts of a real or complex value.
struct Src {
    uint32_t code;
    int64_t i = 0;
    // The low parts matter only for double-double kinds; the shorter builders below leave them at
    // 0.
    double re_hi = 0, re_lo = 0, im_hi = 0, im_lo = 0;
};
Src I(uint32_t code, int64_t v) { return Src{code, v}; }
Src R(uint32_t code, double hi, double lo = 0) { return Src{code, 0, hi, lo}; }
Src C(uint32_t code, double re, double im) { return Src{code, 0, re, 0, im, 0}; }
Src DDC(double rh, double rl, double ih, double il) { return Src{CD_DDCOMPLEX, 0, rh, rl, ih, il}; }

uint16_t h(float x) { return half_of(x); }

// The source as a node (its scalar form in the store) and as an element.
Inode source_node(const Src &s)
{
    switch (s.code) {
    case CD_REAL4: return real_scalar(float(s.re_hi));
    case CD_REAL8: return double_scalar(s.re_hi);
    case CD_DDREAL: return ddreal_scalar(s.re_hi, s.re_lo);
    case CD_HREAL: return half_scalar(float(s.re_hi));
    case CD_COMPLEX4: return complex_scalar(float(s.re_hi), float(s.im_hi));
    case CD_COMPLEX8: return dcomplex_scalar(s.re_hi, s.im_hi);
    case CD_DDCOMPLEX: return ddcomplex_scalar(DDComplex{{s.re_hi, s.re_lo}, {s.im_hi, s.im_lo}});
    case CD_HCOMPLEX: return hcomplex_scalar(h(float(s.re_hi)), h(float(s.im_hi)));
    default: return int_scalar(s.code, s.i);
    }
}
// This must describe the same value as source_node, but in array element layout: a half takes 2
// bytes and integers take their own width.
std::vector<unsigned char> source_element(const Src &s)
{
    switch (s.code) {
    case CD_REAL4: return bytes_of(float(s.re_hi));
    case CD_REAL8: return bytes_of(s.re_hi);
    case CD_DDREAL: return bytes_of(DDReal{s.re_hi, s.re_lo});
    case CD_HREAL: return bytes_of(h(float(s.re_hi)));
    case CD_COMPLEX4: return bytes_of(Complex{float(s.re_hi), float(s.im_hi)});
    case CD_COMPLEX8: return bytes_of(DComplex{s.re_hi, s.im_hi});
    case CD_DDCOMPLEX: return bytes_of(DDComplex{{s.re_hi, s.re_lo}, {s.im_hi, s.im_lo}});
    case CD_HCOMPLEX: return bytes_of(uint32_t(h(float(s.re_hi)) | uint32_t(h(float(s.im_hi))) << 16));
    default: {
        std::vector<unsigned char> b(8);
        std::memcpy(b.data(), &s.i, 8);
        // Cutting the 8 bytes down to the kind's width keeps the low-order ones, which come first
        // in memory here: 300 as a 2-byte integer becomes 2c 01. Logical codes take this path too.
        b.resize(size_t(integer_width(s.code)));
        return b;
    }
    }
}

using Expect = std::vector<std::pair<int, int>>;  // (number, class)

// Messages are listed in the order they were issued, so a row with two messages also fixes their
// order.
Expect numbers_and_classes()
{
    Expect e;
    for (const Message &m : messages()) e.push_back({m.number, m.msg_class});
    return e;
}

// One row states the outcome of both routes. The messages are always given separately, since the
// element route warns about inexact results in many cases where the scalar route is silent.
struct Twin {
    Src source;
    uint32_t to;
    std::vector<unsigned char> scalar_bytes;   // what convert_node_scalar gives
    Expect scalar_messages;
    std::vector<unsigned char> element_bytes;  // what convert_value gives (empty: as scalar)
    Expect element_messages;
};

int target_size(uint32_t to) { return int(cdtype_size(to, uint32_t(find_kind(to)))); }

// Results are compared as bytes, not as numbers, so the sign of a zero and the exact pattern of a
// NaN count as well.
void run_twins(const std::vector<Twin> &cases)
{
    for (const Twin &c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.source.code) + " (" + std::to_string(c.source.i) + ", " +
                     std::to_string(c.source.re_hi) + ", " + std::to_string(c.source.im_hi) + ") to " +
                     std::to_string(c.to));
        const int size = target_size(c.to);
        messages().clear();
        Inode n = source_node(c.source);
        Conversion_result r = convert_node_scalar(n, c.source.code, c.to);
        // The result buffer is shared by all target kinds, so just the leading bytes that belong
        // to this target are compared.
        EXPECT_EQ(std::vector<unsigned char>(r.bytes, r.bytes + size), c.scalar_bytes) << "scalar";
        EXPECT_EQ(numbers_and_classes(), c.scalar_messages) << "scalar " << describe(messages());
        // Without this second clearing, the messages of the scalar route would be counted against
        // the element route.
        messages().clear();
        const std::vector<unsigned char> in = source_element(c.source);
        // The filler 0xee makes a byte that convert_value fails to write show up as a difference.
        std::vector<unsigned char> out(size_t(size), 0xee);
        convert_value(in.data(), c.source.code, out.data(), c.to);
        EXPECT_EQ(out, c.element_bytes.empty() ? c.scalar_bytes : c.element_bytes) << "element";
        EXPECT_EQ(numbers_and_classes(), c.element_messages) << "element " << describe(messages());
    }
}

// The width comes from the argument's type, so a row has to cast: B(int8_t(44)) is one byte, B(44)
// would be four.
template <class T> std::vector<unsigned char> B(T v) { return bytes_of(v); }
std::vector<unsigned char> HB(float x) { return bytes_of(h(x)); }
std::vector<unsigned char> HCB(float re, float im) { return bytes_of(uint32_t(h(re) | uint32_t(h(im)) << 16)); }

const double HUGE4 = double(std::numeric_limits<float>::max());
const double TWO31 = 2147483648.0, TWO63 = 9223372036854775808.0;

} // namespace

TEST_F(Convert, IntegerSources)
{
    // Narrowing keeps the low bits: 300 is 0x12c, and its low byte 0x2c is 44. For targets of type
    // real or complex, a lossy result is silent in the scalar route and a class 5 warning in the
    // element route, 3851 for real and 3852 for complex. For halves the edge is 65520, midway
    // between 65504 and 65536: 65519 still rounds down to 65504, while 65520 becomes infinity,
    // 0x7c00. Double-double holds any 8-byte integer exactly, so it needs no warning.
    run_twins({
        {I(CD_INTEGER4, 300), CD_INTEGER1, B(int8_t(44)), {{4966, 4}}, {}, {{3850, 5}}},
        {I(CD_INTEGER4, 127), CD_INTEGER1, B(int8_t(127)), {}, {}, {}},
        {I(CD_INTEGER8, INT64_MIN), CD_INTEGER4, B(int32_t(0)), {{4966, 4}}, {}, {{3850, 5}}},
        {I(CD_INTEGER1, -1), CD_INTEGER8, B(int64_t(-1)), {}, {}, {}},
        {I(CD_INTEGER8, (int64_t(1) << 24) + 1), CD_REAL4, B(16777216.0f), {}, {}, {{3851, 5}}},
        {I(CD_INTEGER8, (int64_t(1) << 24) + 1), CD_COMPLEX4, B(Complex{16777216.0f, 0}), {}, {}, {{3852, 5}}},
        {I(CD_INTEGER4, (1 << 24) + 1), CD_REAL4, B(16777216.0f), {}, {}, {{3851, 5}}},
        {I(CD_INTEGER4, INT32_MAX), CD_REAL4, B(2147483648.0f), {}, {}, {{3851, 5}}},
        // The single 2^63 is not converted back: it is simply not exact.
        {I(CD_INTEGER8, INT64_MAX), CD_REAL4, B(9223372036854775808.0f), {}, {}, {{3851, 5}}},
        {I(CD_INTEGER8, INT64_MAX), CD_REAL8, B(TWO63), {}, {}, {{3851, 5}}},
        {I(CD_INTEGER8, INT64_MIN), CD_REAL8, B(-TWO63), {}, {}, {}},
        {I(CD_INTEGER8, (int64_t(1) << 53) + 1), CD_COMPLEX8, B(DComplex{9007199254740992.0, 0}), {}, {}, {{3852, 5}}},
        {I(CD_INTEGER4, INT32_MIN), CD_REAL8, B(-TWO31), {}, {}, {}},
        {I(CD_INTEGER8, INT64_MAX), CD_DDREAL, B(DDReal{TWO63, -1.0}), {}, {}, {}},
        {I(CD_INTEGER8, INT64_MIN + 1), CD_DDREAL, B(DDReal{-TWO63, 1.0}), {}, {}, {}},
        {I(CD_INTEGER8, INT64_MAX), CD_DDCOMPLEX, B(DDComplex{{TWO63, -1.0}, {0, 0}}), {}, {}, {}},
        {I(CD_INTEGER4, 65504), CD_HREAL, HB(65504), {}, {}, {}},
        {I(CD_INTEGER4, 65519), CD_HREAL, HB(65504), {}, {}, {{3851, 5}}},
        {I(CD_INTEGER4, 65520), CD_HREAL, B(uint16_t(0x7c00)), {{4966, 3}}, {}, {{3847, 3}}},
        {I(CD_INTEGER2, 2049), CD_HREAL, HB(2048), {}, {}, {{3851, 5}}},
        {I(CD_INTEGER1, -128), CD_HREAL, HB(-128), {}, {}, {}},
        {I(CD_INTEGER4, 3), CD_HCOMPLEX, HCB(3, 0), {}, {}, {}},
        {I(CD_INTEGER8, 70000), CD_HCOMPLEX, HCB(INFINITY, 0), {{4966, 3}}, {}, {{3847, 3}}},
    });
}

TEST_F(Convert, RealSources)
{
    const float huge = std::numeric_limits<float>::max();
    // Overflow is decided after rounding. The largest single is 0x1.fffffep127, and 0x1.ffffffp127
    // is the midpoint to 2^128, so it overflows, while the double just below it rounds down to the
    // largest single. A real too large for a half gives 0x7bff, the largest half, in both routes,
    // unlike an integer source, which gives infinity. The value 1e-8 is under half of the smallest
    // subnormal half, about 6e-8, so it becomes 0 with 5338; 1e-6 survives as a subnormal.
    run_twins({
        // Double to single: HUGE saturation in the scalar twin, infinity in
        // the element twin; the printed HUGE rounds to HUGE in both.
        {R(CD_REAL8, 1.0e300), CD_REAL4, B(huge), {{3847, 3}}, B(INFINITY), {{3855, 3}}},
        {R(CD_REAL8, -1.0e300), CD_REAL4, B(-huge), {{3847, 3}}, B(-INFINITY), {{3855, 3}}},
        {R(CD_REAL8, 3.40282347e38), CD_REAL4, B(huge), {}, {}, {{3856, 5}}},
        {R(CD_REAL8, HUGE4), CD_REAL4, B(huge), {}, {}, {}},
        {R(CD_REAL8, 0x1.ffffffp127), CD_REAL4, B(huge), {{3847, 3}}, B(INFINITY), {{3855, 3}}},
        {R(CD_REAL8, 0x1.fffffefffffffp127), CD_REAL4, B(huge), {}, {}, {{3856, 5}}},
        {R(CD_REAL8, 0.1), CD_REAL4, B(0.1f), {}, {}, {{3856, 5}}},
        {R(CD_REAL8, 0.1), CD_COMPLEX4, B(Complex{0.1f, 0}), {}, {}, {{3857, 5}}},
        {R(CD_REAL8, NAN), CD_REAL4, B(NAN), {}, {}, {}},
        {R(CD_REAL8, 2.5), CD_INTEGER4, B(int32_t(2)), {}, {}, {}},
        {R(CD_REAL8, 1.0e10), CD_INTEGER4, B(INT32_MAX), {{3847, 4}}, {}, {{3847, 4}}},
        {R(CD_REAL4, -TWO31), CD_INTEGER4, B(INT32_MIN), {}, {}, {}},
        {R(CD_DDREAL, 1.0, 1.0e-20), CD_REAL8, B(1.0), {}, {}, {{3858, 5}}},
        {R(CD_DDREAL, 1.0, 1.0e-20), CD_REAL4, B(1.0f), {}, {}, {{3858, 5}}},
        {R(CD_DDREAL, 1.0e39, 0), CD_REAL4, B(huge), {{3847, 3}}, B(INFINITY), {{3855, 3}}},
        {R(CD_DDREAL, 1.0, 1.0e-20), CD_COMPLEX8, B(DComplex{1.0, 0}), {}, {}, {{3858, 5}}},
        {R(CD_DDREAL, 5.0, 0.25), CD_DDCOMPLEX, B(DDComplex{{5.0, 0.25}, {0, 0}}), {}, {}, {}},
        {R(CD_REAL4, 1.5f), CD_DDREAL, B(DDReal{1.5, 0}), {}, {}, {}},
        {R(CD_REAL4, 65504.0f), CD_HREAL, HB(65504), {}, {}, {}},
        {R(CD_REAL4, 65519.0f), CD_HREAL, HB(65504), {}, {}, {}},
        {R(CD_REAL4, 65520.0f), CD_HREAL, B(uint16_t(0x7bff)), {{3847, 3}}, {}, {{3847, 3}}},
        {R(CD_REAL4, 1e-8f), CD_HREAL, B(uint16_t(0)), {{5338, 5}}, {}, {{5338, 5}}},
        {R(CD_REAL4, 1e-6f), CD_HREAL, HB(1e-6f), {}, {}, {}},
        {R(CD_REAL4, 2.0f), CD_HCOMPLEX, HCB(2, 0), {}, {}, {}},
        {R(CD_REAL8, 1.0e10), CD_HREAL, B(uint16_t(0x7bff)), {{3847, 3}}, {}, {{3847, 3}}},
        {R(CD_DDREAL, 3.0, 1e-30), CD_HREAL, HB(3), {}, {}, {}},
        {R(CD_HREAL, 1.5), CD_REAL8, B(1.5), {}, {}, {}},
        {R(CD_HREAL, 1.5), CD_HCOMPLEX, HCB(1.5, 0), {}, {}, {}},
        {R(CD_HREAL, 1.5), CD_INTEGER2, B(int16_t(1)), {}, {}, {}},
        {R(CD_HREAL, INFINITY), CD_INTEGER4, B(INT32_MAX), {{3847, 4}}, {}, {{3847, 4}}},
    });
}

TEST_F(Convert, ComplexSources)
{
    const float huge = std::numeric_limits<float>::max();
    // The scalar route accepts a real part up to and including one half beyond the integer limit.
    // So 127.4 gives 127 silently and 127.7 gives 127 with 3847; likewise 2^63 - 0.5 is exactly
    // INT64_MAX + 0.5 and passes, while 2^63 - 0.25 does not. The element route goes by the low
    // bits for narrow targets: 300 becomes 44, and 200 becomes -56. When both parts of a complex
    // overflow, the scalar route reports each part and the element route reports once.
    run_twins({
        {C(CD_COMPLEX4, 127.7f, 0), CD_INTEGER1, B(int8_t(127)), {{3847, 4}}, {}, {{3859, 5}}},
        {C(CD_COMPLEX4, 127.4f, 0), CD_INTEGER1, B(int8_t(127)), {}, {}, {{3859, 5}}},
        {C(CD_COMPLEX4, 200.0f, 0), CD_INTEGER8, B(int64_t(200)), {}, {}, {}},
        {C(CD_COMPLEX4, TWO31, 0), CD_INTEGER4, B(INT32_MAX), {{3847, 4}}, {}, {{3847, 4}}},
        {C(CD_COMPLEX4, 300.0f, 0), CD_INTEGER1, B(int8_t(127)), {{3847, 4}}, B(int8_t(44)), {{3859, 5}}},
        {C(CD_COMPLEX4, 5.0f, 1.0f), CD_INTEGER4, B(int32_t(5)), {}, {}, {{3860, 5}}},
        // A finite real part beyond the working width saturates with 3847
        // in both twins; a NaN keeps the low-bit rule and 3859.
        {C(CD_COMPLEX4, 1.0e10f, 0), CD_INTEGER1, B(int8_t(127)), {{3847, 4}}, {}, {{3847, 4}}},
        {C(CD_COMPLEX8, -1.0e19, 0), CD_INTEGER8, B(INT64_MIN), {{3847, 4}}, {}, {{3847, 4}}},
        {C(CD_COMPLEX8, -TWO63, 0), CD_INTEGER8, B(INT64_MIN), {}, {}, {}},
        {C(CD_COMPLEX4, NAN, 0), CD_INTEGER4, B(INT32_MIN), {}, {}, {{3859, 5}}},
        {C(CD_COMPLEX4, NAN, 0), CD_INTEGER1, B(int8_t(0)), {}, {}, {{3859, 5}}},
        {C(CD_COMPLEX8, 2147483647.7, 0), CD_INTEGER4, B(INT32_MAX), {{3847, 4}}, {}, {{3859, 5}}},
        {C(CD_COMPLEX8, 2147483647.4, 0), CD_INTEGER4, B(INT32_MAX), {}, {}, {{3859, 5}}},
        {C(CD_COMPLEX8, -2147483648.6, 0), CD_INTEGER4, B(INT32_MIN), {{3847, 4}}, {}, {{3859, 5}}},
        {DDC(TWO63, -0.5, 0, 0), CD_INTEGER8, B(INT64_MAX), {}, {}, {{3859, 5}}},
        {DDC(TWO63, -0.25, 0, 0), CD_INTEGER8, B(INT64_MAX), {{3847, 4}}, {}, {{3859, 5}}},
        {DDC(127.5, 1e-20, 0, 0), CD_INTEGER1, B(int8_t(127)), {{3847, 4}}, {}, {{3859, 5}}},
        {DDC(7.0, 0, 1.0, 0), CD_INTEGER2, B(int16_t(7)), {}, {}, {{3860, 5}}},
        {C(CD_HCOMPLEX, 3.0f, 1.0f), CD_INTEGER4, B(int32_t(3)), {}, {}, {{3861, 5}}},
        {C(CD_HCOMPLEX, 200.0f, 0), CD_INTEGER1, B(int8_t(127)), {{3847, 4}}, B(int8_t(-56)), {{3853, 5}}},
        {C(CD_COMPLEX4, 3.0f, 4.0f), CD_REAL4, B(3.0f), {}, {}, {{3861, 5}}},
        {C(CD_COMPLEX8, 3.0, 4.0), CD_REAL8, B(3.0), {}, {}, {}},
        {C(CD_COMPLEX8, 3.0, 4.0), CD_DDREAL, B(DDReal{3.0, 0}), {}, {}, {{3861, 5}}},
        {C(CD_COMPLEX8, 1.0, 1.0e300), CD_COMPLEX4, B(Complex{1.0f, huge}), {{3847, 3}}, B(Complex{1.0f, INFINITY}), {{3855, 3}}},
        {C(CD_COMPLEX8, -1.0e300, 2.0), CD_COMPLEX4, B(Complex{-huge, 2.0f}), {{3847, 3}}, B(Complex{-INFINITY, 2.0f}), {{3855, 3}}},
        {C(CD_COMPLEX8, 0.1, 0.5), CD_COMPLEX4, B(Complex{0.1f, 0.5f}), {}, {}, {{3858, 5}}},
        {C(CD_COMPLEX8, 1.0e300, 0), CD_REAL4, B(huge), {{3847, 3}}, B(INFINITY), {{3855, 3}}},
        {C(CD_COMPLEX8, 0.5, 2.0), CD_REAL4, B(0.5f), {}, {}, {{3861, 5}}},
        {DDC(1.0e39, 0, -1.0e39, 0), CD_COMPLEX4, B(Complex{huge, -huge}), {{3847, 3}, {3847, 3}}, B(Complex{INFINITY, -INFINITY}), {{3855, 3}}},
        {DDC(1.0, 1e-20, 2.0, 0), CD_COMPLEX8, B(DComplex{1.0, 2.0}), {}, {}, {{3858, 5}}},
        {DDC(1.0, 0, 2.0, 0), CD_REAL8, B(1.0), {}, {}, {{3861, 5}}},
        {DDC(1.0, 0, 2.0, 0), CD_DDREAL, B(DDReal{1.0, 0}), {}, {}, {{3861, 5}}},
        {DDC(1.0, 0, 2.0, 0), CD_HREAL, HB(1), {}, {}, {{3861, 5}}},
        {C(CD_COMPLEX4, 1.0f, 2.0f), CD_HREAL, HB(1), {}, {}, {{3861, 5}}},
        {C(CD_COMPLEX4, 1.0f, 2.0f), CD_HCOMPLEX, HCB(1, 2), {}, {}, {}},
        {C(CD_COMPLEX8, 1.0, 1.0e5), CD_HCOMPLEX, HCB(1, 65504), {{3847, 3}}, {}, {{3847, 3}}},
        {DDC(0.5, 0, 0.25, 0), CD_HCOMPLEX, HCB(0.5, 0.25), {}, {}, {}},
        {C(CD_HCOMPLEX, 1.0f, -2.0f), CD_HREAL, HB(1), {}, {}, {{3861, 5}}},
        {C(CD_HCOMPLEX, 1.0f, -2.0f), CD_COMPLEX8, B(DComplex{1.0, -2.0}), {}, {}, {}},
    });
}

TEST_F(Convert, LogicalKinds)
{
    // Logicals are converted by bit pattern without any message: -1 is sign-extended to 8 bytes,
    // and 0x100000001 keeps its low 4 bytes, which are 1.
    run_twins({
        {I(CD_LOGICAL4, 1), CD_LOGICAL1, B(int8_t(1)), {}, {}, {}},
        {I(CD_LOGICAL1, -1), CD_LOGICAL8, B(int64_t(-1)), {}, {}, {}},
        {I(CD_LOGICAL8, 0x100000001), CD_LOGICAL4, B(int32_t(1)), {}, {}, {}},
    });
}

TEST_F(Convert, BozToNarrowerIntegersAsUnsigned)
{
    Inode b255 = boz_scalar(CD_INTEGER4, 255, "ZFF"), b256 = boz_scalar(CD_INTEGER4, 256, "Z100");
    // The range of a BOZ value is judged unsigned: 255 fits in 8 bits, so its pattern is taken
    // over without a message and reads back as -1.
    EXPECT_EQ(int8_t(convert_node_scalar(b255, CD_INTEGER4, CD_INTEGER1).bytes[0]), -1);
    EXPECT_TRUE(messages().empty()) << describe(messages());
    // 256 needs nine bits, so the low byte is 0 and warning 4965 quotes the literal in its source
    // form, with the quotes put in.
    EXPECT_EQ(convert_node_scalar(b256, CD_INTEGER4, CD_INTEGER1).bytes[0], 0);
    ASSERT_EQ(numbers_and_classes(), (Expect{{4965, 5}}));
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[0]), "Z'100'");
}

TEST_F(Convert, BozToInteger8ScalarAndArray)
{
    Inode b = boz_scalar(CD_INTEGER4, int32_t(0xffffffff), "ZFFFFFFFF");
    Inode scalar = result_node(CD_INTEGER8);
    // All 32 bits are set in the 4-byte source. Being BOZ, it is widened with zeros to 2^32 - 1
    // and not sign-extended to -1.
    node_convert_value(b, scalar);
    EXPECT_EQ(get_iscalar(scalar), 4294967295);
    Inode arr = array<int32_t>(CD_INTEGER4, {-1, 7});
    // The array is built as ordinary integers, and this type alone makes the conversion treat the
    // element -1 as an unsigned pattern.
    tree_node(arr)->type = DT_BOZ;
    Inode out = result_node(CD_INTEGER8, mkvshape(2));
    node_convert_value(arr, out);
    EXPECT_EQ(elements<int64_t>(out, 2), (std::vector<int64_t>{4294967295, 7}));
    // A plain INTEGER(4) array sign-extends.
    Inode plain = array<int32_t>(CD_INTEGER4, {-1});
    Inode out2 = result_node(CD_INTEGER8, mkvshape(1));
    node_convert_value(plain, out2);
    EXPECT_EQ(elements<int64_t>(out2, 1), (std::vector<int64_t>{-1}));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(Convert, NodeValues)
{
    // A scalar broadcast to every element of an array target.
    Inode four = int_scalar(CD_INTEGER4, 4);
    Inode arr = result_node(CD_REAL4, mkvshape(3));
    node_convert_value(four, arr);
    EXPECT_EQ(elements<float>(arr, 3), (std::vector<float>{4, 4, 4}));
    // Element by element, with the element twin's warnings.
    Inode src = array<double>(CD_REAL8, {0.5, 0.1});
    Inode dst = result_node(CD_REAL4, mkvshape(2));
    node_convert_value(src, dst);
    EXPECT_EQ(elements<float>(dst, 2), (std::vector<float>{0.5f, 0.1f}));
    // 0.5 is exact in single and 0.1 is not, so just one of the two elements warns.
    EXPECT_EQ(numbers_and_classes(), (Expect{{3856, 5}}));
    // An array target of no elements stores nothing.
    Inode none = result_node(CD_REAL4, mkshape(Shape_record{1, {0}}));
    // The scalar does have a value, but with an extent of 0 there is no element to receive it, and
    // the target is left without one.
    node_convert_value(four, none);
    EXPECT_FALSE(value_exists(none));
    // A double-double scalar gets a block of its own each time.
    Inode dd = result_node(CD_DDREAL);
    node_convert_value(four, dd);
    const void *first = get_valuep(dd);
    node_convert_value(four, dd);
    // The second conversion must not reuse the first block, or anything still holding the earlier
    // pointer would see its value change.
    EXPECT_NE(get_valuep(dd), first);
    EXPECT_EQ(get_ddscalar(dd).hi, 4.0);
    // A half target is held as the single of its value.
    Inode half = result_node(CD_HREAL);
    node_convert_value(double_scalar(1.0 / 3.0), half);
    // The value is rounded to half precision and then widened again, so it differs from 1/3 as a
    // plain single.
    EXPECT_EQ(get_hscalar(half), __ZUNf90_HReal_to_float(half_of(1.0f / 3.0f)));
    // A character source to a zero-length target stores nothing.
    Inode text = text_scalar("AB");
    Inode empty = result_node(CD_CHARACTER, 0, 0);
    node_convert_value(text, empty);
    EXPECT_FALSE(value_exists(empty));
}

TEST_F(Convert, BroadcastAndRunsOfNoElementsWriteNothing)
{
    unsigned char buffer[16];
    std::memset(buffer, 0x5a, sizeof buffer);
    Inode four = int_scalar(CD_INTEGER4, 4);
    convert_broadcast(four, CD_INTEGER4, buffer, CD_INTEGER2, 0);
    // Source and target lie in the same buffer on purpose: a stray write from either call would
    // disturb the 0x5a pattern checked next.
    convert_array_value(buffer, CD_INTEGER4, 4, buffer + 8, CD_INTEGER2, 0);
    for (unsigned char b : buffer) EXPECT_EQ(b, 0x5a);
    // Three 2-byte elements fill 6 bytes, and the seventh must still hold the filler.
    convert_broadcast(four, CD_INTEGER4, buffer, CD_INTEGER2, 3);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 7), (std::vector<unsigned char>{4, 0, 4, 0, 4, 0, 0x5a}));
    const int32_t run[3] = {1, 300, -2};
    int8_t out[3];
    // The 4 is the distance in bytes between source elements. Of the three values only 300 does
    // not fit: it becomes 44 with warning 3850.
    convert_array_value(run, CD_INTEGER4, 4, out, CD_INTEGER1, 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{1, 44, -2}));
    EXPECT_EQ(numbers_and_classes(), (Expect{{3850, 5}}));
}

TEST_F(Convert, DoubleToRealForCmplx)
{
    float f = 0;
    // A return of 0 does not mean an untouched target: the largest single with the sign of the
    // source is stored as well.
    EXPECT_EQ(convert_double_to_real(&f, 3.5e38), 0);
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    EXPECT_EQ(convert_double_to_real(&f, -3.5e38), 0);
    EXPECT_EQ(f, -std::numeric_limits<float>::max());
    ASSERT_EQ(numbers_and_classes(), (Expect{{3847, 3}, {3847, 3}}));
    // The arguments of the message are the source code and then the target code.
    EXPECT_EQ(messages()[0].args, (std::vector<uint64_t>{CD_REAL8, CD_REAL4}));
    messages().clear();
    // The printed form of the largest single is slightly above it as a double, yet it rounds back
    // to it and so counts as success.
    EXPECT_EQ(convert_double_to_real(&f, 3.40282347e38), 1);
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    EXPECT_TRUE(messages().empty());
}

TEST_F(Convert, OverflowWarningsSwitchSilencesIntegerOverflowOnly)
{
    // The switch is a global read during conversion, so it has to be off before the first call.
    overflow_warnings = 0;
    Inode big = complex_scalar(1.0e10f, 0);
    // The value still saturates at INT32_MAX; what disappears is the 3847 that the same conversion
    // gives with the switch on.
    EXPECT_EQ(int32_t(load<int32_t>(convert_node_scalar(big, CD_COMPLEX4, CD_INTEGER4).bytes)), INT32_MAX);
    Inode narrow = int_scalar(CD_INTEGER4, 300);
    // Narrowing from integer to integer keeps its 4966, which is therefore the only message in the
    // list.
    convert_node_scalar(narrow, CD_INTEGER4, CD_INTEGER1);
    EXPECT_EQ(numbers_and_classes(), (Expect{{4966, 4}}));
}

TEST_F(Convert, PairsOutsideTheRulesAreInternalErrors)
{
    // The wrapper directs messages to stderr before running the call, and it holds its own copy of
    // the callable so that it can be run later.
    const auto quietly = [](auto f) { return [f] { message_stream = stderr; f(); }; };
    // Converting a kind to itself is not a harmless copy here but an internal error, so callers
    // have to deal with equal codes before they call.
    EXPECT_TRUE(ends_in_panic(quietly([] { convert_node_scalar(real_scalar(1), CD_REAL4, CD_REAL4); }),
                              "Unexpected dtype 4 in real value conversion 1"));
    EXPECT_TRUE(ends_in_panic(quietly([] { convert_node_scalar(int_scalar(CD_LOGICAL4, 1), CD_LOGICAL4, CD_INTEGER4); }),
                              "Unexpected dtype in default logical value conversion"));
    EXPECT_TRUE(ends_in_panic(quietly([] {
                                  // 32 bytes is the size of the largest element, a double-double
                                  // complex with its four doubles. The zeros are valid input, so
                                  // it is the pair of codes that causes the panic.
                                  unsigned char in[32] = {}, out[32];
                                  convert_value(in, CD_DDCOMPLEX, out, CD_DDCOMPLEX);
                              }),
                              "Unexpected dtype 16 in real value conversion 5"));
    EXPECT_TRUE(ends_in_panic(quietly([] {
                                  unsigned char in[32] = {}, out[32];
                                  convert_value(in, CD_HCOMPLEX, out, CD_HCOMPLEX);
                              }),
                              "Bad cdtype"));
    EXPECT_TRUE(ends_in_panic(quietly([] {
                                  unsigned char in[32] = {}, out[32];
                                  // Logical values convert only among logical kinds; an integer
                                  // target is refused in the element route as it is in the scalar
                                  // route above.
                                  convert_value(in, CD_LOGICAL2, out, CD_INTEGER4);
                              }),
                              "Impossible LOGICAL(2) conversion"));
}
