// Allocation that never returns null and the run-time library's hooks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/alloc.h"
#include "death_test.h"
#include "diagnostics/diagnostics.h"
#include "zunf90.h"

// Calls the allocator and the run-time hooks from outside and checks the pointer, the text or the
// exit they give. The allocation tests stay in the test process and hand one block on from call to
// call until it is freed. Calls expected to stop the program go through EXPECT_FATAL or
// EXPECT_PANIC with the text they must give. Reported run-time errors are a third kind: the hook
// returns, so a child prints the error state afterwards and the parent compares its whole stderr.
TEST(Alloc, ZeroSizesGiveLiveBlocks)
{
    void *p = malloc90(0);
    ASSERT_NE(p, nullptr);
    p = realloc90(p, 0);
    ASSERT_NE(p, nullptr);
    // Growing a block of size 0 must work like growing any other; the write of 100 bytes that
    // follows uses the full size asked for.
    p = realloc90(p, 100);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 100);
    p = realloc90(p, 0);
    ASSERT_NE(p, nullptr);
    free(p);
    p = realloc90(nullptr, 16);
    ASSERT_NE(p, nullptr);
    free(p);
}

TEST(Alloc, ResizeKeepsContents)
{
    char *p = static_cast<char *>(malloc90(4));
    std::memcpy(p, "abc", 4);
    p = static_cast<char *>(realloc90(p, 1 << 20));
    EXPECT_STREQ(p, "abc");
    free(p);
}

TEST(Alloc, OutOfMemoryIsFatal)
{
    // ~uint64_t(0) >> 1 is 2^63 - 1 bytes, more than an address space holds, so the request fails
    // however much memory the machine has.
    EXPECT_FATAL(malloc90(~uint64_t(0) >> 1), "Out of memory");
    EXPECT_FATAL(realloc90(nullptr, ~uint64_t(0) >> 1), "Out of memory");
    EXPECT_FATAL(__ZUNf90_oAlloc(~uint64_t(0) >> 1), "Out of memory");
    EXPECT_FATAL(__ZUNf90_zoAlloc(~uint64_t(0) >> 1), "Out of memory");
}

TEST(RuntimeHooks, Allocation)
{
    void *p = __ZUNf90_oAlloc(32);
    ASSERT_NE(p, nullptr);
    __ZUNf90_oDeAlloc(p, 32);
    p = __ZUNf90_zoAlloc(0);
    ASSERT_NE(p, nullptr);
    __ZUNf90_oDeAlloc(p, 0);
}

TEST(RuntimeHooks, RuntimeErrors)
{
    struct Case {
        int32_t code;
        const char *expected;
    };
    const Case cases[] = {
        {RTERR_ZERO_TO_NEGATIVE, "Error: Integer zero raised to a negative power\n"},
        {RTERR_ZERO_TO_ZERO, "Error: Integer zero raised to zeroth power\n"},
        {RTERR_POWER_OVERFLOW, "Error: Integer overflow for exponentiation 2**64\n"},
    };
    for (const Case &c : cases) {
        Child_result r = run_in_child([&] {
            // The flag is cleared and one call is made per child, so each case can expect a count
            // of 1 from ypnerr_ without the cases adding up.
            runtime_error = 0;
            if (c.code == RTERR_POWER_OVERFLOW) __ZUNf90_rterr(0, 0, RTERR_POWER_OVERFLOW, int64_t(2), int64_t(64));
            else __ZUNf90_rterr(0, 0, c.code);
            std::fprintf(stderr, "runtime_error %d errors %d\n", runtime_error, ypnerr_());
        });
        EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
        EXPECT_EQ(r.err, std::string(c.expected) + "runtime_error 1 errors 1\n") << c.code;
    }
    // The array kernels' codes come with their further values, which the
    // Panic text carries.
    EXPECT_PANIC(__ZUNf90_rterr(0, 0, RTERR_DIM_OUT_OF_RANGE, "DIM", int64_t(3), int64_t(1), int64_t(2), "CSHIFT"),
                 "Unhandled runtime error code 6: DIM 3 not in 1 to 2 (CSHIFT)");
    // The extents 3 and 2 are what differ. The last two values, the kernel's name and the DIM, are
    // printed together in the parentheses.
    EXPECT_PANIC(__ZUNf90_rterr(0, 0, RTERR_EXTENT_MISMATCH, int64_t(1), "SHIFT", int64_t(3), int64_t(1), int64_t(2), "CSHIFT",
                                int64_t(2)),
                 "Unhandled runtime error code 149: SHIFT dimension 1 extent 3, ARRAY dimension 1 extent 2 "
                 "(CSHIFT, DIM 2)");
    EXPECT_PANIC(__ZUNf90_rterr(0, 0, RTERR_LENGTH_MISMATCH, "BOUNDARY", "EOSHIFT", int64_t(3), "ARRAY", int64_t(4)),
                 "Unhandled runtime error code 163: BOUNDARY length 3, ARRAY length 4 (EOSHIFT)");
    // A number the hook does not know.
    EXPECT_PANIC(__ZUNf90_rterr(0, 0, 7), "Unhandled runtime error code 7");
}

TEST(RuntimeHooks, Crashes)
{
    EXPECT_PANIC(__ZUNf90_ioerr(nullptr, 1002), "Impossible i/o error 1002");
    EXPECT_PANIC(__ZUNf90_rtcrash(RTCRASH_ZERO_ARGUMENT, "A", "MOD"), "Impossible runtime crash 188");
    EXPECT_PANIC(__ZUNf90_crash("NORM2: Rank %d not supported in this release", 9),
                 "Runtime Error NORM2: Rank 9 not supported in this release");
    EXPECT_PANIC(__ZUNf90_crash("Impossible atodd rounding"), "Runtime Error Impossible atodd rounding");
    // A "$" in the expanded text is data, not an insertion.
    EXPECT_PANIC(__ZUNf90_crash("%s", "cost $I"), "Runtime Error cost $I");
}
