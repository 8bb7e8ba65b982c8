// Name entry: uses and declarations through addsym, generics, ENTRY
// names, MODULE PROCEDURE names, IMPORT and the helpers built on addsym.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "symbols/host_association.h"
#include "symbols/implicit.h"
#include "symbols/name_entry.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"

using namespace symbol_fixtures;

namespace {

class Names : public Symbols {
protected:
    Scope *unit(Scope *host, const std::string &name, int pkind)
    {
        return unit_scope(host, name, pkind);
    }
    Scope *module(const std::string &name) { return module_scope(name); }
};

TEST_F(Names, HostVariableUseLinksAndLaterDeclarationGoesLocal)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    Symbol *x = sym("X", S_VARIABLE, main);
    current_scope = inner;

    Symbol *link = get_symbol(S("X"), S_NAME);
    ASSERT_EQ(link->sclass, S_HOSTREF);
    EXPECT_EQ(link->scope_id, inner->id);
    EXPECT_EQ(ultimate_link_target(link), x);
    // Used again: the same link.
    EXPECT_EQ(get_symbol(S("X"), S_NAME), link);
    // Declared afterwards: the link becomes the local variable silently.
    Symbol *local = declare_symbol(S("X"), S_VARIABLE);
    EXPECT_EQ(local, link);
    EXPECT_EQ(local->scope_id, inner->id);
    EXPECT_NE(local->sclass, S_HOSTREF);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Names, DeclarationAfterAssignmentIsInvalidRedeclaration)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    sym("X", S_VARIABLE, main);
    current_scope = inner;
    Symbol *link = get_symbol(S("X"), S_NAME);
    flag(find_symptr(link), ATTR_VALUE_SET);  // assigned: resolved as host entity
    declare_symbol(S("X"), S_VARIABLE);
    EXPECT_EQ(numbers(), std::vector<int>{1032});
}

TEST_F(Names, UseInConstructFindsEnclosingUnitDirectly)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Symbol *x = sym("X", S_VARIABLE, main);
    Scope *c = create_new_scope(main, SCOPE_CONSTRUCT, nullptr);
    current_scope = c;
    uint32_t before = n_symbols;
    EXPECT_EQ(get_symbol(S("X"), S_NAME), x);
    EXPECT_EQ(n_symbols, before);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Names, DeclaringUseEntity)
{
    struct Case {
        const char *local;
        const char *use_name;
        int message;
    };
    const Case cases[] = {{"V", "V", 1031}, {"W", "V", 1798}};
    for (const Case &k : cases) {
        Symbols::SetUp();
        Scope *m = module("M");
        Symbol *v = sym("V", S_VARIABLE, m);
        Scope *main = unit(global_scope, "MAIN", PK_MAIN);
        Use_node *u = use(main, m);
        if (std::string(k.local) != k.use_name) rename_in(u, k.local, k.use_name, v);
        current_scope = main;
        declare_symbol(S(k.local), S_VARIABLE);
        EXPECT_EQ(numbers(), std::vector<int>{k.message}) << k.local;
        TearDown();
    }
}

TEST_F(Names, UseOfUseEntityMakesReference)
{
    Scope *m = module("M");
    Symbol *v = sym("V", S_VARIABLE, m);
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    use(main, m);
    current_scope = main;
    EXPECT_EQ(get_symbol(S("V"), S_VARIABLE), v);
    Symbol *r = find_in_own_table(S("V"), main);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sclass, S_REFERENCE);
    EXPECT_EQ(r->target, v);
    EXPECT_EQ(r->ref.asked_class, uint32_t(S_VARIABLE));  // the class the use asked for
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Names, TypeAfterAccessStatement)
{
    Scope *m = module("M");
    current_scope = m;
    Symbol *t = declare_symbol(S("T"), S_NAME);
    set_access(find_symptr(t), ACCESS_PUBLIC);
    Symbol *d = declare_symbol(S("T"), S_TYPE);
    EXPECT_EQ(d, t);
    EXPECT_EQ(d->sclass, S_TYPE);
    EXPECT_EQ(d->dt.type_access, ACCESS_PUBLIC);
    EXPECT_TRUE(numbers().empty());

    // A name already typed cannot become a type.
    Symbol *u = declare_symbol(S("U"), S_NAME);
    u->type = 1;
    declare_symbol(S("U"), S_TYPE);
    EXPECT_EQ(numbers(), std::vector<int>{1033});
}

