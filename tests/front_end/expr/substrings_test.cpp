// Substrings: the length from the range and the parent's length, the bound
// checks against a known parent, folding of constant parents (scalars and
// arrays), parents known to be absent, and the rebuild of x%c(l:u) as a
// section of an array component.
#include "expr_fixture.h"

#include "expr/substrings.h"

namespace {

using namespace expr_fixture;
using expr_builder::set_attributes;

// Evaluates substring nodes and compares their length, type, constancy and error numbers with
// tables of expected results. Simple parents are written as text trees and go through build and
// eval. Parents that need particular attributes are adjusted or assembled by hand and handed to
// evsubstr directly, with the range evaluated beforehand. Messages collect in one recorded list,
// so a test that compares the whole list for several cases clears it before each one.
class Substrings : public Expr {};

// Copies exactly the given number of bytes, so the stored value needs no terminator, but the
// caller must not ask for more than the node holds. A null value gives a marker text, which makes
// a comparison fail cleanly instead of reading through null.
std::string value_text(Inode n, int64_t bytes)
{
    const auto *v = static_cast<const char *>(get_valuep(n));
    return v ? std::string(v, size_t(bytes)) : std::string("<none>");
}

TEST_F(Substrings, LengthsAndBoundChecksOfAKnownAndAnUnknownParent)
{
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    c->len = 5;
    Symbol *u = dummy("u", DT_CHARACTER, CD_CHARACTER);
    u->len = int32_t(LEN_ASSUMED);
    variable("i");
    // The length is upper - lower + 1 and never below zero: with c of length 5, a lower bound of 3
    // alone gives 5 - 3 + 1 = 3, and 7 alone gives -1, hence 0. Variable bounds still give a
    // length when they differ by a constant, as i to i + 2 gives 3. Where no length can be worked
    // out, -4 is expected.
    struct Case {
        const char *tree;
        int32_t length;  // when no error
        // For c, 3147 answers a lower bound of 0, 3148 a lower bound past the end and 3149 an
        // upper bound past the end. The range 6 to 7 breaks both of the last two rules and yields
        // 3148 alone. The empty range 4 to 2 is no error.
        int error;       // 0 for none
    } cases[] = {
        {"(substr c (range 2 3))", 2, 0},   {"(substr c (range _ _))", 5, 0},
        {"(substr c (range 1 _))", 5, 0},   {"(substr c (range 3 _))", 3, 0},
        {"(substr c (range 6 _))", 0, 0},   {"(substr c (range 7 _))", 0, 0},
        {"(substr c (range 0 2))", 0, 3147}, {"(substr c (range 6 7))", 0, 3148},
        {"(substr c (range 2 6))", 0, 3149}, {"(substr c (range 4 2))", 0, 0},
        {"(substr c (range 0 _))", 0, 3147}, {"(substr c (range _ 4))", 4, 0},
        {"(substr c (range _ 6))", 0, 3149}, {"(substr c (range i i))", 1, 0},
        {"(substr c (range i 4))", -4, 0},   {"(substr c (range _ i))", -4, 0},
        {"(substr c (range i _))", -4, 0},
        // The parent's length not known.
        {"(substr u (range 2 3))", 2, 0},   {"(substr u (range 0 _))", 0, 3147},
        {"(substr u (range 2 _))", -4, 0},  {"(substr u (range i i))", 1, 0},
        {"(substr u (range i (+ i 2)))", 3, 0}, {"(substr u (range _ _))", -4, 0},
        {"(substr u (range 0 3))", 4, 0},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode t = build(k.tree);
        const int r = eval(t);
        // A refused substring returns 0, leaves exactly one message and has type 0. Its length is
        // not meaningful, so the checks below are skipped.
        if (k.error != 0) {
            EXPECT_EQ(r, 0) << k.tree;
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.error, MC_ERROR}})) << k.tree << lines();
            EXPECT_EQ(tree_node(t)->type, 0u) << k.tree;
            continue;
        }
        ASSERT_EQ(r, 1) << k.tree << lines();
        EXPECT_TRUE(recorded().empty()) << k.tree << lines();
        EXPECT_EQ(tree_node(t)->type, uint32_t(DT_CHARACTER)) << k.tree;
        // The cast to signed is what lets the expected -4 compare equal.
        EXPECT_EQ(int32_t(tree_node(t)->length), k.length) << k.tree;
        // Constant bounds do not make the substring of a variable constant.
        EXPECT_FALSE(is_constant(t)) << k.tree;
    }
}

