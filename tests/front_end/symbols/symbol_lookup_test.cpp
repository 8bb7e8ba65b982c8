// Name and scope lookup: scopes, hosts, USE lists with ONLY and renames,
// ambiguity, access, and the operations between symbols and scopes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "death_test.h"
#include "symbols/scope_checks.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"
#include "symbols/use_index.h"

using namespace symbol_fixtures;

namespace {

// Fixture for lookups over scopes that are wired up by hand. A test makes modules and units, fills
// their tables with sym and reference, links them with use and rename_in, and then sets
// current_scope, from which findsym starts. Functions such as find_symbol and find_in_scope take
// their scope as an argument instead. As the links are plain data, a test may also change them
// between two lookups and see the answer change.
class Lookup : public Symbols {
protected:
    // A module of that name in the global scope.
    Scope *module(const std::string &name)
    {
        return named_scope(global_scope, SCOPE_MODULE, name, S_MODULE);
    }
    // A program unit under a host, named by a procedure in the host.
    Scope *unit(Scope *host, const std::string &name, int pkind = 2)
    {
        Scope *s = unit_scope(host, name, pkind);
        return s;
    }
};

TEST_F(Lookup, AFunctionsOwnNameIsTheFunction)
{
    Scope *f = unit(global_scope, "F");
    // A second F inside the function's table makes the two sources distinguishable: the result is
    // either the scope's own symbol or this local one.
    Symbol *local = sym("F", S_VARIABLE, f);
    current_scope = f;
    EXPECT_EQ(findsym(S("F"), S_VARIABLE), f->own_symbol);
    EXPECT_EQ(findsym(S("F"), S_NAME), f->own_symbol);
    EXPECT_EQ(findsym(S("F"), S_PROCEDURE), f->own_symbol);
    // Only the listed classes see the own symbol; others search the table.
    EXPECT_EQ(find_in_scope(S("F"), S_ENTRY, f, 0, 0), local);
    // The table is searched for a component, but the F in it is a variable, which does not satisfy
    // that class.
    EXPECT_EQ(findsym(S("F"), S_COMPONENT), nullptr);
    // A scope that is not current (nor an ancestor of it) does not give
    // its own symbol.
    current_scope = global_scope;
    EXPECT_EQ(find_in_scope(S("F"), S_NAME, f, 0, 0), local);
}

TEST_F(Lookup, ConstructScopesSeeTheirHostButAssociateNamesStayInside)
{
    Scope *p = unit(global_scope, "P");
    Symbol *x = sym("X", S_VARIABLE, p);
    Symbol *a = sym("A", S_ASSOCIATE, p);
    Scope *c = create_new_scope(p, SCOPE_CONSTRUCT, nullptr);
    Symbol *b = sym("B", S_ASSOCIATE, c);
    Scope *c2 = create_new_scope(c, SCOPE_CONSTRUCT, nullptr);
    current_scope = c2;
    EXPECT_EQ(findsym(S("X"), S_NAME), x);
    // The search goes from C2 through C up to P, because construct scopes are passed through on
    // the way to the host.
    EXPECT_EQ(find_in_scope(S("X"), S_NAME, c2, 0, 0), x);
    EXPECT_EQ(find_in_scope(S("B"), S_ASSOCIATE, c, 0, 0), b);
    EXPECT_EQ(find_in_scope(S("B"), S_ASSOCIATE, c2, 0, 0), nullptr);
    EXPECT_EQ(find_in_scope(S("A"), S_ASSOCIATE, c, 0, 0), nullptr);
    // What stops the climb is the wanted class, not the class of the entry. Asking for S_ASSOCIATE
    // stays inside C and misses A, while asking for S_NAME climbs to P and finds the same
    // associate name.
    EXPECT_EQ(find_in_scope(S("A"), S_NAME, c, 0, 0), a);
    // A BLOCK scope is not passed through by find_in_scope.
    Scope *blk = create_new_scope(p, SCOPE_BLOCK, nullptr);
    EXPECT_EQ(find_in_scope(S("X"), S_NAME, blk, 0, 0), nullptr);
}

// What find_in_scope lets pass, by the class of the entry, the wanted
// class, strictness and mode.
TEST_F(Lookup, EntryTests)
{
    // One row describes an entry (class and access), the three arguments of the search, and
    // whether the entry should come back.
    struct Case {
        int sclass;
        uint8_t access;
        int wanted, strict, mode;
        bool found;
    };
    // Common blocks answer to S_COMMON and S_PARAMETER but not to a plain name. Components,
    // type-bound names and type parameters form a group of their own, apart from variables.
    // Strictness hides labels, implied-DO variables and construct names, except that a construct
    // name is still given when one is asked for. Access 2 hides a variable in modes 1 and 2, but a
    // host reference in mode 1 alone.
    const std::vector<Case> cases = {
        {S_COMMON, 0, S_NAME, 0, 0, false},    {S_COMMON, 0, S_COMMON, 0, 0, true},
        {S_COMMON, 0, S_PARAMETER, 0, 0, true}, {S_COMMON, 0, S_COMMON, 0, 1, false},
        {S_PARAMETER, 0, S_COMMON, 0, 0, true}, {S_VARIABLE, 0, S_COMMON, 0, 0, false},
        {S_COMPONENT, 0, S_NAME, 0, 0, false},  {S_COMPONENT, 0, S_COMPONENT, 0, 0, true},
        {S_TBP, 0, S_TYPE_PARAM, 0, 0, true},   {S_GENERIC, 0, S_TBP, 0, 0, true},
        {S_VARIABLE, 0, S_COMPONENT, 0, 0, false}, {S_PROC_COMPONENT, 0, S_VARIABLE, 0, 0, false},
        {S_LABEL, 0, S_LABEL, 0, 0, true},      {S_LABEL, 0, S_LABEL, 1, 0, false},
        {S_IDOVAR, 0, S_NAME, 1, 0, false},     {S_IDOVAR, 0, S_NAME, 0, 0, true},
        {S_CONSTRUCT, 0, S_NAME, 1, 0, false},  {S_CONSTRUCT, 0, S_CONSTRUCT, 1, 0, true},
        {S_VARIABLE, 2, S_NAME, 0, 0, true},    {S_VARIABLE, 2, S_NAME, 0, 1, false},
        {S_VARIABLE, 1, S_NAME, 0, 1, true},    {S_VARIABLE, 2, S_NAME, 0, 2, false},
        {S_MODULE, 0, S_NAME, 0, 1, false},     {S_MODULE, 0, S_NAME, 0, 0, true},
        {S_HOSTREF, 2, S_NAME, 0, 2, true},     {S_HOSTREF, 2, S_NAME, 0, 1, false},
    };
    for (const Case &c : cases) {
        // The tables are set up anew for each row and global_scope is read again afterwards, so no
        // entry E or scope pointer from the row before is used.
        inisym_();
        Scope *s = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
        // A procedure pointer component is reached only by a class change.
        Symbol *e = sym("E", c.sclass == S_PROC_COMPONENT ? S_COMPONENT : c.sclass, s);
        e->sclass = uint8_t(c.sclass);
        e->access = c.access;
        // Comparing with e first reduces the result to a bool, so one line covers both the rows
        // that find the entry and those that do not.
        EXPECT_EQ(find_in_scope(S("E"), c.wanted, s, c.strict, c.mode) == e, c.found)
            << "class " << c.sclass << " access " << int(c.access) << " wanted " << c.wanted
            << " strict " << c.strict << " mode " << c.mode;
    }
}

TEST_F(Lookup, PrivateClassAccessFieldsHideInModes1And2)
{
    Scope *m = module("M");
    Symbol *g = sym("G", S_GENERIC, m);
    Symbol *n = sym("N", S_NAMELIST, m);
    Symbol *t = sym("T", S_TYPE, m);
    // With nothing set, mode 1 gives all three symbols. This is the baseline that shows the later
    // misses come from the access fields alone.
    for (Symbol *x : {g, n, t}) EXPECT_EQ(find_in_scope(x->name, S_NAME, m, 1, 1), x);
    // Generics, namelists and types carry an access in a field of their own class, next to the
    // common access field. The search has to consult these too; here the common field is never
    // touched.
    g->gen.gen_access = ACCESS_PRIVATE;
    n->group.group_access = ACCESS_PRIVATE;
    t->dt.type_access = ACCESS_PRIVATE;
    for (Symbol *x : {g, n, t}) {
        EXPECT_EQ(find_in_scope(x->name, S_NAME, m, 1, 0), x);
        EXPECT_EQ(find_in_scope(x->name, S_NAME, m, 1, 1), nullptr);
        EXPECT_EQ(find_in_scope(x->name, S_NAME, m, 1, 2), nullptr);
    }
}

TEST_F(Lookup, ReferencesAreFollowedExceptPrivateOnesInMode2)
{
    Scope *m1 = module("M1");
    Symbol *v = sym("V", S_VARIABLE, m1);
    Scope *m2 = module("M2");
    Symbol *r = reference("V", m2, v, ACCESS_PRIVATE);
    // A private reference has three outcomes: mode 0 follows it to V, mode 1 finds nothing, and
    // mode 2 gives the reference itself, so that the caller can see that the name exists but is
    // private.
    EXPECT_EQ(find_in_scope(S("V"), S_NAME, m2, 1, 0), v);
    EXPECT_EQ(find_in_scope(S("V"), S_NAME, m2, 1, 1), nullptr);
    EXPECT_EQ(find_in_scope(S("V"), S_NAME, m2, 1, 2), r);
    r->access = ACCESS_PUBLIC;
    EXPECT_EQ(find_in_scope(S("V"), S_NAME, m2, 1, 2), v);
    // With the switch on, a lookup for a plain name stops at the reference. A lookup for a
    // definite class such as S_VARIABLE still goes through to the entity.
    strange_scoping_kluge = 1;
    EXPECT_EQ(find_in_scope(S("V"), S_NAME, m2, 1, 0), r);
    EXPECT_EQ(find_in_scope(S("V"), S_VARIABLE, m2, 1, 0), v);
    // The switch is a global, so it is put back here and does not stay on for later lookups.
    strange_scoping_kluge = 0;
}

TEST_F(Lookup, ARenameIsFoundUnderItsLocalNameAndMarkedUsed)
{
    Scope *m = module("M");
    Symbol *a = sym("A", S_VARIABLE, m);
    Scope *s = unit(global_scope, "S");
    Use_node *u = use(s, m);
    Rename *r = rename_in(u, "B", "A", a);
    current_scope = s;
    // The rename starts out unused; the successful lookup of B below is what sets the mark.
    EXPECT_EQ(r->used, 0u);
    EXPECT_EQ(findsym(S("B"), S_NAME), a);
    EXPECT_EQ(r->used, 1u);
    // The use name is hidden...
    EXPECT_EQ(findsym(S("A"), S_NAME), nullptr);
    // ... unless another USE makes it visible.
    Scope *m2 = module("M2");
    // M2 offers the same variable under its own name A. The rename hides A just for the USE of M,
    // so this second path makes the name visible again.
    reference("A", m2, a);
    use(s, m2);
    EXPECT_EQ(findsym(S("A"), S_NAME), a);
    EXPECT_TRUE(recorded().empty());
}

// USE M, ONLY: A met twice in a scope gives two items of the local name A:
// a lookup of A uses both, so that neither is reported as unused.
TEST_F(Lookup, EveryItemOfTheLocalNameIsMarkedUsed)
{
    Scope *m = module("M");
    Symbol *a = sym("A", S_VARIABLE, m);
    Scope *s = unit(global_scope, "S");
    // The last argument makes this an ONLY list, so nothing but its items comes in.
    Use_node *u = use(s, m, 1);
    Rename *first = rename_in(u, "A", "A", a);
    Rename *again = rename_in(u, "A", "A", a);
    Rename *renamed = rename_in(u, "B", "A", a);
    current_scope = s;
    EXPECT_EQ(findsym(S("A"), S_NAME), a);
    EXPECT_EQ(first->used, 1u);
    EXPECT_EQ(again->used, 1u);
    // The mark goes by local name, not by entity: B stands for the same variable but was not
    // looked up, so it stays unused and check_use_list reports it.
    EXPECT_EQ(renamed->used, 0u);
    check_use_list(s, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1145});  // only B is unused
}

