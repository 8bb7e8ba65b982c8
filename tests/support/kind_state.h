// Test support: constant nodes for kind expressions (the kind state is put
// back between tests with reset_kinds).
#pragma once

#include <algorithm>
#include <cstring>

#include "types/kinds.h"
#include "core/parse_tree.h"
#include "types/value_store.h"


// A constant INTEGER node holding value (or, with constant false, one whose
// constant flag is clear), of the given type word and rank.
inline Inode integer_node(int64_t value, bool constant = true, uint32_t type = 1, uint32_t rank = 0)
{
    Inode n = PT_create(114, 0);
    Tree_node *p = tree_node(n);
    p->type = type;
    p->rank = rank;
    p->flags = constant ? NODE_FLAG_CONSTANT : 0;
    store_iscalar(n, value);
    return n;
}
