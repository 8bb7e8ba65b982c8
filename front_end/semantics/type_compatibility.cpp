// Type conformance and compatibility.
//
// One rule is shared by every predicate that meets the same derived type on
// both sides, "equal type parameters": the kind words are both 0 or equal
// by eq_kind_params, and the length words both 0 or without a known
// mismatch.  A word that is 0 on one side only makes the types differ.
//
// Two different derived types are the same type only structurally
// (seqtypes_match).  A type that contains itself through a pointer
// component is compared against itself through the pending lists, which
// hold the pairs under comparison further up: meeting a pair again answers
// whether it is the same pair, so the recursion ends.

#include "semantics/type_compatibility.h"

#include <algorithm>
#include <vector>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "symbols/implicit.h"
#include "symbols/symbols.h"
#include "semantics/program_units.h"
#include "types/kinds.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

bool derived(uint32_t type) { return type_is_derived(type); }

// `type` must be the handle of a derived type; callers test with derived() first, as an intrinsic
// type code has no symbol record.
Symbol *type_record(uint32_t type) { return symptr_to_symbolptr(type); }

bool equal_type_params(uint32_t k1, uint32_t l1, uint32_t k2, uint32_t l2)
{
    if ((k1 == 0) != (k2 == 0) || (l1 == 0) != (l2 == 0)) return false;
    if (k1 != 0 && !eq_kind_params(k1, k2)) return false;
    // The first test has made both length words zero or both nonzero, so checking l1 covers l2.
    // Words (5, 0) against (5, 7) have already failed there, because one side alone has lengths.
    return l1 == 0 || !neq_len_params(l1, l2);
}

// A KIND word that names a constant scalar INTEGER expression, by its
// value; any other word as it stands.
int64_t kind_value_of(uint32_t word)
{
    int32_t kind = int32_t(word);
    if (!kind_is_expression(kind)) return kind;
    Inode node = expression_of(kind);
    const Tree_node *n = tree_node(node);
    if ((n->flags & NODE_FLAG_CONSTANT) && n->type == DT_INTEGER && !(n->flags & NODE_FLAG_PROCEDURE) &&
        n->rank == 0)
        return get_iscalar(node);
    // An expression that is not a constant scalar INTEGER keeps its word, so two such kinds
    // compare equal when they name the same expression node, and not because their values might
    // agree.
    return kind;
}

bool numeric_class(uint32_t t) { return t == DT_INTEGER || t == DT_REAL || t == DT_COMPLEX || t == DT_DOUBLE; }

// The cdtypes a Hollerith constant matches: INTEGER, REAL but half
// precision, and LOGICAL, of every kind.
bool hollerith_matches(uint32_t code)
{
    return is_integer_cdtype(code) || (is_real_cdtype(code) && code != CD_HREAL) || is_logical_cdtype(code);
}

// 1 when the parent chain of `type` (its parent, the parent's parent ...)
// reaches `ancestor`.  The chain is walked at most once round the symbol
// store, so a circle of parents (which only a damaged file can hold) ends.
bool extends(uint32_t type, uint32_t ancestor)
{
    // The walk starts at the parent, so a type does not extend itself; callers deal with equal
    // types before asking.
    uint32_t t = type_record(type)->dt.parent_type;
    for (uint32_t steps = 0; t != 0 && steps <= n_symbols; ++steps) {
        if (t == ancestor) return true;
        t = type_record(t)->dt.parent_type;
    }
    return false;
}

// Position of a type in a pending list, or -1.
int position_in(const Pending_type *list, const Symbol *t)
{
    int k = 0;
    for (const Pending_type *p = list; p; p = p->next, ++k)
        if (p->type == t) return k;
    return -1;
}

// The two pending lists grow by one cell at the same time, so position k in one list and position
// k in the other hold the two halves of one pair. The result is null when the list is shorter than
// k + 1.
const Symbol *at_position(const Pending_type *list, int k)
{
    for (const Pending_type *p = list; p; p = p->next)
        if (k-- == 0) return p->type;
    return nullptr;
}

