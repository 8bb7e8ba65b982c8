// The end of program units and subprograms: storage classes and SAVE-all,
// the inner-reference lists, the names of contained procedures settled
// against their siblings and the module's procedures, statement functions,
// the end-of-unit messages, and the silence of a clean program.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "death_test.h"
#include "symbols/end_of_scope.h"
#include "symbols/end_of_units.h"
#include "diagnostics/error_location.h"
#include "symbols/host_association.h"
#include "core/parse_tree.h"
#include "symbols/scope_messages.h"
#include "symbol_fixtures.h"
#include "symbols/symbols.h"
#include "core/type_spec.h"

using namespace symbol_fixtures;

namespace {

// Builds small symbol tables by hand, runs the end-of-scope analysis on them and checks what it
// leaves behind: symbol classes, storage classes, links, host lists and recorded messages. The
// fixture supplies builders for scopes and symbols, and its two end helpers make a scope current
// before closing it. Flags, lists and option settings have to be in place before the end call,
// because the analysis reads them there. Where a test ends both a host and its contained
// procedures, the contained ones go first, since the host settles names that they leave open. Some
// tests call the sibling scan, the module-procedure scan or the statement-function recorder
// directly to watch a single step.
constexpr uint32_t USED = ATTR_VALUE_SET | ATTR_REFERENCED;
// Marked by the declaration analysis: the name is referenced.
constexpr uint32_t EE_REFERENCED = 0x2000;
// Node types handed to head(). In the OneDefinition cases a list of NODE_NAME arguments makes a
// statement function, while one NODE_CONSTANT among them leads to message 1941.
constexpr uint32_t NODE_FUNCTION_REFERENCE = 128, NODE_NAME = 171, NODE_CONSTANT = 7;

// Recorded message arguments are 64-bit integers, so a symbol is compared by its address. Two
// symbols with the same spelling, such as a name in B and the sibling it stands for, stay
// distinct.
uint64_t P(const void *p) { return reinterpret_cast<uint64_t>(p); }

// Compares symbol addresses, not names. A null list is an empty one and gives false.
bool on(const Symbol_cell *list, const Symbol *s)
{
    for (; list != nullptr; list = list->next)
        if (list->sym == s) return true;
    return false;
}

// Tells a symbol recorded twice from one recorded once, which on() cannot. Tests that demand a
// single entry therefore compare this count with 1.
int count_on(const Symbol_cell *list, const Symbol *s)
{
    int n = 0;
    for (; list != nullptr; list = list->next) n += list->sym == s;
    return n;
}

// Test names from the cases' descriptions.
struct Case_name {
    // GoogleTest accepts only letters, digits and underscores here, so "main program local"
    // becomes main_program_local. Names must stay unique within a suite: two descriptions that
    // differ only in punctuation would collide, and an empty one would be rejected.
    template <class C> std::string operator()(const testing::TestParamInfo<C> &info) const
    {
        // isalnum is undefined for negative values other than EOF, and plain char may be signed,
        // hence the cast to unsigned char in the loop.
        std::string n;
        for (const char *p = info.param.what; *p != 0; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    }
};

class EndOfUnits : public Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        // The options are globals that keep their values from one test to the next in the same
        // process. Without this reset, a test that sets save_option to 1 would change the storage
        // classes expected by those after it.
        save_option = recursive_option = wuei_option = 0;
        wulv_option = wuda_option = wuep_option = wuip_option = wusf_option = wunref_option = 0;
        f90_option = 0;
        mainfilename = nullptr;
        init_treelib();
    }
    void TearDown() override
    {
        // The end helpers leave current_scope on the scope just ended, so it is put back to the
        // global scope before the base class tears down.
        current_scope = global_scope;
        save_option = recursive_option = 0;
        Symbols::TearDown();
    }

    // A program unit under the global scope, named by a procedure of a
    // kind (a subroutine unless a type is given).
    Scope *unit(const std::string &name, int pkind, uint32_t type = DT_SUBROUTINE)
    {
        return unit_scope(global_scope, name, pkind, type);
    }
    Scope *module(const std::string &name) { return module_scope(name); }
    // A subprogram contained in host (internal, or module procedure in a
    // module), hung on the host's list.
    Scope *contained(Scope *host, const std::string &name, int pkind, uint32_t type = DT_SUBROUTINE)
    {
        Scope *s = named_scope(host, SCOPE_PROGRAM_UNIT, name, S_PROCEDURE);
        Symbol *p = s->own_symbol;
        // Callers pass 5 for a procedure inside a program unit or another procedure, 8 for one
        // inside a module, or a PK_ constant for the separate module procedure cases.
        p->pkind = uint8_t(pkind);
        p->type = type;
        Symbol *h = host->own_symbol;
        // The list head depends on the class of the host. Working with the address of a link lets
        // the same loop append to an empty list and to a filled one. Appending at the tail keeps
        // the list in creation order, and SiblingNamesAreSettledInSiblingListOrder depends on
        // that.
        Symbol_cell **list = h->sclass == S_MODULE      ? &h->mod.modprocs
                             : h->sclass == S_SUBMODULE ? &h->submod.modprocs
                                                        : &h->proc.internal_procs;
        while (*list != nullptr) list = &(*list)->next;
        *list = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        **list = Symbol_cell{p, nullptr};
        return s;
    }
    Symbol *var(const std::string &name, Scope *scope, uint32_t flags, uint32_t type = DT_INTEGER)
    {
        Symbol *v = sym(name, S_VARIABLE, scope);
        // Replaces the flags rather than adding to them, so the caller has to pass the full set.
        v->flags = flags;
        v->type = type;
        return v;
    }
    Symbol *proc(const std::string &name, Scope *scope, int pkind, uint32_t flags,
                 uint32_t type = DT_SUBROUTINE)
    {
        // Unlike contained(), this puts the symbol on no host's list and opens no scope. It stands
        // for a procedure name as used in a scope. A type of 0 leaves it untyped, so that the
        // analysis has to supply a type.
        Symbol *p = sym(name, S_PROCEDURE, scope);
        p->pkind = uint8_t(pkind);
        p->flags = flags;
        p->type = type;
        return p;
    }
    // A host-reference link of scope to target.
    Symbol *link(const std::string &name, Scope *scope, Symbol *target, uint32_t flags)
    {
        // S_HOSTREF is the unsettled form of a link. Tests watch whether the analysis turns it
        // into S_REFERENCE, and whether the target is kept.
        Symbol *l = sym(name, S_HOSTREF, scope);
        l->target = target;
        l->flags = flags;
        return l;
    }
    void end_unit(Scope *s)
    {
        // The end routine works on current_scope, so the scope must be made current first. The
        // check afterwards holds it to not stepping out to the parent, unlike end_scope(), which
        // CleanModuleEndsInSilence sees return to the global scope.
        current_scope = s;
        end_programunit_scope();
        EXPECT_EQ(current_scope, s);
    }
    void end_subprogram(Scope *s)
    {
        current_scope = s;
        end_subprogram_scope();
        EXPECT_EQ(current_scope, s);
    }
};

// ---------------------------------------------------------------------------
// Storage classes and SAVE-all.

struct Storage_case {
    const char *what;
    bool subprogram;     // a module procedure (end_subprogram_scope), else a unit
    int pkind;           // of the unit
    // Added to the unit's own symbol with OR, so the flags its builder gave it survive.
    uint32_t unit_flags;
    uint32_t unit_eflags;
    int save;            // save_option
    int recursive;       // recursive_option
    uint32_t var_flags;
    // The cases expect 0 for no SAVE-all, 1 for a program unit under it and 2 for a module
    // procedure under it.
    uint8_t save_all;    // expected SAVE-all state
    // The cases expect 1 for a variable of a main program or of a SAVE-all scope, 2 for a plain
    // local and 3 for a used dummy.
    uint8_t storage;     // expected storage class of the variable
};
// GoogleTest finds this by overload and prints the description on a failure. Without it the struct
// would be shown as raw bytes.
void PrintTo(const Storage_case &c, std::ostream *os) { *os << c.what; }

class EndOfUnitsStorage : public EndOfUnits, public testing::WithParamInterface<Storage_case> {};

