// Duplicate search: one table of cases over the four widths (no range, a
// narrow range, a range wider than the type, the byte map, the hash table,
// the value whose tag would be 0, a value outside the range), values read
// with a stride larger than their width; then random vectors against a
// plain reference of the same rules.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

constexpr int64_t NO_LO = 1, NO_HI = -1;  // what the callers pass for "no range"
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();

using Finder = int32_t (*)(const void *, int64_t, int64_t, int64_t, int64_t, int64_t *);

struct Width {
    int bytes;
    Finder find;
    int64_t min, max;
};

const Width widths[] = {
    {1, __ZUNf90_finddup_in_range8, INT8_MIN, INT8_MAX},
    {2, __ZUNf90_finddup_in_range16, INT16_MIN, INT16_MAX},
    {4, __ZUNf90_finddup_in_range32, INT32_MIN, INT32_MAX},
    {8, __ZUNf90_finddup_in_range64, I64_MIN, I64_MAX},
};

// The values stored with a stride of twice their width, junk between them.
std::optional<int64_t> run(const Width &w, const std::vector<int64_t> &values, int64_t lo, int64_t hi)
{
    const int64_t stride = 2 * w.bytes;
    std::vector<unsigned char> buffer(values.size() * size_t(stride) + 1, 0xA5);
    for (size_t i = 0; i < values.size(); ++i) std::memcpy(&buffer[i * size_t(stride)], &values[i], size_t(w.bytes));
    int64_t found = 0x7777;
    int32_t r = w.find(buffer.data(), int64_t(values.size()), stride, lo, hi, &found);
    if (r == 0) {
        EXPECT_EQ(found, 0x7777) << "nothing found, yet the result was stored";
        return std::nullopt;
    }
    EXPECT_EQ(r, 1);
    return found;
}

constexpr int64_t NOTHING = I64_MIN + 1;  // "no duplicate" in the table
constexpr int64_t UNFIT = I64_MIN + 2;    // the values do not fit the width

struct Case {
    const char *what;
    std::vector<int64_t> values;
    int64_t lo, hi;
    int64_t expected[4];  // 8, 16, 32, 64 bits
};

std::vector<int64_t> one_to(int64_t n, int64_t then)
{
    std::vector<int64_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 1);
    v.push_back(then);
    return v;
}

