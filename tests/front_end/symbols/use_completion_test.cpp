// Completion of a USE statement (end_use_statement) and the NAMELIST step
// of the end of a scope (iref_namelist_syms).
#include <gtest/gtest.h>

#include <functional>

#include "death_test.h"
#include "module_loader_fixture.h"
#include "symbol_fixtures.h"

#include "core/alloc.h"
#include "symbols/module_use.h"
#include "symbols/scope_checks.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/use_completion.h"

using namespace symbol_fixtures;
namespace ml = module_loader;

namespace {

using UseCompletion = ml::Symbols_with_loader;

// A subprogram under the global scope, made current.
Scope *unit(const std::string &name, int pkind = PK_EXTERNAL)
{
    // Leaves the new unit as current_scope. use_module and end_use_statement are given no scope,
    // so a test has to call this, or set current_scope itself, before its USE.
    Scope *s = unit_scope(global_scope, name, pkind);
    current_scope = s;
    return s;
}

// The entity of a module by name.
Symbol *in_module(const std::string &module, const std::string &name)
{
    // Two lookups: first the module symbol in the global scope, then the name in that module's own
    // scope. The tests call it only after a USE of the module.
    Symbol *m = find_in_scope(S(module), S_MODULE, global_scope, 0, 0);
    return find_in_scope(S(name), S_NAME, find_scope(m), 1, 0);
}

// USE module [, ONLY: items]: items are "local=>use" or "name".
Symptr use_statement(const std::string &module, const std::vector<std::string> &items = {},
                     bool only = false)
{
    // A zero result is passed straight back, so callers can assert on it and no item or completion
    // step runs for a USE that failed to start.
    Symptr m = use_module(S(module), only ? 1 : 0, 0);
    if (m == 0) return 0;
    for (const std::string &item : items) {
        // For "LX=>X" the arrow is at 2, so the use name is substr(4), "X", and the local name is
        // substr(0, 2), "LX". Nothing is trimmed: blanks around the arrow would become part of the
        // names.
        size_t arrow = item.find("=>");
        if (arrow == std::string::npos)
            use_list(m, S(item), 0);
        else
            use_list(m, S(item.substr(arrow + 2)), S(item.substr(0, arrow)));
    }
    // Completion comes after the last item, because the ONLY list and the renames decide which of
    // the unit's names it may resolve.
    end_use_statement(m);
    return m;
}

// The common module of the tables: a variable X, a module procedure PR, an
// intrinsic function IN and an intrinsic subroutine SI, a defined type T, a
// generic G with a same-named type, and a generic G2.
void define_common_module()
{
    ml::define_module("M", [] {
        // The body takes its scope from current_scope, which must be the module's own scope when
        // the body runs.
        Scope *m = current_scope;
        sym("X", S_VARIABLE, m);
        sym("PR", S_PROCEDURE, m)->pkind = PK_MODULE;
        Symbol *in = sym("IN", S_PROCEDURE, m);
        in->pkind = PK_INTRINSIC;
        // The tables below give their typed local procedures type 3 as well. IN has that type and
        // SI has type 8, and that is the difference the two intrinsic rows turn on.
        in->type = 3;
        in->len = 7;  // its generic number
        in->proc.intrinsic_index = 40;
        Symbol *si = sym("SI", S_PROCEDURE, m);
        si->pkind = PK_INTRINSIC;
        si->type = 8;
        si->proc.intrinsic_index = 41;
        Symbol *t = sym("T", S_TYPE, m);
        // An own scope is what marks a type as defined in these tests; the row "type not yet
        // defined" uses a local T without one.
        t->dt.own_scope = create_new_scope(m, SCOPE_DERIVED_TYPE, nullptr);
        Symbol *g = sym("G", S_GENERIC, m);
        Symbol *gt = sym("G", S_TYPE, m);
        gt->dt.own_scope = create_new_scope(m, SCOPE_DERIVED_TYPE, nullptr);
        // G names two symbols in one scope. The generic is tied to its type both by pointer and by
        // symptr, and the two must denote the same symbol.
        g->gen.dtype = gt;
        g->gen.dtype_symptr = find_symptr(gt);
        sym("G2", S_GENERIC, m);
    });
}

} // namespace

