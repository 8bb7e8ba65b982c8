// Definability of variables: the decisive node of a designator, the
// phrase table by symbol and context, PROTECTED inside and outside its
// module, procedure names, and LOCK_TYPE and EVENT_TYPE values.
#include <gtest/gtest.h>

#include <string>

#include "death_test.h"
#include "diagnostics/catalogues.h"
#include "reader/info_reader.h"
#include "semantics/definability.h"
#include "semantics/program_units.h"
#include "semantics_fixture.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"

namespace {

using namespace semantics_fixture;
using expr_builder::set_attributes;

// Drives node_is_writable, set_node_is_writable and writability_node over small designators
// written as tree text, and compares both the yes or no and the phrase given for a refusal.
// Fixture helpers make symbols with chosen flags, INTENT and eeflags; check() builds each text,
// answer() turns the returned phrase into a row number, and the row is matched with the table. The
// answers also depend on the globals current_pu, current_scope, lock_type_sym and event_type_sym,
// so tests set these first and TearDown clears them. The phrase below is compared by its text
// because it has no row of its own.
constexpr const char *UNKNOWN = "is of an unknown special unwritable type";

// Each test starts with the module M as the current scope and no special types. Context 1 in the
// tables asks whether a pointer itself may be associated; contexts 0 and 2 ask about the data it
// leads to, and they part only for the lock and event types further down.
class Definability : public Semantics {
protected:
    Scope *module = nullptr;
    Symbol *rec = nullptr;  // TYPE rec: INTEGER :: c; REAL, POINTER :: p; INTEGER :: a(4)
    void SetUp() override
    {
        Semantics::SetUp();
        module = symbol_fixtures::module_scope("M");
        current_scope = module;
        rec = derived_type("rec");
        component(rec, "c", DT_INTEGER);
        component(rec, "p", DT_REAL, ATTR_POINTER, 0, CD_REAL4);
        Symbol *a = component(rec, "a", DT_INTEGER);
        array_spec(a, 1, SHAPE_EXPLICIT);
    }
    void TearDown() override
    {
        // These globals outlive a test, so they are cleared before the base fixture goes.
        // lock_type_sym and event_type_sym are reset here for the derived fixture too, which sets
        // them but has no TearDown of its own.
        reset_pu_stack();
        current_pu = nullptr;
        lock_type_sym = event_type_sym = nullptr;
        Semantics::TearDown();
    }
    // Creates a whole unit scope but hands back only the symbol that owns it. A test that needs
    // the scope gets it again with find_scope, as is done for mf when inner is nested in it.
    static Symbol *procedure(Scope *host, const std::string &name, int pkind, uint32_t type)
    {
        return symbol_fixtures::unit_scope(host, name, pkind, type)->own_symbol;
    }
    // The variable has type rec, so component texts such as (% x c) and (% x p) have something to
    // name. The given flags, intent and eeflags overwrite what entity() left in the symbol; they
    // are not or-ed in.
    Symbol *object(const std::string &name, uint32_t flags = 0, uint8_t intent = 0, uint32_t eeflags = 0)
    {
        Symbol *s = entity(name, S_VARIABLE, handle(rec), handle(rec));
        s->flags = flags;
        s->intent = intent;
        s->eeflags = eeflags;
        return s;
    }
    static Symbol *scalar(const std::string &name, uint32_t flags = 0, uint8_t intent = 0, uint32_t eeflags = 0)
    {
        Symbol *s = entity(name);
        s->flags = flags;
        s->intent = intent;
        s->eeflags = eeflags;
        return s;
    }
    // The answer and the phrase row (-1 none, -2 the text outside the table).
    static std::pair<int, int> answer(int (*test)(Inode, const char **, int), Inode node, int context)
    {
        const char *why = nullptr;
        int r = test(node, &why, context);
        // A phrase starts as -3, meaning text that neither the table nor UNKNOWN accounts for. No
        // test expects -3, so a new or altered phrase shows up as a mismatch instead of passing as
        // "no phrase".
        int row = why == nullptr ? -1 : -3;
        // Rows are matched by pointer, not by text: the tested function must return the table's
        // own string. A copy with equal wording would stay at -3.
        for (int k = 0; k < node_is_writable_condition_rows; ++k)
            if (why == node_is_writable_condition[k]) row = k;
        if (why && std::string(why) == UNKNOWN) row = -2;
        return {r, row};
    }
    struct Case {
        const char *text;
        int context;
        int result;
        int row;
    };
    // Uses EXPECT, so one wrong row does not hide the rows after it. The trees are built but not
    // evaluated; cases that depend on a node's type need evaluated_tree instead.
    void check(const std::vector<Case> &cases, const Bindings &names = {},
               int (*test)(Inode, const char **, int) = node_is_writable)
    {
        for (const Case &c : cases) {
            auto [result, row] = answer(test, build(c.text, names), c.context);
            EXPECT_EQ(result, c.result) << c.text << " in context " << c.context;
            EXPECT_EQ(row, c.row) << c.text << " in context " << c.context;
        }
    }
};

// The base object decides, unless the designator goes through a POINTER.
TEST_F(Definability, TheBaseDecides)
{
    Symbol *x = object("x", 0, 1);
    array_spec(x, 1, SHAPE_EXPLICIT);
    Symbol *s = scalar("s", 0, 1);
    s->type = DT_CHARACTER;
    s->cdtype = CD_CHARACTER;
    scalar("pin", ATTR_POINTER, 1);
    object("q", 0, 1);
    scalar("v");
    scalar("iv");
    object("r");
    // With x as INTENT(IN), elements, sections, components and coindexed forms of x all give row
    // 1, since x still decides. For (% q p) the pointer component cuts the path to q in context 0,
    // giving 1 and no phrase; in context 1 the pointer itself is at stake, so q decides again and
    // row 1 returns. A vector subscript gives row 10 even though v and r carry no restriction.
    check({
        {"x", 0, 0, 1},
        {"(elem x 3)", 0, 0, 1},
        {"(section x (triplet 1 2))", 0, 0, 1},
        {"(% (elem x 3) c)", 0, 0, 1},
        {"(substr s (range 1 3))", 0, 0, 1},
        {"(re s)", 0, 0, 1},
        {"(coindex x 2)", 0, 0, 1},
        // An INTENT(IN) pointer: its target may be defined, not the pointer.
        {"pin", 0, 1, -1},
        {"pin", 2, 1, -1},
        {"pin", 1, 0, 1},
        {"(% q p)", 0, 1, -1},
        {"(% q p)", 1, 0, 1},
        {"(% q c)", 1, 0, 1},
        {"v", 0, 1, -1},
        {"v", 1, 1, -1},
        {"(% r c)", 1, 1, -1},
        // Vector subscripts, also below a component.
        {"(vsection v iv)", 0, 0, 10},
        {"(% r (vsection a iv))", 0, 0, 10},
        {"(% (vsection r iv) c)", 0, 0, 10},
        {"(% (vsection r iv) c)", 2, 0, 10},
    });
}

TEST_F(Definability, ExpressionsAndFunctionReferences)
{
    entity("k", S_PARAMETER);
    Symbol *v = scalar("v");
    Symbol *f = procedure(global_scope, "f", PK_EXTERNAL, DT_REAL);
    Symbol *pf = procedure(global_scope, "pf", PK_EXTERNAL, DT_REAL);
    Bindings names{{"f", f}, {"pf", pf}, {"v", v}};
    check({{"k", 0, 0, 0}, {"3", 0, 0, 0}, {"(+ v 1)", 0, 0, 0}, {"(paren v)", 0, 0, 0}, {"(call f v)", 0, 0, 0}},
          names);
    for (const char *text : {"(call pf v)", "(gcall pf v)"}) {
        Inode ref = build(text, names);
        // f and pf are declared alike; only NODE_FLAG_POINTER on the reference makes it a pointer
        // result. Its target may then be defined in contexts 0 and 2, while context 1 gives row 0,
        // as there is no pointer variable to associate.
        set_attributes(ref, {CD_REAL4, DT_REAL, 0, 0, 0, 0, NODE_FLAG_POINTER});
        for (auto [context, result, row] : {std::tuple{0, 1, -1}, {2, 1, -1}, {1, 0, 0}}) {
            EXPECT_EQ(answer(node_is_writable, ref, context), std::pair(result, row)) << text << " " << context;
        }
    }
}

TEST_F(Definability, ProtectedInsideAndOutsideItsModule)
{
    Symbol *v = scalar("v", 0, 0, EEATTR_PROTECTED);
    Symbol *pv = scalar("pv", ATTR_POINTER, 0, EEATTR_PROTECTED);
    Scope *sub = symbol_fixtures::named_scope(module, SCOPE_SUBMODULE, "sm", S_SUBMODULE);
    sub->own_symbol->submod.scope_id = sub->id;
    // Nested two levels below M, so the expected 1 for this unit requires the search to climb
    // through sm to the module. Looking only at the direct host would give row 2.
    Scope *subsub = symbol_fixtures::named_scope(sub, SCOPE_SUBMODULE, "ssm", S_SUBMODULE);
    subsub->own_symbol->submod.scope_id = subsub->id;
    Symbol *other = symbol_fixtures::module_scope("other")->own_symbol;
    Symbol *prog = procedure(global_scope, "prog", PK_MAIN, DT_UNKNOWN);
    // Binding the names explicitly keeps the texts on these two symbols while the current unit and
    // scope change during the test.
    Bindings names{{"v", v}, {"pv", pv}};
    struct Unit {
        Symbol *outermost;
        int definable;
    };
    for (auto [unit, definable] : {Unit{module->own_symbol, 1}, Unit{sub->own_symbol, 1},
                                   Unit{subsub->own_symbol, 1}, Unit{other, 0}, Unit{prog, 0}}) {
        // Pushed and popped once per unit, so each pass sees just its own unit, and the stack is
        // back to its starting state before the checks that rely on the scope alone.
        push_current_pu(unit);
        SCOPED_TRACE(strptr_to_charp(unit->name));
        check({{"v", 0, definable, definable ? -1 : 2},
               {"v", 2, definable, definable ? -1 : 2},
               // The target of a PROTECTED pointer may be defined; its
               // association only inside the module.
               {"pv", 0, 1, -1},
               {"pv", 1, definable, definable ? -1 : 2}},
              names);
        pop_current_pu();
    }
    // With no unit under analysis the module around the current scope
    // decides.
    current_scope = find_scope(procedure(module, "mp", PK_MODULE, DT_SUBROUTINE));
    check({{"v", 0, 1, -1}}, names);
    current_scope = global_scope;
    check({{"v", 0, 0, 2}}, names);
}

TEST_F(Definability, ProcedureNamesAndProcedurePointers)
{
    Symbol *mf = procedure(module, "mf", PK_MODULE, DT_INTEGER);
    Symbol *other = procedure(module, "other", PK_MODULE, DT_SUBROUTINE);
    Symbol *inner = procedure(find_scope(mf), "inner", PK_INTERNAL, DT_SUBROUTINE);
    Symbol *rf = procedure(global_scope, "rf", PK_EXTERNAL, DT_INTEGER);
    // Gives rf a separate result symbol. That moves its refusal to row 4, where mf, a function
    // without one, gets row 5.
    rf->target = entity("res");
    Symbol *g = procedure(global_scope, "g", PK_IMPLICIT_EXTERNAL, DT_REAL);
    Symbol *ext = procedure(global_scope, "ext", PK_EXTERNAL, DT_REAL);
    Symbol *sub = procedure(global_scope, "sub", PK_EXTERNAL, DT_SUBROUTINE);
    Symbol *entry = entity("me", S_ENTRY, DT_INTEGER);
    // Ties the ENTRY to mf, so it is judged with that function: row 5 from other, definable from
    // inside mf.
    entry->entry.procedure = mf;
    Symbol *ppin = procedure(module, "ppin", PK_UNKNOWN, DT_REAL);
    ppin->eeflags = EEATTR_PROC_POINTER;
    ppin->intent = 1;
    Symbol *ppprot = procedure(module, "ppprot", PK_UNKNOWN, DT_REAL);
    ppprot->eeflags = EEATTR_PROC_POINTER | EEATTR_PROTECTED;
    Symbol *assoc = scalar("assoc", 0, 0, EEATTR_NOT_DEFINABLE_ASSOCIATION);
    Bindings names{{"mf", mf},   {"rf", rf},     {"g", g},           {"ext", ext},    {"sub", sub},
                   {"me", entry}, {"ppin", ppin}, {"ppprot", ppprot}, {"assoc", assoc}};
    current_pu = other;
    current_scope = find_scope(other);
    // The same symbol can be refused for different reasons: ppin gives row 8 in context 1, where
    // its INTENT(IN) counts, but row 6 in context 0, where it is treated like the procedure name
    // g. The name sub is refused with row 3 in both contexts.
    check({{"sub", 0, 0, 3},
           {"sub", 1, 0, 3},
           {"rf", 0, 0, 4},
           {"mf", 0, 0, 5},
           {"me", 0, 0, 5},
           {"g", 0, 0, 6},
           {"ext", 2, 1, -1},
           {"ppin", 1, 0, 8},
           {"ppin", 0, 0, 6},
           {"assoc", 0, 0, 7},
           {"assoc", 1, 0, 7}},
          names);
    // Inside the module the PROTECTED procedure pointer may be associated.
    check({{"ppprot", 1, 1, -1}}, names);
    current_scope = global_scope;
    check({{"ppprot", 1, 0, 9}}, names);
    // current_scope is still global_scope from the step above, so current_pu is what makes mf and
    // its entry definable here. The internal procedure inner counts as being inside mf.
    for (Symbol *unit : {mf, inner}) {
        current_pu = unit;
        check({{"mf", 0, 1, -1}, {"me", 0, 1, -1}}, names);
    }
}

class Lock_and_event : public Definability {
protected:
    Symbol *holder = nullptr;  // TYPE holder: INTEGER :: i; TYPE(lock_type) :: l
    void SetUp() override
    {
        Definability::SetUp();
        lock_type_sym = derived_type("lock_type");
        lock_type_sym->dt.type_flags = TF_EVENT_LOCK_SUBOBJECT;
        event_type_sym = derived_type("event_type");
        event_type_sym->dt.type_flags = TF_EVENT_LOCK_SUBOBJECT;
        holder = derived_type("holder");
        holder->dt.type_flags = TF_EVENT_LOCK_SUBOBJECT;
        component(holder, "i", DT_INTEGER);
        component(holder, "l", handle(lock_type_sym));
    }
    Symbol *typed(const std::string &name, Symbol *type)
    {
        return entity(name, S_VARIABLE, handle(type), handle(type));
    }
    // Evaluates the tree after building it, for rows whose answer comes from the type of the node
    // and not from attributes of the symbol.
    Inode evaluated_tree(const char *text)
    {
        return evaluated(build(text));
    }
};

TEST_F(Lock_and_event, TypesThatMayNotBeDefined)
{
    Symbol *ev2 = derived_type("ev2", event_type_sym);
    ev2->dt.type_flags = TF_EVENT_LOCK_SUBOBJECT;
    // An extension of an extension: x3 must give the same row 14 as x2, so the ancestry is
    // followed past the direct parent.
    Symbol *ev3 = derived_type("ev3", ev2);
    ev3->dt.type_flags = TF_EVENT_LOCK_SUBOBJECT;
    Symbol *eh = derived_type("eh");
    eh->dt.type_flags = TF_EVENT_LOCK_SUBOBJECT;
    component(eh, "k", DT_INTEGER);
    component(eh, "e", handle(event_type_sym));
    // The subobject two levels down: TYPE deep: TYPE(holder) :: h.
    Symbol *deep = derived_type("deep");
    deep->dt.type_flags = TF_EVENT_LOCK_SUBOBJECT;
    component(deep, "h", handle(holder));
    typed("lk", lock_type_sym);
    typed("evt", event_type_sym);
    typed("x2", ev2);
    typed("x3", ev3);
    typed("h", holder);
    typed("eho", eh);
    typed("d", deep);
    struct Row {
        const char *text;
        int context;
        int result;
        int row;
    };
    // The type itself, an extension of it and a component of it have separate phrases: evt gives
    // 12, x2 gives 14 and eho gives 16. For d the lock lies inside component h, yet the row is 15,
    // the same as for h, which holds it directly. Context 2 lifts the ban for both lk and d.
    for (const Row &r : std::vector<Row>{{"lk", 0, 0, 11},
                                         {"lk", 1, 0, 11},
                                         {"lk", 2, 1, -1},
                                         {"evt", 0, 0, 12},
                                         {"x2", 0, 0, 14},
                                         {"x3", 0, 0, 14},
                                         {"h", 0, 0, 15},
                                         {"eho", 0, 0, 16},
                                         {"d", 0, 0, 15},
                                         {"d", 2, 1, -1}}) {
        auto [result, row] = answer(node_is_writable, evaluated_tree(r.text), r.context);
        EXPECT_EQ(result, r.result) << r.text << " " << r.context;
        EXPECT_EQ(row, r.row) << r.text << " " << r.context;
    }
    // For a nested type the result is the innermost component, here l, the second one of holder,
    // and not h of deep. For an extended type it is the special type's own symbol, not a
    // component.
    EXPECT_EQ(find_must_be_coarray_component(deep), holder->dt.first_component->comp.next_component);
    EXPECT_EQ(find_must_be_coarray_component(ev3), event_type_sym);
}

// t%i of a type with a LOCK_TYPE component: the INTEGER component may be
// defined, but set_node_is_writable asks about the base object's type.
TEST_F(Lock_and_event, ComponentOfATypeWithALock)
{
    Symbol *t = typed("t", holder);
    Inode ti = build("(% t i)");
    // Only the base t is evaluated, so that its node carries the type holder. The component node
    // gets its INTEGER attributes by hand on the next step, and that difference in type is what
    // separates the two answers.
    evaluated(expr_builder::daughter(ti, 0));
    set_attributes(ti, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, 0});
    EXPECT_EQ(answer(node_is_writable, ti, 0), std::pair(1, -1));
    EXPECT_EQ(answer(set_node_is_writable, ti, 0), std::pair(0, 15));
    // The mark is set on t although set_node_is_writable has just answered 0.
    EXPECT_TRUE(t->flags & ATTR_VALUE_SET);
}

