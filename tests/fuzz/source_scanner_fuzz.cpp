// Fuzz target of the source scanners (clang's libFuzzer).
//
// The first byte of an input chooses the form and the settings; the rest
// is written as the main source file in a fresh directory of the target's
// own (and as "a.inc" beside it, so that an INCLUDE nests once before it
// is refused), and scanned to TZEOF as the compiler's parser would, every
// error token reported through lexer_error.  The settings byte:
//   bit 0  fixed form            bit 1  OpenMP sentinels
//   bit 2  D lines compiled      bit 3  the dusty setting
//   bit 4  no long-line warnings bits 5-6  continuation limit 255, 39, 19, 1
//   bit 7  132 columns (fixed form), else 72
//
// A fatal end of the compilation (exit with status 2) is a reported error,
// not a finding: in the fuzz build exit is intercepted through the linker's
// --wrap=exit and returns here, and the streams an INCLUDE had open are
// closed (fdopen and fclose are wrapped to know them).  In that build an
// INCLUDE opens nothing outside the fuzz directory (open is wrapped: an
// absolute path or one with a ".." is refused).  A crash, an abort (an
// internal error), a hang or a sanitizer report is a finding.
//
// Build and run (a build of its own, with clang):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
//         -DCMAKE_C_COMPILER=clang -DKELVO_FUZZ=ON -DKELVO_BENCH=OFF
//   cmake --build build-fuzz --target source_scanner_fuzz
//   build-fuzz/tests/source_scanner_fuzz -max_total_time=60 tests/fuzz/source_scanner_corpus
// The seeds are the scanners' corpus with its settings byte in front
// (front_end/tools/make_scanner_verdicts.py writes them);
// front_end_scanner_tests replays them in every build.
#include <fcntl.h>
#include <setjmp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/string_table.h"
#include "core/tokens.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "reader/info_reader.h"
#include "scanner/source_scanners.h"

namespace {

constexpr long TOKEN_LIMIT = 10000000;

jmp_buf fatal_return;
bool in_input = false;
std::vector<FILE *> include_streams;  // opened while the input is scanned

void write_bytes(const char *name, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void apply_settings(uint8_t byte)
{
    static const int32_t limits[4] = {255, 39, 19, 1};
    openmp_option = (byte >> 1) & 1;
    d_lines_option = (byte >> 2) & 1;
    dusty_option = (byte >> 3) & 1;
    wlonglines_option = (byte >> 4) & 1;
    max_continuations = limits[(byte >> 5) & 3];
    max_line_length = (byte & 0x80) ? 132 : 72;
    not_openmp_option = 0;
    encoding_option = 0;
    i_option = nullptr;
    n_I_options = 0;
}

void scan(const char *name, bool fixed)
{
    FILE *f = std::fopen(name, "rb");
    if (f == nullptr) std::abort();
    mainfilename = name;
    scanner::source = f;
    static char text[SCANNER_TEXT_BUFFER];
    in_input = true;
    if (setjmp(fatal_return) == 0) {
        if (fixed) fixed_form::fixed_scanner_init();
        else free_form::free_scanner_init();
        long n = 0;
        for (;; n++) {
            if (n == TOKEN_LIMIT) std::abort();  // no progress: a finding
            token_record t{};
            int code = fixed ? fixed_form::fixed_read_token(&t, text) : free_form::read_token(&t, text);
            if (code == TERROR || (code >= TERRNUM && code <= TERRKND)) {
                set_error_file_line(t.file, t.line, t.column);
                lexer_error(code, text);
            }
            if (code == TZEOF) break;
        }
    }
    in_input = false;
    while (!include_streams.empty()) std::fclose(include_streams.back());
    std::fclose(f);
    scanner::source = nullptr;
}

} // namespace

// A directory of the target's own, made the working directory.
void source_scanner_fuzz_directory()
{
    static bool ready = false;
    if (ready) return;
    char templ[] = "/tmp/kelvo_scanner_fuzz_XXXXXX";
    const char *dir = mkdtemp(templ);
    if (dir == nullptr || chdir(dir) != 0) std::abort();
    ready = true;
}

int source_scanner_fuzz_one(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    source_scanner_fuzz_directory();
    static bool strings_ready = false;
    if (!strings_ready) inistr_();
    strings_ready = true;
    info_level_option = 7;  // every message class is written
    uint8_t settings = data[0];
    apply_settings(settings);
    const char *name = (settings & 1) ? "fuzz.f" : "fuzz.f90";
    write_bytes(name, data + 1, size - 1);
    write_bytes("a.inc", data + 1, size - 1);
    scan(name, (settings & 1) != 0);
    return 0;
}

#ifdef KELVO_FUZZ_TARGET
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (in_input && status == 2) longjmp(fatal_return, 1);
    __real_exit(status);
}

extern "C" FILE *__real_fdopen(int fd, const char *mode);
extern "C" int __real_fclose(FILE *f);
extern "C" FILE *__wrap_fdopen(int fd, const char *mode)
{
    FILE *f = __real_fdopen(fd, mode);
    if (in_input && f != nullptr) include_streams.push_back(f);
    return f;
}
extern "C" int __wrap_fclose(FILE *f)
{
    for (size_t k = 0; k < include_streams.size(); k++) {
        if (include_streams[k] == f) {
            include_streams.erase(include_streams.begin() + long(k));
            break;
        }
    }
    return __real_fclose(f);
}

// INCLUDE opens nothing outside the fuzz directory.
extern "C" int __real_open(const char *path, int flags, ...);
extern "C" int __wrap_open(const char *path, int flags, ...)
{
    if (path[0] == '/' || std::strstr(path, "..") != nullptr) {
        errno = EACCES;
        return -1;
    }
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list ap;
        va_start(ap, flags);
        mode = mode_t(va_arg(ap, int));
        va_end(ap);
    }
    return __real_open(path, flags, mode);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    source_scanner_fuzz_directory();
    message_stream = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return source_scanner_fuzz_one(data, size);
}
#endif
