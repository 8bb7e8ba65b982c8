// Name entry: addsym, addgen, IMPORT and the helpers built on them.
#include "symbols/name_entry.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/alloc.h"
#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/host_association.h"
#include "symbols/implicit.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "core/type_spec.h"

int32_t gensym_count = 0;

// A procedure, module procedure or ENTRY of one.
bool is_module_procedure(const Symbol *s)
{
    if (s->sclass == S_PROCEDURE) return s->pkind == PK_MODULE;
    if (s->sclass == S_ENTRY)
        return s->entry.procedure != nullptr && s->entry.procedure->sclass == S_PROCEDURE &&
               s->entry.procedure->pkind == PK_MODULE;
    return false;
}

namespace {

Symbol *new_sym(Stringptr name, int sclass, Scope *scope)
{
    Symbol *s = nullptr;
    create_new_symbol(nullptr, &s, name, sclass, scope);
    return s;
}

bool construct_or_block(const Scope *s)
{
    return s->kind == SCOPE_CONSTRUCT || s->kind == SCOPE_BLOCK;
}

// The nearest scope from s outward whose kind is not ENTRY, construct or BLOCK.
Scope *label_scope(Scope *s)
{
    while (s->parent != nullptr &&
           (s->kind == SCOPE_ENTRY || s->kind == SCOPE_CONSTRUCT || s->kind == SCOPE_BLOCK))
        s = s->parent;
    return s;
}

Scope *non_construct(Scope *s)
{
    while (s->parent != nullptr && construct_or_block(s)) s = s->parent;
    return s;
}

bool is_dummy_of(const Symbol *f, const Symbol *proc)
{
    if (proc == nullptr || (proc->sclass != S_PROCEDURE && proc->sclass != S_ENTRY)) return false;
    for (Symbol_cell *c = proc->proc.dummies; c != nullptr; c = c->next)
        if (c->sym == f) return true;
    return false;
}

// Makes s the ENTRY of the current subprogram, keeping its access and
// attribute word.
void become_entry(Symbol *s)
{
    uint8_t access = s->access;
    uint32_t flags = s->flags;
    clear_class_fields(s);
    s->sclass = S_ENTRY;
    s->access = access;
    s->flags = flags;
}

void attach_entry(Symbol *e, Scope *cur)
{
    Symbol *own = non_construct(cur)->own_symbol;
    if (cur->kind == SCOPE_ENTRY && cur->parent != nullptr) own = cur->parent->own_symbol;
    if (own == nullptr) return;
    e->entry.procedure = own;
    e->eflags |= own->eflags & (EATTR_PURE | EATTR_ELEMENTAL);
    own->flags |= ATTR_HAS_ENTRIES;
}


// Whether a host entity f used directly from cur (asked as class n) is
// referenced from an inner scope, so that it cannot be kept as a local of
// the generated C function of its own scope.
bool inner_reference(const Symbol *f, int n, const Scope *cur)
{
    Scope *fs = scope_of(f);
    // Only construct and BLOCK scopes between the use and the entity: the
    // same C function.
    if (construct_or_block(cur)) {
        bool through_constructs = true;
        for (const Scope *t = cur->parent; t != nullptr && t != fs; t = t->parent)
            if (!construct_or_block(t)) through_constructs = false;
        if (through_constructs) return false;
    }
    if (f->sclass == S_TYPE || f->sclass == S_HOSTREF || n < S_NAME) return false;
    const Scope *k = cur->parent;
    while (k != nullptr && k->parent != nullptr && construct_or_block(k)) k = k->parent;
    auto own_of_k = [&](const Symbol *p) {
        return k != nullptr && p != nullptr &&
               (k->own_symbol == p || (k->parent != nullptr && k->parent->own_symbol == p));
    };
    if (f->sclass == S_PROCEDURE && (f->flags & ATTR_DUMMY) == 0 &&
        (f->eeflags & EEATTR_PROC_POINTER) == 0 &&
        (!own_of_k(f) || result_variable(f) != nullptr))
        return false;
    if (cur->kind == SCOPE_DERIVED_TYPE || cur->kind == SCOPE_ENTRY) return false;
    if (cur->kind == SCOPE_CONSTRUCT && cur->parent == fs) return false;
    if (n == S_VARIABLE &&
        (own_of_k(f) || (f->sclass == S_ENTRY && own_of_k(f->entry.procedure))))
        return true;
    return fs != nullptr && fs->kind != SCOPE_MODULE && fs->kind != SCOPE_SUBMODULE;
}

// Reconciles the class of f with the class asked for (n).
Symbol *reconcile(Symbol *f, Stringptr name, int n, int use, int pending, bool in_host,
                  Scope *cur)
{
    int c = f->sclass;
    if (c == S_NAME && n >= S_VARIABLE) {
        symbol_set_type(f, n);
        return f;
    }
    if (c == S_NAME && f->flags == 0 && f->type == 0 && f->ai == nullptr &&
        f->access != ACCESS_NONE && (n == S_NAMELIST || n == S_TYPE)) {
        Scope *fs = scope_of(f);
        if (fs != cur && fs != cur->parent && fs != cur->return_scope) {
            display_error_message(MC_ERROR, 1036, name);
            return f;
        }
        uint8_t access = f->access;
        Scope *saved = current_scope;
        current_scope = fs;
        symbol_set_type(f, n);
        current_scope = saved;
        if (n == S_NAMELIST) f->group.group_access = access;
        else f->dt.type_access = access;
        return f;
    }
    if (c == n || n == S_NAME) return f;
    if (n == S_VARIABLE && (c == S_ENTRY || c == S_PROCEDURE)) {
        // A function's name used as its result variable.
        bool names_result = result_variable(f) == nullptr && !is_subroutine_type(f->type);
        if (names_result && c == S_PROCEDURE) {
            if (f->pkind == PK_INTERFACE || f->pkind == PK_ABSTRACT) {
                names_result = cur->own_symbol == f;  // an interface body's own name
            } else if (f->pkind == PK_INTERNAL || f->pkind == PK_MODULE || f->pkind == PK_SEPARATE) {
                bool own = false;
                for (const Scope *t = cur; t != nullptr && !own; t = t->parent)
                    own = t->own_symbol == f;
                names_result = own;
            } else if (f->pkind != PK_EXTERNAL) {
                names_result = false;
            }
        }
        if (!names_result) display_error_message(MC_ERROR, 1036, name);
        return f;
    }
    if (n == S_PROCEDURE) {
        if (c == S_VARIABLE && f->storage_class == STG_RESULT && f->type == 0 && !use &&
            (f->flags & ATTR_USED_AS_VALUE) == 0) {
            clear_class_fields(f);
            f->sclass = S_PROCEDURE;
            return f;
        }
        if ((c == S_GENERIC && f->flags == 0) || c == S_MODPROC) return f;
    }
    if (n == S_MODPROC && (is_module_procedure(f) || (c == S_PROCEDURE && f->pkind == PK_SEPARATE_INTERFACE)))
        return f;
    if (n == S_GENERIC) {
        if (c == S_NAME && f->type == 0 && f->flags == 0 && f->ai == nullptr) {
            uint8_t access = f->access;
            symbol_set_type(f, S_GENERIC);
            f->gen.gen_access = access;
            return f;
        }
        if (c == S_TYPE) {
            Symbol *g = new_sym(name, S_GENERIC, cur);
            g->gen.dtype = f;
            g->gen.dtype_symptr = find_symptr(f);
            g->flags = find_symptr(f);
            g->gen.gen_access = f->dt.type_access;
            if (!in_notpresent_module) display_error_message(MC_EXTENSION_F2003, 1788, name, name);
            return g;
        }
        if (c == S_MODPROC) {
            Symbol *g = new_sym(name, S_GENERIC, cur);
            g->gen.specific = f;
            return g;
        }
        if (c == S_PROCEDURE) {
            if (f->pkind == PK_UNKNOWN && (f->flags & ATTR_DECLARED_PROC)) lookup_intrinsic(f, nullptr);
            if (f->pkind == PK_INTRINSIC) {
                Symbol former = *f;
                symbol_set_type(f, S_GENERIC);
                Symptr sp = addgen(name, S_PROCEDURE, f);
                if (sp != 0) {
                    Symbol *spec = symptr_to_symbolptr(sp);
                    uint32_t id = spec->scope_id;
                    *spec = former;
                    spec->scope_id = id;
                    spec->eeflags |= EEATTR_GENERIC_SPECIFIC;
                }
                return f;
            }
            if (f->pkind == PK_DUMMY || f->pkind == PK_IMPLICIT_EXTERNAL || f->pkind == PK_STMT_FN || f->pkind == PK_BLOCK_DATA) {
                display_error_message(MC_ERROR, use ? 1036 : 1033, name);
                return f;
            }
            Symbol *g = new_sym(name, S_GENERIC, cur);
            g->gen.nonintrinsic = f;
            f->eeflags |= EEATTR_GENERIC_SPECIFIC;
            return g;
        }
    }
    // A type used with the pending flag stays provisional, whether it was
    // found in a host or is the implicit host reference an earlier such use
    // made here: the scope may still define a type of that name itself.
    if (use && ((c == S_ENTRY && n == S_PROCEDURE) ||
                (c == S_HOSTREF && f->hostref.pending_class == S_PROCEDURE && n == S_PROCEDURE) ||
                (n == S_TYPE && pending && (in_host || c == S_IMPREF))))
        return f;
    if (!use) {
        if (n == S_CRITICAL) {
            symbol_set_type(f, S_CRITICAL);
            return f;
        }
        // A variable of an ENTRY scope whose link in the parent has only
        // been an actual argument so far.
        if (n == S_VARIABLE && cur->kind == SCOPE_ENTRY && c == S_HOSTREF &&
            cur->parent != nullptr && f->scope_id == cur->parent->id &&
            f->flags == ATTR_ACTUAL_ARG)
            return f;
        display_error_message(MC_ERROR, 1033, name);
        if (c == S_TYPE) f->dt.type_flags |= TF_ERRONEOUS;
        else if (c == S_HOSTREF) resolve_as_local(f, n);
        return f;
    }
    if (c == S_HOSTREF) {
        resolve_as_host(f);
        f = ultimate_link_target(f);
        c = f->sclass;
        if (c == n) return f;
    }
    if (c == S_NAME && n == S_VARIABLE) {
        Scope *fs = scope_of(f);
        const Scope *t = cur;
        while (t != fs && t->parent != nullptr && construct_or_block(t)) t = t->parent;
        if (t == fs) {
            symbol_set_type(f, S_VARIABLE);
            return f;
        }
    }
    if (n == S_TYPE) {
        if (c == S_GENERIC && f->gen.dtype != nullptr) return f->gen.dtype;
        if (c == S_IMPREF) resolve_impreference(f);
        Symbol *t = ultimate_link_target(f);
        if (t->sclass != S_TYPE) display_error_message(MC_FATAL, 1037, name);
        return f;
    }
    if (n == S_MODPROC) {
        if (c == S_PROCEDURE && f->pkind == PK_INTRINSIC) display_error_message(MC_ERROR, 1038, name);
        else if (c == S_PROCEDURE &&
                 (f->pkind == PK_ABSTRACT || (f->pkind == PK_INTERFACE && (f->eeflags & EEATTR_ABSTRACT))))
            display_error_message(MC_ERROR, 1620, name);
        else if (c == S_PROCEDURE && f->pkind == PK_PENDING) {
            clear_class_fields(f);
            f->sclass = S_MODPROC;
        } else if (c == S_GENERIC && f->gen.specific != nullptr &&
                   (f->gen.specific->sclass == S_MODPROC || is_module_procedure(f->gen.specific)))
            return f->gen.specific;
        else if (is_module_procedure(f))
            return f;
        else {
            display_error_message(MC_ERROR, 1097, name);
            f->eflags |= EATTR_ERROR_REPORTED;
        }
        return f;
    }
    display_error_message(MC_ERROR, 1036, name);
    return f;
}

bool in_interface_body(const Scope *cur);

// What the search for a name found, and how it was reached.
struct Addsym_search {
    Symbol *f = nullptr;        // the symbol found so far
    Symbol *x = nullptr;        // the USE-list match of a renamed entity
    int levels = 0;             // scopes passed on the way out
    bool via_use = false;       // reached through a USE
    bool in_host = false;       // an entity of a host
    bool sep_arg = false;       // a dummy of the separate module procedure
    bool from_uselist = false;  // found on a USE list rather than in a table
    Scope *s = nullptr;         // the scope whose table or list gave it
};

// Labels live in the scope that numbers them.
Symptr add_label(Stringptr name, Scope *cur)
{
    Scope *ls = label_scope(cur);
    Symbol *f = find_in_scope(name, S_LABEL, ls, 0, 0);
    if (f == nullptr) f = new_sym(name, S_LABEL, ls);
    return find_symptr(f);
}

// Construct names are sought out through the enclosing constructs.
Symptr add_construct_name(Stringptr name, int use, Scope *cur)
{
    Scope *s = cur;
    Symbol *f = nullptr;
    for (;;) {
        f = find_in_scope(name, S_CONSTRUCT, s, 0, 0);
        if (f != nullptr || s->parent == nullptr ||
            (s->kind != SCOPE_ENTRY && !construct_or_block(s)))
            break;
        s = s->parent;
    }
    if (f == nullptr) return find_symptr(new_sym(name, S_CONSTRUCT, s));
    if (f->sclass != S_CONSTRUCT) display_error_message(MC_ERROR, use ? 1036 : 1033, name);
    return find_symptr(f);
}

// Seeks the name in the current scope and, for a use or from an entry or
// construct scope, outward through the hosts: in each scope's table, then
// on its USE list.
void search_outward(Stringptr name, int n, int use, Scope *cur, Addsym_search &r)
{
    Scope *s = cur;
    while (s != nullptr) {
        int strict = (s == cur || cur->kind == SCOPE_ENTRY ||
                      (cur->kind == SCOPE_DERIVED_TYPE && s == cur->parent))
                         ? 0
                         : 1;
        r.f = find_in_scope(name, n, s, strict, 0);
        if (r.f == nullptr) {
            lookup_uselist(name, n, s->use_list, &r.f, &r.x);
            if (r.f != nullptr) r.via_use = r.from_uselist = true;
        }
        if (r.f != nullptr) break;
        if (n == S_ASSOCIATE) break;
        bool outward = use || cur->kind == SCOPE_ENTRY || s->kind == SCOPE_CONSTRUCT;
        if (!outward || s->parent == nullptr || s->parent == global_scope) break;
        s = s->parent;
        ++r.levels;
    }
    r.s = s;
}

// A USE entity is made visible at once: a reference in the scope that asked
// (recording the class asked for), or a host-reference link.  True when the
// entity is the answer as it stands.
bool make_use_entity_visible(Stringptr name, int n, Scope *cur, Addsym_search &r)
{
    Scope *t = cur;
    int lv = 0;
    while (lv < r.levels && t->kind == SCOPE_CONSTRUCT) {
        t = t->parent;
        ++lv;
    }
    // A reference records the class asked for, as a link its pending
    // class.
    if (lv == r.levels) {
        add_new_reference(name, t, r.f)->ref.asked_class = uint32_t(n);
        if (r.x != nullptr) Panic("bad but not host nesting");
    } else if (cur->kind == SCOPE_DERIVED_TYPE && r.levels == 1) {
        add_new_reference(name, cur, r.f)->ref.asked_class = uint32_t(n);
    } else {
        Symbol *link = new_sym(name, S_HOSTREF, cur);
        link->target = create_hostref_chain_to(name, r.f, r.levels - 1, cur->parent);
        link->hostref.use_match = r.x;
        if (r.x != nullptr) link->hostref.link_name = name;
        link->hostref.pending_class = uint32_t(n);
        r.f = link;
    }
    if (strange_scoping_kluge) return true;
    r.levels = 0;
    return false;
}

// Classifies what a scope's own table gave: a dummy of a separate module
// procedure, an entity of the scope or of a host, or one a USE brought in.
void classify_table_find(Addsym_search &r)
{
    Scope *s = r.s;
    Symbol *f = r.f;
    Scope *own_of = s->kind == SCOPE_CONSTRUCT ? non_construct(s) : s;
    bool belongs = f->scope_id == s->id || own_of->own_symbol == f ||
                   (f->sclass == S_ENTRY && s->parent != nullptr &&
                    f->scope_id == s->parent->id);
    if (s->kind == SCOPE_PROGRAM_UNIT && s->own_symbol != nullptr &&
        s->own_symbol->pkind == PK_SEPARATE && is_dummy_of(f, s->own_symbol)) {
        r.in_host = r.sep_arg = true;
    } else if (belongs) {
        if (r.levels > 0) r.in_host = true;
    } else if (s->parent != nullptr &&
               (f->scope_id == s->parent->id || s->parent->own_symbol == f)) {
        r.in_host = true;
    } else {
        r.via_use = true;
    }
}

// Declaring a generic over a USE entity (a type, a generic, a module or
// intrinsic procedure): the scope's reference to it becomes the generic,
// which is returned; failing that, the search starts afresh.
Symbol *generic_over_use_entity(Stringptr name, Scope *cur, Addsym_search &r)
{
    Symbol *e = ultimate_link_target(r.f);
    if (!(e->sclass == S_TYPE || e->sclass == S_GENERIC || is_module_procedure(e) ||
          (e->sclass == S_PROCEDURE && e->pkind == PK_INTRINSIC && e->len != 0)))
        return nullptr;
    Symbol *ref = nullptr;
    for (uint32_t i = 0; i < cur->hash_size && ref == nullptr; ++i) {
        Symbol *h = cur->hash[i];
        if (h != nullptr && h->sclass == S_REFERENCE && h->name == name &&
            ultimate_target(h) == e)
            ref = h;
    }
    if (ref != nullptr) {
        uint8_t access = ref->access;
        symbol_set_type(ref, S_GENERIC);
        ref->gen.gen_access = access;
        if (e->sclass == S_TYPE) {
            ref->gen.dtype = e;
            ref->gen.dtype_symptr = find_symptr(e);
            ref->flags = find_symptr(e);
        } else if (e->sclass == S_GENERIC) {
            ref->gen.specific = e->gen.specific;
            ref->gen.dtype = e->gen.dtype;
            ref->gen.dtype_symptr = e->gen.dtype_symptr;
            ref->flags = e->flags;
        }
        return ref;
    }
    r.f = nullptr;
    r.via_use = false;
    return nullptr;
}

// A host-reference link already in the current scope: what this use or
// declaration says about it settles or changes its pending class.
void update_current_link(Stringptr name, int n, int use, Addsym_search &r)
{
    Symbol *f = r.f;
    uint32_t &pc = f->hostref.pending_class;
    Symbol *end = ultimate_link_target(f);
    bool type_like = end->sclass == S_TYPE || end->sclass == S_GENERIC ||
                     end->sclass == S_NAME || end->sclass == S_ENTRY ||
                     end->sclass == S_PROCEDURE || end->sclass == S_MODPROC ||
                     end->sclass == S_HOSTREF || end->sclass == S_REFERENCE ||
                     (end->sclass == S_VARIABLE && end->ai != nullptr);
    if (n == S_TYPE && use) {
        if (pc == 0) {
            pc = S_TYPE;
        } else if (pc == S_PROCEDURE && f->flags == ATTR_INVOKED) {
            Symbol *t = f->target;
            clear_entity_and_class_fields(f);
            f->sclass = S_REFERENCE;
            f->target = t;
            f = t;
        } else if (pc != S_TYPE) {
            // A link already pending as a type is only the same type
            // used again: nothing inconsistent.
            display_error_message(MC_ERROR, 1026, name);
        }
    } else if ((n == S_TYPE && !use) || (n == S_PROCEDURE && use && type_like)) {
        if (pc == 0 || pc == S_NAME) pc = uint32_t(n);
    } else if (n == S_PROCEDURE) {
        uint32_t bits = f->flags;
        f->sclass = S_NAME;
        clear_entity_and_class_fields(f);
        symbol_set_type(f, S_PROCEDURE);
        for (int b = 0; b < 32; ++b)
            if (bits & (uint32_t(1) << b)) flag(find_symptr(f), uint32_t(1) << b);
    } else if (!use && pc == S_NAME) {
        resolve_as_local(f, n);
    } else if ((n == S_NAMELIST || n == S_VARIABLE) &&
               (pc == 0 || pc == S_NAME ||
                (n == S_VARIABLE && pc == S_PROCEDURE && end->ai != nullptr))) {
        // A name used like a call whose host entity is an array was an
        // array element reference all along.
        pc = uint32_t(n);
        resolve_as_host(f);
        f = ultimate_link_target(f);
    } else if (pc == 0 || (pc == S_NAME && n >= S_VARIABLE)) {
        pc = uint32_t(n);
    } else if (pc != uint32_t(n) && !(n == S_NAME && (pc == S_TYPE || pc >= S_NAME))) {
        if (ultimate_link_target(f)->sclass != n)
            display_error_message(MC_ERROR, 1027, name);
    }
    r.f = f;
    r.in_host = false;
    r.via_use = false;
}

// Links an entity a host offers into the using scope.  Whatever a host
// offers is linked alike: its own entities, what its USE lists give, and
// what it reaches through a reference of its own (a USE entity it has used
// already).
void link_host_entity(Stringptr name, int n, int pending, Scope *cur, Addsym_search &r)
{
    Symbol *f = r.f;
    Scope *h = cur->parent;
    while (h != nullptr && h->parent != nullptr &&
           (h->kind == SCOPE_DERIVED_TYPE || construct_or_block(h)))
        h = h->parent;
    // The innermost scope that holds a link of its own (the current one,
    // unless it is a derived-type definition, construct or BLOCK): a type
    // name used there with the pending flag gets an implicit host
    // reference, since a type of that name may still be defined there.
    Scope *link_scope = cur;
    while (link_scope->parent != nullptr &&
           (link_scope->kind == SCOPE_DERIVED_TYPE || construct_or_block(link_scope)))
        link_scope = link_scope->parent;
    bool direct = false;
    if (construct_or_block(cur) || cur->kind == SCOPE_DERIVED_TYPE) {
        direct = true;
        // A USE entity's own scope is no host of this one: what counts
        // is the scope whose table gave it.
        Scope *fs = r.via_use ? r.s : scope_of(f);
        for (Scope *t = cur->parent; t != nullptr && t != fs; t = t->parent)
            if (!construct_or_block(t)) direct = false;
    }
    // A dummy argument of an internal procedure of a separate module
    // procedure is seen directly.
    bool sep_internal_dummy = h != nullptr && h->own_symbol != nullptr &&
                              h->own_symbol->pkind == PK_INTERNAL && h->parent != nullptr &&
                              h->parent->own_symbol != nullptr &&
                              h->parent->own_symbol->pkind == PK_SEPARATE &&
                              is_dummy_of(f, h->own_symbol);
    if (n != S_TYPE && n != S_VARIABLE &&
        std::isalpha(static_cast<unsigned char>(strptr_to_charp(name)[0])) &&
        !(n == S_MODPROC && f->sclass == S_PROCEDURE && f->pkind == PK_MODULE) && !direct &&
        !sep_internal_dummy) {
        // Only a type name needs the provisional link in the using scope
        // itself; any other name gets an ordinary link there.
        Symbol *link = host_associate(name, S_HOSTREF, cur, f, r.levels, pending, h);
        if (link != nullptr && link->sclass == S_HOSTREF) {
            link->hostref.pending_class = uint32_t(n);
            link->hostref.use_match = r.x;
            if (r.x != nullptr) link->hostref.link_name = name;
        }
        if (link != nullptr) f = link;
    } else {
        if (inner_reference(f, n, cur)) flag(find_symptr(f), ATTR_INNER_REF);
        if (!(r.levels == 1 && (cur->kind == SCOPE_DERIVED_TYPE || cur->kind == SCOPE_CONSTRUCT))) {
            Symbol *ref = host_associate(name, S_REFERENCE, cur, f, r.levels, pending, link_scope);
            if (ref != nullptr && ref->sclass == S_IMPREF) f = ref;
        }
    }
    r.f = f;
    r.in_host = true;
}

// ENTRY names in a contained subprogram are entered in the parent too.
// Returns the parent's ENTRY (null when the parent takes none); a second
// ENTRY made after a clash in the parent is the answer, in *answer.
Symbol *enter_entry_in_parent(Stringptr name, Scope *cur, Symbol *f, Symptr *answer)
{
    Scope *sub = cur->kind == SCOPE_ENTRY ? cur->parent : cur;
    Scope *par = sub->parent;
    // An ENTRY may not take the name of a function result.
    if (Symbol *own = sub->own_symbol; own != nullptr) {
        Symbol *res = result_variable(own);
        if (res != nullptr && res->name == name)
            display_error_message(MC_ERROR, 1785, name, sub);
        else if (f != nullptr && f->sclass >= S_NAME && f->result_of != nullptr &&
                 f->result_of->sclass == S_ENTRY && f->result_of->entry.procedure == own)
            display_error_message(MC_ERROR, 1786, name, f->result_of);
    }
    if (par == nullptr || par == global_scope) return nullptr;
    Symbol *p = find_in_scope(name, S_ENTRY, par, 0, 0);
    if (p != nullptr && p->sclass == S_GENERIC && p->gen.specific != nullptr &&
        p->gen.specific->sclass == S_MODPROC && p->gen.specific->target == nullptr)
        p = p->gen.specific;
    if (p == nullptr) {
        p = new_sym(name, S_ENTRY, par);
    } else if ((p->sclass == S_MODPROC && p->target == nullptr) ||
               (p->sclass == S_PROCEDURE && p->pkind == PK_PENDING) ||
               ((p->sclass == S_NAME || (p->sclass == S_PROCEDURE && p->pkind == PK_UNKNOWN)) &&
                p->ai == nullptr && (p->type == 0 || is_subroutine_type(p->type)) &&
                (p->flags & (ATTR_SAVE | ATTR_TARGET | ATTR_ALLOCATABLE | ATTR_POINTER |
                             ATTR_OPTIONAL)) == 0 &&
                p->access != ACCESS_NONE) ||
               (par->kind == SCOPE_PROGRAM_UNIT &&
                ((p->sclass == S_PROCEDURE && p->pkind == PK_UNKNOWN) ||
                 (p->sclass == S_NAME && p->flags == ATTR_ACTUAL_ARG)))) {
        become_entry(p);
    } else {
        Symbol *owner = par->own_symbol;
        display_error_message(MC_ERROR, par->kind == SCOPE_MODULE ? 1029 : 1030, name,
                              owner != nullptr ? owner->name : name);
        Symbol *second = nullptr;
        create_new_symbol(nullptr, &second, name, S_ENTRY, nullptr);
        second->scope_id = par->id;
        store_symbol(second, par);
        attach_entry(second, cur);
        *answer = find_symptr(second);
        return nullptr;
    }
    attach_entry(p, cur);
    return p;
}

// Nothing found: creates the symbol in the scope that keeps names of its
// class.  A nonzero *answer is the result of addsym as it stands.
Symbol *create_missing(Stringptr name, int n, int use, int typing, int pending, Scope *cur,
                       Symbol *parent_entry, Symptr *answer)
{
    if (use && cur->kind == SCOPE_DERIVED_TYPE && n != S_PROCEDURE && n != S_NAME &&
        n != S_VARIABLE && n != S_TYPE) {
        display_error_message(MC_ERROR, 1035, name);
    }
    if (parent_entry != nullptr) {
        add_new_reference(name, cur, parent_entry);
        return parent_entry;
    }
    Scope *where = cur;
    if ((cur->kind == SCOPE_CONSTRUCT && n != S_ASSOCIATE) || (cur->kind == SCOPE_BLOCK && use))
        where = non_construct(cur);
    else if (cur->kind == SCOPE_ENTRY && cur->parent != nullptr)
        where = cur->parent;
    else if (cur->kind == SCOPE_DERIVED_TYPE && n != S_COMPONENT && n != S_PROCEDURE &&
             n != S_TBP && n != S_GENERIC && n != S_PROC_COMPONENT && n != S_TYPE_PARAM)
        where = non_construct(cur->parent);
    // A declaration would not find the new host entity again (it is
    // sought in the current scope only) and would make it once more,
    // without end: it is the declaration's result itself.
    if (where != cur && cur->kind == SCOPE_DERIVED_TYPE && use) {
        // The entity made in the host is found again by the search.  When
        // the search misses it (damaged debug information can leave the
        // type's host apart from the scopes the search walks), the entity
        // just made is the answer: asking again would make another without
        // end.
        static Symbol *made_in_host = nullptr;
        if (made_in_host != nullptr && made_in_host->name == name) {
            *answer = find_symptr(made_in_host);
            return made_in_host;
        }
        Symbol *made = new_sym(name, n, where);
        Symbol *outer = made_in_host;
        made_in_host = made;
        Symptr again = addsym(name, n, use, typing, pending);
        made_in_host = outer;
        Symbol *r = symptr_to_symbolptr(again);
        if (r->sclass == S_HOSTREF) {
            resolve_as_host(r);
            r = ultimate_link_target(r);
        }
        *answer = find_symptr(r);
        return r;
    }
    if (where == cur && n == S_TYPE_PARAM && typing) {
        Symbol *own = cur->own_symbol;
        display_error_message(MC_ERROR, 1835, name, own);
    }
    Symbol *f = new_sym(name, n, where);
    if (n == S_ENTRY) attach_entry(f, cur);
    if (n == S_GENERIC && cur->kind == SCOPE_DERIVED_TYPE && cur->own_symbol != nullptr) {
        Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *c = Symbol_cell{f, cur->own_symbol->dt.generic_bindings};
        cur->own_symbol->dt.generic_bindings = c;
    }
    return f;
}

// A declaration of a name that a USE or a host gives: reported once.
bool report_declared_elsewhere(Stringptr name, int use, Scope *cur, const Addsym_search &r)
{
    Symbol *f = r.f;
    if (r.via_use && !use) {
        if (f->name != name)
            display_error_message(MC_ERROR, 1798, name, f, scope_of(f));
        else
            display_error_message(MC_ERROR, 1031, find_symptr(f), scope_of(f));
        return true;
    }
    if (r.in_host && !use && cur->kind != SCOPE_ENTRY) {
        if (r.sep_arg) display_error_message(MC_ERROR, 1924, f);
        else display_error_message(MC_ERROR, 1032, find_symptr(f));
        return true;
    }
    return false;
}

// A type declared or used over what the name already is.  Returns true
// when nothing is left to reconcile; *n may become S_NAME (a type over a
// typed local name is only typed).
bool type_over_existing(Stringptr name, int *n, int use, int pending, Scope *cur, Symbol **fp)
{
    Symbol *f = *fp;
    bool skip = false;
    if (!use) {
        if (f->sclass == S_NAME && f->scope_id == cur->id &&
            (f->type != 0 || f->ai != nullptr || f->flags != 0)) {
            display_error_message(MC_ERROR, 1033, name);
            *n = S_NAME;
            return true;  // straight on to the typing
        } else if (f->sclass == S_TYPE && f->dt.own_scope != nullptr) {
            display_error_message(MC_ERROR, 1034, name);
        } else if (f->sclass == S_GENERIC && f->gen.dtype != nullptr &&
                   f->gen.dtype->dt.own_scope != nullptr) {
            display_error_message(MC_ERROR, 1034, name);
            f = f->gen.dtype;
        }
    }
    if (f->sclass == S_GENERIC && f->gen.dtype == nullptr) {
        // A type of the same name as a generic.
        Symbol *g = f;
        Symbol *t = new_sym(name, S_TYPE, cur);
        g->gen.dtype = t;
        g->gen.dtype_symptr = find_symptr(t);
        g->flags = find_symptr(t);
        t->dt.type_access = g->gen.gen_access;
        display_error_message(g->gen.specific == nullptr ? MC_EXTENSION_F2003 : MC_ERROR,
                              g->gen.specific == nullptr ? 1787 : 1789, name, name);
        f = t;
    } else if (use && !pending && f->sclass == S_IMPREF) {
        Symptr out = 0;
        f = resolve_impreference_as_reference(f, &out);
        skip = true;
    } else if (!use && f->sclass == S_IMPREF) {
        // A type declared here over a host type this scope has only
        // named so far: whatever named the host type now names this one.
        Symptr old_type = f->target != nullptr ? find_symptr(f->target) : 0;
        Symptr new_type = find_symptr(f);
        if (old_type != 0) {
            change_implicit(old_type, new_type);
            if (cur->own_symbol != nullptr && cur->own_symbol->type == old_type)
                cur->own_symbol->type = new_type;
            for (Symbol *t = cur->first_type; t != nullptr; t = t->dt.next_type)
                for (Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component)
                    if (c->type == old_type) c->type = new_type;
        }
        symbol_set_type(f, S_TYPE);
    }
    *fp = f;
    return skip;
}

// The attribute an ENTRY name of a subroutine may not have been given.
const char *attribute_refused_to_entry(const Symbol *f)
{
    if (f->flags & ATTR_ALLOCATABLE) return "ALLOCATABLE";
    if (f->eeflags & EEATTR_ASYNCHRONOUS) return "ASYNCHRONOUS";
    if (f->intent == 1) return "INTENT(IN)";
    if (f->intent == 3) return "INTENT(INOUT)";
    if (f->intent == 2) return "INTENT(OUT)";
    if (f->flags & ATTR_POINTER) return "POINTER";
    if (f->flags & ATTR_SAVE) return "SAVE";
    if (f->eflags & EATTR_VALUE) return "VALUE";
    if (f->eeflags & EEATTR_VOLATILE) return "VOLATILE";
    return nullptr;
}

// An ENTRY over a name the scope has gathered: the parent's ENTRY takes
// over what it has, or the name becomes the ENTRY.
Symbol *entry_over_name(Stringptr name, Scope *cur, Symbol *f, Symbol *parent_entry)
{
    if (parent_entry != nullptr) {
        // The parent's ENTRY takes over what the name has gathered here.
        Symbol *p = parent_entry;
        p->type = f->type;
        p->kind = f->kind;
        p->len = f->len;
        p->ai = f->ai;
        p->access = f->access;
        p->flags |= f->flags;
        p->eeflags |= f->eeflags;
        clear_entity_and_class_fields(f);
        f->sclass = S_REFERENCE;
        f->target = p;
        return p;
    }
    Scope *owner = non_construct(cur->kind == SCOPE_ENTRY ? cur->parent : cur);
    Symbol *own = owner->own_symbol;
    if (own != nullptr && is_subroutine_type(own->type)) {
        if (f->sclass == S_VARIABLE)
            display_error_message(MC_ERROR, 1882, name, owner);
        else if (f->ai != nullptr)
            display_error_message(MC_ERROR, 1883, name, owner);
        if (const char *attribute = attribute_refused_to_entry(f); attribute != nullptr)
            display_error_message(MC_ERROR, 1884, name, owner, attribute);
    }
    become_entry(f);
    attach_entry(f, cur);
    return f;
}

// What the search found meets what is asked of the name now.
Symbol *reconcile_found(Stringptr name, int *n, int use, int pending, Scope *cur,
                        Symbol *parent_entry, const Addsym_search &r)
{
    Symbol *f = r.f;
    bool reported = report_declared_elsewhere(name, use, cur, r);  // straight on to reconciling
    bool skip = false;  // nothing left to reconcile
    if (!reported && *n == S_TYPE) skip = type_over_existing(name, n, use, pending, cur, &f);
    if (!reported && !skip && *n == S_ENTRY && f != parent_entry &&
        (f->sclass == S_NAME || (f->sclass == S_PROCEDURE && f->pkind == PK_UNKNOWN) ||
         (f->sclass == S_VARIABLE && !(f->flags & ATTR_EQUIVALENCE))))
        f = entry_over_name(name, cur, f, parent_entry);
    if (!skip) f = reconcile(f, name, *n, use, pending, r.in_host, cur);
    return f;
}

// Implicit typing of what is now the name's symbol; the result type of an
// interface body that has its IMPORT already and does not define the type
// itself comes from the host.
Symptr finish_entry(Stringptr name, int n, int typing, Scope *cur, Symbol *f)
{
    if (typing && f->sclass >= S_VARIABLE && f->sclass != S_PROCEDURE && f->sclass != S_REFERENCE &&
        f->sclass != S_MODPROC && f->sclass != S_HOSTREF && f->sclass != S_TYPE_PARAM &&
        f->type == 0 && n != S_TBP && n != S_TYPE_PARAM)
        implicit_type(f, nullptr);
    if (typing && n == S_TYPE && f->sclass == S_TYPE && f->dt.own_scope == nullptr &&
        in_interface_body(cur) && cur->parent != global_scope) {
        // A failed import has reported itself; the local type stands.
        if (Symptr imported = import_name(name); imported != 0) return imported;
    }
    return find_symptr(f);
}

} // namespace

