// Print and assign requests on arrays against a recording stand-in for
// gdb: the commands each request sends, in order; the run-time routines'
// lines as the printer writes them (labels kept after an item's error);
// gdb's answer to a silent setter or to a printing call failing the item;
// the assignment sequences by cdtype, and nothing sent after a reply.
#include "sub_requests_fixture.h"

#include "printers/runtime_calls.h"

// Runs print and assign requests on arrays with canned replies in place of gdb, and compares what
// was sent, what was shown and which errors were said. The fixture declares its arrays afresh for
// each test; a test then sets the recorder's canned replies, issues a request line and reads the
// results. Replies have to be in place before the request, because each command is answered as it
// goes out. A command without a canned reply is answered with nothing, which the silent setters
// need in order to succeed.
void print_var(char *line, char **, int *);

namespace {

using namespace names_fixture;

// gdb as the requests see it: every command is recorded and answered by
// the last canned reply whose command starts it, or with nothing.
using namespace recording_gdb;

class Array_requests : public sub_requests::Sub_requests {
protected:
    void SetUp() override
    {
        Sub_requests::SetUp();
        a = array("A", DT_REAL, CD_REAL4, {{1, 10, 1, 1}});
        m = array("M", DT_INTEGER, CD_INTEGER4, {{1, 2, 1, 1}, {1, 3, 1, 1}});
        zd = array("ZD", DT_COMPLEX, CD_COMPLEX8, {{1, 2, 1, 1}});
        zd->kind = 8;
        names = array("NAMES", DT_CHARACTER, CD_CHARACTER, {{1, 3, 1, 1}});
        names->len = 4;
        // P has no extent of its own (upper bound 0 below lower bound 1) and is a POINTER, so its
        // requests use p_.addr and the routines ending in p, without storing bounds first.
        p = array("P", DT_INTEGER, CD_INTEGER4, {{1, 0, 5, 3}});
        p->ai->shape_kind = 8;
        p->flags |= ATTR_POINTER;
        // Whatever the set-up recorded is dropped, so that sent() holds the test's own commands
        // alone.
        recorded().clear();
    }
    // Kind 4 and shape_kind 1 are only defaults here; SetUp overrides the kind for ZD and the
    // shape_kind for P after the call.
    Symbol *array(const char *name, uint32_t type, uint32_t cdtype, const std::vector<Bound> &dims)
    {
        Symbol *s = variable(name, sub_scope, STG_AUTOMATIC, 0, type);
        s->cdtype = cdtype;
        s->kind = 4;
        s->ai = array_of(dims);
        s->ai->shape_kind = 1;
        return s;
    }
    static std::string sent() { return sent_text(); }
    static void print(const char *line)
    {
        // print_var takes a writable line, so the literal is copied into a string first.
        std::string l = line;
        print_var(l.data(), nullptr, nullptr);
    }
    Symbol *a = nullptr, *m = nullptr, *zd = nullptr, *names = nullptr, *p = nullptr;
};

TEST_F(Array_requests, SectionSendsTheFourCalls)
{
    recorder().canned = {{"call __ZUNf90_pfarray_sec", "A(2:5) = (/ 3.0, 4.5, 6.0, 7.5 /)\n"}};
    print("print a(2:5)\n");
    // The section 2:5 with stride 1 goes first, then the declared bounds 10 and 1, and the
    // printing call last, since it relies on what the setters stored.
    EXPECT_EQ(sent(), "call __ZUNf90_section(0,3,2,5,1)\n"
                      "call __ZUNf90_store_upper(1,(Offset)10)\n"
                      "call __ZUNf90_store_lower(1,(Offset)1)\n"
                      "call __ZUNf90_pfarray_sec(4,\"A\",&a_[0],1,0)\n");
    EXPECT_EQ(shown(), "A(2:5) = (/ 3.0, 4.5, 6.0, 7.5 /)\n");
}

TEST_F(Array_requests, ItemsAfterAnErrorKeepTheirLabels)
{
    // The element 11: the routine's message and the line it prints after
    // it, skipped; then the next items.
    recorder().canned = {
        {"call __ZUNf90_arelmf", "*kelvo* Subscript 1 (11) of A is out of range (1:10)\n(A not printed)\n"},
        {"call __ZUNf90_pfarray(", "M = (/ 11, 21, 12, 22, 13, 23 /)\n"},
        {"print p_.addr", "$1 = 0x4010\n"},
        {"call __ZUNf90_arelmp", "P(1) = 2\n"},
    };
    // Three items share one request, so the failure of a(11) must neither stop the other two nor
    // shift their output.
    print("print a(11), m, p(1)\n");
    EXPECT_EQ(shown(), "M = (/ 11, 21, 12, 22, 13, 23 /)\nP(1) = 2\n");
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Subscript 1 (11) of A is out of range (1:10)"});
    // After the same starred mark, a bracketed text is a value and not an error: it is shown, with
    // the label M supplied by the printer.
    recorder().canned = {{"call __ZUNf90_pfarray(", "*kelvo* <zero-sized array>\n"}};
    print("print m\n");
    EXPECT_EQ(shown(), "M = <zero-sized array>\n");
}

// Replies of the printing routines as they may arrive: each item ends at
// its separator whatever its own lines were, and nothing is printed twice.
TEST_F(Array_requests, OddRepliesOfTheRoutines)
{
    struct Case {
        const char *reply;
        const char *shown;
    };
    // Each reply answers the call for A, whose first argument is 4; the call for M, with 3, has a
    // fixed answer that tells whether the printer went on correctly. A lone newline leaves the
    // whole request without output, M included. A reply without a final newline is not given one,
    // so M follows on the same line.
    const std::vector<Case> cases = {
        {"*kelvo*\n", "M = (/ 1 /)\n"},
        {"*kelvo* message without its plain line\n", "M = (/ 1 /)\n"},
        {"*kelvo* one\n*kelvo* two\n(A not printed)\n", "M = (/ 1 /)\n"},
        {"*kelvo* <zero-sized array>\n", "A = <zero-sized array>\nM = (/ 1 /)\n"},
        {"A = (/ 1.0,\n   2.0 /)\n", "A = (/ 1.0,\n   2.0 /)\nM = (/ 1 /)\n"},
        {"A = <nullified pointer>\n", "A = <nullified pointer>\nM = (/ 1 /)\n"},
        {"\n", ""},
        {"A = (/ 1.0 /)", "A = (/ 1.0 /)M = (/ 1 /)\n"},
    };
    for (const Case &c : cases) {
        recorder().canned = {{"call __ZUNf90_pfarray(4,", c.reply}, {"call __ZUNf90_pfarray(3,", "M = (/ 1 /)\n"}};
        print("print a, m\n");
        EXPECT_EQ(shown(), c.shown) << c.reply;
        (void)said();
    }
    // An element whose routine wrote more than its one line.
    recorder().canned = {{"call __ZUNf90_arelmf", "A(1) = 1.0\nA(2) = 2.0\n"}};
    print("print a(1)\n");
    // The label is taken from the request and not from the reply: the second line arrives as A(2)
    // = 2.0 and is shown under A(1).
    EXPECT_EQ(shown(), "A(1) = 1.0\nA(1) = 2.0\n");
    recorder().canned = {{"call __ZUNf90_arelmf", "*kelvo* Subscript 1 (0) of A is out of range (1:10)\n"}};
    print("print a(0)\n");
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Subscript 1 (0) of A is out of range (1:10)"});
}

TEST_F(Array_requests, GdbAnswersFailTheItem)
{
    // A reply to a silent setter: the printing call is never made.
    recorder().canned = {{"call __ZUNf90_section", "No symbol \"__ZUNf90_section\" in current context.\n"}};
    print("print a(2:5)\n");
    // Any text from a setter counts as failure, so the two bound setters are not sent either.
    EXPECT_EQ(sent(), "call __ZUNf90_section(0,3,2,5,1)\n");
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(said(), std::vector<std::string>{"Error: No symbol \"__ZUNf90_section\" in current context."});
    // gdb's answer to the printing call is no value.
    recorder().canned = {{"call __ZUNf90_pfarray(", "Invalid cast.\n"}};
    print("print a\n");
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Invalid cast."});
}

TEST_F(Array_requests, ElementsTakePartInExpressions)
{
    recorder().canned = {
        {"call __ZUNf90_arelmf", "M(2,1) = 21\n"},
        {"print 21+1", "$1 = 22\n"},
        {"call __ZUNf90_pfarray(", "A = (/ 1.5 /)\n"},
    };
    // The 21 is cut out of the routine's line M(2,1) = 21 and put into the command print 21+1.
    EXPECT_EQ(lines("print m(2,1)+1\n"), "22\n");
    // The subscripts are filled up with zeros to seven.
    EXPECT_EQ(recorder().sent.front(), "call __ZUNf90_elements(2,1,0,0,0,0,0)\n");
    EXPECT_EQ(lines("print a+1\n"), "");
    EXPECT_EQ(lines("if a(1) .gt. 0\n"), "");
    EXPECT_EQ(said(), (std::vector<std::string>{"Error: Array expressions not available",
                                                "Error: Cannot test an array element in an 'if' - not supported"}));
}

TEST_F(Array_requests, AssignmentSequencesByCdtype)
{
    struct Case {
        const char *line;
        const char *commands;
    };
    // The value is stored first, converted for the target: 2 becomes 2.0 for A, and 2.7 is cast to
    // int for M. A single subscript is a section of one element, so m(1,2) sends 1 to 1 and 2 to
    // 2. Whole ZD needs no section. NAMES has length 4, so its three characters 97, 39 and 92 are
    // padded with a blank, 32. The second section argument is 3 when both bounds are given and 1
    // for p(2:).
    const std::vector<Case> cases = {
        {"assign a(3:4) = 2\n",
         "set __ZUNf90_r = 2.0\n"
         "call __ZUNf90_section(0,3,3,4,1)\n"
         "call __ZUNf90_store_upper(1,(Offset)10)\n"
         "call __ZUNf90_store_lower(1,(Offset)1)\n"
         "call __ZUNf90_sect_asgn_f(4,\"A\",&a_[0],1,0)\n"},
        {"assign m(1,2) = 2.7\n",
         "set __ZUNf90_i = (int)((float)2.7)\n"
         "call __ZUNf90_section(0,3,1,1,1)\n"
         "call __ZUNf90_section(1,3,2,2,1)\n"
         "call __ZUNf90_store_upper(2,(Offset)2,(Offset)3)\n"
         "call __ZUNf90_store_lower(2,(Offset)1,(Offset)1)\n"
         "call __ZUNf90_sect_asgn_f(3,\"M\",&m_[0],2,0)\n"},
        {"assign zd = (1,2)\n",
         "set var __ZUNf90_dc.re = 1\n"
         "set var __ZUNf90_dc.im = 2\n"
         "call __ZUNf90_store_upper(1,(Offset)2)\n"
         "call __ZUNf90_store_lower(1,(Offset)1)\n"
         "call __ZUNf90_warray_asgn_f(9,\"ZD\",&zd_,1,0)\n"},
        {"assign names(2) = 'a\\'\\\\'\n",
         "set __ZUNf90_string[0] = 97\n"
         "set __ZUNf90_string[1] = 39\n"
         "set __ZUNf90_string[2] = 92\n"
         "set __ZUNf90_string[3] = 32\n"
         "call __ZUNf90_section(0,3,2,2,1)\n"
         "call __ZUNf90_store_upper(1,(Offset)3)\n"
         "call __ZUNf90_store_lower(1,(Offset)1)\n"
         "call __ZUNf90_sect_asgn_f(10,\"NAMES\",&names_[0],1,4)\n"},
        {"assign p(2:) = 5\n",
         "set __ZUNf90_i = 5\n"
         "call __ZUNf90_section(0,1,2,1,1)\n"
         "call __ZUNf90_sect_asgn_p(3,\"P\",1,&p_)\n"},
    };
    recorder().canned = {{"print p_.addr", "$1 = 0x4010\n"}, {"print 2.7", "$1 = 2.7\n"}};
    for (const Case &c : cases) EXPECT_EQ(lines(c.line), c.commands) << c.line;
    for (const char *refused : {"assign a = 'x'\n", "assign names = 1\n", "assign m(1) = 1\n"})
        EXPECT_EQ(lines(refused), "") << refused;
    // Read once after both loops, so a message from any of the accepted assignments would show up
    // here too.
    EXPECT_EQ(said(), (std::vector<std::string>{"Error: Type mismatch in assignment",
                                                "Error: Type mismatch in assignment",
                                                "Error: Must specify 2 dimensions"}));
}

TEST_F(Array_requests, NothingIsSentAfterAReply)
{
    recorder().canned = {{"set __ZUNf90_r", "Error: cannot access memory\n"}};
    assign("assign a(3:4) = 2\n");
    // The value is the first of five commands for this assignment; its answer holds back the other
    // four.
    EXPECT_EQ(sent(), "set __ZUNf90_r = 2.0\n");
    EXPECT_EQ(shown(), "Error: cannot access memory\n");
    recorder() = Recorder{};
    recorder().canned = {
        {"call __ZUNf90_sect_asgn_f", "Error: Section subscript 1 (0) of A is out of range (1:10) (A not assigned)\n"}};
    assign("assign a(0:3) = 1\n");
    // The range 0:3 is not checked before sending: every setter goes out, and the refusal arrives
    // as the reply to the assigning call itself.
    EXPECT_EQ(recorder().sent.back(), "call __ZUNf90_sect_asgn_f(4,\"A\",&a_[0],1,0)\n");
    EXPECT_EQ(shown(), "Error: Section subscript 1 (0) of A is out of range (1:10) (A not assigned)\n");
}

} // namespace
