// The derived-type printer and the component array addressing against a
// recording stand-in for gdb: the C texts of element references (fixed,
// descriptor, extension and pointer parts), the range cache, section walks
// in array element order, the exact indentation of structures, pointer
// states, and the requests refused with a message instead of ending the
// program.  The symbols come from the debug information of a small
// program, read as kelvo reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "core/arrayinfo.h"
#include "core/type_codes.h"
#include "fortran/expr_parser.h"
#include "fortran/names.h"
#include "loaded_program_fixture.h"
#include "printers/component_ranges.h"
#include "printers/derived_values.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "recording_gdb.h"
#include "symbol_fixtures.h"
#include "symbols/scopes.h"

namespace {

// Program DERIVED: T(I, R, L); U(K, C of T); H with a fixed A(10), a fixed
// B(2,3), a POINTER P(:), an ALLOCATABLE Q(:), S, Z, a POINTER IP, a
// POINTER PT and an ALLOCATABLE AT of T, and TA(3) of T; E extends T.
const char *const program_info = R"(VN 0 0 4 0 0 0
PROC DERIVED 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0
TYPE T 0 0 0 12
  I  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0
  R  4 0 0 0 0 0 0 0  2 4 4 0 0 0 0 0 0 0 0 0
  L  8 0 0 0 0 0 0 0  4 4 7 0 0 0 0 0 0 0 0 0
ENDTYPE
TYPE U 0 0 0 16
  K  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0
  C  4 0 0 0 0 0 0 0  7 T 0 0 0 0 0 0 0 0 0 0
ENDTYPE
TYPE H 0 0 0 240
  A  0 0 0 0 0 0 0 0  2 4 4 0 0 1 0 0 0 (1 1 10 1 1 1 10),0 0 0
  B  40 0 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (2 1 6 1 1 1 2 1 1 1 3),0 0 0
  P  64 0 0 0 0 0 0 0  2 4 4 0 0 1 0 20 0 (1 8 -1 5 3 1 0),0 0 0
  Q  104 0 0 0 0 0 0 0  2 4 4 0 0 1 0 400 0 (1 8 -1 5 3 1 0),0 0 0
  S  144 0 0 0 0 0 0 0  3 1 a 5 0 0 0 0 0 0 0 0
  Z  152 0 0 0 0 0 0 0  5 4 8 0 0 0 0 0 0 0 0 0
  IP  160 0 0 0 0 0 0 0  1 4 3 0 0 0 0 20 0 0 0 0
  PT  168 0 0 0 0 0 0 0  7 T 0 0 0 0 0 20 0 0 0 0
  AT  176 0 0 0 0 0 0 0  7 T 0 0 0 0 0 400 0 0 0 0
  TA  184 0 0 0 0 0 0 0  7 T 0 0 0 1 0 0 0 (1 1 3 1 1 1 3),0 0 0
ENDTYPE
TYPE E 0 64 0 16
(T)
  K  12 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0
ENDTYPE
TYPE Q 0 0 0 48
  QR  0 0 0 0 0 0 0 0  2 16 f 0 0 0 0 0 0 0 0 0
  QZ  16 0 0 0 0 0 0 0  5 16 10 0 0 0 0 0 0 0 0 0
  I1  48 0 0 0 0 0 0 0  1 1 1 0 0 0 0 0 0 0 0 0
ENDTYPE
VAR QV 2   7 Q 0 0 0 0 0 0 0 0 0
VAR X 2   7 T 0 0 0 0 0 0 0 0 0
VAR Y 2   7 U 0 0 0 0 0 0 0 0 0
VAR H1 2   7 H 0 0 0 0 0 0 0 0 0
VAR E1 2   7 E 0 0 0 0 0 0 0 0 0
VAR ARR 2   7 T 0 0 1 0 0 0 (1 1 3 1 1 1 3),0 0 0
VAR N 2   1 4 3 0 0 0 0 0 0 0 0
VAR HS 2   7 H 0 0 1 0 0 0 (1 1 2 1 1 1 2),0 0 0
ENDPROC
END
)";

// gdb as the printer sees it: every command is recorded; replies come from
// the canned table, "$n = 1" for any other "print".
using namespace recording_gdb;

// Replies carry a fresh history number from the recorder's counter, as gdb's would, so the text
// before "= 1" differs from one question to the next and the parser must not depend on it.
std::string print_one(const std::string &command, Recorder &r)
{
    // A command such as "call" gets an empty reply here and leaves the counter alone. A test that
    // prints a CHARACTER value therefore has to supply its own canned reply.
    return command.compare(0, 6, "print ") == 0 ? "$" + std::to_string(++r.counter) + " = 1\n" : "";
}

using loaded_program::Loaded_program;
using symbol_fixtures::Information_directory;

