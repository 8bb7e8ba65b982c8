// The front end's switches.  This system leaves them at their initial
// values: 0 for all but info_level_option 2, utf8_messages 1,
// fopenmp_level 31, num_images -1 and max_param_size 52428800.
#pragma once

#include <cstdint>

#include "core/uindex.h"

extern int32_t language_option;   // 1 selects the Japanese catalogues
extern int32_t utf8_messages;     // write Shift_JIS message text as UTF-8
extern int32_t dusty_option;
extern int32_t f90_option;
extern int32_t P_option;          // IS_CONTIGUOUS does not fold an ALLOCATABLE argument
extern int32_t old_extension_msgs;
extern int32_t old_errors;
extern int32_t show_error_numbers;
extern int32_t wques_option;
extern int32_t wobs_option;
extern int32_t extend77_option;
extern int32_t extend90_option;
extern int32_t extend98_option;
extern int32_t f2003_option;
extern int32_t f2008_option;
extern int32_t f2018_option;
extern int32_t recursive_option;           // procedures may call themselves
extern int32_t compile_intrinsic_modules;  // the intrinsic modules are being compiled
extern int32_t bc51_option;                // CLASS without the companion mark 0x4000000
extern int32_t cosmp_option;               // co-array OpenMP storage rules
extern int32_t dci_option;                 // the double-complex specific intrinsics are known
extern int32_t Warn_subnormal;             // warn of subnormal real literals
// Reports of real and complex values that overflow an integer kind when
// converted; on from the start, turned off only by no_overflow_warnings.
extern int32_t overflow_warnings;
// Round every half-precision intermediate result (and every integer read
// as half) to half at once, rather than carrying it at single precision.
extern int32_t round_hreal_option;
// SIGN(A, B) of a real negative zero B: 0 gives -|A| (B's sign bit), 1
// gives |A| (a zero B counts as not negative).
extern int32_t f90_sign_option;
extern int32_t info_level_option;
extern int32_t fopenmp_level;
extern int32_t in_parser;
extern int32_t syntax_error;
// Suppressions of the end-of-scope use checks: unused local variables,
// unused dummies, unused external procedures, unused intrinsics, unused
// statement functions, and variables set but never referenced.
extern int32_t wulv_option;
extern int32_t wuda_option;
extern int32_t wuep_option;
extern int32_t wuip_option;
extern int32_t wusf_option;
extern int32_t wunref_option;
// The save setting (every local of a non-recursive unit SAVEd), and the
// suppression of the check of USE items never used.
extern int32_t save_option;
extern int32_t wuei_option;
extern const char *error_colour_option;
extern const char *warn_colour_option;
extern const char *info_colour_option;
extern const char *normal_colour_option;
extern const char *mainfilename;
// -f77: generated C names of procedures carry one more "_" when the name
// holds a "_"; the modification-time checks of module files are skipped
// with nocheck_modtime_option.
extern int32_t f77_option;
extern int32_t nocheck_modtime_option;
// Argument-count mismatches with implicit interfaces are warnings rather
// than errors.
extern int32_t mismatch_option;
// The initial values of variables are not propagated as constants.
extern int32_t nopropagate_init_values_option;
// Cosubscripts that are constant are reported.
extern int32_t Warn_constant_coindexing;
// Code is generated for several threads.
extern int32_t thread_safe;
// The number of images; the image-number checks are off while it is not
// positive.
extern int32_t num_images;
// The largest value image of a named constant, in bytes.
extern int64_t max_param_size;
// The names of procedures whose argument mismatches are warned of: a list
// that is empty unless a caller fills it.
struct Wmismatch_name {
    Stringptr name;
    Wmismatch_name *next;
};
extern Wmismatch_name *wmismatch_option;
// The source scanners' settings, which the compiler's driver sets before a
// file is scanned: the continuation-line limit (255), the last column of
// the fixed-form statement field (72), fixed-form debug lines compiled as
// statements, OpenMP sentinels honoured, OpenMP explicitly off (no warning
// about sentinels), no long-line warnings.
extern int32_t max_continuations;
extern int32_t max_line_length;
extern int32_t d_lines_option;
extern int32_t openmp_option;
extern int32_t not_openmp_option;
extern int32_t wlonglines_option;
// The encoding of the source being compiled: 0 not yet chosen, 1 Shift_JIS,
// 2 UTF-8, 3 one byte per character.  The source reader sets it when it
// opens a file and it is 0 or 2: 2 for a file that begins with a UTF-8
// byte-order mark, otherwise (still 0) 1 with the Japanese messages and 3
// without.  input_file_bom is set when the mark was found.
extern int32_t encoding_option;
extern int32_t input_file_bom;
