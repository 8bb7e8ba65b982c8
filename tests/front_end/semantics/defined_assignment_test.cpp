// Defined assignment: the type-bound binding chosen for the two sides, the
// rules on the call (recursion, purity, WORKSHARE, DO CONCURRENT), the
// check of the arguments and the statement tree after each outcome.
#include <gtest/gtest.h>

#include "core/generic_numbers.h"
#include "core/settings.h"
#include "declarations/statement_names.h"
#include "expr_builder.h"
#include "defined_fixture.h"
#include "interface_fixture.h"
#include "openmp/openmp_uses.h"
#include "semantics/defined_assignment.h"
#include "semantics/descriptions.h"
#include "semantics/program_units.h"
#include "statements/statement_context.h"

using namespace interface_fixture;
using namespace defined_fixture;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

struct Defined_assignment : Interfaces {
    Symbol *t = nullptr, *u = nullptr;
    void SetUp() override
    {
        Interfaces::SetUp();
        fill_statement_name_tables();
        t = type_with_scope("T");
        u = type_with_scope("U");
    }
    void TearDown() override
    {
        reset_pu_stack();
        current_pu = nullptr;
        do_concurrent_nesting = 0;
        OpenMP_workshare_region_node = 0;
        recursive_option = 0;
        Interfaces::TearDown();
    }
    // The assignment statement X = Y over the two sides.
    Inode statement(Inode l, Inode r) { return PT_new2(N_ASSIGNMENT_STMT, l, r); }
    Symbol *subroutine(const std::string &name, Symbol *lt, Symbol *rt, uint32_t second_flags = 0,
                       uint32_t eflags = 0)
    {
        return procedure(name, {of("A", lt), of("B", rt, second_flags)}, DT_SUBROUTINE, eflags);
    }
    void push_unit(Symbol *unit, bool pure)
    {
        sp = 0;
        pus[0] = unit;
        ispure[0] = pure ? 1 : 0;
        current_pu = unit;
    }
};

// The left side's type is asked first; the right side's binding is used
// when the left has none; two different bindings of different names are
// ambiguous, the left one kept; one binding reached from both sides, or
// two of the same name, is no ambiguity.
TEST_F(Defined_assignment, BindingOfEitherSide)
{
    Symbol *p_tu = subroutine("P_TU", t, u);
    Symbol *p_uu = subroutine("P_UU", u, u);
    Symbol *p_tt = subroutine("P_TT", t, t);
    Symbol *b_tu = bind_assignment(t, "B_TU", p_tu);
    Symbol *b_tt = bind_assignment(t, "B_TT", p_tt);
    Symbol *b_uu = bind_assignment(u, "B_UU", p_uu);

    EXPECT_EQ(find_tb_assignment(side("X", t), 0), nullptr);  // no right side: the left alone decides
    Inode x = side("X", t), y = side("Y", t);
    statement(x, y);
    EXPECT_EQ(find_tb_assignment(x, y), b_tt);  // the same binding from both sides
    EXPECT_TRUE(recorded().empty());

    Inode xu = side("XU", u), yu = side("YU", u);
    statement(xu, yu);
    EXPECT_EQ(find_tb_assignment(xu, yu), b_uu);

    Inode xt = side("XT", t), yt = side("YT", u);
    statement(xt, yt);
    EXPECT_EQ(find_tb_assignment(xt, yt), b_tu);  // U's binding does not take (T, U)
    EXPECT_TRUE(recorded().empty());

    // U gets a binding taking (T, U) under another name: ambiguous.
    Symbol *b_u_tu = bind_assignment(u, "B_U_TU", subroutine("Q_TU", t, u));
    EXPECT_EQ(find_tb_assignment(xt, yt), b_tu);
    ASSERT_EQ(numbers(), std::vector<int>{4588});
    EXPECT_NE(recorded()[0].line.find("Ambiguous type-bound assignment (resolves to B_TU and B_U_TU)"),
              std::string::npos)
        << recorded()[0].line;
    (void)b_u_tu;
    recorded().clear();
    // The statement is still rewritten, to the left side's binding, the
    // arguments checked without a message.
    Inode a = UP(xt);
    overload_asgn(a, xt, b_tu, 0);
    EXPECT_EQ(expr_builder::dump(a), "(216 (215:B_TU) (171:XT t=T) (171:YT t=U))");
    EXPECT_TRUE(recorded().empty());

    // The same name on both types: no message.
    Symbol *v = type_with_scope("V");
    Symbol *w = type_with_scope("W");
    Symbol *b_v = bind_assignment(v, "SAME", subroutine("R1", v, w));
    bind_assignment(w, "SAME", subroutine("R2", v, w));
    Inode xv = side("XV", v), yw = side("YW", w);
    statement(xv, yw);
    EXPECT_EQ(find_tb_assignment(xv, yw), b_v);
    EXPECT_TRUE(recorded().empty());
}

