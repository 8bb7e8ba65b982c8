// Comparison of constants.
//
// A numeric relation is one call of the function of its operands' pair of
// kinds, from the 12 by 12 matrix `fmat`, so mixed kinds are compared
// without first being converted to a common kind.  Each function compares
// in the precision its pair calls for:
//   - integers with integers in 64 bits;
//   - an integer with a single or double converted to it (rounding), with
//     a double-double exactly (a narrow integer as a double against the
//     high part, an 8-byte one by the run-time library's exact tests);
//   - reals with reals widened to the wider of the two (a double-double
//     as its high part, the low part's sign deciding a tie); half values
//     widened to single;
//   - an integer with a half: the integer is rounded to half precision
//     (through single) in both operand orders, so that a relation gives
//     the same answer whichever side the integer is on and whether or not
//     the operands were swapped for an array; a 1-byte integer is exact in
//     half precision and is only widened.
// A NaN makes two reals compare equal: the functions are three-valued and
// their callers rely on that.  A comparison with a complex operand is an
// equality test (0 equal, 1 unequal); there a NaN part makes the operands
// unequal, and a part one side lacks counts as zero.
//
// Character values compare by unsigned character codes, the shorter one
// padded with blanks.
#include "arith/compare.h"

#include <cmath>

#include "arith/elements.h"
#include "arith/half_convert.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

enum Kind : int { I1, I2, I3, I4, F, D, DD, H, C, DC, DDC, HC };

constexpr bool is_int(int k) { return k <= I4; }
constexpr bool is_cplx(int k) { return k >= C; }
constexpr int int_width(int k) { return k == I1 ? 1 : k == I2 ? 2 : k == I3 ? 4 : 8; }

template <class T> int order(T x, T y) { return x < y ? -1 : x > y ? 1 : 0; }

struct Pair {
    double hi, lo;
};

// A real value exactly as a pair of doubles.
template <int K> Pair real_pair(const void *p)
{
    if constexpr (K == F) return {double(load<float>(p)), 0.0};
    else if constexpr (K == D) return {load<double>(p), 0.0};
    else if constexpr (K == H) return {double(__ZUNf90_HReal_to_float(load<uint16_t>(p))), 0.0};
    else return {load<double>(p), load<double>(static_cast<const char *>(p) + 8)};
}

int order_pairs(Pair x, Pair y)
{
    if (std::isnan(x.hi) || std::isnan(x.lo) || std::isnan(y.hi) || std::isnan(y.lo)) return 0;
    int r = order(x.hi, y.hi);
    return r != 0 ? r : order(x.lo, y.lo);
}

// An integer of kind IK against a real of kind RK.
template <int IK, int RK> int integer_with_real(int64_t n, const void *p)
{
    if constexpr (RK == F) {
        return order(float(n), load<float>(p));
    } else if constexpr (RK == D) {
        return order(double(n), load<double>(p));
    } else if constexpr (RK == H) {
        float x = float(n);
        if constexpr (IK != I1) round_float_to_HReal_as_float(&x, x);
        return order(x, __ZUNf90_HReal_to_float(load<uint16_t>(p)));
    } else if constexpr (IK == I4) {
        const Pair y = real_pair<DD>(p);
        if (__ZUNf90_dd_gt_i4(y.hi, y.lo, n)) return -1;
        if (__ZUNf90_dd_lt_i4(y.hi, y.lo, n)) return 1;
        return 0;
    } else {
        return order_pairs({double(n), 0.0}, real_pair<DD>(p));
    }
}

// A complex comparison's view of one operand: its real part (high, low)
// and imaginary part (high, low), zero where it has none.  An integer is
// converted to the precision of the other operand's real part.
struct Parts {
    double re_hi, re_lo, im_hi, im_lo;
};

