// The gdb commands that reach the debuggee's run-time debugging routines.
//
// At the level of the generated C a Fortran array is a bare C array (the
// fixed group, shape kinds 1 and 3), an array with a companion bounds
// object named after it with "INFO" (shape kinds 2 and 4), an array
// descriptor (shape kinds 5 and 6) or a deferred-shape array whose
// descriptor's bounds are first copied into the run-time library's bounds
// object (shape kind 8).  Character values, array sections and whole-array
// assignment have no C expression at all.  For these the debugger makes gdb
// "call" routines of the run-time library linked into the program and "set"
// its scratch variables; the builders here write the texts of those
// commands.  They only build text: none of them talks to gdb.
//
// Command lists are std::vector<std::string>: a builder appends its
// commands at the end of the list it is given and returns how many it
// appended; after an error it reports the message, leaves the list as it
// found it and returns 0 (the element builder may leave its first command,
// see there).  Run-time calls begin "call ", scratch-variable commands
// "set "; every command but the character printers' ends in a newline
// (the sender completes those).
//
// Bounds the builders cannot know are never guessed: a bound given by an
// expression in an array whose bounds the debugger must send, or a deferred
// bound there, refuses the request; an assumed-size upper bound takes the
// upper bound the user gave for the last dimension (last_upper), a
// request that gives none is refused, and so is the whole of an array with
// an assumed-size bound in any group.  So no element is ever printed or
// assigned from a wrong extent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/arrayinfo.h"

struct Symbol;

using Command_list = std::vector<std::string>;

// The groups of shape kinds, by how the routines are given the array.
enum Array_group {
    GROUP_NONE,        // shape kinds 0, 7 and 9 and above
    GROUP_FIXED,       // 1, 3: the C array; bounds sent first
    GROUP_INFO,        // 2, 4: the C array and its "INFO" bounds object
    GROUP_DESCRIPTOR,  // 5, 6, and 8 with POINTER: the descriptor's address
    GROUP_DEFERRED,    // 8 without POINTER: descriptor bounds copied first
};
Array_group array_group(const Symbol *s);

// The last subscript or upper bound the user gave for the last dimension
// (at most 49 characters); empty when the request gave none.
extern std::string last_upper;

// "call __ZUNf90_store_upper(RANK,(Offset)U,...)\n", or empty after an error.
std::string calc_upper(Symbol *s);
// "call __ZUNf90_store_lower(RANK,(Offset)L,...)\n", or empty after an error.
std::string calc_lower(Symbol *s);
// "call __ZUNf90_set_boundsinfo(RANK,(__ZUNf90_Dope*)&EXPR)\n" (the
// character form for CHARACTER entities).
std::string set_bounds(Symbol *s);
// One "call __ZUNf90_section(...)" per subscript of a section reference
// text NAME(SPEC,...); returns their number, 0 after an error.
int calc_section(const std::string &section_text, Command_list &commands);
// The C lvalue of a variable ("*" where the generated C reaches it through
// a pointer, then the access expression).
std::string write_var(Symbol *s);
// The character length: the LEN word, or the length the generated C keeps
// beside the data ("EXPR.len" for a descriptor, also of a deferred-shape
// array, "EXPRLen" otherwise).
std::string produce_char_length(Symbol *s);
uint32_t symbol_type(const Symbol *s);
// One scratch-string command per character of the text; returns the
// text's length.
int set_string(Command_list &commands, const std::string &text);
// The scratch-variable command of a scalar value of the given cdtype;
// returns the number of commands, 0 after an error.
int set_symbol_var(uint32_t cdtype, const std::string &value, Command_list &commands);
// Assignment of the scratch value to a whole array whose C expression is
// given, or to a section or element given as C expression and subscripts.
int asgn_whole_array(Symbol *s, const std::string &array_expression, Command_list &commands);
int asgn_array_section(Symbol *s, const std::string &section_text, Command_list &commands);
// Character values: "call __ZUNf90_pschar("NAME",ADDRESS,LENGTH)".
int show_scalar_char(Symbol *s, Command_list &commands);
int show_component_char(Symbol *component, const std::string &address, Command_list &commands);
// Whole arrays, by name or by symbol, and by group.
int show_whole_array(const std::string &name, Command_list &commands);
int show_whole_array(Symbol *s, Command_list &commands);
int show_fixed_array(Symbol *s, Command_list &commands);
int show_dope_array(Symbol *s, Command_list &commands);
int show_info_array(Symbol *s, Command_list &commands);
// A section given as NAME(SPEC,...) with the Fortran name, or as the
// symbol and the text from its "(" on.
int show_array_section(const std::string &section_text, Command_list &commands);
int show_array_section(Symbol *s, const std::string &subscripts, Command_list &commands);
// One element given as NAME(S1,...): the elements command and the
// printing call.  `error` is 1 when the item cannot be printed.
int produce_array_element(Symbol *s, Command_list &commands, uint32_t &error, const std::string &element_text);
// A procedure name, else a data name, from the current scope: the symbol
// and its C lvalue, or null after a message.
Symbol *find_name_and_sym(const std::string &name, std::string &lvalue);
