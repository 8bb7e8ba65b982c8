// Name and scope lookup: finding the symbol a name denotes without creating
// anything, in one scope, through USE lists and outward through the hosts;
// the name under which a symbol is visible; symbols and the scopes they
// name.
//
// Wanted classes: a symbol class; 13 asks for any ordinary entity, 7 for a
// generic name or defined operator, 18, 25, 26 and 27 for the names of a
// derived type's own scope, 2 for COMMON blocks.
//
// The information-file reader uses find_in_scope, find_in_uselist,
// find_scope and name_scope.  It asks find_scope only about derived types,
// modules, submodules and procedures; find_scope also answers for any other
// symbol that names a scope, and for "$glob$".
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Scope;
struct Symbol;
struct Use_node;

// Lookup modes of find_in_scope: 0 accepts every visible symbol; 1 only
// what a USE of the scope may see; 2 as 1, but also every reference,
// returning a PRIVATE one as it stands.
Symbol *find_in_scope(Stringptr name, int wanted, Scope *scope, int strict, int mode);
// The current scope with its USE lists and enclosing ENTRY scopes.
Symbol *findsym(Stringptr name, int wanted);
// findsym from the scope outward through its hosts (not the global scope
// unless it is the scope given); current_scope is unchanged.
Symbol *find_symbol(Stringptr name, int wanted, Scope *scope);

void lookup_uselist(Stringptr name, int wanted, Use_node *list, Symbol **result, Symbol **second);
Symbol *find_in_uselist(Stringptr name, int wanted, Use_node *list);
// Accumulates the one entity a name denotes through several USE paths;
// 0 after an ambiguity (reported unless strange scoping is on).
int use_symbol(Symbol *candidate, Symbol **resolved, Symbol **found, Symbol **result,
               Symbol **second, Stringptr name);

Symbol *lookup_operator(Scope *scope, Stringptr name);
Symbol *lookup_tb_operator(Symbol *sym, Symbol *type, Stringptr name);

Stringptr name_from_use(Use_node *list, Symbol *x, Scope **module, Stringptr *use_name);
Stringptr safe_name_in_scope(Scope *scope, Symptr x);
Stringptr name_in_scope(Scope *scope, Symptr x);
int find_mp_in_used_generic(Symbol *proc, Stringptr name, Scope *scope);

Symbol *find_ref(Symbol *x, Scope *scope);
Symbol *find_name_clash(Symbol *x, Stringptr name, Scope *scope);
int nontype_entity_exists_in_current_scope(Stringptr name);

// A generic, or an intrinsic procedure that is a generic intrinsic: names
// that may reach a scope by several paths as one entity.
bool generic_family(const Symbol *s);

// Symbols and scopes.
Scope *find_scope(Symbol *x);
void name_scope(Symbol *x);
void iname_scope(Symptr x);
Symptr host_scope();
Symptr scope();
void set_current_scope_puroot(Inode node);
Scope *set_main_program_puroot(Inode node);
Scope *scope_of_pu(Inode node);
int cannot_access_private(Scope *scope, Symbol *type);
int cannot_access_component(Symbol *component, Scope *scope);
int not_within_module_id(uint32_t id);
Symptr submodule_parent(Symptr x);
Symptr submodule_ancestor(Symptr x);
void set_strange_scoping();
void unset_strange_scoping();
