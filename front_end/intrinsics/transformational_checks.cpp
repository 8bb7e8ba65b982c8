// The checker of the transformational, array, atomic and collective
// intrinsics against their interface descriptors (check_transformational):
// pairing the actuals with the entries, each entry's type and rank rule, a
// constant DIM against the first argument's rank, the KIND value, and the
// result's type, kind, length, rank and shape written into the reference;
// and the choice between the descriptors with and without DIM of the
// reductions, with the rewrite of a positional MASK into a keyword
// argument (f95_check_reductions).  The descriptors themselves are in
// transformational_descriptors.cpp.
#include "intrinsics/arg_checks.h"

#include <cstring>

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/interface_codes.h"
#include "reader/info_reader.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/type_compatibility.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

// The largest count of elements a three-argument Bessel result is given,
// and the count from which every larger one is given that count.
constexpr int64_t order_range_cap = (int64_t(1) << 40) - 1;
constexpr int64_t order_range_limit = int64_t(1) << 38;

struct Check {
    Symbol *intrinsic;
    Inode reference;
    bool report;
    const Interface_descriptor &d;
    int32_t kind_entry = -1;  // the entry that gave the KIND, -1 none
};

const Tree_node *node_of(int32_t index) { return tree_node(Inode(arg[index])); }

bool present(const Check &c, int32_t index) { return index < c.d.count && arg_present[index] != 0; }

bool is_numeric_type(uint32_t t) { return t == DT_INTEGER || t == DT_REAL || t == DT_DOUBLE || t == DT_COMPLEX; }

bool is_derived(uint32_t t) { return is_derived_type_code(t); }

int32_t generic_of(const Check &c) { return c.intrinsic->len; }

// ---------------------------------------------------------------------------
// Pairing.

