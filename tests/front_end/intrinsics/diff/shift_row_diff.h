// What the shift and reshape diff tests share in reading a golden row:
// bytes from the table's hex, the cdtype of a row's type letter and kind,
// a row's shape without one dimension, a signed value of a kind from
// bytes, and a scalar constant of a row's type from its bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "types/shape_store.h"
#include "types/sizes.h"

namespace shift_row_diff {

using namespace fold_driver;
using fold_row_diff::integer_code;

inline std::vector<unsigned char> bytes_from_hex(const char *hex)
{
    std::vector<unsigned char> out;
    for (size_t k = 0; hex[k] != 0 && hex[k + 1] != 0; k += 2)
        out.push_back(uint8_t(std::stoul(std::string(hex + k, 2), nullptr, 16)));
    return out;
}

inline uint32_t cdtype_of(char type, int kind)
{
    switch (type) {
    case 'I': return integer_code(kind);
    case 'L': return CD_LOGICAL4;
    case 'R': return kind == 4 ? CD_REAL4 : CD_REAL8;
    case 'Z': return kind == 4 ? CD_COMPLEX4 : CD_COMPLEX8;
    default: return CD_CHARACTER;
    }
}

template <class Row> Shapeptr shape_without(const Row &g, int leave_out)
{
    Shape_record r{};
    for (int d = 0; d < g.rank; ++d)
        if (d + 1 != leave_out) r.extent[r.rank++] = g.extent[d];
    return mkshape(r);
}

inline int64_t signed_value(const std::vector<unsigned char> &b, size_t at, int kind)
{
    uint64_t u = 0;
    std::memcpy(&u, &b[at], size_t(kind));
    return fold_row_diff::sign_extended(u, kind);
}

inline Inode scalar_of(char type, int kind, const std::vector<unsigned char> &b)
{
    switch (type) {
    case 'I': return int_scalar(integer_code(kind), signed_value(b, 0, kind));
    case 'L': return int_scalar(CD_LOGICAL4, signed_value(b, 0, 4));
    case 'R':
        if (kind == 4) return real_scalar(std::bit_cast<float>(uint32_t(signed_value(b, 0, 4))));
        return double_scalar(std::bit_cast<double>(signed_value(b, 0, 8)));
    case 'Z':
        if (kind == 4)
            return complex_scalar(std::bit_cast<float>(uint32_t(signed_value(b, 0, 4))),
                                  std::bit_cast<float>(uint32_t(signed_value(b, 4, 4))));
        return dcomplex_scalar(std::bit_cast<double>(signed_value(b, 0, 8)), std::bit_cast<double>(signed_value(b, 8, 8)));
    default: return text_scalar(std::string(b.begin(), b.end()));
    }
}

}  // namespace shift_row_diff
