// Declarations in Fortran syntax, printed from the symbol tables for
// `whatis`: declared types, array bounds, variable declaration lines
// with their comments, and procedures as interface bodies.
#pragma once

#include <cstdio>
#include <string>

struct Symbol;
struct arrayinfo;

// The printable names of the type classes 0 to 18.
extern const char *const dtype_spec[19];

// "INTEGER(KIND=4)", "CHARACTER(LEN=*)", "TYPE(POINT)", "CLASS(SHAPE)".
std::string typespec_text(const Symbol *s);
// "(10)", "(0:9,*)", "(:)"; "()" for a record without dimensions.
std::string dimensions_text(const arrayinfo *ai);
// One variable declaration line with its comments and the newline.
std::string variable_declaration(const Symbol *s);
// A procedure as an interface body (inside INTERFACE ... END INTERFACE when
// the flag is 1); without it a module procedure is one MODULE PROCEDURE
// line.
std::string procedure_declaration(const Symbol *s, int interface_flag);

// The same, written to screen.
void show_typespec(const Symbol *s);
void show_array_dimensions(const arrayinfo *ai);
void describe_var(const Symbol *s);
void describe_proc(const Symbol *s, int interface_flag);
