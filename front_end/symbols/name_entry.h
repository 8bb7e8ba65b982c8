// Name entry: addsym, the one place where a name meets the symbol table,
// with generics (addgen), IMPORT, generated names and the other helpers
// built on it.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Uses (use 1) or declares (use 0) a name as a symbol of a class (13: any
// entity); typing 1 gives an untyped data entity its implicit type; pending
// 1 makes the link for a host entity an implicit host reference.
Symptr addsym(Stringptr name, int sclass, int use, int typing, int pending);
// Adds a specific procedure to a generic; the specific's Symptr, or 0.
Symptr addgen(Stringptr name, int sclass, Symbol *generic);
// A module procedure, or an ENTRY of one.
bool is_module_procedure(const Symbol *s);
// IMPORT of one name in an interface body; the entity's Symptr, or 0.
Symptr import_name(Stringptr name);

// The counter of generated names (the first name made carries 1).
extern int32_t gensym_count;
// Declares the generated name "_<prefix>_TMP_<n>" as a symbol of a class.
Symptr gensym(const char *prefix, int sclass);
// Declares a module in the global scope; intrinsic 1 for an intrinsic module.
Symptr ideclare_module(Stringptr name, int intrinsic);
// An object of a NAMELIST group.
Symptr ngo_symbol(Stringptr name, Symptr group);
// The component, binding or parent component `name` of object o, or 0
// (after any message).
Symptr find_component(Symptr o, Stringptr name);
// The generic symbol for a generic name read from a module information file.
Symbol *load_generic_symbol(Stringptr name);
// IMPORT without a list in an interface body.
void import_all();
