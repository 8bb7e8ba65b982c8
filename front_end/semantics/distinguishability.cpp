// Distinguishable specifics and dummy-argument characteristics.
//
// Two specifics are told apart dummy by dummy.  args_differ answers for
// one pair: distinguishable by type, kind or rank (1), only by the
// Fortran 2008 rules (2: a procedure against a data object, ALLOCATABLE
// against a POINTER that may be changed), or not at all (0).
//
// unambiguous_reference combines the pairs the way a reference can use
// them: by position up to the first dummy that differs, then by name from
// there on, then by counting the dummies of each type a reference must
// pass, and last by the dummy procedures (the Fortran 2018 rule).  Only
// P1's dummies that are not OPTIONAL are disambiguators, so the answer is
// not symmetric.
//
// explicit_arg_check walks the characteristics in a fixed order and names
// the first that differs, with the phrase that says what B should (not)
// have or be.

#include "semantics/distinguishability.h"

#include <algorithm>
#include <vector>

#include "core/arrayinfo.h"
#include "core/cycle_check.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "semantics/type_compatibility.h"
#include "symbols/symbols.h"
#include "types/value_store.h"

namespace {

int rank_of(const Symbol *s) { return s->ai != nullptr ? s->ai->rank : 0; }
bool is_array(const Symbol *s) { return rank_of(s) != 0; }
bool assumed_rank(const Symbol *s) { return s->ai != nullptr && s->ai->shape_kind == SHAPE_ASSUMED_RANK; }
bool optional(const Symbol *s) { return s->flags & ATTR_OPTIONAL; }
bool pointer(const Symbol *s) { return s->flags & ATTR_POINTER; }
bool allocatable(const Symbol *s) { return s->flags & ATTR_ALLOCATABLE; }
bool polymorphic(const Symbol *s) { return s->eeflags & EEATTR_CLASS; }
bool no_data_type(uint32_t t) { return t == DT_SUBROUTINE || t == DT_SUBROUTINE_2; }

// A POINTER that the procedure may associate anew (not INTENT(IN)).
bool changeable_pointer(const Symbol *s) { return pointer(s) && s->intent != 1; }

std::vector<Symbol *> dummies_of(const Symbol *p)
{
    std::vector<Symbol *> v;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = p->proc.dummies; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Dummy-argument list of $X runs in a circle", p);
        v.push_back(c->sym);
    }
    return v;
}

Symbol *dummy_named(const std::vector<Symbol *> &list, Stringptr name)
{
    for (Symbol *d : list)
        if (d->name == name) return d;
    return nullptr;
}

// The walk by name from position `start` of P1's dummies: the first
// nonzero answer.
int name_level_from(const std::vector<Symbol *> &d1, const std::vector<Symbol *> &d2, size_t start)
{
    for (size_t j = start; j < d1.size(); ++j) {
        if (optional(d1[j])) continue;
        int r = args_differ(d1[j], dummy_named(d2, d1[j]->name));
        if (r != ARGS_SAME) return r;
    }
    return ARGS_SAME;
}

// A reference must pass more dummies compatible with D than P2 has.
bool counting_distinguishes(const std::vector<Symbol *> &d1, const std::vector<Symbol *> &d2)
{
    for (size_t j = 0; j < d1.size(); ++j) {
        Symbol *d = d1[j];
        if (d->sclass != S_VARIABLE || optional(d)) continue;
        int c1 = 1, c2 = 0;
        for (size_t k = j + 1; k < d1.size(); ++k)
            if (d1[k]->sclass == S_VARIABLE && !optional(d1[k]) && args_differ(d, d1[k]) != ARGS_DIFFER) ++c1;
        for (Symbol *e : d2)
            if (e->sclass == S_VARIABLE && args_differ(d, e) != ARGS_DIFFER) ++c2;
        if (c2 < c1) return true;
    }
    return false;
}

void count_procedures(const std::vector<Symbol *> &d, int *required, int *total)
{
    *required = *total = 0;
    for (const Symbol *s : d) {
        if (s->sclass != S_PROCEDURE) continue;
        ++*total;
        if (!optional(s)) ++*required;
    }
}

const char *eac(int entry) { return eac_rejection_reason[entry]; }

