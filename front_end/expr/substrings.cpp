// Substrings c(l:u) of a character designator.
//
// The substring node has two daughters: the parent string and the range.
// The range was evaluated before (a substring range, or a section triplet
// where the parser could not tell the two apart) and holds in its length
// word what is known of the substring's length: -1 for the whole parent,
// -4 for "from the lower bound to the end" when constant and for "not
// known" otherwise.  This file turns that, with the parent's length, into
// the substring's length, checks the constant bounds against a known
// parent, and folds a substring of a constant parent into the value store.
//
// Bounds are compared as 64-bit integers; the resulting lengths always lie
// within the parent's, so they fit the 32-bit length word.
//
// One rewrite happens here: x%c(l:u) with c an array component reads, when
// the range is a triplet, as a section of the component, so the tree is
// rebuilt into a component reference whose part is that section.
#include <cstring>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/evnode.h"
#include "expr/expr.h"
#include "expr/operands.h"
#include "expr/substrings.h"
#include "expr/tree_queries.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

bool omitted(Inode bound) { return tree_node(bound)->ntype == N_DF; }

// The section of an array component written with a range, x%c(l:u): the
// component part becomes a section (c, range) of the component reference,
// evaluated in mode 0 like the reference rebuilt from it.
int rebuild_as_component_section(Inode node, Inode base, Inode range)
{
    Inode object = first_daughter_of(base);
    Inode component = NEXT(object);
    PT_orphan(component);
    PT_orphan(range);
    Inode section = PT_new2(N_SECTION, component, range);
    PT_addnext(base, section);
    if (!evnode(section, EXPR_ORDINARY)) return 0;
    PT_orphan(object);
    PT_addnext(base, object);
    PT_delete(base);
    PT_settype(node, N_COMPONENT);
    return evnode(node, EXPR_ORDINARY);
}

int report_absent_parent(Inode base)
{
    const bool pointer = flag(base, NODE_FLAG_POINTER);
    if (describable(base))
        display_error_message(MC_ERROR, pointer ? 4876 : 4877, description_of(base));
    else
        display_error_message(MC_ERROR, pointer ? 4878 : 4879);
    return 0;
}

int range_error(int number)
{
    display_error_message(MC_ERROR, number);
    return 0;
}

// The substring's length from the parent's length `parent` and the range;
// 0 after a bound error was reported.
int substring_length(Inode range, Inode lo, Inode up, int64_t parent, int64_t *length)
{
    const int64_t r = int32_t(tree_node(range)->length);
    const bool r_constant = flag(range, NODE_FLAG_CONSTANT);
    int64_t lv = 1, uv = 0;
    const bool lo_known = omitted(lo) || integer_constant_value(lo, &lv);
    const bool up_known = !omitted(up) && integer_constant_value(up, &uv);
    if (r_constant && flag(lo, NODE_FLAG_CONSTANT) && lo_known) {
        if (parent < 0) {
            if (omitted(up) && lv < 1) return range_error(3147);
            *length = r >= 0 ? r : LEN_NONE;
            return 1;
        }
        if (r == LEN_ASSUMED) {
            *length = parent;
        } else if (r == LEN_NONE) {
            // From the lower bound to the end: a bound past the end is an
            // empty substring.
            const int64_t t = parent - lv + 1;
            if (t > parent) return range_error(3147);
            *length = t < 0 ? 0 : t;
        } else if (r == 0) {
            *length = 0;
        } else {
            if (lv < 1) return range_error(3147);
            if (lv > parent) return range_error(3148);
            if (up_known && uv > parent) return range_error(3149);
            *length = r;
        }
        return 1;
    }
    if (r_constant) *length = r;
    else if (parent < 0) *length = LEN_NONE;
    else if (omitted(lo) && omitted(up)) *length = parent;
    else if (omitted(lo) && up_known) {
        if (uv > parent) return range_error(3149);
        if (uv < 1) return range_error(3150);
        *length = uv;
    } else if (lo_known && !omitted(lo) && omitted(up)) {
        if (lv > parent) return range_error(3148);
        if (lv < 1) return range_error(3147);
        *length = parent + 1 - lv;
    } else {
        *length = LEN_NONE;
    }
    return 1;
}

// The substring's value: each element's characters from the lower bound,
// `length` of them out of the parent's `parent`.
void fold(Inode node, Inode base, int64_t lower, int64_t length, int64_t parent)
{
    const Tree_node *p = tree_node(node);
    if (parent < 0) Panic("P: evsubstr - source chrlen < 0");
    const int64_t size = cdtype_size(p->cdtype, p->kind);
    const int64_t count = p->rank != 0 ? nelts_from_shape(p->shape) : 1;
    if (count <= 0) return;
    const auto *from = static_cast<const unsigned char *>(get_valuep(base));
    auto *to = static_cast<unsigned char *>(malloc90(size_t(count * length * size)));
    for (int64_t i = 0; i < count; ++i)
        std::memcpy(to + i * length * size, from + (lower - 1) * size + i * parent * size, size_t(length * size));
    store_valuep(node, to);
}

} // namespace

int evsubstr(Inode node, int)
{
    Inode base = first_daughter_of(node);
    Inode range = base != 0 ? NEXT(base) : 0;
    Inode lo = range != 0 ? first_daughter_of(range) : 0;
    Inode up = lo != 0 ? NEXT(lo) : 0;
    if (up == 0) Panic("P: evsubstr - substring without a range");
    Tree_node *b = tree_node(base);
    if (b->corank != 0) tree_node(node)->corank = b->corank;
    if (b->ntype == N_COMPONENT && b->rank != 0 && tree_node(range)->ntype == N_TRIPLET) {
        Inode part = NEXT(first_daughter_of(base));
        if (part != 0 && tree_node(part)->ntype == N_COMPONENT_NAME)
            return rebuild_as_component_section(node, base, range);
    }
    if (b->type != DT_CHARACTER) return range_error(3146);
    if (known_absent_value(base)) return report_absent_parent(base);
    const int64_t parent = int32_t(b->length);
    int64_t length = 0;
    if (!substring_length(range, lo, up, parent, &length)) return 0;
    b = tree_node(base);
    const uint32_t cdtype = b->cdtype, kind = b->kind, rank = b->rank, coindexed = b->flags & NODE_FLAG_COINDEXED;
    const Shapeptr shape = b->shape;
    SET_TYPE_INFO(node, cdtype, DT_CHARACTER, kind, uint32_t(int32_t(length)), rank);
    Tree_node *n = tree_node(node);
    if (rank != 0) n->shape = shape;
    n->flags |= coindexed;
    int64_t lower = 1;
    if (!flag(base, NODE_FLAG_CONSTANT) || !flag(range, NODE_FLAG_CONSTANT) || !flag(lo, NODE_FLAG_CONSTANT) ||
        (!omitted(lo) && !integer_constant_value(lo, &lower)))
        return 1;
    if (!readable_constant(base)) return 1;
    if (length != 0) fold(node, base, lower, length, parent);
    tree_node(node)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}
