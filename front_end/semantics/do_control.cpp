// DO-loop control and the ASSOCIATE context.
//
// A DO control is checked in a fixed order: the variable (its type,
// rank, INTENT(IN) and PROTECTED end the check; the questionable uses
// POINTER, TARGET, COMMON, EQUIVALENCE, associate names, variables of a
// host or module and SAVEd variables of recursive procedures are noted),
// then each limit, then a constant step, then the iteration count of a
// loop whose limits are all constant INTEGER values.
//
// The iteration count (e - s + t) / t and the last and exit values are
// formed in 128 bits: every intermediate value of 64-bit limits fits
// there, and a count that does not fit 64 bits is reported as an overflow
// (DO I = 0, HUGE(0_8) runs 2^63 times; a negative step towards -2^63 the
// same), never taken for a zero count.
//
// The DO-loop stack grows (20 records, then doubling) and is never freed;
// association records are pushed for each ASSOCIATE, SELECT TYPE and
// SELECT RANK construct and popped at its end.
#include "semantics/do_control.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "openmp/openmp_uses.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

Do_loop *doloop = nullptr;
int32_t max_do_nesting = 0;
int32_t do_level = 0;
Association_record *assoc_top = nullptr;

namespace {

using Wide = __int128;

constexpr uint8_t INTENT_IN = 1;
constexpr int64_t INT64_LOW = INT64_MIN, INT64_HIGH = INT64_MAX;

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }
bool is_integer_node(Inode n) { return tree_node(n)->type == DT_INTEGER; }

Symbol *leaf_symbol(Inode n) { return ultimate_entity(symptr_to_symbolptr(SYMPTR(n))); }

// The range of an INTEGER variable's kind; false for the kinds whose
// range is not checked (INTEGER(8), REAL).
bool kind_range(uint32_t cdtype, int64_t *low, int64_t *high)
{
    switch (cdtype) {
    case CD_INTEGER1: *low = INT8_MIN, *high = INT8_MAX; return true;
    case CD_INTEGER2: *low = INT16_MIN, *high = INT16_MAX; return true;
    case CD_INTEGER4: *low = INT32_MIN, *high = INT32_MAX; return true;
    default: return false;
    }
}

bool outside_kind(uint32_t cdtype, Wide v)
{
    int64_t low = 0, high = 0;
    return kind_range(cdtype, &low, &high) && (v < low || v > high);
}

const char *type_text(const Symbol *v)
{
    if (is_derived_type_code(v->type)) return describe_type_and_type_params(v->type, uint32_t(v->kind), uint32_t(v->len));
    return describe_type_kind(v->type, v->kind, int32_t(v->cdtype));
}

void make_room_for_record()
{
    if (do_level < max_do_nesting) return;
    int32_t room = max_do_nesting == 0 ? 20 : max_do_nesting * 2;
    while (room <= do_level) room *= 2;
    auto *grown = static_cast<Do_loop *>(realloc90(doloop, uint64_t(room) * sizeof(Do_loop)));
    std::memset(grown + max_do_nesting, 0, size_t(room - max_do_nesting) * sizeof(Do_loop));
    doloop = grown;
    max_do_nesting = room;
}

// The checks that end the analysis of a DO control.
bool variable_is_refused(const Symbol *v, Inode leaf)
{
    const Tree_node *n = tree_node(leaf);
    if (n->type != DT_INTEGER && n->cdtype != CD_REAL4 && n->cdtype != CD_REAL8) {
        display_error_message(MC_ERROR, 3620, v->name);
        return true;
    }
    if (n->rank != 0) {
        display_error_message(MC_ERROR, 3621, v->name);
        return true;
    }
    bool pointer = (v->flags & ATTR_POINTER) != 0;
    if ((v->flags & ATTR_DUMMY) && !pointer && v->intent == INTENT_IN) {
        display_error_message(MC_ERROR, 3622, v->name);
        return true;
    }
    if ((v->eeflags & EEATTR_PROTECTED) && !pointer && not_within_module_id(v->scope_id)) {
        display_error_message(MC_ERROR, 3623, v->name);
        return true;
    }
    return false;
}

