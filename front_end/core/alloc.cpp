// Allocation that never returns null.
#include "core/alloc.h"

#include <cstdlib>

#include "diagnostics/diagnostics.h"


// A request of 0 bytes is served as 1 byte: some C allocators answer a
// zero size with a null pointer, which is not running out of memory.
void *malloc90(uint64_t size)
{
    if (size == 0) size = 1;
    void *p = std::malloc(size_t(size));
    if (p == nullptr) semerr("F: Out of memory");
    return p;
}

// realloc of 0 bytes may free the block and answer null; resizing to 0
// keeps a 1-byte block instead, so the result is always a live block.
void *realloc90(void *p, uint64_t size)
{
    if (size == 0) size = 1;
    void *q = std::realloc(p, size_t(size));
    if (q == nullptr) semerr("F: Out of memory");
    return q;
}
