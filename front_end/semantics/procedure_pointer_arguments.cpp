// Procedure pointer assignment, last phase: the dummy arguments.  With two
// explicit interfaces the counts, then each pair of dummies in order (the
// pointer's dummy Y, the target's X); with one, the explicit side may have
// no dummy that needs an explicit interface; with none, nothing.
//
// The pairs are compared on the characteristics of dummy procedures, with
// the sides named by the texts of the two sides of the assignment,
// assumed size compared before rank, the extents skipped only for a
// deferred-shape dummy of the pointer, and no descent into the interfaces
// of dummy procedures.  An extent is known only for a dimension whose
// lower bound is constant (or the unwritten 1) and whose upper bound is
// constant; two extents that are not known do not differ.
#include "semantics/procedure_pointers.h"

#include <initializer_list>

#include "core/arrayinfo.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/procedure_comparisons.h"
#include "semantics/type_compatibility.h"
#include "symbols/procedure_kinds.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

// One side of a pair: how messages name it, its dummy and the dummy's
// number.
struct Side {
    Stringptr text;
    const Symbol *arg;
    int32_t number;
};

bool is_procedure(const Symbol *s) { return s->sclass == S_PROCEDURE; }
bool is_entity(const Symbol *s) { return s->sclass >= S_NAME; }

// Reports a message of the form "<side> argument <arg> (no. <i>) ... but
// <side> argument <arg> (no. <i>) ...", `first` being the side that has
// the property.
void report_pair(int number, const Side &first, const Side &second)
{
    display_error_message(MC_ERROR, number, first.text, first.arg, first.number, second.text, second.arg,
                          second.number);
}

// 4552 with the attribute after the first side's number.
void report_attribute(const char *attribute, const Side &first, const Side &second)
{
    display_error_message(MC_ERROR, 4552, first.text, first.arg, first.number, attribute, second.text, second.arg,
                          second.number);
}

// When exactly one side has the property: reports the message with that
// side first and returns 1.
int one_sided(bool y_has, bool x_has, int number, const Side &y, const Side &x)
{
    if (y_has == x_has) return 0;
    report_pair(number, y_has ? y : x, y_has ? x : y);
    return 1;
}

int one_sided_attribute(bool y_has, bool x_has, const char *attribute, const Side &y, const Side &x)
{
    if (y_has == x_has) return 0;
    report_attribute(attribute, y_has ? y : x, y_has ? x : y);
    return 1;
}

// The length of the pointer's dummy: its LEN, a length expression that is
// a constant INTEGER scalar replaced by its value; 0 when it is not a
// CHARACTER entity.
int64_t pointer_dummy_length(const Symbol *y)
{
    if (!is_entity(y) || y->type != DT_CHARACTER) return 0;
    if (!len_is_expression(y->len)) return y->len;
    const Tree_node *n = tree_node(expression_of(y->len));
    bool constant = (n->flags & NODE_FLAG_CONSTANT) && !(n->flags & NODE_FLAG_PROCEDURE);
    if (constant && n->rank == 0 && n->type == DT_INTEGER) return get_iscalar(expression_of(y->len));
    return y->len;
}

// 0 after a length message.
int compare_lengths(const Side &y, const Side &x)
{
    if (x.arg->type != DT_CHARACTER) return 1;
    int64_t ly = pointer_dummy_length(y.arg), lx = x.arg->len;
    if (ly >= 0 && lx >= 0 && ly != lx) {
        display_error_message(MC_ERROR, 4542, y.text, y.arg, y.number, ly, x.text, x.arg, x.number, lx);
        return 0;
    }
    for (int64_t code : {LEN_ASSUMED, LEN_DEFERRED}) {
        if ((ly == code) == (lx == code)) continue;
        const Side &first = ly == code ? y : x, &second = ly == code ? x : y;
        display_error_message(MC_ERROR, 4543, first.text, first.arg, first.number, code == LEN_ASSUMED ? "*" : ":",
                              second.text, second.arg, second.number);
        return 0;
    }
    return 1;
}