// The fixture loads program DERIVED for each test and cans the two descriptors that most requests
// meet. A test changes gdb's view of a variable by canning the same command again, since the last
// reply stored for a command wins.
class Derived : public Loaded_program {
protected:
    Derived() : Loaded_program({"derived", program_info, "DERIVED", print_one}) {}
    void SetUp() override
    {
        Loaded_program::SetUp();
        // A fatal failure inside the base SetUp only leaves that function, so it has to be tested
        // here before the recorder is set up for a program that did not load.
        if (HasFatalFailure()) return;
        // The descriptors of H1%P (REAL, 1:5) and H1%Q (REAL, 0:2).
        canned("print h1_.p_.addr\n", "$1 = (Pointer) 0x4c6010 <pdata_> \"\"\n");
        // With multiplier 4 and offset -4, element i lies at addr + i*4 - 4: element 1 at addr
        // itself, element 5 at addr + 16. The upper bound is never asked for; it follows as 1 + 5
        // - 1 = 5.
        canned("print h1_.p_.offset\n", "$2 = -4\n");
        canned("print h1_.p_.dim[0].extent\n", "$3 = 5\n");
        canned("print h1_.p_.dim[0].mult\n", "$4 = 4\n");
        canned("print h1_.p_.dim[0].lower\n", "$5 = 1\n");
        // A zero address alone marks Q as unallocated, so no bounds are canned for it.
        canned("print h1_.q_.addr\n", "$6 = (Pointer) 0x0\n");
    }
    // Commands are matched with their closing newline, so the key given here must end in one too.
    static void canned(const std::string &command, const std::string &reply) { recorder().canned[command] = reply; }
    // The result lines of a parse, joined.
    static std::string parse(const char *line)
    {
        // Clearing first makes sent() and count_sent() describe the latest request only. Canned
        // replies and the reply counter carry over from one parse to the next.
        recorder().sent.clear();
        return parse_lines(line);
    }
    static std::string sent() { return sent_text(); }
    static size_t count_sent(const std::string &command)
    {
        size_t n = 0;
        for (const std::string &c : recorder().sent) n += c == command;
        return n;
    }
};

// Only the last command of each request is compared, because a descriptor array first asks for its
// address and bounds and the element itself comes last.
TEST_F(Derived, ElementReferencesBecomeCTexts)
{
    struct Case {
        const char *line;
        const char *last_command;
    };
    // Subscripts stay unfolded in the C text. For h1%b(2,3), with extents 2 and 3, the index is 2
    // + 3*2 - 3 = 5, the last of six elements in column order; the -3 takes away the lower bounds,
    // 1*1 + 1*2. For h1%p(3) the sum is in bytes, 3*4 - 4 = 8, so the descriptor's address is used
    // as it is and cast only afterwards. A component inherited by E is reached through the parent
    // member t_.
    const std::vector<Case> cases = {
        {"print h1%a(2)\n", "print h1_.a_[2+-1]\n"},
        {"print h1%b(2,3)\n", "print h1_.b_[2+(3*2)+-3]\n"},
        {"print h1%p(3)\n", "print (*((Real  *)(h1_.p_.addr+(3*4)+-4)))\n"},
        {"print h1%ta(2)%i\n", "print h1_.ta_[2+-1].i_\n"},
        {"print arr(3)%r\n", "print arr_[3+-1].r_\n"},
        {"print e1%i\n", "print e1_.t_.i_\n"},
        {"print e1%k\n", "print e1_.k_\n"},
        {"print h1%pt%i\n", "print h1_.pt_->i_\n"},
        {"print y%c%l\n", "print y_.c_.l_\n"},
        {"print h1%ip\n", "print *h1_.ip_\n"},
        {"print h1%s\n", "call __ZUNf90_pschar(\"S\",h1_.s_,5)\n"},
        {"print hs(2)%a(3)\n", "print hs_[2+-1].a_[3+-1]\n"},
        {"print hs(2)%ta(3)%l\n", "print hs_[2+-1].ta_[3+-1].l_\n"},
    };
    canned("call __ZUNf90_pschar(\"S\",h1_.s_,5)\n", "S = 'hello'\n");
    for (const Case &c : cases) {
        parse(c.line);
        // This has to be fatal: back() on an empty vector is undefined.
        ASSERT_FALSE(recorder().sent.empty()) << c.line;
        EXPECT_EQ(recorder().sent.back(), c.last_command) << c.line << sent();
        EXPECT_EQ(messages(), "") << c.line;
    }
}

// Questions to the debugger are counted as well as results, since walking an array must not ask
// for its bounds again at each element.
TEST_F(Derived, DescriptorBoundsAreAskedOnceInBatches)
{
    EXPECT_EQ(parse("print h1%p\n"), "H1%P(1) = 1\nH1%P(2) = 1\nH1%P(3) = 1\nH1%P(4) = 1\nH1%P(5) = 1\n");
    // The address, the offset and three questions per dimension, once; then
    // one question per element.
    EXPECT_EQ(count_sent("print h1_.p_.addr\n"), 1u);
    EXPECT_EQ(count_sent("print h1_.p_.offset\n"), 1u);
    EXPECT_EQ(count_sent("print h1_.p_.dim[0].extent\n"), 1u);
    // The first five are address, offset, extent, multiplier and lower bound; the other five are
    // the elements 1 to 5.
    EXPECT_EQ(recorder().sent.size(), 5u + 5u);
    EXPECT_EQ(recorder().sent.back(), "print (*((Real  *)(h1_.p_.addr+(5*4)+-4)))\n");
    // A fixed array asks nothing but its elements.
    parse("print h1%a(9:10)\n");
    // The bounds 1:10 come from the symbols, so the two elements are the only traffic: 9 - 1 = 8
    // and 10 - 1 = 9 as C indexes.
    EXPECT_EQ(sent(), "print h1_.a_[9+-1]\nprint h1_.a_[10+-1]\n");
    // The array part is walked with the rest of the path after it.
    EXPECT_EQ(parse("print hs(1:2)%a(3)\n"), "HS(1)%A(3) = 1\nHS(2)%A(3) = 1\n");
    EXPECT_EQ(sent(), "print hs_[1+-1].a_[3+-1]\nprint hs_[2+-1].a_[3+-1]\n");
}

