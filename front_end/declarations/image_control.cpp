// The table of statements that are always image control statements.
#include "declarations/image_control.h"

#include "core/node_types.h"

int32_t always_image_control_stmt[STATEMENT_CODES] = {};

void fill_always_image_control_stmt()
{
    static constexpr uint32_t statements[] = {
        N_STOP_STMT, N_SYNC_ALL, N_SYNC_IMAGES, N_SYNC_MEMORY, N_SYNC_TEAM, N_FORM_TEAM,
        N_CRITICAL,  N_LOCK,     N_UNLOCK,      N_EVENT_POST,  N_EVENT_WAIT, N_CHANGE_TEAM,
    };
    for (uint32_t t : statements) always_image_control_stmt[t] = 1;
}
