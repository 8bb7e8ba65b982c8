// The instances of parameterised derived types: the instance list of each
// type, the creation of dtp vectors (laid out by pdt_layout.cpp over the
// type-parameter value stack) and the questions asked of instances.
//
// Matching rule: two pairs (kpp, lpp) name one instance when the kind
// handles are both 0 or both non-zero and equal by eq_kind_params, and the
// length handles likewise by eq_len_params.  Every search takes the first
// match.  The handles kept are those of the first recording, so equal
// instances end up with identical handles.
#include "semantics/type_rules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "semantics/pdt_layout.h"
#include "semantics/tp_value_stack.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"

Pdt_default_init_value *pdt_default_init_value = nullptr;
int32_t n_pdt_default_init_values = 0;
int32_t max_pdt_default_init_values = 0;

namespace {

// Parent chains and nested instances deeper than this are a circle of
// types, which only a damaged information file can hold.
constexpr int MAX_TYPE_NESTING = 64;

// Two handles name the same parameter values: both 0, or both nonzero and
// equal by the comparison given.
template <typename Equal> bool same_params(uint32_t a, uint32_t b, Equal equal)
{
    if (a == 0 || b == 0) return a == b;
    return equal(a, b) != 0;
}

// The hash of an instance's parameter values, equal for every pair of
// handles that the matching rule takes for one instance.
uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

uint64_t values_hash(uint32_t kpp, uint32_t lpp)
{
    uint64_t h = 0xcbf29ce484222325ull;
    h = mix(h, kpp != 0);
    if (kpp != 0) {
        int32_t n = number_of_kind_params(kpp);
        for (int32_t j = 1; j <= n; ++j)
            h = known_kind_param(kpp, j) ? mix(mix(h, 1), uint64_t(get_kind_param(kpp, j)))
                                         : mix(mix(h, 2), kind_param_expr(kpp, j));
    }
    h = mix(h, lpp != 0);
    if (lpp != 0) {
        int32_t n = number_of_len_params(lpp);
        for (int32_t i = 1; i <= n; ++i) {
            Len_param p = get_len_param(lpp, i);
            h = mix(h, uint64_t(uint32_t(p.code)));
            if (p.code == LEN_CONSTANT) h = mix(h, uint64_t(p.value));
            else if (p.code == LEN_EXPRESSION) h = mix(h, uint32_t(uint64_t(p.value)));
        }
    }
    return h;
}

bool matches(const Type_fields &t, int32_t i, uint32_t kpp, uint32_t lpp)
{
    return same_params(t.pdt_instance_kpp[i], kpp, eq_kind_params) &&
           same_params(t.pdt_instance_lpp[i], lpp, eq_len_params);
}

} // namespace

// The instances of a type by the hash of their values: open addressing over
// instance numbers plus one (0 an empty slot), at most half full.  A type
// with few instances is searched in order without it.
struct Pdt_instance_index {
    uint32_t mask;
    int32_t *slots;
};

