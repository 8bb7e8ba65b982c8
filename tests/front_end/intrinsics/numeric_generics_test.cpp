// The one-argument numeric generics: each accepted-type code's test and
// result, the argument-list faults, and KIND= arguments stored as the
// result's kind.  Every case runs with the final flag 1 and again with 0,
// which must give the same answer, matched argument and result attributes
// without a message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"

namespace {

using namespace fold_driver;
using namespace intrinsic_reference;

using Message_id = std::pair<int, int>;  // number, class

// Reduces the recorded messages to number and class, in the order they were given, so one vector
// comparison checks count, order and severity together. Message arguments are left out; the later
// tests compare those.
std::vector<Message_id> given()
{
    std::vector<Message_id> v;
    for (const Message &m : messages()) v.push_back({m.number, m.msg_class});
    return v;
}

// The attributes a checker writes into a reference node.
struct Attributes {
    uint32_t type, cdtype, kind, length, rank, shape;
    // The defaulted comparison takes in every field, so a refused call that changed even one of
    // them fails the test. A field added here must also be filled in attributes_of and printed in
    // describe.
    bool operator==(const Attributes &) const = default;
};

// Copies the values out of the node, so a snapshot taken before a check stays as it was when the
// checker later writes into the same node.
Attributes attributes_of(Inode n)
{
    const Tree_node *p = tree_node(n);
    return {p->type, p->cdtype, p->kind, p->length, p->rank, p->shape};
}

std::string describe(const Attributes &a)
{
    return "type " + std::to_string(a.type) + " cdtype " + std::to_string(a.cdtype) + " kind " +
           std::to_string(a.kind) + " length " + std::to_string(a.length) + " rank " + std::to_string(a.rank) +
           " shape " + std::to_string(a.shape);
}

// The value node of the reference's only actual (its value when given by
// keyword), 0 without one.
Inode value_of_first(Inode ref)
{
    Inode a = first_actual(ref);
    if (a == 0) return 0;
    // For X=1.0 the actual is a wrapper node: DOWN leads to its first child and the value is that
    // child's next sibling. A positional actual is the value itself.
    return tree_node(a)->ntype == N_KEYWORD_ARGUMENT ? NEXT(Inode(DOWN(a))) : a;
}

// A DOUBLE PRECISION constant, typed as the front end types a D literal.
Inode double_precision(double v)
{
    Inode n = double_scalar(v);
    // The type is the only thing changed here, and the cases depend on it: ERF of this constant
    // must come back as DT_REAL, while DBLE yields DT_DOUBLE.
    tree_node(n)->type = DT_DOUBLE;
    return n;
}

Inode real_array(uint32_t code, int64_t n)
{
    // The code decides the element type, so the COMPLEX(8) cases use this helper too. mkvshape(n)
    // makes it one-dimensional, which is why elemental results expect rank 1.
    Inode a = variable(code, mkvshape(n));
    return a;
}

// What a case expects: its result, messages with the flag 1, and on
// success the attributes (a shape of ~0 stands for the argument's shape).
constexpr uint32_t SAME_SHAPE = ~0u;
// No length is listed because the test requires 0 for it on every success. For a refusal the
// attribute fields keep their zeros and are not read; the reference is compared with its own
// earlier state instead.
struct Expected {
    int32_t result;
    std::vector<Message_id> messages;
    uint32_t type = 0, cdtype = 0, kind = 0, rank = 0, shape = 0;
};

// One row of the table. The name finds the intrinsic, while keyword and code are handed to the
// checker as they stand. The reference is a function and not a node because a successful check
// writes into the node, so each flag's run needs a fresh one.
struct Numeric_case {
    const char *what;
    const char *name;
    const char *keyword;
    int32_t code;
    std::function<Inode()> reference;
    Expected expected;
};

class NumericGeneric : public Fold {};

// Builds the expectation of a successful check. The messages come last here, since few successes
// have any, but second in Expected, so the positional initializer below must keep the order of
// that struct.
Expected ok(uint32_t type, uint32_t cdtype, uint32_t kind, uint32_t rank = 0, uint32_t shape = 0,
            std::vector<Message_id> m = {})
{
    return {1, std::move(m), type, cdtype, kind, rank, shape};
}
// Expects result 0 with exactly one message, an error unless another class is given. A case with
// two messages has to spell out its Expected, as the null COMPLEX pointer for ACOS does.
Expected refused(int number, int msg_class = MC_ERROR) { return {0, {{number, msg_class}}}; }

std::vector<Numeric_case> numeric_cases()
{
    // Wraps a maker of one actual into a maker of a whole reference with that single positional
    // argument. Both captures are copies, so the returned function outlives this call, and no node
    // is built until a test runs it.
    auto one = [](const char *name, std::function<Inode()> actual) {
        return [name, actual] { return reference(name, {actual()}); };
    };
    auto r4 = [] { return real_scalar(1.0f); };
    auto i4 = [] { return int_scalar(CD_INTEGER4, 1); };
    auto c4 = [] { return complex_scalar(1.0f, 2.0f); };
    auto d = [] { return double_precision(1.0); };
    // A BOZ constant with the value 255, the text ZFF and an INTEGER(4) code. Codes 1 and 6 must
    // leave it DT_BOZ and not turn it into DT_INTEGER.
    auto boz = [] { return boz_scalar(CD_INTEGER4, 255, "ZFF"); };
    auto c8_array = [] { return real_array(CD_COMPLEX8, 3); };
    auto r8_array = [] { return real_array(CD_REAL8, 5); };
    auto r4_array = [] { return real_array(CD_REAL4, 2); };
    // Rows that omit rank and shape demand a scalar result. HUGE of the REAL(8) array must
    // therefore drop the array's shape, while EXP of the same array must give rank 1 and the
    // argument's shape. Where two messages are listed their order counts: ACOS of a null COMPLEX
    // pointer gives the 4820 note before the 3875 error.
    return {
        // 1: numeric; a COMPLEX argument gives REAL of its kind.
        {"ABS((1.0,2.0))", "ABS", "A", 1, one("ABS", c4), ok(DT_REAL, CD_REAL4, 4)},
        {"ABS(COMPLEX(8) array)", "ABS", "A", 1, one("ABS", c8_array), ok(DT_REAL, CD_REAL8, 8, 1, SAME_SHAPE)},
        {"ABS(1)", "ABS", "A", 1, one("ABS", i4), ok(DT_INTEGER, CD_INTEGER4, 4)},
        {"ABS(Z'FF')", "ABS", "A", 1, one("ABS", boz), ok(DT_BOZ, CD_INTEGER4, 4)},
        // 2: REAL.
        {"ERF(1.0D0) counts as REAL", "ERF", "X", 2, one("ERF", d), ok(DT_REAL, CD_REAL8, 8)},
        {"LOG10((1.0,0.0))", "LOG10", "X", 2, one("LOG10", c4), refused(3879)},
        // 3: REAL or COMPLEX.
        {"SQRT(1)", "SQRT", "X", 3, one("SQRT", i4), refused(3880)},
        {"SIN(1)", "SIN", "X", 3, one("SIN", i4), refused(3880)},
        {"SQRT((1.0,2.0))", "SQRT", "X", 3, one("SQRT", c4), ok(DT_COMPLEX, CD_COMPLEX4, 4)},
        {"EXP(REAL(8) array)", "EXP", "X", 3, one("EXP", r8_array), ok(DT_REAL, CD_REAL8, 8, 1, SAME_SHAPE)},
        // 4: numeric; DOUBLE PRECISION.
        {"DBLE(1)", "DBLE", "A", 4, one("DBLE", i4), ok(DT_DOUBLE, CD_REAL8, 0)},
        {"DBLE(REAL array)", "DBLE", "A", 4, one("DBLE", r4_array), ok(DT_DOUBLE, CD_REAL8, 0, 1, SAME_SHAPE)},
        // 5: REAL; default INTEGER, elemental.
        {"EXPONENT(1.0D0)", "EXPONENT", "X", 5, one("EXPONENT", d), ok(DT_INTEGER, CD_INTEGER4, 4)},
        {"EXPONENT(REAL array)", "EXPONENT", "X", 5, one("EXPONENT", r4_array),
         ok(DT_INTEGER, CD_INTEGER4, 4, 1, SAME_SHAPE)},
        {"EXPONENT(1)", "EXPONENT", "X", 5, one("EXPONENT", i4), refused(3879)},
        // 6: INTEGER or BOZ.
        {"NOT(Z'FF')", "NOT", "I", 6, one("NOT", boz), ok(DT_BOZ, CD_INTEGER4, 4)},
        {"NOT(1.0)", "NOT", "I", 6, one("NOT", r4), refused(3881)},
        // 7: COMPLEX.
        {"CONJG((1.0,2.0))", "CONJG", "Z", 7, one("CONJG", c4), ok(DT_COMPLEX, CD_COMPLEX4, 4)},
        {"CONJG(1.0)", "CONJG", "Z", 7, one("CONJG", r4), refused(3882)},
        // 8: INTEGER, REAL or BOZ; scalar.
        {"HUGE(REAL(8) array)", "HUGE", "X", 8, one("HUGE", r8_array), ok(DT_REAL, CD_REAL8, 8)},
        {"HUGE((1.0,2.0))", "HUGE", "X", 8, one("HUGE", c4), refused(3883)},
        // 9: REAL; scalar.
        {"EPSILON(REAL array)", "EPSILON", "X", 9, one("EPSILON", r4_array), ok(DT_REAL, CD_REAL4, 4)},
        {"TINY(1)", "TINY", "X", 9, one("TINY", i4), refused(3879)},
        // 10: INTEGER, REAL or BOZ; default INTEGER scalar.
        {"DIGITS(REAL(8) array)", "DIGITS", "X", 10, one("DIGITS", r8_array), ok(DT_INTEGER, CD_INTEGER4, 4)},
        {"DIGITS((1.0,2.0))", "DIGITS", "X", 10, one("DIGITS", c4), refused(3883)},
        // 11: REAL; default INTEGER scalar.
        {"MINEXPONENT(1.0D0)", "MINEXPONENT", "X", 11, one("MINEXPONENT", d), ok(DT_INTEGER, CD_INTEGER4, 4)},
        {"MAXEXPONENT(1)", "MAXEXPONENT", "X", 11, one("MAXEXPONENT", i4), refused(3879)},
        // 12: numeric; default INTEGER scalar.
        {"RANGE(COMPLEX(8) array)", "RANGE", "X", 12, one("RANGE", c8_array), ok(DT_INTEGER, CD_INTEGER4, 4)},
        // 13: REAL or COMPLEX; default INTEGER scalar.
        {"PRECISION((1.0,2.0))", "PRECISION", "X", 13, one("PRECISION", c4), ok(DT_INTEGER, CD_INTEGER4, 4)},
        {"PRECISION(1)", "PRECISION", "X", 13, one("PRECISION", i4), refused(3880)},
        // 14: REAL; COMPLEX with a note, then as code 3.
        {"ACOS(REAL array)", "ACOS", "X", 14, one("ACOS", r4_array), ok(DT_REAL, CD_REAL4, 4, 1, SAME_SHAPE)},
        {"ACOS((1.0,2.0)) is noted", "ACOS", "X", 14, one("ACOS", c4),
         ok(DT_COMPLEX, CD_COMPLEX4, 4, 0, 0, {{4820, MC_EXTENSION_F2008}})},
        {"ACOS(1)", "ACOS", "X", 14, one("ACOS", i4), refused(3880)},
        // The argument list, and faults every code shares.
        {"SIN(X=1.0)", "SIN", "X", 3, [r4] { return reference("SIN", {{"X", r4()}}); }, ok(DT_REAL, CD_REAL4, 4)},
        {"SIN(A=1.0)", "SIN", "X", 3, [r4] { return reference("SIN", {{"A", r4()}}); }, refused(3872)},
        {"SIN(XX=1.0)", "SIN", "X", 3, [r4] { return reference("SIN", {{"XX", r4()}}); }, refused(3872)},
        {"SIN(1.0, 2.0)", "SIN", "X", 3, [r4] { return reference("SIN", {r4(), r4()}); }, refused(3871)},
        {"SIN()", "SIN", "X", 3, [] { return reference("SIN", {}); }, refused(3890)},
        {"SIN(.TRUE.)", "SIN", "X", 3, one("SIN", [] { return int_scalar(CD_LOGICAL4, 1); }), refused(3873)},
        {"SIN('A')", "SIN", "X", 3, one("SIN", [] { return text_scalar("A"); }), refused(3873)},
        {"SIN(procedure)", "SIN", "X", 3,
         one("SIN", [] { return flagged(variable(CD_REAL4), NODE_FLAG_PROCEDURE); }), refused(3874)},
        {"SIN(null pointer)", "SIN", "X", 3,
         one("SIN", [r4] { return flagged(r4(), NODE_FLAG_POINTER); }), refused(3875)},
        {"ABS(unallocated)", "ABS", "A", 1,
         one("ABS", [i4] { return flagged(i4(), NODE_FLAG_ALLOCATABLE); }), refused(3876)},
        {"ACOS(null COMPLEX pointer) notes, then refuses", "ACOS", "X", 14,
         one("ACOS", [c4] { return flagged(c4(), NODE_FLAG_POINTER); }),
         {0, {{4820, MC_EXTENSION_F2008}, {3875, MC_ERROR}}}},
        {"SIN(pointer variable of unknown state)", "SIN", "X", 3,
         one("SIN", [] { return flagged(variable(CD_REAL4), NODE_FLAG_POINTER); }), ok(DT_REAL, CD_REAL4, 4)},
    };
}

TEST_F(NumericGeneric, EachCodeChecksItsArgumentAndTypesTheResult)
{
    for (const Numeric_case &c : numeric_cases()) {
        SCOPED_TRACE(c.what);
        Symbol *intrinsic = symbol_fixtures::sym(c.name, S_NAME, nullptr);
        // The checker gets the symbol that the lookup returns. A null one ends the whole test at
        // the assertion below, before it could be passed on.
        intrinsic = look_for_intrinsic(intrinsic);
        ASSERT_NE(intrinsic, nullptr);
        // Both arrays are indexed by the flag itself, so element 1 belongs to the run that may
        // give messages and element 0 to the silent one.
        Attributes seen[2];
        int32_t results[2];
        for (int32_t flag : {1, 0}) {
            SCOPED_TRACE("final flag " + std::to_string(flag));
            Inode ref = c.reference();
            // Must be taken before the check, as it is the state that a refused reference has to
            // keep.
            Attributes before = attributes_of(ref);
            // arg and arg_present are shared with the checker and outlast a call. Setting marker
            // values before each run shows whether this call wrote them, and not an earlier one.
            arg[0] = -7;
            arg_present[0] = 5;
            // Cleared after the reference is built and right before the check, so that only the
            // check's own messages are counted.
            messages().clear();
            results[flag] = check_numeric_generic(intrinsic, c.keyword, c.code, ref, flag);
            seen[flag] = attributes_of(ref);
            EXPECT_EQ(results[flag], c.expected.result);
            if (flag == 1) EXPECT_EQ(given(), c.expected.messages) << describe(messages());
            else EXPECT_TRUE(messages().empty()) << describe(messages());
            // arg[0] holds the argument once the list is found to have one.
            Inode value = value_of_first(ref);
            // The fault is taken from the expected messages and not the recorded ones, because the
            // run with flag 0 records none. SIN(1.0, 2.0) expects 3871, a list fault, so arg[0]
            // must still be -7; SIN(.TRUE.) expects 3873, found only after the argument was
            // stored, so arg[0] must be its node.
            int first = c.expected.messages.empty() ? 0 : c.expected.messages[0].first;
            bool list_fault = first == 3890 || first == 3871 || first == 3872;
            EXPECT_EQ(arg[0], list_fault ? -7 : int32_t(value));
            EXPECT_EQ(arg_present[0], 5);
            // A refusal must leave the reference untouched. The continue skips only the comparison
            // of result attributes; the other flag's run still follows.
            if (c.expected.result == 0) {
                EXPECT_EQ(seen[flag], before) << describe(seen[flag]);
                continue;
            }
            // The argument's shape word is only known once its node exists, so the marker is
            // replaced here. The result must carry that same word, not merely a shape of equal
            // extents.
            uint32_t shape = c.expected.shape == SAME_SHAPE ? tree_node(value)->shape : c.expected.shape;
            Attributes want{c.expected.type, c.expected.cdtype, c.expected.kind, 0, c.expected.rank, shape};
            EXPECT_EQ(seen[flag], want) << describe(seen[flag]);
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

// The table above compares only numbers and classes; this test looks at what the messages are
// given to print.
TEST_F(NumericGeneric, ArgumentListFaultsNameTheIntrinsicAndTheWrittenKeyword)
{
    Symbol *sin = intrinsic("SIN");
    Inode ref = reference(sin, {{"A", real_scalar(1.0f)}});
    EXPECT_EQ(check_numeric_generic(sin, "X", 3, ref, 1), 0);
    ASSERT_EQ(messages().size(), 1u);
    // The keyword reported is the A that was written, not the X the checker was told to expect,
    // followed by the address of the symbol. Comparing with a second mkstring call relies on equal
    // text giving an equal value.
    EXPECT_EQ(messages()[0].args, (std::vector<uint64_t>{mkstring("A"), uint64_t(uintptr_t(sin))}));

    messages().clear();
    EXPECT_EQ(check_numeric_generic(sin, "X", 3, reference(sin, {}), 1), 0);
    ASSERT_EQ(messages().size(), 1u);
    // With no argument at all the message carries the intrinsic's name, not the address of its
    // symbol as the keyword fault does.
    EXPECT_EQ(messages()[0].args, std::vector<uint64_t>{sin->name});
}

// KIND= of the bound and shape enquiries.
struct Kind_case {
    const char *what;
    std::function<Inode()> kind_argument;
    int32_t result;
    int message;  // 0 none
    uint32_t kind_word;  // after the call; 77 is the word before it
};

TEST_F(NumericGeneric, KindArgumentBecomesTheResultKind)
{
    // The accepted values run up to 2**31-1, with 2**31 the first one refused above. The variable
    // array K is not constant either, yet expects 3886 and not 3887, so rank is tested before
    // constancy. The procedure row has a scalar constant of valid value, which leaves the
    // procedure flag as its only fault.
    const Kind_case cases[] = {
        {"KIND=8", [] { return int_scalar(CD_INTEGER4, 8); }, 1, 0, 8},
        {"KIND=3 (no INTEGER kind) is not checked here", [] { return int_scalar(CD_INTEGER8, 3); }, 1, 0,
         3},
        {"KIND=2**31-1", [] { return int_scalar(CD_INTEGER8, INT32_MAX); }, 1, 0, uint32_t(INT32_MAX)},
        {"KIND=K with K an array", [] { return variable(CD_INTEGER4, mkvshape(2)); }, 0, 3886, 77},
        {"KIND=K with K a constant array",
         [] { return array<int32_t>(CD_INTEGER4, {4, 8}); }, 0, 3886, 77},
        {"KIND=K not constant", [] { return variable(CD_INTEGER4); }, 0, 3887, 77},
        {"KIND=F a procedure", [] { return flagged(int_scalar(CD_INTEGER4, 4), NODE_FLAG_PROCEDURE); }, 0, 3874,
         77},
        {"KIND=2**40", [] { return int_scalar(CD_INTEGER8, int64_t(1) << 40); }, 0, 4042, 77},
        {"KIND=2**31", [] { return int_scalar(CD_INTEGER8, int64_t(1) << 31); }, 0, 4042, 77},
        // Neither would be read back as a kind: 0 is the default kind and a
        // negative word the node of a KIND expression.
        {"KIND=0", [] { return int_scalar(CD_INTEGER4, 0); }, 0, 4042, 77},
        {"KIND=-5", [] { return int_scalar(CD_INTEGER4, -5); }, 0, 4042, 77},
    };
    Symbol *lbound = intrinsic("LBOUND");
    for (const Kind_case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t flag : {1, 0}) {
            SCOPED_TRACE("final flag " + std::to_string(flag));
            Inode ref = result_node(CD_INTEGER4);
            // A marker that no case passes as its KIND= value: a refusal must leave 77 in place,
            // and a success must overwrite it.
            tree_node(ref)->kind = 77;
            Inode k = with_kind(c.kind_argument());
            messages().clear();
            EXPECT_EQ(set_kind_from_argument(lbound, ref, k, flag), c.result);
            EXPECT_EQ(tree_node(ref)->kind, c.kind_word);
            // With flag 0 a refusal is still seen in the result and the unchanged kind word, but
            // the message list must stay empty.
            if (flag == 1 && c.message != 0) {
                // Stops the test unless exactly the expected message was recorded, so that reading
                // element 0 below is valid.
                ASSERT_EQ(numbers(), std::vector<int>{c.message});
                EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
            } else {
                EXPECT_TRUE(messages().empty()) << describe(messages());
            }
        }
    }
}

TEST_F(NumericGeneric, KindValueOutOfRangeIsReportedWithTheValue)
{
    Inode ref = result_node(CD_INTEGER4);
    // The constant is passed directly here, without the with_kind wrapping used in the previous
    // test.
    EXPECT_EQ(set_kind_from_argument(intrinsic("SIZE"), ref, int_scalar(CD_INTEGER8, int64_t(1) << 40), 1), 0);
    ASSERT_EQ(messages().size(), 1u);
    // The message must hold the full 64-bit value. Cut to 32 bits, 2**40 would be reported as 0.
    EXPECT_EQ(messages()[0].args, std::vector<uint64_t>{uint64_t(1) << 40});
}

} // namespace
