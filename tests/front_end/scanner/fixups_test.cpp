// Grammar fix-ups: provisional references settled into their readings,
// allocate-shape lists, actual arguments, statement-function dummies,
// initial values and the implied-DO variables of DATA statements.
#include <gtest/gtest.h>

#include <functional>

#include "core/node_types.h"
#include "death_test.h"
#include "parser_support_fixture.h"
#include "symbols/host_association.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"

namespace {

using namespace parser_support_fixture;

class Fixups : public Parser_support {
protected:
    void SetUp() override
    {
        Parser_support::SetUp();
        a = entity("A");
        a->ai = mk_ai(1);
        a->ai->rank = 1;
        c = entity("C", DT_CHARACTER);
        n = entity("N");
        m = entity("M");
        x = entity("X");
        f = symbol_fixtures::sym("F", S_NAME, current_scope);
    }
    // Whether a provisional node type is left anywhere under the node.
    static bool provisional_left(Inode root)
    {
        std::vector<Inode> pending{root};
        while (!pending.empty()) {
            Inode t = pending.back();
            pending.pop_back();
            if (tree_node(t)->ntype > N_PROVISIONAL) return true;
            if (DOWN(t) > 0)
                for (Inode d = Inode(DOWN(t)); d != 0; d = NEXT(d)) pending.push_back(d);
        }
        return false;
    }
    Symbol *a = nullptr, *c = nullptr, *n = nullptr, *m = nullptr, *x = nullptr, *f = nullptr;
};

using Names = std::vector<std::string>;

// Each guess of the grammar settled by what the name turned out to be.
TEST_F(Fixups, ProvisionalReferencesSettle)
{
    struct Row {
        const char *provisional;
        const char *settled;  // the dump of the settled tree
        Names messages;
    };
    const Row rows[] = {
        // An array: an element or a section; a guessed substring is a section.
        {"(#1113 a 1)", "(113 (171:A) (114:1))", {}},
        {"(#1202 a (triplet 1 2))", "(202 (171:A) (185 (114:1) (114:2)))", {}},
        {"(#1110 a (triplet 1 2))", "(202 (171:A) (185 (114:1) (114:2)))", {}},
        {"(#1128 a 1)", "(128 (171:A) (114:1))", {"1605 Error: Invalid section subscript list for A"}},
        // A scalar: a substring of a CHARACTER one, otherwise a reference.
        {"(#1110 c (triplet 1 2))", "(110 (171:C) (111 (114:1) (114:2)))", {}},
        {"(#1110 n (triplet 1 2))", "(110 (171:N) (111 (114:1) (114:2)))",
         {"1606 Error: Substring of non CHARACTER item N"}},
        {"(#1202 n (triplet 1 2))", "(128 (171:N) (185 (114:1) (114:2)))",
         {"1607 Error: Syntax error in function reference to N"}},
        {"(#1113 f x)", "(128 (171:F) (171:X))", {}},
        {"(#1128 f x)", "(128 (171:F) (171:X))", {}},
        // Daughters first: the inner reference is settled before the outer.
        {"(+ (#1113 f (#1113 a 1)) 1)", "(102 (128 (171:F) (113 (171:A) (114:1))) (114:1))", {}},
    };
    for (const Row &r : rows) {
        recorded().clear();
        f->sclass = S_NAME;
        for (Symbol *s : {a, c, n, x, f}) s->flags = 0;
        set_strange_scoping();
        Inode t = build(r.provisional);
        fixup_strange_scoping(t);
        EXPECT_EQ(strange_scoping_kluge, 0) << r.provisional;
        EXPECT_EQ(dump(t), r.settled) << r.provisional;
        EXPECT_EQ(messages(), r.messages) << r.provisional;
        EXPECT_FALSE(provisional_left(t)) << r.provisional;
    }
}

// A function reference makes its name an invoked procedure and its
// arguments actual arguments.
TEST_F(Fixups, ReferenceMarksTheProcedureAndItsArguments)
{
    Inode t = build("(#1113 f x (elem a 1))");
    fix_strange_node(t);
    EXPECT_EQ(f->sclass, S_PROCEDURE);
    EXPECT_TRUE(f->flags & ATTR_INVOKED);
    EXPECT_TRUE(x->flags & ATTR_ACTUAL_ARG);
    EXPECT_TRUE(a->flags & ATTR_ACTUAL_ARG);
    // A section guessed for a scalar: a reference too.
    fix_strange_node(build("(#1202 n (triplet 1 2))"));
    EXPECT_TRUE(n->flags & ATTR_INVOKED);
}

// A name leaf that holds a reference holds the entity it stands for; a
// host-reference link to an array of the host is resolved, and the
// reference settles as that array's element (no provisional node type is
// left for the later phases).
TEST_F(Fixups, ReferencesAndHostLinks)
{
    Symbol *host_array = a;
    Scope *inner = symbol_fixtures::unit_scope(unit, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *link = symbol_fixtures::sym("A", S_HOSTREF, inner);
    link->target = host_array;
    Symbol *ref = symbol_fixtures::reference("R", inner, x);
    Inode t = build("(+ (#1113 a r) (#1110 a (triplet 1 2)))", {{"a", link}, {"r", ref}});
    fixup_strange_scoping(t);
    EXPECT_EQ(link->sclass, S_REFERENCE);
    EXPECT_EQ(dump(t), "(102 (113 (171:A) (171:X)) (202 (171:A) (185 (114:1) (114:2))))");
    Inode first = expr_builder::daughter(expr_builder::daughter(t, 0), 0);
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(first)), host_array);
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(expr_builder::daughter(expr_builder::daughter(t, 0), 1))), x);
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