TEST_F(Names, InterfaceOverIntrinsicMakesGenericWithCopy)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Symbol *sin = sym("SIN", S_PROCEDURE, main);
    sin->pkind = 6;
    sin->len = 97;
    sin->type = 2;
    current_scope = main;
    Symbol *g = declare_symbol(S("SIN"), S_GENERIC);
    EXPECT_EQ(g, sin);
    ASSERT_EQ(g->sclass, S_GENERIC);
    Symbol *spec = g->gen.specific;
    ASSERT_NE(spec, nullptr);
    EXPECT_NE(spec, g);
    EXPECT_EQ(spec->sclass, S_PROCEDURE);
    EXPECT_EQ(spec->pkind, 6);
    EXPECT_EQ(spec->len, 97);
    EXPECT_EQ(spec->name, S("SIN"));
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Names, EntryInModuleProcedureIsEnteredInModule)
{
    Scope *m = module("M");
    Scope *p = unit(m, "P", PK_MODULE);
    Scope *q = unit(m, "Q", PK_MODULE);
    current_scope = p;
    Symbol *e = declare_symbol(S("E"), S_ENTRY);
    EXPECT_EQ(e->sclass, S_ENTRY);
    EXPECT_EQ(e->scope_id, m->id);
    EXPECT_EQ(e->entry.procedure, p->own_symbol);
    EXPECT_TRUE(p->own_symbol->flags & ATTR_HAS_ENTRIES);
    EXPECT_TRUE(numbers().empty());

    current_scope = q;
    Symbol *e2 = declare_symbol(S("E"), S_ENTRY);
    EXPECT_EQ(numbers(), std::vector<int>{1029});
    EXPECT_NE(e2, e);
    EXPECT_EQ(e2->sclass, S_ENTRY);
    EXPECT_EQ(e2->entry.procedure, q->own_symbol);
}

TEST_F(Names, ModuleProcedureNames)
{
    Scope *m = module("M");
    Symbol *sin = sym("SIN", S_PROCEDURE, m);
    sin->pkind = 6;
    Symbol *v = sym("V", S_VARIABLE, m);
    Symbol *mp = sym("MP", S_PROCEDURE, m);
    mp->pkind = 8;
    current_scope = m;
    EXPECT_EQ(addsym(S("MP"), S_MODPROC, 1, 0, 0), find_symptr(mp));
    EXPECT_TRUE(numbers().empty());
    addsym(S("SIN"), S_MODPROC, 1, 0, 0);
    EXPECT_EQ(numbers(), std::vector<int>{1038});
    recorded().clear();
    addsym(S("V"), S_MODPROC, 1, 0, 0);
    EXPECT_EQ(numbers(), std::vector<int>{1097});
    EXPECT_TRUE(v->eflags & EATTR_ERROR_REPORTED);
}

TEST_F(Names, ImportTwiceAndImportOfOwnName)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Symbol *t = sym("T", S_TYPE, main);
    Scope *body = unit_scope(main, "F", PK_INTERFACE);
    body->return_scope = main;
    current_scope = body;
    EXPECT_EQ(import_name(S("T")), find_symptr(t));
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(import_name(S("T")), find_symptr(t));
    EXPECT_EQ(numbers(), std::vector<int>{1717});
    recorded().clear();
    import_name(S("F"));
    EXPECT_EQ(numbers(), std::vector<int>{1932});
    recorded().clear();
    EXPECT_EQ(import_name(S("NOPE")), 0u);
    EXPECT_EQ(numbers(), std::vector<int>{1722});

    // Outside an interface body.
    recorded().clear();
    current_scope = main;
    EXPECT_EQ(import_name(S("T")), 0u);
    EXPECT_EQ(numbers(), std::vector<int>{1715});
}

TEST_F(Names, GensymNamesAndLimit)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    current_scope = main;
    gensym_count = 0;
    Symbol *a = symptr_to_symbolptr(gensym("T", S_VARIABLE));
    Symbol *b = symptr_to_symbolptr(gensym("T", S_VARIABLE));
    EXPECT_STREQ(strptr_to_charp(a->name), "_T_TMP_1");
    EXPECT_STREQ(strptr_to_charp(b->name), "_T_TMP_2");
    EXPECT_EQ(a->sclass, S_VARIABLE);
    std::string p60(60, 'P');
    Symbol *c = symptr_to_symbolptr(gensym(p60.c_str(), S_VARIABLE));
    EXPECT_EQ(std::string(strptr_to_charp(c->name)), "_" + p60 + "_TMP_3");
    EXPECT_TRUE(numbers().empty());
    std::string p61(61, 'P');
    EXPECT_PANIC(gensym(p61.c_str(), S_VARIABLE), "gensym name too long");
}

TEST_F(Names, IntrinsicAndNonIntrinsicModulesAreTwinned)
{
    Symbol *i = symptr_to_symbolptr(ideclare_module(S("ISO_C_BINDING"), 1));
    EXPECT_TRUE(i->mod.naming_flags & MODULE_INTRINSIC);
    Symbol *n = symptr_to_symbolptr(ideclare_module(S("ISO_C_BINDING"), 0));
    EXPECT_NE(n, i);
    EXPECT_EQ(i->mod.twin, n);
    EXPECT_FALSE(n->mod.naming_flags & MODULE_INTRINSIC);
    EXPECT_TRUE(numbers().empty());
    ideclare_module(S("ISO_C_BINDING"), 0);
    EXPECT_EQ(numbers(), std::vector<int>{1040});

    // Two plain modules of one name.
    recorded().clear();
    ideclare_module(S("M"), 0);
    ideclare_module(S("M"), 0);
    EXPECT_EQ(numbers(), std::vector<int>{1040});
}

