// Real folding drivers: the binary operators with a REAL result, the
// two-operand and real-with-integer drivers, the real-to-integer
// intrinsics, and the status messages every folding driver shares.
//
// Operands are read through unpacked descriptors (arith/unp.h), converted
// per element to the result's kind; the kernel of that kind comes from the
// table.  Half values are computed in single precision: a scalar half
// result that feeds a larger expression stays unrounded in the value store
// while half results are not rounded early, every other half result and
// every half array element is rounded to half when stored.
#include "arith/real_fold.h"

#include <cmath>

#include "arith/arith_kernels.h"
#include "arith/elements.h"
#include "arith/fold_status.h"
#include "arith/half_convert.h"
#include "arith/unp.h"
#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

// The smallest normal half. A nonzero magnitude below it is subnormal as a half but still normal
// as a single, so the test can be made on the float that holds the value.
constexpr float HALF_TINY = 0x1p-14f;

// The symbol of the intrinsic as referenced: the result's first daughter.
Symbol *referenced_symbol(Inode result)
{
    // A result with no first daughter yields null, so a caller that reads a field of the symbol
    // has to test for it, as the class 5 branch of finish_fold does.
    const int64_t d = DOWN(result);
    if (d <= 0) return nullptr;
    return symptr_to_symbolptr(SYMPTR(Inode(d)));
}

void set_constant(Inode result) { tree_node(result)->flags |= NODE_FLAG_CONSTANT; }

bool ok(int s) { return status_ok(s); }

} // namespace

// A scalar counts as one element, while an array with an empty extent counts as none. The drivers
// below attach a block only when the count is above zero.
int64_t result_elements(Inode result)
{
    const Tree_node *p = tree_node(result);
    if (p->rank == 0) return 1;
    return nelts_from_shape(p->shape);
}

// The block goes onto the result node at once, before it is filled. It has no meaning until
// finish_fold sets the constant flag, so a fold that stops halfway can return without detaching
// it.
unsigned char *attach_result_block(Inode result, int64_t n)
{
    void *block = malloc90(uint64_t(n) * uint64_t(node_datum_size(result)));
    store_valuep(result, block);
    return static_cast<unsigned char *>(block);
}

// Turns the state gathered by a driver into its return value and messages. Classes 1 to 3 mark the
// node constant and return 1, with at most one warning; class 4 is overflow and class 5 a NaN,
// both errors; class 6 returns 0 silently. The driver must have stored the value before calling,
// because the constant flag declares that it is there.
int finish_fold(Inode result, const Kernel_table &table, const Fold_state &state, Message_style style)
{
    // A zero generic separates an operator from an intrinsic that runs through the same driver and
    // style. Operator messages add the type and kind of the result to the name.
    const bool op = table.generic == 0 && (style == OPERATOR_OR_INTRINSIC || style == REAL_WITH_INTEGER ||
                                           style == COMPLEX_OPERATOR);
    // Whether a half result is named by its text: asked only when there is
    // a message to give, since it looks at the whole operand tree.
    const auto half_text = [&] {
        return style == OPERATOR_OR_INTRINSIC && tree_node(result)->cdtype == CD_HREAL && describable(result) != 0;
    };
    // A real-with-integer fold belongs here only when its table has a nonzero generic; otherwise
    // op is true and the operator wording is used.
    const bool by_symbol = style == ONE_ARGUMENT_SYMBOL || style == TO_INTEGER ||
                           (style == REAL_WITH_INTEGER && !op);
    const char *name = table.name ? table.name : "";
    switch (state.status) {
    case 1: case 2: case 3:
        // An INTEGER result has no underflow or subnormal form, so the TO_INTEGER style goes
        // straight to marking the node.
        if (style != TO_INTEGER) {
            // Underflow hides the subnormal warning: a fold with both flags set draws a single
            // message. The subnormal one also depends on Warn_subnormal, the underflow one does
            // not.
            if (state.underflow) {
                if (half_text()) display_error_message(MC_WARNING, 5331, int32_t(description_of(result)));
                else if (op) display_error_message(MC_WARNING, 4301, describe_type_and_kind_of_node(result), name);
                else display_error_message(MC_WARNING, 4299, name);
            } else if (state.subnormal && Warn_subnormal != 0) {
                if (half_text()) display_error_message(MC_WARNING, 5333, int32_t(description_of(result)));
                else if (op) display_error_message(MC_WARNING, 4302, describe_type_and_kind_of_node(result), name);
                else display_error_message(MC_WARNING, 4300, name);
            }
        }
        set_constant(result);
        return 1;
    case 4:
        if (half_text()) display_error_message(MC_ERROR, 5330, int32_t(description_of(result)));
        else if (op) display_error_message(MC_ERROR, 4015, describe_type_and_kind_of_node(result), name);
        else if (by_symbol) display_error_message(MC_ERROR, 4432, referenced_symbol(result));
        else display_error_message(MC_ERROR, 4433, name);
        return 0;
    case 5:
        if (op) {
            display_error_message(MC_ERROR, 4014, describe_type_and_kind_of_node(result), name);
        } else if (by_symbol && style != REAL_WITH_INTEGER) {
            // The symbol may be null here, in which case the message falls back on the table's own
            // name.
            const Symbol *s = referenced_symbol(result);
            display_error_message(MC_ERROR, 3996, int32_t(s ? s->name : mkstring(name)));
        } else {
            display_error_message(MC_ERROR, 3996, int32_t(mkstring(name)));
        }
        return 0;
    case 6:
        return 0;
    default:
        break;
    }
    semerr("P: Unexpected bad result");
    return 0;
}

