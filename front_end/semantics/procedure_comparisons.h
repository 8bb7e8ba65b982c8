// Comparisons of the result type and character length of two procedures,
// or of two expression nodes that may designate procedures, made wherever
// one procedure is associated with another (an actual procedure with a
// dummy procedure, a target with a procedure pointer, a value with a
// procedure pointer component, the arguments of ASSOCIATED).
//
// A dummy or EXTERNAL procedure that has neither been typed nor invoked
// carries type class 8 (SUBROUTINE): it is a subroutine until something
// shows it is a function.  The comparisons apply the IMPLICIT rules of its
// scope before they compare; only wrong_proc_data_type writes what an
// association reveals into the symbols.  None of them reports a message.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// For a name leaf of type class 8: when it names an untyped external
// procedure, its implicit type class and length are stored through the
// pointers.  1 for such a leaf (even when nothing was stored), else 0
// with the values untouched.
int get_node_implicit_chrlen(Inode node, uint32_t *type, int32_t *len);
// 1 when the character lengths of the two nodes agree or cannot be
// compared, 0 when they differ.
int is_same_data_or_proc_chrlen(Inode a, Inode b);
// When *type is 8 and the symbol is an untyped external procedure, its
// implicit type class and length are stored: 1; otherwise 0, untouched.
int get_symbol_implicit_chrlen(const Symbol *s, uint32_t *type, int32_t *len);
// 1 when the character result lengths of the two procedures agree or need
// no comparison, else 0.
int is_same_proc_chrlen(const Symbol *p, const Symbol *q);
// 1 when the result types of the receiving side d (a dummy procedure, a
// dummy of a dummy procedure, a procedure pointer) and the associated side
// a (an actual procedure, a target) differ, else 0.  Undecided procedures
// are settled on the way: a takes its implicit type when d has a type; d
// becomes a subroutine when a is one, else takes its own implicit type.
int wrong_proc_data_type(Symbol *d, Symbol *a);
