// The layout of an instance of a parameterised derived type.
//
// The type is established on the type-parameter value stack, so every
// expression of its definition that names a type parameter evaluates to
// the instance's value; each such node is evaluated with its constant flag
// cleared before and after (instance_evaluation.h), because the node
// serves every instance.
//
// The running offset is a 64-bit byte offset; -1 means that it can no
// longer be computed, and it then stays -1 for the rest of the type.  Every
// extent, count, multiplier, base, size and offset is computed with
// overflow checks: a value that overflows is not known (-1).  Every slot is
// written and read only inside the vector's length (word 1), nested copies
// included.
//
// A type read from an information file keeps the file's constant offsets
// and sizes (they are the debuggee's storage); a size of 0 in a file is no
// size given, and is computed like one held in a slot.
#include "semantics/pdt_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/instance_evaluation.h"
#include "semantics/pdt_default_values.h"
#include "semantics/tp_dependence.h"
#include "semantics/tp_value_stack.h"
#include "semantics/type_rules.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

constexpr int MAX_PARENT_GENERATIONS = 64;
constexpr int64_t NOT_KNOWN = -1;

// The instance being laid out.
struct Instance {
    Symbol *type;      // the type whose components are laid out (a parent in its call)
    uint32_t k, l;     // the instance's handles
    int64_t *dtp;
    uint8_t **init;

    bool in_vector(int64_t slot) const { return slot >= 2 && slot < dtp[1]; }
    void put(int64_t slot, int64_t value) const
    {
        if (in_vector(slot)) dtp[slot] = value;
    }
    bool from_file() const { return (type->dt.type_flags & TF_FROM_FILE) != 0; }
    // The vector's image, made (one zero byte per word) when needed.
    uint8_t *image() const
    {
        if (*init == nullptr) {
            *init = static_cast<uint8_t *>(malloc90(uint64_t(dtp[1])));
            std::memset(*init, 0, size_t(dtp[1]));
        }
        return *init;
    }
    const char *description() const { return describe_type_kind(find_symptr(type), int32_t(k), 0); }
};

// The slot a word below 0 names in place of an offset or size; 0 (no slot)
// for any other word.
int64_t slot_of(int64_t word) { return word < 0 && word > -MAX_DTP_WORDS ? -word : 0; }

int64_t checked_product(int64_t a, int64_t b)
{
    int64_t r;
    return a < 0 || b < 0 || __builtin_mul_overflow(a, b, &r) ? NOT_KNOWN : r;
}

int64_t checked_sum(int64_t a, int64_t b)
{
    int64_t r;
    return a < 0 || b < 0 || __builtin_add_overflow(a, b, &r) ? NOT_KNOWN : r;
}

// A bound word that holds a node: the tree of a bound given by an
// expression.  An information file older than the bound trees holds a
// number there instead.
bool holds_node(int64_t word)
{
    return word > int64_t(INODE_BASE) && word - int64_t(INODE_BASE) <= int64_t(tree_top);
}

bool known_handles(uint32_t kpp, uint32_t lpp)
{
    return (kpp == 0 || all_kind_params_known(kpp)) && (lpp == 0 || constant_len_params(lpp));
}

// One component's layout.
struct Component_layout {
    const Instance &in;
    Symbol *c;
    int32_t ck, cl;
    uint32_t cdt;
    int64_t esize = NOT_KNOWN;  // size of one element, NOT_KNOWN while unknown
    int64_t nelts = 1;
    int64_t extents[31] = {};
    uint32_t storage_flags;
    int64_t *sub = nullptr;     // the component's own instance vector, while it is needed
    Symbol *d = nullptr;        // the component's derived type

