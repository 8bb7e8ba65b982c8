// Constant fetch for mixed-kind folding: the value of a constant scalar
// node widened to the wider floating format a folder computes in (a
// double, a double-double pair, one double part of a CMPLX result).  Every
// widening of a REAL value is exact; an INTEGER is rounded to the nearest
// double; a BOZ constant gives its bits.
#include "intrinsics/folding.h"

#include <cstring>

#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"
#include "types/value_store.h"

double get_cvt_dscalar(Inode node)
{
    switch (tree_node(node)->cdtype) {
    case CD_REAL4: return double(get_fscalar(node));
    // A half value is held as the single of equal value.
    case CD_HREAL: return double(get_hscalar(node));
    default: return get_dscalar(node);
    }
}

DDReal get_cvt_ddscalar(Inode node)
{
    switch (tree_node(node)->cdtype) {
    case CD_DDREAL: return get_ddscalar(node);
    case CD_REAL8: return DDReal{get_dscalar(node), 0.0};
    case CD_REAL4: return DDReal{double(get_fscalar(node)), 0.0};
    case CD_HREAL: return DDReal{double(get_hscalar(node)), 0.0};
    default: break;
    }
    semerr("P: Bad cdtype");
    return DDReal{0.0, 0.0};
}

int32_t fetch_dscalar(int32_t result_cdtype, double *part, Inode argument)
{
    const Tree_node *p = tree_node(argument);
    const uint32_t code = p->cdtype;
    if (p->type == DT_BOZ) {
        if (code != CD_INTEGER8) {
            // The constant's own width, which is not always 32 bits.
            display_error_message(MC_ERROR, 4365, "CMPLX", uint32_t(bit_size_intrinsic(code)),
                                  cdtype_name(uint32_t(result_cdtype)));
            return 0;
        }
        // Held in 8 bytes, the constant has no bits above its width to
        // clear: its value is its bits.
        const int64_t bits = get_iscalar(argument);
        std::memcpy(part, &bits, sizeof *part);
        return 1;
    }
    switch (code) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        *part = double(get_iscalar(argument));
        return 1;
    case CD_REAL4: *part = double(get_fscalar(argument)); return 1;
    case CD_REAL8: *part = get_dscalar(argument); return 1;
    case CD_HREAL: *part = double(get_hscalar(argument)); return 1;
    // Only the high part: the result's part is a double.
    case CD_DDREAL: *part = get_ddscalar(argument).hi; return 1;
    default: break;
    }
    semerr("P: Impossible cdtype");
    return 0;
}
