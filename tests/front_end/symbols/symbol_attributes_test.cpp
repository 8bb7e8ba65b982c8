// Symbol attribute setters (SAVE, INTENT, access, SEQUENCE) and the
// derived-type queries, including types that contain themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbols/components.h"
#include "death_test.h"
#include "types/kinds.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbol_fixtures.h"

using namespace symbol_fixtures;

namespace {

// Gives each test a module and a program unit beside it. Derived types are made in the module, so
// the same query can be asked from module, where PRIVATE things are reachable, and from unit,
// where they are not.
class Attributes : public Unit_and_module {
protected:
    void SetUp() override
    {
        Unit_and_module::SetUp();
        // Both options start at 0 because tests in this class switch them on and the setters
        // answer differently when they are set.
        f90_option = 0;
        compile_intrinsic_modules = 0;
        unit_beside_module(DT_UNKNOWN);
    }
    // A derived type of the module with its own definition scope.
    Symbol *type(const std::string &name)
    {
        // Returns the type's symbol rather than its scope; tests get back to the definition scope
        // through dt.own_scope.
        return named_scope(module, SCOPE_DERIVED_TYPE, name, S_TYPE)->own_symbol;
    }
    // A component appended to a type.
    Symbol *component(Symbol *t, const std::string &name, uint32_t flags, Symbol *of = nullptr,
                      int sclass = S_COMPONENT)
    {
        // Procedure pointer components are written over a new component.
        Symbol *c = sym(name, S_COMPONENT, t->dt.own_scope);
        // The class is overwritten after creation, so a procedure pointer component starts out as
        // an ordinary S_COMPONENT symbol.
        c->sclass = uint8_t(sclass);
        c->flags = flags;
        c->comp.owner = t;
        if (of != nullptr) c->type = find_symptr(of);
        // Walking a pointer to the link handles an empty list and a tail alike. Appending keeps
        // declaration order, which matters because the queries are expected to return a particular
        // component when several could match.
        Symbol **at = &t->dt.first_component;
        while (*at != nullptr) at = &(*at)->comp.next_component;
        *at = c;
        return c;
    }
};

TEST_F(Attributes, Save)
{
    Symbol *s = sym("S", S_VARIABLE, unit);
    // Storage class 1 is also what set_save gives a variable of unknown storage (see SaveByClass),
    // so it does not stand in the way of SAVE.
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
    // The messages of all the calls are compared as one list, so their order is part of the check.
    // set_save(0) is the form that names no symbol.
    EXPECT_EQ(numbers(), (std::vector<int>{1240, 1243, 1237, 1246}));
}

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
    // A procedure gets status 1 even when its SAVE is refused; SaveByClass shows the same for
    // BLOCK DATA and external subprograms.
    EXPECT_EQ(main->proc.status, 1);
    EXPECT_NE(pp->flags & ATTR_SAVE, 0u);
}

TEST_F(Attributes, Intent)
{
    Symbol *d = sym("D", S_VARIABLE, unit);
    set_intent(find_symptr(d), 1);
    set_intent(find_symptr(d), 1);
    set_intent(find_symptr(d), 2);
    // Giving the same intent again and giving a different one have separate messages, and the
    // first intent stays: D keeps 1 after the attempt to make it 2.
    EXPECT_EQ(numbers(), (std::vector<int>{1234, 1233}));
    EXPECT_EQ(d->intent, 1);

    recorded().clear();
    Symbol *p = sym("P", S_VARIABLE, unit);
    p->flags = ATTR_POINTER;
    set_intent(find_symptr(p), 3);
    EXPECT_EQ(numbers(), std::vector<int>{1677});
    // 1677 does not stop the setting: the POINTER variable still gets intent 3. With f90_option
    // on, the message is 1235 and the intent stays 0 (see IntentAgainstOtherAttributes).
    EXPECT_EQ(p->intent, 3);
    set_intent(find_symptr(sym("T", S_TYPE, unit)), 1);
    EXPECT_EQ(numbers().back(), 1676);
}

TEST_F(Attributes, PrivateGenericAlsoHidesItsSpecific)
{
    current_scope = module;
    Symbol *g = sym("G", S_GENERIC, module);
    Symbol *p = sym("G", S_PROCEDURE, module);
    // The generic and the procedure share the name G, and gen.specific links them. PRIVATE given
    // to the generic must reach the procedure too, or the name would be hidden in one role and
    // visible in the other.
    g->gen.specific = p;
    set_access(find_symptr(g), ACCESS_PRIVATE);
    EXPECT_EQ(g->gen.gen_access, ACCESS_PRIVATE);
    EXPECT_EQ(p->access, ACCESS_PRIVATE);
    // The generic already has an access, so this gives 1230. The default access below follows the
    // same rule: the first setting stays PRIVATE and the second gives 1231.
    set_access(find_symptr(g), ACCESS_PUBLIC);
    set_access(0, ACCESS_PRIVATE);
    set_access(0, ACCESS_PUBLIC);
    EXPECT_EQ(numbers(), (std::vector<int>{1230, 1231}));
    EXPECT_EQ(module->own_symbol->mod.default_access, ACCESS_PRIVATE);

    // The unit is not a module, so even a symbol that belongs to one cannot be given an access
    // from here.
    current_scope = unit;
    set_access(find_symptr(p), ACCESS_PUBLIC);
    EXPECT_EQ(numbers().back(), 1227);
}

TEST_F(Attributes, SequenceIsRefusedInTestOrder)
{
    Symbol *t = type("T");
    current_scope = t->dt.own_scope;
    // The type breaks two rules at once, yet one message is expected. ABSTRACT alone gives 1691
    // (see TypeFlags), so 1689 here shows that BIND(C) is tested before ABSTRACT.
    t->dt.type_flags = TF_ABSTRACT | TF_BIND_C;
    tflag(find_symptr(t), TF_SEQUENCE);
    EXPECT_EQ(numbers(), std::vector<int>{1689});
    EXPECT_EQ(t->dt.type_flags & TF_SEQUENCE, 0u);

    Symbol *u = type("U");
    tflag(find_symptr(u), TF_SEQUENCE);
    tflag(find_symptr(u), TF_SEQUENCE);
    tflag(find_symptr(u), TF_PRIVATE_COMPONENTS);
    tflag(find_symptr(u), TF_PRIVATE_COMPONENTS);
    // The list still begins with the 1689 of the first type. For U, the first setting of each flag
    // is silent and the repeat is reported: 1316 for SEQUENCE, 1315 for PRIVATE components.
    EXPECT_EQ(numbers(), (std::vector<int>{1689, 1316, 1315}));
}

TEST_F(Attributes, TypeParameterCounts)
{
    Symbol *t = type("T");
    current_scope = t->dt.own_scope;
    Symbol *k = sym("K", S_TYPE_PARAM, current_scope);
    set_type_parameter(find_symptr(k), 1, Type_spec{1, LEN_NONE, 0});
    set_type_parameter(find_symptr(k), 2, Type_spec{1, LEN_NONE, 0});
    EXPECT_EQ(numbers(), std::vector<int>{1838});
    // The second setting is reported but still takes effect: the kind becomes 2, and both counters
    // have gone up although there is just one parameter.
    EXPECT_EQ(k->tparam.param_kind, 2);
    EXPECT_EQ(t->dt.n_kind_params, 1);
    EXPECT_EQ(t->dt.n_len_params, 1);
    // The counter is put at its largest 16-bit value so that the next LEN parameter must end in a
    // fatal error instead of wrapping to a negative count.
    t->dt.n_len_params = INT16_MAX;
    EXPECT_FATAL(set_type_parameter(find_symptr(k), 2, Type_spec{1, LEN_NONE, 0}),
                 "Too many len type parameters");
}

