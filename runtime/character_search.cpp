// INDEX, SCAN and VERIFY on strings of 1-, 2- and 4-byte characters.
//
// Characters compare as unsigned integers of their size (no collation, no
// case folding); lengths count characters, and a length of 0 or below is
// an empty string.  Results are 1-based positions, 0 for none.
//
// SCAN looks for the first (or, with BACK, the last) character of the
// string that is in the set, VERIFY for one that is not; both are one loop
// over the string with a membership test, and the test is chosen by size:
//   - a short set (up to 8 characters, 15 for 1-byte SCAN) compares with
//     each set character in a loop unrolled for that set length;
//   - a longer set with a short string compares in nested loops;
//   - otherwise a membership map built from the set: 256 bits for 1-byte
//     SCAN, a 256-entry byte table for 1-byte VERIFY, 65,536 bits on the
//     stack for 2-byte characters; 4-byte characters always use nested
//     loops.
// INDEX compares the substring character by character at each start.

#include <algorithm>
#include <bitset>
#include <cstdint>

#include "zunf90.h"

namespace {

constexpr int32_t NONE = 0;

int32_t length_of(int32_t n) { return n < 0 ? 0 : n; }

template <class C> int32_t index_of(const C *s, const C *sub, bool back, int32_t slen, int32_t sublen)
{
    slen = length_of(slen);
    sublen = length_of(sublen);
    if (sublen == 0) return back ? slen + 1 : 1;
    if (sublen > slen) return NONE;
    auto matches_at = [&](int32_t start) { return std::equal(sub, sub + sublen, s + start); };
    if (back) {
        for (int32_t start = slen - sublen; start >= 0; --start)
            if (matches_at(start)) return start + 1;
    } else {
        for (int32_t start = 0; start <= slen - sublen; ++start)
            if (matches_at(start)) return start + 1;
    }
    return NONE;
}

// The position of the first (last with back) character c of s whose
// membership in the set, set.has(c), equals `member`.
template <class C, class Set> int32_t find_by_membership(const C *s, int32_t slen, const Set &set, bool back, bool member)
{
    if (back) {
        for (int32_t i = slen - 1; i >= 0; --i)
            if (set.has(s[i]) == member) return i + 1;
    } else {
        for (int32_t i = 0; i < slen; ++i)
            if (set.has(s[i]) == member) return i + 1;
    }
    return NONE;
}

// A set of N characters, N fixed at compile time so the test unrolls.
template <class C, int N> struct Fixed_set {
    const C *set;
    bool has(C c) const
    {
        bool found = false;
        for (int i = 0; i < N; ++i) found |= set[i] == c;
        return found;
    }
};

// Any set, one comparison after the other.
template <class C> struct Listed_set {
    const C *set;
    int32_t n;
    bool has(C c) const { return std::find(set, set + n, c) != set + n; }
};

// A membership map of every character of the set.
template <class C, size_t BITS> struct Mapped_set {
    std::bitset<BITS> bits;
    Mapped_set(const C *set, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) bits[set[i]] = true;
    }
    bool has(C c) const { return bits[c]; }
};

// A byte per possible 1-byte character.
struct Byte_table {
    uint8_t marked[256] = {};
    Byte_table(const uint8_t *set, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) marked[set[i]] = 1;
    }
    bool has(uint8_t c) const { return marked[c] != 0; }
};

// The unrolled test for set lengths 1 .. MAX (n within that range).
template <class C, int N, int MAX>
int32_t find_in_fixed_set(const C *s, int32_t slen, const C *set, int32_t n, bool back, bool member)
{
    if constexpr (N < MAX) {
        if (n != N) return find_in_fixed_set<C, N + 1, MAX>(s, slen, set, n, back, member);
    }
    return find_by_membership(s, slen, Fixed_set<C, N>{set}, back, member);
}

enum class Search { scan, verify };

constexpr int32_t UNROLLED_SET = 8;
constexpr int32_t UNROLLED_SCAN1_SET = 15;
constexpr int32_t NESTED_VERIFY1_STRING = 24;  // at most
constexpr int32_t NESTED_WIDE_STRING = 32;     // below

