// CALLs of intrinsic subroutines: the argument tables and their matcher,
// each subroutine's own rules (MVBITS, RANDOM_NUMBER, RANDOM_SEED,
// SYSTEM_CLOCK, CPU_TIME, MOVE_ALLOC, EVENT_QUERY), and the silence of a
// trial with the final flag 0.  Every call is checked twice on fresh
// nodes, silently and then for good.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/arrayinfo.h"
#include "death_test.h"
#include "information_directory.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "reader/info_reader.h"
#include "semantics/program_units.h"
#include "types/shape_store.h"

using namespace intrinsic_reference;
using namespace fold_driver;

namespace {

using intrinsic_fixture::call_of;
using intrinsic_fixture::record_line;
using intrinsic_fixture::written;
using intrinsic_fixture::Written;
using intrinsic_fixture::written_numbers;

// Joins the recorded messages as number/class: text, one to a line, for the output of a failed
// expectation. It reads written() as it stands at that moment, so it has to be called before the
// next clear().
std::string given_lines()
{
    std::string s;
    for (const Written &g : written()) s += std::to_string(g.number) + "/" + std::to_string(g.msg_class) + ": " + g.line + "\n";
    return s;
}

// An extent of -1 is how these tests state an extent that is not known.
Shapeptr vector_of(int64_t n) { return mkvshape(n); }
Shapeptr matrix(int64_t rows, int64_t columns)
{
    // Value-initialised, so every field that is not set below reaches mkshape as zero.
    Shape_record r{};
    r.rank = 2;
    r.extent[0] = rows;
    r.extent[1] = columns;
    return mkshape(r);
}

// Gives each test a main program unit to declare variables in and a sink that records every
// message. Actuals are name nodes over newly declared symbols; they are checked row by row through
// expect_rows, or by a direct call where the class or text of a message matters.
class Subroutine_checks : public Fold {
protected:
    // The scope in which declare() puts its symbols. A test may change it between declarations to
    // place variables elsewhere, as the pure procedure test does.
    Scope *unit = nullptr;
    // Makes the generated names V1, V2 and so on distinct within a test; the OP functions of the
    // collective test draw from the same counter.
    int serial = 0;

    void SetUp() override
    {
        Fold::SetUp();
        inisym_();
        unit = symbol_fixtures::unit_scope(global_scope, "MAIN", PK_MAIN);
        current_scope = unit;
        // The record is reached through a free function and outlives the fixture object, so lines
        // left by an earlier test would otherwise be counted in this one.
        written().clear();
        message_sink = record_line;
    }

    // A variable of the unit with the attribute bits and intent.
    Symbol *declare(uint32_t code, uint32_t attributes = 0, uint8_t intent = 0)
    {
        Symbol *s = symbol_fixtures::sym("V" + std::to_string(++serial), S_VARIABLE, unit);
        s->type = type_of(code);
        s->cdtype = code;
        // The table is indexed only by codes below CDTYPE_CODES; a larger code gets kind 0 instead
        // of a read past its end.
        s->kind = code < uint32_t(CDTYPE_CODES) ? cdtype_info[code].kind : 0;
        // Adds to the flags that the symbol already has instead of replacing them.
        s->flags |= attributes;
        s->intent = intent;
        return s;
    }
    // The bare name of the symbol, typed as it.
    static Inode name_of(Symbol *s, Shapeptr shape = 0, uint32_t length = 0, uint32_t flags = 0)
    {
        // The node takes its cdtype, type and kind from the symbol at this moment, so the symbol
        // has to be filled in first; a later change to it does not reach the node.
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        // Shape 0 means a scalar and gives rank 0 without asking rank_from_shape.
        SET_TYPE_INFO(n, s->cdtype, s->type, uint32_t(s->kind), length, shape == 0 ? 0 : rank_from_shape(shape));
        tree_node(n)->shape = shape;
        // Assigned, not added: the node carries exactly the flags the caller asked for, and none
        // by default.
        tree_node(n)->flags = flags;
        return n;
    }
    // A definable variable.
    Inode var(uint32_t code, Shapeptr shape = 0, uint32_t length = 0, uint32_t flags = 0)
    {
        return name_of(declare(code), shape, length, flags);
    }
    // An INTENT(IN) dummy argument.
    Inode intent_in(uint32_t code, Shapeptr shape = 0)
    {
        // The 1 is the code for INTENT(IN). Such an argument may not be defined, so the rows use
        // it wherever a subroutine must refuse to store a result.
        return name_of(declare(code, ATTR_DUMMY, 1), shape);
    }
    // An assumed-size dummy array.
    Inode assumed_size(uint32_t code)
    {
        Symbol *s = declare(code, ATTR_DUMMY);
        // Only the symbol's array record says assumed size. The node itself looks like any vector
        // of extent -1, so a check has to go through the symbol to tell the two apart.
        s->ai = mk_ai(1);
        s->ai->rank = 1;
        s->ai->shape_kind = SHAPE_ASSUMED_SIZE;
        return name_of(s, vector_of(-1));
    }
    // An ALLOCATABLE variable of the rank, corank and flags.
    Inode allocatable(uint32_t code, int rank = 1, uint32_t flags = 0, int corank = 0, uint32_t length = 0)
    {
        // Built for ranks 0, 1 and 2; any other rank would get the two-dimensional shape. The
        // extents are -1, since an allocatable has none until it is allocated.
        Shapeptr shape = rank == 0 ? 0 : rank == 1 ? vector_of(-1) : matrix(-1, -1);
        Inode n = name_of(declare(code, ATTR_ALLOCATABLE), shape, length, flags);
        // Set on the node alone; the symbol gets no codimension record here, unlike the coarrays
        // of the atomic tests.
        tree_node(n)->corank = uint32_t(corank);
        return n;
    }

    // silent and reported are the values returned with the final flag 0 and 1. They differ where a
    // fault is left to the final check: LEN beyond the bit size in MVBITS gives 1, then 0. numbers
    // holds the messages of the final check in the order they are written. actuals is a function,
    // not a list, because it is called once for each of the two checks.
    struct Row {
        const char *what;
        const char *subroutine;
        std::function<std::vector<Actual>()> actuals;
        int silent;
        int reported;
        std::vector<int> numbers;
    };
    // Each call checked silently (no message), then for good.
    void expect_rows(const std::vector<Row> &rows)
    {
        for (const Row &r : rows) {
            Symbol *s = intrinsic(r.subroutine);
            written().clear();
            EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, r.actuals())), 0), r.silent) << r.what;
            // Holds for refused calls too: a trial that returns 0 must still write nothing.
            EXPECT_TRUE(written().empty()) << r.what << " silent:\n" << given_lines();
            // Cleared again so that a message that slipped out of the trial fails only the
            // expectation above and is not counted in the final check.
            written().clear();
            EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, r.actuals())), 1), r.reported) << r.what;
            // Compares the whole list, so a message that is extra, absent or out of order fails
            // the row.
            EXPECT_EQ(written_numbers(), r.numbers) << r.what << ":\n" << given_lines();
        }
    }
};

}  // namespace

