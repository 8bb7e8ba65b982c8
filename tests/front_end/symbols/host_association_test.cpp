// Host association: chains of links through the scopes between a use and
// its host entity, their resolution, the inner-scope bit, implicit host
// references and USE references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "symbols/host_association.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"

using namespace symbol_fixtures;

namespace {

// Fixture for links that carry a use of a name out to its host entity. A typical test builds a
// small scope tree by hand, outermost scope first because unit() takes the host scope, plants the
// entity and sets current_scope to the scope of the use. It then makes a chain with host_associate
// or create_hostref_chain_to, settles it through flag or one of the resolve calls, and checks
// class, target and flags at both ends. Diagnostics are read back through numbers() and
// recorded(), so a test that expects silence checks that the list is empty.
class Hosts : public Symbols {
protected:
    void SetUp() override
    {
        // The base setup has to come first, so that the options cleared below are zero when the
        // test body starts, whatever the base left in them.
        Symbols::SetUp();
        recursive_option = 0;
        compile_intrinsic_modules = 0;
        bc51_option = 0;
        cosmp_option = 0;
    }
    Scope *unit(Scope *host, const std::string &name, int pkind)
    {
        return unit_scope(host, name, pkind);
    }
};

TEST_F(Hosts, ChainHasOneLinkPerProgramUnitLevel)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *mid = unit(main, "MID", PK_INTERNAL);
    // The construct scope sits between two program units to show that it gets no link of its own.
    Scope *construct = create_new_scope(mid, SCOPE_CONSTRUCT, nullptr);
    Scope *inner = unit(construct, "INNER", PK_INTERNAL);
    Symbol *v = sym("V", S_VARIABLE, main);
    current_scope = inner;

    // The 3 counts scope steps from INNER out to MAIN: construct, MID, MAIN. Only two links
    // result, one in INNER and one in MID, because the construct is passed over.
    Symbol *link = host_associate(S("V"), S_HOSTREF, inner, v, 3, 0, inner);
    ASSERT_EQ(link->sclass, S_HOSTREF);
    EXPECT_EQ(find_in_own_table(S("V"), inner), link);
    EXPECT_EQ(find_in_own_table(S("V"), construct), nullptr);
    Symbol *outer = find_in_own_table(S("V"), mid);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(link->target, outer);
    EXPECT_EQ(outer->target, v);
    // Asked again, the links are reused.
    EXPECT_EQ(host_associate(S("V"), S_HOSTREF, inner, v, 3, 0, inner), link);

    // No resolve call is needed here: setting ATTR_VALUE_SET on a pending link settles the whole
    // chain. Both links turn into references, and the bit lands on V itself.
    flag(find_symptr(link), ATTR_VALUE_SET);
    EXPECT_EQ(link->sclass, S_REFERENCE);
    EXPECT_EQ(outer->sclass, S_REFERENCE);
    EXPECT_EQ(ultimate_target(link), v);
    // A main-program variable used from an internal procedure.
    EXPECT_NE(v->flags & ATTR_INNER_REF, 0u);
    EXPECT_NE(v->flags & ATTR_VALUE_SET, 0u);
}

TEST_F(Hosts, ModuleVariableUsedFromModuleProcedureKeepsStaticStorage)
{
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "M", S_MODULE);
    Scope *mp = unit(m, "MP", PK_MODULE);
    Symbol *v = sym("V", S_VARIABLE, m);
    current_scope = mp;
    Symbol *link = create_hostref_chain_to(S("V"), v, 1, mp);
    ASSERT_EQ(link->sclass, S_HOSTREF);
    flag(find_symptr(link), ATTR_VALUE_SET);
    EXPECT_EQ(link->sclass, S_REFERENCE);
    // The steps match those for the main-program variable, but V belongs to a module, so the
    // inner-scope bit stays clear while ATTR_VALUE_SET still reaches it.
    EXPECT_EQ(v->flags & ATTR_INNER_REF, 0u);
    EXPECT_NE(v->flags & ATTR_VALUE_SET, 0u);
}

