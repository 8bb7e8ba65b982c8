// The array kernels and the character routines against what gfortran 12
// gives for the same intrinsic references (tables written by
// runtime/tools/make_array_golden.py; gfortran is not needed here).  The
// elements of each fixture come from the splitmix64 stream of its seed, as
// in the generator.  Every descriptor kernel runs through a contiguous and
// through a strided descriptor of the same elements.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <quadmath.h>

#include "descriptor_fixture.h"
#include "zunf90.h"

namespace {

// The operands are not stored: A is rebuilt from seed and B from seed + 1. The shapes are A(n,m)
// times B(m,k) for 'm', A(n,m) times a vector of m for 'v', and a vector of m times B(m,k) for
// 'w', so k has no part in the 'v' operands and n none in the 'w' ones.
struct Golden_matmul {
    const char *kind;
    char form;  // 'm' matrix times matrix, 'v' matrix times vector, 'w' vector times matrix
    int64_t n, m, k;
    uint64_t seed;
    const char *hex;  // the result's bytes, or null when only its hash is kept
    size_t bytes;
    uint64_t hash;
};

// rows and cols are the source's extents; the result has them exchanged and the same number of
// bytes.
struct Golden_transpose {
    const char *type;
    int64_t rows, cols;
    uint64_t seed;
    const char *hex;
    size_t bytes;
    uint64_t hash;
};

// The first rank entries of extents count. dim starts at 1, and an ncopies of zero or less stands
// for an empty result.
struct Golden_spread {
    const char *type;
    int rank;
    int64_t extents[2];
    int dim;
    int64_t ncopies;
    uint64_t seed;
    const char *hex;
    size_t bytes;
    uint64_t hash;
};

// One seed feeds three streams: the array from seed, a SHIFT array from seed + 1 and the BOUNDARY
// from seed + 2. The field shift matters when shift_kind is 0.
struct Golden_shift {
    const char *op;  // "cshift" or "eoshift"
    const char *type;
    int rank;
    int64_t extents[3];
    int dim;
    int shift_kind;  // 0: the scalar shift; else the SHIFT array's kind code
    int64_t shift;
    int boundary;  // 0 absent, 1 one element, 2 an array
    uint64_t seed;
    const char *hex;
    size_t bytes;
    uint64_t hash;
};

// input is the hex of the elements, 4 bytes each for r4 and 8 for the others: a double-double
// fixture stores the high parts and the test adds zero low parts. result holds 4, 8 or 16 bytes,
// the last a 16-byte real.
struct Golden_norm2 {
    const char *kind;  // r4, r8, r16 (the double-double kernel)
    int rank;
    int64_t extents[3];
    const char *input;
    const char *result;
};

// size is the bytes per character, 1 or 4. text and sub are hex, so they can hold any character,
// and an empty text is a zero-length string.
struct Golden_string {
    int size;
    const char *text, *sub;
    int32_t results[6];  // INDEX, INDEX back, SCAN, SCAN back, VERIFY, VERIFY back
};

struct Golden_char_kind {
    const char *name;
    int32_t kind;
};

#include "array_golden.inc"

using Bytes = std::vector<unsigned char>;

// The generator's element stream.
struct Splitmix {
    uint64_t state;
    uint64_t next()
    {
        // The state advances before it is mixed, so seed 0 does not start the stream with 0. The
        // arithmetic is unsigned because it has to wrap modulo 2^64.
        state += 0x9E3779B97F4A7C15ULL;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

// Fills count bytes from the stream in 8-byte words, whatever the element size: with 3-byte
// elements the third one takes bytes 6 to 8 and so spans two words. The words are stored in the
// machine's own byte order, so the tables match on a little-endian machine.
Bytes stream_bytes(uint64_t seed, size_t count)
{
    Splitmix g{seed};
    // The 8 spare bytes take the overhang of the last word. For count 3 the buffer has 11 bytes,
    // one word is written at 0, and the resize below cuts the result to 3.
    Bytes out(count + 8);
    for (size_t at = 0; at < count; at += 8) {
        uint64_t x = g.next();
        std::memcpy(&out[at], &x, 8);
    }
    out.resize(count);
    return out;
}

// The 64-bit FNV-1a hash, which takes the exclusive or before the multiplication. No bytes at all
// give the starting constant.
uint64_t fnv1a(const Bytes &b)
{
    uint64_t h = 0xCBF29CE484222325ULL;
    for (unsigned char c : b) h = (h ^ c) * 0x100000001B3ULL;
    return h;
}

Bytes from_hex(const char *hex)
{
    Bytes out;
    // Testing hex[i] first keeps hex[i + 1] from being read past the terminator. An odd last digit
    // is dropped, and a pair that does not start with a hex digit makes stoi throw.
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) out.push_back((unsigned char)std::stoi(std::string(hex + i, 2), nullptr, 16));
    return out;
}

// The digits are lower case because expect_result compares this text with the table's as strings.
std::string to_hex(const Bytes &b)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// The result as the table keeps it.
void expect_result(const Bytes &got, const char *hex, size_t bytes, uint64_t hash, const std::string &where)
{
    // A failed ASSERT leaves this function but not its caller, so a wrong size skips the
    // comparison of contents while the test goes on to the next fixture.
    ASSERT_EQ(got.size(), bytes) << where;
    if (hex)
        EXPECT_EQ(to_hex(got), hex) << where;
    else
        EXPECT_EQ(fnv1a(got), hash) << where;
}

// MATMUL operands, as the generator makes them.
template <class T> void append(Bytes &out, T v)
{
    // Growing the buffer and copying bytes avoids a store through a T pointer, so T has to be
    // trivially copyable and the position needs no alignment.
    size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(&out[at], &v, sizeof v);
}

Bytes matmul_elements(const std::string &kind, uint64_t seed, int64_t count)
{
    Splitmix g{seed};
    Bytes out;
    // For integer and logical kinds the digits in the name are the bytes per element, as in "i8";
    // real and complex kinds append typed values and leave this at 0.
    const int width = kind[0] == 'r' || kind[0] == 'c' ? 0 : std::stoi(kind.substr(1));
    for (int64_t i = 0; i < count; ++i) {
        if (kind == "r4" || kind == "c4") {
            // The remainder is made signed before 30 is taken off, as the unsigned difference
            // would wrap. A draw with remainder 17 gives -13, hence -3.25. A complex element takes
            // two draws, the real part first, so this order must match the generator's.
            for (int p = 0; p < (kind == "c4" ? 2 : 1); ++p) append(out, float(int64_t(g.next() % 61) - 30) / 4.0f);
        } else if (kind == "r8" || kind == "c8") {
            for (int p = 0; p < (kind == "c8" ? 2 : 1); ++p) append(out, double(int64_t(g.next() % 121) - 60) / 8.0);
        } else {
            uint64_t x = g.next();
            // Logical operands are held to 0 and 1; integers keep their full random bits, so their
            // products are expected to wrap.
            if (kind[0] == 'l') x &= 1;
            size_t at = out.size();
            out.resize(at + size_t(width));
            std::memcpy(&out[at], &x, size_t(width));  // little-endian low bytes
        }
    }
    return out;
}

using Mm = void (*)(void *, const void *, const void *, int64_t, int64_t, int64_t);
using Mv = void (*)(void *, const void *, const void *, int64_t, int64_t);

// The kernel is a template argument, not a run-time one, so each instance is a plain function of
// type Mm and kernels of different element types fit one table. The pointers must be aligned for
// T.
template <class T, void (*F)(T *, const T *, const T *, int64_t, int64_t, int64_t)>
void mm(void *c, const void *a, const void *b, int64_t n, int64_t m, int64_t k)
{
    F(static_cast<T *>(c), static_cast<const T *>(a), static_cast<const T *>(b), n, m, k);
}
// Serves both vector forms, since each takes two extents. For a vector times a matrix, n and m
// here carry the matrix's m and k.
template <class T, void (*F)(T *, const T *, const T *, int64_t, int64_t)>
void mv(void *c, const void *a, const void *b, int64_t n, int64_t m)
{
    F(static_cast<T *>(c), static_cast<const T *>(a), static_cast<const T *>(b), n, m);
}

// size is the bytes of a result element, from which the test sizes its buffer. mv is called with
// (n, m) and vm with (m, k).
struct Matmul_kind {
    size_t size;
    Mm mm;
    Mv mv, vm;
};

// Looked up with at(), so a table kind without a row here throws. The complex names count the
// bytes of one part: a c4 element has 8 bytes and a c8 element 16.
const std::map<std::string, Matmul_kind> matmul_kinds = {
    {"r4", {4, mm<float, __ZUNf90_mmr1>, mv<float, __ZUNf90_mvr1>, mv<float, __ZUNf90_vmr1>}},
    {"r8", {8, mm<double, __ZUNf90_mmr2>, mv<double, __ZUNf90_mvr2>, mv<double, __ZUNf90_vmr2>}},
    {"c4", {8, mm<Complex, __ZUNf90_mmc1>, mv<Complex, __ZUNf90_mvc1>, mv<Complex, __ZUNf90_vmc1>}},
    {"c8", {16, mm<DComplex, __ZUNf90_mmc2>, mv<DComplex, __ZUNf90_mvc2>, mv<DComplex, __ZUNf90_vmc2>}},
    {"i1", {1, mm<int8_t, __ZUNf90_mmi1>, mv<int8_t, __ZUNf90_mvi1>, mv<int8_t, __ZUNf90_vmi1>}},
    {"i2", {2, mm<int16_t, __ZUNf90_mmi2>, mv<int16_t, __ZUNf90_mvi2>, mv<int16_t, __ZUNf90_vmi2>}},
    {"i4", {4, mm<int32_t, __ZUNf90_mmi3>, mv<int32_t, __ZUNf90_mvi3>, mv<int32_t, __ZUNf90_vmi3>}},
    {"i8", {8, mm<int64_t, __ZUNf90_mmi4>, mv<int64_t, __ZUNf90_mvi4>, mv<int64_t, __ZUNf90_vmi4>}},
    {"l1", {1, mm<uint8_t, __ZUNf90_mml1>, mv<uint8_t, __ZUNf90_mvl1>, mv<uint8_t, __ZUNf90_vml1>}},
    {"l2", {2, mm<uint16_t, __ZUNf90_mml2>, mv<uint16_t, __ZUNf90_mvl2>, mv<uint16_t, __ZUNf90_vml2>}},
    {"l4", {4, mm<uint32_t, __ZUNf90_mml3>, mv<uint32_t, __ZUNf90_mvl3>, mv<uint32_t, __ZUNf90_vml3>}},
    {"l8", {8, mm<uint64_t, __ZUNf90_mml4>, mv<uint64_t, __ZUNf90_mvl4>, mv<uint64_t, __ZUNf90_vml4>}},
};

TEST(ArrayGolden, Matmul)
{
    // Counts the fixtures so that a shortened or empty table cannot pass unnoticed; the final
    // check wants 12 kinds times 13 fixtures, 156.
    size_t checked = 0;
    for (const Golden_matmul &g : golden_matmul) {
        const Matmul_kind &kind = matmul_kinds.at(g.kind);
        const std::string where = std::string(g.kind) + " " + g.form + " " + std::to_string(g.n) + "," +
                                  std::to_string(g.m) + "," + std::to_string(g.k);
        // With n, m, k = 2, 3, 4 the element counts of A, B and the result are 6, 12, 8 for 'm',
        // then 6, 3, 2 for 'v', and 3, 12, 4 for 'w'.
        int64_t a_count = g.form == 'w' ? g.m : g.n * g.m, b_count = g.form == 'v' ? g.m : g.m * g.k;
        int64_t c_count = g.form == 'm' ? g.n * g.k : g.form == 'v' ? g.n : g.k;
        Bytes a = matmul_elements(g.kind, g.seed, a_count), b = matmul_elements(g.kind, g.seed + 1, b_count);
        // The 0xEE filling makes a kernel that adds into the result, or leaves an element
        // unwritten, differ from the table.
        Bytes c(size_t(c_count) * kind.size, 0xEE);
        if (g.form == 'm')
            kind.mm(c.data(), a.data(), b.data(), g.n, g.m, g.k);
        else if (g.form == 'v')
            kind.mv(c.data(), a.data(), b.data(), g.n, g.m);
        else
            kind.vm(c.data(), a.data(), b.data(), g.m, g.k);
        expect_result(c, g.hex, g.bytes, g.hash, where);
        ++checked;
    }
    EXPECT_EQ(checked, 12u * 13u);
}

// size is in bytes and length in characters. A char_size of 0 marks a type that is not character;
// otherwise size is char_size times length, as in u3 with 4 * 3 = 12.
struct Copy_type {
    int64_t size, char_size, length;
};

const std::map<std::string, Copy_type> copy_types = {
    {"i1", {1, 0, 0}}, {"i2", {2, 0, 0}},  {"i4", {4, 0, 0}},  {"i8", {8, 0, 0}},
    {"i16", {16, 0, 0}}, {"ch3", {3, 1, 3}}, {"u2", {8, 4, 2}}, {"u3", {12, 4, 3}},
};

TEST(ArrayGolden, Transpose)
{
    for (const Golden_transpose &g : golden_transpose) {
        const int64_t size = copy_types.at(g.type).size;
        Bytes source = stream_bytes(g.seed, size_t(g.rows * g.cols * size));
        Bytes result(source.size(), 0xEE);
        // The last four arguments are byte strides of two packed arrays, element then column,
        // source then result. A 2-by-3 source of 4-byte elements passes 4 and 8 for the source and
        // 4 and 12 for the result.
        __ZUNf90_transpose(source.data(), result.data(), g.rows, g.cols, uint64_t(size), size, g.rows * size, size,
                           g.cols * size);
        expect_result(result, g.hex, g.bytes, g.hash,
                      std::string(g.type) + " " + std::to_string(g.rows) + "x" + std::to_string(g.cols));
    }
}

// SPREAD as the dispatcher folds it: one call with the block of the
// dimensions before DIM and the count of those from DIM on.
TEST(ArrayGolden, Spread)
{
    for (const Golden_spread &g : golden_spread) {
        const int64_t size = copy_types.at(g.type).size;
        // For extents (2,3), DIM 2 and 4-byte elements, the first dimension goes into the block,
        // giving 8 bytes, and the second gives 3 blocks. DIM 1 leaves a block of one element, and
        // a DIM past the rank leaves a single block.
        int64_t block = size, nblocks = 1, count = 1;
        for (int d = 0; d < g.rank; ++d) {
            count *= g.extents[d];
            if (d < g.dim - 1)
                block *= g.extents[d];
            else
                nblocks *= g.extents[d];
        }
        Bytes source = stream_bytes(g.seed, size_t(count * size));
        // A negative NCOPIES means an extent of zero, so the size is held at 0 before the
        // conversion to size_t could turn it into a huge number.
        Bytes result(size_t(count * size * std::max<int64_t>(g.ncopies, 0)), 0xEE);
        if (g.ncopies > 0) __ZUNf90_aspread(source.data(), result.data(), uint64_t(block), g.ncopies, nblocks);
        expect_result(result, g.hex, g.bytes, g.hash,
                      std::string(g.type) + " rank " + std::to_string(g.rank) + " dim " + std::to_string(g.dim) +
                          " ncopies " + std::to_string(g.ncopies));
    }
}

// Makes SHIFT elements from -7 to 7 in the width of the kind code, where 3 means 4 bytes and 4
// means 8.
Bytes shift_elements(int kind_code, uint64_t seed, int64_t count)
{
    static const std::map<int, size_t> widths = {{1, 1}, {2, 2}, {3, 4}, {4, 8}};
    Splitmix g{seed};
    Bytes out;
    for (int64_t i = 0; i < count; ++i) {
        int64_t v = int64_t(g.next() % 15) - 7;
        size_t at = out.size();
        out.resize(at + widths.at(kind_code));
        // Copies the low bytes of a little-endian two's complement value, which keep its sign: -3
        // in one byte is 0xFD.
        std::memcpy(&out[at], &v, widths.at(kind_code));
    }
    return out;
}

// One CSHIFT or EOSHIFT fixture through descriptors of the given layout.
Bytes run_shift(const Golden_shift &g, Layout layout)
{
    const Copy_type type = copy_types.at(g.type);
    // rest collects the extents without DIM, the shape of a SHIFT or BOUNDARY array, and
    // rest_count is the number of lines along DIM. Extents (2,3,4) with DIM 2 give 24 elements,
    // rest (2,4) and 8 lines; rank 1 gives an empty rest and one line.
    std::vector<int64_t> extents(g.extents, g.extents + g.rank), rest;
    int64_t count = 1, rest_count = 1;
    for (int d = 0; d < g.rank; ++d) {
        count *= extents[size_t(d)];
        if (d != g.dim - 1) {
            rest.push_back(extents[size_t(d)]);
            rest_count *= extents[size_t(d)];
        }
    }
    static const std::map<int, int64_t> shift_widths = {{1, 1}, {2, 2}, {3, 4}, {4, 8}};
    Bytes elements = stream_bytes(g.seed, size_t(count * type.size));
    Described_array array = describe(elements.data(), extents, type.size, layout, type.length);
    // Unused descriptors still get elements to point at.  A one-element
    // BOUNDARY is the first element of the stream of a BOUNDARY array.
    Bytes shifts = g.shift_kind ? shift_elements(g.shift_kind, g.seed + 1, rest_count) : Bytes(size_t(rest_count));
    // Without a SHIFT array the elements are one zero byte per line, so the width given here must
    // be 1 to match that buffer.
    Described_array shift = describe(shifts.data(), rest, g.shift_kind ? shift_widths.at(g.shift_kind) : 1, layout);
    Bytes boundary_elements = stream_bytes(g.seed + 2, size_t(rest_count * type.size));
    Described_array boundary = describe(boundary_elements.data(), rest, type.size, layout, type.length);
    const int32_t rest_rank = g.rank - 1;
    // The result is packed for both layouts, so one table entry serves both.
    Bytes result(size_t(count * type.size), 0xEE);

    if (std::string(g.op) == "cshift") {
        // Character arrays give their character descriptor's dimensions.
        const __ZUNf90_DopeDim *dims = type.char_size ? array.chdope.dim : array.dope.dim;
        // CSHIFT takes the address, the dimensions and the element's bytes instead of a whole
        // descriptor, so the same two kernels serve character and other arrays.
        const void *base = type.char_size ? array.chdope.addr : array.dope.addr;
        if (g.shift_kind)
            __ZUNf90_cshift_xa(0, 0, g.rank, base, dims, rest_rank, &shift.dope, g.dim, result.data(),
                               uint64_t(type.size), g.shift_kind);
        else
            __ZUNf90_cshift_x(0, 0, g.rank, base, dims, g.shift, g.dim, result.data(), uint64_t(type.size));
        return result;
    }

    // EOSHIFT: an absent BOUNDARY is zeros, or blanks of the character's
    // width.
    unsigned char absent[64] = {};
    // Sets the lowest byte of each character, so a u2 element gets 0x20 at bytes 0 and 4 and zeros
    // between. The loop does not run for other types, whose absent BOUNDARY stays zero.
    for (int64_t c = 0; type.char_size && c < type.length; ++c) absent[c * type.char_size] = ' ';
    const void *one = g.boundary == 1 ? boundary_elements.data() : absent;
    const int32_t len = int32_t(type.length), char_size = int32_t(type.char_size);
    // The kernel follows from two choices, a scalar or array SHIFT and a single or array BOUNDARY.
    // The value of one is passed on in the forms with a single BOUNDARY.
    if (type.char_size == 0) {
        if (g.shift_kind == 0 && g.boundary != 2)
            __ZUNf90_eoshift_as_line(0, 0, g.rank, &array.dope, g.shift, g.dim, one, result.data(), type.size);
        else if (g.shift_kind == 0)
            __ZUNf90_eoshift_aa_line(0, 0, g.rank, &array.dope, g.shift, g.dim, rest_rank, &boundary.dope,
                                     result.data(), type.size);
        else if (g.boundary != 2)
            __ZUNf90_eoshift_aas_line(0, 0, g.rank, &array.dope, rest_rank, &shift.dope, g.dim, one, result.data(),
                                      type.size, g.shift_kind);
        else
            __ZUNf90_eoshift_aaa_line(0, 0, g.rank, &array.dope, rest_rank, &shift.dope, g.dim, rest_rank,
                                      &boundary.dope, result.data(), type.size, g.shift_kind);
    } else {
        // The character forms take character descriptors for ARRAY and BOUNDARY, but SHIFT keeps
        // its plain one. A single BOUNDARY is a bare pointer and needs its length beside it; a
        // BOUNDARY array brings a descriptor instead.
        if (g.shift_kind == 0 && g.boundary != 2)
            __ZUNf90_eoshift_xas_line(0, 0, g.rank, &array.chdope, g.shift, g.dim, one, len, result.data(), len,
                                      char_size);
        else if (g.shift_kind == 0)
            __ZUNf90_eoshift_xaa_line(0, 0, g.rank, &array.chdope, g.shift, g.dim, rest_rank, &boundary.chdope,
                                      result.data(), len, char_size);
        else if (g.boundary != 2)
            __ZUNf90_eoshift_xaas_line(0, 0, g.rank, &array.chdope, rest_rank, &shift.dope, g.dim, one, len,
                                       result.data(), len, g.shift_kind, char_size);
        else
            __ZUNf90_eoshift_xaaa_line(0, 0, g.rank, &array.chdope, rest_rank, &shift.dope, g.dim, rest_rank,
                                       &boundary.chdope, result.data(), len, g.shift_kind, char_size);
    }
    return result;
}

TEST(ArrayGolden, CshiftAndEoshift)
{
    // Entry 0 counts CSHIFT fixtures and entry 1 EOSHIFT ones, indexed by the comparison below,
    // once per fixture and not per layout.
    size_t count[2] = {};
    for (const Golden_shift &g : golden_shifts) {
        std::string where = std::string(g.op) + " " + g.type + " rank " + std::to_string(g.rank) + " dim " +
                            std::to_string(g.dim) + " shift kind " + std::to_string(g.shift_kind) + " shift " +
                            std::to_string(g.shift) + " boundary " + std::to_string(g.boundary);
        for (Layout layout : both_layouts)
            expect_result(run_shift(g, layout), g.hex, g.bytes, g.hash, where + " " + layout_name(layout));
        ++count[std::string(g.op) == "eoshift"];
    }
    EXPECT_EQ(count[0], 318u);
    EXPECT_EQ(count[1], 318u);
}

// Units in the last place between two finite values of one type.
template <class T, class I> int64_t ulps(T a, T b)
{
    I ia, ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? int64_t(ia - ib) : int64_t(ib - ia);
}

// The norm of the elements to 113 bits: the sum of the squares in the
// 16-byte real, whose range holds the square of every double.
__float128 quad_norm(const Bytes &input, int size)
{
    __float128 sum = 0;
    for (size_t i = 0; i < input.size(); i += size_t(size)) {
        __float128 x;
        // Any size other than 4 is read as double. Both conversions to the 16-byte real are exact,
        // so rounding starts with the sum.
        if (size == 4) {
            float f;
            std::memcpy(&f, &input[i], 4);
            x = f;
        } else {
            double d;
            std::memcpy(&d, &input[i], 8);
            x = d;
        }
        sum += x * x;
    }
    return sqrtq(sum);
}

// gfortran's NORM2 scales differently: the kernels' single result is the
// double root rounded once and their double result comes from a
// compensated sum, so either may lie one unit in the last place from
// gfortran's.  Where gfortran's own result is further than that from the
// norm (it loses small elements to underflow), the kernel is held to the
// norm instead and the case counted.  gfortran's 16-byte real is compared
// with the double-double kernel to double-double precision (absolutely
// where the result is subnormal).
TEST(ArrayGolden, Norm2)
{
    int exact = 0, total = 0, gfortran_off = 0;
    for (const Golden_norm2 &g : golden_norm2) {
        std::vector<int64_t> extents(g.extents, g.extents + g.rank);
        Bytes input = from_hex(g.input), expected = from_hex(g.result);
        const std::string kind = g.kind, where = kind + " " + g.input;
        for (Layout layout : both_layouts) {
            // Totals are taken in the contiguous pass alone, so a fixture counts once although
            // both layouts are checked.
            const bool count = layout == Layout::contiguous;
            total += count;
            if (kind == "r4") {
                Described_array a = describe(input.data(), extents, 4, layout);
                float got = __ZUNf90_norm2_r(g.rank, &a.dope), want, norm = float(quad_norm(input, 4));
                std::memcpy(&want, expected.data(), 4);
                // gfortran's value stands while it is within one unit of the norm. The kernel may
                // then be one unit from that value, so it can pass at two units from the norm
                // itself.
                if ((ulps<float, int32_t>(want, norm)) > 1) {
                    gfortran_off += count;
                    want = norm;
                }
                EXPECT_LE((ulps<float, int32_t>(got, want)), 1) << where << " " << got << " " << want;
                exact += count && got == want;
            } else if (kind == "r8") {
                Described_array a = describe(input.data(), extents, 8, layout);
                double got = __ZUNf90_norm2_d(g.rank, &a.dope), want, norm = double(quad_norm(input, 8));
                std::memcpy(&want, expected.data(), 8);
                if ((ulps<double, int64_t>(want, norm)) > 1) {
                    gfortran_off += count;
                    want = norm;
                }
                EXPECT_LE((ulps<double, int64_t>(got, want)), 1) << where << " " << got << " " << want;
                exact += count && got == want;
            } else {
                std::vector<DDReal> dd;
                for (size_t i = 0; i < input.size(); i += 8) {
                    double hi;
                    std::memcpy(&hi, &input[i], 8);
                    // The low part is zero, so the double-double element equals the double that
                    // gfortran was given.
                    dd.push_back({hi, 0.0});
                }
                Described_array a = describe(dd.data(), extents, int64_t(sizeof(DDReal)), layout);
                DDReal got = __ZUNf90_norm2_dd(g.rank, &a.dope);
                __float128 want;
                std::memcpy(&want, expected.data(), 16);
                // The two 53-bit parts of a normalized pair lying next to each other fit in the
                // 113 bits of the 16-byte real.
                __float128 sum = __float128(got.hi) + __float128(got.lo);
                // The relative bound 2^-100 applies down to a norm of 2^-974; below that the
                // smallest subnormal double, 2^-1074, takes over. It also keeps the divisor from
                // being zero when the norm is 0.
                __float128 allowed = fmaxq(fabsq(want) * __float128(0x1p-100), __float128(0x1p-1074));
                EXPECT_LE(double(fabsq(sum - want) / allowed), 1.0) << where;
                // For this kernel, exact means equal after rounding both values to double.
                exact += count && double(sum) == double(want);
            }
        }
    }
    // Three kinds with 41 fixtures each, 123 in all. The count of exact results is printed but not
    // checked.
    EXPECT_EQ(total, 3 * 41);
    std::printf("NORM2: %d of %d equal to gfortran (to the norm where gfortran is off it, %d cases)\n", exact, total, gfortran_off);
}

template <class C> std::vector<C> characters(const char *hex)
{
    Bytes b = from_hex(hex);
    // One element too many is allocated and then cut off, so data() still points at storage for an
    // empty string. The copy is skipped then, as the source pointer may be null.
    std::vector<C> out(b.size() / sizeof(C) + 1);
    if (!b.empty()) std::memcpy(out.data(), b.data(), b.size());
    out.resize(b.size() / sizeof(C));
    return out;
}

TEST(ArrayGolden, IndexScanVerify)
{
    for (const Golden_string &g : golden_strings) {
        int32_t got[6];
        const std::string where = std::to_string(g.size) + " " + g.text + " " + g.sub;
        if (g.size == 1) {
            std::vector<uint8_t> s = characters<uint8_t>(g.text), t = characters<uint8_t>(g.sub);
            int32_t n = int32_t(s.size()), m = int32_t(t.size());
            // The order must follow Golden_string::results, forward and backward by turns. The
            // argument 1 in the second of each pair is BACK, and n and m count characters, not
            // bytes.
            int32_t r[6] = {__ZUNf90_chindex1(s.data(), t.data(), n, m), __ZUNf90_chindex1b(s.data(), t.data(), 1, n, m),
                            __ZUNf90_scan(s.data(), t.data(), n, m),     __ZUNf90_scan3(s.data(), t.data(), 1, n, m),
                            __ZUNf90_verify(s.data(), t.data(), n, m),   __ZUNf90_verify3(s.data(), t.data(), 1, n, m)};
            std::memcpy(got, r, sizeof r);
        } else {
            std::vector<uint32_t> s = characters<uint32_t>(g.text), t = characters<uint32_t>(g.sub);
            int32_t n = int32_t(s.size()), m = int32_t(t.size());
            int32_t r[6] = {__ZUNf90_chindex4(s.data(), t.data(), n, m), __ZUNf90_chindex4b(s.data(), t.data(), 1, n, m),
                            __ZUNf90_scan4(s.data(), t.data(), n, m),    __ZUNf90_scan4b(s.data(), t.data(), 1, n, m),
                            __ZUNf90_verify4(s.data(), t.data(), n, m),  __ZUNf90_verify4b(s.data(), t.data(), 1, n, m)};
            std::memcpy(got, r, sizeof r);
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], g.results[i]) << where << " result " << i;
    }
}

// gfortran knows the names DEFAULT, ASCII and ISO_10646; this system also
// JIS_0208, JIS_0213, SHIFT_JIS, UCS_2 and UCS_4, where gfortran says -1.
TEST(ArrayGolden, SelectedCharKind)
{
    // Names for which the two systems differ on purpose. The table must still say -1 for them, so
    // an entry that gfortran comes to know fails the test instead of being hidden by the
    // exception.
    const std::map<std::string, int32_t> only_here = {
        {"UCS_4", 4}, {"UCS_2", 3}, {"SHIFT_JIS", 2}, {"JIS_0208", 2}};
    for (const Golden_char_kind &g : golden_char_kinds) {
        int32_t got = __ZUNf90_cselectu(1, g.name, int32_t(std::strlen(g.name)));
        auto here = only_here.find(g.name);
        if (here != only_here.end()) {
            EXPECT_EQ(g.kind, -1) << g.name;
            EXPECT_EQ(got, here->second) << g.name;
        } else {
            EXPECT_EQ(got, g.kind) << g.name;
        }
    }
}

} // namespace
