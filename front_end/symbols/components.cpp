// Components, array and co-array bounds, lengths and byte counts,
// COMMON membership.
#include "symbols/components.h"

#include <cstring>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbols.h"

namespace {

// A type with a pointer component of its own gets both bits. An allocatable component hands on
// only TF_MAY_HAVE_POINTER from its type.
constexpr uint32_t TF_POINTER_FLAGS = TF_POINTER_COMPONENT | TF_MAY_HAVE_POINTER;

// Null when the current scope has no own symbol or that symbol is not a derived type, so callers
// test the result before they touch its dt fields.
Symbol *type_being_defined()
{
    Symbol *t = current_scope->own_symbol;
    return t != nullptr && t->sclass == S_TYPE ? t : nullptr;
}

bool bind_c(const Symbol *t) { return t != nullptr && (t->dt.type_flags & TF_BIND_C) != 0; }

// When existing_component finds the name, its handle comes back with *created false and nothing is
// linked. Otherwise the new record goes at the tail of the type's list, which keeps the components
// in declaration order.
Symptr new_component_at(Stringptr name, bool *created)
{
    *created = false;
    if (current_scope->kind != SCOPE_DERIVED_TYPE || current_scope->own_symbol == nullptr)
        Panic("NEWCMP called when not in derived type scope");
    Symbol *t = current_scope->own_symbol;
    if (t->sclass != S_TYPE) display_error_message(MC_FATAL, 1084, t->name);
    ++t->dt.n_components;
    Symptr e = existing_component(name, current_scope, 0);
    if (e != 0) return e;
    Symptr cp;
    Symbol *c;
    create_new_symbol(&cp, &c, name, S_COMPONENT, current_scope);
    c->comp.owner = t;
    Symbol **at = &t->dt.first_component;
    while (*at != nullptr) at = &(*at)->comp.next_component;
    *at = c;
    *created = true;
    return cp;
}

// The derived type a component's type word names, with implicit host
// references and references settled.
Symbol *component_type(Symbol *c)
{
    Symbol *d = symptr_to_symbolptr(c->type);
    if (d->sclass == S_IMPREF) d = resolve_impreference_as_reference(d, nullptr);
    else d = ultimate_target(d);
    // A generic can carry a derived type in gen.dtype, and that type is the one meant. The result
    // is written back to c->type, so later readers get the type itself and not the reference or
    // generic it was reached through.
    if (d->sclass == S_GENERIC && d->gen.dtype != nullptr) d = d->gen.dtype;
    c->type = find_symptr(d);
    if (d->sclass != S_TYPE) display_error_message(MC_FATAL, 1084, d->name);
    return d;
}

// Defined assignment is listed among the generic bindings under the name "=". set_component uses
// this to mark a type that has a component of such a type.
bool has_assignment_binding(const Symbol *d)
{
    for (const Symbol_cell *g = d->dt.generic_bindings; g != nullptr; g = g->next)
        if (g->sym != nullptr && std::strcmp(strptr_to_charp(g->sym->name), "=") == 0) return true;
    return false;
}

} // namespace

Symptr new_component(Stringptr name)
{
    bool created;
    return new_component_at(name, &created);
}

// The record is made as an ordinary component and then turned into a procedure component. A name
// that was there before is returned as it is, so neither its class nor the type's flags change.
Symptr new_proc_component(Stringptr name)
{
    bool created;
    Symptr cp = new_component_at(name, &created);
    if (!created) return cp;
    Symbol *c = symptr_to_symbolptr(cp);
    c->sclass = S_PROC_COMPONENT;
    Symbol *t = c->comp.owner;
    // A procedure component counts as a pointer, so the type gets the same flags, and under
    // BIND(C) the same error 1625, as for a data pointer in set_component.
    t->dt.type_flags |= TF_POINTER_FLAGS;
    if (bind_c(t)) display_error_message(MC_ERROR, 1625, cp, t);
    return cp;
}

