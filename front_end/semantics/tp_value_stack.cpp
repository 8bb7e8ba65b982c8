// The type-parameter value stack.
//
// Layout: tpvstack points at the top vector; each vector is one malloc90
// record {entries, capacity, count, previous} whose entry array starts
// with room for 8 and doubles.  Invariants: the stack is last-in first-out,
// a lookup reads the top vector only, and an empty vector has no entry
// array.  The stack is a linked list rather than a growing array because
// an establishment nests inside the layout of another (a component of
// parameterised type laid out while its enclosing type is established),
// and the outer vector must stay where its entries are.
#include "semantics/tp_value_stack.h"

#include <cstdlib>

#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/instance_evaluation.h"
#include "semantics/type_rules.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_params.h"
#include "types/value_store.h"

Tp_value_vector *tpvstack = nullptr;

namespace {

constexpr int32_t FIRST_CAPACITY = 8;

void add_entry(Tp_value_vector *v, const Tp_value_entry &e)
{
    if (v->count == v->capacity) {
        int32_t n = v->capacity == 0 ? FIRST_CAPACITY : v->capacity * 2;
        v->entries = static_cast<Tp_value_entry *>(realloc90(v->entries, uint64_t(n) * sizeof(Tp_value_entry)));
        v->capacity = n;
    }
    v->entries[v->count++] = e;
}

void put_slot(int64_t *dtp, int32_t slot, int64_t value)
{
    if (dtp != nullptr && slot >= 2 && slot < dtp[1]) dtp[slot] = value;
}

// The entry of a KIND parameter, the j-th of the instance's KIND handle.
Tp_value_entry kind_entry(Symbol *p, uint32_t kpp, int32_t j, bool *all_known, bool *kind_exprs)
{
    Tp_value_entry e{p, TP_VALUE_NOT_KNOWN, 0, 0, p->cdtype};
    if (kpp == 0 || j > number_of_kind_params(kpp)) {
        // A handle with fewer values than the type has KIND parameters
        // knows nothing of the others.
        e.code = TP_NO_VALUE;
        *all_known = false;
    } else if (known_kind_param(kpp, j)) {
        e.value = get_kind_param(kpp, j);
        if (p->tparam.kind_dtpi != 0) *kind_exprs = true;
    } else {
        e.code = int32_t(kind_param_expr(kpp, j));
        *all_known = false;
    }
    return e;
}

Tp_value_entry len_entry(Symbol *p, uint32_t lpp, int32_t i, bool *kind_exprs)
{
    Tp_value_entry e{p, TP_VALUE_NOT_KNOWN, 0, 0, p->cdtype};
    Len_param l = get_len_param(lpp, i);
    if (l.code == LEN_EXPRESSION) e.code = int32_t(Inode(l.value));
    else if (l.code == LEN_CONSTANT) e.value = l.value;
    else if (l.code == 0) Panic("Undefined len param value");
    else e.value = TP_VALUE_ASSUMED_OR_DEFERRED, e.code = l.code;
    if (p->tparam.kind_dtpi != 0) *kind_exprs = true;
    return e;
}

// The kinds of the parameters' own INTEGER types given by expressions of
// the KIND parameters, in declaration order, each once.
void resolve_parameter_kinds(Tp_value_vector *v, const Symbol *type, int64_t *dtp)
{
    for (;;) {
        Tp_value_entry *next = nullptr;
        for (int32_t i = 0; i < v->count; ++i) {
            Tp_value_entry &e = v->entries[i];
            if (e.parameter->tparam.kind_dtpi == 0 || e.resolved_kind != 0) continue;
            if (next == nullptr || e.parameter->tparam.decl_node < next->parameter->tparam.decl_node) next = &e;
        }
        if (next == nullptr) return;
        int64_t k = 0;
        if (integer_for_instance(next->parameter->tparam.kind_expr, EXPR_CONSTANT, type, &k) !=
            EVALUATION_CONSTANT)
            return;
        uint32_t code = k > 0 && k <= INT32_MAX ? resolve_kind(DT_INTEGER, int32_t(k)) : 0;
        if (code == 0) {
            semerr("E: Invalid kind value $V for kind of type parameter $X", k, next->parameter);
            return;
        }
        put_slot(dtp, next->parameter->tparam.kind_dtpi, k);
        next->cdtype = code;
        next->resolved_kind = int32_t(k);
    }
}

// The j-th KIND parameter of a type's list and its position in the list
// (from 1); null when the list holds fewer.
Symbol *kind_parameter(const Symbol *type, int32_t j, int32_t *position)
{
    int32_t n = 0, at = 0;
    for (const Symbol_cell *c = type->dt.type_params; c != nullptr; c = c->next) {
        ++at;
        if (c->sym != nullptr && c->sym->tparam.param_kind == TP_KIND && ++n == j) {
            *position = at;
            return c->sym;
        }
    }
    return nullptr;
}

// The value of the j-th KIND value of a component's handle for the
// instance; 0 after 4853 when it is not constant.
bool component_kind_value(Symbol *component, const Symbol *d, uint32_t k, int32_t j, int64_t *value)
{
    if (known_kind_param(k, j)) {
        *value = get_kind_param(k, j);
        return true;
    }
    Evaluation e = integer_for_instance(kind_param_expr(k, j), EXPR_CONSTANT, component->comp.owner, value);
    if (e == EVALUATION_CONSTANT) return true;
    if (e == EVALUATION_NOT_CONSTANT) {
        // The value belongs to the j-th KIND parameter of the component's
        // own type, which names it with its place in that type's list.
        int32_t position = 0;
        Symbol *p = kind_parameter(d, j, &position);
        if (p == nullptr) Panic("Lost k tp $I", j - 1);
        display_error_message(MC_ERROR, 4853, p->name, position, d);
    }
    return false;
}

} // namespace

