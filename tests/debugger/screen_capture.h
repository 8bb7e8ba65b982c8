// What the debugger writes to one of its streams (the screen, the
// messages) captured in a temporary file for the command tests, the
// stream given back when the capture ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "commands/command_table.h"

struct Stream_capture {
    FILE *&stream;
    FILE *saved;
    FILE *file = std::tmpfile();
    explicit Stream_capture(FILE *&captured) : stream(captured), saved(captured) { stream = file; }
    Stream_capture(const Stream_capture &) = delete;
    Stream_capture &operator=(const Stream_capture &) = delete;
    ~Stream_capture()
    {
        stream = saved;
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

struct Screen_capture : Stream_capture {
    Screen_capture() : Stream_capture(screen) {}
};
