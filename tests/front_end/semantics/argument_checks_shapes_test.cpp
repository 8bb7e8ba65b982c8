// The argument checks of rank, shape and size through check_argument's
// checks: assumed rank (C_SIZEOF's assumed-size arrays among them), scalars
// and arrays, rank of assumed-shape, ALLOCATABLE and POINTER dummies,
// coarray dummies, an actual too small for an explicit-shape dummy,
// element sequences, length type parameters and scalar CHARACTER actuals
// for arrays.  Each case gives the messages, the result and the check the
// pair ended at (0: every check passed it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/string_table.h"
#include "death_test.h"
#include "argument_pair_fixture.h"
#include "interface_fixture.h"
#include "semantics/argument_association.h"
#include "semantics/argument_checks.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"
#include "symbols/known_codes.h"
#include "types/shape_store.h"

using namespace interface_fixture;
using argument_pair_fixture::element;
using argument_pair_fixture::explicit_bounds;
using argument_pair_fixture::named;
using argument_pair_fixture::shape;
using argument_pair_fixture::whole;
using expr_builder::daughter;
using expr_builder::set_attributes;
using semantics_fixture::array_spec;
using semantics_fixture::build;
using semantics_fixture::entity;
using semantics_fixture::evaluated;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

using argument_pair_fixture::Extents;
// These flags go on an expression node, apart from the ATTR_ bits of a symbol. A row such as
// whole(e2, ALLOC) makes the actual ALLOCATABLE through its node although the symbol E2 has no
// such attribute.
constexpr uint32_t PTR = NODE_FLAG_POINTER, ALLOC = NODE_FLAG_ALLOCATABLE;
// Held in 64 bits for the arithmetic, yet small enough for the int32_t length fields it is cast
// to. With two extents of 2**17 it gives 2**34 * 2**30 = 2**64 characters, the first count that
// wraps to 0.
constexpr int64_t TWO_30 = int64_t(1) << 30;

// One row of a table. The symbols and nodes of all rows are built while the table is initialised,
// before the first pair is checked, so a row must not rely on the checks of an earlier one.
struct Case {
    const char *what;
    Symbol *dummy;
    Inode actual;
    std::vector<int> messages;
    // 1 when the pair is accepted, 0 when a check refused it. This is not the same as having no
    // messages: 4173, 5302 and 5303 are recorded for pairs whose result is still 1.
    int result;
    int32_t ended_at;
    // Comes last with a default so that a row for an ordinary procedure can leave it out.
    int code = 0;  // the referenced procedure's intrinsic-module code
};

// Every test builds its dummies on the one procedure F, pairs each with an actual, and sends the
// pair either through the whole sequence of checks (run, run_cases, line_of) or through a single
// check (one). Messages collect in the shared recorded() list, so the helpers that compare
// messages empty it before they run a pair.
class ShapeChecks : public argument_pair_fixture::Pair_checks {
protected:
    void SetUp() override
    {
        Pair_checks::SetUp();
        f = procedure("F", {});
    }
    // The list cells the tests made: F's dummy list and the parameter
    // lists of the types.
    void TearDown() override
    {
        // The cells are reached through F and the type symbols, so they are released while those
        // symbols can still be read, ahead of the inherited tear-down.
        free_cells(f->proc.dummies);
        for (Symbol *t : parameterised) free_cells(t->dt.type_params);
        Interfaces::TearDown();
    }
    // Walks a singly linked list and frees its cells but not the symbols they refer to. A null
    // list does nothing. The cells must come from malloc or its relatives, since std::free
    // releases them.
    static void free_cells(Symbol_cell *c)
    {
        while (c != nullptr) {
            // The link is read before the cell is freed, because the cell may not be touched
            // afterwards.
            Symbol_cell *next = c->next;
            std::free(c);
            c = next;
        }
    }

    // A dummy of F; with extents an explicit-shape array.
    Symbol *dummy(const Dummy &d, const Extents &extents = {})
    {
        // Each call adds another dummy to F, even when the name K is used again. With no extents
        // the rank stays as the Dummy gives it, which is how integer("K", -1) reaches the
        // assumed-rank cases.
        Symbol *s = add_dummy(f, d);
        if (!extents.empty()) explicit_bounds(s, extents);
        return s;
    }
    // For the shapes that are described by a kind and a rank rather than by extents: assumed
    // shape, assumed size and deferred shape.
    Symbol *dummy(const Dummy &d, int rank, uint8_t shape_kind)
    {
        Symbol *s = add_dummy(f, d);
        array_spec(s, rank, shape_kind);
        return s;
    }
    Symbol *character_dummy(int32_t len, const Extents &extents)
    {
        Symbol *s = dummy(character("K"), extents);
        // The length is stored as given, so LEN_ASSUMED can be passed for CHARACTER(*) as well as
        // a plain count.
        s->len = len;
        return s;
    }

    // A variable of the current scope: an explicit-shape array with
    // extents, or an array of the shape kind and rank.
    static Symbol *variable(const std::string &name, uint32_t type = DT_INTEGER, uint32_t cdtype = CD_INTEGER4,
                            int32_t len = 0)
    {
        Symbol *s = entity(name, S_VARIABLE, type, cdtype);
        // Not always a count: the tests pass -4 here for a CHARACTER length that is not known.
        s->len = len;
        return s;
    }
    // An extent of -1 stands for a bound that is not constant, which leaves the size of the array
    // unknown to the size checks. An extent of 0 is a real, empty dimension.
    static Symbol *array(const std::string &name, const Extents &extents, uint32_t type = DT_INTEGER,
                         uint32_t cdtype = CD_INTEGER4, int32_t len = 0)
    {
        Symbol *s = variable(name, type, cdtype, len);
        explicit_bounds(s, extents);
        return s;
    }
    static Symbol *shaped_array(const std::string &name, int rank, uint8_t shape_kind, uint32_t type = DT_INTEGER,
                         uint32_t cdtype = CD_INTEGER4, int32_t len = 0)
    {
        Symbol *s = variable(name, type, cdtype, len);
        array_spec(s, rank, shape_kind);
        return s;
    }

