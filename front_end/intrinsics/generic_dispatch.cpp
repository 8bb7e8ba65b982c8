// The generic intrinsic dispatcher: the frame around the case of each
// generic number.
//
// One call checks, types and folds one reference.  The prologue gives the
// constant-expression and specification-expression messages, once per
// reference node: the analysed bit (NODE_FLAG_INTRINSIC_DONE) that the
// common exit sets after every evaluation with the final flag keeps a
// second final evaluation of the same node from repeating them.  A trial
// (final flag 0) comes in mode 0, where the prologue says nothing, and
// never sets the bit.
//
// The dispatch is one constant table of the 203 generic numbers, each
// entry the number's case (cases.h) or null: the intrinsic subroutines,
// which their own checker handles, and the unnamed numbers without a
// case.  A null entry, and any number outside 1 to 203, is an internal
// error: no name the user writes reaches one.
#include "intrinsics/dispatch.h"

#include <iterator>

#include "core/generic_numbers.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/cases.h"
#include "symbols/known_codes.h"
#include "symbols/symbols.h"

namespace {

constexpr int32_t generic_count = 203;

// Entry n - 1 for generic number n.
constexpr Intrinsic_case generic_cases[generic_count] = {
    case_abs,                      // 1 ABS
    case_achar,                    // 2 ACHAR
    case_acos,                     // 3 ACOS
    case_adjustl,                  // 4 ADJUSTL
    case_adjustr,                  // 5 ADJUSTR
    case_aimag,                    // 6 AIMAG
    case_aint,                     // 7 AINT
    case_all,                      // 8 ALL
    case_allocated,                // 9 ALLOCATED
    case_anint,                    // 10 ANINT
    case_any,                      // 11 ANY
    case_asin,                     // 12 ASIN
    case_associated,               // 13 ASSOCIATED
    case_atan,                     // 14 ATAN
    case_atan2,                    // 15 ATAN2
    case_bit_size,                 // 16 BIT_SIZE
    case_btest,                    // 17 BTEST
    case_ceiling,                  // 18 CEILING
    case_char,                     // 19 CHAR
    case_cmplx,                    // 20 CMPLX
    case_conjg,                    // 21 CONJG
    case_cos,                      // 22 COS
    case_cosh,                     // 23 COSH
    case_count,                    // 24 COUNT
    case_cshift,                   // 25 CSHIFT
    nullptr,                       // 26 DATE_AND_TIME
    case_dble,                     // 27 DBLE
    case_digits,                   // 28 DIGITS
    case_dim,                      // 29 DIM
    case_dot_product,              // 30 DOT_PRODUCT
    case_dprod,                    // 31 DPROD
    case_eoshift,                  // 32 EOSHIFT
    case_epsilon,                  // 33 EPSILON
    case_exp,                      // 34 EXP
    case_exponent,                 // 35 EXPONENT
    case_floor,                    // 36 FLOOR
    case_fraction,                 // 37 FRACTION
    case_huge,                     // 38 HUGE
    case_iachar,                   // 39 IACHAR
    case_iand,                     // 40 IAND
    case_ibclr,                    // 41 IBCLR
    case_ibits,                    // 42 IBITS
    case_ibset,                    // 43 IBSET
    case_ichar,                    // 44 ICHAR
    case_ieor,                     // 45 IEOR
    case_index,                    // 46 INDEX
    case_int,                      // 47 INT
    case_ior,                      // 48 IOR
    case_ishft,                    // 49 ISHFT
    case_ishftc,                   // 50 ISHFTC
    case_kind,                     // 51 KIND
    case_lbound,                   // 52 LBOUND
    case_len,                      // 53 LEN
    case_len_trim,                 // 54 LEN_TRIM
    case_lge,                      // 55 LGE
    case_lgt,                      // 56 LGT
    case_lle,                      // 57 LLE
    case_llt,                      // 58 LLT
    case_log,                      // 59 LOG
    case_log10,                    // 60 LOG10
    case_logical,                  // 61 LOGICAL
    case_matmul,                   // 62 MATMUL
    case_max,                      // 63 MAX
    case_maxexponent,              // 64 MAXEXPONENT
    case_maxloc,                   // 65 MAXLOC
    case_maxval,                   // 66 MAXVAL
    case_merge,                    // 67 MERGE
    case_min,                      // 68 MIN
    case_minexponent,              // 69 MINEXPONENT
    case_minloc,                   // 70 MINLOC
    case_minval,                   // 71 MINVAL
    case_mod,                      // 72 MOD
    case_modulo,                   // 73 MODULO
    case_mvbits,                   // 74 MVBITS
    case_nearest,                  // 75 NEAREST
    case_nint,                     // 76 NINT
    case_not,                      // 77 NOT
    case_pack,                     // 78 PACK
    case_precision,                // 79 PRECISION
    case_present,                  // 80 PRESENT
    case_product,                  // 81 PRODUCT
    case_radix,                    // 82 RADIX
    nullptr,                       // 83 RANDOM_NUMBER
    nullptr,                       // 84 RANDOM_SEED
    case_range,                    // 85 RANGE
    case_real,                     // 86 REAL
    case_repeat,                   // 87 REPEAT
    case_reshape,                  // 88 RESHAPE
    case_rrspacing,                // 89 RRSPACING
    case_scale,                    // 90 SCALE
    case_scan,                     // 91 SCAN
    case_selected_int_kind,        // 92 SELECTED_INT_KIND
    case_selected_real_kind,       // 93 SELECTED_REAL_KIND
    case_set_exponent,             // 94 SET_EXPONENT
    case_shape,                    // 95 SHAPE
    case_sign,                     // 96 SIGN
    case_sin,                      // 97 SIN
    case_sinh,                     // 98 SINH
    case_size,                     // 99 SIZE
    case_spacing,                  // 100 SPACING
    case_spread,                   // 101 SPREAD
    case_sqrt,                     // 102 SQRT
    case_sum,                      // 103 SUM
    nullptr,                       // 104 SYSTEM_CLOCK
    case_tan,                      // 105 TAN
    case_tanh,                     // 106 TANH
    case_tiny,                     // 107 TINY
    case_transfer,                 // 108 TRANSFER
    case_transpose,                // 109 TRANSPOSE
    case_trim,                     // 110 TRIM
    case_ubound,                   // 111 UBOUND
    case_unpack,                   // 112 UNPACK
    case_verify,                   // 113 VERIFY
    case_significant_bits,         // 114 (no name)
    nullptr,                       // 115 (no name)
    nullptr,                       // 116 (no name)
    nullptr,                       // 117 CPU_TIME
    case_null,                     // 118 NULL
    case_dcmplx,                   // 119 DCMPLX
    case_ieee_selected_real_kind,  // 120 (procedures of intrinsic modules)
    case_command_argument_count,   // 121 COMMAND_ARGUMENT_COUNT
    case_extends_type_of,          // 122 EXTENDS_TYPE_OF
    nullptr,                       // 123 GET_COMMAND
    nullptr,                       // 124 GET_COMMAND_ARGUMENT
    nullptr,                       // 125 GET_ENVIRONMENT_VARIABLE
    case_is_iostat_end,            // 126 IS_IOSTAT_END
    case_is_iostat_eor,            // 127 IS_IOSTAT_EOR
    case_new_line,                 // 128 NEW_LINE
    case_same_type_as,             // 129 SAME_TYPE_AS
    case_selected_char_kind,       // 130 SELECTED_CHAR_KIND
    nullptr,                       // 131 MOVE_ALLOC
    case_acosh,                    // 132 ACOSH
    case_asinh,                    // 133 ASINH
    case_atanh,                    // 134 ATANH
    nullptr,                       // 135 ATOMIC_DEFINE
    nullptr,                       // 136 ATOMIC_REF
    case_bessel_j0,                // 137 BESSEL_J0
    case_bessel_j1,                // 138 BESSEL_J1
    case_bessel_jn,                // 139 BESSEL_JN
    case_bessel_y0,                // 140 BESSEL_Y0
    case_bessel_y1,                // 141 BESSEL_Y1
    case_bessel_yn,                // 142 BESSEL_YN
    case_bge,                      // 143 BGE
    case_bgt,                      // 144 BGT
    case_ble,                      // 145 BLE
    case_blt,                      // 146 BLT
    case_dshiftl,                  // 147 DSHIFTL
    case_dshiftr,                  // 148 DSHIFTR
    case_erf,                      // 149 ERF
    case_erfc,                     // 150 ERFC
    case_erfc_scaled,              // 151 ERFC_SCALED
    nullptr,                       // 152 EXECUTE_COMMAND_LINE
    case_findloc,                  // 153 FINDLOC
    case_gamma,                    // 154 GAMMA
    case_hypot,                    // 155 HYPOT
    case_iall,                     // 156 IALL
    case_iany,                     // 157 IANY
    case_iparity,                  // 158 IPARITY
    case_is_contiguous,            // 159 IS_CONTIGUOUS
    case_leadz,                    // 160 LEADZ
    case_log_gamma,                // 161 LOG_GAMMA
    case_maskl,                    // 162 MASKL
    case_maskr,                    // 163 MASKR
    case_merge_bits,               // 164 MERGE_BITS
    case_norm2,                    // 165 NORM2
    case_num_images,               // 166 NUM_IMAGES
    case_parity,                   // 167 PARITY
    case_popcnt,                   // 168 POPCNT
    case_poppar,                   // 169 POPPAR
    case_shifta,                   // 170 SHIFTA
    case_shiftl,                   // 171 SHIFTL
    case_shiftr,                   // 172 SHIFTR
    case_storage_size,             // 173 STORAGE_SIZE
    case_this_image,               // 174 THIS_IMAGE
    case_trailz,                   // 175 TRAILZ
    case_lcobound,                 // 176 LCOBOUND
    case_ucobound,                 // 177 UCOBOUND
    case_image_index,              // 178 IMAGE_INDEX
    nullptr,                       // 179 ATOMIC_ADD
    nullptr,                       // 180 ATOMIC_AND
    nullptr,                       // 181 ATOMIC_CAS
    nullptr,                       // 182 ATOMIC_FETCH_ADD
    nullptr,                       // 183 ATOMIC_FETCH_AND
    nullptr,                       // 184 ATOMIC_FETCH_OR
    nullptr,                       // 185 ATOMIC_FETCH_XOR
    nullptr,                       // 186 ATOMIC_OR
    nullptr,                       // 187 ATOMIC_XOR
    nullptr,                       // 188 CO_BROADCAST
    nullptr,                       // 189 CO_MAX
    nullptr,                       // 190 CO_MIN
    nullptr,                       // 191 CO_REDUCE
    nullptr,                       // 192 CO_SUM
    case_coshape,                  // 193 COSHAPE
    nullptr,                       // 194 EVENT_QUERY
    case_failed_images,            // 195 FAILED_IMAGES
    case_get_team,                 // 196 GET_TEAM
    case_image_status,             // 197 IMAGE_STATUS
    nullptr,                       // 198 (no name)
    nullptr,                       // 199 (no name)
    case_rank,                     // 200 RANK
    case_reduce,                   // 201 REDUCE
    case_stopped_images,           // 202 STOPPED_IMAGES
    case_team_number,              // 203 TEAM_NUMBER
};

// Entry n - 1 for generic number n (1 to 130): 1 for a generic allowed in
// a constant expression without comment.
constexpr int32_t gen_ok_in_init[130] = {
    1, 1, 0, 1, 1, 0, 0, 0, 0, 0,  // 1 to 10
    0, 0, 0, 0, 0, 1, 0, 0, 1, 0,  // 11 to 20
    0, 0, 0, 0, 0, 0, 0, 1, 1, 0,  // 21 to 30
    0, 0, 1, 0, 0, 0, 0, 1, 1, 1,  // 31 to 40
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 41 to 50
    1, 1, 1, 1, 0, 0, 0, 0, 0, 0,  // 51 to 60
    0, 0, 1, 1, 0, 0, 0, 1, 1, 0,  // 61 to 70
    0, 1, 1, 0, 0, 0, 1, 0, 1, 0,  // 71 to 80
    0, 1, 0, 0, 1, 0, 1, 1, 0, 0,  // 81 to 90
    1, 1, 1, 0, 1, 1, 0, 0, 1, 0,  // 91 to 100
    0, 0, 0, 0, 0, 0, 1, 1, 0, 1,  // 101 to 110
    1, 0, 1, 1, 0, 0, 0, 1, 0, 1,  // 111 to 120
    0, 0, 0, 0, 0, 1, 1, 1, 0, 1,  // 121 to 130
};

// The generics never allowed in a constant expression.
bool never_in_constant_expression(int32_t g)
{
    return g == GENERIC_UNNAMED_115 || g == GENERIC_NUM_IMAGES || g == GENERIC_THIS_IMAGE ||
           g == GENERIC_IMAGE_INDEX;
}

// 4294 or 4295 for a generic that a constant expression (or a component's
// specification expression) allows only as an extension, or not at all.
void constant_expression_message(Symbol *intrinsic, int32_t g, int32_t number)
{
    if (never_in_constant_expression(g))
        display_error_message(MC_ERROR, number, intrinsic);
    else if (g >= 1 && g <= 130 && gen_ok_in_init[g - 1] == 0)
        display_error_message(MC_EXTENSION_F2003, number, intrinsic);
}

void prologue(Symbol *intrinsic, Inode reference, int32_t mode)
{
    const bool analysed = (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) != 0;
    if (is_proc_kind(intrinsic, PK_MODULE) && intrinsic->proc.known_code == KNOWN_AS_INTRINSIC) {
        if (mode == EXPR_CONSTANT && !analysed) display_error_message(MC_EXTENSION_F2003, 3869);
        // For good: later references through the symbol see the number.
        intrinsic->len = GENERIC_IEEE_SELECTED_REAL_KIND;
    }
    const int32_t g = intrinsic->len;
    if (mode == EXPR_COMPONENT_SPEC && !analysed) {
        constant_expression_message(intrinsic, g, 4295);
    } else if (mode == EXPR_CONSTANT && !analysed) {
        constant_expression_message(intrinsic, g, 4294);
    } else if (mode == EXPR_SPECIFICATION) {
        if (f90_option != 0 && g == GENERIC_ALLOCATED)
            display_error_message(MC_EXTENSION_F2003, 3870, intrinsic);
        else if (g == GENERIC_PRESENT)
            display_error_message(MC_EXTENSION_F2008, 3870, intrinsic);
    }
}

} // namespace

Intrinsic_case generic_case(int32_t generic)
{
    if (generic < 1 || generic > generic_count) return nullptr;
    return generic_cases[generic - 1];
}

int32_t generic_ok_in_constant_expression(int32_t generic)
{
    if (generic < 1 || generic > int32_t(std::size(gen_ok_in_init))) return 0;
    return gen_ok_in_init[generic - 1];
}

int32_t evaluate_generic_intrinsic(Symbol *intrinsic, Inode reference, int32_t mode, Symbol *unit,
                                   int32_t final_flag)
{
    prologue(intrinsic, reference, mode);
    const int32_t g = intrinsic->len;
    const Intrinsic_case c = generic_case(g);
    if (c == nullptr) semerr("P: Generic intrinsic $X does not exist", intrinsic);
    const int32_t result = c(Intrinsic_call{intrinsic, reference, mode, unit, final_flag, g});
    if (final_flag != 0) tree_node(reference)->flags |= NODE_FLAG_INTRINSIC_DONE;
    return result;
}
