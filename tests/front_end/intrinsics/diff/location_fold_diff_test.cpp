// MAXLOC, MINLOC and FINDLOC against gfortran 12's own constant folding
// (location_fold_golden.inc, written by
// front_end/tools/make_location_fold_golden.py): constant arrays of ranks 1
// to 3, whole and along each DIM, with array and scalar masks and BACK, for
// the INTEGER kinds 1 to 8, REAL 4 and 8, CHARACTER and (FINDLOC) LOGICAL.
// Each reference is matched and folded as written, through the matcher.
// Every row agrees, or is one of the deliberate differences below, each
// held by its count and its own value:
// - a NaN first element of MAXLOC or MINLOC is kept (its position is the
//   result, as no ordered comparison with it succeeds); gfortran skips it;
// - a FINDLOC VALUE of another numeric type than ARRAY is compared by its
//   exact value; gfortran never matches it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"

using namespace fold_driver;

namespace {

struct Golden_location {
    const char *function;
    char type;  // I, R, L, S (CHARACTER(2))
    int kind;
    int rank;
    int64_t extent[3];
    int dim;
    int mask_form;  // 0 none, 1 scalar, 2 LOGICAL(4) array
    uint64_t mask[12];
    int back;  // 0 none, 1 true, 2 false
    int n_in;
    uint64_t in[12];
    char value_type;  // 0 none
    int value_kind;
    uint64_t value[2];
    int diagnostic;
    int n_out;
    uint64_t out[6];
};
const Golden_location golden[] = {
#include "location_fold_golden.inc"
};

uint32_t cdtype_of(char type, int kind)
{
    switch (type) {
    case 'I': return fold_row_diff::integer_code(kind);
    case 'L': return CD_LOGICAL4;
    case 'R': return kind == 4 ? CD_REAL4 : CD_REAL8;
    default: return CD_CHARACTER;
    }
}

Shapeptr shape_of(const Golden_location &g)
{
    Shape_record r{g.rank, {}};
    for (int d = 0; d < g.rank; ++d) r.extent[d] = g.extent[d];
    return mkshape(r);
}

int64_t element_count(const Golden_location &g)
{
    int64_t n = 1;
    for (int d = 0; d < g.rank; ++d) n *= g.extent[d];
    return n;
}

Inode array_of(const Golden_location &g)
{
    const uint32_t code = cdtype_of(g.type, g.kind);
    const Shapeptr s = shape_of(g);
    const int64_t n = element_count(g);
    const uint32_t length = g.type == 'S' ? 2 : 0;
    if (n == 0) return intrinsic_reference::with_kind(node(N_ARRAY_CONSTRUCTOR, code, s, length));
    const size_t width = g.type == 'S' ? 2 : size_t(g.kind);
    return array<unsigned char>(code, fold_row_diff::word_bytes(g.in, n, width), s, length);
}

Inode value_of(const Golden_location &g)
{
    const uint64_t w = g.value[0];
    switch (g.value_type) {
    case 'I': {
        return int_scalar(cdtype_of('I', g.value_kind), fold_row_diff::sign_extended(w, g.value_kind));
    }
    case 'L': return int_scalar(CD_LOGICAL4, int64_t(w));
    case 'R':
        return g.value_kind == 4 ? real_scalar(std::bit_cast<float>(uint32_t(w))) : double_scalar(std::bit_cast<double>(w));
    default: {
        const char text[2] = {char(w & 0xFF), char(w >> 8)};
        return text_scalar(std::string(text, 2));
    }
    }
}

// The reference as written: ARRAY and VALUE positional, DIM, MASK and BACK
// by keyword.
Inode reference_of(Symbol *s, const Golden_location &g)
{
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, intrinsic_reference::name_leaf(s));
    auto add = [&](const char *keyword, Inode v) {
        v = intrinsic_reference::with_kind(v);
        PT_appsub(ref, keyword ? intrinsic_reference::keyword_argument(keyword, v) : v);
    };
    add(nullptr, array_of(g));
    if (g.value_type != '0') add(nullptr, value_of(g));
    if (g.dim) add("DIM", int_scalar(CD_INTEGER4, g.dim));
    if (g.mask_form == 1) add("MASK", int_scalar(CD_LOGICAL4, int64_t(g.mask[0])));
    if (g.mask_form == 2) {
        std::vector<int32_t> m(g.mask, g.mask + element_count(g));
        add("MASK", array<int32_t>(CD_LOGICAL4, m, shape_of(g)));
    }
    if (g.back) add("BACK", int_scalar(CD_LOGICAL4, g.back == 1 ? 1 : 0));
    return ref;
}

