// What the reader records of a loaded derived type beyond the symbol
// record: the storage order of its components, each component's layout
// numbers, alignment and map component, and the type's parameter slot
// word and final-subroutine words.
#pragma once

#include <cstdint>
#include <vector>

struct Symbol;

// The most words an instance's dtp vector may have: every slot number
// the records give (type parameters, component words, the size word,
// minus a slot in place of an offset or size) lies below it.
constexpr int64_t MAX_DTP_WORDS = 65535;

struct Loaded_component {
    int64_t offset;         // byte offset in the type; below 0 minus the
                            // slot of an instance's vector holding it
    // The version-18 numbers, as read: the size in bytes (below 0 minus
    // its slot) and the slots of the KIND value, the cdtype and the LEN
    // value, which the component's record takes over.
    int64_t layout[4];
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
// versions 14 and 17, and the actual-argument information (AAINFO), one
// entry per dummy argument.
struct Aainfo_entry {
    int64_t number64;
    int32_t number32;
    uint32_t cdtype;        // or the derived type's Symptr
    uint8_t flag_byte;
};
struct Loaded_procedure {
    uint8_t byte14;
    uint8_t byte17;
    std::vector<Aainfo_entry> aainfo;
};

// Lays out the instance (*kpp, *lpp) of a derived type when every KIND
// value is known and every LEN value constant: registers it, fills its
// dtp vector (parameter values, the components' KIND values, cdtypes,
// lengths, offsets and sizes, the instance's size) and records the vector
// with the instance.  The handles become the recorded ones.  Returns the
// recorded vector, or null when the instance cannot be laid out.
const int64_t *lay_out_loaded_instance(Symbol *type, uint32_t *kpp, uint32_t *lpp);

// Whether a type's instances can be laid out: it is not a type whose
// record the reader is still reading.
bool instances_can_be_laid_out(const Symbol *type);

// The records of a type or component read from a file, or null.
const Loaded_type *loaded_type(const Symbol *type);
const Loaded_component *loaded_component(const Symbol *component);
const Loaded_procedure *loaded_procedure(const Symbol *procedure);
// Forgets them (a new run in the same process).
void forget_loaded_types();
void forget_instance_layouts();
void forget_loaded_procedures();
