// The dummy arguments of a procedure given for a procedure pointer
// component, compared with those of the component's interface.
//
// The two dummy lists are walked together, pair by pair; each pair is
// compared row by row in a fixed order.  A mismatch is an error that
// never refuses the value: most end the whole walk, a few (BIND(C) of a
// dummy procedure, OPTIONAL) let the comparison go on with the next row.
// The message texts are written from one side or the other: the side that
// has what the other lacks comes first.
#include "expr/constructor_checks.h"

#include <initializer_list>

#include "core/arrayinfo.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "semantics/procedure_comparisons.h"
#include "semantics/type_compatibility.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

// One pair under comparison, with what every message inserts.
struct Pair {
    const Symbol *type;       // the constructed type
    const Symbol *component;
    Stringptr value_name;
    const Symbol *pd;         // the interface's dummy
    const Symbol *vd;         // the value's dummy
    int32_t n;                // its position, from 1
};

// What a row found: nothing, a mismatch after which the walk goes on, or
// one that ends it.
enum class Row { same, go_on, stop };

// A mismatch of the component's side (it has, the value lacks) or of the
// value's side, for the messages that name an attribute word.
Row attribute(const Pair &p, bool pd_has, bool vd_has, const char *word, Row after)
{
    if (pd_has == vd_has) return Row::same;
    if (pd_has) display_error_message(MC_ERROR, 5658, p.type, p.component, p.pd, p.n, word, p.n, p.vd, p.value_name);
    else display_error_message(MC_ERROR, 5659, p.type, p.value_name, p.vd, p.n, word, p.n, p.pd, p.component);
    return after;
}

// The same for a message pair without a word: `pd_number` when the
// component's side has it, `vd_number` when the value's does.
Row sided(const Pair &p, bool pd_has, bool vd_has, int pd_number, int vd_number)
{
    if (pd_has == vd_has) return Row::same;
    if (pd_has) display_error_message(MC_ERROR, pd_number, p.type, p.component, p.pd, p.n, p.n, p.vd, p.value_name);
    else display_error_message(MC_ERROR, vd_number, p.type, p.value_name, p.vd, p.n, p.n, p.pd, p.component);
    return Row::stop;
}

bool is_procedure(const Symbol *s) { return s->sclass == S_PROCEDURE; }
bool is_array(const Symbol *s) { return s->ai != nullptr; }
bool assumed_shape(const Symbol *s) { return s->ai->shape_kind == SHAPE_ASSUMED || s->ai->shape_kind == SHAPE_ASSUMED_VARIABLE; }
bool assumed_size(const Symbol *s) { return s->ai->shape_kind == SHAPE_ASSUMED_SIZE || s->ai->shape_kind == SHAPE_ASSUMED_SIZE_VARIABLE; }

const char *type_text(const Symbol *s)
{
    if (type_is_derived(s->type)) return describe_type_and_type_params(s->type, uint32_t(s->kind), uint32_t(s->len));
    return describe_type_kind(s->type, s->kind, int32_t(s->cdtype));
}

const char *intent_word(uint8_t intent) { return intent == 1 ? "IN" : intent == 2 ? "OUT" : "INOUT"; }

// The interface's dummy's length: 0 unless it is a CHARACTER entity; a
// length expression that is a constant INTEGER scalar is taken by value.
int64_t interface_length(const Symbol *pd)
{
    if (pd->sclass < S_NAME || pd->type != DT_CHARACTER) return 0;
    if (!len_is_expression(pd->len)) return pd->len;
    const Tree_node *e = tree_node(expression_of(pd->len));
    if (e->type == DT_INTEGER && (e->flags & NODE_FLAG_CONSTANT) && e->rank == 0 && !(e->flags & NODE_FLAG_PROCEDURE))
        return get_iscalar(expression_of(pd->len));
    return pd->len;
}

Row lengths(const Pair &p)
{
    int64_t pl = interface_length(p.pd), vl = p.vd->len;
    if (pl >= 0 && vl >= 0) {
        if (pl == vl) return Row::same;
        display_error_message(MC_ERROR, 5667, p.type, p.component, p.pd, p.n, pl, p.n, p.vd, p.value_name, vl);
        return Row::stop;
    }
    for (int64_t code : {LEN_ASSUMED, LEN_DEFERRED}) {
        const char *word = code == LEN_ASSUMED ? "*" : ":";
        if ((pl == code) == (vl == code)) continue;
        if (pl == code) display_error_message(MC_ERROR, 5669, p.type, p.component, p.pd, p.n, word, p.n, p.vd, p.value_name);
        else display_error_message(MC_ERROR, 5668, p.type, p.value_name, p.vd, p.n, word, p.n, p.pd, p.component);
        return Row::stop;
    }
    return Row::same;
}

Row intents(const Pair &p)
{
    if (p.pd->intent == p.vd->intent) return Row::same;
    if (p.pd->intent == 0)
        display_error_message(MC_ERROR, 5681, p.type, p.component, p.pd, p.n, p.n, p.vd, p.value_name,
                              intent_word(p.vd->intent));
    else if (p.vd->intent == 0)
        display_error_message(MC_ERROR, 5682, p.type, p.component, p.pd, p.n, intent_word(p.pd->intent), p.n, p.vd,
                              p.value_name);
    else
        display_error_message(MC_ERROR, 5683, p.type, p.component, p.pd, p.n, intent_word(p.pd->intent), p.n, p.vd,
                              p.value_name, intent_word(p.vd->intent));
    return Row::stop;
}

