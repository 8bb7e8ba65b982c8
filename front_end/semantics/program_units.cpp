// Program-unit context and purity.
//
// The program-unit stack is three parallel arrays of PU_STACK_ENTRIES
// entries and a top index; entries 0 to sp are in use and current_pu
// mirrors the top.  Pushes and pops are matched by the callers, which
// analyse one unit (and the units it contains) between them.
//
// The purity rules all start from one question, whether a procedure is
// pure by its own attributes (PURE, or ELEMENTAL without IMPURE); they
// differ in what they consult beyond it: not_pure asks the interface of a
// procedure without such attributes, impure_procref and
// impure_function_in_expr never do.

#include "semantics/program_units.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "arith/ieee_support.h"
#include "core/alloc.h"
#include "core/cycle_check.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "statements/statement_context.h"
#include "symbols/implicit.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/value_store.h"

Symbol *current_pu = nullptr;
Symbol *pus[PU_STACK_ENTRIES];
Scope *puscope[PU_STACK_ENTRIES];
int32_t ispure[PU_STACK_ENTRIES];
int32_t sp = -1;
Scope *saved_current_scope = nullptr;

namespace {

// Classes from this one on are entities that may be procedures.
constexpr uint8_t FIRST_ENTITY_CLASS = S_NAME;

bool pure_by_own_attributes(const Symbol *p)
{
    if (p->sclass < FIRST_ENTITY_CLASS) return false;
    if (p->eflags & EATTR_PURE) return true;
    return (p->eflags & EATTR_ELEMENTAL) && !(p->eflags & EATTR_IMPURE);
}

// The purity recorded for a unit on the stack.
int32_t unit_is_pure(const Symbol *u) { return u->sclass == S_PROCEDURE && pure_by_own_attributes(u); }

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(SYMPTR(n)); }

// The procedure an ENTRY belongs to; an ENTRY whose procedure is not known
// stands for itself.
Symbol *entry_holder(Symbol *p)
{
    return p->sclass == S_ENTRY && p->entry.procedure ? p->entry.procedure : p;
}

// The result of a purity rule that asks a deciding symbol: the reference's
// own symbol when the decider is no procedure-like entity or is not pure.
Symbol *impure_unless_pure(Symbol *own, const Symbol *decider)
{
    if (decider == nullptr || decider->sclass < FIRST_ENTITY_CLASS) return own;
    return pure_by_own_attributes(decider) ? nullptr : own;
}

// The defining expression of a statement function: the third daughter of
// its defining statement.
Inode statement_function_expression(const Symbol *p)
{
    const Place_cell *first = p->proc.stmtfn_defn;
    if (first == nullptr || first->node == 0) return 0;
    Inode d = first_daughter(first->node);
    for (int k = 0; d && k < 2; ++k) d = NEXT(d);
    return d;
}

} // namespace

Scope *push_current_pu(Symbol *unit)
{
    if (++sp == PU_STACK_ENTRIES) Panic("pus overflow");
    if (sp == 0) saved_current_scope = current_scope;
    pus[sp] = unit;
    current_pu = unit;
    ispure[sp] = unit_is_pure(unit);
    puscope[sp] = find_scope(unit);
    current_scope = puscope[sp];
    return current_scope;
}

Scope *pop_current_pu()
{
    if (sp < 0) Panic("pus underflow");
    pus[sp] = nullptr;
    puscope[sp] = nullptr;
    ispure[sp] = 0;
    --sp;
    if (sp >= 0) {
        current_pu = pus[sp];
        current_scope = puscope[sp];
    } else {
        current_pu = nullptr;
        current_scope = saved_current_scope;
    }
    return current_scope;
}

void reset_pu_stack()
{
    std::fill(std::begin(pus), std::end(pus), nullptr);
    std::fill(std::begin(puscope), std::end(puscope), nullptr);
    std::fill(std::begin(ispure), std::end(ispure), 0);
    sp = -1;
    saved_current_scope = nullptr;
    current_pu = nullptr;
}

