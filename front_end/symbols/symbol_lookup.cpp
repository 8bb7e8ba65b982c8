// Name and scope lookup.
#include "symbols/symbol_lookup.h"

#include <unordered_map>

#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbols.h"
#include "symbols/use_index.h"

// For an intrinsic procedure the deciding test is a nonzero len. Two members of this family that
// arrive from different modules may share one name, and use_symbol settles which of them is kept.
bool generic_family(const Symbol *s)
{
    return s->sclass == S_GENERIC || (is_intrinsic_proc(s) && s->len != 0);
}

namespace {

[[noreturn]] void use_list_circle(const Scope *s)
{
    Panic("USE list of $P runs in a circle", s);
}

// A chain of USE lists longer than the number of scopes passes some module
// twice: the modules use each other.
[[noreturn]] void use_chain_circle()
{
    Panic("USE lists of modules lead back to themselves");
}

// The global scope counts only when it is itself the current scope; as a mere ancestor it gives
// false. find_in_scope relies on this to match a scope's own name only from inside that scope.
bool is_current_or_ancestor(const Scope *s)
{
    if (s == current_scope) return true;
    if (s == global_scope) return false;
    for (const Scope *a = current_scope != nullptr ? current_scope->parent : nullptr; a != nullptr;
         a = a->parent)
        if (a == s) return true;
    return false;
}

// These three classes keep their access in fields of their own, so the plain access field is not
// enough for them. Only an explicit PRIVATE counts; an entity whose access was left to the
// module's default is not private here.
bool is_private_listed_entity(const Symbol *e)
{
    return (e->sclass == S_GENERIC && e->gen.gen_access == ACCESS_PRIVATE) ||
           (e->sclass == S_NAMELIST && e->group.group_access == ACCESS_PRIVATE) ||
           (e->sclass == S_TYPE && e->dt.type_access == ACCESS_PRIVATE);
}

// Whether one entry of the name passes the tests of find_in_scope.
bool entry_passes(const Symbol *e, int w, int strict, int mode)
{
    int c = e->sclass;
    if (c == S_COMMON && w != S_COMMON && w != S_PARAMETER) return false;
    // The component-like classes form a world of their own: a search for one of them accepts only
    // these classes and generics, and the branches below keep components out of other searches.
    if (w == S_COMPONENT || w == S_TBP || w == S_PROC_COMPONENT || w == S_TYPE_PARAM) {
        if (c != S_GENERIC && c != S_COMPONENT && c != S_TBP && c != S_PROC_COMPONENT &&
            c != S_TYPE_PARAM)
            return false;
    } else if (w == S_COMMON) {
        if (c != S_COMMON && c != S_PARAMETER) return false;
    } else if (c == S_COMPONENT || c == S_TBP || c == S_PROC_COMPONENT) {
        return false;
    }
    // A strict search passes over labels, implied-DO variables and construct names, so that they
    // are not seen from a scope further in. A construct name still passes when a construct is what
    // is wanted.
    if (strict && (c == S_LABEL || c == S_IDOVAR || (c == S_CONSTRUCT && w != S_CONSTRUCT)))
        return false;
    // Modes 1 and 2 show the scope as a user of it would see it. Mode 1 drops whatever is private;
    // mode 2 lets a reference through whatever its access, leaving the caller to judge it, and
    // skips the private tests for classes numbered above S_REFERENCE. Common blocks and modules
    // are dropped in both.
    if (mode == 1 || mode == 2) {
        if (mode == 2 && c == S_REFERENCE) return true;
        if (!(mode == 2 && c > S_REFERENCE)) {
            if (is_private_listed_entity(e)) return false;
            if (c >= S_NAME && e->access == ACCESS_PRIVATE) return false;
        }
        if (c == S_COMMON || c == S_MODULE) return false;
    }
    return true;
}

// The first entry of the scope's table named `name` that passes.
Symbol *probe_scope(const Scope *s, Stringptr name, int w, int strict, int mode)
{
    if (s->hash == nullptr) return nullptr;  // a record not made by create_new_scope
    uint32_t mask = s->hash_mask;
    // One name may have several entries of different classes, so the probe goes on past an entry
    // that fails the tests and ends at the first empty slot. The table must therefore always keep
    // an empty slot.
    uint32_t i = probe_start(name, mask), step = probe_step(name, mask);
    for (Symbol *e; (e = s->hash[i]) != nullptr; i = (i + step) & mask)
        if (e->name == name && entry_passes(e, w, strict, mode)) return e;
    return nullptr;
}

// The own symbol of the scope whose id the symbol carries, or null.
Symbol *module_of(const Symbol *s)
{
    return s->scope_id != 0 && s->scope_id <= scope_number ? get_scope(s->scope_id)->own_symbol
                                                           : nullptr;
}

bool default_access_private(const Scope *m)
{
    return m->own_symbol != nullptr && m->own_symbol->sclass == S_MODULE &&
           m->own_symbol->mod.default_access == ACCESS_PRIVATE;
}

// The comparison comes before the circle check, so a symbol that is in the list is found even if
// the list is damaged further on.
bool in_list(const Symbol_cell *list, const Symbol *s)
{
    Cycle_check<const Symbol_cell> check;
    for (const Symbol_cell *c = list; c != nullptr; c = c->next) {
        if (c->sym == s) return true;
        if (check.circle(c)) Panic("List of $X runs in a circle", s);
    }
    return false;
}

// What the USE lists of used modules gave during one walk.  A module
// reached along several USE paths (a module used by two of the modules a
// scope uses) always gives the same answer, so each one is searched once:
// the walk stays linear in the number of modules however the modules use
// each other, and a fault found behind a module is reported once.  A
// module met again while its own USE list is being searched uses itself,
// which is an internal error.
template <class Answer> struct Module_memo {
    struct Entry {
        Answer answer;
        bool done;
    };
    // By module scope id and the name sought, where the name varies along
    // the walk.
    std::unordered_map<uint64_t, Entry> entries;

    // The scope id fills the upper 32 bits and the name the lower 32, so id 3 with name 17 gives 3
    // * 2^32 + 17. Walks that seek one fixed name or entity pass 0 as the name.
    static uint64_t key(const Scope *m, Stringptr name) { return uint64_t(m->id) << 32 | name; }
    // The answer recorded for the module, or null while there is none.
    const Entry *find(const Scope *m, Stringptr name) const
    {
        auto it = entries.find(key(m, name));
        if (it == entries.end()) return nullptr;
        if (!it->second.done) use_chain_circle();
        return &it->second;
    }
    // Must be called before the module's own USE list is searched and be matched by finish. Until
    // then the entry is marked as not done, which is how find notices a module that leads back to
    // itself. The returned key stays good while nested searches add entries; an iterator could be
    // lost to a rehash.
    uint64_t start(const Scope *m, Stringptr name)
    {
        uint64_t k = key(m, name);
        entries[k] = Entry{Answer{}, false};
        return k;
    }
    void finish(uint64_t k, Answer a) { entries[k] = Entry{a, true}; }
};

using Lookup_memo = Module_memo<Symbol *>;

// One walk of a lookup through USE lists, for one name.
struct Lookup_walk {
    Lookup_memo memo;
    // When the walk began, the name had been entered into no table (nor
    // was it the local name of a rename, or the name of the current scope
    // or a host): no module's table can give it, since a name is noted
    // before it is entered.  The walk then probes no module's table; it
    // still reads the renames, and the USE lists behind modules not yet
    // ended, where a module that uses itself is reported.
    bool unseen;
};

void lookup_uselist_at(Stringptr n, int w, Use_node *list, Symbol **result, Symbol **second,
                       Lookup_walk &walk);

// A search of a used module's own USE list, on behalf of a lookup one level
// further out.
Symbol *search_module_uselist(Stringptr n, int w, const Scope *m, Lookup_walk &walk)
{
    // The memo is asked before the shortcut below, so that a module still being searched is
    // reported as a circle. Name 0 serves as the key because one walk seeks one name only.
    if (const Lookup_memo::Entry *e = walk.memo.find(m, 0)) return e->answer;
    // A name no table or rename has ever held is found behind no ended
    // module.  The renames read on the way may have noted the name since
    // the walk began, so it is asked afresh.
    if (walk.unseen && use_list_sealed(m) && !use_lookup_may_find(n)) return nullptr;
    uint64_t at = walk.memo.start(m, 0);
    Symbol *result = nullptr, *second = nullptr;
    lookup_uselist_at(n, w, m->use_list, &result, &second, walk);
    // A second entity is handed back only while strange_scoping_kluge is set, and a nested search
    // has no way to pass two entities outward.
    if (second != nullptr) Panic("find_in_uselist: unexpected badness");
    walk.memo.finish(at, result);
    return result;
}

// Offers use_symbol what each USE statement gives for the name, and recurses through
// search_module_uselist for modules that do not hold it themselves. When use_symbol reports a
// clash the function returns without storing found, so *result keeps the caller's value; callers
// set it and *second to null beforehand.
void lookup_uselist_at(Stringptr n, int w, Use_node *list, Symbol **result, Symbol **second,
                       Lookup_walk &walk)
{
    if (w == S_MODULE) {
        *result = nullptr;
        return;
    }
    Symbol *resolved = nullptr, *found = nullptr;
    Cycle_check<Use_node> nodes;
    for (Use_node *u = list; u != nullptr; u = u->next) {
        if (nodes.circle(u)) use_list_circle(current_scope);

        // Renames: a local name gives its entity; a use name hides the name.
        Symbol *candidate = nullptr;
        // The renames are read even for an unseen name, since the entity they give may lie under
        // another name in the module.
        const Rename_index &ix = renames_of(u, current_scope);
        if (auto it = ix.by_local.find(n); it != ix.by_local.end()) {
            // Every item of the local name is used (USE M, ONLY: A met twice
            // gives two); the first in list order gives the candidate.
            for (auto r = it->second.rbegin(); r != it->second.rend(); ++r) {
                if (candidate == nullptr) candidate = (*r)->entity;
                (*r)->used = 1;
            }
        }
        // After USE M, X => A the name A is a use name: looking up A skips M's own A for this USE
        // statement, while looking up X gets the entity through by_local.
        bool hidden = ix.use_names.count(n) != 0;

        Scope *m = u->module;
        if (!hidden && u->only == 0 && m != nullptr) {
            // An unseen name is in no table: the module's own is not probed.
            Symbol *direct = walk.unseen ? nullptr : find_in_scope(n, w, m, 1, 0);
            // The entry found may stand for an entity of another scope. The second search in mode
            // 2 then returns a PRIVATE reference itself instead of its target, so that the access
            // given in this module decides, not the access in the entity's home.
            if (direct != nullptr && direct->scope_id != m->id) direct = find_in_scope(n, w, m, 1, 2);
            if (direct != nullptr) {
                // An entry that is passed over still ends the search of this module: its USE list
                // is read only when its own table gave nothing, so a private name is not replaced
                // by one from further behind.
                bool passed_over = (direct->sclass >= S_NAME && direct->access == ACCESS_PRIVATE) ||
                                   direct->sclass == S_COMMON || direct->sclass == S_MODULE ||
                                   is_private_listed_entity(direct);
                if (!passed_over && !use_symbol(direct, &resolved, &found, result, second, n))
                    return;
            } else if (m->use_list != nullptr && !default_access_private(m)) {
                Symbol *further = search_module_uselist(n, w, m, walk);
                if (further != nullptr &&
                    !use_symbol(further, &resolved, &found, result, second, n))
                    return;
            }
        }
        if (candidate != nullptr && !use_symbol(candidate, &resolved, &found, result, second, n))
            return;
    }
    *result = found;
}

// Tells whether p is the procedure recorded in the generic's specific field, in which case the
// generic can stand for both.
bool same_named_specific_is(const Symbol *g, const Symbol *p)
{
    return g->sclass == S_GENERIC && g->gen.specific == p;
}

using Name_memo = Module_memo<Stringptr>;

// The reverse of a lookup: from the entity x to the name it has through this list. The first USE
// statement that gives a name wins; within one, renames come first, then the module's own x, then
// what the module itself uses. *module and *use_name are written only on success.
Stringptr name_from_use_at(Use_node *list, Symbol *x, Scope **module, Stringptr *use_name,
                           Name_memo &memo)
{
    Cycle_check<Use_node> nodes;
    for (Use_node *u = list; u != nullptr; u = u->next) {
        if (nodes.circle(u)) use_list_circle(current_scope);
        bool blocked = false;
        Cycle_check<Rename> renames;
        for (Rename *r = u->renames; r != nullptr; r = r->next) {
            if (renames.circle(r)) use_list_circle(current_scope);
            Symbol *e = r->entity;
            // A generic also answers for the specific procedure or derived type recorded in it,
            // because that entity is reached here under the generic's name.
            if (e == x || (e != nullptr && e->sclass == S_GENERIC &&
                           (e->gen.specific == x || e->gen.dtype == x))) {
                if (module != nullptr) *module = u->module;
                if (use_name != nullptr) *use_name = r->use_name;
                return r->local_name;
            }
            // Here the name of x is the local name of some other entity. With USE M, A => B the
            // name A means B, so M's own A cannot be called A through this statement.
            if (r->local_name == x->name) blocked = true;
        }
        if (u->only != 0) continue;
        Scope *m = u->module;
        if (m == nullptr) continue;
        if (!blocked && m->id == x->scope_id) {
            if (module != nullptr) *module = m;
            if (use_name != nullptr) *use_name = 0;
            return x->name;
        }
        if (m->use_list == nullptr) continue;
        Stringptr taken = 0;
        // With default access PRIVATE, what the module uses is visible outside only through
        // reference entries in its own table, so the table is scanned for one that leads to x.
        // Otherwise the module's USE list is followed.
        if (default_access_private(m)) {
            for (uint32_t i = 0; i < m->hash_size && taken == 0; ++i) {
                Symbol *e = m->hash[i];
                if (e == nullptr || e->sclass != S_REFERENCE || e->target == nullptr) continue;
                Symbol *t = e->target;
                if (t == x || (t->sclass == S_GENERIC && t->gen.dtype == x)) taken = e->name;
            }
        } else if (const Name_memo::Entry *e = memo.find(m, 0)) {
            taken = e->answer;
        } else {
            uint64_t at = memo.start(m, 0);
            // The nested answers are thrown away: the caller is told of the module in its own USE
            // statement, not of the one further behind that holds x.
            Scope *ignored_scope;
            Stringptr ignored_name;
            taken = name_from_use_at(m->use_list, x, &ignored_scope, &ignored_name, memo);
            memo.finish(at, taken);
        }
        if (taken == 0) continue;
        // Dropped when this USE maps that local name to another entity.
        bool remapped = false;
        // If the module knows x as B but this statement says B => C, then B means C here and
        // cannot serve as a name for x.
        for (Rename *r = u->renames; r != nullptr; r = r->next)
            if (r->local_name == taken && r->entity != x) remapped = true;
        if (remapped) continue;
        // Checks that the module does not make the name private. Finding nothing is acceptable,
        // since a name that comes through the module's USE list need not have an entry in its
        // table.
        Symbol *f = find_in_scope(taken, x->sclass, m, 1, 2);
        if (f == nullptr || !(f->sclass >= S_NAME && f->access == ACCESS_PRIVATE)) {
            if (f != nullptr && f->sclass == S_REFERENCE && f->target != x)
                Panic("name_blocked: reference pointing to a different symbol?");
            if (module != nullptr) *module = m;
            if (use_name != nullptr) *use_name = 0;
            return taken;
        }
    }
    return 0;
}

// Answers only 0 into the memo: a 1 ends the whole walk.
int find_mp_in_uselist(Symbol *p, Stringptr name, Scope *s, Module_memo<int> &memo)
{
    Cycle_check<Use_node> nodes;
    for (Use_node *u = s->use_list; u != nullptr; u = u->next) {
        if (nodes.circle(u)) use_list_circle(s);
        Scope *m = u->module;
        Stringptr module_name = m != nullptr && m->own_symbol != nullptr ? m->own_symbol->name : 0;
        // A rename changes the name to look for behind the module. With USE M, G => H a search for
        // G goes on as H in M, and this holds even when the renamed generic does not contain the
        // procedure.
        Stringptr name_in_module = name;
        Cycle_check<Rename> renames;
        for (Rename *r = u->renames; r != nullptr; r = r->next) {
            if (renames.circle(r)) use_list_circle(s);
            Symbol *g = r->entity;
            if (r->local_name != name || g == nullptr || g->sclass != S_GENERIC) continue;
            name_in_module = r->use_name;
            if (!in_list(g->gen.specifics, p)) continue;
            // When the generic records the procedure as its specific, the local name is sought
            // through the generic, since that is the entity the USE lists carry under the shared
            // name.
            Symbol *known = g->gen.specific == p ? g : p;
            Stringptr local = name_from_use(current_scope->use_list, known, nullptr, nullptr);
            if (local == 0) local = p->name;  // no USE path: it is known by its own name
            // Message 1799 gives the procedure's own name beside its local name; 1099 is enough
            // when the two are the same.
            if (local == p->name)
                display_error_message(MC_ERROR, 1099, local, name, r->use_name, module_name);
            else
                display_error_message(MC_ERROR, 1799, p->name, local, name, r->use_name,
                                      module_name);
            return 1;
        }
        if (u->only != 0 || m == nullptr) continue;
        Symbol *g = find_in_scope(name_in_module, S_GENERIC, m, 1, 1);
        if (g != nullptr && g->sclass == S_GENERIC && in_list(g->gen.specifics, p)) {
            display_error_message(MC_ERROR, 1100, p->name, name_in_module, module_name);
            return 1;
        }
        // The memo is keyed by the name as well, because renames may bring the walk to one module
        // under different names. An entry that is done means the module was searched and gave
        // nothing.
        if (m->use_list != nullptr && memo.find(m, name_in_module) == nullptr) {
            uint64_t at = memo.start(m, name_in_module);
            if (find_mp_in_uselist(p, name_in_module, m, memo)) return 1;
            memo.finish(at, 0);
        }
    }
    return 0;
}

// The first scope below the global scope that holds s (s itself when it
// is one); the global scope is its own top-level scope.
const Scope *top_level_scope(const Scope *s)
{
    if (s == nullptr || s == global_scope) return s;
    while (s->parent != nullptr && s->parent != global_scope) s = s->parent;
    return s;
}

} // namespace