TEST_F(Lookup, OnlyListsGiveOnlyTheirItems)
{
    Scope *m = module("M");
    Symbol *a = sym("A", S_VARIABLE, m);
    sym("C", S_VARIABLE, m);
    Scope *s = unit(global_scope, "S");
    Use_node *u = use(s, m, 1);
    rename_in(u, "A", "A", a);
    current_scope = s;
    EXPECT_EQ(findsym(S("A"), S_NAME), a);
    // C exists in M and is not private; it is missing from the ONLY list, and that alone hides it.
    EXPECT_EQ(findsym(S("C"), S_NAME), nullptr);
    EXPECT_EQ(find_in_uselist(S("A"), S_MODULE, s->use_list), nullptr);  // never a module
}

TEST_F(Lookup, TwoEntitiesOfOneNameAreAmbiguous)
{
    Scope *m1 = module("M1");
    sym("V", S_VARIABLE, m1);
    Scope *m2 = module("M2");
    sym("V", S_VARIABLE, m2);
    Scope *s = unit(global_scope, "S");
    use(s, m1);
    use(s, m2);  // newest first: M2 is searched first
    current_scope = s;
    // An ambiguous name gives no symbol at all rather than the first one found, so a caller must
    // handle a null result even though the name exists in two modules.
    EXPECT_EQ(findsym(S("V"), S_NAME), nullptr);
    ASSERT_EQ(numbers(), std::vector<int>{1002});
    EXPECT_NE(recorded()[0].line.find("Symbol V found both in module M1 and in M2"),
              std::string::npos)
        << recorded()[0].line;
}