Symptr addsym(Stringptr name, int n, int use, int typing, int pending)
{
    Scope *cur = current_scope;
    if (n == S_LABEL) return add_label(name, cur);
    if (n == S_CONSTRUCT) return add_construct_name(name, use, cur);

    Addsym_search r;
    search_outward(name, n, use, cur, r);
    if (r.f != nullptr && r.from_uselist && !(r.levels > 0 && cur->kind == SCOPE_PROGRAM_UNIT)) {
        if (make_use_entity_visible(name, n, cur, r)) return find_symptr(r.f);
    } else if (r.f != nullptr) {
        classify_table_find(r);
    }

    if (r.f != nullptr && n == S_GENERIC && !use && r.via_use) {
        if (Symbol *g = generic_over_use_entity(name, cur, r); g != nullptr) return find_symptr(g);
    }

    if (r.f != nullptr && r.f->sclass == S_HOSTREF && r.f->scope_id == cur->id && !r.from_uselist)
        update_current_link(name, n, use, r);
    else if (r.f != nullptr && r.levels > 0)
        link_host_entity(name, n, pending, cur, r);

    Symbol *parent_entry = nullptr;
    if (n == S_ENTRY) {
        Symptr answer = 0;
        parent_entry = enter_entry_in_parent(name, cur, r.f, &answer);
        if (answer != 0) return answer;
    }

    Symbol *f;
    if (r.f == nullptr) {
        Symptr answer = 0;
        f = create_missing(name, n, use, typing, pending, cur, parent_entry, &answer);
        if (answer != 0) return answer;
    } else {
        f = reconcile_found(name, &n, use, pending, cur, parent_entry, r);
    }
    return finish_entry(name, n, typing, cur, f);
}

