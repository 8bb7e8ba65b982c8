// The numeric model inquiries against gfortran 12's own constant folding
// (model_inquiry_golden.inc, written by
// front_end/tools/make_model_inquiry_golden.py): each row is a reference
// to the inquiry over a constant scalar or two-element array of the row's
// type and kind, with KIND= where the row has one, evaluated through the
// intrinsic entry in a constant expression under the byte kind numbering
// (gfortran's).  An outcome is "in error" when the evaluation failed or
// gave a message of class 3 or 4; gfortran's when it refused the constant.
// Outcomes agree when both are in error or neither is, and values agree
// bit for bit.  No row differs, so the deviation table is empty.  The half
// and double-double kinds have no gfortran counterpart and are not
// compared; their values are checked in cases_model_test.cpp.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <map>
#include <string>

#include "constant_fold_driver.h"
#include "expr/expr.h"
#include "fold_row_diff.h"
#include "intrinsic_reference.h"

using namespace fold_driver;

namespace {

struct Golden_inquiry {
    const char *name;
    char type;  // 'I', 'R' or 'C'
    int kind;   // bytes
    int rank;   // 0, or 1 for two elements
    int kind_argument;  // bytes, 0 none
    int diagnostic;
    uint64_t result;
};
const Golden_inquiry golden[] = {
#include "model_inquiry_golden.inc"
};

using fold_row_diff::gfortran_refused;
using fold_row_diff::in_error;
using fold_row_diff::integer_code;
using fold_row_diff::numeric_code;

// The argument of a row: elements 1 (and 2) of its type and kind.
Inode argument(const Golden_inquiry &g)
{
    const uint32_t code = numeric_code(g.type, g.kind);
    if (g.rank == 0) {
        if (g.type == 'I') return int_scalar(code, 1);
        if (g.type == 'R') return g.kind == 4 ? real_scalar(1.0f) : double_scalar(1.0);
        return g.kind == 4 ? complex_scalar(1.0f, 0.0f) : dcomplex_scalar(1.0, 0.0);
    }
    switch (code) {
    case CD_INTEGER1: return array<int8_t>(code, {1, 2});
    case CD_INTEGER2: return array<int16_t>(code, {1, 2});
    case CD_INTEGER4: return array<int32_t>(code, {1, 2});
    case CD_INTEGER8: return array<int64_t>(code, {1, 2});
    case CD_REAL4: return array<float>(code, {1.0f, 2.0f});
    case CD_REAL8: return array<double>(code, {1.0, 2.0});
    case CD_COMPLEX4: return array<float>(code, {1.0f, 0.0f, 2.0f, 0.0f}, mkvshape(2));
    default: return array<double>(code, {1.0, 0.0, 2.0, 0.0}, mkvshape(2));
    }
}

struct Outcome {
    bool error;
    uint64_t value;
};

class ModelInquiryDiff : public Fold {
protected:
    Outcome evaluate(const Golden_inquiry &g)
    {
        messages().clear();
        Inode ref = g.kind_argument
                        ? intrinsic_reference::reference(g.name, {argument(g), int_scalar(CD_INTEGER4, g.kind_argument)})
                        : intrinsic_reference::reference(g.name, {argument(g)});
        const int32_t result = intrinsic_reference::evaluate(ref, EXPR_CONSTANT, 1);
        Outcome o{in_error(result), 0};
        if (o.error) return o;
        EXPECT_TRUE((tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0) << g.name;
        EXPECT_EQ(tree_node(ref)->rank, 0u) << g.name;
        const uint32_t code = tree_node(ref)->cdtype;
        if (code == CD_REAL4) o.value = std::bit_cast<uint32_t>(get_fscalar(ref));
        else if (code == CD_REAL8) o.value = std::bit_cast<uint64_t>(get_dscalar(ref));
        else o.value = uint64_t(get_iscalar(ref));
        return o;
    }
};

TEST_F(ModelInquiryDiff, AgreesWithGfortranOutsideTheDeviations)
{
    // No row differs: every inquiry, kind and KIND= agrees, STORAGE_SIZE's
    // overflow of a one-byte result (128 bits of a COMPLEX(8)) included.
    const std::map<std::string, int> expected = {};
    std::map<std::string, int> found, rows;
    int compared = 0;
    for (const Golden_inquiry &g : golden) {
        const Outcome o = evaluate(g);
        ++rows[g.name];
        const bool refused = gfortran_refused(g.diagnostic);
        std::string why;
        if (refused != o.error) why = std::string(g.name) + ": error or not";
        else if (!refused && o.value != g.result) why = std::string(g.name) + " " + g.type + ": value";
        if (!why.empty()) {
            ++found[why];
            ADD_FAILURE() << why << ": " << g.name << "(" << g.type << g.kind << ", rank " << g.rank << ", KIND "
                          << g.kind_argument << ") gfortran 0x" << std::hex << g.result << " here 0x" << o.value
                          << " " << describe(messages());
            continue;
        }
        ++compared;
    }
    EXPECT_EQ(found, expected);
    for (const auto &[name, n] : rows) std::printf("%-12s %4d rows\n", name.c_str(), n);
    EXPECT_EQ(compared, int(sizeof golden / sizeof golden[0]));
}

}  // namespace
