// libFuzzer target: the stop report and the stack and breakpoint decoders
// read reply lines that carry outside input (the program's own output is
// collected with gdb's lines from the first significant line on, and a
// frame line holds the program's values).  Each input is split into lines
// and handed to every decoder, as the command loop would; a crash, a hang
// or a sanitizer report is a finding.
//
// Build and run (a build of its own, with clang):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
//         -DCMAKE_C_COMPILER=clang -DKELVO_FUZZ=ON -DKELVO_BENCH=OFF
//   cmake --build build-fuzz --target stop_report_fuzz
//   build-fuzz/tests/stop_report_fuzz -max_total_time=60 tests/fuzz/stop_report_corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/breakpoints.h"
#include "commands/command_table.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "../support/recording_gdb.h"

int stop_report_fuzz_one(const uint8_t *data, size_t size)
{
    static FILE *sink = nullptr;
    if (sink == nullptr) {
        inistr_();
        inisym_();
        sink = std::fopen("/dev/null", "w");
        bp_list.push_back({2, "stop SUB`X\n"});
    }
    FILE *saved_screen = screen;
    FILE *saved_messages = message_stream;
    screen = sink;
    message_stream = sink;
    std::vector<char *> lines;
    std::string text(reinterpret_cast<const char *>(data), size);
    for (const std::string &line : recording_gdb::lines_of(text))
        lines.push_back(strdup(recording_gdb::as_read(line).c_str()));
    lines.push_back(nullptr);
    const Translator commands[] = {run_run, cont_run, nextstep_run, stop_bp};
    for (Translator t : commands) {
        handler = t;
        current_scope = global_scope;
        run_output(lines.data());
    }
    current_scope = nullptr;
    where_output(lines.data());
    updown_output(lines.data());
    status_output(lines.data());
    stop_output(lines.data());
    for (char *l : lines) std::free(l);
    handler = nullptr;
    current_scope = global_scope;
    screen = saved_screen;
    message_stream = saved_messages;
    return 0;
}

// The fuzzer's entry; the tests replay the seeds through the function above.
#ifdef KELVO_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return stop_report_fuzz_one(data, size);
}
#endif