// The phrases of explicit_arg_check by the difference they name.
enum : int {
    EAC_LABEL = 0, EAC_NOT_LABEL = 1, EAC_PROCEDURE = 2, EAC_NOT_PROCEDURE = 3, EAC_NOT_POINTER = 4,
    EAC_POINTER = 5, EAC_NOT_ALLOCATABLE = 6, EAC_ALLOCATABLE = 7, EAC_NOT_ASYNCHRONOUS = 8,
    EAC_ASYNCHRONOUS = 9, EAC_NOT_OPTIONAL = 10, EAC_OPTIONAL = 11, EAC_NOT_TARGET = 12, EAC_TARGET = 13,
    EAC_NOT_VALUE = 14, EAC_VALUE = 15, EAC_NOT_VOLATILE = 16, EAC_VOLATILE = 17, EAC_SCALAR = 18,
    EAC_ARRAY = 19, EAC_ASSUMED_SHAPE = 20, EAC_NOT_ASSUMED_SHAPE = 21, EAC_RANK = 22, EAC_CHRLEN = 23,
    EAC_ARRAY_SIZE = 24, EAC_STORAGE_SIZE = 25, EAC_NOT_POLYMORPHIC = 26, EAC_POLYMORPHIC = 27,
    EAC_INTENT = 28, EAC_COARRAY = 29, EAC_NOT_COARRAY = 30, EAC_CORANK = 31, EAC_COSHAPE = 32,
    EAC_SHAPE = 33, EAC_ASSUMED_SIZE = 34, EAC_NOT_ASSUMED_SIZE = 35, EAC_NONCONSTANT_BOUND = 36,
    EAC_CONSTANT_BOUND = 37,
};
constexpr int IAC_WRONG_TYPE = 4;

// The pair of phrases for an attribute that one of the two has: B lacks
// what A has (`missing`), or B has what A lacks (`extra`).
const char *attribute_difference(bool in_a, bool in_b, int missing, int extra)
{
    if (in_a && !in_b) return eac(missing);
    if (in_b && !in_a) return eac(extra);
    return nullptr;
}

bool is_coarray(const Symbol *s) { return s->coai != nullptr && s->coai->corank != 0; }
int corank_of(const Symbol *s) { return s->coai != nullptr ? s->coai->corank : 0; }
bool assumed_shape(const Symbol *s)
{
    return s->ai != nullptr && (s->ai->shape_kind == SHAPE_ASSUMED || s->ai->shape_kind == SHAPE_ASSUMED_VARIABLE);
}

// A constant length expression of a CHARACTER dummy replaces its LEN word
// (a negative value as 0), so that lengths compare as numbers.
void settle_constant_length(Symbol *b)
{
    if (b->type != DT_CHARACTER || !len_is_expression(b->len)) return;
    Inode e = expression_of(b->len);
    const Tree_node *n = tree_node(e);
    if (!(n->flags & NODE_FLAG_CONSTANT) || n->type != DT_INTEGER || n->rank != 0 ||
        (n->flags & (NODE_FLAG_POINTER | NODE_FLAG_PROCEDURE)))
        return;
    int64_t v = get_iscalar(e);
    b->len = len_word(v < 0 ? 0 : v);
}

// The length of a CHARACTER A against B's: a constant, "*", ":" or an
// expression on A's side that B does not have.
bool character_lengths_differ(const Symbol *a, const Symbol *b)
{
    if (a->len >= 0) return a->len != b->len;
    if (a->len == LEN_ASSUMED) return b->len != LEN_ASSUMED;
    if (a->len == LEN_DEFERRED) return b->len != LEN_DEFERRED;
    if (a->len < -3) return b->len >= -3;
    return false;
}

bool lower_constant(uint8_t kind) { return kind == BOUND_CONSTANT || kind == BOUND_IMPLICIT_ONE; }
bool upper_constant(uint8_t kind) { return kind == BOUND_CONSTANT; }

int64_t extent(const Dimension_entry &d)
{
    __int128 e = __int128(d.upper) - d.lower + 1;
    return e < 0 ? 0 : e > INT64_MAX ? INT64_MAX : int64_t(e);
}

const char *coshape_difference(const Symbol *a, const Symbol *b)
{
    if (!is_coarray(b) || allocatable(b) || !is_coarray(a)) return nullptr;
    int n = std::min<int>(corank_of(b), 31);
    for (int k = 0; k + 1 < n; ++k) {
        const Dimension_entry &da = a->coai->dims[k], &db = b->coai->dims[k];
        if (da.lower_kind == BOUND_EXPRESSION || db.lower_kind == BOUND_EXPRESSION) continue;
        if (!upper_constant(da.upper_kind) || !upper_constant(db.upper_kind)) continue;
        if (__int128(da.upper) - da.lower != __int128(db.upper) - db.lower) return eac(EAC_COSHAPE);
    }
    return nullptr;
}