// ---------------------------------------------------------------------------

Symbol *find_in_scope(Stringptr name, int wanted, Scope *scope, int strict, int mode)
{
    Scope *s = scope;
    Symbol *found = nullptr;
    while (s != nullptr) {
        // A scope's own name is tried before its table, and only from within that scope. For
        // classes not listed in the switch the own name is ignored.
        Symbol *own = s->own_symbol;
        if (own != nullptr && own->name == name && is_current_or_ancestor(s)) {
            switch (wanted) {
            case S_CONSTRUCT:
            case S_TYPE:
            case S_NAMELIST:
            case S_NAME:
            case S_VARIABLE:
            case S_PARAMETER:
            case S_PROCEDURE: return own;
            case S_GENERIC:
                // Inside a derived type its own name is not taken for a generic; the table is
                // probed instead.
                if (s->kind != SCOPE_DERIVED_TYPE) return own;
                break;
            default: break;
            }
        }
        found = probe_scope(s, name, wanted, strict, mode);
        if (found != nullptr) break;
        // Only a construct scope hands the search on to its parent, and not for an associate name,
        // which must be found in the scope itself.
        if (s->kind != SCOPE_CONSTRUCT || wanted == S_ASSOCIATE) return nullptr;
        s = s->parent;
    }
    if (found == nullptr) return nullptr;
    if (found->sclass == S_REFERENCE) {
        // These two cases return the reference itself, for callers that need the local record: a
        // plain name search under strange scoping, and a private reference in mode 2. Otherwise
        // the entity at the end of the chain is returned.
        if (strange_scoping_kluge == 1 && wanted == S_NAME) return found;
        if (mode == 2 && found->access == ACCESS_PRIVATE) return found;
        return ultimate_target(found);
    }
    return found;
}

