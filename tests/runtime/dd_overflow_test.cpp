// Overflow of the double-double and double-double complex kinds.  A result
// whose high word overflows is an infinity of the result's sign with a +0
// low word, raising overflow and never invalid (the error terms of the
// arithmetic would otherwise compute infinity minus infinity, and anything
// that adds the two words would see a NaN).  Each case sits at a threshold,
// on one side or the other, with both signs where the result has them;
// libquadmath's value decides which side: a part overflows where the double
// nearest to it does, that is from 2**1024 - 2**970 on, and is otherwise
// finite and accurate.  Infinite operands give the infinity of the IEEE
// operation, raising nothing.

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "complex_check.h"
#include "dd_accuracy.h"
#include "zunf90.h"

using complex_check::flag_names;
using complex_check::flags_of;
using dd_accuracy::bits_against_quad;
using dd_accuracy::quad;

namespace {

using Q = __float128;

// Both constants sit at namespace scope so the lambdas in the case tables can name them without a
// capture. A lambda that captured anything would no longer convert to the plain function pointers
// that the tables store.
const double inf = std::numeric_limits<double>::infinity();
// The value is 2**1024 - 2**971, so its ulp is 2**971 and half an ulp is 2**970. That is why
// 0x1p970 and its neighbours recur in the tables as the amounts that just do or just don't carry a
// sum over.
const double huge = DBL_MAX;
// The least magnitude whose nearest double is an infinity.
const Q OVERFLOW_BOUND = Q(DBL_MAX) + Q(0x1p970);

// The comparison includes the bound itself because a tie rounds to even, which at the top of the
// range means to infinity. So huge + 2**970 counts as overflowing, while huge +
// 0x1.fffffffffffffp969, which is 2**917 less, does not. Taking the magnitude makes one bound
// serve both signs, and an infinite reference counts as overflowing too.
bool overflows(Q v) { return fabsq(v) >= OVERFLOW_BOUND; }
// Each word is widened before the addition; adding them as doubles would round the low word away,
// as 1 + 2**-53 gives 1. The sum is exact while the two words together span no more than the 113
// bits of the quad significand. For a pair such as 1e308 and 1e-320 the low word is lost, but it
// is far below any precision asked for here.
Q dd_value(double hi, double lo) { return Q(hi) + Q(lo); }

// Renders both words for failure messages. Hexadecimal floating output shows each word exactly, so
// a wrong last bit or a low word of -0 can be seen, which a rounded decimal could hide.
std::string text(DDReal a)
{
    // The longest %a text of a finite double is 24 characters, as in -0x1.fffffffffffffp-1022, so
    // two of them with the punctuation and the terminator take 53 bytes.
    char b[80];
    std::snprintf(b, sizeof b, "(%a, %a)", a.hi, a.lo);
    return b;
}

// One part against its reference: an infinity with a +0 low word where the
// reference overflows, otherwise finite words within 2**-bits of `scale`
// (the part itself, or the larger finite part of a complex value).
void expect_part(DDReal got, Q want, Q scale, double bits, const std::string &what)
{
    // The reference picks the branch, not the result. A routine that overflows too early therefore
    // fails the finite checks below, and one that stays finite too long fails here.
    if (overflows(want)) {
        // Infinities of the same sign compare equal, so this checks the sign as well, and a NaN
        // high word fails because it equals nothing.
        EXPECT_EQ(got.hi, want > 0 ? inf : -inf) << what << " " << text(got);
        // The comparison is on the bit pattern because -0.0 == 0.0 holds for doubles; only an
        // all-zero word is the required +0.
        EXPECT_EQ(std::bit_cast<uint64_t>(got.lo), 0u) << what << " " << text(got);
        return;
    }
    // A failed ASSERT returns from this function only, so the caller still checks the other part
    // and the flags, and the later cases still run. Stopping here keeps an infinity or NaN out of
    // the error computation below.
    ASSERT_TRUE(std::isfinite(got.hi) && std::isfinite(got.lo)) << what << " " << text(got);
    // A zero scale means that the reference part is zero and no finite part beside it is larger,
    // so there is nothing to divide by. The result must then be exactly zero, of either sign. In
    // exp(709.79 + 0i) the real part overflows and is left out of the scale, which leaves 0 for
    // the imaginary part.
    if (scale == 0) {
        EXPECT_TRUE(got.hi == 0 && got.lo == 0) << what << " " << text(got);
        return;
    }
    // The difference is taken in quad precision because in double it would lose the low-order bits
    // being measured. An error of 2**-104 of the scale counts as 104 bits. An exact result is
    // accepted before the logarithm, which has a pole at zero.
    Q err = fabsq(quad(got) - want) / scale;
    EXPECT_TRUE(err == 0 || -double(log2q(err)) >= bits) << what << " " << text(got) << " "
                                                          << -double(log2q(err)) << " bits";
}

// Checks the overflow flag in both directions: it must be raised when the reference overflows and
// must stay clear when it does not. The flags are judged apart from the words, since a routine can
// return the right infinity and still have formed infinity minus infinity on the way. Other flags,
// such as inexact or underflow, are not looked at.
void expect_flags(int flags, bool overflow, const std::string &what)
{
    EXPECT_EQ((flags & FE_OVERFLOW) != 0, overflow) << what << ": " << flag_names(flags);
    EXPECT_EQ(flags & FE_INVALID, 0) << what << ": " << flag_names(flags);
}

// One row of a table: the call under test and its reference, both as captureless lambdas held as
// function pointers, so nothing runs until check() calls them.
struct Real_case {
    const char *what;
    DDReal (*f)();
    // The reference is worked out in quad, whose wider exponent range keeps values past HUGE
    // finite. Since 2**1024 has no finite double, rows build it from smaller factors, as in
    // Q(0x1p512) * Q(0x1p512), with the operands converted before multiplying.
    Q (*want)();
    // The least accuracy for a finite result, as a count of bits relative to the scale. It has no
    // effect on a row whose reference overflows, where the words must match exactly.
    double bits;
};

// The operations at the top of the range.  0x1p970 is half an ulp of the
// largest double: added to it, the sum's high word rounds to infinity.
const Real_case operations[] = {
    {"largest + half its ulp", [] { return __ZUNf90_dd_PLUS_dd(huge, 0, 0x1p970, 0); },
     [] { return Q(huge) + Q(0x1p970); }, 104},
    {"-largest - half its ulp", [] { return __ZUNf90_dd_PLUS_dd(-huge, 0, -0x1p970, 0); },
     [] { return -Q(huge) - Q(0x1p970); }, 104},
    {"largest + just under half its ulp", [] { return __ZUNf90_dd_PLUS_dd(huge, 0, 0x1.fffffffffffffp969, 0); },
     [] { return Q(huge) + Q(0x1.fffffffffffffp969); }, 104},
    {"low words carry the sum over",
     [] { return __ZUNf90_dd_PLUS_dd(huge, 0x1p969, 0x1p969, 0x1p916); },
     [] { return dd_value(huge, 0x1p969) + dd_value(0x1p969, 0x1p916); }, 104},
    {"largest + largest", [] { return __ZUNf90_dd_PLUS_dd(huge, 0, huge, 0); }, [] { return Q(huge) * 2; }, 104},
    {"largest + a double", [] { return __ZUNf90_dd_PLUS_d(huge, 0, 0x1p970); },
     [] { return Q(huge) + Q(0x1p970); }, 104},
    {"-largest + a negative double", [] { return __ZUNf90_dd_PLUS_d(-huge, -0x1p969, -huge); },
     [] { return -Q(huge) * 2 - Q(0x1p969); }, 104},
    {"largest - -largest", [] { return __ZUNf90_dd_MINUS_dd(huge, 0, -huge, 0); }, [] { return Q(huge) * 2; }, 104},
    {"-largest - half its ulp, difference", [] { return __ZUNf90_dd_MINUS_dd(-huge, 0, 0x1p970, 0); },
     [] { return -Q(huge) - Q(0x1p970); }, 104},
    {"largest - largest/2", [] { return __ZUNf90_dd_MINUS_dd(huge, 0, -huge / 2, 0); },
     [] { return Q(huge) * 1.5; }, 104},
    {"2**512 squared by product", [] { return __ZUNf90_dd_TIMES_dd(0x1p512, 0, 0x1p512, 0); },
     [] { return Q(0x1p512) * Q(0x1p512); }, 104},
    {"-2**512 times 2**512 + low", [] { return __ZUNf90_dd_TIMES_dd(-0x1p512, 0, 0x1p512, 0x1p458); },
     [] { return -Q(0x1p512) * dd_value(0x1p512, 0x1p458); }, 104},
    {"largest square by product",
     [] { return __ZUNf90_dd_TIMES_dd(0x1.fffffffffffffp511, 0, 0x1.fffffffffffffp511, 0); },
     [] { return Q(0x1.fffffffffffffp511) * Q(0x1.fffffffffffffp511); }, 104},
    {"the low word carries the product over", [] { return __ZUNf90_dd_TIMES_dd(huge, 0, 1, 0x1p-53); },
     [] { return Q(huge) * dd_value(1, 0x1p-53); }, 104},
    {"1e300 * 1e300 with low words", [] { return __ZUNf90_dd_TIMES_dd(1e300, 1e283, -1e300, 1e284); },
     [] { return dd_value(1e300, 1e283) * dd_value(-1e300, 1e284); }, 104},
    {"product by a double", [] { return __ZUNf90_dd_TIMES_d(0x1p512, 0, -0x1p512); },
     [] { return -Q(0x1p512) * Q(0x1p512); }, 104},
    {"product by a double below the top", [] { return __ZUNf90_dd_TIMES_d(huge / 4, 0, 3.99); },
     [] { return Q(huge / 4) * Q(3.99); }, 104},
    {"square of 2**512", [] { return __ZUNf90_dd_squared(0x1p512, 0); }, [] { return Q(0x1p512) * Q(0x1p512); }, 104},
    {"square of -2**512", [] { return __ZUNf90_dd_squared(-0x1p512, 0); }, [] { return Q(0x1p512) * Q(0x1p512); }, 104},
    {"largest square", [] { return __ZUNf90_dd_squared(-0x1.fffffffffffffp511, 0); },
     [] { return Q(0x1.fffffffffffffp511) * Q(0x1.fffffffffffffp511); }, 104},
    {"exact product of two doubles", [] { return __ZUNf90_ddprod_d_d(-1e300, 1e300); },
     [] { return -Q(1e300) * Q(1e300); }, 104},
    {"quotient by one half", [] { return __ZUNf90_dd_DIVIDE_dd(huge, 0, 0.5, 0); }, [] { return Q(huge) * 2; }, 104},
    {"negative quotient by one half", [] { return __ZUNf90_dd_DIVIDE_dd(-huge, 0, 0.5, 0); },
     [] { return -Q(huge) * 2; }, 104},
    {"quotient by one", [] { return __ZUNf90_dd_DIVIDE_dd(huge, 0x1p969, 1, 0); },
     [] { return dd_value(huge, 0x1p969); }, 104},
    {"quotient by 2**-1024", [] { return __ZUNf90_dd_DIVIDE_dd(1, 0, 0x1p-1024, 0); },
     [] { return Q(0x1p512) * Q(0x1p512); }, 104},
    {"quotient by the least subnormal", [] { return __ZUNf90_dd_DIVIDE_dd(3, 0, -0x1p-1074, 0); },
     [] { return -Q(3) / Q(0x1p-1074); }, 104},
    {"quotient below 1 by 2**-1024", [] { return __ZUNf90_dd_DIVIDE_dd(-0.75, 0, 0x1p-1024, 0); },
     [] { return -Q(0.75) * Q(0x1p512) * Q(0x1p512); }, 104},
    {"quotient by 2**-1023", [] { return __ZUNf90_dd_DIVIDE_dd(1, 0, 0x1p-1023, 0); },
     [] { return Q(0x1p1023); }, 104},
    {"a dividend near HUGE with a tiny low word, by a divisor near 2**969",
     [] { return __ZUNf90_dd_DIVIDE_dd(1e308, 1e-320, 3e291, 0); },
     [] { return dd_value(1e308, 1e-320) / Q(3e291); }, 104},
    {"quotient by a double", [] { return __ZUNf90_dd_DIVIDE_d(huge, 0, -0.5); }, [] { return -Q(huge) * 2; }, 104},
    {"quotient by a small double", [] { return __ZUNf90_dd_DIVIDE_d(1, 0, 0x1p-1030); },
     [] { return Q(1) / Q(0x1p-1030); }, 104},
    {"reciprocal of 2**-1024", [] { return __ZUNf90_dd_reciprocal(0x1p-1024, 0); },
     [] { return Q(0x1p512) * Q(0x1p512); }, 104},
    {"reciprocal of -2**-1030", [] { return __ZUNf90_dd_reciprocal(-0x1p-1030, 0); },
     [] { return -Q(1) / Q(0x1p-1030); }, 104},
    {"reciprocal of 2**-1023", [] { return __ZUNf90_dd_reciprocal(0x1p-1023, 0); }, [] { return Q(0x1p1023); }, 104},
    {"2**1024", [] { return __ZUNf90_dd_pow_i4(2, 0, 1024); }, [] { return Q(0x1p512) * Q(0x1p512); }, 100},
    {"2**1023", [] { return __ZUNf90_dd_pow_i4(2, 0, 1023); }, [] { return Q(0x1p1023); }, 100},
    {"(-2)**1025", [] { return __ZUNf90_dd_pow_i4(-2, 0, 1025); }, [] { return -Q(0x1p1023) * 4; }, 100},
    {"(-2)**1024", [] { return __ZUNf90_dd_pow_i4(-2, 0, 1024); }, [] { return Q(0x1p1023) * 2; }, 100},
    {"10**309", [] { return __ZUNf90_dd_pow_i4(10, 0, 309); }, [] { return powq(10, 309); }, 95},
    {"10**308", [] { return __ZUNf90_dd_pow_i4(10, 0, 308); }, [] { return powq(10, 308); }, 95},
    {"0.5**-1024", [] { return __ZUNf90_dd_pow_i4(0.5, 0, -1024); }, [] { return Q(0x1p512) * Q(0x1p512); }, 100},
    {"(-0.5)**-1025", [] { return __ZUNf90_dd_pow_i4(-0.5, 0, -1025); }, [] { return -Q(0x1p1023) * 4; }, 100},
    {"2**1024.5", [] { return __ZUNf90_dd_pow_dd(2, 0, 1024.5, 0); }, [] { return powq(2, Q(1024.5)); }, 95},
    {"2**1023.99", [] { return __ZUNf90_dd_pow_dd(2, 0, 1023.99, 0); }, [] { return powq(2, Q(1023.99)); }, 95},
    {"0.5**-1024.5", [] { return __ZUNf90_dd_pow_dd(0.5, 0, -1024.5, 0); }, [] { return powq(2, Q(1024.5)); }, 95},
    {"10**308.25", [] { return __ZUNf90_dd_pow_dd(10, 0, 308.25, 0); }, [] { return powq(10, Q(308.25)); }, 95},
    {"hypot of two largest", [] { return __ZUNf90_hypot_dd(huge, 0, -huge, 0); },
     [] { return Q(huge) * sqrtq(2); }, 104},
    {"hypot just inside the range", [] { return __ZUNf90_hypot_dd(huge * 0.7, 0x1p968, huge * 0.7, 0); },
     [] { return hypotq(dd_value(huge * 0.7, 0x1p968), Q(huge * 0.7)); }, 104},
    {"the next value above the largest with the widest low word",
     [] { return __ZUNf90_nearest_dd(huge, 0x1.fffffffffffffp969, 1); },
     [] { return Q(huge) + Q(0x1p970); }, 104},
    {"the next value above the largest with a low word of 2**968",
     [] { return __ZUNf90_nearest_dd(huge, 0x1p968, 1); },
     [] { return Q(huge) + Q(0x1p968) + Q(0x1p916); }, 104},
    {"square root of the largest", [] { return __ZUNf90_sqrt_dd(huge, 0x1p969); },
     [] { return sqrtq(dd_value(huge, 0x1p969)); }, 104},
};

// The functions at their overflow thresholds: EXP at ln HUGE, COSH and SINH
// at ln(2 HUGE), GAMMA above its limit 171.624 and near zero, where it is
// about 1/x.
const Real_case functions[] = {
    {"exp 709.78", [] { return __ZUNf90_exp_dd(709.78, 0); }, [] { return expq(Q(709.78)); }, 100},
    {"exp 709.783", [] { return __ZUNf90_exp_dd(709.783, 0); }, [] { return expq(Q(709.783)); }, 100},
    {"exp just past ln HUGE by its low word",
     [] { return __ZUNf90_exp_dd(709.782712893384, 0x1p-44); },
     [] { return expq(dd_value(709.782712893384, 0x1p-44)); }, 100},
    {"exp 800", [] { return __ZUNf90_exp_dd(800, 0); }, [] { return expq(Q(800)); }, 100},
    {"cosh 710.475", [] { return __ZUNf90_cosh_dd(710.475, 0); }, [] { return coshq(Q(710.475)); }, 100},
    {"cosh -710.475", [] { return __ZUNf90_cosh_dd(-710.475, 0); }, [] { return coshq(Q(710.475)); }, 100},
    {"cosh 710.4759", [] { return __ZUNf90_cosh_dd(710.4759, 0); }, [] { return coshq(Q(710.4759)); }, 100},
    {"cosh -710.4759", [] { return __ZUNf90_cosh_dd(-710.4759, 0); }, [] { return coshq(Q(710.4759)); }, 100},
    {"cosh 711", [] { return __ZUNf90_cosh_dd(711, 0); }, [] { return coshq(Q(711)); }, 100},
    {"cosh -711", [] { return __ZUNf90_cosh_dd(-711, 0); }, [] { return coshq(Q(711)); }, 100},
    {"sinh 710.475", [] { return __ZUNf90_sinh_dd(710.475, 0); }, [] { return sinhq(Q(710.475)); }, 100},
    {"sinh -710.475", [] { return __ZUNf90_sinh_dd(-710.475, 0); }, [] { return sinhq(Q(-710.475)); }, 100},
    {"sinh 710.4759", [] { return __ZUNf90_sinh_dd(710.4759, 0); }, [] { return sinhq(Q(710.4759)); }, 100},
    {"sinh -710.4759", [] { return __ZUNf90_sinh_dd(-710.4759, 0); }, [] { return sinhq(Q(-710.4759)); }, 100},
    {"sinh -720", [] { return __ZUNf90_sinh_dd(-720, 0); }, [] { return sinhq(Q(-720)); }, 100},
    {"gamma 171.624", [] { return __ZUNf90_gamma_dd(171.624, 0); }, [] { return tgammaq(Q(171.624)); }, 95},
    {"gamma 171.6244", [] { return __ZUNf90_gamma_dd(171.6244, 0); }, [] { return tgammaq(Q(171.6244)); }, 95},
    {"gamma 200", [] { return __ZUNf90_gamma_dd(200, 0); }, [] { return tgammaq(Q(200)); }, 95},
    {"gamma 5.6e-309", [] { return __ZUNf90_gamma_dd(5.6e-309, 0); }, [] { return tgammaq(Q(5.6e-309)); }, 95},
    {"gamma 5.5e-309", [] { return __ZUNf90_gamma_dd(5.5e-309, 0); }, [] { return tgammaq(Q(5.5e-309)); }, 95},
    {"gamma -5.6e-309", [] { return __ZUNf90_gamma_dd(-5.6e-309, 0); }, [] { return tgammaq(Q(-5.6e-309)); }, 95},
    {"gamma -5.5e-309", [] { return __ZUNf90_gamma_dd(-5.5e-309, 0); }, [] { return tgammaq(Q(-5.5e-309)); }, 95},
};

// Runs one row. For "largest + half its ulp" the reference equals the bound, so the result must be
// (inf, +0) with overflow raised. For "largest + just under half its ulp" it lies 2**917 below the
// bound, so the result must be finite to 104 bits with overflow clear.
void check(const Real_case &c)
{
    DDReal got{};
    // Only the routine under test runs inside flags_of. The reference is computed afterwards, so
    // flags raised by the quad arithmetic are not charged to the routine.
    int flags = flags_of([&] { got = c.f(); });
    Q want = c.want();
    // The scale is the magnitude of the reference itself, which makes this a plain relative error.
    expect_part(got, want, fabsq(want), c.bits, c.what);
    // The flag expectation comes from the same predicate that expect_part uses for the words, so
    // the two checks cannot disagree about which side of the threshold a row is on.
    expect_flags(flags, overflows(want), c.what);
}

TEST(DoubleDoubleOverflow, OperationsAtTheTopOfTheRange)
{
    for (const Real_case &c : operations) check(c);
}

TEST(DoubleDoubleOverflow, FunctionsAtTheirThresholds)
{
    for (const Real_case &c : functions) check(c);
}

// An infinite operand gives the infinity that the IEEE operation gives,
// with a +0 low word and no flag; an infinity less an infinity stays a NaN.
TEST(DoubleDoubleOverflow, InfiniteOperands)
{
    // The reference here is a double and not a quad, because the expected high words are only
    // infinities or NaN. Several rows give the finite operand a nonzero low word, so that the
    // infinity also meets a nonzero tail in the error terms.
    const struct {
        const char *what;
        DDReal (*f)();
        double want;
    } cases[] = {
        {"inf + 1", [] { return __ZUNf90_dd_PLUS_dd(inf, 0, 1, 1e-17); }, inf},
        {"1 + -inf", [] { return __ZUNf90_dd_PLUS_d(1, 1e-17, -inf); }, -inf},
        {"inf - 1", [] { return __ZUNf90_dd_MINUS_dd(inf, 0, 1, 0); }, inf},
        {"inf * -3", [] { return __ZUNf90_dd_TIMES_dd(inf, 0, -3, 1e-16); }, -inf},
        {"3 * inf", [] { return __ZUNf90_dd_TIMES_d(3, 1e-16, inf); }, inf},
        {"inf squared", [] { return __ZUNf90_dd_squared(-inf, 0); }, inf},
        {"inf / 3", [] { return __ZUNf90_dd_DIVIDE_dd(inf, 0, 3, 0); }, inf},
        {"-inf / 3 by a double", [] { return __ZUNf90_dd_DIVIDE_d(-inf, 0, 3); }, -inf},
        {"inf ** 3", [] { return __ZUNf90_dd_pow_i4(inf, 0, 3); }, inf},
        {"sqrt inf", [] { return __ZUNf90_sqrt_dd(inf, 0); }, inf},
        {"inf - inf", [] { return __ZUNf90_dd_MINUS_dd(inf, 0, inf, 0); }, NAN},
        {"inf * 0", [] { return __ZUNf90_dd_TIMES_dd(inf, 0, 0, 0); }, NAN},
    };
    for (const auto &c : cases) {
        DDReal got{};
        int flags = flags_of([&] { got = c.f(); });
        // NaN needs its own branch because it compares unequal even to itself. These rows, inf -
        // inf and inf * 0, are invalid operations in IEEE arithmetic, so here the invalid flag is
        // required, the opposite of what expect_flags asks. The low word is left unchecked.
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(got.hi)) << c.what << " " << text(got);
            EXPECT_NE(flags & FE_INVALID, 0) << c.what;
            continue;
        }
        EXPECT_EQ(got.hi, c.want) << c.what << " " << text(got);
        EXPECT_EQ(std::bit_cast<uint64_t>(got.lo), 0u) << c.what << " " << text(got);
        // This is stricter than expect_flags: no reported flag is tolerated, because an operation
        // on an infinity that yields an infinity is exact and is not an overflow.
        EXPECT_EQ(flags, 0) << c.what << ": " << flag_names(flags);
    }
}

