// ATAN2, DIM, MOD and SIGN of INTEGER and REAL scalars and
// SELECTED_REAL_KIND against gfortran 12's own constant folding
// (numeric_intrinsic_fold_golden.inc, written by
// front_end/tools/make_numeric_intrinsic_fold_golden.py).  Each case is
// matched and folded by its folder under the generic name with the final
// flag, and DIM, MOD and SIGN once more through the intrinsic dispatch
// entry, which must come to the same outcome.  The rows of MODULO and DPROD
// of REAL scalars and of AINT, ANINT, NINT, CEILING and FLOOR of one REAL
// scalar are folded through the dispatch entry only.  An outcome is "in
// error" when the fold failed or gave a message of class 3 or 4;
// gfortran's when it refused the constant.  Outcomes agree when both are in
// error or neither is; values agree bit for bit where both have one (any
// NaN equals any NaN).  Every case where they differ falls into one row of
// the deviation table, with its count.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "expr/expr.h"
#include "intrinsic_reference.h"
#include "intrinsics/array_folding.h"

using namespace fold_driver;
using namespace intrinsic_reference;

namespace {

struct Golden_numeric {
    const char *name;
    const char *type;
    uint64_t a, b;
    int diagnostic;
    int words;
    uint64_t r0;
};
const Golden_numeric golden[] = {
#include "numeric_intrinsic_fold_golden.inc"
};

class NumericIntrinsicFoldDiff : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        inisym_();
    }
};

int bytes_of_type(const std::string &type) { return type[1] - '0'; }

using fold_row_diff::gfortran_refused;
using fold_row_diff::integer_code;
using fold_row_diff::sign_extended;

Inode operand(const std::string &type, uint64_t bits)
{
    const int bytes = bytes_of_type(type);
    if (type[0] == 'I') return int_scalar(integer_code(bytes), sign_extended(bits, bytes));
    if (bytes == 4) return real_scalar(std::bit_cast<float>(uint32_t(bits)));
    Inode n = double_scalar(std::bit_cast<double>(bits));
    tree_node(n)->type = DT_DOUBLE;
    return n;
}

struct Outcome {
    bool error = false;
    bool has_value = false;
    uint64_t bits = 0;
};

bool one_argument(const std::string &name)
{
    return name == "AINT" || name == "ANINT" || name == "NINT" || name == "CEILING" || name == "FLOOR";
}

bool integer_result(const std::string &name, const std::string &type)
{
    return name == "SRK" || name == "NINT" || name == "CEILING" || name == "FLOOR" || type[0] == 'I';
}

// The byte size of the case's result.
int result_bytes(const std::string &name, const std::string &type)
{
    if (name == "SRK" || name == "NINT" || name == "CEILING" || name == "FLOOR") return 4;
    if (name == "DPROD") return 8;
    return bytes_of_type(type);
}

// The members reached only through the dispatch entry.
bool dispatched_only(const std::string &name)
{
    return name == "MODULO" || name == "DPROD" || one_argument(name);
}

Outcome fold_case(const Golden_numeric &g, bool through_dispatch = false)
{
    const std::string name = g.name;
    messages().clear();
    Outcome o;
    int32_t result = 0;
    Inode ref = 0;
    if (one_argument(name)) {
        ref = reference(name, {operand(g.type, g.a)});
        result = evaluate(ref, EXPR_ORDINARY, 1);
    } else if (through_dispatch || dispatched_only(name)) {
        ref = reference(name, {operand(g.type, g.a), operand(g.type, g.b)});
        result = evaluate(ref, EXPR_ORDINARY, 1);
    } else if (name == "SRK") {
        ref = reference("SELECTED_REAL_KIND", {operand(g.type, g.a), operand(g.type, g.b)});
        result = evaluate_selected_real_kind(ref, 1);
    } else {
        ref = reference(name, {operand(g.type, g.a), operand(g.type, g.b)});
        if (name == "ATAN2") result = evaluate_atan2(ref, 1);
        else if (name == "DIM") result = evaluate_dim(ref, EXPR_ORDINARY, 1);
        else if (name == "MOD") result = evaluate_mod(ref, EXPR_ORDINARY, 1);
        else result = evaluate_sign(ref, EXPR_ORDINARY, 1);
    }
    o.error = fold_row_diff::in_error(result);
    if (result == 0 || !(tree_node(ref)->flags & NODE_FLAG_CONSTANT)) return o;
    o.has_value = true;
    const int bytes = result_bytes(name, g.type);
    if (integer_result(name, g.type)) {
        const uint64_t v = uint64_t(get_iscalar(ref));
        o.bits = bytes == 8 ? v : v & ((uint64_t(1) << (8 * bytes)) - 1);
    } else if (bytes == 4) {
        o.bits = std::bit_cast<uint32_t>(get_fscalar(ref));
    } else {
        o.bits = std::bit_cast<uint64_t>(get_dscalar(ref));
    }
    return o;
}

bool is_nan_bits(uint64_t bits, int bytes) { return fold_row_diff::is_nan_bits(bits, bytes == 8); }