TEST_F(Hosts, ChainFromDerivedTypeScopeEndsInAReference)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *type = create_new_scope(main, SCOPE_DERIVED_TYPE, nullptr);
    Symbol *k = sym("K", S_PARAMETER, main);
    // The link made in a derived-type scope is a reference leading to K from the start; nothing
    // has been flagged or resolved yet.
    Symbol *r = create_hostref_chain_to(S("K"), k, 1, type);
    EXPECT_EQ(r->sclass, S_REFERENCE);
    EXPECT_EQ(r->target, k);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    Symbol *l = create_hostref_chain_to(S("K"), k, 1, inner);
    EXPECT_EQ(l->sclass, S_HOSTREF);
    EXPECT_EQ(l->target->sclass, S_REFERENCE);
}

TEST_F(Hosts, CalledArrayIsReferencedAndCalledTypeNameIsNeither)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *a = sym("A", S_VARIABLE, main);
    a->ai = reinterpret_cast<arrayinfo *>(a);  // only its presence is read
    Symbol *t = sym("T", S_TYPE, main);

    Symbol *la = create_hostref_chain_to(S("A"), a, 1, inner);
    // The use has the form of a call, so the link asks for a procedure. Since A carries array
    // information, resolving keeps it a variable and turns the invoked bit into ATTR_REFERENCED.
    symbol_set_type(la, S_PROCEDURE);
    flag(find_symptr(la), ATTR_INVOKED);
    resolve_as_host(la);
    EXPECT_EQ(a->sclass, S_VARIABLE);
    EXPECT_NE(a->flags & ATTR_REFERENCED, 0u);
    EXPECT_EQ(a->flags & ATTR_INVOKED, 0u);

    // T goes through the same steps, but as a type name it keeps its class and receives neither
    // bit. The empty message list afterwards covers both A and T.
    Symbol *lt = create_hostref_chain_to(S("T"), t, 1, inner);
    symbol_set_type(lt, S_PROCEDURE);
    flag(find_symptr(lt), ATTR_INVOKED);
    resolve_as_host(lt);
    EXPECT_EQ(t->sclass, S_TYPE);
    EXPECT_EQ(t->flags & (ATTR_REFERENCED | ATTR_INVOKED), 0u);
    EXPECT_TRUE(numbers().empty());
    // The pointer never led to a real arrayinfo, so it is cleared before later code could follow
    // it.
    a->ai = nullptr;
}

// A resolved link stays a reference asked for as its uses asked: a
// statement-function definition of the name met afterwards makes it a
// local symbol of that class.
TEST_F(Hosts, ResolvedLinkKeepsTheClassItsUsesAskedFor)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Symbol *f = sym("F", S_NAME, main);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *link = host_associate(S("F"), S_HOSTREF, inner, f, 1, 0, inner);
    ASSERT_EQ(link->sclass, S_HOSTREF);
    // The wish for a procedure is put on the link only. Resolving passes it on to F, which turns
    // from S_NAME into S_PROCEDURE, and also keeps it in ref.asked_class.
    link->hostref.pending_class = S_PROCEDURE;
    flag(find_symptr(link), ATTR_INVOKED);
    resolve_as_host(link);
    ASSERT_EQ(link->sclass, S_REFERENCE);
    EXPECT_EQ(link->ref.asked_class, uint32_t(S_PROCEDURE));
    ASSERT_EQ(f->sclass, S_PROCEDURE);

    // The same symbol comes back, changed in place from reference to S_PROCEDURE, with one
    // message, 1877. Its invoked bit survives the change.
    EXPECT_EQ(resolve_as_host_or_stmtfn(find_symptr(link)), find_symptr(link));
    EXPECT_EQ(numbers(), std::vector<int>{1877});
    EXPECT_EQ(link->sclass, S_PROCEDURE);
    EXPECT_NE(link->flags & ATTR_INVOKED, 0u);
}

