// Symbol classes and attribute flags: the class transitions, the checks of
// the three attribute setters, and type declarations.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "death_test.h"
#include "symbols/host_association.h"
#include "types/kinds.h"
#include "symbols/symbol_classes.h"
#include "symbol_fixtures.h"
#include "symbols/type_declarations.h"

using namespace symbol_fixtures;

namespace {

// Fixture for the tests below. A test builds symbols by hand with just the fields a check looks
// at, calls one of the setters, and compares numbers(), the message numbers recorded so far, with
// an exact list. The list keeps growing within a test until recorded().clear() is called, so a
// later comparison repeats the earlier numbers, and a message nobody expected fails the test as
// surely as a missing one.
class Classes : public Symbols {
protected:
    Scope *unit = nullptr;
    void SetUp() override
    {
        Symbols::SetUp();
        // RecursionTable sets recursive_option to 1 and the CLASS test fills in c_ptr_symptr, so
        // these settings are put back to zero before each test; otherwise a result could depend on
        // the order in which tests run.
        recursive_option = 0;
        compile_intrinsic_modules = 0;
        bc51_option = 0;
        cosmp_option = 0;
        c_ptr_symptr = c_funptr_symptr = 0;
        f90_option = 0;
        dusty_option = 0;
        // The enclosing unit is a subroutine, and it is also the current scope. Tests rely on this
        // when they use unit->own_symbol as the procedure that refers to itself.
        unit = unit_scope(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE);
        current_scope = unit;
    }
    // The symbol goes into unit whatever current_scope is at that moment. Tests that need a symbol
    // in a module or an inner scope call sym() with that scope instead.
    Symbol *local(const std::string &name, int sclass) { return sym(name, sclass, unit); }
};

// ---------------------------------------------------------------------------
// Class transitions.

struct Transition {
    const char *what;
    int from;
    int to;
    // Equal to from in the rows that expect 1206, because a refused change must leave the class as
    // it was.
    int expect_class;
    int expect_message;  // 0: none
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's label for a
// parameter instead of the raw bytes of the struct.
void PrintTo(const Transition &c, std::ostream *os) { *os << c.what; }

class TransitionTable : public Classes, public testing::WithParamInterface<Transition> {};

TEST_P(TransitionTable, ChangesOrReports)
{
    const Transition &t = GetParam();
    // An implicit host reference is only ever made from another record.
    Symbol *s = local("X", t.from == S_IMPREF ? int(S_TYPE) : t.from);
    // Matters for the S_IMPREF row, where the symbol was created as S_TYPE and gets the class
    // under test here. In the other rows it stores the value that is already there.
    s->sclass = uint8_t(t.from);
    // Both of these classes stand for another symbol, so they need a target before the transition
    // runs.
    if (t.from == S_REFERENCE || t.from == S_IMPREF) s->target = local("Y", S_VARIABLE);
    symbol_set_type(s, t.to);
    EXPECT_EQ(s->sclass, t.expect_class) << t.what;
    // A refusal shows in three places: the class is unchanged, the message is recorded once, and
    // EATTR_ERROR_REPORTED is set on the symbol. For "variable to procedure" that means
    // S_VARIABLE, {1206} and the bit.
    if (t.expect_message != 0) {
        EXPECT_EQ(numbers(), std::vector<int>{t.expect_message}) << t.what;
        EXPECT_NE(s->eflags & EATTR_ERROR_REPORTED, 0u) << t.what;
    } else {
        EXPECT_TRUE(numbers().empty()) << t.what;
    }
}

// Three outcomes are covered: the class changes silently, the change is refused with 1206, or the
// request is accepted with nothing to do. The last is why S_ENTRY asked to become S_PROCEDURE
// expects no message and yet stays S_ENTRY.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransitionTable,
    testing::Values(Transition{"name to variable", S_NAME, S_VARIABLE, S_VARIABLE, 0},
                    Transition{"name to procedure", S_NAME, S_PROCEDURE, S_PROCEDURE, 0},
                    Transition{"name to type", S_NAME, S_TYPE, S_TYPE, 0},
                    Transition{"name to PARAMETER", S_NAME, S_PARAMETER, S_PARAMETER, 0},
                    Transition{"reference to generic", S_REFERENCE, S_GENERIC, S_GENERIC, 0},
                    Transition{"variable to implied-DO", S_VARIABLE, S_IDOVAR, S_IDOVAR, 0},
                    Transition{"implicit host reference to type", S_IMPREF, S_TYPE, S_TYPE, 0},
                    Transition{"variable to procedure", S_VARIABLE, S_PROCEDURE, S_VARIABLE, 1206},
                    Transition{"PARAMETER to variable", S_PARAMETER, S_VARIABLE, S_PARAMETER, 1206},
                    Transition{"component to variable", S_COMPONENT, S_VARIABLE, S_COMPONENT, 1206},
                    Transition{"same class", S_VARIABLE, S_VARIABLE, S_VARIABLE, 0},
                    Transition{"ENTRY as procedure", S_ENTRY, S_PROCEDURE, S_ENTRY, 0}));

// The target class is the same in both halves, but the starting class decides what happens to the
// fields. Nonzero values are planted before the calls because a cleared field and an untouched
// zero would look alike.
TEST_F(Classes, VariableToImpliedDoKeepsItsFieldsButANameIsCleared)
{
    Symbol *v = local("V", S_VARIABLE);
    v->storage_class = 3;
    v->var.init = 77;
    symbol_set_type(v, S_IDOVAR);
    EXPECT_EQ(v->storage_class, 3);
    EXPECT_EQ(v->var.init, 77u);

    Symbol *n = local("N", S_NAME);
    n->storage_class = 3;
    n->var.init = 77;
    symbol_set_type(n, S_IDOVAR);
    EXPECT_EQ(n->sclass, S_IDOVAR);
    EXPECT_EQ(n->storage_class, 0);
    EXPECT_EQ(n->var.init, 0u);
}

// The access has to be carried over to gen.gen_access, where the generic class keeps it, while the
// flag word starts again from zero. Losing the first would make a private name lose its access
// without any message.
TEST_F(Classes, IntrinsicProcedureBecomesGenericWithItsAccess)
{
    Symbol *p = local("SIN", S_PROCEDURE);
    p->pkind = 6;
    p->access = ACCESS_PRIVATE;
    p->flags = ATTR_REFERENCED;
    symbol_set_type(p, S_GENERIC);
    EXPECT_EQ(p->sclass, S_GENERIC);
    EXPECT_EQ(p->gen.gen_access, ACCESS_PRIVATE);
    EXPECT_EQ(p->flags, 0u);
    EXPECT_TRUE(numbers().empty());
}

// The storage class is worked out during the transition, so the flags must be in place before the
// call: ATTR_DUMMY gives 3 and ATTR_SAVE gives 1.
TEST_F(Classes, NewVariableGetsStorageClassFromItsAttributes)
{
    Symbol *d = local("D", S_NAME);
    d->flags = ATTR_DUMMY;
    symbol_set_type(d, S_VARIABLE);
    EXPECT_EQ(d->storage_class, 3);
    Symbol *s = local("S", S_NAME);
    s->flags = ATTR_SAVE;
    symbol_set_type(s, S_VARIABLE);
    EXPECT_EQ(s->storage_class, 1);
}

// D and P each carry two flags but add one message each, so the check stops at the first conflict
// it meets. Three symbols therefore give exactly three numbers, in the order of the calls.
TEST_F(Classes, NewParameterReportsItsFirstConflict)
{
    Symbol *d = local("D", S_NAME);
    d->flags = ATTR_DUMMY | ATTR_POINTER;
    symbol_set_type(d, S_PARAMETER);
    Symbol *p = local("P", S_NAME);
    p->flags = ATTR_POINTER | ATTR_TARGET;
    symbol_set_type(p, S_PARAMETER);
    Symbol *r = local("R", S_NAME);
    r->flags = ATTR_REFERENCED;
    symbol_set_type(r, S_PARAMETER);
    EXPECT_EQ(numbers(), (std::vector<int>{1183, 1184, 1186}));
}

TEST_F(Classes, NewProcedureTurnsPointerIntoProcedurePointer)
{
    Symbol *d = local("D", S_NAME);
    d->flags = ATTR_DUMMY | ATTR_POINTER;
    symbol_set_type(d, S_PROCEDURE);
    EXPECT_EQ(d->pkind, 3);
    // The pointer property moves from one attribute word to another. Both sides are checked, since
    // leaving ATTR_POINTER behind would describe the procedure as a data pointer too.
    EXPECT_EQ(d->flags & ATTR_POINTER, 0u);
    EXPECT_NE(d->eeflags & EEATTR_PROC_POINTER, 0u);
    Symbol *v = local("V", S_NAME);
    v->eflags = EATTR_VALUE;
    symbol_set_type(v, S_PROCEDURE);
    // The procedure pointer is an extension message of its own.
    EXPECT_EQ(numbers(), (std::vector<int>{1714, 1187}));
}

// Inside its own body a function name may stand for its result, so asking for S_VARIABLE is
// accepted silently and the symbol stays a procedure. Type 1 is INTEGER, which makes the
// subroutine's symbol look like a function.
TEST_F(Classes, FunctionNameUsedAsVariableInsideItself)
{
    Symbol *f = unit->own_symbol;
    f->type = 1;
    symbol_set_type(f, S_VARIABLE);
    EXPECT_EQ(f->sclass, S_PROCEDURE);
    EXPECT_TRUE(numbers().empty());
}

// Shows the two ways a host link reacts. A procedure requirement is only noted in pending_class
// and the link stays open, so a later demand for a type contradicts the note and gives 1027. A
// variable requirement settles the link at once: it becomes S_REFERENCE and the host's own symbol
// becomes the variable.
TEST_F(Classes, HostLinkCollectsOrResolves)
{
    Scope *host = unit;
    Scope *inner = unit_scope(host, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *v = sym("V", S_NAME, host);
    Symbol *link = sym("V", S_HOSTREF, inner);
    link->target = v;
    symbol_set_type(link, S_PROCEDURE);  // the link now requires a procedure
    EXPECT_EQ(link->sclass, S_HOSTREF);
    EXPECT_EQ(link->hostref.pending_class, uint32_t(S_PROCEDURE));
    symbol_set_type(link, S_TYPE);
    EXPECT_EQ(numbers(), std::vector<int>{1027});

    Symbol *w = sym("W", S_NAME, host);
    Symbol *l2 = sym("W", S_HOSTREF, inner);
    l2->target = w;
    symbol_set_type(l2, S_VARIABLE);
    EXPECT_EQ(l2->sclass, S_REFERENCE);
    EXPECT_EQ(w->sclass, S_VARIABLE);
}

// The number ending each panic text is the class that was asked for: 26 for S_PROC_COMPONENT, 13
// for S_NAME, 18 for S_COMPONENT and 16 for S_ENTRY. Renumbering the class constants breaks these
// strings. S_NAME to S_NAME panics, although S_VARIABLE to S_VARIABLE in the table above is
// accepted.
TEST_F(Classes, RefusedTransitionsEndTheProgram)
{
    EXPECT_FATAL(symbol_set_type(local("T", S_NAME), S_TEMPLATE), "HPF is no longer supported");
    EXPECT_PANIC(symbol_set_type(local("C", S_NAME), S_PROC_COMPONENT),
                 "Invalid SETTYP of symbol C to 26");
    EXPECT_PANIC(symbol_set_type(local("N", S_NAME), S_NAME), "Invalid SETTYP of symbol N to 13");
    EXPECT_PANIC(symbol_set_type(local("K", S_NAME), S_COMPONENT), "Invalid SETTYP of symbol K to 18");
    EXPECT_PANIC(symbol_set_type(local("E", S_NAME), S_ENTRY), "Invalid SETTYP of symbol E to 16");
}

// ---------------------------------------------------------------------------
// The attribute word.

TEST_F(Classes, PointerTwiceKeepsTheBit)
{
    Symbol *p = local("P", S_VARIABLE);
    flag(find_symptr(p), ATTR_POINTER);
    // The repeat is what gives 1285; the single number in the list shows that the first call was
    // silent.
    flag(find_symptr(p), ATTR_POINTER);
    EXPECT_EQ(numbers(), std::vector<int>{1285});
    EXPECT_NE(p->flags & ATTR_POINTER, 0u);
}

// The two attributes can arrive in either order and must end in the same state:
// EEATTR_PROC_POINTER set and ATTR_POINTER gone.
TEST_F(Classes, PointerAndExternalMakeADummyProcedurePointer)
{
    // EXTERNAL after POINTER on a dummy procedure.
    Symbol *d = local("D", S_PROCEDURE);
    d->pkind = 3;
    d->flags = ATTR_DUMMY | ATTR_POINTER;
    flag(find_symptr(d), ATTR_DECLARED_PROC);
    EXPECT_EQ(d->flags & ATTR_POINTER, 0u);
    EXPECT_NE(d->flags & ATTR_DECLARED_PROC, 0u);
    EXPECT_NE(d->eeflags & EEATTR_PROC_POINTER, 0u);

    // POINTER after EXTERNAL.
    Symbol *e = local("E", S_PROCEDURE);
    e->pkind = 4;
    e->flags = ATTR_DECLARED_PROC;
    flag(find_symptr(e), ATTR_POINTER);
    EXPECT_EQ(e->flags & ATTR_POINTER, 0u);
    EXPECT_NE(e->eeflags & EEATTR_PROC_POINTER, 0u);
}

TEST_F(Classes, AttributeOfFunctionWithResultIsReportedAndRecorded)
{
    Symbol *f = local("F", S_PROCEDURE);
    f->pkind = 5;
    Symbol *r = local("R", S_VARIABLE);
    // Function and RESULT variable point at each other, through target one way and result_of the
    // other. Both links are needed, as the test sets attributes from each side.
    f->target = r;
    r->result_of = f;
    flag(find_symptr(f), ATTR_TARGET);
    EXPECT_EQ(numbers(), std::vector<int>{1262});
    EXPECT_NE(f->flags & ATTR_TARGET, 0u);
    // The message names the RESULT variable, not the function that was flagged, so the user learns
    // which name should carry the attribute.
    EXPECT_EQ(recorded()[0].args[1], uint64_t(r->name));

    recorded().clear();
    // Set on the result, the attribute is accepted and copied to the function through result_of,
    // so either symbol can be asked for it later.
    flag(find_symptr(r), ATTR_OPTIONAL);
    EXPECT_TRUE(numbers().empty());
    EXPECT_NE(r->flags & ATTR_OPTIONAL, 0u);
    EXPECT_NE(f->flags & ATTR_OPTIONAL, 0u);
}

struct Recursion {
    const char *what;
    int32_t option;
    uint32_t flags;
    uint32_t eflags;
    bool reported;
};

void PrintTo(const Recursion &c, std::ostream *os) { *os << c.what; }

class RecursionTable : public Classes, public testing::WithParamInterface<Recursion> {};

// The flagged symbol owns the current scope, which is what turns an invocation into a reference to
// itself. Whole flag words are assigned, so nothing left by unit_scope affects a row. ATTR_INVOKED
// is recorded even when 1265 is reported.
TEST_P(RecursionTable, SelfReference)
{
    const Recursion &c = GetParam();
    recursive_option = c.option;
    Symbol *f = unit->own_symbol;
    f->type = 1;
    f->flags = c.flags;
    f->eflags = c.eflags;
    flag(find_symptr(f), ATTR_INVOKED);
    EXPECT_EQ(numbers(), c.reported ? std::vector<int>{1265} : std::vector<int>{}) << c.what;
    EXPECT_NE(f->flags & ATTR_INVOKED, 0u);
}

// ATTR_RECURSIVE silences the message whatever else is set. Without it, 1265 comes when the option
// is off, or when the option is on but EATTR_NO_SELF_CALL is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecursionTable,
    testing::Values(Recursion{"option off", 0, 0, 0, true},
                    Recursion{"option off, RECURSIVE", 0, ATTR_RECURSIVE, 0, false},
                    Recursion{"option on", 1, 0, 0, false},
                    Recursion{"option on, may not call itself", 1, 0, EATTR_NO_SELF_CALL, true},
                    Recursion{"option on, RECURSIVE and may not call itself", 1, ATTR_RECURSIVE,
                              EATTR_NO_SELF_CALL, false}));

// Two cases that the option does not excuse: pkind 1 is a main program, and type 3 with
// LEN_ASSUMED is a CHARACTER*(*) function. The second call still reports although ATTR_INVOKED is
// already set from the first.
TEST_F(Classes, RecursionOfMainProgramAndAssumedLengthFunction)
{
    recursive_option = 1;
    Symbol *f = unit->own_symbol;
    f->pkind = 1;
    flag(find_symptr(f), ATTR_INVOKED);
    f->pkind = 2;
    f->type = 3;
    f->len = int32_t(LEN_ASSUMED);
    flag(find_symptr(f), ATTR_INVOKED);
    EXPECT_EQ(numbers(), (std::vector<int>{1265, 1265}));
}

TEST_F(Classes, InitialisedChecks)
{
    Symbol *d = local("D", S_NAME);
    d->flags = ATTR_DUMMY;
    flag(find_symptr(d), ATTR_INITIALISED);
    // The name becomes a dummy variable (storage class 3), which cannot be
    // made static either.
    EXPECT_EQ(numbers(), (std::vector<int>{1302, 1312}));
    EXPECT_EQ(d->sclass, S_VARIABLE);
    EXPECT_EQ(d->storage_class, 3);
    recorded().clear();
    // Already a variable, so it does not pass through the change from a name that gave D storage
    // class 3. Only the dummy conflict 1302 remains, and the storage class can become 1.
    Symbol *e = local("E", S_VARIABLE);
    e->flags = ATTR_DUMMY;
    flag(find_symptr(e), ATTR_INITIALISED);
    EXPECT_EQ(numbers(), std::vector<int>{1302});
    EXPECT_EQ(e->storage_class, 1);

    recorded().clear();
    Symbol *v = local("V", S_NAME);
    flag(find_symptr(v), ATTR_INITIALISED);
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(v->sclass, S_VARIABLE);
    EXPECT_EQ(v->storage_class, 1);
    v->type = 1;
    // The first initialisation of V was silent and made the name a static variable; this repeat is
    // reported with 1309.
    flag(find_symptr(v), ATTR_INITIALISED);
    EXPECT_EQ(numbers(), std::vector<int>{1309});
}

TEST_F(Classes, ClassGate)
{
    Symbol *t = local("T", S_TYPE);
    flag(find_symptr(t), ATTR_SAVE);
    Symbol *g = local("G", S_GENERIC);
    flag(find_symptr(g), ATTR_SAVE);
    Symbol *n = local("NL", S_NAMELIST);
    flag(find_symptr(n), ATTR_REFERENCED);
    // A namelist keeps its attributes in group.group_flags rather than in the flags field the
    // variable tests read.
    EXPECT_EQ(n->group.group_flags, ATTR_REFERENCED);
    // The one 1258 is the total for the three calls above. A COMMON block, by contrast, ends the
    // program below.
    EXPECT_EQ(numbers(), std::vector<int>{1258});
    EXPECT_FATAL(flag(find_symptr(local("C", S_COMMON)), ATTR_SAVE),
                 "Cannot set attribute for C - inappropriate symbol type");
}

// Being referenced or passed as an argument does not settle what the name means, so the link stays
// open and V is untouched. Having its value set does settle it, and the two earlier uses must then
// reach V together with the new one.
TEST_F(Classes, HostLinkKeepsUsesThatDoNotForceItsMeaning)
{
    Scope *inner = unit_scope(unit, "INNER", PK_INTERNAL, DT_SUBROUTINE);
    current_scope = inner;
    Symbol *v = sym("V", S_VARIABLE, unit);
    Symbol *link = sym("V", S_HOSTREF, inner);
    link->target = v;
    flag(find_symptr(link), ATTR_REFERENCED);
    flag(find_symptr(link), ATTR_ACTUAL_ARG);
    EXPECT_EQ(link->sclass, S_HOSTREF);
    EXPECT_EQ(v->flags, 0u);
    flag(find_symptr(link), ATTR_VALUE_SET);
    EXPECT_EQ(link->sclass, S_REFERENCE);
    EXPECT_EQ(v->flags & (ATTR_REFERENCED | ATTR_ACTUAL_ARG | ATTR_VALUE_SET),
              ATTR_REFERENCED | ATTR_ACTUAL_ARG | ATTR_VALUE_SET);
    EXPECT_PANIC(flag(find_symptr(sym("W", S_HOSTREF, inner)), ATTR_SAVE),
                 "Impossible bit setting for S_HOSTREF W");
}

// ---------------------------------------------------------------------------
// The third and second attribute words.

TEST_F(Classes, ValueChecks)
{
    Symbol *p = local("P", S_NAME);
    p->flags = ATTR_POINTER;
    sym_eflag(p, EATTR_VALUE);
    Symbol *a = local("A", S_NAME);
    a->ai = reinterpret_cast<arrayinfo *>(a);  // only its presence is read
    sym_eflag(a, EATTR_VALUE);
    // 1408 is for the pointer and 1407 for the array, in call order. The checks below show that a
    // reported conflict still turns the name into a variable and records the bit.
    EXPECT_EQ(numbers(), (std::vector<int>{1408, 1407}));
    EXPECT_EQ(a->sclass, S_VARIABLE);
    EXPECT_NE(a->eflags & EATTR_VALUE, 0u);
    // The field points at a symbol, not at real array information, so it is emptied before
    // anything else can follow it.
    a->ai = nullptr;
}

TEST_F(Classes, ClassOfSequenceBindCAndCPointerTypes)
{
    Symbol *seq = local("SEQ", S_TYPE);
    seq->dt.type_flags = TF_SEQUENCE;
    Symbol *cptr = local("C_PTR", S_TYPE);
    // The C pointer type is recognised through this variable, which SetUp leaves at zero, so it
    // has to be set before Y is checked.
    c_ptr_symptr = find_symptr(cptr);
    Symbol *ok = local("OK", S_TYPE);
    Symbol *x = local("X", S_VARIABLE);
    // A derived type is given by the symbol number of its S_TYPE symbol, in the same field that
    // holds small codes such as 1 for INTEGER.
    x->type = find_symptr(seq);
    sym_eeflag(x, EEATTR_CLASS);
    Symbol *y = local("Y", S_VARIABLE);
    y->type = find_symptr(cptr);
    sym_eeflag(y, EEATTR_CLASS);
    Symbol *z = local("Z", S_VARIABLE);
    z->type = find_symptr(ok);
    sym_eeflag(z, EEATTR_CLASS);
    // X gives 1413 for the sequence type and Y gives 1415 for the C pointer type. Z is accepted,
    // which marks its type with TF_POLYMORPHIC_USE and sets 0x4000000 on the variable beside
    // EEATTR_CLASS.
    EXPECT_EQ(numbers(), (std::vector<int>{1413, 1415}));
    EXPECT_NE(ok->dt.type_flags & TF_POLYMORPHIC_USE, 0u);
    EXPECT_EQ(z->eeflags & (EEATTR_CLASS | 0x4000000u), EEATTR_CLASS | 0x4000000u);
}

// CONTIGUOUS: the first conflict that applies, and the bit recorded all
// the same.
struct Contiguous {
    const char *what;
    int sclass;
    int pkind;
    // 0 for units without a type, 2 for REAL; the subroutine rows use 8 for the procedure and 17
    // for its ENTRY.
    uint32_t type;
    uint32_t flags;
    uint32_t eeflags;
    bool array;
    bool result;  // has a RESULT variable
    int expect_message;  // 0: none
};

void PrintTo(const Contiguous &c, std::ostream *os) { *os << c.what; }

class ContiguousTable : public Classes, public testing::WithParamInterface<Contiguous> {};

TEST_P(ContiguousTable, FirstConflict)
{
    const Contiguous &c = GetParam();
    Symbol *x = local("X", c.sclass);
    x->pkind = uint8_t(c.pkind);
    x->type = c.type;
    x->flags = c.flags;
    // Set before the call so that the "given twice" row can start with EEATTR_CONTIGUOUS already
    // present.
    x->eeflags = c.eeflags;
    if (c.array) x->ai = reinterpret_cast<arrayinfo *>(x);  // only its presence is read
    if (c.result) x->target = local("R", S_VARIABLE);
    sym_eeflag(x, EEATTR_CONTIGUOUS);
    EXPECT_EQ(numbers(), c.expect_message ? std::vector<int>{c.expect_message} : std::vector<int>{})
        << c.what;
    EXPECT_NE(x->eeflags & EEATTR_CONTIGUOUS, 0u) << c.what;
    x->ai = nullptr;
}

// A component has to be both an array and a pointer: the scalar pointer row lacks the first, the
// allocatable row the second, and both give 4920. For procedures, pkind alone does not decide. The
// RESULT and subroutine rows share pkind 2 and differ in type and target, giving 1858 and 1936.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContiguousTable,
    testing::Values(
        Contiguous{"array pointer variable", S_VARIABLE, 0, 2, ATTR_POINTER, 0, true, false, 0},
        Contiguous{"interface body outside it", S_PROCEDURE, 10, 2, 0, 0, false, false, 1857},
        Contiguous{"given twice", S_VARIABLE, 0, 2, 0, EEATTR_CONTIGUOUS, true, false, 1406},
        Contiguous{"scalar pointer component", S_COMPONENT, 0, 2, ATTR_POINTER, 0, false, false, 4920},
        Contiguous{"allocatable array component", S_COMPONENT, 0, 2, ATTR_ALLOCATABLE, 0, true, false,
                   4920},
        Contiguous{"PARAMETER", S_PARAMETER, 0, 2, 0, 0, true, false, 1185},
        Contiguous{"function with RESULT", S_PROCEDURE, 2, 2, 0, 0, false, true, 1858},
        Contiguous{"ENTRY with RESULT", S_ENTRY, 0, 2, 0, 0, false, true, 1859},
        Contiguous{"main program", S_PROCEDURE, 1, 0, 0, 0, false, false, 1934},
        Contiguous{"BLOCK DATA", S_PROCEDURE, 9, 0, 0, 0, false, false, 1935},
        Contiguous{"subroutine", S_PROCEDURE, 2, 8, 0, 0, false, false, 1936},
        Contiguous{"ENTRY of a subroutine", S_ENTRY, 0, 17, 0, 0, false, false, 1936}));