// Why a case differs, as the deviation table names it.
std::string reason(const Golden_numeric &g, const Outcome &o)
{
    const std::string name = g.name, type = g.type;
    if (name == "SRK") return "SRK: the kind selection of the active numbering";
    const bool least_a = type[0] == 'I' && sign_extended(g.a, bytes_of_type(type)) ==
                                              (bytes_of_type(type) == 8 ? INT64_MIN
                                                                        : -(int64_t(1) << (8 * bytes_of_type(type) - 1)));
    if (name == "SIGN" && least_a && o.error && !gfortran_refused(g.diagnostic))
        return "SIGN: the most negative value with B >= 0 is 3936 (gfortran wraps)";
    if (name == "ATAN2" && gfortran_refused(g.diagnostic) && !o.error && o.has_value) {
        const bool wide = bytes_of_type(type) == 8;
        const double r = wide ? std::fabs(std::bit_cast<double>(o.bits)) : std::fabs(std::bit_cast<float>(uint32_t(o.bits)));
        if (r < (wide ? 0x1p-1022 : 0x1p-126)) return "ATAN2: a result below TINY folds (gfortran refuses its underflow)";
    }
    const int bytes = bytes_of_type(type);
    const uint64_t sign_bit = uint64_t(1) << (8 * bytes - 1);
    const bool ours_zero = o.has_value && (o.bits & ~sign_bit) == 0;
    const bool theirs_zero = g.words > 0 && (g.r0 & ~sign_bit) == 0;
    if (name == "MODULO" && type[0] == 'R' && !o.error && ours_zero) {
        if (theirs_zero && o.bits == 0) return "MODULO: a zero result is +0.0 (gfortran gives P's sign)";
        const double p = bytes == 4 ? double(std::bit_cast<float>(uint32_t(g.b))) : std::bit_cast<double>(g.b);
        if (!theirs_zero && std::fabs(p) < 1.0)
            return "MODULO: |P| below 1 with a quotient that would overflow is a zero (gfortran the exact remainder)";
    }
    if (name == "ANINT" && !o.error && o.has_value && o.bits == 0 && g.r0 == sign_bit)
        return "ANINT: -0.0 gives +0.0 (gfortran -0.0)";
    if (gfortran_refused(g.diagnostic) != o.error) return name + " " + type + ": error or not";
    return name + " " + type + ": value";
}

TEST_F(NumericIntrinsicFoldDiff, AgreesWithGfortranOutsideTheDeviations)
{
    // - SELECTED_REAL_KIND follows this system's kind numbering (half for
    //   P <= 3 and R <= 4, double-double up to P 31 and R 291, -4 where
    //   the precision is there only without the range), not gfortran's
    //   kinds 4, 8, 10 and 16.
    // - ATAN2 of a tiny Y over a large X: a result below TINY (subnormal
    //   or flushed to zero) folds here, with the underflow warning where
    //   the kernel reports one; gfortran 12 refuses the constant.
    // - SIGN of the most negative value of a kind with a B that is not
    //   negative has no magnitude in the kind: 3936 here; gfortran 12 wraps
    //   it silently to the value itself.
    // - The REAL MODULO kernels give a zero result as +0.0, A - P *
    //   FLOOR(A / P) gives it; gfortran gives the zero P's sign.  With |P|
    //   below 1 and a quotient that would overflow they give a zero (P's
    //   sign) where gfortran folds the exact remainder.
    // - ANINT of -0.0 is +0.0 by the kernels' shortcut for |X| below 0.5;
    //   gfortran keeps -0.0.
    const std::map<std::string, int> expected = {
        {"ANINT: -0.0 gives +0.0 (gfortran -0.0)", 2},
        {"ATAN2: a result below TINY folds (gfortran refuses its underflow)", 14},
        {"MODULO: a zero result is +0.0 (gfortran gives P's sign)", 44},
        {"MODULO: |P| below 1 with a quotient that would overflow is a zero (gfortran the exact remainder)", 4},
        {"SIGN: the most negative value with B >= 0 is 3936 (gfortran wraps)", 21},
        {"SRK: the kind selection of the active numbering", 79},
    };
    std::map<std::string, int> found;
    std::map<std::string, int> rows;
    int compared = 0, dispatched = 0;
    for (const Golden_numeric &g : golden) {
        ++rows[g.name];
        const std::string name = g.name;
        const Outcome o = fold_case(g);
        if (name == "DIM" || name == "MOD" || name == "SIGN") {
            const Outcome d = fold_case(g, true);
            EXPECT_TRUE(d.error == o.error && d.has_value == o.has_value && d.bits == o.bits)
                << name << " " << g.type << " " << std::hex << g.a << " " << g.b << " through the dispatch entry";
            ++dispatched;
        }
        bool same = gfortran_refused(g.diagnostic) == o.error;
        if (same && !o.error && g.words > 0) {
            const int bytes = result_bytes(name, g.type);
            const bool real = !integer_result(name, g.type);
            same = o.has_value && (g.r0 == o.bits || (real && is_nan_bits(g.r0, bytes) && is_nan_bits(o.bits, bytes)));
            ++compared;
        }
        if (!same) ++found[reason(g, o)];
    }
    for (const auto &[name, count] : rows) std::printf("rows %s: %d\n", name.c_str(), count);
    for (const auto &[why, count] : found) std::printf("deviation %s: %d\n", why.c_str(), count);
    EXPECT_EQ(found, expected);
    EXPECT_GT(compared, 3500);
    EXPECT_GT(dispatched, 3000);
}

}  // namespace
