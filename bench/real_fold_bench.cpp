// Folding of 10^6-element constant arrays through the real and complex
// drivers: REAL(8) + and *, COMPLEX(8) /, REAL(16) (double-double) * and
// half *; and, beside each, the bare kernel over the same elements, so the
// difference is the cost of the driver (unpacked reads, status handling,
// rounding of half elements).  Then SQRT, EXP and LOG of every real kind
// folded through the routes of the elemental intrinsics over 10^5 and 10^6
// elements, beside the bare run-time routine of the kind (for half, the
// single routine on the widened element, rounded back to half).  The
// counter ns_per_element is the time of one element.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "arith/arith_kernels.h"
#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/elemental_kernels.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using bench_support::set_up;

// The arithmetic benchmarks all work on this many elements: the generators fill vectors of N,
// array_node gives its nodes the shape N, and the kernel loops index up to N. The SQRT, EXP and
// LOG benchmarks take their count from state.range(0) instead.
constexpr int64_t N = 1000000;

// A node of shape N marked constant but with no value yet. constant_array attaches elements to
// make an operand; fold uses the bare node as the result that the driver fills.
Inode array_node(uint32_t ntype, uint32_t code, uint32_t type)
{
    Inode n = bench_support::typed_node(ntype, code, type, mkvshape(N), 1);
    tree_node(n)->flags = NODE_FLAG_CONSTANT;
    return n;
}

// An operand node holding a copy of v in malloc90 storage, so the vector may go away once this
// returns. The copy is sized by v.size() while the node's shape is N, so v must hold exactly N
// elements, and T must be the storage form that code stands for, such as uint16_t for CD_HREAL.
template <class T> Inode constant_array(uint32_t code, uint32_t type, const std::vector<T> &v)
{
    Inode n = array_node(N_ARRAY_CONSTRUCTOR, code, type);
    void *p = malloc90(v.size() * sizeof(T));
    std::memcpy(p, v.data(), v.size() * sizeof(T));
    store_valuep(n, p);
    return n;
}

