// The sizes of the arrays of a constructor context.
#include "expr/constructor_context.h"

#include "symbols/symbols.h"

int32_t constructor_component_count(const Symbol *type)
{
    int32_t n = 0;
    uint32_t steps = 0;
    // A type lies at most its extension depth below the root, so the walk
    // up its parents ends even on a chain that runs in a circle.
    for (const Symbol *t = type; t != nullptr && steps <= type->dt.extension_depth; ++steps) {
        for (const Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component) ++n;
        t = t->dt.parent_type != 0 ? symptr_to_symbolptr(t->dt.parent_type) : nullptr;
    }
    return n;
}
