// The end-of-scope use checks: the messages of each check with their
// numbers, classes and insertions, queued or reported at once, the
// exemption of symbols with an error already reported, the recording of
// USE rename and ONLY items, and the silence of a clean program.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "death_test.h"
#include "core/parse_tree.h"
#include "symbols/scope_checks.h"
#include "symbols/scope_messages.h"
#include "symbols/symbol_classes.h"
#include "symbol_fixtures.h"
#include "symbols/symbols.h"

using namespace symbol_fixtures;

namespace {

// Gives a pointer in the integer form kept in Recorded::args, so a test can assert that a message
// names exactly this symbol object and not merely one that has the same name.
uint64_t P(const void *p) { return reinterpret_cast<uint64_t>(p); }

// The checks read global state, such as current_scope, syntax_error and f90_option, as well as
// their arguments. The helpers here therefore build a scope and make it current in one step, and
// the last one called decides which unit a check believes it is in.
class ScopeChecks : public Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        // The expected numbers and classes hold only with these options off. With f90_option set,
        // for instance, check_proc_for_private_args gives 1155 as an Error where it otherwise
        // gives 1650 as an extension.
        wulv_option = wuda_option = wuep_option = wuip_option = wusf_option = wunref_option = 0;
        f90_option = 0;
    }
    void TearDown() override
    {
        // Tests leave current_scope on whichever unit or module they built last. It goes back to
        // the global scope before the base class tears down, so that nothing starts from a scope
        // belonging to the finished test.
        current_scope = global_scope;
        Symbols::TearDown();
    }

    // A program-unit scope named by a procedure of a kind, made current.
    Scope *unit(const std::string &name, int pkind, int kind = SCOPE_PROGRAM_UNIT)
    {
        // Only unit_scope is told the procedure kind. A scope of another kind comes from
        // named_scope, which is not, so the kind is written to the scope's own symbol afterwards
        // for both.
        Scope *s = kind == SCOPE_PROGRAM_UNIT ? unit_scope(global_scope, name, pkind)
                                              : named_scope(global_scope, kind, name, S_PROCEDURE);
        s->own_symbol->pkind = uint8_t(pkind);
        return current_scope = s;
    }
    // A module scope with its module symbol, made current.
    Scope *module(const std::string &name, uint8_t default_access = ACCESS_NONE)
    {
        // Making the module current matters for symbols made with current_scope and for the checks
        // that treat modules differently. A test that needs a module and then a using unit must
        // create the unit last.
        return current_scope = module_scope(name, default_access);
    }
    // A derived type of the current scope with components: true for a
    // default-initialised one.
    Symbol *type_with(const std::string &name, const std::vector<bool> &initialised)
    {
        // Only the components are marked as default-initialised here. TF_DEFAULT_INIT on the type
        // itself stays unset, and tests that depend on it set it themselves after this call.
        Symbol *t = sym(name, S_TYPE, current_scope);
        // link is the address of the pointer to be filled next: first the type's first_component,
        // then the next_component of the component just added. This keeps declaration order and
        // needs no special case for the first one. With an empty vector the loop does not run and
        // the type has no components added.
        Symbol **link = &t->dt.first_component;
        for (size_t i = 0; i < initialised.size(); ++i) {
            // For a type T and two components the names are T_C0 and T_C1. They are made without a
            // scope and reached through the type's list, with comp.owner leading back to the type.
            Symbol *c = sym(name + "_C" + std::to_string(i), S_COMPONENT, nullptr);
            c->comp.owner = t;
            if (initialised[i]) c->comp.default_init = 1;
            *link = c;
            link = &c->comp.next_component;
        }
        return t;
    }
};

// One symbol's state for the tables.
struct State {
    // The members default to zero, so a table row names only the attributes it is about, and
    // anything not named is known to be off. The order of the members matters too, because
    // designated initialisers must follow it.
    uint32_t flags = 0;
    uint32_t eeflags = 0;
    uint32_t eflags = 0;
    uint8_t storage = 0;
    uint8_t intent = 0;
    uint32_t type = 0;
    // A length of -1, together with type 3, is how the tables write CHARACTER(*).
    int32_t len = 0;
    bool array = false;
};

// Assigns the fields and does not merge them, so whatever the symbol had before is lost. Bits that
// a test adds on its own, such as EEATTR_PROC_POINTER, must be set after this call. The procedure
// kind is not touched, so the kind given by unit() survives.
void apply(Symbol *s, const State &st)
{
    s->flags = st.flags;
    s->eeflags = st.eeflags;
    s->eflags = st.eflags;
    s->storage_class = st.storage;
    s->intent = st.intent;
    s->type = st.type;
    s->len = st.len;
    // Only a true array changes the symbol. False leaves it as it was created, which for the fresh
    // symbols of the tables means a scalar.
    if (st.array) s->ai = mk_ai(1);
}

// Keeps the order in which messages were recorded, so comparing with a table row also checks the
// sequence when one symbol gets several messages.
std::vector<std::pair<int, int>> numbers_and_classes()
{
    std::vector<std::pair<int, int>> out;
    for (const Recorded &r : recorded()) out.emplace_back(r.number, r.msg_class);
    return out;
}

using NC = std::vector<std::pair<int, int>>;

// ---------------------------------------------------------------------------

TEST_F(ScopeChecks, CheckVarsymInASubroutine)
{
    struct Case {
        const char *what;
        State st;
        NC expected;
        // The storage class expected after the check, which may differ from the one in st because
        // check_varsym assigns one to some symbols. Zero means that it is still unset.
        int storage_after;
        int syntax = 0;
    };
    // Neighbouring rows mostly differ in one attribute, which shows what that attribute changes.
    // Plain ATTR_REFERENCED gives 1796, adding ALLOCATABLE turns it into 3276, and making that an
    // array silences it. Silence does not stop the storage assignment: an unused variable gets
    // class 2 even when its error was already reported or a syntax error occurred, while an unused
    // array keeps 0.
    const std::vector<Case> cases = {
        {"referenced only", {.flags = ATTR_REFERENCED}, {{1796, MC_WARNING}}, 0},
        {"referenced ALLOCATABLE array",
         {.flags = ATTR_REFERENCED | ATTR_ALLOCATABLE, .array = true}, {}, 0},
        {"referenced ALLOCATABLE scalar",
         {.flags = ATTR_REFERENCED | ATTR_ALLOCATABLE}, {{3276, MC_WARNING}}, 0},
        {"referenced array", {.flags = ATTR_REFERENCED, .array = true}, {}, 0},
        {"referenced CHARACTER(*)", {.flags = ATTR_REFERENCED, .type = 3, .len = -1}, {}, 0},
        {"referenced and set", {.flags = ATTR_REFERENCED | ATTR_VALUE_SET}, {}, 0},
        {"referenced, error reported",
         {.flags = ATTR_REFERENCED, .eflags = EATTR_ERROR_REPORTED}, {}, 0},
        {"referenced after a syntax error", {.flags = ATTR_REFERENCED}, {}, 0, 1},
        {"pointer dereferenced", {.flags = ATTR_POINTER | ATTR_REFERENCED}, {{1108, MC_ERROR}}, 0},
        {"pointer dereferenced, 0x40", {.flags = ATTR_POINTER | ATTR_REFERENCED | 0x40},
         {{1108, MC_WARNING}}, 0},
        {"pointer dereferenced and allocated",
         {.flags = ATTR_POINTER | ATTR_REFERENCED, .eeflags = EEATTR_ALLOCATED}, {}, 0},
        {"pointer dereferenced and pointer-assigned",
         {.flags = ATTR_POINTER | ATTR_REFERENCED | ATTR_POINTER_ASSIGNED}, {}, 0},
        {"set only", {.flags = ATTR_VALUE_SET}, {{1820, MC_QUESTIONABLE}}, 0},
        {"set only, error reported", {.flags = ATTR_VALUE_SET, .eflags = EATTR_ERROR_REPORTED}, {}, 0},
        {"set only, VOLATILE", {.flags = ATTR_VALUE_SET, .eeflags = EEATTR_VOLATILE}, {}, 0},
        {"set only after a syntax error", {.flags = ATTR_VALUE_SET}, {}, 0, 1},
        {"unused", {}, {{1119, MC_WARNING}}, 2},
        {"unused, error reported", {.eflags = EATTR_ERROR_REPORTED}, {}, 2},
        {"unused after a syntax error", {}, {}, 2, 1},
        {"unused array", {.array = true}, {{1119, MC_WARNING}}, 0},
        {"only initialised", {.flags = ATTR_INITIALISED}, {{1117, MC_WARNING}}, 0},
        {"unused dummy", {.flags = ATTR_DUMMY}, {{1116, MC_WARNING}}, 3},
        {"referenced dummy", {.flags = ATTR_DUMMY | ATTR_REFERENCED}, {}, 3},
        {"in COMMON, referenced", {.flags = ATTR_REFERENCED, .storage = 5}, {}, 5},
        {"in COMMON, unused", {.storage = 5}, {}, 5},
        {"pointer only pointer-assigned", {.flags = ATTR_POINTER | ATTR_POINTER_ASSIGNED},
         {{1109, MC_WARNING}}, 0},
        {"pointer only allocated", {.flags = ATTR_POINTER, .eeflags = EEATTR_ALLOCATED},
         {{1120, MC_WARNING}}, 0},
        {"pointer only deallocated", {.flags = ATTR_POINTER, .eeflags = EEATTR_DEALLOCATED},
         {{1121, MC_WARNING}}, 0},
        {"pointer allocated and deallocated",
         {.flags = ATTR_POINTER, .eeflags = EEATTR_ALLOCATED | EEATTR_DEALLOCATED}, {}, 0},
        {"pointer with 0x40 only", {.flags = ATTR_POINTER | 0x40}, {{1122, MC_WARNING}}, 2},
        {"unused pointer", {.flags = ATTR_POINTER}, {{1119, MC_WARNING}}, 2},
    };
    for (const Case &c : cases) {
        // A new unit for each row gives a new V, so neither flags nor an assigned storage class
        // carry over from the row before.
        unit("SUB", 2);
        Symbol *v = sym("V", S_VARIABLE, current_scope);
        apply(v, c.st);
        // syntax_error is global and holds back several of these messages. It is cleared again at
        // the end of the row, or the rows and tests after it would be silent for the wrong reason.
        syntax_error = c.syntax;
        recorded().clear();
        // The queue starts as a null pointer and its address is passed, so the check can hang the
        // first message on it. A null address instead of &q asks for messages to be reported at
        // once, as other tests do.
        Queued_message *q = nullptr;
        check_varsym(v, &q);
        EXPECT_TRUE(recorded().empty()) << c.what << ": queued messages are not printed at once";
        // Only this call moves the queued messages to recorded(), so the comparisons have to come
        // after it. It also leaves q null, which lets a test go on using the same queue.
        process_symbol_messages(&q);
        EXPECT_EQ(numbers_and_classes(), c.expected) << c.what;
        // The symbol itself is the first insertion. at(0) is used so that a message without
        // insertions throws and fails the test instead of reading past the end.
        for (const Recorded &r : recorded()) EXPECT_EQ(r.args.at(0), P(v)) << c.what;
        EXPECT_EQ(v->storage_class, c.storage_after) << c.what;
        syntax_error = 0;
    }
}

