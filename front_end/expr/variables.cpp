// Variable leaves, and the rules on variables in the restricted evaluation
// modes.
//
// A variable's leaf is a constant when its value is known: an initial value
// given by an expression in its declaration (propagated unless the
// variable may change behind the expression's back: SAVE is no obstacle,
// TARGET, POINTER, VOLATILE and their kin are), or the current value of an
// open implied-DO loop.  The rules that depend on where the variable is
// used come next: pure procedures, alternate entries, the evaluation mode,
// array declarators not yet evaluated, assumed-size arrays.  Last the leaf
// is re-pointed at the per-thread or host copy its scope records.
//
// In a declaration (mode 1), constant (2), DATA (3) or component
// declaration (5) expression a variable is "restricted" where the
// language does not let its value be used; a restricted variable is still
// allowed where it is only enquired about (a type-parameter enquiry, the
// argument of an enquiry function or of PRESENT), or where it is an initial
// data target that keeps its storage (TARGET with SAVE, in COMMON that
// counts as saved, in a module or main program).  A TARGET variable in a
// scope with a global SAVE counts as saved; an EQUIVALENCE member is judged
// by the other rules.  A COMMON member counts as saved when its block has
// the SAVE flag.
//
// Only an information file can carry a variable of a host scope (storage
// class 21) into an expression here, since nothing in this system makes the
// per-thread and host copies that replace such variables: one without a
// copy recorded is an error rather than an internal error.
#include <algorithm>
#include <iterator>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_spec.h"
#include "declarations/data_statements.h"
#include "diagnostics/diagnostics.h"
#include "arith/char_convert.h"
#include "arith/convert.h"
#include "expr/expr.h"
#include "expr/function_support.h"
#include "expr/implied_do.h"
#include "expr/leaf_handlers.h"
#include "expr/tree_queries.h"
#include "openmp/openmp_uses.h"
#include "semantics/forall_checks.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

// An initial value is propagated when, of these bits, the variable has
// exactly ATTR_HAS_INIT_NODE: initialised by an expression in its
// declaration, and none of the uses that could change it unseen.
constexpr uint32_t PROPAGATION_MASK = ATTR_SF_DUMMY | ATTR_ACTUAL_ARG | ATTR_POINTER | ATTR_DECL_BIT_6 |
    ATTR_VALUE_SET | ATTR_TARGET | ATTR_EQUIVALENCE | ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET |
    ATTR_ASSIGN_TARGET | ATTR_HAS_INIT_NODE | ATTR_INNER_REF | ATTR_IN_NAMELIST;
static_assert(PROPAGATION_MASK == 0x107930ec, "the bits that stop propagation");

Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }


bool is_dummy(const Symbol *v) { return (v->flags & ATTR_DUMMY) != 0; }

bool elemental_unit() { return current_pu != nullptr && (current_pu->eflags & EATTR_ELEMENTAL); }

// A dummy of an elemental unit that may be enquired about with a class-15
// message: neither OPTIONAL nor INTENT(OUT).
bool elemental_dummy(const Symbol *v)
{
    return elemental_unit() && is_dummy(v) && !(v->flags & ATTR_OPTIONAL) && v->intent != 2;
}

// ---------------------------------------------------------------------------
// Initial values.

// A CHARACTER length word as a length: a constant, the value of a constant
// length expression, or -1 when neither.
int32_t length_of(int64_t word)
{
    int32_t n;
    return constant_character_length(word, &n) ? n : -1;
}

bool initial_value_propagates(const Symbol *v)
{
    if (nopropagate_init_values_option || (v->flags & PROPAGATION_MASK) != ATTR_HAS_INIT_NODE) return false;
    if (v->target != nullptr || current_pu == nullptr || v->scope_id != find_scope(current_pu)->id)
        return false;
    if (is_derived_type_code(v->type) && has_a_pointer_component(symptr_to_symbolptr(v->type))) return false;
    Inode i = v->var.init;
    return i != 0 && (tree_node(i)->flags & NODE_FLAG_CONSTANT);
}