TEST_P(EndOfUnitsStorage, StorageClassAndSaveAll)
{
    const Storage_case &c = GetParam();
    Scope *s;
    if (c.subprogram) {
        // The module serves just as a host and is never ended here, so the result comes from the
        // end of the subprogram alone.
        Scope *m = module("M");
        s = contained(m, "P", 8);
    } else {
        s = unit("P", c.pkind);
    }
    Symbol *own = s->own_symbol;
    own->flags |= c.unit_flags;
    own->eflags |= c.unit_eflags;
    save_option = c.save;
    recursive_option = c.recursive;
    Symbol *v = var("V", s, c.var_flags);
    // A dummy is marked in two places, by the flag on its symbol and by a cell on the procedure's
    // dummy list. The case sets up both so that they agree.
    if (c.var_flags & ATTR_DUMMY) {
        own->proc.dummies = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *own->proc.dummies = Symbol_cell{v, nullptr};
    }

    if (c.subprogram) end_subprogram(s);
    else end_unit(s);

    EXPECT_EQ(s->save_all, c.save_all) << c.what;
    EXPECT_EQ(v->storage_class, c.storage) << c.what;
    // The streamed text is evaluated just when the assertion fails, that is, when at least one
    // message exists. Indexing element 0 is therefore valid here and in the same pattern further
    // down.
    EXPECT_TRUE(recorded().empty()) << c.what << ": " << recorded()[0].line;
}

// The save setting yields to possible recursion. With save and recursive both 1 the result is no
// SAVE-all and storage 2, but adding EATTR_NO_SELF_CALL brings back 1 and 1. PURE and ELEMENTAL
// also block SAVE-all in a module procedure, and IMPURE beside ELEMENTAL lifts that block, giving
// 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfUnitsStorage,
    testing::Values(
        Storage_case{"subroutine local", false, 2, 0, 0, 0, 0, USED, 0, 2},
        Storage_case{"main program local", false, 1, 0, 0, 0, 0, USED, 0, 1},
        Storage_case{"main program under the save setting", false, 1, 0, 0, 1, 0, USED, 1, 1},
        Storage_case{"subroutine under the save setting", false, 2, 0, 0, 1, 0, USED, 1, 1},
        Storage_case{"RECURSIVE subroutine", false, 2, ATTR_RECURSIVE, 0, 1, 0, USED, 0, 2},
        Storage_case{"recursion allowed", false, 2, 0, 0, 1, 1, USED, 0, 2},
        Storage_case{"recursion allowed, may not call itself", false, 2, 0, EATTR_NO_SELF_CALL, 1, 1,
                     USED, 1, 1},
        Storage_case{"used dummy", false, 2, 0, 0, 0, 0, USED | ATTR_DUMMY, 0, 3},
        Storage_case{"module procedure local", true, 8, 0, 0, 0, 0, USED, 0, 2},
        Storage_case{"module procedure under the save setting", true, 8, 0, 0, 1, 0, USED, 2, 1},
        Storage_case{"PURE module procedure", true, 8, 0, EATTR_PURE, 1, 0, USED, 0, 2},
        Storage_case{"ELEMENTAL module procedure", true, 8, 0, EATTR_ELEMENTAL, 1, 0, USED, 0, 2},
        Storage_case{"IMPURE ELEMENTAL module procedure", true, 8, 0,
                     EATTR_ELEMENTAL | EATTR_IMPURE, 1, 0, USED, 2, 1},
        Storage_case{"RECURSIVE module procedure", true, 8, ATTR_RECURSIVE, 0, 1, 0, USED, 0, 2}),
    Case_name());

TEST_F(EndOfUnits, SaveAllMarksCommonBlocksAndAssumedLengthFunctions)
{
    // Both settings are on for both units, so the difference between F and G comes from the units
    // themselves: the assumed length keeps SAVE-all for F, and G loses it.
    save_option = 1;
    recursive_option = 1;
    Scope *s = unit("F", 2, 3);  // CHARACTER(*) function: it may not recurse
    s->own_symbol->len = int32_t(LEN_ASSUMED);
    Symbol *c = sym("BLK", S_COMMON, s);
    s->own_symbol->flags |= ATTR_VALUE_SET;  // its value is assigned
    end_unit(s);
    EXPECT_EQ(s->save_all, 1);
    // SAVE-all reaches the common blocks of the scope too, through a flag on the block. BLK2 below
    // must not get it, because G has no SAVE-all.
    EXPECT_TRUE(c->common.common_flags & COMMON_SAVE);

    Scope *t = unit("G", 2);  // recursion allowed: no SAVE-all
    Symbol *d = sym("BLK2", S_COMMON, t);
    end_unit(t);
    EXPECT_EQ(t->save_all, 0);
    EXPECT_FALSE(d->common.common_flags & COMMON_SAVE);
}

TEST_F(EndOfUnits, SubmoduleIsSaveAll)
{
    save_option = 1;
    Scope *s = named_scope(global_scope, SCOPE_SUBMODULE, "SM", S_SUBMODULE);
    Symbol *v = var("V", s, USED);
    // A submodule is closed by the program-unit routine, and its SAVE-all state is 1, not the 2
    // that a module procedure gets.
    end_unit(s);
    EXPECT_EQ(s->save_all, 1);
    EXPECT_EQ(v->storage_class, 1);
}

TEST_F(EndOfUnits, SubmoduleEndedWhileModuleInformationIsEntered)
{
    // The variables are not checked then (the check would be an internal
    // error), but still get their storage.
    in_notpresent_module = 1;
    Scope *s = named_scope(global_scope, SCOPE_SUBMODULE, "SM", S_SUBMODULE);
    Symbol *v = var("V", s, ATTR_REFERENCED);
    end_unit(s);
    // save_option is 0 in this test, so storage class 1 does not depend on the save setting.
    EXPECT_EQ(v->storage_class, 1);
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
}

// ---------------------------------------------------------------------------
// Entities referenced from an internal procedure: the inner-reference bit
// and the host's lists.

struct Iref_case {
    const char *what;
    int pkind;        // of the host
    int save;         // save_option
    // List 1 goes with storage 12 and list 2 with storage 11. The choice follows the storage the
    // variable would have had without the inner use: 2 turns into 12, and 1 turns into 11.
    int list;         // 1 or 2: the host list expected
    uint8_t storage;  // 12 or 11
};
void PrintTo(const Iref_case &c, std::ostream *os) { *os << c.what; }

class EndOfUnitsIref : public EndOfUnits, public testing::WithParamInterface<Iref_case> {};

TEST_P(EndOfUnitsIref, HostVariableUsedInInternalProcedure)
{
    const Iref_case &c = GetParam();
    save_option = c.save;
    Scope *s = unit("HOST", c.pkind);
    Scope *i = contained(s, "INNER", 5);
    Symbol *v = var("V", s, USED);
    // The link in INNER carries the use, while V itself has no inner-reference bit yet. Ending
    // INNER has to carry that fact over to V.
    Symbol *l = link("V", i, v, ATTR_REFERENCED);

    // Must come before the end of the host. This step settles the link and sets ATTR_INNER_REF on
    // V, and the host's end then turns the bit into a list entry and a storage class.
    end_subprogram(i);
    EXPECT_EQ(l->sclass, S_REFERENCE) << c.what;
    EXPECT_EQ(l->target, v);
    EXPECT_TRUE(v->flags & ATTR_INNER_REF);

    end_unit(s);
    Symbol *host = s->own_symbol;
    const Symbol_cell *want = c.list == 1 ? host->proc.host_list1 : host->proc.host_list2;
    const Symbol_cell *other = c.list == 1 ? host->proc.host_list2 : host->proc.host_list1;
    // One entry on the expected list and none on the other: V must be neither recorded twice nor
    // put on both lists.
    EXPECT_EQ(count_on(want, v), 1) << c.what;
    EXPECT_FALSE(on(other, v)) << c.what;
    EXPECT_EQ(v->storage_class, c.storage) << c.what;
    EXPECT_TRUE(recorded().empty()) << c.what << ": " << recorded()[0].line;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndOfUnitsIref,
                         testing::Values(Iref_case{"subroutine", 2, 0, 1, 12},
                                         Iref_case{"SAVE-all subroutine", 2, 1, 2, 11},
                                         Iref_case{"main program", 1, 0, 2, 11}),
    Case_name());

