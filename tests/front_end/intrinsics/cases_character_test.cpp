// The character functions through the intrinsic entry: which of ACHAR,
// CHAR, IACHAR, ICHAR, INDEX, SCAN, VERIFY, LGE, LGT, LLE, LLT, LEN and
// NEW_LINE fold on a trial and which only on the final evaluation, what an
// unfolded reference keeps, the folders' errors reaching the caller, LEN of
// arrays, of assumed lengths and of lengths beyond a small result kind,
// the Fortran 2003 notes once per reference, and NEW_LINE typed in A's
// character kind.  The folders' own value tables are their own tests'.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "core/type_spec.h"
#include "expr/expr.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "symbol_fixtures.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

using namespace fold_driver;
using intrinsic_reference::Actual;
using intrinsic_reference::evaluate;
using intrinsic_reference::reference;
using intrinsic_reference::with_kind;

// Bytes per character of a code: one for CD_CHARACTER, four for CD_UCS4 and two for whatever else
// is passed. CD_CHARACTER_24 therefore gets two here, which is why the NEW_LINE test replaces it
// by CD_CHARACTER before it reads a unit.
size_t size_of(uint32_t code) { return code == CD_CHARACTER ? 1 : code == CD_UCS4 ? 4 : 2; }

// A constant character scalar of the code with the given codes.
Inode chars(uint32_t code, const std::vector<uint32_t> &codes)
{
    // Lengths are counted in characters and buffers in bytes, so the buffer holds the number of
    // codes times this size: two UCS_4 codes need 8 bytes, while the length handed to char_scalar
    // stays 2.
    const size_t size = size_of(code);
    std::vector<unsigned char> b(codes.size() * size);
    // Copies the first `size` bytes of each 32-bit code, which are its low-order bytes on a
    // little-endian host: 200 becomes the single byte 0xC8 for CD_CHARACTER. A code too large for
    // the size would lose its upper bytes silently. With no codes the loop does not run, so the
    // empty vector is not indexed.
    for (size_t k = 0; k < codes.size(); ++k) std::memcpy(&b[k * size], &codes[k], size);
    return with_kind(char_scalar(code, b.data(), uint32_t(codes.size()), size));
}

Inode text(const std::string &s) { return with_kind(text_scalar(s)); }
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
// The value is the raw integer of a LOGICAL constant. The cases pass 1 for .TRUE. and 0 for
// .FALSE., and the comparison results are expected in the same form.
Inode logical(int64_t v) { return with_kind(int_scalar(CD_LOGICAL4, v)); }

// A variable of the cdtype, shape and length word, named by a symbol of
// its own (its value not known).
Inode variable(uint32_t code, Shapeptr shape = 0, uint32_t length = 0)
{
    // The counter outlives the call, so every variable gets a new name (V1, V2, ...) and a symbol
    // of its own. Two arguments built for one reference cannot be taken for the same object.
    static int count = 0;
    Symbol *s = symbol_fixtures::sym("V" + std::to_string(++count), S_VARIABLE, nullptr);
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    // A shape of 0 stands for a scalar and must go with rank 0, hence the test before
    // rank_from_shape is asked. The length word is ignored by the INTEGER and LOGICAL cases, which
    // leave it 0. The kind is written as 0 here, and the node passes through with_kind before it
    // is returned.
    SET_TYPE_INFO(n, code, type_of(code), 0, length, shape == 0 ? 0 : rank_from_shape(shape));
    tree_node(n)->shape = shape;
    return with_kind(n);
}

bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }
// Tells whether the reference carries the mark of a completed analysis. The tests expect it after
// a final evaluation, refused references included, and expect it absent after a trial.
bool analysed(Inode n) { return (tree_node(n)->flags & NODE_FLAG_INTRINSIC_DONE) != 0; }

// The first character of a character value, in the code's size.
uint32_t first_code(Inode n, uint32_t code)
{
    // Starts from zero because the copy below may fill just one or two of the four bytes. Whatever
    // is not copied has to be zero for the comparison with a full 32-bit code to hold.
    uint32_t v = 0;
    std::memcpy(&v, get_valuep(n), size_of(code));
    return v;
}

// Adds one thing to the constant-folding fixture: the matched-argument slots and their presence
// marks start at zero in each test, so no expectation can depend on what was matched before the
// test began.
class CharacterCases : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        for (int32_t k = 0; k < matched_argument_slots; ++k) arg[k] = arg_present[k] = 0;
    }
};

