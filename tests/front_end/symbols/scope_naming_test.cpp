// Naming the scopes of program units, subprograms and interface bodies,
// closing non-nested scopes, and the SELECT TYPE / SELECT RANK construct
// scopes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "death_test.h"
#include "symbols/end_of_scope.h"
#include "symbols/end_of_units.h"
#include "symbols/module_use.h"
#include "symbols/name_entry.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"
#include "core/type_spec.h"

using namespace symbol_fixtures;

namespace {

class ScopeNaming : public Symbols {
protected:
    // A module scope under the global scope, named by its module symbol.
    Scope *module(const std::string &name)
    {
        return named_scope(global_scope, SCOPE_MODULE, name, S_MODULE);
    }
    // A submodule scope whose host is `host`, named by a submodule symbol
    // of the global scope.
    Scope *submodule(Scope *host, const std::string &name)
    {
        Scope *s = create_new_scope(host, SCOPE_SUBMODULE, nullptr);
        Symbol *own = sym(name, S_SUBMODULE, global_scope);
        own->submod.scope_id = s->id;
        s->own_symbol = own;
        return s;
    }
    // The interface of a separate module procedure declared in a module or
    // submodule, counted as not yet defined.
    Symbol *separate_interface(const std::string &name, Scope *where, bool in_table = true)
    {
        Symbol *f;
        if (in_table) f = sym(name, S_PROCEDURE, where);
        else f = outside_table(name, S_PROCEDURE, where);
        f->pkind = PK_SEPARATE_INTERFACE;
        Symbol *m = where->own_symbol;
        if (m->sclass == S_MODULE) m->mod.n_undefined_smp++;
        else m->submod.n_undefined_smp++;
        return f;
    }
    // A symbol of a scope that is in no hash table (a generic's same-named
    // specific).
    Symbol *outside_table(const std::string &name, int sclass, Scope *where)
    {
        Symbol *s = sym(name, sclass, nullptr);
        s->scope_id = where->id;
        return s;
    }
    // Opens a subprogram scope under `host` and names it.
    Symbol *subprogram(Scope *host, const std::string &name, int pkind, Symptr generic = 0)
    {
        current_scope = host;
        Scope *s = begin_scope(SCOPE_PROGRAM_UNIT);
        Symptr p = new_scope(S(name), S_PROCEDURE, pkind, generic);
        EXPECT_EQ(current_scope, s) << name;
        return p != 0 ? symptr_to_symbolptr(p) : nullptr;
    }
    static std::vector<Symbol *> list(const Symbol_cell *c)
    {
        std::vector<Symbol *> v;
        for (; c != nullptr; c = c->next) v.push_back(c->sym);
        return v;
    }
};

// Where each kind of program unit's name is declared, and what the symbol
// records about the scope it names.
TEST_F(ScopeNaming, ProgramUnitsAreNamedInTheirHosts)
{
    Symbol *mainp = subprogram(global_scope, "MAINP", PK_MAIN);
    Scope *unit = current_scope;
    ASSERT_NE(mainp, nullptr);
    EXPECT_EQ(mainp->scope_id, global_scope->id);
    EXPECT_EQ(mainp->sclass, S_PROCEDURE);
    EXPECT_EQ(mainp->pkind, PK_MAIN);
    EXPECT_EQ(mainp->proc.own_scope_id, unit->id);
    EXPECT_EQ(unit->own_symbol, mainp);
    EXPECT_EQ(find_in_scope(S("MAINP"), S_PROCEDURE, global_scope, 0, 0), mainp);

    // -2: an external subprogram whose name lives in its own scope, a fresh
    // symbol even when the global scope knows the name already.
    Symbol *clash = sym("EXT", S_VARIABLE, global_scope);
    Symbol *ext = subprogram(global_scope, "EXT", -2);
    ASSERT_NE(ext, nullptr);
    EXPECT_NE(ext, clash);
    EXPECT_EQ(ext->scope_id, current_scope->id);
    EXPECT_EQ(ext->pkind, PK_EXTERNAL);
    EXPECT_EQ(current_scope->own_symbol, ext);
    EXPECT_EQ(clash->sclass, S_VARIABLE);
    EXPECT_TRUE(recorded().empty());
}

// A name that the host holds as something other than a procedure names the
// subprogram through a symbol of the subprogram's own scope.
TEST_F(ScopeNaming, ClashingHostNameIsRedeclaredInTheScope)
{
    subprogram(global_scope, "MAINP", PK_MAIN);
    Scope *unit = current_scope;
    Symbol *v = sym("X", S_VARIABLE, unit);
    v->flags |= ATTR_EXPLICIT_TYPE;
    Symbol *x = subprogram(unit, "X", PK_INTERNAL);
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x, v);
    EXPECT_EQ(x->scope_id, current_scope->id);
    EXPECT_EQ(x->sclass, S_PROCEDURE);
    EXPECT_EQ(current_scope->own_symbol, x);
    EXPECT_EQ(v->sclass, S_VARIABLE);
    EXPECT_EQ(numbers(), std::vector<int>{1033});
}

