// Literals with a kind suffix, complex literals and the complex parts,
// concatenation and character comparisons, through the expression driver.
#include "expr_fixture.h"

#include <cmath>
#include <cstdio>

#include "expr/evnode.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace expr_fixture;
using expr_builder::set_attributes;
using Messages = std::vector<std::pair<int, int>>;

// Adds no state to Expr. Two tests change globals that steer the evaluation, Warn_subnormal and
// encoding_option, and set them to 0 again after their loops, so a new test that changes one has
// to do the same.
class Kind_literals : public Expr {};

// A literal of the node type and text with the kind suffix given as an
// expression.
Inode suffixed(uint32_t ntype, const std::string &text, Inode kind)
{
    // The digits stay text in daughter 0 and the kind is daughter 1. That lets a table hold
    // 9223372036854775808, which no int64_t can, and leaves the range check to the evaluation.
    return PT_new2(N_KIND_LITERAL, PT_leaf(ntype, mkstring(text.c_str())), kind);
}

// The largest magnitude of a kind is allowed only directly under a minus. For kind 1 the range is
// -128 to 127: 128 alone is refused with 3174, 128 negated folds to -128 with the extension
// message 4608, and 129 is refused either way.
TEST_F(Kind_literals, IntegersFitTheirKind)
{
    integer_parameter("ik", {1});
    struct Case {
        const char *digits;
        const char *kind;
        bool negated;
        int result;
        Messages messages;
        int64_t value;
    } cases[] = {
        {"127", "1", false, 1, {}, 127},
        {"128", "1", false, 0, {{3174, MC_ERROR}}, 0},
        {"128", "1", true, 1, {{4608, MC_EXTENSION_ZUN}}, -128},
        {"129", "1", true, 0, {{3174, MC_ERROR}}, 0},
        {"32767", "2", false, 1, {}, 32767},
        {"32768", "2", false, 0, {{3174, MC_ERROR}}, 0},
        {"32768", "2", true, 1, {{4608, MC_EXTENSION_ZUN}}, -32768},
        {"2147483648", "4", false, 0, {{3174, MC_ERROR}}, 0},
        {"2147483648", "4", true, 1, {{4608, MC_EXTENSION_ZUN}}, INT32_MIN},
        {"9223372036854775807", "8", false, 1, {}, INT64_MAX},
        {"9223372036854775808", "8", false, 0, {{3174, MC_ERROR}}, 0},
        {"9223372036854775808", "8", true, 1, {{4608, MC_EXTENSION_ZUN}}, INT64_MIN},
        // A kind that is no INTEGER kind, a kind that is no constant.
        {"1", "3", false, 0, {{4042, MC_ERROR}}, 0},
        {"1", "n", false, 0, {{3171, MC_ERROR}}, 0},
        {"1", "2.0", false, 0, {{3172, MC_ERROR}}, 0},
    };
    // Declared before the loop because the row with kind n needs a name that resolves but is not
    // constant. That gives 3171, where the constant 2.0 of the wrong type gives 3172.
    variable("n");
    for (const Case &c : cases) {
        recorded().clear();
        Inode kl = suffixed(N_INTEGER_LITERAL, c.digits, build(c.kind));
        // The minus is a node above the kind literal, not part of the digits, so the evaluation
        // has to look at parent and literal together to accept 128_1.
        Inode tree = c.negated ? PT_new(N_UMINUS, kl) : kl;
        EXPECT_EQ(walk(tree), c.result) << c.digits << "_" << c.kind;
        EXPECT_EQ(messages(), c.messages) << c.digits << "_" << c.kind << "\n" << lines();
        // Rows that fail carry 0 as a filler; their value is not read.
        if (c.result) EXPECT_EQ(get_iscalar(tree), c.value) << c.digits;
    }
    // The kind named by a constant is shown by the name visible here.
    recorded().clear();
    // The kind is given as ik, a constant of value 1, and the message must show _ik rather than
    // _1.
    EXPECT_EQ(walk(suffixed(N_INTEGER_LITERAL, "128", build("ik"))), 0);
    EXPECT_NE(lines().find("128 too large for specified kind _ik"), std::string::npos) << lines();
    recorded().clear();
    EXPECT_EQ(walk(PT_new(N_UMINUS, suffixed(N_INTEGER_LITERAL, "128", build("ik")))), 1);
    EXPECT_NE(lines().find("128 too large for specified kind _ik (but -128 is not)"), std::string::npos) << lines();
}

