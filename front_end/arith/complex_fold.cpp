// Complex folding drivers: the binary operators with a COMPLEX result.
//
// Every operand is widened per element to the result's complex kind
// through its complex descriptor (a real or integer operand keeps its own
// kind until then).  A complex base raised to an INTEGER power runs the
// integer-power kernels directly.  A scalar division by a zero that is not
// COMPLEX is 4028 before any kernel runs; an array divisor reaches the
// division kernel, which reports a complex zero itself (4029).
#include <cmath>

#include "arith/arith_kernels.h"
#include "arith/elements.h"
#include "arith/fold_status.h"
#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "arith/unp.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

// One element of kind `code`: the kernel on the widened operands, the
// result written at the destination.
int complex_element(uint32_t code, const Kernel_table &t, UCP ul, UCP ur, unsigned char *destination)
{
    // The result is written at the destination even when the kernel fails, so the caller must look
    // at the returned status before it uses the bytes. Each case starts from a zero result, which
    // leaves a defined value there whatever the kernel does.
    switch (code) {
    case CD_COMPLEX4: {
        const Complex a = Complex_UCP_value(ul);
        const Complex b = Complex_UCP_value(ur);
        Complex r{0.0f, 0.0f};
        const int s = kernel_as<Complex2_single>(t.single)(&r, a, b);
        put(destination, r);
        return s;
    }
    case CD_COMPLEX8: {
        const DComplex a = DComplex_UCP_value(ul);
        const DComplex b = DComplex_UCP_value(ur);
        DComplex r{0.0, 0.0};
        // The double kernel takes its operands as four separate parts where the others take whole
        // values, so a table entry must be cast to the signature of its own kind.
        const int s = kernel_as<Complex2_double>(t.dbl)(&r, a.re, a.im, b.re, b.im);
        put(destination, r);
        return s;
    }
    case CD_DDCOMPLEX: {
        const DDComplex a = DDComplex_UCP_value(ul);
        const DDComplex b = DDComplex_UCP_value(ur);
        DDComplex r{};
        const int s = kernel_as<Complex2_ddouble>(t.ddouble)(&r, a, b);
        put(destination, r);
        return s;
    }
    case CD_HCOMPLEX: {
        const HComplex a = HComplex_UCP_value(ul);
        const HComplex b = HComplex_UCP_value(ur);
        // A half complex is one packed 32-bit word with the real part in the low 16 bits. Its
        // kernel takes the operands first and the result pointer last.
        HComplex r = 0;
        const int s = kernel_as<Complex2_half>(t.half)(a, b, &r);
        put<uint32_t>(destination, r);
        return s;
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return ST_FAILED;
}

// The default case stands for the half complex, so callers must have checked the code with
// is_complex_cdtype first.
void store_complex_scalar(Inode result, uint32_t code, const unsigned char *value)
{
    switch (code) {
    case CD_COMPLEX4: store_cscalar(result, load<Complex>(value)); break;
    case CD_COMPLEX8: {
        const DComplex d = load<DComplex>(value);
        store_dcscalar(result, d.re, d.im);
        break;
    }
    case CD_DDCOMPLEX: store_ddcscalar(result, load<DDComplex>(value)); break;
    default: store_hcscalar(result, load<uint32_t>(value)); break;
    }
}

// The real part of a widened scalar divisor is zero (of either sign).
bool widened_real_part_zero(uint32_t code, UCP ur)
{
    // The comparison with zero also holds for -0.0. For a double-double the high part decides
    // alone, since a normalised pair with a zero high part is zero.
    switch (code) {
    case CD_COMPLEX4: return Complex_UCP_value(ur).re == 0.0f;
    case CD_COMPLEX8: return DComplex_UCP_value(ur).re == 0.0;
    case CD_DDCOMPLEX: return DDComplex_UCP_value(ur).re.hi == 0.0;
    default: return half_is_zero(uint16_t(HComplex_UCP_value(ur) & 0xffffu));
    }
}

// One element of a complex base to an integer power.
int integer_power_element(uint32_t code, const unsigned char *base, int64_t n, unsigned char *destination)
{
    // The result starts as a copy of the base, so the destination gets a defined value whatever
    // the kernel writes. The base is read in the result's own kind, with no widening here.
    switch (code) {
    case CD_COMPLEX4: {
        Complex r = load<Complex>(base);
        const int s = c_exponi(n, &r, load<Complex>(base));
        put(destination, r);
        return s;
    }
    case CD_COMPLEX8: {
        const DComplex z = load<DComplex>(base);
        DComplex r = z;
        const int s = dc_exponi(n, &r, z.re, z.im);
        put(destination, r);
        return s;
    }
    case CD_DDCOMPLEX: {
        DDComplex r = load<DDComplex>(base);
        const int s = ddc_exponi(n, &r, load<DDComplex>(base));
        put(destination, r);
        return s;
    }
    default: {
        HComplex r = load<uint32_t>(base);
        const int s = hc_exponi(load<uint32_t>(base), n, &r);
        put<uint32_t>(destination, r);
        return s;
    }
    }
}

// The scalar value of a complex node in element format.
void complex_scalar_bytes(Inode node, uint32_t code, unsigned char *out)
{
    // Putting a scalar base into element format lets integer_power_element read it exactly as it
    // reads an array element.
    switch (code) {
    case CD_COMPLEX4: put(out, get_cscalar(node)); break;
    case CD_COMPLEX8: put(out, get_dcscalar(node)); break;
    case CD_DDCOMPLEX: put(out, get_ddcscalar(node)); break;
    default: put<uint32_t>(out, get_hcscalar(node)); break;
    }
}

int complex_integer_power(Inode result, Inode left, Inode right, const Kernel_table &named)
{
    const uint32_t code = tree_node(result)->cdtype;
    const int64_t n = result_elements(result);
    Fold_state state;
    // The scalar result goes straight to the node and no block is attached. It is stored only on a
    // good status, while the status is noted in either case for finish_fold.
    if (tree_node(result)->rank == 0) {
        if (!is_complex_cdtype(code)) {
            semerr("P: ci bad cdtype");
            return 0;
        }
        unsigned char base[32], r[32];
        complex_scalar_bytes(left, code, base);
        const int s = integer_power_element(code, base, get_iscalar(right), r);
        if (status_ok(s)) store_complex_scalar(result, code, r);
        state.note(s);
    } else if (n > 0) {
        if (!is_complex_cdtype(code)) {
            semerr("P: bad cdtype");
            return 0;
        }
        UNP exponent = new_UNP_from_node(right);
        unsigned char *block = attach_result_block(result, n);
        const int64_t size = node_datum_size(result);
        unsigned char scalar_base[32];
        const unsigned char *base = nullptr;
        // A null base pointer marks a scalar base, whose one value then serves for each exponent.
        // An array base is stepped by the result's element size, so it must already hold the
        // result's kind: for single complex, element 3 is read at byte 24.
        if (tree_node(left)->rank == 0) complex_scalar_bytes(left, code, scalar_base);
        else base = static_cast<const unsigned char *>(get_valuep(left));
        for (int64_t i = 0; i < n; ++i) {
            if (exponent.element != nullptr && !is_integer_cdtype(exponent.cdtype)) {
                semerr("P: Bad cdtype");
                return 0;
            }
            const int s = integer_power_element(code, base ? base + i * size : scalar_base,
                                                integer_UNP_value(exponent), block + i * size);
            // The status is noted before the loop may stop, so finish_fold sees the failure.
            // Elements after the failing one are left unwritten in the attached block.
            state.note(s);
            if (!status_ok(s)) break;
            advance(exponent);
        }
    }
    return finish_fold(result, named, state, COMPLEX_OPERATOR);
}

// The table comes in by value, so naming the copy leaves the shared kernel table as it was.
Kernel_table named(Kernel_table t, int entry)
{
    t.name = operation_description[entry];
    return t;
}

} // namespace

int evaluate_complex_funx2(Inode result, Inode left, Inode right, Kernel_table table)
{
    const int64_t n = result_elements(result);
    // An empty array counts as a successful fold and returns before an operand is read or a block
    // attached.
    if (n == 0) return 1;
    UCP ul = new_UCP_from_node(left);
    UCP ur = new_UCP_from_node(right);
    const uint32_t code = tree_node(result)->cdtype;
    if (!is_complex_cdtype(code)) {
        semerr("P: Bad cdtype");
        return 0;
    }
    Fold_state state;
    if (tree_node(result)->rank == 0) {
        // The operation is recognised by its single kernel, because the table is a renamed copy.
        // Testing the real part is enough here: a divisor that is not COMPLEX has no imaginary
        // part of its own. So (1,2)/0 stops with 4028, while (1,2)/(0,0) goes on to the kernel.
        if (table.single == cdivide_fun.single && tree_node(right)->type != DT_COMPLEX &&
            widened_real_part_zero(code, ur)) {
            display_error_message(MC_ERROR, 4028);
            return 0;
        }
        unsigned char r[32];
        const int s = complex_element(code, table, ul, ur, r);
        if (status_ok(s)) store_complex_scalar(result, code, r);
        state.note(s);
    } else {
        // The block is attached before the loop and filled in place, one element of the result's
        // size at a time, with both operand cursors moving in step.
        unsigned char *block = attach_result_block(result, n);
        const int64_t size = node_datum_size(result);
        for (int64_t i = 0; i < n; ++i) {
            const int s = complex_element(code, table, ul, ur, block + i * size);
            state.note(s);
            // The first bad status ends the loop after it has been noted. The cursors are not
            // advanced past the failing element.
            if (!status_ok(s)) break;
            advance(ul);
            advance(ur);
        }
    }
    return finish_fold(result, table, state, COMPLEX_OPERATOR);
}

int eval_complex_arith2(Inode result, Inode left, Inode right)
{
    // The second argument of named is the operator's index in operation_description, so these
    // numbers must follow the order of that table.
    switch (tree_node(result)->ntype) {
    case N_PLUS: return evaluate_complex_funx2(result, left, right, named(cplus_fun, 0));
    case N_MINUS: return evaluate_complex_funx2(result, left, right, named(cminus_fun, 1));
    case N_TIMES: return evaluate_complex_funx2(result, left, right, named(ctimes_fun, 2));
    case N_DIVIDE: return evaluate_complex_funx2(result, left, right, named(cdivide_fun, 3));
    case N_POWER:
        // The exponent's type picks the method: z**2 goes to the integer-power kernels, while
        // z**2.0 has its exponent widened to complex and uses the general power kernel.
        if (tree_node(right)->type == DT_INTEGER)
            return complex_integer_power(result, left, right, named(cexponc_fun, 4));
        return evaluate_complex_funx2(result, left, right, named(cexponc_fun, 4));
    default: break;
    }
    Panic("P: Unrecognised complex arithmetic operation");
}
