// gdb's report lines against lines that only look like them: the program
// under debug writes to gdb's terminal, so its output may hold every word
// of gdb's reports, in any place but the exact form.  One table serves the
// classifier, the reply reader's significant and dropped lines, and the
// end-of-program test of the process tracking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/reply_lines.h"
#include "backend/report_lines.h"

namespace {

// Feeds literal lines to the functions that recognise gdb's output and compares each answer with
// the one written beside the line. The first three tests ask yes-or-no or which-kind questions of
// whole lines: what report it is, whether it is significant, whether it is dropped, whether it
// ends the program. The later tests take recognised lines apart into procedure, arguments, file,
// line number, watched expression or value. Accepted lines stand beside near misses, so loosening
// a pattern fails a test just as breaking it does. The functions are called directly, with no gdb
// running and no state carried from one test to the next.
struct Line_case {
    const char *line;
    // Kind and significance are checked separately because one does not follow from the other: the
    // "[Inferior 1 ...]" exit lines have a kind of their own and are still not significant.
    int kind;
    bool significant;
};

// Near misses often differ from a real report in one detail. "Program received signal SIGFPE,
// Arithmetic exception." is REPORT_SIGNAL, but without the comma and description, or with a blank
// in front, it is REPORT_NONE. After "Breakpoint N," a frame or a source line number must follow,
// so "Breakpoint 2, 16" and a tab passes where "Breakpoint 12, total" does not.
TEST(ReportLines, GdbsFormsAndTheProgramsLookAlikes)
{
    // The "Breakpoint 4, wide_" row breaks off inside its arguments, so the classifier has to
    // accept a frame by its beginning and cannot insist on the closing ") at file:line".
    const std::vector<Line_case> cases = {
        // gdb 13's stop reports.
        {"Breakpoint 1, output_ () at /src/output.f90:18\n", REPORT_BREAKPOINT, true},
        {"Breakpoint 12, 0x0000555555555161 in m_MP_msub (n_=0x7ffe) at /src/m.f90:6\n", REPORT_BREAKPOINT, true},
        {"Breakpoint 4, wide_ (first_argument_=0x555555558020 <c1>, \n", REPORT_BREAKPOINT, true},
        {"Breakpoint 2, 16\t     call sub(i, total)\n", REPORT_BREAKPOINT, true},
        {"Hardware watchpoint 3: *n_\n", REPORT_WATCHPOINT, true},
        {"Watchpoint 3 deleted because the program has left the block in\n", REPORT_WATCH_SCOPE, true},
        {"Program received signal SIGFPE, Arithmetic exception.\n", REPORT_SIGNAL, true},
        {"Program terminated with signal SIGSEGV, Segmentation fault.\n", REPORT_TERMINATED, true},
        {"Program exited normally.\n", REPORT_EXITED, true},
        {"[Inferior 1 (process 4242) exited normally]\n", REPORT_INFERIOR_EXITED, false},
        {"[Inferior 1 (process 4242) exited with code 03]\n", REPORT_INFERIOR_EXITED, false},
        {"Starting program: /tmp/values/values \n", REPORT_STARTING, true},
        {"acc_MP_tally (n_=0x7fffffffe468) at /src/output.f90:8\n", REPORT_FRAME, true},
        {"0x00005555555551bc in output_ () at /src/output.f90:18\n", REPORT_FRAME, true},
        {"__GI__IO_puts (str=0x555555556018 \" total value 12, Breakpoint 12\") at ./libio/ioputs.c:35\n",
         REPORT_FRAME, true},
        {"0x00007ffff7e4e1f0 in write () from /lib/x86_64-linux-gnu/libc.so.6\n", REPORT_FRAME, true},
        {"#0  0x000055555555517c in divide_ (a_=0x7ffe, b_=0x7ffe) at fpe.f90:11\n", REPORT_STACK_FRAME, true},
        {"#2  0x0000555555555152 in main () at /src/calls.f90:10\n", REPORT_STACK_FRAME, true},
        // The program's lines: the words, not the forms.
        {" total value 12, Breakpoint 12\n", REPORT_NONE, false},
        {"Breakpoint 12\n", REPORT_NONE, false},
        {"Breakpoint 12, total\n", REPORT_NONE, false},
        {" Hardware watchpoint 3: nothing\n", REPORT_NONE, false},
        {"Hardware watchpoint three: x\n", REPORT_NONE, false},
        {" Watchpoint 2 deleted because\n", REPORT_NONE, false},
        {"Watchpoint 2 deleted because\n", REPORT_NONE, false},
        {" Old value = 1\n", REPORT_NONE, false},
        {" Program received signal SIGFPE\n", REPORT_NONE, false},
        {"Program received signal SIGFPE\n", REPORT_NONE, false},
        {"partial outputProgram received signal SIGSEGV, Segmentation fault.\n", REPORT_NONE, false},
        {"Program exited normally. Or so it says\n", REPORT_NONE, false},
        {" Starting program: values\n", REPORT_NONE, false},
        {"[Inferior 1 is how I call it] exited\n", REPORT_NONE, false},
        {"Total (sum of all)          12\n", REPORT_NONE, false},
        {"Total (sum of all)\n", REPORT_NONE, false},
        {"value (x) at a.f90:3\n", REPORT_NONE, false},
        {"# 1 item (done)\n", REPORT_NONE, false},
        {"the value is 3\n", REPORT_NONE, false},
        {"sum = 0x10 (hex) at work\n", REPORT_NONE, false},
        {"\n", REPORT_NONE, false},
    };
    for (const Line_case &c : cases) {
        EXPECT_EQ(report_line_kind(c.line), c.kind) << c.line;
        EXPECT_EQ(significant_reply_line(c.line) != 0, c.significant) << c.line;
        // No row may be dropped, whatever its kind: a look-alike that is REPORT_NONE must still
        // reach the user as program output.
        EXPECT_EQ(dropped_reply_line(c.line), 0) << c.line;
    }
}

// Both forms of exit count as an end, including the "[Inferior ...]" form that is not significant
// to the reply reader. A termination line needs its signal name and description: "Program
// terminated with signal" alone is no end.
TEST(ReportLines, ProgramEndsOnlyAsGdbReportsThem)
{
    const std::vector<std::pair<const char *, bool>> cases = {
        {"[Inferior 1 (process 4242) exited normally]\n", true},
        {"[Inferior 1 (process 4242) exited with code 01]\n", true},
        {"Program exited normally.\n", true},
        {"Program terminated with signal SIGKILL, Killed.\n", true},
        {"Program exited early\n", false},
        {"[Inferior 1 exited]\n", false},
        {"Program terminated with signal\n", false},
    };
    for (const auto &[line, ends] : cases) EXPECT_EQ(program_end_line(line) != 0, ends) << line;
}

// Position and wording both matter. "$1 = void" goes but "x = void" stays, and "Current language:
// Fortran 95" goes only when it starts the line, since one leading blank keeps it.
TEST(ReportLines, GdbsNoiseIsDroppedAndTheProgramsLinesAreNot)
{
    const std::vector<std::pair<const char *, bool>> cases = {
        {"Signal        Stop\tPrint\tPass to program\tDescription\n", true},
        {"\tbreakpoint already hit 2 times\n", true},
        {"$1 = void\n", true},
        {"Warning: the current language does not match this frame.\n", true},
        {"[Thread debugging using libthread_db enabled]\n", true},
        {"warning: Unable to find dynamic linker breakpoint function.\n", true},
        {"Signal strength: 5 bars\n", false},
        {"the target was already hit twice\n", false},
        {"x = void\n", false},
        {"Current language: Fortran 95\n", true},
        {" Current language: Fortran 95\n", false},
        {"note: Warning: the current language is Fortran\n", false},
    };
    for (const auto &[line, dropped] : cases) EXPECT_EQ(dropped_reply_line(line) != 0, dropped) << line;
}

TEST(ReportLines, FrameLinesAreReadFromBothEnds)
{
    struct Frame_case {
        const char *text;
        bool whole;
        const char *procedure, *arguments, *file, *line, *library;
    };
    const std::vector<Frame_case> cases = {
        {"sub_ (k_=0x7ffe, acc_=0x7ffd) at /src/prog.f90:28\n", true, "sub_", "k_=0x7ffe, acc_=0x7ffd",
         "/src/prog.f90", "28", ""},
        {"0x00005555555551bc in output_ () at /src/output.f90:18", true, "output_", "", "/src/output.f90", "18", ""},
        // A character value holding the end of a frame: the last one counts.
        {"puts (s=0x5555 \"x) at a.f90:1\") at ./libio/ioputs.c:35", true, "puts", "s=0x5555 \"x) at a.f90:1\"",
         "./libio/ioputs.c", "35", ""},
        {"0x00007ffff7e4e1f0 in write () from /lib/x86_64-linux-gnu/libc.so.6", true, "write", "", "", "",
         "/lib/x86_64-linux-gnu/libc.so.6"},
        {"0x00007ffff7d14a6d in ?? ()", true, "??", "", "", "", ""},
        {"wide_ (first_argument_=0x555555558020 <c1>, ", false, "", "", "", "", ""},
        {"Total (sum of all)          12", false, "", "", "", "", ""},
        {"sub_ (k_=0x7ffe) at /src/prog.f90:twenty", false, "", "", "", "", ""},
        {"0x in sub_ () at a.f90:1", false, "", "", "", "", ""},
    };
    for (const Frame_case &c : cases) {
        Frame_line f;
        // ASSERT stops the test here on a mismatch, so the parts below are not compared after a
        // read that went wrong.
        ASSERT_EQ(read_frame_line(c.text, &f) != 0, c.whole) << c.text;
        // A refused line promises nothing about the contents of f, so the empty strings in those
        // rows are not compared.
        if (!c.whole) continue;
        EXPECT_EQ(f.procedure, c.procedure) << c.text;
        EXPECT_EQ(f.arguments, c.arguments) << c.text;
        EXPECT_EQ(f.file, c.file) << c.text;
        EXPECT_EQ(f.line, c.line) << c.text;
        EXPECT_EQ(f.library, c.library) << c.text;
    }
    // read_frame_line refuses this same text in the table above. The two answers together tell a
    // frame whose end is still to come from a line that is no frame at all.
    EXPECT_TRUE(begins_frame_line("wide_ (first_argument_=0x555555558020 <c1>, \n"));
    EXPECT_FALSE(begins_frame_line("Total (sum of all)          12\n"));
}

// The line number is passed as text and must match as a whole. gdb's two complaints, a missing
// source file and a number out of range, also count as the source line of the stop.
TEST(ReportLines, SourceLinesOfAStop)
{
    EXPECT_TRUE(source_line_of("28\t  j = k * 2\n", "28"));
    EXPECT_TRUE(source_line_of("35\t./libio/ioputs.c: No such file or directory.\n", "35"));
    EXPECT_TRUE(source_line_of("Line number 35 out of range; \"a.f90\" has 30 lines.\n", "35"));
    // "2" is only the start of "28", and in the next check "28" only the start of "280"; a plain
    // prefix comparison would accept both.
    EXPECT_FALSE(source_line_of("28\t  j = k * 2\n", "2"));
    EXPECT_FALSE(source_line_of("280\t  j = k * 2\n", "28"));
    EXPECT_FALSE(source_line_of("Total (sum of all)          12\n", "12"));
    // An empty number, as a frame without a line gives, must match nothing, although every line
    // begins with the empty string.
    EXPECT_FALSE(source_line_of("28\t  j = k * 2\n", ""));
}

TEST(ReportLines, WatchpointLines)
{
    std::string value;
    EXPECT_TRUE(watch_value_line("Old value = {r = 1, i = 2}\n", "Old", value));
    // The value comes back without its newline but with its braces, so a structured value stays in
    // one piece.
    EXPECT_EQ(value, "{r = 1, i = 2}");
    EXPECT_FALSE(watch_value_line(" Old value = 1\n", "Old", value));
    // The word passed in selects the line: a "New value" line is not taken when "Old" is asked
    // for.
    EXPECT_FALSE(watch_value_line("New value = 2\n", "Old", value));
    EXPECT_EQ(watched_expression("Hardware watchpoint 3: *n_\n"), "*n_");
    EXPECT_EQ(report_number("Hardware watchpoint 3: *n_\n"), 3u);
    // The number is read from both watchpoint forms, whether a colon or " deleted" follows it, and
    // with or without "Hardware" in front.
    EXPECT_EQ(report_number("Watchpoint 12 deleted because the program has left the block in\n"), 12u);
}

} // namespace
