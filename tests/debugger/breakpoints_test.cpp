// stop, status and delete against a scripted gdb answering with gdb 13's
// replies: what is sent, what is shown, what is recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_fixture.h"

using namespace session_fixture;

namespace {

// Feeds typed stop, status and delete lines to their translators and checks the commands sent, the
// text shown, the messages said and the entries left in bp_list. stop holds its whole conversation
// with gdb inside the translator, while status and delete queue a command and leave the reply to
// an output function. Replies are scripted before the line that needs them, and a reply stays in
// force until another is given for the same command. The globals condition_parser and
// current_scope decide how a condition or a watched name is read, so tests set them before the
// request.
class Breakpoints : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        // condition_parser is a global that several tests replace, so the real one is kept for
        // TearDown.
        saved_parser = condition_parser;
    }
    void TearDown() override
    {
        condition_parser = saved_parser;
        Session::TearDown();
    }
    // stop answers by itself: nothing is left for the command loop.
    std::string stop(const std::string &line)
    {
        Translated r = translate(stop_bp, stop_output, line);
        EXPECT_TRUE(r.queued.empty()) << line;
        EXPECT_FALSE(r.decodes) << line;
        // Only the shown text is taken here; the caller has to read sent() and said(), or their
        // contents carry over into its next check.
        return shown();
    }
    std::vector<std::string> recorded_texts()
    {
        std::vector<std::string> t;
        // The number is added in the brackets that stop and status show; the text already ends
        // with its newline.
        for (const breakpoint_entry &e : bp_list) t.push_back("[" + std::to_string(e.number) + "] " + e.text);
        return t;
    }
    Condition_parser saved_parser;
};

// The line gdb reports is the one asked for, so no notice about a moved line is due.
const char *const LINE_16 = "Breakpoint 1 at 0x1157: file /src/prog.f90, line 16.\n";

