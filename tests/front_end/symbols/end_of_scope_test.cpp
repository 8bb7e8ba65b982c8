// The end of a scope: the order of its messages, the checks of modules,
// derived-type definitions and BLOCK constructs, the state the debugger
// reads afterwards (types and attributes copied onto references, implicit
// types, storage classes, procedure kinds), and the scope made current.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/type_codes.h"
#include "symbols/components.h"
#include "death_test.h"
#include "symbols/dummy_arguments.h"
#include "symbols/end_of_scope.h"
#include "diagnostics/error_location.h"
#include "symbols/intrinsic_names.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scope_messages.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"
#include "symbols/type_declarations.h"

using namespace symbol_fixtures;

namespace {


// The arguments run type, len, kind, so a kind can be given only after a length: of(DT_INTEGER, 0,
// 3) is an integer of kind 3, and of(DT_CHARACTER, 8, 1) has length 8 and kind 1. The type word is
// either a DT_ code or, for a derived type, the Symptr of its symbol, as in of(find_symptr(pt)).
Type_spec of(uint32_t type, int64_t len = 0, int64_t kind = 0) { return Type_spec{type, len, kind}; }

// Copies the text of the recorded messages in the order they came out, so comparing the result
// with a list also checks that order. Being a copy, it stays valid after recorded().clear().
std::vector<std::string> lines()
{
    std::vector<std::string> l;
    for (const Recorded &r : recorded()) l.push_back(r.line);
    return l;
}

// Each test builds a scope, ends it with end_scope() or calls a single check directly, then reads
// the recorded messages and the fields of the symbols it kept pointers to. The helpers return
// Symbol pointers, while the declaration routines take a Symptr; find_symptr() and
// symptr_to_symbolptr() convert between the two.
class EndOfScope : public Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        // The options are globals and outlive a test, so they are set here as well as after the
        // test. The messages expected below depend on them: with f90_option set, an extension
        // message comes out as an error.
        f90_option = 0;
        wuei_option = 0;
    }
    void TearDown() override
    {
        f90_option = 0;
        // Several tests finish with a module or type scope still open. Going back to the global
        // scope first keeps the base class's teardown from running inside one of them.
        current_scope = global_scope;
        Symbols::TearDown();
    }

    // MODULE name, entered as the reader enters it: declared in the global
    // scope, its scope opened and named, made current.
    Scope *open_module(const std::string &name, uint8_t default_access = ACCESS_NONE)
    {
        // Tests that loop or open a second module may still be inside an earlier scope. Without
        // this the new module would be declared there instead of in the global scope.
        current_scope = global_scope;
        Symptr m = ideclare_symbol(S(name), S_MODULE);
        Scope *s = begin_scope(SCOPE_MODULE);
        iname_scope(m);
        // The default access belongs to the module's symbol, which is reached through the scope,
        // so this has to follow the naming. It must also be set before the module ends, since the
        // end gives it to names without a stated access.
        s->own_symbol->mod.default_access = default_access;
        return s;
    }
    // A variable of the current scope with a declared type.
    static Symbol *variable(const std::string &name, const Type_spec &spec)
    {
        Symptr v = ideclare_symbol(S(name), S_VARIABLE);
        // The type is given through the declaration routine and not by writing the field, so the
        // variable carries what a type declaration would leave on it.
        yydtype(v, spec);
        return symptr_to_symbolptr(v);
    }
    // TYPE name with components of the given types, defined in the current
    // scope; the type's scope is left current when keep_open.
    static Symbol *open_type(const std::string &name,
                             const std::vector<std::pair<std::string, Type_spec>> &components)
    {
        Symptr t = ideclare_symbol(S(name), S_TYPE);
        begin_scope(SCOPE_DERIVED_TYPE);
        iname_scope(t);
        // Each component is created in the type's scope, which begin_scope() has just made
        // current, and then given its type. The caller can still add components, bindings or
        // flags, since the checks of the type wait for end_scope().
        for (const auto &c : components) set_component(new_component(S(c.first)), c.second, 0, 0, 0);
        return symptr_to_symbolptr(t);
    }
    static Symbol *define_type(const std::string &name,
                               const std::vector<std::pair<std::string, Type_spec>> &components)
    {
        Symbol *t = open_type(name, components);
        // The checks of the type's definition run here, so a message they give is recorded before
        // the test goes on. Flags that the end of the type must see cannot be set on the result;
        // use open_type() for those.
        end_scope();
        return t;
    }
    static Symbol *procedure(const std::string &name, int pkind, Scope *in = nullptr)
    {
        // With no scope given, the entry goes into whatever scope is current at the call, so the
        // same call declares in a module or in a type depending on where the test stands.
        Symbol *p = sym(name, S_PROCEDURE, in != nullptr ? in : current_scope);
        // The kind is written directly, which lets a test start from a state such as PK_PENDING or
        // PK_UNKNOWN that the end of the scope is expected to resolve.
        p->pkind = uint8_t(pkind);
        return p;
    }
    // Puts one cell in front of next, so a list is built from its tail: cell(k, cell(bare,
    // nullptr)) is k followed by bare. The fixture keeps no record of the cells and does not free
    // them.
    static Symbol_cell *cell(Symbol *s, Symbol_cell *next)
    {
        Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *c = Symbol_cell{s, next};
        return c;
    }
};

// ---------------------------------------------------------------------------
// Leaving the scope.

TEST_F(EndOfScope, EndingTheGlobalScopeIsAnInternalError)
{
    current_scope = global_scope;
    EXPECT_PANIC(end_scope(), "End-scope at top level!");
}

TEST_F(EndOfScope, ScopesWithoutChecksReturnToTheirParentSilently)
{
    Scope *m = open_module("M");
    for (int kind : {int(SCOPE_ENTRY), int(SCOPE_CONSTRUCT)}) {
        Scope *inner = create_new_scope(m, kind, nullptr);
        // The scope was created without being entered, so the test makes it current itself. Its
        // parent is m, which is where end_scope() must lead back to.
        current_scope = inner;
        end_scope();
        EXPECT_EQ(current_scope, m) << "scope kind " << kind;
    }
    end_scope();
    EXPECT_EQ(current_scope, global_scope);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(EndOfScope, EndingASubmoduleMakesTheGlobalScopeCurrent)
{
    Scope *m = open_module("ANC");
    current_scope = global_scope;
    Scope *sub = named_scope(m, SCOPE_SUBMODULE, "SUB", S_SUBMODULE);
    // The test means something only if the submodule's parent is the ancestor module. An end that
    // simply followed the parent pointer would then make ANC current, and the last expectation
    // would catch it.
    ASSERT_EQ(sub->parent, m);
    current_scope = sub;
    end_scope();
    EXPECT_EQ(current_scope, global_scope);
}

// ---------------------------------------------------------------------------
// The queue of a module's end.

TEST_F(EndOfScope, QueuedMessagesOfAModuleComeOutInNameOrder)
{
    open_module("M");
    // Two faults found by different checks: B's type is never defined,
    // A is a missing label; the table is walked from its last slot, the
    // messages come out by name.
    ideclare_symbol(S("BTYPE"), S_TYPE);
    // A label entry with no place of definition counts as missing. It is entered between the two
    // types so that the order of entry, BTYPE, 10, AAA, differs from the order expected.
    sym("10", S_LABEL, current_scope);
    ideclare_symbol(S("AAA"), S_TYPE);
    end_scope();
    // The digits of 10 sort before letters, and AAA before BTYPE, so the label comes first
    // although it was neither entered first nor last.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Error: Missing label 10",
                           "Error: Derived type AAA used but not defined",
                           "Error: Derived type BTYPE used but not defined",
                       }));
}