template <int K, int OTHER> Parts parts_of(const void *p)
{
    if constexpr (is_int(K)) {
        const int64_t n = read_signed(p, int_width(K));
        if constexpr (OTHER == C || OTHER == HC) return {double(float(n)), 0, 0, 0};
        else if constexpr (OTHER == DDC && K == I4) {
            // Split exactly: the double nearest n, and the rest.
            const double hi = double(n);
            const int64_t rest = hi == 0x1p63 ? (n - INT64_MAX) - 1 : n - int64_t(hi);
            return {hi, double(rest), 0, 0};
        } else return {double(n), 0, 0, 0};
    } else if constexpr (!is_cplx(K)) {
        const Pair x = real_pair<K>(p);
        return {x.hi, x.lo, 0, 0};
    } else {
        const char *q = static_cast<const char *>(p);
        if constexpr (K == C) return {load<float>(q), 0, load<float>(q + 4), 0};
        else if constexpr (K == DC) return {load<double>(q), 0, load<double>(q + 8), 0};
        else if constexpr (K == HC)
            return {__ZUNf90_HReal_to_float(load<uint16_t>(q)), 0,
                    __ZUNf90_HReal_to_float(load<uint16_t>(q + 2)), 0};
        else return {load<double>(q), load<double>(q + 8), load<double>(q + 16), load<double>(q + 24)};
    }
}

template <int L, int R> int compare(const void *a, const void *b)
{
    if constexpr (is_cplx(L) || is_cplx(R)) {
        const Parts x = parts_of<L, R>(a), y = parts_of<R, L>(b);
        // With one side not complex only the high part of the other's
        // imaginary part is tested.
        const bool both = is_cplx(L) && is_cplx(R);
        const bool equal = x.re_hi == y.re_hi && x.re_lo == y.re_lo && x.im_hi == y.im_hi &&
                           (!both || x.im_lo == y.im_lo);
        return equal ? 0 : 1;
    } else if constexpr (is_int(L) && is_int(R)) {
        return order(read_signed(a, int_width(L)), read_signed(b, int_width(R)));
    } else if constexpr (is_int(L)) {
        return integer_with_real<L, R>(read_signed(a, int_width(L)), b);
    } else if constexpr (is_int(R)) {
        return -integer_with_real<R, L>(read_signed(b, int_width(R)), a);
    } else {
        return order_pairs(real_pair<L>(a), real_pair<R>(b));
    }
}

// Unit size of each code's value form, as set_p_step_len steps.
int64_t numeric_step(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return 1;
    case CD_INTEGER2: case CD_HREAL: return 2;
    case CD_INTEGER4: case CD_REAL4: case CD_HCOMPLEX: return 4;
    case CD_REAL8: case CD_COMPLEX4: case CD_INTEGER8: return 8;
    case CD_COMPLEX8: case CD_DDREAL: return 16;
    case CD_DDCOMPLEX: return 32;
    default: return 0;
    }
}

// Which comparison results make a relation true: bit (result + 1).
constexpr unsigned LESS = 1u, EQUAL = 2u, GREATER = 4u;
unsigned truth_of(uint32_t ntype)
{
    switch (ntype) {
    case N_LT: return LESS;
    case N_LE: return LESS | EQUAL;
    case N_EQ: return EQUAL;
    case N_NE: return LESS | GREATER;
    case N_GT: return GREATER;
    case N_GE: return GREATER | EQUAL;
    default: break;
    }
    semerr("P: Unexpected relation $I in comparison folding", int32_t(ntype));
    return 0;
}
inline int64_t holds(unsigned truth, int r) { return (truth >> (r + 1)) & 1u; }

uint32_t mirrored(uint32_t ntype)
{
    switch (ntype) {
    case N_LT: return N_GT;
    case N_LE: return N_GE;
    case N_GT: return N_LT;
    case N_GE: return N_LE;
    default: return ntype;
    }
}

Comparison character_function(uint32_t code)
{
    switch (code) {
    case CD_CHARACTER: case CD_CHARACTER_24: return {nullptr, compare_c};
    case CD_JIS: case CD_UCS2: return {nullptr, compare_c2};
    case CD_UCS4: return {nullptr, compare_c4};
    default: break;
    }
    semerr("P: unrecog char cdtype");
    return {nullptr, nullptr};
}

