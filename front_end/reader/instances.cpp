// Layouts of the instances of parameterised derived types read from
// information files.
//
// Every instance the reader meets with all its KIND values known and all
// its LEN values constant is laid out once, as it is registered, and its
// dtp vector is recorded with the instance; the type-rule routines then
// find it (create_dtp_vector hands out recorded vectors only).
//
// The vector of an instance of T:
//   word 0          DTP_MARK
//   word 1          its length: the type's dtp_size (the TYPE record's
//                   type-parameter slot word), or more when a slot the type
//                   names lies beyond it
//   dtpi            each type parameter's value (the parent's first)
//   kdtpi           a component's KIND value; for a component of
//                   parameterised type that is neither POINTER nor
//                   ALLOCATABLE, a copy of its own instance's vector
//   icdtype_dtpi    a component's cdtype
//   len_dtpi        a CHARACTER component's length (-4 when not constant)
//   -offset, -size  a component's offset and size where the file gives
//                   minus a slot for them
//   -type_size      the instance's size (-1 when it cannot be computed)
// An extension's vector begins with its parent's slots, which keep their
// numbers, and the parent's components are laid out into it first.
//
// The expressions of the definition (kinds, lengths, bounds, the type
// parameters of components) are evaluated here over the instance's
// parameter values: integer literals, type-parameter names, + - * / **,
// unary signs and parentheses.  Anything else leaves the value unknown:
// the slot keeps its "not known" value and the running offset becomes -1
// (as it does for a length or bound that is not constant).
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "reader/format_bits.h"
#include "reader/loaded_types.h"
#include "semantics/type_rules.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"

namespace {

// The value slots hold for a parameter that is not known.
constexpr int64_t VALUE_NOT_KNOWN = -666;
// The LEN slot of a component whose length is not constant.
constexpr int64_t LEN_NOT_CONSTANT = -4;
// Shape kinds of component arrays.
enum : uint8_t { SHAPE_COUNTED = 1, SHAPE_BOUNDS = 2, SHAPE_BOUNDS_12 = 12 };
// Nested layouts: a type whose components are of parameterised types
// laid out in turn; deeper than this is a circle of types.
constexpr int MAX_NESTING = 64;

using Value = std::optional<int64_t>;

bool is_slot(int64_t s, int64_t words) { return s >= 2 && s < words; }

// The slot a word below 0 names in place of an offset or size; 0 for none.
int64_t slot_of(int64_t word) { return word < 0 && word >= -MAX_DTP_WORDS ? -word : 0; }

// The vector being filled, with the evaluation of the definition's
// expressions over it.
struct Layout {
    Symbol *type;
    int64_t *v;
    int64_t words;

    void put(int64_t slot, int64_t value)
    {
        if (is_slot(slot, words)) v[slot] = value;
    }

    Value parameter(const Symbol *p) const
    {
        if (!is_slot(p->tparam.dtpi, words)) return std::nullopt;
        int64_t x = v[p->tparam.dtpi];
        if (x == VALUE_NOT_KNOWN) return std::nullopt;
        return x;
    }

    // A name in the definition: a type parameter of the type (or of an
    // ancestor, whose parameters the type's list holds too).
    Value name_value(Inode n) const
    {
        Symptr h = SYMPTR(n);
        if (h <= SYMPTR_BASE || h > SYMPTR_BASE + n_symbols) return std::nullopt;
        const Symbol *s = ultimate_target(symptr_to_symbolptr(h));
        if (s != nullptr && s->sclass == S_TYPE_PARAM) return parameter(s);
        Stringptr name = symptr_to_symbolptr(h)->name;
        for (const Symbol_cell *c = type->dt.type_params; c != nullptr; c = c->next)
            if (c->sym != nullptr && c->sym->name == name) return parameter(c->sym);
        return std::nullopt;
    }

