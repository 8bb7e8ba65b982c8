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

struct Dimension_entry {
    int64_t lower;
    int64_t upper;
    uint8_t lower_kind;  // a Bound_kind
    uint8_t upper_kind;
    uint16_t words[3];   // -1 (0xFFFF) when unused
};

struct arrayinfo {
    uint32_t dimension_word;
    int64_t size;                 // elements, -1 when not known
    Dimension_entry dims[31];
    uint8_t rank;
    uint8_t shape_kind;           // 1/3 fixed, 2/4 bounds companion, 5/6 descriptor, 8 deferred
    uint8_t flags;                // bit 1: filled by the reader
    uint16_t component_words[2];
};

struct coarrayinfo {
    uint32_t codimension_word;    // -1: co-rank read later
    Dimension_entry dims[31];
    uint8_t corank;
    uint8_t coshape_kind;         // 1, 2, 8 (F, V, D), 13 unreadable
    uint8_t flag;
    coarrayinfo *free_next;       // link of the free list (pointer-sized)
};

arrayinfo *mk_ai(uint32_t dimension_word);
void free_ai(arrayinfo *r);
coarrayinfo *mk_codims(uint32_t codimension_word, uint8_t flag);
void free_coai(coarrayinfo *r);
void set_arrayinfo_to_deferred_shape(arrayinfo *r, int rank);
