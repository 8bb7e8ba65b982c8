// INT, REAL, DBLE, CMPLX and LOGICAL with KIND, and the kind selections,
// against gfortran 12's own constant folding (conversion_kind_golden.inc
// and kind_selection_golden.inc, written by
// front_end/tools/make_conversion_kind_golden.py).  Every case is a
// reference evaluated through the intrinsic entry, as a final evaluation
// in an ordinary expression.
//
// A conversion's outcome is "in error" when the reference is invalid or a
// message of class 3 or 4 was given; gfortran's when it refused the
// constant.  Outcomes agree when both are in error or neither is; values
// agree bit for bit where both have one.  A kind selection agrees when the
// KIND numbers are equal.  Every case where they differ falls into one row
// of a deviation table, with its count.  The notes of extensions are not
// compared, and no conversion is to or from half or double-double
// precision, which gfortran has not; the selections of those KINDs, and of
// gfortran's extended and quad ones, are deviation rows.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "core/settings.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "symbol_fixtures.h"
#include "symbols/known_codes.h"
#include "types/kinds.h"
#include "types/value_store.h"

using namespace fold_driver;
using namespace intrinsic_reference;
using fold_row_diff::boz_literal;
using fold_row_diff::gfortran_refused;
using fold_row_diff::in_error;
using fold_row_diff::numeric_code;

