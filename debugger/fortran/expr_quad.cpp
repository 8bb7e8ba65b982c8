// REAL(16) and COMPLEX(16) values and operations in print and assign.
//
// gdb shows the double-double structure
// as "{hi = ..., lo = ...}" (a complex one as "{re = {...}, im = {...}}")
// and cannot set it from a literal, so such a value is read part by part
// and written as the printer writes REAL(16), and an assignment sets each
// double of the target from the value's exact double-double.
#include "fortran/expr_parser_internal.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/expr_lexer.h"
#include "printers/component_ranges.h"
#include "symbols/symbols.h"
#include "types/literals.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace expr_parse {

// The numbers after "hi =" and "lo =" in a reply, in order.
bool double_double_parts(const std::string &text, double *parts, int count)
{
    size_t at = 0;
    for (int k = 0; k < count; ++k) {
        size_t field = text.find(k % 2 == 0 ? "hi =" : "lo =", at);
        if (field == std::string::npos) return false;
        const char *start = text.c_str() + field + 4;
        char *end = nullptr;
        parts[k] = std::strtod(start, &end);
        if (end == start) return false;
        at = size_t(end - text.c_str());
    }
    return true;
}

bool take_double_double(Operand &o)
{
    bool complex_value = o.sym->cdtype == CD_DDCOMPLEX;
    double parts[4];
    if (!double_double_parts(o.text, parts, complex_value ? 4 : 2))
        return fail_c("E: Output not consistent with a REAL(16) value: $C", o.text);
    o.exact_dd = true;
    o.exact_value[0] = DDReal{parts[0], parts[1]};
    o.exact_value[1] = complex_value ? DDReal{parts[2], parts[3]} : DDReal{0.0, 0.0};
    // A complex value keeps gdb's structure form, which the printer reads.
    o.text = complex_value ? "{re = " + ddrtostr_s(parts[0], parts[1]) + ", im = " + ddrtostr_s(parts[2], parts[3]) + "}"
                           : ddrtostr_s(parts[0], parts[1]);
    o.exact_key = o.text;
    return true;
}

// An element of a REAL(16) or COMPLEX(16) array is a REAL(16) operand.
// Its text stays the run-time routine's, which is what the element shows;
// its exact value is read from gdb through the element's C address (as the
// derived-type printer addresses an element), part by part, since no
// decimal text need hold every bit of a double-double.
bool take_element_double_double(Operand &o, const std::string &subscripts)
{
    Dt_token t;
    char buffer[C_NAME_BUFFER];
    mangle_name(o.sym, buffer);
    t.text = buffer;
    t.base_len = t.text.size();
    t.text += subscripts;
    t.path.push_back(o.sym);
    std::string element;
    clear_range_cache();
    bool ok = rewrite_elements(t, element);
    clear_range_cache();
    if (!ok) return false;
    std::vector<std::string> replies;
    dbx_evaluate("print " + element + "\n", replies);
    bool complex_value = o.sym->cdtype == CD_DDCOMPLEX;
    double parts[4];
    std::string reply = replies.size() == 1 ? without_newline(replies[0]) : std::string();
    if (!double_double_parts(reply, parts, complex_value ? 4 : 2))
        return fail_c("E: Output not consistent with a REAL(16) value: $C", reply);
    o.exact_dd = true;
    o.exact_value[0] = DDReal{parts[0], parts[1]};
    o.exact_value[1] = complex_value ? DDReal{parts[2], parts[3]} : DDReal{0.0, 0.0};
    o.exact_key = o.text;
    return true;
}

DDReal negated(DDReal d) { return DDReal{-d.hi, -d.lo}; }

// One literal's digits at REAL(16) precision, with the front end's
// conversion of REAL(16) literals.
bool literal_double_double(const std::string &digits, DDReal &d)
{
    bool minus = !digits.empty() && digits[0] == '-';
    if (!evaldd(mkstring(minus ? digits.c_str() + 1 : digits.c_str()), &d)) return false;
    if (minus) d = negated(d);
    return true;
}

// A value text from gdb as a double (a REAL(4) one read as gdb wrote the
// float), or as the integer it is; false when it is no number.
bool text_double_double(const std::string &text, bool single, bool integer, DDReal &d)
{
    size_t from = text.find_first_not_of(' ');
    std::string t = from == std::string::npos ? std::string() : text.substr(from);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\n')) t.pop_back();
    if (t.empty()) return false;
    if (integer) return literal_double_double(t, d);
    char *end = nullptr;
    d.hi = single ? double(std::strtof(t.c_str(), &end)) : std::strtod(t.c_str(), &end);
    d.lo = 0.0;
    return end != t.c_str() && *end == 0;
}

