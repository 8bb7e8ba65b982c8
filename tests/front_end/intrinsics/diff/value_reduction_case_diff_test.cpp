// MAXVAL, MINVAL, IALL, IANY, IPARITY and NORM2 by their generic names
// against gfortran 12's own constant folding: the rows of
// maxminval_fold_golden.inc (front_end/tools/make_maxminval_fold_golden.py)
// and those of reduction_fold_golden.inc
// (written by front_end/tools/make_reduction_fold_golden.py) of those four
// functions, each a reference with ARRAY, DIM= and MASK= as the row gives
// them, evaluated through the intrinsic entry as a function reference is,
// on the final evaluation and on a trial (both fold).  The bit reductions
// agree bit for bit; NORM2 of single and double agrees within one unit of
// the last place (the run-time routine, which scales and sums in its own
// order, against gfortran's correctly rounded norm), except the deliberate
// difference held by its count: a norm beyond the kind's range, which
// gfortran folds to an infinity silently and this system refuses with
// 4297, leaving the reference not constant.  MAXVAL and MINVAL agree bit
// for bit but for a line holding +0 and -0, where the earlier of equal
// values is kept and gfortran takes the other, each held by its count; a
// CHARACTER ARRAY has its extension note 4422 on the final evaluation.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "core/type_codes.h"
#include "fold_row_diff.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "types/sizes.h"

#include "reduction_fold_golden.h"

using namespace fold_driver;
using fold_row_diff::append_scalar_words;
using fold_row_diff::append_words;
using fold_row_diff::infinite;

