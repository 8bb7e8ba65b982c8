// The single and double elementary and special functions against this
// machine's C library function of the same meaning, on the same 4,096
// arguments from each function's main domain.  Each benchmark makes one pass
// over the arguments per iteration and reports ns_per_call; at the end a
// table gives both times per function and their ratio (ours / C library).
//
// ERFC_SCALED has no C library function; its counterpart is
// exp(x*x) * erfc(x) in double (for the single form too).

#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "real_function_reference.h"
#include "zunf90.h"

namespace {

using namespace real_reference;

// The number of arguments in one pass. The ns_per_call counters divide by it and pass_powf indexes
// up to it, so every argument vector must hold exactly N values.
constexpr int N = 4096;

// LINEAR draws evenly between the bounds; LOGARITHMIC draws the exponent evenly. For logd, from
// 1e-300 to 1e300, the latter puts about half the arguments below 1, where an even draw would put
// some nine tenths of them above 1e299.
enum Spread { LINEAR, LOGARITHMIC };

// The name is the link to the function tables: register_all compares it with the names there, and
// an entry that matches none registers nothing. LOGARITHMIC bounds must be positive, because their
// log2 is taken.
struct Domain {
    const char *name;
    double lo, hi;
    Spread spread;
    bool both_signs;  // LOGARITHMIC only: |x| in [lo, hi], either sign
};

// Main domains: where the function is usually evaluated.
const Domain DOMAINS[] = {
    {"sind", -100, 100, LINEAR, false},        {"cosd", -100, 100, LINEAR, false},
    {"tand", -100, 100, LINEAR, false},        {"expd", -700, 700, LINEAR, false},
    {"logd", 1e-300, 1e300, LOGARITHMIC, false}, {"log10d", 1e-300, 1e300, LOGARITHMIC, false},
    {"asind", -1, 1, LINEAR, false},           {"acosd", -1, 1, LINEAR, false},
    {"sinhd", -700, 700, LINEAR, false},       {"coshd", -700, 700, LINEAR, false},
    {"tanhd", -20, 20, LINEAR, false},         {"asinhd", 1e-10, 1e10, LOGARITHMIC, true},
    {"acoshd", 1, 1e10, LOGARITHMIC, false},   {"atanhd", -0.999, 0.999, LINEAR, false},
    {"erf_d", -6, 6, LINEAR, false},           {"erfc_d", -6, 26, LINEAR, false},
    {"erfc_scaled_d", -5, 1e4, LINEAR, false}, {"gamma_d", 0.01, 171, LINEAR, false},
    {"log_gamma_d", 0.01, 1e6, LOGARITHMIC, false},
    {"sinf", -100, 100, LINEAR, false},        {"cosf", -100, 100, LINEAR, false},
    {"tanf", -100, 100, LINEAR, false},        {"expf", -87, 88, LINEAR, false},
    {"logf", 1e-37, 1e37, LOGARITHMIC, false}, {"log10f", 1e-37, 1e37, LOGARITHMIC, false},
    {"sqrtf", 1e-37, 1e37, LOGARITHMIC, false}, {"asinf", -1, 1, LINEAR, false},
    {"acosf", -1, 1, LINEAR, false},           {"atanf", 1e-5, 1e5, LOGARITHMIC, true},
    {"sinhf", -88, 88, LINEAR, false},         {"coshf", -88, 88, LINEAR, false},
    {"tanhf", -10, 10, LINEAR, false},         {"asinhf", 1e-5, 1e10, LOGARITHMIC, true},
    {"acoshf", 1, 1e10, LOGARITHMIC, false},   {"atanhf", -0.999, 0.999, LINEAR, false},
    {"erf_r", -4, 4, LINEAR, false},           {"erfc_r", -4, 10, LINEAR, false},
    {"erfc_scaled_r", -3, 1e3, LINEAR, false}, {"gamma_r", 0.01, 35, LINEAR, false},
    {"log_gamma_r", 0.01, 1e6, LOGARITHMIC, false},
};

// The generator is seeded afresh for each domain, so a function's arguments are the same in every
// run and don't depend on the other entries.
std::vector<double> arguments(const Domain &d)
{
    std::mt19937_64 rng(4096);
    std::vector<double> xs;
    if (d.spread == LINEAR) {
        std::uniform_real_distribution<double> u(d.lo, d.hi);
        for (int i = 0; i < N; ++i) xs.push_back(u(rng));
    } else {
        std::uniform_real_distribution<double> u(std::log2(d.lo), std::log2(d.hi));
        for (int i = 0; i < N; ++i) {
            double x = std::exp2(u(rng));
            // The sign comes from one more draw, made only when both_signs is set, so the other
            // logarithmic domains use one draw per argument.
            xs.push_back(d.both_signs && (rng() & 1) ? -x : x);
        }
    }
    return xs;
}

// Both sides are called through a function pointer and their results summed, so the sum keeps the
// calls alive and its cost falls equally on ours and the C library's.
template <typename Real> void pass(benchmark::State &state, Real (*f)(Real), const std::vector<Real> &xs)
{
    for (auto _ : state) {
        Real sum = 0;
        for (Real x : xs) sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
    // The total calls divided by the time and then inverted, which is seconds per call despite the
    // counter's name: 10 iterations make 40,960 calls, and if they take 409.6 microseconds the
    // value is 1e-8, or 10 ns.
    state.counters["ns_per_call"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void pass_powf(benchmark::State &state, float (*f)(float, float), const std::vector<float> &xs,
               const std::vector<float> &ys)
{
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < N; ++i) sum += f(xs[size_t(i)], ys[size_t(i)]);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

float c_powf(float x, float y) { return ::powf(x, y); }

// Registers an "/ours" and a "/libm" benchmark for each match. The lambdas capture by value
// because they run after this function has returned, when its argument vectors are gone.
void register_all()
{
    for (const Domain &d : DOMAINS) {
        std::vector<double> xs = arguments(d);
        for (const DoubleFunction &f : DOUBLE_FUNCTIONS)
            if (std::string(f.name) == d.name) {
                benchmark::RegisterBenchmark((std::string(f.name) + "/ours").c_str(),
                                             [=](benchmark::State &s) { pass(s, f.ours, xs); });
                benchmark::RegisterBenchmark((std::string(f.name) + "/libm").c_str(),
                                             [=](benchmark::State &s) { pass(s, f.c_library, xs); });
            }
        // The single functions get the same draws narrowed to float, so their domains must stay
        // within single range, as 1e37 does.
        std::vector<float> xf(xs.begin(), xs.end());
        for (const SingleFunction &f : SINGLE_FUNCTIONS)
            if (std::string(f.name) == d.name) {
                benchmark::RegisterBenchmark((std::string(f.name) + "/ours").c_str(),
                                             [=](benchmark::State &s) { pass(s, f.ours, xf); });
                benchmark::RegisterBenchmark((std::string(f.name) + "/libm").c_str(),
                                             [=](benchmark::State &s) { pass(s, f.c_library, xf); });
            }
    }
    std::mt19937_64 rng(4096);
    // Bases are 2^-3.3 to 2^3.3, about 0.1 to 9.8, and exponents -10 to 10. Results therefore stay
    // between about 2^-33 and 2^33, with no overflow or underflow in single, and the base is never
    // negative.
    std::uniform_real_distribution<double> bx(-3.3, 3.3), by(-10, 10);
    std::vector<float> px, py;
    for (int i = 0; i < N; ++i) {
        px.push_back(float(std::exp2(bx(rng))));
        py.push_back(float(by(rng)));
    }
    benchmark::RegisterBenchmark("powf/ours", [=](benchmark::State &s) { pass_powf(s, __ZUNf90_powf, px, py); });
    benchmark::RegisterBenchmark("powf/libm", [=](benchmark::State &s) { pass_powf(s, c_powf, px, py); });
}

// The console report, and a closing table of ns per call with the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Prints the usual lines first, then records each run's time. A later run of the same name
    // replaces the earlier time.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            auto c = r.counters.find("ns_per_call");
            if (c == r.counters.end()) continue;
            // The name is split at its first slash: "sind/ours" gives the row "sind" and the
            // column "ours". The factor 1e9 turns the counter's seconds into nanoseconds.
            std::string name = r.benchmark_name();
            size_t slash = name.find('/');
            times_[name.substr(0, slash)][name.substr(slash + 1)] = double(c->second) * 1e9;
            // A function joins the order list once, when it is first seen.
            if (std::find(order_.begin(), order_.end(), name.substr(0, slash)) == order_.end())
                order_.push_back(name.substr(0, slash));
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-14s %10s %10s %7s\n", "function", "ours ns", "libm ns", "ratio");
        for (const std::string &f : order_) {
            // Looking up a missing side adds it as 0, for instance when a filter ran only "/ours";
            // the test on libm then prints a ratio of 0.00 instead of dividing by zero.
            double ours = times_[f]["ours"], libm = times_[f]["libm"];
            std::printf("%-14s %10.2f %10.2f %7.2f\n", f.c_str(), ours, libm, libm > 0 ? ours / libm : 0.0);
        }
    }

  private:
    std::map<std::string, std::map<std::string, double>> times_;
    // The map sorts by name, so this list keeps the order in which the functions were run for the
    // closing table.
    std::vector<std::string> order_;
};

} // namespace

// Written out instead of using BENCHMARK_MAIN because the benchmarks are registered at run time
// and the run needs its own reporter. Registration must come before RunSpecifiedBenchmarks, which
// runs only what is registered by then.
int main(int argc, char **argv)
{
    register_all();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
