// The complex functions on the same 4,096 operands: double-double complex
// against libquadmath's __complex128 functions, and the single and double
// kinds against the C library's complex functions (through std::complex).
// Each benchmark makes one pass over the operands per iteration and reports
// ns_per_op, the time of one call.  Operands: moduli 2**-4 .. 2**4 (log
// uniform), arguments uniform; full low words for double-double; exponents
// of the powers in [-2, 2] + [-2, 2]i.
#include <benchmark/benchmark.h>

#include <quadmath.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "zunf90.h"

namespace {

// A single operand set, held in several number formats, feeds all the benchmarks, which are
// generated by macros. KIND_BENCH turns an expression into a function that fetches the set before
// timing, evaluates the expression for each index, and registers itself; FAMILY applies it six
// times for a function of one argument. Division and powers use KIND_BENCH directly, since their
// calling forms differ from one kind to the next. N is both the length of the vectors and the
// number of calls per iteration that per_call assumes.
constexpr int N = 4096;

// The vectors are parallel: index i holds the same operand in each format, rounded where the
// format is narrower. Those whose names start with w hold the second operand, the divisor or the
// exponent, and stay unread in the one-argument functions.
struct Operands {
    std::vector<DDComplex> dd, wdd;
    std::vector<__complex128> q, wq;
    std::vector<DComplex> d, wd;
    std::vector<std::complex<double>> sd, swd;
    std::vector<Complex> c, wc;
    std::vector<std::complex<float>> sc, swc;
};

const Operands &operands()
{
    // Built once, on the first call, and shared by reference afterwards. The inner o is a separate
    // local that becomes the static one when the lambda returns.
    static Operands o = [] {
        Operands o;
        std::mt19937_64 rng(17);
        std::uniform_real_distribution<double> m(-4, 4), a(-3.14159, 3.14159), low(-1, 1), w(-2, 2);
        for (int i = 0; i < N; i++) {
            // Drawing the exponent uniformly spreads the moduli evenly over the binades from 1/16
            // to 16. A draw of -1 gives r = 0.5, and with t = 0 the point is (0.5, 0).
            double r = std::exp2(m(rng)), t = a(rng);
            double x = r * std::cos(t), y = r * std::sin(t), u = w(rng), v = w(rng);
            // The factor 2**-54 keeps each low word within half a unit in the last place of its
            // high word, so the pair is normalized: high plus low rounds back to high. For x = 1.5
            // the low word is at most 0.75 * 2**-53, while half a unit is 2**-53.
            DDComplex z{{x, x * 0x1p-54 * low(rng)}, {y, y * 0x1p-54 * low(rng)}};
            DDComplex e{{u, u * 0x1p-54 * low(rng)}, {v, v * 0x1p-54 * low(rng)}};
            o.dd.push_back(z);
            o.wdd.push_back(e);
            __complex128 q, wq;
            // The high word is widened before the low word is added. A sum in double would round
            // back to the high word and lose the low one, leaving the quad reference with a
            // different operand.
            __real__ q = __float128(z.re.hi) + z.re.lo;
            __imag__ q = __float128(z.im.hi) + z.im.lo;
            __real__ wq = __float128(e.re.hi) + e.re.lo;
            __imag__ wq = __float128(e.im.hi) + e.im.lo;
            o.q.push_back(q);
            o.wq.push_back(wq);
            // The double kinds take the high words alone, and the single kinds below round those
            // same values to float.
            o.d.push_back(DComplex{x, y});
            o.wd.push_back(DComplex{u, v});
            o.sd.emplace_back(x, y);
            o.swd.emplace_back(u, v);
            o.c.push_back(Complex{float(x), float(y)});
            o.wc.push_back(Complex{float(u), float(v)});
            o.sc.emplace_back(float(x), float(y));
            o.swc.emplace_back(float(u), float(v));
        }
        return o;
    }();
    return o;
}

void per_call(benchmark::State &state)
{
    // The counter is seconds per call. For example, 500 iterations make 2,048,000 calls, and
    // 0.1024 s over them gives 5e-8, printed as 50n. It has to be set after the timed loop, once
    // the iteration count is final.
    state.counters["ns_per_op"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The body is expanded inside the loop, so it refers to the names o and i declared there; renaming
// either breaks every use. Each result goes to DoNotOptimize by itself, so no summation is added
// to the time.
#define KIND_BENCH(name, vec, body)                                                                    \
    void name(benchmark::State &state)                                                                 \
    {                                                                                                  \
        const Operands &o = operands();                                                                \
        for (auto _ : state)                                                                           \
            for (int i = 0; i < N; i++) {                                                              \
                auto r = body;                                                                         \
                benchmark::DoNotOptimize(r);                                                           \
            }                                                                                          \
        per_call(state);                                                                               \
    }                                                                                                  \
    BENCHMARK(name);

// One function in every kind and its reference: ddc/quad, dc/C, c/C.
#define FAMILY(f, qf)                                                                                  \
    KIND_BENCH(BM_##f##_ddc, dd, __ZUNf90_##f##_ddc(&o.dd[i]))                                        \
    KIND_BENCH(BM_##f##_quad, q, qf(o.q[i]))                                                           \
    KIND_BENCH(BM_##f##_dc, d, __ZUNf90_##f##_dc(&o.d[i]))                                            \
    KIND_BENCH(BM_##f##_libc_d, sd, std::f(o.sd[i]))                                                   \
    KIND_BENCH(BM_##f##_c, c, __ZUNf90_##f##_c(&o.c[i]))                                              \
    KIND_BENCH(BM_##f##_libc_f, sc, std::f(o.sc[i]))

// This expands to six benchmarks, from BM_exp_ddc, which calls __ZUNf90_exp_ddc, to BM_exp_libc_f,
// which calls std::exp. The first argument is pasted into the library's names and into std::, so
// it must be valid in both; the quad name is passed separately because it does not follow that
// pattern.
FAMILY(exp, cexpq)
FAMILY(log, clogq)
FAMILY(sqrt, csqrtq)
FAMILY(sin, csinq)
FAMILY(cos, ccosq)
FAMILY(tan, ctanq)
FAMILY(sinh, csinhq)
FAMILY(cosh, ccoshq)
FAMILY(tanh, ctanhq)
FAMILY(asinh, casinhq)
FAMILY(acosh, cacoshq)
FAMILY(atanh, catanhq)
FAMILY(asin, casinq)
FAMILY(acos, cacosq)
FAMILY(atan, catanq)

KIND_BENCH(BM_divide_ddc, dd, __ZUNf90_ddc_DIVIDE_ddc(o.dd[i], o.wdd[i]))
KIND_BENCH(BM_divide_quad, q, o.q[i] / o.wq[i])
KIND_BENCH(BM_divide_dc, d, __ZUNf90_dcdivdc(o.d[i].re, o.d[i].im, o.wd[i].re, o.wd[i].im))
KIND_BENCH(BM_divide_libc_d, sd, o.sd[i] / o.swd[i])
KIND_BENCH(BM_divide_c, c, __ZUNf90_cdivc(o.c[i], o.wc[i]))
KIND_BENCH(BM_divide_libc_f, sc, o.sc[i] / o.swc[i])
KIND_BENCH(BM_pow_ddc, dd, __ZUNf90_ddc_pow_ddc(o.dd[i], o.wdd[i]))
KIND_BENCH(BM_pow_quad, q, cpowq(o.q[i], o.wq[i]))
KIND_BENCH(BM_pow_dc, d, __ZUNf90_dcpowdc(o.d[i].re, o.d[i].im, o.wd[i].re, o.wd[i].im))
KIND_BENCH(BM_pow_libc_d, sd, std::pow(o.sd[i], o.swd[i]))
KIND_BENCH(BM_pow_c, c, __ZUNf90_cpowc(o.c[i], o.wc[i]))
KIND_BENCH(BM_pow_libc_f, sc, std::pow(o.sc[i], o.swc[i]))
KIND_BENCH(BM_powi_ddc, dd, __ZUNf90_ddc_pow_i4(13, o.dd[i]))
KIND_BENCH(BM_powi_quad, q, cpowq(o.q[i], __complex128(13)))
KIND_BENCH(BM_powi_dc, d, __ZUNf90_dcpowi4(o.d[i].re, o.d[i].im, 13))
KIND_BENCH(BM_powi_libc_d, sd, std::pow(o.sd[i], 13))

} // namespace

BENCHMARK_MAIN();