// A variable of the current scope, of an enclosing construct or BLOCK, or
// of the first scope around them; the unit's own name; one of its ENTRYs.
bool is_local(const Symbol *v)
{
    for (Scope *s = current_scope; s != nullptr; s = s->parent) {
        if (s->id == v->scope_id) return true;
        if (s->kind != SCOPE_CONSTRUCT && s->kind != SCOPE_BLOCK) break;
    }
    const Symbol *own = current_scope->own_symbol;
    if (own == nullptr) return false;
    return v == own || (v->sclass == S_ENTRY && v->entry.procedure == own);
}

void not_local(Symbol *v)
{
    Scope *holder = v->sclass == S_PROCEDURE ? find_scope(v) : get_scope(v->scope_id);
    if (holder->kind != SCOPE_MODULE) {
        display_error_message(MC_QUESTIONABLE, 5104, v, holder);
        return;
    }
    Stringptr local = name_in_scope(current_scope, find_symptr(v));
    if (local != v->name) display_error_message(MC_QUESTIONABLE, 5102, local, v, holder);
    else display_error_message(MC_QUESTIONABLE, 5103, v, holder);
}

// A unit whose locals may live once per activation.
bool may_recurse(const Symbol *own)
{
    if (own == nullptr || own->sclass != S_PROCEDURE) return false;
    if (own->flags & ATTR_RECURSIVE) return true;
    return recursive_option && !is_proc_kind(own, PK_MAIN) && !(own->eflags & EATTR_NO_SELF_CALL) &&
           !(own->type == DT_CHARACTER && own->len == int32_t(LEN_ASSUMED));
}

// The questionable uses of an INTEGER DO variable: at most one of them.
void note_questionable_uses(Symbol *v)
{
    if (v->flags & ATTR_POINTER) display_error_message(MC_QUESTIONABLE, 5099, v, "POINTER");
    else if (v->flags & ATTR_TARGET) display_error_message(MC_QUESTIONABLE, 5099, v, "TARGET");
    else if (v->sclass == S_VARIABLE && v->target != nullptr && v->target->sclass == S_COMMON)
        display_error_message(MC_QUESTIONABLE, 5100, v, v->target);
    else if (v->flags & ATTR_EQUIVALENCE) display_error_message(MC_QUESTIONABLE, 5101, v);
    else if ((v->eeflags & EEATTR_ASSOCIATE_NAME) || v->sclass == S_ASSOCIATE)
        display_error_message(MC_QUESTIONABLE, 5105, v);
    else if (!is_local(v)) not_local(v);
    else if ((v->flags & (ATTR_SAVE | ATTR_INITIALISED)) && may_recurse(current_scope->own_symbol))
        display_error_message(MC_QUESTIONABLE, 5290, v, current_scope);
}

// The statement of a DO statement's terminal label, 0 for a block DO (or
// a label not yet defined).
Inode terminal_statement(Inode d)
{
    Inode n = first_daughter(d);
    if (n && ntype_of(n) == N_LABEL) n = NEXT(n);
    if (n && ntype_of(n) == N_CONSTRUCT_NAME) n = NEXT(n);
    if (n == 0 || ntype_of(n) != N_LABEL_REFERENCE) return 0;
    return symptr_to_symbolptr(SYMPTR(n))->label.stmt;
}

double real_value(Inode n)
{
    switch (tree_node(n)->cdtype) {
    case CD_REAL4: return get_fscalar(n);
    case CD_REAL8: return get_dscalar(n);
    default: Panic("Bad cdtype");
    }
}

// The checks of a constant step; false when the analysis ends.
bool step_may_serve(Inode step, bool integer_variable)
{
    if (is_integer_node(step)) {
        if (get_iscalar(step) != 0) return true;
        display_error_message(MC_ERROR, 3625);
        return false;
    }
    double t = real_value(step);
    if (t == 0) display_error_message(MC_ERROR, 3625);
    else if (integer_variable && std::trunc(t) == 0) display_error_message(MC_ERROR, 3626);
    return true;
}

