// Leaves of named entities that are, or can be made, constants: named
// constants, components, implied-DO variables and type parameters; and
// components named by their text, which trees read from information files
// hold because a component cannot be known before the object's type is.
//
// A named constant takes its value from its value image (or, for a scalar
// without one, from its value node), or is refused while its definition is
// not complete: an enquiry about it (KIND, SIZE, LEN ...) is accepted, a
// use before the definition is reported once per use, a use of a constant
// already reported fails silently (the error mark).
//
// A component given as text is looked up in the type of the object it is a
// component of; on an object of intrinsic type it can only be a type-
// parameter enquiry (x%KIND) or a complex part (z%RE, z%IM), and the
// enclosing node is rewritten to say so.  A component name with no
// component reference above it (a loaded tree is a root of its own, so the
// walk would run off its top) is an error, and so is one whose object is
// no named object.
#include <algorithm>
#include <iterator>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_spec.h"
#include "declarations/data_statements.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "expr/function_support.h"
#include "expr/implied_do.h"
#include "expr/leaf_handlers.h"
#include "expr/tree_queries.h"
#include "openmp/openmp_uses.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/tp_value_stack.h"
#include "semantics/type_compatibility.h"
#include "symbols/symbol_lookup.h"
#include "symbols/intrinsic_names.h"
#include "symbols/name_entry.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

uint32_t node_number(Inode n) { return Inode_checked_INDEX(n); }

Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }

// The intrinsic a function reference names by its first daughter, when it
// names one; its generic number in *generic.
const Symbol *intrinsic_called(Inode reference, int32_t *generic)
{
    Inode f = first_daughter(reference);
    if (f == 0 || tree_node(f)->ntype != N_NAME) return nullptr;
    const Symbol *s = symptr_to_symbolptr(SYMPTR(f));
    if (!is_intrinsic_proc(s)) return nullptr;
    *generic = s->len;
    return s;
}

// The procedure a function reference names by a name leaf, or null.
Symbol *procedure_named_first(Inode reference)
{
    Inode f = first_daughter(reference);
    if (f == 0 || tree_node(f)->ntype != N_NAME) return nullptr;
    return symptr_to_symbolptr(SYMPTR(f));
}

void set_error_mark(Symbol *s) { s->eflags |= EATTR_ERROR_REPORTED; }

// ---------------------------------------------------------------------------
// Named constants.

constexpr int32_t type_enquiries[] = {
    GENERIC_BIT_SIZE, GENERIC_DIGITS, GENERIC_EPSILON, GENERIC_HUGE, GENERIC_KIND,
    GENERIC_MAXEXPONENT, GENERIC_MINEXPONENT, GENERIC_PRECISION, GENERIC_RADIX, GENERIC_RANGE,
    GENERIC_TINY, GENERIC_NEW_LINE};
constexpr int32_t shape_enquiries[] = {GENERIC_LBOUND, GENERIC_SHAPE, GENERIC_SIZE, GENERIC_UBOUND};

template <size_t N>
bool among(const int32_t (&table)[N], int32_t v)
{
    return std::find(std::begin(table), std::end(table), v) != std::end(table);
}

// A named constant whose definition is not complete, as the argument of an
// intrinsic enquiry: 1 accepted, 0 refused (after a message), -1 not such
// an argument.
int enquiry_on_incomplete_parameter(Leaf &l)
{
    Inode up = UP(l.node);
    int32_t g = 0;
    if (up == 0 || tree_node(up)->ntype != N_FUNCTION_REFERENCE || !intrinsic_called(up, &g)) return -1;
    const Symbol *s = l.sym;
    bool assumed_length = s->len == LEN_ASSUMED;
    bool declarator_complete = s->ai == nullptr || (s->ai->flags & AI_EVALUATED);
    if (among(type_enquiries, g)) return 1;
    if (g == GENERIC_LEN || g == GENERIC_STORAGE_SIZE) {
        if (!assumed_length) return 1;
        display_error_message(MC_ERROR, 3039, s->name);
        return 0;
    }
    if (among(shape_enquiries, g)) {
        if (declarator_complete) return 1;
        display_error_message(MC_ERROR, 3038, s->name);
        return 0;
    }
    return -1;
}

int incomplete_parameter(Leaf &l, Inode value)
{
    switch (enquiry_on_incomplete_parameter(l)) {
    case 1: return leaf_not_constant(l);
    case 0: return 0;
    default: break;
    }
    // A value node made before the leaf is a definition that failed, and
    // was reported then.
    if (node_number(value) < node_number(l.node)) return 0;
    if (current_pu != nullptr && l.sym->scope_id == find_scope(current_pu)->id)
        display_error_message(MC_ERROR, 3040, l.sym->name);
    return 0;
}

} // namespace

