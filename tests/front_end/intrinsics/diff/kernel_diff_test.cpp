// The single and double kernels against gfortran 12's own constant folding
// (kernel_golden.inc, written by front_end/tools/make_intrinsic_kernel_golden.py):
// the real mathematical functions, the integer-valued, model and sign
// functions, MOD, MODULO, DIM, SCALE, SET_EXPONENT, FLOOR, CEILING and
// EXPONENT.  gfortran folds with MPFR, correctly rounded; the exact
// functions agree bit for bit, the others within the bound of their
// kernel below (the accuracy of the run-time routine, in units of the last
// place).  Every case where the outcomes differ is in a row of the
// deviation table, with its count.
//
// Besides, a few references per elemental mathematical generic
// (kernel_dispatch_golden.inc, rows of gfortran's tables at ordinary
// arguments) are folded through the intrinsic dispatcher as a function
// reference is evaluated, in the half, single and double kinds and for
// COMPLEX and INTEGER arguments: each folded value lies within its
// kernel's bound of gfortran's.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_reference.h"
#include "fold_row_diff.h"
#include "kernel_diff.h"
#include "kernel_golden.h"

using namespace fold_driver;
using namespace kernel_calls;
using namespace kernel_diff;

namespace {

using kernel_golden::Golden_kernel;
using kernel_golden::golden;

// The bound of each kernel that is not exact, single and double, in units
// of the last place of gfortran's correctly rounded value.
struct Bound {
    const char *name;
    double single, dbl;
};
// Measured against gfortran's values: the run-time routines' own accuracy.
// GAMMA of double loses up to 700 units for |X| above 30; BESSEL_Y1 of
// double and LOG_GAMMA near their zeros, where a unit of the result is
// small against the argument's.
const Bound bounds[] = {
    {"ACOS", 1, 1},      {"ACOSH", 1, 1},     {"ASIN", 1, 1},        {"ASINH", 1, 1},      {"ATAN", 1, 1},
    {"ATANH", 1, 1},     {"BESSEL_J0", 2, 2}, {"BESSEL_J1", 3, 3},   {"BESSEL_Y0", 5, 3},  {"BESSEL_Y1", 4, 64},
    {"COS", 1, 1},       {"COSH", 1, 1},      {"ERF", 1, 1},         {"ERFC", 3, 3},       {"ERFC_SCALED", 2, 2},
    {"EXP", 1, 1},       {"GAMMA", 1, 700},   {"LOG", 1, 1},         {"LOG10", 1, 1},      {"LOG_GAMMA", 32, 10},
    {"SIN", 1, 1},       {"SINH", 1, 1},      {"SQRT", 0, 0},        {"TAN", 1, 1},        {"TANH", 1, 1},
    {"ATAN2", 1, 1},     {"HYPOT", 1, 1},
};

double bound_of(const char *name, int kind)
{
    for (const Bound &b : bounds)
        if (std::strcmp(b.name, name) == 0) return kind == 4 ? b.single : b.dbl;
    return 0;  // exact
}

// Every case where gfortran and the kernel differ, single and double
// together.  Rows for any function first, then by function.
const Deviation deviations[] = {
    {nullptr, GF_REFUSED, OUR_NONFINITE, V_NOT_COMPARED, A_NAN,
     "a NaN argument: gfortran refuses the NaN result ('Result of SIN is NaN'); the kernels whose test does not "
     "look for a NaN (no test; the underflow, zero, infinity tests) fold it with status 1",
     52},
    {nullptr, GF_REFUSED, OUR_NONFINITE, V_NOT_COMPARED, A_INFINITE,
     "an infinite argument with an infinite or NaN result (SIN and COS of an infinity, LOG, LOG10, SQRT, ACOSH "
     "and ASINH of +infinity, AINT and ANINT of an infinity, MOD and MODULO of an infinite A or P): gfortran "
     "refuses it, the kernels without a test for it fold the value with status 1",
     40},
    {nullptr, GF_VALUE, OUR_UNDERFLOW, V_SAME, A_INFINITE,
     "a zero result of an infinite argument (the Bessel functions, ERFC and ERFC_SCALED of +infinity, EXP of "
     "-infinity): gfortran folds the zero silently; the tests count it as an underflow (3, and the drivers warn "
     "4299), the argument not being zero",
     18},
    {"ANINT", GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY,
     "ANINT of X in (-0.5, 0]: +0.0 by the shortcut for |X| below 0.5; gfortran gives -0.0", 14},
    {"ATAN2", GF_REFUSED, OUR_VALUE, V_NOT_COMPARED, A_ORDINARY,
     "ATAN2 of a tiny Y over a huge X underflows: gfortran refuses it, the kernel has no test and folds -0.0", 1},
    {"BESSEL_J1", GF_REFUSED, OUR_UNDERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "BESSEL_J1 of the smallest subnormals (about X/2) rounds to zero: gfortran refuses the underflow, the "
     "underflow test gives 3 (4299)",
     4},
    {"BESSEL_J1", GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY,
     "BESSEL_J1(-0.0): the run-time routine gives +0.0, gfortran -0.0", 2},
    {"CEILING", GF_VALUE, OUR_OVERFLOW, V_NOT_COMPARED, A_INFINITE,
     "CEILING of an infinity: gfortran folds 0 (its fault); the range test gives 4", 4},
    {"CEILING", GF_VALUE, OUR_VALUE, V_FAR, A_NAN,
     "CEILING of a NaN: the most negative integer with status 1 (settled); gfortran folds 0", 2},
    {"ERFC", GF_REFUSED, OUR_UNDERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "ERFC underflowing to zero (single from about 10.5): gfortran refuses it, the underflow test gives 3 "
     "(4299)",
     7},
    {"ERFC", GF_VALUE, OUR_UNDERFLOW, V_SAME, A_ORDINARY,
     "ERFC(HUGE): gfortran folds the zero silently though it refuses ERFC(10.6); the underflow test gives 3", 2},
    {"ERFC", GF_VALUE, OUR_UNDERFLOW, V_FAR, A_ORDINARY,
     "ERFC of double above 26.55: the run-time routine flushes results below TINY to zero; gfortran gives the "
     "subnormal value",
     3},
    {"ERFC_SCALED", GF_REFUSED, OUR_NONFINITE, V_NOT_COMPARED, A_ORDINARY,
     "ERFC_SCALED(-HUGE) overflows: gfortran refuses it, the underflow test does not look at an infinity", 2},
    {"EXP", GF_REFUSED, OUR_UNDERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "EXP(-200.0) and its kin underflow to zero: gfortran refuses them ('Result of EXP underflows its kind'), "
     "the growth test gives 3 and the drivers fold the zero with 4299",
     4},
    {"EXP", GF_VALUE, OUR_UNDERFLOW, V_SAME, A_ORDINARY,
     "EXP of a huge negative argument (below about -1E10): gfortran folds the zero silently, the growth test "
     "gives 3 (4299)",
     5},
    {"FLOOR", GF_VALUE, OUR_OVERFLOW, V_NOT_COMPARED, A_INFINITE,
     "FLOOR of an infinity: gfortran folds 0 (its fault); the range test gives 4", 4},
    {"FLOOR", GF_VALUE, OUR_VALUE, V_FAR, A_NAN,
     "FLOOR of a NaN: the most negative integer with status 1 (settled); gfortran folds 0", 2},
    {"FRACTION", GF_NONFINITE, OUR_NONFINITE, V_FAR, A_INFINITE,
     "FRACTION of an infinity: the run-time routine returns the infinity unchanged, gfortran a NaN", 4},
    {"MODULO", GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY,
     "a zero MODULO is +0.0, as A - P * FLOOR(A / P) gives it; gfortran gives the zero P's sign", 3},
    {"MODULO", GF_VALUE, OUR_VALUE, V_FAR, A_ORDINARY,
     "|P| below 1 with a quotient that would overflow: a zero with P's sign; gfortran folds the exact remainder "
     "(3.89982491E-12 for MODULO(1.0E30, 1.0E-10))",
     7},
    {"NEAREST", GF_NONFINITE, OUR_OVERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "NEAREST(-HUGE, -1.0) steps to -infinity: gfortran folds it silently, the NEAREST test gives 4", 1},
    {"NEAREST", GF_NONFINITE, OUR_VALUE, V_FAR, A_INFINITE,
     "NEAREST(+infinity, -1.0): the run-time routine steps to HUGE; gfortran keeps the infinity", 1},
    {"NEAREST", GF_NONFINITE, OUR_NONFINITE, V_FAR, A_INFINITE,
     "NEAREST of an infinity stepping outward (or -infinity inward): the run-time routine gives a NaN, gfortran "
     "the infinity",
     3},
    {"NEAREST", GF_REFUSED, OUR_VALUE, V_NOT_COMPARED, A_NAN,
     "NEAREST(X, NaN): the driver hands the kernel a NaN S's sign as -1; gfortran refuses the NaN", 2},
    {"NEAREST", GF_VALUE, OUR_VALUE, V_FAR, A_ORDINARY,
     "NEAREST(HUGE, -1.0) is HUGE - ULP; gfortran folds HUGE / 2 (its fault)", 3},
    {"SCALE", GF_REFUSED, OUR_UNDERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "SCALE underflowing to zero: gfortran refuses it, the complete test gives 3 and the drivers fold the zero "
     "with 4299",
     17},
    {"SCALE", GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY, "SCALE(-0.0, I): -0.0; gfortran gives +0.0 (its fault)",
     4},
    {"SET_EXPONENT", GF_NONFINITE, OUR_INVALID, V_NOT_COMPARED, A_NAN,
     "SET_EXPONENT of a NaN: the complete test gives 5; gfortran folds the NaN silently", 2},
    {"SET_EXPONENT", GF_NONFINITE, OUR_INVALID, V_NOT_COMPARED, A_INFINITE,
     "SET_EXPONENT of an infinity is a NaN: the complete test gives 5; gfortran folds the NaN silently", 4},
    {"SET_EXPONENT", GF_REFUSED, OUR_VALUE, V_NOT_COMPARED, A_ORDINARY,
     "SET_EXPONENT with a negative I: gfortran gives +infinity and refuses it (its fault); the kernel folds "
     "FRACTION(X) * 2**I",
     29},
    {"SET_EXPONENT", GF_REFUSED, OUR_UNDERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "SET_EXPONENT with a large negative I underflows to zero: gfortran refuses it (as for every negative I), "
     "the complete test gives 3 (4299)",
     21},
    {"SET_EXPONENT", GF_VALUE, OUR_VALUE, V_FAR, A_ORDINARY,
     "SET_EXPONENT of a negative X keeps X's sign, and SET_EXPONENT(HUGE, I) is FRACTION(HUGE) * 2**I; "
     "gfortran loses the sign and halves the HUGE case (its faults)",
     24},
    {"SIGN", GF_VALUE, OUR_VALUE, V_FAR, A_NAN,
     "SIGN(A, NaN): the driver hands the kernel a NaN B's sign as -1; gfortran takes the NaN's sign bit", 2},
    {"SPACING", GF_VALUE, OUR_VALUE, V_FAR, A_ORDINARY,
     "SPACING of a tiny or subnormal X: the run-time routine's 2**(e - p), a subnormal (SPACING(1.0E-35) with "
     "status 2), or TINY only below TINY / 2; gfortran folds TINY",
     7},
};

double value_of(uint64_t b, int kind)
{
    return kind == 4 ? double(std::bit_cast<float>(uint32_t(b))) : std::bit_cast<double>(b);
}

// NEAREST and SIGN receive their second operand as its sign, as the
// two-operand driver hands it to them: +1, -1 (a NaN too) or the zero.
double second_operand(const Function *f, double y)
{
    if (f->table != &nearest_fun && f->table != &sign_fun) return y;
    return y == 0 ? y : (y > 0 ? 1.0 : -1.0);
}

void check(const Golden_kernel &g, Tally &t)
{
    const Function *f = function_named(g.name);
    ASSERT_NE(f, nullptr) << g.name;
    const Kind kind = g.kind == 4 ? K_SINGLE : K_DOUBLE;
    const double x = value_of(g.x, g.kind);
    messages().clear();
    int status = 0;
    double got = 0, want = 0;
    bool same_bits = false;
    if (f->to_integer) {
        int64_t v = 0;
        status = kind == K_SINGLE ? kernel_as<Toint_single>(f->table->single)(&v, float(x))
                                  : kernel_as<Toint_double>(f->table->dbl)(&v, x);
        const int64_t w = std::strcmp(g.name, "EXPONENT") == 0 ? int64_t(int32_t(uint32_t(g.r))) : int64_t(g.r);
        same_bits = v == w;
        got = double(v), want = double(w);
    } else {
        const Real_result r = f->form == TWO_ARGUMENTS ? call2(*f->table, kind, x, second_operand(f, value_of(g.y, g.kind)))
                              : f->form == INTEGER_FIRST ? call_ri(*f->table, kind, int64_t(g.y), DDReal{x, 0})
                                                         : call1(*f->table, kind, x);
        status = r.status;
        got = r.value.hi;
        want = value_of(g.r, g.kind);
        const uint64_t b = kind == K_SINGLE ? std::bit_cast<uint32_t>(float(got)) : std::bit_cast<uint64_t>(got);
        same_bits = b == g.r || (std::isnan(got) && std::isnan(want));
    }
    const Gfortran_outcome theirs = gfortran_outcome(g.diagnostic, std::isfinite(want));
    const Our_outcome ours = our_outcome(status, std::isfinite(got));
    Value_relation value = V_NOT_COMPARED;
    if (theirs != GF_REFUSED && ours != OUR_OVERFLOW && ours != OUR_INVALID && ours != OUR_FAILED) {
        if (same_bits) {
            value = V_SAME;
        } else if (got == want) {
            value = V_ZERO_SIGN;
        } else if (std::isfinite(got) && std::isfinite(want)) {
            const double e = f->to_integer ? INFINITY
                                           : kind == K_SINGLE ? ulps(got, want, 24, -126) : ulps(got, want, 53, -1022);
            value = e <= bound_of(g.name, g.kind) ? V_CLOSE : V_FAR;
            note_error(t.worst[g.name][g.kind], e, value);
        } else {
            value = V_FAR;
        }
        if (std::isfinite(got) && std::isfinite(want)) ++t.worst[g.name][g.kind].compared;
    }
    const double y = f->form == TWO_ARGUMENTS ? value_of(g.y, g.kind) : 0;
    const Argument_class a = std::isnan(x) || std::isnan(y) ? A_NAN
                             : std::isinf(x) || std::isinf(y) ? A_INFINITE
                                                              : A_ORDINARY;
    EXPECT_TRUE(count_case(t, deviations, g.name, theirs, ours, value, a))
        << g.name << " kind " << g.kind << " (" << x << ", " << (f->form == INTEGER_FIRST ? double(int64_t(g.y)) : y)
        << "): gfortran " << gfortran_text[theirs] << " " << want << ", kernel " << our_text[ours] << " " << got
        << value_text[value] << argument_text[a];
}

} // namespace