// The parents under which a scalar half result is an operand of a larger
// expression: the relational operators (96 to 101), the arithmetic
// operators (102 to 108), parentheses (109) and a function reference
// (128).  Node type 219 is also a kind of function reference, but the
// rounding rule of half values names only 128; a half result under 219 is
// rounded like one at the end of an expression.
bool half_operand_context(Inode result)
{
    // A node without a parent ends its expression, so its half value counts as final and not as an
    // operand.
    const uint32_t parent = tree_node(result)->up;
    if (parent == 0) return false;
    const uint32_t t = tree_node(parent)->ntype;
    return (t >= N_LT && t <= N_PAREN) || t == N_FUNCTION_REFERENCE;
}

// The search runs over the subtree without recursion: down through first
// daughters, across to next siblings, and up through parents, never above
// the node it started at, so a long chain of operations costs no stack.
int has_a_subnormal_arithmetic_primary(Inode node)
{
    Inode current = node;
    for (;;) {
        const Tree_node *p = tree_node(current);
        Inode below = 0;
        if (p->cdtype == CD_HREAL) {
            switch (p->ntype) {
            case N_KIND_LITERAL: case N_NAME:
                if ((p->flags & NODE_FLAG_CONSTANT) && p->rank == 0 && value_exists(current)) {
                    // Zero is excluded, as is 2^-14 itself. A constant of 2^-15 or -2^-15
                    // satisfies the test and ends the search.
                    const float v = std::fabs(get_hscalar(current));
                    if (v > 0.0f && v < HALF_TINY) return 1;
                }
                break;
            case N_PLUS: case N_MINUS: case N_TIMES: case N_DIVIDE: case N_UPLUS: case N_UMINUS: case N_PAREN:
                if (p->down > 0) below = Inode(p->down);
                break;
            default:
                break;
            }
        }
        if (below != 0) {
            current = below;
            continue;
        }
        // Across, or up until a node with a next sibling, inside the subtree.
        for (;;) {
            // This test must precede the step to a sibling. Without it the search would leave the
            // subtree through the starting node's own next sibling and inspect operands of the
            // enclosing expression.
            if (current == node) return 0;
            if (NEXT(current) != 0) {
                current = NEXT(current);
                break;
            }
            current = UP(current);
        }
    }
}