// A derived type of a module used in an internal procedure of a module
// procedure: one implicit host reference in each of the two scopes, each
// settled silently as a reference leading to the type.
TEST_F(Hosts, ImplicitHostReferenceTwoLevelsBelowItsType)
{
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "M", S_MODULE);
    Symbol *t = sym("T", S_TYPE, m);
    Scope *mp = unit(m, "MP", PK_MODULE);
    Scope *inner = unit(mp, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *r = host_associate(S("T"), S_IMPREF, inner, t, 2, 0, inner);
    ASSERT_EQ(r->sclass, S_IMPREF);
    Symbol *outer = find_in_own_table(S("T"), mp);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->sclass, S_IMPREF);
    EXPECT_EQ(r->target, outer);
    // The type flag is set on the innermost link only; resolving has to carry it through the link
    // in MP to reach T two levels out.
    r->impref.pending_type_flags = TF_POLYMORPHIC_USE;
    resolve_impreference(r);
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(r->sclass, S_REFERENCE);
    EXPECT_EQ(outer->sclass, S_REFERENCE);
    EXPECT_EQ(ultimate_target(r), t);
    EXPECT_NE(t->dt.type_flags & TF_POLYMORPHIC_USE, 0u);

    // Standing for a procedure, the same chain is inconsistent.
    Symbol *q = host_associate(S("T"), S_PROCEDURE, inner, t, 1, 1, inner);
    ASSERT_EQ(q, r);  // found again: the reference is reused
    Symbol *u = sym("U", S_TYPE, m);
    // With 1 as the sixth argument, the class asked for does not become the class of the link: P
    // is an S_IMPREF and S_PROCEDURE is kept in wanted_class. U is a type, so resolving finds a
    // mismatch.
    Symbol *p = host_associate(S("U"), S_PROCEDURE, mp, u, 1, 1, mp);
    ASSERT_EQ(p->sclass, S_IMPREF);
    EXPECT_EQ(p->impref.wanted_class, uint32_t(S_PROCEDURE));
    current_scope = mp;
    resolve_impreference(p);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NE(recorded()[0].line.find("Inconsistent reference to host symbol"), std::string::npos);
    // The mismatch is reported once, yet the link is still settled as a reference and does not
    // stay pending.
    EXPECT_EQ(p->sclass, S_REFERENCE);
}

TEST_F(Hosts, TypeCollectedByALinkGoesToTheHostEntity)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *n = sym("N", S_NAME, main);
    Symbol *l = create_hostref_chain_to(S("N"), n, 1, inner);
    // Only the link has the type at this point. Resolving hands it to N and marks N as explicitly
    // typed, without a message.
    l->type = 1;
    resolve_as_host(l);
    EXPECT_EQ(n->type, 1u);
    EXPECT_NE(n->flags & ATTR_EXPLICIT_TYPE, 0u);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Hosts, LinkWithUseMatchReportsBothSources)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *v = sym("V", S_VARIABLE, main);
    Symbol *w = sym("V", S_VARIABLE, m);
    Symbol *l = create_hostref_chain_to(S("V"), v, 1, inner);
    // The name now has two sources: V of MAIN through the host chain and V of MOD as the USE
    // match. Resolving to the host reports the clash once, naming the host scope in args[1] and
    // the module in args[2].
    l->hostref.use_match = w;
    l->hostref.link_name = S("V");
    resolve_as_host(l);
    ASSERT_EQ(numbers(), std::vector<int>{1144});
    EXPECT_EQ(recorded()[0].args[1], uint64_t(S("MAIN")));
    EXPECT_EQ(recorded()[0].args[2], uint64_t(S("MOD")));
}

TEST_F(Hosts, LinkSettledAsLocalRechecksItsBits)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *v = sym("V", S_VARIABLE, main);
    Symbol *l = create_hostref_chain_to(S("V"), v, 1, inner);
    // Unlike ATTR_VALUE_SET, this bit does not pass through a pending link by itself: V still has
    // no flags at the end of the test.
    flag(find_symptr(l), ATTR_REFERENCED);
    // Settling as local cuts the link off from its host. The target becomes null, the collected
    // bit stays on the new local variable, and V is left untouched.
    resolve_as_local(l, S_VARIABLE);
    EXPECT_EQ(l->sclass, S_VARIABLE);
    EXPECT_EQ(l->target, nullptr);
    EXPECT_NE(l->flags & ATTR_REFERENCED, 0u);
    EXPECT_EQ(v->flags, 0u);
}

TEST_F(Hosts, ImplicitHostReferences)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *t = sym("T", S_TYPE, main);
    // Asked for as S_IMPREF with a sixth argument of 0, the link wants a type, as wanted_class
    // shows.
    Symbol *r = host_associate(S("T"), S_IMPREF, inner, t, 1, 0, inner);
    ASSERT_EQ(r->sclass, S_IMPREF);
    EXPECT_EQ(r->impref.wanted_class, uint32_t(S_TYPE));
    r->impref.pending_type_flags = TF_POLYMORPHIC_USE;
    resolve_impreference(r);
    EXPECT_EQ(r->sclass, S_REFERENCE);
    EXPECT_EQ(r->target, t);
    EXPECT_NE(t->dt.type_flags & TF_POLYMORPHIC_USE, 0u);
    EXPECT_TRUE(numbers().empty());

    // A name of the host that is no type.
    Symbol *v = sym("V", S_VARIABLE, main);
    Symbol *q = host_associate(S("V"), S_IMPREF, inner, v, 1, 0, inner);
    // V is a variable where a type is wanted, so 1148 is reported; the link is settled as a
    // reference all the same.
    resolve_impreference(q);
    EXPECT_EQ(numbers(), std::vector<int>{1148});
    EXPECT_EQ(q->sclass, S_REFERENCE);
}