// A type without the mark is not searched, even when its scope holds an
// ASSIGNMENT(=) generic; an intrinsic type has no binding.
TEST_F(Defined_assignment, UnmarkedTypesAreNotSearched)
{
    bind_assignment(t, "B_TT", subroutine("P_TT", t, t));
    Symbol_cell *bindings = t->dt.generic_bindings;
    t->dt.generic_bindings = nullptr;
    Inode x = side("X", t), y = side("Y", t);
    statement(x, y);
    EXPECT_EQ(find_tb_assignment(x, y), nullptr);
    Inode i = PT_leaf(N_NAME, int64_t(find_symptr(symbol_fixtures::sym("I", S_VARIABLE, nullptr))));
    expr_builder::set_attributes(i, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, 0});
    EXPECT_EQ(find_tb_assignment(i, 0), nullptr);
    EXPECT_TRUE(recorded().empty());
    t->dt.generic_bindings = bindings;  // released with the type's lists
}

// The rewrite: the called symbol's leaf before the variable, the
// expression's POINTER and ALLOCATABLE flags as they were, the variable
// named as an actual argument and no longer a register INTEGER.
TEST_F(Defined_assignment, RewriteToDefinedAssignment)
{
    Symbol *p = subroutine("ASGN", t, u);
    Inode l = side("X", t);
    Symbol *x = symptr_to_symbolptr(SYMPTR(l));
    x->storage_class = STG_UNADDRESSED_INTEGER;
    Inode r = side("Y", u, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE);
    Inode a = statement(l, r);
    overload_asgn(a, l, p, 0);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(expr_builder::dump(a), "(216 (215:ASGN) (171:X t=T) (171:Y t=U f=0x18))")
        << expr_builder::dump(a);
    EXPECT_EQ(tree_node(r)->flags, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE);
    EXPECT_TRUE(x->flags & ATTR_ACTUAL_ARG);
    EXPECT_EQ(x->storage_class, STG_AUTOMATIC);
    // Null: nothing is done.
    Inode l2 = side("X2", t), r2 = side("Y2", u);
    Inode a2 = statement(l2, r2);
    std::string before = expr_builder::dump(a2);
    overload_asgn(a2, l2, nullptr, 0);
    EXPECT_EQ(expr_builder::dump(a2), before);
}

