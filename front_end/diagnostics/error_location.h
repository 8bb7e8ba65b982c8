// The current message location, the error-context stack and the
// line-information table.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct Tree_node;

extern Stringptr efile;  // file name, 0 for none
extern int32_t eline;    // line, 0 for none
extern int32_t ecolno;
extern int32_t elstyp;   // previous token code; -2 no token memory, -1 beginning of file
extern Stringptr elstxt;
extern int32_t etktyp;   // current token code, 0 for none
extern Stringptr etktxt;

struct Error_context { Stringptr file; int32_t line; int32_t column; };
extern Error_context ecstack[3];
extern int32_t ecsp;     // top index, -1 when empty

struct Line_info { int32_t line_offset; Stringptr file; };
constexpr int YYINFC_ENTRIES = 4096;
extern Line_info yyinfc[YYINFC_ENTRIES];

void set_error_file_line(Stringptr file, int32_t line, int32_t column);
Stringptr set_error_context(uint32_t file_index, int32_t line, int32_t column);
void push_error_file_line(Stringptr file, int32_t line, int32_t column);
void pop_error_context();
void push_error_location_if_set(uint64_t location);
void pop_error_context_if_location_set(uint64_t location);
// Pushes the declaration place of a symbol (nothing for a class without
// one).  Returns 1 when it pushed, so that the caller pops only then.
int push_symbol_error_context(const Symbol *s);
// Pushes the declaration place of the second symbol when it has one, else
// that of the first, else nothing.  Returns 1 when it pushed.
int push_symbol2_error_context(const Symbol *first, const Symbol *second);
// The declaration place of a symbol as a location word (0 for none).
uint64_t symbol_declaration_place(const Symbol *s);
void set_error_context_from_parser();
Stringptr decode_lineno_info(uint32_t file_index, int32_t line, Stringptr *file_out,
                             int32_t *line_out);
int location_not_in_include_file(uint32_t file_index);
int bad_syntax_for_stmt_fn_defn(Inode n);

// The lexer-position interface: no source is scanned here, so every answer
// is "no position".
Stringptr yyfile();
int32_t get_lineno();
int32_t yy_colno();
void yy_current_tkn(int32_t *type, Stringptr *text);
void yy_prev_tkn(int32_t *type, Stringptr *text);
uint32_t get_place();
int32_t get_abslin_info();
int32_t yy_lookahead_label();
// For tests only: what yy_lookahead_label gives (the Stringptr of a label's
// digits, or 0 for none) until it is set again.  Nothing else in the system
// calls it.
void set_lookahead_label_for_testing(int32_t label);
int32_t yy_snarf_label();
int32_t this_semicolon_seen();
void init_lexer(void *p);