TEST_F(Derived, RangeCacheServesASecondReferenceToTheSameArray)
{
    // An element of a descriptor array: its bounds, then the element.
    parse("print h1%p(3)\n");
    // Five descriptor questions and one for the element.
    EXPECT_EQ(recorder().sent.size(), 6u);
    // Within one item the cache answers.
    clear_range_cache();
    bool unset = false;
    std::vector<Symbol *> parents;
    char h1[] = "H1";
    Symbol *v = identify_var(h1);
    ASSERT_NE(v, nullptr);
    Symbol *p = find_component(v->type, "P", parents);
    ASSERT_NE(p, nullptr);
    recorder().sent.clear();
    // The two calls differ only in the subscript text. They must give the same object, which shows
    // that an entry belongs to the array's C expression and not to the element asked for.
    const Range *r1 = get_range("(2)", "h1_.p_", p, unset);
    const Range *r2 = get_range("(4)", "h1_.p_", p, unset);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1, r2);
    // Five questions for both calls together: the second one was answered without gdb.
    EXPECT_EQ(recorder().sent.size(), 5u);
    EXPECT_EQ(range_cache_entries(), 1u);
    EXPECT_EQ(r1->offset, -4);
    ASSERT_EQ(r1->dims.size(), 1u);
    EXPECT_EQ(r1->dims[0].lower, 1);
    // Derived from the replies as lower + extent - 1, here 1 + 5 - 1.
    EXPECT_EQ(r1->dims[0].upper, 5);
    EXPECT_EQ(r1->dims[0].mult, 4);
    // The cache is reached through free functions and not through the fixture, so it is emptied
    // here to leave nothing of this test's symbols for a later one. r1 and r2 are not used after
    // this.
    clear_range_cache();
}

// A walk is set up by subexpr_to_sspec or warray_to_sspec and then drained with spec_next, which
// writes one complete subscript text per call and returns false at the end. spec_next is given no
// handle to the walk, so there is one current walk at a time and each setup replaces it.
TEST_F(Derived, SectionWalksInArrayElementOrder)
{
    Range r;
    // A dimension is lower bound, upper bound, multiplier and whether the upper bound is known.
    r.dims = {{1, 5, 1, true}};
    struct Case {
        const char *spec;
        const char *texts;
    };
    // The last number of a section is its stride. SEC_FIXED gives both bounds before it,
    // SEC_FIXEDLOW only the lower, SEC_FIXEDUP only the upper, and SEC_DEFAULT takes both from the
    // array: stride 3 over 1:5 visits 1 and 4. A section whose lower bound is above its upper one
    // is accepted and visits nothing.
    const std::vector<Case> one = {
        {"(SEC_FIXED,1,5,2)", "(1)(3)(5)"},
        {"(SEC_FIXED,2,5,2)", "(2)(4)"},
        {"(SEC_FIXEDLOW,4,1)", "(4)(5)"},
        {"(SEC_FIXEDUP,2,1)", "(1)(2)"},
        {"(SEC_DEFAULT,3)", "(1)(4)"},
        {"(SEC_FIXED,4,2,1)", ""},
        {"(3)", "(3)"},
    };
    for (const Case &c : one) {
        ASSERT_TRUE(subexpr_to_sspec(c.spec, r)) << c.spec;
        std::string all, s;
        while (spec_next(s)) all += s;
        EXPECT_EQ(all, c.texts) << c.spec;
    }
    Range two;
    // The second multiplier, 2, is the extent of the first dimension.
    two.dims = {{1, 2, 1, true}, {1, 3, 2, true}};
    ASSERT_TRUE(warray_to_sspec(two));
    std::string all, s;
    while (spec_next(s)) all += s;
    // The first subscript varies fastest, which is Fortran's array element order.
    EXPECT_EQ(all, "(1,1)(2,1)(1,2)(2,2)(1,3)(2,3)");
    // A plain subscript stays put while the section beside it moves: the second dimension takes 1
    // and 3.
    ASSERT_TRUE(subexpr_to_sspec("(2,SEC_FIXED,1,3,2)", two));
    all.clear();
    while (spec_next(s)) all += s;
    EXPECT_EQ(all, "(2,1)(2,3)");
    // A finished walk stays finished; asking again does not start it over.
    EXPECT_FALSE(spec_next(s));
    EXPECT_EQ(messages(), "");
}

