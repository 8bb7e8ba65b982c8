// Requests made in subroutine SUB, whose scope is current, against the
// recording stand-in for gdb: every command is recorded and answered by
// the last canned reply whose command starts it, or with nothing.  A test
// fixture adds SUB's variables in its own set-up.
#pragma once

#include <string>

#include "fortran/expr_parser.h"
#include "names_fixture.h"
#include "recording_gdb.h"

void set_variable(char *line, char **, int *);

namespace sub_requests {

class Sub_requests : public names_fixture::Names {
protected:
    void SetUp() override
    {
        Names::SetUp();
        saved = recording_gdb::record_evaluations(recording_gdb::Match::start);
        sub_scope = procedure(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE, &sub);
        current_scope = sub_scope;
    }
    void TearDown() override
    {
        evaluate_exchange = saved;
        Names::TearDown();
    }
    // The result lines of one parse of the request, joined.
    static std::string lines(const char *line) { return recording_gdb::parse_lines(line); }
    // Runs an assign request (its commands sent, its replies read).
    static void assign(const char *line)
    {
        std::string l = line;
        set_variable(l.data(), nullptr, nullptr);
    }

    Frame_exchange saved = nullptr;
    Scope *sub_scope = nullptr;
    Symbol *sub = nullptr;
};

} // namespace sub_requests