// These cases depend on the enclosing scope more than on the variable. They pass no queue, so the
// results can be read from recorded() directly after each call.
TEST_F(ScopeChecks, CheckVarsymStorageClassAndScopes)
{
    // An unused local is static in a main program, a module and under SAVE,
    // automatic elsewhere.
    unit("MAIN", 1);
    Symbol *m = sym("M", S_VARIABLE, current_scope);
    check_varsym(m, nullptr);
    EXPECT_EQ(m->storage_class, 1);

    Scope *s = unit("SUB", 2);
    // The same unused scalar in an ordinary subroutine gets storage class 2. With save_all on the
    // scope it must get 1, as in a main program.
    s->save_all = 1;
    Symbol *v = sym("V", S_VARIABLE, current_scope);
    check_varsym(v, nullptr);
    EXPECT_EQ(v->storage_class, 1);

    // In a module only PRIVATE variables are checked.
    module("MOD");
    Symbol *pub = sym("PUB", S_VARIABLE, current_scope);
    pub->access = ACCESS_PUBLIC;
    // This variable has the very flags that give 1796 for the PRIVATE one below, so its silence
    // can come only from its access.
    pub->flags = ATTR_REFERENCED;
    Symbol *priv = sym("PRIV", S_VARIABLE, current_scope);
    priv->access = ACCESS_PRIVATE;
    priv->flags = ATTR_REFERENCED;
    Symbol *unused_pub = sym("UPUB", S_VARIABLE, current_scope);
    unused_pub->access = ACCESS_PUBLIC;
    recorded().clear();
    check_varsym(pub, nullptr);
    check_varsym(unused_pub, nullptr);
    EXPECT_TRUE(recorded().empty());
    // Being exempt from the messages does not exempt a PUBLIC variable from storage assignment: it
    // is unused and still becomes static.
    EXPECT_EQ(unused_pub->storage_class, 1);
    // recorded() is not cleared before this call because it has just been found empty, so the
    // single 1796 belongs to the PRIVATE variable.
    check_varsym(priv, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1796});

    // A variable of another scope is not reported as never set.
    unit("OTHER", 2);
    // The symbol belongs to SUB while OTHER is current. The check compares the two, so a reference
    // alone must not lead to 1796 here.
    Symbol *foreign = sym("F", S_VARIABLE, s);
    foreign->flags = ATTR_REFERENCED;
    recorded().clear();
    check_varsym(foreign, nullptr);
    EXPECT_TRUE(recorded().empty());

    // Set but never referenced is not reported in a submodule.
    Scope *sm = create_new_scope(global_scope, SCOPE_SUBMODULE, nullptr);
    sm->own_symbol = sym("SM", S_SUBMODULE, global_scope);
    current_scope = sm;
    Symbol *set = sym("SETV", S_VARIABLE, sm);
    // In a subroutine this flag alone gives 1820.
    set->flags = ATTR_VALUE_SET;
    recorded().clear();
    check_varsym(set, nullptr);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(ScopeChecks, CheckVarsymPointersAndSetOnlyVariables)
{
    // A pointer initialised and then dereferenced is reported only when its
    // initial value is a function reference (NULL()); in a scope that
    // declares ASSIGNMENT(=), a pointer that is only set is not reported.
    struct Case {
        const char *what;
        uint32_t flags;
        uint32_t init_ntype;  // 0: no initial-value node
        bool assignment;
        std::vector<int> expected;
    };
    const uint32_t ptr = ATTR_POINTER;
    // The node kind decides among the initialised pointers: 128 is the function reference and
    // gives 1108, while 3, or no node at all, counts as a real initial value. The last three rows
    // show that ASSIGNMENT(=) excuses a pointer that is only set, since the assignment may be a
    // defined one, but not one that is referenced.
    const std::vector<Case> cases = {
        {"initialised with NULL(), dereferenced", ptr | ATTR_REFERENCED | ATTR_INITIALISED | ATTR_HAS_INIT_NODE,
         128, false, {1108}},
        {"initialised otherwise, dereferenced", ptr | ATTR_REFERENCED | ATTR_INITIALISED | ATTR_HAS_INIT_NODE,
         3, false, {}},
        {"initialised without a node, dereferenced", ptr | ATTR_REFERENCED | ATTR_INITIALISED, 0, false, {}},
        {"set under ASSIGNMENT(=)", ptr | ATTR_VALUE_SET, 0, true, {}},
        {"referenced under ASSIGNMENT(=)", ptr | ATTR_REFERENCED, 0, true, {1108}},
        {"set, not under ASSIGNMENT(=)", ptr | ATTR_VALUE_SET, 0, false, {1108}},
    };
    for (const Case &c : cases) {
        Scope *s = unit("SUB", 2);
        // The flag sits on the scope and not on the variable, so it has an effect on each pointer
        // checked in that unit.
        if (c.assignment) s->flags |= SCOPE_HAS_ASSIGNMENT;
        Symbol *v = sym("V", S_VARIABLE, s);
        v->flags = c.flags;
        // The node is made only for rows that also carry ATTR_HAS_INIT_NODE. The flag and the node
        // have to agree, and the row without a node has neither.
        if (c.init_ntype != 0) v->var.init = PT_create(c.init_ntype, 0);
        recorded().clear();
        check_varsym(v, nullptr);
        EXPECT_EQ(numbers(), c.expected) << c.what;
    }

    // Set but never referenced: not for a function result, a type with
    // FINAL subroutines, a PUBLIC module variable, or a variable referenced
    // from an inner scope.
    Symbol *final_type = type_with("FT", {false});
    // The type is made once, in the unit left current by the last row above, and is shared by the
    // rows below through its symbol pointer. Its one component is not default-initialised, so
    // TF_FINAL is the only thing special about it.
    final_type->dt.type_flags |= TF_FINAL;
    struct Set_case {
        const char *what;
        uint32_t flags;
        bool result;
        Symbol *type;
        bool in_module;
        uint8_t access;
        std::vector<int> expected;
    };
    // Each row starts from ATTR_VALUE_SET, which gives 1820 for a local, and adds one reason why
    // the value may matter after all. A PRIVATE module variable is no such reason, as nothing
    // outside the module can name it.
    const std::vector<Set_case> set_cases = {
        {"local", ATTR_VALUE_SET, false, nullptr, false, 0, {1820}},
        {"function result", ATTR_VALUE_SET, true, nullptr, false, 0, {}},
        {"of a type with FINAL", ATTR_VALUE_SET, false, final_type, false, 0, {}},
        {"referenced from inside", ATTR_VALUE_SET | ATTR_INNER_REF, false, nullptr, false, 0, {}},
        {"PRIVATE module variable", ATTR_VALUE_SET, false, nullptr, true, ACCESS_PRIVATE, {1820}},
        {"PUBLIC module variable", ATTR_VALUE_SET, false, nullptr, true, ACCESS_PUBLIC, {}},
    };
    for (const Set_case &c : set_cases) {
        Scope *s = c.in_module ? module("MOD") : unit("F", 2);
        Symbol *v = sym("V", S_VARIABLE, s);
        v->flags = c.flags;
        v->access = c.access;
        // Linking the variable to the unit's own procedure is what makes it the function result;
        // its flags are the same as those of the local.
        if (c.result) v->result_of = s->own_symbol;
        if (c.type != nullptr) v->type = find_symptr(c.type);
        recorded().clear();
        check_varsym(v, nullptr);
        EXPECT_EQ(numbers(), c.expected) << c.what;
    }
}