// A reference with constant arguments, its fold timing and its value.
struct Timing_case {
    const char *what;
    // A builder rather than a finished node, because evaluating a reference writes its type, flags
    // and value into the node. The trial and the final evaluation each need a fresh one, or the
    // second would start from the first one's results.
    std::function<Inode()> build;
    bool on_trial;      // folds with the final flag 0 as well
    uint32_t cdtype;    // of the result
    int64_t value;      // INTEGER or LOGICAL value, or the character's code
    // The expected message numbers in the order they are given; the comparison is of the whole
    // list, so an extra or a missing message fails the case.
    std::vector<int> messages;
};

TEST_F(CharacterCases, EachCaseFoldsAtItsTime)
{
    // Some values rest on an edge rule. An empty SUBSTRING is found at position 1, or with BACK at
    // the length plus one, so 4 for 'abc'. LGE pads the shorter operand with blanks, so 'ab'
    // equals 'ab  ' and the result is 1. Code 200 compared as unsigned is greater than 'a' (97),
    // so LLE gives 0; read as a signed byte it would be -56 and give 1.
    const std::vector<Timing_case> cases = {
        {"ACHAR(200)", [] { return reference("ACHAR", {i4(200)}); }, true, CD_CHARACTER, 200, {}},
        {"CHAR(65)", [] { return reference("CHAR", {i4(65)}); }, false, CD_CHARACTER, 65, {}},
        {"CHAR(65, KIND=4)", [] { return reference("CHAR", {i4(65), {"KIND", i4(4)}}); }, false, CD_UCS4, 65, {}},
        {"IACHAR('A')", [] { return reference("IACHAR", {text("A")}); }, true, CD_INTEGER4, 65, {}},
        {"ICHAR(CHAR(200))", [] { return reference("ICHAR", {chars(CD_CHARACTER, {200})}); }, true, CD_INTEGER4,
         200, {}},
        {"ICHAR(UCS_4 0x10FFFF, KIND=8)",
         [] { return reference("ICHAR", {chars(CD_UCS4, {0x10FFFF}), {"KIND", i4(8)}}); }, true, CD_INTEGER8,
         0x10FFFF, {4396}},
        {"INDEX('abc', '')", [] { return reference("INDEX", {text("abc"), text("")}); }, true, CD_INTEGER4, 1, {}},
        {"INDEX('abc', '', BACK=.TRUE.)",
         [] { return reference("INDEX", {text("abc"), text(""), {"BACK", logical(1)}}); }, true, CD_INTEGER4, 4, {}},
        {"SCAN('abc', 'x')", [] { return reference("SCAN", {text("abc"), text("x")}); }, true, CD_INTEGER4, 0, {}},
        {"VERIFY('aab', 'a', BACK=.TRUE.)",
         [] { return reference("VERIFY", {text("aab"), text("a"), {"BACK", logical(1)}}); }, true, CD_INTEGER4, 3,
         {}},
        {"LLT('a', 'b')", [] { return reference("LLT", {text("a"), text("b")}); }, true, CD_LOGICAL4, 1, {}},
        {"LGE('ab', 'ab  ')", [] { return reference("LGE", {text("ab"), text("ab  ")}); }, true, CD_LOGICAL4, 1, {}},
        {"LGT('a', 'b')", [] { return reference("LGT", {text("a"), text("b")}); }, true, CD_LOGICAL4, 0, {}},
        {"LLE('b', 'a')", [] { return reference("LLE", {text("b"), text("a")}); }, true, CD_LOGICAL4, 0, {}},
        {"LLE(CHAR(200), 'a'): unsigned codes", [] { return reference("LLE", {chars(CD_CHARACTER, {200}), text("a")}); },
         true, CD_LOGICAL4, 0, {}},
        {"LEN('hello')", [] { return reference("LEN", {text("hello")}); }, true, CD_INTEGER4, 5, {}},
        {"LEN('', KIND=8)", [] { return reference("LEN", {text(""), {"KIND", i4(8)}}); }, true, CD_INTEGER8, 0,
         {4396}},
        {"NEW_LINE('x')", [] { return reference("NEW_LINE", {text("x")}); }, true, CD_CHARACTER, 10, {}},
    };
    for (const Timing_case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            // Cleared before the reference is built, not just before it is evaluated, so a message
            // raised while building would show up in the comparison as well.
            messages().clear();
            const Inode ref = c.build();
            // The result says that the reference is valid, not that it was folded: the two CHAR
            // cases return 1 on the trial although they stay unfolded then.
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1) << describe(messages());
            EXPECT_EQ(tree_node(ref)->cdtype, c.cdtype);
            EXPECT_EQ(numbers(), c.messages) << describe(messages());
            EXPECT_EQ(analysed(ref), final_flag == 1);
            // All arguments here are constant, so the final evaluation folds every case, and
            // on_trial decides for the trial alone.
            const bool folds = final_flag || c.on_trial;
            // An assertion rather than an expectation, since the code below reads the value, and a
            // reference that was not folded has none to read.
            ASSERT_EQ(constant(ref), folds);
            EXPECT_EQ(value_exists(ref) != 0, folds);
            if (!folds) continue;
            // Character results are read through their bytes and checked to be one character long.
            // INTEGER and LOGICAL results are both read as an integer scalar.
            if (tree_node(ref)->type == DT_CHARACTER) {
                EXPECT_EQ(tree_node(ref)->length, 1u);
                EXPECT_EQ(first_code(ref, c.cdtype), uint32_t(c.value));
            } else {
                EXPECT_EQ(get_iscalar(ref), c.value);
            }
        }
    }
}

