// Where a function reference may stand: the rules of the context (a pure
// procedure, a DO CONCURRENT construct, an OpenMP WORKSHARE construct) and
// of the evaluation mode (specification, constant and statement-function
// expressions).  Each rule reports one message and refuses the reference,
// except the RECURSIVE specification function, which is an extension
// noted and accepted.  Nothing in the tree or the symbols changes here.
#include "expr/function_reference_steps.h"

#include <algorithm>
#include <iterator>

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "openmp/openmp_uses.h"
#include "semantics/descriptions.h"
#include "semantics/program_units.h"
#include "statements/statement_context.h"
#include "symbols/symbols.h"

namespace {

// The transformational intrinsics a statement function may not reference.
constexpr int32_t transformational_generics[] = {
    GENERIC_ALL, GENERIC_ANY, GENERIC_COUNT, GENERIC_CSHIFT, GENERIC_DOT_PRODUCT, GENERIC_EOSHIFT,
    GENERIC_MATMUL, GENERIC_MAXLOC, GENERIC_MAXVAL, GENERIC_MINLOC, GENERIC_MINVAL, GENERIC_PACK,
    GENERIC_PRODUCT, GENERIC_REPEAT, GENERIC_RESHAPE, GENERIC_SELECTED_INT_KIND,
    GENERIC_SELECTED_REAL_KIND, GENERIC_SPREAD, GENERIC_SUM, GENERIC_TRANSFER, GENERIC_TRANSPOSE,
    GENERIC_TRIM, GENERIC_UNPACK};

bool elemental_and_pure(const Symbol *p)
{
    return (p->eflags & EATTR_ELEMENTAL) && !(p->eflags & EATTR_IMPURE);
}

// A pure context: a PURE procedure, or an ELEMENTAL one not IMPURE.
bool pure_context(const Symbol *unit)
{
    return (unit->eflags & EATTR_PURE) || elemental_and_pure(unit);
}

// The dummies of a procedure or ENTRY (the two share the field).
const Symbol_cell *dummies_of(const Symbol *p)
{
    if (p->sclass == S_ENTRY) return p->entry.dummies;
    if (p->sclass == S_PROCEDURE) return p->proc.dummies;
    return nullptr;
}

// The rules of a specification expression: the first that refuses gives
// 3094; a RECURSIVE function is then noted with 5106.
int check_specification_function(Symbol *p)
{
    bool refused = false;
    if (p->sclass == S_ENTRY && p->entry.procedure != nullptr && p->entry.procedure->pkind == PK_INTERNAL)
        refused = true;
    else if (p->sclass == S_PROCEDURE && (p->pkind == PK_INTERNAL || p->pkind == PK_STMT_FN))
        refused = true;
    else if (not_pure(p))
        refused = true;
    else
        for (const Symbol_cell *c = dummies_of(p); c != nullptr && !refused; c = c->next)
            refused = c->sym != nullptr && c->sym->sclass == S_PROCEDURE;
    if (refused) {
        display_error_message(MC_ERROR, 3094, p->name);
        return 0;
    }
    if (p->flags & ATTR_RECURSIVE) display_error_message(MC_EXTENSION_F2003, 5106, p);
    return 1;
}

// The first offending dummy of a function referenced from a statement
// function: its message number, or 0.
int offending_dummy(const Symbol *p)
{
    for (const Symbol_cell *c = dummies_of(p); c != nullptr; c = c->next) {
        const Symbol *d = c->sym;
        if (d == nullptr) continue;
        if (d->flags & ATTR_POINTER) return 3099;
        if (d->flags & ATTR_OPTIONAL) return 3100;
        if (d->flags & ATTR_TARGET) return 3101;
        if (d->ai != nullptr && (d->ai->shape_kind == SHAPE_ASSUMED || d->ai->shape_kind == SHAPE_ASSUMED_VARIABLE))
            return 3102;
    }
    return 0;
}

// The first offending actual of a reference in a statement function: its
// message number, or 0.  A keyword argument is refused; scalars and whole
// array names are accepted; the first other array is classified.
int offending_actual(Inode first)
{
    for (Inode a = first; a != 0; a = NEXT(a)) {
        const Tree_node *p = tree_node(a);
        if (p->ntype == N_KEYWORD_ARGUMENT) return 3103;
        if (p->rank == 0 || p->ntype == N_NAME) continue;
        if (p->ntype == N_SECTION || p->ntype == N_AM) return 3104;
        if (p->ntype == N_COMPONENT) {
            Inode base = DOWN(a) > 0 ? Inode(DOWN(a)) : 0;
            Inode part = base != 0 ? NEXT(base) : 0;
            if (base != 0 && tree_node(base)->rank != 0) return 3104;
            if (part != 0 && (tree_node(part)->ntype == N_SECTION || tree_node(part)->ntype == N_AM)) return 3104;
            return 3105;
        }
        return 3106;
    }
    return 0;
}

int check_statement_function_reference(const Function_reference &f)
{
    const Symbol *p = f.procedure;
    int number = 0;
    if (tree_node(f.reference)->rank != 0) number = 3096;
    else if (p->flags & ATTR_POINTER) number = 3097;
    else if (p->type == DT_CHARACTER && p->len < 0) number = 3098;
    else if ((number = offending_dummy(p)) == 0) number = offending_actual(first_actual_of(f));
    if (number == 0) return 1;
    display_error_message(MC_ERROR, number, p->name);
    return 0;
}

// An intrinsic referenced from a statement function.
int check_intrinsic_in_statement_function(const Function_reference &f)
{
    const Symbol *p = f.procedure;
    int number = 0;
    if (std::find(std::begin(transformational_generics), std::end(transformational_generics), p->len) !=
        std::end(transformational_generics))
        number = 3107;
    else if (tree_node(f.reference)->rank != 0)
        number = 3108;
    if (number == 0) return 1;
    display_error_message(MC_ERROR, number, p->name);
    return 0;
}

} // namespace

