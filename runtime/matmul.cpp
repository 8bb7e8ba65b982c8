// MATMUL of column-major element buffers, for every numeric and logical
// kind: matrix times matrix (mm), matrix times vector (mv), vector times
// matrix (vm).
//
// Every result element is one sum over the inner index l, in increasing l,
// from zero: each product is formed completely and then added, in the
// precision of its kind (integers wrap at their width, computed unsigned;
// logicals OR together the bitwise AND of the stored values).  The sums are
// therefore the same whatever the blocking, for every kind but half: a
// half matrix product keeps its partial sums as half values in the result
// between blocks of HALF_BLOCK inner indices, so it is rounded after every
// HALF_BLOCK terms, while the vector forms round once.
//
// The matrix product is blocked in tiles of T (per kind) over columns, rows
// and the inner index.  Kinds whose running sum is exact in the element
// type keep it in the result between inner blocks; inside a block the
// kinds the processor multiplies directly work on two rows and two columns
// at a time in four running sums, double-double runs the rows innermost;
// the half kinds, whose running sum is single, take one result element at
// a time through each inner block.

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "double_double_inline.h"
#include "zunf90.h"

namespace {

// Besides setting the tile, this value decides results: mmh and mmhc store and reload each partial
// sum after every block, so with m = 100 an element is rounded to half after l = 35, 71 and 99.
// Another value would move those roundings. The tile sizes of the other kinds can change without
// altering a sum.
constexpr int64_t HALF_BLOCK = 36;
// An HComplex is one packed integer, with the real part in bits 0-15 and the imaginary part in the
// 16 bits above it.
constexpr int HALF_BITS = 16;
constexpr uint32_t HALF_MASK = 0xFFFF;

// The loops below know a kind only through its Ops struct: Elem is what the buffers hold, Acc is
// what the running sum is kept in, and load and store convert between them. When the two types are
// the same, exact_in_element lets the loops use the result buffer itself as the running sum.
template <class T> struct Real_ops {
    using Elem = T;
    using Acc = T;
    static Acc zero() { return T(0); }
    static Acc load(Elem e) { return e; }
    static Elem store(Acc a) { return a; }
    static Acc add_product(Acc acc, Elem a, Elem b)
    {
        // The product has a statement of its own so that it is rounded to T before the addition.
        // Written as one expression, a compiler that contracts within expressions could fuse the
        // two into a single rounding and change the low bits.
        T p = a * b;
        return acc + p;
    }
};

template <class C> struct Complex_ops {
    using Elem = C;
    using Acc = C;
    static Acc zero() { return C{0, 0}; }
    static Acc load(Elem e) { return e; }
    static Elem store(Acc a) { return a; }
    static Acc add_product(Acc acc, Elem a, Elem b)
    {
        // The plain four-product formula: (1, 2) times (3, 4) gives rr = 3, ii = 8, ir = 6, ri =
        // 4, hence (-5, 10). Both parts of the product are finished before acc is touched; adding
        // rr and then subtracting ii from the sum would round differently.
        auto rr = a.re * b.re, ii = a.im * b.im, ir = a.im * b.re, ri = a.re * b.im;
        auto re = rr - ii, im = ir + ri;
        return C{acc.re + re, acc.im + im};
    }
};

// Unsigned arithmetic makes overflow wrap instead of being undefined. For int8_t, 100 * 3 = 300 is
// cut to 44, and -1 * -1 becomes 255 * 255 = 65025, whose low byte is 1 as it should be.
template <class T> struct Integer_ops {
    using Elem = T;
    using Acc = T;
    using U = std::make_unsigned_t<T>;
    static Acc zero() { return 0; }
    static Acc load(Elem e) { return e; }
    static Elem store(Acc a) { return a; }
    static Acc add_product(Acc acc, Elem a, Elem b)
    {
        // In 64-bit unsigned arithmetic, which wraps, then cut to the width.
        uint64_t p = uint64_t(U(a)) * uint64_t(U(b));
        // The casts to uint64_t also matter for the narrow kinds: two uint16_t operands would
        // promote to int, and 65535 * 65535 overflows a 32-bit int.
        return T(U(uint64_t(U(acc)) + p));
    }
};

// A result is a bit pattern and is not normalised to 0 or 1: elements 3 and 2 contribute 2, while
// 1 and 2 share no bit and contribute 0. The cast back to T is needed because the narrow kinds
// promote to int.
template <class T> struct Logical_ops {
    using Elem = T;
    using Acc = T;
    static Acc zero() { return 0; }
    static Acc load(Elem e) { return e; }
    static Elem store(Acc a) { return a; }
    static Acc add_product(Acc acc, Elem a, Elem b) { return T(acc | (a & b)); }
};

// Acc differs from Elem here, which makes exact_in_element false and sends this kind through the
// branches that call load and store explicitly.
struct Half_ops {
    using Elem = uint16_t;
    using Acc = float;
    static Acc zero() { return 0.0f; }
    static Acc load(Elem e) { return __ZUNf90_HReal_to_float(e); }
    // Narrowing follows the current rounding mode and can overflow. In round-to-nearest a partial
    // sum of 70000 at the end of a block is stored as infinity, and later negative terms cannot
    // bring it back.
    static Elem store(Acc a) { return uint16_t(__ZUNf90_float_to_HReal(a)); }
    static Acc add_product(Acc acc, Elem a, Elem b)
    {
        // This product is exact: two 11-bit significands need at most 22 of the 24 bits of a
        // single, and the exponent stays well inside its range. Only the addition to acc rounds.
        float p = __ZUNf90_HReal_to_float(a) * __ZUNf90_HReal_to_float(b);
        return acc + p;
    }
};

struct Half_complex_ops {
    using Elem = HComplex;
    using Acc = Complex;
    static Complex widen(Elem e)
    {
        // Widening is exact, so unpacking an element again for every product costs time but no
        // accuracy.
        return Complex{__ZUNf90_HReal_to_float(e & HALF_MASK), __ZUNf90_HReal_to_float(e >> HALF_BITS)};
    }
    static Acc zero() { return Complex{0.0f, 0.0f}; }
    static Acc load(Elem e) { return widen(e); }
    static Elem store(Acc a)
    {
        // The mask keeps the real part from reaching the imaginary half. For example (1, 2) packs
        // as 0x3C00 | 0x4000 << 16 = 0x40003C00.
        return (__ZUNf90_float_to_HReal(a.re) & HALF_MASK) | (__ZUNf90_float_to_HReal(a.im) << HALF_BITS);
    }
    // The arithmetic is that of single-precision complex. Unlike Half_ops, the product itself can
    // round here, when its two exact partial products are subtracted or added.
    static Acc add_product(Acc acc, Elem a, Elem b) { return Complex_ops<Complex>::add_product(acc, widen(a), widen(b)); }
};

// The running sum is a hi and lo pair just like the elements, so it can rest in the result between
// blocks without loss. Every addition still rounds, which is why the terms must arrive in the same
// order of l in every loop form.
struct Dd_ops {
    using Elem = DDReal;
    using Acc = DDReal;
    static Acc zero() { return DDReal{0.0, 0.0}; }
    static Acc load(Elem e) { return e; }
    static Elem store(Acc a) { return a; }
    static Acc add_product(Acc acc, Elem a, Elem b)
    {
        DDReal p = dd_inline::times_dd(a.hi, a.lo, b.hi, b.lo);
        return dd_inline::plus_dd(acc.hi, acc.lo, p.hi, p.lo);
    }
};

struct Ddc_ops {
    using Elem = DDComplex;
    using Acc = DDComplex;
    static Acc zero() { return DDComplex{{0.0, 0.0}, {0.0, 0.0}}; }
    static Acc load(Elem e) { return e; }
    static Elem store(Acc a) { return a; }
    static Acc add_product(Acc acc, Elem a, Elem b)
    {
        using namespace dd_inline;
        DDReal rr = times_dd(a.re.hi, a.re.lo, b.re.hi, b.re.lo);
        DDReal ii = times_dd(a.im.hi, a.im.lo, b.im.hi, b.im.lo);
        DDReal ri = times_dd(a.re.hi, a.re.lo, b.im.hi, b.im.lo);
        DDReal ir = times_dd(a.im.hi, a.im.lo, b.re.hi, b.re.lo);
        // The complex product is completed in double-double before either part is added to acc, as
        // in Complex_ops. The imaginary part is taken as ri + ir, the reverse of the operand order
        // used there.
        DDReal re = minus_dd(rr.hi, rr.lo, ii.hi, ii.lo);
        DDReal im = plus_dd(ri.hi, ri.lo, ir.hi, ir.lo);
        return DDComplex{plus_dd(acc.re.hi, acc.re.lo, re.hi, re.lo), plus_dd(acc.im.hi, acc.im.lo, im.hi, im.lo)};
    }
};

// Whether the running sum can live in the element type without rounding.
template <class Ops> constexpr bool exact_in_element = std::is_same_v<typename Ops::Acc, typename Ops::Elem>;

// Whether the processor multiplies the elements directly, so that four
// running sums fit in registers (not so for double-double).
template <class Ops>
constexpr bool register_blocked =
    exact_in_element<Ops> && !std::is_same_v<Ops, Dd_ops> && !std::is_same_v<Ops, Ddc_ops>;

template <class Ops> void fill_zero(typename Ops::Elem *y, int64_t count)
{
    // Going through store gives the zero in the element's own encoding, including the packed half
    // kinds. The count must not be negative; the callers clamp or test their extents first.
    std::fill(y, y + count, Ops::store(Ops::zero()));
}

// One block of C receives the products of the inner indices l0 .. l1 - 1,
// in increasing l, two rows and two columns at a time in four running
// sums (one row or column for an odd remainder).
template <class Ops>
void add_block_products(typename Ops::Elem *c, const typename Ops::Elem *a, const typename Ops::Elem *b, int64_t n,
                        int64_t m, int64_t i0, int64_t i1, int64_t j0, int64_t j1, int64_t l0, int64_t l1)
{
    // The block is added to what c already holds, so the caller must have zeroed it before the
    // first inner block. The strides n and m are the full column lengths of the matrices, not the
    // size of the block.
    int64_t j = j0;
    // Columns are taken in pairs: for j0 = 0 and j1 = 5 this loop handles 0-1 and 2-3 and leaves j
    // = 4 to the code after it.
    for (; j + 1 < j1; j += 2) {
        const auto *b0 = b + m * j, *b1 = b0 + m;
        auto *c0 = c + n * j, *c1 = c0 + n;
        int64_t i = i0;
        for (; i + 1 < i1; i += 2) {
            // Each sum resumes from the value left by the previous inner block, so an element
            // gathers its terms in increasing l across blocks just as in one long loop.
            auto s00 = c0[i], s10 = c0[i + 1], s01 = c1[i], s11 = c1[i + 1];
            for (int64_t l = l0; l < l1; ++l) {
                // Four loads serve four products, since each element of A and of B is used in two
                // sums. The sums never mix, so the pairing changes no result.
                const auto x0 = a[i + n * l], x1 = a[i + 1 + n * l], y0 = b0[l], y1 = b1[l];
                s00 = Ops::add_product(s00, x0, y0);
                s10 = Ops::add_product(s10, x1, y0);
                s01 = Ops::add_product(s01, x0, y1);
                s11 = Ops::add_product(s11, x1, y1);
            }
            c0[i] = s00;
            c0[i + 1] = s10;
            c1[i] = s01;
            c1[i + 1] = s11;
        }
        // An odd last row, still with two columns at a time.
        if (i < i1) {
            auto s0 = c0[i], s1 = c1[i];
            for (int64_t l = l0; l < l1; ++l) {
                const auto x = a[i + n * l];
                s0 = Ops::add_product(s0, x, b0[l]);
                s1 = Ops::add_product(s1, x, b1[l]);
            }
            c0[i] = s0;
            c1[i] = s1;
        }
    }
    // An odd last column, one row at a time over the whole row range of the block, with the same
    // order of l.
    if (j < j1) {
        const auto *b0 = b + m * j;
        auto *c0 = c + n * j;
        for (int64_t i = i0; i < i1; ++i) {
            auto s = c0[i];
            for (int64_t l = l0; l < l1; ++l) s = Ops::add_product(s, a[i + n * l], b0[l]);
            c0[i] = s;
        }
    }
}

// C(n, k) = A(n, m) B(m, k) in tiles of T.
template <class Ops, int64_t T>
void matrix_times_matrix(typename Ops::Elem *c, const typename Ops::Elem *a, const typename Ops::Elem *b,
                         int64_t n, int64_t m, int64_t k)
{
    // A negative extent counts as zero, which keeps the strides and fill counts below valid.
    n = std::max<int64_t>(n, 0);
    m = std::max<int64_t>(m, 0);
    k = std::max<int64_t>(k, 0);
    if (n == 0 || k == 0) return;
    // An empty sum is zero, so C must still be written although A and B have no elements to read.
    if (m == 0) {
        fill_zero<Ops>(c, n * k);
        return;
    }
    const auto zero = Ops::store(Ops::zero());
    for (int64_t j0 = 0; j0 < k; j0 += T) {
        // The last tile is cut short: k = 100 with T = 48 gives columns 0-47, 48-95 and 96-99.
        const int64_t j1 = std::min(k, j0 + T);
        for (int64_t i0 = 0; i0 < n; i0 += T) {
            const int64_t i1 = std::min(n, i0 + T);
            // Zeroing belongs here, once per tile of C and ahead of the l0 loop. Inside that loop
            // it would wipe the sums of earlier inner blocks. C is cleared while parts of A and B
            // are still unread, so it must not overlap them.
            for (int64_t j = j0; j < j1; ++j) std::fill(c + n * j + i0, c + n * j + i1, zero);
            for (int64_t l0 = 0; l0 < m; l0 += T) {
                const int64_t l1 = std::min(m, l0 + T);
                if constexpr (register_blocked<Ops>) {
                    add_block_products<Ops>(c, a, b, n, m, i0, i1, j0, j1, l0, l1);
                } else if constexpr (exact_in_element<Ops>) {
                    // Double-double: one element of B is held while a column piece of A is walked
                    // contiguously. The l loop encloses the i loop, so each cj[i] still receives
                    // its terms in increasing l.
                    for (int64_t j = j0; j < j1; ++j) {
                        auto *cj = c + n * j;
                        for (int64_t l = l0; l < l1; ++l) {
                            const auto blj = b[l + m * j];
                            const auto *al = a + n * l;
                            for (int64_t i = i0; i < i1; ++i) cj[i] = Ops::add_product(cj[i], al[i], blj);
                        }
                    }
                } else {
                    for (int64_t j = j0; j < j1; ++j) {
                        auto *cj = c + n * j;
                        for (int64_t i = i0; i < i1; ++i) {
                            // The half kinds round once per inner block, at the store below; the
                            // load picks up the previous block's rounded sum, or the zero filled
                            // in above.
                            auto acc = Ops::load(cj[i]);
                            for (int64_t l = l0; l < l1; ++l) acc = Ops::add_product(acc, a[i + n * l], b[l + m * j]);
                            cj[i] = Ops::store(acc);
                        }
                    }
                }
            }
        }
    }
}

// y(n) = A(n, m) x(m).
template <class Ops>
void matrix_times_vector(typename Ops::Elem *y, const typename Ops::Elem *a, const typename Ops::Elem *x,
                         int64_t n, int64_t m)
{
    if (n <= 0) return;
    if (m < 1) {
        fill_zero<Ops>(y, n);
        return;
    }
    // The result vector serves as the running sums and is cleared before A and x are read, so y
    // must not overlap either of them.
    if constexpr (exact_in_element<Ops>) {
        // The same sums with the rows innermost.
        fill_zero<Ops>(y, n);
        for (int64_t l = 0; l < m; ++l) {
            const auto xl = x[l];
            const auto *al = a + n * l;
            for (int64_t i = 0; i < n; ++i) y[i] = Ops::add_product(y[i], al[i], xl);
        }
    } else {
        // The sum stays in single precision over all m terms and is rounded once. With m above
        // HALF_BLOCK the result can therefore differ from a matrix product whose right operand has
        // one column.
        for (int64_t i = 0; i < n; ++i) {
            auto acc = Ops::zero();
            for (int64_t l = 0; l < m; ++l) acc = Ops::add_product(acc, a[i + n * l], x[l]);
            y[i] = Ops::store(acc);
        }
    }
}

// y(k) = x(m) B(m, k); the left factor of each product is x(l).
template <class Ops>
void vector_times_matrix(typename Ops::Elem *y, const typename Ops::Elem *x, const typename Ops::Elem *b,
                         int64_t m, int64_t k)
{
    if (k <= 0) return;
    if (m < 1) {
        fill_zero<Ops>(y, k);
        return;
    }
    // No tiling is needed, as x and each column of B are read contiguously. y[j] is written before
    // later columns are computed, and those read x again, so y must not overlap x or B.
    for (int64_t j = 0; j < k; ++j) {
        auto acc = Ops::zero();
        const auto *bj = b + m * j;
        for (int64_t l = 0; l < m; ++l) acc = Ops::add_product(acc, x[l], bj[l]);
        y[j] = Ops::store(acc);
    }
}

} // namespace