// Searches the current scope and then its USE list, and repeats this with the parent only while
// the scope is an ENTRY scope. Further hosts are left to find_symbol.
Symbol *findsym(Stringptr name, int wanted)
{
    Scope *cur = current_scope;
    Scope *s = cur;
    Symbol *found = nullptr;
    bool elsewhere = false;
    for (;;) {
        int strict;
        if (s == cur)
            strict = 0;
        else if (cur->kind == SCOPE_CONSTRUCT || cur->kind == SCOPE_DERIVED_TYPE)
            strict = s == cur->parent ? 0 : 1;
        else if (cur->kind == SCOPE_ENTRY)
            strict = 0;
        else
            strict = 1;

        found = find_in_scope(name, wanted, s, strict, 0);
        if (found == nullptr) {
            Symbol *second = nullptr;
            lookup_uselist(name, wanted, s->use_list, &found, &second);
            if (second != nullptr) Panic("find_in_uselist: unexpected badness");
            if (found != nullptr) elsewhere = true;
        } else {
            const Scope *p = s->parent;
            // An entity counts as local when it belongs to the scope searched or to its parent, or
            // is the own symbol of either.
            bool here = found->scope_id == s->id || (p != nullptr && found->scope_id == p->id) ||
                        found == s->own_symbol || (p != nullptr && found == p->own_symbol);
            if (!here) elsewhere = true;
        }
        if (found != nullptr || s->kind != SCOPE_ENTRY || s->parent == nullptr ||
            s->parent == global_scope)
            break;
        s = s->parent;
    }
    // A generic that came through a USE list or from further out is reported as not found. Callers
    // that want such a generic use lookup_operator, which has no such test.
    if (found != nullptr && wanted == S_GENERIC && elsewhere) return nullptr;
    return found;
}

