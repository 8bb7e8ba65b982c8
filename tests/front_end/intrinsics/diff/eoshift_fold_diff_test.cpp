// EOSHIFT against gfortran 12's own constant folding (eoshift_fold_golden.inc,
// written by front_end/tools/make_eoshift_fold_golden.py): constant arrays
// of ranks 1 to 3 of INTEGER 1 to 8, REAL and COMPLEX 4 and 8, LOGICAL(4)
// and CHARACTER(2), along every DIM and with DIM absent, with scalar and
// array SHIFTs of every INTEGER kind and BOUNDARY absent, scalar or an
// array.  Each reference is matched and folded as written, through the
// matcher; every row must agree byte for byte (there is no deliberate
// difference in this table).
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "shift_row_diff.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/sizes.h"

using namespace fold_driver;
using fold_row_diff::integer_code;

namespace {

struct Golden_eoshift {
    char type;  // I, R, Z, L, S (CHARACTER(2))
    int kind;
    int rank;
    int64_t extent[3];
    int dim;         // 0 absent
    int shift_kind;  // 1, 2, 4, 8
    int shift_array;
    int boundary;  // 0 absent, 1 scalar, 2 array
    const char *array;
    const char *shift;
    const char *boundary_bytes;
    int diagnostic;
    const char *result;
};
const Golden_eoshift golden[] = {
#include "eoshift_fold_golden.inc"
};

using shift_row_diff::bytes_from_hex;
using shift_row_diff::cdtype_of;
using shift_row_diff::scalar_of;
using shift_row_diff::shape_without;
using shift_row_diff::signed_value;

// The reference as written: ARRAY positional, SHIFT, BOUNDARY and DIM by
// keyword.
Inode reference_of(Symbol *s, const Golden_eoshift &g)
{
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, intrinsic_reference::name_leaf(s));
    auto add = [&](const char *keyword, Inode v) {
        v = intrinsic_reference::with_kind(v);
        PT_appsub(ref, keyword ? intrinsic_reference::keyword_argument(keyword, v) : v);
    };
    const uint32_t length = g.type == 'S' ? 2 : 0;
    const uint32_t code = cdtype_of(g.type, g.kind);
    add(nullptr, array<unsigned char>(code, bytes_from_hex(g.array), shape_without(g, 0), length));
    const std::vector<unsigned char> shift = bytes_from_hex(g.shift);
    if (g.shift_array)
        add("SHIFT", array<unsigned char>(integer_code(g.shift_kind), shift, shape_without(g, g.dim ? g.dim : 1)));
    else
        add("SHIFT", int_scalar(integer_code(g.shift_kind), signed_value(shift, 0, g.shift_kind)));
    const std::vector<unsigned char> boundary = bytes_from_hex(g.boundary_bytes);
    if (g.boundary == 1) add("BOUNDARY", scalar_of(g.type, g.kind, boundary));
    if (g.boundary == 2)
        add("BOUNDARY", array<unsigned char>(code, boundary, shape_without(g, g.dim ? g.dim : 1), length));
    if (g.dim) add("DIM", int_scalar(CD_INTEGER4, g.dim));
    return ref;
}

class EoshiftGolden : public Fold {};

TEST_F(EoshiftGolden, AgreesWithGfortran)
{
    Symbol *s = intrinsic_reference::intrinsic("EOSHIFT");
    int agreed = 0;
    for (const Golden_eoshift &g : golden) {
        messages().clear();
        ASSERT_EQ(g.diagnostic, 0);
        const std::string what = std::string(1, g.type) + std::to_string(g.kind) + " rank " + std::to_string(g.rank) +
                                 " dim " + std::to_string(g.dim) + " at row " + std::to_string(&g - golden);
        Inode r = reference_of(s, g);
        ASSERT_EQ(check_transformational(s, r, 1, eoshift_interface), 1) << what << " " << describe(messages());
        ASSERT_EQ(evaluate_eoshift(r), 1) << what << " " << describe(messages());
        ASSERT_NE(tree_node(r)->flags & NODE_FLAG_CONSTANT, 0u) << what;
        EXPECT_TRUE(messages().empty()) << what << " " << describe(messages());
        const std::vector<unsigned char> want = bytes_from_hex(g.result);
        ASSERT_EQ(nelts_from_shape(tree_node(r)->shape) * node_datum_size(r), int64_t(want.size())) << what;
        const std::vector<unsigned char> got = elements<unsigned char>(r, int64_t(want.size()));
        EXPECT_EQ(got, want) << what;
        if (got == want) ++agreed;
    }
    EXPECT_EQ(agreed, int(sizeof golden / sizeof golden[0]));
}

} // namespace
