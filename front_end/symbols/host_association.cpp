// Host association and reference symbols.
#include "symbols/host_association.h"

#include <cstring>

#include "diagnostics/diagnostics.h"
#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/type_declarations.h"

namespace {

// Gives 0 for a null scope or one without an own symbol, so callers can compare the result or put
// it in a message without testing the scope first.
Stringptr own_name(const Scope *s)
{
    return s != nullptr && s->own_symbol != nullptr ? s->own_symbol->name : 0;
}

Symbol *new_symbol(Stringptr name, int sclass, Scope *scope)
{
    Symbol *s;
    create_new_symbol(nullptr, &s, name, sclass, scope);
    return s;
}

} // namespace

// Leaves name and scope alone and sets no class: the caller assigns sclass and target afterwards,
// and must copy out any class-specific field it still needs beforehand.
void clear_entity_and_class_fields(Symbol *s)
{
    s->access = 0;
    s->intent = 0;
    s->storage_class = STG_UNDECIDED;
    s->pkind = PK_UNKNOWN;
    s->ai = nullptr;
    s->coai = nullptr;
    s->class_words[0] = s->class_words[1] = 0;
    s->result_of = nullptr;
    s->len = 0;
    s->kind = 0;
    s->flags = s->eflags = s->eeflags = 0;
    s->type = 0;
    s->cdtype = 0;
    s->loc_file = s->loc_line = 0;
    clear_class_fields(s);
}

namespace {

// Sets each bit of a word, from bit 0 upward, with `flag`.
void flag_each(Symbol *s, uint32_t bits)
{
    // The bits go through flag one at a time, so whatever flag does for an attribute happens for
    // each of them, which a plain OR into the word would skip.
    Symptr sp = find_symptr(s);
    for (int k = 0; k < 32; ++k)
        if (bits & (1u << k)) flag(sp, 1u << k);
}

// The current scope, or the nearest enclosing scope that is no construct or
// BLOCK.
// Whether a use of E from the current scope sets "referenced from an inner
// scope" on it.
bool used_from_inner_scope(const Symbol *e)
{
    Scope *c = program_scope();
    Scope *s = scope_of(e);
    if (s == nullptr || s == c || s->kind == SCOPE_DERIVED_TYPE || s->kind == SCOPE_CONSTRUCT ||
        s->kind == SCOPE_BLOCK)
        return false;
    if (e->sclass == S_TYPE) return false;
    bool returns_proc_ptr = (e->eeflags & EEATTR_RETURNS_PROC_PTR) != 0;
    // Internal and intrinsic procedures are not marked when used from within, unless they return a
    // procedure pointer.
    if (e->sclass == S_PROCEDURE && (e->pkind == PK_INTERNAL || e->pkind == PK_INTRINSIC) && !returns_proc_ptr)
        return false;
    if (s->kind == SCOPE_MODULE || s->kind == SCOPE_SUBMODULE) {
        if (is_subroutine_type(e->type) && !returns_proc_ptr) return false;
        // Only the name of the module procedure being compiled, standing
        // for its result in an internal procedure, lives outside static
        // storage.
        const Symbol *host = c != nullptr && c->parent != nullptr ? c->parent->own_symbol : nullptr;
        // Example: internal procedure g of module function f uses f. The scope of g has the scope
        // of f as parent, whose own symbol is f, so e == host and the use counts, provided f has
        // no separate result variable. An ENTRY of f qualifies in the same way.
        bool own_function =
            host != nullptr &&
            ((e->sclass == S_PROCEDURE && result_variable(e) == nullptr && e == host) ||
             (e->sclass == S_ENTRY && result_variable(e) == nullptr && e->entry.procedure == host));
        if (!own_function) return false;
    }
    return true;
}

} // namespace

// Looks in this one table, without going to enclosing scopes, and returns the first record of that
// name whatever its class. An empty slot ends the search; the probe count bounds it when the table
// is full.
Symbol *find_in_own_table(Stringptr name, const Scope *scope)
{
    uint32_t mask = scope->hash_mask;
    uint32_t i = probe_start(name, mask), step = 0;
    for (uint32_t probes = 0; probes <= mask; ++probes) {
        Symbol *s = scope->hash[i];
        if (s == nullptr) return nullptr;
        if (s->name == name) return s;
        if (step == 0) step = probe_step(name, mask);
        // The mask wraps the index: with mask 7, slot 6 and step 3 the next slot is 9 & 7 = 1.
        // Insertion has to follow the same sequence, or stored names would not be found.
        i = (i + step) & mask;
    }
    return nullptr;
}

