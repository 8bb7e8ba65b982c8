// Checks of single specifiers and operands of executable statements: the
// STAT= and ERRMSG= variables of ALLOCATE, DEALLOCATE and the image control
// statements, the unit of an input/output statement, the stop code and
// QUIET= of STOP, ERROR STOP and PAUSE, whether a statement is an image
// control statement, whether an input/output list transfers an item at
// all, and two checks of the actual arguments of a CALL.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// The STAT= variable of a statement (named by `statement` in the
// messages; `coindexed_forbidden` is 1 for the image control statements):
// evaluated and checked, the specifier stored through `out` (when not
// null) and the symbol of its base object through `symbol_out`.  A DO
// variable kept private becomes automatic.
void check_stat(Inode specifier, Inode *out, Symptr *symbol_out, const char *statement, int coindexed_forbidden);
// The same for ERRMSG=, which must be a default CHARACTER scalar.
void check_errmsg(Inode specifier, Inode *out, Symptr *symbol_out, const char *statement, int coindexed_forbidden);
// The unit of an input/output statement (of node type `statement`): an
// external unit number, or an internal file, which sets *internal to 1.
void process_unit(Inode unit, int32_t *internal, uint32_t statement);
// The stop code (or 0) of STOP, ERROR STOP or PAUSE, and a QUIET=
// specifier that is the stop code itself or follows it; evaluated in the
// mode given (2 for PAUSE).
void analyse_stop_pause(Inode code, int mode);
// 1 for an image control statement: those of the table, an ALLOCATE of a
// coarray and a DEALLOCATE naming one.
int is_image_control_stmt(Inode statement);
// 1 when at least one item of the input/output list (from the first item,
// along next siblings) is certain to be transferred.
int has_effective_item(Inode first_item);
// The conformance of the actual arguments (after `procedure_name`, already
// matched to the dummies) of a CALL of an elemental subroutine.
void check_elemental_subroutine_ref(Inode procedure_name, Symbol *subroutine);
// 1 when the actual argument may be passed (a generic name is rebound to
// its specific of the same name first); 0 after an error.
int check_procarg(Inode actual);
