// Type-parameter vectors of parameterised derived types: Kind_param_ptr
// (KIND values) and Len_param_ptr (LEN values) handles.
//
// Small vectors of small known values are packed into the handle itself as
// a negative number; the others are kept in two-level tables (1024 blocks
// of 1024 entries) for the whole run and named by a positive handle.  A
// handle of 0 means no parameters and is refused by every operation here.
#pragma once

#include <cstdint>

#include "core/type_spec.h"
#include "core/uindex.h"

// One KIND value: expr 0 when the value is known, else the Inode of its
// expression.
struct Kind_param {
    uint32_t expr;
    int64_t value;
};

// The code of one LEN entry: LEN_CONSTANT, LEN_ASSUMED, LEN_DEFERRED or
// LEN_EXPRESSION (type_spec.h).

struct Len_param {
    int32_t code;
    int64_t value;
};

// The handle of n records; the vector is a malloc90 block the callee takes
// over (freed when packed, kept when stored).
Kind_param_ptr new_kind_params(int32_t n, Kind_param *vector);
Len_param_ptr new_len_params(int32_t n, Len_param *vector);

int32_t number_of_kind_params(Kind_param_ptr kpp);
int32_t all_kind_params_known(Kind_param_ptr kpp);
int32_t known_kind_param(Kind_param_ptr kpp, int32_t i);
int64_t get_kind_param(Kind_param_ptr kpp, int32_t i);
Inode kind_param_expr(Kind_param_ptr kpp, int32_t i);
int32_t eq_kind_params(Kind_param_ptr a, Kind_param_ptr b);

int32_t number_of_len_params(Len_param_ptr lpp);
int32_t constant_len_params(Len_param_ptr lpp);
int32_t has_an_assumed_len_type_param(Len_param_ptr lpp);
int32_t has_a_deferred_len_type_param(Len_param_ptr lpp);
Len_param get_len_param(Len_param_ptr lpp, int32_t i);
Inode first_variable_len_param(Len_param_ptr lpp);
void get_nonconstant_len_param_info(Len_param_ptr lpp, int32_t *assumed, int32_t *deferred,
                                    int32_t *expression);
int32_t eq_len_params(Len_param_ptr a, Len_param_ptr b);
int32_t neq_len_params(Len_param_ptr a, Len_param_ptr b);