    Component_layout(const Instance &i, Symbol *component)
        : in(i), c(component), ck(component->kind), cl(component->len),
          cdt(type_is_derived(component->type) ? component->type : component->cdtype),
          storage_flags((component->flags & ATTR_POINTER_OR_ALLOCATABLE) | (component->eeflags & EEATTR_PROC_POINTER))
    {
        // A procedure pointer component is a pointer, whatever its
        // interface returns.
        if (type_is_derived(c->type) && c->sclass == S_COMPONENT) d = symptr_to_symbolptr(c->type);
    }
    ~Component_layout() { release(); }

    void release()
    {
        if (sub != nullptr) release_dtp_vector(d, sub);
        sub = nullptr;
    }

    bool character() const { return c->type == DT_CHARACTER; }
    bool indirect() const { return storage_flags != 0; }

    // The offset aligned for this component; NOT_KNOWN when the alignment
    // of its instance cannot be found.
    int64_t aligned(int64_t off) const
    {
        if (indirect() || d == nullptr) return align(off, cdt, uint32_t(ck), uint32_t(cl), nullptr, storage_flags);
        if (d->dt.type_params == nullptr || (ck == 0 && cl == 0))
            return align(off, cdt, 0, 0, nullptr, 0);
        const int64_t *v = sub != nullptr ? sub : recorded_dtp_vector(d, uint32_t(ck), uint32_t(cl));
        if (v == nullptr) return NOT_KNOWN;
        return align(off, cdt, uint32_t(ck), uint32_t(cl), v, 0);
    }

    // Steps 1 and 2: a length and a kind that are constant already.
    void constant_length_and_kind()
    {
        if (character() && len_is_expression(cl) && constant_scalar_integer(expression_of(cl)))
            cl = len_word(std::max<int64_t>(get_iscalar(expression_of(cl)), 0));
        if (kind_is_expression(ck) && c->comp.icdtype_dtpi == 0 && cdt > 0 && !type_is_derived(cdt)) {
            Inode kn = expression_of(ck);
            if (constant_scalar_integer(kn) && !kind_parameter_occurs_in_expr(kn)) ck = kind_word(get_iscalar(kn));
        }
    }

    // Step 3: a component of intrinsic type.
    void intrinsic_type(int64_t &off)
    {
        if (kind_is_expression(ck) && in.k != 0 && all_kind_params_known(in.k)) {
            int64_t value = 0;
            Evaluation e = integer_for_instance(expression_of(ck), EXPR_CONSTANT, in.type, &value);
            if (c->comp.icdtype_dtpi == 0) {
                // An information file without the slot leaves the kind not
                // known; a declared type always has it.
                if (in.from_file()) return;
                Panic("Missing icdtype dtpi");
            }
            if (e != EVALUATION_CONSTANT) return;
            ck = kind_word(value);
            cdt = value > 0 && value <= INT32_MAX ? resolve_kind(c->type, ck) : 0;
            if (cdt == 0) {
                display_error_message(MC_ERROR, 4951, in.description(), value, describe_type_kind(c->type, 0, 0), c);
                ck = 0;
                cdt = CD_INTEGER4;
            }
            in.put(c->comp.kdtpi, ck);
            in.put(c->comp.icdtype_dtpi, cdt);
            if (off >= 0 && c->comp.comp_offset < 0)
                in.put(slot_of(c->comp.comp_offset), align(off, cdt, uint32_t(ck), 0, nullptr, storage_flags));
            // The length multiplies the size of a CHARACTER element only.
            if (c->comp.elsize_dtpi != 0 && !(character() && cl < 0))
                in.put(c->comp.elsize_dtpi, checked_product(cdtype_size(cdt, uint32_t(ck)), character() ? cl : 1));
            return;
        }
        if (c->comp.comp_offset < 0 && off >= 0) {
            off = align(off, cdt, uint32_t(ck), 0, nullptr, storage_flags);
            in.put(slot_of(c->comp.comp_offset), off);
        }
    }