// Arguments not constant: every case is valid and typed, none folds but
// NEW_LINE (A's value plays no part) and LEN (the length is known).
TEST_F(CharacterCases, UnknownArgumentsLeaveTheReferenceUnfolded)
{
    // One shape of three elements serves all array cases. The builders that use it capture it by
    // reference, which holds because they run before this test returns.
    const Shapeptr three = mkvshape(3);
    struct Case {
        const char *what;
        std::function<Inode()> build;
        uint32_t cdtype;
        int rank;
        bool folds;
    };
    // The rank column separates two behaviours. The elementwise functions take over the rank of an
    // array argument, so SCAN(s(3), 'a') has rank 1, while LEN and NEW_LINE give a scalar for an
    // array. LEN_ASSUMED goes through int32_t before it becomes unsigned, so the length word keeps
    // the bit pattern of the signed 32-bit marker.
    const std::vector<Case> cases = {
        {"ACHAR(i)", [] { return reference("ACHAR", {variable(CD_INTEGER4)}); }, CD_CHARACTER, 0, false},
        {"CHAR(i(3), KIND=4)", [&] { return reference("CHAR", {variable(CD_INTEGER2, three), i4(4)}); }, CD_UCS4,
         1, false},
        {"IACHAR(c)", [] { return reference("IACHAR", {variable(CD_CHARACTER, 0, 1)}); }, CD_INTEGER4, 0, false},
        {"ICHAR(c(3))", [&] { return reference("ICHAR", {variable(CD_CHARACTER, three, 1)}); }, CD_INTEGER4, 1,
         false},
        {"INDEX(s, 'a')", [] { return reference("INDEX", {variable(CD_CHARACTER, 0, 4), text("a")}); }, CD_INTEGER4,
         0, false},
        {"INDEX('abc', 'a', BACK=b)",
         [] { return reference("INDEX", {text("abc"), text("a"), {"BACK", variable(CD_LOGICAL4)}}); }, CD_INTEGER4, 0,
         false},
        {"SCAN(s(3), 'a')", [&] { return reference("SCAN", {variable(CD_CHARACTER, three, 4), text("a")}); },
         CD_INTEGER4, 1, false},
        {"VERIFY('abc', set)", [] { return reference("VERIFY", {text("abc"), variable(CD_CHARACTER, 0, 2)}); },
         CD_INTEGER4, 0, false},
        {"LGE(s, 'a')", [] { return reference("LGE", {variable(CD_CHARACTER, 0, 4), text("a")}); }, CD_LOGICAL4, 0,
         false},
        {"LLT(s(3), 'a')", [&] { return reference("LLT", {variable(CD_CHARACTER, three, 4), text("a")}); },
         CD_LOGICAL4, 1, false},
        {"LEN(s) of length 7", [] { return reference("LEN", {variable(CD_CHARACTER, 0, 7)}); }, CD_INTEGER4, 0, true},
        {"LEN(s(3)) of length 7: a scalar",
         [&] { return reference("LEN", {variable(CD_CHARACTER, three, 7)}); }, CD_INTEGER4, 0, true},
        {"LEN(s) of assumed length",
         [] { return reference("LEN", {variable(CD_CHARACTER, 0, uint32_t(int32_t(LEN_ASSUMED)))}); }, CD_INTEGER4,
         0, false},
        {"LEN(s(3)) of assumed length: a scalar",
         [&] { return reference("LEN", {variable(CD_CHARACTER, three, uint32_t(int32_t(LEN_ASSUMED)))}); },
         CD_INTEGER4, 0, false},
        {"NEW_LINE(s)", [] { return reference("NEW_LINE", {variable(CD_CHARACTER, 0, 4)}); }, CD_CHARACTER, 0, true},
        {"NEW_LINE(s(3)): a scalar", [&] { return reference("NEW_LINE", {variable(CD_CHARACTER, three, 4)}); },
         CD_CHARACTER, 0, true},
    };
    for (const Case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = c.build();
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1) << describe(messages());
            EXPECT_EQ(messages().size(), 0u) << describe(messages());
            const Tree_node *r = tree_node(ref);
            EXPECT_EQ(r->cdtype, c.cdtype);
            EXPECT_EQ(int(r->rank), c.rank);
            // Guards against a scalar result that keeps the shape of its argument: LEN(s(3)) and
            // NEW_LINE(s(3)) must end with shape 0 as well as rank 0.
            if (c.rank == 0) {
                EXPECT_EQ(r->shape, Shapeptr(0));
            }
            EXPECT_EQ(constant(ref), c.folds);
            EXPECT_EQ(value_exists(ref) != 0, c.folds);
            // Selects by the start of the case's name the LEN cases that fold. Both use a variable
            // of length 7, so one expected value does for them; a new folding LEN case of another
            // length would need its own value column.
            if (std::string(c.what).rfind("LEN(", 0) == 0 && c.folds) {
                EXPECT_EQ(get_iscalar(ref), 7);
            }
        }
    }
}