// findsym reads current_scope, so the climb moves that global outward and puts it back at the end;
// a return added inside the loop would leave it changed. The global scope is searched only if it
// is the starting scope.
Symbol *find_symbol(Stringptr name, int wanted, Scope *scope)
{
    Scope *saved = current_scope;
    current_scope = scope;
    Symbol *found = findsym(name, wanted);
    while (found == nullptr) {
        Scope *p = current_scope->parent;
        if (p == nullptr || p == global_scope) break;
        current_scope = p;
        found = findsym(name, wanted);
    }
    current_scope = saved;
    return found;
}

void lookup_uselist(Stringptr name, int wanted, Use_node *list, Symbol **result, Symbol **second)
{
    if (list == nullptr) {
        *result = nullptr;
        return;
    }
    // Whether the name is unseen is settled once, before renames are read, since reading them may
    // note the name. The walk and the shortcut below both depend on this value.
    Lookup_walk walk{{}, !use_lookup_may_find(name)};
    // A name never seen is found through no list whose modules have all
    // ended, nor behind them: such a list is passed by whole (a new name
    // declared in a unit that uses many modules costs no walk of them).
    if (walk.unseen && use_list_closed(list)) {
        *result = nullptr;
        return;
    }
    lookup_uselist_at(name, wanted, list, result, second, walk);
}

