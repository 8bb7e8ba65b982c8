// The double-double kernels against gfortran's REAL(16) folding
// (kernel_golden_dd.inc): each argument hi + lo is exactly the binary128
// value gfortran folds, and the kernel's result hi + lo is compared with
// the binary128 result relative to it, inside the double range only: a
// result beyond HUGE of double or below the double-double TINY (2^-969,
// where double-double loses its precision) is not compared.  The exact
// functions agree bit for bit, the others within 2^-100 relative (the
// error is shown in units of 2^-106).  Every case where the outcomes
// differ is in a row of the deviation table, with its count.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <bit>
#include <cmath>

#include "constant_fold_driver.h"
#include "kernel_diff.h"

using namespace fold_driver;
using namespace kernel_calls;
using namespace kernel_diff;

namespace {

struct Golden_dd {
    const char *name;
    uint64_t xh, xl, yh, yl;
    int diagnostic;
    uint64_t rhi, rlo;  // the binary128 result's high and low 64 bits
};
const Golden_dd golden[] = {
#include "kernel_golden_dd.inc"
};

bool exact(const char *name)
{
    for (const char *e : {"AINT", "ANINT", "FRACTION", "SIGN", "DIM", "SCALE", "FLOOR", "CEILING"})
        if (std::strcmp(e, name) == 0) return true;
    return false;
}

const Deviation deviations[] = {
    {nullptr, GF_VALUE, OUR_VALUE, V_ZERO_SIGN, A_ORDINARY,
     "a zero of the other sign: the double-double run-time routines of SIN, TAN, ASIN, ATAN and BESSEL_J1 give "
     "+0.0 for -0.0 (gfortran -0.0), ANINT(-0.0) is FLOOR(-0.0 + 0.5) = +0.0 as the double-double rule has it, "
     "and the double-double MODULO routine keeps A's -0.0 where gfortran gives +0.0",
     7},
    {"EXP", GF_VALUE, OUR_UNDERFLOW, V_SAME, A_ORDINARY,
     "EXP of a huge negative argument: REAL(16) folds the zero silently, the growth test gives 3 (4299)", 2},
};

double d(uint64_t b) { return std::bit_cast<double>(b); }

__float128 quad(uint64_t hi, uint64_t lo)
{
    const unsigned __int128 b = (unsigned __int128)hi << 64 | lo;
    return std::bit_cast<__float128>(b);
}

void check(const Golden_dd &g, Tally &t, int &outside)
{
    const Function *f = function_named(g.name);
    ASSERT_NE(f, nullptr) << g.name;
    const DDReal x{d(g.xh), d(g.xl)}, y{d(g.yh), d(g.yl)};
    messages().clear();
    const __float128 want = quad(g.rhi, g.rlo);
    int status = 0;
    __float128 got = 0;
    bool same = false;
    if (f->to_integer) {
        int64_t v = 0;
        status = kernel_as<Toint_ddouble>(f->table->ddouble)(&v, x.hi, x.lo);
        same = v == int64_t(g.rlo);
        got = v;
    } else {
        if (fabsq(want) > __float128(1.7976931348623157e308) ||
            (want != 0 && fabsq(want) < __float128(0x1p-969))) {
            ++outside;
            return;
        }
        const Real_result r = f->form == TWO_ARGUMENTS ? call2(*f->table, K_DDOUBLE, x,
                                                                f->table == &sign_fun
                                                                    ? DDReal{y.hi == 0 ? y.hi : (y.hi > 0 ? 1.0 : -1.0), 0}
                                                                    : y)
                              : f->form == INTEGER_FIRST ? call_ri(*f->table, K_DDOUBLE, int64_t(y.hi), x)
                                                         : call1(*f->table, K_DDOUBLE, x);
        status = r.status;
        got = __float128(r.value.hi) + __float128(r.value.lo);
        same = got == want && (got != 0 || std::signbit(r.value.hi) == (signbitq(want) != 0));
    }
    const Gfortran_outcome theirs = gfortran_outcome(g.diagnostic, !isinfq(want) && !isnanq(want));
    const Our_outcome ours = our_outcome(status, !isinfq(got) && !isnanq(got));
    Value_relation value = V_NOT_COMPARED;
    if (theirs != GF_REFUSED && ours != OUR_OVERFLOW && ours != OUR_INVALID && ours != OUR_FAILED) {
        if (same) {
            value = V_SAME;
        } else if (got == want) {
            value = V_ZERO_SIGN;
        } else if (!f->to_integer && !exact(g.name) && want != 0) {
            const double e = double(fabsq((got - want) / want)) * 0x1p106;
            value = e <= 64 ? V_CLOSE : V_FAR;
            note_error(t.worst[g.name][16], e, value);
        } else {
            value = V_FAR;
        }
        if (!f->to_integer) ++t.worst[g.name][16].compared;
    }
    char where[160];
    std::snprintf(where, sizeof where, "%s (%a + %a, %a + %a)", g.name, x.hi, x.lo, y.hi, y.lo);
    char theirs_text[64], ours_text[64];
    quadmath_snprintf(theirs_text, sizeof theirs_text, "%.36Qg", want);
    quadmath_snprintf(ours_text, sizeof ours_text, "%.36Qg", got);
    EXPECT_TRUE(count_case(t, deviations, g.name, theirs, ours, value, A_ORDINARY))
        << where << ": gfortran " << gfortran_text[theirs] << ", kernel " << our_text[ours] << value_text[value] << " ("
        << "gfortran " << theirs_text << ", kernel " << ours_text << ")";
}

} // namespace

class DdKernelDiff : public Fold {};

TEST_F(DdKernelDiff, DoubleDoubleKernelsAgainstGfortranReal16Folding)
{
    Tally t;
    int outside = 0;
    for (const Golden_dd &g : golden) check(g, t, outside);
    std::printf("double-double: %d cases whose REAL(16) value lies outside the double range, not compared\n",
                outside);
    report("double-double kernels against gfortran's REAL(16) folding", t, deviations, "2^-106 relative");
}