TEST_F(Names, NamelistObjectNamedThrice)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    current_scope = main;
    Symptr g = ideclare_symbol(S("G"), S_NAMELIST);
    Symptr x1 = ngo_symbol(S("X"), g);
    Symptr x2 = ngo_symbol(S("X"), g);
    Symptr x3 = ngo_symbol(S("X"), g);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(x2, x3);
    EXPECT_EQ(numbers(), std::vector<int>{1062});
    int cells = 0;
    for (Symbol_cell *c = symptr_to_symbolptr(g)->group.objects; c != nullptr; c = c->next) {
        EXPECT_EQ(c->sym, symptr_to_symbolptr(x1));
        ++cells;
    }
    EXPECT_EQ(cells, 3);
    Symbol *x = symptr_to_symbolptr(x1);
    EXPECT_EQ(x->sclass, S_VARIABLE);
    EXPECT_TRUE(x->flags & ATTR_IN_NAMELIST);
    EXPECT_NE(x->type, 0u);  // implicitly typed
}

TEST_F(Names, FindComponentOfIntrinsicTypedVariable)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    current_scope = main;
    Symptr r = ideclare_symbol(S("R"), S_VARIABLE);
    EXPECT_EQ(find_component(r, S("RE")), 0u);
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(find_component(r, S("X")), 0u);
    EXPECT_EQ(find_component(r, S("X")), 0u);
    EXPECT_EQ(numbers(), std::vector<int>{1091});
    // The once-only mark is a bit of its own: it neither reads nor sets the
    // bits of VOLATILE and ASYNCHRONOUS given in another scope.
    EXPECT_EQ(symptr_to_symbolptr(r)->eeflags & 0x30000000u, 0u);
}

// A component of a type not yet defined is reported once per object, also
// for an object with VOLATILE given in another scope.
TEST_F(Names, FindComponentOfUndefinedTypeOncePerObject)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    current_scope = main;
    Symbol *t = sym("T", S_TYPE, main);  // no own scope: not yet defined
    Symptr v = ideclare_symbol(S("V"), S_VARIABLE);
    Symbol *vs = symptr_to_symbolptr(v);
    vs->type = find_symptr(t);
    vs->eeflags |= 0x10000000u;
    EXPECT_EQ(find_component(v, S("A")), 0u);
    EXPECT_EQ(find_component(v, S("B")), 0u);
    EXPECT_EQ(numbers(), std::vector<int>{1862});
}

TEST_F(Names, FindComponentThroughParentType)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *ps = named_scope(main, SCOPE_DERIVED_TYPE, "P", S_TYPE);
    Symbol *c = sym("C", S_COMPONENT, ps);
    Scope *es = named_scope(main, SCOPE_DERIVED_TYPE, "E", S_TYPE);
    Symbol *d = sym("D", S_COMPONENT, es);
    es->own_symbol->dt.parent_type = find_symptr(ps->own_symbol);
    current_scope = main;
    Symptr v = ideclare_symbol(S("V"), S_VARIABLE);
    symptr_to_symbolptr(v)->type = find_symptr(es->own_symbol);

    EXPECT_EQ(find_component(v, S("D")), find_symptr(d));
    EXPECT_EQ(find_component(v, S("C")), find_symptr(c));
    EXPECT_EQ(find_component(v, S("P")), find_symptr(ps->own_symbol));
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(find_component(v, S("Z")), 0u);
    EXPECT_EQ(numbers(), std::vector<int>{1093});
}

