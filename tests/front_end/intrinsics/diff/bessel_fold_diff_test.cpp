// BESSEL_JN and BESSEL_YN against gfortran 12's own constant folding
// (bessel_fold_golden.inc, written by
// front_end/tools/make_bessel_fold_golden.py): the elemental form (N, X)
// and the transformational form (N1, N2, X), REAL(4) and REAL(8), each
// folded through the whole check and fold of the reference.
//
// A value agrees when it lies within the bound of gfortran's, in units of
// the last place of the kind taken at the function's local size (the
// value, or where the function oscillates the modulus of J_n and Y_n, so
// that an element next to a zero is not measured against its own tiny
// magnitude).  The bounds: single 4 units in both forms; double 48 units
// in the elemental form and 32 in the transformational one, the accuracy
// of the run-time library's double routines at high orders (up to 43
// units from libquadmath, at BESSEL_YN(100, 0.1)).  An element beyond the
// bound must lie within it of libquadmath's value (jnq, ynq): then it is
// gfortran's error, which its single-precision transformational form
// makes up to several hundred units near the zeros.
// Refusals: both refuse the pole of BESSEL_YN and its overflow (4432
// here); gfortran also refuses a BESSEL_JN result that underflows its
// kind, which this system folds (to zero or a subnormal, with its
// underflow warning 4299).  Each difference is held by its count.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_reference.h"
#include "intrinsics/folding.h"

using namespace fold_driver;

namespace {

struct Golden_bessel {
    const char *function;
    char form;  // 'E' (N, X) or 'T' (N1, N2, X)
    int kind;
    int64_t n1;
    int64_t n2;
    uint64_t x;
    int diagnostic;
    int n_out;
    uint64_t out[41];
};
const Golden_bessel golden[] = {
#include "bessel_fold_golden.inc"
};

constexpr int GFORTRAN_REFUSED = 6;

// The bound per kind, in units of the last place of gfortran's value (or
// of the libquadmath value for a row gfortran has wrong).
double bound(int kind, char form)
{
    if (kind == 4) return 4.0;
    return form == 'E' ? 48.0 : 32.0;
}

class BesselGolden : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        inisym_();
    }
};

