// The command table, the dispatcher, the word splitter, aliases, history,
// help, list, raw and quit, driven as the command loop drives them (no gdb:
// these commands answer by themselves or only queue their gdb command).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/conversation.h"
#include "commands/aliases_history.h"
#include "commands/command_table.h"
#include "reader/info_reader.h"
#include "screen_capture.h"

namespace {

// Each test feeds whole input lines to parse_tty through run() and checks four outcomes: screen
// text, error text, the gdb commands left in the commands array, and globals such as decoder,
// handler and do_exit. Aliases and history are built afresh in SetUp and released in TearDown, so
// event numbers start at 1 in each test of the fixture and the expected listings depend on the
// exact sequence of lines run before them. The plain TEST cases call the table lookup and word
// splitter directly and need none of that state.
struct Command_language : ::testing::Test {
    Screen_capture capture;
    char *commands[8] = {};
    int reply_mode = 0;

    void SetUp() override
    {
        init_aliases();
        initialise_history();
    }
    void TearDown() override
    {
        free_queued();
        free_aliases_and_history();
        // The quit test sets this global, which would otherwise stay set for the tests that
        // follow.
        do_exit = 0;
    }
    // The queued strings are heap blocks owned by the fixture once parse_tty returns. Nulling each
    // slot lets a later null mean that nothing was queued, and makes a second call harmless.
    void free_queued()
    {
        for (char *&c : commands) {
            std::free(c);
            c = nullptr;
        }
    }
    // Dispatches one line; returns what reached the screen, and the errors.
    std::string run(const std::string &line, std::string *errors = nullptr)
    {
        // Clearing before the dispatch means commands[0] afterwards belongs to this line and not
        // to the one before.
        free_queued();
        // parse_tty takes a writable, NUL-terminated buffer, so the constant line is copied. An
        // empty line still yields a buffer of one byte.
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        ::testing::internal::CaptureStderr();
        parse_tty(buffer.data(), commands, &reply_mode);
        std::string err = ::testing::internal::GetCapturedStderr();
        if (errors != nullptr) *errors = err;
        return capture.take();
    }
};

TEST(Command_table, RowsSortedByteWiseWithTheCatchAllLast)
{
    // The position in this list is the expected row number, so a new command must be inserted here
    // at its sorted place; the loop reads as many entries as UNKNOWN_COMMAND_ROW says.
    const char *names[] = {"!", "alias", "assign", "cont", "delete", "dispcom", "display",
                           "down", "dump", "help", "history", "list", "next", "notrans",
                           "print", "quit", "raw", "rerun", "run", "scope", "status", "step",
                           "stop", "undisplay", "up", "whatis", "where", "which"};
    for (int k = 0; k < UNKNOWN_COMMAND_ROW; k++) {
        EXPECT_STREQ(commands_table[k].name, names[k]) << k;
        if (k > 0) {
            // Strictly less, so a duplicate name fails as well as a misplaced one.
            EXPECT_LT(std::strcmp(commands_table[k - 1].name, commands_table[k].name), 0);
        }
        // Lookup writes into the word while cutting it, so it needs a buffer rather than the
        // literal; the longest name, undisplay, fits easily.
        char word[16];
        std::snprintf(word, sizeof word, "%s", names[k]);
        EXPECT_EQ(get_cmnd_name_sub(word), k) << names[k];
    }
    EXPECT_EQ(commands_table[UNKNOWN_COMMAND_ROW].name, nullptr);
    EXPECT_EQ(commands_table[UNKNOWN_COMMAND_ROW].translator, bad_cmnd);
    // These two indexes are fixed numbers and move when a row is added ahead of them.
    EXPECT_EQ(commands_table[5].decoder, nullptr);   // dispcom
    EXPECT_EQ(commands_table[13].decoder, nullptr);  // notrans
}

TEST(Command_table, LookupIsExactAndCutAtTheFirstBlankOrNewline)
{
    // A tab does not end the word, so "help\tx" is looked up whole and missed. Case counts, and a
    // prefix such as "wher" is not enough. The exception is "!": a word that starts with it goes
    // to row 0 whatever follows.
    struct Case {
        const char *word;
        int row;
    } cases[] = {
        {"where\n", 26}, {"whatis x\n", 25}, {"wher", UNKNOWN_COMMAND_ROW},
        {"PRINT", UNKNOWN_COMMAND_ROW}, {"help\tx\n", UNKNOWN_COMMAND_ROW},
        {"!", 0}, {"!!", 0}, {"!-3 x", 0}, {"!where", 0}, {"history 3\n", 10},
        {"print a b", 14}, {"", UNKNOWN_COMMAND_ROW}, {"zzzz", UNKNOWN_COMMAND_ROW},
        {"a", UNKNOWN_COMMAND_ROW}, {"which", 27}, {"", UNKNOWN_COMMAND_ROW},
    };
    for (const Case &c : cases) {
        std::string copy = c.word;
        EXPECT_EQ(get_cmnd_name_sub(copy.data()), c.row) << c.word;
        EXPECT_EQ(copy, c.word) << "the cut is undone";
    }
    EXPECT_EQ(get_cmnd_name_sub(nullptr), UNKNOWN_COMMAND_ROW);
}

TEST(Word_splitter, BlanksAndNewlinesSeparateTabsBelongToWords)
{
    // get_cmnd_word starts on a buffer and get_arg carries on from where the last call stopped, so
    // the calls must come in this order. Once the text is used up, further calls keep returning
    // null.
    char text[] = "  stop at\n 12 \ta\tb  \n";
    EXPECT_STREQ(get_cmnd_word(text), "stop");
    EXPECT_STREQ(get_arg(), "at");
    EXPECT_STREQ(get_arg(), "12");
    EXPECT_STREQ(get_arg(), "\ta\tb");
    EXPECT_EQ(get_arg(), nullptr);
    EXPECT_EQ(get_arg(), nullptr);
    char empty[] = " \n ";
    EXPECT_EQ(get_cmnd_word(empty), nullptr);
}

TEST_F(Command_language, BlankLinesDoNothingAndAreNotRecorded)
{
    int before = history_last_event();
    for (const char *line : {"\n", "     \n", "", "   "}) {
        // Set to a real handler beforehand, so that null afterwards shows the dispatcher cleared
        // it even for a blank line.
        handler = help;
        EXPECT_EQ(run(line), "");
        EXPECT_EQ(handler, nullptr);
    }
    EXPECT_EQ(history_last_event(), before);
}

TEST_F(Command_language, AliasesExpandTheFirstWordAndTheLineIsRebuilt)
{
    // The expansion is deliberately no command: the error message then echoes the rebuilt line,
    // which makes the expansion visible. In "zz   arg  1" the gap after the alias shrinks to one
    // blank while the two blanks inside the arguments stay.
    new_alias("zz", "nosuch cmd");
    new_alias("Up", "help");
    new_alias("longername12", "help");
    struct Case {
        const char *line;
        const char *screen;
    } cases[] = {
        {"zz   arg  1\n", "nosuch cmd arg  1\n ^ Unrecognised command\n"},
        {"   ZZ\n", "nosuch cmd\n ^ Unrecognised command\n"},
        {"zz", "nosuch cmd\n ^ Unrecognised command\n"},
        // A name with upper case is stored but never matches.
        {"Up\n", "Up\n ^ Unrecognised command\n"},
        // A first word longer than the lower-cased copy matches no alias.
        {"longername12\n", "longername12\n ^ Unrecognised command\n"},
        {"wher e\n", "wher e\n ^ Unrecognised command\n"},
        {"H quit\n", "    quit        - Exit kelvo\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(run(c.line), c.screen) << c.line;
    // The rebuilt lines are what the history holds.
    EXPECT_EQ(run("history\n"),
              "  1    nosuch cmd arg  1\n  2    nosuch cmd\n  3    nosuch cmd\n  4    Up\n"
              "  5    longername12\n  6    wher e\n  7    help quit\n  8    history\n");
}

TEST_F(Command_language, AliasCommandListsDefinesAndRedefines)
{
    std::string listing = run("alias\n");
    // The name is padded to ten columns and followed by a blank: 17 characters of heading, 18 for
    // the line of a, and the first 5 of b make the 40 compared.
    EXPECT_EQ(listing.substr(0, 40), "Current aliases:\na          assign\nb    ");
    EXPECT_NE(listing.find("\nbp         stop in\n"), std::string::npos);
    EXPECT_NE(listing.find("\ns          step\n"), std::string::npos);
    // One blank after the name is taken as the separator and the rest kept as typed, so this
    // expansion begins with a blank, seen below as an extra column.
    EXPECT_EQ(run("alias x  two  blanks\n"), "");
    // A name alone defines an alias with an empty expansion rather than being refused.
    EXPECT_EQ(run("alias e\n"), "");
    EXPECT_EQ(run("alias b help\n"), "");
    listing = run("alias\n");
    EXPECT_NE(listing.find("\nb          help\n"), std::string::npos);
    EXPECT_NE(listing.find("\nx           two  blanks\ne          \n"), std::string::npos);
    EXPECT_EQ(run("b quit\n"), "    quit        - Exit kelvo\n");
}

TEST_F(Command_language, EveryRecallForm)
{
    std::string err;
    // Nothing has been recorded yet, so even the shortest recall has no event to find.
    EXPECT_EQ(run("!!\n", &err), "");
    EXPECT_EQ(err, "Error: Event not found\n");
    run("help quit\n");
    run("help cont\n");
    run("alias\n");
    // The rows depend on their order, because each successful recall adds an event. Three lines
    // are recorded first, so "!!" finds event 3 and becomes event 4. "!-1" then finds 4 and
    // becomes 5, and "!-3" counts back from 5 to 3. "!he" takes the newest line with that prefix,
    // the "help cont" just recalled, not the older "help quit".
    struct Case {
        const char *line;
        const char *echo;  // the first line written
        const char *error;
    } cases[] = {
        {"!!\n", "(!! = alias)\n", ""},
        {"!-1\n", "(!4 = alias)\n", ""},
        {"!-3\n", "(!3 = alias)\n", ""},
        {"!1\n", "(!1 = help quit)\n", ""},
        {"!help c\n", "(!help c = help cont)\n", ""},
        {"!he\n", "(!he = help cont)\n", ""},
        {"!zz\n", "", "Error: Event not found\n"},
        {"!-x\n", "", "Error: Syntax error on \"history\" command\nError: Event not found\n"},
        {"!@\n", "", "Error: Syntax error on \"!\" command\n"},
        {"!99\n", "", "Error: Event not found\n"},
        {"!-21\n", "", "Error: Event not found\n"},
        {"!-0\n", "", "Error: Event not found\n"},
        {"!99999999999999999999\n", "", "Error: Event not found\n"},
    };
    for (const Case &c : cases) {
        std::string out = run(c.line, &err);
        // Just the echo is compared, as the recalled command's own output follows it.
        EXPECT_EQ(out.substr(0, std::strlen(c.echo)), c.echo) << c.line;
        EXPECT_EQ(err, c.error) << c.line;
    }
    // Recalled lines are recorded again; "!" lines never are.
    std::string listing = run("history\n");
    // The search starts before the final newline and so finds the start of the last line. Three
    // lines, six successful recalls and this listing make event 10; the failed recalls used no
    // numbers.
    EXPECT_EQ(listing.substr(listing.rfind("\n", listing.size() - 2) + 1), " 10    history\n");
    EXPECT_EQ(listing.find('!'), std::string::npos);
}

TEST_F(Command_language, HistoryResizeKeepsTheNewestAndTheirNumbers)
{
    for (const char *l : {"help up\n", "help down\n", "help run\n", "help step\n"}) run(l);
    // This line is itself event 5, so the ring keeps 3, 4 and 5; recording the next "history" as 6
    // then pushes out 3.
    EXPECT_EQ(run("history 3\n"), "");
    EXPECT_EQ(history_length(), 3);
    EXPECT_EQ(run("history\n"), "  4    help step\n  5    history 3\n  6    history\n");
    // Growing brings back nothing already dropped: 5, 6 and 7 survive, and two more lines give the
    // five shown.
    EXPECT_EQ(run("history 6\n"), "");
    run("help next\n");
    EXPECT_EQ(run("history\n"),
              "  5    history 3\n  6    history\n  7    history 6\n  8    help next\n  9    history\n");
    EXPECT_EQ(run("!-2\n").substr(0, 19), "(!8 = help next)\n  ");
    std::string err;
    // The leading digits are taken and the rest ignored, so the length becomes 12; with no leading
    // digit the argument is refused.
    EXPECT_EQ(run("history 12x\n", &err), "");
    EXPECT_EQ(history_length(), 12);
    EXPECT_EQ(run("history abc\n", &err), "");
    EXPECT_EQ(err, "Error: Argument to history command must be a number\n");
    // A huge length is capped rather than exhausting memory.
    EXPECT_EQ(run("history 99999999999999999999999\n", &err), "");
    EXPECT_EQ(history_length(), MAX_HISTORY_LEN);
    EXPECT_NE(err.find("limited"), std::string::npos);
    // Event 6 was the oldest left in the ring of six when it grew to 12, and nothing has been
    // pushed out since.
    EXPECT_EQ(run("history\n").substr(0, 15), "  6    history\n");
}

TEST_F(Command_language, DisabledHistoryAndItsRebirth)
{
    run("help up\n");
    std::string err;
    ::testing::internal::CaptureStdout();
    // The notice goes to standard output and not to the captured screen, hence the separate
    // capture and the empty result here.
    EXPECT_EQ(run("history 0\n"), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Disabling history facility\n");
    EXPECT_EQ(history_length(), 0);
    EXPECT_EQ(run("history 0\n", &err), "");
    EXPECT_EQ(run("!!\n", &err), "");
    EXPECT_EQ(err, "Error: History facility has been disabled\n");
    EXPECT_EQ(run("history\n", &err), "");
    EXPECT_EQ(err, "Error: History facility has been disabled\n");
    // The facility is still off when this line is read, so it is not recorded and "help down"
    // becomes event 1.
    EXPECT_EQ(run("history 2\n"), "");
    run("help down\n");
    run("help run\n");
    // Numbers start again at 1; the ring of 2 has wrapped.
    EXPECT_EQ(run("history\n"), "  2    help run\n  3    history\n");
}

TEST_F(Command_language, SwitchesToggle)
{
    EXPECT_EQ(run("dispcom\n"), "Display Translated Command is ON\n");
    // Extra words are ignored by the switch. Each switch is toggled twice, which also leaves these
    // globals off for later tests.
    EXPECT_EQ(run("dispcom extra\n"), "Display Translated Command is OFF\n");
    EXPECT_EQ(run("notrans\n"), "Display Untranslated Returns is ON\n");
    EXPECT_EQ(run("notrans\n"), "Display Untranslated Returns is OFF\n");
    // A switch is answered without gdb, so no decoder may be left waiting for a reply.
    EXPECT_EQ(decoder, nullptr);
}

TEST_F(Command_language, HelpTopicsAndTheTraceOnlyOnes)
{
    std::string general = run("help\n");
    EXPECT_EQ(general.substr(0, 14), "\nBreakpoints:\n");
    EXPECT_EQ(general.find("Internal Debugging"), std::string::npos);
    EXPECT_EQ(run("help notrans\n"), "Unrecognised command \"notrans\"\n");
    EXPECT_EQ(run("help dispcom\n"), "    dispcom     - Toggle display of translated commands\n");
    EXPECT_EQ(run("help xyz\n"), "Unrecognised command \"xyz\"\n");
    EXPECT_EQ(run("help names\n").substr(0, 20), "  To specify a name ");
    FILE *trace = std::tmpfile();
    // A non-null debug stream is what reveals the internal debugging section and the notrans
    // topic; dispcom has its help either way.
    debug = trace;
    EXPECT_NE(run("help\n").find("Internal Debugging:\n    dispcom, notrans\n\nType"), std::string::npos);
    EXPECT_EQ(run("help notrans\n"), "    notrans     - Toggle translation of gdb output\n");
    // Cleared before the file is closed, so that nothing can write to a closed stream.
    debug = nullptr;
    std::fclose(trace);
}

// The help texts describe this debugger: no other back end, no refusal of
// what it does, and what it refuses named where the user looks for it.
TEST_F(Command_language, HelpTextsAreTrueToTheProgram)
{
    FILE *trace = std::tmpfile();
    // Tracing is switched on so that the trace-only texts are searched too.
    debug = trace;
    std::string all = run("help\n");
    for (const char *topic : {"alias", "assign", "bugs", "cont", "delete", "dispcom", "display", "down", "dump",
                              "help", "history", "list", "next", "notrans", "print", "quit", "raw", "rerun",
                              "run", "scope", "status", "step", "stop", "undisplay", "up", "whatis", "where",
                              "which", "expressions", "sections", "names"})
        all += run("help " + std::string(topic) + "\n");
    debug = nullptr;
    std::fclose(trace);
    EXPECT_EQ(all.find("dbx"), std::string::npos);
    EXPECT_EQ(all.find("CHARACTER assignment is not supported"), std::string::npos);
    EXPECT_EQ(all.find("must not be of derived"), std::string::npos);
    // A condition alone is refused by stop: help names the forms it takes.
    EXPECT_EQ(all.find("stop if <e>"), std::string::npos);
    EXPECT_NE(all.find("stop at <n> if <e>"), std::string::npos);
    EXPECT_NE(all.find("stop in <p> if <e>"), std::string::npos);
    std::string expressions = run("help expressions\n");
    // The line break inside "function \nreferences" is where the help text wraps, so reflowing
    // that text means changing this string.
    for (const char *refused : {"**", "//", "unary +", "substrings", "function \nreferences", "COMPLEX"})
        EXPECT_NE(expressions.find(refused), std::string::npos) << refused;
    EXPECT_NE(run("help assign\n").find("Named constants"), std::string::npos);
}

TEST_F(Command_language, ListQueuesItsRangeInCollectMode)
{
    // A single number lists ten lines, so 7 gives 7,16 and 999999999 gives 1000000008. Two numbers
    // may be separated by a comma, blanks or both, and words after them are dropped. A sign is not
    // accepted, and a number too large is reported with its digits as typed.
    struct Case {
        const char *line;
        const char *queued;  // null: refused
        const char *error;
    } cases[] = {
        {"list\n", "list\n", ""},
        {"list   \n", "list \n", ""},
        {"list 7\n", "list 7,16\n", ""},
        {"list 7 ,  9\n", "list 7,9\n", ""},
        {"list 7 9\n", "list 7,9\n", ""},
        {"list 7,9 extra\n", "list 7,9\n", ""},
        {"list x\n", nullptr, "Error: 'list' must be followed by a number\n"},
        {"list -3\n", nullptr, "Error: 'list' must be followed by a number\n"},
        {"list 3,y\n", nullptr, "Error: 2nd argument to list must be numeric\n"},
        {"list 999999999\n", "list 999999999,1000000008\n", ""},
        {"list 99999999999999999999999\n", nullptr, "Error: Line number 99999999999999999999999 too large\n"},
        {"list 3, 99999999999\n", nullptr, "Error: Line number 99999999999 too large\n"},
    };
    for (const Case &c : cases) {
        std::string err;
        run(c.line, &err);
        if (c.queued != nullptr) {
            ASSERT_NE(commands[0], nullptr) << c.line;
            EXPECT_STREQ(commands[0], c.queued) << c.line;
            EXPECT_EQ(reply_mode, REPLY_COLLECT);
            EXPECT_EQ(decoder, pass_thru);
        } else {
            EXPECT_EQ(commands[0], nullptr) << c.line;
            // The row before may have set pass_thru, so null here also shows that each dispatch
            // resets the decoder.
            EXPECT_EQ(decoder, nullptr);
        }
        EXPECT_EQ(err, c.error) << c.line;
    }
}

TEST_F(Command_language, RawRefusesWhatWouldTakeTheConversationAway)
{
    // Abbreviations gdb would accept (q, qu, py, set pro) are refused along with the full names,
    // and extra blanks after raw do not hide the command.
    const char *refused[] = {
        "raw display x\n", "raw undisplay 1\n", "raw show version\n", "raw shell ls\n",
        "raw quit\n", "raw q\n", "raw qu\n", "raw   quit now\n", "raw !ls\n", "raw | cat\n",
        "raw pipe where | cat\n", "raw python print(1)\n", "raw py print(1)\n", "raw guile\n",
        "raw make\n", "raw set prompt x\n", "raw set pro x\n", "raw set confirm on\n",
        "raw set height 10\n", "raw set width 20\n", "raw set pagination on\n",
        "raw set style enabled on\n", "raw set language fortran\n", "raw interpreter-exec mi x\n",
    };
    for (const char *line : refused) {
        std::string err;
        run(line, &err);
        EXPECT_EQ(commands[0], nullptr) << line;
        EXPECT_EQ(decoder, nullptr) << line;
        EXPECT_EQ(err.substr(0, 10), "Info: raw ") << line;
    }
    // Near misses that must get through: queue-signal starts like quit, and "set var" and "set
    // args" share their first word with refused settings. The blanks after raw are dropped from
    // what is queued.
    struct Case {
        const char *line;
        const char *queued;
    } passed[] = {
        {"raw info breakpoints\n", "info breakpoints\n"},
        {"raw   break sub_\n", "break sub_\n"},
        {"raw set var x = 1\n", "set var x = 1\n"},
        {"raw set args a b\n", "set args a b\n"},
        {"raw queue-signal\n", "queue-signal\n"},
        {"raw p $pc\n", "p $pc\n"},
    };
    for (const Case &c : passed) {
        std::string err;
        run(c.line, &err);
        ASSERT_NE(commands[0], nullptr) << c.line;
        EXPECT_STREQ(commands[0], c.queued);
        EXPECT_EQ(reply_mode, REPLY_RUNNING);
        EXPECT_EQ(err, "");
    }
    run("raw\n");
    EXPECT_EQ(commands[0], nullptr);
    // A bare raw queues nothing yet still sets its decoder, unlike a refused one, which leaves it
    // null.
    EXPECT_EQ(decoder, pass_thru);
}

// raw has gdb's memory error kept for its own reply; every command starts
// with it dropped again.
TEST_F(Command_language, RawKeepsMemoryErrorsForItsReplyAlone)
{
    run("raw print *(int *)0\n");
    EXPECT_EQ(keep_memory_errors, 1);
    run("history\n");
    EXPECT_EQ(keep_memory_errors, 0);
    // Sets the flag again, so that the refused raw after it has something to drop.
    run("raw set var x = 1\n");
    std::string err;
    run("raw display x\n", &err);
    EXPECT_EQ(keep_memory_errors, 0);
}

TEST_F(Command_language, QuitQueuesTheLineAndSetsTheExit)
{
    // The alias q is expanded before the line is queued, so gdb gets "quit" with the remaining
    // words kept.
    run("q now\n");
    ASSERT_NE(commands[0], nullptr);
    EXPECT_STREQ(commands[0], "quit now\n");
    EXPECT_EQ(do_exit, 1);
}

} // namespace
