// The array kernels and the searches of the run-time library:
//   - MATMUL of double, double complex and double-double matrices at 256
//     and 1024 against a naive triple loop (GFLOP/s: 2nmk real operations,
//     8nmk for complex, 2nmk double-double operations for double-double);
//   - TRANSPOSE of a 4096 x 4096 array of 8-byte elements against memcpy of
//     the same bytes (GB/s, bytes read);
//   - CSHIFT of a 4096 x 4096 array of 8-byte elements along DIM 1 and 2;
//   - the duplicate search per width over 10^6 values that hold no
//     duplicate (so every value is read): the bit maps of the narrow
//     widths, the byte map and the hash table of the wide ones;
//   - SCAN and VERIFY per character size on 10^5 characters, with sets of 4
//     (the unrolled compares) and 20 characters (the maps and nested loops).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "zunf90.h"

namespace {

template <class T> std::vector<T> random_matrix(int64_t count, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<T> v(static_cast<size_t>(count));
    for (T &x : v) {
        if constexpr (std::is_same_v<T, double>)
            x = u(rng);
        else if constexpr (std::is_same_v<T, DComplex>)
            x = {u(rng), u(rng)};
        else
            x = {u(rng), u(rng) * 0x1p-54};
    }
    return v;
}

void naive(double *c, const double *a, const double *b, int64_t n, int64_t m, int64_t k)
{
    for (int64_t j = 0; j < k; ++j)
        for (int64_t i = 0; i < n; ++i) {
            double acc = 0;
            for (int64_t l = 0; l < m; ++l) acc += a[i + n * l] * b[l + m * j];
            c[i + n * j] = acc;
        }
}

void naive(DComplex *c, const DComplex *a, const DComplex *b, int64_t n, int64_t m, int64_t k)
{
    for (int64_t j = 0; j < k; ++j)
        for (int64_t i = 0; i < n; ++i) {
            double re = 0, im = 0;
            for (int64_t l = 0; l < m; ++l) {
                const DComplex x = a[i + n * l], y = b[l + m * j];
                re += x.re * y.re - x.im * y.im;
                im += x.im * y.re + x.re * y.im;
            }
            c[i + n * j] = {re, im};
        }
}

void naive(DDReal *c, const DDReal *a, const DDReal *b, int64_t n, int64_t m, int64_t k)
{
    for (int64_t j = 0; j < k; ++j)
        for (int64_t i = 0; i < n; ++i) {
            DDReal acc{0, 0};
            for (int64_t l = 0; l < m; ++l) {
                const DDReal x = a[i + n * l], y = b[l + m * j];
                DDReal p = __ZUNf90_dd_TIMES_dd(x.hi, x.lo, y.hi, y.lo);
                acc = __ZUNf90_dd_PLUS_dd(acc.hi, acc.lo, p.hi, p.lo);
            }
            c[i + n * j] = acc;
        }
}

template <class T, void (*Kernel)(T *, const T *, const T *, int64_t, int64_t, int64_t)>
void BM_matmul(benchmark::State &state)
{
    const int64_t n = state.range(0);
    const bool use_naive = state.range(1) != 0;
    std::vector<T> a = random_matrix<T>(n * n, 1), b = random_matrix<T>(n * n, 2), c(size_t(n * n));
    for (auto _ : state) {
        if (use_naive)
            naive(c.data(), a.data(), b.data(), n, n, n);
        else
            Kernel(c.data(), a.data(), b.data(), n, n, n);
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    const double per_product = std::is_same_v<T, DComplex> ? 8 : 2;
    state.counters["GFLOP/s"] = benchmark::Counter(per_product * double(n) * double(n) * double(n) * 1e-9,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// Args: extent, naive (1) or the kernel (0).  The 1024 runs are long; one
// iteration each.
BENCHMARK(BM_matmul<double, __ZUNf90_mmr2>)->Name("matmul_r2")->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_matmul<double, __ZUNf90_mmr2>)->Name("matmul_r2")->Args({1024, 0})->Args({1024, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_matmul<DComplex, __ZUNf90_mmc2>)->Name("matmul_c2")->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_matmul<DComplex, __ZUNf90_mmc2>)->Name("matmul_c2")->Args({1024, 0})->Args({1024, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_matmul<DDReal, __ZUNf90_mmdd>)->Name("matmul_dd")->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_matmul<DDReal, __ZUNf90_mmdd>)->Name("matmul_dd")->Args({1024, 0})->Args({1024, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int64_t SIDE = 4096;

void BM_transpose(benchmark::State &state)
{
    std::vector<uint64_t> source(static_cast<size_t>(SIDE * SIDE)), result(source.size());
    std::iota(source.begin(), source.end(), 0);
    for (auto _ : state) {
        __ZUNf90_transpose(source.data(), result.data(), SIDE, SIDE, 8, 8, SIDE * 8, 8, SIDE * 8);
        benchmark::ClobberMemory();
    }
    state.counters["GB/s"] = benchmark::Counter(double(SIDE * SIDE * 8) * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_transpose)->Name("transpose_4096x4096_8byte")->Unit(benchmark::kMillisecond);

void BM_memcpy(benchmark::State &state)
{
    std::vector<uint64_t> source(static_cast<size_t>(SIDE * SIDE), 1), result(source.size());
    for (auto _ : state) {
        std::memcpy(result.data(), source.data(), source.size() * 8);
        benchmark::ClobberMemory();
    }
    state.counters["GB/s"] = benchmark::Counter(double(SIDE * SIDE * 8) * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_memcpy)->Name("memcpy_4096x4096_8byte")->Unit(benchmark::kMillisecond);

void BM_cshift(benchmark::State &state)
{
    const int64_t dim = state.range(0);
    std::vector<uint64_t> source(static_cast<size_t>(SIDE * SIDE)), result(source.size());
    std::iota(source.begin(), source.end(), 0);
    const __ZUNf90_DopeDim dims[2] = {{SIDE, 8, 0}, {SIDE, SIDE * 8, 0}};
    for (auto _ : state) {
        __ZUNf90_cshift_x(0, 0, 2, source.data(), dims, 1000, dim, result.data(), 8);
        benchmark::ClobberMemory();
    }
    state.counters["GB/s"] = benchmark::Counter(double(SIDE * SIDE * 8) * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_cshift)->Name("cshift_4096x4096_8byte_dim")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

constexpr int64_t N_VALUES = 1000000;

// 10^6 values, none twice among those that count.  Args: width in bytes;
// for the wide widths, 0 no range (the hash table) or 1 the range of the
// values (the byte map).  The narrow widths count a range of distinct
// values and skip the rest, which lie below it.
template <class T>
void BM_finddup(benchmark::State &state)
{
    const bool ranged = state.range(0) != 0;
    std::mt19937_64 rng(7);
    std::vector<T> values(static_cast<size_t>(N_VALUES));
    int64_t lo = 1, hi = -1;
    if constexpr (sizeof(T) <= 2) {
        const int64_t distinct = sizeof(T) == 1 ? 100 : 10000;
        for (T &v : values) v = T(-1 - int64_t(rng() % (sizeof(T) == 1 ? 128 : 32768)));
        for (int64_t i = 0; i < distinct; ++i) values[size_t(i * (N_VALUES / distinct))] = T(i);
        lo = 0;
        hi = distinct - 1;
    } else {
        std::iota(values.begin(), values.end(), T(1));
        std::shuffle(values.begin(), values.end(), rng);
        if (ranged) {
            lo = 1;
            hi = N_VALUES;
        }
    }
    int64_t found = 0;
    int32_t (*find)(const void *, int64_t, int64_t, int64_t, int64_t, int64_t *) =
        sizeof(T) == 1   ? __ZUNf90_finddup_in_range8
        : sizeof(T) == 2 ? __ZUNf90_finddup_in_range16
        : sizeof(T) == 4 ? __ZUNf90_finddup_in_range32
                         : __ZUNf90_finddup_in_range64;
    for (auto _ : state) {
        int32_t r = find(values.data(), N_VALUES, sizeof(T), lo, hi, &found);
        if (r != 0) state.SkipWithError("a duplicate was found");
        benchmark::DoNotOptimize(r);
    }
    state.counters["Mvalue/s"] = benchmark::Counter(double(N_VALUES) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_finddup<int8_t>)->Name("finddup8_bitmap")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_finddup<int16_t>)->Name("finddup16_bitmap")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_finddup<int32_t>)->Name("finddup32")->ArgName("byte_map")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_finddup<int64_t>)->Name("finddup64")->ArgName("byte_map")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int32_t N_CHARS = 100000;

// SCAN for a character that is only at the end; VERIFY of a string whose
// only stranger is at the end.  Args: set length.
template <class C>
void BM_search(benchmark::State &state, bool verify)
{
    const int32_t setlen = int32_t(state.range(0));
    std::vector<C> set(static_cast<size_t>(setlen)), text(static_cast<size_t>(N_CHARS));
    for (int32_t i = 0; i < setlen; ++i) set[size_t(i)] = C(0x41 + i);
    for (int32_t i = 0; i < N_CHARS; ++i) text[size_t(i)] = verify ? set[size_t(i % setlen)] : C(0x61 + i % 7);
    text.back() = verify ? C(0x7E) : set[0];
    for (auto _ : state) {
        int32_t r;
        if constexpr (sizeof(C) == 1)
            r = verify ? __ZUNf90_verify(text.data(), set.data(), N_CHARS, setlen)
                       : __ZUNf90_scan(text.data(), set.data(), N_CHARS, setlen);
        else if constexpr (sizeof(C) == 2)
            r = verify ? __ZUNf90_verify2(text.data(), set.data(), N_CHARS, setlen)
                       : __ZUNf90_scan2(text.data(), set.data(), N_CHARS, setlen);
        else
            r = verify ? __ZUNf90_verify4(text.data(), set.data(), N_CHARS, setlen)
                       : __ZUNf90_scan4(text.data(), set.data(), N_CHARS, setlen);
        if (r != N_CHARS) state.SkipWithError("wrong position");
        benchmark::DoNotOptimize(r);
    }
    state.counters["Mchar/s"] = benchmark::Counter(double(N_CHARS) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}
void BM_scan1(benchmark::State &state) { BM_search<uint8_t>(state, false); }
BENCHMARK(BM_scan1)->Arg(4)->Arg(20);
void BM_scan2(benchmark::State &state) { BM_search<uint16_t>(state, false); }
BENCHMARK(BM_scan2)->Arg(4)->Arg(20);
void BM_scan4(benchmark::State &state) { BM_search<uint32_t>(state, false); }
BENCHMARK(BM_scan4)->Arg(4)->Arg(20);
void BM_verify1(benchmark::State &state) { BM_search<uint8_t>(state, true); }
BENCHMARK(BM_verify1)->Arg(4)->Arg(20);
void BM_verify2(benchmark::State &state) { BM_search<uint16_t>(state, true); }
BENCHMARK(BM_verify2)->Arg(4)->Arg(20);
void BM_verify4(benchmark::State &state) { BM_search<uint32_t>(state, true); }
BENCHMARK(BM_verify4)->Arg(4)->Arg(20);

} // namespace

BENCHMARK_MAIN();
