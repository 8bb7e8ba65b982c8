// Folding EOSHIFT: each reference is matched by check_transformational
// first, as the dispatcher does, and then folded.  The rows that would
// otherwise reach a run-time error of the line routines (which ends the
// program here) end in their message or stay unfolded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "core/type_spec.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace fold_driver;
using namespace intrinsic_reference;

using intrinsic_fixture::shape_of;

// Adds nothing to Fold; it only gives the tests below a suite name of their own on top of the
// shared set-up.
class Eoshift : public Fold {};

Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
// With no extents the shape passed is 0 and the result is a vector as long as v, so ivec({1, 2,
// 3}) has extent 3. Extents must be spelled out for a higher rank, and for a zero-size array such
// as ivec({}, {0, 3}).
Inode ivec(const std::vector<int32_t> &v, const std::vector<int64_t> &extents = {})
{
    return array<int32_t>(CD_INTEGER4, v, extents.empty() ? 0 : shape_of(extents));
}
// The elements lie end to end in s, each length characters long: "abcdef" with length 2 and
// extents {3} is "ab", "cd", "ef". Nothing here compares the size of s with length times the
// extents, so each row has to get that right.
Inode chars(const std::string &s, uint32_t length, const std::vector<int64_t> &extents)
{
    std::vector<char> v(s.begin(), s.end());
    return array<char>(CD_CHARACTER, v, shape_of(extents), length);
}

