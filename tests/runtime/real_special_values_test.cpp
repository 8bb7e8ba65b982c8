// Special values and branch boundaries of the single and double elementary
// and special functions, with the exception flags each must raise and those
// it must not.  A case either names the exact result (compared bit for bit,
// so the sign of a zero counts), a NaN, or asks for the result to be within
// the function's accuracy aim of the libquadmath value: the boundaries are
// checked on the value itself and on its neighbours, so that both sides of
// every switch of method are covered.

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "real_function_reference.h"
#include "real_math.h"
#include "zunf90.h"

namespace {

using namespace real_reference;

// The float constants below exist beside the double ones because the case tables are
// brace-initialised: putting a non-constexpr double variable such as this into a float field would
// be a narrowing conversion and would not compile.
const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();
const float inff = std::numeric_limits<float>::infinity();
const float qnanf = std::numeric_limits<float>::quiet_NaN();

// As a mask, NONE checks nothing. In the raised column it makes no demand, and in the not_raised
// column it forbids nothing; a call that must leave every flag clear is written with ALL in
// not_raised.
constexpr int NONE = 0;
constexpr int INV = FE_INVALID;
constexpr int DZ = FE_DIVBYZERO;
constexpr int OVF = FE_OVERFLOW;
constexpr int UNF = FE_UNDERFLOW;
constexpr int INX = FE_INEXACT;
// Includes inexact, so ALL in not_raised suits only results that are exact or passed straight
// through. Rows with a rounded result use narrower masks, or ALL & ~INX.
constexpr int ALL = FE_ALL_EXCEPT;

// Selects the comparison in check: EXACT compares bit patterns with want, NAN_RESULT accepts any
// NaN whatever its sign or payload, and ACCURATE measures the distance in ulps from the quad
// reference.
enum Kind { EXACT, NAN_RESULT, ACCURATE };

// One call of a double function with its expected outcome. The two flag masks are independent, and
// a flag in neither is unconstrained: {"sind", 1e-300, EXACT, 1e-300, INX, INV} demands inexact,
// forbids invalid and accepts underflow either way.
struct DCase {
    const char *fn;
    double x;
    Kind kind;
    // Read only for EXACT. The other kinds ignore it, so a number in an ACCURATE row is not
    // compared with anything by check.
    double want;
    int raised;      // flags that must be set
    int not_raised;  // flags that must stay clear
};

// The single-precision counterpart of DCase. The argument is stored as a float, so the function
// under test and the quad reference both start from the same rounded value.
struct FCase {
    const char *fn;
    float x;
    Kind kind;
    float want;
    int raised;
    int not_raised;
};

// Linear search by name in the table of double functions. A misspelt name is reported as a
// failure, but the search still has to return a reference, so it yields the first entry and the
// run goes on; later failures under that name then belong to the wrong function.
const DoubleFunction &double_function(const char *name)
{
    for (const DoubleFunction &f : DOUBLE_FUNCTIONS)
        if (std::strcmp(f.name, name) == 0) return f;
    ADD_FAILURE() << "no function " << name;
    return DOUBLE_FUNCTIONS[0];
}

// Same lookup in the single table, with the same fallback to the first entry after an unknown name
// has been reported.
const SingleFunction &single_function(const char *name)
{
    for (const SingleFunction &f : SINGLE_FUNCTIONS)
        if (std::strcmp(f.name, name) == 0) return f;
    ADD_FAILURE() << "no function " << name;
    return SINGLE_FUNCTIONS[0];
}

// Turns a flag mask into text for failure messages. Each name carries its own leading space so
// that it can follow "raised" directly: INV | INX gives " invalid inexact", and an empty mask
// gives " none".
std::string flag_names(int flags)
{
    std::string s;
    if (flags & INV) s += " invalid";
    if (flags & DZ) s += " divide-by-zero";
    if (flags & OVF) s += " overflow";
    if (flags & UNF) s += " underflow";
    if (flags & INX) s += " inexact";
    return s.empty() ? " none" : s;
}

// Runs one case, for either precision. It calls the function between clearing and reading the
// exception flags, judges the value by the kind of the case, then judges the flags. All
// expectations are non-fatal, so a wrong value does not hide a wrong flag and the remaining cases
// still run.
template <typename Case, typename Function> void check(const Case &c, const Function &f)
{
    // Exception flags are sticky, so they are cleared directly before the call. This also wipes
    // whatever building the argument raised, such as the overflow of nextafter stepping past
    // DBL_MAX.
    std::feclearexcept(FE_ALL_EXCEPT);
    auto got = f.ours(c.x);
    // Must be read before anything else computes: the formatting, the ulps measurement and the
    // quad reference below can raise flags of their own.
    int flags = std::fetestexcept(FE_ALL_EXCEPT);
    char text[64];
    // Hexadecimal floating point shows the argument exactly, so that neighbours one bit apart can
    // be told apart in a message. The longest double forms, such as -0x1.fffffffffffffp+1023, fit
    // easily in 64 characters.
    std::snprintf(text, sizeof text, "%a", double(c.x));
    std::string where = std::string(c.fn) + "(" + text + ")";
    switch (c.kind) {
    case EXACT:
        // The width of the result picks the integer type for the comparison. Comparing bits rather
        // than values makes -0.0 differ from 0.0, which == would treat as equal.
        if constexpr (sizeof(got) == 8)
            EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(double(c.want)))
                << where << " gave " << got << ", want " << c.want;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(float(c.want)))
                << where << " gave " << got << ", want " << c.want;
        break;
    case NAN_RESULT:
        EXPECT_TRUE(std::isnan(got)) << where << " gave " << got;
        break;
    case ACCURATE: {
        // Widening the argument to quad is exact, so the reference is evaluated at the very number
        // the function received and no argument error enters the ulps count.
        double e = ulps(got, f.reference(quad(c.x)));
        EXPECT_LE(e, aim(c.fn)) << where << " gave " << got << ": " << e << " ulps";
        break;
    }
    }
    // Every bit of the mask has to be set, not just one of them.
    EXPECT_EQ(flags & c.raised, c.raised) << where << " raised" << flag_names(flags) << ", must raise"
                                          << flag_names(c.raised);
    // A single common bit is enough to fail, and the message names only the offending flags.
    EXPECT_EQ(flags & c.not_raised, 0) << where << " raised" << flag_names(flags & c.not_raised);
}

// Looks up and checks each row in turn. Taking an initializer_list lets a table, or a single row
// built from a loop variable, be written in the call itself.
void run_d(std::initializer_list<DCase> cases)
{
    for (const DCase &c : cases) check(c, double_function(c.fn));
}

// As run_d, with the lookup in the single table.
void run_f(std::initializer_list<FCase> cases)
{
    for (const FCase &c : cases) check(c, single_function(c.fn));
}

// The neighbouring representable value upwards. From DBL_MAX this is infinity, which
// accurate_around filters out with isfinite.
double next_up(double x) { return std::nextafter(x, inf); }
double next_down(double x) { return std::nextafter(x, -inf); }
// The float overload steps by one float; going through the double version would move by a far
// smaller step that rounds away again.
float next_up(float x) { return std::nextafter(x, inff); }
float next_down(float x) { return std::nextafter(x, -inff); }
// Gives the double with this bit pattern. The branch limits in real_math are used as integers
// holding bit patterns, so an ordinary conversion would produce a huge number instead of the
// limit.
double from_bits(uint64_t b) { return std::bit_cast<double>(b); }
float from_bits_f(uint32_t b) { return std::bit_cast<float>(b); }

// Each function of the list at x, x's neighbours and their negatives,
// within its aim and with no invalid, overflow or division by zero.
// Functions defined for positive arguments only are checked on x > 0.
enum Signs { BOTH, POSITIVE };

