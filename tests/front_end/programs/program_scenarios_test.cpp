// Whole, correct programs entered as the information-file reader enters
// them, through the front end's own calls, with every scope ended.  A clean
// program must close in silence, and afterwards each entity must be
// reachable from each scope that sees it with the class, type, KIND, LEN,
// array information and storage class the debugger reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "symbols/components.h"
#include "symbols/dummy_arguments.h"
#include "symbols/end_of_scope.h"
#include "reader/info_reader.h"
#include "module_loader_fixture.h"
#include "program_builders.h"
#include "program_scenario_fixture.h"
#include "symbols/module_use.h"
#include "symbols/name_entry.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scope_checks.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"
#include "symbols/type_declarations.h"
#include "symbols/type_extension.h"
#include "symbols/use_completion.h"

using namespace symbol_fixtures;
using namespace program_builders;

namespace {

using ProgramScenario = program_scenarios::Program_scenario;
using namespace program_scenarios;

// ---------------------------------------------------------------------------
// 1.
//   subroutine outer(n)
//     integer :: n
//     real :: total
//     integer :: count
//     real :: unused_by_inner
//     total = 0;  count = 0;  unused_by_inner = 1
//     call accumulate(n)
//     total = total + scaled(2.0) + unused_by_inner
//   contains
//     subroutine accumulate(k)
//       integer :: k
//       integer :: i
//       do i = 1, k
//         total = total + scaled(real(i))
//       end do
//       count = count + k
//     end subroutine
//     real function scaled(x)
//       real :: x
//       scaled = x * total
//     end function
//   end subroutine

// host_calls_scaled: OUTER itself uses SCALED (as above); without it, the
// first OUTER knows of SCALED is its definition, after ACCUMULATE has
// called it.
class ProgramScenarioInternal : public ProgramScenario {
protected:
    void run(bool host_calls_scaled);
};

TEST_F(ProgramScenarioInternal, ExternalSubroutineWithTwoInternalProcedures) { run(true); }

TEST_F(ProgramScenarioInternal, SiblingFunctionCalledBeforeItsDefinition) { run(false); }

void ProgramScenarioInternal::run(bool host_calls_scaled)
{
    Symptr outer;
    Scope *outer_scope = open_unit("OUTER", PK_EXTERNAL, &outer);
    ASSERT_NE(outer, 0u);
    yydtype(outer, of(DT_SUBROUTINE));
    Symptr n = new_dummy_arg(S("N"));
    yydtype(n, of(DT_INTEGER));
    used(n);
    set_and_used(variable("TOTAL", of(DT_REAL)));
    set_and_used(variable("COUNT", of(DT_INTEGER)));
    set_and_used(variable("UNUSED_BY_INNER", of(DT_REAL)));
    flag(iget_symbol(S("ACCUMULATE"), S_PROCEDURE), ATTR_INVOKED);
    if (host_calls_scaled) flag(iget_symbol(S("SCALED"), S_PROCEDURE), ATTR_INVOKED);

    Scope *acc_scope = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr acc = new_scope(S("ACCUMULATE"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(acc, 0u);
    yydtype(acc, of(DT_SUBROUTINE));
    Symptr k = new_dummy_arg(S("K"));
    yydtype(k, of(DT_INTEGER));
    used(k);
    set_and_used(variable("I", of(DT_INTEGER)));
    set_and_used(iget_symbol(S("TOTAL"), S_VARIABLE));
    set_and_used(iget_symbol(S("COUNT"), S_VARIABLE));
    flag(iget_symbol(S("SCALED"), S_PROCEDURE), ATTR_INVOKED);
    flag(iget_symbol(S("REAL"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    EXPECT_EQ(current_scope, outer_scope);

    Scope *scaled_scope = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr scaled = new_scope(S("SCALED"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(scaled, 0u);
    yydtype(scaled, of(DT_REAL));
    Symptr x = new_dummy_arg(S("X"));
    yydtype(x, of(DT_REAL));
    used(x);
    used(iget_symbol(S("TOTAL"), S_VARIABLE));
    flag(iget_symbol(S("SCALED"), S_VARIABLE), ATTR_VALUE_SET);  // scaled = ...
    end_scope();
    EXPECT_EQ(current_scope, outer_scope);
    end_scope();
    EXPECT_EQ(current_scope, global_scope);

    expect_silence();

    Symbol *outer_sym = symptr_to_symbolptr(outer);
    EXPECT_EQ(outer_sym->pkind, PK_EXTERNAL);
    Symbol *acc_sym = symptr_to_symbolptr(acc);
    Symbol *scaled_sym = symptr_to_symbolptr(scaled);
    EXPECT_EQ(acc_sym->pkind, PK_INTERNAL);
    EXPECT_EQ(scaled_sym->pkind, PK_INTERNAL);
    EXPECT_TRUE(listed(outer_sym->proc.internal_procs, acc_sym));
    EXPECT_TRUE(listed(outer_sym->proc.internal_procs, scaled_sym));

    const std::vector<Expect> from_all = {
        {"TOTAL", S_VARIABLE, DT_REAL, 0, 0, {}, 12},
        {"COUNT", S_VARIABLE, DT_INTEGER, 0, 0, {}, 12},
        {"N", S_VARIABLE, DT_INTEGER, 0, 0, {}, 3},
        {"SCALED", S_PROCEDURE, DT_REAL, 0, 0, {}, -1},
        {"ACCUMULATE", S_PROCEDURE, DT_SUBROUTINE, 0, 0, {}, -1},
    };
    for (const Expect &e : from_all) {
        expect_seen(e, outer_scope, "OUTER");
        expect_seen(e, acc_scope, "ACCUMULATE");
        expect_seen(e, scaled_scope, "SCALED");
    }
    expect_seen({"UNUSED_BY_INNER", S_VARIABLE, DT_REAL, 0, 0, {}, 2}, outer_scope, "OUTER");
    expect_seen({"I", S_VARIABLE, DT_INTEGER, 0, 0, {}, 2}, acc_scope, "ACCUMULATE");
    expect_seen({"K", S_VARIABLE, DT_INTEGER, 0, 0, {}, 3}, acc_scope, "ACCUMULATE");
    expect_seen({"X", S_VARIABLE, DT_REAL, 0, 0, {}, 3}, scaled_scope, "SCALED");
    EXPECT_EQ(find_symbol(S("I"), S_NAME, outer_scope), nullptr);
    EXPECT_EQ(find_symbol(S("X"), S_NAME, acc_scope), nullptr);

    // The host's variables the internal procedures use carry the inner-
    // reference bit and sit on OUTER's list of entities reached in its
    // frame; the one they do not use is on neither list.
    Symbol *total = local("TOTAL", outer_scope);
    Symbol *count = local("COUNT", outer_scope);
    Symbol *other = local("UNUSED_BY_INNER", outer_scope);
    ASSERT_NE(total, nullptr);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(other, nullptr);
    for (Symbol *v : {total, count}) {
        EXPECT_TRUE(v->flags & ATTR_INNER_REF);
        EXPECT_TRUE(listed(outer_sym->proc.host_list1, v));
        EXPECT_FALSE(listed(outer_sym->proc.host_list2, v));
    }
    EXPECT_FALSE(other->flags & ATTR_INNER_REF);
    EXPECT_FALSE(listed(outer_sym->proc.host_list1, other) ||
                 listed(outer_sym->proc.host_list2, other));

    // The names the internal procedures use lead to the host's entities and
    // to the sibling function.
    EXPECT_EQ(seen("TOTAL", acc_scope), total);
    EXPECT_EQ(seen("TOTAL", scaled_scope), total);
    EXPECT_EQ(seen("COUNT", acc_scope), count);
    EXPECT_EQ(seen("SCALED", acc_scope), scaled_sym);
    Symbol *call = local("SCALED", acc_scope);
    if (call != nullptr) {
        EXPECT_EQ(call->sclass, S_REFERENCE);
    }
    // SCALED's own name, set inside it, is the function.
    EXPECT_EQ(seen("SCALED", scaled_scope), scaled_sym);
    EXPECT_TRUE(scaled_sym->flags & ATTR_VALUE_SET);
    // The intrinsic ACCUMULATE calls is known as one.
    Symbol *real = seen("REAL", acc_scope);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->sclass, S_PROCEDURE);
    EXPECT_EQ(real->pkind, PK_INTRINSIC);
    EXPECT_EQ(real->scope_id, acc_scope->id);
}

// ---------------------------------------------------------------------------
// 5.
//   subroutine process(a, name, f, scale)
//     real :: a(10)
//     character(len=*) :: name
//     real, external :: f
//     real, optional :: scale
//     a(1) = f(a(2))
//     if (present(scale)) a(1) = a(1) * scale
//     print *, name
//   end subroutine
//
//   function total_of(v) result(s)
//     real :: v(5)
//     integer :: s
//     s = sum(v)
//     do j = 1, 5            ! J and TEMP typed implicitly
//       temp = v(j);  s = s + temp
//     end do
//   end function

TEST_F(ProgramScenario, DummiesOfSeveralKindsAndAResultVariable)
{
    Symptr process;
    Scope *ps = open_unit("PROCESS", PK_EXTERNAL, &process);
    ASSERT_NE(process, 0u);
    yydtype(process, of(DT_SUBROUTINE));
    Symptr a = new_dummy_arg(S("A"));
    Symptr name = new_dummy_arg(S("NAME"));
    Symptr f = new_dummy_arg(S("F"));
    Symptr scale = new_dummy_arg(S("SCALE"));
    ASSERT_NE(a, 0u);
    ASSERT_NE(name, 0u);
    ASSERT_NE(f, 0u);
    ASSERT_NE(scale, 0u);
    yydtype(a, of(DT_REAL));
    set_array_dimensions(a, 1, 0);
    fill_bounds(a, {10});
    yydtype(name, of(DT_CHARACTER, LEN_ASSUMED));
    yydtype(f, of(DT_REAL));
    set_pclass(f, PK_IMPLICIT_EXTERNAL, 1);  // EXTERNAL
    yydtype(scale, of(DT_REAL));
    flag(scale, ATTR_OPTIONAL);
    set_and_used(a);
    flag(f, ATTR_INVOKED);
    Symptr present = iget_symbol(S("PRESENT"), S_PROCEDURE);
    flag(present, ATTR_INVOKED);
    flag(scale, ATTR_ACTUAL_ARG);
    used(scale);
    used(name);
    end_scope();
    EXPECT_EQ(current_scope, global_scope);

    Symptr total;
    Scope *ts = open_unit("TOTAL_OF", PK_EXTERNAL, &total);
    ASSERT_NE(total, 0u);
    Symptr v = new_dummy_arg(S("V"));
    Symptr s = ideclare_symbol(S("S"), S_VARIABLE);
    declare_result(s);
    yydtype(v, of(DT_REAL));
    set_array_dimensions(v, 1, 0);
    fill_bounds(v, {5});
    yydtype(s, of(DT_INTEGER));
    used(v);
    flag(s, ATTR_VALUE_SET);
    Symptr sum = iget_symbol(S("SUM"), S_PROCEDURE);
    flag(sum, ATTR_INVOKED);
    set_and_used(iget_symbol(S("J"), S_VARIABLE));
    set_and_used(iget_symbol(S("TEMP"), S_VARIABLE));
    end_scope();
    EXPECT_EQ(current_scope, global_scope);

    expect_silence();

    // The dummies, in order, as the debugger lists them.
    Symbol *p = symptr_to_symbolptr(process);
    EXPECT_EQ(p->pkind, PK_EXTERNAL);
    EXPECT_EQ(p->proc.n_dummies, 4);
    std::vector<Symbol *> order;
    for (Symbol_cell *c = p->proc.dummies; c != nullptr && order.size() < 10; c = c->next)
        order.push_back(c->sym);
    ASSERT_EQ(order.size(), 4u);
    const char *names[] = {"A", "NAME", "F", "SCALE"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(order[i]->name, S(names[i])) << i;
        EXPECT_TRUE(order[i]->flags & ATTR_DUMMY) << names[i];
        EXPECT_EQ(seen(names[i], ps), order[i]) << names[i];
    }
    expect_seen({"A", S_VARIABLE, DT_REAL, 0, 0, {10}, 3}, ps, "PROCESS");
    expect_seen({"NAME", S_VARIABLE, DT_CHARACTER, -1, 0, {}, 3}, ps, "PROCESS");
    expect_seen({"F", S_PROCEDURE, DT_REAL, 0, 0, {}, -1}, ps, "PROCESS");
    expect_seen({"SCALE", S_VARIABLE, DT_REAL, 0, 0, {}, 3}, ps, "PROCESS");
    EXPECT_EQ(seen("F", ps)->pkind, PK_DUMMY);
    EXPECT_TRUE(seen("SCALE", ps)->flags & ATTR_OPTIONAL);
    Symbol *pr = seen("PRESENT", ps);
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->sclass, S_PROCEDURE);
    EXPECT_EQ(pr->pkind, PK_INTRINSIC);

    // The function takes its result's type; the result is a variable of
    // storage class 4 that knows its function.
    Symbol *fn = symptr_to_symbolptr(total);
    Symbol *r = symptr_to_symbolptr(s);
    EXPECT_EQ(fn->pkind, PK_EXTERNAL);
    EXPECT_EQ(result_variable(fn), r);
    EXPECT_EQ(r->result_of, fn);
    EXPECT_EQ(fn->type, DT_INTEGER);
    EXPECT_EQ(fn->proc.n_dummies, 1);
    expect_seen({"S", S_VARIABLE, DT_INTEGER, 0, 0, {}, 4}, ts, "TOTAL_OF");
    expect_seen({"V", S_VARIABLE, DT_REAL, 0, 0, {5}, 3}, ts, "TOTAL_OF");
    expect_seen({"TOTAL_OF", S_PROCEDURE, DT_INTEGER, 0, 0, {}, -1}, ts, "TOTAL_OF");
    expect_seen({"J", S_VARIABLE, DT_INTEGER, 0, 0, {}, 2}, ts, "TOTAL_OF");
    expect_seen({"TEMP", S_VARIABLE, DT_REAL, 0, 0, {}, 2}, ts, "TOTAL_OF");
    Symbol *su = seen("SUM", ts);
    ASSERT_NE(su, nullptr);
    EXPECT_EQ(su->sclass, S_PROCEDURE);
    EXPECT_EQ(su->pkind, PK_INTRINSIC);
    EXPECT_NE(su->proc.intrinsic_index, 0);
}

// ---------------------------------------------------------------------------
// 2.
//   module stats
//     interface mean
//       module procedure mean_int, mean_real
//     end interface
//     private :: helper
//     integer, public :: calls
//     integer, parameter :: limit = 100
//     real(kind=8) :: weights(3)
//     character(len=16) :: title
//   contains
//     integer function mean_int(a, b)
//       integer :: a, b
//       mean_int = helper(a + b);  calls = calls + 1
//     end function
//     real function mean_real(a, b)
//       real :: a, b
//       calls = calls + 1;  mean_real = half()
//     contains
//       real function half()
//         half = (a + b) / 2 + calls
//       end function
//     end function
//     integer function helper(n)
//       integer :: n
//       helper = n / 2
//     end function
//   end module
//
//   module reexport
//     use stats
//     integer :: tally
//   end module
//
//   program main
//     use stats, only: mean, cnt => calls, limit, w => weights, title
//     integer :: x
//     real :: y
//     cnt = 0;  x = mean(1, 2);  y = mean(1.0, 2.0) * w(1);  title = 'main'
//     if (x > limit) print *, y
//     call report
//     call bump
//   contains
//     subroutine bump
//       cnt = cnt + x + limit
//     end subroutine
//   end program
//
//   subroutine report
//     use reexport
//     tally = calls
//     print *, limit, mean(3, 4), tally, weights, title
//   end subroutine

// A module function of two dummies of one type, which sets its value and
// bumps the module's CALLS; calls names a module procedure it invokes;
// inner names an internal function of it that uses both dummies.
void module_function(const char *name, uint32_t type, const char *calls,
                     const char *inner = nullptr)
{
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr f = new_scope(S(name), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(f, 0u) << name;
    yydtype(f, of(type));
    for (const char *d : {"A", "B"}) {
        Symptr a = new_dummy_arg(S(d));
        yydtype(a, of(type));
        used(a);
    }
    if (calls != nullptr) flag(iget_symbol(S(calls), S_PROCEDURE), ATTR_INVOKED);
    set_and_used(iget_symbol(S("CALLS"), S_VARIABLE));
    if (inner != nullptr) flag(iget_symbol(S(inner), S_PROCEDURE), ATTR_INVOKED);
    flag(f, ATTR_VALUE_SET);
    if (inner != nullptr) {
        begin_scope(SCOPE_PROGRAM_UNIT);
        Symptr h = new_scope(S(inner), S_PROCEDURE, PK_INTERNAL, 0);
        ASSERT_NE(h, 0u) << inner;
        yydtype(h, of(type));
        used(iget_symbol(S("A"), S_VARIABLE));
        used(iget_symbol(S("B"), S_VARIABLE));
        used(iget_symbol(S("CALLS"), S_VARIABLE));
        flag(h, ATTR_VALUE_SET);
        end_scope();
    }
    end_scope();
}

// The generic MEAN and its MODULE PROCEDURE names.
void mean_interface()
{
    Symbol *mean = load_generic_symbol(S("MEAN"));
    ASSERT_NE(mean, nullptr);
    ASSERT_EQ(mean->sclass, S_GENERIC);
    module_proc(S("MEAN_INT"), find_symptr(mean));
    module_proc(S("MEAN_REAL"), find_symptr(mean));
}

// Whether the information gives the module's generic interfaces after its
// procedures rather than in source order.
bool generics_last = false;

void build_stats()
{
    if (!generics_last) mean_interface();
    iaccess_symbol(S("HELPER"), ACCESS_PRIVATE);
    Symptr calls = variable("CALLS", of(DT_INTEGER));
    set_access(calls, ACCESS_PUBLIC);
    Symptr limit = ideclare_symbol(S("LIMIT"), S_PARAMETER);
    yydtype(limit, of(DT_INTEGER));
    flag(limit, ATTR_INITIALISED);
    Symptr weights = variable("WEIGHTS", of(DT_REAL, 0, 8));
    set_array_dimensions(weights, 1, 0);
    fill_bounds(weights, {3});
    variable("TITLE", of(DT_CHARACTER, 16));

    module_function("MEAN_INT", DT_INTEGER, "HELPER");
    module_function("MEAN_REAL", DT_REAL, nullptr, "HALF");

    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr helper = new_scope(S("HELPER"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(helper, 0u);
    yydtype(helper, of(DT_INTEGER));
    Symptr n = new_dummy_arg(S("N"));
    yydtype(n, of(DT_INTEGER));
    used(n);
    flag(helper, ATTR_VALUE_SET);
    end_scope();
    if (generics_last) mean_interface();
}

void build_reexport()
{
    Symptr m = use_module(S("STATS"), 0, 0);
    ASSERT_NE(m, 0u);
    end_use_statement(m);
    variable("TALLY", of(DT_INTEGER));
}

class ProgramScenarioModules : public ProgramScenario {
protected:
    void run();
};

TEST_F(ProgramScenarioModules, GenericModuleUsedWithOnlyAndRenameAndReexported)
{
    generics_last = false;
    run();
}

TEST_F(ProgramScenarioModules, GenericInterfaceReadAfterItsProcedures)
{
    generics_last = true;
    run();
}

void ProgramScenarioModules::run()
{
    module_loader::define_module("STATS", build_stats);
    module_loader::define_module("REEXPORT", build_reexport);

    Symptr main_sym;
    Scope *ms = open_unit("MAIN", PK_MAIN, &main_sym);
    ASSERT_NE(main_sym, 0u);
    Symptr m = use_module(S("STATS"), 1, 0);
    ASSERT_NE(m, 0u);
    use_list(m, S("MEAN"), 0);
    use_list(m, S("CALLS"), S("CNT"));
    use_list(m, S("LIMIT"), 0);
    use_list(m, S("WEIGHTS"), S("W"));
    use_list(m, S("TITLE"), 0);
    end_use_statement(m);
    set_and_used(variable("X", of(DT_INTEGER)));
    used(iget_symbol(S("W"), S_VARIABLE));
    flag(iget_symbol(S("TITLE"), S_VARIABLE), ATTR_VALUE_SET);
    set_and_used(variable("Y", of(DT_REAL)));
    flag(iget_symbol(S("CNT"), S_VARIABLE), ATTR_VALUE_SET);
    flag(iget_symbol(S("MEAN"), S_PROCEDURE), ATTR_INVOKED);
    used(iget_symbol(S("LIMIT"), S_PARAMETER));
    flag(iget_symbol(S("REPORT"), S_PROCEDURE), ATTR_INVOKED);
    flag(iget_symbol(S("BUMP"), S_PROCEDURE), ATTR_INVOKED);
    Scope *bs = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr bump = new_scope(S("BUMP"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(bump, 0u);
    yydtype(bump, of(DT_SUBROUTINE));
    set_and_used(iget_symbol(S("CNT"), S_VARIABLE));
    used(iget_symbol(S("X"), S_VARIABLE));
    used(iget_symbol(S("LIMIT"), S_PARAMETER));
    end_scope();
    end_scope();
    ASSERT_EQ(current_scope, global_scope);

    Symptr report;
    Scope *rs = open_unit("REPORT", PK_EXTERNAL, &report);
    ASSERT_NE(report, 0u);
    yydtype(report, of(DT_SUBROUTINE));
    Symptr r = use_module(S("REEXPORT"), 0, 0);
    ASSERT_NE(r, 0u);
    end_use_statement(r);
    flag(iget_symbol(S("TALLY"), S_VARIABLE), ATTR_VALUE_SET);
    used(iget_symbol(S("TALLY"), S_VARIABLE));
    used(iget_symbol(S("CALLS"), S_VARIABLE));
    used(iget_symbol(S("LIMIT"), S_PARAMETER));
    flag(iget_symbol(S("MEAN"), S_PROCEDURE), ATTR_INVOKED);
    used(iget_symbol(S("WEIGHTS"), S_VARIABLE));
    used(iget_symbol(S("TITLE"), S_VARIABLE));
    end_scope();
    ASSERT_EQ(current_scope, global_scope);

    expect_silence();
    EXPECT_EQ(module_loader::loads("STATS"), 1);
    EXPECT_EQ(module_loader::loads("REEXPORT"), 1);

    Scope *stats = module_scope("STATS");
    Scope *reexport = module_scope("REEXPORT");
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(reexport, nullptr);
    Symbol *calls = local("CALLS", stats);
    Symbol *limit = local("LIMIT", stats);
    Symbol *mean = local("MEAN", stats);
    Symbol *helper = local("HELPER", stats);
    Symbol *tally = local("TALLY", reexport);
    ASSERT_NE(calls, nullptr);
    ASSERT_NE(limit, nullptr);
    ASSERT_NE(mean, nullptr);
    ASSERT_NE(helper, nullptr);
    ASSERT_NE(tally, nullptr);

    // The module's own entities, with their access settled.
    EXPECT_EQ(calls->sclass, S_VARIABLE);
    EXPECT_EQ(calls->access, ACCESS_PUBLIC);
    EXPECT_EQ(calls->storage_class, 1);
    // Module variables used by module procedures stay where they are.
    EXPECT_FALSE(calls->flags & ATTR_INNER_REF);
    EXPECT_EQ(limit->sclass, S_PARAMETER);
    EXPECT_EQ(limit->access, ACCESS_PUBLIC);
    EXPECT_EQ(helper->sclass, S_PROCEDURE);
    EXPECT_EQ(helper->pkind, PK_MODULE);
    EXPECT_EQ(helper->access, ACCESS_PRIVATE);
    EXPECT_EQ(helper->type, DT_INTEGER);
    ASSERT_EQ(mean->sclass, S_GENERIC);
    EXPECT_EQ(mean->gen.gen_access, ACCESS_PUBLIC);
    std::vector<Symbol *> specifics;
    for (Symbol_cell *c = mean->gen.specifics; c != nullptr && specifics.size() < 10; c = c->next)
        specifics.push_back(ultimate_target(c->sym));
    ASSERT_EQ(specifics.size(), 2u);
    for (const char *name : {"MEAN_INT", "MEAN_REAL"}) {
        Symbol *p = local(name, stats);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->sclass, S_PROCEDURE) << name;
        EXPECT_EQ(p->pkind, PK_MODULE) << name;
        EXPECT_TRUE(specifics[0] == p || specifics[1] == p) << name;
        EXPECT_TRUE(listed(stats->own_symbol->mod.modprocs, p)) << name;
    }
    EXPECT_EQ(local("MEAN_INT", stats)->type, DT_INTEGER);
    EXPECT_EQ(local("MEAN_REAL", stats)->type, DT_REAL);
    // MEAN_INT's HELPER and CALLS are the module's.
    Scope *mean_int = get_scope(local("MEAN_INT", stats)->proc.own_scope_id);
    EXPECT_EQ(seen("HELPER", mean_int), helper);
    EXPECT_EQ(seen("CALLS", mean_int), calls);

    // MEAN_REAL's dummies, which its internal HALF uses, are listed once on
    // MEAN_REAL's list of entities reached in its frame.
    Symbol *mean_real = local("MEAN_REAL", stats);
    Scope *mrs = get_scope(mean_real->proc.own_scope_id);
    Symbol *half = local("HALF", mrs);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->pkind, PK_INTERNAL);
    EXPECT_TRUE(listed(mean_real->proc.internal_procs, half));
    Scope *hs = get_scope(half->proc.own_scope_id);
    for (const char *d : {"A", "B"}) {
        Symbol *dummy = local(d, mrs);
        ASSERT_NE(dummy, nullptr) << d;
        EXPECT_EQ(seen(d, hs), dummy) << d;
        EXPECT_TRUE(dummy->flags & ATTR_INNER_REF) << d;
        EXPECT_EQ(times_listed(mean_real->proc.host_list1, dummy), 1) << d;
        EXPECT_FALSE(listed(mean_real->proc.host_list2, dummy)) << d;
        EXPECT_EQ(dummy->storage_class, 12) << d;
        expect_seen({d, S_VARIABLE, DT_REAL, 0, 0, {}, 12}, hs, "HALF");
    }
    EXPECT_EQ(seen("CALLS", hs), calls);
    EXPECT_FALSE(listed(mean_real->proc.host_list1, calls) ||
                 listed(mean_real->proc.host_list2, calls));
    // MEAN_INT's, which nothing inner uses, stay plain dummies.
    Symbol *a_int = local("A", mean_int);
    ASSERT_NE(a_int, nullptr);
    EXPECT_FALSE(a_int->flags & ATTR_INNER_REF);
    EXPECT_EQ(a_int->storage_class, 3);

    // MAIN sees the ONLY list under its local names, and nothing else of
    // the module.
    EXPECT_EQ(seen("CNT", ms), calls);
    EXPECT_EQ(seen("LIMIT", ms), limit);
    EXPECT_EQ(seen("MEAN", ms), mean);
    EXPECT_EQ(find_symbol(S("CALLS"), S_NAME, ms), nullptr);
    EXPECT_EQ(find_symbol(S("HELPER"), S_NAME, ms), nullptr);
    EXPECT_EQ(find_symbol(S("MEAN_INT"), S_NAME, ms), nullptr);
    expect_seen({"CNT", S_VARIABLE, DT_INTEGER, 0, 0, {}, 1}, ms, "MAIN");
    expect_seen({"LIMIT", S_PARAMETER, DT_INTEGER, 0, 0, {}, -1}, ms, "MAIN");
    expect_seen({"X", S_VARIABLE, DT_INTEGER, 0, 0, {}, 11}, ms, "MAIN");
    expect_seen({"Y", S_VARIABLE, DT_REAL, 0, 0, {}, 1}, ms, "MAIN");
    expect_seen({"W", S_VARIABLE, DT_REAL, 0, 8, {3}, -1}, ms, "MAIN");
    expect_seen({"TITLE", S_VARIABLE, DT_CHARACTER, 16, 0, {}, 1}, ms, "MAIN");
    EXPECT_EQ(seen("W", ms), local("WEIGHTS", stats));
    EXPECT_EQ(find_symbol(S("WEIGHTS"), S_NAME, ms), nullptr);
    for (const char *name : {"CNT", "LIMIT", "W", "TITLE"}) expect_reference_copies(name, ms, "MAIN");

    // MAIN's internal BUMP reaches the module's entities under MAIN's local
    // names, and MAIN's own X in static storage; the module's CALLS is not
    // MAIN's to list.
    EXPECT_EQ(seen("CNT", bs), calls);
    EXPECT_EQ(seen("LIMIT", bs), limit);
    EXPECT_EQ(find_symbol(S("CALLS"), S_NAME, bs), nullptr);
    expect_seen({"CNT", S_VARIABLE, DT_INTEGER, 0, 0, {}, 1}, bs, "BUMP");
    expect_seen({"X", S_VARIABLE, DT_INTEGER, 0, 0, {}, 11}, bs, "BUMP");
    Symbol *main_own = symptr_to_symbolptr(main_sym);
    Symbol *x = local("X", ms);
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->flags & ATTR_INNER_REF);
    EXPECT_EQ(times_listed(main_own->proc.host_list2, x), 1);
    EXPECT_FALSE(calls->flags & ATTR_INNER_REF);
    EXPECT_FALSE(listed(main_own->proc.host_list1, calls) ||
                 listed(main_own->proc.host_list2, calls));

    // REPORT sees the first module's public entities through the second,
    // and the second's own; not the PRIVATE helper.
    EXPECT_EQ(seen("CALLS", rs), calls);
    EXPECT_EQ(seen("LIMIT", rs), limit);
    EXPECT_EQ(seen("MEAN", rs), mean);
    EXPECT_EQ(seen("TALLY", rs), tally);
    EXPECT_EQ(find_symbol(S("HELPER"), S_NAME, rs), nullptr);
    expect_seen({"TALLY", S_VARIABLE, DT_INTEGER, 0, 0, {}, 1}, rs, "REPORT");
    expect_seen({"WEIGHTS", S_VARIABLE, DT_REAL, 0, 8, {3}, -1}, rs, "REPORT");
    expect_seen({"TITLE", S_VARIABLE, DT_CHARACTER, 16, 0, {}, 1}, rs, "REPORT");
    for (const char *name : {"CALLS", "TALLY", "WEIGHTS", "TITLE"})
        expect_reference_copies(name, rs, "REPORT");
    // And so does the second module itself.
    EXPECT_EQ(seen("CALLS", reexport), calls);
    EXPECT_EQ(find_symbol(S("HELPER"), S_NAME, reexport), nullptr);
}

// ---------------------------------------------------------------------------
// 3.
//   module shapes_base
//     type :: shape
//       real :: area
//     contains
//       procedure :: describe => describe_shape
//     end type
//   contains
//     subroutine describe_shape(self)
//       class(shape) :: self
//       print *, self%area
//     end subroutine
//   end module
//
//   module shapes_ext
//     use shapes_base
//     type, extends(shape) :: circle
//       real :: radius
//     contains
//       procedure :: describe => describe_circle
//     end type
//   contains
//     subroutine describe_circle(self)
//       class(circle) :: self
//       print *, self%radius
//     end subroutine
//   end module
//
//   program draw
//     use shapes_ext
//     type(shape) :: s
//     type(circle) :: c(3)
//     s%area = 1;  c(1)%radius = 2
//     call show_all
//   contains
//     subroutine show_all
//       call s%describe();  call c(1)%describe()
//     end subroutine
//   end program

// TYPE name [, EXTENDS(parent)] with one REAL component and the binding
// DESCRIBE => proc; parent 0: none.
Symptr shape_type(const char *name, Symptr parent, const char *component, const char *proc)
{
    Symptr t = ideclare_symbol(S(name), S_TYPE);
    begin_scope(SCOPE_DERIVED_TYPE);
    iname_scope(t);
    if (parent != 0) extends_type(t, parent);
    set_component(new_component(S(component)), of(DT_REAL), 0, 0, 0);
    Symptr b = new_type_bound_procedure(S("DESCRIBE"));
    EXPECT_NE(b, 0u) << name;
    Symptr p = ibound_proc_name(S(proc));
    if (b != 0) set_tbp_proc(b, p);
    end_scope();
    return t;
}

// SUBROUTINE proc(self) with CLASS(type) :: self, a module procedure.
void describe_proc(const char *proc, Symptr type)
{
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr p = new_scope(S(proc), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(p, 0u) << proc;
    yydtype(p, of(DT_SUBROUTINE));
    Symptr self = new_dummy_arg(S("SELF"));
    poly_dtype(self, of(type));
    used(self);
    end_scope();
}

void build_shapes_base()
{
    Symptr shape = shape_type("SHAPE", 0, "AREA", "DESCRIBE_SHAPE");
    describe_proc("DESCRIBE_SHAPE", shape);
}

void build_shapes_ext()
{
    Symptr m = use_module(S("SHAPES_BASE"), 0, 0);
    ASSERT_NE(m, 0u);
    end_use_statement(m);
    Symptr circle = shape_type("CIRCLE", iget_symbol(S("SHAPE"), S_TYPE), "RADIUS",
                               "DESCRIBE_CIRCLE");
    describe_proc("DESCRIBE_CIRCLE", circle);
}

// With renamed: use shapes_ext, only: shape, round => circle, and
// type(round) :: c(3).
class ProgramScenarioTypes : public ProgramScenario {
protected:
    void run(bool renamed);
};

TEST_F(ProgramScenarioTypes, ExtendedTypeWithOverridingBindingInASecondModule) { run(false); }

TEST_F(ProgramScenarioTypes, ExtendedTypeRenamedOnUse) { run(true); }

void ProgramScenarioTypes::run(bool renamed)
{
    module_loader::define_module("SHAPES_BASE", build_shapes_base);
    module_loader::define_module("SHAPES_EXT", build_shapes_ext);

    Symptr draw;
    Scope *ds = open_unit("DRAW", PK_MAIN, &draw);
    ASSERT_NE(draw, 0u);
    Symptr m = use_module(S("SHAPES_EXT"), renamed ? 1 : 0, 0);
    ASSERT_NE(m, 0u);
    if (renamed) {
        use_list(m, S("SHAPE"), 0);
        use_list(m, S("CIRCLE"), S("ROUND"));
    }
    end_use_statement(m);
    const char *circle_name = renamed ? "ROUND" : "CIRCLE";
    Symptr s = variable("S", of(iget_symbol(S("SHAPE"), S_TYPE)));
    Symptr c = variable("C", of(iget_symbol(S(circle_name), S_TYPE)));
    set_array_dimensions(c, 1, 0);
    fill_bounds(c, {3});
    set_and_used(s);
    set_and_used(c);
    flag(iget_symbol(S("SHOW_ALL"), S_PROCEDURE), ATTR_INVOKED);
    Scope *inner = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr show_all = new_scope(S("SHOW_ALL"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(show_all, 0u);
    yydtype(show_all, of(DT_SUBROUTINE));
    flag(iget_symbol(S("S"), S_VARIABLE), ATTR_ACTUAL_ARG);
    flag(iget_symbol(S("C"), S_VARIABLE), ATTR_ACTUAL_ARG);
    end_scope();
    end_scope();
    ASSERT_EQ(current_scope, global_scope);

    expect_silence();
    EXPECT_EQ(module_loader::loads("SHAPES_BASE"), 1);

    Scope *base = module_scope("SHAPES_BASE");
    Scope *ext = module_scope("SHAPES_EXT");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(ext, nullptr);
    Symbol *shape = local("SHAPE", base);
    Symbol *circle = local("CIRCLE", ext);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(shape->sclass, S_TYPE);
    ASSERT_EQ(circle->sclass, S_TYPE);

    // The program's variables, typed with the types themselves.
    expect_seen({"S", S_VARIABLE, find_symptr(shape), 0, 0, {}, 11}, ds, "DRAW");
    expect_seen({"C", S_VARIABLE, find_symptr(circle), 0, 0, {3}, -1}, ds, "DRAW");
    EXPECT_EQ(seen("SHAPE", ds), shape);
    EXPECT_EQ(seen(circle_name, ds), circle);
    EXPECT_EQ(seen(circle_name, inner), circle);
    if (renamed) {
        EXPECT_EQ(find_symbol(S("CIRCLE"), S_NAME, ds), nullptr);
        EXPECT_EQ(find_symbol(S("DESCRIBE_SHAPE"), S_NAME, ds), nullptr);
    }
    // SHOW_ALL reaches them in the main program's static storage.
    Symbol *draw_sym = symptr_to_symbolptr(draw);
    for (const char *name : {"S", "C"}) {
        Symbol *v = local(name, ds);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(seen(name, inner), v) << name;
        EXPECT_TRUE(v->flags & ATTR_INNER_REF) << name;
        EXPECT_EQ(times_listed(draw_sym->proc.host_list2, v), 1) << name;
        EXPECT_FALSE(listed(draw_sym->proc.host_list1, v)) << name;
        EXPECT_EQ(v->storage_class, 11) << name;
    }
    expect_seen({"S", S_VARIABLE, find_symptr(shape), 0, 0, {}, 11}, inner, "SHOW_ALL");
    expect_seen({"C", S_VARIABLE, find_symptr(circle), 0, 0, {3}, 11}, inner, "SHOW_ALL");

    // CIRCLE extends SHAPE; both extensible.
    EXPECT_EQ(circle->dt.parent_type, find_symptr(shape));
    EXPECT_EQ(circle->dt.extension_depth, shape->dt.extension_depth + 1);
    EXPECT_EQ(parent_type_of(circle), shape);
    EXPECT_TRUE(shape->dt.type_flags & TF_EXTENSIBLE);
    EXPECT_TRUE(circle->dt.type_flags & TF_EXTENSIBLE);
    EXPECT_TRUE(is_extension_of(find_symptr(shape), find_symptr(circle)));
    bool radius = false;
    for (Symbol *k = circle->dt.first_component; k != nullptr; k = k->comp.next_component)
        if (k->name == S("RADIUS")) radius = k->type == DT_REAL;
    EXPECT_TRUE(radius);
    EXPECT_NE(existing_component(S("RADIUS"), circle->dt.own_scope, 0), 0u);

    // The bindings: CIRCLE's DESCRIBE overrides SHAPE's, each bound to its
    // module procedure.
    Symbol *base_b = shape->dt.bindings;
    Symbol *ext_b = circle->dt.bindings;
    ASSERT_NE(base_b, nullptr);
    ASSERT_NE(ext_b, nullptr);
    EXPECT_EQ(base_b->sclass, S_TBP);
    EXPECT_EQ(ext_b->sclass, S_TBP);
    EXPECT_EQ(base_b->name, S("DESCRIBE"));
    EXPECT_EQ(ext_b->name, S("DESCRIBE"));
    EXPECT_EQ(ext_b->tbp.overridden, base_b);
    Symbol *ds_proc = local("DESCRIBE_SHAPE", base);
    Symbol *dc_proc = local("DESCRIBE_CIRCLE", ext);
    ASSERT_NE(ds_proc, nullptr);
    ASSERT_NE(dc_proc, nullptr);
    EXPECT_EQ(ds_proc->pkind, PK_MODULE);
    EXPECT_EQ(dc_proc->pkind, PK_MODULE);
    ASSERT_NE(base_b->tbp.procedure, nullptr);
    ASSERT_NE(ext_b->tbp.procedure, nullptr);
    EXPECT_EQ(ultimate_link_target(base_b->tbp.procedure), ds_proc);
    EXPECT_EQ(ultimate_link_target(ext_b->tbp.procedure), dc_proc);
    std::vector<Symbol *> table;
    for (Symbol_cell *k = circle->dt.binding_table; k != nullptr && table.size() < 10; k = k->next)
        table.push_back(k->sym);
    EXPECT_EQ(table, std::vector<Symbol *>{ext_b});

    // SELF is polymorphic in each.
    Scope *dcs = get_scope(dc_proc->proc.own_scope_id);
    Symbol *self = seen("SELF", dcs);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->type, find_symptr(circle));
    EXPECT_TRUE(self->eeflags & EEATTR_CLASS);
    EXPECT_EQ(self->storage_class, 3);
}

// ---------------------------------------------------------------------------
// 4.
//   module geometry
//     real :: pi = 3.14159
//     interface
//       module function area(r) result(a)
//         real, intent(in) :: r
//         real :: a
//       end function
//       module subroutine reset()
//       end subroutine
//     end interface
//   end module
//
//   submodule (geometry) geometry_impl
//   contains
//     module procedure area
//       a = pi * squared()
//     contains
//       real function squared()
//         squared = r * r
//       end function
//     end procedure
//     module subroutine reset()
//       pi = 3.14159
//     end subroutine
//   end submodule
//
//   program circles
//     use geometry
//     real :: x
//     call reset
//     x = area(2.0)
//   end program

// An interface body opens a non-nested scope, as the reader reads one on its
// own; nested: opened under the module like any other subprogram scope.
bool geometry_nested = false;

void open_interface_body()
{
    if (geometry_nested) begin_scope(SCOPE_PROGRAM_UNIT);
    else begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
}

void close_interface_body()
{
    if (geometry_nested) end_scope();
    else end_nonnested_scope();
}

void build_geometry()
{
    Scope *module = current_scope;
    Symptr pi = variable("PI", of(DT_REAL));
    flag(pi, ATTR_INITIALISED);

    open_interface_body();
    Symptr area = new_scope(S("AREA"), S_PROCEDURE, PK_SEPARATE_INTERFACE, 0);
    ASSERT_NE(area, 0u);
    Symptr r = new_dummy_arg(S("R"));
    Symptr a = ideclare_symbol(S("A"), S_VARIABLE);
    declare_result(a);
    yydtype(r, of(DT_REAL));
    set_intent(r, 1);
    yydtype(a, of(DT_REAL));
    close_interface_body();
    ASSERT_EQ(current_scope, module);

    open_interface_body();
    Symptr reset = new_scope(S("RESET"), S_PROCEDURE, PK_SEPARATE_INTERFACE, 0);
    ASSERT_NE(reset, 0u);
    yydtype(reset, of(DT_SUBROUTINE));
    close_interface_body();
    ASSERT_EQ(current_scope, module);
}

class ProgramScenarioSeparate : public ProgramScenario {
protected:
    // The submodule's information is read before the program's, or after
    // the program has loaded the module through its USE.
    void run(bool submodule_first = true);
    void read_submodule();
    void read_program();

    Symptr sub = 0, area_body = 0, reset_body = 0, circles = 0;
    Scope *subs = nullptr, *area_body_scope = nullptr, *reset_body_scope = nullptr,
          *cs = nullptr, *squared_scope = nullptr;
};

void ProgramScenarioSeparate::read_submodule()
{
    current_scope = global_scope;
    sub = old_submodule(S("GEOMETRY"), 0, S("GEOMETRY_IMPL"));
    ASSERT_NE(sub, 0u);
    subs = current_scope;
    EXPECT_EQ(subs->kind, SCOPE_SUBMODULE);
    EXPECT_EQ(module_loader::loads("GEOMETRY"), 1);

    area_body_scope = begin_scope(SCOPE_PROGRAM_UNIT);
    area_body = isep_mp_subprogram(S("AREA"));
    ASSERT_NE(area_body, 0u);
    flag(iget_symbol(S("A"), S_VARIABLE), ATTR_VALUE_SET);
    used(iget_symbol(S("PI"), S_VARIABLE));
    flag(iget_symbol(S("SQUARED"), S_PROCEDURE), ATTR_INVOKED);
    squared_scope = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr squared = new_scope(S("SQUARED"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(squared, 0u);
    yydtype(squared, of(DT_REAL));
    used(iget_symbol(S("R"), S_VARIABLE));
    flag(squared, ATTR_VALUE_SET);
    end_scope();
    end_scope();
    EXPECT_EQ(current_scope, subs);

    reset_body_scope = begin_scope(SCOPE_PROGRAM_UNIT);
    reset_body = new_scope(S("RESET"), S_PROCEDURE, -PK_SEPARATE, 0);
    ASSERT_NE(reset_body, 0u);
    yydtype(reset_body, of(DT_SUBROUTINE));
    flag(iget_symbol(S("PI"), S_VARIABLE), ATTR_VALUE_SET);
    end_scope();
    EXPECT_EQ(current_scope, subs);
    end_scope();
    EXPECT_EQ(current_scope, global_scope);
}

void ProgramScenarioSeparate::read_program()
{
    cs = open_unit("CIRCLES", PK_MAIN, &circles);
    ASSERT_NE(circles, 0u);
    Symptr m = use_module(S("GEOMETRY"), 0, 0);
    ASSERT_NE(m, 0u);
    end_use_statement(m);
    set_and_used(variable("X", of(DT_REAL)));
    flag(iget_symbol(S("RESET"), S_PROCEDURE), ATTR_INVOKED);
    flag(iget_symbol(S("AREA"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
}

void ProgramScenarioSeparate::run(bool submodule_first)
{
    module_loader::define_module("GEOMETRY", build_geometry);
    if (submodule_first) {
        read_submodule();
        ASSERT_FALSE(HasFatalFailure());
        read_program();
    } else {
        read_program();
        ASSERT_FALSE(HasFatalFailure());
        read_submodule();
    }
    ASSERT_FALSE(HasFatalFailure());

    expect_silence();
    EXPECT_EQ(module_loader::loads("GEOMETRY"), 1);

    Scope *geometry = module_scope("GEOMETRY");
    ASSERT_NE(geometry, nullptr);
    Symbol *gm = geometry->own_symbol;
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->mod.module_flags & MODULE_HAS_SEPARATE_PROCS);
    EXPECT_EQ(gm->mod.n_undefined_smp, 0);
    Symbol *s = symptr_to_symbolptr(sub);
    EXPECT_EQ(s->sclass, S_SUBMODULE);
    EXPECT_EQ(s->submod.ancestor, gm);
    EXPECT_EQ(subs->parent, geometry);

    Symbol *area = local("AREA", geometry);
    Symbol *reset = local("RESET", geometry);
    Symbol *pi = local("PI", geometry);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(reset, nullptr);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->storage_class, 1);

    // Each interface knows its body was met; each body is a separate module
    // procedure of the submodule that names its interface.
    struct Pair {
        Symbol *iface;
        Symptr body;
        Scope *body_scope;
        uint32_t type;
    } pairs[] = {{area, area_body, area_body_scope, DT_REAL},
                 {reset, reset_body, reset_body_scope, DT_SUBROUTINE}};
    for (const Pair &p : pairs) {
        std::string name = strptr_to_charp(p.iface->name);
        EXPECT_EQ(p.iface->sclass, S_PROCEDURE) << name;
        EXPECT_EQ(p.iface->pkind, PK_SEPARATE_INTERFACE) << name;
        EXPECT_TRUE(p.iface->eeflags & EEATTR_DEFINED) << name;
        EXPECT_EQ(p.iface->type, p.type) << name;
        Symbol *b = symptr_to_symbolptr(p.body);
        EXPECT_NE(b, p.iface) << name;
        EXPECT_EQ(b->sclass, S_PROCEDURE) << name;
        EXPECT_EQ(b->pkind, PK_SEPARATE) << name;
        EXPECT_EQ(b->proc.interface, find_symptr(p.iface)) << name;
        EXPECT_EQ(b->scope_id, subs->id) << name;
        EXPECT_EQ(b->proc.own_scope_id, p.body_scope->id) << name;
        EXPECT_EQ(b->type, p.type) << name;
        EXPECT_TRUE(listed(s->submod.modprocs, b)) << name;
    }

    // Inside AREA's body: its own result, the interface's dummy, the
    // module's PI.
    Symbol *body = symptr_to_symbolptr(area_body);
    Symbol *result = result_variable(body);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->scope_id, area_body_scope->id);
    EXPECT_EQ(result->storage_class, 4);
    EXPECT_EQ(seen("A", area_body_scope), result);
    expect_seen({"A", S_VARIABLE, DT_REAL, 0, 0, {}, 4}, area_body_scope, "AREA's body");
    Symbol *r = seen("R", area_body_scope);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(area->proc.dummies, nullptr);
    EXPECT_EQ(r, area->proc.dummies->sym);
    EXPECT_EQ(r->intent, 1);
    expect_seen({"R", S_VARIABLE, DT_REAL, 0, 0, {}, 12}, area_body_scope, "AREA's body");
    EXPECT_EQ(seen("PI", area_body_scope), pi);
    EXPECT_EQ(seen("PI", reset_body_scope), pi);

    // The body's internal SQUARED uses the dummy R: the dummy is reached in
    // the body's frame and listed there.
    EXPECT_EQ(seen("R", squared_scope), r);
    EXPECT_TRUE(r->flags & ATTR_INNER_REF);
    EXPECT_EQ(times_listed(body->proc.host_list1, r), 1);
    EXPECT_FALSE(listed(body->proc.host_list2, r));
    EXPECT_EQ(r->storage_class, 12);
    Symbol *squared = local("SQUARED", area_body_scope);
    ASSERT_NE(squared, nullptr);
    EXPECT_EQ(squared->pkind, PK_INTERNAL);
    EXPECT_TRUE(listed(body->proc.internal_procs, squared));
    EXPECT_EQ(seen("SQUARED", area_body_scope), squared);

    // The program reaches the interfaces and the module's variable.
    EXPECT_EQ(seen("AREA", cs), area);
    EXPECT_EQ(seen("RESET", cs), reset);
    EXPECT_EQ(seen("PI", cs), pi);
    expect_seen({"AREA", S_PROCEDURE, DT_REAL, 0, 0, {}, -1}, cs, "CIRCLES");
    expect_seen({"PI", S_VARIABLE, DT_REAL, 0, 0, {}, 1}, cs, "CIRCLES");
    expect_seen({"X", S_VARIABLE, DT_REAL, 0, 0, {}, 1}, cs, "CIRCLES");
}

TEST_F(ProgramScenarioSeparate, InterfaceBodiesReadOnTheirOwn)
{
    geometry_nested = false;
    run();
}

// Opened with begin_scope under the module, an interface body is counted
// as a separate module procedure of the module all the same, and its body
// in the submodule counts it off.
TEST_F(ProgramScenarioSeparate, InterfaceBodiesNestedInTheModule)
{
    geometry_nested = true;
    run();
}

TEST_F(ProgramScenarioSeparate, SubmoduleReadAfterTheProgram)
{
    geometry_nested = false;
    run(false);
}

// ---------------------------------------------------------------------------
// 6.
//   block data init
//     integer :: n
//     real :: table(4)
//     common /params/ n, table
//     data n /4/, table /1.0, 2.0, 3.0, 4.0/
//   end block data
//
//   subroutine show(k)
//     integer :: k
//     integer :: n
//     real :: table(4)
//     common /params/ n, table
//     real :: factor, scratch(2)
//     common scratch
//     namelist /settings/ n, factor
//     factor = table(k) * n
//     call dump
//   contains
//     subroutine dump
//       write (*, nml=settings)
//     end subroutine
//   end subroutine
//
//   program tables
//     integer :: n
//     real :: table(4)
//     common /params/ n, table
//     real :: scratch(2)
//     common scratch
//     scratch = 0
//     call show(n)
//   end program

// integer :: n;  real :: table(4);  common /params/ n, table.  The block.
Symptr params_common(bool initialised)
{
    Symptr n = variable("N", of(DT_INTEGER));
    Symptr table = variable("TABLE", of(DT_REAL));
    set_array_dimensions(table, 1, 0);
    fill_bounds(table, {4});
    Symptr block = ideclare_symbol(S("PARAMS"), S_COMMON);
    addto_common(n, block);
    addto_common(table, block);
    if (initialised) {
        flag(n, ATTR_INITIALISED);
        flag(table, ATTR_INITIALISED);
    }
    return block;
}

// real :: scratch(2);  common scratch.  The blank COMMON block.
Symptr blank_common()
{
    Symptr scratch = variable("SCRATCH", of(DT_REAL));
    set_array_dimensions(scratch, 1, 0);
    fill_bounds(scratch, {2});
    Symptr block = ideclare_symbol(S("$common"), S_COMMON);
    addto_common(scratch, block);
    return block;
}

TEST_F(ProgramScenario, CommonBlocksBlockDataAndANamelistGroup)
{
    Symptr init;
    Scope *bd = open_unit("INIT", PK_BLOCK_DATA, &init);
    ASSERT_NE(init, 0u);
    Symptr bd_block = params_common(true);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);

    Symptr show;
    Scope *ss = open_unit("SHOW", PK_EXTERNAL, &show);
    ASSERT_NE(show, 0u);
    yydtype(show, of(DT_SUBROUTINE));
    Symptr k = new_dummy_arg(S("K"));
    yydtype(k, of(DT_INTEGER));
    Symptr show_block = params_common(false);
    Symptr factor = variable("FACTOR", of(DT_REAL));
    Symptr show_blank = blank_common();
    Symptr settings = ideclare_symbol(S("SETTINGS"), S_NAMELIST);
    ngo_symbol(S("N"), settings);
    ngo_symbol(S("FACTOR"), settings);
    used(k);
    used(iget_symbol(S("TABLE"), S_VARIABLE));
    used(iget_symbol(S("N"), S_VARIABLE));
    flag(factor, ATTR_VALUE_SET);
    flag(iget_symbol(S("DUMP"), S_PROCEDURE), ATTR_INVOKED);
    Scope *dump_scope = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr dump = new_scope(S("DUMP"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(dump, 0u);
    yydtype(dump, of(DT_SUBROUTINE));
    // NML= names the group as a name of any class.
    Symptr group_seen = iget_symbol(S("SETTINGS"), S_NAME);
    ASSERT_NE(group_seen, 0u);
    used(group_seen);
    end_scope();
    end_scope();
    ASSERT_EQ(current_scope, global_scope);

    Symptr tables;
    Scope *ts = open_unit("TABLES", PK_MAIN, &tables);
    ASSERT_NE(tables, 0u);
    Symptr main_block = params_common(false);
    Symptr main_blank = blank_common();
    flag(iget_symbol(S("SCRATCH"), S_VARIABLE), ATTR_VALUE_SET);
    flag(iget_symbol(S("N"), S_VARIABLE), ATTR_ACTUAL_ARG);
    flag(iget_symbol(S("SHOW"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);

    expect_silence();

    EXPECT_EQ(symptr_to_symbolptr(init)->pkind, PK_BLOCK_DATA);
    EXPECT_EQ(symptr_to_symbolptr(tables)->pkind, PK_MAIN);

    // Each unit's own PARAMS, its members in order, each member in COMMON
    // with the declared type and bounds.
    struct Unit {
        const char *name;
        Scope *scope;
        Symptr block;
    } units[] = {{"INIT", bd, bd_block}, {"SHOW", ss, show_block}, {"TABLES", ts, main_block}};
    for (const Unit &u : units) {
        Symbol *b = symptr_to_symbolptr(u.block);
        EXPECT_EQ(b->sclass, S_COMMON) << u.name;
        EXPECT_EQ(b->scope_id, u.scope->id) << u.name;
        Symbol *found = find_symbol(S("PARAMS"), S_COMMON, u.scope);
        EXPECT_EQ(found, b) << u.name;
        std::vector<Symbol *> members;
        for (Symbol_cell *c = b->common.members; c != nullptr && members.size() < 10; c = c->next)
            members.push_back(c->sym);
        ASSERT_EQ(members.size(), 2u) << u.name;
        EXPECT_EQ(members[0], seen("N", u.scope)) << u.name;
        EXPECT_EQ(members[1], seen("TABLE", u.scope)) << u.name;
        for (Symbol *m : members) {
            EXPECT_EQ(m->scope_id, u.scope->id) << u.name;
            EXPECT_EQ(m->target, b) << u.name;
        }
        expect_seen({"N", S_VARIABLE, DT_INTEGER, 0, 0, {}, 5}, u.scope, u.name);
        expect_seen({"TABLE", S_VARIABLE, DT_REAL, 0, 0, {4}, 5}, u.scope, u.name);
    }
    EXPECT_TRUE(seen("N", bd)->flags & ATTR_INITIALISED);
    // The blank COMMON of SHOW and of TABLES.
    for (const Unit &u : {Unit{"SHOW", ss, show_blank}, Unit{"TABLES", ts, main_blank}}) {
        Symbol *b = symptr_to_symbolptr(u.block);
        EXPECT_EQ(b->sclass, S_COMMON) << u.name;
        EXPECT_EQ(find_symbol(S("$common"), S_COMMON, u.scope), b) << u.name;
        ASSERT_NE(b->common.members, nullptr) << u.name;
        EXPECT_EQ(b->common.members->sym, seen("SCRATCH", u.scope)) << u.name;
        EXPECT_EQ(b->common.members->next, nullptr) << u.name;
        expect_seen({"SCRATCH", S_VARIABLE, DT_REAL, 0, 0, {2}, 5}, u.scope, u.name);
        EXPECT_EQ(seen("SCRATCH", u.scope)->target, b) << u.name;
    }

    // The NAMELIST group of SHOW lists its objects in order.
    Symbol *g = symptr_to_symbolptr(settings);
    EXPECT_EQ(g->sclass, S_NAMELIST);
    EXPECT_EQ(find_symbol(S("SETTINGS"), S_NAMELIST, ss), g);
    std::vector<Symbol *> objects;
    for (Symbol_cell *c = g->group.objects; c != nullptr && objects.size() < 10; c = c->next)
        objects.push_back(c->sym);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], seen("N", ss));
    EXPECT_EQ(objects[1], symptr_to_symbolptr(factor));
    for (Symbol *o : objects) EXPECT_TRUE(o->flags & ATTR_IN_NAMELIST);
    EXPECT_EQ(seen("SETTINGS", dump_scope), g);
    // DUMP writes the group: its objects are reached from an inner scope.
    // FACTOR is listed in SHOW's frame; N lives in COMMON and is not.
    Symbol *show_sym = symptr_to_symbolptr(show);
    Symbol *f = symptr_to_symbolptr(factor);
    EXPECT_TRUE(f->flags & ATTR_INNER_REF);
    EXPECT_EQ(times_listed(show_sym->proc.host_list1, f), 1);
    EXPECT_FALSE(listed(show_sym->proc.host_list2, f));
    EXPECT_EQ(f->storage_class, 12);
    EXPECT_FALSE(listed(show_sym->proc.host_list1, objects[0]) ||
                 listed(show_sym->proc.host_list2, objects[0]));
    EXPECT_EQ(objects[0]->storage_class, 5);
    expect_seen({"FACTOR", S_VARIABLE, DT_REAL, 0, 0, {}, 12}, ss, "SHOW");
    expect_seen({"K", S_VARIABLE, DT_INTEGER, 0, 0, {}, 3}, ss, "SHOW");
    // TABLES calls SHOW through an implicit interface of its own.
    Symbol *call = seen("SHOW", ts);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->sclass, S_PROCEDURE);
    EXPECT_EQ(call->scope_id, ts->id);
    EXPECT_EQ(call->pkind, PK_IMPLICIT_EXTERNAL);
}

} // namespace
