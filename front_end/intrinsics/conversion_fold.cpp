// Folding of the type-conversion intrinsics REAL, DBLE, LOGICAL and the
// converting specific names FLOAT, IFIX, IDINT, SNGL and DREAL: the
// argument's value copied, converted, or, for a BOZ constant, transferred
// bit for bit into the result.  Also the size check of a BOZ constant
// against a REAL or COMPLEX result and the part fetchers that read one
// scalar X or Y of CMPLX as a single, double-double or half part.
//
// A BOZ constant is taken with zero bits above its own width (a literal of
// at most 32 bits is held sign-extended from them): the size tests read
// that value, and every transfer moves those bits, so that a 32-bit
// constant given to a 64-bit result fills the low half and leaves the high
// half clear.
#include "intrinsics/array_folding.h"

#include <bit>
#include <cstring>
#include <limits>

#include "arith/convert.h"
#include "arith/half_convert.h"
#include "arith/half_view.h"
#include "arith/transfer.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "types/kinds.h"
#include "types/value_copy.h"
#include "types/value_store.h"

using fold_support::is_constant;

namespace {

bool is_boz(Inode n) { return tree_node(n)->type == DT_BOZ; }

// The constant's bits, zero above its own width.
uint64_t boz_bits(Inode boz) { return uint64_t(boz_value_in_kind(boz, CD_INTEGER8)); }

// The REAL kind of a result code: a COMPLEX code stands for its parts.
uint32_t real_kind_of(uint32_t code)
{
    switch (code) {
    case CD_COMPLEX4: return CD_REAL4;
    case CD_COMPLEX8: return CD_REAL8;
    case CD_DDCOMPLEX: return CD_DDREAL;
    case CD_HCOMPLEX: return CD_HREAL;
    default: return code;
    }
}

// The size in bits of a REAL kind, 0 for any other code.
int64_t real_bits(uint32_t code)
{
    switch (code) {
    case CD_REAL4: return 32;
    case CD_REAL8: return 64;
    case CD_DDREAL: return 128;
    case CD_HREAL: return 16;
    default: return 0;
    }
}

// The literal's text (base letter, then digits), or null when the node
// names none.
const char *literal_text(Inode boz)
{
    const int64_t down = tree_node(boz)->down;
    if (down >= 0) return nullptr;
    const char *text = strptr_to_charp(Stringptr(-down));
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// The bit count of a BOZ constant: its digits times the bits of one digit,
// less the unused bits of a leading octal digit; 32 or 64 by its held kind
// for a constant that is not a literal.
int64_t boz_bit_count(Inode boz, uint64_t value)
{
    const char *text = tree_node(boz)->ntype == N_BOZ_LITERAL ? literal_text(boz) : nullptr;
    if (text == nullptr) return tree_node(boz)->cdtype == CD_INTEGER4 ? 32 : 64;
    const int64_t digits = int64_t(std::strlen(text)) - 1;
    int64_t per_digit = 1;
    switch (text[0]) {
    case 'O': case 'o': per_digit = 3; break;
    case 'Z': case 'z': case 'X': case 'x': per_digit = 4; break;
    default: break;
    }
    // A text is bounded by the string table; keep the product well inside
    // 64 bits all the same.
    const int64_t count = digits > (int64_t(1) << 40) ? (int64_t(1) << 42) : digits * per_digit;
    switch (count) {
    case 66: return 64;
    case 9: return value <= 0xFFu ? 8 : 9;
    case 18: return value <= 0xFFFFu ? 16 : 18;
    case 33: return value <= 0xFFFFFFFFu ? 32 : 33;
    default: return count;
    }
}

// Gives the result the BOZ constant's bits by the result's type: a node of
// its own holds the zero-widened value for the copy.
void transfer_boz(Inode boz, Inode reference)
{
    Inode widened = PT_create(N_BOZ_LITERAL, 0);
    Tree_node *w = tree_node(widened);
    w->type = DT_BOZ;
    w->cdtype = CD_INTEGER8;
    store_iscalar(widened, int64_t(boz_bits(boz)));
    node_copy_value(widened, reference);
    free_valuep(widened);
    PT_delete(widened);
}

}  // namespace

int32_t check_boz(int32_t result_cdtype, const char *name, Inode boz)
{
    const uint32_t kind = real_kind_of(uint32_t(result_cdtype));
    const uint64_t value = boz_bits(boz);
    const int64_t count = boz_bit_count(boz, value);
    const int64_t size = real_bits(kind);
    if (size == 0 || count == size) return 1;
    const bool rejected = (kind == CD_HREAL && value > 0xFFFFu) || (kind == CD_REAL4 && value > 0xFFFFFFFFu) ||
                          (kind == CD_DDREAL && value != 0);
    const int32_t shown = count > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                       : int32_t(count);
    display_error_message(rejected ? MC_ERROR : MC_WARNING, 4365, name, shown,
                          cdtype_name(uint32_t(result_cdtype)));
    return rejected ? 0 : 1;
}

int32_t evaluate_conversion(Inode reference, const char *name)
{
    const Inode a = Inode(arg[0]);
    if (!is_constant(a)) return 1;
    const Tree_node *r = tree_node(reference);
    const Tree_node *p = tree_node(a);
    if (p->cdtype == r->cdtype) {
        node_copy_value(a, reference);
    } else if (p->type == DT_BOZ && r->type != DT_INTEGER) {
        if (!check_boz(int32_t(r->cdtype), name, a)) {
            tree_node(reference)->flags &= ~uint32_t(NODE_FLAG_CONSTANT);
            return 0;
        }
        transfer_boz(a, reference);
        // A NaN or an infinity is an error, but the value stays folded.
        check_transfer_value(reference, name);
    } else {
        node_convert_value(a, reference);
    }
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}

int32_t fetch_fscalar(int32_t result_cdtype, float *part, Inode argument)
{
    const uint32_t code = tree_node(argument)->cdtype;
    if (is_boz(argument)) {
        if (code != CD_INTEGER4) {
            display_error_message(MC_ERROR, 4365, "CMPLX", int32_t(bit_size_intrinsic(code)),
                                  cdtype_name(uint32_t(result_cdtype)));
            return 0;
        }
        *part = std::bit_cast<float>(uint32_t(boz_bits(argument)));
        return 1;
    }
    switch (code) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        *part = float(get_iscalar(argument));
        return 1;
    case CD_REAL4: *part = get_fscalar(argument); return 1;
    case CD_REAL8: return convert_double_to_real(part, get_dscalar(argument));
    case CD_DDREAL: return convert_double_to_real(part, get_ddscalar(argument).hi);
    case CD_HREAL: *part = get_hscalar(argument); return 1;
    default: break;
    }
    semerr("P: Impossible cdtype");
    return 0;
}

