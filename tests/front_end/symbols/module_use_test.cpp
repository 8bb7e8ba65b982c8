// Module use (use_module), the submodule openers and the body of a
// separate module procedure.
#include <gtest/gtest.h>

#include <functional>

#include "death_test.h"
#include "module_loader_fixture.h"
#include "symbol_fixtures.h"

#include "symbols/host_association.h"
#include "symbols/module_use.h"
#include "symbols/scope_checks.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "types/type_descriptions.h"

using namespace symbol_fixtures;
namespace ml = module_loader;

namespace {

using ModuleUse = ml::Symbols_with_loader;

// A program unit under the global scope named by a procedure of kind
// pkind, made current.
Scope *unit(const std::string &name, int pkind)
{
    return current_scope = unit_scope(global_scope, name, pkind);
}

// A module with one variable of the given name.
void module_with(const std::string &module, const std::string &variable, bool intrinsic = false)
{
    ml::define_module(module, [variable] { ideclare_symbol(S(variable), S_VARIABLE); },
                      intrinsic);
}

int use_nodes(const Scope *s)
{
    int n = 0;
    for (const Use_node *u = s->use_list; u != nullptr; u = u->next) ++n;
    return n;
}

Symbol *global_module_symbol(const std::string &name)
{
    Symbol *m = find_in_scope(S(name), S_MODULE, global_scope, 0, 0);
    return m != nullptr && m->sclass == S_MODULE ? m : nullptr;
}

Symptr use(const std::string &name, int only = 0, int nature = 0)
{
    return use_module(S(name), only, nature);
}

} // namespace

// ---------------------------------------------------------------------------
// Finding and loading the module.

TEST_F(ModuleUse, ModuleIsLoadedOnceHoweverOftenUsed)
{
    module_with("M", "X");
    Scope *a = unit("A", PK_MAIN);
    Symptr first = use("M");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(use("M"), first);
    Scope *b = unit("B", PK_EXTERNAL);
    EXPECT_EQ(use("M", 1), first);

    EXPECT_EQ(ml::loads("M"), 1);
    EXPECT_EQ(use_nodes(a), 1);
    EXPECT_EQ(use_nodes(b), 1);
    Symbol *m = symptr_to_symbolptr(first);
    EXPECT_EQ(m, global_module_symbol("M"));
    EXPECT_EQ(a->use_list->module, find_scope(m));
    EXPECT_EQ(a->use_list->nature, 0);
    // The module's name is entered in the using scope as a module.
    Symbol *local = find_in_scope(S("M"), S_MODULE, a, 0, 0);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->sclass, S_MODULE);
    EXPECT_EQ(local->scope_id, a->id);
    // The module's entity is reached through the use node.
    current_scope = a;
    Symbol *x = findsym(S("X"), S_NAME);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->scope_id, m->mod.scope_id);
    EXPECT_EQ(current_scope, a);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModuleUse, OnlyFlagStaysSetOnlyWhileEveryUseHadOnly)
{
    struct Case {
        int first, second, flag;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    module_with("M", "X");
    int n = 0;
    for (const Case &c : cases) {
        Scope *s = unit("U" + std::to_string(n++), PK_EXTERNAL);
        use("M", c.first);
        EXPECT_EQ(s->use_list->only, c.first);
        use("M", c.second);
        EXPECT_EQ(use_nodes(s), 1);
        EXPECT_EQ(s->use_list->only, c.flag) << c.first << " then " << c.second;
    }
    EXPECT_EQ(ml::loads("M"), 1);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModuleUse, ModulesUsedByOneScopeAreChainedNewestFirst)
{
    module_with("M1", "X");
    module_with("M2", "Y");
    Scope *s = unit("P", PK_MAIN);
    Symptr m1 = use("M1"), m2 = use("M2", 1, 2);
    ASSERT_EQ(use_nodes(s), 2);
    EXPECT_EQ(s->use_list->module, find_scope(symptr_to_symbolptr(m2)));
    EXPECT_EQ(s->use_list->only, 1);
    EXPECT_EQ(s->use_list->nature, 2);
    EXPECT_EQ(s->use_list->next->module, find_scope(symptr_to_symbolptr(m1)));
    // Using M1 again finds its node behind M2's.
    EXPECT_EQ(use("M1"), m1);
    EXPECT_EQ(use_nodes(s), 2);
}

TEST_F(ModuleUse, ModuleUsedByAModuleIsLoadedFromInsideTheLoad)
{
    module_with("BASE", "X");
    ml::define_module("TOP", [] { use_module(S("BASE"), 0, 0); });
    Scope *s = unit("P", PK_MAIN);
    ASSERT_NE(use("TOP"), 0u);
    EXPECT_EQ(current_scope, s);
    EXPECT_EQ(ml::loads("BASE"), 1);
    Scope *top = find_scope(global_module_symbol("TOP"));
    ASSERT_EQ(use_nodes(top), 1);
    EXPECT_EQ(top->use_list->module, find_scope(global_module_symbol("BASE")));
    // BASE's X is visible in P through TOP.
    Symbol *x = findsym(S("X"), S_NAME);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->scope_id, top->use_list->module->id);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModuleUse, UsingAModuleWithAnAssignmentGenericMarksTheScope)
{
    ml::define_module("OPS", [] { ideclare_symbol(equals_string, S_GENERIC); });
    module_with("PLAIN", "X");
    Scope *s = unit("P", PK_MAIN);
    use("PLAIN");
    EXPECT_FALSE(s->flags & SCOPE_HAS_ASSIGNMENT);
    use("OPS");
    EXPECT_TRUE(s->flags & SCOPE_HAS_ASSIGNMENT);
}