TEST_F(Lock_and_event, UnknownSpecialTypeAndNoComponent)
{
    // A type that says it holds a subobject but names none in a component
    // of LOCK_TYPE or EVENT_TYPE.
    Symbol *odd = derived_type("odd");
    // The flag promises a special subobject, but after the type word of c is overwritten no
    // component leads to one. The search then panics instead of returning a phrase, so the flag
    // and the components must agree.
    odd->dt.type_flags = TF_EVENT_LOCK_SUBOBJECT;
    Symbol *c = component(odd, "c", handle(lock_type_sym));
    c->type = DT_INTEGER;  // its type word no longer names LOCK_TYPE
    EXPECT_PANIC(type_not_in_vardefn_ctx_reason(odd), "Could not find mbc comp");
}

TEST_F(Definability, SetMarksTheDecisiveVariable)
{
    Symbol *x = object("x", 0, 1);
    Symbol *p = scalar("p", ATTR_POINTER);
    Symbol *v = scalar("v");
    Symbol *k = entity("k", S_PARAMETER);
    // In context 0 the pointer p yields no decisive variable, since its target is what gets
    // defined, so p stays unmarked though the answer is 1. The constant k is refused with row 0
    // and is marked all the same.
    check({{"(% x c)", 0, 0, 1}, {"p", 0, 1, -1}, {"v", 0, 1, -1}, {"k", 0, 0, 0}}, {}, set_node_is_writable);
    EXPECT_TRUE(x->flags & ATTR_VALUE_SET);  // marked before the answer is known
    EXPECT_FALSE(p->flags & ATTR_VALUE_SET);
    EXPECT_TRUE(v->flags & ATTR_VALUE_SET);
    EXPECT_TRUE(k->flags & ATTR_VALUE_SET);
}