Symbol *find_in_uselist(Stringptr name, int wanted, Use_node *list)
{
    Symbol *result = nullptr, *second = nullptr;
    lookup_uselist(name, wanted, list, &result, &second);
    if (second != nullptr) Panic("find_in_uselist: unexpected badness");
    return result;
}

// Returns 1 to go on with the list and 0 to stop because two different entities share the name.
// *found holds the candidate kept so far and *resolved the entity it stands for; the two must
// change together.
int use_symbol(Symbol *c, Symbol **resolved, Symbol **found, Symbol **result, Symbol **second,
               Stringptr name)
{
    Symbol *f = *found;
    if (f == nullptr) {
        *found = c;
        *resolved = ultimate_target(c);
        return 1;
    }
    if (c == *resolved) return 1;
    if (generic_family(c) && generic_family(f)) {
        bool cg = c->sclass == S_GENERIC, fg = f->sclass == S_GENERIC;
        if (cg && !fg) {  // a generic wins over an intrinsic procedure
            *found = c;
            *resolved = c;
            return 1;
        }
        if (!cg && fg) return 1;
        if (cg && fg) {
            // Two generics live together, the first being kept, unless both record a specific
            // procedure and these differ. If one records P and the other Q, the code falls through
            // to the clash below.
            Symbol *cs = c->gen.specific, *fs = f->gen.specific;
            if (!(cs != nullptr && fs != nullptr && cs != fs)) return 1;
        }
        // Two intrinsic procedures: decided below.
    }
    if (is_intrinsic_proc(c) && is_intrinsic_proc(f) &&
        c->proc.intrinsic_index == f->proc.intrinsic_index)
        return 1;
    // A generic and its own recorded specific are no clash, and the generic is kept whichever came
    // first.
    if (same_named_specific_is(f, c)) return 1;
    if (same_named_specific_is(c, f)) {
        *found = c;
        *resolved = c;
        return 1;
    }
    if (c->sclass == S_REFERENCE && ultimate_target(c) == *resolved) return 1;

    // Two different entities.
    if (strange_scoping_kluge) {
        *result = c;
        *second = f;
        return 0;
    }
    // If both entities bear the sought name, naming their modules is enough. If a rename is
    // involved, message 1001 also names the entities.
    if (c->name == name && f->name == name)
        display_error_message(MC_ERROR, 1002, name, module_of(c), module_of(f));
    else
        display_error_message(MC_ERROR, 1001, name, c, module_of(c), f, module_of(f));
    return 0;
}

