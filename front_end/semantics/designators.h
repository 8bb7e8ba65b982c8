// Questions about an evaluated expression tree or a derived type that the
// semantic checks ask before they report: can the expression be shown as
// source text, does it designate a pointer or target, is it polymorphic,
// VOLATILE or ASYNCHRONOUS, an assumed-shape array, does it involve a
// vector subscript, and does a type have a polymorphic allocatable
// subcomponent.  Every node is read as the evaluators left it; nothing is
// reported or changed.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// 1 when the expression can be shown in a message as source-like text
// (names, literals, arithmetic and relational operators, concatenation,
// parentheses, elements, sections, substrings, components, function
// references, constructors and their kin, and nothing else inside them).
int describable(Inode node);
// 1 when the designated object is a pointer or has the TARGET attribute
// (through elements, sections, substrings, coindexed objects and
// components); a vector-subscripted section never is.
int node_is_pointer_or_target(Inode node);
// The node's polymorphic flag.
int node_is_polymorphic(Inode node);
// 1 when the leftmost name of the tree (the base object of a designator)
// has the VOLATILE attribute.
int node_is_volatile(Inode node);
// "ASYNCHRONOUS", "VOLATILE" or null: the attribute of the designated
// object, its base object first, then its component part.
const char *object_is_async_or_volatile(Inode node);
// 1 for a name of nonzero rank whose array-spec is assumed shape.
int is_assumed_shape_array(Inode node);
// 1 for an array designator that involves a vector subscript.
int is_mapped_array(Inode node);
// The first component, in depth-first declaration order before the parent
// type, that is ALLOCATABLE and CLASS, searched through non-pointer
// components of derived type; null when there is none.
Symbol *find_poly_alloc_subcomponent(Symbol *type);