TEST_F(EndOfScope, GenericsWithoutSpecificsAreWarnedByTheirKind)
{
    struct Case {
        const char *name;
        int number;
        const char *line;
    };
    const std::vector<Case> cases = {
        {"=", 1929, "Warning: Generic ASSIGNMENT(=) has no specific procedure"},
        {".X.", 1930, "Warning: Generic OPERATOR(.X.) has no specific procedure"},
        {"GEN", 1931, "Warning: Generic GEN has no specific procedure"},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // The first character of the generic's name makes the module names differ, M=, M. and MG,
        // so each pass declares a module of its own.
        Scope *m = open_module(std::string("M") + c.name[0]);
        ideclare_symbol(S(c.name), S_GENERIC);
        Queued_message *q = nullptr;
        // The check is called directly with an empty queue instead of through end_scope(), so no
        // other check can add to the one message expected. It only queues; the message is recorded
        // when process_symbol_messages() runs.
        check_generic_has_specifics(find_in_scope(S(c.name), S_GENERIC, m, 0, 0), &q);
        process_symbol_messages(&q);
        EXPECT_EQ(numbers(), std::vector<int>{c.number}) << c.name;
        ASSERT_EQ(recorded().size(), 1u);
        EXPECT_EQ(recorded()[0].line, c.line);
        EXPECT_EQ(recorded()[0].msg_class, MC_WARNING);
        // The module was never ended, so its scope is left by hand.
        current_scope = global_scope;
    }
}

TEST_F(EndOfScope, AGenericWithASpecificOrAnErrorOrFromElsewhereIsNotWarned)
{
    Scope *m = open_module("M");
    Symbol *with = symptr_to_symbolptr(ideclare_symbol(S("WITH"), S_GENERIC));
    // One specific is enough to keep the generic from being warned about; the list does not have
    // to be complete or resolved.
    with->gen.specifics = cell(procedure("SPEC", PK_MODULE), nullptr);
    Symbol *bad = symptr_to_symbolptr(ideclare_symbol(S("BAD"), S_GENERIC));
    // The low bit of gen_flags stands for a generic already found in error, which must not draw a
    // second message for having no specifics.
    bad->gen.gen_flags |= 1;
    Symbol *foreign = sym("FOREIGN", S_GENERIC, m);  // not declared here
    Queued_message *q = nullptr;
    for (Symbol *g : {with, bad, foreign}) check_generic_has_specifics(g, &q);
    process_symbol_messages(&q);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(EndOfScope, AModuleReportsItsGenericWithoutSpecificAtItsEnd)
{
    open_module("M");
    ideclare_symbol(S(".X."), S_GENERIC);
    // The number is compared as a whole list, so a second report of the same generic by the other
    // check would fail the test.
    end_scope();  // check_generic of the procedure-kinds family runs too
    EXPECT_EQ(numbers(), std::vector<int>{1930});
}

TEST_F(EndOfScope, AMissingLabelIsReportedAndALabelWithAPlaceIsNot)
{
    open_module("M");
    sym("100", S_LABEL, current_scope);
    Symbol *placed = sym("200", S_LABEL, current_scope);
    // A file and line of definition are what make a label placed. Label 200 has them and is passed
    // over, while 100, entered in the same way, is reported.
    placed->label.def_file = 1;
    placed->label.def_line = 5;
    Symbol *alternate = sym("*1", S_LABEL, current_scope);
    // An alternate return is kept as a label symbol too but has no place in the source. The value
    // -1 in alt_return keeps it out of the missing-label check.
    alternate->label.alt_return = -1;
    end_scope();
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Missing label 100"});
    EXPECT_EQ(ecsp, -1);
}

TEST_F(EndOfScope, AProcedureNamedLikeACommonBlockIsReportedOnce)
{
    Scope *m = open_module("M");
    // An implicitly external procedure is a global name, which is why it can clash with the COMMON
    // block of the same name declared below.
    Symbol *ext = procedure("FOO", PK_IMPLICIT_EXTERNAL);
    ext->type = DT_SUBROUTINE;
    ideclare_symbol(S("FOO"), S_COMMON);
    end_scope();
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: COMMON block FOO is also a global procedure"});

    // Not a global procedure: a module procedure and a dummy interface.
    recorded().clear();
    // M has already ended and the global scope is current. Going back into M lets the new symbols
    // be declared there, and the two checks are then called one by one rather than by ending the
    // module a second time.
    current_scope = m;
    Queued_message *q = nullptr;
    Symbol *mp = procedure("MP", PK_MODULE);
    Symbol *dummy = procedure("DI", PK_INTERFACE);
    dummy->flags |= ATTR_DUMMY;
    ideclare_symbol(S("MP"), S_COMMON);
    ideclare_symbol(S("DI"), S_COMMON);
    check_procedure_common_clash(mp, &q);
    check_procedure_common_clash(dummy, &q);
    process_symbol_messages(&q);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(EndOfScope, PublicEntitiesOfAPrivateTypeAreReportedByClass)
{
    struct Case {
        int sclass;
        int number;
        int msg_class;
    };
    const std::vector<Case> cases = {
        {S_VARIABLE, 1652, MC_EXTENSION_F2003},
        {S_PARAMETER, 1653, MC_EXTENSION_F2003},
        {S_PROCEDURE, 1654, MC_EXTENSION_F2003},
    };
    int n = 0;
    for (const Case &c : cases) {
        for (int f90 : {0, 1}) {
            recorded().clear();
            f90_option = f90;
            // Three classes with two settings make six passes, and the counter names their modules
            // M0 to M5, so the PT and E of one pass cannot meet those of another.
            open_module("M" + std::to_string(n++));
            Symbol *pt = define_type("PT", {{"C", of(DT_INTEGER)}});
            set_access(find_symptr(pt), ACCESS_PRIVATE);
            Symptr e = ideclare_symbol(S("E"), c.sclass);
            Symbol *es = symptr_to_symbolptr(e);
            if (c.sclass == S_PROCEDURE) es->pkind = PK_IMPLICIT_EXTERNAL;
            yydtype(e, of(find_symptr(pt)));
            // E is stated PUBLIC while its type is PRIVATE, which is the one exposure in the
            // module. The class of E selects the message number: 1652 for a variable, 1653 for a
            // parameter, 1654 for a procedure.
            set_access(e, ACCESS_PUBLIC);
            // A PRIVATE entity of the type exposes nothing.
            Symptr hidden = ideclare_symbol(S("HIDDEN"), S_VARIABLE);
            yydtype(hidden, of(find_symptr(pt)));
            set_access(hidden, ACCESS_PRIVATE);
            // A PRIVATE variable of a compiled module is also checked for use. Marking HIDDEN as
            // set and referenced keeps such a message from spoiling the count of one.
            flag(hidden, ATTR_VALUE_SET);
            flag(hidden, ATTR_REFERENCED);
            end_scope();
            ASSERT_EQ(recorded().size(), 1u) << c.sclass << " f90 " << f90;
            // With f90_option set the three extension numbers give way to the single error 1156;
            // with it clear each class keeps its own number.
            EXPECT_EQ(recorded()[0].number, f90 ? 1156 : c.number);
            EXPECT_EQ(recorded()[0].msg_class, f90 ? MC_ERROR : c.msg_class);
        }
    }
    // The list is cleared at the start of each pass, so what is left is from the last one: the
    // procedure with f90_option set.
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: E is of PRIVATE type PT - it must itself be PRIVATE"});
}

TEST_F(EndOfScope, ATypeOfUnstatedAccessIsPrivateInAPrivateModule)
{
    // Neither PT nor its access is mentioned again in an access statement, so PT is PRIVATE purely
    // through this default. V and WRAP must be made PUBLIC explicitly to expose it.
    open_module("M", ACCESS_PRIVATE);
    Symbol *pt = define_type("PT", {{"C", of(DT_INTEGER)}});
    Symptr v = ideclare_symbol(S("V"), S_VARIABLE);
    yydtype(v, of(find_symptr(pt)));
    set_access(v, ACCESS_PUBLIC);
    // A PUBLIC type with a public component of the PRIVATE type.
    Symbol *wrap = define_type("WRAP", {{"INNER", of(find_symptr(pt))}});
    set_access(find_symptr(wrap), ACCESS_PUBLIC);
    end_scope();
    // The component's message is placed by the component's name: INNER comes before V. Placed by
    // its type's name, WRAP, it would have come after.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Extension(F2003): Component INNER of type WRAP exposes PRIVATE type PT",
                           "Extension(F2003): Variable V exposes PRIVATE type PT",
                       }));
    EXPECT_EQ(pt->dt.type_access, ACCESS_PRIVATE);  // the module's default given
}

