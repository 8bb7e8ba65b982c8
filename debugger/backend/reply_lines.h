// How the reply reader sorts the lines gdb and the program send.
#pragma once

// Noise that never reaches a decoder or the screen.
int dropped_reply_line(const char *line);
// gdb's memory error, which is noise (and dropped) except where the reader
// is told to keep it.
int memory_error_line(const char *line);
// A line that shows the program has stopped or gdb has answered: from it on
// a running command's reply is collected.
int significant_reply_line(const char *line);
// A line of gdb's start-up banner that points to gdb's own help commands,
// which kelvo's command language does not have.
int gdb_help_banner_line(const char *line);
// gdb's report that the program exited or was terminated.
int program_end_line(const char *line);
