#include "kinds.h"
#include "value_store.h"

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
