// Symbol entry points: where declarations land, the checks made on
// declaring generics, construct names and ENTRY names, and the small
// generated-symbol and access operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "symbols/host_association.h"
#include "symbols/name_entry.h"
#include "core/string_table.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"

using namespace symbol_fixtures;

namespace {

// Fixture that puts a main program unit MAIN under the global scope and makes it current, so a
// test can declare names at once. Tests that need another place build further scopes and assign
// current_scope themselves. Diagnostics are checked through numbers(), which gives the message
// numbers in the order recorded; recorded().clear() starts a new count between the steps of one
// test.
class Entry : public Symbols {
protected:
    // The base set-up has to run first, because MAIN is hung under global_scope.
    void SetUp() override
    {
        Symbols::SetUp();
        main = unit_scope(global_scope, "MAIN", PK_MAIN);
        current_scope = main;
    }
    Scope *main = nullptr;
};

TEST_F(Entry, WhereDeclarationsLand)
{
    Scope *block = create_new_scope(main, SCOPE_BLOCK, nullptr);
    Scope *assoc = create_new_scope(block, SCOPE_CONSTRUCT, nullptr);
    struct Case {
        Scope *current;
        const char *name;
        int sclass;
        Scope *expected;
    };
    // The class and the kind of scope decide together. S_VARIABLE stays put when the BLOCK itself
    // is current, but declared from the construct inside that BLOCK it passes both and lands in
    // MAIN.
    const Case cases[] = {
        {block, "10", S_LABEL, main},          // labels belong to the program unit
        {block, "BV", S_VARIABLE, block},      // BLOCK declarations stay in the BLOCK
        {assoc, "A", S_ASSOCIATE, assoc},      // associate names stay in the construct
        {assoc, "CV", S_VARIABLE, main},       // other names go past constructs and BLOCKs
    };
    for (const Case &k : cases) {
        current_scope = k.current;
        Symbol *s = declare_symbol(S(k.name), k.sclass);
        EXPECT_EQ(s->scope_id, k.expected->id) << k.name;
        // A name may land in an outer scope, yet the declaration must leave current_scope where it
        // was.
        EXPECT_EQ(current_scope, k.current) << k.name;
    }
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Entry, LabelPlaceStaysZero)
{
    Symbol *l = symptr_to_symbolptr(iget_symbol(S("10"), S_LABEL));
    EXPECT_EQ(l->sclass, S_LABEL);
    EXPECT_EQ(l->label.def_file, 0u);
    EXPECT_EQ(l->label.def_line, 0u);
    EXPECT_EQ(iget_symbol(S("10"), S_LABEL), find_symptr(l));
}

TEST_F(Entry, DuplicateConstructNameInEnclosingConstruct)
{
    Scope *outer = create_new_scope(main, SCOPE_BLOCK, nullptr);
    current_scope = outer;
    ideclare_symbol(S("LOOP"), S_CONSTRUCT);
    Scope *inner = create_new_scope(outer, SCOPE_BLOCK, nullptr);
    current_scope = inner;
    // The inner BLOCK has no LOOP of its own; the clash is with the one in the enclosing BLOCK.
    // The single number also shows that the first declaration was silent.
    ideclare_symbol(S("LOOP"), S_CONSTRUCT);
    EXPECT_EQ(numbers(), std::vector<int>{1039});
    // In a plain subprogram scope there is no such check.
    recorded().clear();
    current_scope = main;
    ideclare_symbol(S("OTHER"), S_CONSTRUCT);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Entry, GenericDeclarations)
{
    Symbol *g = declare_symbol(equals_string, S_GENERIC);
    EXPECT_EQ(g->sclass, S_GENERIC);
    // Declaring the assignment generic also marks the scope that holds it, besides creating the
    // symbol.
    EXPECT_TRUE(main->flags & SCOPE_HAS_ASSIGNMENT);
    declare_symbol(equals_string, S_GENERIC);
    int listed = 0;
    // The generic was declared twice, so the count of cells pointing to it must still be 1: a
    // repeated declaration may not link it into the scope's list again.
    for (Symbol_cell *c = main->generics; c != nullptr; c = c->next) listed += c->sym == g;
    EXPECT_EQ(listed, 1);

    // A generic binding named like a component of the type or its parent.
    Scope *ps = named_scope(main, SCOPE_DERIVED_TYPE, "P", S_TYPE);
    sym("PC", S_COMPONENT, ps);
    Scope *ts = named_scope(main, SCOPE_DERIVED_TYPE, "T", S_TYPE);
    sym("TC", S_COMPONENT, ts);
    // The parent is stored as a Symptr, not as a pointer, hence the conversion. TC then clashes
    // with T's own component (1781) and PC with one inherited from P (1782).
    ts->own_symbol->dt.parent_type = find_symptr(ps->own_symbol);
    current_scope = ts;
    recorded().clear();
    declare_symbol(S("TC"), S_GENERIC);
    declare_symbol(S("PC"), S_GENERIC);
    EXPECT_EQ(numbers(), (std::vector<int>{1781, 1782}));
}

TEST_F(Entry, EntryChecks)
{
    Scope *sub = named_scope(global_scope, SCOPE_PROGRAM_UNIT, "S", S_PROCEDURE);
    sub->own_symbol->type = 8;  // SUBROUTINE
    current_scope = sub;
    // The dummy attribute is what makes D unacceptable as an ENTRY name and gives 1041. E, which
    // is new, is accepted: it takes type 8 from the subroutine, whose own symbol is marked as
    // having entries.
    Symbol *d = declare_symbol(S("D"), S_NAME);
    d->flags |= ATTR_DUMMY;
    declare_symbol(S("D"), S_ENTRY);
    EXPECT_EQ(numbers(), std::vector<int>{1041});
    Symbol *e = declare_symbol(S("E"), S_ENTRY);
    EXPECT_EQ(e->sclass, S_ENTRY);
    EXPECT_EQ(e->type, 8u);
    EXPECT_TRUE(sub->own_symbol->flags & ATTR_HAS_ENTRIES);

    // Names already known otherwise in the subroutine.
    struct Case {
        const char *name;
        int sclass;
        uint32_t flags;
        std::vector<int> messages;
    };
    // A variable gives 1882 and a name with the pointer attribute 1884, while a bare name without
    // attributes becomes an ENTRY silently.
    const Case cases[] = {
        {"V", S_VARIABLE, 0, {1882}},
        {"P", S_NAME, ATTR_POINTER, {1884}},
        {"N", S_NAME, 0, {}},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Symbol *x = declare_symbol(S(k.name), k.sclass);
        // This assignment replaces all flags left by the declaration, so the row alone decides
        // which attributes the ENTRY check sees.
        x->flags = k.flags;
        Symbol *e2 = declare_symbol(S(k.name), S_ENTRY);
        // The known symbol is converted in place, even when a message was given: the same pointer
        // comes back with its class changed to S_ENTRY.
        EXPECT_EQ(e2, x) << k.name;
        EXPECT_EQ(e2->sclass, S_ENTRY) << k.name;
        EXPECT_EQ(numbers(), k.messages) << k.name;
    }
}

TEST_F(Entry, AccessStatementNames)
{
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "M", S_MODULE);
    Symbol *v = sym("V", S_VARIABLE, m);
    Scope *n = named_scope(global_scope, SCOPE_MODULE, "N", S_MODULE);
    use(n, m);
    current_scope = n;
    // A name of a used module: a PRIVATE reference, the entity returned.
    EXPECT_EQ(iaccess_symbol(S("V"), ACCESS_PRIVATE), find_symptr(v));
    Symbol *r = find_in_own_table(S("V"), n);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sclass, S_REFERENCE);
    EXPECT_EQ(r->access, ACCESS_PRIVATE);
    // PRIVATE is recorded on N's reference alone. M's own V must keep its access, or one module's
    // access statement would change what M offers to others.
    EXPECT_EQ(v->access, ACCESS_NONE);
    // A new name.
    Symbol *w = symptr_to_symbolptr(iaccess_symbol(S("W"), ACCESS_PUBLIC));
    EXPECT_EQ(w->sclass, S_NAME);
    EXPECT_EQ(w->access, ACCESS_PUBLIC);
    EXPECT_EQ(w->scope_id, n->id);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Entry, GeneratedSymbols)
{
    // The index 42 ends up both in the generated name and in len, the field in which a procedure
    // of pkind 6 keeps its intrinsic index.
    Symbol *h = symptr_to_symbolptr(create_hidden_intrinsic(42));
    EXPECT_STREQ(strptr_to_charp(h->name), "_HIDDEN_INTRINSIC_42");
    EXPECT_EQ(h->sclass, S_PROCEDURE);
    EXPECT_EQ(h->pkind, 6);
    EXPECT_EQ(h->len, 42);
    // The numbers 2, 7 and 4 go to type, cdtype and kind in that order, and the last argument goes
    // to eeflags. The flags value 0x180 is set by genvar_ee itself, since no argument carries it.
    Symbol *g = symptr_to_symbolptr(genvar_ee("G", 2, 7, 4, EEATTR_VOLATILE));
    EXPECT_EQ(g->sclass, S_VARIABLE);
    EXPECT_EQ(g->type, 2u);
    EXPECT_EQ(g->cdtype, 7u);
    EXPECT_EQ(g->kind, 4);
    EXPECT_EQ(g->flags, 0x180u);
    EXPECT_EQ(g->eeflags, EEATTR_VOLATILE);
}