TEST_F(ModuleUse, UnknownModuleIsNotFound)
{
    unit("P", PK_MAIN);
    EXPECT_EQ(use("NOWHERE"), 0u);
    EXPECT_EQ(numbers(), std::vector<int>{1169});
    EXPECT_EQ(use_nodes(current_scope), 0);
}

TEST_F(ModuleUse, WithoutAReaderAnUnknownModuleIsFatal)
{
    ml::uninstall();
    unit("P", PK_MAIN);
    EXPECT_FATAL(use("NOWHERE"), "Cannot find module NOWHERE");
}

TEST_F(ModuleUse, CyclicUseIsFatal)
{
    ml::define_module("A", [] { use_module(S("B"), 0, 0); });
    ml::define_module("B", [] { use_module(S("A"), 0, 0); });
    unit("P", PK_MAIN);
    EXPECT_FATAL(use("A"), "Cyclic USE list in MODULE A");
}

// ---------------------------------------------------------------------------
// Names that cannot be the module.

TEST_F(ModuleUse, ModuleUsingItselfIsRefused)
{
    // From the module's own scope, and from a procedure inside it.
    int inner = -1, own = -1;
    ml::define_module("M", [&] {
        own = int(use_module(S("M"), 0, 0));
        Scope *m = current_scope;
        Scope *p = unit_scope(m, "F", PK_MODULE);
        current_scope = p;
        inner = int(use_module(S("M"), 0, 2));
        current_scope = m;
    });
    ml::enter_module("M");
    EXPECT_EQ(own, 0);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(numbers(), (std::vector<int>{1167, 1167}));
    EXPECT_EQ(ml::loads("M"), 1);
}

TEST_F(ModuleUse, LocalEntityOrProgramUnitOfTheName)
{
    struct Case {
        const char *what;
        std::function<void(Scope *)> make;  // given the current unit
        int pkind;                          // of the current unit, named M when not 0
        int nature;
        int message;
    } cases[] = {
        {"derived type", [](Scope *u) { sym("M", S_TYPE, u); }, 0, 0, 1886},
        {"dummy argument", [](Scope *u) { sym("M", S_NAME, u)->flags |= ATTR_DUMMY; }, 0, 0, 1887},
        {"function result",
         [](Scope *u) {
             Symbol *r = sym("M", S_VARIABLE, u);
             r->storage_class = 4;
             u->own_symbol->target = r;
             r->result_of = u->own_symbol;
         },
         0, 0, 1891},
        {"host-reference link", [](Scope *u) { sym("M", S_HOSTREF, u); }, 0, 0, 1892},
        {"local variable", [](Scope *u) { sym("M", S_VARIABLE, u); }, 0, 0, 1893},
        {"external subprogram", [](Scope *) {}, PK_EXTERNAL, 0, 1888},
        {"main program", [](Scope *) {}, PK_MAIN, 2, 1889},
        {"BLOCK DATA", [](Scope *) {}, PK_BLOCK_DATA, 0, 1890},
    };
    module_with("M", "X");
    int n = 0;
    for (const Case &c : cases) {
        recorded().clear();
        Scope *u = unit(c.pkind != 0 ? "M" : "U" + std::to_string(n++), c.pkind != 0 ? c.pkind : 2);
        c.make(u);
        EXPECT_EQ(use("M", 0, c.nature), 0u) << c.what;
        EXPECT_EQ(numbers(), std::vector<int>{c.message}) << c.what;
        EXPECT_EQ(use_nodes(u), 0) << c.what;
    }
    EXPECT_EQ(ml::loads("M"), 0);  // refused before the module is sought
}

