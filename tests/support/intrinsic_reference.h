// Test support for the intrinsic matchers and folders: the symbol of an
// intrinsic as the name classifier gives it, and a reference node to it
// with positional and keyword actual arguments, laid out as the parser
// leaves them (the name leaf first, the positional actuals, then each
// keyword actual as a keyword-argument node over its keyword leaf and its
// value).  The actuals are nodes of constant_fold_driver.h or any other
// node, with the flag bits the matchers test set by `flagged`.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "constant_fold_driver.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "symbol_fixtures.h"
#include "symbols/intrinsic_names.h"
#include "intrinsics/dispatch.h"
#include "symbols/symbols.h"

namespace intrinsic_reference {

// The intrinsic procedure of the name (upper case), classified as the
// front end classifies a reference to it.
inline Symbol *intrinsic(const std::string &name)
{
    Symbol *named = symbol_fixtures::sym(name, S_NAME, nullptr);
    Symbol *i = look_for_intrinsic(named);
    EXPECT_NE(i, nullptr) << name << " is no intrinsic";
    return i;
}

// One actual argument: a keyword (null for a positional one) and its
// value node.
struct Actual {
    Actual(Inode v) : keyword(nullptr), value(v) {}
    Actual(const char *k, Inode v) : keyword(k), value(v) {}
    const char *keyword;
    Inode value;
};

// The node with the given flag bits (NODE_FLAG_*) set beside its own.
inline Inode flagged(Inode node, uint32_t flags)
{
    tree_node(node)->flags |= flags;
    return node;
}

// A keyword argument node: the keyword leaf, then the value.
inline Inode keyword_argument(const char *keyword, Inode value)
{
    return PT_new2(N_KEYWORD_ARGUMENT, PT_leaf(N_ARGUMENT_KEYWORD, int64_t(mkstring(keyword))), value);
}

// The name leaf of a reference to the intrinsic.
inline Inode name_leaf(Symbol *intrinsic) { return PT_leaf(N_NAME, int64_t(find_symptr(intrinsic))); }

// The node with its kind word set from its cdtype when the word is still 0
// (the constant builders leave it 0; the matchers read it as the front end
// writes it on every typed node).
inline Inode with_kind(Inode node)
{
    Tree_node *p = tree_node(node);
    if (p->kind == 0 && p->cdtype != 0 && p->cdtype < CDTYPE_CODES && cdtype_info[p->cdtype].kind != 0)
        p->kind = uint32_t(cdtype_info[p->cdtype].kind);
    return node;
}

// A reference node of the node type (a function reference by default) to
// the intrinsic with the actuals in order, each given its kind word by
// with_kind.  The reference carries no type until a matcher writes it;
// `analysed_once` sets the flag that says the reference was already
// analysed with the final flag.
inline Inode reference(Symbol *intrinsic, std::initializer_list<Actual> actuals,
                       uint32_t ntype = N_FUNCTION_REFERENCE, bool analysed_once = false)
{
    Inode ref = PT_create(ntype, 0);
    PT_appsub(ref, name_leaf(intrinsic));
    for (const Actual &a : actuals) {
        Inode v = with_kind(a.value);
        PT_appsub(ref, a.keyword ? keyword_argument(a.keyword, v) : v);
    }
    if (analysed_once) tree_node(ref)->flags |= NODE_FLAG_INTRINSIC_DONE;
    return ref;
}

// The same, naming the intrinsic.
inline Inode reference(const std::string &name, std::initializer_list<Actual> actuals,
                       uint32_t ntype = N_FUNCTION_REFERENCE, bool analysed_once = false)
{
    return reference(intrinsic(name), actuals, ntype, analysed_once);
}

// The first actual argument of a reference (the name leaf's sibling).
inline Inode first_actual(Inode ref) { return NEXT(Inode(DOWN(ref))); }

// A variable node (not constant) of the cdtype and shape: an actual whose
// value is not known.
inline Inode variable(uint32_t code, Shapeptr shape = 0, uint32_t length = 0)
{
    Inode n = fold_driver::node(N_NAME, code, shape, length);
    tree_node(n)->flags = 0;
    return with_kind(n);
}

// Evaluates the reference as the evaluation of a function reference does:
// the node typed from the intrinsic's symbol (type, kind, length word 0,
// scalar, cdtype 0) before the dispatch, and a cdtype still 0 afterwards
// set to the symbol's.  Returns what the dispatch answered.
inline int32_t evaluate(Inode ref, Symbol *intrinsic, int32_t mode = 0, int32_t final_flag = 1,
                        Symbol *unit = nullptr)
{
    SET_TYPE_INFO(ref, 0, intrinsic->type, uint32_t(intrinsic->kind), 0, 0);
    const int32_t result = evaluate_intrinsic_function(ref, intrinsic, mode, unit, final_flag);
    Tree_node *r = tree_node(ref);
    if (r->cdtype == 0) r->cdtype = intrinsic->cdtype;
    return result;
}

// The same for a reference built by `reference` (its name leaf names the
// intrinsic).
inline int32_t evaluate(Inode ref, int32_t mode = 0, int32_t final_flag = 1, Symbol *unit = nullptr)
{
    return evaluate(ref, symptr_to_symbolptr(SYMPTR(Inode(DOWN(ref)))), mode, final_flag, unit);
}

}  // namespace intrinsic_reference