    // A node the messages cannot show, typed as given.
    static Inode undescribable(uint32_t type, uint32_t cdtype, uint32_t rank = 0, uint32_t flags = 0)
    {
        Inode n = PT_create(N_STRUCTURE_CONSTRUCTOR, 0);
        // Any nonzero rank gets the same shape of a single unknown extent, which suits the ranks 0
        // and 1 used here. A scalar has no shape handle at all.
        set_attributes(n, {cdtype, type, 0, 0, rank, rank ? shape({-1}) : 0, flags});
        return n;
    }

    // The result alone cannot tell which check refused a pair, so the row it ended at is returned
    // with it.
    struct Ran {
        int result;
        int32_t ended_at;
    };
    // Runs the whole sequence on a fresh pair. The pair has to be filled in and classified before
    // the checks see it. Unlike one(), this leaves the argument lengths to run_argument_checks.
    Ran run(Symbol *d, Inode actual, int code = 0)
    {
        Argument_pair pair;
        // Fixed at 1 however many dummies F has gathered by then, which is why every expected line
        // says "(no. 1)".
        pair.position = 1;
        pair.dummy = d;
        pair.actual = actual;
        // Stays F even when a module procedure code is given. The C_SIZEOF line expected in
        // AssumedRank therefore does not take its procedure name from here.
        pair.function_name = S("F");
        pair.module_procedure_code = code;
        classify_argument_pair(&pair);
        int result = run_argument_checks(&pair);
        return {result, pair.ended_at};
    }
    // One check on its own, for the answer it gives.
    Check_outcome one(Check_outcome (*check)(Argument_pair &), Symbol *d, Inode actual, int code = 0)
    {
        Argument_pair pair;
        pair.position = 1;
        pair.dummy = d;
        pair.actual = actual;
        pair.function_name = S("F");
        pair.module_procedure_code = code;
        classify_argument_pair(&pair);
        // Calling a check directly bypasses run_argument_checks, so the lengths have to be set by
        // hand after the classification and before the check reads the pair.
        set_argument_lengths(&pair);
        return check(pair);
    }

    // Each row is judged by itself, and a mismatch does not stop the rows after it, because only
    // EXPECT macros are used. The row's description is attached to each failure, since the source
    // line is the same for all of them.
    void run_cases(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            // Without this the messages of earlier rows would be counted for this one.
            recorded().clear();
            Ran r = run(c.dummy, c.actual, c.code);
            // Compares the full list in order, so an additional or repeated message fails the row
            // as well as a missing one.
            EXPECT_EQ(numbers(), c.messages) << c.what;
            EXPECT_EQ(r.result, c.result) << c.what;
            EXPECT_EQ(r.ended_at, c.ended_at) << c.what;
            // 4173 is the one number expected as an extension. The others must be errors,
            // including 5302 and 5303, which leave the result at 1.
            for (const auto &m : recorded())
                EXPECT_EQ(m.msg_class, m.number == 4173 ? MC_EXTENSION_F2003 : MC_ERROR) << c.what << ": " << m.number;
        }
    }
    // The text of the latest message, or an empty string when there is none. A missing message
    // then fails the comparison instead of calling back() on an empty list.
    std::string line()
    {
        return recorded().empty() ? std::string() : recorded().back().line;
    }
    std::string line_of(Symbol *d, Inode actual, int code = 0)
    {
        // Clears first, so that a pair which gives no message yields an empty string and not the
        // line left by the previous pair.
        recorded().clear();
        run(d, actual, code);
        return line();
    }

    Symbol *f = nullptr;
    // A test that adds type parameters to a type must put the type here, or TearDown will not free
    // the parameter cells.
    std::vector<Symbol *> parameterised;
};

// Compares the resume row too. With the default of 0, a go_on answer that carried some row would
// not match.
bool answer_is(Check_outcome o, Check_answer a, int32_t row = 0) { return o.answer == a && o.resume_at == row; }

// ---------------------------------------------------------------------------
// Assumed rank.

TEST_F(ShapeChecks, AssumedRank)
{
    Symbol *sz = shaped_array("SZ", 1, SHAPE_ASSUMED_SIZE);
    Symbol *ar = shaped_array("AR", -1, SHAPE_ASSUMED_RANK);
    // The rank of -1 given at creation is replaced by RANK_ASSUMED, so the symbol carries the
    // assumed-rank marker itself.
    ar->ai->rank = RANK_ASSUMED;
    Symbol *v = variable("V");
    Symbol *cv = variable("CV", DT_CHARACTER, CD_CHARACTER);
    cv->len = 1;
    Symbol *e = array("E", {10});
    // The C-address argument takes only a TARGET or POINTER.
    Symbol *tar = shaped_array("TAR", -1, SHAPE_ASSUMED_RANK);
    tar->ai->rank = RANK_ASSUMED;
    tar->flags |= ATTR_TARGET;
    // Makes a new assumed-rank dummy for each call. CLASS(*) needs both the DT_CLASS_STAR type and
    // the EEATTR_CLASS flag; the TYPE(*) dummies of RankAndShape have the same type without the
    // flag.
    auto assumed_rank = [&](uint32_t eeflags = 0, uint32_t type = DT_INTEGER) {
        Dummy d = integer("K", -1);
        d.eeflags = eeflags;
        d.type = type;
        if (type == DT_CLASS_STAR) d.cdtype = CD_NONE;
        return dummy(d);
    };
    Inode ar_name = named(ar);
    // Rows that end at 9 are refused by the assumed-rank check itself. The same array SZ is
    // refused for C_SIZEOF and for CLASS(*) but accepted for a plain assumed-rank dummy, so the
    // refusal depends on the dummy and the procedure, not on the actual alone.
    const std::vector<Case> cases = {
        {"assumed-size array to C_SIZEOF", assumed_rank(), whole(sz), {5630}, 0, 9, KNOWN_C_SIZEOF},
        {"an element of it to C_SIZEOF", assumed_rank(), element("(elem SZ 3)", sz, {-1}), {}, 1, 0, KNOWN_C_SIZEOF},
        {"assumed-size array to another assumed-rank dummy", assumed_rank(), whole(sz), {}, 1, 0},
        {"assumed-size array to a CLASS(*) assumed-rank dummy", assumed_rank(EEATTR_CLASS, DT_CLASS_STAR), whole(sz),
         {5647}, 0, 9},
        // The scalar would be refused by the rank checks that follow, the
        // whole array by the size check.
        {"a scalar to an assumed-rank dummy", assumed_rank(), whole(v), {}, 1, 0},
        // A scalar CHARACTER is no sequence for an assumed-rank dummy.
        {"a CHARACTER scalar to an assumed-rank dummy", assumed_rank(0, DT_CHARACTER), whole(cv), {}, 1, 0},
        {"an assumed-rank actual to an assumed-rank dummy", assumed_rank(), ar_name, {}, 1, 0},
        {"assumed-rank actual to an explicit-shape dummy", dummy(integer("K"), {10}), named(ar), {5628}, 0, 9},
        {"assumed-rank actual to an assumed-shape dummy", dummy(integer("K"), 1, SHAPE_ASSUMED), named(ar), {5628},
         0, 9},
        {"assumed-rank actual to a scalar", dummy(integer("K")), named(ar), {5628}, 0, 9},
        {"assumed-rank actual to the C-address argument", dummy(with(integer("K"), 0, EEATTR_C_ADDRESS_ARGUMENT), {10}),
         named(tar), {}, 1, 0},
        {"a whole explicit-shape array to C_SIZEOF", assumed_rank(), whole(e), {}, 1, 0, KNOWN_C_SIZEOF},
    };
    run_cases(cases);

    EXPECT_EQ(line_of(assumed_rank(), whole(sz), KNOWN_C_SIZEOF),
              "Error: Assumed-size array SZ supplied for argument K (no. 1) of C_SIZEOF");
    // The actual is called an entity here and the dummy is named with its position, so both sides
    // of the mismatch can be found from the line.
    EXPECT_EQ(line_of(dummy(integer("K")), named(ar)),
              "Error: Assumed-rank entity AR passed to non-assumed-rank dummy K (no. 1) of F");

    // Both skips go on with the procedure and data checks.
    EXPECT_TRUE(answer_is(one(check_assumed_rank, assumed_rank(), whole(v)), Check_answer::resume, 13));
    // AR has no TARGET attribute, unlike the TAR of the table. That does not matter here because
    // only this one check runs. Resuming at 13 passes over rows 10 to 12, which judge rank,
    // coarrays and size.
    EXPECT_TRUE(answer_is(one(check_assumed_rank, dummy(with(integer("K"), 0, EEATTR_C_ADDRESS_ARGUMENT)), named(ar)),
                          Check_answer::resume, 13));
    // With assumed rank on neither side the check has nothing to say, and the rank checks after it
    // must still run.
    EXPECT_TRUE(answer_is(one(check_assumed_rank, dummy(integer("K")), whole(v)), Check_answer::go_on));
}

