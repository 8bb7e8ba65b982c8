// Type extension, type-bound procedures, generic bindings, FINAL
// subroutines and type parameters, with derived types built the way the
// information-file reader builds them: the type declared in its host, its
// definition scope opened and named after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbols/components.h"
#include "death_test.h"
#include "symbols/host_association.h"
#include "reader/info_reader.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"
#include "symbols/type_extension.h"

using namespace symbol_fixtures;

namespace {

// Bits for tbp.binding_flags, passed through binding().
constexpr uint32_t DEFERRED = 0x1, NON_OVERRIDABLE = 0x2;

// The helpers work on current_scope as the reader would: begin_type or extension opens a
// definition and leaves it current, binding, param and generic add to it, and end_type goes back
// to the host. Two modules are ready, so that a parent and its extension can be put in the same
// module or in different ones.
class TypeExtension : public Symbols {
protected:
    Scope *m1 = nullptr;
    Scope *m2 = nullptr;
    void SetUp() override
    {
        Symbols::SetUp();
        // With both handles 0, no type made by a test is taken for C_PTR or C_FUNPTR; the test
        // that needs one sets the handle to a type of its own.
        c_ptr_symptr = c_funptr_symptr = 0;
        m1 = named_scope(global_scope, SCOPE_MODULE, "M1", S_MODULE);
        m2 = named_scope(global_scope, SCOPE_MODULE, "M2", S_MODULE);
        current_scope = m1;
    }
    // TYPE name in the host: the definition scope is left current.
    Symbol *begin_type(const std::string &name, Scope *host, uint32_t flags = 0)
    {
        // The order counts: the name is declared while the host is current, so it belongs to the
        // host, and only then is the scope opened and tied to the type by iname_scope.
        current_scope = host;
        Symptr t = ideclare_symbol(S(name), S_TYPE);
        begin_scope(SCOPE_DERIVED_TYPE);
        iname_scope(t);
        Symbol *r = symptr_to_symbolptr(t);
        // Added to the flags the type already has, and in place before the caller adds an entity
        // or extends the type.
        r->dt.type_flags |= flags;
        return r;
    }
    // TYPE, EXTENDS(parent) :: name.
    Symbol *extension(const std::string &name, Scope *host, Symbol *parent)
    {
        // The parent is attached while the new type's scope is current and before anything is
        // declared in it. Tests that need flags on the extension call begin_type and extends_type
        // themselves.
        Symbol *t = begin_type(name, host);
        extends_type(find_symptr(t), find_symptr(parent));
        return t;
    }
    // Only moves out of the scope; the type and its lists stay as they are and can still be
    // inspected or extended.
    void end_type() { current_scope = current_scope->parent; }
    Symbol *binding(const std::string &name, uint32_t flags = 0, uint8_t access = ACCESS_NONE)
    {
        Symptr b = new_type_bound_procedure(S(name));
        // A refused name gives handle 0, which must not be turned into a pointer; callers see null
        // instead.
        if (b == 0) return nullptr;
        Symbol *r = symptr_to_symbolptr(b);
        // Set after the binding was made, so the flags and access play no part in its own name
        // checks. They take effect when a later type extends this one.
        r->tbp.binding_flags = flags;
        r->access = access;
        return r;
    }
    // Unlike binding(), this has no branch for a refusal: the tests count on a handle even where
    // the name clashes.
    Symbol *param(const std::string &name) { return symptr_to_symbolptr(new_type_param(S(name))); }
    Symbol *generic(const std::string &name)
    {
        return symptr_to_symbolptr(ideclare_symbol(S(name), S_GENERIC));
    }
    // Null symbols are kept in the result, so that a cell emptied by an extension can be seen at
    // its place.
    static std::vector<Symbol *> items(const Symbol_cell *c)
    {
        std::vector<Symbol *> v;
        for (; c != nullptr; c = c->next) v.push_back(c->sym);
        return v;
    }
};

// ---------------------------------------------------------------------------
// Bindings: the inherited table, overriding and NON_OVERRIDABLE.

TEST_F(TypeExtension, BindingTableInheritedThenOverriddenInPlace)
{
    Symbol *p = begin_type("P", m1);
    Symbol *b1 = binding("B1"), *b2 = binding("B2");
    end_type();
    EXPECT_EQ(items(p->dt.binding_table), (std::vector<Symbol *>{b1, b2}));

    Symbol *t = extension("T", m1, p);
    EXPECT_EQ(items(t->dt.binding_table), (std::vector<Symbol *>{b1, b2}));
    EXPECT_NE(t->dt.binding_table, p->dt.binding_table);  // a copy, not the parent's cells

    // The inherited cell of B2 is reused and keeps its position, while B3, which overrides
    // nothing, gets a new cell at the end. The parent's table must not change, which is why the
    // extension needs cells of its own.
    Symbol *t2 = binding("B2");
    Symbol *t3 = binding("B3");
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->tbp.overridden, b2);
    EXPECT_EQ(t3->tbp.overridden, nullptr);
    EXPECT_EQ(items(t->dt.binding_table), (std::vector<Symbol *>{b1, t2, t3}));
    EXPECT_EQ(items(p->dt.binding_table), (std::vector<Symbol *>{b1, b2}));
    // The list of own bindings is separate from the table: it starts at t2 and leaves out the
    // inherited B1.
    EXPECT_EQ(t->dt.bindings, t2);  // own bindings in declaration order
    EXPECT_EQ(t2->tbp.next_binding, t3);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(TypeExtension, NonOverridableBindingKeepsItsCell)
{
    Symbol *p = begin_type("P", m1);
    Symbol *b1 = binding("B1"), *b2 = binding("B2", NON_OVERRIDABLE);
    end_type();
    Symbol *t = extension("T", m1, p);
    // The binding is reported but still made, and it records what it tried to override. Only the
    // table refuses it: the cell goes on holding the parent's B2, and no third cell is added.
    Symbol *t2 = binding("B2");
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{1726});
    EXPECT_EQ(t2->tbp.overridden, b2);
    EXPECT_EQ(items(t->dt.binding_table), (std::vector<Symbol *>{b1, b2}));
}