TEST_F(Names, LoadGenericSymbolKeepsEveryOtherSymbolFindable)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    current_scope = main;
    std::vector<std::string> names;
    for (int k = 0; k < 300; ++k) names.push_back("N" + std::to_string(k));
    // Procedures among many other names, so that probe sequences pass
    // through their slots.
    std::vector<Symbol *> procs;
    for (int k = 0; k < 300; ++k) {
        Symbol *s = declare_symbol(S(names[size_t(k)]), k % 10 == 0 ? S_PROCEDURE : S_VARIABLE);
        if (k % 10 == 0) procs.push_back(s);
    }
    for (int k = 0; k < 300; k += 10) {
        Symbol *g = load_generic_symbol(S(names[size_t(k)]));
        ASSERT_EQ(g->sclass, S_GENERIC);
        EXPECT_EQ(g->gen.specific, procs[size_t(k / 10)]);
    }
    for (int k = 0; k < 300; ++k) {
        Symbol *f = find_in_scope(S(names[size_t(k)]), S_NAME, main, 0, 0);
        ASSERT_NE(f, nullptr) << names[size_t(k)];
        EXPECT_EQ(f->sclass, k % 10 == 0 ? S_GENERIC : S_VARIABLE) << names[size_t(k)];
    }
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Names, TypeDeclarationsOverGenericsAndDefinedTypes)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    current_scope = main;
    Symbol *g = declare_symbol(S("G"), S_GENERIC);
    Symbol *t = declare_symbol(S("G"), S_TYPE);
    EXPECT_EQ(t->sclass, S_TYPE);
    EXPECT_NE(t, g);
    EXPECT_EQ(g->gen.dtype, t);
    EXPECT_EQ(g->gen.dtype_symptr, find_symptr(t));
    EXPECT_EQ(numbers(), std::vector<int>{1787});

    recorded().clear();
    Scope *ds = named_scope(main, SCOPE_DERIVED_TYPE, "D", S_TYPE);
    current_scope = main;
    EXPECT_EQ(declare_symbol(S("D"), S_TYPE), ds->own_symbol);
    EXPECT_EQ(numbers(), std::vector<int>{1034});
}

TEST_F(Names, AddingSpecificsToGenerics)
{
    Scope *m = module("M");
    current_scope = m;
    Symbol *g = declare_symbol(S("G"), S_GENERIC);
    Symptr p = addgen(S("P"), S_MODPROC, g);
    ASSERT_NE(p, 0u);
    EXPECT_TRUE(symptr_to_symbolptr(p)->eeflags & EEATTR_GENERIC_SPECIFIC);
    EXPECT_EQ(addgen(S("P"), S_MODPROC, g), p);
    EXPECT_EQ(numbers(), std::vector<int>{1098});
    int listed = 0;
    for (Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) ++listed;
    EXPECT_EQ(listed, 1);

    // MODULE PROCEDURE G inside generic G of a module: a new specific.
    recorded().clear();
    Symptr own = addgen(S("G"), S_MODPROC, g);
    ASSERT_NE(own, 0u);
    EXPECT_EQ(g->gen.specific, symptr_to_symbolptr(own));
    EXPECT_TRUE(numbers().empty());

    // Outside any module nothing can supply it.
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    current_scope = main;
    Symbol *h = declare_symbol(S("H"), S_GENERIC);
    EXPECT_EQ(addgen(S("H"), S_MODPROC, h), 0u);
    EXPECT_EQ(numbers(), std::vector<int>{1097});
}

TEST_F(Names, ImportAllLinksUsedNamesToTheHost)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Symbol *x = sym("X", S_VARIABLE, main);
    Symbol *t = named_scope(main, SCOPE_DERIVED_TYPE, "T", S_TYPE)->own_symbol;
    Scope *body = unit_scope(global_scope, "F", PK_INTERFACE);
    body->return_scope = main;
    Symbol *bx = sym("X", S_NAME, body);
    Symbol *bt = sym("T", S_TYPE, body);
    Symbol *dummy = sym("D", S_NAME, body);
    dummy->flags = ATTR_DUMMY;
    current_scope = body;
    import_all();
    EXPECT_EQ(body->parent, main);
    EXPECT_EQ(bx->sclass, S_HOSTREF);
    EXPECT_EQ(bx->target, x);
    EXPECT_EQ(bx->hostref.pending_class, uint32_t(S_NAME));
    EXPECT_EQ(bt->sclass, S_IMPREF);
    EXPECT_EQ(bt->target, t);
    EXPECT_EQ(dummy->sclass, S_NAME);
    EXPECT_TRUE(numbers().empty());
    import_all();
    EXPECT_EQ(numbers(), std::vector<int>{1716});
}

TEST_F(Names, StatementFunctionOverHostName)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    sym("X", S_VARIABLE, main);
    current_scope = inner;
    Symbol *lx = get_symbol(S("X"), S_NAME);
    ASSERT_EQ(lx->sclass, S_HOSTREF);
    lx->type = 1;  // a type the uses gave the name while it was a link
    lx->kind = 4;
    EXPECT_EQ(resolve_as_host_or_stmtfn(find_symptr(lx)), find_symptr(lx));
    EXPECT_EQ(lx->sclass, S_NAME);
    EXPECT_EQ(lx->target, nullptr);
    EXPECT_EQ(lx->type, 1u);  // kept by the local statement-function name
    EXPECT_EQ(lx->kind, 4);
    EXPECT_EQ(numbers(), std::vector<int>{1877});
}

} // namespace