int32_t fetch_ddscalar(int32_t result_cdtype, DDReal *part, Inode argument)
{
    const uint32_t code = tree_node(argument)->cdtype;
    if (is_boz(argument)) {
        // Only a zero constant passes the size check of a double-double.
        if (!check_boz(result_cdtype, "CMPLX", argument)) return 0;
        *part = DDReal{double(boz_bits(argument)), 0.0};
        return 1;
    }
    switch (code) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4:
        *part = DDReal{double(get_iscalar(argument)), 0.0};
        return 1;
    case CD_INTEGER8: {
        // The high part is the nearest double; the low part the exact
        // remainder, formed without overflow: a positive value adds the
        // negated high part, which stays in range when the high part
        // rounds up to 2^63.
        const int64_t v = get_iscalar(argument);
        const double hi = double(v);
        const int64_t rest = v > 0 ? v + int64_t(-hi) : v - int64_t(hi);
        *part = DDReal{hi, double(rest)};
        return 1;
    }
    case CD_REAL4: *part = DDReal{double(get_fscalar(argument)), 0.0}; return 1;
    case CD_REAL8: *part = DDReal{get_dscalar(argument), 0.0}; return 1;
    case CD_DDREAL: *part = get_ddscalar(argument); return 1;
    case CD_HREAL: *part = DDReal{double(get_hscalar(argument)), 0.0}; return 1;
    default: break;
    }
    Panic("Bad cdtype");
    return 0;
}

int32_t fetch_hscalar_bits(uint16_t *part, Inode argument)
{
    const uint32_t code = tree_node(argument)->cdtype;
    if (is_boz(argument)) {
        if (!check_boz(CD_HCOMPLEX, "CMPLX", argument)) return 0;
        *part = uint16_t(boz_bits(argument) & 0xFFFFu);
        return 1;
    }
    switch (code) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        return convert_Integer_to_HReal(code, get_iscalar(argument), part);
    case CD_REAL4: return convert_float_to_HReal(part, get_fscalar(argument));
    case CD_REAL8: return convert_double_to_HReal(part, get_dscalar(argument));
    case CD_DDREAL: {
        const DDReal v = get_ddscalar(argument);
        return convert_DDReal_to_HReal(part, v.hi, v.lo);
    }
    case CD_HREAL: return get_value_as_HReal(argument, part);
    default: break;
    }
    semerr("P: Impossible cdtype");
    return 0;
}
