// The purity rules of definition and finalisation.
//
// Whether an expression designates a variable: the designator is followed
// to its base object (through elements, sections, substrings and
// component references) and the base's symbol decides.  A procedure name
// is a variable only where it stands for the function's result: inside an
// external or internal function of its own (the name leaf evaluates there
// as the result when the function has no RESULT clause), and for a module
// procedure only inside its own body or one of its internal procedures.
// Everything else, including a function reference whatever its result, is
// not a variable.
//
// Definitions: a coindexed object may not be defined in a pure unit; an
// associate name stands for its selector; a symbol may not be defined
// when it is INTENT(IN), in COMMON, a POINTER dummy of a function, or a
// variable of another unit (a BLOCK construct's variables belong to the
// unit around them).  With thread_safe, defining a SAVEd variable is
// reported too, as an error that the dusty setting softens, or as
// questionable in a unit that may recurse.
//
// Finalisation: a type's FINAL subroutine for a rank is the one whose
// first dummy has that rank, else the last ELEMENTAL one, else the last
// assumed-rank one.  Parent types are examined before components; POINTER
// components never are.  Each type's impure-finalisation rank set (a bit
// per rank with an impure FINAL subroutine) decides whether a parent or a
// component is examined at all.
#include "semantics/purity.h"

#include <algorithm>
#include <vector>

#include "core/arrayinfo.h"
#include "core/cycle_check.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

// The rows of node_is_writable_condition this test gives.
enum : int {
    NOT_A_VARIABLE = 0,
    IS_A_SUBROUTINE = 3,
    IS_A_FUNCTION = 4,
    IS_A_MODULE_FUNCTION = 5,
    IS_AN_EXTERNAL_FUNCTION = 6,
};

int refuse(const char **why, int phrase)
{
    if (why) *why = node_is_writable_condition[phrase];
    return 0;
}

bool is_subroutine_type(uint32_t type) { return type == DT_SUBROUTINE || type == DT_SUBROUTINE_2; }

// A module procedure's name stands for its result inside its own body and
// inside the internal procedures of that body.
bool inside_module_procedure(const Symbol *proc)
{
    if (current_pu == nullptr) return false;
    if (current_pu == proc) return true;
    if (!is_proc_kind(current_pu, PK_INTERNAL)) return false;
    Scope *own = find_scope(current_pu);
    return own && own->parent && own->parent->own_symbol == proc;
}

// The procedure-kind test of a function name (or of the procedure an ENTRY
// belongs to).
int function_name_is_variable(const Symbol *proc, const char **why)
{
    switch (proc->pkind) {
    case PK_EXTERNAL:
    case PK_INTERNAL:
        return 1;
    case PK_MODULE:
    case PK_SEPARATE:
        if (inside_module_procedure(proc)) return 1;
        break;
    default:
        break;
    }
    return refuse(why, proc->pkind == PK_MODULE ? IS_A_MODULE_FUNCTION : IS_AN_EXTERNAL_FUNCTION);
}

} // namespace

int node_is_variable(Inode node, const char **why)
{
    for (;;) {
        uint32_t t = tree_node(node)->ntype;
        if (t != N_ARELM && t != N_COMPONENT && t != N_SECTION && t != N_SUBSTRING) break;
        node = Inode(DOWN(node));
    }
    uint32_t t = tree_node(node)->ntype;
    if (t == N_COINDEXED) return 1;
    if (t != N_NAME) return refuse(why, NOT_A_VARIABLE);

    const Symbol *s = ultimate_entity(symptr_to_symbolptr(SYMPTR(node)));
    if (s->sclass == S_VARIABLE) return 1;
    if (s->sclass != S_ENTRY && s->sclass != S_PROCEDURE) return refuse(why, NOT_A_VARIABLE);
    if (is_subroutine_type(s->type)) return refuse(why, IS_A_SUBROUTINE);
    if (s->target != nullptr) return refuse(why, IS_A_FUNCTION);
    const Symbol *proc = s->sclass == S_ENTRY ? s->entry.procedure : s;
    if (proc == nullptr) return refuse(why, IS_AN_EXTERNAL_FUNCTION);
    return function_name_is_variable(proc, why);
}

