// Structure constructors (node type 142): the type named, its parameter
// values (given, or the defaults), the component values evaluated and
// matched to the components, the node typed as the derived type and, when
// every value is constant, the constant built as one instance in the
// instance layout (each component at its offset; an ancestor given as a
// whole supplies the leading bytes).
//
// The instance buffer is cleared before it is built, so the bytes no
// component covers (alignment gaps, a hidden component without a value)
// are always zero: a constant compares, transfers and reads as defined.
// A component whose default value depends on the type parameters reads
// that default from the dtp vector: the codes of 8 bytes or fewer from the
// vector word itself (half precision and half complex in its low bytes),
// every other code (COMPLEX double, double-double, COMPLEX double-double,
// CHARACTER) from the record the word numbers.
//
// The context's arrays and a dtp vector the type does not keep are
// released on every return.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "arith/char_convert.h"
#include "arith/convert.h"
#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/constructor_context.h"
#include "expr/constructors.h"
#include "expr/expr.h"
#include "expr/seams.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/program_units.h"
#include "semantics/type_rules.h"
#include "semantics/type_specifiers.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/sizes.h"
#include "types/type_params.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

constexpr int MODE_STATEMENT_FUNCTION = 4;
constexpr int MODE_CONSTANT = 2;

Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }
bool has(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

// The context with its arrays, released when it goes.
struct Context {
    constructor_context c{};
    std::vector<Symbol *> components;
    std::vector<Inode> values;
    std::vector<Symbol *> ancestors;
    std::vector<Inode> ancestor_values;
    int64_t *own_dtp = nullptr;  // a vector the type does not record
    Symbol *type = nullptr;
    Context(Symbol *t, int mode)
        : components(size_t(constructor_component_count(t)) + 1, nullptr),
          values(components.size(), 0),
          ancestors(size_t(t->dt.extension_depth) + 1, nullptr),
          ancestor_values(ancestors.size(), 0),
          type(t)
    {
        c.type = t;
        c.mode = mode;
        c.components = components.data();
        c.values = values.data();
        c.ancestors = t->dt.extension_depth ? ancestors.data() : nullptr;
        c.ancestor_values = t->dt.extension_depth ? ancestor_values.data() : nullptr;
        c.constant = 1;
    }
    ~Context()
    {
        if (own_dtp != nullptr) release_dtp_vector(type, own_dtp);
    }
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;
};

// The word a layout field names: a non-negative field is the value, a
// negative one minus the dtp-vector word that holds it.
int64_t layout_word(int64_t field, const int64_t *dtp)
{
    if (field >= 0) return field;
    if (dtp == nullptr) Panic("P: Constant cons with var size");
    return dtp[-field];
}

// The parameter defaults, when no list is given.
int default_parameters(Context &k)
{
    std::vector<Kind_param> kinds;
    std::vector<Len_param> lens;
    int number = 0;
    for (Symbol_cell *cell = k.type->dt.type_params; cell != nullptr; cell = cell->next) {
        Symbol *p = cell->sym;
        ++number;
        if (p->tparam.default_expr == 0) {
            display_error_message(MC_ERROR, 4856, k.type, p, int32_t(number));
            return 0;
        }
        if (p->tparam.param_kind == TP_KIND) kinds.push_back(Kind_param{0, p->tparam.default_value});
        else lens.push_back(Len_param{LEN_CONSTANT, p->tparam.default_value});
    }
    k.c.kind_params = kinds.empty() ? 0 : new_kind_params(int32_t(kinds.size()), kinds.data());
    k.c.len_params = lens.empty() ? 0 : new_len_params(int32_t(lens.size()), lens.data());
    return 1;
}

// The type parameters; *first is moved past a parameter list.
int type_parameters(Context &k, Inode *first)
{
    if (*first != 0 && tree_node(*first)->ntype == N_TYPE_PARAMS) {
        const Symptr h = find_symptr(k.type);
        Type_spec out{h, 0, 0};
        if (!decode_type_and_type_params(k.type, *first, &out, 0, N_STRUCTURE_CONSTRUCTOR)) return 0;
        k.c.kind_params = uint32_t(out.kind);
        k.c.len_params = uint32_t(out.len);
        if (k.c.len_params != 0 && !constant_len_params(k.c.len_params)) k.c.constant = 0;
        *first = NEXT(*first);
    } else if (k.type->dt.type_params != nullptr) {
        if (!default_parameters(k)) return 0;
    }
    if (k.type->dt.n_kind_params != 0 || k.type->dt.n_len_params != 0) {
        k.c.dtp = create_dtp_vector(k.type, k.c.kind_params, k.c.len_params, nullptr);
        if (k.c.dtp != nullptr && k.c.dtp != recorded_dtp_vector(k.type, k.c.kind_params, k.c.len_params))
            k.own_dtp = k.c.dtp;
    }
    return 1;
}

// The type the name leaf names: references followed and the leaf rebound
// to the symbol reached; a generic name that overloads a derived-type name
// stands for that type (the leaf keeps naming the generic, as written).
Symbol *constructed_type(Inode leaf)
{
    Symbol *s = symptr_to_symbolptr(SYMPTR(leaf));
    Symbol *t = ultimate_target(s);
    if (t != s) PT_set_symptr(leaf, int64_t(find_symptr(t)));
    if (t != nullptr && t->sclass == S_GENERIC && t->gen.dtype != nullptr) t = t->gen.dtype;
    return t;
}

bool is_pointer_like(const Symbol *c)
{
    return (c->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) != 0 || c->sclass == S_PROC_COMPONENT ||
           (c->eeflags & EEATTR_PROC_POINTER) != 0;
}

// One component's bytes in the instance.
struct Component_build {
    const constructor_context &c;
    Symbol *component;
    Inode value;
    unsigned char *at;
    uint32_t target;
    int64_t count;
};

// A pointer slot: zero, or the target's node in the first 32 bits (with
// the notice that a constant holds no target).
void pointer_slot(const Component_build &b)
{
    const Symbol *comp = b.component;
    std::memset(b.at, 0, size_t(layout_word(comp->comp.comp_size, b.c.dtp)));
    if ((comp->flags & ATTR_ALLOCATABLE) != 0 || b.value == 0 || has(b.value, NODE_FLAG_POINTER)) return;
    if (b.c.mode == MODE_CONSTANT) {
        if (has(b.value, NODE_FLAG_PROCEDURE))
            display_error_message(MC_EXTENSION_F2008, 5594, description_of(b.value), comp, b.c.type);
        else if (describable(b.value))
            display_error_message(MC_EXTENSION_F2008, 5592, description_of(b.value), comp, b.c.type);
        else
            display_error_message(MC_EXTENSION_F2008, 5593, comp, b.c.type);
    }
    const uint32_t target = b.value;
    std::memcpy(b.at, &target, sizeof target);
}

// A default the dtp vector holds for the instance.
void default_from_vector(const Component_build &b)
{
    const Symbol *comp = b.component;
    const int64_t *dtp = b.c.dtp;
    if (comp->comp.default_init != 0 && tree_node(comp->comp.default_init)->rank != 0) {
        const void *elements = reinterpret_cast<const void *>(intptr_t(dtp[comp->comp.definit_dtpi]));
        const int64_t size = comp->comp.elsize_dtpi != 0 ? dtp[comp->comp.elsize_dtpi]
                                                          : array_element_size(const_cast<Symbol *>(comp));
        if (elements != nullptr) std::memcpy(b.at, elements, size_t(size * b.count));
        return;
    }
    const void *from = definit_dtpi_value_ptr(comp, b.target, const_cast<int64_t *>(dtp));
    int64_t size = cdtype_size(b.target, 0);
    if (is_character_cdtype(b.target)) {
        const int64_t length = comp->comp.len_dtpi != 0 ? dtp[comp->comp.len_dtpi] : comp->len;
        size *= length;
    }
    if (from != nullptr && size > 0) std::memcpy(b.at, from, size_t(size));
}

int64_t character_length(const Component_build &b)
{
    const Symbol *comp = b.component;
    if (comp->comp.len_dtpi != 0) return b.c.dtp[comp->comp.len_dtpi];
    if (comp->len < 0) return get_iscalar(Inode(-int64_t(comp->len)));
    return comp->len;
}

// A value of another code, or of another length: converted.
int convert_component(const Component_build &b)
{
    const Tree_node *v = tree_node(b.value);
    const bool broadcast = b.component->ai != nullptr && v->rank == 0;
    if (is_character_cdtype(b.target)) {
        const int64_t length = character_length(b);
        if (!broadcast) return new_convert_chars(b.value, b.at, int32_t(length), b.target);
        const int64_t step = length * cdtype_size(b.target, 0);
        for (int64_t i = 0; i < b.count; ++i)
            if (!new_convert_chars(b.value, b.at + i * step, int32_t(length), b.target)) return 0;
        return 1;
    }
    if (v->rank != 0)
        convert_array_value(get_valuep(b.value), v->cdtype, node_datum_size(b.value), b.at, b.target, b.count);
    else if (broadcast)
        convert_broadcast(b.value, v->cdtype, b.at, b.target, b.count);
    else
        convert_scalar_value(b.value, v->cdtype, b.at, b.target);
    return 1;
}

int build_component(Component_build &b)
{
    const Symbol *comp = b.component;
    if (is_pointer_like(comp)) {
        pointer_slot(b);
        return 1;
    }
    if (b.value == 0 && comp->comp.definit_dtpi != 0 && b.c.dtp != nullptr) {
        default_from_vector(b);
        return 1;
    }
    if (b.value == 0) return 1;  // no value and no default: left cleared
    const Tree_node *v = tree_node(b.value);
    const bool broadcast = comp->ai != nullptr && v->rank == 0;
    const bool same_length = !is_character_cdtype(b.target) || int64_t(int32_t(v->length)) == character_length(b);
    if (v->cdtype == b.target && same_length && !(broadcast && is_character_cdtype(b.target))) {
        if (broadcast) broadcast_copy(b.value, b.count, b.at);
        else value_copy(b.value, b.at);
        return 1;
    }
    return convert_component(b);
}

int64_t element_count(const Symbol *comp, const int64_t *dtp)
{
    const arrayinfo *ai = comp->ai;
    if (ai == nullptr) return 1;
    if (ai->shape_kind == SHAPE_EXPLICIT) return ai->size;
    if (ai->shape_kind == SHAPE_DEFERRED) return 1;
    if (ai->component_words[0] == 0 || dtp == nullptr) Panic("P: No nelts dtpi?");
    return dtp[ai->component_words[0]];
}

// The constant instance; 0 after a conversion's error (the buffer
// released).
int build_value(Inode node, const Context &k)
{
    const constructor_context &c = k.c;
    const int64_t size = layout_word(c.type->dt.type_size, c.dtp);
    if (size < 0) Panic("P: Constant cons with var size");
    auto *buffer = static_cast<unsigned char *>(malloc90(uint64_t(size)));
    std::memset(buffer, 0, size_t(size));
    const int32_t n = constructor_component_count(c.type);
    if (n > 0 && c.values[0] == COVERED_BY_ANCESTOR) {
        for (uint32_t a = 0; a < c.type->dt.extension_depth; ++a)
            if (c.ancestor_values[a] != 0) {
                const Inode whole = c.ancestor_values[a];
                const int64_t part = node_datum_size(whole);
                if (value_exists(whole) && part > 0) std::memcpy(buffer, get_valuep(whole), size_t(std::min(part, size)));
                break;
            }
    }
    for (int32_t i = 0; i < n; ++i) {
        Symbol *comp = c.components[i];
        Inode value = c.values[i];
        if (comp == nullptr || value == COVERED_BY_ANCESTOR) continue;
        if (value == 0 && comp->comp.definit_dtpi == 0) value = comp->comp.default_init;
        const uint32_t target = comp->comp.icdtype_dtpi != 0 ? uint32_t(c.dtp[comp->comp.icdtype_dtpi]) : comp->cdtype;
        Component_build b{c, comp, value, buffer + layout_word(comp->comp.comp_offset, c.dtp), target,
                          element_count(comp, c.dtp)};
        if (b.count == 0) continue;
        if (!build_component(b)) {
            std::free(buffer);
            return 0;
        }
    }
    store_valuep(node, buffer);
    tree_node(node)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}

} // namespace

