// Procedure kinds: the transitions of set_pclass and their messages, the
// names of generic interfaces and type-bound bindings, and the end-of-scope
// check of a generic's specifics.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "death_test.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scope_messages.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"

using namespace symbol_fixtures;

namespace {

// A module M with a module procedure MP whose body is the current scope:
// what is declared in `mod` belongs to the current scope's parent.
class ProcedureKinds : public Unit_and_module {
protected:
    // The parent scope in these tests: symbols meant to be known already to the module or host are
    // put here, while current_scope stays on the procedure inside it.
    Scope *mod = nullptr;
    // An external procedure's scope directly under global_scope, unrelated to mod, for symbols
    // that are neither in the current scope nor in its parent.
    Scope *other = nullptr;
    // The three option variables are globals, so they are set before anything is declared and
    // every test starts from the same language settings.
    void SetUp() override
    {
        Unit_and_module::SetUp();
        f90_option = 0;
        recursive_option = 0;
        compile_intrinsic_modules = 0;
        unit_in_module("MP", DT_SUBROUTINE);
        // Copied only after unit_in_module has run, since the scopes are the fixture's own
        // variables and mod must be the module that MP sits in.
        mod = module;
        other = unit_scope(global_scope, "EXT", PK_EXTERNAL);
        // Set last: set_pclass compares a symbol's scope with the current one, so whatever scope
        // the creation of EXT left current must not remain when a test body starts.
        current_scope = unit;
    }
    // Writes the kind straight into the symbol instead of going through set_pclass, so that a test
    // can start from a chosen state with no attribute bits set and no messages recorded. A null
    // scope gives a symbol that is reached only through a generic's specific pointer.
    Symbol *proc(const std::string &name, int kind, Scope *scope)
    {
        Symbol *s = sym(name, S_PROCEDURE, scope);
        s->pkind = uint8_t(kind);
        return s;
    }
    Symbol *generic(const std::string &name, Scope *scope) { return sym(name, S_GENERIC, scope); }
    // Adds at the head of the list, so the list runs in the reverse order of the calls: pushing A
    // and then B gives B, A. No check for duplicates is made.
    void push_specific(Symbol *g, Symbol *s)
    {
        Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *c = Symbol_cell{s, g->gen.specifics};
        g->gen.specifics = c;
    }
};

// ---------------------------------------------------------------------------
// set_pclass transitions.

enum Where { HERE, PARENT, ELSEWHERE };

// One row is a start state (where to array), one call (p and declared) and the expected end state.
// For example, "external name" starts as S_NAME in the current scope, calls set_pclass with 4 and
// 1, and must end as class 17, kind 4, with no message.
struct Transition {
    const char *what;
    Where where;
    int sclass;
    // Given as a plain number, like p and expect_kind. It is written into the symbol even when
    // sclass is not a procedure, where the rows leave it 0.
    int kind;          // of a procedure
    // The whole starting value of the word, not bits to be added. Whether EXT is among them often
    // decides the outcome: kind 3 given an interface becomes 10 without it and is refused with
    // 1331 when it is present.
    uint32_t flags;    // attribute word
    uint32_t eeflags;  // second attribute word
    // Copied to the symbol's type. The value matters as well as its presence: with an explicit
    // type of 2 an interface is refused with 1341, with 8 it is accepted and the kind becomes 10.
    uint32_t type;
    bool array;
    // The kind passed to set_pclass. It need not be the kind that ends up stored: 4 on a dummy is
    // stored as 3, and 11 is stored as 10.
    int p;
    // The third argument of set_pclass: 1 for a declaration or definition, 0 where a binding or a
    // statement function merely gives the name a kind. With 1 the test also requires the EXTERNAL
    // bit afterwards.
    int declared;
    // The class code after the call, which shows whether a refused change left the class alone. A
    // row ending in 17 is a procedure and has its kind compared too.
    int expect_class;
    // In rows that do not end as a procedure this is a filler 0 and nothing compares it.
    int expect_kind;   // checked for a procedure
    // The complete list of message numbers in the order of reporting, so an additional message
    // fails the row just as a missing one does. An empty list demands silence.
    std::vector<int> messages;
    // Whether EATTR_ERROR_REPORTED must be set in eflags afterwards. The bit matters later:
    // check_generic passes over a specific that carries it, so one mistake is not reported a
    // second time at the end of the scope.
    bool exempted;
};

// Found by googletest through argument-dependent lookup, so it has to stay in the namespace of
// Transition. Without it a failing row would be shown as a dump of the structure's bytes instead
// of its description.
void PrintTo(const Transition &t, std::ostream *os) { *os << t.what; }

// Short name for the bit that set_pclass leaves on a declared procedure; a row that starts with it
// describes a name that has already been declared once.
const uint32_t EXT = ATTR_DECLARED_PROC;

// Rows are best read in pairs that differ in one column. Kind 8 defined again as 8 gives 1335 when
// the symbol is in the parent scope, but nothing when it belongs to another module. Kind 12 in the
// parent, known only from a binding or a generic, becomes 8 silently because it was waiting for
// that definition.
const Transition transitions[] = {
    // An unclassified name.
    {"external dummy is a dummy procedure", HERE, S_NAME, 0, ATTR_DUMMY, 0, 0, false, 4, 1, 17, 3, {}, false},
    {"external name", HERE, S_NAME, 0, 0, 0, 0, false, 4, 1, 17, 4, {}, false},
    {"abstract interface kept as 10", HERE, S_NAME, 0, 0, 0, 0, false, 11, 1, 17, 10, {}, false},
    {"binding names an unknown name", HERE, S_NAME, 0, 0, 0, 0, false, 12, 0, 17, 12, {}, false},
    // A dummy procedure.
    {"dummy EXTERNAL then interface", HERE, S_PROCEDURE, 3, ATTR_DUMMY | EXT, 0, 0, false, 10, 1, 17, 3, {1331}, false},
    {"dummy given an interface", HERE, S_PROCEDURE, 3, ATTR_DUMMY, 0, 0, false, 10, 1, 17, 10, {}, false},
    {"dummy EXTERNAL twice keeps 3", HERE, S_PROCEDURE, 3, ATTR_DUMMY | EXT, 0, 0, false, 4, 1, 17, 3, {}, false},
    {"dummy as abstract interface", HERE, S_PROCEDURE, 3, ATTR_DUMMY, 0, 0, false, 11, 1, 17, 3, {1698}, false},
    {"dummy EXTERNAL in a generic", HERE, S_PROCEDURE, 3, ATTR_DUMMY, EEATTR_GENERIC_SPECIFIC, 0, false, 4, 1, 17, 3, {1849}, true},
    // Contradictions with what is known.
    {"EXTERNAL then interface", HERE, S_PROCEDURE, 4, EXT, 0, 0, false, 10, 1, 17, 4, {1331}, false},
    {"EXTERNAL then internal", HERE, S_PROCEDURE, 4, EXT, 0, 0, false, 5, 1, 17, 4, {1331}, false},
    {"array in host is an internal procedure", HERE, S_PROCEDURE, 0, 0, 0, 0, true, 5, 1, 17, 0, {1332}, false},
    {"INTRINSIC twice", HERE, S_PROCEDURE, 6, EXT, 0, 0, false, 6, 1, 17, 6, {1333}, false},
    {"interface then EXTERNAL", HERE, S_PROCEDURE, 10, EXT, 0, 0, false, 4, 1, 17, 10, {1334}, false},
    {"abstract (11) then EXTERNAL", HERE, S_PROCEDURE, 11, 0, 0, 0, false, 4, 1, 17, 11, {1699}, false},
    {"binding's procedure is internal", PARENT, S_PROCEDURE, 12, 0, EEATTR_TYPE_BOUND, 0, false, 5, 1, 17, 12, {1700}, false},
    {"binding's procedure is a separate module procedure", HERE, S_PROCEDURE, 12, 0, EEATTR_TYPE_BOUND, 0, false, 13, 1, 17, 13, {}, false},
    // Named by a binding or a generic.
    {"bound dummy procedure", HERE, S_PROCEDURE, 3, ATTR_DUMMY, 0, 0, false, 12, 0, 17, 3, {1704}, false},
    {"bound main program", HERE, S_PROCEDURE, 1, 0, 0, 0, false, 12, 0, 17, 1, {1702}, false},
    {"bound external subprogram", HERE, S_PROCEDURE, 2, 0, 0, 0, false, 12, 0, 17, 2, {1703}, false},
    {"bound implicit-interface procedure", HERE, S_PROCEDURE, 4, 0, 0, 0, false, 12, 0, 17, 4, {1705}, false},
    {"bound internal procedure", HERE, S_PROCEDURE, 5, 0, 0, 0, false, 12, 0, 17, 5, {1706}, false},
    {"bound intrinsic", HERE, S_PROCEDURE, 6, 0, 0, 0, false, 12, 0, 17, 6, {1707}, false},
    {"bound statement function", HERE, S_PROCEDURE, 7, 0, 0, 0, false, 12, 0, 17, 7, {1708}, false},
    {"bound BLOCK DATA", HERE, S_PROCEDURE, 9, 0, 0, 0, false, 12, 0, 17, 9, {1709}, false},
    {"bound abstract interface", HERE, S_PROCEDURE, 10, 0, EEATTR_ABSTRACT, 0, false, 12, 0, 17, 10, {1710}, false},
    {"bound abstract interface as read", HERE, S_PROCEDURE, 11, 0, 0, 0, false, 12, 0, 17, 11, {1710}, false},
    {"bound interface body stays 10", PARENT, S_PROCEDURE, 10, EXT, 0, 0, false, 12, 0, 17, 10, {}, false},
    {"bound module procedure", PARENT, S_PROCEDURE, 8, 0, 0, 0, false, 12, 0, 17, 8, {}, false},
    {"bound separate module procedure", HERE, S_PROCEDURE, 13, 0, 0, 0, false, 12, 0, 17, 13, {}, false},
    {"bound separate interface", PARENT, S_PROCEDURE, 14, 0, 0, 0, false, 12, 0, 17, 14, {}, false},
    {"bound unknown procedure", HERE, S_PROCEDURE, 0, 0, 0, 0, false, 12, 0, 17, 12, {}, false},
    // Definitions.
    {"binding's procedure defined in the module", PARENT, S_PROCEDURE, 12, 0, EEATTR_TYPE_BOUND, 0, false, 8, 1, 17, 8, {}, false},
    {"generic's specific defined in the module", PARENT, S_PROCEDURE, 12, 0, EEATTR_GENERIC_SPECIFIC, 0, false, 8, 1, 17, 8, {}, false},
    {"separate interface defined as ordinary", PARENT, S_PROCEDURE, 14, EXT, 0, 0, false, 8, 1, 17, 8, {1916}, true},
    {"interface body defined as module procedure", PARENT, S_PROCEDURE, 10, EXT, 0, 0, false, 8, 1, 17, 8, {1917}, true},
    {"interface body defined as separate body", PARENT, S_PROCEDURE, 10, EXT, 0, 0, false, 13, 1, 17, 13, {1917}, true},
    {"module procedure defined twice", PARENT, S_PROCEDURE, 8, EXT, 0, 0, false, 8, 1, 17, 8, {1335}, true},
    // One fault, one message: the type or POINTER of the first declaration
    // is no second fault.
    {"typed interface body defined as module procedure", PARENT, S_PROCEDURE, 10, EXT | ATTR_EXPLICIT_TYPE, 0, 1, false, 8, 1, 17, 8, {1917}, true},
    {"typed separate interface defined as ordinary", PARENT, S_PROCEDURE, 14, EXT | ATTR_EXPLICIT_TYPE, 0, 1, false, 8, 1, 17, 8, {1916}, true},
    {"typed module procedure defined twice", PARENT, S_PROCEDURE, 8, EXT | ATTR_EXPLICIT_TYPE, 0, 1, false, 8, 1, 17, 8, {1335}, true},
    {"POINTER internal procedure defined twice", PARENT, S_PROCEDURE, 5, EXT | ATTR_POINTER, 0, 0, false, 5, 1, 17, 5, {1335}, true},
    {"module procedure of another module", ELSEWHERE, S_PROCEDURE, 8, EXT, 0, 0, false, 8, 1, 17, 8, {}, false},
    {"external subprogram twice", HERE, S_PROCEDURE, 2, EXT, 0, 0, false, 2, 1, 17, 2, {1335}, true},
    {"interface body seen: no duplicate", HERE, S_PROCEDURE, 2, EXT, 0x80, 0, false, 2, 1, 17, 2, {}, false},
    {"separate body not declared as such", PARENT, S_PROCEDURE, 0, 0, 0, 0, false, 13, 1, 17, 8, {1918}, true},
    {"separate body declared here", HERE, S_PROCEDURE, 0, 0, 0, 0, false, 13, 1, 17, 13, {}, false},
    {"POINTER declared INTRINSIC", HERE, S_PROCEDURE, 0, ATTR_POINTER, 0, 0, false, 6, 1, 17, 0, {1336}, false},
    {"typed name given an interface", HERE, S_PROCEDURE, 0, ATTR_EXPLICIT_TYPE, 0, 2, false, 10, 1, 17, 0, {1341}, false},
    {"subroutine given an interface", HERE, S_PROCEDURE, 0, ATTR_EXPLICIT_TYPE, 0, 8, false, 10, 1, 17, 10, {}, false},
    {"internal procedure typed in host", PARENT, S_PROCEDURE, 0, ATTR_EXPLICIT_TYPE, 0, 1, false, 5, 1, 17, 0, {1337}, false},
    {"internal procedure POINTER in host", PARENT, S_PROCEDURE, 0, 0, EEATTR_PROC_POINTER, 0, false, 5, 1, 17, 0, {1338}, false},
    {"module procedure typed in host", PARENT, S_PROCEDURE, 0, ATTR_EXPLICIT_TYPE, 0, 1, false, 8, 1, 17, 0, {1339}, false},
    {"module procedure POINTER in host", PARENT, S_PROCEDURE, 0, ATTR_POINTER, 0, 0, false, 8, 1, 17, 0, {1340}, false},
    {"typed abstract interface", HERE, S_PROCEDURE, 0, ATTR_EXPLICIT_TYPE, 0, 1, false, 11, 1, 17, 0, {1711}, false},
    {"ALLOCATABLE declared EXTERNAL", HERE, S_PROCEDURE, 0, ATTR_ALLOCATABLE, 0, 0, false, 4, 1, 17, 4, {1822}, false},
    {"internal procedure passed as actual", HERE, S_PROCEDURE, 0, ATTR_ACTUAL_ARG, 0, 0, false, 5, 1, 17, 5, {1324}, false},
    {"POINTER abstract interface", HERE, S_PROCEDURE, 0, 0, EEATTR_PROC_POINTER, 0, false, 11, 1, 17, 10, {1712}, false},
    {"EXTERNAL after a generic names it", HERE, S_PROCEDURE, 0, 0, EEATTR_GENERIC_SPECIFIC, 0, false, 4, 1, 17, 4, {1849}, true},
    // MODULE PROCEDURE names and other classes.
    {"MODULE PROCEDURE name defined", PARENT, S_MODPROC, 0, 0, 0, 0, false, 8, 1, 17, 8, {}, false},
    {"MODULE PROCEDURE name an array", PARENT, S_MODPROC, 0, 0, 0, 0, true, 8, 1, 17, 8, {1326}, false},
    {"MODULE PROCEDURE name EXTERNAL", HERE, S_MODPROC, 0, 0, 0, 0, false, 4, 1, 20, 0, {1327}, false},
    {"MODULE PROCEDURE name INTRINSIC", HERE, S_MODPROC, 0, 0, 0, 0, false, 6, 1, 20, 0, {1328}, false},
    {"MODULE PROCEDURE name interface", HERE, S_MODPROC, 0, 0, 0, 0, false, 10, 1, 20, 0, {1329}, false},
    {"MODULE PROCEDURE name abstract", HERE, S_MODPROC, 0, 0, 0, 0, false, 11, 1, 20, 0, {1697}, false},
    {"variable declared EXTERNAL", HERE, S_VARIABLE, 0, 0, 0, 0, false, 4, 1, 14, 0, {1330}, false},
    {"variable of another scope", PARENT, S_VARIABLE, 0, 0, 0, 0, false, 4, 1, 14, 0, {}, false},
    {"procedure pointer component", HERE, S_PROC_COMPONENT, 0, 0, 0, 0, false, 4, 1, 26, 0, {}, false},
    {"derived type declared EXTERNAL", HERE, S_TYPE, 0, 0, 0, 0, false, 4, 1, 4, 0, {1330}, false},
    // Statement-function definitions.
    {"statement function", HERE, S_NAME, 0, 0, 0, 0, false, 7, 0, 17, 7, {}, false},
    {"statement function of a dummy", HERE, S_NAME, 0, ATTR_DUMMY, 0, 0, false, 7, 0, 14, 0, {1469}, false},
    {"statement function of a POINTER", HERE, S_NAME, 0, ATTR_POINTER, 0, 0, false, 7, 0, 13, 0, {1321}, false},
    {"statement function of an ALLOCATABLE", HERE, S_NAME, 0, ATTR_ALLOCATABLE, 0, 0, false, 7, 0, 14, 0, {1874}, false},
    {"statement function passed as actual", HERE, S_NAME, 0, ATTR_ACTUAL_ARG, 0, 0, false, 7, 0, 17, 7, {1325}, false},
    {"statement function defined twice", HERE, S_PROCEDURE, 7, 0, 0, 0, false, 7, 0, 17, 7, {1869}, false},
    {"statement function of a module procedure", HERE, S_PROCEDURE, 8, 0, 0, 0, false, 7, 0, 17, 8, {1870}, false},
    {"statement function of a dummy procedure", HERE, S_PROCEDURE, 3, ATTR_DUMMY, 0, 0, false, 7, 0, 17, 3, {1871}, false},
    {"statement function of an external", HERE, S_PROCEDURE, 4, 0, 0, 0, false, 7, 0, 17, 4, {1872}, false},
    {"statement function of an interface", HERE, S_PROCEDURE, 10, 0, 0, 0, false, 7, 0, 17, 10, {1872}, false},
    {"statement function of an intrinsic", HERE, S_PROCEDURE, 6, 0, 0, 0, false, 7, 0, 17, 6, {1873}, false},
    {"statement function of a procedure", HERE, S_PROCEDURE, 2, 0, 0, 0, false, 7, 0, 17, 2, {1749}, false},
    {"statement function of a variable", HERE, S_VARIABLE, 0, 0, 0, 0, false, 7, 0, 14, 0, {1469}, false},
};

// Adds the parameter to the ordinary fixture through WithParamInterface, so SetUp runs afresh for
// each row and no row sees the symbols or messages of the one before.
class ProcedureKindsTransitions : public ProcedureKinds, public testing::WithParamInterface<Transition> {};

// Builds the symbol F in the row's start state, makes one call, and compares the messages, the
// class, the kind and two attribute bits with the row.
TEST_P(ProcedureKindsTransitions, RecordsOrReports)
{
    const Transition &t = GetParam();
    // Only the home of F varies; current_scope remains unit throughout. PARENT is therefore the
    // case of a host entity being redefined by the procedure now open, and ELSEWHERE that of an
    // entity with no relation to it.
    Scope *where = t.where == HERE ? unit : t.where == PARENT ? mod : other;
    // Class 26 is only ever written directly.
    Symbol *s = sym("F", t.sclass == S_PROC_COMPONENT ? int(S_COMPONENT) : t.sclass, where);
    // For class 26 the symbol was created as S_COMPONENT and gets its real class here. In the
    // other rows this writes the class it already has.
    s->sclass = uint8_t(t.sclass);
    s->pkind = uint8_t(t.kind);
    // Plain assignments replace anything that sym may have set, so the start state is exactly what
    // the row says.
    s->flags = t.flags;
    s->eeflags = t.eeflags;
    s->type = t.type;
    if (t.array) {
        // Only the presence of array information matters here.
        s->ai = static_cast<arrayinfo *>(malloc90(sizeof(arrayinfo)));
        // The cast to void pointer states that clearing the raw bytes of the structure is
        // intended.
        std::memset(static_cast<void *>(s->ai), 0, sizeof(arrayinfo));
    }
    // set_pclass takes the symbol's handle, not its address. The checks below read through s, so
    // they also rely on the change being made in the symbol itself.
    set_pclass(find_symptr(s), t.p, t.declared);

    EXPECT_EQ(numbers(), t.messages);
    EXPECT_EQ(s->sclass, t.expect_class);
    if (s->sclass == S_PROCEDURE) {
        EXPECT_EQ(s->pkind, t.expect_kind);
        // A declaration leaves every procedure with the EXTERNAL bit.
        if (t.declared) {
            // This holds for refused declarations too: "typed name given an interface" starts
            // without the bit, reports 1341 and keeps kind 0, yet must have the bit at the end.
            EXPECT_TRUE(s->flags & ATTR_DECLARED_PROC);
        }
    }
    // Compared in both directions, so a row with false fails if the symbol is marked as reported
    // without need.
    EXPECT_EQ((s->eflags & EATTR_ERROR_REPORTED) != 0, t.exempted);
}

// Rows are numbered by position in the test names, so a row inserted in the middle renumbers those
// after it; the text printed by PrintTo is the stable way to tell them apart.
INSTANTIATE_TEST_SUITE_P(Table, ProcedureKindsTransitions, testing::ValuesIn(transitions));

// Declarations one after the other, as a program makes them.
TEST_F(ProcedureKinds, SuccessiveDeclarations)
{
    Symbol *d = sym("D", S_NAME, unit);
    d->flags = ATTR_DUMMY;
    // The symbol is a dummy argument, so the requested kind 4 is recorded as PK_DUMMY. The call
    // also leaves the EXTERNAL bit behind, which is what makes the next declaration a
    // contradiction.
    set_pclass(find_symptr(d), PK_IMPLICIT_EXTERNAL, 1);  // EXTERNAL D
    EXPECT_EQ(d->pkind, PK_DUMMY);
    EXPECT_TRUE(numbers().empty());
    set_pclass(find_symptr(d), PK_INTERFACE, 1);  // then an interface body for D
    EXPECT_EQ(numbers(), std::vector<int>{1331});
    EXPECT_EQ(d->pkind, PK_DUMMY);

    // Messages accumulate in recorded() until cleared, so each group of declarations begins with
    // an empty list.
    recorded().clear();
    Symbol *i = sym("I", S_NAME, unit);
    set_pclass(find_symptr(i), PK_INTRINSIC, 1);
    EXPECT_TRUE(numbers().empty());
    // The same call as before, now on a name that is already intrinsic: the first is silent and
    // the second gives 1333.
    set_pclass(find_symptr(i), PK_INTRINSIC, 1);
    EXPECT_EQ(numbers(), std::vector<int>{1333});

    recorded().clear();
    Symbol *a = sym("A", S_NAME, unit);
    set_pclass(find_symptr(a), PK_ABSTRACT, 1);
    // Abstract interfaces are not kept as a kind of their own: the stored kind is that of an
    // interface body, and only EEATTR_ABSTRACT tells the two apart.
    EXPECT_EQ(a->pkind, PK_INTERFACE);
    EXPECT_TRUE(a->eeflags & EEATTR_ABSTRACT);
    // Kind 10 can normally be bound to a type. It is the abstract bit left by the previous call
    // that turns this into 1710.
    set_pclass(find_symptr(a), PK_PENDING, 0);  // bound to a type
    EXPECT_EQ(numbers(), std::vector<int>{1710});
}

// What the messages say, where the insertions are not just the name.
TEST_F(ProcedureKinds, MessagesNameTheHostAndTheClass)
{
    // F lives in the module while the current scope is a procedure of it, so the explicit type
    // counts as given in the host, and the message has to name that host, M.
    Symbol *s = proc("F", 0, mod);
    s->flags = ATTR_EXPLICIT_TYPE;
    s->type = 1;
    set_pclass(find_symptr(s), PK_INTERNAL, 1);
    // A fatal assertion, because the next line indexes the first message and would read past the
    // end of an empty list.
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NE(recorded()[0].line.find("Internal procedure F was explicitly typed in host M"),
              std::string::npos);

    recorded().clear();
    Symbol *a = sym("A", S_NAME, unit);
    a->flags = ATTR_ACTUAL_ARG;
    set_pclass(find_symptr(a), PK_STMT_FN, 0);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NE(recorded()[0].line.find("Statement function A has been passed"), std::string::npos);

    recorded().clear();
    Symbol *i = proc("I", 0, unit);
    i->flags = ATTR_ACTUAL_ARG;
    set_pclass(find_symptr(i), PK_INTERNAL, 1);
    ASSERT_EQ(recorded().size(), 1u);
    // Passing an internal procedure as an actual argument is reported as a language extension, not
    // as an error, and the table row with the same start shows that the kind becomes 5 regardless.
    EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2008);
}

