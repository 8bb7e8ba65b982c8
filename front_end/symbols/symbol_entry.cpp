// Symbol entry points.
#include "symbols/symbol_entry.h"
#include "core/parse_tree.h"

#include <cctype>
#include <cstdio>

#include "core/alloc.h"
#include "symbols/host_association.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "diagnostics/diagnostics.h"
#include "symbols/name_entry.h"
#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

// The current source place; the lexer gives none in this system.
constexpr uint32_t current_place = 0;

} // namespace

// Passes addsym 1 for its third and fourth arguments, where ideclare_symbol passes 0 for both, and
// returns the symbol's pointer instead of its index.
Symbol *get_symbol(Stringptr name, int sclass)
{
    return symptr_to_symbolptr(addsym(name, sclass, 1, 1, 0));
}

// Works like get_symbol but returns the index, and passes 0 as addsym's third argument for S_TBP
// and S_TYPE_PARAM.
Symptr iget_symbol(Stringptr name, int sclass)
{
    int use = (sclass == S_TBP || sclass == S_TYPE_PARAM) ? 0 : 1;
    Symptr s = addsym(name, sclass, use, 1, 0);
    Symbol *r = symptr_to_symbolptr(s);
    // The class is tested again on the symbol that came back, since the label fields apply only to
    // an S_LABEL. A place is written only while file and line are both zero, so one already
    // recorded is kept.
    if (sclass == S_LABEL && r->sclass == S_LABEL && r->label.def_file == 0 &&
        r->label.def_line == 0) {
        r->label.def_file = place_file(current_place);
        r->label.def_line = place_line(current_place);
    }
    return s;
}

Symptr iiget_symbol(Stringptr name, int sclass) { return addsym(name, sclass, 1, 1, 1); }

Symptr parameter_symbol(Stringptr name) { return addsym(name, S_PARAMETER, 0, 1, 0); }

