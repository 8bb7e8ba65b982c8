// Folding of the shift, rearrangement and masked construction intrinsics
// over constant arrays through the intrinsic entry, in one run:
//   - CSHIFT(A, 1) of a 1000 x 1000 INTEGER(4) matrix, TRANSPOSE of the
//     same matrix and SPREAD(V, 1, 2) of a vector of 10^6 INTEGER(4)
//     elements, each evaluated through evaluate_intrinsic_function (match,
//     type, fold, result attached) beside its bare run-time kernel
//     (__ZUNf90_cshift_x, __ZUNf90_transpose, __ZUNf90_aspread) on plain
//     buffers of the same extents; the ratio of the two counters
//     ns_per_element is the fold's overhead.
//   - MERGE(T, F, M) of three constant arrays and UNPACK(V, M, F) with an
//     array FIELD, about half of MASK true, at 10^5 and 10^6 elements,
//     through the entry; equal ns_per_element at both sizes mean a cost
//     linear in the element count.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "intrinsics/dispatch.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

constexpr int64_t SIDE = 1000;  // the matrices are SIDE x SIDE

void set_up()
{
    static bool done = false;
    if (done) return;
    done = true;
    bench_support::set_up();
    inisym_();
}

Inode constant_node(uint32_t code, uint32_t type, Shapeptr shape, int rank)
{
    Inode n = bench_support::typed_node(rank == 0 ? N_INTEGER_LITERAL : N_ARRAY_CONSTRUCTOR, code, type, shape, rank);
    tree_node(n)->flags = NODE_FLAG_CONSTANT;
    return n;
}

Inode integer(int64_t v)
{
    Inode n = constant_node(CD_INTEGER4, DT_INTEGER, 0, 0);
    store_iscalar(n, v);
    return n;
}

std::vector<int32_t> values(int64_t n, int32_t step = 7)
{
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int64_t k = 0; k < n; ++k) v[size_t(k)] = int32_t(k * step + 1);
    return v;
}

std::vector<int32_t> mask_values(int64_t n)
{
    std::mt19937 rng{uint32_t(n)};
    std::vector<int32_t> m(static_cast<size_t>(n));
    for (int32_t &e : m) e = int32_t(rng() & 1);
    return m;
}

// A constant INTEGER(4) (or LOGICAL(4)) array of the values and shape.
Inode constant_array(const std::vector<int32_t> &v, Shapeptr shape, int rank, uint32_t code = CD_INTEGER4,
                     uint32_t type = DT_INTEGER)
{
    Inode n = constant_node(code, type, shape, rank);
    void *p = malloc90(v.size() * sizeof(int32_t));
    std::memcpy(p, v.data(), v.size() * sizeof(int32_t));
    store_valuep(n, p);
    return n;
}

Shapeptr matrix_shape() { return mkshape(Shape_record{2, {SIDE, SIDE}}); }

struct Reference {
    Symbol *intrinsic = nullptr;
    Inode node = 0;
};

Reference reference(const char *name, const std::vector<Inode> &actuals)
{
    Symbol *named = nullptr;
    create_new_symbol(nullptr, &named, addchs_(name, int32_t(std::strlen(name))), S_NAME, nullptr);
    Reference r;
    r.intrinsic = look_for_intrinsic(named);
    r.node = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(r.node, PT_leaf(N_NAME, int64_t(find_symptr(r.intrinsic))));
    for (Inode a : actuals) PT_appsub(r.node, a);
    return r;
}

// One evaluation as a function reference's: typed from the intrinsic's
// symbol, dispatched with the final flag; its folded value released after.
bool fold_through_the_entry(const Reference &r)
{
    tree_node(r.node)->flags = 0;
    SET_TYPE_INFO(r.node, 0, r.intrinsic->type, uint32_t(r.intrinsic->kind), 0, 0);
    tree_node(r.node)->shape = 0;
    if (evaluate_intrinsic_function(r.node, r.intrinsic, 0, nullptr, 1) == 0) return false;
    if ((tree_node(r.node)->flags & NODE_FLAG_CONSTANT) == 0 || !value_exists(r.node)) return false;
    benchmark::DoNotOptimize(get_valuep(r.node));
    free_valuep(r.node);
    return true;
}

