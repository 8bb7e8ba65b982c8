// The source scanners' throughput: generated free-form and fixed-form
// files of 5 MB and 50 MB, scanned to TZEOF as the compiler's parser reads
// them (OpenMP sentinels recognised).  The files are made of subroutines of
// typical statements: declarations with attributes and kinds, assignments
// continued over lines, comment lines, labelled DO loops, IF blocks, WRITE
// with a FORMAT statement, character literals and OpenMP directive lines
// with a continued clause list.  Every subroutine differs in its name and
// labels, so nothing is read twice.
//
// The counters: bytes_per_second (MB/s), tokens_per_second, and
// time_per_byte, which must not grow with the size (the time grows linearly).
// A generated file the scanner reports an error in aborts the benchmark:
// its figures would not be those of valid source.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/settings.h"
#include "core/string_table.h"
#include "core/tokens.h"
#include "diagnostics/diagnostics.h"
#include "scanner/source_scanners.h"

namespace {

enum Form { FREE = 0, FIXED = 1 };

std::string free_unit(long n)
{
    std::string k = std::to_string(n);
    std::string l = std::to_string(100 + n % 89000);
    return "subroutine s" + k + "(a, n, x)\n"
           "  implicit none\n"
           "  integer, intent(in) :: n\n"
           "  real(kind=8), intent(inout) :: a(n), x\n"
           "  integer :: i, j" + k + "\n"
           "  character(len=20) :: label\n"
           "! accumulate the scaled values of the array\n"
           "! and report the sum when it is large\n"
           "  x = 0.0d0\n"
           "  j" + k + " = mod(n, 7) + 3\n"
           "  !$omp parallel do private(i) shared(a) &\n"
           "  !$omp& reduction(+:x) schedule(static, 4)\n"
           "  do i = 1, n\n"
           "     x = x + a(i) * 2.5d0 + &\n"
           "         sqrt(abs(a(i))) - 1.0e-3 * real(j" + k + ", 8)\n"
           "  end do\n"
           "  !$omp end parallel do\n"
           "  if (x > 100.0d0 .and. n /= 0) then\n"
           "     write (*, " + l + ") n, x\n"
           "  else\n"
           "     label = 'small value'\n"
           "     print *, trim(label), x  ! the value itself\n"
           "  end if\n"
           + l + " format (1x, 'n = ', i5, ', x = ', 1pe12.4)\n"
           "end subroutine s" + k + "\n";
}

// A fixed-form line with a label: the label in columns 1 to 5, the
// statement from column 7.
std::string labelled(const std::string &label, const char *statement)
{
    return label + std::string(6 - label.size(), ' ') + statement + "\n";
}

std::string fixed_unit(long n)
{
    std::string k = std::to_string(n);
    std::string l = std::to_string(100 + n % 89000);
    std::string m = std::to_string(90000 + n % 9000);
    return "      SUBROUTINE S" + k + "(A, N, X)\n"
           "      IMPLICIT NONE\n"
           "      INTEGER N, I, J" + k + "\n"
           "      DOUBLE PRECISION A(N), X\n"
           "      CHARACTER*20 LABEL\n"
           "C     ACCUMULATE THE SCALED VALUES OF THE ARRAY\n"
           "C     AND REPORT THE SUM WHEN IT IS LARGE\n"
           "      X = 0.0D0\n"
           "      J" + k + " = MOD(N, 7) + 3\n"
           "C$OMP PARALLEL DO PRIVATE(I) SHARED(A)\n"
           "C$OMP& REDUCTION(+:X) SCHEDULE(STATIC, 4)\n"
           "      DO " + m + " I = 1, N\n"
           "         X = X + A(I) * 2.5D0 +\n"
           "     &       SQRT(ABS(A(I))) - 1.0E-3 * DBLE(J" + k + ")\n"
           + labelled(m, "CONTINUE") +
           "C$OMP END PARALLEL DO\n"
           "      IF (X .GT. 100.0D0 .AND. N .NE. 0) THEN\n"
           "         WRITE (*, " + l + ") N, X\n"
           "      ELSE\n"
           "         LABEL = 'SMALL VALUE'\n"
           "         PRINT *, LABEL, X\n"
           "      END IF\n"
           + labelled(l, "FORMAT (1X, 'N = ', I5, ', X = ', 1PE12.4)") +
           "      END\n";
}

// The generated file of a form and size: written once, in a directory of
// the benchmark's own, removed at the end.
struct Generated {
    std::string path;
    int64_t bytes;
};

char directory[] = "/tmp/kelvo_scanner_bench_XXXXXX";
bool directory_made = false;
Generated files[2][2];  // form, size index

const Generated &generated(Form form, int size_index, int64_t megabytes)
{
    Generated &g = files[form][size_index];
    if (!g.path.empty()) return g;
    if (!directory_made && mkdtemp(directory) == nullptr) std::abort();
    directory_made = true;
    g.path = std::string(directory) + "/bench" + std::to_string(megabytes) + (form == FIXED ? ".f" : ".f90");
    FILE *f = std::fopen(g.path.c_str(), "wb");
    if (f == nullptr) std::abort();
    int64_t target = megabytes * 1000000;
    g.bytes = 0;
    for (long n = 1; g.bytes < target; n++) {
        std::string unit = form == FIXED ? fixed_unit(n) : free_unit(n);
        std::fwrite(unit.data(), 1, unit.size(), f);
        g.bytes += int64_t(unit.size());
    }
    std::fclose(f);
    return g;
}

// Scans the file to TZEOF; the number of tokens read.
int64_t scan(const std::string &path, Form form)
{
    static char text[SCANNER_TEXT_BUFFER];
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) std::abort();
    mainfilename = path.c_str();
    scanner::source = f;
    if (form == FIXED) fixed_form::fixed_scanner_init();
    else free_form::free_scanner_init();
    int64_t tokens = 0;
    for (;;) {
        token_record t{};
        int code = form == FIXED ? fixed_form::fixed_read_token(&t, text) : free_form::read_token(&t, text);
        tokens++;
        if (code == TERROR || (code >= TERRNUM && code <= TERRKND)) std::abort();
        if (code == TZEOF) break;
    }
    std::fclose(f);
    scanner::source = nullptr;
    return tokens;
}

void BM_ScanToEnd(benchmark::State &state)
{
    static bool ready = false;
    if (!ready) inistr_();
    ready = true;
    Form form = Form(state.range(0));
    int64_t megabytes = state.range(1);
    const Generated &g = generated(form, megabytes >= 50 ? 1 : 0, megabytes);
    max_line_length = form == FIXED ? 72 : 132;
    max_continuations = 255;
    openmp_option = 1;
    not_openmp_option = 0;
    d_lines_option = 0;
    encoding_option = 0;
    int64_t tokens = 0;
    for (auto _ : state) tokens = scan(g.path, form);
    state.SetBytesProcessed(state.iterations() * g.bytes);
    state.counters["tokens"] = double(tokens);
    state.counters["tokens_per_second"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["time_per_byte"] =
        benchmark::Counter(double(g.bytes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScanToEnd)
    ->ArgsProduct({{FREE, FIXED}, {5, 50}})
    ->ArgNames({"fixed", "MB"})
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);

void remove_generated()
{
    for (auto &form : files)
        for (Generated &g : form)
            if (!g.path.empty()) std::remove(g.path.c_str());
    if (directory_made) rmdir(directory);
}

} // namespace

int main(int argc, char **argv)
{
    message_stream = stderr;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    remove_generated();
    return 0;
}