Symptr addgen(Stringptr name, int sclass, Symbol *g)
{
    Symbol *spec = nullptr;
    if (name != g->name) {
        spec = symptr_to_symbolptr(addsym(name, sclass, 1, 0, 0));
    } else {
        if (g->gen.nonintrinsic != nullptr) {
            if (g->gen.specific != nullptr) Panic("specific & nonspecific?");
            g->gen.specific = g->gen.nonintrinsic;
            g->gen.nonintrinsic = nullptr;
        }
        if (g->gen.specific != nullptr) {
            spec = g->gen.specific;
            if (spec->sclass == S_PROCEDURE && spec->pkind == PK_INTRINSIC &&
                (spec->flags & ATTR_DECLARED_PROC))
                display_error_message(MC_ERROR, 1038, name);
        } else if (g->gen.dtype != nullptr || sclass != S_MODPROC) {
            if (g->gen.dtype != nullptr) display_error_message(MC_ERROR, 1790, name);
            spec = new_sym(name, sclass, current_scope);
            g->gen.specific = spec;
        } else {
            // A MODULE PROCEDURE statement naming the generic itself: the
            // procedure comes from a used module or an enclosing scope.
            Symbol *found = nullptr;
            bool at_module = false;
            for (Scope *sc = current_scope; sc != nullptr;) {
                Symbol *second = nullptr;
                lookup_uselist(name, S_NAME, sc->use_list, &found, &second);
                if (found != nullptr) break;
                if (sc->kind == SCOPE_MODULE || sc->kind == SCOPE_SUBMODULE) {
                    at_module = true;
                    break;
                }
                sc = sc->parent;
                if (sc == nullptr || sc == global_scope) break;
                found = find_in_scope(name, S_PROCEDURE, sc, 1, 1);
                if (found != nullptr) break;
            }
            if (found != nullptr && found->sclass == S_GENERIC && found->gen.specific != nullptr) {
                Scope *ms = scope_of(found);
                Symbol *mod = ms != nullptr ? ms->own_symbol : nullptr;
                display_error_message(MC_ERROR, 1096, name, found->name,
                                      mod != nullptr ? mod->name : found->name);
                spec = new_sym(name, sclass, current_scope);
                g->gen.specific = spec;
            } else if (found != nullptr && is_module_procedure(found)) {
                spec = found;
                g->gen.specific = spec;
            } else if (found != nullptr || !at_module) {
                g->gen.gen_flags |= 1;
                display_error_message(MC_ERROR, 1097, name);
                return 0;
            } else {
                spec = new_sym(name, sclass, current_scope);
                g->gen.specific = spec;
            }
        }
    }
    Symbol *target = spec->sclass == S_GENERIC && spec->gen.specific ? spec->gen.specific : spec;
    target->eeflags |= EEATTR_GENERIC_SPECIFIC;
    bool listed = false;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = g->gen.specifics; c != nullptr && !listed; c = c->next) {
        if (check.circle(c)) Panic("Specifics of $X run in a circle", g);
        if (c->sym == spec) listed = true;
    }
    if (listed) {
        display_error_message(MC_ERROR, 1098, spec->name, g->name);
    } else {
        Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *c = Symbol_cell{spec, g->gen.specifics};
        g->gen.specifics = c;
    }
    if (spec->scope_id != g->scope_id) find_mp_in_used_generic(spec, g->name, current_scope);
    return find_symptr(spec);
}