// An array variable initialised by a scalar: the value repeated for each
// element.  An element count that is not a positive number stores nothing.
void broadcast_initial_value(Symbol *v, Inode i, Inode c)
{
    int64_t n = v->ai->size;
    int64_t e = array_element_size(v);
    int64_t bytes;
    if (n <= 0 || e <= 0 || __builtin_mul_overflow(n, e, &bytes)) return;
    char *buffer = static_cast<char *>(malloc90(uint64_t(bytes)));
    store_valuep(c, buffer);
    if (v->type == DT_CHARACTER) {
        int32_t length = v->len == LEN_ASSUMED ? int32_t(tree_node(i)->length) : length_of(v->len);
        for (int64_t k = 0; k < n; ++k) new_convert_chars(i, buffer + k * e, length, v->cdtype);
    } else {
        for (int64_t k = 0; k < n; ++k) value_copy(i, buffer + k * e);
    }
}

// A CHARACTER variable of the initial value's character kind: the value
// cut or padded to the variable's length.
void character_initial_value(Symbol *v, Inode i, Inode c)
{
    int32_t il = length_of(int32_t(tree_node(i)->length));
    int32_t vl = v->len == LEN_ASSUMED ? il : length_of(v->len);
    if (vl <= 0) return;
    if (vl == il) {
        node_copy_value(i, c);
        return;
    }
    int64_t bytes = int64_t(vl) * cdtype_size(v->cdtype, uint32_t(v->kind)) * nelts_from_shape(tree_node(i)->shape);
    if (bytes <= 0) return;
    void *buffer = malloc90(uint64_t(bytes));
    new_convert_chars(i, buffer, vl, v->cdtype);
    store_valuep(c, buffer);
}

void propagate_initial_value(Leaf &l)
{
    Symbol *v = l.sym;
    Inode i = v->var.init, c = l.node;
    const Tree_node *in = tree_node(i);
    if (in->cdtype == v->cdtype && v->ai != nullptr && in->rank == 0) broadcast_initial_value(v, i, c);
    else if (in->cdtype == v->cdtype && v->type == DT_CHARACTER) character_initial_value(v, i, c);
    else if (in->cdtype == v->cdtype) node_copy_value(i, c);
    else sym_convert_value(i, c, v);
    l.constant = true;
    tree_node(c)->flags |= NODE_FLAG_CONSTANT;
}

// ---------------------------------------------------------------------------
// Alternate entries.

uint32_t entry_word_of(const Symbol *s)
{
    return s->sclass == S_ENTRY ? s->entry.entry_word : s->sclass == S_PROCEDURE ? s->proc.entry_word : 1;
}

bool in_dummy_list(const Symbol_cell *list, const Symbol *v)
{
    for (; list != nullptr; list = list->next)
        if (list->sym == v) return true;
    return false;
}

// A statement-function statement: its second daughter lists the dummies.
bool statement_function_dummy(Inode stmt, const Symbol *v)
{
    Inode name = first_daughter(stmt);
    Inode list = name != 0 ? NEXT(name) : 0;
    if (list == 0) return false;
    for (Inode d = first_daughter(list); d != 0; d = NEXT(d))
        if (tree_node(d)->ntype == N_NAME && symptr_to_symbolptr(SYMPTR(d))->name == v->name) return true;
    return false;
}

// A statement where the value of a dummy or result is taken.
bool statement_uses_value(Inode t, const Symbol *v)
{
    uint32_t type = tree_node(t)->ntype;
    return is_executable_statement(type) || (type == N_STMT_FUNCTION_STMT && !statement_function_dummy(t, v));
}

// An ENTRY statement before t (in t's list) has v in its argument list, or
// an item that is not a name.
bool dummy_in_an_earlier_entry(Inode t, const Symbol *v)
{
    for (Inode s = first_daughter(UP(t)); s != 0; s = NEXT(s)) {
        if (tree_node(s)->ntype == N_ENTRY) {
            Inode list = first_daughter(s) ? NEXT(first_daughter(s)) : 0;
            if (list != 0 && tree_node(list)->ntype == N_ARGUMENT_LIST)
                for (Inode a = first_daughter(list); a != 0; a = NEXT(a)) {
                    if (tree_node(a)->ntype != N_NAME) return true;
                    if (symptr_to_symbolptr(SYMPTR(a))->name == v->name) return true;
                }
        }
        if (s == t) break;
    }
    return false;
}

