// The kind selections through the intrinsic entry: SELECTED_INT_KIND,
// SELECTED_REAL_KIND, IEEE_SELECTED_REAL_KIND (a procedure of an intrinsic
// module, evaluated under its generic number) and SELECTED_CHAR_KIND, each
// as a trial and as a final evaluation, folded whenever the arguments it
// needs are constant.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "symbol_fixtures.h"
#include "symbols/known_codes.h"
#include "types/kinds.h"
#include "types/value_store.h"

namespace {

using namespace intrinsic_reference;
using fold_driver::int_scalar;
using fold_driver::text_scalar;
using Notes = std::vector<std::pair<int, int>>;

using intrinsic_fixture::recorded;
using intrinsic_fixture::recorded_lines;

// The default character KIND is a global that one test sets to 646. Putting it back to 1 in the
// teardown, ahead of the base's own, keeps that change from reaching the next test even when an
// ASSERT leaves the test early.
class KindSelectionCases : public intrinsic_fixture::Fold_lines {
protected:
    void TearDown() override
    {
        default_char_kind = 1;
        Fold_lines::TearDown();
    }
};

// A constant of INTEGER(4). A row that needs another kind, such as 18_8, calls int_scalar itself.
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }

using intrinsic_fixture::ieee_selected_real_kind;

// One call and what it must give. The same row serves four evaluations, ordinary and constant mode
// each as a trial and as a final one. Result, folding and value must agree in all four; only the
// messages may differ.
struct Row {
    const char *what;
    const char *name;  // the intrinsic; IEEE_SELECTED_REAL_KIND is the module's
    // A function rather than a list of nodes, because the table is static and built once while the
    // test makes fresh nodes after each clear().
    std::function<std::vector<Actual>()> actuals;
    // What evaluate() returns: 1 for a valid reference, folded or not, and 0 for one in error.
    int32_t result;
    bool folded;
    // Compared only when folded is true; the 0 in the other rows is a filler.
    int64_t value;
    // Each pair is a message number and its severity, in the order reported. A list left out means
    // the row adds no message, as for SELECTED_INT_KIND() on a trial: the result is 0, but 3892
    // waits for the final evaluation.
    Notes final_notes = {};  // the case's messages on a final evaluation
    Notes trial_notes = {};  // and on a trial
};

// Expected in the rows that pass RADIX, on trials as well as final evaluations, whether or not its
// value is constant.
constexpr std::pair<int, int> radix_note{4396, MC_EXTENSION_F2008};
// Unlike the 3892 of SELECTED_INT_KIND(), this error is reported on a trial too.
constexpr std::pair<int, int> no_arguments{3973, MC_ERROR};
// Listed for final evaluations only: on a trial an unknown name still folds to -1, but silently.
constexpr std::pair<int, int> unrecognised{4137, MC_WARNING};

std::vector<Actual> none() { return {}; }

