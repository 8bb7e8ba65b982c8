// The program-unit stack, purity of procedures and references, dependence,
// per-thread copies, the mismatch-warning list and implicit types of
// untyped external functions.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/string_table.h"
#include "death_test.h"
#include "semantics/program_units.h"
#include "semantics_fixture.h"
#include "symbols/implicit.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"

namespace {

using namespace semantics_fixture;
using symbol_fixtures::unit_scope;

class ProgramUnits : public Semantics {
protected:
    // A procedure of a kind in the current scope with third-word bits.
    Symbol *procedure(const std::string &name, int pkind, uint32_t eflags = 0, uint32_t type = DT_SUBROUTINE)
    {
        Symbol *p = entity(name, S_PROCEDURE, type, 0);
        p->pkind = uint8_t(pkind);
        p->eflags = eflags;
        return p;
    }
    Symbol *intrinsic(const std::string &name, int32_t generic, uint32_t type)
    {
        Symbol *p = procedure(name, PK_INTRINSIC, 0, type);
        p->len = generic;
        return p;
    }
};

TEST_F(ProgramUnits, StackOfTwentyUnits)
{
    Scope *outside = current_scope;
    std::vector<Scope *> scopes;
    for (int k = 0; k < PU_STACK_ENTRIES; ++k) {
        Scope *s = unit_scope(k == 0 ? global_scope : scopes.back(), "U" + std::to_string(k),
                              PK_INTERNAL);
        s->own_symbol->eflags = k % 2 ? EATTR_PURE : 0;
        scopes.push_back(s);
    }
    // A scope other than the units' is current when the first is pushed.
    current_scope = outside;
    for (int k = 0; k < PU_STACK_ENTRIES; ++k) {
        EXPECT_EQ(push_current_pu(scopes[k]->own_symbol), scopes[k]);
        EXPECT_EQ(current_scope, scopes[k]);
        EXPECT_EQ(current_pu, scopes[k]->own_symbol);
        EXPECT_EQ(ispure[k], k % 2);
    }
    EXPECT_EQ(sp, PU_STACK_ENTRIES - 1);
    EXPECT_EQ(currently_within(scopes[0]->own_symbol), 1);
    EXPECT_EQ(currently_within(scopes[19]->own_symbol), 1);
    EXPECT_PANIC(push_current_pu(scopes[0]->own_symbol), "pus overflow");
    for (int k = PU_STACK_ENTRIES - 1; k > 0; --k) {
        EXPECT_EQ(pop_current_pu(), scopes[k - 1]);
        EXPECT_EQ(current_pu, scopes[k - 1]->own_symbol);
        EXPECT_EQ(currently_within(scopes[k]->own_symbol), 0);
    }
    EXPECT_EQ(pop_current_pu(), outside);
    EXPECT_EQ(current_scope, outside);
    EXPECT_EQ(current_pu, nullptr);
    EXPECT_EQ(sp, -1);
    EXPECT_EQ(currently_within(scopes[0]->own_symbol), 0);
    EXPECT_PANIC(pop_current_pu(), "pus underflow");
}

TEST_F(ProgramUnits, CurrentSubprogram)
{
    EXPECT_PANIC(current_subprogram(), "Not within any pu?");
    Scope *host = unit_scope(global_scope, "HOST", PK_EXTERNAL);
    Scope *inner = unit_scope(host, "INNER", PK_INTERNAL);
    push_current_pu(host->own_symbol);
    push_current_pu(inner->own_symbol);
    EXPECT_EQ(current_subprogram(), inner->own_symbol);
    EXPECT_EQ(currently_within(host->own_symbol), 1);
    // current_pu wins when it is set; the topmost unit otherwise.
    current_pu = host->own_symbol;
    EXPECT_EQ(current_subprogram(), host->own_symbol);
    current_pu = nullptr;
    EXPECT_EQ(current_subprogram(), inner->own_symbol);
    pop_current_pu();
    pop_current_pu();
    // The reader sets current_pu with the stack empty.
    Symbol *loaded = procedure("LOADED", PK_EXTERNAL);
    current_pu = loaded;
    EXPECT_EQ(current_subprogram(), loaded);
}

TEST_F(ProgramUnits, PurityOfProceduresAndOfReferences)
{
    Symbol *pure_interface = procedure("PI", PK_INTERFACE, EATTR_PURE);
    Symbol *impure_interface = procedure("II", PK_INTERFACE);
    Symbol *ext_pure_iface = procedure("EXTP", PK_EXTERNAL);
    ext_pure_iface->proc.interface = handle(pure_interface);
    Symbol *ext_impure_iface = procedure("EXTI", PK_EXTERNAL);
    ext_impure_iface->proc.interface = handle(impure_interface);
    Symbol *pure_sub = procedure("PS", PK_EXTERNAL, EATTR_PURE);
    Symbol *entry = entity("ENT", S_ENTRY, DT_SUBROUTINE, 0);
    entry->entry.procedure = pure_sub;
    Symbol *impure_host = procedure("IH", PK_EXTERNAL);
    Symbol *entry2 = entity("ENT2", S_ENTRY, DT_SUBROUTINE, 0);
    entry2->entry.procedure = impure_host;
    struct Case {
        const char *what;
        Symbol *p;
        int not_pure;
        bool impure_reference;  // impure_procref names it
    };
    const Case cases[] = {
        {"MVBITS", intrinsic("MVBITS", GENERIC_MVBITS, DT_SUBROUTINE), 0, false},
        {"MOVE_ALLOC", intrinsic("MOVE_ALLOC", GENERIC_MOVE_ALLOC, DT_SUBROUTINE), 0, false},
        {"RANDOM_NUMBER", intrinsic("RANDOM_NUMBER", 140, DT_SUBROUTINE), 1, false},
        {"an intrinsic function", intrinsic("SIN", 1, DT_REAL), 0, false},
        {"ELEMENTAL", procedure("E", PK_EXTERNAL, EATTR_ELEMENTAL), 0, false},
        {"ELEMENTAL IMPURE", procedure("EI", PK_EXTERNAL, EATTR_ELEMENTAL | EATTR_IMPURE), 1, true},
        {"PURE ELEMENTAL IMPURE", procedure("PEI", PK_EXTERNAL, EATTR_PURE | EATTR_ELEMENTAL | EATTR_IMPURE), 0,
         false},
        {"a PURE interface", ext_pure_iface, 0, true},
        {"an impure interface", ext_impure_iface, 1, true},
        {"no interface", procedure("NI", PK_EXTERNAL), 1, true},
        {"an ENTRY of a PURE subroutine", entry, 0, false},
        {"an ENTRY of an impure subroutine", entry2, 1, true},
        {"a variable", entity("V"), 1, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(not_pure(c.p), c.not_pure) << c.what;
        if (c.p->sclass == S_VARIABLE) continue;
        Inode ref = build("(call x)", {{"x", c.p}});
        EXPECT_EQ(impure_procref(ref), c.impure_reference ? c.p : nullptr) << c.what;
    }
}

TEST_F(ProgramUnits, ImpureReferencesThroughBindingsComponentsAndStatementFunctions)
{
    Symbol *pure_f = procedure("PF", PK_EXTERNAL, EATTR_PURE, DT_REAL);
    Symbol *impure_f = procedure("IF", PK_EXTERNAL, 0, DT_REAL);
    Symbol *sin = intrinsic("SIN", 1, DT_REAL);
    entity("x", S_VARIABLE, DT_REAL, CD_REAL4);

    // Statement functions: the defining statement's third daughter.
    auto statement_function = [&](const char *name, const char *expression) {
        Symbol *sf = procedure(name, PK_STMT_FN, 0, DT_REAL);
        Inode stmt = build("(#156 x x x)");
        Inode third = expr_builder::daughter(stmt, 2);
        PT_replace(third, build(expression, {{"pf", pure_f}, {"if", impure_f}, {"sin", sin}}));
        auto *cell = static_cast<Place_cell *>(malloc90(sizeof(Place_cell)));
        *cell = Place_cell{0, 0, nullptr, stmt};
        sf->proc.stmtfn_defn = cell;
        return sf;
    };
    Symbol *sf_pure = statement_function("SFP", "(+ (call pf x) (call sin x))");
    Symbol *sf_impure = statement_function("SFI", "(* 2 (call pf (call if x)))");
    EXPECT_EQ(impure_procref(build("(#129 s x)", {{"s", sf_pure}})), nullptr);
    EXPECT_EQ(impure_procref(build("(#129 s x)", {{"s", sf_impure}})), sf_impure);
    EXPECT_EQ(impure_function_in_expr(build("(+ 1 (paren (call if x)))", {{"if", impure_f}})), 1);
    EXPECT_EQ(impure_function_in_expr(build("(+ 1 (call sin (call pf x)))", {{"pf", pure_f}, {"sin", sin}})), 0);

    // Bindings and procedure pointer components, reached through a
    // component reference.
    // (A binding is named by a procedure-name leaf here, the builder
    // finding components only on the component chain.)
    Symbol *t = derived_type("t");
    Symbol *bound_pure = symbol_fixtures::sym("bp", S_TBP, nullptr);
    bound_pure->tbp.procedure = pure_f;
    Symbol *bound_impure_iface = symbol_fixtures::sym("bi", S_TBP, nullptr);
    bound_impure_iface->tbp.procedure = pure_f;
    bound_impure_iface->tbp.interface = impure_f;
    Symbol *bound_to_variable = symbol_fixtures::sym("bv", S_TBP, nullptr);
    bound_to_variable->tbp.procedure = symbol_fixtures::sym("BLK", S_COMMON, nullptr);
    Symbol *ppc_pure = component(t, "cp", 0);
    ppc_pure->sclass = S_PROC_COMPONENT;
    ppc_pure->comp.interface = pure_f;
    Symbol *ppc_none = component(t, "cn", 0);
    ppc_none->sclass = S_PROC_COMPONENT;
    entity("obj", S_VARIABLE, handle(t), handle(t));
    Bindings bindings{{"bp", bound_pure}, {"bi", bound_impure_iface}, {"bv", bound_to_variable}};
    EXPECT_EQ(impure_procref(build("(call (#175 obj (proc bp)))", bindings)), nullptr);
    EXPECT_EQ(impure_procref(build("(call (#175 obj (proc bi)))", bindings)), bound_impure_iface);
    EXPECT_EQ(impure_procref(build("(call (#175 obj (proc bv)))", bindings)), bound_to_variable);
    EXPECT_EQ(impure_procref(build("(call (% obj cp))")), nullptr);
    EXPECT_EQ(impure_procref(build("(call (% obj cn))")), ppc_none);
    // A specific through a generic: the procedure-name leaf.
    EXPECT_EQ(impure_procref(build("(gcall (proc f) g)", {{"f", impure_f}, {"g", pure_f}})), impure_f);

    EXPECT_PANIC(impure_procref(build("(call (elem x 1))")), "impure_procref bad tree");
    EXPECT_PANIC(impure_function_in_expr(build("(call 1)")), "Unexpected funref tree");
}

TEST_F(ProgramUnits, FunctionDenotedByADesignator)
{
    Symbol *f = procedure("F", PK_EXTERNAL, 0, DT_REAL);
    Symbol *p = entity("P", S_VARIABLE, DT_REAL, CD_REAL4);
    Symbol *null = intrinsic("NULL", GENERIC_NULL, DT_CLASS_STAR);
    Symbol *t = derived_type("t");
    Symbol *c = component(t, "c", DT_REAL);
    entity("obj", S_VARIABLE, handle(t), handle(t));
    Bindings names{{"f", f}, {"p", p}, {"null", null}};
    EXPECT_EQ(function_symbol_from_tree(build("(call f 1)", names)), f);
    EXPECT_EQ(function_symbol_from_tree(build("f", names)), f);
    EXPECT_EQ(function_symbol_from_tree(build("(call null p)", names)), p);
    EXPECT_EQ(function_symbol_from_tree(build("(call null (kw mold p))", names)), p);
    EXPECT_EQ(function_symbol_from_tree(build("(call null (kw mold (% obj c)))", names)), c);
    EXPECT_EQ(function_symbol_from_tree(build("(% obj c)", names)), c);
    // NULL() denotes no procedure.
    EXPECT_EQ(function_symbol_from_tree(build("(call null)", names)), nullptr);
    EXPECT_PANIC(function_symbol_from_tree(build("(elem p 1)", names)), "Bad tree for function denotation");
}

TEST_F(ProgramUnits, DependenceThroughChains)
{
    std::vector<Dependence_cell> cells = {{1, 3, nullptr}, {3, 4, nullptr}, {4, 2, nullptr}, {5, 1, nullptr}};
    for (size_t k = 0; k + 1 < cells.size(); ++k) cells[k].next = &cells[k + 1];
    struct Case {
        uint32_t a, b;
        int expected;
    };
    const Case cases[] = {{1, 2, 1}, {2, 1, 0}, {1, 3, 1}, {5, 2, 1}, {3, 1, 0}, {1, 1, 0}, {6, 2, 0}};
    for (const Case &c : cases) EXPECT_EQ(dependent_on(c.a, c.b, cells.data()), c.expected) << c.a << " " << c.b;
    EXPECT_EQ(dependent_on(1, 2, nullptr), 0);
}

// Items each depending on the two before them: the literal search follows
// every path, a number of paths that doubles with each item.
TEST_F(ProgramUnits, DependenceOnALatticeIsAnsweredQuickly)
{
    constexpr uint32_t n = 60;
    std::vector<Dependence_cell> cells;
    cells.reserve(2 * n);
    for (uint32_t k = 2; k < n; ++k) {
        cells.push_back({k, k - 1, nullptr});
        cells.push_back({k, k - 2, nullptr});
    }
    for (size_t k = 0; k + 1 < cells.size(); ++k) cells[k].next = &cells[k + 1];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dependent_on(n - 1, 0, cells.data()), 1);
    EXPECT_EQ(dependent_on(n - 1, 1000, cells.data()), 0);
    EXPECT_EQ(dependent_on(0, n - 1, cells.data()), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ProgramUnits, PerThreadCopies)
{
    Scope *unit = unit_scope(global_scope, "SUB", PK_EXTERNAL);
    Symbol *model = entity("TP", S_VARIABLE, DT_REAL, CD_REAL4);
    model->flags = ATTR_SAVE | ATTR_INITIALISED | ATTR_HAS_INIT_NODE | ATTR_POINTER | ATTR_TARGET;
    model->eeflags = EEATTR_THREADPRIVATE | EEATTR_VOLATILE;
    model->access = ACCESS_PRIVATE;
    model->storage_class = STG_STATIC;
    current_scope = unit;
    Symbol *s = entity("LOCAL");
    Symptr local = handle(s);
    munge_threadprivate(unit, s, model);
    EXPECT_EQ(s->name, model->name);
    EXPECT_EQ(s->scope_id, unit->id);
    EXPECT_EQ(s->eeflags, EEATTR_VOLATILE);
    EXPECT_EQ(s->flags, ATTR_POINTER | ATTR_TARGET | ATTR_POINTER_ASSIGNED);
    EXPECT_EQ(s->access, ACCESS_NONE);
    EXPECT_EQ(s->storage_class, STG_PER_THREAD);
    EXPECT_EQ(s->target, model);
    EXPECT_EQ(s->type, uint32_t(DT_REAL));
    ASSERT_NE(unit->threadprivate, nullptr);
    EXPECT_EQ(unit->threadprivate->sym, model);
    EXPECT_EQ(unit->threadprivate->ref, s);
    EXPECT_EQ(unit->threadprivate->ref_symptr, local);
    EXPECT_EQ(unit->threadprivate->next, nullptr);
    // A second replacement goes in front.
    Symbol *t = entity("OTHER");
    munge_threadprivate(unit, t, model);
    EXPECT_EQ(unit->threadprivate->ref, t);
    EXPECT_EQ(unit->threadprivate->next->ref, s);
    // A model without POINTER gives no pointer bit.
    model->flags = ATTR_SAVE;
    Symbol *u = entity("THIRD");
    munge_threadprivate(unit, u, model);
    EXPECT_EQ(u->flags, 0u);
}

TEST_F(ProgramUnits, MismatchWarningList)
{
    Symbol *named = procedure("NAMED", PK_IMPLICIT_EXTERNAL);
    Symbol *by_intrinsic = procedure("BYINT", PK_INTERFACE);
    Symbol *module_proc = procedure("MODP", PK_MODULE);
    Symbol *other = procedure("OTHER", PK_IMPLICIT_EXTERNAL);
    Symbol *variable = entity("NAMEDV");
    Wmismatch_name third{variable->name, nullptr};
    Wmismatch_name second{module_proc->name, &third};
    Wmismatch_name first{by_intrinsic->name, &second};
    Wmismatch_name list{named->name, &first};
    EXPECT_EQ(symbol_is_wmismatched(named), 0);  // the list is empty
    wmismatch_option = &list;
    EXPECT_EQ(symbol_is_wmismatched(named), 1);
    EXPECT_EQ(symbol_is_wmismatched(by_intrinsic), 1);
    EXPECT_EQ(symbol_is_wmismatched(module_proc), 0);
    EXPECT_EQ(symbol_is_wmismatched(other), 0);
    EXPECT_EQ(symbol_is_wmismatched(variable), 0);
    wmismatch_option = nullptr;
}

TEST_F(ProgramUnits, ImplicitTypesOfUntypedFunctions)
{
    Scope *unit = unit_scope(global_scope, "SUB", PK_EXTERNAL);
    current_scope = unit;
    implicit_spec(mkstring("C"), 0, Type_spec{DT_CHARACTER, 1, 0}, 0);
    Symbol *ifn = procedure("IFN", PK_IMPLICIT_EXTERNAL);
    Symbol *cfn = procedure("CFN", PK_IMPLICIT_EXTERNAL);
    Symbol *typed = procedure("XFN", PK_IMPLICIT_EXTERNAL);
    typed->flags = ATTR_EXPLICIT_TYPE;
    Symbol *internal = procedure("RFN", PK_INTERNAL);

    uint32_t type = DT_SUBROUTINE;
    int32_t kind = 7;
    EXPECT_EQ(get_symbol_implicit_type(ifn, &type, &kind), 1);
    EXPECT_EQ(type, uint32_t(DT_INTEGER));
    EXPECT_EQ(kind, 0);
    for (Symbol *s : {typed, internal}) {
        type = DT_SUBROUTINE;
        kind = 7;
        EXPECT_EQ(get_symbol_implicit_type(s, &type, &kind), 0);
        EXPECT_EQ(type, uint32_t(DT_SUBROUTINE));
        EXPECT_EQ(kind, 7);
    }
    type = DT_REAL;
    EXPECT_EQ(get_symbol_implicit_type(ifn, &type, &kind), 0);

    // A name leaf of an explicitly typed procedure: 1, type unchanged.
    type = DT_SUBROUTINE;
    EXPECT_EQ(get_node_implicit_type(build("xfn"), &type, &kind), 1);
    EXPECT_EQ(type, uint32_t(DT_SUBROUTINE));
    EXPECT_EQ(get_node_implicit_type(build("ifn"), &type, &kind), 1);
    EXPECT_EQ(type, uint32_t(DT_INTEGER));
    type = DT_SUBROUTINE;
    EXPECT_EQ(get_node_implicit_type(build("(call ifn)"), &type, &kind), 0);

    EXPECT_EQ(is_symbol_implicit_char(cfn), 1);
    EXPECT_EQ(is_symbol_implicit_char(ifn), 0);
    EXPECT_EQ(is_symbol_implicit_char(typed), 0);
}

} // namespace
