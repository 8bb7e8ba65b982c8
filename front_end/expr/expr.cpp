// The expression driver: the walk of one tree in place, children before
// parents, daughters in sibling order.
//
// The walk keeps a current node and a depth (the levels descended below
// the starting node) and no stack: it descends through first daughters,
// evaluates a node that has no daughters to walk (a leaf, or a node
// evaluated as a whole), and then climbs: to the next sibling when there
// is one, else to the parent, which is evaluated once all its daughters
// are.  When the climb is back at the starting node the tree is done; the
// starting node's siblings are never visited.  So a deep chain of
// operators costs a counter, not native stack; the only recursion is into
// the items of an array constructor and the two parts of a kind-suffixed
// literal, which are trees of their own.
//
// The tree may change under the walk.  On arrival, before anything below
// it is evaluated, a component reference on an object of intrinsic type
// is retyped as a type-parameter enquiry (x%KIND, a(1)%LEN), and a
// resolved defined operation is restored to the operator node it was
// built from, so that a tree evaluated again resolves its operators
// afresh.  An evaluator may retype or rebuild the node it evaluates; the
// climb goes on from that node's sibling or parent as they stand after it.
//
// The first evaluator that returns 0 ends the walk: nothing evaluated
// before is undone, nothing after is touched.
#include "expr/constructors.h"
#include "expr/expr.h"

#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "expr/evnode.h"
#include "expr/leaves.h"
#include "expr/operands.h"
#include "expr/seams.h"
#include "symbols/symbols.h"

