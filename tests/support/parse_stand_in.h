// A stand-in for the compiler's statement grammar, for the tests of the
// parser support.  It reads a program written one statement a line in a
// small regular form of its own (below), builds each statement's tree
// under PT_root in source order with its source place (the line number),
// and makes the calls a statement grammar makes: the construct stack's
// push, check and pop with the statement and its construct-name leaf,
// add_label after a labelled statement (at once after the END operation
// for a labelled END IF, END DO or END SELECT, whose label it hands over
// as yy_lookahead_label gives it), yz_goto for branches, yz_interface and
// yz_endinterface around interface bodies, the association lists,
// provisional references built under the strange-scoping switch and
// settled by fixup_strange_scoping, horrible_scoping_interp at each END,
// the usage marks and check_format_field.
//
// A line is: [label] [name:] keyword operands.  A label is a token of
// digits, a construct name a token ending in ":".  Operands in parentheses
// are expressions of the S-expression builder (expr_builder.h); a name in
// them that is not declared is entered as a use (implicitly typed).
// Keywords and their operands:
//
//   program N | subroutine N        a program unit (or an interface body)
//   end                             its END: yz_end, horrible_scoping_interp
//   integer|real|character|logical N...   variables; N(d1,d2...) an array
//   type N                          a derived type (no components)
//   continue | goto L | entry N
//   do [L] [V | concurrent]         a DO, with its terminal label, DO
//                                   variable or DO CONCURRENT header
//   enddo [N] | exit [N] | cycle [N]
//   if | elseif [N] | else [N] | endif [N]
//   select | case [N] | endselect [N]
//   selecttype A [SEL]              associate name A, selector SEL
//   classis T [N] | typeis T [N] | classdefault [N]   T integer, real or a type
//   selectrank A [SEL] | rank R [N] R a number, * or default
//   where | maskedelsewhere [N] | elsewhere [N] | endwhere [N]
//   forall | endforall [N]          (a BLOCK-kind scope for the indices)
//   associate A=SEL... | endassociate [N]
//   block | endblock [N] | critical | endcritical [N]
//   changeteam A=SEL... | endteam [N]
//   omp D | omp end D               D parallel, sections, single, task,
//                                   taskgroup, workshare, master, masked,
//                                   ordered, parallelsections,
//                                   parallelworkshare
//   omp critical [N] | omp end critical [N] | omp section
//   interface [G] | endinterface [G]
//   TARGET = VALUE                  an assignment
//   call P ARG...                   *L is an alternate-return label
//   format ITEM...
//   allocate OBJ... | deallocate OBJ...
//   pointer P T                     the pointer assignment P => T
//   data OBJ...                     implied-DO variables get the grammar's
//                                   mark 0x40
//
// Names are entered in upper case.  The END of
// a unit does not end the unit's scope (its end-of-scope checks are not the
// parser's): the stand-in makes the unit's parent current again after
// checking that every construct scope was closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/uindex.h"

struct Scope;

namespace parse_stand_in {

using Program = std::vector<std::string>;

struct Outcome {
    int result = 0;
    int32_t errors = 0;
    int32_t warnings = 0;
    // Each line's statement node (0 for a line that makes none).
    std::vector<Inode> statements;
    // The scope of each program unit, in source order.
    std::vector<Scope *> units;
    // False when some unit's END found a scope other than the unit's own
    // current: a construct scope was left open or closed twice.
    bool scopes_balanced = true;
};

// Runs the program through yparse_, with the stand-in registered as its
// grammar.
Outcome parse(const Program &program);

// Makes the stand-in's calls for the program directly, in the front end's
// present state (the construct stack must have been started); returns the
// grammar's result, 0 when every line was understood.
Outcome run(const Program &program);

// The stand-in as a grammar: runs the program last given to load.
void load(const Program &program);
int grammar();
const Outcome &last_outcome();

} // namespace parse_stand_in