// The folders' and the matcher's refusals: the matcher's messages only
// with the final flag, the folders' whenever they fold (CHAR only on the
// final evaluation).  A refused reference carries neither the constant
// flag nor a value.
TEST_F(CharacterCases, RefusalsReachTheCallerAtTheirTime)
{
    struct Case {
        const char *what;
        std::function<Inode()> build;
        std::vector<int> trial;  // the trial's messages; its result is 1 only for CHAR
        // A list holding the single number 0 is a marker, not a message number: it asks for
        // exactly one message and leaves its number unchecked. Other lists are compared number by
        // number.
        std::vector<int> final;
    };
    // Puts the X at position 200, which is beyond 127, the largest value of a one-byte INTEGER.
    // INDEX and SCAN find the X there, and VERIFY against 'A' stops at the same place, so all
    // three overflow KIND=1 through the same string.
    const std::string long_a = std::string(199, 'A') + "X";
    const std::vector<Case> cases = {
        {"CHAR(256)", [] { return reference("CHAR", {i4(256)}); }, {}, {3933}},
        {"ACHAR(256)", [] { return reference("ACHAR", {i4(256)}); }, {3933}, {3933}},
        {"ACHAR(-1, KIND=4)", [] { return reference("ACHAR", {i4(-1), {"KIND", i4(4)}}); }, {3933}, {3933}},
        {"ICHAR('')", [] { return reference("ICHAR", {text("")}); }, {3938}, {3938}},
        {"ICHAR('ab'): the matcher's length-one rule", [] { return reference("ICHAR", {text("ab")}); }, {}, {3884}},
        {"ICHAR(CHAR(200), KIND=1)",
         [] { return reference("ICHAR", {chars(CD_CHARACTER, {200}), {"KIND", i4(1)}}); }, {4396, 3936},
         {4396, 3936}},
        {"IACHAR(CHAR(200), KIND=1)",
         [] { return reference("IACHAR", {chars(CD_CHARACTER, {200}), {"KIND", i4(1)}}); }, {4396, 3936},
         {4396, 3936}},
        {"INDEX(199 A and X, 'X', KIND=1): position 200",
         [&] { return reference("INDEX", {text(long_a), text("X"), {"KIND", i4(1)}}); }, {4396, 3936},
         {4396, 3936}},
        {"SCAN(199 A and X, 'X', KIND=1)",
         [&] { return reference("SCAN", {text(long_a), text("X"), {"KIND", i4(1)}}); }, {4396, 3936},
         {4396, 3936}},
        {"VERIFY(199 A and X, 'A', KIND=1)",
         [&] { return reference("VERIFY", {text(long_a), text("A"), {"KIND", i4(1)}}); }, {4396, 3936},
         {4396, 3936}},
        {"INDEX('abc', 1): the matcher", [] { return reference("INDEX", {text("abc"), i4(1)}); }, {}, {0}},
        {"LLT('a', 1): the matcher", [] { return reference("LLT", {text("a"), i4(1)}); }, {}, {0}},
        {"LGE('a', UCS_4 'a'): kinds differ", [] { return reference("LGE", {text("a"), chars(CD_UCS4, {'a'})}); },
         {}, {0}},
        {"LEN(1): the matcher", [] { return reference("LEN", {i4(1)}); }, {}, {0}},
        {"NEW_LINE(1): the matcher", [] { return reference("NEW_LINE", {i4(1)}); }, {}, {0}},
        {"NEW_LINE(): the matcher", [] { return reference("NEW_LINE", {}); }, {}, {0}},
    };
    for (const Case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = c.build();
            // CHAR does not fold on a trial, so its value 256 goes unnoticed then and the trial
            // succeeds. The name has to start with "CHAR(", which keeps ACHAR and ICHAR out even
            // though their names contain the same letters.
            const bool char_trial = !final_flag && std::string(c.what).rfind("CHAR(", 0) == 0;
            // A trial that the matcher refuses returns 0 without a message, so an empty message
            // list alone does not mean that the reference was accepted. For those cases the result
            // is what shows the refusal.
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), char_trial ? 1 : 0);
            const std::vector<int> &want = final_flag ? c.final : c.trial;
            if (want == std::vector<int>{0}) {
                EXPECT_EQ(messages().size(), 1u) << describe(messages());  // the matcher's one message
            } else {
                EXPECT_EQ(numbers(), want) << describe(messages());
            }
            // Checked after both evaluations: a folder that finds the overflow after it has
            // computed a result must not leave that result, or the constant flag, on the node.
            EXPECT_FALSE(constant(ref));
            EXPECT_FALSE(value_exists(ref));
            // A refusal on the final evaluation still counts as analysis done, so the mark depends
            // on the final flag and not on the outcome.
            EXPECT_EQ(analysed(ref), final_flag == 1);
        }
    }
}

