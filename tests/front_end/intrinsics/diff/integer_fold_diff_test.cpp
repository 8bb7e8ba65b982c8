// ABS, AIMAG and the INTEGER DIM, MOD, MODULO, SIGN, MAX and MIN folders
// against gfortran 12's own constant folding (integer_fold_golden.inc,
// written by front_end/tools/make_integer_fold_golden.py).  Each case is
// folded here as the folder is reached: ABS and AIMAG of a scalar, the
// binary functions over one-element arrays (A an array, P a scalar), MAX
// and MIN over an array, a scalar and an array.  An outcome is "in error"
// when the folder failed or gave an Error; gfortran's is when it refused
// the constant.  Outcomes agree when both are in error or neither is, and
// the values agree where both have one (exactly, except the COMPLEX
// magnitudes, which are the run-time library's and may differ from
// gfortran's correctly rounded value by one unit in the last place).
// Every case where they differ is in a row of the deviation table, with
// its count.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "constant_fold_driver.h"
#include "integer_fold_golden.h"
#include "intrinsic_fixture.h"
#include "fold_row_diff.h"
#include "core/generic_numbers.h"
#include "core/type_codes.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"

using namespace fold_driver;

namespace {

using integer_fold_golden::Golden_fold;
using integer_fold_golden::golden;

class IntegerFoldDiff : public intrinsic_fixture::Fold_clear_args {};

int kind_of(const Golden_fold &g) { return std::atoi(g.type + 1); }

using fold_row_diff::integer_code;
using fold_row_diff::sign_extended;

float float_of(uint64_t b) { return std::bit_cast<float>(uint32_t(b)); }
double double_of(uint64_t b) { return std::bit_cast<double>(b); }
uint64_t bits_of(float x) { return std::bit_cast<uint32_t>(x); }
uint64_t bits_of(double x) { return std::bit_cast<uint64_t>(x); }

// An INTEGER array of one element of the kind.
Inode one_element(uint32_t code, int64_t v)
{
    switch (code) {
    case CD_INTEGER1: return array<int8_t>(code, {int8_t(v)});
    case CD_INTEGER2: return array<int16_t>(code, {int16_t(v)});
    case CD_INTEGER4: return array<int32_t>(code, {int32_t(v)});
    default: return array<int64_t>(code, {v});
    }
}

int64_t first_element(Inode n, uint32_t code)
{
    const auto *p = static_cast<const unsigned char *>(get_valuep(n));
    switch (code) {
    case CD_INTEGER1: { int8_t v; std::memcpy(&v, p, 1); return v; }
    case CD_INTEGER2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case CD_INTEGER4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

struct Outcome {
    bool error = false;
    bool folded = false;
    uint64_t bits = 0;  // an INTEGER as its 64-bit value, a REAL as its bits
};

bool gave_an_error()
{
    for (const Message &m : messages())
        if (m.msg_class == MC_ERROR) return true;
    return false;
}

int32_t generic_of(const std::string &name)
{
    if (name == "DIM") return GENERIC_DIM;
    if (name == "MOD") return GENERIC_MOD;
    if (name == "MODULO") return GENERIC_MODULO;
    if (name == "SIGN") return GENERIC_SIGN;
    if (name == "MAX") return GENERIC_MAX;
    return GENERIC_MIN;
}

Outcome fold(const Golden_fold &g)
{
    messages().clear();
    std::memset(arg, 0, sizeof arg);
    std::memset(arg_present, 0, sizeof arg_present);
    const std::string name = g.name;
    const int kind = kind_of(g);
    Outcome o;
    if (g.type[0] == 'I') {
        const uint32_t code = integer_code(kind);
        const int64_t a = sign_extended(g.x0, kind), b = sign_extended(g.y0, kind), c = sign_extended(g.y1, kind);
        if (name == "ABS") {
            Inode r = result_node(code);
            tree_node(r)->flags = 0;
            arg[0] = int32_t(int_scalar(code, a));
            o.error = evaluate_abs(r, EXPR_ORDINARY) == 0;
            o.folded = (tree_node(r)->flags & NODE_FLAG_CONSTANT) != 0;
            if (o.folded) o.bits = uint64_t(get_iscalar(r));
        } else {
            Inode first = one_element(code, a);
            Inode r = result_node(code, tree_node(first)->shape);
            arg[0] = int32_t(first);
            arg[1] = int32_t(int_scalar(code, b));
            arg_present[0] = arg_present[1] = 1;
            if (name == "MAX" || name == "MIN") {
                arg[2] = int32_t(one_element(code, c));
                arg_present[2] = 1;
                evaluate_integer_array_maxmin(r, generic_of(name));
            } else {
                o.error = evaluate_integer_array_binfun(r, generic_of(name)) == 0;
            }
            o.folded = (tree_node(r)->flags & NODE_FLAG_CONSTANT) != 0 && value_exists(r);
            if (o.folded) o.bits = uint64_t(first_element(r, code));
        }
    } else {
        Inode argument = 0;
        uint32_t result = kind == 4 ? CD_REAL4 : CD_REAL8;
        if (g.type[0] == 'R') argument = kind == 4 ? real_scalar(float_of(g.x0)) : double_scalar(double_of(g.x0));
        else if (kind == 4) argument = complex_scalar(float_of(g.x0), float_of(g.x1));
        else argument = dcomplex_scalar(double_of(g.x0), double_of(g.x1));
        Inode r = result_node(result);
        tree_node(r)->flags = 0;
        arg[0] = int32_t(argument);
        if (name == "AIMAG") evaluate_aimag(r);
        else o.error = evaluate_abs(r, EXPR_ORDINARY) == 0;
        o.folded = (tree_node(r)->flags & NODE_FLAG_CONSTANT) != 0;
        if (o.folded) o.bits = kind == 4 ? bits_of(get_fscalar(r)) : bits_of(get_dscalar(r));
    }
    o.error = o.error || gave_an_error();
    return o;
}

// gfortran's value in our form: an INTEGER sign-extended from its kind.
uint64_t golden_value(const Golden_fold &g)
{
    return g.type[0] == 'I' ? uint64_t(sign_extended(g.r, kind_of(g))) : g.r;
}

bool is_nan_bits(uint64_t b, int kind) { return fold_row_diff::is_nan_bits(b, kind != 4); }

bool finite_part(uint64_t b, int kind) { return kind == 4 ? std::isfinite(float_of(b)) : std::isfinite(double_of(b)); }

// Values agree: INTEGERs and REAL bits exactly (any two NaNs agree for a
// COMPLEX magnitude), a COMPLEX magnitude within one unit in the last
// place; `exact` says whether the bits were equal.
bool values_agree(const Golden_fold &g, uint64_t ours, uint64_t theirs, bool *exact)
{
    *exact = ours == theirs;
    if (*exact || g.type[0] != 'C') return *exact;
    const int kind = kind_of(g);
    if (is_nan_bits(ours, kind) && is_nan_bits(theirs, kind)) return true;
    const uint64_t d = ours > theirs ? ours - theirs : theirs - ours;
    return d <= 1;
}

// The kinds of difference between a case's two outcomes.
enum Deviation_id {
    NONE,
    NONFINITE_ARGUMENT,
    ABS_MOST_NEGATIVE_SCALAR,
    SIGN_MOST_NEGATIVE,
    DIM_BEYOND_64_BITS,
    UNEXPLAINED
};

struct Deviation {
    Deviation_id id;
    const char *reason;
    int count;
};

const Deviation deviations[] = {
    {NONFINITE_ARGUMENT,
     "ABS and AIMAG of a REAL or COMPLEX with an infinite or NaN part: gfortran's range checking refuses an "
     "infinite or NaN constant ('Result of ABS overflows its kind', 'Result of AIMAG is NaN'); the folders clear "
     "the sign or take the part as for any value, which is the value gfortran folds under -fno-range-check",
     14},
    {ABS_MOST_NEGATIVE_SCALAR,
     "ABS of the most negative INTEGER(1), (2) or (4) scalar: both report an overflow; the folder also folds the "
     "64-bit magnitude (+2**31 for INTEGER(4)) as its rule says, gfortran under -fno-range-check wraps to the "
     "argument itself",
     3},
    {SIGN_MOST_NEGATIVE,
     "SIGN of the most negative value of a kind with a B not negative: 3936 'overflow in intrinsic SIGN'; "
     "gfortran wraps silently to the most negative value (its fault)",
     20},
    {DIM_BEYOND_64_BITS,
     "DIM of INTEGER(8) whose difference needs more than 64 bits: both report the overflow; the folder stores 0, "
     "gfortran under -fno-range-check the wrapped difference",
     12},
};

Deviation_id classify(const Golden_fold &g, const Outcome &o)
{
    const bool gf_error = g.diagnostic != 0 && g.diagnostic != 1 && g.diagnostic != 5;
    bool exact = true;
    const bool values_differ = o.folded && g.has_value && !values_agree(g, o.bits, golden_value(g), &exact);
    if (o.error == gf_error && !values_differ) return NONE;
    const std::string name = g.name;
    const int kind = kind_of(g);
    if (g.type[0] != 'I') {
        const bool nonfinite = !finite_part(g.x0, kind) || (g.type[0] == 'C' && !finite_part(g.x1, kind));
        if (nonfinite && gf_error && !o.error && !values_differ) return NONFINITE_ARGUMENT;
        return UNEXPLAINED;
    }
    const int64_t least = kind == 8 ? std::numeric_limits<int64_t>::min() : -(int64_t(1) << (8 * kind - 1));
    const int64_t a = sign_extended(g.x0, kind), b = sign_extended(g.y0, kind);
    if (name == "ABS" && kind != 8 && a == least && o.error && gf_error && o.folded &&
        int64_t(o.bits) == -least)
        return ABS_MOST_NEGATIVE_SCALAR;
    if (name == "SIGN" && a == least && b >= 0 && o.error && !gf_error) return SIGN_MOST_NEGATIVE;
    if (name == "DIM" && kind == 8 && o.error && gf_error && o.folded && o.bits == 0) return DIM_BEYOND_64_BITS;
    return UNEXPLAINED;
}

TEST_F(IntegerFoldDiff, EveryCaseAgreesOrIsADeliberateDifference)
{
    std::map<Deviation_id, int> counts;
    std::map<std::string, int> rows, inexact;
    for (const Golden_fold &g : golden) {
        const Outcome o = fold(g);
        const Deviation_id id = classify(g, o);
        ++counts[id];
        ++rows[std::string(g.name) + " " + g.type];
        bool exact = true;
        if (id == NONE && o.folded && g.has_value) values_agree(g, o.bits, golden_value(g), &exact);
        if (!exact) ++inexact[std::string(g.name) + " " + g.type];
        EXPECT_NE(id, UNEXPLAINED) << g.name << " " << g.type << " x " << std::hex << g.x0 << " " << g.x1 << " y "
                                   << g.y0 << " " << g.y1 << ": ours error " << o.error << " folded " << o.folded
                                   << " value " << o.bits << "; gfortran diagnostic " << std::dec << g.diagnostic
                                   << " value " << std::hex << g.r << " (" << describe(messages()) << ")";
    }
    for (const Deviation &d : deviations) EXPECT_EQ(counts[d.id], d.count) << d.reason;
    // Only COMPLEX magnitudes may be off, by one unit in the last place.
    for (const auto &[key, n] : inexact) EXPECT_EQ(key.substr(0, 5), "ABS C") << key << ": " << n;
    // Single magnitudes are all correctly rounded; one double one is a unit
    // off.
    EXPECT_EQ(inexact["ABS C4"], 0);
    EXPECT_EQ(inexact["ABS C8"], 1);
    EXPECT_EQ(std::size(golden), size_t(2236));
}

}  // namespace