// A POINTER or ALLOCATABLE second dummy cannot be reached (4871, the
// statement still rewritten), named through the binding as x%binding.
// With `matched` set, neither the check nor the text is made.
TEST_F(Defined_assignment, SecondDummyAttributesAndMatched)
{
    struct Case {
        const char *what;
        uint32_t flags;
        bool through_binding;
        int matched;
        std::string text;  // "" no message
    };
    const std::vector<Case> cases = {
        {"allocatable, procedure", ATTR_ALLOCATABLE, false, 0,
         "Procedure P1 cannot be invoked via defined assignment (=) because the second argument (B) has the "
         "ALLOCATABLE attribute"},
        {"pointer, binding", ATTR_POINTER, true, 0,
         "Procedure X%BND cannot be invoked via defined assignment (=) because the second argument (B) has the "
         "POINTER attribute"},
        {"allocatable, matched", ATTR_ALLOCATABLE, true, 1, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *p = subroutine("P" + std::to_string(++n), t, u, c.flags);
        Symbol *called = c.through_binding ? bind_assignment(t, "BND", p) : p;
        Inode l = side("X", t), r = side("Y", u);
        Inode a = statement(l, r);
        const uint32_t free_before = freelist;
        overload_asgn(a, l, called, c.matched);
        if (c.text.empty()) {
            EXPECT_TRUE(recorded().empty()) << c.what;
        } else {
            ASSERT_EQ(numbers(), std::vector<int>{4871}) << c.what;
            EXPECT_NE(recorded()[0].line.find(c.text), std::string::npos) << recorded()[0].line;
        }
        EXPECT_EQ(tree_node(a)->ntype, uint32_t(N_DEFINED_ASSIGNMENT)) << c.what;
        EXPECT_EQ(expr_builder::daughter(a, 1), l) << c.what;
        EXPECT_EQ(expr_builder::daughter(a, 2), r) << c.what;
        EXPECT_EQ(expr_builder::daughter(a, 3), 0u) << c.what;
        EXPECT_EQ(SYMPTR(expr_builder::daughter(a, 0)), find_symptr(called)) << c.what;
        // The temporary reference of the binding's text was freed: its
        // nodes went to the free list (the new leaf took one of them).
        if (c.through_binding && !c.matched) {
            EXPECT_NE(freelist, free_before) << c.what;
        } else {
            EXPECT_EQ(freelist, free_before) << c.what;
        }
    }
}

// Recursion, purity and DO CONCURRENT faults end the call with the
// statement as it was; WORKSHARE and an allowed self-reference are
// reported and the statement is rewritten.
TEST_F(Defined_assignment, CallRules)
{
    enum Via { DIRECT, BINDING };
    struct Case {
        const char *what;
        Via via;
        uint32_t eflags;       // the procedure's
        uint32_t flags;        // the procedure's
        int unit;              // 0 another pure unit, 1 another impure unit, 2 the procedure itself, 3 none
        int concurrent, workshare;
        std::vector<int> messages;
        bool rewritten;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"self, not recursive", DIRECT, 0, 0, 2, 0, 0, {4507}, false,
         "Recursive self-reference via ASSIGNMENT(=) to P which is not RECURSIVE"},
        {"self through a binding", BINDING, 0, 0, 2, 0, 0, {4508}, false,
         "Recursive self-reference via type-bound ASSIGNMENT(=) to P which is not RECURSIVE"},
        {"self, recursive", DIRECT, 0, ATTR_RECURSIVE, 2, 0, 0, {4510}, true,
         "Recursive self-reference via ASSIGNMENT(=) to P"},
        {"self through a binding, recursive", BINDING, 0, ATTR_RECURSIVE, 2, 0, 0, {4511}, true,
         "Recursive self-reference via type-bound ASSIGNMENT(=) to P"},
        {"impure from pure", DIRECT, 0, 0, 0, 0, 0, {3796}, false,
         "Reference via ASSIGNMENT(=) to impure P from pure UNIT"},
        {"impure binding from pure", BINDING, 0, 0, 0, 0, 0, {4509}, false,
         "Reference via ASSIGNMENT(=) to impure type-bound procedure BND from pure UNIT"},
        {"pure from pure", DIRECT, EATTR_PURE, 0, 0, 0, 0, {}, true, ""},
        {"impure elemental from pure", DIRECT, EATTR_ELEMENTAL | EATTR_IMPURE, 0, 0, 0, 0, {3796}, false, ""},
        {"impure from impure", DIRECT, 0, 0, 1, 0, 0, {}, true, ""},
        {"impure in DO CONCURRENT", DIRECT, 0, 0, 3, 1, 0, {4530}, false,
         "Reference via ASSIGNMENT(=) to impure procedure P within a DO CONCURRENT construct"},
        {"impure binding in DO CONCURRENT", BINDING, 0, 0, 3, 1, 0, {4529}, false,
         "Reference via ASSIGNMENT(=) to impure type-bound procedure BND within a DO CONCURRENT construct"},
        {"elemental in DO CONCURRENT", BINDING, EATTR_ELEMENTAL, 0, 3, 1, 0, {}, true, ""},
        {"in WORKSHARE", DIRECT, 0, 0, 3, 0, 1, {4733}, true, "Defined assignment in an OpenMP WORKSHARE construct"},
        {"in WORKSHARE, then refused", DIRECT, 0, 0, 0, 0, 1, {4733, 3796}, false, ""},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *p = subroutine("P", t, u, 0, c.eflags);
        p->flags |= c.flags;
        Symbol *called = c.via == BINDING ? bind_assignment(t, "BND", p) : p;
        Symbol *other = symbol_fixtures::sym("UNIT", S_PROCEDURE, current_scope);
        other->pkind = PK_MODULE;
        if (c.unit == 0) push_unit(other, true);
        if (c.unit == 1) push_unit(other, false);
        if (c.unit == 2) push_unit(p, false);
        do_concurrent_nesting = c.concurrent;
        OpenMP_workshare_region_node = c.workshare ? PT_create(N_OMP_WORKSHARE, 0) : 0;
        Inode l = side("X", t), r = side("Y", u);
        Inode a = statement(l, r);
        std::string before = expr_builder::dump(a);
        overload_asgn(a, l, called, 1);
        EXPECT_EQ(numbers(), c.messages) << c.what;
        if (!c.text.empty() && !recorded().empty()) {
            EXPECT_NE(recorded().back().line.find(c.text), std::string::npos) << recorded().back().line;
        }
        if (c.messages == std::vector<int>{4510} || c.messages == std::vector<int>{4511}) {
            EXPECT_EQ(recorded()[0].msg_class, MC_QUESTIONABLE) << c.what;
        }
        if (c.rewritten) {
            EXPECT_EQ(tree_node(a)->ntype, uint32_t(N_DEFINED_ASSIGNMENT)) << c.what;
        } else {
            EXPECT_EQ(expr_builder::dump(a), before) << c.what;
        }
        reset_pu_stack();
        current_pu = nullptr;
        do_concurrent_nesting = 0;
        OpenMP_workshare_region_node = 0;
    }
}

