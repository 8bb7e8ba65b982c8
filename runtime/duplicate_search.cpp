// The first value, in reading order, that occurs a second time among n
// integers of 8, 16, 32 or 64 bits, counting only values of a range.
//
// The narrow widths mark the values seen in a bit map on the stack: the
// whole type, or the part of lo..hi inside the type when hi > lo (so a wide
// range never leaves values of the type uncounted).  The wide widths use a
// byte map of the range when it is small against the data read (at most
// about twice its bytes), else an open-addressing hash table of about n
// slots: the probe step is odd and the table a power of two, so every probe
// sequence visits every slot.  A slot's occupancy is kept in a byte of its
// own beside the stored tag, so no value's tag can look like an empty slot.
// In the hash path a value outside a given range ends the search with
// result 0 (its callers give a range only when every value must lie in it).
// Ranges are measured in unsigned arithmetic, so that no lo and hi
// overflow.

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "zunf90.h"

namespace {

template <class T> T read_value(const char *values, int64_t i, int64_t stride)
{
    T v;
    std::memcpy(&v, values + i * stride, sizeof v);
    return v;
}

int32_t report(int64_t value, int64_t *found)
{
    *found = value;
    return 1;
}

template <class T>
int32_t find_narrow(const void *values, int64_t n, int64_t stride, int64_t lo, int64_t hi, int64_t *found)
{
    constexpr int64_t type_min = std::numeric_limits<T>::min();
    constexpr int64_t type_max = std::numeric_limits<T>::max();
    int64_t first = type_min, last = type_max;
    if (hi > lo) {
        first = std::max(lo, type_min);
        last = std::min(hi, type_max);
        if (first > last) return 0;  // no value of the type counts
    }
    std::bitset<size_t(type_max - type_min + 1)> seen;
    const char *p = static_cast<const char *>(values);
    for (int64_t i = 0; i < n; ++i) {
        int64_t v = read_value<T>(p, i, stride);
        if (v < first || v > last) continue;
        size_t bit = size_t(v - first);
        if (seen[bit]) return report(v, found);
        seen[bit] = true;
    }
    return 0;
}

// The probe moduli of the hash path.
constexpr int64_t primes[] = {1021,   2039,    4093,    8179,    16381,   32749,   65521,   131071,
                              262139, 524287,  1048573, 2097143, 4194301, 8388593, 15485863};
constexpr int PRIMES_32 = 12;  // the 32-bit form uses the first 12
constexpr int PRIMES_64 = 15;
constexpr int64_t SMALL_TABLE = 1022;

int64_t probe_modulus(int64_t n, int count)
{
    if (n < SMALL_TABLE) return primes[0];
    for (int i = 1; i < count; ++i)
        if (primes[i] >= n) return primes[i];
    return primes[count - 1];
}

// A block from the allocation hook, released on every return.
struct Block {
    void *p;
    uint64_t size;
    ~Block()
    {
        if (p) __ZUNf90_oDeAlloc(p, size);
    }
};

template <class T>
int32_t find_in_byte_map(const char *p, int64_t n, int64_t stride, int64_t lo, int64_t hi, uint64_t range,
                         int64_t *found)
{
    Block map{__ZUNf90_zoAlloc(range), range};
    if (map.p == nullptr) return 0;
    uint8_t *seen = static_cast<uint8_t *>(map.p);
    std::memset(seen, 0, range);
    for (int64_t i = 0; i < n; ++i) {
        int64_t v = read_value<T>(p, i, stride);
        if (v < lo || v > hi) continue;
        uint64_t at = uint64_t(v) - uint64_t(lo);
        if (seen[at]) return report(v, found);
        seen[at] = 1;
    }
    return 0;
}

template <class T>
int32_t find_in_hash_table(const char *p, int64_t n, int64_t stride, int64_t lo, int64_t hi, int prime_count,
                           int64_t *found)
{
    using U = std::make_unsigned_t<T>;
    const uint64_t slots = std::bit_ceil(uint64_t(std::max<int64_t>(n, 1)));
    const uint64_t mask = slots - 1;
    const int64_t modulus = probe_modulus(n, prime_count);
    const uint64_t bytes = slots * sizeof(U) + slots;
    Block table{__ZUNf90_zoAlloc(bytes), bytes};
    if (table.p == nullptr) return 0;
    U *tags = static_cast<U *>(table.p);
    uint8_t *occupied = reinterpret_cast<uint8_t *>(tags + slots);
    std::memset(table.p, 0, bytes);
    const bool ranged = hi >= lo;
    for (int64_t i = 0; i < n; ++i) {
        T v = read_value<T>(p, i, stride);
        if (ranged && (v < lo || v > hi)) return 0;
        U key = U(U(v) - U(lo));
        U tag = U(key + 1);
        int64_t step = (int64_t(T(tag)) % modulus) | 1;
        uint64_t slot = uint64_t(key) & mask;
        while (occupied[slot] && tags[slot] != tag) slot = (slot + uint64_t(step)) & mask;
        if (occupied[slot]) return report(v, found);
        occupied[slot] = 1;
        tags[slot] = tag;
    }
    return 0;
}

template <class T>
int32_t find_wide(const void *values, int64_t n, int64_t stride, int64_t lo, int64_t hi, int prime_count,
                  int64_t *found)
{
    if (n <= 0) return 0;
    const char *p = static_cast<const char *>(values);
    // R = hi - lo + 1 is negative ("no range") below hi = lo - 1, and 0
    // there (a range that holds nothing).
    const bool empty_range = lo != std::numeric_limits<int64_t>::min() && hi == lo - 1;
    if (hi >= lo || empty_range) {
        uint64_t range = hi >= lo ? uint64_t(hi) - uint64_t(lo) + 1 : 0;  // 0 also for the full 2**64
        bool full = hi >= lo && range == 0;
        // The byte map when n times the width is at least R / 2.
        uint64_t half = range / 2;
        if (!full && uint64_t(n) >= (half + sizeof(T) - 1) / sizeof(T))
            return range == 0 ? 0 : find_in_byte_map<T>(p, n, stride, lo, hi, range, found);
    }
    return find_in_hash_table<T>(p, n, stride, lo, hi, prime_count, found);
}

} // namespace

extern "C" {

int32_t __ZUNf90_finddup_in_range8(const void *values, int64_t n, int64_t stride, int64_t lo, int64_t hi,
                                   int64_t *found)
{
    return find_narrow<int8_t>(values, n, stride, lo, hi, found);
}

int32_t __ZUNf90_finddup_in_range16(const void *values, int64_t n, int64_t stride, int64_t lo, int64_t hi,
                                    int64_t *found)
{
    return find_narrow<int16_t>(values, n, stride, lo, hi, found);
}

int32_t __ZUNf90_finddup_in_range32(const void *values, int64_t n, int64_t stride, int64_t lo, int64_t hi,
                                    int64_t *found)
{
    return find_wide<int32_t>(values, n, stride, lo, hi, PRIMES_32, found);
}

int32_t __ZUNf90_finddup_in_range64(const void *values, int64_t n, int64_t stride, int64_t lo, int64_t hi,
                                    int64_t *found)
{
    return find_wide<int64_t>(values, n, stride, lo, hi, PRIMES_64, found);
}

} // extern "C"