const char *intent_text(int intent) { return intent == 1 ? "IN" : intent == 2 ? "OUT" : "INOUT"; }

// 0 after an INTENT message.
int compare_intents(const Side &y, const Side &x)
{
    int iy = y.arg->intent, ix = x.arg->intent;
    if (iy == ix) return 1;
    if (iy == 0)
        display_error_message(MC_ERROR, 4553, y.text, y.arg, y.number, x.text, x.arg, x.number, intent_text(ix));
    else if (ix == 0)
        display_error_message(MC_ERROR, 4554, y.text, y.arg, y.number, intent_text(iy), x.text, x.arg, x.number);
    else
        display_error_message(MC_ERROR, 4555, y.text, y.arg, y.number, intent_text(iy), x.text, x.arg, x.number,
                              intent_text(ix));
    return 0;
}

bool assumed_shape(const arrayinfo *ai) { return ai->shape_kind == SHAPE_ASSUMED || ai->shape_kind == SHAPE_ASSUMED_VARIABLE; }
bool assumed_size(const arrayinfo *ai)
{
    return ai->shape_kind == SHAPE_ASSUMED_SIZE || ai->shape_kind == SHAPE_ASSUMED_SIZE_VARIABLE;
}

// 0 after a message on scalar against array, shape kinds or rank.
int compare_shapes(const Side &y, const Side &x)
{
    const arrayinfo *ay = y.arg->ai, *ax = x.arg->ai;
    if (!ay && !ax) return 1;
    if (ay && !ax) {
        report_pair(4547, y, x);
        return 0;
    }
    if (!ay) {
        report_pair(4548, y, x);
        return 0;
    }
    if (one_sided(assumed_shape(ay), assumed_shape(ax), 4549, y, x)) return 0;
    if (one_sided(assumed_size(ay), assumed_size(ax), 4550, y, x)) return 0;
    if (ay->rank != ax->rank) {
        display_error_message(MC_ERROR, 4551, y.text, y.arg, y.number, int32_t(ay->rank), x.text, x.arg, x.number,
                              int32_t(ax->rank));
        return 0;
    }
    return 1;
}

// 0 after an extent message.  The ranks are equal by now.
int compare_extents(const Side &y, const Side &x)
{
    const arrayinfo *ay = y.arg->ai, *ax = x.arg->ai;
    if (!is_entity(y.arg) || !ay || !ax || ay->shape_kind == SHAPE_DEFERRED) return 1;
    if (ay->shape_kind == SHAPE_ASSUMED_RANK || ax->shape_kind == SHAPE_ASSUMED_RANK) return 1;
    int rank = ay->rank < 31 ? ay->rank : 31;
    for (int k = 0; k < rank; ++k) {
        int64_t ey = known_extent(ay->dims[k]), ex = known_extent(ax->dims[k]);
        if (ey == ex) continue;
        int32_t dim = k + 1;
        if (ey < 0)
            display_error_message(MC_ERROR, 4558, y.text, y.arg, y.number, dim, x.text, x.arg, x.number, dim, ex);
        else if (ex < 0)
            display_error_message(MC_ERROR, 4557, y.text, y.arg, y.number, dim, ey, x.text, x.arg, x.number, dim);
        else
            display_error_message(MC_ERROR, 4556, y.text, y.arg, y.number, dim, ey, x.text, x.arg, x.number, dim, ex);
        return 0;
    }
    return 1;
}