namespace {

using fold_row_diff::Golden_conversion;
const Golden_conversion conversions[] = {
#include "conversion_kind_golden.inc"
};

struct Golden_selection {
    const char *name;
    int64_t p;
    int p_given;
    int64_t r;
    int r_given;
    int64_t radix;
    int radix_given;
    const char *text;
    int64_t kind;
};
const Golden_selection selections[] = {
#include "kind_selection_golden.inc"
};

class ConversionKindDiff : public Fold {};

Inode operand(const std::string &type, uint64_t a, uint64_t b, const char *text)
{
    if (type[0] == 'I' || type[0] == 'L') return int_scalar(numeric_code(type[0], type[1] - '0'), int64_t(a));
    if (type == "R4") return real_scalar(std::bit_cast<float>(uint32_t(a)));
    if (type == "R8") {
        Inode n = double_scalar(std::bit_cast<double>(a));
        tree_node(n)->type = DT_DOUBLE;
        return n;
    }
    if (type == "C4") return complex_scalar(std::bit_cast<float>(uint32_t(a)), std::bit_cast<float>(uint32_t(b)));
    if (type == "C8") return dcomplex_scalar(std::bit_cast<double>(a), std::bit_cast<double>(b));
    return boz_literal(text, a);
}

struct Outcome {
    bool error = false;
    int words = 0;
    uint64_t r[2] = {0, 0};
};

Outcome fold_conversion(const Golden_conversion &g)
{
    Outcome o;
    messages().clear();
    Inode ref = reference(g.name, {operand(g.type, g.a, g.b, g.boz)});
    if (g.y_type[0] != '\0') PT_appsub(ref, with_kind(operand(g.y_type, g.b, 0, g.boz)));
    if (g.kind != 0) PT_appsub(ref, keyword_argument("KIND", with_kind(int_scalar(CD_INTEGER4, g.kind))));
    const int32_t result = evaluate(ref, EXPR_ORDINARY, 1);
    o.error = in_error(result);
    if (result == 0) return o;
    switch (tree_node(ref)->cdtype) {
    case CD_REAL4: o.words = 1; o.r[0] = std::bit_cast<uint32_t>(get_fscalar(ref)); break;
    case CD_REAL8: o.words = 1; o.r[0] = std::bit_cast<uint64_t>(get_dscalar(ref)); break;
    case CD_COMPLEX4: {
        const Complex c = get_cscalar(ref);
        o.words = 2, o.r[0] = std::bit_cast<uint32_t>(c.re), o.r[1] = std::bit_cast<uint32_t>(c.im);
        break;
    }
    case CD_COMPLEX8: {
        const DComplex c = get_dcscalar(ref);
        o.words = 2, o.r[0] = std::bit_cast<uint64_t>(c.re), o.r[1] = std::bit_cast<uint64_t>(c.im);
        break;
    }
    default: o.words = 1; o.r[0] = uint64_t(get_iscalar(ref)); break;
    }
    return o;
}

// Why a conversion differs, as its deviation table names it.
std::string conversion_reason(const Golden_conversion &g, const Outcome &o)
{
    const std::string name = g.name, type = g.type;
    if (name == "CMPLX" && gfortran_refused(g.diagnostic) && !o.error)
        return "gfortran: a CMPLX part that underflows is refused; here it is 0";
    if (gfortran_refused(g.diagnostic) && !o.error) return name + " " + type + ": refused there, folded here";
    if (!gfortran_refused(g.diagnostic) && o.error) return name + " " + type + ": folded there, refused here";
    return name + " " + type + ": value";
}

TEST_F(ConversionKindDiff, ConversionsAgreeOutsideTheDeviations)
{
    // INT of a REAL or COMPLEX value beyond the result's kind: gfortran
    // refuses the constant ("Arithmetic overflow converting REAL(4) to
    // INTEGER(1)"), here it is 3847 in class 4 with the saturated value
    // kept; both count as errors, so those agree.  A BOZ constant into a
    // narrower INTEGER keeps its low bits with the warning 4965, as
    // gfortran keeps them.
    const std::map<std::string, int> expected = {
        {"gfortran: a CMPLX part that underflows is refused; here it is 0", 1},
    };
    std::map<std::string, int> found;
    int compared = 0;
    for (const Golden_conversion &g : conversions) {
        const Outcome o = fold_conversion(g);
        bool same = gfortran_refused(g.diagnostic) == o.error;
        if (same && !o.error && g.words > 0) {
            const uint64_t want[2] = {g.r0, g.r1};
            same = g.words == o.words && want[0] == o.r[0] && (g.words < 2 || want[1] == o.r[1]);
            ++compared;
        }
        if (!same) ++found[conversion_reason(g, o)];
    }
    EXPECT_EQ(found, expected);
    for (const auto &[why, count] : found) std::printf("deviation %s: %d\n", why.c_str(), count);
    std::printf("values compared: %d of %zu cases\n", compared, std::size(conversions));
    EXPECT_GT(compared, 250);
}

using intrinsic_fixture::ieee_selected_real_kind;

int64_t select_kind(const Golden_selection &g)
{
    const std::string name = g.name;
    Symbol *s = name == "IEEE_SELECTED_REAL_KIND" ? ieee_selected_real_kind() : intrinsic(name);
    Inode ref = reference(s, {});
    if (name == "SELECTED_CHAR_KIND") {
        PT_appsub(ref, with_kind(text_scalar(g.text)));
    } else if (name == "SELECTED_INT_KIND") {
        PT_appsub(ref, with_kind(int_scalar(CD_INTEGER4, g.p)));
    } else {
        const std::tuple<const char *, int, int64_t> given[] = {
            {"P", g.p_given, g.p}, {"R", g.r_given, g.r}, {"RADIX", g.radix_given, g.radix}};
        for (const auto &[keyword, present, value] : given)
            if (present) PT_appsub(ref, keyword_argument(keyword, with_kind(int_scalar(CD_INTEGER4, value))));
    }
    EXPECT_EQ(evaluate(ref, s, EXPR_ORDINARY, 1), 1) << name;
    EXPECT_TRUE((tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0) << name;
    return get_iscalar(ref);
}

// A row of the kind selections' deviation table: the function, this
// system's result, gfortran's, why they differ, and how many cases do.
struct Selection_deviation {
    const char *function;
    int64_t ours;
    int64_t gfortran;
    const char *why;
    int count;
};

// The KINDs here are those of the byte numbering: half 2, single 4,
// double 8, double-double 16; gfortran has REAL(10) (extended, 18 digits,
// range 4931), REAL(16) (quad, 33 digits, range 4931) and INTEGER(16).
constexpr Selection_deviation selection_deviations[] = {
    {"SELECTED_INT_KIND", -1, 16, "R of 19 to 38: no 16-byte INTEGER here, one there", 2},
    {"SELECTED_REAL_KIND", 2, 4, "P < 4 and R < 5: the half KIND 2 here, e.g. (3); REAL(4) there", 8},
    {"SELECTED_REAL_KIND", 16, 10, "P of 16 to 18: double-double here, extended there", 14},
    {"SELECTED_REAL_KIND", -4, 10, "P <= 18 and R of 292 to 307: beyond the double-double here, extended there", 6},
    {"SELECTED_REAL_KIND", -4, 16, "P of 19 to 31 and R of 292 to 307: -4 here, e.g. (20, 300); quad there", 9},
    {"SELECTED_REAL_KIND", -1, 16, "P of 32, 33 and R < 308: -1 here, quad there", 20},
    {"SELECTED_REAL_KIND", -2, 10, "P <= 18 and R of 308 to 4931: -2 here, extended there", 27},
    {"SELECTED_REAL_KIND", -2, 16, "P of 19 to 31 and R of 308 to 4931: -2 here, quad there", 9},
    {"SELECTED_REAL_KIND", -3, 16, "P of 32, 33 and R of 308 to 4931: -3 here, quad there", 6},
    {"SELECTED_REAL_KIND", -3, -1, "P beyond 33 and R of 308 to 4931: -3 here, -1 there", 6},
    {"SELECTED_REAL_KIND", -3, -2, "P of 32, 33 and R beyond 4931: -3 here, -2 there", 4},
    {"IEEE_SELECTED_REAL_KIND", 2, 4, "P < 4 and R < 5: the half KIND 2 here, REAL(4) there", 8},
    {"IEEE_SELECTED_REAL_KIND", -1, 10, "P of 16 to 18 and R < 308: -1 here, extended there", 20},
    {"IEEE_SELECTED_REAL_KIND", -1, 16, "P of 19 to 33 and R < 308: -1 here, e.g. (20); quad there", 50},
    {"IEEE_SELECTED_REAL_KIND", -2, 10, "P < 16 and R of 308 to 4931: -2 here, extended there", 21},
    {"IEEE_SELECTED_REAL_KIND", -3, 10, "P of 16 to 18 and R of 308 to 4931: -3 here, extended there", 6},
    {"IEEE_SELECTED_REAL_KIND", -3, 16, "P of 19 to 33 and R of 308 to 4931: -3 here, quad there", 15},
    {"IEEE_SELECTED_REAL_KIND", -3, -1, "P beyond 33 and R of 308 to 4931: -3 here, -1 there", 6},
    {"IEEE_SELECTED_REAL_KIND", -3, -2, "P of 16 to 33 and R beyond 4931: -3 here, -2 there", 14},
    {"SELECTED_CHAR_KIND", 2, -1, "JIS_0208 is the KIND 2 here, unknown there", 1},
    {"SELECTED_CHAR_KIND", 3, -1, "UCS_2 is the KIND 3 here, unknown there", 1},
    {"SELECTED_CHAR_KIND", 4, -1, "UCS_4 is the KIND 4 here, unknown there", 1},
};

TEST_F(ConversionKindDiff, KindSelectionsAgreeOutsideTheDeviations)
{
    std::map<std::tuple<std::string, int64_t, int64_t>, int> seen;
    int agreeing = 0;
    for (const Golden_selection &g : selections) {
        const int64_t ours = select_kind(g);
        if (ours == g.kind) {
            ++agreeing;
            continue;
        }
        ++seen[{g.name, ours, g.kind}];
        bool listed = false;
        for (const Selection_deviation &d : selection_deviations)
            listed = listed || (g.name == std::string(d.function) && d.ours == ours && d.gfortran == g.kind);
        EXPECT_TRUE(listed) << g.name << "(" << g.p << ", " << g.r << ", '" << g.text << "'): " << ours
                            << " here, " << g.kind << " there";
    }
    int deviating = 0;
    for (const Selection_deviation &d : selection_deviations) {
        const auto found = seen.find({d.function, d.ours, d.gfortran});
        const int count = found == seen.end() ? 0 : found->second;
        std::printf("  %4d  %s: %lld here, %lld there: %s\n", count, d.function, (long long)d.ours,
                    (long long)d.gfortran, d.why);
        EXPECT_EQ(count, d.count) << d.function << ": " << d.why;
        deviating += count;
    }
    std::printf("kind selections: %d agree, %d deviate, of %zu\n", agreeing, deviating, std::size(selections));
    EXPECT_GT(agreeing, 250);
}

}  // namespace
