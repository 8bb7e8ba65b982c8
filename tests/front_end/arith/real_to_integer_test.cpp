// Real-to-integer conversion: every CVT_ member at its target's MAX,
// MAX + 0.5, MAX + 1, MIN, below MIN, NaN and the infinities, the
// double-double limits, and the loss warnings of the checked form.
#include <gtest/gtest.h>

#include <cmath>

#include "arith/real_to_integer.h"
#include "constant_fold_driver.h"

using namespace fold_driver;

namespace {

// Table-driven tests push a value through one CVT_ member at a time and compare both the stored
// integer and the messages it raised. A Case or Loss row names the source format, the target size
// and the value; convert() picks the member and widens its result, and the fixture's message list
// shows what was reported. That list is shared by the calls within a test, so the loops clear it
// before each conversion. Out-of-range input saturates at the nearer limit, while a fraction is
// cut off toward zero and does not count as overflow.
class RealToInteger : public Fold {};

// The values index SOURCE_CODE, so the order here and the order there must stay the same.
enum Source { HALF, SINGLE, DOUBLE, DDREAL };

// One row of the limits table. The low part matters only for DDREAL, whose value is the sum hi +
// lo; rows for the other sources leave it 0. The expected value is held in 64 bits so that one
// field serves the four target sizes.
struct Case {
    Source source;
    int n;  // 1 to 4: INTEGER of 1, 2, 4, 8 bytes
    double hi, lo;
    int64_t expect;
    bool overflow;  // 3847 in class 4
};

// Dispatches on source and size to one of sixteen members. A size other than 1, 2 or 3 falls to
// the 8-byte member, so n must be kept within 1 to 4 by the caller.
int64_t convert(Source s, int n, int check, double hi, double lo)
{
    // One variable per target width, because each member writes through a pointer to its own type.
    // Starting from 0 gives a defined result even if a member stored nothing, but a NaN row that
    // expects 0 could then not tell the two apart.
    int8_t b = 0; int16_t h = 0; int32_t w = 0; int64_t l = 0;
    // The half members are handed a single too, so HALF and SINGLE share this narrowed copy. Table
    // values for these two sources should be exact in single, or the rounded neighbour is what
    // gets tested.
    const float f = float(hi);
    switch (s) {
    case HALF:
        if (n == 1) CVT_HReal_to_Integer1(&b, check, f); else if (n == 2) CVT_HReal_to_Integer2(&h, check, f);
        else if (n == 3) CVT_HReal_to_Integer3(&w, check, f); else CVT_HReal_to_Integer4(&l, check, f);
        break;
    case SINGLE:
        if (n == 1) CVT_float_to_Integer1(&b, check, f); else if (n == 2) CVT_float_to_Integer2(&h, check, f);
        else if (n == 3) CVT_float_to_Integer3(&w, check, f); else CVT_float_to_Integer4(&l, check, f);
        break;
    case DOUBLE:
        if (n == 1) CVT_double_to_Integer1(&b, check, hi); else if (n == 2) CVT_double_to_Integer2(&h, check, hi);
        else if (n == 3) CVT_double_to_Integer3(&w, check, hi); else CVT_double_to_Integer4(&l, check, hi);
        break;
    case DDREAL:
        if (n == 1) CVT_DDReal_to_Integer1(&b, check, hi, lo); else if (n == 2) CVT_DDReal_to_Integer2(&h, check, hi, lo);
        else if (n == 3) CVT_DDReal_to_Integer3(&w, check, hi, lo); else CVT_DDReal_to_Integer4(&l, check, hi, lo);
        break;
    }
    // The signed types widen with their sign, so a stored int8_t of -128 comes back as -128 and
    // compares equal to the 64-bit expectation.
    return n == 1 ? b : n == 2 ? h : n == 3 ? w : l;
}

const uint32_t SOURCE_CODE[4] = {CD_HREAL, CD_REAL4, CD_REAL8, CD_DDREAL};
// Indexed directly by n, which starts at 1; the leading 0 only fills the unused slot.
const uint32_t TARGET_CODE[5] = {0, CD_INTEGER1, CD_INTEGER2, CD_INTEGER4, CD_INTEGER8};

// The first whole numbers above INT32_MAX and INT64_MAX. Both are powers of two and therefore
// exact in single and double, and their negatives are the lowest values that fit.
const double T31 = 2147483648.0, T63 = 9223372036854775808.0;
const double INF = INFINITY;

} // namespace

