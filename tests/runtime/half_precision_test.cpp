// Conversions between single precision and IEEE binary16, checked against
// the compiler's own _Float16 conversions (which follow the dynamic
// rounding mode and raise the IEEE flags).

#include <algorithm>
#include <bit>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

constexpr int IN = FE_INEXACT;
constexpr int UF = FE_UNDERFLOW;
constexpr int OV = FE_OVERFLOW;
constexpr int NV = FE_INVALID;

constexpr uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }
float single(uint32_t u) { return std::bit_cast<float>(u); }

// Under sanitizers or without optimisation the full sweep of all 2**32
// singles takes too long; every 61st pattern (all of the sign, exponent and
// low fraction classes still occur) is checked instead.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr uint64_t SWEEP_STRIDE = 61;
#else
constexpr uint64_t SWEEP_STRIDE = 1;
#endif

// The compiler's conversion under the current rounding mode.  Kept out of
// line so that the conversion stays after the caller's fesetround.  Where
// the processor has the F16C instructions the compiler converts with them
// (tens of times faster than its library routine, same results and flags).
[[gnu::noinline]] uint32_t library_conversion(float x)
{
    return std::bit_cast<uint16_t>(static_cast<_Float16>(x));
}

[[gnu::noinline, gnu::target("f16c")]] uint32_t f16c_conversion(float x)
{
    return std::bit_cast<uint16_t>(static_cast<_Float16>(x));
}

bool have_f16c()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("f16c") != 0;
    }();
    return have;
}

uint32_t reference_half(float x) { return have_f16c() ? f16c_conversion(x) : library_conversion(x); }

struct Flagged {
    uint32_t half;
    int flags;
};

[[gnu::noinline]] Flagged reference_flagged(float x)
{
    feclearexcept(FE_ALL_EXCEPT);
    uint32_t h = reference_half(x);
    return {h, fetestexcept(FE_ALL_EXCEPT)};
}

Flagged ours_flagged(int32_t code, float x)
{
    feclearexcept(FE_ALL_EXCEPT);
    uint32_t h = __ZUNf90_float_to_HReal_rounded(code, x);
    return {h, fetestexcept(FE_ALL_EXCEPT)};
}

// Runs check(first, last) over [0, 2**32) split among threads; each call
// returns its number of mismatches.  The rounding mode is set in every
// thread.
template <class Check> uint64_t sweep_in_threads(int mode, Check check)
{
    unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<uint64_t> bad(n, 0);
    std::vector<std::thread> threads;
    const uint64_t total = uint64_t(1) << 32;
    for (unsigned t = 0; t < n; t++) {
        threads.emplace_back([&, t] {
            uint64_t first = total / n * t;
            uint64_t last = t + 1 == n ? total : total / n * (t + 1);
            fesetround(mode);
            bad[t] = check(first, last);
            fesetround(FE_TONEAREST);
        });
    }
    for (auto &th : threads) th.join();
    uint64_t sum = 0;
    for (uint64_t b : bad) sum += b;
    return sum;
}

void report_first(const char *what, uint32_t u, uint32_t got, uint32_t want, int got_flags = 0,
                  int want_flags = 0)
{
    // Only the first few mismatches of a run are printed.
    static thread_local int printed = 0;
    if (printed++ < 5)
        std::fprintf(stderr, "%s: single 0x%08X gives 0x%04X flags 0x%02X, expected 0x%04X flags 0x%02X\n",
                     what, u, got, got_flags, want, want_flags);
}

struct Narrowing_case {
    int32_t code;
    uint32_t single;
    uint32_t half;
    int flags;
    const char *what;
};

