// Folding of SELECTED_REAL_KIND, ATAN2 (with the two-argument ATAN), DIM,
// MOD and SIGN: the kind selection under both kind numberings, the integer
// rules at the 64-bit extremes, the argument-pair checks with the final
// flag, the result shape, the constant-expression notes, and the constant
// flag left only on a fold that succeeded.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"

using namespace intrinsic_reference;
using namespace fold_driver;

namespace {

constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
// The value 2 sits in both 32-bit halves of the word. The cast has to come before the shift,
// because shifting a 32-bit int by 32 places is undefined.
constexpr uint64_t TWO_ARGUMENTS = 2 | uint64_t(2) << 32;

class NumericFold : public intrinsic_fixture::Fold_symbols {};

using intrinsic_fixture::is_constant;

// Message inserts are kept as plain words, so this cast is right only for an insert that holds a C
// string pointer. The first insert of 3936 is a cdtype number and that of 3996 is a string handle;
// both are read another way in the tests below.
const char *text_arg(const Message &m, size_t k) { return reinterpret_cast<const char *>(m.args[k]); }

using intrinsic_fixture::recorded;

using Pairs = std::vector<std::pair<int, int>>;

// ---------------------------------------------------------------------------
// SELECTED_REAL_KIND.

enum Selected { HALF = -100, SINGLE, DOUBLE, DDOUBLE };

// Maps a row's expectation to the number the folder should return under one numbering. The
// Selected enumerators run from -100 to -97, so they cannot collide with the results -1 to -5,
// which rows write as plain numbers. DOUBLE, for example, becomes 8 with byte kinds and 2 with
// sequential kinds.
int32_t kind_number(int32_t selected, bool byte_numbering)
{
    switch (selected) {
    case HALF: return byte_numbering ? 2 : 16;
    case SINGLE: return byte_numbering ? 4 : 1;
    case DOUBLE: return byte_numbering ? 8 : 2;
    case DDOUBLE: return byte_numbering ? 16 : 3;
    // The results -1 to -5 are not kinds, so they are the same under both numberings and pass
    // through unchanged.
    default: return selected;
    }
}

// The reference matched by the interface check the dispatcher runs first,
// then folded.
int32_t fold_selected_real_kind(Inode ref, int32_t final_flag)
{
    // A refusal by the interface check comes back as -1, which keeps it apart from the folder's
    // own 0 (refused) and 1 (valid).
    if (!check_transformational(intrinsic("SELECTED_REAL_KIND"), ref, final_flag, rselect_interface)) return -1;
    return evaluate_selected_real_kind(ref, final_flag);
}

// Runs the same table under both numberings. The values -1 to -5 are ordinary folded results here:
// the folder still returns 1 and the reference still becomes a constant.
TEST_F(NumericFold, SelectedRealKindFollowsTheKindNumbering)
{
    // One reference and the kind it selects. A non-negative-looking enumerator is not needed:
    // selected holds either a Selected value, translated by kind_number, or the plain negative
    // result.
    struct Row {
        const char *what;
        std::vector<std::pair<const char *, int64_t>> actuals;  // keyword (null positional), value
        int32_t selected;
    };
    // The rows sit on both sides of the limits. Precision 3 still gives HALF, 4 and 6 SINGLE, 7
    // and 15 DOUBLE, 16 and 31 DDOUBLE, and 32 gives -1. Range 308 alone gives -2, and both out of
    // reach give -3. For (20, 300) one kind has the digits and another the range, but none has
    // both, hence -4; (31, 291) fits where (31, 292) does not. A radix of 10 gives -5 even beside
    // an impossible P.
    const std::vector<Row> rows = {
        {"RADIX alone", {{"RADIX", 2}}, HALF},
        {"(6)", {{nullptr, 6}}, SINGLE},
        {"(3, 4)", {{nullptr, 3}, {nullptr, 4}}, HALF},
        {"(4)", {{nullptr, 4}}, SINGLE},
        {"(R=5)", {{"R", 5}}, SINGLE},
        {"(7)", {{nullptr, 7}}, DOUBLE},
        {"(6, 38)", {{nullptr, 6}, {nullptr, 38}}, DOUBLE},
        {"(15, 307)", {{nullptr, 15}, {nullptr, 307}}, DOUBLE},
        {"(16)", {{nullptr, 16}}, DDOUBLE},
        {"(31, 291)", {{nullptr, 31}, {nullptr, 291}}, DDOUBLE},
        {"(32)", {{nullptr, 32}}, -1},
        {"(R=308)", {{"R", 308}}, -2},
        {"(32, 308)", {{nullptr, 32}, {nullptr, 308}}, -3},
        {"(20, 300)", {{nullptr, 20}, {nullptr, 300}}, -4},
        {"(31, 292)", {{nullptr, 31}, {nullptr, 292}}, -4},
        {"(6, 30, 10)", {{nullptr, 6}, {nullptr, 30}, {nullptr, 10}}, -5},
        {"(RADIX=10, P=100)", {{"RADIX", 10}, {"P", 100}}, -5},
        {"negative P", {{nullptr, -7}}, HALF},
        {"negative R", {{"R", I64_MIN}}, HALF},
        {"huge P", {{"P", I64_MAX}}, -1},
    };
    for (bool byte_numbering : {true, false}) {
        for (const Row &r : rows) {
            SCOPED_TRACE(std::string(r.what) + (byte_numbering ? " byte kinds" : " sequential kinds"));
            fix_kinds(byte_numbering);
            messages().clear();
            // The name leaf goes in first and the actuals follow it in order. A null keyword
            // appends the bare value, so a row can mix positional and keyword actuals.
            Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
            PT_appsub(ref, name_leaf(intrinsic("SELECTED_REAL_KIND")));
            for (const auto &[keyword, value] : r.actuals) {
                // The 8-byte integer type is needed by the rows that pass I64_MIN and I64_MAX.
                Inode v = with_kind(int_scalar(CD_INTEGER8, value));
                PT_appsub(ref, keyword ? keyword_argument(keyword, v) : v);
            }
            // This compares the status, not the selected kind. It is an ASSERT because the value
            // is read from the reference just below.
            ASSERT_EQ(fold_selected_real_kind(ref, 1), 1);
            EXPECT_TRUE(is_constant(ref));
            EXPECT_EQ(get_iscalar(ref), kind_number(r.selected, byte_numbering));
            // The folder is silent; the interface check notes a RADIX.
            const bool radix = r.actuals.size() == 3 || (r.actuals[0].first && r.actuals[0].first == std::string("RADIX"));
            // RADIX is recognised only as the third actual or as the first keyword. A new row that
            // names it second would need the condition above extended, or the expected note would
            // be missing.
            EXPECT_EQ(recorded(), (radix ? Pairs{{4396, MC_EXTENSION_F2008}} : Pairs{})) << describe(messages());
        }
    }
}

// Calls the folder directly, without the interface check, so the messages seen here come from the
// folder and its own argument matching.
TEST_F(NumericFold, SelectedRealKindRefusalsAndUnfoldedArguments)
{
    for (int32_t final_flag : {1, 0}) {
        SCOPED_TRACE(final_flag);
        // The message list lasts across the passes and cases, so it is emptied before each
        // reference is judged.
        messages().clear();
        // No argument at all: 3973 whatever the final flag.
        Inode none = reference("SELECTED_REAL_KIND", {});
        EXPECT_EQ(evaluate_selected_real_kind(none, final_flag), 0);
        EXPECT_EQ(recorded(), (Pairs{{3973, MC_ERROR}}));
        EXPECT_FALSE(is_constant(none));

        // A variable R beside a constant P: valid, left unfolded, silent.
        messages().clear();
        Inode unfolded = reference("SELECTED_REAL_KIND", {int_scalar(CD_INTEGER4, 6), variable(CD_INTEGER4)});
        // A status of 1 means only that the reference is valid, not that it was folded. The
        // constant flag and the missing value below are what show that nothing was computed.
        EXPECT_EQ(evaluate_selected_real_kind(unfolded, final_flag), 1);
        EXPECT_FALSE(is_constant(unfolded));
        EXPECT_EQ(value_exists(unfolded), 0);
        EXPECT_TRUE(messages().empty()) << describe(messages());

        // A REAL argument fails in the match, reported only with the flag.
        messages().clear();
        Inode wrong = reference("SELECTED_REAL_KIND", {real_scalar(6.0f)});
        EXPECT_EQ(evaluate_selected_real_kind(wrong, final_flag), 0);
        EXPECT_FALSE(is_constant(wrong));
        // Only the presence of a message is checked, not its number: at least one with the final
        // flag set and none without it.
        EXPECT_EQ(messages().empty(), final_flag == 0) << describe(messages());
    }
}

// ---------------------------------------------------------------------------
// The integer rules.

enum class Fn { dim, mod, sign, atan2 };

// Sends a reference to the folder under test with a common signature. evaluate_atan2 has no mode
// parameter, so the mode is dropped for it. The defaults are an ordinary expression and a final
// call.
int32_t fold(Fn f, Inode ref, int32_t mode = EXPR_ORDINARY, int32_t final_flag = 1)
{
    switch (f) {
    case Fn::dim: return evaluate_dim(ref, mode, final_flag);
    case Fn::mod: return evaluate_mod(ref, mode, final_flag);
    case Fn::sign: return evaluate_sign(ref, mode, final_flag);
    case Fn::atan2: return evaluate_atan2(ref, final_flag);
    }
    return -1;
}

// The name serves twice: to build the reference and as the insert expected in messages. Tests that
// reach the ATAN2 folder through ATAN must carry their own name instead.
const char *generic_name(Fn f)
{
    switch (f) {
    case Fn::dim: return "DIM";
    case Fn::mod: return "MOD";
    case Fn::sign: return "SIGN";
    case Fn::atan2: return "ATAN2";
    }
    return "";
}

// Checks the status, the type words, the value and the message of scalar integer folds. The result
// and folded columns are separate from the message column because an overflowing DIM reports an
// error and still folds.
TEST_F(NumericFold, IntegerScalarRulesAtTheExtremes)
{
    struct Row {
        Fn f;
        uint32_t code;
        int64_t a, b;
        int32_t result;    // the folder's result
        bool folded;       // constant with the value
        int64_t value;
        int message;       // 0 none, else the number (class 3)
        uint32_t in_kind;  // the cdtype inserted into 3936
    };
    const uint32_t I1 = CD_INTEGER1, I4 = CD_INTEGER4, I8 = CD_INTEGER8;
    // MOD(I64_MIN, -1) must be 0, although the same operands are undefined for the C++ % operator.
    // DIM(-1, I64_MIN) is exactly I64_MAX, while DIM(0, I64_MIN) is one too large and folds to 0
    // with 3936. DIM(100, -100) in one byte reports 3936 but keeps 200. SIGN(-128, 1) would need
    // 128, which one byte lacks, so that fold fails, whereas SIGN(-128, -1) leaves -128 alone.
    const std::vector<Row> rows = {
        {Fn::mod, I4, 7, 3, 1, true, 1, 0, 0},
        {Fn::mod, I4, -7, 3, 1, true, -1, 0, 0},
        {Fn::mod, I4, 7, -3, 1, true, 1, 0, 0},
        {Fn::mod, I8, I64_MIN, -1, 1, true, 0, 0, 0},
        {Fn::mod, I8, I64_MAX, -1, 1, true, 0, 0, 0},
        {Fn::mod, I8, I64_MIN, I64_MAX, 1, true, -1, 0, 0},
        {Fn::mod, I4, 7, 0, 0, false, 0, 3956, 0},
        {Fn::dim, I4, 5, 3, 1, true, 2, 0, 0},
        {Fn::dim, I4, 3, 5, 1, true, 0, 0, 0},
        {Fn::dim, I1, 100, -100, 1, true, 200, 3936, I1},
        {Fn::dim, I8, I64_MAX, -2, 1, true, 0, 3936, I8},
        {Fn::dim, I8, 0, I64_MIN, 1, true, 0, 3936, I8},
        {Fn::dim, I8, -1, I64_MIN, 1, true, I64_MAX, 0, 0},
        {Fn::dim, I8, I64_MIN, I64_MAX, 1, true, 0, 0, 0},
        {Fn::sign, I4, 5, -2, 1, true, -5, 0, 0},
        {Fn::sign, I4, -5, 0, 1, true, 5, 0, 0},
        {Fn::sign, I1, -128, 1, 0, false, 0, 3936, I1},
        {Fn::sign, I1, -128, -1, 1, true, -128, 0, 0},
        {Fn::sign, I8, I64_MIN, 0, 0, false, 0, 3936, I8},
        {Fn::sign, I8, I64_MIN, -1, 1, true, I64_MIN, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(generic_name(r.f)) + "(" + std::to_string(r.a) + ", " + std::to_string(r.b) +
                     ") of cdtype " + std::to_string(r.code));
        messages().clear();
        Inode ref = reference(generic_name(r.f), {int_scalar(r.code, r.a), int_scalar(r.code, r.b)});
        EXPECT_EQ(fold(r.f, ref), r.result);
        EXPECT_EQ(is_constant(ref), r.folded);
        // The type words are expected even in rows that fail, such as MOD by zero: the reference
        // is typed before the value is computed.
        EXPECT_EQ(tree_node(ref)->cdtype, r.code);
        EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_INTEGER));
        if (r.folded) EXPECT_EQ(get_iscalar(ref), r.value);
        else EXPECT_EQ(value_exists(ref), 0);
        if (r.message == 0) {
            EXPECT_TRUE(messages().empty()) << describe(messages());
            continue;
        }
        ASSERT_EQ(recorded(), (Pairs{{r.message, MC_ERROR}}));
        // The two errors carry different inserts. 3936 starts with the cdtype as a number and then
        // names the intrinsic; 3956 holds the keyword P and the intrinsic as strings.
        if (r.message == 3936) {
            EXPECT_EQ(messages()[0].args[0], r.in_kind);
            EXPECT_STREQ(text_arg(messages()[0], 1), generic_name(r.f));
        } else {
            EXPECT_STREQ(text_arg(messages()[0], 0), "P");
            EXPECT_STREQ(text_arg(messages()[0], 1), "MOD");
        }
    }
}

