// The use checks run when a scope ends: variables referenced but never
// set, set but never referenced or never used at all, pointers never
// associated, unused procedures, attributes on the wrong kind of entity,
// dummies exposing PRIVATE types, and USE items never used; and use_list,
// which records the rename and ONLY items of a USE statement.
//
// Every check takes the end-of-scope message queue (scope_messages.h);
// given a null queue pointer it reports at once instead.  A symbol with
// EATTR_ERROR_REPORTED is left alone by the checks that say so, so that
// one fault gives one message.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Scope;
struct Symbol;
struct Queued_message;

// A variable of the scope being ended (the current scope): never set,
// pointer never associated, storage class, set but never referenced, and
// then check_for_unused_var where the scope allows it.
void check_varsym(Symbol *v, Queued_message **queue);
// A variable never used at all, or a pointer used only partly.
void check_for_unused_var(Symbol *v, Queued_message **queue);
// A procedure (or procedure pointer) never used.
void check_unused_proc(Symbol *p, Queued_message **queue);
// Attributes that do not fit the entity, assumed-length CHARACTER misuse,
// ALLOCATABLEs never allocated, function values never assigned.
void consistency_check(Symbol *x, Queued_message **queue);
// A dummy of a PUBLIC procedure (in the generic g, or null) whose type is
// PRIVATE.
void check_proc_for_private_args(Symbol *p, Symbol *g, Queued_message **queue);
// The ONLY items and renames of the scope's USE statements never used.
void check_use_list(Scope *s, Queued_message **queue);
// Records one rename or ONLY item (local name 0: the use name) of the USE
// statement of module m being completed in the current scope.
void use_list(Symptr m, Stringptr use_name, Stringptr local_name);

// Of the type-declaration family: decides what a name still unclassified
// (class 13) at the end of its scope is, and reports the use faults that
// then become visible.
void check_namesym(Symbol *r, Queued_message **list);
