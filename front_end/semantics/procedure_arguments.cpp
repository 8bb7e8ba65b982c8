// Procedure actuals for dummy procedures.
//
// dummy_procedure is the check of check_argument for a dummy that is a
// procedure.  When both the dummy procedure and the procedure the actual
// stands for have explicit interfaces, the two interfaces are compared:
// argument counts, BIND(C), purity, then dummy argument by dummy argument
// through check_procarg_arg.  Otherwise only a specific intrinsic (judged
// by its own argument list) and a PURE dummy procedure are looked at.
//
// check_procarg_arg compares the characteristics of one pair of dummy
// arguments in a fixed order and reports the first difference.  Two
// procedure arguments with explicit interfaces have their own arguments
// compared by the same routine, one level further down.  An interface may
// name itself through a dummy procedure (an abstract interface CB whose
// dummy F is PROCEDURE(CB)): its dummy list then holds F, whose dummy list
// is CB's again.  The pairs of dummy lists being compared are kept on a
// stack, and a pair met again further down is taken as agreeing there: its
// comparison is already under way, and any difference is found by that
// comparison.
//
// Extents are compared only where one is known: two extents that are not
// constant (an assumed-shape pair, an assumed-size last dimension, bounds
// given by expressions) are not a difference.

#include "semantics/procedure_arguments.h"

#include <vector>

#include "core/arrayinfo.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "semantics/procedure_comparisons.h"
#include "semantics/type_compatibility.h"
#include "symbols/procedure_kinds.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

// The check of length type parameters, where a procedure actual that
// agrees with an explicit interface goes on.
constexpr int32_t LENGTH_TYPE_PARAMETER_CHECK = 29;

// INTENT codes of a symbol.
constexpr uint8_t INTENT_NONE = 0, INTENT_IN = 1, INTENT_OUT = 2;

// How deep interfaces nested in interfaces are compared.  Only a file
// made to be hostile nests them this deep without naming one again; the
// pair at that depth is taken as agreeing, so the comparison ends.
constexpr size_t MAX_INTERFACE_NESTING = 256;

Check_outcome go_on() { return {Check_answer::go_on, 0}; }
Check_outcome reject() { return {Check_answer::reject, 0}; }
Check_outcome finish(int result) { return {result ? Check_answer::accept : Check_answer::reject, 0}; }
Check_outcome resume_at(int32_t check) { return {Check_answer::resume, check}; }

bool is_label(const Symbol *s) { return s->sclass == S_LABEL; }
bool is_procedure(const Symbol *s) { return s->sclass == S_PROCEDURE; }
bool is_entity(const Symbol *s) { return s->sclass >= S_NAME; }
bool has_explicit_interface(const Symbol *s) { return is_procedure(s) && is_explicit_interface_kind(s->pkind); }

// The BIND(C) word of a procedure or ENTRY.
bool bind_c(const Symbol *s)
{
    if (s->sclass == S_ENTRY) return s->entry.bind_name != 0;
    if (s->sclass == S_PROCEDURE) return s->proc.bind_name != 0;
    return false;
}

// A procedure or ENTRY whose interface the actual stands for, and what it
// has: its dummy list and count.
bool procedure_or_entry(const Symbol *s) { return s->sclass == S_PROCEDURE || s->sclass == S_ENTRY; }
Symbol_cell *dummies_of(const Symbol *s) { return s->sclass == S_ENTRY ? s->entry.dummies : s->proc.dummies; }
int32_t dummy_count_of(const Symbol *s) { return s->sclass == S_ENTRY ? s->entry.n_dummies : s->proc.n_dummies; }

// PURE, or ELEMENTAL and not IMPURE.
bool counts_as_pure(const Symbol *s)
{
    if (!is_entity(s)) return false;
    if (s->eflags & EATTR_PURE) return true;
    return (s->eflags & EATTR_ELEMENTAL) && !(s->eflags & EATTR_IMPURE);
}

// ---------------------------------------------------------------------------
// The comparison of one pair of dummy arguments.

// The pair as the messages name it.
struct Arg_pair {
    Stringptr actual_name;
    Stringptr dummy_name;
    Symbol *a;
    Symbol *d;
    int32_t i;
};

// The outcome of one step: the pair agrees (go on), differs (after the
// message), or agrees with nothing more to compare.
enum class Step { go_on, differs, agrees };

const char *type_text(const Symbol *s)
{
    if (is_derived_type_code(s->type)) return describe_type_and_type_params(s->type, uint32_t(s->kind), uint32_t(s->len));
    return describe_type_kind(s->type, s->kind, int32_t(s->cdtype));
}

