// Expression trees read from their prefix form.
#include <string>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "death_test.h"
#include "reader/fields.h"
#include "reader/records.h"
#include "reader_fixture.h"

using namespace reader_fixture;

namespace {

// Lets load_expr read a string as if it were a module file. The name e.g90 is the one the expected
// error messages quote.
struct Memory_file {
    std::string text;
    Info_file f;
    explicit Memory_file(const std::string &t) : text(t), f{nullptr, "e.g90"}
    {
        // The stream reads straight from the buffer of the member text, which therefore has to
        // stay unchanged and alive until the destructor has closed the stream.
        f.fp = fmemopen(text.data(), text.size(), "r");
    }
    ~Memory_file() { fclose(f.fp); }
};

Inode read_tree(const std::string &text)
{
    Memory_file m(text);
    // The stream is closed on return, but the nodes live outside it, so callers can still walk the
    // tree through the index returned.
    return load_expr(m.f);
}

// The tree as text: node type, then the daughters in brackets; a leaf of
// text shows it.
std::string shape(Inode n)
{
    const Tree_node *p = tree_node(n);
    std::string s = std::to_string(p->ntype);
    // The sign of down tells the cases apart: negative is a leaf whose text handle is stored
    // negated, zero is a node without daughters, and positive is the index of the first daughter.
    if (p->down < 0) {
        uint32_t h = uint32_t(-p->down);
        // For these three node types the handle is a symbol, whose name is shown; for the others
        // it is the string itself.
        if (p->ntype == N_NAME || p->ntype == N_TYPE_NAME || p->ntype == N_OPERATOR_NAME)
            s += ":" + std::string(strptr_to_charp(symptr_to_symbolptr(h)->name));
        else
            s += ":" + std::string(strptr_to_charp(h));
        return s;
    }
    if (p->down == 0) return s;
    s += "[";
    for (Inode d = Inode(p->down); d != 0; d = NEXT(d)) {
        s += shape(d);
        if (NEXT(d) != 0) s += " ";
    }
    return s + "]";
}

class Expressions : public Reader {};

TEST_F(Expressions, Forms)
{
    // Texts are ended by their count, not by a bracket: "(Cc 5 a b)c)" holds the five characters
    // "a b)c". An octal escape counts as one character, so \134 is the backslash in the middle of
    // a three-character text.
    struct Case {
        const char *text, *shape;
    } cases[] = {
        {"(+ (Ci 1 2) (Ci 1 3))", "102[114:2 114:3]"},
        {"(-- (Nm N))", "107[171:N]"},
        {"(Cc 3 a\\134b)", "118:a\\b"},
        {"(Sp (Ci 1 1))", "109[114:1]"},
        {"(U2 (No .PLUS.) (Nm N))", "181[169:.PLUS. 171:N]"},
        {"(% (Nm X) (Nc ABC))", "175[171:X 208:ABC]"},
        {"(Fn (Nm F) (Cc 5 a b)c))", "128[171:F 118:a b)c]"},
        {"(// (Cc 1 x) (Cc 1 y))", "90[118:x 118:y]"},
        {"(Ac (KI (Ci 1 4)) (Ci 1 2))", "157[13[114:4] 114:2]"},
        {"(Ss (% (Nm X) (Ae (Nc C) (Ci 1 1))) (Se (Df) (Ci 1 2)))", "110[175[171:X 113[208:C 114:1]] 111[112 114:2]]"},
        {"(Sc (Nt T) (Tp (Ci 1 4) (Pa (CK 1 N) (Ci 1 2))) (Ci 1 1))", "142[163:T 172[114:4 170[209:N 114:2]] 114:1]"},
        {"(Ac (DO (Nm I) (Do (Nm I) (Ci 1 1) (Ci 1 3))))", "157[82[171:I 84[171:I 114:1 114:3]]]"},
    };
    for (const Case &c : cases) EXPECT_EQ(shape(read_tree(c.text)), c.shape) << c.text;
}

// Trees whose nodes stand where no expression holds them, or lack the
// daughters their evaluators read: a damaged file.
TEST_F(Expressions, ShapesThatNoEvaluatorTakes)
{
    // The brackets and codes here are well formed; what is wrong is the number, type or place of
    // nodes. "(Sp)" lacks the daughter it has in Forms, and "(KI (Ci 1 4))" is accepted there only
    // inside an Ac.
    const char *cases[] = {
        "(Sp)", "(No .PLUS.)", "(Nc ABC)", "(KI (Ci 1 4))", "(% (Nm X) (Nm Y))", "(Df (Ci 1 1))",
        "(+ (Ci 1 1))", "(Tp (Ci 1 4))", "(KI)", "(Df)", "(CK 1 N)", "(Se (Ci 1 1) (Ci 1 2))",
        "(* (Ci 1 1) (Ci 1 2) (Ci 1 3))", "(Ae (Nm A))", "(Ss (Nm C) (Ci 1 1))", "(U1 (Nm A) (Nm B))",
        "(_ (Nm X) (Ci 1 4))", "(_ (Ci 1 1) (+ (Ci 1 1) (Ci 1 3)))", "(Fn (Ci 1 1))", "(Pa (CK 1 N) (Ci 1 1))",
        "(Ac (Ci 1 1) (KI))", "(DO (Nm I) (Do (Nm I) (Ci 1 1) (Ci 1 3)))", "(Ac (DO (Nm I)))",
        "(Te (Nm X) (Nm K))", "(Re (Nm Z) (Nm RE))", "(Pz (Ci 1 1))", "(Ty (Nm X))", "(- (*s) (Ci 1 1))",
        "(Sc (Tp (Ci 1 4)))", "(% (Nm X) (Ae (Nm C) (Ci 1 1)))",
    };
    for (const char *text : cases)
        EXPECT_FATAL(read_tree(text), "Invalid format (expression shape) for module file \"e.g90\"") << text;
}

TEST_F(Expressions, FormatErrors)
{
    // The tag names the point where reading stopped. "(+(Ci 1 2))" fails like the unknown code Zz
    // because the blank after the operator is absent. In "(Ci 1 22)" the count 1 takes one digit,
    // and the next character is not the closing bracket.
    struct Case {
        const char *text, *tag;
    } cases[] = {
        {"x", "load_expr 1"},
        {"(Zz)", "load_expr 2"},
        {"(Kq (Ci 1 4))", "load_expr K"},
        {"(+ (Ci 1 2)x", "load_expr 3"},
        {"(+(Ci 1 2))", "load_expr 2"},
        {"(+ Ci 1 2)", "load_expr 3a"},
        {"(Ci x 2)", "load_expr 4a"},
        {"(Ci 1x 2)", "load_expr 4b"},
        {"(Cc 1 \\9zz)", "load_expr 5"},
        {"(Ci 1 22)", "load_expr 6"},
        {"(Nm .PLUS.)", "load_expr 7"},
        {"(Nm )", "load_expr 7"},
        {"(Ci 99999999999 2)", "load_expr 4b"},
    };
    for (const Case &c : cases) {
        EXPECT_FATAL(read_tree(c.text),
                     std::string("Invalid format (") + c.tag + ") for module file \"e.g90\"")
            << c.text;
    }
    // The same 199-character name is accepted below when a bracket follows it, so the blank after
    // it causes this error, not the length.
    EXPECT_FATAL(read_tree("(Nm " + std::string(199, 'A') + " "),
                 "Invalid format (load_expr 8) for module file \"e.g90\"");
    EXPECT_EQ(shape(read_tree("(Nm " + std::string(199, 'A') + ")")).size(), 4u + 199u);
}

TEST_F(Expressions, DepthIsLimited)
{
    std::string deep;
    for (int k = 0; k < 1000; ++k) deep += "(Sp ";
    // No bracket is ever closed, so the depth check has to fire before the text runs out;
    // otherwise the tag would differ.
    EXPECT_FATAL(read_tree(deep), "Invalid format (load_expr depth) for module file \"e.g90\"");
    std::string fine;
    for (int k = 0; k < 100; ++k) fine += "(Sp ";
    // The innermost Sp closes itself, so 100 more brackets complete the 101 nested nodes.
    fine += "(Sp (Ci 1 1))";
    for (int k = 0; k < 100; ++k) fine += ")";
    EXPECT_EQ(shape(read_tree(fine)).substr(0, 4), "109[");
}

} // namespace