// The specific names, matched by their own lists first (the dispatcher
// then passes the final flag 1).
TEST_F(NumericFold, SpecificNamesFoldThroughTheirFolders)
{
    // The expected value is held as a double and narrowed to the result's type when it is
    // compared.
    struct Row {
        const char *name;
        const Specific_argument *list;
        Fn f;
        Inode a, b;
        uint32_t code;
        double value;
    };
    // MOD takes the sign of its first argument: AMOD(5.5, -2.0) truncates the quotient to -2 and
    // leaves 5.5 - 4.0 = 1.5, and DMOD(-5.5, 2.0) leaves -5.5 + 4.0 = -1.5.
    const std::vector<Row> rows = {
        {"IDIM", xyilist, Fn::dim, int_scalar(CD_INTEGER4, 5), int_scalar(CD_INTEGER4, 3), CD_INTEGER4, 2},
        {"ISIGN", abilist, Fn::sign, int_scalar(CD_INTEGER4, 5), int_scalar(CD_INTEGER4, -2), CD_INTEGER4, -5},
        {"AMOD", aplist, Fn::mod, real_scalar(5.5f), real_scalar(-2.0f), CD_REAL4, 1.5},
        {"DMOD", daplist, Fn::mod, double_scalar(-5.5), double_scalar(2.0), CD_REAL8, -1.5},
        {"DDIM", xydlist, Fn::dim, double_scalar(5.0), double_scalar(1.5), CD_REAL8, 3.5},
        {"DSIGN", dablist, Fn::sign, double_scalar(-2.0), double_scalar(3.0), CD_REAL8, 2.0},
        {"DATAN2", yxdlist, Fn::atan2, double_scalar(1.0), double_scalar(0.0), CD_REAL8, std::atan2(1.0, 0.0)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        messages().clear();
        Symbol *s = intrinsic(r.name);
        Inode ref = reference(s, {r.a, r.b});
        // The match against the name's own list has to succeed before the folder runs, so a
        // refusal ends the test here and prints its messages.
        ASSERT_EQ(check_specific_intrinsic(s, TWO_ARGUMENTS, r.list, ref), 1) << describe(messages());
        EXPECT_EQ(fold(r.f, ref), 1);
        EXPECT_TRUE(is_constant(ref));
        EXPECT_EQ(tree_node(ref)->cdtype, r.code);
        if (r.code == CD_INTEGER4) EXPECT_EQ(get_iscalar(ref), int64_t(r.value));
        else if (r.code == CD_REAL4) EXPECT_EQ(get_fscalar(ref), float(r.value));
        else EXPECT_EQ(get_dscalar(ref), r.value);
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
}

TEST_F(NumericFold, RealValuesUnderTheGenericNames)
{
    struct Row {
        Fn f;
        float a, b, value;
    };
    // SIGN(2.0, -0.0) expects -2.0, so the sign bit of B decides and not a comparison with zero.
    // DIM(1.0, 3.0) expects a positive zero.
    for (const Row &r : {Row{Fn::mod, 5.5f, 2.0f, 1.5f}, Row{Fn::mod, -5.5f, 2.0f, -1.5f},
                         Row{Fn::mod, 5.5f, -2.0f, 1.5f}, Row{Fn::dim, 1.0f, 3.0f, 0.0f},
                         Row{Fn::dim, 3.0f, 1.0f, 2.0f}, Row{Fn::sign, 2.0f, -0.0f, -2.0f},
                         Row{Fn::sign, -2.0f, 3.0f, 2.0f}, Row{Fn::atan2, 1.0f, 1.0f, std::atan2(1.0f, 1.0f)}}) {
        SCOPED_TRACE(std::string(generic_name(r.f)) + "(" + std::to_string(r.a) + ", " + std::to_string(r.b) + ")");
        messages().clear();
        Inode ref = reference(generic_name(r.f), {real_scalar(r.a), real_scalar(r.b)});
        ASSERT_EQ(fold(r.f, ref), 1) << describe(messages());
        EXPECT_TRUE(is_constant(ref));
        EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_REAL4));
        EXPECT_EQ(get_fscalar(ref), r.value);
        // 0.0 and -0.0 compare equal, so the value check above cannot see a zero of the wrong
        // sign; this one can.
        EXPECT_EQ(std::signbit(get_fscalar(ref)), std::signbit(r.value));
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
}

// ---------------------------------------------------------------------------
// The argument pair: type classes and kinds.

TEST_F(NumericFold, DifferentTypeClassesAreRefusedWithTheFinalFlagRules)
{
    // The status is 0 in every row; only the reporting differs. MOD and DIM report the mismatch
    // whatever the final flag, while SIGN stays silent until the call is final.
    struct Row {
        Fn f;
        int32_t final_flag;
        bool reported;
    };
    for (const Row &r : {Row{Fn::mod, 1, true}, Row{Fn::mod, 0, true}, Row{Fn::dim, 1, true}, Row{Fn::dim, 0, true},
                         Row{Fn::sign, 1, true}, Row{Fn::sign, 0, false}}) {
        SCOPED_TRACE(std::string(generic_name(r.f)) + " final flag " + std::to_string(r.final_flag));
        messages().clear();
        Inode ref = reference(generic_name(r.f), {int_scalar(CD_INTEGER4, 5), real_scalar(3.0f)});
        EXPECT_EQ(fold(r.f, ref, EXPR_ORDINARY, r.final_flag), 0);
        EXPECT_FALSE(is_constant(ref));
        // Refused before the reference is typed.
        EXPECT_EQ(tree_node(ref)->cdtype, 0u);
        EXPECT_EQ(tree_node(ref)->type, 0u);
        if (!r.reported) {
            EXPECT_TRUE(messages().empty()) << describe(messages());
            continue;
        }
        ASSERT_EQ(recorded(), (Pairs{{4321, MC_ERROR}}));
        const Message &m = messages()[0];
        const bool dim = r.f == Fn::dim;
        // The inserts of 4321 run keyword, type name, keyword, type name, intrinsic. The keywords
        // depend on the function: X and Y for DIM, A and P for MOD, A and B for SIGN.
        EXPECT_STREQ(text_arg(m, 0), dim ? "X" : "A");
        EXPECT_STREQ(text_arg(m, 1), cdtype_name(CD_INTEGER4));
        EXPECT_STREQ(text_arg(m, 2), dim ? "Y" : r.f == Fn::mod ? "P" : "B");
        EXPECT_STREQ(text_arg(m, 3), cdtype_name(CD_REAL4));
        EXPECT_STREQ(text_arg(m, 4), generic_name(r.f));
    }
}

TEST_F(NumericFold, DifferentKindsAreNotedAndWidenedExceptForSign)
{
    struct Row {
        const char *name;
        Fn f;
        int32_t final_flag;
        int note_class;  // 0 no note
        uint32_t code;   // the result's
        double value;
    };
    // With a REAL(4) 5.0 and a REAL(8) 3.0, MOD and DIM give 2.0 in the wider kind. SIGN takes
    // only a sign from B, so its result keeps the REAL(4) kind of A, its note has another class,
    // and without the final flag there is no note at all.
    const std::vector<Row> rows = {
        {"MOD", Fn::mod, 1, MC_EXTENSION_ZUN, CD_REAL8, 2.0},
        {"MOD", Fn::mod, 0, MC_EXTENSION_ZUN, CD_REAL8, 2.0},
        {"DIM", Fn::dim, 1, MC_EXTENSION_ZUN, CD_REAL8, 2.0},
        {"ATAN2", Fn::atan2, 1, MC_EXTENSION_ZUN, CD_REAL8, std::atan2(5.0, 3.0)},
        {"ATAN", Fn::atan2, 1, MC_EXTENSION_ZUN, CD_REAL8, std::atan2(5.0, 3.0)},
        {"SIGN", Fn::sign, 1, MC_EXTENSION_F2018, CD_REAL4, 5.0},
        {"SIGN", Fn::sign, 0, 0, CD_REAL4, 5.0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + " final flag " + std::to_string(r.final_flag));
        messages().clear();
        Inode second = double_scalar(3.0);
        // Set before the fold so that the check of the result's type word below can tell whether
        // it was taken from the second argument.
        tree_node(second)->type = DT_DOUBLE;  // the type word DOUBLE PRECISION carries
        Inode ref = reference(r.name, {real_scalar(5.0f), second});
        // The mode is EXPR_CONSTANT on purpose: arguments of one REAL kind would draw 4303 from
        // MOD, DIM and SIGN here, so the single 4321 expected below shows that the kind note
        // replaces it.
        ASSERT_EQ(fold(r.f, ref, EXPR_CONSTANT, r.final_flag), 1) << describe(messages());
        EXPECT_TRUE(is_constant(ref));
        EXPECT_EQ(tree_node(ref)->cdtype, r.code);
        if (r.code == CD_REAL8) {
            // The second argument's type and kind words.
            EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_DOUBLE));
            EXPECT_EQ(tree_node(ref)->kind, tree_node(second)->kind);
            // EXPECT_DOUBLE_EQ allows a few units in the last place, which matters for the ATAN2
            // rows.
            EXPECT_DOUBLE_EQ(get_dscalar(ref), r.value);
        } else {
            EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_REAL));
            EXPECT_EQ(get_fscalar(ref), float(r.value));
        }
        // The kinds differ: no constant-expression note beside the kind note.
        if (r.note_class == 0) {
            EXPECT_TRUE(messages().empty()) << describe(messages());
            continue;
        }
        ASSERT_EQ(recorded(), (Pairs{{4321, r.note_class}}));
        const bool atan2 = r.f == Fn::atan2;
        EXPECT_STREQ(text_arg(messages()[0], 0), atan2 ? "Y" : r.f == Fn::dim ? "X" : "A");
        EXPECT_STREQ(text_arg(messages()[0], 2), atan2 ? "X" : r.f == Fn::dim ? "Y" : r.f == Fn::mod ? "P" : "B");
        // The row's name is compared rather than generic_name, because the ATAN row shares the
        // ATAN2 folder and must still be reported as ATAN.
        EXPECT_STREQ(text_arg(messages()[0], 4), r.name);
    }
}