const char *intent_text(uint8_t intent)
{
    if (intent == INTENT_IN) return "IN";
    if (intent == INTENT_OUT) return "OUT";
    return "INOUT";
}

// Labels (alternate returns) and procedures on one side only.
Step compare_kinds_of_argument(const Arg_pair &p)
{
    const bool la = is_label(p.a), ld = is_label(p.d);
    if (ld && !la) {
        display_error_message(MC_ERROR, 3563, p.dummy_name, p.i, p.actual_name);
        return Step::differs;
    }
    if (la && !ld) {
        display_error_message(MC_ERROR, 3564, p.actual_name, p.i, p.dummy_name);
        return Step::differs;
    }
    if (la && ld) return Step::agrees;
    const bool pa = is_procedure(p.a), pd = is_procedure(p.d);
    if (pa && !pd) {
        display_error_message(MC_ERROR, 3572, p.actual_name, p.i, p.dummy_name);
        return Step::differs;
    }
    if (pd && !pa) {
        display_error_message(MC_ERROR, 3573, p.dummy_name, p.i, p.actual_name);
        return Step::differs;
    }
    return Step::go_on;
}

// The dummy side's character length: its LEN, a length expression that is
// a constant INTEGER scalar taken by its value.  0 for what is no
// CHARACTER entity.
int32_t dummy_side_length(const Symbol *d)
{
    if (!is_entity(d) || d->type != DT_CHARACTER) return 0;
    if (!len_is_expression(d->len)) return d->len;
    Inode e = expression_of(d->len);
    const Tree_node *n = tree_node(e);
    if ((n->flags & NODE_FLAG_CONSTANT) && !(n->flags & NODE_FLAG_PROCEDURE) && n->rank == 0 && n->type == DT_INTEGER)
        return int32_t(get_iscalar(e));
    return d->len;
}

// Type and KIND (a procedure's result type, settling an undecided dummy
// procedure on the way), then the character length.  The actual side's
// length expression is compared as it stands.
Step compare_types(const Arg_pair &p)
{
    const bool differ = is_procedure(p.a) ? wrong_proc_data_type(p.d, p.a) != 0
                                          : !same_type_and_params(p.d->type, uint32_t(p.d->kind), 0, p.a->type,
                                                                  uint32_t(p.a->kind), 0);
    if (differ) {
        display_error_message(MC_ERROR, 4323, p.actual_name, p.i, type_text(p.a), p.dummy_name, type_text(p.d));
        return Step::differs;
    }
    if (p.a->type != DT_CHARACTER) return Step::go_on;
    const int32_t la = p.a->len, ld = dummy_side_length(p.d);
    if (la >= 0 && ld >= 0) {
        if (la == ld) return Step::go_on;
        display_error_message(MC_ERROR, 4768, p.actual_name, p.a, p.i, int64_t(la), p.dummy_name, p.d, p.i,
                              int64_t(ld));
        return Step::differs;
    }
    for (int32_t code : {int32_t(LEN_ASSUMED), int32_t(LEN_DEFERRED)}) {
        if ((la == code) == (ld == code)) continue;
        const char *text = code == LEN_ASSUMED ? "*" : ":";
        if (la == code) display_error_message(MC_ERROR, 4769, p.actual_name, p.a, p.i, text, p.dummy_name, p.d, p.i);
        else display_error_message(MC_ERROR, 4770, p.dummy_name, p.d, p.i, text, p.actual_name, p.a, p.i);
        return Step::differs;
    }
    return Step::go_on;
}

// An explicit interface on one side only; PURE on one side only.
Step compare_interface_and_purity(const Arg_pair &p)
{
    if (is_procedure(p.a)) {
        const bool ea = has_explicit_interface(p.a), ed = has_explicit_interface(p.d);
        if (ea && !ed) {
            display_error_message(MC_ERROR, 4771, p.actual_name, p.a, p.i, p.dummy_name, p.d, p.i);
            return Step::differs;
        }
        if (ed && !ea) {
            display_error_message(MC_ERROR, 4772, p.dummy_name, p.d, p.i, p.actual_name, p.a, p.i);
            return Step::differs;
        }
    }
    const bool pa = (p.a->eflags & EATTR_PURE) != 0, pd = (p.d->eflags & EATTR_PURE) != 0;
    if (pa && !pd) {
        display_error_message(MC_ERROR, 4773, p.actual_name, p.a, p.i, p.dummy_name, p.d, p.i);
        return Step::differs;
    }
    if (pd && !pa) {
        display_error_message(MC_ERROR, 4774, p.dummy_name, p.d, p.i, p.actual_name, p.a, p.i);
        return Step::differs;
    }
    return Step::go_on;
}