// ---------------------------------------------------------------------------
// Definitions.

namespace {

// Classes from this one on are entities: data objects and procedures.
constexpr uint8_t FIRST_ENTITY_CLASS = S_NAME;


bool is_main_program(const Symbol *s) { return s != nullptr && is_proc_kind(s, PK_MAIN); }
bool is_function(const Symbol *s) { return !is_subroutine_type(s->type); }

// The top entry of the program-unit stack; an empty stack has none and
// counts as a unit that is neither pure nor a main program.
bool top_is_pure() { return sp >= 0 && ispure[sp] == 1; }
const Symbol *top_unit() { return sp >= 0 ? pus[sp] : nullptr; }

bool has_dummy_attribute(const Symbol *s) { return (s->flags & ATTR_DUMMY) != 0; }
bool in_common(const Symbol *v) { return v->target != nullptr && v->target->sclass == S_COMMON; }

// SAVE or an initial value, or static storage in a unit that SAVEs every
// local.
bool is_saved(const Symbol *v, const Scope *unit_scope)
{
    if (v->flags & (ATTR_SAVE | ATTR_INITIALISED)) return true;
    return v->storage_class == STG_STATIC && unit_scope != nullptr && unit_scope->save_all != 0;
}

// RECURSIVE, or (with recursive_option) anything but a main program, a
// NON_RECURSIVE unit or a CHARACTER function of assumed length.
bool may_recurse(const Symbol *p)
{
    if (p->flags & ATTR_RECURSIVE) return true;
    if (!recursive_option) return false;
    if (p->pkind == PK_MAIN || (p->eflags & EATTR_NO_SELF_CALL)) return false;
    return !(p->type == DT_CHARACTER && p->len == LEN_ASSUMED);
}

Scope *scope_with_id(uint32_t id) { return id != 0 ? get_scope(id) : nullptr; }

// The id of the first scope, from the symbol's own outward, that has an
// own symbol: the program unit a BLOCK construct's variable belongs to.
uint32_t owning_unit_scope_id(const Symbol *sym)
{
    for (Scope *s = scope_with_id(sym->scope_id); s != nullptr; s = s->parent)
        if (s->own_symbol != nullptr) return s->id;
    return sym->scope_id;
}

// The class of a thread-safety report: a unit that may recurse is only
// questionable; a module, or a unit that cannot recurse, is in error
// (softened by the dusty setting).
int thread_safe_class(const Symbol *unit)
{
    const Symbol *p = unit->sclass == S_ENTRY && unit->entry.procedure ? unit->entry.procedure : unit;
    if (p->sclass == S_MODULE || p->sclass == S_SUBMODULE) return MC_ERROR_U;
    return may_recurse(p) ? MC_QUESTIONABLE : MC_ERROR_U;
}

constexpr int DEFINED_ASSIGNMENT_FROM = 3836;
constexpr int POINTER_ASSIGNMENT_TO = 3827;

int report_definition(int msg_class, int message, const Symbol *sym, const Symbol *unit)
{
    // A defined assignment is an extension of this compiler's wherever it
    // is reported, in a pure unit or for thread safety alike.
    if (message == DEFINED_ASSIGNMENT_FROM) msg_class = MC_EXTENSION_ZUN;
    display_error_message(msg_class, message, sym->name, is_pure_unit(unit) ? "PURE" : "thread-safe", unit->name);
    return 1;
}

// The coindexed form of a definition context, with and without the text.
struct Coindexed_form {
    int context;
    int with_text, without_text;
};
constexpr Coindexed_form coindexed_forms[] = {
    {3826, 5281, 5282},  // assignment
    {3841, 5283, 5284},  // READ
    {3837, 5285, 5286},  // INTENT(OUT) actual
    {3838, 5285, 5286},  // INTENT(INOUT) actual
    {3835, 5304, 5305},  // implicit pointer assignment
    {3834, 5287, 5288},  // NULLIFY
};
constexpr int IMPLICIT_POINTER_ASSIGNMENT_FROM = 3835;
constexpr int INTENT_OUT_ACTUAL = 3837, INTENT_INOUT_ACTUAL = 3838;

// Reports a coindexed object defined in a pure unit; 1 when the context
// has a coindexed form.  The implicit pointer assignment shows the whole
// expression given, the other contexts the coindexed object.
bool report_coindexed(Inode whole, Inode coindexed, int message)
{
    for (const Coindexed_form &f : coindexed_forms) {
        if (f.context != message) continue;
        Inode shown = message == IMPLICIT_POINTER_ASSIGNMENT_FROM ? whole : coindexed;
        bool text = describable(shown) != 0;
        const char *intent = message == INTENT_OUT_ACTUAL ? "INTENT(OUT)" : "INTENT(INOUT)";
        bool argument = message == INTENT_OUT_ACTUAL || message == INTENT_INOUT_ACTUAL;
        const Symbol *unit = current_pu != nullptr ? current_pu : pus[sp];
        if (text && argument) display_error_message(MC_ERROR, f.with_text, description_of(shown), intent, unit);
        else if (text) display_error_message(MC_ERROR, f.with_text, description_of(shown), unit);
        else if (argument) display_error_message(MC_ERROR, f.without_text, intent, unit);
        else display_error_message(MC_ERROR, f.without_text, unit);
        return true;
    }
    return false;
}

// Outside a pure unit, the unit nearest the top of the stack that is no
// BLOCK construct is a main program: a main program may define anything.
bool exempt_as_main_program()
{
    for (int32_t k = sp; k >= 0; --k) {
        if (puscope[k] != nullptr && puscope[k]->kind == SCOPE_BLOCK) continue;
        return is_main_program(pus[k]);
    }
    return false;
}

bool is_associate_name(const Symbol *s)
{
    return s->sclass >= FIRST_ENTITY_CLASS && ((s->eeflags & EEATTR_ASSOCIATE_NAME) || s->sclass == S_ASSOCIATE);
}

// The associate name a construct's statement gives, when it gives one:
// "a => selector" names it; a selector that is a plain name is its own
// associate name (SELECT TYPE (x)).  0 for none.
Stringptr construct_associate_name(Inode statement)
{
    if (statement == 0) return 0;
    int64_t d = DOWN(statement);
    Inode n = d > 0 ? Inode(d) : 0;
    while (n != 0 && (tree_node(n)->ntype == N_LABEL || tree_node(n)->ntype == N_CONSTRUCT_NAME)) n = NEXT(n);
    if (n != 0 && tree_node(n)->ntype == N_ASSOCIATION) {
        int64_t a = DOWN(n);
        n = a > 0 ? Inode(a) : 0;
    }
    if (n == 0) return 0;
    uint32_t t = tree_node(n)->ntype;
    if ((t != N_NAME && t != N_ASSOCIATE_NAME) || DOWN(n) >= 0) return 0;
    return symptr_to_symbolptr(SYMPTR(n))->name;
}

// The selector an associate name stands for, newest association first;
// a record whose construct names the associate name (a SELECT TYPE or
// SELECT RANK guard's name) gives its first pair's selector.
Inode selector_of(const Symbol *name)
{
    for (const Association_record *r = assoc_top; r != nullptr; r = r->next) {
        for (int32_t k = 0; k < r->n_pairs; ++k)
            if (r->pairs[k].name == name) return r->pairs[k].selector;
        if (r->n_pairs > 0 && construct_associate_name(r->statement) == name->name) return r->pairs[0].selector;
    }
    Panic("Could not find association on stack.");
}

} // namespace