namespace {

bool in_interface_body(const Scope *cur)
{
    const Symbol *own = cur->own_symbol;
    return cur->kind == SCOPE_PROGRAM_UNIT && own != nullptr && own->sclass == S_PROCEDURE &&
           (own->pkind == PK_INTERFACE || own->pkind == PK_ABSTRACT);
}

} // namespace

Symptr import_name(Stringptr name)
{
    Scope *cur = current_scope;
    if (!in_interface_body(cur)) {
        display_error_message(MC_ERROR, 1715);
        return 0;
    }
    Scope *r = cur->return_scope != nullptr ? cur->return_scope : cur->parent;
    Symbol *e = nullptr;
    bool outer = false;
    for (Scope *s = r; s != nullptr && e == nullptr; s = s->parent) {
        if (s != r && s == global_scope) break;
        e = find_in_scope(name, S_NAME, s, 1, 0);
        if (e == nullptr) {
            Symbol *second = nullptr;
            lookup_uselist(name, S_NAME, s->use_list, &e, &second);
            if (second != nullptr) Panic("find_in_uselist: unexpected badness");
        }
        if (e != nullptr && s != r) outer = true;
    }
    if (e == nullptr) {
        display_error_message(MC_ERROR, 1722, name, r);
        return 0;
    }
    if (outer) {
        Scope *saved = current_scope;
        current_scope = r;
        Symbol *got = symptr_to_symbolptr(addsym(name, S_NAME, 1, 0, 0));
        current_scope = saved;
        if (ultimate_link_target(got) != ultimate_link_target(e))
            Panic("Impossible IMPORT host ref failure");
    }
    bool listed = false;
    for (Import_cell *c = cur->imports; c != nullptr; c = c->next)
        if (c->sym == e) listed = true;
    if (listed) {
        display_error_message(MC_WARNING, 1717, name, r);
    } else {
        Import_cell *c = static_cast<Import_cell *>(malloc90(sizeof(Import_cell)));
        *c = Import_cell{name, e, cur->imports};
        cur->imports = c;
    }
    Symbol *b = find_in_scope(name, S_NAME, cur, 1, 0);
    if (b == nullptr) {
        add_new_reference(name, cur, e);
    } else if (b != e || e == cur->own_symbol) {
        // (B being the entity itself is the reference an earlier IMPORT of
        // the name made: nothing to check, and B must not become a
        // reference to itself.)
        Scope *bs = scope_of(b);
        if ((b->sclass < S_NAME && b->sclass != S_TYPE) || (b->flags & ATTR_DUMMY))
            display_error_message(MC_ERROR, 1718, name, cur->own_symbol);
        else if (bs != cur && bs != nullptr && bs->kind == SCOPE_MODULE && e != cur->own_symbol)
            display_error_message(MC_ERROR, 1910, name, bs);
        else if (b->sclass == S_TYPE && b->dt.own_scope != nullptr)
            display_error_message(MC_ERROR, 1719, name, cur);
        else if (b->sclass == S_PARAMETER)
            display_error_message(MC_ERROR, 1720, name, cur);
        else if (e == cur->own_symbol)
            display_error_message(MC_ERROR, 1932, e, cur);
        else if (b->sclass == S_TYPE || b->sclass == S_NAME) {
            e->flags |= b->flags;
            clear_entity_and_class_fields(b);
            b->sclass = S_REFERENCE;
            b->target = e;
        } else
            display_error_message(MC_ERROR, 1721, name, cur);
    }
    return find_symptr(e);
}

