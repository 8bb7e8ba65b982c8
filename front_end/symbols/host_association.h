// Host association and reference symbols: references (class 19),
// host-reference links (class 21) and implicit host references (class 5),
// and the operations that create, chain and resolve them.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Scope;
struct Symbol;

Symbol *add_new_reference(Stringptr name, Scope *scope, Symbol *target);
Symbol *make_reference_to(Symptr target, Scope *scope);
Symbol *create_hostref_chain_to(Stringptr name, Symbol *target, int count, Scope *scope);
Symbol *host_associate(Stringptr name, int sclass, Scope *scope, Symbol *target, int levels,
                       int pending, Scope *top);
void resolve_as_host(Symbol *link);
void resolve_as_local(Symbol *link, int sclass);
void resolve_impreference(Symbol *r);
void create_reference(Stringptr local_name, Stringptr entity_name, Stringptr module_name,
                      uint8_t access);
Symptr undefer_pu_name(Symptr s);

// Clears everything of a record but its name, scope id and class.
void clear_entity_and_class_fields(Symbol *s);

// The symbol of a name in one scope's own table (any class), or null.
Symbol *find_in_own_table(Stringptr name, const Scope *scope);
