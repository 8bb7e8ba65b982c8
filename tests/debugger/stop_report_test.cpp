// The execution commands' translators and the stop report, on gdb 13's
// replies as the reply reader collects them (from the first significant
// line on, carriage returns gone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_fixture.h"

using namespace session_fixture;

namespace {

using StopReport = Session;

// Passes one command line per row through its translator with run_output as the reply reader, then
// checks what is queued for gdb, the reply mode and the flags the translator leaves behind. The
// three groups differ in those flags: run and rerun clear both, cont clears only catch_quit, and
// next and step keep both.
TEST_F(StopReport, TranslatorsQueueTheLineAndKeepTheRunningMode)
{
    // The two _after fields are the values expected once the translator has run. The loop sets
    // both flags to 1 first, so a 0 here means the translator must clear the flag and a 1 means
    // the flag must still be set.
    struct Case {
        Translator t;
        const char *line;
        std::vector<std::string> queued;
        int catch_quit_after;
        int core_active_after;
    };
    // In queued, order counts as well as content. "run a b" must give "set args" and then "run a
    // b"; the other way round, the program would start before its old arguments were cleared.
    // "rerun x y" becomes the single command "run x y", because arguments given to gdb's run
    // replace the kept ones.
    const std::vector<Case> cases = {
        // run clears gdb's arguments first: run alone runs with none.
        {run_run, "run\n", {"set args\n", "run\n"}, 0, 0},
        {run_run, "run a b\n", {"set args\n", "run a b\n"}, 0, 0},
        // rerun is sent as run; alone it keeps gdb's arguments.  Like run
        // it replaces a core file by a process, which assign may change.
        {re_run, "rerun\n", {"run\n"}, 0, 0},
        {re_run, "rerun x y\n", {"run x y\n"}, 0, 0},
        {cont_run, "cont\n", {"cont\n"}, 0, 1},
        {nextstep_run, "next 3\n", {"next 3\n"}, 1, 1},
        {nextstep_run, "step\n", {"step\n"}, 1, 1},
    };
    for (const Case &c : cases) {
        // Set again for each row because the run rows leave both flags at 0. Without this the cont
        // and step rows, which expect core_active to be 1, would fail on a value left by the row
        // before.
        catch_quit = core_active = 1;
        // Any nonzero number would do: it stands for a process left from an earlier run, so that
        // the zero expected after run and rerun can only come from the translator.
        current_process = 4242;
        // The line is translated but no reply is decoded here. What happens to gdb's answer is the
        // subject of the tests below.
        Translated r = translate(c.t, run_output, c.line);
        EXPECT_EQ(r.queued, c.queued) << c.line;
        EXPECT_EQ(r.mode, REPLY_RUNNING) << c.line;
        EXPECT_TRUE(r.decodes) << c.line;
        EXPECT_EQ(catch_quit, c.catch_quit_after) << c.line;
        EXPECT_EQ(core_active, c.core_active_after) << c.line;
        // A new run never signals the process of the last one.
        if (c.t == run_run || c.t == re_run) {
            EXPECT_EQ(current_process, 0) << c.line;
        }
    }
    // The last rows are cont, next and step, which are not required to clear the process number,
    // so the test puts back zero itself rather than leave 4242 behind.
    current_process = 0;
}

// One reply of gdb with the state before it and the text and scope expected after it. Scopes are
// given as pointers to members of Session, which the loop applies to the running fixture, so a row
// names a scope without holding its address.
struct Report_case {
    const char *what;
    // The command whose reply this is. It matters to the result: the same frame line is dropped
    // after next or step into a Fortran procedure but shown after cont.
    Translator command;
    Scope *Session::*before;   // current scope before; null member: none
    // The whole reply in one string, with the program's own output mixed in where a row needs it.
    // Nothing marks which lines are gdb's, so the decoder has to tell from their form and place.
    std::string reply;
    // Compared character for character, blank lines included. An empty string means the reply must
    // produce no text, as for the breakpoint in write (), which has no file and line.
    std::string shown;
    Scope *Session::*after;    // null member: no scope (a C function)
    // Takes precedence over after. It is a separate flag because a null after already means that
    // no scope is current, while the end of the program must make global_scope current.
    bool global_after;
};

TEST_F(StopReport, EveryFormOfStopInFortranTerms)
{
    const std::vector<Report_case> cases = {
        {"run to a breakpoint in a subroutine", run_run, nullptr,
         "Starting program: /tmp/prog \n\nBreakpoint 1, sub_ (k_=0x7fffffffe56c, acc_=0x7fffffffe568)\n"
         "    at /src/prog.f90:28\n28\t  j = k * 2\n",
         "Starting program: /tmp/prog \n\nstopped in SUB at line 28 in file \"/src/prog.f90\"\n28\t  j = k * 2\n",
         &Session::sub_scope, false},
        {"a report folded over many lines is one stop", cont_run, &Session::prog_scope,
         "\nBreakpoint 4, wide_ (first_argument_=0x555555558020 <c1>, \n"
         "    second_argument_=0x555555558024 <c2>, \n    third_argument_=0x555555558028 <c3>, \n"
         "    fourth_argument_=0x55555555802c <c4>, \n"
         "    fifth_argument_=0x555555558030 <c5>, sixth_argument_=0x555555558034 <c6>, \n"
         "    seventh_argument_=0x555555558038 <c7>)\n    at /src/prog.f90:49\n"
         "49\t  print *, first_argument + seventh_argument\n",
         "\nstopped in WIDE at line 49 in file \"/src/prog.f90\"\n49\t  print *, first_argument + seventh_argument\n",
         &Session::wide_scope, false},
        {"an address before the procedure", cont_run, &Session::prog_scope,
         "Breakpoint 2, 0x0000555555555161 in m_MP_msub (n_=0x7fffffffe568) at /src/prog.f90:6\n6\t    v = v + n\n",
         "stopped in M`MSUB at line 6 in file \"/src/prog.f90\"\n6\t    v = v + n\n", &Session::msub_scope, false},
        {"an internal procedure", cont_run, &Session::outer_scope,
         "Breakpoint 3, outer_IP_inner () at /src/prog.f90:41\n41\t    z = 3.0\n",
         "stopped in OUTER`INNER at line 41 in file \"/src/prog.f90\"\n41\t    z = 3.0\n", &Session::inner_scope, false},
        {"a stop with no file and line writes nothing for it", cont_run, &Session::sub_scope,
         "Breakpoint 5, 0x00007ffff7e4e1f0 in write () from /lib/x86_64-linux-gnu/libc.so.6\n",
         "", &Session::sub_scope, false},
        {"a watchpoint's change, values with blanks kept whole; where it stopped told as a stop", cont_run,
         &Session::prog_scope,
         "\nHardware watchpoint 2: total_\n\nOld value = 0\nNew value = {r = 1, i = 2}\n"
         "sub_ (k_=0x7fffffffe56c, acc_=0x7fffffffe568) at /src/prog.f90:30\n30\tend subroutine sub\n",
         "\n[2] PROG`TOTAL changed\n\n  Old value = 0\n  New value = {r = 1, i = 2}\n"
         "stopped in SUB at line 30 in file \"/src/prog.f90\"\n30\tend subroutine sub\n",
         &Session::sub_scope, false},
        {"a dummy argument's change, named as the request named it", cont_run, &Session::prog_scope,
         "\nHardware watchpoint 3: *n_\n\nOld value = 1\nNew value = 2\n"
         "m_MP_msub (n_=0x7fffffffe468) at /src/prog.f90:7\n7\t    v = v + n\n",
         "\n[3] M`MSUB`N changed\n\n  Old value = 1\n  New value = 2\n"
         "stopped in M`MSUB at line 7 in file \"/src/prog.f90\"\n7\t    v = v + n\n",
         &Session::msub_scope, false},
        {"a watchpoint goes when its procedure returns", cont_run, &Session::msub_scope,
         "\nWatchpoint 3 deleted because the program has left the block in\n"
         "which its expression is valid.\n"
         "0x0000555555555172 in prog_ () at /src/prog.f90:18\n18\t  call msub(total)\n",
         "\n[3] M`MSUB`N deleted: M`MSUB has returned\n"
         "stopped in PROG at line 18 in file \"/src/prog.f90\"\n18\t  call msub(total)\n",
         &Session::prog_scope, false},
        {"the same under next", nextstep_run, &Session::msub_scope,
         "\nWatchpoint 3 deleted because the program has left the block in\n"
         "which its expression is valid.\n"
         "prog_ () at /src/prog.f90:19\n19\t  x = 1.0\n",
         "\n[3] M`MSUB`N deleted: M`MSUB has returned\n"
         "stopped in PROG at line 19 in file \"/src/prog.f90\"\n19\t  x = 1.0\n",
         &Session::prog_scope, false},
        {"a watchpoint the user did not set goes as gdb tells it", cont_run, &Session::msub_scope,
         "Watchpoint 9 deleted because the program has left the block in\n"
         "which its expression is valid.\n"
         "prog_ () at /src/prog.f90:19\n19\t  x = 1.0\n",
         "Watchpoint 9 deleted because the program has left the block in\n"
         "which its expression is valid.\n"
         "stopped in PROG at line 19 in file \"/src/prog.f90\"\n19\t  x = 1.0\n",
         &Session::prog_scope, false},
        {"next within one procedure shows the source line", nextstep_run, &Session::sub_scope,
         "29\t  acc = acc + j\n", "29\t  acc = acc + j\n", &Session::sub_scope, false},
        {"step into a procedure: only the new source line", nextstep_run, &Session::prog_scope,
         "sub_ (k_=0x7fffffffe56c, acc_=0x7fffffffe568) at /src/prog.f90:28\n28\t  j = k * 2\n",
         "28\t  j = k * 2\n", &Session::sub_scope, false},
        {"step into a procedure whose frame line holds the words of the reports", nextstep_run,
         &Session::prog_scope,
         "sub_ (value_=0x7fffffffe56c, acc_=0x7fffffffe568) at /home/Hardware/values/Breakpoint/prog.f90:28\n"
         "28\t  j = k * 2\n",
         "28\t  j = k * 2\n", &Session::sub_scope, false},
        {"step to a breakpoint in another procedure: the report", nextstep_run, &Session::prog_scope,
         "\nBreakpoint 3, outer_IP_inner () at /src/values/prog.f90:41\n41\t    z = 3.0\n",
         "\nstopped in OUTER`INNER at line 41 in file \"/src/values/prog.f90\"\n41\t    z = 3.0\n",
         &Session::inner_scope, false},
        {"next to a breakpoint on a line of the same procedure", nextstep_run, &Session::prog_scope,
         "\nBreakpoint 2, 16\t     call sub(i, total)\n", "\nstopped at line 16\n16\t     call sub(i, total)\n",
         &Session::prog_scope, false},
        {"step out of a folded frame", nextstep_run, &Session::wide_scope,
         "prog_ () at /src/prog.f90:22\n22\t  print *, total, v\n", "22\t  print *, total, v\n",
         &Session::prog_scope, false},
        {"step into a frame gdb folded", nextstep_run, &Session::prog_scope,
         "wide_ (first_argument_=0x555555558020 <c1>, \n    second_argument_=0x555555558024 <c2>, \n"
         "    seventh_argument_=0x555555558038 <c7>)\n    at /src/prog.f90:49\n49\t  print *, x\n",
         "49\t  print *, x\n", &Session::wide_scope, false},
        {"step out to the C entry that calls the main program: a C frame", nextstep_run, &Session::prog_scope,
         "main () at /src/prog.f90:10\n10\tprogram prog\n",
         "stopped in [C] main at line 10 in file \"/src/prog.f90\"\n10\tprogram prog\n", nullptr, false},
        {"step into a C library routine: a C frame, no Fortran scope", nextstep_run, &Session::prog_scope,
         "__printf (format=0x555555556022 \" %11d\\n\") at ./stdio-common/printf.c:28\n"
         "28\t./stdio-common/printf.c: No such file or directory.\n",
         "stopped in [C] __printf at line 28 in file \"./stdio-common/printf.c\"\n"
         "28\t./stdio-common/printf.c: No such file or directory.\n",
         nullptr, false},
        {"a C routine's string argument holding the reports' words", nextstep_run, &Session::prog_scope,
         "__GI__IO_puts (str=0x555555556018 \" total value 12, Breakpoint 12\") at ./libio/ioputs.c:35\n"
         "35\t./libio/ioputs.c: No such file or directory.\n",
         "stopped in [C] __GI__IO_puts at line 35 in file \"./libio/ioputs.c\"\n"
         "35\t./libio/ioputs.c: No such file or directory.\n",
         nullptr, false},
        {"next in a C routine", nextstep_run, nullptr, "36\tin ./libio/ioputs.c\n", "36\tin ./libio/ioputs.c\n",
         nullptr, false},
        {"next out of a C routine back to the program", nextstep_run, nullptr,
         "prog_ () at /src/prog.f90:16\n16\t     call sub(i, total)\n", "16\t     call sub(i, total)\n",
         &Session::prog_scope, false},
        {"next over a line of output shaped like a frame line", nextstep_run, &Session::sub_scope,
         "Total (sum of all)          12\n24\t  k = k + total\n",
         "Total (sum of all)          12\n24\t  k = k + total\n", &Session::sub_scope, false},
        {"next over output in a frame line's exact form, not where gdb writes one", nextstep_run,
         &Session::sub_scope, "prog_ () at /src/prog.f90:16\n24\t  k = k + total\n",
         "prog_ () at /src/prog.f90:16\n24\t  k = k + total\n", &Session::sub_scope, false},
        {"next over output holding the reports' words", nextstep_run, &Session::sub_scope,
         " total value 12, Breakpoint 12\n Hardware watchpoint 3: nothing\nOld value = 1\n19\t  x = 2\n",
         " total value 12, Breakpoint 12\n Hardware watchpoint 3: nothing\nOld value = 1\n19\t  x = 2\n",
         &Session::sub_scope, false},
        {"a fault: the signal line, the procedure current, its source line, nothing after", run_run, nullptr,
         "Starting program: /tmp/prog \n\nProgram received signal SIGFPE, Arithmetic exception.\n"
         "0x000055555555513d in sub_ (k_=0x7fffffffe56c, acc_=0x7fffffffe568) at /src/prog.f90:28\n"
         "28\t  j = k * 2\nlater line\n",
         "Starting program: /tmp/prog \n\nProgram received signal SIGFPE, Arithmetic exception.\n"
         "stopped in SUB at line 28 in file \"/src/prog.f90\"\n28\t  j = k * 2\n",
         &Session::sub_scope, false},
        {"a fault in a C function: no source line", cont_run, &Session::sub_scope,
         "\nProgram received signal SIGSEGV, Segmentation fault.\n"
         "0x00007ffff7f1a8c5 in __strlen_avx2 () from /lib/x86_64-linux-gnu/libc.so.6\n",
         "\nProgram received signal SIGSEGV, Segmentation fault.\n"
         "stopped in [C] __strlen_avx2 in \"/lib/x86_64-linux-gnu/libc.so.6\"\n", nullptr, false},
        {"gdb starts its signal line on a line of its own: a line that only ends so is the program's",
         cont_run, &Session::sub_scope, "partial outputProgram received signal SIGSEGV, Segmentation fault.\n",
         "partial outputProgram received signal SIGSEGV, Segmentation fault.\n", &Session::sub_scope, false},
        {"a domain error", cont_run, &Session::sub_scope, "sqrt: DOMAIN error\n", "Caught DOMAIN error\n",
         &Session::sub_scope, false},
        {"a breakpoint report's exact form without its source line after it is the program's", cont_run,
         &Session::sub_scope, "Breakpoint 1, sub_ (k_=0x1) at /src/prog.f90:28\nnothing after\n",
         "Breakpoint 1, sub_ (k_=0x1) at /src/prog.f90:28\nnothing after\n", &Session::sub_scope, false},
        {"a program line holding the word DOMAIN", cont_run, &Session::sub_scope, "DOMAIN error in sqrt\n",
         "DOMAIN error in sqrt\n", &Session::sub_scope, false},
        {"program lines holding the reports' words are shown as they came", run_run, nullptr,
         "Starting program: /tmp/values/prog \nthe value is 3\n total value 12, Breakpoint 12\n"
         " Hardware watchpoint 3: nothing\n Watchpoint 2 deleted because\n Old value = 1\n"
         " Program received signal SIGFPE\n Starting program: values\nplain output\n"
         "\nBreakpoint 2, m_MP_msub (n_=0x7fffffffe468) at /src/prog.f90:6\n6\t    v = v + n\n",
         "Starting program: /tmp/values/prog \nthe value is 3\n total value 12, Breakpoint 12\n"
         " Hardware watchpoint 3: nothing\n Watchpoint 2 deleted because\n Old value = 1\n"
         " Program received signal SIGFPE\n Starting program: values\nplain output\n"
         "\nstopped in M`MSUB at line 6 in file \"/src/prog.f90\"\n6\t    v = v + n\n",
         &Session::msub_scope, false},
        {"the end of the program, gdb's old form", cont_run, &Session::sub_scope,
         "Program exited normally.\n", "Program exited normally.\n", nullptr, true},
        {"the end of the program, gdb 13's form", run_run, nullptr,
         "Starting program: /tmp/prog \n[Inferior 1 (process 4242) exited normally]\n",
         "Starting program: /tmp/prog \nProgram exited normally.\n", nullptr, true},
        {"an exit code passes unchanged and ends the program's scopes", run_run, nullptr,
         "Starting program: /tmp/prog \n[Inferior 1 (process 4242) exited with code 03]\n",
         "Starting program: /tmp/prog \n[Inferior 1 (process 4242) exited with code 03]\n", nullptr, true},
        {"gdb's errors reach the user as written", cont_run, &Session::sub_scope,
         "The program is not being run.\n", "The program is not being run.\n", &Session::sub_scope, false},
    };
    // Gives watchpoint 3 the request it was set by, so that gdb's "*n_" is reported as M`MSUB`N.
    // Watchpoint 9 has no entry, and its deletion passes in gdb's words. Watchpoint 2 has none
    // either, yet its change is named PROG`TOTAL from gdb's total_. The list is filled once for
    // the whole table, and two rows in turn report watchpoint 3 deleted, so decoding must leave
    // the entry in place.
    bp_list = {{3, "stop M`MSUB`N\n"}};
    for (const Report_case &c : cases) {
        // Set for each row, since decoding the previous reply may have moved it. The null test is
        // needed because applying a null member pointer to the fixture is undefined.
        current_scope = c.before != nullptr ? this->*c.before : nullptr;
        // Must be set before decode: run_output serves run, cont, next and step alike, and their
        // replies are treated differently.
        handler = c.command;
        // Decoding comes before the scope check because the change of scope is a side effect of
        // reading the reply. The row's description is printed on failure, as the rows share these
        // lines.
        EXPECT_EQ(decode(run_output, c.reply), c.shown) << c.what;
        // Three outcomes in order: global_scope when the program has ended, the named scope when
        // there is one, otherwise null. The exit rows have a null after, so testing after first
        // would wrongly expect no scope for them.
        Scope *expected = c.global_after ? global_scope : c.after != nullptr ? this->*c.after : nullptr;
        EXPECT_EQ(current_scope, expected) << c.what;
        // The report must arrive wholly in the text decode returns. This holds even for the row
        // that passes on gdb's error "The program is not being run."
        EXPECT_TRUE(said().empty()) << c.what;
    }
}

// Uses next because that is where a recognised frame line would be dropped. The text must come
// back whole and the scope must stay, even though the reply ends without a source line.
TEST_F(StopReport, StepOverALineThatIsNoFrameLineShowsIt)
{
    // gdb's frame line always has a blank before its parenthesis: a line
    // without one is the program's.
    handler = nextstep_run;
    // Starts from a real scope, so that taking "garbage(" for a frame and clearing or changing the
    // scope would be noticed.
    current_scope = sub_scope;
    EXPECT_EQ(decode(run_output, "garbage(\n"), "garbage(\n");
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(current_scope, sub_scope);
}

TEST_F(StopReport, AFrameLineAfterCont)
{
    // Outside next and step a frame line is shown as it stands.
    handler = cont_run;
    // Starts in PROG while the line names sub_. Had it started in SUB, the check below could not
    // tell an ignored frame line from one that was followed.
    current_scope = prog_scope;
    EXPECT_EQ(decode(run_output, "sub_ (k_=0x1) at /src/prog.f90:28\n28\t  j = k * 2\n"),
              "sub_ (k_=0x1) at /src/prog.f90:28\n28\t  j = k * 2\n");
    EXPECT_EQ(current_scope, prog_scope);
}

} // namespace