// An overflowing search position of an array result is refused as well.
TEST_F(CharacterCases, AnOverflowingArrayPositionIsRefused)
{
    // Two elements of 200 characters in one buffer. The X at offset 199 is the last character of
    // the first element, position 200, and the X at offset 200 is the first character of the
    // second, position 1. Only the first position exceeds 127, so the test shows that one
    // overflowing element refuses the whole array.
    const std::vector<unsigned char> two = [] {
        std::vector<unsigned char> b(400, 'A');
        b[199] = 'X';
        b[200] = 'X';
        return b;
    }();
    const Inode strings = with_kind(array<unsigned char>(CD_CHARACTER, two, mkvshape(2), 200));
    const Inode ref = reference("INDEX", {strings, text("X"), {"KIND", i4(1)}});
    EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, 1), 0);
    // KIND= gives 4396 and the overflow gives 3936 once for the reference.
    EXPECT_EQ(numbers(), (std::vector<int>{4396, 3936}));
    EXPECT_FALSE(constant(ref));
    EXPECT_FALSE(value_exists(ref));
}

// LEN with KIND= naming a small INTEGER kind: a constant length beyond it
// is reported and kept (the reference valid and constant); an unknown one
// is noted as a small kind.  The notes 4396 and 4405 come on trials too.
TEST_F(CharacterCases, LenOfASmallResultKind)
{
    struct Case {
        const char *what;
        std::function<Inode()> build;
        uint32_t cdtype;
        bool folds;
        int64_t value;
        std::vector<int> messages;
    };
    const uint32_t assumed = uint32_t(int32_t(LEN_ASSUMED));
    // The lengths sit around the limits of the small kinds: 127 still fits KIND=1 and brings the
    // note 4396 alone, while 300 exceeds it, and 40000 exceeds the 32767 of KIND=2 but fits
    // KIND=4. For an assumed length there is no number to compare, so kinds 1 and 2 are noted by
    // 4405 and kind 4 is not.
    const std::vector<Case> cases = {
        {"LEN(300 characters, KIND=1)", [] { return reference("LEN", {text(std::string(300, 'a')), {"KIND", i4(1)}}); },
         CD_INTEGER1, true, 300, {4396, 3936}},
        {"LEN(127 characters, KIND=1)", [] { return reference("LEN", {text(std::string(127, 'a')), {"KIND", i4(1)}}); },
         CD_INTEGER1, true, 127, {4396}},
        {"LEN(s of 40000, KIND=2)",
         [] { return reference("LEN", {variable(CD_CHARACTER, 0, 40000), {"KIND", i4(2)}}); }, CD_INTEGER2, true,
         40000, {4396, 3936}},
        {"LEN(s of 40000, KIND=4)",
         [] { return reference("LEN", {variable(CD_CHARACTER, 0, 40000), {"KIND", i4(4)}}); }, CD_INTEGER4, true,
         40000, {4396}},
        {"LEN(assumed, KIND=1)", [&] { return reference("LEN", {variable(CD_CHARACTER, 0, assumed), i4(1)}); },
         CD_INTEGER1, false, 0, {4396, 4405}},
        {"LEN(assumed, KIND=2)", [&] { return reference("LEN", {variable(CD_CHARACTER, 0, assumed), i4(2)}); },
         CD_INTEGER2, false, 0, {4396, 4405}},
        {"LEN(assumed, KIND=4)", [&] { return reference("LEN", {variable(CD_CHARACTER, 0, assumed), i4(4)}); },
         CD_INTEGER4, false, 0, {4396}},
        {"LEN(assumed)", [&] { return reference("LEN", {variable(CD_CHARACTER, 0, assumed)}); }, CD_INTEGER4, false,
         0, {}},
    };
    for (const Case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = c.build();
            // Unlike a search whose position overflows, LEN stays valid when 3936 is reported: the
            // result is 1, the constant flag is set and the length is kept.
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
            EXPECT_EQ(numbers(), c.messages) << describe(messages());
            EXPECT_EQ(tree_node(ref)->cdtype, c.cdtype);
            ASSERT_EQ(constant(ref), c.folds);
            if (c.folds) {
                // The value is expected in full even where it does not fit the result kind: 300
                // comes back as 300 from an INTEGER(1) reference, not cut to its low byte (44).
                EXPECT_EQ(get_iscalar(ref), c.value);
            }
            // Looks into the messages themselves, since the list of numbers says nothing about
            // severity or insertions. For 3936 the first insertion is the cdtype of the result,
            // and the second is a pointer to the intrinsic's name carried in a 64-bit word, so it
            // is cast back before the strings are compared.
            for (const Message &m : messages()) {
                if (m.number == 3936) {
                    EXPECT_EQ(m.msg_class, MC_ERROR);
                    EXPECT_EQ(m.args[0], uint64_t(c.cdtype));
                    EXPECT_STREQ(reinterpret_cast<const char *>(m.args[1]), "LEN");
                }
                if (m.number == 4405) {
                    EXPECT_EQ(m.msg_class, MC_QUESTIONABLE);
                }
                if (m.number == 4396) {
                    EXPECT_EQ(m.msg_class, MC_EXTENSION_F2003);
                }
            }
        }
    }
}