class KernelDiff : public Fold {};

TEST_F(KernelDiff, SingleAndDoubleKernelsAgainstGfortranFolding)
{
    Tally t;
    for (const Golden_kernel &g : golden) check(g, t);
    report("single and double kernels against gfortran's folding", t, deviations, "ulps");
}

namespace {

struct Dispatch_row {
    const char *name;
    char form;  // R one REAL, P two REALs, N REAL X and the order N, C one COMPLEX, I one INTEGER
    int kind;
    uint64_t first, second;
    int diagnostic;
    uint64_t result, result_imaginary;
};
const Dispatch_row dispatch_rows[] = {
#include "kernel_dispatch_golden.inc"
};

float half_value(uint64_t b) { return __ZUNf90_HReal_to_float(HReal(uint16_t(b))); }

// A REAL argument of the row's kind from its bits.
Inode real_argument(int kind, uint64_t b)
{
    if (kind == 2) return half_scalar(half_value(b));
    if (kind == 4) return real_scalar(std::bit_cast<float>(uint32_t(b)));
    return double_scalar(std::bit_cast<double>(b));
}

// The folded REAL value of the reference, widened exactly.
double real_result(Inode ref, int kind) { return kind == 8 ? get_dscalar(ref) : double(get_fscalar(ref)); }

double wanted(int kind, uint64_t b) { return kind == 2 ? double(half_value(b)) : value_of(b, kind); }

// The distance in units of the last place of the kind.
double distance(double got, double want, int kind)
{
    if (got == want || (std::isnan(got) && std::isnan(want))) return 0;
    if (kind == 2) return ulps(got, want, 11, -14);
    return kind == 4 ? ulps(got, want, 24, -126) : ulps(got, want, 53, -1022);
}

// The bound of the row's function in its kind: the kernels' bounds above;
// the half kernels round a single result, one half unit; BESSEL_JN and
// BESSEL_YN by their own diff test's bounds; ABS of COMPLEX one unit.
double dispatch_bound(const Dispatch_row &row)
{
    const std::string name = row.name;
    if (name == "BESSEL_JN" || name == "BESSEL_YN") return row.kind == 4 ? 4 : 48;
    if (name == "ABS" || name == "AIMAG" || name == "CONJG") return row.form == 'C' && name == "ABS" ? 1 : 0;
    if (row.kind == 2) return 1;
    if (row.form == 'C') return 4;
    return bound_of(row.name, row.kind);
}

Inode dispatch_reference(const Dispatch_row &row)
{
    using intrinsic_reference::reference;
    switch (row.form) {
    case 'R': return reference(row.name, {real_argument(row.kind, row.first)});
    case 'P': return reference(row.name, {real_argument(row.kind, row.first), real_argument(row.kind, row.second)});
    case 'N':
        return reference(row.name, {int_scalar(CD_INTEGER4, int64_t(row.second)), real_argument(row.kind, row.first)});
    case 'C':
        if (row.kind == 4)
            return reference(row.name, {complex_scalar(std::bit_cast<float>(uint32_t(row.first)),
                                                       std::bit_cast<float>(uint32_t(row.second)))});
        return reference(row.name, {dcomplex_scalar(std::bit_cast<double>(row.first), std::bit_cast<double>(row.second))});
    default: {
        const uint32_t codes[] = {0, CD_INTEGER1, CD_INTEGER2, 0, CD_INTEGER4, 0, 0, 0, CD_INTEGER8};
        return reference(row.name, {int_scalar(codes[row.kind], fold_row_diff::sign_extended(row.first, row.kind))});
    }
    }
}

} // namespace