Symbol *lookup_operator(Scope *scope, Stringptr name)
{
    if (name == 0) return nullptr;
    // Each scope's own table comes before its USE list. An entity that is not a generic does not
    // stop the search, which goes on outward up to but not including the global scope.
    for (Scope *s = scope; s != nullptr && s != global_scope; s = s->parent) {
        Symbol *g = find_in_scope(name, S_GENERIC, s, s->kind == SCOPE_ENTRY ? 0 : 1, 0);
        if (g != nullptr && g->sclass == S_GENERIC) return g;
        Symbol *second = nullptr;
        g = nullptr;
        lookup_uselist(name, S_GENERIC, s->use_list, &g, &second);
        if (second != nullptr) Panic("find_in_uselist: unexpected badness");
        if (g != nullptr && g->sclass == S_GENERIC) return g;
    }
    return nullptr;
}

Symbol *lookup_tb_operator(Symbol *sym, Symbol *type, Stringptr name)
{
    Scope *ts = type->dt.own_scope;
    if (ts == nullptr) return nullptr;
    Symbol *g = find_in_scope(name, S_GENERIC, ts, 1, 0);
    if (g == nullptr || g->sclass != S_GENERIC) return nullptr;
    if (g->gen.gen_access == ACCESS_PUBLIC) return g;
    Scope *defining = type->scope_id != 0 ? get_scope(type->scope_id) : nullptr;
    // Without an access of its own, the generic follows the default of the module that defines the
    // type. A private one is returned only if the scope of sym lies within the defining scope; if
    // there is no defining scope, it is refused.
    bool private_ = g->gen.gen_access == ACCESS_PRIVATE ||
                    (g->gen.gen_access == ACCESS_NONE && defining != nullptr &&
                     defining->kind == SCOPE_MODULE && default_access_private(defining));
    if (!private_) return g;
    for (Scope *s = find_scope(sym); s != nullptr; s = s->parent)
        if (s == defining) return g;
    return nullptr;
}

Stringptr name_from_use(Use_node *list, Symbol *x, Scope **module, Stringptr *use_name)
{
    Name_memo memo;
    return name_from_use_at(list, x, module, use_name, memo);
}