Symbol *add_new_reference(Stringptr name, Scope *scope, Symbol *target)
{
    Symbol *r = new_symbol(name, S_REFERENCE, scope);
    r->target = target;
    return r;
}

Symbol *make_reference_to(Symptr target, Scope *scope)
{
    Symbol *t = symptr_to_symbolptr(target);
    return add_new_reference(t->name, scope, t);
}

// Makes one host reference per level and ends in a plain reference. With count 2 from scope C
// inside B inside A: a host reference in C leads to one in B, which leads to a reference in A,
// which leads to target.
Symbol *create_hostref_chain_to(Stringptr name, Symbol *target, int count, Scope *scope)
{
    if (scope == nullptr) Panic("Scope nesting failure for $T", name);
    // A last step out of a derived type scope is not taken: the plain reference is then put in the
    // derived type scope itself.
    if (count > 0 && !(count == 1 && scope->kind == SCOPE_DERIVED_TYPE)) {
        Symbol *link = new_symbol(name, S_HOSTREF, scope);
        link->target = create_hostref_chain_to(name, target, count - 1, scope->parent);
        return link;
    }
    return add_new_reference(name, scope, target);
}

// Works from the outermost level inward, so each new symbol targets the one a level further out.
// With levels 3 from C inside B inside A, the symbol in A gets target, the one in B gets A's, and
// C's is returned. Derived type and construct scopes use up a level but receive no symbol.
Symbol *host_associate(Stringptr name, int sclass, Scope *scope, Symbol *target, int levels,
                       int pending, Scope *top)
{
    if (scope == nullptr) Panic("Scope nesting failure for $T", name);
    if (scope->kind == SCOPE_DERIVED_TYPE || scope->kind == SCOPE_CONSTRUCT)
        return host_associate(name, sclass, scope->parent, target, levels - 1, pending, top);
    if (levels > 1)
        target = host_associate(name, sclass, scope->parent, target, levels - 1, pending, top);

    Symbol *found = find_in_own_table(name, scope);
    // A name already present is reused as it stands, keeping its own target; the target passed in
    // is then dropped. Plain and host references are accepted in place of the requested class.
    if (found != nullptr) {
        if (found->sclass != sclass && found->sclass != S_REFERENCE && found->sclass != S_HOSTREF)
            Panic("Unexpected result from find_reference_by_name");
        return found;
    }
    // The pending argument matters in the scope top alone; symbols made further out on the same
    // call get the plain class.
    bool impref = sclass == S_IMPREF || (pending != 0 && scope == top);
    Symbol *s = new_symbol(name, sclass == S_IMPREF ? int(S_TYPE) : sclass, scope);
    s->target = target;
    if (impref) {
        s->sclass = S_IMPREF;
        // Remembers the class asked for, since sclass now says S_IMPREF; resolve_impreference
        // checks the target against it. A request for S_IMPREF itself means a type is wanted.
        s->impref.wanted_class = sclass == S_IMPREF ? uint32_t(S_TYPE) : uint32_t(sclass);
        s->impref.pending_flags = 0;
        s->impref.pending_type_flags = 0;
    }
    return s;
}

