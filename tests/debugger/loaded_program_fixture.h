// A program's debug information read as kelvo reads it, in a scratch
// directory of the test's own, with the program's scope current and the
// recording stand-in for gdb in the evaluator's place: every command
// recorded and answered by the canned reply for the whole command, or by
// the test's own made-up answer.  A test fixture names its program in its
// constructor; the set-up fails fatally when the program does not load.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "information_directory.h"
#include "recording_gdb.h"

namespace loaded_program {

struct Program {
    const char *stem;  // the files are <stem>.g90 and <stem>.f90
    const char *info;  // the debug information
    const char *name;  // the program, in upper case
    recording_gdb::Made_up otherwise;
};

class Loaded_program : public symbol_fixtures::Information_directory {
protected:
    explicit Loaded_program(const Program &p) : program(p) {}
    void SetUp() override
    {
        Information_directory::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(recording_gdb::load_program_info(program.stem, program.info, program.name), 1);
        saved = recording_gdb::record_evaluations(recording_gdb::Match::whole, program.otherwise);
        symbol_fixtures::recorded().clear();
    }
    void TearDown() override
    {
        evaluate_exchange = saved;
        Information_directory::TearDown();
    }
    // The messages reported since the last call, a line each.
    static std::string messages()
    {
        std::string all;
        for (const symbol_fixtures::Recorded &r : symbol_fixtures::recorded()) all += r.line + "\n";
        symbol_fixtures::recorded().clear();
        return all;
    }

    const Program program;
    Frame_exchange saved = nullptr;
};

} // namespace loaded_program