// ---------------------------------------------------------------------------
// Scalars and arrays, ranks.

TEST_F(ShapeChecks, RankAndShape)
{
    Symbol *v = variable("V");
    Symbol *cv = variable("CV", DT_CHARACTER, CD_CHARACTER, 4);
    // A CHARACTER scalar of kind 4. Its row expects 3581, while the default-kind CV is let through
    // to the extension message, so the exception for CHARACTER scalars depends on the kind.
    Symbol *uv = variable("UV", DT_CHARACTER, CD_UCS4, 4);
    uv->kind = 4;
    Symbol *e = array("E", {10});
    Symbol *e2 = array("E2", {2, 5});
    Symbol *te = array("TE", {10});
    te->flags |= ATTR_TARGET;
    // Elements of AS and PA may not stand for an array, since an assumed-shape or pointer array
    // need not be contiguous. CAS and CPA are their CHARACTER counterparts, for which an element
    // is accepted as a scalar CHARACTER.
    Symbol *as = shaped_array("AS", 1, SHAPE_ASSUMED);
    Symbol *pa = shaped_array("PA", 1, SHAPE_DEFERRED);
    pa->flags |= ATTR_POINTER;
    Symbol *cas = shaped_array("CAS", 1, SHAPE_ASSUMED, DT_CHARACTER, CD_CHARACTER, 1);
    Symbol *cpa = shaped_array("CPA", 1, SHAPE_DEFERRED, DT_CHARACTER, CD_CHARACTER, 1);
    cpa->flags |= ATTR_POINTER;
    Symbol *sz = shaped_array("SZ", 1, SHAPE_ASSUMED_SIZE);
    Symbol *type = semantics_fixture::derived_type("T");
    Symbol *comp = semantics_fixture::component(type, "C", DT_INTEGER);
    explicit_bounds(comp, {10});
    entity("X", S_VARIABLE, find_symptr(type), find_symptr(type));
    Inode x_c = build("(% X (elem C 1))");
    // The attributes are filled in by hand at two levels: the whole reference is a scalar INTEGER,
    // while the component C under the element node is a rank-1 array of 10. The check needs the
    // inner array to see that X%C(1) begins an element sequence.
    set_attributes(x_c, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, 0});
    set_attributes(daughter(daughter(x_c, 1), 0), {CD_INTEGER4, DT_INTEGER, 0, 0, 1, shape({10}), 0});
    // A scalar constant of 4 characters with no data type of its own. It is accepted for an array
    // although an INTEGER scalar is not.
    Inode hollerith = PT_create(N_HOLLERITH, 0);
    set_attributes(hollerith, {CD_NONE, DT_HOLLERITH, 0, 4, 0, 0, NODE_FLAG_CONSTANT});

    // TYPE(*) takes a scalar when the dummy is assumed-size but not when it has explicit shape, so
    // both forms have a row.
    Dummy type_star{"K", DT_CLASS_STAR, CD_NONE};
    Dummy ucs4 = character("K");
    ucs4.cdtype = CD_UCS4;
    ucs4.kind = 4;
    auto explicit10 = [&] { return dummy(integer("K"), {10}); };
    // The dummy's elements have length 1, so D(4) needs 4 characters, exactly what CV of length 4
    // supplies. A longer dummy would be refused for size and hide the rank result.
    auto character1 = [&](const Extents &x) { return character_dummy(1, x); };
    // All refusals here end at row 10. Rank must match for assumed-shape, ALLOCATABLE and POINTER
    // dummies, each with its own message, whereas an explicit-shape dummy takes E2(2,5) for K(10)
    // because only the count of elements matters there.
    const std::vector<Case> cases = {
        {"scalar to explicit shape", explicit10(), whole(v), {3581}, 0, 10},
        {"scalar to assumed size", dummy(integer("K"), 1, SHAPE_ASSUMED_SIZE), whole(v), {3581}, 0, 10},
        {"element to explicit shape", explicit10(), element("(elem E 1)", e, {10}), {}, 1, 0},
        {"component element to explicit shape", explicit10(), x_c, {}, 1, 0},
        {"Hollerith constant to explicit shape", dummy(integer("K"), {1}), hollerith, {}, 1, 0},
        // Then a scalar CHARACTER for an array, an extension.
        {"default CHARACTER scalar", character1({4}), whole(cv), {4173}, 1, 0},
        {"CHARACTER(KIND=4) scalar", dummy(ucs4, {4}), whole(uv), {3581}, 0, 10},
        {"any scalar to TYPE(*) assumed size", dummy(type_star, 1, SHAPE_ASSUMED_SIZE), whole(v), {}, 1, 0},
        {"any scalar to TYPE(*) explicit shape", dummy(type_star, {10}), whole(v), {3581}, 0, 10},
        {"element to assumed shape", dummy(integer("K"), 1, SHAPE_ASSUMED), element("(elem E 1)", e, {10}), {3581},
         0, 10},
        {"CHARACTER scalar to assumed shape", dummy(character("K"), 1, SHAPE_ASSUMED), whole(cv), {3581}, 0, 10},
        {"element of an assumed-shape array", explicit10(), element("(elem AS 1)", as, {-1}), {3583}, 0, 10},
        {"element of an array pointer", explicit10(), element("(elem PA 1)", pa, {-1}), {3582}, 0, 10},
        // Default CHARACTER elements of either are scalar CHARACTER actuals.
        {"CHARACTER element of an assumed-shape array", character1({1}), element("(elem CAS 1)", cas, {-1}),
         {4173}, 1, 0},
        {"CHARACTER element of an array pointer", character1({1}), element("(elem CPA 1)", cpa, {-1}), {4173}, 1, 0},
        {"array to scalar", dummy(integer("K")), whole(e), {3584}, 0, 10},
        {"array to an ELEMENTAL dummy", dummy(Dummy{"K", DT_INTEGER, CD_INTEGER4, 0, 0, EATTR_ELEMENTAL}), whole(e),
         {}, 1, 0},
        {"array to the FPTR argument", dummy(with(integer("K"), 0, EEATTR_FPTR_ARGUMENT)), whole(e), {}, 1, 0},
        {"array to an any-rank argument", dummy(with(integer("K"), 0, EEATTR_ANY_RANK_ARG)), whole(e), {}, 1, 0},
        {"array to the C-address argument", dummy(with(integer("K"), 0, EEATTR_C_ADDRESS_ARGUMENT)), whole(te), {}, 1,
         0},
        {"rank 2 to rank-1 assumed shape", dummy(integer("K"), 1, SHAPE_ASSUMED), whole(e2), {3585}, 0, 10},
        {"rank 2 to rank-2 assumed shape", dummy(integer("K"), 2, SHAPE_ASSUMED_VARIABLE), whole(e2), {}, 1, 0},
        {"rank 2 to rank-1 explicit shape", explicit10(), whole(e2), {}, 1, 0},
        {"rank 2 to rank-1 ALLOCATABLE", dummy(with(integer("K"), ATTR_ALLOCATABLE), 1, SHAPE_DEFERRED),
         whole(e2, ALLOC), {3588}, 0, 10},
        {"rank 2 to rank-1 POINTER", dummy(with(integer("K"), ATTR_POINTER), 1, SHAPE_DEFERRED), whole(e2, PTR),
         {3589}, 0, 10},
        {"assumed-size array to ELEMENTAL", dummy(Dummy{"K", DT_INTEGER, CD_INTEGER4, 0, 0, EATTR_ELEMENTAL}),
         whole(sz), {3586}, 0, 10},
        {"assumed-size array to assumed shape", dummy(integer("K"), 1, SHAPE_ASSUMED), whole(sz), {3587}, 0, 10},
        {"assumed-size array to assumed size", dummy(integer("K"), 1, SHAPE_ASSUMED_SIZE), whole(sz), {}, 1, 0},
    };
    run_cases(cases);

    // The message names the array AS and not the element that was written.
    EXPECT_EQ(line_of(explicit10(), element("(elem AS 1)", as, {-1})),
              "Error: Element of assumed-shape array AS supplied for array argument K (no. 1) of F");
    EXPECT_EQ(line_of(dummy(Dummy{"K", DT_INTEGER, CD_INTEGER4, 0, 0, EATTR_ELEMENTAL}), whole(sz)),
              "Error: Assumed-size array SZ is argument K (no. 1) of ELEMENTAL F");
}