// An internal procedure can be recorded from two start states, a name without a class (N) and a
// procedure of unknown kind (Q). Both paths must clear ATTR_INNER_REF, so both are exercised.
TEST_F(ProcedureKinds, InternalProcedureLosesTheInnerReferenceBit)
{
    Symbol *n = sym("N", S_NAME, unit);
    n->flags = ATTR_INNER_REF;
    set_pclass(find_symptr(n), PK_INTERNAL, 1);
    Symbol *q = proc("Q", 0, unit);
    q->flags = ATTR_INNER_REF;
    set_pclass(find_symptr(q), PK_INTERNAL, 1);
    EXPECT_EQ(n->flags & ATTR_INNER_REF, 0u);
    EXPECT_EQ(q->flags & ATTR_INNER_REF, 0u);
    EXPECT_EQ(n->pkind, PK_INTERNAL);
    EXPECT_TRUE(numbers().empty());
}

// A procedure marked POINTER that then gets an interface body is a procedure pointer. The mark
// therefore has to leave the first attribute word and reappear in the second; with both set the
// name would look like a data pointer as well.
TEST_F(ProcedureKinds, InterfaceBodyMovesPointerToProcedurePointer)
{
    Symbol *s = proc("F", 0, unit);
    s->flags = ATTR_POINTER;
    set_pclass(find_symptr(s), PK_INTERFACE, 1);
    EXPECT_EQ(s->pkind, PK_INTERFACE);
    EXPECT_EQ(s->flags & ATTR_POINTER, 0u);
    EXPECT_TRUE(s->eeflags & EEATTR_PROC_POINTER);
    // The attribute setter's own note on a procedure pointer.
    EXPECT_EQ(numbers(), std::vector<int>{1714});
}

