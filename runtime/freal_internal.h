// The fixed-point routines shared by the files of the decimal conversions
// but not exported from the library.
#pragma once

#include <cstdint>

#include "zunf90.h"

constexpr int FREAL_WORDS = 34;

void fr_load_d(freal *r, int e, uint64_t f);
void add_wordsequence_to_fr(freal *a, const uint64_t *w, int lo, int hi);
void subtract_wordsequence_from_fr(freal *a, const uint64_t *w, int lo, int hi);
void reverse_subtract_wordsequence_to_fr(freal *a, const uint64_t *w, int lo, int hi);
void reverse_sub_fr_to_fr(freal *a, const freal *b);
void wordsequence_multiply_once(uint64_t m, int index, const uint64_t *w, int lo, int hi, freal *r);
void fr_times_pfr(const freal *a, int lo, int hi, const uint64_t *w, freal *r);
int shift_freal_by_words(freal *a, int n);
void shift_freal_up(freal *a, int words, int bits);

// 10**n (n = 0 to 309) as a packed constant.
const pfr *ten_to(int n);
// 616 doubles nearest 10**(i - 307).
const double *decimal_magnitudes();
// Truncating division of a magnitude of `count` words by 10**n; returns
// whether the remainder was nonzero.
bool divide_by_ten_power(uint64_t *words, int count, int n);
// words *= m (m below 2**32); returns the carry out of the top word.
uint64_t multiply_words_by_small(uint64_t *words, int count, uint64_t m);