// The checks before addsym only report; the name is entered even after an error, so callers still
// get a symbol. The steps after addsym tie the new symbol to its scope or type, and each first
// tests r's class, because addsym may return a symbol of another class than asked.
Symptr ideclare_symbol(Stringptr name, int sclass)
{
    if (sclass == S_MODULE) return ideclare_module(name, 0);
    Scope *cur = current_scope;
    if (sclass == S_GENERIC) {
        // The flag goes on the nearest scope that is not a derived type: for a generic declared in
        // a type inside a module, the module's scope gets it.
        if (name == equals_string) {
            Scope *s = cur;
            while (s->kind == SCOPE_DERIVED_TYPE && s->parent != nullptr) s = s->parent;
            s->flags |= SCOPE_HAS_ASSIGNMENT;
        }
        if (cur->kind == SCOPE_DERIVED_TYPE && cur->own_symbol != nullptr) {
            Symbol *type = cur->own_symbol;
            bool own = true;
            // More parent types than the store has symbols: the chain is a
            // circle.
            uint32_t steps = 0;
            // Looks for a component of the same name in the type itself, then in each parent type.
            // The nearest hit ends the walk whatever its class. Message 1781 is for the type's own
            // component, 1782 for an inherited one.
            while (type != nullptr && type->sclass == S_TYPE && type->dt.own_scope != nullptr) {
                // With 5 symbols in the store, six types are visited and the seventh step panics,
                // so a circular chain cannot loop forever.
                if (++steps > n_symbols + 1)
                    Panic("Parent types of $X run in a circle", cur->own_symbol);
                Symbol *hit = find_in_scope(name, S_COMPONENT, type->dt.own_scope, 0, 0);
                if (hit != nullptr) {
                    if (hit->sclass == S_COMPONENT || hit->sclass == S_PROC_COMPONENT)
                        display_error_message(MC_ERROR, own ? 1781 : 1782, name);
                    break;
                }
                if (type->dt.parent_type == 0) break;
                type = ultimate_target(symptr_to_symbolptr(type->dt.parent_type));
                own = false;
            }
        }
    }
    if (sclass == S_CONSTRUCT) {
        // Each round searches the parent of s, so the current scope itself is not searched here,
        // while the first scope outside all constructs and blocks still is. One clash is enough
        // for the message.
        for (Scope *s = cur; s->parent != nullptr &&
                             (s->kind == SCOPE_CONSTRUCT || s->kind == SCOPE_BLOCK);
             s = s->parent) {
            Symbol *hit = find_in_scope(name, S_CONSTRUCT, s->parent, 0, 0);
            if (hit != nullptr && hit->sclass == S_CONSTRUCT) {
                display_error_message(MC_ERROR, 1039, name);
                break;
            }
        }
    }
    Symptr result;
    // A construct scope keeps only S_ASSOCIATE names, and a block keeps everything but labels.
    // Other names go to the first scope that is neither: a label in a construct inside a block of
    // a procedure is entered in the procedure's scope.
    if ((cur->kind == SCOPE_CONSTRUCT && sclass != S_ASSOCIATE) ||
        (cur->kind == SCOPE_BLOCK && sclass == S_LABEL)) {
        Scope *s = cur;
        while (s->parent != nullptr && (s->kind == SCOPE_CONSTRUCT || s->kind == SCOPE_BLOCK))
            s = s->parent;
        // addsym takes no scope argument, so the current scope is switched around the call. It
        // must be put back straight after, or later declarations would land in the outer scope.
        current_scope = s;
        result = addsym(name, sclass, 0, 0, 0);
        current_scope = cur;
    } else {
        result = addsym(name, sclass, 0, 0, 0);
    }
    Symbol *r = symptr_to_symbolptr(result);
    if (sclass == S_GENERIC && r->sclass == S_GENERIC) {
        bool listed = false;
        // The same generic can be declared several times in a scope; the search keeps it to one
        // cell in the list.
        for (Symbol_cell *c = cur->generics; c != nullptr; c = c->next)
            if (c->sym == r) listed = true;
        if (!listed) {
            Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
            *c = Symbol_cell{r, cur->generics};
            cur->generics = c;
        }
        // Unlike a label's place, this is overwritten by each declaration, so the latest one
        // stands.
        r->gen.decl_file = place_file(current_place);
        r->gen.decl_line = place_line(current_place);
    }
    if (sclass == S_TBP && cur->kind == SCOPE_DERIVED_TYPE && cur->own_symbol != nullptr &&
        r->sclass == S_TBP) {
        // Walks by the address of the link, so that when the loop ends tail is the place to
        // append, even for an empty list. Bindings thus stay in declaration order. The append does
        // not clear r's own next_binding, which must already be null.
        Symbol **tail = &cur->own_symbol->dt.bindings;
        bool listed = false;
        for (; *tail != nullptr; tail = &(*tail)->tbp.next_binding)
            if (*tail == r) listed = true;
        if (!listed) *tail = r;
    }
    if (sclass == S_ENTRY && r->sclass == S_ENTRY) {
        // An ENTRY belongs to the procedure around it, so enclosing constructs are skipped to find
        // that procedure's symbol.
        Scope *s = cur;
        while (s->parent != nullptr && s->kind == SCOPE_CONSTRUCT) s = s->parent;
        Symbol *p = s->own_symbol;
        if (r->flags & ATTR_DUMMY) {
            display_error_message(MC_ERROR, 1041, name);
        } else if (p != nullptr && (p->type == DT_SUBROUTINE || p->type == DT_SUBROUTINE_2)) {
            // In a subroutine the entry takes the subroutine's type. An explicit type is reported
            // first, then overwritten all the same.
            if (r->type != 0 && (r->flags & ATTR_EXPLICIT_TYPE))
                display_error_message(MC_ERROR, 1042, name, p->name);
            r->type = p->type;
        } else if (r->flags & ATTR_SAVE) {
            display_error_message(MC_ERROR, 1046, r, s);
        }
    }
    return result;
}

Symbol *declare_symbol(Stringptr name, int sclass)
{
    return symptr_to_symbolptr(ideclare_symbol(name, sclass));
}

// Sets the access on this scope's own entry for the name, which may be a reference, but returns
// the index of the symbol it leads to. A name not found anywhere is declared here first.
Symptr iaccess_symbol(Stringptr name, int access)
{
    Scope *cur = current_scope;
    // Names that start with a letter are looked up as S_NAME, others, such as operators, as
    // S_GENERIC. The cast is needed because isalpha is undefined for negative char values.
    int wanted = std::isalpha(static_cast<unsigned char>(strptr_to_charp(name)[0])) ? S_NAME
                                                                                      : S_GENERIC;
    Symbol *f = find_in_scope(name, wanted, cur, 1, 0);
    if (f == nullptr) {
        Symbol *second = nullptr;
        lookup_uselist(name, wanted, cur->use_list, &f, &second);
        if (second != nullptr) Panic("find_in_uselist: unexpected badness");
        if (f != nullptr) {
            // A name that comes from a USE gets a local reference to carry the access, so the used
            // module's symbol keeps its own.
            Symbol *r = add_new_reference(name, cur, f);
            set_access(find_symptr(r), access);
            return find_symptr(f);
        }
        Symptr d = ideclare_symbol(name, wanted);
        set_access(d, access);
        return d;
    }
    if (f->scope_id == cur->id || f == cur->own_symbol) {
        set_access(find_symptr(f), access);
        return find_symptr(f);
    }
    // f lives in another scope, so this scope must hold a reference to it. The match is by final
    // target, not by name, and so also works when the reference has a different name.
    for (uint32_t i = 0; i < cur->hash_size; ++i) {
        Symbol *h = cur->hash[i];
        if (h != nullptr && h->sclass == S_REFERENCE && ultimate_target(h) == f) {
            set_access(find_symptr(h), access);
            return find_symptr(f);
        }
    }
    Panic("iaccess_symbol cannot find ref sym");
}

