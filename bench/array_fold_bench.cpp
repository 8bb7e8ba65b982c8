// Folding of the array intrinsics over constant arrays, each beside the
// bare run-time kernel it reaches, in the same run:
//   - MATMUL of a REAL(4) by a REAL(8) 300 x 300 matrix folded (MATRIX_A
//     converted to double into a scratch copy, the product checked element
//     by element, the result attached) against __ZUNf90_mmr2 on two double
//     buffers of the same extents; the ratio of the two times is the fold's
//     overhead.
//   - RESHAPE with ORDER=[2,1] (a transposing traversal) of a constant
//     INTEGER(4) vector into a 1000-row matrix, and PACK of a constant
//     INTEGER(4) array under a constant LOGICAL(4) array MASK with about
//     half its elements true, at 10^5 and 10^6 elements, each beside the
//     plain loop doing the same moves on the same buffers.  The counter
//     ns_per_element is the time of one element; equal figures at both
//     sizes mean a cost linear in the element count.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "symbols/intrinsic_names.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

using bench_support::set_up;

Inode typed_node(uint32_t ntype, uint32_t code, Shapeptr shape, int rank)
{
    return bench_support::typed_node(ntype, code, DT_REAL, shape, rank);
}

// ---------------------------------------------------------------------------
// MATMUL.

template <class T> T *random_elements(int64_t count, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    T *p = static_cast<T *>(malloc90(uint64_t(count) * sizeof(T)));
    for (int64_t k = 0; k < count; ++k) p[k] = T(u(rng));
    return p;
}

// A constant n x n matrix of the real kind.
template <class T> Inode constant_matrix(uint32_t code, int64_t n, unsigned seed)
{
    Inode a = typed_node(N_ARRAY_CONSTRUCTOR, code, mkshape(Shape_record{2, {n, n}}), 2);
    tree_node(a)->flags = NODE_FLAG_CONSTANT;
    store_valuep(a, random_elements<T>(n * n, seed));
    return a;
}

