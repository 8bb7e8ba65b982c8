// The half kernels that compute in single precision against gfortran's
// REAL(4) folding of their half arguments, rounded to half by _Float16
// (kernel_golden_half.inc).  Each kernel's single result is rounded to
// half as the folding drivers round a half element; the exact functions
// agree bit for bit, the others within a unit of the last half place (the
// single routine's error and the second rounding).  Every case where the
// outcomes differ is in a row of the deviation table, with its count.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "arith/half_convert.h"
#include "constant_fold_driver.h"
#include "kernel_diff.h"
#include "kernel_golden.h"

using namespace fold_driver;
using namespace kernel_calls;
using namespace kernel_diff;

namespace {

using kernel_golden::Golden_half;
const auto &golden = kernel_golden::golden_half;

// Functions named here get no tolerance in check(); every other real result may be one half unit
// off. FLOOR and CEILING need no entry, since integer results are compared for equality.
bool exact(const char *name)
{
    for (const char *e : {"AINT", "ANINT", "FRACTION", "MOD", "MODULO", "SIGN", "DIM", "SCALE", "SQRT"})
        if (std::strcmp(e, name) == 0) return true;
    return false;
}

// A differing case goes to the first row whose function, outcomes, value relation and argument
// class all match, so the null row at the top takes its cases before any named row. The tally is
// keyed by row address, so count_case and report must be given this same array.
const Deviation deviations[] = {
    {nullptr, GF_VALUE, OUR_UNDERFLOW, V_SAME, A_INFINITE,
     "a zero result of an infinite argument: gfortran folds it silently, the tests count it as an underflow", 9},
    {"ANINT", GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY,
     "ANINT of X in (-0.5, 0]: +0.0 by the shortcut for |X| below 0.5; gfortran gives -0.0", 3},
    {"BESSEL_J1", GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY,
     "BESSEL_J1(-0.0): the run-time routine gives +0.0, gfortran -0.0", 1},
    {"CEILING", GF_VALUE, OUR_OVERFLOW, V_NOT_COMPARED, A_INFINITE,
     "CEILING of an infinity: gfortran folds 0 (its fault); the range test gives 4", 2},
    {"CEILING", GF_VALUE, OUR_VALUE, V_FAR, A_NAN,
     "CEILING of a NaN: the most negative integer with status 1 (settled); gfortran folds 0", 1},
    {"ERFC", GF_REFUSED, OUR_UNDERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "ERFC underflowing to zero in single: gfortran refuses it, the underflow test gives 3 (4299)", 8},
    {"ERFC", GF_VALUE, OUR_UNDERFLOW, V_SAME, A_ORDINARY,
     "ERFC of a large argument: gfortran folds the zero silently though it refuses ERFC(10.6); the underflow "
     "test gives 3",
     2},
    {"EXP", GF_REFUSED, OUR_UNDERFLOW, V_NOT_COMPARED, A_ORDINARY,
     "EXP(-200.0) and its kin underflow to zero: gfortran refuses them, the growth test gives 3 and the drivers "
     "fold the zero with 4299",
     3},
    {"EXP", GF_VALUE, OUR_UNDERFLOW, V_SAME, A_ORDINARY,
     "EXP(-65504.0): gfortran folds the zero silently, the growth test gives 3 (4299)", 1},
    {"FLOOR", GF_VALUE, OUR_OVERFLOW, V_NOT_COMPARED, A_INFINITE,
     "FLOOR of an infinity: gfortran folds 0 (its fault); the range test gives 4", 2},
    {"FLOOR", GF_VALUE, OUR_VALUE, V_FAR, A_NAN,
     "FLOOR of a NaN: the most negative integer with status 1 (settled); gfortran folds 0", 1},
    {"FRACTION", GF_NONFINITE, OUR_OVERFLOW, V_NOT_COMPARED, A_INFINITE,
     "FRACTION of an infinity: the routine returns the infinity, which the rounding to half reports as an "
     "overflow; gfortran folds a NaN",
     2},
    {"MODULO", GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY,
     "a zero MODULO is +0.0, as A - P * FLOOR(A / P) gives it; gfortran gives the zero P's sign", 2},
    {"SCALE", GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY, "SCALE(-0.0, I): -0.0; gfortran gives +0.0 (its fault)",
     1},
};

float half_value(uint32_t h) { return __ZUNf90_HReal_to_float(h & 0xffffu); }

// A zero is returned as it is, so -0.0 keeps its sign bit; a NaN fails both tests and gives -1.0.
double sign_or_zero(double y) { return y == 0 ? y : (y > 0 ? 1.0 : -1.0); }

// Runs one golden row through its kernel, reduces both sides to an outcome and a value relation,
// and counts the pair in the tally. An unknown name ends only this call, so the remaining rows
// still run.
void check(const Golden_half &g, Tally &t)
{
    const Function *f = function_named(g.name);
    ASSERT_NE(f, nullptr) << g.name;
    const float x = half_value(g.x);
    messages().clear();
    int status = 0;
    bool same = false, close = false;
    double got = 0, want = 0;
    if (f->to_integer) {
        // FLOOR and CEILING of a half argument: the single kernel on the
        // widened value.
        int64_t v = 0;
        status = kernel_as<Toint_single>(f->table->single)(&v, x);
        same = v == int64_t(g.single);
        got = double(v), want = double(int64_t(g.single));
    } else {
        float r = FLOAT_MARKER;
        if (f->form == INTEGER_FIRST) {
            status = kernel_as<Ri_single>(f->table->half)(int64_t(g.y), &r, x);
        } else if (f->form == TWO_ARGUMENTS) {
            float y = half_value(uint32_t(g.y));
            if (f->table == &sign_fun) y = float(sign_or_zero(y));
            status = kernel_as<Real2_single>(f->table->half)(&r, x, y);
        } else {
            status = kernel_as<Real1_single>(f->table->half)(&r, x);
        }
        // The drivers round every half element (SIGN's results are kept),
        // and an underflow of the kernel stays one.
        if (status_ok(status) && f->table != &sign_fun) {
            const int rounded = round_float_to_HReal_as_float(&r, r);
            // The rounding's status normally replaces the kernel's, so a result too large for half
            // becomes a failure. A kernel underflow is kept when the rounding succeeds, or the
            // zero would be judged by the rounding's status alone.
            status = status == ST_UNDERFLOW && status_ok(rounded) ? ST_UNDERFLOW : rounded;
        }
        got = r;
        want = half_value(g.half);
        const uint16_t mine = half_of(r);
        same = mine == uint16_t(g.half) || (std::isnan(got) && std::isnan(want));
        // Without the sign bit, neighbouring halves have consecutive encodings, even across a
        // power of two: 0x3bff and 0x3c00 (1.0) are 1 apart.
        const int apart = std::abs(int(mine & 0x7fff) - int(g.half & 0x7fff));
        // The signs must match, so +0.0 against -0.0 is not close although the distance is 0; it
        // becomes V_ZERO_SIGN below.
        close = !same && (mine & 0x8000) == (g.half & 0x8000) && apart <= (exact(g.name) ? 0 : 1);
    }
    const float single = std::bit_cast<float>(uint32_t(g.single));
    Gfortran_outcome theirs = gfortran_outcome(g.diagnostic, std::isfinite(want));
    if (!f->to_integer && theirs == GF_VALUE && std::isfinite(single)) {
        if (std::isinf(want)) theirs = GF_REFUSED;  // beyond the half range
        else if (want == 0 && single != 0) theirs = GF_UNDERFLOW;
    }
    // A finite single such as 70000 exceeds the largest half, 65504, and rounds to infinity.
    // Counting it as refused lets it agree with the kernel's overflow; a single that was already
    // infinite or NaN stays non-finite.
    if (!f->to_integer && theirs == GF_NONFINITE && std::isfinite(single)) theirs = GF_REFUSED;
    const Our_outcome ours = our_outcome(status, std::isfinite(got));
    Value_relation value = V_NOT_COMPARED;
    // Values are compared only where both sides left one; otherwise the relation stays
    // V_NOT_COMPARED, which the refusal and overflow rows expect.
    if (theirs != GF_REFUSED && ours != OUR_OVERFLOW && ours != OUR_INVALID && ours != OUR_FAILED) {
        // The order matters: for a real result, equal values with different bits can only be zeros
        // of opposite sign.
        value = same ? V_SAME : close ? V_CLOSE : got == want ? V_ZERO_SIGN : V_FAR;
        if (std::isfinite(got) && std::isfinite(want) && !f->to_integer) {
            Worst &w = t.worst[g.name][2];
            ++w.compared;
            // Half has 11 significant bits and least normal exponent -14: the unit is 2^-10 at 1.0
            // and 2^-24 for a zero or subnormal.
            note_error(w, ulps(got, want, 11, -14), value);
        }
    }
    // Read again from the row, because SIGN's second argument was reduced above. An integer second
    // argument counts as 0 here, so X alone decides the class.
    const float y = f->form == TWO_ARGUMENTS ? half_value(uint32_t(g.y)) : 0.0f;
    const Argument_class a = std::isnan(x) || std::isnan(y) ? A_NAN
                             : std::isinf(x) || std::isinf(y) ? A_INFINITE
                                                              : A_ORDINARY;
    EXPECT_TRUE(count_case(t, deviations, g.name, theirs, ours, value, a))
        << g.name << " half (" << x << ", " << (f->form == INTEGER_FIRST ? double(int64_t(g.y)) : double(y))
        << "): gfortran " << gfortran_text[theirs] << " " << want << " (single " << single << "), kernel "
        << our_text[ours] << " " << got << value_text[value] << argument_text[a];
}

} // namespace

class HalfKernelDiff : public Fold {};

TEST_F(HalfKernelDiff, HalfKernelsAgainstGfortranSingleFoldingRoundedToHalf)
{
    Tally t;
    for (const Golden_half &g : golden) check(g, t);
    // Must follow the whole loop, since it checks each row's total count. The unit means last
    // places of the half format, not halves of a unit.
    report("half kernels against gfortran's REAL(4) folding rounded to half", t, deviations, "half ulps");
}
