// Parameterised derived types read from information files (the instances
// of one type, shared by equal parameter lists, with their layouts) and
// IMPORT in an interface body whose function result is of a derived type
// of the host or of a module the host uses.
#include "death_test.h"
#include "reader/info_reader.h"
#include "reader_fixture.h"
#include "symbols/symbol_lookup.h"
#include "semantics/type_rules.h"
#include "types/sizes.h"
#include "types/type_params.h"

#include <vector>

using namespace reader_fixture;

namespace {

const std::string HEADER = "VN 0 0 4 0 0 0\n";

class TypeInstances : public Reader {
protected:
    Scope *load(const std::string &modules, const char *module = "M")
    {
        write_file("r.g90", HEADER + modules + "END\n");
        if (read_stab("r.f90", 0) != 1) return nullptr;
        return find_scope(find_in_scope(mkstring(module), S_MODULE, global_scope, 1, 0));
    }
    Symbol *sym(Scope *s, const char *name) { return find_in_scope(mkstring(name), S_NAME, s, 1, 0); }
    // The symbol of that name in the scope's own table, as it stands.
    static Symbol *own_entry(const Scope *s, const char *name)
    {
        for (uint32_t i = 0; s != nullptr && i < s->hash_size; ++i)
            if (s->hash[i] != nullptr && s->hash[i]->name == mkstring(name)) return s->hash[i];
        return nullptr;
    }
};

// The whole of an instance's vector, as a list: every caller is given a
// vector of its own (a copy, or one laid out afresh), so two entities of one
// instance hold equal words.
std::vector<int64_t> words(const int64_t *v)
{
    if (v == nullptr) return {};
    return std::vector<int64_t>(v, v + v[1]);
}

// PT(K, N): a KIND parameter K (default 4) and a LEN parameter N (default
// 10).  Its type-parameter slot word is 0: its instances get no layout.
const std::string PT = "TYPE PT 0 64 0 16\n"
                       "K 3 K=4,L 3 N=10\n"
                       "  A  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                       "ENDTYPE\n";
// The same type with a nonzero slot word: its instances of known
// parameters get layouts.
const std::string PT_LAID_OUT = "TYPE PT 0 64 2 16\n"
                                "K 3 K=4,L 3 N=10\n"
                                "  A  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                                "ENDTYPE\n";

TEST_F(TypeInstances, EqualParameterListsShareOneInstance)
{
    Scope *m = load("MODULE M,1,0\n" + PT +
                    "VAR X 1   7 PT(8;5) 0 0 0 0 0 0 0 0 0\n"
                    "VAR Y 1   7 PT(8;5) 0 0 0 0 0 0 0 0 0\n"
                    "VAR Z 1   7 PT(4;5) 0 0 0 0 0 0 0 0 0\n"
                    "VAR W 1   7 PT(8;7) 0 0 0 0 0 0 0 0 0\n"
                    "VAR D 1   7 PT(8;:) 0 0 0 0 0 0 0 0 0\n"
                    "VAR S 1   7 PT(8;*) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *pt = sym(m, "PT");
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->sclass, S_TYPE);
    Symbol *x = sym(m, "X"), *y = sym(m, "Y"), *z = sym(m, "Z"), *w = sym(m, "W");
    Symbol *d = sym(m, "D"), *s = sym(m, "S");
    for (Symbol *v : {x, y, z, w, d, s}) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type, find_symptr(pt)) << strptr_to_charp(v->name);
        EXPECT_EQ(v->cdtype, find_symptr(pt)) << strptr_to_charp(v->name);
        ASSERT_NE(v->kind, 0u) << strptr_to_charp(v->name);
        ASSERT_NE(v->len, 0) << strptr_to_charp(v->name);
    }

    // The values as written.
    EXPECT_EQ(number_of_kind_params(x->kind), 1);
    EXPECT_EQ(get_kind_param(x->kind, 1), 8);
    EXPECT_EQ(get_kind_param(z->kind, 1), 4);
    Len_param n = get_len_param(uint32_t(x->len), 1);
    EXPECT_EQ(n.code, LEN_CONSTANT);
    EXPECT_EQ(n.value, 5);
    EXPECT_EQ(get_len_param(uint32_t(w->len), 1).value, 7);
    EXPECT_EQ(get_len_param(uint32_t(d->len), 1).code, LEN_DEFERRED);
    EXPECT_EQ(get_len_param(uint32_t(s->len), 1).code, LEN_ASSUMED);
    EXPECT_TRUE(has_a_deferred_len_type_param(uint32_t(d->len)));
    EXPECT_TRUE(has_an_assumed_len_type_param(uint32_t(s->len)));

    // Equal lists name one instance of the type: the same handles and the
    // same layout; a list that differs in either part is another instance.
    EXPECT_EQ(x->kind, y->kind);
    EXPECT_EQ(x->len, y->len);
    EXPECT_TRUE(eq_kind_params(x->kind, w->kind));
    EXPECT_FALSE(eq_kind_params(x->kind, z->kind));
    EXPECT_FALSE(eq_len_params(uint32_t(x->len), uint32_t(w->len)));
    // Every list is one instance of the type: X and Y share theirs.
    EXPECT_EQ(pt->dt.n_pdt_instances, 5);
    for (Symbol *v : {x, z, w, d, s}) EXPECT_EQ(v->dtp_vec, nullptr) << strptr_to_charp(v->name);
    EXPECT_EQ(messages(), "");
}