TEST_F(Breakpoints, LineBreakpoints)
{
    struct Case {
        const char *line;
        // Null when the line is refused before anything is sent; the reply is then null as well.
        const char *command;
        const char *reply;
        const char *shown;
        const char *message;  // or null
    };
    const std::vector<Case> cases = {
        {"stop at 16\n", "break 16\n", LINE_16, "[1] stop at 16 in file \"/src/prog.f90\"\n", nullptr},
        {"stop at   27\n", "break 27\n", "Breakpoint 2 at 0x1261: file /src/prog.f90, line 28.\n",
         "No executable code found at line 27\n[2] stop at 27 in file \"/src/prog.f90\"\n", nullptr},
        {"stop at 99\n", "break 99\n", "No line 99 in the current file.\n",
         "Line 99 does not exist in the current file.\n", nullptr},
        {"stop at 98\n", "break 98\n", "No line 98 in file \"prog.f90\".\n",
         "Line 98 does not exist in file \"prog.f90\".\n", nullptr},
        // gdb's note on another breakpoint at the place comes first.
        {"stop at 16\n", "break 16\n",
         "Note: breakpoint 1 also set at pc 0x1157.\nBreakpoint 3 at 0x1157: file /src/prog.f90, line 16.\n",
         "[3] stop at 16 in file \"/src/prog.f90\"\n", nullptr},
        // A directory named like the line word does not mislead.
        {"stop at 5\n", "break 5\n", "Breakpoint 4 at 0x1157: file /home/caroline/prog.f90, line 5.\n",
         "[4] stop at 5 in file \"/home/caroline/prog.f90\"\n", nullptr},
        {"stop at 7\n", "break 7\n", "Breakpoint\n", "", "Error: Cannot identify breakpoint"},
        {"stop at 8\n", "break 8\n", "Breakpoint 5 at 0x1157: prog.f90:8. (2 locations)\n", "",
         "Error: Cannot find stopped at line in gdb reply"},
        {"stop at\n", nullptr, nullptr, "", "Error: 'stop at' must be followed by a line number"},
        {"stop at x\n", nullptr, nullptr, "", "Error: 'stop at' must be followed by a line number"},
        // A number past the largest line number is refused as typed, and
        // nothing is set.
        {"stop at 99999999999999999999\n", nullptr, nullptr, "",
         "Error: Line number 99999999999999999999 too large"},
        {"stop at 4294967324\n", nullptr, nullptr, "", "Error: Line number 4294967324 too large"},
        {"stop at 999999999\n", "break 999999999\n", "No line 999999999 in the current file.\n",
         "Line 999999999 does not exist in the current file.\n", nullptr},
    };
    for (const Case &c : cases) {
        // Scripted per case and not all at once, because break 16 occurs twice with different
        // replies.
        if (c.command != nullptr) reply(c.command, c.reply);
        EXPECT_EQ(stop(c.line), c.shown) << c.line;
        std::vector<Sent> expected;
        if (c.command != nullptr) expected.push_back({REPLY_COLLECT, c.command});
        // The whole list is compared, which also shows that no second command follows a reply that
        // could not be read.
        EXPECT_EQ(sent(), expected) << c.line;
        std::vector<std::string> messages = said();
        EXPECT_EQ(messages, c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.line;
    }
    // Refused lines and unreadable replies leave no entry, so number 5 is absent, while a second
    // stop at 16 gets an entry of its own.
    EXPECT_EQ(recorded_texts(), (std::vector<std::string>{
                                    "[1] stop at 16 in file \"/src/prog.f90\"\n",
                                    "[2] stop at 27 in file \"/src/prog.f90\"\n",
                                    "[3] stop at 16 in file \"/src/prog.f90\"\n",
                                    "[4] stop at 5 in file \"/home/caroline/prog.f90\"\n",
                                }));
}

TEST_F(Breakpoints, ProcedureBreakpointsNameTheQualifiedProcedure)
{
    struct Case {
        const char *line;
        const char *command;  // null: nothing is sent
        const char *reply;
        const char *shown;
        const char *message;
    };
    // Names are looked up in the symbol table in either case, and the generated C name is sent:
    // m`msub becomes m_MP_msub and outer`inner becomes outer_IP_inner. main stands for the main
    // program, here PROG. An unknown name is refused without a command; a known one that gdb does
    // not have gives the same message, with the name as the user typed it and not as sub_.
    const std::vector<Case> cases = {
        {"stop in sub\n", "break sub_\n", "Breakpoint 1 at 0x1261: file /src/prog.f90, line 28.\n",
         "[1] stop in SUB in file \"/src/prog.f90\"\n", nullptr},
        {"stop in PROG\n", "break prog_\n", "Breakpoint 2 at 0x1161: file /src/prog.f90, line 14.\n",
         "[2] stop in PROG in file \"/src/prog.f90\"\n", nullptr},
        {"stop in main\n", "break prog_\n", "Breakpoint 3 at 0x1161: file /src/prog.f90, line 14.\n",
         "[3] stop in PROG in file \"/src/prog.f90\"\n", nullptr},
        {"stop in m`msub\n", "break m_MP_msub\n", "Breakpoint 4 at 0x1139: file /src/prog.f90, line 6.\n",
         "[4] stop in M`MSUB in file \"/src/prog.f90\"\n", nullptr},
        {"stop in outer`inner\n", "break outer_IP_inner\n",
         "Breakpoint 5 at 0x1291: file /src/prog.f90, line 41.\n", "[5] stop in OUTER`INNER in file \"/src/prog.f90\"\n",
         nullptr},
        // A reply without a file (a function gdb knows no lines of).
        {"stop in wide\n", "break wide_\n", "Breakpoint 6 at 0x12e2\n", "[6] stop in WIDE\n", nullptr},
        {"stop in nosuch\n", nullptr, nullptr, "", "Error: Function \"nosuch\" not found"},
        {"stop in sub\n", "break sub_\n", "Function \"sub_\" not defined.\n", "", "Error: Function \"sub\" not found"},
        {"stop in nosuch`sub\n", nullptr, nullptr, "", "Error: Function \"nosuch`sub\" not found"},
    };
    for (const Case &c : cases) {
        if (c.command != nullptr) reply(c.command, c.reply);
        EXPECT_EQ(stop(c.line), c.shown) << c.line;
        std::vector<Sent> expected;
        if (c.command != nullptr) expected.push_back({REPLY_COLLECT, c.command});
        EXPECT_EQ(sent(), expected) << c.line;
        EXPECT_EQ(said(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.line;
    }
    // stop in PROG and stop in main send the same command, yet both are recorded, which makes six.
    EXPECT_EQ(bp_list.size(), 6u);
}

TEST_F(Breakpoints, OnlyTheFirstTwoCharactersChooseTheForm)
{
    // "index" begins with "in": a procedure request for the name from the
    // fourth character on.
    reply("break ex_\n", "Function \"ex_\" not defined.\n");
    // EX has to exist, or the request would end like stop in nosuch with nothing sent, and the
    // test could not tell which characters were taken as the name.
    procedure(global_scope, "EX", PK_EXTERNAL, DT_SUBROUTINE, nullptr);
    EXPECT_EQ(stop("stop index\n"), "");
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "break ex_\n"}}));
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Function \"ex\" not found"});
}

