// A quick end-to-end look at the front-end core: intern names, build a
// small tree and report messages about it.
#include <gtest/gtest.h>

#include <cstdio>

#include "death_test.h"
#include "diagnostics/diagnostics.h"
#include "core/parse_tree.h"
#include "core/string_table.h"

TEST(Smoke, FrontEndCoreReportsAMessage)
{
    Child_result r = run_in_child([] {
        inistr_();
        Stringptr x = mkstring("X");
        Inode leaf = PT_leaf(118, x);     // a character literal
        Inode paren = PT_new(109, leaf);  // parenthesised
        semerr("W: Node $N holds $T", int32_t(paren), int32_t(x));
        semerr("E: Node $N is the parent of node $N", int32_t(UP(leaf)), int32_t(leaf));
        std::fprintf(stderr, "errors %d warnings %d\n", ypnerr_(), ypnwarn());
        // What standard error must hold, for the parent to compare.
        unsigned p = paren - INODE_BASE, l = leaf - INODE_BASE;
        std::printf("Warning: Node %u holds X\nError: Node %u is the parent of node %u\n"
                    "errors 1 warnings 1\n",
                    p, p, l);
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, r.out);
    std::fputs(r.err.c_str(), stdout);
}