// Refusals happen when the walk is set up, before any element is visited, so a bad subscript
// cannot leave half an array printed.
TEST_F(Derived, SectionWalksRefuseWhatTheyCannotWalk)
{
    Range r;
    // The false marks the upper bound of dimension 2 as unknown, although a number stands in its
    // place. It matters only to a request that needs that bound.
    r.dims = {{1, 5, 1, true}, {1, 2, 5, false}};
    struct Case {
        const char *spec;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"(SEC_FIXED,N,5,1,1)", "Section subscripts must be integer values"},
        {"(SEC_FIXED,1,6,1,1)", "Subscript 1 (6) is out of range (1:5)"},
        {"(SEC_FIXED,0,5,1,1)", "Subscript 1 (0) is out of range (1:5)"},
        {"(2,SEC_DEFAULT,1)", "Upper bound of dimension 2 unknown"},
        {"(2)", "Not enough subscripts"},
        {"(SEC_OTHER,1,2)", "Unknown section form SEC_OTHER"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(subexpr_to_sspec(c.spec, r)) << c.spec;
        EXPECT_NE(messages().find(c.message), std::string::npos) << c.spec;
    }
    // A whole array needs the upper bound of each dimension, so one unknown bound refuses it.
    EXPECT_FALSE(warray_to_sspec(r));
    EXPECT_NE(messages().find("Upper bound of dimension 2 unknown"), std::string::npos);
    // A section of 1:10:3 over 1:10 visits 10 at most: within the bounds.
    Range ten;
    ten.dims = {{1, 10, 1, true}};
    // The upper bound 11 is above 10, yet stride 3 visits 1, 4, 7 and 10. The check is on the last
    // element visited, not on the bound as written; that is why 1 to 6 with stride 1 was refused
    // over 1:5.
    EXPECT_TRUE(subexpr_to_sspec("(SEC_FIXED,1,11,3)", ten));
    // This can be empty only because reading messages() also clears them: the refusals above have
    // already been taken.
    EXPECT_EQ(messages(), "");
}

// The closing parenthesis stands under the type name and the components two columns further in. "X
// = " is 4 wide, giving 4 and 6; "ARR(1) = " is 9 wide, giving 9 and 11. A nested structure closes
// at its own component's column and indents its components two more.
TEST_F(Derived, StructuresAreIndentedAfterTheirOpeningLine)
{
    canned("print x_.i_\n", "$1 = 1\n");
    canned("print x_.r_\n", "$2 = 2.5\n");
    canned("print x_.l_\n", "$3 = 0\n");
    EXPECT_EQ(parse("print x\n"), "X = T(\n"
                                  "      I = 1\n"
                                  "      R = 2.5\n"
                                  "      L = .FALSE.\n"
                                  "    )\n");
    canned("print y_.c_.l_\n", "$4 = 1\n");
    EXPECT_EQ(parse("print y\n"), "Y = U(\n"
                                  "      K = 1\n"
                                  "      C = T(\n"
                                  "        I = 1\n"
                                  "        R = 1\n"
                                  "        L = .TRUE.\n"
                                  "      )\n"
                                  "    )\n");
    EXPECT_EQ(parse("print arr(1:2)\n"), "ARR(1) = T(\n"
                                         "           I = 1\n"
                                         "           R = 1\n"
                                         "           L = .TRUE.\n"
                                         "         )\n"
                                         "ARR(2) = T(\n"
                                         "           I = 1\n"
                                         "           R = 1\n"
                                         "           L = .TRUE.\n"
                                         "         )\n");
    // Array components are not expanded; states take one line.
    canned("print h1_.z_\n", "$5 = {re = 1.5, im = -2}\n");
    // The plain print of S is given no value, so the text can come only from the call that prints
    // a CHARACTER.
    canned("print h1_.s_\n", "");
    canned("call __ZUNf90_pschar(\"S\",h1_.s_,5)\n", "S = 'hello'\n");
    // The state depends on the address and the attribute together. Zero is a null pointer for the
    // POINTER IP but an undefined component for the ALLOCATABLE AT, and all ones is an undefined
    // pointer for PT.
    canned("print h1_.ip_\n", "$6 = (Integer *) 0x0\n");
    canned("print h1_.pt_\n", "$7 = (struct derived_DT_t *) 0xffffffff\n");
    canned("print h1_.at_\n", "$8 = (struct derived_DT_t *) 0x0\n");
    EXPECT_EQ(parse("print h1\n"), "H1 = H(\n"
                                   "       A = <array>\n"
                                   "       B = <array>\n"
                                   "       P = <array>\n"
                                   "       Q = <array>\n"
                                   "       S = 'hello'\n"
                                   "       Z = (1.5,-2)\n"
                                   "       IP = <null pointer>\n"
                                   "       PT = <undefined pointer>\n"
                                   "       AT = <undefined allocatable component>\n"
                                   "       TA = <derived type array>\n"
                                   "     )\n");
    // The parent's components come first, through the parent structure.
    EXPECT_EQ(parse("print e1\n"), "E1 = E(\n"
                                   "       I = 1\n"
                                   "       R = 1\n"
                                   "       L = .TRUE.\n"
                                   "       K = 1\n"
                                   "     )\n");
    // L is inherited, so it is asked once through the parent member t_ and not as a member of e1_
    // itself.
    EXPECT_EQ(count_sent("print e1_.t_.l_\n"), 1u);
    EXPECT_EQ(messages(), "");
}