void set_component(Symptr cp, const Type_spec &spec, int n, int pointer, int allocatable)
{
    Symbol *c = symptr_to_symbolptr(cp);
    switch (c->sclass) {
    // Names of these classes are left alone without a message; any class not listed here is an
    // internal error.
    case S_TYPE:
    case S_GENERIC:
    case S_TBP:
    case S_TYPE_PARAM: return;
    case S_COMPONENT: break;
    default: Panic("SETCMP - Expected a component name but found $X (class $I)", c, int32_t(c->sclass));
    }
    // The first declaration wins: a component that already has a type keeps it, and none of its
    // attributes are changed.
    if (c->type != 0) return;
    Symbol *t = type_being_defined();

    c->type = spec.type;
    // A nonzero length fits only CHARACTER, or a type whose kind parameters are still pending. In
    // other cases 1085 is reported and c->len stays as it was.
    if (spec.len == 0 || spec.type == DT_CHARACTER || spec.kind == KIND_PARAMS_PENDING)
        c->len = len_word(spec.len);
    else
        display_error_message(MC_ERROR, 1085, cp);
    c->kind = kind_word(spec.kind);
    if (n > 0) c->ai = mk_ai(uint32_t(n));

    if (pointer) {
        c->flags |= ATTR_POINTER;
        if (bind_c(t)) display_error_message(MC_ERROR, 1625, cp, t);
        if (t != nullptr) t->dt.type_flags |= TF_POINTER_FLAGS;
    }
    if (allocatable) {
        c->flags |= ATTR_ALLOCATABLE;
        // Under BIND(C) the error takes the place of the extension message. Otherwise only an
        // allocatable scalar (n == 0) draws 1086, while an allocatable array passes silently.
        if (bind_c(t)) display_error_message(MC_ERROR, 1626, cp, t);
        else if (n == 0) display_error_message(MC_EXTENSION_F2003, 1086, c->name);
        if (t != nullptr) t->dt.type_flags |= TF_ALLOCATABLE_COMPONENT;
    }

    // The remaining checks look into the component's derived type, so a component of intrinsic
    // type is finished here.
    if (!type_is_derived(c->type)) return;
    Symbol *d = component_type(c);
    // An abstract type is accepted only for a CLASS component. poly_component sets the bit before
    // it calls, because this test could not see it otherwise.
    if ((d->dt.type_flags & TF_ABSTRACT) && (c->eeflags & EEATTR_CLASS) == 0)
        display_error_message(MC_ERROR, 1624, c, d);
    else if (bind_c(t) && !type_is_interoperable(d))
        display_error_message(MC_ERROR, 1627, cp, t, d);
    else if (pointer) {
    } else if (d->dt.own_scope == nullptr) {
        // Pointer components have left the chain by now, so they may name a type that has no scope
        // of its own yet. An allocatable one may do so as an extension; a plain one is an error.
        if (allocatable) display_error_message(MC_EXTENSION_F2008, 1939, cp, t, d);
        else display_error_message(MC_ERROR, 1087, c, t, d);
    } else if (d == t) {
        // The component has the very type being defined. By value that would make the type contain
        // itself, hence the error; an allocatable component is only an extension.
        display_error_message(allocatable ? MC_EXTENSION_F2008 : MC_ERROR, allocatable ? 1938 : 1088, c, d);
    } else if (t != nullptr && (t->dt.type_flags & TF_SEQUENCE) && !(d->dt.type_flags & TF_SEQUENCE)) {
        display_error_message(MC_ERROR, 3320, c->name, t->name, d->name);
    } else if (t != nullptr) {
        if (has_assignment_binding(d)) t->dt.type_flags |= TF_DEFINED_ASSIGNMENT_COMPONENT;
        // Properties of the component's type spread to the enclosing type, so a check on the outer
        // type need not walk its components. This is reached only when the checks above found
        // nothing and the component is not a pointer.
        t->dt.type_flags |=
            d->dt.type_flags & (allocatable ? TF_MAY_HAVE_POINTER : TF_FROM_COMPONENT);
    }
}

void poly_component(Symptr cp, const Type_spec &spec, int n, int pointer, int allocatable)
{
    Symbol *c = symptr_to_symbolptr(cp);
    c->eeflags |= EEATTR_CLASS;
    set_component(cp, spec, n, pointer, allocatable);
    // The bit was lent to set_component for its abstract-type test. It is taken off again so that
    // eeflag meets the component without it and does the recording itself.
    c->eeflags &= ~EEATTR_CLASS;
    eeflag(cp, EEATTR_CLASS);
}

