// The checks of FORALL and DO CONCURRENT headers and bodies and of WHERE
// and ELSEWHERE masks, with the list of the indices of the headers being
// analysed.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// The active index list: the index variables of the FORALL and DO
// CONCURRENT headers being analysed, outermost first.  The header analysis
// appends a header's indices (room max_forall_index) and removes them when
// the construct ends; the list is empty outside such constructs.
extern Symptr *forall_index;
extern int32_t n_forall_index;
extern int32_t max_forall_index;

// 1 when the symbol is an active index.
int active_forall_index(Symptr s);
// 0 when a name of the tree names an active index, else 1.
int index_occurs_not_in(Inode node);

// Which expression of a header triplet check_forall_limit is given.
enum : int { FORALL_LOWER = 1, FORALL_UPPER = 2, FORALL_STEP = 3 };
// 1 when the evaluated limit or step may serve for the index (the last n
// entries of the list are the indices of this header); 0 after an error.
// `text` is "FORALL" or "DO CONCURRENT".
int check_forall_limit(const char *text, Inode limit, int32_t n, Inode index, int which);
// Reports every reference to an impure procedure in one statement of a
// FORALL body.
void traverse_check_forall(Inode statement);
// 1 when the mask may serve for the WHERE or ELSEWHERE (`text`); 0
// otherwise, after a message.
int check_mask_expr(Inode mask, const char *text);

// Empties the index list, as at start-up.
void reset_forall_indices();
