// Expression trees for tests, written as S-expressions, and a dump of a
// tree with its evaluation attributes for table assertions.
//
//   build("(+ (* n 2) 1)")            binary operators over a name and literals
//   build("(elem a (triplet 1 n 2))") an array section's subscript
//   build("(% x c)")                  component c of x's derived type
//   build("(call f (kw mask m))")     a keyword argument
//
// Atoms: an integer literal (digits), a real literal (digits with "." or
// an exponent), a character literal ('text'), .true. and .false., "*" (the
// star leaf, node type 20), "_" (an omitted bound, node type 112), and
// names.  A name binds to the symbol given for it in the bindings, else to
// the symbol the lookup from the current scope finds (as written, then in
// upper case); a name that binds to nothing is a test failure.  Literals
// hold their text (a character literal's without its delimiters).
//
// Heads: + - (binary, or unary with one operand) * / ** // < <= == /= > >=
// .and. .or. .not. .eqv. .neqv.; paren, elem, section, vsection (vector
// subscript), substr, range, triplet, call, gcall (through a generic),
// sfref, defop, defasgn, %, kw, array, coindex, re, im, iodo, dospec, kind
// (a literal with a kind suffix: (kind 127 1)), cplx (a complex literal),
// u1 and u2 (user-defined binary and unary operators); the leaves proc
// (procedure-name leaf), comp (component-name leaf: (comp T c) names
// component c of type T), text (name given as text) and opname (the
// operator-name leaf of a user-defined operator's symbol); the
// dimension specs bounds, colon, star and dotdot; and #N, a node of type N
// over the operands.  The component part of (% base part) is built with
// its leftmost name taken as a component of the base's type.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/uindex.h"

struct Symbol;

namespace expr_builder {

using Bindings = std::map<std::string, Symbol *>;

// The tree of an S-expression; 0 (and a test failure) when it cannot be
// built.
Inode build(const std::string &text, const Bindings &names = {});
// The same, with the symbol for a name that binds to nothing given by
// `unbound` (for example a name entered as a use) instead of a failure.
using Unbound = std::function<Symbol *(const std::string &name)>;
Inode build(const std::string &text, const Bindings &names, const Unbound &unbound);

// The i-th daughter (from 0) of a node; 0 when there is none.
Inode daughter(Inode node, int i);

// Evaluation attributes written into a node: SET_TYPE_INFO's words, the
// shape and the flag byte.
struct Attributes {
    uint32_t cdtype = 0;
    uint32_t type = 0;
    uint32_t kind = 0;
    uint32_t length = 0;
    uint32_t rank = 0;
    Shapeptr shape = 0;
    uint32_t flags = 0;
};
Inode set_attributes(Inode node, const Attributes &a);
// The node made a constant INTEGER scalar of the cdtype holding the value.
Inode integer_constant(Inode node, int64_t value, uint32_t cdtype = 3);
// The node typed as a non-constant scalar of the type class and cdtype.
Inode typed_scalar(Inode node, uint32_t type, uint32_t cdtype);

// One line: every node as "(ntype[:leaf] attributes daughters...)", the
// leaf a name's symbol name or a literal's text, the attributes those that
// are not zero: t type, k kind, l length, c cdtype, r rank, s shape
// extents, f flags (hex) and v the value of a constant.
std::string dump(Inode node);

} // namespace expr_builder
