// The Bessel functions against this machine's C library: the double J0,
// J1, Y0, Y1 against j0, j1, y0, y1 on 4,096 arguments in (0, 50] (where
// the rational forms and the asymptotic form both run), the single
// elemental JN and YN of order 5 against jnf and ynf, and one array call of
// the orders 0 to 99 against 100 calls of the C library's jn and yn.
// The double-double J0, J1, Y0, Y1 and JN(5) run against libquadmath's
// j0q ... jnq on the same arguments.
// Each benchmark reports ns_per_call (per element for the array forms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

extern "C" {
#include <quadmath.h>
}

#include "zunf90.h"

namespace {

// Pairs of functions, a run-time library routine and its reference, go through shared templates,
// so both sides of a pair get the same arguments and the same loop. A template fetches the
// argument vector before timing starts, passes over all N values in each iteration, and adds the
// results into a sum that is handed to DoNotOptimize, which keeps the calls alive. The array forms
// differ: an iteration takes one argument and fills 100 orders. The iteration count times the
// calls per iteration then gives the time of one call.
constexpr int N = 4096;

// The vector is built on the first call and kept for the rest of the run. The fixed seed gives
// every benchmark in the run the same arguments, whichever subset is selected. The lower bound of
// 0.01 keeps zero out, where Y0, Y1 and YN have a pole.
const std::vector<double> &arguments() {
    static std::vector<double> xs = [] {
        std::mt19937_64 gen(18);
        std::uniform_real_distribution<double> u(0.01, 50);
        std::vector<double> v(N);
        for (double &x : v)
            x = u(gen);
        return v;
    }();
    return xs;
}

// F is deduced as a function pointer for the library's routines and as a closure type for the
// lambdas around the C library. The addition to sum is part of the measured time on both sides.
template <typename F> void run_double(benchmark::State &state, F f) {
    const std::vector<double> &xs = arguments();
    for (auto _ : state) {
        double sum = 0;
        for (double x : xs)
            sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
    // kIsRate divides the count by the elapsed seconds and kInvert turns that into seconds per
    // call, which the console prints with an SI suffix. For example, 1,000 iterations make
    // 4,096,000 calls; if they take 0.08192 s, the value is 2e-8, shown as 20n. N must stay equal
    // to the number of calls in one pass.
    state.counters["ns_per_call"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename F> void run_single(benchmark::State &state, F f) {
    const std::vector<double> &xs = arguments();
    // The arguments are narrowed to float here, before the timed loop, so that no conversion is
    // charged to the single-precision functions.
    std::vector<float> fs(xs.begin(), xs.end());
    for (auto _ : state) {
        float sum = 0;
        for (float x : fs)
            sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_j0_ours(benchmark::State &s) { run_double(s, __ZUNf90_bessel_j0d); }
void BM_j0_libc(benchmark::State &s) { run_double(s, [](double x) { return ::j0(x); }); }
void BM_j1_ours(benchmark::State &s) { run_double(s, __ZUNf90_bessel_j1d); }
void BM_j1_libc(benchmark::State &s) { run_double(s, [](double x) { return ::j1(x); }); }
void BM_y0_ours(benchmark::State &s) { run_double(s, __ZUNf90_bessel_y0d); }
void BM_y0_libc(benchmark::State &s) { run_double(s, [](double x) { return ::y0(x); }); }
void BM_y1_ours(benchmark::State &s) { run_double(s, __ZUNf90_bessel_y1d); }
void BM_y1_libc(benchmark::State &s) { run_double(s, [](double x) { return ::y1(x); }); }
void BM_j0f_ours(benchmark::State &s) { run_single(s, __ZUNf90_bessel_j0f); }
void BM_j0f_libc(benchmark::State &s) { run_single(s, [](float x) { return ::j0f(x); }); }
// The lambda fixes the order at 5, because run_single passes nothing but the argument.
void BM_jn5f_ours(benchmark::State &s) { run_single(s, [](float x) { return __ZUNf90_jn_f(5, x); }); }
void BM_jn5f_libc(benchmark::State &s) { run_single(s, [](float x) { return ::jnf(5, x); }); }
void BM_yn5f_ours(benchmark::State &s) { run_single(s, [](float x) { return __ZUNf90_yn_f(5, x); }); }
void BM_yn5f_libc(benchmark::State &s) { run_single(s, [](float x) { return ::ynf(5, x); }); }

// Only the high word of each result enters the sum, so the loop adds one double addition per call,
// as in run_double, and no double-double arithmetic of its own.
template <typename F> void run_dd(benchmark::State &state, F f) {
    const std::vector<double> &xs = arguments();
    for (auto _ : state) {
        double sum = 0;
        for (double x : xs)
            sum += f(x).hi;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The widening to __float128 and the quad addition both sit inside the timed loop, so they count
// towards the reference's time, whereas run_dd adds only a double addition.
template <typename F> void run_quad(benchmark::State &state, F f) {
    const std::vector<double> &xs = arguments();
    for (auto _ : state) {
        __float128 sum = 0;
        for (double x : xs)
            sum += f(__float128(x));
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The second argument is the low word. Zero makes the double-double value exactly the double x,
// which is also what run_quad widens, so both sides evaluate the same point.
void BM_j0dd_ours(benchmark::State &s) { run_dd(s, [](double x) { return __ZUNf90_bessel_j0_dd(x, 0); }); }
void BM_j0dd_quad(benchmark::State &s) { run_quad(s, [](__float128 x) { return j0q(x); }); }
void BM_j1dd_ours(benchmark::State &s) { run_dd(s, [](double x) { return __ZUNf90_bessel_j1_dd(x, 0); }); }
void BM_j1dd_quad(benchmark::State &s) { run_quad(s, [](__float128 x) { return j1q(x); }); }
void BM_y0dd_ours(benchmark::State &s) { run_dd(s, [](double x) { return __ZUNf90_bessel_y0_dd(x, 0); }); }
void BM_y0dd_quad(benchmark::State &s) { run_quad(s, [](__float128 x) { return y0q(x); }); }
void BM_y1dd_ours(benchmark::State &s) { run_dd(s, [](double x) { return __ZUNf90_bessel_y1_dd(x, 0); }); }
void BM_y1dd_quad(benchmark::State &s) { run_quad(s, [](__float128 x) { return y1q(x); }); }
void BM_jn5dd_ours(benchmark::State &s) { run_dd(s, [](double x) { return __ZUNf90_bessel_jn_dd(5, x, 0); }); }
void BM_jn5dd_quad(benchmark::State &s) { run_quad(s, [](__float128 x) { return jnq(5, x); }); }

// Y selects YN when true and JN when false; as a template argument it is settled at compile time
// and costs no branch in the loop.
template <bool Y> void array_ours(benchmark::State &state) {
    double out[100];
    const std::vector<double> &xs = arguments();
    size_t i = 0;
    for (auto _ : state) {
        // The first 64 arguments are used in turn: iteration 64 comes back to xs[0]. Successive
        // calls therefore see different arguments, and array_libc walks the same sequence from the
        // same start.
        double x = xs[i++ % 64];
        if (Y)
            __ZUNf90_bessel_yn1n2d(0, 99, out, x);
        else
            __ZUNf90_bessel_jn1n2d(0, 99, out, x);
        benchmark::DoNotOptimize(out[99]);
    }
    // Orders 0 to 99 inclusive are 100 results, so the count is scaled by 100 and not by N. The
    // size of out, the order range and this factor must change together.
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()) * 100,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each order is a separate call that starts afresh from x, whereas the array routine receives the
// whole range at once and can share work between orders.
template <bool Y> void array_libc(benchmark::State &state) {
    double out[100];
    const std::vector<double> &xs = arguments();
    size_t i = 0;
    for (auto _ : state) {
        double x = xs[i++ % 64];
        for (int k = 0; k < 100; ++k)
            out[k] = Y ? ::yn(k, x) : ::jn(k, x);
        benchmark::DoNotOptimize(out[99]);
    }
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()) * 100,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_jn1n2d_100_ours(benchmark::State &s) { array_ours<false>(s); }
void BM_jn1n2d_100_libc(benchmark::State &s) { array_libc<false>(s); }
void BM_yn1n2d_100_ours(benchmark::State &s) { array_ours<true>(s); }
void BM_yn1n2d_100_libc(benchmark::State &s) { array_libc<true>(s); }

} // namespace

// Benchmarks run in the order of registration, so each library routine is reported directly above
// its reference.
BENCHMARK(BM_j0_ours);
BENCHMARK(BM_j0_libc);
BENCHMARK(BM_j1_ours);
BENCHMARK(BM_j1_libc);
BENCHMARK(BM_y0_ours);
BENCHMARK(BM_y0_libc);
BENCHMARK(BM_y1_ours);
BENCHMARK(BM_y1_libc);
BENCHMARK(BM_j0f_ours);
BENCHMARK(BM_j0f_libc);
BENCHMARK(BM_jn5f_ours);
BENCHMARK(BM_jn5f_libc);
BENCHMARK(BM_yn5f_ours);
BENCHMARK(BM_yn5f_libc);
BENCHMARK(BM_j0dd_ours);
BENCHMARK(BM_j0dd_quad);
BENCHMARK(BM_j1dd_ours);
BENCHMARK(BM_j1dd_quad);
BENCHMARK(BM_y0dd_ours);
BENCHMARK(BM_y0dd_quad);
BENCHMARK(BM_y1dd_ours);
BENCHMARK(BM_y1dd_quad);
BENCHMARK(BM_jn5dd_ours);
BENCHMARK(BM_jn5dd_quad);
BENCHMARK(BM_jn1n2d_100_ours);
BENCHMARK(BM_jn1n2d_100_libc);
BENCHMARK(BM_yn1n2d_100_ours);
BENCHMARK(BM_yn1n2d_100_libc);

BENCHMARK_MAIN();
