// Weak stand-ins for the atomic and collective checkers while they are
// not in the tree: each refuses the call silently and each descriptor is
// empty.  The real definitions, where present, take precedence; this file
// goes when they are in.
#include "intrinsics/arg_checks.h"

__attribute__((weak)) int32_t check_atomic_subroutine(Symbol *, Inode, int32_t, Atomic_descriptor) { return 0; }
__attribute__((weak)) int32_t check_collective(Symbol *, Inode, int32_t, Collective_descriptor) { return 0; }

__attribute__((weak)) extern const Atomic_descriptor atomic_add_sub{}, atomic_and_sub{}, atomic_cas_sub{},
    atomic_define_sub{}, atomic_fetch_add_sub{}, atomic_fetch_and_sub{}, atomic_fetch_or_sub{},
    atomic_fetch_xor_sub{}, atomic_or_sub{}, atomic_ref_sub{}, atomic_xor_sub{};
__attribute__((weak)) extern const Collective_descriptor co_broadcast_sub{}, co_max_sub{}, co_min_sub{},
    co_reduce_sub{}, co_sum_sub{};