// Whether a binding of the parent is overridden or hidden, by where the
// parent is defined and how its binding is accessible.
TEST_F(TypeExtension, PrivateParentBindingsAreNotOverriddenFromAnotherModule)
{
    struct Case {
        const char *what;
        bool other_module;
        uint8_t access;
        uint32_t type_flags;
        bool overrides;
    };
    // TF_PRIVATE_BINDINGS counts only for a binding without an access of its own, so an explicit
    // ACCESS_PUBLIC wins over it. Within one module privacy makes no difference, and the binding
    // is overridden.
    const Case cases[] = {
        {"private, other module", true, ACCESS_PRIVATE, 0, false},
        {"private by default, other module", true, ACCESS_NONE, TF_PRIVATE_BINDINGS, false},
        {"public in a private-bindings type", true, ACCESS_PUBLIC, TF_PRIVATE_BINDINGS, true},
        {"no access, other module", true, ACCESS_NONE, 0, true},
        {"private, same module", false, ACCESS_PRIVATE, 0, true},
        {"private by default, same module", false, ACCESS_NONE, TF_PRIVATE_BINDINGS, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        // All cases share the modules, so the type names are numbered to keep one case's types
        // from meeting those of another.
        std::string suffix = std::to_string(++n);
        Symbol *p = begin_type("P" + suffix, m1, c.type_flags);
        Symbol *b1 = binding("B1", 0, ACCESS_PUBLIC), *b2 = binding("B2", 0, c.access);
        end_type();
        Symbol *t = extension("T" + suffix, c.other_module ? m2 : m1, p);
        Symbol *mine = binding("B2");
        end_type();
        ASSERT_NE(mine, nullptr);
        EXPECT_TRUE(recorded().empty());
        if (c.overrides) {
            EXPECT_EQ(mine->tbp.overridden, b2);
            EXPECT_EQ(items(t->dt.binding_table), (std::vector<Symbol *>{b1, mine}));
        } else {
            // Out of reach, the parent's binding keeps its cell and the new one is added behind
            // it, so the table holds two bindings named B2. No message is given.
            EXPECT_EQ(mine->tbp.overridden, nullptr);
            EXPECT_EQ(items(t->dt.binding_table), (std::vector<Symbol *>{b1, b2, mine}));
        }
    }
}

TEST_F(TypeExtension, PrivateDeferredBindingOfAnotherModuleLeavesAnEmptyCell)
{
    Symbol *p = begin_type("P", m1, TF_ABSTRACT);
    Symbol *d = binding("D", DEFERRED, ACCESS_PRIVATE);
    Symbol *e = binding("E", DEFERRED, ACCESS_PUBLIC);
    end_type();

    // In the module of the parent both deferred bindings can be reached, so the extension inherits
    // them like other bindings.
    Symbol *same = extension("SAME", m1, p);
    end_type();
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(items(same->dt.binding_table), (std::vector<Symbol *>{d, e}));

    // Private only by the type's default, the binding is no reason to
    // refuse the extension: it stays in its cell, out of reach.
    Symbol *q = begin_type("Q", m1, TF_ABSTRACT | TF_PRIVATE_BINDINGS);
    Symbol *qd = binding("D", DEFERRED, ACCESS_NONE);
    end_type();
    Symbol *tq = extension("TQ", m2, q);
    end_type();
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(items(tq->dt.binding_table), std::vector<Symbol *>{qd});

    // D was declared PRIVATE itself and could never be overridden from M2, so the extension is
    // reported. Its cell is emptied but not removed, so E keeps the second position it has in the
    // parent.
    Symbol *t = extension("T", m2, p);
    EXPECT_EQ(numbers(), std::vector<int>{1695});
    EXPECT_EQ(items(t->dt.binding_table), (std::vector<Symbol *>{nullptr, e}));
    // The empty cell is skipped: D here is a binding of its own.
    recorded().clear();
    Symbol *mine = binding("D");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(mine->tbp.overridden, nullptr);
    EXPECT_EQ(items(t->dt.binding_table), (std::vector<Symbol *>{nullptr, e, mine}));
}

// Names a binding may not take: what the type itself holds and what it
// inherits.
TEST_F(TypeExtension, BindingNamesAlreadyTaken)
{
    struct Case {
        const char *name;
        int number;
    };
    const Case cases[] = {
        {"C", 1723},   // a component of the type
        {"PC", 1723},  // a procedure-pointer component
        {"K", 1841},   // a type parameter of the type
        {"G", 1784},   // a generic binding
        {"B", 1725},   // a binding declared already
        {"PCOMP", 1724},  // a component of the parent
        {"PK", 1840},  // a type parameter of the parent
    };
    Symbol *p = begin_type("P", m1);
    // The parent holds one component and one type parameter, so that inherited names are tried as
    // well as the type's own.
    new_component(S("PCOMP"));
    param("PK");
    end_type();
    Symbol *t = extension("T", m1, p);
    new_component(S("C"));
    new_proc_component(S("PC"));
    param("K");
    generic("G");
    binding("B");
    // Drops what building the types may have recorded; the loop clears again for each case.
    recorded().clear();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorded().clear();
        // Each name is refused with a single message, whose number tells the kind of entity in the
        // way and whether the type or its parent holds it.
        EXPECT_EQ(new_type_bound_procedure(S(c.name)), 0u);
        EXPECT_EQ(numbers(), std::vector<int>{c.number});
    }
    // The refused names left no cell behind: only B, declared before the loop, is in the table.
    EXPECT_EQ(items(t->dt.binding_table).size(), 1u);
}