// The value's real and imaginary parts at REAL(16) precision.
bool exact_parts(const Operand &v, DDReal parts[2])
{
    parts[0] = parts[1] = DDReal{0.0, 0.0};
    if (v.named_constant && v.sym != nullptr && v.sym->ai == nullptr) {
        if (v.sym->cdtype == CD_DDREAL) return parts[0] = get_ddscalar(v.sym->param.value), true;
        if (v.sym->cdtype == CD_DDCOMPLEX) {
            const DDReal *c = static_cast<const DDReal *>(get_valuep(v.sym->param.value));
            if (c != nullptr) return parts[0] = c[0], parts[1] = c[1], true;
        }
    }
    bool complex_value = v.type == DT_COMPLEX;
    int sign = exact_sign(v);
    if (sign != 0 && (v.exact_dd || !v.exact_literal[0].empty())) {
        for (int k = 0; k < (complex_value ? 2 : 1); ++k) {
            if (v.exact_dd)
                parts[k] = v.exact_value[k];
            else if (!literal_double_double(v.exact_literal[k], parts[k]))
                return false;
            if (sign < 0) parts[k] = negated(parts[k]);
        }
        return true;
    }
    // A single-precision value's text is read as the float gdb wrote.
    uint32_t cd = value_cdtype(v);
    bool single = cd == CD_REAL4 || cd == CD_COMPLEX4;
    if (!complex_value) {
        if (text_double_double(v.text, single, v.type == DT_INTEGER, parts[0])) return true;
        return fail_c("E: Cannot read the value $C", v.text);
    }
    // "(re,im)" or gdb's "{re = ..., im = ...}".
    std::string re, im;
    size_t r = v.text.find("re =");
    if (r != std::string::npos) {
        size_t comma = v.text.find(',', r);
        size_t i = v.text.find("im =", r);
        if (comma != std::string::npos && i != std::string::npos) {
            re = v.text.substr(r + 4, comma - r - 4);
            im = v.text.substr(i + 4, v.text.find('}', i) - i - 4);
        }
    } else if (!v.text.empty() && v.text[0] == '(') {
        size_t comma = v.text.find(',');
        size_t close = v.text.find(')');
        if (comma != std::string::npos && close != std::string::npos && close > comma) {
            re = v.text.substr(1, comma - 1);
            im = v.text.substr(comma + 1, close - comma - 1);
        }
    }
    if (!text_double_double(re, single, false, parts[0]) || !text_double_double(im, single, false, parts[1]))
        return fail_c("E: Cannot read the value $C", v.text);
    return true;
}

// ---------------------------------------------------------------------------
// Operations at REAL(16) precision.  An operation with a REAL(16) or
// COMPLEX(16) operand is REAL(16) or COMPLEX(16), as in Fortran: both
// operands are taken at that precision (exact_parts: a literal's digits as
// typed, a value read from the program part by part, any other number
// exactly) and the run-time library's double-double routines compute it.
// The result is kept as the exact value of its text, so that a further
// operation, a unary minus or an assignment starts from every digit.
//
// A result that is not finite (an overflow, 0/0, x/0) is printed as the
// routines give it, which is NaN for most of them: that is what the
// program's own REAL(16) arithmetic, done by the same routines, would hold,
// and hiding it behind a refusal would tell the user less.  An assignment
// of it is refused, as that of every value that is not finite.

bool is_quad(const Operand &o)
{
    if (o.lines != 0) return false;
    if (o.named_constant && o.sym != nullptr && o.sym->ai == nullptr)
        return o.sym->cdtype == CD_DDREAL || o.sym->cdtype == CD_DDCOMPLEX;
    return o.exact_dd && exact_sign(o) != 0;
}

// The operand as the REAL(16) result of an operation.
void keep_quad_result(Operand &o, DDReal re, const DDReal *im)
{
    o = Operand{};
    o.form = FORM_VALUE;
    o.type = im != nullptr ? DT_COMPLEX : DT_REAL;
    o.kind = 16;
    o.exact_dd = true;
    o.exact_value[0] = re;
    if (im != nullptr) o.exact_value[1] = *im;
    o.text = im != nullptr ? "(" + ddrtostr_s(re.hi, re.lo) + "," + ddrtostr_s(im->hi, im->lo) + ")"
                           : ddrtostr_s(re.hi, re.lo);
    o.exact_key = o.text;
}

