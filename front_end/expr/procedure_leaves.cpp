// Leaves that name procedures: procedures, ENTRY points, procedure pointer
// components, type-bound procedures and generic names.
//
// Such a leaf designates a procedure (the procedure flag), except inside a
// function without a RESULT clause, where the function's own name is its
// result variable and is evaluated as a variable.  On the way the
// references the language forbids are reported: recursive references to
// procedures that are not RECURSIVE, main-program and BLOCK DATA names,
// ELEMENTAL procedures and intrinsics that cannot be passed as actual
// arguments, a statement function referenced in its own definition.
//
// A type-bound call x%p(args), which the tree builders leave as a
// component reference over the element p(args), is rewritten into the
// function reference (x%p)(args), with the arguments in their order.
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/leaf_handlers.h"
#include "expr/tree_queries.h"
#include "intrinsics/arg_checks.h"
#include "openmp/openmp_uses.h"
#include "semantics/program_units.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"

namespace {

bool is_subroutine_type(uint32_t type) { return type == DT_SUBROUTINE || type == DT_SUBROUTINE_2; }

// The leaf is passed as an actual argument of a reference or CALL: it
// stands under one and is not the procedure invoked.
bool passed_as_argument(Inode leaf)
{
    uint32_t t = parent_type(leaf);
    return (t == N_FUNCTION_REFERENCE || t == N_CALL) && !is_first_daughter(leaf);
}

// A reference from inside the procedure q itself.
void recursion_test(Leaf &l, const Symbol *q, bool entry)
{
    bool checked = q->sclass == S_MODULE || q->sclass == S_SUBMODULE;
    if (!checked) {
        bool may_recur = (q->flags & ATTR_RECURSIVE) ||
                         (recursive_option && q->pkind != PK_MAIN && !(q->eflags & EATTR_NO_SELF_CALL) &&
                          !(q->type == DT_CHARACTER && q->len == LEN_ASSUMED));
        checked = !may_recur;
    }
    if (!checked) return;
    uint32_t t = parent_type(l.node);
    if (t == N_POINTER_ASSIGNMENT) return;
    int msg_class = t == N_FUNCTION_REFERENCE && !is_first_daughter(l.node) ? MC_QUESTIONABLE : MC_ERROR;
    int number = entry ? 3049 : is_subroutine_type(l.sym->type) ? 3054 : 3055;
    display_error_message(msg_class, number, l.sym);
}

// An ELEMENTAL procedure passed as an actual argument is an extension.
void elemental_step(Leaf &l)
{
    if ((l.sym->eflags & EATTR_ELEMENTAL) && passed_as_argument(l.node))
        display_error_message(MC_EXTENSION_ZUN, 3050, l.sym->name);
    l.allocatable = false;
}

// Inside a function without RESULT clause its name is its result variable.
int result_variable(Leaf &l)
{
    const Symbol *s = l.sym;
    l.polymorphic = (s->eeflags & EEATTR_CLASS) != 0;
    l.allocatable = (s->flags & ATTR_ALLOCATABLE) != 0;
    l.pointer = (s->flags & ATTR_POINTER) != 0;
    l.constant = l.procedure = false;
    return leaf_epilogue(l);
}

// x%p(args) as a component reference C over the element A = p(args):
// becomes the reference (x%p)(args).
void rewrite_type_bound_call(Inode leaf)
{
    Inode a = UP(leaf);
    if (a == 0 || tree_node(a)->ntype != N_ARELM || !is_first_daughter(leaf)) return;
    Inode c = UP(a);
    if (c == 0 || tree_node(c)->ntype != N_COMPONENT || is_first_daughter(a)) return;
    Inode b = PREV(a);
    while (NEXT(leaf) != 0) PT_addnext(a, PREV(leaf));
    PT_addprev(leaf, b);
    PT_settype(a, N_COMPONENT);
    PT_settype(c, N_FUNCTION_REFERENCE);
}

} // namespace

int procedure_designator(Leaf &l)
{
    rewrite_type_bound_call(l.node);
    l.constant = l.polymorphic = false;
    l.procedure = true;
    return leaf_epilogue(l);
}

