// IMPLICIT typing.
#include "symbols/implicit.h"

#include <cstring>

#include "arith/char_convert.h"
#include "core/type_codes.h"
#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "symbols/host_association.h"
#include "types/kinds.h"
#include "types/value_store.h"
#include "core/parse_tree.h"
#include "symbols/scope_messages.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

int32_t u_option = 0;
int32_t warn_assuming_subroutine = 0;

namespace {


// The letter of a name: 0 to 25 for A to Z, -1 for a name that has no
// mapping (it does not start with an upper-case letter).
int letter_index(Stringptr name)
{
    unsigned char c = static_cast<unsigned char>(strptr_to_charp(name)[0]);
    return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

// The table that applies in a scope.  Derived-type definitions and
// construct scopes have none of their own: the nearest enclosing scope's
// table serves for them.
Implicit_table *table_of(Scope *s)
{
    while (s != nullptr && s->implicit == nullptr) s = s->parent;
    return s != nullptr ? s->implicit : nullptr;
}

void set_default_mapping(Implicit_table *t)
{
    std::memset(t, 0, sizeof *t);
    for (int i = 0; i < 26; ++i) {
        if (u_option) {
            t->letter[i].type = 0;
            t->letter[i].specified = 1;
        } else {
            t->letter[i].type = (i >= 'I' - 'A' && i <= 'N' - 'A') ? DT_INTEGER : DT_REAL;
        }
    }
}

// A symbol's own scope.  A symbol in no scope (a program-unit name not
// yet entered anywhere, a probe) is typed by the global scope's table, the
// table of the names that belong to no program unit.
Scope *own_scope_of(const Symbol *s)
{
    return s->scope_id != 0 ? get_scope(s->scope_id) : global_scope;
}

// The mapping of a symbol's letter in its own scope, or null.
Implicit_letter *mapping_of(const Symbol *s)
{
    int li = letter_index(s->name);
    if (li < 0) return nullptr;
    Implicit_table *t = table_of(own_scope_of(s));
    return t != nullptr ? &t->letter[li] : nullptr;
}

bool mapping_counts(const Implicit_letter *m)
{
    return m != nullptr && m->type != 0 && !m->polymorphic;
}

// A character length, its expression replaced by the expression's value
// when that is a constant length (constant_character_length).
int32_t constant_length(int32_t len)
{
    int32_t v;
    constant_character_length(len, &v);
    return v;
}

} // namespace

void initialise_implicit_table(Scope *scope)
{
    Implicit_table *t = scope->implicit;
    if (t != nullptr) {
        for (int i = 0; i < 26; ++i)
            if (t->letter[i].used) Panic("IMPLICIT letter $L already used", 'A' + i);
    } else {
        t = static_cast<Implicit_table *>(malloc90(sizeof(Implicit_table)));
    }
    Implicit_table *host = scope->kind == SCOPE_GLOBAL ? nullptr : table_of(scope->parent);
    if (host == nullptr) {
        // The global scope; also a scope created with no enclosing table.
        set_default_mapping(t);
    } else {
        *t = *host;
        for (Implicit_letter &m : t->letter) {
            m.used = 0;
            m.specified = 0;
            m.changed_after_use = 0;
        }
    }
    t->none_given = 0;
    scope->implicit = t;
}

void implicit_type(Symbol *s, Queued_message **list)
{
    if (s->eeflags & EEATTR_ASSOCIATE_NAME) return;

    // The scope whose table applies.
    Scope *cur = current_scope;
    bool own_scope = s->scope_id == cur->id || cur->own_symbol == s;
    Scope *chosen;
    if (own_scope)
        chosen = cur;
    else if (s->sclass == S_ENTRY && s->entry.procedure != nullptr)
        chosen = find_scope(s->entry.procedure);
    else if (cur->parent != nullptr && cur->parent->own_symbol == s)
        chosen = cur->parent;
    else
        chosen = own_scope_of(s);

    int li = letter_index(s->name);
    Implicit_table *t = table_of(chosen);
    Implicit_letter *m = li >= 0 && t != nullptr ? &t->letter[li] : nullptr;
    bool mapped = m != nullptr && m->type != 0;

    if (s->sclass == S_PROCEDURE && (s->flags & ATTR_INVOKED) == 0 &&
        (s->pkind == PK_DUMMY || s->pkind == PK_IMPLICIT_EXTERNAL)) {
        // A dummy or external procedure never invoked as a function.
        s->type = DT_SUBROUTINE;
        if (mapped)
            add_msg(list, s, 1541, warn_assuming_subroutine ? MC_WARNING : MC_INFO);
        return;
    }
    if (mapped) {
        s->type = m->type;
        s->len = m->len;
        s->kind = m->kind;
        if (m->polymorphic) s->eeflags |= EEATTR_CLASS;
        Symbol *f = s->result_of;
        if (s->sclass == S_VARIABLE && f != nullptr && (f->flags & ATTR_EXPLICIT_TYPE) == 0) {
            f->type = m->type;
            f->len = m->len;
            f->kind = m->kind;
        }
        m->used = 1;
        return;
    }
    s->type = DT_ERROR;
    if (syntax_error) return;
    if (own_scope)
        add_msg(list, s, 1543, MC_ERROR);
    else
        add_msg2(list, s, chosen->own_symbol, 1542, MC_ERROR);
}

void implicit_none()
{
    Scope *c = current_scope;
    Implicit_table *t = c->implicit;
    if (t == nullptr) return;  // a scope that cannot hold an IMPLICIT statement
    if (t->none_given) display_error_message(MC_ERROR, 1544);
    for (Implicit_letter &m : t->letter) {
        m.type = 0;
        m.specified = 1;
    }
    t->none_given = 1;

    for (uint32_t i = 0; i < c->hash_size; ++i) {
        Symbol *s = c->hash[i];
        if (s == nullptr) continue;
        // A host-reference link to an entity is settled through its host:
        // it is then a reference, typed by its target, not by this scope.
        if (s->sclass == S_HOSTREF && s->target != nullptr && s->target->sclass >= S_NAME) {
            resolve_as_host(s);
            continue;
        }
        if (s->sclass >= S_NAME && (s->flags & ATTR_EXPLICIT_TYPE) == 0 && s->type != 0 &&
            s->type != DT_SUBROUTINE) {
            if (s->sclass != S_REFERENCE && !syntax_error)
                display_error_message(MC_ERROR, 1542, s, c->own_symbol);
        } else if (s->sclass == S_PARAMETER) {
            display_error_message(MC_ERROR, 1545);
        }
    }
}

void implicit_spec(Stringptr first, Stringptr last, const Type_spec &spec, int polymorphic)
{
    if (first == 0) return;
    Implicit_table *t = current_scope->implicit;
    if (t == nullptr) return;
    unsigned char f = static_cast<unsigned char>(strptr_to_charp(first)[0]);
    unsigned char l = last != 0 ? static_cast<unsigned char>(strptr_to_charp(last)[0]) : f;
    if (last != 0 && l <= f) display_error_message(MC_ERROR, 1546, last, first);

    int32_t len = len_word(spec.len), kind = kind_word(spec.kind);
    for (int c = f; c <= l; ++c) {
        if (c < 'A' || c > 'Z') continue;  // only letters have mappings
        Implicit_letter &m = t->letter[c - 'A'];
        if (m.specified) {
            display_error_message(MC_ERROR, 1547, c);
            continue;
        }
        if (m.used) {
            bool types_ok = m.type == spec.type || (m.type == DT_REAL && spec.type == DT_DOUBLE) ||
                            (m.type == DT_DOUBLE && spec.type == DT_REAL);
            bool lens_ok = m.len == len || m.len < 0 || len < 0;
            bool kinds_ok = m.kind == kind || (!type_is_derived(spec.type) && (m.kind < 1 || kind < 1));
            if (types_ok && lens_ok && kinds_ok) {
                bool type_or_len = m.type != spec.type || m.len != len;
                if (type_or_len || m.kind != kind) {
                    if (type_or_len || !m.changed_after_use) {
                        m.type_at_use = m.type;
                        m.len_at_use = m.len;
                        m.kind_at_use = m.kind;
                    }
                    m.changed_after_use = 1;
                }
            } else {
                display_error_message(MC_ERROR, 1548, c);
            }
        }
        m.type = spec.type;
        m.len = len;
        m.kind = kind;
        m.polymorphic = polymorphic ? 1 : 0;
        m.specified = 1;
    }
}

void change_implicit(uint32_t old, uint32_t new_type)
{
    Implicit_table *t = current_scope->implicit;
    if (t == nullptr) return;
    for (Implicit_letter &m : t->letter) {
        if (m.type != old || !m.specified) continue;
        if (m.used)
            display_error_message(MC_ERROR, 1549, old);
        else
            m.type = new_type;
    }
}

void check_for_implicit_preuse(const Implicit_table *table, const Symbol *p)
{
    for (int i = 0; i < 26; ++i) {
        const Implicit_letter &m = table->letter[i];
        if (!m.changed_after_use) continue;
        bool differ;
        if (m.type == DT_CHARACTER)
            differ = constant_length(m.len) != constant_length(m.len_at_use);
        else
            differ = resolve_kind(m.type, m.kind) != resolve_kind(m.type_at_use, m.kind_at_use);
        if (differ) display_error_message(MC_ERROR, 4048, 'A' + i, p->name);
    }
}

int implicit_mapping_is_null(const Symbol *s)
{
    const Implicit_letter *m = mapping_of(s);
    return m != nullptr && m->type == 0 ? 1 : 0;
}

void check_sym_implicit_type(const Symbol *s, uint32_t *type, int32_t *kind)
{
    const Implicit_letter *m = mapping_of(s);
    if (mapping_counts(m)) {
        *type = m->type;
        *kind = m->kind;
    } else {
        *type = s->type;
        *kind = s->kind;
    }
}

void check_sym_implicit_chrlen(const Symbol *s, uint32_t *type, int32_t *len)
{
    const Implicit_letter *m = mapping_of(s);
    if (mapping_counts(m)) {
        *type = m->type;
        *len = m->len;
    } else {
        *type = s->type;
        *len = s->len;
    }
}

void maybe_implicit_type(Symbol *s)
{
    const Implicit_letter *m = mapping_of(s);
    if (!mapping_counts(m)) return;
    s->type = m->type;
    s->len = m->len;
    s->kind = m->kind;
}