// The complex counterpart of Real_case. The one bits value applies to both parts, each measured
// against the scale that the test loop derives from the finite parts.
struct Complex_case {
    const char *what;
    DDComplex (*f)();
    __complex128 (*want)();
    double bits;
};

// Builds a value whose low words are zero. An argument such as 709.78 is thus the nearest double,
// and the reference widens that same double, so both sides work on the identical input and the
// decimal rounding does not count as error.
DDComplex ddc(double re, double im) { return DDComplex{{re, 0}, {im, 0}}; }
// The parts are stored one by one instead of being formed as re + im * i, so no arithmetic touches
// them and a signed zero or a very large part arrives unchanged.
__complex128 cq(Q re, Q im)
{
    __complex128 z;
    __real__ z = re;
    __imag__ z = im;
    return z;
}
// Adapts the routines that take their argument by pointer, which need a named object to point to.
// The routine is a template argument, so the lambdas in the table can use this without capturing
// anything.
template <DDComplex (*F)(const DDComplex *)> DDComplex at(double re, double im)
{
    DDComplex z = ddc(re, im);
    return F(&z);
}

// The complex forms: the exponential and the trigonometric and hyperbolic
// functions where e**|t|/2 passes HUGE (with a part that stays finite, or
// is an exact zero, beside an overflowing one, and parts that a factor
// below 1 keeps finite), integer powers whose squares overflow, quotients
// scaled back beyond HUGE, and a complex power whose modulus overflows.
const Complex_case complex_cases[] = {
    {"exp(709.78 + 0i)", [] { return at<__ZUNf90_exp_ddc>(709.78, 0); }, [] { return cexpq(cq(709.78, 0)); }, 100},
    {"exp(709.79 + 0i)", [] { return at<__ZUNf90_exp_ddc>(709.79, 0); }, [] { return cexpq(cq(709.79, 0)); }, 100},
    {"exp(710 + 1i)", [] { return at<__ZUNf90_exp_ddc>(710, 1); }, [] { return cexpq(cq(710, 1)); }, 100},
    {"exp(710 - 1i)", [] { return at<__ZUNf90_exp_ddc>(710, -1); }, [] { return cexpq(cq(710, -1)); }, 100},
    {"exp(709.8 + 3i)", [] { return at<__ZUNf90_exp_ddc>(709.8, 3); }, [] { return cexpq(cq(709.8, 3)); }, 100},
    {"exp(711 + 2i)", [] { return at<__ZUNf90_exp_ddc>(711, 2); }, [] { return cexpq(cq(711, 2)); }, 100},
    {"sinh(710.475 + 0i)", [] { return at<__ZUNf90_sinh_ddc>(710.475, 0); }, [] { return csinhq(cq(710.475, 0)); }, 100},
    {"sinh(710.4759 + 0i)", [] { return at<__ZUNf90_sinh_ddc>(710.4759, 0); },
     [] { return csinhq(cq(710.4759, 0)); }, 100},
    {"sinh(-710.4759 + 0.5i)", [] { return at<__ZUNf90_sinh_ddc>(-710.4759, 0.5); },
     [] { return csinhq(cq(-710.4759, 0.5)); }, 100},
    {"cosh(710.475 + 1i)", [] { return at<__ZUNf90_cosh_ddc>(710.475, 1); }, [] { return ccoshq(cq(710.475, 1)); }, 100},
    {"cosh(-710.4759 + 0.5i)", [] { return at<__ZUNf90_cosh_ddc>(-710.4759, 0.5); },
     [] { return ccoshq(cq(-710.4759, 0.5)); }, 100},
    {"sin(1 + 710.4759i)", [] { return at<__ZUNf90_sin_ddc>(1, 710.4759); }, [] { return csinq(cq(1, 710.4759)); }, 100},
    {"sin(-1 - 711i)", [] { return at<__ZUNf90_sin_ddc>(-1, -711); }, [] { return csinq(cq(-1, -711)); }, 100},
    {"cos(2 + 711i)", [] { return at<__ZUNf90_cos_ddc>(2, 711); }, [] { return ccosq(cq(2, 711)); }, 100},
    {"cos(2 + 710.475i)", [] { return at<__ZUNf90_cos_ddc>(2, 710.475); }, [] { return ccosq(cq(2, 710.475)); }, 100},
    {"(1e200 + 1e200i)**3", [] { return __ZUNf90_ddc_pow_i4(3, ddc(1e200, 1e200)); },
     [] { return cq(-Q(2e200) * Q(1e200) * Q(1e200), Q(2e200) * Q(1e200) * Q(1e200)); }, 100},
    {"(-1e103 + 0i)**3", [] { return __ZUNf90_ddc_pow_i4(3, ddc(-1e103, 0)); },
     [] { return cq(-Q(1e103) * Q(1e103) * Q(1e103), 0); }, 100},
    {"(1e102 + 0i)**3", [] { return __ZUNf90_ddc_pow_i4(3, ddc(1e102, 0)); },
     [] { return cq(Q(1e102) * Q(1e102) * Q(1e102), 0); }, 100},
    {"(huge + 0i)/(0.5 + 0i)", [] { return __ZUNf90_ddc_DIVIDE_ddc(ddc(huge, 0), ddc(0.5, 0)); },
     [] { return cq(Q(huge) * 2, 0); }, 100},
    {"(huge + 0i)/(0 + 0.5i)", [] { return __ZUNf90_ddc_DIVIDE_ddc(ddc(huge, 0), ddc(0, 0.5)); },
     [] { return cq(0, -Q(huge) * 2); }, 100},
    {"(1e308 - 1e308i)/(1e-10 + 0i)", [] { return __ZUNf90_ddc_DIVIDE_ddc(ddc(1e308, -1e308), ddc(1e-10, 0)); },
     [] { return cq(Q(1e308) / Q(1e-10), -Q(1e308) / Q(1e-10)); }, 100},
    {"(huge/2 + 0i)/(0.5 + 0i)", [] { return __ZUNf90_ddc_DIVIDE_ddc(ddc(huge / 2, 0), ddc(0.5, 0)); },
     [] { return cq(Q(huge), 0); }, 100},
    {"(10 + 0i)**(309.5 + 0i)", [] { return __ZUNf90_ddc_pow_ddc(ddc(10, 0), ddc(309.5, 0)); },
     [] { return cq(powq(10, Q(309.5)), 0); }, 95},
    {"(10 + 0i)**(308.25 + 0i)", [] { return __ZUNf90_ddc_pow_ddc(ddc(10, 0), ddc(308.25, 0)); },
     [] { return cq(powq(10, Q(308.25)), 0); }, 95},
};

