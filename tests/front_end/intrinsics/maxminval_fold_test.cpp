// MAXVAL and MINVAL references matched by f95_check_reductions and then
// folded: every INTEGER, REAL and CHARACTER kind whole, masked and empty;
// NaN order and half zeros; DIM over (2,3), (0,3) and (3,0); scalar and
// array masks, positional and by keyword; CHARACTER of length 0 with and
// without constant arguments; references left alone.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "core/node_types.h"
#include "core/type_codes.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

using namespace fold_driver;
using intrinsic_reference::Actual;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::shape_of;

namespace {

using Bytes = std::vector<unsigned char>;

// A fixture type of its own gives these tests their suite name in gtest; set-up, tear-down and
// helpers come from the base alone.
class MaxminvalFold : public intrinsic_fixture::Fold_clear_args {};

// A constant array of the raw element bytes; without elements it has no
// value, as the front end makes such constants.
Inode raw_array(uint32_t code, const Bytes &bytes, Shapeptr s, uint32_t length = 0)
{
    // length counts characters, not bytes, and stays 0 for the numeric kinds. The bytes must be
    // laid out in element order, with element count times element size of them to match s; nothing
    // here checks that.
    if (bytes.empty()) return node(N_ARRAY_CONSTRUCTOR, code, s, length);
    return array<unsigned char>(code, bytes, s, length);
}

// Values follow Fortran element order, first subscript fastest: for shape (2,3) the first two
// values are column 1. The masks for a rank-one array of three pass no shape; those beside a (2,3)
// or (2,2) array must pass one.
Inode logicals(std::initializer_list<int32_t> values, Shapeptr s = 0)
{
    return array<int32_t>(CD_LOGICAL4, std::vector<int32_t>(values), s);
}

// int_scalar is given a LOGICAL code, and type is then set by hand so that both fields of the node
// say LOGICAL. A positional argument is told apart by its type: an INTEGER in second place is DIM,
// a LOGICAL there is MASK.
Inode logical(bool v)
{
    Inode n = int_scalar(CD_LOGICAL4, v);
    tree_node(n)->type = DT_LOGICAL;
    return n;
}

// The reference matched as the dispatcher matches it, then folded.
Inode fold(bool max, std::initializer_list<Actual> actuals)
{
    // The name looked up here and the operator handed to the folder below must agree: MAXVAL goes
    // with N_GT, MINVAL with N_LT. A mismatch would match one intrinsic and compute the other.
    const char *name = max ? "MAXVAL" : "MINVAL";
    Symbol *s = intrinsic_reference::intrinsic(name);
    Inode ref = intrinsic_reference::reference(s, actuals);
    // Matching comes before folding, as it does in the dispatcher. EXPECT rather than ASSERT,
    // because an ASSERT can only return from a void function; so after a failed match the messages
    // are printed and folding is still tried.
    EXPECT_EQ(f95_check_reductions(s, ref, 1, maxval_interface, f95_maxval_interface), 1) << describe(messages());
    // The folder rewrites the reference in place: the node that was the call is afterwards the
    // constant, if it could be folded. That is why the tests look at the same ref they get back.
    evaluate_maxminval(ref, max ? N_GT : N_LT);
    return ref;
}

// The bytes of element k of a folded result, read by the store operation
// of its kind (a scalar) or from the stored buffer (an array).
Bytes result_element(Inode ref, int64_t k = 0)
{
    // Two storage forms meet here. Numeric scalars are fetched through the getter of their kind,
    // while CHARACTER scalars and arrays are read from the buffer of the node. k is used only for
    // the second form.
    const Tree_node *p = tree_node(ref);
    const uint32_t code = p->cdtype;
    if (p->rank == 0 && !is_character_cdtype(code)) {
        switch (code) {
        // The getter's value is cut to the width of the kind, so that its bytes compare with those
        // of the table. For INTEGER(1) the value -128 becomes the single byte 0x80.
        case CD_INTEGER1: return bytes_of(int8_t(get_iscalar(ref)));
        case CD_INTEGER2: return bytes_of(int16_t(get_iscalar(ref)));
        case CD_INTEGER4: return bytes_of(int32_t(get_iscalar(ref)));
        case CD_INTEGER8: return bytes_of(int64_t(get_iscalar(ref)));
        case CD_REAL4: return bytes_of(get_fscalar(ref));
        case CD_REAL8: return bytes_of(get_dscalar(ref));
        case CD_DDREAL: return bytes_of(get_ddscalar(ref));
        // Meant for CD_HREAL, whose value is handled as a 16-bit pattern. Another numeric or
        // logical kind needs a case of its own above, or its scalar would be read as a half.
        default: return bytes_of(uint16_t(get_hscalar_bits(ref)));
        }
    }
    // The size of one element in bytes. For CHARACTER(2) element 1 covers bytes 2 and 3 of the
    // buffer. k is not checked, so the caller must keep it below the number of elements.
    const int64_t size = node_datum_size(ref);
    const unsigned char *v = static_cast<const unsigned char *>(get_valuep(ref));
    return Bytes(v + k * size, v + (k + 1) * size);
}

// Copies instead of casting the pointer, since the byte vector need not be aligned for T. Too few
// bytes give a zero value: a test for NaN then fails instead of reading past the end.
template <class T> T load_as(const Bytes &b)
{
    T v{};
    if (b.size() >= sizeof v) std::memcpy(&v, b.data(), sizeof v);
    return v;
}

// Name T at the call: deduced from {'b', 'a'} it would be char and give two bytes, whereas
// cat<uint16_t> gives the four bytes of two UCS_2 characters, in the byte order of the host.
template <class T> Bytes cat(std::initializer_list<T> values)
{
    Bytes b;
    for (const T &v : values) {
        const Bytes e = bytes_of(v);
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

// ---------------------------------------------------------------------------
// Every kind: three elements e0, e1, e2 whose maximum is e2 and minimum e1,
// and whose first two give e0 and e1; the empty selections of the kind.

struct Kind_row {
    const char *what;
    uint32_t code;
    // In characters, so the same 2 goes with elements of 2 bytes (CHARACTER), 4 bytes (UCS_2, JIS)
    // and 8 bytes (UCS_4); 0 for the numeric kinds.
    uint32_t length;
    std::vector<Bytes> e;
    // The result when nothing is selected: the low end of the kind for MAXVAL and the high end for
    // MINVAL. For CHARACTER that is a text with every byte 0, or every byte 0xFF.
    Bytes empty_max, empty_min;
};

// n counts bytes, so two UCS_4 characters need fill(8, b).
Bytes fill(size_t n, unsigned char b) { return Bytes(n, b); }

// The values are picked so that a wrong comparison changes the answer. The INTEGER(8) extremes are
// shifted by 40 bits: cut to 32 bits both would be 0, and 2 would win as maximum. The greatest
// CHARACTER elements start with a code whose top bit is set, which a signed comparison would put
// lowest. Comparing UCS_2 byte by byte on a little-endian host would also go wrong, as 0x8001 is
// stored 01 80 and 'b' 62 00. The first two JIS texts differ in their second character alone.
std::vector<Kind_row> kind_rows()
{
    return {
        {"INTEGER(1)", CD_INTEGER1, 0, {bytes_of(int8_t(2)), bytes_of(int8_t(-5)), bytes_of(int8_t(7))},
         bytes_of(int8_t(-128)), bytes_of(int8_t(127))},
        {"INTEGER(2)", CD_INTEGER2, 0, {bytes_of(int16_t(2)), bytes_of(int16_t(-5)), bytes_of(int16_t(7))},
         bytes_of(int16_t(-32768)), bytes_of(int16_t(32767))},
        {"INTEGER(4)", CD_INTEGER4, 0, {bytes_of(int32_t(2)), bytes_of(int32_t(-5)), bytes_of(int32_t(7))},
         bytes_of(std::numeric_limits<int32_t>::min()), bytes_of(std::numeric_limits<int32_t>::max())},
        {"INTEGER(8)", CD_INTEGER8, 0,
         {bytes_of(int64_t(2)), bytes_of(int64_t(-5) << 40), bytes_of(int64_t(7) << 40)},
         bytes_of(std::numeric_limits<int64_t>::min()), bytes_of(std::numeric_limits<int64_t>::max())},
        {"REAL(4)", CD_REAL4, 0, {bytes_of(2.0f), bytes_of(-5.0f), bytes_of(7.0f)}, bytes_of(-FLT_MAX),
         bytes_of(FLT_MAX)},
        {"REAL(8)", CD_REAL8, 0, {bytes_of(2.0), bytes_of(-5.0), bytes_of(7.0)}, bytes_of(-DBL_MAX),
         bytes_of(DBL_MAX)},
        // Equal high parts: the low parts decide.
        {"double-double", CD_DDREAL, 0,
         {bytes_of(DDReal{1.0, 0.0}), bytes_of(DDReal{1.0, -1e-20}), bytes_of(DDReal{1.0, 2e-20})},
         bytes_of(ddneghuge_value), bytes_of(ddhuge_value)},
        // 2.0, -5.0, 7.0; the empty selections are infinities.
        {"half", CD_HREAL, 0, {bytes_of(uint16_t(0x4000)), bytes_of(uint16_t(0xC500)), bytes_of(uint16_t(0x4700))},
         bytes_of(uint16_t(0xFC00)), bytes_of(uint16_t(0x7C00))},
        // Codes compared unsigned: a byte of 0xE9 is above "z".
        {"CHARACTER(2)", CD_CHARACTER, 2, {Bytes{'b', 'a'}, Bytes{'a', 'z'}, Bytes{0xE9, 'a'}}, fill(2, 0),
         fill(2, 0xFF)},
        {"CHARACTER(KIND=UCS_2, 2)", CD_UCS2, 2,
         {cat<uint16_t>({'b', 'a'}), cat<uint16_t>({'a', 'z'}), cat<uint16_t>({0x8001, 'a'})}, fill(4, 0),
         fill(4, 0xFF)},
        {"CHARACTER(KIND=JIS, 2)", CD_JIS, 2,
         {cat<uint16_t>({0x3021, 1}), cat<uint16_t>({0x3021, 0}), cat<uint16_t>({0xB0A1, 0})}, fill(4, 0),
         fill(4, 0xFF)},
        {"CHARACTER(KIND=UCS_4, 2)", CD_UCS4, 2,
         {cat<uint32_t>({'b', 'a'}), cat<uint32_t>({'a', 'z'}), cat<uint32_t>({0x80000000u, 'a'})}, fill(8, 0),
         fill(8, 0xFF)},
    };
}

// Puts the elements side by side without gaps, the layout raw_array expects; e[0] becomes the
// element with subscript 1.
Bytes joined(const std::vector<Bytes> &e)
{
    Bytes b;
    for (const Bytes &x : e) b.insert(b.end(), x.begin(), x.end());
    return b;
}

// Runs each case for every kind, as MAXVAL and as MINVAL. The result must be a scalar constant
// each time, also for DIM=1, since reducing the only dimension leaves none.
TEST_F(MaxminvalFold, EveryKindWholeMaskedAndEmpty)
{
    for (const Kind_row &row : kind_rows()) {
        SCOPED_TRACE(row.what);
        // A lambda and not a node, because folding rewrites trees: each call of fold gets an array
        // built afresh. The capture of row by reference holds, as the lambdas are used only inside
        // this pass of the loop.
        auto three = [&] { return raw_array(row.code, joined(row.e), mkvshape(3), row.length); };
        // With no bytes raw_array makes a constructor that has a shape of extent 0 but no value,
        // so the folder has to answer from the kind and the length alone.
        auto none = [&] { return raw_array(row.code, {}, shape_of({0}), row.length); };
        struct Case {
            const char *what;
            // The flag selects MAXVAL (true) or MINVAL (false), so one row can hold the expected
            // answers of both.
            std::function<Inode(bool)> run;
            Bytes max, min;
        };
        // The mask (1,1,0) drops e2, the overall maximum: MAXVAL must fall back to e0 while MINVAL
        // keeps e1, for INTEGER 2 and -5. The mask (0,1,1) drops only e0, so both extremes stay.
        // Cases that select nothing expect the bounds of the kind, whether the cause is the mask
        // or the extent.
        const Case cases[] = {
            {"no mask", [&](bool mx) { return fold(mx, {three()}); }, row.e[2], row.e[1]},
            {"MASK=.TRUE.", [&](bool mx) { return fold(mx, {three(), {"MASK", logical(true)}}); }, row.e[2],
             row.e[1]},
            {"array mask", [&](bool mx) { return fold(mx, {three(), {"MASK", logicals({1, 1, 0})}}); }, row.e[0],
             row.e[1]},
            {"positional mask", [&](bool mx) { return fold(mx, {three(), logicals({0, 1, 1})}); }, row.e[2],
             row.e[1]},
            {"DIM=1 of rank one", [&](bool mx) { return fold(mx, {three(), int_scalar(CD_INTEGER4, 1)}); },
             row.e[2], row.e[1]},
            {"mask all false", [&](bool mx) { return fold(mx, {three(), {"MASK", logicals({0, 0, 0})}}); },
             row.empty_max, row.empty_min},
            {"MASK=.FALSE.", [&](bool mx) { return fold(mx, {three(), {"MASK", logical(false)}}); },
             row.empty_max, row.empty_min},
            {"no elements", [&](bool mx) { return fold(mx, {none()}); }, row.empty_max, row.empty_min},
            // A mask without elements has no value to read.
            {"no elements, array mask",
             [&](bool mx) { return fold(mx, {none(), {"MASK", node(N_ARRAY_CONSTRUCTOR, CD_LOGICAL4, shape_of({0}))}}); },
             row.empty_max, row.empty_min},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            for (bool mx : {true, false}) {
                Inode ref = c.run(mx);
                // An ASSERT, because result_element reads a value that a reference left unfolded
                // does not have. A failure ends the whole test, with the kind and the case named
                // by the two traces.
                ASSERT_TRUE(is_constant(ref));
                EXPECT_EQ(tree_node(ref)->rank, 0u);
                // Bytes are compared, not numbers, so the low part of a double-double and the sign
                // of a zero count too.
                EXPECT_EQ(result_element(ref), mx ? c.max : c.min) << (mx ? "MAXVAL" : "MINVAL");
            }
        }
    }
}

// ---------------------------------------------------------------------------
// NaN and half zeros.

TEST_F(MaxminvalFold, FirstNaNStaysAndLaterNaNNeverReplaces)
{
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const double dnan = std::numeric_limits<double>::quiet_NaN();
    // nan and one are the bytes of a single element; the two orders tried below are put together
    // from them.
    struct Row {
        const char *what;
        uint32_t code;
        Bytes nan, one;
    };
    // In a half, exponent bits all ones with a fraction other than zero make a NaN, as in 0x7E00;
    // 0x3C00 is 1.0. The double-double NaN has it in the high part.
    const Row rows[] = {
        {"REAL(4)", CD_REAL4, bytes_of(fnan), bytes_of(1.0f)},
        {"REAL(8)", CD_REAL8, bytes_of(dnan), bytes_of(1.0)},
        {"double-double", CD_DDREAL, bytes_of(DDReal{dnan, 0.0}), bytes_of(DDReal{1.0, 0.0})},
        {"half", CD_HREAL, bytes_of(uint16_t(0x7E00)), bytes_of(uint16_t(0x3C00))},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        for (bool mx : {true, false}) {
            // The outcome depends on position alone and not on the operation: (NaN, 1) gives NaN
            // and (1, NaN) gives 1, for MAXVAL and MINVAL alike.
            Inode first = fold(mx, {raw_array(r.code, joined({r.nan, r.one}), mkvshape(2))});
            Inode later = fold(mx, {raw_array(r.code, joined({r.one, r.nan}), mkvshape(2))});
            ASSERT_TRUE(is_constant(first) && is_constant(later));
            const Bytes f = result_element(first);
            // A NaN is unequal to itself and its payload is not fixed by this test, so the result
            // is only asked whether it is a NaN. For double-double load_as<double> takes the first
            // 8 of the 16 bytes, the high part.
            switch (r.code) {
            case CD_REAL4: EXPECT_TRUE(std::isnan(load_as<float>(f))); break;
            case CD_REAL8: EXPECT_TRUE(std::isnan(load_as<double>(f))); break;
            case CD_DDREAL: EXPECT_TRUE(std::isnan(load_as<double>(f))); break;
            // With the sign bit masked off, patterns above 0x7C00 (infinity) are NaNs: 0x7E00
            // passes, 0x7C00 itself would not.
            default: EXPECT_GT(load_as<uint16_t>(f) & 0x7FFF, 0x7C00); break;
            }
            EXPECT_EQ(result_element(later), r.one);
        }
    }
}

TEST_F(MaxminvalFold, HalfPositiveZeroAboveNegativeZero)
{
    // Both orders must give the same answer, so the choice cannot come from keeping the first of
    // two equal elements: halves rank +0 above -0.
    for (const Bytes &order : {cat<uint16_t>({0x8000, 0x0000}), cat<uint16_t>({0x0000, 0x8000})}) {
        Inode mx = fold(true, {raw_array(CD_HREAL, order, mkvshape(2))});
        Inode mn = fold(false, {raw_array(CD_HREAL, order, mkvshape(2))});
        // Patterns are compared because the two zeros are equal as numbers and a numeric test
        // could not tell them apart.
        EXPECT_EQ(get_hscalar_bits(mx), 0x0000u);
        EXPECT_EQ(get_hscalar_bits(mn), 0x8000u);
    }
}

// ---------------------------------------------------------------------------
// Along DIM.

std::vector<int32_t> int_results(Inode ref, int64_t n) { return elements<int32_t>(ref, n); }

// DIM names the dimension that disappears: DIM=1 reduces each column and leaves three results,
// DIM=2 reduces each row and leaves two. The different counts show at once if the wrong dimension
// is reduced.
TEST_F(MaxminvalFold, AlongDimOfTwoByThree)
{
    // Columns (3, 1), (-4, 9), (5, 5); rows (3, -4, 5), (1, 9, 5).
    auto a = [] { return array<int32_t>(CD_INTEGER4, {3, 1, -4, 9, 5, 5}, shape_of({2, 3})); };
    auto d = [](int64_t v) { return int_scalar(CD_INTEGER4, v); };
    // What MAXVAL (LOW) and MINVAL (HIGH) give for a line in which the mask selects nothing.
    constexpr int32_t LOW = std::numeric_limits<int32_t>::min(), HIGH = std::numeric_limits<int32_t>::max();
    struct Row {
        const char *what;
        bool max;
        std::function<Inode()> run;
        std::vector<int32_t> expected;
    };
    // The mask (1,0,1,0,0,0) is by columns (1,0), (1,0), (0,0). Row 1 then keeps 3 and -4 and
    // gives 3; row 2 keeps nothing and gives LOW. In the MINVAL case with MASK= the mask picks 1,
    // -4 and the second 5, one element from each column. A scalar .FALSE. empties every line, so
    // all three columns give HIGH.
    const Row rows[] = {
        {"MAXVAL DIM=1", true, [&] { return fold(true, {a(), d(1)}); }, {3, 9, 5}},
        {"MINVAL DIM=1", false, [&] { return fold(false, {a(), d(1)}); }, {1, -4, 5}},
        {"MAXVAL DIM=2", true, [&] { return fold(true, {a(), d(2)}); }, {5, 9}},
        {"MINVAL DIM=2", false, [&] { return fold(false, {a(), d(2)}); }, {-4, 1}},
        {"MAXVAL DIM=2 masked", true,
         [&] { return fold(true, {a(), d(2), logicals({1, 0, 1, 0, 0, 0}, shape_of({2, 3}))}); }, {3, LOW}},
        {"MINVAL DIM=1 MASK=", false,
         [&] { return fold(false, {a(), {"DIM", d(1)}, {"MASK", logicals({0, 1, 1, 0, 0, 1}, shape_of({2, 3}))}}); },
         {1, -4, 5}},
        {"MINVAL DIM=1 MASK=.FALSE.", false, [&] { return fold(false, {a(), d(1), logical(false)}); },
         {HIGH, HIGH, HIGH}},
        {"MAXVAL DIM=2 MASK=.TRUE.", true, [&] { return fold(true, {a(), d(2), logical(true)}); }, {5, 9}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        Inode ref = r.run();
        ASSERT_TRUE(is_constant(ref));
        EXPECT_EQ(int_results(ref, int64_t(r.expected.size())), r.expected);
        // The read above takes as many elements as it is told to, so the extent of the result
        // shape needs this check of its own.
        EXPECT_EQ(nelts_from_shape(tree_node(ref)->shape), int64_t(r.expected.size()));
    }
}

// A zero extent can lie in the reduced dimension or in one that remains. In the first case there
// are results, each an empty selection; in the second there are no results at all.
TEST_F(MaxminvalFold, AlongDimOverZeroExtents)
{
    auto d = [](int64_t v) { return int_scalar(CD_INTEGER4, v); };
    // (0,3) along 1: three empty lines, each the empty selection; neither
    // ARRAY nor MASK has a value to read.
    Inode empty_lines = fold(true, {node(N_ARRAY_CONSTRUCTOR, CD_INTEGER2, shape_of({0, 3})), d(1),
                                    node(N_ARRAY_CONSTRUCTOR, CD_LOGICAL4, shape_of({0, 3}))});
    ASSERT_TRUE(is_constant(empty_lines));
    // The result has three elements although ARRAY had none: shape (0,3) loses its first extent
    // and keeps 3. The fill is the lowest INTEGER(2), so the kind has to come from the type of
    // ARRAY.
    EXPECT_EQ(elements<int16_t>(empty_lines, 3), (std::vector<int16_t>{-32768, -32768, -32768}));
    Inode empty_real = fold(false, {node(N_ARRAY_CONSTRUCTOR, CD_REAL4, shape_of({0, 3})), d(1)});
    EXPECT_EQ(elements<float>(empty_real, 3), (std::vector<float>{FLT_MAX, FLT_MAX, FLT_MAX}));
    // (3,0) along 1: a constant without elements and without a value.
    Inode no_result = fold(true, {node(N_ARRAY_CONSTRUCTOR, CD_INTEGER4, shape_of({3, 0})), d(1)});
    EXPECT_TRUE(is_constant(no_result));
    EXPECT_EQ(nelts_from_shape(tree_node(no_result)->shape), 0);
    // A reference can thus be constant without having a value. Code that handles folded results
    // must test the element count before it reads the buffer.
    EXPECT_FALSE(value_exists(no_result));
}

// The line-by-line path again, for kinds whose elements are longer than one number or are kept as
// patterns. Element offsets, the blank padding and the low parts must survive the step from line
// to line.
TEST_F(MaxminvalFold, CharacterAndHalfAlongDim)
{
    auto d = [](int64_t v) { return int_scalar(CD_INTEGER4, v); };
    // Shape (2,2) of CHARACTER(2): rows ("ab", "b"), ("zz", "\xE9").
    const Bytes text{'a', 'b', 'z', 'z', 'b', ' ', 0xE9, ' '};
    // Along 2 the pairs are ("ab", "b ") and ("zz", 0xE9 and a blank). The first is decided by 'b'
    // above 'a', the second by 0xE9 taken as unsigned and so above 'z'.
    Inode rows = fold(true, {raw_array(CD_CHARACTER, text, shape_of({2, 2}), 2), d(2)});
    ASSERT_TRUE(is_constant(rows));
    EXPECT_EQ(result_element(rows, 0), (Bytes{'b', ' '}));
    EXPECT_EQ(result_element(rows, 1), (Bytes{0xE9, ' '}));
    // Along 1 the pairs are ("ab", "zz") and ("b ", 0xE9 and a blank), whose minima are the first
    // element of each column.
    Inode columns = fold(false, {raw_array(CD_CHARACTER, text, shape_of({2, 2}), 2), d(1)});
    EXPECT_EQ(result_element(columns, 0), (Bytes{'a', 'b'}));
    EXPECT_EQ(result_element(columns, 1), (Bytes{'b', ' '}));
    // UCS_4 with an empty line under a false mask element pair.
    Inode ucs = fold(false, {raw_array(CD_UCS4, cat<uint32_t>({1, 2, 3, 4}), shape_of({2, 2}), 1), d(1),
                             logicals({0, 0, 1, 1}, shape_of({2, 2}))});
    // The mask is by columns (0,0) and (1,1). Column 1 selects nothing and gives the greatest
    // text, four bytes of 0xFF; column 2 holds 3 and 4 and gives 3.
    EXPECT_EQ(result_element(ucs, 0), fill(4, 0xFF));
    EXPECT_EQ(result_element(ucs, 1), bytes_of(uint32_t(3)));
    // Half: (-0, +0) in each row; the maxima along 2 are +0, written as bits.
    Inode half = fold(true, {raw_array(CD_HREAL, cat<uint16_t>({0x8000, 0x8000, 0x0000, 0xBC00}), shape_of({2, 2})), d(2)});
    // Row 1 is (-0, +0) and gives +0, 0x0000. Row 2 is (-0, -1) and gives -0, 0x8000, which is the
    // greater of the two and must keep its sign.
    EXPECT_EQ(elements<uint16_t>(half, 2), (std::vector<uint16_t>{0x0000, 0x8000}));
    // Double-double: high then low part.
    Inode dd = fold(true, {raw_array(CD_DDREAL, cat<DDReal>({{1, 1e-20}, {2, 0}, {1, 3e-20}, {2, -1e-20}}),
                                     shape_of({2, 2})),
                           d(2)});
    // In both rows the high parts tie: (1, 1e-20) against (1, 3e-20), and (2, 0) against (2,
    // -1e-20). Only the low parts decide, once for the later element and once for the first.
    EXPECT_EQ(result_element(dd, 0), bytes_of(DDReal{1, 3e-20}));
    EXPECT_EQ(result_element(dd, 1), bytes_of(DDReal{2, 0}));
}

// ---------------------------------------------------------------------------
// CHARACTER of length 0, and references left alone.

TEST_F(MaxminvalFold, LengthZeroFoldsOnlyWithAConstantResultShape)
{
    using intrinsic_reference::variable;
    auto d = [](int64_t v) { return int_scalar(CD_INTEGER4, v); };
    struct Row {
        const char *what;
        std::function<Inode()> run;
        // Whether the reference must become a constant. Matching has to succeed in either case,
        // because fold expects it.
        bool folded;
    };
    // Elements of length 0 are all the same empty text, so neither the values of ARRAY nor those
    // of MASK matter and even variables fold. What must be known is the shape of the result. A
    // whole reduction is a scalar, so extent -1 does no harm there; (2,5) along 2 leaves (2);
    // (-1,3) along 2 leaves the unknown extent; and a variable DIM over (2,3) could leave either 3
    // or 2.
    const Row rows[] = {
        {"constant array", [&] { return fold(true, {node(N_ARRAY_CONSTRUCTOR, CD_CHARACTER, mkvshape(4), 0)}); },
         true},
        {"variable array", [&] { return fold(false, {variable(CD_CHARACTER, mkvshape(4), 0)}); }, true},
        {"variable mask",
         [&] { return fold(true, {variable(CD_CHARACTER, mkvshape(4), 0), {"MASK", variable(CD_LOGICAL4, mkvshape(4))}}); },
         true},
        {"unknown extents, whole", [&] { return fold(true, {variable(CD_CHARACTER, shape_of({-1}), 0)}); }, true},
        {"along DIM of a known shape", [&] { return fold(true, {variable(CD_UCS4, shape_of({2, 5}), 0), d(2)}); },
         true},
        // The result would have an extent nobody knows.
        {"along DIM of unknown extents", [&] { return fold(true, {variable(CD_CHARACTER, shape_of({-1, 3}), 0), d(2)}); },
         false},
        {"variable DIM", [&] { return fold(true, {variable(CD_CHARACTER, shape_of({2, 3}), 0), variable(CD_INTEGER4)}); },
         false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        Inode ref = r.run();
        EXPECT_EQ(is_constant(ref), r.folded);
        // Holds for both outcomes: a folded text of length 0 is a constant without a stored value,
        // and an unfolded reference has none either. Only is_constant tells the two apart.
        EXPECT_FALSE(value_exists(ref));
    }
}

// Each row has a single argument that keeps the folder from working. The reference must then match
// without an error and come back neither constant nor holding a value.
TEST_F(MaxminvalFold, NonConstantArgumentsLeaveTheReferenceAlone)
{
    using intrinsic_reference::variable;
    auto a = [] { return array<int32_t>(CD_INTEGER4, {3, 1, -4, 9, 5, 5}, shape_of({2, 3})); };
    struct Row {
        const char *what;
        std::function<Inode()> run;
    };
    // MASK is tried by keyword, in second place and after DIM, since it reaches the folder by a
    // different route each time. In the last row the length is negative, stored as unsigned; it
    // stands for an unknown length and must not be treated like the known length 0, which folds
    // even for variables.
    const Row rows[] = {
        {"ARRAY", [&] { return fold(true, {variable(CD_INTEGER4, shape_of({2, 3}))}); }},
        {"DIM", [&] { return fold(true, {a(), variable(CD_INTEGER4)}); }},
        {"MASK by keyword", [&] { return fold(false, {a(), {"MASK", variable(CD_LOGICAL4, shape_of({2, 3}))}}); }},
        {"positional MASK", [&] { return fold(false, {a(), variable(CD_LOGICAL4, shape_of({2, 3}))}); }},
        {"MASK along DIM",
         [&] { return fold(false, {a(), int_scalar(CD_INTEGER4, 1), variable(CD_LOGICAL4, shape_of({2, 3}))}); }},
        {"CHARACTER of a length not known",
         [&] { return fold(true, {variable(CD_CHARACTER, mkvshape(3), uint32_t(-4))}); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // Drops what the row before left behind, so the loop below sees only the messages of this
        // reference.
        messages().clear();
        Inode ref = r.run();
        EXPECT_FALSE(is_constant(ref));
        EXPECT_FALSE(value_exists(ref));
        // Messages of other classes are allowed; only an error would mean that the folder objected
        // to a legal program. The number is printed if that happens.
        for (const Message &m : messages()) EXPECT_NE(m.msg_class, MC_ERROR) << m.number;
    }
}

}  // namespace