// Turns a host reference into a plain reference in place, then hands the uses collected on it to
// the entity at the end of the chain. Since the class changes, a second call on the same symbol
// returns at once.
void resolve_as_host(Symbol *l)
{
    if (l->sclass != S_HOSTREF) return;
    // The name matches both a host entity and a USE-associated one. After the message the
    // conversion to the host entity still goes on.
    if (l->hostref.use_match != nullptr) {
        Scope *ts = l->target != nullptr ? scope_of(l->target) : nullptr;
        display_error_message(MC_ERROR, 1144, l->hostref.link_name, own_name(ts),
                              own_name(scope_of(l->hostref.use_match)));
    }
    // These copies are taken before clear_class_fields, because the steps below work from the
    // collected uses after the record has changed class.
    uint32_t a = l->flags, a2 = l->eeflags, p = l->hostref.pending_class;
    Symbol *target = l->target;
    l->sclass = S_REFERENCE;
    clear_class_fields(l);
    l->target = target;
    // The pending class stays on as the class the reference was asked for:
    // a name made local again later (by a statement-function definition)
    // takes that class back.
    l->ref.asked_class = p;
    if (target == nullptr) return;

    // 3. A module procedure of another scope invoked or passed from the
    // module: the reference the module holds to it carries the use.
    if (target->sclass == S_PROCEDURE && (a & (ATTR_INVOKED | ATTR_ACTUAL_ARG)) &&
        current_scope->kind == SCOPE_MODULE && scope_of(target) != current_scope) {
        Scope *c = current_scope;
        // All slots are scanned instead of probing by name, because the module may hold the
        // procedure under a different local name. Comparing ultimate targets also finds references
        // that pass through other references.
        for (uint32_t i = 0; i < c->hash_size; ++i) {
            Symbol *r = c->hash[i];
            if (r == nullptr || r->sclass != S_REFERENCE || ultimate_target(r) != target) continue;
            Symptr rp = find_symptr(r);
            if (a & ATTR_INVOKED) flag(rp, ATTR_INVOKED);
            if (a & ATTR_ACTUAL_ARG) flag(rp, ATTR_ACTUAL_ARG);
            break;
        }
    }

    // 4. The entity.
    if (target->sclass == S_HOSTREF) resolve_as_host(target);
    // Taken after the outer host reference is resolved, so the uses collected further out reach
    // the entity before those of l.
    Symbol *e = ultimate_target(l);

    // 5. Referenced from an inner scope.
    if (used_from_inner_scope(e)) a |= ATTR_INNER_REF;

    // 6. The class the uses require.
    bool is_type = e->sclass == S_TYPE;
    // What looked like a call need not be one. If the entity is a type, or has class S_NAME or
    // above with ai set, its class stays and the invocation is dropped; unless it is a type it
    // counts as referenced instead.
    if (p == S_PROCEDURE) {
        if (!is_type && (e->sclass < S_NAME || e->ai == nullptr)) {
            symbol_set_type(e, S_PROCEDURE);
        } else if (a & ATTR_INVOKED) {
            a &= ~ATTR_INVOKED;
            if (!is_type) a |= ATTR_REFERENCED;
        }
    } else if (p != 0 && p != S_NAME) {
        symbol_set_type(e, int(p));
    }

    // 7. The collected type and attributes.
    bool nothing = a == 0 || (a == ATTR_INVOKED && is_type);
    // With no attribute, type or declaration bit to pass on, the entity is left untouched. An
    // invocation alone on a type counts as nothing, as with a name followed by parentheses that
    // turns out to be a type.
    if (!(nothing && l->type == 0 && (a2 & EEATTR_DECL_BIT_11) == 0)) {
        if (l->type != 0)
            yydtype(find_symptr(e), Type_spec{l->type, len_value(l->len), kind_value(l->kind)});
        flag_each(e, a);
        if ((a2 & EEATTR_DECL_BIT_11) && e->sclass != S_ENTRY && e->sclass != S_PROCEDURE)
            flag(find_symptr(e), ATTR_DECL_BIT_16);
    }
    // 8.
    if ((a2 & EEATTR_BINDING_NAME) && e->sclass == S_PROCEDURE) e->eeflags |= EEATTR_BINDING_NAME;
}

// The opposite outcome to resolve_as_host: the name becomes an entity of its own scope. l must
// still be a host reference, as its pending class is read without a check.
void resolve_as_local(Symbol *l, int sclass)
{
    uint32_t a = l->flags, p = l->hostref.pending_class;
    l->sclass = S_NAME;
    clear_class_fields(l);
    // Emptied first so that flag_each can replay the saved attributes on the new local entity,
    // after its class is settled. The class given by the caller is set after the pending one.
    l->flags = 0;
    if (p != 0 && p != S_NAME) symbol_set_type(l, int(p));
    if (sclass != S_NAME) symbol_set_type(l, sclass);
    flag_each(l, a);
}