namespace {

// IEEE_FEATURES names each feature by a named constant whose value is its
// code; a feature the target does not support is reported where its name
// is imported.
struct Ieee_feature {
    int message;
    bool (*supported)();
};

bool all_halting()
{
    for (int f = 1; f <= 5; ++f)
        if (!support_halting[f]) return false;
    return true;
}

const Ieee_feature ieee_features[] = {
    {3809, [] { return support_datatype_any != 0; }},        // 1 IEEE_DATATYPE
    {3810, [] { return support_subnormal_any != 0; }},       // 2 IEEE_DENORMAL
    {3811, [] { return support_divide_any != 0; }},          // 3 IEEE_DIVIDE
    {3812, all_halting},                                     // 4 IEEE_HALTING
    {3813, [] { return support_flag_any[5] != 0; }},         // 5 IEEE_INEXACT_FLAG
    {3814, [] { return support_inf_any != 0; }},             // 6 IEEE_INF
    {3815, [] { return support_flag_any[1] != 0; }},         // 7 IEEE_INVALID_FLAG
    {3816, [] { return support_NaN_any != 0; }},             // 8 IEEE_NAN
    {3817, [] { return support_rounding_all_any != 0; }},    // 9 IEEE_ROUNDING
    {3818, [] { return support_sqrt_any != 0; }},            // 10 IEEE_SQRT
    {3819, [] { return support_flag_any[4] != 0; }},         // 11 IEEE_UNDERFLOW_FLAG
    {3810, [] { return support_subnormal_any != 0; }},       // 12 IEEE_SUBNORMAL
};
constexpr int32_t IEEE_SUBNORMAL_CODE = 12;

bool every_ieee_feature_supported()
{
    for (const Ieee_feature &f : ieee_features)
        if (!f.supported()) return false;
    return true;
}

// The feature code of the module entity a rename or ONLY item names, or 0
// when it names no feature (the type IEEE_FEATURES_TYPE itself, say).  The
// code is the INTEGER in the first 4 bytes of the constant's value; a
// constant held as an INTEGER scalar keeps its value inline.
int32_t feature_code(const Symbol *e)
{
    for (int k = 0; e != nullptr && e->sclass == S_REFERENCE && k < 64; ++k) e = e->target;
    if (e == nullptr || e->sclass != S_PARAMETER || e->param.value == 0) return 0;
    Inode v = e->param.value;
    const Tree_node *n = tree_node(v);
    if (!(n->flags & NODE_FLAG_CONSTANT)) return 0;
    if (n->type == DT_INTEGER) return int32_t(get_iscalar(v));
    if (!is_derived_type_code(n->type)) return 0;
    const void *value = get_valuep(v);
    if (value == nullptr) return 0;
    int32_t code;
    std::memcpy(&code, value, sizeof code);
    return code;
}

void check_imported_features(const Use_node *u)
{
    Cycle_check<Rename> check;
    for (const Rename *r = u->renames; r != nullptr; r = r->next) {
        if (check.circle(const_cast<Rename *>(r))) Panic("Renames of a USE run in a circle");
        int32_t code = feature_code(r->entity);
        if (code == 0) continue;
        if (code < 1 || code > IEEE_SUBNORMAL_CODE) Panic("Unrecognised object in IEEE_FEATURES");
        const Ieee_feature &f = ieee_features[code - 1];
        if (!f.supported()) display_error_message(MC_ERROR, f.message);
        if (code == IEEE_SUBNORMAL_CODE)
            display_error_message(MC_EXTENSION_F2018, 5371, "IEEE_SUBNORMAL", "IEEE_FEATURES");
    }
}

// The entry checks of the modules a scope uses, made once per scope.
void check_used_modules(Scope *scope)
{
    if (scope->use_list == nullptr || (scope->flags & SCOPE_USES_CHECKED)) return;
    bool all_features_reported = false;
    Cycle_check<Use_node> check;
    for (const Use_node *u = scope->use_list; u != nullptr; u = u->next) {
        if (check.circle(const_cast<Use_node *>(u))) Panic("USE list runs in a circle");
        const Symbol *m = u->module ? u->module->own_symbol : nullptr;
        if (m == nullptr || m->sclass != S_MODULE) continue;
        if (m->mod.module_flags & MODULE_HAS_ERRORS) {
            display_error_message(MC_ERROR, 3344, m->name);
            continue;
        }
        if (!(m->mod.naming_flags & MODULE_INTRINSIC) || std::strcmp(strptr_to_charp(m->name), "IEEE_FEATURES") != 0)
            continue;
        if (!u->only) {
            if (!all_features_reported && !every_ieee_feature_supported()) {
                display_error_message(MC_ERROR, 3820);
                all_features_reported = true;
            }
        } else {
            check_imported_features(u);
        }
    }
    scope->flags |= SCOPE_USES_CHECKED;
}

} // namespace

