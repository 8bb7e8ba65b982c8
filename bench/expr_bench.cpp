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
//   BM_ac_ido_linear/N       [(i, i=1,N)] in a constant expression: the
//                            linear form fills the elements directly
//   BM_ac_ido_general/N      [(2.0*i, i=1,N)]: one pass per element, the
//                            elements gathered into the growing buffer
// Each row reports ns per element and the process's peak resident size
// (run one row per process, --benchmark_filter, to read it for that row).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "arith/integer_fold.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "expr/evnode.h"
#include "expr/expr.h"
#include "semantics/program_units.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using bench_support::set_up;

constexpr int64_t N = 1000000;
constexpr int OPERATORS = 100000;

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

// A program unit whose variable I is the DO variable.
Symptr do_variable()
{
    static Symptr i = 0;
    if (i != 0) return i;
    set_up();
    inisym_();
    Scope *unit = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    Symbol *own = nullptr, *v = nullptr;
    create_new_symbol(nullptr, &own, mkstring("SUB"), S_PROCEDURE, global_scope);
    own->pkind = PK_EXTERNAL;
    own->type = DT_SUBROUTINE;
    unit->own_symbol = own;
    own->proc.own_scope_id = unit->id;
    current_scope = unit;
    push_current_pu(own);
    create_new_symbol(&i, &v, mkstring("I"), S_VARIABLE, unit);
    v->type = DT_INTEGER;
    v->cdtype = CD_INTEGER4;
    return i;
}

// [(item, I = 1, n)] with the item built over the leaf of I.
Inode implied_do_constructor(Inode (*item)(Inode), int64_t n)
{
    const Symptr i = do_variable();
    const std::string end = std::to_string(n);
    Inode spec = PT_new3(N_IMPLIED_DO_CONTROL, PT_leaf(N_NAME, i), literal("1"), literal(end.c_str()));
    Inode ido = PT_new2(N_IMPLIED_DO, item(PT_leaf(N_NAME, i)), spec);
    return PT_new(N_ARRAY_CONSTRUCTOR, ido);
}

void peak_memory(benchmark::State &state, int64_t n)
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MiB"] = double(u.ru_maxrss) / 1024.0;
    state.counters["ns_per_element"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run_constructor(benchmark::State &state, Inode (*item)(Inode))
{
    const int64_t n = state.range(0);
    const Inode constructor = implied_do_constructor(item, n);
    const Inode ido = Inode(DOWN(constructor));
    for (auto _ : state) {
        if (!expr(constructor, EXPR_CONSTANT, 0)) state.SkipWithError("not evaluated");
        free_valuep(constructor);
        free_valuep(ido);
    }
    peak_memory(state, n);
}

Inode the_variable(Inode i) { return i; }
Inode twice_the_variable(Inode i) { return PT_new2(N_TIMES, PT_leaf(N_REAL_LITERAL, mkstring("2.0")), i); }

void BM_ac_ido_linear(benchmark::State &state) { run_constructor(state, the_variable); }
void BM_ac_ido_general(benchmark::State &state) { run_constructor(state, twice_the_variable); }

} // namespace

BENCHMARK(BM_walk_constant_chain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_array_plus_evnode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_array_plus_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ac_ido_linear)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ac_ido_general)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