bool has_bind_c(const Symbol *s) { return s->sclass == S_PROCEDURE && s->proc.bind_name != 0; }

// The rows for one pair; true when the walk is to stop.
bool compare_pair(const Pair &p)
{
    const Symbol *pd = p.pd, *vd = p.vd;
    bool pd_label = pd->sclass == S_LABEL, vd_label = vd->sclass == S_LABEL;
    if (pd_label && vd_label) return false;
    if (pd_label != vd_label) {
        if (pd_label) display_error_message(MC_ERROR, 5662, p.type, p.component, p.n, p.value_name);
        else display_error_message(MC_ERROR, 5663, p.type, p.value_name, p.n, p.component);
        return true;
    }
    if (sided(p, is_procedure(pd), is_procedure(vd), 5665, 5664) == Row::stop) return true;
    bool type_differs = is_procedure(pd) && is_procedure(vd)
        ? wrong_proc_data_type(const_cast<Symbol *>(pd), const_cast<Symbol *>(vd)) != 0
        : !same_data_type(pd->type, uint32_t(pd->kind), vd->type, uint32_t(vd->kind));
    if (type_differs) {
        display_error_message(MC_ERROR, 5666, p.type, p.component, pd, p.n, type_text(pd), p.n, vd, p.value_name,
                              type_text(vd));
        return true;
    }
    if (vd->type == DT_CHARACTER && lengths(p) == Row::stop) return true;
    bool vd_procedure = is_procedure(vd);
    if (vd_procedure &&
        sided(p, pd->pkind == PK_INTERFACE, vd->pkind == PK_INTERFACE, 5671, 5670) == Row::stop)
        return true;
    if (sided(p, pd->eflags & EATTR_PURE, vd->eflags & EATTR_PURE, 5661, 5660) == Row::stop) return true;
    if (sided(p, pd->eeflags & EEATTR_CLASS, vd->eeflags & EEATTR_CLASS, 5672, 5673) == Row::stop) return true;
    if (is_array(pd) != is_array(vd)) {
        int number = is_array(pd) ? 5674 : 5675;
        display_error_message(MC_ERROR, number, p.type, p.component, pd, p.n, p.n, vd, p.value_name);
        return true;
    }
    if (is_array(pd)) {
        if (sided(p, assumed_shape(pd), assumed_shape(vd), 5676, 5677) == Row::stop) return true;
        if (pd->ai->rank != vd->ai->rank) {
            display_error_message(MC_ERROR, 5678, p.type, p.component, pd, p.n, int32_t(pd->ai->rank), p.n, vd,
                                  p.value_name, int32_t(vd->ai->rank));
            return true;
        }
        if (sided(p, assumed_size(pd), assumed_size(vd), 5679, 5680) == Row::stop) return true;
    }
    if (attribute(p, pd->flags & ATTR_ALLOCATABLE, vd->flags & ATTR_ALLOCATABLE, "ALLOCATABLE", Row::stop) == Row::stop)
        return true;
    if (attribute(p, pd->eeflags & EEATTR_ASYNCHRONOUS, vd->eeflags & EEATTR_ASYNCHRONOUS, "ASYNCHRONOUS",
                  Row::stop) == Row::stop)
        return true;
    if (vd_procedure) attribute(p, has_bind_c(pd), has_bind_c(vd), "BIND(C)", Row::go_on);
    if (intents(p) == Row::stop) return true;
    attribute(p, pd->flags & ATTR_OPTIONAL, vd->flags & ATTR_OPTIONAL, "OPTIONAL", Row::go_on);
    // A variable is a pointer by its POINTER attribute, a procedure by its
    // procedure pointer attribute; the interface's side is judged by its
    // own class.
    bool vd_pointer = vd->sclass == S_VARIABLE ? (vd->flags & ATTR_POINTER) : (vd->eeflags & EEATTR_PROC_POINTER);
    bool pd_pointer = is_procedure(pd) ? (pd->eeflags & EEATTR_PROC_POINTER) : (pd->flags & ATTR_POINTER);
    if (attribute(p, pd_pointer, vd_pointer, "POINTER", Row::stop) == Row::stop) return true;
    if (vd_procedure && sided(p, pd->flags & ATTR_POINTER, vd->flags & ATTR_POINTER, 5684, 5685) == Row::stop)
        return true;
    if (attribute(p, pd->flags & ATTR_TARGET, vd->flags & ATTR_TARGET, "TARGET", Row::stop) == Row::stop) return true;
    if (attribute(p, pd->eflags & EATTR_VALUE, vd->eflags & EATTR_VALUE, "VALUE", Row::stop) == Row::stop) return true;
    return attribute(p, pd->eeflags & EEATTR_VOLATILE, vd->eeflags & EEATTR_VOLATILE, "VOLATILE", Row::stop) ==
           Row::stop;
}

const Symbol_cell *dummies_of(const Symbol *s)
{
    return s->sclass == S_ENTRY ? s->entry.dummies : s->sclass == S_PROCEDURE ? s->proc.dummies : nullptr;
}

} // namespace

void compare_procedure_component_dummies(const Symbol *type, const Symbol *component, const Symbol *interface,
                                         const Symbol *value_procedure, Stringptr value_name)
{
    const Symbol_cell *pc = dummies_of(interface), *vc = dummies_of(value_procedure);
    // The lists hold at most as many dummies as a 16-bit count can name.
    for (int32_t n = 1; pc != nullptr && vc != nullptr && n <= 65535; pc = pc->next, vc = vc->next, ++n)
        if (compare_pair(Pair{type, component, value_name, pc->sym, vc->sym, n})) return;
}