// The fix-up starts after a node that stands before the statement's tree.
TEST_F(Fixups, AfterTheLeadingNode)
{
    Inode lead = PT_create(N_BEFORE_FIXUP, 0);
    Inode t = build("(#1113 a 1)");
    Inode holder = PT_create(N_ASSIGNMENT_STMT, 0);
    PT_appsub(holder, lead);
    PT_appsub(holder, t);
    set_strange_scoping();
    fixup_strange_scoping(lead);
    EXPECT_EQ(tree_node(t)->ntype, uint32_t(N_ARELM));
    EXPECT_EQ(strange_scoping_kluge, 0);
}

// An expression far deeper than the machine stack would allow a recursive
// walk is settled: its walk keeps a stack of its own.
TEST_F(Fixups, DeepProvisionalExpression)
{
    constexpr int depth = 300000;
    Inode t = build("(#1113 a 1)");
    Inode bottom = t;
    for (int i = 0; i < depth; ++i) {
        Inode plus = PT_create(N_PLUS, 0);
        PT_appsub(plus, t);
        PT_appsub(plus, build("1"));
        t = plus;
    }
    Inode top = PT_create(N_PROVISIONAL_ELEMENT, 0);
    PT_appsub(top, PT_leaf(N_NAME, int64_t(handle(a))));
    PT_appsub(top, t);
    fix_strange_node(top);
    EXPECT_EQ(tree_node(bottom)->ntype, uint32_t(N_ARELM));
    EXPECT_EQ(tree_node(top)->ntype, uint32_t(N_ARELM));
}

