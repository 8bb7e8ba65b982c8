// Type declarations of invoked names, and BIND(C) binding names of
// procedures: the messages each fault gives, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scope_messages.h"
#include "symbol_fixtures.h"
#include "symbols/type_declarations.h"

using namespace symbol_fixtures;

namespace {

class TypeDeclarations : public Unit_and_module {
protected:
    void SetUp() override
    {
        Unit_and_module::SetUp();
        dci_option = 0;
        unit_in_module("HOST");
    }
    Symbol *procedure(const std::string &name, uint8_t pkind, uint32_t eflags = 0,
                      uint32_t eeflags = 0)
    {
        Symbol *p = sym(name, S_PROCEDURE, unit);
        p->pkind = pkind;
        p->eflags = eflags;
        p->eeflags = eeflags;
        return p;
    }
};

// A name declared INTRINSIC that is no intrinsic, invoked and then typed:
// typing it looks it up, and so does the end of its scope; the fault is
// reported once.
TEST_F(TypeDeclarations, AnUnknownIntrinsicIsReportedOnce)
{
    Symbol *foo = procedure("FOO", PK_INTRINSIC);
    foo->flags = ATTR_DECLARED_PROC | ATTR_INVOKED;
    yydtype(find_symptr(foo), Type_spec{2, 0, 0});
    EXPECT_EQ(numbers(), std::vector<int>{1106});
    EXPECT_EQ(foo->pkind, PK_INTRINSIC);
    EXPECT_EQ(foo->type, 2u);

    Queued_message *list = nullptr;
    lookup_intrinsic(foo, &list);
    lookup_intrinsic(foo, nullptr);
    process_symbol_messages(&list);
    EXPECT_EQ(numbers(), std::vector<int>{1106});
}

// BIND(C) on procedures: the NAME= faults stop there; ELEMENTAL and
// internal are separate faults, each reported.
TEST_F(TypeDeclarations, ProcedureBindingNames)
{
    struct Case {
        const char *what;
        uint8_t pkind;
        uint32_t eflags;
        uint32_t eeflags;
        bool named;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"an internal procedure with NAME=", PK_INTERNAL, 0, 0, true, {1673}},
        {"a dummy procedure with NAME=", PK_DUMMY, 0, 0, true, {1674}},
        {"an abstract interface with NAME=", PK_INTERFACE, 0, EEATTR_ABSTRACT, true, {1675}},
        {"an abstract interface as read, with NAME=", PK_ABSTRACT, 0, 0, true, {1675}},
        {"an interface body with NAME=", PK_INTERFACE, 0, 0, true, {}},
        {"an ELEMENTAL module procedure", PK_MODULE, EATTR_ELEMENTAL, 0, true, {1771}},
        {"an internal procedure", PK_INTERNAL, 0, 0, false, {1894}},
        {"an internal ELEMENTAL procedure", PK_INTERNAL, EATTR_ELEMENTAL, 0, false, {1771, 1894}},
        {"an internal ELEMENTAL procedure with NAME=", PK_INTERNAL, EATTR_ELEMENTAL, 0, true,
         {1673}},
    };
    int n = 0;
    for (const Case &c : cases) {
        Symbol *p = procedure("P" + std::to_string(n++), c.pkind, c.eflags, c.eeflags);
        Stringptr name = c.named ? S("p_c") : BIND_C_DEFAULT_NAME;
        recorded().clear();
        set_proc_bind_c_name(find_symptr(p), name);
        EXPECT_EQ(numbers(), c.messages) << c.what;
        EXPECT_EQ(p->proc.bind_name, name) << c.what;
    }
    // The classes: 1771 an extension of this compiler, 1894 of Fortran 2008.
    Symbol *p = procedure("Q", PK_INTERNAL, EATTR_ELEMENTAL);
    recorded().clear();
    set_proc_bind_c_name(find_symptr(p), BIND_C_DEFAULT_NAME);
    ASSERT_EQ(recorded().size(), 2u);
    EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_ZUN);
    EXPECT_EQ(recorded()[1].msg_class, MC_EXTENSION_F2008);
}

// A statement function's dummy list that runs in a circle ends in an
// internal error instead of an endless walk.
TEST_F(TypeDeclarations, StatementFunctionDummyListInACircle)
{
    Symbol *f = procedure("F", PK_STMT_FN);
    Symbol *x = sym("X", S_NAME, unit);
    Symbol *y = sym("Y", S_NAME, unit);
    sf_dummy(find_symptr(f), find_symptr(x));
    sf_dummy(find_symptr(f), find_symptr(y));
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(f->proc.n_dummies, 2);
    ASSERT_NE(f->proc.dummies, nullptr);
    ASSERT_NE(f->proc.dummies->next, nullptr);
    EXPECT_EQ(f->proc.dummies->next->sym, y);
    f->proc.dummies->next->next = f->proc.dummies;
    EXPECT_PANIC(sf_dummy(find_symptr(f), find_symptr(x)), "Dummy arguments of F run in a circle");
}

} // namespace