// A name already found is reported and returned unchanged. A new one is entered as S_ASSOCIATE but
// becomes a variable at once; afterwards only EEATTR_ASSOCIATE_NAME tells it apart, and
// resolve_as_host_or_stmtfn relies on that bit.
Symptr associate_name(Stringptr name)
{
    Symbol *f = findsym(name, S_ASSOCIATE);
    if (f != nullptr) {
        display_error_message(MC_ERROR, 1776, f);
        return find_symptr(f);
    }
    Symptr a = addsym(name, S_ASSOCIATE, 0, 0, 0);
    Symbol *r = symptr_to_symbolptr(a);
    r->eeflags |= EEATTR_ASSOCIATE_NAME;
    r->sclass = S_VARIABLE;
    return a;
}

// Both attribute words are assigned, not merged, so anything gensym put there is lost. The
// variable starts out as referenced and set.
Symptr genvar_ee(const char *prefix, uint32_t type, uint32_t cdtype, int32_t kind,
                 uint32_t eeflags)
{
    Symptr g = gensym(prefix, S_VARIABLE);
    Symbol *s = symptr_to_symbolptr(g);
    s->type = type;
    s->cdtype = cdtype;
    s->kind = kind;
    s->flags = ATTR_REFERENCED | ATTR_VALUE_SET;
    s->eeflags = eeflags;
    return g;
}

Symptr create_hidden_intrinsic(int32_t n)
{
    // The prefix has 18 characters and a 32-bit number at most 11 with its sign, so 30 bytes with
    // the terminator fit.
    char text[40];
    std::snprintf(text, sizeof text, "_HIDDEN_INTRINSIC_%d", int(n));
    Symbol *s = declare_symbol(mkstring(text), S_PROCEDURE);
    s->pkind = PK_INTRINSIC;
    s->len = n;
    return find_symptr(s);
}

// Turns l into a reference to r, then replays the uses already made of the name. The class comes
// before the bits, because flag checks each attribute against what the symbol already is.
void resolve_as_used(Symbol *l, int sclass, uint32_t bits, Symbol *r)
{
    l->access = ACCESS_NONE;
    clear_entity_and_class_fields(l);
    l->sclass = S_REFERENCE;
    l->target = r;
    if (sclass != 0 && sclass != S_NAME) symbol_set_type(l, sclass);
    // flag takes one bit at a time: bits 0x5 gives the calls flag(1) and flag(4). Merging the word
    // directly would skip the checks.
    for (int b = 0; b < 32; ++b)
        if (bits & (uint32_t(1) << b)) flag(find_symptr(l), uint32_t(1) << b);
}

namespace {

// Finds the scope directly below the global one, so a block in a module procedure gives the
// module. Null gives null.
const Scope *outermost_scope(const Scope *s)
{
    while (s != nullptr && s->parent != nullptr && s->parent != global_scope) s = s->parent;
    return s;
}

} // namespace

// Follows the name to the type it stands for, then checks that type. Every failed check returns,
// so at most one of the messages here is given.
void use_structure_constructor(Symptr sp)
{
    Symbol *s = symptr_to_symbolptr(sp);
    // The order matters: an S_IMPREF is resolved first, and what it yields may itself be a host
    // reference or a plain link.
    if (s->sclass == S_IMPREF) {
        Symptr out = 0;
        s = resolve_impreference_as_reference(s, &out);
    }
    if (s->sclass == S_HOSTREF) {
        resolve_as_host(s);
        s = ultimate_link_target(s);
    }
    s = ultimate_target(s);
    // A generic may share its name with a type; the constructor then means the type.
    if (s->sclass == S_GENERIC && s->gen.dtype != nullptr) s = s->gen.dtype;
    if (s->sclass != S_TYPE) {
        display_error_message(MC_ERROR, 1911, s);
        if (s->sclass >= S_NAME) s->eflags |= EATTR_ERROR_REPORTED;
        return;
    }
    // Rejects a type that has no scope of its own yet, and a constructor used inside the
    // definition of the same type.
    if (s->dt.own_scope == nullptr || current_scope->own_symbol == s) {
        display_error_message(MC_ERROR, 1863, s);
        return;
    }
    if (s->dt.type_flags & TF_ABSTRACT) {
        display_error_message(MC_ERROR, 1629, sp);
        return;
    }
    // Private components are open within the program unit that holds the type, so the message is
    // given only when the outermost scopes differ.
    if ((s->dt.type_flags & TF_PRIVATE_COMPONENTS) &&
        outermost_scope(current_scope) != outermost_scope(s->dt.own_scope))
        display_error_message(MC_EXTENSION_F2003, 1094, s);
}