// (1:N, M) becomes two shapes, (1, N) and (M); a bound left
// out or a stride ends the processing of the list.
TEST_F(Fixups, AllocateShapeLists)
{
    struct Row {
        std::vector<const char *> elements;
        const char *shaped;  // the dumps of the elements afterwards
        Names messages;
    };
    const Row rows[] = {
        {{"(triplet 1 n)", "m"}, "(140 (114:1) (171:N)) (140 (171:M))", {}},
        {{"(+ n 1)", "(triplet m n)"}, "(140 (102 (171:N) (114:1))) (140 (171:M) (171:N))", {}},
        {{"m", "(triplet 1 n 2)", "n"}, "(140 (171:M)) (185 (114:1) (171:N) (114:2)) (171:N)",
         {"1586 Error: Invalid allocate-shape-spec"}},
        {{"(triplet _ n)"}, "(185 (112) (171:N))", {"1586 Error: Invalid allocate-shape-spec"}},
        {{"(triplet 1 _)"}, "(185 (114:1) (112))", {"1586 Error: Invalid allocate-shape-spec"}},
    };
    for (const Row &r : rows) {
        recorded().clear();
        n->flags = m->flags = 0;
        Inode list = PT_create(N_ALLOCATE, 0);
        for (const char *e : r.elements) PT_appsub(list, build(e));
        Inode first = Inode(DOWN(list));
        yz2_yyfix1(first);
        std::string got;
        for (Inode e = first; e != 0; e = NEXT(e)) got += (got.empty() ? "" : " ") + dump(e);
        EXPECT_EQ(got, r.shaped) << r.elements[0];
        EXPECT_EQ(messages(), r.messages) << r.elements[0];
        if (&r == &rows[0]) {
            EXPECT_TRUE(n->flags & ATTR_REFERENCED);
            EXPECT_TRUE(m->flags & ATTR_REFERENCED);
        }
    }
    // The new bound node is the element's daughter, with its parent link.
    Inode list = PT_create(N_ALLOCATE, 0);
    PT_appsub(list, build("(+ n 1)"));
    Inode e = Inode(DOWN(list));
    yz2_yyfix1(e);
    Inode upper = Inode(DOWN(e));
    EXPECT_EQ(UP(upper), e);
    EXPECT_EQ(UP(Inode(DOWN(upper))), upper);
}

// The names of the list are marked referenced once each: a construct name
// twice in it is reported once.
TEST_F(Fixups, ShapeNamesMarkedOnce)
{
    Symbol *k = symbol_fixtures::sym("K", S_CONSTRUCT, current_scope);
    Inode list = PT_create(N_ALLOCATE, 0);
    PT_appsub(list, build("k", {{"k", k}}));
    PT_appsub(list, build("(triplet 1 k)", {{"k", k}}));
    yz2_yyfix1(Inode(DOWN(list)));
    EXPECT_EQ(numbers(), (std::vector<int>{1257}));
}

TEST_F(Fixups, ActualArguments)
{
    Symbol *specific = symbol_fixtures::sym("G_SPECIFIC", S_PROCEDURE, current_scope);
    Symbol *g = symbol_fixtures::sym("G", S_GENERIC, current_scope);
    g->gen.specific = specific;
    Symbol *h = symbol_fixtures::sym("H", S_GENERIC, current_scope);
    Symbol *t = derived_type("T");
    component(t, "CC", DT_INTEGER);
    Symbol *s = entity("S", handle(t));
    Inode call = PT_create(N_CALL, 0);
    for (const char *arg : {"g", "h", "x", "(elem a 1)", "(% s cc)", "(substr c (range 1 2))", "(kw key m)",
                            "(kw key2 g)", "(+ n 1)", "(coindex n 1)"})
        PT_appsub(call, build(arg, {{"g", g}, {"h", h}}));
    yz2_yyfix2(0, Inode(DOWN(call)));
    // The generic with a specific is replaced by the specific.
    EXPECT_EQ(dump(call), "(198 (171:G_SPECIFIC) (171:H) (171:X) (113 (171:A) (114:1)) (175 (171:S) (207:CC)) "
                          "(110 (171:C) (111 (114:1) (114:2))) (170 (209:key) (171:M)) "
                          "(170 (209:key2) (171:G_SPECIFIC)) (102 (171:N) (114:1)) (298 (171:N) (114:1)))");
    EXPECT_EQ(messages(), (Names{"1587 Error: Generic name H used as an actual argument"}));
    for (Symbol *y : {specific, x, a, s, c, m, n}) EXPECT_TRUE(y->flags & ATTR_ACTUAL_ARG) << strptr_to_charp(y->name);
}

