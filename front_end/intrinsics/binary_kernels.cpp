// The two-argument real kernel tables ATAN2, DIM, MOD, MODULO and SIGN,
// with the kernels of their own: MOD for the four real kinds and the
// double-double MODULO and SIGN.  The other slots hold the kernels of
// real_kernels.cpp (ATAN2) and model_kernels.cpp (DIM, MODULO, SIGN).
//
// MOD and MODULO fail with 3956 (and status 6) for a zero P (its high part
// in double-double; a NaN P is not zero) before the library routine, which
// must not see one.  Their remainders are classified by the remainder
// test: 2 only for a subnormal remainder from operands that were not
// subnormal; a NaN or infinite remainder is 1.  The half MOD kernel,
// while half results are rounded early, returns the status of rounding
// the remainder to half instead.
//
// ATAN2 is constant like the others: the two-argument ATAN hands the
// drivers a copy named "ATAN", since a table travels by value.
#include <cmath>

#include "arith/half_convert.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/result_tests.h"
#include "types/kinds.h"

namespace {

int zero_p(const char *intrinsic)
{
    display_error_message(MC_ERROR, 3956, "P", intrinsic);
    return ST_FAILED;
}

} // namespace

int r_mod(float *r, float x, float y)
{
    if (y == 0.0f) return zero_p("MOD");
    *r = std::fmod(x, y);
    return remainder_test(*r, x, y, ftiny_value);
}
int d_mod(double *r, double x, double y)
{
    if (y == 0.0) return zero_p("MOD");
    *r = std::fmod(x, y);
    return remainder_test(*r, x, y, dtiny_value);
}
int dd_mod(DDReal *r, double xh, double xl, double yh, double yl)
{
    if (yh == 0.0) return zero_p("MOD");
    *r = __ZUNf90_fmod_dd(xh, xl, yh, yl);
    return remainder_test(r->hi, xh, yh, ddtiny_value.hi);
}
int h_mod(float *r, float x, float y)
{
    if (y == 0.0f) return zero_p("MOD");
    *r = std::fmod(x, y);
    if (round_hreal_option != 0) return round_float_to_HReal_as_float(r, *r);
    return remainder_test(*r, x, y, ftiny_value);
}

int dd_modulo(DDReal *r, double ah, double al, double ph, double pl)
{
    if (ph == 0.0) return zero_p("MODULO");
    *r = __ZUNf90_modulo_dd(ah, al, ph, pl);
    return remainder_test(r->hi, ah, ph, ddtiny_value.hi);
}

// The sign of B is its high part's.  Under the Fortran 90 rule A is made
// non-negative first (both parts negated when its high part is below zero,
// else the high part's sign bit cleared) and negated when B is below zero.
int dd_sign(DDReal *r, double ah, double al, double bh, double bl)
{
    if (f90_sign_option == 0) {
        *r = __ZUNf90_copysign_dd(ah, al, bh, bl);
        return ST_NORMAL;
    }
    DDReal m = ah < 0.0 ? DDReal{-ah, -al} : DDReal{std::fabs(ah), al};
    if (bh < 0.0) m = DDReal{-m.hi, -m.lo};
    *r = m;
    return ST_NORMAL;
}

const Kernel_table atan2_fun{kernel_slot(r_atan2), kernel_slot(d_atan2), kernel_slot(dd_atan2), kernel_slot(h_atan2), GENERIC_ATAN2, "ATAN2"};
const Kernel_table dim_fun{kernel_slot(r_dim), kernel_slot(d_dim), kernel_slot(dd_dim), kernel_slot(h_dim), GENERIC_DIM, "DIM"};
const Kernel_table mod_fun{kernel_slot(r_mod), kernel_slot(d_mod), kernel_slot(dd_mod), kernel_slot(h_mod), GENERIC_MOD, "MOD"};
const Kernel_table modulo_fun{kernel_slot(r_modulo), kernel_slot(d_modulo), kernel_slot(dd_modulo), kernel_slot(h_modulo), GENERIC_MODULO, "MODULO"};
const Kernel_table sign_fun{kernel_slot(r_sign), kernel_slot(d_sign), kernel_slot(dd_sign), kernel_slot(h_sign), GENERIC_SIGN, "SIGN"};