// An internal procedure goes on its host's list; one nested in another
// internal procedure is reported and still named.
TEST_F(ScopeNaming, InternalProceduresHangOnTheirHosts)
{
    Symbol *mainp = subprogram(global_scope, "MAINP", PK_MAIN);
    Scope *unit = current_scope;
    Symbol *a = subprogram(unit, "A", PK_INTERNAL);
    Scope *a_scope = current_scope;
    Symbol *b = subprogram(unit, "B", PK_INTERNAL);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(list(mainp->proc.internal_procs), (std::vector<Symbol *>{b, a}));
    EXPECT_EQ(a->scope_id, unit->id);
    EXPECT_EQ(a->pkind, PK_INTERNAL);
    EXPECT_TRUE(recorded().empty());

    Symbol *c = subprogram(a_scope, "C", PK_INTERNAL);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1166});
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{S("C"), S("A")}));
    EXPECT_EQ(current_scope->own_symbol, c);
    EXPECT_EQ(c->proc.own_scope_id, current_scope->id);
    EXPECT_EQ(c->pkind, PK_INTERNAL);
    EXPECT_EQ(list(a->proc.internal_procs), std::vector<Symbol *>{c});
}

// Module procedures go on the module's list (the first list), separate
// module procedure bodies of a submodule on the submodule's (the second).
TEST_F(ScopeNaming, ModuleProceduresHangOnTheModule)
{
    Scope *m = module("M");
    Symbol *p = subprogram(m, "P", PK_MODULE);
    Symbol *q = subprogram(m, "Q", PK_MODULE);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->scope_id, m->id);
    EXPECT_EQ(p->pkind, PK_MODULE);
    EXPECT_EQ(list(m->own_symbol->mod.modprocs), (std::vector<Symbol *>{q, p}));
    EXPECT_TRUE(recorded().empty());
}

// An interface body read as a non-nested scope declares its name where it
// was met; ending it returns there, not to the global scope it hangs under.
TEST_F(ScopeNaming, NonNestedInterfaceBodies)
{
    Symbol *mainp = subprogram(global_scope, "MAINP", PK_MAIN);
    Scope *unit = current_scope;
    Scope *body = begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    Symptr i = new_scope(S("IFACE"), S_PROCEDURE, PK_INTERFACE, 0);
    ASSERT_NE(i, 0u);
    Symbol *is = symptr_to_symbolptr(i);
    EXPECT_EQ(current_scope, body);
    EXPECT_EQ(body->parent, global_scope);
    EXPECT_EQ(is->scope_id, unit->id);
    EXPECT_EQ(is->pkind, PK_INTERFACE);
    EXPECT_EQ(body->own_symbol, is);
    EXPECT_EQ(find_in_scope(S("IFACE"), S_PROCEDURE, global_scope, 0, 0), nullptr);
    (void)mainp;

    end_nonnested_scope();
    EXPECT_EQ(current_scope, unit);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(ScopeNaming, EndingANonNestedScopeWithoutReturnScopeGoesToItsParent)
{
    Scope *unit = begin_scope(SCOPE_PROGRAM_UNIT);
    Scope *body = begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    body->return_scope = nullptr;  // as for the body of a separate module procedure
    end_nonnested_scope();
    EXPECT_EQ(current_scope, global_scope);
    EXPECT_NE(current_scope, unit);
}

// An interface body opened as an ordinary nested scope has no return scope:
// its name is declared in its parent.
TEST_F(ScopeNaming, NestedInterfaceBodyDeclaresInItsParent)
{
    subprogram(global_scope, "MAINP", PK_MAIN);
    Scope *unit = current_scope;
    Symbol *i = subprogram(unit, "IFACE", PK_INTERFACE);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->scope_id, unit->id);
    EXPECT_EQ(i->pkind, PK_INTERFACE);
}