namespace {

constexpr int32_t INDEXED_FROM = 16;

void index_instance(Pdt_instance_index *x, const Type_fields &t, int32_t i)
{
    uint64_t h = values_hash(t.pdt_instance_kpp[i], t.pdt_instance_lpp[i]);
    uint32_t at = uint32_t(h) & x->mask;
    while (x->slots[at] != 0) at = (at + 1) & x->mask;
    x->slots[at] = i + 1;
}

// The index made (or grown) for the instances recorded so far.
void reindex(Type_fields &t)
{
    Pdt_instance_index *x = t.pdt_instance_index;
    if (x == nullptr) {
        x = static_cast<Pdt_instance_index *>(malloc90(sizeof(Pdt_instance_index)));
        *x = Pdt_instance_index{0, nullptr};
        t.pdt_instance_index = x;
    }
    uint32_t size = 64;
    while (size < uint32_t(t.n_pdt_instances) * 4) size *= 2;
    std::free(x->slots);
    x->slots = static_cast<int32_t *>(malloc90(uint64_t(size) * sizeof(int32_t)));
    std::fill(x->slots, x->slots + size, 0);
    x->mask = size - 1;
    for (int32_t i = 0; i < t.n_pdt_instances; ++i) index_instance(x, t, i);
}

// The new instance i entered in the index (which is made once the type has
// enough instances, and grown before it is half full).
void note_instance(Type_fields &t, int32_t i)
{
    if (t.n_pdt_instances < INDEXED_FROM) return;
    Pdt_instance_index *x = t.pdt_instance_index;
    if (x == nullptr || uint32_t(t.n_pdt_instances) * 2 > x->mask + 1) reindex(t);
    else index_instance(x, t, i);
}

// Index in the type's list of the first instance matching (kpp, lpp), or -1.
// Instances that match one another are never both recorded, so the match
// the index finds is the first.
int32_t find_instance(const Symbol *type, uint32_t kpp, uint32_t lpp)
{
    const Type_fields &t = type->dt;
    const Pdt_instance_index *x = t.pdt_instance_index;
    if (x == nullptr) {
        for (int32_t i = 0; i < t.n_pdt_instances; ++i)
            if (matches(t, i, kpp, lpp)) return i;
        return -1;
    }
    uint32_t at = uint32_t(values_hash(kpp, lpp)) & x->mask;
    for (; x->slots[at] != 0; at = (at + 1) & x->mask)
        if (matches(t, x->slots[at] - 1, kpp, lpp)) return x->slots[at] - 1;
    return -1;
}

// Room for one more instance: 8 at the first, doubled when full.
void grow_instances(Type_fields &t)
{
    if (t.n_pdt_instances < t.max_pdt_instances) return;
    int32_t max = t.max_pdt_instances ? t.max_pdt_instances * 2 : 8;
    uint64_t n = uint64_t(max);
    t.pdt_instance_kpp = static_cast<uint32_t *>(realloc90(t.pdt_instance_kpp, n * sizeof(uint32_t)));
    t.pdt_instance_lpp = static_cast<uint32_t *>(realloc90(t.pdt_instance_lpp, n * sizeof(uint32_t)));
    t.pdt_instance_dtp = static_cast<int64_t **>(realloc90(t.pdt_instance_dtp, n * sizeof(int64_t *)));
    t.pdt_instance_init =
        static_cast<uint8_t **>(realloc90(t.pdt_instance_init, n * sizeof(uint8_t *)));
    t.max_pdt_instances = max;
}

Symbol *parent_of(const Symbol *type)
{
    return type->dt.parent_type != 0 ? symptr_to_symbolptr(type->dt.parent_type) : nullptr;
}

// The words of a type's vector, `depth` types deep in nested instances.
int64_t vector_length(const Symbol *type, int depth)
{
    int64_t words = std::max<int64_t>(2, type->dt.dtp_size);
    auto need = [&words](int64_t s) {
        if (s >= 2 && s < MAX_DTP_WORDS) words = std::max(words, s + 1);
    };
    auto need_word = [&need](int64_t w) {
        if (w < 0 && w > -MAX_DTP_WORDS) need(-w);
    };
    int generation = 0;
    for (const Symbol *t = type; t != nullptr && t->sclass == S_TYPE && generation++ < MAX_TYPE_NESTING;
         t = parent_of(t)) {
        need_word(t->dt.type_size);
        for (const Symbol_cell *c = t->dt.type_params; c != nullptr; c = c->next) {
            if (c->sym == nullptr || c->sym->sclass != S_TYPE_PARAM) continue;
            need(c->sym->tparam.dtpi);
            need(c->sym->tparam.kind_dtpi);
        }
        for (const Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component) {
            const Component_fields &f = c->comp;
            for (int64_t s : {int64_t(f.kdtpi), int64_t(f.icdtype_dtpi), int64_t(f.len_dtpi),
                              int64_t(f.elsize_dtpi), int64_t(f.definit_dtpi)})
                need(s);
            need_word(f.comp_offset);
            need_word(f.comp_size);
            if (c->ai != nullptr) {
                for (int d = 0; d < c->ai->rank && d < 31; ++d)
                    for (uint16_t w : c->ai->dims[d].words)
                        if (is_dtp_slot(w)) need(w);
                for (uint16_t w : c->ai->component_words)
                    if (is_dtp_slot(w)) need(w);
            }
            // A nested instance's copy starts at the KIND slot.
            if (type_is_derived(c->type) && f.kdtpi >= 2 && depth < MAX_TYPE_NESTING &&
                (c->flags & ATTR_POINTER_OR_ALLOCATABLE) == 0) {
                const Symbol *d = symptr_to_symbolptr(c->type);
                if (d->sclass == S_TYPE && d->dt.type_params != nullptr)
                    need(f.kdtpi + vector_length(d, depth + 1) - 1);
            }
        }
    }
    return words;
}

// The types whose instances are being laid out, innermost last.
std::vector<const Symbol *> in_layout;

bool being_laid_out(const Symbol *type)
{
    return std::find(in_layout.begin(), in_layout.end(), type) != in_layout.end();
}

// A copy of a recorded vector (and of its image into *init).
int64_t *copy_of(const int64_t *recorded, const uint8_t *image, uint8_t **init)
{
    int64_t words = recorded[1];
    int64_t *v = static_cast<int64_t *>(malloc90(uint64_t(words) * sizeof(int64_t)));
    std::memcpy(v, recorded, size_t(words) * sizeof(int64_t));
    if (image != nullptr && init != nullptr) {
        if (*init == nullptr) *init = static_cast<uint8_t *>(malloc90(uint64_t(words)));
        std::memcpy(*init, image, size_t(words));
    }
    return v;
}

// The parent's handles for the leading parameter values of the instance
// (kpp, lpp); a zero handle of the instance gives a zero parent handle.
void parent_handles(const Symbol *type, const Symbol *parent, uint32_t kpp, uint32_t lpp, uint32_t *pk,
                    uint32_t *pl)
{
    const Type_fields &t = type->dt, &p = parent->dt;
    if (p.n_kind_params == t.n_kind_params && p.n_len_params == t.n_len_params) {
        *pk = kpp;
        *pl = lpp;
        return;
    }
    *pk = 0;
    *pl = 0;
    if (p.n_kind_params > 0 && kpp != 0) {
        int32_t n = p.n_kind_params;
        Kind_param *v = static_cast<Kind_param *>(malloc90(uint64_t(n) * sizeof(Kind_param)));
        for (int32_t j = 1; j <= n; ++j) {
            if (known_kind_param(kpp, j)) v[j - 1] = Kind_param{0, get_kind_param(kpp, j)};
            else v[j - 1] = Kind_param{kind_param_expr(kpp, j), TP_VALUE_NOT_KNOWN};
        }
        *pk = new_kind_params(n, v);
    }
    if (p.n_len_params > 0 && lpp != 0) {
        int32_t n = p.n_len_params;
        Len_param *v = static_cast<Len_param *>(malloc90(uint64_t(n) * sizeof(Len_param)));
        for (int32_t i = 1; i <= n; ++i) v[i - 1] = get_len_param(lpp, i);
        *pl = new_len_params(n, v);
    }
}

// Parent chains followed while instances of parents are recorded.
int parent_depth = 0;

// The parent's instance for the leading parameter values, recorded and
// laid out when it is new.
void record_parent_instance(Symbol *type, uint32_t kpp, uint32_t lpp)
{
    Symbol *parent = parent_of(type);
    if (parent == nullptr || parent->sclass != S_TYPE || parent->dt.type_params == nullptr) return;
    if (parent_depth >= MAX_TYPE_NESTING) return;
    uint32_t pk = 0, pl = 0;
    parent_handles(type, parent, kpp, lpp, &pk, &pl);
    const Type_fields &p = parent->dt;
    for (int32_t i = 0; i < p.n_pdt_instances; ++i)
        if (p.pdt_instance_kpp[i] == pk && p.pdt_instance_lpp[i] == pl) return;
    ++parent_depth;
    maybe_add_unique_tp_to_type(parent, &pk, &pl, nullptr, nullptr);
    // A recorded vector is never recomputed: a second layout would only
    // repeat its messages and hand back a vector nobody keeps.
    if (recorded_dtp_vector(parent, pk, pl) == nullptr) create_dtp_vector(parent, pk, pl, nullptr);
    --parent_depth;
}

// The instance's own size on the self-referencing components' element-
// size slots (their element is the instance itself).
void self_element_sizes(Symbol *type, uint32_t kpp, uint32_t lpp, int64_t *v, int64_t size)
{
    if (kpp == 0 || !all_kind_params_known(kpp)) return;
    Symptr self = find_symptr(type);
    for (Symbol *c = type->dt.first_component; c != nullptr; c = c->comp.next_component) {
        if (c->type != self || c->comp.elsize_dtpi < 2 || c->comp.elsize_dtpi >= v[1]) continue;
        if (c->kind == 0 && lpp == 0) continue;
        uint32_t ck = 0, cl = 0;
        if (eval_component_type_params(c, &ck, &cl) && ck == kpp && cl == lpp) v[c->comp.elsize_dtpi] = size;
    }
}

// The instances of components whose LEN values are expressions of the
// instance's parameters, recorded on their types.
void component_instances(Symbol *type, uint32_t kpp, uint32_t lpp)
{
    if (kpp == 0 || !all_kind_params_known(kpp)) return;
    for (Symbol *c = type->dt.first_component; c != nullptr; c = c->comp.next_component) {
        if (!type_is_derived(c->type) || (c->flags & ATTR_POINTER_OR_ALLOCATABLE)) continue;
        Symbol *d = symptr_to_symbolptr(c->type);
        if (d->sclass != S_TYPE || d->dt.n_len_params == 0) continue;
        if (c->len == 0 || constant_len_params(uint32_t(c->len))) continue;
        uint32_t ck = uint32_t(c->kind), cl = uint32_t(c->len);
        if (ck == 0 && lpp == 0) continue;
        if (!eval_component_type_params(c, &ck, &cl)) continue;
        // A type met again inside its own layout (a circle of types)
        // is not laid out again.
        if (being_laid_out(d)) continue;
        release_dtp_vector(d, create_dtp_vector(d, ck, cl, nullptr));
    }
}

} // namespace

