// Dummy arguments, alternate returns, RESULT variables, ASSIGNed labels,
// initial values and PROCEDURE(...) interfaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/type_codes.h"
#include "core/arrayinfo.h"
#include "death_test.h"
#include "symbols/dummy_arguments.h"
#include "core/parse_tree.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_classes.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"
#include "symbols/type_declarations.h"

using namespace symbol_fixtures;

namespace {

constexpr uint32_t NAME_LEAF = 171;  // node type of a name leaf

// Fixture that plays the part of the parser. It opens a subprogram or ENTRY scope and then calls
// the declaration routines, which act on current_scope. The members unit and proc follow the
// latest subprogram, so a helper called after a second subprogram() works on the new one.
class DummyArguments : public Symbols {
protected:
    Scope *unit = nullptr;
    Symbol *proc = nullptr;
    void SetUp() override
    {
        Symbols::SetUp();
        // Several tests build expression nodes with PT_leaf and PT_new, so the tree library is
        // started along with the symbol tables.
        init_treelib();
    }
    // SUBROUTINE or FUNCTION name (type 8 for a subroutine), made current.
    Symbol *subprogram(const std::string &name, uint32_t type, int pkind = PK_EXTERNAL)
    {
        // The parent is the global scope, so this helper cannot make an internal subprogram; the
        // test that needs one builds its scope directly.
        unit = named_scope(global_scope, SCOPE_PROGRAM_UNIT, name, S_PROCEDURE);
        proc = unit->own_symbol;
        proc->pkind = uint8_t(pkind);
        proc->type = type;
        current_scope = unit;
        return proc;
    }
    // ENTRY name in the current subprogram: its scope is left current.
    Symbol *entry(const std::string &name)
    {
        // A previous ENTRY leaves its own scope current. Going back to the subprogram first makes
        // the new ENTRY a symbol of the subprogram and not of the ENTRY before it.
        current_scope = unit;
        Symptr e = ideclare_symbol(S(name), S_ENTRY);
        // The scope is opened first and tied to its symbol afterwards, since iname_scope takes no
        // scope and works on the one just begun.
        begin_scope(SCOPE_ENTRY);
        iname_scope(e);
        return symptr_to_symbolptr(e);
    }
    // Where the dummy is listed depends on current_scope: after subprogram() it joins the
    // subprogram's list, after entry() that ENTRY's list.
    Symbol *dummy(const std::string &name) { return symptr_to_symbolptr(new_dummy_arg(S(name))); }
    Symbol *local(const std::string &name, int sclass, uint32_t flags = 0)
    {
        // The symbol goes into the subprogram's scope even while an ENTRY scope is current. Tests
        // use this to prepare a name before it is met again as a dummy or RESULT.
        Symbol *s = sym(name, sclass, unit);
        s->flags = flags;
        return s;
    }
    // Flattens a chain of cells in order and keeps repeats, so a test can compare both the order
    // and the number of entries.
    static std::vector<Symbol *> items(const Symbol_cell *c)
    {
        std::vector<Symbol *> v;
        for (; c != nullptr; c = c->next) v.push_back(c->sym);
        return v;
    }
    static std::string name_of(const Symbol *s) { return strptr_to_charp(s->name); }
};

// ---------------------------------------------------------------------------
// new_dummy_arg and alternate_return.

TEST_F(DummyArguments, AlternateReturnsStandInTheListAsLabels)
{
    // SUBROUTINE S(A, *, B, *)
    Symbol *s = subprogram("S", DT_SUBROUTINE);
    Symbol *a = dummy("A");
    // The label's number counts alternate returns, not positions: the asterisks stand second and
    // fourth in the list but are named *1 and *2.
    Symbol *l1 = symptr_to_symbolptr(alternate_return());
    Symbol *b = dummy("B");
    Symbol *l2 = symptr_to_symbolptr(alternate_return());
    EXPECT_TRUE(recorded().empty());
    // The first asterisk changes the subroutine's type code, which is how a subroutine with
    // alternate returns is told from a plain one.
    EXPECT_EQ(s->type, DT_SUBROUTINE_2);
    // The count includes the labels: two names and two asterisks make 4.
    EXPECT_EQ(s->proc.n_dummies, 4);
    EXPECT_EQ(items(s->proc.dummies), (std::vector<Symbol *>{a, l1, b, l2}));
    EXPECT_EQ(name_of(l1), "*1");
    EXPECT_EQ(name_of(l2), "*2");
    EXPECT_EQ(l1->sclass, S_LABEL);
    EXPECT_EQ(l1->label.alt_return, -1);
    EXPECT_EQ(l2->label.alt_return, -1);
    EXPECT_EQ(a->sclass, S_NAME);
    EXPECT_TRUE(a->flags & ATTR_DUMMY);
}

// A function may not have alternate returns. The message is given and the type stays REAL, but the
// label still takes its place in the list, so later arguments keep their positions.
TEST_F(DummyArguments, AlternateReturnInAFunction)
{
    Symbol *f = subprogram("F", DT_REAL);
    Symbol *l = symptr_to_symbolptr(alternate_return());
    EXPECT_EQ(numbers(), std::vector<int>{1059});
    EXPECT_EQ(f->type, DT_REAL);
    EXPECT_EQ(items(f->proc.dummies), std::vector<Symbol *>{l});
    EXPECT_EQ(f->proc.n_dummies, 1);
}

TEST_F(DummyArguments, AlternateReturnMarksTheSubprogramAndItsEntriesOnly)
{
    // SUBROUTINE T ... ENTRY TE1 ... ENTRY TE2(*): T and both ENTRY points
    // take alternate returns.
    Symbol *t = subprogram("T", DT_SUBROUTINE);
    Symbol *e1 = entry("TE1");
    Symbol *e2 = entry("TE2");
    // The types are checked before the call, since the later expectations mean something only if
    // both ENTRY points began as plain subroutines.
    ASSERT_EQ(e1->type, DT_SUBROUTINE);
    ASSERT_EQ(e2->type, DT_SUBROUTINE);
    // The scope of TE2 is current, so the label joins TE2's list alone, while the change of type
    // spreads to T and TE1.
    Symbol *l = symptr_to_symbolptr(alternate_return());
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(e2->type, DT_SUBROUTINE_2);
    EXPECT_EQ(e1->type, DT_SUBROUTINE_2);
    EXPECT_EQ(t->type, DT_SUBROUTINE_2);
    EXPECT_EQ(items(e2->entry.dummies), std::vector<Symbol *>{l});
    EXPECT_EQ(e2->entry.n_dummies, 1);
    EXPECT_EQ(t->proc.n_dummies, 0);

    // In the subprogram's own scope its ENTRY points follow it too.
    Symbol *u = subprogram("U", DT_SUBROUTINE);
    Symbol *ue = entry("UE");
    // Leaving the ENTRY scope makes the asterisk belong to U itself; the type then spreads the
    // other way, from the subprogram to its ENTRY.
    current_scope = unit;
    alternate_return();
    EXPECT_EQ(u->type, DT_SUBROUTINE_2);
    EXPECT_EQ(ue->type, DT_SUBROUTINE_2);

    // SUBROUTINE H ... ENTRY HE, CONTAINS, SUBROUTINE S(*): the host's
    // ENTRY point is not S's.
    Symbol *h = subprogram("H", DT_SUBROUTINE);
    Symbol *he = entry("HE");
    // The host's scope is kept because unit is about to be replaced, and it must be the parent of
    // the internal subprogram.
    Scope *host = unit;
    unit = named_scope(host, SCOPE_PROGRAM_UNIT, "S", S_PROCEDURE);
    Symbol *s = unit->own_symbol;
    s->type = DT_SUBROUTINE;
    s->pkind = PK_INTERNAL;
    current_scope = unit;
    alternate_return();
    EXPECT_EQ(s->type, DT_SUBROUTINE_2);
    // The spread stops at the internal subprogram: neither the host nor its ENTRY changes type.
    EXPECT_EQ(he->type, DT_SUBROUTINE);
    EXPECT_EQ(h->type, DT_SUBROUTINE);
    EXPECT_TRUE(recorded().empty());
}

// A repeated name returns the same symbol but is listed again each time. The first repeat gives
// 1057 and the second 1058, and the list ends as A, A, A with a count of 3.
TEST_F(DummyArguments, RepeatedDummyIsListedEachTime)
{
    Symbol *s = subprogram("S", DT_SUBROUTINE);
    Symbol *a = dummy("A");
    EXPECT_EQ(dummy("A"), a);
    EXPECT_EQ(numbers(), std::vector<int>{1057});
    EXPECT_EQ(dummy("A"), a);
    EXPECT_EQ(numbers(), (std::vector<int>{1057, 1058}));
    EXPECT_EQ(items(s->proc.dummies), (std::vector<Symbol *>{a, a, a}));
    EXPECT_EQ(s->proc.n_dummies, 3);
}

// A dummy with the subprogram's own name is reported, yet it is still counted, so the number of
// arguments matches the source.
TEST_F(DummyArguments, DummyNamedLikeTheSubprogram)
{
    Symbol *s = subprogram("S", DT_SUBROUTINE);
    dummy("S");
    EXPECT_EQ(numbers(), std::vector<int>{1052});
    EXPECT_EQ(s->proc.n_dummies, 1);
}

// In an ELEMENTAL subprogram a dummy must be a scalar variable without POINTER. An acceptable one
// is classified at once and inherits the attribute; the others get one message each and stay
// without it.
TEST_F(DummyArguments, DummiesOfAnElementalSubprogram)
{
    struct Case {
        const char *name;
        int sclass;
        uint32_t flags;
        bool array;
        int number;  // 0: none, the dummy becomes an ELEMENTAL variable
    };
    const Case cases[] = {
        {"X", S_NAME, 0, false, 0},
        {"V", S_VARIABLE, 0, false, 0},
        {"P", S_NAME, ATTR_POINTER, false, 1056},
        {"A", S_NAME, 0, true, 1055},
        {"F", S_PROCEDURE, 0, false, 1053},
    };
    Symbol *e = subprogram("E", DT_REAL);
    // The attribute has to be on the subprogram before its dummies are declared, because each one
    // is checked as it is added.
    e->eflags |= EATTR_ELEMENTAL;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorded().clear();
        // The name is prepared in the state of the row, and dummy() must then find this same
        // symbol instead of making a second one.
        Symbol *s = local(c.name, c.sclass, c.flags);
        if (c.array) s->ai = mk_ai(1);
        EXPECT_EQ(dummy(c.name), s);
        if (c.number == 0) {
            EXPECT_TRUE(recorded().empty());
            // Row X began as an unclassified S_NAME, so this also shows that an ELEMENTAL dummy
            // becomes a variable without waiting for a declaration.
            EXPECT_EQ(s->sclass, S_VARIABLE);
            EXPECT_TRUE(s->eflags & EATTR_ELEMENTAL);
            // Storage class 3 is the one for dummies, as 4 is for results and 5 for members of
            // COMMON in the tests below.
            EXPECT_EQ(s->storage_class, 3);
        } else {
            EXPECT_EQ(numbers(), std::vector<int>{c.number});
            EXPECT_FALSE(s->eflags & EATTR_ELEMENTAL);
        }
        EXPECT_TRUE(s->flags & ATTR_DUMMY);
    }
    // Refused dummies count too, so the five rows give five arguments.
    EXPECT_EQ(e->proc.n_dummies, 5);
}

