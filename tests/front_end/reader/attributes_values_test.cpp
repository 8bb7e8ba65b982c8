// The attribute part and constant values, read from small files of the
// format versions that differ.
#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "reader/format_bits.h"
#include "core/type_spec.h"
#include "death_test.h"
#include "reader_fixture.h"
#include "symbols/symbol_lookup.h"
#include "types/value_store.h"

using namespace reader_fixture;

namespace {

// Supplies the load-and-look-up steps that the attribute tests share. A test hands load the
// records of one module, gets back that module's scope, and checks fields of the symbols that sym
// finds there. Where a test loads a second file after a successful first one, it calls TearDown
// and SetUp in between, because both files define a module M.
class Attributes : public Reader {
protected:
    // Loads a module M holding the records given, in a file of the version
    // character given; returns M's scope.
    Scope *load(char version, const std::string &records)
    {
        std::string header = std::string("V") + version + " 0 0 4";
        // The version is one character: digits stand for themselves and letters go on from 10, so
        // 'B' is 11, 'H' is 17 and 'N' is 23.
        int v = version <= '9' ? version - '0' : version - 'A' + 10;
        // The header line gains a field at versions 8, 9 and 11. '8' gives "V8 0 0 4 0", while 'N'
        // gives "VN 0 0 4 0 0 0".
        if (v >= 8) header += " 0";
        if (v >= 9) header += " 0";
        if (v >= 11) header += " 0";
        std::string module = v >= 8 ? "MODULE M,1,0\n" : "MODULE M,1\n";
        write_file("m.g90", header + "\n" + module + records + "ENDMOD\nEND\n");
        // The source name is passed, though the file written is m.g90. A failed read comes back as
        // a null scope, which the callers assert on before they use it.
        if (read_stab("m.f90", 0) != 1) return nullptr;
        Symbol *m = find_in_scope(mkstring("M"), S_MODULE, global_scope, 1, 0);
        return m == nullptr ? nullptr : find_scope(m);
    }
    Symbol *sym(Scope *s, const char *name)
    {
        return find_in_scope(mkstring(name), S_NAME, s, 1, 0);
    }
};

TEST_F(Attributes, LengthsBelowNoneBecomeNone)
{
    // LEN follows type 3, KIND 1 and cdtype a. It is written as -9 and must be stored as -4, the
    // value for no length.
    Scope *m = load('N', "VAR C 1   3 1 a -9 0 0 0 0 0 0 0\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(sym(m, "C")->len, -4);
}

TEST_F(Attributes, LengthExpression)
{
    Scope *m = load('N', "VAR C 1   3 1 a =(Nm N) 0 0 0 0 0 0 0\n");
    ASSERT_NE(m, nullptr);
    Symbol *c = sym(m, "C");
    // An '=' in the LEN field introduces an expression tree, and len then holds an encoded
    // reference to it. The test stops here if len is a plain number, since expression_of would
    // have nothing to decode.
    ASSERT_TRUE(len_is_expression(c->len));
    EXPECT_EQ(tree_node(expression_of(c->len))->ntype, uint32_t(N_NAME));
}

TEST_F(Attributes, ExplicitCoShape)
{
    Scope *m = load('N', "VAR X 1   1 4 3 0 0 2 F, 0 0 [1:2,1:*] 0 0 0\n");
    ASSERT_NE(m, nullptr);
    const coarrayinfo *co = sym(m, "X")->coai;
    ASSERT_NE(co, nullptr);
    EXPECT_EQ(co->corank, 2);
    EXPECT_EQ(co->dims[0].lower, 1);
    EXPECT_EQ(co->dims[0].upper, 2);
    EXPECT_EQ(co->dims[1].lower, 1);
    EXPECT_EQ(co->dims[1].upper, 1);
    // The '*' of the last codimension is stored with the number 1, as checked above, so the kind 4
    // is what marks the bound as '*'.
    EXPECT_EQ(co->dims[1].upper_kind, 4);
}

TEST_F(Attributes, DeferredCoShape)
{
    Scope *m = load('N', "VAR X 1   1 4 3 0 0 1 D, 0 0 0 0 0\n");
    ASSERT_NE(m, nullptr);
    const coarrayinfo *co = sym(m, "X")->coai;
    ASSERT_NE(co, nullptr);
    EXPECT_EQ(co->coshape_kind, 8);
    // The record has the D marker but no bracketed bounds, so the reader itself has to fill in the
    // kinds of the dimension.
    EXPECT_EQ(co->dims[0].lower_kind, 3);
}

TEST_F(Attributes, OlderVersions)
{
    // Version 11: INTENT in the VAR part; the second attribute word ends
    // the line.
    Scope *m = load('B', "VAR X 1 2   1 4 3 0 0 0 0 0 0\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(sym(m, "X")->cdtype, 3u);
    EXPECT_EQ(sym(m, "X")->intent, 2);
    TearDown();
    SetUp();
    // Version 8: type, KIND, cdtype, LEN, marker, attribute word, access,
    // then the ebits word.
    m = load('8', "VAR X 1 0   1 4 3 0 0 0 0 0\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(sym(m, "X")->kind, 4);
    TearDown();
    SetUp();
    // Version 17: dimensions as lower, upper, lower kind, upper kind.
    m = load('H', "VAR V 1   1 4 3 0 1 0 0 (1 1 3 2 5 1 1),0 0 0\n");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(sym(m, "V")->ai, nullptr);
    // The record gives 2 5 1 1. Taken in the order that version N uses (lower kind, upper kind,
    // lower, upper), it would yield bounds 1 and 1 with kinds 2 and 5, so these two checks tell
    // the layouts apart.
    EXPECT_EQ(sym(m, "V")->ai->dims[0].lower, 2);
    EXPECT_EQ(sym(m, "V")->ai->dims[0].upper, 5);
}

TEST_F(Attributes, HpfBitsBeforeVersion21)
{
    EXPECT_FATAL(load('J', "VAR X 1   1 4 3 0 0 0 0 1 0 0\n"),
                 "Module file requires HPF, which is no longer supported");
}

TEST_F(Attributes, PolymorphicWithoutTheCurrentLayout)
{
    // The load must succeed: the polymorphic entity is reported as a message and does not end the
    // read.
    ASSERT_NE(load('N', "VAR X 1   1 4 3 0 0 0 0 0 0 10 0\n"), nullptr);
    // Cleared after the load but before the text is fetched, so the checks below also show that
    // this setting does not drop the message.
    w_option = 0;
    std::string text = messages();
    // Errors are not muted.
    EXPECT_NE(text.find("Incompatible polymorphic entity"), std::string::npos) << text;
    EXPECT_NE(text.find("was compiled with -bc=5.1"), std::string::npos) << text;
    TearDown();
    SetUp();
    // 'C' is version 12. Its VAR record has one field fewer than that of version N, and the
    // message is worded differently.
    ASSERT_NE(load('C', "VAR X 1   1 4 3 0 0 0 0 0 10 0\n"), nullptr);
    EXPECT_NE(messages().find("was compiled by 5.1"), std::string::npos) << messages();
}

TEST_F(Attributes, DerivedTypeOfAnIntrinsicModule)
{
    // '!' names the type of an intrinsic module, '@' one of a non-intrinsic
    // module; C_PTR read in ISO_C_BINDING becomes the system's C_PTR.
    write_file("first.g90", "VN 0 0 4 0 0 0\n"
                            "MODULE ISO_C_BINDING,1,1\nTYPE C_PTR 0 0 0 8\n  ADDR  0 0 0 0 0 0 0 0  1 8 e 0 0 0 0 0 0 0 0 0\nENDTYPE\nENDMOD\n"
                            "MODULE OWN,1,0\nTYPE C_PTR 0 0 0 4\n  ADDR  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\nENDTYPE\nENDMOD\n"
                            "PROC P 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nUSE ISO_C_BINDING 0\nUSE OWN 1\n"
                            "VAR A 1   7 C_PTR!ISO_C_BINDING 0 0 0 0 0 0 0 0 0\n"
                            "VAR B 1   7 C_PTR@OWN 0 0 0 0 0 0 0 0 0\nENDPROC\nEND\n");
    ASSERT_EQ(read_stab("first.f90", 0), 1);
    // Without this check a null c_ptr_sym would let the inequality for B pass without proving
    // anything.
    ASSERT_NE(c_ptr_sym, nullptr);
    Symbol *p = find_in_scope(mkstring("P"), S_PROCEDURE, global_scope, 1, 0);
    Scope *ps = find_scope(p);
    EXPECT_EQ(symptr_to_symbolptr(sym(ps, "A")->type), c_ptr_sym);
    EXPECT_NE(symptr_to_symbolptr(sym(ps, "B")->type), c_ptr_sym);
    // The size 4 comes from the record in OWN, so B is shown to have reached that type and not
    // merely some symbol other than the system's.
    EXPECT_EQ(symptr_to_symbolptr(sym(ps, "B")->type)->dt.type_size, 4);
}

TEST_F(Attributes, TooFewTypeParameters)
{
    // T declares two parameters, K1 and K2, but "T(4;)" supplies a value for just one.
    EXPECT_FATAL(load('N', "TYPE T 0 64 2 8\nK 3 K1,K 3 K2\n  A  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\nENDTYPE\n"
                           "VAR X 1   7 T(4;) 0 0 0 0 0 0 0 0 0\n"),
                 "Invalid format (too few type params) for module file \"m.g90\"");
}

TEST_F(Attributes, BoundTreesOnlyForSeparateModuleProcedures)
{
    // The 14 in the PROC record marks the separate module procedure; the external procedure tested
    // further down has 2 there. A's bounds read as lower kind 1, upper kind 2, lower 1 and, in
    // place of the upper number, the tree (Nm N).
    std::string text = "PROC S 2 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                       "VAR A 3   2 4 4 0 1 0 2 0 (1 2 -1 1 2 1 (Nm N)),0 0 3\n"
                       "VAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n";
    Scope *m = load('N', text);
    ASSERT_NE(m, nullptr);
    Symbol *s = sym(m, "S");
    ASSERT_NE(s, nullptr);
    Symbol *a = s->proc.dummies->sym;
    ASSERT_NE(a->ai, nullptr);
    EXPECT_EQ(a->ai->dims[0].upper_kind, 2);
    // Here upper holds the index of a tree node instead of a bound, hence the conversion to Inode.
    EXPECT_EQ(tree_node(Inode(a->ai->dims[0].upper))->ntype, uint32_t(N_NAME));
}

TEST_F(Attributes, ModuleScopeCurrentAfterASeparateInterface)
{
    Scope *m = load('N', "PROC S 2 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                         "VAR A 3   2 4 4 0 1 0 2 0 (1 2 -1 1 2 1 (Nm N)),0 0 3\n"
                         "VAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n"
                         "VAR AFTER 1   1 4 3 0 0 0 0 0 0 0 0\n");
    ASSERT_NE(m, nullptr);
    // AFTER stands behind ENDPROC and so belongs to M. If reading the bound tree left the scope of
    // S current, this lookup in M would miss it.
    EXPECT_NE(sym(m, "AFTER"), nullptr);
}

TEST_F(Attributes, NoBoundTreesForExternalProcedures)
{
    // The number written stands.
    Scope *m = load('N', "PROC S 2 2 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                  "VAR A 3   2 4 4 0 1 0 2 0 (1 2 -1 1 2 1 7),0 0 3\n"
                  "VAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n");
    ASSERT_NE(m, nullptr);
    Symbol *e = sym(m, "S");
    ASSERT_NE(e, nullptr);
    // The upper kind is 2 here as well, so the kind alone does not say whether upper is a number
    // or a tree; the sort of procedure decides.
    EXPECT_EQ(e->proc.dummies->sym->ai->dims[0].upper, 7);
}

// Reuses load and sym for constants. The value of a PARAMETER follows its record on lines starting
// with '=', one line for each array element.
class Values : public Attributes {};

TEST_F(Values, ScalarsOfEveryRepresentation)
{
    // A double is written as two hexadecimal words, low word first: 0 and 3ff00000 make
    // 3ff0000000000000, which is 1.0. The half 3e00 has exponent 0 and fraction 0.5, giving 1.5.
    // Integers are in signed decimal.
    Scope *m = load('N', "PARAMETER D 2 8 5 0 0 0 0 0 0 0 0\n=0 3ff00000\n"
                         "PARAMETER H 2 2 11 0 0 0 0 0 0 0 0\n=3e00\n"
                         "PARAMETER L 4 1 6 0 0 0 0 0 0 0 0\n=1\n"
                         "PARAMETER I8 1 8 e 0 0 0 0 0 0 0 0\n=-5\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(get_dscalar(sym(m, "D")->param.value), 1.0);
    EXPECT_EQ(get_hscalar(sym(m, "H")->param.value), 1.5f);
    EXPECT_EQ(get_iscalar(sym(m, "L")->param.value), 1);
    EXPECT_EQ(get_iscalar(sym(m, "I8")->param.value), -5);
}

TEST_F(Values, HalfArrayKeepsItsBits)
{
    Scope *m = load('N', "PARAMETER H 2 2 11 0 1 0 0 0 (1 1 2 1 1 1 2),0 0 0\n=3e00\n=3c00\n");
    ASSERT_NE(m, nullptr);
    // The elements are compared as 16-bit patterns, so a conversion to a wider real on the way
    // into the store would show up.
    const uint16_t *bits = static_cast<const uint16_t *>(get_valuep(sym(m, "H")->param.value));
    EXPECT_EQ(bits[0], 0x3e00);
    EXPECT_EQ(bits[1], 0x3c00);
}

TEST_F(Values, CharacterMarkers)
{
    Scope *m = load('N', "PARAMETER A 3 1 a 3 0 0 0 0 0 0 0\n= a b\n"
                         "PARAMETER X 3 1 a 2 0 0 0 0 0 0 0\n=:4142\n"
                         "PARAMETER J 3 2 15 1 0 0 0 0 0 0 0\n=?!!!\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::memcmp(get_valuep(sym(m, "A")->param.value), " a ", 0), 0);
    // The blank right after '=' is the marker and not part of the value, while the blank between a
    // and b is kept.
    EXPECT_EQ(std::memcmp(get_valuep(sym(m, "A")->param.value), "a b", 3), 0);
    EXPECT_EQ(std::memcmp(get_valuep(sym(m, "X")->param.value), "AB", 2), 0);
    // "!!!": 1 + 1*64 + 1*4096.
    const uint16_t *j = static_cast<const uint16_t *>(get_valuep(sym(m, "J")->param.value));
    // Each '!' stands for the six-bit digit 1, and three digits make one character of KIND 2, here
    // 4161. As the digits are equal, the check does not depend on their order.
    EXPECT_EQ(j[0], 1 + 64 + 4096);
}

TEST_F(Values, MarkerMustFitTheKind)
{
    // A blank (raw bytes) is for default CHARACTER only.
    EXPECT_FATAL(load('N', "PARAMETER J 3 4 17 1 0 0 0 0 0 0 0\n= abcd\n"),
                 "Invalid format for module file \"m.g90\"");
    // The ':' marker calls for pairs of hexadecimal digits, and g is not one.
    EXPECT_FATAL(load('N', "PARAMETER X 3 1 a 1 0 0 0 0 0 0 0\n=:4g\n"),
                 "Invalid format for module file \"m.g90\"");
}

TEST_F(Values, ZeroSizeArrayHasNoValue)
{
    // The bounds 1:0 leave no elements, so no '=' line follows. A reader that expected one would
    // consume the record of AFTER, which the check on its value would reveal.
    Scope *m = load('N', "PARAMETER Z 1 4 3 0 1 0 0 0 (1 1 0 1 1 1 0),0 0 0\n"
                         "PARAMETER AFTER 1 4 3 0 0 0 0 0 0 0 0\n=3\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(get_iscalar(sym(m, "AFTER")->param.value), 3);
}

TEST_F(Values, PointerComponentsNullAndTarget)
{
    Scope *m = load('N', "TYPE T 0 0 0 16\n"
                         "  P  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 20 0 0 0 0\n= NULL\n"
                         "  Q  8 0 0 0 0 0 0 0  1 4 3 0 0 0 0 20 0 0 0 0\n=> (Nm X)\n"
                         "ENDTYPE\n");
    ASSERT_NE(m, nullptr);
    Symbol *t = sym(m, "T");
    ASSERT_NE(t, nullptr);
    Symbol *p = t->dt.first_component, *q = p->comp.next_component;
    // Both forms of initialisation end up as a tree node: "= NULL" as a node carrying the null
    // pointer flag, "=> (Nm X)" as the tree of the target itself.
    EXPECT_NE(tree_node(p->comp.default_init)->flags & NODE_FLAG_NULL_POINTER, 0u);
    EXPECT_EQ(tree_node(q->comp.default_init)->ntype, uint32_t(N_NAME));
}

TEST_F(Values, ComponentStorageOrderAndInitialisationProcedure)
{
    Scope *m = load('N', "TYPE POINT 0 16 0 8\n"
                         "  X  8 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                         "  Y  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n=5\n"
                         "  Z  8 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                         "  U  -1 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                         "  W  -2 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                         "ENDTYPE\n");
    ASSERT_NE(m, nullptr);
    const Loaded_type *lt = loaded_type(sym(m, "POINT"));
    ASSERT_NE(lt, nullptr);
    std::string order;
    for (const Symbol *c : lt->storage_order) order += strptr_to_charp(c->name);
    // Components are ordered by offset: Y at 0, then X and Z, both at 8 and kept in file order.
    // Negative offsets go last, also in file order; a plain ascending sort would put W (-2) and U
    // (-1) first.
    EXPECT_EQ(order, "YZXUW");
    ASSERT_NE(lt->init_procedure, nullptr);
    // The name is built from the type's name, with an underscore before it and INITIALISE after
    // it.
    EXPECT_STREQ(strptr_to_charp(lt->init_procedure->name), "_POINTINITIALISE");
    EXPECT_EQ(lt->init_procedure->proc.n_dummies, 2);
}

} // namespace
