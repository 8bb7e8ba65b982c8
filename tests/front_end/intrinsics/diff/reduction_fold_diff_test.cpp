// The reductions against gfortran 12's own constant folding
// (reduction_fold_golden.inc, written by
// front_end/tools/make_reduction_fold_golden.py): SUM, PRODUCT, IALL, IANY,
// IPARITY, ALL, ANY, PARITY and NORM2 of constant arrays, whole and along
// each DIM of ranks 1 to 3, with array and scalar masks, for the INTEGER
// kinds 1 to 8, REAL and COMPLEX 4 and 8 and LOGICAL 1 to 8.  Every row
// agrees bit for bit, except NORM2 within one unit of the last place (the
// run-time routine against gfortran's correctly rounded norm), or is one
// of the deliberate differences below, each held by its count: where a
// result passes its kind's range, gfortran folds the value beyond the
// range (integers) or an infinity (reals) silently, and this system
// refuses the reference with its overflow message.
#include <gtest/gtest.h>

#include <bit>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "core/generic_numbers.h"
#include "core/type_codes.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"
#include "types/sizes.h"

#include "reduction_fold_golden.h"

using namespace fold_driver;
using fold_row_diff::append_scalar_words;
using fold_row_diff::append_words;
using fold_row_diff::complex_part_error;
using fold_row_diff::infinite;