// The Fortran 2003 notes of a reference are given once: a second final
// evaluation of the same node, in the same constant expression, repeats
// neither 4396 nor 4402, and folds to the same value.
TEST_F(CharacterCases, NotesOncePerReference)
{
    struct Case {
        const char *what;
        std::function<Inode()> build;
        // The messages of the first evaluation, in order. The second evaluation is expected to
        // give none in every case, so it needs no column.
        std::vector<int> first;
        int64_t value;
    };
    // The values need the argument that causes the note. 'bc' occurs in 'abcabc' at 2 and 5, and
    // BACK picks 5. In 'fortran' the characters of 'tr' stand at 3, 4 and 5, and the backward scan
    // gives 5 where a forward one would give 3. SCAN with both optional arguments fixes the order
    // of the notes: 4402 for BACK=, then 4396 for KIND=.
    const std::vector<Case> cases = {
        {"INDEX('abcabc', 'bc', BACK=.TRUE.)",
         [] { return reference("INDEX", {text("abcabc"), text("bc"), {"BACK", logical(1)}}); }, {4402}, 5},
        {"SCAN('fortran', 'tr', .TRUE., KIND=8)",
         [] { return reference("SCAN", {text("fortran"), text("tr"), logical(1), {"KIND", i4(8)}}); }, {4402, 4396},
         5},
        {"VERIFY('aab', 'a', KIND=2)", [] { return reference("VERIFY", {text("aab"), text("a"), {"KIND", i4(2)}}); },
         {4396}, 3},
        {"ICHAR('A', KIND=2)", [] { return reference("ICHAR", {text("A"), {"KIND", i4(2)}}); }, {4396}, 65},
        {"IACHAR('A', 8)", [] { return reference("IACHAR", {text("A"), i4(8)}); }, {4396}, 65},
        {"LEN('abc', KIND=2)", [] { return reference("LEN", {text("abc"), {"KIND", i4(2)}}); }, {4396}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages().clear();
        const Inode ref = c.build();
        // EXPR_CONSTANT is needed for 4402 to be given at all; the reference evaluated after the
        // loop has BACK= too, but in a specification expression, and stays silent.
        ASSERT_EQ(evaluate(ref, EXPR_CONSTANT, 1), 1);
        EXPECT_EQ(numbers(), c.first) << describe(messages());
        EXPECT_EQ(get_iscalar(ref), c.value);
        messages().clear();
        // Evaluates the same node again without building it anew. The messages were cleared in
        // between but the node was not, so the silence has to come from what the first final
        // evaluation recorded on the reference.
        ASSERT_EQ(evaluate(ref, EXPR_CONSTANT, 1), 1);
        EXPECT_EQ(messages().size(), 0u) << describe(messages());
        EXPECT_TRUE(constant(ref));
        EXPECT_EQ(get_iscalar(ref), c.value);
    }
    // BACK= outside a constant expression says nothing.
    messages().clear();
    // BACK=.FALSE. searches forward, so 'c' is found in 'abc' at position 3.
    const Inode ordinary = reference("INDEX", {text("abc"), text("c"), {"BACK", logical(0)}});
    EXPECT_EQ(evaluate(ordinary, EXPR_SPECIFICATION, 1), 1);
    EXPECT_EQ(messages().size(), 0u) << describe(messages());
    EXPECT_EQ(get_iscalar(ordinary), 3);
}

// A search whose KIND= names a small INTEGER kind is noted 4405 only when
// it is not folded.
TEST_F(CharacterCases, SmallKindNoteOfAnUnfoldedSearch)
{
    struct Case {
        const char *what;
        std::function<Inode()> build;
        std::vector<int> messages;
    };
    // Three unfolded searches differ in their kind: 1 and 2 bring 4405, 8 does not. The last case
    // has the small kind 1 but constant arguments, so its position 2 is known to fit and 4405 is
    // left out. The note 4396 comes in all four, as each has KIND=.
    const std::vector<Case> cases = {
        {"INDEX(s, 'a', KIND=1)",
         [] { return reference("INDEX", {variable(CD_CHARACTER, 0, 4), text("a"), {"KIND", i4(1)}}); }, {4396, 4405}},
        {"SCAN(s, 'a', KIND=2)",
         [] { return reference("SCAN", {variable(CD_CHARACTER, 0, 4), text("a"), {"KIND", i4(2)}}); }, {4396, 4405}},
        {"VERIFY(s, 'a', KIND=8)",
         [] { return reference("VERIFY", {variable(CD_CHARACTER, 0, 4), text("a"), {"KIND", i4(8)}}); }, {4396}},
        {"VERIFY('ab', 'a', KIND=1): folded",
         [] { return reference("VERIFY", {text("ab"), text("a"), {"KIND", i4(1)}}); }, {4396}},
    };
    for (const Case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = c.build();
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
            EXPECT_EQ(numbers(), c.messages) << describe(messages());
        }
    }
}