TEST_F(Definability, NoPhraseWithoutPlace)
{
    scalar("x", 0, 1);
    scalar("v");
    // A caller that wants only the yes or no may pass null for the phrase, even when the answer is
    // a refusal.
    EXPECT_EQ(node_is_writable(build("x"), nullptr, 0), 0);
    EXPECT_EQ(set_node_is_writable(build("x"), nullptr, 0), 0);
    const char *why = "unchanged";
    EXPECT_EQ(node_is_writable(build("v"), &why, 0), 1);
    // On success the caller's pointer is left alone, not set to null. answer() relies on this: it
    // starts with null and reads an untouched pointer as -1.
    EXPECT_STREQ(why, "unchanged");
}

TEST_F(Definability, DecisiveNodes)
{
    scalar("v");
    scalar("p", ATTR_POINTER);
    object("r");
    object("rp", ATTR_POINTER);
    scalar("iv");
    struct Row {
        const char *text;
        int flag;
        const char *decisive;  // the dump of the node returned, or "0"
    };
    // A flag of 1 keeps a final pointer in play: p gives nothing with 0 and its own leaf with 1,
    // and (% r p) gives r. A pointer earlier in the path, as in (% rp c), gives nothing with
    // either flag. With a vector subscript the section itself is returned, not r, and an
    // expression such as (+ v 1) comes back whole.
    for (const Row &r : std::vector<Row>{{"(elem v 1)", 0, "(171:v)"},
                                         {"p", 0, "0"},
                                         {"p", 1, "(171:p)"},
                                         {"(% rp c)", 0, "0"},
                                         {"(% rp c)", 1, "0"},
                                         {"(% r p)", 0, "0"},
                                         {"(% r p)", 1, "(171:r)"},
                                         {"(% r (vsection a iv))", 0, "(200 (207:a) (171:iv))"},
                                         {"(+ v 1)", 1, "(102 (171:v) (114:1))"}}) {
        Inode w = writability_node(build(r.text), r.flag);
        EXPECT_EQ(w ? dump(w) : std::string("0"), r.decisive) << r.text << " " << r.flag;
    }
}

} // namespace
