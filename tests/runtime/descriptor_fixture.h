// Arrays behind run-time descriptors for the array-kernel tests: the same
// elements laid out contiguously, or every other slot of a buffer twice as
// large with junk in `offset` and `lower`, so that a kernel that reads more
// than `addr`, `len`, `extent` and `mult`, or assumes contiguity, shows it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "zunf90.h"

enum class Layout { contiguous, strided };

constexpr Layout both_layouts[] = {Layout::contiguous, Layout::strided};

inline const char *layout_name(Layout l) { return l == Layout::contiguous ? "contiguous" : "strided"; }

// One array: its storage and a descriptor (numeric) or character
// descriptor pointing into it.
struct Described_array {
    std::vector<unsigned char> storage;
    __ZUNf90_Dope dope{};
    __ZUNf90_ChDope chdope{};
};

// `elements` holds the elements in array element order, `size` bytes each.
inline Described_array describe(const void *elements, const std::vector<int64_t> &extents, int64_t size,
                                Layout layout, int64_t char_len = 0)
{
    Described_array a;
    int64_t count = 1;
    for (int64_t e : extents) count *= e;
    const int64_t spacing = layout == Layout::strided ? 2 : 1;
    a.storage.assign(size_t(count * size * spacing + 1), 0xA5);
    const unsigned char *from = static_cast<const unsigned char *>(elements);
    for (int64_t i = 0; i < count; ++i)
        std::memcpy(a.storage.data() + i * size * spacing, from + i * size, size_t(size));
    const int64_t junk = layout == Layout::strided ? 0x5A5A5A5A5A5ALL : 0;
    void *addr = count == 0 ? nullptr : a.storage.data();
    a.dope.addr = addr;
    a.dope.offset = junk;
    a.chdope.addr = addr;
    a.chdope.len = char_len;
    a.chdope.offset = -junk;
    int64_t mult = size * spacing;
    for (size_t d = 0; d < extents.size(); ++d) {
        a.dope.dim[d] = {extents[d], mult, junk + int64_t(d)};
        a.chdope.dim[d] = {extents[d], mult, -junk - int64_t(d)};
        mult *= extents[d];
    }
    // Dimensions past the rank hold junk too: no kernel may read them.
    for (size_t d = extents.size(); d < DOPE_MAX_RANK; ++d) {
        a.dope.dim[d] = {junk + 7, junk + 9, junk};
        a.chdope.dim[d] = {junk + 7, junk + 9, junk};
    }
    return a;
}

template <class T>
Described_array describe(const std::vector<T> &elements, const std::vector<int64_t> &extents, Layout layout)
{
    return describe(elements.data(), extents, int64_t(sizeof(T)), layout);
}