TEST_F(ProcedureKinds, InterfaceAfterProcedureInterfaceNameIsReportedOnce)
{
    Symbol *i = proc("I", PK_INTERFACE, unit);
    Symbol *s = proc("F", 0, unit);
    // This is the state left by naming an interface for F, as in PROCEDURE(I) F. The kind is still
    // 0, so the conflict can be recognised only from this field.
    s->proc.interface = find_symptr(i);
    set_pclass(find_symptr(s), PK_INTERFACE, 1);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
    EXPECT_NE(recorded()[0].line.find("Interface specified twice for F"), std::string::npos);
    // The refused interface body leaves the kind unknown, and the earlier interface name remains
    // the one in force.
    EXPECT_EQ(s->pkind, 0);
}

// The code is held in ref while the name is a MODULE PROCEDURE name and in proc once it is a
// procedure. Changing the class must carry it across: the 7 stored in ref has to come back out of
// proc.
TEST_F(ProcedureKinds, ModuleProcedureNameKeepsItsKnownCode)
{
    Symbol *s = sym("F", S_MODPROC, mod);
    s->ref.known_code = 7;
    set_pclass(find_symptr(s), PK_SEPARATE_INTERFACE, 1);
    EXPECT_EQ(s->sclass, S_PROCEDURE);
    EXPECT_EQ(s->pkind, PK_SEPARATE_INTERFACE);
    EXPECT_EQ(s->proc.known_code, 7);
}

