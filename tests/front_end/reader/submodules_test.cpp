// Submodule information files (".sub"): the name sought, the search, the
// unit line, the header's checks and the records read into the unit.
#include <sys/stat.h>

#include "core/node_types.h"
#include "core/settings.h"
#include "core/type_spec.h"
#include "expr_builder.h"
#include "death_test.h"
#include "reader_fixture.h"
#include "semantics/program_units.h"
#include "symbols/symbol_lookup.h"
#include "types/value_store.h"

using namespace reader_fixture;

namespace {

class Submodules : public Submodule_reader {
protected:
    void SetUp() override
    {
        Submodule_reader::SetUp();
        saved_f77 = f77_option;
    }
    void TearDown() override
    {
        f77_option = saved_f77;
        Reader::TearDown();
    }
    int32_t saved_f77 = 0;
    // The first line, the unit line, then the file's own header line (whose
    // last field is the plain C=undefined flag) and its records.
    static std::string sub_file(const char *version_line, const char *unit_line, const char *records,
                                const char *own_header = nullptr)
    {
        return std::string(version_line) + "\n" + unit_line + "\n" +
               (own_header != nullptr ? own_header : version_line) + "\n" + records + "END\n";
    }
    Symbol *load(const char *name = "SUB") { return load_submodule(ancestor, ("MOD:" + std::string(name)).c_str(), mkstring(name)); }
};

TEST_F(Submodules, LoadsTheUnitsRecords)
{
    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB,1,0,0",
                                       "PARAMETER K 1 4 3 0 0 0 0 0 0 0 0\n=5\n"));
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sclass, S_SUBMODULE);
    Symbol *k = find_in_scope(mkstring("K"), S_PARAMETER, find_scope(s), 1, 0);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(get_iscalar(k->param.value), 5);
    EXPECT_EQ(messages(), "");
}

TEST_F(Submodules, NeverSoughtInTheLibrary)
{
    mkdir("lib", 0755);
    library_path = "lib";
    write_file("lib/mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB", ""));
    EXPECT_EQ(load(), nullptr);
    EXPECT_EQ(messages(), "Error: Cannot find submodule MOD:SUB of module MOD\n");
}

TEST_F(Submodules, FoundInAnIncludeDirectory)
{
    mkdir("inc", 0755);
    const char *dirs[] = {"inc"};
    i_option = dirs;
    n_I_options = 1;
    write_file("inc/mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB", ""));
    EXPECT_NE(load(), nullptr);
}

TEST_F(Submodules, NameMismatchIsReportedAndTheFileRead)
{
    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) OTHER",
                                       "PARAMETER K 1 4 3 0 0 0 0 0 0 0 0\n=6\n"));
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(strptr_to_charp(s->name), "OTHER");
    EXPECT_EQ(messages(), "Error: SUBMODULE info file is for OTHER instead of SUB\n");
}

TEST_F(Submodules, UnitLineErrors)
{
    struct Case {
        const char *unit_line, *message;
    } cases[] = {
        {"SUBMODULE MOD) SUB", "Invalid format (SUBMODULE) for module file \"mod.sub.sub\""},
        {"SUBMODULE (MOD SUB", "Invalid format (SUBMODULE parent) for module file \"mod.sub.sub\""},
        {"PROGRAM X", "mod.sub.sub is not a valid module information file"},
    };
    for (const Case &c : cases) {
        write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", c.unit_line, ""));
        EXPECT_FATAL(load(), c.message) << c.unit_line;
    }
}

TEST_F(Submodules, CompatibilityFlagOfVersion13IsTheRuns)
{
    w_option = 0;
    // Version 13: the flag is the run's, no message can arise.
    f77_option = 1;
    write_file("mod.sub.sub", sub_file("VD 0 0 4 0 0 0", "SUBMODULE (MOD) SUB", ""));
    EXPECT_NE(load(), nullptr);
    EXPECT_EQ(messages(), "");
}

TEST_F(Submodules, CompatibilityFlagFromVersion14)
{
    // Bit 1 and above of the last field.
    w_option = 0;
    f77_option = 0;
    write_file("mod.sub.sub", sub_file("VE 0 0 4 0 0 2", "SUBMODULE (MOD) SUB", "", "VE 0 0 4 0 0 0"));
    EXPECT_NE(load(), nullptr);
    EXPECT_NE(messages().find("(was compiled with the -compatible option)"), std::string::npos)
        << messages();
}

} // namespace

