// Double-double arithmetic against libquadmath's __float128 on the same
// 4,096 operands: sum, product, quotient, square root and powers.  Each
// benchmark makes one pass over the operands per iteration and reports
// ns_per_op, the time of one call.
//
// The elementary functions EXP, LOG, LOG10 and the real power dd_pow_dd
// (exp of b log a) against expq, logq, log10q and powq.
//
// The powers: dd_pow_i4 with the exponents 7 and -13 against powq with the
// same integral exponents, and dd_pow_dd with an integral exponent (its
// integer-power path) against powq.
#include <benchmark/benchmark.h>

#include <quadmath.h>

#include <cmath>
#include <random>
#include <vector>

#include "zunf90.h"

namespace {

constexpr int N = 4096;

struct Operands {
    std::vector<DDReal> a, b;
    std::vector<__float128> qa, qb;
};

// Positive and negative operands of moderate size with full low words;
// the same values in both representations.
const Operands &operands()
{
    static Operands ops = [] {
        Operands o;
        std::mt19937_64 rng(4096);
        std::uniform_real_distribution<double> mantissa(0.5, 2.0);
        std::uniform_int_distribution<int> exponent(-30, 30);
        std::uniform_real_distribution<double> low(-1.0, 1.0);
        for (int i = 0; i < N; i++) {
            for (int k = 0; k < 2; k++) {
                double h = std::ldexp(mantissa(rng), exponent(rng));
                if (k == 0 && (rng() & 1)) h = -h;
                DDReal v = __ZUNf90_dd_PLUS_d(h, 0.0, h * 0x1p-54 * low(rng));
                (k == 0 ? o.a : o.b).push_back(v);
                (k == 0 ? o.qa : o.qb).push_back(__float128(v.hi) + __float128(v.lo));
            }
        }
        return o;
    }();
    return ops;
}

// Arguments of the elementary functions: exponents in [-700, 700]
// (uniform), logarithm arguments of magnitude 2**-30 .. 2**31 (the a
// operands above, made positive), power exponents in [-4, 4] that are not
// integers.  Full low words throughout.
struct Function_operands {
    std::vector<DDReal> x, y;
    std::vector<__float128> qx, qy;
};

const Function_operands &function_operands()
{
    static Function_operands ops = [] {
        Function_operands o;
        std::mt19937_64 rng(110);
        std::uniform_real_distribution<double> exponent(-700.0, 700.0);
        std::uniform_real_distribution<double> power(-4.0, 4.0);
        std::uniform_real_distribution<double> low(-1.0, 1.0);
        for (int i = 0; i < N; i++) {
            double h = exponent(rng);
            DDReal v = __ZUNf90_dd_PLUS_d(h, 0.0, h * 0x1p-54 * low(rng));
            o.x.push_back(v);
            o.qx.push_back(__float128(v.hi) + __float128(v.lo));
            h = power(rng) + 0x1p-20;
            v = __ZUNf90_dd_PLUS_d(h, 0.0, h * 0x1p-54 * low(rng));
            o.y.push_back(v);
            o.qy.push_back(__float128(v.hi) + __float128(v.lo));
        }
        return o;
    }();
    return ops;
}

void per_call(benchmark::State &state)
{
    state.counters["ns_per_op"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Op> void run_dd(benchmark::State &state, Op op)
{
    const Operands &o = operands();
    for (auto _ : state) {
        for (int i = 0; i < N; i++) {
            DDReal r = op(o.a[i], o.b[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    per_call(state);
}

template <class Op> void run_quad(benchmark::State &state, Op op)
{
    const Operands &o = operands();
    for (auto _ : state) {
        for (int i = 0; i < N; i++) {
            __float128 r = op(o.qa[i], o.qb[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    per_call(state);
}

void BM_dd_add(benchmark::State &s) { run_dd(s, [](DDReal a, DDReal b) { return __ZUNf90_dd_PLUS_dd(a.hi, a.lo, b.hi, b.lo); }); }
void BM_quad_add(benchmark::State &s) { run_quad(s, [](__float128 a, __float128 b) { return a + b; }); }
void BM_dd_multiply(benchmark::State &s) { run_dd(s, [](DDReal a, DDReal b) { return __ZUNf90_dd_TIMES_dd(a.hi, a.lo, b.hi, b.lo); }); }
void BM_quad_multiply(benchmark::State &s) { run_quad(s, [](__float128 a, __float128 b) { return a * b; }); }
void BM_dd_divide(benchmark::State &s) { run_dd(s, [](DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }); }
void BM_quad_divide(benchmark::State &s) { run_quad(s, [](__float128 a, __float128 b) { return a / b; }); }
void BM_dd_sqrt(benchmark::State &s) { run_dd(s, [](DDReal, DDReal b) { return __ZUNf90_sqrt_dd(b.hi, b.lo); }); }
void BM_quad_sqrt(benchmark::State &s) { run_quad(s, [](__float128, __float128 b) { return sqrtq(b); }); }
void BM_dd_pow_i4_7(benchmark::State &s) { run_dd(s, [](DDReal a, DDReal) { return __ZUNf90_dd_pow_i4(a.hi, a.lo, 7); }); }
void BM_quad_pow_7(benchmark::State &s) { run_quad(s, [](__float128 a, __float128) { return powq(a, 7); }); }
void BM_dd_pow_i4_m13(benchmark::State &s) { run_dd(s, [](DDReal a, DDReal) { return __ZUNf90_dd_pow_i4(a.hi, a.lo, -13); }); }
void BM_quad_pow_m13(benchmark::State &s) { run_quad(s, [](__float128 a, __float128) { return powq(a, -13); }); }
void BM_dd_pow_dd_integral(benchmark::State &s) { run_dd(s, [](DDReal, DDReal b) { return __ZUNf90_dd_pow_dd(b.hi, b.lo, 7.0, 0.0); }); }


// The elementary functions.  EXP takes the x operands; LOG, LOG10 and the
// power take |a| and the power the y exponents.
template <class Op> void run_dd_function(benchmark::State &state, Op op)
{
    const Operands &o = operands();
    const Function_operands &f = function_operands();
    for (auto _ : state) {
        for (int i = 0; i < N; i++) {
            DDReal a{std::fabs(o.a[i].hi), o.a[i].hi < 0 ? -o.a[i].lo : o.a[i].lo};
            DDReal r = op(f.x[i], a, f.y[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    per_call(state);
}

template <class Op> void run_quad_function(benchmark::State &state, Op op)
{
    const Operands &o = operands();
    const Function_operands &f = function_operands();
    for (auto _ : state) {
        for (int i = 0; i < N; i++) {
            __float128 r = op(f.qx[i], fabsq(o.qa[i]), f.qy[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    per_call(state);
}

void BM_dd_exp(benchmark::State &s) { run_dd_function(s, [](DDReal x, DDReal, DDReal) { return __ZUNf90_exp_dd(x.hi, x.lo); }); }
void BM_quad_exp(benchmark::State &s) { run_quad_function(s, [](__float128 x, __float128, __float128) { return expq(x); }); }
void BM_dd_log(benchmark::State &s) { run_dd_function(s, [](DDReal, DDReal a, DDReal) { return __ZUNf90_log_dd(a.hi, a.lo); }); }
void BM_quad_log(benchmark::State &s) { run_quad_function(s, [](__float128, __float128 a, __float128) { return logq(a); }); }
void BM_dd_log10(benchmark::State &s) { run_dd_function(s, [](DDReal, DDReal a, DDReal) { return __ZUNf90_log10_dd(a.hi, a.lo); }); }
void BM_quad_log10(benchmark::State &s) { run_quad_function(s, [](__float128, __float128 a, __float128) { return log10q(a); }); }
void BM_dd_pow_dd(benchmark::State &s)
{
    run_dd_function(s, [](DDReal, DDReal a, DDReal y) { return __ZUNf90_dd_pow_dd(a.hi, a.lo, y.hi, y.lo); });
}
void BM_quad_pow(benchmark::State &s) { run_quad_function(s, [](__float128, __float128 a, __float128 y) { return powq(a, y); }); }

} // namespace

BENCHMARK(BM_dd_add);
BENCHMARK(BM_quad_add);
BENCHMARK(BM_dd_multiply);
BENCHMARK(BM_quad_multiply);
BENCHMARK(BM_dd_divide);
BENCHMARK(BM_quad_divide);
BENCHMARK(BM_dd_sqrt);
BENCHMARK(BM_quad_sqrt);
BENCHMARK(BM_dd_pow_i4_7);
BENCHMARK(BM_quad_pow_7);
BENCHMARK(BM_dd_pow_i4_m13);
BENCHMARK(BM_quad_pow_m13);
BENCHMARK(BM_dd_pow_dd_integral);
BENCHMARK(BM_dd_exp);
BENCHMARK(BM_quad_exp);
BENCHMARK(BM_dd_log);
BENCHMARK(BM_quad_log);
BENCHMARK(BM_dd_log10);
BENCHMARK(BM_quad_log10);
BENCHMARK(BM_dd_pow_dd);
BENCHMARK(BM_quad_pow);

BENCHMARK_MAIN();