// Each limit is tried from both sides. Too large is an error with result 0, whereas too small only
// warns and still gives 1. In single, 1.0E-50 lies below the smallest subnormal, about 1.4E-45,
// and 1.0E-40 is subnormal. In half, 65504 is the largest value, 1.0E-10 vanishes and 1.0E-6 is
// subnormal.
TEST_F(Kind_literals, RealAndHalfThresholds)
{
    char too_big[64];
    // Seventeen significant digits are enough for a double to read back unchanged, so the text
    // stands for exactly the threshold and not for a neighbour of it.
    std::snprintf(too_big, sizeof too_big, "%.17g", ftoobig_value);
    char below[64];
    // The next double towards zero. With too_big it forms the closest possible pair around the
    // limit: the threshold itself is refused, this one is accepted.
    std::snprintf(below, sizeof below, "%.17g", std::nextafter(ftoobig_value, 0.0));
    struct Case {
        std::string text;
        const char *kind;
        int warn_subnormal;
        int result;
        Messages messages;
    } cases[] = {
        {"1.0E39", "4", 0, 0, {{3023, MC_ERROR}}},
        {too_big, "4", 0, 0, {{3023, MC_ERROR}}},
        {below, "4", 0, 1, {}},
        {"1.0E-50", "4", 0, 1, {{3024, MC_WARNING}}},
        {"1.0E-40", "4", 0, 1, {}},
        {"1.0E-40", "4", 1, 1, {{3032, MC_WARNING}}},
        {"1.0E300", "8", 0, 1, {}},
        {"70000.0", "2", 0, 0, {{5337, MC_ERROR}}},
        {"65504.0", "2", 0, 1, {}},
        {"1.0E-10", "2", 0, 1, {{5335, MC_WARNING}}},
        {"1.0E-6", "2", 1, 1, {{5336, MC_WARNING}}},
        {"1.0E-6", "2", 0, 1, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // Set for each row before the walk, because 1.0E-40_4 and 1.0E-6_2 appear twice and differ
        // only in this switch: silent with 0, a warning with 1.
        Warn_subnormal = c.warn_subnormal;
        Inode tree = suffixed(N_REAL_LITERAL, c.text, build(c.kind));
        EXPECT_EQ(walk(tree), c.result) << c.text << "_" << c.kind;
        EXPECT_EQ(messages(), c.messages) << c.text << "_" << c.kind << "\n" << lines();
        if (c.result) {
            // The literal leaf carries the node's kind and value.
            Inode leaf = daughter(tree, 0);
            EXPECT_EQ(tree_node(leaf)->cdtype, tree_node(tree)->cdtype);
            const std::string l = dump(leaf), n = dump(tree);
            // The leaf's attributes run from " t=" to just before the last character of its dump.
            // The node's dump may go on after its own attributes, so it is compared over that
            // length only.
            const std::string attributes = l.substr(l.find(" t="), l.size() - l.find(" t=") - 1);
            EXPECT_EQ(n.substr(n.find(" t="), attributes.size()), attributes);
        }
    }
    Warn_subnormal = 0;
    // Read as a double, rounded again: the nearest single above 1.0 is not
    // reached.
    Inode one = suffixed(N_REAL_LITERAL, "1.00000005960464477539062500001", build("4"));
    // The text lies just above 1 + 2^-24, the midpoint between 1.0 and the next single. Rounded
    // straight to single it would go up to 0x3F800001. As a double it first becomes the midpoint
    // itself, and the tie then goes to the even neighbour, 1.0.
    ASSERT_EQ(walk(one), 1);
    const float f = get_fscalar(one);
    uint32_t bits;
    // The bits are compared instead of the value, so a result one unit off shows up plainly in the
    // failure text.
    std::memcpy(&bits, &f, 4);
    EXPECT_EQ(bits, 0x3F800000u);
}

// Character literals of the kinds JIS (2), UCS_2 (3) and UCS_4 (4) from
// the source encodings.
TEST_F(Kind_literals, CharacterConversions)
{
    // Units are what the stored value holds, not source characters. U+1F600 is one unit in kind 4,
    // but in kind 3 it is the pair 0xD83D, 0xDE00: 0x1F600 less 0x10000 is 0xF600, whose upper ten
    // bits are 0x3D and lower ten 0x200. Kind 2 packs the two Shift_JIS bytes 82 A0 into 0x82A0.
    struct Case {
        int encoding;  // 0 Shift_JIS, 2 UTF-8, 3 ISO Latin-1
        std::string bytes;
        int kind;
        std::vector<uint32_t> units;
        int errors;
    } cases[] = {
        {0, "\x82\xA0", 2, {0x82A0}, 0},
        {0, "\x82\xA0", 3, {0x3042}, 0},
        {0, "\x82\xA0", 4, {0x3042}, 0},
        {0, "A\xB1", 4, {'A', 0xFF71}, 0},  // a half-width katakana byte is one character
        {0, "A\xB1", 2, {'A', 0xB1}, 0},
        {2, "\xE3\x81\x82", 4, {0x3042}, 0},
        {2, "\xE3\x81\x82", 2, {0x82A0}, 0},
        {2, "\xF0\x9F\x98\x80", 3, {0xD83D, 0xDE00}, 0},
        {2, "\xF0\x9F\x98\x80", 4, {0x1F600}, 0},
        {2, "x\xF0\x9F\x98\x80", 2, {'x', '?'}, 1},
        {3, "\xE9t\xE9", 4, {0xE9, 't', 0xE9}, 0},
        {3, "\xE9", 3, {0xE9}, 0},
        {3, "?\x80", 2, {'?', '?'}, 1},
    };
    for (const Case &c : cases) {
        recorded().clear();
        encoding_option = c.encoding;
        Inode tree = suffixed(N_CHARACTER_LITERAL, c.bytes, build(std::to_string(c.kind)));
        // The error count runs on across rows, so only its growth over the walk is compared.
        const int errors = ypnerr_();
        SCOPED_TRACE("encoding " + std::to_string(c.encoding) + " kind " + std::to_string(c.kind));
        // A character the kind cannot hold does not fail the literal: the walk still returns 1, a
        // '?' takes its place and one error is counted.
        EXPECT_EQ(walk(tree), 1) << lines();
        EXPECT_EQ(ypnerr_() - errors, c.errors) << lines();
        // Must stop the test on a mismatch, since the loop below reads as many stored units as the
        // row expects.
        ASSERT_EQ(tree_node(tree)->length, c.units.size());
        for (size_t i = 0; i < c.units.size(); ++i) {
            // Kind 4 stores 32-bit units, kinds 2 and 3 store 16-bit units; the wrong width would
            // read past or between the elements.
            uint32_t u = c.kind == 4 ? static_cast<const uint32_t *>(get_valuep(tree))[i]
                                     : static_cast<const uint16_t *>(get_valuep(tree))[i];
            EXPECT_EQ(u, c.units[i]) << "unit " << i;
        }
    }
    encoding_option = 0;
    // Empty: constant, length 0, nothing stored.
    Inode empty = suffixed(N_CHARACTER_LITERAL, "", build("4"));
    EXPECT_EQ(walk(empty), 1);
    EXPECT_TRUE(is_constant(empty));
    EXPECT_EQ(tree_node(empty)->length, 0u);
    // Being constant does not mean that a value is stored: code that fetches one has to allow for
    // length 0 first.
    EXPECT_FALSE(value_exists(empty));
}

// The result takes the higher REAL kind of the two parts, in either order, and an INTEGER part
// does not raise it: 1 with 2.0_8 gives CD_COMPLEX8. A named constant is allowed as an extension,
// but a sign only before a literal, so (- 1.5) passes and (- pi) gives 3221.
TEST_F(Kind_literals, ComplexLiterals)
{
    Symbol *pi = entity("pi", S_PARAMETER, DT_REAL, CD_REAL4);
    pi->param.value = build("3.25");
    // The constant's value is evaluated here by hand, because the rows refer to pi and need a
    // value that is already typed and folded.
    evleaf(pi->param.value, EXPR_ORDINARY, 0);
    variable("x", DT_REAL, CD_REAL4);
    struct Case {
        const char *tree;
        int result;
        uint32_t cdtype;
        Messages messages;
    } cases[] = {
        {"(cplx 1 2)", 1, CD_COMPLEX4, {}},
        {"(cplx 1 (kind 2.0 8))", 1, CD_COMPLEX8, {}},
        {"(cplx (kind 2.0 8) 1)", 1, CD_COMPLEX8, {}},
        {"(cplx (kind 2.0 4) (kind 2.0 8))", 1, CD_COMPLEX8, {}},
        {"(cplx (kind 2.0 2) (kind 2.0 4))", 1, CD_COMPLEX4, {}},
        {"(cplx (- 1.5) (+ 2.5))", 1, CD_COMPLEX4, {}},
        {"(cplx (- pi) 0.0)", 0, 0, {{3221, MC_ERROR}}},
        {"(cplx pi 0.0)", 1, CD_COMPLEX4, {{4330, MC_EXTENSION_F2003}}},
        {"(cplx 0.0 pi)", 1, CD_COMPLEX4, {{4331, MC_EXTENSION_F2003}}},
        {"(cplx x 0.0)", 0, 0, {{3221, MC_ERROR}}},
        {"(cplx 0.0 x)", 0, 0, {{3222, MC_ERROR}}},
        {"(cplx .true. 0.0)", 0, 0, {{3221, MC_ERROR}}},
        {"(cplx (kind .true. 4) 0.0)", 0, 0, {{4307, MC_ERROR}}},
        {"(cplx 0.0 (kind .true. 4))", 0, 0, {{4308, MC_ERROR}}},
        {"(cplx 70000 (kind 1.0 2))", 0, CD_HCOMPLEX, {{5328, MC_ERROR}}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode tree = build(c.tree);
        EXPECT_EQ(walk(tree), c.result) << c.tree;
        // Checked for refused rows too. Most of them leave the cdtype 0, but 70000 with a half
        // part keeps CD_HCOMPLEX: the type is settled and only the value, above 65504, does not
        // fit.
        EXPECT_EQ(tree_node(tree)->cdtype, c.cdtype) << c.tree;
        EXPECT_EQ(messages(), c.messages) << c.tree << "\n" << lines();
    }
    Inode one_two = build("(cplx 1 2)");
    walk(one_two);
    EXPECT_EQ(get_cscalar(one_two).re, 1.0f);
    EXPECT_EQ(get_cscalar(one_two).im, 2.0f);
    // The INTEGER(8) part of a double-double literal is kept exactly.
    Inode exact = build("(cplx (kind 9223372036854775807 8) (kind 1.0 16))");
    // 2^63 - 1 needs 63 bits and a double has 53. The pair holds it as hi = 2^63 and lo = -1, so a
    // conversion that went through a single double would lose the lo part.
    ASSERT_EQ(walk(exact), 1) << lines();
    ASSERT_EQ(tree_node(exact)->cdtype, uint32_t(CD_DDCOMPLEX));
    DDComplex v = get_ddcscalar(exact);
    EXPECT_EQ(v.re.hi, 9223372036854775808.0);
    EXPECT_EQ(v.re.lo, -1.0);
    EXPECT_EQ(v.im.hi, 1.0);
}

// The operands are made by hand and evnode is called on the part node alone. An INTEGER literal
// leaf is only a carrier here: set_attributes turns it into whatever operand the case needs.
TEST_F(Kind_literals, ComplexParts)
{
    // Of a constant double complex array: the parts, with its shape.
    for (uint32_t part : {N_RE, N_IM}) {
        Inode z = PT_leaf(N_INTEGER_LITERAL, mkstring("0"));
        auto *pairs = static_cast<double *>(malloc90(4 * sizeof(double)));
        // Real and imaginary parts alternate, so two elements take four doubles: (1.5, -2.5) and
        // (3.5, -4.5). N_RE must pick 1.5 and 3.5, N_IM -2.5 and -4.5.
        pairs[0] = 1.5, pairs[1] = -2.5, pairs[2] = 3.5, pairs[3] = -4.5;
        set_attributes(z, {CD_COMPLEX8, DT_COMPLEX, 8, 0, 1, mkvshape(2), NODE_FLAG_CONSTANT});
        store_valuep(z, pairs);
        Inode node = PT_new(part, z);
        ASSERT_EQ(evnode(node, EXPR_ORDINARY), 1);
        EXPECT_EQ(tree_node(node)->cdtype, uint32_t(CD_REAL8));
        EXPECT_EQ(tree_node(node)->rank, 1u);
        // The part refers to the same shape as its operand, not to an equal one made anew.
        EXPECT_EQ(tree_node(node)->shape, tree_node(z)->shape);
        const auto *v = static_cast<const double *>(get_valuep(node));
        EXPECT_EQ(v[0], part == N_RE ? 1.5 : -2.5);
        EXPECT_EQ(v[1], part == N_RE ? 3.5 : -4.5);
    }
    // Of an empty constant array: constant, nothing stored.
    Inode empty = PT_leaf(N_INTEGER_LITERAL, mkstring("0"));
    set_attributes(empty, {CD_COMPLEX4, DT_COMPLEX, 4, 0, 1, mkvshape(0), NODE_FLAG_CONSTANT});
    Inode im = PT_new(N_IM, empty);
    EXPECT_EQ(evnode(im, EXPR_ORDINARY), 1);
    EXPECT_TRUE(is_constant(im));
    EXPECT_FALSE(value_exists(im));
    // Of a coarray: its corank; of a coindexed object: coindexed.
    Inode co = PT_leaf(N_INTEGER_LITERAL, mkstring("0"));
    set_attributes(co, {CD_COMPLEX4, DT_COMPLEX, 4, 0, 0, 0, NODE_FLAG_COINDEXED});
    // Set separately, as the attribute list above has no place for the corank.
    tree_node(co)->corank = 2;
    Inode re = PT_new(N_RE, co);
    EXPECT_EQ(evnode(re, EXPR_ORDINARY), 1);
    EXPECT_EQ(tree_node(re)->corank, 2u);
    EXPECT_TRUE(flags_of(re) & NODE_FLAG_COINDEXED);
    // Of a procedure: a component of a procedure, nothing written.
    recorded().clear();
    Inode f = build("f", {{"f", external("f", DT_COMPLEX)}});
    set_attributes(f, {CD_COMPLEX4, DT_COMPLEX, 4, 0, 0, 0, NODE_FLAG_PROCEDURE});
    Inode fre = PT_new(N_RE, f);
    EXPECT_EQ(evnode(fre, EXPR_ORDINARY), 0);
    EXPECT_EQ(tree_node(fre)->cdtype, 0u);
    Inode hidden = PT_leaf(N_INTEGER_LITERAL, mkstring("0"));
    set_attributes(hidden, {CD_COMPLEX4, DT_COMPLEX, 4, 0, 0, 0, NODE_FLAG_PROCEDURE});
    // Retyped after its attributes are set, so this procedure has no name to describe. It gets
    // 4825, where f gets 4824. Both messages are collected before the one comparison at the end,
    // so their order counts as well.
    PT_settype(hidden, N_KIND_LITERAL);
    EXPECT_EQ(evnode(PT_new(N_IM, hidden), EXPR_ORDINARY), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4824, 4825}));
}