namespace {

// A constant: an INTEGER of the kind with its value, or a CHARACTER
// literal of the length (its text is not read by these checks).
Inode int_const(int64_t v, uint32_t code = CD_INTEGER4) { return int_scalar(code, v); }
Inode text_const(uint32_t length) { return node(N_CHARACTER_LITERAL, CD_CHARACTER, 0, length); }

// All 32 bits set. Compared as a plain number it would pass for a very long string, and in
// MOVE_ALLOC it would count as unequal to 3, so the checks have to treat it apart.
constexpr uint32_t unknown_length = uint32_t(-1);
// The largest INTEGER(8), for the MVBITS rows: huge8 + 1 does not fit in int64_t, so a check that
// simply added position and LEN would overflow.
constexpr int64_t huge8 = std::numeric_limits<int64_t>::max();

using Actuals = std::vector<Actual>;

// ---------------------------------------------------------------------------
// The argument tables and their matcher.

TEST_F(Subroutine_checks, TablesEntryByEntry)
{
    // A DATE too short is only noted (4341, still 1), while a VALUES too small is refused (3993,
    // 0): 7 elements fail and 8 pass. An unknown length or extent passes. Rank is judged apart
    // from size, as the 3 by 3 matrix has 9 elements and is still refused with 3992. The number of
    // actuals is judged before their keywords: ZONE after four positionals repeats the third
    // argument, yet the row expects 3871 and not the duplicate's 3891.
    expect_rows({
        {"DATE too short for the whole value", "DATE_AND_TIME", [&] { return Actuals{{"DATE", var(CD_CHARACTER, 0, 6)}}; }, 1, 1, {4341}},
        {"DATE of a length not known", "DATE_AND_TIME", [&] { return Actuals{{"DATE", var(CD_CHARACTER, 0, unknown_length)}}; }, 1, 1, {}},
        {"DATE long enough", "DATE_AND_TIME", [&] { return Actuals{var(CD_CHARACTER, 0, 8), var(CD_CHARACTER, 0, 10)}; }, 1, 1, {}},
        {"VALUES of 7 elements", "DATE_AND_TIME", [&] { return Actuals{{"VALUES", var(CD_INTEGER4, vector_of(7))}}; }, 0, 0, {3993}},
        {"VALUES of 8 elements", "DATE_AND_TIME", [&] { return Actuals{{"VALUES", var(CD_INTEGER4, vector_of(8))}}; }, 1, 1, {}},
        {"VALUES of extent not known", "DATE_AND_TIME", [&] { return Actuals{{"VALUES", var(CD_INTEGER4, vector_of(-1))}}; }, 1, 1, {}},
        {"VALUES a matrix", "DATE_AND_TIME", [&] { return Actuals{{"VALUES", var(CD_INTEGER4, matrix(3, 3))}}; }, 0, 0, {3992}},
        {"VALUES a scalar", "DATE_AND_TIME", [&] { return Actuals{{"VALUES", var(CD_INTEGER4)}}; }, 0, 0, {3990}},
        {"DATE an array", "DATE_AND_TIME", [&] { return Actuals{var(CD_CHARACTER, vector_of(2), 8)}; }, 0, 0, {3991}},
        {"ZONE of the wrong type", "DATE_AND_TIME", [&] { return Actuals{{"ZONE", var(CD_INTEGER4)}}; }, 0, 0, {3896}},
        {"PUT of no element", "RANDOM_SEED", [&] { return Actuals{{"PUT", var(CD_INTEGER4, vector_of(0))}}; }, 0, 0, {3993}},
        {"GET assumed size", "RANDOM_SEED", [&] { return Actuals{{"GET", assumed_size(CD_INTEGER4)}}; }, 0, 0, {4891}},
        {"LENGTH of INTEGER(8)", "GET_COMMAND", [&] { return Actuals{{"LENGTH", var(CD_INTEGER8)}}; }, 0, 0, {3896}},
        {"a constant COMMAND to receive", "GET_COMMAND", [&] { return Actuals{text_const(1)}; }, 0, 0, {3994}},
        {"a procedure", "GET_COMMAND", [&] { return Actuals{{"LENGTH", var(CD_INTEGER4, 0, 0, NODE_FLAG_PROCEDURE)}}; }, 0, 0, {3874}},
        {"EXITSTAT of INTENT(IN)", "EXECUTE_COMMAND_LINE", [&] { return Actuals{text_const(2), {"EXITSTAT", intent_in(CD_INTEGER4)}}; }, 0, 0, {3994}},
        {"TRIM_NAME of any LOGICAL kind", "GET_ENVIRONMENT_VARIABLE", [&] { return Actuals{text_const(4), {"TRIM_NAME", var(CD_LOGICAL1)}}; }, 1, 1, {}},
        {"WAIT of a LOGICAL kind not default", "EXECUTE_COMMAND_LINE", [&] { return Actuals{text_const(2), {"WAIT", var(CD_LOGICAL1)}}; }, 0, 0, {3896}},
        {"COUNT of INTEGER(8)", "SYSTEM_CLOCK", [&] { return Actuals{{"COUNT", var(CD_INTEGER8)}}; }, 1, 1, {4423}},
        {"a keyword twice", "DATE_AND_TIME", [&] { return Actuals{var(CD_CHARACTER, 0, 8), {"TIME", var(CD_CHARACTER, 0, 10)}, {"DATE", var(CD_CHARACTER, 0, 8)}}; }, 0, 0, {3891}},
        {"a fifth positional", "DATE_AND_TIME", [&] { return Actuals{var(CD_CHARACTER, 0, 8), var(CD_CHARACTER, 0, 10), var(CD_CHARACTER, 0, 5), var(CD_INTEGER4, vector_of(8)), var(CD_INTEGER4)}; }, 0, 0, {3871}},
        {"a keyword after four positionals", "DATE_AND_TIME", [&] { return Actuals{var(CD_CHARACTER, 0, 8), var(CD_CHARACTER, 0, 10), var(CD_CHARACTER, 0, 5), var(CD_INTEGER4, vector_of(8)), {"ZONE", var(CD_CHARACTER, 0, 5)}}; }, 0, 0, {3871}},
        {"a keyword not in the table", "DATE_AND_TIME", [&] { return Actuals{{"TYME", var(CD_CHARACTER, 0, 10)}}; }, 0, 0, {3612}},
    });
}

// The notes of an accepted actual come with the final flag 1 in the
// extension class, with their insertions.
TEST_F(Subroutine_checks, NotesOfAcceptedActuals)
{
    Symbol *s = intrinsic("DATE_AND_TIME");
    Inode d = var(CD_CHARACTER, 0, 6);
    // Calls the matcher directly with a table and its entry count, 4 here and 3 for system_clock
    // below. Only the table's own notes are seen this way; the dispatcher would add SYSTEM_CLOCK's
    // further messages, such as 5552 and 5554.
    EXPECT_EQ(check_intrinsic_interface(date_and_time, 4, first_actual(call_of(s, {d})), s, 1), 1);
    // An ASSERT, because the next expectations index into written() and must not run on an empty
    // record.
    ASSERT_EQ(written().size(), 1u);
    EXPECT_EQ(written()[0].msg_class, MC_EXTENSION_F2003);
    EXPECT_NE(written()[0].line.find("Character length 6 too short to receive the full value (length 8) of argument DATE (number 1) of intrinsic DATE_AND_TIME"), std::string::npos) << written()[0].line;

    written().clear();
    Symbol *clock = intrinsic("SYSTEM_CLOCK");
    EXPECT_EQ(check_intrinsic_interface(system_clock, 3, first_actual(call_of(clock, {var(CD_INTEGER8), var(CD_REAL4)})), clock, 1), 1);
    // The notes follow the order of the arguments: the kind of COUNT first, then the type of
    // COUNT_RATE.
    ASSERT_EQ(written_numbers(), (std::vector<int>{4423, 4424})) << given_lines();
    EXPECT_NE(written()[0].line.find("COUNT (no. 1) to intrinsic SYSTEM_CLOCK is of non-default INTEGER kind 8"), std::string::npos) << written()[0].line;
    EXPECT_NE(written()[1].line.find("COUNT_RATE (no. 2) to intrinsic SYSTEM_CLOCK is of type REAL"), std::string::npos) << written()[1].line;
    EXPECT_EQ(written()[1].msg_class, MC_EXTENSION_F2003);

    // With the final flag 0 nothing is said.
    written().clear();
    // The same two actuals that gave two notes above are still accepted, so the silence comes from
    // the flag and not from a refusal.
    EXPECT_EQ(check_intrinsic_interface(system_clock, 3, first_actual(call_of(clock, {var(CD_INTEGER8), var(CD_REAL4)})), clock, 0), 1);
    EXPECT_TRUE(written().empty());
}

// The insertions of the matcher's messages.
TEST_F(Subroutine_checks, MatcherMessageTexts)
{
    struct Case {
        std::function<Actuals()> actuals;
        // A part that must occur in the written line; the rest of the line is not compared.
        const char *text;
    };
    // Each case holds one fault and expects one error. The number in the text is the place in the
    // table, not in the call: VALUES is "no. 4" even when it is the sole actual.
    const std::vector<Case> cases = {
        {[&] { return Actuals{{"TYME", var(CD_CHARACTER, 0, 10)}}; }, "Keyword TYME not found in reference to DATE_AND_TIME"},
        {[&] { return Actuals{var(CD_CHARACTER, 0, 8), {"DATE", var(CD_CHARACTER, 0, 8)}}; }, "Duplicate argument DATE to intrinsic DATE_AND_TIME"},
        {[&] { return Actuals{var(CD_CHARACTER, 0, 8), var(CD_CHARACTER, 0, 10), var(CD_CHARACTER, 0, 5), var(CD_INTEGER4, vector_of(8)), var(CD_INTEGER4)}; }, "Too many arguments to the intrinsic DATE_AND_TIME"},
        {[&] { return Actuals{{"ZONE", var(CD_INTEGER4)}}; }, "Wrong data type for argument ZONE to intrinsic DATE_AND_TIME"},
        {[&] { return Actuals{{"VALUES", var(CD_INTEGER4)}}; }, "Array expected for argument VALUES (no. 4) of intrinsic DATE_AND_TIME"},
        {[&] { return Actuals{{"VALUES", var(CD_INTEGER4, vector_of(7))}}; }, "Vector too small for argument VALUES (no. 4) of intrinsic DATE_AND_TIME"},
        {[&] { return Actuals{{"DATE", var(CD_CHARACTER, 0, 8, NODE_FLAG_PROCEDURE)}}; }, "Argument DATE to intrinsic DATE_AND_TIME is a procedure"},
    };
    // One symbol serves every case, since all of them call DATE_AND_TIME; only the actuals are
    // rebuilt.
    Symbol *s = intrinsic("DATE_AND_TIME");
    for (const Case &c : cases) {
        written().clear();
        EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, c.actuals())), 1), 0) << c.text;
        ASSERT_EQ(written().size(), 1u) << c.text;
        EXPECT_EQ(written()[0].msg_class, MC_ERROR);
        EXPECT_NE(written()[0].line.find(c.text), std::string::npos) << written()[0].line;
    }
    written().clear();
    Symbol *seed = intrinsic("RANDOM_SEED");
    // Kept in a variable because the message names the array. Its name is generated, so the
    // expected text has to be read back from the node's symbol.
    Inode array = assumed_size(CD_INTEGER4);
    EXPECT_EQ(check_intrinsic_subroutine(seed, first_actual(call_of(seed, {{"GET", array}})), 1), 0);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_NE(written()[0].line.find("Assumed-size array " + std::string(strptr_to_charp(symptr_to_symbolptr(SYMPTR(array))->name)) +
                                   " cannot be used as an actual argument to the intrinsic procedure RANDOM_SEED"),
              std::string::npos)
        << written()[0].line;
}