TEST_F(Classes, ProtectedOnlyInAModule)
{
    Symbol *v = local("V", S_VARIABLE);
    sym_eeflag(v, EEATTR_PROTECTED);
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "M", S_MODULE);
    // The check looks at the scope that is current during the call. V was flagged inside a
    // subroutine and gave 1416; W, flagged with the module current, adds nothing.
    current_scope = m;
    Symbol *w = sym("W", S_VARIABLE, m);
    sym_eeflag(w, EEATTR_PROTECTED);
    EXPECT_EQ(numbers(), std::vector<int>{1416});
    EXPECT_NE(w->eeflags & EEATTR_PROTECTED, 0u);
}

TEST_F(Classes, AllocateOfIntentInVariable)
{
    Symbol *v = local("V", S_NAME);
    // Intent 1 is INTENT(IN), and it is what makes the allocation below an error.
    v->intent = 1;
    sym_eeflag(v, EEATTR_ALLOCATED);
    EXPECT_EQ(v->sclass, S_VARIABLE);
    EXPECT_EQ(numbers(), std::vector<int>{1411});
    // A component stays a component.
    Symbol *c = local("C", S_COMPONENT);
    sym_eeflag(c, EEATTR_ALLOCATED);
    EXPECT_EQ(c->sclass, S_COMPONENT);
    EXPECT_NE(c->eeflags & EEATTR_ALLOCATED, 0u);
    EXPECT_EQ(numbers(), std::vector<int>{1411});
}

