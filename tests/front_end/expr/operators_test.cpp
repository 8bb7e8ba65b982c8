// The intrinsic operators through the expression driver: typing and
// folding, the values an operand may not have, the reports when an
// operation has no intrinsic meaning, and the integer-range rule of
// comparisons.
#include "expr_fixture.h"

#include "expr/evnode.h"
#include "expr/operator_failures.h"
#include "expr/operators.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace expr_fixture;
using expr_builder::Attributes;
using expr_builder::set_attributes;
using Messages = std::vector<std::pair<int, int>>;

class Operators : public Expr {};

// The node's own part of its dump, without its daughters.
std::string head(Inode n)
{
    std::string d = dump(n);
    size_t at = d.find(" (", 1);
    return at == std::string::npos ? d : d.substr(0, at) + ")";
}

// A constant array node of a code and type, its elements given as bytes
// of the code's size each, rank one.
Inode constant_array(uint32_t cdtype, uint32_t type, const std::vector<int64_t> &values, size_t size)
{
    Inode n = PT_leaf(N_INTEGER_LITERAL, mkstring("0"));
    auto *buffer = static_cast<unsigned char *>(malloc90(values.size() * size + 1));
    for (size_t i = 0; i < values.size(); ++i) std::memcpy(buffer + i * size, &values[i], size);
    set_attributes(n, {cdtype, type, 0, 0, 1, mkvshape(int64_t(values.size())), NODE_FLAG_CONSTANT});
    store_valuep(n, buffer);
    return n;
}

// A constant scalar node of a code and type holding the 64-bit value (an
// operation's result, not a literal).
Inode constant_scalar(uint32_t cdtype, uint32_t type, int64_t value)
{
    Inode n = PT_create(N_PAREN, 0);
    set_attributes(n, {cdtype, type, 0, 0, 0, 0, NODE_FLAG_CONSTANT});
    store_iscalar(n, value);
    return n;
}

struct Case {
    const char *tree;
    int result;
    const char *head;
    Messages messages;
};

void run(const std::vector<Case> &cases, int mode = EXPR_ORDINARY)
{
    for (const Case &c : cases) {
        recorded().clear();
        Inode tree = build(c.tree);
        EXPECT_EQ(walk(tree, mode), c.result) << c.tree;
        EXPECT_EQ(head(tree), c.head) << c.tree;
        EXPECT_EQ(messages(), c.messages) << c.tree << "\n" << lines();
    }
}

TEST_F(Operators, ArithmeticTypingAndFolding)
{
    Symbol *n = variable("n");
    Symbol *x = variable("x", DT_REAL, CD_REAL4);
    (void)n; (void)x;
    run({
        // The larger kind, the folded value.
        {"(+ (kind 2 1) (kind 3 8))", 1, "(102 t=1 k=8 c=14 f=0x1 v=5)", {}},
        {"(* (kind 100 1) (kind 2 1))", 0, "(104 t=1 k=1 c=1)", {{4032, MC_ERROR}}},
        {"(- (kind 2 2) 40000)", 1, "(103 t=1 k=4 c=3 f=0x1 v=-39998)", {}},
        // REAL times COMPLEX: the COMPLEX of the larger kind.
        {"(* (kind 1.0 4) (cplx 0 (kind 1.0 8)))", 1, "(104 t=5 k=8 c=9 f=0x1)", {}},
        {"(** 2 10)", 1, "(108 t=1 k=4 c=3 f=0x1 v=1024)", {}},
        {"(** 2.5 2)", 1, "(108 t=2 k=4 c=4 f=0x1 v=6.25)", {}},
        // Not constant: typed, no value.
        {"(+ n (kind 1 8))", 1, "(102 t=1 k=8 c=14)", {}},
        // A division by a constant zero is found without a constant
        // dividend too.
        {"(/ n 0)", 0, "(105 t=1 k=4 c=3)", {{4018, MC_ERROR}}},
        {"(/ x 0)", 0, "(105 t=2 k=4 c=4)", {{4022, MC_ERROR_U}}},
        {"(/ n 2)", 1, "(105 t=1 k=4 c=3)", {}},
        // Signs keep the operand's type; the most negative INTEGER(1).
        {"(- (kind 128 1))", 1, "(107 t=1 k=1 c=1 f=0x1 v=-128)", {{4608, MC_EXTENSION_ZUN}}},
        {"(+ (kind 7 2))", 1, "(106 t=1 k=2 c=2 f=0x1 v=7)", {}},
        {"(- 2.5)", 1, "(107 t=2 c=4 f=0x1 v=-2.5)", {}},
    });
}