// The body of a separate module procedure in a submodule (-13, as
// isep_mp_subprogram asks) is connected to its interface in the ancestor,
// which is marked defined and counted off; a second body is 1927.
TEST_F(ScopeNaming, SeparateModuleProcedureBodyInASubmodule)
{
    Scope *m = module("M");
    Symbol *f = separate_interface("F", m);
    Symbol *msym = m->own_symbol;
    ASSERT_EQ(msym->mod.n_undefined_smp, 1);
    Scope *sm = submodule(m, "SM");

    Symbol *body = subprogram(sm, "F", -13);
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body, f);
    EXPECT_EQ(body->scope_id, sm->id);
    EXPECT_EQ(body->pkind, PK_SEPARATE);
    EXPECT_EQ(body->proc.interface, find_symptr(f));
    EXPECT_EQ(body->proc.own_scope_id, current_scope->id);
    EXPECT_EQ(current_scope->own_symbol, body);
    EXPECT_TRUE(f->eeflags & EEATTR_DEFINED);
    EXPECT_EQ(msym->mod.n_undefined_smp, 0);
    EXPECT_EQ(list(sm->own_symbol->submod.modprocs), std::vector<Symbol *>{body});
    EXPECT_TRUE(recorded().empty());

    Scope *sm2 = submodule(m, "SM2");
    Symbol *again = subprogram(sm2, "F", -13);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1927});
    EXPECT_EQ(again->pkind, PK_SEPARATE);
    EXPECT_EQ(again->proc.interface, find_symptr(f));
    EXPECT_EQ(msym->mod.n_undefined_smp, 0);
}

// The whole path: the interface body read as a non-nested scope of the
// module, the submodule opened, and the body named by isep_mp_subprogram.
TEST_F(ScopeNaming, SeparateModuleProcedureFromInterfaceToBody)
{
    current_scope = global_scope;
    Symptr ms = ideclare_module(S("M"), 0);
    Scope *m = begin_scope(SCOPE_MODULE);
    iname_scope(ms);
    Symbol *msym = symptr_to_symbolptr(ms);

    Scope *ib = begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    Symptr f = new_scope(S("F"), S_PROCEDURE, PK_SEPARATE_INTERFACE, 0);
    ASSERT_NE(f, 0u);
    Symbol *fs = symptr_to_symbolptr(f);
    EXPECT_EQ(fs->scope_id, m->id);
    EXPECT_EQ(fs->pkind, PK_SEPARATE_INTERFACE);
    EXPECT_EQ(ib->parent, m);  // it sees its host
    EXPECT_EQ(msym->mod.n_undefined_smp, 1);
    EXPECT_EQ(list(msym->mod.modprocs), std::vector<Symbol *>{fs});
    end_nonnested_scope();
    EXPECT_EQ(current_scope, m);
    end_scope();
    EXPECT_EQ(current_scope, global_scope);

    Symptr sm = new_submodule(S("M"), 0, S("SM"));
    ASSERT_NE(sm, 0u);
    Scope *sub = current_scope;
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr body = isep_mp_subprogram(S("F"));
    ASSERT_NE(body, 0u);
    Symbol *bs = symptr_to_symbolptr(body);
    EXPECT_EQ(bs->scope_id, sub->id);
    EXPECT_EQ(bs->pkind, PK_SEPARATE);
    EXPECT_EQ(bs->proc.interface, f);
    EXPECT_TRUE(fs->eeflags & EEATTR_DEFINED);
    EXPECT_EQ(msym->mod.n_undefined_smp, 0);
    EXPECT_EQ(list(symptr_to_symbolptr(sm)->submod.modprocs), std::vector<Symbol *>{bs});
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
}