// Makes up to six calls per name: three adjacent values, each with both signs. Non-finite ones are
// skipped, so x = DBL_MAX yields four. The default mask leaves underflow and inexact free, as
// small or rounded results may raise them; a caller forbids them by passing its own mask.
void accurate_around(std::initializer_list<const char *> names, double x, int not_raised = INV | DZ | OVF,
                     Signs signs = BOTH)
{
    for (const char *n : names)
        for (double v : {next_down(x), x, next_up(x)})
            for (double s : {v, -v})
                if (std::isfinite(s) && (signs == BOTH || s > 0))
                    check(DCase{n, s, ACCURATE, 0, NONE, not_raised}, double_function(n));
}

// The single-precision version, in which the neighbours are one float apart.
void accurate_around_f(std::initializer_list<const char *> names, float x, int not_raised = INV | DZ | OVF,
                       Signs signs = BOTH)
{
    for (const char *n : names)
        for (float v : {next_down(x), x, next_up(x)})
            for (float s : {v, -v})
                if (std::isfinite(s) && (signs == BOTH || s > 0))
                    check(FCase{n, s, ACCURATE, 0, NONE, not_raised}, single_function(n));
}

// ---------------------------------------------------------------------------
// Sine, cosine and tangent.

TEST(RealSpecialValues, TrigonometricSpecialValues)
{
    // Zero passes through with its sign and no flag. At 1e-300 the next series term is about
    // 1e-900, so the sine and tangent round to x and the cosine to 1, yet the result is not exact
    // and inexact is required. Infinity is a domain error and raises invalid, whereas a quiet NaN
    // must pass without it.
    run_d({
        {"sind", 0.0, EXACT, 0.0, NONE, ALL},
        {"sind", -0.0, EXACT, -0.0, NONE, ALL},
        {"cosd", 0.0, EXACT, 1.0, NONE, ALL},
        {"cosd", -0.0, EXACT, 1.0, NONE, ALL},
        {"tand", 0.0, EXACT, 0.0, NONE, ALL},
        {"tand", -0.0, EXACT, -0.0, NONE, ALL},
        {"sind", 1e-300, EXACT, 1e-300, INX, INV},
        {"cosd", -1e-300, EXACT, 1.0, INX, INV},
        {"tand", 1e-300, EXACT, 1e-300, INX, INV},
        {"sind", inf, NAN_RESULT, 0, INV, NONE},
        {"cosd", -inf, NAN_RESULT, 0, INV, NONE},
        {"tand", inf, NAN_RESULT, 0, INV, NONE},
        {"sind", qnan, NAN_RESULT, 0, NONE, INV},
        {"cosd", qnan, NAN_RESULT, 0, NONE, INV},
        {"tand", qnan, NAN_RESULT, 0, NONE, INV},
    });
    // The same rules in single precision. With x = 1e-30 the cosine differs from 1 by about 5e-61,
    // far below half a float ulp, so the rounded value is exactly 1 with inexact raised.
    run_f({
        {"sinf", 0.0f, EXACT, 0.0f, NONE, ALL},
        {"sinf", -0.0f, EXACT, -0.0f, NONE, ALL},
        {"cosf", 0.0f, EXACT, 1.0f, NONE, ALL},
        {"cosf", -0.0f, EXACT, 1.0f, NONE, ALL},
        {"tanf", 0.0f, EXACT, 0.0f, NONE, ALL},
        {"tanf", -0.0f, EXACT, -0.0f, NONE, ALL},
        {"sinf", 1e-30f, EXACT, 1e-30f, INX, INV},
        {"cosf", -1e-30f, EXACT, 1.0f, INX, INV},
        {"tanf", 1e-30f, EXACT, 1e-30f, INX, INV},
        {"sinf", inff, NAN_RESULT, 0, INV, NONE},
        {"cosf", -inff, NAN_RESULT, 0, INV, NONE},
        {"tanf", inff, NAN_RESULT, 0, INV, NONE},
        {"sinf", qnanf, NAN_RESULT, 0, NONE, INV},
    });
}

TEST(RealSpecialValues, TrigonometricBoundaries)
{
    // Deduced as std::initializer_list<const char *>, which is the parameter type of
    // accurate_around, so one list serves all the calls below.
    auto trig = {"sind", "cosd", "tand"};
    // Limits stored as bit patterns are tested on the exact double at the limit and on the doubles
    // either side of it, for positive and negative arguments.
    for (uint64_t limit : {real_math::PI_BY_4, real_math::THREE_PI_BY_4, real_math::FIVE_PI_BY_4,
                           real_math::SEVEN_PI_BY_4, real_math::NINE_PI_BY_4})
        accurate_around(trig, from_bits(limit));
    // This is also the smallest argument that TableReduction passes to the reduction routine, so
    // the two tests meet here.
    accurate_around(trig, 500000.0);
    accurate_around(trig, 0.68);
    accurate_around(trig, 0x1p-27);
    accurate_around(trig, 0x1p-13);
    // The upper neighbour is infinity and is dropped, because it would raise invalid. DBL_MAX, the
    // value below it and their negatives remain.
    accurate_around(trig, DBL_MAX);
    auto trig_f = {"sinf", "cosf", "tanf"};
    // Single precision has a limit of its own, again given as a bit pattern and not as a number.
    accurate_around_f(trig_f, from_bits_f(real_math::PI_BY_4_F));
    accurate_around_f(trig_f, 500000.0f);
    accurate_around_f(trig_f, 0x1p-7f);
    accurate_around_f(trig_f, 0x1p-13f);
    accurate_around_f(trig_f, FLT_MAX);
    // The tiny paths signal inexact.
    for (double x : {next_down(0x1p-27), next_down(0x1p-13)}) {
        // accurate_around cannot express this, since it demands no flag. Here inexact is required,
        // on the largest double below each of the two limits.
        run_d({{"sind", x, ACCURATE, 0, INX, INV}, {"cosd", x, ACCURATE, 0, INX, INV}, {"tand", x, ACCURATE, 0, INX, INV}});
    }
}

// r + rr against x - n pi/2 reduced in quad, where quad's own reduction is
// exact; the region is n mod 4.  The hardest double of all for the
// reduction (closest to a multiple of pi/2) is among them.
TEST(RealSpecialValues, TableReduction)
{
    // The product 6381956970095103.0 * 0x1p797 is exact: the integer is below 2**53 and the power
    // of two changes only the exponent. Rewriting it as a rounded decimal could lose the hard
    // case.
    const double cases[] = {500000.0, 1e6, 1e22, 0x1p100, 6381956970095103.0 * 0x1p797, 1e300, DBL_MAX};
    for (double x : cases) {
        double r, rr;
        int32_t region;
        // The reduced argument comes back as a pair, r the leading part and rr its tail; their sum
        // is formed in quad below so that the tail is not lost.
        __ZUNf90_remainder_piby2(&r, &rr, &region, x);
        quad s = sinq(quad(x)), c = cosq(quad(x));
        // sin x is sin r, cos r, -sin r, -cos r by region.
        quad reduced = quad(r) + quad(rr);
        // For example x = pi/2 + r falls in region 1, where sin x = cos r, and x = pi + r falls in
        // region 2, where sin x = -sin r. A wrong region therefore shows up as a wrong sine even
        // when r itself is good.
        quad want_sin = region == 0 ? sinq(reduced) : region == 1 ? cosq(reduced) : region == 2 ? -sinq(reduced) : -cosq(reduced);
        // The error is measured relative to the sine, so a value close to a multiple of pi is
        // judged by its own small size. A double alone carries about 53 bits; a bound of 2**-66 is
        // there to hold rr to account as well.
        EXPECT_LE(fabsq(want_sin - s), fabsq(s) * ldexpq(1, -66)) << x << " region " << region;
        // acosq(-1) / 4 is pi/4 in quad. The remainder must come from the nearest multiple of
        // pi/2, with a relative slack of 2**-40 for arguments that fall almost midway.
        EXPECT_LE(fabsq(reduced), acosq(quad(-1)) / 4 * (1 + ldexpq(1, -40))) << x;
        // The pair must be normalised: r is the sum rounded to double, so rr is at most half an
        // ulp of r.
        EXPECT_EQ(r, double(reduced)) << x;
        (void)c;
    }
}

