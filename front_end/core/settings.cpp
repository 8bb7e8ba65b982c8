// The front end's switches with their initial values.  Nothing in this
// system changes them except where a comment in settings.h says so.
#include "core/settings.h"

// Gives storage to switches that settings.h declares extern, so the whole program shares one copy
// of each. All initial values here are constants, so they are in place before any constructor of a
// global object runs and can be read that early.
int32_t language_option = 0;
int32_t utf8_messages = 1;
int32_t dusty_option = 0;
int32_t f90_option = 0;
int32_t old_extension_msgs = 0;
int32_t old_errors = 0;
int32_t show_error_numbers = 0;
int32_t wques_option = 0;
int32_t wobs_option = 0;
int32_t extend77_option = 0;
int32_t extend90_option = 0;
int32_t extend98_option = 0;
int32_t f2003_option = 0;
int32_t f2008_option = 0;
int32_t f2018_option = 0;
int32_t recursive_option = 0;
int32_t compile_intrinsic_modules = 0;
int32_t bc51_option = 0;
int32_t cosmp_option = 0;
int32_t dci_option = 0;
int32_t Warn_subnormal = 0;
int32_t overflow_warnings = 1;
int32_t round_hreal_option = 0;
int32_t info_level_option = 2;
int32_t fopenmp_level = 31;
int32_t in_parser = 0;
int32_t syntax_error = 0;
int32_t wulv_option = 0;
int32_t wuda_option = 0;
int32_t wuep_option = 0;
int32_t wuip_option = 0;
int32_t wusf_option = 0;
int32_t wunref_option = 0;
int32_t save_option = 0;
int32_t wuei_option = 0;
// The four colour strings start as null rather than as empty text, so a reader must test the
// pointer before using it as a string.
const char *error_colour_option = nullptr;
const char *warn_colour_option = nullptr;
const char *info_colour_option = nullptr;
const char *normal_colour_option = nullptr;
const char *mainfilename = nullptr;
int32_t f77_option = 0;
int32_t nocheck_modtime_option = 0;