// Where the matched actuals go: a positional as itself, a keyword actual
// as its value, and only the table's presence flags cleared.
TEST_F(Subroutine_checks, MatchedActualsByPositionAndKeyword)
{
    Symbol *s = intrinsic("DATE_AND_TIME");
    Inode d = var(CD_CHARACTER, 0, 8), v = var(CD_INTEGER4, vector_of(8));
    // The flags are shared with the matcher and are set beforehand to show which ones it clears.
    // TIME and ZONE are not given, so entries 1 and 2 drop to 0; entry 4 lies beyond the
    // four-entry table and must keep its 1.
    for (int k = 0; k < 6; ++k) arg_present[k] = 1;
    EXPECT_EQ(check_intrinsic_interface(date_and_time, 4, first_actual(call_of(s, {d, {"VALUES", v}})), s, 1), 1);
    EXPECT_EQ((std::vector<int32_t>{arg_present[0], arg_present[1], arg_present[2], arg_present[3], arg_present[4]}),
              (std::vector<int32_t>{1, 0, 0, 1, 1}));
    // Results are stored by table place: DATE goes to arg[0] and VALUES to arg[3], although VALUES
    // is second in the call.
    EXPECT_EQ(arg[0], int32_t(d));
    EXPECT_EQ(arg[3], int32_t(v));
    EXPECT_TRUE(written().empty());

    // A definable OUT actual is marked as defined.
    Symbol *t = declare(CD_CHARACTER);
    // Uses name_of() on a declared symbol, not var(), so that t stays at hand and its flags can be
    // read after the match.
    EXPECT_EQ(check_intrinsic_interface(date_and_time, 4, first_actual(call_of(s, {{"TIME", name_of(t, 0, 10)}})), s, 1), 1);
    EXPECT_NE(t->flags & ATTR_VALUE_SET, 0u);
}

// The reason for a refused INTENT(OUT) or INTENT(INOUT) actual is in the
// message, with the intent of the entry.
TEST_F(Subroutine_checks, DefinabilityMessages)
{
    Symbol *s = intrinsic("EXECUTE_COMMAND_LINE");
    // EXITSTAT is INTENT(INOUT) and CMDSTAT below is INTENT(OUT), but both are refused with 3994,
    // so only the text shows which intent was reported.
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {text_const(2), {"EXITSTAT", intent_in(CD_INTEGER4)}})), 1), 0);
    ASSERT_EQ(written_numbers(), std::vector<int>{3994});
    EXPECT_NE(written()[0].line.find("for INTENT(INOUT) argument EXITSTAT (no. 3) of intrinsic EXECUTE_COMMAND_LINE"), std::string::npos) << written()[0].line;
    // Looks for the reason, the intent of the actual itself. The closing parenthesis matters:
    // "INTENT(IN)" does not occur inside "INTENT(INOUT)", so the text matched above cannot satisfy
    // this.
    EXPECT_NE(written()[0].line.find("INTENT(IN)"), std::string::npos) << written()[0].line;
    written().clear();
    // A constant has no storage to receive a value, so it fails for a different reason than the
    // dummy above.
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {text_const(2), {"CMDSTAT", int_const(1)}})), 1), 0);
    ASSERT_EQ(written_numbers(), std::vector<int>{3994});
    EXPECT_NE(written()[0].line.find("for INTENT(OUT) argument CMDSTAT (no. 4)"), std::string::npos) << written()[0].line;
}

// ---------------------------------------------------------------------------
// The subroutines of the tables, with their required first argument.

TEST_F(Subroutine_checks, TableSubroutines)
{
    // DATE_AND_TIME and GET_COMMAND accept an empty call; the other three need their first
    // argument and give 4134 without it. It may come by keyword in any order, as NUMBER does after
    // VALUE. The table is matched before this test: an INTEGER WAIT without COMMAND has both
    // faults but yields only 3896.
    expect_rows({
        {"no argument", "DATE_AND_TIME", [&] { return Actuals{}; }, 1, 1, {}},
        {"no argument", "GET_COMMAND", [&] { return Actuals{}; }, 1, 1, {}},
        {"COMMAND and LENGTH", "GET_COMMAND", [&] { return Actuals{var(CD_CHARACTER, 0, 80), var(CD_INTEGER4)}; }, 1, 1, {}},
        {"NUMBER and VALUE", "GET_COMMAND_ARGUMENT", [&] { return Actuals{int_const(1), var(CD_CHARACTER, 0, 80)}; }, 1, 1, {}},
        {"NUMBER by keyword", "GET_COMMAND_ARGUMENT", [&] { return Actuals{{"VALUE", var(CD_CHARACTER, 0, 80)}, {"NUMBER", int_const(1)}}; }, 1, 1, {}},
        {"no NUMBER", "GET_COMMAND_ARGUMENT", [&] { return Actuals{{"VALUE", var(CD_CHARACTER, 0, 80)}}; }, 0, 0, {4134}},
        {"no argument", "GET_COMMAND_ARGUMENT", [&] { return Actuals{}; }, 0, 0, {4134}},
        {"NAME and VALUE", "GET_ENVIRONMENT_VARIABLE", [&] { return Actuals{text_const(4), var(CD_CHARACTER, 0, 80)}; }, 1, 1, {}},
        {"no NAME", "GET_ENVIRONMENT_VARIABLE", [&] { return Actuals{{"VALUE", var(CD_CHARACTER, 0, 80)}}; }, 0, 0, {4134}},
        {"COMMAND", "EXECUTE_COMMAND_LINE", [&] { return Actuals{text_const(2)}; }, 1, 1, {}},
        {"WAIT without COMMAND", "EXECUTE_COMMAND_LINE", [&] { return Actuals{{"WAIT", var(CD_LOGICAL4)}}; }, 0, 0, {4134}},
        {"a table fault comes first", "EXECUTE_COMMAND_LINE", [&] { return Actuals{{"WAIT", var(CD_INTEGER4)}}; }, 0, 0, {3896}},
    });
}

// ---------------------------------------------------------------------------
// RANDOM_SEED and SYSTEM_CLOCK.

