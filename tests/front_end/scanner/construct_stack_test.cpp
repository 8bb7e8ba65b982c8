// The construct stack: checks and pops by kind and name, the report of
// constructs left open, growth, interface bodies and the construct phrases.
#include <gtest/gtest.h>

#include "construct_cases.h"
#include "core/node_types.h"
#include "death_test.h"
#include "diagnostics/catalogues.h"
#include "parser_support_fixture.h"
#include "symbols/symbol_entry.h"

namespace {

using namespace parser_support_fixture;
using namespace construct_stack;

class Construct_stack_cases : public Case_test {};

TEST_P(Construct_stack_cases, Messages) { check_case(); }

INSTANTIATE_TEST_SUITE_P(Table, Construct_stack_cases, testing::ValuesIn(construct_stack_cases()), case_name);

class Construct_stack : public Parser_support {};

// The 25th push reaches the first capacity: the array doubles before the
// entry is written, and every entry below keeps its fields.
TEST_F(Construct_stack, PushGrowsBeforeWriting)
{
    ASSERT_EQ(size, 25);
    std::vector<Inode> statements;
    for (int i = 1; i <= 24; ++i) {
        statements.push_back(stmt(N_IF_CONSTRUCT));
        yz_ifthen(statements.back(), 0);
    }
    EXPECT_EQ(sp, 24);
    EXPECT_EQ(size, 25);
    Inode s25 = stmt(N_DO_CONSTRUCT);
    Inode name = construct_name("DEEP");
    yz_push(CK_DO, s25, name);
    EXPECT_EQ(sp, 25);
    EXPECT_EQ(size, 50);
    EXPECT_EQ(stack[25].current, s25);
    EXPECT_EQ(stack[25].opening, s25);
    EXPECT_EQ(stack[25].kind, CK_DO);
    EXPECT_EQ(stack[25].name, SYMPTR(name));
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(stack[i].current, statements[size_t(i - 1)]) << i;
        EXPECT_EQ(stack[i].kind, CK_IF_THEN) << i;
    }
    EXPECT_EQ(stack[0].current, make_inode(PT_root));
    // The construct name remembers the statement that opened its construct.
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(name))->construct.word, s25);
    yz_end();
    EXPECT_EQ(messages(), (std::vector<std::string>{"1582 Error: Unterminated DO (construct DEEP)",
                                                    "1584 Error: 24 missing ENDIF statements"}));
    EXPECT_EQ(sp, 0);
}

// An interface body starts a fresh stack; END INTERFACE takes back the one
// around it, with the value given at its INTERFACE, and answers the
// spec of the interface block around it.
TEST_F(Construct_stack, InterfaceBodiesRestoreTheStackAroundThem)
{
    Symptr g1 = ideclare_symbol(symbol_fixtures::S("G1"), S_GENERIC);
    Symptr g3 = ideclare_symbol(symbol_fixtures::S("G3"), S_GENERIC);
    Inode outer_if = stmt(N_IF_CONSTRUCT);
    yz_ifthen(outer_if, 0);

    EXPECT_EQ(yz_interface(PT_leaf(N_NAME, int64_t(g1)), 101), g1);
    EXPECT_EQ(sp, 0);
    Inode do1 = stmt(N_DO_CONSTRUCT);
    yz_do(do1, 0);
    Inode spec = PT_create(N_GENERIC_SPEC, 0);
    PT_appsub(spec, PT_leaf(N_NAME, int64_t(g3)));
    EXPECT_EQ(yz_interface(0, 102), 0u);
    Inode select = stmt(N_SELECT);
    yz_select(select, 0);
    yz_critical(stmt(N_CRITICAL), 0);
    EXPECT_EQ(yz_interface(spec, 103), g3);
    EXPECT_EQ(sp, 0);
    EXPECT_EQ(sp2, 2);

    uint32_t value = 0;
    EXPECT_EQ(yz_endinterface(spec, &value), 0u);  // the middle block has no generic spec
    EXPECT_EQ(value, 103u);
    ASSERT_EQ(sp, 2);
    EXPECT_EQ(stack[1].current, select);
    EXPECT_EQ(stack[2].kind, CK_CRITICAL);
    yz_endcritical(0);
    yz_endselect(0);
    EXPECT_EQ(yz_endinterface(0, &value), g1);
    EXPECT_EQ(value, 102u);
    ASSERT_EQ(sp, 1);
    EXPECT_EQ(stack[1].current, do1);
    yz_enddo(0);
    EXPECT_EQ(yz_endinterface(PT_leaf(N_NAME, int64_t(g1)), &value), 0u);
    EXPECT_EQ(value, 101u);
    ASSERT_EQ(sp, 1);
    EXPECT_EQ(stack[1].current, outer_if);
    EXPECT_EQ(sp2, -1);
    EXPECT_TRUE(messages().empty()) << joined(messages());

    // No interface body is open any more.
    value = 7;
    EXPECT_EQ(yz_endinterface(0, &value), 0u);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(messages(), (std::vector<std::string>{"1551 Error: Unexpected END INTERFACE statement"}));
}

// Interface bodies nested past the first capacity of the saved stacks.
TEST_F(Construct_stack, InterfaceBodiesNestDeep)
{
    for (uint32_t depth = 0; depth < 25; ++depth) {
        yz_push(CK_IF_THEN, stmt(N_IF_CONSTRUCT), 0);
        yz_interface(0, depth);
    }
    EXPECT_GE(size2, 26);
    for (uint32_t depth = 25; depth-- > 0;) {
        uint32_t value = 0;
        yz_endinterface(0, &value);
        EXPECT_EQ(value, depth);
        EXPECT_EQ(sp, 1);
        yz_endif(0);
    }
    EXPECT_TRUE(messages().empty()) << joined(messages());
    EXPECT_EQ(sp2, -1);
}