// A condition parser standing in for the expression grammar: "k == 2"
// becomes "k_ == 2"; a text holding "bad" fails after its message.
int fake_condition(char *condition, std::string &c_expression)
{
    if (std::strstr(condition, "bad") != nullptr) {
        semerr("E: Syntax error in expression");
        // Zero tells the caller to give up with the message already said; 1 means that
        // c_expression has been filled in.
        return 0;
    }
    // The first three characters are the "if " that still stands before the expression.
    std::string text = condition + 3;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // Other text passes unchanged, so a test picks the C condition by what it types: "if j" leads
    // to condition 1 j.
    c_expression = text == "k == 2" ? "*k_ == 2" : text;
    return 1;
}

TEST_F(Breakpoints, ConditionsAreSetAndCheckedInBothForms)
{
    condition_parser = fake_condition;
    // Both forms get breakpoint number 1, so the condition and delete commands below name 1 in
    // either case.
    reply("break 28\n", "Breakpoint 1 at 0x1261: file /src/prog.f90, line 28.\n");
    reply("break sub_\n", "Breakpoint 1 at 0x1261: file /src/prog.f90, line 28.\n");

    // The line form first asks gdb which procedure holds the line.
    EXPECT_EQ(stop("stop at 28 if k == 2\n"), "[1] stop at 28 in file \"/src/prog.f90\" if K == 2\n");
    // The condition is parsed after the first command and before the second, as the refused
    // condition further down shows. It is attached last because its command needs the number from
    // the break reply.
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "info line 28\n"},
                                         {REPLY_COLLECT, "break 28\n"},
                                         {REPLY_COLLECT, "condition 1 *k_ == 2\n"}}));

    // The procedure is named in the request itself, so there is no need to ask where a line lies.
    EXPECT_EQ(stop("stop in sub if k == 2\n"), "[1] stop in SUB in file \"/src/prog.f90\" if K == 2\n");
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "break sub_\n"}, {REPLY_COLLECT, "condition 1 *k_ == 2\n"}}));

    // A condition gdb cannot see: the breakpoint goes again, in both forms.
    reply("condition 1 j\n", "No symbol \"j\" in current context.\n");
    for (const char *line : {"stop at 28 if j\n", "stop in sub if j\n"}) {
        EXPECT_EQ(stop(line), "") << line;
        std::vector<Sent> s = sent();
        // The character at index 5 is the a of "at" or the i of "in". The line form therefore
        // sends four commands and the procedure form three, and the indexes below shift by one.
        size_t asked = line[5] == 'a' ? 1 : 0;  // the line form's "info line"
        // An assertion and not an expectation, since the next checks index into the list.
        ASSERT_EQ(s.size(), 3u + asked) << line;
        EXPECT_EQ(s[1 + asked], (Sent{REPLY_COLLECT, "condition 1 j\n"})) << line;
        // The breakpoint already exists when gdb refuses its condition; left in place, it would
        // stop the program every time. The reply to the delete is not needed and is discarded.
        EXPECT_EQ(s[2 + asked], (Sent{REPLY_DISCARD, "delete 1\n"})) << line;
        EXPECT_EQ(said(), std::vector<std::string>{"Error: Part of IF clause isn't in scope - cannot do breakpoint"})
            << line;
    }
    // Any other refusal is shown as gdb wrote it, and the breakpoint goes.
    reply("condition 1 k +\n", "A syntax error in expression, near `'.\n");
    EXPECT_EQ(stop("stop in sub if k +\n"), "A syntax error in expression, near `'.\n");
    EXPECT_EQ(sent().back(), (Sent{REPLY_DISCARD, "delete 1\n"}));

    // A condition the parser refuses sets nothing (the line form has only
    // asked where the line is).
    EXPECT_EQ(stop("stop at 28 if bad\n"), "");
    // Parsing comes before the break command, so there is no breakpoint to take back.
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "info line 28\n"}}));
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Syntax error in expression"});
    EXPECT_EQ(stop("stop in sub if bad\n"), "");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Syntax error in expression"});

    // A condition alone is parsed, then refused.
    EXPECT_EQ(stop("stop if k == 2\n"), "");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(said(), std::vector<std::string>{"Error: stop if <expr> not supported on this machine"});
    // Only the two accepted conditions were recorded; the three breakpoints that were deleted
    // again never entered the list.
    EXPECT_EQ(bp_list.size(), 2u);
}