int procedure_leaf(Leaf &l)
{
    Symbol *s = l.sym;
    if (OpenMP_region_nesting != 0 && ((s->flags & ATTR_DUMMY) || (s->eeflags & EEATTR_PROC_POINTER)))
        OpenMP_use_procedure(s);
    l.pointer = (s->eeflags & EEATTR_PROC_POINTER) != 0;
    switch (s->pkind) {
    case PK_MAIN:
        display_error_message(MC_ERROR, 3052, s);
        return 0;
    case PK_BLOCK_DATA:
        display_error_message(MC_ERROR, 3053, s);
        return 0;
    case PK_STMT_FN:
        if (s->name == l.defined_name) {
            display_error_message(MC_ERROR, 3051, l.defined_name);
            return 0;
        }
        break;
    case PK_INTRINSIC: {
        Inode before = PREV(l.node);
        bool invoked = is_first_daughter(l.node) || (before != 0 && tree_node(before)->ntype == N_LABEL);
        if (!invoked && passed_as_argument(l.node)) {
            set_specific_intrinsic_type(s, &l.type, &l.kind);
            if (l.type == DT_ERROR && l.kind == 0) {
                display_error_message(MC_ERROR, 3056, s);
                return 0;
            }
            if (l.type == DT_ERROR) return 0;
        }
        break;
    }
    case PK_EXTERNAL:
    case PK_INTERNAL:
    case PK_MODULE:
    case PK_INTERFACE:
    case PK_SEPARATE:
    case PK_SEPARATE_INTERFACE:
        if (currently_within(s)) {
            if (s->target == nullptr && (s->eeflags & EEATTR_RETURNS_PROC_PTR)) {
                l.pointer = true;
            } else if (s->target == nullptr && !is_subroutine_type(s->type)) {
                if (OpenMP_region_nesting != 0) OpenMP_use_variable(s, OMP_USE_ORDINARY);
                return result_variable(l);
            } else {
                recursion_test(l, s, false);
            }
        }
        break;
    case PK_DUMMY:
    case PK_IMPLICIT_EXTERNAL:
        break;
    case PK_ABSTRACT:
    case PK_PENDING:
    case 0xFF:
        Panic("Invalid class $I for proc $X", int32_t(int8_t(s->pkind)), s);
    case PK_UNKNOWN:
        // A procedure whose kind is never settled before its reference is
        // evaluated comes only from a damaged information file (a length
        // naming a function that no record of the unit declares usably):
        // an error, not an internal one.
        semerr("E: $T cannot be used in an expression", s->name);
        return 0;
    default:
        break;
    }
    elemental_step(l);
    return procedure_designator(l);
}

int entry_leaf(Leaf &l)
{
    Symbol *e = l.sym;
    Symbol *q = e->entry.procedure;
    if (q == nullptr || q->sclass != S_PROCEDURE) Panic("P: $T is not a proc", (q != nullptr ? q : e)->name);
    if (currently_within(q)) {
        if (e->target == nullptr && !is_subroutine_type(e->type)) {
            l.polymorphic = (e->eeflags & EEATTR_CLASS) != 0;
            l.constant = l.procedure = false;
            return leaf_epilogue(l);
        }
        recursion_test(l, q, true);
    }
    l.pointer = (e->eeflags & EEATTR_PROC_POINTER) != 0;
    elemental_step(l);
    return procedure_designator(l);
}

int procedure_component_leaf(Leaf &l)
{
    const Symbol *iface = l.sym->comp.interface;
    if (iface != nullptr) {
        int64_t v;
        l.type = iface->type;
        l.cdtype = iface->cdtype;
        l.kind = iface->kind;
        if (!is_derived_type_code(l.type) && kind_is_expression(l.kind) &&
            integer_constant_value(expression_of(l.kind), &v))
            l.kind = kind_word(v);
        l.length = iface->len;
        if (len_is_expression(l.length) && integer_constant_value(expression_of(l.length), &v))
            l.length = len_word(v < 0 ? 0 : v);
        l.shape = shapeptr_from_symbol(const_cast<Symbol *>(iface));
        l.rank = iface->ai != nullptr ? uint32_t(rank_from_shape(l.shape)) : 0;
    }
    l.allocatable = false;
    l.pointer = true;
    return procedure_designator(l);
}
