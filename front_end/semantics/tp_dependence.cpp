// Type-parameter dependence of expressions.  Every walk goes depth first,
// daughters in order, and stops at the first hit; trees are read as the
// evaluators left them.
#include "semantics/tp_dependence.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/type_params.h"

namespace {

// DOWN is read as a signed 64-bit word, and only a positive value is a daughter's Inode. Zero and
// negative values both become 0, the value on which the daughter loops below end.
Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

bool interior(Inode n) { return DOWN(n) > 0; }

// The symbol of a name leaf, or null.
Symbol *name_symbol(Inode n)
{
    if (tree_node(n)->ntype != N_NAME) return nullptr;
    Symptr h = SYMPTR(n);
    // Handles count from SYMPTR_BASE + 1, so with n_symbols at 10 the accepted range is
    // SYMPTR_BASE + 1 to SYMPTR_BASE + 10. The test must precede the conversion to a pointer,
    // because a name leaf may hold a value outside the symbol store.
    if (h <= SYMPTR_BASE || h > SYMPTR_BASE + n_symbols) return nullptr;
    return symptr_to_symbolptr(h);
}

bool names_type_param(Inode n, uint8_t which)
{
    const Symbol *s = name_symbol(n);
    return s != nullptr && s->sclass == S_TYPE_PARAM && s->tparam.param_kind == which;
}

// `outside_constants`: constant interior nodes are not looked into.
bool occurs(Inode n, uint8_t which, bool outside_constants)
{
    if (!interior(n)) return names_type_param(n, which);
    // Leaves have returned by now, so a parameter name that is itself flagged constant still
    // counts as an occurrence. The root gets the same test: a constant interior root answers false
    // at once.
    if (outside_constants && (tree_node(n)->flags & NODE_FLAG_CONSTANT)) return false;
    for (Inode d = first_daughter(n); d != 0; d = NEXT(d))
        if (occurs(d, which, outside_constants)) return true;
    return false;
}

bool designator_node(uint32_t ntype)
{
    return ntype == N_COMPONENT || ntype == N_ARELM || ntype == N_SECTION || ntype == N_SUBSTRING;
}

// The intrinsic procedure a function reference calls, or null.
const Symbol *intrinsic_called(Inode q)
{
    uint32_t t = tree_node(q)->ntype;
    if (t != N_FUNCTION_REFERENCE && t != N_FUNCTION_REFERENCE_2) return nullptr;
    Inode f = first_daughter(q);
    if (f == 0 || interior(f)) return nullptr;
    // A plain reference must have a name leaf as its first daughter; the second form accepts a
    // leaf of another node type, which leaves the range check below as the guard on its SYMPTR.
    if (t == N_FUNCTION_REFERENCE && tree_node(f)->ntype != N_NAME) return nullptr;
    Symptr h = SYMPTR(f);
    if (h <= SYMPTR_BASE || h > SYMPTR_BASE + n_symbols) return nullptr;
    // The target is resolved before the intrinsic test, so the symbol returned is the one whose
    // `len` word dummy_use compares with the GENERIC_ codes.
    const Symbol *g = ultimate_target(symptr_to_symbolptr(h));
    return is_intrinsic_proc(g) ? g : nullptr;
}

// Carries the context of one walk. check finds the dummy arguments, dummy_use judges the place
// each stands in, and enquiry handles type-parameter enquiries. All of them return 1 to go on and
// 0 once a message is out. A null `parameter` means the character length is being checked and
// selects the wording of the messages.
struct Elemental_check {
    Scope *scope;
    Symbol *parameter;

    Symbol *function() const { return scope->own_symbol; }

    // The length of a deferred-length subobject p of dummy s.
    int deferred_length(Inode p, Symbol *s) const
    {
        if (parameter == nullptr) display_error_message(MC_ERROR, 4599, function(), s);
        else if (describable(p)) display_error_message(MC_ERROR, 4601, parameter, scope, description_of(p));
        else display_error_message(MC_ERROR, 4602, parameter, scope, s);
        return 0;
    }

    int forbidden(Symbol *s) const
    {
        if (parameter != nullptr) display_error_message(MC_ERROR, 5497, parameter, scope, s);
        else display_error_message(MC_ERROR, 5498, scope, s);
        return 0;
    }

    int deferred_type_param(Inode p, Symbol *p2, Symbol *s) const
    {
        bool d = describable(p) != 0;
        if (parameter != nullptr && d)
            display_error_message(MC_ERROR, 4603, parameter, scope, p2, description_of(p));
        else if (parameter != nullptr)
            display_error_message(MC_ERROR, 4604, parameter, scope, p2, s);
        else if (d)
            display_error_message(MC_ERROR, 4605, scope, p2, description_of(p));
        else
            display_error_message(MC_ERROR, 4606, scope, p2, symptr_to_symbolptr(tree_node(p)->type), s);
        return 0;
    }