// The tests form one chain, so at most one error is reported, and the bounds are stored only when
// no test fails. Their order decides the message: a function with a RESULT variable gets 1247,
// which names that variable, before its procedure kind is looked at.
void set_array_dimensions(Symptr sp, int n, int array_flag)
{
    Symbol *s = symptr_to_symbolptr(sp);
    bool proc = s->sclass == S_PROCEDURE;
    Symbol *r = result_variable(s);
    Symbol *own = current_scope->own_symbol;
    if (s->sclass < S_NAME) display_error_message(MC_ERROR, 1249, sp);
    else if (proc && r != nullptr && (s->pkind != PK_INTERFACE || own == s))
        display_error_message(MC_ERROR, 1247, sp, r->name);
    else if (s->sclass == S_ENTRY && r != nullptr) display_error_message(MC_ERROR, 1248, sp, r->name);
    else if (proc && s->pkind == PK_MAIN) display_error_message(MC_ERROR, 1934, s, "DIMENSION");
    else if (proc && s->pkind == PK_BLOCK_DATA) display_error_message(MC_ERROR, 1935, s, "DIMENSION");
    // Any name typed SUBROUTINE, the ENTRY points of a subroutine among them.
    else if (is_subroutine_type(s->type)) display_error_message(MC_ERROR, 1936, s, "DIMENSION");
    else if (s->ai != nullptr) display_error_message(MC_ERROR, 1250, sp);
    else if (s->flags & ATTR_SF_DUMMY) display_error_message(MC_ERROR, 1251, sp);
    else if (proc && s->pkind == PK_STMT_FN) display_error_message(MC_ERROR, 1252, sp);
    else if (proc && s->pkind == PK_INTERFACE && own != s) display_error_message(MC_ERROR, 1679, sp);
    else if (proc && s->pkind == PK_PENDING) display_error_message(MC_ERROR, 1680, sp);
    else if ((s->flags & ATTR_INITIALISED) || (s->sclass == S_PARAMETER && s->param.value != 0))
        display_error_message(MC_ERROR, 1255, sp);
    else if (proc && (s->pkind == PK_UNKNOWN || s->pkind == PK_IMPLICIT_EXTERNAL)) display_error_message(MC_ERROR, 1256, sp);
    else {
        // An array with the VALUE attribute is only an extension, so the bounds are still stored.
        if (s->eflags & EATTR_VALUE) display_error_message(MC_EXTENSION_F2008, 1407, s);
        s->ai = mk_ai(uint32_t(n));
        if (array_flag == 1) s->flags |= ATTR_DECL_BIT_23;
        // A function and its result variable point to the same array information, so bounds given
        // to the variable also hold for the function.
        if (s->result_of != nullptr) s->result_of->ai = s->ai;
    }
}

void set_coarray_dimensions(Symptr sp, int corank, int coarray_flag)
{
    Symbol *s = symptr_to_symbolptr(sp);
    // A bare name becomes a variable first, since the class test below lets through only variables
    // and components. Every failed test returns before coai is set.
    if (s->sclass == S_NAME) symbol_set_type(s, S_VARIABLE);
    if (s->sclass != S_VARIABLE && s->sclass != S_COMPONENT) {
        display_error_message(MC_ERROR, 1897, s);
        return;
    }
    if (s->result_of != nullptr) {
        display_error_message(MC_ERROR, 1898, s);
        return;
    }
    if (s->coai != nullptr) {
        display_error_message(MC_ERROR, 1899, s);
        return;
    }
    if (s->eflags & EATTR_VALUE) {
        display_error_message(MC_ERROR, 1900, s, "VALUE");
        return;
    }
    if (s->flags & ATTR_POINTER) {
        display_error_message(MC_ERROR, 1900, s, "POINTER");
        return;
    }
    // With coarray_flag 0 the extension message is given and mk_codims gets 0; with 1 there is no
    // message and it gets 1; with other values there is no message and it gets 0.
    if (coarray_flag == 0) display_error_message(MC_EXTENSION_F2008, 1937, s);
    s->coai = mk_codims(uint32_t(corank), coarray_flag == 1 ? 1 : 0);
    Symbol *t = type_being_defined();
    // ATTR_ALLOCATABLE must already be on the component when this runs. If the co-dimensions came
    // before set_component, the type would not be marked.
    if (s->sclass == S_COMPONENT && (s->flags & ATTR_ALLOCATABLE) &&
        current_scope->kind == SCOPE_DERIVED_TYPE && t != nullptr)
        t->dt.type_flags |= TF_COARRAY_COMPONENT;
}

// For CHARACTER, len is the character length; for other intrinsic types it is a byte count, as the
// 8 in REAL X*8, and is turned into a kind.
void set_override_chrlen(Symptr sp, int64_t len)
{
    Symbol *s = symptr_to_symbolptr(sp);
    Symbol *r = result_variable(s);
    if (s->sclass < S_NAME) {
        display_error_message(MC_ERROR, 1222, sp);
        return;
    }
    if (s->sclass == S_PROCEDURE && r != nullptr) {
        display_error_message(MC_ERROR, 1223, sp, r->name);
        return;
    }
    if (s->sclass == S_ENTRY && r != nullptr) {
        display_error_message(MC_ERROR, 1224, sp, r->name);
        return;
    }
    if (type_is_derived(s->type)) {
        display_error_message(MC_ERROR, 1225, sp);
        return;
    }
    if (s->type == DT_CHARACTER) {
        s->len = len_word(len);
        // The entity now has a length of its own, so it is no longer marked as sharing one. A
        // function whose result this is takes the same length.
        s->flags &= ~ATTR_SHARED_CHRLEN;
        if (s->result_of != nullptr) s->result_of->len = s->len;
        return;
    }
    // DT_DOUBLE is looked up, and then stored, as type 2, so that the kind alone carries the size.
    // When resolve_bytes gives 0, the type and kind stay unchanged.
    uint32_t t = s->type == DT_DOUBLE ? 2 : s->type;
    int32_t k = resolve_bytes(int32_t(t), len);
    if (k == 0) return;
    display_error_message(MC_NONSTANDARD, 1226, sp);
    s->type = t;
    s->kind = k;
}