int check_pure_symbol(Symbol *sym, int message)
{
    const Symbol *unit = current_pu;
    if (!top_is_pure() && is_main_program(top_unit())) return 0;
    // No unit under analysis: nothing to judge the definition against.
    if (unit == nullptr) return 0;

    uint32_t s = sym->scope_id;
    uint32_t u = find_scope(current_pu)->id;
    bool variable = sym->sclass == S_VARIABLE;
    bool procedure_pointer = (sym->eeflags & EEATTR_PROC_POINTER) != 0;
    if ((variable || procedure_pointer) && s != u) s = owning_unit_scope_id(sym);

    bool report = false;
    if (message == POINTER_ASSIGNMENT_TO && procedure_pointer) {
        if (s == u && !(has_dummy_attribute(sym) && is_function(unit))) return 0;
        return report_definition(MC_ERROR, message, sym, unit);
    }
    if (variable) {
        report = sym->intent == 1 || in_common(sym) ||
                 ((sym->flags & ATTR_POINTER) && has_dummy_attribute(sym) && is_function(unit)) ||
                 (s != u && unit->pkind != PK_SEPARATE && !has_dummy_attribute(sym));
    } else if (sym->sclass == S_PROCEDURE) {
        report = sym != unit;
    }
    if (report) {
        if (is_pure_unit(unit)) return report_definition(MC_ERROR, message, sym, unit);
        return report_definition(thread_safe_class(unit), message, sym, unit);
    }
    // The thread-safety rule: a saved variable.
    if (!thread_safe || !variable) return 0;
    if (!is_saved(sym, find_scope(current_pu))) return 0;
    return report_definition(thread_safe_class(unit), message, sym, unit);
}

