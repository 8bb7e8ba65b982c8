// One structure-constructor value checked against its component: access,
// null values, type, length, rank and shape, the component's attributes
// in a parameterised instance, and whether the constructor stays a
// constant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../semantics/pdt_fixture.h"
#include "constructor_fixture.h"
#include "core/type_spec.h"
#include "semantics/tp_value_stack.h"
#include "semantics/type_rules.h"
#include "types/type_params.h"

namespace {

using namespace constructor_fixture;

class ConstructorValues : public Constructors {
protected:
    Symbol *t = nullptr, *e = nullptr, *t2 = nullptr;
    Symbol *i = nullptr, *ip = nullptr, *cp = nullptr, *cpd = nullptr, *a = nullptr, *aa = nullptr, *ap = nullptr,
           *pp = nullptr, *ex = nullptr;
    void SetUp() override
    {
        Constructors::SetUp();
        t = defined_type("T");
        i = component(t, "I", DT_INTEGER);
        ip = component(t, "IP", DT_INTEGER, ATTR_POINTER);
        cp = component(t, "CP", DT_CHARACTER, ATTR_POINTER, 0, CD_CHARACTER);
        cp->len = 8;
        cpd = component(t, "CPD", DT_CHARACTER, ATTR_POINTER, 0, CD_CHARACTER);
        cpd->len = int32_t(LEN_DEFERRED);
        a = component(t, "A", DT_INTEGER);
        bounds(a, {{1, 3}});
        aa = component(t, "AA", DT_INTEGER, ATTR_ALLOCATABLE);
        array_spec(aa, 1, SHAPE_DEFERRED);
        ap = component(t, "AP", DT_INTEGER, ATTR_POINTER);
        array_spec(ap, 1, SHAPE_DEFERRED);
        pp = procedure_component(t, "PP");
        e = defined_type("E", t);
        ex = component(e, "EX", DT_INTEGER);
        t2 = defined_type("T2");
        component(t2, "PC", DT_INTEGER, ATTR_POINTER);
        component(t2, "IC", DT_INTEGER);
    }
    // The value's node: the text built, then typed as a designator of the
    // symbol it names (when it names one) with extra flags.
    Inode value(const std::string &text, const Bindings &names = {}, uint32_t extra = 0)
    {
        Inode n = build(text, names);
        Inode base = n;
        while (DOWN(base) > 0) base = Inode(DOWN(base));
        if (tree_node(base)->ntype == N_NAME) designating(n, symptr_to_symbolptr(SYMPTR(base)), extra);
        if (tree_node(n)->ntype == N_ARELM) tree_node(n)->rank = 0, tree_node(n)->shape = 0;
        return n;
    }
};

TEST_F(ConstructorValues, ValueChecks)
{
    variable("K");
    variable("KT", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    variable("RT", DT_REAL, CD_REAL4);
    variable("LV", DT_LOGICAL, CD_LOGICAL4);
    Symbol *kt8 = variable("KT8", DT_INTEGER, CD_INTEGER8, ATTR_TARGET);
    kt8->kind = 8;
    variable("STR5", DT_CHARACTER, CD_CHARACTER, ATTR_TARGET)->len = 5;
    bounds(variable("ARR", DT_INTEGER, CD_INTEGER4, ATTR_TARGET), {{1, 3}});
    bounds(variable("ARR4", DT_INTEGER, CD_INTEGER4, ATTR_TARGET), {{1, 4}});
    Symbol *ptr = variable("PTR", DT_INTEGER, CD_INTEGER4, ATTR_POINTER);
    Symbol *alloc = variable("ALLOC", DT_INTEGER, CD_INTEGER4, ATTR_ALLOCATABLE);
    Symbol *ms = procedure("MS", PK_MODULE, DT_INTEGER, CD_INTEGER4, ATTR_EXPLICIT_TYPE);

    struct Row {
        const char *what;
        Symbol *const *component;
        std::function<Inode()> value;
        int result;
        std::vector<int> messages;
        int constant;  // the context's `constant` after a 1
        Symbol *const *type = nullptr;
    } rows[] = {
        {"a REAL variable for an INTEGER component", &i, [&] { return value("rt"); }, 1, {}, 0},
        {"an INTEGER constant", &i, [&] { return integer_constant(build("7"), 7); }, 1, {}, 1},
        {"a LOGICAL value for an INTEGER component", &i, [&] { return value("lv"); }, 0, {3164}, 1},
        {"an INTEGER(8) target for an INTEGER pointer", &ip, [&] { return value("kt8"); }, 0, {4560}, 1},
        {"an INTEGER target for an INTEGER pointer", &ip, [&] { return value("kt"); }, 1, {}, 0},
        {"a length 5 target for a length 8 pointer", &cp, [&] { return value("str5"); }, 0, {4561}, 1},
        {"a length 5 target for a deferred-length pointer", &cpd, [&] { return value("str5"); }, 1, {}, 0},
        {"an array for a scalar component", &i, [&] { return value("arr"); }, 0, {3165}, 1},
        {"an array for a scalar inherited component", &i, [&] { return value("arr"); }, 0, {3165}, 1, &e},
        {"a scalar for an allocatable array", &aa, [&] { return integer_constant(build("7"), 7); }, 0, {3167}, 1},
        {"a scalar for a pointer array", &ap, [&] { return value("kt"); }, 0, {4345}, 1},
        {"four elements for three", &a, [&] { return value("arr4"); }, 0, {3661}, 1},
        {"three elements for three", &a, [&] { return value("arr"); }, 1, {}, 0},
        {"a procedure for a data component", &i, [&] { return value("ms", {{"ms", ms}}, NODE_FLAG_PROCEDURE); }, 0,
         {3166}, 1},
        {"a constant array for an allocatable: never constant", &aa,
         [&] { return integer_array_value(build("7"), {1, 2, 3}); }, 1, {}, 0},
        {"NULL() for a non-pointer component", &i, [&] { return null_reference(); }, 0, {3161}, 1},
        {"NULL(MOLD) for a non-pointer component", &i, [&] { return null_reference("ptr", {{"ptr", ptr}}); }, 0,
         {4880}, 1},
        {"a disassociated pointer that cannot be described", &i, [&] {
             Inode n = build("(#106 kt)");  // a unary plus: not shown as text
             set_attributes(n, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT});
             return n;
         }, 0, {4881}, 1},
        {"an unallocated allocatable", &i, [&] { return value("alloc", {}, NODE_FLAG_CONSTANT); }, 0, {4882}, 1},
        {"an unallocated allocatable that cannot be described", &i, [&] {
             Inode n = build("(#106 alloc)");
             set_attributes(n, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_ALLOCATABLE | NODE_FLAG_CONSTANT});
             return n;
         }, 0, {4883}, 1},
        {"an unallocated allocatable for an allocatable", &aa,
         [&] {
             Inode n = build("alloc");
             designating(n, alloc, NODE_FLAG_CONSTANT);
             tree_node(n)->rank = 1;
             tree_node(n)->shape = mkvshape(3);
             return n;
         }, 1, {}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Context c(row.type ? *row.type : t);
        recorded().clear();
        EXPECT_EQ(ev_constructor_field_value(c.get(), *row.component, row.value(), unit), row.result);
        EXPECT_EQ(numbers(), row.messages);
        if (row.result) {
            EXPECT_EQ(c->constant, row.constant);
        }
    }
    Context c(e);
    recorded().clear();
    ev_constructor_field_value(c.get(), ip, value("kt8"), unit);
    ev_constructor_field_value(c.get(), cp, value("str5"), unit);
    ev_constructor_field_value(c.get(), i, value("arr"), unit);
    ev_constructor_field_value(c.get(), i, value("lv"), unit);
    EXPECT_EQ(lines(), "Error: Wrong data type INTEGER(int64) (expected INTEGER) for pointer component IP in "
                       "constructor for type E\n"
                       "Error: Wrong character length (5 instead of 8) for pointer component CP in constructor for "
                       "type E\n"
                       "Error: Array value for scalar component I of type T\n"
                       "Error: Wrong data type for component I in constructor for type E\n");
}

TEST_F(ConstructorValues, NullReferencesTakeTheirComponentsCharacteristics)
{
    struct Row {
        const char *what;
        Symbol *const *component;
        uint32_t type, cdtype, rank, flags;
    } rows[] = {
        {"a scalar pointer", &ip, DT_INTEGER, CD_INTEGER4, 0, NODE_FLAG_CONSTANT | NODE_FLAG_POINTER},
        {"a character pointer", &cp, DT_CHARACTER, CD_CHARACTER, 0, NODE_FLAG_CONSTANT | NODE_FLAG_POINTER},
        {"an array pointer", &ap, DT_INTEGER, CD_INTEGER4, 1, NODE_FLAG_CONSTANT | NODE_FLAG_POINTER},
        {"an allocatable array", &aa, DT_INTEGER, CD_INTEGER4, 1, NODE_FLAG_CONSTANT | NODE_FLAG_ALLOCATABLE},
        {"a procedure pointer", &pp, DT_SUBROUTINE, 0, 0,
         NODE_FLAG_CONSTANT | NODE_FLAG_POINTER | NODE_FLAG_PROCEDURE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Context c(t, EXPR_CONSTANT);
        Inode n = null_reference();
        recorded().clear();
        EXPECT_EQ(ev_constructor_field_value(c.get(), *row.component, n, unit), 1);
        EXPECT_TRUE(recorded().empty());
        const Tree_node *v = tree_node(n);
        EXPECT_EQ(v->type, row.type);
        EXPECT_EQ(v->cdtype, row.cdtype);
        EXPECT_EQ(v->rank, row.rank);
        EXPECT_EQ(v->shape, shapeptr_from_symbol(*row.component));
        EXPECT_EQ(v->flags, row.flags);
        EXPECT_EQ(int32_t(v->length), (*row.component)->len);
        EXPECT_TRUE(value_exists(n));
        EXPECT_EQ(c->constant, 1);
    }
}

TEST_F(ConstructorValues, ComponentAttributesOfTheInstance)
{
    // A REAL pointer component whose KIND is a KIND parameter: the
    // instance's vector holds its KIND and cdtype.
    Symbol *rk = component(t, "RK", DT_REAL, ATTR_POINTER, 0, CD_REAL4);
    rk->comp.kdtpi = 2;
    rk->comp.icdtype_dtpi = 3;
    int64_t dtp[4] = {DTP_MARK, 4, 8, CD_REAL8};
    Context c(t, EXPR_ORDINARY, dtp);
    Inode n = null_reference();
    EXPECT_EQ(ev_constructor_field_value(c.get(), rk, n, unit), 1);
    EXPECT_EQ(tree_node(n)->cdtype, uint32_t(CD_REAL8));
    EXPECT_EQ(tree_node(n)->kind, 8u);
    // The component's record is not changed, and a target of the declared
    // kind is then of the wrong kind.
    EXPECT_EQ(rk->cdtype, uint32_t(CD_REAL4));
    variable("R4", DT_REAL, CD_REAL4, ATTR_TARGET);
    Symbol *r8 = variable("R8", DT_REAL, CD_REAL8, ATTR_TARGET);
    r8->kind = 8;
    EXPECT_EQ(ev_constructor_field_value(c.get(), rk, value("r8"), unit), 1);
    EXPECT_EQ(ev_constructor_field_value(c.get(), rk, value("r4"), unit), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4560});
}

TEST_F(ConstructorValues, DerivedTypeComponentOfTheInstance)
{
    // TYPE D(A): KIND A.  TYPE H(L): KIND L, with C, TYPE(D(L)), POINTER.
    // In the constructor H(6)(...) the component is a TYPE(D(6)).
    Symbol *d = defined_type("D");
    pdt_fixture::type_param(d, "A", pdt_fixture::KIND, 2);
    Symbol *h = defined_type("H");
    Symbol *l = pdt_fixture::type_param(h, "L", pdt_fixture::KIND, 2);
    Symbol *c = component(h, "C", handle(d), ATTR_POINTER);
    c->comp.kdtpi = 3;
    c->kind = int32_t(pdt_fixture::kind_exprs({build("l", {{"l", l}})}));
    Context ctx(h);
    ctx->kind_params = semantics_fixture::kinds({6});
    Inode n = null_reference();
    EXPECT_EQ(ev_constructor_field_value(ctx.get(), c, n, unit), 1);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(tree_node(n)->type, handle(d));
    ASSERT_TRUE(all_kind_params_known(tree_node(n)->kind));
    EXPECT_EQ(get_kind_param(tree_node(n)->kind, 1), 6);
    // The component keeps its own KIND word, and nothing stays established.
    EXPECT_FALSE(all_kind_params_known(uint32_t(c->kind)));
    EXPECT_EQ(tpvstack, nullptr);
    // The parameter lists' cells are the test's.
    for (Symbol *type : {d, h}) {
        std::free(type->dt.type_params);
        type->dt.type_params = nullptr;
    }
}

TEST_F(ConstructorValues, PrivateComponentsOfAnotherModule)
{
    Scope *m = symbol_fixtures::module_scope("M");
    Symbol *pm = defined_type("PM", nullptr, m);
    Symbol *h = component(pm, "H", DT_INTEGER);
    h->access = ACCESS_PRIVATE;
    Scope *inside = symbol_fixtures::unit_scope(m, "MPROC", PK_MODULE, DT_SUBROUTINE);
    Context c(pm);
    EXPECT_EQ(ev_constructor_field_value(c.get(), h, integer_constant(build("1"), 1), unit), 0);
    EXPECT_EQ(ev_constructor_field_value(c.get(), h, integer_constant(build("1"), 1), inside), 1);
    EXPECT_EQ(lines(), "Error: Constructor for type PM has value for PRIVATE component H\n");
}

TEST_F(ConstructorValues, ConstancyOfPointerTargets)
{
    Scope *m = symbol_fixtures::module_scope("MOD");
    current_scope = m;
    Symbol *mv = variable("MV", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    Scope *main = symbol_fixtures::unit_scope(global_scope, "PROG", PK_MAIN);
    current_scope = main;
    Symbol *pv = variable("PV", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    Scope *saving = symbol_fixtures::unit_scope(global_scope, "SAVER", PK_EXTERNAL);
    saving->save_all = 1;
    current_scope = saving;
    Symbol *sv = variable("SV", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    Symbol *sc = variable("SC", DT_CHARACTER, CD_CHARACTER, ATTR_TARGET);
    sc->len = int32_t(LEN_ASSUMED);
    Symbol *sa = variable("SA", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    array_spec(sa, 1, SHAPE_ASSUMED);
    current_scope = unit;
    Symbol *saved = variable("SAVED", DT_INTEGER, CD_INTEGER4, ATTR_TARGET | ATTR_SAVE);
    Symbol *init = variable("INIT", DT_INTEGER, CD_INTEGER4, ATTR_TARGET | ATTR_INITIALISED);
    Symbol *local = variable("LOCAL", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    Symbol *result = variable("RES", DT_INTEGER, CD_INTEGER4, ATTR_TARGET | ATTR_SAVE);
    result->result_of = current_pu;
    bounds(variable("SARR", DT_INTEGER, CD_INTEGER4, ATTR_TARGET | ATTR_SAVE), {{1, 3}});
    Symbol *y = variable("Y", handle(t2), handle(t2), ATTR_SAVE);
    Symbol *ms = procedure("MS", PK_MODULE);
    Symbol *dp = procedure("DP", PK_DUMMY, DT_SUBROUTINE, 0, ATTR_DUMMY);
    struct Row {
        const char *what;
        Symbol *const *component;
        std::function<Inode()> value;
        int mode;
        int constant;
    } rows[] = {
        {"a SAVEd target in a constant expression", &ip, [&] { return value("saved", {{"saved", saved}}); },
         EXPR_CONSTANT, 1},
        {"the same in an ordinary expression", &ip, [&] { return value("saved", {{"saved", saved}}); },
         EXPR_ORDINARY, 0},
        {"an initialised target", &ip, [&] { return value("init", {{"init", init}}); }, EXPR_CONSTANT, 1},
        {"a module variable", &ip, [&] { return value("mv", {{"mv", mv}}); }, EXPR_CONSTANT, 1},
        {"a variable of the main program", &ip, [&] { return value("pv", {{"pv", pv}}); }, EXPR_CONSTANT, 1},
        {"an unsaved local of a subprogram", &ip, [&] { return value("local", {{"local", local}}); },
         EXPR_CONSTANT, 0},
        {"a local of a unit that saves all", &ip, [&] { return value("sv", {{"sv", sv}}); }, EXPR_CONSTANT, 1},
        {"an assumed-length local of a unit that saves all", &cpd, [&] { return value("sc", {{"sc", sc}}); },
         EXPR_CONSTANT, 0},
        {"an assumed-shape local of a unit that saves all", &ap, [&] { return value("sa", {{"sa", sa}}); },
         EXPR_CONSTANT, 0},
        {"a function result", &ip, [&] { return value("res", {{"res", result}}); }, EXPR_CONSTANT, 0},
        {"an element of a SAVEd array", &ip, [&] { return value("(elem sarr 2)"); }, EXPR_CONSTANT, 1},
        {"a pointer component of a SAVEd variable", &ip, [&] {
             Inode n = build("(% y pc)", {{"y", y}});
             set_attributes(n, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, 0});
             return n;
         }, EXPR_CONSTANT, 1},
        {"a module procedure for a procedure component", &pp,
         [&] { return value("ms", {{"ms", ms}}, NODE_FLAG_PROCEDURE); }, EXPR_CONSTANT, 1},
        {"the same in an ordinary expression", &pp, [&] { return value("ms", {{"ms", ms}}, NODE_FLAG_PROCEDURE); },
         EXPR_ORDINARY, 0},
        {"a dummy procedure", &pp, [&] { return value("dp", {{"dp", dp}}, NODE_FLAG_PROCEDURE); }, EXPR_CONSTANT,
         0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Context c(t, row.mode);
        recorded().clear();
        EXPECT_EQ(ev_constructor_field_value(c.get(), *row.component, row.value(), unit), 1);
        EXPECT_TRUE(recorded().empty());
        EXPECT_EQ(c->constant, row.constant);
    }
}

TEST_F(ConstructorValues, ProcedurePointerComponentWithAPointerResultTakesAProcedure)
{
    // The interface's POINTER result is no data pointer: the value is a
    // procedure, not a data target.
    Symbol *pf = procedure("PFI", PK_INTERFACE, DT_INTEGER, CD_INTEGER4, ATTR_EXPLICIT_TYPE | ATTR_POINTER);
    Symbol *c = procedure_component(t, "PR", pf, DT_INTEGER, CD_INTEGER4);
    c->flags = ATTR_EXPLICIT_TYPE | ATTR_POINTER;
    Symbol *v = procedure("PV", PK_MODULE, DT_INTEGER, CD_INTEGER4, ATTR_EXPLICIT_TYPE | ATTR_POINTER);
    Context ctx(t);
    EXPECT_EQ(ev_constructor_field_value(ctx.get(), c, value("pv", {{"pv", v}}, NODE_FLAG_PROCEDURE), unit), 1);
    EXPECT_TRUE(recorded().empty());
}

} // namespace