namespace {

// One half element or scalar of the two-operand driver: the kernel's
// result in *r (single precision) and the status.  For NEAREST the first
// operand is checked for a change by rounding first.
int half_funx2_nearest_check(const Kernel_table &t, float x)
{
    if (t.generic != GENERIC_NEAREST) return ST_NORMAL;
    float rounded = x;
    // A half keeps 10 fraction bits, so 1 + 2^-20 held in single precision rounds to 1 and draws
    // warning 5340. Overflow is handed back without that warning, and both callers then give up
    // before running the kernel.
    const int s = round_float_to_HReal_as_float(&rounded, x);
    if (s == ST_OVERFLOW) return ST_OVERFLOW;
    if (!(rounded == x)) display_error_message(MC_WARNING, 5340, "NEAREST");
    return ST_NORMAL;
}

// Returns 1 when the outcome, good or bad, is in state and finish_fold should report it, and 0
// when a message has already been given and the driver must simply stop.
int half_scalar_funx2(Inode result, const Kernel_table &t, UNP ul, UNP ur, Fold_state &state)
{
    float x = 0.0f;
    checked_HReal_UNP_value(&x, ul);
    const bool by_sign = t.generic == GENERIC_NEAREST || t.generic == GENERIC_SIGN;
    if (half_funx2_nearest_check(t, x) == ST_OVERFLOW) {
        state.note(ST_OVERFLOW);
        return 1;
    }
    float y = 0.0f;
    // For NEAREST and SIGN the second operand matters through its sign, so it is read by the sign
    // reader and not as a checked half value.
    if (by_sign) {
        y = HReal_UNP_sign_or_zero(ur);
    } else if (!ok(checked_HReal_UNP_value(&y, ur))) {
        return 0;  // the reader has reported
    }
    float r = 0.0f;
    int s = kernel_as<Real2_single>(t.half)(&r, x, y);
    bool kernel_underflow = false;
    // In a*b + c the product has the plus as its parent, so it is not rounded here and the
    // addition receives the single precision value. Results of NEAREST and SIGN skip this step as
    // well.
    if (ok(s) && !by_sign && round_hreal_option == 0 && !half_operand_context(result)) {
        // The rounding overwrites s, so an underflow from the kernel has to be remembered first.
        // Otherwise a result that had underflowed in single precision could be reported by its
        // rounding status alone.
        kernel_underflow = s == ST_UNDERFLOW;
        s = round_float_to_HReal_as_float(&r, r);
        // If a was 2^-15 to begin with, a subnormal a + b is no news to the user, so the status is
        // lowered to normal and no warning follows.
        if (s == ST_SUBNORMAL && has_a_subnormal_arithmetic_primary(result)) s = ST_NORMAL;
    }
    if (ok(s)) store_hscalar(result, r);
    state.note(s);
    if (kernel_underflow) state.underflow = true;
    return 1;
}

// The array counterpart of half_scalar_funx2. An element has just 16 bits of storage, so the
// result is rounded whatever the parent of the node is, and a failing element leaves its slot
// unwritten.
int half_element_funx2(const Kernel_table &t, UNP ul, UNP ur, unsigned char *destination)
{
    float x = 0.0f;
    checked_HReal_UNP_value(&x, ul);
    if (half_funx2_nearest_check(t, x) == ST_OVERFLOW) return ST_OVERFLOW;
    float y = 0.0f;
    if (t.generic == GENERIC_NEAREST || t.generic == GENERIC_SIGN) y = HReal_UNP_sign_or_zero(ur);
    else checked_HReal_UNP_value(&y, ur);
    float r = 0.0f;
    int s = kernel_as<Real2_single>(t.half)(&r, x, y);
    if (ok(s)) s = round_float_to_HReal_as_float(&r, r);
    if (ok(s)) put<uint16_t>(destination, uint16_t(__ZUNf90_float_to_HReal(r)));
    return s;
}

// Computes one element in the kind given by code, which is the result's, and returns the kernel's
// status. The single, double and double-double cases write the slot before the status is looked
// at; that does no harm, since the caller stops on failure and the block is not marked constant.
int funx2_element(uint32_t code, const Kernel_table &t, UNP ul, UNP ur, unsigned char *destination)
{
    const bool by_sign = t.generic == GENERIC_NEAREST || t.generic == GENERIC_SIGN;
    switch (code) {
    case CD_REAL4: {
        float r = 0.0f;
        const float y = by_sign ? float_UNP_sign_or_zero(ur) : float_UNP_value(ur);
        const int s = kernel_as<Real2_single>(t.single)(&r, float_UNP_value(ul), y);
        put(destination, r);
        return s;
    }
    case CD_REAL8: {
        double r = 0.0;
        const double y = by_sign ? double_UNP_sign_or_zero(ur) : double_UNP_value(ur);
        const int s = kernel_as<Real2_double>(t.dbl)(&r, double_UNP_value(ul), y);
        put(destination, r);
        return s;
    }
    case CD_DDREAL: {
        DDReal r{0.0, 0.0};
        const DDReal x = DDReal_UNP_value(ul);
        // The sign reader gives one double, which becomes the high part; the low part is zero so
        // that the pair is still well formed.
        const DDReal y = by_sign ? DDReal{DDReal_UNP_sign_or_zero(ur), 0.0} : DDReal_UNP_value(ur);
        const int s = kernel_as<Real2_ddouble>(t.ddouble)(&r, x.hi, x.lo, y.hi, y.lo);
        put(destination, r);
        return s;
    }
    case CD_HREAL: return half_element_funx2(t, ul, ur, destination);
    default: break;
    }
    semerr("P: Bad cdtype");
    return ST_FAILED;
}

} // namespace