    Value eval(Inode n, int depth = 0) const
    {
        if (n == 0 || depth > 256) return std::nullopt;
        const Tree_node *p = tree_node(n);
        if (p->ntype == N_INTEGER_LITERAL) return literal_value(p);
        if (p->ntype == N_NAME) return name_value(n);
        int64_t d = p->down;
        if (d <= 0) return std::nullopt;
        Inode a = Inode(d), b = NEXT(a);
        Value x = eval(a, depth + 1);
        if (!x) return std::nullopt;
        switch (p->ntype) {
        case N_PAREN: case N_UPLUS: return b == 0 ? x : std::nullopt;
        case N_UMINUS:
            if (b != 0 || *x == INT64_MIN) return std::nullopt;
            return -*x;
        default: break;
        }
        if (b == 0 || NEXT(b) != 0) return std::nullopt;
        Value y = eval(b, depth + 1);
        if (!y) return std::nullopt;
        int64_t r = 0;
        switch (p->ntype) {
        case N_PLUS: if (__builtin_add_overflow(*x, *y, &r)) return std::nullopt; return r;
        case N_MINUS: if (__builtin_sub_overflow(*x, *y, &r)) return std::nullopt; return r;
        case N_TIMES: if (__builtin_mul_overflow(*x, *y, &r)) return std::nullopt; return r;
        case N_DIVIDE:
            if (*y == 0 || (*x == INT64_MIN && *y == -1)) return std::nullopt;
            return *x / *y;
        case N_POWER: {
            if (*y < 0) return std::nullopt;
            r = 1;
            for (int64_t k = 0; k < *y; ++k)
                if (__builtin_mul_overflow(r, *x, &r)) return std::nullopt;
            return r;
        }
        default: return std::nullopt;
        }
    }

