// The program-unit stack, purity of procedures and references, dependence,
// per-thread copies, the mismatch-warning list and implicit types of
// untyped external functions.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "arith/ieee_support.h"
#include "core/node_types.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "death_test.h"
#include "semantics/program_units.h"
#include "semantics_fixture.h"
#include "symbols/implicit.h"
#include "symbols/intrinsic_names.h"
#include "statements/statement_context.h"
#include "symbols/scopes.h"
#include "types/value_store.h"

namespace {

using namespace semantics_fixture;
using symbol_fixtures::unit_scope;

// Fixture with two helpers that make procedure symbols on top of entity(). Each symbol goes into
// the scope current at the call, so a test that needs a unit to own its procedures must set
// current_scope or push the unit first.
class ProgramUnits : public Semantics {
protected:
    // A procedure of a kind in the current scope with third-word bits.
    Symbol *procedure(const std::string &name, int pkind, uint32_t eflags = 0, uint32_t type = DT_SUBROUTINE)
    {
        Symbol *p = entity(name, S_PROCEDURE, type, 0);
        // pkind and eflags are overwritten, not merged, so the bits a case needs are passed
        // together (EATTR_ELEMENTAL | EATTR_IMPURE) or changed on the symbol afterwards. The
        // default type DT_SUBROUTINE marks a procedure without a function result; tests that need
        // a function pass another type.
        p->pkind = uint8_t(pkind);
        p->eflags = eflags;
        return p;
    }
    Symbol *intrinsic(const std::string &name, int32_t generic, uint32_t type)
    {
        Symbol *p = procedure(name, PK_INTRINSIC, 0, type);
        // For an intrinsic, len carries the generic number (GENERIC_MVBITS, GENERIC_NULL) and not
        // a character length.
        p->len = generic;
        return p;
    }
};

TEST_F(ProgramUnits, StackOfTwentyUnits)
{
    Scope *outside = current_scope;
    std::vector<Scope *> scopes;
    for (int k = 0; k < PU_STACK_ENTRIES; ++k) {
        // Each unit is nested in the one before it, U0 directly in the global scope. Odd units are
        // PURE, so after the pushes ispure[0] is 0, ispure[1] is 1, ispure[2] is 0 and so on,
        // which shows that purity is kept per stack entry.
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
    // Index 19 is the topmost unit only while PU_STACK_ENTRIES is 20, so this line has to follow
    // any change of the limit.
    EXPECT_EQ(currently_within(scopes[19]->own_symbol), 1);
    // With sp at the last entry a further push must panic. The pops that follow expect a full,
    // undisturbed stack, so the refused push may leave nothing behind in this process.
    EXPECT_PANIC(push_current_pu(scopes[0]->own_symbol), "pus overflow");
    // A pop returns the scope that becomes current again, that of the unit below. The loop stops
    // at k = 1 because under the bottom unit there is no other unit: the last pop hands back the
    // scope that was current before the first push, clears current_pu and leaves sp at -1, the
    // empty stack.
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
    // With the stack empty and current_pu null there is nothing to answer with, and the function
    // panics instead of returning null. The rest of the test sets up its two sources one against
    // the other.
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
    // Two units are still on the stack here, so clearing current_pu shows the fallback: the answer
    // is INNER, the topmost entry, and not HOST, which current_pu named a moment ago.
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
    // The two external procedures carry no purity bits of their own; what not_pure says of them
    // comes from the interface that proc.interface leads to. An ENTRY likewise answers with the
    // purity of the procedure it belongs to, through entry.procedure.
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
        // The two columns are separate questions and may disagree. RANDOM_NUMBER is not pure, yet
        // a reference to it is not reported; EXTP counts as pure through its interface, yet a
        // reference to it is. Don't derive one column from the other.
        int not_pure;
        bool impure_reference;  // impure_procref names it
    };
    // The attribute rows fix an order of precedence: ELEMENTAL alone implies pure, IMPURE cancels
    // that, and an explicit PURE outweighs IMPURE. So ELEMENTAL | IMPURE gives 1 while PURE |
    // ELEMENTAL | IMPURE gives 0.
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
        // The variable row is for not_pure alone; no call tree is made with a variable in the
        // procedure's place.
        if (c.p->sclass == S_VARIABLE) continue;
        Inode ref = build("(call x)", {{"x", c.p}});
        // The result is the offending symbol itself, null when there is none, so a caller can name
        // it in a message.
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
        // The statement is built with placeholder leaves, and the third (index 2, counted from 0)
        // is then replaced by the expression. stmtfn_defn points to a cell that holds the whole
        // statement, so the purity check has to go from symbol to cell to statement to that
        // daughter.
        Inode stmt = build("(#156 x x x)");
        Inode third = expr_builder::daughter(stmt, 2);
        PT_replace(third, build(expression, {{"pf", pure_f}, {"if", impure_f}, {"sin", sin}}));
        auto *cell = static_cast<Place_cell *>(malloc90(sizeof(Place_cell)));
        *cell = Place_cell{0, 0, nullptr, stmt};
        sf->proc.stmtfn_defn = cell;
        return sf;
    };
    Symbol *sf_pure = statement_function("SFP", "(+ (call pf x) (call sin x))");
    // The impure call sits inside the argument list of a pure one, so a search that stopped at the
    // outer function would miss it. The reference is then reported under SFI, the statement
    // function, and not under the impure function found in its body.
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
    // Both the binding's procedure and its interface are set, with opposite purity. The expected
    // result names the binding as impure, so the interface decides when there is one and the
    // procedure only when there is none.
    bound_impure_iface->tbp.interface = impure_f;
    Symbol *bound_to_variable = symbol_fixtures::sym("bv", S_TBP, nullptr);
    // A binding whose procedure field leads to something that is no procedure, here a common
    // block, has no purity to show and is reported as impure.
    bound_to_variable->tbp.procedure = symbol_fixtures::sym("BLK", S_COMMON, nullptr);
    Symbol *ppc_pure = component(t, "cp", 0);
    // component() is used for its place in the type's component chain; changing sclass afterwards
    // turns the result into a procedure component. One with a pure interface passes, and one with
    // no interface is reported, since nothing vouches for it.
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