// This is a quiet refusal, handle 0 without a message, whereas a FINAL subroutine or a type
// parameter outside a definition is an internal error.
TEST_F(TypeExtension, BindingOutsideATypeDefinitionIsRefused)
{
    current_scope = m1;
    EXPECT_EQ(new_type_bound_procedure(S("B")), 0u);
    EXPECT_TRUE(recorded().empty());
}

// What a parent holds under a binding's name is passed over when it was
// declared PRIVATE, or is not PUBLIC in a type with PRIVATE bindings, and
// the parent lies in another module.  Only the bindings' default counts: a
// component of a type with PRIVATE components is still in the way.
TEST_F(TypeExtension, ParentEntitiesPassedOverByABinding)
{
    struct Case {
        const char *what;
        bool parameter;  // the parent's entity is a type parameter, else a component
        uint8_t access;
        uint32_t type_flags;
        bool other_module;
        std::vector<int> numbers;
    };
    // An access on the entity itself is looked at first: PUBLIC keeps it in the way even in a type
    // with PRIVATE bindings. Without one the bindings' default decides, for components and type
    // parameters alike.
    const Case cases[] = {
        {"private component, other module", false, ACCESS_PRIVATE, 0, true, {}},
        {"component, private-components type, other module", false, ACCESS_NONE,
         TF_PRIVATE_COMPONENTS, true, {1724}},
        {"component, private-bindings type, other module", false, ACCESS_NONE,
         TF_PRIVATE_BINDINGS, true, {}},
        {"public component, private-bindings type, other module", false, ACCESS_PUBLIC,
         TF_PRIVATE_BINDINGS, true, {1724}},
        {"private component, same module", false, ACCESS_PRIVATE, 0, false, {1724}},
        {"type parameter, other module", true, ACCESS_NONE, 0, true, {1840}},
        {"type parameter, private-bindings type, other module", true, ACCESS_NONE,
         TF_PRIVATE_BINDINGS, true, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        std::string suffix = std::to_string(++n);
        Symbol *p = begin_type("P" + suffix, m1, c.type_flags);
        Symbol *x = c.parameter ? param("X") : symptr_to_symbolptr(new_component(S("X")));
        // Has to be set before the extension declares its binding, since that is when the parent's
        // entities are examined.
        x->access = c.access;
        end_type();
        extension("T" + suffix, c.other_module ? m2 : m1, p);
        Symbol *b = binding("X");
        end_type();
        EXPECT_EQ(numbers(), c.numbers);
        // The binding is made exactly when no clash is reported.
        EXPECT_EQ(b != nullptr, c.numbers.empty());
    }
}

// ---------------------------------------------------------------------------
// Generic bindings.

TEST_F(TypeExtension, GenericBindingNames)
{
    begin_type("T", m1);
    Symbol *b1 = binding("B1"), *b2 = binding("B2");
    new_component(S("C"));
    Symbol *g = generic("G");
    Symptr gp = find_symptr(g);
    // Each accepted name is put at the head of the list, so B1 followed by B2 reads back as B2,
    // B1. The bindings themselves are marked as specifics of a generic.
    add_tbp_name_to_generic(S("B1"), gp);
    add_tbp_name_to_generic(S("B2"), gp);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(items(g->gen.specifics), (std::vector<Symbol *>{b2, b1}));
    EXPECT_TRUE(b1->eeflags & EEATTR_GENERIC_SPECIFIC);
    EXPECT_TRUE(b2->eeflags & EEATTR_GENERIC_SPECIFIC);

    struct Case {
        const char *name;
        // The number of the last message. Earlier ones are not compared, so a case may give more
        // than one.
        int last;
    };
    // The generic's own name, a binding it lists already, and a component, which is no binding at
    // all.
    const Case cases[] = {{"G", 1636}, {"B1", 1098}, {"C", 1637}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorded().clear();
        add_tbp_name_to_generic(S(c.name), gp);
        ASSERT_FALSE(recorded().empty());
        EXPECT_EQ(recorded().back().number, c.last);
    }
    // None of the refused names changed the list, and B1 is still in it once.
    EXPECT_EQ(items(g->gen.specifics), (std::vector<Symbol *>{b2, b1}));
}

// A generic binding of an extension may name an inherited binding: the
// generic lists the parent's binding, and no empty binding of that name
// appears in the extension to hide it.
TEST_F(TypeExtension, GenericBindingNamesAnInheritedBinding)
{
    Symbol *p = begin_type("P", m1);
    Symbol *b1 = binding("B1");
    end_type();
    Symbol *t = extension("T", m1, p);
    Symbol *g = generic("G");
    add_tbp_name_to_generic(S("B1"), find_symptr(g));
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(items(g->gen.specifics), std::vector<Symbol *>{b1});
    // Searching the extension's own scope proves that naming B1 created nothing there; the binding
    // was found through the parent.
    EXPECT_EQ(find_in_scope(S("B1"), S_TBP, t->dt.own_scope, 1, 0), nullptr);
    EXPECT_EQ(items(t->dt.binding_table), std::vector<Symbol *>{b1});
    // Overridden later in the extension, its own binding takes the name.
    Symbol *mine = binding("B1");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->tbp.overridden, b1);
    Symbol *g2 = generic("G2");
    add_tbp_name_to_generic(S("B1"), find_symptr(g2));
    EXPECT_EQ(items(g2->gen.specifics), std::vector<Symbol *>{mine});
    EXPECT_TRUE(recorded().empty());
}

