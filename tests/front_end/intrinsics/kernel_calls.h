// Test support for the kernel tables: one kernel of a table called by kind,
// as a folding driver calls it (the slot taken back as the alias of its
// signature), with the arguments and the result carried as double-double
// pairs (singles and the half kernels' singles widened exactly), and the
// bits of results for exact comparison.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "arith/kernel_table.h"

namespace kernel_calls {

enum Kind { K_SINGLE, K_DOUBLE, K_DDOUBLE, K_HALF };
inline const char *kind_name(Kind k)
{
    static const char *const names[] = {"single", "double", "double-double", "half"};
    return names[k];
}

// What a kernel returned and wrote.  `written` is false when the kernel
// left its result alone (the result is preset to a marker).
struct Real_result {
    int status;
    DDReal value;
    bool written;
};

constexpr float FLOAT_MARKER = -12345.678f;
constexpr double DOUBLE_MARKER = -12345.678;

inline Real_result real_result(int status, double hi, double lo, bool written) { return {status, {hi, lo}, written}; }

// A one-argument real kernel.
inline Real_result call1(const Kernel_table &t, Kind k, DDReal x)
{
    switch (k) {
    case K_SINGLE: case K_HALF: {
        float r = FLOAT_MARKER;
        const int s = kernel_as<Real1_single>(k == K_SINGLE ? t.single : t.half)(&r, float(x.hi));
        return real_result(s, r, 0.0, std::bit_cast<uint32_t>(r) != std::bit_cast<uint32_t>(FLOAT_MARKER));
    }
    case K_DOUBLE: {
        double r = DOUBLE_MARKER;
        const int s = kernel_as<Real1_double>(t.dbl)(&r, x.hi);
        return real_result(s, r, 0.0, r != DOUBLE_MARKER || std::isnan(r));
    }
    case K_DDOUBLE: {
        DDReal r{DOUBLE_MARKER, 0.0};
        const int s = kernel_as<Real1_ddouble>(t.ddouble)(&r, x.hi, x.lo);
        return real_result(s, r.hi, r.lo, r.hi != DOUBLE_MARKER || r.lo != 0.0 || std::isnan(r.hi));
    }
    }
    return {};
}
inline Real_result call1(const Kernel_table &t, Kind k, double x) { return call1(t, k, DDReal{x, 0.0}); }

// A two-argument real kernel.
inline Real_result call2(const Kernel_table &t, Kind k, DDReal x, DDReal y)
{
    switch (k) {
    case K_SINGLE: case K_HALF: {
        float r = FLOAT_MARKER;
        const int s = kernel_as<Real2_single>(k == K_SINGLE ? t.single : t.half)(&r, float(x.hi), float(y.hi));
        return real_result(s, r, 0.0, std::bit_cast<uint32_t>(r) != std::bit_cast<uint32_t>(FLOAT_MARKER));
    }
    case K_DOUBLE: {
        double r = DOUBLE_MARKER;
        const int s = kernel_as<Real2_double>(t.dbl)(&r, x.hi, y.hi);
        return real_result(s, r, 0.0, r != DOUBLE_MARKER || std::isnan(r));
    }
    case K_DDOUBLE: {
        DDReal r{DOUBLE_MARKER, 0.0};
        const int s = kernel_as<Real2_ddouble>(t.ddouble)(&r, x.hi, x.lo, y.hi, y.lo);
        return real_result(s, r.hi, r.lo, r.hi != DOUBLE_MARKER || r.lo != 0.0 || std::isnan(r.hi));
    }
    }
    return {};
}
inline Real_result call2(const Kernel_table &t, Kind k, double x, double y)
{
    return call2(t, k, DDReal{x, 0.0}, DDReal{y, 0.0});
}

// A kernel of an integer and a real operand, the integer first.
inline Real_result call_ri(const Kernel_table &t, Kind k, int64_t i, DDReal x)
{
    switch (k) {
    case K_SINGLE: case K_HALF: {
        float r = FLOAT_MARKER;
        const int s = kernel_as<Ri_single>(k == K_SINGLE ? t.single : t.half)(i, &r, float(x.hi));
        return real_result(s, r, 0.0, std::bit_cast<uint32_t>(r) != std::bit_cast<uint32_t>(FLOAT_MARKER));
    }
    case K_DOUBLE: {
        double r = DOUBLE_MARKER;
        const int s = kernel_as<Ri_double>(t.dbl)(i, &r, x.hi);
        return real_result(s, r, 0.0, r != DOUBLE_MARKER || std::isnan(r));
    }
    case K_DDOUBLE: {
        DDReal r{DOUBLE_MARKER, 0.0};
        const int s = kernel_as<Ri_ddouble>(t.ddouble)(i, &r, x.hi, x.lo);
        return real_result(s, r.hi, r.lo, r.hi != DOUBLE_MARKER || r.lo != 0.0 || std::isnan(r.hi));
    }
    }
    return {};
}

// The value of a result in its kind, bit for bit: a NaN equals a NaN, a
// zero only a zero of its sign.
inline bool same_value(Kind k, DDReal got, DDReal want)
{
    if (k == K_SINGLE || k == K_HALF)
        return std::bit_cast<uint32_t>(float(got.hi)) == std::bit_cast<uint32_t>(float(want.hi)) ||
               (std::isnan(got.hi) && std::isnan(want.hi));
    const bool hi = std::bit_cast<uint64_t>(got.hi) == std::bit_cast<uint64_t>(want.hi) ||
                    (std::isnan(got.hi) && std::isnan(want.hi));
    if (k == K_DOUBLE || std::isnan(want.hi)) return hi;
    return hi && (got.lo == want.lo || (got.lo == 0.0 && want.lo == 0.0));
}

inline std::string text(DDReal v)
{
    char b[96];
    if (v.lo != 0.0) std::snprintf(b, sizeof b, "%a + %a", v.hi, v.lo);
    else std::snprintf(b, sizeof b, "%a", v.hi);
    return b;
}

// One row of an edge table: a kernel of a table, its kind, its arguments
// (y only for the two-argument forms; for SCALE and SET_EXPONENT, y's high
// part is the integer), the status and what is expected of the result.
enum Form { ONE_ARGUMENT, TWO_ARGUMENTS, INTEGER_FIRST };
enum Expect { VALUE, NOT_WRITTEN, WRITTEN };
struct Edge {
    const Kernel_table *table;
    Kind kind;
    DDReal x, y;
    int status;
    Expect expect;
    DDReal value;
};

inline std::string where(const Edge &e, Form form)
{
    return std::string(e.table->name) + " " + kind_name(e.kind) + " (" + text(e.x) +
           (form != ONE_ARGUMENT ? ", " + text(e.y) : std::string()) + ")";
}

inline void check_edge(const Edge &e, Form form)
{
    const Real_result r = form == TWO_ARGUMENTS ? call2(*e.table, e.kind, e.x, e.y)
                          : form == INTEGER_FIRST ? call_ri(*e.table, e.kind, int64_t(e.y.hi), e.x)
                                                  : call1(*e.table, e.kind, e.x);
    EXPECT_EQ(r.status, e.status) << where(e, form);
    switch (e.expect) {
    case VALUE: EXPECT_TRUE(same_value(e.kind, r.value, e.value)) << where(e, form) << " gave " << text(r.value); break;
    case NOT_WRITTEN: EXPECT_FALSE(r.written) << where(e, form); break;
    case WRITTEN: EXPECT_TRUE(r.written) << where(e, form); break;
    }
}

} // namespace kernel_calls