// ---------------------------------------------------------------------------
// Exponential, logarithms, power and square root.

TEST(RealSpecialValues, ExponentialAndLogarithms)
{
    // The ends of the range of the double exponential. Above over the result exceeds DBL_MAX. The
    // lower end is ln(2**-1075), half the least subnormal 2**-1074, and beneath it the result
    // rounds to zero. Both must stay the exact doubles at the switch, because the rows below also
    // test their immediate neighbours.
    const double over = 709.782712893384, under = -745.1332191019411;
    // Infinite arguments give exact limits and raise nothing, while finite ones that overflow or
    // underflow must say so. The argument -708.5 lies just below ln(DBL_MIN), about -708.396, so
    // its result is subnormal. The two tiny arguments of logd are the least and the greatest
    // subnormal, and log10d of 1000 must be 3 to the last bit.
    run_d({
        {"expd", inf, EXACT, inf, NONE, ALL},
        {"expd", -inf, EXACT, 0.0, NONE, ALL},
        {"expd", qnan, NAN_RESULT, 0, NONE, INV},
        {"expd", over, ACCURATE, 0, NONE, OVF | INV},
        {"expd", next_up(over), EXACT, inf, OVF, INV},
        {"expd", under, ACCURATE, 0, UNF, INV | OVF},
        {"expd", next_down(under), EXACT, 0.0, UNF, INV},
        {"expd", -708.5, ACCURATE, 0, UNF, INV},
        {"expd", 1e-20, EXACT, 1.0, INX, INV},
        {"expd", 0.0, EXACT, 1.0, NONE, ALL},
        {"logd", 1.0, EXACT, 0.0, NONE, ALL},
        {"logd", 0.0, EXACT, -inf, DZ, INV},
        {"logd", -0.0, EXACT, -inf, DZ, INV},
        {"logd", -1.0, NAN_RESULT, 0, INV, NONE},
        {"logd", -inf, NAN_RESULT, 0, INV, NONE},
        {"logd", inf, EXACT, inf, NONE, ALL},
        {"logd", qnan, NAN_RESULT, 0, NONE, INV},
        {"logd", 4.9406564584124654e-324, ACCURATE, 0, NONE, INV | DZ},
        {"logd", 2.2250738585072009e-308, ACCURATE, 0, NONE, INV | DZ},
        {"log10d", 1.0, EXACT, 0.0, NONE, ALL},
        {"log10d", 0.0, EXACT, -inf, DZ, INV},
        {"log10d", -1.0, NAN_RESULT, 0, INV, NONE},
        {"log10d", inf, EXACT, inf, NONE, ALL},
        {"log10d", 1e-310, ACCURATE, 0, NONE, INV | DZ},
        {"log10d", 1000.0, EXACT, 3.0, NONE, INV},
    });
    // e**88.72284 is just within FLT_MAX, and one float higher must overflow. As with the double
    // limits, the rows rely on these being the last floats on the finite and nonzero side.
    const float overf = 88.72284f, underf = -103.27893f;
    // No float equals e, so logf of the float at NEAREST_E_F must give exactly 1 and still signal
    // inexact. sqrtf keeps the sign of a negative zero without invalid, which it raises for other
    // negative arguments such as -1.
    run_f({
        {"expf", inff, EXACT, inff, NONE, ALL},
        {"expf", -inff, EXACT, 0.0f, NONE, ALL},
        {"expf", qnanf, NAN_RESULT, 0, NONE, INV},
        {"expf", overf, ACCURATE, 0, NONE, INV},
        {"expf", next_up(overf), EXACT, inff, OVF, INV},
        {"expf", underf, ACCURATE, 0, UNF, INV | OVF},
        {"expf", next_down(underf), EXACT, 0.0f, UNF, INV},
        {"logf", 1.0f, EXACT, 0.0f, NONE, ALL},
        {"logf", 0.0f, EXACT, -inff, DZ, INV},
        {"logf", -0.0f, EXACT, -inff, DZ, INV},
        {"logf", -1.0f, NAN_RESULT, 0, INV, NONE},
        {"logf", -inff, NAN_RESULT, 0, INV, NONE},
        {"logf", inff, EXACT, inff, NONE, ALL},
        {"logf", from_bits_f(real_math::NEAREST_E_F), EXACT, 1.0f, INX, INV},
        {"logf", 1e-45f, ACCURATE, 0, NONE, INV | DZ},
        {"log10f", 1.0f, EXACT, 0.0f, NONE, ALL},
        {"log10f", 0.0f, EXACT, -inff, DZ, INV},
        {"log10f", -2.0f, NAN_RESULT, 0, INV, NONE},
        {"sqrtf", -0.0f, EXACT, -0.0f, NONE, ALL},
        {"sqrtf", -1.0f, NAN_RESULT, 0, INV, NONE},
        {"sqrtf", 2.0f, EXACT, 1.4142135f, INX, INV},
        {"sqrtf", inff, EXACT, inff, NONE, ALL},
    });
    auto exp_log = {"expd"};
    // Underflow is forbidden too: e**x is close to 1 on both sides of zero here, so a flag could
    // only come from an intermediate step.
    accurate_around(exp_log, 0x1p-4, INV | DZ | OVF | UNF);
    // These two arguments lie either side of 1, where the logarithm is small and cancellation
    // costs most in relative terms. Only positive arguments are used, since a negative one is a
    // domain error and would raise the forbidden invalid.
    accurate_around({"logd", "log10d"}, 0.9394121170043945, ALL & ~INX, POSITIVE);
    accurate_around({"logd", "log10d"}, 1.0644950866699219, ALL & ~INX, POSITIVE);
    // The centre stays a little below the overflow limit so that its upper neighbour is still
    // finite. Underflow is not forbidden because the negated arguments give about e**-709.78,
    // which is below DBL_MIN and so subnormal.
    accurate_around({"expd"}, over - 1e-9, INV | OVF);
    accurate_around_f({"expf"}, 0x1p-6f, INV | DZ | OVF | UNF);
}

// A two-argument case, which is why it does not go through check. When nan is set, want is
// ignored.
struct PowCase {
    float x, y, want;
    bool nan;
    int raised;
    int not_raised;
};

