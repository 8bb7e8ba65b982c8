// The expression lexer's tokens, and the parser's gdb commands and results
// against a recording stand-in for gdb that folds "print a op b" of two
// numbers as gdb would: the precedence table, the literal forms, the
// condition texts and the messages of refused expressions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "fortran/expr_lexer.h"
#include "fortran/expr_parser.h"
#include "recording_gdb.h"

namespace {

// Feeds expression lines to the lexer and the parser and compares the outcome with expected
// strings. Lexer cases flatten the token stream into numbers and texts. Parser cases run in a
// fixture that puts a recorder in place of evaluate_exchange: print commands arrive there, fold
// works out simple arithmetic, and the "$n = value" reply goes back to the parser for its next
// command. The fixture swaps the globals evaluate_exchange and screen, so its teardown must
// restore them.
struct Lexed {
    int token;
    std::string text;
};

// The lexer works on globals: initlex takes the line, newstr is set to the start of strbuf, and
// yylex leaves a token's text in a buffer chosen by its kind. The text is copied before the next
// call can replace it.
std::vector<Lexed> lex(const char *line)
{
    std::vector<Lexed> out;
    initlex(line);
    newstr = strbuf;
    // Bounds the loop should TOK_END not come; the result then lacks the closing "0 " and the
    // comparison fails instead of hanging.
    for (int k = 0; k < 40; ++k) {
        int t = yylex();
        std::string text;
        switch (t) {
        case TOK_INTCONST: text = intext; break;
        case TOK_REALCONST: text = retext; break;
        case TOK_DBLCONST: text = dotext; break;
        case TOK_CHARCONST: text = chtext; break;
        case TOK_VAR: text = vatext; break;
        default: break;
        }
        out.push_back({t, text});
        if (t == TOK_END) break;
    }
    return out;
}

std::string describe(const std::vector<Lexed> &v)
{
    std::string s;
    for (const Lexed &l : v) s += std::to_string(l.token) + (l.text.empty() ? "" : ":" + l.text) + " ";
    return s;
}

TEST(ExpressionLexer, TokenTable)
{
    struct Case {
        const char *line;
        const char *tokens;
    };
    // A line accepted up to its newline ends in "35 0 "; a refused one reaches 0 without the 35,
    // as "x.and" does after 21:x. Dots after digits are delicate: "1.EQ.2" must split in three,
    // yet "1.e5" is one constant.
    const std::vector<Case> cases = {
        {"print x .eq. 1.5e-3\n", "50 21:x 32 2:1.5E-3 35 0 "},
        {"1D0\n", "6:1.E0 35 0 "},
        {"1.0d0\n", "6:1.0E0 35 0 "},
        {"1.EQ.2\n", "1:1 32 1:2 35 0 "},
        {"1.e5 1.E+5 .5 1.\n", "2:1.E5 2:1.E+5 2:.5 2:1. 35 0 "},
        {"x.lt.y\n", "21:x 25 21:y 35 0 "},
        {".neq. .ne. /= .t. .F. .TRUE. .false.\n", "40 40 40 36 37 36 37 35 0 "},
        {".and. .OR. .Not. .eqv. .NEQV. .le. .ge. .gt.\n", "42 43 41 44 45 24 26 27 35 0 "},
        {"'it''s'\n", "3:it's 35 0 "},
        {"'''' \"say \"\"hi\"\"\" 'a\"\"b' \"x''y\"\n", "3:' 3:say \"hi\" 3:a\"\"b 3:x''y 35 0 "},
        {"'' 'a'''\n", "3 3:a' 35 0 "},
        {"'it'' \n", "0 "},
        {"\"a,b\" 'x\\'y'\n", "3:a,b 3:x\\'y 35 0 "},
        {"main`sub`x printer iflag PRINT if assign\n", "21:main`sub`x 21:printer 21:iflag 21:PRINT 52 51 35 0 "},
        {"** //\n", "31 31 30 30 35 0 "},
        {"a%b(1:2,:) <= >= < > == = -+\n", "21:a 46 21:b 33 1:1 39 1:2 38 39 34 24 26 25 27 32 32 29 28 35 0 "},
        {"x.and\n", "21:x 0 "},
        {"'abc\n", "0 "},
        {"1.D0\n", "1:1 0 "},
        {"1e5e6\n", "0 "},
        {"#\n", "0 "},
    };
    for (const Case &c : cases) EXPECT_EQ(describe(lex(c.line)), c.tokens) << c.line;
}

TEST(ExpressionLexer, LongTokenIsRefusedNotOverrun)
{
    std::string name(150, 'a');
    EXPECT_EQ(describe(lex((name + "\n").c_str())), "0 ");
    std::string line(400, 'b');
    EXPECT_EQ(initlex((line + "\n").c_str()), 0);
}

// gdb as the expression parser sees it: every command is recorded and
// answered by its canned reply, or else, for "print N" and "print A op B"
// of numbers, "$n = value".
using namespace recording_gdb;

// The value of "a op b" (numbers, either possibly parenthesised and
// negative, cast to float or double or with a float suffix), written as
// gdb writes it.
bool fold(std::string e, std::string &value)
{
    // Reads one operand and moves at past it. The flag real is set but not cleared here, so 7.0/2
    // stays a real division although its second operand is an integer.
    auto number = [&](size_t &at, double &v, bool &real) {
        for (const char *cast : {"(float)", "(double)"})
            if (e.compare(at, std::strlen(cast), cast) == 0) {
                at += std::strlen(cast);
                real = true;
            }
        bool paren = at < e.size() && e[at] == '(';
        if (paren) ++at;
        char *end = nullptr;
        v = std::strtod(e.c_str() + at, &end);
        if (end == e.c_str() + at) return false;
        std::string t(e.c_str() + at, static_cast<const char *>(end));
        real = real || t.find_first_of(".eE") != std::string::npos;
        at = size_t(end - e.c_str());
        // strtod stops before a float suffix, so it is skipped by hand, but only once real is set:
        // "1.5f" folds, "5f" does not.
        if (at < e.size() && e[at] == 'f' && real) ++at;
        if (paren) {
            if (at >= e.size() || e[at] != ')') return false;
            ++at;
        }
        return true;
    };
    size_t at = 0;
    double a = 0, b = 0;
    bool real = false;
    bool neg = !e.empty() && e[0] == '!';
    if (neg) at = 1;
    if (!number(at, a, real)) return false;
    if (neg) {
        value = a == 0 ? "1" : "0";
        return at == e.size();
    }
    if (at == e.size()) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", a);
        value = buffer;
        return true;
    }
    std::string op;
    // A minus is not taken as an operator's second character, because there it is the sign of the
    // next operand: "2--3" reads as 2, - and -3, giving 5.
    while (at < e.size() && std::strchr("+-*/=!<>&|", e[at]) != nullptr && op.size() < 2 &&
           !(op.size() == 1 && e[at] == '-'))
        op += e[at++];
    if (!number(at, b, real) || at != e.size()) return false;
    double r;
    // Without a real operand, division goes through long and truncates as in C: 7/2 gives 3, so
    // "print 7/2*2" ends as 3*2, which is 6.
    if (op == "+") r = a + b;
    else if (op == "-") r = a - b;
    else if (op == "*") r = a * b;
    else if (op == "/") r = real ? a / b : double(long(a) / long(b));
    else if (op == "==") r = a == b;
    else if (op == "!=") r = a != b;
    else if (op == "<") r = a < b;
    else if (op == "<=") r = a <= b;
    else if (op == ">") r = a > b;
    else if (op == ">=") r = a >= b;
    else if (op == "&&") r = a != 0 && b != 0;
    else if (op == "||") r = a != 0 || b != 0;
    else return false;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", r);
    value = buffer;
    return true;
}

