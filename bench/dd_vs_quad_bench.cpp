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
//
// The trigonometric, hyperbolic, inverse, error and gamma functions against
// sinq ... lgammaq, each on 4,096 arguments of its own domain (the same
// values in both representations), and the costly buckets: sincos_dd on
// [25, 1e15] and beyond 1e35 (against sincosq), GAMMA near 170.
// ERFC_SCALED has no libquadmath counterpart: expq(x*x) erfcq(x) stands in.
#include <benchmark/benchmark.h>

#include <quadmath.h>

#include <cmath>
#include <random>
#include <vector>

#include "zunf90.h"

namespace {

// Feeds the same operand tables, once as DDReal pairs and once as __float128, to matching
// double-double and quad calls and times whole passes over them. The tables are function-local
// statics, filled on first use and only read afterwards; they are fetched before the timed loop,
// so filling them is not measured. The run_ templates hand each element to a small lambda and
// finish with per_call, which derives the counter. The arithmetic and elementary rows are written
// out and registered at the end, while DD_VS_QUAD defines and registers the special-function rows
// together.
constexpr int N = 4096;

// The four vectors run in parallel: qa[i] holds the value of a[i] and qb[i] that of b[i]. Elements
// must be added to both representations together, or the two sides would time different work.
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
                // Magnitudes run from 0.5 * 2**-30 = 2**-31 to just below 2 * 2**30 = 2**31, so
                // sums, products and quotients stay far from overflow and underflow.
                double h = std::ldexp(mantissa(rng), exponent(rng));
                // Only a gets random signs. b stays positive, which the square root and
                // BM_dd_pow_dd_integral rely on.
                if (k == 0 && (rng() & 1)) h = -h;
                // The low word is at most |h| * 2**-54, which is under half a unit in the last
                // place of h, so the two words do not overlap. For h = 1.5 the bound is 0.75 *
                // 2**-53 against a half unit of 2**-53. The quad value below is summed from the
                // finished pair v, so both sides start from the same number.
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
        // exp(700) is about 1.0e304, still below the largest double of about 1.8e308, so EXP is
        // timed on finite results.
        std::uniform_real_distribution<double> exponent(-700.0, 700.0);
        std::uniform_real_distribution<double> power(-4.0, 4.0);
        std::uniform_real_distribution<double> low(-1.0, 1.0);
        for (int i = 0; i < N; i++) {
            double h = exponent(rng);
            DDReal v = __ZUNf90_dd_PLUS_d(h, 0.0, h * 0x1p-54 * low(rng));
            o.x.push_back(v);
            o.qx.push_back(__float128(v.hi) + __float128(v.lo));
            // With bases between 2**-31 and 2**31 and exponents of about 4 at most, the powers
            // stay within roughly 2**-124 to 2**124.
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
    // Must run after the timed loop, because state.iterations() has no count to give before it.
    // The inverted rate is elapsed time over iterations * N: a pass of 40.96 us over 4096 operands
    // gives 1e-8 s, printed as 10n.
    state.counters["ns_per_op"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Op is a template parameter rather than a function pointer, so the lambda itself can be inlined
// and adds no indirect call. No result feeds the next call, so the processor may overlap
// neighbouring calls: the figure is throughput, not the latency of a dependent chain.
template <class Op> void run_dd(benchmark::State &state, Op op)
{
    const Operands &o = operands();
    for (auto _ : state) {
        for (int i = 0; i < N; i++) {
            DDReal r = op(o.a[i], o.b[i]);
            // Without this the compiler could drop a result nobody reads, and with it the inlined
            // quad arithmetic being timed.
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
// Takes b because a may be negative. The quad row makes the same choice.
void BM_dd_sqrt(benchmark::State &s) { run_dd(s, [](DDReal, DDReal b) { return __ZUNf90_sqrt_dd(b.hi, b.lo); }); }
void BM_quad_sqrt(benchmark::State &s) { run_quad(s, [](__float128, __float128 b) { return sqrtq(b); }); }
void BM_dd_pow_i4_7(benchmark::State &s) { run_dd(s, [](DDReal a, DDReal) { return __ZUNf90_dd_pow_i4(a.hi, a.lo, 7); }); }
void BM_quad_pow_7(benchmark::State &s) { run_quad(s, [](__float128 a, __float128) { return powq(a, 7); }); }
// The smallest magnitude, 2**-31, raised to -13 gives 2**403, well inside the range of a double.
// Negative a operands are valid here since the exponent is integral.
void BM_dd_pow_i4_m13(benchmark::State &s) { run_dd(s, [](DDReal a, DDReal) { return __ZUNf90_dd_pow_i4(a.hi, a.lo, -13); }); }
void BM_quad_pow_m13(benchmark::State &s) { run_quad(s, [](__float128 a, __float128) { return powq(a, -13); }); }
// Raises the positive b operands, with the exponent given as the pair (7.0, 0.0). No quad row
// raises b to 7; BM_quad_pow_7 is the nearest, on a operands of the same spread of magnitudes.
void BM_dd_pow_dd_integral(benchmark::State &s) { run_dd(s, [](DDReal, DDReal b) { return __ZUNf90_dd_pow_dd(b.hi, b.lo, 7.0, 0.0); }); }


// The elementary functions.  EXP takes the x operands; LOG, LOG10 and the
// power take |a| and the power the y exponents.
template <class Op> void run_dd_function(benchmark::State &state, Op op)
{
    const Operands &o = operands();
    const Function_operands &f = function_operands();
    for (auto _ : state) {
        for (int i = 0; i < N; i++) {
            // Both words change sign when the high word is negative. Taking the absolute value of
            // hi alone would alter the number: (-1, -2**-60) must become 1 + 2**-60, not 1 -
            // 2**-60. This is done inside the timed loop, as fabsq is in the quad version.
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

// ---------------------------------------------------------------------------
// Special functions.

struct Arguments {
    std::vector<DDReal> x, y;
    std::vector<__float128> qx, qy;
};

// 4,096 arguments: |x| = 2**U, U uniform in [log2 lo, log2 hi] (signed:
// either sign) or x uniform in [lo, hi], plus `shift`; full low words.
Arguments make_arguments(uint64_t seed, double lo, double hi, bool logarithmic, bool signed_, double shift = 0)
{
    Arguments a;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> low(-1.0, 1.0);
    for (int i = 0; i < N; i++) {
        double h;
        if (logarithmic) {
            // Drawing the exponent spreads arguments evenly over the binades. For lo = 2**-10 and
            // hi = 25, U runs from -10 to about 4.64, so some two thirds of the magnitudes lie
            // below 1; a uniform draw would put about 4% there.
            std::uniform_real_distribution<double> u(std::log2(lo), std::log2(hi));
            h = std::exp2(u(rng));
            if (signed_ && (rng() & 1)) h = -h;
        } else {
            std::uniform_real_distribution<double> u(lo, hi);
            h = u(rng);
        }
        // Added after the sign and before the low word is scaled. acosh uses a shift of 1 to turn
        // magnitudes from 2**-20 up into arguments just above 1, the lower end of its domain.
        h += shift;
        DDReal v = __ZUNf90_dd_PLUS_d(h, 0.0, h * 0x1p-54 * low(rng));
        a.x.push_back(v);
        a.qx.push_back(__float128(v.hi) + __float128(v.lo));
        // The second argument has either sign and a magnitude up to 2**20. Only the atan2 row
        // reads it, but it is drawn for every set from the same generator, so removing the draw
        // would change all later x values too.
        double g = std::ldexp(low(rng), int(rng() % 41) - 20);
        DDReal w = __ZUNf90_dd_PLUS_d(g, 0.0, g * 0x1p-54 * low(rng));
        a.y.push_back(w);
        a.qy.push_back(__float128(w.hi) + __float128(w.lo));
    }
    return a;
}

template <class Op> void run_dd_special(benchmark::State &state, const Arguments &a, Op op)
{
    for (auto _ : state) {
        for (int i = 0; i < N; i++) {
            DDReal r = op(a.x[i], a.y[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    per_call(state);
}

template <class Op> void run_quad_special(benchmark::State &state, const Arguments &a, Op op)
{
    for (auto _ : state) {
        for (int i = 0; i < N; i++) {
            __float128 r = op(a.qx[i], a.qy[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    per_call(state);
}

// Each argument set has its own seed and its own static, shared by every row that names it, so
// sin, cos, tan and the first sincos row see identical arguments.
const Arguments &trig_arguments() { static Arguments a = make_arguments(111, 0x1p-10, 25, true, true); return a; }
const Arguments &medium_trig_arguments() { static Arguments a = make_arguments(112, 25, 1e15, true, true); return a; }
const Arguments &huge_trig_arguments() { static Arguments a = make_arguments(113, 1e35, 1e300, true, true); return a; }
const Arguments &hyperbolic_arguments() { static Arguments a = make_arguments(114, 0x1p-10, 700, true, true); return a; }
// At 40, 1 - tanh is about 3.6e-35, so the set reaches the point where a quad result rounds to 1.
const Arguments &tanh_arguments() { static Arguments a = make_arguments(115, 0x1p-10, 40, true, true); return a; }
const Arguments &unit_arguments() { static Arguments a = make_arguments(116, -1, 1, false, false); return a; }
const Arguments &atan_arguments() { static Arguments a = make_arguments(117, 0x1p-20, 0x1p20, true, true); return a; }
const Arguments &asinh_arguments() { static Arguments a = make_arguments(118, 0x1p-20, 0x1p60, true, true); return a; }
const Arguments &acosh_arguments() { static Arguments a = make_arguments(119, 0x1p-20, 0x1p60, true, false, 1.0); return a; }
const Arguments &erf_arguments() { static Arguments a = make_arguments(120, -6, 6, false, false); return a; }
// erfc(26) is about 5.7e-296, still a normal double, so the upper end does not underflow.
const Arguments &erfc_arguments() { static Arguments a = make_arguments(121, -5, 26, false, false); return a; }
const Arguments &erfcx_arguments() { static Arguments a = make_arguments(122, 0.1, 100, true, false); return a; }
const Arguments &gamma_arguments() { static Arguments a = make_arguments(123, 0.01, 50, true, false); return a; }
// gamma(171.6) is about 1.59e308, just under the largest double; raising the upper bound much
// further would time overflow instead.
const Arguments &gamma_170_arguments() { static Arguments a = make_arguments(124, 165, 171.6, false, false); return a; }
const Arguments &lgamma_arguments() { static Arguments a = make_arguments(125, 0.01, 1e6, true, false); return a; }

// The call expressions name x and y, which bind to the lambda parameters after expansion; (void)y
// quiets the unused-parameter warning where y is not named. args() is evaluated before the run
// function starts, outside the timing. Registration happens at each use, so these rows are listed
// ahead of those registered at the end.
#define DD_VS_QUAD(name, args, dd_call, quad_call)                                                        \
    void BM_dd_##name(benchmark::State &s)                                                                \
    {                                                                                                     \
        run_dd_special(s, args(), [](DDReal x, DDReal y) { (void)y; return dd_call; });                    \
    }                                                                                                     \
    void BM_quad_##name(benchmark::State &s)                                                              \
    {                                                                                                     \
        run_quad_special(s, args(), [](__float128 x, __float128 y) { (void)y; return quad_call; });        \
    }                                                                                                     \
    BENCHMARK(BM_dd_##name);                                                                              \
    BENCHMARK(BM_quad_##name)

DD_VS_QUAD(sin, trig_arguments, __ZUNf90_sin_dd(x.hi, x.lo), sinq(x));
DD_VS_QUAD(cos, trig_arguments, __ZUNf90_cos_dd(x.hi, x.lo), cosq(x));
DD_VS_QUAD(tan, trig_arguments, __ZUNf90_tan_dd(x.hi, x.lo), tanq(x));
DD_VS_QUAD(sinh, hyperbolic_arguments, __ZUNf90_sinh_dd(x.hi, x.lo), sinhq(x));
DD_VS_QUAD(cosh, hyperbolic_arguments, __ZUNf90_cosh_dd(x.hi, x.lo), coshq(x));
DD_VS_QUAD(tanh, tanh_arguments, __ZUNf90_tanh_dd(x.hi, x.lo), tanhq(x));
DD_VS_QUAD(asin, unit_arguments, __ZUNf90_asin_dd(x.hi, x.lo), asinq(x));
DD_VS_QUAD(acos, unit_arguments, __ZUNf90_acos_dd(x.hi, x.lo), acosq(x));
DD_VS_QUAD(atan, atan_arguments, __ZUNf90_atan_dd(x.hi, x.lo), atanq(x));
// y comes first, as atan2 expects, on both sides.
DD_VS_QUAD(atan2, atan_arguments, __ZUNf90_atan2_dd(y.hi, y.lo, x.hi, x.lo), atan2q(y, x));
DD_VS_QUAD(asinh, asinh_arguments, __ZUNf90_asinh_dd(x.hi, x.lo), asinhq(x));
DD_VS_QUAD(acosh, acosh_arguments, __ZUNf90_acosh_dd(x.hi, x.lo), acoshq(x));
DD_VS_QUAD(atanh, unit_arguments, __ZUNf90_atanh_dd(x.hi, x.lo), atanhq(x));
DD_VS_QUAD(erf, erf_arguments, __ZUNf90_erf_dd(x.hi, x.lo), erfq(x));
DD_VS_QUAD(erfc, erfc_arguments, __ZUNf90_erfc_dd(x.hi, x.lo), erfcq(x));
// The quad product stays finite over this set: at x = 100, exp(x*x) is about 8.8e4342, within the
// quad range of about 1.2e4932 but far beyond a double. Its time covers two library calls and two
// multiplications.
DD_VS_QUAD(erfc_scaled, erfcx_arguments, __ZUNf90_erfc_scaled_dd(x.hi, x.lo), expq(x * x) * erfcq(x));
DD_VS_QUAD(gamma, gamma_arguments, __ZUNf90_gamma_dd(x.hi, x.lo), tgammaq(x));
DD_VS_QUAD(gamma_near_170, gamma_170_arguments, __ZUNf90_gamma_dd(x.hi, x.lo), tgammaq(x));
DD_VS_QUAD(log_gamma, lgamma_arguments, __ZUNf90_log_gamma_dd(x.hi, x.lo), lgammaq(x));

// Returns sine plus cosine so that both outputs are used and one DDReal fits the run template. The
// time therefore includes one double-double addition, matched by one quad addition in quad_sincos.
DDReal dd_sincos(DDReal x)
{
    DDReal s, c;
    __ZUNf90_sincos_dd(&s, &c, x.hi, x.lo);
    return __ZUNf90_dd_PLUS_dd(s.hi, s.lo, c.hi, c.lo);
}

__float128 quad_sincos(__float128 x)
{
    __float128 s, c;
    sincosq(x, &s, &c);
    return s + c;
}

DD_VS_QUAD(sincos, trig_arguments, dd_sincos(x), quad_sincos(x));
DD_VS_QUAD(sincos_25_to_1e15, medium_trig_arguments, dd_sincos(x), quad_sincos(x));
DD_VS_QUAD(sincos_beyond_1e35, huge_trig_arguments, dd_sincos(x), quad_sincos(x));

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

// The macro defines main, so it must stay outside the unnamed namespace; inside it the program
// would have no global main to start from.
BENCHMARK_MAIN();
