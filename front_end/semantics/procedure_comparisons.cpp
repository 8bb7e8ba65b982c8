// Result type and character-length comparisons of procedures.
//
// The words compared are a type class (8 SUBROUTINE for a procedure not
// yet known to be a function) and a length: 0 or more a known length, -1
// assumed, -2 deferred, below -4 minus the Inode of a length expression.
// In a node's length word any negative value means "not known here",
// except on a node that designates a procedure, where it is still a value
// to compare.  The callers' copies are changed through the pointers; the
// symbols are changed only by wrong_proc_data_type, and only while a
// procedure is undecided (neither typed nor invoked), so later comparisons
// see the decided state.
#include "semantics/procedure_comparisons.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "semantics/type_compatibility.h"
#include "symbols/implicit.h"
#include "symbols/symbols.h"
#include "types/kinds.h"

namespace {

// An external procedure known only by its references, without a type
// statement: the only procedure whose length the IMPLICIT rules give.
bool untyped_external(const Symbol *s)
{
    return s->sclass == S_PROCEDURE && s->pkind == PK_IMPLICIT_EXTERNAL && !(s->flags & ATTR_EXPLICIT_TYPE);
}

// A dummy or EXTERNAL procedure of no type that is neither typed nor
// invoked.
bool undecided(const Symbol *s, bool dummy_only)
{
    if (s->type != DT_SUBROUTINE || (s->flags & (ATTR_EXPLICIT_TYPE | ATTR_INVOKED))) return false;
    return s->pkind == PK_DUMMY || (!dummy_only && s->pkind == PK_IMPLICIT_EXTERNAL);
}

bool designates_procedure(const Tree_node *n) { return (n->flags & NODE_FLAG_PROCEDURE) != 0; }

// A procedure given its implicit type takes the matching cdtype.
void take_implicit_type(Symbol *s)
{
    maybe_implicit_type(s);
    if (s->type != DT_SUBROUTINE) s->cdtype = resolve_kind(s->type, s->kind);
}

} // namespace

int get_node_implicit_chrlen(Inode node, uint32_t *type, int32_t *len)
{
    const Tree_node *n = tree_node(node);
    if (n->type != DT_SUBROUTINE || n->ntype != N_NAME) return 0;
    const Symbol *s = symptr_to_symbolptr(SYMPTR(node));
    if (untyped_external(s)) check_sym_implicit_chrlen(s, type, len);
    return 1;
}

int is_same_data_or_proc_chrlen(Inode a, Inode b)
{
    const Tree_node *na = tree_node(a), *nb = tree_node(b);
    uint32_t ta = na->type, tb = nb->type;
    int32_t la = int32_t(na->length), lb = int32_t(nb->length);
    bool lengths_differ = ta == DT_CHARACTER && tb == DT_CHARACTER && la != lb;
    bool one_untyped = (ta == DT_SUBROUTINE) != (tb == DT_SUBROUTINE);
    if (!lengths_differ && !one_untyped) return 1;
    // A data value whose length is not known here agrees with anything.
    if (!designates_procedure(na) && la < 0) return 1;
    if (!designates_procedure(nb) && lb < 0) return 1;
    int named_a = get_node_implicit_chrlen(a, &ta, &la);
    int named_b = get_node_implicit_chrlen(b, &tb, &lb);
    if (!named_a && !named_b) return 0;
    if (ta != DT_CHARACTER || tb != DT_CHARACTER || la == lb) return 1;
    if (!designates_procedure(na) && la < 0) return 1;
    if (designates_procedure(nb)) return 0;
    return lb < 0 ? 1 : 0;
}

int get_symbol_implicit_chrlen(const Symbol *s, uint32_t *type, int32_t *len)
{
    if (*type != DT_SUBROUTINE || !untyped_external(s)) return 0;
    check_sym_implicit_chrlen(s, type, len);
    return 1;
}

int is_same_proc_chrlen(const Symbol *p, const Symbol *q)
{
    uint32_t t1 = p->type, t2 = q->type;
    int32_t l1 = p->len, l2 = q->len;
    bool lengths_differ = t1 == DT_CHARACTER && t2 == DT_CHARACTER && l1 != l2;
    if (!lengths_differ && (t1 == DT_SUBROUTINE) == (t2 == DT_SUBROUTINE)) return 1;
    bool replaced = false;
    if (t1 == DT_SUBROUTINE && untyped_external(p)) {
        check_sym_implicit_chrlen(p, &t1, &l1);
        replaced = true;
    }
    if (t2 == DT_SUBROUTINE && untyped_external(q)) check_sym_implicit_chrlen(q, &t2, &l2);
    else if (!replaced) return 0;
    return t1 != DT_CHARACTER || t2 != DT_CHARACTER || l1 == l2 ? 1 : 0;
}

int wrong_proc_data_type(Symbol *d, Symbol *a)
{
    // d's type class is read before d itself may be settled below.
    uint32_t receiving = d->type;
    if (a->sclass == S_PROCEDURE && undecided(a, false) && receiving != DT_SUBROUTINE &&
        receiving != DT_SUBROUTINE_2 && receiving != DT_CLASS_STAR)
        take_implicit_type(a);
    // The receiving side's symbol class is not asked: a dummy procedure
    // and the dummy of a dummy procedure are settled alike.
    if (undecided(d, true)) {
        if (a->type == DT_SUBROUTINE || a->type == DT_SUBROUTINE_2) d->flags |= ATTR_EXPLICIT_TYPE;
        else take_implicit_type(d);
    }
    return same_type_and_params(d->type, uint32_t(d->kind), 0, a->type, uint32_t(a->kind), 0) ? 0 : 1;
}
