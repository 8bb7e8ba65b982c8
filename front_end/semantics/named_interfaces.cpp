// Completion of procedures declared with a named interface: the result
// characteristics, dummy list and attributes taken from the ultimate
// interface, the scope that sees what the interface sees, the dummies of a
// specific intrinsic interface, the check that an interface does not depend
// on its entity, the hidden procedures that carry the interfaces of
// specific intrinsics, and whether a name may serve as an interface.
#include "semantics/named_interfaces.h"

#include <unordered_set>
#include <vector>

#include "core/alloc.h"
#include "core/cycle_check.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/specific_names.h"
#include "semantics/program_units.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scopes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/type_declarations.h"
#include "symbols/use_index.h"
#include "types/kinds.h"

namespace {

constexpr uint8_t INTENT_IN = 1;

// What a function returning a procedure pointer, or the function a RESULT
// variable belongs to, takes of the interface besides its result type.
constexpr uint32_t RESULT_BITS = ATTR_POINTER | ATTR_ALLOCATABLE;
// The attributes an entity takes from its ultimate interface, ORed in.
constexpr uint32_t INHERITED_FLAGS = ATTR_POINTER | ATTR_ALLOCATABLE | ATTR_RECURSIVE | ATTR_DECL_BIT_26;
constexpr uint32_t INHERITED_EFLAGS =
    EATTR_PURE | EATTR_ELEMENTAL | EATTR_NO_SELF_CALL | EATTR_DECL_BIT_24 | EATTR_IMPURE;
constexpr uint32_t INHERITED_EEFLAGS = EEATTR_CLASS | EEATTR_RETURNS_PROC_PTR | EEATTR_CURRENT_LAYOUT;
static_assert(INHERITED_FLAGS == 0x4000c20 && INHERITED_EFLAGS == 0x81003800 &&
              INHERITED_EEFLAGS == 0x4000090, "the words the information files carry");

bool is_proc_or_entry(const Symbol *s) { return s->sclass == S_PROCEDURE || s->sclass == S_ENTRY; }

Symbol_cell *dummies_of(const Symbol *s)
{
    return s->sclass == S_ENTRY ? s->entry.dummies : s->proc.dummies;
}

bool has_bind_c(const Symbol *s)
{
    return (s->sclass == S_ENTRY ? s->entry.bind_name : s->proc.bind_name) != 0;
}

// The symbol an interface field names.  A name that reaches its
// interface through USE or host association is a reference: the entity
// it stands for is the interface.
Symbol *named_by(Symptr interface) { return ultimate_target(symptr_to_symbolptr(interface)); }

void take_result_type(Symbol *to, const Symbol *from)
{
    to->cdtype = from->cdtype;
    to->type = from->type;
    to->kind = from->kind;
    to->len = from->len;
    to->ai = from->ai;
}

void take_result(Symbol *to, const Symbol *from)
{
    take_result_type(to, from);
    to->flags |= from->flags & RESULT_BITS;
}

// The end of the chain of named interfaces that starts at the entity's
// interface field: the first symbol that is not a procedure naming an
// interface of its own (a function returning a procedure pointer names
// the interface of its result, and ends the chain).  A chain longer than
// the symbols in the store runs in a circle.
Symbol *ultimate_interface(Symbol *entity)
{
    Symbol *ni = named_by(entity->proc.interface);
    uint32_t steps = 0;
    while (ni->sclass == S_PROCEDURE && (ni->eeflags & EEATTR_RETURNS_PROC_PTR) == 0 &&
           ni->proc.interface != 0) {
        if (++steps > n_symbols) Panic("Named interface chain of $X runs in a circle", entity);
        ni = named_by(ni->proc.interface);
    }
    return ni;
}

// The dummies of a specific intrinsic's argument list, declared in the
// current scope (the entity's own).  They are made directly, not through
// the checks of a source argument list: a keyword that is also the
// entity's name (PROCEDURE(DSQRT) :: X) is no clash here.  The list starts
// empty whatever count the entity had been given.
void declare_intrinsic_dummies(Symbol *entity, const Specific_name_list &list)
{
    entity->proc.dummies = nullptr;
    entity->proc.n_dummies = 0;
    Symbol_cell **tail = &entity->proc.dummies;
    for (int32_t k = 0; k < list.count; ++k) {
        const Specific_argument &a = list.arguments[k];
        Symbol *d = nullptr;
        create_new_symbol(nullptr, &d, mkstring(a.keyword), S_VARIABLE, current_scope);
        d->type = specific_argument_type(a.cdtype);
        d->kind = 0;
        d->cdtype = resolve_kind(d->type, 0);
        if (d->type == DT_CHARACTER) d->len = int32_t(LEN_ASSUMED);
        d->intent = INTENT_IN;
        d->flags |= ATTR_DUMMY | ATTR_EXPLICIT_TYPE;
        d->storage_class = STG_DUMMY;
        Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *c = Symbol_cell{d, nullptr};
        *tail = c;
        tail = &c->next;
        ++entity->proc.n_dummies;
    }
}

// A specific intrinsic as interface: a PURE procedure with an explicit
// interface, typed as the intrinsic's own symbol is (lookup_intrinsic
// leaves its cdtype 0: it is taken from the type and KIND then), with the
// dummies of the intrinsic's list.
void complete_from_intrinsic(Symbol *entity, const Symbol *ni)
{
    entity->pkind = PK_INTERFACE;
    entity->type = ni->type;
    entity->kind = ni->kind;
    entity->cdtype = ni->cdtype != 0 ? ni->cdtype : resolve_kind(ni->type, ni->kind);
    entity->eflags |= EATTR_PURE;
    const Specific_name_list *list = specific_name_list(ni->proc.intrinsic_index);
    if (list == nullptr) Panic("Intrinsic index $I not found", int32_t(ni->proc.intrinsic_index));
    declare_intrinsic_dummies(entity, *list);
}

// The scope of the interface, or null when it has none (a procedure only
// named so far, or read without a body).  An ENTRY's scope is made after
// the ENTRY is declared in its procedure's scope.
Scope *scope_of_interface(const Symbol *ni)
{
    if (ni->sclass == S_PROCEDURE)
        return ni->proc.own_scope_id != 0 ? get_scope(ni->proc.own_scope_id) : nullptr;
    for (uint32_t id = ni->scope_id; id != 0 && id <= scope_number; ++id)
        if (get_scope(id)->own_symbol == ni) return get_scope(id);
    return nullptr;
}

// Names seen from the entity resolve as they do from its interface: the
// scope takes the interface scope's host, with the depth that host gives,
// and borrows its USE and IMPORT lists, which stay that scope's to free
// and to check.
void see_what_interface_sees(Scope *s, const Scope *from)
{
    if (from->parent != nullptr) {
        s->parent = from->parent;
        s->depth = from->parent->depth + 1;
    }
    s->use_list = from->use_list;
    s->imports = from->imports;
    s->flags |= SCOPE_BORROWED_LISTS;
    note_use_lists_changed();
}

void complete_from_procedure(Symbol *entity, Symbol *ni, Symbol *interface)
{
    if (ni->sclass == S_PROCEDURE) {
        entity->proc.n_dummies = ni->proc.n_dummies;
        entity->proc.dummies = ni->proc.dummies;
    } else if (ni->sclass == S_ENTRY) {
        entity->proc.n_dummies = ni->entry.n_dummies;
        entity->proc.dummies = ni->entry.dummies;
    } else {
        Panic("Bad interface $X class $I", ni, int32_t(ni->sclass));
    }
    check_for_recursive_named_interface(entity, ni, interface != nullptr ? interface : ni);
    take_result_type(entity, ni);
    if ((ni->eeflags & EEATTR_RETURNS_PROC_PTR) && entity != current_pu &&
        (current_pu == nullptr || entity != result_variable(current_pu)))
        entity->eflags |= EATTR_INTERFACE_RETURNS_PROC_PTR;
    entity->flags |= ni->flags & INHERITED_FLAGS;
    entity->eflags |= ni->eflags & INHERITED_EFLAGS;
    entity->eeflags |= ni->eeflags & INHERITED_EEFLAGS;
    if (entity->proc.bind_name == 0 && has_bind_c(ni)) entity->proc.bind_name = BIND_C_DEFAULT_NAME;
    if (Scope *from = scope_of_interface(ni)) see_what_interface_sees(current_scope, from);
}

} // namespace

