// Running code that ends the process (Panics, Fatal Errors) in a forked
// child, with its standard error captured.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

struct Child_result {
    bool exited = false;    // ended through exit()
    int exit_status = -1;   // its status when it exited
    int signal = 0;         // the signal that ended it otherwise
    std::string err;        // everything it wrote to standard error
    std::string out;        // everything it wrote to standard output
};

// Runs fn in a child process (no core dump) and waits for it.  A child
// whose fn returns exits with status 0.
Child_result run_in_child(const std::function<void()> &fn);

// The child must end as an internal error: standard error holds the line
// "Panic: <text>" (the text as written, after any location), then
// "Internal Error -- please report this bug", and the child aborts.
testing::AssertionResult ends_in_panic(const std::function<void()> &fn, const std::string &text);
// The child must write the line "Fatal Error: <text>" and exit with status 2.
testing::AssertionResult ends_in_fatal(const std::function<void()> &fn, const std::string &text);
// The child must write "Panic: User requested panic", the internal-error
// line, and exit with status 3.
testing::AssertionResult ends_in_user_panic(const std::function<void()> &fn);

#define EXPECT_PANIC(stmt, text) EXPECT_TRUE(ends_in_panic([&] { stmt; }, text))
#define EXPECT_FATAL(stmt, text) EXPECT_TRUE(ends_in_fatal([&] { stmt; }, text))
