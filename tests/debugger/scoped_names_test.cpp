// Names of print, assign and stop conditions in the scopes fixture's
// procedures, against a recording stand-in for gdb: every name of a request
// is resolved in the request's own scope, an entity of another procedure's
// frame is written in gdb's "proc::name" form and gdb is never moved for
// it, a procedure that is not active is refused, and a function's own name
// inside it is its result.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fortran/expr_parser.h"
#include "fortran/names.h"
#include "information_directory.h"
#include "recording_gdb.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

namespace {

using namespace recording_gdb;

// The stack while INNER runs (called from OUTER, called from SCOPES).
const char *const INNER_STACK =
    "#0  outer_IP_inner (host=0x7fffffffe434) at scopes.f90:56\n"
    "#1  0x0000555555555424 in outer_ () at scopes.f90:48\n"
    "#2  0x00005555555552a6 in scopes_ () at scopes.f90:32\n"
    "#3  0x0000555555555155 in main () at scopes.f90:18\n";

// gdb's value of any "print": "$n = 1".
std::string print_one(const std::string &command, Recorder &r)
{
    return command.compare(0, 6, "print ") == 0 ? "$" + std::to_string(++r.counter) + " = 1\n" : "";
}

class ScopedNames : public symbol_fixtures::Information_directory {
protected:
    Frame_exchange saved_evaluate = nullptr, saved_frames = nullptr;
    void SetUp() override
    {
        Information_directory::SetUp();
        if (HasFatalFailure()) return;
        std::ifstream in(std::string(KELVO_FIXTURE_DIR) + "/scopes/scopes.g90");
        std::stringstream info;
        info << in.rdbuf();
        ASSERT_FALSE(info.str().empty());
        ASSERT_EQ(load_program_info("scopes", info.str().c_str(), "SCOPES"), 1);
        saved_evaluate = record_evaluations(Match::whole, print_one);
        // The frame questions go to the same stand-in, in the same record.
        saved_frames = frame_exchange;
        frame_exchange = recording_exchange;
        recorder().canned["where\n"] = INNER_STACK;
        symbol_fixtures::recorded().clear();
    }
    void TearDown() override
    {
        evaluate_exchange = saved_evaluate;
        frame_exchange = saved_frames;
        Information_directory::TearDown();
    }
    // Makes the scope of a procedure (named as the user names it) current.
    static void in_scope(const char *procedure)
    {
        std::string name = procedure;
        current_scope = global_scope;
        Symbol *p = identify_func(name.data());
        ASSERT_NE(p, nullptr) << procedure;
        current_scope = scope_named_by(p);
    }
    static std::string parse(const char *line)
    {
        recorder().sent.clear();
        return parse_lines(line);
    }
    static std::string messages()
    {
        std::string all;
        for (const symbol_fixtures::Recorded &r : symbol_fixtures::recorded()) all += r.line + "\n";
        symbol_fixtures::recorded().clear();
        return all;
    }
    static bool moved_gdb()
    {
        for (const std::string &c : recorder().sent)
            if (c.compare(0, 5, "frame") == 0 || c.compare(0, 3, "up ") == 0 || c.compare(0, 5, "down ") == 0)
                return true;
        return false;
    }
};

struct Case {
    const char *line;
    const char *sent;     // every command, joined
    const char *result;   // the result lines, joined ("" when refused)
    const char *message;  // the messages, each with a newline
};

// Inside INNER: its own Z and U, the host's Y and W, and the host's own Z
// (hidden by INNER's) named with its qualifier; each side of an operation
// local or host, and the target and value of an assignment alike.
TEST_F(ScopedNames, EveryNameIsResolvedInTheRequestsScope)
{
    in_scope("outer`inner");
    Scope *inner = current_scope;
    const std::vector<Case> cases = {
        {"print y + z\n", "where\nprint outer_::locals.y_\nprint z_\nprint (float)1+(float)1\n", "1\n", ""},
        {"print z + y\n", "print z_\nwhere\nprint outer_::locals.y_\nprint (float)1+(float)1\n", "1\n", ""},
        {"print y + w\n", "where\nprint outer_::locals.y_\nwhere\nprint outer_::locals.w_\nprint (float)1+1\n", "1\n", ""},
        {"print z + u\n", "print z_\nprint u_\nprint (float)1+1\n", "1\n", ""},
        {"print y, u\n", "where\nprint outer_::locals.y_\nprint u_\n", "1\n__kelvo__\n1\n", ""},
        {"print outer`z + z\n", "where\nprint outer_::z_\nprint z_\nprint 1+(float)1\n", "1\n", ""},
        {"assign z = y\n", "where\nprint outer_::locals.y_\n", "set var z_ = (float)1\n", ""},
        {"assign y = z\n", "where\nprint z_\n", "set var outer_::locals.y_ = (float)1\n", ""},
        {"assign w = u\n", "where\nprint u_\n", "set var outer_::locals.w_ = 1\n", ""},
        {"assign outer`z = u\n", "where\nprint u_\n", "set var outer_::z_ = 1\n", ""},
        // A condition asks nothing (gdb tests it at the breakpoint, where
        // it finds the host's frame by itself).
        {"if w .gt. 1\n", "", "if (outer_::locals.w_>1)", ""},
        {"if u + w .gt. 1\n", "", "if ((u_+outer_::locals.w_)>1)", ""},
        {"if outer`z .eq. u\n", "", "if (outer_::z_==u_)", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parse(c.line), c.result) << c.line;
        EXPECT_EQ(sent_text(), c.sent) << c.line;
        EXPECT_FALSE(moved_gdb()) << c.line;
        EXPECT_EQ(messages(), c.message) << c.line;
        EXPECT_EQ(current_scope, inner) << c.line;
    }
}

// A procedure named as a qualifier must be active when the request is made;
// a condition is tested later and asks nothing.
TEST_F(ScopedNames, AProcedureThatIsNotActiveIsRefused)
{
    recorder().canned["where\n"] =
        "#0  a_ () at scopes.f90:92\n#1  0x00005555555552b5 in scopes_ () at scopes.f90:37\n"
        "#2  0x0000555555555155 in main () at scopes.f90:18\n";
    in_scope("a");
    const std::vector<Case> cases = {
        {"print b`x\n", "where\n", "", "Error: B is not active\n"},
        {"print x, b`x\n", "print x_\nwhere\n", "", "Error: B is not active\n"},
        {"assign b`x = 1\n", "where\n", "", "Error: B is not active\n"},
        {"assign x = b`x\n", "where\n", "", "Error: B is not active\n"},
        {"print outer`inner`z\n", "where\n", "", "Error: OUTER`INNER is not active\n"},
        {"print a`x\n", "print x_\n", "1\n", ""},
        {"print scopes`x\n", "where\nprint scopes_::x_\n", "1\n", ""},
        {"if b`x .gt. 1\n", "", "if (b_::x_>1)", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parse(c.line), c.result) << c.line;
        EXPECT_EQ(sent_text(), c.sent) << c.line;
        EXPECT_EQ(messages(), c.message) << c.line;
    }
    // No stack at all: every other procedure is inactive.
    recorder().canned["where\n"] = "No stack.\n";
    EXPECT_EQ(parse("print scopes`x\n"), "");
    EXPECT_EQ(messages(), "Error: SCOPES is not active\n");
}

// A function's own name inside it is its result, with or without ENTRYs,
// also from an internal procedure of the function; a function with a
// RESULT variable, a subroutine, another procedure and a reference with an
// argument list stay procedure references.
TEST_F(ScopedNames, AFunctionsOwnNameIsItsResult)
{
    const char *const refused = "Error: Procedure references are not supported\n";
    struct Scoped {
        const char *procedure;
        Case c;
    };
    const std::vector<Scoped> cases = {
        {"mymod`bump", {"print bump\n", "print mymod_MP_bumpResult\n", "1\n", ""}},
        {"mymod`bump", {"assign bump = 3\n", "", "set var mymod_MP_bumpResult = 3\n", ""}},
        {"mymod`bump", {"if bump .gt. 10\n", "", "if (mymod_MP_bumpResult>10)", ""}},
        {"mymod`bump", {"print bump(1)\n", "", "", refused}},
        {"mymod`twice", {"print r\n", "print r_\n", "1\n", ""}},
        {"mymod`twice", {"print twice\n", "", "", refused}},
        {"mymod`twice", {"print bump\n", "", "", refused}},
        {"first", {"print first\n", "print first_Result\n", "1\n", ""}},
        {"first", {"print second\n", "print first_Result\n", "1\n", ""}},
        {"first", {"assign second = 4\n", "", "set var first_Result = 4\n", ""}},
        {"hostf", {"print hostf\n", "print locals.hostf_\n", "1\n", ""}},
        {"hostf`addk", {"print hostf\n", "print host->hostf_\n", "1\n", ""}},
        {"hostf`addk", {"assign hostf = 40\n", "", "set var host->hostf_ = 40\n", ""}},
        {"hostf`addk", {"print addk\n", "", "", refused}},
        {"hostf`addk", {"print first\n", "", "", refused}},
        {"hostf`addk", {"print second\n", "", "", refused}},
        {"outer", {"print outer\n", "", "", refused}},
        {"scopes", {"print bump\n", "", "", refused}},
    };
    for (const Scoped &s : cases) {
        in_scope(s.procedure);
        EXPECT_EQ(parse(s.c.line), s.c.result) << s.procedure << ": " << s.c.line;
        EXPECT_EQ(sent_text(), s.c.sent) << s.procedure << ": " << s.c.line;
        EXPECT_EQ(messages(), s.c.message) << s.procedure << ": " << s.c.line;
    }
}

// An ENTRY of an external subprogram is a global name: found from any
// scope, as its subprogram is, and it names its own C function.
TEST_F(ScopedNames, AnEntryIsFoundOutsideItsSubprogram)
{
    for (const char *from : {"scopes", "a", "hostf`addk"}) {
        in_scope(from);
        std::string name = "second";
        Symbol *e = identify_func(name.data());
        ASSERT_NE(e, nullptr) << from;
        EXPECT_EQ(e->sclass, S_ENTRY) << from;
        char buffer[C_NAME_BUFFER];
        name = "second";
        ASSERT_NE(f2c_proc(name.data(), buffer), nullptr) << from;
        EXPECT_STREQ(buffer, "second_") << from;
    }
    // A name that is nowhere is still not found.
    current_scope = global_scope;
    std::string nosuch = "third";
    EXPECT_EQ(identify_func(nosuch.data()), nullptr);
}

} // namespace