const Narrowing_case narrowing_cases[] = {
    // Zeros and the top of the range.
    {1, bits(0.0f), 0x0000, 0, "+0"},
    {1, bits(-0.0f), 0x8000, 0, "-0"},
    {1, bits(65504.0f), 0x7BFF, 0, "largest half"},
    {1, bits(65519.0f), 0x7BFF, IN, "just below the overflow threshold"},
    {1, bits(65520.0f), 0x7C00, OV | IN, "overflow threshold, to nearest"},
    {2, bits(65520.0f), 0x7BFF, IN, "overflow threshold, toward zero"},
    {4, bits(65520.0f), 0x7BFF, IN, "overflow threshold, downward"},
    {3, bits(65520.0f), 0x7C00, OV | IN, "overflow threshold, upward"},
    {6, bits(65520.0f), 0x7C00, OV | IN, "overflow threshold, ties away"},
    {3, bits(-1e10f), 0xFBFF, OV | IN, "-1e10 upward"},
    {4, bits(-1e10f), 0xFC00, OV | IN, "-1e10 downward"},
    {2, bits(-1e10f), 0xFBFF, OV | IN, "-1e10 toward zero"},
    {4, bits(1e10f), 0x7BFF, OV | IN, "1e10 downward"},
    {1, bits(0x1.fffffep127f), 0x7C00, OV | IN, "largest single"},
    {2, bits(-0x1.fffffep127f), 0xFBFF, OV | IN, "largest negative single toward zero"},
    {1, bits(INFINITY), 0x7C00, 0, "+infinity"},
    {2, bits(-INFINITY), 0xFC00, 0, "-infinity"},
    // Rounding of normal halves.
    {1, bits(1.0f + 0x1p-11f), 0x3C00, IN, "tie to even, down"},
    {5, bits(1.0f + 0x1p-11f), 0x3C00, IN, "tie to even, code 5"},
    {6, bits(1.0f + 0x1p-11f), 0x3C01, IN, "tie away"},
    {1, bits(1.0f + 3 * 0x1p-11f), 0x3C02, IN, "tie to even, up"},
    {3, bits(1.0f + 0x1p-23f), 0x3C01, IN, "upward"},
    {4, bits(-1.0f - 0x1p-23f), 0xBC01, IN, "downward, negative"},
    {2, bits(-1.0f - 0x1.ffcp-11f), 0xBC00, IN, "toward zero"},
    {1, bits(0x1.ffep0f), 0x4000, IN, "carry into the exponent"},
    // Half subnormals are rounded correctly in every mode.
    {1, bits(0x1p-24f), 0x0001, 0, "smallest subnormal, exact"},
    {1, bits(0x1.8p-24f), 0x0002, UF | IN, "1.5 units: tie to even, up"},
    {1, bits(0x1.4p-23f), 0x0002, UF | IN, "2.5 units: tie to even, down"},
    {6, bits(0x1.8p-24f), 0x0002, UF | IN, "1.5 units, ties away"},
    {6, bits(0x1.4p-23f), 0x0003, UF | IN, "2.5 units, ties away"},
    {2, bits(0x1.8p-24f), 0x0001, UF | IN, "1.5 units toward zero"},
    {3, bits(0x1.4p-24f), 0x0002, UF | IN, "1.25 units upward"},
    {4, bits(-0x1.4p-24f), 0x8002, UF | IN, "-1.25 units downward"},
    {3, bits(-0x1.4p-24f), 0x8001, UF | IN, "-1.25 units upward"},
    {1, bits(0x1.ff8p-15f), 0x03FF, 0, "largest subnormal, exact"},
    {1, bits(0x1.ffcp-15f), 0x0400, UF | IN, "1023.5 units: to TINY, tiny before and after rounding"},
    {1, bits(0x1.ffep-15f), 0x0400, IN, "1023.75 units: to TINY, not tiny after rounding"},
    {2, bits(0x1.ffep-15f), 0x03FF, UF | IN, "1023.75 units toward zero"},
    {1, bits(0x1p-14f), 0x0400, 0, "TINY"},
    // Below the smallest subnormal.
    {1, bits(0x1.8p-25f), 0x0001, UF | IN, "0.75 units rounds up to the smallest subnormal"},
    {1, bits(0x1p-25f), 0x0000, UF | IN, "half a unit: tie to even zero"},
    {6, bits(0x1p-25f), 0x0001, UF | IN, "half a unit, ties away"},
    {1, bits(0x1.000002p-25f), 0x0001, UF | IN, "just above half a unit"},
    {1, bits(-0x1p-30f), 0x8000, UF | IN, "far below, negative"},
    {3, bits(0x1p-30f), 0x0001, UF | IN, "far below, upward"},
    // Single subnormals.
    {1, 0x00000001, 0x0000, UF | IN, "smallest single subnormal"},
    {3, 0x00000001, 0x0001, UF | IN, "single subnormal upward"},
    {4, 0x00000001, 0x0000, UF | IN, "single subnormal downward"},
    {3, 0x80000001, 0x8000, UF | IN, "negative single subnormal upward"},
    {4, 0x80000001, 0x8001, UF | IN, "negative single subnormal downward"},
    {2, 0x807FFFFF, 0x8000, UF | IN, "largest negative single subnormal toward zero"},
    // NaNs keep their sign, fraction bits 0-8 and whether they are quiet.
    {1, 0x7FC00000, 0x7E00, 0, "default quiet NaN"},
    {1, 0xFFC00000, 0xFE00, 0, "negative quiet NaN"},
    {1, 0x7FC00001, 0x7E01, 0, "quiet NaN with payload 1"},
    {1, 0x7F8001FF, 0x7DFF, 0, "signalling NaN with payload 0x1FF"},
    {1, 0x7F800200, 0x7C01, 0, "signalling NaN whose kept payload is zero"},
    {1, 0x7F810000, 0x7C01, 0, "signalling NaN with only high payload bits"},
    {1, 0x7FC08000, 0x7E00, 0, "payload bit 15 does not reach the sign"},
    {1, 0x7F800400, 0x7C01, 0, "payload bit 10 does not make an infinity"},
};