TEST_F(TypeExtension, GenericBindingsAreInheritedEvenAfterAnEmptyOne)
{
    Symbol *p = begin_type("P", m1);
    Symbol *b = binding("B");
    // Left without specifics and declared ahead of G, so that inheriting must not stop at a
    // generic with an empty list.
    Symbol *empty = generic("EMPTY");
    empty->gen.gen_access = ACCESS_PRIVATE;
    Symbol *g = generic("G");
    g->gen.gen_access = ACCESS_PUBLIC;
    add_tbp_name_to_generic(S("B"), find_symptr(g));
    end_type();

    Symbol *t = extension("T", m1, p);
    ASSERT_EQ(items(t->dt.generic_bindings).size(), 2u);
    // The extension has generics of its own under the same names. They carry the parent's access
    // in inherited_access and list the same bindings through cells of their own, so a specific
    // added to the extension does not reach the parent.
    Symbol *mine_g = find_in_scope(S("G"), S_GENERIC, t->dt.own_scope, 0, 0);
    Symbol *mine_empty = find_in_scope(S("EMPTY"), S_GENERIC, t->dt.own_scope, 0, 0);
    ASSERT_NE(mine_g, nullptr);
    ASSERT_NE(mine_empty, nullptr);
    EXPECT_NE(mine_g, g);
    EXPECT_EQ(mine_g->gen.inherited_access, ACCESS_PUBLIC);
    EXPECT_EQ(mine_empty->gen.inherited_access, ACCESS_PRIVATE);
    EXPECT_EQ(items(mine_g->gen.specifics), std::vector<Symbol *>{b});
    EXPECT_NE(mine_g->gen.specifics, g->gen.specifics);
    EXPECT_EQ(mine_empty->gen.specifics, nullptr);
    EXPECT_TRUE(recorded().empty());
}

