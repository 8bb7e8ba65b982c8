// Designators built on names: array elements and their subscripts, section
// triplets and array sections, substring ranges and coindexed objects.
// Each evaluator is given its node after the node's daughters have been
// evaluated; it checks them, gives the node its type attributes and, where
// everything is constant, its constant value.  Each returns 1, or 0 after
// reporting an error.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct arrayinfo;

// One subscript of an element reference at `position` (from 0) of the
// array named `name`: clears *all_constant when it is not a constant,
// stores its value in *value when it is a constant scalar, and sets
// *section (when given) for a rank-one subscript.
int check_subscript(Inode subscript, const arrayinfo *ai, uint32_t *all_constant, int64_t *value,
                    uint32_t *section, int32_t position, Stringptr name);
// An array element (node type 113); a vector subscript makes it a section.
int evarel(Inode element);

// One bound of a triplet.
int check_section_subscript(Inode bound, uint32_t *all_constant, int64_t *value, int32_t position,
                            Stringptr name);
// A section triplet (185); a constant triplet's value is its element count.
int ev_triplet(Inode triplet);
// An array section (202, or 200 with a vector subscript).
int ev_array_section(Inode section);

// The description of a constant section: per dimension the stride, and the
// start and end as offsets from the dimension's lower bound.  A vector
// subscript has minus its Inode as the start.
struct Section_description {
    int64_t stride[31];
    int64_t start[31];
    int64_t end[31];
};
static_assert(sizeof(Section_description) == 744, "a section description is 744 bytes");
// Describes the section whose first subscript is given; `bounds`, when not
// null, holds the bounds of kind 6 at their dimensions' slots.
Section_description *make_dopev(Section_description *out, Inode first_subscript, const arrayinfo *ai,
                                const int64_t *bounds);
// Element i (from 0) of a constant INTEGER vector.
int64_t map1(int64_t i, Inode vector);

// A substring range (111): its length word is the length when known, -1
// for the whole string, -4 when not known here.
int evsssp(Inode range);

// A coindexed object (298).
int evcoindexed(Inode coindexed);