TEST_F(KernelDiff, ElementalGenericsThroughTheDispatcherAgainstGfortranFolding)
{
    int agreeing = 0;
    for (const Dispatch_row &row : dispatch_rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.form + " kind " + std::to_string(row.kind) + " 0x" +
                     std::to_string(row.first));
        ASSERT_EQ(row.diagnostic, 0);
        messages().clear();
        const Inode ref = dispatch_reference(row);
        ASSERT_EQ(intrinsic_reference::evaluate(ref), 1) << describe(messages());
        ASSERT_TRUE((tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0);
        // The notes of the two-argument ATAN and of a REAL-first function of
        // a COMPLEX argument; nothing else.
        const std::string name = row.name;
        std::vector<int> notes;
        if (row.form == 'P' && name == "ATAN") notes = {4832};
        if (row.form == 'C' && name == "ACOS") notes = {4820};
        EXPECT_EQ(numbers(), notes) << describe(messages());
        const double bound = dispatch_bound(row);
        bool agrees = true;
        if (row.form == 'I') {
            agrees = get_iscalar(ref) == fold_row_diff::sign_extended(row.result, row.kind);
        } else if (row.form == 'C' && name == "CONJG") {
            const int kind = row.kind;
            const double re = kind == 4 ? double(get_cscalar(ref).re) : get_dcscalar(ref).re;
            const double im = kind == 4 ? double(get_cscalar(ref).im) : get_dcscalar(ref).im;
            agrees = re == value_of(row.result, kind) && im == value_of(row.result_imaginary, kind);
        } else if (row.form == 'C' && name != "ABS" && name != "AIMAG") {
            const int kind = row.kind;
            const double re = kind == 4 ? double(get_cscalar(ref).re) : get_dcscalar(ref).re;
            const double im = kind == 4 ? double(get_cscalar(ref).im) : get_dcscalar(ref).im;
            agrees = distance(re, value_of(row.result, kind), kind) <= bound &&
                     distance(im, value_of(row.result_imaginary, kind), kind) <= bound;
        } else {
            agrees = distance(real_result(ref, row.kind), wanted(row.kind, row.result), row.kind) <= bound;
        }
        EXPECT_TRUE(agrees);
        agreeing += agrees ? 1 : 0;
    }
    std::printf("elemental generics through the dispatcher: %zu references, %d agree\n", std::size(dispatch_rows),
                agreeing);
}