    // The text of an integer literal leaf: digits only.
    static Value literal_value(const Tree_node *p)
    {
        if (p->down >= 0) return std::nullopt;
        const char *text = strptr_to_charp(Stringptr(-p->down));
        if (*text == 0) return std::nullopt;
        int64_t r = 0;
        for (; *text; ++text) {
            if (*text < '0' || *text > '9') return std::nullopt;
            if (__builtin_mul_overflow(r, 10, &r) || __builtin_add_overflow(r, *text - '0', &r))
                return std::nullopt;
        }
        return r;
    }
};

const int64_t *lay_out(Symbol *type, uint32_t *kpp, uint32_t *lpp, int depth);

// The types whose layout is being made.
std::vector<const Symbol *> in_progress;

bool known_handles(uint32_t kpp, uint32_t lpp)
{
    return (kpp == 0 || all_kind_params_known(kpp)) && (lpp == 0 || constant_len_params(lpp));
}

// The handles of a component of parameterised type in this instance: its
// KIND and LEN values with the expressions of the definition evaluated.
bool component_handles(const Layout &l, const Symbol *c, uint32_t *kpp, uint32_t *lpp)
{
    *kpp = uint32_t(c->kind);
    *lpp = uint32_t(c->len);
    if (*kpp != 0 && !all_kind_params_known(*kpp)) {
        int32_t n = number_of_kind_params(*kpp);
        Kind_param *k = static_cast<Kind_param *>(malloc90(sizeof(Kind_param) * uint64_t(n)));
        for (int32_t j = 1; j <= n; ++j) {
            Value x = known_kind_param(*kpp, j) ? Value(get_kind_param(*kpp, j))
                                                : l.eval(kind_param_expr(*kpp, j));
            if (!x) {
                std::free(k);
                return false;
            }
            k[j - 1] = Kind_param{0, *x};
        }
        *kpp = new_kind_params(n, k);
    }
    if (*lpp != 0 && !constant_len_params(*lpp)) {
        const Symbol *d = symptr_to_symbolptr(c->type);
        int32_t n = d->dt.n_len_params;
        if (n <= 0) return false;
        Len_param *e = static_cast<Len_param *>(malloc90(sizeof(Len_param) * uint64_t(n)));
        for (int32_t i = 1; i <= n; ++i) {
            Len_param p = get_len_param(*lpp, i);
            Value x;
            if (p.code == LEN_CONSTANT) x = p.value;
            else if (p.code == LEN_EXPRESSION) x = l.eval(Inode(p.value));
            if (!x) {
                std::free(e);
                return false;
            }
            e[i - 1] = Len_param{LEN_CONSTANT, std::max<int64_t>(*x, 0)};
        }
        *lpp = new_len_params(n, e);
    }
    return true;
}

// The element count of a component in this instance (-1 when not
// constant), filling its bound, multiplier, count and base slots.
int64_t element_count(Layout &l, const Symbol *c, bool bound_trees)
{
    const arrayinfo *ai = c->ai;
    if (ai == nullptr || ai->rank == 0) return 1;
    if (ai->shape_kind == SHAPE_COUNTED) return ai->size;
    if (ai->shape_kind != SHAPE_BOUNDS && ai->shape_kind != SHAPE_BOUNDS_12) return 1;
    int64_t mult = 1, lbase = 0, nelts = 1;
    bool constant = true;
    for (int d = 0; d < ai->rank && d < 31; ++d) {
        const Dimension_entry &dim = ai->dims[d];
        auto bound = [&](int64_t word, uint8_t kind, int64_t slot) -> Value {
            if (kind == BOUND_EXPRESSION || kind == BOUND_COMPONENT_EXPR) {
                if (!bound_trees) return std::nullopt;
                Value x = l.eval(Inode(uint32_t(word)));
                l.put(slot, x ? *x : -int64_t(uint32_t(word)));
                return x;
            }
            if (kind == BOUND_CONSTANT) return word;
            return std::nullopt;
        };
        Value lo = bound(dim.lower, dim.lower_kind, dim.words[0]);
        Value hi = bound(dim.upper, dim.upper_kind, dim.words[1]);
        if (constant && lo && hi) {
            int64_t extent = 0, t = 0;
            if (*hi >= *lo && (__builtin_sub_overflow(*hi, *lo, &extent) ||
                               __builtin_add_overflow(extent, 1, &extent)))
                constant = false;
            if (__builtin_mul_overflow(*lo, mult, &t) || __builtin_sub_overflow(lbase, t, &lbase))
                constant = false;
            l.put(dim.words[2], mult);
            if (__builtin_mul_overflow(extent, mult, &nelts)) constant = false;
        } else {
            constant = false;
        }
        if (!constant) nelts = -1;
        mult = nelts;
    }
    l.put(ai->component_words[0], nelts);
    l.put(ai->component_words[1], lbase);
    return nelts;
}

// Lays out the components of `type` (its parent's first) into the vector
// from offset 0; the offset past the last component, or -1.  `align_out`
// receives the strictest alignment met.
int64_t lay_out_components(Layout &l, Symbol *type, int64_t *align_out, int depth, int generation = 0)
{
    int64_t off = 0;
    if (type->dt.parent_type != 0) {
        // A circle of parents (a damaged file) ends the layout.
        Symbol *parent = symptr_to_symbolptr(type->dt.parent_type);
        if (generation >= MAX_NESTING) return -1;
        if (parent->sclass == S_TYPE) off = lay_out_components(l, parent, align_out, depth, generation + 1);
    }
    for (Symbol *c = type->dt.first_component; c != nullptr; c = c->comp.next_component) {
        const Loaded_component *lc = loaded_component(c);
        int64_t recorded = lc != nullptr ? lc->offset : 0;
        int64_t size_word = lc != nullptr ? lc->layout[0] : 0;
        bool indirect = (c->eeflags & EEATTR_PROC_POINTER) || (c->flags & ATTR_INDIRECT_COMPONENT);
        bool bound_trees = lc != nullptr && lc->layout_numbers;
        int32_t ck = c->kind, cl = c->len;
        uint32_t code = c->cdtype;
        const int64_t *cvec = nullptr;
        int64_t esize = -1;
        if (!type_is_derived(c->type)) {
            if (kind_is_expression(ck)) {
                Value k = l.eval(expression_of(ck));
                uint32_t cd = k && *k > 0 && *k <= INT32_MAX ? resolve_kind(c->type, int32_t(*k)) : 0;
                if (cd != 0) ck = int32_t(*k), code = cd;
                else code = 0;
            }
            if (code != 0) {
                l.put(c->comp.kdtpi, ck);
                l.put(c->comp.icdtype_dtpi, code);
            }
            if (c->type == DT_CHARACTER && len_is_expression(cl)) {
                Value n = l.eval(expression_of(cl));
                cl = n ? int32_t(std::clamp<int64_t>(*n, 0, INT32_MAX)) : int32_t(LEN_NOT_CONSTANT);
            }
            if (c->type == DT_CHARACTER) l.put(c->comp.len_dtpi, cl);
            if (code != 0 && (c->type != DT_CHARACTER || cl >= 0))
                esize = cdtype_kind_len_size(code, uint32_t(ck), c->type == DT_CHARACTER ? uint32_t(cl) : 0);
        } else if (!indirect && (ck != 0 || cl != 0)) {
            uint32_t k = 0, n = 0;
            Symbol *d = symptr_to_symbolptr(c->type);
            if (component_handles(l, c, &k, &n)) {
                cvec = lay_out(d, &k, &n, depth + 1);
                ck = int32_t(k), cl = int32_t(n);
            }
            if (cvec != nullptr) {
                int64_t s = c->comp.kdtpi;
                if (s >= 2 && s + cvec[1] <= l.words) std::memcpy(l.v + s, cvec, size_t(cvec[1]) * sizeof(int64_t));
                esize = d->dt.type_size >= 0 ? d->dt.type_size
                        : is_slot(slot_of(d->dt.type_size), cvec[1]) ? cvec[slot_of(d->dt.type_size)] : -1;
            }
        } else if (!indirect) {
            int64_t s = symptr_to_symbolptr(c->type)->dt.type_size;
            esize = s >= 0 ? s : -1;
        }
        // A POINTER or ALLOCATABLE component is its pointer or descriptor.
        if (indirect) esize = storage_size(c);
        int64_t nelts = indirect ? 1 : element_count(l, c, bound_trees);
        int64_t size = -1;
        if (esize >= 0 && nelts >= 0 && __builtin_mul_overflow(esize, nelts, &size)) size = -1;
        if (size < 0) {
            off = -1;
        } else if (off >= 0) {
            uint32_t k = type_is_derived(code) ? uint32_t(ck) : 0, n = type_is_derived(code) ? uint32_t(cl) : 0;
            int64_t a = indirect ? 8 : align(1, code, k, n, cvec, 0);
            *align_out = std::max(*align_out, a);
            off = align(off, code, k, n, cvec, indirect);
            // A constant offset the file gives holds.
            if (recorded >= 0) off = recorded;
            if (recorded < 0) l.put(slot_of(recorded), off);
            if (__builtin_add_overflow(off, size, &off)) off = -1;
        }
        if (size_word < 0) l.put(slot_of(size_word), size);
    }
    return off;
}

// The number of words the vector of `type` needs: its slot word and every
// slot its records name.
int64_t vector_words(const Symbol *type)
{
    int64_t words = std::max<int64_t>(2, type->dt.dtp_size);
    auto need = [&words](int64_t s) {
        if (s >= 2 && s <= MAX_DTP_WORDS) words = std::max(words, s + 1);
    };
    int generation = 0;
    for (const Symbol *t = type; t != nullptr && t->sclass == S_TYPE && generation++ <= MAX_NESTING;
         t = t->dt.parent_type ? symptr_to_symbolptr(t->dt.parent_type) : nullptr) {
        need(slot_of(t->dt.type_size));
        for (const Symbol_cell *p = t->dt.type_params; p != nullptr; p = p->next)
            if (p->sym != nullptr && p->sym->sclass == S_TYPE_PARAM) need(p->sym->tparam.dtpi);
        for (const Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component) {
            need(c->comp.kdtpi);
            need(c->comp.icdtype_dtpi);
            need(c->comp.len_dtpi);
            if (const Loaded_component *lc = loaded_component(c)) {
                need(slot_of(lc->offset));
                need(slot_of(lc->layout[0]));
            }
            if (c->ai != nullptr) {
                for (int d = 0; d < c->ai->rank && d < 31; ++d)
                    for (int k = 0; k < 3; ++k) need(c->ai->dims[d].words[k]);
                need(c->ai->component_words[0]);
                need(c->ai->component_words[1]);
            }
            // A nested instance's copy (copied only when its whole vector
            // fits).
            if (type_is_derived(c->type) && c->comp.kdtpi >= 2) {
                const Symbol *d = symptr_to_symbolptr(c->type);
                if (d->sclass == S_TYPE && d->dt.dtp_size > 2) need(c->comp.kdtpi + d->dt.dtp_size - 1);
            }
        }
    }
    return std::min<int64_t>(words, MAX_DTP_WORDS);
}

const int64_t *lay_out(Symbol *type, uint32_t *kpp, uint32_t *lpp, int depth)
{
    if (type->sclass != S_TYPE || (*kpp == 0 && *lpp == 0) || !known_handles(*kpp, *lpp))
        return nullptr;
    maybe_add_unique_tp_to_type(type, kpp, lpp, nullptr, nullptr);
    // An instance of a type still being read is laid out at its end.
    if (!instances_can_be_laid_out(type)) return nullptr;
    if (const int64_t *known = maybe_dtp_for_unique_kind_len(type, *kpp, *lpp)) return known;
    // A type met again inside its own layout (through a circle of types,
    // which only a damaged file can have) is not laid out again.
    if (depth > MAX_NESTING || std::find(in_progress.begin(), in_progress.end(), type) != in_progress.end())
        return nullptr;
    in_progress.push_back(type);

    int64_t words = vector_words(type);
    int64_t *v = static_cast<int64_t *>(malloc90(uint64_t(words) * sizeof(int64_t)));
    std::fill(v, v + words, 0);
    v[0] = DTP_MARK;
    v[1] = words;
    Layout l{type, v, words};
    int32_t j = 0, i = 0;
    for (const Symbol_cell *c = type->dt.type_params; c != nullptr; c = c->next) {
        const Symbol *p = c->sym;
        if (p == nullptr || p->sclass != S_TYPE_PARAM) continue;
        int64_t value = VALUE_NOT_KNOWN;
        if (p->tparam.param_kind == 1) {
            ++j;
            if (*kpp != 0 && j <= number_of_kind_params(*kpp)) value = get_kind_param(*kpp, j);
        } else {
            ++i;
            if (*lpp != 0) value = get_len_param(*lpp, i).value;
        }
        l.put(p->tparam.dtpi, value);
    }

    // The parent's instance, which the alignment and the size rules ask
    // for by its own handles.
    if (type->dt.parent_type != 0) {
        Symbol *parent = symptr_to_symbolptr(type->dt.parent_type);
        if (parent->sclass == S_TYPE && parent->dt.type_params != nullptr) {
            uint32_t pk = 0, pl = 0;
            set_parent_kind_len(type, *kpp, *lpp, v, parent, &pk, &pl);
            lay_out(parent, &pk, &pl, depth + 1);
        }
    }

    int64_t alignment = 1;
    int64_t size = lay_out_components(l, type, &alignment, depth);
    if (size >= 0 && size % alignment != 0) size += alignment - size % alignment;
    l.put(slot_of(type->dt.type_size), size);
    in_progress.pop_back();
    maybe_add_unique_tp_to_type(type, kpp, lpp, v, nullptr);
    const int64_t *recorded = maybe_dtp_for_unique_kind_len(type, *kpp, *lpp);
    if (recorded != v) std::free(v);
    return recorded;
}

} // namespace

void forget_instance_layouts() { in_progress.clear(); }

const int64_t *lay_out_loaded_instance(Symbol *type, uint32_t *kpp, uint32_t *lpp)
{
    return lay_out(type, kpp, lpp, 0);
}
