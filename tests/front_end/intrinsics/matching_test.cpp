// Actual-argument matching of intrinsic references: the pairing of
// positional and keyword actuals with an actuals table, the checks of
// procedures, null actuals and type codes, the messages and their silence
// under a final flag of 0, and the presence test of a keyword argument.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"

using namespace intrinsic_reference;
using namespace fold_driver;

namespace {

using intrinsic_fixture::written;

// The fixture for the tests below. It adds a call of inisym_ to the base set-up, before a test
// asks for any intrinsic symbol or builds a reference. The base is set up first, so a test that
// needs more state should add it after both calls.
class Matching : public intrinsic_fixture::Fold_written {
protected:
    void SetUp() override
    {
        Fold_written::SetUp();
        inisym_();
    }
};

// A node of the type class given (DOUBLE PRECISION is its own class).
Inode typed(Inode n, uint32_t type)
{
    // The node is changed in place and handed back, so the call can wrap a node constructor inside
    // a list of actuals. Its cdtype stays as it was: a node can carry type DT_LOGICAL while its
    // value was built under an integer or logical code.
    tree_node(n)->type = type;
    return n;
}

// A constant flagged as a disassociated pointer or an unallocated
// allocatable: a null actual.
Inode null_pointer() { return flagged(real_scalar(0.0f), NODE_FLAG_POINTER); }
Inode null_allocatable() { return flagged(real_scalar(0.0f), NODE_FLAG_ALLOCATABLE); }
// A procedure name as an actual.
Inode procedure() { return flagged(variable(CD_REAL4), NODE_FLAG_PROCEDURE); }
// A value of a derived type.
Inode derived() { return typed(variable(CD_INTEGER4), DERIVED_TYPE_HANDLE_MIN + 5); }

// A table of one entry, for the rows that need the numeric type code alone. It is paired with the
// name ABS by the rows themselves: the matcher is handed table and count as arguments, so the name
// and the table in a row need not come from the same place.
const Actuals_entry numeric_actuals[] = {{"A", 1, ATC_NUMERIC}};

// One row of the matcher's test: the reference to build, the table to match it with, and what must
// come out. The rows are written as positional initialisers, so a new field belongs at the end
// with a default, as analysed_once has.
struct Case {
    // Also the source of the test's name, where each character that is not a letter or digit
    // becomes an underscore. Two labels must still differ after that, since GoogleTest wants
    // unique names within a suite.
    const char *label;
    const char *intrinsic;
    const Actuals_entry *table;
    // The number of entries the matcher is told of, which may be smaller than the table: one row
    // passes 0 with sign_actuals, to see that even a keyword the table knows is then one argument
    // too many.
    int32_t n;
    // A function and not a list of nodes, because the rows are initialised before any test runs.
    // The nodes are built only when the test calls it, after SetUp.
    std::function<std::vector<Actual>()> actuals;
    // 1 when the reference matches, 0 when it is refused. A message does not imply 0: the rows for
    // KIND of a null actual expect 1 together with a note.
    int32_t result;
    // For each entry: the index of the actual matched to it, -1 for none
    // (checked only for a result of 1).
    std::vector<int> matched;
    // The number of the single message expected. A row cannot ask for two, as the test requires
    // exactly one when this is not 0.
    int message;    // 0: none
    int msg_class;  // of the message
    // Looked for as a part of the line written. With nullptr only the number and the class are
    // checked.
    const char *text;  // the message line, when given
    // Sets NODE_FLAG_INTRINSIC_DONE on the reference before it is matched, as if it had been
    // analysed already. The rows that leave it out get false.
    bool analysed_once = false;
};

// How to read the matched lists: in "keywords out of order" actual 0 is B and actual 1 is A, while
// the table has A first, so entry A gets actual 1 and entry B actual 0, giving {1, 0}. In the
// TRANSFER row two actuals meet three entries, so the last is -1. The row with two wrong arguments
// of ATAN2 writes X before Y, yet the message is about Y, the earlier entry of the table.
const Case cases[] = {
    {"positional", "SIGN", sign_actuals, 2, [] { return std::vector<Actual>{real_scalar(1), real_scalar(2)}; }, 1,
     {0, 1}, 0, 0, nullptr},
    {"keywords out of order", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{{"B", real_scalar(2)}, {"A", real_scalar(1)}}; }, 1, {1, 0}, 0, 0, nullptr},
    {"positional then keyword", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), {"B", int_scalar(CD_INTEGER4, 2)}}; }, 1, {0, 1}, 0, 0,
     nullptr},
    {"keyword names a positional entry", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), {"A", real_scalar(2)}}; }, 0, {}, 3891, MC_ERROR,
     "Duplicate argument A to intrinsic SIGN"},
    {"keyword named twice", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{{"B", real_scalar(1)}, {"B", real_scalar(2)}}; }, 0, {}, 3891, MC_ERROR,
     "Duplicate argument B to intrinsic SIGN"},
    {"missing required", "SIGN", sign_actuals, 2, [] { return std::vector<Actual>{real_scalar(1)}; }, 0, {}, 3892,
     MC_ERROR, "Missing B argument to intrinsic SIGN"},
    {"missing first required", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{{"B", real_scalar(1)}}; }, 0, {}, 3892, MC_ERROR,
     "Missing A argument to intrinsic SIGN"},
    {"too many positional", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), real_scalar(2), real_scalar(3)}; }, 0, {}, 3871, MC_ERROR,
     "Too many arguments to the intrinsic SIGN"},
    {"keyword after n positionals", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), real_scalar(2), {"A", real_scalar(3)}}; }, 0, {}, 3871,
     MC_ERROR, "Too many arguments to the intrinsic SIGN"},
    {"any argument to a table without entries", "SIGN", sign_actuals, 0,
     [] { return std::vector<Actual>{{"A", real_scalar(3)}}; }, 0, {}, 3871, MC_ERROR, nullptr},
    {"unknown keyword", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), {"C", real_scalar(2)}}; }, 0, {}, 3872, MC_ERROR,
     "Unknown argument C to the intrinsic SIGN"},
    {"keyword prefix is no match", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), {"BB", real_scalar(2)}}; }, 0, {}, 3872, MC_ERROR, nullptr},
    {"keyword in lower case is no match", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), {"b", real_scalar(2)}}; }, 0, {}, 3872, MC_ERROR, nullptr},
    {"positional procedure", "SIGN", sign_actuals, 2, [] { return std::vector<Actual>{procedure(), real_scalar(2)}; },
     0, {}, 3874, MC_ERROR, "Argument A to intrinsic SIGN is a procedure"},
    {"positional null pointer", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), null_pointer()}; }, 0, {}, 3875, MC_ERROR,
     "Argument B to intrinsic SIGN is a disassociated pointer"},
    {"positional null allocatable", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{null_allocatable(), real_scalar(1)}; }, 0, {}, 3876, MC_ERROR,
     "Argument A to intrinsic SIGN is an unallocated allocatable"},
    {"pointer of unknown state", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{flagged(variable(CD_REAL4), NODE_FLAG_POINTER), real_scalar(1)}; }, 1, {0, 1},
     0, 0, nullptr},
    {"procedure and null actual by keyword", "SIGN", sign_actuals, 2,
     [] { return std::vector<Actual>{{"A", procedure()}, {"B", null_pointer()}}; }, 1, {0, 1}, 0, 0, nullptr},
    {"ASSOCIATED takes procedures", "ASSOCIATED", associated_actuals, 2,
     [] { return std::vector<Actual>{procedure(), procedure()}; }, 1, {0, 1}, 0, 0, nullptr},
    {"ASSOCIATED takes a null actual", "ASSOCIATED", associated_actuals, 2,
     [] { return std::vector<Actual>{null_pointer()}; }, 1, {0, -1}, 0, 0, nullptr},
    {"NULL takes a null actual silently", "NULL", null_actuals, 1,
     [] { return std::vector<Actual>{null_pointer()}; }, 1, {0}, 0, 0, nullptr},
    {"NULL takes a procedure", "NULL", null_actuals, 1, [] { return std::vector<Actual>{procedure()}; }, 1, {0}, 0,
     0, nullptr},
    {"KIND of a null pointer is noted", "KIND", kind_actuals, 1, [] { return std::vector<Actual>{null_pointer()}; },
     1, {0}, 3875, MC_EXTENSION_F2003, "Argument X to intrinsic KIND is a disassociated pointer"},
    {"KIND of a null allocatable is noted", "KIND", kind_actuals, 1,
     [] { return std::vector<Actual>{null_allocatable()}; }, 1, {0}, 3876, MC_EXTENSION_F2003,
     "Argument X to intrinsic KIND is an unallocated allocatable"},
    {"KIND's note once per reference", "KIND", kind_actuals, 1,
     [] { return std::vector<Actual>{null_pointer()}; }, 1, {0}, 0, 0, nullptr, true},
    {"KIND refuses a procedure", "KIND", kind_actuals, 1, [] { return std::vector<Actual>{procedure()}; }, 0, {},
     3874, MC_ERROR, nullptr},
    {"BOZ where INTEGER", "BTEST", btest_actuals, 2,
     [] { return std::vector<Actual>{boz_scalar(CD_INTEGER4, 5, "Z'5'"), int_scalar(CD_INTEGER4, 1)}; }, 1, {0, 1},
     0, 0, nullptr},
    {"BOZ where INTEGER or REAL", "DIM", dim_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), boz_scalar(CD_INTEGER4, 5, "Z'5'")}; }, 1, {0, 1}, 0, 0,
     nullptr},
    {"BOZ where REAL", "ATAN2", atan2_actuals, 2,
     [] { return std::vector<Actual>{boz_scalar(CD_INTEGER4, 5, "Z'5'"), real_scalar(1)}; }, 0, {}, 4319, MC_ERROR,
     nullptr},
    {"DOUBLE PRECISION where REAL", "ATAN2", atan2_actuals, 2,
     [] { return std::vector<Actual>{typed(double_scalar(1), DT_DOUBLE), {"X", double_scalar(2)}}; }, 1, {0, 1}, 0,
     0, nullptr},
    {"DOUBLE PRECISION where INTEGER or REAL", "MOD", mod_actuals, 2,
     [] { return std::vector<Actual>{typed(double_scalar(1), DT_DOUBLE), int_scalar(CD_INTEGER4, 2)}; }, 1, {0, 1},
     0, 0, nullptr},
    {"DOUBLE PRECISION where INTEGER", "BTEST", btest_actuals, 2,
     [] { return std::vector<Actual>{typed(double_scalar(1), DT_DOUBLE), int_scalar(CD_INTEGER4, 1)}; }, 0, {},
     4318, MC_ERROR, "Argument I is DOUBLE PRECISION (should be an INTEGER type) in reference to intrinsic BTEST"},
    {"REAL where INTEGER", "BTEST", btest_actuals, 2,
     [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 1), {"POS", real_scalar(1)}}; }, 0, {}, 4318, MC_ERROR,
     "Argument POS is REAL (should be an INTEGER type) in reference to intrinsic BTEST"},
    {"INTEGER where REAL", "ATAN2", atan2_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), int_scalar(CD_INTEGER4, 1)}; }, 0, {}, 4319, MC_ERROR,
     "Argument X is INTEGER (should be a REAL type) in reference to intrinsic ATAN2"},
    {"INTEGER where CHARACTER", "REPEAT", repeat_actuals, 2,
     [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 2)}; }, 0, {}, 4319,
     MC_ERROR, "Argument STRING is INTEGER (should be a CHARACTER type) in reference to intrinsic REPEAT"},
    {"CHARACTER where INTEGER or REAL", "MOD", mod_actuals, 2,
     [] { return std::vector<Actual>{int_scalar(CD_INTEGER4, 1), text_scalar("p")}; }, 0, {}, 4316, MC_ERROR,
     "Argument P is CHARACTER (should be an INTEGER or REAL type) in reference to intrinsic MOD"},
    {"CHARACTER where numeric or logical", "MATMUL", matmul_actuals, 2,
     [] { return std::vector<Actual>{text_scalar("a"), real_scalar(1)}; }, 0, {}, 3906, MC_ERROR,
     "Argument MATRIX_A to intrinsic MATMUL is not numeric or logical"},
    {"derived type where numeric or logical", "MATMUL", matmul_actuals, 2,
     [] { return std::vector<Actual>{real_scalar(1), derived()}; }, 0, {}, 3906, MC_ERROR, nullptr},
    {"LOGICAL where numeric or logical", "MATMUL", matmul_actuals, 2,
     [] { return std::vector<Actual>{typed(int_scalar(CD_LOGICAL4, 1), DT_LOGICAL), complex_scalar(1, 2)}; }, 1,
     {0, 1}, 0, 0, nullptr},
    {"LOGICAL where numeric", "ABS", numeric_actuals, 1,
     [] { return std::vector<Actual>{typed(int_scalar(CD_LOGICAL4, 1), DT_LOGICAL)}; }, 0, {}, 3905, MC_ERROR,
     "Argument A to intrinsic ABS is not numeric"},
    {"derived type where numeric", "ABS", numeric_actuals, 1, [] { return std::vector<Actual>{derived()}; }, 0, {},
     3905, MC_ERROR, nullptr},
    {"anything where any type", "TRANSFER", transfer_actuals, 3,
     [] { return std::vector<Actual>{derived(), text_scalar("m")}; }, 1, {0, 1, -1}, 0, 0, nullptr},
    {"only the first wrong argument in table order", "ATAN2", atan2_actuals, 2,
     [] { return std::vector<Actual>{{"X", int_scalar(CD_INTEGER4, 1)}, {"Y", text_scalar("y")}}; }, 0, {}, 4319,
     MC_ERROR, "Argument Y is CHARACTER (should be a REAL type) in reference to intrinsic ATAN2"},
    {"absent optional of any type is not checked", "LBOUND", lbound_actuals, 3,
     [] { return std::vector<Actual>{real_scalar(1), {"KIND", int_scalar(CD_INTEGER4, 4)}}; }, 1, {0, -1, 1}, 0, 0,
     nullptr},
    {"all optional, none given", "SELECTED_REAL_KIND", rselect_actuals, 3, [] { return std::vector<Actual>{}; }, 1,
     {-1, -1, -1}, 0, 0, nullptr},
    {"all optional, one by keyword", "SELECTED_REAL_KIND", rselect_actuals, 3,
     [] { return std::vector<Actual>{{"RADIX", int_scalar(CD_INTEGER4, 2)}}; }, 1, {-1, -1, 0}, 0, 0, nullptr},
    {"NULL without MOLD", "NULL", null_actuals, 1, [] { return std::vector<Actual>{}; }, 1, {-1}, 0, 0, nullptr},
    {"GET_TEAM without LEVEL", "GET_TEAM", get_team_actuals, 1, [] { return std::vector<Actual>{}; }, 1, {-1}, 0, 0,
     nullptr},
    {"required entry of a five-entry table", "MVBITS", mvbits_actuals, 5,
     [] {
         // Three positional actuals take the first three entries and TOPOS is named, so of the
         // five entries only TO, the fourth, is left without an actual. The gap lies between
         // filled entries, which a mere count of the actuals would not place.
         return std::vector<Actual>{int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 0), int_scalar(CD_INTEGER4, 1),
                                    {"TOPOS", int_scalar(CD_INTEGER4, 0)}};
     },
     0, {}, 3892, MC_ERROR, "Missing TO argument to intrinsic MVBITS"},
};

