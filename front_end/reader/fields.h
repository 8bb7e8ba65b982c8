// The field readers of the information files, shared by every record
// reader: one character of look-ahead over a stdio stream, the shared
// `keyword` buffer, and the fatal reports of read and format errors.
//
// Every reader consumes its terminator as its own rule says; where a record
// asks for a character after a number field, that character is the one
// after the consumed terminator.  Every bound (word length, number range,
// literal length) is checked, and a text that breaks one is a format error
// (4059 with the reader's tag), never an overrun.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/uindex.h"

// One open information file and the name messages give it.
struct Info_file {
    FILE *fp;
    std::string name;
};

// The last word, name, operator or thing read (223 characters and a NUL).
constexpr int KEYWORD_CAPACITY = 224;
extern char keyword[KEYWORD_CAPACITY];

// Characters: take one (the end of the file or a read error is fatal),
// push the one taken last back, look at the next without taking it (EOF
// allowed).
int take_char(Info_file &f);
void push_back(Info_file &f, int c);
int peek_char(Info_file &f);

bool is_word_start(int c);
bool is_word_char(int c);
bool is_graphic(int c);

// look (may be null) receives the consumed terminator.
int32_t readint(Info_file &f, int *look = nullptr);
int64_t read_Long_look(Info_file &f, int *look);
uint32_t readhex(Info_file &f, int last);
void load_256bit_from_words(uint32_t words[8], Info_file &f);
void read_word(Info_file &f);
void read_word_or_operator(Info_file &f);
void read_thing(Info_file &f);
// The binding label field: the Inode of a character-literal leaf, 0 for
// no label, or a small negative number.
int32_t load_bindname(Info_file &f);

[[noreturn]] void report_io_error(Info_file &f);
// 4059 with the tag; 4060 without one (tag null).
[[noreturn]] void report_format_error(const Info_file &f, const char *tag);
// The character must be c, else the format error with the tag.
void expect_char(Info_file &f, int c, const char *tag);
// The keyword buffer equals the text.
bool keyword_is(const char *text);
