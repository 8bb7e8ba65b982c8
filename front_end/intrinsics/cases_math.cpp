// The dispatcher cases of the elemental mathematical functions: ABS, the
// trigonometric, hyperbolic, exponential and logarithmic functions and
// their inverses, SQRT, AIMAG, CONJG, ATAN and ATAN2, HYPOT, the Bessel
// functions, ERF, ERFC, ERFC_SCALED, GAMMA and LOG_GAMMA.
//
// Most of them share one pattern, kept in one table keyed by generic
// number: the single argument is matched and the reference typed by
// check_numeric_generic with the member's keyword and accepted-type code,
// and a constant argument is folded element by element through the
// member's kernel tables (a real table, and a complex one for the members
// that take COMPLEX).  A member that folds "always" folds on a trial as
// well, so that generic resolution finds the reference already constant;
// the others fold only on the final evaluation.
//
// The rest have a case of their own: ABS (its INTEGER overflow rules live
// in evaluate_abs), AIMAG and HYPOT (matched by their special descriptors),
// CONJG (the complex driver only), ATAN (one or two arguments), ATAN2 and
// the order-N Bessel functions (their folders match for themselves).
//
// Decisions:
// - The note 4820 on a COMPLEX argument of a REAL-first member is given on
//   a trial too.  The checker gives it only when it reports; a member that
//   folds on a trial is then never evaluated again, so the note would be
//   lost.  The case gives it on a trial once the checker has matched the
//   argument, whatever the checker's answer.
// - A trial of BESSEL_JN or BESSEL_YN on a reference already folded keeps
//   the value it holds: the trial only matches the arguments again.
#include "intrinsics/cases.h"

#include <cstring>

#include "arith/real_fold.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "symbols/symbols.h"

using fold_support::fold_failed;
using fold_support::is_constant;

namespace {

// Accepted-type codes of check_numeric_generic used here.
constexpr int32_t code_numeric_abs = 1;       // INTEGER, REAL or COMPLEX; COMPLEX gives REAL
constexpr int32_t code_real = 2;              // REAL
constexpr int32_t code_real_or_complex = 3;   // REAL or COMPLEX
constexpr int32_t code_complex = 7;           // COMPLEX
constexpr int32_t code_real_or_noted = 14;    // REAL; COMPLEX after the note 4820

enum class Folds { always, final_only };

// A member checked by check_numeric_generic and folded by the real
// driver, or by the complex one for a COMPLEX argument when it has a
// complex table.
struct Member {
    int32_t generic;
    const char *keyword;
    int32_t type_code;
    Folds folds;
    const Kernel_table *real_table;
    const Kernel_table *complex_table;  // null: REAL arguments only
};

constexpr Member members[] = {
    {GENERIC_ACOS, "X", code_real_or_noted, Folds::final_only, &real_acos_fun, &complex_acos_fun},
    {GENERIC_ASIN, "X", code_real_or_noted, Folds::final_only, &real_asin_fun, &complex_asin_fun},
    {GENERIC_ATAN, "X", code_real_or_noted, Folds::always, &real_atan_fun, &complex_atan_fun},
    {GENERIC_COS, "X", code_real_or_complex, Folds::always, &real_cos_fun, &complex_cos_fun},
    {GENERIC_COSH, "X", code_real_or_noted, Folds::final_only, &real_cosh_fun, &complex_cosh_fun},
    {GENERIC_EXP, "X", code_real_or_complex, Folds::final_only, &real_exp_fun, &complex_exp_fun},
    {GENERIC_LOG, "X", code_real_or_complex, Folds::final_only, &real_log_fun, &complex_log_fun},
    {GENERIC_LOG10, "X", code_real, Folds::final_only, &log10_fun, nullptr},
    {GENERIC_SIN, "X", code_real_or_complex, Folds::always, &real_sin_fun, &complex_sin_fun},
    {GENERIC_SINH, "X", code_real_or_noted, Folds::final_only, &real_sinh_fun, &complex_sinh_fun},
    {GENERIC_SQRT, "X", code_real_or_complex, Folds::final_only, &real_sqrt_fun, &complex_sqrt_fun},
    {GENERIC_TAN, "X", code_real_or_noted, Folds::always, &real_tan_fun, &complex_tan_fun},
    {GENERIC_TANH, "X", code_real_or_noted, Folds::always, &real_tanh_fun, &complex_tanh_fun},
    {GENERIC_ACOSH, "X", code_real_or_noted, Folds::final_only, &real_acosh_fun, &complex_acosh_fun},
    {GENERIC_ASINH, "X", code_real_or_noted, Folds::always, &real_asinh_fun, &complex_asinh_fun},
    {GENERIC_ATANH, "X", code_real_or_noted, Folds::always, &real_atanh_fun, &complex_atanh_fun},
    {GENERIC_BESSEL_J0, "X", code_real, Folds::always, &bessel_j0_fun, nullptr},
    {GENERIC_BESSEL_J1, "X", code_real, Folds::always, &bessel_j1_fun, nullptr},
    {GENERIC_BESSEL_Y0, "X", code_real, Folds::always, &bessel_y0_fun, nullptr},
    {GENERIC_BESSEL_Y1, "X", code_real, Folds::always, &bessel_y1_fun, nullptr},
    {GENERIC_ERF, "X", code_real, Folds::always, &real_erf_fun, nullptr},
    {GENERIC_ERFC, "X", code_real, Folds::always, &real_erfc_fun, nullptr},
    {GENERIC_ERFC_SCALED, "X", code_real, Folds::always, &real_erfc_scaled_fun, nullptr},
    {GENERIC_GAMMA, "X", code_real, Folds::final_only, &gamma_fun, nullptr},
    {GENERIC_LOG_GAMMA, "X", code_real, Folds::final_only, &log_gamma_fun, nullptr},
};

// The member of the case's generic number; only the cases of this file
// that share the pattern ask.
const Member &member_of(const Intrinsic_call &call)
{
    for (const Member &m : members)
        if (m.generic == call.generic) return m;
    semerr("P: Generic intrinsic $X does not exist", call.intrinsic);
    return members[0];
}

// The first actual argument of the reference (the name leaf's sibling), 0
// for none.
Inode first_actual(Inode reference)
{
    Inode name = DOWN(reference) > 0 ? Inode(DOWN(reference)) : 0;
    if (name != 0 && tree_node(name)->ntype == N_LABEL) name = NEXT(name);
    return name != 0 ? NEXT(name) : 0;
}

// check_numeric_generic, with the note 4820 also on a trial: the checker
// gives it only when it reports, and a trial reports nothing.  The note
// follows the argument the checker matched into arg[0], as it would on a
// final evaluation, even when a later check refuses it.
int32_t check_numeric(const Intrinsic_call &call, const char *keyword, int32_t type_code)
{
    arg[0] = 0;
    const int32_t ok = check_numeric_generic(call.intrinsic, keyword, type_code, call.reference, call.final_flag);
    if (call.final_flag == 0 && type_code == code_real_or_noted && arg[0] > 0 &&
        tree_node(Inode(arg[0]))->type == DT_COMPLEX)
        display_error_message(MC_EXTENSION_F2008, 4820, keyword, call.intrinsic);
    return ok;
}

// The shared pattern: match and type, then fold when the member folds now.
int32_t numeric_member(const Intrinsic_call &call)
{
    const Member &m = member_of(call);
    if (!check_numeric(call, m.keyword, m.type_code)) return 0;
    if (m.folds == Folds::final_only && call.final_flag == 0) return 1;
    if (m.complex_table == nullptr) return evaluate_real_fun(call.reference, *m.real_table) != 0 ? 1 : 0;
    return evaluate_rc_funx1(call.reference, *m.real_table, *m.complex_table) != 0 ? 1 : 0;
}

// ATAN(Y, X) is ATAN2's check, type and fold; ATAN(Y=...) alone asks for it
// too, so that the missing X is reported as ATAN2's would be.
bool takes_two_arguments(Inode reference)
{
    const Inode first = first_actual(reference);
    if (first == 0) return false;
    if (NEXT(first) != 0) return true;
    if (tree_node(first)->ntype != N_KEYWORD_ARGUMENT) return false;
    const Inode keyword = DOWN(first) > 0 ? Inode(DOWN(first)) : 0;
    return keyword != 0 && std::strcmp(strptr_to_charp(Stringptr(SYMPTR(keyword))), "Y") == 0;
}

// BESSEL_JN and BESSEL_YN.  A trial on a reference that already holds its
// value only matches: the folder is not asked to fold it again.
int32_t bessel_of_order(const Intrinsic_call &call)
{
    Tree_node *r = tree_node(call.reference);
    if (call.final_flag != 0 || (r->flags & NODE_FLAG_CONSTANT) == 0)
        return evaluate_bessel_jnyn(call.intrinsic, call.reference, call.final_flag);
    r->flags &= ~uint32_t(NODE_FLAG_CONSTANT);
    if (!evaluate_bessel_jnyn(call.intrinsic, call.reference, call.final_flag)) return fold_failed(call.reference);
    tree_node(call.reference)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}

} // namespace