// A selection that finds no kind is a negative value, not an error: the reference returns 1 and
// folds. P=20 alone selects 16 and R=300 alone selects 8, but no kind has both, so (20, 300) gives
// -4. P=40 gives -1, R=400 gives -2 and the two together -3; RADIX=10 gives -5. The IEEE rows pass
// over kind 16, so P=20 gives -1 there and (16, 308) gives -3.
const std::vector<Row> &rows()
{
    // Some rows fold with an argument still unknown, because the others settle the answer:
    // RADIX=10 gives -5 whatever P is, and IEEE P=20 gives -1 with RADIX=N. IEEE (20, R) has to
    // wait, since R decides between -1 and -3.
    static const std::vector<Row> r = {
        {"SELECTED_INT_KIND(2)", "SELECTED_INT_KIND", [] { return std::vector<Actual>{i4(2)}; }, 1, true, 1},
        {"SELECTED_INT_KIND(4)", "SELECTED_INT_KIND", [] { return std::vector<Actual>{i4(4)}; }, 1, true, 2},
        {"SELECTED_INT_KIND(R=9)", "SELECTED_INT_KIND", [] { return std::vector<Actual>{{"R", i4(9)}}; }, 1, true, 4},
        {"SELECTED_INT_KIND(18_8)", "SELECTED_INT_KIND",
         [] { return std::vector<Actual>{int_scalar(CD_INTEGER8, 18)}; }, 1, true, 8},
        {"SELECTED_INT_KIND(19)", "SELECTED_INT_KIND", [] { return std::vector<Actual>{i4(19)}; }, 1, true, -1},
        {"SELECTED_INT_KIND(-5)", "SELECTED_INT_KIND", [] { return std::vector<Actual>{i4(-5)}; }, 1, true, 1},
        {"SELECTED_INT_KIND(N)", "SELECTED_INT_KIND",
         [] { return std::vector<Actual>{variable(CD_INTEGER4)}; }, 1, false, 0},
        {"SELECTED_INT_KIND()", "SELECTED_INT_KIND", none, 0, false, 0, {{3892, MC_ERROR}}},

        {"SELECTED_REAL_KIND(3)", "SELECTED_REAL_KIND", [] { return std::vector<Actual>{i4(3)}; }, 1, true, 2},
        {"SELECTED_REAL_KIND(6, 37)", "SELECTED_REAL_KIND", [] { return std::vector<Actual>{i4(6), i4(37)}; }, 1,
         true, 4},
        {"SELECTED_REAL_KIND(15)", "SELECTED_REAL_KIND", [] { return std::vector<Actual>{i4(15)}; }, 1, true, 8},
        {"SELECTED_REAL_KIND(20)", "SELECTED_REAL_KIND", [] { return std::vector<Actual>{i4(20)}; }, 1, true, 16},
        {"SELECTED_REAL_KIND(R=300)", "SELECTED_REAL_KIND", [] { return std::vector<Actual>{{"R", i4(300)}}; }, 1,
         true, 8},
        {"SELECTED_REAL_KIND(20, 300)", "SELECTED_REAL_KIND",
         [] { return std::vector<Actual>{i4(20), i4(300)}; }, 1, true, -4},
        {"SELECTED_REAL_KIND(40)", "SELECTED_REAL_KIND", [] { return std::vector<Actual>{i4(40)}; }, 1, true, -1},
        {"SELECTED_REAL_KIND(R=400)", "SELECTED_REAL_KIND", [] { return std::vector<Actual>{{"R", i4(400)}}; }, 1,
         true, -2},
        {"SELECTED_REAL_KIND(40, 400)", "SELECTED_REAL_KIND",
         [] { return std::vector<Actual>{i4(40), i4(400)}; }, 1, true, -3},
        {"SELECTED_REAL_KIND(6, RADIX=10)", "SELECTED_REAL_KIND",
         [] { return std::vector<Actual>{i4(6), {"RADIX", i4(10)}}; }, 1, true, -5, {radix_note}, {radix_note}},
        {"SELECTED_REAL_KIND(6, RADIX=N)", "SELECTED_REAL_KIND",
         [] { return std::vector<Actual>{i4(6), {"RADIX", variable(CD_INTEGER4)}}; }, 1, false, 0, {radix_note},
         {radix_note}},
        {"SELECTED_REAL_KIND()", "SELECTED_REAL_KIND", none, 0, false, 0, {no_arguments}, {no_arguments}},
        {"SELECTED_REAL_KIND(P, 37)", "SELECTED_REAL_KIND",
         [] { return std::vector<Actual>{variable(CD_INTEGER4), i4(37)}; }, 1, false, 0},

        // Double-double precision is never the IEEE selection.
        {"IEEE_SELECTED_REAL_KIND(20)", "IEEE", [] { return std::vector<Actual>{i4(20)}; }, 1, true, -1},
        {"IEEE_SELECTED_REAL_KIND(20, 300)", "IEEE", [] { return std::vector<Actual>{i4(20), i4(300)}; }, 1, true,
         -1},
        {"IEEE_SELECTED_REAL_KIND(20, 400)", "IEEE", [] { return std::vector<Actual>{i4(20), i4(400)}; }, 1, true,
         -3},
        {"IEEE_SELECTED_REAL_KIND(16, 308)", "IEEE", [] { return std::vector<Actual>{i4(16), i4(308)}; }, 1, true,
         -3},
        {"IEEE_SELECTED_REAL_KIND(6)", "IEEE", [] { return std::vector<Actual>{i4(6)}; }, 1, true, 4},
        {"IEEE_SELECTED_REAL_KIND(15, 307)", "IEEE", [] { return std::vector<Actual>{i4(15), i4(307)}; }, 1, true,
         8},
        {"IEEE_SELECTED_REAL_KIND(R=400)", "IEEE", [] { return std::vector<Actual>{{"R", i4(400)}}; }, 1, true, -2},
        {"IEEE_SELECTED_REAL_KIND(RADIX=10) before P is known", "IEEE",
         [] { return std::vector<Actual>{variable(CD_INTEGER4), {"RADIX", i4(10)}}; }, 1, true, -5, {radix_note},
         {radix_note}},
        {"IEEE_SELECTED_REAL_KIND(20, RADIX=N)", "IEEE",
         [] { return std::vector<Actual>{i4(20), {"RADIX", variable(CD_INTEGER4)}}; }, 1, true, -1, {radix_note},
         {radix_note}},
        {"IEEE_SELECTED_REAL_KIND(20, R) waits for R", "IEEE",
         [] { return std::vector<Actual>{i4(20), variable(CD_INTEGER4)}; }, 1, false, 0},
        {"IEEE_SELECTED_REAL_KIND(P)", "IEEE", [] { return std::vector<Actual>{variable(CD_INTEGER4)}; }, 1, false,
         0},
        {"IEEE_SELECTED_REAL_KIND()", "IEEE", none, 0, false, 0, {no_arguments}, {no_arguments}},

        // Letters in either case, trailing blanks ignored, leading ones not.
        {"SELECTED_CHAR_KIND('ascii   ')", "SELECTED_CHAR_KIND",
         [] { return std::vector<Actual>{text_scalar("ascii   ")}; }, 1, true, 1},
        {"SELECTED_CHAR_KIND('Default')", "SELECTED_CHAR_KIND",
         [] { return std::vector<Actual>{text_scalar("Default")}; }, 1, true, 1},
        {"SELECTED_CHAR_KIND('shift_jis')", "SELECTED_CHAR_KIND",
         [] { return std::vector<Actual>{{"NAME", text_scalar("shift_jis")}}; }, 1, true, 2},
        {"SELECTED_CHAR_KIND('UCS_2')", "SELECTED_CHAR_KIND",
         [] { return std::vector<Actual>{text_scalar("UCS_2")}; }, 1, true, 3},
        {"SELECTED_CHAR_KIND('Iso_10646 ')", "SELECTED_CHAR_KIND",
         [] { return std::vector<Actual>{text_scalar("Iso_10646 ")}; }, 1, true, 4},
        {"SELECTED_CHAR_KIND(' ASCII')", "SELECTED_CHAR_KIND",
         [] { return std::vector<Actual>{text_scalar(" ASCII")}; }, 1, true, -1, {unrecognised}},
        {"SELECTED_CHAR_KIND('')", "SELECTED_CHAR_KIND", [] { return std::vector<Actual>{text_scalar("")}; }, 1,
         true, -1, {unrecognised}},
        {"SELECTED_CHAR_KIND(C)", "SELECTED_CHAR_KIND",
         [] { return std::vector<Actual>{variable(CD_CHARACTER, 0, 5)}; }, 1, false, 0},
        {"SELECTED_CHAR_KIND of a UCS_4 NAME", "SELECTED_CHAR_KIND",
         [] {
             // Five units of four bytes each, spelling a known name in a character kind the
             // intrinsic does not take. Both evaluations return 0, and only the final one reports
             // 5245.
             const char32_t units[] = {U'A', U'S', U'C', U'I', U'I'};
             return std::vector<Actual>{fold_driver::char_scalar(CD_UCS4, units, 5, 4)};
         },
         0, false, 0, {{5245, MC_ERROR}}},
    };
    return r;
}

