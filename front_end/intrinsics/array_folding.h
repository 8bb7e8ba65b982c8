// Array and numeric folding of the intrinsics: the routes that hand the
// kernel tables of the elemental mathematical intrinsics to the element
// drivers, the folders of MAX and MIN, the conversions, CMPLX,
// SELECTED_REAL_KIND, ATAN2, DIM, MOD, SIGN, DOT_PRODUCT, the character
// comparisons, MAXVAL and MINVAL, MATMUL, RESHAPE, EOSHIFT and PACK, the
// element scanners of MAXLOC, MINLOC and FINDLOC, the SUM, PRODUCT and
// NORM2 callbacks of the kinds the other callbacks leave out, and the check
// of the OPERATION argument of REDUCE and CO_REDUCE.
//
// Every folder reads its matched arguments from `arg` and `arg_present`
// (intrinsics/arg_checks.h) and the result attributes the matcher wrote on
// the reference node.  It returns 1 when the reference is valid, folded or
// left alone because an argument is not constant, and 0 only after its own
// error message.  The two-argument kernels of MOD, MODULO and SIGN and the
// tables atan2_fun, dim_fun, mod_fun, modulo_fun and sign_fun are declared
// with every kernel table in intrinsics/elemental_kernels.h.
//
// Where two descriptions of a routine here disagree, the routine keeps the
// form of the one that specifies it; the notes beside the declarations say
// which reading was taken.
#pragma once

#include <cstdint>

#include "arith/kernel_table.h"
#include "core/uindex.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/folding.h"
#include "zunf90.h"

// ---------------------------------------------------------------------------
// The FINDLOC operand: the constant VALUE, or one element of ARRAY, as the
// scanner compares them.

struct Findloc_value {
    int32_t length;      // the character length (the node's length word)
    int32_t cdtype;
    int32_t type_class;  // DOUBLE PRECISION given as REAL
    union {
        int64_t integer;         // INTEGER and LOGICAL values
        double real;             // the real part (the high double of a double-double)
        const void *characters;  // CHARACTER; null when the length is below 1
    } payload;
    double real_low;       // the low double of a double-double real part, else 0
    double imaginary;      // the imaginary part (its high double), 0 for a non-COMPLEX value
    double imaginary_low;  // the low double of a double-double imaginary part, else 0
};

// ---------------------------------------------------------------------------
// Routes of the elemental mathematical intrinsics.

// 1 when arg[0] is not constant; else a COMPLEX argument folds through the
// complex driver with the complex table, any other through the real driver
// with the real table, and the driver's result is returned.
int32_t evaluate_rc_funx1(Inode reference, Kernel_table real_table, Kernel_table complex_table);
// 1 when arg[0] is not constant; else AINT and ANINT (generic 7 and 10)
// fold through the kind-converting driver, every other table through the
// real driver, and the driver's result is returned.
int32_t evaluate_real_fun(Inode reference, Kernel_table table);
// 1 when arg[0] or arg[1] is not constant; else the two-operand driver's
// result for them and the table.
int32_t evaluate_real_binfun(Inode reference, Kernel_table table);

// ---------------------------------------------------------------------------
// MAX and MIN.

// Folds MAX (MIN) when every present argument among arg[0..99] is
// constant; 1, or 0 after 4432.
int32_t evaluate_max(Inode reference, int32_t mode);
int32_t evaluate_min(Inode reference, int32_t mode);
// Folds AMAX0, MAX1 (selector nonzero) or AMIN0, MIN1 (0) in the type of
// the first argument and converts the value to the specific's own type;
// 1, or 0 when the MAX or MIN fold failed.
int32_t evaluate_converting_maxmin(Inode reference, int32_t mode, int32_t selector);

// 1 when the candidate must replace the current value (current always in
// the result kind; lengths in characters, read only for CHARACTER).
using Anytype_compare = int32_t (*)(const void *current, const void *candidate, int32_t current_cdtype,
                                    int32_t candidate_cdtype, int32_t current_length, int32_t candidate_length);
// Folds a REAL or CHARACTER array MAX or MIN; no result.
void evaluate_max_min_anytype(Inode reference, Anytype_compare compare);
// Writes the scalar argument's value into the element in the given cdtype,
// a character value padded to `length`.
void anytype_get(void *element, Inode argument, int32_t cdtype, int32_t length);
// Writes one element held in the source cdtype into the element in the
// result kind.
void anytype_set_result(void *element, int32_t result_cdtype, int64_t element_size, const void *source,
                        int32_t source_cdtype);
int32_t anytype_max_compare(const void *current, const void *candidate, int32_t current_cdtype,
                            int32_t candidate_cdtype, int32_t current_length, int32_t candidate_length);
int32_t anytype_min_compare(const void *current, const void *candidate, int32_t current_cdtype,
                            int32_t candidate_cdtype, int32_t current_length, int32_t candidate_length);

// ---------------------------------------------------------------------------
// Conversions and CMPLX.

