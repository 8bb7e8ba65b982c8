// Sections of named-constant arrays, written from the value store as the
// whole array is (nothing asked of gdb but the values of variable
// subscripts): triplets of every form in every dimension, element
// subscripts beside them, lower bounds other than 1, zero-sized sections,
// and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fortran/expr_parser.h"
#include "loaded_program_fixture.h"
#include "recording_gdb.h"

namespace {

// SQ(4) = 1, 4, 9, 16; G(2,3) with G(i,j) = 10*j + i; V(-2:2) = 10 .. 50;
// I = 2 (a variable).
const char *const program_info = R"(VN 0 0 4 0 0 0
PROC CONSTS 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0
VAR I 2   1 4 3 0 0 0 0 0 0 0 0
PARAMETER SQ 1 4 3 0 1 0 0 0 (1 1 4 1 1 1 4),0 0 0
=1
=4
=9
=16
PARAMETER G 1 4 3 0 1 0 0 0 (2 1 6 1 1 1 2 1 1 1 3),0 0 0
=11
=21
=12
=22
=13
=23
PARAMETER V 1 4 3 0 1 0 0 0 (1 1 5 1 1 -2 2),0 0 0
=10
=20
=30
=40
=50
ENDPROC
END
)";

using namespace recording_gdb;

std::string two(const std::string &command, Recorder &)
{
    return command == "print i_\n" ? "$1 = 2\n" : "";
}

class ConstantSections : public loaded_program::Loaded_program {
protected:
    ConstantSections() : Loaded_program({"consts", program_info, "CONSTS", two}) {}
};

TEST_F(ConstantSections, SectionsAreTakenFromTheValueStore)
{
    struct Case {
        const char *line;
        const char *value;    // the result, "" when refused
        const char *message;  // or ""
    };
    const char *const out_of_range_v = "Error: Subscript out of range for V\n";
    const std::vector<Case> cases = {
        {"print sq(2:3)\n", "(/ 4,9 /)\n", ""},
        {"print sq(:)\n", "(/ 1,4,9,16 /)\n", ""},
        {"print sq(::3)\n", "(/ 1,16 /)\n", ""},
        {"print sq(i:)\n", "(/ 4,9,16 /)\n", ""},
        {"print sq(:i)\n", "(/ 1,4 /)\n", ""},
        {"print sq(1:4:i)\n", "(/ 1,9 /)\n", ""},
        {"print g(2,:)\n", "(/ 21,22,23 /)\n", ""},
        {"print g(:,2:3)\n", "(/ 12,22,13,23 /)\n", ""},
        {"print g(1:2:1,3)\n", "(/ 13,23 /)\n", ""},
        {"print g(:,::2)\n", "(/ 11,21,13,23 /)\n", ""},
        {"print v(-2:0)\n", "(/ 10,20,30 /)\n", ""},
        {"print v(:-1)\n", "(/ 10,20 /)\n", ""},
        // Only the subscripts a triplet selects must lie within the bounds.
        {"print v(0:4:5)\n", "(/ 30 /)\n", ""},
        {"print v(0:5:5)\n", "", out_of_range_v},
        {"print v(-3:0)\n", "", out_of_range_v},
        {"print v(1:3)\n", "", out_of_range_v},
        {"print v(99999999999999:2)\n", "<zero-sized array>\n", ""},
        {"print g(2:1,:)\n", "<zero-sized array>\n", ""},
        {"print g(2,2:1)\n", "<zero-sized array>\n", ""},
        // An element subscript lies within its bounds in any case.
        {"print g(3,2:1)\n", "", "Error: Subscript out of range for G\n"},
        {"print g(1:2)\n", "", "Error: Wrong number of subscripts for G\n"},
        {"print g(1,2,:)\n", "", "Error: Wrong number of subscripts for G\n"},
        {"print sq(1:2) + 1\n", "", "Error: Array expressions not available\n"},
        {"print sq(2:3), sq(4)\n", "(/ 4,9 /)\n__kelvo__\n16\n", ""},
    };
    for (const Case &c : cases) {
        recorder().sent.clear();
        EXPECT_EQ(parse_lines(c.line), c.value) << c.line;
        EXPECT_EQ(messages(), c.message) << c.line;
        // gdb is asked only for the value of the variable subscript.
        for (const std::string &s : recorder().sent) EXPECT_EQ(s, "print i_\n") << c.line;
    }
}

// A section is no target of assign, and a condition cannot test it.
TEST_F(ConstantSections, SectionsAreNeitherAssignedNorTested)
{
    EXPECT_EQ(parse_lines("assign sq(1:2) = 3\n"), "");
    EXPECT_EQ(messages(), "Error: This assignment is not supported\n");
    EXPECT_EQ(parse_lines("if sq(1:2) .gt. 3\n"), "");
    EXPECT_EQ(messages(), "Error: Array expressions not available\n");
}

} // namespace