TEST(FloatToHReal, EdgeCases)
{
    for (const Narrowing_case &c : narrowing_cases) {
        Flagged r = ours_flagged(c.code, single(c.single));
        EXPECT_EQ(r.half, c.half) << c.what << " (code " << c.code << ")";
        EXPECT_EQ(r.flags, c.flags) << c.what << " (code " << c.code << ")";
    }
}

TEST(FloatToHReal, FollowsTheCurrentRoundingMode)
{
    const struct {
        int mode;
        int32_t code;
    } modes[] = {{FE_TONEAREST, 1}, {FE_TOWARDZERO, 2}, {FE_UPWARD, 3}, {FE_DOWNWARD, 4}};
    const float samples[] = {1.0f + 0x1p-11f, -1.0f - 0x1p-11f, 1.0f + 0x1p-20f, -1.0f - 0x1p-20f,
                             65520.0f,        -65520.0f,        0x1.8p-24f,      -0x1.8p-24f};
    for (const auto &m : modes) {
        fesetround(m.mode);
        for (float x : samples) {
            uint32_t got = __ZUNf90_float_to_HReal(x);
            uint32_t want = __ZUNf90_float_to_HReal_rounded(m.code, x);
            EXPECT_EQ(got, want) << "mode " << m.mode << " x " << x;
        }
        fesetround(FE_TONEAREST);
    }
}

// Every single except the NaNs (whose payloads the two conversions place
// differently), in the default rounding mode.  Rounding is monotone, so a
// run of consecutive patterns of one sign whose first and last elements
// the reference maps to the same half maps to that half throughout; such
// runs are checked against that half, the others element by element.
constexpr uint64_t RUN = 4096;

bool is_nan_pattern(uint32_t u) { return (u & 0x7F800000) == 0x7F800000 && (u & 0x7FFFFF) != 0; }

uint64_t check_to_nearest(uint64_t first, uint64_t last)
{
    uint64_t n = 0;
    auto check_one = [&n](uint32_t u, uint32_t want) {
        uint32_t got = __ZUNf90_float_to_HReal_rounded(1, single(u));
        if (got != want) {
            n++;
            report_first("to nearest", u, got, want);
        }
    };
    if (SWEEP_STRIDE != 1) {
        for (uint64_t v = first; v < last; v += SWEEP_STRIDE)
            if (!is_nan_pattern(uint32_t(v))) check_one(uint32_t(v), reference_half(single(uint32_t(v))));
        return n;
    }
    for (uint64_t run = first; run < last; run += RUN) {
        uint32_t a = uint32_t(run);
        uint32_t b = uint32_t(run + RUN - 1);
        uint32_t want = reference_half(single(a));
        // Runs are aligned, so none mixes signs; the runs of the infinities
        // and NaNs go element by element.
        if ((a & 0x7F800000) != 0x7F800000 && reference_half(single(b)) == want) {
            for (uint64_t v = run; v <= b; v++) check_one(uint32_t(v), want);
        } else {
            for (uint64_t v = run; v <= b; v++)
                if (!is_nan_pattern(uint32_t(v))) check_one(uint32_t(v), reference_half(single(uint32_t(v))));
        }
    }
    return n;
}

