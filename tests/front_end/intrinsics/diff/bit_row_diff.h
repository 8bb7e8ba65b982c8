// The golden row of the elemental bit intrinsic diff tests and what they
// share in reading one: an actual of the row (a BOZ literal, an INTEGER
// scalar or a constant array of its kind) as a node, and the outcome of
// the dispatcher on the row.
#pragma once

#include <cstdint>
#include <vector>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "intrinsic_fixture.h"
#include "types/sizes.h"

namespace bit_row_diff {

constexpr int elements = 3;

struct Argument {
    int kind;  // bytes; 0 a BOZ literal of the default INTEGER
    const char *keyword;
    int count;  // 0 a scalar
    uint64_t bits[elements];
    const char *text;
};

struct Golden_row {
    const char *name;
    int kind;
    int kind_given;
    int count;  // result elements, 0 a scalar
    int arguments;
    Argument args[3];
    int diagnostic;
    uint64_t result[elements];
};

// A constant array of the kind's elements from the row's bits.
template <class T> Inode integer_array(uint32_t code, const uint64_t *bits, int count, int kind)
{
    std::vector<T> v;
    for (int k = 0; k < count; ++k) v.push_back(T(fold_row_diff::sign_extended(bits[k], kind)));
    return fold_driver::array<T>(code, v);
}

inline Inode actual_node(const Argument &a)
{
    if (a.kind == 0) return fold_driver::boz_scalar(CD_INTEGER4, fold_row_diff::sign_extended(a.bits[0], 4), a.text);
    const uint32_t code = fold_row_diff::integer_code(a.kind);
    if (a.count == 0) return fold_driver::int_scalar(code, fold_row_diff::sign_extended(a.bits[0], a.kind));
    switch (a.kind) {
    case 1: return integer_array<int8_t>(code, a.bits, a.count, a.kind);
    case 2: return integer_array<int16_t>(code, a.bits, a.count, a.kind);
    case 4: return integer_array<int32_t>(code, a.bits, a.count, a.kind);
    default: return integer_array<int64_t>(code, a.bits, a.count, a.kind);
    }
}

// What the dispatcher made of a row.
struct Outcome {
    int32_t result;
    bool folded;
    uint32_t cdtype;
    std::vector<int64_t> values;
    std::vector<int> messages;
};

}  // namespace bit_row_diff