// A name declared EXTERNAL before the argument list is met is not an error. Its procedure kind
// moves from implicit external to dummy on the same symbol.
TEST_F(DummyArguments, ExternalThenDummyIsADummyProcedure)
{
    subprogram("S", DT_SUBROUTINE);
    Symbol *d = local("D", S_PROCEDURE, ATTR_DECLARED_PROC);
    d->pkind = PK_IMPLICIT_EXTERNAL;
    EXPECT_EQ(dummy("D"), d);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(d->pkind, PK_DUMMY);
    EXPECT_TRUE(d->flags & ATTR_DUMMY);
}

// What a name already is decides whether it can be a dummy argument.
TEST_F(DummyArguments, NamesThatCannotBeDummies)
{
    struct Case {
        const char *name;
        int sclass;
        uint32_t flags;
        uint8_t storage;
        uint32_t eeflags;
        // This is a list because the checks do not stop at the first fault: ALLOCSAVED gets 1043
        // for ALLOCATABLE and then 1045 for SAVE.
        std::vector<int> numbers;
    };
    const std::vector<Case> cases = {
        {"INIT", S_VARIABLE, ATTR_INITIALISED, 1, 0, {1044}},
        {"SAVED", S_VARIABLE, ATTR_SAVE, 1, 0, {1045}},
        {"RES", S_VARIABLE, 0, 4, 0, {1047}},
        {"COM", S_VARIABLE, 0, 5, 0, {1048}},
        {"EQ", S_VARIABLE, ATTR_EQUIVALENCE, 0, 0, {1051}},
        {"TB", S_PROCEDURE, 0, 0, EEATTR_TYPE_BOUND, {1621}},
        {"K", S_PARAMETER, 0, 0, 0, {1050}},
        {"EN", S_ENTRY, 0, 0, 0, {1049}},
        {"ALLOC", S_VARIABLE, ATTR_ALLOCATABLE, 0, 0, {1043}},
        {"ALLOCSAVED", S_VARIABLE, ATTR_ALLOCATABLE | ATTR_SAVE, 1, 0, {1043, 1045}},
    };
    Symbol *s = subprogram("S", DT_SUBROUTINE);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorded().clear();
        Symbol *x = local(c.name, c.sclass, c.flags);
        x->storage_class = c.storage;
        x->eeflags = c.eeflags;
        EXPECT_EQ(dummy(c.name), x);
        EXPECT_EQ(numbers(), c.numbers);
        // The attribute is set even after an error, so later code sees the name as a dummy.
        EXPECT_TRUE(x->flags & ATTR_DUMMY);
    }
    // Each of the ten rows has added one entry to the same subroutine, whatever message it
    // received.
    EXPECT_EQ(s->proc.n_dummies, int(cases.size()));
    // The ALLOCATABLE dummy is an extension, not an error.
    recorded().clear();
    local("A2", S_VARIABLE, ATTR_ALLOCATABLE);
    dummy("A2");
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2003_98);
}

