// The dispatcher's cases of FAILED_IMAGES, STOPPED_IMAGES, IMAGE_STATUS,
// GET_TEAM and TEAM_NUMBER, evaluated through evaluate_intrinsic_function on
// a trial and on the final evaluation, in an external subroutine's unit
// over a library directory: the checks of IMAGE and TEAM, GET_TEAM loading
// ISO_FORTRAN_ENV from the library directory when TEAM_TYPE is first
// needed (and refusing a module that does not define it), and TEAM_NUMBER
// telling a user's type named TEAM_TYPE from the intrinsic module's.  None
// of them is ever folded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "core/string_table.h"
#include "death_test.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "reader/info_reader.h"
#include "types/kinds.h"
#include "types/shape_store.h"

namespace {

using intrinsic_fixture::shape_of;
using intrinsic_reference::Actual;
using intrinsic_reference::flagged;
using intrinsic_reference::variable;
using symbol_fixtures::recorded;

// Forwards to the shared builder under the bare name. Every call makes a new node, which the row
// functions below count on because evaluation types the node in place.
Inode reference(const char *name, std::initializer_list<Actual> actuals)
{
    return intrinsic_reference::reference(name, actuals);
}

// The context is always EXPR_ORDINARY; only the final flag differs between the runs of a row.
int32_t evaluate(Inode ref, int32_t final_flag) { return intrinsic_reference::evaluate(ref, EXPR_ORDINARY, final_flag); }

Inode I(int64_t v) { return fold_driver::int_scalar(CD_INTEGER4, v); }

// The numbers of the recorded messages in the order they were issued, so that one comparison
// checks how many there were and which.
std::vector<int> numbers()
{
    std::vector<int> n;
    for (const auto &r : recorded()) n.push_back(r.number);
    return n;
}

// Fixture for references evaluated inside an external subroutine, whose scope is unit. It adds a
// cleared argument table, a way to provide a module file, and helpers that build TEAM arguments
// and collect the outcome of one evaluation.
class TeamsCases : public intrinsic_fixture::Subroutine_unit {
protected:
    void SetUp() override
    {
        Subroutine_unit::SetUp();
        // Arguments matched for an earlier reference must not be visible to the checks of this
        // test; both tables are cleared in full, after the base set-up.
        std::memset(arg, 0, sizeof arg);
        std::memset(arg_present, 0, sizeof arg_present);
    }
    // An ISO_FORTRAN_ENV information file in the library directory lib
    // defining the derived type of the name, and the reader started on a
    // program that has not used it: nothing is loaded yet.
    void library_module(const std::string &type)
    {
        // The path is relative, so lib is made in the current directory. An ASSERT in a helper
        // leaves only the helper: the calling test goes on, and its own assertions have to catch a
        // failed set-up.
        ASSERT_EQ(std::system("mkdir -p lib"), 0);
        library_path = "lib";
        write("first.g90", "VN 0 0 4 0 0 0\nEND\n");
        // Starts the reader on the small program file written just above, which uses no module.
        // The type therefore remains unknown until an intrinsic asks for it.
        ASSERT_EQ(read_stab("first.f90", 0), 1);
        // The type name is the only variable part: with TEAM_TYPE the load supplies what GET_TEAM
        // needs, and with another name the module can be read but the type is still missing.
        write("lib/iso_fortran_env.mod", "VN 0 0 4 0 0 0\nMODULE ISO_FORTRAN_ENV,1,1,0\n"
                                         "FILE 0,iso_fortran_env_src.f90\n"
                                         "TYPE " + type + " 0 0 0 8\n"
                                         "  HANDLE  0 0 0 0 0 0 0 0  1 8 e 0 0 0 0 0 0 0 0 0\n"
                                         "ENDTYPE\nENDMOD\n");
        // Set after the reader has run, so that the references are evaluated in the subroutine's
        // scope whatever the reading left behind.
        current_scope = unit;
    }
    // A variable of the derived type (a Symptr), with the shape.
    static Inode of_type(uint32_t type, Shapeptr shape = 0)
    {
        Inode n = variable(CD_INTEGER4, shape);
        tree_node(n)->type = type;
        tree_node(n)->cdtype = type;
        tree_node(n)->kind = 0;
        return n;
    }
    // Evaluates with each final flag: the answers and message numbers.
    struct Outcome {
        int32_t result;
        std::vector<int> messages;
    };
    // One evaluation with one final flag. The message list is emptied first, so the numbers
    // returned belong to this reference alone. A caller that wants to look at the node afterwards
    // passes out.
    static Outcome run(const std::function<Inode()> &make, int32_t final_flag, Inode *out = nullptr)
    {
        recorded().clear();
        Inode r = make();
        const int32_t result = evaluate(r, final_flag);
        if (out) *out = r;
        // EXPECT and not ASSERT, because a function that returns a value cannot use gtest's fatal
        // assertions. Every call thereby also checks that the reference was not folded.
        EXPECT_FALSE(tree_node(r)->flags & NODE_FLAG_CONSTANT);
        return {result, numbers()};
    }
};

// One reference and its expected outcome, from which run_rows derives the expectations for both
// evaluations.
struct Check_row {
    const char *what;
    std::function<Inode()> make;
    // The message expected when the reference is refused; a row expects at most one.
    int number;      // 0: valid
    bool always;     // reported on a trial too
};

// Evaluates every row as a trial and finally, and distinguishes three outcomes: valid on both,
// reported with an Error, or silent because the evaluation is a trial and the check reports only
// finally.
void run_rows(const std::vector<Check_row> &rows)
{
    for (const Check_row &row : rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            recorded().clear();
            Inode r = row.make();
            const int32_t result = evaluate(r, final_flag);
            EXPECT_FALSE(tree_node(r)->flags & NODE_FLAG_CONSTANT);
            if (row.number == 0) {
                EXPECT_EQ(result, 1);
                // The streamed text is evaluated only when the check fails, that is when there is
                // a first message to index.
                EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
            } else if (final_flag == 1 || row.always) {
                EXPECT_EQ(result, 0);
                // Guards the index on the next line. When it fails it ends run_rows, so the
                // remaining rows are not run.
                ASSERT_EQ(numbers(), std::vector<int>{row.number});
                EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
            } else {
                // A trial of IMAGE_STATUS does not look at IMAGE's value.
                EXPECT_EQ(result, row.number == 5239 ? 1 : 0);
                EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// IMAGE_STATUS, FAILED_IMAGES and STOPPED_IMAGES.

TEST_F(TeamsCases, ImageStatusChecksAndTyping)
{
    // The type must be known before the rows are built: TEAM is checked against team_type_symptr,
    // and the rows make their valid TEAM from the same value.
    load_fortran_env_type("TEAM_TYPE");
    ASSERT_NE(team_type_symptr, 0u);
    const uint32_t team = team_type_symptr;
    // The rows for an array and for a procedure use the right type, so that only the rank or the
    // procedure flag can cause the message. The lambdas copy team, so they do not depend on the
    // local variable.
    run_rows({
        {"IMAGE 3", [] { return reference("IMAGE_STATUS", {I(3)}); }, 0, false},
        {"IMAGE not constant", [] { return reference("IMAGE_STATUS", {variable(CD_INTEGER4)}); }, 0, false},
        {"IMAGE 0", [] { return reference("IMAGE_STATUS", {I(0)}); }, 5239, false},
        {"IMAGE -1", [] { return reference("IMAGE_STATUS", {I(-1)}); }, 5239, false},
        {"TEAM of TEAM_TYPE", [=] { return reference("IMAGE_STATUS", {I(1), {"TEAM", of_type(team)}}); }, 0, false},
        {"TEAM of INTEGER", [] { return reference("IMAGE_STATUS", {I(1), {"TEAM", variable(CD_INTEGER4)}}); }, 5236,
         false},
        {"TEAM an array", [=] { return reference("IMAGE_STATUS", {I(1), {"TEAM", of_type(team, mkvshape(2))}}); },
         3951, false},
        {"TEAM a procedure",
         [=] {
             return reference("IMAGE_STATUS", {I(1), {"TEAM", flagged(of_type(team), NODE_FLAG_PROCEDURE)}});
         },
         3874, false},
    });

    // run_rows compares numbers only; from here on the wording is checked, including the offending
    // value printed in the message.
    recorded().clear();
    Inode r = reference("IMAGE_STATUS", {I(-1)});
    EXPECT_EQ(evaluate(r, 1), 0);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NE(recorded()[0].line.find("Invalid value (-1) for IMAGE argument to intrinsic IMAGE_STATUS"),
              std::string::npos)
        << recorded()[0].line;

    recorded().clear();
    // The message must name the type that was passed as well as the one required, which takes two
    // searches in the same line.
    r = reference("IMAGE_STATUS", {I(1), {"TEAM", fold_driver::real_scalar(1.0f)}});
    EXPECT_EQ(evaluate(r, 1), 0);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NE(recorded()[0].line.find("TEAM to intrinsic IMAGE_STATUS is of type REAL"), std::string::npos)
        << recorded()[0].line;
    EXPECT_NE(recorded()[0].line.find("instead of TEAM_TYPE"), std::string::npos) << recorded()[0].line;

    // Default INTEGER, shaped like IMAGE.
    for (int32_t final_flag : {0, 1}) {
        // A scalar and a (2,5) array, to show that the reference is elemental in IMAGE.
        for (Shapeptr shape : {Shapeptr(0), shape_of({2, 5})}) {
            // IMAGE is INTEGER(8) on purpose: a result that took its kind from the argument would
            // fail the default INTEGER checks below.
            Inode ref = reference("IMAGE_STATUS", {variable(CD_INTEGER8, shape)});
            ASSERT_EQ(evaluate(ref, final_flag), 1);
            const Tree_node *t = tree_node(ref);
            EXPECT_EQ(t->cdtype, uint32_t(default_integer));
            EXPECT_EQ(t->type, uint32_t(DT_INTEGER));
            EXPECT_EQ(t->kind, uint32_t(default_integer_kind));
            EXPECT_EQ(t->rank, shape ? 2u : 0u);
            // Compares the shape handle itself and not just the extents, so the result has to
            // carry the very shape of IMAGE.
            EXPECT_EQ(t->shape, shape);
        }
    }
}

TEST_F(TeamsCases, ImageStatusTeamWhileTeamTypeIsUnknown)
{
    // Without ISO_FORTRAN_ENV loaded, any TEAM fails the type check and the
    // module is not loaded (no library directory exists to load it from).
    ASSERT_EQ(team_type_symptr, 0u);
    // A type of the right name in the subroutine's own scope. The name alone must not satisfy the
    // check while the intrinsic type is unknown.
    Symbol *t = symbol_fixtures::sym("TEAM_TYPE", S_TYPE, unit);
    for (int32_t final_flag : {0, 1}) {
        Outcome o = run([&] { return reference("IMAGE_STATUS", {I(1), {"TEAM", of_type(find_symptr(t))}}); },
                        final_flag);
        EXPECT_EQ(o.result, 0);
        // Refused on both evaluations, with the message only on the final one.
        EXPECT_EQ(o.messages, final_flag ? std::vector<int>{5236} : std::vector<int>{});
    }
    // Still zero after both evaluations: checking a TEAM argument did not bring the type in.
    EXPECT_EQ(team_type_symptr, 0u);
}

// Neither intrinsic needs an argument, so these checks are mostly about the type and shape of the
// result, which have to be the same on a trial and finally.
TEST_F(TeamsCases, FailedAndStoppedImagesTypedByTheirChecker)
{
    for (const char *name : {"FAILED_IMAGES", "STOPPED_IMAGES"}) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(name) + " final " + std::to_string(final_flag));
            Inode r = 0;
            Outcome o = run([&] { return reference(name, {}); }, final_flag, &r);
            EXPECT_EQ(o.result, 1);
            EXPECT_EQ(tree_node(r)->cdtype, uint32_t(default_integer));
            EXPECT_EQ(tree_node(r)->rank, 1u);
            // The extent is -1, not known: how many images have failed or stopped is settled only
            // when the program runs.
            EXPECT_EQ(extent_intrinsic(tree_node(r)->shape, 1), -1);

            // KIND selects the kind of the result, so 8 replaces default INTEGER with INTEGER(8)
            // while the rank stays one.
            o = run([&] { return reference(name, {{"KIND", I(8)}}); }, final_flag, &r);
            EXPECT_EQ(o.result, 1);
            EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER8));
            EXPECT_EQ(tree_node(r)->rank, 1u);

            // The node is not examined here, so no out is passed. TEAM goes through the type check
            // with the same 5236 as in IMAGE_STATUS.
            o = run([&] { return reference(name, {{"TEAM", variable(CD_INTEGER4)}}); }, final_flag);
            EXPECT_EQ(o.result, 0);
            EXPECT_EQ(o.messages, final_flag ? std::vector<int>{5236} : std::vector<int>{});
        }
    }
}