// The iteration count and the exit value of a loop of constant INTEGER
// limits.
void check_constant_loop(int64_t s, int64_t e, int64_t t, const Symbol *v)
{
    uint32_t k = v->cdtype;
    Wide span = Wide(e) - s;
    if (k == CD_INTEGER8 && (span < INT64_LOW || span > INT64_HIGH)) {
        display_error_message(MC_ERROR_U, 5643);
        return;
    }
    int64_t count = 0;
    if (!do_iteration_count(s, e, t, &count)) {
        display_error_message(MC_ERROR_U, 5643);
        return;
    }
    Wide n = count;
    if (outside_kind(k, n)) {
        display_error_message(MC_ERROR_U, 5644, int64_t(n), v, type_text(v));
        return;
    }
    if (n < 1) {
        display_error_message(MC_WARNING, 3627);
        return;
    }
    if (k == CD_INTEGER8) {
        Wide last = (n - 1) * t + s, after = last + t;
        if (after > INT64_HIGH || after < INT64_LOW)
            display_error_message(MC_ERROR_U, 5646, int64_t(last), t, v, type_text(v));
        return;
    }
    Wide exit = n * t + s;
    if (outside_kind(k, exit)) display_error_message(MC_ERROR_U, 5645, int64_t(exit), v, type_text(v));
}

} // namespace

bool do_iteration_count(int64_t s, int64_t e, int64_t t, int64_t *count)
{
    if (t == 0) return false;
    Wide n = (Wide(e) - s + t) / t;
    if (n < INT64_LOW || n > INT64_HIGH) return false;
    *count = int64_t(n);
    return true;
}

int do_limit_expr(Inode x, int which, Symbol *var, int implied)
{
    if (!expr(x, EXPR_ORDINARY, 0)) return 0;
    const Tree_node *n = tree_node(x);
    if (n->type != DT_INTEGER && n->cdtype != CD_REAL4 && n->cdtype != CD_REAL8) {
        display_error_message(MC_ERROR, 3615);
        return 0;
    }
    if (n->flags & NODE_FLAG_PROCEDURE) {
        display_error_message(MC_ERROR, 3616);
        return 0;
    }
    if (n->rank != 0) {
        display_error_message(MC_ERROR, 3617);
        return 0;
    }
    if ((n->flags & NODE_FLAG_POINTER) && (n->flags & NODE_FLAG_CONSTANT)) {
        display_error_message(MC_ERROR, 3618);
        return 0;
    }
    if (n->type != DT_INTEGER) {
        display_error_message(MC_DELETED, 3619);
        return 1;
    }
    if (is_constant(x)) {
        int64_t value = get_iscalar(x);
        if (outside_kind(var->cdtype, value)) {
            int number = which == 3 ? (implied ? 5001 : 4999) : (implied ? 5002 : 5000);
            display_error_message(MC_ERROR, number, value, var->name, type_text(var));
            return 0;
        }
    }
    return 1;
}

void decode_do_spec(Inode spec, int implied)
{
    Inode leaf = first_daughter(spec);
    if (OpenMP_region_nesting != 0) OpenMP_use_variable(leaf_symbol(leaf), 1);
    if (!expr(leaf, EXPR_ORDINARY, 0)) return;
    make_room_for_record();
    Symbol *v = leaf_symbol(leaf);
    doloop[do_level].variable = find_symptr(v);
    if (variable_is_refused(v, leaf)) return;
    bool integer_variable = tree_node(leaf)->type == DT_INTEGER;
    if (!integer_variable) display_error_message(MC_DELETED, 3624);
    else note_questionable_uses(v);

    Inode start = NEXT(leaf), end = start ? NEXT(start) : 0, step = end ? NEXT(end) : 0;
    if (start == 0 || end == 0) return;
    if (!do_limit_expr(start, 1, v, implied) || !do_limit_expr(end, 2, v, implied)) return;
    if (step && !do_limit_expr(step, 3, v, implied)) return;
    if (step && is_constant(step) && !step_may_serve(step, integer_variable)) return;

    bool all_integer = is_constant(start) && is_integer_node(start) && is_constant(end) && is_integer_node(end) &&
                       (step == 0 || (is_constant(step) && is_integer_node(step)));
    if (!all_integer) return;
    check_constant_loop(get_iscalar(start), get_iscalar(end), step ? get_iscalar(step) : 1, v);
}