Symptr gensym(const char *prefix, int sclass)
{
    if (std::strlen(prefix) >= 61) Panic("gensym name too long");
    ++gensym_count;
    char text[80];
    std::snprintf(text, sizeof text, "_%s_TMP_%d", prefix, int(gensym_count));
    return ideclare_symbol(mkstring(text), sclass);
}

Symptr ideclare_module(Stringptr name, int intrinsic)
{
    Symbol *f = find_in_scope(name, S_MODULE, global_scope, 0, 0);
    Symbol *m = nullptr;
    if (f != nullptr && f->sclass == S_MODULE) {
        bool f_intrinsic = (f->mod.naming_flags & MODULE_INTRINSIC) != 0;
        if (intrinsic) {
            if (f_intrinsic || f->mod.twin != nullptr) Panic("Impossible duplicate intrinsic module");
            m = new_sym(name, S_MODULE, global_scope);
            f->mod.twin = m;
        } else if (!f_intrinsic || f->mod.twin != nullptr) {
            display_error_message(MC_ERROR, 1040, name);
            m = new_sym(name, S_MODULE, global_scope);
        } else {
            m = new_sym(name, S_MODULE, global_scope);
            f->mod.twin = m;
        }
    } else if (f != nullptr && intrinsic) {
        m = new_sym(name, S_MODULE, global_scope);
    } else {
        Scope *saved = current_scope;
        m = symptr_to_symbolptr(addsym(name, S_MODULE, 0, 0, 0));
        current_scope = saved;
    }
    if (intrinsic) m->mod.naming_flags |= MODULE_INTRINSIC;
    return find_symptr(m);
}