TEST_F(Operators, ZeroSizeAndHalfComplexOperands)
{
    // A zero-size constant array: the result is constant with no value.
    Inode empty = constant_array(CD_INTEGER4, DT_INTEGER, {}, 4);
    Inode sum = PT_new2(N_PLUS, empty, build("1"));
    EXPECT_EQ(walk(daughter(sum, 1)), 1);
    EXPECT_EQ(evnode(sum, EXPR_ORDINARY), 1);
    EXPECT_TRUE(is_constant(sum));
    EXPECT_EQ(tree_node(sum)->rank, 1u);
    EXPECT_FALSE(value_exists(sum));
    Inode negation = PT_new(N_UMINUS, constant_array(CD_INTEGER1, DT_INTEGER, {}, 1));
    EXPECT_EQ(evnode(negation, EXPR_ORDINARY), 1);
    EXPECT_TRUE(is_constant(negation));
    EXPECT_FALSE(value_exists(negation));

    // Half complex: negation flips both signs.
    Inode h = build("(- (cplx (kind 1.5 2) (- (kind 0.25 2))))");
    Inode literal = daughter(h, 0);
    ASSERT_EQ(walk(literal), 1) << lines();
    EXPECT_EQ(tree_node(literal)->cdtype, uint32_t(CD_HCOMPLEX));
    EXPECT_EQ(evnode(h, EXPR_ORDINARY), 1);
    EXPECT_EQ(tree_node(h)->cdtype, uint32_t(CD_HCOMPLEX));
    EXPECT_EQ(get_hcscalar(h), get_hcscalar(literal) ^ 0x80008000u);
    // A half-complex array: every element's two parts.
    Inode pairs = constant_array(CD_HCOMPLEX, DT_COMPLEX, {0x3C00BC00, 0x00004000}, 4);
    Inode negated = PT_new(N_UMINUS, pairs);
    EXPECT_EQ(evnode(negated, EXPR_ORDINARY), 1);
    const auto *out = static_cast<const uint32_t *>(get_valuep(negated));
    EXPECT_EQ(out[0], 0xBC003C00u);
    EXPECT_EQ(out[1], 0x8000C000u);
}

// -v must lie within the operand's kind, for a scalar and for every
// element; the INTEGER(8) literal 9223372036854775808 under a minus is
// the one value that negates to itself.
TEST_F(Operators, UnaryMinusStaysWithinTheKind)
{
    struct Row {
        Inode operand;
        int result;
        Messages messages;
        int64_t value;
    } rows[] = {
        {constant_scalar(CD_INTEGER1, DT_INTEGER, -128), 0, {{4032, MC_ERROR}}, 0},
        {constant_scalar(CD_INTEGER1, DT_INTEGER, -127), 1, {}, 127},
        {constant_scalar(CD_INTEGER2, DT_INTEGER, -32768), 0, {{4032, MC_ERROR}}, 0},
        {constant_scalar(CD_INTEGER4, DT_INTEGER, INT32_MIN), 0, {{4032, MC_ERROR}}, 0},
        {constant_scalar(CD_INTEGER8, DT_INTEGER, INT64_MIN), 0, {{4017, MC_ERROR}}, 0},
        {constant_scalar(CD_INTEGER8, DT_INTEGER, INT64_MIN + 1), 1, {}, INT64_MAX},
        {constant_array(CD_INTEGER1, DT_INTEGER, {5, -128, 3}, 1), 0, {{4032, MC_ERROR}}, 0},
        {constant_array(CD_INTEGER8, DT_INTEGER, {1, INT64_MIN}, 8), 0, {{4017, MC_ERROR}}, 0},
    };
    for (Row &r : rows) {
        recorded().clear();
        Inode minus = PT_new(N_UMINUS, r.operand);
        EXPECT_EQ(evnode(minus, EXPR_ORDINARY), r.result) << dump(minus);
        EXPECT_EQ(messages(), r.messages) << dump(minus);
        if (r.result == 1) EXPECT_EQ(get_iscalar(minus), r.value);
        else EXPECT_FALSE(is_constant(minus)) << dump(minus);
    }
    // The literal's message when it is read, and none when it is negated;
    // negated again it is an overflow.
    recorded().clear();
    Inode twice = build("(- (- (kind 9223372036854775808 8)))");
    EXPECT_EQ(walk(daughter(twice, 0)), 1);
    EXPECT_EQ(get_iscalar(daughter(twice, 0)), INT64_MIN);
    EXPECT_EQ(numbers(), std::vector<int>{4608});
    EXPECT_EQ(evnode(twice, EXPR_ORDINARY), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4608, 4017}));
    // The INTEGER(1) literal 128 under a minus needs no exemption.
    recorded().clear();
    Inode narrow = build("(- (- (kind 128 1)))");
    EXPECT_EQ(walk(narrow), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4608, 4032}));
}

