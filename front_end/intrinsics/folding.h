// Intrinsic folding of the elemental, bit, shift, character, Bessel,
// coarray-enquiry and numeric intrinsics: the folders that the dispatcher
// calls after a successful match, the constant fetchers, the bit and
// character kernels, the descriptor builders for compile-time run-time
// calls, and the element callbacks of the reductions with the routine that
// drives them along DIM.
//
// A folder reads its matched arguments from `arg` (intrinsics/arg_checks.h).
// It returns 1 when the reference is accepted, folded or not (an argument
// that is not constant leaves it unfolded), and 0 only after its own error
// message.  The kernel tables of the elemental mathematical intrinsics are
// in intrinsics/elemental_kernels.h; the readers of constant values
// (new_UNP_from_node, DDReal_UNP_value and the complex readers) in
// arith/unp.h; describe_type_and_kind_of_node in types/type_descriptions.h.
//
// Where two descriptions of a routine here disagree, the routine keeps the
// form of the one that specifies it; the notes beside the declarations say
// which reading was taken.
#pragma once

#include <cstdint>

#include "arith/kernel_table.h"
#include "core/uindex.h"
#include "zunf90.h"

struct Symbol;
struct Findloc_value;  // intrinsics/array_folding.h

// ---------------------------------------------------------------------------
// Kernel forms of the folders below.

// (value sign-extended, shift, cdtype of I) -> result sign-extended.
using Shift_kernel = int64_t (*)(int64_t value, int64_t shift, int32_t cdtype);
// (I, J zero-extended, shift, bit size) -> pattern in the rightmost bits.
using Dshift_kernel = uint64_t (*)(uint64_t i, uint64_t j, int64_t shift, int32_t bit_size);
using Bit2_kernel = uint64_t (*)(uint64_t a, uint64_t b);
// (value, bit position) -> value with that bit changed.
using Bit_position_kernel = int64_t (*)(int64_t value, int64_t position);
// (count, bit size) -> mask.
using Mask_kernel = int64_t (*)(int64_t n, int32_t bit_size);
using Bit_count_kernel = int64_t (*)(uint64_t value);
using Bit_count_bs_kernel = int64_t (*)(uint64_t value, int32_t bit_size);
// (STRING, its length, SUBSTRING or SET, its length, BACK, character
// size) -> 1-based position, 0 for none.
using String_search_kernel = int32_t (*)(const void *string, int32_t string_length, const void *other,
                                         int32_t other_length, int32_t back, int32_t char_size);

// ---------------------------------------------------------------------------
// Shifts.

// Checks SHIFT (lower bound -BIT_SIZE when `negative_ok`, else 0) and
// folds ISHFT, SHIFTA, SHIFTL or SHIFTR with the kernel; 1 or 0.
int32_t evaluate_shift_function(Inode reference, const char *name, int32_t negative_ok, Shift_kernel kernel);
// ISHFT and SHIFTL: I shifted left (right for a negative shift), 0 for a
// shift of the full bit size.
int64_t ishft(int64_t value, int64_t shift, int32_t cdtype);
// SHIFTR: I shifted logically right.
int64_t shiftr(int64_t value, int64_t shift, int32_t cdtype);
// SHIFTA: I shifted arithmetically right.
int64_t shifta(int64_t value, int64_t shift, int32_t cdtype);
// ISHFTC: the rightmost `size` bits rotated by `shift`, the others kept;
// 1 <= size <= bit_size and |shift| <= size.
uint64_t ishftc(int64_t value, int64_t shift, int64_t size, int32_t bit_size, int32_t cdtype);
// The checks and fold of ISHFTC (I, SHIFT and the optional SIZE in arg[0]
// to arg[2]) that the dispatcher's case runs after a successful match:
// SIZE within 1..BIT_SIZE, then SHIFT within -SIZE..SIZE (3933, 3939, 3940,
// 3941); 1, or 0 after such an error.
int32_t evaluate_ishftc(Inode reference);

// Checks and folds DSHIFTL or DSHIFTR with the kernel; 1 or 0.
int32_t evaluate_dshift(Inode reference, Symbol *intrinsic, Dshift_kernel kernel);
// DSHIFTL and DSHIFTR of b-bit I and J; 0 <= shift <= b.
uint64_t dshiftl_function(uint64_t i, uint64_t j, int64_t shift, int32_t bit_size);
uint64_t dshiftr_function(uint64_t i, uint64_t j, int64_t shift, int32_t bit_size);

// ---------------------------------------------------------------------------
// Bitwise functions, bit tests, counts and masks.

