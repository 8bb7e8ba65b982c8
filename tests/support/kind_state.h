// Test support: the kind state as it stands before any information file
// is read, put back between tests, and constant nodes for kind expressions.
#pragma once

#include <algorithm>
#include <cstring>

#include "types/kinds.h"
#include "core/parse_tree.h"
#include "types/value_store.h"

inline void reset_kind_state()
{
    std::memset(cdtype_info, 0, sizeof cdtype_info);
    for (int32_t *m : {ikindmap, lkindmap}) std::fill(m, m + 9, 0);
    for (int32_t *m : {rkindmap, ckindmap}) std::fill(m, m + 17, 0);
    const int32_t seq[4] = {1, 2, 3, 4}, rseq[4] = {1, 2, 3, 16};
    for (int i = 0; i < 4; ++i) ikinds[i] = lkinds[i] = ckinds[i] = seq[i], rkinds[i] = rseq[i];
    real16_kind = 16, real32_kind = 1, real64_kind = 2, ddreal_kind = 3;
    default_char_kind = 1;
    ikindmap_base = lkindmap_base = rkindmap_base = 0;
    default_integer = 3, default_real = 4, default_double = 5, default_logical = 7;
    default_complex = 8, default_dcomplex = 9, default_character = 10;
    default_integer_kind = 3, default_real_kind = 1, default_double_kind = 2;
    default_logical_kind = 3, default_dcomplex_kind = 2;
    i8_kind = 1, i32_kind = 3, i64_kind = 4, offset_kind = 3, chrlen_kind = 3, ctype_bool = -1;
    i8_option = r8_option = 0;
    default_kind_i = default_kind_l = default_kind_r = default_kind_d = 0;
}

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