TEST_F(DummyArguments, EntryDummiesAreTheSubprogramsNames)
{
    // SUBROUTINE S(A) ... ENTRY E(C, A)
    Symbol *s = subprogram("S", DT_SUBROUTINE);
    Symbol *a = dummy("A");
    Symbol *e = entry("E");
    Symbol *c = dummy("C");
    Symptr again = new_dummy_arg(S("A"));
    // A is already a dummy of S, but its use in the ENTRY is no repeat: repeats are judged within
    // one list, and A stands once in each.
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(scope_of(c), unit);  // the names live in the subprogram
    EXPECT_EQ(items(e->entry.dummies), (std::vector<Symbol *>{c, a}));
    EXPECT_EQ(e->entry.n_dummies, 2);
    // The returned handle need not be that of A itself, so it is followed to its final target
    // before the comparison. The list, in contrast, must hold A directly.
    EXPECT_EQ(ultimate_target(symptr_to_symbolptr(again)), a);
    // Declaring the ENTRY's arguments adds nothing to the subprogram's own list, so C does not
    // show up here.
    EXPECT_EQ(items(s->proc.dummies), std::vector<Symbol *>{a});
    EXPECT_EQ(s->proc.n_dummies, 1);
    EXPECT_TRUE(c->flags & ATTR_DUMMY);
}

