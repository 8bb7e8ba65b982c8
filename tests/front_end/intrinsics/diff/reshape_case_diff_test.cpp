// RESHAPE against gfortran 12's own constant folding (reshape_case_golden.inc,
// written by front_end/tools/make_reshape_case_golden.py): rank-one constant
// SOURCEs of INTEGER 1 to 8, REAL and COMPLEX 4 and 8, LOGICAL(4) and
// CHARACTER(2) reshaped to shapes of ranks 1 to 3, with and without PAD and
// ORDER.  Each reference is evaluated as a function reference is, through
// evaluate_intrinsic_function with the final flag; every row must agree
// byte for byte (there is no deliberate difference in this table).
#include <gtest/gtest.h>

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

struct Golden_reshape {
    char type;  // I, R, Z, L, S (CHARACTER(2))
    int kind;
    int rank;
    int64_t shape[3];
    int64_t order[3];  // 0s: absent
    int source_count;
    const char *source;
    int pad_count;
    const char *pad;
    int diagnostic;
    const char *result;
};
const Golden_reshape golden[] = {
#include "reshape_case_golden.inc"
};

using shift_row_diff::bytes_from_hex;
using shift_row_diff::cdtype_of;

// The reference as written: SOURCE and SHAPE positional, PAD and ORDER by
// keyword.
Inode reference_of(const Golden_reshape &g)
{
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, intrinsic_reference::name_leaf(intrinsic_reference::intrinsic("RESHAPE")));
    auto add = [&](const char *keyword, Inode v) {
        v = intrinsic_reference::with_kind(v);
        PT_appsub(ref, keyword ? intrinsic_reference::keyword_argument(keyword, v) : v);
    };
    const uint32_t length = g.type == 'S' ? 2 : 0;
    const uint32_t code = cdtype_of(g.type, g.kind);
    add(nullptr, array<unsigned char>(code, bytes_from_hex(g.source), mkvshape(g.source_count), length));
    add(nullptr, array<int32_t>(CD_INTEGER4, std::vector<int32_t>(g.shape, g.shape + g.rank)));
    if (g.pad_count) add("PAD", array<unsigned char>(code, bytes_from_hex(g.pad), mkvshape(g.pad_count), length));
    if (g.order[0]) add("ORDER", array<int32_t>(CD_INTEGER4, std::vector<int32_t>(g.order, g.order + g.rank)));
    return ref;
}

class ReshapeCaseGolden : public Fold {};

TEST_F(ReshapeCaseGolden, AgreesWithGfortranThroughTheEntry)
{
    int agreed = 0;
    for (const Golden_reshape &g : golden) {
        messages().clear();
        ASSERT_EQ(g.diagnostic, 0);
        const std::string what = std::string(1, g.type) + std::to_string(g.kind) + " rank " + std::to_string(g.rank) +
                                 " at row " + std::to_string(&g - golden);
        Inode r = reference_of(g);
        ASSERT_EQ(intrinsic_reference::evaluate(r, EXPR_ORDINARY, 1), 1) << what << " " << describe(messages());
        ASSERT_NE(tree_node(r)->flags & NODE_FLAG_CONSTANT, 0u) << what;
        EXPECT_TRUE(messages().empty()) << what << " " << describe(messages());
        EXPECT_EQ(tree_node(r)->rank, uint32_t(g.rank)) << what;
        for (int d = 0; d < g.rank; ++d) EXPECT_EQ(extent_intrinsic(tree_node(r)->shape, d + 1), g.shape[d]) << what;
        const std::vector<unsigned char> want = bytes_from_hex(g.result);
        ASSERT_EQ(nelts_from_shape(tree_node(r)->shape) * node_datum_size(r), int64_t(want.size())) << what;
        const std::vector<unsigned char> got = elements<unsigned char>(r, int64_t(want.size()));
        EXPECT_EQ(got, want) << what;
        if (got == want) ++agreed;
    }
    EXPECT_EQ(agreed, int(sizeof golden / sizeof golden[0]));
}

} // namespace