int64_t dtp_vector_length(const Symbol *type) { return vector_length(type, 0); }

bool type_being_laid_out(const Symbol *type) { return being_laid_out(type); }

void maybe_add_unique_tp_to_type(Symbol *type, uint32_t *kpp, uint32_t *lpp, int64_t *dtp,
                                 uint8_t *init)
{
    Type_fields &t = type->dt;
    int32_t i = find_instance(type, *kpp, *lpp);
    if (i < 0) {
        grow_instances(t);
        i = t.n_pdt_instances++;
        t.pdt_instance_kpp[i] = *kpp;
        t.pdt_instance_lpp[i] = *lpp;
        t.pdt_instance_dtp[i] = nullptr;
        t.pdt_instance_init[i] = nullptr;
        note_instance(t, i);
    }
    record_parent_instance(type, *kpp, *lpp);
    *kpp = t.pdt_instance_kpp[i];
    *lpp = t.pdt_instance_lpp[i];
    if (dtp && !t.pdt_instance_dtp[i]) {
        t.pdt_instance_dtp[i] = dtp;
        t.pdt_instance_init[i] = init;
    }
}

uint32_t maybe_add_unique_kind_to_type(Symbol *type, uint32_t kpp)
{
    uint32_t lpp = 0;
    maybe_add_unique_tp_to_type(type, &kpp, &lpp, nullptr, nullptr);
    return kpp;
}