void establish_type_param_values(Symbol *type, uint32_t kpp, uint32_t lpp, int64_t *dtp)
{
    if (dtp != nullptr) {
        int64_t words = dtp_vector_length(type);
        for (int64_t i = 0; i < words; ++i) dtp[i] = 0;
        dtp[0] = DTP_MARK;
        dtp[1] = words;
    }
    Tp_value_vector *v = static_cast<Tp_value_vector *>(malloc90(sizeof(Tp_value_vector)));
    *v = Tp_value_vector{nullptr, 0, 0, tpvstack};
    bool all_known = true, kind_exprs = false;
    int32_t j = 0, i = 0;
    for (const Symbol_cell *c = type->dt.type_params; c != nullptr; c = c->next) {
        Symbol *p = c->sym;
        if (p == nullptr || p->sclass != S_TYPE_PARAM) continue;
        if (p->tparam.param_kind == TP_KIND) {
            Tp_value_entry e = kind_entry(p, kpp, ++j, &all_known, &kind_exprs);
            put_slot(dtp, p->tparam.dtpi, e.value);
            add_entry(v, e);
        } else if (lpp != 0) {
            Tp_value_entry e = len_entry(p, lpp, ++i, &kind_exprs);
            put_slot(dtp, p->tparam.dtpi, e.value);
            add_entry(v, e);
        }
    }
    tpvstack = v;
    if (all_known && kind_exprs) resolve_parameter_kinds(v, type, dtp);
}

int get_type_parameter_value(const Symbol *parameter, int64_t *value)
{
    if (tpvstack == nullptr) return 0;
    for (int32_t i = 0; i < tpvstack->count; ++i) {
        const Tp_value_entry &e = tpvstack->entries[i];
        if (e.parameter != parameter) continue;
        if (e.code == int32_t(LEN_ASSUMED) || e.code == int32_t(LEN_DEFERRED)) {
            *value = e.code;
            return 0;
        }
        // A KIND parameter without a value is not known (its value word is
        // the sentinel, not a value).
        if (e.code == TP_NO_VALUE) {
            *value = TP_VALUE_NOT_KNOWN;
            return 0;
        }
        if (e.code == 0) {
            *value = e.value;
            return 1;
        }
        Inode n = Inode(uint32_t(e.code));
        if (tree_node(n)->flags & NODE_FLAG_CONSTANT) {
            *value = get_iscalar(n);
            return 1;
        }
        *value = TP_VALUE_NOT_KNOWN;
        return 0;
    }
    *value = TP_VALUE_NOT_KNOWN;
    return 0;
}

void unestablish_type_param_values()
{
    if (tpvstack == nullptr) Panic("unestablish_type_param_values not established");
    Tp_value_vector *previous = tpvstack->previous;
    if (tpvstack->count != 0) std::free(tpvstack->entries);
    std::free(tpvstack);
    tpvstack = previous;
}

int eval_component_type_params(Symbol *component, uint32_t *kpp_out, uint32_t *lpp_out)
{
    uint32_t k = uint32_t(component->kind), l = uint32_t(component->len);
    bool character = component->type == DT_CHARACTER;
    if (character && len_is_expression(component->len)) {
        Inode n = expression_of(component->len);
        if (constant_scalar_integer(n)) l = uint32_t(len_word(get_iscalar(n)));
    }
    // Only a component of derived type has handles: the KIND word of one of
    // intrinsic type is a KIND number, or minus its kind expression.
    const Symbol *d = type_is_derived(component->type) ? symptr_to_symbolptr(component->type) : nullptr;
    if (d != nullptr && k != 0 && !all_kind_params_known(k)) {
        int32_t n = d != nullptr ? d->dt.n_kind_params : 0;
        if (n == 0 || component->comp.kdtpi == 0) Panic("cnkp/kdtpi inconsistent with akpk?");
        Kind_param *values = static_cast<Kind_param *>(malloc90(uint64_t(n) * sizeof(Kind_param)));
        bool all = true;
        for (int32_t j = 1; j <= n; ++j) {
            int64_t value = 0;
            if (component_kind_value(component, d, k, j, &value)) values[j - 1] = Kind_param{0, value};
            else all = false;
        }
        if (!all) {
            std::free(values);
            return 0;
        }
        k = new_kind_params(n, values);
    }
    if (!character && l != 0 && d != nullptr && !constant_len_params(l)) {
        int32_t m = d->dt.n_len_params;
        Len_param *values = static_cast<Len_param *>(malloc90(uint64_t(m > 0 ? m : 1) * sizeof(Len_param)));
        bool changed = false;
        for (int32_t i = 1; i <= m; ++i) {
            values[i - 1] = get_len_param(l, i);
            if (values[i - 1].code != LEN_EXPRESSION) continue;
            int64_t value = 0;
            if (integer_for_instance(Inode(values[i - 1].value), EXPR_COMPONENT_SPEC, component->comp.owner,
                                     &value) == EVALUATION_CONSTANT) {
                values[i - 1] = Len_param{LEN_CONSTANT, value};
                changed = true;
            }
        }
        if (changed) l = new_len_params(m, values);
        else std::free(values);
    }
    *kpp_out = k;
    *lpp_out = l;
    return 1;
}
