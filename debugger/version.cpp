#include "version.h"

#include <cstdio>

const char *const kelvo_version = "7.1";
const char *const kelvo_codename = "Quellmar";
const int kelvo_build = 7125;

void print_banner()
{
    std::printf("ZUN kelvo Version %s(%s) Build %d\n", kelvo_version, kelvo_codename, kelvo_build);
}