// A type whose ALLOCATABLE component is of the type itself: every query
// ends, and answers as for any other type.
TEST_F(Attributes, SelfContainingTypeEndsEveryQuery)
{
    Symbol *t = type("T");
    // Without this flag has_a_pointer_component answers null without looking at the components
    // (see PointerComponentOfItsOwnType), so the cycle would not be exercised.
    t->dt.type_flags = TF_MAY_HAVE_POINTER;
    Symbol *self = component(t, "NEXT", ATTR_ALLOCATABLE, t);
    self->access = ACCESS_PRIVATE;
    EXPECT_EQ(has_a_polymorphic_allocatable_component(t), nullptr);
    // An ALLOCATABLE component counts as indirect, while the pointer queries below want a POINTER
    // and find none.
    EXPECT_EQ(has_an_indirect_component(t), 1);
    EXPECT_EQ(ultimate_pointer_component(t), nullptr);
    EXPECT_EQ(has_a_pointer_component(t), nullptr);
    EXPECT_EQ(has_a_data_pointer_component(t), 0);
    // The same PRIVATE component is reachable from its own module and out of reach from the unit,
    // so the answer changes with the scope asked from.
    EXPECT_EQ(inaccessible_private_subcomponent(t, module), nullptr);
    EXPECT_EQ(inaccessible_private_subcomponent(t, unit), self);

    // The same through a cycle of two types.
    Symbol *a = type("A");
    Symbol *b = type("B");
    a->dt.type_flags = b->dt.type_flags = TF_MAY_HAVE_POINTER;
    component(a, "TO_B", ATTR_ALLOCATABLE, b);
    component(b, "TO_A", ATTR_ALLOCATABLE, a);
    EXPECT_EQ(has_a_polymorphic_allocatable_component(a), nullptr);
    EXPECT_EQ(has_a_pointer_component(a), nullptr);
    EXPECT_EQ(has_a_data_pointer_component(a), 0);
    // No component in this cycle is PRIVATE, so null is the right answer even from outside the
    // module.
    EXPECT_EQ(inaccessible_private_subcomponent(a, unit), nullptr);

    // And with a hit behind the cycle.
    Symbol *poly = component(b, "P", ATTR_ALLOCATABLE, t);
    poly->eeflags = EEATTR_CLASS;
    Symbol *ptr = component(b, "Q", ATTR_POINTER, t);
    // B's first component leads back to A, so the search must skip the type it has already entered
    // and go on to P and Q rather than give up at the cycle.
    EXPECT_EQ(has_a_polymorphic_allocatable_component(a), poly);
    EXPECT_EQ(has_a_pointer_component(a), ptr);
    EXPECT_EQ(has_a_data_pointer_component(a), 1);
    // Asked of B, where Q is a direct component. From A it could not be reached, because
    // ultimate_pointer_component does not look inside the ALLOCATABLE TO_B.
    EXPECT_EQ(ultimate_pointer_component(b), ptr);
}

TEST_F(Attributes, PointerComponentOfItsOwnType)
{
    Symbol *t = type("LIST");
    t->dt.type_flags = TF_MAY_HAVE_POINTER;
    Symbol *next = component(t, "NEXT", ATTR_POINTER, t);
    // NEXT is itself the hit, so the answer does not depend on entering the type it points to.
    EXPECT_EQ(has_a_pointer_component(t), next);
    EXPECT_EQ(ultimate_pointer_component(t), next);
    EXPECT_EQ(has_a_data_pointer_component(t), 1);
    // A procedure pointer component counts as a pointer but not as data.
    Symbol *u = type("U");
    u->dt.type_flags = TF_MAY_HAVE_POINTER;
    Symbol *pp = component(u, "PP", 0, nullptr, S_PROC_COMPONENT);
    EXPECT_EQ(has_a_pointer_component(u), pp);
    EXPECT_EQ(has_a_data_pointer_component(u), 0);
    // Clearing the flag hides PP although the component is still in the list: the flag is a gate
    // that has to be set whenever a type may contain a pointer.
    u->dt.type_flags = 0;
    EXPECT_EQ(has_a_pointer_component(u), nullptr);
}

TEST_F(Attributes, Extensions)
{
    Symbol *a = type("A");
    Symbol *b = type("B");
    b->dt.parent_type = find_symptr(a);
    // The first argument is the parent and the second the extension. A type counts as an extension
    // of itself, and the relation does not run backwards.
    EXPECT_EQ(is_extension_of(find_symptr(a), find_symptr(a)), 1);
    EXPECT_EQ(is_extension_of(find_symptr(a), find_symptr(b)), 1);
    EXPECT_EQ(is_extension_of(find_symptr(b), find_symptr(a)), 0);
    // A SEQUENCE type cannot be extended, so even the comparison with itself now fails, with
    // message 1320.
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
    // Here a name is looked up before it is declared as a component, so a hit is a clash and gives
    // a message. X is found in the parent type with 1081; Y is found nowhere and gives 0 silently.
    EXPECT_EQ(existing_component(S("X"), b->dt.own_scope, 0), find_symptr(x));
    EXPECT_EQ(existing_component(S("Y"), b->dt.own_scope, 0), 0u);
    // An extended type has a component named after its parent, so the parent's own name clashes
    // too, with 1083, and the parent type is what is returned.
    EXPECT_EQ(existing_component(S("A"), b->dt.own_scope, 0), find_symptr(a));
    Symbol *z = component(b, "Z", 0);
    EXPECT_EQ(existing_component(S("Z"), b->dt.own_scope, 0), find_symptr(z));
    EXPECT_EQ(numbers(), (std::vector<int>{1081, 1083, 1082}));
}

TEST_F(Attributes, ImplicitReferenceBecomesReference)
{
    Symbol *t = type("T");
    Symbol *x = sym("T", S_TYPE, unit);
    // The symbol is entered as a type and then rewritten by hand into an implicit host reference
    // that waits for a type.
    x->sclass = S_IMPREF;
    x->target = t;
    x->impref.wanted_class = S_TYPE;
    x->impref.pending_type_flags = TF_POLYMORPHIC_USE;
    x->flags = ATTR_REFERENCED;
    Symptr out = 0;
    // Resolving turns the symbol into a plain reference. Its own flags are cleared, and the type
    // flags it had collected while pending move to the type it refers to; otherwise the
    // polymorphic use would be lost.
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
    check_for_iref(stat);
    check_for_iref(autov);
    check_for_iref(plain);
    // The static variable goes to the second list and its storage class changes from 1 to 11; the
    // automatic one goes to the first list and changes from 2 to 12.
    ASSERT_NE(own->proc.host_list2, nullptr);
    EXPECT_EQ(own->proc.host_list2->sym, stat);
    EXPECT_EQ(stat->storage_class, 11);
    ASSERT_NE(own->proc.host_list1, nullptr);
    EXPECT_EQ(own->proc.host_list1->sym, autov);
    // The list ends after A, so P, which lacks ATTR_INNER_REF, was not recorded.
    EXPECT_EQ(own->proc.host_list1->next, nullptr);
    EXPECT_EQ(autov->storage_class, 12);
}

TEST_F(Attributes, NamelistMarkingEndsOnRecursiveTypes)
{
    Symbol *t = type("T");
    // The self reference comes before OTHER, so marking must stop at the type already marked and
    // still continue with the next component to reach U.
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
    // type() has already made a definition scope. Clearing the link puts T in the state it has
    // while its components are being read, with def as the scope in progress.
    t->dt.own_scope = nullptr;  // not yet defined while its components are read
    Scope *def = create_new_scope(module, SCOPE_DERIVED_TYPE, nullptr);
    def->own_symbol = t;
    current_scope = def;
    Symptr c = new_component(S("C"));
    EXPECT_EQ(new_component(S("C")), c);  // second declaration: the first is returned
    EXPECT_EQ(numbers(), std::vector<int>{1082});
    EXPECT_EQ(t->dt.first_component, symptr_to_symbolptr(c));
    // The count is 2 although the list holds one component: the repeated declaration is counted
    // even though it returns the existing symbol.
    EXPECT_EQ(t->dt.n_components, 2u);
    set_component(c, Type_spec{3, 12, 0}, 0, 0, 0);
    // The length 12 is kept for type 3, while the same length given with type 2 below is dropped
    // to 0.
    EXPECT_EQ(symptr_to_symbolptr(c)->len, 12);

    recorded().clear();
    Symptr r = new_component(S("R"));
    set_component(r, Type_spec{2, 12, 0}, 0, 0, 0);
    EXPECT_EQ(symptr_to_symbolptr(r)->len, 0);
    Symptr a = new_component(S("A"));
    set_component(a, Type_spec{2, 0, 0}, 0, 0, 1);
    EXPECT_NE(symptr_to_symbolptr(a)->flags & ATTR_ALLOCATABLE, 0u);
    Symptr self = new_component(S("SELF"));
    set_component(self, Type_spec{find_symptr(t), 0, 0}, 0, 0, 0);
    // SELF was declared with the type still undefined; from here on the type has its scope, and
    // SELF2 and NEXT are declared against a defined type.
    t->dt.own_scope = def;
    Symptr self2 = new_component(S("SELF2"));
    set_component(self2, Type_spec{find_symptr(t), 0, 0}, 1, 0, 1);
    Symptr next = new_component(S("NEXT"));
    set_component(next, Type_spec{find_symptr(t), 0, 0}, 0, 1, 0);
    EXPECT_EQ(numbers(), (std::vector<int>{1085, 1086, 1087, 1938}));
    // The flag comes from set_component. Tests that build components with the fixture's
    // component() bypass it and have to set the flag by hand.
    EXPECT_NE(t->dt.type_flags & TF_MAY_HAVE_POINTER, 0u);
    // The second and fourth messages are extension messages, for F2003 and F2008, so the class is
    // checked apart from the number.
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
    // 1226 is reported but the length is accepted: the kind becomes whatever resolve_bytes gives
    // for type 2 with 8 bytes. The 3 bytes given for Q below are refused, and its kind stays 0.
    EXPECT_EQ(r->kind, resolve_bytes(2, 8));
    recorded().clear();
    Symbol *q = sym("Q", S_VARIABLE, unit);
    q->type = 2;
    set_override_chrlen(find_symptr(q), 3);
    EXPECT_EQ(numbers(), std::vector<int>{1518});
    EXPECT_EQ(q->kind, 0);
    Symbol *c = sym("C", S_VARIABLE, unit);
    c->type = 3;
    c->flags = ATTR_SHARED_CHRLEN;
    set_override_chrlen(find_symptr(c), 7);
    EXPECT_EQ(c->len, 7);
    // The variable now has a length of its own, so the mark for a shared character length must go
    // with the old one.
    EXPECT_EQ(c->flags & ATTR_SHARED_CHRLEN, 0u);
}

