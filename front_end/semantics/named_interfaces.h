// Procedures declared with a named interface, the explicit interfaces of
// specific intrinsics used as procedures, and whether a name may serve as
// an interface.
#pragma once

#include <cstdint>

struct Symbol;

// Completes the entity (a procedure whose interface field is set) from its
// ultimate interface: the end of the chain of PROCEDURE(name) interfaces
// that starts at the interface field.  The entity gets a scope of its own
// whose host, USE list and IMPORT list are those of the interface's scope
// (borrowed), the interface's dummy list and count (shared), its result
// characteristics and some of its attributes; a specific intrinsic
// interface gives a PURE procedure of kind 10 whose dummies are made from
// the intrinsic's argument list.  `interface` is the interface as written
// (named in the recursion messages), or null.  An entity that returns a
// procedure pointer takes only the result characteristics of `interface`,
// and nothing when it is null.  current_scope is the same afterwards.
void decode_named_interface(Symbol *entity, Symbol *interface);

// Reports 4846 or 4847 when the interface ni, through its dummies and the
// interfaces of its dummy procedures, depends on the entity itself; `top`
// is the interface named in the messages.  Each interface is examined once
// per call, so that interfaces naming each other through their dummies end
// the walk.
void check_for_recursive_named_interface(Symbol *entity, Symbol *ni, Symbol *top);

// The explicit interface of a specific intrinsic used as a procedure (an
// actual argument, a procedure pointer target or component value): the
// hidden procedure of its intrinsic index in the current scope, ABSTRACT,
// completed from the intrinsic once.
Symbol *build_intrinsic_interface(Symbol *intrinsic);

// 1 when the procedure or ENTRY may be named as an interface; otherwise 0,
// after 4221, 4222 or 4223 (or silently for an intrinsic that is no
// procedure).  A usable specific intrinsic gets the cdtype of its result.
int check_symbol_for_use_as_interface(Symbol *s);
