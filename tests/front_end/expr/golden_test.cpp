// The leaf and designator evaluation against gfortran 12's compile-time
// evaluation of the same literals, designators and substring ranges
// (front_end/tools/make_expr_golden.py).  Values and "refused or not" are
// compared; the messages are this system's.  The deliberate differences:
//
//   - a BOZ literal of at most 8 hexadecimal, 10 octal or 32 binary digits
//     is the default INTEGER, its low 32 bits sign-extended (gfortran's
//     INT(Z'FFFFFFFF', 8) is 4294967295, here the literal is -1);
//   - a substring range whose length depends on the string, (:), (1:) and
//     (3:), has the length "the whole string" (-1) or "not known here" (-4):
//     the substring node works it out from the designator;
//   - 4.9D-324 is kept as the smallest subnormal double where gfortran
//     flushes it to zero.
#include "expr_fixture.h"

#include <cstring>

#include "expr/designators.h"

namespace {

using namespace expr_fixture;

struct Golden_literal {
    const char *text;
    const char *type;
    int kind;  // 0: refused
    long long value;
};
struct Golden_boz {
    const char *text;
    int accepted;
    long long value;
};
struct Golden_array {
    const char *array;
    const char *subscripts;
    int accepted;
    std::vector<int32_t> values;
};
struct Golden_substring {
    const char *range;
    int accepted;
    int length;
};

#include "expr_golden.inc"

class Golden : public Expr {};

// The text of a character literal without its delimiters.
std::string unquoted(const std::string &t)
{
    std::string out;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        out += t[i];
        if (t[i] == '\'' && t[i + 1] == '\'') ++i;
    }
    return out;
}

TEST_F(Golden, Literals)
{
    for (const Golden_literal &g : golden_literals) {
        std::string type = g.type;
        uint32_t ntype = type == "integer"   ? N_INTEGER_LITERAL
                         : type == "real4"   ? N_REAL_LITERAL
                         : type == "real8"   ? N_DOUBLE_LITERAL
                         : type == "logical" ? N_LOGICAL_LITERAL
                                             : N_CHARACTER_LITERAL;
        std::string text = ntype == N_CHARACTER_LITERAL ? unquoted(g.text) : g.text;
        Inode leaf = PT_leaf(ntype, mkstring(text.c_str()));
        int r = evleaf(leaf, EXPR_ORDINARY, 0);
        EXPECT_EQ(r, g.kind != 0 ? 1 : 0) << g.text;
        if (!r) continue;
        const Tree_node *p = tree_node(leaf);
        if (ntype == N_CHARACTER_LITERAL) {
            EXPECT_EQ(int(find_kind(p->cdtype)), g.kind) << g.text;
            EXPECT_EQ(int64_t(p->length), g.value) << g.text;
            continue;
        }
        EXPECT_EQ(find_kind(p->cdtype), g.kind) << g.text;
        int64_t bits;
        if (ntype == N_REAL_LITERAL) {
            float f = get_fscalar(leaf);
            uint32_t u;
            std::memcpy(&u, &f, 4);
            bits = u;
        } else if (ntype == N_DOUBLE_LITERAL) {
            double d = get_dscalar(leaf);
            std::memcpy(&bits, &d, 8);
            if (std::string(g.text) == "4.9D-324") {
                EXPECT_EQ(bits, 1) << "kept as the smallest subnormal";
                continue;
            }
        } else {
            bits = get_iscalar(leaf);
        }
        EXPECT_EQ(bits, g.value) << g.text;
    }
}