// ---------------------------------------------------------------------------
// Array size.

TEST_F(ShapeChecks, ExplicitShapeTooSmall)
{
    auto ints = [&](const std::string &name, const Extents &x) { return whole(array(name, x)); };
    // The element length is a separate argument, because CHARACTER arrays are compared by total
    // characters and not by elements.
    auto chars = [&](const std::string &name, int32_t len, const Extents &x) {
        return whole(array(name, x, DT_CHARACTER, CD_CHARACTER, len));
    };
    Symbol *variable_bounds = array("VB", {-1});
    auto explicit10 = [&] { return dummy(integer("K"), {10}); };
    // A CHARACTER(LEN=2**30) dummy of 2**34 elements: 2**64 characters.
    Symbol *huge_dummy = character_dummy(int32_t(TWO_30), {int64_t(1) << 17, int64_t(1) << 17});
    // The actual must hold at least as much as the dummy. For CHARACTER that is length times
    // elements: 8 * 5 = 40 is enough for 4 * 10, while 8 * 4 = 32 is not, though both have fewer
    // elements than the dummy. When either side's size is unknown the pair passes. A product
    // wrapped to 0 would accept 10 characters for the huge dummy and refuse the huge actual.
    const std::vector<Case> cases = {
        {"5 elements for 10", explicit10(), ints("A5", {5}), {3590}, 0, 12},
        {"10 elements for 10", explicit10(), ints("A10", {10}), {}, 1, 0},
        {"2 by 5 for 10", explicit10(), ints("A25", {2, 5}), {}, 1, 0},
        {"2 by 4 for 10", explicit10(), ints("A24", {2, 4}), {3590}, 0, 12},
        {"0 elements for 1", dummy(integer("K"), {1}), ints("A0", {0}), {3590}, 0, 12},
        {"not a constant shape", explicit10(), whole(variable_bounds), {}, 1, 0},
        {"for a dummy of other bounds", dummy(integer("K"), {-1}), ints("A1", {1}), {}, 1, 0},
        {"for an assumed-size dummy", dummy(integer("K"), 1, SHAPE_ASSUMED_SIZE), ints("A2", {1}), {}, 1, 0},
        // CHARACTER*4 D(10) holds 40 characters.
        {"CHARACTER*8 of 5 for CHARACTER*4 of 10", character_dummy(4, {10}), chars("C85", 8, {5}), {}, 1, 0},
        {"CHARACTER*8 of 4 for CHARACTER*4 of 10", character_dummy(4, {10}), chars("C84", 8, {4}), {3590}, 0, 12},
        {"CHARACTER*40 of 1 for CHARACTER*4 of 10", character_dummy(4, {10}), chars("C401", 40, {1}), {}, 1, 0},
        {"CHARACTER(*) dummy", character_dummy(int32_t(LEN_ASSUMED), {10}), chars("C11", 1, {1}), {}, 1, 0},
        {"CHARACTER actual of a length not known", character_dummy(4, {10}), chars("CN", -4, {1}), {}, 1, 0},
        // The dummy's 2**64 characters wrap to 0 in 64 bits.
        {"10 characters for 2**64", huge_dummy, chars("C10", 1, {10}), {3590}, 0, 12},
        // So do the actual's: CHARACTER(LEN=2**30) of 2**34 elements.
        {"2**64 characters for 10", character_dummy(1, {10}),
         chars("CH", int32_t(TWO_30), {int64_t(1) << 17, int64_t(1) << 17}), {}, 1, 0},
    };
    run_cases(cases);
    EXPECT_EQ(line_of(explicit10(), ints("A6", {6})), "Error: Array supplied for dummy K (no. 1) of F too small");
}

