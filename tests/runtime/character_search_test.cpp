// INDEX, SCAN and VERIFY for 1-, 2- and 4-byte characters against a naive
// reference, over string and set lengths that reach every strategy (the
// unrolled compares, the nested loops, the bit maps, the byte table), with
// alphabets whose codes differ only in high bits; then the listed cases.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

template <class C> struct Routines {
    int32_t (*index)(const C *, const C *, int32_t, int32_t);
    int32_t (*index_b)(const C *, const C *, int32_t, int32_t, int32_t);
    int32_t (*scan)(const C *, const C *, int32_t, int32_t);
    int32_t (*scan_b)(const C *, const C *, int32_t, int32_t, int32_t);
    int32_t (*verify)(const C *, const C *, int32_t, int32_t);
    int32_t (*verify_b)(const C *, const C *, int32_t, int32_t, int32_t);
};

const Routines<uint8_t> routines1{__ZUNf90_chindex1, __ZUNf90_chindex1b, __ZUNf90_scan,
                                  __ZUNf90_scan3,    __ZUNf90_verify,    __ZUNf90_verify3};
const Routines<uint16_t> routines2{__ZUNf90_chindex2, __ZUNf90_chindex2b, __ZUNf90_scan2,
                                   __ZUNf90_scan2b,   __ZUNf90_verify2,   __ZUNf90_verify2b};
const Routines<uint32_t> routines4{__ZUNf90_chindex4, __ZUNf90_chindex4b, __ZUNf90_scan4,
                                   __ZUNf90_scan4b,   __ZUNf90_verify4,   __ZUNf90_verify4b};

template <class C> int32_t naive_index(const std::vector<C> &s, const std::vector<C> &sub, bool back)
{
    int32_t n = int32_t(s.size()), m = int32_t(sub.size());
    int32_t result = 0;
    for (int32_t start = 0; start + m <= n; ++start) {
        bool match = true;
        for (int32_t i = 0; i < m; ++i) match = match && s[size_t(start + i)] == sub[size_t(i)];
        if (match) {
            result = start + 1;
            if (!back) break;
        }
    }
    return result;
}

// The first (last) position whose character's membership equals `member`.
template <class C> int32_t naive_search(const std::vector<C> &s, const std::vector<C> &set, bool back, bool member)
{
    int32_t result = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        bool in = false;
        for (C c : set) in = in || c == s[i];
        if (in == member) {
            result = int32_t(i + 1);
            if (!back) break;
        }
    }
    return result;
}

// Codes that agree in their low bits, so a routine that narrows a
// character confuses them.
template <class C> std::vector<C> alphabet()
{
    if constexpr (sizeof(C) == 1) return {0x41, 0x61, 0x20, 0x80, 0xC1, 0xFF, 0x00};
    else if constexpr (sizeof(C) == 2) return {0x41, 0x61, 0x141, 0x8041, 0xFFFF, 0x20, 0x00};
    else return {0x41, 0x61, 0x141, 0x10041, 0x80000041u, 0xFFFFFFFFu, 0x00};
}

// Every set length of the unrolled forms (1 .. 15), the first of the maps,
// and long sets; string lengths around 24 and 32, where the 1-byte VERIFY
// and the 2-byte searches change strategy.
const int32_t set_lengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 40, 300};
const int32_t string_lengths[] = {0, 1, 2, 7, 23, 24, 25, 31, 32, 33, 100};

template <class C> void check_against_naive(const Routines<C> &r, unsigned seed)
{
    std::mt19937 rng(seed);
    const std::vector<C> letters = alphabet<C>();
    auto pick = [&](size_t k) {
        std::vector<C> v(k);
        // Mostly the alphabet, sometimes any code of the size.
        for (C &c : v) c = rng() % 8 ? letters[rng() % letters.size()] : C(rng());
        return v;
    };
    for (int32_t slen : string_lengths)
        for (int32_t setlen : set_lengths)
            for (int trial = 0; trial < 6; ++trial) {
                std::vector<C> s = pick(size_t(slen)), set = pick(size_t(setlen));
                // Some sets without one letter, so VERIFY finds something.
                if (trial % 2)
                    for (C &c : set)
                        if (c == letters[0]) c = letters[1];
                const C *sp = s.data(), *setp = set.data();
                for (int back = 0; back < 2; ++back) {
                    std::string where = "size " + std::to_string(sizeof(C)) + " slen " + std::to_string(slen) +
                                        " setlen " + std::to_string(setlen) + " back " + std::to_string(back);
                    EXPECT_EQ(r.scan_b(sp, setp, back, slen, setlen), naive_search(s, set, back, true)) << where;
                    EXPECT_EQ(r.verify_b(sp, setp, back, slen, setlen), naive_search(s, set, back, false))
                        << where;
                    // A substring taken from the string, or a random one.
                    std::vector<C> sub = set;
                    if (setlen <= slen && trial < 3) {
                        size_t start = rng() % size_t(slen - setlen + 1);
                        sub.assign(s.begin() + long(start), s.begin() + long(start) + setlen);
                    }
                    if (sub.size() > 4 && trial == 5) sub.resize(2);
                    int32_t sublen = int32_t(sub.size());
                    int32_t want = sublen == 0 ? (back ? slen + 1 : 1) : naive_index(s, sub, back);
                    EXPECT_EQ(r.index_b(sp, sub.data(), back, slen, sublen), want) << where;
                }
                EXPECT_EQ(r.scan(sp, setp, slen, setlen), r.scan_b(sp, setp, 0, slen, setlen));
                EXPECT_EQ(r.verify(sp, setp, slen, setlen), r.verify_b(sp, setp, 0, slen, setlen));
                EXPECT_EQ(r.index(sp, setp, slen, setlen), r.index_b(sp, setp, 0, slen, setlen));
            }
}

