// The reply reader against a fake gdb on a real pseudo-terminal: the end of
// a reply, the dropped and significant lines, every reply mode, and the
// reply forms real gdb gives only by chance (CRLF, a prompt in pieces, long
// lines, "Quit").
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "backend/conversation.h"
#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"
#include "screen_capture.h"

namespace {

struct Reply_reader : ::testing::Test {
    Screen_capture capture;
    Reply_lines lines;

    void SetUp() override
    {
        setenv("KELVO_DBXPATH", KELVO_FAKE_GDB, 1);
        executable = "prog";
        initialise_dbxtalk();
        EXPECT_EQ(dbx_process(REPLY_STARTUP, nullptr, &lines), 0);
        EXPECT_EQ(capture.take(), "Fake gdb for the reply tests\n");
        init_dbx();
        EXPECT_EQ(capture.take(), "");
    }
    void TearDown() override
    {
        free_lines();
        do_exit = 0;
        pid_t gdb = dbx_pid;
        close_dbxtalk();
        kill(gdb, SIGKILL);
        waitpid(gdb, nullptr, 0);
    }
    void free_lines() { free_reply_list(lines); }
    // The lines the reply adds after those the list holds (a fresh list
    // unless `append`).
    std::vector<std::string> ask(int mode, const char *command, bool append = false)
    {
        if (!append) free_lines();
        size_t before = 0;
        while (before < lines.size() && lines[before] != nullptr) before++;
        int n = dbx_process(mode, command, &lines);
        std::vector<std::string> got;
        EXPECT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), nullptr);
        for (size_t k = before; k < lines.size() && lines[k] != nullptr; k++) got.push_back(lines[k]);
        EXPECT_EQ(n, int(got.size()));
        return got;
    }
};

using Lines = std::vector<std::string>;

// The messages the reporter writes, captured like the screen.
struct Message_capture : Stream_capture {
    Message_capture() : Stream_capture(message_stream) {}
};

TEST_F(Reply_reader, CollectedLinesEndInANewlineAlone)
{
    EXPECT_EQ(ask(REPLY_COLLECT, "crlf"), (Lines{"first line\n", "second line\n"}));
    EXPECT_EQ(ask(REPLY_COLLECT, "split"), (Lines{"a line in pieces\n"}));
    EXPECT_EQ(ask(REPLY_COLLECT, "nothing"), Lines{});
    EXPECT_EQ(capture.take(), "");
}

TEST_F(Reply_reader, OnlyTheTrailingPromptEndsAReply)
{
    EXPECT_EQ(ask(REPLY_COLLECT, "prompttext"),
              (Lines{"text holding (gdb) inside\n", "(kelvo) at the start of a line\n"}));
    // The conversation is still in step.
    EXPECT_EQ(ask(REPLY_COLLECT, "crlf"), (Lines{"first line\n", "second line\n"}));
    // A line of nothing but its newline is a line.
    EXPECT_EQ(ask(REPLY_COLLECT, "blank"), (Lines{"\n", "after the empty line\n"}));
}

TEST_F(Reply_reader, LongLinesStayWhole)
{
    Lines got = ask(REPLY_COLLECT, "long");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::string(3000, 'x') + "\n");
}

TEST_F(Reply_reader, NoiseIsDroppedInEveryMode)
{
    // gdb 13's breakpoint header has more blanks than the dropped prefix.
    Lines expected = {"Num     Type           Disp Enb Address            What\n", "kept line\n"};
    EXPECT_EQ(ask(REPLY_COLLECT, "noise"), expected);
    EXPECT_EQ(ask(REPLY_RUNNING, "noise"), Lines{});
    EXPECT_EQ(capture.take(), expected[0] + expected[1]);
}

// gdb's memory error is noise except while a command that answers for it
// (an assignment, raw) has the reader keep it, in any mode.
TEST_F(Reply_reader, MemoryErrorsAreKeptOnlyWhenAsked)
{
    EXPECT_EQ(ask(REPLY_COLLECT, "memory"), Lines{"kept line\n"});
    keep_memory_errors = 1;
    EXPECT_EQ(ask(REPLY_COLLECT, "memory"), (Lines{"Cannot access memory at address 0x0\n", "kept line\n"}));
    // While a command runs, neither line is gdb's report of a stop: both
    // are shown as they come, the kept error among them.
    EXPECT_EQ(ask(REPLY_RUNNING, "memory"), Lines{});
    EXPECT_EQ(capture.take(), "Cannot access memory at address 0x0\nkept line\n");
    keep_memory_errors = 0;
    EXPECT_EQ(ask(REPLY_RUNNING, "memory"), Lines{});
    EXPECT_EQ(capture.take(), "kept line\n");
}

TEST_F(Reply_reader, DiscardShowsAndKeepsNothing)
{
    EXPECT_EQ(dbx_process(REPLY_DISCARD, "crlf", nullptr), 0);
    EXPECT_EQ(ask(REPLY_COLLECT, "split"), (Lines{"a line in pieces\n"}));
    EXPECT_EQ(capture.take(), "");
}