// ---------------------------------------------------------------------------
// Coarray dummies.

TEST_F(ShapeChecks, CoarrayDummies)
{
    // Makes the symbol a coarray of corank 1. Used for dummies and for variables alike.
    auto coarray = [](Symbol *s) {
        s->coai = mk_codims(1, 0);
        s->coai->corank = 1;
        return s;
    };
    // Marks the expression node, which is separate from the symbol. A coarray actual in the table
    // is given its corank here, even when its variable was already made a coarray.
    auto co = [](Inode n) {
        tree_node(n)->corank = 1;
        return n;
    };
    Symbol *v = variable("V");
    Symbol *cv = coarray(variable("CV"));
    Symbol *vcv = coarray(variable("VCV"));
    vcv->eeflags |= EEATTR_VOLATILE;
    Symbol *ca = coarray(array("CA", {10}));
    // A type with a coarray component, a variable of it and a VOLATILE one.
    Symbol *type = semantics_fixture::derived_type("T");
    // The flag alone tells the checks about the component; no component is added to the type.
    type->dt.type_flags |= TF_COARRAY_COMPONENT;
    const uint32_t t = find_symptr(type);
    Symbol *obj = variable("OBJ", t, t);
    Symbol *vobj = variable("VOBJ", t, t);
    vobj->eeflags |= EEATTR_VOLATILE;
    Symbol *cobj = coarray(variable("COBJ", t, t));

    auto co_dummy = [&](Dummy d, const Extents &x = {}) { return coarray(dummy(d, x)); };
    auto co_array_dummy = [&](Dummy d, uint8_t kind) { return coarray(dummy(d, 1, kind)); };
    Dummy volatile_integer = with(integer("K"), 0, EEATTR_VOLATILE);
    Dummy of_t{"K", t, t};
    // a(1:10:2) and a(1:5) of the coarray.
    Inode every_other = evaluated(build("(section CA (triplet 1 10 2))"));
    set_attributes(every_other, {CD_INTEGER4, DT_INTEGER, 0, 0, 1, shape({5}), 0});
    set_attributes(daughter(every_other, 0), {CD_INTEGER4, DT_INTEGER, 0, 0, 1, shape({10}), 0});
    co(every_other);
    // Hands back the same node each time and does not build a new section.
    auto strided = [&] { return every_other; };
    // Also 5 elements of CA, but adjacent ones. The two sections differ in contiguity and not in
    // size, which separates the contiguity check from the size check.
    Inode first_five = evaluated(build("(section CA (triplet 1 5))"));
    set_attributes(first_five, {CD_INTEGER4, DT_INTEGER, 0, 0, 1, shape({5}), 0});
    set_attributes(daughter(first_five, 0), {CD_INTEGER4, DT_INTEGER, 0, 0, 1, shape({10}), 0});
    co(first_five);

    // VOLATILE must agree in both directions, for coarrays and for types with a coarray component.
    // Both sections are tried on a coarray K(10): the contiguous one is refused by the size check
    // at row 12, while the strided one gets 5302 and goes on to the end.
    const std::vector<Case> cases = {
        {"non-coarray for a coarray", co_dummy(integer("K")), whole(v), {5275}, 0, 11},
        {"undescribable non-coarray", co_dummy(integer("K")), undescribable(DT_INTEGER, CD_INTEGER4), {5276}, 0, 11},
        {"coarray for a coarray", co_dummy(integer("K")), co(whole(cv)), {}, 1, 0},
        {"non-volatile coarray for VOLATILE", co_dummy(volatile_integer), co(whole(cv)), {5277}, 0, 11},
        {"VOLATILE coarray for non-volatile", co_dummy(integer("K")), co(whole(vcv)), {5278}, 0, 11},
        {"VOLATILE coarray for VOLATILE", co_dummy(volatile_integer), co(whole(vcv)), {}, 1, 0},
        // Whether or not either side is a coarray.
        {"coarray component, non-volatile for VOLATILE", dummy(with(of_t, 0, EEATTR_VOLATILE)), whole(obj), {5438},
         0, 11},
        {"coarray component, VOLATILE for non-volatile", dummy(of_t), whole(vobj), {5439}, 0, 11},
        {"coarray component, a coarray actual", dummy(with(of_t, 0, EEATTR_VOLATILE)), co(whole(cobj)), {5438}, 0,
         11},
        {"coarray component, both VOLATILE", dummy(with(of_t, 0, EEATTR_VOLATILE)), whole(vobj), {}, 1, 0},
        // The message does not end the checks, and the size check is
        // skipped: 5 elements for 10 are not refused.
        {"strided section for an explicit-shape coarray", co_dummy(integer("K"), {10}), strided(), {5302}, 1, 0},
        {"contiguous section for an explicit-shape coarray", co_dummy(integer("K"), {5}), first_five, {}, 1, 0},
        {"too small contiguous section", co_dummy(integer("K"), {10}), first_five, {3590}, 0, 12},
        {"strided section for an assumed-shape coarray", co_array_dummy(integer("K"), SHAPE_ASSUMED), strided(), {}, 1,
         0},
        {"strided section for a CONTIGUOUS assumed-shape coarray",
         co_array_dummy(with(integer("K"), 0, EEATTR_CONTIGUOUS), SHAPE_ASSUMED_VARIABLE), strided(), {5302}, 1, 0},
        {"undescribable non-contiguous coarray", co_dummy(integer("K"), {10}),
         co(undescribable(DT_INTEGER, CD_INTEGER4, 1)), {5303}, 1, 0},
        {"whole coarray for an explicit-shape coarray", co_dummy(integer("K"), {10}), co(whole(ca)), {}, 1, 0},
    };
    run_cases(cases);

    EXPECT_EQ(line_of(co_dummy(integer("K")), whole(v)), "Error: Argument K (no. 1) of F is a coarray, but V is not a coarray");
    EXPECT_EQ(line_of(co_dummy(volatile_integer), co(whole(cv))),
              "Error: Argument K (no. 1) of F is a VOLATILE coarray, but CV is not VOLATILE");
    // The section is written back as Fortran source, stride included, so the line also covers how
    // the actual is described.
    EXPECT_EQ(line_of(co_dummy(integer("K"), {10}), strided()),
              "Error: Actual argument CA(1:10:2) for non-assumed-shape dummy coarray K (no. 1) of F is not simply "
              "contiguous");
    // Resuming at 13 is what skips the size check at row 12 after the contiguity message.
    EXPECT_TRUE(answer_is(one(check_coarray_dummy, co_dummy(integer("K"), {10}), strided()), Check_answer::resume, 13));

    // A non-coarray for an ALLOCATABLE coarray dummy is for the ALLOCATABLE
    // checks to judge.
    recorded().clear();
    // The same pair without ALLOCATABLE gives 5275 in the table, so this attribute alone keeps the
    // check silent.
    EXPECT_TRUE(answer_is(one(check_coarray_dummy, co_dummy(with(integer("K"), ATTR_ALLOCATABLE)), whole(v)),
                          Check_answer::go_on));
    EXPECT_TRUE(recorded().empty());
}