// The library multiplies the count by the iterations, divides by the elapsed time and inverts the
// result, which leaves seconds per element. A fold of 10^6 elements in 2 ms gives 2e-9, which the
// console prints as 2n.
void per_element(benchmark::State &state)
{
    state.counters["ns_per_element"] =
        benchmark::Counter(double(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The seed fixes the sequence, so a fold benchmark and its kernel benchmark see the same elements
// when they pass the same seeds. Values lie between 0.5 and 1000: no operand is zero, so none can
// be a zero divisor, and products stay near 10^6 at most, far from overflow.
std::vector<double> doubles(unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.5, 1e3);
    std::vector<double> v(N);
    for (double &x : v) x = u(rng);
    return v;
}

// Times one driver over two constant operands. The operands and the result node are built once,
// before the loop, so only the evaluation and the release of its result are timed. The complex
// flag alone picks the driver, so it must agree with code and type.
template <class T> void fold(benchmark::State &state, uint32_t code, uint32_t type, uint32_t ntype,
                             const std::vector<T> &a, const std::vector<T> &b, bool complex)
{
    set_up();
    Inode l = constant_array(code, type, a), r = constant_array(code, type, b);
    const Inode res = array_node(ntype, code, type);
    for (auto _ : state) {
        benchmark::DoNotOptimize(complex ? eval_complex_arith2(res, l, r) : eval_real_arith2(res, l, r));
        // The result's value is released in every iteration, so that the next evaluation starts
        // with a result node without one and arrays of 10^6 elements don't pile up. This release
        // is part of the measured time.
        free_valuep(res);
    }
    per_element(state);
}

void BM_fold_real8_plus(benchmark::State &state)
{
    fold(state, CD_REAL8, DT_REAL, N_PLUS, doubles(1), doubles(2), false);
}
void BM_kernel_real8_plus(benchmark::State &state)
{
    // The same seeds as BM_fold_real8_plus, so the two times differ by the driver's work and not
    // by the data.
    const auto a = doubles(1), b = doubles(2);
    std::vector<double> r(N);
    for (auto _ : state) {
        // The kernel writes its result through the pointer and also returns a value; handing that
        // value to DoNotOptimize keeps the call from being dropped. ClobberMemory after the loop
        // makes the stores into r count as observed.
        for (int64_t i = 0; i < N; ++i) benchmark::DoNotOptimize(d_plus(&r[i], a[i], b[i]));
        benchmark::ClobberMemory();
    }
    per_element(state);
}
void BM_fold_real8_times(benchmark::State &state)
{
    fold(state, CD_REAL8, DT_REAL, N_TIMES, doubles(3), doubles(4), false);
}
void BM_kernel_real8_times(benchmark::State &state)
{
    const auto a = doubles(3), b = doubles(4);
    std::vector<double> r(N);
    for (auto _ : state) {
        for (int64_t i = 0; i < N; ++i) benchmark::DoNotOptimize(d_times(&r[i], a[i], b[i]));
        benchmark::ClobberMemory();
    }
    per_element(state);
}

// The imaginary parts use a seed 100 higher, so they don't repeat the real parts: dcomplexes(5)
// draws from seeds 5 and 105, dcomplexes(6) from 6 and 106. Both parts are at least 0.5, so the
// divisor is never zero.
std::vector<DComplex> dcomplexes(unsigned seed)
{
    const auto re = doubles(seed), im = doubles(seed + 100);
    std::vector<DComplex> v(N);
    for (int64_t i = 0; i < N; ++i) v[i] = {re[i], im[i]};
    return v;
}
void BM_fold_complex8_divide(benchmark::State &state)
{
    fold(state, CD_COMPLEX8, DT_COMPLEX, N_DIVIDE, dcomplexes(5), dcomplexes(6), true);
}
void BM_kernel_complex8_divide(benchmark::State &state)
{
    const auto a = dcomplexes(5), b = dcomplexes(6);
    std::vector<DComplex> r(N);
    for (auto _ : state) {
        for (int64_t i = 0; i < N; ++i)
            benchmark::DoNotOptimize(dc_divide(&r[i], a[i].re, a[i].im, b[i].re, b[i].im));
        benchmark::ClobberMemory();
    }
    per_element(state);
}

// The low part is the high part times 2^-60. That is less than half a unit in the last place of
// the high part, so hi + lo rounds back to hi and the pair is a properly normalized double-double
// with a nonzero low part. For hi = 1 the low part is 2^-60, against a half unit of 2^-53.
std::vector<DDReal> ddreals(unsigned seed)
{
    const auto hi = doubles(seed);
    std::vector<DDReal> v(N);
    for (int64_t i = 0; i < N; ++i) v[i] = {hi[i], hi[i] * 0x1p-60};
    return v;
}
void BM_fold_ddreal_times(benchmark::State &state)
{
    fold(state, CD_DDREAL, DT_REAL, N_TIMES, ddreals(7), ddreals(8), false);
}
void BM_kernel_ddreal_times(benchmark::State &state)
{
    const auto a = ddreals(7), b = ddreals(8);
    std::vector<DDReal> r(N);
    for (auto _ : state) {
        for (int64_t i = 0; i < N; ++i) benchmark::DoNotOptimize(dd_times(&r[i], a[i].hi, a[i].lo, b[i].hi, b[i].lo));
        benchmark::ClobberMemory();
    }
    per_element(state);
}

// Elements are drawn in single precision up to 200 and then rounded to half, so a product is at
// most about 40000 and stays below 65504, the largest finite half value.
std::vector<uint16_t> halves(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.5f, 200.0f);
    std::vector<uint16_t> v(N);
    for (uint16_t &h : v) h = half_of(u(rng));
    return v;
}
void BM_fold_half_times(benchmark::State &state)
{
    fold(state, CD_HREAL, DT_REAL, N_TIMES, halves(9), halves(10), false);
}
void BM_kernel_half_times(benchmark::State &state)
{
    // The bare kernel on widened operands, with the rounding to half every
    // array element needs.
    const auto a = halves(9), b = halves(10);
    std::vector<uint16_t> r(N);
    for (auto _ : state) {
        for (int64_t i = 0; i < N; ++i) {
            // The product stays in single precision until the next statement rounds it, so both
            // the widening of the operands and the rounding back are inside the timed loop.
            float t;
            h_times(&t, __ZUNf90_HReal_to_float(a[i]), __ZUNf90_HReal_to_float(b[i]));
            r[i] = uint16_t(__ZUNf90_float_to_HReal(t));
        }
        benchmark::ClobberMemory();
    }
    per_element(state);
}

// SQRT, EXP and LOG through their routes, `count` elements per fold.

enum Function { F_SQRT, F_EXP, F_LOG };

// The real and complex tables are chosen by the same function code, with log as the remaining
// case. A function added to the enum needs its own test in both selectors, or it would be timed as
// log.
Kernel_table real_table(Function f) { return f == F_SQRT ? real_sqrt_fun : f == F_EXP ? real_exp_fun : real_log_fun; }
// evaluate_rc_funx1 takes a real and a complex table together, so BM_route passes this one too,
// although its arguments are all of type DT_REAL.
Kernel_table complex_table(Function f)
{
    return f == F_SQRT ? complex_sqrt_fun : f == F_EXP ? complex_exp_fun : complex_log_fun;
}

// Arguments in (0.5, 8): inside every function's domain, and EXP stays
// finite in half precision.
std::vector<double> arguments(int64_t count)
{
    // A fixed seed gives BM_route and BM_runtime the same arguments. The draws are made in order,
    // so the 10^5 arguments of a short run are also the first 10^5 of the 10^6 run.
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> u(0.5, 8.0);
    std::vector<double> v(static_cast<size_t>(count));
    for (double &x : v) x = u(rng);
    return v;
}

// The counterpart of array_node for a count known only at run time. The type is always DT_REAL,
// and the kind is looked up from code, so one function serves all four real kinds.
Inode counted_array(uint32_t ntype, uint32_t code, int64_t count)
{
    Inode n = PT_create(ntype, 0);
    SET_TYPE_INFO(n, code, DT_REAL, uint32_t(find_kind(code)), 0, 1);
    tree_node(n)->shape = mkvshape(count);
    tree_node(n)->flags = NODE_FLAG_CONSTANT;
    return n;
}

// The constant argument array of the kind, from the doubles.
Inode argument_array(uint32_t code, const std::vector<double> &x)
{
    // The node takes its shape from the vector, so shape and storage can't disagree. Each case
    // below allocates and fills the storage form of one kind, and the node receives it at the end
    // in a single store_valuep.
    const int64_t count = int64_t(x.size());
    Inode n = counted_array(N_ARRAY_CONSTRUCTOR, code, count);
    void *p = nullptr;
    switch (code) {
    case CD_REAL4: {
        auto *e = static_cast<float *>(malloc90(uint64_t(count) * sizeof(float)));
        for (int64_t i = 0; i < count; ++i) e[i] = float(x[i]);
        p = e;
        break;
    }
    case CD_REAL8: {
        auto *e = static_cast<double *>(malloc90(uint64_t(count) * sizeof(double)));
        for (int64_t i = 0; i < count; ++i) e[i] = x[i];
        p = e;
        break;
    }
    case CD_DDREAL: {
        auto *e = static_cast<DDReal *>(malloc90(uint64_t(count) * sizeof(DDReal)));
        // The same 2^-60 low part as in ddreals; BM_runtime forms its low parts in the same way,
        // so both time identical pairs.
        for (int64_t i = 0; i < count; ++i) e[i] = {x[i], x[i] * 0x1p-60};
        p = e;
        break;
    }
    // Half is the default case, so a kind without a case of its own would be stored as 16-bit half
    // elements. The double is narrowed to single first, because half_of is given a float.
    default: {
        auto *e = static_cast<uint16_t *>(malloc90(uint64_t(count) * sizeof(uint16_t)));
        for (int64_t i = 0; i < count; ++i) e[i] = half_of(float(x[i]));
        p = e;
        break;
    }
    }
    store_valuep(n, p);
    return n;
}

// The overload for the benchmarks whose element count comes from the run's argument rather than
// from N.
void per_element(benchmark::State &state, int64_t count)
{
    state.counters["ns_per_element"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times the folding of a function reference. The reference node doesn't carry the argument here:
// it is passed through slot 0 of the global arrays arg and arg_present, which must be filled
// before the loop and stay untouched while it runs.
void BM_route(benchmark::State &state, Function f, uint32_t code)
{
    set_up();
    const int64_t count = state.range(0);
    const Inode argument = argument_array(code, arguments(count));
    const Inode reference = counted_array(N_FUNCTION_REFERENCE, code, count);
    arg[0] = int32_t(argument);
    arg_present[0] = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate_rc_funx1(reference, real_table(f), complex_table(f)));
        // Releases the folded value inside the timing, as fold does, so that each iteration begins
        // with a reference without a value.
        free_valuep(reference);
    }
    // The global slot is cleared before the argument's value is released, so nothing that runs
    // later finds it naming an array that is gone.
    arg[0] = 0;
    arg_present[0] = 0;
    free_valuep(argument);
    per_element(state, count);
}

// Serves the single kind directly and the half kind on widened elements, since half is computed
// here by the single routines.
float single_call(Function f, float x)
{
    return f == F_SQRT ? __ZUNf90_sqrtf(x) : f == F_EXP ? __ZUNf90_expf(x) : __ZUNf90_logf(x);
}

// The bare counterpart of BM_route: plain vectors and direct calls, with no nodes and no set_up.
// Arguments are converted to the kind's form before the loop, except for the low parts of the
// double-double case.
void BM_runtime(benchmark::State &state, Function f, uint32_t code)
{
    const int64_t count = state.range(0);
    const auto x = arguments(count);
    switch (code) {
    case CD_REAL4: {
        std::vector<float> a(x.begin(), x.end()), r(static_cast<size_t>(count));
        for (auto _ : state) {
            for (int64_t i = 0; i < count; ++i) r[i] = single_call(f, a[i]);
            benchmark::ClobberMemory();
        }
        break;
    }
    case CD_REAL8: {
        std::vector<double> r(static_cast<size_t>(count));
        for (auto _ : state) {
            // The double square root is std::sqrt, while exp and log call the run-time routines.
            for (int64_t i = 0; i < count; ++i)
                r[i] = f == F_SQRT ? std::sqrt(x[i]) : f == F_EXP ? __ZUNf90_expd(x[i]) : __ZUNf90_logd(x[i]);
            benchmark::ClobberMemory();
        }
        break;
    }
    case CD_DDREAL: {
        std::vector<DDReal> r(static_cast<size_t>(count));
        for (auto _ : state) {
            for (int64_t i = 0; i < count; ++i) {
                // Formed inside the timed loop, so one multiplication per element is included in
                // the double-double times.
                const double lo = x[i] * 0x1p-60;
                r[i] = f == F_SQRT ? __ZUNf90_sqrt_dd(x[i], lo)
                                   : f == F_EXP ? __ZUNf90_exp_dd(x[i], lo) : __ZUNf90_log_dd(x[i], lo);
            }
            benchmark::ClobberMemory();
        }
        break;
    }
    default: {
        std::vector<uint16_t> a(static_cast<size_t>(count)), r(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) a[i] = half_of(float(x[i]));
        for (auto _ : state) {
            // Widening, the single routine and the rounding back to half are all timed; only the
            // first conversion from double to half is done beforehand.
            for (int64_t i = 0; i < count; ++i)
                r[i] = uint16_t(__ZUNf90_float_to_HReal(single_call(f, __ZUNf90_HReal_to_float(a[i]))));
            benchmark::ClobberMemory();
        }
        break;
    }
    }
    per_element(state, count);
}

} // namespace

