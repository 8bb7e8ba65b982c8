// Literal constant leaves and the character counts of literals in the
// source encoding.
#include "expr_fixture.h"

#include "expr/literals.h"

namespace {

using namespace expr_fixture;

// These tests make literal leaves by hand, evaluate them and compare the result code, the dumped
// attributes and the messages. Most cases call evleaf on the leaf alone, with parent nodes present
// only as context; where the enclosing reference, call, sum or assignment matters, eval takes the
// whole tree. The table loops clear the recorded messages before each case, because the comparison
// covers everything recorded so far. Default kinds, the subnormal warning and the source encoding
// are global settings, so a test assigns them before the evaluation that depends on them.
class Literals : public Expr {};

// The leaf of a literal of a node type and text under a parent (none, or a
// node of the given type).
Inode literal(uint32_t ntype, const char *text, uint32_t parent = 0)
{
    Inode leaf = PT_leaf(ntype, mkstring(text));
    // The new parent is not returned: the leaf reaches it through its UP link, which is how
    // context such as a unary minus is seen.
    if (parent) PT_new(parent, leaf);
    return leaf;
}

TEST_F(Literals, IntegersRealsAndLogicals)
{
    // The cases sit on the limits. 2147483648 is 2^31, one too many for the default integer, so it
    // fails alone but passes under N_UMINUS with an extension note, the leaf keeping the positive
    // value. 1.0E-50 is too small even for a subnormal and becomes 0 with a warning, while 1.0E-40
    // survives as a subnormal with reduced precision. Where the result is 0, the expected dump
    // shows a leaf without attributes.
    struct Case {
        uint32_t ntype;
        const char *text;
        uint32_t parent;
        int result;
        const char *dump;
        std::vector<std::pair<int, int>> messages;
    } cases[] = {
        {N_INTEGER_LITERAL, "2147483647", 0, 1, "(114:2147483647 t=1 c=3 f=0x1 v=2147483647)", {}},
        {N_INTEGER_LITERAL, "2147483648", 0, 0, "(114:2147483648)", {{3022, MC_ERROR}}},
        {N_INTEGER_LITERAL, "2147483648", N_UMINUS, 1, "(114:2147483648 t=1 c=3 f=0x1 v=2147483648)",
         {{4607, MC_EXTENSION_ZUN}}},
        {N_INTEGER_LITERAL, "300", N_KIND_LITERAL, 1, "(114:300 t=1 c=14 f=0x1 v=300)", {}},
        {N_INTEGER_LITERAL, "9223372036854775809", 0, 0, "(114:9223372036854775809)", {{3025, MC_ERROR}}},
        {N_REAL_LITERAL, "3.5E38", 0, 0, "(117:3.5E38)", {{3023, MC_ERROR}}},
        {N_REAL_LITERAL, "1.0E-50", 0, 1, "(117:1.0E-50 t=2 c=4 f=0x1 v=0)", {{3024, MC_WARNING}}},
        {N_REAL_LITERAL, "1.0E-40", 0, 1, "(117:1.0E-40 t=2 c=4 f=0x1 v=9.9999461e-41)", {}},
        {N_REAL_LITERAL, "3.0", N_KIND_LITERAL, 1, "(117:3.0 t=2 c=4 f=0x1)", {}},
        {N_DOUBLE_LITERAL, "0.1D0", 0, 1, "(119:0.1D0 t=6 c=5 f=0x1 v=0.10000000000000001)", {}},
        {N_LOGICAL_LITERAL, ".TRUE.", 0, 1, "(116:.TRUE. t=4 c=7 f=0x1 v=1)", {}},
        {N_CHARACTER_LITERAL, "AB", 0, 1, "(118:AB t=3 l=2 c=10 f=0x1 v='AB')", {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode leaf = literal(c.ntype, c.text, c.parent);
        EXPECT_EQ(evleaf(leaf, EXPR_ORDINARY, 0), c.result) << c.text;
        EXPECT_EQ(dump(leaf), c.dump) << c.text;
        EXPECT_EQ(messages(), c.messages) << c.text;
    }
    // The subnormal warning when asked for.
    recorded().clear();
    // Set only after the table, whose 1.0E-40 case expects no message.
    Warn_subnormal = 1;
    EXPECT_EQ(evleaf(literal(N_REAL_LITERAL, "1.0E-40"), EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(numbers(), std::vector<int>{3032});
    // The value of a character literal is the interned text itself.
    Inode ab = literal(N_CHARACTER_LITERAL, "AB");
    evleaf(ab, EXPR_ORDINARY, 0);
    // Compares addresses, not characters, so a copy with equal text would fail.
    EXPECT_EQ(get_valuep(ab), static_cast<const void *>(strptr_to_charp(SYMPTR(ab))));
}

TEST_F(Literals, DefaultKindsOfEightBytes)
{
    // The limit moves to 2^63: 9223372036854775808 passes only under the minus. Both evaluations
    // share one clearing, so the two numbers are checked in order.
    default_integer = CD_INTEGER8;
    recorded().clear();
    EXPECT_EQ(evleaf(literal(N_INTEGER_LITERAL, "9223372036854775808", N_UMINUS), EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(evleaf(literal(N_INTEGER_LITERAL, "9223372036854775808"), EXPR_ORDINARY, 0), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4607, 3022}));
    EXPECT_NE(lines().find("(but -9223372036854775808 is not)"), std::string::npos) << lines();
    // The literal keeps type 2 and gains kind 8 with cdtype 5, unlike a D-exponent literal, which
    // has type 6.
    default_real = CD_REAL8;
    Inode r = literal(N_REAL_LITERAL, "0.1");
    EXPECT_EQ(evleaf(r, EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(dump(r), "(117:0.1 t=2 k=8 c=5 f=0x1 v=0.10000000000000001)");
}

TEST_F(Literals, BozConstants)
{
    Symbol *iand = intrinsic("iand", GENERIC_IAND);
    Symbol *intf = intrinsic("int", GENERIC_INT);
    Bindings names{{"iand", iand}, {"int", intf}};
    // The written digits choose the size, leading zeros included. ZFFFFFFFF has 8 digits, 32 bits,
    // and reads as -1 in four bytes; Z0FFFFFFFF has 9 and takes eight bytes, giving 4294967295.
    // Eleven octal digits make 33 bits, so O17777777777 takes eight bytes although its value would
    // fit in four.
    struct Case {
        const char *text;
        uint32_t cdtype;
        int64_t value;
    } cases[] = {
        {"ZFFFFFFFF", CD_INTEGER4, -1},
        {"Z0FFFFFFFF", CD_INTEGER8, 4294967295},
        {"Z123456789", CD_INTEGER8, 4886718345},
        // The lower-case forms have the limits of their bases.
        {"x123456789", CD_INTEGER8, 4886718345},
        {"x7FFFFFFF", CD_INTEGER4, 2147483647},
        {"O7777777777", CD_INTEGER4, 1073741823},
        {"O17777777777", CD_INTEGER8, 2147483647},
        {"o17777777777", CD_INTEGER8, 2147483647},
        {"B11111111111111111111111111111111", CD_INTEGER4, -1},
        {"B111111111111111111111111111111111", CD_INTEGER8, 8589934591},
    };
    for (const Case &c : cases) {
        Inode leaf = literal(N_BOZ_LITERAL, c.text, N_DATA_VALUE);
        // The ancestors are stacked from the bottom up, each new node taking the current top,
        // found through UP.
        PT_new(N_DATA_STMT, UP(leaf));
        PT_new(N_STATEMENTS_2, UP(UP(leaf)));
        ASSERT_EQ(evleaf(leaf, EXPR_ORDINARY, 0), 1) << c.text;
        EXPECT_EQ(tree_node(leaf)->type, uint32_t(DT_BOZ)) << c.text;
        EXPECT_EQ(tree_node(leaf)->cdtype, c.cdtype) << c.text;
        EXPECT_EQ(get_iscalar(leaf), c.value) << c.text;
    }
    // Where it stands: DATA above (no message), a bit intrinsic (no
    // message on the BOZ's place; IAND's own note on two BOZ arguments),
    // a conversion, an assignment.
    auto boz = [] { return PT_leaf(N_BOZ_LITERAL, mkstring("B101")); };
    struct Place {
        const char *what;
        Inode tree;
        std::vector<std::pair<int, int>> messages;
    } places[] = {
        {"IAND(B'101', B'101')", PT_new3(N_FUNCTION_REFERENCE, build("iand", names), boz(), boz()),
         {{4802, MC_EXTENSION_ZUN}}},
        {"INT(B'101')", PT_new2(N_FUNCTION_REFERENCE, build("int", names), boz()), {{4383, MC_EXTENSION_F2003}}},
        {"n = B'101'", PT_new(N_STATEMENTS_2, PT_new2(N_ASSIGNMENT_STMT, build("n", {{"n", variable("n")}}), boz())),
         {{4382, MC_EXTENSION_ZUN}}},
    };
    for (const Place &p : places) {
        recorded().clear();
        EXPECT_EQ(eval(p.tree), 1) << p.what;
        EXPECT_EQ(messages(), p.messages) << p.what;
    }
}

TEST_F(Literals, HollerithPlaces)
{
    Symbol *f = external("f");
    Inode call = build("(#198 f)", {{"f", f}});
    // The name f is daughter 0, so the appended constant becomes daughter 1.
    PT_appsub(call, PT_leaf(N_HOLLERITH, mkstring("HI")));
    EXPECT_EQ(eval(call), 1);
    EXPECT_EQ(dump(daughter(call, 1)), "(148:HI t=18 l=2 c=10 f=0x1 v='HI')");
    Inode sum = build("(+ 1 1)");
    // The second 1 only holds the place that the Hollerith constant takes as an operand, where it
    // is refused.
    PT_replace(daughter(sum, 1), PT_leaf(N_HOLLERITH, mkstring("HI")));
    EXPECT_EQ(eval(sum), 0);
    // Nothing was cleared after the call, so this also shows that the Hollerith argument gave no
    // message.
    EXPECT_EQ(numbers(), std::vector<int>{5042});
}

TEST_F(Literals, LoadedTextsThatAreNoLiteral)
{
    // Malformed text must end in an ordinary error and result 0.
    EXPECT_EQ(evleaf(literal(N_LOGICAL_LITERAL, "YES"), EXPR_ORDINARY, 0), 0);
    EXPECT_EQ(evleaf(literal(N_BOZ_LITERAL, "Q17"), EXPR_ORDINARY, 0), 0);
    EXPECT_EQ(lines(), "Error: Invalid logical constant YES\nError: BOZ constant Q17 has no base letter\n");
}

TEST_F(Literals, CharacterCountsInTheSourceEncoding)
{
    // A count of -1 means failure. The same bytes can count differently by target: F0 9F 98 80 is
    // one CD_UCS4 character but two CD_UCS2 units, being above FFFF. 82 F5 counts as one for
    // CD_JIS, yet has no single code in either UCS kind. Positions in messages start at 1, so the
    // bad C0 after 41 is at position 2.
    struct Case {
        int encoding;
        std::vector<unsigned char> bytes;
        uint32_t cdtype;
        int32_t count;
        const char *message;
    } cases[] = {
        {1, {0x82, 0xA0}, CD_UCS4, 1, ""},
        {1, {0x41, 0x88}, CD_JIS, -1, "Error: Encoding sequence in Shift-JIS literal is incomplete\n"},
        {1, {0x82, 0xFB}, CD_JIS, -1, "Error: Shift-JIS character sequence (decimal 130,251) is reserved\n"},
        {1, {0x82, 0xF5}, CD_JIS, 1, ""},
        {1, {0x82, 0xF5}, CD_UCS2, -1, "cannot be represented as a single"},
        {1, {0x82, 0xF5}, CD_UCS4, -1, "cannot be represented as a single"},
        {1, {0xB1}, CD_UCS2, 1, ""},
        {0, {0x80}, CD_UCS2, -1, "Error: Invalid character (decimal 128) in Shift-JIS literal\n"},
        {1, {0x81, 0x3F}, CD_UCS2, -1, "Error: Invalid second byte (decimal 63) in Shift-JIS literal\n"},
        {2, {0xE3, 0x81, 0x82}, CD_UCS2, 1, ""},
        {2, {0xF0, 0x9F, 0x98, 0x80}, CD_UCS4, 1, ""},
        {2, {0xF0, 0x9F, 0x98, 0x80}, CD_UCS2, 2, ""},
        {2, {0xED, 0xA0, 0x80}, CD_UCS4, -1,
         "Error: Ill-formed UTF-8 byte sequence at position 1 in character literal\n"},
        {2, {0x41, 0xC0, 0x80}, CD_UCS4, -1,
         "Error: Ill-formed UTF-8 byte sequence at position 2 in character literal\n"},
        {2, {0x41, 0xE3, 0x81}, CD_UCS4, -1, "Error: Incomplete UTF-8 byte sequence in character literal\n"},
        {3, {0xFF, 0x80, 0x00}, CD_UCS4, 3, ""},
    };
    for (const Case &c : cases) {
        recorded().clear();
        encoding_option = c.encoding;
        // The length is passed explicitly, so the zero byte in the last case is counted too.
        EXPECT_EQ(encoding_chrlen(c.bytes.data(), int32_t(c.bytes.size()), c.cdtype), c.count);
        // An empty message demands silence; any other text need only occur within the recorded
        // lines.
        if (*c.message == 0) EXPECT_EQ(lines(), "");
        else EXPECT_NE(lines().find(c.message), std::string::npos) << lines();
    }
    uint32_t code;
    const unsigned char smile[] = {0xF0, 0x9F, 0x98, 0x80};
    // Returns the bytes consumed and stores the code: the payload bits 0, 1F, 18 and 0 combine as
    // 1F000 + 600 = 1F600.
    EXPECT_EQ(decode_single_ucs4_char_from_utf8(smile, &code), 4);
    EXPECT_EQ(code, 0x1F600u);
}

} // namespace