// MVBITS is pure for the purpose of the call from a pure unit; with the
// recursion setting a unit that is not NON_RECURSIVE may call itself.
TEST_F(Defined_assignment, MvbitsAndRecursionSetting)
{
    Symbol *mvbits = subroutine("MVBITS", t, u);
    mvbits->pkind = PK_INTRINSIC;
    mvbits->len = GENERIC_MVBITS;
    Symbol *unit = symbol_fixtures::sym("UNIT", S_PROCEDURE, current_scope);
    push_unit(unit, true);
    Inode l = side("X", t), r = side("Y", u);
    Inode a = statement(l, r);
    overload_asgn(a, l, mvbits, 1);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(tree_node(a)->ntype, uint32_t(N_DEFINED_ASSIGNMENT));

    for (bool non_recursive : {false, true}) {
        recorded().clear();
        reset_pu_stack();
        recursive_option = 1;
        Symbol *p = subroutine("P", t, u, 0, non_recursive ? EATTR_NO_SELF_CALL : 0);
        push_unit(p, false);
        Inode l2 = side("X", t), r2 = side("Y", u);
        overload_asgn(statement(l2, r2), l2, p, 1);
        EXPECT_EQ(numbers(), std::vector<int>{non_recursive ? 4507 : 4510});
    }
}

} // namespace