// Arrays of equal rank and different constant extents: the shape error,
// the node typed without a value, no kernel reading past the shorter.
TEST_F(Operators, ConstantArraysOfDifferentExtents)
{
    for (const char *op : {"+", "*", "<", "==", ".and.", ".eqv."}) {
        const bool logical = op[0] == '.';
        std::string tree = std::string("(") + op + (logical ? " (< a a) (< b b))" : " a b)");
        Inode a = constant_vector({1, 2, 3}), b = constant_vector({4, 5});
        Inode t = build(tree, {{"a", symptr_to_symbolptr(SYMPTR(a))}, {"b", symptr_to_symbolptr(SYMPTR(b))}});
        recorded().clear();
        const int errors = ypnerr_();
        EXPECT_EQ(walk(t), 0) << tree;
        EXPECT_FALSE(is_constant(t)) << tree;
        EXPECT_FALSE(value_exists(t)) << tree;
        EXPECT_EQ(tree_node(t)->rank, 1u) << tree;
        EXPECT_EQ(ypnerr_(), errors + 1) << tree << lines();
    }
}

TEST_F(Operators, LogicalOperatorsByKindAndShape)
{
    struct Operand {
        uint32_t cdtype;
        size_t size;
    } kinds[] = {{CD_LOGICAL1, 1}, {CD_LOGICAL2, 2}, {CD_LOGICAL4, 4}, {CD_LOGICAL8, 8}};
    for (const Operand &l : kinds) {
        for (const Operand &r : kinds) {
            for (int shape = 0; shape < 4; ++shape) {
                const bool la = shape & 1, ra = shape & 2;
                Inode left = la ? constant_array(l.cdtype, DT_LOGICAL, {1, 0, 1}, l.size)
                                : constant_scalar(l.cdtype, DT_LOGICAL, 1);
                Inode right = ra ? constant_array(r.cdtype, DT_LOGICAL, {1, 1, 0}, r.size)
                                 : constant_scalar(r.cdtype, DT_LOGICAL, 0);
                Inode node = PT_new2(N_NEQV, left, right);
                SCOPED_TRACE(std::to_string(l.cdtype) + " " + std::to_string(r.cdtype) + " " + std::to_string(shape));
                ASSERT_EQ(evnode(node, EXPR_ORDINARY), 1) << lines();
                const Tree_node *p = tree_node(node);
                const size_t size = std::max(l.size, r.size);
                EXPECT_EQ(p->type, uint32_t(DT_LOGICAL));
                EXPECT_EQ(p->cdtype, (l.size >= r.size ? l : r).cdtype);
                EXPECT_EQ(p->rank, uint32_t(la || ra));
                EXPECT_TRUE(is_constant(node));
                // Element i: left xor right.
                const int64_t lv[3] = {1, 0, 1}, rv[3] = {1, 1, 0};
                for (int i = 0; i < (la || ra ? 3 : 1); ++i) {
                    int64_t got = 0;
                    if (la || ra)
                        std::memcpy(&got, static_cast<const unsigned char *>(get_valuep(node)) + i * size, size);
                    else
                        got = get_iscalar(node);
                    const int64_t want = (la ? lv[i] : 1) != (ra ? rv[i] : 0);
                    EXPECT_EQ(got != 0, want != 0) << "element " << i;
                }
            }
        }
    }
}