    // A callee that is neither a name nor a component reference is a malformed tree and panics, so
    // it can't slip through as pure. The expression search has a message of its own for the same
    // situation.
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
    // A call is reduced to its callee and a bare name stands for itself. NULL is the exception:
    // its answer is the symbol of its argument, positional or under the MOLD keyword, so (call
    // null p) gives P and not NULL.
    EXPECT_EQ(function_symbol_from_tree(build("(call f 1)", names)), f);
    EXPECT_EQ(function_symbol_from_tree(build("f", names)), f);
    EXPECT_EQ(function_symbol_from_tree(build("(call null p)", names)), p);
    EXPECT_EQ(function_symbol_from_tree(build("(call null (kw mold p))", names)), p);
    // The steps combine: the call to NULL leads to its argument, the keyword wrapper is taken off,
    // and the component reference inside yields the component c, not the variable obj.
    EXPECT_EQ(function_symbol_from_tree(build("(call null (kw mold (% obj c)))", names)), c);
    EXPECT_EQ(function_symbol_from_tree(build("(% obj c)", names)), c);
    // NULL() denotes no procedure.
    EXPECT_EQ(function_symbol_from_tree(build("(call null)", names)), nullptr);
    EXPECT_PANIC(function_symbol_from_tree(build("(elem p 1)", names)), "Bad tree for function denotation");
}

