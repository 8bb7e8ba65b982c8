// Designator attribute predicates.  Each walks down one designator from its
// root (through elements, sections, substrings, coindexed objects and
// component references) and reads the node types, flags and symbols that
// the evaluators left; none reports or changes anything.
//
// The search for a polymorphic allocatable subcomponent keeps its marks in
// sets of its own rather than in the type records, so that a type whose
// flags say anything at all (an erroneous type among them) is searched like
// any other and nothing is left behind in the symbol store.

#include "semantics/designators.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "symbols/symbols.h"

namespace {

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(SYMPTR(n)); }

// The search for a polymorphic allocatable subcomponent.  `path` holds the
// types whose search is under way (the Part's visit marks: a type met again
// along one path is not searched again).  `empty` holds the types whose
// whole search found nothing: a type is only searched again while the
// search as a whole has found nothing, and then every type that was on the
// path then and is no longer on it has itself been found empty, so the
// second search could only find nothing again.  Remembering them keeps the
// results and their order and makes the search linear in the components.
struct Poly_search {
    std::vector<const Symbol *> path;
    std::unordered_set<const Symbol *> empty;

    bool skipped(const Symbol *t) const
    {
        return empty.count(t) != 0 || std::find(path.begin(), path.end(), t) != path.end();
    }

    Symbol *search(Symbol *type)
    {
        if (skipped(type)) return nullptr;
        path.push_back(type);
        Symbol *found = nullptr;
        for (Symbol *c = type->dt.first_component; c && !found; c = c->comp.next_component) {
            if (c->sclass != S_COMPONENT) continue;
            if ((c->flags & ATTR_ALLOCATABLE) && (c->eeflags & EEATTR_CLASS)) {
                found = c;
            } else if (!(c->flags & ATTR_POINTER) && is_derived_type_code(c->type)) {
                Symbol *t = symptr_to_symbolptr(c->type);
                if (!skipped(t)) found = search(t);
            }
        }
        if (!found && type->dt.parent_type) found = search(symptr_to_symbolptr(type->dt.parent_type));
        path.pop_back();
        if (!found) empty.insert(type);
        return found;
    }
};

// How describable() treats a node: a leaf shown as written, a node shown
// from all its daughters (or only its first, or all but the omitted bounds
// of a subscript), or a node that has no text.
enum Description_rule { SHOWN, NOT_SHOWN, ALL_DAUGHTERS, FIRST_DAUGHTER, DAUGHTERS_BUT_OMITTED };

Description_rule description_rule(uint32_t ntype)
{
    switch (ntype) {
    case N_INTEGER_LITERAL: case N_REAL_LITERAL: case N_NAME: case N_COMPONENT_NAME:
    case N_ARGUMENT_KEYWORD: case N_WRAPPER_738:
        return SHOWN;
    case N_UMINUS: case N_WRAPPER_702:
        return FIRST_DAUGHTER;
    case N_SE: case N_TRIPLET:
        return DAUGHTERS_BUT_OMITTED;
    case N_IMPLIED_DO: case N_IMPLIED_DO_CONTROL: case N_CONCAT: case N_POWER: case N_PAREN:
    case N_SUBSTRING: case N_ARELM: case N_FUNCTION_REFERENCE: case N_KEYWORD_ARGUMENT:
    case N_COMPONENT: case N_AM: case N_SECTION: case N_RE: case N_IM: case N_COINDEXED:
    case N_COMPONENT_2:
    // An array constructor without items is shown as "[]".
    case N_ARRAY_CONSTRUCTOR:
        return ALL_DAUGHTERS;
    default:
        return ntype >= N_LT && ntype <= N_DIVIDE ? ALL_DAUGHTERS : NOT_SHOWN;
    }
}

// The next daughter of the node's parent that the parent's rule shows,
// from the node's next sibling on; 0 when there is none.
Inode next_shown_sibling(Inode node, Description_rule parent_rule)
{
    if (parent_rule == FIRST_DAUGHTER) return 0;
    Inode d = NEXT(node);
    if (parent_rule == DAUGHTERS_BUT_OMITTED)
        while (d != 0 && ntype_of(d) == N_DF) d = NEXT(d);
    return d;
}

