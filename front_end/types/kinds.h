// Types, kinds and constant values: the default kinds.
#pragma once

#include <cstdint>

#include "core/type_codes.h"
#include "core/uindex.h"
#include "zunf90.h"

// cdtype codes of the default kinds, and their KIND numbers; set when the
// first information file fixes the kind settings.
extern int32_t default_integer, default_real, default_double, default_logical, default_complex,
    default_dcomplex;
extern int32_t default_integer_kind, default_real_kind, default_double_kind, default_logical_kind;

// ---------------------------------------------------------------------------
// The kind-numbering state and the property records of the type codes.
// Before the first information file fixes the kind settings the numbering
// is the sequential one and the maps and records are all zero, so that only
// the default kinds resolve.

// Property record of one cdtype (indexed by code 0 to 28).
struct Cdtype_info_record {
    int32_t dtype;        // type class, 0 where the code has none
    int32_t kind;         // KIND number in the active numbering
    int32_t range;
    int32_t minexponent;
    int32_t maxexponent;
    int32_t digits;
    int64_t size;         // bytes (per character for a character code)
};
extern Cdtype_info_record cdtype_info[CDTYPE_CODES];

extern int32_t default_char_kind;
extern int32_t ikindmap_base, lkindmap_base, rkindmap_base;
// KIND number minus the map's base to code; 0 where the KIND names none.
extern int32_t ikindmap[9], lkindmap[9], rkindmap[17], ckindmap[17];

// The cdtype of a type class (or derived-type Symptr, returned unchanged)
// and a KIND word (0 default, a KIND number, or minus the Inode of a KIND
// expression); 0 when there is none.  Reports nothing.
uint32_t resolve_kind(uint32_t type, int32_t kind);

// ---------------------------------------------------------------------------
// Kind numberings, default kinds and the real-number model limits.

// KIND numbers of the active numbering: INTEGER and LOGICAL of 1, 2, 4 and
// 8 bytes; REAL (and COMPLEX) single, double, double-double and half;
// CHARACTER default, JIS, UCS_2 and UCS_4.
extern int32_t ikinds[4], lkinds[4], rkinds[4], ckinds[4];
extern int32_t real16_kind, real32_kind, real64_kind, ddreal_kind;

extern int32_t default_character, default_dcomplex_kind;
extern int32_t i8_kind, i32_kind, i64_kind, offset_kind, chrlen_kind, ctype_bool;

// Compilation settings of the program under debug that set_default_kinds
// reads: "-i8", "-r8" and the four KIND settings (0 none, 1 to 4).
extern int32_t i8_option, r8_option;
extern int32_t default_kind_i, default_kind_l, default_kind_r, default_kind_d;

// Tables of the KIND settings 1 to 4 (entry 0 unused).
extern const int32_t i_kinds[5], l_kinds[5], r_kinds[5], c_kinds[5];

// Real-number model limits, computed by set_default_kinds.
extern float fhuge_value, ftiny_value, float_ibreak;
extern double ftoobig_value, dhuge_value, dtiny_value, double_ibreak;
extern DDReal ddtiny_value;
extern const DDReal ddhuge_value, ddneghuge_value;

// Result code of a binary intrinsic operation, row left code - 1, column
// right code - 1; 0 where the pair is not allowed.
extern const int32_t binary_op_result_matrix[18][18];

// Puts the kind state back as it is before any information file is read.
void reset_kinds();
void set_byte_kinds();
void set_sequential_kinds();
void set_unique_kinds();
void set_default_kinds();

int32_t find_kind(uint32_t code);
int32_t find_dtype(uint32_t code);
int check_kind(int32_t type, int64_t kind);
int32_t resolve_bytes(int32_t type, int64_t bytes);
int32_t resolve_dcomplex();
uint32_t binary_op_result(uint32_t left, uint32_t right);

// Kind enquiry values.
int32_t radix_intrinsic(uint32_t code);
int32_t digits_intrinsic(uint32_t code);
int32_t minexponent_intrinsic(uint32_t code);
int32_t maxexponent_intrinsic(uint32_t code);
int32_t range_intrinsic(uint32_t type, int32_t kind);
int32_t precision_intrinsic(int32_t kind);
float fepsilon_intrinsic();
double depsilon_intrinsic();
DDReal ddepsilon_intrinsic();
float hepsilon_intrinsic();
int64_t ihuge_intrinsic(uint32_t code);
uint64_t umax_intrinsic(uint32_t code);
int32_t bit_size_intrinsic(uint32_t code);
int32_t iselect_intrinsic(int64_t r);
int32_t rselect_intrinsic(int64_t p, int64_t r, int64_t radix);