TEST_F(Derived, DoubleDoubleAndOneByteComponents)
{
    canned("print qv_.qr_\n", "$1 = {hi = 1.5, lo = 0}\n");
    canned("print qv_.qz_\n", "$2 = {re = {hi = 1, lo = 0}, im = {hi = -2, lo = 0}}\n");
    // The cast to int matters: gdb writes a one-byte integer as a number followed by a character,
    // which is not a plain value.
    canned("print (int)qv_.i1_\n", "$3 = -5\n");
    EXPECT_EQ(parse("print qv\n"), "QV = Q(\n"
                                   "       QR = 1.50000000000000000000000000\n"
                                   "       QZ = (1.00000000000000000000000000,-2.00000000000000000000000000)\n"
                                   "       I1 = -5\n"
                                   "     )\n");
    // gdb's forms of a NaN and an infinity do not end the program.
    canned("print qv_.qr_\n", "$4 = {hi = nan(0x8000000000000), lo = 0}\n");
    canned("print qv_.qz_\n", "$5 = {re = {hi = inf, lo = 0}, im = {hi = -inf, lo = 0}}\n");
    // The text printed is left open here. What is held is that the request returns and gives no
    // message.
    parse("print qv\n");
    EXPECT_EQ(messages(), "");
}

TEST_F(Derived, UnsetArraysAndPointersPrintTheirStates)
{
    // Rests on the zero address canned in SetUp.
    EXPECT_EQ(parse("print h1%q\n"), "H1%Q = <undefined allocatable component>\n");
    // gdb may add an error text after an address it cannot read. The address must still be
    // recognised, and it decides the state before any bound is asked for.
    canned("print h1_.p_.addr\n", "$1 = (Pointer) 0xffffffff <error: Cannot access memory at address 0xffffffff>\n");
    EXPECT_EQ(parse("print h1%p\n"), "H1%P = <undefined pointer>\n");
    canned("print h1_.pt_\n", "$2 = (struct derived_DT_t *) 0x0\n");
    EXPECT_EQ(parse("print h1%pt\n"), "H1%PT = <null pointer>\n");
    // A path through it gives the state of the pointer, asking nothing more.
    EXPECT_EQ(parse("print h1%pt%i\n"), "H1%PT = <null pointer>\n");
    // sent() covers the last request only, the path h1%pt%i.
    EXPECT_EQ(sent(), "print h1_.pt_\n");
    canned("print h1_.at_\n", "$3 = (struct derived_DT_t *) 0x0\n");
    EXPECT_EQ(parse("print h1%at%r\n"), "H1%AT = <undefined allocatable component>\n");
    EXPECT_EQ(messages(), "");
}

TEST_F(Derived, RequestsRefusedWithAMessage)
{
    struct Case {
        const char *line;
        const char *message;
    };
    // Most of these are settled from the symbols alone. h1%q(1) is the one that depends on gdb,
    // through the zero address canned in SetUp. Two array parts in one path are refused whether
    // they are whole arrays, as in hs%a, or sections.
    const std::vector<Case> cases = {
        {"print h1%a(11)\n", "Error: Subscript 1 (11) is out of range (1:10)"},
        {"print h1%b(1,4)\n", "Error: Subscript 2 (4) is out of range (1:3)"},
        {"print h1%b(1)\n", "Error: Not enough subscripts"},
        {"print h1%q(1)\n", "Error: Part of array expression references an unallocated object"},
        {"print x%nosuch\n", "Error: Component NOSUCH not found"},
        {"print x%i(2)\n", "Error: I is a scalar component, not an array"},
        {"print h1%a%i\n", "Error: Cannot get component of non-derived component A"},
        {"print n%i\n", "Error: Cannot get components from non-derived type n"},
        {"print x(1)%i\n", "Error: X is scalar, not an array"},
        {"print arr%ta\n", "Error: Component TA not found"},
        {"print hs%a\n", "Error: Only one part-ref is permitted to be an array"},
        {"print hs(1:2)%ta(1:2)\n", "Error: Only one part-ref is permitted to be an array"},
        {"assign h1%a = 1\n", "Error: Only simple scalar expressions may be assigned/used in if"},
        {"if x .eqv. x\n", "Error: Only simple scalar expressions may be assigned/used in if"},
        {"if h1%a(1:2) .gt. 1\n", "Error: Only simple scalar expressions may be assigned/used in if"},
    };
    for (const Case &c : cases) {
        // A refused request must give no result line at all, not a partial one.
        EXPECT_EQ(parse(c.line), "") << c.line;
        EXPECT_NE(messages().find(c.message), std::string::npos) << c.line;
    }
    // gdb's answers that are not one value line.
    canned("print x_.i_\n", "$1 = 1\n$2 = 2\n");
    // Two value lines for one scalar cannot be assigned to it, so neither is taken.
    EXPECT_EQ(parse("print x%i\n"), "");
    EXPECT_NE(messages().find("The value of X%I takes more than one line"), std::string::npos);
    canned("print x_.i_\n", "No symbol \"x_\" in current context.\n");
    // The first component already fails, and the whole structure is dropped with it, its opening
    // line included.
    EXPECT_EQ(parse("print x\n"), "");
    EXPECT_NE(messages().find("No symbol"), std::string::npos);
}