namespace {

using reduction_fold_golden::Golden_reduction;
using reduction_fold_golden::golden;

class ValueReductionCaseGolden : public Fold {};

Shapeptr shape_of(const Golden_reduction &g)
{
    Shape_record r{0, {}};
    for (int d = 0; d < g.rank; ++d) r.extent[r.rank++] = g.extent[d];
    return mkshape(r);
}

bool is_ours(const std::string &f) { return f == "IALL" || f == "IANY" || f == "IPARITY" || f == "NORM2"; }

struct Outcome {
    int32_t status;
    bool constant;
    std::vector<uint64_t> words;
};

Outcome evaluate_row(const Golden_reduction &g, int32_t final_flag)
{
    const uint32_t code = fold_row_diff::numeric_code(g.type, g.kind);
    const Shapeptr shape = shape_of(g);
    const int64_t n = nelts_from_shape(shape);
    Inode a = n == 0 ? node(N_ARRAY_CONSTRUCTOR, code, shape)
                     : array<unsigned char>(code, fold_row_diff::word_bytes(g.in, g.n_in, size_t(g.kind)), shape);
    std::vector<intrinsic_reference::Actual> actuals{a};
    if (g.dim) actuals.emplace_back("DIM", int_scalar(CD_INTEGER4, g.dim));
    if (g.mask_form == 1) actuals.emplace_back("MASK", int_scalar(CD_LOGICAL4, int64_t(g.mask[0])));
    if (g.mask_form == 2) {
        std::vector<int32_t> m(g.mask, g.mask + n);
        actuals.emplace_back("MASK", array<int32_t>(CD_LOGICAL4, m, shape));
    }
    Inode r = intrinsic_fixture::reference_of(intrinsic_reference::intrinsic(g.function), actuals);
    Outcome o{intrinsic_reference::evaluate(r, 0, final_flag), intrinsic_fixture::is_constant(r), {}};
    if (o.status != 1 || !o.constant) return o;
    if (tree_node(r)->rank == 0) {
        append_scalar_words(o.words, r, code);
        return o;
    }
    const int64_t count = nelts_from_shape(tree_node(r)->shape);
    if (count > 0)
        append_words(o.words, static_cast<const unsigned char *>(get_valuep(r)), count, g.kind, g.type == 'I');
    return o;
}

uint64_t ulps(uint64_t a, uint64_t b, int kind)
{
    auto key = [kind](uint64_t x) -> int64_t {
        const uint64_t sign = kind == 4 ? 0x80000000u : 0x8000000000000000u;
        const int64_t magnitude = int64_t(x & (sign - 1));
        return (x & sign) ? -magnitude : magnitude;
    };
    const int64_t d = key(a) - key(b);
    return uint64_t(d < 0 ? -d : d);
}

TEST_F(ValueReductionCaseGolden, EveryRowAgreesOrIsADeliberateDifference)
{
    std::map<std::string, int> rows, differences;
    std::map<int, uint64_t> worst_norm2;
    for (const Golden_reduction &g : golden) {
        const std::string f = g.function;
        if (!is_ours(f)) continue;
        ASSERT_EQ(g.diagnostic, 0) << f;
        ++rows[f];
        const std::vector<uint64_t> expected(g.out, g.out + g.n_out);
        for (int32_t final_flag : {1, 0}) {
            const std::string where = f + " " + g.type + std::to_string(g.kind) + " rank " + std::to_string(g.rank) +
                                      " DIM " + std::to_string(g.dim) + " mask " + std::to_string(g.mask_form) +
                                      " row " + std::to_string(rows[f]) + " final " + std::to_string(final_flag);
            messages().clear();
            const Outcome o = evaluate_row(g, final_flag);
            if (o.status == 1) {
                ASSERT_TRUE(o.constant) << where;
                ASSERT_EQ(o.words.size(), expected.size()) << where;
                for (size_t k = 0; k < expected.size(); ++k) {
                    if (f == "NORM2") {
                        const uint64_t u = ulps(o.words[k], expected[k], g.kind);
                        worst_norm2[g.kind] = std::max(worst_norm2[g.kind], u);
                        EXPECT_LE(u, 1u) << where;
                    } else {
                        EXPECT_EQ(o.words[k], expected[k]) << where;
                    }
                }
                EXPECT_TRUE(messages().empty()) << where << ": " << describe(messages());
                continue;
            }
            // Refused here, an infinity there.
            EXPECT_EQ(f, "NORM2") << where;
            EXPECT_FALSE(o.constant) << where;
            EXPECT_TRUE(infinite(expected[0], g.kind)) << where;
            ASSERT_EQ(messages().size(), 1u) << where;
            if (final_flag)
                ++differences[f + " R" + std::to_string(g.kind) + " overflow: " + std::to_string(messages()[0].number)];
        }
    }
    // NORM2 of [HUGE, HUGE] in single and in double.
    const std::map<std::string, int> expected_differences = {{"NORM2 R4 overflow: 4297", 1},
                                                             {"NORM2 R8 overflow: 4297", 1}};
    EXPECT_EQ(differences, expected_differences);
    for (const auto &[name, n] : rows) std::printf("%-8s %4d rows\n", name.c_str(), n);
    std::printf("largest NORM2 difference in units of the last place: single %llu, double %llu\n",
                static_cast<unsigned long long>(worst_norm2[4]), static_cast<unsigned long long>(worst_norm2[8]));
    EXPECT_EQ(rows.size(), 4u);
}

// ---------------------------------------------------------------------------
// MAXVAL and MINVAL.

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
const Golden_maxminval maxminval_golden[] = {
#include "maxminval_fold_golden.inc"
};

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

Outcome evaluate_row(const Golden_maxminval &g, int32_t final_flag)
{
    const uint32_t code = cdtype_of(g.type, g.kind);
    const uint32_t length = g.type == 'C' ? LENGTH : 0;
    const Shapeptr s = shape_of(g);
    const int64_t n = nelts_from_shape(s);
    Inode a = g.n_in == 0 ? node(N_ARRAY_CONSTRUCTOR, code, s, length)
                          : array<unsigned char>(code, fold_row_diff::word_bytes(g.in, g.n_in, size_t(g.kind)), s,
                                                 length);
    std::vector<intrinsic_reference::Actual> actuals{a};
    if (g.dim) actuals.emplace_back("DIM", int_scalar(CD_INTEGER4, g.dim));
    if (g.mask_form == 1) actuals.emplace_back("MASK", int_scalar(CD_LOGICAL4, int64_t(g.mask[0])));
    if (g.mask_form == 2)
        actuals.emplace_back("MASK", n == 0 ? node(N_ARRAY_CONSTRUCTOR, CD_LOGICAL4, s)
                                            : array<int32_t>(CD_LOGICAL4, std::vector<int32_t>(g.mask, g.mask + n), s));
    Inode r = intrinsic_fixture::reference_of(intrinsic_reference::intrinsic(g.function), actuals);
    Outcome o{intrinsic_reference::evaluate(r, 0, final_flag), intrinsic_fixture::is_constant(r), {}};
    if (o.status != 1 || !o.constant) return o;
    const Tree_node *t = tree_node(r);
    if (t->rank == 0 && g.type != 'C') {
        append_scalar_words(o.words, r, t->cdtype);
        return o;
    }
    const int64_t count = t->rank == 0 ? 1 : nelts_from_shape(t->shape);
    if (count > 0)
        append_words(o.words, static_cast<const unsigned char *>(get_valuep(r)), g.type == 'C' ? count * LENGTH : count,
                     g.kind, g.type == 'I');
    return o;
}

TEST_F(ValueReductionCaseGolden, MaxvalMinvalRowsAgreeOrAreDeliberateDifferences)
{
    std::map<std::string, int> differences;
    int agreeing = 0;
    for (const Golden_maxminval &g : maxminval_golden) {
        ASSERT_EQ(g.diagnostic, 0) << g.function;
        const std::vector<uint64_t> expected(g.out, g.out + g.n_out);
        for (int32_t final_flag : {1, 0}) {
            const std::string where = std::string(g.function) + " " + g.type + std::to_string(g.kind) + " rank " +
                                      std::to_string(g.rank) + " DIM " + std::to_string(g.dim) + " mask " +
                                      std::to_string(g.mask_form) + " final " + std::to_string(final_flag);
            messages().clear();
            const Outcome o = evaluate_row(g, final_flag);
            ASSERT_EQ(o.status, 1) << where;
            ASSERT_TRUE(o.constant) << where;
            const std::vector<int> notes = numbers();
            EXPECT_EQ(notes, (g.type == 'C' && final_flag ? std::vector<int>{4422} : std::vector<int>{})) << where;
            ASSERT_EQ(o.words.size(), expected.size()) << where;
            if (o.words == expected) {
                if (final_flag) ++agreeing;
                continue;
            }
            bool zero_sign = g.type == 'R';
            const uint64_t sign = g.kind == 4 ? 0x80000000u : 0x8000000000000000u;
            for (size_t k = 0; k < expected.size(); ++k)
                if (o.words[k] != expected[k] && ((o.words[k] | expected[k]) != sign || (o.words[k] & expected[k]) != 0))
                    zero_sign = false;
            EXPECT_TRUE(zero_sign) << where;
            if (zero_sign && final_flag) ++differences[std::string(g.function) + " of +0 and -0"];
        }
    }
    const std::map<std::string, int> expected_differences = {{"MAXVAL of +0 and -0", 1}, {"MINVAL of +0 and -0", 2}};
    EXPECT_EQ(differences, expected_differences);
    EXPECT_EQ(agreeing + 3, int(std::size(maxminval_golden)));
}

}  // namespace
