// Array elements, section triplets, array sections, substring ranges and
// coindexed objects.
//
// Each evaluator runs after the daughters of its node: it checks the
// subscripts (cosubscripts, range points) against the declared bounds where
// they are known, gives the node its type attributes, and folds the node
// into a constant when the array's value and every subscript are known
// (the element at its column-major offset; a section copied in one pass of
// an odometer over its dimensions into one new buffer).
//
// A declared lower bound is known when it is constant, or the default 1 of
// an array whose bounds are not deferred; an upper bound when it is
// constant (a colon, an asterisk, an expression or a bound held per
// instance is never compared).
//
// Counts and image numbers are formed without overflow: a triplet whose
// element count does not fit in 64 bits is not a constant; a substring
// length beyond the 32-bit length word is "not known here" (-4), the range
// staying constant; an image number beyond 2^63 is beyond any image count
// and is reported as the largest 64-bit number.
//
// Trees read from information files can have any shape; a designator whose
// base is not a name, or a section of a name without array information, is
// an error there rather than an internal error.
#include "expr/designators.h"

#include <algorithm>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_spec.h"
#include "core/settings.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "expr/tree_queries.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "statements/statement_context.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

// A DOWN value of zero or below counts as no daughter, so callers need to test for 0 alone.
Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }

bool is_name_leaf(Inode n)
{
    uint32_t t = tree_node(n)->ntype;
    return t == N_NAME || t == N_COMPONENT_NAME;
}

Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(SYMPTR(n)); }

bool flag(Inode n, uint32_t f) { return (tree_node(n)->flags & f) != 0; }

// Neither flag alone is enough: a node counts as a null pointer when it is a pointer and a
// constant at once.
bool is_null_pointer(Inode n) { return flag(n, NODE_FLAG_POINTER) && flag(n, NODE_FLAG_CONSTANT); }

// The default 1 is not trusted for deferred shape, because allocation or pointer assignment can
// give such an array another lower bound at run time.
bool lower_known(const arrayinfo *ai, int32_t d)
{
    uint8_t k = ai->dims[d].lower_kind;
    return k == BOUND_CONSTANT || (k == BOUND_IMPLICIT_ONE && ai->shape_kind != SHAPE_DEFERRED);
}

bool upper_known(const arrayinfo *ai, int32_t d)
{
    uint8_t k = ai->dims[d].upper_kind;
    return k == BOUND_CONSTANT || k == BOUND_IMPLICIT_ONE;
}

// Positions are zero-based, so position 0 takes the first row. The clamp makes positions past the
// table share its last row instead of reading beyond it.
const char *ordinal(int32_t position) { return Ordinal[std::clamp(position, 0, Ordinal_rows - 1)]; }

// A subscript's value against the declared bounds of its dimension.
int compare_with_bounds(const arrayinfo *ai, int32_t d, int64_t lowest, int64_t highest, Stringptr name)
{
    // A single subscript passes its value as both lowest and highest; a triplet passes the two
    // ends it reaches. With bounds 1:10, the value 11 passes this test and fails the next one.
    // Returning at the first failure keeps it to one message.
    if (lower_known(ai, d) && ai->dims[d].lower > lowest) {
        display_error_message(MC_ERROR, 3136, ordinal(d), lowest, ai->dims[d].lower, name);
        return 0;
    }
    if (upper_known(ai, d) && ai->dims[d].upper < highest) {
        display_error_message(MC_ERROR, 3137, ordinal(d), highest, ai->dims[d].upper, name);
        return 0;
    }
    return 1;
}

// Reports a tree of the wrong shape and gives 0, so that an evaluator can end with a return of
// this call.
int malformed(const char *what)
{
    semerr("E: Malformed $C in an expression", what);
    return 0;
}

// The kind and length words of a designator of a named entity: a kind or
// length expression that is a constant becomes its value.
void reduce_kind_and_length(uint32_t type, uint32_t *kind, uint32_t *length)
{
    int64_t v;
    // The kind word of a derived type is left as it stands and never tried as an expression. An
    // expression without a constant value also stays in its word, so the caller's words remain
    // usable either way.
    if (!is_derived_type_code(type) && kind_is_expression(int32_t(*kind)) &&
        integer_constant_value(expression_of(int32_t(*kind)), &v))
        *kind = uint32_t(kind_word(v));
    if (type == DT_CHARACTER && len_is_expression(int32_t(*length)) &&
        integer_constant_value(expression_of(int32_t(*length)), &v))
        *length = uint32_t(len_word(v));
}

} // namespace

// ---------------------------------------------------------------------------
// Subscripts and array elements.

