// Intrinsic references in the expressions of information files, through
// the reader's own entry points: the lengths of a separate module
// procedure's interface, a submodule's component length, and a default
// value whose constant expression is invalid (a damaged file).
#include <cstring>
#include <vector>

#include "death_test.h"
#include "core/type_spec.h"
#include "expr_builder.h"
#include "reader/info_reader.h"
#include "reader_fixture.h"
#include "symbols/symbol_lookup.h"
#include "types/value_store.h"

using namespace reader_fixture;

namespace {

class Intrinsic_expressions : public Length_reader {};

// MODULE intrlen, with the interface of the separate module function
//   CHARACTER(MAX(LEN(a), 2*n)) f(a, c, n); CHARACTER(n) a;
//   CHARACTER(LEN('abc') + KIND(0)) c
TEST_F(Intrinsic_expressions, LengthsOfASeparateModuleProcedure)
{
    copy_fixture("intrinsic_lengths", {"intrlen.g90", "intrlen.f90"});
    ASSERT_EQ(read_stab("intrlen.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    Scope *m = find_scope(find_in_scope(mkstring("INTRLEN"), S_MODULE, global_scope, 1, 0));
    ASSERT_NE(m, nullptr);
    Symbol *f = sym(m, "F");
    ASSERT_NE(f, nullptr);
    // MAX(LEN(a), 2*n): the generic MAX typed INTEGER, not constant.
    const std::string result = length_tree(f);
    EXPECT_EQ(result.substr(0, 17), "(128 t=1 k=4 c=3 ") << result;
    EXPECT_NE(result.find("(171:MAX "), std::string::npos) << result;
    EXPECT_EQ(tree_node(expression_of(f->len))->flags & NODE_FLAG_CONSTANT, 0u);
    // LEN('abc') + KIND(0) folds to 7.
    Scope *body = find_scope(f);
    EXPECT_EQ(length_tree(sym(body, "C")).substr(0, 26), "(102 t=1 k=4 c=3 f=0x1 v=7") << length_tree(sym(body, "C"));
}

// Lengths that enquire each other in a circle (a damaged file, which no
// compiler writes): analysed in the records' order, the enquiry reports
// what it finds, and loading goes on.
TEST_F(Intrinsic_expressions, LengthsInACircleAreAnalysedInOrder)
{
    write_file("circle.g90", "VN 0 0 4 0 0 0\nMODULE CIRCLE,1,0\nPROC H 2 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                             "VAR S 3   3 1 a =(Fn (Nm LEN) (Nm T)) 0 0 2 0 0 0 1\n"
                             "VAR T 3   3 1 a =(Fn (Nm LEN) (Nm S)) 0 0 2 0 0 0 1\nENDPROC\nENDMOD\nEND\n");
    EXPECT_EQ(read_stab("circle.f90", 0), 1);
    EXPECT_EQ(messages(), "Error: LEN(T) before its character length has been specified\n");
}

class Intrinsic_submodules : public Submodule_reader {
protected:
    void write_submodule(const std::string &records)
    {
        write_file("mod.sub.sub", "VN 0 0 4 0 0 0\nSUBMODULE (MOD) SUB,1,0,0\nVN 0 0 4 0 0 0\n" + records + "END\n");
    }
    Symbol *load() { return load_submodule(ancestor, "MOD:SUB", mkstring("SUB")); }
};

// A component of length MAX(2, LEN('abcd')) loads silently, its length
// folded to 4.
TEST_F(Intrinsic_submodules, ComponentLengthFolds)
{
    write_submodule("TYPE PD 0 0 0 4\n"
                    "  C  0 0 0 0 0 0 0 0  3 1 a =(Fn (Nm MAX) (Ci 1 2) (Fn (Nm LEN) (Cc 4 abcd))) 0 0 0 0 0 0 0 0\n"
                    "ENDTYPE\n");
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(messages(), "");
    Symbol *pd = find_in_scope(mkstring("PD"), S_TYPE, find_scope(s), 1, 0);
    ASSERT_NE(pd, nullptr);
    Symbol *c = pd->dt.first_component;
    ASSERT_TRUE(len_is_expression(c->len));
    Inode length = expression_of(c->len);
    ASSERT_NE(tree_node(length)->flags & NODE_FLAG_CONSTANT, 0u) << expr_builder::dump(length);
    EXPECT_EQ(get_iscalar(length), 4);
    EXPECT_EQ(tree_node(length)->cdtype, uint32_t(CD_INTEGER4));
}

// A default value MOD(1, 0): an invalid constant expression, so the file
// is damaged; never an internal error.
TEST_F(Intrinsic_submodules, InvalidDefaultValueIsADamagedFile)
{
    write_submodule("TYPE PD 0 0 0 4\n  R  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                    ":= (Fn (Nm MOD) (Ci 1 1) (Ci 1 0))\nENDTYPE\n");
    EXPECT_FATAL(load(), "Invalid format (definit) for module file \"mod.sub.sub\"");
}

// Default values and a length that call the transformational and
// character intrinsics: RESHAPE, SPREAD, TRANSFER, MERGE and TRIM load
// silently, each folded.
TEST_F(Intrinsic_submodules, TransformationalDefaultsFold)
{
    write_submodule("TYPE PD 0 0 0 4\n"
                    "  R  0 0 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (1 1 2 1 1 1 4),0 0 0\n"
                    ":= (Fn (Nm RESHAPE) (Ac (Ci 1 1) (Ci 1 2) (Ci 1 3) (Ci 1 4)) (Ac (Ci 1 4)))\n"
                    "  S  0 0 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (1 1 2 1 1 1 3),0 0 0\n"
                    ":= (Fn (Nm SPREAD) (Ci 1 7) (Ci 1 1) (Ci 1 3))\n"
                    "  T  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                    ":= (Fn (Nm TRANSFER) (Cr 3 1.5) (Ci 1 0))\n"
                    "  M  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                    ":= (Fn (Nm MERGE) (Ci 1 1) (Ci 1 2) (Fn (Nm BTEST) (Ci 1 5) (Ci 1 0)))\n"
                    "ENDTYPE\n"
                    "TYPE PC 0 0 0 4\n"
                    "  C  0 0 0 0 0 0 0 0  3 1 a =(Fn (Nm LEN) (Fn (Nm TRIM) (Cc 5 ab   ))) 0 0 0 0 0 0 0 0\n"
                    "ENDTYPE\n");
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(messages(), "");
    Symbol *pd = find_in_scope(mkstring("PD"), S_TYPE, find_scope(s), 1, 0);
    ASSERT_NE(pd, nullptr);
    auto elements = [](Inode n, int count) {
        std::vector<int32_t> v(static_cast<size_t>(count));
        std::memcpy(v.data(), get_valuep(n), v.size() * sizeof(int32_t));
        return v;
    };
    Symbol *r = pd->dt.first_component, *sp = r->comp.next_component;
    Symbol *t = sp->comp.next_component, *m = t->comp.next_component;
    for (Symbol *c : {r, sp, t, m}) {
        ASSERT_NE(c->comp.default_init, 0u);
        ASSERT_NE(tree_node(c->comp.default_init)->flags & NODE_FLAG_CONSTANT, 0u)
            << expr_builder::dump(c->comp.default_init);
    }
    EXPECT_EQ(elements(r->comp.default_init, 4), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(elements(sp->comp.default_init, 3), (std::vector<int32_t>{7, 7, 7}));
    EXPECT_EQ(get_iscalar(t->comp.default_init), 0x3FC00000);  // the bits of 1.5
    EXPECT_EQ(get_iscalar(m->comp.default_init), 1);          // BTEST(5, 0) is true
    Symbol *pc = find_in_scope(mkstring("PC"), S_TYPE, find_scope(s), 1, 0);
    ASSERT_NE(pc, nullptr);
    Inode length = expression_of(pc->dt.first_component->len);
    ASSERT_NE(tree_node(length)->flags & NODE_FLAG_CONSTANT, 0u) << expr_builder::dump(length);
    EXPECT_EQ(get_iscalar(length), 2);
}

} // namespace