int64_t logical_width() { return i8_option ? 8 : 4; }

// A character scalar operand: its length word and value (null for an
// empty one).
const void *character_value(Inode node, int32_t *length)
{
    *length = int32_t(tree_node(node)->length);
    return *length >= 1 ? get_valuep(node) : nullptr;
}

// The relation over n element pairs; a null step keeps that side fixed.
void fill(Inode result, int64_t n, Comparison fn, const char *lp, int64_t lstep, int32_t llen,
          const char *rp, int64_t rstep, int32_t rlen)
{
    const unsigned truth = truth_of(tree_node(result)->ntype);
    const int64_t w = logical_width();
    char *out = static_cast<char *>(malloc90(uint64_t(n) * uint64_t(w)));
    for (int64_t i = 0; i < n; ++i) {
        const int r = fn.numeric ? fn.numeric(lp, rp) : fn.character(lp, llen, rp, rlen);
        write_low(out + i * w, int(w), holds(truth, r));
        lp += lstep;
        rp += rstep;
    }
    store_valuep(result, out);
}

template <class Unit> int compare_units(const void *a, int32_t la, const void *b, int32_t lb)
{
    if (la < 0 || lb < 0) semerr("P: Non-constant char lens in constant expr");
    const Unit *x = static_cast<const Unit *>(a), *y = static_cast<const Unit *>(b);
    const int32_t m = la < lb ? la : lb;
    for (int32_t i = 0; i < m; ++i) {
        const Unit u = load<Unit>(x + i), v = load<Unit>(y + i);
        if (u != v) return u < v ? -1 : 1;
    }
    constexpr Unit BLANK = 32;
    for (int32_t i = m; i < la; ++i) {
        const Unit u = load<Unit>(x + i);
        if (u != BLANK) return u < BLANK ? -1 : 1;
    }
    for (int32_t i = m; i < lb; ++i) {
        const Unit v = load<Unit>(y + i);
        if (v != BLANK) return v > BLANK ? -1 : 1;
    }
    return 0;
}

// The half-precision messages of a half operand rounded for a comparison.
void report_half_rounding(Inode operand, int status)
{
    const bool named = describable(operand) != 0;
    const Stringptr d = named ? description_of(operand) : 0;
    switch (status) {
    case ST_OVERFLOW:
        if (named) display_error_message(MC_ERROR, 5330, d);
        else display_error_message(MC_ERROR, 5329);
        break;
    case ST_UNDERFLOW:
        if (named) display_error_message(MC_WARNING, 5331, d);
        else display_error_message(MC_WARNING, 5332);
        break;
    case ST_SUBNORMAL:
        if (!Warn_subnormal) break;
        if (named) display_error_message(MC_WARNING, 5333, d);
        else display_error_message(MC_WARNING, 5334);
        break;
    default: break;
    }
}

} // namespace

#define KELVO_CMP_ROW(l, L)                                                                  \
    int cmp_##l##_i1(const void *a, const void *b) { return compare<L, I1>(a, b); }         \
    int cmp_##l##_i2(const void *a, const void *b) { return compare<L, I2>(a, b); }         \
    int cmp_##l##_i3(const void *a, const void *b) { return compare<L, I3>(a, b); }         \
    int cmp_##l##_i4(const void *a, const void *b) { return compare<L, I4>(a, b); }         \
    int cmp_##l##_f(const void *a, const void *b) { return compare<L, F>(a, b); }           \
    int cmp_##l##_d(const void *a, const void *b) { return compare<L, D>(a, b); }           \
    int cmp_##l##_dd(const void *a, const void *b) { return compare<L, DD>(a, b); }         \
    int cmp_##l##_h(const void *a, const void *b) { return compare<L, H>(a, b); }           \
    int cmp_##l##_c(const void *a, const void *b) { return compare<L, C>(a, b); }           \
    int cmp_##l##_dc(const void *a, const void *b) { return compare<L, DC>(a, b); }         \
    int cmp_##l##_ddc(const void *a, const void *b) { return compare<L, DDC>(a, b); }       \
    int cmp_##l##_hc(const void *a, const void *b) { return compare<L, HC>(a, b); }