double value_of(uint64_t bits, int kind)
{
    if (kind == 4) {
        float f;
        const uint32_t b = uint32_t(bits);
        std::memcpy(&f, &b, 4);
        return f;
    }
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// The function's local size at (n, x): the value itself where it does not
// oscillate (x <= n), else the larger of the value and the modulus
// sqrt(J_n(x)**2 + Y_n(x)**2), so that an element near a zero of the
// function is measured against the size of its neighbourhood.
double local_size(int64_t n, double x)
{
    const __float128 j = jnq(int(n), __float128(x));
    const __float128 y = ynq(int(n), __float128(x));
    if (x <= double(n)) return 0.0;
    return double(sqrtq(j * j + y * y));
}

// The distance of a from b in units of the last place of the kind, taken
// at the larger of |b| and the local size.
double ulps_of(double a, double b, double size, int kind)
{
    const int digits = kind == 4 ? 24 : 53;
    const int min_exponent = kind == 4 ? -126 : -1022;
    const double m = std::max(std::fabs(b), size);
    const int e = m == 0 ? min_exponent : std::max(std::ilogb(m), min_exponent);
    return std::fabs(a - b) / std::ldexp(1.0, e - (digits - 1));
}

// The correctly rounded value of the kind from libquadmath.
double quad_value(bool jn, int64_t n, double x, int kind)
{
    const __float128 q = jn ? jnq(int(n), __float128(x)) : ynq(int(n), __float128(x));
    return kind == 4 ? double(float(q)) : double(q);
}

struct Outcome {
    int32_t status;
    std::vector<double> values;
};

Outcome fold_row(const Golden_bessel &g)
{
    Symbol *s = intrinsic_reference::intrinsic(g.function);
    const double x = value_of(g.x, g.kind);
    Inode xn = g.kind == 4 ? real_scalar(float(x)) : double_scalar(x);
    Inode ref = g.form == 'E'
                    ? intrinsic_reference::reference(s, {int_scalar(CD_INTEGER4, g.n1), xn})
                    : intrinsic_reference::reference(s, {int_scalar(CD_INTEGER4, g.n1),
                                                         int_scalar(CD_INTEGER4, g.n2), xn});
    Outcome o;
    o.status = evaluate_bessel_jnyn(s, ref, 1);
    if (o.status == 0) return o;
    EXPECT_TRUE(tree_node(ref)->flags & NODE_FLAG_CONSTANT) << g.function;
    if (g.form == 'E') {
        o.values.push_back(g.kind == 4 ? double(get_fscalar(ref)) : get_dscalar(ref));
        return o;
    }
    const int64_t n = g.n2 - g.n1 + 1;
    const unsigned char *p = static_cast<const unsigned char *>(get_valuep(ref));
    for (int64_t k = 0; k < n; ++k) {
        uint64_t bits = 0;
        std::memcpy(&bits, p + k * g.kind, size_t(g.kind));
        o.values.push_back(value_of(bits, g.kind));
    }
    return o;
}

TEST_F(BesselGolden, AgreesWithGfortran)
{
    struct Tally {
        int rows = 0, elements = 0, refused_both = 0, underflow_folded = 0, gfortran_wrong = 0;
        double largest = 0.0;          // against gfortran, rows within the bound
        double largest_vs_quad = 0.0;  // against libquadmath, every element
        double largest_gfortran = 0.0; // gfortran against libquadmath, every element
        std::string worst;             // the element of largest_vs_quad
    } tally[2][2];                     // [kind 4, 8][form E, T]
    for (const Golden_bessel &g : golden) {
        messages().clear();
        const bool jn = g.function[7] == 'J';
        Tally &t = tally[g.kind == 8][g.form == 'T'];
        ++t.rows;
        const std::string what = std::string(g.function) + (g.form == 'E' ? "(" : "(" + std::to_string(g.n1) + ", ") +
                                 std::to_string(g.form == 'E' ? g.n1 : g.n2) + ", " +
                                 std::to_string(value_of(g.x, g.kind)) + ") kind " + std::to_string(g.kind);
        const Outcome o = fold_row(g);
        if (g.diagnostic == GFORTRAN_REFUSED) {
            if (o.status == 0) {
                // The pole and the overflow of BESSEL_YN.
                EXPECT_EQ(numbers(), std::vector<int>{4432}) << what << " " << describe(messages());
                ++t.refused_both;
                continue;
            }
            // gfortran refuses an underflow that this system folds with its
            // warning; the values lie below the smallest normal number.
            ASSERT_TRUE(jn) << what;
            EXPECT_EQ(numbers(), std::vector<int>{4299}) << what << " " << describe(messages());
            const double tiny = g.kind == 4 ? 0x1p-126 : 0x1p-1022;
            bool below = false;
            for (double v : o.values) below = below || std::fabs(v) < tiny;
            EXPECT_TRUE(below) << what;
            ++t.underflow_folded;
            continue;
        }
        ASSERT_EQ(o.status, 1) << what << " " << describe(messages());
        ASSERT_EQ(int(o.values.size()), g.n_out) << what;
        for (int k = 0; k < g.n_out; ++k) {
            ++t.elements;
            const double theirs = value_of(g.out[k], g.kind);
            const double ours = o.values[size_t(k)];
            const int64_t order = g.n1 + (g.form == 'T' ? k : 0);
            const double x = value_of(g.x, g.kind);
            const double size = local_size(order, x);
            const double e = ulps_of(ours, theirs, size, g.kind);
            const double q = quad_value(jn, order, x, g.kind);
            const double ours_q = ulps_of(ours, q, size, g.kind);
            const double theirs_q = ulps_of(theirs, q, size, g.kind);
            if (ours_q > t.largest_vs_quad) {
                t.largest_vs_quad = ours_q;
                t.worst = what + " element " + std::to_string(k);
            }
            t.largest_gfortran = std::max(t.largest_gfortran, theirs_q);
            if (e <= bound(g.kind, g.form)) {
                t.largest = std::max(t.largest, e);
                continue;
            }
            // Beyond the bound of gfortran's value: gfortran's error when
            // this system is within the bound of libquadmath's.
            EXPECT_LE(ours_q, bound(g.kind, g.form)) << what << " element " << k << ": ours " << ours
                                                     << " gfortran " << theirs << " libquadmath " << q;
            ++t.gfortran_wrong;
        }
    }
    // The deliberate differences, by their counts: the underflows gfortran
    // refuses, and its transformational single-precision elements beyond
    // the bound (this system's are within one unit of libquadmath's).
    EXPECT_EQ(tally[0][0].underflow_folded + tally[1][0].underflow_folded, 16);
    EXPECT_EQ(tally[0][1].gfortran_wrong, 139);
    EXPECT_EQ(tally[0][0].gfortran_wrong + tally[1][0].gfortran_wrong + tally[1][1].gfortran_wrong, 0);
    for (int kind = 0; kind < 2; ++kind) {
        for (int form = 0; form < 2; ++form) {
            const Tally &t = tally[kind][form];
            std::printf("kind %d %s: %d rows, %d elements, largest error %.2f ulp; %d elements gfortran off "
                        "(largest from libquadmath: ours %.2f, gfortran %.2f ulp); %d refused by both; %d underflows "
                        "folded; farthest from libquadmath: %s\n",
                        kind ? 8 : 4, form ? "(N1, N2, X)" : "(N, X)", t.rows, t.elements, t.largest,
                        t.gfortran_wrong, t.largest_vs_quad, t.largest_gfortran, t.refused_both,
                        t.underflow_folded, t.worst.c_str());
        }
    }
}

}  // namespace