const char *bounds_difference(const Symbol *a, const Symbol *b)
{
    if (!is_array(b) || pointer(b) || allocatable(b) || !is_array(a)) return nullptr;
    if (assumed_rank(a) || assumed_rank(b)) return nullptr;
    int n = std::min({rank_of(a), rank_of(b), 31});
    for (int k = 0; k < n; ++k) {
        const Dimension_entry &da = a->ai->dims[k], &db = b->ai->dims[k];
        if (lower_constant(da.lower_kind) && lower_constant(db.lower_kind) && upper_constant(da.upper_kind) &&
            upper_constant(db.upper_kind)) {
            if (extent(da) != extent(db)) return eac(EAC_SHAPE);
            continue;
        }
        bool a_upper_open = !upper_constant(da.upper_kind) && da.upper_kind != BOUND_ASSUMED_SIZE;
        bool b_upper_open = !upper_constant(db.upper_kind) && db.upper_kind != BOUND_ASSUMED_SIZE;
        if ((lower_constant(db.lower_kind) && !lower_constant(da.lower_kind)) ||
            (upper_constant(db.upper_kind) && a_upper_open))
            return eac(EAC_CONSTANT_BOUND);
        if ((lower_constant(da.lower_kind) && !lower_constant(db.lower_kind)) ||
            (upper_constant(da.upper_kind) && b_upper_open))
            return eac(EAC_NONCONSTANT_BOUND);
    }
    bool a_star = n > 0 && a->ai->dims[n - 1].upper_kind == BOUND_ASSUMED_SIZE;
    bool b_star = n > 0 && b->ai->dims[n - 1].upper_kind == BOUND_ASSUMED_SIZE;
    if (b_star && !a_star) return eac(EAC_NOT_ASSUMED_SIZE);
    if (a_star && !b_star) return eac(EAC_ASSUMED_SIZE);
    return nullptr;
}

} // namespace

int args_differ(Symbol *a, Symbol *b)
{
    if (b == nullptr) return ARGS_DIFFER;
    if (a->sclass == S_LABEL || b->sclass == S_LABEL) return a->sclass != b->sclass ? ARGS_DIFFER : ARGS_SAME;
    if (!assumed_rank(a) && !assumed_rank(b) && rank_of(a) != rank_of(b)) return ARGS_DIFFER;
    if ((a->sclass == S_PROCEDURE || b->sclass == S_PROCEDURE) && a->sclass != b->sclass)
        return ARGS_DIFFER_F2008;
    if (a->sclass == S_VARIABLE &&
        ((allocatable(a) && changeable_pointer(b)) || (allocatable(b) && changeable_pointer(a))))
        return ARGS_DIFFER_F2008;
    if (no_data_type(a->type) || no_data_type(b->type) || a->type == DT_CLASS_STAR || b->type == DT_CLASS_STAR)
        return ARGS_SAME;
    if (type_is_derived(a->type) && type_is_derived(b->type)) {
        if (polymorphic(a) && type_and_params_compatible(a->type, uint32_t(a->kind), 0, b->type, uint32_t(b->kind), 0))
            return ARGS_SAME;
        if (polymorphic(b) && type_and_params_compatible(b->type, uint32_t(b->kind), 0, a->type, uint32_t(a->kind), 0))
            return ARGS_SAME;
        return types_conform(a->type, uint32_t(a->kind), b->type, uint32_t(b->kind)) ? ARGS_SAME : ARGS_DIFFER;
    }
    return a->cdtype != b->cdtype ? ARGS_DIFFER : ARGS_SAME;
}

int unambiguous_reference(Symbol *p1, Symbol *p2)
{
    std::vector<Symbol *> d1 = dummies_of(p1), d2 = dummies_of(p2);
    constexpr size_t none = SIZE_MAX;

    // By position, up to the first dummy that tells them apart.
    size_t end = d1.size(), level2_at = none;
    int position_level = ARGS_SAME;
    for (size_t j = 0; j < d1.size(); ++j) {
        if (optional(d1[j])) continue;
        int r = args_differ(d1[j], j < d2.size() ? d2[j] : nullptr);
        if (r == ARGS_DIFFER) {
            position_level = ARGS_DIFFER;
            end = j;
            break;
        }
        if (r == ARGS_DIFFER_F2008 && level2_at == none) level2_at = j;
    }

    // By name, from there on.
    int name_level = name_level_from(d1, d2, end);
    if (name_level == ARGS_DIFFER_F2008) level2_at = none;
    if (position_level == ARGS_DIFFER && name_level == ARGS_DIFFER) return REFERENCE_DISTINCT;
    if (level2_at != none) name_level = name_level_from(d1, d2, level2_at);

    if (counting_distinguishes(d1, d2)) return REFERENCE_DISTINCT;
    if (name_level != ARGS_SAME) return REFERENCE_DISTINCT_F2008;

    int a1, t1, a2, t2;
    count_procedures(d1, &a1, &t1);
    count_procedures(d2, &a2, &t2);
    return t2 < a1 || t1 < a2 ? REFERENCE_DISTINCT_F2018 : REFERENCE_AMBIGUOUS;
}