// The query is not silent: a 0 answer also records a message, 1361 when the mask asks for pointer
// or allocatable and 1360 for pointer alone. Q passes without ATTR_POINTER in its flags, because
// EEATTR_PROC_POINTER counts as well.
TEST_F(Classes, BittestOfPointersAndProcedurePointers)
{
    Symbol *p = local("P", S_VARIABLE);
    p->flags = ATTR_POINTER;
    Symbol *q = local("Q", S_PROCEDURE);
    q->eeflags = EEATTR_PROC_POINTER;
    Symbol *v = local("V", S_VARIABLE);
    EXPECT_EQ(sym_bittest(find_symptr(p), ATTR_POINTER), 1);
    EXPECT_EQ(sym_bittest(find_symptr(q), ATTR_POINTER | ATTR_ALLOCATABLE), 1);
    EXPECT_EQ(sym_bittest(find_symptr(v), ATTR_POINTER | ATTR_ALLOCATABLE), 0);
    EXPECT_EQ(sym_bittest(find_symptr(v), ATTR_POINTER), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{1361, 1360}));
}

// ---------------------------------------------------------------------------
// Type declarations.

struct Declaration {
    const char *what;
    uint32_t type;  // the symbol's type before (0: none)
    int32_t len;
    // -99 and -98 are placeholders for the default integer and double kinds, here and in
    // spec.kind.
    int32_t kind;
    bool explicit_type;
    Type_spec spec;
    int expect_message;  // 0: none
    bool expect_explicit;
};