int parameter_leaf(Leaf &l)
{
    Symbol *s = l.sym;
    Inode value = s->param.value;
    if (value == 0) display_error_message(MC_FATAL, 3037, s->name);
    if (s->eflags & EATTR_ERROR_REPORTED) return 0;
    if (l.type == DT_CHARACTER) {
        if (l.length == LEN_DEFERRED) {
            display_error_message(MC_ERROR, 4435, s);
            set_error_mark(s);
            return 0;
        }
        if (len_is_expression(l.length)) {
            const Tree_node *n = tree_node(expression_of(l.length));
            if (n->type != DT_UNKNOWN && !(n->flags & NODE_FLAG_CONSTANT)) {
                display_error_message(MC_ERROR, 3537, s);
                set_error_mark(s);
                return 0;
            }
        }
    }
    if (l.cdtype == 0) {
        if (kind_is_expression(l.kind) && node_number(expression_of(l.kind)) > node_number(l.node))
            display_error_message(MC_ERROR, 4610, s);
        return 0;
    }
    const Tree_node *v = tree_node(value);
    if (!(v->flags & NODE_FLAG_CONSTANT)) return incomplete_parameter(l, value);

    if (v->cdtype != s->cdtype && !types_conform(s->type, uint32_t(s->kind), v->type, v->kind)) return 0;
    if ((v->rank != 0 && s->ai == nullptr) || (v->flags & NODE_FLAG_POINTER)) return 0;
    if (l.type == DT_CHARACTER && l.length == LEN_ASSUMED) l.length = int32_t(v->length);
    bool scalar_intrinsic = s->ai == nullptr && !is_derived_type_code(l.type) && l.type != DT_CHARACTER;
    if (scalar_intrinsic) {
        leaf_constant(l);  // the attributes the value is read by
        // A scalar whose storage size was below one byte when it was read
        // has no image: its value node holds the value.
        if (s->param.value_copy != nullptr) store_value_from_pointer(s->param.value_copy, l.node);
        else node_copy_value(value, l.node);
    } else if (s->param.value_copy != nullptr) {
        store_valuep_borrowed(l.node, s->param.value_copy);
    }
    return leaf_constant(l);
}

int component_leaf(Leaf &l)
{
    l.constant = l.procedure = false;
    l.polymorphic = (l.sym->eeflags & EEATTR_CLASS) != 0;
    return leaf_epilogue(l);
}

int implied_do_variable_leaf(Leaf &l)
{
    Symbol *s = l.sym;
    if (did_sp == 0 && ac_ido_sp == 0) {
        // Only a tree read from a file can name one outside its loop.
        semerr("E: Implied-DO variable $T used outside its implied DO", s->name);
        return 0;
    }
    l.constant = false;
    if (did_sp != 0) {
        if (!evdvar(s, l.node)) return 0;
        l.constant = true;
    } else {
        for (int32_t i = 0; i < ac_ido_sp; ++i)
            if (ac_ido_stack[i].variable == s) {
                if (ac_ido_stack[i].value_valid) {
                    store_iscalar(l.node, ac_ido_stack[i].value);
                    l.constant = true;
                }
                break;
            }
    }
    if (OpenMP_region_nesting != 0) {
        OpenMP_use_variable(s, OMP_USE_IMPLIED_DO);
    } else if (s->eeflags & EEATTR_THREADPRIVATE) {
        Threadprivate_entry *r = current_scope->threadprivate;
        while (r != nullptr && r->sym != s) r = r->next;
        if (r == nullptr) Panic("P: OMP TP var $X not found in $P", s, current_scope->own_symbol);
        ++r->words[0];
        if (r->ref_symptr != 0) PT_set_symptr(l.node, int64_t(r->ref_symptr));
    }
    l.polymorphic = l.procedure = false;
    return leaf_epilogue(l);
}

int type_parameter_leaf(Leaf &l)
{
    Symbol *s = l.sym;
    if (l.mode == EXPR_CONSTANT && s->cdtype == 0) {
        display_error_message(MC_ERROR, 5485, s);
        return 0;
    }
    Inode up = UP(l.node);
    if (up != 0 && tree_node(up)->ntype == N_TP_ENQUIRY) return leaf_not_constant(l);
    if (l.mode == EXPR_CONSTANT && s->tparam.param_kind == TP_LEN) {
        Symbol *f = up != 0 && tree_node(up)->ntype == N_FUNCTION_REFERENCE ? procedure_named_first(up)
                                                                             : nullptr;
        if (f == nullptr || !nice_enquiry_function(f)) {
            display_error_message(MC_ERROR, 4985, s);
            return 0;
        }
    }
    int64_t value;
    if (get_type_parameter_value(s, &value)) {
        store_iscalar(l.node, value);
        return leaf_constant(l);
    }
    return leaf_not_constant(l);
}