TEST_F(Entry, AssociateNames)
{
    Scope *c = create_new_scope(main, SCOPE_CONSTRUCT, nullptr);
    current_scope = c;
    Symptr a = associate_name(S("A"));
    Symbol *as = symptr_to_symbolptr(a);
    // The symbol has class S_VARIABLE, not S_ASSOCIATE; what tells it from an ordinary variable is
    // the bit in eeflags. It still stays in the construct scope instead of moving out to MAIN.
    EXPECT_EQ(as->sclass, S_VARIABLE);
    EXPECT_TRUE(as->eeflags & EEATTR_ASSOCIATE_NAME);
    EXPECT_EQ(as->scope_id, c->id);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Entry, StructureConstructors)
{
    Symbol *t = sym("T", S_TYPE, main);  // declared, not defined
    Symbol *v = sym("V", S_VARIABLE, main);
    Scope *us = named_scope(main, SCOPE_DERIVED_TYPE, "U", S_TYPE);
    Scope *as = named_scope(main, SCOPE_DERIVED_TYPE, "A", S_TYPE);
    as->own_symbol->dt.type_flags |= TF_ABSTRACT;
    struct Case {
        Symbol *s;
        Scope *current;
        std::vector<int> messages;
    };
    // The type U appears twice because the answer depends on where it is used: from MAIN it is
    // complete, but from within its own scope it gives 1863, just like T, which has no definition
    // at all. V is no type (1911) and A is abstract (1629).
    const Case cases[] = {
        {t, main, {1863}},
        {v, main, {1911}},
        {us->own_symbol, main, {}},
        {us->own_symbol, us, {1863}},  // inside its own definition
        {as->own_symbol, main, {1629}},
    };
    for (const Case &k : cases) {
        recorded().clear();
        current_scope = k.current;
        use_structure_constructor(find_symptr(k.s));
        EXPECT_EQ(numbers(), k.messages) << strptr_to_charp(k.s->name);
    }
    // Besides the message, the variable misused as a constructor is marked as already reported.
    EXPECT_TRUE(v->eflags & EATTR_ERROR_REPORTED);
}