TEST_F(EndOfScope, APublicGenericsSpecificOfAPrivateTypeIsReported)
{
    open_module("M");
    Symbol *pt = define_type("PT", {{"C", of(DT_INTEGER)}});
    set_access(find_symptr(pt), ACCESS_PRIVATE);
    Symbol *f = procedure("MAKE", PK_MODULE);
    f->type = find_symptr(pt);
    f->flags |= ATTR_INVOKED;
    // MAKE itself is PRIVATE, so it exposes nothing under its own name. The one way to PT from
    // outside is the PUBLIC generic that lists it.
    set_access(find_symptr(f), ACCESS_PRIVATE);
    Symbol *g = symptr_to_symbolptr(ideclare_symbol(S("GEN"), S_GENERIC));
    g->gen.specifics = cell(f, nullptr);
    set_access(find_symptr(g), ACCESS_PUBLIC);
    end_scope();
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Extension(F2003): Specific function MAKE of generic GEN exposes PRIVATE type PT"});
}

TEST_F(EndOfScope, AProcedureReferencedWithoutAnInterfaceIsReportedUnlessAModuleProcedure)
{
    open_module("M");
    Symbol *ext = procedure("EXT", PK_IMPLICIT_EXTERNAL);
    Symbol *mp = procedure("MP", PK_MODULE);
    // Both procedures get the same type and flags, so the kind alone decides: the external is
    // reported and the module procedure is not.
    for (Symbol *p : {ext, mp}) {
        p->type = DT_SUBROUTINE;
        p->flags |= ATTR_INVOKED;
        p->eflags |= EATTR_NO_INTERFACE;
    }
    end_scope();
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: EXT not declared EXTERNAL or INTRINSIC in module scope"});
}

// ---------------------------------------------------------------------------
// What a module's end leaves for the debugger.

