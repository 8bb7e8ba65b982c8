// The complex kernels and CONJG against gfortran's own folding of single
// and double COMPLEX, of COMPLEX(4) rounded to half part by part for the
// half complex kernels, and of COMPLEX(16) for the double-double complex
// ones (complex_kernel_golden.inc).  gfortran folds with MPC, correctly
// rounded; CONJG agrees bit for bit, the functions within the bound of
// their kernel (the run-time routine's accuracy): in units of the last
// place of the larger part of gfortran's value (half: of the part), and
// relative 2^-100 in double-double.  Every case where the outcomes differ
// is in a row of the deviation table, with its count.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <bit>
#include <cmath>

#include "arith/half_convert.h"
#include "constant_fold_driver.h"
#include "kernel_diff.h"

using namespace fold_driver;
using namespace kernel_calls;
using namespace kernel_diff;

namespace {

// Runs complex kernels on recorded argument bits and sorts each result against the value that
// gfortran folded. The check function picks a comparison by kind; that comparison rebuilds the
// argument, calls the kernel from the function's table and returns a Compared with the status,
// finiteness, sameness and error. From these, check derives an outcome for each side and a
// relation between the values, then books the case in a Tally shared by all kinds. The deviation
// rows are judged against that tally, so the report comes after the last case.
struct Golden_complex {
    const char *name;
    int kind;  // 4, 8, 2 half complex, 16 double-double complex
    // The argument's bits: the low 16 for kind 2, the low 32 for kind 4, the whole word for kind
    // 8, and the high double of each part for kind 16.
    uint64_t re, im;
    int diagnostic;
    // For kind 16 the low words have two formats: re_low and im_low are the low doubles of the
    // argument's pairs, while rre_low and rim_low are the lower 64 bits of quad results whose
    // upper halves are rre and rim.
    uint64_t rre, rim, rre_low, rim_low, re_low, im_low;
};
const Golden_complex golden[] = {
#include "complex_kernel_golden.inc"
};

// The bound of each function's kernels, single and double, in units of the
// last place of the larger part, as measured: the run-time routines' own
// accuracy (ACOSH of single and COSH of double lose most for large real
// parts, TAN of single near its poles).
struct Bound {
    const char *name;
    double single, dbl;
};
const Bound bounds[] = {
    {"ACOS", 1, 1}, {"ACOSH", 66, 1}, {"ASIN", 1, 1}, {"ASINH", 1, 1}, {"ATAN", 1, 1},  {"ATANH", 1, 14},
    {"COS", 1, 1},  {"COSH", 1, 271}, {"EXP", 1, 1},  {"LOG", 1, 1},   {"SIN", 1, 1},   {"SINH", 1, 1},
    {"SQRT", 1, 1}, {"TAN", 77, 11},  {"TANH", 4, 2}, {"CONJG", 0, 0},
};
// Looks the name up by its text; kind 4 takes the single column and any other kind the double one,
// so TAN gives 77 for kind 4 and 11 for kind 8. Half and double-double bounds are chosen in check
// instead.
double bound_of(const char *name, int kind)
{
    for (const Bound &b : bounds)
        if (std::strcmp(b.name, name) == 0) return kind == 4 ? b.single : b.dbl;
    // A function without a row gets no tolerance, so an inexact result shows up as V_FAR instead
    // of passing unnoticed.
    return 0;
}

// Every case where gfortran and the kernel differ, all four kinds together.
const Deviation deviations[] = {
    {nullptr, GF_REFUSED, OUR_NONFINITE, V_NOT_COMPARED, A_NAN,
     "a NaN part: gfortran refuses the NaN result; the kernels without a test (ACOS, ACOSH, ASIN, ASINH, TANH, "
     "CONJG, and TAN of single and double) fold it with status 1",
     28},
    {nullptr, GF_REFUSED, OUR_NONFINITE, V_NOT_COMPARED, A_INFINITE,
     "an infinite part: gfortran refuses it; the kernels whose test does not look at infinities (no test, and "
     "the part NaN test of LOG and SQRT) fold the infinite or NaN result",
     64},
    {nullptr, GF_REFUSED, OUR_VALUE, V_NOT_COMPARED, A_INFINITE,
     "ATAN, ATANH, TAN and TANH of an infinite part: the run-time routine folds the finite limit; gfortran "
     "refuses the infinite argument",
     16},
    {nullptr, GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY,
     "a zero part of the other sign: the run-time routines' signs of zero parts (ATAN, ATANH, COS, COSH, SIN, "
     "SINH, TAN, TANH) differ from MPC's",
     14},
    {"ACOS", GF_VALUE, OUR_VALUE, V_FAR, A_ORDINARY,
     "double-double complex ACOS at -1, a branch point: the run-time routine is good to about 2^-88", 1},
    {"ASIN", GF_VALUE, OUR_VALUE, V_FAR, A_ORDINARY,
     "double-double complex ASIN near zero (to 2^-91) and on its branch cuts: at +-1 good to 2^-43, and for a "
     "real part beyond 1 with a -0.0 imaginary part the run-time routine gives the imaginary part of +0.0",
     7},
    {"ASINH", GF_VALUE, OUR_VALUE, V_FAR, A_ORDINARY,
     "double-double complex ASINH near zero (to 2^-95) and at its branch point i (to 2^-29)", 3},
    {"ATAN", GF_VALUE, OUR_VALUE, V_FAR, A_ORDINARY,
     "double-double complex ATAN near zero: the run-time routine is good to about 2^-99", 1},
    {"ATANH", GF_VALUE, OUR_VALUE, V_FAR, A_ORDINARY,
     "double-double complex ATANH next to its pole at 1 (1 plus a low part): good to about 2^-74", 1},
    {"COS", GF_NONFINITE, OUR_OVERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "an overflowing part: gfortran folds the infinity silently, the part overflow test gives 4", 1},
    {"COS", GF_VALUE, OUR_OVERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "COS((0.5, 710.0)) in double: a part just below HUGE, the run-time routine overflows inside; gfortran folds "
     "the finite value",
     1},
    {"COSH", GF_NONFINITE, OUR_OVERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "an overflowing part: gfortran folds the infinity silently, the part overflow test gives 4", 2},
    {"EXP", GF_REFUSED, OUR_UNDERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "EXP((-200.0, 1.0)) and its kin: gfortran refuses the underflow, the complex growth test gives 3 (a zero "
     "real part) and the drivers fold with 4299",
     4},
    {"EXP", GF_REFUSED, OUR_UNDERFLOW, V_NOT_COMPARED, A_INFINITE,
     "EXP of a -infinity real part: gfortran refuses it, the complex growth test gives 3", 2},
    {"EXP", GF_VALUE, OUR_OVERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "EXP((710.0, 0.5)) in double-double complex: a real part beyond the double range, which COMPLEX(16) holds "
     "and double-double overflows (4)",
     1},
    {"LOG", GF_REFUSED, OUR_NONFINITE, V_NOT_COMPARED, A_ORDINARY,
     "LOG((0.0, 0.0)): gfortran refuses the zero argument; the run-time routine's real part is -infinity, "
     "which the part NaN test accepts (single, double and half complex)",
     6},
    {"SIN", GF_NONFINITE, OUR_OVERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "an overflowing part: gfortran folds the infinity silently, the part overflow test gives 4", 1},
    {"SIN", GF_VALUE, OUR_OVERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "a part just below HUGE: the run-time routine overflows inside, gfortran folds the finite value", 1},
    {"SINH", GF_NONFINITE, OUR_OVERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "an overflowing part: gfortran folds the infinity silently, the part overflow test gives 4", 1},
    {"SINH", GF_VALUE, OUR_OVERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "a part just below HUGE: the run-time routine overflows inside, gfortran folds the finite value", 1},
    {"TAN", GF_REFUSED, OUR_VALUE, V_NOT_COMPARED, A_ORDINARY,
     "TAN of a large imaginary part: gfortran refuses the underflowing real part, the kernel has no test (or "
     "the part overflow test) and folds it",
     3},
    {"TANH", GF_REFUSED, OUR_VALUE, V_NOT_COMPARED, A_ORDINARY,
     "TANH of a large real part: gfortran refuses the underflowing imaginary part, the kernel has no test and "
     "folds it",
     5},
};

// Bits narrows the stored word first, because bit_cast needs both types to have the same size:
// part<float, uint32_t>(0x3f800000) is 1.0f.
template <class T, class Bits> T part(uint64_t b) { return std::bit_cast<T>(Bits(b)); }

// The high word is widened before the shift, since shifting a 64-bit value by 64 is undefined. It
// carries the sign and exponent: quad(0x3fff000000000000, 0) is 1.
__float128 quad(uint64_t hi, uint64_t lo) { return std::bit_cast<__float128>((unsigned __int128)hi << 64 | lo); }

// One case's outcomes and the distance of the values.
struct Compared {
    int status = 0;
    // The finite flags hold only if both parts are finite. zero_sign is set only where same is
    // false and both parts still compare equal, which leaves the sign of a zero as the difference.
    bool finite_ours = true, finite_theirs = true, same = false, zero_sign = false;
    // Stays 0 unless both sides are finite, so it means nothing without the finite flags.
    double error = 0;
};

Compared single_or_double(const Golden_complex &g, const Kernel_table &t)
{
    Compared c;
    double re = 0, im = 0, wre = 0, wim = 0;
    if (g.kind == 4) {
        Complex r{0, 0};
        c.status = kernel_as<Complex1_single>(t.single)(&r, Complex{part<float, uint32_t>(g.re), part<float, uint32_t>(g.im)});
        re = r.re, im = r.im;
        wre = part<float, uint32_t>(g.rre), wim = part<float, uint32_t>(g.rim);
        // Comparing bits rather than values keeps +0.0 and -0.0 apart.
        c.same = std::bit_cast<uint32_t>(r.re) == uint32_t(g.rre) && std::bit_cast<uint32_t>(r.im) == uint32_t(g.rim);
    } else {
        DComplex r{0, 0};
        // Unlike the single kernel, which takes one Complex, the double kernel takes the two parts
        // as separate arguments.
        c.status = kernel_as<Complex1_double>(t.dbl)(&r, part<double, uint64_t>(g.re), part<double, uint64_t>(g.im));
        re = r.re, im = r.im;
        wre = part<double, uint64_t>(g.rre), wim = part<double, uint64_t>(g.rim);
        c.same = std::bit_cast<uint64_t>(r.re) == g.rre && std::bit_cast<uint64_t>(r.im) == g.rim;
    }
    c.finite_ours = std::isfinite(re) && std::isfinite(im);
    c.finite_theirs = std::isfinite(wre) && std::isfinite(wim);
    // NaN real parts match whatever their sign or payload, provided the imaginary parts are equal
    // or both NaN. This has to precede zero_sign, which reads the final value of same.
    c.same = c.same || (std::isnan(re) && std::isnan(wre) && (im == wim || (std::isnan(im) && std::isnan(wim))));
    c.zero_sign = !c.same && re == wre && im == wim;
    // Infinities and NaNs have no usable distance: infinity minus infinity would make the error a
    // NaN.
    if (c.finite_ours && c.finite_theirs) {
        // The larger error of the two parts in units of the last place of
        // the larger part.
        const double scale = std::max(std::fabs(wre), std::fabs(wim));
        const int digits = g.kind == 4 ? 24 : 53, least = g.kind == 4 ? -126 : -1022;
        // For kind 4 and a larger part of 3.0, ilogb is 1 and the unit is 2^(1-23) = 2^-22.
        // Exponents below the normal range are raised to the least one, giving 2^-149, the spacing
        // of subnormals; a zero scale, which has no exponent, takes the same unit.
        const double unit = std::ldexp(1.0, (scale == 0 ? least : std::max(std::ilogb(scale), least)) - (digits - 1));
        // Both parts are measured in the larger part's unit, so a part that cancels to nearly zero
        // is not held to its own much finer spacing.
        c.error = std::max(std::fabs(re - wre), std::fabs(im - wim)) / unit;
    }
    return c;
}

Compared half(const Golden_complex &g, const Kernel_table &t)
{
    Compared c;
    HComplex r = 0;
    // The half kernel takes both parts in one word, real part low and imaginary part high, and the
    // result pointer comes last. The argument (1.0, -2.0), bits 0x3c00 and 0xc000, is passed as
    // 0xc0003c00.
    c.status = kernel_as<Complex1_half>(t.half)(uint32_t(g.re) | uint32_t(g.im) << 16, &r);
    const uint16_t pr = uint16_t(r & 0xffff), pi = uint16_t(r >> 16);
    const float re = __ZUNf90_HReal_to_float(pr), im = __ZUNf90_HReal_to_float(pi);
    const float wre = __ZUNf90_HReal_to_float(uint32_t(g.rre)), wim = __ZUNf90_HReal_to_float(uint32_t(g.rim));
    c.finite_ours = std::isfinite(re) && std::isfinite(im);
    c.finite_theirs = std::isfinite(wre) && std::isfinite(wim);
    c.same = (pr == g.rre || (std::isnan(re) && std::isnan(wre))) && (pi == g.rim || (std::isnan(im) && std::isnan(wim)));
    c.zero_sign = !c.same && re == wre && im == wim;
    // Each part is measured in its own units here, not in those of the larger part; 11 and -14 are
    // the precision and least normal exponent of half.
    if (c.finite_ours && c.finite_theirs) c.error = std::max(ulps(re, wre, 11, -14), ulps(im, wim, 11, -14));
    return c;
}

Compared ddouble(const Golden_complex &g, const Kernel_table &t)
{
    Compared c;
    const DDComplex z{{part<double, uint64_t>(g.re), part<double, uint64_t>(g.re_low)},
                      {part<double, uint64_t>(g.im), part<double, uint64_t>(g.im_low)}};
    DDComplex r{};
    c.status = kernel_as<Complex1_ddouble>(t.ddouble)(&r, z);
    // The high double is widened before the addition; a sum in double would round the low part
    // away.
    const __float128 re = __float128(r.re.hi) + r.re.lo, im = __float128(r.im.hi) + r.im.lo;
    const __float128 wre = quad(g.rre, g.rre_low), wim = quad(g.rim, g.rim_low);
    c.finite_ours = finiteq(re) && finiteq(im);
    c.finite_theirs = finiteq(wre) && finiteq(wim);
    const auto part_same = [](__float128 a, double a_hi, __float128 b) {
        // The sign of a zero is read from the high double, because the sum loses it: -0.0 plus
        // +0.0 is +0.0.
        return (a == b && (a != 0 || std::signbit(a_hi) == (signbitq(b) != 0))) || (isnanq(a) && isnanq(b));
    };
    c.same = part_same(re, r.re.hi, wre) && part_same(im, r.im.hi, wim);
    c.zero_sign = !c.same && re == wre && im == wim;
    if (c.finite_ours && c.finite_theirs) {
        const __float128 scale = fmaxq(fabsq(wre), fabsq(wim));
        // Scaling by 2^106 makes the unit a relative 2^-106, so the bound of 64 that check applies
        // to kind 16 stands for 2^-100.
        if (scale != 0) c.error = double(fmaxq(fabsq(re - wre), fabsq(im - wim)) / scale) * 0x1p106;
    }
    return c;
}

void check(const Golden_complex &g, Tally &t)
{
    const Kernel_table *table = complex_table_named(g.name);
    // A failed assertion returns from check alone, before the table is dereferenced; the caller's
    // loop goes on with the next case.
    ASSERT_NE(table, nullptr) << g.name;
    messages().clear();
    const Compared c = g.kind == 2 ? half(g, *table) : g.kind == 16 ? ddouble(g, *table) : single_or_double(g, *table);
    const Gfortran_outcome theirs = gfortran_outcome(g.diagnostic, c.finite_theirs);
    const Our_outcome ours = our_outcome(c.status, c.finite_ours);
    Value_relation value = V_NOT_COMPARED;
    // A refused constant leaves no value on gfortran's side, and overflow, invalid and failed
    // outcomes are not compared on the kernel's side. Underflowed and nonfinite kernel results
    // still are.
    if (theirs != GF_REFUSED && ours != OUR_OVERFLOW && ours != OUR_INVALID && ours != OUR_FAILED) {
        // Half complex: a unit of each part (two for ATAN and ATANH, whose
        // routines round twice); double-double complex: 2^-100 relative.
        const bool inverse_tangent = std::strcmp(g.name, "ATAN") == 0 || std::strcmp(g.name, "ATANH") == 0;
        // CONJG has a bound of 0 in every kind, as it only flips a sign and has nothing to round.
        const double bound = g.kind == 2 ? (std::strcmp(g.name, "CONJG") == 0 ? 0 : inverse_tangent ? 2 : 1)
                             : g.kind == 16 ? (std::strcmp(g.name, "CONJG") == 0 ? 0 : 64)
                                            : bound_of(g.name, g.kind);
        // The order matters: a zero of the other sign has error 0 and would count as V_CLOSE if
        // the bound were tested first.
        value = c.same ? V_SAME : c.zero_sign ? V_ZERO_SIGN : (c.finite_ours && c.finite_theirs && c.error <= bound) ? V_CLOSE : V_FAR;
        if (c.finite_ours && c.finite_theirs) {
            Worst &w = t.worst[g.name][g.kind];
            ++w.compared;
            note_error(w, c.error, value);
        }
    }
    // Kind 16 falls into the last branch, so its class comes from the high doubles alone; the
    // infinity test below does the same.
    const bool nan_argument = g.kind == 2 ? half_is_nan(uint16_t(g.re)) || half_is_nan(uint16_t(g.im))
                              : g.kind == 4 ? std::isnan(part<float, uint32_t>(g.re)) || std::isnan(part<float, uint32_t>(g.im))
                                            : std::isnan(part<double, uint64_t>(g.re)) || std::isnan(part<double, uint64_t>(g.im));
    const bool infinite_argument = g.kind == 2 ? half_is_inf(uint16_t(g.re)) || half_is_inf(uint16_t(g.im))
                                   : g.kind == 4 ? std::isinf(part<float, uint32_t>(g.re)) || std::isinf(part<float, uint32_t>(g.im))
                                                 : std::isinf(part<double, uint64_t>(g.re)) || std::isinf(part<double, uint64_t>(g.im));
    // NaN takes precedence: an argument with one NaN part and one infinite part is classed A_NAN.
    const Argument_class a = nan_argument ? A_NAN : infinite_argument ? A_INFINITE : A_ORDINARY;
    char where[120];
    std::snprintf(where, sizeof where, "%s kind %d (%#llx, %#llx)", g.name, g.kind, (unsigned long long)g.re,
                  (unsigned long long)g.im);
    // An expectation rather than an assertion, so a case that count_case turns down is reported
    // with its argument bits and the remaining cases still run.
    EXPECT_TRUE(count_case(t, deviations, g.name, theirs, ours, value, a))
        << where << ": gfortran " << gfortran_text[theirs] << ", kernel " << our_text[ours] << value_text[value]
        << argument_text[a] << " (error " << c.error << ")";
}

} // namespace

class ComplexKernelDiff : public Fold {};

TEST_F(ComplexKernelDiff, ComplexKernelsAgainstGfortranFolding)
{
    Tally t;
    for (const Golden_complex &g : golden) check(g, t);
    // Must follow the loop: the rows' counts span all kinds and are complete only after the last
    // case.
    report("complex kernels against gfortran's folding (kind 2 half, 16 double-double)", t, deviations,
           "ulps of the larger part; half: half ulps; kind 16: 2^-106 relative");
}