// GoogleTest finds this by the type of its argument and prints the label for a failing row, in
// place of the bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.label; }

// The parameter interface is added by a second base because the fixture already has a base of its
// own that comes from elsewhere, so TestWithParam cannot be used on top of it.
class GetActuals : public Matching, public testing::WithParamInterface<Case> {};

// Runs the row with the final flag given; arg_present starts with a mark
// that the matcher must overwrite for every entry it reads.
struct Outcome {
    // The return value of get_actuals, followed by copies of the slots it filled. The slots are
    // global and the next run overwrites them, so two runs can be compared only through such
    // copies.
    int32_t result;
    std::vector<int32_t> present;
    std::vector<int32_t> args;
};

// Builds a function reference with the name leaf as first daughter and the actuals after it, calls
// the matcher, and copies the first n slots. The test calls it twice with the same actuals, each
// time under a new reference.
Outcome run(const Case &c, const std::vector<Actual> &actuals, int32_t final_flag)
{
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, name_leaf(intrinsic(c.intrinsic)));
    for (const Actual &a : actuals) {
        Inode v = with_kind(a.value);
        // The second run of a row is given the same value nodes, which then still hang in the tree
        // of the first run. They are taken out of it before they are linked into the new
        // reference.
        PT_detach(v);
        // A null keyword marks a positional actual, which is appended bare. A named one goes in
        // under a keyword node.
        PT_appsub(ref, a.keyword ? keyword_argument(a.keyword, v) : v);
    }
    if (c.analysed_once) tree_node(ref)->flags |= NODE_FLAG_INTRINSIC_DONE;
    // All the slots are reset, not just the first n, so nothing of an earlier row is left. The
    // mark 7 is neither 0 nor 1: an entry the matcher skips keeps it and fails the comparison with
    // the expected presence.
    for (int32_t k = 0; k < matched_argument_slots; ++k) arg_present[k] = 7, arg[k] = -7;
    Outcome o{get_actuals(ref, c.n, c.table, final_flag), {}, {}};
    for (int32_t k = 0; k < c.n; ++k) {
        o.present.push_back(arg_present[k]);
        // The slot of an absent entry is recorded as 0 whatever it holds, so its content takes no
        // part in the comparison of two runs.
        o.args.push_back(arg_present[k] == 1 ? arg[k] : 0);
    }
    return o;
}

