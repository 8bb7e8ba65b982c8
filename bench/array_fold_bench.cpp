// Folding of the array intrinsics over constant arrays, each beside the
// bare run-time kernel it reaches, in the same run:
//   - MATMUL of a REAL(4) by a REAL(8) 300 x 300 matrix folded (MATRIX_A
//     converted to double into a scratch copy, the product checked element
//     by element, the result attached) against __ZUNf90_mmr2 on two double
//     buffers of the same extents; the ratio of the two times is the fold's
//     overhead.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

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

Inode typed_node(uint32_t ntype, uint32_t code, Shapeptr shape, int rank)
{
    Inode n = PT_create(ntype, 0);
    SET_TYPE_INFO(n, code, DT_REAL, uint32_t(find_kind(code)), 0, uint32_t(rank));
    tree_node(n)->shape = shape;
    return n;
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

}  // namespace

BENCHMARK_MAIN();