// Resolves outer implicit references first, then turns r into a plain reference to its target.
// Anything but S_IMPREF is left alone.
void resolve_impreference(Symbol *r)
{
    if (r->sclass != S_IMPREF) return;
    Symbol *t = r->target;
    if (t == nullptr) Panic("Unexpected result from find_reference_by_name");
    // Implicit host references that lead back to themselves would be
    // resolved endlessly.
    Symbol *fast = r, *slow = r;
    // fast moves two links for each one of slow, so they meet in any circle. For r to a to b and
    // back to r, the pair stands at (b, a), (a, b), then (r, r), and the circle is reported before
    // the recursion below could enter it.
    while (fast->sclass == S_IMPREF && fast->target != nullptr) {
        fast = fast->target;
        if (fast->sclass != S_IMPREF || fast->target == nullptr) break;
        fast = fast->target;
        slow = slow->target;
        if (fast == slow) Panic("Chain of implicit host references through $X runs in a circle", r);
    }
    if (t->sclass == S_IMPREF) resolve_impreference(t);
    // A generic that shares its name with a derived type stands for that type here.
    if (t->sclass == S_GENERIC && t->gen.dtype != nullptr) t = t->gen.dtype;

    uint32_t wanted = r->impref.wanted_class;
    // S_REFERENCE as wanted class accepts anything, and S_NAME accepts every class from S_NAME
    // upward. A mismatch is reported, yet r is still converted below.
    if (t->sclass != wanted && wanted != S_REFERENCE && !(t->sclass >= S_NAME && wanted == S_NAME)) {
        // T may be the reference an outer implicit host reference has just
        // become (a type used two program-unit levels below its
        // definition): only an entity at the end that is not of the wanted
        // class is a fault.
        Symbol *u = ultimate_target(t);
        if (u->sclass != wanted) {
            if (u->sclass == S_TYPE) semerr("E: Inconsistent reference to host symbol $X", r);
            else display_error_message(MC_ERROR, 1148, r->name);
        }
    }

    Symbol *own = current_scope->own_symbol;
    Symptr rp = find_symptr(r);
    // If the current scope's own symbol has r as its type, it is pointed straight at the target.
    // Only that owner is examined, so current_scope must be the scope being settled.
    if (own != nullptr && own->type == rp) own->type = find_symptr(t);

    // Saved because the clearing below wipes them. Of the flags, just ATTR_PASSED_TO_HOST_ENTITY
    // is handed to t; the type flags go to the type at the end of the chain.
    uint32_t bits = r->impref.pending_flags, tflags = r->impref.pending_type_flags;
    clear_entity_and_class_fields(r);
    r->sclass = S_REFERENCE;
    r->ref.asked_class = wanted;
    r->target = t;

    flag_each(t, bits & ATTR_PASSED_TO_HOST_ENTITY);
    Symbol *u = ultimate_target(t);
    if (u->sclass == S_TYPE && tflags != 0) u->dt.type_flags |= tflags;
}

