// The construct operations: their table, and the scopes the guards,
// ASSOCIATE, BLOCK and CHANGE TEAM open and end.
#include <gtest/gtest.h>

#include "construct_op_cases.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "parser_support_fixture.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"

namespace {

using namespace parser_support_fixture;
using namespace construct_stack;

class Construct_op_cases : public Case_test {};

TEST_P(Construct_op_cases, Messages) { check_case(); }

INSTANTIATE_TEST_SUITE_P(Table, Construct_op_cases, testing::ValuesIn(construct_op_cases()), case_name);

class Construct_ops : public Parser_support {
protected:
    // The associate name declared in a guard's scope.
    static Symbol *associate_in(Scope *s, const char *name)
    {
        Symbol *a = find_in_scope(symbol_fixtures::S(name), S_NAME, s, 0, 0);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    Symbol *entity(const char *name, uint32_t type = DT_INTEGER)
    {
        Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, current_scope);
        s->type = type;
        s->cdtype = type == DT_INTEGER ? CD_INTEGER4 : CD_REAL4;
        return s;
    }
};

// Each guard ends the scope of the guard before it and opens its own, with
// the associate name of the construct declared in it: CLASS IS and CLASS
// DEFAULT polymorphic, TYPE IS not.
TEST_F(Construct_ops, TypeGuardsOpenOneScopeEach)
{
    Symptr t = ideclare_symbol(symbol_fixtures::S("T"), S_TYPE);
    Inode select = stmt(N_SELECT_TYPE);
    yz_selecttype(select, 0, symbol_fixtures::S("X"));
    yz_set_selecttype_info(t, 3, 0);
    EXPECT_EQ(current_scope, unit);

    Inode class_is = stmt(N_CLASS_IS);
    yz_type_guard_in(class_is, 0, t);
    Scope *first = current_scope;
    EXPECT_EQ(first->kind, SCOPE_CONSTRUCT);
    EXPECT_EQ(first->parent, unit);
    EXPECT_EQ(scope_of_pu(class_is), first);
    Symbol *x1 = associate_in(first, "X");
    EXPECT_EQ(x1->type, t);
    EXPECT_EQ(x1->kind, 0);
    EXPECT_TRUE(x1->eeflags & EEATTR_CLASS);
    EXPECT_TRUE(x1->eeflags & EEATTR_ASSOCIATE_NAME);
    EXPECT_EQ(stack[sp].scope_flag, 1u);

    Inode type_is = stmt(N_TYPE_IS);
    yz_type_guard_is(type_is, 0, Type_spec{DT_REAL, 0, 8});
    Scope *second = current_scope;
    EXPECT_NE(second, first);
    EXPECT_EQ(second->parent, unit);  // the first guard's scope was ended
    EXPECT_EQ(scope_of_pu(type_is), second);
    Symbol *x2 = associate_in(second, "X");
    EXPECT_NE(x2, x1);
    EXPECT_EQ(x2->type, uint32_t(DT_REAL));
    EXPECT_EQ(x2->kind, 8);
    EXPECT_FALSE(x2->eeflags & EEATTR_CLASS);

    Inode class_default = stmt(N_CLASS_IS);
    yz_type_guard_default(class_default, 0);
    Symbol *x3 = associate_in(current_scope, "X");
    EXPECT_EQ(current_scope->parent, unit);
    EXPECT_EQ(x3->type, t);  // the selector's
    EXPECT_EQ(x3->kind, 3);
    EXPECT_TRUE(x3->eeflags & EEATTR_CLASS);

    yz_endselect(0);
    EXPECT_EQ(current_scope, unit);
    EXPECT_EQ(sp, 0);
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

// A guard whose check fails opens nothing and leaves the scope of the
// guard before it open.
TEST_F(Construct_ops, FailedGuardOpensNothing)
{
    yz_selecttype(stmt(N_SELECT_TYPE), 0, symbol_fixtures::S("X"));
    yz_type_guard_is(stmt(N_TYPE_IS), 0, Type_spec{DT_INTEGER, 0, 0});
    Scope *guard = current_scope;
    yz_do(stmt(N_DO_CONSTRUCT), 0);
    yz_type_guard_is(stmt(N_TYPE_IS), 0, Type_spec{DT_REAL, 0, 0});
    EXPECT_EQ(current_scope, guard);
    EXPECT_EQ(stack[1].scope_flag, 1u);
    EXPECT_EQ(messages(), (std::vector<std::string>{"1554 Error: TYPE IS overlaps with another construct"}));
}

TEST_F(Construct_ops, SelectTypeInfoOnlyForSelectType)
{
    yz_select(stmt(N_SELECT), 0);
    yz_set_selecttype_info(DT_REAL, 4, 0);
    EXPECT_EQ(stack[sp].selector_type, 0u);
    yz_selecttype(stmt(N_SELECT_TYPE), 0, symbol_fixtures::S("X"));
    yz_set_selecttype_info(DT_REAL, 4, 7);
    EXPECT_EQ(stack[sp].selector_type, uint32_t(DT_REAL));
    EXPECT_EQ(stack[sp].selector_kind, 4u);
    EXPECT_EQ(stack[sp].selector_len, 7u);
}

// The associate name of a RANK guard: an array record of the guard's rank
// for RANK (1) to RANK (31) (deferred shape), none for RANK (0), RANK (*),
// RANK DEFAULT and a rank not written as a literal; the selector's
// POINTER, ALLOCATABLE, CLASS and INTENT.
TEST_F(Construct_ops, RankGuardsGiveTheRankRecord)
{
    Symbol *a = entity("A", DT_REAL);
    a->flags |= ATTR_POINTER;
    a->eeflags |= EEATTR_CLASS;
    a->intent = 3;
    struct Guard {
        const char *rank;  // an S-expression, or * or default
        int rank_record;   // -1 for none
    };
    const Guard guards[] = {
        {"2", 2}, {"31", 31}, {"1", 1}, {"0", -1}, {"32", -1}, {"*", -1}, {"default", -1}, {"(+ 1 1)", -1},
        {"99999999999999999999", -1},
    };
    for (bool through_association : {false, true}) {
        Inode select = stmt(N_SELECT_RANK);
        if (through_association) {
            Inode assoc = PT_create(N_ASSOCIATION, 0);
            PT_appsub(assoc, PT_leaf(N_NAME_TEXT, int64_t(symbol_fixtures::S("R"))));
            PT_appsub(assoc, build("a"));
            PT_appsub(select, assoc);
        } else {
            PT_appsub(select, build("a"));
        }
        const char *name = through_association ? "R" : "A";
        yz_selectrank(select, 0, symbol_fixtures::S(name));
        EXPECT_EQ(stack[sp].selector, a);
        for (const Guard &g : guards) {
            Inode rank = stmt(N_RANK);
            std::string r = g.rank;
            PT_appsub(rank, r == "*" ? PT_create(N_TS_STAR, 0) : r == "default" ? PT_create(N_DF, 0) : build(r));
            yz_rank(rank, 0);
            EXPECT_EQ(scope_of_pu(rank), current_scope) << g.rank;
            EXPECT_EQ(current_scope->parent, unit) << g.rank;
            Symbol *x = associate_in(current_scope, name);
            if (g.rank_record < 0) {
                EXPECT_EQ(x->ai, nullptr) << g.rank;
            } else {
                ASSERT_NE(x->ai, nullptr) << g.rank;
                EXPECT_EQ(x->ai->rank, g.rank_record) << g.rank;
                EXPECT_EQ(x->ai->shape_kind, SHAPE_DEFERRED) << g.rank;
            }
            EXPECT_TRUE(x->flags & ATTR_POINTER) << g.rank;
            EXPECT_TRUE(x->eeflags & EEATTR_CLASS) << g.rank;
            EXPECT_EQ(x->intent, 3) << g.rank;
        }
        yz_endselect(0);
        EXPECT_EQ(current_scope, unit);
    }
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

// A selector that is not a plain name gives the RANK guards no selector
// symbol.
TEST_F(Construct_ops, RankSelectorExpression)
{
    entity("A", DT_REAL);
    Inode select = stmt(N_SELECT_RANK);
    PT_appsub(select, build("(+ a 1)"));
    yz_selectrank(select, 0, symbol_fixtures::S("A"));
    EXPECT_EQ(stack[sp].selector, nullptr);
    Inode rank = stmt(N_RANK);
    PT_appsub(rank, build("1"));
    yz_rank(rank, 0);
    Symbol *x = associate_in(current_scope, "A");
    EXPECT_EQ(x->flags & ATTR_POINTER, 0u);
    yz_endselect(0);
}

// ASSOCIATE and CHANGE TEAM open a construct scope rooted at their
// statement, BLOCK roots the scope the grammar opened; each pop ends it.
TEST_F(Construct_ops, ConstructScopes)
{
    Inode associate = stmt(N_ASSOCIATE);
    yz_associate(associate, 0);
    Scope *a = current_scope;
    EXPECT_EQ(a->kind, SCOPE_CONSTRUCT);
    EXPECT_EQ(scope_of_pu(associate), a);
    Scope *b = begin_scope(SCOPE_BLOCK);
    Inode block = stmt(N_BLOCK);
    yz_block(block, 0);
    EXPECT_EQ(scope_of_pu(block), b);
    Inode team = stmt(N_CHANGE_TEAM);
    yz_change_team(team, 0);
    EXPECT_EQ(scope_of_pu(team), current_scope);
    EXPECT_EQ(current_scope->parent, b);
    yz_endteam(0);
    EXPECT_EQ(current_scope, b);
    yz_endblock(0);
    EXPECT_EQ(current_scope, a);
    yz_endassociate(0);
    EXPECT_EQ(current_scope, unit);
    // END FORALL ends the scope of the FORALL's index names.
    begin_scope(SCOPE_BLOCK);
    yz_forall(stmt(N_FORALL), 0);
    yz_endforall(0);
    EXPECT_EQ(current_scope, unit);
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

// The SECTION check names the SECTIONS construct it belongs to, and a
// section starts a block of its own (none).
TEST_F(Construct_ops, SectionNames)
{
    Inode named = construct_name("S");
    yz_push(omp_region_kind(N_OMP_SECTIONS), stmt(N_OMP_SECTIONS), named);
    yz_omp_check_section(construct_name("T"));
    EXPECT_EQ(stack[sp].current, 0u);
    yz_omp_check_section(named);
    yz_pop(omp_region_kind(N_OMP_SECTIONS), named, "!$OMP END SECTIONS");
    yz_omp_region(N_OMP_PARALLEL_SECTIONS, stmt(N_OMP_PARALLEL_SECTIONS));
    yz_omp_check_section(construct_name("U"));
    yz_omp_end_region(N_OMP_PARALLEL_SECTIONS);
    EXPECT_EQ(messages(), (std::vector<std::string>{"1552 Error: Wrong construct name in !$OMP SECTION (T instead of S)",
                                                    "1553 Error: Unexpected construct name in !$OMP SECTION (U)"}));
    EXPECT_EQ(sp, 0);
}

// The END directive texts of every region code.
TEST_F(Construct_ops, EndRegionTexts)
{
    struct Text {
        uint32_t code;
        const char *text;
    };
    const Text texts[] = {
        {N_OMP_MASKED, "!OMP MASKED"},
        {N_OMP_MASTER, "!OMP MASTER"},
        {N_OMP_ORDERED, "!OMP ORDERED"},
        {N_OMP_PARALLEL, "!$OMP END PARALLEL"},
        {N_OMP_PARALLEL_SECTIONS, "!$OMP END PARALLELSECTIONS"},
        {N_OMP_PARALLEL_WORKSHARE, "!$OMP END PARALLELWORKSHARE"},
        {N_OMP_SECTIONS, "!$OMP END SECTIONS"},
        {N_OMP_SINGLE, "!$OMP END SINGLE"},
        {N_OMP_TASK, "!$OMP END TASK"},
        {N_OMP_TASKGROUP, "!$OMP END TASKGROUP"},
        {N_OMP_WORKSHARE, "!$OMP END WORKSHARE"},
        {N_OMP_CRITICAL, "!$OMP IMPOSSIBLE"},
    };
    for (const Text &t : texts) {
        recorded().clear();
        yz_omp_end_region(t.code);
        EXPECT_EQ(messages(), std::vector<std::string>{std::string("1551 Error: Unexpected ") + t.text + " statement"})
            << t.code;
        // With the region open, its END pops it without a message.
        recorded().clear();
        yz_omp_region(t.code, stmt(t.code));
        yz_omp_end_region(t.code);
        EXPECT_TRUE(messages().empty()) << t.code;
        EXPECT_EQ(sp, 0) << t.code;
    }
}

} // namespace