int check_subscript(Inode s, const arrayinfo *ai, uint32_t *all_constant, int64_t *value, uint32_t *section,
                    int32_t position, Stringptr name)
{
    // all_constant is only ever cleared here and *section only ever set, so a caller can pass the
    // same variables for a whole subscript list. *value is meaningful only for a scalar constant,
    // so the caller must consult all_constant before using it.
    const Tree_node *p = tree_node(s);
    if (p->type != DT_INTEGER) {
        display_error_message(MC_ERROR, 3131, position + 1, name);
        return 0;
    }
    // A node flagged as a procedure can have integer type as well, so the type test above does not
    // catch it.
    if (p->flags & NODE_FLAG_PROCEDURE) {
        display_error_message(MC_ERROR, 3132, position + 1, name);
        return 0;
    }
    if (is_null_pointer(s)) {
        display_error_message(MC_ERROR, 3133, position + 1, name);
        return 0;
    }
    if (p->rank == 1) {
        // A rank-1 subscript is a vector subscript, which turns the element into a section. A
        // caller that passes no section pointer cannot accept that.
        if (section == nullptr) {
            display_error_message(MC_ERROR, 3134, name);
            return 0;
        }
        *section = 1;
        if (!(p->flags & NODE_FLAG_CONSTANT)) *all_constant = 0;
        return 1;
    }
    if (p->rank >= 2) {
        display_error_message(MC_ERROR, 3135, position + 1, name);
        return 0;
    }
    if (!integer_constant_value(s, value)) {
        *all_constant = 0;
        return 1;
    }
    // A subscript past the declared rank has no dimension entry to compare with. It is let through
    // here, and the caller reports the wrong count once the list is finished.
    if (position < int32_t(ai->rank)) return compare_with_bounds(ai, position, *value, *value, name);
    return 1;
}

