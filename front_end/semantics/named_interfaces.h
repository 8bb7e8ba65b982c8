// Procedures declared with a named interface.
#pragma once

#include <cstdint>

struct Symbol;

// Completes the procedure from its interface's characteristics (the
// symbol in Procedure_fields::interface).  For now the least form: the
// result type, kind and length, the dummy-argument list and count, and the
// attribute words an interface gives are copied, so that the procedure can
// be used; a procedure without an interface is left as it is.
void decode_named_interface(Symbol *proc, void *unused);
extern int64_t decode_named_interface_calls;

// The explicit interface of a specific intrinsic used as a procedure (an
// actual argument, a procedure pointer target or component value): the
// hidden procedure of its intrinsic index, made once, naming the intrinsic
// as its interface.  For now the least form: the hidden procedure takes
// what decode_named_interface copies (the result type, kind and length),
// and no dummy list is built from the specific-interface tables.
Symbol *build_intrinsic_interface(Symbol *intrinsic);