Symptr ngo_symbol(Stringptr name, Symptr group)
{
    Symptr v = addsym(name, S_VARIABLE, 1, 1, 0);
    Symbol *g = symptr_to_symbolptr(group);
    if (g->sclass != S_NAMELIST) return v;
    Symbol *vs = symptr_to_symbolptr(v);
    vs->flags |= ATTR_IN_NAMELIST;
    if (type_is_derived(vs->type)) derived_in_namelist(vs->type);
    int count = 0;
    Symbol_cell **tail = &g->group.objects;
    for (; *tail != nullptr; tail = &(*tail)->next)
        if ((*tail)->sym == vs) ++count;
    if (count == 1) display_error_message(MC_ERROR, 1062, v, group);
    Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *c = Symbol_cell{vs, nullptr};
    *tail = c;
    return v;
}

namespace {

// The outermost non-global scope around a scope.
const Scope *outermost(const Scope *s)
{
    while (s != nullptr && s->parent != nullptr && s->parent != global_scope) s = s->parent;
    return s;
}

} // namespace

Symptr find_component(Symptr o, Stringptr name)
{
    Symbol *os = symptr_to_symbolptr(o);
    Symbol *e = os;
    if (e->sclass == S_HOSTREF) {
        resolve_as_host(e);
        e = ultimate_link_target(e);
    }
    e = ultimate_target(e);
    if (e->sclass == S_PROC_COMPONENT) {
        display_error_message(MC_ERROR, 1802, e);
        return 0;
    }
    if (e->sclass == S_TBP) {
        display_error_message(MC_ERROR, 1801, e);
        return 0;
    }
    if (e->sclass >= S_NAME && e->type == 0 && !(e->sclass == S_PROCEDURE && e->pkind == PK_INTRINSIC))
        implicit_type(e, nullptr);
    bool associate = (e->eeflags & EEATTR_ASSOCIATE_NAME) != 0 || e->sclass == S_ASSOCIATE;
    if (associate && (e->type == 0 || e->type == DT_DERIVED)) return 0;
    bool entity = e->sclass >= S_NAME;
    bool intrinsic_type = entity && !type_is_derived(e->type);
    if (intrinsic_type &&
        (name == name_kind || name == name_len || name == name_re || name == name_im))
        return 0;
    if ((e->sclass < S_NAME && e->sclass != S_TYPE) || intrinsic_type) {
        // The second attribute word's "not of derived type" bit keeps this
        // to one message per entity.
        if (!(entity && (e->eeflags & EEATTR_NOT_DERIVED_REPORTED)))
            display_error_message(MC_ERROR, 1091, o);
        if (entity) e->eeflags |= EEATTR_NOT_DERIVED_REPORTED;
        return 0;
    }
    Symbol *t = e->sclass == S_TYPE ? e : symptr_to_symbolptr(e->type);
    if (t->sclass == S_IMPREF) {
        Symptr out = 0;
        t = resolve_impreference_as_reference(t, &out);
    }
    if (t->sclass == S_REFERENCE && t->target != nullptr) t = t->target;
    if (t->sclass == S_GENERIC && t->gen.dtype != nullptr) t = t->gen.dtype;
    if (t->sclass != S_TYPE) Panic("Bad derived type connection for object $S", o);
    if (t->dt.own_scope == nullptr) {
        if (!(os->eeflags & EEATTR_UNDEFINED_TYPE_REPORTED)) {
            display_error_message(MC_ERROR, 1862, name, os, t);
            os->eeflags |= EEATTR_UNDEFINED_TYPE_REPORTED;
        }
        return 0;
    }
    Symbol *type = t;
    Symbol *hit = find_in_scope(name, S_COMPONENT, type->dt.own_scope, 0, 0);
    // More parent types than the store has symbols: the chain is a circle.
    uint32_t steps = 0;
    while (hit == nullptr) {
        if (++steps > n_symbols + 1) Panic("Parent types of $X run in a circle", t);
        if (type->dt.parent_type == 0) {
            display_error_message(MC_ERROR, 1093, name, o);
            return 0;
        }
        Symbol *p = ultimate_target(symptr_to_symbolptr(type->dt.parent_type));
        if (p->name == name) {
            hit = p;
            break;
        }
        if (p->sclass != S_TYPE || p->dt.own_scope == nullptr) {
            display_error_message(MC_ERROR, 1093, name, o);
            return 0;
        }
        type = p;
        hit = find_in_scope(name, S_COMPONENT, type->dt.own_scope, 0, 0);
    }
    bool priv = false;
    switch (hit->sclass) {
    case S_COMPONENT: case S_TBP: case S_PROC_COMPONENT: priv = hit->access == ACCESS_PRIVATE; break;
    case S_TYPE: priv = hit != t && hit->dt.type_access == ACCESS_PRIVATE; break;
    case S_GENERIC: priv = hit->access == ACCESS_PRIVATE; break;
    default: break;
    }
    if (priv && outermost(current_scope) != outermost(t->dt.own_scope)) {
        if (hit->sclass == S_GENERIC || hit->sclass == S_TBP)
            display_error_message(MC_ERROR, 1628, name, t);
        else
            display_error_message(MC_ERROR, 1092, name, t->name);
        return 0;
    }
    return find_symptr(hit);
}