// ---------------------------------------------------------------------------
// FINAL subroutines.

TEST_F(TypeExtension, FirstFinalSubroutineByWhereTheTypeIsDefined)
{
    struct Case {
        const char *what;
        int scope_kind;
        bool from_information_file;
        std::vector<int> numbers;
        int msg_class;
    };
    // Where the type is defined decides the message, and the compiled module or submodule gets an
    // extension message where a subprogram gets an error. The message class is compared only if a
    // message is expected, so 0 merely fills the place.
    const std::vector<Case> cases = {
        {"module from an information file", SCOPE_MODULE, true, {}, 0},
        {"module being compiled", SCOPE_MODULE, false, {1806}, MC_EXTENSION_F2003},
        {"subprogram", SCOPE_PROGRAM_UNIT, false, {1805}, MC_ERROR},
        // A type defined in a submodule counts as one defined in a module.
        {"submodule from an information file", SCOPE_SUBMODULE, true, {}, 0},
        {"submodule being compiled", SCOPE_SUBMODULE, false, {1806}, MC_EXTENSION_F2003},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        std::string unit = "U" + std::to_string(++n);
        int sclass = c.scope_kind == SCOPE_MODULE      ? S_MODULE
                     : c.scope_kind == SCOPE_SUBMODULE ? S_SUBMODULE
                                                       : S_PROCEDURE;
        Scope *host = named_scope(global_scope, c.scope_kind, unit, sclass);
        // The flag lies in a different part of the symbol for each class, mod for a module and
        // submod for a submodule, so the class has to be checked before it is set.
        if (c.from_information_file && sclass == S_MODULE)
            host->own_symbol->mod.module_flags |= MODULE_NOT_PRESENT;
        if (c.from_information_file && sclass == S_SUBMODULE)
            host->own_symbol->submod.module_flags |= MODULE_NOT_PRESENT;
        Symbol *t = begin_type("T" + unit, host);
        // Two subroutines are named but at most one message is expected: the second brings none of
        // its own.
        Symptr f1 = new_final_subroutine(S("F1"));
        Symptr f2 = new_final_subroutine(S("F2"));
        end_type();
        EXPECT_EQ(numbers(), c.numbers);
        if (!c.numbers.empty()) {
            EXPECT_EQ(recorded()[0].msg_class, c.msg_class);
        }
        // Even after the error for a subprogram the type is marked and both subroutines are
        // listed, the latest first.
        EXPECT_TRUE(t->dt.type_flags & TF_FINAL);
        EXPECT_EQ(items(t->dt.finals),
                  (std::vector<Symbol *>{symptr_to_symbolptr(f2), symptr_to_symbolptr(f1)}));
        // The names are those of the host, not of the type.
        EXPECT_EQ(scope_of(symptr_to_symbolptr(f1)), host);
    }
}