// An instance of known parameters of a type with a nonzero slot word is
// laid out as it is read.
TEST_F(TypeInstances, InstancesOfALaidOutTypeShareTheirLayout)
{
    Scope *m = load("MODULE M,1,0\n" + PT_LAID_OUT +
                    "VAR X 1   7 PT(8;5) 0 0 0 0 0 0 0 0 0\n"
                    "VAR Y 1   7 PT(8;5) 0 0 0 0 0 0 0 0 0\n"
                    "VAR W 1   7 PT(8;7) 0 0 0 0 0 0 0 0 0\n"
                    "VAR D 1   7 PT(8;:) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *pt = sym(m, "PT"), *x = sym(m, "X"), *y = sym(m, "Y"), *w = sym(m, "W"), *d = sym(m, "D");
    ASSERT_NE(x->dtp_vec, nullptr);
    EXPECT_EQ(words(x->dtp_vec), words(y->dtp_vec));
    ASSERT_NE(w->dtp_vec, nullptr);
    EXPECT_NE(w->dtp_vec, x->dtp_vec);
    EXPECT_EQ(maybe_dtp_for_unique_kind_len(pt, x->kind, uint32_t(x->len)), x->dtp_vec);
    // A deferred length is known only at run time: no layout.
    EXPECT_EQ(d->dtp_vec, nullptr);
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, InstanceOfATypeFromAUsedModule)
{
    Scope *m = load("MODULE Q,1,0\n" + PT + "VAR QX 1   7 PT(8;5) 0 0 0 0 0 0 0 0 0\nENDMOD\n" +
                    "MODULE M,1,0\nUSE Q 1\n"
                    "VAR X 1   7 PT@Q (8;5) 0 0 0 0 0 0 0 0 0\n"
                    "VAR V 1   7 PT@Q (4;9) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Scope *q = find_scope(find_in_scope(mkstring("Q"), S_MODULE, global_scope, 1, 0));
    Symbol *pt = sym(q, "PT"), *qx = sym(q, "QX");
    Symbol *x = own_entry(m, "X"), *v = own_entry(m, "V");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(x->type, find_symptr(pt));
    // The instance the used module registered is the one the user's
    // variable takes; another list is a new instance of Q's type.
    EXPECT_EQ(x->kind, qx->kind);
    EXPECT_EQ(x->len, qx->len);
    EXPECT_EQ(get_kind_param(v->kind, 1), 4);
    EXPECT_EQ(get_len_param(uint32_t(v->len), 1).value, 9);
    EXPECT_EQ(pt->dt.n_pdt_instances, 2);
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, ParameterListsThatDoNotFitTheType)
{
    struct Case {
        const char *list;
        const char *tag;
    } cases[] = {
        {"(8)", "bad sep after tp expr"},   // the KIND values end with ';'
        {"(8;)", "too few type params"},    // no LEN value for N
        {"(;5)", "too few type params"},    // no KIND value for K
        {"(8,;5)", "unexpected semicolon"},
        {"(x;5)", "bad kind tp spec"},
        {"(8;q)", "bad len tp spec"},
        {"(8;5]", "bad sep after tp expr"},
        // More values than parameters (found by fuzzing: an instance no
        // layout of the type describes).
        {"(8;5,6)", "too many type params"},
        {"(8,4;5)", "too many type params"},
    };
    for (const Case &c : cases) {
        std::string module = "MODULE M,1,0\n" + PT + "VAR X 1   7 PT" + c.list + " 0 0 0 0 0 0 0 0 0\nENDMOD\n";
        EXPECT_FATAL(load(module), std::string("Invalid format (") + c.tag + ") for module file \"r.g90\"")
            << c.list;
    }
    // A type with parameters named without a list.
    EXPECT_FATAL(load("MODULE M,1,0\n" + PT + "VAR X 1   7 PT 0 0 0 0 0 0 0 0 0\nENDMOD\n"),
                 "Invalid format (expected tp) for module file \"r.g90\"");
    // A list for a type without parameters.
    EXPECT_FATAL(load("MODULE M,1,0\nTYPE NP 0 0 2 4\nENDTYPE\nVAR X 1   7 NP(8;) 0 0 0 0 0 0 0 0 0\nENDMOD\n"),
                 "Invalid format (too many type params) for module file \"r.g90\"");
}

// A parameter named twice is reported once and the type keeps the first
// (found by fuzzing: the second was written over the first, and the counts
// no longer matched the list).
TEST_F(TypeInstances, AParameterNamedTwice)
{
    Scope *m = load("MODULE M,1,0\nTYPE PD 0 64 4 8\nK 3 K=4,L 3 K=10\n"
                    "  A  0 8 0 0 0 0 0 0  1 8 e 0 0 0 0 0 0 0 0 0\nENDTYPE\n"
                    "VAR X 1   7 PD(8;) 0 0 0 0 0 0 0 0 0\nENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *pd = sym(m, "PD");
    EXPECT_EQ(pd->dt.n_kind_params, 1);
    EXPECT_EQ(pd->dt.n_len_params, 0);
    ASSERT_NE(pd->dt.type_params, nullptr);
    EXPECT_EQ(pd->dt.type_params->sym->tparam.param_kind, TP_KIND);
    EXPECT_EQ(pd->dt.type_params->next, nullptr);
    EXPECT_NE(messages().find("K appears more than once"), std::string::npos) << messages();
}

// PK(K, N) laid out per instance.  Slots: 2 K, 3 N, 4 the instance's size;
// R is REAL(K) at offset 0, its size in slot 5, its KIND in 6, its cdtype
// in 7; C is CHARACTER(N), its offset in slot 8, its size in 9, its length
// in 10.  The vector has 11 words.
const std::string PK = "TYPE PK 0 64 11 -4\n"
                       "K 3 K=4,L 3 N=10\n"
                       "  R  0 -5 6 7 0 0 0 0  2 =(Nm K) 4 -4 0 0 0 0 0 0 0 0\n"
                       "  C  -8 -9 0 0 10 0 0 0  3 1 a =(Nm N) 0 0 0 0 0 0 0 0\n"
                       "ENDTYPE\n";

Symbol *component(Symbol *type, const char *name)
{
    for (Symbol *c = type->dt.first_component; c != nullptr; c = c->comp.next_component)
        if (c->name == mkstring(name)) return c;
    return nullptr;
}

// The words of an instance's vector from word 2 on, as a list.
std::vector<int64_t> slots(const int64_t *v)
{
    if (v == nullptr) return {};
    return std::vector<int64_t>(v + 2, v + v[1]);
}

TEST_F(TypeInstances, AnInstanceHoldsItsParametersAndItsComponentsKindsLengthsOffsetsAndSize)
{
    Scope *m = load("MODULE M,1,0\n" + PK +
                    "VAR X 1   7 PK(8;5) 0 0 0 0 0 0 0 0 0\n"
                    "VAR Y 1   7 PK(8;5) 0 0 0 0 0 0 0 0 0\n"
                    "VAR Z 1   7 PK(4;3) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *pk = sym(m, "PK"), *x = sym(m, "X"), *y = sym(m, "Y"), *z = sym(m, "Z");
    ASSERT_NE(pk, nullptr);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(pk->dt.dtp_size, 11);
    Symbol *r = component(pk, "R"), *c = component(pk, "C");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(c, nullptr);
    // The component records name their slots as the file gives them.
    EXPECT_EQ(r->comp.kdtpi, 6);
    EXPECT_EQ(r->comp.icdtype_dtpi, 7);
    EXPECT_EQ(c->comp.len_dtpi, 10);

    // Two entities of one instance: one registration, one vector.
    EXPECT_EQ(pk->dt.n_pdt_instances, 2);
    EXPECT_EQ(x->kind, y->kind);
    EXPECT_EQ(x->len, y->len);
    ASSERT_NE(x->dtp_vec, nullptr);
    EXPECT_EQ(words(x->dtp_vec), words(y->dtp_vec));
    EXPECT_EQ(maybe_dtp_for_unique_kind_len(pk, x->kind, uint32_t(x->len)), x->dtp_vec);
    EXPECT_EQ(x->dtp_vec[0], DTP_MARK);
    EXPECT_EQ(x->dtp_vec[1], 11);
    //                  K  N  size  R: size kind cdtype  C: offset size len
    EXPECT_EQ(slots(x->dtp_vec),
              (std::vector<int64_t>{8, 5, 16, 8, 8, CD_REAL8, 8, 5, 5}));
    EXPECT_EQ(slots(z->dtp_vec),
              (std::vector<int64_t>{4, 3, 8, 4, 4, CD_REAL4, 4, 3, 3}));

    // The sizes and alignments read from the vectors.
    EXPECT_EQ(array_element_size(x), 16);
    EXPECT_EQ(array_element_size(z), 8);
    EXPECT_EQ(align(1, find_symptr(pk), x->kind, uint32_t(x->len), x->dtp_vec, 0), 8);
    EXPECT_EQ(align(1, find_symptr(pk), z->kind, uint32_t(z->len), nullptr, 0), 4);
    EXPECT_EQ(dtp_array_element_size(c, x->dtp_vec), 5);
    EXPECT_EQ(dtp_array_element_size(r, z->dtp_vec), 4);
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, AnInstanceOfATypeFromAUsedModuleIsLaidOutOnThatType)
{
    Scope *m = load("MODULE Q,1,0\n" + PK + "VAR QX 1   7 PK(8;5) 0 0 0 0 0 0 0 0 0\nENDMOD\n" +
                    "MODULE M,1,0\nUSE Q 1\n"
                    "VAR X 1   7 PK@Q (8;5) 0 0 0 0 0 0 0 0 0\n"
                    "VAR V 1   7 PK@Q (4;2) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Scope *q = find_scope(find_in_scope(mkstring("Q"), S_MODULE, global_scope, 1, 0));
    Symbol *pk = sym(q, "PK"), *qx = sym(q, "QX");
    Symbol *x = own_entry(m, "X"), *v = own_entry(m, "V");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(v, nullptr);
    // The used module's instance and its vector.
    EXPECT_EQ(x->kind, qx->kind);
    EXPECT_EQ(x->len, qx->len);
    ASSERT_NE(qx->dtp_vec, nullptr);
    EXPECT_EQ(words(x->dtp_vec), words(qx->dtp_vec));
    // A new instance of Q's type, laid out on it.
    EXPECT_EQ(pk->dt.n_pdt_instances, 2);
    EXPECT_EQ(maybe_dtp_for_unique_kind_len(pk, v->kind, uint32_t(v->len)), v->dtp_vec);
    EXPECT_EQ(slots(v->dtp_vec), (std::vector<int64_t>{4, 2, 8, 4, 4, CD_REAL4, 4, 2, 2}));
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, AnExtensionLaysOutItsParentFirstAndRegistersTheParentsInstance)
{
    // EK(K, N, M) extends PK(K, N): the parent's parameters come first in
    // its list and are skipped; M takes slot 11, the parent's slot word.
    // Slots of its own: 12 the size, 13 E's offset, 14 E's KIND, 15 E's
    // cdtype; the vector has 16 words.
    Scope *m = load("MODULE M,1,0\n" + PK +
                    "TYPE EK 0 64 16 -12\n"
                    "K 3 K=4,L 3 N=10,K 3 M=4\n"
                    "(PK)\n"
                    "  E  -13 0 14 15 0 0 0 0  1 =(Nm M) 3 0 0 0 0 0 0 0 0 0\n"
                    "ENDTYPE\n"
                    "VAR XE 1   7 EK(8,2;5) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *pk = sym(m, "PK"), *ek = sym(m, "EK"), *xe = sym(m, "XE");
    ASSERT_NE(ek, nullptr);
    ASSERT_NE(xe, nullptr);
    EXPECT_EQ(ek->dt.parent_type, find_symptr(pk));
    EXPECT_EQ(ek->dt.n_kind_params, 2);
    EXPECT_EQ(ek->dt.n_len_params, 1);
    Symbol *mp = own_entry(find_scope(ek), "M");
    ASSERT_NE(mp, nullptr);
    EXPECT_EQ(mp->tparam.dtpi, 11);

    EXPECT_EQ(get_kind_param(xe->kind, 1), 8);
    EXPECT_EQ(get_kind_param(xe->kind, 2), 2);
    EXPECT_EQ(get_len_param(uint32_t(xe->len), 1).value, 5);
    ASSERT_NE(xe->dtp_vec, nullptr);
    // R at 0 (8 bytes), C at 8 (5 characters), E INTEGER(2) aligned to 14;
    // 16 bytes in all.  The parent's size slot is the parent instance's.
    EXPECT_EQ(slots(xe->dtp_vec), (std::vector<int64_t>{8, 5, 0, 8, 8, CD_REAL8, 8, 5, 5,
                                                        2, 16, 14, 2, CD_INTEGER2}));
    EXPECT_EQ(array_element_size(xe), 16);
    EXPECT_EQ(align(1, find_symptr(ek), xe->kind, uint32_t(xe->len), xe->dtp_vec, 0), 8);

    // The parent's instance PK(8;5) is registered with a layout of its own.
    ASSERT_EQ(pk->dt.n_pdt_instances, 1);
    const int64_t *pv = pk->dt.pdt_instance_dtp[0];
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(get_kind_param(pk->dt.pdt_instance_kpp[0], 1), 8);
    EXPECT_EQ(slots(pv), (std::vector<int64_t>{8, 5, 16, 8, 8, CD_REAL8, 8, 5, 5}));
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, AComponentTakesItsInstanceFromTheEnclosingTypesParameters)
{
    // H(L) holds P of type PK(8; L + 1): P's instance is known per instance
    // of H, its vector copied into H's from P's KIND slot (3) on.  Slot 2
    // L, 14 H's size, 15 P's size, 16 Q's offset.
    Scope *m = load("MODULE M,1,0\n" + PK +
                    "TYPE H 0 64 17 -14\n"
                    "L 3 L=1\n"
                    "  P  0 -15 3 0 0 0 0 0  7 PK(8;=(+ (Nm L) (Ci 1 1))) 0 0 0 0 0 0 0 0 0 0\n"
                    "  Q  -16 0 0 0 0 0 0 0  7 PK(4;2) 0 0 0 0 0 0 0 0 0 0\n"
                    "ENDTYPE\n"
                    "VAR V 1   7 H(;4) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *pk = sym(m, "PK"), *h = sym(m, "H"), *v = sym(m, "V");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->dtp_vec, nullptr);
    const int64_t *w = v->dtp_vec;
    EXPECT_EQ(w[1], 17);
    EXPECT_EQ(w[2], 4);
    // P's own vector, PK(8;5), starts at its KIND slot.
    EXPECT_EQ(w[3], DTP_MARK);
    EXPECT_EQ(std::vector<int64_t>(w + 5, w + 14),
              (std::vector<int64_t>{8, 5, 16, 8, 8, CD_REAL8, 8, 5, 5}));
    // P is 16 bytes at 0, Q (PK(4;2), 8 bytes) at 16.
    EXPECT_EQ(w[15], 16);
    EXPECT_EQ(w[16], 16);
    EXPECT_EQ(w[14], 24);
    // Every instance is registered: P's as written (its LEN an expression,
    // with no layout), Q's (laid out when the type was read) and P's in V.
    ASSERT_EQ(pk->dt.n_pdt_instances, 3);
    Symbol *p = component(h, "P");
    EXPECT_EQ(pk->dt.pdt_instance_lpp[0], uint32_t(p->len));
    EXPECT_EQ(pk->dt.pdt_instance_dtp[0], nullptr);
    EXPECT_NE(pk->dt.pdt_instance_dtp[1], nullptr);
    EXPECT_EQ(get_len_param(pk->dt.pdt_instance_lpp[2], 1).value, 5);
    EXPECT_NE(pk->dt.pdt_instance_dtp[2], nullptr);
    EXPECT_EQ(h->dt.n_pdt_instances, 1);
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, AnArrayComponentsBoundsAndCountComeFromTheInstance)
{
    // PA(N): A is INTEGER(4) A(1:N) at 0, its size in slot 4, element count
    // in 5, base in 6, upper bound in 7, multiplier in 8; B is INTEGER(8)
    // with its offset in slot 9.  Slot 2 N, 3 the instance's size.
    Scope *m = load("MODULE M,1,0\n"
                    "TYPE PA 0 64 10 -3\n"
                    "L 3 N=1\n"
                    "  A  0 -4 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (1 2 -1 5 6 1 6 1 7 8 (Nm N)),0 0 0\n"
                    "  B  -9 0 0 0 0 0 0 0  1 8 e 0 0 0 0 0 0 0 0 0\n"
                    "ENDTYPE\n"
                    "VAR X 1   7 PA(;3) 0 0 0 0 0 0 0 0 0\n"
                    "VAR E 1   7 PA(;0) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *x = sym(m, "X"), *e = sym(m, "E");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(e, nullptr);
    //                                      N  size  A: size count base upper mult  B: offset
    EXPECT_EQ(slots(x->dtp_vec), (std::vector<int64_t>{3, 24, 12, 3, -1, 3, 1, 16}));
    // No elements: A takes no room and B starts the instance.
    EXPECT_EQ(slots(e->dtp_vec), (std::vector<int64_t>{0, 8, 0, 0, -1, 0, 1, 0}));
    EXPECT_EQ(array_element_size(x), 24);
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, AnInstanceMetInsideItsTypesRecordIsLaidOutAtItsEnd)
{
    // NODE(K) has a POINTER component NEXT of type NODE(8): that instance
    // is registered before NEXT's attributes, and everything after it, are
    // read.  Slots: 2 K, 3 the size, 4 V's KIND, 5 V's cdtype.
    Scope *m = load("MODULE M,1,0\n"
                    "TYPE NODE 0 64 6 -3\n"
                    "K 3 K=4\n"
                    "  NEXT  0 0 0 0 0 0 0 0  7 NODE(8;) 0 0 0 0 0 20 0 0 0 0\n"
                    "  V  8 0 4 5 0 0 0 0  2 =(Nm K) 4 -4 0 0 0 0 0 0 0 0\n"
                    "ENDTYPE\n"
                    "VAR X 1   7 NODE(8;) 0 0 0 0 0 0 0 0 0\n"
                    "VAR Y 1   7 NODE(4;) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *node = sym(m, "NODE"), *x = sym(m, "X"), *y = sym(m, "Y");
    ASSERT_NE(x, nullptr);
    Symbol *next = component(node, "NEXT");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->kind, x->kind);
    EXPECT_EQ(node->dt.n_pdt_instances, 2);
    EXPECT_EQ(words(maybe_dtp_for_unique_kind_len(node, next->kind, 0)), words(x->dtp_vec));
    // NEXT's pointer at 0, V at 8.
    EXPECT_EQ(slots(x->dtp_vec), (std::vector<int64_t>{8, 16, 8, CD_REAL8}));
    EXPECT_EQ(slots(y->dtp_vec), (std::vector<int64_t>{4, 16, 4, CD_REAL4}));
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, DamagedLayoutRecordsAreFormatErrors)
{
    struct Case {
        std::string type;
        const char *tag;
    } cases[] = {
        {"TYPE S 0 0 70000 4\nENDTYPE\n", "load_type slot"},
        {"TYPE S 0 0 -1 4\nENDTYPE\n", "load_type slot"},
        {"TYPE S 0 0 4 -70000\nENDTYPE\n", "load_type size"},
        // Word 1 is the vector's length (found by fuzzing).
        {"TYPE S 0 0 4 -1\nENDTYPE\n", "load_type size"},
        {"TYPE S 0 0 4 4\n  A  0 0 1 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\nENDTYPE\n", "load_components slot"},
        {"TYPE S 0 0 4 4\n  A  0 0 0 70000 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\nENDTYPE\n",
         "load_components slot"},
        // A component of a type the file never defines (found by fuzzing:
        // it was an internal error).
        {"TYPE S 0 0 4 4\n  A  0 0 0 0 0 0 0 0  7 U 0 0 0 0 0 0 0 0 0 0\nENDTYPE\n",
         "load_components type layout"},
        // A type holding itself.
        {"TYPE S 0 0 4 4\n  A  0 0 0 0 0 0 0 0  7 S 0 0 0 0 0 0 0 0 0 0\nENDTYPE\n",
         "load_components type layout"},
        // Words named twice (found by fuzzing: the later layouts read an
        // offset as a kind handle, an internal error): a KIND slot inside
        // the copy of a nested instance, two slots of one word.
        {PK + "TYPE H 0 64 17 -14\nL 3 L=1\n"
              "  P  0 -15 3 0 0 0 0 0  7 PK(8;=(+ (Nm L) (Ci 1 1))) 0 0 0 0 0 0 0 0 0 0\n"
              "  Q  -16 0 5 0 0 0 0 0  7 PK(4;2) 0 0 0 0 0 0 0 0 0 0\nENDTYPE\n",
         "load_type slots"},
        {"TYPE S 0 64 6 -3\nK 3 K=4\n  A  0 -3 4 5 0 0 0 0  1 =(Nm K) 3 0 0 0 0 0 0 0 0 0\nENDTYPE\n",
         "load_type slots"},
        // A length slot of a component of derived type (found by fuzzing:
        // the alignment read the unfilled word as the component's lengths
        // and found no such instance, an internal error).
        {PK + "TYPE H 0 64 6 -3\n  Q  0 0 0 0 5 0 0 0  7 PK(4;2) 0 0 0 0 0 0 0 0 0 0\nENDTYPE\n", "load_type slots"},
        // A lower bound beside an upper bound tree whose kind makes it no
        // tree (found by fuzzing: its number was hung in the bound tree as
        // a node, moving another tree's node or an internal error).
        {"TYPE S 0 64 10 -3\nL 3 N=1\n  A  0 -4 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (1 2 -1 5 6 3 2 1 7 8 (Nm N)),0 0 0\n"
         "ENDTYPE\n",
         "Unrecognised lower type"},
        {"TYPE S 0 64 10 -3\nL 3 N=1\n  A  0 -4 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (1 2 -1 5 6 0 2 99999999 7 8 (Nm N)),"
         "0 0 0\nENDTYPE\n",
         "Unrecognised lower type"},
    };
    for (const Case &c : cases)
        EXPECT_FATAL(load("MODULE M,1,0\n" + c.type + "ENDMOD\n"),
                     std::string("Invalid format (") + c.tag + ") for module file \"r.g90\"")
            << c.type;
}

// The default value of a component of an instance of a type that has KIND
// parameters only (found by fuzzing: the zero length handle was read as a
// list of lengths, an internal error on a valid file).
TEST_F(TypeInstances, ADefaultValueOfAComponentOfAnInstanceOfKindsOnly)
{
    // D(K): I, INTEGER, at 0 = 7; Z, REAL(K), at 8.  W holds N, D(8), at 0
    // with a default value of its 16 bytes.
    Scope *m = load("MODULE M,1,0\nTYPE D 0 80 6 -3\nK 3 K=4\n"
                    "  I  0 4 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n=7\n"
                    "  Z  8 0 4 5 0 0 0 0  2 =(Nm K) 4 -4 0 0 0 0 0 0 0 0\nENDTYPE\n"
                    "TYPE W 0 0 0 16\n  N  0 16 0 0 0 0 0 0  7 D(8;) 0 0 0 0 0 0 0 0 0 0\n"
                    "= 7 0 0 0 0 0 0 0 0 0 0 0 0 0 f0 3f\nENDTYPE\nENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *n = component(sym(m, "W"), "N");
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->comp.default_init, 0u);
    const auto *bytes = static_cast<const uint8_t *>(get_valuep(n->comp.default_init));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[15], 0x3f);
    EXPECT_EQ(messages(), "");
}

// A value given to a component of an instance without lengths in a type
// still being read, the component's type being that type itself: the
// instance's values are known (found by fuzzing: the zero length handle was
// read as a list of lengths, an internal error), the type is not laid out
// again inside its own layout (which recursed without end), and the value
// of a component whose size is not known is a format error.
TEST_F(TypeInstances, AValueOfAComponentOfAnInstanceWithoutLengths)
{
    EXPECT_FATAL(load("MODULE M,1,0\nTYPE NODE 0 64 6 -3\nK 3 K=4\n"
                      "  NEXT  0 0 0 0 0 0 0 0  7 NODE(8;) 0 0 0 0 0 15 0 0 0 0\n=    2 (N \nENDTYPE\nENDMOD\n"),
                 "Invalid format (load_value size) for module file \"r.g90\"");
}

// ---------------------------------------------------------------------------
// IMPORT of a derived result type.

const std::string T = "TYPE T 0 0 0 4\n"
                      "  A  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0\n"
                      "ENDTYPE\n";
// An interface body for a function F of type T that imports everything.
const std::string F_IMPORTING = "PROC F 0 10 0 0 0 7 T 0 0 0 0 0 0 0 0 0\nIMPORT *\nENDPROC\n";

TEST_F(TypeInstances, ImportedResultTypeOfTheHost)
{
    Scope *m = load("MODULE M,1,0\n" + T + F_IMPORTING + "VAR AFTER 1   1 4 3 0 0 0 0 0 0 0 0\nENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *t = sym(m, "T"), *f = sym(m, "F");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sclass, S_PROCEDURE);
    EXPECT_EQ(f->pkind, PK_INTERFACE);
    // The function's type is the host's type itself, not the name its
    // interface met.
    EXPECT_EQ(f->type, find_symptr(t));
    EXPECT_EQ(f->cdtype, find_symptr(t));
    EXPECT_EQ(f->kind, find_symptr(t));
    Scope *fs = find_scope(f);
    ASSERT_NE(fs, nullptr);
    Symbol *local = own_entry(fs, "T");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->sclass, S_REFERENCE);
    EXPECT_EQ(local->target, t);
    EXPECT_EQ(local->type, 0u);
    EXPECT_EQ(local->ai, nullptr);
    // The interface's scope ended: the module's later records are the
    // module's.
    Symbol *after = own_entry(m, "AFTER");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->scope_id, m->id);
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, ImportedResultTypeOfAModuleTheHostUses)
{
    Scope *m = load("MODULE Q,1,0\n" + T + "ENDMOD\n" + "MODULE M,1,0\nUSE Q 1\n" + F_IMPORTING + "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Scope *q = find_scope(find_in_scope(mkstring("Q"), S_MODULE, global_scope, 1, 0));
    Symbol *t = sym(q, "T"), *f = sym(m, "F");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, find_symptr(t));
    EXPECT_EQ(f->cdtype, find_symptr(t));
    Symbol *local = own_entry(find_scope(f), "T");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->sclass, S_REFERENCE);
    EXPECT_EQ(ultimate_target(local), t);
    EXPECT_EQ(messages(), "");
}

TEST_F(TypeInstances, ImportedResultTypeThatIsAlsoAGenericName)
{
    // The host's T is a type and a generic of the same name: the generic
    // stands for its type.
    Scope *m = load("MODULE M,1,0\n" + T +
                    "PROC MKT 0 8 0 0 0 7 T 0 0 0 0 0 0 0 0 0\nENDPROC\n"
                    "GENERIC T : MKT\n" +
                    F_IMPORTING + "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *f = sym(m, "F");
    ASSERT_NE(f, nullptr);
    Symbol *type = nullptr;
    for (uint32_t i = 0; i < m->hash_size; ++i)
        if (Symbol *e = m->hash[i]; e != nullptr && e->sclass == S_TYPE && e->name == mkstring("T")) type = e;
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(f->type, find_symptr(type));
    EXPECT_EQ(f->cdtype, find_symptr(type));
    EXPECT_EQ(messages(), "");
}

} // namespace

namespace {

// A hand-written information file of a module with a parameterised type
//   TYPE matrix(k, n): INTEGER rows; REAL(k) a(n, n); CHARACTER(n) label
// and two entities of it.  Slots: 2 K, 3 N, 4 the size; A's offset 5, size
// 6, KIND 7, cdtype 8, upper bounds 9 and 11, multipliers 10 and 12,
// element count 13, base 14; LABEL's offset 15, size 16, length 17.
TEST_F(TypeInstances, AModuleWithTwoEntitiesOfAParameterisedTypeLoadsSilentlyWithTheirLayouts)
{
    copy_fixture("pdt", {"pdtmod.g90", "pdtmod.f90"});
    ASSERT_EQ(read_stab("pdtmod.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    Scope *m = find_scope(find_in_scope(mkstring("PDTMOD"), S_MODULE, global_scope, 1, 0));
    Symbol *matrix = sym(m, "MATRIX"), *m83 = sym(m, "M83"), *m45 = sym(m, "M45");
    ASSERT_NE(m83, nullptr);
    ASSERT_NE(m45, nullptr);
    //   K  N  size  A: offset size kind cdtype upper mult upper mult count base
    //   LABEL: offset size length
    EXPECT_EQ(slots(m83->dtp_vec), (std::vector<int64_t>{8, 3, 88, 8, 72, 8, CD_REAL8, 3, 1, 3, 3, 9, -4,
                                                         80, 3, 3}));
    EXPECT_EQ(slots(m45->dtp_vec), (std::vector<int64_t>{4, 5, 112, 4, 100, 4, CD_REAL4, 5, 1, 5, 5, 25, -6,
                                                         104, 5, 5}));
    EXPECT_EQ(storage_size(m83), 88);
    EXPECT_EQ(storage_size(m45), 112);
    EXPECT_EQ(matrix->dt.n_pdt_instances, 2);
}

// An extension whose component's length is an inherited LEN parameter:
// the name in the component's record is the parent's parameter.
TEST_F(TypeInstances, AnExtensionsComponentOfAnInheritedLengthParameter)
{
    // ES(K, N) extends PK(K, N) with S, CHARACTER(N + 1): its offset in
    // slot 11, size in 12, length in 13; the size in 14.
    Scope *m = load("MODULE M,1,0\n" + PK +
                    "TYPE ES 0 64 15 -14\n"
                    "K 3 K=4,L 3 N=10\n"
                    "(PK)\n"
                    "  S  -11 -12 0 0 13 0 0 0  3 1 a =(+ (Nm N) (Ci 1 1)) 0 0 0 0 0 0 0 0\n"
                    "ENDTYPE\n"
                    "VAR XS 1   7 ES(8;5) 0 0 0 0 0 0 0 0 0\n"
                    "ENDMOD\n");
    ASSERT_NE(m, nullptr);
    Symbol *es = sym(m, "ES"), *xs = sym(m, "XS");
    ASSERT_NE(xs, nullptr);
    Symbol *s = component(es, "S");
    ASSERT_NE(s, nullptr);
    Inode n = Inode(DOWN(expression_of(s->len)));
    Symbol *named = symptr_to_symbolptr(SYMPTR(n));
    EXPECT_EQ(named->sclass, S_TYPE_PARAM) << int(named->sclass);
    // R at 0 (8 bytes), C at 8 (5 characters), S at 13 (6 characters): 19
    // bytes, 24 with the alignment of R.
    EXPECT_EQ(slots(xs->dtp_vec), (std::vector<int64_t>{8, 5, 0, 8, 8, CD_REAL8, 8, 5, 5, 13, 6, 6, 24}));
    EXPECT_EQ(messages(), "");
}

} // namespace