// ---------------------------------------------------------------------------
// GET_TEAM.

// The reader's loader with each module load counted.
const Information_loader *reader_loader = nullptr;
// Shared by the file, so a test that counts must set it to zero first.
int module_loads = 0;
// Stands in for the reader's module function: it counts and checks the request, then passes it on,
// so the module really is loaded. reader_loader has to be set before the first call.
void counted_module_load(Stringptr name, int nature)
{
    ++module_loads;
    EXPECT_EQ(name, name_iso_fortran_env);
    EXPECT_EQ(nature, 1) << "the library directory only";
    reader_loader->module(name, nature);
}
// Only the module entry is provided and the other is null, so this loader suits a test in which
// nothing but modules is loaded.
const Information_loader counting_loader = {counted_module_load, nullptr};

TEST_F(TeamsCases, GetTeamLoadsTheModuleOnceWhenTheTypeIsFirstNeeded)
{
    library_module("TEAM_TYPE");
    ASSERT_EQ(team_type_symptr, 0u);
    // The call hands back the loader it replaces, which is needed both to forward the loads and to
    // restore it at the end. It comes after library_module, which starts the reader; the ASSERT
    // confirms that there was a loader to forward to.
    reader_loader = set_information_loader(&counting_loader);
    ASSERT_NE(reader_loader, nullptr);
    module_loads = 0;
    // The trial comes first, so it is the trial that has to load the module. The file is then
    // removed, and the final evaluation can succeed only from the type already known.
    for (int32_t final_flag : {0, 1}) {
        Inode r = 0;
        Outcome o = run([] { return reference("GET_TEAM", {}); }, final_flag, &r);
        EXPECT_EQ(o.result, 1);
        EXPECT_TRUE(o.messages.empty());
        ASSERT_NE(team_type_symptr, 0u);
        // The result is typed with the symbol the load supplied, in both fields, just as of_type
        // builds its variables.
        EXPECT_EQ(tree_node(r)->type, team_type_symptr);
        EXPECT_EQ(tree_node(r)->cdtype, team_type_symptr);
        // Known now: the module file is not read again.
        std::remove("lib/iso_fortran_env.mod");
    }
    Inode r = 0;
    Outcome o = run([] { return reference("GET_TEAM", {{"LEVEL", I(-2)}}); }, 1, &r);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(tree_node(r)->type, team_type_symptr);
    // One load for three evaluations: the trial, the final one and the reference with LEVEL.
    EXPECT_EQ(module_loads, 1);
    // Puts the reader's own loader back, so that later loads in this process are not counted or
    // checked here.
    set_information_loader(reader_loader);
}

