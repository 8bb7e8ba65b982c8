// MAXVAL and MINVAL against gfortran 12's own constant folding
// (maxminval_fold_golden.inc, written by
// front_end/tools/make_maxminval_fold_golden.py): constant arrays of the
// INTEGER kinds 1 to 8, REAL 4 and 8 and CHARACTER(2) of kind 1,
// whole and along each DIM of ranks 1 to 3 with zero extents, with array
// and scalar masks, each reference matched by f95_check_reductions and
// then folded.  Every row agrees bit for bit or is one of the deliberate
// differences below, held by its count: a line holding +0 and -0, where
// this system keeps the earlier of equal values and gfortran does not.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "core/node_types.h"
#include "core/type_codes.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/shape_store.h"
#include "types/sizes.h"

using namespace fold_driver;

namespace {

constexpr int LENGTH = 2;

struct Golden_maxminval {
    const char *function;
    char type;
    int kind;
    int rank;
    int64_t extent[3];
    int dim;
    int mask_form;  // 0 none, 1 scalar, 2 LOGICAL(4) array
    uint64_t mask[12];
    int n_in;
    uint64_t in[24];
    int diagnostic;
    int n_out;
    uint64_t out[12];
};
const Golden_maxminval golden[] = {
#include "maxminval_fold_golden.inc"
};

class MaxminvalGolden : public Fold {};

uint32_t cdtype_of(char type, int kind)
{
    switch (type) {
    case 'I': return fold_row_diff::integer_code(kind);
    case 'R': return kind == 4 ? CD_REAL4 : CD_REAL8;
    default: return kind == 1 ? CD_CHARACTER : CD_UCS4;
    }
}

Shapeptr shape_of(const Golden_maxminval &g)
{
    Shape_record r{g.rank, {}};
    for (int d = 0; d < g.rank; ++d) r.extent[d] = g.extent[d];
    return mkshape(r);
}

// The table's words as elements: integers cut to the kind, reals by their
// bits, one word a character of `kind` bytes.
Inode constant_array(const Golden_maxminval &g)
{
    const uint32_t code = cdtype_of(g.type, g.kind);
    const uint32_t length = g.type == 'C' ? LENGTH : 0;
    const Shapeptr s = shape_of(g);
    if (g.n_in == 0) return node(N_ARRAY_CONSTRUCTOR, code, s, length);
    return array<unsigned char>(code, fold_row_diff::word_bytes(g.in, g.n_in, size_t(g.kind)), s, length);
}

Inode mask_of(const Golden_maxminval &g)
{
    if (g.mask_form == 1) {
        Inode m = int_scalar(CD_LOGICAL4, int64_t(g.mask[0]));
        tree_node(m)->type = DT_LOGICAL;
        return m;
    }
    const Shapeptr s = shape_of(g);
    const int64_t n = nelts_from_shape(s);
    if (n == 0) return node(N_ARRAY_CONSTRUCTOR, CD_LOGICAL4, s);
    return array<int32_t>(CD_LOGICAL4, std::vector<int32_t>(g.mask, g.mask + n), s);
}

struct Outcome {
    bool constant = false;
    std::vector<uint64_t> words;  // as the table writes them
};

Outcome fold_row(const Golden_maxminval &g)
{
    std::memset(arg, 0, sizeof arg);
    std::memset(arg_present, 0, sizeof arg_present);
    Symbol *s = intrinsic_reference::intrinsic(g.function);
    Inode a = constant_array(g);
    Inode ref;
    Inode d = g.dim ? int_scalar(CD_INTEGER4, g.dim) : 0;
    Inode m = g.mask_form ? mask_of(g) : 0;
    if (d && m) ref = intrinsic_reference::reference(s, {a, {"DIM", d}, {"MASK", m}});
    else if (d) ref = intrinsic_reference::reference(s, {a, {"DIM", d}});
    else if (m) ref = intrinsic_reference::reference(s, {a, {"MASK", m}});
    else ref = intrinsic_reference::reference(s, {a});
    Outcome o;
    EXPECT_EQ(f95_check_reductions(s, ref, 1, maxval_interface, f95_maxval_interface), 1);
    evaluate_maxminval(ref, std::string(g.function) == "MAXVAL" ? N_GT : N_LT);
    const Tree_node *r = tree_node(ref);
    o.constant = (r->flags & NODE_FLAG_CONSTANT) != 0;
    if (!o.constant) return o;
    const uint32_t code = r->cdtype;
    if (r->rank == 0 && g.type != 'C') {
        fold_row_diff::append_scalar_words(o.words, ref, code);
        return o;
    }
    const int64_t n = r->rank == 0 ? 1 : nelts_from_shape(r->shape);
    if (n == 0) return o;
    const int64_t units = g.type == 'C' ? n * LENGTH : n;
    fold_row_diff::append_words(o.words, static_cast<const unsigned char *>(get_valuep(ref)), units, g.kind,
                                g.type == 'I');
    return o;
}

TEST_F(MaxminvalGolden, EveryRowAgreesOrIsADeliberateDifference)
{
    std::map<std::string, int> differences;
    int agreeing = 0;
    for (const Golden_maxminval &g : golden) {
        messages().clear();
        const std::string where = std::string(g.function) + " " + g.type + std::to_string(g.kind) + " rank " +
                                  std::to_string(g.rank) + " DIM " + std::to_string(g.dim) + " mask " +
                                  std::to_string(g.mask_form) + " first word " + std::to_string(g.in[0]);
        ASSERT_EQ(g.diagnostic, 0) << where;  // gfortran accepted every case
        const Outcome o = fold_row(g);
        ASSERT_TRUE(o.constant) << where;
        const std::vector<uint64_t> expected(g.out, g.out + g.n_out);
        ASSERT_EQ(o.words.size(), expected.size()) << where;
        if (o.words == expected) {
            ++agreeing;
            continue;
        }
        // Zeros of both signs in one line: +0 and -0 compare equal and
        // the earlier is kept, where gfortran takes the other.
        bool zero_sign = g.type == 'R';
        const uint64_t sign = g.kind == 4 ? 0x80000000u : 0x8000000000000000u;
        for (size_t k = 0; k < expected.size(); ++k)
            if (o.words[k] != expected[k] && ((o.words[k] | expected[k]) != sign || (o.words[k] & expected[k]) != 0))
                zero_sign = false;
        EXPECT_TRUE(zero_sign) << where << ": first word " << std::hex << o.words[0] << " against " << expected[0];
        if (zero_sign) ++differences[std::string(g.function) + " of +0 and -0"];
    }
    // Each by its count, in the table as generated.
    const std::map<std::string, int> expected_differences = {
        {"MAXVAL of +0 and -0", 1},
        {"MINVAL of +0 and -0", 2},
    };
    EXPECT_EQ(differences, expected_differences);
    EXPECT_EQ(agreeing + 3, int(std::size(golden)));
}

}  // namespace