void decode_named_interface(Symbol *entity, Symbol *interface)
{
    if (entity->sclass != S_PROCEDURE || entity->proc.interface == 0)
        Panic("$X has no named interface", entity);
    Symbol *written = interface != nullptr ? ultimate_target(interface) : nullptr;
    if (entity->eeflags & EEATTR_RETURNS_PROC_PTR) {
        // The interface is that of the function's result.
        if (written == nullptr) return;
        take_result(entity, written);
        if (entity->result_of != nullptr) take_result(entity->result_of, written);
        return;
    }
    if (entity->result_of != nullptr && written != nullptr) take_result(entity->result_of, written);

    Symbol *ni = ultimate_interface(entity);
    begin_completion_scope();
    name_scope(entity);
    if (is_intrinsic_proc(ni)) complete_from_intrinsic(entity, ni);
    else complete_from_procedure(entity, ni, interface);
    end_nonnested_scope();
}

void check_for_recursive_named_interface(Symbol *entity, Symbol *ni, Symbol *top)
{
    // One level of the walk: an interface and the next of its dummies.
    struct Level {
        Symbol *ni;
        Symbol_cell *next;
        Cycle_check<Symbol_cell> check;
    };
    std::vector<Level> levels;
    // Interfaces already examined are not walked again: a circle of
    // interfaces that passes neither through the entity nor through the
    // interface of the level where it closes then ends.
    std::unordered_set<const Symbol *> examined;
    auto enter = [&](Symbol *n) {
        if (!is_proc_or_entry(n)) Panic("Bad ni class of $X?", n);
        examined.insert(n);
        levels.push_back(Level{n, dummies_of(n), {}});
    };
    enter(ni);
    while (!levels.empty()) {
        Level &l = levels.back();
        Symbol_cell *c = l.next;
        if (c == nullptr) {
            levels.pop_back();
            continue;
        }
        if (l.check.circle(c)) Panic("Dummy arguments of $X run in a circle", l.ni);
        l.next = c->next;
        Symbol *here = l.ni;
        Symbol *d = c->sym;
        if (d == entity) {
            display_error_message(MC_ERROR, 4847, top, entity, entity, here);
            levels.pop_back();
            continue;
        }
        if (d == nullptr || d->sclass != S_PROCEDURE || d->proc.interface == 0) continue;
        Symbol *n = named_by(d->proc.interface);
        if (n == entity || n == here) {
            if (n == here || top == here) display_error_message(MC_ERROR, 4846, top, entity, entity);
            else display_error_message(MC_ERROR, 4847, top, entity, entity, here);
            levels.pop_back();
            continue;
        }
        if (examined.count(n) == 0) enter(n);
    }
}