// The LEN word of a CHARACTER component given by a length expression,
// replaced by the expression's constant value.
void settle_component_length(Symbol *c)
{
    // The constant is stored in the component symbol itself, so comparing two types can alter
    // their records. The length expression is taken to be constant by the time types are compared.
    if (c->type == DT_CHARACTER && len_is_expression(c->len)) c->len = len_word(get_iscalar(expression_of(c->len)));
}

bool same_bounds(const Symbol *c1, const Symbol *c2)
{
    const arrayinfo *a = c1->ai, *b = c2->ai;
    if ((a == nullptr) != (b == nullptr)) return false;
    if (a == nullptr) return true;
    if (a->rank != b->rank || a->shape_kind != b->shape_kind) return false;
    // Deferred-shape components have no declared bounds to compare, so equal rank is enough for
    // them.
    if (a->shape_kind == SHAPE_DEFERRED) return true;
    // Bounds are compared one by one, not as extents: (1:3) and (0:2) both hold three elements but
    // do not match.
    for (int d = 0; d < a->rank && d < 31; ++d)
        if (a->dims[d].lower != b->dims[d].lower || a->dims[d].upper != b->dims[d].upper) return false;
    return true;
}

bool components_match(Symbol *c1, Symbol *c2, Pending_type *pending1, Pending_type *pending2)
{
    // Lengths are settled before the test of `len` below, which compares words: a length given by
    // an expression of value 8 must match a literal 8.
    settle_component_length(c1);
    settle_component_length(c2);
    if (c1->name != c2->name) return false;
    // Two derived types have different codes when they are separate definitions, so a difference
    // in cdtype is decisive unless both sides are derived; those pairs go on to the structural
    // comparison.
    if (!(derived(c1->cdtype) && derived(c2->cdtype)) && c1->cdtype != c2->cdtype) return false;
    if (c1->type == DT_CHARACTER && c1->len != c2->len) return false;
    const uint32_t storage = ATTR_POINTER | ATTR_ALLOCATABLE;
    if ((c1->flags & storage) != (c2->flags & storage)) return false;
    if (c1->sclass != c2->sclass) return false;
    if (!same_bounds(c1, c2)) return false;
    if (!derived(c1->type) || c1->type == c2->type) return true;
    if (!derived(c2->type)) return false;
    const Symbol *t1 = type_record(c1->type), *t2 = type_record(c2->type);
    // Take T1 and T2, each with a pointer component to its own type. The outer call starts with
    // empty lists, so the first meeting queues (T1, T2) and compares them once more. At the second
    // meeting T1 is at position 0 and T2 is found there too, so the answer is yes and the
    // recursion ends.
    int k = position_in(pending1, t1);
    if (k >= 0) return at_position(pending2, k) == t2;
    // The new cells are put in front of the caller's lists and are needed just for the nested
    // call. This function owns them and frees them afterwards, leaving the shared tails untouched.
    auto *p1 = static_cast<Pending_type *>(malloc90(sizeof(Pending_type)));
    auto *p2 = static_cast<Pending_type *>(malloc90(sizeof(Pending_type)));
    *p1 = Pending_type{t1, pending1};
    *p2 = Pending_type{t2, pending2};
    int match = seqtypes_match(type_record(c1->type), type_record(c2->type), p1, p2);
    std::free(p1);
    std::free(p2);
    return match != 0;
}

// The storage-association class of a derived type; the types whose
// classification is under way count as mixed when met again (only through
// an allocatable component can a type contain itself).
int derived_eq_class(const Symbol *type, std::vector<const Symbol *> &under_way)
{
    // under_way is the path from the outermost type down to this one, not a record of all types
    // seen. This return comes before the push, so it has nothing to pop.
    if (std::find(under_way.begin(), under_way.end(), type) != under_way.end()) return EQ_MIXED;
    under_way.push_back(type);
    // Zero means that no component has been classified yet (`first`) or that nothing is decided
    // (`result`), which relies on the EQ_ codes being nonzero.
    int first = 0, result = 0;
    for (const Symbol *c = type->dt.first_component; c && result == 0; c = c->comp.next_component) {
        if (c->flags & ATTR_POINTER) {
            result = EQ_MIXED;
            break;
        }
        int k = derived(c->cdtype) ? derived_eq_class(type_record(c->cdtype), under_way) : eq_class(c->cdtype);
        if (first == 0) {
            first = k;
            // A class of mixed or other in the first component settles the whole type as mixed. A
            // type therefore keeps a class of its own just when its components are all numeric or
            // all character.
            if (k == EQ_MIXED || k == EQ_OTHER) result = EQ_MIXED;
        } else if (k != first) {
            result = EQ_MIXED;
        }
    }
    // The break and the early loop end both come through here, so the push is always undone. A
    // second component of the same type is then classified afresh instead of being mistaken for a
    // cycle.
    under_way.pop_back();
    if (result) return result;
    // A type without components has no class to take over and counts as mixed.
    return first ? first : EQ_MIXED;
}

} // namespace