// The interface may be declared by a submodule between the body's
// submodule and the module, and may stand behind a generic of its name.
TEST_F(ScopeNaming, SeparateInterfaceFoundOutwardAndThroughAGeneric)
{
    Scope *m = module("M");
    Scope *sm = submodule(m, "SM");
    Symbol *g = sym("F", S_GENERIC, sm);
    Symbol *f = separate_interface("F", sm, false);
    g->gen.specific = f;
    Scope *inner = submodule(sm, "INNER");

    Symbol *body = subprogram(inner, "F", -13);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->proc.interface, find_symptr(f));
    EXPECT_EQ(sm->own_symbol->submod.n_undefined_smp, 0);
    EXPECT_TRUE(recorded().empty());

    // Something else of the name is no interface.
    sym("H", S_VARIABLE, m);
    Scope *other = submodule(m, "OTHER");
    Symbol *h = subprogram(other, "H", -13);
    ASSERT_NE(h, nullptr);
    ASSERT_FALSE(recorded().empty());
    EXPECT_NE(recorded()[0].line.find("H is not the interface of a separate module procedure"),
              std::string::npos)
        << recorded()[0].line;
}

// A body named with kind 13 in the module that declares the interface: the
// body gets a symbol of its own scope and the interface is counted off.
// Named with -13 (isep_mp_subprogram's MODULE PROCEDURE F) it is the same:
// the module's interface is found, not shadowed by a fresh symbol that
// would read as a body without an interface (1918).
TEST_F(ScopeNaming, SeparateModuleProcedureBodyInItsModule)
{
    for (int pkind : {int(PK_SEPARATE), -int(PK_SEPARATE)}) {
        recorded().clear();
        Scope *m = module("M" + std::to_string(pkind));
        Symbol *f = separate_interface("F", m);
        Symbol *body = subprogram(m, "F", pkind);
        ASSERT_NE(body, nullptr) << pkind;
        EXPECT_NE(body, f) << pkind;
        EXPECT_EQ(body->scope_id, current_scope->id) << pkind;
        EXPECT_EQ(body->pkind, PK_SEPARATE) << pkind;
        EXPECT_EQ(body->proc.interface, find_symptr(f)) << pkind;
        EXPECT_TRUE(f->eeflags & EEATTR_DEFINED) << pkind;
        EXPECT_EQ(f->pkind, PK_SEPARATE_INTERFACE) << pkind;
        EXPECT_EQ(find_in_scope(S("F"), S_PROCEDURE, m, 1, 0), f) << pkind;
        EXPECT_EQ(m->own_symbol->mod.n_undefined_smp, 0) << pkind;
        EXPECT_EQ(list(m->own_symbol->mod.modprocs), std::vector<Symbol *>{body}) << pkind;
        EXPECT_TRUE(recorded().empty()) << pkind;
    }
}

// A second body of the same name in the same submodule is a duplicate
// subprogram, reported as such (not an internal error).
TEST_F(ScopeNaming, SecondSeparateBodyInOneSubmoduleIsADuplicate)
{
    Scope *m = module("M");
    Symbol *f = separate_interface("F", m);
    Scope *sm = submodule(m, "SM");
    Symbol *body = subprogram(sm, "F", -13);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(recorded().empty());
    Symbol *again = subprogram(sm, "F", -13);
    EXPECT_EQ(again, body);
    EXPECT_EQ(numbers(), std::vector<int>{1335});
    EXPECT_EQ(body->pkind, PK_SEPARATE);
    EXPECT_EQ(body->proc.interface, find_symptr(f));
    EXPECT_EQ(m->own_symbol->mod.n_undefined_smp, 0);
}