// Assumed shape includes the contiguous assumed-shape kind that the
// information files carry: a CONTIGUOUS assumed-shape argument against a
// plain one is no difference of shape.
bool assumed_shape(const arrayinfo *ai)
{
    return ai->shape_kind == SHAPE_ASSUMED || ai->shape_kind == SHAPE_ASSUMED_VARIABLE ||
           ai->shape_kind == SHAPE_ASSUMED_CONTIGUOUS;
}
bool assumed_size(const arrayinfo *ai)
{
    return ai->shape_kind == SHAPE_ASSUMED_SIZE || ai->shape_kind == SHAPE_ASSUMED_SIZE_VARIABLE;
}
// An assumed rank is shown as -1.
int32_t rank_of(const arrayinfo *ai) { return ai->rank == RANK_ASSUMED ? -1 : int32_t(ai->rank); }

// CLASS on one side only; then array against scalar, assumed shape, rank
// and assumed size.
Step compare_shapes(const Arg_pair &p)
{
    const bool ca = (p.a->eeflags & EEATTR_CLASS) != 0, cd = (p.d->eeflags & EEATTR_CLASS) != 0;
    if (cd && !ca) {
        display_error_message(MC_ERROR, 3565, p.dummy_name, p.i, p.actual_name);
        return Step::differs;
    }
    if (ca && !cd) {
        display_error_message(MC_ERROR, 3566, p.actual_name, p.i, p.dummy_name);
        return Step::differs;
    }
    const arrayinfo *aa = p.a->ai, *ad = p.d->ai;
    if (ad != nullptr && aa == nullptr) {
        display_error_message(MC_ERROR, 3568, p.actual_name, p.i, p.dummy_name);
        return Step::differs;
    }
    if (aa != nullptr && ad == nullptr) {
        display_error_message(MC_ERROR, 3569, p.actual_name, p.i, p.dummy_name);
        return Step::differs;
    }
    if (aa == nullptr) return Step::go_on;
    if (assumed_shape(aa) && !assumed_shape(ad)) {
        display_error_message(MC_ERROR, 3570, p.actual_name, p.i, p.dummy_name);
        return Step::differs;
    }
    if (assumed_shape(ad) && !assumed_shape(aa)) {
        display_error_message(MC_ERROR, 3571, p.dummy_name, p.i, p.actual_name);
        return Step::differs;
    }
    if (aa->rank != ad->rank) {
        display_error_message(MC_ERROR, 4778, p.actual_name, p.a, p.i, rank_of(aa), p.dummy_name, p.d, p.i,
                              rank_of(ad));
        return Step::differs;
    }
    if (assumed_size(aa) && !assumed_size(ad)) {
        display_error_message(MC_ERROR, 4775, p.actual_name, p.a, p.i, p.dummy_name, p.d, p.i);
        return Step::differs;
    }
    if (assumed_size(ad) && !assumed_size(aa)) {
        display_error_message(MC_ERROR, 4776, p.dummy_name, p.d, p.i, p.actual_name, p.a, p.i);
        return Step::differs;
    }
    return Step::go_on;
}

// An attribute on one side only: 4779 when the actual side has it, 4780
// when the dummy side has it.
bool attribute_differs(const Arg_pair &p, bool in_a, bool in_d, const char *attribute)
{
    if (in_a == in_d) return false;
    if (in_a) display_error_message(MC_ERROR, 4779, p.actual_name, p.a, p.i, attribute, p.dummy_name, p.d, p.i);
    else display_error_message(MC_ERROR, 4780, p.dummy_name, p.d, p.i, attribute, p.actual_name, p.a, p.i);
    return true;
}

bool intent_differs(const Arg_pair &p)
{
    const uint8_t ia = p.a->intent, id = p.d->intent;
    if (ia == id) return false;
    if (ia == INTENT_NONE)
        display_error_message(MC_ERROR, 4781, p.actual_name, p.a, p.i, p.dummy_name, p.d, p.i, intent_text(id));
    else if (id == INTENT_NONE)
        display_error_message(MC_ERROR, 4782, p.actual_name, p.a, p.i, intent_text(ia), p.dummy_name, p.d, p.i);
    else
        display_error_message(MC_ERROR, 4783, p.actual_name, p.a, p.i, intent_text(ia), p.dummy_name, p.d, p.i,
                              intent_text(id));
    return true;
}