namespace {

// PS(K, N): R is REAL(K) with the default value 7 (given as an expression);
// C is CHARACTER(N); PB(K): A is INTEGER A(1:K), its upper bound held per
// instance.
const char *const PARAMETERISED_TYPES =
    "TYPE PS 0 64 11 -4\n"
    "K 3 K=4,L 3 N=10\n"
    "  R  0 -5 6 7 0 0 0 0  2 =(Nm K) 4 -4 0 0 0 0 0 0 0 0\n:= (Ci 1 7)\n"
    "  C  -8 -9 0 0 10 0 0 0  3 1 a =(Nm N) 0 0 0 0 0 0 0 0\n"
    "ENDTYPE\n"
    "TYPE PB 0 64 10 -3\n"
    "K 3 K=1\n"
    "  A  0 -4 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (1 12 -1 5 6 1 6 1 7 (Nm K)),0 0 0\n"
    "ENDTYPE\n";

TEST_F(Submodules, ComponentExpressionsOfAParameterisedTypeAreAnalysedSilently)
{
    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB,1,0,0", PARAMETERISED_TYPES));
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(messages(), "");
    Scope *unit = find_scope(s);
    Symbol *ps = find_in_scope(mkstring("PS"), S_TYPE, unit, 1, 0);
    ASSERT_NE(ps, nullptr);
    Symbol *c = ps->dt.first_component->comp.next_component;
    // The length: the LEN parameter N, typed, not constant.
    EXPECT_EQ(expr_builder::dump(expression_of(c->len)), "(171:N t=1 k=4 c=3)");
    // The default value, a constant.
    Symbol *r = ps->dt.first_component;
    ASSERT_NE(r->comp.default_init, 0u);
    EXPECT_NE(tree_node(r->comp.default_init)->flags & NODE_FLAG_CONSTANT, 0u);
    // The upper bound held per instance: the KIND parameter K, typed.
    Symbol *pb = find_in_scope(mkstring("PB"), S_TYPE, unit, 1, 0);
    ASSERT_NE(pb, nullptr);
    const arrayinfo *ai = pb->dt.first_component->ai;
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->shape_kind, SHAPE_PARAMETERISED);
    ASSERT_EQ(ai->dims[0].upper_kind, BOUND_COMPONENT_EXPR);
    EXPECT_EQ(expr_builder::dump(Inode(ai->dims[0].upper)), "(171:K t=1 k=4 c=3)");
}

TEST_F(Submodules, AComponentExpressionInErrorIsADamagedFile)
{
    // A default value naming a variable of the submodule: refused in a
    // constant expression, so the file is damaged.
    std::string records = std::string("VAR V 1   1 4 3 0 0 0 0 0 0 0 0\n") +
                          "TYPE PD 0 0 0 4\n  R  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n:= (Nm V)\nENDTYPE\n";
    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB,1,0,0", records.c_str()));
    EXPECT_FATAL(load(), "Invalid format (definit) for module file \"mod.sub.sub\"");
}

// The same types with operators in their expressions: the length and the
// bound typed in declaration mode, the default folded in constant mode.
TEST_F(Submodules, ComponentExpressionsWithOperatorsEvaluate)
{
    const char *types =
        "TYPE PS 0 64 11 -4\n"
        "K 3 K=4,L 3 N=10\n"
        "  R  0 -5 6 7 0 0 0 0  2 =(Nm K) 4 -4 0 0 0 0 0 0 0 0\n:= (+ (Ci 1 3) (* (Ci 1 2) (Sp (Ci 1 2))))\n"
        "  C  -8 -9 0 0 10 0 0 0  3 1 a =(+ (Nm N) (Ci 1 1)) 0 0 0 0 0 0 0 0\n"
        "ENDTYPE\n"
        "TYPE PB 0 64 10 -3\n"
        "K 3 K=1\n"
        "  A  0 -4 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (1 12 -1 5 6 1 6 1 7 (* (Nm K) (Ci 1 2))),0 0 0\n"
        "ENDTYPE\n";
    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB,1,0,0", types));
    // The program unit under analysis is the caller's again afterwards.
    Symbol *before = ancestor;
    current_pu = before;
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(current_pu, before);
    EXPECT_EQ(messages(), "");
    Scope *unit = find_scope(s);
    Symbol *ps = find_in_scope(mkstring("PS"), S_TYPE, unit, 1, 0);
    ASSERT_NE(ps, nullptr);
    Symbol *r = ps->dt.first_component, *c = r->comp.next_component;
    EXPECT_EQ(expr_builder::dump(expression_of(c->len)),
              "(102 t=1 k=4 c=3 (171:N t=1 k=4 c=3) (114:1 t=1 c=3 f=0x1 v=1))");
    ASSERT_NE(r->comp.default_init, 0u);
    EXPECT_EQ(expr_builder::dump(r->comp.default_init).substr(0, 26), "(102 t=1 k=4 c=3 f=0x1 v=7");
    Symbol *pb = find_in_scope(mkstring("PB"), S_TYPE, unit, 1, 0);
    ASSERT_NE(pb, nullptr);
    const arrayinfo *ai = pb->dt.first_component->ai;
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(expr_builder::dump(Inode(ai->dims[0].upper)),
              "(104 t=1 k=4 c=3 (171:K t=1 k=4 c=3) (114:2 t=1 c=3 f=0x1 v=2))");
}

