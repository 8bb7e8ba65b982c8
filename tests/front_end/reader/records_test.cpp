// Records of procedures and data: generics, EQUIV, LABEL, NAMELIST, REF,
// named interfaces, AAINFO, IMPORT, the length expressions of separate
// module procedures, and USE of a name that is no module.
#include "death_test.h"
#include "core/type_spec.h"
#include "expr/expr.h"
#include "expr_builder.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "reader_fixture.h"
#include "semantics/named_interfaces.h"
#include "semantics/procedure_references.h"
#include "types/kinds.h"
#include "symbols/symbol_lookup.h"
#include "types/value_store.h"

using namespace reader_fixture;

namespace {

// Tests write information records as text to a .g90 file in the temporary directory, have
// read_stab load it under the matching .f90 name, and then inspect the symbols and scopes that
// result. Most go through Records::load, which wraps the records in a module M and hands back M's
// scope; those needing several units, or a unit outside a module, write the file themselves.
// Messages gather over a whole test, so a check for silence has to come before the step that is
// expected to report something. Input that ends the program is checked with EXPECT_FATAL or in a
// child process.
const std::string HEADER = "VN 0 0 4 0 0 0\n";
// Opens a program unit and leaves it open: whoever uses it must add the ENDPROC. After the name P
// come the dummy count, 0, and the procedure kind, 1, which makes P the main program in the USE
// test below.
const std::string MAIN = "PROC P 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n";

class Records : public Reader {
protected:
    // The records must close every block they open, because ENDMOD follows them directly. A null
    // result means that read_stab did not return 1, so callers assert on it before using the
    // scope. Messages are not looked at here; a test that wants a silent load checks messages()
    // itself.
    Scope *load(const std::string &records)
    {
        write_file("r.g90", HEADER + "MODULE M,1,0\n" + records + "ENDMOD\nEND\n");
        if (read_stab("r.f90", 0) != 1) return nullptr;
        return find_scope(find_in_scope(mkstring("M"), S_MODULE, global_scope, 1, 0));
    }
    Symbol *sym(Scope *s, const char *name) { return find_in_scope(mkstring(name), S_NAME, s, 1, 0); }
    // Joins the names in list order with commas, which lets one string comparison check both the
    // members and their order. A null list gives an empty string.
    static std::string names(const Symbol_cell *c)
    {
        std::string s;
        for (; c != nullptr; c = c->next) s += std::string(s.empty() ? "" : ",") + strptr_to_charp(c->sym->name);
        return s;
    }
};

// Both procedures are closed at once, so records appended after them stand at module level.
const std::string PROC_F = "PROC F1 0 8 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nENDPROC\n"
                           "PROC F2 0 8 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nENDPROC\n";

TEST_F(Records, GenericSpecificsInReverseOrder)
{
    // E has nothing after its colon, which is accepted: the generic exists with a null list of
    // specifics.
    Scope *m = load(PROC_F + "GENERIC G : F1,F2\nGENERIC E : \n");
    ASSERT_NE(m, nullptr);
    Symbol *g = sym(m, "G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->sclass, S_GENERIC);
    // The record lists F1,F2 and the loaded list runs the other way, so code walking the specifics
    // meets the last one named first.
    EXPECT_EQ(names(g->gen.specifics), "F2,F1");
    EXPECT_EQ(g->gen.from_module, 1);
    Symbol *e = sym(m, "E");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->gen.specifics, nullptr);
}

TEST_F(Records, EquivalenceGroup)
{
    // After the colon each item is an offset and a name: A at 0, B at 4. The fifth number before
    // the colon, 3, is the one expected both in words[2] and as the equiv_group of B.
    Scope *m = load("VAR A 1   1 4 3 0 0 0 0 0 0 0 0\nVAR B 1   1 4 3 0 0 0 0 0 0 0 0\n"
                    "EQUIV 1 0 0 0 3 0 :0 A,4 B\n");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->equivalences, nullptr);
    EXPECT_EQ(m->equivalences->words[2], 3);
    Equivalence_item *i = m->equivalences->items;
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->variable, sym(m, "A"));
    ASSERT_NE(i->next, nullptr);
    EXPECT_EQ(i->next->offset, 4);
    EXPECT_EQ(sym(m, "B")->var.equiv_group, 3);
}