bool pointer_function_differs(const Arg_pair &p)
{
    const bool fa = (p.a->flags & ATTR_POINTER) != 0, fd = (p.d->flags & ATTR_POINTER) != 0;
    if (fa && !fd) {
        display_error_message(MC_ERROR, 4784, p.actual_name, p.a, p.i, p.dummy_name, p.d, p.i);
        return true;
    }
    if (fd && !fa) {
        display_error_message(MC_ERROR, 4785, p.dummy_name, p.d, p.i, p.actual_name, p.a, p.i);
        return true;
    }
    return false;
}

Step compare_attributes(const Arg_pair &p)
{
    const Symbol *a = p.a, *d = p.d;
    const bool procedures = is_procedure(a);
    auto flag = [](const Symbol *s, uint32_t bit) { return (s->flags & bit) != 0; };
    auto eflag = [](const Symbol *s, uint32_t bit) { return (s->eflags & bit) != 0; };
    auto eeflag = [](const Symbol *s, uint32_t bit) { return (s->eeflags & bit) != 0; };
    // A variable's POINTER attribute; a procedure's procedure-pointer one
    // (its POINTER attribute is that of its result).
    const bool variable = a->sclass == S_VARIABLE;
    const bool pointer_a = variable ? flag(a, ATTR_POINTER) : eeflag(a, EEATTR_PROC_POINTER);
    const bool pointer_d = variable ? flag(d, ATTR_POINTER) : eeflag(d, EEATTR_PROC_POINTER);
    const bool differs =
        attribute_differs(p, flag(a, ATTR_ALLOCATABLE), flag(d, ATTR_ALLOCATABLE), "ALLOCATABLE") ||
        attribute_differs(p, eeflag(a, EEATTR_ASYNCHRONOUS), eeflag(d, EEATTR_ASYNCHRONOUS), "ASYNCHRONOUS") ||
        (procedures && attribute_differs(p, bind_c(a), bind_c(d), "BIND(C)")) || intent_differs(p) ||
        attribute_differs(p, flag(a, ATTR_OPTIONAL), flag(d, ATTR_OPTIONAL), "OPTIONAL") ||
        attribute_differs(p, pointer_a, pointer_d, "POINTER") || (procedures && pointer_function_differs(p)) ||
        attribute_differs(p, flag(a, ATTR_TARGET), flag(d, ATTR_TARGET), "TARGET") ||
        attribute_differs(p, eflag(a, EATTR_VALUE), eflag(d, EATTR_VALUE), "VALUE") ||
        attribute_differs(p, eeflag(a, EEATTR_VOLATILE), eeflag(d, EEATTR_VOLATILE), "VOLATILE");
    return differs ? Step::differs : Step::go_on;
}

// The extents of an array pair, dimension by dimension.  Only a pair with
// a known extent can differ.  The actual side's assumed and deferred
// shapes are not compared, nor is an assumed rank.
Step compare_extents(const Arg_pair &p)
{
    const arrayinfo *aa = p.a->ai, *ad = p.d->ai;
    if (!is_entity(p.a) || aa == nullptr || ad == nullptr) return Step::go_on;
    if (assumed_shape(aa) || aa->shape_kind == SHAPE_DEFERRED || aa->shape_kind == SHAPE_ASSUMED_RANK ||
        aa->rank == RANK_ASSUMED)
        return Step::agrees;
    const int32_t rank = aa->rank < ad->rank ? aa->rank : ad->rank;
    for (int32_t k = 0; k < rank && k < 31; ++k) {
        const int64_t ea = known_extent(aa->dims[k]), ed = known_extent(ad->dims[k]);
        const bool ka = ea >= 0, kd = ed >= 0;
        if (!ka && !kd) continue;
        if (ka && kd && ea == ed) continue;
        const int32_t dim = k + 1;
        if (!ka)
            display_error_message(MC_ERROR, 4789, p.actual_name, p.a, p.i, dim, p.dummy_name, p.d, p.i, dim, ed);
        else if (!kd)
            display_error_message(MC_ERROR, 4788, p.actual_name, p.a, p.i, dim, ea, p.dummy_name, p.d, p.i, dim);
        else
            display_error_message(MC_ERROR, 4787, p.actual_name, p.a, p.i, dim, ea, p.dummy_name, p.d, p.i, dim,
                                  ed);
        return Step::differs;
    }
    return Step::agrees;
}

// The pairs of dummy lists whose comparison is under way, outermost first.
struct Interface_pair {
    const Symbol_cell *actual_list;
    const Symbol_cell *dummy_list;
};
std::vector<Interface_pair> interfaces_compared;

bool being_compared(const Symbol_cell *a, const Symbol_cell *d)
{
    for (const Interface_pair &q : interfaces_compared)
        if (q.actual_list == a && q.dummy_list == d) return true;
    return false;
}

