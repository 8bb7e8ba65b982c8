// Loading whole programs from generated information files through
// read_stab, as the debugger loads the program under debug: one file per
// source, 100 symbols each, in the order of the executable's markers (the
// main program first).  A tenth of the files are modules; every other
// file is an external subroutine that uses one of them:
//
//   BM_load_use_all    plain USE
//   BM_load_use_only   USE with an ONLY list of 10 names
//   BM_load_chains     the modules in chains of 10, each using the one
//                      before it; the subroutines use the last of a chain
//
// Each shape runs at 100, 1,000 and 5,000 files and reports the time per
// file and per symbol, and the process's peak resident size.  The files
// are written once per shape and size, outside the timing.
//
//   BM_load_named_interfaces  every subroutine declares ten procedures
//                      through named interfaces of its module (an
//                      abstract interface, an interface body), of
//                      specific intrinsics (DSQRT, INDEX, AIMAG) and a
//                      dummy procedure; run with the reader's completion
//                      (real) and with a copy of the copying completion
//                      it replaced (least), linked beside it here only.
//                      Besides the times, the heap kept per completed
//                      procedure.
//
//   BM_load_separate_lengths  one module of 10,000 separate module
//                      procedure interfaces, each with a CHARACTER dummy
//                      of length N+1 and a CHARACTER result of length
//                      2*N, whose length expressions the reader has
//                      analysed; with a second argument, each has a
//                      further CHARACTER dummy D whose length is a
//                      function reference: LEN(C)+1 (an intrinsic, left
//                      unevaluated) or WIDTH(N)+1 (a generic over a pure
//                      function of the module, resolved)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "semantics/named_interfaces.h"
#include "symbols/front_end_reset.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbols.h"