TEST_F(ProcedureKinds, ErroneousTypeAndHostLinkInStatementFunction)
{
    Symbol *t = sym("T", S_TYPE, unit);
    // The same declaration on a sound type gives 1330, as the table shows. A type already marked
    // erroneous gets no further message, and its class stays as it was.
    t->dt.type_flags = TF_ERRONEOUS;
    set_pclass(find_symptr(t), PK_IMPLICIT_EXTERNAL, 1);
    EXPECT_EQ(t->sclass, S_TYPE);
    EXPECT_TRUE(numbers().empty());

    Symbol *host = sym("H", S_VARIABLE, mod);
    Symbol *link = sym("H", S_HOSTREF, unit);
    // H in the procedure is only a link to the module's variable. Using it as a statement function
    // gives 1877, and the link changes from S_HOSTREF to S_REFERENCE while still pointing at the
    // same variable.
    link->target = host;
    set_pclass(find_symptr(link), PK_STMT_FN, 0);
    EXPECT_EQ(numbers(), std::vector<int>{1877});
    EXPECT_EQ(link->sclass, S_REFERENCE);
    EXPECT_EQ(link->target, host);
}

TEST_F(ProcedureKinds, StatementFunctionRedefinitionNamesTheFirstPlace)
{
    // The message takes the file name from this global, so it is set for the test and put back to
    // null at the end.
    mainfilename = "prog.f90";
    Symbol *s = proc("SF", PK_STMT_FN, unit);
    // The line of the first definition. It must appear in the text of the message about the second
    // one.
    s->proc.def_line = 12;
    set_pclass(find_symptr(s), PK_STMT_FN, 0);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NE(recorded()[0].line.find("already defined at line 12 of prog.f90"), std::string::npos);
    mainfilename = nullptr;
}

// Kinds 0 to 14 are the ones with a defined answer for a binding; 15 is the first one past them.
// The larger values also fit the unsigned kind byte but would turn negative if it were read as
// signed (200 as -56, 255 as -1), so they check the lookup at both ends.
TEST_F(ProcedureKinds, UnboundableKindBeyondTheTableIsAnInternalError)
{
    for (int k : {15, 200, 255}) {
        Symbol *s = proc("K" + std::to_string(k), k, unit);
        EXPECT_PANIC(set_pclass(find_symptr(s), PK_PENDING, 0),
                     "Impossible thing not to be tbp-capable");
    }
}

// The paths the scope constructor and the information-file reader take on
// a consistent program are silent.
TEST_F(ProcedureKinds, DeclaringLoadedProceduresIsSilent)
{
    // Here the module is the current scope, so the procedures are declared in the scope that owns
    // them and not in its parent as in most table rows.
    current_scope = mod;
    const int kinds[] = {PK_MODULE, PK_INTERFACE, PK_INTRINSIC, PK_EXTERNAL, PK_INTERNAL,
                         PK_SEPARATE_INTERFACE, PK_SEPARATE, PK_ABSTRACT};
    int n = 0;
    for (int k : kinds) {
        // A new name for each kind (P0, P1 and so on), since a repeated name would bring in the
        // messages about duplicate declarations.
        Symptr s = ideclare_symbol(S("P" + std::to_string(n++)), S_PROCEDURE);
        set_pclass(s, k, 1);
        Symbol *r = symptr_to_symbolptr(s);
        EXPECT_EQ(r->sclass, S_PROCEDURE);
        // PK_ABSTRACT is the one kind in the list that is not stored as given.
        EXPECT_EQ(r->pkind, k == PK_ABSTRACT ? PK_INTERFACE : k);
        EXPECT_TRUE(r->flags & ATTR_DECLARED_PROC);
    }
    // A binding's procedure, then its definition.
    Symptr b = ideclare_symbol(S("BOUND"), S_PROCEDURE);
    // A binding only mentions the procedure, so it is recorded as pending and with declared 0. The
    // type-bound bit is added by hand, as ibound_proc_name would have done.
    set_pclass(b, PK_PENDING, 0);
    symptr_to_symbolptr(b)->eeflags |= EEATTR_TYPE_BOUND;
    // The definition has to come from a scope whose parent is the module; BOUND then belongs to
    // the parent scope and is the waiting procedure that this definition completes.
    current_scope = create_new_scope(mod, SCOPE_PROGRAM_UNIT, nullptr);
    set_pclass(b, PK_MODULE, 1);
    EXPECT_EQ(symptr_to_symbolptr(b)->pkind, PK_MODULE);
    EXPECT_TRUE(numbers().empty());
    // Recording kind 14 with a module scope current re-parents nothing.
    EXPECT_EQ(mod->parent, global_scope);
}

// The scopes of a module's procedures and interfaces, named as the scope
// constructor names them.
TEST_F(ProcedureKinds, NamingProcedureScopesIsSilent)
{
    // Opening a scope makes it current, so current_scope is put back to the module before the next
    // one is opened. Otherwise the procedures would nest in one another.
    current_scope = mod;
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symbol *mp = symptr_to_symbolptr(new_scope(S("MPROC"), S_PROCEDURE, PK_MODULE, 0));
    current_scope = mod;
    // Interface bodies are opened as non-nested scopes because they do not see their host's names,
    // whereas the module procedure above is opened with begin_scope as a child of the module.
    begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    Symbol *ifc = symptr_to_symbolptr(new_scope(S("IFACE"), S_PROCEDURE, PK_INTERFACE, 0));
    current_scope = mod;
    Scope *sep_scope = begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    Symbol *sep = symptr_to_symbolptr(new_scope(S("SEP"), S_PROCEDURE, PK_SEPARATE_INTERFACE, 0));
    current_scope = mod;
    Scope *body_scope = begin_scope(SCOPE_PROGRAM_UNIT);
    // The body carries the same name as the interface before it. That is the normal course for a
    // separate module procedure, so no duplicate is reported, and the checks below show two
    // symbols, one with each kind.
    Symbol *body = symptr_to_symbolptr(new_scope(S("SEP"), S_PROCEDURE, PK_SEPARATE, 0));
    current_scope = mod;

    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(mp->pkind, PK_MODULE);
    EXPECT_EQ(ifc->pkind, PK_INTERFACE);
    // The interface's name belongs to the module that contains it, not to the scope opened for the
    // interface body.
    EXPECT_EQ(ifc->scope_id, mod->id);
    EXPECT_EQ(sep->pkind, PK_SEPARATE_INTERFACE);
    // Though opened as non-nested, a separate interface does see its host, so recording its kind
    // attaches the scope to the module.
    EXPECT_EQ(sep_scope->parent, mod);
    EXPECT_EQ(body->pkind, PK_SEPARATE);
    // The body was opened nested and ends by returning to its parent, so no separate return scope
    // may be left set.
    EXPECT_EQ(body_scope->return_scope, nullptr);
    for (Symbol *p : {mp, ifc, sep, body}) EXPECT_TRUE(p->flags & ATTR_DECLARED_PROC);
}