void create_reference(Stringptr local, Stringptr entity, Stringptr module, uint8_t access)
{
    const char *text = strptr_to_charp(local);
    bool letter = (text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z');
    Symbol *e = nullptr, *second = nullptr;
    // Names that do not start with a letter, such as operators, are looked up as generics.
    lookup_uselist(local, letter ? S_NAME : S_GENERIC, current_scope->use_list, &e, &second);
    if (e == nullptr)
        semerr("F: Bad module file format for $P, could not ref $T in module $T", current_scope,
               entity, module);
    if (second != nullptr)
        Panic("Bad module file format for $P, bad ref $T in module $T", current_scope, entity,
              module);
    Scope *m = scope_of(e);
    // The same intrinsic can be present in several modules. If the lookup found it elsewhere, the
    // copy in the named module is taken, provided length and intrinsic index agree; the check
    // below then passes.
    if (e->name == entity && own_name(m) != module && e->sclass == S_PROCEDURE && e->pkind == PK_INTRINSIC &&
        e->len != 0) {
        Scope *ms = global_scope;
        while (ms != nullptr && !(ms->kind == SCOPE_MODULE && own_name(ms) == module)) ms = ms->next;
        if (ms == nullptr) Panic("Missing module scope");
        Symbol *alt = find_in_scope(entity, S_NAME, ms, 1, 0);
        if (alt != nullptr && alt->sclass == S_PROCEDURE && alt->pkind == PK_INTRINSIC && alt->name == entity &&
            alt->len == e->len && alt->proc.intrinsic_index == e->proc.intrinsic_index) {
            e = alt;
            m = ms;
        }
    }
    // The entity's own name is compared, not the local one, so a renamed entity passes. Generics
    // are exempt.
    if ((e->name != entity || own_name(m) != module) && e->sclass != S_GENERIC)
        semerr("F: Bad module file format for $P, did not ref $T in module $T (found $X in $P "
               "instead)",
               current_scope, entity, module, e, m);
    Symbol *r = add_new_reference(local, current_scope, e);
    // Access is recorded on the reference, leaving that of the entity as it is.
    r->access = access;
}

// Puts a program unit's name into the global scope. An external procedure is entered there itself;
// an ENTRY that owns the current scope is copied there and the old record becomes a reference to
// the copy. Other symbols are unchanged, and sp is returned in each case.
Symptr undefer_pu_name(Symptr sp)
{
    Symbol *s = symptr_to_symbolptr(sp);
    if (s->sclass == S_PROCEDURE && s->pkind == PK_EXTERNAL) {
        Scope *g = global_scope;
        uint32_t mask = g->hash_mask;
        uint32_t i = probe_start(s->name, mask), step = 0;
        bool present = false, clash = false;
        // Unlike find_in_own_table this goes on past a match, because s itself and another record
        // of the same name may both lie on the probe path.
        for (uint32_t probes = 0; probes <= mask; ++probes) {
            Symbol *o = g->hash[i];
            if (o == nullptr) break;
            if (o == s) present = true;
            else if (o->name == s->name) {
                if ((o->sclass == S_PROCEDURE && (o->pkind == PK_MAIN || o->pkind == PK_EXTERNAL || o->pkind == PK_BLOCK_DATA)) ||
                    (o->sclass == S_ENTRY && o->entry.procedure != nullptr &&
                     o->entry.procedure->pkind == PK_EXTERNAL) ||
                    (o->sclass == S_MODULE && (o->mod.naming_flags & MODULE_INTRINSIC) == 0))
                    clash = true;
            }
            if (step == 0) step = probe_step(s->name, mask);
            i = (i + step) & mask;
        }
        // The clash is reported but does not stop the entry below.
        if (clash) display_error_message(MC_ERROR, 1335, sp);
        s->scope_id = g->id;
        // A record is entered into a table once.
        if (!present) store_symbol(s, g);
        return sp;
    }
    if (s->sclass == S_ENTRY && current_scope->own_symbol == s && current_scope->parent != nullptr &&
        s->scope_id == current_scope->parent->id) {
        Scope *parent = current_scope->parent;
        if (parent->parent != global_scope) Panic("Not global scope?");
        Symbol *p = find_in_scope(s->name, S_PROCEDURE, global_scope, 0, 0);
        if (p != nullptr) {
            display_error_message(MC_ERROR, 1028, p->name);
            return sp;
        }
        Symbol *n = new_symbol(s->name, S_ENTRY, global_scope);
        char *dst = reinterpret_cast<char *>(n) + offsetof(Symbol, intent);
        const char *src = reinterpret_cast<const char *>(s) + offsetof(Symbol, intent);
        // Copies the fields laid out from intent onward; those before it keep what creation gave
        // them, hence the separate copy of access. A field added ahead of intent would need the
        // same. This must precede the clearing of s.
        std::memcpy(dst, src, sizeof(Symbol) - offsetof(Symbol, intent));
        n->access = s->access;
        s->sclass = S_REFERENCE;
        clear_class_fields(s);
        s->target = n;
        current_scope->own_symbol = n;
        // Read from n, since s->target now leads to n. The result variable is moved to the new
        // record unless it already belongs to some other symbol.
        Symbol *r = n->target;
        if (r != nullptr && (r->sclass == S_NAME || r->sclass == S_VARIABLE) &&
            (r->result_of == nullptr || r->result_of == s))
            r->result_of = n;
    }
    return sp;
}
