// The known functions of the intrinsic modules: a reference resolved to a
// procedure with an intrinsic-module procedure code is checked here and,
// where the answer is fixed at compile time, folded to a constant: the
// compiler version and options of ISO_FORTRAN_ENV, C_SIZEOF of
// ISO_C_BINDING, and the support enquiries of IEEE_ARITHMETIC and
// IEEE_EXCEPTIONS (from the IEEE support tables).
#include "expr/known_functions.h"

#include <cstdio>
#include <cstring>

#include "arith/ieee_support.h"
#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/known_codes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "types/value_store.h"

const char *compiler_options = "";
int32_t compiler_options_len = 0;

const char *const compiler_version_text = "ZUN Fortran Compiler Release 7.1(Quellmar) Build 7125";

namespace {

// The value of an actual: a keyword actual's value, or the actual itself.
Inode value_of(Inode actual)
{
    if (actual == 0 || tree_node(actual)->ntype != N_KEYWORD_ARGUMENT) return actual;
    Inode k = DOWN(actual) > 0 ? Inode(DOWN(actual)) : 0;
    return k != 0 ? NEXT(k) : 0;
}

// The first actual of the reference: the sibling after the name the
// reference is made through (after the function-name leaf of a resolved
// reference, when one comes first).
Inode first_actual_of(Inode reference)
{
    Inode d = DOWN(reference) > 0 ? Inode(DOWN(reference)) : 0;
    if (d != 0 && tree_node(d)->ntype == N_PROCEDURE_NAME) d = NEXT(d);
    return d != 0 ? NEXT(d) : 0;
}

void fold_logical(Inode reference, uint8_t value)
{
    store_iscalar(reference, value != 0);
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
}

// The entry of a table of 29 by the cdtype of x; a derived type (or any
// code past the table) supports nothing.
uint8_t by_cdtype(const uint8_t *table, Inode x)
{
    uint32_t c = tree_node(x)->cdtype;
    return c < uint32_t(CDTYPE_CODES) ? table[c] : 0;
}

// The tables of the enquiries answered per REAL kind, with the answer for
// all REAL kinds (no argument).
struct Support_table {
    const uint8_t *by_kind;
    const uint8_t *all;
};

Support_table support_table(int code)
{
    switch (code) {
    case KNOWN_IEEE_SUPPORT_DATATYPE: return {support_datatype, &support_datatype_all};
    case KNOWN_IEEE_SUPPORT_DIVIDE: return {support_divide, &support_divide_all};
    case KNOWN_IEEE_SUPPORT_INF: return {support_inf, &support_inf_all};
    case KNOWN_IEEE_SUPPORT_NAN: return {support_NaN, &support_NaN_all};
    case KNOWN_IEEE_SUPPORT_SQRT: return {support_sqrt, &support_sqrt_all};
    case KNOWN_IEEE_SUPPORT_SUBNORMAL: return {support_subnormal, &support_subnormal_all};
    case KNOWN_IEEE_SUPPORT_STANDARD: return {support_standard, &support_standard_all};
    default: return {support_underflow_control, &support_underflow_control_all};
    }
}

// The version text, padded with blanks to the length the reference has;
// a length that is not a constant is not folded.
void fold_version(Inode reference)
{
    int32_t length = int32_t(tree_node(reference)->length);
    if (length < 0) return;
    auto *text = static_cast<char *>(malloc90(size_t(length) + 1));
    size_t n = std::strlen(compiler_version_text);
    if (n > size_t(length)) n = size_t(length);
    std::memcpy(text, compiler_version_text, n);
    std::memset(text + n, ' ', size_t(length) - n);
    text[length] = 0;
    store_valuep(reference, text);
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
}

void fold_options(Inode reference)
{
    int32_t length = compiler_options_len > 0 ? compiler_options_len : 0;
    auto *text = static_cast<char *>(malloc90(size_t(length) + 1));
    if (length > 0) std::memcpy(text, compiler_options, size_t(length));
    text[length] = 0;
    store_valuep(reference, text);
    tree_node(reference)->length = uint32_t(length);
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
}

// The FLAG or ROUND_VALUE value v of a constant argument: the first
// 32-bit word of its value (the integer component of the flag or
// rounding type); 0 when the value is not at hand.
int32_t first_word(Inode argument)
{
    if (is_derived_type_code(tree_node(argument)->type)) {
        const void *p = get_valuep(argument);
        if (p == nullptr) return 0;
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    return int32_t(get_iscalar(argument));
}

bool is_real_class(Inode n)
{
    uint32_t t = tree_node(n)->type;
    return t == DT_REAL || t == DT_DOUBLE;
}

// IEEE_SUPPORT_FLAG and IEEE_SUPPORT_ROUNDING: the selector (FLAG or
// ROUND_VALUE) and an optional X, in either order; the value from the row
// of the selector, by X's cdtype, or from the summary without X.
int fold_selector_enquiry(Inode reference, Inode a1, Inode a2, const char *argument, int32_t highest,
                          const char *procedure, const uint8_t *rows, const uint8_t *summary)
{
    Inode selector = a1, x = a2;
    if (a1 != 0 && is_real_class(a1)) {
        x = a1;
        selector = a2;
    }
    if (selector == 0 || !(tree_node(selector)->flags & NODE_FLAG_CONSTANT)) return 1;
    int32_t v = first_word(selector);
    if (v < 1 || v > highest) {
        display_error_message(MC_ERROR, 5325, argument, int32_t(1), procedure);
        return 0;
    }
    fold_logical(reference, x != 0 ? by_cdtype(rows + size_t(v) * CDTYPE_CODES, x) : summary[v]);
    return 1;
}

int fold_halting(Inode reference, Inode flag)
{
    if (flag == 0 || !(tree_node(flag)->flags & NODE_FLAG_CONSTANT)) return 1;
    int32_t v = first_word(flag);
    if (v < 1 || v >= IEEE_FLAG_CODES) {
        display_error_message(MC_ERROR, 5325, "FLAG", int32_t(1), "IEEE_SUPPORT_HALTING");
        return 0;
    }
    fold_logical(reference, support_halting[v]);
    return 1;
}

// Whether the argument's type is interoperable with C.
bool interoperable_type(Inode x)
{
    const Tree_node *n = tree_node(x);
    if (is_derived_type_code(n->type)) return type_is_interoperable(symptr_to_symbolptr(n->type)) != 0;
    if (n->type == DT_LOGICAL) return n->cdtype == uint32_t(ctype_bool);
    if (n->type == DT_CHARACTER) return n->cdtype == CD_CHARACTER;
    return n->cdtype != CD_DDREAL && n->cdtype != CD_DDCOMPLEX && n->cdtype != CD_HREAL &&
           n->cdtype != CD_HCOMPLEX;
}

bool assumed_shape_name(Inode x)
{
    const Tree_node *n = tree_node(x);
    if (n->rank == 0 || n->ntype != N_NAME) return false;
    const Symbol *s = symptr_to_symbolptr(SYMPTR(x));
    if (s->ai == nullptr) return false;
    uint8_t k = s->ai->shape_kind;
    return k == SHAPE_ASSUMED || k == SHAPE_ASSUMED_VARIABLE || k == SHAPE_ASSUMED_CONTIGUOUS;
}

// C_SIZEOF(X): the checks of X, then the size when it is known.
int ev_c_sizeof(Inode reference, Inode x)
{
    display_error_message(MC_EXTENSION_F2008, 5066, "C_SIZEOF", "ISO_C_BINDING");
    if (x == 0) return 1;  // the argument association has said what is missing
    const bool text = describable(x) != 0;
    const Stringptr name = text ? description_of(x) : 0;
    Tree_node *n = tree_node(x);
    if (!interoperable_type(x)) {
        const char *type = describe_type_and_kind_of_node(x);
        if (text) display_error_message(MC_ERROR, 5067, name, type);
        else display_error_message(MC_ERROR, 5068, type);
        return 0;
    }
    const int32_t length = int32_t(n->length);
    if (n->type == DT_CHARACTER && length < 0) {
        if (text) display_error_message(MC_ERROR, 5069, name);
        else display_error_message(MC_ERROR, 5070);
        return 0;
    }
    if (n->type == DT_CHARACTER && length != 1) {
        if (text) display_error_message(MC_ERROR, 5074, name, int64_t(length));
        else display_error_message(MC_ERROR, 5075, int64_t(length));
        return 0;
    }
    if (n->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) {
        const char *attribute = (n->flags & NODE_FLAG_POINTER) ? "POINTER" : "ALLOCATABLE";
        if (text) display_error_message(MC_ERROR, 5071, name, attribute);
        else display_error_message(MC_ERROR, 5072, attribute);
    }
    if (assumed_shape_name(x)) {
        display_error_message(MC_EXTENSION_F2018, 5073, name);
    } else if (n->ntype != N_NAME) {
        if (text) display_error_message(MC_EXTENSION_F2018, 5476, name);
        else display_error_message(MC_EXTENSION_F2018, 5477);
    }
    if (n->rank != 0 && !constant_shapep(n->shape)) return 1;
    if (is_derived_type_code(n->type) && n->length != 0 && !constant_len_params(n->length)) return 1;
    int64_t size = node_datum_size(x);
    if (n->rank != 0) size *= nelts_from_shape(n->shape);
    store_iscalar(reference, size);
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}

bool named(const Symbol *generic, const char *text)
{
    return generic != nullptr && std::strcmp(strptr_to_charp(generic->name), text) == 0;
}

} // namespace

int ev_known_function(Inode reference, Symbol *procedure, Symbol *generic, int)
{
    const uint8_t code = procedure->proc.known_code;
    const Inode a1_actual = first_actual_of(reference);
    const Inode a1 = value_of(a1_actual);
    const Inode a2 = a1_actual != 0 ? value_of(NEXT(a1_actual)) : 0;
    if (code == KNOWN_IEEE_SUPPORT_SUBNORMAL && named(generic, "IEEE_SUPPORT_SUBNORMAL"))
        display_error_message(MC_EXTENSION_F2018, 5066, "IEEE_SUPPORT_SUBNORMAL", "IEEE_ARITHMETIC");
    switch (code) {
    case KNOWN_COMPILER_VERSION: fold_version(reference); return 1;
    case KNOWN_COMPILER_OPTIONS: fold_options(reference); return 1;
    case KNOWN_C_SIZEOF: return ev_c_sizeof(reference, a1);
    case KNOWN_C_ASSOCIATED: case KNOWN_C_FUNLOC: case KNOWN_C_LOC: case KNOWN_IEEE_COPY_SIGN:
    case KNOWN_IEEE_IS_FINITE: case KNOWN_IEEE_IS_NAN: case KNOWN_IEEE_IS_NEGATIVE: case KNOWN_IEEE_IS_NORMAL:
        return 1;
    case KNOWN_IEEE_SUPPORT_DATATYPE: case KNOWN_IEEE_SUPPORT_DIVIDE: case KNOWN_IEEE_SUPPORT_INF:
    case KNOWN_IEEE_SUPPORT_NAN: case KNOWN_IEEE_SUPPORT_SQRT: case KNOWN_IEEE_SUPPORT_SUBNORMAL:
    case KNOWN_IEEE_SUPPORT_STANDARD: case KNOWN_IEEE_SUPPORT_UNDERFLOW_CONTROL: {
        const Support_table &t = support_table(code);
        fold_logical(reference, a1 ? by_cdtype(t.by_kind, a1) : *t.all);
        return 1;
    }
    case KNOWN_IEEE_SUPPORT_IO: fold_logical(reference, 1); return 1;
    case KNOWN_IEEE_SUPPORT_FLAG:
        return fold_selector_enquiry(reference, a1, a2, "FLAG", IEEE_FLAG_CODES - 1, "IEEE_SUPPORT_FLAG",
                                     &support_flag[0][0], support_flag_all);
    case KNOWN_IEEE_SUPPORT_HALTING: return fold_halting(reference, a1);
    case KNOWN_IEEE_SUPPORT_ROUNDING:
        return fold_selector_enquiry(reference, a1, a2, "ROUND_VALUE", IEEE_ROUNDING_CODES - 1,
                                     "IEEE_SUPPORT_ROUNDING", &support_rounding[0][0], support_rounding_all);
    default: break;
    }
    Panic("P: Unknown known function $X", procedure);
}