TEST(FloatToHReal, AllSinglesToNearest)
{
    auto start = std::chrono::steady_clock::now();
    uint64_t bad = sweep_in_threads(FE_TONEAREST, check_to_nearest);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("swept every %llu. single in %.2f s against the %s conversion\n",
                (unsigned long long)SWEEP_STRIDE, seconds, have_f16c() ? "F16C" : "library");
    EXPECT_EQ(bad, 0u);
}

// Samples of the singles in every rounding mode: the results of every 61st
// pattern, and the flags of every 3721st (clearing and reading the flags
// costs more than the conversions).
TEST(FloatToHReal, SampleInEveryMode)
{
    const struct {
        int mode;
        int32_t code;
    } modes[] = {{FE_TONEAREST, 5}, {FE_TOWARDZERO, 2}, {FE_UPWARD, 3}, {FE_DOWNWARD, 4}};
    for (const auto &m : modes) {
        int32_t code = m.code;
        uint64_t bad = sweep_in_threads(m.mode, [code](uint64_t first, uint64_t last) {
            uint64_t n = 0;
            for (uint64_t v = first; v < last; v += 61 * SWEEP_STRIDE) {
                uint32_t u = uint32_t(v);
                if (is_nan_pattern(u)) continue;
                uint32_t got = __ZUNf90_float_to_HReal_rounded(code, single(u));
                uint32_t want = reference_half(single(u));
                if (got != want) {
                    n++;
                    report_first("other modes", u, got, want);
                }
            }
            return n;
        });
        EXPECT_EQ(bad, 0u) << "rounding code " << code;
    }
}

TEST(FloatToHReal, FlagsSampleInEveryMode)
{
    const struct {
        int mode;
        int32_t code;
    } modes[] = {{FE_TONEAREST, 1}, {FE_TOWARDZERO, 2}, {FE_UPWARD, 3}, {FE_DOWNWARD, 4}};
    for (const auto &m : modes) {
        int32_t code = m.code;
        uint64_t bad = sweep_in_threads(m.mode, [code](uint64_t first, uint64_t last) {
            uint64_t n = 0;
            for (uint64_t v = first; v < last; v += 3721 * SWEEP_STRIDE) {
                uint32_t u = uint32_t(v);
                if (is_nan_pattern(u)) continue;
                Flagged got = ours_flagged(code, single(u));
                Flagged want = reference_flagged(single(u));
                if (got.half != want.half || got.flags != want.flags) {
                    n++;
                    report_first("flags", u, got.half, want.half, got.flags, want.flags);
                }
            }
            return n;
        });
        EXPECT_EQ(bad, 0u) << "rounding code " << code;
    }
}

// The two forms of the reference agree (so the sweeps above test against
// the compiler's conversion whichever form they use).
TEST(FloatToHReal, ReferencesAgree)
{
    if (!have_f16c()) GTEST_SKIP() << "no F16C instructions";
    for (int mode : {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD}) {
        fesetround(mode);
        uint64_t bad = 0;
        for (uint64_t v = 0; v < (uint64_t(1) << 32); v += 16381 * SWEEP_STRIDE) {
            float x = single(uint32_t(v));
            feclearexcept(FE_ALL_EXCEPT);
            uint32_t a = library_conversion(x);
            int fa = fetestexcept(FE_ALL_EXCEPT);
            feclearexcept(FE_ALL_EXCEPT);
            uint32_t b = f16c_conversion(x);
            int fb = fetestexcept(FE_ALL_EXCEPT);
            if (!std::isnan(x) && (a != b || fa != fb)) bad++;
        }
        fesetround(FE_TONEAREST);
        EXPECT_EQ(bad, 0u) << "mode " << mode;
    }
}