TEST_F(TeamsCases, GetTeamLevelChecks)
{
    // Loaded beforehand, so that the rows exercise the checks of LEVEL and not the loading of the
    // module.
    load_fortran_env_type("TEAM_TYPE");
    ASSERT_NE(team_type_symptr, 0u);
    // The constants -1, -2 and -3 are accepted, and 0 and -4 lie just outside them on either side.
    // Those two are refused on a trial too, unlike the value of IMAGE. The array holds the
    // acceptable value -1, so only its rank can be the cause of 3951. LEVEL is given both by
    // keyword and by position.
    run_rows({
        {"LEVEL=-1", [] { return reference("GET_TEAM", {{"LEVEL", I(-1)}}); }, 0, false},
        {"LEVEL -2", [] { return reference("GET_TEAM", {I(-2)}); }, 0, false},
        {"LEVEL -3", [] { return reference("GET_TEAM", {I(-3)}); }, 0, false},
        {"LEVEL not constant", [] { return reference("GET_TEAM", {variable(CD_INTEGER4)}); }, 0, false},
        {"LEVEL 0", [] { return reference("GET_TEAM", {I(0)}); }, 5239, true},
        {"LEVEL -4", [] { return reference("GET_TEAM", {I(-4)}); }, 5239, true},
        {"LEVEL an array", [] { return reference("GET_TEAM", {fold_driver::array<int32_t>(CD_INTEGER4, {-1})}); },
         3951, false},
        {"LEVEL a procedure", [] { return reference("GET_TEAM", {flagged(variable(CD_INTEGER4), NODE_FLAG_PROCEDURE)}); },
         3874, false},
    });
    recorded().clear();
    // Evaluated as a trial, since this message does not wait for the final evaluation.
    EXPECT_EQ(evaluate(reference("GET_TEAM", {I(0)}), 0), 0);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NE(recorded()[0].line.find("Invalid value (0) for LEVEL argument to intrinsic GET_TEAM"),
              std::string::npos)
        << recorded()[0].line;
}

