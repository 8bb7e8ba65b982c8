// Values for procedure pointer components of structure constructors.
//
// The component's interface I is the procedure it names (PROCEDURE(name))
// or the component itself; the value's procedure V is the procedure a
// name leaf names, or the interface of a procedure pointer component
// (or that component) the value selects.  V must be a procedure that may
// be pointed at, and its result (function or subroutine, type, kind,
// length, rank, shape, attributes) and BIND(C) binding must agree with
// I's.  When both have explicit interfaces their dummy-argument counts
// must agree, and their dummies are compared pair by pair; those
// mismatches are reported but do not refuse the value.
#include "expr/constructor_checks.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/constructor_context.h"
#include "intrinsics/arg_checks.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/named_interfaces.h"
#include "semantics/procedure_comparisons.h"
#include "semantics/program_units.h"
#include "semantics/type_compatibility.h"
#include "symbols/procedure_kinds.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_descriptions.h"

namespace {

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }
Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }

bool interface_is_explicit(const Symbol *component, const Symbol *i)
{
    if (component->comp.interface == nullptr) return false;
    return i->sclass == S_ENTRY || (i->sclass == S_PROCEDURE && is_explicit_interface_kind_of_interface(i->pkind));
}
bool value_is_explicit(const Symbol *v)
{
    return v->sclass == S_ENTRY || (v->sclass == S_PROCEDURE && is_explicit_interface_kind(v->pkind));
}

bool typed(const Symbol *s) { return (s->flags & ATTR_EXPLICIT_TYPE) != 0; }
bool subroutine_type(uint32_t t) { return t == DT_SUBROUTINE || t == DT_SUBROUTINE_2; }
bool is_array(const Symbol *s) { return s->ai != nullptr && s->ai->rank != 0; }
int rank_of(const Symbol *s) { return s->ai != nullptr ? s->ai->rank : 0; }

bool has_bind_c(const Symbol *s)
{
    if (s->sclass == S_PROCEDURE) return s->proc.bind_name != 0;
    if (s->sclass == S_ENTRY) return s->entry.bind_name != 0;
    return false;
}
int dummy_count(const Symbol *s)
{
    return s->sclass == S_ENTRY ? s->entry.n_dummies : s->sclass == S_PROCEDURE ? s->proc.n_dummies : 0;
}

// The interface a procedure pointer component names, references
// followed; the component itself when it names none.
Symbol *interface_of(Symbol *component)
{
    return component->comp.interface != nullptr ? ultimate_entity(component->comp.interface) : component;
}

// The extent of one declared dimension, or -1 when it is not known.
int64_t extent(const Dimension_entry &d)
{
    if ((d.lower_kind != BOUND_CONSTANT && d.lower_kind != BOUND_IMPLICIT_ONE) || d.upper_kind != BOUND_CONSTANT)
        return -1;
    int64_t e = 0;
    if (__builtin_sub_overflow(d.upper, d.lower, &e) || __builtin_add_overflow(e, 1, &e)) return -1;
    return e < 0 ? 0 : e;
}

struct Names {
    const constructor_context *context;
    const Symbol *component;
    Stringptr value_name;
    Stringptr c() const { return component->name; }
    Stringptr t() const { return context->type->name; }
};

// Step by step the result's kind of procedure, type, length and
// characteristics; the first that fails has reported and refuses.
bool procedure_kind_allowed(const Names &n, Symbol *s, Symbol **v)
{
    if (s->sclass == S_TBP) {
        display_error_message(MC_ERROR, 4695, n.c(), n.t());
        return false;
    }
    if (s->sclass != S_PROCEDURE) return true;
    if (s->pkind == PK_STMT_FN) {
        display_error_message(MC_ERROR, 4692, n.c(), n.t());
        return false;
    }
    if ((s->eeflags & EEATTR_ABSTRACT) || s->pkind == PK_ABSTRACT) {
        display_error_message(MC_ERROR, 4694, n.c(), n.t());
        return false;
    }
    if (s->pkind == PK_IMPLICIT_EXTERNAL && !(s->flags & (ATTR_INVOKED | ATTR_DECLARED_PROC))) {
        display_error_message(MC_ERROR, 4696, n.c(), n.t());
        return false;
    }
    if (s->pkind == PK_INTRINSIC) {
        uint32_t type = 0;
        int32_t kind = 0;
        set_specific_intrinsic_type(s, &type, &kind);
        if (type == DT_ERROR) {
            if (kind == 0) display_error_message(MC_ERROR, 4697, n.c(), n.t());
            return false;
        }
        s->type = type;
        s->kind = kind;
        s->cdtype = resolve_kind(type, kind);
        *v = build_intrinsic_interface(s);
    } else if (s->pkind == PK_INTERNAL) {
        display_error_message(MC_EXTENSION_F2008, 4693, n.c(), n.t());
    }
    return true;
}