// The real and imaginary parts may fall on different sides of the threshold, so each is judged on
// its own. In exp(709.8 + 3i) the modulus is about 1.829e308: the real part, about -1.811e308,
// overflows, while the imaginary part, about 2.58e307, must stay finite and accurate.
TEST(DoubleDoubleComplexOverflow, AtTheThresholds)
{
    for (const Complex_case &c : complex_cases) {
        DDComplex got{};
        int flags = flags_of([&] { got = c.f(); });
        __complex128 want = c.want();
        Q re = __real__ want, im = __imag__ want;
        // The scale is the larger of the finite parts, so the smaller part may carry an error in
        // proportion to the larger one. For cosh(710.475 + 1i) the parts are about 9.7e307 and
        // 1.51e308, and both are measured against the second. If both parts overflow the scale
        // stays 0, which does no harm because expect_part returns before using it.
        Q scale = 0;
        // An overflowing part is left out because its size would loosen the bound on the finite
        // part beside it.
        if (!overflows(re)) scale = fabsq(re);
        if (!overflows(im)) scale = fmaxq(scale, fabsq(im));
        expect_part(got.re, re, scale, c.bits, std::string(c.what) + " real part");
        expect_part(got.im, im, scale, c.bits, std::string(c.what) + " imaginary part");
        // One overflowing part is enough to require the flag, and the flag must be clear when both
        // parts are finite.
        expect_flags(flags, overflows(re) || overflows(im), c.what);
    }
}

} // namespace