DDReal dd_plus(DDReal a, DDReal b) { return __ZUNf90_dd_PLUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal dd_minus(DDReal a, DDReal b) { return __ZUNf90_dd_MINUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal dd_times(DDReal a, DDReal b) { return __ZUNf90_dd_TIMES_dd(a.hi, a.lo, b.hi, b.lo); }

// -1, 0 or 1 as a is below, equal to or above b; 2 when they are
// unordered (a NaN).  Finite values compare by the sign of their
// difference, which holds whatever split of hi and lo the program keeps;
// a difference past the range (no value from the routine) comes only from
// high parts far apart, which then decide.
int dd_compare(DDReal a, DDReal b)
{
    if (std::isnan(a.hi) || std::isnan(b.hi)) return 2;
    // Infinities, and a difference past the range, go by the high parts.
    double s = a.hi < b.hi ? -1.0 : a.hi > b.hi ? 1.0 : 0.0;
    if (std::isfinite(a.hi) && std::isfinite(b.hi)) {
        DDReal d = dd_minus(a, b);
        if (std::isfinite(d.hi)) s = d.hi != 0.0 ? d.hi : d.lo;
    }
    return s < 0 ? -1 : s > 0 ? 1 : 0;
}

bool relation_holds(int op, int order)
{
    if (order == 2) return op == TOK_NE;
    switch (op) {
    case TOK_EQ: return order == 0;
    case TOK_NE: return order != 0;
    case TOK_GT: return order > 0;
    case TOK_GE: return order >= 0;
    case TOK_LT: return order < 0;
    default: return order <= 0;
    }
}

// A COMPLEX(16) value signed by a unary minus (a real one is signed in its
// text, which stays the key of its exact value).
bool negate_quad_complex(Operand &o)
{
    DDReal parts[2];
    if (!exact_parts(o, parts)) return false;
    DDReal im = negated(parts[1]);
    keep_quad_result(o, negated(parts[0]), &im);
    return true;
}

bool quad_operation(Operand &l, int op, Operand &r)
{
    bool relational = is_relop(op);
    if (!is_numeric(l.type) || !is_numeric(r.type))
        return fail(relational ? "E: Type mismatch in comparison" : "E: Invalid operand to arithmetic operator");
    bool complex_value = l.type == DT_COMPLEX || r.type == DT_COMPLEX;
    if (relational && complex_value && op != TOK_EQ && op != TOK_NE)
        return fail("E: Complex values have no order");
    DDReal a[2], b[2];
    if (!exact_parts(l, a) || !exact_parts(r, b)) return false;
    if (relational) {
        bool holds = complex_value ? (dd_compare(a[0], b[0]) == 0 && dd_compare(a[1], b[1]) == 0) == (op == TOK_EQ)
                                   : relation_holds(op, dd_compare(a[0], b[0]));
        Operand out;
        out.form = FORM_VALUE;
        out.type = DT_LOGICAL;
        out.text = holds ? "1" : "0";
        l = out;
        return true;
    }
    if (!complex_value) {
        DDReal v;
        switch (op) {
        case TOK_PLUS: v = dd_plus(a[0], b[0]); break;
        case TOK_MINUS: v = dd_minus(a[0], b[0]); break;
        case TOK_TIMES: v = dd_times(a[0], b[0]); break;
        default: v = __ZUNf90_dd_DIVIDE_dd(a[0].hi, a[0].lo, b[0].hi, b[0].lo); break;
        }
        keep_quad_result(l, v, nullptr);
        return true;
    }
    DDComplex z{a[0], a[1]}, w{b[0], b[1]}, v;
    switch (op) {
    case TOK_PLUS: v = DDComplex{dd_plus(z.re, w.re), dd_plus(z.im, w.im)}; break;
    case TOK_MINUS: v = DDComplex{dd_minus(z.re, w.re), dd_minus(z.im, w.im)}; break;
    case TOK_TIMES:
        v = DDComplex{dd_minus(dd_times(z.re, w.re), dd_times(z.im, w.im)),
                      dd_plus(dd_times(z.re, w.im), dd_times(z.im, w.re))};
        break;
    default: v = __ZUNf90_ddc_DIVIDE_ddc(z, w); break;
    }
    keep_quad_result(l, v.re, &v.im);
    return true;
}

} // namespace expr_parse

std::string ddrtostr_s(double high, double low)
{
    char buffer[64];
    __ZUNf90_edit_mode mode{};
    mode.round = 0;
    mode.no_plus = 1;
    mode.decimal = '.';
    mode.separator = ',';
    double magnitude = std::fabs(high);
    // Between 0.1 and 100 inclusive, judged on both parts.
    bool f_form = high == 0.0 || ((magnitude > 0.1 || (magnitude == 0.1 && (high > 0 ? low >= 0 : low <= 0))) &&
                                  (magnitude < 100.0 || (magnitude == 100.0 && (high > 0 ? low <= 0 : low >= 0))));
    int32_t status;
    if (f_form) {
        __ZUNf90_edit_descriptor edit{31, 26, 0, 0};
        status = __ZUNf90_dd_format_F(buffer, nullptr, &edit, &mode, int32_t(sizeof buffer), high, low);
        if (status != 0) semerr("P: Unexpected error from dd_format_F");
    } else {
        __ZUNf90_edit_descriptor edit{34, 26, 3, 1};
        status = __ZUNf90_dd_format_E(buffer, nullptr, &edit, &mode, 'E', int32_t(sizeof buffer), high, low);
        if (status != 0) semerr("P: Unexpected error from dd_format_E");
    }
    buffer[sizeof buffer - 1] = 0;
    std::string text = buffer;
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}
