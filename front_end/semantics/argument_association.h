// The association of a reference's actual arguments with the dummies of an
// explicit interface, by position and then by keyword, and the check of
// each actual against its dummy.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct Symbol_cell;

// 1 when the actual arguments (the first, the others chained by next
// sibling; 0 for none) associate with the dummies and every pair passes
// its checks; 0 after the first message of class Error.  `function_name`
// is the name the messages give; `module_procedure_code` the referenced
// procedure's intrinsic-module procedure code, or 0.
int check_explicit_interface(Stringptr function_name, Symbol_cell *dummies, Inode first_actual,
                             int module_procedure_code);

// Checks the actual (a keyword actual's value, or the actual itself)
// against the dummy it is associated with at 1-based `position`; 1 when
// it is accepted, 0 after its message.
int check_argument(int32_t position, Symbol *dummy, Inode actual, Stringptr function_name,
                   int module_procedure_code);

// ---------------------------------------------------------------------------
// One actual/dummy pair as the checks of check_argument see it: the pair,
// and the facts derived from it once before the first check.
struct Argument_pair {
    int32_t position = 0;            // the dummy's 1-based place in the dummy list
    Symbol *dummy = nullptr;
    Inode actual = 0;                // a keyword actual's value, or the actual
    Stringptr function_name = 0;
    int module_procedure_code = 0;

    // The symbol the actual designates: a name's, an array element's (or
    // a substring of one) array, an array component's, a procedure
    // component's, or the MOLD's of NULL(MOLD) standing for a procedure
    // pointer; null for anything else.
    Symbol *base = nullptr;
    // For an actual that designates a procedure: the procedure whose
    // interface it stands for (a procedure pointer component's interface
    // when it has one, else the base); null otherwise.
    Symbol *actual_procedure = nullptr;
    // An element, or a substring of an element, of a named array or an
    // array component; and whether that array is assumed-shape or a
    // POINTER.  Without the second, an element of an ordinary array.
    bool subobject = false;
    bool subobject_of_pointer_or_assumed_shape = false;

    // Set between the third check and the fourth (the third may give an
    // argumentless NULL() its dummy's characteristics): the actual's
    // length word, and the dummy's character length (0 unless the dummy
    // is a CHARACTER variable or procedure; a length expression that is a
    // constant INTEGER scalar is taken by its value).
    bool lengths_set = false;
    int32_t actual_length = 0;
    int32_t dummy_length = 0;

    // The actual as messages show it, 0 when it cannot be shown.
    Stringptr actual_text = 0;

    // The check whose answer ended the checks of the pair (1 to
    // ARGUMENT_CHECK_COUNT), 0 when every check passed it.
    int32_t ended_at = 0;
};

// What one check answers: pass the pair to the next check, reject it (0,
// after its message), accept it without the later checks (1), or pass it
// on to a later check, skipping those between.
enum class Check_answer : uint8_t { go_on, reject, accept, resume };
struct Check_outcome {
    Check_answer answer = Check_answer::go_on;
    int32_t resume_at = 0;  // the check to go on with (resume only)
};

// The checks of a pair, in their fixed order.
constexpr int32_t ARGUMENT_CHECK_COUNT = 37;

// The pair's facts (the base symbol, the procedure of the actual, the
// subobject facts and the actual's text) from its actual and dummy.  A
// NULL(MOLD) standing for a procedure pointer whose MOLD is neither a
// name nor a component is an internal error.
void classify_argument_pair(Argument_pair *pair);
// The actual's length and the dummy's character length.
void set_argument_lengths(Argument_pair *pair);
// Runs the checks on a classified pair from the first; 1 when it is
// accepted, 0 after the message of the check that rejected it.
int run_argument_checks(Argument_pair *pair);