extern "C" {

// The extents run n, m, k with the inner one in the middle: c is n by k, a is n by m and b is m by
// k. The mv forms take n, m and the vm forms m, k.
void __ZUNf90_mmr1(float *c, const float *a, const float *b, int64_t n, int64_t m, int64_t k)
{
    // A tile of 48 by 48 floats is 9216 bytes; the double version uses 32 by 32, or 8192 bytes.
    matrix_times_matrix<Real_ops<float>, 48>(c, a, b, n, m, k);
}
void __ZUNf90_mvr1(float *y, const float *a, const float *x, int64_t n, int64_t m)
{
    matrix_times_vector<Real_ops<float>>(y, a, x, n, m);
}
void __ZUNf90_vmr1(float *y, const float *x, const float *b, int64_t m, int64_t k)
{
    vector_times_matrix<Real_ops<float>>(y, x, b, m, k);
}
void __ZUNf90_mmr2(double *c, const double *a, const double *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Real_ops<double>, 32>(c, a, b, n, m, k);
}
void __ZUNf90_mvr2(double *y, const double *a, const double *x, int64_t n, int64_t m)
{
    matrix_times_vector<Real_ops<double>>(y, a, x, n, m);
}
void __ZUNf90_vmr2(double *y, const double *x, const double *b, int64_t m, int64_t k)
{
    vector_times_matrix<Real_ops<double>>(y, x, b, m, k);
}
void __ZUNf90_mmc1(Complex *c, const Complex *a, const Complex *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Complex_ops<Complex>, 32>(c, a, b, n, m, k);
}
void __ZUNf90_mvc1(Complex *y, const Complex *a, const Complex *x, int64_t n, int64_t m)
{
    matrix_times_vector<Complex_ops<Complex>>(y, a, x, n, m);
}
void __ZUNf90_vmc1(Complex *y, const Complex *x, const Complex *b, int64_t m, int64_t k)
{
    vector_times_matrix<Complex_ops<Complex>>(y, x, b, m, k);
}
void __ZUNf90_mmc2(DComplex *c, const DComplex *a, const DComplex *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Complex_ops<DComplex>, 24>(c, a, b, n, m, k);
}
void __ZUNf90_mvc2(DComplex *y, const DComplex *a, const DComplex *x, int64_t n, int64_t m)
{
    matrix_times_vector<Complex_ops<DComplex>>(y, a, x, n, m);
}
void __ZUNf90_vmc2(DComplex *y, const DComplex *x, const DComplex *b, int64_t m, int64_t k)
{
    vector_times_matrix<Complex_ops<DComplex>>(y, x, b, m, k);
}
void __ZUNf90_mmi1(int8_t *c, const int8_t *a, const int8_t *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Integer_ops<int8_t>, 36>(c, a, b, n, m, k);
}
void __ZUNf90_mvi1(int8_t *y, const int8_t *a, const int8_t *x, int64_t n, int64_t m)
{
    matrix_times_vector<Integer_ops<int8_t>>(y, a, x, n, m);
}
void __ZUNf90_vmi1(int8_t *y, const int8_t *x, const int8_t *b, int64_t m, int64_t k)
{
    // The sum wraps at the element width too: x = (100, 100) against a column (1, 1) gives 200,
    // stored as -56.
    vector_times_matrix<Integer_ops<int8_t>>(y, x, b, m, k);
}
void __ZUNf90_mmi2(int16_t *c, const int16_t *a, const int16_t *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Integer_ops<int16_t>, 34>(c, a, b, n, m, k);
}
void __ZUNf90_mvi2(int16_t *y, const int16_t *a, const int16_t *x, int64_t n, int64_t m)
{
    matrix_times_vector<Integer_ops<int16_t>>(y, a, x, n, m);
}
void __ZUNf90_vmi2(int16_t *y, const int16_t *x, const int16_t *b, int64_t m, int64_t k)
{
    vector_times_matrix<Integer_ops<int16_t>>(y, x, b, m, k);
}
void __ZUNf90_mmi3(int32_t *c, const int32_t *a, const int32_t *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Integer_ops<int32_t>, 30>(c, a, b, n, m, k);
}
void __ZUNf90_mvi3(int32_t *y, const int32_t *a, const int32_t *x, int64_t n, int64_t m)
{
    matrix_times_vector<Integer_ops<int32_t>>(y, a, x, n, m);
}
void __ZUNf90_vmi3(int32_t *y, const int32_t *x, const int32_t *b, int64_t m, int64_t k)
{
    vector_times_matrix<Integer_ops<int32_t>>(y, x, b, m, k);
}
void __ZUNf90_mmi4(int64_t *c, const int64_t *a, const int64_t *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Integer_ops<int64_t>, 26>(c, a, b, n, m, k);
}
void __ZUNf90_mvi4(int64_t *y, const int64_t *a, const int64_t *x, int64_t n, int64_t m)
{
    matrix_times_vector<Integer_ops<int64_t>>(y, a, x, n, m);
}
void __ZUNf90_vmi4(int64_t *y, const int64_t *x, const int64_t *b, int64_t m, int64_t k)
{
    vector_times_matrix<Integer_ops<int64_t>>(y, x, b, m, k);
}
void __ZUNf90_mml1(uint8_t *c, const uint8_t *a, const uint8_t *b, int64_t n, int64_t m, int64_t k)
{
    // The logical kinds use the same tile sizes as the integers of equal width: 36, 34, 30 and 26.
    matrix_times_matrix<Logical_ops<uint8_t>, 36>(c, a, b, n, m, k);
}
void __ZUNf90_mvl1(uint8_t *y, const uint8_t *a, const uint8_t *x, int64_t n, int64_t m)
{
    matrix_times_vector<Logical_ops<uint8_t>>(y, a, x, n, m);
}
void __ZUNf90_vml1(uint8_t *y, const uint8_t *x, const uint8_t *b, int64_t m, int64_t k)
{
    vector_times_matrix<Logical_ops<uint8_t>>(y, x, b, m, k);
}
void __ZUNf90_mml2(uint16_t *c, const uint16_t *a, const uint16_t *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Logical_ops<uint16_t>, 34>(c, a, b, n, m, k);
}
void __ZUNf90_mvl2(uint16_t *y, const uint16_t *a, const uint16_t *x, int64_t n, int64_t m)
{
    matrix_times_vector<Logical_ops<uint16_t>>(y, a, x, n, m);
}
void __ZUNf90_vml2(uint16_t *y, const uint16_t *x, const uint16_t *b, int64_t m, int64_t k)
{
    vector_times_matrix<Logical_ops<uint16_t>>(y, x, b, m, k);
}
void __ZUNf90_mml3(uint32_t *c, const uint32_t *a, const uint32_t *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Logical_ops<uint32_t>, 30>(c, a, b, n, m, k);
}
void __ZUNf90_mvl3(uint32_t *y, const uint32_t *a, const uint32_t *x, int64_t n, int64_t m)
{
    matrix_times_vector<Logical_ops<uint32_t>>(y, a, x, n, m);
}
void __ZUNf90_vml3(uint32_t *y, const uint32_t *x, const uint32_t *b, int64_t m, int64_t k)
{
    vector_times_matrix<Logical_ops<uint32_t>>(y, x, b, m, k);
}
void __ZUNf90_mml4(uint64_t *c, const uint64_t *a, const uint64_t *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Logical_ops<uint64_t>, 26>(c, a, b, n, m, k);
}
void __ZUNf90_mvl4(uint64_t *y, const uint64_t *a, const uint64_t *x, int64_t n, int64_t m)
{
    matrix_times_vector<Logical_ops<uint64_t>>(y, a, x, n, m);
}
void __ZUNf90_vml4(uint64_t *y, const uint64_t *x, const uint64_t *b, int64_t m, int64_t k)
{
    vector_times_matrix<Logical_ops<uint64_t>>(y, x, b, m, k);
}
void __ZUNf90_mmh(uint16_t *c, const uint16_t *a, const uint16_t *b, int64_t n, int64_t m, int64_t k)
{
    // The tile must remain HALF_BLOCK, because for the half kinds it fixes where partial sums are
    // rounded.
    matrix_times_matrix<Half_ops, HALF_BLOCK>(c, a, b, n, m, k);
}
void __ZUNf90_mvh(uint16_t *y, const uint16_t *a, const uint16_t *x, int64_t n, int64_t m)
{
    matrix_times_vector<Half_ops>(y, a, x, n, m);
}
void __ZUNf90_vmh(uint16_t *y, const uint16_t *x, const uint16_t *b, int64_t m, int64_t k)
{
    vector_times_matrix<Half_ops>(y, x, b, m, k);
}
void __ZUNf90_mmhc(HComplex *c, const HComplex *a, const HComplex *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Half_complex_ops, HALF_BLOCK>(c, a, b, n, m, k);
}
void __ZUNf90_mvhc(HComplex *y, const HComplex *a, const HComplex *x, int64_t n, int64_t m)
{
    matrix_times_vector<Half_complex_ops>(y, a, x, n, m);
}
void __ZUNf90_vmhc(HComplex *y, const HComplex *x, const HComplex *b, int64_t m, int64_t k)
{
    vector_times_matrix<Half_complex_ops>(y, x, b, m, k);
}
void __ZUNf90_mmdd(DDReal *c, const DDReal *a, const DDReal *b, int64_t n, int64_t m, int64_t k)
{
    // Dd_ops and Ddc_ops are excluded from register_blocked, so these products take the branch
    // with the rows innermost.
    matrix_times_matrix<Dd_ops, 36>(c, a, b, n, m, k);
}
void __ZUNf90_mvdd(DDReal *y, const DDReal *a, const DDReal *x, int64_t n, int64_t m)
{
    matrix_times_vector<Dd_ops>(y, a, x, n, m);
}
void __ZUNf90_vmdd(DDReal *y, const DDReal *x, const DDReal *b, int64_t m, int64_t k)
{
    vector_times_matrix<Dd_ops>(y, x, b, m, k);
}
void __ZUNf90_mmddc(DDComplex *c, const DDComplex *a, const DDComplex *b, int64_t n, int64_t m, int64_t k)
{
    matrix_times_matrix<Ddc_ops, 36>(c, a, b, n, m, k);
}
void __ZUNf90_mvddc(DDComplex *y, const DDComplex *a, const DDComplex *x, int64_t n, int64_t m)
{
    matrix_times_vector<Ddc_ops>(y, a, x, n, m);
}
void __ZUNf90_vmddc(DDComplex *y, const DDComplex *x, const DDComplex *b, int64_t m, int64_t k)
{
    vector_times_matrix<Ddc_ops>(y, x, b, m, k);
}

} // extern "C"