TEST_F(NumericFold, IntegerKindsWidenToTheLargerKind)
{
    // 200 does not fit in one byte, but the difference is formed in the wider 8-byte kind. There
    // is therefore no 3936, unlike DIM(100, -100) with both arguments in one byte.
    Inode ref = reference("DIM", {int_scalar(CD_INTEGER1, 100), int_scalar(CD_INTEGER8, -100)});
    ASSERT_EQ(evaluate_dim(ref, EXPR_ORDINARY, 1), 1);
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER8));
    EXPECT_EQ(get_iscalar(ref), 200);
    EXPECT_EQ(recorded(), (Pairs{{4321, MC_EXTENSION_ZUN}}));

    // SIGN keeps A's kind: the most negative 1-byte value with a positive B
    // of a wider kind does not fit.
    messages().clear();
    Inode s = reference("SIGN", {int_scalar(CD_INTEGER1, -128), int_scalar(CD_INTEGER8, 1)});
    EXPECT_EQ(evaluate_sign(s, EXPR_ORDINARY, 1), 0);
    EXPECT_EQ(tree_node(s)->cdtype, uint32_t(CD_INTEGER1));
    EXPECT_FALSE(is_constant(s));
    // The comparison covers the order too: the kind note comes first, then the overflow error.
    EXPECT_EQ(recorded(), (Pairs{{4321, MC_EXTENSION_F2018}, {3936, MC_ERROR}}));
}

