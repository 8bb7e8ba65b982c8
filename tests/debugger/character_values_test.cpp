// Print, compare and assign of CHARACTER scalars against a recording
// stand-in for gdb: the run-time routine prints them; an assumed-length
// target's length is asked of gdb (and refused unless the reply is the one
// line of a number); one character compares by its code, in print and in
// stop conditions; longer strings are refused.
#include "names_fixture.h"

#include "backend/conversation.h"
#include "fortran/expr_parser.h"

// The fixture points evaluate_exchange at recording_exchange, which logs each gdb command and
// answers from canned prefix-and-reply pairs, so a test scripts gdb's answers and then checks
// exactly what was asked. Its variables cover the shapes under test: W of assumed length, C1 and
// D1 of one character (one automatic, one a dummy) and S of eight. Lines go in through parseexpr,
// whose translated commands come back as text, or through print_var, whose output is read with
// shown(), while said() gives the errors. Replies must be canned before the line is driven,
// because the exchange happens inside that call.
void print_var(char *line, char **, int *);
void set_variable(char *line, char **, int *);

namespace {

using namespace names_fixture;

struct Recorder {
    std::vector<std::string> sent;
    std::vector<std::pair<std::string, std::string>> canned;  // command prefix, reply
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

int recording_exchange(int, const char *command, Reply_lines *replies)
{
    Recorder &r = recorder();
    std::string c = command;
    r.sent.push_back(c);
    // Stays empty when no prefix matches, which is how D1 comes to have no value in the first
    // test. The loop does not stop at a match, so of two matching prefixes the later one wins.
    std::string reply;
    for (auto &p : r.canned)
        if (c.compare(0, p.first.size(), p.first) == 0) reply = p.second;
    return recording_gdb::hand_on(reply, replies);
}

class Character_values : public Names {
protected:
    void SetUp() override
    {
        Names::SetUp();
        // The recorder is a function-local static and outlives a test, so commands and replies
        // left by the previous one are dropped here.
        recorder() = Recorder{};
        // The hook is global: it is saved before being replaced so that TearDown can put it back
        // for tests that use another exchange.
        saved = evaluate_exchange;
        evaluate_exchange = recording_exchange;
        sub_scope = procedure(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE, &sub);
        current_scope = sub_scope;
        // Length -1 stands for assumed length: commands for W name w_Len where those for S carry
        // the constant 8.
        w = character("W", -1, STG_DUMMY, ATTR_DUMMY);
        c1 = character("C1", 1, STG_AUTOMATIC, 0);
        d1 = character("D1", 1, STG_DUMMY, ATTR_DUMMY);
        s = character("S", 8, STG_AUTOMATIC, 0);
        recorded().clear();
    }
    void TearDown() override
    {
        evaluate_exchange = saved;
        Names::TearDown();
    }
    Symbol *character(const char *name, int32_t len, int storage, uint32_t flags)
    {
        Symbol *v = variable(name, sub_scope, storage, flags, DT_CHARACTER);
        v->cdtype = CD_CHARACTER;
        v->kind = 1;
        v->len = len;
        return v;
    }
    // Joins the commands in the order sent, ending each with one newline, so a single comparison
    // checks their text, number and order.
    static std::string sent()
    {
        std::string t;
        for (const std::string &c : recorder().sent) t += c + (c.back() == '\n' ? "" : "\n");
        return t;
    }
    // A refused line gives no lines and so an empty string, which is what the refusal tests look
    // for.
    static std::string lines(const char *line)
    {
        parse_result *r = nullptr;
        int n = parseexpr(line, &r);
        std::string t;
        for (int k = 0; k < n; ++k) t += r->lines[size_t(k)];
        return t;
    }
    static void print(const char *line)
    {
        // print_var takes a writable buffer, so the literal is copied first.
        std::string l = line;
        print_var(l.data(), nullptr, nullptr);
    }
    Frame_exchange saved;
    Scope *sub_scope = nullptr;
    Symbol *sub = nullptr, *w = nullptr, *c1 = nullptr, *d1 = nullptr, *s = nullptr;
};

TEST_F(Character_values, ScalarsPrintThroughTheRoutine)
{
    recorder().canned = {{"call __ZUNf90_pschar(\"W\"", "W = 'it''s  '\n"},
                         {"call __ZUNf90_pschar(\"S\"", "S = 'a\tb'\n"}};
    print("print w, s\n");
    EXPECT_EQ(sent(), "call __ZUNf90_pschar(\"W\",w_,w_Len)\n"
                      "call __ZUNf90_pschar(\"S\",s_,8)\n");
    EXPECT_EQ(shown(), "W = 'it''s  '\nS = 'a\tb'\n");
    // The routine's message is the item's error; gdb's answer is refused.
    recorder().canned = {{"call __ZUNf90_pschar(\"W\"", "*kelvo* Character length -1 of W is not valid\n(W not printed)\n"},
                         {"call __ZUNf90_pschar(\"S\"", "No symbol \"__ZUNf90_pschar\" in current context.\n"},
                         {"call __ZUNf90_pschar(\"C1\"", "C1 = 'z'\n"}};
    // W fails but C1 is still printed: an error ends its own item, not the rest of the list.
    print("print w, c1\n");
    EXPECT_EQ(shown(), "C1 = 'z'\n");
    EXPECT_EQ(lines("print s\n"), "");
    EXPECT_EQ(lines("print d1\n"), "");
    EXPECT_EQ(said(), (std::vector<std::string>{"Error: Character length -1 of W is not valid",
                                                "Error: No symbol \"__ZUNf90_pschar\" in current context.",
                                                "Error: No value for D1"}));
}

TEST_F(Character_values, CoreFilesPrintThroughGdb)
{
    // No process runs the routine when gdb reads a core file.
    core_active = 1;
    // gdb answers in C notation. Its \" becomes a plain quote and the lone apostrophe is doubled,
    // giving the Fortran literal 'it''s "b"'.
    recorder().canned = {{"print s_", "$1 = \"it's \\\"b\\\"\"\n"}};
    print("print s\n");
    core_active = 0;
    EXPECT_EQ(sent(), "print s_\n");
    EXPECT_EQ(shown(), "S = 'it''s \"b\"'\n");
}

TEST_F(Character_values, AssumedLengthTargetAsksForTheLength)
{
    recorder().canned = {{"print w_Len", "$1 = 3\n"}};
    // The literal holds four characters, i t ' s, but the reply says 3, so the last is cut and
    // codes 105, 116 and 39 are stored.
    EXPECT_EQ(lines("assign w = 'it\\'s'\n"), "set var (w_)[0] = 105\n"
                                               "set var (w_)[1] = 116\n"
                                               "set var (w_)[2] = 39\n");
    EXPECT_EQ(recorder().sent, std::vector<std::string>{"print w_Len\n"});
    // Padded to the length gdb gave.
    recorder().canned = {{"print w_Len", "$2 = 2\n"}};
    EXPECT_EQ(lines("assign w = 'x'\n"), "set var (w_)[0] = 120\nset var (w_)[1] = 32\n");
    // A length of 1 is a char array like any other; a dummy of length 1
    // goes through its pointer.
    EXPECT_EQ(lines("assign c1 = 'q'\n"), "set var (&c1_[0])[0] = 113\n");
    EXPECT_EQ(lines("assign d1 = 'q'\n"), "set var (d1_)[0] = 113\n");
    // A value read from the program comes as a Fortran literal: its
    // doubled apostrophe is one character.
    recorder().canned = {{"call __ZUNf90_pschar(\"D1\"", "D1 = ''''\n"}};
    // The four quotes read back stand for one apostrophe, code 39; blanks, code 32, fill the other
    // seven places of S.
    EXPECT_EQ(lines("assign s = d1\n"), "set var (&s_[0])[0] = 39\n"
                                          "set var (&s_[0])[1] = 32\nset var (&s_[0])[2] = 32\n"
                                          "set var (&s_[0])[3] = 32\nset var (&s_[0])[4] = 32\n"
                                          "set var (&s_[0])[5] = 32\nset var (&s_[0])[6] = 32\n"
                                          "set var (&s_[0])[7] = 32\n");
    EXPECT_EQ(said(), std::vector<std::string>{});
    // In turn: no reply, two lines, a gdb error, a negative length, trailing text, a number beyond
    // 32 bits, and no digits. After each, the length question must be the last command, with
    // nothing assigned.
    const char *bad[] = {"", "$3 = 2\n$4 = 3\n", "No symbol \"w_Len\" in current context.\n", "$5 = -1\n",
                         "$6 = 2x\n", "$7 = 99999999999\n", "$8 = \n"};
    for (const char *reply : bad) {
        recorder() = Recorder{};
        recorder().canned = {{"print w_Len", reply}};
        EXPECT_EQ(lines("assign w = 'x'\n"), "") << reply;
        EXPECT_EQ(recorder().sent, std::vector<std::string>{"print w_Len\n"}) << reply;
        EXPECT_EQ(said(), std::vector<std::string>{"Error: Problem working out length of assumed-size character string"})
            << reply;
    }
}

TEST_F(Character_values, OneCharacterComparesByItsCode)
{
    // The cast matters where char is signed: without it a code above 127 would compare as
    // negative. Operands keep their sides, a dummy is read through its pointer, and an escaped
    // quote or backslash counts as one character (39 or 92).
    struct Case {
        const char *line, *condition;
    } cases[] = {
        {"if c1 .eq. 'a'\n", "if ((unsigned char)c1_[0]==97)"},
        {"if 'a' .ne. c1\n", "if (97!=(unsigned char)c1_[0])"},
        {"if c1 .lt. d1\n", "if ((unsigned char)c1_[0]<(unsigned char)(*d1_))"},
        {"if c1 .eq. '\\''\n", "if ((unsigned char)c1_[0]==39)"},
        {"if c1 .ge. \"'\"\n", "if ((unsigned char)c1_[0]>=39)"},
        {"if c1 .gt. '\\\\'\n", "if ((unsigned char)c1_[0]>92)"},
    };
    for (const Case &c : cases) EXPECT_EQ(lines(c.line), c.condition) << c.line;
    // Building a condition needs no value from the program, so gdb is not asked anything.
    EXPECT_TRUE(recorder().sent.empty());
    // Unlike a condition, print first fetches C1 and then has gdb evaluate the comparison; the
    // answer 1 is shown as T.
    recorder().canned = {{"call __ZUNf90_pschar(\"C1\"", "C1 = ''''\n"}, {"print (unsigned char)", "$1 = 1\n"}};
    print("print c1 .eq. '\\''\n");
    EXPECT_EQ(sent(), "call __ZUNf90_pschar(\"C1\",c1_,1)\nprint (unsigned char)c1_[0]==39\n");
    EXPECT_EQ(shown(), "C1 .EQ. '\\'' = T\n");
    EXPECT_EQ(said(), std::vector<std::string>{});
}

TEST_F(Character_values, LongerStringsAreNotCompared)
{
    // W and C1 are given one-character values so that a refusal comes from the declared length or
    // the other operand, not from a missing value.
    recorder().canned = {{"call __ZUNf90_pschar(\"S\"", "S = 'abcdefgh'\n"},
                         {"call __ZUNf90_pschar(\"C1\"", "C1 = 'a'\n"},
                         {"call __ZUNf90_pschar(\"W\"", "W = 'a'\n"}};
    const char *refused[] = {"if s .eq. 'a'\n",  "if c1 .eq. 'ab'\n", "if c1 .eq. ''\n", "if w .eq. 'a'\n",
                             "if c1 .eq. s\n",   "print s .eq. 'a'\n", "print c1 .ne. 'xy'\n",
                             "print w .eq. c1\n"};
    for (const char *line : refused) {
        EXPECT_EQ(lines(line), "") << line;
        EXPECT_EQ(said(), std::vector<std::string>{"Error: Cannot compare character strings"}) << line;
    }
    // Only the operands' values were asked for: no comparison was sent.
    for (const std::string &c : recorder().sent) EXPECT_EQ(c.rfind("call __ZUNf90_pschar(", 0), 0u) << c;
}

} // namespace
