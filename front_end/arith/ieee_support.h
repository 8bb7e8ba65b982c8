// The answers of the IEEE_SUPPORT_* enquiries: byte flags per REAL code,
// per exception flag and per rounding mode, and their summaries over the
// REAL kinds.  Every flag is 0 until init_ieee_support runs.
#pragma once

#include <cstdint>

#include "core/type_codes.h"

constexpr int IEEE_FLAG_CODES = 6;      // exception flag codes 0 to 5
constexpr int IEEE_ROUNDING_CODES = 7;  // rounding-mode codes 0 to 6

extern uint8_t support_datatype[CDTYPE_CODES], support_divide[CDTYPE_CODES], support_inf[CDTYPE_CODES],
    support_io[CDTYPE_CODES], support_NaN[CDTYPE_CODES], support_sqrt[CDTYPE_CODES],
    support_subnormal[CDTYPE_CODES], support_underflow_control[CDTYPE_CODES], support_standard[CDTYPE_CODES];
extern uint8_t support_flag[IEEE_FLAG_CODES][CDTYPE_CODES];
extern uint8_t support_halting[IEEE_FLAG_CODES];
extern uint8_t support_rounding[IEEE_ROUNDING_CODES][CDTYPE_CODES];

extern uint8_t support_datatype_all, support_divide_all, support_inf_all, support_io_all, support_NaN_all,
    support_sqrt_all, support_subnormal_all, support_underflow_control_all, support_standard_all;
extern uint8_t support_datatype_any, support_divide_any, support_inf_any, support_NaN_any, support_sqrt_any,
    support_subnormal_any;
extern uint8_t support_flag_all[IEEE_FLAG_CODES], support_flag_any[IEEE_FLAG_CODES];
extern uint8_t support_rounding_all[IEEE_ROUNDING_CODES];
extern uint8_t support_rounding_all_any;

// The exception flag codes, the rounding-mode codes, and the REAL codes the
// summaries run over (half precision takes no part in them).
extern const int ieee_flag[5];
extern const int ieee_round[5];
extern const uint32_t float_ctype[3];

void init_ieee_support();
