// The dispatcher's references to ALL, ANY, PARITY, COUNT, SUM and PRODUCT
// against gfortran 12's own constant folding (reduction_case_golden.inc,
// written by front_end/tools/make_reduction_case_golden.py): each row a
// reference with its actuals written by keyword, positionally or with the
// mask in second place, evaluated through the intrinsic entry as a
// function reference is, on the final evaluation and on a trial.  Every
// row folds to gfortran's kind and value (COUNT on the final evaluation
// only), or is one of the deliberate differences counted below: where a
// count or a partial sum or product passes the range of its kind, gfortran
// folds on silently (and keeps the value beyond the kind, or wraps), while
// this system refuses the reference with its overflow message at the
// element that passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "types/shape_store.h"
#include "types/sizes.h"

namespace {

using namespace fold_driver;
using fold_row_diff::append_scalar_words;
using fold_row_diff::append_words;
using fold_row_diff::integer_code;
using fold_row_diff::numeric_code;

struct Golden_row {
    const char *function;
    char type;
    int kind;
    int rank;
    int64_t extent[3];
    int dim;
    int mask_form;  // 0 none, 1 scalar, 2 LOGICAL(4) array
    uint64_t mask[12];
    int kind_argument;  // COUNT's KIND, 0 none
    int form;           // 0 keywords, 1 positional up to the first absent, 2 mask second
    int n_in;
    uint64_t in[400];
    int diagnostic;
    int n_out;
    uint64_t out[12];
};

const Golden_row golden[] = {
#include "reduction_case_golden.inc"
};

class ReductionCaseGolden : public intrinsic_fixture::Fold_clear_args {};

bool is_count(const Golden_row &g) { return std::string(g.function) == "COUNT"; }
bool is_arithmetic(const Golden_row &g)
{
    return std::string(g.function) == "SUM" || std::string(g.function) == "PRODUCT";
}

Shapeptr row_shape(const Golden_row &g)
{
    Shape_record r{g.rank, {}};
    for (int d = 0; d < g.rank; ++d) r.extent[d] = g.extent[d];
    return mkshape(r);
}

int64_t element_total(const Golden_row &g)
{
    int64_t n = 1;
    for (int d = 0; d < g.rank; ++d) n *= g.extent[d];
    return n;
}

// The actuals in the row's form, as the generator writes them.
std::vector<intrinsic_reference::Actual> row_actuals(const Golden_row &g)
{
    const uint32_t code = numeric_code(g.type, g.kind);
    const Shapeptr s = row_shape(g);
    const std::vector<unsigned char> bytes = fold_row_diff::word_bytes(g.in, g.n_in, size_t(g.kind));
    Inode a = element_total(g) == 0 ? node(N_ARRAY_CONSTRUCTOR, code, s) : array<unsigned char>(code, bytes, s);
    struct Named {
        const char *keyword;
        Inode value;
    };
    std::vector<Named> named{{is_arithmetic(g) ? "ARRAY" : "MASK", a}};
    Inode dim = g.dim ? int_scalar(CD_INTEGER4, g.dim) : 0;
    Inode mask = 0;
    if (g.mask_form == 1) mask = int_scalar(CD_LOGICAL4, int64_t(g.mask[0]));
    if (g.mask_form == 2) {
        std::vector<int32_t> m(g.mask, g.mask + element_total(g));
        mask = array<int32_t>(CD_LOGICAL4, m, s);
    }
    Inode kind = g.kind_argument ? int_scalar(CD_INTEGER4, g.kind_argument) : 0;
    const Named order[] = {{"DIM", dim}, {is_count(g) ? "KIND" : "MASK", is_count(g) ? kind : mask}};
    std::vector<intrinsic_reference::Actual> out;
    if (g.form == 2) {
        out.emplace_back(a);
        if (dim) out.emplace_back(dim);
        if (mask) out.emplace_back(mask);
        return out;
    }
    out.emplace_back(g.form == 0 ? intrinsic_reference::Actual(named[0].keyword, a) : intrinsic_reference::Actual(a));
    bool positional = g.form == 1;
    for (const Named &n : order) {
        if (n.value == 0) {
            positional = false;
            continue;
        }
        out.push_back(positional ? intrinsic_reference::Actual(n.value) : intrinsic_reference::Actual(n.keyword, n.value));
    }
    return out;
}

struct Outcome {
    int32_t result;
    bool folded;
    uint32_t cdtype;
    std::vector<uint64_t> words;
    std::vector<int> messages;
    int kind_notes = 0;
};

Outcome evaluate_row(const Golden_row &g, int32_t final_flag)
{
    messages().clear();
    Inode r = intrinsic_fixture::reference_of(intrinsic_reference::intrinsic(g.function), row_actuals(g));
    Outcome o{intrinsic_reference::evaluate(r, 0, final_flag), intrinsic_fixture::is_constant(r), tree_node(r)->cdtype,
              {}, {}};
    // COUNT's note on a KIND argument (4396, the first final evaluation)
    // is counted apart from the fold's messages.
    for (const Message &m : messages())
        if (m.number != 4396) o.messages.push_back(m.number);
        else ++o.kind_notes;
    if (!o.folded) return o;
    if (tree_node(r)->rank == 0) {
        append_scalar_words(o.words, r, o.cdtype);
        return o;
    }
    const int64_t n = nelts_from_shape(tree_node(r)->shape);
    const int width = int(node_datum_size(r));
    if (n > 0)
        append_words(o.words, static_cast<const unsigned char *>(get_valuep(r)), n, width,
                     is_integer_cdtype(o.cdtype));
    return o;
}

// Whether a count, or a partial sum or product in the order the lines are
// combined in, passes the range of the result's INTEGER kind (the mask
// not applied: the rows with a mask stay far inside their kinds).
bool partial_result_passes(const Golden_row &g)
{
    if (g.type == 'R') return false;
    const int bytes = is_count(g) ? (g.kind_argument ? g.kind_argument : 4) : g.kind;
    const __int128 top = bytes == 8 ? __int128(INT64_MAX) : (__int128(1) << (8 * bytes - 1)) - 1;
    const bool along = g.dim != 0 && g.rank >= 2;
    int64_t inner = 1, outer = 1, n = element_total(g);
    if (along) {
        n = g.extent[g.dim - 1];
        for (int d = 0; d < g.rank; ++d)
            if (d + 1 < g.dim) inner *= g.extent[d];
            else if (d + 1 > g.dim) outer *= g.extent[d];
    }
    const bool product = std::string(g.function) == "PRODUCT";
    for (int64_t o = 0; o < outer; ++o)
        for (int64_t i = 0; i < inner; ++i) {
            __int128 acc = product ? 1 : 0;
            for (int64_t j = 0; j < n; ++j) {
                const int64_t v = fold_row_diff::sign_extended(g.in[(o * n + j) * inner + i], g.kind);
                acc = is_count(g) ? acc + (v != 0) : product ? acc * v : acc + v;
                if (acc > top || acc < -top - 1) return true;
            }
        }
    return false;
}

TEST_F(ReductionCaseGolden, EveryRowFoldsAsGfortranOrIsADeliberateDifference)
{
    std::map<std::string, int> rows, differences;
    for (const Golden_row &g : golden) {
        const std::string name = g.function;
        ++rows[name];
        SCOPED_TRACE(name + " row " + std::to_string(rows[name]) + " " + g.type + std::to_string(g.kind) + " rank " +
                     std::to_string(g.rank) + " DIM " + std::to_string(g.dim) + " mask " +
                     std::to_string(g.mask_form) + " form " + std::to_string(g.form));
        ASSERT_EQ(g.diagnostic, 0);  // gfortran folded every row
        const uint32_t want_code = is_count(g) ? integer_code(g.kind_argument ? g.kind_argument : 4)
                                               : numeric_code(g.type, g.kind);
        const std::vector<uint64_t> want(g.out, g.out + g.n_out);
        const Outcome final_outcome = evaluate_row(g, 1);
        EXPECT_EQ(final_outcome.cdtype, want_code);
        EXPECT_EQ(final_outcome.kind_notes, g.kind_argument ? 1 : 0);
        if (final_outcome.result == 1) {
            ASSERT_TRUE(final_outcome.folded) << describe(messages());
            EXPECT_EQ(final_outcome.words, want);
            EXPECT_TRUE(final_outcome.messages.empty()) << describe(messages());
            EXPECT_FALSE(partial_result_passes(g));
        } else {
            EXPECT_FALSE(final_outcome.folded);
            ASSERT_EQ(final_outcome.messages.size(), 1u) << describe(messages());
            EXPECT_TRUE(partial_result_passes(g));
            ++differences[name + " " + std::to_string(final_outcome.messages[0])];
        }
        // A trial folds the same, its overflow message included (the fold
        // does not look at the final flag), except COUNT, which it only
        // types, silently.
        const Outcome trial = evaluate_row(g, 0);
        EXPECT_EQ(trial.cdtype, want_code);
        if (is_count(g)) {
            EXPECT_EQ(trial.result, 1);
            EXPECT_FALSE(trial.folded);
            EXPECT_TRUE(trial.messages.empty());
            EXPECT_EQ(trial.kind_notes, 0);
        } else {
            EXPECT_EQ(trial.messages, final_outcome.messages);
            EXPECT_EQ(trial.result, final_outcome.result);
            EXPECT_EQ(trial.words, final_outcome.words);
        }
    }
    // The differences, by their counts: SUM of INTEGER(1) [127, 1, -1]
    // (127 there), of INTEGER(2) 32767 + 1 along DIM and of INTEGER(8)
    // past either end; PRODUCT of INTEGER(1) [100, 2] (gfortran keeps 200),
    // of INTEGER(4) 2^16 * 2^15 and of INTEGER(8) 2^32 * 2^31; COUNT with
    // KIND=1 of 128 true elements, whole and along DIM, for LOGICAL(1) and
    // LOGICAL(4) masks.
    const std::map<std::string, int> expected = {
        {"SUM 3936", 2}, {"SUM 4016", 1}, {"SUM 4017", 1}, {"PRODUCT 3936", 3}, {"COUNT 3936", 4},
    };
    EXPECT_EQ(differences, expected);
    int total = 0;
    for (const auto &[name, n] : rows) {
        std::printf("%-8s %4d rows\n", name.c_str(), n);
        total += n;
    }
    for (const auto &[what, n] : differences) std::printf("difference %-14s %d\n", what.c_str(), n);
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_EQ(total, int(std::size(golden)));
}

}  // namespace
