// Module use and submodules.
#include "symbols/module_use.h"

#include <cstring>
#include <string>

#include "core/alloc.h"
#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/host_association.h"
#include "reader/info_reader.h"
#include "symbols/name_entry.h"
#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/use_index.h"

namespace {

bool is_intrinsic_module(const Symbol *m)
{
    return (m->mod.naming_flags & MODULE_INTRINSIC) != 0;
}

bool is_intrinsic_module_name(Stringptr name)
{
    const char *t = strptr_to_charp(name);
    static const char *const names[] = {"ISO_C_BINDING",   "ISO_FORTRAN_ENV", "IEEE_ARITHMETIC",
                                        "IEEE_EXCEPTIONS", "IEEE_FEATURES",   "OMP_LIB"};
    for (const char *n : names)
        if (std::strcmp(t, n) == 0) return true;
    return std::strncmp(t, "F90_", 4) == 0;
}

// An external procedure, or an ENTRY of one.
bool is_external_unit(const Symbol *s)
{
    if (s->sclass == S_PROCEDURE) return s->pkind == PK_EXTERNAL;
    if (s->sclass == S_ENTRY) {
        const Symbol *p = s->entry.procedure;
        return p != nullptr && p->sclass == S_PROCEDURE && p->pkind == PK_EXTERNAL;
    }
    return false;
}

// The messages for a program unit named like the module asked for: 1 when
// one was given.
int program_unit_not_module(const Symbol *s, Stringptr name)
{
    if (is_external_unit(s)) {
        display_error_message(MC_ERROR, 1888, name);
        return 1;
    }
    if (s->sclass != S_PROCEDURE) return 0;
    if (s->pkind == PK_MAIN) {
        display_error_message(MC_ERROR, 1889, name);
        return 1;
    }
    if (s->pkind == PK_BLOCK_DATA) {
        display_error_message(MC_ERROR, 1890, name);
        return 1;
    }
    return 0;
}

// The first symbol of the global scope named `name` that passes `want`.
template <class Want> Symbol *global_named(Stringptr name, Want want)
{
    const Scope *g = global_scope;
    if (g == nullptr || g->hash == nullptr) return nullptr;
    uint32_t mask = g->hash_mask;
    uint32_t i = probe_start(name, mask), step = probe_step(name, mask);
    for (uint32_t probes = 0; probes <= mask; ++probes, i = (i + step) & mask) {
        Symbol *e = g->hash[i];
        if (e == nullptr) return nullptr;
        if (e->name == name && want(e)) return e;
    }
    return nullptr;
}

bool module_like(const Symbol *e)
{
    return e->sclass == S_MODULE ||
           (e->sclass == S_REFERENCE && e->target != nullptr &&
            ultimate_target(e->target)->sclass == S_MODULE);
}

// The module of that name in the global scope (a reference standing for
// its target), or null.  A module is taken even when another global of
// the name comes first on the probe sequence: the name is looked up as a
// module.
Symbol *global_module(Stringptr name)
{
    Symbol *m = global_named(name, module_like);
    return m != nullptr && m->sclass == S_REFERENCE ? ultimate_target(m) : m;
}

Symbol *global_intrinsic_module(Stringptr name)
{
    Symbol *m = global_named(name, [](const Symbol *e) {
        return e->sclass == S_MODULE && is_intrinsic_module(e);
    });
    return m;
}

// The other module of m's name.  Only the first of the two records the
// link, so the second finds the first by its link instead.
Symbol *twin_of(Symbol *m)
{
    if (m->mod.twin != nullptr) return m->mod.twin;
    return global_named(m->name, [m](const Symbol *e) {
        return e != m && e->sclass == S_MODULE && e->mod.twin == m;
    });
}

// The twin of a module of the wrong nature; null when it has none.
Symbol *other_nature(Symbol *m)
{
    Symbol *t = twin_of(m);
    if (t != nullptr && is_intrinsic_module(t) == is_intrinsic_module(m))
        Panic("P: Other module cannot possibly be of the same module type");
    return t;
}

bool wrong_nature(const Symbol *m, int nature)
{
    return (nature == 1 && !is_intrinsic_module(m)) || (nature == 2 && is_intrinsic_module(m));
}

// The current scope's use node whose module is named `name`, or null.
Use_node *use_node_named(Stringptr name)
{
    Cycle_check<Use_node> nodes;
    for (Use_node *u = current_scope->use_list; u != nullptr; u = u->next) {
        if (nodes.circle(u)) Panic("USE list of $P runs in a circle", current_scope);
        Symbol *own = own_of(u->module);
        if (own != nullptr && own->name == name) return u;
    }
    return nullptr;
}

Symbol *result_of_function(const Scope *s)
{
    const Symbol *own = own_of(s);
    return own != nullptr ? result_variable(own) : nullptr;
}

// Step 2 of use_module: a local entity of that name.  1 when the name
// cannot be a module here (after the message).
int local_entity_not_module(Stringptr name)
{
    Symbol *f = find_in_scope(name, S_NAME, current_scope, 0, 0);
    if (f == nullptr || f->scope_id == global_scope->id || f->sclass == S_MODULE) return 0;
    int number;
    if (f->sclass == S_TYPE)
        number = 1886;
    else if (f->sclass >= S_NAME && (f->flags & ATTR_DUMMY))
        number = 1887;
    else if (f == result_of_function(current_scope))
        number = 1891;
    else if (f->sclass == S_HOSTREF)
        number = 1892;
    else
        number = 1893;
    display_error_message(MC_ERROR, number, name);
    return 1;
}

} // namespace

