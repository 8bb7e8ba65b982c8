// Symbol classes and attribute flags: the class change (SETTYP) with the
// initialisation of each new class, and the setters of the three attribute
// words, each checking the new attribute against what the symbol already
// is and has.
#pragma once

#include <cstdint>

#include "core/type_spec.h"
#include "reader/info_reader.h"
#include "core/settings.h"
#include "core/uindex.h"

struct Symbol;


// Generic flag bit: an attribute has been set on the generic's name.
constexpr uint8_t GENERIC_ATTRIBUTE_SET = 0x2;

// Changes a symbol's class along the allowed transitions, or reports why
// not.  Classes above 24 are never reached through here.
void symbol_set_type(Symbol *s, int new_class);
void set_symbol_type(Symptr s, int new_class);

// One bit of the attribute word, the third attribute word and the second
// attribute word.
void flag(Symptr s, uint32_t bit);
void sym_eflag(Symbol *s, uint32_t bit);
void eflag(Symptr s, uint32_t bit);
void sym_eeflag(Symbol *s, uint32_t bit);
void eeflag(Symptr s, uint32_t bit);

// yydtype with the CLASS bit held for its duration, then CLASS recorded.
void poly_dtype(Symptr s, const Type_spec &spec);

// 1 when the symbol has one of the bits a use requires, else 0 after the
// message.
int sym_bittest(Symptr s, uint32_t bits);

// Settles the unclassified names of the current scope once a module's
// declarations (everything before CONTAINS) are complete.
void fix_module_symbols();

// Small questions about symbols shared by the class, attribute and host
// rules.
Symbol *result_variable(const Symbol *s);      // of an ENTRY or procedure, or null
bool is_subroutine_type(uint32_t type);         // type classes 8 and 17
Symbol *ultimate_link_target(Symbol *s);        // through classes 19 and 21