// Pins the results of the single power function that follow from rules and not from computation:
// domain errors, signed zeros, infinities, and overflow or underflow from huge exponents.
TEST(RealSpecialValues, SinglePower)
{
    // The conventions differ from those of C's powf: 1**infinity, 0**0 and infinity**0 are NaN
    // with invalid here, where C returns 1. The sign of a zero base survives only for an odd
    // integer exponent, so (-0)**3 is -0 and (-0)**-3 is -infinity, while exponents 2 and 2.5 give
    // +0.
    const PowCase cases[] = {
        {-2.0f, 2.0f, 0, true, INV, NONE},
        {1.0f, inff, 0, true, INV, NONE},
        {1.0f, -inff, 0, true, INV, NONE},
        {1.0f, 3.5f, 1.0f, false, NONE, ALL},
        {0.0f, 0.0f, 0, true, INV, NONE},
        {inff, 0.0f, 0, true, INV, NONE},
        {5.0f, -0.0f, 1.0f, false, NONE, ALL},
        {5.0f, 1.0f, 5.0f, false, NONE, ALL},
        {-0.0f, 3.0f, -0.0f, false, NONE, ALL},
        {-0.0f, 2.0f, 0.0f, false, NONE, ALL},
        {-0.0f, 2.5f, 0.0f, false, NONE, ALL},
        {-0.0f, -3.0f, -inff, false, DZ, INV},
        {-0.0f, -2.0f, inff, false, DZ, INV},
        {0.0f, -3.0f, inff, false, DZ, INV},
        {0.0f, 3.0f, 0.0f, false, NONE, ALL},
        {2.0f, 1e10f, inff, false, OVF, INV},
        {0.5f, 1e10f, 0.0f, false, UNF, INV},
        {2.0f, -1e10f, 0.0f, false, UNF, INV},
        {0.5f, -1e10f, inff, false, OVF, INV},
        {2.0f, inff, inff, false, NONE, INV | OVF},
        {0.5f, inff, 0.0f, false, NONE, INV | UNF},
        {2.0f, -inff, 0.0f, false, NONE, INV | UNF},
        {inff, -1e10f, 0.0f, false, NONE, INV | UNF},
        {inff, 2.0f, inff, false, NONE, ALL},
        {inff, -2.0f, 0.0f, false, NONE, ALL},
        {2.0f, 1e-11f, 1.0f, false, INX, INV},
        {2.0f, 10.0f, 1024.0f, false, NONE, INV | OVF},
        {qnanf, 0.0f, 0, true, NONE, NONE},
        // A zero of either sign to a negative y of magnitude 2**32 or more
        // (an even integer) is +infinity with division by zero.
        {0.0f, -1e10f, inff, false, DZ, INV},
        {-0.0f, -1e10f, inff, false, DZ, INV},
        {-0.0f, -inff, inff, false, DZ, INV},
        {-0.0f, 1e10f, 0.0f, false, NONE, ALL},
    };
    // Follows the order used in check: clear, call, read the flags, and only then compare and
    // print.
    for (const PowCase &c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        float got = __ZUNf90_powf(c.x, c.y);
        int flags = std::fetestexcept(FE_ALL_EXCEPT);
        // A NaN is tested by class, since its bits are unspecified here; other results are
        // compared by bits so that -0 and +0 stay distinct.
        if (c.nan)
            EXPECT_TRUE(std::isnan(got)) << c.x << "**" << c.y << " gave " << got;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(c.want))
                << c.x << "**" << c.y << " gave " << got;
        EXPECT_EQ(flags & c.raised, c.raised) << c.x << "**" << c.y << " raised" << flag_names(flags);
        EXPECT_EQ(flags & c.not_raised, 0) << c.x << "**" << c.y << " raised" << flag_names(flags);
    }
}

// ---------------------------------------------------------------------------
// Inverse trigonometric functions.

TEST(RealSpecialValues, InverseTrigonometric)
{
    // The doubles nearest pi/2 and pi. The rows compare bits, so shortening these literals would
    // make correct results fail.
    const double half_pi = 1.5707963267948966, pi = 3.141592653589793;
    // asind(1) is the rounded pi/2 and must signal inexact. acosd(1) is a true zero, and its row
    // forbids only invalid. Arguments outside [-1, 1], infinities included, are domain errors.
    run_d({
        {"asind", 0.0, EXACT, 0.0, NONE, ALL},
        {"asind", -0.0, EXACT, -0.0, NONE, ALL},
        {"asind", 1.0, EXACT, half_pi, INX, INV},
        {"asind", -1.0, EXACT, -half_pi, INX, INV},
        {"acosd", 1.0, EXACT, 0.0, NONE, INV},
        {"acosd", -1.0, EXACT, pi, INX, INV},
        {"acosd", 0.0, EXACT, half_pi, INX, INV},
        {"acosd", -0.0, EXACT, half_pi, INX, INV},
        {"acosd", 1.5, NAN_RESULT, 0, INV, NONE},
        {"asind", -2.0, NAN_RESULT, 0, INV, NONE},
        {"asind", inf, NAN_RESULT, 0, INV, NONE},
        {"acosd", -inf, NAN_RESULT, 0, INV, NONE},
        {"asind", qnan, NAN_RESULT, 0, NONE, INV},
        {"acosd", qnan, NAN_RESULT, 0, NONE, INV},
    });
    // Unlike acosd, which must raise inexact at zero, acosf must return pi/2 for either zero with
    // no flag at all. The two tables are therefore not interchangeable on this point.
    run_f({
        {"asinf", 0.0f, EXACT, 0.0f, NONE, ALL},
        {"asinf", -0.0f, EXACT, -0.0f, NONE, ALL},
        {"asinf", 1.0f, EXACT, 1.5707964f, INX, INV},
        {"asinf", -1.0f, EXACT, -1.5707964f, INX, INV},
        {"acosf", 1.0f, EXACT, 0.0f, NONE, INV},
        {"acosf", -1.0f, EXACT, 3.1415927f, INX, INV},
        {"acosf", 0.0f, EXACT, 1.5707964f, NONE, ALL},
        {"acosf", -0.0f, EXACT, 1.5707964f, NONE, ALL},
        {"acosf", 1.5f, NAN_RESULT, 0, INV, NONE},
        {"asinf", -2.0f, NAN_RESULT, 0, INV, NONE},
        {"asinf", inff, NAN_RESULT, 0, INV, NONE},
        {"atanf", inff, EXACT, 1.5707964f, INX, INV},
        {"atanf", -inff, EXACT, -1.5707964f, INX, INV},
        {"atanf", qnanf, NAN_RESULT, 0, NONE, INV},
        {"atanf", 0.0f, EXACT, 0.0f, NONE, INV},
        {"atanf", -0.0f, EXACT, -0.0f, NONE, INV},
    });
    accurate_around({"asind", "acosd"}, 0.5);
    // Centred one step below 1 so that the upper neighbour is 1 itself. Centring on 1 would step
    // outside the domain and raise the forbidden invalid.
    accurate_around({"asind", "acosd"}, next_down(1.0));
    accurate_around({"asind", "acosd"}, 0x1p-28);
    accurate_around({"acosd"}, 0x1p-57);
    accurate_around_f({"asinf", "acosf"}, 0.5f);
    // The same shift as in double precision keeps all the floats inside [-1, 1].
    accurate_around_f({"asinf", "acosf"}, next_down(1.0f));
    accurate_around_f({"asinf", "acosf"}, 0x1p-14f);
    accurate_around_f({"acosf"}, 0x1p-26f);
    // Six limits, each tested with three neighbouring floats and both signs, make 36 calls of
    // atanf.
    for (float b : {0.4375f, 0.6875f, 1.1875f, 2.4375f, 0x1p26f, 0x1p-19f}) accurate_around_f({"atanf"}, b);
}

// First checks the special pairs of the two-argument arctangent, then sweeps pairs by the
// difference of their exponents against the quad value.
TEST(RealSpecialValues, SingleAtan2)
{
    // The floats nearest pi and pi/2, compared bit for bit. The first member of each row below is
    // y and the second x, in the order of the call.
    const float pi = 3.1415927f, half_pi = 1.5707964f;
    struct Case {
        float y, x, want;
        bool nan;
        int raised;
    } cases[] = {
        {0.0f, 0.0f, 0, true, INV},          {-0.0f, -0.0f, 0, true, INV},
        {inff, inff, 0, true, INV},          {-inff, -inff, 0, true, INV},
        {0.0f, -1.0f, pi, false, NONE},      {-0.0f, -1.0f, -pi, false, NONE},
        {0.0f, 1.0f, 0.0f, false, NONE},     {-0.0f, 1.0f, -0.0f, false, NONE},
        {1.0f, 0.0f, half_pi, false, NONE},  {-1.0f, -0.0f, -half_pi, false, NONE},
        {1.0f, inff, 0.0f, false, NONE},     {-1.0f, inff, -0.0f, false, NONE},
        {1.0f, -inff, pi, false, NONE},      {-1.0f, -inff, -pi, false, NONE},
        {inff, 1.0f, half_pi, false, NONE},  {-inff, -1.0f, -half_pi, false, NONE},
        {qnanf, 1.0f, 0, true, NONE},        {1.0f, qnanf, 0, true, NONE},
        {1e30f, 1.0f, half_pi, false, NONE}, {1e-30f, -1.0f, pi, false, NONE},
    };
    // Two zeros or two infinities give NaN with invalid here, unlike C's atan2f, which returns a
    // value for them. With a zero y the sign still matters: (0, -1) gives pi and (-0, -1) gives
    // -pi.
    for (const Case &c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        float got = __ZUNf90_atan2f(c.y, c.x);
        int flags = std::fetestexcept(FE_ALL_EXCEPT);
        if (c.nan)
            EXPECT_TRUE(std::isnan(got)) << c.y << ", " << c.x;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(c.want)) << c.y << ", " << c.x << " gave " << got;
        EXPECT_EQ(flags & c.raised, c.raised) << c.y << ", " << c.x;
        // Rows have no mask for forbidden flags, so invalid is forbidden in each row that does not
        // ask for it. Other flags, inexact among them, are not checked.
        if (!(c.raised & INV)) {
            EXPECT_EQ(flags & INV, 0) << c.y << ", " << c.x;
        }
    }
    // Exponent differences at the switches of method, against quad.
    std::mt19937 rng(7);
    // Here d is the exponent of y minus that of x, both mantissas lying in [1, 2). With 11
    // differences, 20 random pairs and four sign combinations this makes 880 calls. The fixed seed
    // repeats the same pairs in each run.
    for (int d : {-152, -151, -150, -127, -126, -15, -14, -13, 26, 27, 28})
        for (int k = 0; k < 20; ++k) {
            // For very negative d both numbers are scaled by 2**100, which leaves the quotient
            // unchanged. With d = -152 the exponent of y becomes -52; unscaled it would lie below
            // the least float, 2**-149, and y would be lost.
            float x = std::ldexp(1.0f + float(rng() % 1000) / 1000, d < -100 ? 100 : 0);
            float y = std::ldexp(1.0f + float(rng() % 1000) / 1000, (d < -100 ? 100 : 0) + d);
            for (float sx : {x, -x})
                for (float sy : {y, -y}) {
                    float got = __ZUNf90_atan2f(sy, sx);
                    // Uses a fixed bound of one ulp, not aim. The floats widen to quad exactly, so
                    // the reference sees the same pair.
                    EXPECT_LE(ulps(got, atan2q(quad(sy), quad(sx))), 1.0) << sy << ", " << sx;
                }
        }
}

