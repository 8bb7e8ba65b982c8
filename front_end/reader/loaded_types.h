// What the reader records of a loaded derived type beyond the symbol
// record: the storage order of its components, each component's version-19
// numbers, alignment and map component, and the type's parameter slot
// word and final-subroutine words.
#pragma once

#include <cstdint>
#include <vector>

struct Symbol;

// The component's offset and size, and the slots of its KIND value, cdtype
// and LEN value (the version-18 numbers) are kept in its symbol record.
struct Loaded_component {
    bool layout_numbers;    // the version-18 numbers were read (and the
                            // bounds of kinds 2 and 6 are trees)
    int32_t layout19[3];    // the version-19 numbers, as read
    int64_t alignment;
    Symbol *map_component;  // "_MAP_<name>", or null
};

struct Loaded_type {
    std::vector<Symbol *> storage_order;  // ascending offsets, then negative ones descending
    int32_t tp_slot;        // type-parameter slot word
    int32_t final_words[2];
    Symbol *init_procedure; // _<T>INITIALISE, or null
    bool complete;          // its ENDTYPE has been read
};

// What a PROC record carries beyond the symbol record: the bytes of
// versions 14 and 17.  Its actual-argument information (AAINFO) becomes the
// procedure's own argument-information records (Procedure_fields::
// aainfo_vector), as a first reference would have made them.
struct Loaded_procedure {
    uint8_t byte14;
    uint8_t byte17;
};

// The records of a type or component read from a file, or null.
const Loaded_type *loaded_type(const Symbol *type);
const Loaded_component *loaded_component(const Symbol *component);
const Loaded_procedure *loaded_procedure(const Symbol *procedure);
// Forgets them (a new run in the same process, after the symbol store has
// been reset): the argument-information vectors the reader made are freed.
void forget_loaded_types();
void forget_loaded_procedures();