TEST_F(Subroutine_checks, RandomSeed)
{
    // At most one argument may be given for certain. A whole OPTIONAL dummy is not counted, since
    // it may be absent at run time, so two of them pass, and so does one beside an ordinary
    // variable. SIZE and PUT as plain variables make two and give 3871. The count does not replace
    // the table, which still refuses a REAL PUT with 3896.
    expect_rows({
        {"no argument", "RANDOM_SEED", [&] { return Actuals{}; }, 1, 1, {}},
        {"SIZE", "RANDOM_SEED", [&] { return Actuals{var(CD_INTEGER4)}; }, 1, 1, {}},
        {"GET", "RANDOM_SEED", [&] { return Actuals{{"GET", var(CD_INTEGER4, vector_of(8))}}; }, 1, 1, {}},
        {"SIZE and PUT", "RANDOM_SEED", [&] { return Actuals{{"SIZE", var(CD_INTEGER4)}, {"PUT", var(CD_INTEGER4, vector_of(8))}}; }, 0, 0, {3871}},
        {"two OPTIONAL dummies", "RANDOM_SEED", [&] {
             // Neither dummy is counted, so the total is 0.
             return Actuals{name_of(declare(CD_INTEGER4, ATTR_DUMMY | ATTR_OPTIONAL)),
                            {"PUT", name_of(declare(CD_INTEGER4, ATTR_DUMMY | ATTR_OPTIONAL), vector_of(8))}};
         }, 1, 1, {}},
        {"one OPTIONAL dummy beside a variable", "RANDOM_SEED", [&] {
             // Only PUT is counted, which makes 1 and is within the limit.
             return Actuals{name_of(declare(CD_INTEGER4, ATTR_DUMMY | ATTR_OPTIONAL)),
                            {"PUT", var(CD_INTEGER4, vector_of(8))}};
         }, 1, 1, {}},
        {"an OPTIONAL dummy's element is counted", "RANDOM_SEED", [&] {
             // The element node stands between the actual and the dummy's name, so the exception
             // for a whole OPTIONAL dummy does not apply; with GET the count is 2. The node is
             // typed by hand as a scalar INTEGER(4), because name_of() builds name nodes only.
             Inode element = PT_new2(N_ARELM, name_of(declare(CD_INTEGER4, ATTR_DUMMY | ATTR_OPTIONAL), vector_of(8)), int_const(1));
             SET_TYPE_INFO(element, CD_INTEGER4, DT_INTEGER, 4, 0, 0);
             tree_node(element)->flags = 0;
             return Actuals{element, {"GET", var(CD_INTEGER4, vector_of(8))}};
         }, 0, 0, {3871}},
        {"the table after the count", "RANDOM_SEED", [&] { return Actuals{{"PUT", var(CD_REAL4, vector_of(8))}}; }, 0, 0, {3896}},
    });
}

// SYSTEM_CLOCK's kind rules apply only to the reference itself.
TEST_F(Subroutine_checks, SystemClockKinds)
{
    // A non-describable INTEGER(2) actual: a reference resolved through a
    // generic name, returning a pointer.
    auto not_shown = [] {
        // No symbol stands behind this node, so there is no actual to quote in the message; the
        // row expects 5545 instead of the 5544 that quotes one.
        Inode n = PT_create(N_FUNCTION_REFERENCE_2, 0);
        SET_TYPE_INFO(n, CD_INTEGER2, DT_INTEGER, 2, 0, 0);
        tree_node(n)->flags = NODE_FLAG_POINTER;
        return n;
    };
    // The table's notes come first: 4423 for a non-default INTEGER kind and 4424 for a REAL
    // COUNT_RATE. SYSTEM_CLOCK's own follow: 5553 for no argument, 5552 when COUNT differs in type
    // or kind from another argument, and 5554 in the accepted rows that give arguments but none of
    // INTEGER(8). A kind that is too small turns the result to 0 on the final check only, while a
    // wrong type is refused by the table even in the trial.
    expect_rows({
        {"no argument", "SYSTEM_CLOCK", [&] { return Actuals{}; }, 1, 1, {5553}},
        {"INTEGER(8) COUNT", "SYSTEM_CLOCK", [&] { return Actuals{var(CD_INTEGER8)}; }, 1, 1, {4423}},
        {"INTEGER(4) COUNT", "SYSTEM_CLOCK", [&] { return Actuals{var(CD_INTEGER4)}; }, 1, 1, {5554}},
        {"INTEGER(4) COUNT and REAL(8) COUNT_RATE", "SYSTEM_CLOCK", [&] { return Actuals{var(CD_INTEGER4), var(CD_REAL8)}; }, 1, 1, {4424, 5552, 5554}},
        {"REAL COUNT_RATE alone", "SYSTEM_CLOCK", [&] { return Actuals{{"COUNT_RATE", var(CD_REAL4)}}; }, 1, 1, {4424, 5554}},
        {"COUNT and COUNT_MAX of two kinds", "SYSTEM_CLOCK", [&] { return Actuals{var(CD_INTEGER4), {"COUNT_MAX", var(CD_INTEGER8)}}; }, 1, 1, {4423, 5552}},
        {"INTEGER(2) COUNT_MAX", "SYSTEM_CLOCK", [&] { return Actuals{{"COUNT_MAX", var(CD_INTEGER2)}}; }, 1, 0, {4423, 5544}},
        {"INTEGER(1) COUNT not describable", "SYSTEM_CLOCK", [&] { return Actuals{not_shown()}; }, 1, 0, {4423, 5545}},
        {"a CHARACTER COUNT", "SYSTEM_CLOCK", [&] { return Actuals{var(CD_CHARACTER, 0, 4)}; }, 0, 0, {3896}},
    });

    // The classes and insertions.
    Symbol *s = intrinsic("SYSTEM_CLOCK");
    written().clear();
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {var(CD_INTEGER4), var(CD_REAL8)})), 1), 1);
    ASSERT_EQ(written().size(), 3u);
    // Entry 0 is the table's 4424, so SYSTEM_CLOCK's own messages begin at index 1: 5552 here and
    // 5554 after it.
    EXPECT_EQ(written()[1].msg_class, MC_QUESTIONABLE);
    EXPECT_NE(written()[1].line.find("Argument COUNT (no. 1) to intrinsic subroutine SYSTEM_CLOCK is of type INTEGER, but argument COUNT_RATE (no. 2) is of type"), std::string::npos) << written()[1].line;
    EXPECT_EQ(written()[2].msg_class, MC_NOTE);
    EXPECT_NE(written()[2].line.find("are of type INTEGER, but"), std::string::npos) << written()[2].line;

    written().clear();
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {var(CD_INTEGER4), {"COUNT_MAX", var(CD_INTEGER8)}})), 1), 1);
    ASSERT_EQ(written().size(), 2u);
    // The same 5552 as before, but in another class: two INTEGER kinds give a warning, INTEGER
    // against REAL a questionable usage.
    EXPECT_EQ(written()[1].msg_class, MC_WARNING);
    EXPECT_NE(written()[1].line.find("Argument COUNT (no. 1) to intrinsic subroutine SYSTEM_CLOCK is of type INTEGER, but argument COUNT_MAX (no. 3) is of type INTEGER(int64)"), std::string::npos) << written()[1].line;

    written().clear();
    // A first actual of 0 is a call with no arguments. It is accepted, and 5553 is its one
    // message.
    EXPECT_EQ(check_intrinsic_subroutine(s, 0, 1), 1);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_EQ(written()[0].msg_class, MC_QUESTIONABLE);

    written().clear();
    // Declared apart from the call so that its generated name can be looked for in the message.
    Symbol *c2 = declare(CD_INTEGER2);
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {var(CD_INTEGER4), name_of(c2)})), 1), 0);
    // The table still accepts and notes the INTEGER(2) actual with 4423; the refusal comes
    // afterwards from the subroutine's own rule.
    ASSERT_EQ(written_numbers(), (std::vector<int>{4423, 5544}));
    EXPECT_NE(written()[1].line.find("Argument COUNT_RATE (no. 2) to intrinsic subroutine SYSTEM_CLOCK (actual arg " +
                                   std::string(strptr_to_charp(c2->name)) + ") is too small"),
              std::string::npos)
        << written()[1].line;
}

// ---------------------------------------------------------------------------
// MVBITS.