// ---------------------------------------------------------------------------
// Hyperbolic and inverse hyperbolic functions.

TEST(RealSpecialValues, Hyperbolic)
{
    // For large x both sinh and cosh are about e**x / 2, so they overflow ln 2 later than the
    // exponential: 709.7827 + 0.6931 = 710.4758. tanhd is tested one double above 20, where it
    // must be exactly 1 and still signal inexact.
    run_d({
        {"coshd", 0.0, EXACT, 1.0, NONE, ALL},
        {"coshd", -0.0, EXACT, 1.0, NONE, ALL},
        {"sinhd", 0.0, EXACT, 0.0, NONE, ALL},
        {"sinhd", -0.0, EXACT, -0.0, NONE, ALL},
        {"tanhd", 0.0, EXACT, 0.0, NONE, ALL},
        {"tanhd", -0.0, EXACT, -0.0, NONE, ALL},
        {"coshd", inf, EXACT, inf, NONE, ALL},
        {"coshd", -inf, EXACT, inf, NONE, ALL},
        {"sinhd", inf, EXACT, inf, NONE, ALL},
        {"sinhd", -inf, EXACT, -inf, NONE, ALL},
        {"tanhd", inf, EXACT, 1.0, NONE, INV},
        {"tanhd", -inf, EXACT, -1.0, NONE, INV},
        {"sinhd", 710.475860073944, EXACT, inf, OVF, INV},
        {"sinhd", -710.475860073944, EXACT, -inf, OVF, INV},
        {"coshd", 710.475860073944, EXACT, inf, OVF, INV},
        {"sinhd", 1e-300, EXACT, 1e-300, INX, INV},
        {"coshd", 1e-300, EXACT, 1.0, INX, INV},
        {"tanhd", 20.000000000000004, EXACT, 1.0, INX, INV},
        {"tanhd", -20.000000000000004, EXACT, -1.0, INX, INV},
        {"sinhd", qnan, NAN_RESULT, 0, NONE, INV},
        {"coshd", qnan, NAN_RESULT, 0, NONE, INV},
        {"tanhd", qnan, NAN_RESULT, 0, NONE, INV},
    });
    // tanh 10 is about 1 - 4.1e-9, closer to 1 than half a float step, so it rounds to 1 with
    // inexact required. One float higher inexact is no longer demanded. The overflow argument
    // 89.416 is again about 88.7228 + 0.6931.
    run_f({
        {"coshf", 0.0f, EXACT, 1.0f, NONE, ALL},
        {"sinhf", -0.0f, EXACT, -0.0f, NONE, ALL},
        {"tanhf", -0.0f, EXACT, -0.0f, NONE, ALL},
        {"coshf", -inff, EXACT, inff, NONE, ALL},
        {"sinhf", -inff, EXACT, -inff, NONE, ALL},
        {"tanhf", -inff, EXACT, -1.0f, NONE, INV},
        {"sinhf", 89.416f, EXACT, inff, OVF, INV},
        {"sinhf", -89.416f, EXACT, -inff, OVF, INV},
        {"coshf", -89.416f, EXACT, inff, OVF, INV},
        {"tanhf", next_up(10.0f), EXACT, 1.0f, NONE, INV},
        {"tanhf", 10.0f, EXACT, 1.0f, INX, INV},
    });
    accurate_around({"sinhd", "coshd"}, 36.12359947967774);
    // The limit itself must overflow according to the table above, and accurate_around goes one
    // step up from its centre. Starting two steps below keeps the highest argument one double
    // under the limit.
    accurate_around({"sinhd", "coshd"}, next_down(next_down(710.475860073944)));
    accurate_around({"sinhd", "coshd"}, 0x1p-28);
    accurate_around({"sinhd", "coshd"}, 0x1p-4);
    accurate_around({"sinhd", "coshd", "tanhd"}, 1.0);
    accurate_around({"tanhd"}, 0.9);
    accurate_around({"tanhd"}, 20.0);
    // Single values a little below the limit overflow too, in the rounding.
    accurate_around_f({"sinhf", "coshf"}, next_down(89.416f), INV | DZ);
    // Back to the default mask: e**36 is far below FLT_MAX, so overflow is forbidden again.
    accurate_around_f({"sinhf", "coshf"}, 36.1236f);
    accurate_around_f({"sinhf", "coshf"}, 0x1p-14f);
    accurate_around_f({"tanhf"}, 0.9f);
    accurate_around_f({"tanhf"}, 1.0f);
    accurate_around_f({"tanhf"}, 10.0f);
    accurate_around_f({"tanhf"}, 0x1p-13f);
}

