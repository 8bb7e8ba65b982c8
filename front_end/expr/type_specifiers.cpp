// Type specifiers that stand outside a type declaration: at the head of an
// array constructor (context 157) and in an ALLOCATE statement (context
// 145).  The kind and length selectors, or a derived type's parameter
// values, are evaluated and the resulting type written into the
// specifier's own node, from which the caller copies it.
//
// A selector's value keeps its own type: it must be an INTEGER scalar, and
// a KIND value a constant.  A constant length is a length word, which
// holds at most 2**31 - 1 (larger words read as the special lengths and
// length-expression handles), so a longer constant length is refused with
// the message the other constant-length readers give, not cut to 32 bits.
// A negative constant length is length 0.
#include <cstdint>
#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/constructors.h"
#include "expr/expr.h"
#include "expr/seams.h"
#include "semantics/type_specifiers.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/value_store.h"

namespace {

constexpr uint32_t CONTEXT_ARRAY_CONSTRUCTOR = N_ARRAY_CONSTRUCTOR;
constexpr int LENGTH_ERROR = 3862;  // an erroneous constant length

Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }
bool has(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

struct Intrinsic_row {
    uint32_t ntype;
    uint32_t type;
    uint32_t default_length;
};

constexpr Intrinsic_row INTRINSIC_ROWS[] = {
    {N_TS_INTEGER, DT_INTEGER, 0},     {N_TS_REAL, DT_REAL, 0},           {N_TS_DOUBLE, DT_DOUBLE, 0},
    {N_TS_COMPLEX, DT_COMPLEX, 0},     {N_TS_LOGICAL, DT_LOGICAL, 0},     {N_TS_CHARACTER, DT_CHARACTER, 1},
    {N_TS_DOUBLE_COMPLEX, DT_COMPLEX, 0},
};

const Intrinsic_row *intrinsic_row(uint32_t ntype)
{
    for (const auto &r : INTRINSIC_ROWS)
        if (r.ntype == ntype) return &r;
    return nullptr;
}

int32_t default_kind(const Intrinsic_row &r) { return r.ntype == N_TS_DOUBLE_COMPLEX ? resolve_dcomplex() : 0; }

void write_intrinsic(Inode node, uint32_t type, int32_t kind, uint32_t length)
{
    SET_TYPE_INFO(node, resolve_kind(type, kind), type, uint32_t(kind), length, 0);
}

// The byte-size form: the byte count, a constant, chooses the KIND.
int byte_size_form(Inode node)
{
    Inode base = first_daughter(node);
    const Intrinsic_row *r = base != 0 ? intrinsic_row(tree_node(base)->ntype) : nullptr;
    Inode bytes = base != 0 ? NEXT(base) : 0;
    if (r == nullptr || bytes == 0) Panic("P: Unexpected node type for data type");
    if (!expr(bytes, 2, 0)) return 0;
    const int32_t kind = resolve_bytes(int32_t(r->type), get_iscalar(bytes));
    write_intrinsic(node, r->type, kind, r->default_length);
    return 1;
}

// TYPE(name), with its parameter values or their defaults.
int derived_form(Inode node, uint32_t context)
{
    // The specifier is the type's name leaf itself, or a node over the
    // name leaf and the parameter list.
    Inode name = DOWN(node) > 0 ? first_daughter(node) : node;
    Symbol *type = ultimate_target(symptr_to_symbolptr(SYMPTR(name)));
    if (type == nullptr) Panic("P: Unexpected node type for data type");
    PT_set_symptr(name, int64_t(find_symptr(type)));
    const Symptr handle = find_symptr(type);
    Inode list = name != node ? NEXT(name) : 0;
    Type_spec out{handle, 0, 0};
    if (list == 0 && type->dt.type_params == nullptr) {
        SET_TYPE_INFO(node, handle, handle, 0, 0, 0);
        return 1;
    }
    if (list != 0 && tree_node(list)->ntype != N_TYPE_PARAMS) Panic("P: Expected N_TYPE_PARAMS");
    if (!decode_type_and_type_params(type, list, &out, 0, int(context))) return 0;
    SET_TYPE_INFO(node, handle, out.type, uint32_t(out.kind), uint32_t(out.len), 0);
    return 1;
}

struct Selectors {
    int32_t kind;
    uint32_t length;
};

// Checks a selector's evaluated value; 1, or 0 after its message.
int check_selector_value(Inode value, bool is_kind)
{
    if (has(value, NODE_FLAG_PROCEDURE)) {
        display_error_message(MC_ERROR, 3655);
        return 0;
    }
    if (has(value, NODE_FLAG_CONSTANT) && has(value, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) {
        display_error_message(MC_ERROR, has(value, NODE_FLAG_POINTER) ? 3656 : 3657);
        return 0;
    }
    if (tree_node(value)->type != DT_INTEGER || tree_node(value)->rank != 0) {
        display_error_message(MC_ERROR, 3658);
        return 0;
    }
    if (is_kind && !has(value, NODE_FLAG_CONSTANT)) {
        display_error_message(MC_ERROR, 3659);
        return 0;
    }
    return 1;
}

int take_selector(Inode value, bool is_kind, uint32_t context, Selectors &s)
{
    const uint32_t t = tree_node(value)->ntype;
    if (t == N_DEFERRED_TYPE_PARAM) {
        display_error_message(MC_ERROR, context == CONTEXT_ARRAY_CONSTRUCTOR ? 4415 : 4358);
        return 0;
    }
    if (t == N_TS_STAR) {
        if (context == CONTEXT_ARRAY_CONSTRUCTOR) {
            display_error_message(MC_ERROR, 4416);
            return 0;
        }
        s.length = uint32_t(LEN_ASSUMED);
        return 1;
    }
    if (!expr(value, is_kind ? 2 : 0, 0) || !check_selector_value(value, is_kind)) return 0;
    if (is_kind) {
        s.kind = int32_t(get_iscalar(value));
    } else if (!has(value, NODE_FLAG_CONSTANT)) {
        s.length = uint32_t(-int64_t(value));
    } else {
        const int64_t length = get_iscalar(value);
        if (length > INT32_MAX) {
            display_error_message(MC_ERROR, LENGTH_ERROR);
            return 0;
        }
        s.length = length < 0 ? 0 : uint32_t(length);
    }
    return 1;
}

bool same_keyword(const char *a, const char *b)
{
    for (; *a != 0 && *b != 0; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return *a == *b;
}

bool is_kind_keyword(Inode selector)
{
    Inode k = first_daughter(selector);
    if (k == 0 || DOWN(k) >= 0) return false;
    const char *text = strptr_to_charp(SYMPTR(k));
    return text != nullptr && same_keyword(text, "KIND");
}

int intrinsic_form(Inode node, const Intrinsic_row &r, uint32_t context)
{
    Selectors s{default_kind(r), r.default_length};
    bool first = true;
    for (Inode sel = first_daughter(node); sel != 0; sel = NEXT(sel), first = false) {
        const uint32_t t = tree_node(sel)->ntype;
        const bool keyword = t == N_TYPE_SPEC_PART_2 || t == N_KEYWORD_ARGUMENT;
        const bool is_kind = keyword ? is_kind_keyword(sel) : !(first && r.ntype == N_TS_CHARACTER);
        Inode value = keyword ? NEXT(first_daughter(sel)) : sel;
        if (value == 0) Panic("P: Unexpected node type for data type");
        if (!take_selector(value, is_kind, context, s)) return 0;
    }
    if (resolve_kind(r.type, s.kind) == 0) {
        check_kind(int32_t(r.type), s.kind);
        return 0;
    }
    write_intrinsic(node, r.type, s.kind, s.length);
    return 1;
}

} // namespace

int decode_nondecl_type_spec(Inode node, uint32_t context)
{
    const uint32_t t = tree_node(node)->ntype;
    if (t == N_TYPE_SPEC_PART) return byte_size_form(node);
    if (t == N_TYPE_NAME) return derived_form(node, context);
    const Intrinsic_row *r = intrinsic_row(t);
    if (r == nullptr) Panic("P: Unexpected node type for data type");
    return intrinsic_form(node, *r, context);
}