// Folds INT, REAL, DBLE and the other conversions of arg[0] to the
// reference's type and kind; 1 or 0.
int32_t evaluate_conversion(Inode reference, const char *name);
// 1 when the BOZ constant is accepted for the result cdtype (perhaps after
// the warning 4365), 0 after 4365 as an error.
int32_t check_boz(int32_t result_cdtype, const char *name, Inode boz);
// Folds CMPLX and DCMPLX; 1 or 0.
int32_t evaluate_cmplx(Inode reference, int32_t final_flag);
// One single, double-double or half part of a CMPLX result from a
// constant scalar argument; 1, or 0 after an error.
int32_t fetch_fscalar(int32_t result_cdtype, float *part, Inode argument);
int32_t fetch_ddscalar(int32_t result_cdtype, DDReal *part, Inode argument);
int32_t fetch_hscalar_bits(uint16_t *part, Inode argument);

// ---------------------------------------------------------------------------
// SELECTED_REAL_KIND, ATAN2, DIM, MOD and SIGN.

// Matches again and folds SELECTED_REAL_KIND; 1 or 0.
int32_t evaluate_selected_real_kind(Inode reference, int32_t final_flag);
// Match, type and fold ATAN2 (two-argument ATAN), DIM, MOD and SIGN, real
// arguments through evaluate_real_binfun; 1 or 0.
int32_t evaluate_atan2(Inode reference, int32_t final_flag);
int32_t evaluate_dim(Inode reference, int32_t mode, int32_t final_flag);
int32_t evaluate_mod(Inode reference, int32_t mode, int32_t final_flag);
int32_t evaluate_sign(Inode reference, int32_t mode, int32_t final_flag);

// ---------------------------------------------------------------------------
// DOT_PRODUCT, the character comparisons, MAXVAL and MINVAL.

// Folds DOT_PRODUCT of arg[0] and arg[1]; 1, or 0 after the overflow
// error.
int32_t evaluate_dot_product(Inode reference);
// Folds LGE, LGT, LLE or LLT as the relational node type given; no result.
void evaluate_string_compare(Inode reference, int32_t op);
// Folds MAXVAL (op 100) or MINVAL (op 96); no result (the dispatcher
// ignores the outcome).
void evaluate_maxminval(Inode reference, int32_t op);
// The greatest or smallest selected CHARACTER element of 1, 2 or 4 bytes a
// character, written in place (length characters).
void ch_maxminval(void *result, const void *first, int64_t stride, int32_t length, const void *mask,
                  int32_t mask_cdtype, int64_t mask_stride, int64_t n, int32_t op);
void ch2_maxminval(void *result, const void *first, int64_t stride, int32_t length, const void *mask,
                   int32_t mask_cdtype, int64_t mask_stride, int64_t n, int32_t op);
void ch4_maxminval(void *result, const void *first, int64_t stride, int32_t length, const void *mask,
                   int32_t mask_cdtype, int64_t mask_stride, int64_t n, int32_t op);

// ---------------------------------------------------------------------------
// SUM, PRODUCT and NORM2 callbacks (the Reduction_callback form of
// intrinsics/folding.h).

// SUM of 8-byte integers through i4add.
int32_t reduce_add_i64(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
// SUM and PRODUCT of double-double REAL and COMPLEX elements.
int32_t reduce_add_dd(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_dd(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_add_ddc(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_ddc(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
// NORM2 of single, double, half and double-double runs.  They have the
// seven-parameter form of every callback and read only the first four:
// NORM2 takes no mask.
int32_t reduce_norm2_r1(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_norm2_r2(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_norm2_h(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_norm2_dd(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);

// ---------------------------------------------------------------------------
// MAXLOC, MINLOC and FINDLOC element scanners.

// The 1-based position of the greatest (smallest) selected element of the
// line, counted from its first element even with BACK; 0 when none is
// selected.
int64_t maxloc_fun(const void *first, int64_t stride, int32_t cdtype, int32_t length, int64_t n,
                   const void *mask, int32_t mask_cdtype, int64_t mask_stride, int32_t back);
int64_t minloc_fun(const void *first, int64_t stride, int32_t cdtype, int32_t length, int64_t n,
                   const void *mask, int32_t mask_cdtype, int64_t mask_stride, int32_t back);
// The 1-based position of the first (with BACK the last) selected element
// equal to VALUE; 0 when there is none.
int64_t findloc_fun(const void *first, int64_t stride, int32_t cdtype, int32_t length, int64_t n,
                    const void *mask, Findloc_value value, int32_t mask_cdtype, int64_t mask_stride, int32_t back);

// ---------------------------------------------------------------------------
// MATMUL, RESHAPE, EOSHIFT and PACK.

int32_t evaluate_matmul(Inode reference);
// Matches, types and folds RESHAPE; 1 or 0.
int32_t evaluate_reshape(Inode reference, int32_t final_flag);
int32_t evaluate_eoshift(Inode reference);
int32_t evaluate_pack(Inode reference);

// ---------------------------------------------------------------------------
// The OPERATION argument of REDUCE and CO_REDUCE.

// 1 when OPERATION is an acceptable reduction function, else 0 after one
// error.  The messages name the intrinsic ("REDUCE" or "CO_REDUCE") and
// its first argument ("ARRAY" or "A"), which the caller passes: the
// one-parameter form the other summary gives would leave REDUCE's
// messages without their names.
int32_t check_operation(Inode operation, const char *intrinsic_name, const char *first_keyword);