// One pair; 0 after its message.  Y is not const: comparing the types may
// settle an undecided dummy procedure.
int compare_pair(Symbol *ys, Symbol *xs, const Side &y, const Side &x)
{
    bool y_label = ys->sclass == S_LABEL, x_label = xs->sclass == S_LABEL;
    if (y_label && x_label) return 1;
    if (y_label || x_label) {
        const Side &first = y_label ? y : x, &second = y_label ? x : y;
        display_error_message(MC_ERROR, 4539, first.text, first.number, second.text);
        return 0;
    }
    if (one_sided(is_procedure(ys), is_procedure(xs), 4540, y, x)) return 0;
    bool y_proc = is_procedure(ys);
    bool differ = y_proc ? wrong_proc_data_type(ys, xs) != 0
                         : !same_type_and_params(ys->type, uint32_t(ys->kind), 0, xs->type, uint32_t(xs->kind), 0);
    if (differ) {
        display_error_message(MC_ERROR, 4541, x.text, xs, x.number, describe_type_and_kind_of_symbol(xs), y.text, ys,
                              y.number, describe_type_and_kind_of_symbol(ys));
        return 0;
    }
    if (!compare_lengths(y, x)) return 0;
    if (y_proc && one_sided(is_explicit_interface_kind(ys->pkind), is_explicit_interface_kind(xs->pkind), 4544, y, x))
        return 0;
    if (one_sided(ys->eflags & EATTR_PURE, xs->eflags & EATTR_PURE, 4545, y, x)) return 0;
    if (one_sided(ys->eeflags & EEATTR_CLASS, xs->eeflags & EEATTR_CLASS, 4546, y, x)) return 0;
    if (!compare_shapes(y, x)) return 0;
    if (one_sided_attribute(ys->flags & ATTR_ALLOCATABLE, xs->flags & ATTR_ALLOCATABLE, "ALLOCATABLE", y, x)) return 0;
    if (one_sided_attribute(ys->eeflags & EEATTR_ASYNCHRONOUS, xs->eeflags & EEATTR_ASYNCHRONOUS, "ASYNCHRONOUS", y, x))
        return 0;
    if (y_proc && one_sided_attribute(procptr_has_bind_c(ys), procptr_has_bind_c(xs), "BIND(C)", y, x)) return 0;
    if (!compare_intents(y, x)) return 0;
    if (one_sided_attribute(ys->flags & ATTR_OPTIONAL, xs->flags & ATTR_OPTIONAL, "OPTIONAL", y, x)) return 0;
    bool y_pointer = y_proc ? ys->eeflags & EEATTR_PROC_POINTER : ys->flags & ATTR_POINTER;
    bool x_pointer = y_proc ? xs->eeflags & EEATTR_PROC_POINTER : xs->flags & ATTR_POINTER;
    if (one_sided_attribute(y_pointer, x_pointer, "POINTER", y, x)) return 0;
    if (y_proc && one_sided(ys->flags & ATTR_POINTER, xs->flags & ATTR_POINTER, 4786, y, x)) return 0;
    if (one_sided_attribute(ys->flags & ATTR_TARGET, xs->flags & ATTR_TARGET, "TARGET", y, x)) return 0;
    if (one_sided_attribute(ys->eflags & EATTR_VALUE, xs->eflags & EATTR_VALUE, "VALUE", y, x)) return 0;
    if (one_sided_attribute(ys->eeflags & EEATTR_VOLATILE, xs->eeflags & EEATTR_VOLATILE, "VOLATILE", y, x)) return 0;
    return compare_extents(y, x);
}

// How the argument messages name the two sides.
Stringptr left_text(const Procptr_assignment &a) { return a.lhs ? lhs_or_description(a.lhs) : a.pointer->name; }

void compare_explicit_interfaces(const Procptr_assignment &a)
{
    Stringptr left = left_text(a), right = rhs_or_description(a.rhs);
    int np = procptr_dummy_count(a.pointer_interface), nt = procptr_dummy_count(a.target_interface);
    if (np != nt) {
        char pointer_count[ARGUMENT_TEXT_SIZE], target_count[ARGUMENT_TEXT_SIZE];
        write_argument_text(pointer_count, np);
        write_argument_text(target_count, nt);
        display_error_message(MC_ERROR, 4354, left, pointer_count, right, target_count);
        return;
    }
    // The counts agree; the lists are walked together and end together
    // (a shorter list than its count ends the walk).
    Symbol_cell *yc = procptr_dummies(a.pointer_interface), *xc = procptr_dummies(a.target_interface);
    for (int32_t i = 1; yc && xc; ++i, yc = yc->next, xc = xc->next) {
        if (!compare_pair(yc->sym, xc->sym, Side{left, yc->sym, i}, Side{right, xc->sym, i})) return;
    }
}

