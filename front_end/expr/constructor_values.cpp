// One value of a structure constructor checked against its component.
//
// The checks run in a fixed order and the first that refuses the value
// reports why: access to a PRIVATE component, null values where the
// component cannot hold one, the type, character length, rank and shape
// of a data component's value (a procedure pointer component's value has
// checks of its own), the target of a pointer component and the rules of
// pure procedures.  On the way the component's KIND, LEN and cdtype in
// this constructor are worked out once (a component of a parameterised
// type can depend on the constructor's parameters; the component's record
// is not changed), a reference to NULL is given the characteristics of the
// component it initialises, and the context's `constant` is cleared when
// the value keeps the constructor from being a constant.
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/constructor_checks.h"
#include "expr/constructor_context.h"
#include "semantics/declarators.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/tp_value_stack.h"
#include "semantics/type_compatibility.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

Tree_node *node(Inode n) { return tree_node(n); }
Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }
bool has(Inode n, uint32_t flag) { return (node(n)->flags & flag) != 0; }

bool pointer_component(const Symbol *c) { return (c->flags & ATTR_POINTER) != 0; }
bool allocatable_component(const Symbol *c) { return (c->flags & ATTR_ALLOCATABLE) != 0; }
bool procedure_pointer_component(const Symbol *c) { return (c->eeflags & EEATTR_PROC_POINTER) != 0; }
int component_rank(const Symbol *c) { return c->ai != nullptr ? c->ai->rank : 0; }
const Symbol *declaring_type(const Symbol *c) { return c->comp.owner; }

// The low 32 bits of a word of the constructor's instance layout, when the
// layout has that word.
bool dtp_word(const constructor_context *context, int32_t index, uint32_t *word)
{
    const int64_t *dtp = context->dtp;
    if (dtp == nullptr || index <= 0 || index >= dtp[1]) return false;
    *word = uint32_t(uint64_t(dtp[index]));
    return true;
}

Resolved_component resolve(const constructor_context *context, Symbol *c)
{
    Resolved_component r{c->kind, c->len, c->cdtype};
    if (type_is_derived(c->type)) {
        if (c->kind != 0 && !all_kind_params_known(uint32_t(c->kind))) {
            uint32_t kind = uint32_t(r.kind), len = uint32_t(r.len);
            establish_type_param_values(context->type, context->kind_params, context->len_params, nullptr);
            if (eval_component_type_params(c, &kind, &len)) {
                r.kind = int32_t(kind);
                r.len = int32_t(len);
            }
            unestablish_type_param_values();
        }
    } else if (c->comp.icdtype_dtpi != 0) {
        uint32_t code = 0, kind = 0;
        if (dtp_word(context, c->comp.icdtype_dtpi, &code)) r.cdtype = code;
        if (dtp_word(context, c->comp.kdtpi, &kind)) r.kind = int32_t(kind);
    }
    return r;
}

// A reference to NULL without arguments: its last daughter is the name.
bool bare_null_reference(Inode value)
{
    Inode name = first_daughter(value);
    return name != 0 && PREV(name) == name && node(name)->ntype == N_NAME && is_null_function_reference(value);
}

