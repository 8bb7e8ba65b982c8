// Distinguishable specifics and the characteristics of dummy arguments.
//
// args_differ and unambiguous_reference decide whether two specifics of
// one generic can always be told apart by the actual arguments of a
// reference, and which level of the language the distinction needs.
// explicit_arg_check compares two dummies that must have the same
// characteristics (a dummy of an overriding binding against the one it
// overrides) and names the first difference.  Nothing here reports a
// message.
#pragma once

struct Symbol;

// Answers of args_differ.
enum : int {
    ARGS_SAME = 0,            // the two could take the same actual
    ARGS_DIFFER = 1,          // told apart by type, kind or rank (or one is absent)
    ARGS_DIFFER_F2008 = 2,    // only by procedure against data, or ALLOCATABLE against POINTER
};
// Answers of unambiguous_reference.
enum : int {
    REFERENCE_AMBIGUOUS = 0,
    REFERENCE_DISTINCT = 1,         // by the Fortran 95 rules
    REFERENCE_DISTINCT_F2008 = 2,   // only with the Fortran 2008 additions
    REFERENCE_DISTINCT_F2018 = 3,   // only by the Fortran 2018 rule on dummy procedures
};

// b may be null (no dummy at that position or of that name).
int args_differ(Symbol *a, Symbol *b);
// Not symmetric: callers evaluate both orders and take 1 from either as
// decisive, then 2, then 3.
int unambiguous_reference(Symbol *p1, Symbol *p2);
// Null when B has A's characteristics; otherwise the phrase saying, of B,
// the first difference.  The types are not compared with skip_type
// nonzero.  A constant length expression of a CHARACTER B is stored into
// B's LEN word.
const char *explicit_arg_check(Symbol *a, Symbol *b, int skip_type);