int64_t *maybe_dtp_for_unique_kind_len(Symbol *type, uint32_t kpp, uint32_t lpp)
{
    if (kpp == 0 && lpp == 0) return nullptr;
    return recorded_dtp_vector(type, kpp, lpp);
}

int64_t *recorded_dtp_vector(const Symbol *type, uint32_t kpp, uint32_t lpp)
{
    int32_t i = find_instance(type, kpp, lpp);
    return i < 0 ? nullptr : type->dt.pdt_instance_dtp[i];
}

void release_dtp_vector(const Symbol *type, int64_t *dtp)
{
    if (dtp == nullptr) return;
    const Type_fields &t = type->dt;
    for (int32_t i = 0; i < t.n_pdt_instances; ++i)
        if (t.pdt_instance_dtp[i] == dtp) return;
    std::free(dtp);
}

int64_t *create_dtp_vector(Symbol *type, uint32_t kpp, uint32_t lpp, uint8_t **init)
{
    // Reuse: a kind handle alone, recorded identically by an instance that
    // has no length handle either (one with lengths would hand them to a
    // request without).
    if (lpp == 0) {
        const Type_fields &t = type->dt;
        for (int32_t i = 0; i < t.n_pdt_instances; ++i) {
            if (t.pdt_instance_kpp[i] != kpp || t.pdt_instance_lpp[i] != 0) continue;
            if (t.pdt_instance_dtp[i] != nullptr)
                return copy_of(t.pdt_instance_dtp[i], t.pdt_instance_init[i], init);
            break;
        }
    }
    int64_t words = dtp_vector_length(type);
    int64_t *v = static_cast<int64_t *>(malloc90(uint64_t(words) * sizeof(int64_t)));
    establish_type_param_values(type, kpp, lpp, v);
    in_layout.push_back(type);
    int64_t size = recursive_create_dtp_vector(type, kpp, lpp, v, init);
    // The parent's instance is wanted by the alignment of this one.
    record_parent_instance(type, kpp, lpp);
    if (size >= 0) size = align(size, find_symptr(type), kpp, lpp, v, 0);
    int64_t type_size = type->dt.type_size;
    if (type_size < 0) {
        if (type_size <= -2 && type_size > -v[1]) v[-type_size] = size;
        if (size >= 0) self_element_sizes(type, kpp, lpp, v, size);
    } else if (type_size != size && (type->dt.type_flags & TF_FROM_FILE) == 0) {
        // A type read from a file keeps the file's size: it is the
        // debuggee's storage.
        Panic("Type $X size $V recalc $V bad", type, type_size, size);
    }
    component_instances(type, kpp, lpp);
    in_layout.pop_back();
    unestablish_type_param_values();
    maybe_add_unique_tp_to_type(type, &kpp, &lpp, v, init ? *init : nullptr);
    return v;
}

