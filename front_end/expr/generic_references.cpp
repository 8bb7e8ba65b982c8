// Function references made through a generic name: the choice of the
// specific (by generic resolution, or through the type-bound generic of
// the object), the checks of the reference against that specific, the
// result's type, rank, shape and flags, the known functions of the
// intrinsic modules, the rules of the evaluation mode, and the resolved
// form 219 that lets a second evaluation find the specific again.
//
// A resolved reference by name is 219 over a function-name leaf (215)
// naming the specific, the generic's name leaf and the actuals.  A
// type-bound one keeps its component reference first, whose daughters are
// then the object, the function-name leaf of the chosen binding and the
// binding-name leaf; resolve_tb_generic inserts that leaf and may move the
// object into the actual list, from where it is put back on every exit.
#include "expr/generic_references.h"

#include "core/arrayinfo.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "expr/evnode.h"
#include "expr/expr.h"
#include "expr/function_support.h"
#include "expr/known_functions.h"
#include "intrinsics/intrinsic_seams.h"
#include "openmp/openmp_uses.h"
#include "semantics/argument_association.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/generic_resolution.h"
#include "semantics/passed_object.h"
#include "semantics/program_units.h"
#include "statements/statement_context.h"
#include "symbols/known_codes.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"

namespace {

// One evaluation: the node, the generic named in messages, the chosen
// specific and, for a type-bound reference, the designator, the binding
// and the object moved into the actual list.
struct Generic_reference {
    Inode node = 0;
    int mode = 0;
    Symbol *generic = nullptr;    // G
    Symbol *specific = nullptr;   // P
    Symbol *binding = nullptr;    // B (type-bound, first evaluation)
    Inode designator = 0;         // the component reference of a type-bound reference
    Inode object = 0;             // the object resolve_tb_generic moved, 0 when none moved
    bool leaf_added = false;      // resolve_tb_generic added the function-name leaf now
    Inode workshare = 0;
};

Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }

// The symbol a leaf names (name, component-name and function-name
// leaves), or null.
Symbol *leaf_symbol(Inode leaf)
{
    if (leaf == 0) return nullptr;
    uint32_t t = tree_node(leaf)->ntype;
    if ((t != N_NAME && t != N_COMPONENT_NAME && t != N_PROCEDURE_NAME) || DOWN(leaf) >= 0) return nullptr;
    return symptr_to_symbolptr(SYMPTR(leaf));
}

Stringptr name_of(const Symbol *s) { return s != nullptr ? s->name : 0; }

Inode value_of(Inode actual)
{
    if (tree_node(actual)->ntype != N_KEYWORD_ARGUMENT) return actual;
    Inode k = first_daughter(actual);
    return k != 0 ? NEXT(k) : 0;
}

bool is_intrinsic(const Symbol *p) { return p->sclass == S_PROCEDURE && p->pkind == PK_INTRINSIC; }
uint8_t known_code(const Symbol *p) { return p->sclass == S_PROCEDURE ? p->proc.known_code : 0; }
bool is_elemental(const Symbol *p) { return (p->eflags & EATTR_ELEMENTAL) != 0; }
bool is_impure(const Symbol *p) { return (p->eflags & EATTR_IMPURE) != 0; }
// Pure here: an entity that is PURE, or ELEMENTAL without IMPURE.
bool is_pure(const Symbol *p)
{
    if (p == nullptr || p->sclass < S_NAME) return false;
    return (p->eflags & EATTR_PURE) != 0 || (is_elemental(p) && !is_impure(p));
}
bool assumed_length_character(const Symbol *p) { return p->type == DT_CHARACTER && p->len == -1; }

// The first actual of the reference: after the designator of a type-bound
// reference, after the generic's name leaf (and a function-name leaf
// before it) otherwise.
Inode first_actual(Inode node)
{
    Inode d = first_daughter(node);
    if (d != 0 && tree_node(d)->ntype == N_PROCEDURE_NAME) d = NEXT(d);
    return d != 0 ? NEXT(d) : 0;
}