TEST_F(EndOfUnits, EntryResultPassesInnerReferenceToUnitResult)
{
    Scope *s = unit("F", 2, DT_REAL);
    Symbol *f = s->own_symbol;
    f->flags |= ATTR_HAS_ENTRIES;
    Symbol *r = var("R", s, ATTR_VALUE_SET, DT_REAL);
    // A result variable and its function point at each other, through target one way and result_of
    // the other. The ENTRY below is tied to its result ER in the same manner.
    f->target = r;
    r->result_of = f;
    Symbol *e = sym("E", S_ENTRY, global_scope);
    e->entry.procedure = f;
    e->type = DT_REAL;
    // Just ER has the inner-reference bit. R starts without it, so finding it on R after the end
    // shows that it was passed on.
    Symbol *er = var("ER", s, ATTR_VALUE_SET | ATTR_INNER_REF, DT_REAL);
    er->result_of = e;
    e->target = er;

    end_unit(s);
    EXPECT_TRUE(r->flags & ATTR_INNER_REF);
    // Either list will do, so the two counts are added. What matters is a single entry for R and,
    // below, none for ER.
    EXPECT_EQ(count_on(f->proc.host_list1, r) + count_on(f->proc.host_list2, r), 1);
    EXPECT_FALSE(on(f->proc.host_list1, er) || on(f->proc.host_list2, er));
}

TEST_F(EndOfUnits, OwnSymbolInItsOwnTableIsCheckedOnce)
{
    // An external function whose symbol stands in its own table as well as
    // in the global one; its value is never assigned.
    Scope *s = unit("FN", 2, DT_REAL);
    // The symbol can now be met twice, as the scope's own symbol and as a member of its table. The
    // end must treat both as one, or 1135 would be reported twice.
    store_symbol(s->own_symbol, s);
    end_unit(s);
    EXPECT_EQ(numbers(), std::vector<int>{1135});
}

TEST_F(EndOfUnits, OwnSymbolInItsOwnTableIsRecordedOnce)
{
    // The same function, its name used in an internal procedure.
    Scope *s = unit("FN", 2, DT_REAL);
    Symbol *fn = s->own_symbol;
    store_symbol(fn, s);
    // Apart from having a value set nowhere, FN now counts as used from inside. This bit is the
    // one difference from the test above, and with it 1135 is no longer expected.
    fn->flags |= ATTR_INNER_REF;
    end_unit(s);
    // Meeting the symbol both as own symbol and in the table must still give a single entry over
    // the two lists.
    EXPECT_EQ(count_on(fn->proc.host_list1, fn) + count_on(fn->proc.host_list2, fn), 1);
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
}

// ---------------------------------------------------------------------------
// Names of an internal procedure's scope left unclassified: 1107.

struct Name_case {
    const char *what;
    uint32_t flags;
    uint32_t eeflags;
    int syntax;        // syntax_error
    bool message;      // 1107 expected
};
void PrintTo(const Name_case &c, std::ostream *os) { *os << c.what; }

class EndOfUnitsNames : public EndOfUnits, public testing::WithParamInterface<Name_case> {};

TEST_P(EndOfUnitsNames, UnclassifiedNameOfInternalProcedure)
{
    const Name_case &c = GetParam();
    Scope *s = unit("HOST", 2);
    Scope *i = contained(s, "INNER", 5);
    Symbol *x = sym("X", S_NAME, i);
    x->flags = c.flags;
    x->eeflags = c.eeflags;

    // The end of the internal procedure leaves X open, because the name might still turn out to be
    // a sibling. The end of the host makes it a variable.
    end_subprogram(i);
    EXPECT_EQ(x->sclass, S_NAME) << c.what << ": left for the host";

    // Set between the two end calls because the decision about 1107 is made at the end of the
    // host.
    syntax_error = c.syntax;
    end_unit(s);
    EXPECT_EQ(x->sclass, S_VARIABLE) << c.what;
    // X was created without a type, so a nonzero type shows that implicit typing was applied when
    // it became a variable.
    EXPECT_NE(x->type, 0u) << c.what;
    EXPECT_EQ(x->storage_class, 2) << c.what;
    EXPECT_EQ(numbers(), c.message ? std::vector<int>{1107} : std::vector<int>{}) << c.what;
    if (c.message) {
        EXPECT_EQ(recorded()[0].msg_class, MC_WARNING);
        EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{P(x)});
    }
}

// 1107 is for a name that is referenced and nothing else. TARGET, use as an actual argument or use
// as a pointer initialisation target each silence it, and so does an earlier syntax error. The
// name becomes a typed variable with storage 2 in every case.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfUnitsNames,
    testing::Values(Name_case{"only referenced", 0, EE_REFERENCED, 0, true},
                    Name_case{"only referenced after a syntax error", 0, EE_REFERENCED, 1, false},
                    Name_case{"referenced TARGET", ATTR_TARGET, EE_REFERENCED, 0, false},
                    Name_case{"passed as an actual argument", ATTR_ACTUAL_ARG, 0, 0, false},
                    Name_case{"target of a pointer initialisation", ATTR_PTR_INIT_TARGET, 0, 0,
                              false}),
    Case_name());

TEST_F(EndOfUnits, UnclassifiedNameTakesSaveAllStorage)
{
    save_option = 1;
    Scope *s = unit("HOST", 2);
    Scope *i = contained(s, "INNER", 5);
    // INNER is not ended in this test, so its SAVE-all state is not worked out and has to be set
    // by hand. The host's end must use the state of the procedure that holds the name, not that of
    // the host.
    i->save_all = 1;
    Symbol *x = sym("X", S_NAME, i);
    x->flags = ATTR_ACTUAL_ARG;
    // A SAVEd name of a procedure without SAVE-all is static all the same.
    Scope *j = contained(s, "OTHER", 5);
    Symbol *y = sym("Y", S_NAME, j);
    y->flags = ATTR_ACTUAL_ARG | ATTR_SAVE;
    end_unit(s);
    EXPECT_EQ(x->sclass, S_VARIABLE);
    EXPECT_EQ(x->storage_class, 1);
    EXPECT_EQ(y->sclass, S_VARIABLE);
    EXPECT_EQ(j->save_all, 0);
    EXPECT_EQ(y->storage_class, 1);
}

// ---------------------------------------------------------------------------
// Sibling internal procedures.

TEST_F(EndOfUnits, InternalProcedurePassedFromSibling)
{
    Scope *s = unit("HOST", 2);
    Scope *a = contained(s, "A", 5);
    Scope *b = contained(s, "B", 5);
    Symbol *pa = a->own_symbol, *pb = b->own_symbol;
    // B passes A as an argument, but at that point A is just an unclassified name in B's table, a
    // separate symbol from the procedure pa.
    Symbol *name = sym("A", S_NAME, b);
    name->flags = ATTR_ACTUAL_ARG;

    end_subprogram(a);
    end_subprogram(b);
    // Ending both internal procedures is not enough. The name is settled against the sibling list
    // when the host ends.
    EXPECT_EQ(name->sclass, S_NAME);
    end_unit(s);

    EXPECT_EQ(name->sclass, S_REFERENCE);
    EXPECT_EQ(name->target, pa);
    // The use is recorded on the procedure itself. The name in B becomes a mere reference, so
    // later steps that look at pa would otherwise not see that it is passed around.
    EXPECT_TRUE(pa->flags & ATTR_ACTUAL_ARG);
    EXPECT_TRUE(pa->flags & ATTR_INNER_REF);
    ASSERT_EQ(numbers(), std::vector<int>{1153});
    EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2008);
    // The arguments are the name as it stands in the sibling, then the procedure that passes it,
    // not the procedure that is passed.
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{P(name), P(pb)}));
}

TEST_F(EndOfUnits, SiblingNamesBecomeReferences)
{
    Scope *s = unit("HOST", 2);
    Scope *a = contained(s, "A", 5);
    Scope *b = contained(s, "B", 5);
    Symbol *pa = a->own_symbol, *pb = b->own_symbol;
    Symbol *to_a = link("A", b, pa, ATTR_INVOKED);    // a link to the sibling
    // The kind is still unknown, so the scan has to match it by name. It must end as a reference
    // to pb and keep its own ATTR_INVOKED.
    Symbol *to_b = proc("B", a, 0, ATTR_INVOKED);      // a procedure not yet known
    Symbol *init = sym("C", S_NAME, a);                // names no sibling
    init->flags = ATTR_ACTUAL_ARG;
    Symbol *held = sym("B", S_NAME, b);                // B's own name: the procedure itself
    (void)held;

    Symbol_cell *siblings = s->own_symbol->proc.internal_procs;
    // The first argument selects the procedure whose scope is scanned, and the second is the list
    // to match against. B is scanned before A although it was added later: the outcome must not
    // depend on that order.
    scan_internal(pb, siblings, nullptr, nullptr);
    scan_internal(pa, siblings, nullptr, nullptr);
    EXPECT_EQ(to_a->sclass, S_REFERENCE);
    EXPECT_EQ(to_a->target, pa);
    EXPECT_EQ(to_b->sclass, S_REFERENCE);
    EXPECT_EQ(to_b->target, pb);
    EXPECT_TRUE(to_b->flags & ATTR_INVOKED);
    EXPECT_EQ(init->sclass, S_NAME);
    // A plain call from a sibling does not set the inner-reference bit. Passing the procedure as
    // an argument or naming it as a pointer target does, as the neighbouring tests check.
    EXPECT_FALSE(pa->flags & ATTR_INNER_REF);
    EXPECT_TRUE(recorded().empty());
    // The scan visits other scopes but has to leave the global one current again.
    EXPECT_EQ(current_scope, global_scope);
}