// The loaded symbols are altered in place to reach types and ranks the program text does not have.
// Each field is saved before and put back after, because the later requests of the test read the
// same symbols.
TEST_F(Derived, TypesWithoutACNameAndHighRanksAreRefused)
{
    char h1[] = "H1";
    Symbol *v = identify_var(h1);
    ASSERT_NE(v, nullptr);
    std::vector<Symbol *> parents;
    Symbol *p = find_component(v->type, "P", parents);
    ASSERT_NE(p, nullptr);
    uint32_t cdtype = p->cdtype;
    p->cdtype = CD_HREAL;
    // An element of a descriptor array is reached through a cast to a pointer to its C type, so a
    // type with no C name cannot be addressed.
    EXPECT_EQ(parse("print h1%p(1)\n"), "");
    EXPECT_NE(messages().find("Unknown data type (cdtype=17,kind=4)"), std::string::npos);
    p->cdtype = cdtype;
    // A CHARACTER element of a descriptor is printed from its address.
    uint32_t type = p->type;
    int32_t len = p->len;
    // The three fields change together: type, cdtype and length must agree for P to be taken as
    // CHARACTER*3.
    p->type = DT_CHARACTER;
    p->cdtype = CD_CHARACTER;
    p->len = 3;
    // The step between elements is the descriptor's multiplier, not the length: 2*4 - 4 = 4 bytes,
    // although an element is 3 long. The address is passed on without being dereferenced.
    canned("call __ZUNf90_pschar(\"P\",((char  *)(h1_.p_.addr+(2*4)+-4)),3)\n", "P = 'abc'\n");
    EXPECT_EQ(parse("print h1%p(2)\n"), "'abc'\n");
    EXPECT_EQ(messages(), "");
    p->type = type;
    p->cdtype = cdtype;
    p->len = len;
    uint8_t rank = p->ai->rank;
    p->ai->rank = 8;
    EXPECT_EQ(parse("print h1%p\n"), "");
    EXPECT_NE(messages().find("more than 7 dimensions"), std::string::npos);
    p->ai->rank = rank;
}

// With this shape kind the bounds live in a companion object, named by the component with _INFO
// added, while the data address is the component itself. There is therefore no address question,
// only the offset and three per dimension.
TEST_F(Derived, BoundsObjectArraysAreAddressedInBytes)
{
    char h1[] = "H1";
    Symbol *v = identify_var(h1);
    ASSERT_NE(v, nullptr);
    std::vector<Symbol *> parents;
    Symbol *a = find_component(v->type, "A", parents);
    ASSERT_NE(a, nullptr);
    uint8_t kind = a->ai->shape_kind;
    a->ai->shape_kind = 2;
    canned("print h1_.a_INFO.offset\n", "$1 = -8\n");
    canned("print h1_.a_INFO.dim[0].extent\n", "$2 = 4\n");
    canned("print h1_.a_INFO.dim[0].mult\n", "$3 = 4\n");
    canned("print h1_.a_INFO.dim[0].lower\n", "$4 = 2\n");
    parse("print h1%a(5)\n");
    // The component is a float array in C, so the cast to char * is what makes the sum count
    // bytes: 5*4 - 8 = 12, the fourth element. Element 2, the lower bound, falls at 0.
    EXPECT_EQ(sent(), "print h1_.a_INFO.offset\n"
                      "print h1_.a_INFO.dim[0].extent\n"
                      "print h1_.a_INFO.dim[0].mult\n"
                      "print h1_.a_INFO.dim[0].lower\n"
                      "print (*((Real  *)((char *)(h1_.a_)+(5*4)+-8)))\n");
    // The upper bound is 2 + 4 - 1 = 5 from the replies. The symbol's own 1:10 must not be used,
    // or 6 would pass.
    EXPECT_EQ(parse("print h1%a(6)\n"), "");
    EXPECT_NE(messages().find("Subscript 1 (6) is out of range (2:5)"), std::string::npos);
    a->ai->shape_kind = kind;
}