// Scalars are stored on the node and arrays go through a block. The kind of the result selects
// both the reader and the kernel, so operands of another kind are converted as they are read.
int evaluate_real_funx2(Inode result, Inode left, Inode right, Kernel_table table)
{
    const int64_t n = result_elements(result);
    // An empty result is complete at this point: no block is attached, no operand is read and
    // finish_fold is not called.
    if (n == 0) return 1;
    UNP ul = new_UNP_from_node(left);
    UNP ur = new_UNP_from_node(right);
    const uint32_t code = tree_node(result)->cdtype;
    Fold_state state;
    if (tree_node(result)->rank == 0) {
        const bool by_sign = table.generic == GENERIC_NEAREST || table.generic == GENERIC_SIGN;
        switch (code) {
        case CD_REAL4: {
            float r = 0.0f;
            const float y = by_sign ? float_UNP_sign_or_zero(ur) : float_UNP_value(ur);
            const int s = kernel_as<Real2_single>(table.single)(&r, float_UNP_value(ul), y);
            if (ok(s)) store_fscalar(result, r);
            state.note(s);
            break;
        }
        case CD_REAL8: {
            double r = 0.0;
            const double y = by_sign ? double_UNP_sign_or_zero(ur) : double_UNP_value(ur);
            const int s = kernel_as<Real2_double>(table.dbl)(&r, double_UNP_value(ul), y);
            if (ok(s)) store_dscalar(result, r);
            state.note(s);
            break;
        }
        case CD_DDREAL: {
            DDReal r{0.0, 0.0};
            const DDReal x = DDReal_UNP_value(ul);
            const DDReal y = by_sign ? DDReal{DDReal_UNP_sign_or_zero(ur), 0.0} : DDReal_UNP_value(ur);
            const int s = kernel_as<Real2_ddouble>(table.ddouble)(&r, x.hi, x.lo, y.hi, y.lo);
            if (ok(s)) store_ddscalar(result, r.hi, r.lo);
            state.note(s);
            break;
        }
        case CD_HREAL:
            // Zero means the operand reader has already reported, so finish_fold is bypassed to
            // avoid a second message.
            if (!half_scalar_funx2(result, table, ul, ur, state)) return 0;
            break;
        default:
            semerr("P: bad cdtype");
            return 0;
        }
    } else {
        // The kind is checked before the block is attached, so a wrong code leaves the node
        // untouched.
        if (!is_real_cdtype(code)) {
            semerr("P: Bad cdtype");
            return 0;
        }
        unsigned char *block = attach_result_block(result, n);
        const int64_t size = node_datum_size(result);
        for (int64_t i = 0; i < n; ++i) {
            const int s = funx2_element(code, table, ul, ur, block + i * size);
            // The status is noted before the loop can break, because finish_fold learns of the
            // failure from state alone.
            state.note(s);
            if (!ok(s)) break;
            advance(ul);
            advance(ur);
        }
    }
    return finish_fold(result, table, state, OPERATOR_OR_INTRINSIC);
}