TEST_F(EndOfScope, AReferenceTakesItsTargetsTypeKindLenArrayAndAttributes)
{
    open_module("A");
    Symbol *x = variable("X", of(DT_CHARACTER, 8, 1));
    set_array_dimensions(find_symptr(x), 2, 0);
    flag(find_symptr(x), ATTR_TARGET);
    Symbol *n = variable("N", of(DT_INTEGER, 0, 3));
    // A is ended before B refers to it, so its variables are complete when the end of B copies
    // from them.
    end_scope();

    Scope *b = open_module("B");
    Symbol *rx = reference("X", b, x);
    Symbol *mid = reference("MIDDLE", b, n);
    // NN leads to MIDDLE and MIDDLE to N, so the type has to come from the end of the chain and
    // not from the nearest target, whichever of the references is handled first.
    Symbol *rn = reference("NN", b, mid);  // a chain of references
    Symbol *mp = sym("NOPROC", S_MODPROC, b);
    end_scope();

    EXPECT_EQ(rx->type, uint32_t(DT_CHARACTER));
    EXPECT_EQ(rx->len, 8);
    EXPECT_EQ(rx->kind, 1);
    // The array information is shared, not duplicated: both symbols point at the same object, so a
    // change made through one is seen through the other.
    EXPECT_EQ(rx->ai, x->ai);
    ASSERT_NE(rx->ai, nullptr);
    EXPECT_EQ(rx->flags, x->flags);
    EXPECT_TRUE(rx->flags & ATTR_TARGET);
    EXPECT_EQ(rn->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(rn->kind, 3);
    EXPECT_EQ(rn->ai, nullptr);
    // A module procedure that cannot be resolved keeps its class and is reported; it is not turned
    // into a reference without a target.
    EXPECT_EQ(mp->sclass, S_MODPROC);
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Undefined module procedure NOPROC"});
}

TEST_F(EndOfScope, UntypedNamesGetTheirImplicitTypesAndVariablesTheirStorage)
{
    Scope *m = open_module("M");
    Symbol *i = symptr_to_symbolptr(ideclare_symbol(S("IVAR"), S_VARIABLE));
    Symbol *x = symptr_to_symbolptr(ideclare_symbol(S("XVAR"), S_VARIABLE));
    Symbol *typed = variable("TYPED", of(DT_REAL, 0, 2));
    Symbol *sub = procedure("EXTSUB", PK_IMPLICIT_EXTERNAL);
    Symbol *fn = procedure("KFUN", PK_IMPLICIT_EXTERNAL);
    // Being invoked as a function separates KFUN from EXTSUB. KFUN gets an implicit type, while
    // EXTSUB, for want of such a use, is taken to be a subroutine.
    fn->flags |= ATTR_INVOKED;
    end_scope();
    EXPECT_EQ(current_scope, global_scope);
    EXPECT_EQ(i->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(x->type, uint32_t(DT_REAL));
    EXPECT_EQ(typed->kind, 2);
    EXPECT_EQ(sub->type, DT_SUBROUTINE);  // an external never invoked as a function
    EXPECT_EQ(fn->type, uint32_t(DT_INTEGER));
    // Storage class 1 is what variables of a module get, whether their type was declared or
    // implicit. The locals of a BLOCK, tested further down, get 2.
    for (Symbol *v : {i, x, typed}) EXPECT_EQ(v->storage_class, 1) << strptr_to_charp(v->name);
    for (Symbol *s : {i, x, typed, sub, fn}) EXPECT_EQ(s->access, ACCESS_PUBLIC);
    // The streamed text is evaluated only if the expectation fails. A message has then been
    // recorded, so element 0 exists.
    EXPECT_TRUE(recorded().empty()) << lines()[0];
    EXPECT_EQ(m->own_symbol->mod.naming_flags & MODULE_SCOPE_NAMED, 0);
}

TEST_F(EndOfScope, PendingProceduresBecomeIntrinsicOrUnknownOrAreReported)
{
    open_module("M");
    Symbol *intr = procedure("SQRT", PK_PENDING);
    Symbol *tbp = procedure("MYTBP", PK_PENDING);
    // The type-bound mark makes the difference between the two names that are no intrinsics: MYTBP
    // is reported and stays pending, while MYPROC quietly becomes PK_UNKNOWN.
    tbp->eeflags |= EEATTR_TYPE_BOUND;
    Symbol *other = procedure("MYPROC", PK_PENDING);
    end_scope();
    EXPECT_EQ(intr->pkind, PK_INTRINSIC);
    EXPECT_NE(intr->proc.intrinsic_index, 0);
    EXPECT_EQ(tbp->pkind, PK_PENDING);
    EXPECT_EQ(other->pkind, PK_UNKNOWN);
    EXPECT_EQ(other->type, 0u);  // nothing further is done for it
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Undefined type-bound procedure MYTBP"});
}

TEST_F(EndOfScope, AProcedureOfUnknownKindIsLookedUpAsAnIntrinsic)
{
    open_module("M");
    Symbol *abs_fn = procedure("ABS", PK_UNKNOWN);
    abs_fn->flags |= ATTR_INVOKED;
    // MOD already has the right kind but no intrinsic index. The end of the module must fill in
    // the index here too, and not only for names it classifies itself.
    Symbol *unnumbered = procedure("MOD", PK_INTRINSIC);
    end_scope();
    EXPECT_EQ(abs_fn->pkind, PK_INTRINSIC);
    EXPECT_NE(abs_fn->proc.intrinsic_index, 0);
    EXPECT_NE(unnumbered->proc.intrinsic_index, 0);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(EndOfScope, ACleanModuleEndsInSilence)
{
    open_module("LIB");
    Symbol *point = define_type("POINT", {{"X", of(DT_REAL)}, {"TAG", of(DT_INTEGER)}});
    Symbol *pts = variable("PTS", of(find_symptr(point)));
    set_array_dimensions(find_symptr(pts), 1, 0);
    variable("LABEL", of(DT_CHARACTER, 8));
    Symptr limit = ideclare_symbol(S("LIMIT"), S_PARAMETER);
    yydtype(limit, of(DT_INTEGER));
    Symbol *hidden = variable("HIDDEN", of(DT_INTEGER));
    set_access(find_symptr(hidden), ACCESS_PRIVATE);
    // The variable is PRIVATE, so no other unit could set or read it. Both flags are needed for
    // the module to end without a message about its use.
    flag(find_symptr(hidden), ATTR_VALUE_SET);
    flag(find_symptr(hidden), ATTR_REFERENCED);
    Scope *lib = current_scope;
    end_scope();

    // The default access is PRIVATE here, so MINE becomes PRIVATE without a statement. MINE being
    // of type POINT is no exposure then, and the reference to POINT is made PUBLIC explicitly.
    Scope *user = open_module("USER", ACCESS_PRIVATE);
    use(user, lib);
    Symbol *r = reference("POINT", user, point, ACCESS_PUBLIC);
    // The variable is declared with the reference in USER as its type word, not with the type in
    // LIB. The end of USER must replace it by the Symptr of the type itself.
    Symbol *mine = variable("MINE", of(find_symptr(r)));
    flag(find_symptr(mine), ATTR_VALUE_SET);
    flag(find_symptr(mine), ATTR_REFERENCED);
    end_scope();

    EXPECT_TRUE(recorded().empty()) << lines()[0];
    EXPECT_EQ(current_scope, global_scope);
    EXPECT_TRUE(point->dt.type_flags & TF_EXTENSIBLE);
    EXPECT_EQ(mine->type, find_symptr(point));  // the type word names the type itself
    EXPECT_EQ(mine->access, ACCESS_PRIVATE);
    EXPECT_EQ(hidden->storage_class, 1);
    bool listed = false;
    // The whole list is searched because the test does not depend on where in it the type stands.
    // The entry must be the type from LIB, not the reference in USER.
    for (Symbol_cell *c = user->referenced_types; c != nullptr; c = c->next) listed |= c->sym == point;
    EXPECT_TRUE(listed);
    // An empty list yields nullptr, so the comparison fails in the ordinary way instead of reading
    // through a null pointer.
    EXPECT_EQ(lib->referenced_types != nullptr ? lib->referenced_types->sym : nullptr, point);
}

TEST_F(EndOfScope, AModuleWithProceduresAndAGenericEndsInSilence)
{
    Scope *m = open_module("SHAPES");
    Symbol *point = define_type("POINT", {{"X", of(DT_REAL)}});
    for (const char *name : {"MOVE", "SHOW"}) {
        // The scope is opened first, then new_scope() declares the procedure and ties it to that
        // scope. The dummy argument that follows lands in the procedure's scope for the same
        // reason.
        begin_scope(SCOPE_PROGRAM_UNIT);
        Symptr p = new_scope(S(name), S_PROCEDURE, PK_MODULE, 0);
        ASSERT_NE(p, 0u);
        yydtype(p, of(DT_SUBROUTINE));
        Symptr d = new_dummy_arg(S("P"));
        yydtype(d, of(find_symptr(point)));
        // The dummy is marked as set and referenced so that ending the procedure gives no message
        // about its use; the test expects silence from start to end.
        flag(d, ATTR_VALUE_SET);
        flag(d, ATTR_REFERENCED);
        end_scope();
        ASSERT_EQ(current_scope, m);
    }
    Symptr g = ideclare_symbol(S("GEN"), S_GENERIC);
    // module_proc() adds an existing procedure to the generic by name. Both procedures are
    // complete by now, and the generic no longer lacks specifics when the module ends.
    module_proc(S("MOVE"), g);
    module_proc(S("SHOW"), g);
    end_scope();
    EXPECT_TRUE(recorded().empty()) << lines()[0];
    EXPECT_EQ(current_scope, global_scope);
    Symbol *move = find_in_scope(S("MOVE"), S_PROCEDURE, m, 0, 0);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->pkind, PK_MODULE);
    EXPECT_EQ(move->access, ACCESS_PUBLIC);
}

TEST_F(EndOfScope, AModuleReadFromItsInformationFileIsCountedOffWithoutUseChecks)
{
    current_scope = global_scope;
    Symptr m = ideclare_symbol(S("OLD"), S_MODULE);
    // The flag has to be on the symbol before the scope is opened and named, because
    // in_notpresent_module must already stand at 1 after those two calls.
    symptr_to_symbolptr(m)->mod.module_flags |= MODULE_NOT_PRESENT;
    begin_scope(SCOPE_MODULE);
    iname_scope(m);
    ASSERT_EQ(in_notpresent_module, 1);
    Symptr v = ideclare_symbol(S("UNUSED"), S_VARIABLE);
    // UNUSED is PRIVATE and has neither of the use flags, and UNDEFINED is a type without a
    // definition. In a module being compiled they would be candidates for messages; in one that is
    // read they must pass silently.
    set_access(v, ACCESS_PRIVATE);
    ideclare_symbol(S("UNDEFINED"), S_TYPE);
    end_scope();
    EXPECT_EQ(in_notpresent_module, 0);
    EXPECT_TRUE(recorded().empty()) << lines()[0];
    // Only the messages are left out. The work on the symbols is still done: UNUSED gets the
    // implicit type REAL from its first letter and the storage class of a module variable.
    EXPECT_EQ(symptr_to_symbolptr(v)->type, uint32_t(DT_REAL));
    EXPECT_EQ(symptr_to_symbolptr(v)->storage_class, 1);
}

TEST_F(EndOfScope, AnAllocatableNeverAllocatedIsReportedWhenCompiledNotWhenRead)
{
    // The checks of a module's symbols run while the module is still
    // counted as being read: what its compilation reported is not
    // reported again on loading it.
    for (bool read : {false, true}) {
        recorded().clear();
        current_scope = global_scope;
        Symptr m = ideclare_symbol(S(read ? "READ" : "COMPILED"), S_MODULE);
        if (read) symptr_to_symbolptr(m)->mod.module_flags |= MODULE_NOT_PRESENT;
        begin_scope(SCOPE_MODULE);
        iname_scope(m);
        Symbol *buf = variable("BUF", of(DT_REAL));
        // PRIVATE access matters here: no using unit could allocate BUF, so the module itself is
        // the only place where an allocation could have appeared.
        set_access(find_symptr(buf), ACCESS_PRIVATE);
        set_array_dimensions(find_symptr(buf), 1, 0);
        flag(find_symptr(buf), ATTR_ALLOCATABLE);
        // BUF is referenced, so the message expected is the one about allocation and not one about
        // a variable that is never used.
        flag(find_symptr(buf), ATTR_REFERENCED);
        end_scope();
        // The count must be back at 0 in both passes, yet the checks must still have seen it at 1
        // when the module is read. Counting off before the checks would bring 1132 in the second
        // pass as well.
        EXPECT_EQ(in_notpresent_module, 0);
        EXPECT_EQ(numbers(), read ? std::vector<int>{} : std::vector<int>{1132}) << read;
        EXPECT_EQ(buf->type, uint32_t(DT_REAL)) << read;
    }
}

// ---------------------------------------------------------------------------
// Derived-type definitions.

TEST_F(EndOfScope, ATypesOwnNamesAreCheckedWhenItsDefinitionEnds)
{
    open_module("M");
    open_type("T", {{"OK", of(DT_INTEGER)}});
    // A plain S_NAME entry is a name the type takes from its host. Nothing in M declares HOSTNAME,
    // so it cannot be resolved when the type ends.
    sym("HOSTNAME", S_NAME, current_scope);
    procedure("SQRT", PK_UNKNOWN);
    procedure("NOTINTRINSIC", PK_UNKNOWN);
    // The scope is remembered because end_scope() makes another one current. It is needed
    // afterwards to compare the parent and to look up SQRT inside the type.
    Scope *ts = current_scope;
    end_scope();
    EXPECT_EQ(current_scope, ts->parent);
    std::vector<std::string> l = lines();
    // Sorting both sides keeps this test to the content of the messages, leaving their order out
    // of it.
    std::sort(l.begin(), l.end());
    EXPECT_EQ(l, (std::vector<std::string>{
                     "Error: Reference to non-intrinsic function NOTINTRINSIC in type T",
                     "Error: Reference to undefined host symbol HOSTNAME from type T",
                 }));
    EXPECT_EQ(find_in_scope(S("SQRT"), S_PROCEDURE, ts, 0, 0)->pkind, PK_INTRINSIC);
}

TEST_F(EndOfScope, ARecursiveComponentIsReportedUnlessAnErrorCameFirst)
{
    for (int earlier_errors : {0, 1}) {
        recorded().clear();
        // The check is silent once an error has been counted. The same type is therefore ended
        // twice, in modules M0 and M1, with the count at 0 and then at 1.
        total_errors = earlier_errors;
        open_module("M" + std::to_string(earlier_errors));
        Symbol *t = open_type("T", {{"OK", of(DT_INTEGER)}});
        // Components of the type itself that their declaration did not
        // report: one POINTER (fine), one not.
        Symbol *self = symptr_to_symbolptr(new_component(S("SELF")));
        // Writing the type directly goes around set_component(), which would report the recursion
        // at once, as the next test shows. That leaves the check at the end of the type as the one
        // that can find it.
        self->type = find_symptr(t);
        Symbol *link = symptr_to_symbolptr(new_component(S("NEXT")));
        link->type = find_symptr(t);
        link->flags |= ATTR_POINTER;
        end_scope();
        if (earlier_errors) {
            EXPECT_TRUE(recorded().empty());
        } else {
            EXPECT_EQ(lines(), std::vector<std::string>{
                                   "Error: Non-pointer non-allocatable component SELF of type T is recursive"});
        }
    }
}

TEST_F(EndOfScope, ARecursiveComponentReportedWhenDeclaredIsNotReportedAgain)
{
    open_module("M");
    Symbol *t = open_type("T", {{"OK", of(DT_INTEGER)}});
    // Here the declaration itself gives 1088. SELF remains a component of T, and the end of the
    // type must not add a second message for it.
    set_component(new_component(S("SELF")), of(find_symptr(t)), 0, 0, 0);
    end_scope();
    EXPECT_EQ(numbers(), std::vector<int>{1088});
}

TEST_F(EndOfScope, TheHostOfATypeMustSeeItsIntrinsicReferencesAsIntrinsics)
{
    Scope *m = open_module("M");
    Symbol *host_sqrt = procedure("SQRT", PK_IMPLICIT_EXTERNAL);
    host_sqrt->flags |= ATTR_INVOKED;
    host_sqrt->type = DT_REAL;
    Symbol *host_abs = procedure("ABS", PK_UNKNOWN);
    host_abs->flags |= ATTR_INVOKED;
    // The host's ABS is classified beforehand, so the host and the type agree that it is an
    // intrinsic. The host's SQRT stays an external, and this is the disagreement to be found.
    lookup_intrinsic(host_abs, nullptr);
    ASSERT_EQ(host_abs->pkind, PK_INTRINSIC);
    open_type("T", {{"C", of(DT_REAL)}});
    procedure("SQRT", PK_UNKNOWN)->flags |= ATTR_INVOKED;
    procedure("ABS", PK_UNKNOWN)->flags |= ATTR_INVOKED | ATTR_ACTUAL_ARG;
    end_scope();
    // Within the type SQRT looks like a good intrinsic reference, so ending the type reports
    // nothing. The comparison with the host's symbols waits until the host ends, when their kinds
    // are settled.
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(current_scope, m);
    end_scope();
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Reference to non-intrinsic function SQRT in type T"});
    // ATTR_ACTUAL_ARG was set only on the type's entry for ABS. Finding it on the host's entry
    // shows that the type's uses are merged into the host's symbol.
    EXPECT_TRUE(host_abs->flags & ATTR_ACTUAL_ARG);  // the type's use passed on
}

// The host's own use of the intrinsic, not yet classified when the type's
// references are checked, is classified then: no false 1159.
TEST_F(EndOfScope, AnIntrinsicTheHostHasNotClassifiedYetIsStillAnIntrinsic)
{
    open_module("M");
    // In contrast to the test before, lookup_intrinsic() is not called, so this entry is still
    // PK_UNKNOWN when the type ends.
    Symbol *host_abs = procedure("ABS", PK_UNKNOWN);
    host_abs->flags |= ATTR_INVOKED;
    open_type("T", {{"C", of(DT_REAL)}});
    procedure("ABS", PK_UNKNOWN)->flags |= ATTR_INVOKED | ATTR_ACTUAL_ARG;
    end_scope();
    end_scope();
    EXPECT_TRUE(recorded().empty()) << lines()[0];
    EXPECT_EQ(host_abs->pkind, PK_INTRINSIC);
    EXPECT_TRUE(host_abs->flags & ATTR_ACTUAL_ARG);
}

TEST_F(EndOfScope, ANonIntrinsicReferenceOfATypeIsReportedOnceAlsoWhenTheHostHasTheName)
{
    open_module("M");
    procedure("OWNFN", PK_IMPLICIT_EXTERNAL)->flags |= ATTR_INVOKED;
    open_type("T", {{"C", of(DT_REAL)}});
    procedure("OWNFN", PK_UNKNOWN)->flags |= ATTR_INVOKED;
    end_scope();
    end_scope();
    // OWNFN is no intrinsic, so the end of the type reports it. The end of the module finds a host
    // procedure of that name which is no intrinsic either, and must not report it again; the list
    // covers both ends.
    EXPECT_EQ(numbers(), std::vector<int>{1159});
}

TEST_F(EndOfScope, ABindingNameOfATypeBecomesAReferenceToTheHostsProcedure)
{
    Scope *m = open_module("M");
    Symbol *impl = procedure("IMPL", PK_MODULE);
    impl->type = DT_SUBROUTINE;
    open_type("T", {{"C", of(DT_REAL)}});
    Symbol *name = procedure("IMPL", PK_UNKNOWN);
    name->eeflags |= EEATTR_BINDING_NAME;
    end_scope();
    EXPECT_TRUE(recorded().empty()) << lines()[0];
    EXPECT_EQ(current_scope, m);
    // The entry in the type is changed in place from a procedure into a reference, so the pointer
    // taken before the end is still good. The binding mark moves on to the host's IMPL, whose kind
    // stays as it was.
    ASSERT_EQ(name->sclass, S_REFERENCE);
    EXPECT_EQ(name->target, impl);
    EXPECT_TRUE(impl->eeflags & EEATTR_BINDING_NAME);
    EXPECT_EQ(impl->pkind, PK_MODULE);
}

TEST_F(EndOfScope, ComponentsAndBindingsTakeTheTypesDefaultAccess)
{
    open_module("M");
    Symbol *priv = open_type("PRIV", {{"A", of(DT_INTEGER)}, {"B", of(DT_REAL)}});
    // Components and bindings have separate flags for their default access; both are set, so A, B
    // and the binding B1 should all become PRIVATE.
    priv->dt.type_flags |= TF_PRIVATE_COMPONENTS | TF_PRIVATE_BINDINGS;
    Symbol *b1 = symptr_to_symbolptr(ideclare_symbol(S("B1"), S_TBP));
    Symbol *open = symptr_to_symbolptr(new_component(S("OPEN")));
    // Access stated on the component itself wins over the type's default, so OPEN must still be
    // PUBLIC afterwards.
    open->access = ACCESS_PUBLIC;
    end_scope();
    Symbol *pub = define_type("PUB", {{"C", of(DT_INTEGER)}});
    // The chain holds components only, A, B and OPEN; the binding B1 is not on it and is checked
    // separately.
    for (Symbol *c = priv->dt.first_component; c != nullptr; c = c->comp.next_component)
        EXPECT_EQ(c->access, c == open ? ACCESS_PUBLIC : ACCESS_PRIVATE) << strptr_to_charp(c->name);
    EXPECT_EQ(b1->access, ACCESS_PRIVATE);
    EXPECT_EQ(pub->dt.first_component->access, ACCESS_PUBLIC);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(EndOfScope, APrivateBindingMayNotOverrideAPublicOne)
{
    open_module("M");
    Symbol *p = open_type("P", {{"A", of(DT_INTEGER)}});
    Symbol *inherited = symptr_to_symbolptr(ideclare_symbol(S("B"), S_TBP));
    inherited->access = ACCESS_PUBLIC;
    end_scope();
    Symbol *t = open_type("T", {{"C", of(DT_INTEGER)}});
    t->dt.parent_type = find_symptr(p);
    // The binding in T has no stated access. It becomes PRIVATE through this default, so the
    // override check has to work with the access after defaults are applied.
    t->dt.type_flags |= TF_PRIVATE_BINDINGS;
    Symbol *b = symptr_to_symbolptr(ideclare_symbol(S("B"), S_TBP));
    // The link to the inherited binding is set by hand, because the test gives T its parent
    // directly instead of going through a type extension.
    b->tbp.overridden = inherited;
    end_scope();
    EXPECT_EQ(lines(),
              std::vector<std::string>{"Error: Cannot override public type-bound procedure B with a private binding"});
}

TEST_F(EndOfScope, TheKindOfTypeDecidesExtensibilityAndEmptyBindCTypes)
{
    struct Case {
        uint32_t flags;
        bool components;
        bool extensible;
        std::vector<int> messages;
    };
    const std::vector<Case> cases = {
        {0, true, true, {}},
        {TF_SEQUENCE, true, false, {}},
        {TF_BIND_C, true, false, {}},
        {TF_BIND_C, false, false, {1807}},
    };
    int n = 0;
    for (const Case &c : cases) {
        recorded().clear();
        open_module("M" + std::to_string(n));
        // The counter moves on here, after the module name was built from it, so the first case
        // uses M0 and T0 but the failure text below prints 1 for it.
        Symbol *t = open_type("T" + std::to_string(n++), {});
        if (c.components) set_component(new_component(S("C")), of(DT_INTEGER), 0, 0, 0);
        t->dt.type_flags |= c.flags;
        end_scope();
        EXPECT_EQ((t->dt.type_flags & TF_EXTENSIBLE) != 0, c.extensible) << n;
        EXPECT_EQ(numbers(), c.messages) << n;
    }
}

TEST_F(EndOfScope, AnExtensionMustKeepWhatItsParentLacks)
{
    open_module("M");
    Symbol *lock = define_type("LOCKISH", {{"L", of(DT_INTEGER)}});
    // The flags are put on LOCKISH after its own end, and EXT does not set them itself. EXT can
    // only get them through its component HOLDS, which is what the two expectations on t check.
    lock->dt.type_flags |= TF_EVENT_LOCK_SUBOBJECT | TF_EVENT_LOCK_NONCOARRAY;
    Symbol *p = define_type("PLAIN", {{"A", of(DT_INTEGER)}});
    Symbol *t = open_type("EXT", {{"HOLDS", of(find_symptr(lock))}});
    t->dt.parent_type = find_symptr(p);
    // PLAIN has neither a lock subobject nor a coarray component, so EXT differs from its parent
    // in both respects and two messages are expected.
    t->dt.type_flags |= TF_COARRAY_COMPONENT;
    end_scope();
    EXPECT_TRUE(t->dt.type_flags & TF_EVENT_LOCK_SUBOBJECT);
    EXPECT_TRUE(t->dt.type_flags & TF_EVENT_LOCK_NONCOARRAY);
    EXPECT_EQ(numbers(), (std::vector<int>{1925, 1942}));
    EXPECT_EQ(recorded()[0].line,
              "Error: Type EXT has a potential subobject of type EVENT_TYPE or LOCK_TYPE, but is an "
              "extension of PLAIN which does not have such a subobject");
}

TEST_F(EndOfScope, ATypeParameterNeverGivenItsNatureIsReported)
{
    open_module("M");
    Symbol *t = open_type("T", {{"C", of(DT_INTEGER)}});
    Symbol *k = sym("K", S_TYPE_PARAM, current_scope);
    // K is given its nature and EXEMPT is marked as already reported; BARE has neither, so it
    // alone is named in the message.
    k->tparam.param_kind = 1;
    Symbol *bare = sym("BARE", S_TYPE_PARAM, current_scope);
    Symbol *exempt = sym("EXEMPT", S_TYPE_PARAM, current_scope);
    exempt->eflags |= EATTR_ERROR_REPORTED;
    t->dt.type_params = cell(k, cell(bare, cell(exempt, nullptr)));
    end_scope();
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Type parameter BARE of type T declared but not defined"});
}

// The generic bindings of the types P and T (an extension of P) defined in
// module M, built by hand as the type-extension operations would leave them.
class EndOfScopeGenericBindings : public EndOfScope {
protected:
    Scope *m = nullptr;
    Symbol *p = nullptr, *t = nullptr;
    Symbol *p_add = nullptr, *p_show = nullptr, *t_add = nullptr;
    Scope *ts = nullptr;

    void SetUp() override
    {
        EndOfScope::SetUp();
        m = open_module("M");
        p = open_type("P", {{"A", of(DT_INTEGER)}});
        p_add = symptr_to_symbolptr(ideclare_symbol(S("ADD"), S_TBP));
        p_show = symptr_to_symbolptr(ideclare_symbol(S("SHOW"), S_TBP));
        p_add->access = p_show->access = ACCESS_PUBLIC;
        // P is complete before T is opened, so its bindings are in the state an extension would
        // find them in.
        end_scope();
        // T is left open at the end of SetUp(). The tests add generic bindings to it and then call
        // end_scope(), which runs the checks on T and returns to M.
        t = open_type("T", {{"B", of(DT_INTEGER)}});
        t->dt.parent_type = find_symptr(p);
        t_add = symptr_to_symbolptr(ideclare_symbol(S("ADD"), S_TBP));
        // T overrides ADD but declares no SHOW. A specific named ADD should therefore lead to T's
        // binding, and one named SHOW to the binding of P.
        t_add->tbp.overridden = p_add;
        ts = current_scope;
    }
    // A generic binding of T with its specifics in order.
    Symbol *generic(const std::string &name, const std::vector<Symbol *> &specifics)
    {
        Symbol *g = symptr_to_symbolptr(ideclare_symbol(S(name), S_GENERIC));
        Symbol_cell *list = nullptr;
        // cell() puts each new cell in front, so walking the vector backwards keeps its order: for
        // {w1, w2} the cell for w2 is made first and w1 then goes before it.
        for (auto it = specifics.rbegin(); it != specifics.rend(); ++it) list = cell(*it, list);
        g->gen.specifics = list;
        return g;
    }
    // Turns a list into a vector so that it can be compared by content and order. A null list
    // gives an empty vector.
    static std::vector<Symbol *> symbols_of(const Symbol_cell *c)
    {
        std::vector<Symbol *> v;
        for (; c != nullptr; c = c->next) v.push_back(c->sym);
        return v;
    }
};

TEST_F(EndOfScopeGenericBindings, SpecificsNameTheBindingsTheTypeHas)
{
    // An inherited specific and one not bound in T: the overriding binding
    // and the parent's binding.
    Symbol *unbound = sym("SHOW", S_TBP, ts);
    Symbol *g = generic("+", {p_add, unbound});
    end_scope();
    EXPECT_TRUE(recorded().empty());
    // p_add is replaced by t_add through the override link, and the unbound SHOW by p_show from
    // the parent. The order of the specifics is kept.
    EXPECT_EQ(symbols_of(g->gen.specifics), (std::vector<Symbol *>{t_add, p_show}));
    ASSERT_NE(ts->operator_bindings, nullptr);  // on the type's own scope
    EXPECT_EQ(ts->operator_bindings->name, S("+"));
    EXPECT_EQ(symbols_of(ts->operator_bindings->specifics), (std::vector<Symbol *>{t_add, p_show}));
    EXPECT_EQ(m->operator_bindings, nullptr);
    EXPECT_EQ(g->gen.gen_access, ACCESS_PUBLIC);
}

TEST_F(EndOfScopeGenericBindings, ASpecificThatExistsNowhereIsReported)
{
    // Neither T nor P binds GHOST, so unlike SHOW in the test above the search through the parent
    // finds nothing to put in its place.
    Symbol *ghost = sym("GHOST", S_TBP, ts);
    generic("-", {ghost});
    end_scope();
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Error: Generic - in type T lists specific type-bound procedure GHOST, "
                           "which does not exist"});
}

TEST_F(EndOfScopeGenericBindings, AssignmentAndDefinedIoGoOnTheirOwnListsAndNamesOnNone)
{
    Symbol *w1 = symptr_to_symbolptr(ideclare_symbol(S("W1"), S_TBP));
    Symbol *w2 = symptr_to_symbolptr(ideclare_symbol(S("W2"), S_TBP));
    generic("=", {t_add});
    // T has no kind type parameter by which two defined-output procedures could be told apart, so
    // the second one is an error. Both still go on the list, as the expectation below shows.
    Symbol *dio = generic("WRITE(FORMATTED)", {w1, w2});
    Symbol *named = generic("NAMED", {w1});
    named->gen.inherited_access = ACCESS_PRIVATE;
    end_scope();
    EXPECT_EQ(symbols_of(ts->assignment_bindings), std::vector<Symbol *>{t_add});
    ASSERT_NE(ts->dio_bindings, nullptr);
    EXPECT_EQ(ts->dio_bindings->name, dio->name);
    EXPECT_EQ(symbols_of(ts->dio_bindings->specifics), (std::vector<Symbol *>{w1, w2}));
    EXPECT_EQ(ts->operator_bindings, nullptr);
    EXPECT_EQ(named->gen.gen_access, ACCESS_PRIVATE);  // inherited from the parent's generic
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Error: More than one type-bound procedure specified for generic "
                           "WRITE(FORMATTED) in type T which has no kind type parameter"});
}

