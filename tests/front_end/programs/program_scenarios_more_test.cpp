// More whole, correct programs entered as the information-file reader enters
// them, through the front end's own calls, with every scope ended: defined
// operators and assignment, generic and defined-output bindings, type
// parameters, ENTRY points, statement functions, procedure pointers,
// IMPORT, BLOCK and ASSOCIATE constructs, and a diamond of modules.  Each
// must close in silence and leave what the debugger reads in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "symbols/components.h"
#include "symbols/dummy_arguments.h"
#include "symbols/end_of_scope.h"
#include "symbols/end_of_units.h"
#include "core/parse_tree.h"
#include "types/type_params.h"
#include "module_loader_fixture.h"
#include "symbols/module_use.h"
#include "symbols/name_entry.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scope_checks.h"
#include "program_builders.h"
#include "program_scenario_fixture.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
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

// Parse-tree node types of a statement-function definition's head.
constexpr uint32_t NODE_FUNCTION_REFERENCE = 128, NODE_NAME = 171;

using ProgramScenarioMore = program_scenarios::Program_scenario;
using namespace program_scenarios;

// A module procedure of the current module: a function of the given
// result type, or a subroutine (SUBROUTINE); its dummies with their types
// and INTENTs, all used; a function sets its value.
struct Dummy {
    const char *name;
    Type_spec spec;
    int intent;
};

