// The expression evaluator's entry point, in its least form: it evaluates
// the integer-constant subtrees of a tree and leaves everything else as it
// stands.
//
// Covered are integer literals (default INTEGER), names of type parameters
// (their values on the type-parameter value stack), names of INTEGER scalar
// named constants that have a value, and + - * / ** (binary), unary signs
// and parentheses over such operands.  A covered node whose value is known
// becomes a constant INTEGER scalar with the value in the value store; one
// whose value is not known (an unknown parameter value, an overflow of 64
// bits, a division by zero, an operand that is not covered) is left not
// constant.  Every other node is left untouched, its daughters evaluated
// all the same.  Nothing is reported; the result is always 1.
//
// Values are computed in 64 bits, as the information-file reader computed
// the layouts of the instances it loaded.  A node's kind is that of its
// operands (the larger one), and the 8-byte INTEGER kind for a value that
// its operands' kind cannot hold: the kind rules of a whole expression,
// which would refuse such a value, are not this evaluator's.
//
// Every leaf is evaluated afresh on each call: the nodes of a derived
// type's definition serve every instance, and a type parameter's value is
// the one established at the time of the call.
#include "expr/expr.h"

#include "core/node_types.h"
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

// What the least form makes of a node: not one it covers (left
// untouched), or a covered one with its value or without.
enum Coverage { NOT_COVERED, COVERED };

struct Result {
    Coverage coverage;
    Integer value;
};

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

// Writes a covered node: constant with its value, or not constant.
Result settle(Inode n, const Integer &v)
{
    if (v.known) make_constant(n, v);
    else tree_node(n)->flags &= ~NODE_FLAG_CONSTANT;
    return Result{COVERED, v};
}

// The kind of a value: the one given when it holds the value, else the
// 8-byte INTEGER kind.
uint32_t holding_kind(int64_t v, uint32_t cdtype)
{
    return within_kind(v, cdtype) ? cdtype : uint32_t(CD_INTEGER8);
}

// The value of an integer literal: digits only, within 64 bits.
Integer literal(Inode n)
{
    Stringptr text = SYMPTR(n);
    if ((text & 0xF8000000u) != STRINGPTR_BASE || text == STRINGPTR_BASE) return UNKNOWN;
    const char *p = strptr_to_charp(text);
    if (*p == 0) return UNKNOWN;
    int64_t v = 0;
    for (const char *q = p; *q; ++q) {
        if (*q < '0' || *q > '9') return UNKNOWN;
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, *q - '0', &v)) return UNKNOWN;
    }
    int64_t value = 0;
    if (!evali_s(text, &value)) return UNKNOWN;
    return Integer{true, value, holding_kind(value, uint32_t(default_integer))};
}

// The value of a name: a type parameter's on the stack, an INTEGER scalar
// named constant's.  NOT_COVERED for any other name.
Result name(Inode n)
{
    Symptr h = SYMPTR(n);
    if (h <= SYMPTR_BASE || h > SYMPTR_BASE + n_symbols) return Result{NOT_COVERED, UNKNOWN};
    Symbol *s = ultimate_target(symptr_to_symbolptr(h));
    if (s == nullptr) return Result{NOT_COVERED, UNKNOWN};
    uint32_t code = is_integer_cdtype(s->cdtype) ? s->cdtype : uint32_t(default_integer);
    if (s->sclass == S_TYPE_PARAM) {
        int64_t v = 0;
        if (!get_type_parameter_value(s, &v)) return Result{COVERED, UNKNOWN};
        return Result{COVERED, Integer{true, v, code}};
    }
    if (s->sclass == S_PARAMETER && s->type == DT_INTEGER && s->ai == nullptr && s->param.value != 0) {
        Inode value = s->param.value;
        const Tree_node *vn = tree_node(value);
        if ((vn->flags & NODE_FLAG_CONSTANT) && vn->rank == 0 && vn->type == DT_INTEGER && value_exists(value))
            return Result{COVERED, Integer{true, get_iscalar(value), code}};
    }
    return Result{NOT_COVERED, UNKNOWN};
}

bool unary(uint32_t t) { return t == N_PAREN || t == N_UPLUS || t == N_UMINUS; }
bool binary(uint32_t t) { return t == N_PLUS || t == N_MINUS || t == N_TIMES || t == N_DIVIDE || t == N_POWER; }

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
    if (!ok) return UNKNOWN;
    return Integer{true, r, holding_kind(r, code)};
}

Result evaluate(Inode n, int depth)
{
    const Tree_node *p = tree_node(n);
    uint32_t t = p->ntype;
    if (p->down <= 0) {
        // A literal node without a text is a value made by its maker
        // (as a loaded default value), left as it is.
        if (t == N_INTEGER_LITERAL) return p->down < 0 ? settle(n, literal(n)) : Result{NOT_COVERED, UNKNOWN};
        if (t == N_NAME) {
            Result r = name(n);
            return r.coverage == COVERED ? settle(n, r.value) : r;
        }
        return Result{NOT_COVERED, UNKNOWN};
    }
    if (depth >= MAX_DEPTH) return Result{NOT_COVERED, UNKNOWN};
    Integer operands[2] = {UNKNOWN, UNKNOWN};
    bool covered = true;
    int count = 0;
    for (Inode d = Inode(p->down); d != 0; d = NEXT(d)) {
        Result r = evaluate(d, depth + 1);
        if (r.coverage != COVERED) covered = false;
        if (count < 2) operands[count] = r.value;
        ++count;
    }
    if (unary(t) && count == 1) {
        Integer v = covered ? operands[0] : UNKNOWN;
        if (v.known && t == N_UMINUS) {
            if (v.value == INT64_MIN) v = UNKNOWN;
            else v = Integer{true, -v.value, holding_kind(-v.value, v.cdtype)};
        }
        return settle(n, v);
    }
    if (binary(t) && count == 2) return settle(n, covered ? operation(t, operands[0], operands[1]) : UNKNOWN);
    return Result{NOT_COVERED, UNKNOWN};
}

} // namespace

int expr(Inode node, int mode, int leaf)
{
    (void)mode;
    (void)leaf;
    if (node == 0) return 1;
    ++expr_calls;
    evaluate(node, 0);
    return 1;
}