TEST_F(EndOfScopeGenericBindings, TwoTypesWithOneDefinedOutputProcedureEachKeepTheirOwnLists)
{
    // T and then U, in one module, each bind one WRITE(FORMATTED)
    // procedure: neither type has more than one.
    Symbol *wt = symptr_to_symbolptr(ideclare_symbol(S("WT"), S_TBP));
    generic("WRITE(FORMATTED)", {wt});
    end_scope();
    open_type("U", {{"C", of(DT_INTEGER)}});
    Scope *us = current_scope;
    Symbol *wu = symptr_to_symbolptr(ideclare_symbol(S("WU"), S_TBP));
    generic("WRITE(FORMATTED)", {wu});
    end_scope();
    EXPECT_TRUE(recorded().empty()) << lines()[0];
    // Each scope is paired with the one procedure its list should hold. Lists kept for the module
    // as a whole would show both procedures together and bring the false message about more than
    // one.
    for (auto [scope, w] : {std::pair{ts, wt}, std::pair{us, wu}}) {
        ASSERT_NE(scope->dio_bindings, nullptr);
        EXPECT_EQ(scope->dio_bindings->next, nullptr);
        EXPECT_EQ(symbols_of(scope->dio_bindings->specifics), std::vector<Symbol *>{w});
    }
    EXPECT_EQ(m->dio_bindings, nullptr);
}