int ev_structure_cons(Inode node, int mode, int evaluate_values)
{
    if (mode == MODE_STATEMENT_FUNCTION) {
        display_error_message(MC_ERROR, 3071);
        return 0;
    }
    Inode leaf = first_daughter(node);
    if (leaf == 0 || DOWN(leaf) >= 0) Panic("P: Structure constructor without its type");
    Symbol *type = constructed_type(leaf);
    if (type->dt.own_scope == nullptr) {
        display_error_message(MC_ERROR, 3159, find_symptr(type));
        return 0;
    }
    Context k(type, mode);
    Inode first = NEXT(leaf);
    if (!type_parameters(k, &first)) return 0;
    if (first != 0) {
        const Inode v = tree_node(first)->ntype == N_KEYWORD_ARGUMENT ? NEXT(first_daughter(first)) : first;
        const bool evaluate = evaluate_values || (v != 0 && tree_node(v)->type == 0);
        if (evaluate)
            for (Inode d = first; d != 0; d = NEXT(d))
                if (!expr(d, mode, 0)) return 0;
    }
    Inode at = first;
    if (!ev_constructor_fields(&k.c, type, &at, 0, find_scope(current_pu))) return 0;
    const Symptr h = find_symptr(type);
    SET_TYPE_INFO(node, h, h, k.c.kind_params, k.c.len_params, 0);
    if (k.c.constant && !build_value(node, k)) return 0;
    return 1;
}