TEST_F(ModuleUse, HostProgramUnitOfTheNameCountsOnlyForNonIntrinsic)
{
    // An internal procedure of external subroutine E asks for module E:
    // with NON_INTRINSIC its host is the program unit named so (1888);
    // without a nature the global E is found to be no module (1888 too);
    // INTRINSIC looks for an intrinsic module E only (1170).
    Scope *host = unit("E", PK_EXTERNAL);
    Scope *inner = unit_scope(host, "INNER", PK_INTERNAL);
    current_scope = inner;
    struct Case {
        int nature, message;
    } cases[] = {{2, 1888}, {0, 1888}, {1, 1170}};
    for (const Case &c : cases) {
        recorded().clear();
        EXPECT_EQ(use("E", 0, c.nature), 0u);
        EXPECT_EQ(numbers(), std::vector<int>{c.message}) << "nature " << c.nature;
    }
}

TEST_F(ModuleUse, UnrecognisedGlobalIsFatal)
{
    sym("G", S_VARIABLE, global_scope);
    unit("P", PK_MAIN);
    EXPECT_FATAL(use("G", 0, 2), "G is an unrecognised global, not a non-intrinsic module");
}

TEST_F(ModuleUse, IntrinsicModuleNameBehindAGlobalProgramUnitIsStillFound)
{
    // An external procedure named like an intrinsic module does not hide
    // the intrinsic module from a USE without a nature.
    Symbol *p = sym("ISO_FORTRAN_ENV", S_PROCEDURE, global_scope);
    p->pkind = PK_EXTERNAL;
    module_with("ISO_FORTRAN_ENV", "INT32", true);
    unit("P", PK_MAIN);
    Symptr m = use("ISO_FORTRAN_ENV");
    ASSERT_NE(m, 0u);
    EXPECT_TRUE(symptr_to_symbolptr(m)->mod.naming_flags & MODULE_INTRINSIC);
    EXPECT_EQ(ml::loads("ISO_FORTRAN_ENV", true), 1);
    EXPECT_TRUE(numbers().empty());

    // With no intrinsic module of such a name to be had, the name is no
    // module (1170); a name that is not an intrinsic module's is judged by
    // the global it names (1888).
    struct Case {
        const char *name;
        int message;
    } cases[] = {{"IEEE_FEATURES", 1170}, {"F90_UNIX", 1170}, {"ISO_FORTRAN", 1888}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorded().clear();
        sym(c.name, S_PROCEDURE, global_scope)->pkind = PK_EXTERNAL;
        EXPECT_EQ(use(c.name), 0u);
        EXPECT_EQ(numbers(), std::vector<int>{c.message});
    }
}

// ---------------------------------------------------------------------------
// Intrinsic and non-intrinsic modules.

TEST_F(ModuleUse, NatureAskedForButOnlyTheOtherFound)
{
    struct Case {
        bool intrinsic;  // of the only module there is
        int nature, message;
    } cases[] = {{false, 1, 1661}, {true, 2, 1662}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ml::install();
        recorded().clear();
        std::string name = c.intrinsic ? "IM" : "NM";
        module_with(name, "X", c.intrinsic);
        ml::enter_module(name, c.intrinsic);
        unit("P" + name, PK_MAIN);
        EXPECT_EQ(use(name, 0, c.nature), 0u);
        EXPECT_EQ(numbers(), std::vector<int>{c.message});
        EXPECT_EQ(use_nodes(current_scope), 0);
        EXPECT_EQ(ml::loads(name, c.intrinsic), 1);
    }
}