void PrintTo(const Declaration &c, std::ostream *os) { *os << c.what; }

class DeclarationTable : public Classes, public testing::WithParamInterface<Declaration> {};

TEST_P(DeclarationTable, Typing)
{
    const Declaration &d = GetParam();
    Symbol *s = local("X", S_VARIABLE);
    s->type = d.type;
    s->len = d.len;
    // The table is built before any test body runs, so the real default kinds are read here
    // instead of being fixed in the rows.
    s->kind = d.kind == -99 ? default_integer_kind : d.kind == -98 ? default_double_kind : d.kind;
    if (d.explicit_type) s->flags |= ATTR_EXPLICIT_TYPE;
    // GetParam() returns a const row, so the placeholders are replaced in a copy.
    Type_spec spec = d.spec;
    if (spec.kind == -99) spec.kind = default_integer_kind;
    if (spec.kind == -98) spec.kind = default_double_kind;
    yydtype(find_symptr(s), spec);
    EXPECT_EQ(numbers(), d.expect_message ? std::vector<int>{d.expect_message} : std::vector<int>{})
        << d.what;
    EXPECT_EQ((s->flags & ATTR_EXPLICIT_TYPE) != 0, d.expect_explicit) << d.what;
}

// Kinds are resolved before types are compared. DOUBLE PRECISION (type 6) declared {2, 0, -98}
// becomes REAL of default_double_kind, the same type, so it is a repeat: 1209. With kind 0 it is
// plain REAL, a different type: 1214. A clash with an implicit type gives 1212 and leaves the
// symbol without ATTR_EXPLICIT_TYPE; the CHARACTER*(N) row does so too, but silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeclarationTable,
    testing::Values(
        Declaration{"untyped gets the type", 0, 0, 0, false, {1, 0, 0}, 0, true},
        Declaration{"INTEGER twice", 1, 0, 0, true, {1, 0, 0}, 1209, true},
        Declaration{"INTEGER then INTEGER of the default KIND", 1, 0, 0, true, {1, 0, -99}, 1209, true},
        Declaration{"INTEGER then REAL", 1, 0, 0, true, {2, 0, 0}, 1214, true},
        Declaration{"implicit REAL declared INTEGER", 2, 0, 0, false, {1, 0, 0}, 1212, false},
        Declaration{"implicit REAL declared REAL", 2, 0, 0, false, {2, 0, 0}, 0, true},
        Declaration{"implicit REAL of the double KIND declared DOUBLE PRECISION", 2, 0, -98, false,
                    {6, 0, 0}, 0, true},
        Declaration{"DOUBLE PRECISION declared REAL of the double KIND", 6, 0, 0, true, {2, 0, -98},
                    1209, true},
        Declaration{"DOUBLE PRECISION declared plain REAL", 6, 0, 0, true, {2, 0, 0}, 1214, true},
        Declaration{"implicit CHARACTER*10 declared CHARACTER*(N)", 3, 10, 0, false, {3, -100, 0}, 0,
                    false},
        Declaration{"explicit type given SUBROUTINE", 1, 0, 0, true, {8, 0, 0}, 1213, true}));

} // namespace

