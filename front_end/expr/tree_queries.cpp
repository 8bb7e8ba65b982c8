// Tree queries for the evaluation of leaves (see the header).
//
// Every walk is bounded: upward walks by the depth a tree can have, the
// reference walk by an explicit stack, so that no tree read from a file
// can exhaust the machine's stack.
#include "expr/tree_queries.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "declarations/data_statements.h"
#include "diagnostics/diagnostics.h"
#include "expr/implied_do.h"
#include "symbols/intrinsic_names.h"
#include "symbols/symbols.h"
#include "types/value_store.h"

namespace {

constexpr uint32_t statement_containers[] = {N_STATEMENTS_2, N_STATEMENTS_3, N_STATEMENTS_4,
                                             N_STATEMENTS_5, N_STATEMENTS_6, N_STATEMENTS_204};

constexpr uint32_t executable_statements[] = {
    N_ASSIGNMENT_STMT, N_POINTER_ASSIGNMENT, N_ASSIGN_STMT, N_GOTO, N_COMPUTED_GOTO,
    N_ASSIGNED_GOTO, N_ARITHMETIC_IF, N_IF_STMT, N_IF_CONSTRUCT, N_ELSEIF, N_ELSE,
    N_ENDIF, N_STOP_STMT, N_PAUSE_STMT, N_WRITE_STMT, N_READ_STMT, N_PRINT_STMT,
    N_OPEN_STMT, N_CLOSE_STMT, N_INQUIRE_STMT, N_BACKSPACE_STMT, N_ENDFILE_STMT, N_REWIND_STMT,
    N_DO_CONSTRUCT, N_ENDDO, N_EXIT, N_CYCLE, N_CONTINUE, N_WHERE,
    N_NULLIFY_STMT, N_DEALLOCATE, N_ALLOCATE, N_SELECT, N_CASE,
    N_END_SELECT, N_CALL, N_RETURN_STMT, N_ERROR_STOP_STMT};

// The type enquiries, whose argument's value is not used.
constexpr int32_t type_enquiries[] = {
    GENERIC_BIT_SIZE, GENERIC_DIGITS, GENERIC_EPSILON, GENERIC_HUGE, GENERIC_KIND,
    GENERIC_MAXEXPONENT, GENERIC_MINEXPONENT, GENERIC_PRECISION, GENERIC_RADIX, GENERIC_RANGE,
    GENERIC_TINY, GENERIC_NEW_LINE};

template <typename T, size_t N>
bool among(const T (&table)[N], T v)
{
    return std::find(std::begin(table), std::end(table), v) != std::end(table);
}

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(SYMPTR(n)); }

// A function reference whose function is an intrinsic type enquiry.
bool is_type_enquiry_reference(Inode ref)
{
    Inode f = first_daughter(ref);
    if (f == 0 || tree_node(f)->ntype != N_NAME) return false;
    const Symbol *s = leaf_symbol(f);
    return is_intrinsic_proc(s) && among(type_enquiries, s->len);
}

} // namespace

bool is_executable_statement(uint32_t ntype) { return among(executable_statements, ntype); }

bool integer_constant_value(Inode node, int64_t *value)
{
    const Tree_node *p = tree_node(node);
    if (!(p->flags & NODE_FLAG_CONSTANT) || (p->flags & NODE_FLAG_PROCEDURE) || p->type != DT_INTEGER ||
        p->rank != 0 || !value_exists(node))
        return false;
    *value = get_iscalar(node);
    return true;
}

Inode find_stmt(Inode node)
{
    for (uint32_t steps = 0; node != 0 && steps <= TREE_MAX_NODE; ++steps) {
        Inode up = UP(node);
        if (up == 0) return 0;
        if (among(statement_containers, tree_node(up)->ntype)) return node;
        node = up;
    }
    return 0;
}

int variable_referenced_in(Symbol *variable, Inode node)
{
    std::vector<Inode> pending{node};
    while (!pending.empty()) {
        Inode n = pending.back();
        pending.pop_back();
        const Tree_node *p = tree_node(n);
        if (p->ntype == N_NAME) {
            if (leaf_symbol(n) == variable) return 1;
            continue;
        }
        Inode d = first_daughter(n);
        if (d == 0) continue;
        if (p->ntype == N_FUNCTION_REFERENCE) {
            // The function's name is not examined; under a type enquiry a
            // bare name's value is not used.
            bool enquiry = is_type_enquiry_reference(n);
            for (Inode a = NEXT(d); a != 0; a = NEXT(a))
                if (!(enquiry && tree_node(a)->ntype == N_NAME)) pending.push_back(a);
            continue;
        }
        for (; d != 0; d = NEXT(d)) pending.push_back(d);
    }
    return 0;
}

int evdvar(Symbol *variable, Inode leaf)
{
    for (int32_t i = 0; i < did_sp; ++i)
        if (did_stack[i].variable == variable) {
            store_iscalar(leaf, did_stack[i].value);
            return 1;
        }
    for (int32_t i = 0; i < ac_ido_sp; ++i)
        if (ac_ido_stack[i].variable == variable) {
            if (!ac_ido_stack[i].value_valid) break;
            store_iscalar(leaf, ac_ido_stack[i].value);
            tree_node(leaf)->flags |= NODE_FLAG_CONSTANT;
            return 1;
        }
    display_error_message(MC_ERROR, 3255, variable->name);
    return 0;
}
