// Implied DOs in array constructors (node type 82): with constant limits
// the loop is run here, the DO variable taking each value in turn on the
// shared stack of open loops, the items evaluated again for every value
// and the elements of all passes gathered into one buffer, which becomes
// the node's constant value.  A single INTEGER item linear in the DO
// variable is filled directly.  With limits that are not constant, or
// items whose shape is not constant, one pass types the items and the
// extent stays unknown.
//
// The number of passes is computed once, from start, end and step, in
// 128-bit arithmetic, and the passes are run by it: the DO variable never
// steps past the end value, so a loop up to the largest INTEGER(8) ends.
// The same count sizes the buffer, fills the linear form and decides the
// size limit of ordinary expressions, and every byte count is computed
// with an overflow check (one that does not fit is a request no
// allocation meets, reported as lack of memory, never a short buffer).
//
// The linear form stores values without evaluating the item; it is taken
// only when its first and last elements fit the item's kind (it is
// monotonic, so all do); otherwise the general path runs and reports the
// overflow of the first pass that has one.
//
// Every path pops the entry it pushed, failures included, and releases
// the gathered buffer when it does not become the node's value.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/array_constructors.h"
#include "expr/constructors.h"
#include "expr/expr.h"
#include "expr/implied_do.h"
#include "expr/seams.h"
#include "expr/tree_queries.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

using Wide = __int128;

