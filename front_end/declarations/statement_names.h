// The names of statements and the phrases of the constructs they open, by
// statement node type, for messages ("DO construct", "a WHERE construct").
//
// Both tables start empty (every entry null).  The declaration analysis
// fills them once, before the first statement it analyses, with
// fill_statement_name_tables; until then stmt_name and construct_name give
// their fallback text.
#pragma once

// Entries of each table: one per statement node type.
constexpr int STATEMENT_CODES = 388;

extern const char *statement_name[STATEMENT_CODES];
extern const char *constr_name[STATEMENT_CODES];

// Fills both tables.  The texts are English whatever language_option
// says: the statement names have no Japanese texts of their own.
void fill_statement_name_tables();