// Behind a generic of the same name.
TEST_F(ScopeNaming, SeparateModuleProcedureBodyBehindAGeneric)
{
    Scope *m = module("M");
    Symbol *g = sym("F", S_GENERIC, m);
    Symbol *f = separate_interface("F", m, false);
    g->gen.specific = f;
    Symbol *body = subprogram(m, "F", PK_SEPARATE);
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body, g);
    EXPECT_EQ(body->proc.interface, find_symptr(f));
    EXPECT_TRUE(f->eeflags & EEATTR_DEFINED);
    EXPECT_EQ(m->own_symbol->mod.n_undefined_smp, 0);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(ScopeNaming, SeparateInterfaceOutsideAModuleIsAnInternalError)
{
    EXPECT_PANIC(
        {
            Scope *unit = named_scope(global_scope, SCOPE_PROGRAM_UNIT, "PU", S_PROCEDURE);
            Symbol *f = sym("F", S_PROCEDURE, unit);
            f->pkind = PK_SEPARATE_INTERFACE;
            subprogram(unit, "F", PK_SEPARATE);
        },
        "PU not a module or submodule");
    EXPECT_PANIC(
        {
            Scope *m = module("M");
            Symbol *f = separate_interface("F", m);
            m->own_symbol->mod.n_undefined_smp = 0;
            (void)f;
            subprogram(submodule(m, "SM"), "F", -13);
        },
        "Too many separate modprocs");
}

// A module procedure named where a generic of its name stands: what the
// generic's same-named specific is decides.
TEST_F(ScopeNaming, ModuleProcedureBehindAGeneric)
{
    struct Case {
        std::string what;
        int specific_class;
        int specific_kind;
        std::string specific_name;
        bool elsewhere;           // the specific lives in another module
        std::vector<int> messages;
        bool specific_named;      // the specific becomes the scope's symbol
    };
    const std::vector<Case> cases = {
        {"MODULE PROCEDURE name", S_MODPROC, 0, "F", false, {}, true},
        {"procedure of unknown kind", S_PROCEDURE, PK_UNKNOWN, "F", false, {}, true},
        {"procedure named by a generic", S_PROCEDURE, PK_PENDING, "F", false, {}, true},
        {"module procedure of the name", S_PROCEDURE, PK_MODULE, "F", false, {1660}, false},
        {"renamed module procedure", S_PROCEDURE, PK_MODULE, "ORIG", true, {1800}, false},
        {"interface body", S_PROCEDURE, PK_INTERFACE, "F", false, {1659}, false},
    };
    // Each case in modules of its own; the lists the cases make stay
    // reachable from the store.
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        recorded().clear();
        Scope *m = module("M" + std::to_string(k));
        Scope *other = module("OTHER" + std::to_string(k));
        Symbol *g = sym("F", S_GENERIC, m);
        Symbol *p = outside_table(c.specific_name, c.specific_class, c.elsewhere ? other : m);
        p->pkind = uint8_t(c.specific_kind);
        g->gen.specific = p;

        Symbol *named = subprogram(m, "F", PK_MODULE);
        EXPECT_EQ(numbers(), c.messages) << c.what;
        EXPECT_EQ(named, c.specific_named ? p : g) << c.what;
        EXPECT_EQ(current_scope->own_symbol, named) << c.what;
        if (c.specific_named) {
            EXPECT_EQ(p->sclass, S_PROCEDURE) << c.what;
            EXPECT_EQ(p->pkind, PK_MODULE) << c.what;
            EXPECT_EQ(p->proc.own_scope_id, current_scope->id) << c.what;
            EXPECT_EQ(list(m->own_symbol->mod.modprocs), std::vector<Symbol *>{p}) << c.what;
        } else {
            // The generic keeps its own fields and goes on no procedure list.
            EXPECT_EQ(g->sclass, S_GENERIC) << c.what;
            EXPECT_EQ(g->gen.specific, p) << c.what;
            EXPECT_EQ(m->own_symbol->mod.modprocs, nullptr) << c.what;
        }
        if (c.messages == std::vector<int>{1800}) {
            EXPECT_EQ(recorded()[0].args[0], S("F"));
            EXPECT_EQ(recorded()[0].args[1], S("ORIG"));
            EXPECT_NE(recorded()[0].line.find("from scope OTHER" + std::to_string(k)),
                      std::string::npos)
                << recorded()[0].line;
        }
    }
}