TEST_F(RealToInteger, EveryMemberAtItsLimits)
{
    std::vector<Case> cases;
    // The narrow targets behave alike for every source.
    for (Source s : {HALF, SINGLE, DOUBLE, DDREAL}) {
        // Double-double differs from the other sources in one row below: NaN to a 4-byte integer
        // gives 0 instead of INT32_MIN.
        const bool dd = s == DDREAL;
        // Truncation comes before the range test: 127.5 becomes 127 and fits, while 128 saturates
        // to 127 with a message. Downward, -128.5 becomes -128 and -129 overflows. NaN is not an
        // overflow: the 1- and 2-byte targets get 0 and the 8-byte target its minimum, without a
        // message.
        cases.insert(cases.end(), {
            {s, 1, 127, 0, 127, false}, {s, 1, 127.5, 0, 127, false}, {s, 1, 128, 0, 127, true},
            {s, 1, -128, 0, -128, false}, {s, 1, -128.5, 0, -128, false}, {s, 1, -129, 0, -128, true},
            {s, 1, INF, 0, 127, true}, {s, 1, -INF, 0, -128, true}, {s, 1, NAN, 0, 0, false},
            {s, 2, -32768, 0, -32768, false}, {s, 2, -32769, 0, -32768, true},
            {s, 2, INF, 0, 32767, true}, {s, 2, NAN, 0, 0, false},
            {s, 3, INF, 0, INT32_MAX, true}, {s, 3, -INF, 0, INT32_MIN, true},
            {s, 3, NAN, 0, dd ? 0 : INT32_MIN, false},
            {s, 4, INF, 0, INT64_MAX, true}, {s, 4, -INF, 0, INT64_MIN, true}, {s, 4, NAN, 0, INT64_MIN, false},
        });
        // A half has 11 significant bits, so its values just below 32768 are 16 apart and 32767 is
        // not one of them. The half row for 32768 itself is added in the next block.
        if (s != HALF) cases.insert(cases.end(), {{s, 2, 32767, 0, 32767, false}, {s, 2, 32767.5, 0, 32767, false},
                                                  {s, 2, 32768, 0, 32767, true}});
    }
    // The largest finite half, 65504, fits both wide targets, so no finite half can overflow them.
    // Elsewhere the rows use the closest neighbours of a limit: 2147483520 is 2^31 - 128, the
    // single just below 2^31, and 9223372036854774784 is 2^63 - 1024, the double just below 2^63.
    // For pairs the sum decides: 2^63 with -0.5 truncates to 2^63 - 1 and fits, though the high
    // part alone would overflow.
    cases.insert(cases.end(), {
        {HALF, 2, 32768, 0, 32767, true}, {HALF, 3, 65504, 0, 65504, false}, {HALF, 4, -65504, 0, -65504, false},
        // Single: neither 2^31 - 1 nor 2^63 - 1 is a single; the powers of
        // two themselves overflow upward and fit downward.
        {SINGLE, 3, 2147483520.0, 0, 2147483520, false}, {SINGLE, 3, T31, 0, INT32_MAX, true},
        {SINGLE, 3, -T31, 0, INT32_MIN, false}, {SINGLE, 3, -2147483904.0, 0, INT32_MIN, true},
        {SINGLE, 4, 9223371487098961920.0, 0, 9223371487098961920, false}, {SINGLE, 4, T63, 0, INT64_MAX, true},
        {SINGLE, 4, -T63, 0, INT64_MIN, false},
        {DOUBLE, 3, 2147483647.0, 0, INT32_MAX, false}, {DOUBLE, 3, 2147483647.5, 0, INT32_MAX, false},
        {DOUBLE, 3, T31, 0, INT32_MAX, true}, {DOUBLE, 3, -2147483648.5, 0, INT32_MIN, false},
        {DOUBLE, 3, -2147483649.0, 0, INT32_MIN, true},
        {DOUBLE, 4, 9223372036854774784.0, 0, 9223372036854774784, false}, {DOUBLE, 4, T63, 0, INT64_MAX, true},
        {DOUBLE, 4, -T63, 0, INT64_MIN, false}, {DOUBLE, 4, -9223372036854777856.0, 0, INT64_MIN, true},
        // Double-double limits, exact.
        {DDREAL, 3, 2147483647.0, 0.5, INT32_MAX, false}, {DDREAL, 3, T31, -0.5, INT32_MAX, false},
        {DDREAL, 3, T31, 0, INT32_MAX, true}, {DDREAL, 3, -T31, -0.5, INT32_MIN, false},
        {DDREAL, 3, -2147483649.0, 0, INT32_MIN, true},
        {DDREAL, 4, T63, -1, INT64_MAX, false}, {DDREAL, 4, T63, -0.5, INT64_MAX, false},
        {DDREAL, 4, T63, 0, INT64_MAX, true}, {DDREAL, 4, -T63, -0.5, INT64_MIN, false},
        {DDREAL, 4, -T63, -1, INT64_MIN, true}, {DDREAL, 4, 1.0e300, 0, INT64_MAX, true},
        {DDREAL, 4, 4611686018427387904.0, 1.0, 4611686018427387905, false},
        {DDREAL, 4, 4611686018427387904.0, -0.5, 4611686018427387903, false},
        {DDREAL, 4, -4611686018427387904.0, 0.5, -4611686018427387903, false},
        // An ill-formed pair whose low part carries it beyond the range.
        {DDREAL, 4, 1.0, 0x1p64, INT64_MAX, true}, {DDREAL, 4, 1.0, INF, INT64_MAX, true},
    });
    for (const Case &c : cases) {
        // All rows run inside one test, so this text is what identifies the failing row.
        SCOPED_TRACE("source " + std::to_string(c.source) + " n " + std::to_string(c.n) + " x " +
                     std::to_string(c.hi) + " + " + std::to_string(c.lo));
        messages().clear();
        // With check 0 a lost fraction is silent; only overflow may leave a message.
        EXPECT_EQ(convert(c.source, c.n, 0, c.hi, c.lo), c.expect);
        if (c.overflow) {
            // This must be an ASSERT, since the next line reads element 0. A failure here ends the
            // whole test and leaves the later rows unrun.
            ASSERT_EQ(messages().size(), 1u) << describe(messages());
            EXPECT_EQ(messages()[0], (Message{3847, 4, {SOURCE_CODE[c.source], TARGET_CODE[c.n]}}));
        } else {
            EXPECT_TRUE(messages().empty()) << describe(messages());
        }
    }
}

