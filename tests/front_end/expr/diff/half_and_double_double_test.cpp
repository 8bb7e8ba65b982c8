// Half-precision and double-double literals and operations through the
// expression driver against references outside the gfortran table: the
// compiler's _Float16 (a half literal is read as a double and rounded to
// single, then to half) and libquadmath's __float128 (a double-double value
// within 2**-104 of the quad result).
#include <gtest/gtest.h>

#include <quadmath.h>

#include <cmath>
#include <string>

#include "../expr_fixture.h"

namespace {

using namespace expr_fixture;

class Reference : public Expr {};

const char *const texts[] = {"0.1", "1.5", "3.14159", "65504.0", "6.1e-5", "2.0e-7", "1000.5", "0.333333",
                             "123.456", "7.0e-3"};

TEST_F(Reference, HalfLiteralsAndProductsAsFloat16)
{
    for (const char *a : texts) {
        Inode literal = build(std::string("(kind ") + a + " 2)");
        ASSERT_EQ(walk(literal), 1) << a << lines();
        const _Float16 want = _Float16(float(std::strtod(a, nullptr)));
        EXPECT_EQ(get_hscalar(literal), float(want)) << a;
        for (const char *b : texts) {
            recorded().clear();
            Inode product = build(std::string("(* (kind ") + a + " 2) (kind " + b + " 2))");
            const int ok = walk(product);
            const _Float16 ha = _Float16(float(std::strtod(a, nullptr)));
            const _Float16 hb = _Float16(float(std::strtod(b, nullptr)));
            const float exact = float(ha) * float(hb);  // exact in single
            const _Float16 p = _Float16(exact);
            // Beyond the half range: the overflow error.  Below it: a
            // warning, and zero.
            if (std::isinf(float(p))) {
                EXPECT_EQ(ok, 0) << a << " * " << b << lines();
                continue;
            }
            ASSERT_EQ(ok, 1) << a << " * " << b << lines();
            EXPECT_EQ(get_hscalar(product), float(p)) << a << " * " << b;
        }
    }
}

double relative(__float128 got, __float128 want)
{
    return want == 0 ? double(fabsq(got)) : double(fabsq((got - want) / want));
}

__float128 quad_of(Inode n)
{
    DDReal v = get_ddscalar(n);
    return __float128(v.hi) + __float128(v.lo);
}

TEST_F(Reference, DoubleDoubleLiteralsAndOperationsAsQuad)
{
    const double bound = std::ldexp(1.0, -104);
    for (const char *a : texts) {
        Inode literal = build(std::string("(kind ") + a + " 16)");
        ASSERT_EQ(walk(literal), 1) << a << lines();
        const __float128 qa = strtoflt128(a, nullptr);
        EXPECT_LE(relative(quad_of(literal), qa), bound) << a;
        for (const char *b : texts) {
            const __float128 qb = strtoflt128(b, nullptr);
            struct Op {
                const char *head;
                __float128 want;
            } ops[] = {{"+", qa + qb}, {"-", qa - qb}, {"*", qa * qb}, {"/", qa / qb}};
            for (const Op &o : ops) {
                Inode t = build(std::string("(") + o.head + " (kind " + a + " 16) (kind " + b + " 16))");
                ASSERT_EQ(walk(t), 1) << a << o.head << b << lines();
                // The operands' own errors carry into the result: the bound
                // of a sum or difference is relative to the operands.
                const __float128 scale = fabsq(qa) + fabsq(qb);
                const double err = o.head[0] == '+' || o.head[0] == '-'
                                       ? double(fabsq(quad_of(t) - o.want) / scale)
                                       : relative(quad_of(t), o.want);
                EXPECT_LE(err, 4 * bound) << a << " " << o.head << " " << b;
            }
        }
    }
}

} // namespace