TEST(Finddup, TableOverWidths)
{
    const Case cases[] = {
        {"no range", {3, -1, 3}, NO_LO, NO_HI, {3, 3, 3, 3}},
        {"no range, first seen", {3, -1, 4}, NO_LO, NO_HI, {NOTHING, NOTHING, NOTHING, NOTHING}},
        {"n = 0", {}, NO_LO, NO_HI, {NOTHING, NOTHING, NOTHING, NOTHING}},
        // The value lo - 1 (0 with no range) gives the tag 0: it is a value,
        // never an empty slot.
        {"tag 0, seen once", {5, 0, 7}, NO_LO, NO_HI, {NOTHING, NOTHING, NOTHING, NOTHING}},
        {"tag 0, seen twice", {0, 3, 0}, NO_LO, NO_HI, {0, 0, 0, 0}},
        // A narrow range: the byte map of the wide widths; values outside
        // the range do not count.
        {"narrow range", {4, 12, 4}, 1, 10, {4, 4, 4, 4}},
        {"narrow range, value outside skipped", {7, 100, 7}, 1, 10, {7, 7, 7, 7}},
        {"narrow range, duplicates outside", {12, 12, 3}, 1, 10, {NOTHING, NOTHING, NOTHING, NOTHING}},
        {"negative range", {-3, -10, -3}, -10, -1, {-3, -3, -3, -3}},
        // One value: the narrow widths take it as no range, the wide ones
        // as a one-byte map.
        {"lo = hi on the value", {5, 5}, 5, 5, {5, 5, 5, 5}},
        {"lo = hi off the value", {5, 5}, 4, 4, {5, 5, NOTHING, NOTHING}},
        // hi = lo - 1 is a range of nothing for the wide widths, no range
        // for the narrow ones.
        {"empty range", {5, 5}, 1, 0, {5, 5, NOTHING, NOTHING}},
        // A range wider than the 8- and 16-bit types: their map covers the
        // part inside the type, so the duplicate is found.  The wide widths
        // hash (R far above twice the bytes read).
        {"wide range", {-100, -100}, -1000, 1000, {-100, -100, -100, -100}},
        {"wide range, high end", {127, 1, 127}, -1000, 1000, {127, 127, 127, 127}},
        {"range beside the type", {5, 5}, 1000, 2000, {NOTHING, NOTHING, NOTHING, NOTHING}},
        // The hash path: a value outside the range ends the search with 0;
        // the bit maps of the narrow widths skip it.
        {"hash, value outside the range", {7, -5, 7}, 1, 100000, {7, 7, NOTHING, NOTHING}},
        {"hash in range", {7, 9, 7}, 1, 1000000, {7, 7, 7, 7}},
        {"hash, 2000000 outside", {7, 2000000, 7}, 1, 1000000, {UNFIT, UNFIT, NOTHING, NOTHING}},
        // Ranges whose size overflows 64 bits.
        {"full range", {-7, I64_MAX, -7}, I64_MIN, I64_MAX, {UNFIT, UNFIT, UNFIT, -7}},
        {"reversed extreme range", {-7, 1, -7}, I64_MAX, I64_MIN, {-7, -7, -7, -7}},
        {"extremes of the type", {I64_MIN, I64_MAX, I64_MIN}, NO_LO, NO_HI, {UNFIT, UNFIT, UNFIT, I64_MIN}},
        {"8-bit extremes", {-128, 127, 127}, NO_LO, NO_HI, {127, 127, 127, 127}},
        {"16-bit extremes", {-32768, 32767, -32768}, NO_LO, NO_HI, {UNFIT, -32768, -32768, -32768}},
        // Many values: 8,192 slots, probe modulus 8179 for 5001 values.
        {"5000 values then 17", one_to(5000, 17), NO_LO, NO_HI, {UNFIT, 17, 17, 17}},
        {"5000 distinct values", one_to(4999, 5000), NO_LO, NO_HI, {UNFIT, NOTHING, NOTHING, NOTHING}},
        {"5000 values, byte map", one_to(5000, 4321), 1, 5000, {UNFIT, 4321, 4321, 4321}},
    };
    for (const Case &c : cases)
        for (int wi = 0; wi < 4; ++wi) {
            const Width &w = widths[wi];
            const int64_t expected = c.expected[wi];
            bool fits = std::all_of(c.values.begin(), c.values.end(),
                                    [&](int64_t v) { return v >= w.min && v <= w.max; });
            ASSERT_EQ(fits, expected != UNFIT) << c.what << " width " << w.bytes;
            if (!fits) continue;
            std::optional<int64_t> got = run(w, c.values, c.lo, c.hi);
            if (expected == NOTHING)
                EXPECT_FALSE(got) << c.what << " width " << w.bytes << " found " << got.value_or(0);
            else
                EXPECT_EQ(got.value_or(NOTHING), expected) << c.what << " width " << w.bytes;
        }
}

// The rules, plainly: which values count and whether one outside the range
// ends the search.
std::optional<int64_t> reference(const Width &w, const std::vector<int64_t> &values, int64_t lo, int64_t hi)
{
    bool narrow = w.bytes <= 2;
    bool ranged = narrow ? hi > lo : hi >= lo;
    bool stops = false;
    if (!narrow && ranged) {
        __int128 range = __int128(hi) - lo + 1;
        stops = __int128(values.size()) * w.bytes < range / 2;  // the hash path
    }
    std::set<int64_t> seen;
    for (int64_t v : values) {
        if (ranged && (v < lo || v > hi)) {
            if (stops) return std::nullopt;
            continue;
        }
        if (!seen.insert(v).second) return v;
    }
    return std::nullopt;
}

TEST(Finddup, RandomAgainstReference)
{
    std::mt19937_64 rng(15);
    for (const Width &w : widths)
        for (int trial = 0; trial < 400; ++trial) {
            size_t n = size_t(rng() % (trial % 4 == 0 ? 3000 : 40));
            int64_t spread = int64_t(1) << (rng() % 20);
            int64_t centre = int64_t(rng() % 200) - 100;
            std::vector<int64_t> values(n);
            for (int64_t &v : values) {
                v = centre + int64_t(rng() % uint64_t(2 * spread + 1)) - spread;
                v = std::clamp(v, w.min, w.max);
            }
            int64_t lo = NO_LO, hi = NO_HI;
            switch (trial % 3) {
            case 1:
                lo = centre - int64_t(rng() % uint64_t(spread + 1));
                hi = lo + int64_t(rng() % uint64_t(2 * spread + 1));
                break;
            case 2:
                lo = centre - int64_t(rng() % 100000);
                hi = centre + int64_t(rng() % 100000);
                break;
            }
            EXPECT_EQ(run(w, values, lo, hi), reference(w, values, lo, hi))
                << "width " << w.bytes << " trial " << trial << " n " << n << " lo " << lo << " hi " << hi;
        }
}

} // namespace
