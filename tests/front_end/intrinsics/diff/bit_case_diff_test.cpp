// The elemental bit generics by their generic names against gfortran's
// compile-time folding, each golden row a reference with the row's
// actuals (positional or by keyword, scalars and arrays, BOZ literals as
// the literal nodes the leaf evaluation leaves) evaluated through the
// intrinsic entry as a function reference is: on the final evaluation
// every row is folded with gfortran's kind and value, and on a trial the
// same, except that IBCLR and IBSET are typed and left unfolded.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bit_row_diff.h"
#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "types/sizes.h"

namespace {

using bit_row_diff::Argument;
using bit_row_diff::Golden_row;
using bit_row_diff::Outcome;
using bit_row_diff::actual_node;
using fold_row_diff::integer_code;
using fold_row_diff::sign_extended;

const Golden_row golden[] = {
#include "bit_case_golden.inc"
};

bool is_comparison(const std::string &name) { return name == "BGE" || name == "BGT" || name == "BLE" || name == "BLT"; }
bool is_counting(const std::string &name)
{
    return name == "LEADZ" || name == "TRAILZ" || name == "POPCNT" || name == "POPPAR";
}

class BitCaseGolden : public intrinsic_fixture::Fold_written {
protected:
    static Outcome evaluate_row(const Golden_row &row, int32_t final_flag)
    {
        intrinsic_fixture::written().clear();
        std::vector<intrinsic_reference::Actual> actuals;
        for (int k = 0; k < row.arguments; ++k) {
            const Argument &a = row.args[k];
            Inode v = actual_node(a);
            if (a.keyword[0] != '\0') actuals.emplace_back(a.keyword, v);
            else actuals.emplace_back(v);
        }
        if (row.kind_given)
            actuals.emplace_back("KIND", fold_driver::int_scalar(CD_INTEGER4, row.kind));
        Inode r = intrinsic_fixture::reference_of(intrinsic_reference::intrinsic(row.name), actuals);
        Outcome o{intrinsic_reference::evaluate(r, 0, final_flag), intrinsic_fixture::is_constant(r),
                  tree_node(r)->cdtype, {}, intrinsic_fixture::written_numbers()};
        if (!o.folded) return o;
        if (row.count == 0) {
            o.values.push_back(get_iscalar(r));
            return o;
        }
        const int64_t n = nelts_from_shape(tree_node(r)->shape);
        const size_t width = size_t(node_datum_size(r));
        const unsigned char *p = static_cast<const unsigned char *>(get_valuep(r));
        for (int64_t k = 0; k < n; ++k) {
            uint64_t w = 0;
            std::memcpy(&w, p + size_t(k) * width, width);
            o.values.push_back(sign_extended(w, int(width)));
        }
        return o;
    }
};

TEST_F(BitCaseGolden, EveryRowFoldsAsGfortranFoldsIt)
{
    std::map<std::string, int> rows;
    for (const Golden_row &row : golden) {
        ASSERT_EQ(row.diagnostic, 0) << row.name;
        ++rows[row.name];
        const std::string name = row.name;
        const uint32_t want_code =
            is_comparison(name) ? uint32_t(CD_LOGICAL4) : is_counting(name) ? uint32_t(CD_INTEGER4) : integer_code(row.kind);
        std::vector<int64_t> want;
        for (int k = 0; k < (row.count == 0 ? 1 : row.count); ++k) want.push_back(int64_t(row.result[k]));
        for (int32_t final_flag : {1, 0}) {
            SCOPED_TRACE(name + " row " + std::to_string(rows[name]) + " final " + std::to_string(final_flag));
            const Outcome o = evaluate_row(row, final_flag);
            EXPECT_EQ(o.result, 1) << intrinsic_fixture::lines();
            EXPECT_EQ(o.cdtype, want_code);
            // A BOZ argument of IAND, IOR and IEOR gives its note, on a
            // trial too (the folder gives it); nothing else speaks.
            for (int m : o.messages) EXPECT_EQ(m, 4803) << intrinsic_fixture::lines();
            if (final_flag == 0 && (name == "IBCLR" || name == "IBSET")) {
                EXPECT_FALSE(o.folded);
                continue;
            }
            ASSERT_TRUE(o.folded) << intrinsic_fixture::lines();
            EXPECT_EQ(o.values, want);
        }
    }
    for (const auto &[name, n] : rows) std::printf("%-8s %4d rows\n", name.c_str(), n);
    EXPECT_EQ(rows.size(), 21u);
}

}  // namespace
