// where, up, down and scope on gdb 13's frame lines: the listing in
// Fortran terms with its 80-column wrap, the scope reports at both ends of
// the stack, and scope's frame moves.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "session_fixture.h"

using namespace session_fixture;

namespace {

using Stack = Session;

// Both layouts gdb uses are in one listing: frames 0 and 1 carry their location on an indented
// continuation line, frame 2 is on a single line. Frame 0 has no address before its name, the
// others do, so the decoder has to find the name in either position. A trailing underscore, as in
// sub_ and k_, marks a Fortran name; main has none and is listed as C.
const char *const THREE_DEEP =
    "#0  sub_ (k_=0x7fffffffe56c, acc_=0x7fffffffe568)\n"
    "    at /src/prog.f90:28\n"
    "#1  0x00005555555551a3 in prog_ ()\n"
    "    at /src/prog.f90:16\n"
    "#2  0x0000555555555152 in main () at /src/prog.f90:10\n";

TEST_F(Stack, WhereListsTheFramesInFortranTerms)
{
    // The translator queues the bare command and leaves sending it to the command loop.
    // REPLY_COLLECT goes with that, since where_output needs the reply lines as a list.
    Translated r = translate(where_stack, where_output, "where\n");
    EXPECT_EQ(r.queued, std::vector<std::string>{"where\n"});
    EXPECT_EQ(r.mode, REPLY_COLLECT);
    EXPECT_TRUE(said().empty());

    struct Case {
        const char *what;
        const char *reply;
        const char *shown;
    };
    // A host argument is dropped in INNER, wherever it stands in the list, but kept in SUB, which
    // is no internal procedure. Likewise k_Len goes because k_ stands before it in the same frame,
    // while acc_Len has no acc_ there and is printed as gdb spells it. The wrap in WIDE comes from
    // the widths: the first line is 73 characters with its trailing blank, and the fourth argument
    // with its comma and blank would add 22, making 95.
    const std::vector<Case> cases = {
        {"three frames, innermost first, folded lines joined; the C entry that calls the main program",
         THREE_DEEP,
         "    SUB(SUB`K, SUB`ACC) at line 28 in \"prog.f90\"\n"
         "    PROG() at line 16 in \"prog.f90\"\n"
         "[C] main() at line 10 in \"prog.f90\"\n"},
        {"an internal procedure's pointer to its host's frame is no argument",
         "#0  outer_IP_inner (host=0x7fffffffe540) at /src/prog.f90:41\n"
         "#1  0x00005555555552b5 in outer_IP_inner (host=0x7fffffffe540, z_=0x7ffe) at /src/prog.f90:41\n"
         "#2  0x00005555555552b5 in outer_IP_inner (z_=0x7ffe, host=0x7fffffffe540) at /src/prog.f90:41\n"
         "#3  0x00005555555552b5 in sub_ (host=0x1) at /src/prog.f90:28\n",
         "    OUTER`INNER() at line 41 in \"prog.f90\"\n"
         "    OUTER`INNER(OUTER`INNER`Z) at line 41 in \"prog.f90\"\n"
         "    OUTER`INNER(OUTER`INNER`Z) at line 41 in \"prog.f90\"\n"
         "    SUB(host) at line 28 in \"prog.f90\"\n"},
        {"the length passed beside a CHARACTER dummy is no argument; a name that only ends in Len is one",
         "#0  sub_ (k_=0x7ffe \"fortran \", k_Len=8) at /src/prog.f90:28\n"
         "#1  0x00005555555552b5 in sub_ (acc_Len=3, k_=0x7ffe) at /src/prog.f90:28\n",
         "    SUB(SUB`K) at line 28 in \"prog.f90\"\n"
         "    SUB(acc_Len, SUB`K) at line 28 in \"prog.f90\"\n"},
        {"C functions of the run-time and a library", 
         "#0  0x00007ffff7e4e1f0 in __GI___libc_write (fd=1, buf=0x5555, nbytes=12)\n"
         "    at ../sysdeps/unix/sysv/linux/write.c:26\n"
         "#1  0x00007ffff7dc2d1e in _IO_new_file_write () from /lib/x86_64-linux-gnu/libc.so.6\n"
         "#2  0x00005555555552b5 in wide_ (first_argument_=0x555555558020 <c1>, \n"
         "    second_argument_=0x555555558024 <c2>, third_argument_=0x555555558028 <c3>, \n"
         "    fourth_argument_=0x55555555802c <c4>, fifth_argument_=0x555555558030 <c5>, \n"
         "    sixth_argument_=0x555555558034 <c6>, seventh_argument_=0x555555558038 <c7>)\n"
         "    at /src/prog.f90:49\n",
         "[C] __GI___libc_write(fd, buf, nbytes) at line 26 in \"write.c\"\n"
         "[C] _IO_new_file_write() in \"libc.so.6\"\n"
         "    WIDE(WIDE`FIRST_ARGUMENT, WIDE`SECOND_ARGUMENT, WIDE`THIRD_ARGUMENT, \n"
         "      WIDE`FOURTH_ARGUMENT, WIDE`FIFTH_ARGUMENT, WIDE`SIXTH_ARGUMENT, \n"
         "      WIDE`SEVENTH_ARGUMENT) at line 49 in \"prog.f90\"\n"},
        {"values with blanks and structures are passed over",
         "#0  sub_ (k_=0x7fff \"a b, c\", acc_={r = 1, i = 2}) at /src/prog.f90:28\n",
         "    SUB(SUB`K, SUB`ACC) at line 28 in \"prog.f90\"\n"},
        {"gdb's own frames", "#0  <signal handler called>\n#1  <function called from gdb>\n",
         "    <signal handler called>\n    <function call from gdb>\n"},
        {"a frame without a location", "#0  sub_ (k_=0x1, acc_=0x2)\n", "    SUB(SUB`K, SUB`ACC)\n"},
    };
    // The scope is set anew in each round, so that a case which moved it could not affect the next
    // one.
    for (const Case &c : cases) {
        current_scope = prog_scope;
        std::string text = decode(where_output, c.reply);
        EXPECT_EQ(text, c.shown) << c.what;
        // The limit is checked on every line apart from the exact text, so a case added later with
        // a wrong expected wrap still fails. getline removes the newline, but a trailing blank
        // counts towards the 80.
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 80u) << c.what << ": " << l;
        // Listing frames of other procedures must not move the user: where reports the stack and
        // leaves the current scope as it was.
        EXPECT_EQ(current_scope, prog_scope) << c.what;
    }
}