TEST_F(TypeExtension, ExtensionStartsWithoutFinals)
{
    // With the module marked like one from an information file, FINAL in it gives no message, as
    // the test before this one shows.
    m1->own_symbol->mod.module_flags |= MODULE_NOT_PRESENT;
    Symbol *p = begin_type("P", m1);
    new_final_subroutine(S("F"));
    end_type();
    Symbol *t = extension("T", m1, p);
    EXPECT_EQ(t->dt.finals, nullptr);
    EXPECT_TRUE(t->dt.type_flags & TF_FINAL);  // but objects of it are finalised
}

TEST_F(TypeExtension, FinalOutsideATypeDefinitionIsAnInternalError)
{
    current_scope = m1;
    // There is no type to attach the subroutine to, and no handle is returned to say so: the call
    // panics.
    EXPECT_PANIC(new_final_subroutine(S("F")), "ibound_proc_name scope");
}

// ---------------------------------------------------------------------------
// Type parameters.

TEST_F(TypeExtension, TypeParametersInheritedFirstAndAsReferences)
{
    Symbol *p = begin_type("P", m1);
    Symbol *k = param("K"), *l = param("L");
    // Type, kind and flags are given distinct values so that their copies can be recognised in the
    // extension's reference below.
    k->type = 1;
    k->kind = 4;
    k->flags = ATTR_EXPLICIT_TYPE;
    // Set by hand, as the counts the extension should take over. Declaring N afterwards leaves
    // both at 1, so new_type_param does not add to them.
    p->dt.n_kind_params = 1;
    p->dt.n_len_params = 1;
    end_type();

    Symbol *t = extension("T", m1, p);
    Symbol *n = param("N");
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(items(t->dt.type_params), (std::vector<Symbol *>{k, l, n}));
    EXPECT_EQ(items(p->dt.type_params), (std::vector<Symbol *>{k, l}));
    EXPECT_EQ(t->dt.n_kind_params, 1);
    EXPECT_EQ(t->dt.n_len_params, 1);
    // The parameter list holds the parent's symbols themselves, but the extension's table gets a
    // reference under the same name. It points to K and repeats its type, kind and flags, so it
    // can be read without following the target.
    Symbol *r = find_in_own_table(S("K"), t->dt.own_scope);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sclass, S_REFERENCE);
    EXPECT_EQ(r->target, k);
    EXPECT_EQ(r->type, 1u);
    EXPECT_EQ(r->kind, 4);
    EXPECT_EQ(r->flags, ATTR_EXPLICIT_TYPE);
}

TEST_F(TypeExtension, TypeParameterNameClashes)
{
    Symbol *p = begin_type("P", m1);
    param("PK");
    binding("PB");
    new_component(S("PC"));
    end_type();
    Symbol *t = extension("T", m1, p);
    Symbol *k = param("K");
    struct Case {
        const char *name;
        int number;
    };
    // The numbers depend on what is in the way: the type's own parameter, or the parent's
    // parameter, binding, component or name. Compare 1724 and 1725, which a binding would get for
    // a component and a binding.
    const Case cases[] = {
        {"K", 1836},   // twice in this type
        {"PK", 1840},  // a parameter of the parent
        {"PB", 1783},  // a binding of the parent
        {"PC", 1081},  // a component of the parent
        {"P", 1083},   // the parent type's name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorded().clear();
        new_type_param(S(c.name));
        EXPECT_EQ(numbers(), std::vector<int>{c.number});
    }
    // K is listed once.
    int listed = 0;
    // The comparison adds 1 for each cell that holds K, so a second entry left by the refused
    // repetition would make the sum 2.
    for (Symbol *s : items(t->dt.type_params)) listed += s == k;
    EXPECT_EQ(listed, 1);
}