int32_t case_abs(const Intrinsic_call &call)
{
    if (!check_numeric(call, "A", code_numeric_abs)) return 0;
    if (call.final_flag == 0) return 1;
    return evaluate_abs(call.reference, call.mode) != 0 ? 1 : 0;
}

int32_t case_aimag(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_aimag)) return 0;
    evaluate_aimag(call.reference);
    return 1;
}

int32_t case_atan(const Intrinsic_call &call)
{
    if (!takes_two_arguments(call.reference)) return numeric_member(call);
    // evaluate_atan2 names ATAN in its messages for a reference to ATAN.
    const int32_t result = evaluate_atan2(call.reference, call.final_flag);
    if (result == 0) return 0;
    display_error_message(MC_EXTENSION_F2008, 4832);
    return result;
}

int32_t case_atan2(const Intrinsic_call &call) { return evaluate_atan2(call.reference, call.final_flag); }

int32_t case_conjg(const Intrinsic_call &call)
{
    if (!check_numeric(call, "Z", code_complex)) return 0;
    const Inode z = Inode(arg[0]);
    if (!is_constant(z)) return 1;
    if (!evaluate_complex_funx1(call.reference, z, complex_conjg_fun)) return fold_failed(call.reference);
    return 1;
}

int32_t case_hypot(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_hypot)) return 0;
    if (call.final_flag == 0) return 1;
    return evaluate_real_binfun(call.reference, hypot_fun) != 0 ? 1 : 0;
}

int32_t case_bessel_jn(const Intrinsic_call &call) { return bessel_of_order(call); }
int32_t case_bessel_yn(const Intrinsic_call &call) { return bessel_of_order(call); }

int32_t case_acos(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_asin(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_cos(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_cosh(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_exp(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_log(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_log10(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_sin(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_sinh(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_sqrt(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_tan(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_tanh(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_acosh(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_asinh(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_atanh(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_bessel_j0(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_bessel_j1(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_bessel_y0(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_bessel_y1(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_erf(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_erfc(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_erfc_scaled(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_gamma(const Intrinsic_call &call) { return numeric_member(call); }
int32_t case_log_gamma(const Intrinsic_call &call) { return numeric_member(call); }