// The real operand must already have the result's kind: it is fetched with that kind's accessor
// and, as an array, stepped by the result's element size. The integer operand goes through a
// descriptor when the result is an array, so its kind may differ from element to result freely.
int evaluate_real_fun_ri(Inode result, Inode integer_operand, Inode real_operand, Kernel_table table)
{
    const uint32_t code = tree_node(result)->cdtype;
    const int64_t count = result_elements(result);
    Fold_state state;
    if (tree_node(result)->rank == 0) {
        const int64_t n = get_iscalar(integer_operand);
        int s = ST_FAILED;
        switch (code) {
        case CD_REAL4: {
            float r = 0.0f;
            s = kernel_as<Ri_single>(table.single)(n, &r, get_fscalar(real_operand));
            if (ok(s)) store_fscalar(result, r);
            break;
        }
        case CD_REAL8: {
            double r = 0.0;
            s = kernel_as<Ri_double>(table.dbl)(n, &r, get_dscalar(real_operand));
            if (ok(s)) store_dscalar(result, r);
            break;
        }
        case CD_DDREAL: {
            DDReal r{0.0, 0.0};
            const DDReal x = get_ddscalar(real_operand);
            s = kernel_as<Ri_ddouble>(table.ddouble)(n, &r, x.hi, x.lo);
            if (ok(s)) store_ddscalar(result, r.hi, r.lo);
            break;
        }
        case CD_HREAL: {
            float r = 0.0f;
            s = kernel_as<Ri_single>(table.half)(n, &r, get_hscalar(real_operand));
            if (ok(s) && (round_hreal_option != 0 || !half_operand_context(result))) {
                // Saved ahead of the rounding for the same reason as in half_scalar_funx2: the
                // next line replaces the status.
                if (s == ST_UNDERFLOW) state.underflow = true;
                s = round_float_to_HReal_as_float(&r, r);
            }
            if (ok(s)) store_hscalar(result, r);
            break;
        }
        default:
            semerr("P: ri bad cdtype");
            return 0;
        }
        state.note(s);
    } else if (count > 0) {
        if (!is_real_cdtype(code)) {
            semerr("P: Bad cdtype");
            return 0;
        }
        UNP ui = new_UNP_from_node(integer_operand);
        unsigned char *block = attach_result_block(result, count);
        const int64_t size = node_datum_size(result);
        const bool real_array = tree_node(real_operand)->rank > 0;
        // A null x marks a scalar operand, and the loop then uses the copy fetched beforehand in
        // place of an array element.
        const unsigned char *x = real_array ? static_cast<const unsigned char *>(get_valuep(real_operand)) : nullptr;
        // A scalar real operand is read once.
        float xs = 0.0f;
        double xd = 0.0;
        DDReal xdd{0.0, 0.0};
        uint16_t xh = 0;
        if (!real_array) {
            switch (code) {
            case CD_REAL4: xs = get_fscalar(real_operand); break;
            case CD_REAL8: xd = get_dscalar(real_operand); break;
            case CD_DDREAL: xdd = get_ddscalar(real_operand); break;
            // A scalar half is kept as its 16 bits, so that the loop can widen it by the same call
            // that serves array elements.
            default: xh = uint16_t(get_hscalar_bits(real_operand)); break;
            }
        }
        for (int64_t i = 0; i < count; ++i) {
            if (ui.element != nullptr && !is_integer_cdtype(ui.cdtype)) {
                semerr("P: Bad cdtype");
                return 0;
            }
            const int64_t n = integer_UNP_value(ui);
            unsigned char *d = block + i * size;
            const unsigned char *xe = x ? x + i * size : nullptr;
            int s = ST_FAILED;
            switch (code) {
            case CD_REAL4: {
                float r = 0.0f;
                s = kernel_as<Ri_single>(table.single)(n, &r, xe ? load<float>(xe) : xs);
                put(d, r);
                break;
            }
            case CD_REAL8: {
                double r = 0.0;
                s = kernel_as<Ri_double>(table.dbl)(n, &r, xe ? load<double>(xe) : xd);
                put(d, r);
                break;
            }
            case CD_DDREAL: {
                DDReal r{0.0, 0.0};
                const DDReal v = xe ? load<DDReal>(xe) : xdd;
                s = kernel_as<Ri_ddouble>(table.ddouble)(n, &r, v.hi, v.lo);
                put(d, r);
                break;
            }
            default: {
                float t = 0.0f;
                const float v = __ZUNf90_HReal_to_float(xe ? load<uint16_t>(xe) : xh);
                s = kernel_as<Ri_single>(table.half)(n, &t, v);
                if (ok(s)) {
                    if (s == ST_UNDERFLOW) state.underflow = true;
                    // The kernel works in single precision, so a value it accepts may still be too
                    // large for a half. The status of this rounding decides whether the element is
                    // stored.
                    s = round_float_to_HReal_as_float(&t, t);
                    if (ok(s)) put<uint16_t>(d, uint16_t(__ZUNf90_float_to_HReal(t)));
                }
                break;
            }
            }
            state.note(s);
            if (!ok(s)) break;
            advance(ui);
        }
    }
    return finish_fold(result, table, state, REAL_WITH_INTEGER);
}