// A module that does not define TEAM_TYPE leaves the reference invalid with
// an Error naming both, instead of a reference of no type.
TEST_F(TeamsCases, GetTeamAfterALoadWithoutTeamType)
{
    // The module exists and can be read, but it defines only EVENT_TYPE.
    library_module("EVENT_TYPE");
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag);
        Inode r = 0;
        Outcome o = run([] { return reference("GET_TEAM", {}); }, final_flag, &r);
        EXPECT_EQ(o.result, 0);
        // The load must leave the type unknown, which is what makes the reference invalid on both
        // evaluations.
        EXPECT_EQ(team_type_symptr, 0u);
        if (final_flag) {
            // Exactly one message is expected; the two searches below then find the module and the
            // type in that same line.
            ASSERT_EQ(recorded().size(), 1u);
            EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
            EXPECT_NE(recorded()[0].line.find("ISO_FORTRAN_ENV"), std::string::npos) << recorded()[0].line;
            EXPECT_NE(recorded()[0].line.find("TEAM_TYPE"), std::string::npos) << recorded()[0].line;
        } else {
            EXPECT_TRUE(o.messages.empty());
        }
    }
}

// The same preparation as library_module but without writing the module file, so the load has
// nothing to open.
TEST_F(TeamsCases, GetTeamWithoutTheModuleFileIsFatal)
{
    ASSERT_EQ(std::system("mkdir -p lib"), 0);
    library_path = "lib";
    write("first.g90", "VN 0 0 4 0 0 0\nEND\n");
    ASSERT_EQ(read_stab("first.f90", 0), 1);
    current_scope = unit;
    // The death test matches what the child process writes to standard error, so the messages have
    // to be sent there for the text to be seen.
    message_stream = stderr;  // the child's standard error is read
    // A trial is enough to show it: a missing module file ends the program even when ordinary
    // errors would be kept quiet. The macro runs the statement in a child process, so the test
    // program itself survives.
    EXPECT_FATAL(evaluate(reference("GET_TEAM", {}), 0), "Cannot find module ISO_FORTRAN_ENV");
}