TEST_F(Entry, ForwardReferencesToModuleProcedures)
{
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "M", S_MODULE);
    Symbol *mp = sym("MP", S_PROCEDURE, m);
    mp->pkind = 8;
    Scope *f = unit_scope(m, "F", PK_MODULE);
    // Met as an actual argument before MP was known.
    Symbol *r = sym("MP", S_NAME, f);
    r->flags = ATTR_ACTUAL_ARG;
    // The early use left a bare name in F. It is turned in place into a reference to MP, so
    // whatever already points to that symbol now leads to the module procedure.
    find_forward_reference_to_modproc(f->own_symbol, mp, f);
    EXPECT_EQ(r->sclass, S_REFERENCE);
    EXPECT_EQ(r->target, mp);
    EXPECT_TRUE(numbers().empty());

    // A local variable of that name in another procedure.
    Scope *g = unit_scope(m, "G", PK_MODULE);
    Symbol *v = sym("MP", S_VARIABLE, g);
    v->flags = ATTR_REFERENCED;
    find_forward_reference_to_modproc(g->own_symbol, mp, g);
    // A referenced variable cannot be turned into a reference like the bare name above, so the
    // conflict is reported as 1152.
    EXPECT_EQ(numbers(), std::vector<int>{1152});
}

TEST_F(Entry, EntryNamedLikeFunctionResult)
{
    Scope *fn = named_scope(global_scope, SCOPE_PROGRAM_UNIT, "FN", S_PROCEDURE);
    Symbol *r = sym("R", S_VARIABLE, fn);
    // Function and result point to each other, through target and result_of; both links are set by
    // hand here.
    fn->own_symbol->target = r;
    r->result_of = fn->own_symbol;
    current_scope = fn;
    declare_symbol(S("R"), S_ENTRY);
    // Calling front() on an empty vector is undefined, so the test must stop here if nothing was
    // recorded. Just the first number is fixed; further messages may follow it.
    ASSERT_FALSE(numbers().empty());
    EXPECT_EQ(numbers().front(), 1785);
}

} // namespace

// The abstract-type message names the symbol as used (here a local name
// of the type), not the type it stands for.
TEST_F(Entry, AbstractStructureConstructorNamesTheSymbolUsed)
{
    Scope *as = named_scope(main, SCOPE_DERIVED_TYPE, "A", S_TYPE);
    as->own_symbol->dt.type_flags |= TF_ABSTRACT;
    Symbol *local = reference("LOCAL_A", main, as->own_symbol);
    current_scope = main;
    use_structure_constructor(find_symptr(local));
    // The ASSERT forms guard the indexing below: the message and its single argument must exist
    // before they are read.
    ASSERT_EQ(numbers(), std::vector<int>{1629});
    ASSERT_EQ(recorded()[0].args.size(), 1u);
    // Message arguments are kept as 64-bit integers, so the Symptr of LOCAL_A is widened before
    // the comparison.
    EXPECT_EQ(recorded()[0].args[0], uint64_t(find_symptr(local)));
}
