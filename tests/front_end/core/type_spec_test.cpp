// The words of a declared type: LEN and KIND words and the
// expressions they may name.
#include <gtest/gtest.h>

#include "core/parse_tree.h"
#include "core/type_spec.h"

namespace {

TEST(TypeSpecCodes, WordConversions)
{
    EXPECT_EQ(len_word(LEN_ASSUMED), -1);
    EXPECT_EQ(len_word(LEN_DEFERRED), -2);
    EXPECT_EQ(len_word(LEN_NONE), -4);
    EXPECT_EQ(len_word(80), 80);
    EXPECT_EQ(len_word(int64_t(INT32_MAX) + 1), -4);  // not a length a word can hold
    EXPECT_EQ(len_word(expression_word(make_inode(9))), -int32_t(make_inode(9)));
    EXPECT_TRUE(len_is_expression(len_word(expression_word(make_inode(9)))));
    EXPECT_FALSE(len_is_expression(LEN_NONE));
    EXPECT_EQ(expression_of(len_word(expression_word(make_inode(9)))), make_inode(9));
    EXPECT_EQ(kind_word(8), 8);
    EXPECT_EQ(kind_word(int64_t(1) << 32 | 4), INT32_MAX);  // never a valid KIND
    EXPECT_EQ(kind_word(KIND_PARAMS_PENDING), -3);
    EXPECT_TRUE(type_is_derived(SYMPTR_BASE + 1));
    EXPECT_FALSE(type_is_derived(25));
}

} // namespace