// Each fold is registered just before its kernel, so the report shows the pair on neighbouring
// lines. These take no argument, as their size is always N.
BENCHMARK(BM_fold_real8_plus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_real8_plus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fold_real8_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_real8_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fold_complex8_divide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_complex8_divide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fold_ddreal_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_ddreal_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fold_half_times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_half_times)->Unit(benchmark::kMillisecond);
// The capture passes the function and the kind code after the state, and its label becomes part of
// the name, as in BM_route/sqrt_real4/100000. A BM_route line and the BM_runtime line below it
// must name the same function, kind and counts to be comparable.
BENCHMARK_CAPTURE(BM_route, sqrt_real4, F_SQRT, CD_REAL4)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, sqrt_real4, F_SQRT, CD_REAL4)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, sqrt_real8, F_SQRT, CD_REAL8)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, sqrt_real8, F_SQRT, CD_REAL8)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, sqrt_ddreal, F_SQRT, CD_DDREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, sqrt_ddreal, F_SQRT, CD_DDREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, sqrt_half, F_SQRT, CD_HREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, sqrt_half, F_SQRT, CD_HREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, exp_real4, F_EXP, CD_REAL4)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, exp_real4, F_EXP, CD_REAL4)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, exp_real8, F_EXP, CD_REAL8)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, exp_real8, F_EXP, CD_REAL8)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, exp_ddreal, F_EXP, CD_DDREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, exp_ddreal, F_EXP, CD_DDREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, exp_half, F_EXP, CD_HREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, exp_half, F_EXP, CD_HREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, log_real4, F_LOG, CD_REAL4)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, log_real4, F_LOG, CD_REAL4)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, log_real8, F_LOG, CD_REAL8)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, log_real8, F_LOG, CD_REAL8)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, log_ddreal, F_LOG, CD_DDREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, log_ddreal, F_LOG, CD_DDREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_route, log_half, F_LOG, CD_HREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_runtime, log_half, F_LOG, CD_HREAL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