// Interface bodies one after another take the array of the body closed
// before them back, at the outermost depth and nested, so a unit of many
// interface bodies keeps a bounded number of arrays.
TEST_F(Construct_stack, InterfaceBodiesBesideEachOtherReuseTheirArray)
{
    uint32_t value = 0;
    yz_interface(0, 1);
    construct_entry *first = stack;
    yz_endinterface(0, &value);
    for (int k = 0; k < 100; ++k) {
        yz_interface(0, 1);
        EXPECT_EQ(stack, first) << k;
        yz_interface(0, 2);
        construct_entry *inner = stack;
        yz_endinterface(0, &value);
        yz_interface(0, 3);
        EXPECT_EQ(stack, inner) << k;
        yz_endinterface(0, &value);
        yz_endinterface(0, &value);
    }
    EXPECT_EQ(sp2, -1);
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

TEST_F(Construct_stack, WrongGenericIsMarked)
{
    Symptr g = ideclare_symbol(symbol_fixtures::S("G"), S_GENERIC);
    Symptr h = ideclare_symbol(symbol_fixtures::S("H"), S_GENERIC);
    yz_interface(PT_leaf(N_NAME, int64_t(g)), 0);
    uint32_t value = 0;
    yz_endinterface(PT_leaf(N_NAME, int64_t(h)), &value);
    EXPECT_EQ(numbers(), (std::vector<int>{1485}));
    EXPECT_TRUE(symptr_to_symbolptr(h)->gen.gen_flags & GENERIC_ERRONEOUS);
    EXPECT_FALSE(symptr_to_symbolptr(g)->gen.gen_flags & GENERIC_ERRONEOUS);
}

TEST_F(Construct_stack, InternalErrors)
{
    EXPECT_PANIC(
        {
            PT_root = 0;
            yz_init_stack();
        },
        "Invalid index for Inode number");
    EXPECT_PANIC(
        {
            push_entry(0, stmt(N_CONTINUE), 0);
            yz_end();
        },
        "yz_end: corrupt stack");
    // The region codes the grammar never pushes.
    EXPECT_PANIC(
        {
            yz_omp_region(362, stmt(362));
            yz_end();
        },
        "yz_end: corrupt stack");
}

// The phrase of every kind; the Japanese table row for row.
TEST_F(Construct_stack, PhraseOfEveryKind)
{
    struct Row {
        int32_t kind;
        int row;
        const char *english;
    };
    const Row rows[] = {
        {int32_t(symbol_fixtures::S("10")), 0, "a DO loop"},
        {CK_DO, 0, "a DO loop"},
        {CK_IF_THEN, 1, "an IF-THEN block"},
        {CK_SELECT_CASE, 2, "a SELECT construct"},
        {CK_WHERE, 3, "a WHERE construct"},
        {CK_FORALL, 4, "a FORALL construct"},
        {CK_SELECT_TYPE, 5, "a SELECT TYPE construct"},
        {CK_ASSOCIATE, 6, "an ASSOCIATE construct"},
        {omp_region_kind(N_OMP_CRITICAL), 7, "an !$OMP CRITICAL construct"},
        {omp_region_kind(N_OMP_MASTER), 8, "an !$OMP MASTER construct"},
        {omp_region_kind(N_OMP_ORDERED), 9, "an !$OMP ORDERED construct"},
        {omp_region_kind(N_OMP_PARALLEL), 10, "an !$OMP PARALLEL construct"},
        {omp_region_kind(N_OMP_PARALLEL_SECTIONS), 12, "an !$OMP PARALLELSECTIONS construct"},
        {omp_region_kind(N_OMP_PARALLEL_WORKSHARE), 13, "an !$OMP PARALLELWORKSHARE construct"},
        {omp_region_kind(N_OMP_SECTIONS), 14, "an !$OMP SECTIONS construct"},
        {omp_region_kind(N_OMP_SINGLE), 15, "an !$OMP SINGLE construct"},
        {omp_region_kind(N_OMP_TASK), 16, "an !$OMP TASK construct"},
        {omp_region_kind(N_OMP_TASKGROUP), 17, "an !$OMP TASKGROUP construct"},
        {omp_region_kind(N_OMP_WORKSHARE), 18, "an !$OMP WORKSHARE construct"},
        {CK_BLOCK, 19, "a BLOCK construct"},
        {CK_CHANGE_TEAM, 20, "a CHANGE TEAM construct"},
        {CK_CRITICAL, 21, "a CRITICAL construct"},
        {omp_region_kind(N_OMP_MASKED), 22, "an !$OMP MASKED construct"},
        {CK_SELECT_RANK, 23, "a SELECT RANK construct"},
        {0, 24, "block"},
        {omp_region_kind(362), 24, "block"},
        {-12, 24, "block"},
    };
    for (const Row &r : rows) {
        EXPECT_STREQ(blockname(r.kind), r.english) << r.kind;
        EXPECT_EQ(blockname(r.kind), english_blockname_string[r.row]) << r.kind;
    }
    select_catalogues(1);
    for (const Row &r : rows) EXPECT_EQ(blockname(r.kind), nihongo_blockname_string[r.row]) << r.kind;
    select_catalogues(0);
}

} // namespace
