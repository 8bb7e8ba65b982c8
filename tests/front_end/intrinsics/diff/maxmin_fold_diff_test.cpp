// MAX and MIN of REAL and INTEGER scalars and the converting specific
// names against gfortran 12's own constant folding (maxmin_fold_golden.inc,
// written by front_end/tools/make_maxmin_fold_golden.py).  Each case is
// matched by check_minmax or check_specific_intrinsic and folded.  An
// outcome is "in error" when the fold failed or gave a message of class 3
// or 4; gfortran's when it refused the constant.  Outcomes agree when both
// are in error or neither is; values agree bit for bit where both have one
// (any NaN equals any NaN).  Every case where they differ falls into one
// row of the deviation table, with its count.
//
// Every row is evaluated twice: matched and folded as the dispatcher does
// it, and as a reference through evaluate_intrinsic_function (a final
// evaluation in a constant expression).  Both routes must find the same
// deviations.  The rows marked in the table's last column give A2= before
// A1=, on both routes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "expr/expr.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"

using namespace fold_driver;
using namespace intrinsic_reference;

namespace {

struct Golden_maxmin {
    const char *name;
    const char *type;
    uint64_t a, b;
    int diagnostic;
    int words;
    uint64_t r0, r1;
    int keywords;  // 1: A2= first, then A1=
};
const Golden_maxmin golden[] = {
#include "maxmin_fold_golden.inc"
};

constexpr uint64_t counts(uint32_t min, uint32_t max) { return uint64_t(max) << 32 | min; }

class MaxminFoldDiff : public Fold {};

Inode operand(const std::string &type, uint64_t bits)
{
    if (type == "I4") return int_scalar(CD_INTEGER4, int32_t(uint32_t(bits)));
    if (type == "R4") return real_scalar(std::bit_cast<float>(uint32_t(bits)));
    Inode n = double_scalar(std::bit_cast<double>(bits));
    tree_node(n)->type = DT_DOUBLE;
    return n;
}

using fold_row_diff::gfortran_refused;
using fold_row_diff::is_nan_bits;

struct Outcome {
    bool error = false;
    int words = 0;
    uint64_t r[2] = {0, 0};
};

// How a row is evaluated: matched and folded by the dispatcher's checker
// and folder; or through the intrinsic entry.
enum Route { FOLDER, DISPATCHER };

Outcome fold_case(const Golden_maxmin &g, Route route)
{
    const std::string name = g.name;
    Outcome o;
    messages().clear();
    Inode a = operand(g.type, g.a), b = operand(g.type, g.b);
    Inode ref = 0;
    int32_t result = 0;
    if (route == DISPATCHER) {
        if (name == "MAXA") {
            const float first[2] = {std::bit_cast<float>(uint32_t(g.a)), 1.0f};
            ref = reference("MAX", {array<float>(CD_REAL4, {first[0], first[1]}), b});
        } else if (g.keywords) {
            ref = reference(name, {{"A2", b}, {"A1", a}});
        } else {
            ref = reference(name, {a, b});
        }
        result = evaluate(ref, EXPR_CONSTANT, 1);
        // The specific names' note in a constant expression is the entry's,
        // not the fold's.
        std::erase_if(messages(), [](const Message &m) { return m.number == 4294; });
    } else if (name == "MAXA") {
        const float first[2] = {std::bit_cast<float>(uint32_t(g.a)), 1.0f};
        ref = reference("MAX", {array<float>(CD_REAL4, {first[0], first[1]}), b});
        EXPECT_EQ(check_minmax(intrinsic("MAX"), ref, 1), 1);
        result = evaluate_max(ref, EXPR_CONSTANT);
    } else if (name == "MAX" || name == "MIN") {
        ref = g.keywords ? reference(name, {{"A2", b}, {"A1", a}}) : reference(name, {a, b});
        EXPECT_EQ(check_minmax(intrinsic(name), ref, 1), 1);
        result = name == "MAX" ? evaluate_max(ref, EXPR_CONSTANT) : evaluate_min(ref, EXPR_CONSTANT);
    } else {
        const Specific_argument *list = name == "MAX1" || name == "MIN1" ? a_n_list1 : a_n_list0;
        ref = reference(name, {a, b});
        EXPECT_EQ(check_specific_intrinsic(intrinsic(name), counts(2, 100), list, ref), 1);
        result = evaluate_converting_maxmin(ref, EXPR_CONSTANT, name.find("MAX") != std::string::npos);
    }
    o.error = fold_row_diff::in_error(result);
    if (result == 0) return o;
    const Tree_node *r = tree_node(ref);
    if (r->rank != 0) {
        o.words = 2;
        const auto e = elements<uint32_t>(ref, 2);
        o.r[0] = e[0];
        o.r[1] = e[1];
    } else if (r->type == DT_INTEGER) {
        o.words = 1;
        o.r[0] = uint32_t(get_iscalar(ref));
    } else if (r->cdtype == CD_REAL4) {
        o.words = 1;
        o.r[0] = std::bit_cast<uint32_t>(get_fscalar(ref));
    } else {
        o.words = 1;
        o.r[0] = std::bit_cast<uint64_t>(get_dscalar(ref));
    }
    return o;
}

// Why a case differs, as the deviation table names it.
std::string reason(const Golden_maxmin &g, const Outcome &o)
{
    const std::string name = g.name;
    const bool wide = std::string(g.type) == "R8";
    const bool real = std::string(g.type) != "I4";
    const uint64_t exponent = wide ? 0x7FF0000000000000u : 0x7F800000u;
    if (real && name != "MAXA" && ((g.a & exponent) == exponent || (g.b & exponent) == exponent))
        return "gfortran: beside a TRANSFER argument the first is kept";
    if (gfortran_refused(g.diagnostic) != o.error) return name + ": error or not";
    if (name == "MAXA") return "MAXA: the scalars merge first";
    if (name == "MAX1" || name == "MIN1") return name + ": NaN argument";
    return name + " " + g.type + ": value";
}

TEST_F(MaxminFoldDiff, AgreesWithGfortranOutsideTheDeviations)
{
    // - MAXA: MAX([a, 1.], b) starts each element from the merged scalar b
    //   (the scalars merge first), so an array's NaN or smaller element
    //   never survives beside a scalar; gfortran keeps the array's NaN.
    // - gfortran 12 folds MAX, MIN, MAX1 and MIN1 to their first argument
    //   whenever an argument is a TRANSFER (the only way an infinity or NaN
    //   comes in): MAX(TRANSFER(z'FF800000', 1.0), 1.0) is -Infinity there.
    //   Checked by hand: MAX(-Inf, 1.) is 1. by the ordered comparison.
    const std::map<std::string, int> expected = {
        {"MAXA: the scalars merge first", 22},
        {"gfortran: beside a TRANSFER argument the first is kept", 172 + 4},  // 4 among the keyword rows
    };
    int keyword_rows = 0;
    for (const Golden_maxmin &g : golden) keyword_rows += g.keywords;
    EXPECT_GT(keyword_rows, 0);
    for (Route route : {FOLDER, DISPATCHER}) {
        SCOPED_TRACE(route == FOLDER ? "folder" : "dispatcher");
        std::map<std::string, int> found;
        int compared = 0;
        for (const Golden_maxmin &g : golden) {
            const Outcome o = fold_case(g, route);
            bool same = gfortran_refused(g.diagnostic) == o.error;
            if (same && !o.error && g.words > 0) {
                const bool wide = std::string(g.type) == "R8" && std::string(g.name).find('0') == std::string::npos &&
                                  std::string(g.name).find('1') == std::string::npos;
                const uint64_t want[2] = {g.r0, g.r1};
                const bool real = std::string(g.type) != "I4" && std::string(g.name) != "MAX1" &&
                                  std::string(g.name) != "MIN1";
                for (int k = 0; k < g.words && same; ++k) {
                    if (real && is_nan_bits(want[k], wide) && is_nan_bits(o.r[k], wide)) continue;
                    same = want[k] == o.r[k];
                }
                ++compared;
            }
            if (!same) ++found[reason(g, o)];
        }
        EXPECT_EQ(found, expected);
        if (route == FOLDER)
            for (const auto &[why, count] : found) std::printf("deviation %s: %d\n", why.c_str(), count);
        EXPECT_GT(compared, 2000);
    }
}

}  // namespace
