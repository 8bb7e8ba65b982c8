// Defined assignment: the search for a type-bound ASSIGNMENT(=) of the
// two sides' types, and the call of the chosen subroutine or binding with
// its recursion, purity, WORKSHARE and DO CONCURRENT rules, the check of
// its arguments, and the rewrite of the assignment statement into a
// defined assignment statement (the called symbol's leaf before the
// variable and the expression).
#include "semantics/defined_assignment.h"

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "openmp/openmp_uses.h"
#include "semantics/argument_association.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/passed_object.h"
#include "semantics/program_units.h"
#include "statements/statement_context.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

constexpr uint8_t FIRST_ENTITY_CLASS = S_NAME;

// The unit whose access to PRIVATE bindings decides: the unit under
// analysis.  Without one only PUBLIC bindings are reachable, which the
// global scope's own symbol gives (it lies in no module).
Symbol *accessing_unit()
{
    if (current_pu != nullptr) return current_pu;
    return global_scope != nullptr ? global_scope->own_symbol : nullptr;
}

// The specific binding of the type-bound ASSIGNMENT(=) of the side's type
// that accepts the actuals from `first`, or null.
Symbol *binding_of_side(Inode side, Inode first)
{
    const uint32_t type = tree_node(side)->type;
    if (!is_derived_type_code(type)) return nullptr;
    Symbol *t = derived_type_of(type);
    if (t == nullptr || t->sclass != S_TYPE || t->dt.generic_bindings == nullptr) return nullptr;
    Symbol *unit = accessing_unit();
    if (unit == nullptr) return nullptr;
    Symbol *binding = lookup_tb_operator(unit, t, equals_string);
    if (binding == nullptr) return nullptr;
    Stringptr pass = 0;
    if (!resolve_tb_generic(&pass, &binding, first, 0)) return nullptr;
    return binding;
}

// The procedure the checks look at: a binding's bound procedure, or its
// interface when it has none; any other symbol itself.
Symbol *checked_procedure(Symbol *called)
{
    if (called->sclass != S_TBP) return called;
    if (called->tbp.procedure != nullptr) return called->tbp.procedure;
    if (called->tbp.interface != nullptr) return called->tbp.interface;
    return called;
}

// An ENTRY stands for the procedure it belongs to.
const Symbol *owning_procedure(const Symbol *q)
{
    if (q->sclass == S_ENTRY && q->entry.procedure != nullptr) return q->entry.procedure;
    return q;
}

// The unit may be referenced from itself.
bool may_recur(const Symbol *unit)
{
    const Symbol *q = owning_procedure(unit);
    if (q->flags & ATTR_RECURSIVE) return true;
    return recursive_option != 0 && !is_proc_kind(q, PK_MAIN) && !(q->eflags & EATTR_NO_SELF_CALL) &&
           !(q->type == DT_CHARACTER && q->len == int32_t(LEN_ASSUMED));
}

bool is_pure(const Symbol *p)
{
    if (p->sclass < FIRST_ENTITY_CLASS) return false;
    if (p->eflags & EATTR_PURE) return true;
    return (p->eflags & EATTR_ELEMENTAL) && !(p->eflags & EATTR_IMPURE);
}

bool is_mvbits(const Symbol *p)
{
    return is_intrinsic_proc(p) && p->len == GENERIC_MVBITS;
}

bool caller_is_pure() { return sp >= 0 && sp < PU_STACK_ENTRIES && ispure[sp] != 0; }

// The recursion, purity and DO CONCURRENT rules of the call: 0 after a
// message that leaves the statement as it is.
int call_may_be_made(Symbol *called, Symbol *p)
{
    if (called == current_pu && !may_recur(called)) {
        display_error_message(MC_ERROR, 4507, called);
        return 0;
    }
    if (p == current_pu && !may_recur(current_pu)) {
        display_error_message(MC_ERROR, 4508, current_pu);
        return 0;
    }
    if (caller_is_pure() && !is_pure(p) && !is_mvbits(p)) {
        display_error_message(MC_ERROR, called == p ? 3796 : 4509, called, current_pu);
        return 0;
    }
    if (do_concurrent_nesting != 0 && !is_pure(p)) {
        display_error_message(MC_ERROR, called == p ? 4530 : 4529, called, construct_name(N_DO_CONCURRENT));
        return 0;
    }
    return 1;
}