TEST_F(ProgramUnits, DependenceThroughChains)
{
    // A cell says that its first item depends on its second. Here 1 depends on 3, 3 on 4 and 4 on
    // 2, so 1 depends on 2 over three cells, and 5 does too by way of 1.
    std::vector<Dependence_cell> cells = {{1, 3, nullptr}, {3, 4, nullptr}, {4, 2, nullptr}, {5, 1, nullptr}};
    for (size_t k = 0; k + 1 < cells.size(); ++k) cells[k].next = &cells[k + 1];
    struct Case {
        uint32_t a, b;
        int expected;
    };
    // Dependence runs one way: (1, 2) holds and (2, 1) does not. An item does not depend on itself
    // unless a chain leads back to it, hence 0 for (1, 1), and an item without a cell, such as 6,
    // depends on nothing.
    const Case cases[] = {{1, 2, 1}, {2, 1, 0}, {1, 3, 1}, {5, 2, 1}, {3, 1, 0}, {1, 1, 0}, {6, 2, 0}};
    for (const Case &c : cases) EXPECT_EQ(dependent_on(c.a, c.b, cells.data()), c.expected) << c.a << " " << c.b;
    EXPECT_EQ(dependent_on(1, 2, nullptr), 0);
}

// Items each depending on the two before them: the literal search follows
// every path, a number of paths that doubles with each item.
TEST_F(ProgramUnits, DependenceOnALatticeIsAnsweredQuickly)
{
    // The number of paths from item k down to item 0 or 1 is the sum of the numbers for k - 1 and
    // k - 2: 1, 1, 2, 3, 5 and so on, which makes 1,548,008,755,920 for item 59. Only a search
    // that does not revisit items can finish in the second allowed below.
    constexpr uint32_t n = 60;
    std::vector<Dependence_cell> cells;
    cells.reserve(2 * n);
    for (uint32_t k = 2; k < n; ++k) {
        cells.push_back({k, k - 1, nullptr});
        cells.push_back({k, k - 2, nullptr});
    }
    // The links are set after the last push_back, because growth of the vector could move the
    // cells and leave earlier next pointers dangling.
    for (size_t k = 0; k + 1 < cells.size(); ++k) cells[k].next = &cells[k + 1];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dependent_on(n - 1, 0, cells.data()), 1);
    // Item 1000 occurs in no cell, so no early hit can end the search. This is the case that
    // forces the whole lattice to be covered.
    EXPECT_EQ(dependent_on(n - 1, 1000, cells.data()), 0);
    EXPECT_EQ(dependent_on(0, n - 1, cells.data()), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ProgramUnits, PerThreadCopies)
{
    Scope *unit = unit_scope(global_scope, "SUB", PK_EXTERNAL);
    Symbol *model = entity("TP", S_VARIABLE, DT_REAL, CD_REAL4);
    // The model carries bits of both sorts: those a copy must lose (SAVE, the two initialisation
    // bits, THREADPRIVATE, the PRIVATE access) and those it must keep (POINTER, TARGET, VOLATILE).
    // The checks below compare whole words, so a stray bit fails as well as a missing one.
    model->flags = ATTR_SAVE | ATTR_INITIALISED | ATTR_HAS_INIT_NODE | ATTR_POINTER | ATTR_TARGET;
    model->eeflags = EEATTR_THREADPRIVATE | EEATTR_VOLATILE;
    model->access = ACCESS_PRIVATE;
    model->storage_class = STG_STATIC;
    current_scope = unit;
    Symbol *s = entity("LOCAL");
    // The handle is taken before the call. The list cell is later expected to hold the same
    // handle, which means the symbol is rewritten in place and references already made to it stay
    // valid.
    Symptr local = handle(s);
    munge_threadprivate(unit, s, model);
    EXPECT_EQ(s->name, model->name);
    EXPECT_EQ(s->scope_id, unit->id);
    EXPECT_EQ(s->eeflags, EEATTR_VOLATILE);
    // ATTR_POINTER_ASSIGNED is not in the model; it is added because the model is a pointer. The
    // third symbol below, made from a model with SAVE alone, ends with no flags at all.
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
    // The cells are linked from the tail forwards, so the list reads NAMED, BYINT, MODP, NAMEDV.
    // Two of the four names belong to symbols that must still give 0: being listed is not enough,
    // the symbol must also be a procedure of a suitable kind.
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
    // The list cells are locals of this test while wmismatch_option is global, so it must not
    // outlive them.
    wmismatch_option = nullptr;
}