void check_pure_variable(Inode node, int message)
{
    Inode n = node;
    for (;;) {
        if (top_is_pure() && tree_node(n)->ntype == N_COINDEXED && report_coindexed(node, n, message)) return;
        int64_t d = DOWN(n);
        if (d <= 0) break;
        n = Inode(d);
    }
    if (tree_node(n)->ntype != N_NAME) return;
    if (!top_is_pure() && exempt_as_main_program()) return;
    Symbol *sym = ultimate_target(symptr_to_symbolptr(SYMPTR(n)));
    if (is_associate_name(sym)) {
        check_pure_variable(selector_of(sym), message);
        return;
    }
    check_pure_symbol(sym, message);
}

// ---------------------------------------------------------------------------
// Finalisation.

namespace {

uint32_t rank_of(const Symbol *s) { return s->ai != nullptr ? s->ai->rank : 0; }

// Bit (rank mod 32) of the type's impure-finalisation rank set, or bit 0.
bool may_finalise_impurely(const Symbol *type, uint32_t rank)
{
    uint32_t set = type->dt.impure_final_ranks;
    return (set & (1u << (rank % 32))) != 0 || (set & 1u) != 0;
}

const Symbol *first_dummy(const Symbol *f)
{
    const Symbol_cell *d = f->sclass == S_ENTRY ? f->entry.dummies : f->proc.dummies;
    return d != nullptr ? d->sym : nullptr;
}

// The type's FINAL subroutine for the rank: the first whose first dummy
// has the rank, else the last ELEMENTAL one, else the last whose first
// dummy is assumed-rank.  An item that is no procedure ends the search
// and everything after it (*stop).
const Symbol *final_for_rank(const Symbol *type, uint32_t rank, bool *stop)
{
    const Symbol *elemental = nullptr, *assumed_rank = nullptr;
    Cycle_check<Symbol_cell> circle;
    for (Symbol_cell *c = type->dt.finals; c != nullptr; c = c->next) {
        if (circle.circle(c)) Panic("FINAL subroutine list of $X runs in a circle", type);
        const Symbol *f = c->sym;
        if (f == nullptr || (f->sclass != S_PROCEDURE && f->sclass != S_ENTRY)) {
            *stop = true;
            return nullptr;
        }
        const Symbol *d = first_dummy(f);
        if (d != nullptr && d->ai != nullptr && d->ai->shape_kind == SHAPE_ASSUMED_RANK) assumed_rank = f;
        else if (d != nullptr && rank_of(d) == rank) return f;
        if (f->eflags & EATTR_ELEMENTAL) elemental = f;
    }
    return elemental != nullptr ? elemental : assumed_rank;
}

// The 1-based place of the dummy in the unit's dummy list.
int32_t dummy_position(const Symbol *unit, const Symbol *dummy)
{
    if (unit->sclass != S_PROCEDURE && unit->sclass != S_ENTRY) Panic("Not proc/entry");
    const Symbol_cell *d = unit->sclass == S_ENTRY ? unit->entry.dummies : unit->proc.dummies;
    Cycle_check<const Symbol_cell> circle;
    for (int32_t k = 1; d != nullptr; d = d->next, ++k) {
        if (circle.circle(d)) break;
        if (d->sym == dummy) return k;
    }
    Panic("Dummy not found");
}

Stringptr node_text(Inode node)
{
    return describable(node) ? description_of(node) : mkstring(operandtext[1]);
}

// One impure FINAL subroutine f found for the entity, component or node.
void report_impure_final(Symbol *e, Symbol *c, Symbol *t, Symbol *unit, Inode node, const Symbol *f, uint32_t r)
{
    if (e != nullptr && (e->sclass == S_PROCEDURE || e->sclass == S_ENTRY)) {
        display_error_message(MC_ERROR, 4730, e, unit, f, t);
        return;
    }
    if (node == 0) {
        if (e == nullptr || c == nullptr) return;
        bool own_symbol = current_scope != nullptr && current_scope->own_symbol != nullptr;
        if (has_dummy_attribute(e)) {
            int32_t k = dummy_position(unit, e);
            int pushed = push_symbol2_error_context(unit, e);
            if (c == e) display_error_message(MC_ERROR, 5368, f, e, k, unit);
            else display_error_message(MC_ERROR, 5430, f, c, e, k, unit);
            if (pushed) pop_error_context();
        } else if (c == e) {
            display_error_message(MC_ERROR, own_symbol ? 5296 : 5297, e, unit, f, t);
        } else {
            display_error_message(MC_ERROR, own_symbol ? 5298 : 5299, c, e, unit, f, t);
        }
        return;
    }
    Inode parent = UP(node);
    uint32_t statement = parent != 0 ? tree_node(parent)->ntype : 0;
    bool pure = top_is_pure();
    if (statement == N_ASSIGNMENT_STMT) {
        int32_t rank = tree_node(node)->rank;
        Stringptr text = node_text(node);
        if (pure && rank == 0) display_error_message(MC_ERROR, 4731, t, text, unit, f);
        else if (pure) display_error_message(MC_ERROR, 4732, t, rank, text, unit, f);
        else if (rank == 0) display_error_message(MC_ERROR, 5229, t, text, f);
        else display_error_message(MC_ERROR, 5230, t, rank, text, f);
    } else if (statement == N_DEALLOCATE) {
        Stringptr text = node_text(node);
        if (c != nullptr) display_error_message(MC_ERROR, 5431, text, unit, f, c, t);
        else if (pure && r == 0) display_error_message(MC_ERROR, 5220, t, text, unit, f);
        else if (pure) display_error_message(MC_ERROR, 5219, t, int32_t(r), text, unit, f);
        else if (r == 0) display_error_message(MC_ERROR, 5218, t, text, f);
        else display_error_message(MC_ERROR, 5217, t, int32_t(r), text, f);
    }
    // Under any other parent (the reference of an actual argument, for
    // one) there is nothing to report.
}

// The types being examined, outermost first: a type that contains itself
// (through an ALLOCATABLE component of its own type, or a longer cycle)
// is not examined again inside itself.
struct Final_search {
    std::vector<const Symbol *> path;