int types_conform(uint32_t type1, uint32_t kind1, uint32_t type2, uint32_t kind2)
{
    bool d1 = derived(type1), d2 = derived(type2);
    if (!d1 && !d2) {
        int64_t k1 = kind_value_of(kind1), k2 = kind_value_of(kind2);
        // This has to come before the numeric test, which would refuse a BOZ constant for an
        // INTEGER because DT_BOZ is not in the numeric class.
        if (type2 == DT_BOZ) return type1 == DT_INTEGER;
        // Kinds do not matter within the numeric, logical and character classes, so INTEGER of
        // kind 4 conforms with REAL of kind 8. Just the remaining types reach the comparison of k1
        // and k2, where a kind of -1 fails even against itself.
        if (numeric_class(type1)) return numeric_class(type2);
        if (type1 == DT_LOGICAL) return type2 == DT_LOGICAL;
        if (type1 == DT_CHARACTER) return type2 == DT_CHARACTER;
        return type1 == type2 && k1 == k2 && k1 != -1;
    }
    if (d1 != d2) return 0;
    // The kind words are compared as they stand. types_conform2 takes the case of one derived type
    // on both sides first and compares parameter values there.
    if (type1 == type2) return kind1 == kind2;
    return seqtypes_match(type_record(type1), type_record(type2), nullptr, nullptr);
}

int types_conform2(uint32_t type1, uint32_t kind1, uint32_t len1, uint32_t type2, uint32_t kind2, uint32_t len2)
{
    if (derived(type1) && type1 == type2) return equal_type_params(kind1, len1, kind2, len2);
    return types_conform(type1, kind1, type2, kind2);
}

int seqtypes_match(Symbol *type1, Symbol *type2, Pending_type *pending1, Pending_type *pending2)
{
    if (type1->name != type2->name) return 0;
    uint32_t f1 = type1->dt.type_flags, f2 = type2->dt.type_flags;
    // Structural equality needs SEQUENCE on both sides or BIND(C) on both. Two types with neither
    // attribute are different even if they have the same name and components.
    if (f1 & TF_SEQUENCE) {
        if (!(f2 & TF_SEQUENCE)) return 0;
    } else if (f1 & TF_BIND_C) {
        if (!(f2 & TF_BIND_C)) return 0;
    } else {
        return 0;
    }
    Symbol *c1 = type1->dt.first_component, *c2 = type2->dt.first_component;
    for (; c1 && c2; c1 = c1->comp.next_component, c2 = c2->comp.next_component)
        if (!components_match(c1, c2, pending1, pending2)) return 0;
    // Both lists must end together: three components against two give 0, while two types without
    // components match.
    return c1 == nullptr && c2 == nullptr;
}