// Each row is run with the final flag 1, where result, message and slots are checked against the
// row, and then with 0, where all must be the same except that nothing is written.
TEST_P(GetActuals, MatchesChecksAndReports)
{
    const Case &c = GetParam();
    std::vector<Actual> actuals = c.actuals();
    Outcome reported = run(c, actuals, 1);
    EXPECT_EQ(reported.result, c.result);
    if (c.message == 0) {
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(written().empty()) << written().front().line;
    } else {
        // An ASSERT, as the lines after it index the first message.
        ASSERT_EQ(written().size(), 1u);
        EXPECT_EQ(written()[0].number, c.message);
        EXPECT_EQ(written()[0].msg_class, c.msg_class);
        if (c.text) {
            EXPECT_NE(written()[0].line.find(c.text), std::string::npos) << written()[0].line;
        }
    }
    // A refused reference has no expected slots in the table. Its slots are still compared between
    // the two runs further down.
    if (c.result == 1) {
        // Guards the indexing in the loop: a row that expects a match must list one index for each
        // of its n entries.
        ASSERT_EQ(c.matched.size(), size_t(c.n));
        for (int32_t k = 0; k < c.n; ++k) {
            int m = c.matched[size_t(k)];
            EXPECT_EQ(reported.present[size_t(k)], m >= 0 ? 1 : 0) << "entry " << k;
            if (m >= 0) {
                // The slot holds the node of the value itself, also for a keyword actual: the
                // number compared is that of the node inside the keyword argument, not of the node
                // around it.
                EXPECT_EQ(reported.args[size_t(k)], int32_t(actuals[size_t(m)].value)) << "entry " << k;
            }
        }
    }

    // Silent: the same matching, no message.
    written().clear();
    // The same vector is passed again, not a new one from the row's function. The node numbers
    // therefore agree and the copied slots can be compared directly.
    Outcome silent = run(c, actuals, 0);
    EXPECT_EQ(silent.result, reported.result);
    EXPECT_EQ(silent.present, reported.present);
    EXPECT_EQ(silent.args, reported.args);
    // Holds for the refused rows too: with flag 0 a caller learns of a mismatch from the result
    // alone.
    EXPECT_TRUE(written().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, GetActuals, testing::ValuesIn(cases), [](const auto &info) {
    std::string s;
    // Test names may hold only letters, digits and underscores here, so "KIND's note once per
    // reference" becomes KIND_s_note_once_per_reference. The cast is needed because isalnum is
    // undefined for a negative char.
    for (const char *p = info.param.label; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
});

// The note on KIND's null actual belongs to the reference: analysed again
// (its flag set after the first analysis), it is not given twice.
TEST_F(Matching, KindNoteIsGivenOncePerReference)
{
    Inode ref = reference("KIND", {null_pointer()});
    EXPECT_EQ(get_actuals(ref, 1, kind_actuals, 1), 1);
    // The test sets the flag by hand between the calls, as the matcher's caller would have done
    // after a finished analysis. Both calls still return 1: the flag silences the note and does
    // not change the match.
    tree_node(ref)->flags |= NODE_FLAG_INTRINSIC_DONE;
    EXPECT_EQ(get_actuals(ref, 1, kind_actuals, 1), 1);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_EQ(written()[0].number, 3875);
}

// A reference whose first daughter is a label leaf has its name after it.
TEST_F(Matching, NameAfterALabelLeaf)
{
    // Built by hand, because the label leaf has to be in place before the name leaf is appended.
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, PT_create(N_LABEL, 0));
    PT_appsub(ref, name_leaf(intrinsic("BTEST")));
    Inode i = int_scalar(CD_INTEGER4, 3);
    PT_appsub(ref, i);
    PT_appsub(ref, keyword_argument("POS", with_kind(int_scalar(CD_INTEGER4, 1))));
    EXPECT_EQ(get_actuals(ref, 2, btest_actuals, 1), 1);
    // The first slot is the first daughter after the name. Had the label been taken for the name,
    // the name leaf would have been counted as an actual and landed here.
    EXPECT_EQ(arg[0], int32_t(i));
    EXPECT_TRUE(written().empty());
}

// CALL EXECUTE_COMMAND_LINE(WAIT=w) has no COMMAND; a positional first
// argument is the one asked for.
struct Presence {
    // A row for check_for_argument: the reference, the keyword asked for, and whether it should be
    // found. The actuals are again a function, for the same reason as in Case, and because the
    // test needs new nodes for each flag.
    const char *label;
    const char *intrinsic;
    const char *keyword;
    std::function<std::vector<Actual>()> actuals;
    int32_t result;
};

// Presence is decided on the whole keyword: NAMES does not stand for NAME. The position of a
// keyword does not matter, so COMMAND is found after WAIT.
const Presence presence_cases[] = {
    {"keyword absent", "EXECUTE_COMMAND_LINE", "COMMAND",
     [] { return std::vector<Actual>{{"WAIT", variable(CD_LOGICAL4)}}; }, 0},
    {"no arguments", "GET_COMMAND_ARGUMENT", "NUMBER", [] { return std::vector<Actual>{}; }, 0},
    {"positional first", "EXECUTE_COMMAND_LINE", "COMMAND", [] { return std::vector<Actual>{text_scalar("ls")}; },
     1},
    {"keyword later in the list", "EXECUTE_COMMAND_LINE", "COMMAND",
     [] { return std::vector<Actual>{{"WAIT", variable(CD_LOGICAL4)}, {"COMMAND", text_scalar("ls")}}; }, 1},
    {"keyword first", "GET_ENVIRONMENT_VARIABLE", "NAME",
     [] { return std::vector<Actual>{{"NAME", text_scalar("HOME")}}; }, 1},
    {"similar keyword is not it", "GET_ENVIRONMENT_VARIABLE", "NAME",
     [] { return std::vector<Actual>{{"NAMES", text_scalar("HOME")}, {"VALUE", variable(CD_CHARACTER)}}; }, 0},
};

// Runs the rows with flag 1, where an absent argument is an error, and flag 0, where it is only
// reported in the result.
TEST_F(Matching, CheckForArgument)
{
    for (const Presence &c : presence_cases) {
        for (int32_t flag : {1, 0}) {
            SCOPED_TRACE(std::string(c.label) + " flag " + std::to_string(flag));
            // All the rows share one fixture, so messages of the row before have to go first.
            written().clear();
            Symbol *s = intrinsic(c.intrinsic);
            Inode ref = reference(s, std::initializer_list<Actual>{});
            // The row's function is called anew for each flag, so the nodes have no parent yet and
            // are appended without being detached.
            for (const Actual &a : c.actuals()) {
                Inode v = with_kind(a.value);
                PT_appsub(ref, a.keyword ? keyword_argument(a.keyword, v) : v);
            }
            // The search starts at the first actual, past the name leaf. The row without arguments
            // covers the case where nothing follows the name.
            EXPECT_EQ(check_for_argument(first_actual(ref), c.keyword, s, flag), c.result);
            if (c.result == 1 || flag == 0) {
                EXPECT_TRUE(written().empty());
            } else {
                ASSERT_EQ(written().size(), 1u);
                EXPECT_EQ(written()[0].number, 4134);
                EXPECT_EQ(written()[0].msg_class, MC_ERROR);
                // The number in the text is fixed at 1, so a row that expects absence must ask for
                // the first argument of its intrinsic.
                std::string want = std::string("Missing argument ") + c.keyword +
                                   " (number 1) in reference to intrinsic " + c.intrinsic;
                EXPECT_NE(written()[0].line.find(want), std::string::npos) << written()[0].line;
            }
        }
    }
}

}  // namespace