// ---------------------------------------------------------------------------
// TEAM_NUMBER.

TEST_F(TeamsCases, TeamNumberChecks)
{
    load_fortran_env_type("TEAM_TYPE");
    ASSERT_NE(team_type_symptr, 0u);
    const uint32_t team = team_type_symptr;
    // A second type with the same name but a symbol of its own, declared in the subroutine. It is
    // accepted or refused by its Symptr, so the two can be told apart although they are spelled
    // alike.
    Symbol *user = symbol_fixtures::sym("TEAM_TYPE", S_TYPE, unit);
    const uint32_t user_team = find_symptr(user);
    // The valid row and the user's type differ only in the symbol passed to of_type, so 5236 in
    // the last row cannot come from anything else.
    run_rows({
        {"no TEAM", [] { return reference("TEAM_NUMBER", {}); }, 0, false},
        {"TEAM of TEAM_TYPE", [=] { return reference("TEAM_NUMBER", {of_type(team)}); }, 0, false},
        {"TEAM an array", [=] { return reference("TEAM_NUMBER", {of_type(team, mkvshape(3))}); }, 3951, false},
        {"TEAM of INTEGER", [] { return reference("TEAM_NUMBER", {{"TEAM", variable(CD_INTEGER4)}}); }, 5236,
         false},
        {"TEAM of a user's TEAM_TYPE", [=] { return reference("TEAM_NUMBER", {of_type(user_team)}); }, 5236, false},
    });

    // Typed as the caller typed it: default INTEGER scalar.
    Inode r = reference("TEAM_NUMBER", {of_type(team)});
    ASSERT_EQ(evaluate(r, 1), 1);
    EXPECT_EQ(tree_node(r)->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(tree_node(r)->rank, 0u);

    // The argument to pass, the type name expected straight after "is of type", and the closing
    // part that names the required type.
    struct Text_row {
        std::function<Inode()> make;
        std::string found, expected;
    };
    // An INTEGER is contrasted with plain TEAM_TYPE. For the user's type that would read as
    // TEAM_TYPE instead of TEAM_TYPE, so both names are expected with their scope in front, SUB
    // and ISO_FORTRAN_ENV.
    for (const Text_row &row : std::vector<Text_row>{
             {[] { return variable(CD_INTEGER4); }, "INTEGER", " instead of TEAM_TYPE"},
             {[=] { return of_type(user_team); }, "SUB:TEAM_TYPE", " instead of ISO_FORTRAN_ENV:TEAM_TYPE"},
         }) {
        recorded().clear();
        EXPECT_EQ(evaluate(reference("TEAM_NUMBER", {row.make()}), 1), 0);
        ASSERT_EQ(recorded().size(), 1u);
        // Refers to the recorded message without copying it, so it is valid only until the list is
        // cleared at the start of the next pass.
        const std::string &line = recorded()[0].line;
        EXPECT_NE(line.find("Argument TEAM to intrinsic TEAM_NUMBER is of type " + row.found), std::string::npos)
            << line;
        EXPECT_NE(line.find(row.expected), std::string::npos) << line;
    }
}

}  // namespace