// Checks and folds IAND, IOR or IEOR (I and J in arg[0], arg[1], which it
// may exchange); 1 or 0.
int32_t evaluate_bit2fun(Inode reference, Symbol *intrinsic, Bit2_kernel kernel);
uint64_t iand_function(uint64_t a, uint64_t b);
uint64_t ior_function(uint64_t a, uint64_t b);
uint64_t ieor_function(uint64_t a, uint64_t b);
// Warns (4801) when the BOZ constant has more significant bits than the
// target kind holds; no result.
void boz_constant_range_check(Inode boz, int32_t cdtype, Symbol *intrinsic);
// The value of a BOZ literal node converted to an INTEGER cdtype: the
// literal's bits, zero-extended from the width of the kind it has as an
// expression (32 bits for a default INTEGER of 4 bytes, else 64), cut to
// the target's width and sign-extended from it.  IOR(0_8, Z'80000000') is
// 2147483648, not the -2147483648 of the value as held.  The folders of
// IAND, IOR, IEOR, DSHIFTL and DSHIFTR use it, and so are the conversions
// of a BOZ constant and MERGE_BITS to.
int64_t boz_value_in_kind(Inode boz, int32_t cdtype);

// Checks POS and folds IBCLR or IBSET; 1 or 0 after POS out of range.
int32_t evaluate_ibclrset(Inode reference, Bit_position_kernel kernel);
int64_t ibclr_function(int64_t value, int64_t position);
int64_t ibset_function(int64_t value, int64_t position);

// Folds BGE, BGT, BLE or BLT (the relational node type given); no failure.
void evaluate_bit_comparison(Inode reference, int32_t op);

// Checks I and folds MASKL or MASKR; 1 or 0.
int32_t evaluate_masklr(Inode reference, Mask_kernel kernel);
int64_t maskl_function(int64_t n, int32_t bit_size);
int64_t maskr_function(int64_t n, int32_t bit_size);
// Folds POPCNT or POPPAR after matching I again; 1 or 0.
int32_t evaluate_defint_bitint_1_fun(Inode reference, Bit_count_kernel kernel, int32_t final_flag);
// Folds LEADZ or TRAILZ after matching I again; 1 or 0.
int32_t evaluate_defint_bitint_1bs_fun(Inode reference, Bit_count_bs_kernel kernel, int32_t final_flag);
int64_t popcnt_function(uint64_t value);
int64_t poppar_function(uint64_t value);
int64_t leadz_function(uint64_t value, int32_t bit_size);
int64_t trailz_function(uint64_t value, int32_t bit_size);

// ---------------------------------------------------------------------------
// Constant fetch for mixed-kind folding.

// The constant scalar REAL (single, half or double) node as a double.
double get_cvt_dscalar(Inode node);
// The constant scalar REAL node of any kind as a double-double, exactly.
DDReal get_cvt_ddscalar(Inode node);
// One double part of a CMPLX result from a constant scalar argument; 1, or
// 0 after message 4365 for a BOZ constant that is not 64 bits wide, the
// message giving the bit size of the constant's own cdtype (8, 16 or 32),
// not always 32.
int32_t fetch_dscalar(int32_t result_cdtype, double *part, Inode argument);

// ---------------------------------------------------------------------------
// ABS, AIMAG and the integer elemental functions.

// Folds ABS; 1 folded or not constant, 0 after an error.
int32_t evaluate_abs(Inode reference, int32_t mode);
// Folds AIMAG of a constant argument; its callers ignore the outcome.
void evaluate_aimag(Inode reference);
// Folds INTEGER DIM (29), MOD (72), MODULO (73) or SIGN (96) with an array
// result; 1 or 0.  MODULO is taken here besides the three the other
// summaries list, as the routine's own rule says.
int32_t evaluate_integer_array_binfun(Inode reference, int32_t generic);
// Folds INTEGER array MAX (63) or MIN (any other, in practice 68) from the
// present entries among arg[0..99]; no result.
void evaluate_integer_array_maxmin(Inode reference, int32_t generic);
// 1 when the value fits the INTEGER cdtype, else 0 after 3936.
int32_t check_integer_value(int64_t value, int32_t cdtype, const char *name);
// SIGN of two integers into *result; 1, or 0 after 3936 with *result
// untouched.
int32_t integer_signfun(int32_t cdtype, int64_t a, int64_t b, int64_t *result);

// ---------------------------------------------------------------------------
// SCALE, SET_EXPONENT, integer-and-real elemental folding, IS_IOSTAT_END/EOR.

