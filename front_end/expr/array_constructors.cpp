// Array constructors: the attributes of a constructor (node type 157) or
// of one pass of an implied DO over its items (node type 82), once every
// item is evaluated, and the constant value when every item is constant.
//
// The constructor's type is the type specifier's, or else the first
// item's; every later item must agree with it (the same cdtype, for a
// derived type the same type parameters, for CHARACTER the same known
// length), or with a type specifier merely conform, the values being
// converted to it when the value is built.  The value is one element
// buffer in constructor order, owned by the value store.
//
// Nothing is written to the node before every item has been checked, so
// a rejected constructor keeps what it had.  The buffer's byte count is
// computed with an overflow check: a count that does not fit in 64 bits is
// a request no allocation can meet, never a short buffer.
#include <cstdint>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/array_constructors.h"
#include "expr/constructors.h"
#include "expr/implied_do.h"
#include "expr/operands.h"
#include "expr/seams.h"
#include "arith/char_convert.h"
#include "arith/convert.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/type_compatibility.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "types/value_copy.h"
#include "types/value_store.h"

uint64_t checked_byte_count(int64_t count, int64_t size)
{
    if (count < 0 || size < 0) return UINT64_MAX;
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(uint64_t(count), uint64_t(size), &bytes)) return UINT64_MAX;
    return bytes;
}

bool is_item_list_end(Inode node) { return node == 0 || tree_node(node)->ntype == N_IMPLIED_DO_CONTROL; }

Inode first_constructor_item(Inode node, Inode type_spec)
{
    Inode item = DOWN(node) > 0 ? Inode(DOWN(node)) : 0;
    if (item != 0 && item == type_spec) item = NEXT(item);
    return is_item_list_end(item) ? 0 : item;
}

Inode next_constructor_item(Inode item)
{
    Inode next = NEXT(item);
    return is_item_list_end(next) ? 0 : next;
}