void matmul_folded(benchmark::State &state)
{
    set_up();
    const int64_t n = state.range(0);
    const Inode a = constant_matrix<float>(CD_REAL4, n, 1);
    const Inode b = constant_matrix<double>(CD_REAL8, n, 2);
    // The reference as the dispatcher types it: REAL(8), rank 2, (n, n).
    const Inode result = typed_node(N_FUNCTION_REFERENCE, CD_REAL8, mkshape(Shape_record{2, {n, n}}), 2);
    for (auto _ : state) {
        arg[0] = int32_t(a);
        arg[1] = int32_t(b);
        arg_present[0] = arg_present[1] = 1;
        tree_node(result)->flags = 0;
        if (!evaluate_matmul(result) || (tree_node(result)->flags & NODE_FLAG_CONSTANT) == 0)
            state.SkipWithError("fold refused");
        benchmark::DoNotOptimize(get_valuep(result));
        free_valuep(result);
    }
    state.counters["ns_per_result_element"] = benchmark::Counter(
        double(n * n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void matmul_bare_kernel(benchmark::State &state)
{
    const int64_t n = state.range(0);
    std::vector<double> a(size_t(n * n)), b(size_t(n * n)), c(size_t(n * n));
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (double &x : a) x = double(float(u(rng)));
    for (double &x : b) x = u(rng);
    for (auto _ : state) {
        __ZUNf90_mmr2(c.data(), a.data(), b.data(), n, n, n);
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_result_element"] = benchmark::Counter(
        double(n * n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(matmul_folded)->Arg(300)->ArgName("n")->Unit(benchmark::kMillisecond);
BENCHMARK(matmul_bare_kernel)->Arg(300)->ArgName("n")->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// RESHAPE and PACK.

constexpr int64_t ROWS = 1000;

Inode constant_node(uint32_t ntype, uint32_t code, uint32_t type, Shapeptr shape, int rank)
{
    Inode n = bench_support::typed_node(ntype, code, type, shape, rank);
    tree_node(n)->flags = NODE_FLAG_CONSTANT;
    return n;
}

Inode int_vector(const std::vector<int32_t> &v, uint32_t code = CD_INTEGER4, uint32_t type = DT_INTEGER)
{
    Inode n = constant_node(N_ARRAY_CONSTRUCTOR, code, type, mkvshape(int64_t(v.size())), 1);
    void *p = malloc90(v.size() * sizeof(int32_t));
    std::memcpy(p, v.data(), v.size() * sizeof(int32_t));
    store_valuep(n, p);
    return n;
}

std::vector<int32_t> values(int64_t n)
{
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int64_t k = 0; k < n; ++k) v[size_t(k)] = int32_t(k * 7 + 1);
    return v;
}

// RESHAPE(SOURCE, [1000, n/1000], ORDER=[2,1]) as a reference with its
// actual arguments, matched and folded by evaluate_reshape.
void reshape_order(benchmark::State &state)
{
    set_up();
    const int64_t n = state.range(0);
    Symbol *named;
    create_new_symbol(nullptr, &named, addchs_("RESHAPE", 7), S_NAME, nullptr);
    Symbol *reshape = look_for_intrinsic(named);
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, PT_leaf(N_NAME, int64_t(find_symptr(reshape))));
    PT_appsub(ref, int_vector(values(n)));
    PT_appsub(ref, int_vector({int32_t(ROWS), int32_t(n / ROWS)}));
    Inode order = int_vector({2, 1});
    PT_appsub(ref, PT_new2(N_KEYWORD_ARGUMENT, PT_leaf(N_ARGUMENT_KEYWORD, int64_t(mkstring("ORDER"))), order));
    for (auto _ : state) {
        if (!evaluate_reshape(ref, 1) || (tree_node(ref)->flags & NODE_FLAG_CONSTANT) == 0)
            state.SkipWithError("fold refused");
        benchmark::DoNotOptimize(get_valuep(ref));
        free_valuep(ref);
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same transposing copy as a plain loop into a new buffer.
void reshape_order_loop(benchmark::State &state)
{
    const int64_t n = state.range(0), cols = n / ROWS;
    const std::vector<int32_t> source = values(n);
    for (auto _ : state) {
        int32_t *out = static_cast<int32_t *>(malloc90(uint64_t(n) * sizeof(int32_t)));
        int64_t k = 0;
        for (int64_t i = 0; i < ROWS; ++i)
            for (int64_t j = 0; j < cols; ++j) out[i + j * ROWS] = source[size_t(k++)];
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<int32_t> mask_values(int64_t n)
{
    std::mt19937 rng{uint32_t(n)};
    std::vector<int32_t> m(static_cast<size_t>(n));
    for (int32_t &e : m) e = int32_t(rng() & 1);
    return m;
}

// PACK(ARRAY, MASK) with both constant, as the checker leaves them.
void pack_mask(benchmark::State &state)
{
    set_up();
    const int64_t n = state.range(0);
    Inode array = int_vector(values(n));
    Inode mask = int_vector(mask_values(n), CD_LOGICAL4, DT_LOGICAL);
    Inode result = PT_create(N_FUNCTION_REFERENCE, 0);
    SET_TYPE_INFO(result, CD_INTEGER4, DT_INTEGER, 4, 0, 1);
    for (auto _ : state) {
        std::memset(arg_present, 0, sizeof arg_present);
        arg[0] = int32_t(array);
        arg[1] = int32_t(mask);
        arg_present[0] = arg_present[1] = 1;
        tree_node(result)->shape = mkshape(Shape_record{1, {-1}});
        if (!evaluate_pack(result) || (tree_node(result)->flags & NODE_FLAG_CONSTANT) == 0)
            state.SkipWithError("fold refused");
        benchmark::DoNotOptimize(get_valuep(result));
        free_valuep(result);
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same selection as a plain loop: count, allocate, copy.
void pack_mask_loop(benchmark::State &state)
{
    const int64_t n = state.range(0);
    const std::vector<int32_t> a = values(n), m = mask_values(n);
    for (auto _ : state) {
        int64_t count = 0;
        for (int64_t k = 0; k < n; ++k) count += m[size_t(k)] != 0;
        int32_t *out = static_cast<int32_t *>(malloc90(uint64_t(count) * sizeof(int32_t)));
        int64_t at = 0;
        for (int64_t k = 0; k < n; ++k)
            if (m[size_t(k)] != 0) out[at++] = a[size_t(k)];
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int64_t n : {100000, 1000000}) b->Arg(n);
    b->ArgName("n")->Unit(benchmark::kMillisecond);
}

BENCHMARK(reshape_order)->Apply(sizes);
BENCHMARK(reshape_order_loop)->Apply(sizes);
BENCHMARK(pack_mask)->Apply(sizes);
BENCHMARK(pack_mask_loop)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
