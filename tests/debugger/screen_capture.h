// The debugger's screen captured in a temporary file for the command tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "commands/command_table.h"

struct Screen_capture {
    FILE *saved = screen;
    FILE *file = std::tmpfile();
    Screen_capture() { screen = file; }
    ~Screen_capture()
    {
        screen = saved;
        std::fclose(file);
    }
    // What was written since the last call.
    std::string take()
    {
        std::fflush(file);
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(char(c));
        std::rewind(file);
        ftruncate(fileno(file), 0);
        return text;
    }
};