void enter_pu(Symptr unit)
{
    // The driver reserves the entry that this fills; without it there is
    // no top entry to replace.
    if (sp < 0) Panic("enter_pu with no unit on the stack");
    Symbol *u = symptr_to_symbolptr(unit);
    pus[sp] = u;
    current_pu = u;
    ispure[sp] = unit_is_pure(u);
    puscope[sp] = find_scope(u);
    current_scope = puscope[sp];
    check_used_modules(current_scope);
    if (u->sclass == S_PROCEDURE && u->pkind == PK_INTERNAL && sp > 0 && ispure[sp - 1] && !ispure[sp])
        display_error_message(MC_ERROR, 3345, u, pus[sp - 1]);
    if (passno < 1 || passno > 3) Panic("enter_pu called during pass $I", passno);
}

namespace {

bool is_dummy_of(const Symbol *s, const Symbol *sf)
{
    Cycle_check<const Symbol_cell> check;
    for (const Symbol_cell *c = sf->proc.dummies; c != nullptr; c = c->next) {
        if (check.circle(c)) return false;
        if (c->sym == s) return true;
    }
    return false;
}

void push_reference(Symbol_cell **list, Symbol *s)
{
    auto *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *c = Symbol_cell{s, *list};
    *list = c;
}

// A procedure that is not a dummy is listed when its own code is reached
// by name from the contained procedure: an external or module procedure
// without a RESULT variable, or an EXTERNAL CHARACTER function of assumed
// or variable length that is no array.
bool procedure_is_listed(const Symbol *p)
{
    if (p->target == nullptr && (p->pkind == PK_EXTERNAL || p->pkind == PK_MODULE)) return true;
    return p->pkind == PK_IMPLICIT_EXTERNAL && p->type == DT_CHARACTER && p->len < 0 && p->ai == nullptr;
}

} // namespace

void promulgate_ireffed(Inode node, Symbol *sf)
{
    if (ntype_of(node) != N_NAME) {
        for (Inode d = first_daughter(node); d; d = NEXT(d)) promulgate_ireffed(d, sf);
        return;
    }
    Symbol *s = leaf_symbol(node);
    // With no unit under analysis nothing belongs to its scope.
    if (current_pu == nullptr || (s->flags & ATTR_INNER_REF)) return;
    if (s->scope_id != find_scope(current_pu)->id) return;
    if ((s->flags & ATTR_SF_DUMMY) && is_dummy_of(s, sf)) return;
    s->flags |= ATTR_INNER_REF;
    if (s->sclass == S_PARAMETER) return;
    if (s->sclass == S_VARIABLE && s->storage_class == STG_STATIC) {
        push_reference(&current_pu->proc.host_list2, s);
        s->storage_class = STG_STATIC_REFERENCED;
        return;
    }
    if (s->sclass == S_PROCEDURE && !(s->flags & ATTR_DUMMY) && !procedure_is_listed(s)) return;
    push_reference(&current_pu->proc.host_list1, s);
    if (s->sclass == S_VARIABLE)
        s->storage_class = s->storage_class == STG_AUTOMATIC_VARIABLE ? STG_VARIABLE_REFERENCED
                                                                      : STG_AUTOMATIC_REFERENCED;
}