// A second evaluation: the specific is the function-name leaf's symbol,
// the generic the symbol of the leaf after it.  A binding is followed to
// the procedure it invokes, as the first evaluation did.
void choose_resolved(Generic_reference &r)
{
    Inode d = first_daughter(r.node);
    Inode s = d;
    if (d != 0 && tree_node(d)->ntype == N_COMPONENT) {
        r.designator = d;
        s = NEXT(first_daughter(d));
    }
    if (s == 0 || tree_node(s)->ntype != N_PROCEDURE_NAME) Panic("P: Lost specific name");
    Symbol *p = leaf_symbol(s);
    r.specific = p->sclass == S_TBP ? procedure_of_specific(p) : p;
    if (Symbol *g = leaf_symbol(NEXT(s))) r.generic = g;
}

// The type-bound generic of the object: resolve_tb_generic picks the
// binding, adds its function-name leaf and moves the object where the
// PASS dummy stands; the actuals are then checked against the procedure.
int choose_type_bound(Generic_reference &r)
{
    Inode d = first_daughter(r.node);
    r.designator = d;
    Stringptr name = describable(d) ? description_of(d) : 0;
    Inode object = first_daughter(d);
    Stringptr pass = 0;
    Symbol *binding = r.generic;
    if (!resolve_tb_generic(&pass, &binding, d, object)) {
        display_error_message(MC_ERROR, 4142, r.generic);
        return 0;
    }
    r.leaf_added = true;
    if (pass != PASS_NONE && pass != 0) r.object = object;
    r.binding = binding;
    r.specific = procedure_of_specific(binding);
    r.workshare = 0;  // resolve_tb_generic has made its own WORKSHARE check
    if (name == 0) name = binding->name;
    Symbol *p = r.specific;
    Symbol_cell *dummies = p->sclass == S_ENTRY ? p->entry.dummies : p->proc.dummies;
    return check_explicit_interface(name, dummies, NEXT(d), known_code(p));
}

// The type-bound reference put back as it was: the object in its
// designator and, after a failure, without the function-name leaf this
// evaluation added (and so a plain reference again), so that the tree
// after a failed evaluation is the tree before it.
void restore_type_bound(Generic_reference &r, int result)
{
    if (r.object != 0) put_back_passed_object(r.designator, r.object);
    r.object = 0;
    if (result || !r.leaf_added) return;
    for (Inode l = first_daughter(r.designator); l != 0; l = NEXT(l)) {
        if (tree_node(l)->ntype == N_PROCEDURE_NAME) {
            PT_delete(l);
            break;
        }
    }
    PT_settype(r.node, N_FUNCTION_REFERENCE);
    r.leaf_added = false;
}

// The self-reference rule: a unit may reference itself when it is
// RECURSIVE, or when recursion is allowed by the setting and it is neither
// the main program, NON_RECURSIVE nor of assumed CHARACTER length.
bool forbidden_self_reference(const Symbol *p)
{
    if (p != current_pu) return false;
    const Symbol *q = p->sclass == S_ENTRY && p->entry.procedure != nullptr ? p->entry.procedure : p;
    if (q->flags & ATTR_RECURSIVE) return false;
    return q->pkind == PK_MAIN || recursive_option == 0 || (q->eflags & EATTR_NO_SELF_CALL) != 0 ||
           assumed_length_character(q);
}

int check_specific(const Generic_reference &r)
{
    const Symbol *p = r.specific;
    if (assumed_length_character(p)) {
        display_error_message(MC_ERROR, 3117, name_of(r.generic), p->name);
        return 0;
    }
    if (forbidden_self_reference(p)) {
        display_error_message(MC_ERROR, 3118, name_of(r.generic), p->name);
        return 0;
    }
    if (r.mode == EXPR_STATEMENT_FUNCTION && (!is_intrinsic(p) || p->sclass == S_ENTRY)) {
        display_error_message(MC_ERROR, 3119, p->name, name_of(r.generic));
        return 0;
    }
    return 1;
}

// The rank and shape of the result: an elemental reference's from its
// arguments, any other from the specific's declaration.
int result_rank(const Generic_reference &r, int32_t *rank)
{
    Symbol *p = r.specific;
    if (is_elemental(p)) return check_elemental_funref(p, r.node, rank);
    *rank = 0;
    if (p->ai == nullptr) return 1;
    if (p->ai->rank == 0) display_error_message(MC_FATAL, 3110, p->name);
    *rank = p->ai->rank;
    tree_node(r.node)->shape = shapeptr_from_symbol(p);
    return 1;
}

