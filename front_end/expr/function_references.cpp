// The evaluation of a function reference once its designator and actual
// arguments are evaluated: the procedure the reference invokes (through
// reference symbols, bindings, procedure pointer components and generic
// names), what may not be referenced as a function, recursion, the result's
// type, kind, length, rank, shape and POINTER or ALLOCATABLE mark, and the
// evaluator for the procedure's kind.  The restrictions by context and mode
// and the references through an object have files of their own.
//
// Two symbols are carried: the one the designator names (messages about
// bindings name it) and the one invoked.  A recursive reference of a
// function with a RESULT variable takes its value's description from that
// variable, while the function stays what is invoked and checked: the
// variable is no procedure, and its dummy list is not the function's.
#include "expr/function_references.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/function_reference_steps.h"
#include "expr/function_support.h"
#include "expr/generic_references.h"
#include "expr/operands.h"
#include "expr/statement_functions.h"
#include "intrinsics/dispatch.h"
#include "semantics/program_units.h"
#include "semantics/purity.h"
#include "semantics/specifier_checks.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

bool component_designator_node(Inode d) { return ntype_of(d) == N_COMPONENT || ntype_of(d) == N_TP_ENQUIRY; }

bool is_reference_symbol(const Symbol *s) { return s->sclass == S_REFERENCE || s->sclass == S_MODPROC; }

// What a binding invokes: its procedure, or its interface when none is
// bound.
Symbol *bound_procedure(const Symbol *binding)
{
    return binding->tbp.procedure != nullptr ? binding->tbp.procedure : binding->tbp.interface;
}

// The end of a chain of reference symbols; a chain that runs in a circle is
// an internal error.
Symbol *end_of_chain(Symbol *s)
{
    for (uint32_t steps = 0; is_reference_symbol(s) && s->target != nullptr; ++steps) {
        if (steps > n_symbols) Panic("Chain of references through $X runs in a circle", s);
        s = s->target;
    }
    return s;
}

// The designator as a name: the leaf (or, after a procedure-designator
// leaf, the name after it) names the procedure; a binding named so invokes
// its procedure.
void name_designator(Function_reference &f)
{
    Inode leaf = f.designator;
    if (ntype_of(leaf) == N_PROCEDURE_NAME) leaf = NEXT(leaf);
    if (leaf == 0 || DOWN(leaf) >= 0) Panic("P: Function reference without a procedure name");
    f.name = leaf;
    f.designated = f.procedure = symptr_to_symbolptr(SYMPTR(leaf));
    if (f.designated->sclass == S_TBP && bound_procedure(f.designated) != nullptr)
        f.procedure = bound_procedure(f.designated);
}

// Follows reference symbols to what they name.  When the name leaf named
// the reference, it is rebound to the target, which the designator then
// names; a binding's leaf keeps the binding.
void follow_references(Function_reference &f)
{
    if (!is_reference_symbol(f.procedure)) return;
    Symbol *target = end_of_chain(f.procedure);
    if (target == f.procedure) return;
    if (f.designated == f.procedure && f.name != 0 && ntype_of(f.name) == N_NAME) {
        PT_set_symptr(f.name, int64_t(find_symptr(target)));
        f.designated = target;
    }
    f.procedure = target;
}

// A subroutine named as a function: 4279, 3086 or 3087.
int check_not_subroutine(const Function_reference &f)
{
    const Symbol *p = f.procedure;
    if (p->sclass != S_PROCEDURE || !is_subroutine_type(p->type) || isrecursive(find_symptr(p))) return 1;
    if (f.designated->sclass == S_TBP) display_error_message(MC_ERROR, 4279, f.designated);
    else display_error_message(MC_ERROR, is_explicit_interface_kind(p->pkind) ? 3086 : 3087, p->name);
    return 0;
}

// A generic name whose first specific (the one of its own name, else the
// first of its list) is a subroutine: 3088, or 4280 through an object; a
// first specific that is a NOPASS binding invoked through an array.
int check_generic_first_specific(Function_reference &f)
{
    const Symbol *g = f.procedure;
    Symbol *first = g->gen.specific;
    if (first == nullptr && g->gen.specifics != nullptr) first = g->gen.specifics->sym;
    if (first == nullptr) return 1;
    Symbol *candidate = first;
    if (first->sclass == S_TBP) {
        f.first_binding = first;
        candidate = bound_procedure(first);
    }
    if (candidate != nullptr) candidate = end_of_chain(candidate);
    if (candidate != nullptr && candidate->sclass == S_PROCEDURE && is_subroutine_type(candidate->type)) {
        if (ntype_of(f.designator) != N_COMPONENT) display_error_message(MC_ERROR, 3088, g->name);
        else display_error_message(MC_ERROR, 4280, g);
        return 0;
    }
    return check_nopass_generic_object(f);
}