TEST(RealSpecialValues, InverseHyperbolic)
{
    // asinhd(1e10) is expected to equal ln x + ln 2 bit for bit, computed with the library's own
    // logd, so a change to that logarithm moves both sides together. At 1e-9 the cubic term is
    // about 1.7e-28, too small to alter x. atanhd reaches its poles at 1 and -1 with division by
    // zero, and beyond them is invalid.
    run_d({
        {"asinhd", -0.0, EXACT, -0.0, NONE, ALL},
        {"asinhd", 1e-9, EXACT, 1e-9, NONE, INV},
        {"asinhd", -inf, EXACT, -inf, NONE, ALL},
        {"asinhd", qnan, NAN_RESULT, 0, NONE, INV},
        {"asinhd", 0.25, ACCURATE, 0, NONE, INV},
        {"asinhd", 1e10, EXACT, __ZUNf90_logd(1e10) + 0.6931471805599453, INX, INV},
        {"acoshd", 1.0, EXACT, 0.0, NONE, ALL},
        {"acoshd", 0.5, NAN_RESULT, 0, INV, NONE},
        {"acoshd", -2.0, NAN_RESULT, 0, INV, NONE},
        {"acoshd", 1.25, ACCURATE, 0, NONE, INV},
        {"acoshd", inf, EXACT, inf, NONE, ALL},
        {"acoshd", qnan, NAN_RESULT, 0, NONE, INV},
        {"atanhd", 1.0, EXACT, inf, DZ, INV},
        {"atanhd", -1.0, EXACT, -inf, DZ, INV},
        {"atanhd", 2.0, NAN_RESULT, 0, INV, NONE},
        {"atanhd", -inf, NAN_RESULT, 0, INV, NONE},
        {"atanhd", qnan, NAN_RESULT, 0, NONE, NONE},
        {"atanhd", 0.5, ACCURATE, 0, NONE, INV},
        {"atanhd", -0.0, EXACT, -0.0, NONE, ALL},
    });
    // The value for -5 follows from asinh x = ln(x + sqrt(x*x + 1)), here with sqrt(26). The sum
    // is formed in double and rounded to float before logf, and the sign is applied last; another
    // order of rounding could change the last bit.
    run_f({
        {"asinhf", -0.0f, EXACT, -0.0f, NONE, ALL},
        {"asinhf", -inff, EXACT, -inff, NONE, ALL},
        {"asinhf", -5.0f, EXACT, -__ZUNf90_logf(float(5.0 + std::sqrt(26.0))), NONE, INV},
        {"acoshf", 1.0f, EXACT, 0.0f, NONE, INV},
        {"acoshf", 0.999f, NAN_RESULT, 0, INV, NONE},
        {"acoshf", qnanf, NAN_RESULT, 0, NONE, NONE},
        {"atanhf", 1e-5f, EXACT, 1e-5f, NONE, INV},
        {"atanhf", 1.0f, EXACT, inff, DZ, INV},
        {"atanhf", -1.0f, EXACT, -inff, DZ, INV},
        {"atanhf", 1.5f, NAN_RESULT, 0, INV, NONE},
    });
    accurate_around({"asinhd"}, 0x1p26);
    accurate_around({"asinhd"}, 0x1p-26);
    // Negated arguments lie outside the domain of acosh, so only positive ones are checked for
    // accuracy; the loops below cover the negative side.
    accurate_around({"acoshd"}, 94906265.62425156, INV | DZ | OVF, POSITIVE);
    accurate_around({"acoshd"}, 128.0, INV | DZ | OVF, POSITIVE);
    accurate_around({"acoshd"}, 1.5, INV | DZ | OVF, POSITIVE);
    // Below -1 the result is a NaN with invalid, on every path.
    for (double x : {-1.5, -2.0, -128.5, -94906265.0, -94906266.0, -1e300, -inf})
        run_d({{"acoshd", x, NAN_RESULT, 0, INV, NONE}});
    // The magnitudes run from just past 1 to infinity, so each size of argument has to reject the
    // negative sign.
    for (float x : {-1.5f, -2.0f, -3000.0f, -1e30f, -inff}) run_f({{"acoshf", x, NAN_RESULT, 0, INV, NONE}});
    // The negated values are checked too, as the inverse hyperbolic tangent is defined on both
    // sides of zero.
    accurate_around({"atanhd"}, 0.5);
    accurate_around({"atanhd"}, 0x1p-28);
    accurate_around_f({"asinhf"}, 2.0f);
    accurate_around_f({"asinhf"}, 4.0f);
    accurate_around_f({"asinhf"}, 8192.0f);
    accurate_around_f({"asinhf"}, 0x1p-12f);
    // Positive only, as in the double case: a negative argument would give NaN and raise the
    // forbidden invalid.
    accurate_around_f({"acoshf"}, 2.0f, INV | DZ | OVF, POSITIVE);
    accurate_around_f({"acoshf"}, 2896.309326171875f, INV | DZ | OVF, POSITIVE);
    accurate_around_f({"atanhf"}, 0.5f);
    accurate_around_f({"atanhf"}, 0x1p-13f);
}

// ---------------------------------------------------------------------------
// Error functions.

TEST(RealSpecialValues, ErrorFunctions)
{
    // The scaled function is e**(x*x) erfc(x). For large x it tends to 1 / (x sqrt(pi)), which
    // gives the expected 0.5641895835477563 / 1e8. For negative x erfc tends to 2, so at -30 the
    // factor e**900 overflows. A complementary error function that has shrunk to zero must raise
    // underflow, even at infinity.
    run_d({
        {"erf_d", 0.0, EXACT, 0.0, NONE, ALL},
        {"erf_d", -0.0, EXACT, -0.0, NONE, ALL},
        {"erfc_d", 0.0, EXACT, 1.0, NONE, INV},
        {"erfc_scaled_d", 0.0, EXACT, 1.0, NONE, INV},
        {"erf_d", inf, EXACT, 1.0, NONE, INV},
        {"erf_d", -inf, EXACT, -1.0, NONE, INV},
        {"erfc_d", inf, EXACT, 0.0, UNF, INV},
        {"erfc_d", -inf, EXACT, 2.0, NONE, INV},
        {"erfc_scaled_d", inf, EXACT, 0.0, NONE, INV},
        {"erfc_scaled_d", 1e8, EXACT, 0.5641895835477563 / 1e8, NONE, INV},
        {"erfc_d", 26.543, EXACT, 0.0, UNF, INV},
        {"erf_d", 26.543, EXACT, 1.0, NONE, INV},
        {"erf_d", 1e-17, ACCURATE, 0, NONE, INV},
        // A NaN is returned quiet; ERFC_SCALED(-infinity) is +infinity, and
        // large finite negative arguments overflow to it.
        {"erf_d", qnan, NAN_RESULT, 0, NONE, INV},
        {"erfc_d", qnan, NAN_RESULT, 0, NONE, INV},
        {"erfc_scaled_d", qnan, NAN_RESULT, 0, NONE, INV},
        {"erfc_scaled_d", -inf, EXACT, inf, NONE, INV},
        {"erfc_scaled_d", -30.0, EXACT, inf, OVF, INV},
        {"erfc_scaled_d", -1e300, EXACT, inf, OVF, INV},
        {"erfc_scaled_d", -DBL_MAX, EXACT, inf, OVF, INV},
    });
    // In single precision overflow comes much earlier: at -10 the factor e**100 already exceeds
    // FLT_MAX, which is about e**88.72.
    run_f({
        {"erf_r", 0.0f, EXACT, 0.0f, NONE, ALL},
        {"erf_r", -0.0f, EXACT, -0.0f, NONE, ALL},
        {"erfc_r", 0.0f, EXACT, 1.0f, NONE, INV},
        {"erfc_scaled_r", 0.0f, EXACT, 1.0f, NONE, INV},
        {"erf_r", -inff, EXACT, -1.0f, NONE, INV},
        {"erfc_r", inff, EXACT, 0.0f, UNF, INV},
        {"erfc_r", -inff, EXACT, 2.0f, NONE, INV},
        {"erfc_scaled_r", inff, EXACT, 0.0f, NONE, INV},
        {"erfc_r", 10.0625f, EXACT, 0.0f, UNF, INV},
        {"erf_r", qnanf, NAN_RESULT, 0, NONE, INV},
        {"erfc_r", qnanf, NAN_RESULT, 0, NONE, INV},
        {"erfc_scaled_r", qnanf, NAN_RESULT, 0, NONE, INV},
        {"erfc_scaled_r", -inff, EXACT, inff, NONE, INV},
        {"erfc_scaled_r", -10.0f, EXACT, inff, OVF, INV},
        {"erfc_scaled_r", -2.1457532e37f, EXACT, inff, OVF, INV},
        {"erfc_scaled_r", -FLT_MAX, EXACT, inff, OVF, INV},
    });
    // The NaN comes back with its own payload, quiet.
    double payload = from_bits(0x7FF8000000012345);
    // NAN_RESULT accepts any NaN, so the payload needs its own comparison of all 64 bits.
    EXPECT_EQ(std::bit_cast<uint64_t>(__ZUNf90_erf_d(payload)), 0x7FF8000000012345u);
    // Negation flips only the sign bit, so this also demands that the sign of the NaN survives,
    // although erfc is not an odd function.
    EXPECT_EQ(std::bit_cast<uint64_t>(__ZUNf90_erfc_d(-payload)), std::bit_cast<uint64_t>(-payload));
    for (double b : {0.46875, 4.0}) accurate_around({"erf_d", "erfc_d", "erfc_scaled_d"}, b);
    // At -26.543 the value is about 2 e**704.5, near the top of the double range but finite.
    // Overflow is left out of the mask here.
    accurate_around({"erfc_scaled_d"}, 26.543, INV | DZ, BOTH);
    accurate_around({"erfc_scaled_d"}, 6.71e7, INV | DZ | OVF, POSITIVE);
    // Centred two steps below because at 26.543 itself the table above requires zero. Results this
    // small may be subnormal, so underflow is permitted.
    accurate_around({"erfc_d"}, next_down(next_down(26.543)), INV | OVF);
    for (float b : {0.46875f, 4.0f}) accurate_around_f({"erf_r", "erfc_r", "erfc_scaled_r"}, b);
    // On the negative side the factor is about e**101.25, beyond FLT_MAX, so overflow must not be
    // forbidden as it is by the default mask.
    accurate_around_f({"erfc_scaled_r"}, 10.0625f, INV | DZ, BOTH);
    // The negated argument would overflow, so only the positive tail is checked and overflow can
    // be forbidden.
    accurate_around_f({"erfc_scaled_r"}, 2900.0f, INV | DZ | OVF, POSITIVE);
}

