// resolve_kind before and after kind maps are filled, and the integer part
// of the value store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "kind_state.h"
#include "types/kinds.h"
#include "types/value_store.h"
#include "core/parse_tree.h"
#include "core/type_spec.h"

namespace {

// Fills the INTEGER, REAL and COMPLEX maps as the byte numbering does, and
// empties them again afterwards.
struct Byte_maps {
    Byte_maps()
    {
        ikindmap[1] = 1, ikindmap[2] = 2, ikindmap[4] = 3, ikindmap[8] = 14;
        rkindmap[2] = 17, rkindmap[4] = 4, rkindmap[8] = 5, rkindmap[16] = 15;
        ckindmap[2] = 18, ckindmap[4] = 8, ckindmap[8] = 9, ckindmap[16] = 16;
        lkindmap[1] = 6, lkindmap[2] = 12, lkindmap[4] = 7, lkindmap[8] = 13;
        cdtype_info[21].kind = 2;
    }
    ~Byte_maps()
    {
        for (int32_t &e : ikindmap) e = 0;
        for (int32_t &e : lkindmap) e = 0;
        for (int32_t &e : rkindmap) e = 0;
        for (int32_t &e : ckindmap) e = 0;
        cdtype_info[21].kind = 0;
    }
};


TEST(ResolveKind, BeforeTheKindsAreFixedOnlyDefaultsResolve)
{
    struct Case {
        uint32_t type;
        int32_t kind;
        uint32_t code;
    };
    const std::vector<Case> cases = {
        {1, 0, 3},  {2, 0, 4},  {3, 0, 10}, {4, 0, 7},  {5, 0, 8},  {6, 0, 5},  {6, 8, 5},
        {13, 0, 19}, {37, 0, 20}, {14, 0, 3}, {3, 1, 10}, {1, 4, 0},  {2, 8, 0},  {3, 2, 0},
        {7, 0, 0},  {8, 0, 0},  {0, 0, 0},
        {SYMPTR_BASE + 5, 7, SYMPTR_BASE + 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolve_kind(c.type, c.kind), c.code) << c.type << " " << c.kind;
}

TEST(ResolveKind, ExplicitKindsThroughTheMaps)
{
    Byte_maps maps;
    struct Case {
        uint32_t type;
        int32_t kind;
        uint32_t code;
    };
    const std::vector<Case> cases = {
        {1, 4, 3},  {1, 3, 0},   {1, 8, 14}, {1, 9, 0},  {2, 2, 17}, {2, 16, 15}, {2, 17, 0},
        {5, 16, 16}, {5, 2, 18}, {4, 8, 13}, {3, 2, 21}, {3, 3, 0},  {14, 2, 2},  {1, INT32_MAX, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolve_kind(c.type, c.kind), c.code) << c.type << " " << c.kind;
    // A negative KIND word is an expression: one that names no node is an
    // internal error.
    Child_result r = run_in_child([] { resolve_kind(2, INT32_MIN); });
    EXPECT_FALSE(r.exited);
    EXPECT_NE(r.err.find("Internal Error -- please report this bug"), std::string::npos) << r.err;
    init_treelib();
    init_values();
    // A KIND expression counts by its value when it is a constant INTEGER
    // scalar; otherwise it names no kind.
    EXPECT_EQ(resolve_kind(1, int32_t(expression_word(integer_node(8)))), 14u);
    EXPECT_EQ(resolve_kind(2, int32_t(expression_word(integer_node(8, false)))), 0u);
    EXPECT_EQ(resolve_kind(2, int32_t(expression_word(integer_node(8, true, 2)))), 0u);
    EXPECT_EQ(resolve_kind(2, int32_t(expression_word(integer_node(8, true, 1, 1)))), 0u);
    EXPECT_EQ(resolve_kind(6, int32_t(expression_word(integer_node(8, false)))), 5u);
}

TEST(ValueStore, IntegerScalars)
{
    init_treelib();
    init_values();
    Inode a = make_inode(3), b = make_inode(3 + 1024);
    store_iscalar(a, -7);
    EXPECT_EQ(get_iscalar(a), -7);
    store_iscalar(a, INT64_MIN);
    EXPECT_EQ(get_iscalar(a), INT64_MIN);
    EXPECT_EQ(value_exists(b), 0);
    EXPECT_PANIC(get_iscalar(b), "Cannot find value for node " + std::to_string(3 + 1024));
    // 501 nodes of one bucket: the bucket grows and keeps every value.
    for (int64_t i = 0; i < 501; ++i) store_iscalar(make_inode(uint32_t(5 + 1024 * i)), i * 3);
    for (int64_t i = 0; i < 501; ++i) EXPECT_EQ(get_iscalar(make_inode(uint32_t(5 + 1024 * i))), i * 3);
    EXPECT_EQ(value_exists(make_inode(5)), 1);
}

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
