// MAX and MIN: matching A1 ... A100 positionally and by keyword, one type
// and kind (mixed INTEGER or REAL kinds noted once), BOZ constants beside
// INTEGER and REAL arguments, conforming shapes and the longest character
// length.  Every case runs with the final flag 1 and again with 0, which
// must give the same answer, matched arguments and result attributes
// without a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"

namespace {

using namespace fold_driver;
using namespace intrinsic_reference;

using intrinsic_fixture::describe;
using intrinsic_fixture::reference_of;
using intrinsic_fixture::written;

// Names the suite; the message lines that the tests read through written() are handled by the
// helpers of the fixture.
class Minmax : public intrinsic_fixture::Fold_written {};

Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode i8(int64_t v) { return int_scalar(CD_INTEGER8, v); }
Inode r4(float v) { return real_scalar(v); }
// The node is typed DT_DOUBLE, as opposed to DT_REAL with the double kind. The table expects
// DT_REAL with CD_REAL8 for MAX(1.0D0, 2.0D0), so the check has to turn the one into the other.
Inode d(double v)
{
    Inode n = double_scalar(v);
    tree_node(n)->type = DT_DOUBLE;
    return n;
}
// Carries the INTEGER(4) code from the start. That code must give way to the argument beside it,
// as in MAX(1_8, Z'1') with an INTEGER(8) result, and stands only if all the arguments are BOZ
// constants.
Inode boz(int64_t v) { return boz_scalar(CD_INTEGER4, v, "Z1"); }
// A CHARACTER variable whose length is not known at compile time: an
// assumed length (-1), or minus the node of a length expression.
Inode unknown_length_text() { return variable(CD_CHARACTER, 0, uint32_t(-1)); }
// The length field is unsigned, so the negated node number wraps; read as a signed number it is
// negative, which sets it apart from a known length.
Inode expression_length_text() { return variable(CD_CHARACTER, 0, uint32_t(-int32_t(i4(5)))); }
// A variable without a value: the checks that use it can depend only on its type and shape.
Inode int_array(int64_t n) { return variable(CD_INTEGER4, mkvshape(n)); }

// A reference to NULL() typed as a disassociated INTEGER pointer.
Inode null_reference()
{
    // It takes both the reference to NULL and the pointer flag to be refused as a NULL pointer.
    // The table also has a plain constant with the same flag, which must be accepted.
    Inode n = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(n, name_leaf(intrinsic("NULL")));
    // Typed by hand as INTEGER(4), so that beside other INTEGER(4) arguments no message about
    // types can hide the one about NULL.
    SET_TYPE_INFO(n, CD_INTEGER4, DT_INTEGER, 4, 0, 0);
    tree_node(n)->flags = NODE_FLAG_POINTER;
    return n;
}

// Gives n separate INTEGER(4) constants 0 to n - 1. Each has its own node, so an argument matched
// to the wrong slot is noticed by its node number.
std::vector<Actual> many(int n)
{
    std::vector<Actual> v;
    for (int k = 0; k < n; ++k) v.push_back(i4(k));
    return v;
}

// Where each actual of the reference should have been matched: its
// position, or the number of its keyword "Ak" less one.
std::vector<int32_t> expected_slots(Inode ref, int32_t *value_of_slot)
{
    // Works out the slots independently of the code under test. value_of_slot must have room for
    // 100 entries and is written only where an argument is present. Call this only for references
    // that matched: the slot is not checked, and a keyword A101 would give 100, one past the end.
    std::vector<int32_t> present(100, 0);
    int32_t position = 0;
    for (Inode a = first_actual(ref); a != 0; a = NEXT(a)) {
        int32_t slot = position++;
        Inode value = a;
        if (tree_node(a)->ntype == N_KEYWORD_ARGUMENT) {
            Inode leaf = Inode(DOWN(a));
            // Skips the letter A and converts the rest: "A5" gives 5 and so slot 4. In MAX(1, 2,
            // A5=3) slots 0, 1 and 4 are filled and 2 and 3 stay empty.
            slot = std::atoi(strptr_to_charp(SYMPTR(leaf)) + 1) - 1;
            // Below a keyword argument lie the leaf with its name and, as the next sibling, the
            // actual value. The slot must hold that value, not the keyword node.
            value = NEXT(leaf);
        }
        present[size_t(slot)] = 1;
        value_of_slot[slot] = int32_t(value);
    }
    return present;
}

// What a case expects: the result, the messages with the flag 1 (number,
// class and a text each line must contain), and on success the attributes
// (shape_from: the 0-based position of the actual whose shape the result
// takes, -1 for a scalar).
struct Expected_message {
    int number;
    int msg_class;
    // Looked for anywhere in the written line; an empty text matches whatever the line says,
    // leaving number and class to be checked.
    const char *text;
};

struct Minmax_case {
    const char *what;
    // Called once for each final flag, so that the second run starts from an untouched reference.
    std::function<Inode()> reference;
    int32_t result;
    std::vector<Expected_message> messages;
    // Compared only if result is 1. After a failed match the reference must have kept the
    // attributes it had before, so rows with result 0 leave these out.
    uint32_t type = 0, cdtype = 0, kind = 0, length = 0;
    int shape_from = -1;
};

std::vector<Minmax_case> minmax_cases()
{
    // Wraps the list of actuals in a function, because nodes have to be created when the case runs
    // and anew for each run. With once the reference counts as analysed before: the note about
    // CHARACTER arguments is then left out, but the one about mixed kinds still comes.
    auto max = [](std::function<std::vector<Actual>()> actuals, bool once = false) {
        return [actuals, once] { return reference_of(intrinsic("MAX"), actuals(), once); };
    };
    // Number 4320 serves two cases told apart by class: mixed kinds of one type are noted and
    // accepted, mixed types are an error.
    const Expected_message mixed_note{4320, MC_EXTENSION_ZUN, ""};
    // An argument is compared with the type reached so far, not with A1: in MAX(1, 2_8, 3.0) the
    // error speaks of INTEGER(int64). A BOZ constant does not count as a previous type, so
    // MAX(Z'1', 2_8, 3) is noted at A3. The result takes the wider kind and the longest length, 3
    // for 'AB' and 'CDE'. Once one length is unknown the result is -4, even if a longer constant
    // follows.
    return {
        // Matching.
        {"MAX(1, 2)", max([] { return std::vector<Actual>{i4(1), i4(2)}; }), 1, {}, DT_INTEGER, CD_INTEGER4, 4},
        {"MAX(1)", max([] { return std::vector<Actual>{i4(1)}; }), 0,
         {{3892, MC_ERROR, "Missing A2 argument to intrinsic MAX"}}},
        {"MAX(A2=1)", max([] { return std::vector<Actual>{{"A2", i4(1)}}; }), 0,
         {{3892, MC_ERROR, "Missing A1 argument"}}},
        {"MAX(A2=1, A1=2)", max([] { return std::vector<Actual>{{"A2", i4(1)}, {"A1", i4(2)}}; }), 1, {},
         DT_INTEGER, CD_INTEGER4, 4},
        {"MAX(1, 2, A5=3) leaves A3 and A4 out",
         max([] { return std::vector<Actual>{i4(1), i4(2), {"A5", i4(3)}}; }), 1, {}, DT_INTEGER, CD_INTEGER4, 4},
        {"MAX(1, 2, A1=3)", max([] { return std::vector<Actual>{i4(1), i4(2), {"A1", i4(3)}}; }), 0,
         {{3891, MC_ERROR, "Duplicate argument A1 to intrinsic MAX"}}},
        {"MAX(1, A2=2, A2=3)", max([] { return std::vector<Actual>{i4(1), {"A2", i4(2)}, {"A2", i4(3)}}; }), 0,
         {{3891, MC_ERROR, "A2"}}},
        {"MAX(1, B=2)", max([] { return std::vector<Actual>{i4(1), {"B", i4(2)}}; }), 0,
         {{3872, MC_ERROR, "Unknown argument B to the intrinsic MAX"}}},
        {"MAX(1, A101=2)", max([] { return std::vector<Actual>{i4(1), {"A101", i4(2)}}; }), 0,
         {{3872, MC_ERROR, "A101"}}},
        {"MAX with 100 arguments", max([] { return many(100); }), 1, {}, DT_INTEGER, CD_INTEGER4, 4},
        {"MAX(1, ..., A100=x) with 99 positional", max([] {
             // The positional arguments fill A1 to A99 and the keyword takes the last slot, so 100
             // arguments are still allowed when they are mixed.
             std::vector<Actual> v = many(99);
             v.push_back({"A100", i4(7)});
             return v;
         }),
         1, {}, DT_INTEGER, CD_INTEGER4, 4},
        {"MAX with 101 arguments", max([] { return many(101); }), 0,
         {{3927, MC_ERROR, "too many arguments to intrinsic MIN/MAX"}}},
        {"MAX with 100 positional and a keyword", max([] {
             // The 101st argument repeats A1, yet the answer must be that there are too many: the
             // count is reported and not the duplicate.
             std::vector<Actual> v = many(100);
             v.push_back({"A1", i4(7)});
             return v;
         }),
         0, {{3927, MC_ERROR, ""}}},
        {"MAX(F, 1) with F a procedure",
         max([] { return std::vector<Actual>{flagged(variable(CD_INTEGER4), NODE_FLAG_PROCEDURE), i4(1)}; }), 0,
         {{3925, MC_ERROR, "Argument A1 to intrinsic MAX is a procedure"}}},
        {"MAX(1, NULL())", max([] { return std::vector<Actual>{i4(1), null_reference()}; }), 0,
         {{3926, MC_ERROR, "Argument A2 to intrinsic MAX is a NULL pointer"}}},
        {"MAX(A1=F, 1): keyword actuals are not checked for procedures",
         max([] {
             // The same flagged variable in first position is refused with message 3925; given by
             // keyword it passes. The two rows together pin down that difference.
             return std::vector<Actual>{{"A2", i4(1)}, {"A1", flagged(variable(CD_INTEGER4), NODE_FLAG_PROCEDURE)}};
         }),
         1, {}, DT_INTEGER, CD_INTEGER4, 4},
        {"MAX(A1=NULL(), A2=1)", max([] { return std::vector<Actual>{{"A1", null_reference()}, {"A2", i4(1)}}; }),
         1, {}, DT_INTEGER, CD_INTEGER4, 4},
        {"MAX(disassociated constant, 1) is not a NULL reference",
         max([] { return std::vector<Actual>{flagged(i4(1), NODE_FLAG_POINTER), i4(2)}; }), 1, {}, DT_INTEGER,
         CD_INTEGER4, 4},
        // Types and kinds.
        {"MAX(.TRUE., .FALSE.)",
         max([] { return std::vector<Actual>{int_scalar(CD_LOGICAL4, 1), int_scalar(CD_LOGICAL4, 0)}; }), 0,
         {{3928, MC_ERROR, "Argument to intrinsic MAX not real, integer or character"}}},
        {"MAX(1, (1.0,2.0))", max([] { return std::vector<Actual>{i4(1), complex_scalar(1, 2)}; }), 0,
         {{3928, MC_ERROR, ""}}},
        {"MAX(1, 2.0)", max([] { return std::vector<Actual>{i4(1), r4(2)}; }), 0,
         {{4320, MC_ERROR, "Argument A2 (no. 2) data type REAL inconsistent with previous argument with data "
                           "type INTEGER in reference to intrinsic MAX"}}},
        {"MAX(1, 2_8)", max([] { return std::vector<Actual>{i4(1), i8(2)}; }), 1,
         {{4320, MC_EXTENSION_ZUN, "Argument A2 (no. 2) data type INTEGER(int64) inconsistent with previous argument with data type INTEGER in"}}, DT_INTEGER, CD_INTEGER8, 8},
        {"MAX(1, 2_8, 3) notes once", max([] { return std::vector<Actual>{i4(1), i8(2), i4(3)}; }), 1,
         {mixed_note}, DT_INTEGER, CD_INTEGER8, 8},
        {"MAX(1, 2_8) analysed before notes again", max([] { return std::vector<Actual>{i4(1), i8(2)}; }, true),
         1, {mixed_note}, DT_INTEGER, CD_INTEGER8, 8},
        {"MAX(1.0, 2.0D0, 3.0)", max([] { return std::vector<Actual>{r4(1), d(2), r4(3)}; }), 1,
         {{4320, MC_EXTENSION_ZUN, "Argument A2 (no. 2)"}}, DT_REAL, CD_REAL8, 8},
        {"MAX(1.0D0, 2.0D0) is REAL of the double kind", max([] { return std::vector<Actual>{d(1), d(2)}; }), 1,
         {}, DT_REAL, CD_REAL8, 8},
        {"MAX(1, 2_8, 3.0)", max([] { return std::vector<Actual>{i4(1), i8(2), r4(3)}; }), 0,
         {mixed_note, {4320, MC_ERROR, "Argument A3 (no. 3) data type REAL inconsistent with previous "
                                       "argument with data type INTEGER(int64)"}}},
        // BOZ constants take the kind of the arguments beside them.
        {"MAX(1_8, Z'1')", max([] { return std::vector<Actual>{i8(1), boz(1)}; }), 1, {}, DT_INTEGER, CD_INTEGER8,
         8},
        {"MAX(Z'1', 2.0)", max([] { return std::vector<Actual>{boz(1), r4(2)}; }), 1, {}, DT_REAL, CD_REAL4, 4},
        {"MAX(Z'1', 2_8, 3) notes at A3", max([] { return std::vector<Actual>{boz(1), i8(2), i4(3)}; }), 1,
         {{4320, MC_EXTENSION_ZUN, "Argument A3 (no. 3)"}}, DT_INTEGER, CD_INTEGER8, 8},
        {"MAX(Z'1', Z'2')", max([] { return std::vector<Actual>{boz(1), boz(2)}; }), 1, {}, DT_INTEGER,
         CD_INTEGER4, 4},
        {"MAX('A', Z'41')", max([] { return std::vector<Actual>{text_scalar("A"), boz(0x41)}; }), 0,
         {{4422, MC_EXTENSION_F2003, ""}, {4320, MC_ERROR, "Argument A2"}}},
        {"MAX(Z'41', 'A')", max([] { return std::vector<Actual>{boz(0x41), text_scalar("A")}; }), 0,
         {{4320, MC_ERROR, "Argument A2"}}},
        // CHARACTER.
        {"MAX('AB', 'CDE')", max([] { return std::vector<Actual>{text_scalar("AB"), text_scalar("CDE")}; }), 1,
         {{4422, MC_EXTENSION_F2003, "CHARACTER argument to intrinsic MAX"}}, DT_CHARACTER, CD_CHARACTER, 1, 3},
        {"MAX('AB', 'CDE') analysed before: no note",
         max([] { return std::vector<Actual>{text_scalar("AB"), text_scalar("CDE")}; }, true), 1, {}, DT_CHARACTER,
         CD_CHARACTER, 1, 3},
        {"MAX('ABCD', 'C', '')",
         max([] { return std::vector<Actual>{text_scalar("ABCD"), text_scalar("C"), text_scalar("")}; }, true), 1,
         {}, DT_CHARACTER, CD_CHARACTER, 1, 4},
        {"MAX(S, 'X') with S of unknown length",
         max([] { return std::vector<Actual>{unknown_length_text(), text_scalar("X")}; }, true), 1, {},
         DT_CHARACTER, CD_CHARACTER, 1, uint32_t(-4)},
        {"MAX(S, 'LONGER') with S's length an expression",
         max([] { return std::vector<Actual>{expression_length_text(), text_scalar("LONGER")}; }, true), 1, {},
         DT_CHARACTER, CD_CHARACTER, 1, uint32_t(-4)},
        {"MAX('X', S, 'LONGER') stays unknown",
         max([] { return std::vector<Actual>{text_scalar("X"), unknown_length_text(), text_scalar("LONGER")}; },
             true),
         1, {}, DT_CHARACTER, CD_CHARACTER, 1, uint32_t(-4)},
        {"MAX('A', 1)", max([] { return std::vector<Actual>{text_scalar("A"), i4(1)}; }, true), 0,
         {{4320, MC_ERROR, "Argument A2"}}},
        // Shapes.
        {"MAX(A, B) of shapes (3) and (4)", max([] { return std::vector<Actual>{int_array(3), int_array(4)}; }), 0,
         {{3930, MC_ERROR, "Inconsistent argument shapes to intrinsic MAX"}}},
        {"MAX(A, 1)", max([] { return std::vector<Actual>{int_array(3), i4(1)}; }), 1, {}, DT_INTEGER, CD_INTEGER4,
         4, 0, 0},
        {"MAX(1, A, B) of shape (3)", max([] { return std::vector<Actual>{i4(1), int_array(3), int_array(3)}; }), 1,
         {}, DT_INTEGER, CD_INTEGER4, 4, 0, 1},
    };
}

TEST_F(Minmax, ArgumentsMatchAgreeAndTypeTheResult)
{
    for (const Minmax_case &c : minmax_cases()) {
        SCOPED_TRACE(c.what);
        // Indexed by the flag itself, so results[1] is the run with messages and results[0] the
        // silent one.
        int32_t results[2];
        for (int32_t flag : {1, 0}) {
            SCOPED_TRACE("final flag " + std::to_string(flag));
            Inode ref = c.reference();
            // A copy of the whole node and not a pointer, since the check may write to the node;
            // the failure branch below compares against it.
            Tree_node before = *tree_node(ref);
            // Every slot starts as present, so the check has to clear those it leaves empty. Had
            // they started at 0, a slot that was never written would go unnoticed.
            for (int32_t k = 0; k < 100; ++k) arg_present[k] = 1;
            // Cleared after the reference is built, so that lines written while building it are
            // not counted as the check's own.
            written().clear();
            results[flag] = check_minmax(intrinsic("MAX"), ref, flag);
            EXPECT_EQ(results[flag], c.result);
            if (flag == 1) {
                EXPECT_EQ(written().size(), c.messages.size()) << describe(written());
                // Stops at the shorter of the two lists: the size comparison above does not end
                // the test, and the entries that do exist are still worth comparing.
                for (size_t k = 0; k < c.messages.size() && k < written().size(); ++k) {
                    EXPECT_EQ(written()[k].number, c.messages[k].number) << describe(written());
                    EXPECT_EQ(written()[k].msg_class, c.messages[k].msg_class) << describe(written());
                    EXPECT_NE(written()[k].line.find(c.messages[k].text), std::string::npos) << written()[k].line;
                }
            } else {
                EXPECT_TRUE(written().empty()) << describe(written());
            }
            const Tree_node *p = tree_node(ref);
            // A failed match must leave type, kind, length and shape of the reference as they
            // were. arg and arg_present are not looked at in that case.
            if (c.result == 0) {
                EXPECT_EQ(p->type, before.type);
                EXPECT_EQ(p->cdtype, before.cdtype);
                EXPECT_EQ(p->kind, before.kind);
                EXPECT_EQ(p->length, before.length);
                EXPECT_EQ(p->rank, before.rank);
                EXPECT_EQ(p->shape, before.shape);
                continue;
            }
            int32_t values[100] = {};
            std::vector<int32_t> present = expected_slots(ref, values);
            for (int32_t k = 0; k < 100; ++k) {
                // The node in arg is compared only for filled slots. What an empty slot holds is
                // left open, so code that uses arg has to consult arg_present first.
                ASSERT_EQ(arg_present[k], present[size_t(k)]) << "slot " << k;
                if (present[size_t(k)]) {
                    EXPECT_EQ(arg[k], values[k]) << "slot " << k;
                }
            }
            Shapeptr shape = 0;
            // Walks the actuals as written, so shape_from is a position in the reference and not a
            // slot. In MAX(1, A, B) it is 1: the scalar is passed over and the first array gives
            // the shape.
            if (c.shape_from >= 0) {
                Inode a = first_actual(ref);
                for (int k = 0; k < c.shape_from; ++k) a = NEXT(a);
                shape = tree_node(a)->shape;
            }
            EXPECT_EQ(p->type, c.type);
            EXPECT_EQ(p->cdtype, c.cdtype);
            EXPECT_EQ(p->kind, c.kind);
            EXPECT_EQ(p->length, c.length);
            // Compares the shape handle itself with that of the actual, or with 0 for a scalar
            // result.
            EXPECT_EQ(p->shape, shape);
            EXPECT_EQ(p->rank, shape == 0 ? 0u : uint32_t(rank_from_shape(shape)));
        }
        // The silent run must reach the same verdict as the one that writes messages.
        EXPECT_EQ(results[0], results[1]);
    }
}

// A reference matched again after an array result must not keep the old
// shape when the new result is a scalar.
TEST_F(Minmax, ScalarResultClearsAShapeLeftOnTheReference)
{
    Inode ref = reference_of(intrinsic("MIN"), {i4(1), i4(2)});
    // Shape (3) and rank 1 are put on the reference by hand, in place of an earlier match with
    // array arguments. Both actuals are scalars, so the new result has neither.
    tree_node(ref)->shape = mkvshape(3);
    tree_node(ref)->rank = 1;
    ASSERT_EQ(check_minmax(intrinsic("MIN"), ref, 1), 1);
    // Shape and rank must be cleared together: a rank of 0 beside a leftover shape would describe
    // a scalar and an array at once.
    EXPECT_EQ(tree_node(ref)->shape, 0u);
    EXPECT_EQ(tree_node(ref)->rank, 0u);
}

} // namespace