TEST_F(ModuleUse, TwinsOfOneNameAreChosenByNature)
{
    module_with("T", "PLAIN");
    module_with("T", "BUILTIN", true);
    Scope *a = unit("A", PK_MAIN);
    Symbol *plain = symptr_to_symbolptr(use("T"));
    Scope *b = unit("B", PK_EXTERNAL);
    Symbol *builtin = symptr_to_symbolptr(use("T", 0, 1));
    Scope *c = unit("C", PK_EXTERNAL);
    Symbol *again = symptr_to_symbolptr(use("T", 0, 2));
    EXPECT_FALSE(plain->mod.naming_flags & MODULE_INTRINSIC);
    EXPECT_TRUE(builtin->mod.naming_flags & MODULE_INTRINSIC);
    EXPECT_EQ(again, plain);
    EXPECT_EQ(ml::loads("T"), 1);
    EXPECT_EQ(ml::loads("T", true), 1);
    EXPECT_EQ(a->use_list->module, find_scope(plain));
    EXPECT_EQ(b->use_list->module, find_scope(builtin));
    EXPECT_EQ(c->use_list->nature, 2);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModuleUse, TwinFoundFromEitherSide)
{
    // The intrinsic module is entered first, so the non-intrinsic one is
    // the second record of the name; both natures still find theirs.
    module_with("T", "PLAIN");
    module_with("T", "BUILTIN", true);
    Symbol *builtin = ml::enter_module("T", true);
    Symbol *plain = ml::enter_module("T", false);
    unit("A", PK_MAIN);
    EXPECT_EQ(symptr_to_symbolptr(use("T", 0, 2)), plain);
    unit("B", PK_MAIN);
    EXPECT_EQ(symptr_to_symbolptr(use("T", 0, 1)), builtin);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModuleUse, NatureDisagreesWithAnEarlierUse)
{
    module_with("T", "PLAIN");
    module_with("T", "BUILTIN", true);
    ml::enter_module("T", false);  // the first record of the name
    ml::enter_module("T", true);
    struct Case {
        int first, second, message;
    } cases[] = {{1, 2, 1878}, {2, 1, 1879}, {0, 1, 1879}, {1, 0, 1880}};
    int n = 0;
    for (const Case &c : cases) {
        recorded().clear();
        Scope *s = unit("U" + std::to_string(n++), PK_MAIN);
        ASSERT_NE(use("T", 0, c.first), 0u);
        EXPECT_EQ(use("T", 0, c.second), 0u);
        EXPECT_EQ(numbers(), std::vector<int>{c.message}) << c.first << " then " << c.second;
        EXPECT_EQ(use_nodes(s), 1);
    }
    // The same nature again, or none after an intrinsic USE that is the
    // only module of its name, is accepted.
    recorded().clear();
    unit("SAME", PK_MAIN);
    use("T", 0, 1);
    use("T", 0, 1);
    EXPECT_TRUE(numbers().empty());
}

// ---------------------------------------------------------------------------
// Submodules.

namespace {

// A module declaring `undefined` separate module procedures still to be
// defined (has_separate: it declares any at all).
void module_with_separate(const std::string &name, bool has_separate, int undefined)
{
    ml::define_module(name, [=] {
        ideclare_symbol(S("X"), S_VARIABLE);
        Symbol *m = current_scope->own_symbol;
        if (has_separate) m->mod.module_flags |= MODULE_HAS_SEPARATE_PROCS;
        m->mod.n_undefined_smp = undefined;
    });
}

Symbol *new_sub(const std::string &ancestor, const std::string &parent, const std::string &name)
{
    current_scope = global_scope;
    Symptr s = new_submodule(S(ancestor), parent.empty() ? 0 : S(parent), S(name));
    return s != 0 ? symptr_to_symbolptr(s) : nullptr;
}

} // namespace