TEST_F(ProgramUnits, ImplicitTypesOfUntypedFunctions)
{
    Scope *unit = unit_scope(global_scope, "SUB", PK_EXTERNAL);
    current_scope = unit;
    // In this unit names beginning with C are now implicitly character. Other letters keep the
    // default rules, so IFN is still integer.
    implicit_spec(mkstring("C"), 0, Type_spec{DT_CHARACTER, 1, 0}, 0);
    Symbol *ifn = procedure("IFN", PK_IMPLICIT_EXTERNAL);
    Symbol *cfn = procedure("CFN", PK_IMPLICIT_EXTERNAL);
    Symbol *typed = procedure("XFN", PK_IMPLICIT_EXTERNAL);
    typed->flags = ATTR_EXPLICIT_TYPE;
    Symbol *internal = procedure("RFN", PK_INTERNAL);

    // DT_SUBROUTINE stands for a type not yet known, the only starting value here from which a
    // type is filled in. The odd kind 7 is a marker: it must become 0 when an answer is written
    // and survive when the function returns 0.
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
    // A type that is already known is left alone, and the result is 0 even for a function that
    // would otherwise get one.
    type = DT_REAL;
    EXPECT_EQ(get_symbol_implicit_type(ifn, &type, &kind), 0);

    // A name leaf of an explicitly typed procedure: 1, type unchanged.
    type = DT_SUBROUTINE;
    EXPECT_EQ(get_node_implicit_type(build("xfn"), &type, &kind), 1);
    EXPECT_EQ(type, uint32_t(DT_SUBROUTINE));
    EXPECT_EQ(get_node_implicit_type(build("ifn"), &type, &kind), 1);
    EXPECT_EQ(type, uint32_t(DT_INTEGER));
    // The type is reset because the call before left DT_INTEGER in it, and a known type alone
    // could give 0. With the reset, the 0 comes from the tree being a call and not a name leaf.
    type = DT_SUBROUTINE;
    EXPECT_EQ(get_node_implicit_type(build("(call ifn)"), &type, &kind), 0);

    EXPECT_EQ(is_symbol_implicit_char(cfn), 1);
    EXPECT_EQ(is_symbol_implicit_char(ifn), 0);
    EXPECT_EQ(is_symbol_implicit_char(typed), 0);
}

// Entering the unit on top of the stack at the start of each pass.
class UnitEntry : public ProgramUnits {
protected:
    Scope *unit = nullptr;  // SUB, reserved on the stack as the driver does
    std::map<std::string, Symbol *> made;  // the module entities by name
    void SetUp() override
    {
        ProgramUnits::SetUp();
        // enter_pu accepts passes 1 to 3 only, so a test that does not choose a pass needs a valid
        // one.
        passno = 1;
        set_ieee_summaries(0);
        unit = unit_scope(global_scope, "SUB", PK_EXTERNAL);
        // The slot is reserved but not filled: enter_pu writes the unit into the entry at sp and
        // does not push. With sp at -1 it would panic.
        sp = 0;
    }
    void TearDown() override
    {
        // The pass and the support summaries are globals, so they are put back for the tests that
        // run next.
        passno = 0;
        set_ieee_summaries(0);
        ProgramUnits::TearDown();
    }
    static void set_ieee_summaries(uint8_t v)
    {
        support_datatype_any = support_subnormal_any = support_divide_any = support_inf_any = v;
        support_NaN_any = support_sqrt_any = support_rounding_all_any = v;
        for (int f = 0; f < IEEE_FLAG_CODES; ++f) support_halting[f] = support_flag_any[f] = v;
    }
    // The intrinsic module IEEE_FEATURES with a named constant for each
    // feature code given, its value held as the module holds it (the first
    // 4 bytes of an IEEE_FEATURES_TYPE value), and the type itself.
    Scope *ieee_features(const std::vector<std::pair<std::string, int32_t>> &features)
    {
        Scope *m = symbol_fixtures::module_scope("IEEE_FEATURES");
        m->own_symbol->mod.naming_flags |= MODULE_INTRINSIC;
        Symbol *type = symbol_fixtures::sym("IEEE_FEATURES_TYPE", S_TYPE, m);
        made["IEEE_FEATURES_TYPE"] = type;
        for (const auto &[name, code] : features) {
            Symbol *c = symbol_fixtures::sym(name, S_PARAMETER, m);
            c->type = handle(type);
            Inode v = PT_create(N_STRUCTURE_CONSTRUCTOR, 0);
            expr_builder::set_attributes(v, {handle(type), handle(type), 0, 0, 0, 0, NODE_FLAG_CONSTANT});
            auto *bytes = static_cast<int32_t *>(malloc90(sizeof(int32_t)));
            *bytes = code;
            // The code is stored as raw bytes of a constant of the derived type, the form the
            // feature check has to read for a real module. FeatureCodeHeldAsAnInteger covers the
            // other form, a plain integer constant.
            store_valuep(v, bytes);
            c->param.value = v;
            made[name] = c;
        }
        return m;
    }
    // USE m, ONLY: the names given (each naming the module entity).
    void use_only(Scope *m, const std::vector<std::string> &names)
    {
        Use_node *u = symbol_fixtures::use(unit, m, 1);
        for (const std::string &n : names) {
            // at() throws for a name that was never made, so a misspelt name stops the test and
            // does not import nothing unnoticed.
            symbol_fixtures::rename_in(u, n, n, made.at(n));
        }
    }
    void enter() { enter_pu(handle(unit->own_symbol)); }
    std::vector<int> classes() const
    {
        std::vector<int> c;
        for (const auto &m : recorded()) c.push_back(m.msg_class);
        return c;
    }
};

