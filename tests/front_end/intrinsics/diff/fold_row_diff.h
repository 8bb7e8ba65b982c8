// What the intrinsic folding diff tests share in reading a golden row and
// judging a folded case: the INTEGER cdtype of a kind, a table word as a
// signed value of its kind, the NaN test of a REAL word, gfortran's refusal
// by the row's diagnostic code, and this system's error on a fold.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "constant_fold_driver.h"
#include "core/type_codes.h"

namespace fold_row_diff {

// The INTEGER cdtype of the kind in bytes (8 for any other).
inline uint32_t integer_code(int bytes)
{
    switch (bytes) {
    case 1: return CD_INTEGER1;
    case 2: return CD_INTEGER2;
    case 4: return CD_INTEGER4;
    default: return CD_INTEGER8;
    }
}

// The low `bytes` bytes of the word as a signed value.
inline int64_t sign_extended(uint64_t bits, int bytes)
{
    if (bytes >= 8) return int64_t(bits);
    const int shift = 64 - 8 * bytes;
    return int64_t(bits << shift) >> shift;
}

// Whether the word holds a NaN: a double's bits when wide, else a float's
// in the low half.
inline bool is_nan_bits(uint64_t bits, bool wide)
{
    return wide ? std::isnan(std::bit_cast<double>(bits)) : std::isnan(std::bit_cast<float>(uint32_t(bits)));
}

// gfortran refused the constant: any diagnostic but none (0), the
// underflow warning (1) and the overflow warning (5).
inline bool gfortran_refused(int diagnostic) { return diagnostic != 0 && diagnostic != 1 && diagnostic != 5; }

// A fold is in error when it failed or gave a message of an error class.
inline bool in_error(int32_t result)
{
    if (result == 0) return true;
    for (const fold_driver::Message &m : fold_driver::messages())
        if (m.msg_class == MC_ERROR || m.msg_class == MC_ERROR_U) return true;
    return false;
}

}  // namespace fold_row_diff
