// Symbol attribute setters (SAVE, INTENT, access, SEQUENCE) and the
// derived-type queries, including types that contain themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components.h"
#include "death_test.h"
#include "kinds.h"
#include "symbol_attributes.h"
#include "symbol_classes.h"
#include "symbol_fixtures.h"

using namespace symbol_fixtures;

namespace {

// Sets attributes on hand-made symbols and checks both the message numbers recorded and the fields
// left behind. Symbols sit in a program unit SUB or a module M, and the routines receive them as
// handles from find_symptr, where 0 names no symbol. Many results depend on current_scope, which
// starts at the unit and is moved by tests that act inside a module or a type. Messages pile up in
// call order until recorded() is cleared, so an expected list may begin with numbers from earlier
// steps. The derived-type queries walk the component lists that component() links, and several of
// those lists lead back to their own type.
class Attributes : public Symbols {
protected:
    Scope *unit = nullptr;
    Scope *module = nullptr;
    void SetUp() override
    {
        Symbols::SetUp();
        // These are globals that outlive a test, so each test starts from the same values.
        f90_option = 0;
        compile_intrinsic_modules = 0;
        unit = named_scope(global_scope, SCOPE_PROGRAM_UNIT, "SUB", S_PROCEDURE);
        unit->own_symbol->pkind = 2;
        module = named_scope(global_scope, SCOPE_MODULE, "M", S_MODULE);
        current_scope = unit;
    }
    // A derived type of the module with its own definition scope.
    Symbol *type(const std::string &name)
    {
        Symbol *t = sym(name, S_TYPE, module);
        Scope *s = create_new_scope(module, SCOPE_DERIVED_TYPE, nullptr);
        // Type and scope point at each other: component() goes from the type to its scope, while
        // routines given only current_scope have to go the other way.
        s->own_symbol = t;
        t->dt.own_scope = s;
        return t;
    }
    // A component appended to a type.
    Symbol *component(Symbol *t, const std::string &name, uint32_t flags, Symbol *of = nullptr,
                      int sclass = S_COMPONENT)
    {
        // Procedure pointer components are written over a new component.
        Symbol *c = sym(name, S_COMPONENT, t->dt.own_scope);
        c->sclass = uint8_t(sclass);
        c->flags = flags;
        c->comp.owner = t;
        if (of != nullptr) c->type = find_symptr(of);
        // Walks the links rather than the nodes, so the first component needs no special case.
        // Appending keeps declaration order, on which the tests that expect a particular first hit
        // depend.
        Symbol **at = &t->dt.first_component;
        while (*at != nullptr) at = &(*at)->comp.next_component;
        *at = c;
        return c;
    }
};

// The first call is silent and sets the flag. The five calls after it leave four numbers, so one
// of them is accepted without a message.
TEST_F(Attributes, Save)
{
    Symbol *s = sym("S", S_VARIABLE, unit);
    s->storage_class = 1;
    set_save(find_symptr(s));
    EXPECT_TRUE(numbers().empty());
    EXPECT_NE(s->flags & ATTR_SAVE, 0u);
    set_save(find_symptr(s));
    Symbol *r = sym("R", S_VARIABLE, unit);
    r->storage_class = 4;
    set_save(find_symptr(r));
    set_save(0);
    set_save(find_symptr(sym("T", S_VARIABLE, unit)));
    set_save(0);
    EXPECT_EQ(numbers(), (std::vector<int>{1240, 1243, 1237, 1246}));
}

// Both symbols are procedures and differ in pkind: with 1 the test looks for proc.status, with 4
// for the SAVE flag. Saving the second one twice does not take the flag away.
TEST_F(Attributes, SaveOfProcedures)
{
    Symbol *main = sym("MAINP", S_PROCEDURE, unit);
    main->pkind = 1;
    Symbol *pp = sym("PP", S_PROCEDURE, unit);
    pp->pkind = 4;
    set_save(find_symptr(main));
    set_save(find_symptr(pp));
    set_save(find_symptr(pp));
    EXPECT_EQ(numbers(), (std::vector<int>{1641, 1678}));
    EXPECT_EQ(main->proc.status, 1);
    EXPECT_NE(pp->flags & ATTR_SAVE, 0u);
}

TEST_F(Attributes, Intent)
{
    Symbol *d = sym("D", S_VARIABLE, unit);
    set_intent(find_symptr(d), 1);
    set_intent(find_symptr(d), 1);
    // Repeating the same intent and giving a different one have separate numbers, 1234 and 1233.
    // In both cases the first intent stays.
    set_intent(find_symptr(d), 2);
    EXPECT_EQ(numbers(), (std::vector<int>{1234, 1233}));
    EXPECT_EQ(d->intent, 1);

    recorded().clear();
    Symbol *p = sym("P", S_VARIABLE, unit);
    p->flags = ATTR_POINTER;
    // The message does not stop the setter: 1677 is recorded and the intent is stored all the
    // same.
    set_intent(find_symptr(p), 3);
    EXPECT_EQ(numbers(), std::vector<int>{1677});
    EXPECT_EQ(p->intent, 3);
    set_intent(find_symptr(sym("T", S_TYPE, unit)), 1);
    // Only the last number is compared, because the list still holds 1677 from the pointer.
    EXPECT_EQ(numbers().back(), 1676);
}

TEST_F(Attributes, PrivateGenericAlsoHidesItsSpecific)
{
    current_scope = module;
    Symbol *g = sym("G", S_GENERIC, module);
    Symbol *p = sym("G", S_PROCEDURE, module);
    // The generic and its specific share the name G, so an access statement for G has to reach
    // both symbols. The link here is how the specific is found from the generic.
    g->gen.specific = p;
    set_access(find_symptr(g), ACCESS_PRIVATE);
    EXPECT_EQ(g->gen.gen_access, ACCESS_PRIVATE);
    EXPECT_EQ(p->access, ACCESS_PRIVATE);
    // A second access for the same name gives 1230. With handle 0 the call sets the module's
    // default instead: the first is taken, the second gives 1231 and leaves PRIVATE in place.
    set_access(find_symptr(g), ACCESS_PUBLIC);
    set_access(0, ACCESS_PRIVATE);
    set_access(0, ACCESS_PUBLIC);
    EXPECT_EQ(numbers(), (std::vector<int>{1230, 1231}));
    EXPECT_EQ(module->own_symbol->mod.default_access, ACCESS_PRIVATE);

    // The same symbol is now refused because the current scope is a program unit and no longer a
    // module.
    current_scope = unit;
    set_access(find_symptr(p), ACCESS_PUBLIC);
    EXPECT_EQ(numbers().back(), 1227);
}

TEST_F(Attributes, SequenceIsRefusedInTestOrder)
{
    Symbol *t = type("T");
    current_scope = t->dt.own_scope;
    // Two flags that could each stand against SEQUENCE. One number is expected, so testing ends at
    // the first refusal, and the flag must stay unset.
    t->dt.type_flags = TF_ABSTRACT | TF_BIND_C;
    tflag(find_symptr(t), TF_SEQUENCE);
    EXPECT_EQ(numbers(), std::vector<int>{1689});
    EXPECT_EQ(t->dt.type_flags & TF_SEQUENCE, 0u);

    Symbol *u = type("U");
    // Each flag is set twice: the first time is silent, the second gives 1316 for SEQUENCE and
    // 1315 for private components. The leading 1689 is left from T.
    tflag(find_symptr(u), TF_SEQUENCE);
    tflag(find_symptr(u), TF_SEQUENCE);
    tflag(find_symptr(u), TF_PRIVATE_COMPONENTS);
    tflag(find_symptr(u), TF_PRIVATE_COMPONENTS);
    EXPECT_EQ(numbers(), (std::vector<int>{1689, 1316, 1315}));
}

TEST_F(Attributes, TypeParameterCounts)
{
    Symbol *t = type("T");
    // set_type_parameter is given the parameter but not the type, so the type whose counts rise
    // has to be found through the scope.
    current_scope = t->dt.own_scope;
    Symbol *k = sym("K", S_TYPE_PARAM, current_scope);
    set_type_parameter(find_symptr(k), 1, Type_spec{1, LEN_NONE, 0});
    // Declaring K again is reported, yet it is carried out: the kind becomes 2 and the LEN count
    // rises too, so one symbol has raised both counts to 1.
    set_type_parameter(find_symptr(k), 2, Type_spec{1, LEN_NONE, 0});
    EXPECT_EQ(numbers(), std::vector<int>{1838});
    EXPECT_EQ(k->tparam.param_kind, 2);
    EXPECT_EQ(t->dt.n_kind_params, 1);
    EXPECT_EQ(t->dt.n_len_params, 1);
    // Puts the counter at its 16-bit limit, so that one more LEN parameter has to end fatally
    // instead of wrapping to a negative count.
    t->dt.n_len_params = INT16_MAX;
    EXPECT_FATAL(set_type_parameter(find_symptr(k), 2, Type_spec{1, LEN_NONE, 0}),
                 "Too many len type parameters");
}

// A type whose ALLOCATABLE component is of the type itself: every query
// ends, and answers as for any other type.
TEST_F(Attributes, SelfContainingTypeEndsEveryQuery)
{
    Symbol *t = type("T");
    // Without this flag has_a_pointer_component answers null at once, and the null expected below
    // would not prove that the walk ends.
    t->dt.type_flags = TF_MAY_HAVE_POINTER;
    Symbol *self = component(t, "NEXT", ATTR_ALLOCATABLE, t);
    // Makes the answer depend on who asks: the module that defines the type can reach the
    // component, the program unit cannot.
    self->access = ACCESS_PRIVATE;
    EXPECT_EQ(has_a_polymorphic_allocatable_component(t), nullptr);
    EXPECT_EQ(has_an_indirect_component(t), 1);
    EXPECT_EQ(ultimate_pointer_component(t), nullptr);
    EXPECT_EQ(has_a_pointer_component(t), nullptr);
    EXPECT_EQ(has_a_data_pointer_component(t), 0);
    EXPECT_EQ(inaccessible_private_subcomponent(t, module), nullptr);
    EXPECT_EQ(inaccessible_private_subcomponent(t, unit), self);

    // The same through a cycle of two types.
    Symbol *a = type("A");
    Symbol *b = type("B");
    // Both types need the flag, or the pointer queries could stop before going round the cycle.
    a->dt.type_flags = b->dt.type_flags = TF_MAY_HAVE_POINTER;
    component(a, "TO_B", ATTR_ALLOCATABLE, b);
    component(b, "TO_A", ATTR_ALLOCATABLE, a);
    EXPECT_EQ(has_a_polymorphic_allocatable_component(a), nullptr);
    EXPECT_EQ(has_a_pointer_component(a), nullptr);
    EXPECT_EQ(has_a_data_pointer_component(a), 0);
    EXPECT_EQ(inaccessible_private_subcomponent(a, unit), nullptr);

    // And with a hit behind the cycle.
    Symbol *poly = component(b, "P", ATTR_ALLOCATABLE, t);
    poly->eeflags = EEATTR_CLASS;
    Symbol *ptr = component(b, "Q", ATTR_POINTER, t);
    EXPECT_EQ(has_a_polymorphic_allocatable_component(a), poly);
    EXPECT_EQ(has_a_pointer_component(a), ptr);
    EXPECT_EQ(has_a_data_pointer_component(a), 1);
    EXPECT_EQ(ultimate_pointer_component(b), ptr);
}

TEST_F(Attributes, PointerComponentOfItsOwnType)
{
    Symbol *t = type("LIST");
    t->dt.type_flags = TF_MAY_HAVE_POINTER;
    Symbol *next = component(t, "NEXT", ATTR_POINTER, t);
    // The pointer is itself the hit, so the answer does not depend on looking into the type it
    // points to.
    EXPECT_EQ(has_a_pointer_component(t), next);
    EXPECT_EQ(ultimate_pointer_component(t), next);
    EXPECT_EQ(has_a_data_pointer_component(t), 1);
    // A procedure pointer component counts as a pointer but not as data.
    Symbol *u = type("U");
    u->dt.type_flags = TF_MAY_HAVE_POINTER;
    Symbol *pp = component(u, "PP", 0, nullptr, S_PROC_COMPONENT);
    EXPECT_EQ(has_a_pointer_component(u), pp);
    EXPECT_EQ(has_a_data_pointer_component(u), 0);
    // The component is still in the list. Clearing the flag alone changes the answer, so code that
    // adds a pointer component has to set it.
    u->dt.type_flags = 0;
    EXPECT_EQ(has_a_pointer_component(u), nullptr);
}

TEST_F(Attributes, Extensions)
{
    Symbol *a = type("A");
    Symbol *b = type("B");
    b->dt.parent_type = find_symptr(a);
    // The first argument is the ancestor and the second the descendant; a type counts as an
    // extension of itself.
    EXPECT_EQ(is_extension_of(find_symptr(a), find_symptr(a)), 1);
    EXPECT_EQ(is_extension_of(find_symptr(a), find_symptr(b)), 1);
    EXPECT_EQ(is_extension_of(find_symptr(b), find_symptr(a)), 0);
    // A SEQUENCE type is not extensible, so even the comparison with itself now gives 0, along
    // with message 1320.
    a->dt.type_flags = TF_SEQUENCE;
    EXPECT_EQ(is_extension_of(find_symptr(a), find_symptr(a)), 0);
    EXPECT_EQ(numbers(), std::vector<int>{1320});
    EXPECT_PANIC(is_extension_of(0, find_symptr(a)), "is_extension_of failed");
}

TEST_F(Attributes, InheritedComponentName)
{
    Symbol *a = type("A");
    Symbol *x = component(a, "X", 0);
    Symbol *b = type("B");
    b->dt.parent_type = find_symptr(a);
    current_scope = b->dt.own_scope;
    // A name already taken is reported and its handle returned, with a number for each way of
    // being taken: 1081 for an inherited component, 1083 for the parent type's own name, 1082 for
    // a component of the type itself. Y is free, so it gives 0 and no message.
    EXPECT_EQ(existing_component(S("X"), b->dt.own_scope, 0), find_symptr(x));
    EXPECT_EQ(existing_component(S("Y"), b->dt.own_scope, 0), 0u);
    EXPECT_EQ(existing_component(S("A"), b->dt.own_scope, 0), find_symptr(a));
    Symbol *z = component(b, "Z", 0);
    EXPECT_EQ(existing_component(S("Z"), b->dt.own_scope, 0), find_symptr(z));
    EXPECT_EQ(numbers(), (std::vector<int>{1081, 1083, 1082}));
}

TEST_F(Attributes, ImplicitReferenceBecomesReference)
{
    Symbol *t = type("T");
    Symbol *x = sym("T", S_TYPE, unit);
    // The symbol starts as an implicit reference that has already gathered a type flag. Resolving
    // it must hand that flag on to the target, because x keeps only the link afterwards: it
    // becomes S_REFERENCE and its own flags are cleared.
    x->sclass = S_IMPREF;
    x->target = t;
    x->impref.wanted_class = S_TYPE;
    x->impref.pending_type_flags = TF_POLYMORPHIC_USE;
    x->flags = ATTR_REFERENCED;
    Symptr out = 0;
    EXPECT_EQ(resolve_impreference_as_reference(x, &out), t);
    EXPECT_EQ(out, find_symptr(t));
    EXPECT_EQ(x->sclass, S_REFERENCE);
    EXPECT_EQ(x->flags, 0u);
    EXPECT_NE(t->dt.type_flags & TF_POLYMORPHIC_USE, 0u);
}

TEST_F(Attributes, InnerReferenceLists)
{
    Symbol *own = unit->own_symbol;
    Symbol *stat = sym("S", S_VARIABLE, unit);
    stat->storage_class = 1;
    stat->flags = ATTR_INNER_REF;
    Symbol *autov = sym("A", S_VARIABLE, unit);
    autov->storage_class = 2;
    autov->flags = ATTR_INNER_REF;
    Symbol *plain = sym("P", S_VARIABLE, unit);
    // Storage class 1 goes to host_list2 and becomes 11; class 2 goes to host_list1 and becomes
    // 12. The third symbol lacks ATTR_INNER_REF, and the null next link shows it was not added
    // behind autov.
    check_for_iref(stat);
    check_for_iref(autov);
    check_for_iref(plain);
    ASSERT_NE(own->proc.host_list2, nullptr);
    EXPECT_EQ(own->proc.host_list2->sym, stat);
    EXPECT_EQ(stat->storage_class, 11);
    ASSERT_NE(own->proc.host_list1, nullptr);
    EXPECT_EQ(own->proc.host_list1->sym, autov);
    EXPECT_EQ(own->proc.host_list1->next, nullptr);
    EXPECT_EQ(autov->storage_class, 12);
}

TEST_F(Attributes, NamelistMarkingEndsOnRecursiveTypes)
{
    Symbol *t = type("T");
    // SELF comes before OTHER, so a walk that gave up on meeting T again would leave U unmarked.
    component(t, "SELF", ATTR_POINTER, t);
    Symbol *u = type("U");
    component(t, "OTHER", 0, u);
    derived_in_namelist(find_symptr(t));
    EXPECT_NE(t->dt.type_flags & TF_IN_NAMELIST, 0u);
    EXPECT_NE(u->dt.type_flags & TF_IN_NAMELIST, 0u);
}

// ---------------------------------------------------------------------------
// Components, dimensions, lengths and COMMON.

TEST_F(Attributes, ComponentsOfTheTypeBeingDefined)
{
    Symbol *t = type("T");
    t->dt.own_scope = nullptr;  // not yet defined while its components are read
    Scope *def = create_new_scope(module, SCOPE_DERIVED_TYPE, nullptr);
    def->own_symbol = t;
    current_scope = def;
    Symptr c = new_component(S("C"));
    EXPECT_EQ(new_component(S("C")), c);  // second declaration: the first is returned
    EXPECT_EQ(numbers(), std::vector<int>{1082});
    EXPECT_EQ(t->dt.first_component, symptr_to_symbolptr(c));
    // Two calls give a count of 2, although both returned the same component.
    EXPECT_EQ(t->dt.n_components, 2u);
    set_component(c, Type_spec{3, 12, 0}, 0, 0, 0);
    EXPECT_EQ(symptr_to_symbolptr(c)->len, 12);

    recorded().clear();
    Symptr r = new_component(S("R"));
    // A length of 12 is kept for type 3 above but not for type 2: here it is reported and the
    // component's length stays 0.
    set_component(r, Type_spec{2, 12, 0}, 0, 0, 0);
    EXPECT_EQ(symptr_to_symbolptr(r)->len, 0);
    Symptr a = new_component(S("A"));
    set_component(a, Type_spec{2, 0, 0}, 0, 0, 1);
    EXPECT_NE(symptr_to_symbolptr(a)->flags & ATTR_ALLOCATABLE, 0u);
    Symptr self = new_component(S("SELF"));
    // A component of the type being defined must be a pointer or ALLOCATABLE. This one is neither
    // and gives 1087; the ALLOCATABLE one after it is accepted as an extension, and the pointer is
    // silent.
    set_component(self, Type_spec{find_symptr(t), 0, 0}, 0, 0, 0);
    t->dt.own_scope = def;
    Symptr self2 = new_component(S("SELF2"));
    set_component(self2, Type_spec{find_symptr(t), 0, 0}, 1, 0, 1);
    Symptr next = new_component(S("NEXT"));
    set_component(next, Type_spec{find_symptr(t), 0, 0}, 0, 1, 0);
    EXPECT_EQ(numbers(), (std::vector<int>{1085, 1086, 1087, 1938}));
    EXPECT_NE(t->dt.type_flags & TF_MAY_HAVE_POINTER, 0u);
    EXPECT_EQ(recorded()[1].msg_class, MC_EXTENSION_F2003);
    EXPECT_EQ(recorded()[3].msg_class, MC_EXTENSION_F2008);
    current_scope = unit;
    EXPECT_PANIC(new_component(S("X")), "NEWCMP called when not in derived type scope");
}

TEST_F(Attributes, ByteCountsAndLengths)
{
    Symbol *r = sym("R", S_VARIABLE, unit);
    r->type = 2;
    set_override_chrlen(find_symptr(r), 8);
    EXPECT_EQ(numbers(), std::vector<int>{1226});
    // Message 1226 does not stop the byte count from being used: 8 still selects the kind that
    // resolve_bytes finds.
    EXPECT_EQ(r->kind, resolve_bytes(2, 8));
    recorded().clear();
    Symbol *q = sym("Q", S_VARIABLE, unit);
    q->type = 2;
    // No kind of this type has 3 bytes, so besides the message the kind is left at 0.
    set_override_chrlen(find_symptr(q), 3);
    EXPECT_EQ(numbers(), std::vector<int>{1518});
    EXPECT_EQ(q->kind, 0);
    Symbol *c = sym("C", S_VARIABLE, unit);
    c->type = 3;
    // A length given for one symbol ends the sharing, hence the flag must be gone once the 7 is
    // stored.
    c->flags = ATTR_SHARED_CHRLEN;
    set_override_chrlen(find_symptr(c), 7);
    EXPECT_EQ(c->len, 7);
    EXPECT_EQ(c->flags & ATTR_SHARED_CHRLEN, 0u);
}

TEST_F(Attributes, ArrayDimensions)
{
    Symbol *a = sym("A", S_VARIABLE, unit);
    set_array_dimensions(find_symptr(a), 2, 1);
    ASSERT_NE(a->ai, nullptr);
    EXPECT_NE(a->flags & 0x800000u, 0u);
    // Dimensions may be given once, so the repeat gives 1250. A symbol that cannot be an array at
    // all, here a type, gives 1249.
    set_array_dimensions(find_symptr(a), 2, 1);
    set_array_dimensions(find_symptr(sym("T", S_TYPE, unit)), 1, 0);
    EXPECT_EQ(numbers(), (std::vector<int>{1250, 1249}));
}

TEST_F(Attributes, CommonMembership)
{
    Symbol *blank = sym("$common", S_COMMON, unit);
    Symbol *v = sym("V", S_NAME, unit);
    v->flags = ATTR_INITIALISED;
    // A global option, switched on for this one call and put back at once so that later calls do
    // not see it.
    dusty_option = 1;
    // An initialised variable in blank COMMON is reported and still becomes a member. The untyped
    // name turns into a variable whose target is the block.
    addto_common(find_symptr(v), find_symptr(blank));
    dusty_option = 0;
    EXPECT_EQ(numbers(), std::vector<int>{1069});
    EXPECT_EQ(v->sclass, S_VARIABLE);
    EXPECT_EQ(v->storage_class, 5);
    EXPECT_EQ(v->target, blank);
    ASSERT_NE(blank->common.members, nullptr);
    EXPECT_EQ(blank->common.members->sym, v);

    Symbol *blk = sym("BLK", S_COMMON, unit);
    // V already belongs to the blank block, and D is a dummy argument. Both are refused before
    // anything is linked, so the named block stays empty.
    addto_common(find_symptr(v), find_symptr(blk));
    Symbol *d = sym("D", S_NAME, unit);
    d->flags = ATTR_DUMMY;
    addto_common(find_symptr(d), find_symptr(blk));
    EXPECT_EQ(numbers(), (std::vector<int>{1069, 1067, 1068}));
    EXPECT_EQ(blk->common.members, nullptr);
    // The second argument must be a COMMON block. Passing a variable is a caller's error and ends
    // fatally instead of adding to the message list.
    EXPECT_FATAL(addto_common(find_symptr(d), find_symptr(v)), "V is not a COMMON block");
}

} // namespace