int alternate_entry_rules(Leaf &l)
{
    Symbol *v = l.sym;
    Symbol *u = current_pu;
    if (v->storage_class == STG_DUMMY && v->scope_id == find_scope(u)->id && !in_dummy_list(u->proc.dummies, v)) {
        Inode t = find_stmt(l.node);
        if (t != 0 && statement_uses_value(t, v) && !dummy_in_an_earlier_entry(t, v))
            display_error_message(MC_ERROR, 1827, v->name);
        return 1;
    }
    if (v->result_of != nullptr) {
        Inode t = find_stmt(l.node);
        Stringptr result_name = u->target != nullptr ? u->target->name : 0;
        if (t != 0 && v->name != result_name && statement_uses_value(t, v) && entry_word_of(v->result_of) == 0) {
            display_error_message(MC_ERROR, 1826, v);
            return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Replacements by per-thread and host copies.

Threadprivate_entry *replacement(Scope *scope, const Symbol *v, bool by_model)
{
    for (Threadprivate_entry *r = scope != nullptr ? scope->threadprivate : nullptr; r != nullptr; r = r->next)
        if ((by_model ? r->sym : r->ref) == v) return r;
    return nullptr;
}

int replace_by_copy(Leaf &l)
{
    Symbol *v = l.sym;
    bool threadprivate = (v->eeflags & EEATTR_THREADPRIVATE) != 0;
    Threadprivate_entry *r = replacement(current_scope, v, true);
    if (r == nullptr && !threadprivate) r = replacement(current_scope, v, false);
    if (r == nullptr) {
        Scope *own = get_scope(v->scope_id);
        if (own->kind == SCOPE_BLOCK) {
            r = replacement(own, v, true);
            if (r == nullptr && !threadprivate) r = replacement(current_scope, v, false);
        }
    }
    if (r == nullptr) {
        semerr("E: $T has no per-thread or host copy in this scope", v->name);
        return 0;
    }
    ++r->words[0];
    if (r->ref_symptr != 0) PT_set_symptr(l.node, int64_t(r->ref_symptr));
    return 1;
}

// ---------------------------------------------------------------------------
// The other rules.

bool base_of_designator(Inode leaf)
{
    uint32_t t = parent_type(leaf);
    return is_first_daughter(leaf) &&
           (t == N_ARELM || t == N_SECTION || t == N_AM || t == N_SUBSTRING || t == N_COMPONENT);
}

int assumed_size_rule(Leaf &l)
{
    const Symbol *v = l.sym;
    if (v->ai == nullptr || (v->ai->shape_kind != SHAPE_ASSUMED_SIZE && v->ai->shape_kind != SHAPE_ASSUMED_SIZE_VARIABLE))
        return 1;
    uint32_t t = parent_type(l.node);
    if (is_first_daughter(l.node) && (t == N_ARELM || t == N_SECTION)) return 1;
    if (t == N_AM || t == N_FUNCTION_REFERENCE || t == N_CALL || t == N_KEYWORD_ARGUMENT || t == N_TP_ENQUIRY)
        return 1;
    display_error_message(MC_ERROR, 3048, v->name);
    return 0;
}

void record_openmp_use(Leaf &l, bool active_ido)
{
    if (OpenMP_region_nesting == 0 || active_ido) return;
    Symbol *v = l.sym;
    if (v->flags & ATTR_SF_DUMMY) {
        Inode t = find_stmt(l.node);
        if (t != 0 && tree_node(t)->ntype == N_STMT_FUNCTION_STMT && statement_function_dummy(t, v)) return;
    }
    bool atomic = parent_type(l.node) == N_OMP_UPDATED_VARIABLE && is_first_daughter(l.node);
    int mode = OMP_USE_ORDINARY;
    if (atomic) {
        mode = OMP_USE_ATOMIC_OPERAND;
    } else if (v->flags & ATTR_DECL_BIT_6) {
        for (int32_t i = 0; i < did_sp; ++i)
            if (did_stack[i].variable == v) mode = OMP_USE_IMPLIED_DO;
        if (mode == OMP_USE_ORDINARY && active_forall_index(SYMPTR(l.node))) return;
    }
    OpenMP_use_variable(v, mode);
}

} // namespace

int variable_leaf(Leaf &l)
{
    Symbol *v = l.sym;
    if ((v->eeflags & EEATTR_VOLATILE) && is_pure_unit(current_pu)) {
        Symbol *r = current_scope == nullptr ? nullptr
                    : v->scope_id == current_scope->id ? v : find_ref(v, current_scope);
        if (r == nullptr || !(r->eflags & EATTR_ERROR_REPORTED))
            display_error_message(MC_ERROR, 5035, v, current_pu);
        if (r != nullptr) r->eflags |= EATTR_ERROR_REPORTED;
        return 0;
    }
    l.constant = false;
    if (initial_value_propagates(v)) propagate_initial_value(l);
    l.polymorphic = (v->eeflags & EEATTR_CLASS) && !l.constant;
    if (current_pu != nullptr && (current_pu->flags & ATTR_HAS_ENTRIES) && !alternate_entry_rules(l)) return 0;

    bool implied_do = false, active_ido = false;
    if ((did_sp != 0 || ac_ido_sp != 0) && !base_of_designator(l.node)) {
        implied_do = true;
        if (did_sp == 0) {
            l.constant = false;
            for (int32_t i = 0; i < ac_ido_sp; ++i)
                if (ac_ido_stack[i].variable == v) {
                    active_ido = true;
                    l.pointer = false;
                    if (ac_ido_stack[i].value_valid) {
                        store_iscalar(l.node, ac_ido_stack[i].value);
                        l.constant = true;
                    }
                    break;
                }
        } else {
            if (!evdvar(v, l.node)) return 0;
            l.constant = true;
            l.pointer = false;
        }
    }
    if (!restricted_variable_rules(l, implied_do)) return 0;
    if (!assumed_size_rule(l)) return 0;
    record_openmp_use(l, active_ido);
    if (((v->eeflags & EEATTR_THREADPRIVATE) || v->storage_class == STG_PER_THREAD) &&
        OpenMP_parallel_nesting == 0 && in_data_statement == 0 && !replace_by_copy(l))
        return 0;
    l.procedure = false;
    return leaf_epilogue(l);
}

// ---------------------------------------------------------------------------
// Variables in restricted expressions.

namespace {

Symbol *function_of(Inode reference)
{
    Inode f = first_daughter(reference);
    if (f == 0 || tree_node(f)->ntype != N_NAME) return nullptr;
    return symptr_to_symbolptr(SYMPTR(f));
}

bool is_restricted(const Leaf &l)
{
    const Symbol *v = l.sym;
    if (l.mode == EXPR_ORDINARY || l.mode == EXPR_STATEMENT_FUNCTION) return false;
    Inode up = UP(l.node);
    uint32_t pt = up == 0 ? 0 : tree_node(up)->ntype;
    if (pt == N_UNRESTRICTED_44 || pt == N_UNRESTRICTED_26) return false;
    if (pt == N_FUNCTION_REFERENCE) {
        const Symbol *f = function_of(up);
        if (f != nullptr && f->sclass == S_GENERIC) return false;
    }
    if (l.mode != EXPR_SPECIFICATION) return true;
    if (current_scope == nullptr || v->scope_id != current_scope->id || v->storage_class == STG_PER_THREAD)
        return false;
    bool dummy = is_dummy(v);
    return (elemental_unit() && dummy) || (v->flags & ATTR_OPTIONAL) || (dummy && v->intent == 2) ||
           (!dummy && v->storage_class != STG_COMMON && v->storage_class != STG_INNER_REF && !(v->flags & ATTR_EQUIV_COMMON));
}

// A CHARACTER variable whose length is not a constant.
bool length_not_constant(const Symbol *v, bool deferred_counts)
{
    if (v->len == LEN_ASSUMED || v->len == LEN_NONE || (deferred_counts && v->len == LEN_DEFERRED)) return true;
    return len_is_expression(v->len) && !(tree_node(expression_of(v->len))->flags & NODE_FLAG_CONSTANT);
}

// An initial data target keeps its storage.
bool saved_target(const Symbol *v)
{
    if (!(v->flags & ATTR_TARGET)) return false;
    if (v->flags & (ATTR_SAVE | ATTR_INITIALISED)) return true;
    if (v->target != nullptr && v->target->sclass == S_COMMON && (v->target->common.common_flags & COMMON_SAVE))
        return true;
    const Scope *s = get_scope(v->scope_id);
    if (s->kind == SCOPE_MODULE || s->kind == SCOPE_SUBMODULE) return true;
    if (s->kind == SCOPE_PROGRAM_UNIT && s->own_symbol != nullptr && s->own_symbol->pkind == PK_MAIN) return true;
    return s->save_all != 0;
}

// Whether the place of the leaf allows a restricted variable; *enquiry is
// set to the intrinsic's generic number when it is allowed through one.
bool context_allows(const Leaf &l, int32_t *enquiry)
{
    const Symbol *v = l.sym;
    Inode d = l.node;
    for (uint32_t steps = 0; steps <= TREE_MAX_NODE && base_of_designator(d) && parent_type(d) != 0; ++steps)
        d = UP(d);
    Inode p = UP(d);
    if (p != 0 && tree_node(p)->ntype == N_KEYWORD_ARGUMENT) p = UP(p);
    uint32_t t = p == 0 ? 0 : tree_node(p)->ntype;
    if (t == N_TP_ENQUIRY) return true;
    if (t == N_INIT_POINTER || t == N_STRUCTURE_CONSTRUCTOR || t == N_DATA_VALUE) return saved_target(v);
    if (t != N_FUNCTION_REFERENCE) return false;
    Inode fd = first_daughter(p);
    if (fd != 0 && tree_node(fd)->ntype == N_COMPONENT) return false;
    const Symbol *f = function_of(p);
    if (f == nullptr) return false;
    if (f->sclass == S_GENERIC) return true;
    if (is_intrinsic_proc(f)) {
        *enquiry = f->len;
        if (f->len == GENERIC_PRESENT && l.mode == EXPR_SPECIFICATION) return true;
        if (f->len == GENERIC_NULL) return !(v->type == DT_CHARACTER && length_not_constant(v, false));
        if (f->len == GENERIC_LEN && l.mode == EXPR_COMPONENT_SPEC &&
            (v->len == LEN_ASSUMED || v->len == LEN_DEFERRED || v->len == LEN_NONE || length_not_constant(v, true)))
            return false;
    }
    return nice_enquiry_function(f) != 0;
}

int mode_message(int mode)
{
    switch (mode) {
    case EXPR_SPECIFICATION: return 3044;
    case EXPR_COMPONENT_SPEC: return 3045;
    case EXPR_CONSTANT: return 3046;
    default: return 3047;
    }
}

// A variable of an array declarator still being evaluated, in a
// declaration expression.
int declarator_rule(const Leaf &l)
{
    Symbol *v = l.sym;
    if (l.mode != EXPR_SPECIFICATION || v->ai == nullptr || (v->ai->flags & AI_EVALUATED)) return 1;
    Inode up = UP(l.node);
    uint32_t t = up == 0 ? 0 : tree_node(up)->ntype;
    if (t == N_FUNCTION_REFERENCE) {
        if (Symbol *f = function_of(up)) {
            if (nice_enquiry_function(f)) return 1;
            display_error_message(MC_ERROR, 4961, v, f);
            return 0;
        }
    }
    if (t == N_TP_ENQUIRY) return 1;
    display_error_message(MC_ERROR, 4960, v);
    return 0;
}

} // namespace

int restricted_variable_rules(Leaf &l, bool implied_do)
{
    Symbol *v = l.sym;
    if (!implied_do && is_restricted(l)) {
        int32_t enquiry = 0;
        if (!context_allows(l, &enquiry)) {
            if (l.mode == EXPR_SPECIFICATION && elemental_dummy(v)) {
                display_error_message(MC_EXTENSION_F2008, 3043, v);
            } else {
                display_error_message(MC_ERROR, mode_message(l.mode), v);
                return 0;
            }
        } else if (l.mode == EXPR_SPECIFICATION && elemental_dummy(v) &&
                   (enquiry == GENERIC_LBOUND || enquiry == GENERIC_SHAPE || enquiry == GENERIC_SIZE ||
                    enquiry == GENERIC_UBOUND)) {
            display_error_message(MC_EXTENSION_F2008, 3043, v);
        }
    }
    return declarator_rule(l);
}