bool result_type_agrees(const Names &n, const Symbol *component, const Symbol *i, Symbol *v,
                        const Resolved_component &r)
{
    bool both_known = (interface_is_explicit(component, i) || typed(component)) && (value_is_explicit(v) || typed(v));
    bool agree = same_data_type(component->type, uint32_t(r.kind), v->type, uint32_t(v->kind)) != 0;
    if (!agree && !both_known) agree = is_same_proc_type(component, v) != 0;
    if (agree) return true;
    uint32_t vt = v->type, vc = v->cdtype;
    int32_t vk = v->kind;
    if (!typed(v) && get_symbol_implicit_type(v, &vt, &vk)) vc = resolve_kind(vt, vk);
    const char *value_text = describe_type_kind(vt, vk, int32_t(vc));
    const char *component_text = describe_type_kind(component->type, r.kind, int32_t(r.cdtype));
    if (subroutine_type(component->type)) display_error_message(MC_ERROR, 4684, value_text, n.c(), n.t());
    else if (subroutine_type(vt)) display_error_message(MC_ERROR, 4685, component_text, n.c(), n.t());
    else display_error_message(MC_ERROR, 4686, value_text, component_text, n.c(), n.t());
    return false;
}

// Two result lengths that differ.  Lengths that can be compared only when
// the program runs (an assumed length, or an expression on one side that
// the rules above do not reach) are accepted: the characteristics cannot
// be shown to differ here.
bool lengths_agree(const Names &n, int32_t cl, int32_t vl, bool v_explicit, bool i_explicit, bool implicit)
{
    if (cl >= 0 && vl >= 0) {
        display_error_message(MC_ERROR, 4687, int64_t(vl), int64_t(cl), n.c(), n.t());
        return false;
    }
    if (vl == LEN_DEFERRED) {
        display_error_message(MC_ERROR, 4688, n.c(), n.t());
        return false;
    }
    if (cl == LEN_DEFERRED) {
        display_error_message(MC_ERROR, 4689, n.c(), n.t());
        return false;
    }
    if (implicit) return true;
    if (v_explicit && cl >= 0 && vl != LEN_ASSUMED) {
        display_error_message(MC_ERROR, 4690, int64_t(cl), n.c(), n.t());
        return false;
    }
    if (i_explicit && vl >= 0 && cl != LEN_ASSUMED) {
        display_error_message(MC_ERROR, 4691, int64_t(vl), n.c(), n.t());
        return false;
    }
    return true;
}

bool result_length_agrees(const Names &n, const Symbol *component, const Symbol *i, const Symbol *v,
                          const Resolved_component &r)
{
    if (component->type == DT_CHARACTER && v->type == DT_CHARACTER) {
        if (r.len == v->len) return true;
        return lengths_agree(n, r.len, v->len, value_is_explicit(v), interface_is_explicit(component, i), false);
    }
    if (!is_symbol_implicit_char(v) || is_same_proc_chrlen(component, v)) return true;
    uint32_t vt = v->type;
    int32_t vl = v->len;
    get_symbol_implicit_chrlen(v, &vt, &vl);
    return lengths_agree(n, r.len, vl, false, false, true);
}

bool result_characteristics_agree(const Names &n, const Symbol *i, const Symbol *v)
{
    bool i_array = is_array(i), v_array = is_array(v);
    if (i_array && !v_array) {
        display_error_message(MC_ERROR, 4708, n.c(), n.t());
        return false;
    }
    if (v_array && !i_array) {
        display_error_message(MC_ERROR, 4709, n.c(), n.t());
        return false;
    }
    if (i_array && rank_of(i) != rank_of(v)) {
        display_error_message(MC_ERROR, 4710, int32_t(rank_of(i)), n.c(), n.t(), int32_t(rank_of(v)));
        return false;
    }
    bool i_alloc = i->flags & ATTR_ALLOCATABLE, v_alloc = v->flags & ATTR_ALLOCATABLE;
    bool i_pointer = i->flags & ATTR_POINTER, v_pointer = v->flags & ATTR_POINTER;
    if (i_alloc && !v_alloc) {
        display_error_message(MC_ERROR, 4711, n.c(), "ALLOCATABLE", n.t());
        return false;
    }
    if (i_pointer && !v_pointer) {
        display_error_message(MC_ERROR, 4712, n.c(), n.t());
        return false;
    }
    if (!i_alloc && !i_pointer && (v_pointer || v_alloc)) {
        if (v_pointer) display_error_message(MC_ERROR, 4714, n.c(), n.t());
        else display_error_message(MC_ERROR, 4713, n.c(), "ALLOCATABLE", n.t());
        return false;
    }
    bool i_class = i->eeflags & EEATTR_CLASS, v_class = v->eeflags & EEATTR_CLASS;
    if (i_class != v_class) {
        display_error_message(MC_ERROR, i_class ? 5656 : 5657, n.component, n.context->type, n.value_name);
        return false;
    }
    if (!i_alloc && !i_pointer && i_array) {
        for (int d = 0; d < rank_of(i); ++d) {
            int64_t ie = extent(i->ai->dims[d]), ve = extent(v->ai->dims[d]);
            if (ie == ve) continue;
            int32_t dim = d + 1;
            if (ie >= 0 && ve >= 0) display_error_message(MC_ERROR, 4715, dim, n.c(), ie, dim, n.t(), ve);
            else if (ie >= 0) display_error_message(MC_ERROR, 4716, dim, n.c(), ie, dim, n.t());
            else display_error_message(MC_ERROR, 4717, dim, n.c(), dim, n.t(), ve);
            return false;
        }
    }
    if (has_bind_c(i) != has_bind_c(v)) {
        display_error_message(MC_ERROR, has_bind_c(i) ? 4711 : 4713, n.c(), "BIND(C)", n.t());
        return false;
    }
    return true;
}

} // namespace