// "$n = value" for a "print" of numbers, "" for other commands.
std::string folded(const std::string &command, Recorder &r)
{
    std::string value;
    // Drops "print " and the final newline, so "print 3*4\n" passes "3*4" to fold. The counter
    // advances only when fold succeeds, so other commands use up no number.
    if (command.compare(0, 6, "print ") == 0 && fold(command.substr(6, command.size() - 7), value))
        return "$" + std::to_string(++r.counter) + " = " + value + "\n";
    return "";
}

class Expressions : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = record_evaluations(Match::whole, folded);
        captured = std::tmpfile();
        saved_screen = screen;
        screen = captured;
    }
    void TearDown() override
    {
        evaluate_exchange = saved;
        // The global is pointed back before the file is closed, so that screen is not left holding
        // a closed stream.
        screen = saved_screen;
        std::fclose(captured);
    }
    // The result lines of a parse, joined.
    std::string parse(const char *line) { return parse_lines(line); }
    std::string sent() { return sent_text(); }
    Frame_exchange saved;
    FILE *captured;
    FILE *saved_screen;
};

TEST_F(Expressions, PrecedenceTable)
{
    struct Case {
        const char *line;
        const char *result;
    };
    // Values are chosen to expose wrong grouping: 10-4-3 is 3, where grouping from the right would
    // give 9, and 24/4/2 is 3 rather than 12. Items of a comma list are separated by a __kelvo__
    // line.
    const std::vector<Case> cases = {
        {"print 2+3*4\n", "14\n"},
        {"print 2*3+4\n", "10\n"},
        {"print 10-4-3\n", "3\n"},
        {"print 24/4/2\n", "3\n"},
        {"print 7/2*2\n", "6\n"},
        {"print -2*3\n", "-6\n"},
        {"print 2--3\n", "5\n"},
        {"print (2+3)*4\n", "20\n"},
        {"print 1+2 .eq. 3\n", "1\n"},
        {"print 2 .lt. 1+2\n", "1\n"},
        {"print 2 .eq. 2.5\n", "0\n"},
        {"print .not. 1 .gt. 2\n", "1\n"},
        {"print .true. .or. .false. .and. .false.\n", "1\n"},
        {"print .false. .and. .true. .or. .true.\n", "1\n"},
        {"print .true. .eqv. .false. .or. .true.\n", "1\n"},
        {"print .false. .neqv. 1 .lt. 2\n", "1\n"},
        {"print .not. .true. .and. .false.\n", "0\n"},
        {"print 1, 2+2, 3\n", "1\n__kelvo__\n4\n__kelvo__\n3\n"},
        {"print 'a,b', 5\n", "a,b\n__kelvo__\n5\n"},
        {"print (1.0,2.0)\n", "(1,2)\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(parse(c.line), c.result) << c.line << sent();
}

TEST_F(Expressions, FoldsTheTighterOperationFirst)
{
    // The product goes out first and its reply, 12, becomes an operand of the second command, so
    // the recorded order shows which operation was reduced first.
    EXPECT_EQ(parse("print 2+3*4\n"), "14\n");
    EXPECT_EQ(sent(), "print 3*4\nprint 2+12\n");
    recorder().sent.clear();
    EXPECT_EQ(parse("print 5\n"), "5\n");
    EXPECT_EQ(parse("print 'x'\n"), "x\n");
    EXPECT_EQ(sent(), "");
    // A default REAL literal is a C float for gdb.
    EXPECT_EQ(parse("print 1.5\n"), "1.5\n");
    EXPECT_EQ(sent(), "print 1.5f\n");
}

TEST_F(Expressions, ConditionsKeepTheFortranGrouping)
{
    struct Case {
        const char *line;
        const char *result;
    };
    // Explicit parentheses stop C precedence from regrouping the condition. In the last row, one
    // pair around -1 comes from the unary minus and the other from the source line.
    const std::vector<Case> cases = {
        {"if 3 .gt. 2\n", "if (3>2)"},
        {"if 1+2*3 .eq. 7 .and. .not. 1 .lt. 0\n", "if (((1+(2*3))==7)&&(!(1<0)))"},
        {"if .true. .eqv. .false. .or. .true.\n", "if (1==(0||1))"},
        {"if -2 .lt. 1-(-1)\n", "if ((-2)<(1-((-1))))"},
    };
    for (const Case &c : cases) EXPECT_EQ(parse(c.line), c.result) << c.line;
    EXPECT_EQ(sent(), "");
}

TEST_F(Expressions, RefusedExpressions)
{
    const std::vector<const char *> lines = {
        "print\n",              "print 1+\n",           "print 1 2\n",          "print .true.+1\n",
        "print 'a'*2\n",        "print .not. 3\n",      "if 1+2\n",             "print (1.0,2.0)+1\n",
        "print 1 .and. 2\n",    "print 'a' .eq. 1\n",   "print ((1)\n",          "print 1)\n",
    };
    for (const char *l : lines) EXPECT_EQ(parse(l), "") << l;
}

TEST_F(Expressions, GdbErrorsFailTheItem)
{
    // The canned command has to match the whole text sent, including the newline and the f that
    // the parser appends to 1.5. Its error reply then stands in for the folded answer.
    recorder().canned.push_back({"print 1.5f\n", "Invalid number \"1.5f\".\n"});
    EXPECT_EQ(parse("print 1.5\n"), "");
}

TEST(ExpressionCase, UpperCaseOutsideLiterals)
{
    // The text is changed in place, hence a writable array. Each literal holds the other kind of
    // quote, which must not end it.
    char text[] = "a + 'b\"c' + \"d'e\" + f\n";
    expr_to_upper(text);
    EXPECT_STREQ(text, "A + 'b\"c' + \"d'e\" + F\n");
}

TEST(DoubleDouble, FormsByMagnitude)
{
    EXPECT_EQ(ddrtostr_s(100.0, 0.0), "100.00000000000000000000000000");
    EXPECT_EQ(ddrtostr_s(1.0, 0.0), "1.00000000000000000000000000");
    EXPECT_EQ(ddrtostr_s(100.0, 1e-30).find('E') != std::string::npos, true);
    EXPECT_EQ(ddrtostr_s(-1000.0, 0.0).find('E') != std::string::npos, true);
}

} // namespace

// Declared outside the unnamed namespaces, since inside one it would have internal linkage and
// name a different function from the fuzz entry point.
int expression_fuzz_one(const uint8_t *data, size_t size);

namespace {

TEST(ExpressionFuzz, SeedsReplay)
{
    int n = 0;
    for (const auto &entry : std::filesystem::directory_iterator(KELVO_FUZZ_DIR "/expression_corpus")) {
        std::string path = entry.path().string();
        FILE *f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        std::string data;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, got);
        std::fclose(f);
        expression_fuzz_one(reinterpret_cast<const uint8_t *>(data.data()), data.size());
        ++n;
    }
    // Without this floor, a directory with no seeds would pass.
    EXPECT_GE(n, 3);
}

} // namespace