// The result's type: the specific's declaration, or for a result that
// takes the type of its first argument that argument's.  A reference
// without an actual for the first dummy (none given, or an OPTIONAL one
// left out) stays untyped: the argument association reports what is
// missing.
void type_result(const Generic_reference &r, int32_t rank)
{
    const Symbol *p = r.specific;
    const uint32_t t = p->type;
    if (t == DT_UNKNOWN) return;
    if (t == DT_AS_FIRST_ARGUMENT) {
        Inode a = actual_of_first_dummy(p, first_actual(r.node));
        if (a == 0) return;
        const Tree_node *v = tree_node(a);
        SET_TYPE_INFO(r.node, v->cdtype, v->type, v->kind, v->length, uint32_t(rank));
        return;
    }
    int32_t length = is_intrinsic(p) ? 0 : p->len;
    if (t == DT_CHARACTER && length < 0)
        length = length == -2 && (p->flags & ATTR_POINTER) ? -2 : -4;
    uint32_t cdtype = p->cdtype != 0 ? p->cdtype : resolve_kind(t, p->kind);
    SET_TYPE_INFO(r.node, cdtype, t, uint32_t(p->kind), uint32_t(length), uint32_t(rank));
}

void flag_result(const Generic_reference &r)
{
    const Symbol *p = r.specific;
    Tree_node *n = tree_node(r.node);
    if (p->flags & ATTR_ALLOCATABLE) n->flags |= NODE_FLAG_ALLOCATABLE;
    else if (p->flags & ATTR_POINTER) n->flags |= NODE_FLAG_POINTER;
    if (p->eeflags & EEATTR_CLASS) n->flags |= NODE_FLAG_POLYMORPHIC;
}

// The purity of the caller, and references from DO CONCURRENT.
int check_purity(const Generic_reference &r)
{
    Symbol *p = r.specific;
    if (is_intrinsic(p) || is_pure(p)) return 1;
    if (is_pure(current_pu)) {
        display_error_message(MC_ERROR, 3120, name_of(r.generic), p->name, current_pu->name);
        return 0;
    }
    if (do_concurrent_nesting != 0) {
        const char *construct = construct_name(N_DO_CONCURRENT);
        if (r.binding != nullptr)
            display_error_message(MC_ERROR, 4533, name_of(r.generic), r.binding, construct);
        else
            display_error_message(MC_ERROR, 4534, r.generic, p, construct);
        return 0;
    }
    return 1;
}

// An intrinsic specific is evaluated in the plain form (the resolved form
// is rebuilt afterwards); a known function of the intrinsic modules by its
// code.
int evaluate_intrinsic_or_known(Generic_reference &r)
{
    Symbol *p = r.specific;
    if (p->sclass != S_PROCEDURE) return 1;
    const uint8_t code = p->proc.known_code;
    if (is_intrinsic(p) || code == KNOWN_AS_INTRINSIC) {
        if (tree_node(r.node)->ntype == N_FUNCTION_REFERENCE_2) {
            Inode leaf = first_daughter(r.node);
            PT_settype(r.node, N_FUNCTION_REFERENCE);
            if (leaf != 0 && tree_node(leaf)->ntype == N_PROCEDURE_NAME) PT_delete(leaf);
        }
        return evaluate_intrinsic_function(r.node, p, r.mode, current_pu, 1) != 0;
    }
    if (code != KNOWN_NONE) return ev_known_function(r.node, p, r.generic, r.mode);
    return 1;
}

void rewrite_resolved(const Generic_reference &r)
{
    if (tree_node(r.node)->ntype == N_FUNCTION_REFERENCE_2) return;
    PT_settype(r.node, N_FUNCTION_REFERENCE_2);
    if (r.designator == 0) PT_addsub(r.node, PT_leaf(N_PROCEDURE_NAME, int64_t(find_symptr(r.specific))));
}

// Codes whose procedures are exempt from the constant- and specification-
// expression rules.
bool exempt_from_mode_rules(const Symbol *p)
{
    if (is_intrinsic(p)) return true;
    const uint8_t c = known_code(p);
    return c == KNOWN_AS_INTRINSIC || c == KNOWN_COMPILER_VERSION || c == KNOWN_COMPILER_OPTIONS ||
           (c >= KNOWN_IEEE_SUPPORT_DATATYPE && c <= KNOWN_IEEE_SUPPORT_UNDERFLOW_CONTROL);
}