// ---------------------------------------------------------------------------
// Element sequences.

TEST_F(ShapeChecks, SequenceAssociation)
{
    Symbol *a = array("A", {10}, DT_REAL, CD_REAL4);
    Symbol *c = array("C", {10}, DT_CHARACTER, CD_CHARACTER, 4);
    // B(2:5, 3).
    Symbol *b = array("B", {4, 3}, DT_REAL, CD_REAL4);
    // Moves the first dimension from 1:4 to 2:5 and keeps its extent of 4, so the size stays 12.
    // The lower bound enters the offset: B(4,2) is (4 - 2) + (2 - 1) * 4 = 6 elements in, leaving
    // 6. Counting from 1 would leave 5 and wrongly refuse D(6).
    b->ai->dims[0].lower = 2;
    b->ai->dims[0].lower_kind = BOUND_CONSTANT;
    b->ai->dims[0].upper = 5;
    Symbol *vb = array("VB", {-1}, DT_REAL, CD_REAL4);
    Symbol *huge = array("H", {int64_t(1) << 17, int64_t(1) << 17}, DT_CHARACTER, CD_CHARACTER, int32_t(TWO_30));
    entity("I");
    Symbol *type = semantics_fixture::derived_type("T");
    Symbol *comp = semantics_fixture::component(type, "CC", DT_REAL, 0, 0, CD_REAL4);
    explicit_bounds(comp, {10});
    entity("X", S_VARIABLE, find_symptr(type), find_symptr(type));
    auto component_element = [&](const std::string &subscript) {
        Inode r = evaluated(build("(% X (elem CC " + subscript + "))"));
        set_attributes(r, {CD_REAL4, DT_REAL, 0, 0, 0, 0, 0});
        set_attributes(daughter(daughter(r, 1), 0), {CD_REAL4, DT_REAL, 0, 0, 1, shape({10}), 0});
        return r;
    };
    auto reals = [&](const Extents &x) { return dummy(real("K"), x); };
    // Sets attributes on three levels: the array C, its element of length 4, and the substring of
    // length 2. The actual is the substring, so its own length differs from that of the element
    // beneath it.
    auto substring = [&](const std::string &text) {
        Inode s = evaluated(build(text));
        Inode e = daughter(s, 0);
        set_attributes(daughter(e, 0), {CD_CHARACTER, DT_CHARACTER, 0, 4, 1, shape({10}), 0});
        set_attributes(e, {CD_CHARACTER, DT_CHARACTER, 0, 4, 0, 0, 0});
        set_attributes(s, {CD_CHARACTER, DT_CHARACTER, 0, 2, 0, 0, 0});
        return s;
    };
    // What counts is the storage from the element to the end of its array: A(5) leaves 10 - 4 = 6
    // elements, enough for D(6) but not for D(10). These refusals end at row 28, not at row 12
    // where whole arrays are judged. With a variable subscript the start is unknown, so the most
    // favourable one, the first element, is assumed.
    const std::vector<Case> cases = {
        {"A(5) for D(10)", reals({10}), element("(elem A 5)", a, {10}), {3590}, 0, 28},
        {"A(1) for D(10)", reals({10}), element("(elem A 1)", a, {10}), {}, 1, 0},
        {"A(5) for D(6)", reals({6}), element("(elem A 5)", a, {10}), {}, 1, 0},
        // An element outside the array leaves no elements after it.
        {"A(12) for D(1)", reals({1}), element("(elem A 12)", a, {10}), {3590}, 0, 28},
        // A variable subscript counts the whole array.
        {"A(I) for D(10)", reals({10}), element("(elem A I)", a, {10}), {}, 1, 0},
        {"A(I) for D(11)", reals({11}), element("(elem A I)", a, {10}), {3590}, 0, 28},
        // B(4, 2) of B(2:5, 3) is 6 elements from the end.
        {"B(4,2) for D(6)", reals({6}), element("(elem B 4 2)", b, {4, 3}), {}, 1, 0},
        {"B(4,2) for D(7)", reals({7}), element("(elem B 4 2)", b, {4, 3}), {3590}, 0, 28},
        // C(9) and C(10) hold 8 characters: CHARACTER(LEN=2) D(4) needs 8.
        {"C(9) for CHARACTER*2 D(4)", character_dummy(2, {4}), element("(elem C 9)", c, {10}), {}, 1, 0},
        {"C(10) for CHARACTER*2 D(4)", character_dummy(2, {4}), element("(elem C 10)", c, {10}), {3590}, 0, 28},
        {"C(10) for CHARACTER(*) D(4)", character_dummy(int32_t(LEN_ASSUMED), {4}), element("(elem C 10)", c, {10}),
         {}, 1, 0},
        // A substring of an element is neither an element sequence nor a
        // CHARACTER scalar for an array.
        {"C(10)(1:2) for CHARACTER*2 D(4)", character_dummy(2, {4}), substring("(substr (elem C 10) (range 1 2))"), {},
         1, 0},
        // x%cc(3) counts the elements after it in the component.
        {"X%CC(3) for D(8)", reals({8}), component_element("3"), {}, 1, 0},
        {"X%CC(3) for D(9)", reals({9}), component_element("3"), {3590}, 0, 28},
        {"X%CC(I) for D(10)", reals({10}), component_element("I"), {}, 1, 0},
        {"an element of an array of no constant shape", reals({100}), element("(elem VB 1)", vb, {-1}), {}, 1, 0},
        {"A(1) for an assumed-size dummy", dummy(real("K"), 1, SHAPE_ASSUMED_SIZE), element("(elem A 1)", a, {10}),
         {}, 1, 0},
        // H(1,1) begins 2**64 characters, which wrap to 0 in 64 bits.
        {"2**64 characters for 10", character_dummy(1, {10}), element("(elem H 1 1)", huge, {int64_t(1) << 17,
         int64_t(1) << 17}), {}, 1, 0},
    };
    run_cases(cases);
    // The text is the same as for a whole array that is too small; only the row tells the two
    // checks apart.
    EXPECT_EQ(line_of(reals({10}), element("(elem A 5)", a, {10})),
              "Error: Array supplied for dummy K (no. 1) of F too small");
}