Stage check_procedure_component_value(const constructor_context *context, Symbol *component, Inode value,
                                      const Resolved_component &resolved)
{
    if (!(tree_node(value)->flags & NODE_FLAG_PROCEDURE)) {
        display_error_message(MC_ERROR, 4683, component->name, context->type->name);
        return Stage::reject;
    }
    Symbol *i = interface_of(component);
    Symbol *s = nullptr, *v = nullptr;
    uint32_t t = ntype_of(value);
    Inode part = t == N_COMPONENT && first_daughter(value) ? NEXT(first_daughter(value)) : 0;
    if (t == N_NAME) {
        s = v = bound_entity(value);
    } else if (part && ntype_of(part) == N_COMPONENT_NAME) {
        s = symptr_to_symbolptr(SYMPTR(part));
        v = interface_of(s);
    } else if (is_null_function_reference(value) &&
               (tree_node(value)->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE))) {
        return Stage::accept;
    } else if (t == N_FUNCTION_REFERENCE || t == N_FUNCTION_REFERENCE_2) {
        // A reference to a function whose result is a procedure pointer:
        // what it points at is known only when it runs.
        return Stage::go_on;
    } else {
        Panic("P: Unexpected value in constructor");
    }
    Names n{context, component, describable(value) ? description_of(value) : s->name};
    if (!procedure_kind_allowed(n, s, &v)) return Stage::reject;
    if (!result_type_agrees(n, component, i, v, resolved)) return Stage::reject;
    if (!result_length_agrees(n, component, i, v, resolved)) return Stage::reject;
    bool i_explicit = interface_is_explicit(component, i), v_explicit = value_is_explicit(v);
    if ((i_explicit || v_explicit) && !result_characteristics_agree(n, i, v)) return Stage::reject;
    if (i_explicit && v_explicit) {
        if (dummy_count(i) != dummy_count(v)) {
            char itext[ARGUMENT_TEXT_SIZE], vtext[ARGUMENT_TEXT_SIZE];
            write_argument_text(itext, dummy_count(i));
            write_argument_text(vtext, dummy_count(v));
            semerr("E: Procedure pointer component $X in type $X has $C but the value $T in the structure "
                   "constructor has $C",
                   component, context->type, itext, n.value_name, vtext);
            return Stage::reject;
        }
        compare_procedure_component_dummies(context->type, component, i, v, n.value_name);
    }
    return Stage::go_on;
}

// A procedure being analysed (on the program-unit stack, or holding an
// ENTRY that is) is named as a procedure within itself only when its
// result has a name of its own (a RESULT clause, which fills the result-
// variable slot); it is still being defined and keeps no constructor
// constant.  The value's symbol here is the entity, references followed.
bool procedure_target_keeps_constant(const constructor_context *, Symbol *s)
{
    if (s->flags & ATTR_DUMMY) return false;
    if (s->target != nullptr) {
        if (s->sclass == S_ENTRY && s->entry.procedure != nullptr && currently_within(s->entry.procedure))
            return false;
        if (s->sclass == S_PROCEDURE && currently_within(s)) return false;
    }
    if (s->sclass == S_ENTRY) return true;
    if (s->sclass != S_PROCEDURE) return false;
    switch (s->pkind) {
    case PK_EXTERNAL: case PK_IMPLICIT_EXTERNAL: case PK_INTRINSIC: case PK_MODULE: case PK_INTERFACE:
    case PK_SEPARATE: case PK_SEPARATE_INTERFACE:
        return true;
    default:
        return false;
    }
}