// A condition is read in the names of the procedure holding the breakpoint,
// whichever scope is current (the global one before the program runs), and
// the current scope is left as it was.
Scope *condition_scope;
int scope_recording_condition(char *, std::string &c_expression)
{
    // The scope has to be noted during the call, because by the time stop returns it has been put
    // back.
    condition_scope = current_scope;
    c_expression = "1";
    return 1;
}

TEST_F(Breakpoints, ConditionsAreReadInTheBreakpointsProcedure)
{
    condition_parser = scope_recording_condition;
    Scope *sub = unmangle_scope_name("sub_");
    Scope *inner = unmangle_scope_name("outer_IP_inner");
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(inner, nullptr);
    // If both names led to the same scope, the cases could not tell one procedure from the other.
    ASSERT_NE(sub, inner);
    struct Case {
        const char *line;
        const char *info_line_reply;  // null for the procedure form
        Scope *expected;              // null: the current scope
    };
    // The procedure is read from the symbol between the angle brackets of gdb's reply: sub_+19
    // gives sub_, and a name without an offset is taken as it is, even when the line contains no
    // code. A reply without a symbol leaves the current scope in use. The procedure forms take the
    // scope from the name typed.
    const std::vector<Case> cases = {
        {"stop at 28 if k\n",
         "Line 28 of \"/src/prog.f90\" starts at address 0x1261 <sub_+19> and ends at 0x1267 <sub_+25>.\n", sub},
        {"stop at 40 if k\n", "Line 40 of \"/src/prog.f90\" is at address 0x1291 <outer_IP_inner> but contains no code.\n",
         inner},
        {"stop at 29 if k\n", "Line number 29 is out of range for \"/src/prog.f90\".\n", nullptr},
        {"stop in sub if k\n", nullptr, sub},
        {"stop in outer`inner if k\n", nullptr, inner},
    };
    reply("break 28\n", "Breakpoint 1 at 0x1261: file /src/prog.f90, line 28.\n");
    reply("break 40\n", "Breakpoint 2 at 0x1291: file /src/prog.f90, line 41.\n");
    reply("break 29\n", "Breakpoint 3 at 0x1291: file /src/prog.f90, line 29.\n");
    reply("break sub_\n", "Breakpoint 4 at 0x1261: file /src/prog.f90, line 28.\n");
    reply("break outer_IP_inner\n", "Breakpoint 5 at 0x1291: file /src/prog.f90, line 41.\n");
    for (const Case &c : cases) {
        if (c.info_line_reply != nullptr) {
            std::string command = "info line " + std::string(c.line + 8, std::strchr(c.line + 8, ' ')) + "\n";
            reply(command.c_str(), c.info_line_reply);
        }
        // Cleared for each case, so that a parser that was never called is not hidden by the scope
        // noted in the case before.
        condition_scope = nullptr;
        Scope *before = current_scope;
        stop(c.line);
        EXPECT_EQ(condition_scope, c.expected != nullptr ? c.expected : before) << c.line;
        EXPECT_EQ(current_scope, before) << c.line;
    }
}

TEST_F(Breakpoints, AMainQualifierInTheConditionNamesTheMainProgram)
{
    condition_parser = fake_condition;
    reply("break 28\n", "Breakpoint 1 at 0x1261: file /src/prog.f90, line 28.\n");
    EXPECT_EQ(stop("stop at 28 if main`total > 2\n"),
              "[1] stop at 28 in file \"/src/prog.f90\" if PROG`TOTAL > 2\n");
}

// The expression parser translates conditions: one that is not logical is
// refused before anything is sent.
TEST_F(Breakpoints, ConditionsThatAreNotLogicalAreRefused)
{
    EXPECT_EQ(stop("stop at 28 if 1 + 2\n"), "");
    // Only the question about the line has gone out: no breakpoint was made, so no delete has to
    // follow.
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "info line 28\n"}}));
    EXPECT_EQ(said(), std::vector<std::string>{"Error: <expr> in 'if <expr>' must be a logic expression"});
}

