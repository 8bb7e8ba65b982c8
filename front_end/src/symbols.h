// The symbol store `symtbl` and the symbol record.
//
// Records live in up to 256 chunks of 4096 that never move; a Symptr is
// SYMPTR_BASE plus the 1-based record number.  The record starts with the
// header every class shares; the entity and per-class fields follow.
#pragma once

#include <cstdint>

#include "uindex.h"

struct Symbol {
    Stringptr name;    // first word: the "$X" insertion reads it
    // Owning scope's id.  Held in 32 bits so that a symbol can never land in
    // the wrong scope however many scopes a program has.
    uint32_t scope_id;
    uint8_t sclass;    // symbol class
    uint8_t access;    // 0 not set, 1 PUBLIC, 2 PRIVATE
};

constexpr uint32_t SYMBOL_CHUNK_RECORDS = 4096;
constexpr uint32_t SYMBOL_CHUNKS = 256;
constexpr uint32_t SYMBOL_CAPACITY = SYMBOL_CHUNKS * SYMBOL_CHUNK_RECORDS - 1; // 1,048,575

struct Symbol_chunk {
    int32_t used;      // records used in this chunk
    Symbol *records;   // 4096 records, allocated when first needed
};

extern Symbol_chunk symtbl[SYMBOL_CHUNKS];
extern uint32_t n_symbols;  // records taken so far

// The record of a checked Symptr; a number past the store's fill is a Panic.
inline Symbol *symptr_to_symbolptr(Symptr h)
{
    uint32_t n = Symptr_checked_INDEX(h);
    if (n > n_symbols) ui_symptr_past_fill(n);
    return &symtbl[(n - 1) / SYMBOL_CHUNK_RECORDS].records[(n - 1) % SYMBOL_CHUNK_RECORDS];
}

// Takes the next record of the store, cleared; Fatal Error 1421 when the
// store is full.
Symbol *take_symbol_record();
// The Symptr of a record of the store ("P: find_symptr: not a symbol" when
// the pointer is not one).
Symptr find_symptr(const Symbol *s);
