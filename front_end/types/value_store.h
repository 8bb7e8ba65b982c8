// The value store: the constant value of each constant node.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "zunf90.h"

// The value store: the constant value of each constant node, keyed by its
// Inode, in 1024 buckets (the handle's low 10 bits), each bucket starting
// with room for 500 records and growing by 500.
//
// Integer and logical scalars of every kind are held as 64-bit values;
// single, half (as the single of equal value), single complex and half
// complex scalars and doubles inline; double complex, double-double and
// double-double complex scalars in blocks the store allocates; array,
// character and structure values by the pointer handed to store_valuep.
//
// Ownership: a block stays valid until free_valuep releases it.  A later
// store for the node, the reuse of the node and re_init_values_table release
// nothing (a block no record holds any more is kept, reachable, by the
// store).  free_valuep releases the node's block when the store owns it: a
// block the store allocated or one handed to store_valuep, unless another
// record still holds it or it is a string-table text (the reader stores
// BIND(C) binding names so).  A payload handed to store_valuep_borrowed (a
// named constant's value image, a caller's buffer) is never released.
//
// A read of a node that has no value is "P: Cannot find value for node $N".

void store_iscalar(Inode node, int64_t value);
void store_fscalar(Inode node, float value);
void store_dscalar(Inode node, double value);
// A half scalar given as the single of its value.
void store_hscalar(Inode node, float value);
// A half scalar given by its binary16 bits (low 16 bits), held widened.
void store_hscalar_bits(Inode node, uint32_t bits);
void store_cscalar(Inode node, Complex value);
void store_hcscalar(Inode node, HComplex value);
void store_dcscalar(Inode node, double re, double im);
void store_ddscalar(Inode node, double hi, double lo);
void store_ddcscalar(Inode node, DDComplex value);
// The pointer (may be null) becomes the payload; the store takes the block
// over (it may already be held by another node).
void store_valuep(Inode node, void *p);
// The pointer becomes the payload; the store never releases it.
void store_valuep_borrowed(Inode node, void *p);

int64_t get_iscalar(Inode node);
float get_fscalar(Inode node);
double get_dscalar(Inode node);
float get_hscalar(Inode node);
// The held single rounded to binary16 (to nearest, ties to even), in the
// low 16 bits.
uint32_t get_hscalar_bits(Inode node);
Complex get_cscalar(Inode node);
HComplex get_hcscalar(Inode node);
DComplex get_dcscalar(Inode node);
DDReal get_ddscalar(Inode node);
DDComplex get_ddcscalar(Inode node);
void get_ddcscalar(DDComplex *out, Inode node);
void *get_valuep(Inode node);

// Releases the node's record, and its block as above.
void free_valuep(Inode node);
// 1 when the node has a value.
int32_t value_exists(Inode node);
// Records handed out over all buckets, freed ones included.
int32_t number_of_values();
// Empties every bucket (keeping the record arrays); no block is released.
void re_init_values_table();
// Sets fhuge to the largest single-precision value.
void init_values();
extern double fhuge;