// A host name first used like a call and then as a variable: an array of
// the host turns the call into an element reference resolved in the host;
// a scalar stays a link whose use is inconsistent.
TEST_F(Names, CallLikeUseOfHostArrayIsTakenAsVariable)
{
    struct Case {
        bool array;
        std::vector<int> messages;
    } cases[] = {{true, {}}, {false, {1206}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.array);
        Scope *main = unit(global_scope, c.array ? "MAINA" : "MAINS", 1);
        Scope *inner = unit(main, c.array ? "INNERA" : "INNERS", 5);
        Symbol *a = sym("A", S_VARIABLE, main);
        if (c.array) a->ai = reinterpret_cast<arrayinfo *>(a);  // only its presence is read
        current_scope = inner;
        Symbol *link = get_symbol(S("A"), S_PROCEDURE);
        ASSERT_EQ(link->sclass, S_HOSTREF);
        EXPECT_EQ(get_symbol(S("A"), S_VARIABLE), a);
        if (c.array) {
            EXPECT_NE(link->sclass, S_HOSTREF);  // resolved as the host entity
        }
        a->ai = nullptr;
        EXPECT_EQ(numbers(), c.messages);
        recorded().clear();
    }
}

// A host entity used directly as a variable is marked as referenced from
// an inner scope only where its own scope's C function cannot keep it.
TEST_F(Names, DirectHostUseMarksInnerReference)
{
    enum Where { MAIN_VAR, MODULE_VAR, OWN_FUNCTION, FUNCTION_WITH_RESULT, CONSTRUCT_USE };
    struct Case {
        Where where;
        bool marked;
    } cases[] = {
        {MAIN_VAR, true},               // main-program variable from an internal procedure
        {MODULE_VAR, false},            // module variable from a module procedure
        {OWN_FUNCTION, true},           // module function's name as its result, from inside
        {FUNCTION_WITH_RESULT, false},  // the same with a separate result variable
        {CONSTRUCT_USE, false},         // from a construct of its own scope
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.where));
        std::string tag = std::to_string(k++);
        Symbol *f = nullptr;
        Scope *from = nullptr;
        if (c.where == MAIN_VAR || c.where == CONSTRUCT_USE) {
            Scope *main = unit(global_scope, "MAIN" + tag, 1);
            f = sym("V", S_VARIABLE, main);
            from = c.where == MAIN_VAR ? unit(main, "IN" + tag, 5)
                                       : create_new_scope(main, SCOPE_CONSTRUCT, nullptr);
        } else {
            Scope *m = module("M" + tag);
            if (c.where == MODULE_VAR) {
                f = sym("V", S_VARIABLE, m);
                from = unit(m, "MP" + tag, 8);
            } else {
                Scope *mp = unit(m, "V", PK_MODULE);
                f = mp->own_symbol;
                if (c.where == FUNCTION_WITH_RESULT) f->target = sym("R" + tag, S_VARIABLE, mp);
                from = unit(mp, "IN" + tag, 5);
            }
        }
        current_scope = from;
        get_symbol(S("V"), S_VARIABLE);
        EXPECT_EQ((f->flags & ATTR_INNER_REF) != 0, c.marked);
        // Only a function with a separate result variable is no variable.
        EXPECT_EQ(numbers(), c.where == FUNCTION_WITH_RESULT ? std::vector<int>{1036}
                                                              : std::vector<int>{});
        recorded().clear();
    }
}

// A dummy argument of an internal procedure of a separate module procedure
// is seen directly from an interface body inside it, not through a link.
TEST_F(Names, DummyOfInternalOfSeparateProcedureIsSeenDirectly)
{
    struct Case {
        int outer_kind;
        bool linked;
    } cases[] = {{13, false}, {8, true}};
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outer_kind);
        std::string tag = std::to_string(k++);
        Scope *m = module("M" + tag);
        Scope *outer = unit(m, "SP" + tag, c.outer_kind);
        Scope *in = unit(outer, "IN" + tag, 5);
        Symbol *d = sym("D", S_VARIABLE, in);
        Symbol_cell cell{d, nullptr};
        in->own_symbol->proc.dummies = &cell;
        Scope *body = unit(in, "IFACE" + tag, 10);
        current_scope = body;
        Symbol *got = get_symbol(S("D"), S_NAME);
        EXPECT_EQ(got->sclass == S_HOSTREF, c.linked);
        EXPECT_EQ(ultimate_link_target(got), d);
        in->own_symbol->proc.dummies = nullptr;
    }
}