TEST_F(Records, LabelsAndDummyProceduresInTheDummyList)
{
    // The count of 3 covers X, the nested procedure DP and the label 5. The first ENDPROC closes
    // DP only, so LABEL still belongs to S and becomes its third dummy, in record order.
    Scope *m = load("PROC S 3 2 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                    "VAR X 3   1 4 3 0 0 0 2 0 0 0 1\n"
                    "PROC DP 0 3 0 0 0 8 0 0 -4 0 0 2 0 0 0 0\nENDPROC\n"
                    "LABEL 5\n"
                    "ENDPROC\n");
    ASSERT_NE(m, nullptr);
    Symbol *s = sym(m, "S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(names(s->proc.dummies), "X,DP,5");
    EXPECT_EQ(s->proc.n_dummies, 3);
}

TEST_F(Records, NamelistAndReference)
{
    // Two modules are needed, so load() does not serve. Q comes first in the file, and M then
    // renames its W to LW, the name that NAMELIST uses.
    write_file("r.g90", HEADER + "MODULE Q,1,0\nVAR W 1   1 4 3 0 0 0 0 0 0 0 0\nENDMOD\n" +
                            "MODULE M,1,0\nUSE Q 1:LW=>W\nREF LW(W@Q),1\nVAR A 1   1 4 3 0 0 0 0 0 0 0 0\n"
                            "NAMELIST /NL/ 0  A,LW\nENDMOD\nEND\n");
    ASSERT_EQ(read_stab("r.f90", 0), 1);
    Scope *m = find_scope(find_in_scope(mkstring("M"), S_MODULE, global_scope, 1, 0));
    Symbol *nl = sym(m, "NL");
    ASSERT_NE(nl, nullptr);
    EXPECT_EQ(nl->sclass, S_NAMELIST);
    EXPECT_EQ(names(nl->group.objects), "A,W");  // the entity the local name stands for
}

TEST_F(Records, NamedInterfaceProcedureHasNoBody)
{
    // NIPROC has no ENDPROC of its own. F is given kind 2 while IFACE has kind 10, so the
    // interface supplies the dummies and the type but the two records differ in kind.
    Scope *m = load("PROC IFACE 1 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nVAR X 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n"
                    "NIPROC (IFACE) F 1 2 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                    "VAR AFTER 1   1 4 3 0 0 0 0 0 0 0 0\n");
    ASSERT_NE(m, nullptr);
    Symbol *f = sym(m, "F");
    ASSERT_NE(f, nullptr);
    Symbol *iface = sym(m, "IFACE");
    // The interface is held as a symptr, not as a pointer, and has to be converted before it can
    // be compared with a Symbol.
    EXPECT_EQ(symptr_to_symbolptr(f->proc.interface), iface);
    // Completed from its interface: the interface's dummy list, shared,
    // its count and result type, and a scope of its own that sees what
    // the interface's scope sees.
    EXPECT_EQ(f->proc.dummies, iface->proc.dummies);
    EXPECT_EQ(names(f->proc.dummies), "X");
    EXPECT_EQ(f->proc.n_dummies, 1);
    EXPECT_EQ(f->type, iface->type);
    // The id must be nonzero before get_scope is used on it in the next checks.
    ASSERT_NE(f->proc.own_scope_id, 0u);
    EXPECT_EQ(get_scope(f->proc.own_scope_id)->own_symbol, f);
    EXPECT_EQ(get_scope(f->proc.own_scope_id)->parent, find_scope(iface)->parent);
    EXPECT_NE(f->flags & ATTR_INVOKED, 0u);
    // Had F been left open as if a body followed, AFTER would have gone into F's scope instead of
    // M's.
    EXPECT_NE(sym(m, "AFTER"), nullptr);
}

TEST_F(Records, ActualArgumentInformation)
{
    // Each argument takes five values, so the 5 in the PROC record goes with 25 values. In the
    // second group, 1 12 0 10 3, the 12 becomes chrlen, code 10 gives CHARACTER with kind 1, and
    // the final 3 gives AA_ARRAY. The last group has the number 9 where the third has the name
    // BOX, and that is what brings the recompile message.
    Scope *m = load("TYPE BOX 0 16 0 4\n  W  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\nENDTYPE\n"
                    "PROC S 5 4 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                    "AAINFO 4 8 0 3 1 1 12 0 10 3 BOX 0 0 964689921 1 0 0 0 0 4 9 0 0 964689921 2\nENDPROC\n");
    ASSERT_NE(m, nullptr);
    Symbol *s = sym(m, "S");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->proc.aainfo_vector, nullptr);
    struct Expected {
        int64_t chrlen;
        uint32_t kind, type, actual_class;
    };
    // The cdtype gives type class and KIND (INTEGER(4), CHARACTER(12)); a
    // derived type its symbol; a code naming no type, or a derived type the
    // file names by number, the type word of the actual class.
    const Expected expected[] = {
        {8, 4, DT_INTEGER, AA_SCALAR},
        {12, 1, DT_CHARACTER, AA_ARRAY},
        {0, 0, find_symptr(sym(m, "BOX")), AA_SCALAR},
        {0, 0, DT_SUBROUTINE, AA_PROCEDURE},
        {0, 0, DT_HOLLERITH, AA_ELEMENT_SEQUENCE},
    };
    // The bound repeats the count in the PROC record; the vector is indexed without asking for its
    // length, so the two must change together.
    for (int i = 0; i < 5; ++i) {
        const aainfo &r = s->proc.aainfo_vector[i];
        EXPECT_EQ(r.chrlen, expected[i].chrlen) << i;
        EXPECT_EQ(r.asize, AA_NO_SIZE) << i;
        EXPECT_EQ(r.kind, expected[i].kind) << i;
        EXPECT_EQ(r.type, expected[i].type) << i;
        EXPECT_EQ(r.actual_class, expected[i].actual_class) << i;
        EXPECT_EQ(r.not_definable, 0u) << i;
    }
    // Type and kind are stored apart, and this shows that the pair still resolves to the
    // INTEGER(4) code 3 it was loaded from.
    EXPECT_EQ(resolve_kind(s->proc.aainfo_vector[0].type, int32_t(s->proc.aainfo_vector[0].kind)), CD_INTEGER4);
    // A derived type named by a number: the module needs recompiling.
    EXPECT_NE(messages().find("Module M needs to be recompiled"), std::string::npos) << messages();
}

// A later reference is compared with the loaded records as with those of
// a first reference: INTEGER(4) agrees with the INTEGER(4) recorded, REAL
// does not.
TEST_F(Records, LoadedArgumentInformationAgainstALaterReference)
{
    // The single group 4 0 0 3 1 records one INTEGER(4) scalar. N has the same code 3, while X is
    // REAL with code 4.
    Scope *m = load("VAR N 1   1 4 3 0 0 0 0 0 0 0 0\nVAR X 1   2 4 4 0 0 0 0 0 0 0 0\n"
                    "PROC EXT 1 4 0 0 0 8 0 0 -4 0 0 40000 0 0 0 0\nAAINFO 4 0 0 3 1\nENDPROC\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(messages(), "");
    Symbol *ext = sym(m, "EXT");
    current_scope = m;
    Inode n = expr_builder::typed_scalar(expr_builder::build("n", {{"n", sym(m, "N")}}), DT_INTEGER, CD_INTEGER4);
    // The agreeing reference goes first: once the REAL one has reported its mismatch, messages()
    // could no longer be expected empty.
    EXPECT_EQ(check_implicit_interface(ext, n), 1);
    EXPECT_EQ(messages(), "");
    Inode x = expr_builder::typed_scalar(expr_builder::build("x", {{"x", sym(m, "X")}}), DT_REAL, CD_REAL4);
    EXPECT_EQ(check_implicit_interface(ext, x), 0);
    EXPECT_NE(messages().find("Inconsistent data type REAL (previously INTEGER) for argument 1 in reference to EXT"),
              std::string::npos)
        << messages();
}

TEST_F(Records, ArgumentCountOfMinusOne)
{
    // Only a procedure without explicit interface may have been referenced
    // without arguments: a dummy procedure or an EXTERNAL procedure.
    Scope *m = load("PROC H 0 2 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                    "PROC D -1 3 0 0 0 8 0 0 -4 0 0 2 0 0 0 0\nENDPROC\nENDPROC\n"
                    "PROC E -1 4 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nENDPROC\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(messages(), "");
    // D is nested in H, so it is looked up in H's scope, whereas E stands directly in the module.
    Symbol *d = find_in_scope(mkstring("D"), S_NAME, find_scope(sym(m, "H")), 1, 0);
    for (Symbol *p : {d, sym(m, "E")}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(recorded_argument_count(p), -1) << strptr_to_charp(p->name);
        EXPECT_EQ(p->proc.aainfo_vector, nullptr);
    }
    // A recorded count of 0 stays distinct from -1: H is known to have no dummies.
    EXPECT_EQ(recorded_argument_count(sym(m, "H")), 0);
    // X has kind 2, for which -1 is refused, and the refusal ends the process; hence the child. If
    // the read came back, exit(0) would make the expected status of 2 fail.
    Child_result r = run_in_child([&] {
        write_file("x.g90", HEADER + "PROC X -1 2 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nENDPROC\nEND\n");
        read_stab("x.f90", 0);
        exit(0);
    });
    EXPECT_EQ(r.exit_status, 2) << r.err;
    EXPECT_NE(r.err.find("(load_proc dummies)"), std::string::npos) << r.err;
}

TEST_F(Records, ImportInAnInterfaceBody)
{
    // One body imports everything and the other a single name. Only the survival of both
    // procedures is checked, so this shows that the IMPORT line is consumed without upsetting the
    // records after it, not what it makes visible.
    Scope *m = load("VAR H 1   1 4 3 0 0 0 0 0 0 0 0\n"
                    "PROC IFACE 0 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nIMPORT *\nENDPROC\n"
                    "PROC I2 0 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nIMPORT H\nENDPROC\n");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(sym(m, "IFACE"), nullptr);
    EXPECT_NE(sym(m, "I2"), nullptr);
}

// The length tree of a loaded CHARACTER entity, dumped.
std::string length_tree(const Symbol *s)
{
    // The test on the length comes first because a CHARACTER length may also be a plain number, as
    // in CHARACTER(5); such a length gives the fixed text rather than a tree.
    return len_is_expression(s->len) ? expr_builder::dump(expression_of(s->len)) : "not an expression";
}

TEST_F(Records, LengthExpressionsOfSeparateModuleProceduresOnly)
{
    // C's length names N before N's own record is read, so binding it to the dummy has to wait for
    // the later record.
    const char *body = "VAR C 3   3 1 a =(Nm N) 0 0 2 0 0 0 1\nVAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n";
    Scope *m = load(std::string("PROC S 2 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n") + body);
    ASSERT_NE(m, nullptr);
    // Analysed: the name is bound to the dummy N and typed INTEGER.
    Scope *s = find_scope(sym(m, "S"));
    EXPECT_EQ(length_tree(find_in_scope(mkstring("C"), S_NAME, s, 1, 0)), "(171:N t=1 k=4 c=3)");
    EXPECT_EQ(messages(), "");
}

TEST_F(Records, LengthExpressionsOfModuleProceduresAreLeft)
{
    // The same body as in the previous test; only the procedure kind changes, from 14 to 8. The
    // name leaf then keeps its bare form, with no type, kind or code.
    const char *body = "VAR C 3   3 1 a =(Nm N) 0 0 2 0 0 0 1\nVAR N 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n";
    Scope *m = load(std::string("PROC S 2 8 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n") + body);
    ASSERT_NE(m, nullptr);
    Scope *s = find_scope(sym(m, "S"));
    EXPECT_EQ(length_tree(find_in_scope(mkstring("C"), S_NAME, s, 1, 0)), "(171:N)");
}

TEST_F(Records, LengthsOfASeparateModuleProcedureEvaluate)
{
    // FUNCTION F(C, N, M): CHARACTER(N+1) F; CHARACTER(2*M) C.
    const char *f = "PROC F 3 14 0 0 0 3 1 a =(+ (Nm N) (Ci 1 1)) 0 0 0 0 0 0 0\n"
                    "VAR C 3   3 1 a =(* (Ci 1 2) (Nm M)) 0 0 2 0 0 0 1\n"
                    "VAR N 3   1 4 3 0 0 0 2 0 0 0 1\nVAR M 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n";
    Scope *m = load(f);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(messages(), "");
    Symbol *fn = sym(m, "F");
    ASSERT_NE(fn, nullptr);
    // The length stands on the PROC line, ahead of the dummies it names. The sum is typed but has
    // no v= value, since N is a dummy; only the literal 1 carries one.
    EXPECT_EQ(length_tree(fn), "(102 t=1 k=4 c=3 (171:N t=1 k=4 c=3) (114:1 t=1 c=3 f=0x1 v=1))");
    Symbol *c = find_in_scope(mkstring("C"), S_NAME, find_scope(fn), 1, 0);
    EXPECT_EQ(length_tree(c), "(104 t=1 k=4 c=3 (114:2 t=1 c=3 f=0x1 v=2) (171:M t=1 k=4 c=3))");
}

TEST_F(Records, ALengthOfANamedConstantFolds)
{
    // The value of N is on the line after its PARAMETER record, and both follow the PROC line that
    // uses the name.
    const char *f = "PROC G 1 14 0 0 0 3 1 a =(+ (Nm N) (Ci 1 1)) 0 0 0 0 0 0 0\n"
                    "PARAMETER N 1 4 3 0 0 0 0 0 0 0 0\n=3\n"
                    "VAR X 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n";
    Scope *m = load(f);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(messages(), "");
    // The root carries v=4, from 3+1, and the constant flag 0x1, yet its operands remain below it:
    // folding marks the tree and does not replace it.
    EXPECT_EQ(length_tree(sym(m, "G")), "(102 t=1 k=4 c=3 f=0x1 v=4 (171:N t=1 k=4 c=3 f=0x1 v=3) (114:1 t=1 c=3 f=0x1 v=1))");
}

TEST_F(Records, LoadedNamesNoExpressionTakesAValueFromAreErrors)
{
    // A length naming a name whose role the file never settles: loaded
    // without an error, never the end of the program.
    const char *f = "PROC H 1 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                    "VAR C 3   3 1 a =(+ (Nm U) (Ci 1 1)) 0 0 2 0 0 0 1\nENDPROC\n";
    Scope *m = load(f);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(messages(), "");
}

TEST_F(Records, LengthsThatAreNoExpressionsAreDamagedFiles)
{
    // A derived-type name, and a component name with no component
    // reference above it, are no expressions.
    for (const char *length : {"(Nc Q)", "(Nt TT)"}) {
        // Only the expression varies between the two cases. Kind 14 matters, since it is the kind
        // whose lengths are analysed on loading.
        std::string g = std::string("PROC H 1 14 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nVAR D 3   3 1 a =") + length +
                        " 0 0 2 0 0 0 1\nENDPROC\n";
        EXPECT_FATAL(load(g), "Invalid format (expression shape) for module file \"r.g90\"") << length;
    }
}

TEST_F(Records, UseOfTheMainProgramsName)
{
    // P has to be a unit of the file itself and come before the module that names it, so the file
    // is written without load().
    write_file("r.g90", HEADER + MAIN + "ENDPROC\n" + "MODULE M,1,0\nUSE P 1\nENDMOD\nEND\n");
    EXPECT_FATAL(read_stab("r.f90", 0), "P is the name of the main program, not a non-intrinsic module");
}

TEST_F(Records, ModuleKnownTwiceIsLoadedOnce)
{
    // The two blocks have different contents, so finding A but not B shows that the second is
    // passed over, neither merged with the first nor put in its place.
    write_file("r.g90", HEADER + "MODULE M,1,0\nVAR A 1   1 4 3 0 0 0 0 0 0 0 0\nENDMOD\n" +
                            "MODULE M,1,0\nVAR B 1   1 4 3 0 0 0 0 0 0 0 0\nENDMOD\nEND\n");
    ASSERT_EQ(read_stab("r.f90", 0), 1);
    Scope *m = find_scope(find_in_scope(mkstring("M"), S_MODULE, global_scope, 1, 0));
    EXPECT_NE(sym(m, "A"), nullptr);
    EXPECT_EQ(sym(m, "B"), nullptr);
}

TEST_F(Records, TypeOrProcedureOfTheModulesNameDoesNotHideIt)
{
    // The type M is loaded inside MM before the module M is reached. A check for a known module
    // that went by name alone would meet the type and skip the module.
    write_file("r.g90", HEADER + "MODULE MM,1,0\nTYPE M 0 0 0 4\n  A  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\nENDTYPE\nENDMOD\n" +
                            "MODULE M,1,0\nVAR A 1   1 4 3 0 0 0 0 0 0 0 0\nENDMOD\nEND\n");
    ASSERT_EQ(read_stab("r.f90", 0), 1);
    Symbol *m = find_in_scope(mkstring("M"), S_MODULE, global_scope, 1, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(sym(find_scope(m), "A"), nullptr);
    EXPECT_EQ(messages(), "");
}

} // namespace

namespace {

TEST_F(Records, ExtensionWithParametersAndBindings)
{
    // The flag word of EXT, 2112, is 0x800 + 0x40: it has a CONTAINS part and a parameter line,
    // after which the parent is named. BASE has 64, the parameter flag alone. EXT lists KB again
    // beside its own LE, and EXT(4;10) gives their values in that order. SHOWIT names SHOW_IMPL
    // before that procedure's record has been read.
    Scope *m = load("TYPE BASE 0 64 0 8\n"
                    "K 3 KB=4\n"
                    "  A  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                    "ENDTYPE\n"
                    "TYPE EXT 0 2112 0 16\n"
                    "K 3 KB=4,L 3 LE=10\n"
                    "(BASE)\n"
                    "  B  8 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                    "CONTAINS\n"
                    "TBP SHOWIT,A1,PASSDEF:SHOW_IMPL\n"
                    "GEN G,A1:SHOWIT\n"
                    "ENDTYPE\n"
                    "PROC SHOW_IMPL 1 8 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                    "VAR X 3   7 EXT(4;10) 0 0 0 0 2 0 0 4000010 3\nENDPROC\n");
    ASSERT_NE(m, nullptr);
    Symbol *ext = sym(m, "EXT");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(symptr_to_symbolptr(ext->dt.parent_type), sym(m, "BASE"));
    // The parent's KB is inherited and skipped; LE is the extension's own.
    EXPECT_EQ(ext->dt.n_len_params, 1);
    Scope *es = find_scope(ext);
    Symbol *le = find_in_scope(mkstring("LE"), S_NAME, es, 1, 0);
    ASSERT_NE(le, nullptr);
    EXPECT_EQ(le->sclass, S_TYPE_PARAM);
    // The default is an index into the value store, with 0 for none, so it is checked before
    // get_iscalar reads it.
    ASSERT_NE(le->tparam.default_expr, 0u);
    EXPECT_EQ(get_iscalar(le->tparam.default_expr), 10);
    // The first binding is SHOWIT although GEN G follows it in the record; its A1 becomes access
    // 1.
    Symbol *b = ext->dt.bindings;
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(strptr_to_charp(b->name), "SHOWIT");
    EXPECT_EQ(b->access, 1);
    EXPECT_EQ(messages(), "");
}

// The flag word of T is 0, so the next line is taken as ordinary content of the type and reading
// ends in read_word.
TEST_F(Records, TypeWithoutParameterFlagReadsNoParameterLine)
{
    // Without the flag 0x40 a line beginning with '(' is no parent line.
    EXPECT_FATAL(load("TYPE T 0 0 0 4\n(BASE)\nENDTYPE\n"),
                 "Invalid format (read_word) for module file \"r.g90\"");
}

} // namespace

namespace {

TEST_F(Records, EntryBlock)
{
    // The ENTRY record stands after S has been closed and names S after the comma, which is how
    // the entry finds its procedure again. Its own count of 1 covers Y, separate from S's X.
    Scope *m = load("PROC S 1 2 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                    "VAR X 3   1 4 3 0 0 0 2 0 0 0 1\nENDPROC\n"
                    "ENTRY E,S 1 8 0 0 -4 0 0 0 0 0 0 0\n"
                    "VAR Y 3   1 4 3 0 0 0 2 0 0 0 1\nENDENTRY\n"
                    "VAR AFTER 1   1 4 3 0 0 0 0 0 0 0 0\n");
    ASSERT_NE(m, nullptr);
    Symbol *s = sym(m, "S");
    ASSERT_NE(s, nullptr);
    // The entry is entered in the scope of S, not in that of the module where its record stands.
    Symbol *e = find_in_scope(mkstring("E"), S_NAME, find_scope(s), 1, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sclass, S_ENTRY);
    EXPECT_EQ(e->entry.procedure, s);
    EXPECT_EQ(names(e->entry.dummies), "Y");
    EXPECT_NE(sym(m, "AFTER"), nullptr);  // the module is current again
}

} // namespace

namespace {

TEST_F(Records, FinalSubroutinesAndMapComponents)
{
    // Flags 0x800 (CONTAINS) and 0x40000 (map components): the
    // ALLOCATABLE component P is linked to _MAP_P.
    Scope *m = load("TYPE T 0 264192 0 16\n"
                    "  P  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 400 0 0 0 0\n"
                    "  _MAP_P  8 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                    "CONTAINS\n"
                    "FINALS 1 2 FIN\n"
                    "ENDTYPE\n"
                    "PROC FIN 1 8 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
                    "VAR X 3   7 T 0 0 0 0 2 0 0 0 3\nENDPROC\n");
    ASSERT_NE(m, nullptr);
    Symbol *t = sym(m, "T");
    const Loaded_type *lt = loaded_type(t);
    ASSERT_NE(lt, nullptr);
    // The two numbers before FIN in the FINALS record are kept in their order.
    EXPECT_EQ(lt->final_words[0], 1);
    EXPECT_EQ(lt->final_words[1], 2);
    const Loaded_component *lc = loaded_component(t->dt.first_component);
    ASSERT_NE(lc, nullptr);
    // P is the component with attribute 400, ALLOCATABLE, and its partner is the one named _MAP_
    // followed by P. Both are components of the type; the link is held in Loaded_component, not in
    // the symbol.
    ASSERT_NE(lc->map_component, nullptr);
    EXPECT_STREQ(strptr_to_charp(lc->map_component->name), "_MAP_P");
}

TEST_F(Records, MissingMapComponent)
{
    // 262144 is 0x40000 alone: the type promises map components, but no _MAP_P follows the
    // ALLOCATABLE P, so the file counts as damaged.
    EXPECT_FATAL(load("TYPE T 0 262144 0 16\n"
                      "  P  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 400 0 0 0 0\n"
                      "ENDTYPE\n"),
                 "Invalid format (Missing mapc) for module file \"r.g90\"");
}

} // namespace

namespace {

TEST_F(Records, HpfAbstraction)
{
    // The words between the name and the colon are free text. The type words start after the
    // colon, and the third of them, 3, is the cdtype expected below.
    Scope *m = load("HPF_ABSTRACTION T any text: 1 4 3 0 0 0 0 0 0 0 0\n"
                    "VAR AFTER 1   1 4 3 0 0 0 0 0 0 0 0\n");
    ASSERT_NE(m, nullptr);
    Symbol *t = sym(m, "T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->sclass, S_TEMPLATE);
    EXPECT_EQ(t->cdtype, 3u);
    EXPECT_NE(sym(m, "AFTER"), nullptr);
}

} // namespace
