// The string table: every name and literal text interned once.
#pragma once

#include <cstdint>

#include "core/uindex.h"

Stringptr addchs_(const char *text, int32_t length);
Stringptr mkstring(const char *text);
Stringptr find_string(const char *text);
int32_t hash(const char *text, int32_t length);
const char *strptr_to_charp(Stringptr h);
// Whether p points into the text of an interned string.
bool is_string_table_text(const void *p);
void evalc(Stringptr h, const char **text, int32_t *length);
const char *getstring(Stringptr h, char *buffer, int32_t *length);
void init_stringtab();
// Collision steps taken by lookups since init_stringtab: how well the
// probe sequences spread (the tests read it).
uint64_t string_table_collision_steps();
void inistr_();

// Handles of the predefined texts, interned by inistr_ in this order.
extern Stringptr concat_string, equals_string, expon_string, minus_string, op_and_string,
    op_eq_string, op_eqv_string, op_ge_string, op_gt_string, op_le_string, op_lt_string,
    op_ne_string, op_neqv_string, op_not_string, op_or_string, plus_string,
    read_formatted_string, read_unformatted_string, write_formatted_string,
    write_unformatted_string, slash_string, star_string, name_c_funptr, name_c_ptr, name_dim,
    name_event_type, name_im, name_iso_c_binding, name_iso_fortran_env, name_kind, name_len,
    name_lock_type, name_re, name_team_type, kwd_acquired_lock, kwd_new_index, kwd_quiet,
    kwd_stat, kwd_team, kwd_team_number, kwd_until_count, name_csize, name_data, name_dtp,
    name_i, name_ifile, name_ioctx, name_isize, name_j, name_n, name_p, name_pos, name_sz,
    name_team_info, unnamed_blockdata, unnamed_common, unnamed_main;