// Returns the host's symbol when it has an ai or is an associate name used in a block. Otherwise
// it reports the error, makes the name local and returns the index it was given.
Symptr resolve_as_host_or_stmtfn(Symptr ref)
{
    Symbol *r = symptr_to_symbolptr(ref);
    Symbol *e = ultimate_link_target(r);
    bool block_associate = (e->eeflags & EEATTR_ASSOCIATE_NAME) && current_scope->kind == SCOPE_BLOCK;
    if (e->ai == nullptr && !block_associate) {
        display_error_message(MC_ERROR_U, 1877, r, r);
        // The asked class sits in the fields of the link's class, so it must be read before the
        // class changes and clear_class_fields runs.
        uint32_t asked = r->sclass == S_HOSTREF ? r->hostref.pending_class : r->ref.asked_class;
        // Like a link made local: the type, KIND and LEN the uses gave the
        // name here stay with it; only the link and its attribute word go
        // (the bits are set again below).
        uint32_t bits = r->flags;
        r->sclass = S_NAME;
        clear_class_fields(r);
        r->flags = 0;
        if (asked != 0 && asked != S_NAME) symbol_set_type(r, int(asked));
        for (int b = 0; b < 32; ++b)
            if (bits & (uint32_t(1) << b)) flag(ref, uint32_t(1) << b);
        return ref;
    }
    if (r->sclass == S_HOSTREF) resolve_as_host(r);
    return find_symptr(e);
}

// Called with a module procedure m, it reconciles an earlier entry of the same name in the scope:
// an undecided one is linked to m, a fitting link is kept, and a conflicting class is reported.
void find_forward_reference_to_modproc(Symbol *f, Symbol *m, Scope *scope)
{
    Symbol *r = find_in_scope(m->name, S_PROCEDURE, scope, 1, 1);
    if (r == nullptr) return;
    bool link = r->sclass == S_REFERENCE || r->sclass == S_HOSTREF;
    Symbol *t = link ? ultimate_link_target(r) : nullptr;
    // These entries leave open what the name is: a procedure of unknown or pending kind, or a bare
    // name that is no data object but was passed as an argument, used as a pointer target or
    // referenced in a declaration.
    if ((r->sclass == S_PROCEDURE && (r->pkind == PK_UNKNOWN || r->pkind == PK_PENDING)) ||
        (r->sclass == S_NAME && (r->flags & ATTR_DATA_OBJECT) == 0 &&
         ((r->flags & (ATTR_ACTUAL_ARG | ATTR_PTR_INIT_TARGET)) || (r->eeflags & EEATTR_DECL_REFERENCED)))) {
        // Back to S_NAME first, since symbol_set_type allows only certain transitions from the
        // present class.
        r->sclass = S_NAME;
        symbol_set_type(r, S_REFERENCE);
        r->target = m;
        return;
    }
    if (link) {
        uint32_t asked = r->sclass == S_REFERENCE ? r->ref.asked_class : r->hostref.pending_class;
        // The link already leads to m and was used as a procedure, or as a bare name passed as an
        // argument, so nothing changes. The same holds for a generic whose specific is m.
        if (t == m && (asked == S_PROCEDURE || (asked == S_NAME && (r->flags & ATTR_ACTUAL_ARG))))
            return;
        if (t->sclass == S_GENERIC && t->gen.specific == m) return;
    }
    if (r->sclass == S_HOSTREF) {
        // A separate procedure also matches a host reference to its interface. Other host
        // references are left unresolved.
        if (t == m || (t->sclass == S_PROCEDURE && t->pkind == PK_SEPARATE_INTERFACE && m->pkind == PK_SEPARATE &&
                       m->proc.interface == find_symptr(t)))
            resolve_as_host(r);
        return;
    }
    if (r->sclass >= S_NAME && r->sclass != S_PARAMETER && r->sclass != S_ENTRY &&
        r->sclass != S_PROCEDURE && r->ai == nullptr) {
        // Function results and COMMON variables may share the name without a message; so may names
        // with ATTR_DECLARED_HERE, tested next.
        if (r->sclass == S_VARIABLE && (r->storage_class == STG_RESULT || r->storage_class == STG_COMMON)) return;
        if ((r->flags & ATTR_DECLARED_HERE) == 0)
            display_error_message(MC_ERROR, 1152, f->name, r->name);
    }
}
