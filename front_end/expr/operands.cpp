// Operand checks and result attributes shared by the operator evaluators.
#include "expr/operands.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/intrinsic_names.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/value_store.h"

// A leaf can hold a negative DOWN, its symbol or text being read through SYMPTR, so only a
// positive link is converted to a node index.
Inode first_daughter_of(Inode node)
{
    int64_t down = DOWN(node);
    return down > 0 ? Inode(down) : 0;
}

bool is_null_reference(Inode node)
{
    uint32_t t = tree_node(node)->ntype;
    if (t != N_FUNCTION_REFERENCE && t != N_FUNCTION_REFERENCE_2 && t != N_DEFINED_OPERATION) return false;
    Inode name = first_daughter_of(node);
    if (name == 0) return false;
    uint32_t nt = tree_node(name)->ntype;
    if (nt != N_NAME && nt != N_PROCEDURE_NAME) return false;
    const Symbol *s = symptr_to_symbolptr(SYMPTR(name));
    // For an intrinsic, len holds the generic number, so it is compared only after the class and
    // pkind tests have passed.
    return s->sclass == S_PROCEDURE && s->pkind == PK_INTRINSIC && s->len == GENERIC_NULL;
}

bool known_absent_value(Inode operand)
{
    const Tree_node *p = tree_node(operand);
    if (!(p->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE))) return false;
    if (p->flags & NODE_FLAG_CONSTANT) return true;
    // Only the immediate base is examined: in a longer chain the reference counts as absent only
    // if that base node itself carries the constant flag.
    if (p->ntype == N_COMPONENT) {
        Inode base = first_daughter_of(operand);
        if (base != 0 && (tree_node(base)->flags & NODE_FLAG_CONSTANT)) return true;
    }
    return is_null_reference(operand);
}

int check_operand_value(Inode operand, Stringptr operator_text)
{
    if (!known_absent_value(operand)) return 1;
    // One of the two flags is certain here, so an operand without POINTER is an allocatable; with
    // both set, POINTER decides the message.
    const bool pointer = (tree_node(operand)->flags & NODE_FLAG_POINTER) != 0;
    if (describable(operand))
        display_error_message(MC_ERROR, pointer ? 3187 : 3188, description_of(operand), operator_text);
    else
        display_error_message(MC_ERROR, pointer ? 3189 : 3190, operator_text);
    return 0;
}

int report_procedure_operand(Inode operand, Stringptr operator_text)
{
    if (describable(operand)) display_error_message(MC_ERROR, 3181, description_of(operand), operator_text);
    else display_error_message(MC_ERROR, 3182, operator_text);
    return 0;
}

bool without_elements(Inode node)
{
    const Tree_node *p = tree_node(node);
    return p->rank != 0 && constant_shapep(p->shape) && nelts_from_shape(p->shape) == 0;
}

int64_t element_count(Inode node)
{
    const Tree_node *p = tree_node(node);
    if (p->rank == 0) return 1;
    // The 0 for an unknown shape looks like that of an empty array; without_elements tells the two
    // apart.
    return constant_shapep(p->shape) ? nelts_from_shape(p->shape) : 0;
}

bool readable_constant(Inode node)
{
    const Tree_node *p = tree_node(node);
    if (!(p->flags & NODE_FLAG_CONSTANT)) return false;
    // A stored array value is still unreadable without a constant shape, since its element count
    // would be unknown.
    if (value_exists(node)) return p->rank == 0 || constant_shapep(p->shape);
    if (p->type == DT_CHARACTER && p->length == 0) return true;
    return without_elements(node);
}

void set_operation_result(Inode node, uint32_t cdtype, uint32_t type, uint32_t kind, uint32_t length,
                          uint32_t rank, Shapeptr shape)
{
    SET_TYPE_INFO(node, cdtype, type, kind, length, rank);
    Tree_node *p = tree_node(node);
    // A scalar result drops whatever shape the caller passed.
    p->shape = rank == 0 ? 0 : shape;
    p->corank = 0;
    // Clearing the constant flag here means mark_constant must come after this call, as in
    // ev_logical, or the mark is lost.
    p->flags &= ~(NODE_FLAG_CONSTANT | NODE_FLAG_POLYMORPHIC | NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER |
                  NODE_FLAG_ALLOCATABLE | NODE_FLAG_COINDEXED);
}

// Sets the flag without checking for a value; an empty array marked this way still passes
// readable_constant through without_elements.
void mark_constant(Inode node) { tree_node(node)->flags |= NODE_FLAG_CONSTANT; }
