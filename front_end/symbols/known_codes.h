// The intrinsic-module procedure codes (Procedure_fields::known_code): the
// procedures of the intrinsic modules that the front end treats specially.
// 0 for every other procedure.  Module information carries the code of
// each procedure; when the intrinsic modules themselves are compiled the
// code comes from the subprogram's name.
#pragma once

#include <cstdint>

enum Known_code : uint8_t {
    KNOWN_NONE = 0,
    KNOWN_AS_INTRINSIC = 2,  // a module procedure evaluated as an intrinsic
    KNOWN_COMPILER_VERSION = 7,
    KNOWN_COMPILER_OPTIONS = 8,
    KNOWN_C_SIZEOF = 9,
    KNOWN_C_ASSOCIATED = 10,
    KNOWN_C_F_POINTER = 11,
    KNOWN_C_F_PROCPOINTER = 12,
    KNOWN_C_FUNLOC = 13,
    KNOWN_C_LOC = 14,
    KNOWN_IEEE_COPY_SIGN = 15,
    KNOWN_IEEE_IS_FINITE = 16,
    KNOWN_IEEE_IS_NAN = 17,
    KNOWN_IEEE_IS_NEGATIVE = 18,
    KNOWN_IEEE_IS_NORMAL = 19,
    KNOWN_IEEE_SUPPORT_DATATYPE = 20,
    KNOWN_IEEE_SUPPORT_DIVIDE = 21,
    KNOWN_IEEE_SUPPORT_FLAG = 22,
    KNOWN_IEEE_SUPPORT_HALTING = 23,
    KNOWN_IEEE_SUPPORT_INF = 24,
    KNOWN_IEEE_SUPPORT_IO = 25,
    KNOWN_IEEE_SUPPORT_NAN = 26,
    KNOWN_IEEE_SUPPORT_ROUNDING = 27,
    KNOWN_IEEE_SUPPORT_SQRT = 28,
    KNOWN_IEEE_SUPPORT_SUBNORMAL = 29,  // also IEEE_SUPPORT_DENORMAL
    KNOWN_IEEE_SUPPORT_STANDARD = 30,
    KNOWN_IEEE_SUPPORT_UNDERFLOW_CONTROL = 31,
};