TEST_F(Operators, OperandsWithoutAValue)
{
    // A disassociated pointer or unallocated allocatable known as such: a
    // constant with the POINTER or ALLOCATABLE flag.
    Symbol *p = variable("p", DT_LOGICAL, CD_LOGICAL4);
    auto absent = [&](bool named, uint32_t which) {
        Inode n = named ? build("p", {{"p", p}}) : build("(kind .true. 4)");
        set_attributes(n, {CD_LOGICAL4, DT_LOGICAL, 0, 0, 0, 0, NODE_FLAG_CONSTANT | which});
        return n;
    };
    struct Row {
        uint32_t op;
        bool named;
        uint32_t which;
        int message;
    } rows[] = {
        {N_AND, true, NODE_FLAG_POINTER, 3187},   {N_AND, true, NODE_FLAG_ALLOCATABLE, 3188},
        {N_OR, false, NODE_FLAG_POINTER, 3189},   {N_OR, false, NODE_FLAG_ALLOCATABLE, 3190},
        {N_NOT, true, NODE_FLAG_POINTER, 3187},   {N_PAREN, true, NODE_FLAG_POINTER, 3064},
        {N_PAREN, true, NODE_FLAG_ALLOCATABLE, 3065}, {N_PAREN, false, NODE_FLAG_POINTER, 3066},
        {N_PAREN, false, NODE_FLAG_ALLOCATABLE, 3067},
    };
    for (const Row &r : rows) {
        recorded().clear();
        Inode x = absent(r.named, r.which);
        Inode node = r.op == N_NOT || r.op == N_PAREN ? PT_new(r.op, x) : PT_new2(r.op, build(".true."), x);
        if (r.op != N_NOT && r.op != N_PAREN) walk(daughter(node, 0));
        EXPECT_EQ(evnode(node, EXPR_ORDINARY), 0) << r.message;
        EXPECT_EQ(numbers(), std::vector<int>{r.message}) << lines();
    }
    // A procedure in parentheses.
    recorded().clear();
    Inode f = build("f", {{"f", external("f")}});
    set_attributes(f, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
    EXPECT_EQ(evnode(PT_new(N_PAREN, f), EXPR_ORDINARY), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3063});
}

// What is reported when an operation has no intrinsic meaning for its
// operands and no procedure defines it.
TEST_F(Operators, NoProcedureForTheOperation)
{
    Symbol *f = external("f");
    Symbol *t = symbol_fixtures::named_scope(current_scope, SCOPE_DERIVED_TYPE, "t", S_TYPE)->own_symbol;
    Symbol *v = variable("v", handle(t), handle(t));
    Symbol *m = variable("m");
    bounds(m, {{1, 2}, {1, 2}});
    Symbol *c4 = variable("c4", DT_CHARACTER, CD_UCS4);
    c4->len = 2;
    auto procedure = [&](const char *name) {
        Inode n = build(name, {{"f", f}});
        set_attributes(n, {CD_LOGICAL4, DT_LOGICAL, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
        return n;
    };
    (void)v; (void)m; (void)c4;
    run({
        {"(.not. 1)", 0, "(95)", {{3191, MC_ERROR}}},
        {"(.and. 1 .true.)", 0, "(94)", {{3194, MC_ERROR}}},
        {"(+ 'a')", 0, "(106)", {{3200, MC_ERROR}}},
        {"(- .true.)", 0, "(107)", {{3204, MC_ERROR}}},
        {"(+ 'a' 1)", 0, "(102)", {{3208, MC_ERROR}}},
        {"(* .true. 2.5)", 0, "(104)", {{3208, MC_ERROR}}},
        {"(+ m (section m 1 (triplet _ _ _)))", 0, "(102)", {{4003, MC_ERROR}}},
        {"(// 1 'a')", 0, "(90)", {{4723, MC_ERROR}}},
        {"(// 'a' 1)", 0, "(90)", {{4724, MC_ERROR}}},
        {"(// 'a' c4)", 0, "(90)", {{3212, MC_ERROR}}},
        {"(// m (section m 1 (triplet _ _ _)))", 0, "(90)", {{4723, MC_ERROR}}},
        {"(< .true. .false.)", 0, "(96)", {{3179, MC_ERROR}}},
        {"(== 1 'a')", 0, "(98)", {{3212, MC_ERROR}}},
        {"(== m (section m 1 (triplet _ _ _)))", 0, "(98)", {{3213, MC_ERROR}}},
    });
    // Operands that are procedures.
    recorded().clear();
    EXPECT_EQ(evnode(PT_new2(N_AND, procedure("f"), build("(kind .true. 4)")), EXPR_ORDINARY), 0);
    EXPECT_EQ(evnode(PT_new2(N_OR, build("(kind .true. 4)"), procedure("f")), EXPR_ORDINARY), 0);
    Inode hidden = procedure("f");
    PT_settype(hidden, N_KIND_LITERAL);
    EXPECT_EQ(evnode(PT_new2(N_OR, build("(kind .true. 4)"), hidden), EXPR_ORDINARY), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{3181, 3181, 3182}));
    // Two operands of one derived type in a relation, once the search for
    // a defining procedure has found nothing; rank-mismatched strings.
    recorded().clear();
    Inode vv = build("(== v v)");
    walk(daughter(vv, 0));
    walk(daughter(vv, 1));
    EXPECT_EQ(no_procedure_for_relation(vv, daughter(vv, 0), daughter(vv, 1)), 0);
    Inode ss = build("(// (elem c4 1) (elem c4 2))");
    Inode s1 = daughter(ss, 0);
    set_attributes(s1, {CD_UCS4, DT_CHARACTER, 0, 2, 1, mkvshape(2), 0});
    Inode s2 = daughter(ss, 1);
    set_attributes(s2, {CD_UCS4, DT_CHARACTER, 0, 2, 2, mkvshape(2), 0});
    EXPECT_EQ(no_procedure_for_concatenation(ss, s1, s2), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{3180, 3213}));
}

