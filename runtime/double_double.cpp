// Double-double arithmetic: a number is the unevaluated sum hi + lo of two
// doubles, lo being the rounding error of hi.  Every formula is evaluated
// one IEEE double operation at a time, in the order written (this file is
// compiled without contraction into fused multiply-adds), so that results
// agree bit for bit wherever they are computed.

#include "zunf90.h"

#include <bit>
#include <cstdint>

namespace {

// The splitting constant of Dekker's product, 2**27 + 1.
constexpr double SPLITTER = 134217729.0;

int exponent_field(double x)
{
    return int((std::bit_cast<uint64_t>(x) >> 52) & 0x7FF);
}

DDReal fast_two_sum(double s, double e)
{
    double h = s + e;
    double l = (s - h) + e;
    return DDReal{h, l};
}

} // namespace

extern "C" {

// The exact product x * y as hi + lo.  Operands near either end of the
// exponent range are scaled by 2**64 or 2**-64 first, so that neither the
// split halves nor the partial products overflow or underflow, and the
// result is scaled back.
DDReal __ZUNf90_ddprod_d_d(double x, double y)
{
    int ex = exponent_field(x);
    int ey = exponent_field(y);
    int k = 0;
    if (ex >= 1993) {
        if (ex == 2047) return DDReal{x * y, 0.0};
        x = x * 0x1p-64;
        ex -= 64;
        k = 1;
    } else if (ex < 54) {
        x = x * 0x1p64;
        k = -1;
    }
    if (ey >= 1994) {
        if (ey == 2047) return DDReal{x * y, 0.0};
        y = y * 0x1p-64;
        ey -= 64;
        k += 1;
    } else if (ey < 54) {
        y = y * 0x1p64;
        k -= 1;
    }
    if (ex + ey > 3067) {
        if (ex > ey)
            x = x * 0x1p-64;
        else
            y = y * 0x1p-64;
        k += 1;
    }

    double p = x * y;
    double t = x * SPLITTER;
    double xh = (x - t) + t;
    double xl = x - xh;
    t = SPLITTER * y;
    double yh = (y - t) + t;
    double yl = y - yh;
    double e = yl * xl + (yh * xl + ((xh * yh - p) + xh * yl));

    for (; k > 0; k--) {
        e = e * 0x1p64;
        p = p * 0x1p64;
    }
    for (; k < 0; k++) {
        e = e * 0x1p-64;
        p = p * 0x1p-64;
    }
    return DDReal{p, e};
}

DDReal __ZUNf90_dd_DIVIDE_d(double ah, double al, double b)
{
    double q = ah / b;
    DDReal pr = __ZUNf90_ddprod_d_d(b, q);
    double c = (((ah - pr.hi) - pr.lo) + al) / b;
    return fast_two_sum(q, c);
}
}