TEST_F(Subroutine_checks, Mvbits)
{
    // Makes a new variable at each call, so FROM and TO are never the same symbol.
    auto i4 = [&] { return var(CD_INTEGER4); };
    // Takes the actuals in the order of MVBITS: FROM, FROMPOS, LEN, TO, TOPOS. All are passed by
    // position.
    auto mv = [&](Inode from, Inode frompos, Inode len, Inode to, Inode topos) {
        return Actuals{from, frompos, len, to, topos};
    };
    // The value checks stop at the first fault. The row with FROMPOS -1 also has LEN 40, an
    // INTENT(IN) TO and TOPOS -1, yet gives one 3909; the later rows mend one fault at a time and
    // meet the next check. Position plus LEN may equal the bit size: 28 + 4 = 32 passes, 29 + 4 =
    // 33 gives 3911 for FROM or 3912 for TO. Most value faults leave the result 1; LEN above the
    // bit size gives 0, but only on the final check.
    expect_rows({
        {"valid", "MVBITS", [&] { return mv(i4(), int_const(0), int_const(4), i4(), int_const(0)); }, 1, 1, {}},
        {"the whole word", "MVBITS", [&] { return mv(i4(), int_const(0), int_const(32), i4(), int_const(0)); }, 1, 1, {}},
        {"FROMPOS at the last place", "MVBITS", [&] { return mv(i4(), int_const(28), int_const(4), i4(), int_const(28)); }, 1, 1, {}},
        {"arrays of one shape", "MVBITS", [&] { return mv(var(CD_INTEGER4, vector_of(3)), i4(), i4(), var(CD_INTEGER4, vector_of(3)), var(CD_INTEGER4, vector_of(3))); }, 1, 1, {}},
        {"no argument", "MVBITS", [&] { return Actuals{}; }, 0, 0, {3892}},
        {"one argument", "MVBITS", [&] { return Actuals{i4()}; }, 0, 0, {3892}},
        {"shapes differ", "MVBITS", [&] { return mv(var(CD_INTEGER4, vector_of(3)), i4(), i4(), var(CD_INTEGER4, vector_of(4)), i4()); }, 0, 0, {3907}},
        {"FROM and TO of two kinds", "MVBITS", [&] { return mv(i4(), int_const(0), int_const(4), var(CD_INTEGER8), int_const(0)); }, 0, 0, {4321}},
        {"a REAL FROM", "MVBITS", [&] { return mv(var(CD_REAL4), int_const(0), int_const(4), i4(), int_const(0)); }, 0, 0, {4318}},
        {"FROMPOS negative, the rest not looked at", "MVBITS", [&] { return mv(i4(), int_const(-1), int_const(40), intent_in(CD_INTEGER4), int_const(-1)); }, 1, 1, {3909}},
        {"LEN negative", "MVBITS", [&] { return mv(i4(), int_const(0), int_const(-1), i4(), int_const(0)); }, 1, 1, {3909}},
        {"TO not definable", "MVBITS", [&] { return mv(i4(), int_const(0), int_const(40), intent_in(CD_INTEGER4), int_const(-1)); }, 1, 1, {3910}},
        {"TOPOS negative", "MVBITS", [&] { return mv(i4(), int_const(0), int_const(40), i4(), int_const(-1)); }, 1, 1, {3909}},
        {"TO scalar beside an array", "MVBITS", [&] { return mv(var(CD_INTEGER4, vector_of(3)), int_const(0), int_const(4), i4(), int_const(0)); }, 1, 1, {3913}},
        {"LEN beyond the bit size", "MVBITS", [&] { return mv(i4(), int_const(0), int_const(40), i4(), int_const(0)); }, 1, 0, {4839}},
        {"FROMPOS+LEN beyond", "MVBITS", [&] { return mv(i4(), int_const(29), int_const(4), i4(), int_const(0)); }, 1, 1, {3911}},
        {"TOPOS+LEN beyond", "MVBITS", [&] { return mv(i4(), int_const(0), int_const(4), i4(), int_const(29)); }, 1, 1, {3912}},
        {"LEN of HUGE", "MVBITS", [&] { return mv(var(CD_INTEGER8), int_const(0), int_const(huge8, CD_INTEGER8), var(CD_INTEGER8), int_const(0)); }, 1, 0, {4839}},
        {"FROMPOS of HUGE", "MVBITS", [&] { return mv(var(CD_INTEGER8), int_const(huge8, CD_INTEGER8), int_const(1), var(CD_INTEGER8), int_const(0)); }, 1, 1, {3911}},
        {"TOPOS of HUGE with the whole word", "MVBITS", [&] { return mv(var(CD_INTEGER8), int_const(0), int_const(64), var(CD_INTEGER8), int_const(huge8, CD_INTEGER8)); }, 1, 1, {3912}},
        {"positions not constant", "MVBITS", [&] { return mv(i4(), i4(), int_const(4), i4(), i4()); }, 1, 1, {}},
    });

    Symbol *s = intrinsic("MVBITS");
    written().clear();
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, mv(var(CD_INTEGER8), int_const(0), int_const(huge8, CD_INTEGER8), var(CD_INTEGER8), int_const(0)))), 1), 0);
    ASSERT_EQ(written().size(), 1u);
    // The full INTEGER(8) value has to appear in the text, which shows that LEN is not cut to 32
    // bits on its way into the message.
    EXPECT_NE(written()[0].line.find("LEN=9223372036854775807>BIT_SIZE(FROM)=64"), std::string::npos) << written()[0].line;
    written().clear();
    // With no actual at all the complaint is about FROM, the first argument, and not about the
    // later ones.
    EXPECT_EQ(check_intrinsic_subroutine(s, 0, 1), 0);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_NE(written()[0].line.find("Missing FROM argument to intrinsic MVBITS"), std::string::npos) << written()[0].line;
    written().clear();
    // FROM is default INTEGER and is named without a kind, whereas TO is INTEGER(2) and is written
    // as INTEGER(int16).
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, mv(i4(), int_const(0), int_const(4), var(CD_INTEGER2), int_const(0)))), 1), 0);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_NE(written()[0].line.find("Argument FROM is INTEGER but argument TO is INTEGER(int16) in reference to intrinsic MVBITS"), std::string::npos) << written()[0].line;
}

// ---------------------------------------------------------------------------
// RANDOM_NUMBER and CPU_TIME.

TEST_F(Subroutine_checks, RandomNumberAndCpuTime)
{
    // Both subroutines take exactly one REAL argument, but they differ in detail. RANDOM_NUMBER
    // fills arrays, except assumed-size ones (4891), while CPU_TIME wants a scalar (3866). Similar
    // faults also have separate numbers: a type that is not REAL gives 3868 against 3865, and
    // INTENT(IN) gives 3994 against 3867. Each accepts only its own keyword, so HARVEST given to
    // CPU_TIME is 3872.
    expect_rows({
        {"a REAL", "RANDOM_NUMBER", [&] { return Actuals{var(CD_REAL4)}; }, 1, 1, {}},
        {"a DOUBLE PRECISION array by keyword", "RANDOM_NUMBER", [&] { return Actuals{{"HARVEST", var(CD_REAL8, vector_of(5))}}; }, 1, 1, {}},
        {"no argument", "RANDOM_NUMBER", [&] { return Actuals{}; }, 0, 0, {3892}},
        {"two arguments", "RANDOM_NUMBER", [&] { return Actuals{var(CD_REAL4), var(CD_REAL4)}; }, 0, 0, {3871}},
        {"another keyword", "RANDOM_NUMBER", [&] { return Actuals{{"X", var(CD_REAL4)}}; }, 0, 0, {3872}},
        {"an INTEGER", "RANDOM_NUMBER", [&] { return Actuals{var(CD_INTEGER4)}; }, 0, 0, {3868}},
        {"an assumed-size array", "RANDOM_NUMBER", [&] { return Actuals{assumed_size(CD_REAL4)}; }, 0, 0, {4891}},
        {"an INTENT(IN) scalar", "RANDOM_NUMBER", [&] { return Actuals{intent_in(CD_REAL4)}; }, 0, 0, {3994}},
        {"an INTENT(IN) whole array", "RANDOM_NUMBER", [&] { return Actuals{intent_in(CD_REAL4, vector_of(5))}; }, 0, 0, {3994}},
        {"a constant", "RANDOM_NUMBER", [&] { return Actuals{real_scalar(1.0f)}; }, 0, 0, {3994}},
        {"a REAL", "CPU_TIME", [&] { return Actuals{{"TIME", var(CD_REAL8)}}; }, 1, 1, {}},
        {"no argument", "CPU_TIME", [&] { return Actuals{}; }, 0, 0, {3892}},
        {"two arguments", "CPU_TIME", [&] { return Actuals{var(CD_REAL4), var(CD_REAL4)}; }, 0, 0, {3871}},
        {"another keyword", "CPU_TIME", [&] { return Actuals{{"HARVEST", var(CD_REAL4)}}; }, 0, 0, {3872}},
        {"an INTEGER", "CPU_TIME", [&] { return Actuals{var(CD_INTEGER4)}; }, 0, 0, {3865}},
        {"an array", "CPU_TIME", [&] { return Actuals{var(CD_REAL4, vector_of(2))}; }, 0, 0, {3866}},
        {"a procedure", "CPU_TIME", [&] { return Actuals{var(CD_REAL4, 0, 0, NODE_FLAG_PROCEDURE)}; }, 0, 0, {3874}},
        {"INTENT(IN)", "CPU_TIME", [&] { return Actuals{intent_in(CD_REAL4)}; }, 0, 0, {3867}},
    });

    Symbol *s = intrinsic("RANDOM_NUMBER");
    written().clear();
    // A whole array is passed, so the refusal shows that the definability check covers arrays as
    // well as scalars.
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {intent_in(CD_REAL4, vector_of(5))})), 1), 0);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_NE(written()[0].line.find("for INTENT(OUT) argument HARVEST (no. 1) of intrinsic RANDOM_NUMBER"), std::string::npos) << written()[0].line;
    written().clear();
    Symbol *t = intrinsic("CPU_TIME");
    EXPECT_EQ(check_intrinsic_subroutine(t, first_actual(call_of(t, {intent_in(CD_REAL4)})), 1), 0);
    ASSERT_EQ(written().size(), 1u);
    // CPU_TIME has its own message for this, 3867, but the reason inserted in it must still name
    // the intent of the actual.
    EXPECT_NE(written()[0].line.find("INTENT(IN)"), std::string::npos) << written()[0].line;
}