    // A type-parameter enquiry q of the designator p.
    int enquiry(Inode p, Inode q, Symbol *s) const
    {
        // The daughters of q are the designator and then the enquired name. Whatever is not shown
        // to be a deferred length gets 1, so a missing name or an unexpected node type passes
        // without a message.
        const Tree_node *pn = tree_node(p);
        Inode name = NEXT(first_daughter(q));
        if (name == 0) return 1;
        const Tree_node *nn = tree_node(name);
        if (pn->type == DT_CHARACTER && int32_t(pn->length) == int32_t(LEN_DEFERRED) &&
            nn->ntype == N_NAME_TEXT && SYMPTR(name) == name_len)
            return deferred_length(p, s);
        if (nn->ntype != N_COMPONENT_NAME || !type_is_derived(pn->type)) return 1;
        Symptr h = SYMPTR(name);
        if (h <= SYMPTR_BASE || h > SYMPTR_BASE + n_symbols) return 1;
        Symbol *p2 = symptr_to_symbolptr(h);
        if (p2->sclass != S_TYPE_PARAM || p2->tparam.param_kind != TP_LEN) return 1;
        const Symbol *d = symptr_to_symbolptr(pn->type);
        // i numbers the LEN parameters alone, from 1, as get_len_param expects. For a list k
        // (KIND), n (LEN), m (LEN), an enquiry of m ends with i = 2, not 3.
        int32_t i = 0;
        bool found = false;
        for (const Symbol_cell *c = d->dt.type_params; c != nullptr && !found; c = c->next) {
            if (c->sym == nullptr || c->sym->tparam.param_kind != TP_LEN) continue;
            ++i;
            found = c->sym == p2;
        }
        // Without a match i would be the number of LEN parameters and select another parameter's
        // value, so the search has to succeed before the handle is read.
        if (!found) Panic("Could not find tp $X", p2);
        if (pn->length != 0 && get_len_param(pn->length, i).code == int32_t(LEN_DEFERRED))
            return deferred_type_param(p, p2, s);
        return 1;
    }

    int dummy_use(Inode leaf, Symbol *s) const
    {
        // Climbs from the name to the outermost designator around it, since the attributes that
        // matter are those of the whole designator. For LEN(x%c(1:2)), starting at x, p ends at
        // the substring node and q is the reference to LEN.
        Inode p = leaf;
        while (UP(p) != 0 && designator_node(tree_node(UP(p))->ntype)) p = UP(p);
        Inode q = UP(p);
        // The designator is the entire expression, so the dummy's value itself would be used.
        if (q == 0) return forbidden(s);
        if (const Symbol *g = intrinsic_called(q)) {
            int32_t generic = g->len;
            const Tree_node *pn = tree_node(p);
            if (generic == GENERIC_LEN)
                return int32_t(pn->length) == int32_t(LEN_DEFERRED) ? deferred_length(p, s) : 1;
            if (generic == GENERIC_LBOUND || generic == GENERIC_SHAPE || generic == GENERIC_SIZE ||
                generic == GENERIC_UBOUND) {
                // The flags come from the designator node, not from the dummy's symbol, so
                // SIZE(x%c) is judged by what the node for x%c says even when x has neither
                // attribute.
                if (pn->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) {
                    display_error_message(MC_ERROR, 4600, function(), g, s);
                    return 0;
                }
                return 1;
            }
            return forbidden(s);
        }
        if (tree_node(q)->ntype == N_TP_ENQUIRY) return enquiry(p, q, s);
        return forbidden(s);
    }

    int check(Inode n) const
    {
        if (interior(n)) {
            for (Inode d = first_daughter(n); d != 0; d = NEXT(d))
                if (!check(d)) return 0;
            return 1;
        }
        Symbol *s = name_symbol(n);
        // A dummy argument of another scope, such as an enclosing procedure's, does not count; the
        // scope_id comparison restricts the rules to the function being checked.
        if (s == nullptr || s->sclass != S_VARIABLE || (s->flags & ATTR_DUMMY) == 0 || s->scope_id != scope->id)
            return 1;
        return dummy_use(n, s);
    }
};

} // namespace

int kind_parameter_occurs_in_expr(Inode node) { return occurs(node, TP_KIND, false); }

int len_parameter_occurs_in_expr(Inode node) { return occurs(node, TP_LEN, false); }

// Differs from len_parameter_occurs_in_expr when the name lies under an interior node flagged
// constant: that one answers 1, this one 0.
int expr_depends_on_lentp(Inode node) { return occurs(node, TP_LEN, true); }

int check_elemental_fun_res_type_params(Inode node, Scope *function_scope, Symbol *parameter)
{
    return Elemental_check{function_scope, parameter}.check(node);
}
