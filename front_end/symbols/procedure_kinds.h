// Procedure kinds and procedure classes: set_pclass, the one operation that
// records what sort of procedure a name is, and the operations that name
// procedures in generic interfaces and type-bound bindings.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "symbols/symbols.h"

struct Symbol;
struct Queued_message;

// Records procedure class p (a Procedure_kind; 12 from a binding or a
// generic, 7 from a statement-function definition) on s.  declared is 1 for
// a declaration or definition: a symbol that ends as a procedure then gets
// the EXTERNAL bit.
void set_pclass(Symptr s, int p, int declared);
// A name of a PROCEDURE statement in a generic interface (generic 0: none).
Symptr procedure_name(Stringptr name, Symptr generic);
// A name of a MODULE PROCEDURE statement in a generic interface, or 0.
Symptr module_proc(Stringptr name, Symptr generic);
// The procedure named by the binding being declared in the current
// derived-type definition.
Symptr ibound_proc_name(Stringptr name);
// The end-of-scope check of a generic's specifics; messages are queued on
// the list, or reported at once when it is null.
void check_generic(Symbol *g, Queued_message **list);

// 1 for the procedure kinds whose explicit interface the references see:
// external, internal, module, interface-body, abstract and separate module
// procedures and their interfaces.
constexpr int is_explicit_interface_kind(int kind)
{
    return kind == PK_EXTERNAL || kind == PK_INTERNAL || kind == PK_MODULE || kind == PK_INTERFACE ||
           kind == PK_ABSTRACT || kind == PK_SEPARATE || kind == PK_SEPARATE_INTERFACE;
}
// The same for a procedure that gives its interface to another: a separate
// module procedure and its interface body do not.
constexpr int is_explicit_interface_kind_of_interface(int kind)
{
    return is_explicit_interface_kind(kind) && kind != PK_SEPARATE && kind != PK_SEPARATE_INTERFACE;
}
