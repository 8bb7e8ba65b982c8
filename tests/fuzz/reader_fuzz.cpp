// Fuzz target of the information-file reader (clang's libFuzzer).
//
// Each input is written as the information file of one source file and
// loaded with read_stab, in the same process: the modules of the fixture
// program are in the working directory, so a USE in the input loads real
// module files.  An input whose unit line is a SUBMODULE's is written as
// the submodule file of a small ancestor module instead and loaded as a
// submodule of it, so that the analysis of its component lengths, bounds
// and default values is reached.  Every damaged input must end as a reported error: the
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
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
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
    write_all("fzanc.g90", "VN 0 0 4 0 0 0\nMODULE FZANC,1,0\nPARAMETER A 1 4 3 0 0 0 0 0 0 0 0\n=1\nENDMOD\nEND\n");
}

// Whether the input's second line, its unit line, is a submodule's.
bool is_submodule_input(const std::string &text)
{
    const size_t eol = text.find('\n');
    return eol != std::string::npos && text.compare(eol + 1, 10, "SUBMODULE ") == 0;
}

// Loads the input as the submodule SUB of FZANC.
void load_as_submodule(const std::string &text)
{
    write_all("fzanc.sub.sub", text);
    if (read_stab("fzanc.f90", 0) != 1) return;
    Symbol *ancestor = find_in_scope(mkstring("FZANC"), S_MODULE, global_scope, 1, 0);
    if (ancestor != nullptr) load_submodule(ancestor, "FZANC:SUB", mkstring("SUB"));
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
    const std::string text(reinterpret_cast<const char *>(data), size);
    const bool submodule = is_submodule_input(text);
    if (!submodule) write_all("fuzz.g90", text);
    in_input = true;
    if (setjmp(fatal_return) == 0) {
        if (submodule) load_as_submodule(text);
        else read_stab("fuzz.f90", 0);
    }
    in_input = false;
    while (!open_files.empty()) __wrap_fclose(open_files.back());
    return 0;
}