Symbol *load_generic_symbol(Stringptr name)
{
    Scope *cur = current_scope;
    Symbol *f = findsym(name, S_NAME);
    int decided = S_NAME;
    bool foreign_intrinsic = f != nullptr && f->sclass == S_PROCEDURE && f->pkind == PK_INTRINSIC &&
                             f->scope_id != cur->id;
    if (f == nullptr || f->sclass == S_GENERIC || foreign_intrinsic) decided = S_GENERIC;
    Symbol *s = f;
    if (f == nullptr || f->sclass != S_PROCEDURE || foreign_intrinsic)
        s = declare_symbol(name, decided);
    if (s->sclass == S_ENTRY || s->sclass == S_PROCEDURE) {
        // The generic takes the displaced symbol's slot: the slot is on the
        // name's own probe sequence, so both the generic and every other
        // symbol stay findable (an emptied slot would cut probe sequences
        // that pass through it).
        uint32_t slot = cur->hash_size;
        for (uint32_t i = 0; i < cur->hash_size; ++i)
            if (cur->hash[i] == s) {
                slot = i;
                break;
            }
        Symbol *g = nullptr;
        if (slot < cur->hash_size) {
            create_new_symbol(nullptr, &g, name, S_GENERIC, nullptr);
            g->scope_id = cur->id;
            cur->hash[slot] = g;
        } else {
            g = new_sym(name, S_GENERIC, cur);
        }
        g->gen.specific = s;
        if (s->sclass == S_PROCEDURE && s->pkind == PK_INTRINSIC) g->gen.intrinsic_specific = s;
        // An access statement for the name read before the generic landed
        // on the procedure; it names the generic too (PUBLIC :: F with
        // INTERFACE F ... MODULE PROCEDURE F), as set_access gives a generic
        // and its same-named specific one access.
        g->gen.gen_access = s->access;
        return g;
    }
    if (s->sclass == S_GENERIC) return s;
    if (s->sclass == S_NAME) {
        // An access statement read before the generic (PUBLIC :: G ahead of
        // INTERFACE G) left its access on the name: it is the generic's
        // access, as when a generic is declared over such a name.  Without
        // it a PUBLIC generic of a module with default PRIVATE would end up
        // hidden from every user of the module.
        uint8_t access = s->access;
        symbol_set_type(s, S_GENERIC);
        s->gen.gen_access = access;
        return s;
    }
    return declare_symbol(name, S_GENERIC);
}

