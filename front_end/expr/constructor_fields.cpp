// The component values of a structure constructor matched to the
// components of its type.
//
// Components are laid out in storage order: the root ancestor's first,
// then each extension's own, the constructed type's last; every ancestor
// is matched (recursively, root first) before the type's own components.
// Values are taken by position until the first keyword item, a hidden
// component (its name begins with "_") or the end of either list; the
// components left either need no value (default initialisation,
// ALLOCATABLE) or end the positional list.  Keyword items then name a
// component, or an ancestor type whose one value covers every component
// that ancestor has (and its own ancestors).  Every value matched to a
// component is checked by ev_constructor_field_value; a value for a whole
// ancestor is checked here.
#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "expr/constructor_checks.h"
#include "expr/constructor_context.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/type_compatibility.h"
#include "core/string_table.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"

namespace {

Tree_node *node(Inode n) { return tree_node(n); }
Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }
bool has(Inode n, uint32_t flag) { return (node(n)->flags & flag) != 0; }

bool hidden(const Symbol *c) { return strptr_to_charp(c->name)[0] == '_'; }
bool needs_no_value(const Symbol *c) { return c->comp.default_init != 0 || (c->flags & ATTR_ALLOCATABLE); }
Symbol *parent_of(const Symbol *t) { return t->dt.parent_type != 0 ? symptr_to_symbolptr(t->dt.parent_type) : nullptr; }

// Enters a component at the next index of the context.
void enter(constructor_context *context, int32_t *n, Symbol *c)
{
    if (*n >= constructor_component_count(context->type))
        Panic("P: Constructor for $X has more components than its type", context->type);
    context->components[(*n)++] = c;
}

// Steps 1 to 6 for one type: its ancestors, then its own components by
// position and the components that need no value.
int match_type(constructor_context *context, Symbol *type, Inode *slot, int ancestor, Scope *scope)
{
    if (type->dt.type_flags & TF_ERRONEOUS) return 0;
    int32_t n = 0;
    if (Symbol *parent = parent_of(type)) {
        if (!match_type(context, parent, slot, 1, scope)) return 0;
        n = constructor_component_count(parent);
    }
    if (ancestor) {
        int64_t at = int64_t(context->type->dt.extension_depth) - 1 - int64_t(type->dt.extension_depth);
        if (at < 0 || at >= int64_t(context->type->dt.extension_depth))
            Panic("P: Ancestor $X outside the extension depth of $X", type, context->type);
        context->ancestors[at] = type;
    }
    Symbol *c = type->dt.first_component;
    Inode v = *slot;
    for (; c != nullptr && v != 0 && node(v)->ntype != N_KEYWORD_ARGUMENT && !hidden(c);
         c = c->comp.next_component, v = NEXT(v)) {
        enter(context, &n, c);
        context->values[n - 1] = v;
        if (!ev_constructor_field_value(context, c, v, scope)) return 0;
    }
    for (; c != nullptr; c = c->comp.next_component) {
        if (needs_no_value(c)) {
            enter(context, &n, c);
            continue;
        }
        if (v == 0 && !hidden(c)) {
            display_error_message(MC_ERROR, 3162, context->type->name);
            return 0;
        }
        for (; c != nullptr; c = c->comp.next_component) enter(context, &n, c);
        break;
    }
    *slot = v;
    return 1;
}

int32_t component_index(const constructor_context *context, const Symbol *c)
{
    int32_t count = constructor_component_count(context->type);
    for (int32_t i = 0; i < count; ++i)
        if (context->components[i] == c) return i;
    return -1;
}

// The first ancestor given a value of its own, and its slot; -1 none.
int32_t first_valued_ancestor(const constructor_context *context)
{
    for (uint32_t j = 0; j < context->type->dt.extension_depth; ++j)
        if (context->ancestor_values[j] != 0) return int32_t(j);
    return -1;
}

