// The conversion intrinsics, CMPLX and DCMPLX against gfortran 12's own
// constant folding (conversion_fold_golden.inc, written by
// front_end/tools/make_conversion_fold_golden.py).  Each case is matched as
// the dispatcher matches it and folded.  An outcome is "in error" when the
// fold failed or gave a message of class 3 or 4; gfortran's when it refused
// the constant.  Outcomes agree when both are in error or neither is;
// values agree bit for bit where both have one (any NaN equals any NaN).
// Every case where they differ falls into one row of the deviation table,
// with its count.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"

using namespace fold_driver;
using namespace intrinsic_reference;
using fold_row_diff::boz_literal;
using fold_row_diff::gfortran_refused;
using fold_row_diff::in_error;

namespace {

using fold_row_diff::Golden_conversion;
const Golden_conversion golden[] = {
#include "conversion_fold_golden.inc"
};

constexpr uint64_t counts(uint32_t min, uint32_t max) { return uint64_t(max) << 32 | min; }

// DREAL and DCMPLX are known with the double-complex specific names.
class ConversionFoldDiff : public intrinsic_fixture::Fold_double_complex {};

Inode operand(const std::string &type, uint64_t a, uint64_t b, const char *text)
{
    if (type == "I4") return int_scalar(CD_INTEGER4, int32_t(uint32_t(a)));
    if (type == "I8") return int_scalar(CD_INTEGER8, int64_t(a));
    if (type == "R4") return real_scalar(std::bit_cast<float>(uint32_t(a)));
    if (type == "R8") {
        Inode n = double_scalar(std::bit_cast<double>(a));
        tree_node(n)->type = DT_DOUBLE;
        return n;
    }
    if (type == "C4") return complex_scalar(std::bit_cast<float>(uint32_t(a)), std::bit_cast<float>(uint32_t(b)));
    if (type == "C8") return dcomplex_scalar(std::bit_cast<double>(a), std::bit_cast<double>(b));
    if (type == "L4") return int_scalar(CD_LOGICAL4, int64_t(a));
    return boz_literal(text, a);
}

struct Outcome {
    bool error = false;
    int words = 0;
    uint64_t r[2] = {0, 0};
    uint32_t cdtype = 0;
};

int32_t match(const std::string &name, Inode ref, bool complex_x)
{
    Symbol *s = intrinsic(name);
    if (name == "REAL") return check_special_generic(s, ref, 1, special_real);
    if (name == "LOGICAL") return check_special_generic(s, ref, 1, special_logical);
    if (name == "DBLE") return check_numeric_generic(s, "A", 4, ref, 1);
    if (name == "CMPLX") return check_special_generic(s, ref, 1, complex_x ? special_cmplx2 : special_cmplx);
    if (name == "DCMPLX") return check_special_generic(s, ref, 1, special_dcmplx);
    const Specific_argument *list = name == "FLOAT"  ? a1ilist
                                    : name == "IFIX" ? a1list
                                    : name == "DREAL" ? a1dclist
                                                      : a1dlist;
    return check_specific_intrinsic(s, counts(1, 1), list, ref);
}

Outcome fold_case(const Golden_conversion &g)
{
    const std::string name = g.name, type = g.type, y_type = g.y_type;
    Outcome o;
    messages().clear();
    Inode x = operand(type, g.a, g.b, g.boz);
    Inode ref = reference(name, {x});
    if (!y_type.empty()) PT_appsub(ref, with_kind(operand(y_type, g.b, 0, g.boz)));
    if (g.kind != 0) PT_appsub(ref, keyword_argument("KIND", with_kind(int_scalar(CD_INTEGER4, g.kind))));
    EXPECT_EQ(match(name, ref, type[0] == 'C'), 1) << name << " " << type << ": " << describe(messages());
    messages().clear();
    const int32_t result = name == "CMPLX" || name == "DCMPLX" ? evaluate_cmplx(ref, 1)
                                                                : evaluate_conversion(ref, name.c_str());
    o.error = in_error(result);
    if (result == 0) return o;
    const Tree_node *r = tree_node(ref);
    o.cdtype = r->cdtype;
    switch (r->cdtype) {
    case CD_REAL4: o.words = 1; o.r[0] = std::bit_cast<uint32_t>(get_fscalar(ref)); break;
    case CD_REAL8: o.words = 1; o.r[0] = std::bit_cast<uint64_t>(get_dscalar(ref)); break;
    case CD_COMPLEX4: {
        const Complex c = get_cscalar(ref);
        o.words = 2;
        o.r[0] = std::bit_cast<uint32_t>(c.re);
        o.r[1] = std::bit_cast<uint32_t>(c.im);
        break;
    }
    case CD_COMPLEX8: {
        const DComplex c = get_dcscalar(ref);
        o.words = 2;
        o.r[0] = std::bit_cast<uint64_t>(c.re);
        o.r[1] = std::bit_cast<uint64_t>(c.im);
        break;
    }
    default: o.words = 1; o.r[0] = uint32_t(get_iscalar(ref)); break;
    }
    return o;
}

bool is_nan(uint64_t bits, uint32_t cdtype)
{
    if (cdtype == CD_REAL8 || cdtype == CD_COMPLEX8) return std::isnan(std::bit_cast<double>(bits));
    if (cdtype == CD_REAL4 || cdtype == CD_COMPLEX4) return std::isnan(std::bit_cast<float>(uint32_t(bits)));
    return false;
}

// Why a case differs, as the deviation table names it.
std::string reason(const Golden_conversion &g, const Outcome &o)
{
    const std::string name = g.name, type = g.type, y_type = g.y_type;
    const bool boz = type == "Z" || y_type == "Z";
    const bool cmplx = name == "CMPLX" || name == "DCMPLX";
    if (boz && o.error && !gfortran_refused(g.diagnostic)) {
        bool wider = false;
        for (const Message &m : messages())
            if (m.number == 4365) wider = true;
        if (!wider) return "BOZ bits a NaN or an infinity: 3863 or 3864 here, silent there";
        if (cmplx && g.kind == 8) return "32-bit BOZ for a double CMPLX part: 4365 here, zero-extended there";
        return "BOZ wider than the REAL kind: 4365 here, truncated there";
    }
    if (cmplx && !boz && !o.error && gfortran_refused(g.diagnostic))
        return "gfortran: a CMPLX part that is infinite, NaN or underflows is refused";
    if ((name == "REAL" || name == "SNGL" || name == "DBLE") && !o.error &&
        (g.diagnostic == 3 || g.diagnostic == 4))
        return "gfortran: converting an infinity or NaN is an arithmetic error";
    if ((name == "IFIX" || name == "IDINT") && o.error && !gfortran_refused(g.diagnostic))
        return "IFIX, IDINT of an infinity: 3847 here, silent there";
    if ((name == "IFIX" || name == "IDINT") && !o.error)
        return "IFIX, IDINT of a NaN: the most negative integer here, 0 there";
    if (gfortran_refused(g.diagnostic) != o.error) return name + " " + type + ": error or not";
    return name + " " + type + ": value";
}

TEST_F(ConversionFoldDiff, AgreesWithGfortranOutsideTheDeviations)
{
    // Rows that follow the rules of this system on purpose:
    // - A BOZ constant wider than the REAL kind of its result or part is
    //   refused (4365 in class 3): REAL(Z'1FFFFFFFF'), REAL and CMPLX of a
    //   64-bit constant into single; gfortran truncates it.
    // - A 32-bit BOZ constant is no double CMPLX part (4365 in class 3):
    //   CMPLX(Z'1', KIND=8); gfortran zero-extends it.
    // - Bits that make a NaN or an infinity are an error (3863, 3864), the
    //   value kept: REAL(O'37777777777'), REAL(Z'7F800000'); gfortran is
    //   silent.
    // - IFIX and IDINT of an infinity overflow with 3847; of a NaN they give
    //   the most negative integer, as every REAL to INTEGER conversion
    //   here; gfortran gives 0 silently for both.
    // gfortran's own refusals where this system folds: a CMPLX part that
    // underflows, is infinite or is a NaN ("Result of CMPLX ..."), and a
    // conversion of an infinity or a NaN between REAL kinds ("Arithmetic
    // NaN", "Arithmetic overflow"); the values folded here are the IEEE
    // ones (the underflowed part 0, the infinity, the NaN).
    const std::map<std::string, int> expected = {
        {"32-bit BOZ for a double CMPLX part: 4365 here, zero-extended there", 10},
        {"BOZ bits a NaN or an infinity: 3863 or 3864 here, silent there", 4},
        {"BOZ wider than the REAL kind: 4365 here, truncated there", 7},
        {"IFIX, IDINT of a NaN: the most negative integer here, 0 there", 2},
        {"IFIX, IDINT of an infinity: 3847 here, silent there", 2},
        {"gfortran: a CMPLX part that is infinite, NaN or underflows is refused", 12},
        {"gfortran: converting an infinity or NaN is an arithmetic error", 6},
    };
    std::map<std::string, int> found;
    int compared = 0;
    for (const Golden_conversion &g : golden) {
        const Outcome o = fold_case(g);
        bool same = gfortran_refused(g.diagnostic) == o.error;
        if (same && !o.error && g.words > 0) {
            const uint64_t want[2] = {g.r0, g.r1};
            same = g.words == o.words;
            for (int k = 0; k < g.words && same; ++k) {
                if (is_nan(want[k], o.cdtype) && is_nan(o.r[k], o.cdtype)) continue;
                same = want[k] == o.r[k];
            }
            ++compared;
        }
        if (!same) ++found[reason(g, o)];
    }
    EXPECT_EQ(found, expected);
    for (const auto &[why, count] : found) std::printf("deviation %s: %d\n", why.c_str(), count);
    std::printf("values compared: %d of %zu cases\n", compared, sizeof golden / sizeof golden[0]);
    EXPECT_GT(compared, 250);
}

}  // namespace