TEST_F(Attributes, ArrayDimensions)
{
    Symbol *a = sym("A", S_VARIABLE, unit);
    set_array_dimensions(find_symptr(a), 2, 1);
    // The array information has to exist before the flag is checked. Dimensions given again for A,
    // and dimensions for a derived type, are refused.
    ASSERT_NE(a->ai, nullptr);
    EXPECT_NE(a->flags & 0x800000u, 0u);
    set_array_dimensions(find_symptr(a), 2, 1);
    set_array_dimensions(find_symptr(sym("T", S_TYPE, unit)), 1, 0);
    EXPECT_EQ(numbers(), (std::vector<int>{1250, 1249}));
}

TEST_F(Attributes, CommonMembership)
{
    Symbol *blank = sym("$common", S_COMMON, unit);
    Symbol *v = sym("V", S_NAME, unit);
    v->flags = ATTR_INITIALISED;
    // dusty_option is on for this one call and is put back at once, so the later additions run
    // without it.
    dusty_option = 1;
    addto_common(find_symptr(v), find_symptr(blank));
    dusty_option = 0;
    EXPECT_EQ(numbers(), std::vector<int>{1069});
    // Joining the block settles what V is: the unclassified name becomes a variable with storage
    // class 5, and its target points back at the block. The message about the initialisation does
    // not prevent this.
    EXPECT_EQ(v->sclass, S_VARIABLE);
    EXPECT_EQ(v->storage_class, 5);
    EXPECT_EQ(v->target, blank);
    ASSERT_NE(blank->common.members, nullptr);
    EXPECT_EQ(blank->common.members->sym, v);

    Symbol *blk = sym("BLK", S_COMMON, unit);
    addto_common(find_symptr(v), find_symptr(blk));
    Symbol *d = sym("D", S_NAME, unit);
    d->flags = ATTR_DUMMY;
    addto_common(find_symptr(d), find_symptr(blk));
    EXPECT_EQ(numbers(), (std::vector<int>{1069, 1067, 1068}));
    // Neither V, already in the blank COMMON, nor the dummy D may enter BLK, so its member list
    // stays empty.
    EXPECT_EQ(blk->common.members, nullptr);
    EXPECT_FATAL(addto_common(find_symptr(d), find_symptr(v)), "V is not a COMMON block");
}

// ---------------------------------------------------------------------------
// Setters: each message, the state left behind, and the insertions.

std::string text_of(uint64_t arg) { return reinterpret_cast<const char *>(arg); }

TEST_F(Attributes, AccessByClass)
{
    current_scope = module;
    // This binding is the PUBLIC one that the S_TBP cases override; making the overriding binding
    // PRIVATE would narrow access and is refused with 1666.
    Symbol *public_binding = sym("B", S_TBP, unit);
    public_binding->access = ACCESS_PUBLIC;
    struct Case {
        const char *what;
        int sclass;
        int access;
        Symbol *overridden;
        int expected;  // 0: none
        bool stored;
    };
    const std::vector<Case> cases = {
        {"label", S_LABEL, ACCESS_PRIVATE, nullptr, 1229, false},
        {"COMMON block", S_COMMON, ACCESS_PRIVATE, nullptr, 1229, false},
        {"construct name", S_CONSTRUCT, ACCESS_PUBLIC, nullptr, 1229, false},
        {"module", S_MODULE, ACCESS_PUBLIC, nullptr, 1229, false},
        {"derived type", S_TYPE, ACCESS_PRIVATE, nullptr, 0, true},
        {"NAMELIST group", S_NAMELIST, ACCESS_PRIVATE, nullptr, 0, true},
        {"variable", S_VARIABLE, ACCESS_PUBLIC, nullptr, 0, true},
        {"implicit host reference", S_IMPREF, ACCESS_PRIVATE, nullptr, 0, false},
        {"binding overriding a PUBLIC one, PRIVATE", S_TBP, ACCESS_PRIVATE, public_binding, 1666, false},
        {"binding overriding a PUBLIC one, PUBLIC", S_TBP, ACCESS_PUBLIC, public_binding, 0, true},
        {"binding overriding nothing, PRIVATE", S_TBP, ACCESS_PRIVATE, nullptr, 0, true},
    };
    // The access is kept in a different field depending on the class, so the check must read the
    // field that belongs to the symbol's class.
    auto stored = [](const Symbol *x) -> int {
        switch (x->sclass) {
        case S_TYPE: return x->dt.type_access;
        case S_NAMELIST: return x->group.group_access;
        case S_GENERIC: return x->gen.gen_access;
        default: return x->access;
        }
    };
    for (const Case &c : cases) {
        // Implicit host references are made from other classes.
        Symbol *x = sym(c.sclass == S_LABEL ? "100" : "X", c.sclass == S_IMPREF ? S_TYPE : c.sclass, module);
        // The class is forced after creation, which matters for the implicit host reference: it is
        // created as a type, and set_access must then treat it silently and store nothing.
        x->sclass = uint8_t(c.sclass);
        if (c.sclass == S_TBP) x->tbp.overridden = c.overridden;
        recorded().clear();
        set_access(find_symptr(x), c.access);
        EXPECT_EQ(numbers(), c.expected != 0 ? std::vector<int>{c.expected} : std::vector<int>{})
            << c.what;
        for (const Recorded &r : recorded()) EXPECT_EQ(r.msg_class, MC_ERROR) << c.what;
        EXPECT_EQ(stored(x), c.stored ? c.access : ACCESS_NONE) << c.what;
        // Goes on with cases that stored an access and whose class number is not below S_TYPE.
        if (!c.stored || c.sclass < S_TYPE) continue;
        // A second setting, of either access, is refused.
        recorded().clear();
        // The sum minus the access already given is the other access: after PRIVATE it tries
        // PUBLIC, and after PUBLIC it tries PRIVATE. The first one must stay.
        set_access(find_symptr(x), ACCESS_PUBLIC + ACCESS_PRIVATE - c.access);
        EXPECT_EQ(numbers(), std::vector<int>{1230}) << c.what;
        EXPECT_EQ(stored(x), c.access) << c.what;
    }
}

TEST_F(Attributes, AccessOnlyInAModule)
{
    // In a derived-type definition of a module an attribute is allowed.
    Symbol *t = type("T");
    // The current scope is the type's definition, not the module itself; the access is still
    // allowed because the type belongs to a module.
    current_scope = t->dt.own_scope;
    Symbol *c = sym("C", S_COMPONENT, current_scope);
    set_access(find_symptr(c), ACCESS_PRIVATE);
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(c->access, ACCESS_PRIVATE);
    // But a default-access statement there is not a module's.
    EXPECT_PANIC(set_access(0, ACCESS_PRIVATE), "Unexpected scope type in SETACC");

    // Outside a module: 1227 with the word and the symbol, 1228 with the
    // word alone.
    Symbol *local = sym("L", S_TYPE, unit);
    // Builds a type definition inside the unit by hand, since type() would place it in the module.
    // Being inside a derived type is not enough; the scope around it must be a module.
    Scope *def = create_new_scope(unit, SCOPE_DERIVED_TYPE, nullptr);
    def->own_symbol = local;
    local->dt.own_scope = def;
    for (Scope *s : {unit, def}) {
        current_scope = s;
        recorded().clear();
        Symbol *v = sym("V", S_VARIABLE, s);
        set_access(find_symptr(v), ACCESS_PRIVATE);
        set_access(0, ACCESS_PUBLIC);
        // An ASSERT, because the lines below index both recorded messages.
        ASSERT_EQ(numbers(), (std::vector<int>{1227, 1228}));
        EXPECT_EQ(text_of(recorded()[0].args.at(0)), "PRIVATE");
        // The message carries the symbol as its table number here, whereas the messages of
        // set_generic_tb_access carry pointers.
        EXPECT_EQ(recorded()[0].args.at(1), find_symptr(v));
        EXPECT_EQ(text_of(recorded()[1].args.at(0)), "PUBLIC");
        EXPECT_EQ(v->access, ACCESS_NONE);
    }
}