namespace {

// The symbol is given no pkind, only a name and ATTR_INVOKED. The declaration itself makes it 6,
// the intrinsic kind, and reports 1103.
TEST_F(Classes, DeclarationOfAnInvokedIntrinsicName)
{
    Symbol *s = local("SIN", S_PROCEDURE);
    s->flags = ATTR_INVOKED;
    yydtype(find_symptr(s), Type_spec{2, 0, 0});
    EXPECT_EQ(s->pkind, 6);
    EXPECT_EQ(numbers(), std::vector<int>{1103});
}

// Typing the function directly is refused with 1215 and leaves its type at 0. Typing the RESULT
// variable is the accepted way, and it sets both the type and ATTR_EXPLICIT_TYPE on the function
// through result_of.
TEST_F(Classes, DeclarationOfFunctionWithResultGoesToTheResult)
{
    Symbol *f = local("F", S_PROCEDURE);
    f->pkind = 5;
    Symbol *r = local("R", S_VARIABLE);
    f->target = r;
    r->result_of = f;
    yydtype(find_symptr(f), Type_spec{1, 0, 0});
    EXPECT_EQ(numbers(), std::vector<int>{1215});
    EXPECT_EQ(f->type, 0u);
    recorded().clear();
    yydtype(find_symptr(r), Type_spec{1, 0, 0});
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(f->type, 1u);
    EXPECT_NE(f->flags & ATTR_EXPLICIT_TYPE, 0u);
}

TEST_F(Classes, DeclarationOfCommonMemberOfNonSequenceType)
{
    Symbol *block = local("BLK", S_COMMON);
    Symbol *t = local("T", S_TYPE);
    Symbol *v = local("V", S_VARIABLE);
    // Storage class 5 together with the block as target makes V a member of COMMON. T has no
    // TF_SEQUENCE, hence 1219, but the type is stored all the same.
    v->storage_class = 5;
    v->target = block;
    yydtype(find_symptr(v), Type_spec{find_symptr(t), 0, 0});
    EXPECT_EQ(numbers(), std::vector<int>{1219});
    EXPECT_EQ(v->type, find_symptr(t));
    // The generic and the label together add a single message, 1208.
    yydtype(find_symptr(local("G", S_GENERIC)), Type_spec{1, 0, 0});
    yydtype(find_symptr(local("10", S_LABEL)), Type_spec{1, 0, 0});
    EXPECT_EQ(numbers(), (std::vector<int>{1219, 1208}));
}

} // namespace