TEST_F(EndOfUnits, SiblingNamedAsPointerTargetAndDataObjectsLeftAlone)
{
    Scope *s = unit("HOST", 2);
    Scope *a = contained(s, "A", 5);
    Scope *b = contained(s, "B", 5);
    Scope *c = contained(s, "C", 5);
    Symbol *target = sym("A", S_NAME, b);
    target->flags = ATTR_PTR_INIT_TARGET;
    Symbol *dummy = sym("A", S_NAME, c);  // a dummy of C that happens to be named A
    // ATTR_ACTUAL_ARG alone would make this name a reference to the sibling A. ATTR_DUMMY has to
    // win, because the name then denotes C's own data object.
    dummy->flags = ATTR_DUMMY | ATTR_ACTUAL_ARG;

    Symbol_cell *siblings = s->own_symbol->proc.internal_procs;
    scan_internal(b->own_symbol, siblings, nullptr, nullptr);
    scan_internal(c->own_symbol, siblings, nullptr, nullptr);
    EXPECT_EQ(target->sclass, S_REFERENCE);
    EXPECT_EQ(target->target, a->own_symbol);
    // The mask compares two bits at once: the pointer-target flag copied from the name, and the
    // inner-reference bit added by the scan.
    EXPECT_EQ(a->own_symbol->flags & (ATTR_PTR_INIT_TARGET | ATTR_INNER_REF),
              ATTR_PTR_INIT_TARGET | ATTR_INNER_REF);
    EXPECT_EQ(dummy->sclass, S_NAME);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(EndOfUnits, SiblingPassedWithoutQueueIsReportedAtOnce)
{
    Scope *s = unit("HOST", 2);
    Scope *a = contained(s, "A", 5);
    Scope *b = contained(s, "B", 5);
    Symbol *name = sym("A", S_NAME, b);
    name->flags = ATTR_ACTUAL_ARG;
    // With a queue address as fourth argument the message is held until process_symbol_messages
    // runs. With a null one, as in the second half, it is recorded during the scan.
    Queued_message *queue = nullptr;
    scan_internal(b->own_symbol, s->own_symbol->proc.internal_procs, nullptr, &queue);
    EXPECT_TRUE(recorded().empty());
    ASSERT_NE(queue, nullptr);
    process_symbol_messages(&queue);
    EXPECT_EQ(numbers(), std::vector<int>{1153});

    // Cleared so that the second check sees the 1153 of the unqueued scan and not the one just
    // flushed.
    recorded().clear();
    Scope *c = contained(s, "C", 5);
    Symbol *again = sym("A", S_NAME, c);
    again->flags = ATTR_ACTUAL_ARG;
    scan_internal(c->own_symbol, s->own_symbol->proc.internal_procs, nullptr, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1153});
    EXPECT_EQ(a->own_symbol->flags & ATTR_ACTUAL_ARG, ATTR_ACTUAL_ARG);
}

TEST_F(EndOfUnits, SiblingNamesAreSettledInSiblingListOrder)
{
    // Whatever order the names stand in the table, the reports (and the
    // links) follow the order of the host's list of internal procedures.
    Scope *s = unit("HOST", 2);
    std::vector<Symbol *> procs;
    // Gives the list S0 to S8 in that order, with Z added at its end.
    for (int i = 0; i < 9; ++i) procs.push_back(contained(s, "S" + std::to_string(i), 5)->own_symbol);
    Scope *z = contained(s, "Z", 5);
    std::vector<Symbol *> names;
    // The names enter Z's table in a scrambled order, so a scan that followed the table would
    // report S4 first instead of S0.
    for (int i : {4, 0, 8, 2, 6, 1, 7, 3, 5}) {
        Symbol *x = sym("S" + std::to_string(i), S_NAME, z);
        x->flags = ATTR_ACTUAL_ARG;
        names.push_back(x);
    }
    // The expected order is read from the sibling list itself instead of being written out. For
    // this setup it is the names S0, S1 and so on up to S8. Z is left out, being the procedure
    // that is scanned.
    std::vector<uint64_t> expected;
    for (Symbol_cell *c = s->own_symbol->proc.internal_procs; c != nullptr; c = c->next)
        for (Symbol *x : names)
            if (c->sym != z->own_symbol && x->name == c->sym->name) expected.push_back(P(x));

    scan_internal(z->own_symbol, s->own_symbol->proc.internal_procs, nullptr, nullptr);
    // Stops the test on a wrong count, so the comparison below always has one report for each
    // name.
    ASSERT_EQ(recorded().size(), names.size());
    std::vector<uint64_t> reported;
    for (const auto &m : recorded()) {
        EXPECT_EQ(m.number, 1153);
        reported.push_back(m.args.at(0));
    }
    EXPECT_EQ(reported, expected);
    for (Symbol *x : names) {
        EXPECT_EQ(x->sclass, S_REFERENCE);
        EXPECT_EQ(x->target->name, x->name);
        EXPECT_TRUE(x->target->flags & ATTR_ACTUAL_ARG);
    }
}

TEST_F(EndOfUnits, SiblingLinkToSomethingElseIsAnInternalError)
{
    Scope *s = unit("HOST", 2);
    contained(s, "A", 5);
    Scope *b = contained(s, "B", 5);
    Symbol *other = var("OTHER", s, USED);
    // The link is spelled like the sibling A but points at OTHER, so name and target contradict
    // each other. The scan must stop with a panic rather than pick one of them.
    link("A", b, other, ATTR_INVOKED);
    EXPECT_PANIC(scan_internal(b->own_symbol, s->own_symbol->proc.internal_procs, nullptr, nullptr),
                 "Hostref A not A");
}

TEST_F(EndOfUnits, PendingProcedureNamingHostProcedureBecomesReference)
{
    Scope *s = unit("HOST", 2);
    Scope *i = contained(s, "INNER", 5);
    Symbol *q = proc("Q", s, 4, ATTR_INVOKED);
    // Kind 12 is PK_PENDING, as the check on bound shows. The host has its own procedure Q, so the
    // pending name is to become a reference to that one.
    Symbol *pending = proc("Q", i, 12, 0);
    // A type of the internal procedure binding the pending name.
    Symbol *t = sym("T", S_TYPE, i);
    i->first_type = i->last_type = t;
    Symbol *b = sym("QB", S_TBP, nullptr);
    // The binding holds a direct pointer to the pending symbol. Once that symbol is a mere
    // reference, the binding has to be moved to Q, or it would go on naming a symbol that is no
    // longer a procedure.
    b->tbp.procedure = pending;
    t->dt.bindings = b;
    // SIN matches no procedure of the host but is an intrinsic, so it leaves the pending state.
    // UNDEFINED carries the type-bound flag and is expected to stay pending.
    Symbol *other = proc("SIN", i, 12, 0, 0);
    Symbol *bound = proc("UNDEFINED", i, 12, 0);
    bound->eeflags = EEATTR_TYPE_BOUND;

    scan_internal(i->own_symbol, s->own_symbol->proc.internal_procs, nullptr, nullptr);
    EXPECT_EQ(pending->sclass, S_REFERENCE);
    EXPECT_EQ(pending->target, q);
    EXPECT_TRUE(q->flags & ATTR_INNER_REF);
    EXPECT_EQ(b->tbp.procedure, q);
    EXPECT_EQ(other->pkind, PK_INTRINSIC);
    EXPECT_EQ(bound->pkind, PK_PENDING);
    EXPECT_EQ(numbers(), std::vector<int>{1657});
}

// ---------------------------------------------------------------------------
// Module procedures.

