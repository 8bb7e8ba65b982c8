// Components, elements and sections of constants, substrings of constants
// and the LEN and KIND enquiries against gfortran 12's compile-time
// folding of the same selections (the table and its constants are
// described by its generator, front_end/tools/make_component_fold_golden.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../component_fixture.h"

namespace {

using namespace component_fixture;

struct Golden {
    const char *tree;
    std::vector<int32_t> values;
    const char *characters;  // nullptr for an INTEGER result
};

const Golden golden[] = {
#include "component_fold_golden.inc"
};

TEST_F(Components, FoldingAgreesWithGfortran)
{
    constant_of_t("c", 0);
    constant_of_t("ca", 3);
    integer_parameter("vec", {3, 1}, {{1, 2}});
    Symbol *c10 = variable("c10", DT_CHARACTER, CD_CHARACTER);
    c10->len = 10;
    Symbol *r8 = variable("r8", DT_REAL, CD_REAL8);
    r8->kind = 8;
    int rows = 0;
    for (const Golden &g : golden) {
        ++rows;
        Inode tree = build(g.tree);
        ASSERT_EQ(eval(tree), 1) << g.tree << lines();
        ASSERT_TRUE(is_constant(tree)) << g.tree;
        if (g.characters == nullptr) {
            EXPECT_EQ(ints(tree), g.values) << g.tree;
            continue;
        }
        const std::string want = g.characters;
        ASSERT_EQ(tree_node(tree)->length, want.size()) << g.tree;
        if (want.empty()) {
            EXPECT_EQ(value_exists(tree), 0) << g.tree;
        } else {
            EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(tree)), want.size()), want) << g.tree;
        }
    }
    EXPECT_EQ(rows, 14);
}

} // namespace