void run_through_the_entry(benchmark::State &state, const Reference &r, int64_t elements)
{
    for (auto _ : state)
        if (!fold_through_the_entry(r)) {
            state.SkipWithError(("not folded: " + std::string(strptr_to_charp(r.intrinsic->name))).c_str());
            return;
        }
    state.counters["ns_per_element"] =
        benchmark::Counter(double(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void per_element(benchmark::State &state, int64_t elements)
{
    state.counters["ns_per_element"] =
        benchmark::Counter(double(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------
// CSHIFT, TRANSPOSE and SPREAD, each folded and bare.

void cshift_folded(benchmark::State &state)
{
    set_up();
    static const Reference r = reference("CSHIFT", {constant_array(values(SIDE * SIDE), matrix_shape(), 2), integer(1)});
    run_through_the_entry(state, r, SIDE * SIDE);
}

void cshift_bare_kernel(benchmark::State &state)
{
    const std::vector<int32_t> a = values(SIDE * SIDE);
    std::vector<int32_t> out(a.size());
    const __ZUNf90_DopeDim dims[2] = {{SIDE, 4, 1}, {SIDE, 4 * SIDE, 1}};
    for (auto _ : state) {
        __ZUNf90_cshift_x(0, 0, 2, a.data(), dims, 1, 1, out.data(), 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    per_element(state, SIDE * SIDE);
}

void transpose_folded(benchmark::State &state)
{
    set_up();
    static const Reference r = reference("TRANSPOSE", {constant_array(values(SIDE * SIDE), matrix_shape(), 2)});
    run_through_the_entry(state, r, SIDE * SIDE);
}

void transpose_bare_kernel(benchmark::State &state)
{
    const std::vector<int32_t> a = values(SIDE * SIDE);
    std::vector<int32_t> out(a.size());
    for (auto _ : state) {
        __ZUNf90_transpose(a.data(), out.data(), SIDE, SIDE, 4, 4, 4 * SIDE, 4, 4 * SIDE);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    per_element(state, SIDE * SIDE);
}

constexpr int64_t SPREAD_SOURCE = 1000000;
constexpr int64_t SPREAD_COPIES = 2;

void spread_folded(benchmark::State &state)
{
    set_up();
    static const Reference r =
        reference("SPREAD", {constant_array(values(SPREAD_SOURCE), mkvshape(SPREAD_SOURCE), 1), integer(1), integer(SPREAD_COPIES)});
    run_through_the_entry(state, r, SPREAD_SOURCE * SPREAD_COPIES);
}

void spread_bare_kernel(benchmark::State &state)
{
    const std::vector<int32_t> a = values(SPREAD_SOURCE);
    std::vector<int32_t> out(size_t(SPREAD_SOURCE * SPREAD_COPIES));
    for (auto _ : state) {
        __ZUNf90_aspread(a.data(), out.data(), 4, SPREAD_COPIES, SPREAD_SOURCE);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    per_element(state, SPREAD_SOURCE * SPREAD_COPIES);
}

BENCHMARK(cshift_folded)->Unit(benchmark::kMillisecond);
BENCHMARK(cshift_bare_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(transpose_folded)->Unit(benchmark::kMillisecond);
BENCHMARK(transpose_bare_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(spread_folded)->Unit(benchmark::kMillisecond);
BENCHMARK(spread_bare_kernel)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// MERGE and UNPACK at two sizes.

void merge_folded(benchmark::State &state)
{
    set_up();
    const int64_t n = state.range(0);
    const Reference r = reference("MERGE", {constant_array(values(n), mkvshape(n), 1),
                                            constant_array(values(n, 3), mkvshape(n), 1),
                                            constant_array(mask_values(n), mkvshape(n), 1, CD_LOGICAL4, DT_LOGICAL)});
    run_through_the_entry(state, r, n);
}

void unpack_folded(benchmark::State &state)
{
    set_up();
    const int64_t n = state.range(0);
    const std::vector<int32_t> mask = mask_values(n);
    int64_t selected = 0;
    for (int32_t m : mask) selected += m != 0;
    const Reference r = reference("UNPACK", {constant_array(values(selected), mkvshape(selected), 1),
                                             constant_array(mask, mkvshape(n), 1, CD_LOGICAL4, DT_LOGICAL),
                                             constant_array(values(n, 3), mkvshape(n), 1)});
    run_through_the_entry(state, r, n);
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int64_t n : {100000, 1000000}) b->Arg(n);
    b->ArgName("n")->Unit(benchmark::kMillisecond);
}

BENCHMARK(merge_folded)->Apply(sizes);
BENCHMARK(unpack_folded)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