// ---------------------------------------------------------------------------

TEST_F(UseCompletion, NamesMetBeforeTheUse)
{
    struct Case {
        const char *what;
        const char *name;
        // Called after the unit exists and before the USE, so the symbol is already in the scope
        // when completion walks over the names met so far.
        std::function<Symbol *(Scope *)> make;  // the local symbol, in the unit
        const char *target;                     // M's entity it refers to, or null
        // The exact list of message numbers expected for the row; an empty list means the USE must
        // be silent.
        std::vector<int> messages;
    };
    auto plain = [](const char *name, int sclass) {
        // The inner lambda copies the name pointer and the class, since it runs long after plain
        // has returned. The pointer stays valid because the rows pass string literals.
        return [=](Scope *u) { return sym(name, sclass, u); };
    };
    Case cases[] = {
        {"unclassified name", "X", plain("X", S_NAME), "X", {}},
        {"unclassified dummy argument", "X",
         [](Scope *u) {
             Symbol *l = sym("X", S_NAME, u);
             // The flag is the only difference from the first row, and it turns a silent import
             // into message 1179 with the name left as it was.
             l->flags |= ATTR_DUMMY;
             return l;
         },
         nullptr, {1179}},
        {"local variable", "X", plain("X", S_VARIABLE), nullptr, {1180}},
        {"function result", "X",
         [](Scope *u) {
             Symbol *l = sym("X", S_VARIABLE, u);
             // Apart from the storage class this is the local variable of the row above, yet the
             // message is 1178 instead of 1180.
             l->storage_class = 4;
             return l;
         },
         nullptr, {1178}},
        {"type not yet defined", "T", plain("T", S_TYPE), "T", {}},
        {"type defined here", "T",
         [](Scope *u) {
             Symbol *l = sym("T", S_TYPE, u);
             l->dt.own_scope = create_new_scope(u, SCOPE_DERIVED_TYPE, nullptr);
             return l;
         },
         nullptr, {1180}},
        {"procedure of no kind or type", "PR", plain("PR", S_PROCEDURE), "PR", {}},
        {"typed procedure, module procedure", "PR",
         [](Scope *u) {
             Symbol *l = sym("PR", S_PROCEDURE, u);
             // Having a type is enough to make the local procedure conflict with a module
             // procedure; the row before, without a type, becomes a reference.
             l->type = 3;
             return l;
         },
         nullptr, {1180}},
        {"typed procedure, intrinsic function", "IN",
         [](Scope *u) {
             Symbol *l = sym("IN", S_PROCEDURE, u);
             // The same typed local as in the row for PR, but here the module's entity is an
             // intrinsic function, so it becomes a reference without a message.
             l->type = 3;
             return l;
         },
         "IN", {}},
        {"typed procedure, intrinsic subroutine", "SI",
         [](Scope *u) {
             Symbol *l = sym("SI", S_PROCEDURE, u);
             // Against an intrinsic subroutine the typed local is refused again with 1180.
             l->type = 3;
             return l;
         },
         nullptr, {1180}},
        {"host-reference link", "X", plain("X", S_HOSTREF), "X", {}},
        {"implicit host reference", "T",
         [](Scope *u) {
             // Made from a name met first, as host association makes them.
             Symbol *l = sym("T", S_NAME, u);
             l->sclass = S_IMPREF;
             return l;
         },
         "T", {}},
        {"reference that reaches nothing yet", "X", plain("X", S_REFERENCE), "X", {}},
        {"generic over a generic", "G2", plain("G2", S_GENERIC), nullptr, {}},
        {"name the module lacks", "Z", plain("Z", S_NAME), nullptr, {}},
    };
    define_common_module();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        // Each row gets a fresh unit, U0, U1 and so on, so a symbol left by one row can't be met
        // by the next. The module M is shared by all rows.
        Scope *u = unit("U" + std::to_string(n++));
        Symbol *l = c.make(u);
        // Saved before the USE because completion may overwrite sclass. In the row that starts as
        // S_REFERENCE the class can't show a change, so there the target check carries the test.
        uint8_t old_class = l->sclass;
        ASSERT_NE(use_statement("M"), 0u);
        EXPECT_EQ(numbers(), c.messages);
        if (c.target != nullptr) {
            EXPECT_EQ(l->sclass, S_REFERENCE);
            EXPECT_EQ(l->target, in_module("M", c.target));
        } else {
            // A null target covers names refused with a message and names left alone silently,
            // such as the generic over a generic. In both cases the class must survive.
            EXPECT_EQ(l->sclass, old_class);
        }
        // Completing a USE must leave the using unit current, whatever scopes were entered on the
        // way.
        EXPECT_EQ(current_scope, u);
    }
}