TEST_F(UnitEntry, TheTopEntryIsReplaced)
{
    Scope *outside = unit_scope(global_scope, "OUT", PK_EXTERNAL);
    sp = -1;
    push_current_pu(outside->own_symbol);
    Scope *pure = unit_scope(global_scope, "PU", PK_EXTERNAL);
    pure->own_symbol->eflags = EATTR_PURE;
    // The current scope is moved away on purpose, so the checks below can only hold if enter_pu
    // sets it. sp stays 0 throughout: OUT is overwritten by PU, not covered by it.
    current_scope = global_scope;
    enter_pu(handle(pure->own_symbol));
    EXPECT_EQ(sp, 0);
    EXPECT_EQ(pus[0], pure->own_symbol);
    EXPECT_EQ(current_pu, pure->own_symbol);
    EXPECT_EQ(puscope[0], pure);
    EXPECT_EQ(current_scope, pure);
    EXPECT_EQ(ispure[0], 1);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(UnitEntry, UseOfAModuleWithErrorsIsReportedOnce)
{
    Scope *bad = symbol_fixtures::module_scope("BAD");
    bad->own_symbol->mod.module_flags |= MODULE_HAS_ERRORS;
    Scope *good = symbol_fixtures::module_scope("GOOD");
    symbol_fixtures::use(unit, bad);
    symbol_fixtures::use(unit, good);
    for (int pass = 1; pass <= 3; ++pass) {
        passno = pass;
        enter();
    }
    // Three entries give one message, and the sound module gives none. SCOPE_USES_CHECKED on the
    // unit's scope is what records that its USE statements have been gone through.
    ASSERT_EQ(numbers(), std::vector<int>{3344});
    EXPECT_NE(recorded()[0].line.find("USE of module BAD which has errors"), std::string::npos)
        << recorded()[0].line;
    EXPECT_TRUE(unit->flags & SCOPE_USES_CHECKED);
}

TEST_F(UnitEntry, AllOfIeeeFeatures)
{
    symbol_fixtures::use(unit, ieee_features({{"IEEE_SUBNORMAL", 12}}));
    enter();
    enter();
    EXPECT_EQ(numbers(), std::vector<int>{3820});
    // Every feature supported: nothing to say.
    Scope *other = unit_scope(global_scope, "OTHER", PK_EXTERNAL);
    Use_node *u = symbol_fixtures::use(other, unit->use_list->module);
    ASSERT_NE(u, nullptr);
    set_ieee_summaries(1);
    recorded().clear();
    enter_pu(handle(other->own_symbol));
    EXPECT_TRUE(numbers().empty());
    // One feature missing is enough.
    support_halting[3] = 0;
    Scope *third = unit_scope(global_scope, "THIRD", PK_EXTERNAL);
    symbol_fixtures::use(third, unit->use_list->module);
    enter_pu(handle(third->own_symbol));
    EXPECT_EQ(numbers(), std::vector<int>{3820});
}

TEST_F(UnitEntry, FeaturesImportedByName)
{
    // With no support for any of them, codes 1 to 11 give messages 3809 to 3819, that is 3808 plus
    // the code: IEEE_INF has code 6 and gives 3814. The type imported at the end must add no
    // message.
    const std::vector<std::pair<std::string, int32_t>> features{
        {"IEEE_DATATYPE", 1}, {"IEEE_DENORMAL", 2},      {"IEEE_DIVIDE", 3}, {"IEEE_HALTING", 4},
        {"IEEE_INEXACT_FLAG", 5}, {"IEEE_INF", 6},       {"IEEE_INVALID_FLAG", 7}, {"IEEE_NAN", 8},
        {"IEEE_ROUNDING", 9}, {"IEEE_SQRT", 10},         {"IEEE_UNDERFLOW_FLAG", 11}};
    Scope *m = ieee_features(features);
    std::vector<std::string> names;
    for (const auto &f : features) names.push_back(f.first);
    // The type is imported too, and names no feature.
    names.push_back("IEEE_FEATURES_TYPE");
    use_only(m, names);
    enter();
    // The renames are walked in list order (the last given first here).
    EXPECT_EQ(numbers(), (std::vector<int>{3819, 3818, 3817, 3816, 3815, 3814, 3813, 3812, 3811, 3810, 3809}));
}

TEST_F(UnitEntry, IeeeSubnormalIsAnExtension)
{
    for (uint8_t supported : {0, 1}) {
        recorded().clear();
        support_subnormal_any = supported;
        Scope *m = ieee_features({{"IEEE_SUBNORMAL", 12}});
        unit = unit_scope(global_scope, supported ? "S1" : "S0", PK_EXTERNAL);
        use_only(m, {"IEEE_SUBNORMAL"});
        enter();
        // Two messages are independent here: 3810 for the missing support, shared with
        // IEEE_DENORMAL, and 5371 for the use of the name. Support removes the first and leaves
        // the second, which comes last in both rounds.
        std::vector<int> want{3810, 5371};
        if (supported) want.erase(want.begin());
        EXPECT_EQ(numbers(), want);
        EXPECT_EQ(recorded().back().msg_class, MC_EXTENSION_F2018);
        EXPECT_NE(recorded().back().line.find("Use of name IEEE_SUBNORMAL from intrinsic module IEEE_FEATURES"),
                  std::string::npos)
            << recorded().back().line;
    }
}

TEST_F(UnitEntry, FeatureCodeHeldAsAnInteger)
{
    Scope *m = symbol_fixtures::module_scope("IEEE_FEATURES");
    m->own_symbol->mod.naming_flags |= MODULE_INTRINSIC;
    Symbol *c = symbol_fixtures::sym("IEEE_INF", S_PARAMETER, m);
    c->type = DT_INTEGER;
    c->param.value = expr_builder::integer_constant(build("6"), 6);
    made["IEEE_INF"] = c;
    use_only(m, {"IEEE_INF"});
    enter();
    EXPECT_EQ(numbers(), std::vector<int>{3814});
}

TEST_F(UnitEntry, Failures)
{
    // Code 13 lies just past the 12 feature codes used in these tests, and an unknown code panics.
    Scope *m = ieee_features({{"IEEE_ODD", 13}});
    use_only(m, {"IEEE_ODD"});
    EXPECT_PANIC(enter(), "Unrecognised object in IEEE_FEATURES");
    sp = -1;
    // The unit still imports the unknown feature, but the empty stack is what gets reported.
    EXPECT_PANIC(enter(), "enter_pu with no unit on the stack");
}

// The pass is checked after the work: the entry checks have been made.
TEST_F(UnitEntry, OutsideThePasses)
{
    Scope *bad = symbol_fixtures::module_scope("BAD");
    bad->own_symbol->mod.module_flags |= MODULE_HAS_ERRORS;
    symbol_fixtures::use(unit, bad);
    // Without the sink the messages go to the error output, which is where the child's text can be
    // read from; anything recorded in the child's memory would be lost with it.
    message_sink = nullptr;
    // 0 and 4 are the values on either side of the valid passes. The USE message is expected both
    // times, so the mark that a first child sets on the scope must not reach the parent.
    for (int32_t pass : {0, 4}) {
        passno = pass;
        Child_result r = run_in_child([&] { enter(); });
        EXPECT_NE(r.err.find("USE of module BAD which has errors"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("enter_pu called during pass " + std::to_string(pass)), std::string::npos) << r.err;
        EXPECT_FALSE(r.exited) << r.exit_status;
    }
    passno = 0;
    EXPECT_PANIC(enter(), "enter_pu called during pass 0");
}

TEST_F(UnitEntry, InternalProceduresOfPureHosts)
{
    Scope *host = unit_scope(global_scope, "HOST", PK_EXTERNAL);
    Scope *impure = unit_scope(host, "IMPURE", PK_INTERNAL);
    Scope *pure = unit_scope(host, "PUREIN", PK_INTERNAL);
    pure->own_symbol->eflags = EATTR_PURE;
    struct Case {
        const char *what;
        uint32_t host_eflags;
        Scope *inner;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"impure in pure", EATTR_PURE, impure, {3345}},
        {"impure in ELEMENTAL", EATTR_ELEMENTAL, impure, {3345}},
        {"pure in pure", EATTR_PURE, pure, {}},
        {"pure in impure", 0, pure, {}},
        {"impure in impure", 0, impure, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        reset_pu_stack();
        // The host's purity is set before it is pushed, because the push copies it into ispure.
        // ELEMENTAL on the host counts as pure here too.
        host->own_symbol->eflags = c.host_eflags;
        push_current_pu(host->own_symbol);
        ++sp;  // the entry the driver reserves for the internal procedure
        enter_pu(handle(c.inner->own_symbol));
        EXPECT_EQ(numbers(), c.messages) << c.what;
        if (!c.messages.empty()) {
            EXPECT_NE(recorded()[0].line.find("Internal procedure IMPURE of pure procedure HOST must be pure"),
                      std::string::npos)
                << recorded()[0].line;
        }
    }
    // At the bottom of the stack there is no host to ask.
    reset_pu_stack();
    recorded().clear();
    sp = 0;
    enter_pu(handle(impure->own_symbol));
    EXPECT_TRUE(numbers().empty());
}

// F(X) = X + Y + K in SUB, with F referenced from a contained procedure.
TEST_F(ProgramUnits, StatementFunctionReferencesReachingTheHost)
{
    Scope *sub = unit_scope(global_scope, "SUB", PK_EXTERNAL);
    push_current_pu(sub->own_symbol);
    Symbol *f = procedure("F", PK_STMT_FN, 0, DT_INTEGER);
    // ATTR_INNER_REF on F says that a contained procedure refers to it. promulgate_ireffed then
    // hands that mark on to what F's definition names, since those entities are reached from the
    // contained procedure as well.
    f->flags |= ATTR_INNER_REF;
    Symbol *x = entity("X");
    x->flags |= ATTR_SF_DUMMY;
    auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{x, nullptr};
    f->proc.dummies = cell;
    Symbol *y = entity("Y");
    y->storage_class = STG_AUTOMATIC;
    Symbol *k = entity("K", S_PARAMETER);
    Inode definition = build("(+ (+ X Y) K)");
    promulgate_ireffed(definition, f);
    // X is F's own dummy, so it stays unmarked. Y and K are both marked, but only Y, a variable
    // with storage, changes its storage class and goes on a host list; the named constant K does
    // not.
    EXPECT_EQ(x->flags & ATTR_INNER_REF, 0u);
    EXPECT_TRUE(y->flags & ATTR_INNER_REF);
    EXPECT_TRUE(k->flags & ATTR_INNER_REF);
    EXPECT_EQ(y->storage_class, STG_AUTOMATIC_REFERENCED);
    Symbol_cell *list1 = sub->own_symbol->proc.host_list1;
    ASSERT_NE(list1, nullptr);
    EXPECT_EQ(list1->sym, y);
    EXPECT_EQ(list1->next, nullptr);
    EXPECT_EQ(sub->own_symbol->proc.host_list2, nullptr);
    // A second pass over the definition lists nothing again.
    promulgate_ireffed(definition, f);
    EXPECT_EQ(sub->own_symbol->proc.host_list1->next, nullptr);
}

// Where each kind of entity named in the definition goes.
TEST_F(ProgramUnits, InternalReferenceListsByEntity)
{
    Scope *sub = unit_scope(global_scope, "SUB", PK_EXTERNAL);
    // OUTER is made before SUB is pushed, so it belongs to the global scope, and being outside the
    // unit it must stay unmarked.
    Symbol *outer = entity("OUTER");  // in the global scope: not the unit's
    push_current_pu(sub->own_symbol);
    Symbol *f = procedure("F", PK_STMT_FN, 0, DT_INTEGER);
    Symbol *st = entity("ST");
    st->storage_class = STG_STATIC;
    Symbol *av = entity("AV");
    av->storage_class = STG_AUTOMATIC_VARIABLE;
    procedure("G", PK_EXTERNAL, 0, DT_INTEGER);
    Symbol *gr = procedure("GR", PK_EXTERNAL, 0, DT_INTEGER);
    // GR and G differ only in this target. G goes on the list itself, while GR is marked and not
    // listed.
    gr->target = entity("RES");
    Symbol *e = procedure("E", PK_IMPLICIT_EXTERNAL, 0, DT_INTEGER);
    Symbol *ec = procedure("EC", PK_IMPLICIT_EXTERNAL, 0, DT_CHARACTER);
    // A character function with len -1 is listed, whereas the integer function E of the same
    // procedure kind is only marked.
    ec->len = -1;
    Symbol *dp = procedure("DP", PK_DUMMY, 0, DT_INTEGER);
    dp->flags |= ATTR_DUMMY;
    // Z is a statement function dummy but not one of F's, whose dummies list is empty, so it is
    // treated like any other entity of the unit and listed.
    Symbol *other_sf_dummy = entity("Z");
    other_sf_dummy->flags |= ATTR_SF_DUMMY;
    promulgate_ireffed(build("(+ ST (+ AV (+ (call G) (+ (call GR) (+ (call E) (+ (call EC) (+ (call DP) "
                             "(+ Z OUTER))))))))",
                             {{"OUTER", outer}}),
                       f);
    auto names = [](const Symbol_cell *c) {
        std::vector<std::string> v;
        for (; c; c = c->next) v.push_back(strptr_to_charp(c->sym->name));
        return v;
    };
    EXPECT_EQ(names(sub->own_symbol->proc.host_list2), std::vector<std::string>{"ST"});
    EXPECT_EQ(st->storage_class, STG_STATIC_REFERENCED);
    // New cells go in front, so the list is the reverse of the order in the expression: AV, G, EC,
    // DP, Z. The static ST is on host_list2 instead.
    EXPECT_EQ(names(sub->own_symbol->proc.host_list1), (std::vector<std::string>{"Z", "DP", "EC", "G", "AV"}));
    EXPECT_EQ(av->storage_class, STG_VARIABLE_REFERENCED);
    for (Symbol *s : {gr, e}) EXPECT_TRUE(s->flags & ATTR_INNER_REF) << strptr_to_charp(s->name);
    EXPECT_EQ(outer->flags & ATTR_INNER_REF, 0u);
}

} // namespace
