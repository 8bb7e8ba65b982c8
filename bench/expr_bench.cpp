// The expression driver: the walk over a constant expression of 10^5
// operators (ns per node), and a 10^6-element INTEGER(4) A+B folded through
// the interior-node evaluation against the bare kernel (the row
// BM_integer4_plus of constant_fold_bench.cpp).
//
//   BM_walk_constant_chain   ((1 + 2) - 2) + 2 ... evaluated again each
//                            iteration; ns_per_node over all its nodes
//   BM_array_plus_evnode     A + B of two constant operands through the
//                            operator's dispatch, typing and folding
//   BM_array_plus_kernel     the same sum by the kernel alone
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "arith/integer_fold.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "expr/evnode.h"
#include "expr/expr.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

constexpr int64_t N = 1000000;
constexpr int OPERATORS = 100000;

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

Inode literal(const char *digits) { return PT_leaf(N_INTEGER_LITERAL, mkstring(digits)); }

void BM_walk_constant_chain(benchmark::State &state)
{
    set_up();
    Inode chain = literal("1");
    for (int i = 0; i < OPERATORS; ++i) chain = PT_new2(i % 2 ? N_PLUS : N_MINUS, chain, literal("2"));
    for (auto _ : state) benchmark::DoNotOptimize(expr(chain, EXPR_CONSTANT, 0));
    state.counters["ns_per_node"] = benchmark::Counter(double(2 * OPERATORS + 1),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

Inode array_node(uint32_t ntype)
{
    Inode n = PT_create(ntype, 0);
    SET_TYPE_INFO(n, CD_INTEGER4, DT_INTEGER, uint32_t(find_kind(CD_INTEGER4)), 0, 1);
    tree_node(n)->shape = mkvshape(N);
    tree_node(n)->flags = NODE_FLAG_CONSTANT;
    return n;
}

Inode constant_array(const std::vector<int32_t> &v)
{
    Inode n = array_node(N_ARRAY_CONSTRUCTOR);
    void *p = malloc90(v.size() * sizeof(int32_t));
    std::memcpy(p, v.data(), v.size() * sizeof(int32_t));
    store_valuep(n, p);
    return n;
}

void operands(Inode *l, Inode *r)
{
    std::mt19937 rng(1);
    std::vector<int32_t> a(N), b(N);
    for (int64_t i = 0; i < N; ++i) a[i] = int32_t(rng() >> 2), b[i] = int32_t(rng() >> 2) - (1 << 29);
    *l = constant_array(a);
    *r = constant_array(b);
}

void per_element(benchmark::State &state)
{
    state.counters["ns_per_element"] =
        benchmark::Counter(double(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_array_plus_evnode(benchmark::State &state)
{
    set_up();
    Inode l, r;
    operands(&l, &r);
    const Inode sum = PT_new2(N_PLUS, l, r);
    for (auto _ : state) {
        benchmark::DoNotOptimize(evnode(sum, EXPR_CONSTANT));
        free_valuep(sum);
    }
    per_element(state);
}

void BM_array_plus_kernel(benchmark::State &state)
{
    set_up();
    Inode l, r;
    operands(&l, &r);
    const Inode res = array_node(N_PLUS);
    for (auto _ : state) {
        benchmark::DoNotOptimize(i3_aa_op2(res, l, r));
        free_valuep(res);
    }
    per_element(state);
}

} // namespace

BENCHMARK(BM_walk_constant_chain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_array_plus_evnode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_array_plus_kernel)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
