// The expression evaluator's entry point, in its least form.
//
// The tree is walked children before parents, and the walk stops at the
// first handler that fails (after the handler's own messages).  Every leaf
// is evaluated by the leaf evaluation (names bound to their symbols,
// literals turned into values); substring ranges, array elements,
// triplets, sections and coindexed objects by their evaluators; the
// operators + - * / are typed by the result type of their operands with
// the rank and shape of elemental operations, and the integer-constant
// arithmetic (those four, **, the unary signs and parentheses over
// constant INTEGER scalars) is folded.  Every other node is left as it
// stands, its daughters evaluated all the same.  A node is read by the
// node type it has once its daughters are done, since a leaf may retype
// its parent.
//
// Integer folding reports nothing: an overflow or a division by zero
// leaves the node not constant.  Every leaf is evaluated afresh on each
// call: the nodes of a derived type's definition serve every instance,
// and a type parameter's value is the one established at the time.
#include "expr/expr.h"

#include "core/node_types.h"
#include "diagnostics/diagnostics.h"
#include "expr/binary_shapes.h"
#include "expr/designators.h"
#include "expr/leaves.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "semantics/tp_value_stack.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/literals.h"
#include "types/value_store.h"

int64_t expr_calls = 0;

namespace {

// Trees nested deeper than this are left as they stand below it.
constexpr int MAX_DEPTH = 4096;

struct Integer {
    bool known;
    int64_t value;
    uint32_t cdtype;
};

constexpr Integer UNKNOWN{false, 0, 0};

bool within_kind(int64_t v, uint32_t cdtype)
{
    int64_t huge = ihuge_intrinsic(cdtype);
    return v >= -huge - 1 && v <= huge;
}

void make_constant(Inode n, const Integer &v)
{
    Tree_node *p = tree_node(n);
    SET_TYPE_INFO(n, v.cdtype, DT_INTEGER, uint32_t(find_kind(v.cdtype)), 0, 0);
    p->shape = 0;
    p->flags = (p->flags & ~(NODE_FLAG_POLYMORPHIC | NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER |
                             NODE_FLAG_ALLOCATABLE)) |
               NODE_FLAG_CONSTANT;
    store_iscalar(n, v.value);
}

// Writes a folded node: constant with its value, or not constant.
void settle(Inode n, const Integer &v)
{
    if (v.known) make_constant(n, v);
    else tree_node(n)->flags &= ~NODE_FLAG_CONSTANT;
}

// The value of a node that the leaf evaluation or the folding made a
// constant INTEGER scalar.
Integer integer_value(Inode n)
{
    const Tree_node *p = tree_node(n);
    if (!(p->flags & NODE_FLAG_CONSTANT) || p->type != DT_INTEGER || p->rank != 0 ||
        (p->flags & NODE_FLAG_PROCEDURE) || !is_integer_cdtype(p->cdtype) || !value_exists(n))
        return UNKNOWN;
    return Integer{true, get_iscalar(n), p->cdtype};
}

bool unary(uint32_t t) { return t == N_PAREN || t == N_UPLUS || t == N_UMINUS; }

// x ** y in INTEGER arithmetic; false on overflow or 0 to a negative power.
bool power(int64_t x, int64_t y, int64_t *r)
{
    if (y < 0) {
        if (x == 0) return false;
        if (x == 1) *r = 1;
        else if (x == -1) *r = (y % 2 == 0) ? 1 : -1;
        else *r = 0;
        return true;
    }
    int64_t result = 1, base = x;
    for (int64_t e = y; e > 0; e >>= 1) {
        if ((e & 1) && __builtin_mul_overflow(result, base, &result)) return false;
        if (e > 1 && __builtin_mul_overflow(base, base, &base)) return false;
    }
    *r = result;
    return true;
}

Integer operation(uint32_t t, const Integer &a, const Integer &b)
{
    if (!a.known || !b.known) return UNKNOWN;
    uint32_t code = binary_op_result(a.cdtype, b.cdtype);
    if (!is_integer_cdtype(code)) return UNKNOWN;
    int64_t r = 0;
    bool ok = true;
    switch (t) {
    case N_PLUS: ok = !__builtin_add_overflow(a.value, b.value, &r); break;
    case N_MINUS: ok = !__builtin_sub_overflow(a.value, b.value, &r); break;
    case N_TIMES: ok = !__builtin_mul_overflow(a.value, b.value, &r); break;
    case N_DIVIDE:
        ok = b.value != 0 && !(a.value == INT64_MIN && b.value == -1);
        if (ok) r = a.value / b.value;
        break;
    default: ok = power(a.value, b.value, &r); break;
    }
    if (!ok || !within_kind(r, code)) return UNKNOWN;
    return Integer{true, r, code};
}

// + - * /: the type of the result, its rank and shape; an INTEGER result
// of constant operands folded.  Operands whose types do not combine are
// left for the full checks of the operators: the node is left as it
// stands.  0 when the operands' shapes do not conform (reported).
int typed_operation(Inode n, uint32_t t, Inode a, Inode b)
{
    const Tree_node *pa = tree_node(a), *pb = tree_node(b);
    uint32_t code = binary_op_result(pa->cdtype, pb->cdtype);
    if (code == 0) return 1;
    int32_t rank = resolve_2rank(a, b);
    int errors = ypnerr_();
    Shapeptr shape = resolve_2shape(a, b);
    if (rank < 0 || ypnerr_() > errors) return 0;
    if (rank == 0) {
        Integer v = operation(t, integer_value(a), integer_value(b));
        if (v.known) {
            settle(n, v);
            return 1;
        }
    }
    Tree_node *p = tree_node(n);
    SET_TYPE_INFO(n, code, uint32_t(find_dtype(code)), uint32_t(find_kind(code)), 0, uint32_t(rank));
    p->shape = shape;
    p->flags &= ~(NODE_FLAG_CONSTANT | NODE_FLAG_POLYMORPHIC | NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER |
                  NODE_FLAG_ALLOCATABLE);
    return 1;
}

// The node once its daughters are done.
int evaluate_node(Inode n)
{
    uint32_t t = tree_node(n)->ntype;
    switch (t) {
    case N_SE: return evsssp(n);
    case N_ARELM: return evarel(n);
    case N_TRIPLET: return ev_triplet(n);
    case N_AM:
    case N_SECTION: return ev_array_section(n);
    case N_COINDEXED: return evcoindexed(n);
    default: break;
    }
    Inode a = Inode(DOWN(n));
    Inode b = NEXT(a);
    int count = b == 0 ? 1 : NEXT(b) == 0 ? 2 : 3;
    if ((t == N_PLUS || t == N_MINUS || t == N_TIMES || t == N_DIVIDE) && count == 2)
        return typed_operation(n, t, a, b);
    if (t == N_POWER && count == 2) settle(n, operation(t, integer_value(a), integer_value(b)));
    if (unary(t) && count == 1) {
        Integer v = integer_value(a);
        if (v.known && t == N_UMINUS) {
            if (v.value == INT64_MIN || !within_kind(-v.value, v.cdtype)) v = UNKNOWN;
            else v.value = -v.value;
        }
        settle(n, v);
    }
    return 1;
}

int evaluate(Inode n, int mode, Stringptr name, int depth)
{
    if (DOWN(n) < 0) return evleaf(n, mode, name);
    if (DOWN(n) == 0) {
        // The leaves that hold no handle; a node without daughters of any
        // other type is left as it stands.
        uint32_t t = tree_node(n)->ntype;
        return t == N_DF || t == N_LABEL_REFERENCE ? evleaf(n, mode, name) : 1;
    }
    if (depth >= MAX_DEPTH) return 1;
    for (Inode d = Inode(DOWN(n)); d != 0; d = NEXT(d))
        if (!evaluate(d, mode, name, depth + 1)) return 0;
    return evaluate_node(n);
}

} // namespace

int expr(Inode node, int mode, int leaf)
{
    if (node == 0) return 1;
    ++expr_calls;
    return evaluate(node, mode, Stringptr(leaf), 0);
}