Stringptr safe_name_in_scope(Scope *scope, Symptr xp)
{
    // The cheapest paths come first: the entity's own scope and its hosts, where it keeps its own
    // name, then the imports of the scope, then the USE lists of the scope and each one around it.
    // The answer is 0 when no path exists, which name_in_scope turns into a panic.
    Symbol *x = symptr_to_symbolptr(xp);
    if (x->scope_id == scope->id || x->sclass == S_TYPE_PARAM) return x->name;
    for (Scope *a = scope->parent; a != nullptr && a != global_scope; a = a->parent)
        if (x->scope_id == a->id) return x->name;
    for (Import_cell *c = scope->imports; c != nullptr; c = c->next)
        if (c->sym == x || (c->sym != nullptr && same_named_specific_is(c->sym, x))) return c->name;
    for (Scope *s = scope; s != nullptr; s = s->parent) {
        Stringptr n = name_from_use(s->use_list, x, nullptr, nullptr);
        if (n != 0) return n;
    }
    return 0;
}

Stringptr name_in_scope(Scope *scope, Symptr xp)
{
    Stringptr n = safe_name_in_scope(scope, xp);
    if (n == 0) Panic("No path to entity $C", strptr_to_charp(symptr_to_symbolptr(xp)->name));
    return n;
}

int find_mp_in_used_generic(Symbol *proc, Stringptr name, Scope *scope)
{
    Module_memo<int> memo;
    return find_mp_in_uselist(proc, name, scope, memo);
}

// The probe uses the entity's own name, so a reference entered under another local name is not
// found. The search moves outward only from a BLOCK scope.
Symbol *find_ref(Symbol *x, Scope *scope)
{
    for (Scope *s = scope; s != nullptr; s = s->parent) {
        uint32_t mask = s->hash_mask;
        uint32_t i = probe_start(x->name, mask), step = probe_step(x->name, mask);
        for (Symbol *e; (e = s->hash[i]) != nullptr; i = (i + step) & mask)
            if (e->name == x->name && e->sclass == S_REFERENCE && e->target == x) return e;
        if (s->kind != SCOPE_BLOCK) break;
    }
    return nullptr;
}

Symbol *find_name_clash(Symbol *x, Stringptr name, Scope *scope)
{
    uint32_t mask = scope->hash_mask;
    uint32_t i = probe_start(name, mask), step = probe_step(name, mask);
    for (Symbol *e; (e = scope->hash[i]) != nullptr; i = (i + step) & mask) {
        if (e->name != name || e == x) continue;
        if (e->sclass == S_NAMELIST) return e;
        if (e->sclass == S_VARIABLE && e->storage_class != STG_COMMON && e->storage_class != STG_AUTOMATIC_REFERENCED &&
            e->storage_class != STG_VARIABLE_REFERENCED)
            return e;
    }
    return nullptr;
}

