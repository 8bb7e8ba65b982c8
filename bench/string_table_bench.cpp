// The string table against std::unordered_map<std::string, int> on the
// same names: one million distinct names are interned into a fresh table,
// interned again (each is found) and looked up with find_string.
//
// Two sets of names: "VAR_<n>" identifiers, and a Fortran-like mix (short
// loop variables and temporaries, COMMON members, module procedures named
// "<module>_MP_<procedure>", derived-type components, long descriptive
// names).  Each benchmark reports ns_per_op, the time of one operation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/string_table.h"

namespace {

// Both name sets have this many entries, and per_op divides by the size of the set, so a change
// here keeps the time per operation comparable in form but changes how full the table and the map
// become.
constexpr int N_NAMES = 1000000;

std::vector<std::string> make_var_names()
{
    std::vector<std::string> names;
    names.reserve(N_NAMES);
    char buf[32];
    for (int i = 0; i < N_NAMES; ++i) {
        std::snprintf(buf, sizeof buf, "VAR_%d", i);
        names.emplace_back(buf);
    }
    return names;
}

// Each name carries its index i, either in decimal or scrambled in hex, so random words that
// repeat still give distinct names. The six shapes take turns by i % 6, which mixes them evenly
// through the insertion order.
std::vector<std::string> make_fortran_names()
{
    static const char *const modules[] = {"physics", "grid_utils", "solver_mod", "io_layer",
                                          "constants", "boundary_conditions", "linalg",
                                          "time_integration"};
    static const char *const words[] = {"TEMP", "PRESSURE", "VELOCITY", "FLUX", "DENSITY",
                                        "COEFF", "NORM", "RESIDUAL", "MATRIX", "INDEX",
                                        "COUNT", "WORK", "BUFFER", "STATE", "ENERGY", "MASS"};
    // The fixed seed and a plain remainder, rather than a library distribution, give the same
    // names on every run.
    std::mt19937 rng(12345);
    // The result lies in 0 to n - 1, so the argument must not exceed the length of the array it
    // indexes: 16 for words, 8 for modules.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<std::string> names;
    names.reserve(N_NAMES);
    // The index often comes last, so a buffer too short for the longest form would cut it off and
    // could make names equal.
    char buf[128];
    for (int i = 0; i < N_NAMES; ++i) {
        const char *w1 = words[pick(16)];
        const char *w2 = words[pick(16)];
        switch (i % 6) {
        case 0:  // short names: loop indices and temporaries
            std::snprintf(buf, sizeof buf, "%c%d", 'A' + pick(26), i);
            break;
        case 1:  // COMMON block members
            std::snprintf(buf, sizeof buf, "%s%d", w1, i);
            break;
        case 2:  // module procedures as the compiler names them
            std::snprintf(buf, sizeof buf, "%s_MP_%s_%s_%d", modules[pick(8)], w1, w2, i);
            break;
        case 3:  // derived-type components
            // The doubled percent sign prints one: i = 3 gives a name such as TEMP_T3%FLUX.
            std::snprintf(buf, sizeof buf, "%s_T%d%%%s", w1, i, w2);
            break;
        case 4:  // long descriptive names
            std::snprintf(buf, sizeof buf, "%s_OF_%s_AT_LEVEL_%d", w1, w2, i);
            break;
        default:  // mixed-case generated names
            // The multiplier is odd, so the product modulo 2^32 differs for every i: i = 5 gives
            // zz17156075_ and a word.
            std::snprintf(buf, sizeof buf, "zz%x_%s", unsigned(i) * 2654435761u, w2);
            break;
        }
        names.emplace_back(buf);
    }
    return names;
}

// The set is built on the first call and kept until the program ends, so later benchmarks share it
// by reference.
const std::vector<std::string> &var_names()
{
    static const std::vector<std::string> names = make_var_names();
    return names;
}

const std::vector<std::string> &fortran_names()
{
    static const std::vector<std::string> names = make_fortran_names();
    return names;
}

const std::vector<std::string> &names_for(const benchmark::State &state)
{
    return state.range(0) == 0 ? var_names() : fortran_names();
}

// The inverted rate is the time of one iteration divided by the number of names: 50 ms for
// 1,000,000 names shows as 50 ns.
void per_op(benchmark::State &state, const std::vector<std::string> &names)
{
    state.SetLabel(state.range(0) == 0 ? "VAR_n" : "fortran-mix");
    state.counters["time_per_op"] = benchmark::Counter(
        double(names.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The table is shared by the whole process, so it is started afresh before the names go in;
// callers do this ahead of their timed loop.
void fill_table(const std::vector<std::string> &names)
{
    inistr_();
    for (const std::string &s : names) addchs_(s.data(), int32_t(s.size()));
}

// ---------------------------------------------------------------------------
// The string table

void BM_StringTable_Intern(benchmark::State &state)
{
    const auto &names = names_for(state);
    for (auto _ : state) {
        state.PauseTiming();
        // Without a fresh table in each iteration, the second one would find every name instead of
        // adding it.
        inistr_();
        state.ResumeTiming();
        for (const std::string &s : names)
            benchmark::DoNotOptimize(addchs_(s.data(), int32_t(s.size())));
    }
    per_op(state, names);
}

void BM_StringTable_Reintern(benchmark::State &state)
{
    const auto &names = names_for(state);
    fill_table(names);
    // Every name is already present, so the iterations repeat the same work.
    for (auto _ : state) {
        for (const std::string &s : names)
            benchmark::DoNotOptimize(addchs_(s.data(), int32_t(s.size())));
    }
    per_op(state, names);
}

void BM_StringTable_Find(benchmark::State &state)
{
    const auto &names = names_for(state);
    fill_table(names);
    for (auto _ : state) {
        // Only names that are present are looked up; the cost of a miss is not measured.
        for (const std::string &s : names) benchmark::DoNotOptimize(find_string(s.c_str()));
    }
    per_op(state, names);
}

// ---------------------------------------------------------------------------
// std::unordered_map<std::string, int> on the same names

void BM_UnorderedMap_Insert(benchmark::State &state)
{
    const auto &names = names_for(state);
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap, the map can be destroyed while the clock is stopped, so freeing a million
        // entries is not counted. No space is reserved, so the growth of the map is.
        auto *map = new std::unordered_map<std::string, int>;
        state.ResumeTiming();
        int next = 1;
        for (const std::string &s : names) benchmark::DoNotOptimize(map->try_emplace(s, next++));
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    per_op(state, names);
}

void BM_UnorderedMap_Reinsert(benchmark::State &state)
{
    const auto &names = names_for(state);
    std::unordered_map<std::string, int> map;
    int next = 1;
    for (const std::string &s : names) map.try_emplace(s, next++);
    for (auto _ : state) {
        // For a key already present try_emplace leaves the stored value alone, so the 0 is never
        // kept.
        for (const std::string &s : names) benchmark::DoNotOptimize(map.try_emplace(s, 0));
    }
    per_op(state, names);
}

void BM_UnorderedMap_Find(benchmark::State &state)
{
    const auto &names = names_for(state);
    std::unordered_map<std::string, int> map;
    int next = 1;
    for (const std::string &s : names) map.try_emplace(s, next++);
    for (auto _ : state) {
        for (const std::string &s : names) benchmark::DoNotOptimize(map.find(s));
    }
    per_op(state, names);
}

} // namespace

// Argument 0 selects the VAR_ names and 1 the Fortran-like mix; table and map alternate so that
// matching results are printed together.
BENCHMARK(BM_StringTable_Intern)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMap_Insert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringTable_Reintern)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMap_Reinsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringTable_Find)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMap_Find)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