// ---------------------------------------------------------------------------
// The constant-expression notes.

TEST_F(NumericFold, NonIntegerNoteOncePerReference)
{
    // A note never stops the fold: the status is 1 and the reference is constant in every row.
    struct Row {
        Fn f;
        int32_t mode;
        int32_t final_flag;
        bool analysed;
        bool integer;
        int note;  // 0 none
    };
    // EXPR_CONSTANT draws 4303 and EXPR_COMPONENT_SPEC 4304. The note is absent in an ordinary
    // expression, for INTEGER arguments, for a reference already analysed, for ATAN2, and for SIGN
    // when the call is not final. MOD gives it even then.
    const std::vector<Row> rows = {
        {Fn::mod, EXPR_CONSTANT, 1, false, false, 4303},
        {Fn::mod, EXPR_COMPONENT_SPEC, 1, false, false, 4304},
        {Fn::mod, EXPR_CONSTANT, 0, false, false, 4303},
        {Fn::mod, EXPR_CONSTANT, 1, true, false, 0},
        {Fn::mod, EXPR_ORDINARY, 1, false, false, 0},
        {Fn::mod, EXPR_CONSTANT, 1, false, true, 0},
        {Fn::dim, EXPR_CONSTANT, 1, false, false, 4303},
        {Fn::dim, EXPR_COMPONENT_SPEC, 1, true, false, 0},
        {Fn::sign, EXPR_CONSTANT, 1, false, false, 4303},
        {Fn::sign, EXPR_COMPONENT_SPEC, 1, false, false, 4304},
        {Fn::sign, EXPR_CONSTANT, 0, false, false, 0},
        {Fn::atan2, EXPR_CONSTANT, 1, false, false, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(generic_name(r.f)) + " mode " + std::to_string(r.mode) + " final " +
                     std::to_string(r.final_flag) + (r.analysed ? " analysed" : "") + (r.integer ? " INTEGER" : ""));
        messages().clear();
        Inode a = r.integer ? int_scalar(CD_INTEGER4, 5) : real_scalar(5.0f);
        Inode b = r.integer ? int_scalar(CD_INTEGER4, 3) : real_scalar(3.0f);
        Inode ref = reference(generic_name(r.f), {a, b}, N_FUNCTION_REFERENCE, r.analysed);
        EXPECT_EQ(fold(r.f, ref, r.mode, r.final_flag), 1);
        EXPECT_TRUE(is_constant(ref));
        if (r.note == 0) {
            EXPECT_TRUE(messages().empty()) << describe(messages());
            continue;
        }
        ASSERT_EQ(recorded(), (Pairs{{r.note, MC_EXTENSION_F2003}}));
        EXPECT_STREQ(text_arg(messages()[0], 0), generic_name(r.f));
    }
}