// TYPE T declared in an internal procedure that has so far only named the
// host's T: the IMPLICIT mapping, the procedure's own type and the
// components of its types move to the new type.
TEST_F(Names, TypeDeclaredOverImplicitHostReference)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Symbol *host_t = sym("T", S_TYPE, main);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *imp = host_associate(S("T"), S_IMPREF, inner, host_t, 1, 0, inner);
    ASSERT_EQ(imp->sclass, S_IMPREF);
    ASSERT_EQ(imp->scope_id, inner->id);

    Symptr old_type = find_symptr(host_t);
    if (inner->implicit == nullptr) initialise_implicit_table(inner);
    ASSERT_NE(inner->implicit, nullptr);
    Implicit_letter &q = inner->implicit->letter['Q' - 'A'];
    q.type = old_type;
    q.specified = 1;
    inner->own_symbol->type = old_type;
    Symbol *d = sym("D", S_TYPE, inner);
    Symbol *comp = sym("C", S_COMPONENT, nullptr);
    comp->type = old_type;
    Symbol *other = sym("O", S_COMPONENT, nullptr);
    other->type = 1;  // INTEGER: untouched
    d->dt.first_component = comp;
    comp->comp.next_component = other;
    inner->first_type = inner->last_type = d;

    Symbol *t = symptr_to_symbolptr(addsym(S("T"), S_TYPE, 0, 0, 0));
    EXPECT_EQ(t, imp);
    EXPECT_EQ(t->sclass, S_TYPE);
    Symptr new_type = find_symptr(t);
    EXPECT_EQ(inner->implicit->letter['Q' - 'A'].type, new_type);
    EXPECT_EQ(inner->own_symbol->type, new_type);
    EXPECT_EQ(comp->type, new_type);
    EXPECT_EQ(other->type, 1u);
    EXPECT_EQ(host_t->sclass, S_TYPE);
    EXPECT_TRUE(numbers().empty());
    inner->first_type = inner->last_type = nullptr;
}

// A host type name used with the pending flag (as in a type declaration
// before the scope's own TYPE statements) gets an implicit host reference in
// the using scope itself, for one level of hosts and for two; a later plain
// use settles it as a reference to the host type, a local TYPE statement
// makes it the local type.
TEST_F(Names, PendingTypeUseMakesImplicitHostReferenceInUsingScope)
{
    struct Case {
        const char *what;
        bool two_levels;
        bool declare_after;
        bool used_twice;  // a second use with the pending flag first
    };
    const Case cases[] = {
        {"one level, then used", false, false, false},
        {"one level, then declared", false, true, false},
        {"two levels, then used", true, false, false},
        {"two levels, then declared", true, true, false},
        {"one level, used twice, then declared", false, true, true},
        {"two levels, used twice, then used", true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        Scope *host = c.two_levels ? module("M") : unit(global_scope, "MAIN", PK_MAIN);
        Symbol *host_t = sym("T", S_TYPE, host);
        Scope *middle = c.two_levels ? unit(host, "MP", PK_MODULE) : nullptr;
        Scope *inner = unit(c.two_levels ? middle : host, "INNER", PK_INTERNAL);
        current_scope = inner;

        Symbol *imp = symptr_to_symbolptr(iiget_symbol(S("T"), S_TYPE));
        ASSERT_EQ(imp->sclass, S_IMPREF);
        EXPECT_EQ(imp->scope_id, inner->id);
        // Made for a reference: it settles as one whatever the host
        // name turns out to be.
        EXPECT_EQ(imp->impref.wanted_class, uint32_t(S_REFERENCE));
        if (c.two_levels) {
            // The scope between holds a settled reference to the type.
            ASSERT_NE(imp->target, nullptr);
            EXPECT_EQ(imp->target->sclass, S_REFERENCE);
            EXPECT_EQ(imp->target->scope_id, middle->id);
            EXPECT_EQ(imp->target->target, host_t);
        } else {
            EXPECT_EQ(imp->target, host_t);
        }
        if (c.used_twice) {
            EXPECT_EQ(symptr_to_symbolptr(iiget_symbol(S("T"), S_TYPE)), imp);
            EXPECT_EQ(imp->sclass, S_IMPREF);
        }
        if (c.declare_after) {
            Symbol *t = symptr_to_symbolptr(addsym(S("T"), S_TYPE, 0, 0, 0));
            EXPECT_EQ(t, imp);
            EXPECT_EQ(t->sclass, S_TYPE);
            EXPECT_EQ(t->scope_id, inner->id);
        } else {
            Symbol *t = get_symbol(S("T"), S_TYPE);
            EXPECT_EQ(ultimate_target(t), host_t);
            EXPECT_EQ(imp->sclass, S_REFERENCE);
        }
        EXPECT_EQ(host_t->sclass, S_TYPE);
        EXPECT_TRUE(numbers().empty());
    }
}

// A procedure name used as a variable is accepted only as the result of a
// function it names from inside.
TEST_F(Names, ProcedureNameUsedAsVariable)
{
    struct Case {
        const char *what;
        int pkind;
        bool from_inside;
        std::vector<int> messages;
    } cases[] = {
        {"module function from inside", 8, true, {}},
        {"other module procedure", 8, false, {1036}},
        {"interface body from inside", 10, true, {}},
        {"statement function", 7, false, {1036}},
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string tag = std::to_string(k++);
        Scope *m = module("M" + tag);
        Scope *p = unit(m, "P" + tag, c.pkind);
        Scope *other = unit(m, "Q" + tag, 8);
        current_scope = c.from_inside ? p : other;
        get_symbol(S("P" + tag), S_VARIABLE);
        EXPECT_EQ(numbers(), c.messages);
        recorded().clear();
    }
}

// A variable declared in an ENTRY scope over the subprogram's link that has
// only been an actual argument is no redeclaration.
TEST_F(Names, EntryScopeDeclarationOverActualArgumentLink)
{
    struct Case {
        uint32_t flags;
        std::vector<int> messages;
    } cases[] = {{ATTR_ACTUAL_ARG, {}}, {ATTR_ACTUAL_ARG | ATTR_REFERENCED, {1033}}};
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        std::string tag = std::to_string(k++);
        Scope *main = unit(global_scope, "MAIN" + tag, 1);
        Symbol *x = sym("X", S_VARIABLE, main);
        Scope *sub = unit(main, "SUB" + tag, 5);
        Symbol *link = sym("X", S_HOSTREF, sub);
        link->target = x;
        link->flags = c.flags;
        Scope *e = create_new_scope(sub, SCOPE_ENTRY, nullptr);
        current_scope = e;
        declare_symbol(S("X"), S_VARIABLE);
        EXPECT_EQ(numbers(), c.messages);
        recorded().clear();
    }
}

