// assign of numeric scalars against a recording stand-in for gdb: the
// "set var" commands for each value form (a literal, a value gdb printed,
// a COMPLEX value in gdb's structure form, COMPLEX targets reached through
// a pointer); the values refused before anything is sent, checked against
// the target's kind from their text or from gdb's reply; gdb's answer to a
// "set var" (its memory error included) failing the request; a core file
// never changed.
#include "sub_requests_fixture.h"

#include "backend/conversation.h"

namespace {

using namespace names_fixture;
using namespace recording_gdb;

// gdb's answer to every "set var" in the failure tests: its memory error,
// the reply reader's switch for such lines noted as it stood then.
int keep_when_set = -1;

std::string memory_error(const std::string &command, Recorder &)
{
    if (command.compare(0, 8, "set var ") != 0) return "";
    keep_when_set = keep_memory_errors;
    return "Cannot access memory at address 0x0\n";
}

class Assign_values : public sub_requests::Sub_requests {
protected:
    void SetUp() override
    {
        Sub_requests::SetUp();
        numeric("I1", DT_INTEGER, CD_INTEGER1, 1);
        numeric("I2", DT_INTEGER, CD_INTEGER2, 2);
        numeric("I", DT_INTEGER, CD_INTEGER4, 4);
        numeric("I8", DT_INTEGER, CD_INTEGER8, 8);
        numeric("X", DT_REAL, CD_REAL4, 4);
        numeric("D", DT_REAL, CD_REAL8, 8);
        numeric("Z", DT_COMPLEX, CD_COMPLEX4, 4);
        numeric("ZD", DT_COMPLEX, CD_COMPLEX8, 8);
        numeric("C", DT_COMPLEX, CD_COMPLEX4, 4, STG_DUMMY, ATTR_DUMMY);
        numeric("ZP", DT_COMPLEX, CD_COMPLEX4, 4, STG_AUTOMATIC, ATTR_POINTER);
        recorder().canned = {
            {"print x_\n", "$1 = 1.00000002e+20\n"},
            {"print d_\n", "$2 = 1e+40\n"},
            {"print i_\n", "$3 = 299\n"},
            {"print 299+1\n", "$4 = 300\n"},
            {"print z_\n", "$5 = {re = 1.5, im = -2}\n"},
            {"print zd_\n", "$6 = {re = 1e+300, im = 0.25}\n"},
            {"print *c_\n", "$7 = {re = 0.5, im = inf}\n"},
            {"print zp_\n", "$8 = (Complex *) 0x4010\n"},
            {"print *zp_\n", "$9 = {re = 2, im = 3}\n"},
        };
        recorded().clear();
    }
    void TearDown() override
    {
        core_active = 0;
        keep_memory_errors = 0;
        Sub_requests::TearDown();
    }
    void numeric(const char *name, uint32_t type, uint32_t cdtype, int32_t kind, int storage = STG_AUTOMATIC,
                 uint32_t flags = 0)
    {
        Symbol *v = variable(name, sub_scope, storage, flags, type);
        v->cdtype = cdtype;
        v->kind = kind;
    }
};

TEST_F(Assign_values, CommandsForEachValueForm)
{
    struct Case {
        const char *line, *commands;
    };
    const Case cases[] = {
        // The ends of each INTEGER kind's range.
        {"assign i1 = 127\n", "set var i1_ = 127\n"},
        {"assign i1 = -128\n", "set var i1_ = -128\n"},
        {"assign i2 = -32768\n", "set var i2_ = -32768\n"},
        {"assign i8 = 9223372036854775807\n", "set var i8_ = 9223372036854775807\n"},
        // A COMPLEX value as gdb prints the variable: its real part for an
        // INTEGER or REAL target (the imaginary part is not held, nor
        // checked), both parts for a COMPLEX one.
        {"assign i = z\n", "set var i_ = (int)(1.5)\n"},
        {"assign i = c\n", "set var i_ = (int)(0.5)\n"},
        {"assign d = zd\n", "set var d_ = 1e+300\n"},
        {"assign zd = z\n", "set var zd_.re = 1.5\nset var zd_.im = -2\n"},
        {"assign x = zp\n", "set var x_ = 2\n"},
        // COMPLEX targets through the pointer of a dummy or a POINTER.
        {"assign c = zp\n", "set var (*c_).re = 2\nset var (*c_).im = 3\n"},
        {"assign zp = 7\n", "set var (*zp_).re = 7.0\nset var (*zp_).im = 0.0\n"},
        {"assign zp = (i, -2)\n", "set var (*zp_).re = 299\nset var (*zp_).im = -2\n"},
        {"assign d = x\n", "set var d_ = (float)1.00000002e+20\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(lines(c.line), c.commands) << c.line;
    EXPECT_EQ(said(), std::vector<std::string>{});
}

TEST_F(Assign_values, ValuesTheTargetCannotHoldAreRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char *line, *message;
    };
    const Case cases[] = {
        {"assign i1 = 128\n", "Error: Value out of range for INTEGER(1)"},
        {"assign i1 = -129\n", "Error: Value out of range for INTEGER(1)"},
        // A value gdb has computed is checked from its reply.
        {"assign i1 = i + 1\n", "Error: Value out of range for INTEGER(1)"},
        {"assign i2 = 32768\n", "Error: Value out of range for INTEGER(2)"},
        {"assign i = 2147483648\n", "Error: Value out of range for INTEGER(4)"},
        {"assign i = x\n", "Error: Value out of range for INTEGER(4)"},
        {"assign i8 = 9223372036854775808\n", "Error: Value out of range for INTEGER(8)"},
        {"assign i8 = d\n", "Error: Value out of range for INTEGER(8)"},
        {"assign x = d\n", "Error: Value out of range for REAL(4)"},
        {"assign z = zd\n", "Error: Value out of range for COMPLEX(4)"},
        // Every part is checked before the first is stored.
        {"assign zp = (1, d)\n", "Error: Value out of range for COMPLEX(4)"},
        {"assign zd = c\n", "Error: Cannot assign a value that is not finite"},
        {"assign i = c + 1\n", "Error: Complex arithmetic not available"},
    };
    for (const Case &c : cases) {
        recorder().sent.clear();
        EXPECT_EQ(lines(c.line), "") << c.line;
        EXPECT_EQ(said(), std::vector<std::string>{c.message}) << c.line;
        for (const std::string &command : recorder().sent)
            EXPECT_NE(command.compare(0, 4, "set "), 0) << c.line << command;
    }
}

TEST_F(Assign_values, GdbsAnswerToAStoreFailsTheRequest)
{
    answers().otherwise = memory_error;
    recorder().sent.clear();
    assign("assign i = 5\n");
    // The memory error reached the request, which stops at it: the value
    // is not printed as if it had been stored.
    EXPECT_EQ(sent_text(), "set var i_ = 5\n");
    EXPECT_EQ(keep_when_set, 1);
    EXPECT_EQ(keep_memory_errors, 0);
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Cannot access memory at address 0x0"});
    EXPECT_EQ(shown(), "");
    // Nothing is sent after the first part that failed.
    recorder().sent.clear();
    assign("assign z = (1, 2)\n");
    EXPECT_EQ(sent_text(), "set var z_.re = 1\n");
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Cannot access memory at address 0x0"});
}

TEST_F(Assign_values, ACoreFileIsNeverChanged)
{
    core_active = 1;
    recorder().sent.clear();
    assign("assign i = 5\n");
    assign("assign zp = 7\n");
    EXPECT_EQ(sent_text(), "");
    EXPECT_EQ(said(), (std::vector<std::string>{"Error: A core file cannot be changed",
                                                "Error: A core file cannot be changed"}));
    EXPECT_EQ(shown(), "");
}

} // namespace
