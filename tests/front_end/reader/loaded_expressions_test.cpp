// The expressions of information files through the expression driver:
// lengths of separate module procedures that are typed, folded, or left at
// a construct not evaluated yet; an expression in error is a damaged file.
#include "death_test.h"
#include "core/type_spec.h"
#include "expr_builder.h"
#include "reader/info_reader.h"
#include "reader_fixture.h"
#include "symbols/symbol_lookup.h"

using namespace reader_fixture;

namespace {

class Loaded_expressions : public Length_reader {};

// MODULE lenmod, with the interface of the separate module function
//   CHARACTER((width)*2+1) f(c, d, n); CHARACTER(n*2+1) c; CHARACTER(LEN_TRIM(c)) d
TEST_F(Loaded_expressions, LengthsOfASeparateModuleProcedureLoadSilently)
{
    copy_fixture("lengths", {"lenmod.g90", "lenmod.f90"});
    ASSERT_EQ(read_stab("lenmod.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    Scope *m = find_scope(find_in_scope(mkstring("LENMOD"), S_MODULE, global_scope, 1, 0));
    ASSERT_NE(m, nullptr);
    Symbol *f = sym(m, "F");
    ASSERT_NE(f, nullptr);
    // The result's length folds to 7 through the named constant.
    EXPECT_EQ(length_tree(f).substr(0, 26), "(102 t=1 k=4 c=3 f=0x1 v=7");
    Scope *body = find_scope(f);
    // N*2+1: typed INTEGER, not constant.
    EXPECT_EQ(length_tree(sym(body, "C")),
              "(102 t=1 k=4 c=3 (104 t=1 k=4 c=3 (171:N t=1 k=4 c=3) (114:2 t=1 c=3 f=0x1 v=2)) "
              "(114:1 t=1 c=3 f=0x1 v=1))");
    // LEN_TRIM(c): typed INTEGER and analysed, not constant (C's length
    // is an expression).
    const std::string d = length_tree(sym(body, "D"));
    EXPECT_EQ(d.substr(0, 65), "(128 t=1 k=4 c=3 f=0x40 (171:LEN_TRIM t=1 l=54 c=3 f=0x4) (171:C ") << d;
}

// MODULE lenfmod: a pure module function FW, the generic WIDTH over it, and
// the interface of the separate module subroutine
//   H(s, t, n); CHARACTER(WIDTH(n)+1) s; CHARACTER(LEN(s)) t
TEST_F(Loaded_expressions, FunctionReferencesInLengthsLoadSilently)
{
    copy_fixture("lengths", {"lenfmod.g90", "lenfmod.f90"});
    ASSERT_EQ(read_stab("lenfmod.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    Scope *m = find_scope(find_in_scope(mkstring("LENFMOD"), S_MODULE, global_scope, 1, 0));
    ASSERT_NE(m, nullptr);
    Symbol *h = sym(m, "H");
    ASSERT_NE(h, nullptr);
    Scope *body = find_scope(h);
    // WIDTH(n)+1: typed INTEGER, not constant; the reference resolved to
    // FW, with the generic's name leaf kept behind the specific's.
    EXPECT_EQ(length_tree(sym(body, "S")),
              "(102 t=1 k=4 c=3 (219 t=1 k=4 c=3 (215:FW) (171:WIDTH t=10 f=0x4) (171:N t=1 k=4 c=3)) "
              "(114:1 t=1 c=3 f=0x1 v=1))");
    // LEN(s): the intrinsic reference is not evaluated yet, the tree stays.
    const std::string t = length_tree(sym(body, "T"));
    EXPECT_EQ(t.substr(0, 9), "(128 t=1 ") << t;
    EXPECT_NE(t.find("(171:LEN "), std::string::npos) << t;
    EXPECT_NE(t.find("(171:S "), std::string::npos) << t;
}

// A generic of two specifics reached with keyword actuals: each reference
// resolves to the specific its keywords select, whatever their order, also
// with an intrinsic reference among its actuals (LEN(S), analysed after
// S's own length).
TEST_F(Loaded_expressions, KeywordReferencesToAGenericOfTwoSpecificsInLengths)
{
    const std::string g = "VN 0 0 4 0 0 0\nMODULE LENFKMOD,1,0\n"
                          "PROC FW 1 8 0 0 0 1 4 3 0 0 0 0 0 800 0 0\n"
                          "VAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n"
                          "PROC FW2 2 8 0 0 0 1 4 3 0 0 0 0 0 800 0 0\n"
                          "VAR N 3   1 4 3 0 0 0 2 0 0 0 1\nVAR M 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n"
                          "GENERIC WIDTH : FW,FW2\n"
                          "PROC H 4 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                          "VAR S 3   3 1 a =(Fn (Nm WIDTH) (Pa (CK 1 N) (Nm N))) 0 0 2 0 0 0 1\n"
                          "VAR T 3   3 1 a =(Fn (Nm WIDTH) (Pa (CK 1 M) (Nm N)) (Pa (CK 1 N) (Ci 1 2))) 0 0 2 0 0 0 1\n"
                          "VAR U 3   3 1 a =(Fn (Nm WIDTH) (Pa (CK 1 M) (Fn (Nm LEN) (Nm S))) (Pa (CK 1 N) (Ci 1 2))) "
                          "0 0 2 0 0 0 1\n"
                          "VAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\nENDMOD\nEND\n";
    write_file("lenfkmod.g90", g);
    ASSERT_EQ(read_stab("lenfkmod.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    Scope *m = find_scope(find_in_scope(mkstring("LENFKMOD"), S_MODULE, global_scope, 1, 0));
    ASSERT_NE(m, nullptr);
    Scope *body = find_scope(sym(m, "H"));
    struct Case {
        const char *dummy;
        const char *tree;
    } cases[] = {
        {"S", "(219 t=1 k=4 c=3 (215:FW) (171:WIDTH t=10 f=0x4) (170 (209:N) (171:N t=1 k=4 c=3)))"},
        {"T", "(219 t=1 k=4 c=3 (215:FW2) (171:WIDTH t=10 f=0x4) (170 (209:M) (171:N t=1 k=4 c=3)) "
              "(170 (209:N) (114:2 t=1 c=3 f=0x1 v=2)))"},
    };
    for (const Case &c : cases) EXPECT_EQ(length_tree(sym(body, c.dummy)), c.tree) << c.dummy;
    const std::string u = length_tree(sym(body, "U"));
    EXPECT_EQ(u.substr(0, 26), "(219 t=1 k=4 c=3 (215:FW2)") << u;
    EXPECT_NE(u.find("(170 (209:M) (128 t=1 k=4 c=3 "), std::string::npos) << u;
}

// The lengths of a separate module procedure in error: reported, and
// loading goes on.
TEST_F(Loaded_expressions, ALengthInErrorIsReportedAndLoadingGoesOn)
{
    struct Case {
        const char *length;
        const char *message;
    } cases[] = {
        {"(/ (Ci 1 1) (Ci 1 0))", "Error: Integer divide by zero"},
        {"(+ (Cc 1 a) (Ci 1 1))", "Error: Incompatible data types for the + operator"},
        {"(_ (Ci 3 128) (Ci 1 1))", "Error: Integer literal 128 too large for specified kind _1"},
        {"(// (Ci 1 1) (Cc 1 a))", "Error: Left-hand operand to intrinsic operator // is type INTEGER instead of CHARACTER"},
    };
    // A name of no type (here a lower-case name, which no implicit rule
    // types): its own error, and the operation on it stops without one
    // (never at an internal error).
    const char *untyped[] = {"(// (Cc 2 ab) (Nm c))", "(== (Nm c) (Cc 1 a))", "(< (Ci 1 1) (Nm c))"};
    for (int k = 0; k < 3; ++k) {
        symbol_fixtures::recorded().clear();
        const std::string unit = "U" + std::to_string(k);
        std::string g = "VN 0 0 4 0 0 0\nMODULE " + unit + ",1,0\nPROC H 1 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n" +
                        "VAR D 3   3 1 a =" + untyped[k] + " 0 0 2 0 0 0 1\nENDPROC\nENDMOD\nEND\n";
        write_file("u" + std::to_string(k) + ".g90", g);
        EXPECT_EQ(read_stab(("u" + std::to_string(k) + ".f90").c_str(), 0), 1) << untyped[k];
        EXPECT_EQ(messages(), "Error: Implicit type for c\n") << untyped[k];
    }
    for (const Case &c : cases) {
        symbol_fixtures::recorded().clear();
        std::string g = std::string("VN 0 0 4 0 0 0\nMODULE M") + std::to_string(&c - cases) +
                        ",1,0\nPROC H 1 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n" + "VAR D 3   3 1 a =" + c.length +
                        " 0 0 2 0 0 0 1\nENDPROC\nENDMOD\nEND\n";
        const std::string name = "m" + std::to_string(&c - cases);
        write_file(name + ".g90", g);
        EXPECT_EQ(read_stab((name + ".f90").c_str(), 0), 1) << c.length;
        EXPECT_NE(messages().find(c.message), std::string::npos) << c.length << "\n" << messages();
        EXPECT_NE(find_in_scope(mkstring(("M" + std::to_string(&c - cases)).c_str()), S_MODULE, global_scope, 1, 0),
                  nullptr);
    }
}

// The lengths of a procedure of a module that name a component of a
// derived-type dummy (x%n) and the length of a CHARACTER dummy (c%LEN):
// evaluated, typed, and loaded silently.
//   TYPE REC; INTEGER :: N; END TYPE
//   SUBROUTINE H(X, C, D, E); TYPE(REC) :: X; CHARACTER(5) :: C
//   CHARACTER(X%N) :: D; CHARACTER(C%LEN) :: E
TEST_F(Loaded_expressions, ComponentsAndLengthEnquiriesInLengthsLoadSilently)
{
    const std::string g = "VN 0 0 4 0 0 0\nMODULE RECMOD,1,0\n"
                          "TYPE REC 0 0 0 4\n  N  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\nENDTYPE\n"
                          "PROC H 1 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                          "VAR X 3   7 REC 0 0 0 0 2 0 0 0 1\n"
                          "VAR C 3   3 1 a 5 0 0 2 0 0 0 1\n"
                          "VAR D 3   3 1 a =(% (Nm X) (Nc N)) 0 0 2 0 0 0 1\n"
                          "VAR E 3   3 1 a =(% (Nm C) (Nc LEN)) 0 0 2 0 0 0 1\n"
                          "ENDPROC\nENDMOD\nEND\n";
    write_file("recmod.g90", g);
    ASSERT_EQ(read_stab("recmod.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    Scope *m = find_scope(find_in_scope(mkstring("RECMOD"), S_MODULE, global_scope, 1, 0));
    ASSERT_NE(m, nullptr);
    Symbol *h = sym(m, "H");
    ASSERT_NE(h, nullptr);
    Scope *body = find_scope(h);
    // x%n: a component reference of type INTEGER, not constant.
    EXPECT_EQ(length_tree(sym(body, "D")).substr(0, 20), "(175 t=1 k=4 c=3 (17") << length_tree(sym(body, "D"));
    // c%LEN: the enquiry, folded to 5.
    EXPECT_EQ(length_tree(sym(body, "E")).substr(0, 26), "(277 t=1 k=4 c=3 f=0x1 v=5") << length_tree(sym(body, "E"));
}

} // namespace

// A length whose reference passes NULL() as a keyword actual to a POINTER
// dummy: the NULL takes its characteristics from the keyword argument, so
// the file loads silently with the null pointer inside the reference.
TEST_F(Loaded_expressions, ANullKeywordActualInALengthLoadsSilently)
{
    const std::string g = "VN 0 0 4 0 0 0\nMODULE PNULL,1,0\n"
                          "PROC PICK 1 8 0 1 0 1 4 3 0 0 0 0 0 0 0 0\n"
                          "VAR P 3   1 4 3 0 0 0 22 0 0 0 1\nENDPROC\n"
                          "PROC S 1 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                          "VAR Y 3   3 1 a =(Fn (Nm PICK) (Pa (CK 1 P) (Fn (Nm NULL)))) 0 0 2 0 0 0 1\n"
                          "ENDPROC\nENDMOD\nEND\n";
    write_file("pnull.g90", g);
    ASSERT_EQ(read_stab("pnull.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    Scope *m = find_scope(find_in_scope(mkstring("PNULL"), S_MODULE, global_scope, 1, 0));
    ASSERT_NE(m, nullptr);
    const std::string y = length_tree(sym(find_scope(sym(m, "S")), "Y"));
    EXPECT_NE(y.find("(171:PICK"), std::string::npos) << y;
    EXPECT_NE(y.find("(171:NULL"), std::string::npos) << y;
}