TEST_F(Golden, BozLiterals)
{
    for (const Golden_boz &g : golden_boz) {
        Inode leaf = PT_leaf(N_BOZ_LITERAL, mkstring(g.text));
        PT_new(N_STATEMENTS_2, PT_new(N_DATA_STMT, PT_new(N_DATA_VALUE, leaf)));
        ASSERT_EQ(evleaf(leaf, EXPR_ORDINARY, 0), g.accepted) << g.text;
        int64_t v = get_iscalar(leaf);
        if (tree_node(leaf)->cdtype == CD_INTEGER4) {
            // Typed by its digit count: the same bits in 32.
            EXPECT_EQ(int64_t(uint32_t(v)), g.value) << g.text;
            EXPECT_EQ(v, int64_t(int32_t(uint32_t(v)))) << g.text;
        } else {
            EXPECT_EQ(v, g.value) << g.text;
        }
    }
    EXPECT_TRUE(recorded().empty());
}

// One subscript as Fortran text: a vector [a,b,...], a triplet l:u[:s]
// (parts may be empty), or an integer.
Inode subscript(const std::string &s)
{
    if (s[0] == '[') {
        std::vector<int32_t> values;
        for (size_t at = 1; at < s.size() - 1;) {
            size_t end = s.find(',', at);
            if (end == std::string::npos || end > s.size() - 1) end = s.size() - 1;
            values.push_back(std::stoi(s.substr(at, end - at)));
            at = end + 1;
        }
        return constant_vector(values);
    }
    auto number = [](const std::string &t) {
        if (t.empty()) return std::string("_");
        return t[0] == '-' ? "(- " + t.substr(1) + ")" : t;
    };
    if (s.find(':') == std::string::npos) return build(number(s));
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        size_t end = s.find(':', at);
        parts.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::string t = "(triplet";
    for (const std::string &p : parts) t += " " + number(p);
    return build(t + ")");
}

TEST_F(Golden, ElementsAndSectionsOfNamedConstants)
{
    integer_parameter("p", {1, 2, 3, 4, 5, 6}, {{1, 2}, {1, 3}});
    integer_parameter("q", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {{1, 3}, {1, 3}});
    for (const Golden_array &g : golden_arrays) {
        std::string text = g.subscripts;
        std::vector<Inode> subs;
        bool section = false;
        for (size_t at = 0; at < text.size();) {
            size_t end = at;
            for (int depth = 0; end < text.size() && (depth > 0 || text[end] != ','); ++end)
                depth += text[end] == '[' ? 1 : text[end] == ']' ? -1 : 0;
            std::string one = text.substr(at, end - at);
            section = section || one[0] == '[' || one.find(':') != std::string::npos;
            subs.push_back(subscript(one));
            at = end + 1;
        }
        Inode tree = PT_new(section ? N_SECTION : N_ARELM, build(g.array));
        for (Inode s : subs) PT_appsub(tree, s);
        recorded().clear();
        int r = eval(tree);
        std::string what = std::string(g.array) + "(" + g.subscripts + ")";
        ASSERT_EQ(r, g.accepted) << what;
        if (!r) continue;
        ASSERT_TRUE(is_constant(tree)) << what;
        std::vector<int32_t> values;
        if (tree_node(tree)->rank == 0) {
            values.push_back(int32_t(get_iscalar(tree)));
        } else {
            int64_t n = nelts_from_shape(tree_node(tree)->shape);
            const int32_t *v = static_cast<const int32_t *>(get_valuep(tree));
            values.assign(v, v + n);
        }
        EXPECT_EQ(values, g.values) << what;
    }
}

TEST_F(Golden, SubstringRangeLengths)
{
    for (const Golden_substring &g : golden_substrings) {
        std::string r = g.range;
        size_t colon = r.find(':');
        std::string l = r.substr(0, colon), u = r.substr(colon + 1);
        Inode range = build("(range " + (l.empty() ? std::string("_") : l) + " " + (u.empty() ? std::string("_") : u) + ")");
        ASSERT_EQ(eval(range), g.accepted) << r;
        int32_t length = int32_t(tree_node(range)->length);
        if (length == -1) EXPECT_EQ(g.length, 10) << r << ": the whole string";
        else if (length == -4) EXPECT_TRUE(l == "3" && u.empty()) << r << ": not known here";
        else EXPECT_EQ(length, g.length) << r;
    }
}

} // namespace
