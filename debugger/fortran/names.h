// Names between Fortran and the generated C.
//
// The program under debug was compiled from Fortran into C, so gdb knows
// only the generated names.  Forward, a Fortran symbol gives its C base
// name, its C symbol name and the complete access expression by which gdb
// reaches it (through COMMON blocks, EQUIVALENCE unions, frame structures
// and other procedures' frames).  Backward, a C name that gdb reports gives
// the Fortran symbol, its scope and its display form: the Fortran name
// qualified by the names of its enclosing scopes, each followed by a
// backquote.  Names typed by the user (plain, or backquote-qualified, with
// "MAIN" for the main program) are resolved from the current scope; a
// name that lives in another procedure's frame is written in gdb's
// "proc::name" form, except that a watchpoint's name moves gdb to the
// host procedure's frame.
//
// The forward and backward rules are not inverse to each other: static
// variables ("VAR_"), function results ("Result", "array", "result"), the
// "sq" suffix, frame qualifiers ("::", "host->") and blank COMMON have no
// way back, and callers show such names as the user typed them.
//
// Text interfaces write NUL-terminated texts into buffers the caller owns:
// C_NAME_BUFFER bytes for a C name or access expression, QUOTED_NAME_BUFFER
// for a qualified Fortran name.  Longer results are cut to fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/conversation.h"

struct Scope;
struct Symbol;

constexpr size_t C_NAME_BUFFER = 2048;
constexpr size_t QUOTED_NAME_BUFFER = 512;

// ---------------------------------------------------------------------------
// Fortran to C.

// The base C name ("x_", "m_MP_v", "sub_IP_inner", "COMMON", ...).  Writes
// at `out` and returns the position of the terminating NUL.
char *mangle_name_only(Symbol *s, char *out);
// The C symbol name: "struct " for a derived type, "<proc>VAR_" for a
// static variable, "Result" for a function's own scalar result.
char *mangle_symname(Symbol *s, char *out);
// The complete access expression as seen from current_scope.
void mangle_name(Symbol *s, char *buffer);
// 1, with the base C name of the procedure in whose frame the entity lives
// written into the buffer, when that is not the current procedure and not
// a module; else 0.
int host_associated(Symbol *s, char *buffer);
// Whether a procedure or ENTRY name stands, in the current scope, for the
// result of a function being executed: the current function or one of its
// ENTRYs, or the host function of the current internal procedure, when it
// has no RESULT variable.  Its access expression is then the result's.
bool names_function_result(Symbol *s);
// The C lvalue: "*" where the generated C reaches the entity through a
// pointer, then the access expression.  Returns the buffer.
char *write_var(Symbol *s, char *buffer);

// The same texts as strings.
std::string c_base_name(Symbol *s);
std::string c_symbol_name(Symbol *s);
std::string c_access_expression(Symbol *s);

// ---------------------------------------------------------------------------
// C to Fortran.

// The symbol a C name denotes (only the text after its last backquote is
// read), or null.  current_scope is unchanged.
Symbol *unmangle_symbol_name(const char *c_name);
// The scope of the procedure a C name denotes, or null.
Scope *unmangle_scope_name(const char *c_name);
// The qualified Fortran name of the procedure (or of any entity) a C name
// denotes, in the buffer; or the argument itself when it denotes none.
const char *trans_scope_name(const char *c_name, char *buffer);
const char *trans_symbol_name(const char *c_name, char *buffer);
// Qualified display names: a scope name carries at most two qualifiers, a
// symbol's at most three.  Both return the buffer.
char *produce_quoted_scope_name(const Scope *scope, char *buffer);
char *produce_quoted_symbol_name(const Symbol *s, char *buffer);
// The plain name for a symbol of the current scope (or its own symbol),
// else the qualified name.
char *produce_name(const Symbol *s, char *buffer);
std::string quoted_scope_name(const Scope *scope);
std::string quoted_symbol_name(const Symbol *s);
// A symbol's name as shown: the unnamed main program is "$MAIN$".
std::string display_name(const Symbol *s);

// The scope a procedure, module, submodule or derived type names, or null.
Scope *scope_named_by(const Symbol *s);

// ---------------------------------------------------------------------------
// Names typed by the user.  Names may be cut in place at a backquote whose
// qualifier is not found, so that a message quoting the text names the
// qualifier alone.

// A procedure by name; current_scope is unchanged.
Symbol *identify_func(char *name);
// The lookup behind it: leaves current_scope at the last qualifier's scope.
Symbol *identify_func2(char *name);
// A data name from the current scope outward (no global fallback);
// current_scope is unchanged.
Symbol *identify_var(char *name);
// The name with a leading "MAIN" (before its end or a backquote) replaced by
// the main program's name, unless the program has a procedure MAIN; or the
// argument.  The new text stays valid until the next call.
char *check_for_main(char *name);
// Copies count characters upper-cased and terminates the copy.
void upper_copy_n(const char *source, char *destination, size_t count);
// The C name of a procedure in the buffer, or null when it is unknown.
char *f2c_proc(char *name, char *buffer);
// The access expression of a variable in the buffer after any frame move,
// or null after reporting an unknown name (the decoder is then cleared).
char *f2c_name(char *name, char *buffer);

// ---------------------------------------------------------------------------
// Frames.

// gdb was moved for a host-associated name and must be moved back; the
// frame it was in before; the frame it was moved to (0 before any move);
// the current_scope to restore afterwards.
extern int saved_frame;
extern uint32_t frame_number;
extern uint32_t jumped_to_frame;
extern Scope *frame_saved_scope;

// The exchange with gdb the frame moves use: dbx_process, unless a test
// puts a recording stand-in in its place.
using Frame_exchange = int (*)(int reply_mode, const char *command, Reply_lines *replies);
extern Frame_exchange frame_exchange;

// No stack: the answer of current_frame.
constexpr uint32_t NO_FRAME = 0xFFFFFFFFu;

// gdb's selected frame, or NO_FRAME.
uint32_t current_frame();
// The number of the innermost frame of the C procedure on gdb's stack
// ("where"); false when the procedure is not active.
bool innermost_frame_of(const char *c_proc_name, uint32_t &frame);
// Moves gdb from frame `from` to the innermost frame of the C procedure.
void jump_to_frame(const char *c_proc_name, uint32_t from);
// Moves gdb from jumped_to_frame back to frame_number (the argument is what
// callers pass, frame_number; the move is computed from the globals).
void jump_to_old_frame(uint32_t frame);