TEST_F(Attributes, GenericBindingAccess)
{
    struct Case {
        const char *what;
        uint8_t earlier;    // the generic's access before
        uint8_t inherited;  // its inherited access
        bool private_bindings;
        int access;         // given (0: implied)
        int expected;
        const char *word;        // the effective word
        const char *other_word;  // the earlier or inherited word
    };
    // The effective access is the one given or, when 0 is given, PRIVATE if the type has PRIVATE
    // bindings and PUBLIC otherwise. It is compared with the earlier access if there is one, else
    // with the inherited one. For example, 0 given with PRIVATE inherited gives PUBLIC against
    // PRIVATE, hence 1814.
    const std::vector<Case> cases = {
        {"implied, PUBLIC", 0, 0, false, 0, 0, "PUBLIC", nullptr},
        {"implied under PRIVATE bindings", 0, 0, true, 0, 0, "PRIVATE", nullptr},
        {"explicit against an earlier one", ACCESS_PUBLIC, 0, false, ACCESS_PRIVATE, 1813, "PRIVATE",
         "PUBLIC"},
        {"implied against an earlier one", ACCESS_PUBLIC, 0, true, 0, 1812, "PRIVATE", "PUBLIC"},
        {"explicit against the inherited one", 0, ACCESS_PUBLIC, false, ACCESS_PRIVATE, 1815, "PRIVATE",
         "PUBLIC"},
        {"implied against the inherited one", 0, ACCESS_PRIVATE, false, 0, 1814, "PUBLIC", "PRIVATE"},
        {"an earlier one decides over the inherited one", ACCESS_PRIVATE, ACCESS_PUBLIC, false,
         ACCESS_PRIVATE, 0, "PRIVATE", nullptr},
        {"the same again", ACCESS_PUBLIC, 0, false, ACCESS_PUBLIC, 0, "PUBLIC", nullptr},
    };
    for (const Case &c : cases) {
        // Every case builds a new type, so flags and generics from the case before cannot
        // influence it.
        Symbol *t = type("T");
        if (c.private_bindings) t->dt.type_flags |= TF_PRIVATE_BINDINGS;
        current_scope = t->dt.own_scope;
        Symbol *g = sym("G", S_GENERIC, current_scope);
        g->gen.gen_access = c.earlier;
        g->gen.inherited_access = c.inherited;
        recorded().clear();
        set_generic_tb_access(find_symptr(g), c.access);
        // The effective access is stored even when a message is given, so after 1813 the generic
        // is PRIVATE although it was PUBLIC before.
        EXPECT_EQ(g->gen.gen_access, std::string(c.word) == "PUBLIC" ? ACCESS_PUBLIC : ACCESS_PRIVATE)
            << c.what;
        if (c.expected == 0) {
            EXPECT_TRUE(recorded().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(numbers(), std::vector<int>{c.expected}) << c.what;
        const Recorded &r = recorded()[0];
        EXPECT_EQ(r.msg_class, MC_ERROR) << c.what;
        // The four insertions are the effective word, the generic, the current scope and the word
        // it conflicts with.
        ASSERT_EQ(r.args.size(), 4u) << c.what;
        EXPECT_EQ(text_of(r.args[0]), c.word) << c.what;
        EXPECT_EQ(r.args[1], reinterpret_cast<uint64_t>(g)) << c.what;
        EXPECT_EQ(r.args[2], reinterpret_cast<uint64_t>(current_scope)) << c.what;
        EXPECT_EQ(text_of(r.args[3]), c.other_word) << c.what;
    }

    // Outside a module an explicit access is refused, an implied one is
    // nothing; neither touches the generic.
    Symbol *local = sym("L", S_TYPE, unit);
    Scope *def = create_new_scope(unit, SCOPE_DERIVED_TYPE, nullptr);
    def->own_symbol = local;
    current_scope = def;
    Symbol *g = sym("G", S_GENERIC, def);
    recorded().clear();
    // An implied access is what every generic binding without an explicit one gets, so outside a
    // module it has to pass silently; the explicit one gives 1227.
    set_generic_tb_access(find_symptr(g), 0);
    set_generic_tb_access(find_symptr(g), ACCESS_PRIVATE);
    EXPECT_EQ(numbers(), std::vector<int>{1227});
    EXPECT_EQ(g->gen.gen_access, ACCESS_NONE);
}

TEST_F(Attributes, SaveByClass)
{
    struct Case {
        const char *what;
        int sclass;
        int pkind;
        uint32_t flags;
        uint8_t storage;
        int expected;
        bool saved;  // the SAVE bit afterwards
        int storage_after;
    };
    // An accepted variable of unknown storage becomes storage class 1. Refused symbols keep their
    // storage class, and so do the accepted procedure pointer and the unclassified name, which
    // stay at 0.
    const std::vector<Case> cases = {
        {"BLOCK DATA", S_PROCEDURE, 9, 0, 0, 1642, false, 0},
        {"external subprogram", S_PROCEDURE, 2, 0, 0, 1640, false, 0},
        {"procedure pointer", S_PROCEDURE, 0, 0, 0, 0, true, 0},
        {"unclassified name", S_NAME, 0, 0, 0, 0, true, 0},
        {"unclassified dummy", S_NAME, 0, ATTR_DUMMY, 0, 1242, false, 0},
        {"dummy variable", S_VARIABLE, 0, ATTR_DUMMY, 3, 1242, false, 3},
        {"variable in COMMON", S_VARIABLE, 0, 0, 5, 1241, false, 5},
        {"automatic variable", S_VARIABLE, 0, 0, 2, 1244, false, 2},
        {"variable of unknown storage", S_VARIABLE, 0, 0, 0, 0, true, 1},
        {"named constant", S_PARAMETER, 0, 0, 0, 1239, false, 0},
        {"derived type", S_TYPE, 0, 0, 0, 1239, false, 0},
    };
    for (const Case &c : cases) {
        Symbol *x = sym("X", c.sclass, unit);
        x->pkind = uint8_t(c.pkind);
        x->flags = c.flags;
        // Flags, procedure kind and storage class are all written directly, so each case starts
        // from exactly the state in its row.
        x->storage_class = c.storage;
        recorded().clear();
        set_save(find_symptr(x));
        EXPECT_EQ(numbers(), c.expected != 0 ? std::vector<int>{c.expected} : std::vector<int>{})
            << c.what;
        EXPECT_EQ((x->flags & ATTR_SAVE) != 0, c.saved) << c.what;
        EXPECT_EQ(x->storage_class, c.storage_after) << c.what;
        // The status is checked for refused and accepted procedures alike: a SAVE marks the name
        // as a procedure with status 1 either way.
        if (c.sclass == S_PROCEDURE) {
            EXPECT_EQ(x->proc.status, 1) << c.what;
        }
    }
    Symbol *blk = sym("BLK", S_COMMON, unit);
    recorded().clear();
    set_save(find_symptr(blk));
    // A COMMON block keeps its SAVE bit in common_flags, not in the symbol's general flags; the
    // second SAVE gives 1238.
    EXPECT_NE(blk->common.common_flags & COMMON_SAVE, 0u);
    set_save(find_symptr(blk));
    EXPECT_EQ(numbers(), std::vector<int>{1238});
}

TEST_F(Attributes, IntentAgainstOtherAttributes)
{
    struct Case {
        const char *what;
        uint32_t flags, eflags, eeflags;
        int intent;
        int f90;
        int expected;
        int intent_after;
        const char *word;  // the $C insertion, if any
    };
    // VOLATILE conflicts with IN but not with OUT; VALUE conflicts with OUT and INOUT but not with
    // IN. With POINTER as well as VALUE, 1677 is the one message and the intent is stored, so the
    // POINTER rule is the one applied.
    const std::vector<Case> cases = {
        {"VOLATILE, IN", 0, 0, EEATTR_VOLATILE, 1, 0, 1616, 0, "VOLATILE"},
        {"VOLATILE, OUT", 0, 0, EEATTR_VOLATILE, 2, 0, 0, 2, nullptr},
        {"VALUE, OUT", 0, EATTR_VALUE, 0, 2, 0, 1236, 0, "OUT"},
        {"VALUE, INOUT", 0, EATTR_VALUE, 0, 3, 0, 1236, 0, "INOUT"},
        {"VALUE, IN", 0, EATTR_VALUE, 0, 1, 0, 0, 1, nullptr},
        {"VALUE POINTER, OUT", ATTR_POINTER, EATTR_VALUE, 0, 2, 0, 1677, 2, "OUT"},
        {"POINTER under f90", ATTR_POINTER, 0, 0, 1, 1, 1235, 0, nullptr},
    };
    for (const Case &c : cases) {
        Symbol *x = sym("X", S_VARIABLE, unit);
        x->flags = c.flags;
        x->eflags = c.eflags;
        x->eeflags = c.eeflags;
        f90_option = c.f90;
        recorded().clear();
        set_intent(find_symptr(x), c.intent);
        // Switched off before the checks so that a case with f90 set does not carry over into the
        // next.
        f90_option = 0;
        EXPECT_EQ(numbers(), c.expected != 0 ? std::vector<int>{c.expected} : std::vector<int>{})
            << c.what;
        EXPECT_EQ(x->intent, c.intent_after) << c.what;
        // Rows without a word have nothing to look for in the text, and an empty record must not
        // be indexed.
        if (c.word == nullptr || recorded().empty()) continue;
        std::string line = recorded()[0].line;
        EXPECT_NE(line.find(c.word), std::string::npos) << c.what << ": " << line;
    }
    // A procedure and an unclassified name take an INTENT.
    Symbol *p = sym("P", S_PROCEDURE, unit);
    Symbol *n = sym("N", S_NAME, unit);
    recorded().clear();
    set_intent(find_symptr(p), 1);
    set_intent(find_symptr(n), 3);
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(p->intent, 1);
    EXPECT_EQ(n->intent, 3);
}

TEST_F(Attributes, TypeFlags)
{
    struct Case {
        const char *what;
        uint32_t before;
        bool params;
        uint32_t bit;
        bool in_module;
        int expected;
        bool set;
    };
    // The first row has two reasons for refusal and expects 1317, so EXTENSIBLE is tested before
    // BIND(C). In the last row the flag is already set: repeating it is silent, unlike SEQUENCE
    // and the PRIVATE flags.
    const std::vector<Case> cases = {
        {"SEQUENCE on an EXTENSIBLE type", TF_EXTENSIBLE | TF_BIND_C, false, TF_SEQUENCE, true, 1317, false},
        {"SEQUENCE on an ABSTRACT type", TF_ABSTRACT, false, TF_SEQUENCE, true, 1691, false},
        {"SEQUENCE on a type with type parameters", 0, true, TF_SEQUENCE, true, 1843, false},
        {"PRIVATE bindings in a module", 0, false, TF_PRIVATE_BINDINGS, true, 0, true},
        {"PRIVATE components outside a module", 0, false, TF_PRIVATE_COMPONENTS, false, 1313, false},
        {"PRIVATE bindings outside a module", 0, false, TF_PRIVATE_BINDINGS, false, 1314, false},
        {"SEQUENCE outside a module", 0, false, TF_SEQUENCE, false, 0, true},
        {"another bit twice", TF_DEFAULT_INIT, false, TF_DEFAULT_INIT, true, 0, true},
    };
    for (const Case &c : cases) {
        Symbol *t;
        if (c.in_module) {
            t = type("T");
        } else {
            // Outside the module the type and its definition scope are linked both ways by hand,
            // because tflag is called with that scope as the current one.
            t = sym("T", S_TYPE, unit);
            t->dt.own_scope = create_new_scope(unit, SCOPE_DERIVED_TYPE, nullptr);
            t->dt.own_scope->own_symbol = t;
        }
        current_scope = t->dt.own_scope;
        t->dt.type_flags = c.before;
        // The cell lives in this iteration. It is hooked into the type for the call and unhooked
        // right after, so the type does not keep a pointer to a dead object.
        Symbol_cell cell{sym("K", S_TYPE_PARAM, current_scope), nullptr};
        if (c.params) t->dt.type_params = &cell;
        recorded().clear();
        tflag(find_symptr(t), c.bit);
        t->dt.type_params = nullptr;
        EXPECT_EQ(numbers(), c.expected != 0 ? std::vector<int>{c.expected} : std::vector<int>{})
            << c.what;
        EXPECT_EQ((t->dt.type_flags & c.bit) != 0, c.set) << c.what;
    }
}

TEST_F(Attributes, Bindings)
{
    Symbol *t = type("T");
    current_scope = t->dt.own_scope;
    Symbol *b = sym("B", S_TBP, current_scope);
    // DEFERRED in a type that is not ABSTRACT: 1727 naming the binding and
    // the type, and the flag is set all the same.
    tbp_flag(find_symptr(b), 1);
    ASSERT_EQ(numbers(), std::vector<int>{1727});
    // The binding is passed as a table number and the type as a pointer; the order is part of what
    // the message expects.
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{find_symptr(b), reinterpret_cast<uint64_t>(t)}));
    EXPECT_EQ(b->tbp.binding_flags, 1u);

    // Overriding a binding that is not DEFERRED with a DEFERRED one.
    t->dt.type_flags |= TF_ABSTRACT;
    Symbol *inherited = sym("B", S_TBP, unit);
    Symbol *o = sym("O", S_TBP, current_scope);
    o->tbp.overridden = inherited;
    recorded().clear();
    tbp_flag(find_symptr(o), 2);
    EXPECT_TRUE(numbers().empty());
    tbp_flag(find_symptr(o), 1);
    EXPECT_EQ(numbers(), std::vector<int>{1728});
    // The flags add up as bits: 2 from the silent call and 1 from the refused DEFERRED give 3, so
    // the message does not keep the flag out.
    EXPECT_EQ(o->tbp.binding_flags, 3u);
    // Once the overridden binding is itself DEFERRED, overriding it with a DEFERRED one is
    // allowed.
    inherited->tbp.binding_flags = 1;
    Symbol *o2 = sym("O2", S_TBP, current_scope);
    o2->tbp.overridden = inherited;
    recorded().clear();
    tbp_flag(find_symptr(o2), 1);
    tbp_flag(0, 1);
    EXPECT_TRUE(numbers().empty());

    // A type-bound procedure part in a SEQUENCE or BIND(C) type.
    struct Case {
        uint32_t flags;
        const char *word;
    };
    // With both flags set, the message names SEQUENCE, so SEQUENCE is looked at first. An
    // EXTENSIBLE type passes without a message.
    for (const Case &c : {Case{TF_SEQUENCE, "SEQUENCE"}, Case{TF_BIND_C, "BIND(C)"},
                          Case{TF_SEQUENCE | TF_BIND_C, "SEQUENCE"}, Case{TF_EXTENSIBLE, nullptr}}) {
        Symbol *u = type("U");
        u->dt.type_flags = c.flags;
        recorded().clear();
        check_type_bound_procedure_part_allowed(find_symptr(u));
        if (c.word == nullptr) {
            EXPECT_TRUE(recorded().empty());
            continue;
        }
        ASSERT_EQ(numbers(), std::vector<int>{1692});
        EXPECT_EQ(text_of(recorded()[0].args.at(0)), c.word);
        EXPECT_EQ(recorded()[0].args.at(1), reinterpret_cast<uint64_t>(u));
    }

    // The implementing procedure and the PASS name; other classes and 0
    // are left alone.
    Symbol *proc = sym("IMPL", S_PROCEDURE, module);
    set_tbp_proc(find_symptr(b), find_symptr(proc));
    EXPECT_EQ(b->tbp.procedure, proc);
    set_pass(find_symptr(b), S("SELF"));
    EXPECT_EQ(b->tbp.pass_name, S("SELF"));
    // A PASS name is kept in a different field for a binding and for a procedure pointer
    // component; both are covered, and the plain component after them must stay at 0.
    Symbol *ppc = component(t, "PPC", 0, nullptr, S_PROC_COMPONENT);
    set_pass(find_symptr(ppc), S("THIS"));
    EXPECT_EQ(ppc->comp.pass_name, S("THIS"));
    Symbol *plain = component(t, "PLAIN", 0);
    set_pass(find_symptr(plain), S("THIS"));
    EXPECT_EQ(plain->comp.pass_name, 0u);
    set_tbp_proc(0, find_symptr(proc));
    set_pass(0, S("THIS"));
}