// ---------------------------------------------------------------------------
// Generic names.

TEST_F(ProcedureKinds, GenericDeclaredIntrinsicNamesItsSpecific)
{
    // One start state of the specific that shares the generic's name, together with the words the
    // message must use for it. The wording depends on class, kind and the dummy bit, not on the
    // kind alone.
    struct Case { const char *name; int kind; uint32_t flags; int sclass; const char *word; };
    // G2 has no kind at all: the class S_MODPROC is enough for it to be called a module procedure,
    // just like G1 with PK_MODULE.
    const Case cases[] = {{"G1", PK_MODULE, 0, S_PROCEDURE, "Module procedure G1"},
                          {"G2", 0, 0, S_MODPROC, "Module procedure G2"},
                          {"G3", PK_DUMMY, ATTR_DUMMY, S_PROCEDURE, "Dummy procedure G3"},
                          {"G4", PK_EXTERNAL, 0, S_PROCEDURE, "External procedure G4"}};
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *g = generic(c.name, unit);
        // Created without a scope because the generic already holds the name in unit; the specific
        // is found only through gen.specific.
        Symbol *spec = sym(c.name, c.sclass, nullptr);
        spec->pkind = uint8_t(c.kind);
        spec->flags = c.flags;
        g->gen.specific = spec;
        set_pclass(find_symptr(g), PK_INTRINSIC, 1);
        ASSERT_EQ(numbers(), std::vector<int>{1323}) << c.name;
        EXPECT_NE(recorded()[0].line.find(std::string(c.word) + " cannot be declared INTRINSIC"),
                  std::string::npos)
            << recorded()[0].line;
        // The declaration is refused, so the specific keeps the kind it had.
        EXPECT_EQ(spec->pkind, c.kind);
    }
}