// Matches X and I again and folds through the integer-and-real driver with
// scale_fun or set_exponent_fun; 1 or 0.
int32_t evaluate_scale_or_set_exponent(Inode reference, Kernel_table table);
// Folds an elemental (N, X) function with N in arg[0], X in arg[1]; 1 when
// an argument is not constant, else the driver's result.
int32_t evaluate_integer_real_to_real_fun(Inode reference, Kernel_table table);
// Matches, types and folds IS_IOSTAT_END (-1) or IS_IOSTAT_EOR (-2); 1, or
// 0 when matching fails.
int32_t evaluate_endeor(Inode reference, int32_t value, int32_t final_flag);

// ---------------------------------------------------------------------------
// Coarray enquiries.

// Check, type and fold LCOBOUND and UCOBOUND; 1 accepted, 0 after an error
// (silently with the final flag 0).
int32_t evaluate_lcobound(Symbol *intrinsic, Inode reference, int32_t mode, int32_t final_flag);
int32_t evaluate_ucobound(Symbol *intrinsic, Inode reference, int32_t mode, int32_t final_flag);
// Checks and types FAILED_IMAGES and STOPPED_IMAGES; 1 or 0.
int32_t check_failed_stopped_images(Symbol *intrinsic, Inode reference, int32_t final_flag);

// ---------------------------------------------------------------------------
// Reductions.

// The element callback of a reduction: combines the n elements that start
// at `first`, `stride` bytes apart, into *result; an element is selected
// when `mask_size` is 0 (no mask) or its mask element, read in `mask_size`
// bytes at `mask` + k * `mask_stride`, is nonzero.  1, or 0 after its own
// message.  Every callback that reduction_traversal_apply calls has this
// one type; the NORM2 callbacks ignore the three mask parameters (a call
// through a pointer of another function type would be undefined).
using Reduction_callback = int32_t (*)(void *result, int64_t n, const void *first, int64_t stride,
                                       const void *mask, int64_t mask_stride, int32_t mask_size);

// Calls the callback once per result element on the line of ARRAY (and
// MASK, 0 for none) along the 1-based DIM, writing into a new element
// buffer of the result node; 1 when every callback returned 1 (the node
// then constant), else 0 at the first that returned 0.
int32_t reduction_traversal_apply(Inode result, Inode array, Inode mask, int32_t dim, Reduction_callback callback);
// The number of nonzero elements of a constant LOGICAL array; 0 for an
// array without elements and for a node whose cdtype is not LOGICAL (no
// internal error: the routine's own rule).
int64_t count_mask(Inode node);

// The folds of the reduction references, called after their matchers and
// reading arg[] as the matchers leave it.  Each folds when its arguments
// are constant (an argument that is not leaves the reference alone, 1),
// along DIM for an ARRAY of rank 2 or more and over the whole array
// otherwise; 1 folded or left alone, 0 after an error.
// SUM, PRODUCT, IALL, IANY and IPARITY by generic number: ARRAY, DIM or
// MASK, MASK in the Reduction_slot places.
int32_t evaluate_arithmetic_reduction(Inode reference, int32_t generic);
// ALL, ANY and PARITY by generic number: MASK in arg[0], DIM in arg[1].
int32_t evaluate_logical_reduction(Inode reference, int32_t generic);
// NORM2: X in arg[0], DIM in arg[1]; the whole array through the run-time
// NORM2 routine of the kind.
int32_t evaluate_norm2(Inode reference);

