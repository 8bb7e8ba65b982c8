// The reduction callbacks whose arithmetic is not plain machine arithmetic:
// SUM of INTEGER(8) through the checked 64-bit addition, SUM and PRODUCT of
// double-double REAL and COMPLEX through the run-time double-double
// operations, and NORM2 of a line through the run-time NORM2 routines.
// They have the one callback form of intrinsics/folding.h; the NORM2 ones
// read only the result, the count, the first element and the stride.
#include <cmath>
#include <cstdint>

#include "arith/half_convert.h"
#include "arith/integer_fold.h"
#include "core/type_codes.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/reduction_lines.h"
#include "types/kinds.h"
#include "zunf90.h"

using reduction_line::for_each_selected;
using reduction_line::load;
using reduction_line::report_overflow;
using reduction_line::store;
using reduction_line::store_unless_overflow;

namespace {

// Beyond the double-double range: the high part above (below) the high
// part of HUGE, or equal to it with the low part beyond HUGE's low part.
// A NaN high part is neither.
bool above_huge(DDReal v)
{
    return v.hi > ddhuge_value.hi || (v.hi == ddhuge_value.hi && v.lo > ddhuge_value.lo);
}

bool below_neghuge(DDReal v)
{
    return v.hi < ddneghuge_value.hi || (v.hi == ddneghuge_value.hi && v.lo < ddneghuge_value.lo);
}

bool not_finite(double x) { return !std::isfinite(x); }

DDReal plus(DDReal a, DDReal b) { return __ZUNf90_dd_PLUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal minus(DDReal a, DDReal b) { return __ZUNf90_dd_MINUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal times(DDReal a, DDReal b) { return __ZUNf90_dd_TIMES_dd(a.hi, a.lo, b.hi, b.lo); }

// The complex result test, in its order: a part not finite, a part below
// -HUGE, a part above HUGE.
bool complex_out_of_range(const DDComplex &s)
{
    return not_finite(s.re.hi) || not_finite(s.im.hi) || below_neghuge(s.re) || below_neghuge(s.im) ||
           above_huge(s.re) || above_huge(s.im);
}

// A rank-one descriptor of the line for the run-time NORM2 routines.
__ZUNf90_Dope line_descriptor(int64_t n, const void *first, int64_t stride)
{
    __ZUNf90_Dope dope{};
    dope.addr = n > 0 ? const_cast<void *>(first) : nullptr;
    dope.dim[0].extent = n > 0 ? n : 0;
    dope.dim[0].mult = stride;
    dope.dim[0].lower = 0;
    return dope;
}

bool finite_norm(float r) { return std::isfinite(r); }
bool finite_norm(double r) { return std::isfinite(r); }
bool finite_norm(DDReal r) { return std::isfinite(r.hi); }

// NORM2 of the line by the run-time routine of the kind of code: the value
// is written, and a norm that is not finite is then refused.
template <class T>
int32_t norm2_line(void *result, int64_t n, const void *first, int64_t stride,
                   T (*norm2)(int32_t, const __ZUNf90_Dope *), uint32_t code)
{
    const __ZUNf90_Dope dope = line_descriptor(n, first, stride);
    const T r = norm2(1, &dope);
    store(result, r);
    if (finite_norm(r)) return 1;
    report_overflow(code, "NORM2");
    return 0;
}

}  // namespace

int32_t reduce_add_i64(void *result, int64_t n, const void *first, int64_t stride, const void *mask,
                       int64_t mask_stride, int32_t mask_size)
{
    int64_t sum = 0;
    store(result, sum);
    return for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        const int ok = i4add(&sum, sum, load<int64_t>(p));
        store(result, sum);
        return ok != 0;
    }) ? 1 : 0;
}

// A NaN sum passes: only a sum beyond the range is refused.
int32_t reduce_add_dd(void *result, int64_t n, const void *first, int64_t stride, const void *mask,
                      int64_t mask_stride, int32_t mask_size)
{
    DDReal s{0.0, 0.0};
    for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        s = plus(s, load<DDReal>(p));
        return true;
    });
    return store_unless_overflow(result, s, above_huge(s) || below_neghuge(s), CD_DDREAL, "SUM");
}

int32_t reduce_mul_dd(void *result, int64_t n, const void *first, int64_t stride, const void *mask,
                      int64_t mask_stride, int32_t mask_size)
{
    DDReal s{1.0, 0.0};
    for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        s = times(s, load<DDReal>(p));
        return true;
    });
    const bool overflow = not_finite(s.hi) || above_huge(s) || below_neghuge(s);
    return store_unless_overflow(result, s, overflow, CD_DDREAL, "PRODUCT");
}

int32_t reduce_add_ddc(void *result, int64_t n, const void *first, int64_t stride, const void *mask,
                       int64_t mask_stride, int32_t mask_size)
{
    DDComplex s{{0.0, 0.0}, {0.0, 0.0}};
    for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        const DDComplex e = load<DDComplex>(p);
        s.re = plus(s.re, e.re);
        s.im = plus(s.im, e.im);
        return true;
    });
    return store_unless_overflow(result, s, complex_out_of_range(s), CD_DDCOMPLEX, "SUM");
}

// Each step forms its four products from the value before the step.
int32_t reduce_mul_ddc(void *result, int64_t n, const void *first, int64_t stride, const void *mask,
                       int64_t mask_stride, int32_t mask_size)
{
    DDComplex s{{1.0, 0.0}, {0.0, 0.0}};
    for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        const DDComplex e = load<DDComplex>(p);
        const DDReal t1 = times(s.im, e.im);
        const DDReal t2 = times(s.re, e.re);
        const DDReal t4 = times(e.im, s.re);
        const DDReal t5 = times(e.re, s.im);
        s.re = minus(t2, t1);
        s.im = plus(t5, t4);
        return true;
    });
    return store_unless_overflow(result, s, complex_out_of_range(s), CD_DDCOMPLEX, "PRODUCT");
}

// NORM2 of REAL(4), REAL(8) and double-double lines.
int32_t reduce_norm2_r1(void *result, int64_t n, const void *first, int64_t stride, const void *, int64_t, int32_t)
{
    return norm2_line(result, n, first, stride, __ZUNf90_norm2_r, CD_REAL4);
}

int32_t reduce_norm2_r2(void *result, int64_t n, const void *first, int64_t stride, const void *, int64_t, int32_t)
{
    return norm2_line(result, n, first, stride, __ZUNf90_norm2_d, CD_REAL8);
}

int32_t reduce_norm2_dd(void *result, int64_t n, const void *first, int64_t stride, const void *, int64_t, int32_t)
{
    return norm2_line(result, n, first, stride, __ZUNf90_norm2_dd, CD_DDREAL);
}

// Half: the single norm is rounded into the binary16 element; a norm that
// is not finite, or rounds to an infinity, is refused (nothing is written
// for the first).
int32_t reduce_norm2_h(void *result, int64_t n, const void *first, int64_t stride, const void *, int64_t, int32_t)
{
    const __ZUNf90_Dope dope = line_descriptor(n, first, stride);
    const float r = __ZUNf90_norm2_h(1, &dope);
    if (std::isfinite(r)) {
        uint16_t bits;
        const int status = round_floated_HReal(&bits, r);
        store(result, bits);
        if (status != ST_OVERFLOW) return 1;
    }
    report_overflow(CD_HREAL, "NORM2");
    return 0;
}