// The name S is refused inside the ENTRY as well: the check looks at the enclosing subprogram, not
// only at the owner of the list.
TEST_F(DummyArguments, EntryDummyNamedLikeTheSubprogram)
{
    subprogram("S", DT_SUBROUTINE);
    Symbol *e = entry("E");
    dummy("S");
    EXPECT_EQ(numbers(), std::vector<int>{1052});
    EXPECT_EQ(e->entry.n_dummies, 1);
}

TEST_F(DummyArguments, WhereNoSubprogramTakesDummies)
{
    // A main program after an error: nothing is listed.
    Symbol *m = subprogram("MAIN", 0, PK_MAIN);
    // This error only prepares the state. It is removed from the record at once so that it does
    // not count as a result of the call below.
    display_error_message(MC_ERROR, 1059, m->name);
    recorded().clear();
    Symbol *d = dummy("D");
    EXPECT_TRUE(d->flags & ATTR_DUMMY);
    EXPECT_EQ(m->proc.dummies, nullptr);

    // A module scope never has dummies.
    Scope *mod = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    current_scope = mod;
    // A module has no argument list, so the call is an internal error and not a message to the
    // user. The text must name both the scope and the rejected dummy.
    EXPECT_PANIC(new_dummy_arg(S("X")), "Invalid scope type of MOD to add dummy arg X");
}

// ---------------------------------------------------------------------------
// declare_result.

TEST_F(DummyArguments, ResultOfAFunctionTakesItsType)
{
    Symbol *f = subprogram("F", DT_INTEGER);
    f->kind = 8;
    f->flags = ATTR_EXPLICIT_TYPE;
    // R has no type of its own, so type, kind and the explicit-type flag should all come from the
    // function.
    Symbol *r = local("R", S_VARIABLE);
    declare_result(find_symptr(r));
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(result_variable(f), r);
    // The link runs both ways, and storage class 4 marks the variable as a result.
    EXPECT_EQ(r->result_of, f);
    EXPECT_EQ(r->storage_class, 4);
    EXPECT_EQ(r->type, DT_INTEGER);
    EXPECT_EQ(r->kind, 8);
    EXPECT_EQ(r->flags, ATTR_EXPLICIT_TYPE);

    recorded().clear();
    // A second RESULT is reported with 1713 and does not displace the first one.
    declare_result(find_symptr(local("R2", S_VARIABLE)));
    EXPECT_EQ(numbers(), std::vector<int>{1713});
    EXPECT_EQ(result_variable(f), r);
}

