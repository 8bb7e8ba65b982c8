// Name lookup through nested scopes: 100,000 symbols declared across 1,000
// scopes (100 program units, each a chain of 10 nested scopes holding 100
// symbols each), every symbol then looked up by name from the innermost
// scope of its chain with find_symbol, which searches outward through the
// hosts (5.5 scopes on average).  A second benchmark looks each symbol up
// in its own scope with find_in_scope.  Each reports time_per_op, the time
// of one lookup.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

constexpr int UNITS = 100, DEPTH = 10, PER_SCOPE = 100;
constexpr int N_SYMBOLS = UNITS * DEPTH * PER_SCOPE;

struct Declared {
    std::vector<Stringptr> names;   // one per symbol
    std::vector<Symbol *> symbols;
    std::vector<Scope *> home;      // the scope each symbol is declared in
    std::vector<Scope *> innermost; // the innermost scope of its chain
};

const Declared &declare()
{
    static Declared d;
    if (!d.names.empty()) return d;
    inisym_();
    char buf[32];
    for (int u = 0; u < UNITS; ++u) {
        Scope *parent = global_scope;
        std::vector<Scope *> chain;
        for (int level = 0; level < DEPTH; ++level) {
            parent = create_new_scope(parent, SCOPE_PROGRAM_UNIT, nullptr);
            chain.push_back(parent);
        }
        for (int level = 0; level < DEPTH; ++level) {
            for (int i = 0; i < PER_SCOPE; ++i) {
                std::snprintf(buf, sizeof buf, "V%d_%d_%d", u, level, i);
                Stringptr name = mkstring(buf);
                Symbol *s;
                create_new_symbol(nullptr, &s, name, S_VARIABLE, chain[size_t(level)]);
                d.names.push_back(name);
                d.symbols.push_back(s);
                d.home.push_back(chain[size_t(level)]);
                d.innermost.push_back(chain.back());
            }
        }
    }
    if (scope_number != UNITS * DEPTH + 1 || d.names.size() != size_t(N_SYMBOLS)) std::abort();
    return d;
}

void set_counters(benchmark::State &state)
{
    state.counters["time_per_op"] = benchmark::Counter(
        double(N_SYMBOLS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_find_symbol_from_inner_scope(benchmark::State &state)
{
    const Declared &d = declare();
    for (auto _ : state) {
        for (size_t i = 0; i < d.names.size(); ++i) {
            Symbol *s = find_symbol(d.names[i], S_NAME, d.innermost[i]);
            if (s != d.symbols[i]) std::abort();
            benchmark::DoNotOptimize(s);
        }
    }
    set_counters(state);
}
BENCHMARK(BM_find_symbol_from_inner_scope)->Unit(benchmark::kMillisecond);

void BM_find_in_scope_own_scope(benchmark::State &state)
{
    const Declared &d = declare();
    for (auto _ : state) {
        for (size_t i = 0; i < d.names.size(); ++i) {
            Symbol *s = find_in_scope(d.names[i], S_NAME, d.home[i], 1, 0);
            if (s != d.symbols[i]) std::abort();
            benchmark::DoNotOptimize(s);
        }
    }
    set_counters(state);
}
BENCHMARK(BM_find_in_scope_own_scope)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
