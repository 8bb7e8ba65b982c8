// The one-argument numeric generics (the elemental mathematical functions,
// ABS, CONJG, DBLE, EXPONENT, NOT and the numeric inquiry functions), which
// need no argument table: the single argument is checked against an
// accepted-type code and the result attributes are written into the
// reference.  Also the KIND= argument of the bound and shape enquiries,
// stored as the result's kind (intrinsics/arg_checks.h).
#include "intrinsics/arg_checks.h"

#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/value_store.h"

namespace {

// Accepted-type codes: which type classes the argument may have, and what
// the result is.
enum Numeric_code : int32_t {
    NG_ABS = 1,               // numeric; COMPLEX gives REAL of its kind
    NG_REAL = 2,              // REAL
    NG_REAL_OR_COMPLEX = 3,   // REAL or COMPLEX
    NG_DBLE = 4,              // numeric; DOUBLE PRECISION
    NG_EXPONENT = 5,          // REAL; default INTEGER
    NG_INTEGER = 6,           // INTEGER or BOZ
    NG_COMPLEX = 7,           // COMPLEX
    NG_HUGE = 8,              // INTEGER, REAL or BOZ; scalar
    NG_REAL_SCALAR = 9,       // REAL; scalar
    NG_DIGITS = 10,           // INTEGER, REAL or BOZ; default INTEGER scalar
    NG_EXPONENT_RANGE = 11,   // REAL; default INTEGER scalar
    NG_RANGE = 12,            // numeric; default INTEGER scalar
    NG_PRECISION = 13,        // REAL or COMPLEX; default INTEGER scalar
    NG_REAL_OR_NOTE = 14      // REAL; COMPLEX with a note, then as code 3
};

bool is_numeric_class(uint32_t type)
{
    return type == DT_INTEGER || type == DT_REAL || type == DT_COMPLEX || type == DT_BOZ;
}

// The message number when the code refuses the type class, else 0.
int refusal_of(int32_t code, uint32_t type)
{
    bool integer = type == DT_INTEGER || type == DT_BOZ;
    switch (code) {
    case NG_ABS:
    case NG_DBLE:
    case NG_RANGE: return 0;
    case NG_REAL:
    case NG_EXPONENT:
    case NG_REAL_SCALAR:
    case NG_EXPONENT_RANGE: return type == DT_REAL ? 0 : 3879;
    case NG_REAL_OR_COMPLEX:
    case NG_PRECISION:
    case NG_REAL_OR_NOTE: return type == DT_REAL || type == DT_COMPLEX ? 0 : 3880;
    case NG_INTEGER: return integer ? 0 : 3881;
    case NG_COMPLEX: return type == DT_COMPLEX ? 0 : 3882;
    case NG_HUGE:
    case NG_DIGITS: return integer || type == DT_REAL ? 0 : 3883;
    default: semerr("P: Bad accepted-type code $I for numeric intrinsic", code);
    }
    return 0;
}

// The single actual's value node, or 0 after a message: none, more than
// one, or a keyword other than the one given.
Inode single_argument(Symbol *intrinsic, const char *keyword, Inode reference, bool report)
{
    Inode name = Inode(DOWN(reference));
    Inode actual = name != 0 ? NEXT(name) : 0;
    if (actual == 0) {
        if (report) display_error_message(MC_ERROR, 3890, intrinsic->name);
        return 0;
    }
    if (NEXT(actual) != 0) {
        if (report) display_error_message(MC_ERROR, 3871, intrinsic);
        return 0;
    }
    if (tree_node(actual)->ntype != N_KEYWORD_ARGUMENT) return actual;
    Inode leaf = Inode(DOWN(actual));
    Stringptr written = SYMPTR(leaf);
    if (std::strcmp(strptr_to_charp(written), keyword) != 0) {
        if (report) display_error_message(MC_ERROR, 3872, written, intrinsic);
        return 0;
    }
    return NEXT(leaf);
}

}  // namespace

