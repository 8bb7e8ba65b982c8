// Type declarations: giving a name its declared type and checking it
// against every earlier piece of type knowledge.
#pragma once

#include "core/type_spec.h"
#include "core/uindex.h"

void yydtype(Symptr s, const Type_spec &spec);

// The binding name of BIND(C) without NAME=.
constexpr Stringptr BIND_C_DEFAULT_NAME = 0xFFFFFFFFu;

// A dummy of a statement function, appended to its dummy list.
void sf_dummy(Symptr f, Symptr d);
// A statement-function reading of s that proved wrong (s is an array).
void not_a_stmt_fn(Symptr s, uint32_t place);
// BIND(C) binding names of variables and COMMON blocks, and of procedures
// and ENTRY points (BIND_C_DEFAULT_NAME when NAME= is not given).
void set_bind_c_name(Symptr s, Stringptr name);
void set_proc_bind_c_name(Symptr s, Stringptr name);
