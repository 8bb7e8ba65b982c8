// Defined operations: the checks of a call made through an operator whose
// function has been chosen, the rewrite of the operator node into a
// function reference evaluated as one and left in the resolved form 218,
// and the way back from the resolved forms 218 and 219.
//
// A resolved defined operation has as daughters the procedure leaf (215)
// of the procedure or binding called, then a node of the operator's own
// node type (holding the operator-name leaf of a user-defined operator,
// empty for an intrinsic operator), then the operands.
#include "expr/defined_operations.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_spec.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/evnode.h"
#include "expr/expr.h"
#include "expr/function_references.h"
#include "expr/operands.h"
#include "expr/operator_texts.h"
#include "openmp/openmp_uses.h"
#include "semantics/descriptions.h"
#include "semantics/program_units.h"
#include "statements/statement_context.h"
#include "symbols/symbols.h"

namespace {

bool is_pure_entity(const Symbol *s)
{
    if (s->sclass < S_NAME) return false;
    if (s->eflags & EATTR_PURE) return true;
    return (s->eflags & EATTR_ELEMENTAL) && !(s->eflags & EATTR_IMPURE);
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

// The unit may be referenced from itself.
bool may_recur(const Symbol *q)
{
    if (q->sclass == S_MODULE || q->sclass == S_SUBMODULE) return false;
    if (q->flags & ATTR_RECURSIVE) return true;
    return recursive_option != 0 && !is_proc_kind(q, PK_MAIN) && !(q->eflags & EATTR_NO_SELF_CALL) &&
           !(q->type == DT_CHARACTER && q->len == int32_t(LEN_ASSUMED));
}

// A reference of the unit u to itself through f.
bool self_reference(const Symbol *f, const Symbol *u)
{
    if (f == u) return true;
    return f->name == u->name && is_proc_kind(f, PK_INTERFACE) && !(f->flags & ATTR_DUMMY) &&
           !(f->eeflags & EEATTR_PROC_POINTER) && is_proc_kind(u, PK_EXTERNAL);
}

// The checks of the call of `called` (through f) from the unit under
// analysis: 1 when it may be made, 0 after a message.
int check_operator_call(Inode node, Symbol *called, Symbol *f, int mode)
{
    const Stringptr op = operator_name(node);
    const char *op_text = strptr_to_charp(op);
    Symbol *u = current_subprogram();
    const Symbol *q = u;
    if (q->sclass == S_ENTRY && q->entry.procedure != nullptr) q = q->entry.procedure;
    const bool f_intrinsic = is_intrinsic_proc(f);
    if (!may_recur(q) && self_reference(f, u)) {
        display_error_message(MC_ERROR, 3175, op_text, f->name);
        return 0;
    }
    if (called->type == DT_CHARACTER && called->len == int32_t(LEN_ASSUMED)) {
        display_error_message(MC_ERROR, 3176, called->name, op_text);
        return 0;
    }
    if (is_pure_entity(u) && !f_intrinsic && !is_pure_entity(f)) {
        display_error_message(MC_ERROR, 3177, op_text, f->name, u->name);
        return 0;
    }
    if (do_concurrent_nesting != 0 && !f_intrinsic && !is_pure_entity(f)) {
        const char *construct = construct_name(N_DO_CONCURRENT);
        if (called->sclass == S_TBP) display_error_message(MC_ERROR, 4535, op, called, construct);
        else display_error_message(MC_ERROR, 4536, op, f, construct);
        return 0;
    }
    if (mode == EXPR_STATEMENT_FUNCTION && !is_intrinsic_proc(called)) {
        display_error_message(MC_ERROR, 3178, called->name, op_text);
        return 0;
    }
    if (OpenMP_workshare_region_node != 0 && is_proc(f) && !f_intrinsic) {
        const bool elemental = f->eflags & EATTR_ELEMENTAL;
        if (!elemental || (f->eflags & EATTR_IMPURE)) {
            const char *construct = construct_name(int(tree_node(OpenMP_workshare_region_node)->ntype));
            display_error_message(MC_ERROR, elemental ? 4933 : 4934, op, f, construct);
            return 0;
        }
    }
    return 1;
}

// The operands named by a plain name become actual arguments; an INTEGER
// kept unaddressed can no longer be.
void mark_operand_names(Inode first_operand)
{
    for (Inode a = first_operand; a != 0; a = NEXT(a)) {
        if (tree_node(a)->ntype != N_NAME) continue;
        Symbol *s = symptr_to_symbolptr(SYMPTR(a));
        s->flags |= ATTR_ACTUAL_ARG;
        if (s->sclass == S_VARIABLE && s->storage_class == STG_UNADDRESSED_INTEGER)
            s->storage_class = STG_AUTOMATIC;
    }
}

} // namespace

int overload_operator(Inode node, Symbol *called, int mode)
{
    Symbol *f = checked_procedure(called);
    if (!check_operator_call(node, called, f, mode)) return 0;
    const uint32_t t = tree_node(node)->ntype;
    Inode saved;
    if (t == N_USER_BINARY || t == N_USER_UNARY) {
        Inode leaf = first_daughter_of(node);
        PT_orphan(leaf);
        saved = PT_new(t, leaf);
    } else {
        saved = PT_new(t, 0);
    }
    Inode name = PT_leaf(N_NAME, int64_t(find_symptr(called)));
    PT_addsub(node, name);
    PT_settype(node, N_FUNCTION_REFERENCE);
    mark_operand_names(NEXT(name));
    const int r = evfunc(node, mode);
    // The node keeps the resolved form whatever the evaluation gave, so
    // that the operator form can be restored.
    PT_settype(node, N_DEFINED_OPERATION);
    PT_settype(name, N_PROCEDURE_NAME);
    PT_addnext(name, saved);
    return r;
}

int recalc_node(Inode node)
{
    const uint32_t t = tree_node(node)->ntype;
    if (t == N_DEFINED_OPERATION) {
        Inode procedure = first_daughter_of(node);
        if (procedure == 0) Panic("P: Resolved defined operation without its procedure");
        PT_delete(procedure);
        Inode saved = first_daughter_of(node);
        if (saved == 0) Panic("P: Resolved defined operation without its operator");
        PT_settype(node, tree_node(saved)->ntype);
        if (DOWN(saved) > 0) PT_delete_inplace(saved);
        else PT_delete(saved);
    } else if (t == N_FUNCTION_REFERENCE_2) {
        Inode procedure = first_daughter_of(node);
        PT_settype(node, N_FUNCTION_REFERENCE);
        if (procedure != 0) PT_delete(procedure);
    }
    return evnode(node, EXPR_ORDINARY);
}