// A comparison of a non-constant INTEGER with a constant at or beyond
// the limits of the other operand's kind may have one truth value for
// every value that operand holds.  The reference decides it by trying the
// values that matter: both ends of the kind's range and the constant
// itself when it lies inside.
bool compare(uint32_t op, int64_t a, int64_t b)
{
    switch (op) {
    case N_LT: return a < b;
    case N_LE: return a <= b;
    case N_EQ: return a == b;
    case N_NE: return a != b;
    case N_GT: return a > b;
    default: return a >= b;
    }
}

TEST_F(Operators, TheIntegerRangeRule)
{
    struct Kind {
        uint32_t cdtype;
        int64_t huge;
    } kinds[] = {{CD_INTEGER1, 127}, {CD_INTEGER8, INT64_MAX}};
    for (const Kind &k : kinds) {
        Inode variable_node = build("n", {{"n", variable("n" + std::to_string(k.cdtype), DT_INTEGER, k.cdtype)}});
        walk(variable_node);
        std::vector<int64_t> constants = {k.huge, -k.huge - 1};
        if (k.cdtype == CD_INTEGER1) constants.insert(constants.end(), {k.huge + 1, -k.huge - 2, 0});
        for (uint32_t op : {N_LT, N_LE, N_EQ, N_NE, N_GT, N_GE}) {
            for (int64_t c : constants) {
                for (int side = 0; side < 2; ++side) {
                    std::vector<int64_t> xs = {-k.huge - 1, k.huge};
                    if (c >= -k.huge - 1 && c <= k.huge) xs.push_back(c);
                    bool first = side ? compare(op, c, xs[0]) : compare(op, xs[0], c), same = true;
                    for (int64_t x : xs) same = same && (side ? compare(op, c, x) : compare(op, x, c)) == first;
                    Inode constant = constant_scalar(CD_INTEGER8, DT_INTEGER, c);
                    int32_t truth = -1;
                    const int decided = side ? isoverrange_integer_comparison(op, constant, variable_node, &truth)
                                             : isoverrange_integer_comparison(op, variable_node, constant, &truth);
                    SCOPED_TRACE(std::to_string(op) + " c=" + std::to_string(c) + " side=" + std::to_string(side));
                    EXPECT_EQ(decided, same ? 1 : 0);
                    if (same && decided) EXPECT_EQ(truth, first ? 1 : 0);
                }
            }
        }
    }
    // Through the driver: folded without a message, a scalar and an array.
    Symbol *n = variable("n1", DT_INTEGER, CD_INTEGER1);
    Symbol *a = variable("a1", DT_INTEGER, CD_INTEGER1);
    bounds(a, {{1, 3}});
    recorded().clear();
    Inode scalar = build("(<= n1 127)", {{"n1", n}});
    EXPECT_EQ(walk(scalar), 1);
    EXPECT_EQ(head(scalar), "(97 t=4 k=4 c=7 f=0x1 v=1)");
    Inode array = build("(> 300 a1)", {{"a1", a}});
    EXPECT_EQ(walk(array), 1);
    EXPECT_TRUE(is_constant(array));
    const auto *v = static_cast<const int32_t *>(get_valuep(array));
    EXPECT_EQ(v[0] + v[1] + v[2], 3);
    EXPECT_TRUE(recorded().empty()) << lines();
    // Not decided: typed, not constant.
    Inode open = build("(< n1 127)", {{"n1", n}});
    EXPECT_EQ(walk(open), 1);
    EXPECT_FALSE(is_constant(open));
}

} // namespace