TEST_F(EndOfScopeGenericBindings, AGenericWithoutSpecificsIsAnInternalErrorUnlessAnErrorCameFirst)
{
    generic("*", {});
    // T's scope is still open after the expected panic, so the same end can be run once more below
    // with an error counted.
    EXPECT_PANIC(end_scope(), "Generic tbp with no specifics?");
    total_errors = 1;
    end_scope();
    // After an earlier error the generic without specifics is passed over, and no empty entry is
    // left on the list of operator bindings.
    EXPECT_EQ(ts->operator_bindings, nullptr);
}

// ---------------------------------------------------------------------------
// BLOCK constructs.

class EndOfScopeBlock : public EndOfScope {
protected:
    Scope *unit = nullptr, *block = nullptr;
    void SetUp() override
    {
        EndOfScope::SetUp();
        current_scope = global_scope;
        unit = unit_scope(global_scope, "SUBR", PK_EXTERNAL, DT_SUBROUTINE);
        current_scope = unit;
        // The BLOCK is opened inside the subroutine and left unnamed. It is the current scope when
        // a test begins, so names declared there are locals of the BLOCK and not of SUBR.
        block = begin_scope(SCOPE_BLOCK);
    }
};

TEST_F(EndOfScopeBlock, LocalsAreTypedStoredAndCheckedAndTheHostBecomesCurrent)
{
    // KOUNT is declared without a type and must become an INTEGER by its first letter. Being set
    // and referenced, it draws no message, unlike SPARE below.
    Symbol *used = symptr_to_symbolptr(ideclare_symbol(S("KOUNT"), S_VARIABLE));
    flag(find_symptr(used), ATTR_VALUE_SET);
    flag(find_symptr(used), ATTR_REFERENCED);
    Symbol *unused = variable("SPARE", of(DT_REAL));
    Symbol *missing = sym("NOPE", S_MODPROC, block);
    end_scope();
    EXPECT_EQ(current_scope, unit);
    EXPECT_EQ(used->type, uint32_t(DT_INTEGER));
    // Locals of the BLOCK get storage class 2, where the variables of a module got 1. An unused
    // local is given its storage all the same.
    EXPECT_EQ(used->storage_class, 2);
    EXPECT_EQ(unused->storage_class, 2);
    EXPECT_EQ(missing->sclass, S_MODPROC);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Error: Undefined module procedure NOPE",
                                                 "Warning: Unused local variable SPARE"}));
}