    // The component's own instance vector, copied into the enclosing one
    // from the KIND slot on.
    void nested_instance()
    {
        // A type met again inside its own layout, which only a damaged file
        // can have, is not laid out again.
        if (being_laid_out_again()) return;
        uint8_t *sub_image = nullptr;
        sub = create_dtp_vector(d, uint32_t(ck), uint32_t(cl), &sub_image);
        int64_t at = c->comp.kdtpi, words = sub[1];
        if (in.in_vector(at) && at + words <= in.dtp[1]) {
            std::memcpy(in.dtp + at, sub, size_t(words) * sizeof(int64_t));
            if (sub_image != nullptr && in.init != nullptr) std::memcpy(in.image() + at, sub_image, size_t(words));
        }
        int64_t ts = d->dt.type_size;
        esize = ts >= 0 ? ts : (ts <= -2 && ts > -words ? sub[-ts] : NOT_KNOWN);
        if (sub_image != nullptr && recorded_dtp_vector(d, uint32_t(ck), uint32_t(cl)) != sub) std::free(sub_image);
    }

    bool being_laid_out_again() const;

    // Step 4: a component of derived type.
    void derived_type()
    {
        uint32_t k = in.k, l = in.l;
        if (ck == 0 && cl == 0) return;
        if (k == 0 && l == 0) return;
        if (k != 0 && !all_kind_params_known(k)) return;
        if (cl != 0 && !constant_len_params(uint32_t(cl)) && l != 0 && !constant_len_params(l)) return;
        if (c->comp.kdtpi != 0) {
            uint32_t ek = 0, el = 0;
            if (!eval_component_type_params(c, &ek, &el)) return;
            ck = int32_t(ek);
            cl = int32_t(el);
            if (!indirect()) {
                nested_instance();
                return;
            }
        }
        // The element: a pointer's or allocatable's descriptor, else one
        // instance (a component whose values are not constant has none, nor
        // has one of a type met again inside its own layout, which only a
        // damaged file can hold).
        if (indirect()) esize = storage_size(c);
        else if (!being_laid_out_again() && known_handles(uint32_t(c->kind), uint32_t(c->len)))
            esize = array_element_size(c);
        if (indirect() && c->comp.kdtpi != 0) in.put(c->comp.kdtpi, ck);
        if (d->dt.n_kind_params > 0 && d->dt.dtp_size > 0 && d != in.type &&
            (d->dt.type_flags & TF_LAYOUT_IN_PROGRESS) == 0) {
            uint32_t k2 = uint32_t(ck), l2 = uint32_t(cl);
            maybe_add_unique_tp_to_type(d, &k2, &l2, nullptr, nullptr);
            if ((k2 == 0 && l2 == 0) || recorded_dtp_vector(d, k2, l2) == nullptr) {
                uint32_t flags = in.type->dt.type_flags;
                in.type->dt.type_flags |= TF_LAYOUT_IN_PROGRESS;
                release_dtp_vector(d, create_dtp_vector(d, k2, uint32_t(cl), nullptr));
                in.type->dt.type_flags = flags;
            }
            if (c->comp.elsize_dtpi != 0 && known_handles(k2, uint32_t(cl)) &&
                (d->dt.type_size >= 0 || recorded_dtp_vector(d, k2, uint32_t(cl)) != nullptr))
                in.put(c->comp.elsize_dtpi, cdtype_kind_len_size(cdt, k2, uint32_t(cl)));
        }
    }

    // A bound of the dimension walk; false when it is not constant.
    bool bound(int64_t word, uint8_t kind, uint16_t slot, int64_t *value) const
    {
        if (kind != BOUND_EXPRESSION && kind != BOUND_COMPONENT_EXPR) {
            *value = word;
            return true;
        }
        if (holds_node(word) &&
            integer_for_instance(Inode(word), EXPR_SPECIFICATION, in.type, value) == EVALUATION_CONSTANT) {
            if (is_dtp_slot(slot)) in.put(slot, *value);
            return true;
        }
        if (is_dtp_slot(slot)) in.put(slot, -int64_t(uint32_t(word)));
        return false;
    }