// The IEEE in a row is a marker, never looked up as a name; the fixture supplies the module
// procedure's symbol for it.
Symbol *intrinsic_of(const Row &row)
{
    return std::strcmp(row.name, "IEEE") == 0 ? ieee_selected_real_kind() : intrinsic(row.name);
}

TEST_F(KindSelectionCases, SelectionsOnTrialsAndFinalEvaluations)
{
    for (int32_t mode : {EXPR_ORDINARY, EXPR_CONSTANT}) {
        for (int32_t final_flag : {0, 1}) {
            for (const Row &row : rows()) {
                SCOPED_TRACE(std::string(row.what) + " mode " + std::to_string(mode) + " final " +
                             std::to_string(final_flag));
                // Run before the nodes are built, so that recorded() below holds the messages of
                // this row and pass alone.
                clear();
                Symbol *s = intrinsic_of(row);
                // The reference starts empty and its actuals are appended one by one, so that each
                // value goes through with_kind before a keyword is wrapped around it.
                Inode ref = reference(s, {});
                for (const Actual &a : row.actuals()) {
                    Inode v = with_kind(a.value);
                    PT_appsub(ref, a.keyword ? keyword_argument(a.keyword, v) : v);
                }
                EXPECT_EQ(evaluate(ref, s, mode, final_flag), row.result);
                const Tree_node *r = tree_node(ref);
                // Compared in both directions, so a reference that folds too early fails as surely
                // as one that does not fold.
                EXPECT_EQ((r->flags & NODE_FLAG_CONSTANT) != 0, row.folded);
                if (row.folded) {
                    EXPECT_EQ(get_iscalar(ref), row.value);
                }
                // A valid reference is a scalar INTEGER(4) even while it is unfolded.
                if (row.result == 1) {
                    EXPECT_EQ(r->cdtype, uint32_t(CD_INTEGER4));
                    EXPECT_EQ(r->type, uint32_t(DT_INTEGER));
                    EXPECT_EQ(r->rank, 0u);
                }
                Notes expected;
                const bool ieee = std::strcmp(row.name, "IEEE") == 0;
                // In constant mode the module procedure draws 3869 on trial and final alike, ahead
                // of the row's own messages. Its RADIX=10 row thus expects 3869 then 4396 there,
                // and 4396 alone in ordinary mode. Whole lists are compared, so order and count
                // matter.
                if (ieee && mode == EXPR_CONSTANT) expected.emplace_back(3869, MC_EXTENSION_F2003);
                const Notes &own = final_flag ? row.final_notes : row.trial_notes;
                expected.insert(expected.end(), own.begin(), own.end());
                EXPECT_EQ(recorded(), expected) << fold_driver::describe(fold_driver::messages());
                if (ieee) {
                    EXPECT_EQ(s->len, GENERIC_IEEE_SELECTED_REAL_KIND);
                }
            }
        }
    }
}

