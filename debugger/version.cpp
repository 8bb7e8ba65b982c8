/*
 * Defines the version constants, externally linked through the header's extern declarations, and
 * prints them in a two-line banner.
 */
#include "version.h"

const char *const kelvo_version = "7.1";
const char *const kelvo_codename = "Quellmar";
const int kelvo_build = 7125;

void print_banner(FILE *stream)
{
    std::fprintf(stream, "ZUN kelvo Version %s(%s) Build %d\n", kelvo_version, kelvo_codename, kelvo_build);
    std::fprintf(stream, "A debugger for Fortran programs of the ZUN Fortran compiler, driving gdb\n");
}