// A disassociated pointer or unallocated allocatable given for an
// ancestor.
bool null_value(Inode value)
{
    if (!has(value, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) return false;
    if (has(value, NODE_FLAG_CONSTANT)) return true;
    Inode base = first_daughter(value);
    if (node(value)->ntype == N_COMPONENT && base != 0 && has(base, NODE_FLAG_CONSTANT)) return true;
    return is_null_function_reference(value);
}

// Step 9: a value for a whole ancestor, then the components it covers.
int check_ancestor_value(constructor_context *context, Symbol *ancestor, Inode value)
{
    Symbol *type = context->type;
    bool described = describable(value) != 0;
    if (null_value(value)) {
        bool pointer = has(value, NODE_FLAG_POINTER);
        if (described) display_error_message(MC_ERROR, pointer ? 4579 : 4580, description_of(value), ancestor, type);
        else display_error_message(MC_ERROR, pointer ? 4581 : 4582, ancestor, type);
        return 0;
    }
    const Tree_node *v = node(value);
    if (!types_conform(find_symptr(ancestor), 0, v->type, v->kind)) {
        const char *text = describe_type_and_kind_of_node(value);
        Stringptr d = described ? description_of(value) : 0;
        if (d != 0 && strptr_to_charp(d)[0] != '\0')
            display_error_message(MC_ERROR, 4583, d, ancestor, type, text, ancestor);
        else display_error_message(MC_ERROR, 4584, ancestor, type, text, ancestor);
        return 0;
    }
    if (v->rank != 0) {
        display_error_message(MC_ERROR, 4585, ancestor, type);
        return 0;
    }
    if (has(value, NODE_FLAG_PROCEDURE)) {
        display_error_message(MC_ERROR, 4586, ancestor, type);
        return 0;
    }
    if (!has(value, NODE_FLAG_CONSTANT)) context->constant = 0;
    // The last component the ancestor holds: its own last, or that of its
    // nearest ancestor that has components.
    const Symbol *last = nullptr;
    uint32_t steps = 0;
    for (const Symbol *a = ancestor; a != nullptr && last == nullptr && steps <= type->dt.extension_depth;
         a = parent_of(a), ++steps)
        for (const Symbol *c = a->dt.first_component; c != nullptr; c = c->comp.next_component) last = c;
    if (last == nullptr) return 1;
    int32_t end = component_index(context, last);
    for (int32_t i = 0; i <= end; ++i) {
        if (context->values[i] != 0) {
            display_error_message(MC_ERROR, 4575, ancestor, context->components[i], type);
            return 0;
        }
        context->values[i] = COVERED_BY_ANCESTOR;
    }
    return 1;
}

// The name a keyword leaf gives: its text, or the name of what it was
// bound to by an earlier evaluation.
Stringptr keyword_name(Inode leaf)
{
    if (node(leaf)->ntype == N_COMPONENT_NAME) return symptr_to_symbolptr(SYMPTR(leaf))->name;
    return Stringptr(SYMPTR(leaf));
}

void bind_keyword(Inode leaf, Symbol *to)
{
    PT_settype(leaf, N_COMPONENT_NAME);
    PT_set_symptr(leaf, int64_t(find_symptr(to)));
}

// Step 8 for one keyword item.
int match_keyword(constructor_context *context, Inode item, Scope *scope)
{
    Symbol *type = context->type;
    Inode leaf = first_daughter(item);
    Inode value = leaf != 0 ? NEXT(leaf) : 0;
    if (value == 0) Panic("P: Keyword item without a value in constructor for $X", type);
    Stringptr name = keyword_name(leaf);
    int32_t count = constructor_component_count(type);
    for (int32_t i = 0; i < count; ++i) {
        Symbol *c = context->components[i];
        if (c->name != name) continue;
        if (context->values[i] == COVERED_BY_ANCESTOR) {
            int32_t k = first_valued_ancestor(context);
            display_error_message(MC_ERROR, 4573, c, k >= 0 ? context->ancestors[k] : nullptr, type);
            return 0;
        }
        if (context->values[i] != 0) {
            display_error_message(MC_ERROR, 4574, c, type);
            return 0;
        }
        bind_keyword(leaf, c);
        if (!ev_constructor_field_value(context, c, value, scope)) return 0;
        context->values[i] = NEXT(first_daughter(item));
        return 1;
    }
    for (uint32_t j = 0; j < type->dt.extension_depth; ++j) {
        Symbol *a = context->ancestors[j];
        if (a->name != name) continue;
        int32_t k = first_valued_ancestor(context);
        if (k == int32_t(j)) {
            display_error_message(MC_ERROR, 4571, a, type);
            return 0;
        }
        if (k >= 0) {
            display_error_message(MC_ERROR, 4572, a, context->ancestors[k], type);
            return 0;
        }
        context->ancestor_values[j] = value;
        bind_keyword(leaf, a);
        return check_ancestor_value(context, a, value);
    }
    display_error_message(MC_ERROR, 1093, name, find_symptr(type));
    return 0;
}

// Components given no value that must have one: 4576 to 4578 for them,
// hidden ones counted or not.
int missing_values(const constructor_context *context, bool count_hidden)
{
    int32_t count = constructor_component_count(context->type), missing = 0;
    Symbol *first = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        Symbol *c = context->components[i];
        if (context->values[i] != 0 || needs_no_value(c) || (!count_hidden && hidden(c))) continue;
        if (missing++ == 0) first = c;
    }
    if (missing == 0) return 0;
    if (missing == 1) display_error_message(MC_ERROR, 4576, first, context->type);
    else if (missing == 2) display_error_message(MC_ERROR, 4577, first, context->type);
    else display_error_message(MC_ERROR, 4578, first, int32_t(missing - 1), context->type);
    return 1;
}

void omission_notes(const constructor_context *context)
{
    int32_t count = constructor_component_count(context->type);
    for (int32_t i = 0; i < count; ++i) {
        Symbol *c = context->components[i];
        if (context->values[i] != 0 || hidden(c)) continue;
        if (c->comp.default_init != 0) display_error_message(MC_EXTENSION_F2003, 4569, context->type, c);
        else display_error_message(MC_EXTENSION_F2008, 4570, context->type, c);
    }
}

} // namespace

int ev_constructor_fields(constructor_context *context, Symbol *type, Inode *first, int ancestor, Scope *scope)
{
    if (!match_type(context, type, first, ancestor, scope)) return 0;
    if (ancestor) return 1;
    if (*first == 0) {
        // Every value was taken by position.  A component after a hidden
        // one can still lack a value it needs when an extension's own
        // components took the values left: it is reported as missing.
        if (missing_values(context, false)) return 0;
        omission_notes(context);
        return 1;
    }
    if (node(*first)->ntype != N_KEYWORD_ARGUMENT) {
        display_error_message(MC_ERROR, 3163, context->type->name);
        return 0;
    }
    display_error_message(MC_EXTENSION_F2003, 4590, context->type);
    for (Inode item = *first; item != 0; item = NEXT(item)) {
        // A value without a keyword after the first keyword item has no
        // component to go to: the list holds too many values.
        if (node(item)->ntype != N_KEYWORD_ARGUMENT) {
            display_error_message(MC_ERROR, 3163, context->type->name);
            return 0;
        }
        if (!match_keyword(context, item, scope)) return 0;
    }
    if (missing_values(context, true)) return 0;
    omission_notes(context);
    return 1;
}