constexpr int32_t MOST_OPEN_LOOPS = ARRAY_IMPLIED_DO_DEPTH - 1;
// Caps on the first buffer when not every item is a scalar.
constexpr int64_t MOST_ELEMENTS = 16777216;
constexpr int64_t MOST_BYTES = 16777216;
constexpr int64_t MOST_LARGE_ELEMENTS = 163840;
constexpr int64_t GROWTH_BYTES = 4194304;

Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }
bool has(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

Inode do_spec_of(Inode node)
{
    Inode last = 0;
    for (Inode d = first_daughter(node); d != 0; d = NEXT(d)) last = d;
    if (last == 0 || tree_node(last)->ntype != N_IMPLIED_DO_CONTROL) Panic("P: Implied DO without its DO control");
    return last;
}

const char *describe_symbol_type(const Symbol *v)
{
    return type_is_derived(v->type) ? describe_type_and_type_params(v->type, uint32_t(v->kind), uint32_t(v->len))
                                    : describe_type_kind(v->type, v->kind, int32_t(v->cdtype));
}

// A constant limit of a DO variable of 1, 2 or 4 bytes must fit it.
bool fits_variable(const Symbol *v, int64_t value)
{
    switch (v->cdtype) {
    case CD_INTEGER1: return value >= INT8_MIN && value <= INT8_MAX;
    case CD_INTEGER2: return value >= INT16_MIN && value <= INT16_MAX;
    case CD_INTEGER4: return value >= INT32_MIN && value <= INT32_MAX;
    default: return true;
    }
}

// The state of one evaluation.
struct Loop {
    Inode node;
    int mode;
    Inode type_spec;
    Array_implied_do *entry;
    int64_t start, end, step;
    Wide passes;          // trip count (0 for an empty loop)
    bool count_known, gathering, all_scalar, empty;
    // The first pass's type.
    uint32_t cdtype, type, kind, length;
    int64_t element_size;
    unsigned char *buffer;
    int64_t capacity, increment, count;
};

void pop(Loop &) { --ac_ido_sp; }

// Releases the buffer that has not become the node's value, and pops.
int fail(Loop &l)
{
    std::free(l.buffer);
    l.buffer = nullptr;
    pop(l);
    return 0;
}

// The array values of the previous pass, released before the next: every
// constant array value in the implied DO's subtree but its own DO
// control, except named constants' and those that have no stored
// value (no elements, a derived type of no size, a CHARACTER length below
// 1).
bool holds_pass_value(Inode n)
{
    const Tree_node *p = tree_node(n);
    if (!has(n, NODE_FLAG_CONSTANT) || p->rank == 0 || p->shape == 0) return false;
    if (has(n, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) return false;
    if (p->ntype == N_NAME && DOWN(n) < 0) {
        const Symbol *s = symptr_to_symbolptr(SYMPTR(n));
        if (s != nullptr && s->sclass == S_PARAMETER) return false;
    }
    if (nelts_from_shape(p->shape) <= 0) return false;
    if (type_is_derived(p->type)) {
        const Symbol *t = symptr_to_symbolptr(p->type);
        if (t != nullptr && t->dt.type_size <= 0) return false;
    }
    if (p->type == DT_CHARACTER && int32_t(p->length) < 1) return false;
    return true;
}

void release_pass_values(Inode n, Inode spec)
{
    if (n == spec) return;
    if (holds_pass_value(n)) free_valuep(n);
    if (DOWN(n) <= 0) return;
    for (Inode d = first_daughter(n); d != 0; d = NEXT(d)) release_pass_values(d, spec);
}

// One limit or the step (which: 1 start, 2 end, 3 step).
int ac_ido_bound(Inode limit, int mode, bool &all_constant, int64_t &value, int which, const Symbol *variable)
{
    if (!expr(limit, mode, 0)) return 0;
    const Tree_node *p = tree_node(limit);
    if (p->type != DT_INTEGER || p->rank != 0) {
        display_error_message(MC_ERROR, 3080);
        return 0;
    }
    if (variable_referenced_in(const_cast<Symbol *>(variable), limit))
        display_error_message(MC_EXTENSION_ZUN, 3081, variable->name);
    const bool constant = has(limit, NODE_FLAG_CONSTANT);
    if (constant) {
        value = get_iscalar(limit);
        if (!fits_variable(variable, value)) {
            display_error_message(MC_ERROR, which == 3 ? 4997 : 4998, value, variable, describe_symbol_type(variable));
            return 0;
        }
    }
    if (all_constant) all_constant = constant;
    return 1;
}

// The entry checks and limits; 1 with the entry pushed, else 0 with the
// stack as it was.
int enter(Loop &l)
{
    if (ac_ido_sp >= MOST_OPEN_LOOPS) display_error_message(MC_FATAL, 3082, int32_t(MOST_OPEN_LOOPS));
    Inode spec = do_spec_of(l.node);
    Inode leaf = first_daughter(spec);
    Symbol *v = leaf != 0 && DOWN(leaf) < 0 ? symptr_to_symbolptr(SYMPTR(leaf)) : nullptr;
    if (v == nullptr) Panic("P: Implied DO without its variable");
    Array_implied_do &e = ac_ido_stack[ac_ido_sp];
    e = Array_implied_do{v, 0, {0, 0}, 0, 0};
    SET_TYPE_INFO(leaf, v->cdtype, v->type, uint32_t(v->kind), uint32_t(v->len), 0);
    for (int32_t i = 0; i < ac_ido_sp; ++i)
        if (ac_ido_stack[i].variable == v) {
            display_error_message(MC_ERROR, 3083, v->name);
            return 0;
        }
    if (v->type != DT_INTEGER || v->ai != nullptr) {
        display_error_message(MC_ERROR, 3084, v->name);
        return 0;
    }
    bool all_constant = true;
    Inode start = NEXT(leaf), end = start != 0 ? NEXT(start) : 0;
    if (end == 0) Panic("P: Implied DO without its limits");
    Inode step = NEXT(end);
    if (!ac_ido_bound(start, l.mode, all_constant, l.start, 1, v)) return 0;
    if (!ac_ido_bound(end, l.mode, all_constant, l.end, 2, v)) return 0;
    l.step = 1;
    if (step != 0) {
        if (!ac_ido_bound(step, l.mode, all_constant, l.step, 3, v)) return 0;
        if (has(step, NODE_FLAG_CONSTANT) && l.step == 0) {
            display_error_message(MC_ERROR, 3085);
            return 0;
        }
    }
    l.count_known = all_constant;
    l.gathering = all_constant && !(l.type_spec != 0 && int32_t(tree_node(l.type_spec)->length) < 0);
    l.empty = all_constant && (l.step < 0 ? l.start < l.end : l.end < l.start);
    l.passes = all_constant && !l.empty ? (Wide(l.end) - l.start + l.step) / l.step : 0;
    e.value = l.start;
    e.words[0] = l.end;
    e.words[1] = l.step;
    e.value_valid = l.gathering && !l.empty;
    l.entry = &e;
    ++ac_ido_sp;
    return 1;
}

// Evaluates every item once more, then types the node over them.
int run_pass(Loop &l)
{
    for (Inode item = first_constructor_item(l.node, 0); item != 0; item = next_constructor_item(item)) {
        const bool nested = tree_node(item)->ntype == N_IMPLIED_DO;
        if (!(nested ? ev_ac_ido(item, l.mode, l.type_spec) : expr(item, l.mode, 0))) return 0;
        if (nested || tree_node(item)->rank > 0) {
            l.all_scalar = false;
            if (l.count_known && !constant_shapep(tree_node(item)->shape)) l.count_known = false;
        }
        if (l.gathering && !l.empty && !has(item, NODE_FLAG_CONSTANT)) l.gathering = false;
    }
    return eval_array_cons(l.node, l.type_spec);
}

// A later pass must give the first pass's type.
int agree_with_first(Loop &l)
{
    const Tree_node *p = tree_node(l.node);
    if (int32_t(l.length) >= 0 && int32_t(p->length) >= 0 && l.length != p->length) {
        display_error_message(MC_ERROR, 3078, int64_t(int32_t(l.length)), int64_t(int32_t(p->length)));
        return 0;
    }
    bool differs;
    if (!type_is_derived(p->type)) differs = p->cdtype != l.cdtype;
    else differs = (l.kind != 0 && !eq_kind_params(l.kind, p->kind)) || (l.length != 0 && !eq_len_params(l.length, p->length));
    if (differs) {
        const char *first = type_is_derived(p->type) ? describe_type_and_type_params(l.type, l.kind, l.length)
                                                     : describe_type_kind(l.type, int32_t(l.kind), int32_t(l.cdtype));
        display_error_message(MC_ERROR, 5484, first, describe_type_and_kind_of_node(l.node));
        return 0;
    }
    if (p->kind != l.kind || p->length != l.length) Panic("P: Varying kind/chrlen in ac-ido");
    return 1;
}

// The first buffer's capacity in elements for the passes still to come.
int64_t first_capacity(const Loop &l, int64_t n, Wide remaining)
{
    Wide c = remaining * n;
    if (c > INT64_MAX) c = INT64_MAX;
    int64_t capacity = int64_t(c);
    if (!l.all_scalar) {
        const int64_t size = l.element_size;
        if (capacity > MOST_ELEMENTS) capacity = MOST_ELEMENTS;
        if (size >= 1024 && capacity >= 2) {
            const int64_t k = size / 1024;
            if (k > 1023 && capacity > 16) capacity = 16;
            if (capacity * k > 16384) capacity = 16384 / k;
        } else {
            if (size > 100 && capacity > MOST_LARGE_ELEMENTS) capacity = MOST_LARGE_ELEMENTS;
            if (Wide(capacity) * size > MOST_BYTES) capacity = MOST_BYTES / size;
        }
    }
    return capacity < n ? n : capacity;
}

// Adds the pass's elements to the count and, while values are gathered,
// to the buffer.
void gather(Loop &l, Wide remaining)
{
    const Tree_node *p = tree_node(l.node);
    const int64_t n = nelts_from_shape(p->shape);
    if (!l.gathering) {
        l.count += n;
        return;
    }
    if (l.buffer == nullptr && l.count == 0 && l.element_size > 0 && n > 0) {
        l.capacity = first_capacity(l, n, remaining);
        l.buffer = static_cast<unsigned char *>(malloc90(checked_byte_count(l.capacity, l.element_size)));
    }
    if (l.element_size > 0 && l.count + n > l.capacity) {
        if (l.increment == 0) l.increment = std::max(GROWTH_BYTES / l.element_size, l.capacity);
        l.capacity = n > l.increment ? l.count + n : l.capacity + l.increment;
        l.buffer = static_cast<unsigned char *>(realloc90(l.buffer, checked_byte_count(l.capacity, l.element_size)));
    }
    if (n != 0 && l.element_size != 0) value_copy(l.node, l.buffer + l.count * l.element_size);
    l.count += n;
}

// Gathering stopped by an item that was not constant: the buffer is of
// no more use.
void stop_gathering(Loop &l)
{
    std::free(l.buffer);
    l.buffer = nullptr;
    l.capacity = 0;
}

// The linear form a*i + b of the item, found on the path from the DO
// variable's leaf up to the item.
struct Linear {
    Wide a, b;
};

// The one name of an ordinary variable in the item, or 0; -1 when the
// item holds a second one or a name of another class.
Inode linear_variable(Inode n, Inode found)
{
    const Tree_node *p = tree_node(n);
    if ((p->ntype == N_NAME) && DOWN(n) < 0) {
        const Symbol *s = symptr_to_symbolptr(SYMPTR(n));
        if (s != nullptr && s->sclass == S_PARAMETER) return found;
        if (s == nullptr || s->sclass != S_VARIABLE || found != 0) return Inode(-1);
        return n;
    }
    if (DOWN(n) <= 0) return found;
    for (Inode d = first_daughter(n); d != 0 && found != Inode(-1); d = NEXT(d)) found = linear_variable(d, found);
    return found;
}

bool constant_integer(Inode n) { return tree_node(n)->type == DT_INTEGER && has(n, NODE_FLAG_CONSTANT); }

bool transparent(uint32_t t) { return t == N_UMINUS || t == N_UPLUS || t == N_PAREN; }

// Walks from the variable's leaf to the item; false when the path has
// another form.
bool linear_path(Inode leaf, Inode item, Linear &f)
{
    int stage = 0;  // 0 below the multiplication, 1 below the addition, 2 above it
    bool negate_a = false, negate_b = false;
    Inode multiplier = 0, offset = 0;
    for (Inode n = leaf; n != item;) {
        Inode up = UP(n);
        if (up == 0) return false;
        const uint32_t t = tree_node(up)->ntype;
        if (transparent(t)) {
            if (t == N_UMINUS) {
                if (stage < 2) negate_a = !negate_a;
                else negate_a = !negate_a, negate_b = !negate_b;
            }
        } else if (t == N_TIMES && stage == 0) {
            Inode first = first_daughter(up);
            multiplier = first == n ? NEXT(first) : first;
            stage = 1;
        } else if ((t == N_PLUS || t == N_MINUS) && stage < 2) {
            Inode first = first_daughter(up);
            if (first != n && NEXT(first) != n) Panic("P: Oops lost varnode");
            offset = first == n ? NEXT(first) : first;
            if (t == N_MINUS) {
                if (first == n) negate_b = !negate_b;
                else negate_a = !negate_a;
            }
            stage = 2;
        } else {
            return false;
        }
        n = up;
    }
    if ((multiplier != 0 && !constant_integer(multiplier)) || (offset != 0 && !constant_integer(offset))) return false;
    f.a = multiplier != 0 ? Wide(get_iscalar(multiplier)) : 1;
    f.b = offset != 0 ? Wide(get_iscalar(offset)) : 0;
    if (negate_a) f.a = -f.a;
    if (negate_b) f.b = -f.b;
    return true;
}

bool fits_code(uint32_t cdtype, Wide v)
{
    return cdtype == CD_INTEGER4 ? v >= INT32_MIN && v <= INT32_MAX : v >= INT64_MIN && v <= INT64_MAX;
}

// Tries the linear form after the first pass; 1 when it filled the node.
bool linear_form(Loop &l)
{
    if (l.empty || !l.count_known || l.type_spec != 0) return false;
    if (l.cdtype != CD_INTEGER4 && l.cdtype != CD_INTEGER8) return false;
    Inode item = first_constructor_item(l.node, 0);
    if (item == 0 || next_constructor_item(item) != 0) return false;
    if (tree_node(item)->ntype == N_IMPLIED_DO || tree_node(item)->rank != 0 || tree_node(item)->type != DT_INTEGER)
        return false;
    Inode leaf = linear_variable(item, 0);
    if (leaf == Inode(-1)) return false;
    Linear f{0, 0};
    if (leaf == 0) {
        if (!has(item, NODE_FLAG_CONSTANT)) return false;
        f.b = get_iscalar(item);
    } else {
        const Symbol *v = symptr_to_symbolptr(SYMPTR(leaf));
        if (v != l.entry->variable || (v->cdtype != CD_INTEGER4 && v->cdtype != CD_INTEGER8)) return false;
        if (leaf != item && !linear_path(leaf, item, f)) return false;
        if (leaf == item) f.a = 1;
    }
    const Wide first = f.a * l.start + f.b;
    const Wide last = first + (l.passes - 1) * f.a * l.step;
    if (!fits_code(l.cdtype, first) || !fits_code(l.cdtype, last)) return false;
    pop(l);
    const int64_t n = int64_t(l.passes);
    const int64_t size = node_datum_size(l.node);
    void *buffer = malloc90(checked_byte_count(n, size));
    if (value_exists(l.node)) free_valuep(l.node);
    store_valuep(l.node, buffer);
    // Every element lies between the first and the last, so neither the
    // elements nor (with two or more of them) the difference overflow; the
    // value after the last is never formed.
    const int64_t d = n > 1 ? int64_t(f.a * l.step) : 0;
    int64_t v = int64_t(first);
    if (l.cdtype == CD_INTEGER4) {
        auto *out = static_cast<int32_t *>(buffer);
        for (int64_t k = 0; k < n; ++k) {
            out[k] = int32_t(v);
            if (k + 1 < n) v += d;
        }
    } else if (l.cdtype == CD_INTEGER8) {
        auto *out = static_cast<int64_t *>(buffer);
        for (int64_t k = 0; k < n; ++k) {
            out[k] = v;
            if (k + 1 < n) v += d;
        }
    } else {
        Panic("P: ev_lc_ac_ido bad cdtype");
    }
    tree_node(l.node)->shape = mkvshape(n);
    tree_node(l.node)->flags |= NODE_FLAG_CONSTANT;
    return true;
}

void write_result(Loop &l)
{
    SET_TYPE_INFO(l.node, l.cdtype, l.type, l.kind, l.length, 1);
    Shape_record unknown{1, {-1}};
    tree_node(l.node)->shape = l.count_known ? mkvshape(l.count) : mkshape(unknown);
}

// The size limit of ordinary expressions: a long loop gives up its value.
bool too_long(const Loop &l)
{
    return l.mode == 0 && l.count_known && l.gathering && !l.empty && l.passes - 1 > max_param_size / 4;
}

int finish(Loop &l)
{
    pop(l);
    Tree_node *p = tree_node(l.node);
    // A count that became unknown in a later pass leaves the gathered
    // elements incomplete: they are no value.
    if (!l.count_known) stop_gathering(l), l.gathering = false;
    if (l.gathering) {
        p->flags |= NODE_FLAG_CONSTANT;
        if (l.buffer != nullptr) {
            if (value_exists(l.node)) free_valuep(l.node);
            if (l.capacity > l.count)
                l.buffer = static_cast<unsigned char *>(realloc90(l.buffer, checked_byte_count(l.count, l.element_size)));
            store_valuep(l.node, l.buffer);
            l.buffer = nullptr;
        }
    } else {
        p->flags &= ~NODE_FLAG_CONSTANT;
    }
    write_result(l);
    return 1;
}

} // namespace

int ev_ac_ido(Inode node, int mode, Inode type_spec)
{
    Loop l{};
    l.node = node, l.mode = mode, l.type_spec = type_spec, l.all_scalar = true;
    if (!enter(l)) return 0;
    const Inode spec = do_spec_of(node);
    // The first pass is always made, so that the items are typed.
    const Wide passes = l.passes > 0 ? l.passes : 1;
    for (Wide pass = 0; pass < passes; ++pass) {
        if (pass > 0) {
            if (!l.count_known) break;
            release_pass_values(node, spec);
            l.entry->value = int64_t(Wide(l.start) + pass * l.step);
        }
        const bool was_gathering = l.gathering;
        if (!run_pass(l)) return fail(l);
        if (was_gathering && !l.gathering) stop_gathering(l);
        if (pass == 0) {
            const Tree_node *p = tree_node(node);
            l.cdtype = p->cdtype, l.type = p->type, l.kind = p->kind, l.length = p->length;
            if (l.count_known && !l.empty && l.gathering) l.element_size = node_datum_size(node);
            if (linear_form(l)) return 1;
            if (too_long(l)) {
                pop(l);
                write_result(l);
                Shape_record unknown{1, {-1}};
                tree_node(node)->shape = mkshape(unknown);
                tree_node(node)->flags &= ~NODE_FLAG_CONSTANT;
                return 1;
            }
        } else if (!agree_with_first(l)) {
            return fail(l);
        }
        if (l.count_known && !l.empty) gather(l, l.passes - pass);
    }
    return finish(l);
}