TEST_F(ModuleUse, SubmoduleHangsUnderItsAncestor)
{
    module_with_separate("M", true, 1);
    Symbol *s = new_sub("M", "", "S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ml::loads("M"), 1);
    Symbol *m = global_module_symbol("M");
    Scope *sub = current_scope;
    EXPECT_EQ(sub->kind, SCOPE_SUBMODULE);
    EXPECT_EQ(sub->own_symbol, s);
    EXPECT_EQ(s->sclass, S_SUBMODULE);
    EXPECT_EQ(s->submod.scope_id, sub->id);
    EXPECT_EQ(s->submod.ancestor, m);
    EXPECT_EQ(s->submod.parent, nullptr);
    EXPECT_EQ(sub->parent, find_scope(m));
    EXPECT_EQ(sub->depth, find_scope(m)->depth + 1);  // nested as its host says
    // So a type of the submodule is named by its whole host path.
    EXPECT_STREQ(describe_derived_type(sym("T", S_TYPE, sub), 0, 0, 1), "M:S:T");
    EXPECT_EQ(find_scope(s), sub);
    EXPECT_EQ(submodule_ancestor(find_symptr(s)), find_symptr(m));
    // The ancestor's entities are host entities of the submodule.
    Symbol *x = find_symbol(S("X"), S_NAME, sub);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->scope_id, m->mod.scope_id);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModuleUse, SubmoduleNamedLikeItsAncestorOrParent)
{
    module_with_separate("M", true, 1);
    EXPECT_EQ(new_sub("M", "", "M"), nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1919});
    // The scope opened stays unnamed under the global scope.
    EXPECT_EQ(current_scope->kind, SCOPE_SUBMODULE);
    EXPECT_EQ(current_scope->own_symbol, nullptr);
    EXPECT_EQ(current_scope->parent, global_scope);

    recorded().clear();
    EXPECT_EQ(new_sub("M", "P", "P"), nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1920});
    EXPECT_EQ(current_scope->own_symbol, nullptr);
}