TEST_F(EndOfUnits, ModuleProcedureScan)
{
    Scope *m = module("M");
    Scope *p1 = contained(m, "P1", 8);
    Scope *p2 = contained(m, "P2", 8);
    Scope *inner = contained(p1, "INNER", 5);
    Symbol *forward = proc("P2", p1, 0, ATTR_INVOKED);  // met before P2 was known
    Symbol *x = sym("X", S_NAME, p1);
    x->eeflags = EE_REFERENCED;
    Symbol *y = sym("Y", S_NAME, inner);
    y->eeflags = EE_REFERENCED;
    // Set by hand because INNER is not ended here. It explains the two results below: Y gets
    // storage 1 from this state, while X in P1 gets 2.
    inner->save_all = 2;

    Queued_message *queue = nullptr;
    current_scope = m;
    // One call covers P1 and the procedure inside it. P2 is on the module's list by now, so the
    // forward call can be settled.
    scan_modproc(p1->own_symbol, m->own_symbol, &queue);
    EXPECT_EQ(current_scope, m);
    EXPECT_EQ(forward->sclass, S_REFERENCE);
    EXPECT_EQ(forward->target, p2->own_symbol);
    EXPECT_EQ(x->sclass, S_VARIABLE);
    EXPECT_EQ(x->storage_class, 2);
    EXPECT_EQ(y->sclass, S_VARIABLE);
    EXPECT_EQ(y->storage_class, 1);
    process_symbol_messages(&queue);
    // 1107 only in the module procedure's own scope.
    ASSERT_EQ(numbers(), std::vector<int>{1107});
    EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{P(x)});
}

TEST_F(EndOfUnits, ModuleProcedureLinkRecordsItsEntityInItsOwnScope)
{
    // A module procedure whose name, standing for its result, is used in
    // its internal procedure: settled at the end of the module, the name is
    // recorded on the module procedure's own lists.
    Scope *m = module("M");
    Scope *f = contained(m, "F", 8, DT_REAL);
    Scope *inner = contained(f, "INNER", 5);
    Symbol *fn = f->own_symbol;
    // The link carries ATTR_VALUE_SET: INNER assigns to F, which stands for the function's result.
    Symbol *l = link("F", inner, fn, ATTR_VALUE_SET);

    current_scope = m;
    // INNER was never ended, so its link is still S_HOSTREF. The scan has to settle it, and it
    // must use F's lists although the module is the current scope.
    scan_modproc(fn, m->own_symbol, nullptr);
    EXPECT_EQ(l->sclass, S_REFERENCE);
    EXPECT_TRUE(fn->flags & ATTR_INNER_REF);
    EXPECT_EQ(count_on(fn->proc.host_list1, fn), 1);
}

// ---------------------------------------------------------------------------
// Statement functions.

class EndOfUnitsStmtFn : public EndOfUnits {
protected:
    // A statement-function definition head F(args), the arguments of the
    // given node types.
    Inode head(const std::vector<uint32_t> &arguments)
    {
        Inode list = 0;
        // Node 0 means an empty list, so the first argument starts the list and later ones are
        // appended. With no arguments at all the head is created without a child, as the "without
        // arguments" case needs.
        for (uint32_t t : arguments) list = list == 0 ? PT_create(t, 0) : PT_append(list, PT_create(t, 0));
        return list == 0 ? PT_create(NODE_FUNCTION_REFERENCE, 0) : PT_new(NODE_FUNCTION_REFERENCE, list);
    }
};

TEST_F(EndOfUnitsStmtFn, TwoDefinitionsReportedOnceAtTheSecond)
{
    Scope *s = unit("U", 2);
    current_scope = s;
    Symbol *f = proc("F", s, 0, ATTR_INVOKED, 0);
    // The recorder takes a symbol-table index, not a pointer, hence the conversion.
    Symptr fp = find_symptr(f);
    set_maybe_stmt_fn(fp, head({NODE_NAME}));
    set_maybe_stmt_fn(fp, head({NODE_NAME}));
    ASSERT_NE(f->proc.stmtfn_defn, nullptr);
    ASSERT_NE(f->proc.stmtfn_defn->next, nullptr);
    // A repeated definition keeps its place but has node 0. The place is what the message needs.
    EXPECT_EQ(f->proc.stmtfn_defn->next->node, 0u);
    // The places the lexer would have given.
    yyinfc[1] = Line_info{0, S("prog.f90")};
    f->proc.stmtfn_defn->file = 1;
    f->proc.stmtfn_defn->line = 10;
    f->proc.stmtfn_defn->next->file = 1;
    f->proc.stmtfn_defn->next->line = 20;

    end_unit(s);
    ASSERT_EQ(numbers(), std::vector<int>{1869});
    EXPECT_NE(recorded()[0].line.find("prog.f90, line 20:"), std::string::npos) << recorded()[0].line;
    EXPECT_NE(recorded()[0].line.find("already defined at line 10 of prog.f90"), std::string::npos)
        << recorded()[0].line;
    // A name defined twice is not turned into a statement function.
    EXPECT_NE(f->pkind, PK_STMT_FN);
    EXPECT_EQ(ecsp, -1);
}

TEST_F(EndOfUnitsStmtFn, FirstDefinitionInUnknownFileNamesTheMainFile)
{
    mainfilename = "main.f90";
    Scope *s = unit("U", 2);
    current_scope = s;
    Symbol *f = proc("F", s, 0, ATTR_INVOKED, 0);
    set_maybe_stmt_fn(find_symptr(f), head({NODE_NAME}));
    set_maybe_stmt_fn(find_symptr(f), head({NODE_NAME}));
    set_maybe_stmt_fn(find_symptr(f), head({NODE_NAME}));
    f->proc.stmtfn_defn->file = 5000;  // no such file
    f->proc.stmtfn_defn->line = 3;
    end_unit(s);
    // Three definitions give two reports, one for each after the first. File number 5000 cannot be
    // looked up, so the text falls back to mainfilename.
    ASSERT_EQ(numbers(), (std::vector<int>{1869, 1869}));
    EXPECT_NE(recorded()[0].line.find("at line 3 of main.f90"), std::string::npos) << recorded()[0].line;
}

struct Stmt_fn_case {
    const char *what;
    std::vector<uint32_t> arguments;
    uint32_t flags;
    int pkind;                  // expected
    std::vector<int> messages;  // expected
};
void PrintTo(const Stmt_fn_case &c, std::ostream *os) { *os << c.what; }

class EndOfUnitsStmtFnCases : public EndOfUnitsStmtFn, public testing::WithParamInterface<Stmt_fn_case> {};

TEST_P(EndOfUnitsStmtFnCases, OneDefinition)
{
    const Stmt_fn_case &c = GetParam();
    Scope *s = unit("U", 2);
    current_scope = s;
    Symbol *f = proc("F", s, 0, c.flags, 0);
    set_maybe_stmt_fn(find_symptr(f), head(c.arguments));
    end_unit(s);
    EXPECT_EQ(f->pkind, c.pkind) << c.what;
    EXPECT_EQ(numbers(), c.messages) << c.what;
    if (c.pkind == PK_STMT_FN) {
        // F was created untyped, and by the default implicit rules its first letter makes it REAL.
        EXPECT_EQ(f->type, DT_REAL) << c.what;
    }
}

// An unused definition still becomes a statement function but draws 1113. With bad syntax the name
// falls back to an implicit external procedure and draws 1941.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfUnitsStmtFnCases,
    testing::Values(Stmt_fn_case{"used", {NODE_NAME, NODE_NAME}, ATTR_INVOKED, PK_STMT_FN, {}},
                    Stmt_fn_case{"without arguments", {}, ATTR_INVOKED, PK_STMT_FN, {}},
                    Stmt_fn_case{"never used", {NODE_NAME}, 0, PK_STMT_FN, {1113}},
                    Stmt_fn_case{"bad syntax", {NODE_NAME, NODE_CONSTANT}, ATTR_INVOKED,
                                 PK_IMPLICIT_EXTERNAL, {1941}}),
    Case_name());

TEST_F(EndOfUnitsStmtFn, ExplicitlyTypedStatementFunctionOfInternalProcedureIsKept)
{
    // A typed statement function of an internal procedure survives the end
    // of that procedure, and the scan of its host makes it one.
    Scope *s = unit("HOST", 2);
    Scope *i = contained(s, "INNER", 5);
    current_scope = i;
    // The explicit INTEGER type differs from the REAL that the letter F would give, so the last
    // type check shows that the declared type was kept and not replaced by an implicit one.
    Symbol *f = proc("F", i, 0, ATTR_INVOKED | ATTR_EXPLICIT_TYPE, DT_INTEGER);
    set_maybe_stmt_fn(find_symptr(f), head({NODE_NAME}));
    end_subprogram(i);
    // Still undecided after its own procedure has ended. Giving it an external kind at this point
    // would stop the host's scan from making it a statement function.
    EXPECT_EQ(f->pkind, PK_UNKNOWN);
    end_unit(s);
    EXPECT_EQ(f->pkind, PK_STMT_FN);
    EXPECT_EQ(f->type, DT_INTEGER);
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
}

