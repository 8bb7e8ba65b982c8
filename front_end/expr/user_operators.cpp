// User-defined operators (.op.) and the operations that have no intrinsic
// meaning for their operands: the search for the procedure that defines
// such an operation, the restrictions of the evaluation mode on it, and
// the hand-over to the defined-operation rewrite.
//
// The search looks first at the type-bound operators of the operands'
// derived types (the left operand's binding wins; two different bindings
// are ambiguous), then at an interface for the operator.  Each family of
// operators has its own mode messages and, when nothing defines the
// operation, its own report of why the operands are not acceptable.
#include "expr/user_operators.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/defined_operations.h"
#include "expr/expr.h"
#include "expr/function_support.h"
#include "expr/operands.h"
#include "expr/operator_failures.h"
#include "expr/operator_texts.h"
#include "semantics/generic_resolution.h"
#include "semantics/passed_object.h"
#include "semantics/program_units.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

// The specific binding of the operand's type that defines the operator
// for the operands from `first`, or null.
Symbol *type_bound_for(Inode operand, Stringptr op, Inode first)
{
    if (operand == 0) return nullptr;
    const uint32_t type = tree_node(operand)->type;
    if (!is_derived_type_code(type)) return nullptr;
    Symbol *t = derived_type_of(type);
    if (t == nullptr || t->sclass != S_TYPE || t->dt.generic_bindings == nullptr) return nullptr;
    // A PRIVATE binding is reached only from within its type's module:
    // the unit that decides is the one under analysis.
    Symbol *binding = lookup_tb_operator(current_subprogram(), t, op);
    if (binding == nullptr) return nullptr;
    Stringptr pass = 0;
    if (!resolve_tb_generic(&pass, &binding, first, 0)) return nullptr;
    return binding;
}

// The type-bound operator of the left operand, else of the right one;
// 4587 when both define it by different bindings.
Symbol *type_bound_operator(Stringptr op, Inode first, Inode second)
{
    Symbol *left = type_bound_for(first, op, first);
    Symbol *right = type_bound_for(second, op, first);
    if (left == nullptr) return right;
    if (right != nullptr && right != left && right->name != left->name)
        display_error_message(MC_ERROR, 4587, op, left, right);
    return left;
}

// The specific of an operator's interface through find_generic, or null
// after 3795.
Symbol *interface_specific(Symbol *generic, Inode node, Inode first)
{
    Symbol *specific = find_generic(generic, node, first, 0);
    if (specific == nullptr) display_error_message(MC_ERROR, 3795, generic->name);
    return specific;
}

// The operator symbol of a user-defined operator, references followed.
Symbol *operator_symbol(Inode node)
{
    Inode leaf = first_daughter_of(node);
    if (leaf == 0 || tree_node(leaf)->ntype != N_OPERATOR_NAME) Panic("P: User operator without its name");
    Symbol *s = symptr_to_symbolptr(SYMPTR(leaf));
    for (uint32_t steps = 0; s->sclass == S_REFERENCE && s->target != nullptr; ++steps) {
        if (steps > n_symbols) Panic("P: References of operator $X run in a circle", s);
        s = s->target;
    }
    return s;
}

// Extended intrinsic operators: the mode messages when a procedure was
// found.  1 when the evaluation goes on.
int extended_operator_mode(Inode node, Symbol *procedure, int mode)
{
    const uint32_t t = tree_node(node)->ntype;
    const Stringptr op = operator_name(node);
    const char *op_text = strptr_to_charp(op);
    const bool spec = mode == EXPR_SPECIFICATION || mode == EXPR_COMPONENT_SPEC;
    if (!spec && mode != EXPR_CONSTANT && mode != EXPR_DATA) return 1;
    int number = 0;
    switch (t) {
    case N_NOT: number = spec ? 3192 : mode == EXPR_CONSTANT ? 3196 : 3193; break;
    case N_EQV: case N_NEQV: case N_OR: case N_AND:
        number = spec ? 3195 : mode == EXPR_CONSTANT ? 3196 : 3197;
        break;
    case N_UPLUS: number = spec ? 3201 : mode == EXPR_CONSTANT ? 3202 : 3203; break;
    case N_UMINUS: number = spec ? 3205 : mode == EXPR_CONSTANT ? 3202 : 3206; break;
    default: number = spec ? 3209 : mode == EXPR_CONSTANT ? 3210 : 3211; break;
    }
    if (spec) {
        switch (number) {
        case 3195: display_error_message(MC_EXTENSION_F2008, number, op); break;
        case 3209: display_error_message(MC_EXTENSION_F2008, number, op_text); break;
        default: display_error_message(MC_EXTENSION_F2008, number); break;
        }
        return 1;
    }
    if (mode == EXPR_CONSTANT) {
        display_error_message(MC_ERROR, number, op, procedure);
        return 0;
    }
    switch (number) {
    case 3197: display_error_message(MC_ERROR, number, op); break;
    case 3211: display_error_message(MC_ERROR, number, op_text); break;
    default: display_error_message(MC_ERROR, number); break;
    }
    return 0;
}

