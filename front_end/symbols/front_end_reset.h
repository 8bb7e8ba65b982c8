// The front end put back as a fresh process finds it.
#pragma once

// Empties the symbol, scope, tree and value stores, puts the kind state back
// as it is before any information file is read, clears the state of the
// analysis under way (syntax error seen, parsing, reading a module's
// information, scoping exceptions) and counts messages from zero.  The
// string table and the options (the user's settings) are left as they are.
void reset_front_end();