// An assignment ends as a "set var" line and a condition as "if (...)" with no newline. The
// constant takes the target's type, so 3 becomes 3.0 for a REAL, and a scalar POINTER is
// dereferenced inside parentheses so that it binds before the operators around it.
TEST_F(Derived, AssignmentsAndConditionsTakeTheCExpression)
{
    EXPECT_EQ(parse("assign x%i = 3\n"), "set var x_.i_ = 3\n");
    EXPECT_EQ(parse("assign h1%a(2) = 3\n"), "set var h1_.a_[2+-1] = 3.0\n");
    EXPECT_EQ(parse("assign h1%ip = 4\n"), "set var (*h1_.ip_) = 4\n");
    EXPECT_EQ(parse("if x%i .gt. 3\n"), "if (x_.i_>3)");
    EXPECT_EQ(parse("if h1%ip .eq. 7 .and. y%c%l\n"), "if (((*h1_.ip_)==7)&&y_.c_.l_)");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(messages(), "");
}

// In an assignment a component reference stays C: as a subscript it is
// read first (the element's address needs its value), as an INTEGER value
// for a REAL target it is cast, as a COMPLEX value its parts are members,
// and as a value for a smaller kind it is checked from gdb's reply.
TEST_F(Derived, AssignmentsReadComponentReferencesAsValues)
{
    struct Case {
        const char *line, *commands, *sent;
    };
    // The subscript x%i is asked for and its reply, 1, is written into the index, giving [1+-1]. A
    // REAL target takes the INTEGER as a cast and needs no question. A COMPLEX value gives its
    // real part to an INTEGER target, and a COMPLEX target is set in two commands, one for each
    // part.
    const Case cases[] = {
        {"assign h1%a(x%i) = 3\n", "set var h1_.a_[1+-1] = 3.0\n", "print (long long)(x_.i_)\n"},
        {"assign x%r = x%i\n", "set var x_.r_ = (float)(x_.i_)\n", ""},
        {"assign x%r = -x%i\n", "set var x_.r_ = (float)(-x_.i_)\n", ""},
        {"assign x%i = h1%z\n", "set var x_.i_ = (int)(h1_.z_.re)\n", "print (double)(h1_.z_.re)\n"},
        {"assign h1%z = h1%z\n", "set var h1_.z_.re = h1_.z_.re\nset var h1_.z_.im = h1_.z_.im\n",
         "print (double)(h1_.z_.re)\nprint (double)(h1_.z_.im)\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parse(c.line), c.commands) << c.line;
        EXPECT_EQ(sent(), c.sent) << c.line;
    }
    EXPECT_EQ(messages(), "");
    // 300 is above 127, the largest INTEGER(1), so the assignment below is refused once gdb has
    // answered.
    canned("print (long long)(x_.i_)\n", "$1 = 300\n");
    EXPECT_EQ(parse("assign qv%i1 = x%i\n"), "");
    EXPECT_EQ(parse("assign h1%a(x%r) = 1\n"), "");
    EXPECT_EQ(parse("assign h1%a(x%l) = 1\n"), "");
    // Messages pile up until they are read, so the three refusals arrive together and in order.
    EXPECT_EQ(messages(), "Error: Value out of range for INTEGER(1)\n"
                          "Error: Subscripts must be integer expressions\n"
                          "Error: Subscripts must be integer expressions\n");
}

// The token is built by hand to test the text routines without the parser. Names come from the
// symbols in path and only the subscript texts from the C expression, so path must hold one symbol
// per part, in order.
TEST_F(Derived, FortranPathsComeFromTheSymbolsAndSubscriptTexts)
{
    char h1[] = "H1";
    Symbol *v = identify_var(h1);
    ASSERT_NE(v, nullptr);
    std::vector<Symbol *> parents;
    Symbol *ta = find_component(v->type, "TA", parents);
    ASSERT_NE(ta, nullptr);
    Symbol *i = find_component(ta->type, "I", parents);
    ASSERT_NE(i, nullptr);
    Dt_token t;
    t.text = "h1_.ta_(SEC_FIXED,1,3,1).i_";
    // The length of the variable's own C text, here "h1_"; the component parts begin after it.
    t.base_len = 3;
    t.path = {v, ta, i};
    EXPECT_EQ(get_output_expr(t), "H1%TA(SEC_FIXED,1,3,1)%I");
    // A variable's C expression with a "." of its own is one part.
    t.text = "blk_.h1_.ta_(2).i_";
    // "blk_.h1_" is 8 long. Without this length the dot inside it would be taken for the start of
    // a component.
    t.base_len = 8;
    EXPECT_EQ(get_output_expr(t), "H1%TA(2)%I");
    std::string c;
    // The C side of the same token: the prefix is kept and the Fortran subscript (2) becomes
    // [2+-1], index 1.
    ASSERT_TRUE(rewrite_elements(t, c));
    EXPECT_EQ(c, "blk_.h1_.ta_[2+-1].i_");
    EXPECT_TRUE(component_is_section("ta_(SEC_FIXED,1,3,2)"));
    EXPECT_FALSE(component_is_section("ta_(2)"));
}

} // namespace

// Declared by hand for the fuzz target's own entry points, so these signatures have to be kept in
// step with their definitions.
int derived_fuzz_load();
int derived_reply_fuzz_one(const uint8_t *data, size_t size);