// ---------------------------------------------------------------------------
// GAMMA and LOG_GAMMA.

TEST(RealSpecialValues, GammaSpecialValues)
{
    // Equals log|gamma(-0.5)|, because gamma(-0.5) = -2 sqrt(pi). The ACCURATE row below does not
    // read it; the EXPECT_NEAR further down does.
    const double half_pi_ln = 1.2655121234846454;  // ln(2 sqrt(pi))
    // Zero and the negative integers are poles and give NaN with invalid; -1e300 counts as one,
    // since doubles of that size are all integers. Negative infinity, by contrast, is returned
    // unchanged with no flag. Close to zero gamma behaves as 1/x, hence the expected 1 / 1e-300.
    run_d({
        {"gamma_d", 1.0, EXACT, 1.0, NONE, ALL},
        {"gamma_d", 2.0, EXACT, 1.0, NONE, ALL},
        {"gamma_d", 0.0, NAN_RESULT, 0, INV, NONE},
        {"gamma_d", -0.0, NAN_RESULT, 0, INV, NONE},
        {"gamma_d", -1.0, NAN_RESULT, 0, INV, NONE},
        {"gamma_d", -2.0, NAN_RESULT, 0, INV, NONE},
        {"gamma_d", -1e300, NAN_RESULT, 0, INV, NONE},
        {"gamma_d", 171.63, EXACT, inf, NONE, INV},
        {"gamma_d", 1e-300, EXACT, 1 / 1e-300, NONE, INV},
        {"gamma_d", -1e-300, EXACT, -1 / 1e-300, NONE, INV},
        {"gamma_d", -inf, EXACT, -inf, NONE, ALL},
        {"gamma_d", inf, EXACT, inf, NONE, ALL},
        {"gamma_d", qnan, NAN_RESULT, 0, NONE, INV},
        {"log_gamma_d", 0.0, NAN_RESULT, 0, INV, NONE},
        {"log_gamma_d", -0.0, NAN_RESULT, 0, INV, NONE},
        {"log_gamma_d", -3.0, NAN_RESULT, 0, INV, NONE},
        {"log_gamma_d", -inf, EXACT, -inf, NONE, ALL},
        {"log_gamma_d", inf, EXACT, inf, NONE, ALL},
        {"log_gamma_d", 1.0, EXACT, 0.0, NONE, INV},
        {"log_gamma_d", 2.0, EXACT, 0.0, NONE, INV},
        {"log_gamma_d", -0.5, ACCURATE, half_pi_ln, NONE, INV},
        {"log_gamma_d", next_up(2.55e305), EXACT, inf, NONE, INV},
        {"log_gamma_d", 1e-300, ACCURATE, 0, NONE, INV},
        // Tiny negative arguments: -log|x|, not the reflection's underflow.
        {"log_gamma_d", -1e-300, ACCURATE, 0, NONE, INV | OVF | DZ},
        {"log_gamma_d", -4.9406564584124654e-324, ACCURATE, 0, NONE, INV | OVF | DZ},
        {"log_gamma_d", -1e-160, ACCURATE, 0, NONE, INV | OVF | DZ},
    });
    // The single functions treat negative infinity differently from the double ones: the result is
    // NaN with invalid. gamma_r(36) is 35!, about 1.03e40, which is beyond FLT_MAX and must raise
    // overflow, a flag the double row for 171.63 does not demand.
    run_f({
        {"gamma_r", 1.0f, EXACT, 1.0f, NONE, INV},
        {"gamma_r", 0.0f, NAN_RESULT, 0, INV, NONE},
        {"gamma_r", -2.0f, NAN_RESULT, 0, INV, NONE},
        {"gamma_r", -inff, NAN_RESULT, 0, INV, NONE},
        {"gamma_r", inff, EXACT, inff, NONE, ALL},
        {"gamma_r", 36.0f, EXACT, inff, OVF, INV},
        {"gamma_r", 1e-20f, ACCURATE, 0, NONE, INV},
        {"log_gamma_r", -inff, NAN_RESULT, 0, INV, NONE},
        {"log_gamma_r", inff, EXACT, inff, NONE, ALL},
        {"log_gamma_r", -3.0f, NAN_RESULT, 0, INV, NONE},
        {"log_gamma_r", 5e36f, EXACT, inff, OVF, INV},
        {"log_gamma_r", 1e-30f, ACCURATE, 0, NONE, INV},
        {"log_gamma_r", -1e-30f, ACCURATE, 0, NONE, INV | OVF | DZ},
        {"log_gamma_r", -1e-45f, ACCURATE, 0, NONE, INV | OVF | DZ},
    });
    // The tolerance is absolute. Doubles between 1 and 2 are 2.2e-16 apart, so a result one step
    // away passes and one two steps away fails.
    EXPECT_NEAR(__ZUNf90_log_gamma_d(-0.5), half_pi_ln, 4e-16);
    // Positive arguments only, because -15 is a pole.
    accurate_around({"log_gamma_d"}, 15.0, INV | DZ | OVF, POSITIVE);
    accurate_around({"log_gamma_d"}, 7.7e7, INV | DZ | OVF, POSITIVE);
    // The table above requires infinity one step above 2.55e305. Centring one step below makes
    // 2.55e305 itself the highest argument tested.
    accurate_around({"log_gamma_d"}, next_down(2.55e305), INV | DZ | OVF, POSITIVE);
    // Both signs are used: so close to zero a negative argument is no pole, and its result is
    // about -log|x|.
    accurate_around({"log_gamma_d"}, 1e-17);
    accurate_around({"gamma_d"}, 0x1p-52);
    // Positive only, since -1200 is a pole, and so is -15 in the next call.
    accurate_around_f({"log_gamma_r"}, 1200.0f, INV | DZ | OVF, POSITIVE);
    accurate_around_f({"log_gamma_r"}, 15.0f, INV | DZ | OVF, POSITIVE);
    accurate_around_f({"gamma_r"}, 1e-8f);
}

