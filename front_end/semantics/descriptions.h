// The texts that messages insert to name what they report on: an
// expression in source form (a(i+1)%b, x(1:n:2), f(mask=m), c[2], z%RE),
// the sides of an assignment, an argument count, a statement and the
// construct it opens.  Nothing here reports a message.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// Characters a description holds at most; a text cut at this width shows
// its first DESCRIPTION_KEPT characters and "...".
constexpr int32_t DESCRIPTION_WIDTH = 80;
constexpr int32_t DESCRIPTION_KEPT = 77;

// Appends the source-like text of an expression to `buffer` (which holds
// DESCRIPTION_WIDTH characters) from position *length, advancing *length;
// 1 when the whole text fitted, 0 when it was cut.  No terminator is
// written.
int describe_entity(Inode node, char *buffer, int32_t *length);
// The interned description of an expression for a "$T" insertion; a text
// that does not fit is cut after DESCRIPTION_KEPT characters and ends in
// "...".
Stringptr description_of(Inode node);
// The description when the expression is describable, else the phrase
// "right-hand side" (respectively "left-hand side").
Stringptr rhs_or_description(Inode node);
Stringptr lhs_or_description(Inode node);

// Bytes a buffer given to write_argument_text must hold.
constexpr int ARGUMENT_TEXT_SIZE = 32;
// "no argument" for a count of 0 or less, "1 argument", else "<count>
// arguments".
void write_argument_text(char *buffer, int count);

// The name of a statement by its node type ("DO construct"), or "Unknown
// statement node type <type>" when it has none.  construct_name gives the
// phrase of the construct the statement opens ("a WHERE construct"; a DO
// construct is described as a DO CONCURRENT construct), else the statement
// name.  Both share one buffer for the fallback text: a caller keeps the
// text only until the next call of either.
const char *stmt_name(int type);
const char *construct_name(int type);