namespace {

TEST_F(Classes, StatementFunctionDummiesTwiceAndMore)
{
    Symbol *f = local("F", S_PROCEDURE);
    f->pkind = 7;
    Symbol *x = local("X", S_NAME);
    // The first pass is accepted, the second reports 1060 and the third 1061. Repeated names still
    // count as dummies, so n_dummies reaches 3.
    for (int k = 0; k < 3; ++k) sf_dummy(find_symptr(f), find_symptr(x));
    EXPECT_EQ(numbers(), (std::vector<int>{1060, 1061}));
    EXPECT_EQ(f->proc.n_dummies, 3);
    EXPECT_NE(x->flags & ATTR_SF_DUMMY, 0u);
    EXPECT_EQ(x->type, 2u);  // implicitly REAL
}

TEST_F(Classes, WithdrawnStatementFunction)
{
    Symbol *f = local("F", S_PROCEDURE);
    Place_cell *p = static_cast<Place_cell *>(malloc90(sizeof(Place_cell)));
    *p = Place_cell{7, 3, nullptr, 0};
    f->proc.stmtfn_defn = p;
    not_a_stmt_fn(find_symptr(f), 7);
    // The first call reported 1469 and cleared stmtfn_defn, so this one finds no definition to
    // withdraw and must stay silent.
    not_a_stmt_fn(find_symptr(f), 7);
    EXPECT_EQ(numbers(), std::vector<int>{1469});
    EXPECT_EQ(f->proc.stmtfn_defn, nullptr);
}

// The name is stored in a different place for each class: var.bind_name, common.bind_name or
// proc.bind_name. V gives 1667 because a subroutine is current; in the module the first name for W
// is accepted and the second gives 1669.
TEST_F(Classes, BindCNames)
{
    Symbol *v = local("V", S_NAME);
    set_bind_c_name(find_symptr(v), S("v"));
    EXPECT_EQ(numbers(), std::vector<int>{1667});
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "M", S_MODULE);
    current_scope = m;
    Symbol *w = sym("W", S_NAME, m);
    set_bind_c_name(find_symptr(w), S("w"));
    set_bind_c_name(find_symptr(w), S("w"));
    Symbol *blk = sym("BLK", S_COMMON, m);
    set_bind_c_name(find_symptr(blk), S("blk"));
    EXPECT_EQ(numbers(), (std::vector<int>{1667, 1669}));
    EXPECT_EQ(w->var.bind_name, S("w"));
    EXPECT_EQ(blk->common.bind_name, S("blk"));

    Symbol *ip = sym("IP", S_PROCEDURE, m);
    // With pkind 5 an explicit name gives 1673. The second call, with the default name, gives
    // 1894, and its value is the one left in bind_name.
    ip->pkind = 5;
    set_proc_bind_c_name(find_symptr(ip), S("ip"));
    set_proc_bind_c_name(find_symptr(ip), BIND_C_DEFAULT_NAME);
    EXPECT_EQ(numbers(), (std::vector<int>{1667, 1669, 1673, 1894}));
    EXPECT_EQ(ip->proc.bind_name, BIND_C_DEFAULT_NAME);
}

} // namespace
