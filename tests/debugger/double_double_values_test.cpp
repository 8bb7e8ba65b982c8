// REAL(16) and COMPLEX(16) scalars through the expression parser, against
// a stand-in for gdb answering the structure forms gdb 13 writes (the C form
// "{hi = ..., lo = ...}" and the Fortran form "( hi = ..., lo = ... )"):
// the value printed, the "set var" commands of an assignment, the text of
// a stop condition.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "fortran/expr_parser.h"
#include "names_fixture.h"
#include "recording_gdb.h"

using namespace names_fixture;

namespace {

// gdb as these requests see it: every command is recorded and answered by
// its canned reply; else "print NUMBER" as gdb would answer it (a float
// literal's suffix dropped), anything else (the "set var" commands) with
// nothing.
using namespace recording_gdb;

Canned &canned() { return recorder().canned; }

std::vector<std::string> &sent() { return recorder().sent; }

std::string print_number(const std::string &c, Recorder &)
{
    if (c.compare(0, 6, "print ") == 0 && c.size() > 7 &&
        (std::isdigit(static_cast<unsigned char>(c[6])) || c[6] == '.')) {
        std::string number = c.substr(6);
        if (number.size() >= 2 && number[number.size() - 2] == 'f') number.erase(number.size() - 2, 1);
        return "$1 = " + number;
    }
    return "";
}

class DoubleDoubleValues : public Names {
protected:
    void SetUp() override
    {
        Names::SetUp();
        saved_exchange = record_evaluations(Match::whole, print_number);
        quad = procedure(global_scope, "QUAD", PK_EXTERNAL, DT_SUBROUTINE, &quad_symbol);
        q = typed(variable("Q", quad, STG_AUTOMATIC, 0, DT_REAL), CD_DDREAL);
        qd = typed(variable("QD", quad, STG_DUMMY, ATTR_DUMMY, DT_REAL), CD_DDREAL);
        add_dummy(quad_symbol, qd);
        z = typed(variable("Z", quad, STG_AUTOMATIC, 0, DT_COMPLEX), CD_DDCOMPLEX);
        d = typed(variable("D", quad, STG_AUTOMATIC, 0, DT_REAL), CD_REAL8);
        x = typed(variable("X", quad, STG_AUTOMATIC, 0, DT_REAL), CD_REAL4);
        current_scope = quad;
    }
    void TearDown() override
    {
        evaluate_exchange = saved_exchange;
        Names::TearDown();
    }
    static Symbol *typed(Symbol *s, uint32_t cdtype)
    {
        s->cdtype = cdtype;
        s->kind = cdtype == CD_REAL4 ? 4 : cdtype == CD_REAL8 ? 8 : 16;
        return s;
    }
    // The result lines of one parse, joined; "" when it failed.
    std::string parse(const std::string &line) { return parse_lines(line.c_str()); }
    Frame_exchange saved_exchange;
    Scope *quad;
    Symbol *quad_symbol, *q, *qd, *z, *d, *x;
};

TEST_F(DoubleDoubleValues, PrintReadsBothFormsOfTheStructure)
{
    struct Case {
        const char *request;
        const char *command;
        const char *reply;
        const char *value;  // null: refused with `message`
        const char *message;
    };
    const std::vector<Case> cases = {
        {"print q\n", "print q_\n", "$1 = {hi = 0.10000000000000001, lo = -5.551115123125783e-18}\n",
         "1.00000000000000000000000000E-001\n", nullptr},
        {"print q\n", "print q_\n", "$1 = ( hi = 0.33333333333333331, lo = 1.8503717077085941e-17 )\n",
         "0.33333333333333333333333333\n", nullptr},
        {"print qd\n", "print *qd_\n", "$2 = {hi = -1.5e+300, lo = 0}\n", "-1.50000000000000007875714038E+300\n",
         nullptr},
        {"print z\n", "print z_\n", "$3 = {re = {hi = 1, lo = 0}, im = {hi = -2.5, lo = 0}}\n",
         "{re = 1.00000000000000000000000000, im = -2.50000000000000000000000000}\n", nullptr},
        {"print z\n", "print z_\n", "$3 = ( re = ( hi = 1, lo = 0 ), im = ( hi = -2.5, lo = 0 ) )\n",
         "{re = 1.00000000000000000000000000, im = -2.50000000000000000000000000}\n", nullptr},
        // Half a structure is no value.
        {"print z\n", "print z_\n", "$4 = {re = {hi = 1, lo = 0}}\n", nullptr,
         "Error: Output not consistent with a REAL(16) value: {re = {hi = 1, lo = 0}}"},
        {"print q\n", "print q_\n", "$5 = <error: Cannot access memory at address 0x0>\n", nullptr,
         "Error: Output not consistent with a REAL(16) value: <error: Cannot access memory at address 0x0>"},
    };
    for (const Case &c : cases) {
        canned()[c.command] = c.reply;
        sent().clear();
        std::string value = parse(c.request);
        EXPECT_EQ(sent(), std::vector<std::string>{c.command}) << c.request << c.reply;
        EXPECT_EQ(value, c.value != nullptr ? c.value : "") << c.request << c.reply;
        EXPECT_EQ(said(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.request << c.reply;
    }
}

TEST_F(DoubleDoubleValues, AssignSetsEachPartFromTheExactValue)
{
    canned()["print q_\n"] = "$1 = {hi = 0.33333333333333331, lo = 1.8503717077085941e-17}\n";
    canned()["print z_\n"] = "$1 = {re = {hi = 2, lo = 0}, im = {hi = 0.10000000000000001, lo = -5.551115123125783e-18}}\n";
    canned()["print d_\n"] = "$1 = 0.10000000000000001\n";
    canned()["print x_\n"] = "$1 = 0.100000001\n";
    struct Case {
        const char *request;
        const char *commands;
    };
    const std::vector<Case> cases = {
        // A literal at REAL(16) precision, whatever its kind letter.
        {"assign q = 0.1\n", "set var q_.hi = 0.10000000000000001\nset var q_.lo = -5.551115123125783e-18\n"},
        {"assign q = 0.1d0\n", "set var q_.hi = 0.10000000000000001\nset var q_.lo = -5.551115123125783e-18\n"},
        {"assign q = -0.1\n", "set var q_.hi = -0.10000000000000001\nset var q_.lo = 5.551115123125783e-18\n"},
        {"assign q = - -0.1\n", "set var q_.hi = 0.10000000000000001\nset var q_.lo = -5.551115123125783e-18\n"},
        {"assign q = 0.33333333333333333333333333333333333\n",
         "set var q_.hi = 0.33333333333333331\nset var q_.lo = 1.8503717077085941e-17\n"},
        {"assign q = 1.0000000000000000000000000000001\n", "set var q_.hi = 1\nset var q_.lo = 1.0000000000000001e-31\n"},
        {"assign q = 12345678901234567890123\n",
         "set var q_.hi = 1.2345678901234568e+22\nset var q_.lo = 148683\n"},
        {"assign qd = 3\n", "set var (*qd_).hi = 3\nset var (*qd_).lo = 0\n"},
        // Another REAL(16) value is copied part for part; a DOUBLE or a
        // REAL is the exact value of the double or the float.
        {"assign qd = q\n",
         "set var (*qd_).hi = 0.33333333333333331\nset var (*qd_).lo = 1.8503717077085941e-17\n"},
        {"assign qd = -q\n",
         "set var (*qd_).hi = -0.33333333333333331\nset var (*qd_).lo = -1.8503717077085941e-17\n"},
        {"assign q = d\n", "set var q_.hi = 0.10000000000000001\nset var q_.lo = 0\n"},
        {"assign q = x\n", "set var q_.hi = 0.10000000149011612\nset var q_.lo = 0\n"},
        {"assign z = (0.1, -3)\n",
         "set var z_.re.hi = 0.10000000000000001\nset var z_.re.lo = -5.551115123125783e-18\n"
         "set var z_.im.hi = -3\nset var z_.im.lo = 0\n"},
        {"assign z = -0.1\n",
         "set var z_.re.hi = -0.10000000000000001\nset var z_.re.lo = 5.551115123125783e-18\n"
         "set var z_.im.hi = 0\nset var z_.im.lo = 0\n"},
        {"assign q = z\n", "set var q_.hi = 2\nset var q_.lo = 0\n"},
        {"assign z = z\n",
         "set var z_.re.hi = 2\nset var z_.re.lo = 0\n"
         "set var z_.im.hi = 0.10000000000000001\nset var z_.im.lo = -5.551115123125783e-18\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parse(c.request), c.commands) << c.request;
        EXPECT_TRUE(said().empty()) << c.request;
    }
}

TEST_F(DoubleDoubleValues, AssignRefusals)
{
    struct Case {
        const char *request;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"assign q = 'x'\n", "Error: Type mismatch in assignment"},
        {"assign q = .true.\n", "Error: Type mismatch in assignment"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parse(c.request), "") << c.request;
        EXPECT_EQ(said(), std::vector<std::string>{c.message}) << c.request;
    }
    // A literal out of range is refused by the literal conversion itself.
    EXPECT_EQ(parse("assign q = 1e400\n"), "");
    EXPECT_FALSE(said().empty());
}

// Operations with a REAL(16) or COMPLEX(16) operand are computed by the
// debugger at that precision: gdb is asked for the operands' values only.
TEST_F(DoubleDoubleValues, OperationsKeepEveryDigit)
{
    canned()["print q_\n"] = "$1 = {hi = 0.33333333333333331, lo = 1.8503717077085941e-17}\n";
    canned()["print z_\n"] = "$1 = {re = {hi = 2, lo = 0}, im = {hi = 0.10000000000000001, lo = -5.551115123125783e-18}}\n";
    canned()["print d_\n"] = "$1 = 0.10000000000000001\n";
    canned()["print x_\n"] = "$1 = 0.100000001\n";
    canned()["print (double)1.E0/3\n"] = "$1 = 0.33333333333333331\n";
    struct Case {
        const char *request;
        const char *value;
    };
    const std::vector<Case> cases = {
        {"print q*2\n", "0.66666666666666666666666667\n"},
        {"print q+1\n", "1.33333333333333333333333333\n"},
        {"print -q\n", "-0.33333333333333333333333333\n"},
        {"print q/3\n", "0.11111111111111111111111111\n"},
        // The low part counts: gdb's doubles would give 0 (1d0/3 is a
        // DOUBLE, folded by gdb, the high part of q).
        {"print q-1d0/3\n", "1.85037170770859413132312241E-017\n"},
        {"print (q-1d0/3)*1d17 .gt. 1.85\n", "1\n"},
        // 1 - 3.1E-33 is 1 at REAL(16) precision.
        {"print q*3-1\n", "0.00000000000000000000000000\n"},
        // Mixed: the other operand exactly (a REAL(4) as the float gdb
        // printed, a DOUBLE as its double, a literal's digits).
        {"print x*q\n", "3.33333338300387064615885417E-002\n"},
        {"print d*q\n", "3.33333333333333351837050410E-002\n"},
        {"print q-0.33333333333333333333333333333333333\n", "0.00000000000000000000000000\n"},
        {"print q .gt. 0.33333333333333333\n", "1\n"},
        {"print q .eq. q*1, q .ne. q\n", "1\n__kelvo__\n0\n"},
        {"print q .lt. d, d .lt. q, 1 .ge. q\n", "0\n__kelvo__\n1\n__kelvo__\n1\n"},
        // A difference past the range still orders them.
        {"print q*1d308*3 .gt. -q*1d308*3, q*1d308*3 .le. -q*1d308*3\n", "1\n__kelvo__\n0\n"},
        {"print q/0 .eq. q/0, q/0 .ne. q/0, q/0 .lt. 1\n", "0\n__kelvo__\n1\n__kelvo__\n0\n"},
        {"print z*2\n", "(4.00000000000000000000000000,0.20000000000000000000000000)\n"},
        // The imaginary part is below 0.1, in the exponent form.
        {"print z+q\n", "(2.33333333333333333333333333,1.00000000000000000000000000E-001)\n"},
        {"print z*z\n", "(3.99000000000000000000000000,0.40000000000000000000000000)\n"},
        {"print z/z\n", "(1.00000000000000000000000000,0.00000000000000000000000000)\n"},
        {"print -z\n", "(-2.00000000000000000000000000,-1.00000000000000000000000000E-001)\n"},
        {"print -z+z\n", "(0.00000000000000000000000000,0.00000000000000000000000000)\n"},
        {"print z*z .eq. z*z, z .ne. (2,0.1)\n", "1\n__kelvo__\n0\n"},
        // What the routines give for no value, and for a product past the
        // range: an infinity, not a NaN.
        {"print q/0\n", "NaN\n"},
        {"print q*1d308*1d308\n", "Infinity\n"},
        {"print -q*1d308*1d308\n", "-Infinity\n"},
    };
    for (const Case &c : cases) {
        sent().clear();
        EXPECT_EQ(parse(c.request), c.value) << c.request;
        EXPECT_TRUE(said().empty()) << c.request;
        // gdb never folds a REAL(16) operand.
        for (const std::string &command : sent()) {
            bool names_quad = command.find("q_") != std::string::npos || command.find("z_") != std::string::npos;
            EXPECT_TRUE(!names_quad || command == "print q_\n" || command == "print z_\n") << c.request << command;
        }
    }
}

TEST_F(DoubleDoubleValues, AnAssignmentTakesTheExactResult)
{
    canned()["print q_\n"] = "$1 = {hi = 0.33333333333333331, lo = 1.8503717077085941e-17}\n";
    canned()["print (double)1.E0/3\n"] = "$1 = 0.33333333333333331\n";
    EXPECT_EQ(parse("assign qd = q*3\n"), "set var (*qd_).hi = 1\nset var (*qd_).lo = 0\n");
    EXPECT_EQ(parse("assign qd = -(q-1)\n"),
              "set var (*qd_).hi = 0.66666666666666663\nset var (*qd_).lo = 3.7007434154171889e-17\n");
    EXPECT_EQ(parse("assign qd = q-1d0/3\n"), "set var (*qd_).hi = 1.8503717077085941e-17\nset var (*qd_).lo = 0\n");
    EXPECT_TRUE(said().empty());
    // A value that is not finite is refused, as any other.
    EXPECT_EQ(parse("assign qd = q/0\n"), "");
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Cannot assign a value that is not finite"});
}

TEST_F(DoubleDoubleValues, OperationRefusals)
{
    canned()["print q_\n"] = "$1 = {hi = 0.25, lo = 0}\n";
    canned()["print d_\n"] = "$1 = 0.5\n";
    canned()["print z_\n"] = "$1 = {re = {hi = 2, lo = 0}, im = {hi = 1, lo = 0}}\n";
    struct Case {
        const char *request;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"print q + .true.\n", "Error: Invalid operand to arithmetic operator"},
        {"print 'a' * q\n", "Error: Invalid operand to arithmetic operator"},
        {"print q .lt. 'a'\n", "Error: Type mismatch in comparison"},
        {"print z .gt. z\n", "Error: Complex values have no order"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parse(c.request), "") << c.request;
        EXPECT_EQ(said(), std::vector<std::string>{c.message}) << c.request;
    }
}

TEST_F(DoubleDoubleValues, AConditionTestsTheSumOfTheParts)
{
    // A default REAL literal is a C float, a DOUBLE PRECISION one a double.
    EXPECT_EQ(parse("if q .gt. 0.5\n"), "if ((q_.hi+q_.lo)>0.5f)");
    EXPECT_EQ(parse("if q .gt. 0.5d0\n"), "if ((q_.hi+q_.lo)>0.5E0)");
    EXPECT_EQ(parse("if qd .eq. 1\n"), "if (((*qd_).hi+(*qd_).lo)==1)");
    // gdb tests a condition: an operation stays its C, in double precision.
    EXPECT_EQ(parse("if q*2 .gt. 1\n"), "if (((q_.hi+q_.lo)*2)>1)");
    EXPECT_TRUE(sent().empty());
}

} // namespace