// The two kinds of subprogram treat a typed result differently. A function reports 1353 and leaves
// the result's own type standing, while an ENTRY silently takes its type from the result.
TEST_F(DummyArguments, TypedResultKeepsItsTypeForAFunctionAndGivesItToAnEntry)
{
    Symbol *f = subprogram("F", DT_INTEGER);
    Symbol *r = local("R", S_VARIABLE);
    r->type = DT_REAL;
    r->kind = 4;
    declare_result(find_symptr(r));
    EXPECT_EQ(numbers(), std::vector<int>{1353});
    EXPECT_EQ(r->type, DT_REAL);
    EXPECT_EQ(result_variable(f), r);

    recorded().clear();
    Symbol *e = entry("E");
    Symbol *er = local("ER", S_VARIABLE, ATTR_EXPLICIT_TYPE | ATTR_TARGET);
    er->type = DT_REAL;
    er->kind = 8;
    declare_result(find_symptr(er));
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(result_variable(e), er);
    EXPECT_EQ(e->type, DT_REAL);
    EXPECT_EQ(e->kind, 8);
    // The type comes over together with ATTR_EXPLICIT_TYPE, but TARGET belongs to the variable and
    // must not reach the ENTRY. The mask includes it so that a copied TARGET would fail.
    EXPECT_EQ(e->flags & (ATTR_EXPLICIT_TYPE | ATTR_TARGET), ATTR_EXPLICIT_TYPE);
    EXPECT_EQ(er->result_of, e);
    EXPECT_EQ(er->storage_class, 4);
}

