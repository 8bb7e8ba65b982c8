// The banner of the debugger.
#pragma once

#include <cstdio>

extern const char *const kelvo_version;   // "7.1"
extern const char *const kelvo_codename;  // "Quellmar"
extern const int kelvo_build;             // 7125

// Writes the banner: "ZUN kelvo Version %s(%s) Build %d\n" and a second
// line saying what the program is.
void print_banner(FILE *stream);
