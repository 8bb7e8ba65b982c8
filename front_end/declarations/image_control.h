// The statements that are always image control statements, by statement
// node type.  ALLOCATE and DEALLOCATE are image control statements only
// for coarrays; the statement checks decide those.
#pragma once

#include <cstdint>

#include "declarations/statement_names.h"

// 1 for STOP, SYNC ALL, SYNC IMAGES, SYNC MEMORY, SYNC TEAM, FORM TEAM,
// CRITICAL, LOCK, UNLOCK, EVENT POST, EVENT WAIT and CHANGE TEAM, 0 for
// every other node type; all 0 until the declaration analysis fills it,
// once, before the first statement is analysed.
extern int32_t always_image_control_stmt[STATEMENT_CODES];
void fill_always_image_control_stmt();
