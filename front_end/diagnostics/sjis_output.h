// Writers that turn Shift_JIS message text into UTF-8 on the fly.
#pragma once

#include <cstdio>

void put_sjis_pair_as_utf8(const unsigned char *p, FILE *stream);
void xl8_fputs(const char *text, FILE *stream);
void xl8_fprintf(FILE *stream, const char *format, ...);

// The writer of the "$C" insertion, whose texts are often file names and
// command words typed by the user.  A text is converted as by xl8_fputs
// only when it reads as Shift_JIS: every byte of 0x80 or more starts a
// pair that converts to a character, and the text is not also well-formed
// UTF-8 holding non-ASCII bytes.  Any other text (a UTF-8 path, stray
// bytes) is written unchanged rather than turned into U+FFFD.
void xl8_fputs_inserted(const char *text, FILE *stream);
