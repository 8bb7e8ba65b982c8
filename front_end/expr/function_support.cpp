// Function-reference support (see the header).
#include "expr/function_support.h"

#include <algorithm>
#include <iterator>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "semantics/procedure_references.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"

namespace {

// Matches the actual arguments of a function reference with the function's dummies and writes what
// follows from them, such as flags or a result shape, onto the reference node. The code walks one
// tree form throughout: the first daughter names the function, the nodes after it are the actuals,
// and a keyword actual holds its keyword leaf followed by the value. Checks answer 1 or 0, while a
// tree or symbol that breaks a caller's promise ends in Panic. For a function without explicit
// interface, the argument count kept with its symbol links one reference to the next.
constexpr int32_t enquiries[] = {
    GENERIC_BIT_SIZE, GENERIC_DIGITS, GENERIC_EPSILON, GENERIC_HUGE, GENERIC_KIND,
    GENERIC_LBOUND, GENERIC_LEN, GENERIC_MAXEXPONENT, GENERIC_MINEXPONENT, GENERIC_PRECISION,
    GENERIC_RADIX, GENERIC_RANGE, GENERIC_SHAPE, GENERIC_SIZE, GENERIC_TINY, GENERIC_UBOUND,
    GENERIC_EXTENDS_TYPE_OF, GENERIC_NEW_LINE, GENERIC_SAME_TYPE_AS, GENERIC_IS_CONTIGUOUS,
    GENERIC_STORAGE_SIZE, GENERIC_LCOBOUND, GENERIC_UCOBOUND, GENERIC_COSHAPE, GENERIC_RANK};

// A positive DOWN is the index of a daughter node; a leaf keeps a negative value there for its
// symbol or name, and so gives 0.
Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }

// The dummy of a keyword among the dummies, or null.
Symbol_cell *dummy_named(Symbol_cell *dummies, Stringptr keyword)
{
    // Names are compared as Stringptr values, not character by character.
    for (Symbol_cell *c = dummies; c != nullptr; c = c->next)
        if (c->sym->name == keyword) return c;
    return nullptr;
}

// The symbol named by the reference's first daughter, for the messages.
Symptr named_function(Inode reference)
{
    Inode f = first_daughter(reference);
    return f != 0 && DOWN(f) < 0 ? SYMPTR(f) : 0;
}

} // namespace

int ev_explicit_fun(Inode reference, Symbol *function)
{
    Tree_node *r = tree_node(reference);
    // The marks are set before the arguments are checked, so they stay on the node even when the
    // result is 0.
    if (function->eeflags & EEATTR_CLASS) r->flags |= NODE_FLAG_POLYMORPHIC;
    if (function->eeflags & EEATTR_RETURNS_PROC_PTR) r->flags |= NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER;
    Inode f = first_daughter(reference);
    Inode first_actual = f != 0 ? NEXT(f) : 0;
    int code = function->sclass == S_PROCEDURE ? function->proc.known_code : 0;
    return check_explicit_interface(function->name, function->proc.dummies, first_actual, code);
}

int evfext(Inode reference, Symbol *function)
{
    Inode f = first_daughter(reference);
    Inode first_actual = f != 0 ? NEXT(f) : 0;
    int32_t n = 0;
    bool keyword = false;
    for (Inode a = first_actual; a != 0; a = NEXT(a)) {
        ++n;
        if (tree_node(a)->ntype == N_KEYWORD_ARGUMENT) keyword = true;
    }
    // No actuals count as -1, because a recorded count of 0 means that nothing has been recorded
    // yet. After F(), a later F(X) compares -1 with 1 and is a mismatch.
    if (n == 0) n = -1;
    if (function->sclass != S_PROCEDURE) Panic("P: Unexpected class of symbol for function reference");
    if (function->pkind != PK_DUMMY && function->pkind != PK_IMPLICIT_EXTERNAL)
        Panic("Impossible evfext called on explicit interface proc");
    if (keyword) {
        display_error_message(MC_ERROR, 3123);
        return 0;
    }
    int32_t recorded = recorded_argument_count(function);
    if (recorded == 0) {
        make_implicit_interface(function, n, first_actual);
        return 1;
    }
    int agreement = 1;
    if (recorded != n) {
        // With mismatch_option set, a differing count only warns and leaves the reference valid.
        display_error_message(mismatch_option ? MC_WARNING : MC_ERROR, 3124, function->name);
        agreement = mismatch_option != 0;
    }
    if (n < 1) return agreement;
    // The association check stands first in the condition so that it still runs when the counts
    // already disagree.
    return check_implicit_interface(function, first_actual) && agreement;
}

Inode actual_of_first_dummy(const Symbol *procedure, Inode first_actual)
{
    const Symbol_cell *dummies = procedure->sclass == S_ENTRY ? procedure->entry.dummies : procedure->proc.dummies;
    if (dummies == nullptr || first_actual == 0) return 0;
    // Positional actuals cannot follow a keyword one, so a positional first actual settles the
    // answer and otherwise only the names can.
    if (tree_node(first_actual)->ntype != N_KEYWORD_ARGUMENT) return first_actual;
    Stringptr wanted = dummies->sym->name;
    for (Inode a = first_actual; a != 0; a = NEXT(a)) {
        if (tree_node(a)->ntype != N_KEYWORD_ARGUMENT) continue;
        Inode k = first_daughter(a);
        if (k != 0 && DOWN(k) < 0 && SYMPTR(k) == wanted) return NEXT(k);
    }
    return 0;
}

