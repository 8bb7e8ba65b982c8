// EOSHIFT and CSHIFT kernels: the definitions on every DIM of a rank-3
// array through contiguous and strided descriptors, the listed cases, the
// character forms, rank 31, zero extents, and the order of the argument
// checks (each in a child process, as a failed check ends the run).

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "death_test.h"
#include "descriptor_fixture.h"
#include "zunf90.h"

namespace {

using Extents = std::vector<int64_t>;

// The extreme shifts. I64_MIN has no positive counterpart, so code that negates a shift or adds an
// index to it before checking the range overflows.
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();

// An empty list gives 1, the single element of a scalar, and an extent of zero gives 0.
int64_t element_count(const Extents &e)
{
    int64_t n = 1;
    for (int64_t x : e) n *= x;
    return n;
}

// The zero-based position of element i in array element order.
Extents position_of(int64_t i, const Extents &e)
{
    // The first dimension varies fastest. Element 9 of extents (2,3,4) gives 9 % 2 = 1, then 4 % 3
    // = 1, then 1 % 4 = 1, so position (1,1,1). An extent of zero would divide by zero, but such
    // an array has no element to ask for.
    Extents p(e.size());
    for (size_t d = 0; d < e.size(); ++d) {
        p[d] = i % e[d];
        i /= e[d];
    }
    return p;
}

// The inverse of position_of: (1,1,1) in extents (2,3,4) is 1 + 1 * 2 + 1 * 6 = 9. An empty
// position gives 0, the one line of a rank-1 array.
int64_t linear_index(const Extents &p, const Extents &e)
{
    int64_t i = 0, m = 1;
    for (size_t d = 0; d < e.size(); ++d) {
        i += p[d] * m;
        m *= e[d];
    }
    return i;
}

// dim counts from 1 and must lie within the rank. Rank 1 leaves an empty list.
Extents without_dim(const Extents &e, int dim)
{
    Extents r = e;
    r.erase(r.begin() + (dim - 1));
    return r;
}

// The definitions, element by element.  shift_at and boundary_at take the
// linear index of a position in the array without dimension DIM.
std::vector<int32_t> reference(const std::vector<int32_t> &a, const Extents &e, int dim, bool circular,
                               const std::function<int64_t(int64_t)> &shift_at,
                               const std::function<int32_t(int64_t)> &boundary_at)
{
    // Works from the result's side: for each result element it finds the source element or the
    // boundary value. It shares no code with the kernels, and it takes packed elements, so one
    // expected result serves both layouts.
    std::vector<int32_t> r(a.size());
    Extents reduced = without_dim(e, dim);
    for (int64_t i = 0; i < int64_t(a.size()); ++i) {
        Extents p = position_of(i, e);
        Extents q = p;
        q.erase(q.begin() + (dim - 1));
        // Dropping DIM from the position names the line the element lies on, which selects its
        // SHIFT and BOUNDARY elements.
        int64_t line = linear_index(q, reduced);
        int64_t s = shift_at(line), n = e[dim - 1];
        if (circular) {
            // The shift is reduced first, so adding the position cannot overflow even for I64_MAX.
            // The + n turns a negative remainder into an index: position 0 with shift -9 and
            // extent 4 gives -1, then 3.
            int64_t j = ((p[dim - 1] + s % n) % n + n) % n;
            p[dim - 1] = j;
            r[i] = a[linear_index(p, e)];
        } else if (s <= -n || s >= n || p[dim - 1] + s < 0 || p[dim - 1] + s >= n) {
            // The tests of s against the extent come first in the condition, so the sums with the
            // position are formed for small shifts alone. With extent 4 and shift -1, position 0
            // lands here and position 1 takes element 0.
            r[i] = boundary_at(line);
        } else {
            p[dim - 1] += s;
            r[i] = a[linear_index(p, e)];
        }
    }
    return r;
}

// Consecutive values are all different, so an element in the wrong place shows.
std::vector<int32_t> iota_values(int64_t n, int32_t first)
{
    std::vector<int32_t> v(n);
    for (int64_t i = 0; i < n; ++i) v[i] = first + int32_t(i);
    return v;
}

// SHIFT elements as stored for each kind code.
std::vector<unsigned char> shift_bytes(const std::vector<int64_t> &shifts, int32_t kind, int64_t &size)
{
    // Kind code 4 means 8 bytes, while 3 and also 0 mean 4. size is handed back because the caller
    // needs it for the descriptor.
    size = kind == 1 ? 1 : kind == 2 ? 2 : kind == 4 ? 8 : 4;
    std::vector<unsigned char> out(shifts.size() * size);
    for (size_t i = 0; i < shifts.size(); ++i) {
        // The value is narrowed into an object of each width and the fitting one is copied, so the
        // bytes are right in either byte order. Shifts have to fit the narrowest kind they are
        // used with.
        int8_t b = int8_t(shifts[i]);
        int16_t h = int16_t(shifts[i]);
        int32_t w = int32_t(shifts[i]);
        int64_t l = shifts[i];
        const void *from = size == 1 ? (const void *)&b : size == 2 ? (const void *)&h
                           : size == 4 ? (const void *)&w : (const void *)&l;
        std::memcpy(out.data() + i * size, from, size);
    }
    return out;
}

// Three different extents, so mixed-up dimensions change the result. The 24 elements form 12, 8 or
// 6 lines for DIM 1, 2 or 3.
const Extents rank3 = {2, 3, 4};

// Covers no shift, shifts within a line, by its whole extent and beyond it. For extent 4, CSHIFT
// by 7 and by -9 both come to 3, while EOSHIFT by either leaves nothing but boundary values.
const int64_t scalar_shifts[] = {0, 1, -1, 2, -3, 3, 4, 7, -9, I64_MIN, I64_MAX, I64_MIN + 1};

TEST(Eoshift, ScalarShiftEveryDimBothLayouts)
{
    const std::vector<int32_t> a = iota_values(element_count(rank3), 1);
    const int32_t boundary = -7;
    for (Layout layout : both_layouts) {
        Described_array d = describe(a, rank3, layout);
        for (int dim = 1; dim <= 3; ++dim) {
            for (int64_t shift : scalar_shifts) {
                SCOPED_TRACE(std::string(layout_name(layout)) + " DIM " + std::to_string(dim) + " SHIFT " +
                             std::to_string(shift));
                auto expected = reference(a, rank3, dim, false, [&](int64_t) { return shift; },
                                          [&](int64_t) { return boundary; });
                // Zero is neither an array element, as these start at 1, nor the boundary -7, so
                // an unwritten element is noticed.
                std::vector<int32_t> r(a.size(), 0);
                __ZUNf90_eoshift_as_line(0, 0, 3, &d.dope, shift, dim, &boundary, r.data(), 4);
                EXPECT_EQ(r, expected);
                // A BOUNDARY array: its own element per line.
                Extents be = without_dim(rank3, dim);
                // Boundary values start at 100, clear of the array's 1 to 24, and differ from line
                // to line, so a value taken from the wrong line fails.
                std::vector<int32_t> bvals = iota_values(element_count(be), 100);
                Described_array b = describe(bvals, be, layout);
                auto expected_b = reference(a, rank3, dim, false, [&](int64_t) { return shift; },
                                            [&](int64_t line) { return bvals[line]; });
                // Clears what the scalar BOUNDARY call left; many elements are the same in both
                // results and would otherwise hide a missing store.
                std::fill(r.begin(), r.end(), 0);
                // The 2 before the BOUNDARY descriptor is its rank, one less than the array's.
                __ZUNf90_eoshift_aa_line(0, 0, 3, &d.dope, shift, dim, 2, &b.dope, r.data(), 4);
                EXPECT_EQ(r, expected_b);
            }
        }
    }
}

// SHIFT arrays of every kind code, with and without a BOUNDARY array, and
// CSHIFT by the same arrays.
TEST(Eoshift, ShiftArraysEveryKindEveryDim)
{
    const std::vector<int32_t> a = iota_values(element_count(rank3), 1);
    const int32_t boundary = -7;
    for (Layout layout : both_layouts) {
        Described_array d = describe(a, rank3, layout);
        for (int dim = 1; dim <= 3; ++dim) {
            Extents se = without_dim(rank3, dim);
            std::vector<int64_t> shifts(element_count(se));
            // Cycles through -3 to 3, so neighbouring lines move by different amounts and in both
            // directions.
            for (size_t i = 0; i < shifts.size(); ++i) shifts[i] = int64_t(i % 7) - 3;
            // A shift of -1 leaves part of the first line in place for every DIM; the -3 from the
            // loop would push out whole lines of extents 2 and 3.
            shifts[0] = -1;
            // Codes 3 and 0 both come with 4-byte elements from shift_bytes.
            for (int32_t kind : {1, 2, 3, 4, 0}) {
                SCOPED_TRACE(std::string(layout_name(layout)) + " DIM " + std::to_string(dim) + " kind " +
                             std::to_string(kind));
                int64_t size = 0;
                std::vector<unsigned char> raw = shift_bytes(shifts, kind, size);
                // The width is stated twice, as the descriptor's element size here and as the kind
                // code in the calls, and the two must agree.
                Described_array s = describe(raw.data(), se, size, layout);
                auto shift_at = [&](int64_t line) { return shifts[line]; };
                std::vector<int32_t> bvals = iota_values(element_count(se), 100);
                Described_array b = describe(bvals, se, layout);

                std::vector<int32_t> r(a.size(), 0);
                __ZUNf90_eoshift_aas_line(0, 0, 3, &d.dope, 2, &s.dope, dim, &boundary, r.data(), 4, kind);
                EXPECT_EQ(r, reference(a, rank3, dim, false, shift_at, [&](int64_t) { return boundary; }));
                __ZUNf90_eoshift_aaa_line(0, 0, 3, &d.dope, 2, &s.dope, dim, 2, &b.dope, r.data(), 4, kind);
                EXPECT_EQ(r, reference(a, rank3, dim, false, shift_at, [&](int64_t l) { return bvals[l]; }));
                __ZUNf90_cshift_xa(0, 0, 3, d.dope.addr, d.dope.dim, 2, &s.dope, dim, r.data(), 4, kind);
                // A circular shift needs no boundary, so reference never calls the empty function;
                // calling it would throw.
                EXPECT_EQ(r, reference(a, rank3, dim, true, shift_at, nullptr));
            }
        }
    }
}

TEST(Cshift, ScalarShiftEveryDimBothLayouts)
{
    // Element sizes that take the word and the byte copies, over shapes
    // whose leading dimensions merge and whose lines are contiguous.
    const Extents shapes[] = {{2, 3, 4}, {5}, {1, 4, 1, 3}, {3, 1, 2, 2, 2}};
    // The extents of 1 are there on purpose: along such a DIM any CSHIFT returns the array as it
    // was.
    for (const Extents &e : shapes) {
        const std::vector<int32_t> a = iota_values(element_count(e), 1);
        for (Layout layout : both_layouts) {
            Described_array d = describe(a, e, layout);
            for (int dim = 1; dim <= int(e.size()); ++dim) {
                for (int64_t shift : scalar_shifts) {
                    SCOPED_TRACE(std::string(layout_name(layout)) + " rank " + std::to_string(e.size()) +
                                 " DIM " + std::to_string(dim) + " SHIFT " + std::to_string(shift));
                    // The elements start at 1, so a zero left over marks one that was not written.
                    std::vector<int32_t> r(a.size(), 0);
                    __ZUNf90_cshift_x(0, 0, int32_t(e.size()), d.dope.addr, d.dope.dim, shift, dim, r.data(), 4);
                    EXPECT_EQ(r, reference(a, e, dim, true, [&](int64_t) { return shift; }, nullptr));
                }
            }
        }
    }
}

// 3-byte and 12-byte elements: the result is the definition on whole
// elements whatever the copy unit.
TEST(Cshift, OddElementSizes)
{
    for (int64_t size : {3, 12}) {
        const Extents e = {3, 2, 2};
        int64_t n = element_count(e);
        std::vector<unsigned char> bytes(n * size);
        // Multiplying by an odd number gives 256 different bytes before any repeats, and the
        // larger case has 12 * 12 = 144. No two elements, or parts of them, look alike.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (unsigned char)(i * 7 + 1);
        for (Layout layout : both_layouts) {
            Described_array d = describe(bytes.data(), e, size, layout);
            for (int dim = 1; dim <= 3; ++dim) {
                std::vector<unsigned char> r(bytes.size(), 0);
                __ZUNf90_cshift_x(0, 0, 3, d.dope.addr, d.dope.dim, 1, dim, r.data(), uint64_t(size));
                // The reference works on 4-byte integers, so it shifts the element numbers instead
                // of the elements. moved[i] then names the source of result element i: for DIM 1
                // and shift 1 it begins 1, 2, 0, 4, 5, 3. The bytes are compared through it.
                std::vector<int32_t> index = iota_values(n, 0);
                auto moved = reference(index, e, dim, true, [](int64_t) { return 1; }, nullptr);
                for (int64_t i = 0; i < n; ++i)
                    EXPECT_EQ(0, std::memcmp(&r[i * size], &bytes[moved[i] * size], size))
                        << "size " << size << " DIM " << dim << " element " << i;
            }
        }
    }
}

TEST(Shifts, ListedCases)
{
    const std::vector<int32_t> a = {1, 2, 3, 4, 5};
    Described_array d = describe(a, {5}, Layout::contiguous);
    const int32_t zero = 0;
    struct Case {
        bool circular;
        int64_t shift;
        std::vector<int32_t> expected;
    };
    // A shift of 5 or -5 equals the extent: EOSHIFT leaves only boundary values and CSHIFT gives
    // the array back. CSHIFT by 7 acts as 2 and by -6 as -1.
    const Case cases[] = {
        {false, 2, {3, 4, 5, 0, 0}},  {false, -2, {0, 0, 1, 2, 3}},   {false, 0, {1, 2, 3, 4, 5}},
        {false, 5, {0, 0, 0, 0, 0}},  {false, -5, {0, 0, 0, 0, 0}},   {false, 6, {0, 0, 0, 0, 0}},
        {true, 2, {3, 4, 5, 1, 2}},   {true, -2, {4, 5, 1, 2, 3}},    {true, 7, {3, 4, 5, 1, 2}},
        {true, -5, {1, 2, 3, 4, 5}},  {true, 5, {1, 2, 3, 4, 5}},     {true, -6, {5, 1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        // Filled with -1 because 0 is the boundary here and could not be told from an unwritten
        // element.
        std::vector<int32_t> r(5, -1);
        if (c.circular)
            __ZUNf90_cshift_x(0, 0, 1, d.dope.addr, d.dope.dim, c.shift, 1, r.data(), 4);
        else
            __ZUNf90_eoshift_as_line(0, 0, 1, &d.dope, c.shift, 1, &zero, r.data(), 4);
        EXPECT_EQ(r, c.expected) << (c.circular ? "CSHIFT " : "EOSHIFT ") << c.shift;
    }

    // 2-by-3 with DIM 2 and SHIFT (1, -1): row 1 left, row 2 right, each
    // with its own BOUNDARY element.
    const std::vector<int32_t> m = {1, 4, 2, 5, 3, 6};  // rows (1 2 3) and (4 5 6)
    // The vector holds the matrix column by column, which is why the rows are interleaved in it.
    Described_array dm = describe(m, {2, 3}, Layout::contiguous);
    const std::vector<int32_t> s = {1, -1}, b = {10, 20};
    Described_array ds = describe(s, {2}, Layout::contiguous), db = describe(b, {2}, Layout::contiguous);
    std::vector<int32_t> r(6);
    // The final 3 is the kind code of the 4-byte SHIFT elements; the 1 before each descriptor is
    // its rank.
    __ZUNf90_eoshift_aaa_line(0, 0, 2, &dm.dope, 1, &ds.dope, 2, 1, &db.dope, r.data(), 4, 3);
    // The result's rows are (2 3 10) and (20 4 5), again listed by columns.
    EXPECT_EQ(r, (std::vector<int32_t>{2, 20, 3, 4, 10, 5}));

    // 4-by-3 with DIM 1 and SHIFT (1, 0, -1): columns up, kept, down.
    const std::vector<int32_t> c43 = iota_values(12, 1);
    Described_array dc = describe(c43, {4, 3}, Layout::contiguous);
    const std::vector<int32_t> s3 = {1, 0, -1};
    Described_array ds3 = describe(s3, {3}, Layout::contiguous);
    std::vector<int32_t> rc(12);
    __ZUNf90_cshift_xa(0, 0, 2, dc.dope.addr, dc.dope.dim, 1, &ds3.dope, 1, rc.data(), 4, 3);
    // Column (1 2 3 4) becomes (2 3 4 1), column (5 6 7 8) stays, and column (9 10 11 12) becomes
    // (12 9 10 11).
    EXPECT_EQ(rc, (std::vector<int32_t>{2, 3, 4, 1, 5, 6, 7, 8, 12, 9, 10, 11}));

    // An INTEGER(1) SHIFT element 0xFF is -1, not 255.
    const std::vector<int8_t> minus_one = {-1};
    Described_array dmo = describe(minus_one, {1}, Layout::contiguous);
    std::vector<int32_t> r5(5);
    // SHIFT has rank 0 for a rank-1 array, so 0 is passed although the descriptor was built with
    // one dimension of extent 1. Read as 255, the shift would empty the line and give five zeros.
    __ZUNf90_eoshift_aas_line(0, 0, 1, &d.dope, 0, &dmo.dope, 1, &zero, r5.data(), 4, 1);
    EXPECT_EQ(r5, (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// The character forms copy length times the character size per element;
// UCS-4 blanks are four bytes each.
TEST(Eoshift, CharacterForms)
{
    for (int32_t char_size : {1, 4}) {
        const int32_t len = 3;
        // One element takes 3 bytes for character size 1 and 12 for size 4.
        const int64_t bytes = len * char_size;
        const int64_t n = 4;
        std::vector<unsigned char> a(n * bytes);
        for (size_t i = 0; i < a.size(); ++i) a[i] = (unsigned char)('a' + i % 26);
        std::vector<unsigned char> blank(bytes, 0);
        // Puts the blank in the lowest byte of each character and leaves the rest zero, which is a
        // UCS-4 blank on a little-endian machine.
        for (int32_t c = 0; c < len; ++c) blank[c * char_size] = ' ';
        for (Layout layout : both_layouts) {
            SCOPED_TRACE(std::string(layout_name(layout)) + " character size " + std::to_string(char_size));
            Described_array d = describe(a.data(), {n}, bytes, layout, len);
            // Checks r against the definition for one line of four elements. With s = -2, elements
            // 0 and 1 must equal bnd and elements 2 and 3 must equal elements 0 and 1 of a.
            auto expect_shifted = [&](const std::vector<unsigned char> &r, int64_t s,
                                      const std::vector<unsigned char> &bnd) {
                for (int64_t i = 0; i < n; ++i) {
                    const unsigned char *want = (i + s >= 0 && i + s < n) ? &a[(i + s) * bytes] : bnd.data();
                    EXPECT_EQ(0, std::memcmp(&r[i * bytes], want, bytes)) << "element " << i;
                }
            };
            std::vector<unsigned char> r(a.size());
            // len appears twice, first as the length of the BOUNDARY and then as that of the
            // ARRAY; the kernel refuses them if they differ.
            __ZUNf90_eoshift_xas_line(0, 0, 1, &d.chdope, 1, 1, blank.data(), len, r.data(), len, char_size);
            expect_shifted(r, 1, blank);

            const std::vector<int32_t> shift = {-2};
            Described_array ds = describe(shift, {1}, layout);
            // The 3 after the second len is the kind code of the SHIFT element, which is 4 bytes
            // wide.
            __ZUNf90_eoshift_xaas_line(0, 0, 1, &d.chdope, 0, &ds.dope, 1, blank.data(), len, r.data(), len, 3,
                                       char_size);
            expect_shifted(r, -2, blank);

            // A rank-0 BOUNDARY array for a rank-1 ARRAY: one element.
            std::vector<unsigned char> other(bytes, 'Z');
            // An empty list of extents describes a single element.
            Described_array db = describe(other.data(), {}, bytes, layout, len);
            // A shift of 3 keeps one of the four elements: the last moves to the front and three
            // copies of the BOUNDARY follow.
            __ZUNf90_eoshift_xaa_line(0, 0, 1, &d.chdope, 3, 1, 0, &db.chdope, r.data(), len, char_size);
            expect_shifted(r, 3, other);
            // Here both SHIFT and BOUNDARY are arrays of rank 0. The expected pattern is that of
            // the scalar BOUNDARY call with shift -2, with the Z element in place of blanks.
            __ZUNf90_eoshift_xaaa_line(0, 0, 1, &d.chdope, 0, &ds.dope, 1, 0, &db.chdope, r.data(), len, 3,
                                       char_size);
            expect_shifted(r, -2, other);
        }
    }
}

// Rank 31: two dimensions of extent 2 among 29 of extent 1, at the two
// ends, through both kernels and both layouts.
TEST(Shifts, Rank31)
{
    Extents e(31, 1);
    // With an extent of 3 at the other end the array holds 2 * 3 = 6 elements, the count used for
    // its values and results.
    e[0] = 2;
    e[30] = 3;
    const std::vector<int32_t> a = iota_values(6, 1);
    const int32_t zero = 0;
    for (Layout layout : both_layouts) {
        Described_array d = describe(a, e, layout);
        // DIM 1 has extent 2, DIM 17 extent 1 and DIM 31 extent 3. Along DIM 17 CSHIFT changes
        // nothing, while EOSHIFT by -1 moves every element out and leaves zeros.
        for (int dim : {1, 17, 31}) {
            std::vector<int32_t> r(6, -1);
            __ZUNf90_cshift_x(0, 0, 31, d.dope.addr, d.dope.dim, 1, dim, r.data(), 4);
            EXPECT_EQ(r, reference(a, e, dim, true, [](int64_t) { return 1; }, nullptr)) << dim;
            __ZUNf90_eoshift_as_line(0, 0, 31, &d.dope, -1, dim, &zero, r.data(), 4);
            EXPECT_EQ(r, reference(a, e, dim, false, [](int64_t) { return -1; }, [](int64_t) { return 0; }))
                << dim;
        }
    }
}

TEST(Shifts, ZeroExtentLeavesResultUntouched)
{
    std::vector<int32_t> none;
    // The zero extent is the shifted dimension itself, so a kernel that reduces the shift modulo
    // the extent before looking for empty arrays would divide by zero.
    Described_array d = describe(none, {3, 0, 2}, Layout::contiguous);
    // SHIFT has the array's shape without DIM 2, 3-by-2, so it holds 6 elements and passes the
    // extent check although the array is empty.
    const std::vector<int32_t> shifts(6, 1);
    Described_array s = describe(shifts, {3, 2}, Layout::contiguous);
    const int32_t zero = 0;
    // One element gives the kernels a valid address, and 99 tells whether anything was stored
    // there.
    std::vector<int32_t> r = {99};
    __ZUNf90_cshift_x(0, 0, 3, d.dope.addr, d.dope.dim, 1, 2, r.data(), 4);
    __ZUNf90_cshift_xa(0, 0, 3, d.dope.addr, d.dope.dim, 2, &s.dope, 2, r.data(), 4, 3);
    // EOSHIFT's callers skip such arrays; called anyway it writes nothing.
    __ZUNf90_eoshift_as_line(0, 0, 3, &d.dope, 1, 2, &zero, r.data(), 4);
    EXPECT_EQ(r, std::vector<int32_t>{99});
}

// The checks, each alone and then in their order: DIM, the BOUNDARY
// length, the ARRAY descriptor's length, the SHIFT extents, the BOUNDARY
// extents.
TEST(ShiftErrors, EachCheckTellsWhatFailed)
{
    const std::vector<int32_t> a = iota_values(6, 1);
    // A 2-by-3 array, so with DIM 2 a SHIFT or BOUNDARY array must have extent 2 and with DIM 1
    // extent 3. The descriptors of extents 2 and 3 below are right or wrong depending on DIM.
    Described_array d = describe(a, {2, 3}, Layout::contiguous);
    const std::vector<int32_t> three = {1, 2, 3}, two = {1, 2};
    Described_array s3 = describe(three, {3}, Layout::contiguous), s2 = describe(two, {2}, Layout::contiguous);
    Described_array b3 = describe(three, {3}, Layout::contiguous), b2 = describe(two, {2}, Layout::contiguous);
    const int32_t zero = 0;
    std::vector<int32_t> r(6);
    int32_t *out = r.data();

    // The message is part of what is tested: the error code, the offending values, the range and
    // the intrinsic's name. DIM is tried just above its range here and just below it in the next
    // call.
    EXPECT_PANIC(__ZUNf90_cshift_x(0, 0, 2, d.dope.addr, d.dope.dim, 1, 3, out, 4),
                 "Unhandled runtime error code 6: DIM 3 not in 1 to 2 (CSHIFT)");
    EXPECT_PANIC(__ZUNf90_eoshift_as_line(0, 0, 2, &d.dope, 1, 0, &zero, out, 4),
                 "Unhandled runtime error code 6: DIM 0 not in 1 to 2 (EOSHIFT)");
    // SHIFT of shape (3) for a 2-by-3 ARRAY with DIM 2: SHIFT dimension 1
    // against ARRAY dimension 1.
    EXPECT_PANIC(__ZUNf90_cshift_xa(0, 0, 2, d.dope.addr, d.dope.dim, 1, &s3.dope, 2, out, 4, 3),
                 "Unhandled runtime error code 149: SHIFT dimension 1 extent 3, ARRAY dimension 1 extent 2 "
                 "(CSHIFT, DIM 2)");
    // With DIM 1, SHIFT dimension 1 matches ARRAY dimension 2.
    EXPECT_PANIC(__ZUNf90_eoshift_aas_line(0, 0, 2, &d.dope, 1, &s2.dope, 1, &zero, out, 4, 3),
                 "Unhandled runtime error code 149: SHIFT dimension 1 extent 2, ARRAY dimension 2 extent 3 "
                 "(EOSHIFT, DIM 1)");
    // SHIFT right, BOUNDARY wrong: the BOUNDARY is named.
    EXPECT_PANIC(__ZUNf90_eoshift_aaa_line(0, 0, 2, &d.dope, 1, &s2.dope, 2, 1, &b3.dope, out, 4, 3),
                 "Unhandled runtime error code 149: BOUNDARY dimension 1 extent 3, ARRAY dimension 1 extent 2 "
                 "(EOSHIFT, DIM 2)");
    // Both wrong: SHIFT first.
    EXPECT_PANIC(__ZUNf90_eoshift_aaa_line(0, 0, 2, &d.dope, 1, &s3.dope, 2, 1, &b3.dope, out, 4, 3),
                 "Unhandled runtime error code 149: SHIFT dimension 1 extent 3, ARRAY dimension 1 extent 2 "
                 "(EOSHIFT, DIM 2)");
    // DIM wrong too: DIM first.
    EXPECT_PANIC(__ZUNf90_eoshift_aaa_line(0, 0, 2, &d.dope, 1, &s3.dope, 5, 1, &b3.dope, out, 4, 3),
                 "Unhandled runtime error code 6: DIM 5 not in 1 to 2 (EOSHIFT)");
    // The scalar SHIFT has no shape to check, so the BOUNDARY extents are reached directly.
    EXPECT_PANIC(__ZUNf90_eoshift_aa_line(0, 0, 2, &d.dope, 1, 2, 1, &b3.dope, out, 4),
                 "Unhandled runtime error code 149: BOUNDARY dimension 1 extent 3, ARRAY dimension 1 extent 2 "
                 "(EOSHIFT, DIM 2)");

    // Character forms: ARRAY of length 4, BOUNDARY of length 3.
    std::vector<unsigned char> chars(6 * 4, 'x');
    Described_array c = describe(chars.data(), {2, 3}, 4, Layout::contiguous, 4);
    std::vector<unsigned char> bchars(3 * 3, 'y');
    // Its length of 3 is wrong for the array's 4, and its extent of 3 is wrong for DIM 2, so the
    // message shows which check ran first.
    Described_array cb3 = describe(bchars.data(), {3}, 3, Layout::contiguous, 3);
    // Claims length 4 over 3-byte elements, just to get past the length check. It can be used only
    // in calls that end in a later check, before elements are copied.
    Described_array cb3_len4 = describe(bchars.data(), {3}, 3, Layout::contiguous, 4);
    // Claims length 5, while the calls pass 4 as the array's length; that disagreement brings the
    // internal error.
    Described_array c_len5 = describe(chars.data(), {2, 3}, 4, Layout::contiguous, 5);
    const char *length_error = "Unhandled runtime error code 163: BOUNDARY length 3, ARRAY length 4 (EOSHIFT)";
    // The BOUNDARY length is the argument 3 after its pointer, against the 4 after the result.
    EXPECT_PANIC(__ZUNf90_eoshift_xas_line(0, 0, 2, &c.chdope, 1, 1, bchars.data(), 3, out, 4, 1), length_error);
    // The length before any extent.
    EXPECT_PANIC(__ZUNf90_eoshift_xaa_line(0, 0, 2, &c.chdope, 1, 2, 1, &cb3.chdope, out, 4, 1), length_error);
    // SHIFT also has the wrong extent for DIM 2, yet the length is what must be reported.
    EXPECT_PANIC(__ZUNf90_eoshift_xaas_line(0, 0, 2, &c.chdope, 1, &s3.dope, 2, bchars.data(), 3, out, 4, 3, 1),
                 length_error);
    // Lengths that agree, but the ARRAY descriptor says otherwise.
    EXPECT_PANIC(__ZUNf90_eoshift_xaas_line(0, 0, 2, &c_len5.chdope, 1, &s3.dope, 2, bchars.data(), 4, out, 4, 3,
                                            1),
                 "Runtime Error Internal error - bad arguments to EOSHIFT");
    // As in the call before, but the BOUNDARY length comes from its descriptor. SHIFT and BOUNDARY
    // both have wrong extents too, so the descriptor's length must be checked ahead of them.
    EXPECT_PANIC(__ZUNf90_eoshift_xaaa_line(0, 0, 2, &c_len5.chdope, 1, &s3.dope, 2, 1, &cb3_len4.chdope, out, 4,
                                            3, 1),
                 "Runtime Error Internal error - bad arguments to EOSHIFT");
    // Every length right: the SHIFT extents, then the BOUNDARY extents.
    EXPECT_PANIC(__ZUNf90_eoshift_xaaa_line(0, 0, 2, &c.chdope, 1, &s3.dope, 2, 1, &cb3_len4.chdope, out, 4, 3, 1),
                 "Unhandled runtime error code 149: SHIFT dimension 1 extent 3, ARRAY dimension 1 extent 2 "
                 "(EOSHIFT, DIM 2)");
    // With the SHIFT extent now 2, as DIM 2 requires, the BOUNDARY extent is the one fault left to
    // report.
    EXPECT_PANIC(__ZUNf90_eoshift_xaaa_line(0, 0, 2, &c.chdope, 1, &s2.dope, 2, 1, &cb3_len4.chdope, out, 4, 3, 1),
                 "Unhandled runtime error code 149: BOUNDARY dimension 1 extent 3, ARRAY dimension 1 extent 2 "
                 "(EOSHIFT, DIM 2)");
}

} // namespace