Inode first_shown_daughter(Inode node, Description_rule rule)
{
    Inode d = first_daughter(node);
    if (rule == DAUGHTERS_BUT_OMITTED)
        while (d != 0 && ntype_of(d) == N_DF) d = NEXT(d);
    return d;
}

} // namespace

// Every node of the subtree must have a text.  The subtree is walked
// without recursion (down through first daughters, across through
// siblings, up through parents, never above the node it started at), so
// that a long chain of operators costs no native stack.
int describable(Inode node)
{
    Inode current = node;
    for (;;) {
        const Description_rule rule = description_rule(ntype_of(current));
        if (rule == NOT_SHOWN) return 0;
        if (rule != SHOWN) {
            Inode d = first_shown_daughter(current, rule);
            if (d != 0) {
                current = d;
                continue;
            }
            // A sign without its operand has no text; a list may be empty.
            if (rule == FIRST_DAUGHTER) return 0;
        }
        // Across, or up until a parent's next shown daughter.
        for (;;) {
            if (current == node) return 1;
            const Inode parent = UP(current);
            const Inode next = next_shown_sibling(current, description_rule(ntype_of(parent)));
            if (next != 0) {
                current = next;
                break;
            }
            current = parent;
        }
    }
}

int node_is_pointer_or_target(Inode node)
{
    for (;;) {
        const Tree_node *n = tree_node(node);
        if (n->flags & NODE_FLAG_POINTER) return 1;
        Inode first = first_daughter(node);
        switch (n->ntype) {
        case N_NAME:
            return (leaf_symbol(node)->flags & ATTR_TARGET) ? 1 : 0;
        case N_COMPONENT: {
            if (!first) return 0;
            Inode part = NEXT(first);
            if (part && ntype_of(part) == N_AM) return 0;
            if (node_is_pointer_or_target(first)) return 1;
            if (!part) return 0;
            node = part;
            continue;
        }
        case N_ARELM: case N_SECTION: case N_SUBSTRING: case N_COINDEXED:
            if (!first) return 0;
            node = first;
            continue;
        default:
            return 0;
        }
    }
}

int node_is_polymorphic(Inode node)
{
    return (tree_node(node)->flags & NODE_FLAG_POLYMORPHIC) ? 1 : 0;
}

int node_is_volatile(Inode node)
{
    while (DOWN(node) > 0) node = Inode(DOWN(node));
    if (ntype_of(node) != N_NAME) return 0;
    return (leaf_symbol(node)->eeflags & EEATTR_VOLATILE) ? 1 : 0;
}

const char *object_is_async_or_volatile(Inode node)
{
    for (;;) {
        Inode first = first_daughter(node);
        switch (ntype_of(node)) {
        case N_ARELM: case N_SECTION: case N_AM:
            if (!first) return nullptr;
            node = first;
            continue;
        case N_NAME: case N_COMPONENT_NAME: {
            uint32_t words = leaf_symbol(node)->eeflags;
            if (words & EEATTR_ASYNCHRONOUS) return "ASYNCHRONOUS";
            if (words & EEATTR_VOLATILE) return "VOLATILE";
            return nullptr;
        }
        case N_COMPONENT: {
            if (!first) return nullptr;
            if (const char *base = object_is_async_or_volatile(first)) return base;
            if (!NEXT(first)) return nullptr;
            node = NEXT(first);
            continue;
        }
        default:
            return nullptr;
        }
    }
}

int is_assumed_shape_array(Inode node)
{
    const Tree_node *n = tree_node(node);
    if (n->rank == 0 || n->ntype != N_NAME) return 0;
    const arrayinfo *ai = leaf_symbol(node)->ai;
    return ai && (ai->shape_kind == SHAPE_ASSUMED || ai->shape_kind == SHAPE_ASSUMED_VARIABLE);
}

int is_mapped_array(Inode node)
{
    if (tree_node(node)->rank == 0) return 0;
    while (ntype_of(node) == N_COMPONENT) {
        Inode base = first_daughter(node);
        if (!base) return 0;
        Inode part = NEXT(base);
        if (part && ntype_of(part) == N_AM) return 1;
        node = base;
    }
    return ntype_of(node) == N_AM ? 1 : 0;
}

Symbol *find_poly_alloc_subcomponent(Symbol *type)
{
    Poly_search s;
    return s.search(type);
}
