// Folding of reductions over a constant square REAL(8) array: SUM along
// DIM 1 (each line contiguous) and DIM 2 (each line strided by a column),
// and NORM2 along DIM 1 and 2, through the folds of the references with
// their walk and callbacks, and MAXLOC along DIM 1 and 2 through its fold
// and element scanner, at 300 x 300 and 1000 x 1000 elements.  The
// counter ns_per_element is the time of one ARRAY element; equal figures
// at both sizes mean a cost linear in the element count.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"
#include "intrinsics/location_checks.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using bench_support::set_up;

Inode typed_node(uint32_t ntype, uint32_t code, Shapeptr shape, int rank)
{
    return bench_support::typed_node(ntype, code, code == CD_INTEGER4 ? DT_INTEGER : DT_REAL, shape, rank);
}

// The constant n x n array, and DIM.
struct Operands {
    Inode array, dim;
};

Operands operands(int64_t n, int64_t dim)
{
    Shape_record square{2, {n, n}};
    Inode a = typed_node(N_ARRAY_CONSTRUCTOR, CD_REAL8, mkshape(square), 2);
    tree_node(a)->flags = NODE_FLAG_CONSTANT;
    std::mt19937_64 rng{uint64_t(n)};
    std::uniform_real_distribution<double> u(-1e3, 1e3);
    double *p = static_cast<double *>(malloc90(uint64_t(n * n) * sizeof(double)));
    for (int64_t k = 0; k < n * n; ++k) p[k] = u(rng);
    store_valuep(a, p);
    Inode d = typed_node(N_INTEGER_LITERAL, CD_INTEGER4, 0, 0);
    tree_node(d)->flags = NODE_FLAG_CONSTANT;
    store_iscalar(d, dim);
    return {a, d};
}

template <int32_t generic> void along_dim(benchmark::State &state)
{
    set_up();
    const int64_t n = state.range(0);
    const Operands o = operands(n, state.range(1));
    Inode result = typed_node(N_FUNCTION_REFERENCE, CD_REAL8, mkvshape(n), 1);
    for (auto _ : state) {
        std::memset(arg_present, 0, sizeof arg_present);
        arg[0] = int32_t(o.array);
        arg_present[0] = 1;
        arg[1] = int32_t(o.dim);
        arg_present[1] = 1;
        tree_node(result)->flags = 0;
        const int32_t ok = generic == GENERIC_NORM2 ? evaluate_norm2(result)
                                                    : evaluate_arithmetic_reduction(result, generic);
        if (!ok) state.SkipWithError("fold refused");
        benchmark::DoNotOptimize(get_valuep(result));
        free_valuep(result);
    }
    state.counters["ns_per_element"] = benchmark::Counter(double(n * n), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}

// MAXLOC(A, DIM=d) of the same array, its arguments as the matcher leaves
// them.
void maxloc_along_dim(benchmark::State &state)
{
    set_up();
    static Symbol maxloc{};
    maxloc.name = mkstring("MAXLOC");
    maxloc.len = GENERIC_MAXLOC;
    const int64_t n = state.range(0);
    const Operands o = operands(n, state.range(1));
    Inode result = typed_node(N_FUNCTION_REFERENCE, CD_INTEGER4, mkvshape(n), 1);
    tree_node(result)->flags = NODE_FLAG_INTRINSIC_DONE;
    for (auto _ : state) {
        std::memset(arg_present, 0, sizeof arg_present);
        arg[LOC_ARRAY] = int32_t(o.array);
        arg_present[LOC_ARRAY] = 1;
        arg[LOC_DIM] = int32_t(o.dim);
        arg_present[LOC_DIM] = 1;
        tree_node(result)->flags &= ~NODE_FLAG_CONSTANT;
        if (!maxminloc_after_match(&maxloc, result, 1) || (tree_node(result)->flags & NODE_FLAG_CONSTANT) == 0)
            state.SkipWithError("fold refused");
        benchmark::DoNotOptimize(get_valuep(result));
        free_valuep(result);
    }
    state.counters["ns_per_element"] = benchmark::Counter(double(n * n), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int64_t n : {300, 1000})
        for (int64_t dim : {1, 2}) b->Args({n, dim});
    b->ArgNames({"n", "dim"})->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(along_dim, GENERIC_SUM)->Apply(sizes);
BENCHMARK_TEMPLATE(along_dim, GENERIC_NORM2)->Apply(sizes);
BENCHMARK(maxloc_along_dim)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
