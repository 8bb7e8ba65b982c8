// The MAXLOC, MINLOC and FINDLOC element scanners: positions counted from
// the line's first element with and without BACK, masks, the order of
// each kind (NaN, signed zeros, characters), strided lines, exact numeric
// equality across types, and empty lines without a buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "death_test.h"
#include "intrinsics/array_folding.h"

namespace {

using fold_driver::Fold;

const double nan_d = std::numeric_limits<double>::quiet_NaN();
const float nan_f = std::numeric_limits<float>::quiet_NaN();

// One line of elements as the scanners take it. It only borrows first, so the vector or string
// behind it must outlive every use of the Line.
struct Line {
    const void *first;
    // Distance between neighbouring elements in bytes, not in elements.
    int64_t stride;
    int32_t cdtype;
    // Characters per element; the numeric and logical lines leave it at 0.
    int32_t length;
    int64_t n;
};

// The stride is the size of T, so the elements must lie back to back. Nothing ties cdtype to T:
// the caller has to name the code that matches the vector's element type.
template <class T> Line line_of(const std::vector<T> &v, int32_t cdtype)
{
    return {v.empty() ? nullptr : v.data(), int64_t(sizeof(T)), cdtype, 0, int64_t(v.size())};
}

// Cuts packed into n elements of length bytes with no separator between them, so length doubles as
// the stride. A temporary string is good only until the end of the statement; a Line that is kept
// needs a named string, as with t and abcd below.
Line text_line(const std::string &packed, int32_t length, int64_t n)
{
    return {packed.empty() ? nullptr : packed.data(), length, CD_CHARACTER, length, n};
}

// Without a mask a null pointer is passed and every element takes part. A mask holds one byte per
// element, matching the LOGICAL(1) code and the mask stride of 1, and needs at least l.n entries.
int64_t maxloc(Line l, bool back = false, const std::vector<uint8_t> *mask = nullptr)
{
    return maxloc_fun(l.first, l.stride, l.cdtype, l.length, l.n, mask ? mask->data() : nullptr, CD_LOGICAL1, 1,
                      back);
}

int64_t minloc(Line l, bool back = false, const std::vector<uint8_t> *mask = nullptr)
{
    return minloc_fun(l.first, l.stride, l.cdtype, l.length, l.n, mask ? mask->data() : nullptr, CD_LOGICAL1, 1,
                      back);
}

// The code stays CD_INTEGER4 whatever kind the line has; the tests use the same value against
// INTEGER(1), INTEGER(2), REAL and COMPLEX elements.
Findloc_value integer_value(int64_t v)
{
    Findloc_value r{};
    r.cdtype = CD_INTEGER4;
    r.type_class = DT_INTEGER;
    r.payload.integer = v;
    return r;
}

// The value is the unrounded sum hi + lo. The low part carries what one double cannot hold: 2**53
// with lo = 1 stands for 2**53 + 1.
Findloc_value real_value(double hi, double lo = 0.0)
{
    Findloc_value r{};
    r.cdtype = CD_REAL8;
    r.type_class = DT_REAL;
    r.payload.real = hi;
    r.real_low = lo;
    return r;
}

Findloc_value complex_value(double re, double im)
{
    Findloc_value r{};
    r.cdtype = CD_COMPLEX8;
    r.type_class = DT_COMPLEX;
    r.payload.real = re;
    r.imaginary = im;
    return r;
}

// Keeps a pointer into s, so a value built from a temporary must be used within the same
// statement.
Findloc_value text_value(const std::string &s)
{
    Findloc_value r{};
    r.cdtype = CD_CHARACTER;
    r.type_class = DT_CHARACTER;
    r.length = int32_t(s.size());
    r.payload.characters = s.empty() ? nullptr : s.data();
    return r;
}

int64_t findloc(Line l, Findloc_value v, bool back = false, const std::vector<uint8_t> *mask = nullptr)
{
    return findloc_fun(l.first, l.stride, l.cdtype, l.length, l.n, mask ? mask->data() : nullptr, v, CD_LOGICAL1, 1,
                       back);
}

using LocationScanners = Fold;

TEST_F(LocationScanners, MaxlocAndMinlocPositions)
{
    const std::vector<int32_t> a{3, 7, 7, 1}, b{2, 1, 1}, c{1, 5, 2};
    const std::vector<uint8_t> skip_middle{1, 0, 1}, none{0, 0, 0};
    // The maximum 7 stands at 2 and 3: the forward scan reports the first of equals, BACK the
    // last.
    EXPECT_EQ(maxloc(line_of(a, CD_INTEGER4)), 2);
    EXPECT_EQ(maxloc(line_of(a, CD_INTEGER4), true), 3);
    EXPECT_EQ(minloc(line_of(b, CD_INTEGER4)), 2);
    EXPECT_EQ(minloc(line_of(b, CD_INTEGER4), true), 3);
    // The mask drops the 5, leaving 1 and 2. The answer is 3, not 2, because masked-off elements
    // still count towards the position.
    EXPECT_EQ(maxloc(line_of(c, CD_INTEGER4), false, &skip_middle), 3);
    EXPECT_EQ(maxloc(line_of(c, CD_INTEGER4), true, &none), 0);
    EXPECT_EQ(minloc(line_of(c, CD_INTEGER4), false, &none), 0);
    // Signed at every width.
    const std::vector<int8_t> i1{-1, 127, -128};
    const std::vector<int16_t> i2{-1, 300};
    const std::vector<int64_t> i8{0, INT64_MIN, INT64_MAX};
    // Read as unsigned, -1 would be 255 and beat 127, and the minimum would move from -128 to 127.
    EXPECT_EQ(maxloc(line_of(i1, CD_INTEGER1)), 2);
    EXPECT_EQ(minloc(line_of(i1, CD_INTEGER1)), 3);
    EXPECT_EQ(maxloc(line_of(i2, CD_INTEGER2)), 2);
    EXPECT_EQ(minloc(line_of(i8, CD_INTEGER8)), 2);
    EXPECT_EQ(maxloc(line_of(i8, CD_INTEGER8)), 3);
}

TEST_F(LocationScanners, EmptyLinesHaveNoBuffer)
{
    // An empty line comes without a buffer; with BACK the walk would start
    // one stride before it.
    for (bool back : {false, true}) {
        EXPECT_EQ(maxloc_fun(nullptr, 8, CD_REAL8, 0, 0, nullptr, CD_LOGICAL1, 1, back), 0);
        EXPECT_EQ(minloc_fun(nullptr, 4, CD_INTEGER4, 0, 0, nullptr, CD_LOGICAL4, 4, back), 0);
        uint8_t mask = 1;
        // A negative count is an empty line too, even when a mask that is true is supplied.
        EXPECT_EQ(maxloc_fun(nullptr, 4, CD_INTEGER4, 0, -1, &mask, CD_LOGICAL1, 1, back), 0);
        EXPECT_EQ(findloc_fun(nullptr, 4, CD_INTEGER4, 0, 0, nullptr, integer_value(0), CD_LOGICAL1, 1, back), 0);
    }
}

TEST_F(LocationScanners, RealOrderByKind)
{
    const std::vector<double> d1{nan_d, 2.0, 3.0}, d2{2.0, nan_d, 3.0}, dz{-0.0, 0.0};
    const std::vector<float> f1{nan_f, 2.0f, 3.0f}, f2{2.0f, nan_f, 3.0f}, fz{-0.0f, 0.0f};
    // A NaN in front keeps its place because neither 2.0 nor 3.0 displaces it, while a NaN met
    // later, as in d2, is passed over.
    EXPECT_EQ(maxloc(line_of(d1, CD_REAL8)), 1);
    EXPECT_EQ(maxloc(line_of(d2, CD_REAL8)), 3);
    EXPECT_EQ(minloc(line_of(d2, CD_REAL8)), 1);
    EXPECT_EQ(maxloc(line_of(f1, CD_REAL4)), 1);
    EXPECT_EQ(maxloc(line_of(f2, CD_REAL4)), 3);
    // Single: -0.0 and +0.0 are equal, the first kept; half puts +0 above.
    EXPECT_EQ(maxloc(line_of(fz, CD_REAL4)), 1);
    EXPECT_EQ(maxloc(line_of(dz, CD_REAL8)), 1);
    const std::vector<uint16_t> hz{0x8000, 0x0000}, hn{0x7E00, 0x4000, 0x4200}, hneg{0xC000, 0xBC00, 0xC200};
    EXPECT_EQ(maxloc(line_of(hz, CD_HREAL)), 2);
    // Walking from the end, +0 is met first and -0 still replaces it. Were the two equal, as in
    // the other kinds, the answer would be 2.
    EXPECT_EQ(minloc(line_of(hz, CD_HREAL), true), 1);
    EXPECT_EQ(maxloc(line_of(hn, CD_HREAL)), 1);
    EXPECT_EQ(minloc(line_of(hn, CD_HREAL), true), 2);
    // The values are -2, -1 and -3. Comparing the raw 16-bit patterns as integers would put
    // 0xC200, the -3, on top and give 3.
    EXPECT_EQ(maxloc(line_of(hneg, CD_HREAL)), 2);
    EXPECT_EQ(minloc(line_of(hneg, CD_HREAL)), 3);
    const std::vector<DDReal> dd{{1.0, 1e-20}, {1.0, 3e-20}, {1.0, -1e-20}};
    // All high parts are 1.0, so the low parts alone decide: 3e-20 is the largest and -1e-20 the
    // smallest.
    EXPECT_EQ(maxloc(line_of(dd, CD_DDREAL)), 2);
    EXPECT_EQ(minloc(line_of(dd, CD_DDREAL)), 3);
}

TEST_F(LocationScanners, CharacterOrder)
{
    // 'ab', 'b ', 'ab' of length 2.
    const std::string t = "abb ab";
    EXPECT_EQ(maxloc(text_line(t, 2, 3)), 2);
    EXPECT_EQ(maxloc(text_line(t, 2, 3), true), 2);
    EXPECT_EQ(minloc(text_line(t, 2, 3)), 1);
    EXPECT_EQ(minloc(text_line(t, 2, 3), true), 3);
    // Bytes above 127 order unsigned.
    const std::string hi = "\xE9" "a";
    // As a signed char 0xE9 would be negative and fall below 'a', giving 2.
    EXPECT_EQ(maxloc(text_line(hi, 1, 2)), 1);
    // The further one-byte code orders as the default set.
    Line other = text_line(t, 2, 3);
    other.cdtype = CD_CHARACTER_24;
    EXPECT_EQ(maxloc(other), 2);
    EXPECT_EQ(minloc(other, true), 3);
    // Zero-length elements: no buffer, all equal.
    EXPECT_EQ(maxloc(text_line("", 0, 3), true), 3);
    EXPECT_EQ(minloc(text_line("", 0, 3)), 1);
    // Wide characters compare their codes unsigned, the first differing one
    // deciding.
    const std::vector<uint32_t> u4{0x41, 0x42, 0x80000000u, 0x41};
    const std::vector<uint16_t> u2{0x41, 0xFFFF, 0x41, 0x42};
    // Two characters of four bytes make the stride 8. The second element starts with 0x80000000,
    // which is the larger code only when compared unsigned.
    EXPECT_EQ(maxloc_fun(u4.data(), 8, CD_UCS4, 2, 2, nullptr, CD_LOGICAL1, 1, 0), 2);
    // The first characters tie at 0x41, so 0xFFFF against 0x42 decides for element 1; the minimum
    // below is element 2 for the same reason.
    EXPECT_EQ(maxloc_fun(u2.data(), 4, CD_UCS2, 2, 2, nullptr, CD_LOGICAL1, 1, 0), 1);
    EXPECT_EQ(minloc_fun(u2.data(), 4, CD_JIS, 2, 2, nullptr, CD_LOGICAL1, 1, 0), 2);
}

TEST_F(LocationScanners, StridedLinesAndMaskWidths)
{
    // A 2-by-3 array in element order; the second row is elements 2, 4, 6.
    const std::vector<int16_t> a{1, 9, 2, 4, 3, 8};
    // The line is 9, 4, 8: a stride of 4 bytes steps over two INTEGER(2) elements. The 9 is the
    // array's second element but position 1 of the line.
    EXPECT_EQ(maxloc_fun(a.data() + 1, 4, CD_INTEGER2, 0, 3, nullptr, CD_LOGICAL1, 1, 0), 1);
    EXPECT_EQ(minloc_fun(a.data() + 1, 4, CD_INTEGER2, 0, 3, nullptr, CD_LOGICAL1, 1, 1), 2);
    // Masks true only through a byte beyond the first.
    const std::vector<uint64_t> m8{0, uint64_t(1) << 56, uint64_t(1) << 32};
    const std::vector<uint32_t> m4{0x00010000, 0x01000000, 0};
    const std::vector<uint16_t> m2{0, 0x0100, 0x8000};
    // The line is now 1, 2, 3. A test of the low byte alone would see each of these masks as all
    // false and return 0. m8 leaves 2 and 3, m4 leaves 1 and 2, m2 leaves 2 and 3.
    EXPECT_EQ(maxloc_fun(a.data(), 4, CD_INTEGER2, 0, 3, m8.data(), CD_LOGICAL8, 8, 0), 3);
    EXPECT_EQ(maxloc_fun(a.data(), 4, CD_INTEGER2, 0, 3, m4.data(), CD_LOGICAL4, 4, 0), 2);
    EXPECT_EQ(minloc_fun(a.data(), 4, CD_INTEGER2, 0, 3, m2.data(), CD_LOGICAL2, 2, 0), 2);
    // The only 3 is at position 3, which m4 masks off; m2 lets it through.
    EXPECT_EQ(findloc_fun(a.data(), 4, CD_INTEGER2, 0, 3, m4.data(), integer_value(3), CD_LOGICAL4, 4, 1), 0);
    EXPECT_EQ(findloc_fun(a.data(), 4, CD_INTEGER2, 0, 3, m2.data(), integer_value(3), CD_LOGICAL2, 2, 1), 3);
}

TEST_F(LocationScanners, FindlocNumericAcrossTypes)
{
    const std::vector<int32_t> a{1, 2, 3};
    EXPECT_EQ(findloc(line_of(a, CD_INTEGER4), real_value(2.0)), 2);
    EXPECT_EQ(findloc(line_of(a, CD_INTEGER4), real_value(2.5)), 0);
    // A COMPLEX value equals an INTEGER element only if its imaginary part is zero.
    EXPECT_EQ(findloc(line_of(a, CD_INTEGER4), complex_value(2.0, 0.0)), 2);
    EXPECT_EQ(findloc(line_of(a, CD_INTEGER4), complex_value(2.0, 1.0)), 0);
    const std::vector<int32_t> b{1, 2, 2, 3};
    EXPECT_EQ(findloc(line_of(b, CD_INTEGER4), integer_value(2), true), 3);
    const std::vector<uint8_t> first_off{0, 0, 1, 1};
    EXPECT_EQ(findloc(line_of(b, CD_INTEGER4), integer_value(2), false, &first_off), 3);
    // INTEGER(1) elements are sign-extended.
    const std::vector<int8_t> c{5, -1};
    // Zero-extended, the second element would be 255 and not match.
    EXPECT_EQ(findloc(line_of(c, CD_INTEGER1), integer_value(-1)), 2);
    // An INTEGER(8) element of 2**53+1 is not the double 2**53.
    const std::vector<int64_t> big{(int64_t(1) << 53) + 1, INT64_MAX};
    // Converting the element to double would round 2**53+1 down to 2**53 and report a false match
    // at 1.
    EXPECT_EQ(findloc(line_of(big, CD_INTEGER8), real_value(9007199254740992.0)), 0);
    EXPECT_EQ(findloc(line_of(big, CD_INTEGER8), real_value(9007199254740992.0, 1.0)), 1);
    // 2**63 - 1 is INT64_MAX exactly, though the high part alone is already beyond the INTEGER(8)
    // range.
    EXPECT_EQ(findloc(line_of(big, CD_INTEGER8), real_value(9223372036854775808.0, -1.0)), 2);
    // REAL elements of each kind, widened exactly.
    const std::vector<float> f{0.1f, 2.0f};
    const std::vector<uint16_t> h{0x3E00, 0x4000};  // 1.5, 2.0
    const std::vector<DDReal> dd{{1.0, 1e-20}, {1.0, 0.0}};
    EXPECT_EQ(findloc(line_of(f, CD_REAL4), real_value(double(0.1f))), 1);
    // 0.1f widened to double differs from the double 0.1, so the comparison must not narrow the
    // value to the element's kind.
    EXPECT_EQ(findloc(line_of(f, CD_REAL4), real_value(0.1)), 0);
    EXPECT_EQ(findloc(line_of(f, CD_REAL4), integer_value(2)), 2);
    EXPECT_EQ(findloc(line_of(h, CD_HREAL), real_value(1.5)), 1);
    EXPECT_EQ(findloc(line_of(dd, CD_DDREAL), real_value(1.0)), 2);
    EXPECT_EQ(findloc(line_of(dd, CD_DDREAL), real_value(1.0, 1e-20)), 1);
    const std::vector<double> nz{-0.0, nan_d};
    // Unlike the half-precision ordering above, equality takes -0.0 and 0.0 as the same; a NaN
    // matches nothing, not even another NaN.
    EXPECT_EQ(findloc(line_of(nz, CD_REAL8), real_value(0.0)), 1);
    EXPECT_EQ(findloc(line_of(nz, CD_REAL8), real_value(nan_d)), 0);
    // COMPLEX elements of each kind against INTEGER, REAL and COMPLEX.
    const std::vector<Complex> z{{1.0f, 1.0f}, {2.0f, 0.0f}};
    const std::vector<DComplex> dz{{2.0, 1.0}, {2.0, -0.0}};
    const std::vector<DDComplex> ddz{{{2.0, 0.0}, {0.0, 0.0}}};
    const std::vector<uint16_t> hz{0x4000, 0x3C00, 0x4000, 0x0000};  // (2, 1), (2, 0)
    EXPECT_EQ(findloc(line_of(z, CD_COMPLEX4), integer_value(2)), 2);
    EXPECT_EQ(findloc(line_of(z, CD_COMPLEX4), complex_value(1.0, 1.0)), 1);
    // Both real parts are 2.0, so the imaginary parts decide: 1.0 rules out the first element, and
    // -0.0 counts as zero in the second.
    EXPECT_EQ(findloc(line_of(dz, CD_COMPLEX8), real_value(2.0)), 2);
    EXPECT_EQ(findloc(line_of(ddz, CD_DDCOMPLEX), integer_value(2)), 1);
    // Built by hand because each element spans two vector entries; line_of would give a stride of
    // 2 and a count of 4.
    EXPECT_EQ(findloc({hz.data(), 4, CD_HCOMPLEX, 0, 2}, complex_value(2.0, 1.0)), 1);
    EXPECT_EQ(findloc({hz.data(), 4, CD_HCOMPLEX, 0, 2}, real_value(2.0)), 2);
}

TEST_F(LocationScanners, FindlocLogicalAndCharacter)
{
    const std::vector<int32_t> l{0, 1};
    // Starts as an integer for its payload of 1; the type class is then changed so that the value
    // is a LOGICAL one.
    Findloc_value yes = integer_value(1);
    yes.type_class = DT_LOGICAL;
    EXPECT_EQ(findloc(line_of(l, CD_LOGICAL4), yes), 2);
    // Trailing blanks do not matter, in either operand.
    EXPECT_EQ(findloc(text_line("ab  cd  ", 4, 2), text_value("cd")), 2);
    EXPECT_EQ(findloc(text_line("abcd", 2, 2), text_value("cd   ")), 2);
    // Only blanks may make up a difference in length: "c" pads to "c ", which is not "cd", so a
    // matching prefix is not enough.
    EXPECT_EQ(findloc(text_line("abcd", 2, 2), text_value("c")), 0);
    const std::string abcd = "abcd";
    Line other = text_line(abcd, 2, 2);
    other.cdtype = CD_CHARACTER_24;
    EXPECT_EQ(findloc(other, text_value("cd")), 2);
    // Zero-length elements: no buffer; '' and blanks match.
    EXPECT_EQ(findloc(text_line("", 0, 3), text_value("")), 1);
    EXPECT_EQ(findloc(text_line("", 0, 3), text_value("  "), true), 3);
    EXPECT_EQ(findloc(text_line("", 0, 3), text_value("x")), 0);
    const std::vector<uint16_t> u2{0x41, 0x20, 0x42, 0x20};
    const std::vector<uint16_t> v2{0x42};
    Findloc_value wide{};
    wide.cdtype = CD_UCS2;
    wide.type_class = DT_CHARACTER;
    // Counts characters, not bytes: one 16-bit character here, and still 1 when the value is
    // switched to four-byte characters below.
    wide.length = 1;
    wide.payload.characters = v2.data();
    // The elements are 'A ' and 'B ' in 16-bit codes, so the one-character value matches the
    // second only if the wide blank 0x20 is ignored as well.
    EXPECT_EQ(findloc_fun(u2.data(), 4, CD_UCS2, 2, 2, nullptr, wide, CD_LOGICAL1, 1, 0), 2);
    const std::vector<uint32_t> u4{0x10000, 0x42};
    const std::vector<uint32_t> v4{0x42};
    wide.cdtype = CD_UCS4;
    wide.payload.characters = v4.data();
    EXPECT_EQ(findloc_fun(u4.data(), 4, CD_UCS4, 1, 2, nullptr, wide, CD_LOGICAL1, 1, 0), 2);
}

TEST_F(LocationScanners, ElementCodesOutsideTheTablesAreInternalErrors)
{
    const std::vector<int32_t> l{1, 0};
    // Death tests match the text that the dying process writes to stderr, so the message has to go
    // there.
    message_stream = stderr;
    message_sink = nullptr;
    // LOGICAL elements can be searched by FINDLOC, as above, but MAXLOC does not accept them and
    // must panic rather than return a position.
    EXPECT_PANIC(maxloc_fun(l.data(), 4, CD_LOGICAL4, 0, 2, nullptr, CD_LOGICAL1, 1, 0), "Unknown cdtype");
    EXPECT_PANIC(findloc_fun(l.data(), 4, CD_SIZE_800, 0, 2, nullptr, integer_value(1), CD_LOGICAL1, 1, 0),
                 "Bad cdtype");
}

} // namespace