// What a dummy of the explicit side needs an explicit interface for.
enum Need { NEED_NONE, NEED_ATTRIBUTE, NEED_ASSUMED_SHAPE, NEED_COARRAY, NEED_POLYMORPHIC, NEED_PDT };

Need explicit_interface_need(const Symbol *s, const char **attribute)
{
    bool variable = s->sclass == S_VARIABLE;
    bool pointer = is_procedure(s) ? s->eeflags & EEATTR_PROC_POINTER : s->flags & ATTR_POINTER;
    const char *attr = variable && (s->flags & ATTR_ALLOCATABLE) ? "ALLOCATABLE"
                       : s->flags & ATTR_OPTIONAL                ? "OPTIONAL"
                       : pointer                                 ? "POINTER"
                       : s->flags & ATTR_TARGET                  ? "TARGET"
                       : s->eflags & EATTR_VALUE                 ? "VALUE"
                       : s->eeflags & EEATTR_ASYNCHRONOUS        ? "ASYNCHRONOUS"
                       : s->eeflags & EEATTR_VOLATILE            ? "VOLATILE"
                                                                 : nullptr;
    if (attr) {
        *attribute = attr;
        return NEED_ATTRIBUTE;
    }
    if (variable && (s->eeflags & EEATTR_CLASS)) return NEED_POLYMORPHIC;
    if (s->coai) return NEED_COARRAY;
    if (s->ai && (assumed_shape(s->ai) || s->ai->shape_kind == SHAPE_ASSUMED_CONTIGUOUS)) return NEED_ASSUMED_SHAPE;
    if (is_derived_type_code(s->type) && symptr_to_symbolptr(s->type)->dt.type_params) return NEED_PDT;
    return NEED_NONE;
}

// The messages of one explicit side, by need: named and unnamed forms,
// for an explicit pointer and for an explicit target.
struct Need_messages {
    int pointer_named, pointer_unnamed, target_named, target_unnamed;
};
const Need_messages need_messages[] = {
    {0, 0, 0, 0},
    {5453, 5454, 5463, 5464},
    {5455, 5456, 5465, 5466},
    {5457, 5458, 5467, 5468},
    {5459, 5460, 5469, 5470},
    {5461, 5462, 5471, 5472},
};

void check_explicit_side(const Procptr_assignment &a)
{
    const Symbol *side = a.pointer_explicit ? a.pointer_interface : a.target_interface;
    bool named = a.lhs && describable(a.lhs) && describable(a.rhs);
    Stringptr lhs_text = named ? description_of(a.lhs) : 0;
    int32_t i = 1;
    for (const Symbol_cell *c = procptr_dummies(side); c; c = c->next, ++i) {
        const Symbol *arg = c->sym;
        if (arg->sclass < S_NAME) continue;
        const char *attribute = nullptr;
        Need need = explicit_interface_need(arg, &attribute);
        if (need == NEED_NONE) continue;
        const Need_messages &m = need_messages[need];
        // The trailing insertion: the attribute, or the parameterised type.
        uint64_t extra = need == NEED_ATTRIBUTE ? uint64_t(attribute)
                         : need == NEED_PDT     ? uint64_t(symptr_to_symbolptr(arg->type))
                                                : 0;
        if (!named) {
            display_error_message(MC_ERROR, a.pointer_explicit ? m.pointer_unnamed : m.target_unnamed, arg, i, extra);
        } else if (a.pointer_explicit) {
            display_error_message(MC_ERROR, m.pointer_named, a.target_text, arg, i, lhs_text, extra);
        } else {
            display_error_message(MC_ERROR, m.target_named, lhs_text, arg, i, a.target_text, extra);
        }
        return;
    }
}

} // namespace

void check_procptr_arguments(Procptr_assignment &a)
{
    if (a.pointer_explicit && a.target_explicit) compare_explicit_interfaces(a);
    else if (a.pointer_explicit || a.target_explicit) check_explicit_side(a);
}