const char *explicit_arg_check(Symbol *a, Symbol *b, int skip_type)
{
    bool a_label = a->sclass == S_LABEL, b_label = b->sclass == S_LABEL;
    if (a_label || b_label) return a_label && b_label ? nullptr : eac(a_label ? EAC_LABEL : EAC_NOT_LABEL);

    bool a_proc = a->sclass == S_PROCEDURE, b_proc = b->sclass == S_PROCEDURE || b->sclass == S_ENTRY;
    if (a_proc && !b_proc) return eac(EAC_PROCEDURE);
    if (!a_proc && b_proc) return eac(EAC_NOT_PROCEDURE);

    bool a_proc_pointer = a->eeflags & EEATTR_PROC_POINTER, b_proc_pointer = b->eeflags & EEATTR_PROC_POINTER;
    if ((pointer(a) && !pointer(b)) || (a_proc_pointer && !b_proc_pointer)) return eac(EAC_POINTER);
    if ((pointer(b) && !pointer(a)) || (b_proc_pointer && !a_proc_pointer)) return eac(EAC_NOT_POINTER);

    struct Attribute {
        bool in_a, in_b;
        int missing, extra;
    };
    const Attribute attributes[] = {
        {allocatable(a), allocatable(b), EAC_ALLOCATABLE, EAC_NOT_ALLOCATABLE},
        {bool(a->eeflags & EEATTR_ASYNCHRONOUS), bool(b->eeflags & EEATTR_ASYNCHRONOUS), EAC_ASYNCHRONOUS,
         EAC_NOT_ASYNCHRONOUS},
        {optional(a), optional(b), EAC_OPTIONAL, EAC_NOT_OPTIONAL},
        {bool(a->flags & ATTR_TARGET), bool(b->flags & ATTR_TARGET), EAC_TARGET, EAC_NOT_TARGET},
        {bool(a->eflags & EATTR_VALUE), bool(b->eflags & EATTR_VALUE), EAC_VALUE, EAC_NOT_VALUE},
        {bool(a->eeflags & EEATTR_VOLATILE), bool(b->eeflags & EEATTR_VOLATILE), EAC_VOLATILE, EAC_NOT_VOLATILE},
        {is_array(a), is_array(b), EAC_ARRAY, EAC_SCALAR},
        {is_coarray(a), is_coarray(b), EAC_COARRAY, EAC_NOT_COARRAY},
        {assumed_shape(a), assumed_shape(b), EAC_ASSUMED_SHAPE, EAC_NOT_ASSUMED_SHAPE},
    };
    for (const Attribute &t : attributes)
        if (const char *why = attribute_difference(t.in_a, t.in_b, t.missing, t.extra)) return why;
    if (rank_of(a) != rank_of(b)) return eac(EAC_RANK);
    if (corank_of(a) != corank_of(b)) return eac(EAC_CORANK);

    settle_constant_length(b);
    // The lengths of CHARACTER dummies only: the LEN word of a dummy of a
    // parameterised derived type is its length-parameter handle, which says
    // nothing about a length.
    if (!is_array(a) && a->type == DT_CHARACTER && character_lengths_differ(a, b)) return eac(EAC_CHRLEN);
    if (is_array(a) && is_array(b) && a->ai->shape_kind == SHAPE_EXPLICIT && b->ai->shape_kind == SHAPE_EXPLICIT) {
        if (b->type != DT_CHARACTER) {
            if (a->ai->size != b->ai->size) return eac(EAC_ARRAY_SIZE);
        } else if (b->len >= 0 && __int128(b->len) * b->ai->size != __int128(a->len) * a->ai->size) {
            return eac(EAC_STORAGE_SIZE);
        }
    }
    if (const char *why = attribute_difference(polymorphic(a), polymorphic(b), EAC_NOT_POLYMORPHIC, EAC_POLYMORPHIC))
        return why;
    if (a->sclass == S_VARIABLE && b->sclass == S_VARIABLE && a->intent != b->intent) return eac(EAC_INTENT);
    if (const char *why = coshape_difference(a, b)) return why;
    if (const char *why = bounds_difference(a, b)) return why;
    if (!skip_type && !same_type_and_params(a->type, uint32_t(a->kind), 0, b->type, uint32_t(b->kind), 0))
        return iac_rejection_reason[IAC_WRONG_TYPE];
    return nullptr;
}
