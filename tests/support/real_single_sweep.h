// A sweep of a single-precision function over the finite floats, every
// `stride`-th bit pattern, against the libquadmath reference, spread over
// threads.  The exhaustive test runs it with stride 1; the default run takes
// a sample of every function with a large odd stride.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "real_function_reference.h"

namespace real_reference {

struct SweepResult {
    uint64_t count = 0;
    double max = 0;
    float at = 0;
    double p999 = 0;
    uint64_t excluded = 0;  // arguments inside a documented limit of the method
};

// LOG_GAMMA is measured in absolute terms where its value is below 1 in
// magnitude (around its zeros); every other function in ulps.
inline bool absolute_below_one(const char *name) { return std::strncmp(name, "log_gamma", 9) == 0; }

// Arguments where the method gives a constant infinity although the value
// is just below the largest single: GAMMA above 35.04 and LOG_GAMMA above
// 4.08e36 up to the true overflow points.  They are counted, not measured.
inline bool inside_method_limit(const char *name, float x)
{
    if (std::strcmp(name, "gamma_r") == 0) return x > 35.04f && x < 35.05f;
    if (std::strcmp(name, "log_gamma_r") == 0) return x >= 4.0800003e36f && x < 4.09e36f;
    return false;
}

inline SweepResult sweep_single(const SingleFunction &f, uint64_t stride, unsigned threads)
{
    constexpr int BINS = 64 * 64;  // 1/64 ulp up to 64 ulps, then one bin beyond
    struct Part {
        SweepResult r;
        std::vector<uint64_t> histogram = std::vector<uint64_t>(BINS + 1);
    };
    std::vector<Part> parts(threads);
    const uint64_t total = (uint64_t(1) << 32) / stride;
    bool absolute = absolute_below_one(f.name);
    bool gamma_family = std::strstr(f.name, "gamma") != nullptr;
    auto work = [&](unsigned t) {
        Part &p = parts[t];
        for (uint64_t i = t; i < total; i += threads) {
            uint32_t b = uint32_t(i * stride);
            float x = std::bit_cast<float>(b);
            if (!std::isfinite(x)) continue;
            if (inside_method_limit(f.name, x)) {
                ++p.r.excluded;
                continue;
            }
            float got = f.ours(x);
            // Poles of GAMMA and LOG_GAMMA (zero and the negative integers)
            // give a NaN with invalid, where the reference has an infinity.
            quad want = gamma_family && x <= 0 && x == std::trunc(x) ? quad(NAN) : f.reference(quad(x));
            double e = absolute && fabsq(want) < 1 && !isnanq(want) && !std::isnan(got) ? absolute_units(got, want)
                                                                                       : ulps(got, want);
            ++p.r.count;
            if (e > p.r.max) {
                p.r.max = e;
                p.r.at = x;
            }
            ++p.histogram[std::min<uint64_t>(BINS, uint64_t(e * 64))];
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, t);
    for (std::thread &th : pool) th.join();
    SweepResult all;
    std::vector<uint64_t> histogram(BINS + 1);
    for (const Part &p : parts) {
        all.count += p.r.count;
        all.excluded += p.r.excluded;
        if (p.r.max > all.max) {
            all.max = p.r.max;
            all.at = p.r.at;
        }
        for (int k = 0; k <= BINS; ++k) histogram[k] += p.histogram[k];
    }
    uint64_t seen = 0, rank = all.count - all.count / 1000;
    for (int k = 0; k <= BINS; ++k) {
        seen += histogram[k];
        if (seen >= rank) {
            all.p999 = double(k + 1) / 64;
            break;
        }
    }
    return all;
}

// Bounds of the sweep, from a run over every 64th bit pattern (67 million
// floats per function) with a margin where the maximum came near them: the
// accuracy aims (1 ulp for the single forms computed in double, 2 for those
// in single arithmetic) except where the method limits the function: the
// single ERF family in single arithmetic, and LOG_GAMMA (absolute near its
// zeros).
inline double exhaustive_bound(const char *name)
{
    static const struct {
        const char *name;
        double ulps;
    } bounds[] = {
        {"sinf", 1},     {"cosf", 1},     {"tanf", 1},          {"expf", 2},          {"logf", 1},
        {"log10f", 1},   {"sqrtf", 0.5},  {"asinf", 2},         {"acosf", 2},         {"atanf", 2},
        {"sinhf", 1},    {"coshf", 1},    {"tanhf", 2},         {"asinhf", 2},        {"acoshf", 2},
        {"atanhf", 2},   {"erf_r", 8},    {"erfc_r", 10},       {"erfc_scaled_r", 8}, {"gamma_r", 1},
        {"log_gamma_r", 10},
    };
    for (const auto &b : bounds)
        if (std::strcmp(b.name, name) == 0) return b.ulps;
    return 1;
}

} // namespace real_reference