// Checks the subscripts in one pass while adding up the element's offset, then either sets the
// element's type and value or, when a vector subscript was met, hands the node to
// ev_array_section.
int evarel(Inode n)
{
    Inode b = first_daughter(n);
    if (b == 0 || !is_name_leaf(b)) return malformed("array element");
    Tree_node *np = tree_node(n);
    if (flag(b, NODE_FLAG_POLYMORPHIC)) np->flags |= NODE_FLAG_POLYMORPHIC;
    Symbol *sym = leaf_symbol(b);
    const arrayinfo *ai = sym->ai;
    if (ai == nullptr) {
        display_error_message(MC_ERROR, 3140, sym->name);
        return 0;
    }
    // The bounds are read below, by check_subscript and by the offset, so they must have been
    // evaluated first.
    if (!(ai->flags & AI_EVALUATED)) {
        display_error_message(MC_ERROR, 3141, sym->name);
        return 0;
    }
    uint32_t all_constant = flag(b, NODE_FLAG_CONSTANT) ? 1 : 0, section = 0;
    // Column-major offset from the declared bounds, formed as the store
    // reads it (a count that is wrong is never used: the subscripts are
    // then beyond the bounds or too many, and reported).
    uint64_t offset = 0, multiplier = 1;
    int32_t count = 0;
    for (Inode s = NEXT(b); s != 0; s = NEXT(s), ++count) {
        int64_t v = 0;
        if (!check_subscript(s, ai, &all_constant, &v, &section, count, sym->name)) return 0;
        // One vector subscript keeps section set for the rest of the list, so later scalar
        // subscripts land here too. The offset is abandoned at that point; ev_array_section works
        // out positions by itself.
        if (section) {
            PT_settype(n, N_AM);
            np->corank = 0;
        } else if (all_constant && count < int32_t(ai->rank)) {
            // For an array declared (0:2, 1:4) the element (1,3) gives (1-0)*1 = 1, the multiplier
            // becomes 3, then (3-1)*3 adds 6, so the offset is 7. Unsigned arithmetic wraps on
            // extreme bounds, where signed arithmetic would be undefined.
            const Dimension_entry &e = ai->dims[count];
            offset += (uint64_t(v) - uint64_t(e.lower)) * multiplier;
            multiplier *= uint64_t(e.upper) + 1 - uint64_t(e.lower);
        }
    }
    // Catches too few subscripts as well as too many, and must come before the offset is used,
    // since an offset from a partial list points at the wrong element.
    if (count != int32_t(ai->rank)) {
        display_error_message(MC_ERROR, 3142, int32_t(ai->rank), count, sym->name);
        return 0;
    }
    // The hand-over comes before any type attributes are set, because ev_array_section sets its
    // own, with the section's rank.
    if (section) return ev_array_section(n);
    const Tree_node *bp = tree_node(b);
    uint32_t kind = bp->kind, length = bp->length;
    reduce_kind_and_length(sym->type, &kind, &length);
    // The attributes must be in place before the value is copied, since node_datum_size takes the
    // element size from this node.
    SET_TYPE_INFO(n, bp->cdtype, bp->type, kind, length, 0);
    np->shape = 0;
    if (bp->flags & NODE_FLAG_COINDEXED) np->flags |= NODE_FLAG_COINDEXED;
    // The constant flag on the base does not promise a stored value; without one there is nothing
    // to fold.
    if (all_constant && !value_exists(b)) all_constant = 0;
    if (all_constant) {
        np->flags |= NODE_FLAG_CONSTANT;
        // A zero-length character element is still a constant, but it has no bytes to fetch, so
        // the base's value is not read.
        if (!(bp->type == DT_CHARACTER && length == 0)) {
            char *source = static_cast<char *>(get_valuep(b));
            // The offset counts elements and is scaled to bytes here: offset 7 with 4-byte
            // elements starts at byte 28.
            store_value_from_pointer(source + int64_t(offset) * node_datum_size(n), n);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Triplets and array sections.

int check_section_subscript(Inode bound, uint32_t *all_constant, int64_t *value, int32_t position,
                            Stringptr name)
{
    const Tree_node *p = tree_node(bound);
    // The first failing test picks the message. A bound has to be scalar, so any rank is refused,
    // unlike in check_subscript, where rank 1 means a vector subscript.
    int number = p->type != DT_INTEGER                   ? 3131
                 : (p->flags & NODE_FLAG_PROCEDURE) != 0 ? 3132
                 : is_null_pointer(bound)                ? 3133
                 : p->rank != 0                          ? 3134
                                                         : 0;
    // This message takes the array name without a position, so it needs a call of its own.
    if (number == 3134) {
        display_error_message(MC_ERROR, number, name);
        return 0;
    }
    if (number != 0) {
        display_error_message(MC_ERROR, number, position + 1, name);
        return 0;
    }
    // The bound is not compared with the declared bounds yet. In an array of 10 elements 11:10 is
    // a valid empty section, so ev_triplet compares only after it knows which indices are reached.
    if (!integer_constant_value(bound, value)) *all_constant = 0;
    return 1;
}

namespace {

// An omitted bound takes the declared bound when that is known.
void omitted_bound(Inode bound, bool known, int64_t declared, uint32_t *all_constant, int64_t *value)
{
    if (known) {
        // The value goes into the bound's node as well as to the caller, so the node itself then
        // reads as a constant.
        store_iscalar(bound, declared);
        *value = declared;
        return;
    }
    // Flags left on the node would let a later reader take the unknown bound for a constant, so
    // they are cleared. *value keeps what the caller put there and must not be used.
    tree_node(bound)->flags &= ~(NODE_FLAG_CONSTANT | NODE_FLAG_POLYMORPHIC | NODE_FLAG_PROCEDURE |
                                 NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE);
    *all_constant = 0;
}

// The element count of a constant triplet l:u:s with s not 0: 1 with the
// count (and the last index really reached in *last), 0 when the count is
// beyond 64 bits.
bool triplet_count(int64_t l, int64_t u, int64_t s, int64_t *last, int64_t *count)
{
    // The caller has already dealt with empty triplets, so the span is zero or has the sign of s.
    // It needs 128 bits because the distance between two 64-bit numbers can exceed 64 bits.
    __int128 span = __int128(u) - l;
    // Cutting off the remainder leaves the last index reached. For 1:10:4 the span 9 becomes 8, so
    // last is 9 and the count 3. For 10:1:-4 the span -9 becomes -8, so last is 2 and the count
    // again 3. With a step of 1 or -1 there is no remainder.
    if (s != 1 && s != -1) span -= span % s;
    *last = int64_t(l + span);
    __int128 n = span / s + 1;
    // With step 1 over the whole 64-bit range the count would be 2 to the power 64, which the
    // result cannot hold.
    if (n > INT64_MAX) return false;
    *count = int64_t(n);
    return true;
}

// A triplet that is in truth a substring range: retyped and evaluated so.
int as_substring_range(Inode t)
{
    PT_settype(t, N_SE);
    return evsssp(t);
}

} // namespace

// Finds the array through the parent node and the dimension from the triplet's place among its
// siblings, so the triplet must already be linked into its construct. On success the node's
// constant value is its element count; a node left without the constant flag has an extent not
// known here.
int ev_triplet(Inode t)
{
    Inode p = UP(t);
    Inode b = p != 0 ? first_daughter(p) : 0;
    // A triplet that is itself the first daughter has no base in front of it.
    if (b == 0 || b == t) return malformed("section triplet");
    Inode base = b;
    if (tree_node(b)->ntype == N_COMPONENT) {
        Inode c = first_daughter(b) ? NEXT(first_daughter(b)) : 0;
        if (c == 0 || tree_node(c)->ntype != N_COMPONENT_NAME || tree_node(p)->ntype != N_SUBSTRING)
            return malformed("section triplet");
        // A range after a scalar component can only select characters, unless it has a stride,
        // which a substring range cannot have. With an array component, or with a stride, it goes
        // on as a triplet of the component.
        Inode l = first_daughter(t);
        bool stride = l != 0 && NEXT(l) != 0 && NEXT(NEXT(l)) != 0;
        if (tree_node(c)->rank == 0 && !stride) return as_substring_range(t);
        base = c;
    } else if (!is_name_leaf(b)) {
        return malformed("section triplet");
    }
    Symbol *sym = leaf_symbol(base);
    const arrayinfo *ai = sym->ai;
    if (ai == nullptr) {
        if (sym->eeflags & EEATTR_ASSOCIATE_NAME) {
            // An associate name without array information may stand for a character scalar. When
            // the range is its sole subscript, the parent becomes a substring and the range is
            // evaluated as one.
            if (tree_node(p)->ntype == N_SECTION && NEXT(b) == t && NEXT(t) == 0) {
                PT_settype(p, N_SUBSTRING);
                return as_substring_range(t);
            }
            if (sym->type == DT_CHARACTER) display_error_message(MC_ERROR, 4512, sym);
            else display_error_message(MC_ERROR, 1469, find_symptr(sym));
            return 0;
        }
        display_error_message(MC_ERROR, 1469, find_symptr(sym));
        return 0;
    }
    // Siblings between the base and this triplet give the zero-based dimension: in a(1,2:5) the
    // triplet has one before it, so i is 1.
    int32_t i = 0;
    for (Inode s = NEXT(b); s != 0 && s != t; s = NEXT(s)) ++i;
    if (int32_t(ai->rank) <= i) {
        display_error_message(MC_ERROR, 3151, sym->name);
        return 0;
    }
    // An omitted bound still has a node, of type N_DF, so both bounds must be present in the tree.
    // The stride alone may be missing, and then s stays 1.
    Inode lb = first_daughter(t);
    Inode ub = lb != 0 ? NEXT(lb) : 0;
    if (ub == 0) return malformed("section triplet");
    Inode sb = NEXT(ub);
    uint32_t all_constant = 1;
    int64_t l = 0, u = 0, s = 1;
    if (tree_node(lb)->ntype == N_DF) omitted_bound(lb, lower_known(ai, i), ai->dims[i].lower, &all_constant, &l);
    else if (!check_section_subscript(lb, &all_constant, &l, i, sym->name)) return 0;
    if (tree_node(ub)->ntype == N_DF) omitted_bound(ub, upper_known(ai, i), ai->dims[i].upper, &all_constant, &u);
    else if (!check_section_subscript(ub, &all_constant, &u, i, sym->name)) return 0;
    if (sb != 0) {
        const Tree_node *sp = tree_node(sb);
        int number = (sp->flags & NODE_FLAG_PROCEDURE) ? 3152 : sp->type != DT_INTEGER ? 3153 : sp->rank != 0 ? 3154 : 0;
        if (number != 0) {
            display_error_message(MC_ERROR, number, i + 1, sym->name);
            return 0;
        }
        // A stride whose value is not known leaves the triplet without the constant flag, which
        // ev_array_section reads as an unknown extent. That is a success, not an error.
        if (!integer_constant_value(sb, &s)) return 1;
    }
    if (!all_constant) return 1;
    if (s == 0) {
        display_error_message(MC_ERROR, 3155, i + 1, sym->name);
        return 0;
    }
    Tree_node *tp = tree_node(t);
    // An empty triplet has extent 0 and reaches no element, so its bounds may lie outside the
    // declared ones and are not compared. Equal bounds are not empty: they give one element.
    if ((l > u && s > 0) || (l < u && s < 0)) {
        tp->flags |= NODE_FLAG_CONSTANT;
        store_iscalar(t, 0);
        return 1;
    }
    int64_t last, count;
    if (!triplet_count(l, u, s, &last, &count)) return 1;
    tp->flags |= NODE_FLAG_CONSTANT;
    // The last index reached is compared, not the bound as written. On 1:10 the triplet 1:13:9
    // reaches 1 and 10 and is accepted, while 1:12:5 reaches 11 and is reported. With a negative
    // stride the last index is the lowest one.
    if (!compare_with_bounds(ai, i, s > 0 ? l : last, s > 0 ? last : l, sym->name)) return 0;
    store_iscalar(t, count);
    return 1;
}

namespace {

// The section's value copied from the constant array's value.
void constant_section_value(Inode n, Inode b, const arrayinfo *ai, int64_t elements, int64_t size)
{
    // The caller guarantees that elements and size are positive and that their product fits in 64
    // bits, so the allocation size below is exact.
    char *source = static_cast<char *>(get_valuep(b));
    char *buffer = static_cast<char *>(malloc90(uint64_t(elements * size)));
    // The node is given the buffer first; the loop then fills it in place.
    store_valuep(n, buffer);
    Section_description d;
    make_dopev(&d, NEXT(b), ai, nullptr);
    Shape_record shape;
    get_shape(&shape, tree_node(b)->shape);
    int32_t rank = shape.rank;
    Inode vector[31] = {};
    int64_t at[31];
    for (int32_t k = 0; k < rank; ++k) {
        // make_dopev marks a vector subscript by a negative start holding the negated node number.
        // It is turned into a walk over the vector's positions, 0 to its count less 1, and the
        // real index is looked up at each step.
        if (d.start[k] < 0) {
            vector[k] = Inode(-d.start[k]);
            d.start[k] = 0;
            d.end[k] = nelts_from_shape(tree_node(vector[k])->shape) - 1;
        }
        at[k] = d.start[k];
    }
    for (int64_t copied = 0;; ++copied) {
        // Stops the copy before it can write past the buffer if the traversal yields more elements
        // than the shapes promised.
        if (copied == elements) Panic("P: section traversal inconsistent");
        int64_t offset = 0;
        // Runs from the last dimension down to the first. With extents 3 and 4 and zero-based
        // indices 1 and 2, the offset goes 0, 2, then 2*3+1 = 7. Values from a vector subscript
        // are still declared indices, so the lower bound is taken off them here.
        for (int32_t k = rank - 1; k >= 0; --k) {
            int64_t index = vector[k] ? map1(at[k], vector[k]) - ai->dims[k].lower : at[k];
            offset = offset * shape.extent[k] + index;
        }
        std::copy_n(source + offset * size, size, buffer + copied * size);
        int32_t k = 0;
        // The first dimension moves fastest. A dimension that passes its end returns to its start
        // and carries into the next. Scalar subscripts have equal start and end, so they carry at
        // once and keep their index.
        for (; k < rank; ++k) {
            at[k] += d.stride[k];
            if (d.stride[k] > 0 ? at[k] <= d.end[k] : at[k] >= d.end[k]) break;
            at[k] = d.start[k];
        }
        // A carry out of the last dimension ends the walk, and the number of elements copied must
        // then be exact.
        if (k == rank) {
            if (copied + 1 != elements) Panic("P: section traversal inconsistent");
            return;
        }
    }
}

// The values of a constant vector subscript against the dimension's bounds.
int check_vector_values(Inode s, const arrayinfo *ai, int32_t d, Stringptr name)
{
    // Values that are not stored, or whose number is not known, cannot be checked and are
    // accepted.
    if (!value_exists(s) || !constant_shapep(tree_node(s)->shape)) return 1;
    int64_t n = nelts_from_shape(tree_node(s)->shape);
    for (int64_t k = 0; k < n; ++k) {
        int64_t e = map1(k, s);
        // The first value out of bounds ends the check, so a vector with several of them gives one
        // message.
        if ((lower_known(ai, d) && ai->dims[d].lower > e) || (upper_known(ai, d) && ai->dims[d].upper < e)) {
            display_error_message(MC_ERROR, 3139, name, e);
            return 0;
        }
    }
    return 1;
}

} // namespace

// Takes one extent from each subscript, builds the section's shape from them, and copies the value
// when everything is constant. Triplets must have been evaluated by ev_triplet before, since their
// extents are read from their nodes.
int ev_array_section(Inode n)
{
    Inode b = first_daughter(n);
    if (b == 0 || !is_name_leaf(b)) return malformed("array section");
    Tree_node *np = tree_node(n);
    const Tree_node *bp = tree_node(b);
    if (bp->flags & NODE_FLAG_POLYMORPHIC) np->flags |= NODE_FLAG_POLYMORPHIC;
    Symbol *sym = leaf_symbol(b);
    const arrayinfo *ai = sym->ai;
    if (ai == nullptr) {
        display_error_message(MC_ERROR, 3140, sym->name);
        return 0;
    }
    uint32_t all_constant = (bp->flags & NODE_FLAG_CONSTANT) ? 1 : 0;
    // The extents are kept in a fixed-size record, so the rank of a base from any tree is capped
    // to fit it.
    int32_t rank = std::min<int32_t>(int32_t(bp->rank), SHAPE_MAX_RANK);
    Shape_record extents{};
    int32_t section_rank = 0;
    Inode s = NEXT(b);
    for (int32_t i = 0; i < rank; ++i, s = NEXT(s)) {
        if (s == 0) {
            display_error_message(MC_ERROR, 3156, i, rank, sym->name);
            return 0;
        }
        const Tree_node *sp = tree_node(s);
        // Holds the number of elements, or -1 when that is not known here, or -2 for a scalar
        // subscript, whose dimension drops out of the result.
        int64_t extent;
        if (sp->ntype == N_TRIPLET) {
            if (sp->flags & NODE_FLAG_CONSTANT) {
                extent = get_iscalar(s);
            } else {
                Inode ub = first_daughter(s) ? NEXT(first_daughter(s)) : 0;
                // The last dimension of an assumed-size array has no upper bound to fall back on,
                // so the triplet there must write one.
                if (i == rank - 1 && ub != 0 && tree_node(ub)->ntype == N_DF &&
                    (ai->shape_kind == SHAPE_ASSUMED_SIZE || ai->shape_kind == SHAPE_ASSUMED_SIZE_VARIABLE)) {
                    display_error_message(MC_ERROR, 3157, sym->name);
                    return 0;
                }
                extent = -1;
            }
            ++section_rank;
        } else if (sp->rank == 0) {
            int64_t v;
            // The rank is already known to be 0 here, so no section pointer is needed. The call
            // checks the bounds and clears all_constant for a value that is not constant.
            if (!check_subscript(s, ai, &all_constant, &v, nullptr, i, sym->name)) return 0;
            extent = -2;
        } else {
            if (sp->type != DT_INTEGER) {
                display_error_message(MC_ERROR, 3138);
                return 0;
            }
            if (sp->rank >= 2) {
                display_error_message(MC_ERROR, 3135, i + 1, sym->name);
                return 0;
            }
            // While where_shape is set, even a constant vector subscript is left unchecked and the
            // section is not folded.
            if (where_shape == 0 && (sp->flags & NODE_FLAG_CONSTANT)) {
                if (!check_vector_values(s, ai, i, sym->name)) return 0;
            } else {
                all_constant = 0;
            }
            PT_settype(n, N_AM);
            np->corank = 0;
            extent = constant_shapep(sp->shape) ? extent_intrinsic(sp->shape, 1) : -1;
            ++section_rank;
        }
        // The flag is tested besides the extent because a vector subscript can have a known extent
        // and unknown values.
        if (extent == -1 || !(sp->flags & NODE_FLAG_CONSTANT)) all_constant = 0;
        extents.extent[i] = extent;
    }
    // The loop took one subscript for each dimension, so anything left over is too many; the list
    // is counted again for the message.
    if (s != 0) {
        int32_t total = 0;
        for (Inode x = NEXT(b); x != 0; x = NEXT(x)) ++total;
        display_error_message(MC_ERROR, 3158, total, rank, sym->name);
        return 0;
    }
    SET_TYPE_INFO(n, bp->cdtype, bp->type, bp->kind, bp->length, uint32_t(section_rank));
    if (bp->flags & NODE_FLAG_COINDEXED) np->flags |= NODE_FLAG_COINDEXED;
    // A negative length word is a code or an expression rather than a count, so the element size
    // needed for copying is not known.
    if (int32_t(bp->length) < 0) all_constant = 0;
    Shape_record shape{};
    for (int32_t i = 0; i < rank; ++i)
        if (extents.extent[i] != -2) shape.extent[shape.rank++] = extents.extent[i];
    np->shape = mkshape(shape);
    if (all_constant && !value_exists(b)) all_constant = 0;
    if (all_constant) {
        int64_t elements = nelts_from_shape(np->shape), size = node_datum_size(n), bytes;
        // An empty section is flagged constant without storing a value, which is why code that
        // reads a constant's value asks value_exists first.
        if (elements > 0 && size > 0 && !__builtin_mul_overflow(elements, size, &bytes))
            constant_section_value(n, b, ai, elements, size);
        np->flags |= NODE_FLAG_CONSTANT;
    }
    // A section with a vector subscript was retyped to N_AM and keeps corank 0; any other takes
    // over the declared corank.
    if (np->ntype != N_AM && sym->coai != nullptr) np->corank = sym->coai->corank;
    return 1;
}

// Describes each dimension by zero-based start, end and stride, relative to its lower bound. Every
// bound or scalar subscript that is written out must be constant, since its value is read without
// a test. The caller's record is filled in one assignment at the end.
Section_description *make_dopev(Section_description *out, Inode first, const arrayinfo *ai, const int64_t *bounds)
{
    Section_description d;
    Inode s = first;
    for (int32_t k = 0; k < 31; ++k) {
        // Dimensions past the rank or past the last subscript keep 0, 0 and 1, so a loop over them
        // runs exactly once.
        d.stride[k] = 1;
        d.start[k] = d.end[k] = 0;
        if (k >= int32_t(ai->rank) || s == 0) continue;
        const Dimension_entry &e = ai->dims[k];
        // A bound held per instance is looked up in the caller's table, with the entry's word as
        // index. Without a table the bound stored in the entry is used.
        int64_t lb = e.lower_kind == BOUND_COMPONENT_EXPR && bounds ? bounds[e.words[0]] : e.lower;
        const Tree_node *p = tree_node(s);
        if (p->ntype == N_TRIPLET) {
            Inode l = first_daughter(s), u = NEXT(l), st = NEXT(u);
            // For bounds 5:14 the triplet 7:13:2 gives start 2, end 8 and stride 2. An omitted
            // lower bound is the declared one, which is 0 on this scale.
            d.start[k] = tree_node(l)->ntype == N_DF ? 0 : get_iscalar(l) - lb;
            int64_t ub = tree_node(u)->ntype != N_DF              ? get_iscalar(u)
                         : e.upper_kind == BOUND_COMPONENT_EXPR && bounds ? bounds[e.words[1]]
                                                                  : e.upper;
            d.end[k] = ub - lb;
            d.stride[k] = st != 0 ? get_iscalar(st) : 1;
        } else if (p->rank == 0) {
            d.start[k] = d.end[k] = get_iscalar(s) - lb;
        } else {
            // An index at or above the lower bound gives a start of 0 or more, so a negative start
            // can serve as the mark of a vector subscript.
            d.start[k] = -int64_t(s);
        }
        s = NEXT(s);
    }
    *out = d;
    return out;
}

// Element i of an integer vector, counted from 0 and widened to 64 bits with its sign. The index
// is not checked, so the caller must keep it below the vector's element count.
int64_t map1(int64_t i, Inode vector)
{
    const void *p = get_valuep(vector);
    switch (tree_node(vector)->cdtype) {
    case CD_INTEGER1: return static_cast<const int8_t *>(p)[i];
    case CD_INTEGER2: return static_cast<const int16_t *>(p)[i];
    case CD_INTEGER4: return static_cast<const int32_t *>(p)[i];
    case CD_INTEGER8: return static_cast<const int64_t *>(p)[i];
    default: Panic("P: Impossible data type for vector subscript");
    }
}

// ---------------------------------------------------------------------------
// Substring ranges.

namespace {

// A length u - l + 1 (or k + 1) as a length word: -4 when it is beyond the
// 32-bit length word.
int32_t length_word_of(__int128 n) { return n > INT32_MAX ? int32_t(LEN_NONE) : int32_t(n); }

// U is l + k or k + l with a constant k, for the expression l of L: k.
bool offset_from(Inode l, Inode u, int64_t *k)
{
    // For the range i:i+3 this yields k = 3 without knowing i. *k may be overwritten even when the
    // answer is false, so it is to be read only after true.
    if (tree_node(u)->ntype != N_PLUS) return false;
    Inode a = first_daughter(u);
    Inode b = a != 0 ? NEXT(a) : 0;
    if (b == 0) return false;
    if (integer_constant_value(b, k) && PT_tree_equal(a, l)) return true;
    return integer_constant_value(a, k) && PT_tree_equal(b, l);
}

} // namespace

// Works out the length of the range and stores it as the length word of the node, which has no
// kind, rank or shape of its own.
int evsssp(Inode r)
{
    Inode l = first_daughter(r);
    Inode u = l != 0 ? NEXT(l) : 0;
    if (u == 0) return malformed("substring range");
    const Tree_node *lp = tree_node(l), *up = tree_node(u);
    bool l_omitted = lp->ntype == N_DF, u_omitted = up->ntype == N_DF;
    // An omitted bound has no type to check, so the type test passes over it.
    if ((!l_omitted && lp->type != DT_INTEGER) || (!u_omitted && up->type != DT_INTEGER) || lp->rank != 0 ||
        up->rank != 0) {
        display_error_message(MC_ERROR, 3143);
        return 0;
    }
    if ((lp->flags & NODE_FLAG_PROCEDURE) || (up->flags & NODE_FLAG_PROCEDURE)) {
        display_error_message(MC_ERROR, 3144);
        return 0;
    }
    if (is_null_pointer(l) || is_null_pointer(u)) {
        display_error_message(MC_ERROR, 3145);
        return 0;
    }
    int64_t lv = 1, uv = 0, k;
    // An omitted bound must carry the constant flag too. omitted_bound can clear that flag, and
    // ev_triplet hands a substring range over before it gets there.
    bool both = (lp->flags & NODE_FLAG_CONSTANT) && (up->flags & NODE_FLAG_CONSTANT) &&
                (l_omitted || integer_constant_value(l, &lv)) && (u_omitted || integer_constant_value(u, &uv));
    int32_t length;
    bool constant = true;
    if (both) {
        // A range from 1 with no upper bound covers the whole string, which LEN_ASSUMED records. A
        // later start such as 3: has a length that depends on the parent string, hence LEN_NONE.
        // With both bounds given, 2:5 has length 4 and 5:2 has length 0.
        if (u_omitted) length = lv == 1 ? int32_t(LEN_ASSUMED) : int32_t(LEN_NONE);
        else length = uv < lv ? 0 : length_word_of(__int128(uv) - lv + 1);
    } else if (PT_tree_equal(l, u)) {
        // Identical expressions, as in i:i, select one character whatever their value.
        length = 1;
    } else if (offset_from(l, u, &k)) {
        // i:i+3 gives length 4. An offset of -1 gives 0 by the formula, and anything lower is cut
        // to 0 as well, since a length cannot be negative.
        length = k < -1 ? 0 : length_word_of(__int128(k) + 1);
    } else {
        length = int32_t(LEN_NONE);
        constant = false;
    }
    SET_TYPE_INFO(r, 0, DT_SSSPEC, 0, uint32_t(length), 0);
    Tree_node *rp = tree_node(r);
    rp->shape = 0;
    // The flag says that the form of the range is settled, not that both bounds are constants. It
    // is cleared in the other case because the node may already carry it.
    if (constant) rp->flags |= NODE_FLAG_CONSTANT;
    else rp->flags &= ~NODE_FLAG_CONSTANT;
    return 1;
}

// ---------------------------------------------------------------------------
// Coindexed objects.

namespace {

// These specifiers follow the cosubscripts in an image selector, so the first one ends the
// cosubscript list.
bool is_selector_specifier(Inode n)
{
    uint32_t t = tree_node(n)->ntype;
    return t == N_IMAGE_STAT || t == N_IMAGE_TEAM || t == N_IMAGE_TEAM_NUMBER;
}

void mark_scopes_with_coindexed_object()
{
    Scope *s = current_scope;
    if (s == nullptr) return;
    s->flags |= SCOPE_COINDEXED;
    // The mark spreads outwards from a BLOCK scope. Each parent is marked before its kind is
    // tested, so the first one that is neither a construct nor a block gets the mark too and ends
    // the walk.
    if (s->kind != SCOPE_BLOCK) return;
    for (s = s->parent; s != nullptr; s = s->parent) {
        s->flags |= SCOPE_COINDEXED;
        if (s->kind != SCOPE_CONSTRUCT && s->kind != SCOPE_BLOCK) break;
    }
}

// The image that constant cosubscripts select, formed without overflow.
struct Image_number {
    bool known = true;       // every cosubscript so far constant
    bool beyond = false;     // the number is beyond 2^63
    // The product of the coextents so far no longer fits in 64 bits. That does no harm until a
    // later cosubscript lies off its lower bound.
    bool big_multiplier = false;
    int64_t offset = 0;
    int64_t multiplier = 1;

    // Cosubscripts must be added in order, first codimension first. With cobounds [1:2,1:*] and
    // cosubscripts 2,3 the first adds 1*1, the multiplier becomes 2, the second adds 2*2, and the
    // offset 5 means image 6. The multiplier formed from the last codimension is not used again.
    void add(int64_t v, const Dimension_entry &e)
    {
        __int128 step = __int128(v) - e.lower;
        if (step != 0 && big_multiplier) beyond = true;
        __int128 o = __int128(offset) + step * multiplier;
        // The limit is one short of the largest number so that image() can still add 1.
        if (o > INT64_MAX - 1 || o < INT64_MIN) beyond = true;
        else if (!beyond) offset = int64_t(o);
        __int128 m = __int128(multiplier) * (__int128(e.upper) + 1 - e.lower);
        if (m > INT64_MAX || m < INT64_MIN) big_multiplier = true;
        else multiplier = int64_t(m);
    }
    int64_t image() const { return beyond ? INT64_MAX : offset + 1; }
};

// The name leaf reached from the node by first daughters.
Symbol *first_name_below(Inode n)
{
    // The step limit ends the walk even if the links of a damaged tree form a cycle.
    for (uint32_t steps = 0; n != 0 && steps <= TREE_MAX_NODE; ++steps) {
        if (tree_node(n)->ntype == N_NAME) return leaf_symbol(n);
        n = first_daughter(n);
    }
    return nullptr;
}

int check_cosubscript(Inode s, int32_t i, const Symbol *sym, const coarrayinfo *coai, Image_number *image)
{
    const Tree_node *p = tree_node(s);
    if (p->flags & NODE_FLAG_PROCEDURE) {
        display_error_message(MC_ERROR, 5152, i + 1, sym);
        return 0;
    }
    if (p->type != DT_INTEGER) {
        display_error_message(MC_ERROR, 5151, i + 1, sym, describe_type_and_kind_of_node(s));
        return 0;
    }
    if (is_null_pointer(s)) {
        display_error_message(MC_ERROR, 5153, i + 1, sym);
        return 0;
    }
    if (p->rank != 0) {
        display_error_message(MC_ERROR, 5154, i + 1, sym);
        return 0;
    }
    int64_t v;
    // A cosubscript that is not constant is valid; it merely means that no image number can be
    // formed.
    if (!integer_constant_value(s, &v)) {
        image->known = false;
        return 1;
    }
    // A surplus cosubscript has no cobounds to compare with; evcoindexed reports the count after
    // its loop.
    if (i >= int32_t(coai->corank)) return 1;
    const Dimension_entry &e = coai->dims[i];
    bool lower_known = e.lower_kind == BOUND_CONSTANT || e.lower_kind == BOUND_IMPLICIT_ONE;
    if (lower_known && e.lower > v) {
        display_error_message(MC_ERROR, 5155, ordinal(i), v, e.lower, sym);
        return 0;
    }
    if (e.upper_kind == BOUND_CONSTANT && e.upper < v) {
        display_error_message(MC_ERROR, 5156, ordinal(i), v, e.upper, sym);
        return 0;
    }
    // Once one cosubscript is unknown the offset is meaningless, so nothing more is added.
    // Coshapes that are not explicit give no number either.
    if (image->known && coai->coshape_kind == COSHAPE_EXPLICIT) image->add(v, e);
    return 1;
}

} // namespace

// Finds the name that carries the coarray information, checks the cosubscripts against it, and
// gives the node the type of that name with the rank and shape of the object before the brackets.
int evcoindexed(Inode c)
{
    Inode d = first_daughter(c);
    if (d == 0) return malformed("coindexed object");
    const Tree_node *dp = tree_node(d);
    uint32_t kind = dp->kind, length = dp->length;
    mark_scopes_with_coindexed_object();
    Inode x = d;
    // Steps down to the name: past the parent object of a component, then past the subscripts of
    // an element or section.
    if (dp->ntype == N_COMPONENT) x = first_daughter(d) ? NEXT(first_daughter(d)) : 0;
    if (x != 0 && (tree_node(x)->ntype == N_SECTION || tree_node(x)->ntype == N_ARELM)) x = first_daughter(x);
    // The image selector belongs before a substring range, so a substring in front of the brackets
    // is refused.
    if (x != 0 && tree_node(x)->ntype == N_SUBSTRING) {
        if (describable(x)) display_error_message(MC_ERROR, 5294, description_of(x));
        else display_error_message(MC_ERROR, 5295);
        return 0;
    }
    if (x == 0 || !is_name_leaf(x)) return malformed("coindexed object");
    Tree_node *cp = tree_node(c);
    const Tree_node *xp = tree_node(x);
    if (xp->flags & NODE_FLAG_POLYMORPHIC) cp->flags |= NODE_FLAG_POLYMORPHIC;
    Symbol *sym = leaf_symbol(x);
    const coarrayinfo *coai = sym->coai;
    if (coai == nullptr) {
        display_error_message(MC_ERROR, 1907, find_symptr(sym));
        return 0;
    }
    if (coai->coshape_kind == COSHAPE_UNEVALUATED) {
        display_error_message(MC_ERROR, 5149, sym);
        return 0;
    }
    // An array named without subscripts cannot be coindexed; it has to be written as a section, as
    // in a(:)[2]. For a component, NEXT still being x shows that no subscripts were stepped over.
    bool whole_array = (dp->ntype == N_NAME && dp->rank != 0) ||
                       (dp->ntype == N_COMPONENT && first_daughter(d) && NEXT(first_daughter(d)) == x && xp->rank != 0);
    if (whole_array) {
        if (describable(d)) display_error_message(MC_ERROR, 5279, description_of(d));
        else display_error_message(MC_ERROR, 5280);
        return 0;
    }
    Image_number image;
    int32_t count = 0;
    // The cosubscripts are the siblings after the object; count is both their zero-based position
    // and, after the loop, their number.
    for (Inode s = NEXT(d); s != 0 && !is_selector_specifier(s); s = NEXT(s), ++count)
        if (!check_cosubscript(s, count, sym, coai, &image)) return 0;
    if (count != int32_t(coai->corank)) {
        display_error_message(MC_ERROR, 5150, int32_t(coai->corank), count, sym);
        return 0;
    }
    reduce_kind_and_length(xp->type, &kind, &length);
    SET_TYPE_INFO(c, xp->cdtype, xp->type, kind, length, dp->rank);
    cp->flags |= dp->flags & (NODE_FLAG_ALLOCATABLE | NODE_FLAG_POINTER);
    if (dp->rank != 0) cp->shape = dp->shape;
    cp->flags |= NODE_FLAG_COINDEXED;
    bool all_constant = image.known;
    bool image_known = all_constant && coai->coshape_kind == COSHAPE_EXPLICIT;
    // The comparison needs a positive num_images; otherwise any image number is accepted. A number
    // too large to represent counts as the largest 64-bit number and so exceeds any smaller image
    // count.
    if (image_known && num_images > 0 && image.image() > num_images) {
        if (describable(c)) display_error_message(MC_ERROR, 5259, description_of(c), image.image(), num_images);
        else display_error_message(MC_ERROR, 5260, image.image(), num_images);
        return 0;
    }
    // The four messages cover two choices: whether an image number could be formed, and whether
    // the object can be described in full or is identified by the first name found below it.
    if (all_constant && Warn_constant_coindexing) {
        bool d_ok = describable(c);
        if (image_known && d_ok) display_error_message(MC_WARNING, 5261, description_of(c), image.image());
        else if (image_known) display_error_message(MC_WARNING, 5262, first_name_below(c), image.image());
        else if (d_ok) display_error_message(MC_WARNING, 5263, description_of(c));
        else display_error_message(MC_WARNING, 5264, first_name_below(c));
    }
    return 1;
}
