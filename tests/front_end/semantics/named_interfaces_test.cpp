// Procedures completed from named interfaces, the interfaces of specific
// intrinsics, the recursion check of interfaces and the names usable as
// interfaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "death_test.h"
#include "intrinsics/specific_names.h"
#include "semantics/named_interfaces.h"
#include "semantics/program_units.h"
#include "semantics_fixture.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/type_declarations.h"

namespace {

using namespace semantics_fixture;
using symbol_fixtures::S;
using symbol_fixtures::sym;

// Fixture whose tests make procedures in the scope of an external subroutine SUB, give them an
// interface and have decode_named_interface complete them. What was shared, copied or reported is
// then read off the symbols and the recorded messages.
class NamedInterfaces : public Semantics {
protected:
    // SUB's scope, current while the tests run. Completion opens a scope of its own elsewhere, so
    // tests compare current_scope with this afterwards to see that it was put back.
    Scope *unit = nullptr;
    void SetUp() override
    {
        // Runs first, because the next statement hangs SUB under global_scope.
        Semantics::SetUp();
        unit = symbol_fixtures::unit_scope(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE);
        current_scope = unit;
        // No unit is being analysed unless a test says so; the procedure pointer marking treats
        // the entity differently when it is current_pu or its result variable.
        current_pu = nullptr;
    }
    void TearDown() override;
};

std::string name_of(const Symbol *s) { return strptr_to_charp(s->name); }

// The list cells the tests make, freed after each test.
std::vector<Symbol_cell *> &cells()
{
    // One vector serves all tests of the process, so TearDown has to empty it as well as free what
    // it holds.
    static std::vector<Symbol_cell *> c;
    return c;
}

// Makes an unlinked cell and records it in cells(); the caller links it. Completion lets several
// procedures point to the same cells, so it is this record, not the procedures' lists, that
// decides what TearDown frees, each cell once.
Symbol_cell *new_cell(Symbol *s)
{
    Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *c = Symbol_cell{s, nullptr};
    cells().push_back(c);
    return c;
}

// Appends by walking the address of each link, so an empty list needs no case of its own and the
// dummies stay in the order they were added. The count is raised here too, since the tests compare
// it separately from the list.
void add_dummy(Symbol *proc, Symbol *d)
{
    Symbol_cell **at = &proc->proc.dummies;
    while (*at) at = &(*at)->next;
    *at = new_cell(d);
    ++proc->proc.n_dummies;
}

// Walks the list itself and ignores n_dummies, so a wrong count cannot hide behind a right list.
// Names are joined by a comma without a blank, as in "STRING,SUBSTRING"; an empty list gives an
// empty string.
std::string dummy_names(const Symbol *p)
{
    std::string r;
    for (const Symbol_cell *c = p->proc.dummies; c; c = c->next) r += (r.empty() ? "" : ",") + name_of(c->sym);
    return r;
}

// The cells are freed after the base TearDown, so that nothing it does with the symbols meets a
// freed cell. Clearing the vector keeps the next test from freeing the same cells again.
void NamedInterfaces::TearDown()
{
    // A test may have pointed this at one of its own symbols, which must not be left behind for
    // the next test.
    current_pu = nullptr;
    Semantics::TearDown();
    for (Symbol_cell *c : cells()) std::free(c);
    cells().clear();
}

// A procedure of a kind in the current scope, typed, with an interface.
Symbol *procedure(const std::string &name, int pkind, uint32_t type = DT_REAL, Symbol *iface = nullptr)
{
    // Only DT_REAL brings a cdtype. An entity made with DT_UNKNOWN starts with CD_NONE, so a type
    // seen on it after completion must have come from the interface.
    Symbol *p = entity(name, S_PROCEDURE, type, type == DT_REAL ? CD_REAL4 : CD_NONE);
    p->pkind = uint8_t(pkind);
    // The link is kept as a symbol handle, not as a pointer; tests that close a circle set the
    // same field by hand once both symbols exist.
    if (iface) p->proc.interface = handle(iface);
    return p;
}

// A procedure with a scope of its own under host and a dummy variable.
Symbol *interface_with_scope(const std::string &name, Scope *host, const std::string &dummy)
{
    // Makes the scope and its procedure together; the procedure is then reached through
    // own_symbol. The host matters, because the scope opened for an entity completed from this
    // interface gets the same parent.
    Scope *s = symbol_fixtures::unit_scope(host, name, PK_EXTERNAL, DT_REAL);
    Symbol *p = s->own_symbol;
    p->cdtype = CD_REAL4;
    // An empty name leaves the procedure without dummies, for tests that add their own or need
    // none.
    if (!dummy.empty()) add_dummy(p, sym(dummy, S_VARIABLE, s));
    return p;
}

// The intrinsic of a name, as lookup_intrinsic classifies it.
Symbol *intrinsic(const std::string &name)
{
    Symbol *named = sym(name, S_NAME, nullptr);
    Symbol *i = look_for_intrinsic(named);
    EXPECT_NE(i, nullptr) << name;
    return i;
}

// Looks for the text anywhere in a recorded line, so a test can give just the wording it cares
// about; the message numbers are compared through numbers().
bool has_message(const std::string &text)
{
    for (const auto &r : recorded())
        if (r.line.find(text) != std::string::npos) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Specific intrinsic interfaces.

struct Intrinsic_case {
    const char *intrinsic;
    const char *entity;  // named like a keyword: no clash with its dummy
    uint32_t type;       // the entity's
    // In the form dummy_names gives, so a comma in it also tells that two dummies are expected.
    const char *dummies;
    // One type class for all dummies of the intrinsic; no case here mixes types.
    uint32_t dummy_type;
    int32_t dummy_len;
};

// Each entity starts as an untyped external procedure with the intrinsic as its interface, so its
// type, purity, dummies and scope after the call are all the work of the completion.
TEST_F(NamedInterfaces, SpecificIntrinsicGivesPureInterfaceWithTypedDummies)
{
    const Intrinsic_case cases[] = {
        {"DSQRT", "X", DT_DOUBLE, "X", DT_DOUBLE, 0},
        {"INDEX", "STRING", DT_INTEGER, "STRING,SUBSTRING", DT_CHARACTER, int32_t(LEN_ASSUMED)},
        {"AIMAG", "Z", DT_REAL, "Z", DT_COMPLEX, 0},
    };
    for (const Intrinsic_case &c : cases) {
        SCOPED_TRACE(c.intrinsic);
        // The closing check wants no messages at all, so each case starts from an empty record.
        recorded().clear();
        Symbol *i = intrinsic(c.intrinsic);
        ASSERT_EQ(i->cdtype, 0u);  // the entity's comes from the type and KIND
        Symbol *e = procedure(c.entity, PK_EXTERNAL, DT_UNKNOWN, i);
        e->proc.n_dummies = 1;  // as the file said: the list starts empty
        decode_named_interface(e, nullptr);

        EXPECT_EQ(current_scope, unit);
        EXPECT_EQ(e->pkind, PK_INTERFACE);
        EXPECT_TRUE(e->eflags & EATTR_PURE);
        EXPECT_EQ(e->type, c.type);
        EXPECT_EQ(e->cdtype, resolve_kind(c.type, 0));
        EXPECT_EQ(dummy_names(e), c.dummies);
        // The count was set to 1 before the call. If completion added to it instead of starting
        // over, DSQRT would end with 2 and INDEX with 3.
        EXPECT_EQ(e->proc.n_dummies, std::strchr(c.dummies, ',') ? 2 : 1);
        ASSERT_NE(e->proc.own_scope_id, 0u);
        Scope *own = get_scope(e->proc.own_scope_id);
        EXPECT_EQ(own->own_symbol, e);
        EXPECT_TRUE(own->flags & SCOPE_WITHOUT_BODY);
        EXPECT_LE(own->hash_size, 8u);
        // Every dummy must belong to the scope opened for the entity, not to SUB, and have the
        // default kind, with its cdtype derived from the type class.
        for (const Symbol_cell *d = e->proc.dummies; d; d = d->next) {
            EXPECT_EQ(d->sym->sclass, S_VARIABLE);
            EXPECT_EQ(d->sym->scope_id, own->id);
            EXPECT_EQ(d->sym->type, c.dummy_type);
            EXPECT_EQ(d->sym->kind, 0);
            EXPECT_EQ(d->sym->cdtype, resolve_kind(c.dummy_type, 0));
            EXPECT_EQ(d->sym->len, c.dummy_len);
            EXPECT_EQ(d->sym->intent, 1);
            EXPECT_TRUE(d->sym->flags & ATTR_DUMMY);
        }
        // Neither 1052 (a dummy named as the procedure) nor 1135 (a
        // function never given a value) at the end of the scope.
        EXPECT_TRUE(recorded().empty()) << recorded().front().line;
    }
}

// Goes through the whole intrinsic table rather than the rows, so it catches both an intrinsic
// with the wrong list and one that has a list but should not.
TEST_F(NamedInterfaces, EveryListAgainstItsIndexSet)
{
    struct Row {
        // Compared by address: intrinsics of one row must share the very same list, not merely
        // equal ones.
        const Specific_argument *list;
        const char *keywords;  // with the type letter of each
        const char *names;
    };
    const Row rows[] = {
        {a1list, "A:R", "ABS AINT ANINT NINT"},
        {x1list, "X:R", "ACOS ALOG ALOG10 ASIN ATAN COS COSH EXP SIN SINH SQRT TAN TANH"},
        {z1clist, "Z:C", "AIMAG CONJG"},
        {aplist, "A:R P:R", "AMOD"},
        {yxlist, "Y:R X:R", "ATAN2"},
        {a1clist, "A:C", "CABS"},
        {x1clist, "X:C", "CCOS CEXP CLOG CSIN CSQRT"},
        {a1dlist, "A:D", "DABS DINT DNINT IDNINT"},
        {x1dlist, "X:D", "DACOS DASIN DATAN DCOS DCOSH DEXP DLOG DLOG10 DSIN DSINH DSQRT DTAN DTANH"},
        {yxdlist, "Y:D X:D", "DATAN2"},
        {xydlist, "X:D Y:D", "DDIM"},
        {daplist, "A:D P:D", "DMOD"},
        {xylist, "X:R Y:R", "DIM DPROD"},
        {dablist, "A:D B:D", "DSIGN"},
        {a1ilist, "A:I", "IABS"},
        {xyilist, "X:I Y:I", "IDIM"},
        {sslist, "STRING:S SUBSTRING:S", "INDEX"},
        {abilist, "A:I B:I", "ISIGN"},
        {slist, "STRING:S", "LEN"},
        {apilist, "A:I P:I", "MOD"},
        {ablist, "A:R B:R", "SIGN"},
    };
    // Goes through specific_argument_type, so the keyword strings check the type mapping along
    // with the names. The letter "?" occurs in no row, so an unexpected class shows up as a
    // mismatch.
    auto letter = [](uint32_t cdtype) {
        switch (specific_argument_type(cdtype)) {
        case DT_INTEGER: return "I";
        case DT_REAL: return "R";
        case DT_DOUBLE: return "D";
        case DT_COMPLEX: return "C";
        case DT_CHARACTER: return "S";
        default: return "?";
        }
    };
    int listed = 0;
    // Intrinsic indexes start at 1 while the table starts at 0, so index 1 is entry 0.
    for (int32_t index = 1; index < INTRINSIC_TABLE_SIZE; ++index) {
        std::string name = intrinsic_table[index - 1].name;
        const Row *want = nullptr;
        // Blanks around both the row and the name make this a whole-word search: " SIN " is found
        // in the row of ACOS and ALOG, but not inside DSIN, ASIN or SINH.
        for (const Row &r : rows)
            if ((" " + std::string(r.names) + " ").find(" " + name + " ") != std::string::npos) want = &r;
        const Specific_name_list *got = specific_name_list(index);
        SCOPED_TRACE(name);
        if (want == nullptr) {
            EXPECT_EQ(got, nullptr);
            continue;
        }
        ++listed;
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->arguments, want->list);
        // Spells the list the way the rows do, for example "A:R P:R" for AMOD, so names, order,
        // types and count are compared in one go.
        std::string keywords;
        for (int32_t k = 0; k < got->count; ++k)
            keywords += (k ? " " : "") + std::string(got->arguments[k].keyword) + ":" + letter(got->arguments[k].cdtype);
        EXPECT_EQ(keywords, want->keywords);
    }
    // The rows hold 57 names. A name misspelt in a row, or missing from the table, would match
    // nothing in the loop and go unnoticed without this total.
    EXPECT_EQ(listed, 57);
    EXPECT_EQ(specific_name_list(0), nullptr);
    EXPECT_EQ(specific_name_list(250), nullptr);
}

// The five cdtypes that the argument lists use each have one type class. Any other cdtype must
// stop with an internal error instead of falling back to some default, as the double complex case
// shows.
TEST_F(NamedInterfaces, ArgumentTypesByFixedMap)
{
    const uint32_t map[][2] = {{CD_INTEGER4, DT_INTEGER}, {CD_REAL4, DT_REAL}, {CD_REAL8, DT_DOUBLE},
                               {CD_COMPLEX4, DT_COMPLEX}, {CD_CHARACTER, DT_CHARACTER}};
    for (const auto &m : map) EXPECT_EQ(specific_argument_type(m[0]), m[1]);
    EXPECT_PANIC(specific_argument_type(CD_COMPLEX8), "Specific argument cdtype 9 has no type class");
}

// MAX is an intrinsic without a specific argument list, so there is nothing to build dummies from.
// The expected text takes the index from the symbol and so does not depend on the order of the
// table.
TEST_F(NamedInterfaces, IntrinsicWithoutListIsInternalError)
{
    Symbol *max = intrinsic("MAX");
    Symbol *e = procedure("F", PK_EXTERNAL, DT_UNKNOWN, max);
    EXPECT_PANIC(decode_named_interface(e, nullptr),
                 "Intrinsic index " + std::to_string(max->proc.intrinsic_index) + " not found");
}

// ---------------------------------------------------------------------------
// Interfaces that are procedures.

TEST_F(NamedInterfaces, ChainSharesTheFirstInterfacesListAndCount)
{
    // PROCEDURE(A) :: B; PROCEDURE(B) :: C.
    Symbol *a = interface_with_scope("A", global_scope, "X");
    // B is never completed here: it has neither type nor dummies of its own, so what C receives
    // can only come from following B's interface on to A.
    Symbol *b = procedure("B", PK_EXTERNAL, DT_UNKNOWN, a);
    Symbol *c = procedure("C", PK_EXTERNAL, DT_UNKNOWN, b);
    decode_named_interface(c, b);
    // The pointers are equal: the list is shared, not copied. A change to A's cells would
    // therefore show in C, and the cells must not be freed through both.
    EXPECT_EQ(c->proc.dummies, a->proc.dummies);
    EXPECT_EQ(c->proc.n_dummies, a->proc.n_dummies);
    EXPECT_EQ(c->type, uint32_t(DT_REAL));
    EXPECT_EQ(c->cdtype, uint32_t(CD_REAL4));
    EXPECT_EQ(current_scope, unit);
    EXPECT_TRUE(recorded().empty()) << recorded().front().line;  // no 1135 for the completion scope
}

// The dependence runs from C through B to A, from there to A's dummy D, and from D back to C. The
// same circle is reported in two ways, depending on the second argument of decode_named_interface.
TEST_F(NamedInterfaces, RecursionMessageNamesTheWrittenInterfaceOrTheUltimateOne)
{
    // A's dummy procedure D is declared PROCEDURE(C), and C takes A's
    // interface through B.
    Symbol *a = interface_with_scope("A", global_scope, "");
    Symbol *b = procedure("B", PK_EXTERNAL, DT_UNKNOWN, a);
    Symbol *c = procedure("C", PK_EXTERNAL, DT_UNKNOWN, b);
    Symbol *d = procedure("D", PK_DUMMY, DT_UNKNOWN, c);
    add_dummy(a, d);

    // With the written interface B passed, the message starts from B and adds A, the procedure
    // whose dummy leads back, after "via".
    decode_named_interface(c, b);
    EXPECT_EQ(numbers(), std::vector<int>{4847});
    EXPECT_TRUE(has_message("Named interface B for entity C depends on C itself via A"));
    // Still completed.
    EXPECT_EQ(c->proc.dummies, a->proc.dummies);

    recorded().clear();
    // With null there is no written interface to name, so the message starts from the ultimate
    // one, A, and has no "via" part.
    decode_named_interface(c, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{4846});
    EXPECT_TRUE(has_message("Named interface A for entity C depends on C itself"));
}

// Each block builds its own small graph under new names, since the symbols of earlier blocks are
// still in the scopes. Together they separate circles that must be reported from those that must
// only end the walk.
TEST_F(NamedInterfaces, RecursionCases)
{
    // S(P) with PROCEDURE(S) :: P: the entity is a dummy of its interface.
    {
        Symbol *s = interface_with_scope("S", global_scope, "");
        Symbol *p = procedure("P", PK_DUMMY, DT_UNKNOWN, s);
        add_dummy(s, p);
        decode_named_interface(p, s);
        EXPECT_EQ(numbers(), std::vector<int>{4847});
        EXPECT_TRUE(has_message("Named interface S for entity P depends on P itself via S"));
        EXPECT_EQ(p->proc.dummies, s->proc.dummies);
    }
    // I(Q) with PROCEDURE(I) :: Q: a dummy of the interface names the
    // interface itself.
    {
        recorded().clear();
        Symbol *i = interface_with_scope("I", global_scope, "");
        add_dummy(i, procedure("Q", PK_DUMMY, DT_UNKNOWN, i));
        Symbol *e = procedure("E", PK_EXTERNAL, DT_UNKNOWN, i);
        decode_named_interface(e, nullptr);
        EXPECT_EQ(numbers(), std::vector<int>{4846});
        EXPECT_TRUE(has_message("Named interface I for entity E depends on E itself"));
    }
    // J and K name each other through their dummies, met while completing
    // E2 through I2: the walk ends, with nothing to report.
    {
        recorded().clear();
        Symbol *j = interface_with_scope("J", global_scope, "");
        Symbol *k = interface_with_scope("K", global_scope, "");
        // The walk from E2 goes I2, DI, J, DJ, K, DK and then J again. Neither E2 nor I2 is met a
        // second time, so the walk has to remember the interfaces visited or it would never stop.
        add_dummy(j, procedure("DJ", PK_DUMMY, DT_UNKNOWN, k));
        add_dummy(k, procedure("DK", PK_DUMMY, DT_UNKNOWN, j));
        Symbol *i2 = interface_with_scope("I2", global_scope, "");
        add_dummy(i2, procedure("DI", PK_DUMMY, DT_UNKNOWN, j));
        Symbol *e2 = procedure("E2", PK_EXTERNAL, DT_UNKNOWN, i2);
        decode_named_interface(e2, nullptr);
        EXPECT_TRUE(recorded().empty());
        EXPECT_EQ(e2->proc.n_dummies, 1);
    }
    // A deeper dependence: I3's dummy names J3, whose dummy names E3.
    {
        recorded().clear();
        Symbol *j3 = interface_with_scope("J3", global_scope, "");
        Symbol *i3 = interface_with_scope("I3", global_scope, "");
        add_dummy(i3, procedure("D3", PK_DUMMY, DT_UNKNOWN, j3));
        Symbol *e3 = procedure("E3", PK_EXTERNAL, DT_UNKNOWN, i3);
        // Added last because DE needs E3 to exist. The walk is then E3, I3, D3, J3, DE, E3, and
        // although no written interface is passed, the message says "via J3", as the circle closes
        // at J3 and not at I3 itself.
        add_dummy(j3, procedure("DE", PK_DUMMY, DT_UNKNOWN, e3));
        decode_named_interface(e3, nullptr);
        EXPECT_EQ(numbers(), std::vector<int>{4847});
        EXPECT_TRUE(has_message("Named interface I3 for entity E3 depends on E3 itself via J3"));
    }
    // The check is called directly with a variable in place of the interface; a class it cannot
    // walk is an internal error, not a message to the user.
    EXPECT_PANIC(check_for_recursive_named_interface(procedure("E4", PK_EXTERNAL), entity("V"), nullptr),
                 "Bad ni class of V?");
}

// Here the interfaces themselves form the circle, not their dummies. No ultimate interface exists
// to complete from, so this ends in an internal error where a circle through dummies gets a
// message and is still completed.
TEST_F(NamedInterfaces, CircleOfInterfacesIsInternalError)
{
    Symbol *f = procedure("F", PK_EXTERNAL);
    f->proc.interface = handle(f);  // NIPROC (F) F
    EXPECT_PANIC(decode_named_interface(f, nullptr), "Named interface chain of F runs in a circle");
    // H names G and G names H, so comparing an interface only with the entity it directly names
    // would not find this circle.
    Symbol *g = procedure("G", PK_EXTERNAL);
    Symbol *h = procedure("H", PK_EXTERNAL, DT_REAL, g);
    g->proc.interface = handle(h);
    EXPECT_PANIC(decode_named_interface(h, nullptr), "Named interface chain of H runs in a circle");
    // The chain ends at a symbol that is not a procedure; the message gives its name and class
    // number.
    EXPECT_PANIC(decode_named_interface(procedure("V", PK_EXTERNAL, DT_REAL, entity("W")), nullptr),
                 "Bad interface W class 14");
}

TEST_F(NamedInterfaces, BindCAndBindingLabel)
{
    struct Row {
        // 0 stands for no binding at all, BIND_C_DEFAULT_NAME for a binding without a label of its
        // own, and any other value is the label.
        Stringptr entity_bind, interface_bind, expected;
    };
    const Stringptr label = S("c_name");
    // Whether the entity is bound comes from the interface, but a label belongs to one procedure
    // only: a label on the interface becomes the default name, and a label the entity already has
    // is kept.
    const Row rows[] = {
        {0, label, BIND_C_DEFAULT_NAME},  // the interface's label is not taken
        {label, BIND_C_DEFAULT_NAME, label},
        {0, 0, 0},
    };
    for (const Row &r : rows) {
        Symbol *i = interface_with_scope("BI", global_scope, "");
        i->proc.bind_name = r.interface_bind;
        Symbol *e = procedure("BE", PK_EXTERNAL, DT_UNKNOWN, i);
        e->proc.bind_name = r.entity_bind;
        decode_named_interface(e, nullptr);
        EXPECT_EQ(e->proc.bind_name, r.expected);
    }
}

// The interface has practically every attribute bit set, so whatever E gains beyond its own bits
// is exactly the mask that completion applies to each word.
TEST_F(NamedInterfaces, AttributeMasksAreOnlyOred)
{
    Symbol *i = interface_with_scope("I", global_scope, "");
    i->flags = 0xFFFFFFFF;
    i->eflags = 0xFFFFFFFF;
    // This bit is held back because it makes completion mark the entity further, which would add
    // bits that are not part of the mask.
    i->eeflags = 0xFFFFFFFF & ~EEATTR_RETURNS_PROC_PTR;
    Symbol *e = procedure("E", PK_EXTERNAL, DT_UNKNOWN, i);
    // Bits of its own, none of them in the masks (one says that its
    // checks are done, which keeps the end of its scope quiet).
    e->flags = ATTR_INVOKED | ATTR_EXPLICIT_TYPE;
    e->eflags = EATTR_ERROR_REPORTED;
    e->eeflags = EEATTR_PROC_POINTER;
    decode_named_interface(e, nullptr);
    // The constants are the masks themselves. E's own bits lie outside them and must survive,
    // which shows that the words are combined with OR and not overwritten.
    EXPECT_EQ(e->flags, ATTR_INVOKED | ATTR_EXPLICIT_TYPE | 0x4000c20u);
    EXPECT_EQ(e->eflags, EATTR_ERROR_REPORTED | 0x81003800u);
    EXPECT_EQ(e->eeflags, EEATTR_PROC_POINTER | 0x4000010u);
}

// The interface here describes the procedure pointed to by the result. R and its function take
// over the result characteristics only: no dummies, and no scope is opened.
TEST_F(NamedInterfaces, FunctionReturningProcedurePointer)
{
    Symbol *iface = interface_with_scope("IFACE", global_scope, "X");
    iface->kind = 8;
    iface->len = 7;
    iface->flags |= ATTR_POINTER | ATTR_ALLOCATABLE | ATTR_RECURSIVE;
    array_spec(iface, 2, 1);
    // Kept to show at the end that completing R did not create a scope.
    uint32_t scopes = scope_number;

    // FUNCTION F() RESULT(R), R returning a procedure pointer PROCEDURE(IFACE).
    Symbol *f = procedure("F", PK_EXTERNAL, DT_UNKNOWN);
    Symbol *r = procedure("R", PK_EXTERNAL, DT_UNKNOWN, iface);
    r->eeflags |= EEATTR_RETURNS_PROC_PTR;
    r->result_of = f;

    // Without a written interface such a function is left untouched: no type is set and no scope
    // opened.
    decode_named_interface(r, nullptr);
    EXPECT_EQ(r->type, 0u);
    EXPECT_EQ(r->proc.own_scope_id, 0u);

    decode_named_interface(r, iface);
    // The function is reached through R's result_of, so one call has to fill in both symbols
    // alike.
    for (Symbol *s : {r, f}) {
        SCOPED_TRACE(name_of(s));
        EXPECT_EQ(s->type, uint32_t(DT_REAL));
        EXPECT_EQ(s->cdtype, uint32_t(CD_REAL4));
        EXPECT_EQ(s->kind, 8);
        EXPECT_EQ(s->len, 7);
        EXPECT_EQ(s->ai, iface->ai);
        // ATTR_RECURSIVE was set on the interface only to show that it stays behind; POINTER and
        // ALLOCATABLE describe the result and come along.
        EXPECT_EQ(s->flags & (ATTR_POINTER | ATTR_ALLOCATABLE | ATTR_RECURSIVE), ATTR_POINTER | ATTR_ALLOCATABLE);
        // The interface does have a dummy X, so an empty list means that it was deliberately not
        // passed on.
        EXPECT_EQ(s->proc.dummies, nullptr);
    }
    EXPECT_EQ(scope_number, scopes);  // no scope opened
    EXPECT_EQ(r->proc.own_scope_id, 0u);
}

// Unlike in the test before, R is not marked as returning a procedure pointer. It is completed in
// the ordinary way, with a scope of its own, and its function still receives the type and the
// POINTER attribute.
TEST_F(NamedInterfaces, ResultVariableGivesItsFunctionTheInterfaceResult)
{
    Symbol *iface = interface_with_scope("IFACE", global_scope, "");
    iface->flags |= ATTR_POINTER;
    Symbol *f = procedure("F", PK_EXTERNAL, DT_UNKNOWN);
    Symbol *r = procedure("R", PK_EXTERNAL, DT_UNKNOWN, iface);
    r->result_of = f;
    decode_named_interface(r, iface);
    EXPECT_EQ(f->type, uint32_t(DT_REAL));
    EXPECT_TRUE(f->flags & ATTR_POINTER);
    EXPECT_NE(r->proc.own_scope_id, 0u);
}

TEST_F(NamedInterfaces, InterfaceReturningProcedurePointerMarksOtherEntities)
{
    Symbol *i = interface_with_scope("PPI", global_scope, "");
    i->eeflags |= EEATTR_RETURNS_PROC_PTR;
    Symbol *e = procedure("E", PK_EXTERNAL, DT_UNKNOWN, i);
    decode_named_interface(e, nullptr);
    EXPECT_TRUE(e->eflags & EATTR_INTERFACE_RETURNS_PROC_PTR);
    EXPECT_TRUE(e->eeflags & EEATTR_RETURNS_PROC_PTR);

    // The unit being analysed, and its result variable, are not marked.
    Symbol *u = procedure("U", PK_EXTERNAL, DT_UNKNOWN, i);
    Symbol *res = procedure("RES", PK_EXTERNAL, DT_UNKNOWN, i);
    // The exception has two parts: the symbol that is current_pu, and the one its target names as
    // the result variable. Both links must be in place before the calls.
    u->target = res;
    current_pu = u;
    decode_named_interface(u, nullptr);
    decode_named_interface(res, nullptr);
    EXPECT_FALSE(u->eflags & EATTR_INTERFACE_RETURNS_PROC_PTR);
    EXPECT_FALSE(res->eflags & EATTR_INTERFACE_RETURNS_PROC_PTR);
}

// ---------------------------------------------------------------------------
// What the completion scope sees.

TEST_F(NamedInterfaces, CompletionScopeSeesHostUseAndImportOfTheInterface)
{
    // W is visible only through USE and HV only through the host, and neither is visible from SUB,
    // so finding them from E's scope proves that the lookup follows the interface's surroundings.
    Scope *m = symbol_fixtures::module_scope("M");
    Symbol *w = sym("W", S_VARIABLE, m);
    Scope *host = symbol_fixtures::unit_scope(global_scope, "HOST", PK_EXTERNAL, DT_SUBROUTINE);
    Symbol *hv = sym("HV", S_VARIABLE, host);
    Symbol *i = interface_with_scope("I", host, "X");
    Scope *is = find_scope(i);
    // USE M, ONLY: W (never used: the interface's own end reports that),
    // and IMPORT of HV.
    Use_node *u = symbol_fixtures::use(is, m, 1);
    symbol_fixtures::rename_in(u, "W", "W", w);
    // Not made by new_cell: the cell hangs on the scope and is freed with it when the stores are
    // reset, so recording it in cells() would free it twice.
    Import_cell *imp = static_cast<Import_cell *>(malloc90(sizeof(Import_cell)));
    *imp = Import_cell{hv->name, hv, nullptr};
    is->imports = imp;

    Symbol *e = procedure("E", PK_EXTERNAL, DT_UNKNOWN, i);
    decode_named_interface(e, nullptr);
    EXPECT_EQ(current_scope, unit);
    Scope *es = get_scope(e->proc.own_scope_id);
    // The parent is the host of the interface, not SUB, where E is declared.
    EXPECT_EQ(es->parent, host);
    EXPECT_EQ(es->depth, host->depth + 1);
    // The list heads are the same pointers, so two scopes now refer to one list. The
    // SCOPE_BORROWED_LISTS flag is what tells the borrower from the owner when lists are checked
    // or freed.
    EXPECT_EQ(es->use_list, is->use_list);
    EXPECT_EQ(es->imports, is->imports);
    EXPECT_TRUE(es->flags & SCOPE_BORROWED_LISTS);
    // The borrowed USE list is not checked again (no 1146 naming E).
    EXPECT_TRUE(recorded().empty()) << recorded().front().line;
    // Names resolve from E's scope as from I's.
    EXPECT_EQ(find_symbol(S("W"), S_NAME, es), w);
    EXPECT_EQ(find_symbol(S("HV"), S_NAME, es), hv);
    // Resetting the stores frees the lists once (checked under the
    // sanitizers by the fixture's TearDown).
}

// The interface is known by name only, with no scope to take a host or lists from, so the new
// scope goes under the global one. The count of 2 set beforehand must drop to 0, matching the
// empty list.
TEST_F(NamedInterfaces, InterfaceWithoutScopeKeepsTheGlobalHost)
{
    Symbol *i = procedure("NAMED_ONLY", PK_IMPLICIT_EXTERNAL);
    Symbol *e = procedure("E", PK_EXTERNAL, DT_UNKNOWN, i);
    e->proc.n_dummies = 2;
    decode_named_interface(e, nullptr);
    Scope *es = get_scope(e->proc.own_scope_id);
    EXPECT_EQ(es->parent, global_scope);
    EXPECT_EQ(es->depth, 0);
    EXPECT_EQ(e->proc.n_dummies, 0);
    EXPECT_EQ(current_scope, unit);
}

// An entry keeps its dummies, count and binding in the entry part of its symbol, not in proc, so
// completion has to read them from there and store them in the proc part of E.
TEST_F(NamedInterfaces, EntryAsInterface)
{
    Symbol *host = interface_with_scope("HOSTP", global_scope, "X");
    Scope *hs = find_scope(host);
    Symbol *en = sym("EN", S_ENTRY, hs);
    Scope *es_entry = create_new_scope(hs, SCOPE_ENTRY, nullptr);
    es_entry->own_symbol = en;
    Symbol *y = sym("Y", S_VARIABLE, es_entry);
    Symbol_cell *c = new_cell(y);
    en->entry.dummies = c;
    en->entry.n_dummies = 1;
    en->entry.bind_name = BIND_C_DEFAULT_NAME;
    en->type = DT_INTEGER;

    Symbol *e = procedure("E", PK_EXTERNAL, DT_UNKNOWN, en);
    decode_named_interface(e, nullptr);
    EXPECT_EQ(e->proc.dummies, c);
    EXPECT_EQ(e->proc.n_dummies, 1);
    EXPECT_EQ(e->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(e->proc.bind_name, BIND_C_DEFAULT_NAME);
    // The entry's own scope lies directly in that of HOSTP, so E's scope gets HOSTP's scope as its
    // parent.
    EXPECT_EQ(get_scope(e->proc.own_scope_id)->parent, hs);
}

// ---------------------------------------------------------------------------
// Hidden intrinsic procedures and names usable as interfaces.

TEST_F(NamedInterfaces, BuildIntrinsicInterfaceMakesOneHiddenProcedure)
{
    Symbol *dsqrt = intrinsic("DSQRT");
    Symbol *h = build_intrinsic_interface(dsqrt);
    // The number is the intrinsic's index, so each intrinsic gets a distinct name by which a later
    // request can find it again.
    EXPECT_EQ(name_of(h), "_HIDDEN_INTRINSIC_64");
    EXPECT_EQ(h->scope_id, unit->id);
    EXPECT_EQ(h->proc.interface, handle(dsqrt));
    EXPECT_TRUE(h->eeflags & EEATTR_ABSTRACT);
    EXPECT_TRUE(h->eflags & EATTR_PURE);
    EXPECT_EQ(h->pkind, PK_INTERFACE);
    EXPECT_EQ(h->type, uint32_t(DT_DOUBLE));
    EXPECT_EQ(dummy_names(h), "X");
    // Kept, with the symbol count, to show that the second request neither rebuilds the list nor
    // creates any symbol.
    Symbol_cell *list = h->proc.dummies;
    uint32_t symbols = n_symbols;

    // Asked again: the same procedure, still of kind 10, no second set of
    // dummies.
    EXPECT_EQ(build_intrinsic_interface(dsqrt), h);
    EXPECT_EQ(h->pkind, PK_INTERFACE);
    EXPECT_EQ(h->proc.dummies, list);
    EXPECT_EQ(h->proc.n_dummies, 1);
    EXPECT_EQ(n_symbols, symbols);

    // Another scope has its own.
    current_scope = symbol_fixtures::unit_scope(global_scope, "OTHER", PK_EXTERNAL, DT_SUBROUTINE);
    EXPECT_NE(build_intrinsic_interface(dsqrt), h);
    EXPECT_TRUE(recorded().empty()) << recorded().front().line;
}

// The result is 1 for a usable name and 0 for a refused one. A refusal is also a message to the
// user, whose number tells the reason, while a symbol that is no procedure at all is an internal
// error.
TEST_F(NamedInterfaces, NamesUsableAsInterfaces)
{
    struct Row {
        int pkind;
        int expected;
        int message;
    };
    const Row rows[] = {
        {PK_EXTERNAL, 1, 0}, {PK_INTERNAL, 1, 0}, {PK_MODULE, 1, 0}, {PK_INTERFACE, 1, 0},
        {PK_ABSTRACT, 1, 0}, {PK_SEPARATE, 1, 0}, {PK_SEPARATE_INTERFACE, 1, 0},
        {PK_UNKNOWN, 0, 4223}, {PK_MAIN, 0, 4223}, {PK_DUMMY, 0, 4223}, {PK_IMPLICIT_EXTERNAL, 0, 4223},
        {PK_STMT_FN, 0, 4223}, {PK_BLOCK_DATA, 0, 4223}, {PK_PENDING, 0, 4223}, {15, 0, 4223},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.pkind);
        recorded().clear();
        EXPECT_EQ(check_symbol_for_use_as_interface(procedure("P", r.pkind)), r.expected);
        EXPECT_EQ(numbers(), r.message ? std::vector<int>{r.message} : std::vector<int>{});
    }
    recorded().clear();
    // An entry is accepted by its class alone, before any question of procedure kind.
    EXPECT_EQ(check_symbol_for_use_as_interface(entity("EN", S_ENTRY)), 1);

    // A generic intrinsic name (no intrinsic index): 4221.
    Symbol *g = procedure("MAX", PK_INTRINSIC);
    EXPECT_EQ(check_symbol_for_use_as_interface(g), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4221});

    // A specific name takes the type it has as a procedure (SIN the
    // default REAL); one that cannot be passed (CHAR) is refused with
    // 4222; a generic-only name (LOG) has said 3995 itself.
    recorded().clear();
    Symbol *sin = intrinsic("SIN");
    EXPECT_EQ(check_symbol_for_use_as_interface(sin), 1);
    // The check has a side effect: on success it gives the intrinsic symbol the type it has when
    // passed as a procedure.
    EXPECT_EQ(sin->cdtype, uint32_t(default_real));
    EXPECT_EQ(check_symbol_for_use_as_interface(intrinsic("CHAR")), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4222});
    recorded().clear();
    EXPECT_EQ(check_symbol_for_use_as_interface(intrinsic("LOG")), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3995});

    EXPECT_PANIC(check_symbol_for_use_as_interface(entity("V")), "Interface not a procedure?");
}

} // namespace