// Answers 0 in a module scope, and for types, generics and names that have been given an access
// but no type yet, since these do not settle what the name is.
int nontype_entity_exists_in_current_scope(Stringptr name)
{
    if (current_scope->kind == SCOPE_MODULE) return 0;
    Symbol *s = find_in_scope(name, S_NAME, current_scope, 1, 1);
    if (s == nullptr || s->sclass == S_TYPE || s->sclass == S_IMPREF) return 0;
    if (s->sclass == S_NAME && s->access != ACCESS_NONE && s->type == 0) return 0;
    return s->sclass == S_GENERIC ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Symbols and scopes.

Scope *find_scope(Symbol *x)
{
    switch (x->sclass) {
    case S_TYPE: return x->dt.own_scope;
    case S_MODULE: return get_scope(x->mod.scope_id);
    case S_SUBMODULE: return get_scope(x->submod.scope_id);
    case S_PROCEDURE: return get_scope(x->proc.own_scope_id);
    default: break;
    }
    if (x->scope_id == 0) {
        if (global_scope == nullptr || x != global_scope->own_symbol) Panic("ups broken");
        return global_scope;
    }
    // Ids start at 1 and are grouped in blocks. If a block held 100 records, scope id 250 would
    // give 249 / 100 * 100 + 1 = 201. The scan runs from there to the newest scope, so the scope
    // of x must not lie in an earlier block.
    uint32_t first = (x->scope_id - 1) / SCOPE_BLOCK_RECORDS * SCOPE_BLOCK_RECORDS + 1;
    for (uint32_t id = first; id <= scope_number; ++id) {
        Scope *s = get_scope(id);
        if (s->own_symbol == x) return s;
    }
    Panic("Cannot find scope record for $X", x);
}

void name_scope(Symbol *x)
{
    Scope *c = current_scope;
    if (c->own_symbol != nullptr) Panic("Scope already named");
    c->own_symbol = x;
    switch (x->sclass) {
    case S_PROCEDURE: x->proc.own_scope_id = c->id; break;
    case S_MODULE:
        x->mod.scope_id = c->id;
        x->mod.naming_flags |= MODULE_SCOPE_NAMED;
        if (x->mod.module_flags & MODULE_NOT_PRESENT) in_notpresent_module++;
        break;
    case S_TYPE: {
        x->dt.own_scope = c;
        Scope *p = c->parent;
        if (p != nullptr && x->scope_id == p->id) {
            // Keeps the type from being linked twice: a type already in the parent's list either
            // is the last one or has a successor. A second insertion would break the chain.
            if (p->last_type != x && x->dt.next_type == nullptr) {
                if (p->last_type != nullptr)
                    p->last_type->dt.next_type = x;
                else
                    p->first_type = x;
                p->last_type = x;
            }
        } else {
            display_error_message(MC_ERROR, 1003, x->name);
        }
        break;
    }
    default: break;
    }
}

void iname_scope(Symptr x) { name_scope(symptr_to_symbolptr(x)); }

// Constructs and BLOCKs are skipped first, so the answer is the host of the enclosing program unit
// or procedure. It is 0 when there is no parent scope or the parent has no name.
Symptr host_scope()
{
    Scope *s = current_scope;
    while (s != nullptr && (s->kind == SCOPE_CONSTRUCT || s->kind == SCOPE_BLOCK)) s = s->parent;
    if (s == nullptr || s->parent == nullptr || s->parent->own_symbol == nullptr) return 0;
    return find_symptr(s->parent->own_symbol);
}

Symptr scope()
{
    Scope *s = current_scope;
    while (s != nullptr && (s->kind == SCOPE_CONSTRUCT || s->kind == SCOPE_BLOCK)) s = s->parent;
    if (s == nullptr || s->own_symbol == nullptr) return 0;
    return find_symptr(s->own_symbol);
}

void set_current_scope_puroot(Inode node) { current_scope->puroot = node; }

// Moves out by at most one scope and stores the node only if that scope is a main program. The
// scope is returned in either case, so the return value does not tell whether the node was stored.
Scope *set_main_program_puroot(Inode node)
{
    Scope *s = current_scope;
    if (s->kind != SCOPE_PROGRAM_UNIT && s->parent != nullptr) s = s->parent;
    Symbol *own = s->own_symbol;
    if (s->kind == SCOPE_PROGRAM_UNIT && own != nullptr && own->sclass == S_PROCEDURE &&
        own->pkind == PK_MAIN)
        s->puroot = node;
    return s;
}

Scope *scope_of_pu(Inode node)
{
    for (uint32_t id = 1; id <= scope_number; ++id) {
        Scope *s = get_scope(id);
        if (s->puroot == node) return s;
    }
    return nullptr;
}

// PRIVATE is judged by the outermost scope below the global one: everything inside the same module
// or program unit has access, however deeply nested. The answer 1 means no access.
int cannot_access_private(Scope *scope, Symbol *type)
{
    return top_level_scope(scope) != top_level_scope(type->dt.own_scope) ? 1 : 0;
}

int cannot_access_component(Symbol *component, Scope *scope)
{
    if (component->access != ACCESS_PRIVATE) return 0;
    Symbol *owner = component->comp.owner;
    if (owner == nullptr) return 0;
    return cannot_access_private(scope, owner);
}

int not_within_module_id(uint32_t id)
{
    // Stops at the nearest enclosing module, or at the outermost scope if there is none, whose id
    // is then compared.
    Scope *s = current_scope;
    while (s->kind != SCOPE_MODULE && s->parent != nullptr) s = s->parent;
    return s->id != id ? 1 : 0;
}

namespace {

// Symptr 0 must be dealt with by the caller, as the two functions below do.
const Symbol *checked_submodule(Symptr x)
{
    const Symbol *s = symptr_to_symbolptr(x);
    if (s->sclass != S_SUBMODULE) Panic("$X not a submodule", s);
    return s;
}

} // namespace

Symptr submodule_parent(Symptr x)
{
    if (x == 0) return 0;
    const Symbol *s = checked_submodule(x);
    return s->submod.parent != nullptr ? find_symptr(s->submod.parent) : 0;
}

Symptr submodule_ancestor(Symptr x)
{
    if (x == 0) return 0;
    const Symbol *s = checked_submodule(x);
    return s->submod.ancestor != nullptr ? find_symptr(s->submod.ancestor) : 0;
}

// While set, a clash in a USE list silently yields two entities. find_in_uselist, findsym and
// lookup_operator panic on a second one, so within this span a name that may clash must be looked
// up through lookup_uselist.
void set_strange_scoping() { strange_scoping_kluge = 1; }
void unset_strange_scoping() { strange_scoping_kluge = 0; }