struct Misuse_case {
    const char *what;
    int sclass;
    int pkind;
    uint32_t type;
    int message;
};
void PrintTo(const Misuse_case &c, std::ostream *os) { *os << c.what; }

class EndOfUnitsStmtFnMisuse : public EndOfUnitsStmtFn, public testing::WithParamInterface<Misuse_case> {};

TEST_P(EndOfUnitsStmtFnMisuse, AssignmentToProcedureThatCannotBeOne)
{
    const Misuse_case &c = GetParam();
    Scope *s = unit("U", 2);
    current_scope = s;
    Symbol *x = sym("X", c.sclass, s);
    x->pkind = uint8_t(c.pkind);
    x->type = c.type;
    set_maybe_stmt_fn(find_symptr(x), head({NODE_NAME}));
    // No scope is ended here. The message comes straight from the recorder, and the flag checked
    // next marks the symbol as already reported.
    EXPECT_EQ(numbers(), std::vector<int>{c.message}) << c.what;
    EXPECT_TRUE(x->eflags & EATTR_ERROR_REPORTED) << c.what;
    // An ENTRY keeps its data in a different member, so proc is read just for procedures. No
    // definition may be stored for a rejected one.
    if (c.sclass == S_PROCEDURE) {
        EXPECT_EQ(x->proc.stmtfn_defn, nullptr) << c.what;
    }
}

// The message depends on the type, not on the kind of procedure. Functions, ENTRY included, give
// 1940, while subroutines give 3086, and type 17, a subroutine with alternate returns, counts
// among them.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfUnitsStmtFnMisuse,
    testing::Values(Misuse_case{"dummy function", S_PROCEDURE, 3, DT_REAL, 1940},
                    Misuse_case{"external function", S_PROCEDURE, 4, DT_REAL, 1940},
                    Misuse_case{"intrinsic", S_PROCEDURE, 6, DT_REAL, 1940},
                    Misuse_case{"module function", S_PROCEDURE, 8, DT_REAL, 1940},
                    Misuse_case{"interface function", S_PROCEDURE, 10, DT_REAL, 1940},
                    Misuse_case{"module subroutine", S_PROCEDURE, 8, DT_SUBROUTINE, 3086},
                    Misuse_case{"subroutine with alternate returns", S_PROCEDURE, 10, 17, 3086},
                    Misuse_case{"function ENTRY", S_ENTRY, 0, DT_REAL, 1940},
                    Misuse_case{"subroutine ENTRY", S_ENTRY, 0, DT_SUBROUTINE, 3086}),
    Case_name());

TEST_F(EndOfUnitsStmtFn, DefinitionOfNonProcedureIsAnInternalError)
{
    Scope *s = unit("U", 2);
    current_scope = s;
    Symbol *v = var("V", s, 0);
    // V is neither a procedure nor an ENTRY. Callers have to sort out such names beforehand,
    // because the recorder panics on them instead of reporting a message.
    EXPECT_PANIC(set_maybe_stmt_fn(find_symptr(v), head({NODE_NAME})), "stmtfn not a proc?");
}

// ---------------------------------------------------------------------------
// End-of-unit messages and completions.

TEST_F(EndOfUnits, ProcedureNamedLikeCommonBlockReportedOnce)
{
    Scope *s = unit("U", 2);
    // An invoked procedure of kind 4 shares its name with a common block and draws 1151. BLK2 has
    // the same clash but names an internal procedure, so the total stays at one.
    Symbol *p = proc("BLK", s, 4, ATTR_INVOKED);
    sym("BLK", S_COMMON, s);
    Scope *i = contained(s, "BLK2", 5);  // an internal procedure is no global one
    sym("BLK2", S_COMMON, s);
    (void)i;
    end_unit(s);
    ASSERT_EQ(numbers(), std::vector<int>{1151});
    EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{P(p)});
}

TEST_F(EndOfUnits, MissingLabels)
{
    Scope *s = unit("U", 2);
    Symbol *missing = sym("10", S_LABEL, s);
    Symbol *defined = sym("20", S_LABEL, s);
    defined->label.def_file = 0;
    defined->label.def_line = 7;
    Symbol *alternate = sym("*1", S_LABEL, s);
    // An alternate-return entry stands in the label table but is not a label to be defined, so it
    // must be left out of the check.
    alternate->label.alt_return = -1;
    end_unit(s);
    ASSERT_EQ(numbers(), std::vector<int>{1150});
    EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{P(missing)});

    recorded().clear();
    Scope *m = module("M");
    Scope *p = contained(m, "P", 8);
    sym("30", S_LABEL, p);
    // The same check has to run at the end of a subprogram, not just at that of a program unit.
    end_subprogram(p);
    EXPECT_EQ(numbers(), std::vector<int>{1150});
}

TEST_F(EndOfUnits, ReferencesTakeTheirEntitysDeclaration)
{
    Scope *m = module("M");
    Symbol *mv = var("MV", m, ATTR_POINTER | USED, DT_REAL);
    mv->kind = 8;
    mv->len = 0;
    arrayinfo *ai = static_cast<arrayinfo *>(malloc90(sizeof(arrayinfo)));
    mv->ai = ai;
    Scope *s = unit("U", 2);
    // The reference starts with just a target. Type, kind, array information and attributes are
    // all to be filled in from MV when the unit ends.
    Symbol *r = reference("MV", s, mv);
    r->flags = ATTR_REFERENCED;
    // An untyped ENTRY of the unit reached through a reference.
    Symbol *e = sym("E", S_ENTRY, global_scope);
    e->entry.procedure = s->own_symbol;
    // E has no type yet, so the end must type the ENTRY first and copy afterwards. In the other
    // order the reference would stay untyped.
    Symbol *re = reference("E", s, e);
    Symbol *mp = sym("MP", S_MODPROC, s);

    end_unit(s);
    EXPECT_EQ(r->type, DT_REAL);
    EXPECT_EQ(r->kind, 8);
    // Compares pointers: the reference shares the entity's array information and has no copy of
    // its own.
    EXPECT_EQ(r->ai, ai);
    EXPECT_TRUE(r->flags & ATTR_POINTER);
    EXPECT_EQ(e->type, DT_REAL);  // E: REAL by default
    EXPECT_EQ(re->type, DT_REAL);
    // MP is declared as a module procedure, but nothing in the unit settles it, and 1123 is the
    // one message of this test.
    ASSERT_EQ(numbers(), std::vector<int>{1123});
    EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{P(mp)});
}

TEST_F(EndOfUnits, PendingProcedures)
{
    Scope *s = unit("U", 2);
    Symbol *sin = proc("SIN", s, 12, ATTR_INVOKED, 0);
    Symbol *mine = proc("MINE", s, 12, ATTR_INVOKED, 0);
    Symbol *bound = proc("BOUND", s, 12, 0, 0);
    bound->eeflags = EEATTR_TYPE_BOUND;
    end_unit(s);
    EXPECT_EQ(sin->pkind, PK_INTRINSIC);
    // MINE is no intrinsic and drops to the unknown kind. It is not made an implicit external,
    // unlike EXT in the next test, which starts out as unknown.
    EXPECT_EQ(mine->pkind, PK_UNKNOWN);
    EXPECT_EQ(mine->type, 0u);  // nothing further is done for it
    EXPECT_EQ(numbers(), std::vector<int>{1657});
}

TEST_F(EndOfUnits, UndefinedDerivedTypeAndIntrinsicKinds)
{
    Scope *s = unit("U", 2);
    Symbol *t = sym("T", S_TYPE, s);
    Symbol *abs_ = proc("ABS", s, 0, ATTR_INVOKED, 0);
    Symbol *ext = proc("EXT", s, 0, ATTR_INVOKED, 0);
    end_unit(s);
    EXPECT_EQ(abs_->pkind, PK_INTRINSIC);
    // A nonzero index shows that ABS was found among the intrinsics and not merely given the kind.
    EXPECT_NE(abs_->proc.intrinsic_index, 0);
    EXPECT_EQ(ext->pkind, PK_IMPLICIT_EXTERNAL);
    EXPECT_EQ(ext->type, DT_REAL);
    // T has no definition in the unit and is reported once. ABS and EXT are settled without a
    // message.
    ASSERT_EQ(numbers(), std::vector<int>{1147});
    EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{P(t)});
}