// The positions folded, or none when the reference was refused or left
// unfolded.
bool fold_row(const Golden_location &g, std::vector<uint64_t> *positions)
{
    const std::string f = g.function;
    Symbol *s = intrinsic_reference::intrinsic(f);
    Inode r = reference_of(s, g);
    const int32_t valid = f == "FINDLOC" ? check_findloc(s, r, 1) : check_maxminloc(s, r, 1);
    if (!valid || (tree_node(r)->flags & NODE_FLAG_CONSTANT) == 0) return false;
    if (tree_node(r)->shape == 0) {
        positions->push_back(uint64_t(get_iscalar(r)));
        return true;
    }
    const int64_t n = nelts_from_shape(tree_node(r)->shape);
    for (int32_t v : elements<int32_t>(r, n)) positions->push_back(uint64_t(int64_t(v)));
    return true;
}

bool nan_element(const Golden_location &g)
{
    if (g.type != 'R') return false;
    for (int k = 0; k < g.n_in; ++k)
        if (g.kind == 4 ? std::isnan(std::bit_cast<float>(uint32_t(g.in[k]))) : std::isnan(std::bit_cast<double>(g.in[k])))
            return true;
    return false;
}

class LocationGolden : public Fold {};

TEST_F(LocationGolden, AgreesWithGfortranOrDiffersAsDecided)
{
    int agreed = 0, nan_rows = 0, other_type_rows = 0;
    for (const Golden_location &g : golden) {
        messages().clear();
        ASSERT_EQ(g.diagnostic, 0);
        std::vector<uint64_t> got;
        const bool folded = fold_row(g, &got);
        const std::string what = std::string(g.function) + " " + g.type + std::to_string(g.kind) + " rank " +
                                 std::to_string(g.rank) + " dim " + std::to_string(g.dim) + " mask " +
                                 std::to_string(g.mask_form) + " back " + std::to_string(g.back) + " at row " +
                                 std::to_string(&g - golden);
        ASSERT_TRUE(folded) << what << " " << describe(messages());
        const std::vector<uint64_t> want(g.out, g.out + g.n_out);
        if (got == want) {
            ++agreed;
            continue;
        }
        // The deliberate differences, each with the value this system
        // gives.
        if (nan_element(g)) {
            ++nan_rows;
            EXPECT_EQ(std::isnan(g.kind == 4 ? double(std::bit_cast<float>(uint32_t(g.in[0])))
                                             : std::bit_cast<double>(g.in[0])),
                      true)
                << what;
            EXPECT_EQ(got, (std::vector<uint64_t>{1})) << what;
        } else if (g.value_type != g.type) {
            ++other_type_rows;
            EXPECT_EQ(want, (std::vector<uint64_t>{0})) << what;
            EXPECT_NE(got, (std::vector<uint64_t>{0})) << what;
        } else {
            ADD_FAILURE() << what << ": gfortran folds a different position";
        }
    }
    // MAXLOC and MINLOC of [NaN, 2.0, 3.0] in both kinds; FINDLOC([1, 2, 3],
    // 2.0) and FINDLOC([1.0, 2.0, 3.0], 3).
    EXPECT_EQ(nan_rows, 4);
    EXPECT_EQ(other_type_rows, 2);
    EXPECT_EQ(agreed, int(sizeof golden / sizeof golden[0]) - 6);
}

} // namespace