TEST_F(Breakpoints, Watchpoints)
{
    // Before the program runs.
    reply("frame\n", "No stack.\n");
    // stop asks for the frame first, and the answer "No stack." ends the request before any watch
    // is sent.
    EXPECT_EQ(stop("stop total\n"), "");
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "frame\n"}}));
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Cannot set a watchpoint until process is running"});

    reply("frame\n", "#0  prog_ () at /src/prog.f90:16\n16\t     call sub(i, total)\n");
    // The name is looked up in the current scope, which also supplies the PROG` in the recorded
    // text.
    current_scope = prog_scope;
    reply("watch total_\n", "Hardware watchpoint 2: total_\n");
    EXPECT_EQ(stop("stop total\n"), "[2] stop PROG`TOTAL\n");
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "frame\n"}, {REPLY_COLLECT, "watch total_\n"}}));

    // A software watchpoint or an error is shown and nothing recorded.
    reply("watch total_\n", "Watchpoint 3: total_\n");
    EXPECT_EQ(stop("stop total\n"), "Watchpoint 3: total_\n");
    // Still only the hardware watchpoint from the first successful request.
    EXPECT_EQ(bp_list.size(), 1u);

    // An unknown name: f2c_name says so and nothing is sent.
    sent();
    // The sent() call above throws away the commands of the software watchpoint, which would
    // otherwise turn up in the list compared next.
    EXPECT_EQ(stop("stop nosuch\n"), "");
    // The frame is asked for before the name is translated, so this command goes out even for an
    // unknown name.
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "frame\n"}}));
    EXPECT_EQ(said(), std::vector<std::string>{"Error: \"nosuch\" is not defined"});

    // A SAVE variable's generated name has no way back: shown as typed.
    current_scope = sub_scope;
    // Inside SUB the variable S is known to gdb as sub_VAR_s_, and that name is the one watched.
    reply("watch sub_VAR_s_\n", "Hardware watchpoint 4: sub_VAR_s_\n");
    EXPECT_EQ(stop("stop s\n"), "[4] stop s\n");
    EXPECT_EQ(current_scope, sub_scope);
}

TEST_F(Breakpoints, AWatchOnADummyWatchesTheVariableNotItsPointer)
{
    // The generated C reaches a dummy argument through a pointer: the
    // watch is on what it points at, as print reads it.
    reply("frame\n", "#0  sub_ (k_=0x7ffe, acc_=0x7ffd) at /src/prog.f90:28\n");
    current_scope = sub_scope;
    reply("watch *acc_\n", "Hardware watchpoint 5: *acc_\n");
    // The star belongs to the command only; the entry names the argument as the user knows it.
    EXPECT_EQ(stop("stop acc\n"), "[5] stop SUB`ACC\n");
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "frame\n"}, {REPLY_COLLECT, "watch *acc_\n"}}));
    // A local variable is watched by its name.
    reply("watch j_\n", "Hardware watchpoint 6: j_\n");
    EXPECT_EQ(stop("stop j\n"), "[6] stop SUB`J\n");
    EXPECT_EQ(sent(), (std::vector<Sent>{{REPLY_COLLECT, "frame\n"}, {REPLY_COLLECT, "watch j_\n"}}));
    EXPECT_TRUE(said().empty());
}

TEST_F(Breakpoints, AWatchOnAHostVariableMovesToTheHostFrameAndBack)
{
    current_scope = inner_scope;
    reply("frame\n", "#0  outer_IP_inner () at /src/prog.f90:41\n");
    // OUTER is frame 1 in this listing and the program stands in frame 0, so reaching it takes up
    // 1. Its entry runs over two lines, as gdb wraps long ones, and must still count as one frame.
    reply("where\n",
          "#0  outer_IP_inner () at /src/prog.f90:41\n#1  0x00005555555552b5 in outer_ (x_=0x7fffffffe564)\n"
          "    at /src/prog.f90:36\n#2  0x000055555555520e in prog_ () at /src/prog.f90:20\n");
    reply("watch y_\n", "Hardware watchpoint 2: y_\n");
    EXPECT_EQ(stop("stop y\n"), "[2] stop OUTER`Y\n");
    std::vector<Sent> s = sent();
    // Only the last three commands are fixed; the questions that come before them are not spelled
    // out here.
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[s.size() - 3], (Sent{REPLY_DISCARD, "up 1\n"}));
    // The watch has to be sent between the two moves, because y_ belongs to outer_ and is looked
    // up in the selected frame.
    EXPECT_EQ(s[s.size() - 2], (Sent{REPLY_COLLECT, "watch y_\n"}));
    EXPECT_EQ(s[s.size() - 1], (Sent{REPLY_DISCARD, "down 1\n"}));
    EXPECT_EQ(current_scope, inner_scope);
    // Scope and frame are both back where they were, so the next request is read in INNER again.
    EXPECT_EQ(saved_frame, 0);
}

