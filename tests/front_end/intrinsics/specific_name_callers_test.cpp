// Specific intrinsic names through the code that uses them: a specific
// name written as an actual argument gets the type it has as a procedure,
// and a specific passed for a dummy procedure with an interface body is
// judged against that interface.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../expr/expr_fixture.h"
#include "../semantics/procedure_argument_fixture.h"
#include "semantics/procedure_arguments.h"
#include "symbols/intrinsic_names.h"

namespace {

// The intrinsic of the name as the classifier gives it, declared INTRINSIC
// so that it may be passed.
Symbol *declared_intrinsic(const std::string &name)
{
    Symbol *s = look_for_intrinsic(symbol_fixtures::sym(name, S_NAME, nullptr));
    EXPECT_NE(s, nullptr) << name;
    s->flags |= ATTR_DECLARED_PROC;
    return s;
}

class SpecificNameLeaves : public expr_fixture::Expr {};

TEST_F(SpecificNameLeaves, ActualArgumentsAreTypedAsProcedures)
{
    struct Case {
        const char *name;
        int result;
        uint32_t type, cdtype;
        std::vector<std::pair<int, int>> messages;
    };
    const Case cases[] = {
        // Its own DOUBLE PRECISION.
        {"DSQRT", 1, DT_DOUBLE, CD_REAL8, {}},
        // A generic name whose specific is the default REAL one.
        {"SIN", 1, DT_REAL, CD_REAL4, {}},
        // Cannot be passed.
        {"CHAR", 0, 0, 0, {{3056, MC_ERROR}}},
        {"AMAX0", 0, 0, 0, {{3056, MC_ERROR}}},
        // Not a specific name: said by the typing itself.
        {"LOG", 0, 0, 0, {{3995, MC_ERROR}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expr_fixture::recorded().clear();
        Symbol *f = expr_fixture::external("f" + std::string(c.name));
        Symbol *s = declared_intrinsic(c.name);
        Inode call = expr_fixture::build("(call f a)", {{"f", f}, {"a", s}});
        EXPECT_EQ(expr_fixture::eval(call), c.result);
        EXPECT_EQ(expr_fixture::messages(), c.messages);
        if (c.result != 1) continue;
        const Tree_node *leaf = tree_node(expr_fixture::daughter(call, 1));
        EXPECT_EQ(leaf->type, c.type);
        EXPECT_EQ(leaf->cdtype, c.cdtype);
        EXPECT_NE(leaf->flags & NODE_FLAG_PROCEDURE, 0u);
    }
}

class SpecificNameForDummyProcedure : public procedure_argument_fixture::ProcedureArguments {};

// CALL F(DSIN) where F's dummy procedure DP has an interface body: one
// DOUBLE PRECISION INTENT(IN) argument fits; two arguments, or one of
// INTENT(INOUT), do not.
TEST_F(SpecificNameForDummyProcedure, DsinAgainstTheInterface)
{
    using interface_fixture::Dummy;
    using interface_fixture::intent;
    using interface_fixture::real8;
    struct Case {
        const char *what;
        std::vector<Dummy> dummies;
        int result;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"one DOUBLE PRECISION INTENT(IN)", {intent(real8("X"), 1)}, 1, {}},
        {"two arguments", {intent(real8("X"), 1), intent(real8("Y"), 1)}, 0, {3986}},
        {"no argument", {}, 0, {3985}},
        {"INTENT(INOUT)", {intent(real8("X"), 3)}, 0, {3988}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        semantics_fixture::recorded().clear();
        current_scope = symbol_fixtures::unit_scope(global_scope, "U" + std::to_string(&c - cases), PK_EXTERNAL);
        Symbol *dp = dummy_procedure_of_f(PK_INTERFACE, c.dummies);
        dp->type = DT_DOUBLE;
        dp->cdtype = CD_REAL8;
        dp->flags |= ATTR_EXPLICIT_TYPE;
        Argument_pair p = pair_for(dp, declared_intrinsic("DSIN"));
        EXPECT_EQ(run_argument_checks(&p), c.result);
        EXPECT_EQ(semantics_fixture::numbers(), c.messages);
    }
}

} // namespace
