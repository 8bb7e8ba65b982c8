// The targets of pointer components in structure constructors and the
// rules of pure procedures on constructor values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "constructor_fixture.h"
#include "expr/constructor_checks.h"

namespace {

using namespace constructor_fixture;

class ConstructorTargets : public Constructors {
protected:
    Symbol *t = nullptr;      // TYPE T: IP INTEGER POINTER, CP CHARACTER(8) POINTER, N INTEGER
    Symbol *t2 = nullptr;     // TYPE T2: PC INTEGER POINTER, IC INTEGER, ARRC(3) INTEGER
    Symbol *ip = nullptr, *cp = nullptr, *n = nullptr, *dc = nullptr;
    Symbol *y = nullptr;      // a T2 variable with neither POINTER nor TARGET
    void SetUp() override
    {
        Constructors::SetUp();
        t = defined_type("T");
        t2 = defined_type("T2");
        component(t2, "PC", DT_INTEGER, ATTR_POINTER);
        t2->dt.type_flags |= TF_POINTER_COMPONENT | TF_MAY_HAVE_POINTER;  // as declaring it sets them
        component(t2, "IC", DT_INTEGER);
        bounds(component(t2, "ARRC", DT_INTEGER), {{1, 3}});
        ip = component(t, "IP", DT_INTEGER, ATTR_POINTER);
        cp = component(t, "CP", DT_CHARACTER, ATTR_POINTER, 0, CD_CHARACTER);
        cp->len = 8;
        n = component(t, "N", DT_INTEGER);
        dc = component(t, "DC", handle(t2));
        y = variable("Y", handle(t2), handle(t2));
    }
    Stage target(Symbol *component, Inode value)
    {
        Context c(t);
        return check_pointer_component_target(c.get(), component, value);
    }
    Stage pure(Symbol *component, Inode value)
    {
        Context c(t);
        return check_pure_component_value(c.get(), component, value);
    }
};

TEST_F(ConstructorTargets, TargetsOfPointerComponents)
{
    Symbol *kt = variable("KT", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    bounds(variable("ARR", DT_INTEGER, CD_INTEGER4, ATTR_TARGET), {{1, 3}});
    variable("K");
    variable("STR", DT_CHARACTER, CD_CHARACTER, ATTR_TARGET)->len = 8;
    variable("V", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    entity("PF", S_PROCEDURE);
    struct Row {
        const char *what;
        const char *value;
        uint32_t flags;  // of the value node
        Stage stage;
        std::vector<int> messages;
    } rows[] = {
        {"a TARGET variable", "kt", 0, Stage::go_on, {}},
        {"an element of a TARGET array", "(elem arr 2)", 0, Stage::go_on, {}},
        {"a section of a TARGET array", "(section arr (triplet 1 2))", 0, Stage::go_on, {}},
        {"a variable with neither attribute", "k", 0, Stage::reject, {3169}},
        {"a POINTER component of a non-target variable", "(% y pc)", 0, Stage::go_on, {}},
        {"a non-pointer component of a non-target variable", "(% y ic)", 0, Stage::reject, {3169}},
        {"an element of a pointer component's array section", "(% y (elem arrc 1))", 0, Stage::reject, {3169}},
        {"a vector-subscripted component", "(% y (vsection arrc v))", 0, Stage::reject, {3168}},
        {"a substring of a TARGET variable", "(substr str (range 1 2))", 0, Stage::reject, {3170}},
        {"a reference to a function with a POINTER result", "(call pf)", NODE_FLAG_POINTER, Stage::go_on, {}},
        {"a reference to a function with another result", "(call pf)", 0, Stage::reject, {3170}},
        {"a coindexed TARGET", "(coindex kt 1)", NODE_FLAG_COINDEXED, Stage::reject, {5378}},
        // A unary plus is never shown as text: the twin messages.
        {"a coindexed TARGET not shown as text", "(coindex kt (#106 1))", NODE_FLAG_COINDEXED, Stage::reject,
         {5379}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        recorded().clear();
        Inode v = build(row.value);
        tree_node(v)->flags = row.flags;
        EXPECT_EQ(target(ip, v), row.stage);
        EXPECT_EQ(numbers(), row.messages);
    }
    // The variable's name, the component and the type that declares it.
    recorded().clear();
    target(ip, build("k"));
    EXPECT_EQ(lines(), "Error: K is not a POINTER or TARGET (for component IP of type T)\n");
    (void)kt;
}

TEST_F(ConstructorTargets, ProtectedTargetsInsideAndOutsideTheirModule)
{
    Scope *m = symbol_fixtures::module_scope("MP");
    current_scope = m;
    Symbol *pv = variable("PV", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    pv->eeflags = EEATTR_PROTECTED;
    Symbol *pa = variable("PA", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    pa->eeflags = EEATTR_PROTECTED;
    bounds(pa, {{1, 4}});
    Scope *inside = symbol_fixtures::unit_scope(m, "MPROC", PK_MODULE, DT_SUBROUTINE);
    // Within a procedure of the module the target is the module's own.
    current_scope = inside;
    EXPECT_EQ(target(ip, build("pv", {{"pv", pv}})), Stage::go_on);
    EXPECT_EQ(target(ip, build("(elem pa 1)", {{"pa", pa}})), Stage::go_on);
    EXPECT_TRUE(recorded().empty());
    // From the unit that uses the module, through the reference its USE
    // made: the variable itself, and an element of the array.
    current_scope = unit;
    Symbol *ref = symbol_fixtures::sym("PV", S_REFERENCE, unit);
    ref->target = pv;
    EXPECT_EQ(target(ip, build("pv", {{"pv", ref}})), Stage::reject);
    EXPECT_EQ(target(ip, build("(elem pa 1)", {{"pa", pa}})), Stage::reject);
    EXPECT_EQ(target(ip, build("(elem pa (#106 1))", {{"pa", pa}})), Stage::reject);
    EXPECT_EQ(numbers(), (std::vector<int>{5323, 5321, 5322}));
    EXPECT_EQ(lines(), "Error: Target PV for component IP in constructor of type T is a PROTECTED variable\n"
                       "Error: Target PA(1) for component IP in constructor of type T is a subobject of a "
                       "PROTECTED variable\n"
                       "Error: Target for component IP in constructor of type T is a subobject of PROTECTED "
                       "variable PA\n");
}

TEST_F(ConstructorTargets, PureProcedureRules)
{
    Scope *m = symbol_fixtures::module_scope("MV");
    current_scope = m;
    Symbol *mv = variable("MV1", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    Symbol *block = symbol_fixtures::sym("BLK", S_COMMON, unit);
    current_scope = unit;
    Symbol *incommon = variable("CV", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    incommon->target = block;
    Symbol *in = dummy("DIN");
    in->intent = 1;
    in->flags |= ATTR_TARGET;
    Symbol *d = dummy("D");
    d->flags |= ATTR_TARGET;
    Symbol *an = entity("AN", S_ASSOCIATE, handle(t2), handle(t2));
    an->eeflags = EEATTR_ASSOCIATE_NAME;
    Symbol *local = variable("LOC", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);

    struct Unit {
        const char *what;
        uint32_t eflags;
        uint32_t type;
    };
    const Unit pure_function{"PF", EATTR_PURE, DT_INTEGER}, pure_subroutine{"PS", EATTR_PURE, DT_SUBROUTINE},
        elemental{"EF", EATTR_ELEMENTAL, DT_INTEGER}, impure_elemental{"IEF", EATTR_ELEMENTAL | EATTR_IMPURE, DT_INTEGER};
    struct Row {
        const char *what;
        Unit p;
        Symbol *component;
        std::function<Inode()> value;
        Stage stage;
        std::vector<int> messages;
    } rows[] = {
        {"pure function, dummy base", pure_function, ip, [&] { return build("d", {{"d", d}}); }, Stage::go_on,
         {5349}},
        {"pure subroutine, dummy base", pure_subroutine, ip, [&] { return build("d", {{"d", d}}); }, Stage::go_on,
         {}},
        {"elemental function, dummy base", elemental, ip, [&] { return build("d", {{"d", d}}); }, Stage::go_on,
         {5349}},
        {"IMPURE elemental: no rule applies", impure_elemental, ip, [&] { return build("d", {{"d", d}}); },
         Stage::go_on, {}},
        {"INTENT(IN) base", pure_subroutine, ip, [&] { return build("din", {{"din", in}}); }, Stage::go_on, {5347}},
        {"base in COMMON", pure_subroutine, ip, [&] { return build("cv", {{"cv", incommon}}); }, Stage::go_on,
         {5345}},
        {"base from a module", pure_subroutine, ip, [&] { return build("(elem mv1 1)", {{"mv1", mv}}); },
         Stage::go_on, {5343}},
        {"a local base", pure_function, ip, [&] { return build("loc", {{"loc", local}}); }, Stage::go_on, {}},
        {"a non-pointer component of intrinsic type", pure_function, n, [&] { return build("d", {{"d", d}}); },
         Stage::go_on, {}},
        {"pointer subcomponent, dummy base", pure_function, dc, [&] { return build("d", {{"d", d}}); },
         Stage::go_on, {5350}},
        {"coindexed value for a pointer component", pure_function, ip,
         [&] {
             Inode v = build("(% (coindex y 1) pc)");
             tree_node(v)->flags = NODE_FLAG_COINDEXED;
             return v;
         },
         Stage::go_on, {5341}},
        {"coindexed value with a pointer subcomponent", pure_function, dc,
         [&] {
             Inode v = build("(coindex y 1)");
             tree_node(v)->flags = NODE_FLAG_COINDEXED;
             return v;
         },
         Stage::reject, {5306}},
        {"an associate name as base: nothing more is asked", pure_function, dc,
         [&] { return build("an", {{"an", an}}); }, Stage::go_on, {}},
        {"pointer subcomponent, base from a module", pure_subroutine, dc,
         [&] { return build("(elem mv1 1)", {{"mv1", mv}}); }, Stage::go_on, {5344}},
        {"pointer subcomponent, base in COMMON", pure_subroutine, dc, [&] { return build("cv", {{"cv", incommon}}); },
         Stage::go_on, {5346}},
        {"pointer subcomponent, INTENT(IN) base", pure_subroutine, dc, [&] { return build("din", {{"din", in}}); },
         Stage::go_on, {5348}},
        {"coindexed value for a pointer component, not shown as text", pure_function, ip,
         [&] {
             Inode v = build("(#106 y)");
             tree_node(v)->flags = NODE_FLAG_COINDEXED;
             return v;
         },
         Stage::go_on, {5342}},
        {"coindexed value with a pointer subcomponent, not shown as text", pure_function, dc,
         [&] {
             Inode v = build("(#106 y)");
             tree_node(v)->flags = NODE_FLAG_COINDEXED;
             return v;
         },
         Stage::reject, {5307}},
        {"a function reference", pure_function, ip, [&] { return build("(call pf)", {{"pf", current_pu}}); },
         Stage::go_on, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The unit under analysis (SUB, whose scope holds the variables)
        // is made the kind of procedure the row asks.
        current_pu->eflags = row.p.eflags;
        current_pu->type = row.p.type;
        recorded().clear();
        EXPECT_EQ(pure(row.component, row.value()), row.stage);
        EXPECT_EQ(numbers(), row.messages);
    }
    current_pu->eflags = EATTR_PURE;
    current_pu->type = DT_INTEGER;
    recorded().clear();
    pure(dc, build("d", {{"d", d}}));
    pure(ip, build("(elem mv1 1)", {{"mv1", mv}}));
    EXPECT_EQ(lines(), "Error: In pure function SUB, expression for non-pointer component DC of structure "
                       "constructor has a pointer component PC, and its base object D is a dummy argument\n"
                       "Error: In pure procedure SUB, expression for pointer component IP of structure "
                       "constructor has base object MV1 which is from scope MV\n");
}

} // namespace
