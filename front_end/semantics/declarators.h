// Array declarators and codimensions, and the checks of an entity's
// array-spec with the storage class it decides.
//
// ev_array_declarator evaluates the bounds of an entity's array-spec into
// its array-information record (ev_dimensions classifies the spec and
// counts the elements of a constant shape) and checks the declaration
// (check_array_info).  copy_array_info gives an entity the record of a
// DIMENSION attribute evaluated once for the statement.  ev_codimensions
// evaluates a coarray's cobounds.  check_xdim_and_shape compares the shape
// of an initial value with the declared shape and completes an implied
// shape from it.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct arrayinfo;
struct coarrayinfo;
struct Symbol;

// Extents, element counts and sizes stay below this (2^40).
constexpr int64_t ARRAY_LIMIT = int64_t(1) << 40;
// Dimensions of an array or coarray declarator at most.
constexpr int MAX_ARRAY_DIMENSIONS = 31;

// The declarator's first daughter is the entity's name leaf, its next
// siblings the dimension specs.  1 when the declaration is accepted, 0
// when an error was reported.
int ev_array_declarator(Inode declarator, int mode);
// Fills the record from the dimension specs that start at `first`.  The
// record is left without its evaluated flag only when the extents or the
// element count are too large (3775, 3776, 3777).
void ev_dimensions(Inode first, arrayinfo *r, int mode);
// The entity of the name leaf takes the source record (a copy of a bare
// ":" list); the result of check_array_info.
int copy_array_info(Inode name, arrayinfo *source);
// 1 when the codimension specs from `first` were evaluated, 0 after an
// error.
int ev_codimensions(Inode first, coarrayinfo *r, int mode);
// 1 when a value of the shape fits the entity's declared shape (an implied
// shape completed from it), 0 after an error.  `dtp`, when given, is the
// dtp vector of the instance whose bounds a component's slots name; with
// `flag` nonzero a slot is read whatever the bound kind.
int check_xdim_and_shape(Symbol *s, Shapeptr shape, const int64_t *dtp, int flag);

// Checks that the entity's array-spec fits it, settles a bare ":" list and
// a rank-one "*", and decides a variable's storage class.  1 accepted, 0
// rejected (after a message, or when the record was already in error).
int check_array_info(Symbol *s);
