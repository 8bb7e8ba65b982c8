// What the operator folding diff tests share: the values of a golden row's
// bits, a complex fold's result, and for the tables of gfortran's
// compile-time folding the outcome gfortran gave a case and the deviation
// table in which every case where gfortran and this system differ in
// outcome has its row, with the count of its cases.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "arith/real_fold.h"
#include "constant_fold_driver.h"

namespace fold_diff {

// The value of type T (float or double) with the bits b.
template <class T, class Bits> T from_bits(uint64_t b)
{
    Bits v = Bits(b);
    T x;
    std::memcpy(&x, &v, sizeof x);
    return x;
}

template <class Bits> uint64_t bits_of(const void *p)
{
    Bits v;
    std::memcpy(&v, p, sizeof v);
    return uint64_t(v);
}

// The parts of a folded single (T float) or double complex result.
template <class T> void complex_result(Inode res, T &re, T &im)
{
    if (sizeof(T) == 4) {
        const Complex c = get_cscalar(res);
        re = T(c.re), im = T(c.im);
    } else {
        const DComplex c = get_dcscalar(res);
        re = T(c.re), im = T(c.im);
    }
}

// What gfortran made of a constant.
enum Gfortran_outcome {
    GF_VALUE, GF_INFINITY, GF_INFINITE_OPERAND, GF_UNDERFLOW, GF_DIVIDE_BY_ZERO, GF_NAN, GF_OVERFLOW, GF_OTHER
};

// The outcome from the golden table's diagnostic code (0 none, 1 underflow
// warning, 2 division by zero, 3 NaN, 4/5 overflow error/warning) and the
// class of gfortran's value.
inline Gfortran_outcome gfortran_outcome(int diagnostic, bool infinite, bool infinite_operand)
{
    switch (diagnostic) {
    case 0: return !infinite ? GF_VALUE : infinite_operand ? GF_INFINITE_OPERAND : GF_INFINITY;
    case 1: return GF_UNDERFLOW;
    case 2: return GF_DIVIDE_BY_ZERO;
    case 3: return GF_NAN;
    case 4:
    case 5: return GF_OVERFLOW;
    default: return GF_OTHER;
    }
}

// A row of a deviation table: gfortran's outcome, this system's, how the
// values compare, why they differ, and how many cases do so.
template <class Ours, class Value> struct Deviation {
    Gfortran_outcome gfortran;
    Ours ours;
    Value value;
    const char *why;
    int count;  // cases of kinds 4 and 8 together
};

// The texts of the outcomes, for the report and the failures.
struct Outcome_texts {
    const char *const *gfortran, *const *ours, *const *value;
};

struct Tally {
    int agreements = 0, values_compared = 0;
    int agreeing[3] = {};  // values, underflow warnings, refused divisions
    std::map<std::tuple<int, int, int>, std::array<int, 2>> seen;  // single, double
};

// Counts one case: an agreement under gfortran's outcome (a value, an
// underflow warning, a refused division), any other case under its
// combination of outcomes and its kind.  False for a combination that is
// no row of the table.
template <class D, size_t N>
bool count_case(Tally &t, const D (&deviations)[N], bool agree, Gfortran_outcome theirs, int ours, int value,
                bool single)
{
    if (agree) {
        ++t.agreements;
        ++t.agreeing[theirs == GF_VALUE ? 0 : theirs == GF_UNDERFLOW ? 1 : 2];
        return true;
    }
    ++t.seen[{theirs, ours, value}][single ? 0 : 1];
    bool listed = false;
    for (const D &d : deviations) listed = listed || (d.gfortran == theirs && d.ours == ours && d.value == value);
    return listed;
}

// Prints each row of the table with the cases seen of it, single and
// double, and checks the count; the number of deviating cases.
template <class D, size_t N> int check_deviations(const Tally &t, const D (&deviations)[N], const Outcome_texts &text)
{
    int deviating = 0;
    for (const D &d : deviations) {
        const auto found = t.seen.find({d.gfortran, d.ours, d.value});
        const std::array<int, 2> by_kind = found == t.seen.end() ? std::array<int, 2>{} : found->second;
        const int seen = by_kind[0] + by_kind[1];
        std::printf("  %4d (single %d, double %d)  gfortran %s / here %s%s\n", seen, by_kind[0], by_kind[1],
                    text.gfortran[d.gfortran], text.ours[d.ours], text.value[d.value]);
        EXPECT_EQ(seen, d.count) << d.why;
        deviating += seen;
    }
    return deviating;
}

} // namespace fold_diff