namespace {

// The type specifiers that may head an array constructor.
bool type_specifier(uint32_t ntype)
{
    switch (ntype) {
    case N_TS_INTEGER: case N_TS_REAL: case N_TS_DOUBLE: case N_TS_COMPLEX: case N_TS_LOGICAL:
    case N_TS_CHARACTER: case N_TS_DOUBLE_COMPLEX: case N_TYPE_SPEC_PART: case N_TYPE_NAME:
        return true;
    default:
        return false;
    }
}

// The symbol a name leaf holds, or the component a component-name leaf
// holds; null for any other node.
const Symbol *named_symbol(Inode node)
{
    uint32_t t = tree_node(node)->ntype;
    if (t != N_NAME && t != N_COMPONENT_NAME) return nullptr;
    return symptr_to_symbolptr(SYMPTR(node));
}

// x%KIND, x%LEN and their kin on an object x of intrinsic type: a
// component reference whose part still holds the name as text, at least
// three characters long (%RE and %IM are complex parts, never
// enquiries), and whose base, through elements, substrings and sections
// and through the components of inner references, is a named entity of
// intrinsic type.  Such a reference becomes a type-parameter enquiry.
void retype_intrinsic_enquiry(Inode reference)
{
    Inode base = first_daughter_of(reference);
    Inode part = base != 0 ? NEXT(base) : 0;
    if (part == 0 || tree_node(part)->ntype != N_NAME_TEXT) return;
    if (std::strlen(strptr_to_charp(Stringptr(SYMPTR(part)))) < 3) return;
    Inode x = base;
    for (;;) {
        uint32_t t = tree_node(x)->ntype;
        Inode d = first_daughter_of(x);
        if (d == 0) break;
        if (t == N_ARELM || t == N_SUBSTRING || t == N_SECTION || t == N_AM) x = d;
        else if (t == N_COMPONENT && NEXT(d) != 0) x = NEXT(d);
        else break;
    }
    const Symbol *s = named_symbol(x);
    if (s != nullptr && s->sclass >= S_NAME && s->type != 0 && !is_derived_type_code(s->type))
        PT_settype(reference, N_TP_ENQUIRY);
}

// A resolved defined operation becomes again the operator node it was
// built from: the procedure leaf goes, the node takes the saved node's
// type, and the saved node gives back the operator-name leaf it holds (a
// user-defined operator's) or is deleted.
void restore_defined_operation(Inode node)
{
    Inode procedure = first_daughter_of(node);
    if (procedure == 0) return;
    PT_delete(procedure);
    Inode saved = first_daughter_of(node);
    if (saved == 0) return;
    PT_settype(node, tree_node(saved)->ntype);
    if (DOWN(saved) > 0) PT_delete_inplace(saved);
    else PT_delete(saved);
}

void rewrite_on_arrival(Inode node)
{
    uint32_t t = tree_node(node)->ntype;
    if (t == N_COMPONENT) retype_intrinsic_enquiry(node);
    else if (t == N_DEFINED_OPERATION) restore_defined_operation(node);
}

// Descends into the node's daughters unless it is evaluated as a whole.
bool walks_daughters(Inode node)
{
    uint32_t t = tree_node(node)->ntype;
    return DOWN(node) > 0 && t != N_ARRAY_CONSTRUCTOR && t != N_KIND_LITERAL && t != N_STRUCTURE_CONSTRUCTOR;
}

// An array constructor: the type specifier at its head, each item in
// order (an implied DO by its own evaluator, any other item as a tree of
// its own with leaf flag 0), then the constructor.
int array_constructor(Inode node, int mode)
{
    Inode spec = 0;
    Inode item = first_daughter_of(node);
    if (item != 0 && type_specifier(tree_node(item)->ntype)) {
        spec = item;
        if (!decode_nondecl_type_spec(spec, N_ARRAY_CONSTRUCTOR)) return 0;
        const Tree_node *s = tree_node(spec);
        SET_TYPE_INFO(node, s->cdtype, s->type, s->kind, s->length, 1);
        item = NEXT(spec);
    }
    for (; item != 0; item = NEXT(item)) {
        int ok = tree_node(item)->ntype == N_IMPLIED_DO ? ev_ac_ido(item, mode, spec) : expr(item, mode, 0);
        if (!ok) return 0;
    }
    return eval_array_cons(node, spec);
}

// A literal with a kind suffix: the kind first, then the literal, then
// the node.
int kind_literal(Inode node, int mode, int leaf)
{
    Inode literal = first_daughter_of(node);
    Inode kind = literal != 0 ? NEXT(literal) : 0;
    if (kind == 0) Panic("P: Kind-suffixed literal without its kind");
    return expr(kind, mode, leaf) && expr(literal, mode, leaf) && evnode(node, mode);
}

int evaluate_whole(Inode node, int mode, int leaf)
{
    switch (tree_node(node)->ntype) {
    case N_ARRAY_CONSTRUCTOR: return array_constructor(node, mode);
    case N_STRUCTURE_CONSTRUCTOR: return ev_structure_cons(node, mode, 1);
    case N_KIND_LITERAL: return kind_literal(node, mode, leaf);
    default: return evleaf(node, mode, Stringptr(leaf));
    }
}

} // namespace

int64_t expr_calls = 0;

int expr(Inode node, int mode, int leaf)
{
    ++expr_calls;
    Inode current = node;
    uint32_t depth = 0;
    for (;;) {
        if (current == 0) return 1;
        rewrite_on_arrival(current);
        if (walks_daughters(current)) {
            current = Inode(DOWN(current));
            ++depth;
            continue;
        }
        if (tree_node(current)->ntype == N_PROCEDURE_NAME && NEXT(current) != 0) {
            // The procedure chosen by an earlier resolution is not
            // evaluated: the name after it is, in its place.
            current = NEXT(current);
            continue;
        }
        if (tree_node(current)->ntype != N_PROCEDURE_NAME && !evaluate_whole(current, mode, leaf)) return 0;
        // Climb to the next node to evaluate.
        uint32_t climbed = 0;
        for (;;) {
            if (climbed == depth) return 1;
            if (NEXT(current) != 0) {
                current = NEXT(current);
                depth -= climbed;
                break;
            }
            current = UP(current);
            if (!evnode(current, mode)) return 0;
            ++climbed;
        }
    }
}
