// Default initial values of instances.  The value's node belongs to the
// type's definition and serves every instance: it is evaluated with its
// constant flag cleared before and after.  A value that does not fit a
// vector word (double complex, double-double, double-double complex and
// character values) is kept in a record of pdt_default_init_value, whose
// number the word holds, and the byte of the word in the vector's image
// is 1.
#include "semantics/pdt_default_values.h"

#include <cstring>

#include "arith/char_convert.h"
#include "arith/convert.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/initial_values.h"
#include "semantics/instance_evaluation.h"
#include "semantics/tp_value_stack.h"
#include "semantics/type_rules.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

struct Slot {
    const Default_value_target &t;
    int32_t w;

    void put(int64_t value) const { t.dtp[w] = value; }
    // A record of the value's bytes, numbered in the word, marked in the
    // image.
    void record(void *bytes, uint32_t cdtype, int64_t length, int64_t size) const
    {
        put(add_pdt_default_init_value(bytes, cdtype, length, size));
        if (t.init == nullptr) return;
        if (*t.init == nullptr) {
            *t.init = static_cast<uint8_t *>(malloc90(uint64_t(t.dtp[1])));
            std::memset(*t.init, 0, size_t(t.dtp[1]));
        }
        (*t.init)[w] = 1;
    }
};

// The scalar value in the element format of `cdtype`, written to dest.
void scalar_bytes(Inode node, uint32_t cdtype, void *dest)
{
    uint32_t from = tree_node(node)->cdtype;
    if (from == cdtype) value_copy(node, dest);
    else convert_scalar_value(node, from, dest, cdtype);
}

void scalar_value(Symbol *component, Inode node, const Slot &slot)
{
    const Default_value_target &t = slot.t;
    uint32_t cdt = t.cdtype;
    const Tree_node *n = tree_node(node);
    if (component->type == DT_INTEGER || component->type == DT_LOGICAL) {
        if (n->cdtype == cdt) {
            slot.put(get_iscalar(node));
            return;
        }
        Inode converted = PT_new(N_INTEGER_LITERAL, 0);
        SET_TYPE_INFO(converted, cdt, component->type, uint32_t(t.kind), 0, 0);
        node_convert_value(node, converted);
        slot.put(value_exists(converted) ? get_iscalar(converted) : 0);
        return;
    }
    switch (cdt) {
    case CD_REAL4: case CD_HREAL: case CD_HCOMPLEX: case CD_REAL8: case CD_COMPLEX4: {
        int64_t word = 0;
        scalar_bytes(node, cdt, &word);
        slot.put(word);
        return;
    }
    case CD_COMPLEX8: case CD_DDREAL: case CD_DDCOMPLEX: {
        int64_t size = cdtype_size(cdt, 0);
        void *block = malloc90(uint64_t(size));
        std::memset(block, 0, size_t(size));
        scalar_bytes(node, cdt, block);
        slot.record(block, cdt, 1, size);
        return;
    }
    default: break;
    }
    if (component->type != DT_CHARACTER)
        semerr("F: Variable default init expr for component of type $C not supported",
               describe_type_kind(component->type, component->kind, int32_t(cdt)));
    int64_t cl = t.len;
    // A length not known for the instance leaves the value not known.
    if (cl < 0) {
        slot.put(TP_VALUE_NOT_KNOWN);
        return;
    }
    int64_t size = cl * cdtype_size(cdt, 0);
    void *bytes = nullptr;
    if (n->cdtype == cdt && int64_t(int32_t(n->length)) == cl) {
        bytes = cl == 0 ? nullptr : get_valuep(node);
    } else {
        bytes = malloc90(uint64_t(size > 0 ? size : 1));
        if (!new_convert_chars(node, bytes, int32_t(cl), cdt))
            semerr("F: Cannot convert character default initialisation expression to component $X kind/length",
                   component);
    }
    slot.record(bytes, cdt, cl, size);
}

void array_value(Symbol *component, Inode node, const Slot &slot)
{
    const Tree_node *n = tree_node(node);
    if (nelts_from_shape(n->shape) == 0) {
        slot.put(0);
        return;
    }
    if (n->cdtype == slot.t.cdtype) {
        slot.put(int64_t(reinterpret_cast<intptr_t>(get_valuep(node))));
        return;
    }
    Inode converted = PT_leaf(N_CONVERTED_VALUE, 0);
    SET_TYPE_INFO(converted, slot.t.cdtype, component->type, uint32_t(component->kind), uint32_t(component->len),
                  uint32_t(component->ai != nullptr ? component->ai->rank : 0));
    tree_node(converted)->shape = shapeptr_from_component(component, uint32_t(component->len), slot.t.dtp);
    node_convert_value(node, converted);
    slot.put(value_exists(converted) ? int64_t(reinterpret_cast<intptr_t>(get_valuep(converted))) : 0);
}

} // namespace

void lay_out_default_value(Symbol *type, Symbol *component, const Default_value_target &target)
{
    Inode node = component->comp.default_init;
    int32_t w = component->comp.definit_dtpi;
    if (node == 0 || w < 2 || w >= target.dtp[1]) return;
    Slot slot{target, w};
    Evaluation e = evaluate_for_instance(node, EXPR_CONSTANT, type);
    // A value that is not known for the instance (a type read from a file
    // whose default the evaluator leaves not constant) is not known here
    // either, without a message: the compiler accepted it.
    if (e == EVALUATION_NOT_KNOWN) {
        slot.put(TP_VALUE_NOT_KNOWN);
        return;
    }
    if (e == EVALUATION_FAILED || !check_initial_value(component, node))
        semerr("F: Invalid default initialisation expression for component $X of type $X", component, type);
    if (tree_node(node)->rank == 0) scalar_value(component, node, slot);
    else array_value(component, node, slot);
    forget_instance_value(node);
}