void addto_common(Symptr sp, Symptr bp)
{
    Symbol *s = symptr_to_symbolptr(sp);
    Symbol *b = symptr_to_symbolptr(bp);
    if (b->sclass != S_COMMON) display_error_message(MC_FATAL, 1063, b->name);
    bool variable = s->sclass == S_VARIABLE;
    bool initialised = (s->flags & ATTR_INITIALISED) != 0;
    // Errors that take only the symbol's name are collected in n and reported at one place; those
    // with other arguments or another severity report and return at once. Neither the symbol nor
    // the block is changed until all these tests are passed.
    int n = 0;
    if (s->sclass == S_PROCEDURE) n = 1065;
    else if (s->sclass == S_ENTRY) n = 1064;
    else if (s->sclass != S_NAME && !variable) n = 1066;
    else if (variable && (s->storage_class == STG_COMMON || s->storage_class == STG_INNER_REF)) {
        display_error_message(MC_ERROR, 1067, s->name, s->target != nullptr ? s->target->name : 0);
        return;
    } else if (s->flags & ATTR_DUMMY) n = 1068;
    else if (s->flags & ATTR_SAVE) n = 1070;
    else if (s->result_of != nullptr) n = 1071;
    else if (s->flags & ATTR_ALLOCATABLE) n = 1072;
    else if (s->eeflags & EEATTR_PROTECTED) n = 1073;
    else if (variable && s->storage_class >= STG_AUTOMATIC) {
        display_error_message(MC_FATAL, 1075, s->name);
        return;
    } else if (variable && s->var.bind_name != 0) {
        display_error_message(MC_ERROR, 1622, sp);
        return;
    } else if (initialised && !in_block_data() && !dusty_option) n = 1076;
    else if (s->type == DT_CLASS_STAR) {
        display_error_message(MC_ERROR, 1808, s);
        return;
    }
    if (n != 0) {
        display_error_message(MC_ERROR, n, s->name);
        return;
    }

    bool blank = std::strcmp(strptr_to_charp(b->name), "$common") == 0;
    // An initialised variable is still added to the block. Outside BLOCK DATA it gets this far
    // only with dusty_option, because 1076 stops it otherwise.
    if (initialised) {
        if (blank) {
            display_error_message(MC_ERROR, 1069, s->name);
        } else {
            b->common.common_flags |= COMMON_HAS_INITIALISED_MEMBER;
            if (!in_block_data()) {
                display_error_message(MC_NONSTANDARD, 1077, s->name, b->name);
                b->common.common_flags |= COMMON_INIT_OUTSIDE_BLOCK_DATA;
            }
        }
    }

    // The member cell is made only for a member that is added.
    Symbol_cell *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    cell->sym = s;
    cell->next = nullptr;
    Symbol_cell **at = &b->common.members;
    while (*at != nullptr) at = &(*at)->next;
    *at = cell;
    symbol_set_type(s, S_VARIABLE);
    // The storage class together with the target is what makes a second attempt to put this symbol
    // in a COMMON block fail with 1067, naming the first block.
    s->storage_class = STG_COMMON;
    s->target = b;

    // The type is checked after the member has been linked, so an error below does not take it out
    // of the block.
    if (!type_is_derived(s->type)) return;
    Symbol *d = ultimate_target(symptr_to_symbolptr(s->type));
    if (d->sclass != S_TYPE) return;
    uint32_t tf = d->dt.type_flags;
    // A SEQUENCE or BIND(C) type is accepted unless it has default initialisation or, tested
    // second, an allocatable component. For other types the message depends on f2003_option.
    if (tf & (TF_SEQUENCE | TF_BIND_C)) {
        if (tf & TF_DEFAULT_INIT) display_error_message(MC_ERROR, 1079, s->name);
        else if (tf & TF_ALLOCATABLE_COMPONENT) display_error_message(MC_ERROR, 1080, s->name);
    } else if (f2003_option) {
        display_error_message(MC_ERROR, 1623, s, find_symptr(d));
    } else {
        display_error_message(MC_ERROR, 1078, s->name);
    }
}
