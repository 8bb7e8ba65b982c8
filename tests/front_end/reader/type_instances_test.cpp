// Parameterised derived types read from information files (the instances
// of one type, shared by equal parameter lists, with their layouts) and
// IMPORT in an interface body whose function result is of a derived type
// of the host or of a module the host uses.
#include "death_test.h"
#include "reader/info_reader.h"
#include "reader_fixture.h"
#include "symbols/symbol_lookup.h"
#include "semantics/type_rules.h"
#include "types/type_params.h"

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
    EXPECT_EQ(x->dtp_vec, y->dtp_vec);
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
    };
    for (const Case &c : cases) {
        std::string module = "MODULE M,1,0\n" + PT + "VAR X 1   7 PT" + c.list + " 0 0 0 0 0 0 0 0 0\nENDMOD\n";
        EXPECT_FATAL(load(module), std::string("Invalid format (") + c.tag + ") for module file \"r.g90\"")
            << c.list;
    }
    // A type with parameters named without a list.
    EXPECT_FATAL(load("MODULE M,1,0\n" + PT + "VAR X 1   7 PT 0 0 0 0 0 0 0 0 0\nENDMOD\n"),
                 "Invalid format (expected tp) for module file \"r.g90\"");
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