namespace {

// 1 when v fits the INTEGER result code, 4 when it does not, 5 for a code
// that is not an integer.  The test is done unsigned: v + 2^(w-1) must not
// exceed 2^w - 1; the 8-byte kind takes every value.
int integer_range(int64_t v, uint32_t code)
{
    const int width = is_integer_cdtype(code) ? integer_width(code) : 0;
    if (width == 0) return ST_NAN;
    // The widest kind must leave here, since the shift by 64 bits below would be undefined.
    if (width == 8) return ST_NORMAL;
    const unsigned bits = unsigned(width) * 8u;
    // For a 1-byte result, -128 becomes 0 and 127 becomes 255, both accepted. 128 becomes 256 and
    // -129 wraps to 2^64 - 1, so one comparison rejects both sides.
    const uint64_t shifted = uint64_t(v) + (uint64_t(1) << (bits - 1));
    return shifted <= (uint64_t(1) << bits) - 1 ? ST_NORMAL : ST_OVERFLOW;
}

// Runs the kernel of the argument's kind and leaves an untested 64-bit integer in *v; the caller
// checks it against the result kind.
int to_integer_scalar(const Kernel_table &t, Inode argument, int64_t *v)
{
    switch (tree_node(argument)->cdtype) {
    case CD_HREAL: {
        const float x = get_hscalar(argument);
        // A table without a half kernel has the single one applied to the value as held,
        // unrounded. With a half kernel, the value is first rounded to 16 bits, and a rounding
        // that fails returns its status with *v unset.
        if (t.half == nullptr) return kernel_as<Toint_single>(t.single)(v, x);
        uint16_t h = 0;
        const int s = round_floated_HReal(&h, x);
        if (!status_ok(s)) return s;
        // Half kernels take the bits first and the destination second, the reverse of the other
        // kinds.
        return kernel_as<Toint_half>(t.half)(h, v);
    }
    case CD_DDREAL: {
        const DDReal x = get_ddscalar(argument);
        return kernel_as<Toint_ddouble>(t.ddouble)(v, x.hi, x.lo);
    }
    case CD_REAL4: return kernel_as<Toint_single>(t.single)(v, get_fscalar(argument));
    default: return kernel_as<Toint_double>(t.dbl)(v, get_dscalar(argument));
    }
}

// Array elements of half kind are already stored as rounded bits, so the rounding done for a
// scalar is not needed here.
int to_integer_element(const Kernel_table &t, uint32_t code, const unsigned char *x, int64_t *v)
{
    switch (code) {
    case CD_REAL4: return kernel_as<Toint_single>(t.single)(v, load<float>(x));
    case CD_REAL8: return kernel_as<Toint_double>(t.dbl)(v, load<double>(x));
    case CD_DDREAL: {
        const DDReal d = load<DDReal>(x);
        return kernel_as<Toint_ddouble>(t.ddouble)(v, d.hi, d.lo);
    }
    case CD_HREAL: {
        const uint16_t h = load<uint16_t>(x);
        if (t.half == nullptr) return kernel_as<Toint_single>(t.single)(v, __ZUNf90_HReal_to_float(h));
        return kernel_as<Toint_half>(t.half)(h, v);
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return ST_FAILED;
}

} // namespace

// Two tests can fail a value: the kernel's own status, then the range of the result kind. FLOOR of
// 300.7 into a 1-byte INTEGER gives 300 from the kernel, then 300 + 128 = 428 exceeds 255, so the
// fold ends as an overflow and nothing is stored.
int evaluate_real_to_integer_fun(Inode result, Inode argument, Kernel_table table)
{
    const uint32_t code = tree_node(result)->cdtype;
    Fold_state state;
    if (tree_node(result)->rank == 0) {
        int64_t v = 0;
        int s = to_integer_scalar(table, argument, &v);
        if (ok(s)) s = integer_range(v, code);
        if (s == ST_NORMAL) store_iscalar(result, v);
        state.status = s;
    } else {
        const int64_t n = result_elements(result);
        if (n > 0) {
            unsigned char *block = attach_result_block(result, n);
            const int width = integer_width(code);
            const uint32_t acode = tree_node(argument)->cdtype;
            // The argument is walked directly through its value block, stepping by its own element
            // size while the result steps by the integer width. It must therefore be an array with
            // at least n elements.
            const unsigned char *x = static_cast<const unsigned char *>(get_valuep(argument));
            const int64_t asize = cdtype_size(acode, 0);
            for (int64_t i = 0; i < n; ++i) {
                int64_t v = 0;
                int s = to_integer_element(table, acode, x + i * asize, &v);
                if (ok(s)) s = integer_range(v, code);
                // Plain assignment is enough: the loop ends at the first bad status, so the last
                // one assigned describes the whole fold.
                state.status = s;
                if (!ok(s)) break;
                // Writing just the low bytes loses nothing, because integer_range has accepted v
                // for this width.
                write_low(block + i * width, width, v);
            }
        }
    }
    return finish_fold(result, table, state, TO_INTEGER);
}

namespace {

bool integer_exponent(Inode right) { return tree_node(right)->type == DT_INTEGER; }

// A scalar exponent of exactly 1.5 in its own kind.
bool exponent_is_one_and_a_half(Inode right)
{
    // The special kernel is chosen once for the whole fold, so an array exponent does not qualify
    // even if its elements are all 1.5. The value is exact in binary, which makes plain equality a
    // sound test in each kind.
    if (tree_node(right)->rank != 0) return false;
    switch (tree_node(right)->cdtype) {
    case CD_REAL4: return get_fscalar(right) == 1.5f;
    case CD_REAL8: return get_dscalar(right) == 1.5;
    case CD_HREAL: return get_hscalar(right) == 1.5f;
    case CD_DDREAL: {
        const DDReal d = get_ddscalar(right);
        return d.hi == 1.5 && d.lo == 0.0;
    }
    default: return false;
    }
}

// The table is taken by value, so setting the name for messages changes a copy and not the shared
// kernel table.
Kernel_table named(Kernel_table t, int entry)
{
    t.name = operation_description[entry];
    return t;
}

} // namespace

int eval_real_arith2(Inode result, Inode left, Inode right)
{
    switch (tree_node(result)->ntype) {
    case N_PLUS: return evaluate_real_funx2(result, left, right, named(rplus_fun, 0));
    case N_MINUS: return evaluate_real_funx2(result, left, right, named(rminus_fun, 1));
    case N_TIMES: return evaluate_real_funx2(result, left, right, named(rtimes_fun, 2));
    case N_DIVIDE: return evaluate_real_funx2(result, left, right, named(rdivide_fun, 3));
    case N_POWER:
        // The operands change places, since this driver expects the integer first: for x**3 the
        // exponent 3 is passed ahead of x.
        if (integer_exponent(right)) return evaluate_real_fun_ri(result, right, left, named(rexponi_fun, 4));
        if (exponent_is_one_and_a_half(right))
            return evaluate_real_funx2(result, left, right, named(rexponr15_fun, 4));
        return evaluate_real_funx2(result, left, right, named(rexponr_fun, 4));
    default: break;
    }
    Panic("P: Unrecognised real arithmetic operation");
}
