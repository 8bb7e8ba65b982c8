// The shape check of loaded expression trees.
//
// A file's expression codes can build any tree: an omitted bound with
// daughters, a binary operator with one operand, a type-parameter list or
// a type specifier standing alone.  Such a tree would reach an internal
// error of the evaluators ("Unknown operator node", "Unrecognised leaf
// node", a missing operand), so the reader checks every tree it loads
// against the places where an expression may hold each node type and the
// daughters each evaluator reads, and a tree that does not fit is a
// damaged file.
//
// A place says what a daughter may be: a value (an operand, an argument's
// value, a subscript), or one of the pieces only some holders take.  The
// trees are at most as deep as the loader allows, so the check recurses.
#include "reader/expression_shapes.h"

#include <cstdint>

#include "core/node_types.h"
#include "core/parse_tree.h"

namespace {

enum Place {
    VALUE,           // an expression with a value
    BOUND,           // a value, or an omitted bound
    SUBSCRIPT,       // a value, or a section triplet
    ARGUMENT,        // a value, or a keyword argument
    RANGE,           // a substring range, or a triplet standing for one
    COMPONENT_PART,  // a component name, or an element, section or substring of one
    TYPE_SPECIFIER,  // a type specifier at the head of an array constructor
    SELECTOR,        // a kind or length selector of a type specifier
    TYPE_PARAMETER,  // an item of a type-parameter list
    ITEM,            // an item of an array constructor or implied DO
};

bool is_leaf(Inode n) { return DOWN(n) < 0; }

Inode first(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }

int count(Inode n)
{
    int k = 0;
    for (Inode d = first(n); d != 0; d = NEXT(d)) ++k;
    return k;
}

bool type_specifier(uint32_t t)
{
    return (t >= N_TS_INTEGER && t <= N_TS_DOUBLE_COMPLEX) || t == N_TYPE_SPEC_PART || t == N_TYPE_NAME;
}

bool value_leaf(uint32_t t)
{
    switch (t) {
    case N_INTEGER_LITERAL: case N_LOGICAL_LITERAL: case N_REAL_LITERAL: case N_CHARACTER_LITERAL:
    case N_DOUBLE_LITERAL: case N_BOZ_LITERAL: case N_HOLLERITH: case N_NAME:
        return true;
    default:
        return false;
    }
}

bool value_interior(uint32_t t)
{
    if (t >= N_CONCAT && t <= N_SUBSTRING) return true;
    switch (t) {
    case N_ARELM: case N_PZ: case N_FUNCTION_REFERENCE: case N_STRUCTURE_CONSTRUCTOR:
    case N_ARRAY_CONSTRUCTOR: case N_COMPONENT: case N_USER_BINARY: case N_USER_UNARY: case N_AM:
    case N_SECTION: case N_KIND_LITERAL: case N_TP_ENQUIRY: case N_RE: case N_IM:
        return true;
    default:
        return false;
    }
}

bool fits(Inode n, Place place, int depth);

// The daughters from `d` on all fit the place.
bool rest_fit(Inode d, Place place, int depth)
{
    for (; d != 0; d = NEXT(d))
        if (!fits(d, place, depth)) return false;
    return true;
}

bool leaf_of(Inode n, uint32_t t) { return n != 0 && tree_node(n)->ntype == t && is_leaf(n); }

// An element, section or substring whose base has been checked by the
// caller: the subscripts or the range.
bool designator_tail(Inode n, int depth)
{
    const uint32_t t = tree_node(n)->ntype;
    Inode base = first(n);
    Inode rest = NEXT(base);
    switch (t) {
    case N_ARELM: return rest != 0 && rest_fit(rest, VALUE, depth);
    case N_AM: case N_SECTION: return rest != 0 && rest_fit(rest, SUBSCRIPT, depth);
    default: return count(n) == 2 && fits(rest, RANGE, depth);
    }
}

bool designator(uint32_t t) { return t == N_ARELM || t == N_AM || t == N_SECTION || t == N_SUBSTRING; }

// The daughters of an interior node that stands in a value place (or, for
// the pieces, in its own place).
bool daughters_fit(Inode n, int depth)
{
    const uint32_t t = tree_node(n)->ntype;
    const int k = count(n);
    Inode a = first(n);
    Inode b = a != 0 ? NEXT(a) : 0;
    switch (t) {
    case N_CONCAT: case N_EQV: case N_NEQV: case N_OR: case N_AND: case N_LT: case N_LE: case N_EQ:
    case N_NE: case N_GT: case N_GE: case N_PLUS: case N_MINUS: case N_TIMES: case N_DIVIDE:
    case N_POWER: case N_PZ:
        return k == 2 && rest_fit(a, VALUE, depth);
    case N_NOT: case N_UPLUS: case N_UMINUS: case N_PAREN:
        return k == 1 && fits(a, VALUE, depth);
    case N_ARELM: case N_AM: case N_SECTION: case N_SUBSTRING:
        return k >= 2 && fits(a, VALUE, depth) && designator_tail(n, depth);
    case N_SE:
        return k == 2 && rest_fit(a, BOUND, depth);
    case N_TRIPLET:
        return (k == 2 || k == 3) && rest_fit(a, BOUND, depth);
    case N_FUNCTION_REFERENCE:
        return k >= 1 && (leaf_of(a, N_NAME) || (tree_node(a)->ntype == N_COMPONENT && fits(a, VALUE, depth))) &&
               rest_fit(b, ARGUMENT, depth);
    case N_KEYWORD_ARGUMENT:
        return k == 2 && leaf_of(a, N_ARGUMENT_KEYWORD) && fits(b, VALUE, depth);
    case N_STRUCTURE_CONSTRUCTOR: {
        if (k < 1 || !(leaf_of(a, N_TYPE_NAME) || leaf_of(a, N_NAME))) return false;
        if (b != 0 && tree_node(b)->ntype == N_TYPE_PARAMS) {
            if (!daughters_fit(b, depth + 1)) return false;
            b = NEXT(b);
        }
        return rest_fit(b, ARGUMENT, depth);
    }
    case N_TYPE_PARAMS:
        return k >= 1 && rest_fit(a, TYPE_PARAMETER, depth);
    case N_ARRAY_CONSTRUCTOR:
        if (a != 0 && type_specifier(tree_node(a)->ntype)) {
            if (!fits(a, TYPE_SPECIFIER, depth)) return false;
            a = NEXT(a);
        }
        return rest_fit(a, ITEM, depth);
    case N_TS_INTEGER: case N_TS_REAL: case N_TS_DOUBLE: case N_TS_COMPLEX: case N_TS_LOGICAL:
    case N_TS_CHARACTER: case N_TS_DOUBLE_COMPLEX:
        return rest_fit(a, SELECTOR, depth);
    case N_TYPE_SPEC_PART_2:
        return k == 2 && leaf_of(a, N_ARGUMENT_KEYWORD) && (leaf_of(b, N_TS_STAR) || fits(b, VALUE, depth));
    case N_TYPE_SPEC_PART:
        return k == 2 && tree_node(a)->ntype >= N_TS_INTEGER && tree_node(a)->ntype <= N_TS_DOUBLE_COMPLEX &&
               fits(a, TYPE_SPECIFIER, depth) && fits(b, VALUE, depth);
    case N_IMPLIED_DO: {
        if (k < 2) return false;
        Inode last = a;
        while (NEXT(last) != 0) last = NEXT(last);
        if (tree_node(last)->ntype != N_IMPLIED_DO_CONTROL) return false;
        for (Inode d = a; d != last; d = NEXT(d))
            if (!fits(d, ITEM, depth)) return false;
        return (count(last) == 3 || count(last) == 4) && leaf_of(first(last), N_NAME) &&
               rest_fit(NEXT(first(last)), VALUE, depth + 1);
    }
    case N_COMPONENT:
        return k == 2 && fits(a, VALUE, depth) && fits(b, COMPONENT_PART, depth);
    case N_TP_ENQUIRY:
        return k == 2 && fits(a, VALUE, depth) && leaf_of(b, N_NAME_TEXT);
    case N_RE: case N_IM:
        return (k == 1 || (k == 2 && leaf_of(b, N_NAME_TEXT))) && fits(a, VALUE, depth);
    case N_USER_BINARY:
        return k == 3 && leaf_of(a, N_OPERATOR_NAME) && rest_fit(b, VALUE, depth);
    case N_USER_UNARY:
        return k == 2 && leaf_of(a, N_OPERATOR_NAME) && fits(b, VALUE, depth);
    case N_KIND_LITERAL: {
        if (k != 2 || !is_leaf(a) || !is_leaf(b)) return false;
        const uint32_t lt = tree_node(a)->ntype, kt = tree_node(b)->ntype;
        return (lt == N_INTEGER_LITERAL || lt == N_LOGICAL_LITERAL || lt == N_REAL_LITERAL ||
                lt == N_CHARACTER_LITERAL) &&
               (kt == N_INTEGER_LITERAL || kt == N_NAME);
    }
    default:
        return false;
    }
}

bool fits(Inode n, Place place, int depth)
{
    if (depth > 1024) return false;
    const uint32_t t = tree_node(n)->ntype;
    const bool leaf = is_leaf(n);
    const bool empty = DOWN(n) == 0;
    switch (place) {
    case BOUND:
        if (t == N_DF) return empty;
        break;
    case SUBSCRIPT:
        if (t == N_TRIPLET) return daughters_fit(n, depth + 1);
        break;
    case ARGUMENT:
        if (t == N_KEYWORD_ARGUMENT) return daughters_fit(n, depth + 1);
        break;
    case RANGE:
        return (t == N_SE || t == N_TRIPLET) && daughters_fit(n, depth + 1);
    case COMPONENT_PART:
        if (leaf) return t == N_NAME_TEXT;
        return designator(t) && leaf_of(first(n), N_NAME_TEXT) && designator_tail(n, depth + 1);
    case TYPE_SPECIFIER:
        if (t == N_TYPE_NAME) return leaf;
        return type_specifier(t) && !leaf && daughters_fit(n, depth + 1);
    case SELECTOR:
        if (t == N_TS_STAR) return empty;
        if (t == N_TYPE_SPEC_PART_2) return daughters_fit(n, depth + 1);
        break;
    case TYPE_PARAMETER:
        if (t == N_TS_STAR) return empty;
        if (t == N_KEYWORD_ARGUMENT || t == N_TYPE_SPEC_PART_2) return daughters_fit(n, depth + 1);
        break;
    case ITEM:
        if (t == N_IMPLIED_DO) return daughters_fit(n, depth + 1);
        break;
    case VALUE:
        break;
    }
    if (leaf) return value_leaf(t);
    if (!value_interior(t)) return false;
    // A node whose evaluator reads daughters has them; an array constructor
    // may be empty.
    return daughters_fit(n, depth + 1);
}

} // namespace

bool expression_shape_is_valid(Inode tree) { return tree != 0 && fits(tree, VALUE, 0); }