TEST_F(Stack, WhereBeforeTheProgramRunsAndWithAnArgument)
{
    // Without a process the decoder shows nothing on the screen and reports an error instead. The
    // null scope it started from becomes the global one, so later commands have a scope to look
    // names up in.
    current_scope = nullptr;
    EXPECT_EQ(decode(where_output, "No stack.\n"), "");
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Process not active"});
    EXPECT_EQ(current_scope, global_scope);

    // The argument is dropped with a warning, not passed to gdb, where a count would limit the
    // listing to that many frames.
    Translated r = translate(where_stack, where_output, "where 3\n");
    EXPECT_EQ(r.queued, std::vector<std::string>{"where\n"});
    EXPECT_EQ(said(), std::vector<std::string>{"Warning: Discarding argument to where"});
    // Trailing blanks are not an argument and bring no warning.
    translate(where_stack, where_output, "where   \n");
    EXPECT_TRUE(said().empty());
}

TEST_F(Stack, UpAndDownReportTheNewScopeOnce)
{
    struct Case {
        const char *line;
        const char *queued;
        const char *message;
    };
    // A count is passed on, while an argument that is no number is dropped and the command moves
    // by gdb's default of one frame. The last count has twenty digits, more than a 64-bit integer
    // holds, and is cut to 999999 without a message.
    const std::vector<Case> cases = {
        {"up\n", "up\n", nullptr},
        {"down 2\n", "down 2\n", nullptr},
        {"up x\n", "up\n", "Warning: Discarding invalid argument to up"},
        {"up 99999999999999999999\n", "up 999999\n", nullptr},
    };
    for (const Case &c : cases) {
        Translated r = translate(updown_stack, updown_output, c.line);
        EXPECT_EQ(r.queued, std::vector<std::string>{c.queued}) << c.line;
        EXPECT_EQ(r.mode, REPLY_COLLECT) << c.line;
        // A null message stands for an empty list, because a std::string cannot be made from a
        // null pointer.
        EXPECT_EQ(said(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.line;
    }

    // The starting scope differs from the one expected, so the check below proves a change. Each
    // reply is decoded after a translate call, which sets handler and decoder as they would be for
    // that command.
    current_scope = sub_scope;
    translate(updown_stack, updown_output, "up\n");
    // The reply also holds the folded location and the source line at the frame, yet one scope
    // line is all that is shown.
    EXPECT_EQ(decode(updown_output,
                     "#1  0x00005555555551a3 in prog_ ()\n    at /src/prog.f90:16\n16\t     call sub(i, total)\n"),
              "Current scope is PROG\n");
    EXPECT_EQ(current_scope, prog_scope);

    translate(updown_stack, updown_output, "down\n");
    EXPECT_EQ(decode(updown_output,
                     "#0  sub_ (k_=0x7fffffffe56c, acc_=0x7fffffffe568) at /src/prog.f90:28\n28\t  j = k * 2\n"),
              "Current scope is SUB\n");
    EXPECT_EQ(current_scope, sub_scope);

    // At either end the scope stays.
    translate(updown_stack, updown_output, "up\n");
    // At the ends of the stack gdb answers with a sentence instead of a frame line. The decoder
    // has to recognise it and put its own text in its place.
    EXPECT_EQ(decode(updown_output, "Initial frame selected; you cannot go up.\n"), "Already at highest call level\n");
    translate(updown_stack, updown_output, "down\n");
    EXPECT_EQ(decode(updown_output, "Bottom (innermost) frame selected; you cannot go down.\n"),
              "Already at lowest call level\n");
    EXPECT_EQ(current_scope, sub_scope);

    translate(updown_stack, updown_output, "up\n");
    // The same gdb reply gives a different message here than for where: the process is "not yet
    // active".
    EXPECT_EQ(decode(updown_output, "No stack.\n"), "");
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Process not yet active"});

    // Up into the C entry that calls the main program: a C frame, where
    // the global scope is current.
    current_scope = prog_scope;
    translate(updown_stack, updown_output, "up\n");
    EXPECT_EQ(decode(updown_output, "#2  0x0000555555555152 in main () at /src/prog.f90:10\n10\tprogram prog\n"),
              "Current scope is [C] main\n");
    EXPECT_EQ(current_scope, global_scope);

    // From a C function (no scope) to a Fortran frame.
    current_scope = nullptr;
    translate(updown_stack, updown_output, "up\n");
    // The reply is just the first line of a folded frame, with its argument list still open and no
    // location. The procedure name is enough to set the scope.
    EXPECT_EQ(decode(updown_output, "#1  0x0000555555555220 in wide_ (first_argument_=0x5555 <c1>, \n"),
              "Current scope is WIDE\n");
    EXPECT_EQ(current_scope, wide_scope);
}

TEST_F(Stack, ScopeShowsTheCurrentScope)
{
    struct Case {
        Scope *Session::*scope;
        bool none;
        const char *shown;
    };
    current_scope = global_scope;
    // translate installs pass_thru as the decoder, and the translator takes it away again when
    // there is nothing to send. That is what a false decodes means here.
    Translated r = translate(func_stack, pass_thru, "scope\n");
    EXPECT_FALSE(r.decodes);
    EXPECT_EQ(shown(), "At global scope\n");
    // A null scope and the global scope are different states with different texts; a null scope
    // must not be followed as a pointer.
    current_scope = nullptr;
    translate(func_stack, pass_thru, "scope\n");
    EXPECT_EQ(shown(), "No scope active\n");
    current_scope = inner_scope;
    translate(func_stack, pass_thru, "scope\n");
    EXPECT_EQ(shown(), "OUTER`INNER\n");
    // All three reports come from current_scope alone, without asking gdb.
    EXPECT_TRUE(sent().empty());
}

TEST_F(Stack, ScopeMovesToTheProceduresFrame)
{
    // The translator itself asks gdb two things: where, to find the frame of the wanted procedure,
    // and frame, to learn which one is selected. The difference of the two numbers gives the move.
    reply("where\n",
          "#0  outer_IP_inner () at /src/prog.f90:41\n"
          "#1  0x00005555555552b5 in outer_ (x_=0x7fffffffe564)\n    at /src/prog.f90:36\n"
          "#2  0x000055555555520e in prog_ () at /src/prog.f90:20\n"
          "#3  0x0000555555555152 in main () at /src/prog.f90:10\n");
    reply("frame\n", "#0  outer_IP_inner () at /src/prog.f90:41\n41\t    z = 3.0\n");

    current_scope = inner_scope;
    Translated r = translate(func_stack, pass_thru, "scope prog\n");
    // PROG is in frame 2 and frame 0 is selected, so the move is 2 - 0, up 2.
    EXPECT_EQ(r.queued, std::vector<std::string>{"up 2\n"});
    EXPECT_EQ(r.mode, REPLY_DISCARD);
    EXPECT_TRUE(r.decodes);
    // The text is shown and the scope changed by the translator, before the queued move has been
    // sent. The reply to the move can therefore be discarded.
    EXPECT_EQ(shown(), "Scope changed to PROG\n");
    EXPECT_EQ(current_scope, prog_scope);
    // Reading the record also empties it. The order matters to the test: the stack is fetched
    // first, then the selected frame.
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "where\n"}, {REPLY_COLLECT, "frame\n"}}));

    // From frame 2 down to frame 1.
    reply("frame\n", "#2  0x000055555555520e in prog_ () at /src/prog.f90:20\n");
    r = translate(func_stack, pass_thru, "scope outer\n");
    // The where reply is still the one above. OUTER is in frame 1 and frame 2 is selected, so 1 -
    // 2 becomes down 1.
    EXPECT_EQ(r.queued, std::vector<std::string>{"down 1\n"});
    EXPECT_EQ(shown(), "Scope changed to OUTER\n");
    EXPECT_EQ(current_scope, outer_scope);

    // Already there.
    reply("frame\n", "#1  0x00005555555552b5 in outer_ (x_=0x7fffffffe564)\n");
    r = translate(func_stack, pass_thru, "scope outer\n");
    // A difference of zero queues nothing and drops the decoder, so the loop does not send an
    // empty move.
    EXPECT_TRUE(r.queued.empty());
    EXPECT_FALSE(r.decodes);
    EXPECT_EQ(shown(), "Already in scope OUTER\n");

    // The internal procedure by its qualified name is cut at the backquote:
    // the host is meant.
    r = translate(func_stack, pass_thru, "scope outer`inner\n");
    EXPECT_EQ(shown(), "Already in scope OUTER\n");

    // Not on the stack, or no stack at all: the scope the user was in
    // stays current (gdb is still there), and gdb is not moved.
    r = translate(func_stack, pass_thru, "scope sub\n");
    EXPECT_FALSE(r.decodes);
    EXPECT_TRUE(r.queued.empty());
    // SUB is a known procedure without a frame. The message differs from the one for an unknown
    // name, which quotes the name.
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Scope not found"});
    EXPECT_EQ(current_scope, outer_scope);
    // With no stack both questions get the same answer, and the refusal is the one for a procedure
    // that is not on the stack.
    reply("where\n", "No stack.\n");
    reply("frame\n", "No stack.\n");
    r = translate(func_stack, pass_thru, "scope prog\n");
    EXPECT_TRUE(r.queued.empty());
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Scope not found"});
    EXPECT_EQ(current_scope, outer_scope);
}