void import_all()
{
    Scope *cur = current_scope;
    if (!in_interface_body(cur)) {
        display_error_message(MC_ERROR, 1715);
        return;
    }
    if (cur->parent != global_scope)
        display_error_message(MC_WARNING, 1716, cur->own_symbol);
    Scope *host = cur->return_scope != nullptr ? cur->return_scope : cur->parent;
    cur->parent = host;
    for (uint32_t i = 0; i < cur->hash_size; ++i) {
        Symbol *s = cur->hash[i];
        if (s == nullptr || s->scope_id != cur->id) continue;
        bool wanted = false;
        if (s->sclass == S_TYPE) {
            wanted = s->dt.own_scope == nullptr;
        } else if (s->sclass >= S_NAME && s->sclass <= S_MODPROC && s->sclass != S_REFERENCE &&
                   s->sclass != S_PARAMETER) {
            wanted = s->ai == nullptr && (s->flags & ATTR_LOCAL_DECLARATION) == 0 &&
                     !(s->sclass == S_PROCEDURE && s->pkind == PK_INTRINSIC) &&
                     !(s->sclass == S_VARIABLE &&
                       (s->storage_class == STG_COMMON || s->storage_class == STG_RESULT));
        }
        if (!wanted) continue;
        Symbol *e = nullptr;
        int level = 0;
        for (Scope *sc = host; sc != nullptr && sc != global_scope; sc = sc->parent, ++level) {
            e = find_in_scope(s->name, S_NAME, sc, level == 0 ? 0 : 1, 0);
            if (e == nullptr) {
                Symbol *second = nullptr;
                lookup_uselist(s->name, S_NAME, sc->use_list, &e, &second);
            }
            if (e != nullptr) break;
        }
        if (e == nullptr) continue;
        bool type = s->sclass == S_TYPE;
        if (level > 0) {
            Symbol *l = host_associate(s->name, type ? S_IMPREF : S_HOSTREF, host, e, level, 0, host);
            if (l != nullptr) e = l;
        }
        int former = s->sclass;
        clear_entity_and_class_fields(s);
        s->target = e;
        if (type) {
            s->sclass = S_IMPREF;
            s->impref.wanted_class = S_TYPE;
            s->impref.pending_flags = 0;
        } else {
            s->sclass = S_HOSTREF;
            s->hostref.pending_class = uint32_t(former);
            s->hostref.use_match = nullptr;
        }
    }
}