// Ties away from zero has no hardware mode.  The reference takes the
// truncated half h0 and the next half away from zero h1 and compares the
// distances of x to both, exactly in double precision (x and both halves
// are multiples of x's last place and lie within one half step of it).
TEST(FloatToHReal, SampleTiesAwayFromZero)
{
    uint64_t bad = sweep_in_threads(FE_TOWARDZERO, [](uint64_t first, uint64_t last) {
        uint64_t n = 0;
        for (uint64_t v = first; v < last; v += 31 * SWEEP_STRIDE) {
            uint32_t u = uint32_t(v);
            if ((u & 0x7F800000) == 0x7F800000) continue;
            float x = single(u);
            uint32_t h0 = reference_half(x);
            uint32_t magnitude0 = h0 & 0x7FFF;
            double a0 = std::fabs(double(__ZUNf90_HReal_to_float(h0)));
            double a1 = magnitude0 == 0x7BFF ? 65536.0 : std::fabs(double(__ZUNf90_HReal_to_float(h0 + 1)));
            double ax = std::fabs(double(x));
            uint32_t want = ax - a0 >= a1 - ax && ax != a0 ? h0 + 1 : h0;
            if ((want & 0x7FFF) > 0x7C00) want = (h0 & 0x8000) | 0x7C00;
            uint32_t got = __ZUNf90_float_to_HReal_rounded(6, x);
            if (got != want) {
                n++;
                report_first("ties away", u, got, want);
            }
        }
        return n;
    });
    EXPECT_EQ(bad, 0u);
}

TEST(HRealToFloat, AllPatterns)
{
    for (uint32_t h = 0; h < 0x10000; h++) {
        feclearexcept(FE_ALL_EXCEPT);
        float got = __ZUNf90_HReal_to_float(h);
        int flags = fetestexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(flags, 0) << std::hex << h;
        bool nan = (h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0;
        if (nan) {
            // Sign kept, fraction bits 0-8 in place, bit 9 as the quiet bit.
            uint32_t want = (h & 0x8000) << 16 | 0x7F800000 | (h & 0x1FF) | ((h & 0x200) ? 0x400000 : 0);
            EXPECT_EQ(bits(got), want) << std::hex << h;
        } else {
            float want = float(std::bit_cast<_Float16>(uint16_t(h)));
            EXPECT_EQ(bits(got), bits(want)) << std::hex << h;
        }
        // Widening and narrowing again gives back every pattern, NaNs
        // included, with no flag.
        feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(__ZUNf90_float_to_HReal(got), h) << std::hex << h;
        EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0) << std::hex << h;
    }
}

TEST(HRealToFloat, EdgeCases)
{
    EXPECT_EQ(__ZUNf90_HReal_to_float(0x7BFF), 65504.0f);
    EXPECT_EQ(__ZUNf90_HReal_to_float(0x0001), 0x1p-24f);
    EXPECT_EQ(bits(__ZUNf90_HReal_to_float(0x8000)), 0x80000000u);
    EXPECT_EQ(bits(__ZUNf90_HReal_to_float(0x7E01)), 0x7FC00001u);
    EXPECT_EQ(bits(__ZUNf90_HReal_to_float(0xFC00)), bits(-INFINITY));
    // Bits above the low 16 are ignored.
    EXPECT_EQ(__ZUNf90_HReal_to_float(0xABCD3C00), 1.0f);
}

TEST(HRealToInt, AllPatterns)
{
    for (uint32_t h = 0; h < 0x10000; h++) {
        feclearexcept(FE_ALL_EXCEPT);
        int32_t got = __ZUNf90_HReal_to_int(h);
        int flags = fetestexcept(FE_ALL_EXCEPT);
        if ((h & 0x7C00) == 0x7C00) {
            EXPECT_EQ(got, INT32_MIN) << std::hex << h;
            EXPECT_EQ(flags, NV) << std::hex << h;
        } else {
            // Every finite half lies well inside the 32-bit range.
            int32_t want = int32_t(std::trunc(float(std::bit_cast<_Float16>(uint16_t(h)))));
            EXPECT_EQ(got, want) << std::hex << h;
            EXPECT_EQ(flags, 0) << std::hex << h;
        }
    }
    EXPECT_EQ(__ZUNf90_HReal_to_int(0xC500), -5);
    EXPECT_EQ(__ZUNf90_HReal_to_int(0x3BFF), 0);
    EXPECT_EQ(__ZUNf90_HReal_to_int(0x7BFF), 65504);
    EXPECT_EQ(__ZUNf90_HReal_to_int(0xFBFF), -65504);
}

} // namespace