// Whether the specific may appear in a specification expression.
bool specification_function(const Symbol *p)
{
    if (p->sclass == S_ENTRY && p->entry.procedure != nullptr && p->entry.procedure->pkind == PK_INTERNAL)
        return false;
    if (p->pkind == PK_INTERNAL || p->pkind == PK_INTRINSIC || p->pkind == PK_STMT_FN) return false;
    if (not_pure(const_cast<Symbol *>(p))) return false;
    const Symbol_cell *dummies = p->sclass == S_ENTRY ? p->entry.dummies : p->proc.dummies;
    for (const Symbol_cell *c = dummies; c != nullptr; c = c->next)
        if (c->sym != nullptr && c->sym->sclass == S_PROCEDURE) return false;
    return true;
}

int check_mode_rules(const Generic_reference &r)
{
    const Symbol *p = r.specific;
    if (exempt_from_mode_rules(p)) return 1;
    if (r.mode == EXPR_CONSTANT) {
        display_error_message(MC_ERROR, 3122, p, r.generic);
        return 0;
    }
    if (r.mode != EXPR_SPECIFICATION && r.mode != EXPR_COMPONENT_SPEC) return 1;
    const uint8_t c = known_code(p);
    if (c == KNOWN_C_ASSOCIATED || c == KNOWN_C_FUNLOC || c == KNOWN_C_LOC) {
        display_error_message(MC_EXTENSION_F2008, 5324, r.generic);
        return 1;
    }
    if (!specification_function(p)) {
        display_error_message(MC_ERROR, 3121, p->name, name_of(r.generic));
        return 0;
    }
    return 1;
}

// BOZ constants among the actuals of a reference by name (except those of
// the conversions that take them).
void check_boz_actuals(const Generic_reference &r)
{
    Inode d = first_daughter(r.node);
    if (d == 0 || (tree_node(d)->ntype != N_NAME && tree_node(d)->ntype != N_PROCEDURE_NAME)) return;
    const Symbol *p = r.specific;
    if (is_intrinsic(p) && (p->len == GENERIC_CMPLX || p->len == GENERIC_DBLE || p->len == GENERIC_INT ||
                            p->len == GENERIC_REAL))
        return;
    for (Inode a = first_actual(r.node); a != 0; a = NEXT(a)) {
        Inode v = value_of(a);
        if (v != 0 && tree_node(v)->type == DT_BOZ) display_error_message(MC_EXTENSION_ZUN, 4382);
    }
}

// The variable an actual designates (through component references to the
// base), when it is a variable that is not a constant; else null.
Symbol *designated_variable(Inode actual)
{
    Inode v = value_of(actual);
    for (int depth = 0; v != 0 && tree_node(v)->ntype == N_COMPONENT && depth < 100000; ++depth)
        v = first_daughter(v);
    if (v == 0 || tree_node(v)->ntype != N_NAME || (tree_node(v)->flags & NODE_FLAG_CONSTANT)) return nullptr;
    Symbol *s = leaf_symbol(v);
    return s != nullptr && s->sclass == S_VARIABLE ? s : nullptr;
}

bool in_common(const Symbol *v)
{
    return v->storage_class == STG_COMMON || v->storage_class == STG_INNER_REF ||
           (v->flags & ATTR_EQUIV_COMMON) != 0;
}

// A dummy that is neither OPTIONAL nor INTENT(OUT).
bool plain_dummy(const Symbol *v) { return (v->flags & ATTR_DUMMY) && !(v->flags & ATTR_OPTIONAL) && v->intent != 2; }

// The variables of a specification expression that need no check.
bool accepted_in_specification(const Symbol *v)
{
    if (current_scope == nullptr || v->scope_id != current_scope->id) return true;
    if (plain_dummy(v) && !(current_pu != nullptr && is_elemental(current_pu))) return true;
    return !(v->flags & ATTR_DUMMY) && in_common(v);
}

