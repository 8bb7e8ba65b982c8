#!/usr/bin/env python3
"""Constants of the double-double exponential and logarithms.

Each constant is the double (or the double-double: the nearest double and
the nearest double to the remainder) nearest to its defining value,
computed with mpmath at 400 bits.  The rational coefficients of the
logarithm's fit are given by their decimal texts (every text reads back as
the double it was written from); the script checks that the fit keeps its
error bound and that R(0) = 1/12.

    python3 make_dd_exp_log_constants.py > ../dd_exp_log_constants.inc
"""
import struct

import mpmath
from mpmath import mp, mpf

mp.prec = 400


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def nearest(v):
    return float(v)  # mpmath rounds to nearest when converting


def dd(v):
    h = nearest(v)
    return h, nearest(v - mpf(h))


LN2 = mpmath.log(2)
out = []


def emit(name, value, comment):
    if comment:
        out.append("// %s" % comment)
    out.append("constexpr double %s = std::bit_cast<double>(uint64_t(0x%016X));  // %r" % (name, bits(value), value))


# Exponential.
over = nearest(mpmath.log(mpf(2) ** 1024 * (1 - mpf(2) ** -53)))
if mpmath.exp(mpf(over)) > mpf(2) ** 1024 * (1 - mpf(2) ** -53):
    over = from_bits(bits(over) - 1)
emit("EXP_OVERFLOW", over, "largest double whose exponential is finite, below log(largest double)")
assert bits(over) == 0x40862E42FEFA39EF
under = nearest(-2046 * LN2)
emit("EXP_UNDERFLOW", under, "-2046 ln 2: below it the exponential is zero")
assert bits(under) == 0xC09628B76E3A7B61
l1, l2 = dd(1 / LN2)
emit("INV_LN2_HI", l1, "1/ln 2, high part")
emit("INV_LN2_LO", l2, "1/ln 2, low part")
assert (bits(l1), bits(l2)) == (0x3FF71547652B82FE, 0x3C7777D0FFDA0D24)
c1 = nearest(LN2)
c2 = nearest(LN2 - c1)
c3 = nearest(LN2 - c1 - c2)
emit("LN2_C1", c1, "ln 2 in three parts")
emit("LN2_C2", c2, "")
emit("LN2_C3", c3, "")
assert (bits(c1), bits(c2), bits(c3)) == (0x3FE62E42FEFA39EF, 0x3C7ABC9E3B39803F, 0x3907B57A079A1934)

# Logarithm.
h = 22713.0 / 32768.0
assert mpf(h) == mpmath.floor(LN2 * 32768) / 32768
emit("LN2_HEAD", h, "ln 2 cut to 15 significant bits (exact in products with exponents)")
t1, t2 = dd(LN2 - mpf(h))
emit("LN2_TAIL_HI", t1, "ln 2 - LN2_HEAD as a double-double")
emit("LN2_TAIL_LO", t2, "")
assert (bits(t1), bits(t2)) == (0x3EB7F7D1CF79ABCA, 0xBB3C4C67FC0D0951)
lo_bound = nearest(1 / mpmath.sqrt(2))
hi_bound = nearest(mpmath.sqrt(2))
emit("SQRT_HALF", lo_bound, "reduction bounds of the logarithm: 1/sqrt 2 and sqrt 2")
emit("SQRT_TWO", hi_bound, "")
assert (bits(lo_bound), bits(hi_bound)) == (0x3FE6A09E667F3BCD, 0x3FF6A09E667F3BCD)
g1, g2 = dd(1 / mpmath.log(10))
emit("LOG10_E_HI", g1, "log10(e) as a double-double")
emit("LOG10_E_LO", g2, "")
assert (bits(g1), bits(g2)) == (0x3FDBCB7B1526E50E, 0x3C695355BAAAFAD3)

out.append("")
out.append("// Series of log x = 2 atanh(u/2) near 1: c_k = 1/((2k+1) 4**k).")
out.append("constexpr DDReal NEAR_ONE_SERIES[5] = {")
for k in range(1, 6):
    ch, cl = dd(mpf(1) / ((2 * k + 1) * 4 ** k))
    out.append("    {std::bit_cast<double>(uint64_t(0x%016X)), std::bit_cast<double>(uint64_t(0x%016X))},  // 1/%d"
               % (bits(ch), bits(cl), (2 * k + 1) * 4 ** k))
out.append("};")
emit("NEAR_ONE_C6", nearest(mpf(1) / 53248), "c_6 = 1/53248, a double only")

# The rational fit of (2 atanh(u/2) - u)/u**3 in w = u**2.
A = [("141813.4209872193", "-1.4533069713315584e-11"),
     ("-89772.57995689736", "6.770178444207823e-12"),
     ("20488.198927952788", "-1.3480854228598977e-12"),
     ("-2024.301798136027", "-9.331031267570086e-14"),
     ("80.57002716646055", "5.645956641855347e-15"),
     ("-0.8828896441624935", "5.3570034242261254e-17")]
B = [("1701761.0518466313", "-5.798151473285179e-11"),
     ("-1332535.117259763", "2.0090175444033512e-11"),
     ("400155.7694070774", "-3.9170978429107305e-12"),
     ("-57485.42087379435", "2.2027097973796977e-12"),
     ("3998.5267509800074", "3.857730096335017e-15"),
     ("-118.6359407982898", "-4.849602260399296e-15")]
A = [(float(a), float(b)) for a, b in A]
B = [(float(a), float(b)) for a, b in B]
for hh, ll in A + B:
    assert abs(ll) <= abs(hh) * 2.0 ** -53
Am = [mpf(a) + mpf(b) for a, b in A]
Bm = [mpf(a) + mpf(b) for a, b in B] + [mpf(1)]
assert abs(Am[0] / Bm[0] - mpf(1) / 12) < mpf(10) ** -30


def fit(w):
    return mpmath.polyval(Am[::-1], w) / mpmath.polyval(Bm[::-1], w)


def target(w):
    if w == 0:
        return mpf(1) / 12
    u = mpmath.sqrt(w)
    return (2 * mpmath.atanh(u / 2) - u) / u ** 3


wmax = (2 * (mpmath.sqrt(2) - 1) / (mpmath.sqrt(2) + 1)) ** 2


def log_error(w):
    # The fit's error carried into log y = u + u**3 R, relative to log y.
    u = mpmath.sqrt(w)
    return abs(u ** 3 * (fit(w) - target(w)) / (2 * mpmath.atanh(u / 2)))


worst = max(log_error(w) for w in mpmath.linspace(wmax / 400, wmax, 400))
assert worst < mpf("3e-35"), worst
out.append("")
out.append("// Rational fit of (2 atanh(u/2) - u)/u**3 in w = u**2 for w up to 0.1178")
out.append("// (error carried into the logarithm below %s of it): numerator and" % mpmath.nstr(worst, 2))
out.append("// monic denominator, coefficients from the constant term up.")
for name, coeffs in (("LOG_FIT_NUMERATOR", A), ("LOG_FIT_DENOMINATOR", B)):
    out.append("constexpr DDReal %s[%d] = {" % (name, len(coeffs)))
    for hh, ll in coeffs:
        out.append("    {std::bit_cast<double>(uint64_t(0x%016X)), std::bit_cast<double>(uint64_t(0x%016X))},  // %r"
                   % (bits(hh), bits(ll), hh))
    out.append("};")

print("// Generated by tools/make_dd_exp_log_constants.py; do not edit.")
print("\n".join(out))