template <class C> int32_t search(Search what, const C *s, const C *set, bool back, int32_t slen, int32_t setlen)
{
    slen = length_of(slen);
    setlen = length_of(setlen);
    const bool member = what == Search::scan;
    if (slen == 0) return NONE;
    if (setlen == 0) return member ? NONE : back ? slen : 1;

    if constexpr (sizeof(C) == 1) {
        if (what == Search::scan) {
            if (setlen <= UNROLLED_SCAN1_SET)
                return find_in_fixed_set<C, 1, UNROLLED_SCAN1_SET>(s, slen, set, setlen, back, member);
            return find_by_membership(s, slen, Mapped_set<C, 256>(set, setlen), back, member);
        }
        if (setlen <= UNROLLED_SET)
            return find_in_fixed_set<C, 1, UNROLLED_SET>(s, slen, set, setlen, back, member);
        if (slen <= NESTED_VERIFY1_STRING)
            return find_by_membership(s, slen, Listed_set<C>{set, setlen}, back, member);
        return find_by_membership(s, slen, Byte_table(set, setlen), back, member);
    } else {
        if (setlen <= UNROLLED_SET)
            return find_in_fixed_set<C, 1, UNROLLED_SET>(s, slen, set, setlen, back, member);
        if constexpr (sizeof(C) == 2) {
            if (slen >= NESTED_WIDE_STRING)
                return find_by_membership(s, slen, Mapped_set<C, 65536>(set, setlen), back, member);
        }
        return find_by_membership(s, slen, Listed_set<C>{set, setlen}, back, member);
    }
}

} // namespace

extern "C" {

int32_t __ZUNf90_chindex1(const uint8_t *s, const uint8_t *sub, int32_t slen, int32_t sublen)
{
    return index_of(s, sub, false, slen, sublen);
}
int32_t __ZUNf90_chindex1b(const uint8_t *s, const uint8_t *sub, int32_t back, int32_t slen, int32_t sublen)
{
    return index_of(s, sub, back != 0, slen, sublen);
}
int32_t __ZUNf90_chindex2(const uint16_t *s, const uint16_t *sub, int32_t slen, int32_t sublen)
{
    return index_of(s, sub, false, slen, sublen);
}
int32_t __ZUNf90_chindex2b(const uint16_t *s, const uint16_t *sub, int32_t back, int32_t slen, int32_t sublen)
{
    return index_of(s, sub, back != 0, slen, sublen);
}
int32_t __ZUNf90_chindex4(const uint32_t *s, const uint32_t *sub, int32_t slen, int32_t sublen)
{
    return index_of(s, sub, false, slen, sublen);
}
int32_t __ZUNf90_chindex4b(const uint32_t *s, const uint32_t *sub, int32_t back, int32_t slen, int32_t sublen)
{
    return index_of(s, sub, back != 0, slen, sublen);
}

int32_t __ZUNf90_scan(const uint8_t *s, const uint8_t *set, int32_t slen, int32_t setlen)
{
    return search(Search::scan, s, set, false, slen, setlen);
}
int32_t __ZUNf90_scan3(const uint8_t *s, const uint8_t *set, int32_t back, int32_t slen, int32_t setlen)
{
    return search(Search::scan, s, set, back != 0, slen, setlen);
}
int32_t __ZUNf90_scan2(const uint16_t *s, const uint16_t *set, int32_t slen, int32_t setlen)
{
    return search(Search::scan, s, set, false, slen, setlen);
}
int32_t __ZUNf90_scan2b(const uint16_t *s, const uint16_t *set, int32_t back, int32_t slen, int32_t setlen)
{
    return search(Search::scan, s, set, back != 0, slen, setlen);
}
int32_t __ZUNf90_scan4(const uint32_t *s, const uint32_t *set, int32_t slen, int32_t setlen)
{
    return search(Search::scan, s, set, false, slen, setlen);
}
int32_t __ZUNf90_scan4b(const uint32_t *s, const uint32_t *set, int32_t back, int32_t slen, int32_t setlen)
{
    return search(Search::scan, s, set, back != 0, slen, setlen);
}

int32_t __ZUNf90_verify(const uint8_t *s, const uint8_t *set, int32_t slen, int32_t setlen)
{
    return search(Search::verify, s, set, false, slen, setlen);
}
int32_t __ZUNf90_verify3(const uint8_t *s, const uint8_t *set, int32_t back, int32_t slen, int32_t setlen)
{
    return search(Search::verify, s, set, back != 0, slen, setlen);
}
int32_t __ZUNf90_verify2(const uint16_t *s, const uint16_t *set, int32_t slen, int32_t setlen)
{
    return search(Search::verify, s, set, false, slen, setlen);
}
int32_t __ZUNf90_verify2b(const uint16_t *s, const uint16_t *set, int32_t back, int32_t slen, int32_t setlen)
{
    return search(Search::verify, s, set, back != 0, slen, setlen);
}
int32_t __ZUNf90_verify4(const uint32_t *s, const uint32_t *set, int32_t slen, int32_t setlen)
{
    return search(Search::verify, s, set, false, slen, setlen);
}
int32_t __ZUNf90_verify4b(const uint32_t *s, const uint32_t *set, int32_t back, int32_t slen, int32_t setlen)
{
    return search(Search::verify, s, set, back != 0, slen, setlen);
}

} // extern "C"