Symbol *current_subprogram()
{
    if (current_pu) return current_pu;
    for (int32_t k = sp; k >= 0; --k)
        if (pus[k]) return pus[k];
    Panic("Not within any pu?");
}

int currently_within(const Symbol *unit)
{
    for (int32_t k = 0; k <= sp; ++k)
        if (pus[k] == unit) return 1;
    return 0;
}

int not_pure(Symbol *p)
{
    p = entry_holder(p);
    if (pure_by_own_attributes(p)) return 0;
    if (p->sclass != S_PROCEDURE) return 1;
    if (p->pkind == PK_INTRINSIC) {
        if (p->type != DT_SUBROUTINE) return 0;
        return p->len == GENERIC_MVBITS || p->len == GENERIC_MOVE_ALLOC ? 0 : 1;
    }
    if (p->proc.interface == 0) return 1;
    return pure_by_own_attributes(symptr_to_symbolptr(p->proc.interface)) ? 0 : 1;
}

Symbol *impure_procref(Inode r)
{
    Inode d = first_daughter(r);
    Symbol *p = nullptr;
    if (d && ntype_of(d) == N_COMPONENT) {
        Inode part = first_daughter(d) ? NEXT(first_daughter(d)) : 0;
        if (part && (ntype_of(part) == N_COMPONENT_NAME || ntype_of(part) == N_PROCEDURE_NAME))
            p = leaf_symbol(part);
    }
    if (!p) {
        if (!d || (ntype_of(d) != N_PROCEDURE_NAME && ntype_of(d) != N_NAME))
            Panic("impure_procref bad tree");
        p = leaf_symbol(d);
    }
    switch (p->sclass) {
    case S_ENTRY:
        return impure_unless_pure(p, entry_holder(p));
    case S_PROCEDURE:
        if (p->pkind == PK_INTRINSIC) return nullptr;
        if (p->pkind == PK_STMT_FN) {
            // A statement function without a recorded definition calls
            // nothing.
            Inode e = statement_function_expression(p);
            return e && impure_function_in_expr(e) ? p : nullptr;
        }
        return pure_by_own_attributes(p) ? nullptr : p;
    case S_TBP:
        return impure_unless_pure(p, p->tbp.interface ? p->tbp.interface : p->tbp.procedure);
    case S_PROC_COMPONENT:
        return impure_unless_pure(p, p->comp.interface);
    default:
        return nullptr;
    }
}

int impure_function_in_expr(Inode e)
{
    uint32_t t = ntype_of(e);
    if (t == N_FUNCTION_REFERENCE || t == N_FUNCTION_REFERENCE_2) {
        Inode d = first_daughter(e);
        if (d && ntype_of(d) == N_COMPONENT) d = first_daughter(d) ? NEXT(first_daughter(d)) : 0;
        if (!d || (ntype_of(d) != N_NAME && ntype_of(d) != N_PROCEDURE_NAME &&
                   ntype_of(d) != N_COMPONENT_NAME))
            Panic("Unexpected funref tree");
        const Symbol *f = entry_holder(leaf_symbol(d));
        bool intrinsic = f->sclass == S_PROCEDURE && f->pkind == PK_INTRINSIC;
        if (!intrinsic && (f->sclass < FIRST_ENTITY_CLASS || !pure_by_own_attributes(f))) return 1;
    }
    for (Inode d = first_daughter(e); d; d = NEXT(d))
        if (DOWN(d) > 0 && impure_function_in_expr(d)) return 1;
    return 0;
}