TEST_F(Attributes, ConstructReferencesAndKnownCodes)
{
    Symbol *c = sym("LOOP", S_CONSTRUCT, unit);
    // Mode 2 counts in refs_kind2, while modes 1 and 0 both count in refs, so three calls give 1
    // and 2.
    ref_construct(find_symptr(c), 2);
    ref_construct(find_symptr(c), 1);
    ref_construct(find_symptr(c), 0);
    EXPECT_EQ(c->construct.refs_kind2, 1u);
    EXPECT_EQ(c->construct.refs, 2u);
    ref_construct(find_symptr(sym("V", S_VARIABLE, unit)), 1);
    EXPECT_EQ(numbers(), std::vector<int>{1359});

    recorded().clear();
    Symbol *g = sym("G", S_GENERIC, module);
    Symbol *mp = sym("G", S_MODPROC, module);
    // set_known is given the generic but has to write the code into the specific procedure of the
    // same name, which is why the checks read mp.
    g->gen.specific = mp;
    set_known(find_symptr(g), 7);
    EXPECT_EQ(numbers(), std::vector<int>{1363});
    EXPECT_EQ(mp->ref.known_code, 0);
    // The same call is refused with 1363 while compile_intrinsic_modules is 0 and stores the code
    // once it is on.
    compile_intrinsic_modules = 1;
    set_known(find_symptr(g), 7);
    EXPECT_EQ(mp->ref.known_code, 7);
    EXPECT_PANIC(set_known(find_symptr(sym("V", S_VARIABLE, unit)), 1), "Unusual set_known symbol V class 14");
    compile_intrinsic_modules = 0;
}