int32_t check_numeric_generic(Symbol *intrinsic, const char *keyword, int32_t type_code, Inode reference,
                              int32_t final_flag)
{
    bool report = final_flag == 1;
    Inode argument = single_argument(intrinsic, keyword, reference, report);
    if (argument == 0) return 0;
    arg[0] = int32_t(argument);

    const Tree_node *a = tree_node(argument);
    uint32_t type = a->type, cdtype = a->cdtype, kind = a->kind;
    int32_t code = type_code;
    if (code == NG_REAL_OR_NOTE && type == DT_COMPLEX) {
        if (report) display_error_message(MC_EXTENSION_F2008, 4820, keyword, intrinsic);
        code = NG_REAL_OR_COMPLEX;
    }
    if (type == DT_DOUBLE) {
        type = DT_REAL;
        kind = uint32_t(find_kind(cdtype));
    }
    if (is_null_actual(argument)) {
        if (report)
            display_error_message(MC_ERROR, (a->flags & NODE_FLAG_POINTER) ? 3875 : 3876, keyword, intrinsic);
        return 0;
    }
    if (!is_numeric_class(type)) {
        if (report) display_error_message(MC_ERROR, 3873, intrinsic->name);
        return 0;
    }
    if (a->flags & NODE_FLAG_PROCEDURE) {
        if (report) display_error_message(MC_ERROR, 3874, keyword, intrinsic);
        return 0;
    }
    if (int refused = refusal_of(code, type)) {
        if (report) display_error_message(MC_ERROR, refused, intrinsic->name);
        return 0;
    }

    // The result: elemental codes keep the argument's rank and shape, the
    // inquiry codes are scalars.
    uint32_t rank = a->rank;
    Shapeptr shape = a->shape;
    switch (code) {
    case NG_ABS:
        if (type == DT_COMPLEX) type = DT_REAL, cdtype = resolve_kind(DT_REAL, int32_t(kind));
        break;
    case NG_DBLE: type = DT_DOUBLE, cdtype = resolve_kind(DT_DOUBLE, 0), kind = 0; break;
    case NG_EXPONENT:
        type = DT_INTEGER, cdtype = uint32_t(default_integer), kind = uint32_t(default_integer_kind);
        break;
    case NG_HUGE:
    case NG_REAL_SCALAR: rank = 0, shape = 0; break;
    case NG_DIGITS:
    case NG_EXPONENT_RANGE:
    case NG_RANGE:
    case NG_PRECISION:
        type = DT_INTEGER, cdtype = uint32_t(default_integer), kind = uint32_t(default_integer_kind);
        rank = 0, shape = 0;
        break;
    default: break;
    }
    SET_TYPE_INFO(reference, cdtype, type, kind, 0, rank);
    tree_node(reference)->shape = shape;
    return 1;
}

int32_t set_kind_from_argument(Symbol *intrinsic, Inode reference, Inode kind_argument, int32_t final_flag)
{
    bool report = final_flag == 1;
    const Tree_node *k = tree_node(kind_argument);
    if (k->flags & NODE_FLAG_PROCEDURE) {
        if (report) display_error_message(MC_ERROR, 3874, "KIND", intrinsic);
        return 0;
    }
    if (k->rank != 0) {
        if (report) display_error_message(MC_ERROR, 3886, intrinsic->name);
        return 0;
    }
    if ((k->flags & NODE_FLAG_CONSTANT) == 0) {
        if (report) display_error_message(MC_ERROR, 3887, intrinsic->name);
        return 0;
    }
    // The kind word reads 0 as the default kind and a negative word as
    // minus the node of a KIND expression, so only a positive 32-bit value
    // can be stored as it is; any other names no kind at all.
    int64_t value = get_iscalar(kind_argument);
    if (value < 1 || value > INT32_MAX) {
        if (report) display_error_message(MC_ERROR, 4042, value);
        return 0;
    }
    tree_node(reference)->kind = uint32_t(value);
    return 1;
}
