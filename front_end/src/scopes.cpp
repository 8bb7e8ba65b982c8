/*
 * Creates scope records and finds them again by id. Growing the table reallocates only the array
 * of block pointers, so a Scope pointer handed out earlier stays valid. get_scope reverses the
 * numbering of take_scope_record: id 257 is slot 256, which is record 0 of block 1.
 */
#include "scopes.h"

#include <cstring>

#include "alloc.h"
#include "diagnostics.h"

Scope **scope_table = nullptr;
uint32_t scope_table_slots = 0;
uint32_t n_scopes = 0;

Scope *take_scope_record()
{
    uint32_t n = n_scopes;  // 0-based slot of the new scope
    uint32_t block = n / SCOPE_BLOCK_RECORDS;
    if (block >= scope_table_slots) {
        uint32_t slots = scope_table_slots == 0 ? 16 : scope_table_slots * 2;
        scope_table = static_cast<Scope **>(realloc90(scope_table, sizeof(Scope *) * slots));
        // A null entry is what later marks a block as not yet allocated.
        for (uint32_t i = scope_table_slots; i < slots; ++i) scope_table[i] = nullptr;
        scope_table_slots = slots;
    }
    if (scope_table[block] == nullptr)
        scope_table[block] = static_cast<Scope *>(malloc90(sizeof(Scope) * SCOPE_BLOCK_RECORDS));
    Scope *s = &scope_table[block][n % SCOPE_BLOCK_RECORDS];
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    s->id = n + 1;
    n_scopes = n + 1;
    return s;
}

Scope *get_scope(uint32_t id)
{
    if (id == 0 || id > n_scopes) Panic("Cannot find scope id $I", int32_t(id));
    return &scope_table[(id - 1) / SCOPE_BLOCK_RECORDS][(id - 1) % SCOPE_BLOCK_RECORDS];
}