TEST_F(Breakpoints, StatusShowsTheNumbersGdbStillLists)
{
    // Filled directly, without any stop request; number 3 is missing from the listing below and
    // must not be shown.
    bp_list = {{1, "stop at 16 in file \"/src/prog.f90\"\n"},
               {3, "stop in SUB in file \"/src/prog.f90\"\n"},
               {4, "stop PROG`TOTAL\n"}};
    Translated r = translate(status_run, status_output, "status\n");
    EXPECT_EQ(r.queued, std::vector<std::string>{"info breakpoints\n"});
    EXPECT_EQ(r.mode, REPLY_COLLECT);
    // gdb 13's listing; the hit counts never arrive.
    EXPECT_EQ(decode(status_output,
                     "Num     Type           Disp Enb Address            What\n"
                     "1       breakpoint     keep y   0x0000555555555157 in prog_ at /src/prog.f90:16\n"
                     "4       hw watchpoint  keep y                      total_\n"),
              "[1] stop at 16 in file \"/src/prog.f90\"\n[4] stop PROG`TOTAL\n");
    // No number is listed, so nothing is shown although bp_list still has its three entries.
    EXPECT_EQ(decode(status_output, "No breakpoints or watchpoints.\n"), "");
}

TEST_F(Breakpoints, DeleteTakesANumberOrAll)
{
    struct Case {
        const char *line;
        std::vector<std::string> queued;
        const char *message;
    };
    // "all" is sent as a delete without a number, which gdb takes to mean every breakpoint.
    // Anything else must be a plain number: 1;quit is refused as a whole and not cut to 1, and the
    // overlong number is refused too, with the message quoting it in full.
    const std::vector<Case> cases = {
        {"delete 3\n", {"delete 3\n"}, nullptr},
        {"delete all\n", {"delete \n"}, nullptr},
        {"delete\n", {}, "Error: No argument to delete"},
        {"delete display\n", {}, "Error: \"display\" is not a breakpoint number"},
        {"delete 1;quit\n", {}, "Error: \"1;quit\" is not a breakpoint number"},
        {"delete 12345678901234567890123456789012345678901234567890123456789012345678901234567890123\n", {},
         "Error: \"12345678901234567890123456789012345678901234567890123456789012345678901234567890123\" is not a "
         "breakpoint number"},
    };
    for (const Case &c : cases) {
        Translated r = translate(delete_bp, pass_thru, c.line);
        EXPECT_EQ(r.queued, c.queued) << c.line;
        // A refused line must not leave an output function waiting, since no command was queued
        // that could bring a reply.
        EXPECT_EQ(r.decodes, c.message == nullptr) << c.line;
        EXPECT_EQ(said(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.line;
    }
}

TEST_F(Breakpoints, StopOutputTellsGdbsRefusalsInTheUsersTerms)
{
    // decode is called here without a translate before it, so the handler is set by hand.
    handler = stop_bp;
    EXPECT_EQ(decode(stop_output, ""), "");
    // The breakpoint line and the note are both swallowed; only the empty line between them passes
    // through.
    EXPECT_EQ(decode(stop_output, "Breakpoint 1 at 0x1157: file /src/prog.f90, line 16.\n\nNote: x\n"), "\n");
    // Three refusals in one reply give three messages in the same order. The function name stays
    // as gdb wrote it, with its underscore, unlike in the replies that stop reads for itself.
    decode(stop_output, "No line 99 in the current file.\nFunction \"nosuch_\" not defined.\n"
                        "No frame is currently selected.\n");
    EXPECT_EQ(said(), (std::vector<std::string>{"Error: No executable code found at line 99",
                                                "Error: \"nosuch_\" is not defined",
                                                "Error: Must start process before setting 'stop <var>'"}));
}

} // namespace