// ---------------------------------------------------------------------------
// MOVE_ALLOC.

TEST_F(Subroutine_checks, MoveAlloc)
{
    // Each call declares another REAL(4) vector, so FROM and TO are different variables that agree
    // in type, kind, rank and corank.
    auto a = [&] { return allocatable(CD_REAL4); };
    // Given the type, rank and shape of a whole vector on purpose: it matches TO in all of these,
    // and the element node is what makes it fail with 4363.
    auto element = [&] {
        Inode e = PT_new2(N_ARELM, allocatable(CD_REAL4), int_const(1));
        SET_TYPE_INFO(e, CD_REAL4, DT_REAL, 4, 0, 1);
        tree_node(e)->shape = vector_of(-1);
        tree_node(e)->flags = 0;
        return e;
    };
    // ALLOCATABLE as well as INTENT(IN), so that it is refused for its intent (4411) and not for
    // lacking the attribute.
    auto intent_in_allocatable = [&] {
        return name_of(declare(CD_REAL4, ATTR_DUMMY | ATTR_ALLOCATABLE, 1), vector_of(-1));
    };
    // FROM and TO must agree in rank (4412), corank (5243), type and kind (4414) and known length
    // (3953); a length not known matches 3. Polymorphism is one-sided: TO may be polymorphic when
    // FROM is not, but the reverse gives 4413. STAT and ERRMSG each bring the extension note 4396
    // before their own checks, so a fault in them is the second number, as in 4396 then 3951.
    // ERRMSG without STAT is accepted with 5244.
    expect_rows({
        {"valid", "MOVE_ALLOC", [&] { return Actuals{a(), a()}; }, 1, 1, {}},
        {"by keyword", "MOVE_ALLOC", [&] { return Actuals{{"TO", a()}, {"FROM", a()}}; }, 1, 1, {}},
        {"to a polymorphic TO", "MOVE_ALLOC", [&] { return Actuals{a(), allocatable(CD_REAL4, 1, NODE_FLAG_POLYMORPHIC)}; }, 1, 1, {}},
        {"no argument", "MOVE_ALLOC", [&] { return Actuals{}; }, 0, 0, {3892}},
        {"no TO", "MOVE_ALLOC", [&] { return Actuals{a()}; }, 0, 0, {3892}},
        {"FROM not definable", "MOVE_ALLOC", [&] { return Actuals{intent_in_allocatable(), a()}; }, 0, 0, {4411}},
        {"TO not definable", "MOVE_ALLOC", [&] { return Actuals{a(), intent_in_allocatable()}; }, 0, 0, {4411}},
        {"FROM coindexed", "MOVE_ALLOC", [&] { return Actuals{allocatable(CD_REAL4, 1, NODE_FLAG_COINDEXED), a()}; }, 0, 0, {5173}},
        {"FROM not a whole object", "MOVE_ALLOC", [&] { return Actuals{element(), a()}; }, 0, 0, {4363}},
        {"TO not ALLOCATABLE", "MOVE_ALLOC", [&] { return Actuals{a(), var(CD_REAL4, vector_of(3))}; }, 0, 0, {4364}},
        {"ranks differ", "MOVE_ALLOC", [&] { return Actuals{a(), allocatable(CD_REAL4, 2)}; }, 0, 0, {4412}},
        {"coranks differ", "MOVE_ALLOC", [&] { return Actuals{allocatable(CD_REAL4, 1, 0, 1), a()}; }, 0, 0, {5243}},
        {"FROM polymorphic, TO not", "MOVE_ALLOC", [&] { return Actuals{allocatable(CD_REAL4, 1, NODE_FLAG_POLYMORPHIC), a()}; }, 0, 0, {4413}},
        {"types differ", "MOVE_ALLOC", [&] { return Actuals{a(), allocatable(CD_INTEGER4)}; }, 0, 0, {4414}},
        {"kinds differ", "MOVE_ALLOC", [&] { return Actuals{a(), allocatable(CD_REAL8)}; }, 0, 0, {4414}},
        {"lengths differ", "MOVE_ALLOC", [&] { return Actuals{allocatable(CD_CHARACTER, 0, 0, 0, 3), allocatable(CD_CHARACTER, 0, 0, 0, 4)}; }, 0, 0, {3953}},
        {"a length deferred", "MOVE_ALLOC", [&] { return Actuals{allocatable(CD_CHARACTER, 0, 0, 0, 3), allocatable(CD_CHARACTER, 0, 0, 0, unknown_length)}; }, 1, 1, {}},
        {"STAT", "MOVE_ALLOC", [&] { return Actuals{a(), a(), var(CD_INTEGER4)}; }, 1, 1, {4396}},
        {"STAT an array", "MOVE_ALLOC", [&] { return Actuals{a(), a(), var(CD_INTEGER4, vector_of(2))}; }, 0, 0, {4396, 3951}},
        {"STAT of one byte", "MOVE_ALLOC", [&] { return Actuals{a(), a(), var(CD_INTEGER1)}; }, 0, 0, {4396, 5147}},
        {"STAT of INTENT(IN)", "MOVE_ALLOC", [&] { return Actuals{a(), a(), intent_in(CD_INTEGER4)}; }, 0, 0, {4396, 3994}},
        {"STAT coindexed", "MOVE_ALLOC", [&] { return Actuals{a(), a(), var(CD_INTEGER4, 0, 0, NODE_FLAG_COINDEXED)}; }, 0, 0, {4396, 5173}},
        {"STAT and ERRMSG", "MOVE_ALLOC", [&] { return Actuals{a(), a(), var(CD_INTEGER4), var(CD_CHARACTER, 0, 80)}; }, 1, 1, {4396, 4396}},
        {"ERRMSG without STAT", "MOVE_ALLOC", [&] { return Actuals{a(), a(), {"ERRMSG", var(CD_CHARACTER, 0, 80)}}; }, 1, 1, {4396, 5244}},
        {"ERRMSG an array", "MOVE_ALLOC", [&] { return Actuals{a(), a(), {"ERRMSG", var(CD_CHARACTER, vector_of(2), 80)}}; }, 0, 0, {4396, 3951}},
        {"ERRMSG not default CHARACTER", "MOVE_ALLOC", [&] { return Actuals{a(), a(), {"ERRMSG", var(CD_UCS4, 0, 80)}}; }, 0, 0, {4396, 5245}},
        {"ERRMSG a constant", "MOVE_ALLOC", [&] { return Actuals{a(), a(), {"ERRMSG", text_const(3)}}; }, 0, 0, {4396, 3994}},
        {"ERRMSG coindexed", "MOVE_ALLOC", [&] { return Actuals{a(), a(), {"ERRMSG", var(CD_CHARACTER, 0, 80, NODE_FLAG_COINDEXED)}}; }, 0, 0, {4396, 5173}},
    });

    Symbol *s = intrinsic("MOVE_ALLOC");
    written().clear();
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {a(), allocatable(CD_REAL4, 2)})), 1), 0);
    ASSERT_EQ(written().size(), 1u);
    // Different ranks are used, 1 and 2, so that swapped insertions would show in the text.
    EXPECT_NE(written()[0].line.find("FROM argument to intrinsic MOVE_ALLOC is rank 1 but TO argument is rank 2"), std::string::npos) << written()[0].line;
    written().clear();
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {a(), a(), var(CD_INTEGER4)})), 1), 1);
    ASSERT_EQ(written().size(), 1u);
    // The call is accepted, but the note for STAT belongs to the Fortran 2018 extensions.
    EXPECT_EQ(written()[0].msg_class, MC_EXTENSION_F2018);
    written().clear();
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {a(), a(), {"ERRMSG", var(CD_CHARACTER, 0, 80)}})), 1), 1);
    ASSERT_EQ(written().size(), 2u);
    // Entry 0 is the extension note for ERRMSG. Entry 1 is 5244 for the absent STAT, a warning,
    // which is why the call still returns 1.
    EXPECT_EQ(written()[1].msg_class, MC_WARNING);
    written().clear();
    EXPECT_EQ(check_intrinsic_subroutine(s, 0, 1), 0);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_NE(written()[0].line.find("Missing FROM argument to intrinsic MOVE_ALLOC"), std::string::npos) << written()[0].line;
    written().clear();
    // Both lengths are known and differ. Were either of them unknown_length, the pair would be
    // accepted, as in the rows above.
    EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, {allocatable(CD_CHARACTER, 0, 0, 0, 3), allocatable(CD_CHARACTER, 0, 0, 0, 4)})), 1), 0);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_NE(written()[0].line.find("Unequal character lengths (3 and 4) in intrinsic MOVE_ALLOC"), std::string::npos) << written()[0].line;
}