Symptr use_module(Stringptr name, int only, int nature)
{
    if (nature == 3) nature = 0;  // the reader's "either"

    // 1. The module, or a program unit of that name, being compiled.
    if (nature != 1) {
        for (Scope *s = current_scope; s != nullptr; s = s->parent) {
            Symbol *own = s->own_symbol;
            if (own == nullptr || own->name != name) continue;
            if (own->sclass == S_MODULE) {
                display_error_message(MC_ERROR, 1167, name);
                return 0;
            }
            if ((s == current_scope || nature == 2) && program_unit_not_module(own, name)) return 0;
        }
    }

    // 2. A local entity of that name.
    if (local_entity_not_module(name)) return 0;

    // 3. A module of that name already USEd here: the two natures must agree.
    Symbol *earlier_intrinsic = nullptr;
    Symbol *visible = find_in_scope(name, S_MODULE, current_scope, 0, 0);
    if (visible != nullptr && visible->sclass == S_MODULE) {
        Use_node *u = use_node_named(name);
        Symbol *used = u != nullptr ? own_of(u->module) : nullptr;
        if (used != nullptr && used->sclass == S_MODULE) {
            bool intrinsic = is_intrinsic_module(used);
            if (intrinsic && nature == 2) {
                display_error_message(MC_ERROR, 1878, used, used);
                return 0;
            }
            if (!intrinsic && nature == 1) {
                display_error_message(MC_ERROR, 1879, used, used);
                return 0;
            }
            if (intrinsic) earlier_intrinsic = used;
        }
    }

    // 4-5. The module in the global scope.
    Symbol *m = global_module(name);
    if (m == nullptr) {
        Symbol *other = global_named(name, [](const Symbol *e) { return e->sclass != S_COMMON; });
        if (other != nullptr) {
            if (!(nature == 1 || (nature == 0 && is_intrinsic_module_name(name)))) {
                if (program_unit_not_module(other, name)) return 0;
                semerr("F: $T is an unrecognised global, not a non-intrinsic module", name);
                return 0;
            }
            m = global_intrinsic_module(name);
            if (m == nullptr) {
                load_module(name, nature);
                m = global_intrinsic_module(name);
            }
            if (m == nullptr) {
                display_error_message(MC_ERROR, 1170, name);
                return 0;
            }
        }
    }

    // 6. The module of the nature asked for.
    if (m != nullptr && wrong_nature(m, nature)) m = other_nature(m);
    if (m == nullptr) {
        load_module(name, nature);
        m = global_module(name);
        // Still of the wrong nature without a twin: reported below.
        if (m != nullptr && wrong_nature(m, nature)) {
            Symbol *t = other_nature(m);
            if (t != nullptr) m = t;
        }
    } else if (m->mod.naming_flags & MODULE_SCOPE_NAMED) {
        display_error_message(MC_FATAL, 1168, name);
        return 0;
    }

    // 7.
    if (m == nullptr) {
        display_error_message(MC_ERROR, 1169, name);
        return 0;
    }
    if (nature == 1 && !is_intrinsic_module(m)) {
        display_error_message(MC_ERROR, 1661, name);
        return 0;
    }
    if (nature == 2 && is_intrinsic_module(m)) {
        display_error_message(MC_ERROR, 1662, name);
        return 0;
    }

    // 8.
    if (earlier_intrinsic != nullptr && m != earlier_intrinsic) {
        display_error_message(MC_ERROR, 1880, m, earlier_intrinsic);
        return 0;
    }

    // 9. The use node.
    Scope *ms = find_scope(m);
    Symptr result = find_symptr(m);
    if (Use_node *known = use_node_for_module(current_scope, ms)) {
        if (only == 0) known->only = 0;
        return result;
    }
    Use_node *u = static_cast<Use_node *>(malloc90(sizeof(Use_node)));
    *u = Use_node{ms, current_scope->use_list, nullptr, only != 0 ? 1 : 0, nature};
    current_scope->use_list = u;
    note_use_lists_changed();
    if (ms->flags & SCOPE_HAS_ASSIGNMENT) current_scope->flags |= SCOPE_HAS_ASSIGNMENT;
    addsym(name, S_MODULE, 0, 0, 0);
    return result;
}