int check_reference_context(const Function_reference &f)
{
    Symbol *p = f.procedure;
    const bool generic = p->sclass == S_GENERIC;
    if (current_pu != nullptr && current_pu->sclass == S_PROCEDURE && pure_context(current_pu) && !generic &&
        not_pure(p)) {
        display_error_message(MC_ERROR, 3089, f.designated->name, current_pu->name);
        return 0;
    }
    if (do_concurrent_nesting != 0 && !generic && not_pure(p)) {
        display_error_message(MC_ERROR, 3090, p);
        return 0;
    }
    if (OpenMP_workshare_region_node != 0 && p->sclass == S_PROCEDURE && p->pkind != PK_INTRINSIC &&
        !elemental_and_pure(p)) {
        const char *construct = construct_name(int(tree_node(OpenMP_workshare_region_node)->ntype));
        const bool elemental = (p->eflags & EATTR_ELEMENTAL) != 0;
        if (f.designated->sclass == S_TBP)
            display_error_message(MC_ERROR, elemental ? 4929 : 4930, f.designated, construct);
        else
            display_error_message(MC_ERROR, elemental ? 4927 : 4928, p, construct);
        return 0;
    }
    return 1;
}

int check_reference_mode(const Function_reference &f, int mode)
{
    Symbol *p = f.procedure;
    if (is_intrinsic_proc(p))
        return mode == EXPR_STATEMENT_FUNCTION ? check_intrinsic_in_statement_function(f) : 1;
    switch (mode) {
    case EXPR_SPECIFICATION: case EXPR_COMPONENT_SPEC: return check_specification_function(p);
    case EXPR_CONSTANT: display_error_message(MC_ERROR, 3095, p); return 0;
    case EXPR_STATEMENT_FUNCTION: return check_statement_function_reference(f);
    default: return 1;
    }
}
