// The choice of a user-defined derived-type input/output procedure for a
// type and one kind of transfer: the type's own binding first, then the
// generic interfaces of the scopes from the current one outwards, a local
// interface weighed against the ones USE makes visible; and the search of
// a type's subcomponents for one.
#include "semantics/defined_io.h"

#include <vector>

#include "core/cycle_check.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/generic_matching.h"
#include "semantics/operator_interfaces.h"
#include "semantics/program_units.h"
#include "semantics/type_compatibility.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"

namespace {

// The first specific of the generic whose procedure's first dummy (the
// value transferred) accepts the type; length parameters are not
// compared.
Symbol *applying_specific(Symbol *generic, uint32_t type, uint32_t kind)
{
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = generic->gen.specifics; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Specifics of $X run in a circle", generic);
        if (c->sym == nullptr) continue;
        Symbol *p = procedure_of_specific(c->sym);
        if (p == nullptr) continue;
        const Symbol_cell *dummies = p->sclass == S_PROCEDURE ? p->proc.dummies
                                     : p->sclass == S_ENTRY   ? p->entry.dummies
                                                              : nullptr;
        if (dummies == nullptr || dummies->sym == nullptr) continue;
        const Symbol *d = dummies->sym;
        if (type_and_params_compatible(d->type, uint32_t(d->kind), 0, type, kind, 0)) return c->sym;
    }
    return nullptr;
}

Symbol *type_bound_defio(uint32_t type, uint32_t kind, Stringptr name)
{
    if (!is_derived_type_code(type)) return nullptr;
    Symbol *t = derived_type_of(type);
    if (t == nullptr || t->sclass != S_TYPE) return nullptr;
    // Without a unit under analysis only PUBLIC bindings are reachable,
    // as from the global scope, which lies in no module.
    Symbol *unit = current_pu != nullptr ? current_pu : global_scope != nullptr ? global_scope->own_symbol : nullptr;
    if (unit == nullptr) return nullptr;
    Symbol *binding = lookup_tb_operator(unit, t, name);
    return binding != nullptr ? applying_specific(binding, type, kind) : nullptr;
}

// The same external procedure reached through a local interface body and
// through a USE-reached one.
bool same_external_twice(const Symbol *local, const Symbol *used)
{
    if (local->sclass != S_PROCEDURE || used->sclass != S_PROCEDURE) return false;
    if (local->proc.bind_name != used->proc.bind_name) return false;
    if (local->proc.bind_name == 0 && local->name != used->name) return false;
    return local->pkind == PK_INTERFACE && used->pkind == PK_INTERFACE && !(local->flags & ATTR_DUMMY);
}

void report_two_specifics(Symbol *local, Symbol *used, Stringptr name, uint32_t type, uint32_t kind, uint32_t len)
{
    if (same_external_twice(local, used)) {
        display_error_message(MC_ERROR_U, 5652, local, name, get_scope(local->scope_id), get_scope(used->scope_id));
        return;
    }
    const char *text = describe_type_and_type_params(type, kind, len);
    display_error_message(MC_ERROR, local->name == used->name ? 5650 : 5651, local, used, name, text);
}

// The generic interfaces of the scopes from the current one outwards.
Symbol *interface_defio(uint32_t type, uint32_t kind, uint32_t len, Stringptr name)
{
    uint32_t steps = 0;
    for (Scope *s = current_scope; s != nullptr; s = s->parent) {
        if (++steps > scope_number + 1) Panic("Host scopes run in a circle");
        Symbol *generic = find_in_scope(name, S_GENERIC, s, 0, 0);
        Symbol *local = generic != nullptr && generic->sclass == S_GENERIC ? applying_specific(generic, type, kind)
                                                                            : nullptr;
        if (s->use_list == nullptr) {
            if (local != nullptr) return local;
            continue;
        }
        Symbol *used = find_defio_in_use(s->use_list, name, type, kind, len);
        if (local == nullptr && used == nullptr) continue;
        if (local == nullptr) return used;
        if (used != nullptr && used != local) report_two_specifics(local, used, name, type, kind, len);
        return local;
    }
    return nullptr;
}

// The types on the path of the subcomponent walk: a type met again
// (possible only in damaged information) ends that branch.
int dtio_below(Symbol *type, Stringptr name, std::vector<const Symbol *> &path)
{
    if (type == nullptr || type->sclass != S_TYPE) return 0;
    for (const Symbol *t : path)
        if (t == type) return 0;
    path.push_back(type);
    int found = 0;
    if (type->dt.parent_type != 0 && dtio_below(symptr_to_symbolptr(type->dt.parent_type), name, path)) found = 1;
    uint32_t steps = 0;
    for (Symbol *c = type->dt.first_component; !found && c != nullptr; c = c->comp.next_component) {
        if (++steps > n_symbols) Panic("Components of $X run in a circle", type);
        if (c->sclass != S_COMPONENT || !is_derived_type_code(c->type)) continue;
        if (c->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) continue;
        if (resolve_defio(c->type, uint32_t(c->kind), uint32_t(c->len), name) != nullptr) found = 1;
        else if (dtio_below(derived_type_of(c->type), name, path)) found = 1;
    }
    path.pop_back();
    return found;
}

} // namespace

Symbol *resolve_defio(uint32_t type, uint32_t kind, uint32_t len, Stringptr name)
{
    Symbol *bound = type_bound_defio(type, kind, name);
    if (bound != nullptr) return bound;
    return interface_defio(type, kind, len, name);
}

Symbol *resolve_defio_node(Inode node, Stringptr name)
{
    const Tree_node *n = tree_node(node);
    return resolve_defio(n->type, n->kind, n->length, name);
}

int has_a_dtio_subcomponent(Symbol *type, Stringptr name)
{
    std::vector<const Symbol *> path;
    return dtio_below(type, name, path);
}