// A generic without a same-named specific cannot hold a procedure kind itself, so set_pclass makes
// the specific and records the kind there. An intrinsic is also entered as intrinsic_specific; an
// interface is not.
TEST_F(ProcedureKinds, GenericWithoutSpecificGetsOne)
{
    Symbol *g = generic("SIN", unit);
    set_pclass(find_symptr(g), PK_INTRINSIC, 0);
    Symbol *spec = g->gen.specific;
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->sclass, S_PROCEDURE);
    EXPECT_EQ(spec->pkind, PK_INTRINSIC);
    EXPECT_EQ(g->gen.intrinsic_specific, spec);
    // The specific made here carries the EXTERNAL bit even though the call passed declared as 0.
    EXPECT_TRUE(spec->flags & ATTR_DECLARED_PROC);

    Symbol *h = generic("H", unit);
    set_pclass(find_symptr(h), PK_INTERFACE, 0);
    ASSERT_NE(h->gen.specific, nullptr);
    EXPECT_EQ(h->gen.specific->pkind, PK_INTERFACE);
    EXPECT_EQ(h->gen.intrinsic_specific, nullptr);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ProcedureKinds, GenericOtherClasses)
{
    // gflags sets the generic's own flags, where bit 0 means that an error has been reported for
    // it; dtype gives the generic a derived type of the same name. Either one suppresses the 1322
    // that an otherwise identical row reports, as E, F and G show.
    struct Case { const char *name; int spec_kind; bool spec; int p; uint8_t gflags; bool dtype;
                  std::vector<int> messages; int expect_kind; };
    // What happens depends on the specific's old kind and the new one. An external procedure
    // refuses to become a module procedure (D, 1322) but accepts an interface (H, 10), and an
    // interface asked to become a module procedure silently stays an interface (C).
    const Case cases[] = {
        {"A", 0, true, PK_MODULE, 0, false, {}, PK_MODULE},          // specific of kind 0 takes p
        {"B", PK_MODULE, true, PK_MODULE, 0, false, {}, PK_MODULE},  // already a module procedure
        {"C", PK_INTERFACE, true, PK_MODULE, 0, false, {}, PK_INTERFACE},
        {"D", PK_EXTERNAL, true, PK_MODULE, 0, false, {1322}, PK_EXTERNAL},
        {"E", 0, false, PK_EXTERNAL, 0, false, {1322}, 0},
        {"F", 0, false, PK_EXTERNAL, 1, false, {}, 0},               // erroneous generic
        {"G", 0, false, PK_EXTERNAL, 0, true, {}, 0},                // structure constructor
        {"H", PK_EXTERNAL, true, PK_INTERFACE, 0, false, {}, PK_INTERFACE},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *g = generic(c.name, unit);
        g->gen.gen_flags = c.gflags;
        Symbol *spec = nullptr;
        if (c.spec) {
            spec = proc(c.name, c.spec_kind, nullptr);
            g->gen.specific = spec;
        }
        if (c.dtype) {
            // The type is recorded twice, as a pointer and as a handle, and both must refer to the
            // same symbol.
            g->gen.dtype = sym(c.name, S_TYPE, unit);
            g->gen.dtype_symptr = find_symptr(g->gen.dtype);
        }
        set_pclass(find_symptr(g), c.p, 1);
        EXPECT_EQ(numbers(), c.messages) << c.name;
        EXPECT_EQ(g->sclass, S_GENERIC);
        // Rows without a specific have no kind to compare; for them only the messages and the
        // unchanged class of the generic count.
        if (spec != nullptr) {
            EXPECT_EQ(spec->pkind, c.expect_kind) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// A separate module procedure interface sees its host.

class ProcedureKindsSeparateInterface : public ProcedureKinds {
protected:
    // The scope of the interface body for F. It starts detached from its host, so names met in it
    // were classified without regard to the module until F is recorded as a separate interface.
    Scope *body = nullptr;
    Symbol *f = nullptr;
    void SetUp() override
    {
        ProcedureKinds::SetUp();
        // The module must be current before the body is opened, because a non-nested scope returns
        // to the scope that was current and that is the host it is later attached to.
        current_scope = mod;
        body = begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
        f = sym("F", S_PROCEDURE, mod);
        // This ties the scope to F: recording F's kind finds its interface body because F is the
        // own symbol of that scope.
        body->own_symbol = f;
    }
};

// Attaching the body to its host changes what its names mean. Names that exist in the host become
// links to it, except dummy arguments and the function result, which belong to the interface
// itself.
TEST_F(ProcedureKindsSeparateInterface, NamesMetBeforeBecomeHostReferences)
{
    Symbol *hx = sym("X", S_VARIABLE, mod);
    Symbol *ht = sym("T", S_TYPE, mod);
    Symbol *x = sym("X", S_NAME, body);
    x->flags = ATTR_REFERENCED;
    // On conversion this type must be dropped, since the host's X decides the type, while
    // ATTR_REFERENCED is kept because the reference did happen.
    x->type = 2;  // implicitly typed from the wrong table
    Symbol *t = sym("T", S_TYPE, body);
    Symbol *d = sym("D", S_NAME, body);
    d->flags = ATTR_DUMMY;
    sym("D", S_VARIABLE, mod);
    Symbol *y = sym("Y", S_NAME, body);
    Symbol *r = sym("R", S_NAME, body);
    // Marks R as the result variable of F. A variable R exists in the module as well, so only this
    // field keeps R local.
    r->result_of = f;
    sym("R", S_VARIABLE, mod);

    set_pclass(find_symptr(f), PK_SEPARATE_INTERFACE, 1);

    EXPECT_EQ(body->parent, mod);
    // The depth has to follow the new parent, otherwise the scope would still count as lying
    // outside the module.
    EXPECT_EQ(body->depth, mod->depth + 1);
    EXPECT_EQ(x->sclass, S_HOSTREF);
    EXPECT_EQ(x->target, hx);
    // The class the name had before is kept in the link, so it is not lost when the class becomes
    // S_HOSTREF.
    EXPECT_EQ(x->hostref.pending_class, uint32_t(S_NAME));
    EXPECT_EQ(x->flags, ATTR_REFERENCED);
    EXPECT_EQ(x->type, 0u);
    // A derived type is linked with S_IMPREF and a wanted class, unlike the plain name X, which
    // becomes an S_HOSTREF.
    EXPECT_EQ(t->sclass, S_IMPREF);
    EXPECT_EQ(t->target, ht);
    EXPECT_EQ(t->impref.wanted_class, uint32_t(S_TYPE));
    EXPECT_EQ(d->sclass, S_NAME);  // a dummy stays local
    EXPECT_EQ(r->sclass, S_NAME);  // and so does the result
    EXPECT_EQ(y->sclass, S_NAME);  // nothing of that name in the host

    Symbol *m = mod->own_symbol;
    EXPECT_TRUE(m->mod.module_flags & MODULE_HAS_SEPARATE_PROCS);
    // Counts separate interfaces whose bodies have not been supplied yet; F is the only one so
    // far.
    EXPECT_EQ(m->mod.n_undefined_smp, 1);
    EXPECT_EQ(f->pkind, PK_SEPARATE_INTERFACE);
    EXPECT_TRUE(f->flags & ATTR_DECLARED_PROC);
    EXPECT_TRUE(numbers().empty());

    // Recorded again, the interface is not entered or counted twice.
    set_pclass(find_symptr(f), PK_SEPARATE_INTERFACE, 1);
    EXPECT_EQ(m->mod.n_undefined_smp, 1);
    EXPECT_EQ(body->parent, mod);
}

// The body's IMPLICIT table was set up before it had a host. Entry 0 stands for the letter A, and
// its type and kind must arrive in the body together.
TEST_F(ProcedureKindsSeparateInterface, TakesTheHostsImplicitMapping)
{
    Implicit_letter &a = mod->implicit->letter[0];
    a.type = 1;
    a.kind = 8;
    set_pclass(find_symptr(f), PK_SEPARATE_INTERFACE, 1);
    EXPECT_EQ(body->implicit->letter[0].type, 1u);
    EXPECT_EQ(body->implicit->letter[0].kind, 8);
}

TEST_F(ProcedureKindsSeparateInterface, ImplicitLetterAlreadyUsedIsAnInternalError)
{
    // Once a letter has given a name its type, replacing its mapping would leave that name with a
    // type from the old table, so this state stops the compiler. Entry 2 is the letter C named in
    // the message.
    body->implicit->letter[2].used = 1;
    EXPECT_PANIC(set_pclass(find_symptr(f), PK_SEPARATE_INTERFACE, 1),
                 "IMPLICIT letter C already used");
}

TEST_F(ProcedureKindsSeparateInterface, DeeperHostGetsAChainOfLinks)
{
    // The interface's host is a procedure of the module: a module entity
    // is reached through a link made in that procedure.
    Scope *inner = named_scope(mod, SCOPE_PROGRAM_UNIT, "INNER", S_PROCEDURE);
    // The host to attach to is taken from return_scope, so pointing it at INNER moves the
    // interface one level deeper than the fixture set it up.
    body->return_scope = inner;
    Symbol *hv = sym("V", S_VARIABLE, mod);
    Symbol *v = sym("V", S_NAME, body);
    set_pclass(find_symptr(f), PK_SEPARATE_INTERFACE, 1);
    EXPECT_EQ(body->parent, inner);
    ASSERT_EQ(v->sclass, S_HOSTREF);
    ASSERT_NE(v->target, nullptr);
    // The link goes one level at a time: V in the interface points to a new link in INNER, and
    // that one leads to the variable in the module. A direct pointer to the module would fail
    // here.
    EXPECT_EQ(v->target->scope_id, inner->id);
    EXPECT_EQ(ultimate_link_target(v), hv);
}

// A submodule keeps its flags and its count in submod, not in mod, so the host's class decides
// which of them is updated.
TEST_F(ProcedureKindsSeparateInterface, SubmoduleHostIsCountedToo)
{
    Scope *sub = named_scope(global_scope, SCOPE_SUBMODULE, "SUB", S_SUBMODULE);
    body->return_scope = sub;
    set_pclass(find_symptr(f), PK_SEPARATE_INTERFACE, 1);
    EXPECT_EQ(body->parent, sub);
    EXPECT_TRUE(sub->own_symbol->submod.module_flags & MODULE_HAS_SEPARATE_PROCS);
    EXPECT_EQ(sub->own_symbol->submod.n_undefined_smp, 1);
}

// An interface body opened as a nested scope of the module already sees
// its host: its procedure is counted with the module once, and nothing
// else recorded as kind 14 there or in a module procedure's scope is.
TEST_F(ProcedureKinds, NestedSeparateInterfaceIsCountedOnce)
{
    Symbol *m = mod->own_symbol;
    current_scope = mod;
    Scope *ib = begin_scope(SCOPE_PROGRAM_UNIT);
    Symbol *f = sym("F", S_PROCEDURE, mod);
    // The count depends on this: F is the symbol that the nested scope belongs to. X, declared in
    // the same scope further down, is not, and recording it as kind 14 leaves the count at 1.
    ib->own_symbol = f;
    Symbol *x = sym("X", S_NAME, ib);
    set_pclass(find_symptr(f), PK_SEPARATE_INTERFACE, 1);
    EXPECT_EQ(ib->parent, mod);
    EXPECT_TRUE(m->mod.module_flags & MODULE_HAS_SEPARATE_PROCS);
    EXPECT_EQ(m->mod.n_undefined_smp, 1);
    EXPECT_TRUE(numbers().empty());
    // Recorded again (a duplicate, 1335), it is not counted again.
    set_pclass(find_symptr(f), PK_SEPARATE_INTERFACE, 1);
    EXPECT_EQ(m->mod.n_undefined_smp, 1);
    // Drops the duplicate message of the repeated call so that the final check covers only the two
    // calls after it.
    recorded().clear();
    set_pclass(find_symptr(x), PK_SEPARATE_INTERFACE, 1);
    EXPECT_EQ(m->mod.n_undefined_smp, 1);
    current_scope = unit;
    // The current scope is now a module procedure and Y is just a name in it, not the owner of an
    // interface scope, so the module's count must not move.
    set_pclass(find_symptr(sym("Y", S_NAME, unit)), PK_SEPARATE_INTERFACE, 1);
    EXPECT_EQ(m->mod.n_undefined_smp, 1);
    EXPECT_EQ(f->pkind, PK_SEPARATE_INTERFACE);
    EXPECT_TRUE(numbers().empty());
}

// A scope opened as non-nested has a return scope. Recording its procedure as a separate body must
// clear it, so that the end of the body leads back to the parent like that of any nested
// procedure.
TEST_F(ProcedureKinds, SeparateBodyReturnsToItsParent)
{
    current_scope = mod;
    Scope *body = begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    Symbol *b = sym("B", S_PROCEDURE, body);
    set_pclass(find_symptr(b), PK_SEPARATE, 1);
    EXPECT_EQ(body->return_scope, nullptr);
    EXPECT_EQ(b->pkind, PK_SEPARATE);
    EXPECT_TRUE(numbers().empty());
}

// ---------------------------------------------------------------------------
// procedure_name, module_proc and ibound_proc_name.

TEST_F(ProcedureKinds, ProcedureNameRefusesWhatCannotBeASpecific)
{
    // The last two fields are the one expected message and whether the procedure is then marked as
    // reported. Only the two that lack an explicit interface, a dummy declared EXTERNAL and an
    // implicit external, are marked.
    struct Case { const char *name; int kind; uint32_t flags; uint32_t eeflags; int message; bool exempted; };
    const Case cases[] = {
        {"PMAIN", PK_MAIN, 0, 0, 1632, false},
        {"PINTR", PK_INTRINSIC, 0, 0, 1630, false},
        {"PSF", PK_STMT_FN, 0, 0, 1633, false},
        {"PABS", PK_ABSTRACT, 0, 0, 1634, false},
        {"PABS10", PK_INTERFACE, 0, EEATTR_ABSTRACT, 1634, false},
        {"PDUM", PK_DUMMY, ATTR_DUMMY | ATTR_DECLARED_PROC, 0, 1848, true},
        {"PEXT", PK_IMPLICIT_EXTERNAL, 0, 0, 1635, true},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *g = generic("GEN", unit);
        Symbol *p = proc(c.name, c.kind, unit);
        p->flags = c.flags;
        p->eeflags = c.eeflags;
        // The handle of the procedure is returned even after a refusal, so a caller cannot tell
        // success from the result alone.
        Symptr r = procedure_name(S(c.name), find_symptr(g));
        EXPECT_EQ(numbers(), std::vector<int>{c.message}) << c.name;
        EXPECT_EQ(r, find_symptr(p));
        // A refused procedure is not put on the list. Instead the generic is flagged as erroneous
        // in bit 0, which keeps later messages about the same generic away.
        EXPECT_EQ(g->gen.specifics, nullptr) << c.name;
        EXPECT_TRUE(g->gen.gen_flags & 1) << c.name;
        EXPECT_EQ((p->eflags & EATTR_ERROR_REPORTED) != 0, c.exempted) << c.name;
        // The procedure is marked as named in a generic although it was refused; set_pclass relies
        // on that mark when the procedure is declared EXTERNAL afterwards.
        EXPECT_TRUE(p->eeflags & EEATTR_GENERIC_SPECIFIC);
    }
}

TEST_F(ProcedureKinds, ProcedureNameAddsSpecifics)
{
    Symbol *g = generic("GEN", unit);
    Symbol *known = proc("KNOWN", PK_MODULE, unit);
    Symbol *dummy = proc("DUMMYP", PK_DUMMY, unit);  // no EXTERNAL: an interface may follow
    dummy->flags = ATTR_DUMMY;
    Symbol *fresh = proc("FRESH", 0, unit);
    for (const char *n : {"KNOWN", "DUMMYP", "FRESH"}) procedure_name(S(n), find_symptr(g));
    EXPECT_TRUE(numbers().empty());
    std::vector<Symbol *> listed;
    for (Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) listed.push_back(c->sym);
    // New specifics go to the head of the list, so the last one named comes first.
    EXPECT_EQ(listed, (std::vector<Symbol *>{fresh, dummy, known}));
    // A procedure of unknown kind is accepted and left waiting for its definition, while kinds
    // already known are not touched.
    EXPECT_EQ(fresh->pkind, PK_PENDING);
    EXPECT_EQ(known->pkind, PK_MODULE);
    EXPECT_EQ(dummy->pkind, PK_DUMMY);
    EXPECT_EQ(g->gen.gen_flags & 1, 0);
}

// With 0 for the generic there is no list to extend, but the name is still checked and marked. The
// dummy declared EXTERNAL gives 1849 here and 1848 when a generic is given.
TEST_F(ProcedureKinds, ProcedureNameWithoutGeneric)
{
    Symbol *d = proc("D", PK_DUMMY, unit);
    d->flags = ATTR_DUMMY | ATTR_DECLARED_PROC;
    EXPECT_EQ(procedure_name(S("D"), 0), find_symptr(d));
    EXPECT_EQ(numbers(), std::vector<int>{1849});
    Symbol *u = proc("U", 0, unit);
    EXPECT_EQ(procedure_name(S("U"), 0), find_symptr(u));
    EXPECT_EQ(u->pkind, PK_PENDING);
    EXPECT_TRUE(u->eeflags & EEATTR_GENERIC_SPECIFIC);
}

// Interface blocks stand in the specification part and internal procedures follow CONTAINS, so an
// internal kind at this point means that the symbol table is inconsistent, not that the program is
// wrong.
TEST_F(ProcedureKinds, ProcedureNameOfInternalProcedureIsAnInternalError)
{
    proc("INT", PK_INTERNAL, unit);
    EXPECT_PANIC(procedure_name(S("INT"), 0),
                 "How did we know INT was going to be an internal procedure?");
}

// A name in a BLOCK is not resolved to the procedure of the enclosing unit: a separate symbol is
// made in the block, although Q is already known outside.
TEST_F(ProcedureKinds, ProcedureNameInBlockIsLocal)
{
    Symbol *outer = proc("Q", PK_MODULE, unit);
    Scope *block = begin_scope(SCOPE_BLOCK);
    Symptr r = procedure_name(S("Q"), 0);
    EXPECT_NE(r, find_symptr(outer));
    EXPECT_EQ(symptr_to_symbolptr(r)->scope_id, block->id);
}

// In the module's own specification part the procedure body is still to come, so the name is
// entered as S_MODPROC and listed in the generic at once. With no generic, or with a symbol that
// is not one, the result is 0 and nothing is reported.
TEST_F(ProcedureKinds, ModuleProcInModuleIsAModuleProcedureName)
{
    current_scope = mod;
    Symbol *g = generic("GEN", mod);
    Symptr m = module_proc(S("MPX"), find_symptr(g));
    ASSERT_NE(m, 0u);
    EXPECT_EQ(symptr_to_symbolptr(m)->sclass, S_MODPROC);
    ASSERT_NE(g->gen.specifics, nullptr);
    EXPECT_EQ(g->gen.specifics->sym, symptr_to_symbolptr(m));
    EXPECT_EQ(module_proc(S("MPY"), 0), 0u);
    Symbol *v = sym("NOTGEN", S_VARIABLE, mod);
    EXPECT_EQ(module_proc(S("MPZ"), find_symptr(v)), 0u);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ProcedureKinds, ModuleProcOfSeparateInterfaceIsAProcedure)
{
    Symbol *smp = proc("SMP", PK_SEPARATE_INTERFACE, mod);
    Symbol *g = generic("GEN", unit);
    Symptr r = module_proc(S("SMP"), find_symptr(g));
    ASSERT_NE(g->gen.specifics, nullptr);
    // The generic is in the procedure and SMP in the module, so the listed symbol may be a link.
    // Both the list entry and the result are followed to their end before they are compared.
    EXPECT_EQ(ultimate_link_target(g->gen.specifics->sym), smp);
    EXPECT_EQ(ultimate_link_target(symptr_to_symbolptr(r)), smp);
    EXPECT_EQ(smp->pkind, PK_SEPARATE_INTERFACE);
    EXPECT_TRUE(numbers().empty());
}

// EXT is not inside a module, so there is no place where a module procedure of that name could
// still appear. The error is reported, yet a usable handle is returned so that processing can go
// on.
TEST_F(ProcedureKinds, ModuleProcInProcedureOutsideModuleIsUnknown)
{
    current_scope = other;
    Symbol *g = generic("GEN", other);
    Symptr m = module_proc(S("NOSUCH"), find_symptr(g));
    EXPECT_NE(m, 0u);
    EXPECT_EQ(numbers(), std::vector<int>{1101});
}

TEST_F(ProcedureKinds, ModuleProcInModuleProcedureNamesTheModulesProcedure)
{
    Symbol *g = generic("GEN", unit);
    Symptr m = module_proc(S("LATER"), find_symptr(g));
    ASSERT_NE(m, 0u);
    Symbol *x = symptr_to_symbolptr(m);
    // The unknown name is entered in the module and not in the procedure that holds the generic,
    // because that is where its definition will be found later.
    EXPECT_EQ(x->scope_id, mod->id);
    ASSERT_NE(g->gen.specifics, nullptr);
    EXPECT_EQ(g->gen.specifics->sym, x);
    EXPECT_TRUE(x->flags & ATTR_INVOKED);
    EXPECT_TRUE(numbers().empty());
}

class ProcedureKindsBinding : public ProcedureKinds {
protected:
    Scope *type_scope = nullptr;
    void SetUp() override
    {
        ProcedureKinds::SetUp();
        current_scope = mod;
        type_scope = named_scope(mod, SCOPE_DERIVED_TYPE, "T", S_TYPE);
        // ibound_proc_name is called while a derived type's scope is current. The procedures it
        // names belong to the module around the type.
        current_scope = type_scope;
    }
};

TEST_F(ProcedureKindsBinding, BindableProceduresAreMarked)
{
    Symbol *m = proc("MPB", PK_MODULE, mod);
    Symbol *i = proc("IFB", PK_INTERFACE, mod);
    Symbol *s = proc("SMB", PK_SEPARATE_INTERFACE, mod);
    Symbol *g = generic("GB", mod);
    // This specific has the generic's name but no scope. The binding must yield the specific and
    // not the generic, since only a procedure can be bound.
    Symbol *gs = proc("GB", PK_MODULE, nullptr);
    g->gen.specific = gs;
    EXPECT_EQ(ibound_proc_name(S("MPB")), find_symptr(m));
    EXPECT_EQ(ibound_proc_name(S("IFB")), find_symptr(i));
    EXPECT_EQ(ibound_proc_name(S("SMB")), find_symptr(s));
    EXPECT_EQ(ibound_proc_name(S("GB")), find_symptr(gs));
    for (Symbol *p : {m, i, s, gs}) EXPECT_TRUE(p->eeflags & EEATTR_TYPE_BOUND);
    EXPECT_EQ(m->pkind, PK_MODULE);
    EXPECT_EQ(i->pkind, PK_INTERFACE);
    EXPECT_EQ(s->pkind, PK_SEPARATE_INTERFACE);
    // The lookup concerns the enclosing scope, but the type's scope has to be current again on
    // return, as more bindings of the same type may follow.
    EXPECT_EQ(current_scope, type_scope);
    EXPECT_TRUE(numbers().empty());
}

// Bindings may name module procedures that are defined further down. The name is entered as a
// pending procedure and completed without a message when the definition arrives.
TEST_F(ProcedureKindsBinding, UnknownNameWaitsForItsDefinition)
{
    Symptr p = ibound_proc_name(S("LATER"));
    Symbol *r = symptr_to_symbolptr(p);
    EXPECT_EQ(r->sclass, S_PROCEDURE);
    EXPECT_EQ(r->pkind, PK_PENDING);
    EXPECT_TRUE(r->eeflags & EEATTR_TYPE_BOUND);
    EXPECT_TRUE(numbers().empty());

    // Its definition as a module procedure is no duplicate.
    current_scope = create_new_scope(mod, SCOPE_PROGRAM_UNIT, nullptr);
    set_pclass(p, PK_MODULE, 1);
    EXPECT_EQ(r->pkind, PK_MODULE);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ProcedureKindsBinding, UnbindableProceduresAreReported)
{
    proc("INTB", PK_INTRINSIC, mod);
    Symbol *a = proc("ABSB", PK_INTERFACE, mod);
    // The kind alone would be acceptable, as IFB above shows; it is this bit that makes the
    // procedure unbindable.
    a->eeflags = EEATTR_ABSTRACT;
    ibound_proc_name(S("INTB"));
    ibound_proc_name(S("ABSB"));
    EXPECT_EQ(numbers(), (std::vector<int>{1707, 1710}));
}

TEST_F(ProcedureKindsBinding, NotADerivedTypeScopeIsAnInternalError)
{
    current_scope = unit;
    EXPECT_PANIC(ibound_proc_name(S("X")), "ibound_proc_name scope");
}

// A binding that names something that is no entity gets the one message
// of set_pclass, not a second (fatal) one from marking it.
TEST_F(ProcedureKindsBinding, NameThatIsNoEntityGetsOneMessage)
{
    Symbol *g = generic("EG", mod);
    g->gen.gen_flags = 1;  // already reported
    Symptr r = ibound_proc_name(S("EG"));
    EXPECT_EQ(r, find_symptr(g));
    EXPECT_TRUE(numbers().empty());
    // The generic must not receive the type-bound mark, since no procedure was found behind its
    // name.
    EXPECT_EQ(g->eeflags, 0u);

    Symbol *h = generic("HG", mod);
    ibound_proc_name(S("HG"));
    EXPECT_EQ(numbers(), std::vector<int>{1322});
    EXPECT_EQ(h->sclass, S_GENERIC);
}

// ---------------------------------------------------------------------------
// check_generic.

TEST_F(ProcedureKinds, CheckGenericByKind)
{
    // A message of 0 means that the kind must pass silently, and the message class is then not
    // looked at.
    struct Case { const char *name; int kind; uint32_t eeflags; int message; int msg_class; };
    const Case cases[] = {
        {"S00", PK_UNKNOWN, 0, 1648, MC_ERROR},
        {"S01", PK_MAIN, 0, 1645, MC_ERROR},
        {"S02", PK_EXTERNAL, 0, 0, 0},
        {"S03", PK_DUMMY, 0, 1648, MC_ERROR},
        {"S04", PK_IMPLICIT_EXTERNAL, 0, 1648, MC_ERROR},
        {"S05", PK_INTERNAL, 0, 1644, MC_EXTENSION_F2008},
        {"S06", PK_INTRINSIC, 0, 1643, MC_ERROR},
        {"S07", PK_STMT_FN, 0, 1646, MC_ERROR},
        {"S08", PK_MODULE, 0, 0, 0},
        {"S09", PK_BLOCK_DATA, 0, 0, 0},
        {"S10", PK_INTERFACE, 0, 0, 0},
        {"S10A", PK_INTERFACE, EEATTR_ABSTRACT, 1647, MC_ERROR},
        {"S11", PK_ABSTRACT, 0, 1647, MC_ERROR},
        {"S12", PK_PENDING, 0, 0, 0},
        {"S13", PK_SEPARATE, 0, 0, 0},
        {"S14", PK_SEPARATE_INTERFACE, 0, 0, 0},
        {"S99", 99, 0, 0, 0},
    };
    // Every kind gets a new generic with a single specific, so one kind's message cannot be
    // mistaken for another's.
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *g = generic("G", unit);
        Symbol *s = proc(c.name, c.kind, unit);
        s->eeflags = c.eeflags;
        push_specific(g, s);
        // Without a queue the messages are reported at once, so they can be read straight after
        // the call.
        check_generic(g, nullptr);
        if (c.message == 0) {
            EXPECT_TRUE(numbers().empty()) << c.name;
            // The checks below read the first message, which does not exist for an accepted kind.
            continue;
        }
        ASSERT_EQ(numbers(), std::vector<int>{c.message}) << c.name;
        EXPECT_EQ(recorded()[0].msg_class, c.msg_class) << c.name;
        EXPECT_NE(recorded()[0].line.find(std::string(c.name) + " in generic G"), std::string::npos);
    }
}

TEST_F(ProcedureKinds, CheckGenericQueuesInNameOrderAndSparesTheExempt)
{
    Symbol *g = generic("G", unit);
    Symbol *zeta = proc("ZETA", PK_MAIN, unit);
    Symbol *alpha = proc("ALPHA", PK_STMT_FN, unit);
    Symbol *quiet = proc("MID", PK_IMPLICIT_EXTERNAL, unit);
    // Kind 4 would give 1648. The mark says that an error has already been reported for this
    // procedure, so it must be passed over.
    quiet->eflags = EATTR_ERROR_REPORTED;
    Symbol *sin = proc("SIN", PK_INTRINSIC, unit);
    // An intrinsic among the specifics normally gives 1643. It is allowed here because it is the
    // generic's own intrinsic specific.
    g->gen.intrinsic_specific = sin;
    for (Symbol *s : {zeta, quiet, alpha, sin}) push_specific(g, s);

    Queued_message *queue = nullptr;
    // With a queue nothing is reported yet. The messages appear when the queue is processed,
    // ALPHA's 1646 before ZETA's 1645, and the queue is left empty.
    check_generic(g, &queue);
    EXPECT_TRUE(numbers().empty());
    process_symbol_messages(&queue);
    EXPECT_EQ(numbers(), (std::vector<int>{1646, 1645}));
    EXPECT_EQ(queue, nullptr);
}

// A specific may be listed through a link. check_generic writes the real procedure back into the
// list cell and judges its kind: HP turns out to be a main program and gives 1645, while the
// external UP passes.
TEST_F(ProcedureKinds, CheckGenericFollowsLinksToTheEntity)
{
    Symbol *target = proc("HP", PK_MAIN, mod);
    Symbol *link = sym("HP", S_HOSTREF, unit);
    link->target = target;
    Symbol *used = proc("UP", PK_EXTERNAL, other);
    Symbol *ref = reference("UP", unit, used);
    Symbol *g = generic("G", unit);
    push_specific(g, link);
    push_specific(g, ref);
    check_generic(g, nullptr);
    EXPECT_EQ(g->gen.specifics->sym, used);
    EXPECT_EQ(g->gen.specifics->next->sym, target);
    EXPECT_EQ(numbers(), std::vector<int>{1645});
}

// A kind byte holding -1 is no procedure kind.
TEST_F(ProcedureKinds, CheckGenericKindMinusOneIsAnInternalError)
{
    Symbol *g = generic("G", unit);
    // Differs from the unlisted kind 99 above, which is passed over in silence: 0xFF read as a
    // signed byte is -1, and that stops the compiler.
    push_specific(g, proc("BAD", 0xFF, unit));
    EXPECT_PANIC(check_generic(g, nullptr), "Impossible proc in generic");
}

TEST_F(ProcedureKinds, CheckGenericCircularListIsAnInternalError)
{
    Symbol *g = generic("G", unit);
    push_specific(g, proc("A", PK_MODULE, unit));
    push_specific(g, proc("B", PK_MODULE, unit));
    // The list was B, A; now A leads back to B. Without a test for this the walk over the
    // specifics would never end.
    g->gen.specifics->next->next = g->gen.specifics;
    EXPECT_PANIC(check_generic(g, nullptr), "Specifics of generic G run in a circle");
}

// A generic that users of the module can call would have an argument whose type they cannot name.
// The check goes from the generic to the specific, its dummies, their type and the access of that
// type.
TEST_F(ProcedureKinds, CheckGenericPublicModuleGenericExposingPrivateType)
{
    current_scope = mod;
    Symbol *t = sym("PT", S_TYPE, mod);
    t->dt.type_access = ACCESS_PRIVATE;
    Symbol *d = sym("ARG", S_VARIABLE, mod);
    // For a derived type, the type field holds the handle of the type's symbol.
    d->type = find_symptr(t);
    d->flags = ATTR_DUMMY;
    Symbol *p = proc("G", PK_MODULE, mod);
    Symbol_cell *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{d, nullptr};
    p->proc.dummies = cell;
    // The count has to agree with the length of the dummy list, which is one cell here.
    p->proc.n_dummies = 1;
    Symbol *g = generic("G", mod);
    g->gen.specific = p;
    // The procedure can now be reached in two ways, through gen.specific and through the list, but
    // the message must be given only once.
    push_specific(g, p);  // the same-named specific is on the list as well

    Queued_message *queue = nullptr;
    check_generic(g, &queue);
    process_symbol_messages(&queue);
    EXPECT_EQ(numbers(), std::vector<int>{1649});

    recorded().clear();
    // With the generic itself private nothing is exposed outside the module, so the same specific
    // passes without a message.
    g->gen.gen_access = ACCESS_PRIVATE;
    check_generic(g, nullptr);
    EXPECT_TRUE(numbers().empty());
}

} // namespace