// ---------------------------------------------------------------------------
// Submodules.

namespace {

// An ancestor of a submodule: a non-intrinsic module, or a program unit of
// that name that the submodule cannot extend.
bool ancestor_like(const Symbol *e)
{
    if (e->sclass == S_MODULE) return !is_intrinsic_module(e);
    if (is_external_unit(e)) return true;
    return e->sclass == S_PROCEDURE &&
           (e->pkind == PK_MAIN || e->pkind == PK_EXTERNAL || e->pkind == PK_BLOCK_DATA);
}

// The submodule of that ancestor and name already entered, or null.
Symbol *entered_submodule(const Symbol *ancestor, Stringptr name)
{
    for (uint32_t id = 1; id <= scope_number; ++id) {
        const Scope *s = get_scope(id);
        const Symbol *own = s->own_symbol;
        if (s->kind == SCOPE_SUBMODULE && own != nullptr && own->sclass == S_SUBMODULE &&
            own->name == name && own->submod.ancestor == ancestor)
            return s->own_symbol;
    }
    return nullptr;
}

// 1921, 1922 and 1928 for a new submodule: it has nothing left to define.
void check_new_submodule(Symbol *ancestor, Symbol *parent, Stringptr name, Stringptr parent_name)
{
    if (!(ancestor->mod.module_flags & MODULE_HAS_SEPARATE_PROCS)) {
        display_error_message(MC_ERROR, 1921, ancestor->name, name);
        return;
    }
    if (ancestor->mod.n_undefined_smp != 0) return;
    if (parent == nullptr) {
        display_error_message(MC_ERROR, 1922, ancestor->name, name);
        return;
    }
    // Each submodule has a scope of its own: a longer ancestry is a circle.
    uint32_t steps = 0;
    for (Symbol *p = parent; p != nullptr; p = p->submod.parent) {
        if (++steps > scope_number) Panic("Submodule ancestry of $X runs in a circle", parent);
        if (p->sclass != S_SUBMODULE || p->submod.n_undefined_smp != 0) return;
    }
    display_error_message(MC_ERROR, 1928, name, ancestor->name, parent_name);
}

} // namespace

namespace {

Symptr create_submodule(Stringptr ancestor_name, Stringptr parent_name, Stringptr name, int is_new)
{
    // 1.
    if (current_scope != global_scope) Panic("P: new_submodule bad scope");
    Scope *sub = begin_scope(SCOPE_SUBMODULE);

    // 2.  The scope opened stays current, unnamed, so that the caller's
    // end of the submodule still balances.
    if (name == ancestor_name) {
        display_error_message(MC_ERROR, 1919, name);
        return 0;
    }
    if (parent_name != 0 && name == parent_name) {
        display_error_message(MC_ERROR, 1920, name);
        return 0;
    }

    // 3.  A program unit of the ancestor's name is taken so that no module
    // is loaded for it, but the submodule cannot extend it: it is treated as
    // an ancestor that declares nothing.
    Symbol *found = global_named(ancestor_name, ancestor_like);
    if (found == nullptr) {
        load_module(ancestor_name, 2);
        found = global_named(ancestor_name, ancestor_like);
    }
    Symbol *ancestor = found != nullptr && found->sclass == S_MODULE ? found : nullptr;

    // 4. The parent submodule.
    Symbol *parent = nullptr;
    if (parent_name != 0 && ancestor != nullptr) {
        parent = entered_submodule(ancestor, parent_name);
        if (parent == nullptr) {
            std::string text = std::string(strptr_to_charp(ancestor_name)) + ":" +
                               strptr_to_charp(parent_name);
            parent = load_submodule(ancestor, text.c_str(), parent_name);
            if (parent != nullptr && parent->sclass != S_SUBMODULE) parent = nullptr;
        }
        current_scope = sub;
    }

    // 5.
    if (is_new && found != nullptr) {
        if (ancestor == nullptr)
            display_error_message(MC_ERROR, 1921, ancestor_name, name);
        else
            check_new_submodule(ancestor, parent, name, parent_name);
    }

    // 6.
    Symptr sp = ideclare_symbol(name, S_SUBMODULE);
    Symbol *s = symptr_to_symbolptr(sp);
    name_scope(s);
    s->submod.scope_id = sub->id;
    if (sub->parent != global_scope) Panic("P: Oops");
    Scope *host = nullptr;
    if (parent != nullptr)
        host = find_scope(parent);
    else if (ancestor != nullptr)
        host = find_scope(ancestor);
    if (host != nullptr) {
        sub->parent = host;
        sub->depth = host->depth + 1;
    }
    s->submod.ancestor = ancestor;
    s->submod.parent = parent;
    return sp;
}

} // namespace

