// IEEE binary16 (the 2-byte real kind) and its conversions to and from
// single precision.  Half-precision values are computed in single precision:
// operands are widened exactly with HReal_to_float and results narrowed with
// float_to_HReal (current rounding mode) or float_to_HReal_rounded (an
// explicit rounding code).  Narrowing raises overflow, underflow and inexact
// as IEEE arithmetic would (tininess detected after rounding); a NaN operand
// raises nothing.

#include "zunf90.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cstdint>

namespace {

constexpr uint32_t HALF_SIGN = 0x8000;
constexpr uint32_t HALF_INFINITY = 0x7C00;
constexpr uint32_t HALF_LARGEST = 0x7BFF;   // 65504

constexpr uint32_t SINGLE_QUIET = 0x400000;

enum : int32_t {
    ROUND_NEAREST = 1,
    ROUND_TOWARD_ZERO = 2,
    ROUND_UPWARD = 3,
    ROUND_DOWNWARD = 4,
    ROUND_NEAREST_ALSO = 5,
    ROUND_NEAREST_AWAY = 6,
};

// Whether dropping the bits `rest` (below a half unit `half` of the kept
// part, whose last bit is `odd`) rounds the kept magnitude up by one unit.
bool rounds_up(int32_t code, bool negative, bool odd, uint32_t rest, uint32_t half)
{
    switch (code) {
    case ROUND_NEAREST:
    case ROUND_NEAREST_ALSO:
        return rest > half || (rest == half && odd);
    case ROUND_NEAREST_AWAY:
        return rest >= half;
    case ROUND_UPWARD:
        return rest != 0 && !negative;
    case ROUND_DOWNWARD:
        return rest != 0 && negative;
    default:
        return false;
    }
}

// The flags of an inexact narrowing are raised by an operation of the same
// kind on volatile operands, which sets exactly those flags: feraiseexcept
// rewrites the whole x87 environment and would cost more than the
// conversion itself.
void raise_inexact()
{
    volatile float one = 1.0f;
    volatile float sum = one + 0x1p-30f;
    (void)sum;
}

void raise_underflow_inexact()
{
    volatile float tiny = 0x1p-100f;
    volatile float product = tiny * tiny;
    (void)product;
}

void raise_overflow_inexact()
{
    volatile float huge = 0x1p100f;
    volatile float product = huge * huge;
    (void)product;
}

} // namespace

extern "C" {

float __ZUNf90_HReal_to_float(HReal h)
{
    uint32_t sign = h & HALF_SIGN;
    uint32_t field = (h >> 10) & 0x1F;
    uint32_t fraction = h & 0x3FF;
    if (field == 31) {
        // Infinities stay infinities; a NaN keeps fraction bits 0-8 in
        // place and its quiet bit (9) becomes the single's quiet bit.
        uint32_t bits = (sign << 16) | 0x7F800000u;
        if (fraction != 0) bits |= (fraction & 0x1FF) | ((fraction & 0x200) ? SINGLE_QUIET : 0);
        return std::bit_cast<float>(bits);
    }
    uint64_t m = fraction;
    if (field != 0) m = uint64_t(fraction + 0x400) << (field - 1);
    float value = float(m) * 0x1p-24f;   // exact: m has at most 11 significant bits
    return sign ? -value : value;
}

int32_t __ZUNf90_HReal_to_int(HReal h)
{
    uint32_t field = (h >> 10) & 0x1F;
    if (field == 31) {
        feraiseexcept(FE_INVALID);
        return INT32_MIN;
    }
    if (field < 15) return 0;
    int32_t m = int32_t((h & 0x3FF) + 0x400);
    if (field > 25)
        m <<= field - 25;   // at most 2047 * 32
    else
        m >>= 25 - field;
    return (h & HALF_SIGN) ? -m : m;
}

HReal __ZUNf90_float_to_HReal_rounded(int32_t code, float x)
{
    uint32_t u = std::bit_cast<uint32_t>(x);
    uint32_t sign = (u >> 16) & HALF_SIGN;
    bool negative = sign != 0;
    uint32_t field = (u >> 23) & 0xFF;
    uint32_t fraction = u & 0x7FFFFF;

    if (field == 0 && fraction == 0) return sign;
    if (field == 0xFF) {
        if (fraction == 0) return sign | HALF_INFINITY;
        // A NaN keeps fraction bits 0-8; bit 9 says whether it is quiet.
        // A payload that would vanish becomes 1 so that the result stays a
        // NaN.
        uint32_t payload = (fraction & 0x1FF) | ((fraction & SINGLE_QUIET) ? 0x200 : 0);
        if (payload == 0) payload = 1;
        return sign | HALF_INFINITY | payload;
    }

    // x = significand * 2**(field - 150).  Half values from 2**-14 keep 11
    // significant bits (13 of the single's 24 go); below 2**-14 the last
    // place is 2**-24 and one more bit goes for each binade lower.  From 25
    // dropped bits on everything lies below half of the last place.
    uint32_t significand = field ? (fraction | 0x800000) : fraction;
    uint32_t drop = 13;
    if (field < 113) drop = field == 0 ? 25 : 13 + std::min(113 - field, 12u);
    uint32_t half = 1u << (drop - 1);
    uint32_t kept = significand >> drop;
    uint32_t rest = significand & ((1u << drop) - 1);
    if (rounds_up(code, negative, kept & 1, rest, half)) kept++;

    // A carry out of the kept bits moves into the exponent field by itself;
    // half subnormals (and 0x400 reached by rounding up) need no exponent.
    uint32_t base = field >= 113 ? field - 113 : 0;
    uint32_t bits = (base << 10) + kept;

    if (bits >= HALF_INFINITY) {
        raise_overflow_inexact();
        bool to_largest = code == ROUND_TOWARD_ZERO || (code == ROUND_DOWNWARD && !negative) ||
                          (code == ROUND_UPWARD && negative);
        return sign | (to_largest ? HALF_LARGEST : HALF_INFINITY);
    }
    if (rest != 0) {
        // Tiny when x, rounded to 11 significant bits with an unbounded
        // exponent, lies below 2**-14.
        bool tiny = field < 112;
        if (field == 112) {
            uint32_t kept11 = significand >> 13;
            uint32_t rest11 = significand & 0x1FFF;
            if (rounds_up(code, negative, kept11 & 1, rest11, 0x1000)) kept11++;
            tiny = kept11 < 0x800;
        }
        if (tiny)
            raise_underflow_inexact();
        else
            raise_inexact();
    }
    return sign | bits;
}

HReal __ZUNf90_float_to_HReal(float x)
{
    int32_t code;
    switch (fegetround()) {
    case FE_TONEAREST:
        code = ROUND_NEAREST;
        break;
    case FE_DOWNWARD:
        code = ROUND_DOWNWARD;
        break;
    case FE_UPWARD:
        code = ROUND_UPWARD;
        break;
    case FE_TOWARDZERO:
        code = ROUND_TOWARD_ZERO;
        break;
    default:
        code = ROUND_NEAREST_ALSO;
        break;
    }
    return __ZUNf90_float_to_HReal_rounded(code, x) & 0xFFFF;
}
}