namespace {

// The fuzz target's seeds, replayed on the target's own program.
class DerivedReplies : public Information_directory {};

TEST_F(DerivedReplies, SeedsReplay)
{
    // The target loads its own program, which is why the fixture provides only a directory.
    // Without a loaded program the replay would mean nothing, so a failure ends the test.
    ASSERT_EQ(derived_fuzz_load(), 1);
    int n = 0;
    for (const char *seed : {"values", "bounds"}) {
        // KELVO_FUZZ_DIR has to be a string literal, since it is joined to the path by literal
        // concatenation.
        std::string path = std::string(KELVO_FUZZ_DIR "/derived_reply_corpus/") + seed;
        std::ifstream in(path, std::ios::binary);
        // A seed that cannot be opened would otherwise be replayed as empty input and pass.
        ASSERT_TRUE(in.good()) << path;
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // No output is compared: the test holds when each seed runs through to the end.
        derived_reply_fuzz_one(reinterpret_cast<const uint8_t *>(data.data()), data.size());
        ++n;
    }
    EXPECT_EQ(n, 2);
}

} // namespace

namespace {

// Program CHAINS: CELL whose POINTER NEXT is a CELL, NODE whose ALLOCATABLE
// DOWN is a NODE, PAIR with two POINTER components of type CELL; gdb
// answers every value as 1, so every pointer is associated and every chain
// endless.
const char *const chains_info = R"(VN 0 0 4 0 0 0
PROC CHAINS 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0
TYPE CELL 0 0 0 16
  VAL  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0
  NEXT  8 0 0 0 0 0 0 0  7 CELL 0 0 0 0 0 20 0 0 0 0
ENDTYPE
TYPE NODE 0 0 0 16
  VAL  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0
  DOWN  8 0 0 0 0 0 0 0  7 NODE 0 0 0 0 0 400 0 0 0 0
ENDTYPE
TYPE PAIR 0 0 0 16
  LEFT  0 0 0 0 0 0 0 0  7 CELL 0 0 0 0 0 20 0 0 0 0
  RIGHT  8 0 0 0 0 0 0 0  7 CELL 0 0 0 0 0 20 0 0 0 0
ENDTYPE
VAR C1 2   7 CELL 0 0 0 0 0 0 0 0 0
VAR N1 2   7 NODE 0 0 0 0 0 0 0 0 0
VAR P1 2   7 PAIR 0 0 0 0 0 0 0 0 0
ENDPROC
END
)";

// Nothing is canned, so even a pointer is answered with 1, which is neither zero nor all ones.
class Chains : public Loaded_program {
protected:
    Chains() : Loaded_program({"chains", chains_info, "CHAINS", print_one}) {}
};

// The limit counts from the value being printed, not from the variable. In c1%next%next the path
// itself follows two pointers, and the structure it reaches still shows one more level before a
// line names only the pointer's type.
TEST_F(Chains, APointerComponentIsFollowedOneLevelInsideAValue)
{
    struct Case {
        const char *request;
        const char *lines;
    };
    const Case cases[] = {
        {"print c1\n", "C1 = CELL(\n"
                       "       VAL = 1\n"
                       "       NEXT = CELL(\n"
                       "         VAL = 1\n"
                       "         NEXT = <pointer to CELL>\n"
                       "       )\n"
                       "     )\n"},
        // The pointer printed by itself is the value: one level inside it.
        {"print c1%next%next\n", "C1%NEXT%NEXT = CELL(\n"
                                 "                 VAL = 1\n"
                                 "                 NEXT = CELL(\n"
                                 "                   VAL = 1\n"
                                 "                   NEXT = <pointer to CELL>\n"
                                 "                 )\n"
                                 "               )\n"},
        // Each pointer of a structure is followed its one level.
        {"print p1\n", "P1 = PAIR(\n"
                       "       LEFT = CELL(\n"
                       "         VAL = 1\n"
                       "         NEXT = <pointer to CELL>\n"
                       "       )\n"
                       "       RIGHT = CELL(\n"
                       "         VAL = 1\n"
                       "         NEXT = <pointer to CELL>\n"
                       "       )\n"
                       "     )\n"},
    };
    for (const Case &c : cases) {
        // Restarts the reply numbers, so that each case sees the same replies whatever ran before
        // it.
        recorder().counter = 0;
        EXPECT_EQ(parse_lines(c.request), c.lines) << c.request;
        EXPECT_EQ(messages(), "") << c.request;
    }
}

// An ALLOCATABLE component is part of the value and is expanded without the one-level limit on
// pointers. Only the nesting limit of 100 ends such a chain, and the lines gathered up to then are
// dropped.
TEST_F(Chains, AnEndlessChainOfAllocatableComponentsIsRefused)
{
    EXPECT_EQ(parse_lines("print n1\n"), "");
    EXPECT_EQ(messages(), "Error: The value of N1 nests structures more than 100 deep\n");
    // The next request starts afresh.
    recorder().counter = 0;
    // The nesting count must not survive the refusal, or this short path would be refused as well.
    // A scalar asked for by itself gives its value with no name before it.
    EXPECT_EQ(parse_lines("print c1%next%val\n"), "1\n");
}

} // namespace