// An interface body's result type that it does not define is taken from
// the host once the body has had its IMPORT.
TEST_F(Names, InterfaceResultTypeImportedAfterImport)
{
    for (bool imported : {true, false}) {
        SCOPED_TRACE(imported);
        std::string tag = imported ? "1" : "0";
        Scope *main = unit(global_scope, "MAIN" + tag, 1);
        Symbol *host_t = sym("T", S_TYPE, main);
        Scope *body = unit(global_scope, "F" + tag, 10);
        body->return_scope = main;
        current_scope = body;
        if (imported) import_all();
        Symbol *local_t = sym("T", S_TYPE, body);
        Symptr got = addsym(S("T"), S_TYPE, 1, 1, 0);
        if (imported) {
            EXPECT_EQ(got, find_symptr(host_t));
            EXPECT_EQ(local_t->sclass, S_REFERENCE);
        } else {
            EXPECT_EQ(got, find_symptr(local_t));
        }
        EXPECT_TRUE(numbers().empty());
    }
}

// An unclassified name of the program unit used as a variable from a BLOCK
// (or from a construct inside one) becomes that unit's variable: the
// construct scopes see their host directly, with no link between.
TEST_F(Names, UnclassifiedNameUsedAsVariableFromBlock)
{
    for (bool nested_construct : {false, true}) {
        SCOPED_TRACE(nested_construct ? "construct in a BLOCK" : "BLOCK");
        if (nested_construct) {
            TearDown();
            SetUp();
        }
        Scope *main = unit(global_scope, "MAIN", PK_MAIN);
        Symbol *x = sym("X", S_NAME, main);
        current_scope = main;
        begin_scope(SCOPE_BLOCK);
        if (nested_construct) begin_scope(SCOPE_CONSTRUCT);
        Symbol *v = get_symbol(S("X"), S_VARIABLE);
        EXPECT_EQ(v, x);
        EXPECT_EQ(x->sclass, S_VARIABLE);
        EXPECT_EQ(x->scope_id, main->id);
        EXPECT_TRUE(numbers().empty());
    }
}

// MODULE PROCEDURE names: a generic stands for its same-named specific
// when that is a module procedure, an ENTRY of one or a MODULE PROCEDURE
// name; an abstract interface is refused however its kind records it.
TEST_F(Names, ModuleProcedureNameThroughGenericOrAbstractInterface)
{
    enum Named { SPECIFIC_MODULE_PROC, SPECIFIC_ENTRY, SPECIFIC_MODPROC, ABSTRACT_10, ABSTRACT_11 };
    struct Case {
        Named named;
        std::vector<int> messages;
    } cases[] = {
        {SPECIFIC_MODULE_PROC, {}},
        {SPECIFIC_ENTRY, {}},
        {SPECIFIC_MODPROC, {}},
        {ABSTRACT_10, {1620}},  // as set_pclass records an abstract interface
        {ABSTRACT_11, {1620}},  // as module information may record it
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.named));
        Scope *m = module("M" + std::to_string(k++));
        current_scope = m;
        Symbol *want = nullptr;
        if (c.named == ABSTRACT_10 || c.named == ABSTRACT_11) {
            Symbol *a = sym("P", S_PROCEDURE, m);
            a->pkind = c.named == ABSTRACT_10 ? 10 : 11;
            if (c.named == ABSTRACT_10) a->eeflags |= EEATTR_ABSTRACT;
            want = a;
        } else {
            Symbol *mp = sym(c.named == SPECIFIC_ENTRY ? "Q" : "P", S_PROCEDURE, m);
            mp->pkind = 8;
            if (c.named == SPECIFIC_MODULE_PROC) {
                want = mp;
            } else if (c.named == SPECIFIC_ENTRY) {
                want = sym("P", S_ENTRY, m);
                want->entry.procedure = mp;
            } else {
                want = sym("P", S_MODPROC, m);
            }
            Symbol *g = sym("P", S_GENERIC, m);
            g->gen.specific = want;
            ASSERT_EQ(find_in_scope(S("P"), S_MODPROC, m, 0, 0), g);
        }
        EXPECT_EQ(addsym(S("P"), S_MODPROC, 1, 0, 0), find_symptr(want));
        EXPECT_EQ(numbers(), c.messages);
        recorded().clear();
    }
}