// A generic of the same name given by the caller: the procedure becomes its
// specific; a generic of another name takes the procedure as a specific too.
TEST_F(ScopeNaming, GenericGivenByTheCaller)
{
    Scope *m = module("M");
    Symbol *g = sym("P", S_GENERIC, m);
    Symbol *p = subprogram(m, "P", PK_MODULE, find_symptr(g));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, g);
    EXPECT_EQ(p->sclass, S_PROCEDURE);
    EXPECT_EQ(p->pkind, PK_MODULE);
    EXPECT_EQ(g->gen.specific, p);
    EXPECT_EQ(list(g->gen.specifics), std::vector<Symbol *>{p});
    EXPECT_EQ(current_scope->own_symbol, p);
    EXPECT_EQ(list(m->own_symbol->mod.modprocs), std::vector<Symbol *>{p});

    Symbol *other = sym("GEN", S_GENERIC, m);
    Symbol *q = subprogram(m, "Q", PK_MODULE, find_symptr(other));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->scope_id, m->id);
    EXPECT_EQ(list(other->gen.specifics), std::vector<Symbol *>{q});
    EXPECT_TRUE(recorded().empty());
}

// An interface body for a name declared POINTER describes a procedure
// pointer.
TEST_F(ScopeNaming, PointerInterfaceBodyBecomesAProcedurePointer)
{
    subprogram(global_scope, "MAINP", PK_MAIN);
    Scope *unit = current_scope;
    Symbol *pp = sym("PP", S_NAME, unit);
    pp->flags |= ATTR_POINTER;
    Symbol *i = subprogram(unit, "PP", PK_INTERFACE);
    ASSERT_EQ(i, pp);
    EXPECT_EQ(pp->sclass, S_PROCEDURE);
    EXPECT_FALSE(pp->flags & ATTR_POINTER);
    EXPECT_TRUE(pp->eeflags & EEATTR_PROC_POINTER);
}

// When the intrinsic modules themselves are compiled, their module
// procedures get the numbers the compiler knows them by.
TEST_F(ScopeNaming, HiddenNumbersOfIntrinsicModuleProcedures)
{
    struct Case {
        std::string module;
        bool intrinsic;
        std::string name;
        int number;
    };
    const std::vector<Case> cases = {
        {"ISO_FORTRAN_ENV", true, "HIDDEN_COMPILER_VERSION", 7},
        {"ISO_FORTRAN_ENV", true, "HIDDEN_COMPILER_VERSION_2", 0},  // compared whole
        {"ISO_C_BINDING", true, "C_LOC_I4", 14},
        {"ISO_C_BINDING", true, "C_LOC", 0},
        {"ISO_C_BINDING", true, "C_F_PROCPOINTER_X", 12},
        {"IEEE_ARITHMETIC", true, "IEEE_SUPPORT_SUBNORMAL_8", 29},
        {"IEEE_ARITHMETIC", true, "IEEE_IS_NAN_R4", 17},
        {"IEEE_EXCEPTIONS", true, "IEEE_SUPPORT_HALTING_1", 23},
        {"IEEE_EXCEPTIONS", true, "IEEE_IS_NAN_R4", 0},   // another module's name
        {"IEEE_ARITHMETIC", false, "IEEE_IS_NAN_R4", 0},  // not the intrinsic module
    };
    compile_intrinsic_modules = 1;
    std::map<std::pair<std::string, bool>, Scope *> modules;
    for (const Case &c : cases) {
        Scope *&m = modules[{c.module, c.intrinsic}];
        if (m == nullptr) {
            current_scope = global_scope;
            Symptr ms = ideclare_module(S(c.module), c.intrinsic ? 1 : 0);
            m = begin_scope(SCOPE_MODULE);
            iname_scope(ms);
        }
        Symbol *p = subprogram(m, c.name, PK_MODULE);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->proc.known_code, c.number) << c.module << " " << c.name;
    }
    compile_intrinsic_modules = 0;
}

