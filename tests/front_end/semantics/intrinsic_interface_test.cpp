// The interface of a specific intrinsic used as a procedure, in its least
// form: one hidden procedure per intrinsic index, built once.
#include <gtest/gtest.h>

#include <cstring>

#include "core/string_table.h"
#include "semantics/named_interfaces.h"
#include "semantics_fixture.h"
#include "symbols/scopes.h"

namespace {

using namespace semantics_fixture;

class IntrinsicInterface : public Semantics {};

TEST_F(IntrinsicInterface, OneHiddenProcedurePerIntrinsic)
{
    current_scope = symbol_fixtures::unit_scope(global_scope, "SUB", PK_EXTERNAL);
    Symbol *dsqrt = entity("DSQRT", S_PROCEDURE, DT_DOUBLE, CD_REAL8);
    dsqrt->pkind = PK_INTRINSIC;
    dsqrt->proc.intrinsic_index = 42;
    Symbol *h = build_intrinsic_interface(dsqrt);
    EXPECT_STREQ(strptr_to_charp(h->name), "_HIDDEN_INTRINSIC_42");
    EXPECT_EQ(h->proc.interface, handle(dsqrt));
    EXPECT_TRUE(h->eeflags & EEATTR_ABSTRACT);
    // It carries the intrinsic's result type.
    EXPECT_EQ(h->type, uint32_t(DT_DOUBLE));
    EXPECT_EQ(h->cdtype, uint32_t(CD_REAL8));
    // Asked again, the same procedure comes back unchanged.
    h->type = DT_REAL;
    EXPECT_EQ(build_intrinsic_interface(dsqrt), h);
    EXPECT_EQ(h->type, uint32_t(DT_REAL));
    EXPECT_TRUE(recorded().empty());
}

} // namespace