// A type parameter's name against the parent's entities: only what was
// declared PRIVATE in another module is out of the way.
TEST_F(TypeExtension, TypeParameterAgainstPrivateEntitiesOfTheParent)
{
    struct Case {
        const char *what;
        bool binding;  // the parent's entity is a binding, else a component
        uint8_t access;
        uint32_t type_flags;
        bool other_module;
        std::vector<int> numbers;
    };
    // Here the type's defaults do not help: a component or binding without an access of its own is
    // in the way even if the type makes such entities private. For a binding's name the default of
    // the bindings does count, as ParentEntitiesPassedOverByABinding shows.
    const Case cases[] = {
        {"private component, other module", false, ACCESS_PRIVATE, 0, true, {}},
        {"component, private-components type, other module", false, ACCESS_NONE,
         TF_PRIVATE_COMPONENTS, true, {1081}},
        {"private component, same module", false, ACCESS_PRIVATE, 0, false, {1081}},
        {"private binding, other module", true, ACCESS_PRIVATE, 0, true, {}},
        {"binding, private-bindings type, other module", true, ACCESS_NONE, TF_PRIVATE_BINDINGS,
         true, {1783}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        std::string suffix = std::to_string(++n);
        Symbol *p = begin_type("P" + suffix, m1, c.type_flags);
        Symbol *x = c.binding ? binding("X") : symptr_to_symbolptr(new_component(S("X")));
        x->access = c.access;
        end_type();
        Symbol *t = extension("T" + suffix, c.other_module ? m2 : m1, p);
        Symbol *k = param("X");
        end_type();
        EXPECT_EQ(numbers(), c.numbers);
        // The parameter is listed whether or not its name clashed; the message does not keep it
        // out of the type.
        EXPECT_EQ(items(t->dt.type_params), std::vector<Symbol *>{k});
    }
}

TEST_F(TypeExtension, TypeParameterOfABindCTypeIsReportedOnce)
{
    Symbol *t = begin_type("T", m1, TF_BIND_C);
    Symbol *k = param("K");
    // The second parameter brings no second message. Both are listed nevertheless, and the type is
    // marked TF_ERRONEOUS.
    Symbol *l = param("L");
    EXPECT_EQ(numbers(), std::vector<int>{1844});
    EXPECT_TRUE(t->dt.type_flags & TF_ERRONEOUS);
    EXPECT_EQ(items(t->dt.type_params), (std::vector<Symbol *>{k, l}));
}

TEST_F(TypeExtension, TypeParameterOutsideATypeDefinitionIsAnInternalError)
{
    current_scope = m1;
    // As with FINAL, a parameter without a type around it panics instead of returning 0.
    EXPECT_PANIC(new_type_param(S("K")), "Type param not in typedefn");
}

// ---------------------------------------------------------------------------
// extends_type.

TEST_F(TypeExtension, ExtensionTakesDepthMaskedFlagsAndParent)
{
    Symbol *p = begin_type("P", m1);
    end_type();
    // Every flag is set except the two that would forbid the extension, so the flags that arrive
    // in the extension show exactly which ones are passed on.
    p->dt.type_flags = 0xFFFFFFFFu & ~(TF_SEQUENCE | TF_BIND_C);
    p->dt.extension_depth = 2;
    p->dt.parent_word = 77;
    Symbol *t = begin_type("T", m1, TF_EXTENSIBLE);
    extends_type(find_symptr(t), find_symptr(p));
    EXPECT_EQ(t->dt.parent_type, find_symptr(p));
    EXPECT_EQ(t->dt.extension_depth, 3u);
    EXPECT_EQ(t->dt.parent_word, 77u);
    // The extension keeps its own TF_EXTENSIBLE and gains only the parent's bits within 0xD03830.
    // A bit let through beyond these would make the value differ. The depth is the parent's plus
    // one, 2 to 3, and parent_word is copied.
    EXPECT_EQ(t->dt.type_flags, TF_EXTENSIBLE | 0xD03830u);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(TypeExtension, ParentsThatCannotBeExtended)
{
    struct Case {
        const char *what;
        uint32_t parent_flags;
        uint32_t type_flags;
        bool defined;
        bool c_ptr;
        int number;
    };
    const Case cases[] = {
        {"SEQUENCE parent", TF_SEQUENCE, 0, true, false, 1319},
        {"BIND(C) parent", TF_BIND_C, 0, true, false, 1693},
        {"undefined parent", 0, 0, false, false, 1318},
        {"C_PTR", 0, 0, true, true, 1694},
        {"BIND(C) extension", 0, TF_BIND_C, true, false, 1690},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        std::string suffix = std::to_string(++n);
        Symbol *p;
        // The parent is given a binding, so that an extension that went ahead in spite of the
        // fault would show a binding table. The undefined parent is only declared, and no
        // definition scope is opened for it.
        if (c.defined) {
            p = begin_type("P" + suffix, m1, c.parent_flags);
            binding("B");
            end_type();
        } else {
            p = symptr_to_symbolptr(ideclare_symbol(S("P" + suffix), S_TYPE));
        }
        // Makes this case's own parent the C_PTR type, and sets the handle back to 0 for the cases
        // that are not about it.
        c_ptr_symptr = c.c_ptr ? find_symptr(p) : 0;
        Symbol *t = begin_type("T" + suffix, m1, c.type_flags);
        extends_type(find_symptr(t), find_symptr(p));
        end_type();
        EXPECT_EQ(numbers(), std::vector<int>{c.number});
        // After a refusal the type stands alone: it has no parent and has inherited no bindings,
        // in each of the five cases.
        EXPECT_EQ(t->dt.parent_type, 0u);
        EXPECT_EQ(t->dt.binding_table, nullptr);
    }
}

TEST_F(TypeExtension, TypeExtendingItselfIsNotDefinedYet)
{
    Symbol *t = begin_type("T", m1);
    // The definition of T is still open at this point, so T counts as a parent not yet defined and
    // gets 1318 like one that was merely declared. No link is stored, which keeps T from becoming
    // its own parent.
    extends_type(find_symptr(t), find_symptr(t));
    EXPECT_EQ(numbers(), std::vector<int>{1318});
    EXPECT_EQ(t->dt.parent_type, 0u);
    EXPECT_NE(binding("B"), nullptr);  // its own bindings still work
}

TEST_F(TypeExtension, ExtensionNamesAgainstTheParent)
{
    // The extension named like a component of the parent, and the parent
    // (the extension's parent component) named like one of its own bindings.
    Symbol *p = begin_type("P", m1);
    new_component(S("T"));
    end_type();
    extension("T", m1, p);
    end_type();
    EXPECT_EQ(numbers(), std::vector<int>{1081});

    recorded().clear();
    Scope *m3 = named_scope(global_scope, SCOPE_MODULE, "M3", S_MODULE);
    Symbol *q = begin_type("Q", m3);
    // The extension U will hold its parent as a component named Q, and it inherits a binding of
    // that same name. The clash shows only when Q is extended; the extension itself reports 1809.
    binding("Q");
    end_type();
    extension("U", m3, q);
    EXPECT_EQ(numbers(), std::vector<int>{1809});
}

TEST_F(TypeExtension, ParentChainInACircleIsAnInternalError)
{
    Symbol *p = begin_type("P", m1);
    end_type();
    Symbol *t = extension("T", m1, p);
    // T is left open and extends P, so this link closes the circle. B is found in neither type, so
    // a search up the parents would go from T to P and back without end; the panic stops it.
    p->dt.parent_type = find_symptr(t);  // corrupt: P and T extend each other
    EXPECT_PANIC(new_type_bound_procedure(S("B")), "Parent types of T run in a circle");
}

} // namespace