Symbol *function_symbol_from_tree(Inode t)
{
    if (ntype_of(t) == N_FUNCTION_REFERENCE) {
        Inode leaf = first_daughter(t);
        if (leaf && ntype_of(leaf) == N_NAME) {
            t = leaf;
            const Symbol *s = leaf_symbol(leaf);
            if (s->sclass == S_PROCEDURE && s->pkind == PK_INTRINSIC && s->len == GENERIC_NULL) {
                // NULL() names no procedure: its argument, when it has
                // one, is the designator.
                t = NEXT(leaf);
                if (t == 0) return nullptr;
                if (ntype_of(t) == N_KEYWORD_ARGUMENT) {
                    Inode k = first_daughter(t);
                    t = k ? NEXT(k) : 0;
                    if (t == 0) Panic("Bad tree for function denotation");
                }
            }
        }
    }
    if (ntype_of(t) == N_COMPONENT) {
        Inode base = first_daughter(t);
        t = base ? NEXT(base) : 0;
        if (t == 0) Panic("Bad tree for function denotation");
    }
    if (ntype_of(t) != N_NAME && ntype_of(t) != N_COMPONENT_NAME) Panic("Bad tree for function denotation");
    return leaf_symbol(t);
}

int dependent_on(uint32_t a, uint32_t b, const Dependence_cell *list)
{
    // b is reached from a through one pair or more.  Each item's pairs are
    // followed once per question: the depth-first search of every path
    // would take time exponential in the pairs on a lattice of items.
    std::unordered_set<uint32_t> expanded;
    std::vector<uint32_t> pending{a};
    while (!pending.empty()) {
        uint32_t x = pending.back();
        pending.pop_back();
        if (!expanded.insert(x).second) continue;
        for (const Dependence_cell *c = list; c; c = c->next) {
            if (c->item != x) continue;
            if (c->depends_on == b) return 1;
            pending.push_back(c->depends_on);
        }
    }
    return 0;
}

void munge_threadprivate(Scope *scope, Symbol *s, Symbol *model)
{
    auto *r = static_cast<Threadprivate_entry *>(malloc90(sizeof(Threadprivate_entry)));
    *r = Threadprivate_entry{model, s, find_symptr(s), {0, 0}, scope->threadprivate};
    scope->threadprivate = r;
    std::memcpy(static_cast<void *>(s), static_cast<const void *>(model), sizeof(Symbol));
    s->scope_id = scope->id;
    s->eeflags ^= EEATTR_THREADPRIVATE;
    s->flags &= ~(ATTR_SAVE | ATTR_INITIALISED | ATTR_HAS_INIT_NODE);
    if (s->flags & ATTR_POINTER) s->flags |= ATTR_POINTER_ASSIGNED;
    s->access = ACCESS_NONE;
    s->storage_class = STG_PER_THREAD;
    s->target = model;
}

int symbol_is_wmismatched(const Symbol *s)
{
    if (s->sclass != S_PROCEDURE || (s->pkind != PK_IMPLICIT_EXTERNAL && s->pkind != PK_INTERFACE)) return 0;
    for (const Wmismatch_name *w = wmismatch_option; w; w = w->next)
        if (w->name == s->name) return 1;
    return 0;
}

namespace {

// An external procedure known only by its references that has no type yet.
bool untyped_reference(const Symbol *s)
{
    return s->sclass == S_PROCEDURE && s->pkind == PK_IMPLICIT_EXTERNAL && !(s->flags & ATTR_EXPLICIT_TYPE);
}

} // namespace

int get_symbol_implicit_type(const Symbol *s, uint32_t *type, int32_t *kind)
{
    if (*type != DT_SUBROUTINE || !untyped_reference(s)) return 0;
    check_sym_implicit_type(s, type, kind);
    return 1;
}

int get_node_implicit_type(Inode node, uint32_t *type, int32_t *kind)
{
    if (*type != DT_SUBROUTINE || ntype_of(node) != N_NAME) return 0;
    get_symbol_implicit_type(leaf_symbol(node), type, kind);
    return 1;
}

int is_symbol_implicit_char(const Symbol *s)
{
    if (!untyped_reference(s) || s->type != DT_SUBROUTINE) return 0;
    uint32_t type = DT_SUBROUTINE;
    int32_t kind = 0;
    check_sym_implicit_type(s, &type, &kind);
    return type == DT_CHARACTER ? 1 : 0;
}
