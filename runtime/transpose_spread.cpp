// TRANSPOSE and SPREAD: copying kernels that move bytes, whatever the
// elements mean.
//
// TRANSPOSE copies in square tiles so that the strided reads and the
// consecutive writes of one tile stay in the cache: within a tile each
// source row is copied column by column, the innermost loop writing
// neighbouring elements of the result's first dimension.  The tile shrinks
// as the elements grow (a tile row stays about 1 KB).  Elements move as
// whole 64-bit or 32-bit words when the size and every stride allow it.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "zunf90.h"

namespace {

constexpr int64_t WORD_TILE = 256;
constexpr int64_t MIN_TILE = 8;
constexpr int64_t BYTE_TILE_BYTES = 1024;
constexpr int64_t WORD32_TILE_WORDS = 256;
constexpr int64_t WORD64_TILE_WORDS = 128;

bool multiple_of(int64_t v, int64_t m) { return v % m == 0; }

struct Layout {
    const char *source;
    char *result;
    int64_t rows, cols;
    int64_t s1, s2, d1, d2;
};

// Copies the tiles with an element copy of a fixed kind.
template <class Copy> void copy_tiles(const Layout &l, int64_t tile, Copy copy)
{
    for (int64_t a0 = 0; a0 < l.rows; a0 += tile) {
        int64_t a1 = std::min(l.rows, a0 + tile);
        for (int64_t b0 = 0; b0 < l.cols; b0 += tile) {
            int64_t b1 = std::min(l.cols, b0 + tile);
            for (int64_t a = a0; a < a1; ++a) {
                const char *from = l.source + a * l.s1 + b0 * l.s2;
                char *to = l.result + b0 * l.d1 + a * l.d2;
                for (int64_t b = b0; b < b1; ++b, from += l.s2, to += l.d1) copy(to, from);
            }
        }
    }
}

} // namespace

extern "C" {

void __ZUNf90_transpose(const void *source, void *result, int64_t rows, int64_t cols, uint64_t size,
                        int64_t s1, int64_t s2, int64_t d1, int64_t d2)
{
    if (size == 0 || rows <= 0 || cols <= 0) return;
    Layout l{static_cast<const char *>(source), static_cast<char *>(result), rows, cols, s1, s2, d1, d2};
    int64_t bytes = int64_t(size);
    auto all_multiples_of = [&](int64_t m) {
        return multiple_of(bytes, m) && multiple_of(s1, m) && multiple_of(s2, m) && multiple_of(d1, m) &&
               multiple_of(d2, m);
    };
    if (all_multiples_of(8)) {
        if (bytes == 8)
            copy_tiles(l, WORD_TILE, [](char *to, const char *from) { std::memcpy(to, from, 8); });
        else
            copy_tiles(l, std::max(MIN_TILE, WORD64_TILE_WORDS / (bytes / 8)),
                       [bytes](char *to, const char *from) { std::memcpy(to, from, size_t(bytes)); });
    } else if (all_multiples_of(4)) {
        if (bytes == 4)
            copy_tiles(l, WORD_TILE, [](char *to, const char *from) { std::memcpy(to, from, 4); });
        else
            copy_tiles(l, std::max(MIN_TILE, WORD32_TILE_WORDS / (bytes / 4)),
                       [bytes](char *to, const char *from) { std::memcpy(to, from, size_t(bytes)); });
    } else {
        copy_tiles(l, std::max(MIN_TILE, BYTE_TILE_BYTES / bytes),
                   [bytes](char *to, const char *from) { std::memcpy(to, from, size_t(bytes)); });
    }
}

void __ZUNf90_aspread(const void *source, void *result, uint64_t block, int64_t ncopies, int64_t nblocks)
{
    if (ncopies < 1 || nblocks < 1 || block == 0) return;
    const char *from = static_cast<const char *>(source);
    char *to = static_cast<char *>(result);
    for (int64_t j = 0; j < nblocks; ++j, from += block) {
        for (int64_t c = 0; c < ncopies; ++c, to += block) {
            if (block == 4)
                std::memcpy(to, from, 4);
            else if (block == 8)
                std::memcpy(to, from, 8);
            else
                std::memcpy(to, from, block);
        }
    }
}

} // extern "C"