int64_t *create_simple_dtp_vector(Symbol *type, Symbol *entity)
{
    if (entity->sclass <= 12) Panic("$X is not a name", entity);
    entity->dtp_vec = create_dtp_vector(type, uint32_t(entity->kind), uint32_t(entity->len), &entity->dtp_image);
    return entity->dtp_vec;
}

int64_t *dtp_for_node_kind_len(Inode node)
{
    const Tree_node *n = tree_node(node);
    if (!type_is_derived(n->type)) return nullptr;
    if (n->kind == 0 && n->length == 0) return nullptr;
    return const_cast<int64_t *>(dtp_for_unique_kind_len(symptr_to_symbolptr(n->type), n->kind, n->length));
}

namespace {

// A bound of a dimension of a component in an instance: the stored bound
// of a constant kind, else the instance's slot.  A slot of a bound that is
// not constant holds minus the bound's node: no value.
bool instance_bound(int64_t word, uint8_t kind, bool lower, uint16_t slot, const int64_t *v, int64_t *value)
{
    if (kind == BOUND_CONSTANT || (lower && kind == BOUND_IMPLICIT_ONE)) {
        *value = word;
        return true;
    }
    if (!is_dtp_slot(slot) || slot >= v[1]) return false;
    int64_t w = v[slot];
    if ((kind == BOUND_EXPRESSION || kind == BOUND_COMPONENT_EXPR) && w == -int64_t(uint32_t(word))) return false;
    *value = w;
    return true;
}

} // namespace

Shapeptr component_shape_with_tp(Symbol *component, Symbol *type, uint32_t kpp, uint32_t lpp)
{
    int64_t *v = (kpp != 0 || lpp != 0) ? recorded_dtp_vector(type, kpp, lpp) : nullptr;
    bool own = v == nullptr;
    if (own) v = create_dtp_vector(type, kpp, lpp, nullptr);
    Shape_record r{};
    const arrayinfo *ai = component->ai;
    r.rank = ai != nullptr ? std::min<int32_t>(ai->rank, SHAPE_MAX_RANK) : 0;
    for (int32_t d = 0; d < r.rank; ++d) {
        const Dimension_entry &e = ai->dims[d];
        int64_t lo = 0, hi = 0, extent = -1;
        if (instance_bound(e.lower, e.lower_kind, true, e.words[0], v, &lo) &&
            instance_bound(e.upper, e.upper_kind, false, e.words[1], v, &hi)) {
            // An extent beyond 64 bits is not known.
            if (hi < lo) extent = 0;
            else if (__builtin_sub_overflow(hi, lo, &extent) || __builtin_add_overflow(extent, 1, &extent))
                extent = -1;
        }
        r.extent[d] = extent;
    }
    if (own) release_dtp_vector(type, v);
    return mkshape(r);
}

void *definit_dtpi_value_ptr(const Symbol *component, uint32_t cdtype, int64_t *dtp)
{
    int32_t w = component->comp.definit_dtpi;
    if (w < 2 || w >= dtp[1]) Panic("pdtc_indirect_definit_value $V out of range", int64_t(w));
    // An array's word is its element buffer, whatever the cdtype.
    bool array = component->ai != nullptr && component->ai->rank > 0;
    switch (array ? CD_NONE : cdtype) {
    case CD_COMPLEX8: case CD_DDREAL: case CD_DDCOMPLEX: case CD_CHARACTER: case CD_JIS: case CD_UCS2:
    case CD_UCS4: case CD_CHARACTER_24: {
        int64_t n = dtp[w];
        if (n < 1 || n > n_pdt_default_init_values) Panic("pdtc_indirect_definit_value $V out of range", n);
        return pdt_default_init_value[n - 1].value;
    }
    default: return &dtp[w];
    }
}

int32_t add_pdt_default_init_value(void *value, uint32_t cdtype, int64_t length, int64_t size)
{
    if (n_pdt_default_init_values == max_pdt_default_init_values) {
        int32_t max = max_pdt_default_init_values ? max_pdt_default_init_values * 2 : 32;
        pdt_default_init_value = static_cast<Pdt_default_init_value *>(
            realloc90(pdt_default_init_value, uint64_t(max) * sizeof(Pdt_default_init_value)));
        max_pdt_default_init_values = max;
    }
    pdt_default_init_value[n_pdt_default_init_values++] = Pdt_default_init_value{value, cdtype, length, size};
    return n_pdt_default_init_values;
}

void forget_pdt_default_init_values() { n_pdt_default_init_values = 0; }