TEST_F(Kind_literals, ConcatenationAndCharacterComparisons)
{
    Inode ab = build("(// 'AB' 'CDE')");
    ASSERT_EQ(walk(ab), 1);
    EXPECT_EQ(tree_node(ab)->length, 5u);
    const char *text = static_cast<const char *>(get_valuep(ab));
    EXPECT_EQ(std::string(text, 5), "ABCDE");
    // A terminating NUL follows the five characters and is not counted in the length.
    EXPECT_EQ(text[5], '\0');
    // Scalar // array, and two arrays of different shapes.
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    c->len = 3;
    bounds(c, {{1, 4}});
    Inode sa = build("(// 'x' c)");
    // The scalar is joined to each element, so the result has the array's rank and the length 1 +
    // 3 = 4.
    EXPECT_EQ(walk(sa), 1);
    EXPECT_EQ(tree_node(sa)->rank, 1u);
    EXPECT_EQ(tree_node(sa)->length, 4u);
    recorded().clear();
    Inode a = constant_vector({1, 2, 3});
    (void)a;
    Symbol *d = variable("d", DT_CHARACTER, CD_CHARACTER);
    d->len = 1;
    bounds(d, {{1, 3}});
    // The extents 4 and 3 do not agree, which is an error whatever the lengths are.
    EXPECT_EQ(walk(build("(// c d)")), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3217});
    // Lengths past what the length word holds.
    recorded().clear();
    Symbol *big = variable("big", DT_CHARACTER, CD_CHARACTER);
    // Twice 2^30 is 2^31, one more than a signed 32-bit length can hold, and must be refused with
    // a single message. 2^30 + 3 still fits, so the second concatenation shows that size alone is
    // no reason to refuse.
    big->len = 1 << 30;
    Inode twice = build("(// big big)");
    EXPECT_EQ(walk(twice), 0);
    EXPECT_EQ(ypnerr_() > 0, true);
    EXPECT_EQ(recorded().size(), 1u) << lines();
    Inode under = build("(// big 'abc')");
    EXPECT_EQ(walk(under), 1);
    EXPECT_EQ(tree_node(under)->length, (1u << 30) + 3);

    // An operand of unknown length: the result's length is not known
    // either (-1), and it has no value.
    Symbol *star = dummy("star", DT_CHARACTER, CD_CHARACTER);
    star->len = -1;
    Inode unknown = build("(// star 'abc')");
    EXPECT_EQ(walk(unknown), 1) << lines();
    // The length field is unsigned, so the -1 for an unknown length shows only after the cast.
    EXPECT_EQ(int32_t(tree_node(unknown)->length), -1);
    EXPECT_FALSE(is_constant(unknown));

    // Comparisons pad the shorter operand with blanks; a scalar against
    // an array, on either side.
    struct Case {
        const char *tree;
        int64_t value;
    } cases[] = {
        {"(== 'AB' 'AB  ')", 1}, {"(< 'AB' 'AB ')", 0}, {"(< 'AB' 'AB!')", 1}, {"(> 'AB ' 'AB')", 0},
        {"(< 'AB' 'ABC')", 1},   {"(/= '' '  ')", 0},   {"(>= 'B' 'AZZ')", 1},
    };
    // A blank is 0x20 and '!' is 0x21, so 'AB' padded to 'AB ' sorts before 'AB!' but equals 'AB
    // '. The empty text padded to two blanks equals them too, which makes /= false.
    for (const Case &k : cases) {
        Inode t = build(k.tree);
        ASSERT_EQ(walk(t), 1) << k.tree;
        EXPECT_EQ(get_iscalar(t), k.value) << k.tree;
    }
    // UCS_4 operands with padding.
    Inode wide = PT_new2(N_EQ, suffixed(N_CHARACTER_LITERAL, "AB", build("4")),
                         suffixed(N_CHARACTER_LITERAL, "AB  ", build("4")));
    // Four-byte elements need a four-byte blank as padding; a byte-wise fill would make these two
    // differ.
    ASSERT_EQ(walk(wide), 1) << lines();
    EXPECT_EQ(get_iscalar(wide), 1);
    // Mirrored scalar and array: the same elements.
    integer_parameter("v", {1, 5, 9}, {{1, 3}});
    Inode left = build("(< 4 v)"), right = build("(> v 4)");
    ASSERT_EQ(walk(left), 1);
    ASSERT_EQ(walk(right), 1);
    const auto *l = static_cast<const int32_t *>(get_valuep(left));
    const auto *r = static_cast<const int32_t *>(get_valuep(right));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l[i], r[i]) << i;
    // The elements are weighted 1, 2 and 4 to test all three at once: 4 < 1, 5, 9 gives 0, 1, 1
    // and so 0 + 2 + 4 = 6. Equality with the mirrored form alone would also hold if both were
    // wrong in the same way.
    EXPECT_EQ(l[0] + 2 * l[1] + 4 * l[2], 6);
}

} // namespace
