// The ALLOCATABLE subcomponent of a derived type whose allocation an
// intrinsic assignment of a whole object may change, and the text of a
// node's type qualified by the scopes that declare it (for the messages
// that name two different types whose plain texts are the same).
#include "semantics/type_texts.h"

#include <algorithm>
#include <vector>

#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"

namespace {

// An ALLOCATABLE component whose allocation an assignment may change:
// polymorphic, an array, of deferred length, or with a deferred LEN
// parameter.
bool reallocates(const Symbol *c)
{
    if (!(c->flags & ATTR_ALLOCATABLE)) return false;
    if (c->eeflags & EEATTR_CLASS) return true;
    if (c->ai != nullptr) return true;
    if (c->type == DT_CHARACTER && c->len == -2) return true;
    return is_derived_type_code(c->type) && c->len != 0 &&
           has_a_deferred_len_type_param(Len_param_ptr(uint32_t(c->len))) != 0;
}

// Depth first: the parent type, then each component in order, a component
// of derived type entered as soon as it is met.  A type already on the
// search path (one that contains itself through ALLOCATABLE components) is
// not entered again: that path gives nothing.  Procedure pointer
// components hold no data and are neither returned nor entered.
Symbol *search(Symbol *t, std::vector<const Symbol *> &path)
{
    if (t == nullptr || t->sclass != S_TYPE) return nullptr;
    if (std::find(path.begin(), path.end(), t) != path.end()) return nullptr;
    path.push_back(t);
    Symbol *hit = search(parent_type_of(t), path);
    for (Symbol *c = t->dt.first_component; hit == nullptr && c != nullptr; c = c->comp.next_component) {
        if (c->sclass != S_COMPONENT) continue;
        if (reallocates(c))
            hit = c;
        else if (is_derived_type_code(c->type) && !(c->flags & ATTR_POINTER))
            hit = search(derived_type_of(c->type), path);
    }
    path.pop_back();
    return hit;
}

} // namespace

Symbol *find_reallocating_subcomponent(Symbol *derived_type)
{
    std::vector<const Symbol *> path;
    return search(derived_type, path);
}

Stringptr describe_qualified_type_and_kind_of_node(Inode node)
{
    const Tree_node *n = tree_node(node);
    // Only derived types are qualified: another type's text names it
    // fully already.
    if (!is_derived_type_code(n->type)) return mkstring(describe_type_and_kind_of_node(node));
    return mkstring(describe_derived_type(symptr_to_symbolptr(n->type), n->kind, n->length, 1));
}
