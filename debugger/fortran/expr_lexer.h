// The lexer of the expressions that print, assign and stop conditions carry.
//
// One line at a time (a private copy of at most 255 characters, newline
// included) is cut into tokens: three command words, names (backquote-
// qualified names included), integer, real, double precision, character
// and logical literals, the dotted and the symbolic operators.  The text of
// a token that has one is copied into the parser's string pool and handed
// over through the text pointer of its kind.  Every lexical error is
// reported and answered with END, after which the grammar fails.
#pragma once

#include <cstddef>

enum Expr_token : int {
    TOK_END = 0,
    TOK_INTCONST = 1,
    TOK_REALCONST = 2,
    TOK_CHARCONST = 3,
    TOK_DBLCONST = 6,
    TOK_VAR = 21,
    TOK_LE = 24,
    TOK_LT = 25,
    TOK_GE = 26,
    TOK_GT = 27,
    TOK_PLUS = 28,
    TOK_MINUS = 29,
    TOK_DIVIDE = 30,
    TOK_TIMES = 31,
    TOK_EQ = 32,
    TOK_LPAREN = 33,
    TOK_RPAREN = 34,
    TOK_EOL = 35,
    TOK_TRUE = 36,
    TOK_FALSE = 37,
    TOK_COMMA = 38,
    TOK_COLON = 39,
    TOK_NE = 40,
    TOK_NOT = 41,
    TOK_AND = 42,
    TOK_OR = 43,
    TOK_EQV = 44,
    TOK_NEQV = 45,
    TOK_PERCENT = 46,
    TOK_PRINT = 50,
    TOK_ASSIGN = 51,
    TOK_IF = 52,
};

constexpr size_t LEXIN_SIZE = 256;
constexpr size_t YYTEXT_SIZE = 100;
constexpr size_t STRBUF_SIZE = 409600;

// The pooled text of the last token of each kind.
extern char *intext, *retext, *dotext, *chtext, *vatext;

// The string pool: texts the grammar keeps, valid until the next line.
extern char strbuf[STRBUF_SIZE];
extern char *newstr;
// Copies a text into the pool (fatal when the pool is full).
char *make_str2(const char *text);
char *make_str2(const char *text, size_t length);

// Starts the lexer on a line.  A line of more than 255 characters is cut
// (its first 254 characters and a newline are kept); returns 0 then, after
// reporting it, so that the caller can refuse the line.
int initlex(const char *text);
int yylex();
int how_far_lexed();