    void examine(Symbol *e, Symbol *c, Symbol *t, Symbol *unit, Inode node)
    {
        if (t == nullptr || std::find(path.begin(), path.end(), t) != path.end()) return;
        path.push_back(t);
        uint32_t r = c != nullptr ? (c->sclass >= FIRST_ENTITY_CLASS ? rank_of(c) : 0) : (node != 0 ? tree_node(node)->rank : 0);
        bool stop = false;
        const Symbol *f = final_for_rank(t, r, &stop);
        if (!stop) {
            if (f != nullptr && !is_pure_unit(f)) report_impure_final(e, c, t, unit, node, f, r);
            Symbol *parent = parent_type_of(t);
            if (parent != nullptr && may_finalise_impurely(parent, r)) examine(e, c, parent, unit, node);
            for (Symbol *d = t->dt.first_component; d != nullptr; d = d->comp.next_component) {
                if (d->sclass != S_COMPONENT || (d->flags & ATTR_POINTER) || (d->eeflags & EEATTR_PROC_POINTER)) continue;
                Symbol *dt = derived_type_of(d->type);
                if (dt != nullptr && may_finalise_impurely(dt, rank_of(d))) examine(e, d, dt, unit, node);
            }
        }
        path.pop_back();
    }
};

} // namespace