int check_elemental_funref(Symbol *procedure, Inode reference, int32_t *rank)
{
    Inode start = first_daughter(reference);
    // A resolved reference by name has the specific's leaf before the
    // generic's name; a type-bound one keeps its designator first.
    if (tree_node(reference)->ntype == N_FUNCTION_REFERENCE_2 &&
        (start == 0 || tree_node(start)->ntype != N_COMPONENT)) {
        if (start == 0 || tree_node(start)->ntype != N_PROCEDURE_NAME) Panic("Missing specific name");
        // Now at the generic's name leaf, so that in both forms the actuals begin at NEXT(start).
        start = NEXT(start);
    }
    bool elemental_procedure = (procedure->eflags & EATTR_ELEMENTAL) != 0;
    int32_t elemental_rank = 0, other_rank = 0;
    Shapeptr elemental_shape = 0, other_shape = 0;
    Symbol *scalar_out = nullptr;
    Symbol_cell *cell = procedure->proc.dummies;
    for (Inode a = start != 0 ? NEXT(start) : 0; a != 0 && cell != nullptr; a = NEXT(a), cell = cell->next) {
        Inode arg = a;
        if (tree_node(a)->ntype == N_KEYWORD_ARGUMENT) {
            Inode k = first_daughter(a);
            // A keyword moves the cell to its own dummy, wherever that stands in the list; an
            // unknown keyword ends the walk without a message here.
            cell = k != 0 ? dummy_named(procedure->proc.dummies, SYMPTR(k)) : nullptr;
            if (cell == nullptr) break;
            arg = NEXT(k);
            if (arg == 0) break;
        }
        const Tree_node *p = tree_node(arg);
        const Symbol *d = cell->sym;
        if (p->rank == 0) {
            // Only the first such scalar is kept; it matters only if some other actual turns out
            // to be an array, which is not known until the walk ends.
            if (scalar_out == nullptr && d->sclass == S_VARIABLE && (d->intent == 2 || d->intent == 3))
                scalar_out = cell->sym;
            continue;
        }
        if (d->eflags & EATTR_ELEMENTAL) {
            // The first array sets the rank and shape that later ones must match: ranks 2 and then
            // 1 give a message naming 2 and 1.
            if (elemental_rank == 0) {
                elemental_rank = int32_t(p->rank);
                elemental_shape = p->shape;
                continue;
            }
            if (int32_t(p->rank) != elemental_rank) {
                display_error_message(MC_ERROR, elemental_procedure ? 3112 : 3113, named_function(reference),
                                      elemental_rank, int32_t(p->rank));
                return 0;
            }
            // Shapes are compared only once the ranks are known to be equal.
            if (neqshape(elemental_shape, p->shape, 0)) {
                display_error_message(MC_ERROR, elemental_procedure ? 3114 : 3115, named_function(reference));
                return 0;
            }
        } else {
            // At most one array may belong to a dummy that is not elemental.
            if (other_rank != 0) Panic("P: rank already set?");
            other_rank = int32_t(p->rank);
            other_shape = p->shape;
        }
    }
    int32_t result_rank = other_rank;
    Shapeptr result_shape = other_shape;
    // An array for a non-elemental dummy takes precedence: with ranks 1 there and 2 among the
    // elemental ones, the result has rank 1.
    if (other_rank == 0 && elemental_rank != 0) {
        result_rank = elemental_rank;
        result_shape = elemental_shape;
    }
    // All actuals are scalar, so the node's shape is left untouched.
    if (result_rank == 0) {
        *rank = 0;
        return 1;
    }
    tree_node(reference)->shape = result_shape;
    // A negative len is no usable length, and a constant shape such as (3,0) has no elements.
    if (procedure->type == DT_CHARACTER && procedure->len < 0 && constant_shapep(result_shape) &&
        nelts_from_shape(result_shape) == 0) {
        display_error_message(MC_ERROR, 4598, procedure);
        return 0;
    }
    if (scalar_out != nullptr)
        display_error_message(MC_ERROR, 3395, scalar_out->intent == 2 ? "OUT" : "INOUT", scalar_out->name,
                              procedure->name);
    *rank = result_rank;
    return 1;
}

Symbol *resolve_operator(Symbol *op, Inode reference, Inode first_actual)
{
    // The final 0 keeps the search silent, so a failure gives the single message below.
    Symbol *specific = find_generic(op, reference, first_actual, 0);
    if (specific == nullptr) display_error_message(MC_ERROR, 3795, op->name);
    return specific;
}

Stringptr kindspec(Inode kind)
{
    if (tree_node(kind)->ntype == N_INTEGER_LITERAL) return SYMPTR(kind);
    return name_in_scope(current_scope, SYMPTR(kind));
}

int nice_enquiry_function(const Symbol *procedure)
{
    if (procedure->sclass != S_PROCEDURE) return 0;
    // For an intrinsic, len holds the generic's number and not a character length, so pkind must
    // be tested first.
    if (procedure->pkind == PK_INTRINSIC &&
        std::find(std::begin(enquiries), std::end(enquiries), procedure->len) != std::end(enquiries))
        return 1;
    // Both ends of the range are included, so the codes between them must all belong to such
    // enquiries.
    return procedure->proc.known_code >= KNOWN_IEEE_SUPPORT_FIRST &&
           procedure->proc.known_code <= KNOWN_IEEE_SUPPORT_LAST;
}