namespace {

using reduction_fold_golden::Golden_reduction;
using reduction_fold_golden::golden;

class ReductionGolden : public Fold {};

Shapeptr shape_of(const Golden_reduction &g, bool drop_dim)
{
    Shape_record r{0, {}};
    for (int d = 0; d < g.rank; ++d) {
        if (drop_dim && d + 1 == g.dim) continue;
        r.extent[r.rank++] = g.extent[d];
    }
    return r.rank == 0 ? Shapeptr(0) : mkshape(r);
}

int64_t count(Shapeptr s) { return s == 0 ? 1 : nelts_from_shape(s); }

Inode constant_array(uint32_t code, const std::vector<unsigned char> &bytes, Shapeptr s)
{
    if (count(s) == 0) return node(N_ARRAY_CONSTRUCTOR, code, s);
    return array<unsigned char>(code, bytes, s);
}

int32_t generic_of(const std::string &f)
{
    static const std::map<std::string, int32_t> g = {
        {"SUM", GENERIC_SUM},   {"PRODUCT", GENERIC_PRODUCT}, {"IALL", GENERIC_IALL}, {"IANY", GENERIC_IANY},
        {"IPARITY", GENERIC_IPARITY}, {"ALL", GENERIC_ALL}, {"ANY", GENERIC_ANY}, {"PARITY", GENERIC_PARITY},
        {"NORM2", GENERIC_NORM2}};
    return g.at(f);
}

struct Outcome {
    int32_t status;
    std::vector<uint64_t> words;  // as the table writes them
};

// The result's words: integers sign-extended, logicals 0 or 1 (their
// stored value), reals and complex parts by their bits.
Outcome fold_row(const Golden_reduction &g)
{
    std::memset(arg, 0, sizeof arg);
    std::memset(arg_present, 0, sizeof arg_present);
    const std::string f = g.function;
    const uint32_t code = fold_row_diff::numeric_code(g.type, g.kind);
    const int words_per_element = g.type == 'C' ? 2 : 1;
    const Shapeptr in_shape = shape_of(g, false);
    Inode a = constant_array(code, fold_row_diff::word_bytes(g.in, g.n_in, size_t(g.kind)), in_shape);
    const bool along = g.dim != 0 && g.rank >= 2;
    const Shapeptr out_shape = along ? shape_of(g, true) : 0;
    Inode r = intrinsic_reference::reference(g.function, {});
    SET_TYPE_INFO(r, code, type_of(code), uint32_t(find_kind(code)), 0, out_shape ? rank_from_shape(out_shape) : 0);
    tree_node(r)->shape = out_shape;
    tree_node(r)->flags = 0;
    auto set = [](int slot, Inode n) {
        arg[slot] = int32_t(n);
        arg_present[slot] = 1;
    };
    set(0, a);
    if (g.dim) set(1, int_scalar(CD_INTEGER4, g.dim));
    if (g.mask_form == 1) set(RED_MASK, int_scalar(CD_LOGICAL4, int64_t(g.mask[0])));
    if (g.mask_form == 2) {
        std::vector<int32_t> m(g.mask, g.mask + count(in_shape));
        set(RED_MASK, array<int32_t>(CD_LOGICAL4, m, in_shape));
    }
    const int32_t generic = generic_of(f);
    Outcome o;
    if (generic == GENERIC_ALL || generic == GENERIC_ANY || generic == GENERIC_PARITY)
        o.status = evaluate_logical_reduction(r, generic);
    else if (generic == GENERIC_NORM2)
        o.status = evaluate_norm2(r);
    else
        o.status = evaluate_arithmetic_reduction(r, generic);
    if (o.status != 1) return o;
    EXPECT_TRUE((tree_node(r)->flags & NODE_FLAG_CONSTANT) != 0);
    const int64_t n = count(out_shape);
    if (!along) {
        append_scalar_words(o.words, r, code);
        return o;
    }
    if (n == 0) return o;
    append_words(o.words, static_cast<const unsigned char *>(get_valuep(r)), n * words_per_element, g.kind,
                 g.type == 'I');
    return o;
}

// Units in the last place between two reals of the kind.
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

bool beyond_integer_kind(uint64_t w, int kind)
{
    if (kind == 8) return false;
    const int64_t v = int64_t(w), top = (int64_t(1) << (8 * kind - 1)) - 1;
    return v > top || v < -top - 1;
}

// The exact SUM or PRODUCT of the 8-byte elements of a whole-array row.
bool beyond_eight_bytes(const Golden_reduction &g)
{
    __int128 r = std::string(g.function) == "PRODUCT" ? 1 : 0;
    for (int k = 0; k < g.n_in; ++k)
        r = std::string(g.function) == "PRODUCT" ? r * int64_t(g.in[k]) : r + int64_t(g.in[k]);
    return r > INT64_MAX || r < INT64_MIN;
}

TEST_F(ReductionGolden, EveryRowAgreesOrIsADeliberateDifference)
{
    std::map<int, double> worst_complex_product;
    std::map<std::string, int> differences;
    int agreeing = 0;
    for (const Golden_reduction &g : golden) {
        messages().clear();
        const std::string where = std::string(g.function) + " " + g.type + std::to_string(g.kind) + " rank " +
                                  std::to_string(g.rank) + " DIM " + std::to_string(g.dim) + " mask " +
                                  std::to_string(g.mask_form) + " first word " + std::to_string(g.in[0]);
        ASSERT_EQ(g.diagnostic, 0) << where;  // gfortran accepted every case
        const Outcome o = fold_row(g);
        const std::vector<uint64_t> expected(g.out, g.out + g.n_out);
        if (o.status == 1) {
            ASSERT_EQ(o.words.size(), expected.size()) << where;
            bool same = true;
            const bool norm = std::string(g.function) == "NORM2";
            const bool complex_product = g.type == 'C' && std::string(g.function) == "PRODUCT";
            for (size_t k = 0; k < expected.size(); ++k) {
                if (complex_product) {
                    const double e = complex_part_error(o.words, expected, k, g.kind);
                    worst_complex_product[g.kind] = std::max(worst_complex_product[g.kind], e);
                    if (e > 4) same = false;
                } else if (norm ? ulps(o.words[k], expected[k], g.kind) > 1 : o.words[k] != expected[k]) {
                    same = false;
                }
            }
            EXPECT_TRUE(same) << where;
            EXPECT_TRUE(messages().empty()) << where << ": " << describe(messages());
            ++agreeing;
            continue;
        }
        // Refused here, folded by gfortran: the result passes the range of
        // its kind.
        ASSERT_EQ(messages().size(), 1u) << where;
        const int number = messages()[0].number;
        if (g.type == 'I') {
            const bool beyond = g.kind == 8 ? beyond_eight_bytes(g) : beyond_integer_kind(expected[0], g.kind);
            EXPECT_TRUE(beyond) << where;
            EXPECT_TRUE(number == 3936 || number == 4016 || number == 4017) << where;
            ++differences[std::string(g.function) + " integer beyond its kind: " + std::to_string(number)];
        } else {
            EXPECT_TRUE(infinite(expected[0], g.kind)) << where;
            EXPECT_TRUE(number == 3936 || number == 4297) << where;
            ++differences[std::string(g.function) + " real overflow to infinity: " + std::to_string(number)];
        }
    }
    // Each difference, by its count: INTEGER SUM of HUGE + 1 and -HUGE - 2
    // in each kind (8 bytes through the checked addition, 4016 and 4017),
    // PRODUCT of 2^(4k) by 2^(4k-1) and its negative where it passes the
    // kind (-2^(8k-1) fits), REAL SUM of HUGE + HUGE and PRODUCT HUGE * 2
    // of single and double, NORM2 of [HUGE, HUGE].
    const std::map<std::string, int> expected_differences = {
        {"SUM integer beyond its kind: 3936", 6},
        {"SUM integer beyond its kind: 4016", 1},
        {"SUM integer beyond its kind: 4017", 1},
        {"PRODUCT integer beyond its kind: 3936", 4},
        {"SUM real overflow to infinity: 3936", 2},
        {"PRODUCT real overflow to infinity: 3936", 2},
        {"NORM2 real overflow to infinity: 4297", 2},
    };
    EXPECT_EQ(differences, expected_differences);
    std::printf("largest complex PRODUCT error, units of epsilon times |product|: single %.3g, double %.3g\n",
                worst_complex_product[4], worst_complex_product[8]);
    EXPECT_EQ(agreeing + 18, int(std::size(golden)));
}

}  // namespace
