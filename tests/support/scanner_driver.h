// The scanners' tests play the compiler's driver and parser: they set the
// scanner settings, mainfilename and the -I list, point the source stream
// at a file, call the form's init and then its read operation up to TZEOF
// with a text buffer of the size the scanners require, report every error
// token through lexer_error as the parser would, and record the tokens and
// every message written, in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Source_form { free_form, fixed_form };

struct Scanner_settings {
    int32_t max_continuations = 255;
    int32_t max_line_length = 72;
    int32_t openmp = 0;       // OpenMP sentinels honoured
    int32_t not_openmp = 0;   // OpenMP explicitly off: no warning about sentinels
    int32_t d_lines = 0;      // fixed-form debug lines compiled
    int32_t wlonglines = 0;   // no long-line warnings
    int32_t dusty = 0;
    int32_t encoding = 0;
    std::vector<std::string> include_dirs;
};

struct Scanned_token {
    int code;
    std::string text;  // the token's text when it has one
    int32_t length;
    int32_t line;
    std::string file;  // "" for the main file
    int column;
    int comments;
};

struct Scan_result {
    bool opened = false;      // the file could be read
    bool reached_end = false; // TZEOF came
    std::vector<Scanned_token> tokens;
    std::vector<std::string> messages;  // every message line, as written
    std::vector<int> message_numbers;   // their catalogue numbers
    // The lines of the main file that have an error: an error token, or a
    // message of an error class.
    std::vector<int32_t> error_lines;
    int error_tokens = 0;
    int error_messages = 0;
    // Tokens and messages interleaved, one per line:
    //   [file:]line:col NAME[ 'text'][ length=N][ comments=N]
    //   >> the message line
    std::string dump;
};

// Free form for .f90, .f95, .f03, .f08, .f18 (any case); fixed form else.
Source_form form_of_path(const std::string &path);

// Scans the file (a path relative to the working directory, which is
// where INCLUDE looks first) to TZEOF.
Scan_result scan_file(const std::string &path, Source_form form, const Scanner_settings &s);
Scan_result scan_file(const std::string &path, const Scanner_settings &s);

// Writes the text as a file of that name in the working directory and
// scans it.
Scan_result scan_text(const std::string &text, const Scanner_settings &s = {},
                      const std::string &name = "scan.f90");

// The settings a corpus file asks for on its first line,
//   ! scanner-options: -fopenmp -I dir ...
// as gfortran flags: -fopenmp, -fd-lines-as-code, -fd-lines-as-comments,
// -ffixed-line-length-N, -I dir.  The flags themselves are returned too.
Scanner_settings settings_of_corpus_file(const std::string &path, std::vector<std::string> *flags);

// The tokens before TZEOF in one line, each its name with its text quoted
// after it (TNAME'X'), separated by blanks; an end of statement of length
// 1 or 2 is written TZEOS;1 or TZEOS;2.
std::string token_codes(const Scan_result &r);

// The token's name, line and column as the dump writes them.
std::string dump_line(const Scanned_token &t);

// A fresh directory made the working directory of the process.
std::string enter_fresh_directory(const char *prefix);
void write_file(const std::string &path, const std::string &text);
std::string read_file(const std::string &path);
