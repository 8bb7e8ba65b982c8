// CSHIFT, EOSHIFT and TRANSPOSE against gfortran 12's own constant folding
// (shift_case_golden.inc, written by front_end/tools/make_shift_case_golden.py):
// constant arrays of ranks 1 to 3 of INTEGER 1 to 8, REAL and COMPLEX 4 and
// 8, LOGICAL(4) and CHARACTER(2), shifted along every DIM and with DIM
// absent by scalar and array SHIFTs of every INTEGER kind (EOSHIFT with
// BOUNDARY absent, scalar or an array), and matrices of those types
// transposed.  Each reference is evaluated as a function reference is,
// through evaluate_intrinsic_function with the final flag; every row must
// agree byte for byte (there is no deliberate difference in this table).
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "expr/expr.h"
#include "fold_row_diff.h"
#include "shift_row_diff.h"
#include "intrinsic_reference.h"
#include "types/shape_store.h"
#include "types/sizes.h"

using namespace fold_driver;
using fold_row_diff::integer_code;

namespace {

struct Golden_shift {
    char function;  // C CSHIFT, E EOSHIFT, T TRANSPOSE
    char type;      // I, R, Z, L, S (CHARACTER(2))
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
const Golden_shift golden[] = {
#include "shift_case_golden.inc"
};

using shift_row_diff::bytes_from_hex;
using shift_row_diff::cdtype_of;
using shift_row_diff::scalar_of;
using shift_row_diff::shape_without;
using shift_row_diff::signed_value;

// The reference as written: ARRAY (MATRIX) positional, SHIFT, BOUNDARY and
// DIM by keyword.
Inode reference_of(const Golden_shift &g)
{
    const char *name = g.function == 'C' ? "CSHIFT" : g.function == 'E' ? "EOSHIFT" : "TRANSPOSE";
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, intrinsic_reference::name_leaf(intrinsic_reference::intrinsic(name)));
    auto add = [&](const char *keyword, Inode v) {
        v = intrinsic_reference::with_kind(v);
        PT_appsub(ref, keyword ? intrinsic_reference::keyword_argument(keyword, v) : v);
    };
    const uint32_t length = g.type == 'S' ? 2 : 0;
    const uint32_t code = cdtype_of(g.type, g.kind);
    add(nullptr, array<unsigned char>(code, bytes_from_hex(g.array), shape_without(g, 0), length));
    if (g.function == 'T') return ref;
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

class ShiftCaseGolden : public Fold {};

TEST_F(ShiftCaseGolden, AgreesWithGfortranThroughTheEntry)
{
    int agreed[3] = {0, 0, 0}, rows[3] = {0, 0, 0};
    for (const Golden_shift &g : golden) {
        messages().clear();
        ASSERT_EQ(g.diagnostic, 0);
        const int f = g.function == 'C' ? 0 : g.function == 'E' ? 1 : 2;
        ++rows[f];
        const std::string what = std::string(1, g.function) + " " + std::string(1, g.type) + std::to_string(g.kind) +
                                 " rank " + std::to_string(g.rank) + " dim " + std::to_string(g.dim) + " at row " +
                                 std::to_string(&g - golden);
        Inode r = reference_of(g);
        ASSERT_EQ(intrinsic_reference::evaluate(r, EXPR_ORDINARY, 1), 1) << what << " " << describe(messages());
        ASSERT_NE(tree_node(r)->flags & NODE_FLAG_CONSTANT, 0u) << what;
        EXPECT_TRUE(messages().empty()) << what << " " << describe(messages());
        EXPECT_EQ(tree_node(r)->cdtype, cdtype_of(g.type, g.kind)) << what;
        if (g.function == 'T') {
            EXPECT_EQ(extent_intrinsic(tree_node(r)->shape, 1), g.extent[1]) << what;
        }
        const std::vector<unsigned char> want = bytes_from_hex(g.result);
        ASSERT_EQ(nelts_from_shape(tree_node(r)->shape) * node_datum_size(r), int64_t(want.size())) << what;
        const std::vector<unsigned char> got = elements<unsigned char>(r, int64_t(want.size()));
        EXPECT_EQ(got, want) << what;
        if (got == want) ++agreed[f];
    }
    EXPECT_EQ(agreed[0], rows[0]) << "CSHIFT";
    EXPECT_EQ(agreed[1], rows[1]) << "EOSHIFT";
    EXPECT_EQ(agreed[2], rows[2]) << "TRANSPOSE";
}

} // namespace