// A type with a generic of its own name (a constructor interface) reaches
// a using unit as a reference to the generic; before the end of the scope
// re-resolves the type word, the checks still see the type behind it.
TEST_F(ScopeChecks, TypeNamedThroughItsGenericCountsAsTheType)
{
    Scope *m = module("MOD");
    Symbol *t = type_with("T", {true});
    // type_with marks the component only, so the flag on the type is added by hand. The rows for a
    // referenced and for an unused variable rely on it, while 1639 for the INTENT(OUT) dummy rests
    // on the component.
    t->dt.type_flags |= TF_DEFAULT_INIT;
    Symbol *g = sym("T", S_GENERIC, m);
    // This link is the only way from the generic to the type. The path under test runs from the
    // variable's type word to the reference in the unit, on to the generic in the module, and
    // through gen.dtype to T.
    g->gen.dtype = t;
    struct Case {
        const char *what;
        uint32_t flags;
        uint8_t intent;
        std::vector<int> expected;
    };
    // Each result differs from that of a variable of plain type: a referenced one would give 1796,
    // an unused one 1119 and an unused dummy 1116. If the walk stopped at the generic, those
    // numbers would appear instead.
    const std::vector<Case> cases = {
        {"referenced only", ATTR_REFERENCED, 0, {}},
        {"unused", 0, 0, {1118}},
        {"unused INTENT(OUT) dummy", ATTR_DUMMY, 2, {1639}},
    };
    for (const Case &c : cases) {
        Scope *u = unit("SUB", 2);
        Symbol *ref = reference("T", u, g);
        Symbol *v = sym("V", S_VARIABLE, u);
        v->type = find_symptr(ref);
        v->flags = c.flags;
        v->intent = c.intent;
        recorded().clear();
        Queued_message *q = nullptr;
        check_varsym(v, &q);
        process_symbol_messages(&q);
        EXPECT_EQ(numbers(), c.expected) << c.what;

        // And a name left unclassified.
        Symbol *r = sym("R", S_NAME, u);
        // check_namesym has to follow the same path for a symbol that is still S_NAME, so the
        // flags and the expected numbers are reused unchanged.
        r->type = find_symptr(ref);
        r->flags = c.flags;
        r->intent = c.intent;
        recorded().clear();
        check_namesym(r, nullptr);
        EXPECT_EQ(numbers(), c.expected) << c.what << " (unclassified)";
    }
}

// Both cases are states that the caller must rule out. The check stops with an internal error and
// does not report a user message.
TEST_F(ScopeChecks, CheckVarsymInternalErrors)
{
    // A dummy outside a program-unit scope, and a call inside an interface
    // body.
    EXPECT_PANIC(
        {
            module("MOD");
            Symbol *d = sym("D", S_VARIABLE, current_scope);
            d->flags = ATTR_DUMMY;
            check_varsym(d, nullptr);
        },
        "Dummy argument D in non-subprogram");
    // The variable has no attributes at all, so the refusal comes from the unit's kind 10 alone.
    // The other checks accept such a unit: check_namesym, check_unused_proc and consistency_check
    // are all run in one by later tests.
    EXPECT_PANIC(
        {
            unit("IFACE", 10);
            check_varsym(sym("X", S_VARIABLE, current_scope), nullptr);
        },
        "Should not have called check_varsym!");
}

TEST_F(ScopeChecks, UnusedIntentOutDummyOfDefaultInitialisedType)
{
    struct Case {
        std::vector<bool> components;
        int expected;
    };
    // The number depends on how many components have a default value. All of them gives 1639, some
    // but not all gives 1638, as with one of two, and none gives the ordinary 1116. A type without
    // components must fall in the last group, although "all of none" would be true in a careless
    // loop.
    const std::vector<Case> cases = {
        {{true, true}, 1639}, {{true, false}, 1638}, {{false}, 1116}, {{}, 1116}};
    for (const Case &c : cases) {
        unit("SUB", 2);
        Symbol *t = type_with("T", c.components);
        Symbol *d = sym("D", S_VARIABLE, current_scope);
        d->flags = ATTR_DUMMY;
        d->intent = 2;
        d->type = find_symptr(t);
        recorded().clear();
        // The function is called directly, and TF_DEFAULT_INIT is not set on the type. The three
        // outcomes therefore come from walking the component list.
        check_for_unused_var(d, nullptr);
        EXPECT_EQ(numbers(), std::vector<int>{c.expected}) << c.components.size();
    }
    // A local of a default-initialised type: 1118, not for a POINTER.
    unit("SUB", 2);
    Symbol *t = type_with("T", {true});
    // For a local, 1118 is expected with the flag on the type set. The pointer below has the same
    // type but still gives 1119, because default initialisation applies to a target and not to the
    // pointer.
    t->dt.type_flags |= TF_DEFAULT_INIT;
    Symbol *v = sym("V", S_VARIABLE, current_scope);
    v->type = find_symptr(t);
    Symbol *p = sym("P", S_VARIABLE, current_scope);
    p->type = find_symptr(t);
    p->flags = ATTR_POINTER;
    recorded().clear();
    check_for_unused_var(v, nullptr);
    check_for_unused_var(p, nullptr);
    EXPECT_EQ(numbers(), (std::vector<int>{1118, 1119}));
}

// The order must depend on the names and not on the order of the checks, while several messages
// for one symbol keep the order in which they were queued.
TEST_F(ScopeChecks, QueuedMessagesPrintInNameOrder)
{
    unit("SUB", 2);
    Symbol *b = sym("B", S_VARIABLE, current_scope);
    Symbol *a = sym("A", S_VARIABLE, current_scope);
    Symbol *xy = sym("XY", S_VARIABLE, current_scope);
    Symbol *x = sym("X", S_VARIABLE, current_scope);
    a->flags = ATTR_REFERENCED;  // 1796 first, then nothing more for it
    Queued_message *q = nullptr;
    // The symbols go in as B, A, XY, X and must come out as A, B, X, XY. The last pair checks that
    // a name which is the beginning of another sorts before it.
    for (Symbol *s : {b, a, xy, x}) check_varsym(s, &q);
    consistency_check(a, &q);  // nothing
    // ATTR_OPTIONAL on a local is an error, which gives A a second message once B, XY and X are
    // already queued. It must join A's first message and not go to the end.
    a->flags |= ATTR_OPTIONAL;
    consistency_check(a, &q);  // 1138, after A's first message
    EXPECT_TRUE(recorded().empty());
    process_symbol_messages(&q);
    // Symbol and number are compared as pairs, so a right sequence of numbers attached to the
    // wrong symbols would still fail.
    std::vector<std::pair<uint64_t, int>> got;
    for (const Recorded &r : recorded()) got.emplace_back(r.args.at(0), r.number);
    const std::vector<std::pair<uint64_t, int>> expected = {
        {P(a), 1796}, {P(a), 1138}, {P(b), 1119}, {P(x), 1119}, {P(xy), 1119}};
    EXPECT_EQ(got, expected);
}

// ---------------------------------------------------------------------------

