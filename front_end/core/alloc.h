// Allocation that never returns null: running out of memory is the Fatal
// Error "F: Out of memory" (exit status 2).
#pragma once

#include <cstddef>
#include <cstdint>

void *malloc90(uint64_t size);
void *realloc90(void *p, uint64_t size);

