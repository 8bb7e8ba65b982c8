// Components of derived types, array and co-array bounds and COMMON
// membership: the order of the checks and what each leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbols/components.h"
#include "death_test.h"
#include "symbols/symbol_attributes.h"
#include "symbol_fixtures.h"

using namespace symbol_fixtures;

namespace {

// Fixture for tests that attach components, bounds and COMMON members to hand-built symbols.
// Set-up gives them a program unit beside a module, and define_type opens a derived type inside
// that module. The base set-up has to run first because the later steps build on its scopes.
class Components : public Unit_and_module {
protected:
    void SetUp() override
    {
        Unit_and_module::SetUp();
        // One test below switches this global on, so each test starts with it off. The COMMON row
        // for an initialised variable depends on that: with the option at 0 it expects refusal
        // with 1076, with 1 it would expect 1077.
        dusty_option = 0;
        unit_beside_module();
    }
    // A derived type of the module whose definition is current.
    Symbol *define_type(const std::string &name, uint32_t type_flags = 0)
    {
        // The new scope becomes current, and new_component adds to whichever type is current. A
        // test that defines several types must therefore define the one it wants to fill last, or
        // set its components before defining the next.
        Scope *s = named_scope(module, SCOPE_DERIVED_TYPE, name, S_TYPE);
        Symbol *t = s->own_symbol;
        t->dt.type_flags = type_flags;
        current_scope = s;
        return t;
    }
};

// Each row is a symbol in one state given DIMENSION; the first check that
// applies gives the message, and only a symbol without one gets bounds.
TEST_F(Components, ArrayDimensionsFirstCheckThatApplies)
{
    struct Case {
        const char *what;
        int sclass;
        uint8_t pkind;
        uint32_t type;
        uint32_t flags;
        uint32_t eflags;
        bool with_result;
        bool with_bounds;
        // One row is an exception: 1407 is a message after which bounds are nevertheless stored.
        int message;  // 0: bounds given
    };
    // Rows from 1250 on carry an ordinary type such as 2, so that the checks on subroutine types
    // do not answer first. The VALUE row also needs ATTR_DUMMY and EATTR_VALUE, which sit in two
    // different flag words.
    const Case cases[] = {
        {"a derived type", S_TYPE, 0, 0, 0, 0, false, false, 1249},
        {"a function with a RESULT", S_PROCEDURE, PK_EXTERNAL, 0, 0, 0, true, false, 1247},
        {"an ENTRY with a RESULT", S_ENTRY, 0, 0, 0, 0, true, false, 1248},
        {"the main program", S_PROCEDURE, PK_MAIN, 0, 0, 0, false, false, 1934},
        {"a BLOCK DATA", S_PROCEDURE, PK_BLOCK_DATA, 0, 0, 0, false, false, 1935},
        {"a subroutine", S_PROCEDURE, PK_EXTERNAL, 8, 0, 0, false, false, 1936},
        {"an ENTRY of a subroutine", S_ENTRY, 0, 8, 0, 0, false, false, 1936},
        {"an ENTRY of a CALLed subroutine", S_ENTRY, 0, 17, 0, 0, false, false, 1936},
        {"an array", S_VARIABLE, 0, 2, 0, 0, false, true, 1250},
        {"a statement-function dummy", S_NAME, 0, 2, ATTR_SF_DUMMY, 0, false, false, 1251},
        {"a statement function", S_PROCEDURE, PK_STMT_FN, 2, 0, 0, false, false, 1252},
        {"an interface body elsewhere", S_PROCEDURE, PK_INTERFACE, 2, 0, 0, false, false, 1679},
        {"a binding's procedure", S_PROCEDURE, PK_PENDING, 2, 0, 0, false, false, 1680},
        {"an initialised variable", S_VARIABLE, 0, 2, ATTR_INITIALISED, 0, false, false, 1255},
        {"an external function", S_PROCEDURE, PK_IMPLICIT_EXTERNAL, 2, 0, 0, false, false, 1256},
        {"a function of unknown kind", S_PROCEDURE, 0, 2, 0, 0, false, false, 1256},
        {"a VALUE dummy", S_VARIABLE, 0, 2, ATTR_DUMMY, EATTR_VALUE, false, false, 1407},
        {"a variable", S_VARIABLE, 0, 2, 0, 0, false, false, 0},
        {"an ENTRY of a function", S_ENTRY, 0, 2, 0, 0, false, false, 0},
    };
    // All rows share one unit scope, so the counter keeps their names apart. It is advanced while
    // the S name is built, so the second row has symbol S1 and result R2.
    int n = 0;
    for (const Case &c : cases) {
        Symbol *s = sym("S" + std::to_string(n++), c.sclass, unit);
        s->pkind = c.pkind;
        s->type = c.type;
        s->flags = c.flags;
        s->eflags = c.eflags;
        // A RESULT is linked both ways: the function points to its variable through target, and
        // the variable points back through result_of.
        if (c.with_result) {
            Symbol *r = sym("R" + std::to_string(n), S_VARIABLE, unit);
            s->target = r;
            r->result_of = s;
        }
        // This stays null unless the row starts with bounds, so one comparison at the end covers
        // both refusals: nothing was added, or the old bounds were not replaced.
        arrayinfo *before = nullptr;
        if (c.with_bounds) s->ai = before = mk_ai(1);
        recorded().clear();
        set_array_dimensions(find_symptr(s), 2, 0);
        // Comparing the whole list also proves that no second message follows the first one.
        EXPECT_EQ(numbers(), c.message ? std::vector<int>{c.message} : std::vector<int>{})
            << c.what;
        bool bounds_given = c.message == 0 || c.message == 1407;
        if (bounds_given)
            EXPECT_NE(s->ai, nullptr) << c.what;
        else
            EXPECT_EQ(s->ai, before) << c.what;
    }
}

// A BIND(C) type reports its pointer, allocatable and procedure components, yet still takes them
// in. Messages pile up over the three calls, so their order in the expected list is the order of
// declaration.
TEST_F(Components, ComponentsOfABindCType)
{
    Symbol *t = define_type("T", TF_BIND_C);
    Symptr p = new_component(S("P"));
    // Of the three trailing numbers, the middle one marks a pointer and the last an allocatable
    // component. P therefore gives 1625 and A gives 1626.
    set_component(p, Type_spec{2, 0, 0}, 0, 1, 0);
    Symptr a = new_component(S("A"));
    set_component(a, Type_spec{2, 0, 0}, 1, 0, 1);
    // A procedure component gets 1625 as soon as it is created, without a call to set_component.
    Symptr f = new_proc_component(S("F"));
    EXPECT_EQ(numbers(), (std::vector<int>{1625, 1626, 1625}));
    EXPECT_EQ(symptr_to_symbolptr(f)->sclass, S_PROC_COMPONENT);
    // The mask leaves out TF_BIND_C, which the type had from the start.
    EXPECT_EQ(t->dt.type_flags & (TF_POINTER_COMPONENT | TF_MAY_HAVE_POINTER | TF_ALLOCATABLE_COMPONENT),
              TF_POINTER_COMPONENT | TF_MAY_HAVE_POINTER | TF_ALLOCATABLE_COMPONENT);
    // The insertions: the component (by handle), then the type.
    ASSERT_EQ(recorded()[0].args.size(), 2u);
    EXPECT_EQ(recorded()[0].args[0], uint64_t(p));
    EXPECT_EQ(recorded()[0].args[1], uint64_t(reinterpret_cast<uintptr_t>(t)));
    // The component list runs in declaration order.
    EXPECT_EQ(t->dt.first_component, symptr_to_symbolptr(p));
    EXPECT_EQ(symptr_to_symbolptr(p)->comp.next_component, symptr_to_symbolptr(a));
    EXPECT_EQ(symptr_to_symbolptr(a)->comp.next_component, symptr_to_symbolptr(f));
}

// A component of another derived type: the first of the checks that
// applies, and the flags the containing type takes over.
TEST_F(Components, ComponentsOfADerivedType)
{
    Symbol *d = define_type("D", TF_SEQUENCE | TF_DEFAULT_INIT | TF_POINTER_COMPONENT | TF_FINAL);
    // D gets a defined assignment by hand: a generic named "=" in its own scope, listed in a
    // one-cell chain of bindings.
    Symbol *eq = sym("=", S_GENERIC, d->dt.own_scope);
    Symbol_cell *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{eq, nullptr};
    d->dt.generic_bindings = cell;
    Symbol *abstract = define_type("ABS", TF_ABSTRACT);
    Symbol *seq = define_type("SEQ", TF_SEQUENCE);
    // T comes last of the four, so it is the current type when component C is created.
    Symbol *t = define_type("T");

    Symptr c = new_component(S("C"));
    set_component(c, Type_spec{find_symptr(d), 0, 0}, 0, 0, 0);
    EXPECT_TRUE(numbers().empty());
    // Not SEQUENCE; the default initialisation, pointer and FINAL flags,
    // and 0x2000 for D's defined assignment.
    EXPECT_EQ(t->dt.type_flags, TF_DEFAULT_INIT | TF_POINTER_COMPONENT | TF_FINAL | 0x2000u);
    Symptr x = new_component(S("X"));
    // Being a pointer does not excuse a component of an ABSTRACT type, unlike the SEQUENCE check
    // further down.
    set_component(x, Type_spec{find_symptr(abstract), 0, 0}, 0, 1, 0);
    EXPECT_EQ(numbers(), std::vector<int>{1624});

    // In a SEQUENCE type a component of a non-SEQUENCE type is refused;
    // through a pointer it is not looked at.
    Symbol *s = define_type("S", TF_SEQUENCE);
    Symptr y = new_component(S("Y"));
    set_component(y, Type_spec{find_symptr(t), 0, 0}, 0, 0, 0);
    Symptr z = new_component(S("Z"));
    set_component(z, Type_spec{find_symptr(t), 0, 0}, 0, 1, 0);
    Symptr w = new_component(S("W"));
    set_component(w, Type_spec{find_symptr(seq), 0, 0}, 0, 0, 0);
    // The list still begins with 1624 from X. Of the three components of S only Y adds a message;
    // Z is a pointer and W has a SEQUENCE type.
    EXPECT_EQ(numbers(), (std::vector<int>{1624, 3320}));
    EXPECT_EQ(s->dt.type_flags & TF_MAY_HAVE_POINTER, TF_MAY_HAVE_POINTER);
}

// Co-array bounds are given to one symbol per row, then given again wherever the first call
// succeeded, to show that a second set is refused.
TEST_F(Components, CoarrayDimensions)
{
    struct Case {
        const char *what;
        int sclass;
        uint32_t flags;
        uint32_t eflags;
        bool result;
        int flag;
        // A message and a refusal are separate things: the row with flag 0 reports 1937 and still
        // receives its bounds, so the last field is checked on its own.
        std::vector<int> messages;
        bool given;
    };
    const Case cases[] = {
        {"an unclassified name", S_NAME, 0, 0, false, 1, {}, true},
        {"a named constant", S_PARAMETER, 0, 0, false, 1, {1897}, false},
        {"a result variable", S_VARIABLE, 0, 0, true, 1, {1898}, false},
        {"a VALUE dummy", S_VARIABLE, ATTR_DUMMY, EATTR_VALUE, false, 1, {1900}, false},
        {"a pointer", S_VARIABLE, ATTR_POINTER, 0, false, 1, {1900}, false},
        {"an extension form", S_VARIABLE, 0, 0, false, 0, {1937}, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        Symbol *s = sym("V" + std::to_string(n++), c.sclass, unit);
        s->flags = c.flags;
        s->eflags = c.eflags;
        if (c.result) s->result_of = unit->own_symbol;
        recorded().clear();
        set_coarray_dimensions(find_symptr(s), 2, c.flag);
        EXPECT_EQ(numbers(), c.messages) << c.what;
        EXPECT_EQ(s->coai != nullptr, c.given) << c.what;
        if (c.given) {
            // Success also settles the class: the row that began as S_NAME has become a variable.
            EXPECT_EQ(s->sclass, S_VARIABLE) << c.what;
            recorded().clear();
            // The repeat passes 1 for the flag even where the row used 0, so 1937 cannot appear
            // and 1899 stands alone.
            set_coarray_dimensions(find_symptr(s), 2, 1);
            EXPECT_EQ(numbers(), std::vector<int>{1899}) << c.what;
        }
    }
    // An ALLOCATABLE co-array component marks its type.
    Symbol *t = define_type("T");
    Symptr a = new_component(S("A"));
    set_component(a, Type_spec{2, 0, 0}, 0, 0, 1);
    // Only the messages of the co-array call are of interest, so those of the component's
    // declaration are dropped.
    recorded().clear();
    set_coarray_dimensions(a, 1, 1);
    EXPECT_TRUE(numbers().empty());
    EXPECT_NE(t->dt.type_flags & TF_COARRAY_COMPONENT, 0u);
}

// COMMON membership refused, first check that applies; a refused member
// leaves the block's list as it was.
TEST_F(Components, CommonMembershipRefused)
{
    Symbol *blk = sym("BLK", S_COMMON, unit);
    Symbol *other = sym("OTHER", S_COMMON, unit);
    struct Case {
        const char *what;
        int sclass;
        uint32_t flags;
        uint32_t eeflags;
        uint8_t storage;
        int message;
    };
    // Several rows use S_NAME, a name not yet classified, to show that attributes alone are enough
    // for refusal before the name has become a variable.
    const Case cases[] = {
        {"a procedure", S_PROCEDURE, 0, 0, 0, 1065},
        {"an ENTRY", S_ENTRY, 0, 0, 0, 1064},
        {"a named constant", S_PARAMETER, 0, 0, 0, 1066},
        {"in COMMON already", S_VARIABLE, 0, 0, 5, 1067},
        {"a dummy", S_VARIABLE, ATTR_DUMMY, 0, 3, 1068},
        {"SAVEd", S_NAME, ATTR_SAVE, 0, 0, 1070},
        {"ALLOCATABLE", S_NAME, ATTR_ALLOCATABLE, 0, 0, 1072},
        {"PROTECTED", S_NAME, 0, EEATTR_PROTECTED, 0, 1073},
        {"initialised", S_NAME, ATTR_INITIALISED, 0, 0, 1076},
    };
    int n = 0;
    for (const Case &c : cases) {
        Symbol *s = sym("X" + std::to_string(n++), c.sclass, unit);
        s->flags = c.flags;
        s->eeflags = c.eeflags;
        s->storage_class = c.storage;
        // Storage class 5 means membership of a COMMON block, and target then has to point to that
        // block, because message 1067 prints its name.
        if (c.storage == 5) s->target = other;
        recorded().clear();
        addto_common(find_symptr(s), find_symptr(blk));
        EXPECT_EQ(numbers(), std::vector<int>{c.message}) << c.what;
        // The block is shared by all rows, so a member wrongly accepted in one row would also fail
        // the rows after it.
        EXPECT_EQ(blk->common.members, nullptr) << c.what;
    }
    // 1067 names the block the variable is in.
    Symbol *in = sym("IN", S_VARIABLE, unit);
    in->storage_class = 5;
    in->target = other;
    recorded().clear();
    addto_common(find_symptr(in), find_symptr(blk));
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NE(recorded()[0].line.find("IN is already in COMMON/OTHER/"), std::string::npos)
        << recorded()[0].line;
}

// With dusty_option on, an initialised variable is accepted into COMMON in a unit that is not
// BLOCK DATA. It costs a nonstandard message, and the block keeps two flags recording what
// happened.
TEST_F(Components, InitialisedMemberOutsideBlockData)
{
    Symbol *blk = sym("BLK", S_COMMON, unit);
    Symbol *v = sym("V", S_NAME, unit);
    v->flags = ATTR_INITIALISED;
    dusty_option = 1;
    addto_common(find_symptr(v), find_symptr(blk));
    // The option is restored before the first expectation, so a failing ASSERT cannot leave it
    // switched on.
    dusty_option = 0;
    EXPECT_EQ(numbers(), std::vector<int>{1077});
    EXPECT_EQ(recorded()[0].msg_class, MC_NONSTANDARD);
    EXPECT_EQ(blk->common.common_flags & (COMMON_HAS_INITIALISED_MEMBER | COMMON_INIT_OUTSIDE_BLOCK_DATA),
              COMMON_HAS_INITIALISED_MEMBER | COMMON_INIT_OUTSIDE_BLOCK_DATA);
    // ASSERT is needed here because the next line reads through the pointer.
    ASSERT_NE(blk->common.members, nullptr);
    EXPECT_EQ(blk->common.members->sym, v);
    EXPECT_EQ(v->storage_class, 5);
}

} // namespace