// Positional actuals fill the entries from the first; each one after them
// is a keyword argument naming an entry not yet matched.  1, or 0 after the
// message.
bool pair_actuals(Check &c)
{
    const int32_t n = c.d.count;
    for (int32_t i = 0; i < n; ++i) arg_present[i] = 0;
    int64_t down = DOWN(c.reference);
    Inode actual = down > 0 ? NEXT(Inode(down)) : 0;
    int32_t matched = 0;
    for (; actual != 0 && matched < n && tree_node(actual)->ntype != N_KEYWORD_ARGUMENT; actual = NEXT(actual)) {
        arg[matched] = int32_t(actual);
        arg_present[matched] = 1;
        ++matched;
    }
    // Each further actual fills an entry or ends the match, so the walk
    // takes at most n + 1 steps.
    for (; actual != 0; actual = NEXT(actual)) {
        const Tree_node *p = tree_node(actual);
        if (p->ntype != N_KEYWORD_ARGUMENT || p->down <= 0) {
            if (c.report) display_error_message(MC_ERROR, 3871, c.intrinsic);
            return false;
        }
        Inode leaf = Inode(p->down);
        Stringptr keyword = SYMPTR(leaf);
        const char *text = strptr_to_charp(keyword);
        int32_t j = 0;
        while (j < n && std::strcmp(c.d.entries[j].keyword, text) != 0) ++j;
        if (j == n) {
            if (c.report) display_error_message(MC_ERROR, 3872, keyword, c.intrinsic);
            return false;
        }
        if (arg_present[j]) {
            if (c.report) display_error_message(MC_ERROR, 3891, keyword, c.intrinsic);
            return false;
        }
        arg[j] = int32_t(NEXT(leaf));
        arg_present[j] = 1;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Type codes.

// The actual's cdtype as its type and kind words give it.
uint32_t resolved_cdtype(const Tree_node *p) { return resolve_kind(p->type, int32_t(p->kind)); }

// Type code 26: the first argument's type and type parameters.
bool same_as_first(const Tree_node *p, const Tree_node *first)
{
    if (is_derived(p->type) || is_derived(first->type) || p->type == DT_CLASS_STAR ||
        first->type == DT_CLASS_STAR)
        return same_type_and_params(first->type, first->kind, first->length, p->type, p->kind, p->length) != 0;
    if (resolved_cdtype(p) != first->cdtype) return false;
    if (p->type != DT_CHARACTER) return true;
    // A length below zero is not known and matches any.
    int32_t a = int32_t(p->length), b = int32_t(first->length);
    return a < 0 || b < 0 || a == b;
}

// Type code 33: LOGICAL with LOGICAL, CHARACTER with CHARACTER of the same
// kind, numeric with numeric.
bool like_first(const Tree_node *p, const Tree_node *first)
{
    if (first->type == DT_LOGICAL) return p->type == DT_LOGICAL;
    if (first->type == DT_CHARACTER) return p->type == DT_CHARACTER && resolved_cdtype(p) == resolved_cdtype(first);
    return is_numeric_type(first->type) && is_numeric_type(p->type);
}

// Whether a code that names a set of type classes accepts the type word.
bool class_accepted(int32_t code, uint32_t t)
{
    switch (code) {
    case ATC_REAL: return t == DT_REAL || t == DT_DOUBLE;
    case ATC_NUMERIC: return is_numeric_type(t);
    case ATC_INTEGER_OR_REAL: return t == DT_INTEGER || t == DT_REAL || t == DT_DOUBLE;
    case ITC_ORDERED: return t == DT_INTEGER || t == DT_REAL || t == DT_DOUBLE || t == DT_CHARACTER;
    case ITC_INTEGER_OR_LOGICAL: return t == DT_INTEGER || t == DT_LOGICAL;
    case ITC_INTRINSIC_TYPE: return (t >= DT_INTEGER && t <= DT_DOUBLE);
    case ATC_NUMERIC_OR_LOGICAL: return is_numeric_type(t) || t == DT_LOGICAL;
    // The EVENT_TYPE known now; before it is loaded no type is one.
    case ITC_EVENT: return event_type_symptr != 0 && t == event_type_symptr;
    default: return t == uint32_t(code);
    }
}

// A coindexed actual of a derived type with a polymorphic allocatable
// subobject component: 1 after 5697 or 5698, else 0.
bool coindexed_with_polymorphic_component(const Check &c, int32_t j, Inode actual)
{
    const Tree_node *p = tree_node(actual);
    if ((p->flags & NODE_FLAG_COINDEXED) == 0 || !is_derived(p->type)) return false;
    Symbol *type = derived_type_of(p->type);
    if (type == nullptr) return false;
    Symbol *component = has_a_polymorphic_allocatable_component(type);
    if (component == nullptr) return false;
    const char *keyword = c.d.entries[j].keyword;
    if (describable(actual))
        display_error_message(MC_ERROR, 5697, keyword, j + 1, c.intrinsic, description_of(actual), type,
                              component);
    else
        display_error_message(MC_ERROR, 5698, keyword, j + 1, c.intrinsic, type, component);
    return true;
}

bool check_type(const Check &c, int32_t j, Inode actual)
{
    const Interface_argument &e = c.d.entries[j];
    const Tree_node *p = tree_node(actual);
    if (e.type_code <= 0) {
        if (c.report) semerr("P: Unusual transformational arg dtype");
        return false;
    }
    // A BOZ literal is no argument of any of these intrinsics.
    if (p->type == DT_BOZ) {
        if (c.report) display_error_message(MC_ERROR, 3896, e.keyword, c.intrinsic);
        return false;
    }
    switch (e.type_code) {
    case ATC_ANY:
        // Only the reference itself is asked about coindexed objects.
        return !(c.report && coindexed_with_polymorphic_component(c, j, actual));
    case ITC_SAME_AS_FIRST:
    case ITC_LIKE_FIRST: {
        if (j == 0 || !arg_present[0]) return true;
        const Tree_node *first = node_of(0);
        if (e.type_code == ITC_SAME_AS_FIRST ? same_as_first(p, first) : like_first(p, first)) return true;
        if (c.report) display_error_message(MC_ERROR, 3998, e.keyword, c.intrinsic);
        return false;
    }
    case ITC_ATOMIC_INT:
        if (p->type != DT_INTEGER) {
            if (c.report) display_error_message(MC_ERROR, 3896, e.keyword, c.intrinsic);
            return false;
        }
        if (resolved_cdtype(p) != CD_INTEGER8) {
            if (c.report) display_error_message(MC_ERROR, 5145, e.keyword, c.intrinsic, "ATOMIC_INT_KIND");
            return false;
        }
        return true;
    default:
        if (class_accepted(e.type_code, p->type)) return true;
        if (c.report) display_error_message(MC_ERROR, 3896, e.keyword, c.intrinsic);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Rank rules.

// Rank rule 9: the procedure an actual names and whether it is pure.
// A name gives its symbol, a component reference its component's; any
// other node naming a procedure (a reference to a function returning a
// procedure pointer, say) gives none, and its purity cannot be shown.
Symbol *procedure_named(Inode actual)
{
    const Tree_node *p = tree_node(actual);
    Symptr h = 0;
    if (p->ntype == N_NAME) {
        h = SYMPTR(actual);
    } else if (p->ntype == N_COMPONENT && p->down > 0) {
        Inode component = NEXT(Inode(p->down));
        if (component != 0 && tree_node(component)->down < 0) h = SYMPTR(component);
    }
    if (h == 0) return nullptr;
    Symbol *s = symptr_to_symbolptr(h);
    // A procedure pointer component stands for its interface.
    if (s->sclass == S_PROC_COMPONENT) s = s->comp.interface;
    return s;
}

bool is_pure_procedure(const Symbol *s)
{
    if (s == nullptr) return false;
    if (is_intrinsic_proc(s)) return true;
    if (s->eflags & EATTR_IMPURE) return false;
    return (s->eflags & (EATTR_PURE | EATTR_ELEMENTAL)) != 0;
}

bool check_procedure(const Check &c, int32_t j, Inode actual)
{
    Symbol *s = procedure_named(actual);
    if (is_pure_procedure(s)) return true;
    if (!c.report) return false;
    const char *keyword = c.d.entries[j].keyword;
    // Only a name or a component can be described as the procedure it is.
    if (s != nullptr && describable(actual))
        display_error_message(MC_ERROR, 5563, keyword, j + 1, c.intrinsic, description_of(actual));
    else
        display_error_message(MC_ERROR, 5564, keyword, j + 1, c.intrinsic);
    return false;
}

bool check_kind_argument(const Check &c, const Tree_node *p, Inode actual)
{
    Stringptr name = c.intrinsic->name;
    if (p->rank != 0) {
        if (c.report) display_error_message(MC_ERROR, 3886, name);
        return false;
    }
    if ((p->flags & NODE_FLAG_CONSTANT) == 0) {
        if (c.report) display_error_message(MC_ERROR, 3887, name);
        return false;
    }
    int64_t v = get_iscalar(actual);
    if (v < 0 || v > INT32_MAX) {
        if (c.report) display_error_message(MC_ERROR, 4042, v);
        return false;
    }
    return true;
}

bool check_rank(const Check &c, int32_t j, Inode actual)
{
    const Interface_argument &e = c.d.entries[j];
    const Tree_node *p = tree_node(actual);
    Stringptr name = c.intrinsic->name;
    auto fail = [&](int number) {
        if (c.report) display_error_message(MC_ERROR, number, e.keyword, name);
        return false;
    };
    switch (e.rank_rule) {
    case RANK_ANY: return true;
    case RANK_ARRAY: return p->rank != 0 || fail(3900);
    case RANK_CONFORM_FIRST:
    case RANK_CONFORM_SECOND: {
        int32_t other = e.rank_rule == RANK_CONFORM_FIRST ? 0 : 1;
        if (p->shape == 0 || other == j || !arg_present[other]) return true;
        return !neqshape(p->shape, node_of(other)->shape, 0) || fail(3901);
    }
    case RANK_CONSTANT_SCALAR: return check_kind_argument(c, p, actual);
    case RANK_SCALAR: return p->rank == 0 || fail(3897);
    case RANK_SHIFT:
    case RANK_BOUNDARY: {
        if (p->rank == 0 || !arg_present[0]) return true;
        return int32_t(p->rank) == int32_t(node_of(0)->rank) - 1 || fail(3902);
    }
    case RANK_VECTOR:
        if (p->rank != 1) return fail(3898);
        if (j == 1 && c.d.entries[0].rank_rule == RANK_VECTOR && arg_present[0] &&
            neqshape(p->shape, node_of(0)->shape, 0)) {
            if (c.report) display_error_message(MC_ERROR, 3899, name);
            return false;
        }
        return true;
    case RANK_PROCEDURE: return check_procedure(c, j, actual);
    default:
        if (c.report) semerr("P: Bad interface shape spec");
        return false;
    }
}

// The rank of the first argument, 0 when it is absent.
int32_t first_rank(const Check &c) { return present(c, 0) ? int32_t(node_of(0)->rank) : 0; }

// A constant DIM must lie in 1 to the first argument's rank (one more for
// SPREAD, whose result has one more).
bool check_dim(const Check &c, Inode actual)
{
    const Tree_node *p = tree_node(actual);
    if ((p->flags & NODE_FLAG_CONSTANT) == 0 || p->rank != 0) return true;
    int32_t r = first_rank(c) + (c.d.shape_rule == SHAPE_SPREAD ? 1 : 0);
    int64_t d = get_iscalar(actual);
    if (d >= 1 && d <= r) return true;
    if (c.report) display_error_message(MC_ERROR, 3934, "DIM", d, c.intrinsic, int32_t(1), r);
    return false;
}

bool check_entries(Check &c)
{
    for (int32_t j = 0; j < c.d.count; ++j) {
        const Interface_argument &e = c.d.entries[j];
        if (!arg_present[j]) {
            if (e.required) {
                if (c.report) display_error_message(MC_ERROR, 3892, e.keyword, c.intrinsic);
                return false;
            }
            if (e.rank_rule == RANK_BOUNDARY && arg_present[0] && is_derived(node_of(0)->type)) {
                if (c.report) display_error_message(MC_ERROR, 3999, j + 1);
                return false;
            }
            continue;
        }
        Inode actual = Inode(arg[j]);
        const Tree_node *p = tree_node(actual);
        if ((p->flags & NODE_FLAG_PROCEDURE) && e.rank_rule != RANK_PROCEDURE) {
            if (c.report) display_error_message(MC_ERROR, 3874, e.keyword, c.intrinsic);
            return false;
        }
        if (e.rank_rule == RANK_PROCEDURE && (p->flags & NODE_FLAG_PROCEDURE) == 0) {
            if (c.report) display_error_message(MC_ERROR, 5565, e.keyword, j + 1, c.intrinsic);
            return false;
        }
        if (is_null_actual(actual)) {
            if (c.report)
                display_error_message(MC_ERROR, (p->flags & NODE_FLAG_POINTER) ? 3875 : 3876, e.keyword,
                                      c.intrinsic);
            return false;
        }
        if (!check_type(c, j, actual) || !check_rank(c, j, actual)) return false;
        if (j + 1 == c.d.dim_position && !check_dim(c, actual)) return false;
        if (e.rank_rule == RANK_CONSTANT_SCALAR) c.kind_entry = j;
    }
    return true;
}

// ---------------------------------------------------------------------------
// An optional dummy argument as DIM.

bool dim_may_be_absent(int32_t generic)
{
    switch (generic) {
    case GENERIC_ALL: case GENERIC_ANY: case GENERIC_MAXLOC: case GENERIC_MAXVAL: case GENERIC_MINLOC:
    case GENERIC_MINVAL: case GENERIC_PRODUCT: case GENERIC_SUM: case GENERIC_IALL: case GENERIC_IANY:
    case GENERIC_IPARITY: case GENERIC_NORM2: case GENERIC_PARITY: return true;
    default: return false;
    }
}

bool dim_must_be_present(int32_t generic)
{
    switch (generic) {
    case GENERIC_COUNT: case GENERIC_LBOUND: case GENERIC_UBOUND: case GENERIC_LCOBOUND:
    case GENERIC_UCOBOUND: return true;
    default: return false;
    }
}

// The optional dummy argument that the node names, or null.
Symbol *optional_dummy_named(Inode node)
{
    const Tree_node *p = tree_node(node);
    if (p->ntype != N_NAME || p->type != DT_INTEGER) return nullptr;
    Symptr h = SYMPTR(node);
    if (h == 0) return nullptr;
    Symbol *s = symptr_to_symbolptr(h);
    return (s->flags & ATTR_DUMMY) && (s->flags & ATTR_OPTIONAL) ? s : nullptr;
}

// A DIM that may be absent at run time: a note where the intrinsic copes
// with it, an error where it does not.  Asked only of the reference
// itself.
bool check_optional_dim(const Check &c)
{
    int32_t generic = generic_of(c);
    bool lenient = dim_may_be_absent(generic);
    if (!c.report || !present(c, 1) || (!lenient && !dim_must_be_present(generic))) return true;
    Symbol *dummy = optional_dummy_named(Inode(arg[1]));
    if (dummy == nullptr) return true;
    if (lenient) {
        display_error_message(MC_EXTENSION_F2018, 5242, c.intrinsic, dummy);
        return true;
    }
    display_error_message(MC_ERROR, 4000, c.intrinsic->name);
    return false;
}

// ---------------------------------------------------------------------------
// The result.

struct Result {
    uint32_t cdtype = 0, type = 0, kind = 0, length = 0;
    Shapeptr shape = 0;
};

void take_attributes(Result &r, const Tree_node *p)
{
    r.cdtype = p->cdtype;
    r.type = p->type;
    r.kind = p->kind;
    r.length = p->length;
}

bool result_type(const Check &c, Result &r)
{
    switch (c.d.result_type) {
    case RESULT_AS_FIRST:
        if (present(c, 0)) take_attributes(r, node_of(0));
        return true;
    case RESULT_AS_THIRD:
        if (present(c, 2)) take_attributes(r, node_of(2));
        return true;
    case RESULT_AS_BINARY_OPERATION: {
        const Tree_node *a = node_of(0), *b = node_of(1);
        bool la = a->type == DT_LOGICAL, lb = b->type == DT_LOGICAL;
        // Operands that no operator combines (a cdtype not yet known among
        // them) have no result type either.
        uint32_t code = la == lb ? binary_op_result(a->cdtype, b->cdtype) : 0;
        if (code == 0) {
            if (c.report) display_error_message(MC_ERROR, 4001, c.intrinsic->name);
            return false;
        }
        r.cdtype = code;
        r.type = uint32_t(find_dtype(code));
        r.kind = uint32_t(find_kind(code));
        return true;
    }
    default: break;
    }
    if (c.d.result_type < 0) semerr("P: Unusual transformational result type $I", c.d.result_type);
    int32_t type = c.d.result_type;
    if (c.kind_entry >= 0) {
        int64_t k = get_iscalar(Inode(arg[c.kind_entry]));
        if (!check_kind(type, k)) return false;
        r.cdtype = resolve_kind(uint32_t(type), int32_t(k));
        r.kind = uint32_t(k);
    } else {
        r.cdtype = resolve_kind(uint32_t(type), 0);
        r.kind = r.cdtype != 0 ? uint32_t(find_kind(r.cdtype)) : 0;
    }
    r.type = uint32_t(type);
    return true;
}

// The first argument's shape without dimension d (1-based; 0 when DIM is
// not constant, all extents then unknown).
Shapeptr reduced_shape(Inode dim)
{
    Shape_record s{};
    get_shape(&s, node_of(0)->shape);
    if (s.rank < 0) return mkshape(s);
    if (s.rank <= 1) return 0;
    Shape_record out{};
    out.rank = s.rank - 1;
    const Tree_node *p = tree_node(dim);
    if ((p->flags & NODE_FLAG_CONSTANT) == 0) {
        for (int32_t i = 0; i < out.rank; ++i) out.extent[i] = -1;
        return mkshape(out);
    }
    int64_t d = get_iscalar(dim);  // within 1..rank: checked with the entries
    for (int32_t i = 0, k = 0; i < s.rank; ++i)
        if (i + 1 != d) out.extent[k++] = s.extent[i];
    return mkshape(out);
}

// 1 with the value of a constant scalar, else 0.
bool constant_scalar(Inode node, int64_t *value)
{
    const Tree_node *p = tree_node(node);
    if ((p->flags & NODE_FLAG_CONSTANT) == 0 || p->rank != 0) return false;
    *value = get_iscalar(node);
    return true;
}

// PACK: VECTOR's size when its shape is constant; else, for a constant
// scalar MASK, none or all of ARRAY.
Shapeptr packed_shape(const Check &c)
{
    if (present(c, 2)) {
        Shapeptr v = node_of(2)->shape;
        return mkvshape(constant_shapep(v) ? nelts_from_shape(v) : -1);
    }
    int64_t mask = 0;
    if (present(c, 1) && constant_scalar(Inode(arg[1]), &mask)) {
        if (mask == 0) return mkvshape(0);
        Shapeptr a = node_of(0)->shape;
        if (constant_shapep(a)) return mkvshape(nelts_from_shape(a));
    }
    return mkvshape(-1);
}

// SPREAD: SOURCE's shape with the NCOPIES extent put before dimension DIM.
bool spread_shape(const Check &c, Shapeptr *shape)
{
    Shape_record s{};
    get_shape(&s, node_of(0)->shape);
    if (s.rank < 0) {
        *shape = mkshape(s);
        return true;
    }
    int32_t r = s.rank + 1;
    if (r >= 32) {
        if (c.report) display_error_message(MC_ERROR, 4002);
        return false;
    }
    int64_t copies = -1;
    if (constant_scalar(Inode(arg[2]), &copies) && copies < 0) copies = 0;
    if (s.rank == 0) {
        *shape = mkvshape(copies);
        return true;
    }
    Shape_record out{};
    out.rank = r;
    int64_t d = 0;
    if (!constant_scalar(Inode(arg[1]), &d)) {
        for (int32_t i = 0; i < r; ++i) out.extent[i] = -1;
        *shape = mkshape(out);
        return true;
    }
    // d lies in 1..r: checked with the entries.
    for (int32_t i = 0, k = 0; i < r; ++i) out.extent[i] = i + 1 == d ? copies : s.extent[k++];
    *shape = mkshape(out);
    return true;
}

// The three-argument Bessel functions: N2 - N1 + 1 elements, none when
// N2 < N1.  The count is formed only where it fits: with N1 <= 0 and
// N2 at least N1 + 2^40 - 1 (no overflow for N1 <= 0) the capped count is
// given without it, and otherwise N2 - N1 stays below 2^63 - 1.
Shapeptr order_range_shape()
{
    int64_t n1 = 0, n2 = 0;
    if (!constant_scalar(Inode(arg[0]), &n1) || !constant_scalar(Inode(arg[1]), &n2)) return mkvshape(-1);
    if (n2 < n1) return mkvshape(0);
    if (n1 <= 0 && n1 + order_range_cap <= n2) return mkvshape(order_range_cap);
    int64_t count = n2 - n1 + 1;
    return mkvshape(count >= order_range_limit ? order_range_cap : count);
}

bool result_shape(const Check &c, Shapeptr *shape)
{
    int32_t dim = c.d.dim_position - 1;
    bool dim_given = dim >= 0 && present(c, dim);
    switch (c.d.shape_rule) {
    case SHAPE_SCALAR: *shape = 0; return true;
    case SHAPE_LOCATION:
        if (!dim_given) {
            *shape = mkvshape(first_rank(c));
            return true;
        }
        [[fallthrough]];
    case SHAPE_ALONG_DIM: *shape = dim_given ? reduced_shape(Inode(arg[dim])) : 0; return true;
    case SHAPE_RANK_VECTOR: *shape = mkvshape(first_rank(c)); return true;
    case SHAPE_PACKED: *shape = packed_shape(c); return true;
    case SHAPE_SPREAD: return spread_shape(c, shape);
    case SHAPE_OF_FIRST: *shape = present(c, 0) ? node_of(0)->shape : 0; return true;
    case SHAPE_OF_SECOND: *shape = present(c, 1) ? node_of(1)->shape : 0; return true;
    case SHAPE_ORDER_RANGE: *shape = order_range_shape(); return true;
    default: semerr("P: Unusual transformational shape"); return false;
    }
}

// ---------------------------------------------------------------------------
// After the result is written.

// The row of polymorphic_mismatch for the generic, -1 none.
int32_t polymorphic_row(int32_t generic)
{
    switch (generic) {
    case GENERIC_EOSHIFT: return 0;
    case GENERIC_PACK: return 2;
    case GENERIC_UNPACK: return 4;
    default: return -1;
    }
}

// The first argument's polymorphism passes to the result; a third argument
// that differs in it takes it away again, with a warning.
void pass_polymorphism(const Check &c)
{
    int32_t generic = generic_of(c);
    int32_t row = polymorphic_row(generic);
    if (row < 0 && generic != GENERIC_CSHIFT && generic != GENERIC_SPREAD) return;
    if (!present(c, 0)) return;
    Tree_node *r = tree_node(c.reference);
    bool first = (node_of(0)->flags & NODE_FLAG_POLYMORPHIC) != 0;
    if (first) r->flags |= NODE_FLAG_POLYMORPHIC;
    if (row < 0 || !present(c, 2)) return;
    bool third = (node_of(2)->flags & NODE_FLAG_POLYMORPHIC) != 0;
    if (first == third) return;
    r->flags &= ~NODE_FLAG_POLYMORPHIC;
    if (!c.report) return;
    const Polymorphic_pair &m = polymorphic_mismatch[row];
    if (first)
        display_error_message(MC_WARNING, 4635, m.first_keyword, m.first + 1, m.intrinsic, m.second_keyword,
                              m.second + 1);
    else
        display_error_message(MC_WARNING, 4635, m.second_keyword, m.second + 1, m.intrinsic, m.first_keyword,
                              m.first + 1);
}

void note_radix(const Check &c)
{
    int32_t generic = generic_of(c);
    if (!c.report || (generic != GENERIC_SELECTED_REAL_KIND && generic != GENERIC_IEEE_SELECTED_REAL_KIND) ||
        !present(c, 2))
        return;
    display_error_message(MC_EXTENSION_F2008, 4396, "RADIX", strptr_to_charp(c.intrinsic->name));
}

}  // namespace

int32_t check_transformational(Symbol *intrinsic, Inode reference, int32_t final_flag,
                               Interface_descriptor descriptor)
{
    if (descriptor.count < 0 || descriptor.count > matched_argument_slots)
        semerr("P: Bad interface descriptor count $I", descriptor.count);
    Check c{intrinsic, reference, final_flag != 0, descriptor};
    if (!pair_actuals(c) || !check_entries(c) || !check_optional_dim(c)) return 0;
    Result r;
    if (!result_type(c, r) || !result_shape(c, &r.shape)) return 0;
    Tree_node *p = tree_node(reference);
    int32_t rank = rank_from_shape(r.shape);
    SET_TYPE_INFO(reference, r.cdtype, r.type, r.kind, r.length, uint32_t(rank < 0 ? 0 : rank));
    // A scalar result clears a shape left from an earlier typing.
    p->shape = rank == 0 ? 0 : r.shape;
    pass_polymorphism(c);
    note_radix(c);
    return 1;
}

// ---------------------------------------------------------------------------
// The reductions with two argument lists.

int32_t f95_check_reductions(Symbol *intrinsic, Inode reference, int32_t final_flag,
                             Interface_descriptor with_dim, Interface_descriptor without_dim)
{
    int64_t down = DOWN(reference);
    Inode first = down > 0 ? NEXT(Inode(down)) : 0;
    Inode second = first != 0 ? NEXT(first) : 0;
    int32_t result = 0;
    if (second != 0 && NEXT(second) == 0 && tree_node(second)->type == DT_LOGICAL &&
        tree_node(second)->ntype != N_KEYWORD_ARGUMENT) {
        // SUM(A, L): L is the MASK of the list without DIM.
        if (f90_option && final_flag) display_error_message(MC_EXTENSION_ZUN, 3903, intrinsic->name);
        result = check_transformational(intrinsic, reference, final_flag, without_dim);
        // Written as MASK = L, so that the reference reads the same however
        // often it is analysed, whatever the match gave.
        PT_insert(second, N_KEYWORD_ARGUMENT);
        PT_addprev(second, PT_leaf(N_ARGUMENT_KEYWORD, int64_t(mkstring("MASK"))));
        arg_present[RED_MASK] = 0;
    } else {
        result = check_transformational(intrinsic, reference, final_flag, with_dim);
    }
    if (result == 0) return 0;
    const Tree_node *r = tree_node(reference);
    if (r->type == DT_CHARACTER && final_flag && (r->flags & NODE_FLAG_INTRINSIC_DONE) == 0)
        display_error_message(MC_EXTENSION_F2003, 4422, intrinsic);
    return result;
}