TEST(CharacterSearch, EveryStrategyAgainstNaive)
{
    check_against_naive(routines1, 1);
    check_against_naive(routines2, 2);
    check_against_naive(routines4, 4);
}

template <class C> std::vector<C> widen(const std::string &text)
{
    return std::vector<C>(text.begin(), text.end());
}

template <class C> void listed_cases(const Routines<C> &r)
{
    const std::string size = "size " + std::to_string(sizeof(C));
    auto index = [&](const std::string &s, const std::string &sub, int back) {
        std::vector<C> a = widen<C>(s), b = widen<C>(sub);
        return r.index_b(a.data(), b.data(), back, int32_t(a.size()), int32_t(b.size()));
    };
    auto scan = [&](const std::string &s, const std::string &set, int back) {
        std::vector<C> a = widen<C>(s), b = widen<C>(set);
        return r.scan_b(a.data(), b.data(), back, int32_t(a.size()), int32_t(b.size()));
    };
    auto verify = [&](const std::string &s, const std::string &set, int back) {
        std::vector<C> a = widen<C>(s), b = widen<C>(set);
        return r.verify_b(a.data(), b.data(), back, int32_t(a.size()), int32_t(b.size()));
    };
    EXPECT_EQ(index("HELLO", "LL", 0), 3) << size;
    EXPECT_EQ(index("HELLO", "LL", 1), 3) << size;
    EXPECT_EQ(index("HELLO", "L", 1), 4) << size;
    EXPECT_EQ(index("ABC", "", 0), 1) << size;
    EXPECT_EQ(index("ABC", "", 1), 4) << size;
    EXPECT_EQ(index("", "", 1), 1) << size;
    EXPECT_EQ(index("AB", "ABC", 0), 0) << size;
    EXPECT_EQ(scan("HELLO", "LO", 0), 3) << size;
    EXPECT_EQ(scan("HELLO", "LO", 1), 5) << size;
    EXPECT_EQ(scan("HELLO", "", 0), 0) << size;
    EXPECT_EQ(scan("HELLO", "", 1), 0) << size;
    EXPECT_EQ(scan("", "LO", 0), 0) << size;
    EXPECT_EQ(verify("AAB", "A", 0), 3) << size;
    EXPECT_EQ(verify("AAB", "A", 1), 3) << size;
    EXPECT_EQ(verify("ABC", "", 0), 1) << size;
    EXPECT_EQ(verify("ABC", "", 1), 3) << size;
    EXPECT_EQ(verify("", "", 0), 0) << size;
    EXPECT_EQ(verify("ABA", "AB", 0), 0) << size;
    // Negative lengths are empty strings.
    std::vector<C> abc = widen<C>("ABC");
    EXPECT_EQ(r.index_b(abc.data(), abc.data(), 1, 3, -4), 4) << size;
    EXPECT_EQ(r.scan_b(abc.data(), abc.data(), 0, -1, 3), 0) << size;
    EXPECT_EQ(r.verify_b(abc.data(), abc.data(), 1, 3, -2), 3) << size;
    // A set of 16 or more characters gives the same results in any order.
    std::string set = "ZYXWVUTSRQPONMLKJIH", reversed(set.rbegin(), set.rend());
    std::string text = "abcdefghijklmnopqrstuvwxyzHIJ" + std::string(30, 'a') + "K";
    for (int back = 0; back < 2; ++back) {
        EXPECT_EQ(scan(text, set, back), scan(text, reversed, back)) << size;
        EXPECT_EQ(verify(text, set, back), verify(text, reversed, back)) << size;
    }
    EXPECT_EQ(scan(text, set, 0), 27) << size;
    EXPECT_EQ(scan(text, set, 1), int32_t(text.size())) << size;
}

TEST(CharacterSearch, ListedCases)
{
    listed_cases(routines1);
    listed_cases(routines2);
    listed_cases(routines4);
    // 2-byte characters: a set of 20 holding 0x41 against 40 characters
    // 0x61 (the bit map): SCAN 0, VERIFY 1.
    std::vector<uint16_t> set(20), text(40, 0x61);
    for (int i = 0; i < 20; ++i) set[size_t(i)] = uint16_t(0x41 + 0x100 * i);
    EXPECT_EQ(__ZUNf90_scan2(text.data(), set.data(), 40, 20), 0);
    EXPECT_EQ(__ZUNf90_verify2(text.data(), set.data(), 40, 20), 1);
    text[17] = 0x41;
    EXPECT_EQ(__ZUNf90_scan2b(text.data(), set.data(), 1, 40, 20), 18);
    EXPECT_EQ(__ZUNf90_verify2b(text.data(), set.data(), 1, 40, 20), 40);
}

} // namespace