// ---------------------------------------------------------------------------
// In a pure procedure the arguments that are defined are checked as
// definitions there, for the reference itself only.

TEST_F(Subroutine_checks, DefinitionsInAPureProcedure)
{
    Scope *module = symbol_fixtures::module_scope("M");
    Scope *pure = symbol_fixtures::unit_scope(module, "P", PK_MODULE, DT_SUBROUTINE);
    // Purity is a property of the procedure's own symbol, so it is set there and not on the scope.
    pure->own_symbol->eflags |= EATTR_PURE;
    // Variables of the module, defined in P.
    unit = module;
    // declare() uses unit, so these three belong to module M. P reaches them from its host, and a
    // pure procedure may not define such variables.
    Inode from = allocatable(CD_REAL4), to = allocatable(CD_REAL4), bits = var(CD_INTEGER4);
    // From here on new variables are locals of P, including the FROM of the MVBITS call below.
    unit = pure;
    // Makes P the procedure being compiled while the checks run. Only EXPECT is used up to the
    // matching pop, so a failure cannot leave P in place for the next test.
    push_current_pu(pure->own_symbol);
    Symbol *mv = intrinsic("MVBITS"), *ma = intrinsic("MOVE_ALLOC");
    // Unlike expect_rows, this test gives the trial and the final check the same nodes.
    Inode mv_first = first_actual(call_of(mv, {var(CD_INTEGER4), int_const(0), int_const(4), bits, int_const(0)}));
    Inode ma_first = first_actual(call_of(ma, {from, to}));
    // The trial accepts both calls without a word, although each of them defines a module
    // variable.
    EXPECT_EQ(check_intrinsic_subroutine(mv, mv_first, 0), 1);
    EXPECT_EQ(check_intrinsic_subroutine(ma, ma_first, 0), 1);
    EXPECT_TRUE(written().empty()) << given_lines();
    EXPECT_EQ(check_intrinsic_subroutine(mv, mv_first, 1), 1);
    // The definition is reported but the result stays 1. MVBITS defines TO alone, hence one
    // message; its FROM is only read.
    EXPECT_EQ(written_numbers(), std::vector<int>{3838}) << given_lines();
    written().clear();
    EXPECT_EQ(check_intrinsic_subroutine(ma, ma_first, 1), 1);
    // MOVE_ALLOC changes both of its arguments, since FROM ends up deallocated, so two messages
    // are expected.
    EXPECT_EQ(written_numbers(), (std::vector<int>{3838, 3837})) << given_lines();
    // A local of P may be defined.
    written().clear();
    // unit is P by now, so both variables are declared in P itself.
    EXPECT_EQ(check_intrinsic_subroutine(ma, first_actual(call_of(ma, {allocatable(CD_REAL4), allocatable(CD_REAL4)})), 1), 1);
    EXPECT_TRUE(written().empty()) << given_lines();
    pop_current_pu();
}

// ---------------------------------------------------------------------------
// The atomic and collective subroutines go to their own checkers, each
// with the descriptor of its name.

TEST_F(Subroutine_checks, AtomicAndCollectiveSubroutines)
{
    // A scalar coarray of the cdtype.
    auto coarray = [&](uint32_t code) {
        Symbol *s = declare(code);
        // The corank is set on the symbol here and on the node below, because name_of() does not
        // carry it over.
        s->coai = mk_codims(1, 0);
        s->coai->corank = 1;
        Inode n = name_of(s);
        tree_node(n)->corank = 1;
        return n;
    };
    // INTEGER(8) constants to go with the INTEGER(8) ATOM of the rows; an INTEGER(4) ATOM is
    // refused with 5145.
    auto i8 = [](int64_t v) { return int_const(v, CD_INTEGER8); };
    // A pure function of two REAL arguments, as an actual; the test owns
    // the cells of its dummy list.
    std::deque<Symbol_cell> cells;
    // Builds the procedure symbol by hand and returns its name as an actual. Both dummies are
    // REAL(4), the type of the result and of the A that the CO_REDUCE rows pass.
    auto operation = [&] {
        Symbol *f = symbol_fixtures::sym("OP" + std::to_string(++serial), S_PROCEDURE, unit);
        f->pkind = PK_MODULE;
        f->type = DT_REAL;
        f->cdtype = CD_REAL4;
        f->eflags = EATTR_PURE;
        // tail points at the link to fill next: first the head of the list, then the next field of
        // the cell just added, which keeps the dummies in order. The cells live in a deque because
        // adding to its end does not move the earlier ones; a vector could move them and break the
        // links.
        Symbol_cell **tail = &f->proc.dummies;
        for (int k = 0; k < 2; ++k) {
            Symbol *d = declare(CD_REAL4, ATTR_DUMMY);
            *tail = &cells.emplace_back(Symbol_cell{d, nullptr});
            tail = &(*tail)->next;
        }
        // Has to match the length of the list built above, which is 2.
        f->proc.n_dummies = 2;
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(f)));
        SET_TYPE_INFO(n, CD_REAL4, DT_REAL, 4, 0, 0);
        // Marks the name as a procedure passed as an actual, not as a REAL variable.
        tree_node(n)->flags = NODE_FLAG_PROCEDURE;
        return n;
    };
    // Rows whose first value is 1 and second 0 hold faults left to the final check, such as an
    // ATOM that is no coarray in the loops below. An argument that receives a value has to be
    // definable: VALUE of ATOMIC_REF and OLD of ATOMIC_CAS are refused with 3994 when they are
    // constants.
    std::vector<Row> rows = {
        {"valid", "ATOMIC_DEFINE", [&] { return Actuals{coarray(CD_INTEGER8), i8(1)}; }, 1, 1, {}},
        {"ATOM of INTEGER(4)", "ATOMIC_DEFINE", [&] { return Actuals{coarray(CD_INTEGER4), int_const(1)}; }, 0, 0, {5145}},
        {"valid", "ATOMIC_REF", [&] { return Actuals{var(CD_INTEGER8), coarray(CD_INTEGER8)}; }, 1, 1, {}},
        {"VALUE a constant", "ATOMIC_REF", [&] { return Actuals{i8(1), coarray(CD_INTEGER8)}; }, 0, 0, {3994}},
        {"valid", "ATOMIC_CAS", [&] { return Actuals{coarray(CD_INTEGER8), var(CD_INTEGER8), i8(1), i8(2)}; }, 1, 1, {}},
        {"OLD a constant", "ATOMIC_CAS", [&] { return Actuals{coarray(CD_INTEGER8), i8(0), i8(1), i8(2)}; }, 0, 0, {3994}},
    };
    // The row keeps the pointer to the name, which stays valid after the loop because it points to
    // a string literal. The functions capture the helpers by reference and run inside expect_rows,
    // while those still exist.
    for (const char *name : {"ATOMIC_ADD", "ATOMIC_AND", "ATOMIC_OR", "ATOMIC_XOR"}) {
        rows.push_back({"valid", name, [&] { return Actuals{coarray(CD_INTEGER8), i8(1)}; }, 1, 1, {}});
        rows.push_back({"ATOM not a coarray", name, [&] { return Actuals{var(CD_INTEGER8), i8(1)}; }, 1, 0, {5172}});
    }
    // The fetching forms have OLD as a third argument, which receives a value, so the constant 5
    // is refused with 3994.
    for (const char *name : {"ATOMIC_FETCH_ADD", "ATOMIC_FETCH_AND", "ATOMIC_FETCH_OR", "ATOMIC_FETCH_XOR"}) {
        rows.push_back({"valid", name, [&] { return Actuals{coarray(CD_INTEGER8), i8(1), var(CD_INTEGER8)}; }, 1, 1, {}});
        rows.push_back({"OLD a constant", name, [&] { return Actuals{coarray(CD_INTEGER8), i8(1), i8(5)}; }, 0, 0, {3994}});
    }
    // These three need only A. The STAT row shows the same rule as in MOVE_ALLOC: one byte is too
    // small and gives 5147.
    for (const char *name : {"CO_MAX", "CO_MIN", "CO_SUM"}) {
        rows.push_back({"valid", name, [&] { return Actuals{var(CD_REAL4)}; }, 1, 1, {}});
        rows.push_back({"STAT of one byte", name, [&] { return Actuals{var(CD_REAL4), {"STAT", var(CD_INTEGER1)}}; }, 0, 0, {5147}});
    }
    rows.push_back({"valid", "CO_BROADCAST", [&] { return Actuals{var(CD_REAL4), var(CD_INTEGER4)}; }, 1, 1, {}});
    // Polymorphic or coindexed A is accepted in the trial and refused on the final check, as the
    // value pair 1, 0 says.
    rows.push_back({"A polymorphic", "CO_BROADCAST", [&] { return Actuals{var(CD_REAL4, 0, 0, NODE_FLAG_POLYMORPHIC), var(CD_INTEGER4)}; }, 1, 0, {5566}});
    rows.push_back({"valid", "CO_REDUCE", [&] { return Actuals{var(CD_REAL4), operation()}; }, 1, 1, {}});
    rows.push_back({"A coindexed", "CO_REDUCE", [&] { return Actuals{var(CD_REAL4, 0, 0, NODE_FLAG_COINDEXED), operation()}; }, 1, 0, {5173}});
    expect_rows(rows);
}