// ---------------------------------------------------------------------------
// Length type parameters.

TEST_F(ShapeChecks, LengthTypeParameters)
{
    // TYPE T(L, K, M): LEN L, KIND K, LEN M.
    Symbol *type = semantics_fixture::derived_type("T");
    // Entered before the parameters are added, so TearDown will find their cells.
    parameterised.push_back(type);
    // The KIND parameter is placed between the two LEN parameters on purpose. The length vectors
    // hold LEN parameters only, so their second entry belongs to M, and a lookup by plain position
    // in the type would name K.
    semantics_fixture::type_param(type, "L", TP_LEN);
    semantics_fixture::type_param(type, "K", TP_KIND);
    semantics_fixture::type_param(type, "M", TP_LEN);
    const uint32_t t = find_symptr(type);
    // The same handle goes on both sides, so the kind parameters agree and only the lengths can
    // differ.
    const Kind_param_ptr kinds = semantics_fixture::kinds({4});
    using semantics_fixture::lens;
    // For a parameterised type the kind and len fields of the symbol hold handles to parameter
    // vectors and not plain numbers, hence the casts.
    auto pdt_dummy = [&](uint32_t attribute, Len_param_ptr l) {
        Symbol *d = dummy(with(Dummy{"K", t, t}, attribute));
        d->kind = int32_t(kinds);
        d->len = int32_t(l);
        return d;
    };
    auto pointer_dummy = [&](Len_param_ptr l) { return pdt_dummy(ATTR_POINTER, l); };
    // PTR makes the variable P a POINTER and any other value makes it ALLOCATABLE. The same flags
    // go on the node. A handle of 0 means that there is no length vector.
    auto actual = [&](Len_param_ptr l, uint32_t flags = PTR) {
        Symbol *p = variable("P", t, t);
        p->flags |= flags == PTR ? ATTR_POINTER : ATTR_ALLOCATABLE;
        p->kind = int32_t(kinds);
        p->len = int32_t(l);
        return whole(p, flags);
    };
    // The node has no symbol to take parameters from, so the kind and length handles are written
    // to the node directly.
    auto hidden = [&](Len_param_ptr l) {
        Inode n = undescribable(t, t, 0, PTR);
        tree_node(n)->kind = kinds;
        tree_node(n)->length = l;
        return n;
    };
    const int32_t C = LEN_CONSTANT, D = int32_t(LEN_DEFERRED), A = int32_t(LEN_ASSUMED), E = LEN_EXPRESSION;
    // The arguments come as code and value for each parameter, which reads well in the rows, but
    // lens takes all values first and then all codes.
    auto l2 = [&](int32_t code1, int64_t v1, int32_t code2, int64_t v2) { return lens({v1, v2}, {code1, code2}); };
    // A pair is refused when just one side is deferred or when both are constants with different
    // values; assumed lengths and expressions are not compared. Each refusal has two numbers, the
    // odd one when the actual can be named and the even one when it cannot, such as 5315 and 5316
    // for 3 against 5.
    const std::vector<Case> cases = {
        {"deferred for a constant", pointer_dummy(l2(D, 0, C, 1)), actual(l2(C, 5, C, 1)), {5311}, 0, 29},
        {"deferred, undescribable", pointer_dummy(l2(D, 0, C, 1)), hidden(l2(C, 5, C, 1)), {5312}, 0, 29},
        {"constant for a deferred", pointer_dummy(l2(C, 3, C, 1)), actual(l2(D, 0, C, 1)), {5313}, 0, 29},
        {"constant, undescribable", pointer_dummy(l2(C, 3, C, 1)), hidden(l2(D, 0, C, 1)), {5314}, 0, 29},
        {"3 for 5", pointer_dummy(l2(C, 3, C, 1)), actual(l2(C, 5, C, 1)), {5315}, 0, 29},
        {"3 for 5, undescribable", pointer_dummy(l2(C, 3, C, 1)), hidden(l2(C, 5, C, 1)), {5316}, 0, 29},
        {"equal constants", pointer_dummy(l2(C, 3, C, 1)), actual(l2(C, 3, C, 1)), {}, 1, 0},
        {"both deferred", pointer_dummy(l2(D, 0, D, 0)), actual(l2(D, 0, D, 0)), {}, 1, 0},
        {"assumed dummy", pointer_dummy(l2(A, 0, C, 1)), actual(l2(C, 5, C, 1)), {}, 1, 0},
        {"assumed actual", pointer_dummy(l2(C, 3, C, 1)), actual(l2(A, 0, C, 1)), {}, 1, 0},
        {"an expression", pointer_dummy(l2(E, 0, C, 1)), actual(l2(C, 5, C, 1)), {}, 1, 0},
        // The second LEN parameter, past the KIND parameter, is named.
        {"the second LEN parameter", pointer_dummy(l2(C, 3, C, 1)), actual(l2(C, 3, C, 2)), {5315}, 0, 29},
        {"ALLOCATABLE", pdt_dummy(ATTR_ALLOCATABLE, l2(C, 3, C, 1)), actual(l2(C, 5, C, 1), ALLOC), {5315}, 0, 29},
        // An actual without a length-parameter handle has nothing to
        // compare; taking its parameters would be an internal error.
        {"an actual without LEN parameters", pointer_dummy(l2(C, 3, C, 1)), actual(0), {}, 1, 0},
        // The vectors of different lengths: what either lacks is not compared.
        {"an actual of one parameter", pointer_dummy(l2(C, 3, C, 1)), actual(lens({3})), {}, 1, 0},
    };
    run_cases(cases);

    // Other dummies are left to the type checks.
    EXPECT_TRUE(answer_is(one(check_length_type_parameters, pdt_dummy(0, l2(C, 3, C, 1)), actual(l2(C, 5, C, 1), 0)),
                          Check_answer::go_on));

    // L is equal on both sides, so the comparison has to move on to the second entry, 1 against 7,
    // and find the name M for it.
    EXPECT_EQ(line_of(pointer_dummy(l2(C, 3, C, 1)), actual(l2(C, 3, C, 7))),
              "Error: Length type parameter M of dummy argument K (no. 1) of F has value 1 but the value for the "
              "actual argument P is 7");
    // The K in "K's type parameter" is the dummy argument, not the type's KIND parameter of the
    // same name.
    EXPECT_EQ(line_of(pointer_dummy(l2(C, 3, C, 1)), actual(l2(D, 0, C, 1))),
              "Error: Length type parameter L of actual argument P for dummy argument K (no. 1) of F is deferred (:) "
              "but K's type parameter is not deferred");
    EXPECT_EQ(line_of(pointer_dummy(l2(D, 0, C, 1)), actual(l2(C, 5, C, 1))),
              "Error: Length type parameter L of dummy argument K (no. 1) of F is deferred (:) but the type "
              "parameter of actual argument P is not deferred");
}