bool binary_arithmetic(uint32_t t)
{
    return t == N_PLUS || t == N_MINUS || t == N_TIMES || t == N_DIVIDE || t == N_POWER;
}

// An intrinsic logical or arithmetic operator extended by a procedure.
int extended_intrinsic_operator(Inode node, Inode first, Inode second, int mode)
{
    const uint32_t t = tree_node(node)->ntype;
    const Stringptr op = operator_name(node);
    Symbol *procedure = type_bound_operator(op, first, second);
    if (procedure == nullptr) {
        if (Symbol *generic = find_extended_operator(op)) {
            // resolve_operator reports a missing specific itself.
            procedure = binary_arithmetic(t) ? resolve_operator(generic, node, first)
                                             : interface_specific(generic, node, first);
        }
    }
    if (procedure == nullptr) return no_procedure_for_operator(node, first, second);
    if (!extended_operator_mode(node, procedure, mode)) return 0;
    return overload_operator(node, procedure, mode);
}

// The type-bound operator, else the interface's specific, for
// concatenation and the relational operators.
Symbol *defining_procedure(Inode node, Stringptr op, Inode first, Inode second)
{
    Symbol *procedure = type_bound_operator(op, first, second);
    if (procedure != nullptr) return procedure;
    Symbol *generic = find_extended_operator(op);
    return generic != nullptr ? interface_specific(generic, node, first) : nullptr;
}

int extended_concatenation(Inode node, Inode left, Inode right, int mode)
{
    Symbol *procedure = defining_procedure(node, concat_string, left, right);
    if (procedure == nullptr) return no_procedure_for_concatenation(node, left, right);
    if (mode == EXPR_SPECIFICATION || mode == EXPR_COMPONENT_SPEC) {
        display_error_message(MC_EXTENSION_F2008, 3214);
    } else if (mode == EXPR_CONSTANT || mode == EXPR_DATA) {
        display_error_message(MC_ERROR, mode == EXPR_CONSTANT ? 3215 : 3216);
        return 0;
    }
    return overload_operator(node, procedure, mode);
}

int extended_relation(Inode node, Inode left, Inode right, int mode)
{
    Symbol *procedure = defining_procedure(node, operator_name(node), left, right);
    if (procedure == nullptr) return no_procedure_for_relation(node, left, right);
    const Stringptr text = oprchs(tree_node(node)->ntype);
    if (mode == EXPR_SPECIFICATION || mode == EXPR_COMPONENT_SPEC) {
        display_error_message(MC_EXTENSION_F2008, 3185, text);
    } else if (mode == EXPR_CONSTANT) {
        display_error_message(MC_ERROR, 3186, text, procedure);
        return 0;
    }
    return overload_operator(node, procedure, mode);
}

} // namespace

int ev_user_operator(Inode node, Inode first, Inode second, int mode)
{
    Symbol *op_symbol = operator_symbol(node);
    const Stringptr op = operator_name(node);
    if (mode == EXPR_SPECIFICATION || mode == EXPR_COMPONENT_SPEC) {
        display_error_message(MC_EXTENSION_F2008, 3218, op);
    } else if (mode == EXPR_CONSTANT || mode == EXPR_DATA) {
        display_error_message(MC_ERROR, mode == EXPR_CONSTANT ? 3219 : 3220, op);
        return 0;
    }
    Symbol *procedure = type_bound_operator(op, first, second);
    if (procedure == nullptr) {
        // An operator symbol that is not a generic has no specifics; one
        // of the current scope without any was entered by this reference
        // alone.
        const bool generic = op_symbol->sclass == S_GENERIC;
        const bool has_specifics = generic && op_symbol->gen.specifics != nullptr;
        if (!has_specifics && op_symbol->scope_id == current_scope->id) {
            display_error_message(MC_ERROR, 4143, op_symbol);
            return 0;
        }
        if (!generic) {
            display_error_message(MC_ERROR, 3795, op);
            return 0;
        }
        procedure = interface_specific(op_symbol, node, first);
        if (procedure == nullptr) return 0;
    }
    return overload_operator(node, procedure, mode);
}

int find_defined_operation(Inode node, Inode first, Inode second, int mode)
{
    const uint32_t t = tree_node(node)->ntype;
    if (t == N_CONCAT) return extended_concatenation(node, first, second, mode);
    if (t >= N_LT && t <= N_GE) return extended_relation(node, first, second, mode);
    return extended_intrinsic_operator(node, first, second, mode);
}