    // The element count of explicit bounds, with the bound, multiplier and
    // base slots.
    void dimension_walk(const arrayinfo *ai)
    {
        int64_t mult = 1, lbase = 0;
        bool all_constant = true, lbase_known = true;
        int32_t rank = std::min<int32_t>(ai->rank, 31);
        for (int32_t dn = 0; dn < rank; ++dn) {
            const Dimension_entry &e = ai->dims[dn];
            int64_t lo = 0, hi = 0;
            if (!bound(e.lower, e.lower_kind, e.words[0], &lo)) all_constant = false;
            if (!bound(e.upper, e.upper_kind, e.words[1], &hi)) all_constant = false;
            int64_t extent = NOT_KNOWN;
            if (all_constant) {
                if (hi < lo) extent = 0;
                else if (__builtin_sub_overflow(hi, lo, &extent) || __builtin_add_overflow(extent, 1, &extent))
                    extent = NOT_KNOWN;
                int64_t t;
                if (lbase_known && (__builtin_mul_overflow(lo, mult, &t) || __builtin_sub_overflow(lbase, t, &lbase)))
                    lbase_known = false;
                if (is_dtp_slot(e.words[2])) in.put(e.words[2], mult);
                nelts = checked_product(extent, mult);
                if (extent < 0 || nelts < 0) all_constant = false;
            }
            if (!all_constant) extent = nelts = NOT_KNOWN;
            extents[dn] = extent;
            mult = nelts;
        }
        shape_against_default(ai);
        if (is_dtp_slot(ai->component_words[1])) in.put(ai->component_words[1], lbase_known ? lbase : NOT_KNOWN);
    }

    // An array default value must have the instance's shape.
    void shape_against_default(const arrayinfo *ai) const
    {
        Inode init = c->comp.default_init;
        if (init == 0 || tree_node(init)->rank == 0) return;
        Shape_record r{};
        r.rank = std::min<int32_t>(ai->rank, 31);
        for (int32_t dn = 0; dn < r.rank; ++dn) r.extent[dn] = extents[dn];
        Shapeptr mine = mkshape(r), theirs = tree_node(init)->shape;
        if (!neqshape(theirs, mine, 0)) return;
        for (int32_t dn = 0; dn < r.rank; ++dn) {
            int64_t v = extent_intrinsic(theirs, dn + 1);
            if (extents[dn] >= 0 && v >= 0 && extents[dn] != v) {
                display_error_message(MC_ERROR, 4948, in.description(), dn + 1, c, extents[dn], v);
                return;
            }
        }
        Panic("Shape failure");
    }

    // Step 5: the character length and the element count.
    void length_and_extent()
    {
        if (character() && len_is_expression(cl)) {
            int64_t value = 0;
            if (integer_for_instance(expression_of(cl), EXPR_SPECIFICATION, in.type, &value) != EVALUATION_CONSTANT) {
                in.put(c->comp.len_dtpi, LEN_NONE);
            } else {
                cl = len_word(std::max<int64_t>(value, 0));
                in.put(c->comp.len_dtpi, cl);
                if (indirect()) esize = storage_size(c);
                else if (cdt > 0) esize = checked_product(cdtype_size(cdt, uint32_t(ck)), cl);
            }
        } else if (character() && cl >= 0) {
            // A length known already is the instance's length too.
            in.put(c->comp.len_dtpi, cl);
        } else if (c->ai != nullptr && c->ai->shape_kind == SHAPE_DEFERRED) {
            esize = storage_size(c);
        }
        const arrayinfo *ai = c->ai;
        nelts = 1;
        if (ai != nullptr && ai->rank > 0) {
            if (ai->shape_kind == SHAPE_EXPLICIT) nelts = ai->size;
            else if (ai->shape_kind == SHAPE_EXPLICIT_VARIABLE || ai->shape_kind == SHAPE_PARAMETERISED)
                dimension_walk(ai);
        }
        if (ai != nullptr && is_dtp_slot(ai->component_words[0])) in.put(ai->component_words[0], nelts);
    }