// The text by which the argument messages name the call: lhs%binding for
// a binding when the variable can be shown, else the called name.  The
// temporary component reference takes the variable out of the statement;
// it is put back before the expression (or, with none, as the last
// daughter) before the temporary node goes.
Stringptr procedure_text(Inode statement, Inode lhs, Inode rhs, Symbol *called)
{
    if (called->sclass != S_TBP || !describable(lhs)) return called->name;
    Inode temporary = PT_new2(N_COMPONENT, lhs, PT_leaf(N_NAME, int64_t(find_symptr(called))));
    Stringptr text = description_of(temporary);
    if (rhs != 0) PT_addprev(rhs, lhs);
    else PT_appsub(statement, lhs);
    PT_delete(temporary);
    return text;
}

const Symbol_cell *dummies_of(const Symbol *p)
{
    if (p->sclass == S_ENTRY) return p->entry.dummies;
    if (p->sclass == S_PROCEDURE) return p->proc.dummies;
    return nullptr;
}

// The arguments (lhs, rhs) against P's dummies; a POINTER or ALLOCATABLE
// second dummy cannot be reached by an assignment.  The result of the
// association is not used: its messages say what is wrong.
void check_arguments(Symbol *p, Stringptr text, Inode lhs)
{
    Symbol_cell *dummies = const_cast<Symbol_cell *>(dummies_of(p));
    if (dummies != nullptr && dummies->next != nullptr) {
        Symbol *second = dummies->next->sym;
        if (second != nullptr && second->sclass >= FIRST_ENTITY_CLASS &&
            (second->flags & (ATTR_POINTER | ATTR_ALLOCATABLE))) {
            const char *attribute = (second->flags & ATTR_ALLOCATABLE) ? "ALLOCATABLE" : "POINTER";
            display_error_message(MC_ERROR, 4871, text, second, attribute);
            return;
        }
    }
    check_explicit_interface(text, dummies, lhs, 0);
}

} // namespace

Symbol *find_tb_assignment(Inode lhs, Inode rhs)
{
    if (lhs == 0) return nullptr;
    Symbol *result = binding_of_side(lhs, lhs);
    if (rhs == 0) return result;
    Symbol *other = binding_of_side(rhs, lhs);
    if (other == nullptr) return result;
    if (result == nullptr) return other;
    if (other != result && other->name != result->name) display_error_message(MC_ERROR, 4588, result, other);
    return result;
}

void overload_asgn(Inode statement, Inode lhs, Symbol *called, int matched)
{
    if (called == nullptr || statement == 0 || lhs == 0) return;
    if (OpenMP_workshare_region_node != 0)
        display_error_message(MC_ERROR, 4733, construct_name(int(tree_node(OpenMP_workshare_region_node)->ntype)));
    Symbol *p = checked_procedure(called);
    if (!call_may_be_made(called, p)) return;
    Inode rhs = NEXT(lhs);
    Stringptr text = matched ? 0 : procedure_text(statement, lhs, rhs, called);
    if (p == current_pu) display_error_message(MC_QUESTIONABLE, called == p ? 4510 : 4511, current_pu);
    if (tree_node(lhs)->ntype == N_NAME) {
        Symbol *s = symptr_to_symbolptr(SYMPTR(lhs));
        s->flags |= ATTR_ACTUAL_ARG;
        if (s->sclass == S_VARIABLE && s->storage_class == STG_UNADDRESSED_INTEGER) s->storage_class = STG_AUTOMATIC;
    }
    // The expression's own POINTER and ALLOCATABLE take no part in the
    // association: the dummy receives its value.
    const uint32_t kept = rhs != 0 ? tree_node(rhs)->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE) : 0;
    if (rhs != 0) tree_node(rhs)->flags &= ~(NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE);
    if (!matched) check_arguments(p, text, lhs);
    if (rhs != 0) tree_node(rhs)->flags |= kept;
    PT_settype(statement, N_DEFINED_ASSIGNMENT);
    PT_addprev(lhs, PT_leaf(N_PROCEDURE_NAME, int64_t(find_symptr(called))));
}