KELVO_CMP_ROW(i1, I1)
KELVO_CMP_ROW(i2, I2)
KELVO_CMP_ROW(i3, I3)
KELVO_CMP_ROW(i4, I4)
KELVO_CMP_ROW(f, F)
KELVO_CMP_ROW(d, D)
KELVO_CMP_ROW(dd, DD)
KELVO_CMP_ROW(h, H)
KELVO_CMP_ROW(c, C)
KELVO_CMP_ROW(dc, DC)
KELVO_CMP_ROW(ddc, DDC)
KELVO_CMP_ROW(hc, HC)
#undef KELVO_CMP_ROW

#define KELVO_FMAT_ROW(l)                                                                    \
    {cmp_##l##_i1, cmp_##l##_i2, cmp_##l##_i3, cmp_##l##_i4, cmp_##l##_f, cmp_##l##_d,       \
     cmp_##l##_dd, cmp_##l##_h, cmp_##l##_c, cmp_##l##_dc, cmp_##l##_ddc, cmp_##l##_hc}
const Numeric_comparison fmat[NUMERIC_KINDS][NUMERIC_KINDS] = {
    KELVO_FMAT_ROW(i1), KELVO_FMAT_ROW(i2), KELVO_FMAT_ROW(i3),  KELVO_FMAT_ROW(i4),
    KELVO_FMAT_ROW(f),  KELVO_FMAT_ROW(d),  KELVO_FMAT_ROW(dd),  KELVO_FMAT_ROW(h),
    KELVO_FMAT_ROW(c),  KELVO_FMAT_ROW(dc), KELVO_FMAT_ROW(ddc), KELVO_FMAT_ROW(hc),
};
#undef KELVO_FMAT_ROW

int cdtype_index(Inode node)
{
    // Position in matrix order of each cdtype 0 to 28; 0 for none.
    static const int INDEX[CDTYPE_CODES] = {
        0, 1, 2, 3, 5, 6, 0, 0, 9, 10, 0, 0, 0, 0, 4, 7, 11, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    const uint32_t code = tree_node(node)->cdtype;
    if (code >= CDTYPE_CODES || INDEX[code] == 0) semerr("P: bad cdtype");
    return INDEX[code];
}

int compare_c(const void *a, int32_t la, const void *b, int32_t lb)
{
    return compare_units<uint8_t>(a, la, b, lb);
}
int compare_c2(const void *a, int32_t la, const void *b, int32_t lb)
{
    return compare_units<uint16_t>(a, la, b, lb);
}
int compare_c4(const void *a, int32_t la, const void *b, int32_t lb)
{
    return compare_units<uint32_t>(a, la, b, lb);
}

int char_comparison(Inode left, Inode right)
{
    int32_t la, lb;
    const void *a = character_value(left, &la), *b = character_value(right, &lb);
    switch (tree_node(left)->cdtype) {
    case CD_JIS: case CD_UCS2: return compare_c2(a, la, b, lb);
    case CD_CHARACTER: case CD_CHARACTER_24: return compare_c(a, la, b, lb);
    default: return compare_c4(a, la, b, lb);
    }
}

void set_value_and_pointer(Inode operand, void *buffer, const void **out)
{
    const Tree_node *n = tree_node(operand);
    char *b = static_cast<char *>(buffer);
    switch (n->cdtype) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        write_low(b, integer_width(n->cdtype), get_iscalar(operand));
        break;
    case CD_REAL4: put(b, get_fscalar(operand)); break;
    case CD_REAL8: put(b, get_dscalar(operand)); break;
    case CD_DDREAL: put(b, get_ddscalar(operand)); break;
    case CD_COMPLEX4: put(b, get_cscalar(operand)); break;
    case CD_COMPLEX8: put(b, get_dcscalar(operand)); break;
    case CD_DDCOMPLEX: put(b, get_ddcscalar(operand)); break;
    case CD_HCOMPLEX: put(b, uint32_t(get_hcscalar(operand))); break;
    case CD_HREAL: {
        // A half intermediate held unrounded at single precision is
        // rounded now, for good: the rounded value replaces it.
        if (round_hreal_option == 0 && n->ntype != N_NAME && n->ntype != N_KIND_LITERAL &&
            n->ntype != N_ARELM) {
            const float value = get_hscalar(operand);
            float slot = value;
            report_half_rounding(operand, round_float_to_HReal_as_float(&slot, value));
            store_hscalar(operand, slot);
        }
        put(b, uint16_t(get_hscalar_bits(operand)));
        break;
    }
    default: return;
    }
    *out = buffer;
}

void set_p_step_len(Inode operand, const void **pointer, int64_t *step, int32_t *length)
{
    const Tree_node *n = tree_node(operand);
    const int32_t len = int32_t(n->length);
    int64_t s = numeric_step(n->cdtype);
    switch (n->cdtype) {
    case CD_CHARACTER: s = len, *length = len; break;
    case CD_JIS: case CD_UCS2: s = int64_t(len) * 2, *length = len; break;
    case CD_UCS4: s = int64_t(len) * 4, *length = len; break;
    default:
        if (s == 0) semerr("P: Unexpected data type in set_p_step_len");
        break;
    }
    *step = s;
    *pointer = s != 0 ? get_valuep(operand) : nullptr;
}

void test_as(Inode result, Inode array, Inode scalar, Comparison function)
{
    const int64_t n = nelts_from_shape(tree_node(array)->shape);
    if (n <= 0) return;
    const void *ap;
    int64_t astep;
    int32_t alen = 0;
    set_p_step_len(array, &ap, &astep, &alen);
    alignas(16) unsigned char buffer[32];
    const void *sp = nullptr;
    int32_t slen = 0;
    if (function.character) sp = character_value(scalar, &slen);
    else set_value_and_pointer(scalar, buffer, &sp);
    fill(result, n, function, static_cast<const char *>(ap), astep, alen,
         static_cast<const char *>(sp), 0, slen);
}

void test_comparison(Inode result, Inode left, Inode right)
{
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    const bool character = l->type == DT_CHARACTER;
    Comparison fn = character ? character_function(l->cdtype)
                              : Comparison{fmat[cdtype_index(left) - 1][cdtype_index(right) - 1], nullptr};
    if (l->rank != 0 && r->rank != 0) {
        const int64_t n = nelts_from_shape(l->shape);
        if (n <= 0) return;
        const void *lp, *rp;
        int64_t ls, rs;
        int32_t ll = 0, rl = 0;
        set_p_step_len(left, &lp, &ls, &ll);
        set_p_step_len(right, &rp, &rs, &rl);
        fill(result, n, fn, static_cast<const char *>(lp), ls, ll, static_cast<const char *>(rp), rs, rl);
    } else if (l->rank != 0) {
        test_as(result, left, right, fn);
    } else if (r->rank != 0) {
        // The array goes on the left: mirror the relation meanwhile.
        const uint32_t ntype = tree_node(result)->ntype;
        PT_settype(result, mirrored(ntype));
        if (!character) fn.numeric = fmat[cdtype_index(right) - 1][cdtype_index(left) - 1];
        test_as(result, right, left, fn);
        PT_settype(result, ntype);
    } else {
        const unsigned truth = truth_of(tree_node(result)->ntype);
        int c;
        if (character) {
            int32_t la, lb;
            const void *a = character_value(left, &la), *b = character_value(right, &lb);
            c = fn.character(a, la, b, lb);
        } else {
            alignas(16) unsigned char x[32], y[32];
            const void *a = nullptr, *b = nullptr;
            set_value_and_pointer(left, x, &a);
            set_value_and_pointer(right, y, &b);
            c = fn.numeric(a, b);
        }
        store_iscalar(result, holds(truth, c));
    }
}