// The actuals the variable rules walk: those of a reference by name; of a
// type-bound reference every explicit actual, the object moved among them
// being the designator's and not an argument the source wrote.
int check_variables(const Generic_reference &r)
{
    const int mode = r.mode;
    if (mode != EXPR_SPECIFICATION && mode != EXPR_CONSTANT && mode != EXPR_DATA &&
        mode != EXPR_COMPONENT_SPEC)
        return 1;
    const Symbol *p = r.specific;
    for (Inode a = first_actual(r.node); a != 0; a = NEXT(a)) {
        if (r.object != 0 && (a == r.object || value_of(a) == r.object)) continue;
        Symbol *v = designated_variable(a);
        if (v == nullptr) continue;
        if (mode == EXPR_SPECIFICATION && accepted_in_specification(v)) continue;
        bool bad = is_intrinsic(p) && p->len == GENERIC_NULL ? v->type == DT_CHARACTER && v->len < 0
                                                             : !nice_enquiry_function(p);
        if (mode == EXPR_SPECIFICATION && current_pu != nullptr && is_elemental(current_pu) && plain_dummy(v)) {
            bool bounds = is_intrinsic(p) && (p->len == GENERIC_LBOUND || p->len == GENERIC_SHAPE ||
                                              p->len == GENERIC_SIZE || p->len == GENERIC_UBOUND);
            if (bad || bounds) display_error_message(MC_EXTENSION_F2008, 3043, v);
            continue;
        }
        if (!bad) continue;
        int number = mode == EXPR_SPECIFICATION ? 3044
                     : mode == EXPR_COMPONENT_SPEC ? 3045
                     : mode == EXPR_CONSTANT ? 3046 : 3047;
        display_error_message(MC_ERROR, number, v);
        return 0;
    }
    return 1;
}

// A reference within a WORKSHARE construct: only intrinsic and pure
// elemental specifics.
int check_workshare(const Generic_reference &r)
{
    const Symbol *p = r.specific;
    if (r.workshare == 0 || is_intrinsic(p) || (is_elemental(p) && !is_impure(p))) return 1;
    const char *construct = construct_name(int(tree_node(r.workshare)->ntype));
    display_error_message(MC_ERROR, is_elemental(p) ? 4935 : 4936, r.generic, p, construct);
    return 0;
}

// Everything after the choice of the specific, up to the variable rules.
int evaluate_against_specific(Generic_reference &r)
{
    if (!check_specific(r)) return 0;
    int32_t rank = 0;
    if (!result_rank(r, &rank)) return 0;
    type_result(r, rank);
    flag_result(r);
    if (!check_purity(r)) return 0;
    if (!evaluate_intrinsic_or_known(r)) return 0;
    rewrite_resolved(r);
    if (!check_mode_rules(r)) return 0;
    check_boz_actuals(r);
    return check_variables(r);
}

} // namespace

int evfgen(Inode reference, Symbol *generic, int mode)
{
    Generic_reference r;
    r.node = reference;
    r.mode = mode;
    r.workshare = OpenMP_workshare_region_node;
    Inode d = first_daughter(reference);
    r.generic = generic != nullptr ? generic : leaf_symbol(d);
    if (tree_node(reference)->ntype == N_FUNCTION_REFERENCE_2) {
        r.generic = generic;
        choose_resolved(r);
        if (r.generic == nullptr) r.generic = r.specific;
    } else if (d != 0 && tree_node(d)->ntype == N_COMPONENT) {
        int chosen = choose_type_bound(r);
        if (!chosen) {
            restore_type_bound(r, 0);
            return 0;
        }
    } else {
        Symbol *g = r.generic;
        if (g == nullptr) Panic("P: Lost specific name");
        const bool silent = g->sclass == S_GENERIC && g->gen.dtype != nullptr;
        const int errors = ypnerr_();
        Symbol *p = find_generic(g, reference, first_actual(reference), silent ? 0 : 1);
        if (!silent) {
            if (ypnerr_() != errors || p == nullptr) return 0;
        } else if (p == nullptr) {
            PT_settype(reference, N_STRUCTURE_CONSTRUCTOR);
            return evnode(reference, mode);
        } else if (!is_intrinsic(p)) {
            // An intrinsic found by the silent search has been checked by
            // the intrinsic's own argument rules; it is evaluated below.
            Symbol_cell *dummies = p->sclass == S_ENTRY ? p->entry.dummies : p->proc.dummies;
            if (!check_explicit_interface(p->name, dummies, first_actual(reference), known_code(p))) return 0;
        }
        r.specific = p;
    }
    int result = evaluate_against_specific(r);
    if (r.designator != 0) restore_type_bound(r, result);
    if (!result) return 0;
    return check_workshare(r);
}
