// The codes of the interface descriptors (intrinsics/arg_checks.h) beyond
// those the other argument tables share: the type codes of the interface
// entries and the descriptors' result types and result shape rules.
#pragma once

#include <cstdint>

#include "core/type_codes.h"

// Type codes of an interface entry, beside Argument_type_code's 1 to 5,
// 16, 23, 25 and 35.
enum Interface_type_code : int32_t {
    ITC_EVENT = 9,            // the EVENT_TYPE of the intrinsic module
    ITC_ORDERED = 24,         // INTEGER, REAL, DOUBLE PRECISION, CHARACTER
    ITC_SAME_AS_FIRST = 26,   // the first argument's type and type parameters
    ITC_INTEGER_OR_LOGICAL = 31,
    ITC_INTRINSIC_TYPE = 32,  // any type but a derived one
    ITC_LIKE_FIRST = 33,      // comparable with the first argument (FINDLOC's VALUE)
    ITC_ATOMIC_INT = 36       // INTEGER of the atomic kind
};

// Result types of a descriptor besides a type class (INTEGER, or
// DT_SUBROUTINE for no result).
enum Interface_result_type : int32_t {
    RESULT_AS_FIRST = -1,
    RESULT_AS_BINARY_OPERATION = -2,  // the first two combined as by an operator
    RESULT_AS_THIRD = -3
};

// Result shape rules of a descriptor.
enum Interface_shape_rule : int32_t {
    SHAPE_SCALAR = 0,
    SHAPE_ALONG_DIM = -1,     // a reduction along DIM
    SHAPE_RANK_VECTOR = -2,   // a vector of rank(first) elements
    SHAPE_PACKED = -3,        // PACK's vector
    SHAPE_SPREAD = -4,        // one rank more
    SHAPE_OF_FIRST = -5,
    SHAPE_OF_SECOND = -6,
    SHAPE_LOCATION = -7,      // a location along DIM
    SHAPE_ORDER_RANGE = -8    // N2 - N1 + 1 elements
};