TEST_F(ScopeChecks, CheckUnusedProc)
{
    struct Case {
        const char *what;
        int pkind;
        State st;
        bool proc_pointer;
        std::vector<int> expected;
        // The kind of the unit that holds the procedure, as opposed to pkind, which is the kind of
        // the procedure itself. Only the row for a dummy inside an interface body needs something
        // other than 2.
        int own_kind = 2;
    };
    // For ordinary procedures the kind picks the message, except that ATTR_DUMMY wins over kind 10
    // and gives 1112 instead of 1115. An external is reported only as a typed function: type 2
    // gives 1110, while no type or type 8 is silent. Being initialised or nullified counts as a
    // use for an external, but for a procedure pointer it only selects a more specific message,
    // 1792 or 1793 instead of 1794.
    const std::vector<Case> cases = {
        {"dummy procedure", 3, {.flags = ATTR_DUMMY}, false, {1112}},
        {"dummy procedure of an interface body", 3, {.flags = ATTR_DUMMY}, false, {}, 10},
        {"external function", 4, {.type = 2}, false, {1110}},
        {"untyped external", 4, {}, false, {}},
        {"external subroutine", 4, {.type = 8}, false, {}},
        {"intrinsic", 6, {}, false, {1111}},
        {"statement function", 7, {}, false, {1113}},
        {"interface body", 10, {}, false, {1115}},
        {"dummy interface body", 10, {.flags = ATTR_DUMMY}, false, {1112}},
        {"internal procedure", 5, {}, false, {}},
        {"referenced", 4, {.flags = ATTR_REFERENCED, .type = 2}, false, {}},
        {"initialised", 4, {.flags = ATTR_INITIALISED, .type = 2}, false, {}},
        {"nullified", 4, {.eeflags = EEATTR_NULLIFIED, .type = 2}, false, {}},
        {"dummy procedure pointer", 0, {.flags = ATTR_DUMMY}, true, {1795}},
        {"dummy procedure pointer assigned", 0, {.flags = ATTR_DUMMY | ATTR_POINTER_ASSIGNED},
         true, {}},
        {"procedure pointer assigned", 0, {.flags = ATTR_POINTER_ASSIGNED}, true, {1791}},
        {"procedure pointer initialised", 0, {.flags = ATTR_INITIALISED}, true, {1792}},
        {"procedure pointer nullified", 0, {.eeflags = EEATTR_NULLIFIED}, true, {1793}},
        {"procedure pointer", 0, {}, true, {1794}},
        {"procedure pointer initialisation target", 0, {.flags = ATTR_PTR_INIT_TARGET}, true, {}},
    };
    for (const Case &c : cases) {
        unit("SUB", c.own_kind);
        Symbol *p = sym("P", S_PROCEDURE, current_scope);
        apply(p, c.st);
        p->pkind = uint8_t(c.pkind);
        // This has to follow apply, which overwrites eeflags, and it has to add the bit without
        // replacing the others, or the nullified row would lose EEATTR_NULLIFIED and give 1794
        // instead of 1793.
        if (c.proc_pointer) p->eeflags |= EEATTR_PROC_POINTER;
        recorded().clear();
        Queued_message *q = nullptr;
        check_unused_proc(p, &q);
        EXPECT_TRUE(recorded().empty()) << c.what;
        process_symbol_messages(&q);
        EXPECT_EQ(numbers(), c.expected) << c.what;
        // For a row that expects silence the loop has nothing to visit; the comparison of the
        // numbers above is what proves the silence.
        for (const Recorded &r : recorded()) {
            EXPECT_EQ(r.msg_class, MC_WARNING) << c.what;
            EXPECT_EQ(r.args.at(0), P(p)) << c.what;
        }
    }
    // A procedure of kind 3 is a dummy by its kind alone, even without ATTR_DUMMY. In a module
    // there is no argument list it could belong to, so the check panics.
    EXPECT_PANIC(
        {
            module("MOD");
            Symbol *p = sym("DP", S_PROCEDURE, current_scope);
            p->pkind = 3;
            check_unused_proc(p, nullptr);
        },
        "Dummy argument DP in non-procedure");
}

// ---------------------------------------------------------------------------

TEST_F(ScopeChecks, ConsistencyCheck)
{
    struct Case {
        const char *what;
        State st;
        int sclass;
        int pkind;
        NC expected;
    };
    // The CHARACTER(*) rows show that one message is chosen by what the symbol is: kind 4 gives
    // 4842, but a procedure pointer of the same kind gives 5653. Other rules add up. An
    // ALLOCATABLE scalar that is used gives 1131 for being a scalar and then 1133 for never being
    // allocated, while the array gives 1132 alone. A local with OPTIONAL, VALUE and INTENT gets
    // one error for each of the three.
    const std::vector<Case> cases = {
        {"CHARACTER(*) local", {.storage = 2, .type = 3, .len = -1}, S_VARIABLE, 0, {{1130, MC_ERROR}}},
        {"CHARACTER(*) dummy", {.flags = ATTR_DUMMY, .storage = 3, .type = 3, .len = -1}, S_VARIABLE, 0, {}},
        {"CHARACTER(*) external function", {.type = 3, .len = -1}, S_PROCEDURE, 4, {{4842, MC_ERROR}}},
        {"CHARACTER(*) intrinsic", {.type = 3, .len = -1}, S_PROCEDURE, 6, {{1126, MC_ERROR}}},
        {"CHARACTER(*) procedure pointer", {.eeflags = EEATTR_PROC_POINTER, .type = 3, .len = -1},
         S_PROCEDURE, 4, {{5653, MC_ERROR}}},
        {"CHARACTER(*) array-valued dummy function", {.flags = ATTR_DUMMY, .type = 3, .len = -1, .array = true},
         S_PROCEDURE, 3, {}},
        {"CHARACTER(*) array-valued function", {.type = 3, .len = -1, .array = true}, S_PROCEDURE, 2,
         {{1127, MC_ERROR}}},
        {"CHARACTER(*) pointer-valued function", {.flags = ATTR_POINTER, .type = 3, .len = -1}, S_PROCEDURE,
         2, {{1128, MC_ERROR}}},
        {"CHARACTER(*) recursive function", {.flags = ATTR_RECURSIVE, .type = 3, .len = -1}, S_PROCEDURE,
         2, {{1129, MC_ERROR}}},
        {"CHARACTER(*) named constant", {.type = 3, .len = -1}, S_PARAMETER, 0, {}},
        {"internal procedure is skipped", {.flags = ATTR_OPTIONAL}, S_PROCEDURE, 5, {}},
        {"ALLOCATABLE scalar", {.flags = ATTR_ALLOCATABLE}, S_VARIABLE, 0, {{1131, MC_EXTENSION_F2003}}},
        {"ALLOCATABLE array used", {.flags = ATTR_ALLOCATABLE | ATTR_REFERENCED, .array = true},
         S_VARIABLE, 0, {{1132, MC_ERROR_U}}},
        {"ALLOCATABLE scalar used", {.flags = ATTR_ALLOCATABLE | ATTR_REFERENCED}, S_VARIABLE, 0,
         {{1131, MC_EXTENSION_F2003}, {1133, MC_ERROR_U}}},
        {"ALLOCATABLE array used and allocated",
         {.flags = ATTR_ALLOCATABLE | ATTR_REFERENCED, .eeflags = EEATTR_ALLOCATED, .array = true},
         S_VARIABLE, 0, {}},
        {"ALLOCATABLE array set", {.flags = ATTR_ALLOCATABLE | ATTR_VALUE_SET, .array = true}, S_VARIABLE,
         0, {}},
        {"ALLOCATABLE array of a dummy", {.flags = ATTR_ALLOCATABLE | ATTR_REFERENCED | ATTR_DUMMY,
                                          .array = true},
         S_VARIABLE, 0, {}},
        {"OPTIONAL, VALUE and INTENT on a local",
         {.flags = ATTR_OPTIONAL, .eflags = EATTR_VALUE, .intent = 1}, S_VARIABLE, 0,
         {{1138, MC_ERROR}, {1139, MC_ERROR}, {1140, MC_ERROR}}},
        {"OPTIONAL on a local, error reported",
         {.flags = ATTR_OPTIONAL, .eflags = EATTR_ERROR_REPORTED}, S_VARIABLE, 0, {}},
        {"SAVE on a procedure", {.flags = ATTR_SAVE, .type = 8}, S_PROCEDURE, 4, {{1640, MC_ERROR}}},
        {"SAVE on a procedure pointer", {.flags = ATTR_SAVE, .eeflags = EEATTR_PROC_POINTER, .type = 8},
         S_PROCEDURE, 4, {}},
        {"polymorphic local", {.eeflags = EEATTR_CLASS}, S_VARIABLE, 0, {{1141, MC_ERROR}}},
        {"polymorphic pointer", {.flags = ATTR_POINTER, .eeflags = EEATTR_CLASS}, S_VARIABLE, 0, {}},
        {"polymorphic VALUE dummy",
         {.flags = ATTR_DUMMY, .eeflags = EEATTR_CLASS, .eflags = EATTR_VALUE}, S_VARIABLE, 0,
         {{1142, MC_ERROR}}},
        {"INTENT(OUT) dummy never set", {.flags = ATTR_DUMMY, .intent = 2}, S_VARIABLE, 0,
         {{1143, MC_WARNING}}},
        {"INTENT(OUT) dummy set", {.flags = ATTR_DUMMY | ATTR_VALUE_SET, .intent = 2}, S_VARIABLE, 0, {}},
    };
    for (const Case &c : cases) {
        unit("SUB", 2);
        Symbol *x = sym("X", c.sclass, current_scope);
        apply(x, c.st);
        // The kind is not part of State, so it is set separately. For variables and named
        // constants it is simply 0.
        x->pkind = uint8_t(c.pkind);
        recorded().clear();
        Queued_message *q = nullptr;
        consistency_check(x, &q);
        EXPECT_TRUE(recorded().empty()) << c.what;
        process_symbol_messages(&q);
        EXPECT_EQ(numbers_and_classes(), c.expected) << c.what;
        for (const Recorded &r : recorded()) EXPECT_EQ(r.args.at(0), P(x)) << c.what;
    }
}