TEST_F(EndOfUnits, QueuedMessagesComeOutByName)
{
    Scope *s = unit("U", 2);
    sym("T", S_TYPE, s);
    sym("AA", S_MODPROC, s);
    sym("10", S_LABEL, s);
    end_unit(s);
    // The symbols were created as T, AA, 10 but are reported as 10, AA, T, since digits sort
    // before letters. Messages from different checks share one queue and are ordered together.
    ASSERT_EQ(numbers(), (std::vector<int>{1150, 1123, 1147}));
}

// ---------------------------------------------------------------------------
// The end of a subprogram.

struct Link_case {
    const char *what;
    uint32_t flags;        // on the link
    int entity_class;      // of the host's host entity
    bool direct;           // the link points straight at the parent's symbol
    bool resolved;
};
void PrintTo(const Link_case &c, std::ostream *os) { *os << c.what; }

class EndOfUnitsLinks : public EndOfUnits, public testing::WithParamInterface<Link_case> {};

TEST_P(EndOfUnitsLinks, HostLinksResolvedAtTheEndOfASubprogram)
{
    const Link_case &c = GetParam();
    Scope *m = module("M");
    Symbol *e = sym("E", c.entity_class, m);
    e->type = DT_INTEGER;
    Scope *p = contained(m, "P", 8);
    Scope *i = contained(p, "INNER", 5);
    Symbol *target = e;
    // Builds a chain of two links, from INNER to P and from P to the module's entity. In the
    // direct case there is no middle link, and INNER's link is pointed at a variable of P instead.
    if (!c.direct) target = link("E", p, e, 0);
    Symbol *l = link("E", i, c.direct ? e : target, c.flags);
    if (c.direct) l->target = sym("E", S_VARIABLE, p);  // a variable of the parent
    end_subprogram(i);
    EXPECT_EQ(l->sclass, c.resolved ? S_REFERENCE : S_HOSTREF) << c.what;
}

// A variable further out that is just referenced stays an open link. Setting it, or its being a
// constant, settles the link at once, and so does a target that belongs to the parent itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfUnitsLinks,
    testing::Values(Link_case{"set variable", ATTR_VALUE_SET, S_VARIABLE, false, true},
                    Link_case{"referenced constant", ATTR_REFERENCED, S_PARAMETER, false, true},
                    Link_case{"referenced variable further out", ATTR_REFERENCED, S_VARIABLE, false,
                              false},
                    Link_case{"symbol of the parent", ATTR_REFERENCED, S_VARIABLE, true, true}),
    Case_name());

TEST_F(EndOfUnits, InterfaceBodyTakesHostType)
{
    Scope *s = unit("U", 2);
    Symbol *host_type = sym("T", S_TYPE, s);
    // Gives the host's T a scope of its own. The T in the interface body has none, so it can be
    // taken as another mention of the host's type.
    host_type->dt.own_scope = create_new_scope(s, SCOPE_DERIVED_TYPE, nullptr);
    Scope *body = named_scope(s, SCOPE_PROGRAM_UNIT, "F", S_PROCEDURE);
    Symbol *f = body->own_symbol;
    f->pkind = PK_INTERFACE;
    Symbol *local_type = sym("T", S_TYPE, body);
    Symptr lt = find_symptr(local_type);
    // Types are stored as table indices, so the function result and the dummy both name the local
    // T. Both must be moved to the host's T once the local symbol is a reference.
    f->type = lt;
    f->flags = ATTR_EXPLICIT_TYPE;
    Symbol *arg = var("A", body, ATTR_DUMMY, lt);
    f->proc.dummies = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *f->proc.dummies = Symbol_cell{arg, nullptr};

    end_subprogram(body);
    EXPECT_EQ(local_type->sclass, S_REFERENCE);
    EXPECT_EQ(local_type->target, host_type);
    // The reference remembers the class it had before, here a type.
    EXPECT_EQ(local_type->ref.asked_class, uint32_t(S_TYPE));
    EXPECT_EQ(f->type, find_symptr(host_type));
    EXPECT_EQ(arg->type, find_symptr(host_type));
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
}

TEST_F(EndOfUnits, EntryWithoutResultReferencedFromInnerScopeRecordsTheUnit)
{
    Scope *m = module("M");
    Scope *p = contained(m, "F", 8, DT_REAL);
    Symbol *f = p->own_symbol;
    f->flags |= ATTR_HAS_ENTRIES | ATTR_VALUE_SET;
    // The ENTRY stands in the module's table and has no result variable. F reaches it through the
    // reference added below.
    Symbol *e = sym("E", S_ENTRY, m);
    e->entry.procedure = f;
    e->type = DT_REAL;
    e->flags = ATTR_INNER_REF;
    reference("E", p, e);
    end_subprogram(p);
    // With no result variable to carry the inner use, the bit goes to the function's own symbol,
    // which is then recorded on its own lists.
    EXPECT_TRUE(f->flags & ATTR_INNER_REF);
    EXPECT_EQ(count_on(f->proc.host_list1, f) + count_on(f->proc.host_list2, f), 1);
}

TEST_F(EndOfUnits, SeparateModuleProcedureRecordsInterfaceDummies)
{
    // The body of a separate module procedure reaches its interface's
    // dummy through a reference; an internal procedure of the body uses it.
    Scope *sm = named_scope(global_scope, SCOPE_SUBMODULE, "SM", S_SUBMODULE);
    // The interface has its own scope outside the body, so D is not in the body's table. It can be
    // found there just through the reference R.
    Scope *iface = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    Symbol *d = var("D", iface, ATTR_DUMMY | ATTR_INNER_REF | USED);
    Scope *body = contained(sm, "B", PK_SEPARATE);
    Symbol *r = reference("D", body, d);
    r->flags = ATTR_REFERENCED;
    end_subprogram(body);
    Symbol *b = body->own_symbol;
    // D belongs to the interface, yet it has to be recorded on the list of the body, where the
    // inner use takes place.
    EXPECT_EQ(count_on(b->proc.host_list1, d), 1);
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
}

// A generic of a separate module procedure (body or interface) whose
// specific names a procedure of the module or submodule: checked once, when
// the module procedures are scanned and the specific is known.
struct Separate_generic_case {
    const char *what;
    bool submodule;       // the host is a submodule, else a module
    int pkind;            // of the separate module procedure
    bool defined;         // the module procedure named by the specific exists
    std::vector<int> messages;
};
void PrintTo(const Separate_generic_case &c, std::ostream *os) { *os << c.what; }

class EndOfUnitsSeparateGenerics : public EndOfUnits,
                                   public testing::WithParamInterface<Separate_generic_case> {};

TEST_P(EndOfUnitsSeparateGenerics, CheckedOnceWhenTheModuleProceduresAreKnown)
{
    const Separate_generic_case &c = GetParam();
    Scope *host = c.submodule ? named_scope(global_scope, SCOPE_SUBMODULE, "SM", S_SUBMODULE)
                              : module("M");
    Scope *sp = contained(host, "SP", c.pkind);
    if (c.defined) contained(host, "MP", PK_MODULE);
    // The specific is known by name alone when SP ends. MP may be a sibling that the module
    // procedures supply later.
    Symbol *specific = proc("MP", sp, PK_UNKNOWN, 0);
    specific->eeflags = EEATTR_GENERIC_SPECIFIC;
    Symbol *g = sym("G", S_GENERIC, sp);
    g->gen.specifics = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *g->gen.specifics = Symbol_cell{specific, nullptr};

    end_subprogram(sp);
    // Must be silent even when MP does not exist: the check has to wait, because the full list of
    // module procedures is not settled yet.
    EXPECT_TRUE(recorded().empty()) << c.what << ": " << recorded()[0].line;
    current_scope = host;
    // Ending the host runs the scan of its module procedures, where the generic is checked. Since
    // the expected list is exact, a check at both places would fail with a second 1648.
    end_scope();
    EXPECT_EQ(numbers(), c.messages) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfUnitsSeparateGenerics,
    testing::Values(
        Separate_generic_case{"body in a submodule", true, PK_SEPARATE, true, {}},
        Separate_generic_case{"interface in a module", false, PK_SEPARATE_INTERFACE, true, {}},
        Separate_generic_case{"body with an unknown specific", true, PK_SEPARATE, false, {1648}},
        Separate_generic_case{"interface with an unknown specific", false, PK_SEPARATE_INTERFACE,
                              false, {1648}}),
    Case_name());

