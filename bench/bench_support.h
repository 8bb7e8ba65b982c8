// What the front end's benchmarks share: the one-time set-up of the string
// table, the tree, the value table and the kinds, and a node of a given
// type and shape.
#pragma once

#include <cstdint>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace bench_support {

// Sets up the front end's tables once per run.
inline void set_up()
{
    static bool done = false;
    if (done) return;
    done = true;
    inistr_();
    init_treelib();
    re_init_values_table();
    init_values();
    set_byte_kinds();
    set_default_kinds();
}

// A node of the node type with the cdtype, Fortran type, length, shape
// and rank; its flags as created.
inline Inode typed_node(uint32_t ntype, uint32_t code, uint32_t type, Shapeptr shape, int rank, uint32_t length = 0)
{
    Inode n = PT_create(ntype, 0);
    SET_TYPE_INFO(n, code, type, uint32_t(find_kind(code)), length, uint32_t(rank));
    tree_node(n)->shape = shape;
    return n;
}

}  // namespace bench_support