TEST_F(Substrings, ConstantParentsFold)
{
    struct Case {
        const char *tree;
        int32_t length;
        const char *value;  // nullptr: constant without a stored value
    } cases[] = {
        {"(substr 'hello' (range 2 4))", 3, "ell"}, {"(substr 'hello' (range 4 2))", 0, nullptr},
        {"(substr 'hello' (range _ _))", 5, "hello"}, {"(substr 'hello' (range 5 _))", 1, "o"},
        {"(substr 'hello' (range 6 _))", 0, nullptr}, {"(substr 'hello' (range _ 1))", 1, "h"},
    };
    for (const Case &k : cases) {
        Inode t = build(k.tree);
        ASSERT_EQ(eval(t), 1) << k.tree << lines();
        EXPECT_TRUE(is_constant(t)) << k.tree;
        EXPECT_EQ(int32_t(tree_node(t)->length), k.length) << k.tree;
        // A zero-length result is still constant but stores no bytes, so its value is checked for
        // absence rather than read.
        if (k.value) EXPECT_EQ(value_text(t, k.length), k.value) << k.tree;
        else EXPECT_EQ(value_exists(t), 0) << k.tree;
    }
    // A constant array of two four-character strings: the middle two
    // characters of each, with the array's shape.
    Inode parent = PT_leaf(N_CHARACTER_LITERAL, int64_t(mkstring("x")));
    // Two elements of four characters lie end to end without separators, hence 8 bytes.
    auto *chars = static_cast<char *>(malloc90(8));
    std::memcpy(chars, "abcdWXYZ", 8);
    Shapeptr two = mkvshape(2);
    // These attributes turn the scalar literal into the array: length 4, rank 1 and the
    // two-element shape, in that order after the kind.
    set_attributes(parent, {CD_CHARACTER, DT_CHARACTER, 1, 4, 1, two, NODE_FLAG_CONSTANT});
    store_valuep(parent, chars);
    Inode range = build("(range 2 3)");
    ASSERT_EQ(eval(range), 1);
    Inode s = PT_new2(N_SUBSTRING, parent, range);
    // Calling evsubstr directly leaves the hand-made parent as it is; eval is run on the range
    // alone.
    ASSERT_EQ(evsubstr(s, EXPR_ORDINARY), 1);
    EXPECT_TRUE(is_constant(s));
    EXPECT_EQ(tree_node(s)->rank, 1u);
    // The result refers to the parent's own shape, not to an equal one.
    EXPECT_EQ(tree_node(s)->shape, two);
    EXPECT_EQ(tree_node(s)->length, 2u);
    // Characters 2 to 3 of abcd are bc and of WXYZ are XY. They are packed together, so the value
    // takes 2 * 2 = 4 bytes.
    EXPECT_EQ(value_text(s, 4), "bcXY");
}

TEST_F(Substrings, TheParentMustBeCharacterAndPresent)
{
    variable("n");
    recorded().clear();
    EXPECT_EQ(eval(build("(substr n (range 1 2))")), 0);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{3146, MC_ERROR}}));

    // Parents whose value is known to be absent: a constant pointer or
    // allocatable (described or not).
    struct Case {
        uint32_t flags;
        int error;
    } cases[] = {
        {NODE_FLAG_POINTER | NODE_FLAG_CONSTANT, 4878},
        {NODE_FLAG_ALLOCATABLE | NODE_FLAG_CONSTANT, 4879},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode parent = PT_leaf(N_CHARACTER_LITERAL, int64_t(mkstring("x")));
        // Length 3 keeps the range 1 to 2 within bounds, so the one message expected can come only
        // from the absent value.
        set_attributes(parent, {CD_CHARACTER, DT_CHARACTER, 1, 3, 0, 0, k.flags});
        Inode range = build("(range 1 2)");
        ASSERT_EQ(eval(range), 1);
        Inode s = PT_new2(N_SUBSTRING, parent, range);
        EXPECT_EQ(evsubstr(s, EXPR_ORDINARY), 0);
        EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.error, MC_ERROR}})) << lines();
    }
    // Described parents are named.
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    c->len = 3;
    const Case described[] = {
        {NODE_FLAG_POINTER | NODE_FLAG_CONSTANT, 4876},
        {NODE_FLAG_ALLOCATABLE | NODE_FLAG_CONSTANT, 4877},
    };
    for (const Case &k : described) {
        recorded().clear();
        Inode parent = build("c");
        ASSERT_EQ(eval(parent), 1);
        // The flags go on the evaluated node, not on the symbol, so c itself stays an ordinary
        // variable. The cast keeps only the low eight bits, so flags added to the table must fit
        // in a byte.
        tree_node(parent)->flags |= uint8_t(k.flags);
        Inode range = build("(range 1 2)");
        ASSERT_EQ(eval(range), 1);
        EXPECT_EQ(evsubstr(PT_new2(N_SUBSTRING, parent, range), EXPR_ORDINARY), 0);
        EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.error, MC_ERROR}})) << lines();
    }
}

TEST_F(Substrings, CorankAndCoindexedFlagComeFromTheParent)
{
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    c->len = 5;
    Inode parent = build("c");
    ASSERT_EQ(eval(parent), 1);
    // c is declared without a corank, so both properties are put on its evaluated node by hand.
    // Finding them on the substring then shows that they were carried over from that node.
    tree_node(parent)->corank = 2;
    tree_node(parent)->flags |= NODE_FLAG_COINDEXED;
    Inode range = build("(range 1 2)");
    ASSERT_EQ(eval(range), 1);
    Inode s = PT_new2(N_SUBSTRING, parent, range);
    ASSERT_EQ(evsubstr(s, EXPR_ORDINARY), 1);
    EXPECT_EQ(tree_node(s)->corank, 2u);
    EXPECT_NE(flags_of(s) & NODE_FLAG_COINDEXED, 0u);
    EXPECT_EQ(tree_node(s)->length, 2u);
}

} // namespace