TEST_F(Lookup, ARenamedEntityClashingWithAnotherIsReportedWithBothNames)
{
    Scope *m1 = module("M1");
    Symbol *v = sym("V", S_VARIABLE, m1);
    Scope *m2 = module("M2");
    sym("W", S_VARIABLE, m2);
    Scope *s = unit(global_scope, "S");
    use(s, m2);
    rename_in(use(s, m1), "W", "V", v);
    current_scope = s;
    EXPECT_EQ(findsym(S("W"), S_NAME), nullptr);
    // The number differs from the plain ambiguity, 1002, because the two entities have different
    // names in their modules. The message must therefore give both: W itself in M2, and V, which
    // is called W here, in M1.
    ASSERT_EQ(numbers(), std::vector<int>{1001});
    EXPECT_NE(recorded()[0].line.find("Symbol W resolves to W in module M2 and to V in module M1"),
              std::string::npos)
        << recorded()[0].line;
}

TEST_F(Lookup, OneEntityReachedTwiceIsNoAmbiguity)
{
    Scope *m1 = module("M1");
    Symbol *v = sym("V", S_VARIABLE, m1);
    Scope *m2 = module("M2");
    reference("V", m2, v);  // M2 re-exports M1's V
    Scope *s = unit(global_scope, "S");
    use(s, m1);
    use(s, m2);
    current_scope = s;
    // Candidates are compared after references are followed. M1 gives V and M2 gives a reference
    // to that same V, so both paths end at one symbol and no message is due.
    EXPECT_EQ(findsym(S("V"), S_NAME), v);
    // Also through a rename of the same entity.
    Scope *s2 = unit(global_scope, "S2");
    use(s2, m1);
    rename_in(use(s2, m2), "V", "V", v);
    current_scope = s2;
    EXPECT_EQ(findsym(S("V"), S_NAME), v);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(Lookup, AGenericWinsOverAnIntrinsicOfTheSameName)
{
    // The two USE statements are tried in both orders, since the generic has to win whether it is
    // met before or after the intrinsic.
    for (int order = 0; order < 2; ++order) {
        inisym_();
        Scope *m1 = module("M1");
        Symbol *g = sym("SIN", S_GENERIC, m1);
        Scope *m2 = module("M2");
        Symbol *in = sym("SIN", S_PROCEDURE, m2);
        // A procedure with pkind 6 is an intrinsic, and len holds its index.
        in->pkind = 6;
        in->len = 97;  // a generic intrinsic
        Scope *s = unit(global_scope, "S");
        use(s, order == 0 ? m1 : m2);
        use(s, order == 0 ? m2 : m1);
        current_scope = s;
        EXPECT_EQ(findsym(S("SIN"), S_NAME), g) << order;
        // Two generics with the same specific, and two intrinsics of one
        // index, are one entity; with different specifics two.
        Scope *m3 = module("M3");
        Symbol *g3 = sym("SIN", S_GENERIC, m3);
        Scope *s3 = unit(global_scope, "S3");
        use(s3, m1);
        use(s3, m3);
        current_scope = s3;
        // Neither generic has a specific of its own name yet, so the two count as one entity. M3
        // was used last and is searched first, which is why its generic is the one returned.
        EXPECT_EQ(findsym(S("SIN"), S_NAME), g3);
        Symbol *p1 = sym("SIN", S_PROCEDURE, m1), *p3 = sym("SIN", S_PROCEDURE, m3);
        // Now each generic has a specific named SIN, but they are two different procedures. The
        // generics can no longer be taken as one, and the same lookup turns ambiguous.
        g->gen.specific = p1;
        g3->gen.specific = p3;
        recorded().clear();
        EXPECT_EQ(findsym(S("SIN"), S_NAME), nullptr);
        EXPECT_EQ(numbers(), std::vector<int>{1002});
    }
}

TEST_F(Lookup, AGenericAndItsOwnSpecificAreOneEntity)
{
    Scope *m1 = module("M1");
    Symbol *p = sym("F", S_PROCEDURE, m1);
    Scope *m2 = module("M2");
    Symbol *g = sym("F", S_GENERIC, m2);
    // This link joins the procedure F of M1 to the generic F of M2. Without it the two names would
    // belong to unrelated entities; with it the generic is returned in either order.
    g->gen.specific = p;
    for (int order = 0; order < 2; ++order) {
        Scope *s = unit(global_scope, "S" + std::to_string(order));
        use(s, order == 0 ? m1 : m2);
        use(s, order == 0 ? m2 : m1);
        current_scope = s;
        EXPECT_EQ(findsym(S("F"), S_NAME), g) << order;
    }
    EXPECT_TRUE(recorded().empty());
}

TEST_F(Lookup, PrivateEntitiesAreInvisibleThroughUse)
{
    Scope *m = module("M");
    sym("V", S_VARIABLE, m)->access = ACCESS_PRIVATE;
    Symbol *w = sym("W", S_VARIABLE, m);
    sym("CB", S_COMMON, m);

    // Directly.
    Scope *s1 = unit(global_scope, "S1");
    use(s1, m);
    current_scope = s1;
    EXPECT_EQ(findsym(S("V"), S_NAME), nullptr);
    EXPECT_EQ(findsym(S("W"), S_NAME), w);
    // A common block is not handed on by USE, even when it is asked for by its own class.
    EXPECT_EQ(findsym(S("CB"), S_COMMON), nullptr);

    // Through a module that got W by USE and made it PRIVATE.
    Scope *m2 = module("M2");
    use(m2, m);
    // M2 also uses M, where W is public. The private reference must end the search in M2, or W
    // would be found again through M2's own USE list.
    reference("W", m2, w, ACCESS_PRIVATE);
    Scope *s2 = unit(global_scope, "S2");
    use(s2, m2);
    current_scope = s2;
    EXPECT_EQ(findsym(S("W"), S_NAME), nullptr);

    // Re-exported publicly: found as the entity of the defining module.
    Scope *m3 = module("M3");
    use(m3, m);
    reference("W", m3, w, ACCESS_PUBLIC);
    Scope *s3 = unit(global_scope, "S3");
    use(s3, m3);
    current_scope = s3;
    EXPECT_EQ(findsym(S("W"), S_NAME), w);
    // The result is M's variable and not M3's reference, so its scope_id names the defining
    // module.
    EXPECT_EQ(w->scope_id, m->id);

    // Through a module's own USE list when it holds nothing of the name,
    // unless its default access is PRIVATE.
    Scope *m4 = module("M4");
    // M4 has no entry for W, so the search carries on into the USE list of M4 and from there
    // reaches M.
    use(m4, m);
    Scope *s4 = unit(global_scope, "S4");
    use(s4, m4);
    current_scope = s4;
    EXPECT_EQ(findsym(S("W"), S_NAME), w);
    EXPECT_EQ(findsym(S("V"), S_NAME), nullptr);
    // A PRIVATE default closes the way through M4: names it merely got by USE are no longer
    // offered to S4, though none of the links have changed.
    m4->own_symbol->mod.default_access = ACCESS_PRIVATE;
    EXPECT_EQ(findsym(S("W"), S_NAME), nullptr);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(Lookup, FindSymbolSearchesHostsButNotTheGlobalScope)
{
    sym("EXT", S_PROCEDURE, global_scope);
    Scope *u = unit(global_scope, "U");
    Symbol *h = sym("H", S_VARIABLE, u);
    Scope *inner = unit(u, "I", PK_INTERNAL);
    Scope *c = create_new_scope(inner, SCOPE_CONSTRUCT, nullptr);
    Scope *saved = current_scope;
    EXPECT_EQ(find_symbol(S("H"), S_NAME, c), h);
    EXPECT_EQ(find_symbol(S("EXT"), S_NAME, c), nullptr);
    EXPECT_EQ(find_symbol(S("EXT"), S_NAME, u), nullptr);
    EXPECT_NE(find_symbol(S("EXT"), S_NAME, global_scope), nullptr);
    EXPECT_EQ(find_symbol(S("I"), S_NAME, c), inner->own_symbol);
    // The scope to search is an argument, so the caller's current_scope must be the same
    // afterwards.
    EXPECT_EQ(current_scope, saved);
}

TEST_F(Lookup, FindsymDoesNotGiveAGenericFoundThroughUse)
{
    Scope *m = module("M");
    Symbol *g = sym("G", S_GENERIC, m);
    Scope *s = unit(global_scope, "S");
    use(s, m);
    Symbol *own = sym("OWNG", S_GENERIC, s);
    current_scope = s;
    // Asked for a generic, findsym gives nothing for one that comes from a used module, although a
    // plain name lookup and find_in_uselist both reach it. A caller that wants such a generic has
    // to use one of those.
    EXPECT_EQ(findsym(S("G"), S_GENERIC), nullptr);
    EXPECT_EQ(findsym(S("G"), S_NAME), g);
    EXPECT_EQ(findsym(S("OWNG"), S_GENERIC), own);
    EXPECT_EQ(find_in_uselist(S("G"), S_GENERIC, s->use_list), g);
}

TEST_F(Lookup, EntryScopesSearchTheirSubprogram)
{
    Scope *u = unit(global_scope, "U");
    Symbol *x = sym("X", S_VARIABLE, u);
    Scope *m = module("M");
    Symbol *y = sym("Y", S_VARIABLE, m);
    use(u, m);
    Scope *e = create_new_scope(u, SCOPE_ENTRY, nullptr);
    current_scope = e;
    // An ENTRY scope holds neither name here. X comes from the table of the enclosing subprogram
    // and Y from that subprogram's USE list.
    EXPECT_EQ(findsym(S("X"), S_NAME), x);
    EXPECT_EQ(findsym(S("Y"), S_NAME), y);
    Scope *e2 = create_new_scope(global_scope, SCOPE_ENTRY, nullptr);
    current_scope = e2;
    EXPECT_EQ(findsym(S("X"), S_NAME), nullptr);
}

// Modules reached along several USE paths.  D is used by both B and C,
// which S uses; D itself uses E1 and E2.
class UsePaths : public Lookup {
protected:
    Scope *e1, *e2, *d, *b, *c, *s;
    // Both are named V but are different variables, so the name is ambiguous as soon as D is
    // searched.
    Symbol *v1, *v2;
    // The modules are made from the bottom up, because use() needs the scope of the module being
    // used. S is made last and becomes current.
    void SetUp() override
    {
        Lookup::SetUp();
        e1 = module("E1");
        v1 = sym("V", S_VARIABLE, e1);
        e2 = module("E2");
        v2 = sym("V", S_VARIABLE, e2);
        d = module("D");
        use(d, e1);
        use(d, e2);
        b = module("B");
        use(b, d);
        c = module("C");
        use(c, d);
        s = unit(global_scope, "S");
        use(s, b);
        use(s, c);
        current_scope = s;
    }
};

TEST_F(UsePaths, AnAmbiguityBehindTwoPathsIsReportedOnce)
{
    EXPECT_EQ(findsym(S("V"), S_NAME), nullptr);
    // D is reachable through B and through C, but the clash inside it is reported once, not once
    // per path.
    EXPECT_EQ(numbers(), std::vector<int>{1002});
}

TEST_F(UsePaths, AnEntityBehindTwoPathsIsOneEntity)
{
    // Changing the name of V2 leaves a single V below D. The two paths through B and C then meet
    // the same variable, which is no ambiguity.
    v2->name = S("W");  // E2 no longer has a V
    EXPECT_EQ(findsym(S("V"), S_NAME), v1);
    EXPECT_EQ(find_symbol(S("V"), S_NAME, s), v1);
    EXPECT_EQ(name_from_use(s->use_list, v1, nullptr, nullptr), S("V"));
    EXPECT_TRUE(recorded().empty());
}

// A lattice of 40 layers of two modules, each using both modules of the
// layer below, has 2^40 USE paths from its top: every walk must visit each
// module once, not each path.
TEST_F(Lookup, DeepLatticesOfModulesAreWalkedOncePerModule)
{
    // Holds the two modules of the layer finished last; the next layer uses both of them.
    Scope *below[2] = {module("L0A"), module("L0B")};
    Symbol *bottom = sym("X", S_VARIABLE, below[0]);
    Symbol *p = sym("P", S_PROCEDURE, below[1]);
    // This variable lives in a module that nobody uses, so the search for its name cannot stop
    // early and must exhaust the whole lattice.
    Symbol *unreachable = sym("HIDDEN", S_VARIABLE, module("ELSEWHERE"));
    for (int layer = 1; layer <= 40; ++layer) {
        Scope *here[2];
        for (int k = 0; k < 2; ++k) {
            here[k] = module("L" + std::to_string(layer) + (k == 0 ? "A" : "B"));
            use(here[k], below[0]);
            use(here[k], below[1]);
        }
        // The pair is replaced after both new modules are complete. Doing it inside the inner loop
        // would make the second module of a layer use the first one.
        below[0] = here[0];
        below[1] = here[1];
    }
    Scope *s = unit(global_scope, "S");
    use(s, below[0]);
    use(s, below[1]);
    current_scope = s;
    EXPECT_EQ(findsym(S("X"), S_NAME), bottom);
    // A failing lookup is the costly case, as no hit cuts it short. The lattice has 2 + 40 * 2 =
    // 82 modules, so visiting each once is quick, whereas following 2^40 paths would never finish
    // in practice.
    EXPECT_EQ(findsym(S("NOWHERE"), S_NAME), nullptr);
    EXPECT_EQ(name_from_use(s->use_list, bottom, nullptr, nullptr), S("X"));
    EXPECT_EQ(safe_name_in_scope(s, find_symptr(unreachable)), 0u);
    EXPECT_EQ(find_mp_in_used_generic(p, S("G"), s), 0);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(Lookup, CircularUseListsAreInternalErrors)
{
    Scope *m1 = module("M1");
    Scope *m2 = module("M2");
    use(m1, m2);
    use(m2, m1);
    Scope *s = unit(global_scope, "S");
    use(s, m1);
    current_scope = s;
    EXPECT_PANIC(findsym(S("NOWHERE"), S_NAME), "USE lists of modules lead back to themselves");
    // Q belongs to S and to none of the modules, so the search for its name also runs on until it
    // meets the circle.
    EXPECT_PANIC(name_from_use(s->use_list, sym("Q", S_VARIABLE, s), nullptr, nullptr),
                 "USE lists of modules lead back to themselves");

    Scope *t = unit(global_scope, "T");
    Use_node *u = use(t, module("M3"));
    // This is the other kind of circle: the list of one scope is linked to itself, without any
    // module using another in turn. It has its own message, which names the scope.
    u->next = u;
    current_scope = t;
    EXPECT_PANIC(findsym(S("NOWHERE"), S_NAME), "USE list of T runs in a circle");
    // The self-link is undone so that a later walk over the list of T comes to an end.
    u->next = nullptr;
}

// A name no table or rename has held is found through no USE list whose
// modules have all ended as they were: such a list is passed by whole.
// Whether a list is such is kept until a USE list or an end of module
// changes, so a list that a later change leads into a circle is walked
// again and the circle reported.
TEST_F(Lookup, AListOfEndedModulesIsPassedByWholeForANameNeverSeen)
{
    Scope *a = module("A");
    Scope *b = module("B");
    Symbol *x = sym("X", S_VARIABLE, b);
    Scope *open = module("OPEN");
    // A and B are marked as ended, OPEN is not. S uses ended modules only, while T also uses OPEN,
    // so the two lists start with different answers.
    seal_use_list(a);
    seal_use_list(b);
    Scope *s = unit(global_scope, "S");
    use(s, a);
    use(s, b);
    Scope *t = unit(global_scope, "T");
    use(t, a);
    use(t, open);
    current_scope = s;
    // The rows are run in order and build on each other: each change is applied to the state left
    // by the row before, so they cannot be reordered.
    struct Case {
        const char *state;
        std::function<void()> change;
        bool s_closed, t_closed;
    };
    // In the third row A gains a USE after its end, which makes it count as changed. Both S and T
    // use A, so both lists stop being closed until A is ended again in the last row.
    const std::vector<Case> cases = {
        {"every module ended", [] {}, true, false},
        {"the open module ended", [&] { seal_use_list(open); }, true, true},
        {"A uses B after its end", [&] { use(a, b); }, false, false},
        {"A ended again", [&] { seal_use_list(a); }, true, true},
    };
    for (const Case &c : cases) {
        c.change();
        EXPECT_EQ(use_list_closed(s->use_list), c.s_closed) << c.state;
        EXPECT_EQ(use_list_closed(t->use_list), c.t_closed) << c.state;
        // Whether a list is closed may only save work. The name that does not exist stays unfound
        // and X is still found in all four states.
        EXPECT_EQ(findsym(S("NOWHERE"), S_NAME), nullptr) << c.state;
        EXPECT_EQ(findsym(S("X"), S_NAME), x) << c.state;
    }
    EXPECT_TRUE(recorded().empty());

    // B then uses A, and A uses another module after its end: A and B use
    // each other, and the list is no longer passed by.
    use(b, a);
    use(a, open);
    EXPECT_FALSE(use_list_closed(s->use_list));
    EXPECT_PANIC(findsym(S("NOWHERE"), S_NAME), "USE lists of modules lead back to themselves");

    // A list that runs in a circle is never passed by.
    Scope *w = unit(global_scope, "W");
    Use_node *u = use(w, open);
    EXPECT_TRUE(use_list_closed(w->use_list));
    u->next = u;
    // Writing to next directly does not go through use(), so the answer kept from the check above
    // has to be dropped by hand. Otherwise the list would still count as closed.
    note_use_lists_changed();
    EXPECT_FALSE(use_list_closed(w->use_list));
    u->next = nullptr;
}

TEST_F(Lookup, Operators)
{
    Scope *m = module("M");
    Symbol *op = sym(".PLUS.", S_GENERIC, m);
    Scope *s = unit(global_scope, "S");
    use(s, m);
    Symbol *own = sym(".MINE.", S_GENERIC, s);
    Scope *inner = unit(s, "I", PK_INTERNAL);
    // The operator is found from the internal unit by climbing to its host S and then through the
    // USE list of S; .MINE. comes from the table of S itself.
    EXPECT_EQ(lookup_operator(inner, S(".PLUS.")), op);
    EXPECT_EQ(lookup_operator(inner, S(".MINE.")), own);
    EXPECT_EQ(lookup_operator(inner, S(".NONE.")), nullptr);
    // A zero name is accepted and simply finds nothing.
    EXPECT_EQ(lookup_operator(inner, 0), nullptr);
    sym(".GLOBAL.", S_GENERIC, global_scope);
    // As with ordinary names, the climb ends before the global scope, so an operator declared
    // there stays invisible.
    EXPECT_EQ(lookup_operator(inner, S(".GLOBAL.")), nullptr);
}

TEST_F(Lookup, TypeBoundOperators)
{
    Scope *m = module("M");
    Symbol *t = sym("T", S_TYPE, m);
    Scope *ts = create_new_scope(m, SCOPE_DERIVED_TYPE, nullptr);
    // The type and its scope have to point at each other: own_symbol leads from scope to type, and
    // own_scope from type to the scope where the bindings are looked up.
    ts->own_symbol = t;
    t->dt.own_scope = ts;
    Symbol *pub = sym(".A.", S_GENERIC, ts);
    pub->gen.gen_access = ACCESS_PUBLIC;
    Symbol *priv = sym(".B.", S_GENERIC, ts);
    priv->gen.gen_access = ACCESS_PRIVATE;
    // No access is set on this one, so it follows the default access of the module, which the test
    // changes further down.
    Symbol *plain = sym(".C.", S_GENERIC, ts);
    Symbol *inside = sym("F", S_PROCEDURE, m);
    // Where the asking procedure stands is given by its own scope. This one lies under M, so it
    // may see private bindings; the procedure OTHER has a scope outside M and may not.
    inside->proc.own_scope_id = unit(m, "G", PK_MODULE)->id;
    Scope *other = unit(global_scope, "OTHER");
    Symbol *outside = other->own_symbol;

    EXPECT_EQ(lookup_tb_operator(outside, t, S(".A.")), pub);
    EXPECT_EQ(lookup_tb_operator(outside, t, S(".B.")), nullptr);
    EXPECT_EQ(lookup_tb_operator(inside, t, S(".B.")), priv);
    EXPECT_EQ(lookup_tb_operator(outside, t, S(".C.")), plain);
    m->own_symbol->mod.default_access = ACCESS_PRIVATE;
    // The binding .C. has not changed; the new module default makes it private. It vanishes for
    // the outside procedure and stays visible for the inside one.
    EXPECT_EQ(lookup_tb_operator(outside, t, S(".C.")), nullptr);
    EXPECT_EQ(lookup_tb_operator(inside, t, S(".C.")), plain);
    EXPECT_EQ(lookup_tb_operator(outside, t, S(".D.")), nullptr);
}

TEST_F(Lookup, NamesThroughUse)
{
    Scope *m = module("M");
    Symbol *v = sym("V", S_VARIABLE, m);
    Symbol *w = sym("W", S_VARIABLE, m);
    Scope *s = unit(global_scope, "S");
    Use_node *u = use(s, m);
    rename_in(u, "LV", "V", v);
    Scope *mod_out = nullptr;
    Stringptr use_name = 1;
    EXPECT_EQ(name_from_use(s->use_list, v, &mod_out, &use_name), S("LV"));
    EXPECT_EQ(mod_out, m);
    EXPECT_EQ(use_name, S("V"));
    EXPECT_EQ(name_from_use(s->use_list, w, &mod_out, &use_name), S("W"));
    // The variable still held V from the call before, so the 0 proves that use_name is also
    // written when no rename is involved.
    EXPECT_EQ(use_name, 0u);
    // A local name W for another entity blocks W's own name.
    Scope *sb = unit(global_scope, "SB");
    rename_in(use(sb, m), "W", "V", v);
    // In SB the name W already means V. Returning W for the variable W would name the wrong
    // entity, so the answer is 0, meaning no usable name.
    EXPECT_EQ(name_from_use(sb->use_list, w, nullptr, nullptr), 0u);
    EXPECT_EQ(name_from_use(sb->use_list, v, nullptr, nullptr), S("W"));

    // Through a module that uses M and re-exports by default.
    Scope *m2 = module("M2");
    use(m2, m);
    Scope *s2 = unit(global_scope, "S2");
    use(s2, m2);
    EXPECT_EQ(name_from_use(s2->use_list, w, &mod_out, nullptr), S("W"));
    // The module given back is the one in the USE statement, M2, and not M, where the variable is
    // defined.
    EXPECT_EQ(mod_out, m2);
    // A module with default access PRIVATE names it only by a reference.
    m2->own_symbol->mod.default_access = ACCESS_PRIVATE;
    EXPECT_EQ(name_from_use(s2->use_list, w, nullptr, nullptr), 0u);
    reference("WW", m2, w, ACCESS_PUBLIC);
    // The reference gives the name under which M2 offers the variable, so the result is WW even
    // though the entity is called W in M.
    EXPECT_EQ(name_from_use(s2->use_list, w, nullptr, nullptr), S("WW"));

    // safe_name_in_scope: own, host and USE names; name_in_scope reports
    // an entity that cannot be reached.
    Scope *inner = unit(s, "I", PK_INTERNAL);
    Symbol *local = sym("L", S_VARIABLE, s);
    EXPECT_EQ(safe_name_in_scope(s, find_symptr(local)), S("L"));
    EXPECT_EQ(safe_name_in_scope(inner, find_symptr(local)), S("L"));
    EXPECT_EQ(safe_name_in_scope(inner, find_symptr(v)), S("LV"));
    EXPECT_EQ(name_in_scope(inner, find_symptr(v)), S("LV"));
    Scope *lone = unit(global_scope, "LONE");
    EXPECT_EQ(safe_name_in_scope(lone, find_symptr(v)), 0u);
    // The two functions differ only when there is no path: safe_name_in_scope returns 0, while
    // name_in_scope treats it as an internal error. Callers that cannot be sure of a path need the
    // first.
    EXPECT_PANIC(name_in_scope(lone, find_symptr(v)), "No path to entity V");
    Import_cell cell{S("IMPV"), v, nullptr};
    lone->imports = &cell;
    EXPECT_EQ(safe_name_in_scope(lone, find_symptr(v)), S("IMPV"));
    // The cell is a local variable of this test, so the scope must not keep a pointer to it.
    lone->imports = nullptr;
}

TEST_F(Lookup, SpecificsAlreadyInAUsedGeneric)
{
    Scope *m = module("M");
    Symbol *p = sym("P", S_PROCEDURE, m);
    Symbol *g = sym("G", S_GENERIC, m);
    // A one-element list makes P the sole specific of G; Q is a procedure of the same module that
    // is not in it.
    Symbol_cell cell{p, nullptr};
    g->gen.specifics = &cell;
    Symbol *q = sym("Q", S_PROCEDURE, m);

    Scope *s = unit(global_scope, "S");
    use(s, m);
    current_scope = s;
    // A result of 0 is silent, while 1 comes together with a message, so a caller need not report
    // the duplicate again.
    EXPECT_EQ(find_mp_in_used_generic(q, S("G"), s), 0);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(find_mp_in_used_generic(p, S("G"), s), 1);
    ASSERT_EQ(numbers(), std::vector<int>{1100});
    EXPECT_NE(recorded()[0].line.find("Specific procedure P already in generic G in scope M"),
              std::string::npos);

    recorded().clear();
    Scope *s2 = unit(global_scope, "S2");
    // The number depends on which names are changed locally: 1100 when none is, 1099 when just the
    // generic is renamed, and 1799 when the procedure has a local name as well. The last message
    // then has to give both pairs of names.
    rename_in(use(s2, m, 1), "LG", "G", g);
    current_scope = s2;
    EXPECT_EQ(find_mp_in_used_generic(p, S("LG"), s2), 1);
    ASSERT_EQ(numbers(), std::vector<int>{1099});

    recorded().clear();
    Scope *s3 = unit(global_scope, "S3");
    Use_node *u3 = use(s3, m, 1);
    rename_in(u3, "LG", "G", g);
    rename_in(u3, "LP", "P", p);
    current_scope = s3;
    EXPECT_EQ(find_mp_in_used_generic(p, S("LG"), s3), 1);
    ASSERT_EQ(numbers(), std::vector<int>{1799});
    EXPECT_NE(recorded()[0].line.find("Specific procedure P (here known as LP) already in generic LG "
                                      "which is G in scope M"),
              std::string::npos)
        << recorded()[0].line;
}

TEST_F(Lookup, ReferencesAndClashesInATable)
{
    Scope *m = module("M");
    Symbol *v = sym("V", S_VARIABLE, m);
    Scope *u = unit(global_scope, "U");
    Symbol *r = reference("V", u, v);
    Scope *blk = create_new_scope(u, SCOPE_BLOCK, nullptr);
    Scope *c = create_new_scope(u, SCOPE_CONSTRUCT, nullptr);
    EXPECT_EQ(find_ref(v, u), r);
    // For references it is the other way round than in find_in_scope: here a BLOCK leads on to its
    // host and a construct does not.
    EXPECT_EQ(find_ref(v, blk), r);
    EXPECT_EQ(find_ref(v, c), nullptr);

    Symbol *x = sym("X", S_VARIABLE, u);
    // The symbol asked about is in the table under that very name, and must not be reported as
    // clashing with itself.
    EXPECT_EQ(find_name_clash(x, S("X"), u), nullptr);
    Symbol *y = sym("X", S_VARIABLE, u);
    // With storage class 5 the second X is passed over, and the namelist added below is found
    // instead. Set back to 1, the same variable counts and is the one returned.
    y->storage_class = 5;
    EXPECT_EQ(find_name_clash(x, S("X"), u), nullptr);
    Symbol *n = sym("X", S_NAMELIST, u);
    EXPECT_EQ(find_name_clash(x, S("X"), u), n);
    y->storage_class = 1;
    EXPECT_EQ(find_name_clash(x, S("X"), u), y);
}

TEST_F(Lookup, NontypeEntitiesOfTheCurrentScope)
{
    Scope *u = unit(global_scope, "U");
    sym("V", S_VARIABLE, u);
    sym("T", S_TYPE, u);
    sym("G", S_GENERIC, u);
    Symbol *n = sym("N", S_NAME, u);
    n->access = ACCESS_PUBLIC;
    Symbol *typed = sym("NT", S_NAME, u);
    // N has an access and nothing more, which does not make it an entity yet. NT has a type in
    // addition, and that is enough to count.
    typed->access = ACCESS_PUBLIC;
    typed->type = 1;
    current_scope = u;
    const std::vector<std::pair<std::string, int>> cases = {
        {"V", 1}, {"T", 0}, {"G", 0}, {"N", 0}, {"NT", 1}, {"NONE", 0},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(nontype_entity_exists_in_current_scope(S(name)), expected) << name;
    current_scope = module("M");
    sym("V", S_VARIABLE, current_scope);
    // In a module scope the answer is 0 even for a variable, which gave 1 in the subprogram above.
    EXPECT_EQ(nontype_entity_exists_in_current_scope(S("V")), 0);
}

TEST_F(Lookup, TheScopeASymbolNames)
{
    Scope *m = module("M");
    EXPECT_EQ(find_scope(m->own_symbol), m);
    Scope *p = unit(m, "P", PK_MODULE);
    EXPECT_EQ(find_scope(p->own_symbol), p);
    Symbol *t = sym("T", S_TYPE, m);
    EXPECT_EQ(find_scope(t), nullptr);  // not defined yet
    Scope *ts = named_scope(m, SCOPE_DERIVED_TYPE, "T2", S_TYPE);
    EXPECT_EQ(find_scope(ts->own_symbol), ts);
    // Any other symbol: the scope whose own symbol it is.
    Symbol *e = sym("E", S_ENTRY, p);
    Scope *es = create_new_scope(p, SCOPE_ENTRY, nullptr);
    // An ENTRY symbol holds no scope of its own to go by here. The link from the scope back to the
    // symbol is what find_scope has to search for.
    es->own_symbol = e;
    EXPECT_EQ(find_scope(e), es);
    EXPECT_EQ(find_scope(global_scope->own_symbol), global_scope);
    // A plain variable names no scope, and asking for one is an internal error rather than a null
    // result. Null is kept for a type that is declared but not yet defined.
    EXPECT_PANIC(find_scope(sym("X", S_VARIABLE, p)), "Cannot find scope record for X");
    EXPECT_PANIC(find_scope(sym("Y", S_VARIABLE, nullptr)), "ups broken");
    Symbol *sub = sym("SUB", S_SUBMODULE, global_scope);
    Scope *subs = create_new_scope(m, SCOPE_SUBMODULE, nullptr);
    // For a submodule the scope is found by the id stored in the symbol; own_symbol of that scope
    // is left unset here.
    sub->submod.scope_id = subs->id;
    EXPECT_EQ(find_scope(sub), subs);
}

TEST_F(Lookup, NamingAScope)
{
    Scope *p = unit(global_scope, "P");
    current_scope = create_new_scope(p, SCOPE_DERIVED_TYPE, nullptr);
    Symbol *t1 = sym("T1", S_TYPE, p);
    // The symbol names whatever scope is current, so current_scope must be set first. For a type
    // this links scope and symbol both ways and appends the type to its parent's list.
    name_scope(t1);
    EXPECT_EQ(current_scope->own_symbol, t1);
    EXPECT_EQ(t1->dt.own_scope, current_scope);
    EXPECT_EQ(p->first_type, t1);
    EXPECT_EQ(p->last_type, t1);
    Scope *second = create_new_scope(p, SCOPE_DERIVED_TYPE, nullptr);
    current_scope = second;
    Symbol *t2 = sym("T2", S_TYPE, p);
    iname_scope(find_symptr(t2));
    EXPECT_EQ(p->first_type, t1);
    EXPECT_EQ(t1->dt.next_type, t2);
    EXPECT_EQ(p->last_type, t2);
    // The current scope is still the one T2 has just named, and a scope can be named once.
    EXPECT_PANIC(name_scope(t2), "Scope already named");
    // A type already on the list is not linked again.
    current_scope = create_new_scope(p, SCOPE_DERIVED_TYPE, nullptr);
    name_scope(t1);
    // The list must remain T1, T2, end. Appending T1 a second time would make T2 point back to it
    // and close a circle.
    EXPECT_EQ(t1->dt.next_type, t2);
    EXPECT_EQ(t2->dt.next_type, nullptr);
    // A type declared elsewhere than the definition's parent.
    current_scope = create_new_scope(p, SCOPE_DERIVED_TYPE, nullptr);
    Symbol *t3 = sym("T3", S_TYPE, global_scope);
    name_scope(t3);
    EXPECT_EQ(numbers(), std::vector<int>{1003});
    // T3 belongs to the global scope while its definition stands in P. Besides message 1003, it is
    // kept off the type list of P, which still ends with T2.
    EXPECT_EQ(p->last_type, t2);

    Scope *ms = create_new_scope(global_scope, SCOPE_MODULE, nullptr);
    current_scope = ms;
    Symbol *m = sym("MOD", S_MODULE, global_scope);
    m->mod.module_flags = MODULE_NOT_PRESENT;
    name_scope(m);
    EXPECT_EQ(m->mod.scope_id, ms->id);
    EXPECT_EQ(m->mod.naming_flags & MODULE_SCOPE_NAMED, MODULE_SCOPE_NAMED);
    // Naming the scope of a module flagged as not present also raises this global, so the test
    // lowers it again before going on.
    EXPECT_EQ(in_notpresent_module, 1);
    in_notpresent_module = 0;

    Scope *ps = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    current_scope = ps;
    Symbol *f = sym("F", S_PROCEDURE, global_scope);
    name_scope(f);
    EXPECT_EQ(f->proc.own_scope_id, ps->id);
    EXPECT_EQ(find_scope(f), ps);
}

TEST_F(Lookup, HostAndUnitOfTheCurrentScope)
{
    // The global scope has no host, and that is reported as 0.
    EXPECT_EQ(host_scope(), 0u);
    EXPECT_EQ(scope(), find_symptr(global_scope->own_symbol));
    Scope *u = unit(global_scope, "U");
    Scope *i = unit(u, "I", PK_INTERNAL);
    Scope *b = create_new_scope(i, SCOPE_BLOCK, nullptr);
    Scope *c = create_new_scope(b, SCOPE_CONSTRUCT, nullptr);
    current_scope = c;
    // The current scope is a construct in a BLOCK in I. Both are skipped to get the unit I, and
    // the host is then counted from I, not from the innermost scope.
    EXPECT_EQ(scope(), find_symptr(i->own_symbol));
    EXPECT_EQ(host_scope(), find_symptr(u->own_symbol));
    current_scope = u;
    EXPECT_EQ(host_scope(), find_symptr(global_scope->own_symbol));
    current_scope = create_new_scope(global_scope, SCOPE_BLOCK, nullptr);
    EXPECT_EQ(scope(), find_symptr(global_scope->own_symbol));
    current_scope = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    // The unit exists but has no own symbol yet, so there is nothing to return but 0.
    EXPECT_EQ(scope(), 0u);
}

TEST_F(Lookup, ProgramUnitRoots)
{
    Scope *mainp = unit(global_scope, "MAINP", PK_MAIN);
    Scope *sub = unit(global_scope, "SUB", PK_EXTERNAL);
    current_scope = mainp;
    set_current_scope_puroot(make_inode(7));
    EXPECT_EQ(mainp->puroot, make_inode(7));
    EXPECT_EQ(scope_of_pu(make_inode(7)), mainp);
    EXPECT_EQ(scope_of_pu(make_inode(8)), nullptr);
    current_scope = create_new_scope(mainp, SCOPE_BLOCK, nullptr);
    // From inside a BLOCK the call climbs to the enclosing unit. As that is the main program, its
    // root is changed from 7 to 9, and the unit itself is returned.
    EXPECT_EQ(set_main_program_puroot(make_inode(9)), mainp);
    EXPECT_EQ(mainp->puroot, make_inode(9));
    current_scope = sub;
    EXPECT_EQ(set_main_program_puroot(make_inode(10)), sub);
    // SUB is no main program: it is still returned as the enclosing unit, but its root is left at
    // 0.
    EXPECT_EQ(sub->puroot, 0u);
}

TEST_F(Lookup, PrivateAccessAcrossTopLevelScopes)
{
    Scope *m = module("M");
    Scope *ts = named_scope(m, SCOPE_DERIVED_TYPE, "T", S_TYPE);
    Symbol *t = ts->own_symbol;
    Scope *mp = unit(m, "MP", PK_MODULE);
    Scope *inner = create_new_scope(mp, SCOPE_BLOCK, nullptr);
    Scope *other = unit(global_scope, "OTHER");
    // What counts is the outermost scope below the global one. The BLOCK leads through MP to M,
    // where T is defined, so access is allowed; OTHER is a top-level scope of its own and is
    // refused.
    EXPECT_EQ(cannot_access_private(inner, t), 0);
    EXPECT_EQ(cannot_access_private(m, t), 0);
    EXPECT_EQ(cannot_access_private(other, t), 1);
    EXPECT_EQ(cannot_access_private(global_scope, t), 1);
    Symbol *c = sym("C", S_COMPONENT, ts);
    // The owner link ties the component to its type, whose module decides who may use it.
    c->comp.owner = t;
    // The scope is outside M, yet a component that is not private is open to it. Once marked
    // private it is refused there and still allowed in MP.
    EXPECT_EQ(cannot_access_component(c, other), 0);
    c->access = ACCESS_PRIVATE;
    EXPECT_EQ(cannot_access_component(c, other), 1);
    EXPECT_EQ(cannot_access_component(c, mp), 0);

    current_scope = inner;
    // This check starts from current_scope, here a BLOCK inside a procedure of M, and counts
    // nested scopes as being within the module.
    EXPECT_EQ(not_within_module_id(m->id), 0);
    EXPECT_EQ(not_within_module_id(other->id), 1);
    current_scope = other;
    EXPECT_EQ(not_within_module_id(global_scope->id), 0);  // the outermost scope
}

TEST_F(Lookup, SubmoduleParentAndAncestor)
{
    Symbol *m = sym("M", S_MODULE, global_scope);
    Symbol *s1 = sym("S1", S_SUBMODULE, global_scope);
    s1->submod.ancestor = m;
    Symbol *s2 = sym("S2", S_SUBMODULE, global_scope);
    s2->submod.ancestor = m;
    s2->submod.parent = s1;
    EXPECT_EQ(submodule_parent(0), 0u);
    EXPECT_EQ(submodule_ancestor(0), 0u);
    // S1 extends the module directly, so it has an ancestor but no parent submodule, and the
    // answer is 0. S2 has both: its parent is S1 and its ancestor is M.
    EXPECT_EQ(submodule_parent(find_symptr(s1)), 0u);
    EXPECT_EQ(submodule_parent(find_symptr(s2)), find_symptr(s1));
    EXPECT_EQ(submodule_ancestor(find_symptr(s2)), find_symptr(m));
    // Zero is accepted above, but a symbol of another class, even a module, is an internal error.
    EXPECT_PANIC(submodule_parent(find_symptr(m)), "M not a submodule");
    set_strange_scoping();
    EXPECT_EQ(strange_scoping_kluge, 1);
    unset_strange_scoping();
    EXPECT_EQ(strange_scoping_kluge, 0);
}

} // namespace
