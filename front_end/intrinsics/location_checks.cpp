// MAXLOC, MINLOC and FINDLOC references: the choice between the descriptor
// with DIM and the one without, the match through it, and the matched
// arguments brought into one layout whichever descriptor matched
// (intrinsics/arg_checks.h); the notes and the fold follow
// (intrinsics/location_folding.cpp).
#include "intrinsics/arg_checks.h"

#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/location_checks.h"
#include "symbols/symbols.h"

int32_t check_maxminloc(Symbol *intrinsic, Inode reference, int32_t final_flag)
{
    int32_t matched;
    if (maxminloc_takes_dim(reference)) {
        if (f90_option && final_flag == 1) display_error_message(MC_EXTENSION_ZUN, 3904, intrinsic->name);
        matched = check_transformational(intrinsic, reference, final_flag, hpf_maxloc_interface);
    } else {
        matched = check_transformational(intrinsic, reference, final_flag, maxloc_interface);
        // MASK, KIND and BACK of the match without DIM, each one entry on.
        make_room_for_dim(LOC_DIM, LOC_BACK);
    }
    if (!matched) return 0;
    return maxminloc_after_match(intrinsic, reference, final_flag);
}

int32_t check_findloc(Symbol *intrinsic, Inode reference, int32_t final_flag)
{
    const bool with_dim = findloc_takes_dim(reference) != 0;
    if (!check_transformational(intrinsic, reference, final_flag,
                                with_dim ? findloc_dim_interface : findloc_nodim_interface))
        return 0;
    if (!with_dim) make_room_for_dim(FINDLOC_DIM, FINDLOC_BACK);
    return findloc_after_match(intrinsic, reference, final_flag);
}