namespace {

bool has(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

// The type the constructor's elements take, and what is known so far.
struct Constructor_type {
    uint32_t cdtype, type, kind, length;
    bool typed;          // the type is fixed (by a specifier or the first item)
    bool size_known;     // element_size holds the size of one element
    int64_t element_size;
};

// The size of one element of the type (for CHARACTER of one character);
// unknown for an instance whose length parameters are not constant.
void take_element_size(Constructor_type &t)
{
    if (type_is_derived(t.type) && t.length != 0) {
        if (!constant_len_params(t.length)) return;
        t.element_size = cdtype_kind_len_size(t.cdtype, t.kind, t.length);
    } else {
        t.element_size = cdtype_size(t.cdtype, t.kind);
    }
    if (type_is_derived(t.type) && t.element_size < 0) Panic("P: Negative elt size");
    t.size_known = true;
}

const char *describe_constructor_type(const Constructor_type &t)
{
    return type_is_derived(t.type) ? describe_type_and_type_params(t.type, t.kind, t.length)
                                   : describe_type_kind(t.type, int32_t(t.kind), int32_t(t.cdtype));
}

// A first item that cannot give the constructor its type.
int check_first_item(Inode item)
{
    const Tree_node *p = tree_node(item);
    if (p->type == DT_CLASS_STAR) {
        if (describable(item)) display_error_message(MC_ERROR, 4518, description_of(item));
        else display_error_message(MC_ERROR, 4519);
        return 0;
    }
    if (type_is_derived(p->type)) {
        const Symbol *type = symptr_to_symbolptr(p->type);
        if (type != nullptr && (type->dt.type_flags & TF_ABSTRACT) != 0) {
            if (describable(item)) display_error_message(MC_ERROR, 4522, description_of(item), p->type);
            else display_error_message(MC_ERROR, 4523, p->type);
            return 0;
        }
    }
    return 1;
}

// A pointer or allocatable item whose value is known to be absent: a
// constant, a component of a constant, or a reference to NULL.
bool known_absent(Inode item)
{
    if (!has(item, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) return false;
    if (has(item, NODE_FLAG_CONSTANT)) return true;
    const uint32_t t = tree_node(item)->ntype;
    if (t == N_COMPONENT && DOWN(item) > 0) return has(Inode(DOWN(item)), NODE_FLAG_CONSTANT);
    return is_null_reference(item);
}

int reject_absent(Inode item)
{
    const bool pointer = has(item, NODE_FLAG_POINTER);
    if (describable(item)) display_error_message(MC_ERROR, pointer ? 3073 : 3074, description_of(item));
    else display_error_message(MC_ERROR, pointer ? 3075 : 3076);
    return 0;
}

// Agreement of an item with the constructor type when no type specifier
// is given; a CHARACTER constructor of unknown length takes the first
// known length.
int agree_without_specifier(Constructor_type &t, Inode item)
{
    const Tree_node *p = tree_node(item);
    bool same;
    if (type_is_derived(t.type))
        same = type_is_derived(p->type) && same_type_and_params(t.type, t.kind, t.length, p->type, p->kind, p->length) &&
               p->cdtype == t.cdtype;
    else
        same = p->cdtype == t.cdtype;
    if (!same) {
        display_error_message(MC_ERROR, 3077, describe_constructor_type(t), describe_type_and_kind_of_node(item));
        return 0;
    }
    if (t.type == DT_CHARACTER) {
        const int32_t mine = int32_t(t.length), theirs = int32_t(p->length);
        if (mine < 0 && theirs >= 0) t.length = p->length;
        else if (mine >= 0 && theirs >= 0 && mine != theirs) {
            display_error_message(MC_ERROR, 3078, int64_t(mine), int64_t(theirs));
            return 0;
        }
    }
    return 1;
}

// Copies (converting where the cdtype differs) the item's elements to
// `at`; n is the item's element count.
void fill_item(const Constructor_type &t, Inode item, unsigned char *at, int64_t n)
{
    const Tree_node *p = tree_node(item);
    if (t.type == DT_CHARACTER) new_convert_chars(item, at, int32_t(t.length), t.cdtype);
    else if (p->cdtype == t.cdtype) value_copy(item, at);
    else if (p->rank == 0) convert_scalar_value(item, p->cdtype, at, t.cdtype);
    else convert_array_value(get_valuep(item), p->cdtype, node_datum_size(item), at, t.cdtype, n);
}

int64_t item_elements(Inode item)
{
    const Tree_node *p = tree_node(item);
    return p->rank == 0 ? 1 : nelts_from_shape(p->shape);
}

void build_value(Inode node, Inode type_spec, const Constructor_type &t, int64_t count)
{
    auto *buffer = static_cast<unsigned char *>(malloc90(checked_byte_count(count, t.element_size)));
    store_valuep(node, buffer);
    unsigned char *at = buffer;
    for (Inode item = first_constructor_item(node, type_spec); item != 0; item = next_constructor_item(item)) {
        const int64_t n = item_elements(item);
        if (n == 0) continue;
        fill_item(t, item, at, n);
        at += n * t.element_size;
    }
}

} // namespace

int eval_array_cons(Inode node, Inode type_spec)
{
    Constructor_type t{};
    if (type_spec != 0) {
        const Tree_node *s = tree_node(type_spec);
        t = Constructor_type{s->cdtype, s->type, s->kind, s->length, true, false, 0};
        take_element_size(t);
    }
    bool constant = true, count_known = true;
    int64_t count = 0;
    Inode polymorphic = 0;
    for (Inode item = first_constructor_item(node, type_spec); item != 0; item = next_constructor_item(item)) {
        const Tree_node *p = tree_node(item);
        if (!t.typed) {
            if (!check_first_item(item)) return 0;
            t = Constructor_type{p->cdtype, p->type, p->kind, p->length, true, false, 0};
        }
        if (!has(item, NODE_FLAG_CONSTANT)) constant = false;
        if (has(item, NODE_FLAG_PROCEDURE)) {
            display_error_message(MC_ERROR, 3072);
            return 0;
        }
        if (known_absent(item)) return reject_absent(item);
        if (polymorphic == 0 && has(item, NODE_FLAG_POLYMORPHIC)) polymorphic = item;
        if (!t.size_known) take_element_size(t);
        if (type_spec == 0) {
            if (!agree_without_specifier(t, item)) return 0;
        } else if (!types_conform(t.type, t.kind, p->type, p->kind)) {
            display_error_message(MC_ERROR, 4417, describe_type_and_kind_of_node(item),
                                  describe_type_kind(t.type, int32_t(t.kind), int32_t(t.cdtype)));
            return 0;
        }
        if (!count_known) continue;
        if (p->rank == 0) ++count;
        else if (constant_shapep(p->shape)) count += nelts_from_shape(p->shape);
        else count_known = false, constant = false;
    }
    if (!t.size_known) constant = false;
    if (t.type == DT_CHARACTER) {
        t.element_size *= int32_t(t.length);
        if (t.element_size < 0) constant = false;
        if (count_known && count == 0 && int32_t(t.length) == LEN_EXPRESSION) {
            display_error_message(MC_ERROR, 3079);
            return 0;
        }
        if (type_spec == 0 && int32_t(t.length) < 0 && tree_node(node)->ntype == N_ARRAY_CONSTRUCTOR && ac_ido_sp == 0)
            t.length = uint32_t(LEN_EXPRESSION);
    }
    if (constant && count_known && t.element_size != 0 && count != 0) build_value(node, type_spec, t, count);
    SET_TYPE_INFO(node, t.cdtype, t.type, t.kind, t.length, 1);
    Shape_record unknown{1, {-1}};
    tree_node(node)->shape = count_known ? mkvshape(count) : mkshape(unknown);
    if (constant) tree_node(node)->flags |= NODE_FLAG_CONSTANT;
    if (polymorphic != 0) {
        if (describable(polymorphic)) display_error_message(MC_QUESTIONABLE, 4520, description_of(polymorphic));
        else display_error_message(MC_QUESTIONABLE, 4521);
    }
    return 1;
}
