// Array-information and co-array-information records.
#pragma once

#include <cstdint>

// Bound kinds of a dimension entry (its lower_kind and upper_kind).
enum Bound_kind : uint8_t {
    BOUND_CONSTANT = 1,
    BOUND_EXPRESSION = 2,      // the bound word holds the Inode of an expression
    BOUND_DEFERRED = 3,
    BOUND_ASSUMED_SIZE = 4,    // "*"
    BOUND_IMPLICIT_ONE = 5,    // a lower bound of 1 that is not written
    BOUND_COMPONENT_EXPR = 6,  // a component's bound, an expression of its type's parameters
};

// Shape kinds of an array-spec (arrayinfo::shape_kind).  Kinds 7 and 11
// are left open by the evaluation of a declarator and settled by the check
// of the entity that follows it.
enum Shape_kind : uint8_t {
    SHAPE_UNCLASSIFIED = 0,
    SHAPE_EXPLICIT = 1,              // every bound constant; the size word holds the elements
    SHAPE_EXPLICIT_VARIABLE = 2,     // explicit shape with a bound that is not constant
    SHAPE_ASSUMED_SIZE = 3,          // a "*" dimension, constant bounds
    SHAPE_ASSUMED_SIZE_VARIABLE = 4, // a "*" dimension and a bound that is not constant
    SHAPE_ASSUMED = 5,               // assumed shape, constant bounds
    SHAPE_ASSUMED_VARIABLE = 6,      // assumed shape with a lower bound that is not constant
    SHAPE_COLONS = 7,                // every dimension a bare ":"
    SHAPE_DEFERRED = 8,
    SHAPE_ASSUMED_CONTIGUOUS = 9,    // a contiguous assumed-shape array
    SHAPE_IMPLIED = 10,              // implied shape
    SHAPE_STAR_RANK_ONE = 11,        // rank one with one "*": assumed size or implied shape
    SHAPE_PARAMETERISED = 12,        // a component whose bounds depend on type parameters
    SHAPE_ASSUMED_RANK = 13,         // "(..)"
};

// The rank byte of an assumed-rank array-spec: -1 held in the unsigned
// byte.  Only records of shape kind 13 carry it, and nothing walks their
// dimensions.
constexpr uint8_t RANK_ASSUMED = 0xFF;

// Flag bits of an array-information record.
constexpr uint8_t AI_IN_ERROR = 0x1;                // the declarator is in error
constexpr uint8_t AI_EVALUATED = 0x2;               // the declarator has been evaluated
constexpr uint8_t AI_NOT_SIMPLY_CONTIGUOUS = 0x4;   // an associate name's selector
constexpr uint8_t AI_NOT_CONTIGUOUS = 0x8;          // an associate name's selector

// Co-shape kinds (coarrayinfo::coshape_kind).
enum Coshape_kind : uint8_t {
    COSHAPE_UNEVALUATED = 0,
    COSHAPE_EXPLICIT = 1,            // every cobound constant
    COSHAPE_EXPLICIT_VARIABLE = 2,   // a cobound that is not constant
    COSHAPE_DEFERRED = 8,
    COSHAPE_IN_EVALUATION = 13,      // being evaluated, or refused
};

// A dtp-vector slot field: 0 and 0xFFFF (what a deferred shape stores)
// name no slot.
constexpr uint16_t DTP_SLOT_UNUSED = 0xFFFF;
inline bool is_dtp_slot(uint16_t w) { return w != 0 && w != DTP_SLOT_UNUSED; }

struct Dimension_entry {
    int64_t lower;
    int64_t upper;
    uint8_t lower_kind;  // a Bound_kind
    uint8_t upper_kind;
    // The dtp-vector slots of the bounds of a component of a parameterised
    // type: lower, upper and multiplier.  0, and 0xFFFF, are no slot.
    uint16_t words[3];
};

struct arrayinfo {
    uint32_t dimension_word;
    int64_t size;                 // elements, -1 when not known
    Dimension_entry dims[31];
    uint8_t rank;
    uint8_t shape_kind;           // a Shape_kind
    uint8_t flags;                // AI_ bits
    uint16_t component_words[2];
};

struct coarrayinfo {
    uint32_t codimension_word;    // -1: co-rank read later
    Dimension_entry dims[31];
    uint8_t corank;
    uint8_t coshape_kind;         // a Coshape_kind
    uint8_t flag;
    coarrayinfo *free_next;       // link of the free list (pointer-sized)
};

// The extent of a dimension when it is known (a constant or implicit
// lower bound and a constant upper bound): 0 for an empty dimension, -1
// when it is not known or does not fit in 64 bits.
int64_t known_extent(const Dimension_entry &dim);

arrayinfo *mk_ai(uint32_t dimension_word);
void free_ai(arrayinfo *r);
coarrayinfo *mk_codims(uint32_t codimension_word, uint8_t flag);
void free_coai(coarrayinfo *r);
void set_arrayinfo_to_deferred_shape(arrayinfo *r, int rank);