TEST_F(Reply_reader, RunningEchoesUntilTheFirstSignificantLine)
{
    EXPECT_EQ(ask(REPLY_RUNNING, "stop"),
              (Lines{"Breakpoint 1, sub_ (k_=0x7ffc) at prog.f90:11\n", "11\t  k = k + 1\n"}));
    EXPECT_EQ(capture.take(), "program output\n\n");
    EXPECT_EQ(ask(REPLY_RUNNING, "what"), Lines{});
    EXPECT_EQ(capture.take(), "Undefined command: \"what\".  Try \"help\".\n");
}

TEST_F(Reply_reader, TheProgramsLinesAreShownWhateverWordsTheyHold)
{
    // Only gdb's own report, in its exact form, starts the collection; the
    // program's lines before it are neither taken for it nor dropped.
    EXPECT_EQ(ask(REPLY_RUNNING, "lookalike"),
              (Lines{"Breakpoint 1, sub_ (k_=0x7ffc) at prog.f90:11\n", "11\t  k = k + 1\n"}));
    EXPECT_EQ(capture.take(), " total value 12, Breakpoint 12\n Hardware watchpoint 3: nothing\n"
                              "Total (sum of all)          12\n Program received signal SIGFPE\n"
                              " Starting program: values\nSignal strength: 5\nthe target was already hit\n\n");
}

TEST_F(Reply_reader, ACoreFileSwitchesStartUpToCollecting)
{
    EXPECT_EQ(core_active, 0);
    EXPECT_EQ(ask(REPLY_STARTUP, "core"),
              (Lines{"Program terminated with signal SIGSEGV, Segmentation fault.\n",
                     "#0  0x0000555555555131 in sub_ (k_=0x7ffc) at prog.f90:11\n",
                     "11\t  k = k + 1\n"}));
    EXPECT_EQ(core_active, 1);
    EXPECT_EQ(capture.take(), "Core was generated by `./prog'.\n");
}

TEST_F(Reply_reader, AnInterruptTurnsQuitIntoItsReport)
{
    pthread_t reader = pthread_self();
    std::thread interrupter([reader] {
        usleep(200000);
        pthread_kill(reader, SIGINT);
    });
    Lines got = ask(REPLY_COLLECT, "slowquit");
    interrupter.join();
    EXPECT_EQ(catch_quit, 1);
    EXPECT_EQ(got, (Lines{" (expect signal SIGINT when the program is resumed)\n"}));
    EXPECT_EQ(capture.take(), "Process interrupted\n");
    // The interrupt is ignored again once the reply is read.
    struct sigaction now;
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}

// The lines "many N" gives.
Lines numbered(long from, long to)
{
    Lines l;
    for (long k = from; k <= to; k++) l.push_back("line " + std::to_string(k) + "\n");
    return l;
}

TEST_F(Reply_reader, LongRepliesAreCollectedWholeAndInOrder)
{
    // Collected from the start, and from the first significant line of a
    // running command on (the "0x" of a memory dump, say).
    EXPECT_EQ(ask(REPLY_COLLECT, "many"), numbered(1, 1100));
    EXPECT_EQ(ask(REPLY_COLLECT, "many 5000"), numbered(1, 5000));
    EXPECT_EQ(capture.take(), "");
    // Later commands' replies follow the earlier ones in the same list.
    EXPECT_EQ(ask(REPLY_COLLECT, "many 3", true), numbered(1, 3));
    EXPECT_EQ(lines.size(), size_t(5000 + 3 + 1));
    EXPECT_STREQ(lines[4999], "line 5000\n");
    EXPECT_STREQ(lines[5000], "line 1\n");
    EXPECT_EQ(ask(REPLY_RUNNING, "stop", true).size(), 2u);
    EXPECT_EQ(lines.size(), size_t(5000 + 3 + 2 + 1));
    EXPECT_EQ(capture.take(), "program output\n\n");
}

TEST_F(Reply_reader, LinesBeyondTheBoundOfOneReplyAreDroppedWithAMessage)
{
    Message_capture messages;
    std::string command = "many " + std::to_string(MAX_REPLY_LINES + 7);
    Lines got = ask(REPLY_COLLECT, command.c_str());
    ASSERT_EQ(got.size(), MAX_REPLY_LINES);
    EXPECT_EQ(got.front(), "line 1\n");
    EXPECT_EQ(got.back(), "line " + std::to_string(MAX_REPLY_LINES) + "\n");
    EXPECT_EQ(capture.take(), "");
    EXPECT_EQ(messages.take(), "Error: gdb's reply was longer than " + std::to_string(MAX_REPLY_LINES) +
                                   " lines: the last 7 were dropped\n");
    // The reply was read to its prompt: the conversation is still in step.
    EXPECT_EQ(ask(REPLY_COLLECT, "crlf"), (Lines{"first line\n", "second line\n"}));
}

TEST_F(Reply_reader, SentCommandsAreEchoedWithDispcom)
{
    display_translated_commands = 1;
    EXPECT_EQ(ask(REPLY_COLLECT, "nothing"), Lines{});
    EXPECT_EQ(ask(REPLY_COLLECT, "nothing\n"), Lines{});
    display_translated_commands = 0;
    EXPECT_EQ(capture.take(), "Translation: nothing\nTranslation: nothing\n");
}

TEST_F(Reply_reader, AfterQuitNothingIsRead)
{
    do_exit = 1;
    EXPECT_EQ(ask(REPLY_RUNNING, "crlf"), Lines{});
    EXPECT_EQ(capture.take(), "");
}

} // namespace