// SELECT TYPE guards: a construct scope with its associate name typed as
// the guard says.
TEST_F(ScopeNaming, GuardAssociateNames)
{
    Scope *unit = begin_scope(SCOPE_PROGRAM_UNIT);
    Symbol *t = sym("T", S_TYPE, unit);
    struct Case {
        Type_spec spec;
        uint32_t extra;
    };
    const std::vector<Case> cases = {
        {{2, LEN_NONE, 8}, 0},                 // TYPE IS (REAL(8))
        {{find_symptr(t), LEN_NONE, 0}, 16},   // CLASS IS (T)
        {{3, 12, 0}, 0},                       // TYPE IS (CHARACTER(12))
    };
    for (const Case &c : cases) {
        current_scope = unit;
        Symptr a = guard_associate_name(S("X"), c.spec, c.extra);
        ASSERT_NE(a, 0u);
        Scope *g = current_scope;
        EXPECT_EQ(g->kind, SCOPE_CONSTRUCT);
        EXPECT_EQ(g->parent, unit);
        Symbol *x = symptr_to_symbolptr(a);
        EXPECT_EQ(x->scope_id, g->id);
        EXPECT_EQ(x->sclass, S_VARIABLE);
        EXPECT_TRUE(x->eeflags & EEATTR_ASSOCIATE_NAME);
        EXPECT_EQ(x->type, c.spec.type);
        EXPECT_EQ(x->len, c.spec.len);
        EXPECT_EQ(x->kind, c.spec.kind);
        EXPECT_EQ((x->eeflags & EEATTR_CLASS) != 0, c.extra != 0);
    }
    EXPECT_TRUE(recorded().empty());
}

// SELECT RANK guards: the associate name has the guard's rank and the
// selector's POINTER, ALLOCATABLE, CLASS and INTENT, read through a
// reference to it.
TEST_F(ScopeNaming, RankAssociateNames)
{
    Scope *unit = begin_scope(SCOPE_PROGRAM_UNIT);
    Symbol *v = sym("V", S_VARIABLE, unit);
    v->flags |= ATTR_POINTER | ATTR_DUMMY | ATTR_TARGET;
    v->eeflags |= EEATTR_CLASS | EEATTR_VOLATILE;
    v->intent = 3;
    Symbol *ref = reference("R", unit, v);

    Symptr a = rank_associate_name(find_symptr(ref), S("A"), 2);
    ASSERT_NE(a, 0u);
    Symbol *x = symptr_to_symbolptr(a);
    EXPECT_EQ(current_scope->kind, SCOPE_CONSTRUCT);
    EXPECT_EQ(current_scope->parent, unit);
    EXPECT_EQ(x->scope_id, current_scope->id);
    ASSERT_NE(x->ai, nullptr);
    EXPECT_EQ(x->ai->rank, 2);
    EXPECT_EQ(x->ai->shape_kind, 8);
    EXPECT_EQ(x->flags & (ATTR_POINTER | ATTR_DUMMY | ATTR_TARGET), ATTR_POINTER);
    EXPECT_EQ(x->eeflags & (EEATTR_CLASS | EEATTR_VOLATILE), EEATTR_CLASS);
    EXPECT_EQ(x->intent, 3);

    current_scope = unit;
    Symptr s = rank_associate_name(0, S("A"), 0);
    ASSERT_NE(s, 0u);
    Symbol *scalar = symptr_to_symbolptr(s);
    EXPECT_EQ(scalar->ai, nullptr);
    EXPECT_EQ(scalar->flags & (ATTR_POINTER | ATTR_ALLOCATABLE), 0u);
    EXPECT_EQ(scalar->intent, 0);
    EXPECT_TRUE(recorded().empty());
}

} // namespace

