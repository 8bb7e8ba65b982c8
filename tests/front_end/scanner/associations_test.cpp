// Association lists and selectors: what an associate name takes from its
// selector at parse time, and the coarray whose co-array information it
// shares.
#include <gtest/gtest.h>

#include "core/node_types.h"
#include "parser_support_fixture.h"
#include "symbols/host_association.h"

namespace {

using namespace parser_support_fixture;
using namespace construct_stack;

// A coarray A and a structure S of type OUTER, whose components are B, a
// POINTER P and an ALLOCATABLE AL of type INNER, a plain N of type INNER
// and a coarray component CC; INNER has C and a coarray component IC; V is
// an INTEGER array.
class Associations : public Parser_support {
protected:
    void SetUp() override
    {
        Parser_support::SetUp();
        inner = derived_type("INNER");
        component(inner, "C", DT_INTEGER);
        ic = component(inner, "IC", DT_INTEGER);
        ic->coai = mk_codims(1, 0);
        outer = derived_type("OUTER");
        component(outer, "B", DT_INTEGER);
        component(outer, "P", handle(inner), ATTR_POINTER);
        component(outer, "AL", handle(inner), ATTR_ALLOCATABLE);
        component(outer, "N", handle(inner));
        cc = component(outer, "CC", DT_INTEGER);
        cc->coai = mk_codims(1, 0);
        a = entity("A", handle(outer));
        a->coai = mk_codims(1, 0);
        s = entity("S", handle(outer));
        v = entity("V");
        v->ai = mk_ai(1);
        v->ai->rank = 1;
    }
    // An association list over (name, selector) pairs, processed as the
    // grammar processes an ASSOCIATE statement; the ASSOCIATE statement.
    Inode associate(const std::vector<std::pair<std::string, std::string>> &list)
    {
        Inode statement = stmt(N_ASSOCIATE);
        Inode first = 0;
        for (const auto &[name, selector] : list) {
            Inode node = PT_create(N_ASSOCIATION, 0);
            PT_appsub(node, PT_leaf(N_NAME_TEXT, int64_t(symbol_fixtures::S(name))));
            PT_appsub(node, build(selector));
            PT_appsub(statement, node);
            if (first == 0) first = node;
        }
        yz_associate(statement, 0);
        yz2_process_association_list(first);
        return statement;
    }
    Symbol *associate_name(const std::string &name)
    {
        Symbol *x = find_in_own_table(symbol_fixtures::S(name), current_scope);
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    Symbol *inner = nullptr, *outer = nullptr, *ic = nullptr, *cc = nullptr;
    Symbol *a = nullptr, *s = nullptr, *v = nullptr;
};

TEST_F(Associations, SelectorsGiveTypeAndCoarray)
{
    struct Row {
        const char *selector;
        uint32_t type;        // the associate name's type word
        const char *coarray;  // whose co-array information it shares, or none
        const char *marked;   // the base symbol marked as passed, or none
    };
    const uint32_t t_outer = handle(outer), t_inner = handle(inner);
    const Row rows[] = {
        {"a", t_outer, "A", "A"},
        {"(% a b)", DT_INTEGER, "A", "A"},
        {"(% a cc)", DT_INTEGER, "A", "A"},
        // Through a POINTER component, no coarray is inherited.
        {"(% (% a p) c)", DT_INTEGER, nullptr, "A"},
        // A coarray component of a structure that is no coarray is the base.
        {"(% s cc)", DT_INTEGER, "CC", "S"},
        {"(% (% s n) ic)", DT_INTEGER, "IC", "S"},
        {"(% (% s al) ic)", DT_INTEGER, nullptr, "S"},
        {"(elem v 1)", DT_INTEGER, nullptr, "V"},
        {"(section v (triplet 1 2))", DT_INTEGER, nullptr, "V"},
        {"(% s n)", t_inner, nullptr, "S"},
        {"(+ v 1)", 0, nullptr, nullptr},
    };
    auto coai_of = [&](const char *name) -> coarrayinfo * {
        if (name == nullptr) return nullptr;
        std::string n = name;
        return n == "A" ? a->coai : n == "CC" ? cc->coai : ic->coai;
    };
    for (const Row &r : rows) {
        for (Symbol *x : {a, s, v}) x->flags = 0;
        Scope *before = current_scope;
        associate({{"X", r.selector}});
        Symbol *x = associate_name("X");
        ASSERT_NE(x, nullptr) << r.selector;
        EXPECT_TRUE(x->eeflags & EEATTR_ASSOCIATE_NAME);
        EXPECT_EQ(x->type, r.type) << r.selector;
        EXPECT_EQ(x->coai, coai_of(r.coarray)) << r.selector;
        for (Symbol *y : {a, s, v}) {
            bool marked = r.marked != nullptr && std::string(strptr_to_charp(y->name)) == r.marked;
            EXPECT_EQ((y->flags & ATTR_ACTUAL_ARG) != 0, marked) << r.selector << " " << strptr_to_charp(y->name);
        }
        yz_endassociate(0);
        EXPECT_EQ(current_scope, before);
    }
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

// Each name leaf is rebound to its associate name; a name twice in one
// list is reported, and both leaves hold the first association's symbol.
TEST_F(Associations, NamesAreBound)
{
    Inode statement = associate({{"X", "a"}, {"Y", "v"}, {"X", "s"}});
    Inode x1 = expr_builder::daughter(expr_builder::daughter(statement, 0), 0);
    Inode y = expr_builder::daughter(expr_builder::daughter(statement, 1), 0);
    Inode x2 = expr_builder::daughter(expr_builder::daughter(statement, 2), 0);
    for (Inode leaf : {x1, y, x2}) EXPECT_EQ(tree_node(leaf)->ntype, uint32_t(N_ASSOCIATE_NAME));
    EXPECT_EQ(SYMPTR(x1), SYMPTR(x2));
    EXPECT_NE(SYMPTR(x1), SYMPTR(y));
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(y)), associate_name("Y"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"1776 Error: Multiple associations for X in association list"}));
    yz_endassociate(0);
}