// What an ENTRY already has when its RESULT clause comes is reported, and
// the result's type is given to it all the same.
TEST_F(DummyArguments, EntryResultAfterTheEntryWasDeclared)
{
    struct Case {
        const char *what;
        uint32_t type;
        bool array;
        uint32_t flags;
        uint32_t eeflags;
        int number;
        const char *attribute;
    };
    // The POINTER row also has TARGET set. It expects one message naming POINTER, so that
    // attribute is looked at before TARGET.
    const Case cases[] = {
        {"typed", DT_REAL, false, 0, 0, 1356, nullptr},
        {"dimensioned", 0, true, 0, 0, 1357, nullptr},
        {"POINTER", 0, false, ATTR_POINTER | ATTR_TARGET, 0, 1860, "POINTER"},
        {"TARGET", 0, false, ATTR_TARGET, 0, 1860, "TARGET"},
        {"CONTIGUOUS", 0, false, 0, EEATTR_CONTIGUOUS, 1860, "CONTIGUOUS"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        std::string suffix = std::to_string(++n);
        // New names in each pass give each case its own subprogram scope, which lets the variable
        // be called R every time.
        subprogram("F" + suffix, DT_REAL);
        Symbol *e = entry("E" + suffix);
        // This overwrites whatever type the ENTRY was given on declaration; rows with 0 stand for
        // an ENTRY without a type.
        e->type = c.type;
        if (c.array) e->ai = mk_ai(1);
        e->flags = c.flags;
        e->eeflags = c.eeflags;
        Symbol *r = local("R", S_VARIABLE);
        r->type = DT_INTEGER;
        declare_result(find_symptr(r));
        EXPECT_EQ(numbers(), std::vector<int>{c.number});
        if (c.attribute != nullptr) {
            ASSERT_FALSE(recorded().empty());
            EXPECT_NE(recorded()[0].line.find(c.attribute), std::string::npos);
        }
        EXPECT_EQ(result_variable(e), r);
        // The typed row shows the replacement best: its ENTRY starts as REAL, is reported with
        // 1356, and ends as INTEGER like R.
        EXPECT_EQ(e->type, DT_INTEGER);
    }
}

TEST_F(DummyArguments, ResultsThatAreRefused)
{
    struct Case {
        const char *what;
        uint32_t ftype;
        int sclass;
        uint32_t flags;
        bool coarray;
        bool same;
        int number;
        // Some faults are found before the function is linked to R and some after. This field says
        // whether the link exists in spite of the message.
        bool recorded_as_result;
        // Set for the rows where the variable is also marked with EATTR_ERROR_REPORTED, which here
        // are the initialised and the saved one.
        bool exempted;
        uint8_t storage = 0;
        uint8_t access = ACCESS_NONE;
    };
    const Case cases[] = {
        {"in a subroutine", DT_SUBROUTINE, S_VARIABLE, 0, false, false, 1343, false, false},
        {"the function itself", DT_REAL, S_VARIABLE, 0, false, true, 1344, false, false},
        {"a coarray", DT_REAL, S_VARIABLE, 0, true, false, 1895, false, false},
        {"a named constant", DT_REAL, S_PARAMETER, 0, false, false, 1346, false, false},
        {"a dummy", DT_REAL, S_VARIABLE, ATTR_DUMMY, false, false, 1348, true, false},
        {"initialised", DT_REAL, S_VARIABLE, ATTR_INITIALISED, false, false, 1825, true, true},
        {"saved", DT_REAL, S_VARIABLE, ATTR_SAVE, false, false, 1349, true, true},
        {"equivalenced", DT_REAL, S_VARIABLE, ATTR_EQUIVALENCE, false, false, 1351, true, false},
        {"with an access", DT_REAL, S_VARIABLE, 0, false, false, 1347, true, false, 0, ACCESS_PRIVATE},
        {"in COMMON", DT_REAL, S_VARIABLE, 0, false, false, 1350, true, false, 5},
        {"storage class set", DT_REAL, S_VARIABLE, 0, false, false, 1352, true, false, 1},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        Symbol *f = subprogram("F" + std::to_string(++n), c.ftype);
        // One row passes the function itself as its own result; there R and F are the same symbol.
        Symbol *r = c.same ? f : local("R", c.sclass, c.flags);
        if (c.coarray) r->coai = mk_codims(1, 0);
        r->storage_class = c.storage;
        r->access = c.access;
        declare_result(find_symptr(r));
        EXPECT_EQ(numbers(), std::vector<int>{c.number});
        EXPECT_EQ(result_variable(f) == r, c.recorded_as_result);
        EXPECT_EQ((r->eflags & EATTR_ERROR_REPORTED) != 0, c.exempted);
        // Even where the function points to R, the reverse link is missing, so a result_of that is
        // set means the clause was accepted in full.
        EXPECT_EQ(r->result_of, nullptr);
    }
}

// Dimensions or attributes given to a function's RESULT variable before the
// clause are reported; the clause still makes it the result.
TEST_F(DummyArguments, FunctionResultAlreadyDimensionedOrWithAttributes)
{
    struct Case {
        const char *what;
        bool array;
        uint32_t flags;
        int number;
    };
    const Case cases[] = {
        {"dimensioned", true, 0, 1354},
        {"POINTER", false, ATTR_POINTER, 1355},
        {"OPTIONAL", false, ATTR_OPTIONAL, 1355},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        Symbol *f = subprogram("F" + std::to_string(++n), DT_REAL);
        // F gets rank 2 and an R with bounds gets rank 1, each in its own object, so the later
        // pointer comparison tells whose bounds R ended up with.
        f->ai = mk_ai(2);
        f->flags = ATTR_EXPLICIT_TYPE;
        Symbol *r = local("R", S_VARIABLE, c.flags);
        arrayinfo *own = c.array ? mk_ai(1) : nullptr;
        r->ai = own;
        declare_result(find_symptr(r));
        EXPECT_EQ(numbers(), std::vector<int>{c.number});
        EXPECT_EQ(result_variable(f), r);
        EXPECT_EQ(r->result_of, f);
        EXPECT_EQ(r->storage_class, 4);
        EXPECT_EQ(r->type, DT_REAL);
        // What R had is kept; what it lacked comes from F.
        EXPECT_EQ(r->ai, c.array ? own : f->ai);
        // Flags are not merged: an R with POINTER keeps just POINTER, and an R without flags takes
        // the explicit-type flag of F.
        EXPECT_EQ(r->flags, c.flags != 0 ? c.flags : ATTR_EXPLICIT_TYPE);
    }
}

// An ENTRY's RESULT must be found in the scope of the subprogram, because that is where its
// variables live. Neither refusal leaves a result behind.
TEST_F(DummyArguments, EntryResultMustBeANameOfTheSubprogram)
{
    subprogram("F", DT_REAL);
    Symbol *e = entry("E");
    Symbol *elsewhere = sym("R", S_VARIABLE, current_scope);  // only in the ENTRY scope
    declare_result(find_symptr(elsewhere));
    EXPECT_EQ(numbers(), std::vector<int>{1826});
    EXPECT_EQ(result_variable(e), nullptr);

    // RESULT naming the ENTRY itself.
    recorded().clear();
    declare_result(find_symptr(e));
    // An ENTRY naming itself has its own number, 1345; a function doing so gets 1344.
    EXPECT_EQ(numbers(), std::vector<int>{1345});
    EXPECT_EQ(result_variable(e), nullptr);
}

// Outside a function, subroutine or ENTRY there is nothing to attach a result to, so the call
// panics and names the scope.
TEST_F(DummyArguments, ResultOutsideASubprogramIsAnInternalError)
{
    Scope *mod = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    current_scope = mod;
    Symbol *r = sym("R", S_VARIABLE, mod);
    EXPECT_PANIC(declare_result(find_symptr(r)), "RESULT called in non-subprogram scope MOD");
}

// ---------------------------------------------------------------------------
// set_assign_value.

TEST_F(DummyArguments, AssignedLabelsAreListedOnce)
{
    subprogram("S", DT_SUBROUTINE);
    Symbol *v = local("V", S_VARIABLE);
    Symptr l10 = iget_symbol(S("10"), S_LABEL), l20 = iget_symbol(S("20"), S_LABEL);
    Symbol_cell *c10 = set_assign_value(find_symptr(v), l10);
    Symbol_cell *c20 = set_assign_value(find_symptr(v), l20);
    ASSERT_NE(c10, nullptr);
    ASSERT_NE(c20, nullptr);
    // For a label already in the list the return value is the cell after it. Label 10 is followed
    // by the cell of 20, so that cell comes back; 20 is last, so the result is null. Null here
    // does not signal a failure.
    EXPECT_EQ(set_assign_value(find_symptr(v), l10), c20);
    EXPECT_EQ(set_assign_value(find_symptr(v), l20), nullptr);
    // Four calls leave two cells, in the order in which the labels were first assigned.
    EXPECT_EQ(items(v->var.assigned_labels),
              (std::vector<Symbol *>{symptr_to_symbolptr(l10), symptr_to_symbolptr(l20)}));
    EXPECT_TRUE(v->flags & ATTR_ASSIGN_TARGET);
    EXPECT_TRUE(recorded().empty());
}

// ---------------------------------------------------------------------------
// set_initial_value.

TEST_F(DummyArguments, PointerInitialisedToANameMarksTheTarget)
{
    Scope *mod = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    current_scope = mod;
    Symbol *t = sym("T", S_VARIABLE, mod);
    t->flags = ATTR_TARGET;
    Symbol *p = sym("P", S_VARIABLE, mod);
    p->flags = ATTR_POINTER;
    // The name is placed two levels below the root, so marking the target requires going down
    // through the enclosing nodes and not just looking at the top one.
    Inode value = PT_new(95, PT_new(96, PT_leaf(NAME_LEAF, find_symptr(t))));
    set_initial_value(find_symptr(p), value);
    EXPECT_EQ(p->var.init, value);
    EXPECT_TRUE(p->flags & ATTR_INITIALISED);
    EXPECT_TRUE(p->flags & ATTR_HAS_INIT_NODE);
    // The mark goes on the variable pointed to, not on the pointer, so that T itself shows that an
    // initial value refers to it.
    EXPECT_TRUE(t->flags & ATTR_PTR_INIT_TARGET);

    // Not a pointer: the name's variable is left alone.
    Symbol *q = sym("Q", S_VARIABLE, mod);
    Symbol *u = sym("U", S_VARIABLE, mod);
    set_initial_value(find_symptr(q), PT_leaf(NAME_LEAF, find_symptr(u)));
    EXPECT_FALSE(u->flags & ATTR_PTR_INIT_TARGET);
    EXPECT_TRUE(recorded().empty());
}

// The value is stored in a different field for each class of symbol: var.init for a variable,
// param.value for a named constant and proc.init for a procedure pointer.
TEST_F(DummyArguments, InitialValuesByClass)
{
    Scope *mod = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    current_scope = mod;
    Inode v1 = PT_leaf(114, mkstring("1")), v2 = PT_leaf(114, mkstring("2"));

    Symbol *n = sym("N", S_NAME, mod);
    set_initial_value(find_symptr(n), v1);
    // Giving a value to an unclassified name makes it a variable.
    EXPECT_EQ(n->sclass, S_VARIABLE);
    EXPECT_EQ(n->var.init, v1);

    Symbol *k = sym("K", S_PARAMETER, mod);
    set_initial_value(find_symptr(k), v1);
    EXPECT_TRUE(recorded().empty());
    EXPECT_TRUE(k->flags & ATTR_INITIALISED);
    set_initial_value(find_symptr(k), v2);
    // The first value wins; the second is reported and dropped.
    EXPECT_EQ(k->param.value, v1);
    EXPECT_EQ(numbers(), std::vector<int>{1308});  // defined twice
    recorded().clear();

    Symbol *pp = sym("PP", S_PROCEDURE, mod);
    // This attribute makes PP a procedure pointer, which is what allows a procedure symbol to take
    // an initial value.
    pp->eeflags = EEATTR_PROC_POINTER;
    pp->pkind = PK_IMPLICIT_EXTERNAL;
    set_initial_value(find_symptr(pp), v1);
    EXPECT_EQ(pp->proc.init, v1);
    EXPECT_TRUE(pp->flags & ATTR_INITIALISED);
    EXPECT_TRUE(recorded().empty());
}

// A component's value is a default for objects of the type. It is therefore recorded in the
// component and flagged on the type, while ATTR_INITIALISED stays off the component.
TEST_F(DummyArguments, DefaultInitialisationOfComponents)
{
    Scope *mod = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    Scope *ts = named_scope(mod, SCOPE_DERIVED_TYPE, "T", S_TYPE);
    Symbol *t = ts->own_symbol;
    current_scope = ts;
    Symbol *c = sym("C", S_COMPONENT, ts);
    Symbol *a = sym("A", S_COMPONENT, ts);
    a->flags = ATTR_ALLOCATABLE;
    Inode v = PT_leaf(114, mkstring("1"));
    set_initial_value(find_symptr(c), v);
    EXPECT_EQ(c->comp.default_init, v);
    EXPECT_TRUE(t->dt.type_flags & TF_DEFAULT_INIT);
    EXPECT_FALSE(c->flags & ATTR_INITIALISED);
    EXPECT_TRUE(recorded().empty());
    // An ALLOCATABLE component cannot have a default value, so this gives 1095.
    set_initial_value(find_symptr(a), v);
    EXPECT_EQ(numbers(), std::vector<int>{1095});
}

// For a statement function the value is its defining expression. It goes into a place cell, and
// the function is not marked as initialised.
TEST_F(DummyArguments, StatementFunctionDefinitionIsRecordedOnce)
{
    subprogram("S", DT_SUBROUTINE);
    Symbol *f = local("F", S_PROCEDURE);
    f->pkind = PK_STMT_FN;
    Inode v = PT_leaf(114, mkstring("1"));
    set_initial_value(find_symptr(f), v);
    ASSERT_NE(f->proc.stmtfn_defn, nullptr);
    EXPECT_EQ(f->proc.stmtfn_defn->node, v);
    EXPECT_FALSE(f->flags & ATTR_INITIALISED);
    // A second definition of the same function is an internal error, since the cell already holds
    // a node.
    EXPECT_PANIC(set_initial_value(find_symptr(f), v), "stmt fn info set already?");

    // A place recorded without a node takes the node.
    Symbol *g = local("G", S_PROCEDURE);
    g->pkind = PK_STMT_FN;
    Place_cell place{3, 7, nullptr, 0};
    g->proc.stmtfn_defn = &place;
    set_initial_value(find_symptr(g), v);
    EXPECT_EQ(g->proc.stmtfn_defn, &place);
    EXPECT_EQ(place.node, v);
    EXPECT_EQ(place.line, 7u);
}

// ---------------------------------------------------------------------------
// set_interface_name.

TEST_F(DummyArguments, InterfacesOfProcedurePointersAndBindings)
{
    Scope *mod = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    current_scope = mod;
    Symbol *i = sym("I", S_PROCEDURE, mod);
    i->pkind = PK_INTERFACE;
    i->type = DT_REAL;
    i->kind = 8;
    Symbol *x = sym("X", S_VARIABLE, mod);
    // One cell on the stack serves as the argument list. Comparing its address later proves that
    // the list is shared and not copied.
    Symbol_cell cell{x, nullptr};
    i->proc.dummies = &cell;
    i->proc.n_dummies = 1;
    i->proc.bind_name = mkstring("i_c");

    Symbol *p = sym("P", S_PROCEDURE, mod);
    set_interface_name(find_symptr(p), find_symptr(i));
    EXPECT_EQ(p->type, DT_REAL);
    EXPECT_EQ(p->kind, 8);
    EXPECT_EQ(p->proc.dummies, &cell);  // shared with the interface
    EXPECT_EQ(p->proc.n_dummies, 1);
    // P takes over the fact of a binding name but not the name "i_c", which belongs to the
    // interface; it gets the default marker instead.
    EXPECT_EQ(p->proc.bind_name, BIND_C_DEFAULT_NAME);

    // Through a reference and a generic of the same name.
    Symbol *g = sym("G", S_GENERIC, mod);
    // Two steps lead to the interface here: RG refers to the generic G, and G leads to its
    // specific procedure I.
    g->gen.specific = i;
    Symbol *r = reference("RG", mod, g);
    Symbol *q = sym("Q", S_PROCEDURE, mod);
    q->proc.bind_name = mkstring("q_c");
    set_interface_name(find_symptr(q), find_symptr(r));
    EXPECT_EQ(q->proc.dummies, &cell);
    // A binding name given before the interface is kept, so the default marker fills only an empty
    // place.
    EXPECT_EQ(q->proc.bind_name, mkstring("q_c"));

    Scope *ts = named_scope(mod, SCOPE_DERIVED_TYPE, "T", S_TYPE);
    Symbol *pc = sym("PC", S_COMPONENT, ts);
    pc->sclass = S_PROC_COMPONENT;  // as new_proc_component makes it
    Symbol *b = sym("B", S_TBP, ts);
    set_interface_name(find_symptr(pc), find_symptr(i));
    set_interface_name(find_symptr(b), find_symptr(i));
    EXPECT_EQ(pc->comp.interface, i);
    EXPECT_EQ(b->tbp.interface, i);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(DummyArguments, InterfaceOfTheScopesOwnProcedure)
{
    Scope *mod = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    Symbol *i = sym("I", S_PROCEDURE, mod);
    i->type = DT_INTEGER;
    i->kind = 2;
    i->len = 0;
    Symbol *f = subprogram("F", 0, PK_MODULE);
    Symbol *link = reference("I", unit, i);
    set_interface_name(find_symptr(f), find_symptr(link));
    EXPECT_EQ(f->type, DT_INTEGER);
    EXPECT_EQ(f->kind, 2);
    // The interface has no arguments, so the list of F stays empty.
    EXPECT_EQ(f->proc.dummies, nullptr);
}

} // namespace