// A reference from within the procedure (or the procedure of the ENTRY)
// being analysed.  Without a RESULT variable it is 3093; with one the
// variable describes the value.
int check_recursion(Function_reference &f, Symbol **value)
{
    const Symbol *d = f.designated;
    bool recursive = (d->sclass == S_PROCEDURE && currently_within(d)) ||
                     (d->sclass == S_ENTRY && d->entry.procedure != nullptr && currently_within(d->entry.procedure));
    if (!recursive) return 1;
    if (!isrecursive(find_symptr(d))) {
        display_error_message(MC_ERROR, 3093, d->name);
        return 0;
    }
    if (f.procedure->sclass == S_PROCEDURE && result_variable(f.procedure) != nullptr)
        *value = result_variable(f.procedure);
    f.recursive = 1;
    return 1;
}

// Each actual that names a procedure may be passed.
int check_procedure_actuals(const Function_reference &f)
{
    for (Inode a = first_actual_of(f); a != 0; a = NEXT(a))
        if ((tree_node(a)->flags & NODE_FLAG_PROCEDURE) && !check_procarg(a)) return 0;
    return 1;
}

// An intrinsic whose name a generic of an enclosing scope extends: the
// generic of the first scope around the intrinsic's own that has the name,
// searched up to the global scope (excluded); null when that scope's
// symbol is no generic, or no scope has one.
Symbol *extending_generic(const Symbol *intrinsic)
{
    if (intrinsic->scope_id == 0) return nullptr;
    for (Scope *s = get_scope(intrinsic->scope_id)->parent; s != nullptr && s->kind != SCOPE_GLOBAL; s = s->parent) {
        Symbol *found = find_in_scope(intrinsic->name, S_GENERIC, s, s->kind == SCOPE_ENTRY ? 0 : 1, 0);
        if (found == nullptr && s->use_list != nullptr) found = find_in_uselist(intrinsic->name, S_GENERIC, s->use_list);
        if (found != nullptr) return found->sclass == S_GENERIC ? found : nullptr;
    }
    return nullptr;
}

// References resolved through a generic name: 1 with the result in *result.
bool through_generic(const Function_reference &f, int mode, int *result)
{
    Symbol *p = f.procedure;
    bool generic = p->sclass == S_GENERIC;
    if (!generic && is_intrinsic_proc(p) && p->len != 0) generic = extending_generic(p) != nullptr;
    if (!generic) return false;
    *result = evfgen(f.reference, p, mode);
    return true;
}

// The result's length: a constant length expression gives its value; an
// assumed length is refused unless the function is a dummy; any other
// negative length is "not constant", but for the deferred length of a
// POINTER result.
int result_length(const Function_reference &f, const Symbol *value, int32_t *length)
{
    int32_t len = value->len;
    if (len < -4) {
        Inode e = Inode(uint32_t(-int64_t(len)));
        const Tree_node *p = tree_node(e);
        if ((p->flags & NODE_FLAG_CONSTANT) && p->rank == 0 && !(p->flags & NODE_FLAG_PROCEDURE) &&
            p->type == DT_INTEGER)
            len = int32_t(get_iscalar(e));
    }
    if (len == -1 && !(value->flags & ATTR_DUMMY)) {
        display_error_message(MC_ERROR, 3109, f.procedure->name);
        return 0;
    }
    if (len < 0 && !(len == -2 && (value->flags & ATTR_POINTER))) len = -4;
    *length = len;
    return 1;
}

// The result's rank (and shape): an elemental reference's from its
// arguments, any other from the declared bounds.  Array information of
// rank 0 is a Fatal Error.
int result_rank(const Function_reference &f, Symbol *value, int32_t *rank)
{
    if (f.procedure->eflags & EATTR_ELEMENTAL) return check_elemental_funref(f.procedure, f.reference, rank);
    *rank = 0;
    if (value->ai == nullptr) return 1;
    if (value->ai->rank <= 0) {
        display_error_message(MC_FATAL, 3110, f.procedure->name);
        return 0;
    }
    *rank = value->ai->rank;
    tree_node(f.reference)->shape = shapeptr_from_symbol(value);
    return 1;
}

struct Late_cdtype {
    bool chosen = false;
    uint32_t cdtype = 0;
};

