// Negation of constant INTEGER and COMPLEX arrays: a new element buffer
// with every element negated, stored as the result node's value.
#pragma once

#include <cstdint>

#include "core/uindex.h"

void negate_i1a(Inode result, int64_t count, const void *source);
void negate_i2a(Inode result, int64_t count, const void *source);
void negate_i3a(Inode result, int64_t count, const void *source);
void negate_i4a(Inode result, int64_t count, const void *source);
void negate_ca(Inode result, int64_t count, const void *source);
void negate_dca(Inode result, int64_t count, const void *source);
void negate_ddca(Inode result, int64_t count, const void *source);
void negate_hca(Inode result, int64_t count, const void *source);