// ---------------------------------------------------------------------------
// Shapes.

std::vector<int32_t> ints(std::initializer_list<int32_t> v) { return v; }

TEST_F(NumericFold, ArrayWithScalarTakesTheArrayShape)
{
    Inode v = array<int32_t>(CD_INTEGER4, ints({5, 7}));
    Inode ref = reference("MOD", {v, int_scalar(CD_INTEGER4, 3)});
    ASSERT_EQ(evaluate_mod(ref, EXPR_ORDINARY, 1), 1);
    EXPECT_TRUE(is_constant(ref));
    EXPECT_EQ(tree_node(ref)->rank, 1u);
    // Shapes are compared as handles, so the result must carry the very handle of the array
    // argument and not merely equal extents.
    EXPECT_EQ(tree_node(ref)->shape, tree_node(v)->shape);
    EXPECT_EQ(elements<int32_t>(ref, 2), ints({2, 1}));

    Inode w = array<int32_t>(CD_INTEGER4, ints({2, 3}));
    // The scalar comes first here, so the shape has to be taken from the second argument: MOD(5,
    // [2, 3]) is [1, 2].
    Inode ref2 = reference("MOD", {int_scalar(CD_INTEGER4, 5), w});
    ASSERT_EQ(evaluate_mod(ref2, EXPR_ORDINARY, 1), 1);
    EXPECT_EQ(tree_node(ref2)->shape, tree_node(w)->shape);
    EXPECT_EQ(elements<int32_t>(ref2, 2), ints({1, 2}));

    Inode f = array<float>(CD_REAL4, {2.0f, -3.0f});
    Inode ref3 = reference("SIGN", {f, real_scalar(-1.0f)});
    ASSERT_EQ(evaluate_sign(ref3, EXPR_ORDINARY, 1), 1);
    EXPECT_EQ(elements<float>(ref3, 2), (std::vector<float>{-2.0f, -3.0f}));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(NumericFold, DifferentShapesAreRefused)
{
    // MOD has its own error, 3955, which carries no inserts and appears with either flag. The
    // others use 3966 with both keywords and the intrinsic, and SIGN reports it only on a final
    // call.
    struct Row {
        Fn f;
        int32_t final_flag;
        int number;  // 0 none
        const char *first, *second;
    };
    for (const Row &r : {Row{Fn::mod, 1, 3955, nullptr, nullptr}, Row{Fn::mod, 0, 3955, nullptr, nullptr},
                         Row{Fn::dim, 1, 3966, "X", "Y"}, Row{Fn::atan2, 1, 3966, "Y", "X"},
                         Row{Fn::sign, 1, 3966, "A", "B"}, Row{Fn::sign, 0, 0, nullptr, nullptr}}) {
        SCOPED_TRACE(std::string(generic_name(r.f)) + " final " + std::to_string(r.final_flag));
        messages().clear();
        Inode ref = reference(generic_name(r.f),
                              {array<float>(CD_REAL4, {1.0f, 2.0f}), array<float>(CD_REAL4, {1.0f, 2.0f, 3.0f})});
        EXPECT_EQ(fold(r.f, ref, EXPR_ORDINARY, r.final_flag), 0);
        EXPECT_FALSE(is_constant(ref));
        // A refused pair must not leave a rank behind from the first argument.
        EXPECT_EQ(tree_node(ref)->rank, 0u);
        if (r.number == 0) {
            EXPECT_TRUE(messages().empty()) << describe(messages());
            continue;
        }
        ASSERT_EQ(recorded(), (Pairs{{r.number, MC_ERROR}}));
        if (r.number == 3966) {
            EXPECT_STREQ(text_arg(messages()[0], 0), r.first);
            EXPECT_STREQ(text_arg(messages()[0], 1), r.second);
            EXPECT_STREQ(text_arg(messages()[0], 2), generic_name(r.f));
        } else {
            EXPECT_TRUE(messages()[0].args.empty());
        }
    }
}

// An extent of -1 is unknown and conflicts with nothing. Merging (-1, 3) with (4, -1) takes the
// known extent in each dimension and gives (4, 3).
TEST_F(NumericFold, MergedShapeTakesTheKnownExtent)
{
    Shape_record unknown{2, {-1, 3}};
    Shape_record known{2, {4, -1}};
    for (Fn f : {Fn::dim, Fn::mod, Fn::sign, Fn::atan2}) {
        SCOPED_TRACE(generic_name(f));
        const uint32_t code = f == Fn::atan2 ? CD_REAL4 : CD_INTEGER4;
        Inode ref = reference(generic_name(f), {variable(code, mkshape(unknown)), variable(code, mkshape(known))});
        EXPECT_EQ(fold(f, ref), 1);
        EXPECT_FALSE(is_constant(ref));
        EXPECT_EQ(value_exists(ref), 0);
        EXPECT_EQ(tree_node(ref)->rank, 2u);
        EXPECT_EQ(tree_node(ref)->length, 0u);
        Shape_record got{};
        get_shape(&got, tree_node(ref)->shape);
        EXPECT_EQ(got.rank, 2);
        EXPECT_EQ(got.extent[0], 4);
        EXPECT_EQ(got.extent[1], 3);
    }
    // SIGN keeps the first handle when both are the same.
    Shapeptr same = mkshape(unknown);
    // When both arguments share one handle there is nothing to merge, and that handle is expected
    // back unchanged.
    Inode s = reference("SIGN", {variable(CD_INTEGER4, same), variable(CD_INTEGER4, same)});
    EXPECT_EQ(evaluate_sign(s, EXPR_ORDINARY, 1), 1);
    EXPECT_EQ(tree_node(s)->shape, same);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// For a zero-sized result the constant flag is set although no value exists, so code that finds
// the flag cannot assume there is a value to read.
TEST_F(NumericFold, EmptyArrayResultsAreConstantWithoutValue)
{
    Shapeptr empty = mkshape(Shape_record{1, {0}});
    for (Fn f : {Fn::dim, Fn::mod, Fn::sign}) {
        for (uint32_t code : {uint32_t(CD_INTEGER4), uint32_t(CD_REAL4)}) {
            SCOPED_TRACE(std::string(generic_name(f)) + " cdtype " + std::to_string(code));
            Inode a = code == CD_INTEGER4 ? array<int32_t>(code, {}, empty) : array<float>(code, {}, empty);
            Inode b = code == CD_INTEGER4 ? int_scalar(code, 3) : real_scalar(3.0f);
            Inode ref = reference(generic_name(f), {a, b});
            EXPECT_EQ(fold(f, ref), 1);
            EXPECT_TRUE(is_constant(ref));
            EXPECT_EQ(value_exists(ref), 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Failed computations leave no flag and no value.

TEST_F(NumericFold, FailedComputationsLeaveTheReferenceUnmarked)
{
    // Expects a status of 0, no constant flag, no value and exactly one error for every row.
    struct Row {
        const char *what;
        Fn f;
        Inode a, b;
        int number;
    };
    // In the array rows the first element is valid and only the second fails, so a partly computed
    // result has to be discarded. DIM(3.0e38, -3.0e38) would be 6.0e38, above the largest REAL(4)
    // of about 3.4e38, and is refused with 4433.
    const std::vector<Row> rows = {
        {"MOD(1.0, 0.0)", Fn::mod, real_scalar(1.0f), real_scalar(0.0f), 3956},
        {"MOD(1.0, -0.0)", Fn::mod, real_scalar(1.0f), real_scalar(-0.0f), 3956},
        {"MOD([1.,2.], [1.,0.])", Fn::mod, array<float>(CD_REAL4, {1.0f, 2.0f}), array<float>(CD_REAL4, {1.0f, 0.0f}),
         3956},
        {"MOD([1,2], [1,0])", Fn::mod, array<int32_t>(CD_INTEGER4, ints({1, 2})),
         array<int32_t>(CD_INTEGER4, ints({1, 0})), 3956},
        {"SIGN([1,-128_1], 1)", Fn::sign, array<int8_t>(CD_INTEGER1, {1, -128}), int_scalar(CD_INTEGER1, 1), 3936},
        {"DIM(HUGE, -HUGE)", Fn::dim, real_scalar(3.0e38f), real_scalar(-3.0e38f), 4433},
        {"ATAN2(0., 0.)", Fn::atan2, real_scalar(0.0f), real_scalar(0.0f), 3996},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        messages().clear();
        Inode ref = reference(generic_name(r.f), {r.a, r.b});
        EXPECT_EQ(fold(r.f, ref), 0);
        EXPECT_FALSE(is_constant(ref));
        EXPECT_EQ(value_exists(ref), 0);
        EXPECT_EQ(recorded(), (Pairs{{r.number, MC_ERROR}}));
    }
}

// ATAN2(0., 0.) names the intrinsic referenced; the two-argument ATAN
// leaves ATAN2's table named ATAN2.
TEST_F(NumericFold, ZeroArgumentsNameTheReferencedIntrinsic)
{
    // ATAN comes again after ATAN2, so a name left over from the previous reference would appear
    // in the message.
    for (const char *name : {"ATAN", "ATAN2", "ATAN"}) {
        SCOPED_TRACE(name);
        messages().clear();
        Inode ref = reference(name, {{"Y", double_scalar(0.0)}, {"X", double_scalar(-0.0)}});
        EXPECT_EQ(evaluate_atan2(ref, 1), 0);
        EXPECT_FALSE(is_constant(ref));
        ASSERT_EQ(recorded(), (Pairs{{3996, MC_ERROR}}));
        // The insert of 3996 is a string handle, so it goes through strptr_to_charp and not
        // through text_arg.
        EXPECT_STREQ(strptr_to_charp(Stringptr(messages()[0].args[0])), name);
    }
    // The last reference was an ATAN, which makes this the point where a name not restored in the
    // shared table would show.
    EXPECT_STREQ(atan2_fun.name, "ATAN2");
}

TEST_F(NumericFold, NonConstantArgumentKeepsTheAttributesUnfolded)
{
    for (Fn f : {Fn::dim, Fn::mod, Fn::sign, Fn::atan2}) {
        SCOPED_TRACE(generic_name(f));
        messages().clear();
        // The constant scalar alone is not enough to fold; the rank and shape still come from the
        // variable, a vector of extent 3.
        Inode ref = reference(generic_name(f), {real_scalar(2.0f), variable(CD_REAL4, mkvshape(3))});
        EXPECT_EQ(fold(f, ref), 1);
        EXPECT_FALSE(is_constant(ref));
        EXPECT_EQ(value_exists(ref), 0);
        EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_REAL4));
        EXPECT_EQ(tree_node(ref)->rank, 1u);
        // The comparison relies on mkvshape giving the same handle for the same extent in two
        // separate calls.
        EXPECT_EQ(tree_node(ref)->shape, mkvshape(3));
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
}

// A BOZ first argument of DIM or MOD types the result INTEGER.
TEST_F(NumericFold, BozFirstArgumentGivesAnIntegerResult)
{
    // Both arguments are BOZ constants, so neither supplies a numeric type. The values are 7 and
    // 4, and MOD leaves 3.
    Inode ref = reference("MOD", {boz_scalar(CD_INTEGER4, 7, "Z'7'"), boz_scalar(CD_INTEGER4, 4, "Z'4'")});
    ASSERT_EQ(evaluate_mod(ref, EXPR_ORDINARY, 1), 1) << describe(messages());
    EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(get_iscalar(ref), 3);
}

}  // namespace