// SUM and PRODUCT of integers of 1, 2 and 4 bytes, REAL single, double and
// half, COMPLEX single, double and half.
int32_t reduce_add_i8(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_add_i16(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_add_i32(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_i8(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_i16(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_i32(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_i64(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_add_r1(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_add_r2(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_r1(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_r2(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_add_rh(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_rh(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
// The half accumulation into a single (the result points to a float).
int32_t reduce_add_rh1(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_rh1(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_add_c1(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_add_c2(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_c1(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_c2(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_add_ch(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_mul_ch(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
// ALL, ANY and PARITY of logicals of 1, 2, 4 and 8 bytes; always 1.
int32_t reduce_and_l8(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_and_l16(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_and_l32(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_and_l64(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_or_l8(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_or_l16(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_or_l32(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_or_l64(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_parity_l8(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_parity_l16(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_parity_l32(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_parity_l64(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
// IALL, IANY and IPARITY of integers of 1, 2, 4 and 8 bytes; always 1.
int32_t reduce_iand_i8(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_iand_i16(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_iand_i32(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_iand_i64(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_ior_i8(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_ior_i16(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_ior_i32(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_ior_i64(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_iparity_i8(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_iparity_i16(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_iparity_i32(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);
int32_t reduce_iparity_i64(void *, int64_t, const void *, int64_t, const void *, int64_t, int32_t);

// ---------------------------------------------------------------------------
// MAXVAL/MINVAL element kernels and FINDLOC equality.

// The greatest (op 100) or smallest (any other op) selected element of n,
// `stride` bytes apart; an element is selected when there is no mask or
// its mask element, read in the width of `mask_cdtype`, is nonzero.  With
// none selected: the kind's most negative (op 100) or largest value.
int8_t i8_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype, int64_t mask_stride,
                    int64_t n, int32_t op);
int16_t i16_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                      int64_t mask_stride, int64_t n, int32_t op);
int32_t i32_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                      int64_t mask_stride, int64_t n, int32_t op);
int64_t i64_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                      int64_t mask_stride, int64_t n, int32_t op);
float r_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype, int64_t mask_stride,
                  int64_t n, int32_t op);
double d_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype, int64_t mask_stride,
                   int64_t n, int32_t op);
DDReal dd_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                    int64_t mask_stride, int64_t n, int32_t op);
// Half elements as binary16 bits; a NaN is never compared.
uint16_t h_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                     int64_t mask_stride, int64_t n, int32_t op);
// 1 when the two numeric FINDLOC operands are equal (ordered comparisons;
// +0 equals -0), else 0.
int32_t findloc_eq(Findloc_value first, Findloc_value second);

// ---------------------------------------------------------------------------
// BESSEL_JN and BESSEL_YN.

// Checks and folds BESSEL_JN and BESSEL_YN, elemental and transformational;
// 1, or 0 after an error (silently with the final flag 0).
int32_t evaluate_bessel_jnyn(Symbol *intrinsic, Inode reference, int32_t final_flag);
// Folds the transformational form (N1, N2, X) with bessel_jn1n2_fun or
// bessel_yn1n2_fun; 1 folded, 0 after a message.
int32_t evaluate_bessel_transform_fun(Inode reference, Kernel_table table);
// The transformational kernels: N2 - N1 + 1 contiguous results of orders
// N1 to N2; an arithmetic status.  The half kernel takes X as binary16
// bits and writes binary16 results.
int r_bessel_jn1n2(int64_t n1, int64_t n2, float *results, float x);
int d_bessel_jn1n2(int64_t n1, int64_t n2, double *results, double x);
int dd_bessel_jn1n2(int64_t n1, int64_t n2, DDReal *results, double xh, double xl);
int h_bessel_jn1n2(int64_t n1, int64_t n2, uint16_t x, uint16_t *results);
int r_bessel_yn1n2(int64_t n1, int64_t n2, float *results, float x);
int d_bessel_yn1n2(int64_t n1, int64_t n2, double *results, double x);
int dd_bessel_yn1n2(int64_t n1, int64_t n2, DDReal *results, double xh, double xl);
int h_bessel_yn1n2(int64_t n1, int64_t n2, uint16_t x, uint16_t *results);

// ---------------------------------------------------------------------------
// Run-time array descriptors for compile-time calls.

// Allocates (malloc90) a descriptor of the constant array arg[index], rank
// 1 to 31, its addr the value store's element buffer; the caller frees the
// descriptor, the buffer stays with the value store.
void make_dope_for_arg(__ZUNf90_Dope **descriptor, int32_t index);
// The same for a constant CHARACTER array, len its length in characters.
void make_chdope_for_arg(__ZUNf90_ChDope **descriptor, int32_t index);

// ---------------------------------------------------------------------------
// Character intrinsics.

// Folds CHAR (0) or ACHAR (1); 1 folded or I not constant, 0 after an
// error.
int32_t evaluate_char(Inode reference, int32_t achar);
// Folds ICHAR (0) or IACHAR (1); 1 or 0.  A code that does not fit the
// result kind is reported before anything is stored, and the constant
// flag is set last (the routine's own order).
int32_t evaluate_ichar(Inode reference, int32_t iachar);
// Folds INDEX, SCAN or VERIFY with the kernel; 1 or 0.  A scalar position
// that overflows the result kind is refused without being stored (the
// routine's own order).
int32_t evaluate_scan_verify(Inode reference, String_search_kernel kernel, int32_t mode, Stringptr name);
int32_t index_function(const void *string, int32_t string_length, const void *substring,
                       int32_t substring_length, int32_t back, int32_t char_size);
int32_t scan_intrinsic(const void *string, int32_t string_length, const void *set, int32_t set_length,
                       int32_t back, int32_t char_size);
int32_t verify_intrinsic(const void *string, int32_t string_length, const void *set, int32_t set_length,
                         int32_t back, int32_t char_size);
// The length of the text without trailing blanks, in characters of the
// cdtype's size; any other cdtype gives the length unchanged.
int32_t len_trim(const void *text, int32_t length, int32_t cdtype);