// Writes the result's attributes; the cdtype chosen goes on after the
// evaluator, unless that gave one.  A result typed like the actual of the
// first dummy, when no actual is associated with it, stays untyped: the
// argument association reports what is missing.
Late_cdtype type_reference(const Function_reference &f, const Symbol *value, int32_t length, int32_t rank)
{
    Late_cdtype late;
    Tree_node *r = tree_node(f.reference);
    r->cdtype = 0;
    if (value->type == DT_AS_FIRST_ARGUMENT) {
        Inode a = actual_of_first_dummy(f.procedure, first_actual_of(f));
        if (a != 0) {
            const Tree_node *p = tree_node(a);
            SET_TYPE_INFO(f.reference, 0, p->type, p->kind, p->length, uint32_t(rank));
            late = {true, p->cdtype};
        }
    } else if (value->type != DT_UNKNOWN) {
        // An intrinsic's LEN field is its generic number, not a length.
        const uint32_t len = is_intrinsic_proc(value) ? 0 : uint32_t(length);
        SET_TYPE_INFO(f.reference, 0, value->type, uint32_t(value->kind), len, uint32_t(rank));
        late = {true, value->cdtype};
    }
    r = tree_node(f.reference);
    r->flags &= ~(NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE);
    if (value->flags & ATTR_ALLOCATABLE) r->flags |= NODE_FLAG_ALLOCATABLE;
    else if (value->flags & ATTR_POINTER) r->flags |= NODE_FLAG_POINTER;
    return late;
}

// The evaluator for the procedure's kind.  A recursive reference to an
// ENTRY, or to a procedure with an explicit interface or a RESULT
// variable, is evaluated against that interface as outside recursion; only
// the procedures without explicit interface go to the implicit form.
int evaluate_by_kind(const Function_reference &f, int mode)
{
    Symbol *p = f.procedure;
    const bool explicit_kind = p->sclass == S_PROCEDURE && is_explicit_interface_kind(p->pkind);
    if (f.recursive && (f.designated->sclass == S_ENTRY || explicit_kind || result_variable(p) != nullptr))
        return ev_explicit_fun(f.reference, p);
    if (p->sclass == S_ENTRY) return ev_explicit_fun(f.reference, p);
    switch (p->pkind) {
    case PK_INTRINSIC: return evaluate_intrinsic_function(f.reference, p, mode, current_pu, 1);
    case PK_STMT_FN: return associate_statement_function_arguments(f.reference, p, mode);
    case PK_DUMMY: case PK_IMPLICIT_EXTERNAL: return evfext(f.reference, p);
    default: break;
    }
    if (explicit_kind) return ev_explicit_fun(f.reference, p);
    Panic("P: Unknown function type ($I) for $T", int32_t(p->pkind), p->name);
}

// The steps up to the result; a moved passed object is put back by the
// caller.
// A derived-type result that an impure FINAL subroutine finalises, in a
// pure unit, is reported; the reference keeps its result.
void report_finalisation_in_pure_unit(const Function_reference &f)
{
    if (!is_pure_unit(current_pu)) return;
    const Tree_node *r = tree_node(f.reference);
    if (!type_is_derived(r->type)) return;
    const Symbol *type = symptr_to_symbolptr(r->type);
    const uint32_t ranks = type->dt.impure_final_ranks;
    if ((ranks & (uint32_t(1) << (r->rank % 32))) != 0 || (ranks & 1) != 0)
        report_impure_finalisation_of_funref(f.procedure, f.reference);
}

int evaluate(Function_reference &f, int mode)
{
    if (component_designator_node(f.designator)) {
        f.name = f.designator;
        if (component_designator(f) <= 0) return 0;
    } else {
        name_designator(f);
    }
    follow_references(f);
    if (!check_not_subroutine(f) || !check_nopass_binding_object(f)) return 0;
    if (f.procedure->sclass == S_GENERIC && !check_generic_first_specific(f)) return 0;
    if (!check_reference_context(f)) return 0;
    Symbol *value = f.procedure;
    if (!check_recursion(f, &value) || !check_procedure_actuals(f)) return 0;
    int result = 0;
    if (through_generic(f, mode, &result)) return result;
    if (f.procedure->sclass != S_ENTRY && f.procedure->sclass != S_PROCEDURE) {
        if (f.procedure->sclass == S_PROC_COMPONENT) return evaluate_component_without_interface(f);
        display_error_message(MC_ERROR, 3111, f.procedure->name);
        return 0;
    }
    if (!check_reference_mode(f, mode)) return 0;
    int32_t length = value->len;
    if (value->type == DT_CHARACTER && !result_length(f, value, &length)) return 0;
    int32_t rank = 0;
    if (!result_rank(f, value, &rank)) return 0;
    Late_cdtype late = type_reference(f, value, length, rank);
    result = evaluate_by_kind(f, mode);
    if (late.chosen && tree_node(f.reference)->cdtype == 0) tree_node(f.reference)->cdtype = late.cdtype;
    report_finalisation_in_pure_unit(f);
    return result;
}

} // namespace

Inode first_actual_of(const Function_reference &f) { return f.name != 0 ? NEXT(f.name) : 0; }

int evfunc(Inode reference, int mode)
{
    Function_reference f{};
    f.reference = reference;
    f.designator = first_daughter_of(reference);
    if (f.designator == 0) Panic("P: Function reference without a procedure name");
    const int result = evaluate(f, mode);
    restore_passed_object(f);
    return result;
}
