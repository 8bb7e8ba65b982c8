// Designator usage marks: what a designator's use says about the symbol at
// its base (defined, referenced, passed, allocated, pointed at), set with
// the attribute setters of the symbol store and their conflict checks, and
// the checks of ALLOCATE and pointer-assignment objects.
//
// A designator is walked along its first daughters to its base name; a
// component reference marks the structure it selects from, not the
// component, except that a definition reached only through a POINTER
// component references the structure instead of defining it.  Every walk
// goes down one chain of daughters and keeps no stack.

#include "scanner/parser_support.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "symbols/host_association.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbols.h"

using construct_stack::leaf_symptr;

namespace {

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

Inode second_daughter(Inode n)
{
    Inode d = first_daughter(n);
    return d != 0 ? NEXT(d) : 0;
}

bool is_leaf(Inode n) { return DOWN(n) < 0; }

Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(leaf_symptr(n)); }

// The entity a name stands for: the end of its chain of references.
Symptr entity_of(Inode name_leaf) { return find_symptr(ultimate_target(leaf_symbol(name_leaf))); }

bool is_symbol_leaf(Inode n)
{
    uint32_t t = ntype_of(n);
    return (t == N_COMPONENT_NAME || t == N_COMMON_NAME) && is_leaf(n);
}

// The designator nodes rflag descends through to the base.
bool rflag_descends(uint32_t t)
{
    switch (t) {
    case N_ARELM: case N_SUBSTRING: case N_COMPONENT: case N_SECTION: case N_FUNCTION_REFERENCE:
    case N_PROVISIONAL_ELEMENT: case N_COINDEXED:
        return true;
    default:
        return false;
    }
}