// A component default that is an array constructor is evaluated as it
// loads, without a message; one in error is a damaged file, with the tag
// of its place.
TEST_F(Submodules, ComponentExpressionsThatStopOrFail)
{
    const std::string seam = "TYPE PD 0 0 0 4\n  R  0 0 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (1 1 2 1 1 1 2),0 0 0\n"
                             ":= (Ac (Ci 1 3) (+ (Ci 1 1) (Ci 1 2)))\nENDTYPE\n";
    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB,1,0,0", seam.c_str()));
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(messages(), "");
    Symbol *pd = find_in_scope(mkstring("PD"), S_TYPE, find_scope(s), 1, 0);
    ASSERT_NE(pd, nullptr);
    Inode init = pd->dt.first_component->comp.default_init;
    EXPECT_EQ(tree_node(init)->ntype, uint32_t(N_ARRAY_CONSTRUCTOR));
    EXPECT_EQ(tree_node(init)->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(tree_node(init)->rank, 1u);

    struct Case {
        const char *types;
        const char *tag;
    } cases[] = {
        {"TYPE PS 0 64 11 -4\nK 3 K=4,L 3 N=10\n"
         "  C  -8 -9 0 0 10 0 0 0  3 1 a =(+ (Nm N) (Cc 1 x)) 0 0 0 0 0 0 0 0\nENDTYPE\n",
         "chrlen expr"},
        {"TYPE PB 0 64 10 -3\nK 3 K=1\n"
         "  A  0 -4 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (1 12 -1 5 6 1 6 1 7 (/ (Nm K) (Ci 1 0))),0 0 0\nENDTYPE\n",
         "dim expr"},
        {"TYPE PD 0 0 0 4\n  R  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n:= (! (Ci 1 1))\nENDTYPE\n", "definit"},
    };
    for (const Case &c : cases) {
        write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB,1,0,0", c.types));
        EXPECT_FATAL(load(), std::string("Invalid format (") + c.tag + ") for module file \"mod.sub.sub\"") << c.tag;
    }
}

// The bounds of a separate module procedure's dummy in a submodule: typed
// in declaration mode; one in error is a damaged file.
TEST_F(Submodules, BoundsOfASeparateModuleProcedure)
{
    auto records = [](const char *bound) {
        return std::string("PROC S 2 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n") + "VAR A 3   2 4 4 0 1 0 2 0 (1 2 -1 1 2 1 " +
               bound + "),0 0 3\nVAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n";
    };
    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB,1,0,0",
                                       records("(+ (* (Nm N) (Ci 1 2)) (Sp (Ci 1 1)))").c_str()));
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(messages(), "");
    Symbol *p = find_in_scope(mkstring("S"), S_NAME, find_scope(s), 1, 0);
    ASSERT_NE(p, nullptr);
    const arrayinfo *ai = p->proc.dummies->sym->ai;
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(expr_builder::dump(Inode(ai->dims[0].upper)).substr(0, 17), "(102 t=1 k=4 c=3 ");

    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB,1,0,0",
                                       records("(/ (Nm N) (Ci 1 0))").c_str()));
    EXPECT_FATAL(load(), "Invalid format (bounds expr) for module file \"mod.sub.sub\"");
}

} // namespace
