// Generated-C names back to Fortran symbols and their qualified display
// names: every reverse rule, the names that have none, and the round trip
// from the forward names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "fortran/names.h"
#include "names_fixture.h"

using namespace names_fixture;

namespace {

using ReverseNames = Small_program;

std::string translated(const char *c_name)
{
    Symbol *s = unmangle_symbol_name(c_name);
    return s != nullptr ? quoted_symbol_name(s) : "(none)";
}

TEST_F(ReverseNames, EveryRuleFromTheScopesThatSeeTheName)
{
    program_name = unnamed_main;
    struct Case {
        const char *c_name;
        Scope *from;
        const char *fortran;
    };
    const std::vector<Case> cases = {
        {"m_MP_v", sub_scope, "M`V"},
        {"m_MP_f", global_scope, "M`F"},
        {"m_MP_fIP_g", global_scope, "M`F`G"},
        {"sub_IP_inner", global_scope, "SUB`INNER"},
        {"prog_IP_inner", other_scope, "PROG`INNER"},
        {"MAINIP_inner", global_scope, "$MAIN$`INNER"},
        {"m_DT_t", global_scope, "M`T"},
        {"prog_DT_t", global_scope, "PROG`T"},
        {"MAINDT_t", global_scope, "$MAIN$`T"},
        {"blk_.c_", sub_scope, "SUB`C"},
        {"EQ3.eq_", sub_scope, "SUB`EQ"},
        {"locals.y_", sub_scope, "SUB`Y"},
        {"x_", sub_scope, "SUB`X"},
        {"sub_", global_scope, "SUB"},
        {"sub_", sub_scope, "SUB"},
        {"my_sub_", sub_scope, "MY_SUB"},
        {"kDummy", sub_scope, "SUB`K"},
        {"sub_IP_inner`x_", sub_scope, "SUB`X"},  // only the text after the last backquote
        // The unnamed main program's own C function is "MAIN"; "main" is
        // the C entry that calls it.
        {"main", global_scope, "(none)"},
        {"MAIN", sub_scope, "$MAIN$"},
        // Names with no reverse rule, and names that are not there.
        {"other_.c_", sub_scope, "(none)"},
        {"COMMON.cb_", sub_scope, "(none)"},
        {"sub_VAR_s_", sub_scope, "(none)"},
        {"x_", global_scope, "(none)"},
        {"nosuch_MP_v", sub_scope, "(none)"},
        {"abcdefghijabcdefghijabcdefghijabc", sub_scope, "(none)"},
        {"", sub_scope, "(none)"},
    };
    for (const Case &t : cases) {
        current_scope = t.from;
        EXPECT_EQ(translated(t.c_name), t.fortran) << t.c_name;
        EXPECT_EQ(current_scope, t.from) << t.c_name << ": the scope is restored";
    }
}

TEST_F(ReverseNames, TheMainProgramByTheNameTheDebugInformationGives)
{
    current_scope = other_scope;
    EXPECT_EQ(translated("main"), "(none)");  // no main program loaded yet
    program_name = S("PROG");
    EXPECT_EQ(translated("Main"), "PROG");
    EXPECT_EQ(translated("prog_"), "PROG");
    // The main program has a C function of its own ("prog_"): the C entry
    // point "main" that calls it is no Fortran procedure.
    EXPECT_EQ(translated("main"), "(none)");
    EXPECT_EQ(unmangle_scope_name("main"), nullptr);
}

TEST_F(ReverseNames, F77NamesLoseTheirSecondUnderscore)
{
    f77_option = 1;
    current_scope = global_scope;
    EXPECT_EQ(translated("my_sub__"), "MY_SUB");
    EXPECT_EQ(translated("sub_"), "SUB");
    EXPECT_EQ(translated("m_1_MP_f_1"), "M_1`F_1");  // qualified names keep theirs
}

TEST_F(ReverseNames, LongestNamePartAndCommonPrefix)
{
    Symbol *longest = variable("ABCDEFGHIJABCDEFGHIJABCDEFGHIJA", sub_scope, STG_AUTOMATIC);
    current_scope = sub_scope;
    EXPECT_EQ(unmangle_symbol_name("abcdefghijabcdefghijabcdefghija_"), longest);  // 32 characters
    Symbol *long_block = sym("ABCDEFGHIJABCDEFGHIJABCDEFGHI", S_COMMON, sub_scope);
    Symbol *member = variable("Z", sub_scope, STG_COMMON);
    member->target = long_block;
    EXPECT_EQ(unmangle_symbol_name("abcdefghijabcdefghijabcdefghi_.z_"), member);  // prefix of 30
    long_block->name = S("ABCDEFGHIJABCDEFGHIJABCDEFGHIJ");
    EXPECT_EQ(unmangle_symbol_name("abcdefghijabcdefghijabcdefghij_.z_"), nullptr);  // 31
}

TEST_F(ReverseNames, ForwardNamesWithAReverseRuleComeBack)
{
    program_name = unnamed_main;
    struct Row {
        Symbol *entity;
        Scope *from;
    };
    const std::vector<Row> rows = {
        {x, sub_scope},        {k, sub_scope},          {sub, global_scope},
        {my_sub, global_scope}, {prog, global_scope},   {unnamed, global_scope},
        {v, other_scope},      {f, global_scope},       {g, global_scope},
        {m_type, global_scope}, {prog_type, global_scope}, {main_type, global_scope},
        {sub_inner, global_scope}, {prog_inner, global_scope}, {main_inner, global_scope},
        {c, sub_scope},        {eq, sub_scope},         {framed, sub_scope},
        {f1, global_scope},
    };
    for (int f77 : {0, 1}) {
        f77_option = f77;
        for (const Row &r : rows) {
            current_scope = r.from;
            std::string c_name = r.entity->sclass == S_TYPE ? c_base_name(r.entity)
                                                             : c_access_expression(r.entity);
            EXPECT_EQ(unmangle_symbol_name(c_name.c_str()), r.entity)
                << c_name << " f77=" << f77;
        }
    }
}

TEST_F(ReverseNames, ProcedureNamesToScopes)
{
    char buffer[QUOTED_NAME_BUFFER];
    current_scope = prog_scope;
    EXPECT_EQ(unmangle_scope_name("sub_IP_inner"), sub_inner_scope);
    EXPECT_EQ(unmangle_scope_name("sub_"), sub_scope);
    EXPECT_EQ(unmangle_scope_name("m_MP_fIP_g"), scope_named_by(g));
    EXPECT_STREQ(trans_scope_name("m_MP_fIP_g", buffer), "M`F`G");
    EXPECT_STREQ(trans_scope_name("prog_", buffer), "PROG");
    // A name that is not the program's comes back as it was.
    const char *c_function = "printf";
    EXPECT_EQ(trans_scope_name(c_function, buffer), c_function);
    EXPECT_EQ(trans_symbol_name(c_function, buffer), c_function);
    EXPECT_EQ(unmangle_scope_name("x_"), nullptr);  // not a procedure
    // "Dummy" is cut from a copy: a second translation of the same text
    // gives the same answer.
    Symbol *dp;
    procedure(sub_scope, "DP", PK_DUMMY, DT_SUBROUTINE, &dp);
    char text[] = "dpDummy";
    current_scope = sub_scope;
    EXPECT_EQ(unmangle_symbol_name(text), dp);
    EXPECT_STREQ(text, "dpDummy");
    EXPECT_EQ(unmangle_symbol_name(text), dp);
    // Only an internal procedure is taken from the current scope; any other
    // is sought from the global scope, where a dummy procedure is not.
    EXPECT_EQ(unmangle_scope_name(text), nullptr);
    current_scope = sub_scope;
    EXPECT_STREQ(trans_symbol_name("x_", buffer), "SUB`X");
}

TEST_F(ReverseNames, QualifiedNamesCarryAtMostTwoScopeQualifiers)
{
    Symbol *host;
    Scope *host_scope = procedure(m_scope, "HOST", PK_MODULE, DT_SUBROUTINE, &host);
    Symbol *inner;
    Scope *inner_scope = procedure(host_scope, "INNER", PK_INTERNAL, DT_SUBROUTINE, &inner);
    Symbol *xi = variable("XI", inner_scope, STG_AUTOMATIC);
    Scope *block = named_scope(inner_scope, SCOPE_BLOCK, "B", S_CONSTRUCT);
    Symbol *xb = variable("XB", block, STG_AUTOMATIC);
    EXPECT_EQ(quoted_scope_name(inner_scope), "M`HOST`INNER");
    EXPECT_EQ(quoted_symbol_name(xi), "M`HOST`INNER`XI");
    EXPECT_EQ(quoted_scope_name(block), "HOST`INNER`B");
    EXPECT_EQ(quoted_symbol_name(xb), "HOST`INNER`B`XB");
    EXPECT_EQ(quoted_symbol_name(m), "M");
    EXPECT_EQ(quoted_symbol_name(main_inner), "$MAIN$`INNER");
    char buffer[QUOTED_NAME_BUFFER];
    current_scope = inner_scope;
    EXPECT_STREQ(produce_name(xi, buffer), "XI");
    EXPECT_STREQ(produce_name(inner, buffer), "INNER");
    EXPECT_STREQ(produce_name(x, buffer), "SUB`X");
}

} // namespace
