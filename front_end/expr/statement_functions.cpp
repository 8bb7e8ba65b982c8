// References to statement functions: the association of a reference's
// actual arguments with the statement function's dummies, pair by pair,
// and the statement-function reference node (129) when it is met again.
//
// Inside an OpenMP region the defining expression is evaluated once more
// for each reference, so that the names it uses count as used inside the
// region.
#include "expr/statement_functions.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "expr/function_references.h"
#include "expr/operands.h"
#include "openmp/openmp_uses.h"
#include "symbols/symbols.h"

namespace {

// The defining expression of a statement function: the last daughter of
// its definition; 0 when no definition is recorded.
Inode defining_expression(const Symbol *function)
{
    if (function->sclass != S_PROCEDURE || function->pkind != PK_STMT_FN) return 0;
    const Place_cell *first = function->proc.stmtfn_defn;
    if (first == nullptr || first->node == 0) return 0;
    Inode d = first_daughter_of(first->node);
    return d != 0 ? PREV(d) : 0;
}

// The names of the defining expression are used again inside the region;
// what the evaluation says is not the reference's concern.
void evaluate_definition_again(const Symbol *function)
{
    if (Inode e = defining_expression(function)) expr(e, EXPR_ORDINARY, 0);
}

// The dummy the cell stands for: a reference symbol in the list is
// replaced by its target.
Symbol *settled_dummy(Symbol_cell *cell)
{
    for (uint32_t steps = 0; cell->sym->sclass == S_REFERENCE; ++steps) {
        if (steps > n_symbols || cell->sym->target == nullptr)
            Panic("P: Statement-function dummy $X stands for no entity", cell->sym);
        cell->sym = cell->sym->target;
    }
    return cell->sym;
}

// One pair: 1 when the actual agrees with the dummy, else 0 after its
// message.
int associate_pair(Inode actual, Symbol *dummy, int32_t number, Symbol *function)
{
    const Tree_node *a = tree_node(actual);
    if (a->ntype == N_KEYWORD_ARGUMENT) {
        display_error_message(MC_ERROR, 3125, function->name);
        return 0;
    }
    if (a->rank != 0) {
        display_error_message(MC_ERROR, 3126, number, function->name);
        return 0;
    }
    if (a->flags & NODE_FLAG_PROCEDURE) {
        display_error_message(MC_ERROR, 3127, number, function->name);
        return 0;
    }
    // Of intrinsic type the kinds must agree too; a derived type must be
    // the dummy's own (CLASS(*) takes none).
    const bool agrees = is_derived_type_code(a->type) ? a->type == dummy->type : a->cdtype == dummy->cdtype;
    if (!agrees) {
        display_error_message(MC_ERROR, 3128, number, function->name);
        return 0;
    }
    const int32_t length = int32_t(a->length);
    if (dummy->type == DT_CHARACTER && length >= 0 && length < dummy->len) {
        display_error_message(MC_ERROR, 4276, int64_t(length), int64_t(dummy->len), dummy, number, function);
        return 0;
    }
    if (a->ntype == N_NAME) {
        Symbol *s = symptr_to_symbolptr(SYMPTR(actual));
        if (s->sclass >= S_NAME) s->eeflags |= EEATTR_PASSED_AS_ARGUMENT;
    }
    return 1;
}

} // namespace

int associate_statement_function_arguments(Inode reference, Symbol *function, int)
{
    if (function->eflags & EATTR_ERROR_REPORTED) return 0;
    PT_settype(reference, N_SFREF);
    Inode name = first_daughter_of(reference);
    Inode actual = name != 0 ? NEXT(name) : 0;
    Symbol_cell *cell = function->proc.dummies;
    int32_t number = 1;
    for (; actual != 0 && cell != nullptr; actual = NEXT(actual), cell = cell->next, ++number) {
        if (!associate_pair(actual, settled_dummy(cell), number, function)) return 0;
    }
    if (cell != nullptr) {
        display_error_message(MC_ERROR, 3129, function->name);
        return 0;
    }
    if (actual != 0) {
        int32_t count = 0;
        for (Inode a = NEXT(name); a != 0; a = NEXT(a)) ++count;
        display_error_message(MC_ERROR, 3130, count, function->name);
        return 0;
    }
    if (OpenMP_region_nesting != 0) evaluate_definition_again(function);
    return 1;
}

int ev_sfref(Inode reference, int mode)
{
    if (OpenMP_region_nesting != 0) {
        Inode name = first_daughter_of(reference);
        if (name != 0 && tree_node(name)->ntype == N_NAME)
            evaluate_definition_again(symptr_to_symbolptr(SYMPTR(name)));
        return 1;
    }
    // Outside a region a statement-function reference is met again when a
    // tree is evaluated once more (each pass of an implied DO evaluates its
    // items again): it is a reference as at first, whose arguments are
    // associated anew.
    PT_settype(reference, N_FUNCTION_REFERENCE);
    return evfunc(reference, mode);
}