void check_type_for_final_purity(Symbol *entity, Symbol *component, Symbol *type, Symbol *unit, Inode node)
{
    Final_search search;
    search.examine(entity, component, type, unit, node);
}

void report_impure_finalisation_of_funref(Symbol *function, Inode node)
{
    uint32_t word = tree_node(node)->type;
    Symbol *type = derived_type_of(word);
    if (type == nullptr) Panic("Function reference $N is not of derived type", node);
    check_type_for_final_purity(function, nullptr, type, current_pu, node);
}

// ---------------------------------------------------------------------------
// A pure unit's own entities.

void analyse_pure_symbol_table(Scope *scope)
{
    Scope *unit_scope = scope;
    while (unit_scope != nullptr && unit_scope->kind != SCOPE_PROGRAM_UNIT) unit_scope = unit_scope->parent;
    if (unit_scope == nullptr || unit_scope->own_symbol == nullptr) return;
    Symbol *p = unit_scope->own_symbol;

    if (scope->own_symbol != nullptr && is_function(p)) {
        Symbol *r = p->target != nullptr ? p->target : p;
        Symbol *rt = derived_type_of(r->type);
        if ((r->eeflags & EEATTR_CLASS) && (r->flags & ATTR_ALLOCATABLE)) {
            display_error_message(MC_ERROR, 5211, p);
        } else if (rt != nullptr && !(r->flags & ATTR_POINTER)) {
            // The result's own rank alone: bit 0 (an impure finaliser of
            // every rank, or of scalars) does not count here.
            uint32_t q = rank_of(r);
            if (rt->dt.impure_final_ranks & (1u << (q % 32)))
                display_error_message(MC_ERROR, 5212, int32_t(q), rt, p);
        }
    }

    for (uint32_t slot = 0; slot < scope->hash_size; ++slot) {
        Symbol *v = scope->hash[slot];
        if (v == nullptr || v->sclass != S_VARIABLE || in_common(v) || v->result_of != nullptr ||
            has_dummy_attribute(v))
            continue;
        if (is_saved(v, unit_scope)) {
            if (unit_scope == scope) display_error_message(MC_ERROR, 3806, v, p);
            else display_error_message(MC_ERROR, 5300, v, p);
            continue;
        }
        Symbol *vt = derived_type_of(v->type);
        if (vt != nullptr && !(v->flags & ATTR_POINTER) && may_finalise_impurely(vt, rank_of(v)))
            check_type_for_final_purity(v, v, vt, p, 0);
    }
}