TEST_F(Attributes, VariableStorage)
{
    // The submodule and the main program are set up beside the fixture's unit and module because
    // the storage chosen depends on the kind of scope the variable belongs to.
    Scope *sub = create_new_scope(global_scope, SCOPE_SUBMODULE, nullptr);
    sub->own_symbol = sym("SUBM", S_SUBMODULE, global_scope);
    Scope *main = unit_scope(global_scope, "MAINP", PK_MAIN);
    struct Case {
        const char *what;
        Scope *scope;
        int save_all;
        uint32_t type;
        int32_t len;
        uint32_t flags;
        bool coarray;
        int cosmp;
        int expected;  // from storage class 0
    };
    // Variables start at storage class 0. Modules, submodules and main programs give 1, and an
    // ordinary local in a subroutine gives 2. Under SAVE the length matters: REAL with length 0
    // gives 1, with length 8 it gives 2. CHARACTER(*) stays undecided at 0.
    const std::vector<Case> cases = {
        {"REAL in a subroutine", unit, 0, 2, 0, 0, false, 0, 2},
        {"INTEGER with 0x40", unit, 0, 1, 0, 0x40, false, 0, 7},
        {"INTEGER with 0x40, TARGET", unit, 0, 1, 0, 0x40 | ATTR_TARGET, false, 0, 2},
        {"REAL with 0x40", unit, 0, 2, 0, 0x40, false, 0, 2},
        {"CHARACTER(*)", unit, 0, 3, -1, 0, false, 0, 0},
        {"CHARACTER(10)", unit, 0, 3, 10, 0, false, 0, 2},
        {"REAL in a module", module, 0, 2, 0, 0, false, 0, 1},
        {"CHARACTER(:) in a module", module, 0, 3, -2, 0, false, 0, 1},
        {"REAL in a submodule", sub, 0, 2, 0, 0, false, 0, 1},
        {"REAL in a main program", main, 0, 2, 0, 0, false, 0, 1},
        {"REAL under SAVE", unit, 1, 2, 0, 0, false, 0, 1},
        {"CHARACTER(10) under SAVE", unit, 1, 3, 10, 0, false, 0, 1},
        {"CHARACTER(:) under SAVE", unit, 1, 3, -2, 0, false, 0, 0},
        {"REAL with a LEN word under SAVE", unit, 1, 2, 8, 0, false, 0, 2},
        {"ALLOCATABLE co-array of a main program, cosmp", main, 0, 2, 0, ATTR_ALLOCATABLE, true, 1, 2},
        {"ALLOCATABLE co-array of a main program", main, 0, 2, 0, ATTR_ALLOCATABLE, true, 0, 1},
    };
    for (const Case &c : cases) {
        current_scope = c.scope;
        c.scope->save_all = uint8_t(c.save_all);
        Symbol *v = sym("V", S_VARIABLE, c.scope);
        v->type = c.type;
        v->len = c.len;
        v->flags = c.flags;
        if (c.coarray) v->coai = mk_codims(1, 0);
        cosmp_option = c.cosmp;
        set_var_storage(v);
        cosmp_option = 0;
        // The scopes are shared by several rows, so a SAVE set for one row is taken back before
        // the next.
        c.scope->save_all = 0;
        EXPECT_EQ(v->storage_class, c.expected) << c.what;
    }
    // A derived type with LEN type parameters leaves the storage class as
    // it is outside modules and main programs.
    Symbol *t = type("PDT");
    // One LEN parameter is enough: the size of such an object is not fixed, so the ordinary local
    // that would otherwise become class 2 stays at 0.
    t->dt.n_len_params = 1;
    current_scope = unit;
    Symbol *v = sym("W", S_VARIABLE, unit);
    v->type = find_symptr(t);
    set_var_storage(v);
    EXPECT_EQ(v->storage_class, 0);
}