TEST_F(ModuleUse, NewSubmoduleWithNothingLeftToDefine)
{
    struct Case {
        const char *what;
        bool has_separate;
        int undefined;     // of the module
        int parent_count;  // -1: no parent submodule
        int grand_count;   // of the parent's parent, -1: none
        std::vector<int> messages;
    } cases[] = {
        {"declares none", false, 0, -1, -1, {1921}},
        {"all defined, parent is the module", true, 0, -1, -1, {1922}},
        {"all defined through the ancestry", true, 0, 0, 0, {1928}},
        {"parent still has one", true, 0, 1, -1, {}},
        {"grandparent still has one", true, 0, 0, 1, {}},
        {"module still has one", true, 1, 0, -1, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        std::string m = "M" + std::to_string(n++);
        module_with_separate(m, c.has_separate, c.undefined);
        std::string parent;
        if (c.grand_count >= 0) {
            Symbol *g = new_sub(m, "", "G");
            ASSERT_NE(g, nullptr);
            g->submod.n_undefined_smp = c.grand_count;
        }
        if (c.parent_count >= 0) {
            Symbol *p = new_sub(m, c.grand_count >= 0 ? "G" : "", "P");
            ASSERT_NE(p, nullptr);
            p->submod.n_undefined_smp = c.parent_count;
            parent = "P";
        }
        recorded().clear();
        Symbol *s = new_sub(m, parent, "S");
        ASSERT_NE(s, nullptr);  // created all the same
        EXPECT_EQ(numbers(), c.messages);
        EXPECT_EQ(current_scope->own_symbol, s);
        if (!c.messages.empty() && c.messages[0] == 1928) {
            // (name, ancestor, parent)
            EXPECT_EQ(recorded()[0].line.find("Invalid submodule S of " + m + ":P") !=
                          std::string::npos,
                      true)
                << recorded()[0].line;
        }
    }
}

TEST_F(ModuleUse, OldSubmoduleReportsNothingLeftToDefine)
{
    module_with_separate("M", false, 0);
    EXPECT_NE(new_sub("M", "", "S"), nullptr);
    recorded().clear();
    current_scope = global_scope;
    EXPECT_NE(old_submodule(S("M"), 0, S("T")), 0u);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModuleUse, ParentSubmoduleIsLoadedWhenNotYetEntered)
{
    module_with_separate("M", true, 2);
    ml::define_submodule("M", "", "P", [] { ideclare_symbol(S("Y"), S_VARIABLE); });
    Symbol *s = new_sub("M", "P", "S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ml::submodule_loads("M:P"), 1);
    Symbol *p = s->submod.parent;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sclass, S_SUBMODULE);
    EXPECT_EQ(p->name, S("P"));
    Scope *sub = current_scope;
    EXPECT_EQ(sub->own_symbol, s);
    EXPECT_EQ(sub->parent, find_scope(p));
    EXPECT_EQ(find_scope(p)->parent, find_scope(global_module_symbol("M")));
    EXPECT_EQ(sub->depth, 2);
    EXPECT_STREQ(describe_derived_type(sym("T", S_TYPE, sub), 0, 0, 1), "M:P:S:T");
    EXPECT_NE(find_symbol(S("Y"), S_NAME, sub), nullptr);
    EXPECT_NE(find_symbol(S("X"), S_NAME, sub), nullptr);

    // A sibling finds P entered.
    Symbol *t = new_sub("M", "P", "T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->submod.parent, p);
    EXPECT_EQ(ml::submodule_loads("M:P"), 1);
    EXPECT_EQ(ml::loads("M"), 1);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModuleUse, SubmoduleOfAProgramUnitIsNoModulesSubmodule)
{
    // A program unit of the ancestor's name is taken for it, so no module
    // is loaded; it declares no separate module procedure and has no
    // module record to read.
    module_with_separate("E", true, 1);
    Symbol *e = sym("E", S_PROCEDURE, global_scope);
    e->pkind = PK_EXTERNAL;
    Symbol *s = new_sub("E", "", "S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1921});
    EXPECT_EQ(ml::loads("E"), 0);
    EXPECT_EQ(s->submod.ancestor, nullptr);
    EXPECT_EQ(current_scope->parent, global_scope);
    EXPECT_EQ(current_scope->own_symbol, s);
}

TEST_F(ModuleUse, SubmoduleOpenedOutsideTheGlobalScopeIsAnInternalError)
{
    module_with_separate("M", true, 1);
    unit("P", PK_MAIN);
    EXPECT_PANIC(new_submodule(S("M"), 0, S("S")), "new_submodule bad scope");
}

// ---------------------------------------------------------------------------
// The body of a separate module procedure (waits for new_scope).

TEST_F(ModuleUse, SeparateModuleProcedureBodyTakesItsInterface)
{
    Symbol *iface = nullptr, *dummy = nullptr, *result = nullptr;
    ml::define_module("M", [&] {
        Scope *m = current_scope;
        m->own_symbol->mod.module_flags |= MODULE_HAS_SEPARATE_PROCS;
        m->own_symbol->mod.n_undefined_smp = 1;
        Scope *f = named_scope(m, SCOPE_PROGRAM_UNIT, "F", S_PROCEDURE);
        iface = f->own_symbol;
        iface->pkind = PK_SEPARATE_INTERFACE;
        iface->type = 3;
        iface->kind = 8;
        iface->flags |= ATTR_RECURSIVE;
        dummy = sym("A", S_VARIABLE, f);
        dummy->flags |= ATTR_DUMMY;
        Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *c = Symbol_cell{dummy, nullptr};
        iface->proc.dummies = c;
        iface->proc.n_dummies = 1;
        result = sym("R", S_VARIABLE, f);
        result->storage_class = 4;
        result->type = 3;
        result->result_of = iface;
        iface->target = result;
    });
    ASSERT_NE(new_sub("M", "", "S"), nullptr);
    Scope *sub = current_scope;
    Scope *body_scope = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr bp = isep_mp_subprogram(S("F"));
    ASSERT_NE(bp, 0u);
    EXPECT_EQ(current_scope, body_scope);
    Symbol *body = symptr_to_symbolptr(bp);
    EXPECT_NE(body, iface);
    EXPECT_EQ(body->pkind, PK_SEPARATE);
    EXPECT_EQ(body->proc.interface, find_symptr(iface));
    EXPECT_EQ(body->scope_id, sub->id);
    EXPECT_EQ(body->name, S("F"));
    EXPECT_EQ(body->type, 3u);
    EXPECT_EQ(body->kind, 8);
    EXPECT_TRUE(body->flags & ATTR_RECURSIVE);
    EXPECT_FALSE(body->eeflags & EEATTR_DEFINED);
    EXPECT_EQ(body->proc.n_dummies, 1);
    EXPECT_EQ(body->proc.dummies, iface->proc.dummies);
    // Its own result, a copy in the body's scope.
    Symbol *mine = body->target;
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, result);
    EXPECT_EQ(mine->name, S("R"));
    EXPECT_EQ(mine->sclass, S_VARIABLE);
    EXPECT_EQ(mine->scope_id, body_scope->id);
    EXPECT_EQ(mine->storage_class, 4);
    EXPECT_EQ(mine->type, 3u);
    EXPECT_EQ(mine->result_of, body);
    // The dummy seen from the body by reference.
    Symbol *a = find_in_own_table(S("A"), body_scope);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->sclass, S_REFERENCE);
    EXPECT_EQ(a->target, dummy);
}