// Two procedure arguments with explicit interfaces: their own arguments,
// one by one.
Step compare_nested_interfaces(const Arg_pair &p)
{
    if (!has_explicit_interface(p.a) || !has_explicit_interface(p.d)) return Step::go_on;
    const int32_t count = p.d->proc.n_dummies;
    if (p.a->proc.n_dummies != count) {
        display_error_message(MC_ERROR, 3574, p.d->name, p.i);
        return Step::differs;
    }
    const Symbol_cell *la = p.a->proc.dummies, *ld = p.d->proc.dummies;
    if (count == 0 || being_compared(la, ld) || interfaces_compared.size() >= MAX_INTERFACE_NESTING)
        return Step::agrees;
    interfaces_compared.push_back({la, ld});
    int ok = 1;
    int32_t j = 1;
    for (const Symbol_cell *ca = la, *cd = ld; ok && j <= count && ca != nullptr && cd != nullptr;
         ca = ca->next, cd = cd->next, ++j)
        ok = check_procarg_arg(p.a->name, p.d->name, ca->sym, cd->sym, j);
    interfaces_compared.pop_back();
    if (ok) return Step::agrees;
    display_error_message(MC_ERROR, 3575, p.d->name);
    return Step::differs;
}

} // namespace

int check_procarg_arg(Stringptr actual_name, Stringptr dummy_name, Symbol *a, Symbol *d, int32_t i)
{
    const Arg_pair p{actual_name, dummy_name, a, d, i};
    for (Step (*step)(const Arg_pair &) : {compare_kinds_of_argument, compare_types, compare_interface_and_purity,
                                           compare_shapes, compare_attributes, compare_extents,
                                           compare_nested_interfaces}) {
        Step s = step(p);
        if (s == Step::differs) return 0;
        if (s == Step::agrees) return 1;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The check of a procedure actual for a dummy procedure.

namespace {

// The procedure of the actual has an explicit interface: an ENTRY, or a
// procedure of an explicit-interface kind.
bool actual_has_explicit_interface(const Symbol *s)
{
    return s->sclass == S_ENTRY || has_explicit_interface(s);
}

// Both interfaces explicit: counts, BIND(C), purity, then each argument.
Check_outcome against_explicit_interface(Argument_pair &p)
{
    Symbol *d = p.dummy, *ap = p.actual_procedure;
    const int32_t count = d->proc.n_dummies, actual_count = dummy_count_of(ap);
    if (count != actual_count) {
        display_error_message(MC_ERROR, 3606, d->name, p.position, p.function_name, count, p.base->name,
                              actual_count);
        return reject();
    }
    const bool actual_bind_c = procedure_or_entry(p.base) ? bind_c(p.base) : bind_c(ap);
    if (bind_c(d) && !actual_bind_c) {
        display_error_message(MC_ERROR, 4170, d, p.position, p.function_name);
        return reject();
    }
    if (!bind_c(d) && actual_bind_c) {
        display_error_message(MC_ERROR, 4171, d, p.position, p.function_name);
        return reject();
    }
    if ((d->eflags & EATTR_PURE) && !counts_as_pure(ap)) {
        display_error_message(MC_ERROR, 3607, d->name, p.position, p.function_name);
        return reject();
    }
    int32_t n = 1;
    for (const Symbol_cell *ca = dummies_of(ap), *cd = d->proc.dummies; n <= count && ca != nullptr && cd != nullptr;
         ca = ca->next, cd = cd->next, ++n) {
        if (!check_procarg_arg(p.base->name, d->name, ca->sym, cd->sym, n)) {
            display_error_message(MC_ERROR, 3608, d->name, p.position, p.function_name);
            return reject();
        }
    }
    return resume_at(LENGTH_TYPE_PARAMETER_CHECK);
}

} // namespace

Check_outcome dummy_procedure(Argument_pair &p)
{
    Symbol *d = p.dummy;
    if (d->sclass != S_PROCEDURE) return go_on();
    const bool explicit_dummy = is_explicit_interface_kind(d->pkind);
    if (explicit_dummy && p.actual_procedure != nullptr && actual_has_explicit_interface(p.actual_procedure))
        return against_explicit_interface(p);
    // A procedure designated through a function's procedure pointer result
    // has nothing to look at here.
    if (p.base == nullptr) return go_on();
    if (is_intrinsic_proc(p.base) && explicit_dummy) return finish(check_specific_intrinsic_procarg(d, p.base));
    if ((d->eflags & EATTR_PURE) && !(p.base->eflags & EATTR_PURE)) {
        display_error_message(MC_ERROR, 3607, d->name, p.position, p.function_name);
        return reject();
    }
    return go_on();
}
