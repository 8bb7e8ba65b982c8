#include "kinds.h"

#include "alloc.h"
#include "diagnostics.h"
#include "parse_tree.h"
#include "type_spec.h"

// Initial values; the first information file read may change them.
int32_t default_integer = 3, default_real = 4, default_double = 5, default_logical = 7,
        default_complex = 8, default_dcomplex = 9;
int32_t default_integer_kind = 4, default_real_kind = 4, default_double_kind = 8,
        default_logical_kind = 4;

// ---------------------------------------------------------------------------
// Kind-numbering state: the sequential numbering, with the maps and the
// property records still empty until the kind settings are fixed.

Cdtype_info_record cdtype_info[CDTYPE_CODES];
int32_t default_char_kind = 1;
int32_t ikindmap_base = 0, lkindmap_base = 0, rkindmap_base = 0;
int32_t ikindmap[9], lkindmap[9], rkindmap[17], ckindmap[17];

namespace {

constexpr uint32_t DTYPE_INTEGER = 1, DTYPE_REAL = 2, DTYPE_CHARACTER = 3, DTYPE_LOGICAL = 4,
                   DTYPE_COMPLEX = 5, DTYPE_DOUBLE = 6, DTYPE_LABEL = 13, DTYPE_BOZ = 14,
                   DTYPE_37 = 37;

int32_t map_entry(const int32_t *map, int32_t base, int entries, int32_t kind)
{
    int64_t i = int64_t(kind) - base;
    return i >= 0 && i < entries ? map[i] : 0;
}

} // namespace

uint32_t resolve_kind(uint32_t type, int32_t kind)
{
    if (type_is_derived(type)) return type;
    if (kind < 0) {
        // A KIND expression counts by its value when it is a constant
        // scalar INTEGER that is no procedure, pointer or allocatable.
        Inode node = expression_of(kind);
        const Tree_node *n = tree_node(node);
        if (n->type == DTYPE_INTEGER && (n->flags & NODE_FLAG_CONSTANT) != 0 &&
            (n->flags & 0xCu) == 0 && n->rank == 0)
            kind = int32_t(get_iscalar(node));
    }
    switch (type) {
    case DTYPE_INTEGER:
    case DTYPE_BOZ:
        return kind == 0 ? uint32_t(default_integer)
                         : uint32_t(map_entry(ikindmap, ikindmap_base, 9, kind));
    case DTYPE_REAL:
        return kind == 0 ? uint32_t(default_real)
                         : uint32_t(map_entry(rkindmap, rkindmap_base, 17, kind));
    case DTYPE_CHARACTER:
        if (kind == 0 || kind == default_char_kind) return 10;
        for (uint32_t code = 21; code <= 23; ++code)
            if (kind == cdtype_info[code].kind) return code;
        return 0;
    case DTYPE_LOGICAL:
        return kind == 0 ? uint32_t(default_logical)
                         : uint32_t(map_entry(lkindmap, lkindmap_base, 9, kind));
    case DTYPE_COMPLEX:
        return kind == 0 ? uint32_t(default_complex)
                         : uint32_t(map_entry(ckindmap, rkindmap_base, 17, kind));
    case DTYPE_DOUBLE: return uint32_t(default_double);
    case DTYPE_LABEL: return 19;
    case DTYPE_37: return 20;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// The value store.

namespace {

constexpr uint32_t VALUE_BUCKETS = 1024;
constexpr int32_t VALUE_BUCKET_STEP = 500;

struct Value_record {
    uint32_t node;     // the Inode whose value this is
    uint64_t payload;
};

Value_record *vnode[VALUE_BUCKETS];
int32_t max_values[VALUE_BUCKETS];
int32_t n_used[VALUE_BUCKETS];

// The index of the node's record in its bucket, or -1.
int32_t find_value(Inode node)
{
    uint32_t b = node & (VALUE_BUCKETS - 1);
    for (int32_t i = 0; i < n_used[b]; ++i)
        if (vnode[b][i].node == node) return i;
    return -1;
}

// The node's record, created when it has none.
Value_record *get_unused(Inode node)
{
    uint32_t b = node & (VALUE_BUCKETS - 1);
    if (vnode[b] == nullptr) {
        vnode[b] = static_cast<Value_record *>(malloc90(sizeof(Value_record) * VALUE_BUCKET_STEP));
        max_values[b] = VALUE_BUCKET_STEP;
    }
    int32_t i = find_value(node);
    if (i >= 0) return &vnode[b][i];
    if (n_used[b] == max_values[b]) {
        max_values[b] += VALUE_BUCKET_STEP;
        vnode[b] = static_cast<Value_record *>(
            realloc90(vnode[b], sizeof(Value_record) * uint64_t(max_values[b])));
    }
    Value_record *r = &vnode[b][n_used[b]++];
    r->node = node;
    return r;
}

} // namespace

void store_iscalar(Inode node, int64_t value)
{
    get_unused(node)->payload = uint64_t(value);
}

int64_t get_iscalar(Inode node)
{
    int32_t i = find_value(node);
    if (i < 0) Panic("Cannot find value for node $N", node);
    return int64_t(vnode[node & (VALUE_BUCKETS - 1)][i].payload);
}

int32_t value_exists(Inode node)
{
    return find_value(node) >= 0 ? 1 : 0;
}