int same_type_and_params(uint32_t type1, uint32_t kind1, uint32_t len1, uint32_t type2, uint32_t kind2, uint32_t len2)
{
    if (derived(type1) && derived(type2)) {
        // Separate definitions are compared by structure alone; the kind and length words passed
        // in play no part.
        if (type1 != type2) return seqtypes_match(type_record(type1), type_record(type2), nullptr, nullptr);
        return equal_type_params(kind1, len1, kind2, len2);
    }
    // The class codes, such as DT_NUMERIC, are recognised as type1, so the order of the arguments
    // matters. DT_HOLLERITH is the exception: it is also accepted as type2 further down.
    switch (type1) {
    case DT_NUMERIC: return numeric_class(type2);
    case DT_HOLLERITH: return hollerith_matches(resolve_kind(type2, int32_t(kind2)));
    case DT_ANY_LOGICAL: return type2 == DT_LOGICAL;
    case DT_ANY_INTEGER: return type2 == DT_INTEGER;
    case DT_INTEGER_OR_REAL: return type2 == DT_INTEGER || type2 == DT_REAL;
    case DT_INTEGER_REAL_DOUBLE_OR_CHARACTER:
        return type2 == DT_INTEGER || type2 == DT_REAL || type2 == DT_DOUBLE || type2 == DT_CHARACTER;
    case DT_CLASS_STAR: return type2 == DT_CLASS_STAR;
    default: break;
    }
    if (type2 == DT_CLASS_STAR) return 0;
    // Intrinsic types are compared by resolved code, which covers type and kind together. Lengths
    // are not consulted, so CHARACTER entities of length 5 and 10 are the same type here.
    uint32_t code1 = resolve_kind(type1, int32_t(kind1));
    if (type2 == DT_HOLLERITH) return hollerith_matches(code1);
    return code1 == resolve_kind(type2, int32_t(kind2));
}

int same_data_type(uint32_t type1, uint32_t kind1, uint32_t type2, uint32_t kind2)
{
    // Zero for both lengths makes the length test of equal_type_params succeed, leaving the kinds
    // to decide for a derived type.
    return same_type_and_params(type1, kind1, 0, type2, kind2, 0);
}

int type_and_params_compatible(uint32_t type1, uint32_t kind1, uint32_t len1, uint32_t type2, uint32_t kind2,
                               uint32_t len2)
{
    // From here on type1 is the accepting side: CLASS(*) as type1 takes anything, but as type2 it
    // is taken by nothing except another CLASS(*).
    if (!derived(type1) || !derived(type2)) {
        if (type1 == DT_CLASS_STAR) return 1;
        if (type2 == DT_CLASS_STAR) return 0;
        return same_type_and_params(type1, kind1, 0, type2, kind2, 0);
    }
    if (type1 == type2) return equal_type_params(kind1, len1, kind2, len2);
    // Type2 must be the extension. With the arguments exchanged, a parent offered where its
    // extension is wanted gives 0.
    if (!extends(type2, type1)) return 0;
    int32_t k = 0, l = 0;
    // The list of the ancestor type1 drives the loop. Inherited parameters come first in an
    // extension, so position k or l means the same parameter on both sides, and those added by
    // type2 are not compared.
    for (const Symbol_cell *p = type_record(type1)->dt.type_params; p; p = p->next) {
        if (p->sym->tparam.param_kind == TP_KIND) {
            ++k;
            if (get_kind_param(kind1, k) != get_kind_param(kind2, k)) return 0;
        } else {
            ++l;
            Len_param a = get_len_param(len1, l), b = get_len_param(len2, l);
            // Lengths conflict when both are constants that differ: 10 against 12 fails, while 10
            // against a deferred or assumed length passes.
            if (a.code == LEN_CONSTANT && b.code == LEN_CONSTANT && a.value != b.value) return 0;
        }
    }
    return 1;
}

int type_compatible(uint32_t type1, uint32_t kind1, uint32_t type2, uint32_t kind2)
{
    return type_and_params_compatible(type1, kind1, 0, type2, kind2, 0);
}

