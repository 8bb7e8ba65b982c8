// What the kernel golden tests share: the kernel tables by intrinsic name,
// the outcome gfortran gave a case and the outcome of the kernel, the
// tally of agreements and of the largest errors per function and kind,
// and the deviation table in which every case where gfortran and the
// kernel differ has its row, with the count of its cases.
//
// Outcomes are compared as "refused or not": a case gfortran refuses (an
// intrinsic's own diagnostic or an arithmetic error) agrees with a kernel
// status of 4, 5 or 6; a case both fold agrees when the values agree (bit
// for bit for the exact functions, within the function's bound for the
// others).  Every other combination is a deviation and must be a row of
// the table: a deliberate difference (the kernel follows its rule, and
// gfortran folds otherwise), one of gfortran's faults, or a limit of the
// run-time routine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "../kernel_calls.h"
#include "arith/kernel_table.h"
#include "intrinsics/elemental_kernels.h"

namespace kernel_diff {

using kernel_calls::Form;

struct Function {
    const char *name;
    const Kernel_table *table;
    Form form;
    bool to_integer;
};

inline const Function *function_named(const char *name)
{
    using namespace kernel_calls;
    static const Function functions[] = {
        {"ACOS", &real_acos_fun, ONE_ARGUMENT, false}, {"ACOSH", &real_acosh_fun, ONE_ARGUMENT, false},
        {"ASIN", &real_asin_fun, ONE_ARGUMENT, false}, {"ASINH", &real_asinh_fun, ONE_ARGUMENT, false},
        {"ATAN", &real_atan_fun, ONE_ARGUMENT, false}, {"ATANH", &real_atanh_fun, ONE_ARGUMENT, false},
        {"BESSEL_J0", &bessel_j0_fun, ONE_ARGUMENT, false}, {"BESSEL_J1", &bessel_j1_fun, ONE_ARGUMENT, false},
        {"BESSEL_Y0", &bessel_y0_fun, ONE_ARGUMENT, false}, {"BESSEL_Y1", &bessel_y1_fun, ONE_ARGUMENT, false},
        {"COS", &real_cos_fun, ONE_ARGUMENT, false}, {"COSH", &real_cosh_fun, ONE_ARGUMENT, false},
        {"ERF", &real_erf_fun, ONE_ARGUMENT, false}, {"ERFC", &real_erfc_fun, ONE_ARGUMENT, false},
        {"ERFC_SCALED", &real_erfc_scaled_fun, ONE_ARGUMENT, false}, {"EXP", &real_exp_fun, ONE_ARGUMENT, false},
        {"GAMMA", &gamma_fun, ONE_ARGUMENT, false}, {"LOG", &real_log_fun, ONE_ARGUMENT, false},
        {"LOG10", &log10_fun, ONE_ARGUMENT, false}, {"LOG_GAMMA", &log_gamma_fun, ONE_ARGUMENT, false},
        {"SIN", &real_sin_fun, ONE_ARGUMENT, false}, {"SINH", &real_sinh_fun, ONE_ARGUMENT, false},
        {"SQRT", &real_sqrt_fun, ONE_ARGUMENT, false}, {"TAN", &real_tan_fun, ONE_ARGUMENT, false},
        {"TANH", &real_tanh_fun, ONE_ARGUMENT, false}, {"AINT", &aint_fun, ONE_ARGUMENT, false},
        {"ANINT", &anint_fun, ONE_ARGUMENT, false}, {"FRACTION", &fraction_fun, ONE_ARGUMENT, false},
        {"SPACING", &real_spacing_fun, ONE_ARGUMENT, false}, {"RRSPACING", &rrspacing_fun, ONE_ARGUMENT, false},
        {"ATAN2", &atan2_fun, TWO_ARGUMENTS, false}, {"HYPOT", &hypot_fun, TWO_ARGUMENTS, false},
        {"MOD", &mod_fun, TWO_ARGUMENTS, false}, {"MODULO", &modulo_fun, TWO_ARGUMENTS, false},
        {"SIGN", &sign_fun, TWO_ARGUMENTS, false}, {"DIM", &dim_fun, TWO_ARGUMENTS, false},
        {"NEAREST", &nearest_fun, TWO_ARGUMENTS, false}, {"SCALE", &scale_fun, INTEGER_FIRST, false},
        {"SET_EXPONENT", &set_exponent_fun, INTEGER_FIRST, false}, {"FLOOR", &floor_fun, ONE_ARGUMENT, true},
        {"CEILING", &ceiling_fun, ONE_ARGUMENT, true}, {"EXPONENT", &exponent_fun, ONE_ARGUMENT, true},
        {"CONJG", &complex_conjg_fun, ONE_ARGUMENT, false},
    };
    for (const Function &f : functions)
        if (std::strcmp(f.name, name) == 0) return &f;
    return nullptr;
}

// The complex table of a function name.
inline const Kernel_table *complex_table_named(const char *name)
{
    static const Kernel_table *const tables[] = {
        &complex_acos_fun, &complex_acosh_fun, &complex_asin_fun, &complex_asinh_fun, &complex_atan_fun,
        &complex_atanh_fun, &complex_cos_fun, &complex_cosh_fun, &complex_exp_fun, &complex_log_fun,
        &complex_sin_fun, &complex_sinh_fun, &complex_sqrt_fun, &complex_tan_fun, &complex_tanh_fun,
        &complex_conjg_fun};
    for (const Kernel_table *t : tables)
        if (std::strcmp(t->name, name) == 0) return t;
    return nullptr;
}

// What gfortran made of a case, from its diagnostic code (0 none, 1
// underflow warning, 2 division by zero, 3 NaN error, 4/5 overflow
// error/warning, 6 an intrinsic's refusal) and its value.
enum Gfortran_outcome { GF_VALUE, GF_NONFINITE, GF_UNDERFLOW, GF_OVERFLOW_WARNING, GF_REFUSED };
inline Gfortran_outcome gfortran_outcome(int diagnostic, bool finite)
{
    switch (diagnostic) {
    case 0: return finite ? GF_VALUE : GF_NONFINITE;
    case 1: return GF_UNDERFLOW;
    case 5: return GF_OVERFLOW_WARNING;
    default: return GF_REFUSED;
    }
}

// What the kernel made of it: a value (status 1 or 2), a zero with status
// 3 (the drivers warn 4299), a value that is not finite under status 1 to
// 3, or a failure (4 and 5 the drivers report, 6 the kernel reported).
enum Our_outcome { OUR_VALUE, OUR_UNDERFLOW, OUR_NONFINITE, OUR_OVERFLOW, OUR_INVALID, OUR_FAILED };
inline Our_outcome our_outcome(int status, bool finite)
{
    switch (status) {
    case 1: case 2: return finite ? OUR_VALUE : OUR_NONFINITE;
    case 3: return finite ? OUR_UNDERFLOW : OUR_NONFINITE;
    case 4: return OUR_OVERFLOW;
    case 5: return OUR_INVALID;
    default: return OUR_FAILED;
    }
}

// How the values compare where both exist.
enum Value_relation { V_NOT_COMPARED, V_SAME, V_CLOSE, V_ZERO_SIGN, V_FAR };

// The kind of argument a case has: a NaN, an infinity, or neither.
enum Argument_class { A_ORDINARY, A_NAN, A_INFINITE };

inline const char *const gfortran_text[] = {"value", "non-finite value, silent", "underflow warning",
                                            "overflow warning", "refused"};
inline const char *const our_text[] = {"value", "zero with 4299", "non-finite value, silent", "4 (overflow)",
                                       "5 (invalid)", "6 (own message)"};
inline const char *const value_text[] = {"", ", same", ", within bound", ", a zero of the other sign", ", far"};
inline const char *const argument_text[] = {"", ", NaN argument", ", infinite argument"};

// A row of a deviation table: the function (null: any), the outcomes, the
// value relation and the argument class it covers, why, and how many cases
// (of the kinds the table spans) fall into it.
struct Deviation {
    const char *function;
    Gfortran_outcome gfortran;
    Our_outcome ours;
    Value_relation value;
    Argument_class argument;
    const char *why;
    int count;
};

inline bool agree(Gfortran_outcome g, Our_outcome o, Value_relation v)
{
    const bool values = v == V_SAME || v == V_CLOSE;
    if (g == GF_REFUSED) return o == OUR_OVERFLOW || o == OUR_INVALID || o == OUR_FAILED;
    if (g == GF_VALUE) return o == OUR_VALUE && values;
    if (g == GF_NONFINITE) return o == OUR_NONFINITE && values;
    if (g == GF_UNDERFLOW) return o == OUR_UNDERFLOW && values;
    return false;
}

// The largest error per function and kind, in units of the last place
// (relative to 2^-106 for double-double): `error` over the values that
// agree (the kernel's measured accuracy, at most its bound), `far` over
// those that do not, which are cases of the deviation rows.
struct Worst {
    double error = 0, far = 0;
    int compared = 0;
};

// Notes the error of one compared value by how it compares.
inline void note_error(Worst &w, double error, Value_relation v)
{
    double &largest = v == V_SAME || v == V_CLOSE ? w.error : w.far;
    largest = std::max(largest, error);
}

struct Tally {
    int cases = 0, agreements = 0;
    std::map<std::string, std::map<int, Worst>> worst;  // function, kind
    std::map<const Deviation *, int> counted;
    std::map<std::tuple<std::string, int, int, int, int>, int> unlisted;
};

// Counts one case; false when it deviates and no row covers it.
template <size_t N>
bool count_case(Tally &t, const Deviation (&deviations)[N], const char *function, Gfortran_outcome g, Our_outcome o,
                Value_relation v, Argument_class a)
{
    ++t.cases;
    if (agree(g, o, v)) {
        ++t.agreements;
        return true;
    }
    for (const Deviation &d : deviations) {
        if ((d.function == nullptr || std::strcmp(d.function, function) == 0) && d.gfortran == g && d.ours == o &&
            d.value == v && d.argument == a) {
            ++t.counted[&d];
            return true;
        }
    }
    ++t.unlisted[{function, g, o, v, a}];
    return false;
}

// Prints the agreements, the largest errors and each row with its cases,
// and checks the counts; every case is an agreement or a row's.
template <size_t N> void report(const char *title, const Tally &t, const Deviation (&deviations)[N], const char *unit)
{
    std::printf("%s: %d cases, %d agree\n", title, t.cases, t.agreements);
    std::printf("  largest error of each kernel over the values that agree (%s):\n", unit);
    for (const auto &[name, kinds] : t.worst) {
        std::printf("    %-12s", name.c_str());
        for (const auto &[kind, w] : kinds) std::printf("  kind %2d: %8.3g over %3d values", kind, w.error, w.compared);
        for (const auto &[kind, w] : kinds)
            if (w.far > 0) std::printf("  (kind %d deviation rows: up to %.3g)", kind, w.far);
        std::printf("\n");
    }
    int deviating = 0;
    for (const Deviation &d : deviations) {
        const auto found = t.counted.find(&d);
        const int seen = found == t.counted.end() ? 0 : found->second;
        std::printf("  %4d  %s: gfortran %s / kernel %s%s%s\n", seen, d.function ? d.function : "any",
                    gfortran_text[d.gfortran], our_text[d.ours], value_text[d.value], argument_text[d.argument]);
        EXPECT_EQ(seen, d.count) << (d.function ? d.function : "any") << ": " << d.why;
        deviating += seen;
    }
    for (const auto &[key, n] : t.unlisted) {
        const auto &[name, g, o, v, a] = key;
        ADD_FAILURE() << n << " cases of " << name << " in no row: gfortran " << gfortran_text[g] << " / kernel "
                      << our_text[o] << value_text[v] << argument_text[a];
    }
    EXPECT_EQ(t.agreements + deviating, t.cases);
}

// The distance of a from b in units of the last place of b in a format of
// `digits` bits and least exponent `min_exponent` (the exponent of the
// smallest normal number), b finite.
inline double ulps(double a, double b, int digits, int min_exponent)
{
    const int e = b == 0 ? min_exponent : std::max(std::ilogb(b), min_exponent);
    return std::fabs(a - b) / std::ldexp(1.0, e - (digits - 1));
}

} // namespace kernel_diff