Symbol *build_intrinsic_interface(Symbol *intrinsic)
{
    Symbol *h = symptr_to_symbolptr(create_hidden_intrinsic(intrinsic->proc.intrinsic_index));
    if (h->proc.dummies != nullptr) {
        // Built before in this scope; declaring it again made it an
        // intrinsic once more.
        h->pkind = PK_INTERFACE;
        return h;
    }
    h->proc.interface = find_symptr(intrinsic);
    h->eeflags |= EEATTR_ABSTRACT;
    decode_named_interface(h, nullptr);
    return h;
}

int check_symbol_for_use_as_interface(Symbol *s)
{
    if (s->sclass == S_ENTRY) return 1;
    if (s->sclass != S_PROCEDURE) Panic("Interface not a procedure?");
    if (is_explicit_interface_kind(s->pkind)) return 1;
    if (s->pkind != PK_INTRINSIC) {
        display_error_message(MC_ERROR, 4223, s);
        return 0;
    }
    if (s->proc.intrinsic_index == 0) {
        display_error_message(MC_ERROR, 4221, s);
        return 0;
    }
    uint32_t type = 0;
    int32_t kind = 0;
    set_specific_intrinsic_type(s, &type, &kind);
    if (type == DT_ERROR) {
        if (kind == 0) display_error_message(MC_ERROR, 4222, s);
        return 0;
    }
    s->cdtype = resolve_kind(type, kind);
    return 1;
}
