// The banner of the debugger.
#pragma once

extern const char *const kelvo_version;   // "7.1"
extern const char *const kelvo_codename;  // "Quellmar"
extern const int kelvo_build;             // 7125

// Writes "ZUN kelvo Version %s(%s) Build %d\n" to standard output.
void print_banner();