bool valset_descends(uint32_t t)
{
    switch (t) {
    case N_ARELM: case N_SUBSTRING: case N_SECTION: case N_FUNCTION_REFERENCE: case N_PROVISIONAL_ELEMENT:
    case N_DESIGNATOR_WRAPPER_146: case N_COINDEXED: case N_COARRAY_DECLARATOR:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void invalid_tree()
{
    yperr("P: Invalid parse tree");
    __builtin_unreachable();
}

void allocation_mark(Inode object, const char *statement, uint32_t eebit)
{
    uint32_t t = ntype_of(object);
    if (t == N_COMPONENT) {
        Inode parent = first_daughter(object);
        if (parent != 0) rflag(parent, ATTR_VALUE_SET);
        Inode part = second_daughter(object);
        if (part != 0 && ntype_of(part) == N_COMPONENT_NAME && is_leaf(part)) {
            Symbol *c = leaf_symbol(part);
            if (c->sclass == S_PROC_COMPONENT) display_error_message(MC_ERROR, 1768, statement, c);
        }
    } else if (t == N_NAME && is_leaf(object)) {
        eeflag(leaf_symptr(object), eebit);
    }
}

} // namespace

void rflag(Inode designator, uint32_t bit)
{
    if (bit == ATTR_VALUE_SET) {
        r_valset(designator);
        return;
    }
    Inode n = designator;
    while (n != 0 && rflag_descends(ntype_of(n))) n = first_daughter(n);
    if (n == 0 || !is_leaf(n)) return;
    if (ntype_of(n) == N_NAME) flag(entity_of(n), bit);
    else if (is_symbol_leaf(n)) flag(leaf_symptr(n), bit);
}

void r_valset(Inode designator)
{
    Inode n = designator;
    for (;;) {
        while (n != 0 && valset_descends(ntype_of(n))) n = first_daughter(n);
        if (n == 0) return;
        uint32_t t = ntype_of(n);
        if (t == N_NAME && is_leaf(n)) {
            flag(entity_of(n), ATTR_VALUE_SET);
            return;
        }
        if (t == N_COMPONENT) {
            Inode parent = first_daughter(n);
            Inode leaf = second_daughter(n);
            while (leaf != 0 && !is_leaf(leaf)) leaf = first_daughter(leaf);
            if (leaf != 0 && ntype_of(leaf) == N_COMPONENT_NAME) {
                const Symbol *c = leaf_symbol(leaf);
                if (c->sclass == S_COMPONENT && (c->flags & ATTR_POINTER)) {
                    // The structure is not defined: what its pointer
                    // component points at is.
                    if (parent != 0) rflag(parent, ATTR_REFERENCED);
                    return;
                }
            }
            n = parent;
            continue;
        }
        if (is_symbol_leaf(n)) flag(leaf_symptr(n), ATTR_VALUE_SET);
        return;
    }
}

void set_allocated(Inode object) { allocation_mark(object, "ALLOCATE", EEATTR_ALLOCATED); }

void set_deallocated(Inode object) { allocation_mark(object, "DEALLOCATE", EEATTR_DEALLOCATED); }

void node_bittest(Inode object, uint32_t bits)
{
    Inode n = object;
    while (n != 0) {
        uint32_t t = ntype_of(n);
        if (t != N_ARELM && t != N_SUBSTRING && t != N_SECTION) break;
        n = first_daughter(n);
    }
    if (n != 0 && ntype_of(n) == N_COMPONENT) n = second_daughter(n);
    if (n == 0) invalid_tree();
    switch (ntype_of(n)) {
    case N_ARELM: display_error_message(MC_ERROR, 1591); return;
    case N_SECTION: display_error_message(MC_ERROR, 1592); return;
    case N_SUBSTRING: display_error_message(MC_ERROR, 1593); return;
    case N_COMPONENT_NAME: case N_NAME:
        if (!is_leaf(n)) invalid_tree();
        sym_bittest(leaf_symptr(n), bits);
        return;
    case N_FUNCTION_REFERENCE: display_error_message(MC_ERROR, 1363); return;
    case 0: case N_NAME_TEXT: return;
    default: invalid_tree();
    }
}

void node_pointertest(Inode target)
{
    Inode base = target;
    for (;;) {
        uint32_t t = ntype_of(base);
        if (t != N_COMPONENT && t != N_ARELM && t != N_SECTION && t != N_SUBSTRING) break;
        base = first_daughter(base);
        if (base == 0) invalid_tree();
    }
    if (ntype_of(base) != N_NAME || !is_leaf(base)) {
        uint32_t t = ntype_of(target);
        if (t == N_STRUCTURE_CONSTRUCTOR || t == N_KIND_LITERAL || t == N_CHARACTER_LITERAL)
            display_error_message(MC_ERROR, 1596);
        return;
    }

    Symbol *s = leaf_symbol(base);
    if (s->sclass == S_HOSTREF) resolve_as_host(s);
    s = ultimate_link_target(s);
    if (target == base && s->sclass == S_GENERIC && s->gen.specific != nullptr) s = s->gen.specific;

    bool accepted = s->sclass == S_ENTRY || s->sclass == S_PROCEDURE || s->sclass == S_NAME;
    if (!accepted && s->sclass != S_VARIABLE && s->sclass != S_PARAMETER) {
        set_symbol_type(find_symptr(s), S_VARIABLE);
        accepted = s->sclass != S_VARIABLE && s->sclass != S_PARAMETER;
    }
    if (!accepted && s->sclass == S_VARIABLE &&
        ((s->flags & (ATTR_POINTER | ATTR_TARGET)) || (s->eeflags & EEATTR_ASSOCIATE_NAME)))
        accepted = true;
    if (!accepted) {
        // A POINTER component on the way from the outside in makes the
        // target a pointer's target.
        for (Inode n = target; ntype_of(n) == N_COMPONENT && !accepted;) {
            Inode part = second_daughter(n);
            if (part != 0 && ntype_of(part) == N_SUBSTRING) part = first_daughter(part);
            if (part != 0 && (ntype_of(part) == N_ARELM || ntype_of(part) == N_SECTION)) part = first_daughter(part);
            if (part == 0) invalid_tree();
            uint32_t t = ntype_of(part);
            if (t == N_COMPONENT_NAME && is_leaf(part)) {
                const Symbol *c = leaf_symbol(part);
                if ((c->flags & ATTR_POINTER) || (c->eeflags & EEATTR_PROC_POINTER)) accepted = true;
            } else if (t == N_NAME_TEXT || t == 0) {
                accepted = true;
            } else {
                invalid_tree();
            }
            n = first_daughter(n);
            if (n == 0) break;
        }
        if (!accepted) display_error_message(MC_ERROR, 1594, s);
    }
    flag(find_symptr(s), ATTR_PTR_INIT_TARGET);
}
