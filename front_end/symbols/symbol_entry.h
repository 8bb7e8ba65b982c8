// Symbol entry points: how the rest of the front end enters a name as a
// use or a declaration of a class.  The `i` forms return a Symptr, the
// others the record of the same symbol.
//
// The information-file reader calls these entry points too.  Its own
// account of them is narrower than what they do here, and this header
// follows the full rules: get_symbol and iget_symbol also give an untyped
// data entity found or made its implicit type; a declaration in a
// construct scope (or of a label in a BLOCK) is made in the nearest
// enclosing scope that is neither, not always in the current scope; and a
// declaration reports every clash of Multiply defined / redeclaration
// (1031, 1032, 1033, 1798, ...), not only 1039, 1041, 1042 and 1046.
// load_generic_symbol looks the name up with the current scope's USE lists
// and enclosing ENTRY scopes as well, not the current scope alone.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Scope;
struct Symbol;

Symbol *get_symbol(Stringptr name, int sclass);
Symptr iget_symbol(Stringptr name, int sclass);
Symptr iiget_symbol(Stringptr name, int sclass);
Symptr parameter_symbol(Stringptr name);
Symptr ideclare_symbol(Stringptr name, int sclass);
Symbol *declare_symbol(Stringptr name, int sclass);
// The name of a PUBLIC or PRIVATE statement (access 1 or 2).
Symptr iaccess_symbol(Stringptr name, int access);
// A new associate name (a variable with the associate-name bit).
Symptr associate_name(Stringptr name);
// A generated variable of the given type, cdtype and KIND.
Symptr genvar_ee(const char *prefix, uint32_t type, uint32_t cdtype, int32_t kind,
                 uint32_t eeflags);
// A generated intrinsic procedure with intrinsic number n.
Symptr create_hidden_intrinsic(int32_t n);
// Turns a local symbol into a reference to a USE-associated entity r.
void resolve_as_used(Symbol *l, int sclass, uint32_t bits, Symbol *r);
// Checks that a name may be used as a structure constructor.
void use_structure_constructor(Symptr s);
// Settles a reference met by a statement-function definition.
Symptr resolve_as_host_or_stmtfn(Symptr ref);
// Settles what the name of module procedure m means inside procedure f
// (whose own scope is given), where it may have been met before m was known.
void find_forward_reference_to_modproc(Symbol *f, Symbol *m, Scope *scope);