// The KIND numbers follow the active numbering: the sequential one for the
// kinds of INTEGER and REAL, the unique one for characters when the default
// character KIND is not 1.
TEST_F(KindSelectionCases, SelectionsInTheOtherNumberings)
{
    fold_driver::fix_kinds(false);
    struct Numbered {
        const char *name;
        std::function<Inode()> argument;
        int64_t value;
    };
    // The same number can mean different kinds in the two numberings. P=3 gives 16 here and 2 in
    // the table above, while P=20 gives 3 here and 16 there.
    const std::vector<Numbered> sequential = {
        {"SELECTED_INT_KIND", [] { return i4(9); }, 3},
        {"SELECTED_INT_KIND", [] { return i4(18); }, 4},
        {"SELECTED_REAL_KIND", [] { return i4(3); }, 16},
        {"SELECTED_REAL_KIND", [] { return i4(15); }, 2},
        {"SELECTED_REAL_KIND", [] { return i4(20); }, 3},
    };
    for (const Numbered &n : sequential) {
        Inode ref = reference(n.name, {n.argument()});
        ASSERT_EQ(evaluate(ref), 1) << n.name;
        EXPECT_EQ(get_iscalar(ref), n.value) << n.name;
    }
    // INTEGER and REAL go back to the numbering the other tests expect; from here on only the
    // character KIND is unusual.
    fold_driver::fix_kinds(true);
    default_char_kind = 646;
    // An unknown name gives -1 in this numbering as well, and letter case still does not matter.
    const std::vector<std::pair<const char *, int64_t>> unique = {
        {"ascii", 646}, {"JIS_0213", 213}, {"ucs_2", 5323}, {"UCS_4", 10646}, {"LATIN", -1}};
    for (const auto &[text, value] : unique) {
        Inode ref = reference("SELECTED_CHAR_KIND", {text_scalar(text)});
        ASSERT_EQ(evaluate(ref), 1) << text;
        EXPECT_EQ(get_iscalar(ref), value) << text;
    }
}

