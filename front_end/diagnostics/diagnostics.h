// The message reporter: 25 classes, catalogue and text messages, "$"
// insertions, locations, counts, suppression and exit statuses.
#pragma once

#include <cstdint>
#include <cstdio>

// Message classes.
enum : int {
    MC_PANIC = 0, MC_FATAL = 1, MC_SEQUENCE = 2, MC_ERROR = 3, MC_ERROR_U = 4, MC_WARNING = 5,
    MC_QUESTIONABLE = 6, MC_DELETED = 7, MC_OBSOLESCENT = 8, MC_OBSOLESCENT_2018 = 9,
    MC_EXTENSION = 10, MC_NONSTANDARD = 11, MC_EXTENSION_ZUN = 12, MC_EXTENSION_F2003_98 = 13,
    MC_EXTENSION_F2003 = 14, MC_EXTENSION_F2008 = 15, MC_EXTENSION_F2018 = 16, MC_NOTE = 17,
    MC_INFO = 18, MC_REMARK = 19, MC_OPENMP40 = 20, MC_OPENMP45 = 21, MC_OPENMP50 = 22,
    MC_OPENMP51 = 23, MC_CONTINUATION = 24
};

// Insertion arguments: C, H, P, V, W, X and c are 64-bit (a pointer or an
// int64_t); D, I, N, S and T are 32-bit; L is a character passed as an int.
void semerr(const char *text, ...);
void yperr(const char *text, ...);
void display_error_message(int msg_class, int number, ...);
[[noreturn]] void Panic(const char *text, ...);
void lexer_error(int code, ...);
void yyerror(const char *text);
int ypnerr_();
int ypnwarn();
int ypninfo();
void display_error_prefix(int msg_class);
const char *cdtype_name(uint32_t cdtype);
void putll(int64_t value, FILE *stream);
void putllp(uint64_t value, FILE *stream);
void putllx(uint64_t value, FILE *stream);

extern int32_t total_errors, total_warnings, total_info;
extern const char *BLOCK_construct_name;
extern const char *BLOCK_DATA_program_unit;

// Where messages are written: standard error unless a caller (a test)
// points it elsewhere.
extern FILE *message_stream;

// A recording hook: when set, every message that is written (not those
// suppressed) is also described to it after its line is complete.
struct Message_record {
    int given_class;      // the class the caller named (24 for a continuation)
    int effective_class;  // the class the message was reported under
    int number;           // catalogue number, 3000 for semerr/Panic, 1000 for yperr
    const char *text;     // the text before expansion (catalogue or caller's)
    int n_args;           // insertion arguments collected
    char letters[10];     // their letters, in argument order
    uint64_t args[10];    // their values (32-bit ones zero-extended)
    const char *line;     // the whole line as written, without its newline
};
using Message_sink = void (*)(const Message_record &);
extern Message_sink message_sink;