// NEW_LINE is a CHARACTER scalar of length one in A's cdtype and kind
// word, the line feed in A's character size, whether A is constant or not.
TEST_F(CharacterCases, NewLineInEachCharacterSize)
{
    for (uint32_t code : {CD_CHARACTER, CD_CHARACTER_24, CD_JIS, CD_UCS2, CD_UCS4}) {
        for (bool known : {true, false}) {
            for (int32_t final_flag : {0, 1}) {
                SCOPED_TRACE(std::to_string(code) + (known ? " constant" : " variable") +
                             (final_flag ? " final" : " trial"));
                messages().clear();
                // A has two characters, and as a variable it is also an array of two elements. A
                // result that copied A's length, rank or shape would therefore differ from the
                // scalar of length one expected below.
                const Inode a = known ? chars(code, {'a', 'b'}) : variable(code, mkvshape(2), 2);
                // Read before the evaluation, so the expected kind is the one A was built with,
                // whatever the evaluation may do to the argument node.
                const uint32_t a_kind = tree_node(a)->kind;
                const Inode ref = reference("NEW_LINE", {a});
                EXPECT_EQ(evaluate(ref, EXPR_CONSTANT, final_flag), 1);
                EXPECT_EQ(messages().size(), 0u) << describe(messages());
                const Tree_node *r = tree_node(ref);
                EXPECT_EQ(r->type, uint32_t(DT_CHARACTER));
                EXPECT_EQ(r->cdtype, code);
                EXPECT_EQ(r->kind, a_kind);
                EXPECT_EQ(r->length, 1u);
                EXPECT_EQ(int(r->rank), 0);
                EXPECT_EQ(r->shape, Shapeptr(0));
                ASSERT_TRUE(constant(ref));
                uint32_t unit = 0;
                // For CD_CHARACTER_24 one byte is read although size_of gives two for it. The
                // bytes not read stay zero from the line above, so the comparison with 10 covers
                // the whole unit that was copied.
                std::memcpy(&unit, get_valuep(ref), size_of(code == CD_CHARACTER_24 ? CD_CHARACTER : code));
                EXPECT_EQ(unit, 10u);
                // The datum size is compared for CD_CHARACTER, CD_JIS and CD_UCS2, where it must
                // be 1, 2 and 2. CD_UCS4 and CD_CHARACTER_24 are left out of this check.
                if (size_of(code) < 4 && code != CD_CHARACTER_24) {
                    EXPECT_EQ(node_datum_size(ref), int64_t(size_of(code)));
                }
            }
        }
    }
}