TEST_F(ScopeChecks, ConsistencyCheckOfFunctionValues)
{
    // The function value is judged in two ways: on the function's own symbol when there is no
    // separate result variable, and on the result variable otherwise. Both halves of the test
    // share this row type.
    struct Case {
        const char *what;
        State st;
        std::vector<int> expected;
    };
    // The scope's own function.
    const std::vector<Case> own_cases = {
        {"never assigned", {.type = 1}, {1135}},
        {"assigned", {.flags = ATTR_VALUE_SET, .type = 1}, {}},
        {"pointer never associated", {.flags = ATTR_POINTER, .type = 1}, {1134}},
        {"pointer allocated", {.flags = ATTR_POINTER, .eeflags = EEATTR_ALLOCATED, .type = 1}, {}},
        {"allocatable never allocated", {.flags = ATTR_ALLOCATABLE, .type = 1, .array = true}, {1780}},
        {"allocatable allocated",
         {.flags = ATTR_ALLOCATABLE, .eeflags = EEATTR_ALLOCATED, .type = 1, .array = true}, {}},
        {"subroutine", {.type = 8}, {}},
    };
    for (const Case &c : own_cases) {
        Scope *s = unit("F", 2);
        // The symbol checked is the one that names the current scope. That is what makes the check
        // ask whether the body ever gives the function a value.
        Symbol *f = s->own_symbol;
        // The unit already has kind 2 from unit(), and apply leaves that alone while it gives the
        // symbol its type. Type 8 marks a subroutine, which has no value to assign and so stays
        // silent.
        apply(f, c.st);
        recorded().clear();
        Queued_message *q = nullptr;
        consistency_check(f, &q);
        process_symbol_messages(&q);
        EXPECT_EQ(numbers(), c.expected) << c.what;
        for (const Recorded &r : recorded()) EXPECT_EQ(r.msg_class, MC_WARNING) << c.what;
    }

    // The result variable of the scope's own function: 1136 and 1137 name
    // the function as second insertion.
    const std::vector<Case> result_cases = {
        {"result never assigned", {.storage = 4, .type = 1}, {1136}},
        {"result assigned", {.flags = ATTR_VALUE_SET, .storage = 4, .type = 1}, {}},
        {"pointer result", {.flags = ATTR_POINTER, .storage = 4, .type = 1}, {1137}},
        {"pointer result pointer-assigned",
         {.flags = ATTR_POINTER | ATTR_POINTER_ASSIGNED, .storage = 4, .type = 1}, {}},
    };
    for (const Case &c : result_cases) {
        Scope *s = unit("F", 2);
        Symbol *f = s->own_symbol;
        Symbol *r = sym("R", S_VARIABLE, s);
        apply(r, c.st);
        // The link is made in both directions, from the result to its function and from the
        // function to its result, as the check may start at either end.
        r->result_of = f;
        f->target = r;
        recorded().clear();
        Queued_message *q = nullptr;
        consistency_check(r, &q);
        process_symbol_messages(&q);
        EXPECT_EQ(numbers(), c.expected) << c.what;
        for (const Recorded &m : recorded()) {
            // The whole argument list is compared here, because the order matters: the result
            // comes first and the function second, and the text prints them in that order.
            EXPECT_EQ(m.args, (std::vector<uint64_t>{P(r), P(f)})) << c.what;
            EXPECT_NE(m.line.find("Result R of function F"), std::string::npos) << m.line;
        }
    }
}

TEST_F(ScopeChecks, ConsistencyCheckByTheUnitsKind)
{
    // The result variable: 1136 not in an interface body (kinds 10 and 14)
    // nor with ENTRY statements; 1137 still in kind 14.
    struct Result_case {
        const char *what;
        int own_kind;
        uint32_t own_flags;
        uint32_t flags;
        std::vector<int> expected;
    };
    // The rows have the state that gives 1136, or with ATTR_POINTER 1137, in an ordinary function,
    // so silence is due to the unit. Kind 14 is the odd one: it suppresses 1136 like kind 10 but
    // still gives 1137 for a pointer.
    const std::vector<Result_case> result_cases = {
        {"interface body", 10, 0, 0, {}},
        {"separate interface", 14, 0, 0, {}},
        {"with ENTRY statements", 2, ATTR_HAS_ENTRIES, 0, {}},
        {"pointer result of an interface body", 10, 0, ATTR_POINTER, {}},
        {"pointer result of a separate interface", 14, 0, ATTR_POINTER, {1137}},
        {"pointer result with ENTRY statements", 2, ATTR_HAS_ENTRIES, ATTR_POINTER, {}},
    };
    for (const Result_case &c : result_cases) {
        Scope *s = unit("F", c.own_kind);
        Symbol *f = s->own_symbol;
        // ATTR_HAS_ENTRIES belongs on the function and not on the result variable. With ENTRY
        // statements the value may be returned through another name, so an unset result proves
        // nothing.
        f->flags = c.own_flags;
        Symbol *r = sym("R", S_VARIABLE, s);
        r->storage_class = 4;
        r->type = 1;
        r->flags = c.flags;
        r->result_of = f;
        f->target = r;
        recorded().clear();
        consistency_check(r, nullptr);
        EXPECT_EQ(numbers(), c.expected) << c.what;
    }

    // The function value: not for an external reference whose access is
    // set, nor for intrinsics and interface bodies; kind 13 is checked.
    struct Own_case {
        const char *what;
        int kind;
        uint8_t access;
        std::vector<int> expected;
    };
    // None of these functions is ever assigned, so the first row gives 1135 and the others show
    // what takes that away. Access matters for kind 4 and is 0 in the remaining rows.
    for (const Own_case &c : {Own_case{"external reference", 4, 0, {1135}},
                              Own_case{"external reference with access", 4, ACCESS_PUBLIC, {}},
                              Own_case{"intrinsic", 6, 0, {}}, Own_case{"interface body", 10, 0, {}},
                              Own_case{"separate module procedure", 13, 0, {1135}},
                              Own_case{"separate interface", 14, 0, {}}}) {
        Scope *s = unit("F", c.kind);
        s->own_symbol->type = 2;
        s->own_symbol->access = c.access;
        recorded().clear();
        consistency_check(s->own_symbol, nullptr);
        EXPECT_EQ(numbers(), c.expected) << c.what;
    }

    // INTENT(OUT) never set is not reported in an interface body, nor for
    // a default-initialised type.
    for (int kind : {10, 14}) {
        unit("IFACE", kind);
        Symbol *d = sym("D", S_VARIABLE, current_scope);
        d->flags = ATTR_DUMMY;
        // In a subroutine, this dummy with INTENT(OUT) and no value gives 1143. Kinds 10 and 14
        // have no body in which it could be set.
        d->intent = 2;
        recorded().clear();
        consistency_check(d, nullptr);
        EXPECT_TRUE(recorded().empty()) << kind;
    }
    unit("SUB", 2);
    Symbol *t = type_with("T", {true});
    // Such a dummy gets a value on entry from the type's default initialisation, so 1143 would be
    // wrong even though nothing in the unit sets it.
    t->dt.type_flags |= TF_DEFAULT_INIT;
    Symbol *d = sym("D", S_VARIABLE, current_scope);
    d->flags = ATTR_DUMMY;
    d->intent = 2;
    d->type = find_symptr(t);
    recorded().clear();
    consistency_check(d, nullptr);
    EXPECT_TRUE(recorded().empty());

    // Assumed length on a function result is about the function: an
    // internal or a module function.
    for (int kind : {5, 8}) {
        // HOST is the current unit and the function is only a member of it, so this is not the
        // path for the scope's own function. The result variable carries the assumed length, but
        // the message depends on the kind of the function it belongs to: 1124 for kind 5 and 1125
        // for kind 8.
        Scope *s = unit("HOST", 2);
        Symbol *f = sym("F", S_PROCEDURE, s);
        f->pkind = uint8_t(kind);
        Symbol *r = sym("R", S_VARIABLE, s);
        r->type = 3;
        r->len = -1;
        r->storage_class = 4;
        r->result_of = f;
        recorded().clear();
        consistency_check(r, nullptr);
        // An assertion that ends the test is needed here, because the next line reads the first
        // message and must not run when there is none.
        ASSERT_EQ(numbers(), std::vector<int>{kind == 5 ? 1124 : 1125}) << kind;
        EXPECT_EQ(recorded()[0].args.at(0), P(f)) << kind;
    }

    // ALLOCATABLE never ALLOCATEd, in a module: PRIVATE ones only, or those
    // without access under a PRIVATE default.
    struct Module_case {
        uint8_t default_access;
        uint8_t access;
        bool reported;
    };
    // A symbol's own access decides first, and ACCESS_NONE falls back to the module's default. A
    // variable that may be PUBLIC can be allocated by a using unit, so only the second and the
    // fourth row can be judged from the module alone.
    for (const Module_case &c : {Module_case{0, ACCESS_PUBLIC, false}, Module_case{0, ACCESS_PRIVATE, true},
                                 Module_case{0, ACCESS_NONE, false},
                                 Module_case{ACCESS_PRIVATE, ACCESS_NONE, true}}) {
        module("MOD", c.default_access);
        Symbol *a = sym("A", S_VARIABLE, current_scope);
        a->flags = ATTR_ALLOCATABLE | ATTR_REFERENCED;
        // Making it an array keeps 1131 away, the message for an ALLOCATABLE scalar, so that 1132
        // is the only number to expect.
        a->ai = mk_ai(1);
        a->access = c.access;
        recorded().clear();
        consistency_check(a, nullptr);
        EXPECT_EQ(numbers(), c.reported ? std::vector<int>{1132} : std::vector<int>{})
            << int(c.default_access) << " " << int(c.access);
    }
}