// ---------------------------------------------------------------------------
// A generic number that names no intrinsic subroutine.

TEST_F(Subroutine_checks, UnknownGenericNumberIsAnInternalError)
{
    Symbol *s = intrinsic("MVBITS");
    EXPECT_TRUE(ends_in_panic(
        [&] {
            // The recording sink would keep the text inside the process; without it the message
            // goes to stderr.
            message_sink = nullptr;
            message_stream = stderr;
            // The symbol's len is the generic number by which the dispatcher chooses the checker.
            // The name is left alone, so the panic text shows 198 beside MVBITS.
            s->len = 198;
            check_intrinsic_subroutine(s, 0, 0);
        },
        "Unknown intrinsic subroutine index 198 name MVBITS"));
}

// EVENT_QUERY, before EVENT_TYPE is known and after the reader has loaded
// it from the intrinsic module's information in a library directory.
class Event_query : public intrinsic_fixture::Subroutine_unit {
protected:
    // Numbers the names E1, E2 and so on, so that no two symbols of a test share one.
    int serial = 0;
    void load_event_type()
    {
        load_fortran_env_type("EVENT_TYPE");
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(event_type_symptr, 0u);
    }
    // A variable of the unit: of the cdtype (a derived type's Symptr as
    // its type and cdtype), INTENT(IN) when asked, with node flags.
    Inode var(uint32_t code, uint8_t intent = 0, uint32_t flags = 0)
    {
        Symbol *s = symbol_fixtures::sym("E" + std::to_string(++serial), S_VARIABLE, unit);
        // A code at or above CDTYPE_CODES is taken as a derived type's Symptr. It then serves as
        // both type and cdtype, and the kind is 0, because cdtype_info has no entry for it.
        bool intrinsic_type = code < uint32_t(CDTYPE_CODES);
        s->type = intrinsic_type ? type_of(code) : code;
        s->cdtype = code;
        s->kind = intrinsic_type ? cdtype_info[code].kind : 0;
        s->intent = intent;
        // An intent belongs to dummy arguments, so setting one also makes the variable a dummy.
        if (intent != 0) s->flags |= ATTR_DUMMY;
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, code, s->type, uint32_t(s->kind), 0, 0);
        tree_node(n)->flags = flags;
        return n;
    }
    // Reads event_type_symptr when called, so load_event_type() has to run first; before that the
    // value is 0 and names no type.
    Inode event(uint32_t flags = 0) { return var(event_type_symptr, 0, flags); }
    // Like the rows of Subroutine_checks, but without a subroutine name, since all of them call
    // EVENT_QUERY.
    struct Row {
        const char *what;
        std::function<std::vector<Actual>()> actuals;
        int silent;
        int reported;
        std::vector<int> numbers;
    };
    void expect_rows(const std::vector<Row> &rows)
    {
        Symbol *s = intrinsic("EVENT_QUERY");
        for (const Row &r : rows) {
            // Messages are read from the recorder of symbol_fixtures here, not from written(). It
            // is emptied before each of the two checks so that each one answers for its own
            // messages.
            symbol_fixtures::recorded().clear();
            EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, r.actuals())), 0), r.silent) << r.what;
            EXPECT_TRUE(symbol_fixtures::recorded().empty()) << r.what;
            symbol_fixtures::recorded().clear();
            EXPECT_EQ(check_intrinsic_subroutine(s, first_actual(call_of(s, r.actuals())), 1), r.reported) << r.what;
            EXPECT_EQ(symbol_fixtures::numbers(), r.numbers) << r.what;
        }
    }
};

// Before EVENT_TYPE is loaded no type is an event: an INTEGER EVENT is a
// wrong type, not an internal error.
TEST_F(Event_query, BeforeEventTypeIsLoaded)
{
    // The test means something only while the type is not loaded, so it stops here if it has been.
    ASSERT_EQ(event_type_symptr, 0u);
    // The INTEGER EVENT is refused by its type with 3896, the same number as after loading. An
    // empty call gives 5308, which is about EVENT and differs from the 3892 for an absent COUNT.
    expect_rows({
        {"an INTEGER EVENT", [&] { return Actuals{var(CD_INTEGER4), var(CD_INTEGER4)}; }, 0, 0, {3896}},
        {"no argument", [&] { return Actuals{}; }, 0, 0, {5308}},
    });
}

TEST_F(Event_query, AfterEventTypeIsLoaded)
{
    // Has to come before the rows run, since event() takes the type's Symptr from what is loaded
    // here.
    load_event_type();
    // The size limits differ: two bytes are too few for COUNT (5444) but enough for STAT, which is
    // refused only at one byte (5147). COUNT and STAT receive values, so INTENT(IN) gives 3994 for
    // either. A coindexed EVENT or STAT passes the trial and is refused on the final check, unlike
    // in MOVE_ALLOC, where a coindexed argument already fails the trial.
    expect_rows({
        {"valid", [&] { return Actuals{event(), var(CD_INTEGER4)}; }, 1, 1, {}},
        {"with STAT", [&] { return Actuals{event(), var(CD_INTEGER8), {"STAT", var(CD_INTEGER2)}}; }, 1, 1, {}},
        {"an INTEGER EVENT", [&] { return Actuals{var(CD_INTEGER4), var(CD_INTEGER4)}; }, 0, 0, {3896}},
        {"no COUNT", [&] { return Actuals{event()}; }, 0, 0, {3892}},
        {"COUNT INTENT(IN)", [&] { return Actuals{event(), var(CD_INTEGER4, 1)}; }, 0, 0, {3994}},
        {"COUNT of two bytes", [&] { return Actuals{event(), var(CD_INTEGER2)}; }, 0, 0, {5444}},
        {"STAT INTENT(IN)", [&] { return Actuals{event(), var(CD_INTEGER4), var(CD_INTEGER4, 1)}; }, 0, 0, {3994}},
        {"STAT of one byte", [&] { return Actuals{event(), var(CD_INTEGER4), {"STAT", var(CD_INTEGER1)}}; }, 0, 0, {5147}},
        {"EVENT coindexed", [&] { return Actuals{event(NODE_FLAG_COINDEXED), var(CD_INTEGER4)}; }, 1, 0, {5173}},
        {"STAT coindexed", [&] { return Actuals{event(), var(CD_INTEGER4), var(CD_INTEGER4, 0, NODE_FLAG_COINDEXED)}; }, 1, 0, {5173}},
        {"no argument", [&] { return Actuals{}; }, 0, 0, {5308}},
    });
}

}  // namespace