namespace {

constexpr int SYMBOLS_PER_FILE = 100;
const char *const HEADER = "VN 0 0 4 0 0 0\n";

enum Shape { USE_ALL, USE_ONLY, CHAINS, NAMED_INTERFACES };

// The interfaces a subroutine of the named-interface shape names, and the
// procedures it declares through them (ten, the last a dummy procedure).
const char *const MODULE_INTERFACES =
    "PROC FN 1 11 0 0 0 2 8 5 0 0 0 0 0 0 10000 0\nVAR X 3   2 8 5 0 0 0 2 0 0 0 1\nENDPROC\n"
    "PROC IB 2 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nVAR A 3   2 4 4 0 0 0 2 0 0 0 1\n"
    "VAR B 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n";
const char *const NAMED_PROCEDURES[10][2] = {
    {"FN", "1 10"}, {"FN", "1 10"}, {"FN", "1 10"}, {"IB", "2 10"}, {"IB", "2 10"},
    {"IB", "2 10"}, {"DSQRT", "1 10"}, {"INDEX", "2 10"}, {"AIMAG", "1 10"}, {"FN", "1 3"},
};
constexpr int NAMED_PER_FILE = 10;

// The completion as it was before the reader's completion replaced it:
// the interface's result, dummy list and attribute words copied.  Chosen
// in place of the real one through the linker (--wrap).
bool least_form = false;

void least_decode_named_interface(Symbol *proc)
{
    if (proc == nullptr || proc->sclass != S_PROCEDURE || proc->proc.interface == 0) return;
    Symbol *i = ultimate_target(symptr_to_symbolptr(proc->proc.interface));
    if (i == proc || i->sclass != S_PROCEDURE) return;
    if (proc->type == 0) {
        proc->type = i->type;
        proc->kind = i->kind;
        proc->len = i->len;
        proc->cdtype = i->cdtype;
    }
    if (proc->proc.dummies == nullptr) {
        proc->proc.dummies = i->proc.dummies;
        proc->proc.n_dummies = i->proc.n_dummies;
    }
    if (proc->target == nullptr) proc->target = i->target;
    proc->eflags |= i->eflags;
}

void write(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string var_line(const std::string &name, int storage)
{
    return "VAR " + name + " " + std::to_string(storage) + "   1 4 3 0 0 0 0 0 0 0 0\n";
}

// Writes the program into a fresh directory; returns it.
std::string generate(Shape shape, int files)
{
    char templ[] = "/tmp/kelvo_load_bench_XXXXXX";
    std::string dir = mkdtemp(templ);
    int modules = files / 10;
    int subroutines = files - modules - 1;
    for (int m = 0; m < modules; ++m) {
        std::string name = "M" + std::to_string(m);
        std::string lower = "m" + std::to_string(m);
        write(dir + "/" + lower + ".mod",
              std::string(HEADER) + "MODULE " + name + ",1,0,0\nFILE 0," + lower + ".f90\nENDMOD\n");
        std::string text = std::string(HEADER) + "MODULE " + name + ",1,0\nFILE 0," + lower + ".f90\n";
        if (shape == CHAINS && m % 10 != 0) text += "USE M" + std::to_string(m - 1) + " 2\n";
        if (shape == NAMED_INTERFACES) text += MODULE_INTERFACES;
        for (int k = 0; k < SYMBOLS_PER_FILE; ++k)
            text += var_line(name + "_V" + std::to_string(k), 1);
        text += "ENDMOD\nEND\n";
        write(dir + "/" + lower + ".g90", text);
        write(dir + "/" + lower + ".f90", "");
    }
    auto used = [&](int k) {
        int m = k % modules;
        if (shape == CHAINS) m = (m / 10) * 10 + 9 < modules ? (m / 10) * 10 + 9 : modules - 1;
        return m;
    };
    auto use_line = [&](int m) {
        std::string name = "M" + std::to_string(m);
        std::string line = "USE " + name + " 2";
        if (shape == USE_ONLY) {
            line += ",ONLY";
            for (int j = 0; j < 10; ++j) {
                std::string v = name + "_V" + std::to_string(j * 7);
                line += (j == 0 ? ":" : ",") + v + "=>" + v;
            }
        }
        return line + "\n";
    };
    std::string main = std::string(HEADER) + "PROC MAIN 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n" + use_line(used(0));
    for (int k = 0; k < SYMBOLS_PER_FILE - 2; ++k) main += var_line("X" + std::to_string(k), 1);
    main += "ENDPROC\nEND\n";
    write(dir + "/main.g90", main);
    for (int s = 0; s < subroutines; ++s) {
        std::string name = "S" + std::to_string(s);
        std::string text = std::string(HEADER) + "PROC " + name + " 0 2 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n" +
                           use_line(used(s + 1));
        int named = shape == NAMED_INTERFACES ? NAMED_PER_FILE : 0;
        for (int k = 0; k < named; ++k)
            text += std::string("NIPROC (") + NAMED_PROCEDURES[k][0] + ") P" + std::to_string(k) + " " +
                    NAMED_PROCEDURES[k][1] + " 0 0 0 8 0 0 -4 0 0 " + (k == named - 1 ? "2" : "0") +
                    " 0 0 0 0\n";
        for (int k = 0; k < SYMBOLS_PER_FILE - 2 - named; ++k) text += var_line("L" + std::to_string(k), 2);
        text += "ENDPROC\nEND\n";
        write(dir + "/s" + std::to_string(s) + ".g90", text);
    }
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

double peak_rss_mb()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void load_program(benchmark::State &state, Shape shape)
{
    const int files = int(state.range(0));
    std::string dir = generate(shape, files);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir.c_str()) != 0) {
        state.SkipWithError("no directory");
        return;
    }
    message_stream = fopen("/dev/null", "w");
    int modules = files / 10, subroutines = files - modules - 1;
    size_t heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_front_end();
        state.ResumeTiming();
        read_stab("main.f90", 0);
        for (int s = 0; s < subroutines; ++s) read_stab(("s" + std::to_string(s) + ".f90").c_str(), 0);
        for (int m = 0; m < modules; ++m) read_stab(("m" + std::to_string(m) + ".f90").c_str(), 0);
        if (n_loaded_files != files) state.SkipWithError("not every file loaded");
        state.PauseTiming();
        heap = mallinfo2().uordblks;
        state.ResumeTiming();
    }
    fclose(message_stream);
    message_stream = stderr;
    if (chdir(cwd) != 0) state.SkipWithError("no way back");
    std::system(("rm -rf '" + dir + "'").c_str());
    state.counters["time_per_file"] =
        benchmark::Counter(double(files), benchmark::Counter::kIsIterationInvariantRate |
                                              benchmark::Counter::kInvert);
    state.counters["time_per_symbol"] = benchmark::Counter(
        double(files) * SYMBOLS_PER_FILE,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_mb"] = peak_rss_mb();
    if (shape == NAMED_INTERFACES) {
        // The heap in use after the load: the real completion's less the
        // least form's, over the completions, is what each one keeps.
        state.counters["heap_mb"] = double(heap) / (1024.0 * 1024.0);
        state.counters["completions"] = double(subroutines) * NAMED_PER_FILE;
    }
}

// The length of the further dummy of the separate-lengths shape.
enum Extra_length { NO_EXTRA, INTRINSIC_REFERENCE, GENERIC_REFERENCE };

// One module file of separate module procedure interfaces.
std::string generate_separate_lengths(int procedures, Extra_length extra)
{
    char templ[] = "/tmp/kelvo_load_bench_XXXXXX";
    std::string dir = mkdtemp(templ);
    std::string text = std::string(HEADER) + "MODULE SEP,1,0\nFILE 0,sep.f90\n";
    if (extra == GENERIC_REFERENCE)
        text += "PROC FW 1 8 0 0 0 1 4 3 0 0 0 0 0 800 0 0\nVAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n"
                "GENERIC WIDTH : FW\n";
    const char *extra_line = extra == INTRINSIC_REFERENCE
                                 ? "VAR D 3   3 1 a =(+ (Fn (Nm LEN) (Nm C)) (Ci 1 1)) 0 0 2 0 0 0 1\n"
                             : extra == GENERIC_REFERENCE
                                 ? "VAR D 3   3 1 a =(+ (Fn (Nm WIDTH) (Nm N)) (Ci 1 1)) 0 0 2 0 0 0 1\n"
                                 : "";
    const char *dummies = extra == NO_EXTRA ? " 2" : " 3";
    for (int p = 0; p < procedures; ++p) {
        text += "PROC F" + std::to_string(p) + dummies + " 14 0 0 0 3 1 a =(* (Ci 1 2) (Nm N)) 0 0 0 0 0 0 0\n";
        text += "VAR C 3   3 1 a =(+ (Nm N) (Ci 1 1)) 0 0 2 0 0 0 1\n";
        text += extra_line;
        text += "VAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n";
    }
    text += "ENDMOD\nEND\n";
    write(dir + "/sep.g90", text);
    write(dir + "/sep.f90", "");
    return dir;
}

void BM_load_separate_lengths(benchmark::State &state)
{
    const int procedures = int(state.range(0));
    const Extra_length extra = Extra_length(state.range(1));
    std::string dir = generate_separate_lengths(procedures, extra);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir.c_str()) != 0) {
        state.SkipWithError("no directory");
        return;
    }
    message_stream = fopen("/dev/null", "w");
    for (auto _ : state) {
        state.PauseTiming();
        fresh_front_end();
        state.ResumeTiming();
        const int before = ypnerr_() + ypnwarn();
        if (read_stab("sep.f90", 0) != 1) state.SkipWithError("the module did not load");
        if (ypnerr_() + ypnwarn() != before) state.SkipWithError("the module loaded with messages");
    }
    fclose(message_stream);
    message_stream = stderr;
    if (chdir(cwd) != 0) state.SkipWithError("no way back");
    std::system(("rm -rf '" + dir + "'").c_str());
    state.SetLabel(extra == NO_EXTRA ? "plain" : extra == INTRINSIC_REFERENCE ? "len" : "generic");
    state.counters["time_per_procedure"] =
        benchmark::Counter(double(procedures), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

void BM_load_named_interfaces(benchmark::State &state)
{
    least_form = state.range(1) == 1;
    load_program(state, NAMED_INTERFACES);
    state.SetLabel(least_form ? "least" : "real");
    least_form = false;
}

void BM_load_use_all(benchmark::State &state) { load_program(state, USE_ALL); }
void BM_load_use_only(benchmark::State &state) { load_program(state, USE_ONLY); }
void BM_load_chains(benchmark::State &state) { load_program(state, CHAINS); }

BENCHMARK(BM_load_use_all)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_use_only)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_chains)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_named_interfaces)
    ->Args({100, 1})->Args({100, 0})->Args({1000, 1})->Args({1000, 0})->Args({5000, 1})->Args({5000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_separate_lengths)
    ->Args({10000, NO_EXTRA})->Args({10000, INTRINSIC_REFERENCE})->Args({10000, GENERIC_REFERENCE})
    ->Unit(benchmark::kMillisecond);

} // namespace

extern "C" void __real__Z22decode_named_interfaceP6SymbolS0_(Symbol *entity, Symbol *interface);
extern "C" void __wrap__Z22decode_named_interfaceP6SymbolS0_(Symbol *entity, Symbol *interface)
{
    if (least_form) least_decode_named_interface(entity);
    else __real__Z22decode_named_interfaceP6SymbolS0_(entity, interface);
}

BENCHMARK_MAIN();