TEST_F(EndOfScopeBlock, APendingProcedureUsedInTheBlockBecomesAReferenceToTheHostsName)
{
    // The name is entered in the BLOCK only. The entry in SUBR that the reference leads to must
    // therefore come from ending the BLOCK.
    Symbol *p = procedure("WORKER", PK_PENDING);
    p->flags |= ATTR_INVOKED;
    end_scope();
    ASSERT_EQ(p->sclass, S_REFERENCE);
    ASSERT_NE(p->target, nullptr);
    EXPECT_EQ(p->target->name, S("WORKER"));
    EXPECT_EQ(p->target->scope_id, unit->id);
}

TEST_F(EndOfScope, ABlockOfAModuleReadFromItsInformationFileIsCompletedWithoutUseChecks)
{
    current_scope = global_scope;
    Symptr m = ideclare_symbol(S("OLD"), S_MODULE);
    // As for a whole module read from its file, the flag goes on before the scope is opened. The
    // procedure and the BLOCK inside it are then handled while the module counts as being read.
    symptr_to_symbolptr(m)->mod.module_flags |= MODULE_NOT_PRESENT;
    begin_scope(SCOPE_MODULE);
    iname_scope(m);
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr p = new_scope(S("WORK"), S_PROCEDURE, PK_MODULE, 0);
    yydtype(p, of(DT_SUBROUTINE));
    Scope *unit = current_scope;
    begin_scope(SCOPE_BLOCK);
    Symbol *spare = symptr_to_symbolptr(ideclare_symbol(S("ISPARE"), S_VARIABLE));
    // This ends the BLOCK alone; the procedure and the module stay open. ISPARE is neither set nor
    // referenced and would be warned about in a compiled unit, as SPARE was above.
    end_scope();
    EXPECT_EQ(current_scope, unit);
    EXPECT_TRUE(recorded().empty()) << lines()[0];
    EXPECT_EQ(spare->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(spare->storage_class, 2);
}

TEST_F(EndOfScopeBlock, ALinkToALinkBecomesAReferenceAndPassesItsUsesOn)
{
    Symbol *outer = sym("LNK", S_HOSTREF, unit);
    Symbol *inner = sym("LNK", S_HOSTREF, block);
    // Both entries are links whose final meaning is still open. The inner one leads to the outer
    // one, so it can be settled as a reference now while the outer one remains for the host to
    // resolve.
    inner->target = outer;
    inner->flags = ATTR_REFERENCED;
    inner->hostref.pending_class = S_VARIABLE;
    end_scope();
    EXPECT_EQ(inner->sclass, S_REFERENCE);
    EXPECT_EQ(inner->target, outer);
    // The outer link must learn what the BLOCK did with the name. Without the flag and the pending
    // class passed on, the host would resolve it knowing nothing of that use.
    EXPECT_TRUE(outer->flags & ATTR_REFERENCED);
    EXPECT_EQ(outer->hostref.pending_class, uint32_t(S_VARIABLE));
}

} // namespace