TEST_F(Attributes, InnerReferenceListsByRule)
{
    struct Case {
        const char *what;
        int sclass;
        uint32_t flags;
        uint32_t eeflags;
        uint8_t storage;
        int pkind;
        bool array;
        int save_all;
        int cosmp;
        int own_pkind;
        int list;  // 0 none, 1 first, 2 second
        int storage_after;
    };
    // Variables put on the first list end with storage class 12 and those on the second with 11,
    // unless they came in with one of the final classes. Procedures are listed without a change of
    // class. Under cosmp a static variable goes to the first list; in a main program (own kind 1)
    // an automatic one goes to the second.
    const std::vector<Case> cases = {
        {"not referenced from inside", S_VARIABLE, 0, 0, 2, 0, false, 0, 0, 2, 0, 2},
        {"in COMMON", S_VARIABLE, ATTR_INNER_REF, 0, 5, 0, false, 0, 0, 2, 0, 5},
        {"an external procedure", S_PROCEDURE, ATTR_INNER_REF, 0, 0, 4, false, 0, 0, 2, 0, 0},
        {"a named constant", S_PARAMETER, ATTR_INNER_REF, 0, 0, 0, false, 0, 0, 2, 0, 0},
        {"static, under cosmp", S_VARIABLE, ATTR_INNER_REF, 0, 1, 0, false, 0, 1, 2, 1, 12},
        {"a dummy procedure", S_PROCEDURE, ATTR_INNER_REF | ATTR_DUMMY, 0, 0, 3, false, 0, 0, 2, 1, 0},
        {"an initialised procedure pointer", S_PROCEDURE, ATTR_INNER_REF | ATTR_INITIALISED,
         EEATTR_PROC_POINTER, 0, 0, false, 0, 0, 2, 2, 0},
        {"automatic, in a main program", S_VARIABLE, ATTR_INNER_REF, 0, 2, 0, false, 0, 0, 1, 2, 11},
        {"SAVE all: a dummy", S_VARIABLE, ATTR_INNER_REF | ATTR_DUMMY, 0, 3, 0, false, 1, 0, 2, 1, 12},
        {"SAVE all: a function result", S_VARIABLE, ATTR_INNER_REF, 0, 4, 0, false, 1, 0, 2, 1, 12},
        {"SAVE all: a scalar", S_VARIABLE, ATTR_INNER_REF, 0, 0, 0, false, 1, 0, 2, 2, 11},
        {"SAVE all: an array", S_VARIABLE, ATTR_INNER_REF, 0, 0, 0, true, 1, 0, 2, 0, 0},
        {"SAVE all: a procedure pointer", S_PROCEDURE, ATTR_INNER_REF, EEATTR_PROC_POINTER, 0, 0, false,
         1, 0, 2, 2, 0},
        // Classes an information file gives, as the variable was finally
        // placed, are kept: they name the variable in the generated C.
        {"read as static", S_VARIABLE, ATTR_INNER_REF, 0, 11, 0, false, 0, 0, 2, 2, 11},
        {"read as static, in an EQUIVALENCE set", S_VARIABLE, ATTR_INNER_REF, 0, 14, 0, false, 0, 0, 2, 2,
         14},
        {"read as in the frame", S_VARIABLE, ATTR_INNER_REF, 0, 12, 0, false, 1, 0, 2, 1, 12},
        {"read as an automatic object in the frame", S_VARIABLE, ATTR_INNER_REF, 0, 13, 0, true, 1, 0, 2, 1,
         13},
        {"read as in the frame, in an EQUIVALENCE set", S_VARIABLE, ATTR_INNER_REF, 0, 15, 0, false, 0, 0, 2,
         1, 15},
        {"read as an OPTIONAL VALUE dummy", S_VARIABLE, ATTR_INNER_REF | ATTR_DUMMY, 0, 16, 0, false, 0, 0, 2,
         1, 16},
        {"read as placed in COMMON by EQUIVALENCE", S_VARIABLE, ATTR_INNER_REF, 0, 8, 0, false, 0, 0, 2, 0,
         8},
        {"SAVE all: read as a static array", S_VARIABLE, ATTR_INNER_REF, 0, 11, 0, true, 1, 0, 2, 2, 11},
        {"SAVE all: read as an automatic array", S_VARIABLE, ATTR_INNER_REF, 0, 2, 0, true, 1, 0, 2, 0, 2},
        {"SAVE all: read as an EQUIVALENCEd array", S_VARIABLE, ATTR_INNER_REF, 0, 9, 0, true, 1, 0, 2, 0, 9},
    };
    for (const Case &c : cases) {
        // Each row gets its own unit, so both lists start empty and a recorded symbol must be the
        // sole entry.
        Scope *s = named_scope(global_scope, SCOPE_PROGRAM_UNIT, "U", S_PROCEDURE);
        Symbol *own = s->own_symbol;
        own->pkind = uint8_t(c.own_pkind);
        s->save_all = uint8_t(c.save_all);
        current_scope = s;
        Symbol *x = sym("X", c.sclass, s);
        x->flags = c.flags;
        x->eeflags = c.eeflags;
        x->storage_class = c.storage;
        x->pkind = uint8_t(c.pkind);
        if (c.array) x->ai = mk_ai(1);
        cosmp_option = c.cosmp;
        check_for_iref(x);
        cosmp_option = 0;
        auto on = [x](const Symbol_cell *l) { return l != nullptr && l->sym == x && l->next == nullptr; };
        // Both lists are checked in every row: the expected one holds exactly X and the other
        // stays empty, which also catches a symbol recorded twice.
        EXPECT_EQ(c.list == 1 ? on(own->proc.host_list1) : own->proc.host_list1 == nullptr, true) << c.what;
        EXPECT_EQ(c.list == 2 ? on(own->proc.host_list2) : own->proc.host_list2 == nullptr, true) << c.what;
        EXPECT_EQ(x->storage_class, c.storage_after) << c.what;
    }

    // The unit's own symbol is recorded; in a submodule nothing is.
    current_scope = unit;
    Symbol *own = unit->own_symbol;
    own->flags = ATTR_INNER_REF;
    check_for_iref(own);
    ASSERT_NE(own->proc.host_list1, nullptr);
    EXPECT_EQ(own->proc.host_list1->sym, own);
    Scope *sm = create_new_scope(global_scope, SCOPE_SUBMODULE, nullptr);
    // The submodule's own symbol is given class S_PROCEDURE so that it has the list fields a
    // program unit would have; the empty list then shows that the scope kind prevented the
    // recording.
    sm->own_symbol = sym("SM", S_PROCEDURE, global_scope);
    current_scope = sm;
    Symbol *v = sym("V", S_VARIABLE, sm);
    v->flags = ATTR_INNER_REF;
    v->storage_class = 1;
    check_for_iref(v);
    EXPECT_EQ(sm->own_symbol->proc.host_list2, nullptr);
    EXPECT_EQ(v->storage_class, 1);

    // Recorded once more (from a second path), a variable keeps the class
    // the first recording gave it.
    current_scope = unit;
    Symbol *twice = sym("T", S_VARIABLE, unit);
    twice->flags = ATTR_INNER_REF;
    twice->storage_class = 1;
    check_for_iref(twice);
    check_for_iref(twice);
    EXPECT_EQ(twice->storage_class, 11);
}

// ---------------------------------------------------------------------------
// Queries through parent types.

TEST_F(Attributes, QueriesSearchTheParentFirst)
{
    Symbol *base = type("BASE");
    Symbol *hidden = component(base, "H", 0);
    hidden->access = ACCESS_PRIVATE;
    Symbol *alloc = component(base, "A", ATTR_ALLOCATABLE);
    Symbol *ext = type("EXT");
    // EXT inherits H and A from BASE and adds P, so each query has to cover the parent's
    // components as well as the type's own.
    ext->dt.parent_type = find_symptr(base);
    Symbol *own_ptr = component(ext, "P", ATTR_POINTER);
    EXPECT_EQ(inaccessible_private_subcomponent(ext, unit), hidden);
    EXPECT_EQ(inaccessible_private_subcomponent(ext, module), nullptr);
    EXPECT_EQ(has_an_indirect_component(ext), 1);
    // BASE has no pointer, so after the parent the search must carry on with EXT's own components
    // and find P.
    EXPECT_EQ(ultimate_pointer_component(ext), own_ptr);
    (void)alloc;

    // A PRIVATE component met only behind a POINTER is not looked into.
    Symbol *holder = type("HOLDER");
    component(holder, "TO_BASE", ATTR_POINTER, base);
    EXPECT_EQ(inaccessible_private_subcomponent(holder, unit), nullptr);
    Symbol *by_value = type("BYVALUE");
    component(by_value, "B", 0, base);
    // Held by value, BASE is part of the enclosing object, so its PRIVATE component counts; behind
    // the POINTER above it did not.
    EXPECT_EQ(inaccessible_private_subcomponent(by_value, unit), hidden);

    // ultimate_pointer_component does not look inside ALLOCATABLE
    // components; has_an_indirect_component counts them.
    Symbol *inner = type("INNER");
    Symbol *inner_ptr = component(inner, "Q", ATTR_POINTER);
    Symbol *outer = type("OUTER");
    component(outer, "I", ATTR_ALLOCATABLE, inner);
    EXPECT_EQ(ultimate_pointer_component(outer), nullptr);
    Symbol *outer2 = type("OUTER2");
    component(outer2, "I", 0, inner);
    EXPECT_EQ(ultimate_pointer_component(outer2), inner_ptr);

    // has_a_pointer_component looks into the parent only when the parent
    // may have one.
    ext->dt.type_flags = TF_MAY_HAVE_POINTER;
    Symbol *ptr_base = type("PBASE");
    Symbol *base_ptr = component(ptr_base, "BP", ATTR_POINTER);
    Symbol *ext2 = type("EXT2");
    ext2->dt.parent_type = find_symptr(ptr_base);
    ext2->dt.type_flags = TF_MAY_HAVE_POINTER;
    Symbol *ext2_ptr = component(ext2, "EP", ATTR_POINTER);
    // PBASE does contain a pointer, but its flag is not set, so the search passes over it and
    // finds EP. Setting the flag below makes the parent's BP come first.
    EXPECT_EQ(has_a_pointer_component(ext2), ext2_ptr);
    EXPECT_EQ(has_a_data_pointer_component(ext2), 1);
    ptr_base->dt.type_flags = TF_MAY_HAVE_POINTER;
    EXPECT_EQ(has_a_pointer_component(ext2), base_ptr);

    // A type named through a generic of its own name (a reference to the
    // generic, as a USE gives it) is that type.
    Symbol *g = sym("BASE", S_GENERIC, module);
    // The parent is reached in two steps, from the reference in the unit to the generic and from
    // its dtype to the type. A generic without a dtype, like LONE, gives null.
    g->gen.dtype = base;
    Symbol *via = reference("BASE", unit, g);
    Symbol *ext3 = type("EXT3");
    ext3->dt.parent_type = find_symptr(via);
    EXPECT_EQ(parent_type_of(ext3), base);
    EXPECT_EQ(derived_type_of(find_symptr(via)), base);
    EXPECT_EQ(inaccessible_private_subcomponent(ext3, unit), hidden);
    Symbol *lone = sym("LONE", S_GENERIC, module);
    EXPECT_EQ(derived_type_of(find_symptr(reference("LONE", unit, lone))), nullptr);

    // isrecursive: a procedure or ENTRY with a result variable.
    Symbol *f = sym("F", S_PROCEDURE, unit);
    EXPECT_EQ(isrecursive(find_symptr(f)), 0);
    // The target field serves different purposes by class, so isrecursive must check the class
    // before treating it as a result variable.
    f->target = sym("R", S_VARIABLE, unit);
    EXPECT_EQ(isrecursive(find_symptr(f)), 1);
    Symbol *v = sym("V", S_VARIABLE, unit);
    v->target = f;  // the COMMON-block slot of a variable is no result
    EXPECT_EQ(isrecursive(find_symptr(v)), 0);
}

