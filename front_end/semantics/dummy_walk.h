// A walk over a procedure's dummy list, cell by cell, that ends with an
// internal error if the list runs in a circle (which only a damaged
// information file could make).
#pragma once

#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"

struct Dummy_walk {
    Symbol_cell *at;
    Cycle_check<Symbol_cell> check;
    explicit Dummy_walk(Symbol_cell *first) : at(first) { guard(); }
    void advance()
    {
        at = at->next;
        guard();
    }
    void guard()
    {
        if (at != nullptr && check.circle(at)) Panic("Dummy-argument list runs in a circle");
    }
};