Inode find_end_of_do_loop(Inode d)
{
    if (Inode end = terminal_statement(d)) return end;
    // A block DO: nested block DOs open before the END DO; a nested loop
    // with a terminal label is passed over up to its labelled statement.
    int64_t depth = 1;
    for (Inode at = NEXT(d); at != 0; at = NEXT(at)) {
        uint32_t t = ntype_of(at);
        if (t == N_DO_CONSTRUCT) {
            if (Inode end = terminal_statement(at)) {
                Inode p = at;
                while (p != 0 && p != end) p = NEXT(p);
                if (p != 0) at = p;
            } else {
                ++depth;
            }
        } else if (t == N_ENDDO && --depth == 0) {
            return at;
        }
    }
    return 0;
}

void push_assoc(int32_t n, Inode statement)
{
    auto *r = static_cast<Association_record *>(malloc90(sizeof(Association_record)));
    r->n_pairs = n;
    r->pairs = static_cast<Association_pair *>(malloc90(uint64_t(n > 0 ? n : 0) * sizeof(Association_pair)));
    if (n > 0) std::memset(r->pairs, 0, size_t(n) * sizeof(Association_pair));
    r->statement = statement;
    r->next = assoc_top;
    assoc_top = r;
}

void pop_assoc()
{
    Association_record *r = assoc_top;
    if (r == nullptr) return;
    assoc_top = r->next;
    std::free(r->pairs);
    std::free(r);
}

Inode get_association(Symbol *a)
{
    for (const Association_record *r = assoc_top; r; r = r->next)
        for (int32_t i = 0; i < r->n_pairs; ++i)
            if (r->pairs[i].name == a) return r->pairs[i].selector;
    Panic("Cannot find assoc $X in active ASSOCIATE", a);
}

Symbol *association_affects_do_variable(Symbol *a)
{
    // Each step moves to an older link of the chain; a chain is no longer
    // than the pairs there are.
    int64_t pairs = 0;
    for (const Association_record *r = assoc_top; r; r = r->next) pairs += r->n_pairs > 0 ? r->n_pairs : 0;
    for (int64_t step = 0; step <= pairs; ++step) {
        Inode selector = 0;
        bool found = false;
        for (const Association_record *r = assoc_top; r && !found; r = r->next)
            for (int32_t i = 0; i < r->n_pairs && !found; ++i)
                if (r->pairs[i].name == a) selector = r->pairs[i].selector, found = true;
        if (!found || selector == 0 || ntype_of(selector) != N_NAME) return nullptr;
        Symbol *s = leaf_symbol(selector);
        if (s->flags & ATTR_DECL_BIT_6) {  // the DO-variable mark
            Symptr h = find_symptr(s);
            for (int32_t l = 0; l < do_level; ++l) {
                if (doloop[l].variable == h) return s;
                for (int32_t i = 0; i < doloop[l].n_concurrent; ++i)
                    if (doloop[l].concurrent_indices[i] == h) return s;
            }
        }
        if (!(s->eeflags & EEATTR_ASSOCIATE_NAME) && s->sclass != S_ASSOCIATE) return nullptr;
        a = s;
    }
    return nullptr;
}

int occurs_in_alist(Symptr p, Inode item)
{
    for (; item != 0; item = NEXT(item)) {
        Inode object = item;
        if (ntype_of(object) == N_COARRAY_DECLARATOR) object = first_daughter(object);
        if (object && ntype_of(object) == N_DESIGNATOR_WRAPPER_146) object = first_daughter(object);
        if (object && ntype_of(object) == N_NAME && SYMPTR(object) == p) return 1;
    }
    return 0;
}

void reset_do_and_association_stacks()
{
    do_level = 0;
    while (assoc_top) pop_assoc();
}