// LEN's length enquiry is checked against the program unit under
// analysis: a deferred-length allocatable local of the unit cannot be
// enquired about in a specification expression, one of its host is only
// questionable, and an OPTIONAL assumed-length dummy is refused there.
TEST_F(CharacterCases, LenChecksTheEnquiryInTheUnit)
{
    Scope *host = symbol_fixtures::module_scope("M");
    Scope *unit = symbol_fixtures::unit_scope(host, "SUB", PK_MODULE, DT_SUBROUTINE);
    // The enquiry rules differ between a local of the unit and an object of its host, so the
    // contained subroutine is made current, and its own symbol is also passed to every evaluation
    // below.
    current_scope = unit;
    // Builds the name node directly because the kind and the length marker have to be chosen here:
    // the length is a special value such as LEN_DEFERRED, converted through int32_t into the
    // unsigned length word.
    auto name_of = [](Symbol *s, int64_t length) {
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, CD_CHARACTER, DT_CHARACTER, 1, uint32_t(int32_t(length)), 0);
        return n;
    };
    // The two ALLOCATABLE variables differ only in name and scope, so the different outcomes, 3949
    // with a refusal and 4597 with a valid result, come from where the object is declared.
    Symbol *local = symbol_fixtures::sym("L", S_VARIABLE, unit);
    local->flags |= ATTR_ALLOCATABLE;
    Symbol *outer = symbol_fixtures::sym("H", S_VARIABLE, host);
    outer->flags |= ATTR_ALLOCATABLE;
    Symbol *optional = symbol_fixtures::sym("C", S_VARIABLE, unit);
    optional->flags |= ATTR_DUMMY | ATTR_OPTIONAL;
    struct Case {
        const char *what;
        Symbol *object;
        int64_t length;
        int mode;
        int32_t result;
        std::vector<int> messages;
    };
    // The second case repeats the first in an ordinary expression and must pass without a message,
    // which shows that the restriction belongs to the specification expression and not to the
    // enquiry itself.
    const std::vector<Case> cases = {
        {"deferred-length local", local, LEN_DEFERRED, EXPR_SPECIFICATION, 0, {3949}},
        {"deferred-length local, ordinary", local, LEN_DEFERRED, EXPR_ORDINARY, 1, {}},
        {"deferred-length of the host", outer, LEN_DEFERRED, EXPR_SPECIFICATION, 1, {4597}},
        {"OPTIONAL assumed-length dummy", optional, LEN_ASSUMED, EXPR_SPECIFICATION, 0, {5496}},
        {"OPTIONAL assumed-length dummy, component specification", optional, LEN_ASSUMED, EXPR_COMPONENT_SPEC, 0,
         {5496}},
    };
    for (const Case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = reference("LEN", {name_of(c.object, c.length)});
            // These messages are expected on the trial as well as on the final evaluation, unlike
            // the matcher's refusals, so one message list and one result serve both flags.
            EXPECT_EQ(evaluate(ref, c.mode, final_flag, unit->own_symbol), c.result);
            // The numbers are copied without 4295 so that a component specification can be
            // compared with the same list as a specification expression.
            std::vector<int> got;
            for (int n : numbers())
                if (n != 4295) got.push_back(n);  // the frame's note of a component specification
            EXPECT_EQ(got, c.messages) << describe(messages());
            // Holds for the accepted cases too: a deferred or assumed length has no known number,
            // so a valid LEN stays unfolded.
            EXPECT_FALSE(constant(ref));
        }
    }
}

} // namespace
