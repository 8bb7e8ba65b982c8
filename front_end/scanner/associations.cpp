// Association lists and selectors.
//
// The associate names of ASSOCIATE and CHANGE TEAM are declared in the
// construct scope the construct operation opened; each name's leaf is
// rebound to its new symbol (node type 246), and the name takes what the
// parse already knows of its selector: the type, KIND and LEN words of a
// selector that is a designator, and the co-array information of the
// coarray the selector is part of.  SELECT TYPE hands its selector's words
// to the construct entry instead.
//
// The coarray a designator inherits its co-array information from is found
// by find_base_coarray.  Component references nest to the left, so its walk
// goes down the parent designators first; it keeps its own stack of the
// component references it is inside, so that a designator of any depth is
// walked without recursion.

#include "scanner/parser_support.h"

#include <vector>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "symbols/components.h"
#include "symbols/symbol_entry.h"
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

bool is_name_leaf(Inode n)
{
    uint32_t t = ntype_of(n);
    return (t == N_NAME || t == N_COMPONENT_NAME) && DOWN(n) < 0;
}

// Declares the associate name its leaf holds (as text) and rebinds the leaf
// to the new symbol.
Symbol *declare_associate_name(Inode leaf)
{
    Symptr a = associate_name(Stringptr(SYMPTR(leaf)));
    PT_settype(leaf, N_ASSOCIATE_NAME);
    PT_set_symptr(leaf, int64_t(a));
    return symptr_to_symbolptr(a);
}

// The base coarray found at a name or component-name leaf.
Symbol *coarray_at_leaf(Inode leaf, int32_t *flag)
{
    Symbol *y = symptr_to_symbolptr(leaf_symptr(leaf));
    if (y->sclass < S_NAME) return nullptr;
    if (y->coai != nullptr) return y;
    if (y->flags & ATTR_POINTER_OR_ALLOCATABLE) *flag = 1;
    return nullptr;
}

} // namespace

Symbol *find_base_coarray(Inode designator, int32_t *flag)
{
    // A component reference whose parent designator is being walked, or
    // whose component part is being walked for its effect on the flag
    // only, after the parent gave `found`.
    struct Frame {
        Inode component;
        bool effect_only;
        Symbol *found;
    };
    std::vector<Frame> frames;
    Inode n = designator;
    for (;;) {
        // Down to the first result: a leaf, or a node that gives none.
        Symbol *result = nullptr;
        for (;;) {
            if (n == 0) break;
            uint32_t t = ntype_of(n);
            if (is_name_leaf(n)) {
                result = coarray_at_leaf(n, flag);
                break;
            }
            if (t == N_ARELM || t == N_SECTION || t == N_SUBSTRING) {
                n = first_daughter(n);
                continue;
            }
            if (t == N_COMPONENT) {
                frames.push_back({n, false, nullptr});
                n = first_daughter(n);
                continue;
            }
            break;
        }
        // Up through the component references the result belongs to.
        bool descend = false;
        while (!frames.empty() && !descend) {
            Frame f = frames.back();
            frames.pop_back();
            if (f.effect_only) {
                result = *flag ? nullptr : f.found;
                continue;
            }
            Inode part = second_daughter(f.component);
            if (result != nullptr) {
                frames.push_back({f.component, true, result});
                result = nullptr;
                n = part;
                descend = true;
            } else if (!*flag) {
                // A coarray component of a structure that is no coarray is
                // itself the base.
                n = part;
                descend = true;
            }
        }
        if (!descend) return result;
    }
}

void yz2_symbol_set_selector(Symbol *associate, Inode selector)
{
    switch (ntype_of(selector)) {
    case N_NAME: case N_ARELM: case N_AM: case N_SECTION: case N_SUBSTRING: case N_COMPONENT:
        rflag(selector, ATTR_ACTUAL_ARG);
        break;
    default:
        break;
    }
    Inode n = selector;
    for (;;) {
        uint32_t t = ntype_of(n);
        Inode next = 0;
        if (t == N_COMPONENT) next = second_daughter(n);
        else if (t == N_AM || t == N_ARELM || t == N_SUBSTRING || t == N_SECTION) next = first_daughter(n);
        else break;
        if (next == 0) return;
        n = next;
    }
    if (!is_name_leaf(n)) return;
    const Symbol *y = symptr_to_symbolptr(leaf_symptr(n));
    if (associate != nullptr) {
        associate->type = y->type;
        associate->kind = y->kind;
        associate->len = y->len;
    } else {
        yz_set_selecttype_info(y->type, uint32_t(y->kind), uint32_t(y->len));
    }
}

void yz2_set_selector(Inode selector) { yz2_symbol_set_selector(nullptr, selector); }

void yz2_process_association_list(Inode first)
{
    for (Inode a = first; a != 0 && ntype_of(a) != N_CONSTRUCT_NAME; a = NEXT(a)) {
        Inode name = first_daughter(a);
        if (name == 0) continue;
        Inode selector = NEXT(name);
        Symbol *s = declare_associate_name(name);
        if (selector == 0) continue;
        uint32_t t = ntype_of(selector);
        if (t == N_COMPONENT || t == N_NAME) {
            int32_t flag = 0;
            if (Symbol *base = find_base_coarray(selector, &flag)) s->coai = base->coai;
        }
        yz2_symbol_set_selector(s, selector);
    }
}

void yz2_process_coassociation_list(Inode first)
{
    for (Inode a = first; a != 0 && ntype_of(a) == N_COARRAY_ASSOCIATION; a = NEXT(a)) {
        Inode declarator = first_daughter(a);
        Inode name = declarator != 0 ? first_daughter(declarator) : 0;
        if (name == 0) continue;
        Inode selector = NEXT(declarator);
        Symbol *s = declare_associate_name(name);
        if (selector == 0) continue;
        yz2_symbol_set_selector(s, selector);
        // A record of the selector; statement analysis builds the co-array
        // information from the declarator's codimensions.
        if (s->coai == nullptr) set_coarray_dimensions(find_symptr(s), int(selector), 2);
    }
}