// An alternate-return specifier makes a subroutine whose kind is not yet
// known, a dummy or an implicit external one with alternate returns.
TEST_F(Fixups, AlternateReturns)
{
    struct Row {
        uint8_t pkind;
        uint32_t type;
        uint32_t after;
    };
    const Row rows[] = {
        {PK_UNKNOWN, DT_SUBROUTINE, DT_SUBROUTINE_2},
        {PK_DUMMY, DT_SUBROUTINE, DT_SUBROUTINE_2},
        {PK_IMPLICIT_EXTERNAL, DT_SUBROUTINE, DT_SUBROUTINE_2},
        {PK_EXTERNAL, DT_SUBROUTINE, DT_SUBROUTINE},
        {PK_UNKNOWN, DT_INTEGER, DT_INTEGER},
    };
    int i = 0;
    for (const Row &r : rows) {
        Symbol *sub = symbol_fixtures::sym("SUB" + std::to_string(i++), S_PROCEDURE, current_scope);
        sub->pkind = r.pkind;
        sub->type = r.type;
        Inode call = PT_create(N_CALL, 0);
        Symptr label = ideclare_symbol(symbol_fixtures::S("10"), S_LABEL);
        PT_appsub(call, PT_leaf(N_LABEL_REFERENCE, int64_t(label)));
        PT_appsub(call, build("x"));
        yz2_yyfix2(handle(sub), Inode(DOWN(call)));
        EXPECT_EQ(sub->type, r.after) << int(r.pkind);
    }
    // Through a host-reference link to the subroutine.
    Symbol *sub = symbol_fixtures::sym("HSUB", S_PROCEDURE, current_scope);
    sub->type = DT_SUBROUTINE;
    Scope *inner = symbol_fixtures::unit_scope(unit, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *link = symbol_fixtures::sym("HSUB", S_HOSTREF, inner);
    link->target = sub;
    Inode call = PT_create(N_CALL, 0);
    PT_appsub(call, PT_leaf(N_LABEL_REFERENCE, int64_t(ideclare_symbol(symbol_fixtures::S("20"), S_LABEL))));
    yz2_yyfix2(handle(link), Inode(DOWN(call)));
    EXPECT_EQ(link->sclass, S_REFERENCE);
    EXPECT_EQ(sub->type, uint32_t(DT_SUBROUTINE_2));
}

TEST_F(Fixups, StatementFunctionDummies)
{
    Symbol *sf = symbol_fixtures::sym("SF", S_PROCEDURE, current_scope);
    sf->pkind = PK_STMT_FN;
    Symbol *d1 = symbol_fixtures::sym("D1", S_NAME, current_scope);
    Symbol *common = symbol_fixtures::sym("BLK", S_COMMON, current_scope);
    Inode list = PT_create(N_CALL, 0);
    for (const char *d : {"d1", "x", "a", "blk", "1"}) PT_appsub(list, build(d, {{"blk", common}}));
    yz2_yyfix3(handle(sf), Inode(DOWN(list)));
    EXPECT_EQ(messages(), (Names{"1590 Error: A is an array - cannot be a stmt fn dummy arg",
                                 "1589 Error: BLK is not a variable - cannot be a stmt fn dummy arg",
                                 "1588 Error: Invalid syntax for statement function dummy arguments"}));
    EXPECT_EQ(d1->sclass, S_VARIABLE);
    ASSERT_NE(sf->proc.dummies, nullptr);
    EXPECT_EQ(sf->proc.dummies->sym, d1);
    ASSERT_NE(sf->proc.dummies->next, nullptr);
    EXPECT_EQ(sf->proc.dummies->next->sym, x);
    EXPECT_EQ(sf->proc.dummies->next->next, nullptr);
    EXPECT_TRUE(x->flags & ATTR_SF_DUMMY);

    // With its dummies known, a later list is of actual arguments.
    recorded().clear();
    Inode uses = PT_create(N_CALL, 0);
    PT_appsub(uses, build("n"));
    yz2_yyfix3(handle(sf), Inode(DOWN(uses)));
    EXPECT_TRUE(n->flags & ATTR_ACTUAL_ARG);
    EXPECT_TRUE(messages().empty());

    // Only a statement function has dummies made here.
    Symbol *other = symbol_fixtures::sym("OTHER", S_PROCEDURE, current_scope);
    yz2_yyfix3(handle(other), Inode(DOWN(uses)));
    EXPECT_EQ(other->proc.dummies, nullptr);
}

// A host-reference link among a statement function's dummies is made a
// local name first.
TEST_F(Fixups, StatementFunctionDummyOverHostName)
{
    Symbol *hosted = entity("HV");
    Scope *inner = symbol_fixtures::unit_scope(unit, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *sf = symbol_fixtures::sym("SF", S_PROCEDURE, inner);
    sf->pkind = PK_STMT_FN;
    Symbol *link = symbol_fixtures::sym("HV", S_HOSTREF, inner);
    link->target = hosted;
    Inode list = PT_create(N_CALL, 0);
    PT_appsub(list, build("hv", {{"hv", link}}));
    yz2_yyfix3(handle(sf), Inode(DOWN(list)));
    EXPECT_EQ(link->sclass, S_VARIABLE);
    ASSERT_NE(sf->proc.dummies, nullptr);
    EXPECT_EQ(sf->proc.dummies->sym, link);
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

TEST_F(Fixups, InitialValuesAndMarks)
{
    Inode declarator = build("(elem x 3)");
    Inode value = build("5");
    yz2_yyfix4(declarator, value);
    EXPECT_EQ(x->var.init, value);
    EXPECT_TRUE(x->flags & ATTR_INITIALISED);

    Inode list = PT_create(N_CALL, 0);
    for (const char *e : {"n", "(elem m 1)", "c"}) PT_appsub(list, build(e));
    yz2_yyfix5(Inode(DOWN(list)));
    EXPECT_TRUE(n->flags & ATTR_DECL_BIT_16);
    EXPECT_FALSE(m->flags & ATTR_DECL_BIT_16);
    EXPECT_TRUE(c->flags & ATTR_DECL_BIT_16);
}

TEST_F(Fixups, ProcedurePointerTargets)
{
    Symbol *t = derived_type("T");
    component(t, "PC", DT_INTEGER, 0, S_PROC_COMPONENT);
    component(t, "DC", DT_INTEGER);
    entity("S", handle(t));
    Symbol *proc = symbol_fixtures::sym("PROC", S_PROCEDURE, current_scope);
    struct Row {
        const char *pointer;
        int target_class;  // afterwards
    };
    const Row rows[] = {
        {"(% s pc)", S_PROCEDURE},
        {"(% s dc)", S_NAME},
        {"proc", S_PROCEDURE},
        // The unit's own symbol (a function's result, say) is no
        // procedure pointer.
        {"fixture_unit", S_NAME},
    };
    int i = 0;
    for (const Row &r : rows) {
        Symbol *target = symbol_fixtures::sym("TGT" + std::to_string(i++), S_NAME, current_scope);
        pointer_assignment_check(build(r.pointer, {{"proc", proc}, {"fixture_unit", unit->own_symbol}}),
                                 PT_leaf(N_NAME, int64_t(handle(target))));
        EXPECT_EQ(target->sclass, r.target_class) << r.pointer;
    }
    // Only an unclassified target is changed.
    pointer_assignment_check(build("proc", {{"proc", proc}}), build("x"));
    EXPECT_EQ(x->sclass, S_VARIABLE);
}

// Variables that occur only as the DO variables of implied-DOs in DATA
// statements and array constructors become implied-DO variables.
TEST_F(Fixups, ImpliedDoOnlyVariables)
{
    parse_stand_in::Outcome o =
        run({"program p", "integer q(4) r(4)", "data (iodo (elem q j) (dospec j 1 4))",
             "data (iodo (elem r k) (dospec k 1 4))", "k = 2", "data (iodo (elem q l) (dospec l 1 ii))",
             "ii = (array (iodo l (dospec l 1 2)))", "end"});
    ASSERT_EQ(o.result, 0);
    Scope *p = o.units[0];
    auto class_of = [&](const char *name) { return find_in_own_table(symbol_fixtures::S(name), p)->sclass; };
    EXPECT_EQ(class_of("J"), S_IDOVAR);
    EXPECT_EQ(class_of("K"), S_VARIABLE);  // assigned elsewhere
    EXPECT_EQ(class_of("L"), S_IDOVAR);    // only implied-DOs of DATA and an array constructor
    EXPECT_EQ(class_of("II"), S_VARIABLE); // not marked by the grammar
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

TEST_F(Fixups, ImpliedDoSearch)
{
    Symptr j = handle(n);
    struct Row {
        const char *tree;
        int in_data;
        int mentioned;
    };
    const Row rows[] = {
        {"(iodo (elem a n) (dospec n 1 2))", 1, 0},
        // Outside DATA and array constructors an implied-DO is a use.
        {"(iodo (elem a n) (dospec n 1 2))", 0, 1},
        {"(#42 (iodo (elem a n) (dospec n 1 2)))", 0, 0},
        {"(array (iodo n (dospec n 1 2)))", 0, 0},
        {"(array (iodo m (dospec m 1 n)))", 0, 1},
        {"(+ (array (iodo n (dospec n 1 2))) n)", 0, 1},
        {"m", 0, 0},
    };
    for (const Row &r : rows) EXPECT_EQ(not_horrid_scoping_interp_for_var(j, build(r.tree), r.in_data), r.mentioned) << r.tree;
}

// The attributes that keep a variable a variable.
TEST_F(Fixups, DeclaredVariablesStay)
{
    Inode root = PT_create(N_DATA_STMT, 0);
    current_scope->puroot = root;
    const uint32_t flags[] = {ATTR_EXPLICIT_TYPE, ATTR_POINTER, ATTR_EQUIV_COMMON, ATTR_ALLOCATABLE, ATTR_TARGET,
                              ATTR_EQUIVALENCE, ATTR_INITIALISED, ATTR_SAVE, ATTR_DECL_BIT_16, ATTR_PTR_INIT_TARGET,
                              ATTR_ASSIGN_TARGET, ATTR_IN_NAMELIST, ATTR_POINTER_ASSIGNED};
    const uint32_t eeflags[] = {EEATTR_VOLATILE, EEATTR_ASYNCHRONOUS, EEATTR_PROTECTED, EEATTR_ASSOCIATE_NAME};
    std::vector<Symbol *> kept;
    int i = 0;
    for (uint32_t b : flags) kept.push_back(entity("F" + std::to_string(i++), DT_INTEGER, ATTR_DECL_BIT_6 | b));
    for (uint32_t b : eeflags) kept.push_back(entity("E" + std::to_string(i++), DT_INTEGER, ATTR_DECL_BIT_6, b));
    Symbol *value = entity("VALUE_DUMMY", DT_INTEGER, ATTR_DECL_BIT_6);
    value->eflags = EATTR_VALUE;
    kept.push_back(value);
    Symbol *plain = entity("PLAIN", DT_INTEGER, ATTR_DECL_BIT_6);
    Symbol *unmarked = entity("UNMARKED");
    horrible_scoping_interp();
    for (Symbol *k : kept) EXPECT_EQ(k->sclass, S_VARIABLE) << strptr_to_charp(k->name);
    EXPECT_EQ(plain->sclass, S_IDOVAR);
    EXPECT_EQ(unmarked->sclass, S_VARIABLE);
}

TEST_F(Fixups, NoUnitRoot)
{
    current_scope->puroot = 0;
    EXPECT_PANIC(horrible_scoping_interp(), "No current scope puroot");
}

} // namespace