// The list ends at a construct-name leaf.
TEST_F(Associations, ListEndsAtConstructName)
{
    Inode statement = stmt(N_ASSOCIATE);
    Inode node = PT_create(N_ASSOCIATION, 0);
    PT_appsub(node, PT_leaf(N_NAME_TEXT, int64_t(symbol_fixtures::S("X"))));
    PT_appsub(node, build("a"));
    PT_appsub(statement, node);
    Inode name = construct_name("NAMED");
    PT_appsub(statement, name);
    Inode after = PT_create(N_ASSOCIATION, 0);
    PT_appsub(after, PT_leaf(N_NAME_TEXT, int64_t(symbol_fixtures::S("Z"))));
    PT_appsub(after, build("v"));
    PT_appsub(statement, after);
    yz_associate(statement, name);
    yz2_process_association_list(node);
    EXPECT_NE(find_in_own_table(symbol_fixtures::S("X"), current_scope), nullptr);
    EXPECT_EQ(find_in_own_table(symbol_fixtures::S("Z"), current_scope), nullptr);
    yz_endassociate(name);
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

// SELECT TYPE hands the selector's type, KIND and LEN words to its
// construct entry.
TEST_F(Associations, SelectTypeSelector)
{
    Symbol *r = component(outer, "R", handle(inner));
    r->kind = 3;
    r->len = 5;
    Symbol *q = entity("Q", handle(outer));
    yz_selecttype(stmt(N_SELECT_TYPE), 0, symbol_fixtures::S("P"));
    yz2_set_selector(build("(% q r)"));
    EXPECT_EQ(stack[sp].selector_type, handle(inner));
    EXPECT_EQ(stack[sp].selector_kind, 3u);
    EXPECT_EQ(stack[sp].selector_len, 5u);
    EXPECT_TRUE(q->flags & ATTR_ACTUAL_ARG);
    // An expression copies nothing.
    yz_selecttype(stmt(N_SELECT_TYPE), 0, symbol_fixtures::S("P"));
    yz2_set_selector(build("(+ v 1)"));
    EXPECT_EQ(stack[sp].selector_type, 0u);
}

// CHANGE TEAM: each coarray associate name takes its selector's type and a
// co-array record of its own holding the selector.
TEST_F(Associations, CoarrayAssociations)
{
    Inode statement = stmt(N_CHANGE_TEAM);
    Inode first = 0;
    std::vector<Inode> selectors;
    for (const char *name : {"Z", "W"}) {
        Inode node = PT_create(N_COARRAY_ASSOCIATION, 0);
        Inode declarator = PT_create(N_COARRAY_DECLARATOR, 0);
        PT_appsub(declarator, PT_leaf(N_NAME_TEXT, int64_t(symbol_fixtures::S(name))));
        PT_appsub(declarator, build("*"));
        PT_appsub(node, declarator);
        selectors.push_back(build(std::string(name) == "Z" ? "a" : "(% s cc)"));
        PT_appsub(node, selectors.back());
        PT_appsub(statement, node);
        if (first == 0) first = node;
    }
    PT_appsub(statement, build("v"));  // not a coarray association: the list ends before it
    yz_change_team(statement, 0);
    yz2_process_coassociation_list(first);
    Symbol *z = find_in_own_table(symbol_fixtures::S("Z"), current_scope);
    Symbol *w = find_in_own_table(symbol_fixtures::S("W"), current_scope);
    ASSERT_NE(z, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(z->type, handle(outer));
    EXPECT_EQ(w->type, uint32_t(DT_INTEGER));
    ASSERT_NE(z->coai, nullptr);
    EXPECT_NE(z->coai, a->coai);
    EXPECT_EQ(z->coai->codimension_word, selectors[0]);
    EXPECT_EQ(w->coai->codimension_word, selectors[1]);
    EXPECT_TRUE(a->flags & ATTR_ACTUAL_ARG);
    EXPECT_FALSE(v->flags & ATTR_ACTUAL_ARG);
    EXPECT_TRUE(messages().empty()) << joined(messages());
    yz_endteam(0);
    EXPECT_EQ(current_scope, unit);
}

// A designator of any depth is walked without recursion.
TEST_F(Associations, DeepDesignator)
{
    Inode n = PT_leaf(N_NAME, int64_t(handle(a)));
    Symbol *b = outer->dt.first_component;
    for (int i = 0; i < 300000; ++i) {
        Inode c = PT_create(N_COMPONENT, 0);
        PT_appsub(c, n);
        PT_appsub(c, PT_leaf(N_COMPONENT_NAME, int64_t(handle(b))));
        n = c;
    }
    int32_t flag = 0;
    EXPECT_EQ(find_base_coarray(n, &flag), a);
    EXPECT_EQ(flag, 0);
}

} // namespace