TEST_F(ScopeChecks, ConsistencyCheckWarningsAtOnce)
{
    // The two texts of procedure-pointer results are reported at once even
    // with a queue.
    Scope *s = unit("F", 2);
    Symbol *f = s->own_symbol;
    // This flag selects the wording for functions that return a procedure pointer. Without it, a
    // function of type 1 with no value would give the queued 1135.
    f->eeflags = EEATTR_RETURNS_PROC_PTR;
    f->type = 1;
    Queued_message *q = nullptr;
    consistency_check(f, &q);
    // The queue's address was passed, and yet the message is already recorded. The null q checked
    // further down shows that it was not queued as well, which would print it twice.
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].msg_class, MC_WARNING);
    EXPECT_NE(recorded()[0].line.find("Function F has not been pointer-assigned or nullified"),
              std::string::npos)
        << recorded()[0].line;
    EXPECT_EQ(q, nullptr);

    Symbol *r = sym("R", S_PROCEDURE, s);
    // f still has EEATTR_RETURNS_PROC_PTR from the first half. The result is itself a procedure
    // here, not a variable, and the text must name both.
    r->result_of = f;
    r->pkind = 3;
    recorded().clear();
    consistency_check(r, &q);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NE(recorded()[0].line.find("Result R of function F has not been pointer-assigned or nullified"),
              std::string::npos)
        << recorded()[0].line;
    EXPECT_EQ(q, nullptr);
}

TEST_F(ScopeChecks, ConsistencyCheckResolvesReferencedTypes)
{
    unit("SUB", 2);
    Symbol *t = sym("T", S_TYPE, current_scope);
    // The chain has two steps, T2 to T1 to T, so following only one reference would leave the type
    // word on T1 and fail.
    Symbol *r1 = reference("T1", current_scope, t);
    Symbol *r2 = reference("T2", current_scope, r1);
    Symbol *v = sym("V", S_VARIABLE, current_scope);
    v->type = find_symptr(r2);
    v->cdtype = find_symptr(r2);
    // The variable is both set and referenced, so no message gets in the way. recorded() is never
    // cleared in this test, and the check at its end covers all the calls.
    v->flags = ATTR_REFERENCED | ATTR_VALUE_SET;
    consistency_check(v, nullptr);
    EXPECT_EQ(v->type, find_symptr(t));
    EXPECT_EQ(v->cdtype, find_symptr(t));

    // A generic on the way stands for its same-named derived type.
    Symbol *g = sym("G", S_GENERIC, current_scope);
    g->gen.dtype = t;
    Symbol *rg = reference("RG", current_scope, g);
    Symbol *w = sym("W", S_VARIABLE, current_scope);
    w->type = find_symptr(rg);
    // The type word must end at T and not at the generic where the plain reference chain stops. A
    // cdtype of 0 means that there is none, and it has to stay 0 and not be resolved into
    // something.
    consistency_check(w, nullptr);
    EXPECT_EQ(w->type, find_symptr(t));
    EXPECT_EQ(w->cdtype, 0u);
    EXPECT_TRUE(recorded().empty());
}

// ---------------------------------------------------------------------------

TEST_F(ScopeChecks, CheckProcForPrivateArgs)
{
    // The procedure has two dummies, one of a PUBLIC and one of a PRIVATE type, with the harmless
    // one first. A check that looked only at the first dummy would find nothing.
    Scope *m = module("MOD");
    Symbol *t = sym("T", S_TYPE, m);
    t->dt.type_access = ACCESS_PRIVATE;
    Symbol *pub = sym("U", S_TYPE, m);
    pub->dt.type_access = ACCESS_PUBLIC;
    Symbol *p = sym("P", S_PROCEDURE, m);
    Symbol *d1 = sym("D1", S_VARIABLE, nullptr);
    d1->type = find_symptr(pub);
    Symbol *d2 = sym("D2", S_VARIABLE, nullptr);
    d2->type = find_symptr(t);
    // The cells are built from the tail, so that c1 can point to c2 when it is filled in. The test
    // owns both and frees them itself at the end.
    Symbol_cell *c2 = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *c2 = Symbol_cell{d2, nullptr};
    Symbol_cell *c1 = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *c1 = Symbol_cell{d1, c2};
    p->proc.dummies = c1;
    Symbol *g = sym("G", S_GENERIC, m);

    Queued_message *q = nullptr;
    // The generic argument chooses between two messages. Without one the result is 1650 with
    // dummy, procedure and type as insertions; with g it is 1649, which has the generic inserted
    // before the type.
    check_proc_for_private_args(p, nullptr, &q);
    check_proc_for_private_args(p, g, &q);
    EXPECT_TRUE(recorded().empty());
    process_symbol_messages(&q);
    ASSERT_EQ(recorded().size(), 2u);
    EXPECT_EQ(recorded()[0].number, 1650);
    EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2003);
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{P(d2), P(p), P(t)}));
    EXPECT_EQ(recorded()[1].number, 1649);
    EXPECT_EQ(recorded()[1].args, (std::vector<uint64_t>{P(d2), P(p), P(g), P(t)}));

    // With f90_option: an Error at once, by names.
    f90_option = 1;
    recorded().clear();
    check_proc_for_private_args(p, nullptr, &q);
    check_proc_for_private_args(p, g, &q);
    // Both calls were given the queue and left it empty, so these errors bypass it. The null also
    // shows that process_symbol_messages had cleared q before.
    EXPECT_EQ(q, nullptr);
    ASSERT_EQ(recorded().size(), 2u);
    EXPECT_EQ(recorded()[0].number, 1155);
    EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
    // The insertions are of another sort than those of 1650: names and a symbol pointer as
    // numbers, not addresses. They start with the procedure, where 1650 starts with the dummy.
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{p->name, d2->name, find_symptr(t)}));
    EXPECT_EQ(recorded()[1].number, 1154);
    EXPECT_EQ(recorded()[1].args, (std::vector<uint64_t>{p->name, g->name, d2->name, find_symptr(t)}));
    // The option is global, and the rest of this test again expects 1650 and not 1155.
    f90_option = 0;

    // A type without access counts as PRIVATE only under a PRIVATE default.
    t->dt.type_access = ACCESS_NONE;
    recorded().clear();
    check_proc_for_private_args(p, nullptr, nullptr);
    EXPECT_TRUE(recorded().empty());
    // The type is still ACCESS_NONE, and changing the default of its module is enough to make it
    // count as PRIVATE. recorded() was empty before, so the 1650 comes from the call below.
    m->own_symbol->mod.default_access = ACCESS_PRIVATE;
    check_proc_for_private_args(p, nullptr, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1650});
    // The list is detached before its cells are freed, so that the procedure is not left pointing
    // at released memory.
    p->proc.dummies = nullptr;
    std::free(c1);
    std::free(c2);
}

// ---------------------------------------------------------------------------

TEST_F(ScopeChecks, CheckUseList)
{
    Scope *m = module("MOD");
    Symbol *a = sym("A", S_VARIABLE, m);
    Symbol *b = sym("B", S_VARIABLE, m);
    Symbol *ieee = sym("IEEE_X", S_VARIABLE, m);
    // The symbol is imported by ONLY and never used, like the first row, so this flag alone must
    // keep it silent.
    ieee->eflags = EATTR_IEEE_FEATURE;

    struct Case {
        const char *what;
        const char *local;
        // The name written in the USE statement. It is separate from the entity so that a row can
        // give the using unit's own name, SUB, while the entity stays B.
        const char *use_name;
        Symbol *entity;
        int only;
        bool used;
        int kind;  // scope kind of the using scope
        int expected;
        std::string text;
    };
    // An item whose local name equals its use name is a plain ONLY item and gives 1146, or 4845 in
    // a BLOCK; a real rename gives 1145 in both. The exemption for the unit's own name holds only
    // without ONLY. The text prints the entity's name, which is why the row with use name SUB
    // expects "B explicitly imported".
    const std::vector<Case> cases = {
        {"ONLY item unused", "A", "A", a, 1, false, SCOPE_PROGRAM_UNIT, 1146,
         "A explicitly imported into SUB but not used"},
        {"ONLY item used", "A", "A", a, 1, true, SCOPE_PROGRAM_UNIT, 0, ""},
        {"rename unused", "LB", "B", b, 0, false, SCOPE_PROGRAM_UNIT, 1145,
         "B explicitly imported into SUB (as LB) but not used"},
        {"rename of the unit's own name", "X", "SUB", b, 0, false, SCOPE_PROGRAM_UNIT, 0, ""},
        {"rename of the unit's own name with ONLY", "X", "SUB", b, 1, false, SCOPE_PROGRAM_UNIT, 1145,
         "B explicitly imported into SUB (as X) but not used"},
        {"IEEE feature", "IEEE_X", "IEEE_X", ieee, 1, false, SCOPE_PROGRAM_UNIT, 0, ""},
        {"BLOCK, ONLY item", "A", "A", a, 1, false, SCOPE_BLOCK, 4845,
         "A explicitly imported into BLOCK construct but not used"},
        {"BLOCK, rename", "LB", "B", b, 1, false, SCOPE_BLOCK, 1145,
         "B explicitly imported into BLOCK construct (as LB) but not used"},
    };
    for (const Case &c : cases) {
        Scope *u = unit("SUB", 2);
        // The BLOCK scope has no symbol to name it, which is why the message needs a fixed phrase
        // for it. SUB stays current, and the check works on the scope it is given.
        if (c.kind == SCOPE_BLOCK) u = create_new_scope(u, SCOPE_BLOCK, nullptr);
        Use_node *n = use(u, m, c.only);
        Rename *r = rename_in(n, c.local, c.use_name, c.entity);
        r->used = c.used;
        recorded().clear();
        Queued_message *q = nullptr;
        check_use_list(u, &q);
        EXPECT_TRUE(recorded().empty()) << c.what;
        process_symbol_messages(&q);
        // Zero stands for silence. The row ends here because the statements below read the first
        // message.
        if (c.expected == 0) {
            EXPECT_TRUE(recorded().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(recorded().size(), 1u) << c.what;
        EXPECT_EQ(recorded()[0].number, c.expected) << c.what;
        EXPECT_EQ(recorded()[0].msg_class, MC_WARNING) << c.what;
        EXPECT_EQ(recorded()[0].args.at(0), P(c.entity)) << c.what;
        EXPECT_NE(recorded()[0].line.find(c.text), std::string::npos) << recorded()[0].line;
    }

    // The entity is found at the end of the reference chain.
    Scope *u = unit("SUB", 2);
    // The reference has the name A as well, so only the address in the insertions can show that
    // the message is about the variable at the end of the chain.
    Symbol *ref = reference("A", m, a);
    rename_in(use(u, m, 1), "A", "A", ref);
    recorded().clear();
    check_use_list(u, nullptr);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{P(a), P(u->own_symbol)}));
}

