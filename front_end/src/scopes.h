// The scope store `scope_table` and the scope record.
//
// Scope records live in blocks of 256 that never move; a scope's id is its
// creation number, from 1.
#pragma once

#include <cstdint>

struct Symbol;

struct Scope {
    Scope *parent;        // host scope
    Scope *next;          // next scope in creation order
    Symbol *own_symbol;   // the symbol naming the scope, or null
    uint32_t id;          // creation number, from 1 (32 bits: no wrap-around)
    uint8_t kind;         // 1 global, 2 derived type, 3 program unit, 4 module,
                          // 5 ENTRY, 6 construct, 7 BLOCK, 8 submodule
};

constexpr uint32_t SCOPE_BLOCK_RECORDS = 256;

extern Scope **scope_table;        // block pointers
extern uint32_t scope_table_slots; // number of block pointers
extern uint32_t n_scopes;          // scopes created so far

// Takes the next scope record, cleared, with its id set.
Scope *take_scope_record();
// The scope of an id ("P: Cannot find scope id $I" when there is none).
Scope *get_scope(uint32_t id);
