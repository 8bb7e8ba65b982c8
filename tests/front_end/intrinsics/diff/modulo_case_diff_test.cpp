// MODULO of INTEGER scalars of every kind through the intrinsic dispatch
// entry, against gfortran 12's own constant folding: the MODULO rows of
// integer_fold_golden.inc (written by
// front_end/tools/make_integer_fold_golden.py), which the folder's test
// reads over one-element arrays.  Scalars are folded by the MODULO case
// itself, in 64 bits, so the same rows show its rule: the truncating
// remainder moved by P when the signs differ, 0 for the most negative
// value by -1, and a zero P refused (gfortran: "Argument 'P' of MODULO
// shall not be zero").  Every row agrees: refused by both, or folded by
// both to the same value.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "integer_fold_golden.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "expr/expr.h"

using namespace fold_driver;

namespace {

using integer_fold_golden::Golden_fold;
using integer_fold_golden::golden;

class ModuloCaseDiff : public intrinsic_fixture::Fold_symbols {};

using fold_row_diff::integer_code;
using fold_row_diff::sign_extended;

TEST_F(ModuloCaseDiff, IntegerScalarsAgreeWithGfortran)
{
    std::map<std::string, int> rows;
    int refused = 0;
    for (const Golden_fold &g : golden) {
        if (std::string(g.name) != "MODULO") continue;
        const int kind = std::atoi(g.type + 1);
        const uint32_t code = integer_code(kind);
        messages().clear();
        Inode ref = intrinsic_reference::reference(
            "MODULO", {int_scalar(code, sign_extended(g.x0, kind)), int_scalar(code, sign_extended(g.y0, kind))});
        const int32_t result = intrinsic_reference::evaluate(ref, EXPR_ORDINARY, 1);
        const bool ours_refused = fold_row_diff::in_error(result);
        const bool theirs_refused = fold_row_diff::gfortran_refused(g.diagnostic);
        const std::string what = std::string(g.type) + " " + std::to_string(sign_extended(g.x0, kind)) + ", " +
                                 std::to_string(sign_extended(g.y0, kind));
        ++rows[g.type];
        EXPECT_EQ(ours_refused, theirs_refused) << what << ": " << describe(messages());
        if (theirs_refused) {
            ++refused;
            EXPECT_EQ(sign_extended(g.y0, kind), 0) << what;
            EXPECT_EQ(messages().size(), 1u) << what;
            continue;
        }
        ASSERT_TRUE((tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0) << what;
        EXPECT_EQ(tree_node(ref)->cdtype, code) << what;
        EXPECT_EQ(get_iscalar(ref), sign_extended(g.r, kind)) << what;
        EXPECT_TRUE(messages().empty()) << what << ": " << describe(messages());
    }
    for (const auto &[type, count] : rows) std::printf("rows MODULO %s: %d\n", type.c_str(), count);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_GT(refused, 0);
}

}  // namespace