TEST_F(ScopeChecks, CheckUseListInAModule)
{
    Scope *m = module("MOD");
    Symbol *a = sym("A", S_VARIABLE, m);
    struct Case {
        const char *what;
        uint8_t default_access;
        // The type is signed so that -1 can mean "no reference", since ACCESS_NONE is itself a
        // case to test. It is narrowed to the access type only after that test.
        int ref_access;  // -1: no reference in the using module
        bool reported;
    };
    // An imported name that the module passes on counts as used, because other units may need it.
    // Whether it is passed on follows from the reference's own access, or from the module's
    // default when the reference has none or does not exist. Only an outcome of PRIVATE gives
    // 1146.
    const std::vector<Case> cases = {
        {"re-exported PUBLIC", ACCESS_NONE, ACCESS_PUBLIC, false},
        {"PRIVATE reference", ACCESS_NONE, ACCESS_PRIVATE, true},
        {"reference without access", ACCESS_NONE, ACCESS_NONE, false},
        {"reference without access, PRIVATE default", ACCESS_PRIVATE, ACCESS_NONE, true},
        {"no reference", ACCESS_NONE, -1, false},
        {"no reference, PRIVATE default", ACCESS_PRIVATE, -1, true},
    };
    for (const Case &c : cases) {
        Scope *u = module("USER", c.default_access);
        if (c.ref_access >= 0) reference("A", u, a, uint8_t(c.ref_access));
        rename_in(use(u, m, 1), "A", "A", a);
        recorded().clear();
        check_use_list(u, nullptr);
        EXPECT_EQ(numbers(), c.reported ? std::vector<int>{1146} : std::vector<int>{}) << c.what;
    }
    // Nothing for a module that is not present.
    Scope *u = module("USER", ACCESS_PRIVATE);
    // With the same PRIVATE default and no reference, the last row above gave 1146, so the silence
    // comes from this flag.
    u->own_symbol->mod.module_flags = MODULE_NOT_PRESENT;
    rename_in(use(u, m, 1), "A", "A", a);
    recorded().clear();
    check_use_list(u, nullptr);
    EXPECT_TRUE(recorded().empty());
}

// A damaged list would make the walk run for ever. Both levels are covered, the list of USE nodes
// and the list of renames in one node, and each must end in an abort with a message.
TEST_F(ScopeChecks, UseListWalksEndOnACircle)
{
    // The check is expected to abort, so it runs in a child whose signal and error output come
    // back for inspection.
    Child_result r = run_in_child([&] {
        Scope *m = module("MOD");
        Symbol *a = sym("A", S_VARIABLE, m);
        Scope *u = unit("SUB", 2);
        Use_node *n1 = use(u, m, 1);
        Use_node *n2 = use(u, m, 1);
        n1->next = n2;  // n2 -> n1 -> n2 ...
        rename_in(n1, "A", "A", a);
        check_use_list(u, nullptr);
    });
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_NE(r.err.find("runs in a circle"), std::string::npos) << r.err;

    Child_result r2 = run_in_child([&] {
        Scope *m = module("MOD");
        Symbol *a = sym("A", S_VARIABLE, m);
        Scope *u = unit("SUB", 2);
        Use_node *n = use(u, m, 1);
        Rename *x = rename_in(n, "A", "A", a);
        // The item is marked as used, so nothing is reported for it and the run is only about the
        // circle formed by the second one.
        x->used = 1;
        Rename *self = rename_in(n, "B", "B", a);
        self->next = self;  // a rename list running in a circle
        check_use_list(u, nullptr);
    });
    EXPECT_EQ(r2.signal, SIGABRT);
    EXPECT_NE(r2.err.find("runs in a circle"), std::string::npos) << r2.err;
}

// ---------------------------------------------------------------------------

TEST_F(ScopeChecks, UseListRecordsItems)
{
    Scope *m = module("MOD");
    Symbol *x = sym("X", S_VARIABLE, m);
    Scope *u = unit("SUB", 2);
    Use_node *n = use(u, m, 1);
    // use_list takes the module by symbol pointer and gets no scope. It finds the USE node in the
    // current scope, which is why unit() has to come after module().
    Symptr mp = find_symptr(m->own_symbol);

    // A local name of 0 means that there is no rename, and the recorded item then has X for both
    // names. The entity is looked up right away and stored with it.
    use_list(mp, S("X"), 0);
    ASSERT_NE(n->renames, nullptr);
    EXPECT_EQ(n->renames->local_name, S("X"));
    EXPECT_EQ(n->renames->use_name, S("X"));
    EXPECT_EQ(n->renames->entity, x);
    EXPECT_EQ(n->renames->used, 0u);

    use_list(mp, S("X"), S("LX"));
    // The new item is found at the head of the list, in front of the one recorded before. The
    // checks that follow rely on this when they look only at n->renames.
    ASSERT_NE(n->renames, nullptr);
    EXPECT_EQ(n->renames->local_name, S("LX"));
    EXPECT_EQ(n->renames->use_name, S("X"));
    EXPECT_EQ(n->renames->entity, x);

    // A name the module does not have is dropped.
    Rename *before = n->renames;
    use_list(mp, S("NOSUCH"), 0);
    // The head is unchanged, so nothing was added. The name is also dropped without a message from
    // use_list.
    EXPECT_EQ(n->renames, before);
    EXPECT_TRUE(recorded().empty());

    // Long local names.
    Symbol *y = sym("Y", S_VARIABLE, m);
    (void)y;
    use_list(mp, S("Y"), S(std::string(32, 'L')));
    // The three lengths stand on both sides of two limits. 31 characters pass silently, 32 give
    // 1171 as an extension, and 200 give the same number as an Error. The second insertion is the
    // permitted length, 31 for the first and 199 for the other.
    use_list(mp, S("Y"), S(std::string(200, 'M')));
    use_list(mp, S("Y"), S(std::string(31, 'K')));
    ASSERT_EQ(recorded().size(), 2u);
    EXPECT_EQ(recorded()[0].number, 1171);
    EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_ZUN);
    EXPECT_EQ(recorded()[0].args.at(1), 31u);
    EXPECT_EQ(recorded()[1].number, 1171);
    EXPECT_EQ(recorded()[1].msg_class, MC_ERROR);
    EXPECT_EQ(recorded()[1].args.at(1), 199u);
}