int sym_is_type_compatible_with_node(const Symbol *s, Inode node, int lengths)
{
    const Tree_node *n = tree_node(node);
    uint32_t stype = s->type, skind = uint32_t(s->kind), slen = uint32_t(s->len);
    if (stype == DT_CLASS_STAR) return 1;
    // Without CLASS the symbol accepts its own type and no extension, so the test is one of
    // sameness. `lengths` equal to 0 blanks both length words so that they cannot cause a
    // mismatch.
    if (!(s->eeflags & EEATTR_CLASS)) {
        if (n->type == DT_CLASS_STAR) return 0;
        return same_type_and_params(stype, skind, lengths ? slen : 0, n->type, n->kind, lengths ? n->length : 0);
    }
    if (!derived(n->type)) return 0;
    if (n->type == stype) {
        if (lengths) return same_type_and_params(stype, skind, slen, n->type, n->kind, n->length);
        // A symbol without a kind handle accepts the node whatever its kind word is.
        return skind == 0 || eq_kind_params(skind, n->kind);
    }
    if (!derived(stype) || !extends(n->type, stype)) return 0;
    const Symbol *t = type_record(stype);
    if (t->dt.n_kind_params > 0) {
        // Values are read by get_kind_param below, which needs every one of them to be known; a
        // handle that is absent or still holds an expression therefore answers 0 first.
        if (skind == 0 || n->kind == 0 || !all_kind_params_known(skind) || !all_kind_params_known(n->kind)) return 0;
        for (int32_t k = 1; k <= t->dt.n_kind_params; ++k)
            if (get_kind_param(skind, k) != get_kind_param(n->kind, k)) return 0;
    }
    if (lengths && t->dt.n_len_params > 0) {
        // An absent length handle on either side refuses the match, whereas a length that is
        // present but not constant lets it through.
        if (slen == 0 || n->length == 0) return 0;
        for (int32_t l = 1; l <= t->dt.n_len_params; ++l) {
            Len_param a = get_len_param(slen, l), b = get_len_param(n->length, l);
            if (a.code == LEN_CONSTANT && b.code == LEN_CONSTANT && a.value != b.value) return 0;
        }
    }
    return 1;
}

int is_same_proc_type(const Symbol *p1, const Symbol *p2)
{
    uint32_t t1 = p1->type, t2 = p2->type;
    int32_t k1 = p1->kind, k2 = p2->kind;
    if (same_type_and_params(t1, uint32_t(k1), 0, t2, uint32_t(k2), 0)) return 1;
    auto retype = [](const Symbol *p, uint32_t *t, int32_t *k) {
        // A procedure recorded as a subroutine may just be an external name whose use has not yet
        // shown what it is. One with an explicit type, or that is not an implicit external, keeps
        // the type it has.
        if (p->type != DT_SUBROUTINE || p->sclass != S_PROCEDURE || (p->flags & ATTR_EXPLICIT_TYPE) ||
            p->pkind != PK_IMPLICIT_EXTERNAL)
            return false;
        check_sym_implicit_type(p, t, k);
        return true;
    };
    // Both sides are retyped before either result is tested, since the second comparison needs
    // both. For an untyped external name that the implicit rules make REAL, against a REAL
    // function, the first comparison fails and the second succeeds.
    bool r1 = retype(p1, &t1, &k1);
    bool r2 = retype(p2, &t2, &k2);
    // With neither type replaced, the second comparison would repeat the first, which has already
    // failed.
    if (!r1 && !r2) return 0;
    return same_type_and_params(t1, uint32_t(k1), 0, t2, uint32_t(k2), 0);
}

int is_same_data_or_proc_type(Inode n1, Inode n2)
{
    const Tree_node *a = tree_node(n1), *b = tree_node(n2);
    uint32_t t1 = a->type, t2 = b->type;
    int32_t k1 = int32_t(a->kind), k2 = int32_t(b->kind);
    if (same_type_and_params(t1, uint32_t(k1), 0, t2, uint32_t(k2), 0)) return 1;
    // The same two-step test as in is_same_proc_type, on tree nodes: a nonzero result means that
    // the type and kind passed by address are to be compared again.
    bool r1 = get_node_implicit_type(n1, &t1, &k1) != 0;
    bool r2 = get_node_implicit_type(n2, &t2, &k2) != 0;
    if (!r1 && !r2) return 0;
    return same_type_and_params(t1, uint32_t(k1), 0, t2, uint32_t(k2), 0);
}

int eq_class(uint32_t cdtype)
{
    if (derived(cdtype)) {
        std::vector<const Symbol *> under_way;
        return derived_eq_class(type_record(cdtype), under_way);
    }
    if (cdtype == CD_CHARACTER) return EQ_CHARACTER;
    int32_t c = int32_t(cdtype);
    // The default codes are variables, so they are compared at run time. An INTEGER of another
    // kind falls through to EQ_OTHER, and a derived type holding such a component becomes
    // EQ_MIXED.
    if (c == default_integer || c == default_real || c == default_logical || c == default_double ||
        c == default_complex)
        return EQ_NUMERIC;
    return EQ_OTHER;
}