TEST_F(UseCompletion, TypeNamedByAGenericBecomesAReferenceToTheType)
{
    define_common_module();
    unit("U");
    Symbol *l = sym("G", S_TYPE, current_scope);
    use_statement("M");
    ASSERT_EQ(l->sclass, S_REFERENCE);
    ASSERT_NE(l->target, nullptr);
    EXPECT_EQ(l->target->sclass, S_TYPE);
    // The name G stands for two symbols in M, so the target is identified by its class and its
    // scope. X serves only to supply the scope id of M.
    EXPECT_EQ(l->target->scope_id, in_module("M", "X")->scope_id);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(UseCompletion, OnlyAndRenamesDecideWhatIsMadeVisible)
{
    struct Case {
        const char *what;
        std::vector<std::string> items;
        // When false, the items are plain renames and the rest of the module stays visible under
        // its own names.
        bool only;
        const char *local;   // the name met before the USE
        const char *target;  // M's entity it then refers to, or null: untouched
    } cases[] = {
        {"in the ONLY list", {"X"}, true, "X", "X"},
        {"not in the ONLY list", {"X"}, true, "PR", nullptr},
        {"renamed in the ONLY list", {"LX=>X"}, true, "LX", "X"},
        {"the use name of a rename", {"LX=>X"}, false, "X", nullptr},
        {"the local name of a rename", {"LX=>X"}, false, "LX", "X"},
        {"another name beside a rename", {"LX=>X"}, false, "PR", "PR"},
    };
    define_common_module();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        Scope *u = unit("U" + std::to_string(n++));
        Symbol *l = sym(c.local, S_NAME, u);
        ASSERT_NE(use_statement("M", c.items, c.only), 0u);
        if (c.target != nullptr) {
            EXPECT_EQ(l->sclass, S_REFERENCE);
            EXPECT_EQ(l->target, in_module("M", c.target));
        } else {
            // An untouched name stays unclassified. With "LX=>X" the name X itself stays so,
            // because M's X is then visible only as LX.
            EXPECT_EQ(l->sclass, S_NAME);
        }
        EXPECT_TRUE(numbers().empty());
    }
}

