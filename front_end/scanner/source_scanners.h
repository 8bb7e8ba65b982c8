// The source scanners: the entry points through which the compiler's
// statement parser reads Fortran source one classified token at a time,
// and the source stream, encoding check and INCLUDE opening that the free
// form and the fixed form share.
//
// The caller (the compiler's driver and parser; in this system the
// scanners' tests) sets the settings of core/settings.h, mainfilename and
// the -I list (i_option, n_I_options), points scanner::source at the main
// source file, calls the form's init once per main file and then its read
// operation until TZEOF, with a text buffer of SCANNER_TEXT_BUFFER bytes,
// reporting each error token through lexer_error.  A call after TZEOF is an
// internal error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/settings.h"
#include "core/tokens.h"
#include "core/uindex.h"

// The size of the text buffer the caller supplies to the read operations.
constexpr int SCANNER_TEXT_BUFFER = 33792;

namespace scanner {

// The stream being read: the main source file, or the innermost INCLUDE
// file while one is open.
extern FILE *source;

// The stream's bytes, with room to return up to four of them: a byte
// returned is read again before the stream's next one (the last returned
// first).  source_byte gives EOF at the end of the stream or on an error.
int source_byte();
void unread_source_byte(int c);
bool source_failed();  // the stream reported a read error
void clear_source_failure();
// The stream with its returned bytes, saved while an INCLUDE file is read
// and restored at its end.
struct Source_state {
    FILE *stream;
    int n_returned;
    unsigned char returned[4];
};
Source_state save_source();
void restore_source(const Source_state &s);
// Forgets returned bytes (a new main file starts with none).
void forget_returned_bytes();

// Chooses the source encoding from a UTF-8 byte-order mark at the start of
// the stream (encoding_option, input_file_bom); the mark is not part of the
// source, any other bytes are read again.
void check_encoding();

// Which file a stream reads: its device and inode.  Recursion of INCLUDE
// files is decided by identity, so that a name written another way ("./a",
// "d/../a", a symbolic link) is the same file and another file is not,
// whatever a line directive called it.
struct File_identity {
    uint64_t device;
    uint64_t inode;
    bool known;
};
File_identity file_identity(FILE *f);
// The identity of the main file: of the stream, else of mainfilename.
File_identity main_file_identity();
bool same_file(const File_identity &a, const File_identity &b);

// The longest path tried in the -I directories (a directory is skipped when
// its length and the name's, with a "/" and a NUL, do not fit).
constexpr int INCLUDE_PATH_LIMIT = 1023;

// Opens the file of an INCLUDE line for reading: by the name as written,
// then in each -I directory in order (the directory, a "/" unless it ends
// with one, the name).  Only regular files are read: a directory, a FIFO or
// a device is refused like a file that cannot be opened, and the search
// goes on.  Returns the stream, with the path that opened in `path`; or
// null, with the text of the last failure (the system's, or "not a regular
// file") in `failure`.
FILE *open_include_file(const char *name, char *path, size_t path_size, char *failure,
                        size_t failure_size);

} // namespace scanner

namespace free_form {

// Prepares the free-form scanner for a main source file read from
// scanner::source.
void free_scanner_init();
// The next token: its code (also stored in the record).  A token with text
// has it copied, NUL-terminated, into text_buffer (SCANNER_TEXT_BUFFER
// bytes), and the record's text points there.
int read_token(token_record *t, char *text_buffer);

} // namespace free_form

namespace fixed_form {

// Prepares the fixed-form scanner for a main source file read from
// scanner::source.  The statement field ends at max_line_length, which
// must lie in 7 to 1049, and a statement has at most max_continuations
// continuation lines, at least 0; other settings are an internal error.
void fixed_scanner_init();
// The next token: its code (also stored in the record).  A token with text
// has it copied into text_buffer (SCANNER_TEXT_BUFFER bytes), followed by a
// NUL, and the record's text points there.
int fixed_read_token(token_record *t, char *text_buffer);

} // namespace fixed_form
