// Folding of 10^6-element constant arrays through the real and complex
// drivers: REAL(8) + and *, COMPLEX(8) /, REAL(16) (double-double) * and
// half *; and, beside each, the bare kernel over the same elements, so the
// difference is the cost of the driver (unpacked reads, status handling,
// rounding of half elements).  The counter ns_per_element is the time of
// one element.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "arith/arith_kernels.h"
#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

constexpr int64_t N = 1000000;

void set_up()
{
    static bool done = false;
    if (done) return;
    done = true;
    inistr_();
    init_treelib();
    re_init_values_table();
    init_values();
    set_byte_kinds();
    set_default_kinds();
}

Inode array_node(uint32_t ntype, uint32_t code, uint32_t type)
{
    Inode n = PT_create(ntype, 0);
    SET_TYPE_INFO(n, code, type, uint32_t(find_kind(code)), 0, 1);
    tree_node(n)->shape = mkvshape(N);
    tree_node(n)->flags = NODE_FLAG_CONSTANT;
    return n;
}

template <class T> Inode constant_array(uint32_t code, uint32_t type, const std::vector<T> &v)
{
    Inode n = array_node(N_ARRAY_CONSTRUCTOR, code, type);
    void *p = malloc90(v.size() * sizeof(T));
    std::memcpy(p, v.data(), v.size() * sizeof(T));
    store_valuep(n, p);
    return n;
}

void per_element(benchmark::State &state)
{
    state.counters["ns_per_element"] =
        benchmark::Counter(double(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<double> doubles(unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.5, 1e3);
    std::vector<double> v(N);
    for (double &x : v) x = u(rng);
    return v;
}

template <class T> void fold(benchmark::State &state, uint32_t code, uint32_t type, uint32_t ntype,
                             const std::vector<T> &a, const std::vector<T> &b, bool complex)
{
    set_up();
    Inode l = constant_array(code, type, a), r = constant_array(code, type, b);
    const Inode res = array_node(ntype, code, type);
    for (auto _ : state) {
        benchmark::DoNotOptimize(complex ? eval_complex_arith2(res, l, r) : eval_real_arith2(res, l, r));
        free_valuep(res);
    }
    per_element(state);
}

void BM_fold_real8_plus(benchmark::State &state)
{
    fold(state, CD_REAL8, DT_REAL, N_PLUS, doubles(1), doubles(2), false);
}
void BM_kernel_real8_plus(benchmark::State &state)
{
    const auto a = doubles(1), b = doubles(2);
    std::vector<double> r(N);
    for (auto _ : state) {
        for (int64_t i = 0; i < N; ++i) benchmark::DoNotOptimize(d_plus(&r[i], a[i], b[i]));
        benchmark::ClobberMemory();
    }
    per_element(state);
}
void BM_fold_real8_times(benchmark::State &state)
{
    fold(state, CD_REAL8, DT_REAL, N_TIMES, doubles(3), doubles(4), false);
}
void BM_kernel_real8_times(benchmark::State &state)
{
    const auto a = doubles(3), b = doubles(4);
    std::vector<double> r(N);
    for (auto _ : state) {
        for (int64_t i = 0; i < N; ++i) benchmark::DoNotOptimize(d_times(&r[i], a[i], b[i]));
        benchmark::ClobberMemory();
    }
    per_element(state);
}

std::vector<DComplex> dcomplexes(unsigned seed)
{
    const auto re = doubles(seed), im = doubles(seed + 100);
    std::vector<DComplex> v(N);
    for (int64_t i = 0; i < N; ++i) v[i] = {re[i], im[i]};
    return v;
}
void BM_fold_complex8_divide(benchmark::State &state)
{
    fold(state, CD_COMPLEX8, DT_COMPLEX, N_DIVIDE, dcomplexes(5), dcomplexes(6), true);
}
void BM_kernel_complex8_divide(benchmark::State &state)
{
    const auto a = dcomplexes(5), b = dcomplexes(6);
    std::vector<DComplex> r(N);
    for (auto _ : state) {
        for (int64_t i = 0; i < N; ++i)
            benchmark::DoNotOptimize(dc_divide(&r[i], a[i].re, a[i].im, b[i].re, b[i].im));
        benchmark::ClobberMemory();
    }
    per_element(state);
}

std::vector<DDReal> ddreals(unsigned seed)
{
    const auto hi = doubles(seed);
    std::vector<DDReal> v(N);
    for (int64_t i = 0; i < N; ++i) v[i] = {hi[i], hi[i] * 0x1p-60};
    return v;
}
void BM_fold_ddreal_times(benchmark::State &state)
{
    fold(state, CD_DDREAL, DT_REAL, N_TIMES, ddreals(7), ddreals(8), false);
}
void BM_kernel_ddreal_times(benchmark::State &state)
{
    const auto a = ddreals(7), b = ddreals(8);
    std::vector<DDReal> r(N);
    for (auto _ : state) {
        for (int64_t i = 0; i < N; ++i) benchmark::DoNotOptimize(dd_times(&r[i], a[i].hi, a[i].lo, b[i].hi, b[i].lo));
        benchmark::ClobberMemory();
    }
    per_element(state);
}

std::vector<uint16_t> halves(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.5f, 200.0f);
    std::vector<uint16_t> v(N);
    for (uint16_t &h : v) h = half_of(u(rng));
    return v;
}
void BM_fold_half_times(benchmark::State &state)
{
    fold(state, CD_HREAL, DT_REAL, N_TIMES, halves(9), halves(10), false);
}
void BM_kernel_half_times(benchmark::State &state)
{
    // The bare kernel on widened operands, with the rounding to half every
    // array element needs.
    const auto a = halves(9), b = halves(10);
    std::vector<uint16_t> r(N);
    for (auto _ : state) {
        for (int64_t i = 0; i < N; ++i) {
            float t;
            h_times(&t, __ZUNf90_HReal_to_float(a[i]), __ZUNf90_HReal_to_float(b[i]));
            r[i] = uint16_t(__ZUNf90_float_to_HReal(t));
        }
        benchmark::ClobberMemory();
    }
    per_element(state);
}

} // namespace

BENCHMARK(BM_fold_real8_plus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_real8_plus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fold_real8_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_real8_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fold_complex8_divide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_complex8_divide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fold_ddreal_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_ddreal_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fold_half_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_half_times)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