// The warning on an unrecognised name shows exactly the name's characters,
// though the value store holds them without a terminator: here the block
// goes on past the name's length with characters that are not NUL.
TEST_F(KindSelectionCases, UnrecognisedNameShowsExactlyItsCharacters)
{
    Inode name = fold_driver::node(N_CHARACTER_LITERAL, CD_CHARACTER, 0, 4);
    char *block = static_cast<char *>(malloc90(8));
    // Eight bytes with no NUL among them, of which the node's length of 4 covers the blank and
    // UCS. Reading on to a terminator would bring the X's into the message. The leading blank is
    // what makes the name unrecognised.
    std::memcpy(block, " UCSXXXX", 8);
    store_valuep(name, block);
    Inode ref = reference("SELECTED_CHAR_KIND", {name});
    ASSERT_EQ(evaluate(ref), 1);
    EXPECT_EQ(get_iscalar(ref), -1);
    ASSERT_EQ(recorded_lines().size(), 1u);
    EXPECT_NE(recorded_lines()[0].find("Unrecognised character set name ' UCS' in intrinsic SELECTED_CHAR_KIND"),
              std::string::npos)
        << recorded_lines()[0];

    // A name of length 0 has no value at all.
    clear();
    ref = reference("SELECTED_CHAR_KIND", {text_scalar("")});
    ASSERT_EQ(evaluate(ref), 1);
    ASSERT_EQ(recorded_lines().size(), 1u);
    EXPECT_NE(recorded_lines()[0].find("name '' in"), std::string::npos) << recorded_lines()[0];
}

// A reference that folded on a trial is folded again, to the same value,
// by the final evaluation; only the final one marks it analysed.
TEST_F(KindSelectionCases, TrialThenFinalEvaluationOfOneNode)
{
    // RADIX=2 leaves the selection as P=6 alone would have it, kind 4, but still draws the
    // extension message.
    Inode ref = reference("SELECTED_REAL_KIND", {i4(6), {"RADIX", i4(2)}});
    ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(get_iscalar(ref), 4);
    EXPECT_EQ(tree_node(ref)->flags & NODE_FLAG_INTRINSIC_DONE, 0u);
    // The node already holds the trial's value here and must come out with the same one.
    ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, 1), 1);
    EXPECT_EQ(get_iscalar(ref), 4);
    EXPECT_NE(tree_node(ref)->flags & NODE_FLAG_INTRINSIC_DONE, 0u);
    // One message for each of the two evaluations: the trial's report does not silence the final
    // one.
    EXPECT_EQ(recorded(), (Notes{radix_note, radix_note}));
}

}  // namespace
