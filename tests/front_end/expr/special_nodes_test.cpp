// References whose meaning is settled when they are evaluated: as an array
// element, a function reference or a structure constructor, by the entity
// the name stands for, also through a USE reference.
#include "expr_fixture.h"

namespace {

using namespace expr_fixture;

class SpecialNodes : public Expr {};

TEST_F(SpecialNodes, ADeferredReferenceBecomesWhatItsNameIs)
{
    Symbol *a = variable("a");
    bounds(a, {{1, 3}});
    external("f");
    entity("g", S_GENERIC);
    // A type of no components: its constructor is t().
    Symbol *t = derived_type("t");
    t->dt.own_scope = create_new_scope(current_scope, SCOPE_DERIVED_TYPE, nullptr);
    // u is a name made accessible by USE: a reference to the array m of
    // another scope.
    Symbol *m = symbol_fixtures::sym("m", S_VARIABLE, nullptr);
    m->type = DT_INTEGER;
    m->cdtype = CD_INTEGER4;
    bounds(m, {{1, 4}});
    Symbol *u = entity("u", S_REFERENCE);
    u->target = m;
    struct Case {
        const char *tree;
        uint32_t retyped;
        int result;         // with the Remarks of constructs not evaluated yet
        const char *stop;   // the Remark's construct, "" for none
    } cases[] = {
        {"(#1113 a 2)", N_ARELM, 1, ""},
        {"(#1113 u 4)", N_ARELM, 1, ""},
        {"(#1113 f 1)", N_FUNCTION_REFERENCE, 1, ""},
        {"(#1113 g 1)", N_FUNCTION_REFERENCE, 0, "reference through a generic name"},
        {"(#1113 t)", N_STRUCTURE_CONSTRUCTOR, 1, ""},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode tree = build(k.tree);
        EXPECT_EQ(walk(tree), k.result) << k.tree << lines();
        EXPECT_EQ(tree_node(tree)->ntype, k.retyped) << k.tree;
        EXPECT_EQ(ypnerr_(), 0) << k.tree << lines();
        if (*k.stop) EXPECT_NE(lines().find(k.stop), std::string::npos) << k.tree << lines();
        else EXPECT_TRUE(recorded().empty()) << k.tree << lines();
    }
    // The name leaf is bound to the entity, not to the reference.
    Inode through_use = build("(#1113 u 4)");
    ASSERT_EQ(walk(through_use), 1);
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(daughter(through_use, 0))), m);
    EXPECT_EQ(tree_node(through_use)->type, uint32_t(DT_INTEGER));
    // An element of the array out of its bounds is the element's error.
    recorded().clear();
    EXPECT_EQ(walk(build("(#1113 a 4)")), 0);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{3137, MC_ERROR}})) << lines();
}

// An implied-DO control met by the walk is checked as an I/O implied DO's
// (the limits and step against the DO variable's kind) and the walk goes
// on whatever the check says.
TEST_F(SpecialNodes, AnImpliedDoControlIsCheckedAsAnIoImpliedDo)
{
    Symbol *k2 = variable("k2", DT_INTEGER, CD_INTEGER2);
    k2->kind = 2;
    struct Case {
        const char *tree;
        int number;
    } cases[] = {
        {"(#84 k2 1 40000)", 5002},
        {"(#84 k2 1 10 40000)", 5001},
        {"(#84 k2 1 10 2)", 0},
    };
    for (const Case &k : cases) {
        recorded().clear();
        EXPECT_EQ(walk(build(k.tree)), 1) << k.tree;
        if (k.number == 0) EXPECT_TRUE(recorded().empty()) << k.tree << lines();
        else EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.number, MC_ERROR}})) << k.tree << lines();
    }
}

} // namespace
