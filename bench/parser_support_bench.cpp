// The parser support's two costs that grow with the source:
//   - the parse driver's link pass over the finished tree, for trees of
//     100,000 and 1,000,000 nodes, bushy (every node with four daughters),
//     deep (a chain) and wide (all daughters of the root); time_per_node is
//     the time of one node, which must not grow with the tree;
//   - construct pushes and pops at depth 50: 1,000,000 IF-THEN constructs
//     opened and closed above 49 open constructs; time_per_op is the time
//     of one push and its pop.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "scanner/parser_support.h"
#include "symbols/symbols.h"

namespace {

int no_grammar_work() { return 0; }

enum Shape { BUSHY = 0, DEEP = 1, WIDE = 2 };

void build_tree(int64_t nodes, Shape shape)
{
    init_treelib();
    std::vector<Inode> made{make_inode(PT_root)};
    made.reserve(size_t(nodes) + 1);
    for (int64_t i = 1; i <= nodes; ++i) {
        Inode parent = shape == WIDE ? made[0] : shape == DEEP ? made.back() : made[size_t((i - 1) / 4)];
        Inode n = PT_create(N_PLUS, 0);
        PT_appsub(parent, n);
        made.push_back(n);
    }
}

void BM_LinkTree(benchmark::State &state)
{
    int64_t nodes = state.range(0);
    Shape shape = Shape(state.range(1));
    init_treelib();
    init_parser();
    build_tree(nodes, shape);
    set_statement_grammar(no_grammar_work);
    int32_t errors = 0, warnings = 0;
    for (auto _ : state) {
        if (yparse_(&errors, &warnings) != 0 || errors != 0) std::abort();
        benchmark::ClobberMemory();
    }
    if (UP(make_inode(PT_root)) != make_inode(PT_root)) std::abort();
    set_statement_grammar(nullptr);
    state.counters["time_per_node"] =
        benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinkTree)
    ->ArgsProduct({{100000, 1000000, 3000000}, {BUSHY, DEEP, WIDE}})
    ->ArgNames({"nodes", "shape"})
    ->Unit(benchmark::kMillisecond);

void BM_PushPopAtDepth50(benchmark::State &state)
{
    constexpr int OPS = 1000000;
    init_treelib();
    init_parser();
    Inode statement = PT_create(N_IF_CONSTRUCT, 0);
    for (int i = 0; i < 49; ++i) yz_push(CK_DO, statement, 0);
    for (auto _ : state) {
        for (int i = 0; i < OPS; ++i) {
            yz_push(CK_IF_THEN, statement, 0);
            yz_pop(CK_IF_THEN, 0, "ENDIF");
        }
        benchmark::ClobberMemory();
    }
    if (construct_stack::sp != 49) std::abort();
    state.counters["time_per_op"] =
        benchmark::Counter(double(OPS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PushPopAtDepth50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