// Pairs what evaluate_eoshift returned with the reference it worked on. Both are needed: a result
// of 1 covers folded references and those left alone, and only constant() tells them apart. The
// flag is read from the node at each call, not saved.
struct Folded {
    int32_t result;
    Inode ref;
    bool constant() const { return (tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0; }
};

// Uses EXPECT, not ASSERT, because an ASSERT can only return from a void function. A reference
// that fails the check is therefore still handed to evaluate_eoshift, and the failure text shows
// the messages of the check.
Folded fold(std::initializer_list<Actual> actuals)
{
    Symbol *e = intrinsic("EOSHIFT");
    Inode ref = reference(e, actuals);
    EXPECT_EQ(check_transformational(e, ref, 1, eoshift_interface), 1) << describe(messages());
    // Messages of the check are dropped here, so whatever a test finds afterwards came from
    // evaluate_eoshift alone. The braces below then run the fold first and copy ref second.
    messages().clear();
    return {evaluate_eoshift(ref), ref};
}

// The byte count comes from the caller because the value is element storage, not a terminated
// string, and trailing blanks count. The reference must hold a value, so callers first establish
// that the fold succeeded.
std::string text_of(Inode ref, size_t bytes)
{
    const char *p = static_cast<const char *>(get_valuep(ref));
    return std::string(p, bytes);
}

// Message arguments are held as 64-bit words; one that names something is the address of its text.
const char *text_arg(uint64_t a) { return reinterpret_cast<const char *>(uintptr_t(a)); }

// Each of the eight line routines: scalar and array SHIFT, scalar, absent
// and array BOUNDARY, numeric and character ARRAY.
TEST_F(Eoshift, EachLineRoutine)
{
    // Each row fills either numbers or text. The fold sits in a function so that its nodes are
    // built and its messages issued inside the loop, row by row. Example: with SHIFT [1,0,-1] the
    // columns (1,2), (3,4), (5,6) become (2,0), (3,4), (0,5); with BOUNDARY [7,8,9] as well, the
    // filled places take 7 and 9, and 8 goes unused because the middle column does not move.
    struct Row {
        const char *what;
        std::function<Folded()> run;
        std::vector<int32_t> numbers;  // numeric rows
        std::string text;              // character rows
    };
    // A(2,3) = 1..6 in array element order; the shifts run along DIM 1.
    const std::vector<Row> rows = {
        {"as: scalar SHIFT, BOUNDARY absent", [] { return fold({ivec({1, 2, 3, 4}), i4(1)}); }, {2, 3, 4, 0}, ""},
        {"as: negative SHIFT, scalar BOUNDARY",
         [] { return fold({ivec({1, 2, 3, 4}), i4(-1), i4(9)}); }, {9, 1, 2, 3}, ""},
        {"as: SHIFT beyond the extent", [] { return fold({ivec({1, 2, 3}), i4(3), i4(7)}); }, {7, 7, 7}, ""},
        {"as: DIM 2", [] { return fold({ivec({1, 2, 3, 4, 5, 6}, {2, 3}), i4(1), {"DIM", i4(2)}}); },
         {3, 4, 5, 6, 0, 0}, ""},
        {"aa: array BOUNDARY",
         [] { return fold({ivec({1, 2, 3, 4, 5, 6}, {2, 3}), i4(1), ivec({7, 8, 9})}); }, {2, 7, 4, 8, 6, 9}, ""},
        {"aa: array BOUNDARY along DIM 2",
         [] { return fold({ivec({1, 2, 3, 4, 5, 6}, {2, 3}), i4(-1), ivec({7, 8}), i4(2)}); },
         {7, 8, 1, 2, 3, 4}, ""},
        {"aas: array SHIFT", [] { return fold({ivec({1, 2, 3, 4, 5, 6}, {2, 3}), ivec({1, 0, -1})}); },
         {2, 0, 3, 4, 0, 5}, ""},
        {"aaa: array SHIFT and BOUNDARY",
         [] { return fold({ivec({1, 2, 3, 4, 5, 6}, {2, 3}), ivec({1, 0, -1}), ivec({7, 8, 9})}); },
         {2, 7, 3, 4, 9, 5}, ""},
        {"xas: BOUNDARY absent, blanks", [] { return fold({chars("abcdef", 2, {3}), i4(1)}); }, {}, "cdef  "},
        {"xas: scalar BOUNDARY", [] { return fold({chars("abcdef", 2, {3}), i4(-2), text_scalar("zz")}); }, {},
         "zzzzab"},
        {"xaa: array BOUNDARY", [] { return fold({chars("abcd", 1, {2, 2}), i4(1), chars("xy", 1, {2})}); }, {},
         "bxdy"},
        {"xaas: array SHIFT, scalar BOUNDARY",
         [] { return fold({chars("abcd", 1, {2, 2}), ivec({1, -1}), text_scalar("*")}); }, {}, "b**c"},
        {"xaas: array SHIFT, BOUNDARY absent", [] { return fold({chars("abcd", 1, {2, 2}), ivec({-1, 1})}); }, {},
         " ad "},
        {"xaaa: array SHIFT and BOUNDARY",
         [] { return fold({chars("abcd", 1, {2, 2}), ivec({1, -1}), chars("xy", 1, {2})}); }, {}, "bxyc"},
    };
    for (const Row &row : rows) {
        messages().clear();
        Folded f = row.run();
        EXPECT_EQ(f.result, 1) << row.what;
        // Stops the test at an unfolded reference, since the comparisons below read the value
        // directly.
        ASSERT_TRUE(f.constant()) << row.what;
        EXPECT_TRUE(messages().empty()) << row.what << ": " << describe(messages());
        // An empty text marks a numeric row. The expected data also sets how much is read, so
        // trailing blanks have to be written out in the character rows.
        if (row.text.empty())
            EXPECT_EQ(elements<int32_t>(f.ref, int64_t(row.numbers.size())), row.numbers) << row.what;
        else
            EXPECT_EQ(text_of(f.ref, row.text.size()), row.text) << row.what;
    }
}

// The blank element of each character size: code 32 in every unit.
TEST_F(Eoshift, BlankOfEachCharacterSize)
{
    // Four 16-bit units make two elements of length 2. SHIFT 1 moves the second element to the
    // front and fills both units of the last one. Filling byte by byte with 32 would give 0x2020
    // in each unit, which the comparison by unit would catch.
    Folded two = fold({array<uint16_t>(CD_UCS2, {0x3042, 0x3044, 0x3046, 0x3048}, shape_of({2}), 2), i4(1)});
    ASSERT_TRUE(two.constant());
    EXPECT_EQ(elements<uint16_t>(two.ref, 4), (std::vector<uint16_t>{0x3046, 0x3048, 32, 32}));

    // Length 1 and a negative shift: the blank enters at the front and the last element, 0x42,
    // drops out.
    Folded four = fold({array<uint32_t>(CD_UCS4, {0x1F600, 0x41, 0x42}, shape_of({3}), 1), i4(-1)});
    ASSERT_TRUE(four.constant());
    EXPECT_EQ(elements<uint32_t>(four.ref, 3), (std::vector<uint32_t>{32, 0x1F600, 0x41}));
}

// SHIFT arrays of every INTEGER kind are read by their width: codes 1, 2,
// 3 (the default) and 4.
TEST_F(Eoshift, ShiftElementWidths)
{
    // The same two shifts in four storage widths. Columns (1,2) and (3,4) shifted by 1 and -1 with
    // BOUNDARY 9 give (2,9) and (9,3). Reading the array at a wrong width would lose the -1 or
    // take it from the wrong bytes.
    const std::vector<std::pair<const char *, std::function<Inode()>>> shifts = {
        {"INTEGER(1)", [] { return array<int8_t>(CD_INTEGER1, {1, -1}); }},
        {"INTEGER(2)", [] { return array<int16_t>(CD_INTEGER2, {1, -1}); }},
        {"INTEGER(4)", [] { return array<int32_t>(CD_INTEGER4, {1, -1}); }},
        {"INTEGER(8)", [] { return array<int64_t>(CD_INTEGER8, {1, -1}); }},
    };
    for (const auto &[what, shift] : shifts) {
        Folded f = fold({ivec({1, 2, 3, 4}, {2, 2}), shift(), i4(9)});
        ASSERT_TRUE(f.constant()) << what;
        EXPECT_EQ(elements<int32_t>(f.ref, 4), (std::vector<int32_t>{2, 9, 9, 3})) << what;
    }
    // Shifts at the ends of the 64-bit range bring in the boundary
    // everywhere.
    for (int64_t s : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        // The magnitude of the minimum, 2^63, does not fit in int64_t, so code that negates the
        // shift before comparing it with the extent would overflow. The scalar has to be
        // INTEGER(8) to hold either end.
        Folded f = fold({ivec({1, 2, 3}), int_scalar(CD_INTEGER8, s), i4(5)});
        ASSERT_TRUE(f.constant()) << s;
        EXPECT_EQ(elements<int32_t>(f.ref, 3), (std::vector<int32_t>{5, 5, 5})) << s;
    }
}

// Without BOUNDARY a numeric result is filled with zero bits, whatever the
// element size; a scalar BOUNDARY gives the bits of its kind's width.
TEST_F(Eoshift, BoundaryPerType)
{
    // Type code and element size in bytes. INTEGER(4) is left to the tests above, which use it
    // throughout.
    const std::vector<std::pair<uint32_t, size_t>> kinds = {
        {CD_INTEGER1, 1}, {CD_INTEGER2, 2}, {CD_INTEGER8, 8},  {CD_LOGICAL1, 1},   {CD_LOGICAL2, 2},
        {CD_LOGICAL4, 4}, {CD_LOGICAL8, 8}, {CD_REAL4, 4},     {CD_REAL8, 8},      {CD_DDREAL, 16},
        {CD_HREAL, 2},    {CD_COMPLEX4, 8}, {CD_COMPLEX8, 16}, {CD_DDCOMPLEX, 32}, {CD_HCOMPLEX, 4},
    };
    for (const auto &[code, size] : kinds) {
        std::vector<unsigned char> bytes(2 * size);
        // Every byte is different and none is zero: the largest element, 32 bytes, gives 0x11 to
        // 0x50 over two elements. A move by the wrong size or a missing fill therefore shows up.
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t(0x11 + k);
        // The shape is given explicitly because the vector holds bytes: its size is 2 * size,
        // while the array has two elements.
        Folded f = fold({array<unsigned char>(code, bytes, mkvshape(2)), i4(1)});
        ASSERT_TRUE(f.constant()) << code;
        // Drops the first element and pads with zeros. For size 4 the bytes 0x11 to 0x18 become
        // 0x15 to 0x18 followed by four zeros.
        std::vector<unsigned char> want(bytes.begin() + long(size), bytes.end());
        want.resize(2 * size, 0);
        EXPECT_EQ(elements<unsigned char>(f.ref, int64_t(2 * size)), want) << code;
    }

    // One conversion of a scalar BOUNDARY to element bytes. The array has a single element and is
    // shifted by 1, so the whole result is the boundary element and the array's own value must not
    // survive.
    struct Scalar {
        const char *what;
        std::function<Inode()> array;
        std::function<Inode()> boundary;
        std::vector<unsigned char> element;  // the boundary element's bytes
    };
    // Integer and logical scalars are cut to the element's width: 0x12345 leaves 0x2345 in 16
    // bits. A half is rounded from the single value: 1/3 is 1.333 * 2^-2, which gives 0x3555. The
    // COMPLEX half holds an infinity, 0x7c00, and the smallest subnormal, 0x0001, values at which
    // a rounding step could raise a message; the first part lies in the low 16 bits of the
    // expected word.
    const std::vector<Scalar> scalars = {
        {"INTEGER(2) low 16 bits", [] { return array<int16_t>(CD_INTEGER2, {1}); },
         [] { return int_scalar(CD_INTEGER2, 0x12345); }, bytes_of(uint16_t(0x2345))},
        {"LOGICAL(2) low 16 bits", [] { return array<int16_t>(CD_LOGICAL2, {1}); },
         [] { return int_scalar(CD_LOGICAL2, 0x10001); }, bytes_of(uint16_t(1))},
        {"LOGICAL(8) all 64 bits", [] { return array<int64_t>(CD_LOGICAL8, {1}); },
         [] { return int_scalar(CD_LOGICAL8, int64_t(0x8000000000000001u)); }, bytes_of(uint64_t(0x8000000000000001u))},
        {"INTEGER(1)", [] { return array<int8_t>(CD_INTEGER1, {1}); }, [] { return int_scalar(CD_INTEGER1, -2); },
         bytes_of(int8_t(-2))},
        {"REAL double", [] { return array<double>(CD_REAL8, {1}); }, [] { return double_scalar(0.1); },
         bytes_of(0.1)},
        {"REAL double-double", [] { return array<DDReal>(CD_DDREAL, {{1, 0}}); }, [] { return ddreal_scalar(1, 0x1p-60); },
         bytes_of(DDReal{1, 0x1p-60})},
        {"REAL half, rounded", [] { return array<uint16_t>(CD_HREAL, {0}); }, [] { return half_scalar(1.0f / 3); },
         bytes_of(uint16_t(0x3555))},
        {"COMPLEX single", [] { return array<Complex>(CD_COMPLEX4, {{1, 1}}); }, [] { return complex_scalar(2, -3); },
         bytes_of(Complex{2, -3})},
        {"COMPLEX double", [] { return array<DComplex>(CD_COMPLEX8, {{1, 1}}); }, [] { return dcomplex_scalar(2, -3); },
         bytes_of(DComplex{2, -3})},
        {"COMPLEX double-double", [] { return array<DDComplex>(CD_DDCOMPLEX, {{{1, 0}, {1, 0}}}); },
         [] { return ddcomplex_scalar({{2, 0x1p-60}, {-3, 0}}); }, bytes_of(DDComplex{{2, 0x1p-60}, {-3, 0}})},
        // A COMPLEX half is taken as held: no rounding, no message.
        {"COMPLEX half as held", [] { return array<uint32_t>(CD_HCOMPLEX, {0}); },
         [] { return hcomplex_scalar(0x7c00, 0x0001); }, bytes_of(uint32_t(0x00017c00))},
    };
    for (const Scalar &s : scalars) {
        messages().clear();
        Folded f = fold({s.array(), i4(1), s.boundary()});
        ASSERT_TRUE(f.constant()) << s.what;
        EXPECT_TRUE(messages().empty()) << s.what;
        // Compares bytes rather than numbers, so the small second part of a double-double,
        // 0x1p-60, has to arrive as well.
        EXPECT_EQ(elements<unsigned char>(f.ref, int64_t(s.element.size())), s.element) << s.what;
    }
}

// A half BOUNDARY is rounded before anything is attached: overflow is
// 5330 (5329 for a node without source text) and leaves the reference
// without flag and value; underflow warns and folds with zero.
TEST_F(Eoshift, HalfBoundary)
{
    // The node kind N_TP_ENQUIRY makes these the operands without source text, which selects the
    // other message number of each pair. The value 1.0e6 is above the largest half, 65504, and
    // 1.0e-9 is far below the smallest subnormal, about 6e-8, so it rounds to zero.
    Inode hidden_big = half_scalar(1.0e6f, N_TP_ENQUIRY);
    Inode hidden_tiny = half_scalar(1.0e-9f, N_TP_ENQUIRY);
    struct Row {
        const char *what;
        Inode boundary;
        int32_t result;
        int message;
    };
    const std::vector<Row> rows = {
        {"overflow, described", half_scalar(1.0e6f), 0, 5330},
        {"overflow, not described", hidden_big, 0, 5329},
        {"underflow, described", half_scalar(1.0e-9f), 1, 5331},
        {"underflow, not described", hidden_tiny, 1, 5332},
    };
    for (const Row &row : rows) {
        // The array holds 1.0 and 2.0 as half bits. After SHIFT 1 the first element is 0x4000 and
        // the second is the boundary, which is 0 in the underflow rows.
        Folded f = fold({array<uint16_t>(CD_HREAL, {0x3c00, 0x4000}), i4(1), row.boundary});
        EXPECT_EQ(f.result, row.result) << row.what;
        // Compares the whole list, so a second message for the same operand would fail too.
        EXPECT_EQ(numbers(), std::vector<int>{row.message}) << row.what;
        if (row.result == 0) {
            EXPECT_FALSE(f.constant()) << row.what;
            EXPECT_FALSE(value_exists(f.ref)) << row.what;
        } else {
            ASSERT_TRUE(f.constant()) << row.what;
            EXPECT_EQ(elements<uint16_t>(f.ref, 2), (std::vector<uint16_t>{0x4000, 0})) << row.what;
        }
    }
}

// Extents of an array BOUNDARY or SHIFT unlike ARRAY's along the other
// dimensions: 4634 naming the argument, whether or not anything is
// constant; without the check the line routines end the program.
TEST_F(Eoshift, ExtentMismatch)
{
    // A null named marks a row whose extents agree and which must fold; its numbers are then
    // unused.
    struct Row {
        const char *what;
        std::function<Folded()> run;
        const char *named;
        std::vector<int64_t> numbers;  // j, its extent, i, ARRAY's extent, DIM
    };
    // Dimension j of the argument is compared with dimension i of ARRAY, where i skips DIM. For
    // A(2,3) and DIM 1, j = 1 meets i = 2, so extent 2 against 3 gives {1, 2, 2, 3, 1}; with DIM
    // 2, j = 1 meets i = 1. In the last row, ARRAY (2,2,3) without DIM 1 leaves (2,3): the first
    // extent agrees, and the second is reported as j = 2 against i = 3.
    const std::vector<Row> rows = {
        {"BOUNDARY, DIM absent", [] { return fold({ivec({1, 2, 3, 4, 5, 6}, {2, 3}), i4(1), ivec({1, 2})}); },
         "BOUNDARY", {1, 2, 2, 3, 1}},
        {"BOUNDARY, DIM 2", [] { return fold({ivec({1, 2, 3, 4, 5, 6}, {2, 3}), i4(1), ivec({1, 2, 3}), i4(2)}); },
         "BOUNDARY", {1, 3, 1, 2, 2}},
        {"BOUNDARY, ARRAY not constant",
         [] { return fold({variable(CD_INTEGER4, shape_of({2, 3})), i4(1), ivec({1, 2})}); }, "BOUNDARY",
         {1, 2, 2, 3, 1}},
        {"SHIFT [1,2] of A(2,3)", [] { return fold({ivec({1, 2, 3, 4, 5, 6}, {2, 3}), {"SHIFT", ivec({1, 2})}}); },
         "SHIFT", {1, 2, 2, 3, 1}},
        {"SHIFT, character ARRAY", [] { return fold({chars("abcdef", 1, {2, 3}), ivec({1, 2})}); }, "SHIFT",
         {1, 2, 2, 3, 1}},
        {"SHIFT, rank 3", [] { return fold({ivec({1, 2, 3, 4, 5, 6, 7, 8}, {2, 2, 2}), ivec({1, 2, 3, 4}, {2, 2}), {"DIM", i4(2)}}); },
         nullptr, {}},
        {"SHIFT, rank 3, second dimension",
         [] { return fold({ivec(std::vector<int32_t>(12, 1), {2, 2, 3}), ivec({1, 2, 3, 4}, {2, 2}), {"DIM", i4(1)}}); },
         "SHIFT", {2, 2, 3, 3, 1}},
    };
    for (const Row &row : rows) {
        messages().clear();
        Folded f = row.run();
        // Conforming rows leave the loop here, before named is turned into a string and before a
        // message is expected.
        if (row.named == nullptr) {
            EXPECT_EQ(f.result, 1) << row.what;
            EXPECT_TRUE(f.constant()) << row.what;
            continue;
        }
        EXPECT_EQ(f.result, 0) << row.what;
        EXPECT_FALSE(f.constant()) << row.what;
        EXPECT_FALSE(value_exists(f.ref)) << row.what;
        // ASSERT, because the next lines index into the message list and then into its arguments.
        ASSERT_EQ(numbers(), std::vector<int>{4634}) << row.what;
        const Message &m = messages()[0];
        ASSERT_EQ(m.args.size(), 7u) << row.what;
        EXPECT_EQ(std::string(text_arg(m.args[1])), row.named) << row.what;
        EXPECT_EQ(std::string(text_arg(m.args[5])), "EOSHIFT") << row.what;
        // Argument order in the message: j, argument name, its extent, i, ARRAY's extent,
        // intrinsic name, DIM. The words are unsigned, so dimension numbers are narrowed to 32
        // bits and extents taken as signed 64 bits before comparing.
        const std::vector<int64_t> got = {int32_t(m.args[0]), int64_t(m.args[2]), int32_t(m.args[3]),
                                          int64_t(m.args[4]), int32_t(m.args[6])};
        EXPECT_EQ(got, row.numbers) << row.what;
    }

    // A constant flag set before a failing fold goes with it.
    Symbol *e = intrinsic("EOSHIFT");
    // Built by hand instead of through fold, because the flag has to be set between the check and
    // the evaluation.
    Inode ref = reference(e, {ivec({1, 2, 3, 4, 5, 6}, {2, 3}), ivec({1, 2})});
    ASSERT_EQ(check_transformational(e, ref, 0, eoshift_interface), 1);
    tree_node(ref)->flags |= NODE_FLAG_CONSTANT;
    EXPECT_EQ(evaluate_eoshift(ref), 0);
    EXPECT_EQ(tree_node(ref)->flags & NODE_FLAG_CONSTANT, 0u);
}

// DIM present but not constant: nothing is checked and nothing folded; a
// SHIFT or BOUNDARY not constant leaves the reference unfolded after the
// extent checks.
TEST_F(Eoshift, NotConstantArguments)
{
    // In the first row both SHIFT and BOUNDARY have extent 2 where ARRAY has 3, yet no message may
    // appear: without DIM it is not known which extents to compare. In the last row the extent -1
    // stands for unknown, so BOUNDARY's 2 is not held against it.
    const std::vector<std::pair<const char *, std::function<Folded()>>> rows = {
        {"DIM not constant, extents unlike",
         [] { return fold({ivec({1, 2, 3, 4, 5, 6}, {2, 3}), ivec({1, 2}), ivec({1, 2}), variable(CD_INTEGER4)}); }},
        {"SHIFT not constant", [] { return fold({ivec({1, 2, 3}), variable(CD_INTEGER4)}); }},
        {"BOUNDARY not constant", [] { return fold({ivec({1, 2, 3}), i4(1), variable(CD_INTEGER4)}); }},
        {"unknown extent not compared",
         [] { return fold({variable(CD_INTEGER4, shape_of({2, -1})), i4(1), ivec({1, 2})}); }},
    };
    for (const auto &[what, run] : rows) {
        messages().clear();
        Folded f = run();
        // Leaving a reference unfolded is not an error. The result 0 goes with a reported message,
        // so only the flag separates these rows from folded ones.
        EXPECT_EQ(f.result, 1) << what;
        EXPECT_FALSE(f.constant()) << what;
        EXPECT_TRUE(messages().empty()) << what << ": " << describe(messages());
    }
}

// No elements, or elements of length 0: constant without a value.
TEST_F(Eoshift, EmptyResults)
{
    // The half row uses the same 1.0e6 that is an error in HalfBoundary. Here no element takes the
    // boundary, so it must not be rounded or reported. In the last row there are three elements,
    // but each has no bytes.
    const std::vector<std::pair<const char *, std::function<Folded()>>> rows = {
        {"zero-size", [] { return fold({ivec({}, {0, 3}), ivec({1, 2, 3}), i4(1)}); }},
        {"zero-size with overflowing half BOUNDARY",
         [] { return fold({array<uint16_t>(CD_HREAL, {}), i4(1), half_scalar(1.0e6f)}); }},
        {"length 0", [] { return fold({chars("", 0, {3}), i4(1)}); }},
    };
    for (const auto &[what, run] : rows) {
        messages().clear();
        Folded f = run();
        EXPECT_EQ(f.result, 1) << what;
        EXPECT_TRUE(f.constant()) << what;
        // Code that meets the constant flag on an EOSHIFT reference can therefore not assume that
        // a value is attached.
        EXPECT_FALSE(value_exists(f.ref)) << what;
        EXPECT_TRUE(messages().empty()) << what << ": " << describe(messages());
    }
}

// Length words that name an expression: resolved before use (without it
// the routines see a negative length and end the program), compared with
// BOUNDARY's (3998), or, when not constant, leaving the reference alone.
TEST_F(Eoshift, LengthExpressions)
{
    // Replaces the length of a node whose value already exists, and returns the same node so that
    // the call can stand in an argument list. The word for the expression is stored in the 32-bit
    // length field by way of int32_t, which keeps its sign. The characters were laid out with the
    // literal length, so the expression should give that same number.
    auto with_length = [](Inode n, Inode length) {
        tree_node(n)->length = uint32_t(int32_t(expression_word(length)));
        return n;
    };
    struct Row {
        const char *what;
        std::function<Folded()> run;
        int32_t result;
        std::vector<int> messages;
        bool constant;
        std::string text;
    };
    // In the third row the columns are "ab","cd" and "ef","gh". SHIFT 1 with "wx" gives "cd","wx";
    // SHIFT -1 with "yz" gives "yz","ef". Lengths 2 and 3 are an error with result 0, whereas a
    // length that is not constant gives result 1 without the flag.
    const std::vector<Row> rows = {
        {"ARRAY's length an expression, array SHIFT, scalar BOUNDARY",
         [&] { return fold({with_length(chars("abcd", 2, {2, 1}), i4(2)), ivec({1}), text_scalar("zz")}); }, 1, {},
         true, "cdzz"},
        {"ARRAY's length an expression, scalar SHIFT, BOUNDARY absent",
         [&] { return fold({with_length(chars("abcd", 2, {2}), i4(2)), i4(-1)}); }, 1, {}, true, "  ab"},
        {"ARRAY's length an expression, array SHIFT and BOUNDARY",
         [&] {
             return fold({with_length(chars("abcdefgh", 2, {2, 2}), i4(2)), ivec({1, -1}),
                          chars("wxyz", 2, {2})});
         },
         1, {}, true, "cdwxyzef"},
        {"BOUNDARY's length an expression",
         [&] { return fold({chars("abcd", 2, {2}), i4(1), with_length(text_scalar("zz"), i4(2))}); }, 1, {},
         true, "cdzz"},
        {"lengths 2 and 3", [&] { return fold({with_length(chars("abcd", 2, {2}), i4(2)), i4(1), text_scalar("zzz")}); },
         0, {3998}, false, ""},
        {"negative length expression counts as 0",
         [&] { return fold({with_length(chars("", 0, {2}), i4(-5)), i4(1)}); }, 1, {}, true, ""},
        {"length expression not constant",
         [&] { return fold({with_length(chars("abcd", 2, {2}), variable(CD_INTEGER4)), i4(1)}); }, 1, {}, false, ""},
    };
    for (const Row &row : rows) {
        messages().clear();
        Folded f = row.run();
        EXPECT_EQ(f.result, row.result) << row.what;
        EXPECT_EQ(numbers(), row.messages) << row.what;
        ASSERT_EQ(f.constant(), row.constant) << row.what;
        // An empty text stands for rows with nothing to read: not folded, or folded with length 0
        // and so without characters.
        if (!row.text.empty()) {
            EXPECT_EQ(text_of(f.ref, row.text.size()), row.text) << row.what;
        }
    }
}

// Derived-type elements are their value images: a scalar BOUNDARY of the
// type folds as its bytes; an array BOUNDARY element by element.
TEST_F(Eoshift, DerivedElements)
{
    // A type symbol with only its class and size filled in. The 40 bytes are the size of one
    // element's value image.
    Symbol *t = symbol_fixtures::sym("BIG", S_NAME, nullptr);
    t->sclass = S_TYPE;
    t->dt.type_size = 40;
    // Builds a constant of the type, a scalar when extents is empty. Element k is filled with the
    // byte fill + k, so each element can be recognised after the shift: extents {2} with 0x10
    // gives 40 bytes of 0x10 and then 40 of 0x11.
    auto derived = [&](const std::vector<int64_t> &extents, unsigned char fill) {
        int64_t n = 1;
        for (int64_t e : extents) n *= e;
        Inode node = fold_driver::node(N_ARRAY_CONSTRUCTOR, 0, extents.empty() ? 0 : shape_of(extents));
        Tree_node *p = tree_node(node);
        p->type = p->cdtype = find_symptr(t);
        std::vector<unsigned char> bytes(size_t(n) * 40);
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t(fill + k / 40);
        // The node keeps the pointer it is given, so the bytes are copied to storage from
        // malloc90; the vector is gone once the lambda returns.
        void *v = malloc90(bytes.size());
        std::memcpy(v, bytes.data(), bytes.size());
        store_valuep(node, v);
        return node;
    };
    // The elements 0x10 and 0x11 shifted by 1 leave 0x11 first, followed by the boundary's 0x70.
    // Both are compared over their full 40 bytes.
    Folded scalar = fold({derived({2}, 0x10), i4(1), derived({}, 0x70)});
    EXPECT_EQ(scalar.result, 1);
    ASSERT_TRUE(scalar.constant()) << describe(messages());
    std::vector<unsigned char> got = elements<unsigned char>(scalar.ref, 80);
    EXPECT_EQ(std::vector<unsigned char>(got.begin(), got.begin() + 40), std::vector<unsigned char>(40, 0x11));
    EXPECT_EQ(std::vector<unsigned char>(got.begin() + 40, got.end()), std::vector<unsigned char>(40, 0x70));

    // The columns are (0x10,0x11) and (0x12,0x13). SHIFT -1 puts 0x50 and 0x51 at their heads and
    // drops 0x11 and 0x13, giving 0x50, 0x10, 0x51, 0x12.
    Folded arrayed = fold({derived({2, 2}, 0x10), i4(-1), derived({2}, 0x50)});
    ASSERT_TRUE(arrayed.constant()) << describe(messages());
    got = elements<unsigned char>(arrayed.ref, 160);
    // One byte from the start of each 40-byte element is enough to tell which element landed
    // there.
    const std::vector<unsigned char> firsts = {got[0], got[40], got[80], got[120]};
    EXPECT_EQ(firsts, (std::vector<unsigned char>{0x50, 0x10, 0x51, 0x12}));
}

} // namespace