Symptr old_submodule(Stringptr ancestor, Stringptr parent, Stringptr name)
{
    return create_submodule(ancestor, parent, name, 0);
}

Symptr new_submodule(Stringptr ancestor, Stringptr parent, Stringptr name)
{
    return create_submodule(ancestor, parent, name, 1);
}

// ---------------------------------------------------------------------------
// Separate module procedure bodies.

namespace {

// The leading part of a record, everything before the result link, but
// the name, scope id and class (and the procedure kind, which lies after
// the result link: the body stays a body).
void copy_leading_fields(Symbol *to, const Symbol *from)
{
    to->access = from->access;
    to->intent = from->intent;
    to->storage_class = from->storage_class;
    to->ai = from->ai;
    to->coai = from->coai;
    to->class_words[0] = from->class_words[0];
    to->class_words[1] = from->class_words[1];
    to->result_of = from->result_of;
    to->len = from->len;
    to->kind = from->kind;
    to->flags = from->flags;
    to->eflags = from->eflags;
    to->eeflags = from->eeflags;
    to->type = from->type;
    to->cdtype = from->cdtype;
    to->loc_file = from->loc_file;
    to->loc_line = from->loc_line;
    to->dtp_vec = from->dtp_vec;
    to->dtp_image = from->dtp_image;
}

// The body's own result: a copy of the interface's result in the body's
// scope.
Symbol *copy_result(const Symbol *r, Scope *scope)
{
    if (r->sclass != S_NAME && r->sclass != S_VARIABLE && r->sclass != S_PROCEDURE)
        Panic("Result not name/var/proc");
    Symbol *n;
    create_new_symbol(nullptr, &n, r->name, r->sclass, scope);
    copy_leading_fields(n, r);
    if (r->sclass == S_PROCEDURE) {
        n->pkind = r->pkind;
        n->target = r->target;
        n->proc = r->proc;
    } else if (r->sclass == S_VARIABLE) {
        n->target = r->target;  // its COMMON block
        n->var = r->var;
    }
    return n;
}

} // namespace

Symptr isep_mp_subprogram(Stringptr name)
{
    // 1.
    Symptr bp = new_scope(name, S_PROCEDURE, -PK_SEPARATE, 0);
    if (bp == 0) return 0;
    Symbol *body = symptr_to_symbolptr(bp);
    if (body->sclass != S_PROCEDURE || body->proc.interface == 0) return bp;
    Symbol *iface = symptr_to_symbolptr(body->proc.interface);
    if (iface->sclass != S_PROCEDURE) return bp;

    // 2.
    copy_leading_fields(body, iface);
    body->eeflags &= ~EEATTR_DEFINED;
    body->proc.n_dummies = iface->proc.n_dummies;

    // 3.
    Scope *scope = find_scope(body);
    if (Symbol *r = result_variable(iface); r != nullptr) {
        Symbol *mine = copy_result(r, scope);
        body->target = mine;
        mine->result_of = body;
    }

    // 4. The dummies are the interface's, seen from the body by reference.
    body->proc.dummies = iface->proc.dummies;
    Cycle_check<Symbol_cell> cells;
    for (Symbol_cell *c = iface->proc.dummies; c != nullptr; c = c->next) {
        if (cells.circle(c)) Panic("Dummy list of $X runs in a circle", iface);
        if (c->sym != nullptr) add_new_reference(c->sym->name, scope, c->sym);
    }
    return bp;
}