Scope *module_procedure(const char *name, const Type_spec &type, const std::vector<Dummy> &dummies)
{
    Scope *s = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr p = new_scope(S(name), S_PROCEDURE, PK_MODULE, 0);
    EXPECT_NE(p, 0u) << name;
    yydtype(p, type);
    for (const Dummy &d : dummies) {
        Symptr a = new_dummy_arg(S(d.name));
        yydtype(a, d.spec);
        if (d.intent != 0) set_intent(a, d.intent);
        if (d.intent != 2) used(a);
        if (d.intent != 1) flag(a, ATTR_VALUE_SET);
    }
    if (type.type != DT_SUBROUTINE) flag(p, ATTR_VALUE_SET);
    end_scope();
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
//   module vectors
//     type vec
//       real :: x, y
//     end type
//     interface operator(+)
//       module procedure add_vec
//     end interface
//     interface assignment(=)
//       module procedure assign_real
//     end interface
//   contains
//     type(vec) function add_vec(a, b)
//       type(vec), intent(in) :: a, b
//       add_vec = vec(a%x + b%x, a%y + b%y)
//     end function
//     subroutine assign_real(v, r)
//       type(vec), intent(out) :: v
//       real, intent(in) :: r
//       v%x = r;  v%y = r
//     end subroutine
//   end module
//
//   program sum_vectors
//     use vectors
//     type(vec) :: p, q, r
//     p = 1.0;  q = 2.0;  r = p + q
//     print *, r
//   end program

void build_vectors()
{
    Symptr vec = begin_type("VEC");
    component("X", of(DT_REAL));
    component("Y", of(DT_REAL));
    end_scope();

    Symbol *plus = load_generic_symbol(S("+"));
    ASSERT_NE(plus, nullptr);
    module_proc(S("ADD_VEC"), find_symptr(plus));
    Symbol *assign = load_generic_symbol(equals_string);
    ASSERT_NE(assign, nullptr);
    module_proc(S("ASSIGN_REAL"), find_symptr(assign));

    module_procedure("ADD_VEC", of(vec), {{"A", of(vec), 1}, {"B", of(vec), 1}});
    module_procedure("ASSIGN_REAL", of(DT_SUBROUTINE), {{"V", of(vec), 2}, {"R", of(DT_REAL), 1}});
}

TEST_F(ProgramScenarioMore, DefinedOperatorAndAssignmentOfModuleProcedures)
{
    module_loader::define_module("VECTORS", build_vectors);
    Symptr prog;
    Scope *ps = open_unit("SUM_VECTORS", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("VECTORS"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    Symptr vec = iget_symbol(S("VEC"), S_TYPE);
    for (const char *name : {"P", "Q", "R"}) set_and_used(variable(name, of(vec)));
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("VECTORS");
    ASSERT_NE(ms, nullptr);
    Symbol *plus = local("+", ms);
    Symbol *assign = local("=", ms);
    ASSERT_NE(plus, nullptr);
    ASSERT_NE(assign, nullptr);
    ASSERT_EQ(plus->sclass, S_GENERIC);
    ASSERT_EQ(assign->sclass, S_GENERIC);
    Symbol *add_vec = local("ADD_VEC", ms);
    Symbol *assign_real = local("ASSIGN_REAL", ms);
    ASSERT_NE(add_vec, nullptr);
    ASSERT_NE(assign_real, nullptr);
    EXPECT_EQ(add_vec->pkind, PK_MODULE);
    EXPECT_EQ(assign_real->pkind, PK_MODULE);
    std::vector<Symbol *> plus_specifics, assign_specifics;
    for (Symbol *s : items(plus->gen.specifics)) plus_specifics.push_back(ultimate_target(s));
    for (Symbol *s : items(assign->gen.specifics)) assign_specifics.push_back(ultimate_target(s));
    EXPECT_EQ(plus_specifics, std::vector<Symbol *>{add_vec});
    EXPECT_EQ(assign_specifics, std::vector<Symbol *>{assign_real});
    EXPECT_EQ(add_vec->type, vec == 0 ? 0 : find_symptr(local("VEC", ms)));
    EXPECT_EQ(assign_real->type, DT_SUBROUTINE);

    // The defined assignment marks the module and the program that uses it;
    // the operators are found from the program.
    EXPECT_TRUE(ms->flags & SCOPE_HAS_ASSIGNMENT);
    EXPECT_TRUE(ps->flags & SCOPE_HAS_ASSIGNMENT);
    EXPECT_EQ(lookup_operator(ps, S("+")), plus);
    EXPECT_EQ(lookup_operator(ps, equals_string), assign);
    EXPECT_TRUE(listed(ms->generics, plus));
    EXPECT_TRUE(listed(ms->generics, assign));

    Symbol *vec_type = local("VEC", ms);
    ASSERT_NE(vec_type, nullptr);
    for (const char *name : {"P", "Q", "R"})
        expect_seen({name, S_VARIABLE, find_symptr(vec_type), 0, 0, {}, 1}, ps, "SUM_VECTORS");
    EXPECT_EQ(seen("VEC", ps), vec_type);
    Scope *avs = get_scope(assign_real->proc.own_scope_id);
    expect_seen({"V", S_VARIABLE, find_symptr(vec_type), 0, 0, {}, 3}, avs, "ASSIGN_REAL");
    expect_seen({"R", S_VARIABLE, DT_REAL, 0, 0, {}, 3}, avs, "ASSIGN_REAL");
}

// ---------------------------------------------------------------------------
//   module accounts
//     type :: account
//       real :: balance
//     contains
//       procedure :: add_int, add_real
//       generic :: add => add_int, add_real
//       procedure :: write_acct
//       generic :: write(formatted) => write_acct
//     end type
//     type, extends(account) :: savings
//       real :: rate
//     contains
//       procedure :: add_double
//       generic :: add => add_double
//     end type
//   contains
//     subroutine add_int(self, n)         ! class(account), integer
//     subroutine add_real(self, x)        ! class(account), real
//     subroutine add_double(self, d)      ! class(savings), real(8)
//     subroutine write_acct(dtv, unit, iotype, vlist, iostat, iomsg)
//   end module
//
//   program bank
//     use accounts
//     type(savings) :: s
//     call s%add(1);  call s%add(2.0);  call s%add(3d0)
//     print '(dt)', s
//   end program

namespace {

Symptr specific_binding(const char *name)
{
    Symptr b = new_type_bound_procedure(S(name));
    EXPECT_NE(b, 0u) << name;
    Symptr p = ibound_proc_name(S(name));
    if (b != 0) set_tbp_proc(b, p);
    return b;
}

Symptr generic_binding(const char *name, const std::vector<const char *> &specifics)
{
    Symptr g = ideclare_symbol(S(name), S_GENERIC);
    EXPECT_NE(g, 0u) << name;
    for (const char *s : specifics) add_tbp_name_to_generic(S(s), g);
    return g;
}

void self_procedure(const char *name, Symptr type, const std::vector<Dummy> &rest)
{
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr p = new_scope(S(name), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(p, 0u) << name;
    yydtype(p, of(DT_SUBROUTINE));
    Symptr self = new_dummy_arg(S("SELF"));
    poly_dtype(self, of(type));
    used(self);
    flag(self, ATTR_VALUE_SET);
    for (const Dummy &d : rest) {
        Symptr a = new_dummy_arg(S(d.name));
        yydtype(a, d.spec);
        if (d.intent != 0) set_intent(a, d.intent);
        if (d.intent != 2) used(a);
        if (d.intent != 1) flag(a, ATTR_VALUE_SET);
    }
    end_scope();
}

void build_accounts()
{
    Symptr account = begin_type("ACCOUNT");
    component("BALANCE", of(DT_REAL));
    specific_binding("ADD_INT");
    specific_binding("ADD_REAL");
    generic_binding("ADD", {"ADD_INT", "ADD_REAL"});
    specific_binding("WRITE_ACCT");
    generic_binding("WRITE(FORMATTED)", {"WRITE_ACCT"});
    end_scope();

    Symptr savings = begin_type("SAVINGS");
    extends_type(savings, account);
    component("RATE", of(DT_REAL));
    specific_binding("ADD_DOUBLE");
    generic_binding("ADD", {"ADD_DOUBLE"});
    end_scope();

    self_procedure("ADD_INT", account, {{"N", of(DT_INTEGER), 1}});
    self_procedure("ADD_REAL", account, {{"X", of(DT_REAL), 1}});
    self_procedure("ADD_DOUBLE", savings, {{"D", of(DT_REAL, 0, 8), 1}});
    self_procedure("WRITE_ACCT", account,
                   {{"UNIT", of(DT_INTEGER), 1},
                    {"IOTYPE", of(DT_CHARACTER, LEN_ASSUMED), 1},
                    {"IOSTAT", of(DT_INTEGER), 2},
                    {"IOMSG", of(DT_CHARACTER, LEN_ASSUMED), 3}});
}

} // namespace

TEST_F(ProgramScenarioMore, GenericAndDefinedOutputBindingsExtendedWithASpecific)
{
    module_loader::define_module("ACCOUNTS", build_accounts);
    Symptr prog;
    Scope *ps = open_unit("BANK", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("ACCOUNTS"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    set_and_used(variable("S", of(iget_symbol(S("SAVINGS"), S_TYPE))));
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("ACCOUNTS");
    ASSERT_NE(ms, nullptr);
    Symbol *account = local("ACCOUNT", ms);
    Symbol *savings = local("SAVINGS", ms);
    ASSERT_NE(account, nullptr);
    ASSERT_NE(savings, nullptr);
    EXPECT_EQ(parent_type_of(savings), account);
    expect_seen({"S", S_VARIABLE, find_symptr(savings), 0, 0, {}, 1}, ps, "BANK");

    // ACCOUNT's ADD has its two specifics; SAVINGS' ADD has all three.
    Scope *as = account->dt.own_scope;
    Scope *ss = savings->dt.own_scope;
    ASSERT_NE(as, nullptr);
    ASSERT_NE(ss, nullptr);
    Symbol *add_a = find_in_scope(S("ADD"), S_GENERIC, as, 1, 0);
    Symbol *add_s = find_in_scope(S("ADD"), S_GENERIC, ss, 1, 0);
    ASSERT_NE(add_a, nullptr);
    ASSERT_NE(add_s, nullptr);
    auto names = [](const Symbol_cell *c) {
        std::vector<std::string> v;
        for (Symbol *s : items(c)) v.push_back(strptr_to_charp(s->name));
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(names(add_a->gen.specifics), (std::vector<std::string>{"ADD_INT", "ADD_REAL"}));
    EXPECT_EQ(names(add_s->gen.specifics),
              (std::vector<std::string>{"ADD_DOUBLE", "ADD_INT", "ADD_REAL"}));
    // Each specific binding is bound to its module procedure.
    for (Symbol *b : items(add_s->gen.specifics)) {
        ASSERT_EQ(b->sclass, S_TBP);
        ASSERT_NE(b->tbp.procedure, nullptr);
        Symbol *p = ultimate_link_target(b->tbp.procedure);
        EXPECT_EQ(p, local(strptr_to_charp(b->name), ms));
        EXPECT_EQ(p->pkind, PK_MODULE);
    }
    // The defined output is on the type's defined-I/O list, once.
    Symbol *wf = find_in_scope(S("WRITE(FORMATTED)"), S_GENERIC, as, 1, 0);
    ASSERT_NE(wf, nullptr);
    EXPECT_EQ(names(wf->gen.specifics), std::vector<std::string>{"WRITE_ACCT"});
    ASSERT_NE(as->dio_bindings, nullptr);
    EXPECT_EQ(as->dio_bindings->name, S("WRITE(FORMATTED)"));
    EXPECT_EQ(as->dio_bindings->next, nullptr);
    EXPECT_EQ(names(as->dio_bindings->specifics), std::vector<std::string>{"WRITE_ACCT"});
    EXPECT_EQ(ms->dio_bindings, nullptr);
}

// ---------------------------------------------------------------------------
//   module grids
//     type :: grid(k, n)
//       integer, kind :: k = 4
//       integer, len :: n
//       real :: scale
//       character(len=8) :: label
//     end type
//   end module
//
//   program plot
//     use grids
//     type(grid(8, 3)) :: g
//     type(grid(n=5)) :: h(2)
//     g%scale = 1;  h(1)%label = 'h'
//   end program

namespace {

void build_grids()
{
    begin_type("GRID");
    Symptr k = new_type_param(S("K"));
    Symptr n = new_type_param(S("N"));
    ASSERT_NE(k, 0u);
    ASSERT_NE(n, 0u);
    set_type_parameter(k, 1, of(DT_INTEGER));
    set_type_parameter(n, 2, of(DT_INTEGER));
    component("SCALE", of(DT_REAL));
    component("LABEL", of(DT_CHARACTER, 8));
    end_scope();
}

} // namespace

TEST_F(ProgramScenarioMore, ParameterisedDerivedTypeAndVariablesOfIt)
{
    module_loader::define_module("GRIDS", build_grids);
    Symptr prog;
    Scope *ps = open_unit("PLOT", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("GRIDS"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    Symptr grid = iget_symbol(S("GRID"), S_TYPE);
    Kind_param *kv = static_cast<Kind_param *>(malloc90(sizeof(Kind_param)));
    kv[0] = Kind_param{0, 8};
    Len_param *lv = static_cast<Len_param *>(malloc90(sizeof(Len_param)));
    lv[0] = Len_param{LEN_CONSTANT, 3};
    Kind_param_ptr g_kinds = new_kind_params(1, kv);
    Len_param_ptr g_lens = new_len_params(1, lv);
    kv = static_cast<Kind_param *>(malloc90(sizeof(Kind_param)));
    kv[0] = Kind_param{0, 4};
    lv = static_cast<Len_param *>(malloc90(sizeof(Len_param)));
    lv[0] = Len_param{LEN_CONSTANT, 5};
    Kind_param_ptr h_kinds = new_kind_params(1, kv);
    Len_param_ptr h_lens = new_len_params(1, lv);
    Symptr g = variable("G", Type_spec{grid, int64_t(int32_t(g_lens)), int64_t(int32_t(g_kinds))});
    Symptr h = variable("H", Type_spec{grid, int64_t(int32_t(h_lens)), int64_t(int32_t(h_kinds))});
    set_array_dimensions(h, 1, 0);
    fill_bounds(h, {2});
    set_and_used(g);
    set_and_used(h);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("GRIDS");
    ASSERT_NE(ms, nullptr);
    Symbol *type = local("GRID", ms);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->dt.n_kind_params, 1);
    EXPECT_EQ(type->dt.n_len_params, 1);
    std::vector<std::string> params;
    for (Symbol *p : items(type->dt.type_params)) {
        params.push_back(strptr_to_charp(p->name));
        EXPECT_EQ(p->sclass, S_TYPE_PARAM);
        EXPECT_EQ(p->tparam.param_kind, p->name == S("K") ? 1 : 2);
    }
    std::sort(params.begin(), params.end());
    EXPECT_EQ(params, (std::vector<std::string>{"K", "N"}));

    expect_seen({"G", S_VARIABLE, find_symptr(type), int32_t(g_lens), int32_t(g_kinds), {}, 1}, ps,
                "PLOT");
    expect_seen({"H", S_VARIABLE, find_symptr(type), int32_t(h_lens), int32_t(h_kinds), {2}, -1},
                ps, "PLOT");
    Symbol *gs = seen("G", ps);
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(get_kind_param(Kind_param_ptr(gs->kind), 1), 8);
    EXPECT_EQ(get_len_param(Len_param_ptr(gs->len), 1).value, 3);
}

// ---------------------------------------------------------------------------
//   function twice(x)
//     real :: x, twice
//     twice = 2 * x
//     return
//   entry plus_one(y) result(r)
//     real :: y, r
//     r = y + 1
//   end function
//
//   program caller
//     real, external :: twice, plus_one
//     print *, twice(1.0), plus_one(2.0)
//   end program

TEST_F(ProgramScenarioMore, ExternalFunctionWithAnEntryWithAResult)
{
    Symptr twice;
    Scope *fs = open_unit("TWICE", PK_EXTERNAL, &twice);
    ASSERT_NE(twice, 0u);
    yydtype(twice, of(DT_REAL));
    Symptr x = new_dummy_arg(S("X"));
    yydtype(x, of(DT_REAL));
    used(x);
    flag(twice, ATTR_VALUE_SET);
    Symptr e = ideclare_symbol(S("PLUS_ONE"), S_ENTRY);
    ASSERT_NE(e, 0u);
    Scope *es = begin_scope(SCOPE_ENTRY);
    iname_scope(e);
    Symptr y = new_dummy_arg(S("Y"));
    ASSERT_NE(y, 0u);
    Symptr r = ideclare_symbol(S("R"), S_VARIABLE);
    ASSERT_NE(r, 0u);
    declare_result(r);
    end_scope();
    ASSERT_EQ(current_scope, fs);
    yydtype(y, of(DT_REAL));
    yydtype(r, of(DT_REAL));
    used(y);
    flag(r, ATTR_VALUE_SET);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);

    Symptr caller;
    Scope *cs = open_unit("CALLER", PK_MAIN, &caller);
    ASSERT_NE(caller, 0u);
    for (const char *name : {"TWICE", "PLUS_ONE"}) {
        Symptr f = iget_symbol(S(name), S_PROCEDURE);
        yydtype(f, of(DT_REAL));
        set_pclass(f, PK_IMPLICIT_EXTERNAL, 1);
        flag(f, ATTR_INVOKED);
    }
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Symbol *f = symptr_to_symbolptr(twice);
    Symbol *entry = symptr_to_symbolptr(e);
    EXPECT_EQ(f->sclass, S_PROCEDURE);
    EXPECT_EQ(f->type, DT_REAL);
    EXPECT_EQ(entry->sclass, S_ENTRY);
    EXPECT_EQ(entry->type, DT_REAL);
    EXPECT_EQ(items(entry->entry.dummies), std::vector<Symbol *>{symptr_to_symbolptr(y)});
    EXPECT_EQ(items(f->proc.dummies), std::vector<Symbol *>{symptr_to_symbolptr(x)});
    EXPECT_TRUE(f->flags & ATTR_HAS_ENTRIES);
    expect_seen({"X", S_VARIABLE, DT_REAL, 0, 0, {}, 3}, fs, "TWICE");
    expect_seen({"Y", S_VARIABLE, DT_REAL, 0, 0, {}, 3}, fs, "TWICE");
    expect_seen({"R", S_VARIABLE, DT_REAL, 0, 0, {}, -1}, fs, "TWICE");
    expect_seen({"Y", S_VARIABLE, DT_REAL, 0, 0, {}, 3}, es, "PLUS_ONE");
    for (const char *name : {"TWICE", "PLUS_ONE"}) {
        Symbol *c = seen(name, cs);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->sclass, S_PROCEDURE) << name;
        EXPECT_EQ(c->type, DT_REAL) << name;
        EXPECT_EQ(c->scope_id, cs->id) << name;
    }
}

// ---------------------------------------------------------------------------
//   subroutine calc(a, b)
//     real :: a, b
//     integer :: isq
//     sq(x) = x * x
//     isq(i) = i * i
//     hyp(p, q) = sqrt(sq(p) + sq(q))
//     a = hyp(a, b) + isq(2)
//   end subroutine

TEST_F(ProgramScenarioMore, StatementFunctionsInASubroutine)
{
    Symptr calc;
    Scope *s = open_unit("CALC", PK_EXTERNAL, &calc);
    ASSERT_NE(calc, 0u);
    yydtype(calc, of(DT_SUBROUTINE));
    Symptr a = new_dummy_arg(S("A"));
    Symptr b = new_dummy_arg(S("B"));
    yydtype(a, of(DT_REAL));
    yydtype(b, of(DT_REAL));
    set_and_used(a);
    used(b);
    // INTEGER :: ISQ names a still unclassified entity.
    Symptr isq = ideclare_symbol(S("ISQ"), S_NAME);
    yydtype(isq, of(DT_INTEGER));
    struct Definition {
        const char *name;
        std::vector<const char *> dummies;
    };
    const std::vector<Definition> definitions = {{"SQ", {"X"}}, {"ISQ", {"I"}}, {"HYP", {"P", "Q"}}};
    for (const Definition &d : definitions) {
        Symptr f = iget_symbol(S(d.name), S_PROCEDURE);
        ASSERT_NE(f, 0u) << d.name;
        Inode list = 0;
        for (size_t i = 0; i < d.dummies.size(); ++i)
            list = list == 0 ? PT_create(NODE_NAME, 0) : PT_append(list, PT_create(NODE_NAME, 0));
        set_maybe_stmt_fn(f, PT_new(NODE_FUNCTION_REFERENCE, list));
        for (const char *dn : d.dummies) {
            Symptr dummy = iget_symbol(S(dn), S_VARIABLE);
            sf_dummy(f, dummy);
            used(dummy);
        }
    }
    for (const char *name : {"SQ", "HYP", "ISQ"}) flag(iget_symbol(S(name), S_PROCEDURE), ATTR_INVOKED);
    flag(iget_symbol(S("SQRT"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    struct Want {
        const char *name;
        uint32_t type;
    };
    for (const Want &w : {Want{"SQ", DT_REAL}, Want{"ISQ", DT_INTEGER}, Want{"HYP", DT_REAL}}) {
        Symbol *f = seen(w.name, s);
        ASSERT_NE(f, nullptr) << w.name;
        EXPECT_EQ(f->sclass, S_PROCEDURE) << w.name;
        EXPECT_EQ(f->pkind, PK_STMT_FN) << w.name;
        EXPECT_EQ(f->type, w.type) << w.name;
        EXPECT_EQ(f->scope_id, s->id) << w.name;
    }
    EXPECT_EQ(seen("ISQ", s), symptr_to_symbolptr(isq));
    Symbol *sqrt = seen("SQRT", s);
    ASSERT_NE(sqrt, nullptr);
    EXPECT_EQ(sqrt->pkind, PK_INTRINSIC);
}

// ---------------------------------------------------------------------------
//   subroutine work(n)
//     integer :: n
//     real :: total
//     total = 0
//     block
//       integer :: i
//       real :: tmp(3)
//       do i = 1, n
//         tmp = i;  total = total + tmp(1)
//       end do
//     end block
//     associate (t => total)
//       t = t * 2
//     end associate
//   end subroutine

TEST_F(ProgramScenarioMore, BlockWithLocalsAndAnAssociateConstruct)
{
    Symptr work;
    Scope *ws = open_unit("WORK", PK_EXTERNAL, &work);
    ASSERT_NE(work, 0u);
    yydtype(work, of(DT_SUBROUTINE));
    Symptr n = new_dummy_arg(S("N"));
    yydtype(n, of(DT_INTEGER));
    used(n);
    Symptr total = variable("TOTAL", of(DT_REAL));
    set_and_used(total);

    Scope *bs = begin_scope(SCOPE_BLOCK);
    Symptr i = variable("I", of(DT_INTEGER));
    Symptr tmp = variable("TMP", of(DT_REAL));
    set_array_dimensions(tmp, 1, 0);
    fill_bounds(tmp, {3});
    set_and_used(i);
    set_and_used(tmp);
    used(iget_symbol(S("N"), S_VARIABLE));
    set_and_used(iget_symbol(S("TOTAL"), S_VARIABLE));
    end_scope();
    ASSERT_EQ(current_scope, ws);

    Scope *as = begin_scope(SCOPE_CONSTRUCT);
    Symptr t = associate_name(S("T"));
    ASSERT_NE(t, 0u);
    yydtype(t, of(DT_REAL));
    set_and_used(t);
    end_scope();
    ASSERT_EQ(current_scope, ws);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Symbol *tot = symptr_to_symbolptr(total);
    expect_seen({"TOTAL", S_VARIABLE, DT_REAL, 0, 0, {}, 2}, ws, "WORK");
    expect_seen({"TOTAL", S_VARIABLE, DT_REAL, 0, 0, {}, 2}, bs, "BLOCK");
    expect_seen({"N", S_VARIABLE, DT_INTEGER, 0, 0, {}, 3}, bs, "BLOCK");
    expect_seen({"I", S_VARIABLE, DT_INTEGER, 0, 0, {}, 2}, bs, "BLOCK");
    expect_seen({"TMP", S_VARIABLE, DT_REAL, 0, 0, {3}, 2}, bs, "BLOCK");
    EXPECT_EQ(seen("TOTAL", bs), tot);
    EXPECT_EQ(find_symbol(S("I"), S_NAME, ws), nullptr);
    EXPECT_EQ(find_symbol(S("TMP"), S_NAME, ws), nullptr);
    // A BLOCK shares its host's frame: the host's entities it uses are not
    // inner references.
    EXPECT_FALSE(tot->flags & ATTR_INNER_REF);
    Symbol *w = symptr_to_symbolptr(work);
    EXPECT_EQ(w->proc.host_list1, nullptr);
    EXPECT_EQ(w->proc.host_list2, nullptr);
    // The associate name is the construct's own.
    Symbol *ts = seen("T", as);
    ASSERT_NE(ts, nullptr);
    EXPECT_EQ(ts, symptr_to_symbolptr(t));
    EXPECT_EQ(ts->type, DT_REAL);
    EXPECT_TRUE(ts->eeflags & EEATTR_ASSOCIATE_NAME);
    EXPECT_EQ(find_symbol(S("T"), S_NAME, ws), nullptr);
    EXPECT_EQ(seen("TOTAL", as), tot);
}

// ---------------------------------------------------------------------------
//   module callbacks
//     abstract interface
//       real function fn(x)
//         real, intent(in) :: x
//       end function
//     end interface
//     procedure(fn), pointer :: current => null()
//   contains
//     real function apply(f, x)
//       interface
//         real function f(y)
//           real, intent(in) :: y
//         end function
//       end interface
//       real, intent(in) :: x
//       apply = f(x)
//     end function
//     real function square(x)
//       real, intent(in) :: x
//       square = x * x
//     end function
//   end module
//
//   program callers
//     use callbacks
//     current => square
//     print *, apply(square, 2.0), current(3.0)
//   end program

namespace {

// An interface body FUNCTION name(dummy) with REAL, INTENT(IN) :: dummy, of
// that procedure kind, read on its own.
Symptr real_interface_body(const char *name, int pkind, const char *dummy)
{
    Scope *host = current_scope;
    begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    Symptr f = new_scope(S(name), S_PROCEDURE, pkind, 0);
    EXPECT_NE(f, 0u) << name;
    yydtype(f, of(DT_REAL));
    Symptr d = new_dummy_arg(S(dummy));
    yydtype(d, of(DT_REAL));
    set_intent(d, 1);
    end_nonnested_scope();
    EXPECT_EQ(current_scope, host) << name;
    return f;
}

void build_callbacks()
{
    Symptr fn = real_interface_body("FN", PK_ABSTRACT, "X");
    Symptr current = ideclare_symbol(S("CURRENT"), S_PROCEDURE);
    ASSERT_NE(current, 0u);
    set_pclass(current, PK_IMPLICIT_EXTERNAL, 1);
    eeflag(current, EEATTR_PROC_POINTER);
    set_interface_name(current, fn);
    flag(current, ATTR_INITIALISED);

    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr apply = new_scope(S("APPLY"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(apply, 0u);
    yydtype(apply, of(DT_REAL));
    Symptr f = new_dummy_arg(S("F"));
    Symptr x = new_dummy_arg(S("X"));
    ASSERT_NE(f, 0u);
    // The interface body names the dummy as an interface.
    Symptr fbody = real_interface_body("F", PK_INTERFACE, "Y");
    EXPECT_EQ(fbody, f);
    yydtype(x, of(DT_REAL));
    set_intent(x, 1);
    used(x);
    flag(f, ATTR_INVOKED);
    flag(apply, ATTR_VALUE_SET);
    end_scope();

    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr square = new_scope(S("SQUARE"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(square, 0u);
    yydtype(square, of(DT_REAL));
    Symptr sx = new_dummy_arg(S("X"));
    yydtype(sx, of(DT_REAL));
    set_intent(sx, 1);
    used(sx);
    flag(square, ATTR_VALUE_SET);
    end_scope();
}

} // namespace

TEST_F(ProgramScenarioMore, AbstractInterfaceProcedurePointerAndDummyProcedure)
{
    // A Fortran 2003 program: its procedure pointer is no extension.
    f2003_option = 1;
    module_loader::define_module("CALLBACKS", build_callbacks);
    Symptr prog;
    Scope *ps = open_unit("CALLERS", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("CALLBACKS"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    flag(iget_symbol(S("CURRENT"), S_PROCEDURE), ATTR_POINTER_ASSIGNED);
    flag(iget_symbol(S("CURRENT"), S_PROCEDURE), ATTR_INVOKED);
    flag(iget_symbol(S("SQUARE"), S_PROCEDURE), ATTR_ACTUAL_ARG);
    flag(iget_symbol(S("APPLY"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("CALLBACKS");
    ASSERT_NE(ms, nullptr);
    Symbol *fn = local("FN", ms);
    Symbol *current = local("CURRENT", ms);
    Symbol *apply = local("APPLY", ms);
    ASSERT_NE(fn, nullptr);
    ASSERT_NE(current, nullptr);
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(fn->sclass, S_PROCEDURE);
    EXPECT_TRUE(fn->pkind == PK_ABSTRACT ||
                (fn->pkind == PK_INTERFACE && (fn->eeflags & EEATTR_ABSTRACT)));
    EXPECT_EQ(fn->type, DT_REAL);
    EXPECT_EQ(current->sclass, S_PROCEDURE);
    EXPECT_EQ(current->type, DT_REAL);
    EXPECT_TRUE(current->eeflags & EEATTR_PROC_POINTER);
    EXPECT_EQ(current->proc.n_dummies, 1);
    EXPECT_EQ(items(current->proc.dummies), items(fn->proc.dummies));

    // APPLY's dummy procedure has its interface body's type and dummy.
    Scope *as = get_scope(apply->proc.own_scope_id);
    Symbol *f = local("F", as);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sclass, S_PROCEDURE);
    // A dummy with an interface body is a procedure with an explicit
    // interface that carries the dummy bit.
    EXPECT_EQ(f->pkind, PK_INTERFACE);
    EXPECT_EQ(f->type, DT_REAL);
    EXPECT_TRUE(f->flags & ATTR_DUMMY);
    EXPECT_EQ(f->proc.n_dummies, 1);
    EXPECT_EQ(items(apply->proc.dummies), (std::vector<Symbol *>{f, local("X", as)}));
    expect_seen({"X", S_VARIABLE, DT_REAL, 0, 0, {}, 3}, as, "APPLY");

    // The program reaches the module's pointer and procedures.
    EXPECT_EQ(seen("CURRENT", ps), current);
    EXPECT_EQ(seen("APPLY", ps), apply);
    EXPECT_EQ(seen("SQUARE", ps), local("SQUARE", ms));
    expect_seen({"APPLY", S_PROCEDURE, DT_REAL, 0, 0, {}, -1}, ps, "CALLERS");
}

// ---------------------------------------------------------------------------
//   module solver
//     type :: state
//       real :: t
//     end type
//     interface
//       subroutine step(s)
//         import :: state
//         type(state), intent(inout) :: s
//       end subroutine
//     end interface
//   end module
//
//   program run
//     use solver
//     type(state) :: st
//     call step(st)
//   end program

namespace {

void build_solver()
{
    Scope *module = current_scope;
    begin_type("STATE");
    component("T", of(DT_REAL));
    end_scope();

    begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    Symptr step = new_scope(S("STEP"), S_PROCEDURE, PK_INTERFACE, 0);
    ASSERT_NE(step, 0u);
    yydtype(step, of(DT_SUBROUTINE));
    EXPECT_NE(import_name(S("STATE")), 0u);
    Symptr s = new_dummy_arg(S("S"));
    ASSERT_NE(s, 0u);
    yydtype(s, of(iget_symbol(S("STATE"), S_TYPE)));
    set_intent(s, 3);
    end_nonnested_scope();
    ASSERT_EQ(current_scope, module);
}

} // namespace

TEST_F(ProgramScenarioMore, InterfaceBodyImportsItsHostsType)
{
    module_loader::define_module("SOLVER", build_solver);
    Symptr prog;
    Scope *ps = open_unit("RUN", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("SOLVER"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    Symptr st = variable("ST", of(iget_symbol(S("STATE"), S_TYPE)));
    set_and_used(st);
    flag(st, ATTR_ACTUAL_ARG);
    flag(iget_symbol(S("STEP"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("SOLVER");
    ASSERT_NE(ms, nullptr);
    Symbol *state = local("STATE", ms);
    Symbol *step = local("STEP", ms);
    ASSERT_NE(state, nullptr);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->sclass, S_PROCEDURE);
    EXPECT_EQ(step->pkind, PK_INTERFACE);
    EXPECT_EQ(step->type, DT_SUBROUTINE);
    ASSERT_EQ(step->proc.n_dummies, 1);
    Symbol *s = step->proc.dummies->sym;
    EXPECT_EQ(s->name, S("S"));
    // The dummy's type is the module's own STATE, reached through IMPORT.
    EXPECT_EQ(s->type, find_symptr(state));
    Scope *bs = get_scope(step->proc.own_scope_id);
    EXPECT_EQ(seen("STATE", bs), state);
    expect_seen({"S", S_VARIABLE, find_symptr(state), 0, 0, {}, 3}, bs, "STEP");
    EXPECT_EQ(seen("STEP", ps), step);
    expect_seen({"ST", S_VARIABLE, find_symptr(state), 0, 0, {}, 1}, ps, "RUN");
}

// ---------------------------------------------------------------------------
//   module base
//     integer :: counter
//     real :: ratio
//     type :: item
//       integer :: id
//     end type
//   end module
//   module left
//     use base, only: lcount => counter, item
//     integer :: lval
//   end module
//   module right
//     use base, rcount => counter
//     real :: rval
//   end module
//
//   program diamond
//     use left
//     use right, only: rcount, ratio, ritem => item, rval
//     type(item) :: a
//     type(ritem) :: b
//     lcount = 1;  rcount = 2;  lval = 3;  rval = ratio
//     a%id = lcount;  b = a
//   end program

namespace {

void build_base()
{
    variable("COUNTER", of(DT_INTEGER));
    variable("RATIO", of(DT_REAL));
    begin_type("ITEM");
    component("ID", of(DT_INTEGER));
    end_scope();
}

void build_left()
{
    Symptr u = use_module(S("BASE"), 1, 0);
    ASSERT_NE(u, 0u);
    use_list(u, S("COUNTER"), S("LCOUNT"));
    use_list(u, S("ITEM"), 0);
    end_use_statement(u);
    variable("LVAL", of(DT_INTEGER));
}

void build_right()
{
    Symptr u = use_module(S("BASE"), 0, 0);
    ASSERT_NE(u, 0u);
    use_list(u, S("COUNTER"), S("RCOUNT"));
    end_use_statement(u);
    variable("RVAL", of(DT_REAL));
}

} // namespace

TEST_F(ProgramScenarioMore, DiamondOfModulesWithRenames)
{
    module_loader::define_module("BASE", build_base);
    module_loader::define_module("LEFT", build_left);
    module_loader::define_module("RIGHT", build_right);
    Symptr prog;
    Scope *ps = open_unit("DIAMOND", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr l = use_module(S("LEFT"), 0, 0);
    ASSERT_NE(l, 0u);
    end_use_statement(l);
    Symptr r = use_module(S("RIGHT"), 1, 0);
    ASSERT_NE(r, 0u);
    use_list(r, S("RCOUNT"), 0);
    use_list(r, S("RATIO"), 0);
    use_list(r, S("ITEM"), S("RITEM"));
    use_list(r, S("RVAL"), 0);
    end_use_statement(r);
    Symptr a = variable("A", of(iget_symbol(S("ITEM"), S_TYPE)));
    Symptr b = variable("B", of(iget_symbol(S("RITEM"), S_TYPE)));
    set_and_used(a);
    set_and_used(b);
    for (const char *name : {"LCOUNT", "RCOUNT", "LVAL", "RVAL"})
        flag(iget_symbol(S(name), S_VARIABLE), ATTR_VALUE_SET);
    used(iget_symbol(S("LCOUNT"), S_VARIABLE));
    used(iget_symbol(S("RATIO"), S_VARIABLE));
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();
    EXPECT_EQ(module_loader::loads("BASE"), 1);

    Scope *base = module_scope("BASE");
    Scope *left = module_scope("LEFT");
    Scope *right = module_scope("RIGHT");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    Symbol *counter = local("COUNTER", base);
    Symbol *item = local("ITEM", base);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(item, nullptr);

    // Both renames of COUNTER lead to the one entity; ITEM under both its
    // names is the one type.
    EXPECT_EQ(seen("LCOUNT", ps), counter);
    EXPECT_EQ(seen("RCOUNT", ps), counter);
    EXPECT_EQ(seen("ITEM", ps), item);
    EXPECT_EQ(seen("RITEM", ps), item);
    EXPECT_EQ(seen("RATIO", ps), local("RATIO", base));
    EXPECT_EQ(seen("LVAL", ps), local("LVAL", left));
    EXPECT_EQ(seen("RVAL", ps), local("RVAL", right));
    EXPECT_EQ(find_symbol(S("COUNTER"), S_NAME, ps), nullptr);
    EXPECT_EQ(find_symbol(S("COUNTER"), S_NAME, left), nullptr);
    EXPECT_EQ(find_symbol(S("RATIO"), S_NAME, left), nullptr);
    EXPECT_EQ(seen("RATIO", right), local("RATIO", base));
    expect_seen({"LCOUNT", S_VARIABLE, DT_INTEGER, 0, 0, {}, 1}, ps, "DIAMOND");
    expect_seen({"RCOUNT", S_VARIABLE, DT_INTEGER, 0, 0, {}, 1}, ps, "DIAMOND");
    expect_seen({"RATIO", S_VARIABLE, DT_REAL, 0, 0, {}, 1}, ps, "DIAMOND");
    expect_seen({"A", S_VARIABLE, find_symptr(item), 0, 0, {}, 1}, ps, "DIAMOND");
    expect_seen({"B", S_VARIABLE, find_symptr(item), 0, 0, {}, 1}, ps, "DIAMOND");
}

// ---------------------------------------------------------------------------
//   module ints
//     interface norm
//       module procedure norm_i
//     end interface
//   contains
//     integer function norm_i(n)
//       integer :: n
//       norm_i = abs(n)
//     end function
//   end module
//   module reals
//     interface norm
//       module procedure norm_r
//     end interface
//   contains
//     real function norm_r(x)
//       real :: x
//       norm_r = abs(x)
//     end function
//   end module
//
//   program norms
//     use ints
//     use reals
//     print *, norm(1), norm(1.0)
//   end program

namespace {

// MODULE name with the generic NORM of one module procedure.
void norm_module(const char *specific, uint32_t type)
{
    Symbol *norm = load_generic_symbol(S("NORM"));
    ASSERT_NE(norm, nullptr);
    module_proc(S(specific), find_symptr(norm));
    module_procedure(specific, of(type), {{type == DT_INTEGER ? "N" : "X", of(type), 0}});
}

} // namespace

TEST_F(ProgramScenarioMore, OneGenericNameFromTwoModules)
{
    module_loader::define_module("INTS", [] { norm_module("NORM_I", DT_INTEGER); });
    module_loader::define_module("REALS", [] { norm_module("NORM_R", DT_REAL); });
    Symptr prog;
    Scope *ps = open_unit("NORMS", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    for (const char *m : {"INTS", "REALS"}) {
        Symptr u = use_module(S(m), 0, 0);
        ASSERT_NE(u, 0u) << m;
        end_use_statement(u);
    }
    flag(iget_symbol(S("NORM"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Symbol *norm = seen("NORM", ps);
    ASSERT_NE(norm, nullptr);
    EXPECT_EQ(norm->sclass, S_GENERIC);
    Symbol *from_ints = local("NORM", module_scope("INTS"));
    Symbol *from_reals = local("NORM", module_scope("REALS"));
    EXPECT_TRUE(norm == from_ints || norm == from_reals);
    EXPECT_EQ(find_symbol(S("NORM_I"), S_NAME, ps), local("NORM_I", module_scope("INTS")));
    EXPECT_EQ(seen("NORM_R", ps), local("NORM_R", module_scope("REALS")));
}

// ---------------------------------------------------------------------------
//   subroutine host
//     real :: acc, spare
//     acc = 0;  spare = 1
//     call inner
//     print *, acc, spare
//   contains
//     subroutine inner
//       block
//         integer :: k
//         k = 1;  acc = acc + k
//       end block
//       associate (s => spare)
//         print *, s
//       end associate
//     end subroutine
//   end subroutine

TEST_F(ProgramScenarioMore, ConstructsOfAnInternalProcedureReachTheHost)
{
    Symptr host;
    Scope *hs = open_unit("HOST", PK_EXTERNAL, &host);
    ASSERT_NE(host, 0u);
    yydtype(host, of(DT_SUBROUTINE));
    Symptr acc = variable("ACC", of(DT_REAL));
    Symptr spare = variable("SPARE", of(DT_REAL));
    set_and_used(acc);
    set_and_used(spare);
    flag(iget_symbol(S("INNER"), S_PROCEDURE), ATTR_INVOKED);

    Scope *is = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr inner = new_scope(S("INNER"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(inner, 0u);
    yydtype(inner, of(DT_SUBROUTINE));
    Scope *bs = begin_scope(SCOPE_BLOCK);
    set_and_used(variable("K", of(DT_INTEGER)));
    set_and_used(iget_symbol(S("ACC"), S_VARIABLE));
    end_scope();
    ASSERT_EQ(current_scope, is);
    Scope *as = begin_scope(SCOPE_CONSTRUCT);
    Symptr s = associate_name(S("S"));
    yydtype(s, of(DT_REAL));
    used(s);
    used(iget_symbol(S("SPARE"), S_VARIABLE));  // the selector
    end_scope();
    ASSERT_EQ(current_scope, is);
    end_scope();
    ASSERT_EQ(current_scope, hs);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Symbol *h = symptr_to_symbolptr(host);
    for (Symptr v : {acc, spare}) {
        Symbol *x = symptr_to_symbolptr(v);
        std::string name = strptr_to_charp(x->name);
        EXPECT_TRUE(x->flags & ATTR_INNER_REF) << name;
        EXPECT_EQ(x->storage_class, 12) << name;
        int n = 0;
        for (Symbol *c : items(h->proc.host_list1)) n += c == x;
        EXPECT_EQ(n, 1) << name;
        EXPECT_FALSE(listed(h->proc.host_list2, x)) << name;
    }
    EXPECT_EQ(seen("ACC", bs), symptr_to_symbolptr(acc));
    EXPECT_EQ(seen("ACC", is), symptr_to_symbolptr(acc));
    EXPECT_EQ(seen("SPARE", as), symptr_to_symbolptr(spare));
    expect_seen({"ACC", S_VARIABLE, DT_REAL, 0, 0, {}, 12}, bs, "BLOCK");
    expect_seen({"K", S_VARIABLE, DT_INTEGER, 0, 0, {}, 2}, bs, "BLOCK");
    expect_seen({"S", S_VARIABLE, DT_REAL, 0, 0, {}, -1}, as, "ASSOCIATE");
    EXPECT_EQ(find_symbol(S("K"), S_NAME, is), nullptr);
}

// ---------------------------------------------------------------------------
//   module money
//     private
//     public :: amount, total, norm
//     type :: amount
//       integer :: cents
//     contains
//       procedure :: add_amounts, copy_amount
//       generic :: operator(+) => add_amounts
//       generic :: assignment(=) => copy_amount
//     end type
//     interface norm
//       module procedure norm_amount
//     end interface
//     integer :: total
//     integer :: hidden_count
//   contains
//     type(amount) function add_amounts(a, b)
//       class(amount), intent(in) :: a, b
//       add_amounts%cents = a%cents + b%cents;  hidden_count = hidden_count + 1
//     end function
//     subroutine copy_amount(a, b)
//       class(amount), intent(out) :: a
//       class(amount), intent(in) :: b
//       a%cents = b%cents
//     end subroutine
//     integer function norm_amount(a)
//       type(amount), intent(in) :: a
//       norm_amount = abs(a%cents)
//     end function
//   end module
//
//   program pay
//     use money
//     type(amount) :: x, y, z
//     z = x + y
//     total = norm(z)
//   end program

namespace {

void build_money()
{
    set_access(0, ACCESS_PRIVATE);
    for (const char *name : {"AMOUNT", "TOTAL", "NORM"}) iaccess_symbol(S(name), ACCESS_PUBLIC);
    Symptr amount = begin_type("AMOUNT");
    component("CENTS", of(DT_INTEGER));
    specific_binding("ADD_AMOUNTS");
    specific_binding("COPY_AMOUNT");
    generic_binding("+", {"ADD_AMOUNTS"});
    generic_binding("=", {"COPY_AMOUNT"});
    end_scope();
    Symbol *norm = load_generic_symbol(S("NORM"));
    ASSERT_NE(norm, nullptr);
    module_proc(S("NORM_AMOUNT"), find_symptr(norm));
    variable("TOTAL", of(DT_INTEGER));
    variable("HIDDEN_COUNT", of(DT_INTEGER));

    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr add = new_scope(S("ADD_AMOUNTS"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(add, 0u);
    yydtype(add, of(amount));
    for (const char *d : {"A", "B"}) {
        Symptr a = new_dummy_arg(S(d));
        poly_dtype(a, of(amount));
        set_intent(a, 1);
        used(a);
    }
    set_and_used(iget_symbol(S("HIDDEN_COUNT"), S_VARIABLE));
    flag(add, ATTR_VALUE_SET);
    end_scope();

    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr copy = new_scope(S("COPY_AMOUNT"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(copy, 0u);
    yydtype(copy, of(DT_SUBROUTINE));
    Symptr a = new_dummy_arg(S("A"));
    Symptr b = new_dummy_arg(S("B"));
    poly_dtype(a, of(amount));
    poly_dtype(b, of(amount));
    set_intent(a, 2);
    set_intent(b, 1);
    flag(a, ATTR_VALUE_SET);
    used(b);
    end_scope();

    module_procedure("NORM_AMOUNT", of(DT_INTEGER), {{"A", of(amount), 1}});
}

} // namespace

TEST_F(ProgramScenarioMore, PrivateModuleWithTypeBoundOperatorAndAssignment)
{
    f2003_option = 1;
    module_loader::define_module("MONEY", build_money);
    Symptr prog;
    Scope *ps = open_unit("PAY", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("MONEY"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    Symptr amount = iget_symbol(S("AMOUNT"), S_TYPE);
    for (const char *name : {"X", "Y", "Z"}) set_and_used(variable(name, of(amount)));
    flag(iget_symbol(S("TOTAL"), S_VARIABLE), ATTR_VALUE_SET);
    flag(iget_symbol(S("NORM"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("MONEY");
    ASSERT_NE(ms, nullptr);
    Symbol *type = local("AMOUNT", ms);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->dt.type_access, ACCESS_PUBLIC);
    EXPECT_EQ(seen("AMOUNT", ps), type);
    EXPECT_EQ(seen("TOTAL", ps), local("TOTAL", ms));
    EXPECT_EQ(find_symbol(S("HIDDEN_COUNT"), S_NAME, ps), nullptr);
    EXPECT_EQ(find_symbol(S("NORM_AMOUNT"), S_NAME, ps), nullptr);
    EXPECT_EQ(find_symbol(S("ADD_AMOUNTS"), S_NAME, ps), nullptr);
    // NORM, made PUBLIC before its interface was read, stays PUBLIC.
    Symbol *norm = seen("NORM", ps);
    ASSERT_NE(norm, nullptr);
    EXPECT_EQ(norm->sclass, S_GENERIC);
    EXPECT_EQ(norm, local("NORM", ms));
    EXPECT_EQ(norm->gen.gen_access, ACCESS_PUBLIC);
    EXPECT_EQ(local("HIDDEN_COUNT", ms)->access, ACCESS_PRIVATE);
    expect_seen({"TOTAL", S_VARIABLE, DT_INTEGER, 0, 0, {}, 1}, ps, "PAY");
    expect_seen({"Z", S_VARIABLE, find_symptr(type), 0, 0, {}, 1}, ps, "PAY");

    // The type's operator and assignment bindings, collected on its scope
    // and found from the program.
    Scope *ts = type->dt.own_scope;
    ASSERT_NE(ts, nullptr);
    ASSERT_NE(ts->operator_bindings, nullptr);
    EXPECT_EQ(ts->operator_bindings->name, S("+"));
    EXPECT_EQ(ts->operator_bindings->next, nullptr);
    std::vector<Symbol *> plus = items(ts->operator_bindings->specifics);
    ASSERT_EQ(plus.size(), 1u);
    EXPECT_EQ(plus[0]->name, S("ADD_AMOUNTS"));
    EXPECT_EQ(plus[0]->sclass, S_TBP);
    std::vector<Symbol *> assign = items(ts->assignment_bindings);
    ASSERT_EQ(assign.size(), 1u);
    EXPECT_EQ(assign[0]->name, S("COPY_AMOUNT"));
    Symbol *z = seen("Z", ps);
    Symbol *op = lookup_tb_operator(z, type, S("+"));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->sclass, S_GENERIC);
    EXPECT_NE(lookup_tb_operator(z, type, equals_string), nullptr);
    EXPECT_EQ(ultimate_link_target(plus[0]->tbp.procedure), local("ADD_AMOUNTS", ms));
}

// ---------------------------------------------------------------------------
//   module externals
//     interface solve
//       real function solve_real(x)
//         real :: x
//       end function
//       integer function solve_int(n)
//         integer :: n
//       end function
//     end interface
//   end module
//
//   program uses_externals
//     use externals
//     print *, solve(1.0), solve(2)
//   end program

namespace {

void build_externals()
{
    Scope *module = current_scope;
    Symbol *solve = load_generic_symbol(S("SOLVE"));
    ASSERT_NE(solve, nullptr);
    struct Body {
        const char *name, *dummy;
        uint32_t type;
    };
    for (const Body &b : {Body{"SOLVE_REAL", "X", DT_REAL}, Body{"SOLVE_INT", "N", DT_INTEGER}}) {
        begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
        Symptr f = new_scope(S(b.name), S_PROCEDURE, PK_INTERFACE, find_symptr(solve));
        ASSERT_NE(f, 0u) << b.name;
        yydtype(f, of(b.type));
        Symptr d = new_dummy_arg(S(b.dummy));
        yydtype(d, of(b.type));
        end_nonnested_scope();
        ASSERT_EQ(current_scope, module);
    }
}

} // namespace

TEST_F(ProgramScenarioMore, GenericOfInterfaceBodiesUsedByAProgram)
{
    module_loader::define_module("EXTERNALS", build_externals);
    Symptr prog;
    Scope *ps = open_unit("USES_EXTERNALS", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("EXTERNALS"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    flag(iget_symbol(S("SOLVE"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("EXTERNALS");
    ASSERT_NE(ms, nullptr);
    Symbol *solve = local("SOLVE", ms);
    ASSERT_NE(solve, nullptr);
    ASSERT_EQ(solve->sclass, S_GENERIC);
    std::vector<std::string> names;
    for (Symbol *s : items(solve->gen.specifics)) {
        Symbol *p = ultimate_target(s);
        names.push_back(strptr_to_charp(p->name));
        EXPECT_EQ(p->sclass, S_PROCEDURE);
        EXPECT_EQ(p->pkind, PK_INTERFACE);
        EXPECT_EQ(p->scope_id, ms->id);
        EXPECT_EQ(p->proc.n_dummies, 1);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SOLVE_INT", "SOLVE_REAL"}));
    EXPECT_EQ(seen("SOLVE", ps), solve);
    expect_seen({"SOLVE_REAL", S_PROCEDURE, DT_REAL, 0, 0, {}, -1}, ps, "USES_EXTERNALS");
    expect_seen({"SOLVE_INT", S_PROCEDURE, DT_INTEGER, 0, 0, {}, -1}, ps, "USES_EXTERNALS");
}

// ---------------------------------------------------------------------------
//   function mean(v, n) result(m)
//     integer :: n
//     real :: v(n), m
//     call settle
//   contains
//     subroutine settle
//       m = sum(v) / n
//     end subroutine
//   end function

TEST_F(ProgramScenarioMore, ResultVariableSetByAnInternalProcedure)
{
    Symptr mean;
    Scope *fs = open_unit("MEAN", PK_EXTERNAL, &mean);
    ASSERT_NE(mean, 0u);
    Symptr v = new_dummy_arg(S("V"));
    Symptr n = new_dummy_arg(S("N"));
    Symptr m = ideclare_symbol(S("M"), S_VARIABLE);
    declare_result(m);
    yydtype(n, of(DT_INTEGER));
    yydtype(v, of(DT_REAL));
    set_array_dimensions(v, 1, 0);
    fill_bounds(v, {10});
    yydtype(m, of(DT_REAL));
    flag(iget_symbol(S("SETTLE"), S_PROCEDURE), ATTR_INVOKED);
    Scope *is = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr settle = new_scope(S("SETTLE"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(settle, 0u);
    yydtype(settle, of(DT_SUBROUTINE));
    flag(iget_symbol(S("M"), S_VARIABLE), ATTR_VALUE_SET);
    used(iget_symbol(S("V"), S_VARIABLE));
    used(iget_symbol(S("N"), S_VARIABLE));
    flag(iget_symbol(S("SUM"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Symbol *f = symptr_to_symbolptr(mean);
    EXPECT_EQ(f->type, DT_REAL);
    Symbol *r = symptr_to_symbolptr(m);
    EXPECT_TRUE(r->flags & ATTR_INNER_REF);
    EXPECT_TRUE(r->flags & ATTR_VALUE_SET);
    int listed_times = 0;
    for (Symbol *c : items(f->proc.host_list1)) listed_times += c == r;
    for (Symbol *c : items(f->proc.host_list2)) listed_times += c == r;
    EXPECT_EQ(listed_times, 1);
    for (Symptr d : {v, n}) {
        Symbol *x = symptr_to_symbolptr(d);
        EXPECT_TRUE(x->flags & ATTR_INNER_REF);
        EXPECT_TRUE(listed(f->proc.host_list1, x));
        EXPECT_EQ(x->storage_class, 12);
    }
    EXPECT_EQ(seen("M", is), r);
    EXPECT_EQ(seen("M", fs), r);
    expect_seen({"V", S_VARIABLE, DT_REAL, 0, 0, {10}, 12}, is, "SETTLE");
    expect_seen({"M", S_VARIABLE, DT_REAL, 0, 0, {}, -1}, is, "SETTLE");
}

// ---------------------------------------------------------------------------
//   module counters
//     integer :: hits
//     real :: level
//     namelist /state/ hits, level
//   contains
//     subroutine reset
//       hits = 0
//       return
//     entry bump(k)
//       hits = hits + k
//     end subroutine
//   end module
//
//   program count
//     use counters
//     call reset
//     call bump(2)
//     write (*, nml=state)
//   end program

namespace {

void build_counters()
{
    variable("HITS", of(DT_INTEGER));
    variable("LEVEL", of(DT_REAL));
    Symptr group = ideclare_symbol(S("STATE"), S_NAMELIST);
    ASSERT_NE(group, 0u);
    ngo_symbol(S("HITS"), group);
    ngo_symbol(S("LEVEL"), group);

    Scope *rs = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr reset = new_scope(S("RESET"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(reset, 0u);
    yydtype(reset, of(DT_SUBROUTINE));
    flag(iget_symbol(S("HITS"), S_VARIABLE), ATTR_VALUE_SET);
    Symptr bump = ideclare_symbol(S("BUMP"), S_ENTRY);
    ASSERT_NE(bump, 0u);
    begin_scope(SCOPE_ENTRY);
    iname_scope(bump);
    Symptr k = new_dummy_arg(S("K"));
    ASSERT_NE(k, 0u);
    end_scope();
    ASSERT_EQ(current_scope, rs);
    yydtype(k, of(DT_INTEGER));
    used(k);
    set_and_used(iget_symbol(S("HITS"), S_VARIABLE));
    end_scope();
}

} // namespace

TEST_F(ProgramScenarioMore, ModuleSubroutineWithAnEntryAndAModuleNamelist)
{
    module_loader::define_module("COUNTERS", build_counters);
    Symptr prog;
    Scope *ps = open_unit("COUNT", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("COUNTERS"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    flag(iget_symbol(S("RESET"), S_PROCEDURE), ATTR_INVOKED);
    flag(iget_symbol(S("BUMP"), S_PROCEDURE), ATTR_INVOKED);
    used(iget_symbol(S("STATE"), S_NAME));  // NML= names the group
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("COUNTERS");
    ASSERT_NE(ms, nullptr);
    Symbol *bump = local("BUMP", ms);
    Symbol *reset = local("RESET", ms);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->pkind, PK_MODULE);
    EXPECT_TRUE(reset->flags & ATTR_HAS_ENTRIES);
    Symbol *entry = seen("BUMP", ps);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sclass, S_ENTRY);
    if (bump != nullptr) {
        EXPECT_EQ(entry, ultimate_link_target(bump));
    }
    EXPECT_EQ(entry->entry.procedure, reset);
    EXPECT_EQ(entry->type, DT_SUBROUTINE);
    ASSERT_EQ(items(entry->entry.dummies).size(), 1u);
    EXPECT_EQ(items(entry->entry.dummies)[0]->name, S("K"));
    EXPECT_EQ(seen("RESET", ps), reset);
    Symbol *group = seen("STATE", ps);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->sclass, S_NAMELIST);
    EXPECT_EQ(group, local("STATE", ms));
    for (const char *name : {"HITS", "LEVEL"})
        EXPECT_TRUE(local(name, ms)->flags & ATTR_IN_NAMELIST) << name;
}

// ---------------------------------------------------------------------------
//   module tiles
//     type :: tile
//       real :: side
//     contains
//       procedure :: area => tile_area
//     end type
//     interface
//       module real function tile_area(self)
//         class(tile), intent(in) :: self
//       end function
//     end interface
//   end module
//
//   submodule (tiles) tiles_impl
//   contains
//     module procedure tile_area
//       tile_area = self%side ** 2
//     end procedure
//   end submodule
//
//   program floor
//     use tiles
//     type(tile) :: t
//     t%side = 2
//     print *, t%area()
//   end program

namespace {

void build_tiles()
{
    Scope *module = current_scope;
    Symptr tile = begin_type("TILE");
    component("SIDE", of(DT_REAL));
    Symptr b = new_type_bound_procedure(S("AREA"));
    ASSERT_NE(b, 0u);
    set_tbp_proc(b, ibound_proc_name(S("TILE_AREA")));
    end_scope();

    begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    Symptr f = new_scope(S("TILE_AREA"), S_PROCEDURE, PK_SEPARATE_INTERFACE, 0);
    ASSERT_NE(f, 0u);
    yydtype(f, of(DT_REAL));
    Symptr self = new_dummy_arg(S("SELF"));
    poly_dtype(self, of(tile));
    set_intent(self, 1);
    end_nonnested_scope();
    ASSERT_EQ(current_scope, module);
}

} // namespace

TEST_F(ProgramScenarioMore, BindingToASeparateModuleProcedure)
{
    f2003_option = f2008_option = 1;
    module_loader::define_module("TILES", build_tiles);
    current_scope = global_scope;
    Symptr sub = old_submodule(S("TILES"), 0, S("TILES_IMPL"));
    ASSERT_NE(sub, 0u);
    Scope *subs = current_scope;
    Scope *bs = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr body = isep_mp_subprogram(S("TILE_AREA"));
    ASSERT_NE(body, 0u);
    flag(iget_symbol(S("TILE_AREA"), S_VARIABLE), ATTR_VALUE_SET);
    used(iget_symbol(S("SELF"), S_VARIABLE));
    end_scope();
    ASSERT_EQ(current_scope, subs);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);

    Symptr prog;
    Scope *ps = open_unit("FLOOR", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("TILES"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    set_and_used(variable("T", of(iget_symbol(S("TILE"), S_TYPE))));
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("TILES");
    ASSERT_NE(ms, nullptr);
    Symbol *type = local("TILE", ms);
    Symbol *iface = local("TILE_AREA", ms);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->pkind, PK_SEPARATE_INTERFACE);
    EXPECT_TRUE(iface->eeflags & EEATTR_DEFINED);
    EXPECT_EQ(ms->own_symbol->mod.n_undefined_smp, 0);
    Symbol *binding = type->dt.bindings;
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->name, S("AREA"));
    ASSERT_NE(binding->tbp.procedure, nullptr);
    EXPECT_EQ(ultimate_link_target(binding->tbp.procedure), iface);
    Symbol *b = symptr_to_symbolptr(body);
    EXPECT_EQ(b->type, DT_REAL);
    expect_seen({"SELF", S_VARIABLE, find_symptr(type), 0, 0, {}, 3}, bs, "TILE_AREA");
    expect_seen({"T", S_VARIABLE, find_symptr(type), 0, 0, {}, 1}, ps, "FLOOR");
}

// ---------------------------------------------------------------------------
//   program vector_only
//     use vectors, only: vec, operator(+), assignment(=)
//     type(vec) :: p, q
//     p = 1.0;  q = p + p
//     call show
//   contains
//     subroutine show
//       type(vec) :: r
//       r = q + p
//       print *, r
//     end subroutine
//   end program

TEST_F(ProgramScenarioMore, OperatorsNamedInAnOnlyListAndATypeSeenFromAnInternalProcedure)
{
    module_loader::define_module("VECTORS", build_vectors);
    Symptr prog;
    Scope *ps = open_unit("VECTOR_ONLY", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("VECTORS"), 1, 0);
    ASSERT_NE(u, 0u);
    use_list(u, S("VEC"), 0);
    use_list(u, S("+"), 0);
    use_list(u, equals_string, 0);
    end_use_statement(u);
    Symptr vec = iget_symbol(S("VEC"), S_TYPE);
    set_and_used(variable("P", of(vec)));
    set_and_used(variable("Q", of(vec)));
    // p = 1.0 and p + p: the statements look the operators up, which marks
    // the ONLY items used.
    EXPECT_NE(lookup_operator(current_scope, equals_string), nullptr);
    EXPECT_NE(lookup_operator(current_scope, S("+")), nullptr);
    flag(iget_symbol(S("SHOW"), S_PROCEDURE), ATTR_INVOKED);
    Scope *is = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr show = new_scope(S("SHOW"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(show, 0u);
    yydtype(show, of(DT_SUBROUTINE));
    Symptr inner_vec = iget_symbol(S("VEC"), S_TYPE);
    set_and_used(variable("R", of(inner_vec)));
    used(iget_symbol(S("P"), S_VARIABLE));
    used(iget_symbol(S("Q"), S_VARIABLE));
    end_scope();
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("VECTORS");
    ASSERT_NE(ms, nullptr);
    Symbol *type = local("VEC", ms);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(lookup_operator(ps, S("+")), local("+", ms));
    EXPECT_EQ(lookup_operator(is, S("+")), local("+", ms));
    EXPECT_EQ(lookup_operator(ps, equals_string), local("=", ms));
    EXPECT_TRUE(ps->flags & SCOPE_HAS_ASSIGNMENT);
    EXPECT_EQ(find_symbol(S("ADD_VEC"), S_NAME, ps), nullptr);
    EXPECT_EQ(seen("VEC", is), type);
    expect_seen({"R", S_VARIABLE, find_symptr(type), 0, 0, {}, 2}, is, "SHOW");
    expect_seen({"P", S_VARIABLE, find_symptr(type), 0, 0, {}, 11}, is, "SHOW");
    Symbol *r = seen("R", is);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->scope_id, is->id);
}

// ---------------------------------------------------------------------------
//   program host_types
//     type :: pair
//       integer :: a, b
//     end type
//     type(pair) :: first
//     first%a = 1
//     call swap
//   contains
//     subroutine swap
//       type(pair) :: tmp
//       tmp = first;  first%a = tmp%b;  first%b = tmp%a
//     end subroutine
//   end program

TEST_F(ProgramScenarioMore, HostTypeDeclaredInAnInternalProcedure)
{
    Symptr prog;
    Scope *ps = open_unit("HOST_TYPES", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr pair = begin_type("PAIR");
    component("A", of(DT_INTEGER));
    component("B", of(DT_INTEGER));
    end_scope();
    set_and_used(variable("FIRST", of(pair)));
    flag(iget_symbol(S("SWAP"), S_PROCEDURE), ATTR_INVOKED);
    Scope *is = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr swap = new_scope(S("SWAP"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(swap, 0u);
    yydtype(swap, of(DT_SUBROUTINE));
    Symptr inner_pair = iget_symbol(S("PAIR"), S_TYPE);
    set_and_used(variable("TMP", of(inner_pair)));
    set_and_used(iget_symbol(S("FIRST"), S_VARIABLE));
    end_scope();
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Symbol *type = symptr_to_symbolptr(pair);
    EXPECT_EQ(seen("PAIR", is), type);
    expect_seen({"TMP", S_VARIABLE, pair, 0, 0, {}, 2}, is, "SWAP");
    expect_seen({"FIRST", S_VARIABLE, pair, 0, 0, {}, 11}, is, "SWAP");
    Symbol *first = local("FIRST", ps);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->flags & ATTR_INNER_REF);
    EXPECT_TRUE(listed(symptr_to_symbolptr(prog)->proc.host_list2, first));
}

// ---------------------------------------------------------------------------
//   module averages
//     private
//     public :: mean
//     interface mean
//       module procedure mean, mean_pair
//     end interface
//   contains
//     real function mean(v)
//       real :: v(4)
//       mean = sum(v) / 4
//     end function
//     real function mean_pair(a, b)
//       real :: a, b
//       mean_pair = (a + b) / 2
//     end function
//   end module
//
//   program averaging
//     use averages
//     print *, mean(1.0, 2.0)
//   end program
//
// The information gives the generic after the procedure of its name.

namespace {

void build_averages()
{
    set_access(0, ACCESS_PRIVATE);
    iaccess_symbol(S("MEAN"), ACCESS_PUBLIC);
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr mean = new_scope(S("MEAN"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(mean, 0u);
    yydtype(mean, of(DT_REAL));
    Symptr v = new_dummy_arg(S("V"));
    yydtype(v, of(DT_REAL));
    set_array_dimensions(v, 1, 0);
    fill_bounds(v, {4});
    used(v);
    flag(iget_symbol(S("SUM"), S_PROCEDURE), ATTR_INVOKED);
    flag(mean, ATTR_VALUE_SET);
    end_scope();
    module_procedure("MEAN_PAIR", of(DT_REAL), {{"A", of(DT_REAL), 0}, {"B", of(DT_REAL), 0}});
    Symbol *generic = load_generic_symbol(S("MEAN"));
    ASSERT_NE(generic, nullptr);
    ASSERT_EQ(generic->sclass, S_GENERIC);
    module_proc(S("MEAN"), find_symptr(generic));
    module_proc(S("MEAN_PAIR"), find_symptr(generic));
}

} // namespace

TEST_F(ProgramScenarioMore, PublicGenericReadAfterItsSameNamedSpecific)
{
    module_loader::define_module("AVERAGES", build_averages);
    Symptr prog;
    Scope *ps = open_unit("AVERAGING", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("AVERAGES"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    flag(iget_symbol(S("MEAN"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("AVERAGES");
    ASSERT_NE(ms, nullptr);
    Symbol *generic = local("MEAN", ms);
    ASSERT_NE(generic, nullptr);
    ASSERT_EQ(generic->sclass, S_GENERIC);
    EXPECT_EQ(generic->gen.gen_access, ACCESS_PUBLIC);
    EXPECT_EQ(seen("MEAN", ps), generic);
    EXPECT_EQ(find_symbol(S("MEAN_PAIR"), S_NAME, ps), nullptr);
    // The specific of the generic's name is the module's function.
    Symbol *specific = generic->gen.specific;
    ASSERT_NE(specific, nullptr);
    EXPECT_EQ(specific->sclass, S_PROCEDURE);
    EXPECT_EQ(specific->pkind, PK_MODULE);
    EXPECT_EQ(specific->access, ACCESS_PUBLIC);
}

// ---------------------------------------------------------------------------
//   module points
//     type :: point
//       real :: x, y
//     end type
//     interface point
//       module procedure polar_point
//     end interface
//   contains
//     type(point) function polar_point(r)
//       real :: r
//       polar_point%x = r;  polar_point%y = 0
//     end function
//   end module
//
//   program plane
//     use points
//     type(point) :: p
//     p = point(2.0)
//   end program

namespace {

void build_points()
{
    Symptr point = begin_type("POINT");
    component("X", of(DT_REAL));
    component("Y", of(DT_REAL));
    end_scope();
    Symbol *generic = load_generic_symbol(S("POINT"));
    ASSERT_NE(generic, nullptr);
    ASSERT_EQ(generic->sclass, S_GENERIC);
    module_proc(S("POLAR_POINT"), find_symptr(generic));
    module_procedure("POLAR_POINT", of(point), {{"R", of(DT_REAL), 0}});
}

} // namespace

TEST_F(ProgramScenarioMore, GenericNamedAfterItsDerivedType)
{
    f2003_option = 1;
    module_loader::define_module("POINTS", build_points);
    Symptr prog;
    Scope *ps = open_unit("PLANE", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("POINTS"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    Symptr type = iget_symbol(S("POINT"), S_TYPE);
    ASSERT_NE(type, 0u);
    set_and_used(variable("P", of(type)));
    // POINT(2.0) names the generic as a name of any class (a reference as
    // a procedure, class 17, is refused for a generic that carries its
    // type: 1036).
    EXPECT_NE(iget_symbol(S("POINT"), S_NAME), 0u);
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("POINTS");
    ASSERT_NE(ms, nullptr);
    // The generic stands for its same-named type.
    Symbol *g = find_in_scope(S("POINT"), S_GENERIC, ms, 1, 0);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->sclass, S_GENERIC);
    Symbol *t = g->gen.dtype;
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->sclass, S_TYPE);
    EXPECT_EQ(g->gen.dtype_symptr, find_symptr(t));
    std::vector<Symbol *> specifics;
    for (Symbol *s : items(g->gen.specifics)) specifics.push_back(ultimate_target(s));
    EXPECT_EQ(specifics, std::vector<Symbol *>{local("POLAR_POINT", ms)});
    expect_seen({"P", S_VARIABLE, find_symptr(t), 0, 0, {}, 1}, ps, "PLANE");
    EXPECT_EQ(ultimate_link_target(symptr_to_symbolptr(type)), t);
}

// ---------------------------------------------------------------------------
// A generic read from module information after an access statement for its
// name takes that access, whether the name was still unclassified or was
// already the procedure of the generic's name.

TEST_F(ProgramScenarioMore, GenericReadAfterAnAccessStatementTakesItsAccess)
{
    current_scope = global_scope;
    Symptr m = ideclare_module(S("ACC"), 0);
    begin_scope(SCOPE_MODULE);
    iname_scope(m);
    struct Case {
        const char *name;
        int access;
        bool procedure_first;
    };
    const Case cases[] = {{"G_NAME_PUBLIC", ACCESS_PUBLIC, false},
                          {"G_NAME_PRIVATE", ACCESS_PRIVATE, false},
                          {"G_PROC_PUBLIC", ACCESS_PUBLIC, true},
                          {"G_PROC_PRIVATE", ACCESS_PRIVATE, true},
                          {"G_PROC_NONE", ACCESS_NONE, true}};
    for (const Case &c : cases) {
        if (c.access != ACCESS_NONE) iaccess_symbol(S(c.name), c.access);
        if (c.procedure_first) {
            Symptr p = iget_symbol(S(c.name), S_PROCEDURE);
            set_pclass(p, PK_MODULE, 1);
        }
        Symbol *g = load_generic_symbol(S(c.name));
        ASSERT_NE(g, nullptr) << c.name;
        ASSERT_EQ(g->sclass, S_GENERIC) << c.name;
        EXPECT_EQ(g->gen.gen_access, c.access) << c.name;
        if (c.procedure_first) {
            ASSERT_NE(g->gen.specific, nullptr) << c.name;
            EXPECT_EQ(g->gen.specific->access, c.access) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
//   module lists
//     type :: node
//       integer :: value
//       type(node), allocatable :: next
//     contains
//       final :: drop
//     end type
//   contains
//     subroutine drop(n)
//       type(node) :: n
//       print *, n%value
//     end subroutine
//   end module
//
//   program chain
//     use lists
//     type(node) :: head
//     head%value = 1
//     allocate (head%next)
//   end program

namespace {

void build_lists()
{
    Symptr node = begin_type("NODE");
    component("VALUE", of(DT_INTEGER));
    component("NEXT", of(node), 1);
    EXPECT_NE(new_final_subroutine(S("DROP")), 0u);
    end_scope();
    module_procedure("DROP", of(DT_SUBROUTINE), {{"N", of(node), 0}});
}

} // namespace

TEST_F(ProgramScenarioMore, RecursiveTypeWithAFinalSubroutine)
{
    f2003_option = f2008_option = 1;
    module_loader::define_module("LISTS", build_lists);
    Symptr prog;
    Scope *ps = open_unit("CHAIN", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("LISTS"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    set_and_used(variable("HEAD", of(iget_symbol(S("NODE"), S_TYPE))));
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("LISTS");
    ASSERT_NE(ms, nullptr);
    Symbol *node = local("NODE", ms);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->dt.type_flags & TF_ALLOCATABLE_COMPONENT);
    EXPECT_TRUE(node->dt.type_flags & TF_FINAL);
    EXPECT_TRUE(has_an_allocatable_component(node));
    EXPECT_EQ(ultimate_pointer_component(node), nullptr);
    Symbol *next = nullptr;
    for (Symbol *k = node->dt.first_component; k != nullptr; k = k->comp.next_component)
        if (k->name == S("NEXT")) next = k;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->type, find_symptr(node));
    EXPECT_TRUE(next->flags & ATTR_ALLOCATABLE);
    expect_seen({"HEAD", S_VARIABLE, find_symptr(node), 0, 0, {}, 1}, ps, "CHAIN");
    Symbol *drop = local("DROP", ms);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->pkind, PK_MODULE);
}

// ---------------------------------------------------------------------------
// The module vectors above, PRIVATE by default:
//     private
//     public :: vec, operator(+), assignment(=)

TEST_F(ProgramScenarioMore, PublicOperatorsOfAPrivateModule)
{
    module_loader::define_module("VECTORS", [] {
        set_access(0, ACCESS_PRIVATE);
        for (Stringptr name : {S("VEC"), S("+"), equals_string}) iaccess_symbol(name, ACCESS_PUBLIC);
        build_vectors();
    });
    Symptr prog;
    Scope *ps = open_unit("SUM_VECTORS", PK_MAIN, &prog);
    ASSERT_NE(prog, 0u);
    Symptr u = use_module(S("VECTORS"), 0, 0);
    ASSERT_NE(u, 0u);
    end_use_statement(u);
    Symptr vec = iget_symbol(S("VEC"), S_TYPE);
    for (const char *name : {"P", "Q"}) set_and_used(variable(name, of(vec)));
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Scope *ms = module_scope("VECTORS");
    ASSERT_NE(ms, nullptr);
    Symbol *plus = local("+", ms);
    Symbol *assign = local("=", ms);
    ASSERT_NE(plus, nullptr);
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(plus->gen.gen_access, ACCESS_PUBLIC);
    EXPECT_EQ(assign->gen.gen_access, ACCESS_PUBLIC);
    EXPECT_EQ(lookup_operator(ps, S("+")), plus);
    EXPECT_EQ(lookup_operator(ps, equals_string), assign);
    EXPECT_TRUE(ps->flags & SCOPE_HAS_ASSIGNMENT);
    EXPECT_EQ(find_symbol(S("ADD_VEC"), S_NAME, ps), nullptr);
    EXPECT_EQ(seen("VEC", ps), local("VEC", ms));
}

// ---------------------------------------------------------------------------
//   function first(x) result(r)
//     real :: x, r
//     r = x
//     return
//   entry second(y) result(s)
//     real :: y, s
//     call fill
//   contains
//     subroutine fill
//       s = y * 2
//     end subroutine
//   end function

TEST_F(ProgramScenarioMore, EntryResultSetByAnInternalProcedure)
{
    Symptr first;
    Scope *fs = open_unit("FIRST", PK_EXTERNAL, &first);
    ASSERT_NE(first, 0u);
    Symptr x = new_dummy_arg(S("X"));
    Symptr r = ideclare_symbol(S("R"), S_VARIABLE);
    declare_result(r);
    yydtype(x, of(DT_REAL));
    yydtype(r, of(DT_REAL));
    used(x);
    flag(r, ATTR_VALUE_SET);
    Symptr e = ideclare_symbol(S("SECOND"), S_ENTRY);
    ASSERT_NE(e, 0u);
    begin_scope(SCOPE_ENTRY);
    iname_scope(e);
    Symptr y = new_dummy_arg(S("Y"));
    Symptr s = ideclare_symbol(S("S"), S_VARIABLE);
    declare_result(s);
    end_scope();
    ASSERT_EQ(current_scope, fs);
    yydtype(y, of(DT_REAL));
    yydtype(s, of(DT_REAL));
    flag(iget_symbol(S("FILL"), S_PROCEDURE), ATTR_INVOKED);
    Scope *is = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr fill = new_scope(S("FILL"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(fill, 0u);
    yydtype(fill, of(DT_SUBROUTINE));
    flag(iget_symbol(S("S"), S_VARIABLE), ATTR_VALUE_SET);
    used(iget_symbol(S("Y"), S_VARIABLE));
    end_scope();
    end_scope();
    ASSERT_EQ(current_scope, global_scope);
    expect_silence();

    Symbol *f = symptr_to_symbolptr(first);
    Symbol *sv = symptr_to_symbolptr(s);
    Symbol *yv = symptr_to_symbolptr(y);
    EXPECT_EQ(symptr_to_symbolptr(e)->type, DT_REAL);
    // The ENTRY's result shares the function's result: the function's
    // result is the one recorded for the inner procedure's use of it.
    Symbol *rv = symptr_to_symbolptr(r);
    auto times = [&](const Symbol *v) {
        int n = 0;
        for (Symbol *c : items(f->proc.host_list1)) n += c == v;
        for (Symbol *c : items(f->proc.host_list2)) n += c == v;
        return n;
    };
    EXPECT_TRUE(sv->flags & ATTR_INNER_REF);
    EXPECT_TRUE(rv->flags & ATTR_INNER_REF);
    EXPECT_EQ(times(rv), 1);
    EXPECT_EQ(times(sv), 0);
    EXPECT_TRUE(yv->flags & ATTR_INNER_REF);
    EXPECT_EQ(times(yv), 1);
    EXPECT_FALSE(symptr_to_symbolptr(x)->flags & ATTR_INNER_REF);
    EXPECT_EQ(seen("S", is), sv);
    EXPECT_EQ(seen("Y", is), yv);
    expect_seen({"Y", S_VARIABLE, DT_REAL, 0, 0, {}, 12}, is, "FILL");
}

// ---------------------------------------------------------------------------
//   module settings_mod
//     integer :: verbosity
//   end module
//   module worker
//     use settings_mod, only: level => verbosity
//   contains
//     subroutine run(n)
//       integer :: n
//       integer :: done
//       done = 0
//       call step
//     contains
//       subroutine step
//         if (level > 0) done = done + n
//       end subroutine
//     end subroutine
//   end module

namespace {

void build_worker()
{
    Symptr u = use_module(S("SETTINGS_MOD"), 1, 0);
    ASSERT_NE(u, 0u);
    use_list(u, S("VERBOSITY"), S("LEVEL"));
    end_use_statement(u);
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr run = new_scope(S("RUN"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(run, 0u);
    yydtype(run, of(DT_SUBROUTINE));
    Symptr n = new_dummy_arg(S("N"));
    yydtype(n, of(DT_INTEGER));
    set_and_used(variable("DONE", of(DT_INTEGER)));
    flag(iget_symbol(S("STEP"), S_PROCEDURE), ATTR_INVOKED);
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr step = new_scope(S("STEP"), S_PROCEDURE, PK_INTERNAL, 0);
    ASSERT_NE(step, 0u);
    yydtype(step, of(DT_SUBROUTINE));
    used(iget_symbol(S("LEVEL"), S_VARIABLE));
    set_and_used(iget_symbol(S("DONE"), S_VARIABLE));
    used(iget_symbol(S("N"), S_VARIABLE));
    end_scope();
    end_scope();
}

} // namespace

TEST_F(ProgramScenarioMore, RenamedModuleVariableUsedByAnInternalProcedureOfAModuleProcedure)
{
    module_loader::define_module("SETTINGS_MOD", [] { variable("VERBOSITY", of(DT_INTEGER)); });
    module_loader::define_module("WORKER", build_worker);
    ASSERT_NE(module_loader::enter_module("WORKER"), nullptr);
    expect_silence();

    Scope *ws = module_scope("WORKER");
    Scope *ss = module_scope("SETTINGS_MOD");
    ASSERT_NE(ws, nullptr);
    ASSERT_NE(ss, nullptr);
    Symbol *verbosity = local("VERBOSITY", ss);
    Symbol *run = local("RUN", ws);
    ASSERT_NE(verbosity, nullptr);
    ASSERT_NE(run, nullptr);
    Scope *rs = get_scope(run->proc.own_scope_id);
    Symbol *step = local("STEP", rs);
    ASSERT_NE(step, nullptr);
    Scope *sts = get_scope(step->proc.own_scope_id);
    EXPECT_EQ(seen("LEVEL", sts), verbosity);
    expect_seen({"LEVEL", S_VARIABLE, DT_INTEGER, 0, 0, {}, 1}, sts, "STEP");
    // A module's variable stays in static storage, off RUN's lists; RUN's
    // own locals that STEP uses are on them.
    EXPECT_FALSE(verbosity->flags & ATTR_INNER_REF);
    EXPECT_FALSE(listed(run->proc.host_list1, verbosity) || listed(run->proc.host_list2, verbosity));
    for (const char *name : {"DONE", "N"}) {
        Symbol *v = local(name, rs);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_TRUE(v->flags & ATTR_INNER_REF) << name;
        EXPECT_TRUE(listed(run->proc.host_list1, v)) << name;
        EXPECT_EQ(v->storage_class, 12) << name;
    }
    EXPECT_EQ(find_symbol(S("VERBOSITY"), S_NAME, sts), nullptr);
}

// ---------------------------------------------------------------------------
//   module figures
//     type :: figure
//       real :: area
//     end type
//     type, extends(figure) :: disc
//       real :: radius
//     end type
//   contains
//     subroutine show(f)
//       class(figure) :: f
//       select type (f)
//       type is (disc)
//         print *, f%radius
//       class default
//         print *, f%area
//       end select
//     end subroutine
//   end module

namespace {

Symptr one_component_type(const char *name, Symptr parent, const char *component_name)
{
    Symptr t = begin_type(name);
    if (parent != 0) extends_type(t, parent);
    component(component_name, of(DT_REAL));
    end_scope();
    return t;
}

struct Figures {
    Symptr figure = 0, disc = 0;
    Scope *show = nullptr, *type_is = nullptr, *class_default = nullptr;
    Symptr guard1 = 0, guard2 = 0;
};

Figures figures;

void build_figures()
{
    figures.figure = one_component_type("FIGURE", 0, "AREA");
    figures.disc = one_component_type("DISC", figures.figure, "RADIUS");
    figures.show = begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr show = new_scope(S("SHOW"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(show, 0u);
    yydtype(show, of(DT_SUBROUTINE));
    Symptr f = new_dummy_arg(S("F"));
    poly_dtype(f, of(figures.figure));
    used(f);
    figures.guard1 = guard_associate_name(S("F"), of(figures.disc), 0);
    ASSERT_NE(figures.guard1, 0u);
    figures.type_is = current_scope;
    used(figures.guard1);
    end_scope();
    figures.guard2 = guard_associate_name(S("F"), of(figures.figure), EEATTR_CLASS);
    ASSERT_NE(figures.guard2, 0u);
    figures.class_default = current_scope;
    used(figures.guard2);
    end_scope();
    end_scope();
}

} // namespace

TEST_F(ProgramScenarioMore, SelectTypeGuardsOfAPolymorphicDummy)
{
    f2003_option = 1;
    module_loader::define_module("FIGURES", build_figures);
    ASSERT_NE(module_loader::enter_module("FIGURES"), nullptr);
    expect_silence();

    ASSERT_NE(figures.type_is, nullptr);
    ASSERT_NE(figures.class_default, nullptr);
    EXPECT_EQ(figures.type_is->kind, SCOPE_CONSTRUCT);
    Symbol *dummy = local("F", figures.show);
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->eeflags & EEATTR_CLASS);
    EXPECT_EQ(dummy->storage_class, 3);
    // Inside each guard F is the guard's associate name, of the guard's type.
    Symbol *g1 = seen("F", figures.type_is);
    Symbol *g2 = seen("F", figures.class_default);
    ASSERT_NE(g1, nullptr);
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g1, symptr_to_symbolptr(figures.guard1));
    EXPECT_EQ(g2, symptr_to_symbolptr(figures.guard2));
    EXPECT_EQ(g1->type, figures.disc);
    EXPECT_FALSE(g1->eeflags & EEATTR_CLASS);
    EXPECT_EQ(g2->type, figures.figure);
    EXPECT_TRUE(g2->eeflags & EEATTR_CLASS);
    EXPECT_EQ(seen("F", figures.show), dummy);
}