// A disassociated pointer or unallocated allocatable.
bool null_candidate(Inode value)
{
    if (!has(value, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) return false;
    if (has(value, NODE_FLAG_CONSTANT)) return true;
    Inode base = first_daughter(value);
    if (node(value)->ntype == N_COMPONENT && base != 0 && has(base, NODE_FLAG_CONSTANT)) return true;
    return is_null_function_reference(value);
}

// A null value for a component that cannot hold it: refused.
bool null_value_refused(const constructor_context *context, Symbol *c, Inode value)
{
    if (!null_candidate(value)) return false;
    if (node(value)->ntype != N_COMPONENT && bare_null_reference(value)) return false;
    bool described = describable(value) != 0;
    if (has(value, NODE_FLAG_POINTER)) {
        bool refused = has(value, NODE_FLAG_PROCEDURE) ? !procedure_pointer_component(c) : !pointer_component(c);
        if (refused) {
            if (described) display_error_message(MC_ERROR, 4880, description_of(value), c, context->type);
            else display_error_message(MC_ERROR, 4881, c, context->type);
            return true;
        }
    }
    if (has(value, NODE_FLAG_ALLOCATABLE) && !allocatable_component(c)) {
        if (described) display_error_message(MC_ERROR, 4882, description_of(value), c, context->type);
        else display_error_message(MC_ERROR, 4883, c, context->type);
        return true;
    }
    return false;
}

// A reference to NULL takes the characteristics of its component: 1, or
// 0 after the message for a component that can hold no null value.
int type_null_reference(const constructor_context *context, Symbol *c, Inode value, const Resolved_component &r)
{
    if (!pointer_component(c) && !allocatable_component(c) && !procedure_pointer_component(c)) {
        display_error_message(MC_ERROR, 3161, context->type, c);
        return 0;
    }
    SET_TYPE_INFO(value, r.cdtype, c->type, uint32_t(r.kind), uint32_t(r.len), uint32_t(component_rank(c)));
    Tree_node *n = node(value);
    n->shape = shapeptr_from_symbol(c);
    n->flags |= NODE_FLAG_CONSTANT;
    store_valuep(value, nullptr);
    if (c->sclass == S_PROC_COMPONENT) {
        n->flags |= NODE_FLAG_PROCEDURE;
    } else if (allocatable_component(c)) {
        n->flags |= NODE_FLAG_ALLOCATABLE;
        n->flags &= ~NODE_FLAG_POINTER;
    }
    return 1;
}

// The declared type of a component, for messages.
const char *component_type_text(const Symbol *c)
{
    if (type_is_derived(c->type)) return describe_type_and_type_params(c->type, uint32_t(c->kind), uint32_t(c->len));
    return describe_type_kind(c->type, c->kind, int32_t(c->cdtype));
}

// Type, length, rank and shape of a data component's value.
bool data_value_refused(const constructor_context *context, Symbol *c, Inode value, const Resolved_component &r)
{
    const Tree_node *v = node(value);
    int fits;
    if (c->eeflags & EEATTR_CLASS) fits = type_compatible(c->type, uint32_t(r.kind), v->type, v->kind);
    else if (pointer_component(c)) fits = same_data_type(c->type, uint32_t(r.kind), v->type, v->kind);
    else fits = types_conform(c->type, uint32_t(r.kind), v->type, v->kind);
    if (!fits) {
        if (pointer_component(c))
            display_error_message(MC_ERROR, 4560, describe_type_and_kind_of_node(value), component_type_text(c), c,
                                  context->type);
        else display_error_message(MC_ERROR, 3164, c->name, context->type->name);
        return true;
    }
    int32_t value_length = int32_t(v->length);
    if (pointer_component(c) && c->type == DT_CHARACTER && r.len >= 0 && v->type == DT_CHARACTER &&
        value_length >= 0 && value_length != r.len) {
        display_error_message(MC_ERROR, 4561, int64_t(value_length), int64_t(r.len), c, context->type);
        return true;
    }
    if (v->rank != 0) {
        if (c->ai == nullptr) {
            display_error_message(MC_ERROR, 3165, c->name, declaring_type(c)->name);
            return true;
        }
        int constant_lengths = context->len_params != 0 && constant_len_params(context->len_params) ? 1 : 0;
        if (!check_xdim_and_shape(c, v->shape, context->dtp, constant_lengths)) return true;
    }
    if (has(value, NODE_FLAG_PROCEDURE) && c->sclass != S_PROC_COMPONENT) {
        display_error_message(MC_ERROR, 3166, c->name, declaring_type(c)->name);
        return true;
    }
    if (v->rank == 0 && c->ai != nullptr) {
        if (allocatable_component(c)) {
            display_error_message(MC_ERROR, 3167, c->name, declaring_type(c)->name);
            return true;
        }
        if (pointer_component(c)) {
            display_error_message(MC_ERROR, 4345, c, declaring_type(c));
            return true;
        }
    }
    return false;
}

// Whether the variable S, the base object of a pointer component's value,
// may be an initial data target: its storage must outlive every
// constructor value that points at it.  The scope asked is S's own: an
// unsaved local of a subprogram does not qualify wherever it is named.
bool initial_data_target(const constructor_context *context, const Symbol *s)
{
    if (s->sclass != S_VARIABLE || s->result_of != nullptr || context->mode != 2) return false;
    if (s->flags & (ATTR_SAVE | ATTR_INITIALISED)) return true;
    const Scope *t = get_scope(s->scope_id);
    if (t == nullptr) return false;
    if (t->kind == SCOPE_MODULE || t->kind == SCOPE_SUBMODULE) return true;
    if (t->kind == SCOPE_PROGRAM_UNIT && t->own_symbol != nullptr && t->own_symbol->sclass == S_PROCEDURE &&
        t->own_symbol->pkind == PK_MAIN)
        return true;
    if (t->save_all == 0) return false;
    if (s->ai != nullptr && s->ai->shape_kind != SHAPE_EXPLICIT) return false;
    if (s->coai != nullptr && s->coai->coshape_kind != COSHAPE_EXPLICIT) return false;
    if (s->type == DT_CHARACTER && s->len < 0) return false;
    return !type_is_derived(s->type) || s->len == 0 || constant_len_params(uint32_t(s->len));
}

// The base object of a pointer target: elements, sections, substrings and
// component references are passed down to the name.
const Symbol *target_base(Inode value)
{
    Inode x = value;
    for (;;) {
        uint32_t t = node(x)->ntype;
        Inode down = first_daughter(x);
        if ((t == N_ARELM || t == N_SECTION || t == N_SUBSTRING) && down != 0) {
            x = down;
        } else if (t == N_COMPONENT && down != 0 && !(NEXT(down) != 0 && node(NEXT(down))->ntype == N_AM)) {
            x = down;
        } else {
            break;
        }
    }
    if (node(x)->ntype != N_NAME) Panic("P: Base object of pointer target not a name");
    return bound_entity(x);
}

void decide_constancy(constructor_context *context, Symbol *c, Inode value)
{
    if (has(value, NODE_FLAG_CONSTANT)) {
        if (!allocatable_component(c)) return;
        if (has(value, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE) && is_null_function_reference(value)) return;
        context->constant = 0;
        return;
    }
    if (c->sclass == S_COMPONENT && pointer_component(c) && !has(value, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) {
        if (!initial_data_target(context, target_base(value))) context->constant = 0;
        return;
    }
    if (c->sclass == S_PROC_COMPONENT && !has(value, NODE_FLAG_POINTER) && node(value)->ntype == N_NAME) {
        if (context->mode != 2 || !procedure_target_keeps_constant(context, bound_entity(value))) context->constant = 0;
        return;
    }
    context->constant = 0;
}

} // namespace

int ev_constructor_field_value(constructor_context *context, Symbol *component, Inode value, Scope *scope)
{
    if (cannot_access_component(component, scope)) {
        display_error_message(MC_ERROR, 3160, context->type, component);
        return 0;
    }
    Resolved_component resolved = resolve(context, component);
    if (null_value_refused(context, component, value)) return 0;
    if (is_null_function_reference(value) && has(value, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE) &&
        !type_null_reference(context, component, value, resolved))
        return 0;
    if (procedure_pointer_component(component)) {
        Stage s = check_procedure_component_value(context, component, value, resolved);
        if (s == Stage::reject) return 0;
        if (s == Stage::accept) return 1;
    } else if (data_value_refused(context, component, value, resolved)) {
        return 0;
    }
    if (pointer_component(component) && check_pointer_component_target(context, component, value) == Stage::reject)
        return 0;
    if (check_pure_component_value(context, component, value) == Stage::reject) return 0;
    decide_constancy(context, component, value);
    return 1;
}