TEST_F(Stack, ScopeRefusals)
{
    current_scope = sub_scope;
    Translated r = translate(func_stack, pass_thru, "scope nosuch\n");
    EXPECT_FALSE(r.decodes);
    // The name is quoted as the user typed it, not in the upper case of the symbol table.
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Scope \"nosuch\" not found"});
    EXPECT_EQ(current_scope, sub_scope);

    // A module: the scope is set, gdb is not moved.
    r = translate(func_stack, pass_thru, "scope m\n");
    EXPECT_FALSE(r.decodes);
    EXPECT_EQ(said(), std::vector<std::string>{"Warning: Scope only partially set to module"});
    // A module has no frame to select, but its names can still be looked up, so the scope moves
    // although gdb does not.
    EXPECT_EQ(current_scope, m_scope);
    // Neither request above asked gdb for the stack: both were settled from the symbol table.
    EXPECT_TRUE(sent().empty());
}

} // namespace

namespace {

TEST_F(Stack, ScopeFindsAFunctionByItsOwnNameNotItsResult)
{
    Symbol *fn = nullptr;
    // The integer type makes FN a function, where the fixture's other external procedures are
    // subroutines. In Fortran the result variable has the function's name unless another is given,
    // so a lookup of FN could meet either one.
    Scope *fn_scope = procedure(global_scope, "FN", PK_EXTERNAL, DT_INTEGER, &fn);
    reply("where\n", "#0  sub_ (k_=0x1, acc_=0x2) at /src/prog.f90:28\n#1  0x0000555555555190 in fn_ () at /src/f.f90:3\n");
    reply("frame\n", "#0  sub_ (k_=0x1, acc_=0x2) at /src/prog.f90:28\n");
    current_scope = sub_scope;
    Translated r = translate(func_stack, pass_thru, "scope fn\n");
    // FN is in frame 1 and frame 0 is selected, hence up 1.
    EXPECT_EQ(r.queued, std::vector<std::string>{"up 1\n"});
    EXPECT_EQ(shown(), "Scope changed to FN\n");
    EXPECT_EQ(current_scope, fn_scope);
}

} // namespace