// ---------------------------------------------------------------------------
// Components given as text.

namespace {

// The component reference or type-parameter enquiry above the leaf; 0 when
// the walk reaches a node without parent first.
Inode enclosing_reference(Inode leaf)
{
    Inode n = UP(leaf);
    for (uint32_t steps = 0; n != 0 && steps <= TREE_MAX_NODE; ++steps, n = UP(n)) {
        uint32_t t = tree_node(n)->ntype;
        if (t == N_COMPONENT || t == N_TP_ENQUIRY) return n;
    }
    return 0;
}

// The node of the base that names the object and carries its type.
Inode base_name(Inode base)
{
    switch (tree_node(base)->ntype) {
    case N_COMPONENT: {
        Inode d = first_daughter(base) ? NEXT(first_daughter(base)) : 0;
        for (uint32_t steps = 0; d != 0 && steps <= TREE_MAX_NODE; ++steps) {
            if (tree_node(d)->ntype == N_COMPONENT_NAME) return d;
            if (first_daughter(d) == 0) return d;
            d = first_daughter(d);
        }
        return base;
    }
    case N_ARELM:
    case N_AM:
    case N_SECTION:
        return first_daughter(base) ? first_daughter(base) : base;
    default:
        return base;
    }
}

bool names_the_object(uint32_t ntype)
{
    return ntype == N_NAME || ntype == N_COMPONENT_NAME || ntype == N_SUBSTRING || ntype == N_RE ||
           ntype == N_IM;
}

// The name of the leftmost name leaf of a node, for a message.
Stringptr leftmost_name(Inode n)
{
    for (uint32_t steps = 0; n != 0 && steps <= TREE_MAX_NODE; ++steps) {
        if (DOWN(n) < 0) {
            uint32_t t = tree_node(n)->ntype;
            if (t == N_NAME || t == N_COMPONENT_NAME) return symptr_to_symbolptr(SYMPTR(n))->name;
            return SYMPTR(n);
        }
        n = first_daughter(n);
    }
    return 0;
}

} // namespace

int component_name_as_text(Leaf &l)
{
    Stringptr t = SYMPTR(l.node);
    Inode p = enclosing_reference(l.node);
    if (p == 0) {
        semerr("E: Component $T is not part of a component reference", t);
        return 0;
    }
    Inode base = first_daughter(p);
    if (base != 0 && tree_node(base)->ntype == N_COINDEXED) base = first_daughter(base);
    if (base == 0 || base == l.node) {
        semerr("E: Component $T is not part of a component reference", t);
        return 0;
    }
    Inode b = base_name(base);
    const Tree_node *bn = tree_node(b);
    if (bn->ntype == N_TP_ENQUIRY && parent_type(b) == N_COMPONENT) {
        display_error_message(MC_ERROR, 5041);
        return 0;
    }
    if (!names_the_object(bn->ntype)) {
        semerr("E: Component $T is not of a named object", t);
        return 0;
    }
    uint32_t pt = tree_node(p)->ntype;
    if (!is_derived_type_code(bn->type)) {
        if (pt == N_TP_ENQUIRY && (t == name_kind || t == name_len)) return 1;
        if (pt == N_COMPONENT && bn->type == DT_COMPLEX && (t == name_re || t == name_im)) {
            PT_settype(p, t == name_re ? N_RE : N_IM);
            display_error_message(MC_EXTENSION_F2008, 4971, t == name_re ? "%RE" : "%IM");
            return 1;
        }
        if (pt == N_COMPONENT && t == name_kind) {
            PT_settype(p, N_TP_ENQUIRY);
            return 1;
        }
        Stringptr what = describable(base) ? description_of(base) : leftmost_name(b);
        display_error_message(MC_ERROR, 4460, what, describe_type_and_kind_of_node(b));
        return 0;
    }
    if (bn->ntype != N_NAME && bn->ntype != N_COMPONENT_NAME) {
        semerr("E: Component $T is not of a named object", t);
        return 0;
    }
    Symptr c = find_component(SYMPTR(b), t);
    if (c == 0) return 0;
    PT_settype(l.node, N_COMPONENT_NAME);
    PT_set_symptr(l.node, int64_t(c));
    return TEXT_NAME_BOUND;
}
