// Statement labels and DO loops: the label table, and what a definition
// records on the label.
#include <gtest/gtest.h>

#include "core/node_types.h"
#include "death_test.h"
#include "label_cases.h"
#include "parser_support_fixture.h"
#include "symbols/symbol_entry.h"
#include "symbols/host_association.h"
#include "symbols/symbol_lookup.h"

namespace {

using namespace parser_support_fixture;
using namespace construct_stack;

class Label_cases : public Case_test {};

TEST_P(Label_cases, Messages) { check_case(); }

INSTANTIATE_TEST_SUITE_P(Table, Label_cases, testing::ValuesIn(label_cases()), case_name);

class Labels : public Parser_support {
protected:
    // A label of the unit the test's statements are in, or of the stand-in's
    // first unit after a run.
    Symbol *label(const char *digits)
    {
        if (labels_scope == nullptr) return symptr_to_symbolptr(ideclare_symbol(symbol_fixtures::S(digits), S_LABEL));
        Symbol *l = find_in_own_table(symbol_fixtures::S(digits), labels_scope);
        EXPECT_NE(l, nullptr) << digits;
        return l;
    }
    parse_stand_in::Outcome run_unit(const parse_stand_in::Program &program)
    {
        parse_stand_in::Outcome o = run(program);
        EXPECT_EQ(o.result, 0);
        if (!o.units.empty()) labels_scope = o.units[0];
        return o;
    }
    Scope *labels_scope = nullptr;
};

// A definition records the statement, the block and the kind of the
// construct around it; a label on END IF also its mark and the IF's depth.
TEST_F(Labels, DefinitionRecordsItsBlock)
{
    parse_stand_in::Outcome o = run_unit(
        {"program p", "logical l", "10 continue", "if", "else", "20 continue", "if", "30 endif", "endif", "end"});
    struct Expect {
        const char *label;
        size_t line;       // the defining statement
        size_t block;      // the line of the block's statement; 0 for the unit's
        int32_t kind;
        uint32_t endif_mark;
        int32_t if_depth;
    };
    const Expect expect[] = {
        {"10", 2, 0, 0, 0, 0},
        {"20", 5, 4, CK_IF_THEN, 0, 0},
        {"30", 7, 6, CK_IF_THEN, 1, 2},
    };
    for (const Expect &e : expect) {
        const Symbol *l = label(e.label);
        EXPECT_EQ(l->label.stmt, o.statements[e.line]) << e.label;
        Inode block = e.block != 0 ? o.statements[e.block] : make_inode(PT_root);
        EXPECT_EQ(l->label.block, block) << e.label;
        EXPECT_EQ(l->label.construct_kind, e.kind) << e.label;
        EXPECT_EQ(l->label.endif_mark, e.endif_mark) << e.label;
        EXPECT_EQ(l->label.if_depth, e.if_depth) << e.label;
        // The label leaf is the statement's first daughter.
        Inode leaf = Inode(DOWN(l->label.stmt));
        EXPECT_EQ(tree_node(leaf)->ntype, uint32_t(N_LABEL)) << e.label;
        EXPECT_EQ(SYMPTR(leaf), find_symptr(l)) << e.label;
    }
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

// Labels defined inside an OpenMP section carry no block, and a branch
// recorded there carries none either.
TEST_F(Labels, SectionsCarryNoBlock)
{
    run_unit({"program p", "omp sections", "omp section", "goto 20", "10 continue", "omp section", "20 continue",
              "omp end sections", "end"});
    EXPECT_EQ(label("10")->label.block, 0u);
    EXPECT_EQ(label("20")->label.block, 0u);
    EXPECT_EQ(label("10")->label.construct_kind, omp_region_kind(N_OMP_SECTIONS));
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

// A forward branch records the block of the first branch only.
TEST_F(Labels, FirstBranchIsRecorded)
{
    Symptr l = ideclare_symbol(symbol_fixtures::S("20"), S_LABEL);
    Inode s = stmt(N_IF_CONSTRUCT);
    yz_ifthen(s, 0);
    yz_goto(l);
    EXPECT_EQ(label("20")->label.block, s);
    yz_endif(0);
    yz_goto(l);
    EXPECT_EQ(label("20")->label.block, s);
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

TEST_F(Labels, InternalErrors)
{
    EXPECT_PANIC(add_label(stmt(N_IF_CONSTRUCT), int64_t(symbol_fixtures::S("10"))), "Stack underflow in LABEL");
}

// add_label takes the label's Stringptr negated too, and -1 for none.
TEST_F(Labels, AddLabelForms)
{
    Inode a = stmt(N_CONTINUE);
    add_label(a, -1);
    EXPECT_EQ(DOWN(a), 0);
    Inode b = stmt(N_CONTINUE);
    add_label(b, -int64_t(symbol_fixtures::S("77")));
    EXPECT_EQ(label("77")->label.stmt, b);
}

} // namespace