TEST_F(Hosts, CircularChainsEndAsInternalErrors)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *a = sym("A", S_HOSTREF, inner);
    Symbol *b = sym("A", S_HOSTREF, main);
    // The two links are wired by hand to lead to each other, so no entity is ever reached. Both
    // walks must notice this and panic, since they would otherwise loop forever.
    a->target = b;
    b->target = a;
    EXPECT_PANIC(resolve_as_host(a), "runs in a circle");
    EXPECT_PANIC(ultimate_link_target(a), "runs in a circle");
    // There is no scope to start from, so not even one level can be walked.
    EXPECT_PANIC(host_associate(S("X"), S_HOSTREF, nullptr, nullptr, 1, 0, nullptr),
                 "Scope nesting failure for X");
    // Two levels are asked for, more than there are around the global scope.
    EXPECT_PANIC(create_hostref_chain_to(S("X"), nullptr, 2, global_scope),
                 "Scope nesting failure for X");
    Symbol *t = sym("T", S_TYPE, main);
    Symbol *r1 = host_associate(S("T"), S_IMPREF, inner, t, 1, 0, inner);
    Symbol *r2 = host_associate(S("U"), S_IMPREF, inner, r1, 1, 0, inner);
    // R2 was made to lead to r1, so turning r1 back to r2 closes a loop of implicit references
    // within one scope.
    r1->target = r2;
    EXPECT_PANIC(resolve_impreference(r1), "runs in a circle");
}

TEST_F(Hosts, DuplicateExternalSubprogram)
{
    Symbol *first = sym("P", S_PROCEDURE, global_scope);
    first->pkind = 2;
    // Created without a scope, the symbol is in no table until undefer_pu_name enters it in the
    // global scope. The name P is already taken there, so 1335 is reported, but the second symbol
    // still gets the global scope id.
    Symbol *second = sym("P", S_PROCEDURE, nullptr);
    second->pkind = 2;
    EXPECT_EQ(undefer_pu_name(find_symptr(second)), find_symptr(second));
    EXPECT_EQ(numbers(), std::vector<int>{1335});
    EXPECT_EQ(second->scope_id, global_scope->id);
    Symbol *third = sym("Q", S_PROCEDURE, nullptr);
    third->pkind = 2;
    // Q meets no earlier symbol, so it is entered and found in the global table, and the message
    // count stays at the one from P.
    undefer_pu_name(find_symptr(third));
    EXPECT_EQ(find_in_own_table(S("Q"), global_scope), third);
    EXPECT_EQ(numbers().size(), 1u);
}

TEST_F(Hosts, UseReferencesFromModuleInformation)
{
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    Symbol *x = sym("X", S_VARIABLE, m);
    Scope *p = unit(global_scope, "P", PK_EXTERNAL);
    use(p, m);
    // The reference is entered in the current scope, and the fatal messages below name that scope
    // as the one being compiled: "for P".
    current_scope = p;
    create_reference(S("X"), S("X"), S("MOD"), ACCESS_PRIVATE);
    Symbol *r = find_in_own_table(S("X"), p);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sclass, S_REFERENCE);
    EXPECT_EQ(r->target, x);
    EXPECT_EQ(r->access, ACCESS_PRIVATE);
    // MOD has no Z, so there is nothing to refer to and the call ends fatally.
    EXPECT_FATAL(create_reference(S("Z"), S("Z"), S("MOD"), 0),
                 "Bad module file format for P, could not ref Z in module MOD");
    // The local name leads to another entity than the file says.
    sym("Y", S_VARIABLE, m);
    // The local name is Y and the name in the module is X. The lookup arrives at Y of MOD, which
    // is not the X that was asked for, so the message gives both names.
    EXPECT_FATAL(create_reference(S("Y"), S("X"), S("MOD"), 0),
                 "Bad module file format for P, did not ref X in module MOD (found Y in MOD instead)");
}

} // namespace
