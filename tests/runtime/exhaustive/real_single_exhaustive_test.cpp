// Every finite float through every single-precision elementary and special
// function, against libquadmath, on all cores: an opt-in test (CTest label
// "exhaustive", excluded from the default run, which takes a sample of the
// same sweep).  KELVO_EXHAUSTIVE_FUNCTIONS, a comma-separated list of names,
// restricts it to some functions; KELVO_EXHAUSTIVE_STRIDE = k takes every
// k-th bit pattern only (a dense sample where the full sweep takes too long),
// KELVO_EXHAUSTIVE_THREADS the number of threads (all cores by default).  Each function prints its count, maximum,
// 99.9th percentile and the argument of the maximum.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "real_single_sweep.h"

namespace {

using namespace real_reference;

bool selected(const char *name)
{
    const char *list = std::getenv("KELVO_EXHAUSTIVE_FUNCTIONS");
    if (list == nullptr || *list == 0) return true;
    std::string s = std::string(",") + list + ",";
    return s.find(std::string(",") + name + ",") != std::string::npos;
}

class RealSingleExhaustive : public testing::TestWithParam<SingleFunction> {};

TEST_P(RealSingleExhaustive, EveryFiniteFloat)
{
    const SingleFunction &f = GetParam();
    if (!selected(f.name)) GTEST_SKIP();
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (const char *t = std::getenv("KELVO_EXHAUSTIVE_THREADS")) threads = unsigned(std::max(1, std::atoi(t)));
    uint64_t stride = 1;
    if (const char *k = std::getenv("KELVO_EXHAUSTIVE_STRIDE")) stride = uint64_t(std::max(1, std::atoi(k)));
    SweepResult r = sweep_single(f, stride, threads);
    std::printf("EXHAUSTIVE stride %llu %-14s n=%-10llu max %9.3f p99.9 %7.3f at %.9g (%a), %llu inside method limits\n",
                (unsigned long long)stride, f.name, (unsigned long long)r.count, r.max, r.p999, double(r.at),
                double(r.at), (unsigned long long)r.excluded);
    EXPECT_LE(r.max, exhaustive_bound(f.name)) << f.name << " at " << r.at;
}

INSTANTIATE_TEST_SUITE_P(All, RealSingleExhaustive, testing::ValuesIn(SINGLE_FUNCTIONS),
                         [](const testing::TestParamInfo<SingleFunction> &info) { return std::string(info.param.name); });

} // namespace