TEST_F(EndOfUnits, SeparateModuleProcedureReadOnItsOwnChecksItsGenerics)
{
    // Not under a module or submodule, no scan follows: its end checks them.
    Scope *body = unit_scope(global_scope, "SP", PK_SEPARATE, DT_SUBROUTINE);
    Symbol *specific = proc("MP", body, PK_UNKNOWN, 0);
    specific->eeflags = EEATTR_GENERIC_SPECIFIC;
    Symbol *g = sym("G", S_GENERIC, body);
    g->gen.specifics = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *g->gen.specifics = Symbol_cell{specific, nullptr};
    end_subprogram(body);
    EXPECT_EQ(numbers(), std::vector<int>{1648});
}

TEST_F(EndOfUnits, SubprogramWithoutOwnSymbol)
{
    Scope *s = unit("U", 2);
    // The scope has no symbol of its own, so the end cannot read flags, kind or lists from one. V
    // must still get its storage.
    Scope *anonymous = create_new_scope(s, SCOPE_PROGRAM_UNIT, nullptr);
    Symbol *v = var("V", anonymous, USED);
    end_subprogram(anonymous);
    EXPECT_EQ(v->storage_class, 2);
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
}

TEST_F(EndOfUnits, NamelistUsedFromInnerScopeMarksItsObjects)
{
    Scope *s = unit("U", 2);
    Symbol *v = var("V", s, USED);
    Symbol *g = sym("NL", S_NAMELIST, s);
    g->group.objects = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *g->group.objects = Symbol_cell{v, nullptr};
    // The inner use is noted on the group, not on V. The end of the unit has to hand the bit down
    // to each listed object, or V would be missing from the host list.
    g->group.group_flags = ATTR_REFERENCED | ATTR_INNER_REF;
    Symbol *w = var("W", s, USED);
    Symbol *h = sym("NL2", S_NAMELIST, s);
    h->group.objects = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *h->group.objects = Symbol_cell{w, nullptr};
    h->group.group_flags = ATTR_REFERENCED;  // used in this unit only
    end_unit(s);
    EXPECT_TRUE(v->flags & ATTR_INNER_REF);
    EXPECT_TRUE(on(s->own_symbol->proc.host_list1, v));
    EXPECT_FALSE(w->flags & ATTR_INNER_REF);
    // Storage stays at the plain local class 2. An object with an inner use would have moved to
    // 12, as in the Iref cases.
    EXPECT_EQ(w->storage_class, 2);
}

TEST_F(EndOfUnits, MainProgramUnderImplicitNoneIsNotTyped)
{
    Scope *s = unit("PROG", 1, 0);
    current_scope = s;
    // Applies to the current scope, so the unit must be made current first.
    implicit_none();
    Symbol *v = var("V", s, USED);
    end_unit(s);
    // A main program has no type to declare, so IMPLICIT NONE must neither give it one nor report
    // 1543, as it does for the function below.
    EXPECT_EQ(s->own_symbol->type, 0u);
    EXPECT_EQ(v->storage_class, 1);
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;

    // A function under IMPLICIT NONE without a type is reported.
    Scope *f = unit("FN", 2, 0);
    current_scope = f;
    implicit_none();
    // Marks the function value as assigned, so that 1135 cannot join the 1543 expected here.
    f->own_symbol->flags = ATTR_VALUE_SET;
    end_unit(f);
    EXPECT_EQ(numbers(), std::vector<int>{1543});
}

// ---------------------------------------------------------------------------
// A clean program.

TEST_F(EndOfUnits, CleanProgramEndsInSilence)
{
    // PROGRAM MAIN with a COMMON block, a used module variable, a label,
    // an internal function using a host variable and an internal
    // subroutine calling it.
    Scope *m = module("MOD");
    Symbol *mv = var("MV", m, USED, DT_REAL);
    Scope *s = unit("MAIN", 1, 0);
    Symbol *x = var("X", s, USED);
    Symbol *c = var("C", s, USED, DT_REAL);
    Symbol *blk = sym("BLK", S_COMMON, s);
    // C already has its storage through the block it points to. The end must leave this class
    // alone, as the last check confirms, and not treat C as a plain local.
    c->storage_class = 5;
    c->target = blk;
    Symbol *r = reference("MV", s, mv);
    r->flags = ATTR_REFERENCED;
    Symbol *label = sym("100", S_LABEL, s);
    label->label.def_line = 12;
    Symbol *sq = proc("SQRT", s, 0, ATTR_INVOKED, 0);

    Scope *fs = contained(s, "F", 5, DT_INTEGER);
    Symbol *f = fs->own_symbol;
    f->flags = ATTR_INVOKED;
    Symbol *fx = link("X", fs, x, ATTR_REFERENCED);
    Symbol *fr = var("FR", fs, USED);
    // F's result is a separate variable, tied both ways. It is marked as set, so the function
    // draws no message about an unassigned value.
    f->target = fr;
    fr->result_of = f;
    fr->storage_class = 4;
    Scope *gs = contained(s, "G", 5);
    gs->own_symbol->flags = ATTR_INVOKED;
    // G knows F just as an invoked procedure of unknown kind. Without the sibling scan it would be
    // taken for an external one.
    Symbol *gf = proc("F", gs, 0, ATTR_INVOKED, 0);

    // Both internal procedures end before the main program, in source order. The first call
    // settles F's link to X, and G's name F waits for the host.
    end_subprogram(fs);
    end_subprogram(gs);
    end_unit(s);

    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
    EXPECT_EQ(fx->sclass, S_REFERENCE);
    EXPECT_EQ(gf->sclass, S_REFERENCE);
    EXPECT_EQ(gf->target, f);
    EXPECT_EQ(sq->pkind, PK_INTRINSIC);
    EXPECT_EQ(x->storage_class, 11);  // a main program's: in static storage
    EXPECT_TRUE(on(s->own_symbol->proc.host_list2, x));
    EXPECT_EQ(r->type, DT_REAL);
    EXPECT_EQ(c->storage_class, 5);
}

TEST_F(EndOfUnits, CleanModuleEndsInSilence)
{
    // MODULE MOD with a variable used by a module procedure P, whose
    // internal procedure uses P's local and calls the module procedure Q
    // defined after P.
    Scope *m = module("MOD");
    Symbol *mv = var("MV", m, USED);
    Scope *p = contained(m, "P", 8);
    Scope *q = contained(m, "Q", 8);
    p->own_symbol->flags = ATTR_INVOKED;
    q->own_symbol->flags = ATTR_INVOKED;
    Symbol *to_mv = link("MV", p, mv, ATTR_REFERENCED);
    Symbol *l = var("L", p, USED);
    Scope *inner = contained(p, "INNER", 5);
    inner->own_symbol->flags = ATTR_INVOKED;
    Symbol *to_l = link("L", inner, l, ATTR_REFERENCED | ATTR_VALUE_SET);
    // Q lies two levels out and is a sibling of P, not of INNER, so the name is settled by the
    // module's scan and not by that of P's internal procedures.
    Symbol *to_q = proc("Q", inner, 0, ATTR_INVOKED);

    // Innermost first: INNER marks L before P ends and records it on its list. The order P, INNER
    // would let P close without knowing of the inner use.
    end_subprogram(inner);
    end_subprogram(p);
    end_subprogram(q);
    current_scope = m;
    // Runs the scan over the module procedures, then steps out to the parent scope. The fixture's
    // end helpers do not step out, so this call is made directly.
    end_scope();

    EXPECT_EQ(current_scope, global_scope);
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
    EXPECT_EQ(to_mv->sclass, S_REFERENCE);
    EXPECT_EQ(to_l->sclass, S_REFERENCE);
    EXPECT_EQ(to_q->sclass, S_REFERENCE);
    EXPECT_EQ(to_q->target, q->own_symbol);
    EXPECT_EQ(count_on(p->own_symbol->proc.host_list1, l), 1);
    // L is a plain local of P used from INNER, so its class is 12. MV belongs to the module and
    // gets 1, even though P uses it.
    EXPECT_EQ(l->storage_class, 12);
    EXPECT_EQ(mv->storage_class, 1);
}

} // namespace
