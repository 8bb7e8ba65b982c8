// Loading entities of a parameterised derived type from an information
// file through read_stab: one module holding the type
//
//   TYPE matrix(k, n): INTEGER rows; REAL(k) a(n, n); CHARACTER(n) label
//
// and entities of it, each instance laid out as it is loaded:
//
//   BM_pdt_instances/N          N entities, each of an instance of its own
//                               (N = 10, 100, 1,000)
//   BM_pdt_entities_over_100    1,000 entities over 100 instances
//
// Each reports the time per entity and the heap the load leaves in use
// (the front end's stores live until the next run), from a fresh front end
// each iteration.  The file is written once, outside the timing.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "symbols/front_end_reset.h"
#include "symbols/symbols.h"

namespace {

const char *const MODULE_FILE_START = "VN 0 0 4 0 0 0\n"
                                      "MODULE PDTMOD,1,0\n"
                                      "FILE 0,pdtmod.f90\n"
                                      "TYPE MATRIX 0 64 18 -4\n"
                                      "K 3 K=4,L 3 N=2\n"
                                      "  ROWS  0 4 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                                      "  A  -5 -6 7 8 0 0 0 0  2 =(Nm K) 4 -4 0 1 0 0 0 (2 2 -1 13 14 1 6 1 9 10 "
                                      "(Nm N),1 6 1 11 12 (Nm N)),0 0 0\n"
                                      "  LABEL  -15 -16 0 0 17 0 0 0  3 1 a =(Nm N) 0 0 0 0 0 0 0 0\n"
                                      "ENDTYPE\n";

// Writes the module with `entities` entities over `instances` instances
// (alternating KIND 4 and 8, lengths 1, 2, ...) into a fresh directory.
std::string generate(int entities, int instances)
{
    char templ[] = "/tmp/kelvo_pdt_bench_XXXXXX";
    std::string dir = mkdtemp(templ);
    std::string text = MODULE_FILE_START;
    for (int e = 0; e < entities; ++e) {
        int i = e % instances;
        text += "VAR X" + std::to_string(e) + " 1   7 MATRIX(" + std::to_string(i % 2 ? 8 : 4) + ";" +
                std::to_string(i / 2 + 1) + ") 0 0 0 0 0 0 0 0 0\n";
    }
    text += "ENDMOD\nEND\n";
    std::ofstream(dir + "/pdtmod.g90", std::ios::binary) << text;
    std::ofstream(dir + "/pdtmod.f90", std::ios::binary) << "";
    return dir;
}

void fresh_front_end()
{
    inistr_();
    reset_front_end();
    inisym_();
    reset_reader_state();
    forget_loaded_types();
    forget_loaded_procedures();
    set_information_loader(nullptr);
}

void load(benchmark::State &state, int entities, int instances)
{
    std::string dir = generate(entities, instances);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir.c_str()) != 0) {
        state.SkipWithError("no directory");
        return;
    }
    message_stream = fopen("/dev/null", "w");
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_front_end();
        size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        if (read_stab("pdtmod.f90", 0) != 1) state.SkipWithError("not loaded");
        state.PauseTiming();
        heap = double(mallinfo2().uordblks) - double(before);
        if (total_errors != 0) state.SkipWithError("messages while loading");
        state.ResumeTiming();
    }
    fclose(message_stream);
    message_stream = stderr;
    if (chdir(cwd) != 0) state.SkipWithError("no way back");
    std::system(("rm -rf '" + dir + "'").c_str());
    state.counters["time_per_entity"] = benchmark::Counter(
        double(entities), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["heap_kb"] = heap / 1024.0;
}

void BM_pdt_instances(benchmark::State &state)
{
    int n = int(state.range(0));
    load(state, n, n);
}

void BM_pdt_entities_over_100(benchmark::State &state) { load(state, 1000, 100); }

BENCHMARK(BM_pdt_instances)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pdt_entities_over_100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