    // Whether the kind (and for a derived type the instance) of the
    // element is known, so that its size can be computed.
    bool element_known() const
    {
        if (!type_is_derived(cdt)) return cdt > 0 && ck >= 0;
        if (!known_handles(uint32_t(ck), uint32_t(cl))) return false;
        return d->dt.type_size >= 0 || (ck == 0 && cl == 0) || sub != nullptr ||
               recorded_dtp_vector(d, uint32_t(ck), uint32_t(cl)) != nullptr;
    }

    // The offset of the component from the running offset; the file's
    // constant offset holds for a type read from a file.  -1 (after the
    // internal error for a declared type whose recorded offset differs)
    // when it cannot be placed.
    int64_t placed(int64_t off, bool check) const
    {
        int64_t at = aligned(off);
        int64_t recorded = c->comp.comp_offset;
        if (recorded < 0) {
            in.put(slot_of(recorded), at);
            return at;
        }
        if (in.from_file()) return recorded;
        if (check && at >= 0 && recorded != at) Panic("Type $X comp $X offset recalc $V bad $V", in.type, c, at, recorded);
        return at;
    }

    // Step 7: the size and the offset.
    void size_and_offset(int64_t &off)
    {
        int64_t size_word = c->comp.comp_size;
        bool constant_size = size_word > 0 || (size_word == 0 && !in.from_file());
        int64_t slot = slot_of(size_word);
        if (nelts < 0) {
            in.put(slot, NOT_KNOWN);
            off = NOT_KNOWN;
            return;
        }
        if (constant_size) {
            if (off >= 0) off = checked_sum(placed(off, false), size_word);
            return;
        }
        if (character() && cl < 0) {
            in.put(slot, NOT_KNOWN);
            off = NOT_KNOWN;
            return;
        }
        if (esize < 0) {
            // The service counts a CHARACTER element's length already.
            if (element_known()) esize = cdtype_kind_len_size(cdt, uint32_t(ck), uint32_t(cl));
        }
        int64_t size = checked_product(esize, nelts);
        in.put(slot, size);
        if (size < 0) off = NOT_KNOWN;
        if (off >= 0) off = checked_sum(placed(off, true), size);
    }

    void lay_out(int64_t &off)
    {
        constant_length_and_kind();
        if (d == nullptr) intrinsic_type(off);
        else derived_type();
        length_and_extent();
        if (c->comp.definit_dtpi != 0)
            lay_out_default_value(in.type, c, Default_value_target{cdt, ck, cl, in.dtp, in.init});
        size_and_offset(off);
        release();
    }
};

int64_t lay_out_type(Symbol *type, uint32_t k, uint32_t l, int64_t *dtp, uint8_t **init, int generation)
{
    int64_t off = 0;
    if (type->dt.parent_type != 0) {
        Symbol *parent = symptr_to_symbolptr(type->dt.parent_type);
        // A circle of parents (a damaged file) ends the layout.
        if (generation >= MAX_PARENT_GENERATIONS || parent->sclass != S_TYPE) return NOT_KNOWN;
        off = lay_out_type(parent, k, l, dtp, init, generation + 1);
    }
    Instance in{type, k, l, dtp, init};
    for (Symbol *c = type->dt.first_component; c != nullptr; c = c->comp.next_component) {
        if (c->sclass != S_COMPONENT && c->sclass != S_PROC_COMPONENT) continue;
        Component_layout(in, c).lay_out(off);
    }
    return off;
}

} // namespace

bool Component_layout::being_laid_out_again() const { return type_being_laid_out(d); }


int64_t recursive_create_dtp_vector(Symbol *type, uint32_t kpp, uint32_t lpp, int64_t *dtp, uint8_t **init)
{
    return lay_out_type(type, kpp, lpp, dtp, init, 0);
}
