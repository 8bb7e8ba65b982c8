// Procedure pointer assignment, second phase: the pointer and the target
// agree on being a function or a subroutine and, for functions, on the
// result's type, character length, shape, ALLOCATABLE and POINTER
// attributes, polymorphism, extents and BIND(C).
//
// Procedures not yet typed are compared after their IMPLICIT typing, as
// the procedure comparisons do.  An extent is known only for a dimension
// whose lower bound is constant (or the unwritten 1) and whose upper
// bound is constant; two extents that are not known do not differ.
#include "semantics/procedure_pointers.h"

#include "core/arrayinfo.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/procedure_comparisons.h"
#include "semantics/program_units.h"
#include "semantics/type_compatibility.h"
#include "symbols/implicit.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_descriptions.h"

namespace {

bool is_subroutine_type(uint32_t t) { return t == DT_SUBROUTINE || t == DT_SUBROUTINE_2; }
bool typed(const Symbol *s) { return (s->flags & ATTR_EXPLICIT_TYPE) != 0; }

bool untyped_external(const Symbol *s)
{
    return s->sclass == S_PROCEDURE && s->pkind == PK_IMPLICIT_EXTERNAL && !typed(s);
}

// The text a result phase message names the target by where it names the
// target symbol: a function reference has none and is named by its text.
Stringptr target_name(const Procptr_assignment &a) { return a.target ? a.target->name : a.target_text; }

// The full comparison, made when each side whose interface is not
// explicit has its type settled.
bool full_comparison_wanted(const Procptr_assignment &a)
{
    const Symbol *p = a.pointer, *t = a.target_interface;
    if (a.pointer_explicit && a.target_explicit) return true;
    if (a.pointer_explicit) return typed(t);
    if (a.target_explicit) return typed(p);
    return typed(p) && typed(t);
}

// 0 after a message on the result types.
int compare_result_types(const Procptr_assignment &a)
{
    const Symbol *p = a.pointer, *t = a.target_interface;
    if (full_comparison_wanted(a) &&
        !same_type_and_params(a.pt, uint32_t(a.pk), uint32_t(a.pl), a.tt, uint32_t(a.tk), uint32_t(a.tl))) {
        if (is_subroutine_type(a.pt)) {
            display_error_message(MC_ERROR, 4372, describe_type_and_kind_of_symbol(t), a.pointer_text);
        } else if (is_subroutine_type(a.tt)) {
            display_error_message(MC_ERROR, 4373, describe_type_and_kind_of_symbol(p), a.pointer_text);
        } else {
            const char *target_type =
                a.target_explicit ? describe_type_and_kind_of_symbol(t) : describe_type_and_kind_of_node(a.rhs);
            const char *pointer_type = a.pointer_explicit || !a.lhs ? describe_type_and_kind_of_symbol(p)
                                                                     : describe_type_and_kind_of_node(a.lhs);
            display_error_message(MC_ERROR, 4374, target_type, pointer_type, a.pointer_text);
        }
        return 0;
    }
    if (typed(p) && typed(t)) return 1;
    if (same_type_and_params(a.pt, uint32_t(a.pk), 0, a.tt, uint32_t(a.tk), 0)) return 1;
    if (is_same_proc_type(p, t)) return 1;
    // The messages name the implicit types of procedures not yet typed.
    uint32_t pt = a.pt, tt = a.tt;
    int32_t pk = a.pk, tk = a.tk;
    int32_t pcd = int32_t(p->cdtype), tcd = int32_t(t->cdtype);
    if (pt == DT_SUBROUTINE && untyped_external(p)) {
        check_sym_implicit_type(p, &pt, &pk);
        pcd = int32_t(resolve_kind(pt, pk));
    }
    if (tt == DT_SUBROUTINE && untyped_external(t)) {
        check_sym_implicit_type(t, &tt, &tk);
        tcd = int32_t(resolve_kind(tt, tk));
    }
    if (is_subroutine_type(pt))
        display_error_message(MC_ERROR, 4372, describe_type_kind(tt, tk, tcd), a.pointer_text);
    else if (is_subroutine_type(tt))
        display_error_message(MC_ERROR, 4373, describe_type_kind(pt, pk, pcd), a.pointer_text);
    else
        display_error_message(MC_ERROR, 4374, describe_type_kind(tt, tk, tcd), describe_type_kind(pt, pk, pcd),
                              a.pointer_text);
    return 0;
}

// 4375 to 4377 for the lengths lp (pointer) and lt (target); 1 when none
// applies.
int deferred_or_different_lengths(const Procptr_assignment &a, int32_t lp, int32_t lt)
{
    if (lp >= 0 && lt >= 0) display_error_message(MC_ERROR, 4375, int64_t(lt), int64_t(lp), a.pointer_text);
    else if (lt == LEN_DEFERRED) display_error_message(MC_ERROR, 4376, a.pointer_text);
    else if (lp == LEN_DEFERRED) display_error_message(MC_ERROR, 4377, a.pointer_text);
    else return 1;
    return 0;
}

// 0 after a message on the character lengths of the results.
int compare_result_lengths(const Procptr_assignment &a)
{
    const Symbol *p = a.pointer, *t = a.target_interface;
    int32_t lp = p->len, lt = t->len;
    if (p->type == DT_CHARACTER && t->type == DT_CHARACTER && lp != lt) {
        if (!deferred_or_different_lengths(a, lp, lt)) return 0;
        if (a.target_explicit && lp >= 0 && lt != LEN_ASSUMED) {
            display_error_message(MC_ERROR, 4378, int64_t(lp), a.pointer_text);
            return 0;
        }
        if (a.pointer_explicit && lt >= 0 && lp != LEN_ASSUMED) {
            display_error_message(MC_ERROR, 4379, int64_t(lt), a.pointer_text);
            return 0;
        }
        return 1;
    }
    if (!is_symbol_implicit_char(p) && !is_symbol_implicit_char(t)) return 1;
    if (is_same_proc_chrlen(p, t)) return 1;
    uint32_t type = a.pt;
    if (a.pt == DT_SUBROUTINE && untyped_external(p)) check_sym_implicit_chrlen(p, &type, &lp);
    type = a.tt;
    if (a.tt == DT_SUBROUTINE && untyped_external(t)) check_sym_implicit_chrlen(t, &type, &lt);
    return deferred_or_different_lengths(a, lp, lt);
}

int compare_result_extents(const Procptr_assignment &a)
{
    const arrayinfo *pa = a.pointer_interface->ai, *ta = a.target_interface->ai;
    if (pa->shape_kind == SHAPE_ASSUMED_RANK || ta->shape_kind == SHAPE_ASSUMED_RANK) return 1;
    int rank = pa->rank < 31 ? pa->rank : 31;
    for (int k = 0; k < rank; ++k) {
        int64_t ep = known_extent(pa->dims[k]), et = known_extent(ta->dims[k]);
        if (ep == et || (ep < 0 && et < 0)) continue;
        if (ep < 0) display_error_message(MC_ERROR, 4707, a.pointer_text, k + 1, target_name(a), et);
        else if (et < 0) display_error_message(MC_ERROR, 4706, a.pointer_text, k + 1, ep, target_name(a));
        else display_error_message(MC_ERROR, 4705, a.pointer_text, k + 1, ep, target_name(a), et);
        return 0;
    }
    return 1;
}

// Shape, attributes, polymorphism, extents and BIND(C) of the results.
// 0 when the check ends; 1 when the arguments are compared next.
int compare_result_characteristics(const Procptr_assignment &a)
{
    const Symbol *pi = a.pointer_interface, *t = a.target_interface;
    if (pi->ai && !t->ai) {
        display_error_message(MC_ERROR, 4698, a.pointer_text, target_name(a));
        return 0;
    }
    if (!pi->ai && t->ai) {
        display_error_message(MC_ERROR, 4699, a.pointer_text, target_name(a));
        return 0;
    }
    if (pi->ai && pi->ai->rank != t->ai->rank) {
        display_error_message(MC_ERROR, 4700, a.pointer_text, int32_t(pi->ai->rank), t->name, int32_t(t->ai->rank));
        return 0;
    }
    bool p_alloc = pi->flags & ATTR_ALLOCATABLE, t_alloc = t->flags & ATTR_ALLOCATABLE;
    bool p_ptr = pi->flags & ATTR_POINTER, t_ptr = t->flags & ATTR_POINTER;
    if (p_alloc && !t_alloc) {
        display_error_message(MC_ERROR, 4701, a.pointer_text, "ALLOCATABLE", a.target_text);
        return 0;
    }
    if (p_ptr && !t_ptr) {
        display_error_message(MC_ERROR, 4702, a.pointer_text, "POINTER", a.target_text);
        return 0;
    }
    if (!p_alloc && !p_ptr && t_ptr) {
        display_error_message(MC_ERROR, 4703, a.pointer_text, a.target_text);
        return 0;
    }
    if (!p_alloc && !p_ptr && t_alloc) {
        display_error_message(MC_ERROR, 4704, a.pointer_text, "ALLOCATABLE", a.target_text);
        return 0;
    }
    // A polymorphism difference ends the result checks, not the check.
    bool p_class = pi->eeflags & EEATTR_CLASS, t_class = t->eeflags & EEATTR_CLASS;
    if (p_class && !t_class) {
        display_error_message(MC_ERROR, 5654, a.pointer_text, a.target_text);
        return 1;
    }
    if (t_class && !p_class) {
        display_error_message(MC_ERROR, 5655, a.pointer_text, a.target_text);
        return 1;
    }
    if (!(a.pointer->flags & (ATTR_ALLOCATABLE | ATTR_POINTER)) && pi->ai) return compare_result_extents(a);
    bool p_bind = procptr_has_bind_c(pi), t_bind = procptr_has_bind_c(t);
    if (p_bind && !t_bind) {
        display_error_message(MC_ERROR, 4701, a.pointer_text, "BIND(C)", target_name(a));
        return 0;
    }
    if (t_bind && !p_bind) {
        display_error_message(MC_ERROR, 4701, target_name(a), "BIND(C)", a.pointer_text);
        return 0;
    }
    return 1;
}

} // namespace

int check_procptr_results(Procptr_assignment &a)
{
    if (!compare_result_types(a)) return 0;
    if (!compare_result_lengths(a)) return 0;
    if (!a.pointer_explicit && !a.target_explicit) return 1;
    return compare_result_characteristics(a);
}
