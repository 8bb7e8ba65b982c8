// The IEEE support tables.
//
// Single and double support everything; half precision every exception
// flag but the fourth, and no underflow control; double-double only input
// and output, NaN, and the first three flags.  The summaries take the AND
// (_all) and the OR (_any) over single, double-double and double, so the
// double-double's gaps show in every _all summary it has a 0 in.
#include "arith/ieee_support.h"

#include <initializer_list>

// Fills lookup tables indexed by REAL code, with the flag or rounding mode as first index where
// there is one, then folds them into summaries. For the per-kind entries init_ieee_support stores
// just the supported cases and relies on static storage starting at zero for the gaps. The kinds
// must be filled first, because support_standard and the summaries are computed from entries
// already stored.
uint8_t support_datatype[CDTYPE_CODES], support_divide[CDTYPE_CODES], support_inf[CDTYPE_CODES],
    support_io[CDTYPE_CODES], support_NaN[CDTYPE_CODES], support_sqrt[CDTYPE_CODES],
    support_subnormal[CDTYPE_CODES], support_underflow_control[CDTYPE_CODES], support_standard[CDTYPE_CODES];
uint8_t support_flag[IEEE_FLAG_CODES][CDTYPE_CODES];
uint8_t support_halting[IEEE_FLAG_CODES];
uint8_t support_rounding[IEEE_ROUNDING_CODES][CDTYPE_CODES];

uint8_t support_datatype_all, support_divide_all, support_inf_all, support_io_all, support_NaN_all,
    support_sqrt_all, support_subnormal_all, support_underflow_control_all, support_standard_all;
uint8_t support_datatype_any, support_divide_any, support_inf_any, support_NaN_any, support_sqrt_any,
    support_subnormal_any;
uint8_t support_flag_all[IEEE_FLAG_CODES], support_flag_any[IEEE_FLAG_CODES];
uint8_t support_rounding_all[IEEE_ROUNDING_CODES];
uint8_t support_rounding_all_any;

const int ieee_flag[5] = {1, 2, 3, 4, 5};
// The order matters: support_rounding_all_any reads the first four entries, modes 3, 4, 1 and 2,
// and so leaves out mode 6, which set_ordinary does not set.
const int ieee_round[5] = {3, 4, 1, 2, 6};
const uint32_t float_ctype[3] = {CD_REAL4, CD_DDREAL, CD_REAL8};

namespace {

// Entries must be 0 or 1, since they are combined bitwise; any is null for a table that has no
// _any summary.
void all_and_any(const uint8_t *per_code, uint8_t *all, uint8_t *any)
{
    uint8_t a = 1, o = 0;
    for (uint32_t c : float_ctype) a &= per_code[c], o |= per_code[c];
    *all = a;
    if (any) *any = o;
}

void set_ordinary(uint32_t c, bool underflow_control)
{
    support_datatype[c] = support_divide[c] = support_inf[c] = support_io[c] = 1;
    support_NaN[c] = support_sqrt[c] = support_subnormal[c] = 1;
    if (underflow_control) support_underflow_control[c] = 1;
    for (int mode = 1; mode <= 4; ++mode) support_rounding[mode][c] = 1;
}

} // namespace

void init_ieee_support()
{
    for (uint32_t c : {CD_REAL4, CD_REAL8}) {
        set_ordinary(c, true);
        for (int f : ieee_flag) support_flag[f][c] = 1;
    }
    for (int f : ieee_flag) support_halting[f] = 1;
    set_ordinary(CD_HREAL, false);
    for (int f : {1, 2, 3, 5}) support_flag[f][CD_HREAL] = 1;
    support_io[CD_DDREAL] = support_NaN[CD_DDREAL] = 1;
    // Copies the double's entries, so the loop over single and double has to run before this.
    for (int f : {1, 2, 3}) support_flag[f][CD_DDREAL] = support_flag[f][CD_REAL8];
    for (uint32_t c : {CD_REAL4, CD_REAL8}) {
        uint8_t standard = 1;
        // Needs support_halting filled already; one flag that is unsupported or cannot halt clears
        // the result. CD_DDREAL gets no entry here, which makes support_standard_all 0.
        for (int f : ieee_flag) standard &= support_flag[f][c] & support_halting[f];
        support_standard[c] = standard;
    }
    all_and_any(support_datatype, &support_datatype_all, &support_datatype_any);
    all_and_any(support_divide, &support_divide_all, &support_divide_any);
    all_and_any(support_inf, &support_inf_all, &support_inf_any);
    all_and_any(support_io, &support_io_all, nullptr);
    all_and_any(support_NaN, &support_NaN_all, &support_NaN_any);
    all_and_any(support_sqrt, &support_sqrt_all, &support_sqrt_any);
    all_and_any(support_subnormal, &support_subnormal_all, &support_subnormal_any);
    all_and_any(support_underflow_control, &support_underflow_control_all, nullptr);
    all_and_any(support_standard, &support_standard_all, nullptr);
    // Flag 4, for example, is 1, 0, 1 over float_ctype, giving _all 0 and _any 1.
    for (int f : ieee_flag) all_and_any(support_flag[f], &support_flag_all[f], &support_flag_any[f]);
    for (int m : ieee_round) all_and_any(support_rounding[m], &support_rounding_all[m], nullptr);
    support_rounding_all_any = 0;
    for (uint32_t c : float_ctype) {
        // Asks whether one kind has all four modes at once: CD_REAL4 does, so the result is 1 even
        // though the double-double makes each support_rounding_all entry 0.
        uint8_t every = 1;
        for (int k = 0; k < 4; ++k) every &= support_rounding[ieee_round[k]][c];
        support_rounding_all_any |= every;
    }
}