// The gamma function of a negative non-integer beyond the overflow limit is
// tiny, not infinite: subnormal or zero with the sign (-1)**(t + 1), t the
// integer part of |x|, and underflow raised.
TEST(RealSpecialValues, GammaOfLargeNegativeNonIntegers)
{
    // A want of 0 means that no literal is compared, not that the result has to be zero; the sign,
    // size, flags and ulps are still checked. The argument -1e15 - 0.5 is a genuine non-integer,
    // as doubles there are 0.125 apart.
    struct Case {
        double x, want;
    } cases[] = {{-171.5, 1.9316265431712e-310}, {-172.5, -1.1197835032877e-312}, {-171.7, 0}, {-180.5, 0},
                 {-1000.25, 0}, {-1e15 - 0.5, 0}};
    for (const Case &c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        double got = __ZUNf90_gamma_d(c.x);
        // Read before tgammaq runs, so that the quad computation cannot add flags of its own.
        int flags = std::fetestexcept(FE_ALL_EXCEPT);
        quad want = tgammaq(quad(c.x));
        EXPECT_TRUE(std::isfinite(got)) << c.x;
        // Compares sign bits and not values, so that a result which has underflowed to zero must
        // still be -0 or +0 as the true value requires. For -172.5 the integer part is 172 and the
        // sign is (-1)**173, negative.
        EXPECT_EQ(std::signbit(got), bool(signbitq(want))) << c.x << " gave " << got;
        EXPECT_LT(std::fabs(got), DBL_MIN) << c.x;
        EXPECT_NE(flags & UNF, 0) << c.x;
        EXPECT_EQ(flags & (INV | OVF | DZ), 0) << c.x;
        // Skips rows without a literal, which would divide by zero. The relative tolerance of
        // 1e-12 is strict for subnormals: near 1.12e-312 adjacent doubles already differ by
        // 4.4e-12 of the value, so the row for -172.5 must hit the very double.
        if (c.want != 0) {
            EXPECT_NEAR(got / c.want, 1.0, 1e-12) << c.x;
        }
        // An ulp is a coarse unit this far down, yet the bound stays well below the 2000 allowed
        // to the ordinary reflection below.
        EXPECT_LE(ulps(got, want), 256.0) << c.x << " gave " << got;
    }
    // Just inside the limit the ordinary reflection serves, normal results.
    for (double x : {-170.5, -171.2, -171.62})
        EXPECT_LE(ulps(__ZUNf90_gamma_d(x), tgammaq(quad(x))), 2000.0) << x;
    // Needed again, because the quad references in the loop above may have left flags set.
    std::feclearexcept(FE_ALL_EXCEPT);
    float g = __ZUNf90_gamma_r(-35.5f);
    EXPECT_NE(std::fetestexcept(FE_UNDERFLOW), 0);
    // The integer part of 35.5 is 35, so the sign is (-1)**36 and the result is positive.
    EXPECT_GT(g, 0.0f);
    EXPECT_LT(g, FLT_MIN);
    // The literal has only five digits, so this is a coarse check against a number independent of
    // libquadmath; the next line narrows it to one ulp.
    EXPECT_NEAR(g / 5.0848e-41f, 1.0, 1e-3);
    EXPECT_LE(ulps(g, tgammaq(quad(-35.5f))), 1.0);
    // Integer parts 36, 40, 50 and 1000000 are even and give a negative sign, while 37 gives a
    // positive one. Floats near 1e6 are 0.0625 apart, so the added half is kept and the argument
    // is not a pole.
    for (float x : {-36.5f, -37.25f, -40.5f, -50.5f, -1e6f - 0.5f}) {
        float r = __ZUNf90_gamma_r(x);
        EXPECT_TRUE(std::isfinite(r)) << x;
        EXPECT_EQ(std::signbit(r), bool(signbitq(tgammaq(quad(x))))) << x;
        EXPECT_LE(ulps(r, tgammaq(quad(x))), 1.0) << x;
    }
}

// ---------------------------------------------------------------------------
// Symmetry: the reductions work on |x|, so the odd functions are odd and
// the cosine even bit for bit, on the medium and on the table reduction.

TEST(RealSpecialValues, BitwiseSymmetry)
{
    // A fixed seed makes a failure repeatable with the same library.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> exponent(-30, 1023.9);
    for (int i = 0; i < 20000; ++i) {
        // Drawing the exponent uniformly spreads the arguments over the magnitudes. Divided by 50
        // it runs from -0.6 to about 20.5, which gives x from 0.66 to about 1.5 million and so
        // covers both sides of 500000. The second half goes up to 2**1023.9, just short of
        // overflow.
        double x = std::exp2(i < 10000 ? exponent(rng) / 50 : exponent(rng));  // medium, then all
        EXPECT_EQ(std::bit_cast<uint64_t>(__ZUNf90_sind(-x)), std::bit_cast<uint64_t>(-__ZUNf90_sind(x))) << x;
        EXPECT_EQ(std::bit_cast<uint64_t>(__ZUNf90_tand(-x)), std::bit_cast<uint64_t>(-__ZUNf90_tand(x))) << x;
        EXPECT_EQ(std::bit_cast<uint64_t>(__ZUNf90_cosd(-x)), std::bit_cast<uint64_t>(__ZUNf90_cosd(x))) << x;
        double s1, c1, s2, c2;
        __ZUNf90_sincos_d(&s1, &c1, x);
        __ZUNf90_sincos_d(&s2, &c2, -x);
        // The pair routine is held to the same symmetry in one call: the sine changes sign and the
        // cosine does not.
        EXPECT_EQ(std::bit_cast<uint64_t>(s2), std::bit_cast<uint64_t>(-s1)) << x;
        EXPECT_EQ(std::bit_cast<uint64_t>(c2), std::bit_cast<uint64_t>(c1)) << x;
        // Dividing by 8.1 brings the largest exponent to 1023.9 / 8.1, about 126.4, below the
        // limit of 128 at which the conversion to float would overflow.
        float xf = float(std::exp2(i < 10000 ? exponent(rng) / 50 : exponent(rng) / 8.1));
        EXPECT_EQ(std::bit_cast<uint32_t>(__ZUNf90_sinf(-xf)), std::bit_cast<uint32_t>(-__ZUNf90_sinf(xf))) << xf;
        EXPECT_EQ(std::bit_cast<uint32_t>(__ZUNf90_tanf(-xf)), std::bit_cast<uint32_t>(-__ZUNf90_tanf(xf))) << xf;
        EXPECT_EQ(std::bit_cast<uint32_t>(__ZUNf90_cosf(-xf)), std::bit_cast<uint32_t>(__ZUNf90_cosf(xf))) << xf;
        float sf1, cf1, sf2, cf2;
        __ZUNf90_sincos_r(&sf1, &cf1, xf);
        __ZUNf90_sincos_r(&sf2, &cf2, -xf);
        EXPECT_EQ(std::bit_cast<uint32_t>(sf2), std::bit_cast<uint32_t>(-sf1)) << xf;
        EXPECT_EQ(std::bit_cast<uint32_t>(cf2), std::bit_cast<uint32_t>(cf1)) << xf;
        // Stops after the first argument that fails, as a systematic fault would otherwise print a
        // message for thousands of them.
        if (HasFailure()) break;
    }
}

// The pair routines agree with the separate functions bit for bit.
TEST(RealSpecialValues, PairRoutinesMatchTheFunctions)
{
    std::mt19937_64 rng(5);
    // The lower end of -40 brings in arguments below 2**-27, one of the tiny limits tested in
    // TrigonometricBoundaries.
    std::uniform_real_distribution<double> exponent(-40, 1023.9);
    for (int i = 0; i < 5000; ++i) {
        double x = std::exp2(exponent(rng));
        double s, c;
        __ZUNf90_sincos_d(&s, &c, x);
        // Bit equality, not closeness: a caller may replace the two separate calls by one pair
        // call without changing its results. A change to one path therefore has to be made in the
        // other.
        EXPECT_EQ(std::bit_cast<uint64_t>(s), std::bit_cast<uint64_t>(__ZUNf90_sind(x))) << x;
        EXPECT_EQ(std::bit_cast<uint64_t>(c), std::bit_cast<uint64_t>(__ZUNf90_cosd(x))) << x;
        // The exponent runs from about -4.9 to 126.4, so the value stays within the range of a
        // float.
        float xf = float(std::exp2(exponent(rng) / 8.1));
        float sf, cf;
        __ZUNf90_sincos_r(&sf, &cf, xf);
        EXPECT_EQ(std::bit_cast<uint32_t>(sf), std::bit_cast<uint32_t>(__ZUNf90_sinf(xf))) << xf;
        EXPECT_EQ(std::bit_cast<uint32_t>(cf), std::bit_cast<uint32_t>(__ZUNf90_cosf(xf))) << xf;
        // One failing argument is enough to show a mismatch, so the loop ends there.
        if (HasFailure()) break;
    }
}

} // namespace
