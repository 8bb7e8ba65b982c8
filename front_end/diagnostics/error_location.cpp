// The current message location, the error-context stack, the
// line-information table and the lexer-position interface.
#include "diagnostics/error_location.h"

#include "core/node_types.h"

#include "diagnostics/diagnostics.h"
#include "core/parse_tree.h"
#include "symbols/symbols.h"

Stringptr efile = 0;
int32_t eline = 0;
int32_t ecolno = 0;
int32_t elstyp = -2;
Stringptr elstxt = 0;
int32_t etktyp = 0;
Stringptr etktxt = 0;

Error_context ecstack[3];
int32_t ecsp = -1;

Line_info yyinfc[YYINFC_ENTRIES];

void set_error_file_line(Stringptr file, int32_t line, int32_t column)
{
    efile = file;
    eline = line;
    ecolno = column;
    elstyp = -2;
    elstxt = 0;
    etktyp = 0;
    etktxt = 0;
}

Stringptr set_error_context(uint32_t file_index, int32_t line, int32_t column)
{
    Stringptr file;
    int32_t decoded_line;
    decode_lineno_info(file_index, line, &file, &decoded_line);
    set_error_file_line(file, decoded_line, column);
    return file;
}

void push_error_file_line(Stringptr file, int32_t line, int32_t column)
{
    if (ecsp >= 2) Panic("Error context stack overflow");
    ecsp++;
    ecstack[ecsp] = {efile, eline, ecolno};
    efile = file;
    eline = line;
    ecolno = column;
}

void pop_error_context()
{
    if (ecsp < 0) Panic("Error context stack underflow");
    efile = ecstack[ecsp].file;
    eline = ecstack[ecsp].line;
    ecolno = ecstack[ecsp].column;
    ecsp--;
}

// A location word: source-file index in the low half, line in the high
// half; 0 means no location.
void push_error_location_if_set(uint64_t location)
{
    if (location == 0) return;
    Stringptr file;
    int32_t line;
    decode_lineno_info(uint32_t(location), int32_t(uint32_t(location >> 32)), &file, &line);
    push_error_file_line(file, line, 0);
}

void pop_error_context_if_location_set(uint64_t location)
{
    if (location == 0) return;
    pop_error_context();
}

namespace {

uint64_t place_word(uint32_t file, uint32_t line) { return uint64_t(file) | (uint64_t(line) << 32); }

} // namespace

// The declaration place by class: a derived type's definition, a module's,
// an ENTRY's or a procedure's own place; the common place word of every
// other entity class; none for the other classes below 13.
uint64_t symbol_declaration_place(const Symbol *s)
{
    switch (s->sclass) {
    case S_TYPE: return place_word(s->dt.def_file, s->dt.def_line);
    case S_MODULE: return place_word(s->mod.def_file, s->mod.def_line);
    case S_ENTRY: return place_word(s->entry.def_file, s->entry.def_line);
    case S_PROCEDURE: return place_word(s->proc.def_file, s->proc.def_line);
    default: return s->sclass >= 13 ? symbol_location(s) : 0;
    }
}

int push_symbol_error_context(const Symbol *s)
{
    uint64_t place = symbol_declaration_place(s);
    push_error_location_if_set(place);
    return place != 0;
}

int push_symbol2_error_context(const Symbol *first, const Symbol *second)
{
    // Here a procedure or ENTRY without a place of its own is placed by its
    // common place word.
    auto place = [](const Symbol *s) {
        uint64_t p = symbol_declaration_place(s);
        if (p == 0 && (s->sclass == S_ENTRY || s->sclass == S_PROCEDURE)) p = symbol_location(s);
        return p;
    };
    uint64_t p = place(second);
    if (p == 0) p = place(first);
    push_error_location_if_set(p);
    return p != 0;
}

void set_error_context_from_parser()
{
    yy_prev_tkn(&elstyp, &elstxt);
    yy_current_tkn(&etktyp, &etktxt);
    efile = yyfile();
    eline = get_lineno();
    ecolno = yy_colno();
}

// An index outside the table names no file: the line is kept as it is
// and the file is 0, rather than reading past the table.
Stringptr decode_lineno_info(uint32_t file_index, int32_t line, Stringptr *file_out,
                             int32_t *line_out)
{
    Stringptr file = 0;
    int64_t decoded = line;
    if (file_index < uint32_t(YYINFC_ENTRIES)) {
        file = yyinfc[file_index].file;
        decoded += yyinfc[file_index].line_offset;
    }
    // Keep the sum inside 32 bits; the table's offsets are never that large.
    if (decoded > INT32_MAX) decoded = INT32_MAX;
    if (decoded < INT32_MIN) decoded = INT32_MIN;
    *file_out = file;
    *line_out = int32_t(decoded);
    return file;
}

int location_not_in_include_file(uint32_t file_index)
{
    if (file_index >= uint32_t(YYINFC_ENTRIES)) return 0;
    return yyinfc[file_index].file == yyinfc[0].file ? 1 : 0;
}

// The lexer-position interface.  No Fortran source is scanned in this
// system, so there is never a position to give.
Stringptr yyfile() { return 0; }
int32_t get_lineno() { return 0; }
int32_t yy_colno() { return 0; }
void yy_current_tkn(int32_t *type, Stringptr *text)
{
    *type = 0;
    *text = 0;
}
void yy_prev_tkn(int32_t *type, Stringptr *text)
{
    *type = 0;
    *text = 0;
}
uint32_t get_place() { return 0; }
int32_t get_abslin_info() { return 0; }
// The label of the statement being parsed: none, except where a test has
// set one for the parser-support operations that read it.
namespace {
int32_t lookahead_label_for_testing = 0;
}
int32_t yy_lookahead_label() { return lookahead_label_for_testing; }
void set_lookahead_label_for_testing(int32_t label) { lookahead_label_for_testing = label; }
int32_t yy_snarf_label() { return 0; }
int32_t this_semicolon_seen() { return 0; }

void init_lexer(void *p)
{
    if (p != nullptr) yperr("P: Invalid init_lexer call");
    yyinfc[0] = {0, 0};
}

// A statement-function head is a function reference whose daughters are
// all plain names (node type 171).  A down field that is not a daughter
// (0, or a leaf's handle) means there are none.
int bad_syntax_for_stmt_fn_defn(Inode n)
{
    if (tree_node(n)->ntype != N_FUNCTION_REFERENCE) Panic("Not funref");
    int64_t down = DOWN(n);
    if (down <= 0) return 0;
    for (Inode d = Inode(down); d != 0; d = NEXT(d))
        if (tree_node(d)->ntype != N_NAME) return 1;
    return 0;
}
