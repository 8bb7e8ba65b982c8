// The field readers on in-memory texts: what each accepts, what it leaves
// to be read next, and the format error (with its tag) of what it refuses.
#include <cstring>
#include <functional>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "death_test.h"
#include "reader/fields.h"
#include "reader_fixture.h"

using namespace reader_fixture;

namespace {

// An information file over a text in memory.
struct Memory_file {
    // The stream opened over this string reads its buffer directly, so the string must stay alive,
    // unmoved and unchanged until the destructor has closed the stream.
    std::string text;
    Info_file f;
    // The name given here is the one that the expected error messages quote.
    explicit Memory_file(const std::string &t) : text(t), f{nullptr, "mem.g90"}
    {
        // The size leaves out the terminating null, so a reader meets end of file straight after
        // the last character of the text.
        f.fp = fmemopen(text.data(), text.size(), "r");
    }
    ~Memory_file() { fclose(f.fp); }
    // What is left to be read.
    std::string rest()
    {
        std::string r;
        // The character is held in an int so that EOF stays distinct from every byte value.
        // Reading drains the stream, so a second call returns an empty string.
        for (int c; (c = getc(f.fp)) != EOF;) r += char(c);
        return r;
    }
};

class Field_readers : public Reader {};

TEST_F(Field_readers, IntegerField)
{
    // The rest column shows that the single character ending the number is consumed with it:
    // "-7)X" gives -7 and leaves "X". One leading colon or comma and leading blanks are passed
    // over, and both ends of the 32-bit range are accepted.
    struct Case {
        const char *text;
        int32_t value;
        const char *rest;
    } cases[] = {
        {"12 X", 12, "X"},       {"12,X", 12, "X"},   {"-7)X", -7, "X"},
        {": 5 X", 5, "X"},       {",5 X", 5, "X"},    {"   3\nX", 3, "X"},
        {"2147483647 ", INT32_MAX, ""}, {"-2147483648 ", INT32_MIN, ""},
    };
    for (const Case &c : cases) {
        Memory_file m(c.text);
        EXPECT_EQ(readint(m.f), c.value) << c.text;
        EXPECT_EQ(m.rest(), c.rest) << c.text;
    }
}

TEST_F(Field_readers, IntegerFieldErrors)
{
    const std::string expected = "Invalid format (readint) for module file \"mem.g90\"";
    // A blank after the leading comma is refused, though ",5 " is read as 5, and a sign must touch
    // its digit. 2147483648 is one above INT32_MAX; the twenty-digit number exceeds 64 bits too,
    // so a wider accumulator must not wrap back into range unnoticed.
    for (const char *text : {", 5 ", "x ", "- 1", "2147483648 ", "99999999999999999999 "}) {
        EXPECT_FATAL({
            Memory_file m(text);
            readint(m.f);
        }, expected) << text;
    }
}

TEST_F(Field_readers, LongField)
{
    // This reader is looser than readint: a field with no digits is 0, so ")" gives 0 with ')' as
    // the look character, and ", 5 " is read as 5. The character that ended the number is handed
    // back through the pointer.
    struct Case {
        const char *text;
        int64_t value;
        int look;
    } cases[] = {
        {")", 0, ')'},        {"- ", 0, ' '},     {", 5 ", 5, ' '},
        {": -12\n", -12, '\n'}, {"9223372036854775807 ", INT64_MAX, ' '},
        {"-9223372036854775808,", INT64_MIN, ','},
    };
    for (const Case &c : cases) {
        Memory_file m(c.text);
        int look = 0;
        EXPECT_EQ(read_Long_look(m.f, &look), c.value) << c.text;
        EXPECT_EQ(look, c.look) << c.text;
    }
    // One above INT64_MAX is refused, although the same digits with a minus sign are accepted as
    // INT64_MIN. The tag reads read_Long, without the suffix of the function's name.
    EXPECT_FATAL({
        Memory_file m("9223372036854775808 ");
        read_Long_look(m.f, nullptr);
    }, "Invalid format (read_Long) for module file \"mem.g90\"");
}

TEST_F(Field_readers, HexadecimalField)
{
    {
        Memory_file m("3f\n");
        // The second argument, when 1, requires the number to end its line, as it does here. The
        // value is 3 * 16 + 15 = 63.
        EXPECT_EQ(readhex(m.f, 1), 63u);
    }
    {
        // Upper-case digits are accepted too.
        Memory_file m("3FfF ");
        EXPECT_EQ(readhex(m.f, 0), 0x3fffu);
    }
    {
        // Colon, blank and comma may all stand before the digits. Eight f digits fill 32 bits, the
        // largest value accepted, and the blank after them is consumed.
        Memory_file m(": ,ffffffff 1");
        EXPECT_EQ(readhex(m.f, 0), 0xffffffffu);
        EXPECT_EQ(m.rest(), "1");
    }
    // "3f 0" is refused because the argument 1 allows nothing but the line's end after the number;
    // a blank there passes when the argument is 0. 100000000 is 2 to the power 32, one more than
    // fits.
    for (const char *text : {"3f 0", "g ", "100000000 "}) {
        EXPECT_FATAL({
            Memory_file m(text);
            readhex(m.f, 1);
        }, "Invalid format (readhex) for module file \"mem.g90\"") << text;
    }
}

TEST_F(Field_readers, Words)
{
    {
        // A blank that ends a word is consumed, whereas the parenthesis and comma in the next two
        // blocks stay in the stream for whoever reads the punctuation.
        Memory_file m("ABC9 X");
        read_word(m.f);
        EXPECT_STREQ(keyword, "ABC9");
        EXPECT_EQ(m.rest(), "X");
    }
    {
        Memory_file m("ABC(");
        read_word(m.f);
        EXPECT_STREQ(keyword, "ABC");
        EXPECT_EQ(m.rest(), "(");
    }
    {
        // Dollar and underscore may begin a word; a digit may only follow, which is why "9AB" is
        // refused below while "ABC9" is read.
        Memory_file m("$_x1,");
        read_word(m.f);
        EXPECT_STREQ(keyword, "$_x1");
        EXPECT_EQ(m.rest(), ",");
    }
    EXPECT_FATAL({
        Memory_file m("9AB ");
        read_word(m.f);
    }, "Invalid format (read_word) for module file \"mem.g90\"");
    // The keyword buffer holds 223 characters: a longer word is refused.
    EXPECT_FATAL({
        Memory_file m(std::string(224, 'A') + " ");
        read_word(m.f);
    }, "Invalid format (read_word) for module file \"mem.g90\"");
    {
        // The longest word accepted, so that the limit is tested from both sides: 223 letters fit
        // and 224 do not.
        Memory_file m(std::string(223, 'A') + " ");
        read_word(m.f);
        EXPECT_EQ(std::strlen(keyword), 223u);
    }
}

TEST_F(Field_readers, WordsOrOperators)
{
    // The longest operator wins, so "**x" yields "**" and not "*". A blank after the word is left
    // in the stream, unlike in read_word. A parenthesised part belongs to the word for
    // READ(FORMATTED) and WRITE(UNFORMATTED), but "NAME(" stops before the parenthesis.
    struct Case {
        const char *text, *word, *rest;
    } cases[] = {
        {"* x", "*", " x"},       {"**x", "**", "x"},   {"//x", "//", "x"},
        {"/=x", "/=", "x"},       {"<=x", "<=", "x"},   {"==(", "==", "("},
        {">x", ">", "x"},         {"+x", "+", "x"},     {".NEQV.x", ".NEQV.", "x"},
        {"READ(FORMATTED) x", "READ(FORMATTED)", "x"},
        {"WRITE(UNFORMATTED)(", "WRITE(UNFORMATTED)", "("},
        {"NAME(", "NAME", "("},
    };
    for (const Case &c : cases) {
        Memory_file m(c.text);
        read_word_or_operator(m.f);
        EXPECT_STREQ(keyword, c.word) << c.text;
        EXPECT_EQ(m.rest(), c.rest) << c.text;
    }
    EXPECT_FATAL({
        Memory_file m("9 ");
        read_word_or_operator(m.f);
    }, "Invalid format (read_word_or_operator) for module file \"mem.g90\"");
}

TEST_F(Field_readers, Things)
{
    {
        // The parenthesised operator is part of the thing, and the delimiter after it is left
        // unread, as the comma is in the next block.
        Memory_file m("OPERATOR(+):x");
        read_thing(m.f);
        EXPECT_STREQ(keyword, "OPERATOR(+)");
        EXPECT_EQ(m.rest(), ":x");
    }
    {
        Memory_file m("G,x");
        read_thing(m.f);
        EXPECT_STREQ(keyword, "G");
        EXPECT_EQ(m.rest(), ",x");
    }
    EXPECT_FATAL({
        Memory_file m(":x");
        read_thing(m.f);
    }, "Invalid format (read_thing) for module file \"mem.g90\"");
}

TEST_F(Field_readers, BindingNames)
{
    {
        // The blank after the closing parenthesis is consumed when there is one; the next block
        // shows that it may be missing.
        Memory_file m("(-0) X");
        EXPECT_EQ(load_bindname(m.f), 0);
        EXPECT_EQ(m.rest(), "X");
    }
    {
        Memory_file m("(-1)X");
        EXPECT_EQ(load_bindname(m.f), -1);
        EXPECT_EQ(m.rest(), "X");
    }
    {
        Memory_file m("(\"abc\") ");
        int32_t leaf = load_bindname(m.f);
        // A positive result is the index of a tree node, while 0 and -1 stand for the two forms
        // without a name. The assertion therefore has to come before the node is looked up.
        ASSERT_GT(leaf, 0);
        EXPECT_EQ(tree_node(Inode(leaf))->ntype, uint32_t(N_CHARACTER_LITERAL));
        EXPECT_EQ(tree_node(Inode(leaf))->length, 3u);
    }
    {
        // An empty name is accepted and still gets a leaf of its own, with length 0, so it cannot
        // be confused with the result 0 of "(-0)".
        Memory_file m("(\"\") ");
        int32_t leaf = load_bindname(m.f);
        ASSERT_GT(leaf, 0);
        EXPECT_EQ(tree_node(Inode(leaf))->length, 0u);
    }
    // The number in the message tells how far the reader got: 1 for the opening parenthesis, 2 for
    // what follows it, 3 for the quoted name, which may hold no blank, and 4 for the closing
    // parenthesis.
    struct Bad {
        const char *text, *message;
    } bad[] = {
        {"x", "load_: bad input 1"},
        {"(x)", "load_var: bad input 2"},
        {"(-x)", "load_var: bad input 2"},
        {"(\"a b\")", "load_var: bad input 3"},
        {"(-0]", "load_var: bad input 4"},
    };
    for (const Bad &b : bad) {
        EXPECT_FATAL({
            Memory_file m(b.text);
            load_bindname(m.f);
        }, b.message) << b.text;
    }
}

TEST_F(Field_readers, EndOfFileInsideAField)
{
    // A number or word needs a character after it to end it. Text that stops right behind the last
    // digit or letter is reported as an early end of file, not as a format error of the field.
    EXPECT_FATAL({
        Memory_file m("12");
        readint(m.f);
    }, "Unexpected end of file \"mem.g90\"");
    EXPECT_FATAL({
        Memory_file m("AB");
        read_word(m.f);
    }, "Unexpected end of file \"mem.g90\"");
}

} // namespace