TEST_F(ScopeChecks, UseListConflicts)
{
    struct Case {
        const char *what;
        int second_class;
        // Makes X in the first module a generic. Two generics of one name may be merged, so only a
        // row where both sides are generics escapes the conflict.
        bool generics;
        const char *second_use;   // use name in M2
        const char *second_local; // null: no rename
        int only;
        int expected;
        std::string text;
    };
    // What collides is the local name. In the rename row M2 has no X at all, but Z is brought in
    // as X and meets the X of M1, giving 1174 instead of 1175. In the last row M2's X becomes Q,
    // so there is nothing to collide with. The ONLY part of the text follows the kind of USE
    // statement.
    const std::vector<Case> cases = {
        {"ONLY items", S_VARIABLE, false, "X", nullptr, 1, 1175,
         "USE M2,ONLY: X invalid because it already refers to X in M1"},
        {"without ONLY", S_VARIABLE, false, "X", nullptr, 0, 1175,
         "USE M2, X invalid because it already refers to X in M1"},
        {"rename", S_VARIABLE, false, "Z", "X", 1, 1174,
         "USE M2,ONLY: X=>Z invalid because it already refers to X in M1"},
        {"two generics", S_GENERIC, true, "X", nullptr, 1, 0, ""},
        {"other local name", S_VARIABLE, false, "X", "Q", 1, 0, ""},
    };
    for (const Case &c : cases) {
        Scope *m1 = module("M1");
        sym("X", c.generics ? S_GENERIC : S_VARIABLE, m1);
        Scope *m2 = module("M2");
        sym(c.second_use, c.second_class, m2);
        // The unit is created after both modules, since each module() call makes its module
        // current and use_list works on the current scope.
        Scope *u = unit("SUB", 2);
        use(u, m1, c.only);
        use(u, m2, c.only);
        recorded().clear();
        // The first import finds no rival and only sets up the conflict. The message has to come
        // from the second, and it names M1 as the holder of the earlier X.
        use_list(find_symptr(m1->own_symbol), S("X"), 0);
        use_list(find_symptr(m2->own_symbol), S(c.second_use),
                 c.second_local != nullptr ? S(c.second_local) : 0);
        if (c.expected == 0) {
            EXPECT_TRUE(recorded().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(recorded().size(), 1u) << c.what;
        EXPECT_EQ(recorded()[0].number, c.expected) << c.what;
        EXPECT_EQ(recorded()[0].msg_class, MC_ERROR) << c.what;
        EXPECT_NE(recorded()[0].line.find(c.text), std::string::npos) << recorded()[0].line;
    }

    // One entity reached through two modules is no conflict.
    Scope *m1 = module("M1");
    Symbol *x = sym("X", S_VARIABLE, m1);
    Scope *m2 = module("M2");
    // M2 has an X of its own only as a reference to that of M1. The comparison must therefore be
    // made on the entities behind the names, or this would be reported as 1175.
    reference("X", m2, x);
    Scope *u = unit("SUB", 2);
    use(u, m1, 1);
    use(u, m2, 1);
    recorded().clear();
    use_list(find_symptr(m1->own_symbol), S("X"), 0);
    use_list(find_symptr(m2->own_symbol), S("X"), 0);
    EXPECT_TRUE(recorded().empty());
}

// ---------------------------------------------------------------------------

TEST_F(ScopeChecks, CheckNamesym)
{
    struct Case {
        const char *what;
        State st;
        int own_kind;
        std::vector<int> expected;
        // The symbol starts as S_NAME. The check either settles it as S_VARIABLE or leaves it
        // open, and both outcomes are part of the contract, also when no message is given.
        int class_after;
        int storage_after;
    };
    // Most rows end as variables, and unused ones get a storage class as in check_varsym: 2 in a
    // subroutine, 1 in a main program, 3 for a dummy. A name that may still be something else
    // stays S_NAME, such as one passed as an actual argument in an internal procedure, kind 5; the
    // same name in a subroutine, kind 2, is settled as a variable. A dereferenced pointer also
    // stays S_NAME, but with 1108.
    const std::vector<Case> cases = {
        {"referenced, never set", {.flags = ATTR_REFERENCED}, 2, {1107}, S_VARIABLE, 0},
        {"referenced array", {.flags = ATTR_REFERENCED, .array = true}, 2, {}, S_VARIABLE, 0},
        {"pointer dereferenced", {.flags = ATTR_REFERENCED | ATTR_POINTER}, 2, {1108}, S_NAME, 0},
        {"never used in a subroutine", {}, 2, {1119}, S_VARIABLE, 2},
        {"never used in a main program", {}, 1, {1119}, S_VARIABLE, 1},
        {"unused dummy", {.flags = ATTR_DUMMY}, 2, {1116}, S_VARIABLE, 3},
        {"unused dummy of an interface body", {.flags = ATTR_DUMMY}, 10, {}, S_VARIABLE, 3},
        {"actual argument in an internal procedure", {.flags = ATTR_ACTUAL_ARG}, 5, {}, S_NAME, 0},
        {"actual argument in a subroutine", {.flags = ATTR_ACTUAL_ARG}, 2, {}, S_VARIABLE, 0},
        {"marked 0x2000 only", {.eeflags = 0x2000, .type = 1}, 2, {1107}, S_VARIABLE, 0},
        {"marked 0x2000, TARGET", {.flags = ATTR_TARGET, .eeflags = 0x2000, .type = 1}, 2, {}, S_VARIABLE, 0},
        {"marked 0x2000 in a module procedure", {.eeflags = 0x2000}, 8, {}, S_NAME, 0},
    };
    for (const Case &c : cases) {
        unit("SUB", c.own_kind);
        Symbol *r = sym("R", S_NAME, current_scope);
        apply(r, c.st);
        recorded().clear();
        Queued_message *q = nullptr;
        check_namesym(r, &q);
        EXPECT_TRUE(recorded().empty()) << c.what;
        process_symbol_messages(&q);
        EXPECT_EQ(numbers(), c.expected) << c.what;
        for (const Recorded &m : recorded()) EXPECT_EQ(m.args.at(0), P(r)) << c.what;
        EXPECT_EQ(r->sclass, c.class_after) << c.what;
        EXPECT_EQ(r->storage_class, c.storage_after) << c.what;
    }

    // After a syntax error the never-set warning is held back.
    unit("SUB", 2);
    Symbol *r = sym("R", S_NAME, current_scope);
    r->flags = ATTR_REFERENCED;
    syntax_error = 1;
    recorded().clear();
    check_namesym(r, nullptr);
    syntax_error = 0;
    EXPECT_TRUE(recorded().empty());
    // Only the message is held back. The name is still classified, just as it is in the first row
    // of the table where 1107 is given.
    EXPECT_EQ(r->sclass, S_VARIABLE);
}

// ---------------------------------------------------------------------------

TEST_F(ScopeChecks, CleanProgramIsSilent)
{
    // A module with a PUBLIC variable and a PRIVATE one that is used.
    Scope *m = module("MOD");
    // The PUBLIC variable is neither set nor referenced. It stands for the case where a module
    // cannot judge from its own code, so it must be silent too.
    Symbol *pub = sym("PUB", S_VARIABLE, m);
    pub->access = ACCESS_PUBLIC;
    Symbol *priv = sym("PRIV", S_VARIABLE, m);
    priv->access = ACCESS_PRIVATE;
    // The PRIVATE variable needs both flags: with ATTR_VALUE_SET alone it would give 1820, and
    // with ATTR_REFERENCED alone 1796.
    flag(find_symptr(priv), ATTR_VALUE_SET);
    flag(find_symptr(priv), ATTR_REFERENCED);
    Queued_message *q = nullptr;
    for (Symbol *v : {pub, priv}) {
        check_varsym(v, &q);
        consistency_check(v, &q);
    }

    // A subroutine using the module, with a dummy and a local that are set
    // and referenced, and an external function it calls.
    Scope *s = unit("SUB", 2);
    // Type 8 makes SUB a subroutine. Without it, the consistency check of the unit's own symbol
    // could ask for a function value.
    s->own_symbol->type = 8;
    // The item is marked as used, as an unused ONLY item would give 1146.
    rename_in(use(s, m, 1), "PUB", "PUB", pub)->used = 1;
    Symbol *d = sym("D", S_VARIABLE, s);
    d->flags = ATTR_DUMMY;
    d->intent = 3;
    Symbol *l = sym("L", S_VARIABLE, s);
    Symbol *e = sym("E", S_PROCEDURE, s);
    e->pkind = 4;
    // A type of 2 makes the external a function, the one form of external that is reported when
    // unused, so the ATTR_REFERENCED set below is really put to the test.
    e->type = 2;
    for (Symbol *v : {d, l}) {
        flag(find_symptr(v), ATTR_VALUE_SET);
        flag(find_symptr(v), ATTR_REFERENCED);
    }
    flag(find_symptr(e), ATTR_REFERENCED);
    for (Symbol *v : {d, l}) {
        check_varsym(v, &q);
        consistency_check(v, &q);
    }
    check_unused_proc(e, &q);
    consistency_check(e, &q);
    consistency_check(s->own_symbol, &q);
    check_use_list(s, &q);

    // An internal function whose result is assigned.
    Scope *f = create_new_scope(s, SCOPE_PROGRAM_UNIT, nullptr);
    f->own_symbol = sym("F", S_PROCEDURE, s);
    // Kind 5 makes this an internal procedure. The value set below is what keeps 1135 away from
    // its own function name.
    f->own_symbol->pkind = 5;
    f->own_symbol->type = 1;
    current_scope = f;
    flag(find_symptr(f->own_symbol), ATTR_VALUE_SET);
    consistency_check(f->own_symbol, &q);

    // One queue was passed to all the checks and is never printed. A queued message would not show
    // in recorded(), so the null q is the stronger of the two assertions, and recorded() covers
    // the messages that bypass the queue.
    EXPECT_EQ(q, nullptr);
    EXPECT_TRUE(recorded().empty()) << recorded().front().line;
    // A local that is set and referenced gets no storage class from these checks; only unused
    // variables and dummies were given one in the tables above.
    EXPECT_EQ(l->storage_class, 0);
}

} // namespace
