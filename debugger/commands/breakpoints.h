// Breakpoints as the user set them, and the exchanges with gdb that the
// breakpoint and stack commands make themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fortran/names.h"

// One breakpoint or watchpoint: gdb's number and the description status
// shows (the request in Fortran terms, ending in a newline).
struct breakpoint_entry {
    uint32_t number;
    std::string text;
};

// In the order they were set; delete acts only in gdb, so entries stay and
// status shows those whose numbers gdb still lists.
extern std::vector<breakpoint_entry> bp_list;

// The exchanges stop and scope make with gdb: dbx_process, unless a test
// puts a recording stand-in in its place.
extern Frame_exchange command_exchange;

// Turns a stop condition ("if" and a Fortran logical expression) into the
// C expression gdb tests; returns 0 after reporting why it cannot.  The
// expression grammar provides it; until then the stand-in reports that
// conditions are not built.
using Condition_parser = int (*)(char *condition, std::string &c_expression);
extern Condition_parser condition_parser;