TEST_F(UseCompletion, HostAssociatedNameIsRetargetedSilently)
{
    define_common_module();
    Scope *host = unit("H");
    Symbol *hx = sym("X", S_VARIABLE, host);
    Scope *inner = unit_scope(host, "INNER", PK_INTERNAL);
    Symbol *l = reference("X", inner, hx);
    // unit left H current; the USE has to belong to the inner scope, where the reference lives.
    current_scope = inner;
    use_statement("M");
    EXPECT_EQ(l->sclass, S_REFERENCE);
    EXPECT_EQ(l->target, in_module("M", "X"));
    // Only the inner reference moves to M's X. The host's variable may have other users and must
    // keep its class.
    EXPECT_EQ(hx->sclass, S_VARIABLE);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(UseCompletion, NameMetThroughTheHostBeforeTheUse)
{
    // The front end's own entry of a host entity's use, then the USE.
    define_common_module();
    Scope *host = unit("H");
    Symbol *hx = declare_symbol(S("X"), S_VARIABLE);
    Scope *inner = begin_scope(SCOPE_PROGRAM_UNIT);
    Symbol *own = sym("INNER", S_PROCEDURE, host);
    own->pkind = PK_INTERNAL;
    // The scope and its symbol are linked in both directions, by pointer here and by scope id on
    // the next line.
    inner->own_symbol = own;
    own->proc.own_scope_id = inner->id;
    Symbol *l = get_symbol(S("X"), S_NAME);
    // The lookup must have made a separate entry in the inner scope. If it returned the host's own
    // symbol, the USE would have nothing local to retarget.
    ASSERT_NE(l, hx);
    ASSERT_EQ(l->scope_id, inner->id);
    use_statement("M");
    EXPECT_EQ(l->sclass, S_REFERENCE);
    EXPECT_EQ(ultimate_target(l), in_module("M", "X"));
    // A fresh lookup has to agree with the entry made before the USE, or earlier and later
    // mentions of X would mean different entities.
    EXPECT_EQ(findsym(S("X"), S_NAME), in_module("M", "X"));
    EXPECT_TRUE(numbers().empty());
}

TEST_F(UseCompletion, TwoModulesGivingOneName)
{
    // M1 and M2 each have their own X, a generic GEN and the intrinsic
    // ABS; M1's X is known before M2 is used.
    for (const char *name : {"M1", "M2"}) {
        ml::define_module(name, [] {
            Scope *m = current_scope;
            sym("X", S_VARIABLE, m);
            sym("GEN", S_GENERIC, m);
            Symbol *a = sym("ABS", S_PROCEDURE, m);
            a->pkind = PK_INTRINSIC;
            // Both modules give ABS the same intrinsic index, so the two symbols stand for one
            // intrinsic and cause no clash.
            a->proc.intrinsic_index = 3;
        });
    }
    Scope *u = unit("U");
    Symbol *x = sym("X", S_NAME, u);
    Symbol *gen = sym("GEN", S_NAME, u);
    Symbol *abs = sym("ABS", S_NAME, u);
    use_statement("M1");
    ASSERT_EQ(x->sclass, S_REFERENCE);
    ASSERT_EQ(x->target, in_module("M1", "X"));
    ASSERT_EQ(gen->target, in_module("M1", "GEN"));
    ASSERT_EQ(abs->target, in_module("M1", "ABS"));
    // The record isn't cleared after this, so the single 1177 expected below is the total for both
    // USE statements.
    EXPECT_TRUE(numbers().empty());

    use_statement("M2");
    // Only X clashes; the lookup saw M2's USE alone (no ambiguity report).
    EXPECT_EQ(numbers(), std::vector<int>{1177});
    EXPECT_NE(recorded()[0].line.find("X refers to symbols from different modules "
                                      "(X in M2 and X in M1)"),
              std::string::npos)
        << recorded()[0].line;
    EXPECT_EQ(x->target, in_module("M1", "X"));  // keeps its state
    // Two generics of one name raise no message, and the local name goes on referring to the first
    // one.
    EXPECT_EQ(gen->target, in_module("M1", "GEN"));
    // The older USE is attached again.
    ASSERT_NE(u->use_list, nullptr);
    ASSERT_NE(u->use_list->next, nullptr);
    // The list has the newest USE first, so M2 is at the head and M1 follows it. The module is
    // recognised by comparing its id with the scope id of M1's X.
    EXPECT_EQ(u->use_list->next->module->id, in_module("M1", "X")->scope_id);
}

TEST_F(UseCompletion, OneEntityThroughTwoModulesIsNoClash)
{
    ml::define_module("BASE", [] { sym("X", S_VARIABLE, current_scope); });
    for (const char *name : {"M1", "M2"})
        ml::define_module(name, [] { use_statement("BASE"); });
    Scope *u = unit("U");
    Symbol *x = sym("X", S_NAME, u);
    use_statement("M1");
    use_statement("M2");
    EXPECT_EQ(x->sclass, S_REFERENCE);
    // X is reached through a module that itself got it by USE, so the test follows the references
    // to the end instead of comparing the direct target.
    EXPECT_EQ(ultimate_target(x), in_module("BASE", "X"));
    EXPECT_TRUE(numbers().empty());
    // Two modules use BASE, but it's loaded once; a second copy would give a second X and a false
    // clash.
    EXPECT_EQ(ml::loads("BASE"), 1);
}

TEST_F(UseCompletion, UnitImportingItsOwnName)
{
    // A module procedure F of module N uses module M, which has an F too.
    ml::define_module("M", [] { sym("F", S_PROCEDURE, current_scope)->pkind = PK_MODULE; });
    ml::define_module("N", [] {
        Scope *n = current_scope;
        Scope *f = unit_scope(n, "F", PK_MODULE);
        // F must be current while it uses M, and N is put back afterwards because the rest of the
        // module's processing expects its own scope.
        current_scope = f;
        use_statement("M");
        current_scope = n;
    });
    unit("P", PK_MAIN);
    use_statement("N");
    EXPECT_EQ(numbers(), std::vector<int>{1176});
    // The message names F and M: it comes from the USE inside the module procedure, not from P's
    // USE of N.
    EXPECT_NE(recorded()[0].line.find("USE M in program-unit F imports symbol F"),
              std::string::npos)
        << recorded()[0].line;
}

TEST_F(UseCompletion, ZeroIsIgnoredAndAnUnknownModuleIsAnInternalError)
{
    define_common_module();
    unit("U");
    end_use_statement(0);
    EXPECT_TRUE(numbers().empty());
    // M is entered as a symbol here without any use_module call, so there is no USE for
    // end_use_statement to complete and it must panic.
    Symbol *m = ml::enter_module("M");
    EXPECT_PANIC(end_use_statement(find_symptr(m)), "ENDUSE - bad context");
}

// ---------------------------------------------------------------------------
// NAMELIST objects.

namespace {

Symbol *group_of(const std::string &name, Scope *s, const std::vector<Symbol *> &objects)
{
    Symbol *g = sym(name, S_NAMELIST, s);
    // tail points at the link to fill next: first group.objects, then the next field of the last
    // cell. This keeps the objects in the order given, so {v, w} gives v followed by w.
    Symbol_cell **tail = &g->group.objects;
    for (Symbol *o : objects) {
        Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *c = Symbol_cell{o, nullptr};
        *tail = c;
        tail = &c->next;
    }
    return g;
}

int cells(const Symbol_cell *c)
{
    int n = 0;
    for (; c != nullptr; c = c->next) ++n;
    return n;
}

} // namespace

TEST_F(UseCompletion, NamelistObjectsOfASubprogramAreMarkedOnce)
{
    Scope *u = unit("SUB");
    Symbol *v = sym("V", S_VARIABLE, u);
    Symbol *w = sym("W", S_VARIABLE, u);
    Symbol *g1 = group_of("G1", u, {v, w});
    Symbol *g2 = group_of("G2", u, {w});
    iref_namelist_syms(g1);
    iref_namelist_syms(g2);
    EXPECT_TRUE(v->flags & ATTR_INNER_REF);
    EXPECT_TRUE(w->flags & ATTR_INNER_REF);
    // W is in both groups, so three mentions must yield two cells, one for V and one for W. Adding
    // both lists keeps the test independent of which one receives a cell.
    EXPECT_EQ(cells(u->own_symbol->proc.host_list1) + cells(u->own_symbol->proc.host_list2), 2);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(UseCompletion, NamelistObjectsOfAModuleAreNotMarked)
{
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "MOD", S_MODULE);
    current_scope = m;
    Symbol *v = sym("V", S_VARIABLE, m);
    Symbol *f = sym("F", S_PROCEDURE, m);  // without a result variable
    Symbol *h = sym("H", S_PROCEDURE, m);
    // The target gives H a result variable, the one thing that sets it apart from F.
    h->target = sym("HR", S_VARIABLE, m);
    iref_namelist_syms(group_of("G", m, {v, f, h}));
    EXPECT_FALSE(v->flags & ATTR_INNER_REF);
    // F is the exception in a module: with no result variable the procedure itself is marked,
    // while V and H stay unmarked.
    EXPECT_TRUE(f->flags & ATTR_INNER_REF);
    EXPECT_FALSE(h->flags & ATTR_INNER_REF);
}