TEST_F(RealToInteger, CheckedFormWarnsOfLostDigits)
{
    // The expected message numbers are a list, so an empty one states that the conversion lost
    // nothing.
    struct Loss { Source s; int n; double hi, lo; int64_t expect; std::vector<int> m; };
    // A double going to 8 bytes reports 3854, the other lossy rows 3853. The pair 2.0 and -1e-20
    // lies just under 2 and so truncates to 1, although its high part is exactly 2. NaN, silent in
    // the unchecked form, counts as a loss here.
    for (const Loss &c : std::vector<Loss>{
             {SINGLE, 3, 2.5, 0, 2, {3853}}, {HALF, 1, -2.5, 0, -2, {3853}}, {DOUBLE, 4, 2.5, 0, 2, {3854}},
             {DOUBLE, 3, -7.0, 0, -7, {}}, {DDREAL, 3, 2.0, 1e-20, 2, {3853}}, {DDREAL, 3, 2.0, -1e-20, 1, {3853}},
             {DDREAL, 4, T63, -1, INT64_MAX, {}}, {SINGLE, 3, NAN, 0, INT32_MIN, {3853}},
             {DOUBLE, 4, NAN, 0, INT64_MIN, {3854}}}) {
        messages().clear();
        EXPECT_EQ(convert(c.s, c.n, 1, c.hi, c.lo), c.expect);
        EXPECT_EQ(numbers(), c.m) << describe(messages());
    }
}

TEST_F(RealToInteger, OverflowWarningsSwitch)
{
    no_overflow_warnings();
    // Switching the warning off removes only the message: 1e10 is above 2^31 - 1 and still
    // saturates.
    EXPECT_EQ(convert(DOUBLE, 3, 0, 1e10, 0), INT32_MAX);
    EXPECT_TRUE(messages().empty());
}
