// A sample of the exhaustive single-precision sweep for the default run:
// every 65521st bit pattern (about 65,000 floats spread evenly over the
// whole range, both signs) of every single function, against the same
// bounds as the full sweep.

#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "real_single_sweep.h"

namespace {

using namespace real_reference;

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t STRIDE = 1048573;
#else
constexpr uint64_t STRIDE = 65521;
#endif

class RealSingleSample : public testing::TestWithParam<SingleFunction> {};

TEST_P(RealSingleSample, SpreadOverEveryFloat)
{
    const SingleFunction &f = GetParam();
    SweepResult r = sweep_single(f, STRIDE, std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    std::printf("SAMPLE %-14s n=%-8llu max %9.3f p99.9 %7.3f at %.9g\n", f.name, (unsigned long long)r.count, r.max,
                r.p999, double(r.at));
    EXPECT_GT(r.count, 1000u);
    EXPECT_LE(r.max, exhaustive_bound(f.name)) << f.name << " at " << r.at;
}

INSTANTIATE_TEST_SUITE_P(All, RealSingleSample, testing::ValuesIn(SINGLE_FUNCTIONS),
                         [](const testing::TestParamInfo<SingleFunction> &info) { return std::string(info.param.name); });

} // namespace
