// Fuzz target of the information-file reader (clang's libFuzzer).
//
// Each input is written as the information file of one source file and
// loaded with read_stab, in the same process: the modules of the fixture
// program are in the working directory, so a USE in the input loads real
// module files.  Every damaged input must end as a reported error: the
// reader's fatal ends (exit with status 2) are intercepted through the
// linker's --wrap=exit and return here, while a crash, an abort (an
// internal error), a hang or a sanitizer report is a finding.  A fatal end
// leaves the files being read open (the process would end there): fopen and
// fclose are wrapped too, so that what an input left open is closed after it
// and a long run does not run out of file descriptors.
//
// Build and run (a build of its own, with clang):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
//         -DCMAKE_C_COMPILER=clang -DKELVO_FUZZ=ON -DKELVO_BENCH=OFF
//   cmake --build build-fuzz --target reader_fuzz
//   build-fuzz/reader_fuzz -max_total_time=60 tests/fuzz/reader_corpus
#include <setjmp.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "symbols/front_end_reset.h"
#include "symbols/symbols.h"

namespace {

jmp_buf fatal_return;
bool in_input = false;
std::vector<FILE *> open_files;  // opened while the input is read

std::string read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_all(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A working directory holding the fixture program's module files.
void prepare_directory()
{
    char templ[] = "/tmp/kelvo_reader_fuzz_XXXXXX";
    const char *dir = mkdtemp(templ);
    if (dir == nullptr || chdir(dir) != 0) abort();
    const std::string fixtures = std::string(KELVO_SOURCE_DIR) + "/tests/fixtures/reader/";
    for (const char *name : {"program/shapes.g90", "program/shapes.mod", "demo/mymod.g90",
                             "demo/mymod.mod"}) {
        std::string base = name;
        base = base.substr(base.find('/') + 1);
        write_all(base, read_all(fixtures + name));
    }
}

} // namespace

extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (in_input && status == 2) longjmp(fatal_return, 1);
    __real_exit(status);
}

extern "C" FILE *__real_fopen(const char *path, const char *mode);
extern "C" int __real_fclose(FILE *f);
extern "C" FILE *__wrap_fopen(const char *path, const char *mode)
{
    FILE *f = __real_fopen(path, mode);
    if (in_input && f != nullptr) open_files.push_back(f);
    return f;
}
extern "C" int __wrap_fclose(FILE *f)
{
    std::erase(open_files, f);
    return __real_fclose(f);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    prepare_directory();
    message_stream = fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    inistr_();
    reset_front_end();
    inisym_();
    reset_reader_state();
    forget_loaded_types();
    forget_loaded_procedures();
    set_information_loader(nullptr);
    write_all("fuzz.g90", std::string(reinterpret_cast<const char *>(data), size));
    in_input = true;
    if (setjmp(fatal_return) == 0) read_stab("fuzz.f90", 0);
    in_input = false;
    while (!open_files.empty()) __wrap_fclose(open_files.back());
    return 0;
}