TEST_F(Attributes, InteroperableTypes)
{
    Scope *icb = named_scope(global_scope, SCOPE_MODULE, "ISO_C_BINDING", S_MODULE);
    Symbol *cptr = sym("C_PTR", S_TYPE, icb);
    Symbol *cfunptr = sym("C_FUNPTR", S_TYPE, icb);
    Symbol *other = sym("C_OTHER", S_TYPE, icb);
    // The names alone do not decide: until the module carries MODULE_INTRINSIC, a user's module
    // called ISO_C_BINDING would look the same.
    EXPECT_EQ(type_is_interoperable(cptr), 0);  // not yet known as intrinsic
    icb->own_symbol->mod.naming_flags = MODULE_INTRINSIC;
    EXPECT_EQ(type_is_interoperable(cptr), 1);
    EXPECT_EQ(type_is_interoperable(cfunptr), 1);
    EXPECT_EQ(type_is_interoperable(other), 0);
    Symbol *mine = sym("C_PTR", S_TYPE, module);  // a type of that name elsewhere
    EXPECT_EQ(type_is_interoperable(mine), 0);
    // BIND(C) is the other way to be interoperable, and it needs neither a special name nor a
    // special module.
    mine->dt.type_flags = TF_BIND_C;
    EXPECT_EQ(type_is_interoperable(mine), 1);
}

TEST_F(Attributes, ExistingComponentByMode)
{
    Symbol *a = type("A");
    Scope *as = a->dt.own_scope;
    Symbol *tp = sym("KP", S_TYPE_PARAM, as);
    Symbol *tbp = sym("BIND", S_TBP, as);
    Symbol *gen = sym("GEN", S_GENERIC, as);
    Symbol *comp = component(a, "C", 0);
    Symbol *b = type("B");
    b->dt.parent_type = find_symptr(a);
    Scope *bs = b->dt.own_scope;
    // The lookups run from inside B. Rows with scope bs must climb to the parent type A to find
    // the name, while rows with scope as find it directly.
    current_scope = bs;
    struct Case {
        const char *what;
        const char *name;
        Scope *scope;
        int mode;
        Symbol *found;
        int expected;
    };
    // The message depends on the mode as well as on what is found: the generic GEN gives 1081 when
    // inherited, 1810 in mode 2 and 1784 in A itself. The binding found in A itself is returned
    // without a message.
    const std::vector<Case> cases = {
        {"inherited type parameter", "KP", bs, 0, tp, 1840},
        {"inherited binding", "BIND", bs, 0, tbp, 1783},
        {"inherited generic", "GEN", bs, 0, gen, 1081},
        {"inherited component", "C", bs, 0, comp, 1081},
        {"parent component named like a binding", "BIND", as, 2, tbp, 1809},
        {"parent component named like a generic", "GEN", as, 2, gen, 1810},
        {"parent component named like a component", "C", as, 2, comp, 1811},
        {"own generic", "GEN", as, 0, gen, 1784},
        {"own binding", "BIND", as, 0, tbp, 0},
        {"own component", "C", as, 0, comp, 1082},
    };
    for (const Case &c : cases) {
        recorded().clear();
        EXPECT_EQ(existing_component(S(c.name), c.scope, c.mode), find_symptr(c.found)) << c.what;
        EXPECT_EQ(numbers(), c.expected != 0 ? std::vector<int>{c.expected} : std::vector<int>{})
            << c.what;
    }
    // 1840 names the type parameter's scope.
    recorded().clear();
    existing_component(S("KP"), bs, 0);
    ASSERT_EQ(recorded().size(), 1u);
    // The scope in the message is A's, where KP is declared, and not B's, where the lookup began.
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{S("KP"), reinterpret_cast<uint64_t>(as)}));

    // A component named like the type's own type parameter: 1839 naming the
    // current scope, and the parameter is exempt from later checks.
    current_scope = as;
    recorded().clear();
    EXPECT_EQ(existing_component(S("KP"), as, 0), find_symptr(tp));
    ASSERT_EQ(numbers(), std::vector<int>{1839});
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{S("KP"), reinterpret_cast<uint64_t>(as)}));
    // The mark is left on the parameter so that one clash does not lead to further reports about
    // the same name.
    EXPECT_NE(tp->eflags & EATTR_ERROR_REPORTED, 0u);

    // Out of reach: a PRIVATE component of the parent seen from another
    // module, and a PRIVATE parent type of the same name.
    Scope *other = named_scope(global_scope, SCOPE_MODULE, "OTHER", S_MODULE);
    Symbol *ext = sym("E", S_TYPE, other);
    Scope *es = create_new_scope(other, SCOPE_DERIVED_TYPE, nullptr);
    es->own_symbol = ext;
    ext->dt.own_scope = es;
    // E is defined in another module than its parent A, so A's PRIVATE names are out of its reach.
    ext->dt.parent_type = find_symptr(a);
    current_scope = es;
    comp->access = ACCESS_PRIVATE;
    recorded().clear();
    // An unreachable component is treated as absent, giving 0 and no message, so E may declare a
    // component C of its own.
    EXPECT_EQ(existing_component(S("C"), es, 0), 0u);
    comp->access = ACCESS_NONE;
    // PRIVATE components of the type itself hide its parent.
    ext->dt.type_flags |= TF_PRIVATE_COMPONENTS;
    // Asked from outside the module OTHER, the PRIVATE components of E close the way to the
    // parent, although C itself is accessible again by now.
    current_scope = unit;
    EXPECT_EQ(existing_component(S("C"), es, 0), 0u);
    ext->dt.type_flags = 0;
    current_scope = es;
    a->dt.type_access = ACCESS_PRIVATE;
    EXPECT_EQ(existing_component(S("A"), es, 0), 0u);
    // One check covers the three lookups above: none of them may have reported anything. With the
    // type's access restored, the same name A is found and gives 1083.
    EXPECT_TRUE(recorded().empty());
    a->dt.type_access = ACCESS_NONE;
    EXPECT_EQ(existing_component(S("A"), es, 0), find_symptr(a));
    EXPECT_EQ(numbers(), std::vector<int>{1083});
}

TEST_F(Attributes, FunctionResultTypeReplaced)
{
    // A function whose result is of a type defined in the function, later
    // found to be the type of a module: the local type leaves the scope's
    // list and the function and its result take the module's type.
    Scope *fs = named_scope(global_scope, SCOPE_PROGRAM_UNIT, "F", S_PROCEDURE);
    Symbol *f = fs->own_symbol;
    Symbol *first = sym("FIRST", S_TYPE, fs);
    Symbol *old = sym("T", S_TYPE, fs);
    Symbol *last = sym("LAST", S_TYPE, fs);
    // The scope's type list is linked by hand as FIRST, T, LAST, so that T is removed from the
    // middle and neither end of the list may change.
    fs->first_type = first;
    first->dt.next_type = old;
    old->dt.next_type = last;
    fs->last_type = last;
    Symbol *r = sym("R", S_VARIABLE, fs);
    f->target = r;
    r->type = find_symptr(old);
    // The function itself gets a type that is not derived, so the first call has to change the
    // result variable and leave the function alone.
    f->type = 2;
    Symbol *n = type("T");
    current_scope = fs;
    maybe_adjust_function_result_after_use(old, n);
    EXPECT_EQ(fs->first_type, first);
    EXPECT_EQ(first->dt.next_type, last);
    EXPECT_EQ(fs->last_type, last);
    EXPECT_EQ(r->type, find_symptr(n));
    EXPECT_EQ(f->type, 2u);  // not a derived type: kept

    // The last type of the list, named by the function itself.
    f->type = find_symptr(last);
    Symbol *n2 = type("LAST");
    maybe_adjust_function_result_after_use(last, n2);
    // Removing the tail must move last_type back to FIRST and end the list there; a stale
    // last_type would make later types hang on an entry no longer in the list.
    EXPECT_EQ(fs->last_type, first);
    EXPECT_EQ(first->dt.next_type, nullptr);
    EXPECT_EQ(f->type, find_symptr(n2));
    // The result variable already had the module's T from the first call and takes the new type as
    // well, so the function and its result end up with the same type.
    EXPECT_EQ(r->type, find_symptr(n2));

    // Neither of a type: nothing changes.
    maybe_adjust_function_result_after_use(first, n);
    EXPECT_EQ(fs->first_type, first);
}

} // namespace