// A module entity used in an internal procedure is linked there in the
// same way whether the host has used it already (the host then holds a
// reference) or not.
TEST_F(Names, UseEntityOfHostIsLinkedWhetherOrNotHostUsedIt)
{
    for (bool host_used_it : {false, true}) {
        SCOPED_TRACE(host_used_it);
        std::string tag = host_used_it ? "1" : "0";
        Scope *m = module("M" + tag);
        Symbol *v = sym("V", S_VARIABLE, m);
        Scope *main = unit(global_scope, "MAIN" + tag, 1);
        use(main, m);
        Scope *inner = unit(main, "INNER" + tag, 5);
        if (host_used_it) {
            current_scope = main;
            EXPECT_EQ(get_symbol(S("V"), S_NAME), v);
        }
        current_scope = inner;
        Symbol *got = get_symbol(S("V"), S_NAME);
        EXPECT_EQ(got->sclass, S_HOSTREF);
        EXPECT_EQ(got->scope_id, inner->id);
        EXPECT_EQ(ultimate_link_target(got), v);
        EXPECT_EQ(find_in_own_table(S("V"), inner), got);
        EXPECT_TRUE(numbers().empty());
    }
}

// A host entity other than a type used with the pending flag gets an
// ordinary host-reference link; the link settles on the host entity
// without a message.
TEST_F(Names, PendingUseOfHostVariableMakesOrdinaryLink)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Symbol *x = sym("X", S_VARIABLE, main);
    Scope *inner = unit(main, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *link = symptr_to_symbolptr(iiget_symbol(S("X"), S_NAME));
    ASSERT_EQ(link->sclass, S_HOSTREF);
    EXPECT_EQ(link->hostref.pending_class, uint32_t(S_NAME));
    EXPECT_EQ(link->target, x);
    resolve_as_host(link);
    EXPECT_EQ(ultimate_target(link), x);
    EXPECT_EQ(x->sclass, S_VARIABLE);
    EXPECT_TRUE(numbers().empty());
}

// A declaration inside a derived-type definition of a class the type does
// not hold lands in the enclosing scope, once.
TEST_F(Names, DeclarationInTypeDefinitionLandsInHostOnce)
{
    for (int sclass : {int(S_NAME), int(S_VARIABLE)}) {
        SCOPED_TRACE(sclass);
        std::string tag = std::to_string(sclass);
        Scope *main = unit(global_scope, "MAIN" + tag, 1);
        Scope *def = named_scope(main, SCOPE_DERIVED_TYPE, "T" + tag, S_TYPE);
        current_scope = def;
        uint32_t before = n_symbols;
        Symbol *got = symptr_to_symbolptr(addsym(S("Y"), sclass, 0, 0, 0));
        EXPECT_EQ(n_symbols, before + 1);
        EXPECT_EQ(got->scope_id, main->id);
        EXPECT_EQ(got->sclass, sclass);
        EXPECT_EQ(find_in_own_table(S("Y"), main), got);
        EXPECT_TRUE(numbers().empty());
    }
}

// Walks up a circle of parent types, or along a circle of a generic's
// specifics, end in an internal error.
TEST_F(Names, CircularChainsEndInInternalError)
{
    Scope *main = unit(global_scope, "MAIN", PK_MAIN);
    Scope *def = named_scope(main, SCOPE_DERIVED_TYPE, "T", S_TYPE);
    Symbol *t = def->own_symbol;
    t->dt.parent_type = find_symptr(t);
    Symbol *x = sym("X", S_VARIABLE, main);
    x->type = find_symptr(t);
    current_scope = main;
    EXPECT_PANIC(find_component(find_symptr(x), S("C")), "run in a circle");
    current_scope = def;
    EXPECT_PANIC(ideclare_symbol(S("G"), S_GENERIC), "run in a circle");

    current_scope = main;
    Symbol *g = sym("H", S_GENERIC, main);
    Symbol_cell second{sym("B", S_PROCEDURE, main), nullptr};
    Symbol_cell first{sym("A", S_PROCEDURE, main), &second};
    second.next = &first;
    g->gen.specifics = &first;
    EXPECT_PANIC(addgen(S("Q"), S_PROCEDURE, g), "Specifics of H run in a circle");
}
