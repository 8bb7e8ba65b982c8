// Array-information and co-array-information records.
#pragma once

#include <cstdint>

struct Dimension_entry {
    int64_t lower;
    int64_t upper;
    uint8_t lower_kind;  // 1 constant, 2 Inode of an expression, 3 deferred, 4 assumed size, 5 implicit 1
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