// ---------------------------------------------------------------------------
// Scalar CHARACTER actuals for array dummies.

TEST_F(ShapeChecks, ScalarCharacterForArray)
{
    // A CHARACTER scalar whose length is all the storage it offers to the array dummy.
    auto scalar = [&](const std::string &name, int32_t len) {
        return whole(variable(name, DT_CHARACTER, CD_CHARACTER, len));
    };
    Symbol *c = array("C", {10}, DT_CHARACTER, CD_CHARACTER, 4);
    Symbol *cas = shaped_array("CAS", 1, SHAPE_ASSUMED, DT_CHARACTER, CD_CHARACTER, 4);
    // CHARACTER(LEN=2**30) D(2**34) needs 2**64 characters, 0 in 64 bits.
    Symbol *huge_dummy = character_dummy(int32_t(TWO_30), {int64_t(1) << 17, int64_t(1) << 17});
    // The dummy needs length times elements, 2 * 4 = 8 characters. Lengths 10 and 8 give just the
    // extension message, while 6 and 0 give 4172 in its place and end at row 33. An unknown length
    // on either side counts as enough. An element of C gives no message, because it is an element
    // sequence and not a lone scalar. If the 2**64 characters wrapped to 0, length 5 would pass.
    const std::vector<Case> cases = {
        {"length 10 for CHARACTER*2 D(4)", character_dummy(2, {4}), scalar("S10", 10), {4173}, 1, 0},
        {"length 8 for CHARACTER*2 D(4)", character_dummy(2, {4}), scalar("S8", 8), {4173}, 1, 0},
        {"length 6 for CHARACTER*2 D(4)", character_dummy(2, {4}), scalar("S6", 6), {4172}, 0, 33},
        {"length 0 for CHARACTER*2 D(4)", character_dummy(2, {4}), scalar("S0", 0), {4172}, 0, 33},
        {"length not known", character_dummy(2, {4}), scalar("SN", -4), {4173}, 1, 0},
        {"for CHARACTER(*) D(4)", character_dummy(int32_t(LEN_ASSUMED), {4}), scalar("S1", 1), {4173}, 1, 0},
        {"for an assumed-size dummy", dummy(character("K"), 1, SHAPE_ASSUMED_SIZE), scalar("S2", 1), {4173}, 1, 0},
        {"an element of an explicit-shape array", character_dummy(2, {4}), element("(elem C 1)", c, {10}), {}, 1, 0},
        // CHARACTER*4 CAS(:): its element stands for 4 characters only.
        {"an element of an assumed-shape array for D(2)", character_dummy(2, {2}), element("(elem CAS 1)", cas, {-1}),
         {4173}, 1, 0},
        {"an element of an assumed-shape array for D(4)", character_dummy(2, {4}), element("(elem CAS 1)", cas, {-1}),
         {4172}, 0, 33},
        {"length 5 for 2**64 characters", huge_dummy, scalar("S5", 5), {4172}, 0, 33},
    };
    run_cases(cases);
    // The message gives the actual's length but not the 8 characters that the dummy needs.
    EXPECT_EQ(line_of(character_dummy(2, {4}), scalar("S6B", 6)), "Error: Actual length 6 too small for dummy K (no. 1) of F");
}

} // namespace
