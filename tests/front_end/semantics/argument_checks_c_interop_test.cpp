// The checks of the arguments of C_LOC, C_FUNLOC and C_F_POINTER, through
// check_argument: a dummy with the C-address argument mark or the FPTR
// mark, an actual typed directly; and the compile-time contiguity answer
// those checks ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "argument_pair_fixture.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_spec.h"
#include "intrinsics/arg_checks.h"
#include "interface_fixture.h"
#include "semantics/argument_association.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"
#include "types/shape_store.h"

using namespace interface_fixture;
using expr_builder::set_attributes;
using semantics_fixture::array_spec;
using semantics_fixture::build;
using semantics_fixture::entity;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

// These flags sit on the expression node, while ATTR_ flags sit on the symbol. The tests set the
// two apart, so an actual can be a pointer by its node although its symbol carries neither POINTER
// nor TARGET.
constexpr uint32_t PTR = NODE_FLAG_POINTER, POLY = NODE_FLAG_POLYMORPHIC, COIDX = NODE_FLAG_COINDEXED,
                   PROC = NODE_FLAG_PROCEDURE;

// An actual: a name leaf of a fresh variable with its evaluation
// attributes and its symbol's attributes.
struct Actual_spec {
    // The defaults describe an INTEGER TARGET scalar, which C_LOC accepts without a message, so a
    // table row needs to state just how its actual departs from that.
    uint32_t type = DT_INTEGER;
    uint32_t cdtype = CD_INTEGER4;
    // For a character this is the length, a LEN_ mark or, as with -9, another negative value for a
    // length that is not constant. For a derived type the same word holds the pointer to its list
    // of LEN parameter values.
    int32_t length = 0;        // the length word
    int rank = 0;
    int64_t extent = 5;        // of each dimension; -1 not constant
    uint32_t node_flags = 0;
    // ATTR_TARGET is the default because the C_LOC check refuses an actual that is neither POINTER
    // nor TARGET with 4174, and a row meant for a later rule would stop there.
    uint32_t sym_flags = ATTR_TARGET;
    uint8_t shape_kind = SHAPE_EXPLICIT;
    bool describable = true;   // false: the checks see no text for it
    uint32_t kind = 0;         // the kind word
};

// Number and class are compared together, so a message that kept its number but turned from an
// extension into an error would fail the table. The wording is compared separately, through
// lines().
struct Message {
    int number;
    int msg_class;
    bool operator==(const Message &o) const { return number == o.number && msg_class == o.msg_class; }
};
// Found by gtest through argument-dependent lookup; a failed comparison then prints number/class
// pairs instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Message &m) { return os << m.number << "/" << m.msg_class; }

struct Pair_case {
    const char *what;
    Actual_spec actual;
    std::vector<Message> messages;
    int result;
    // The number of the check that ended the pair: 34 for C_LOC and 36 for C_F_POINTER in these
    // tables. An extension message leaves it 0, because the checks go on after it.
    int32_t ended_at;  // 0: every check passed the pair
};

class CInteropArguments : public argument_pair_fixture::Pair_checks {
protected:
    void SetUp() override
    {
        Pair_checks::SetUp();
        // The hook is a global that overrides the real contiguity answer. It has to be null at the
        // start, or rows with whole arrays would get the answer of a test that set it.
        known_contiguity_for_tests = nullptr;
    }
    void TearDown() override
    {
        known_contiguity_for_tests = nullptr;
        Interfaces::TearDown();
    }

    // Builds a new variable and a name leaf for it, then types the leaf by hand, with no
    // evaluation of the expression. The symbol's array spec and the node's shape are two separate
    // records, and both must be given for an array.
    Inode make_actual(const Actual_spec &a)
    {
        // Shape 0 stands for a scalar; a record is made only when there are dimensions to fill.
        Shapeptr shape = 0;
        if (a.rank > 0) {
            Shape_record r{};
            r.rank = a.rank;
            for (int d = 0; d < a.rank; ++d) r.extent[d] = a.extent;
            shape = mkshape(r);
        }
        // The counter keeps names unique within a test, and message texts depend on it: the first
        // actual made is A1, the second A2. An extra make_actual call ahead of a text comparison
        // shifts the names.
        std::string name = "A" + std::to_string(++made);
        Symbol *s = entity(name, S_VARIABLE, a.type, a.cdtype);
        s->flags |= a.sym_flags;
        if (a.rank > 0) array_spec(s, a.rank, a.shape_kind);
        // The order here is cdtype, type, kind, length, rank, shape, flags, whereas Actual_spec
        // lists type before cdtype. Negative lengths such as -9 pass through the cast with their
        // bits unchanged.
        return set_attributes(build(name),
                              {a.cdtype, a.type, a.kind, uint32_t(a.length), uint32_t(a.rank), shape, a.node_flags});
    }

    // A dummy of the procedure F carrying the mark(s), of class `sclass`.
    Symbol *marked_dummy(uint32_t marks, uint8_t sclass = S_VARIABLE)
    {
        Dummy d = sclass == S_PROCEDURE ? dummy_procedure("X") : integer("X");
        // One type for the data dummy serves all the tables: INTEGER, CHARACTER, LOGICAL and
        // derived type actuals reach the marked check without being stopped for a type mismatch.
        // The procedure form selects the C_FUNLOC rules.
        d.type = sclass == S_PROCEDURE ? DT_SUBROUTINE : DT_CLASS_STAR;
        // An assignment, so the dummy carries exactly the marks passed; 0 gives an unmarked one.
        d.eeflags = marks;
        return add_dummy(procedure("F", {}), d);
    }

    // check_argument's answer through the pair, with the check it ended at;
    // `shown` 0 takes the actual as one messages cannot show.
    int run(Symbol *dummy, Inode actual, int32_t *ended_at, bool shown = true)
    {
        Argument_pair pair;
        pair.position = 1;
        pair.dummy = dummy;
        pair.actual = actual;
        pair.function_name = S("F");
        classify_argument_pair(&pair);
        // The text is dropped after classification and before the checks, so the checks find none
        // whatever classification stored. Messages then switch to the twin without the text, such
        // as 4177 in place of 4176.
        if (!shown) pair.actual_text = 0;
        int r = run_argument_checks(&pair);
        *ended_at = pair.ended_at;
        return r;
    }

    void check_table(uint32_t marks, const std::vector<Pair_case> &cases)
    {
        for (const Pair_case &c : cases) {
            // Messages pile up across calls, so each row starts from an empty record; otherwise
            // the comparison would include those of earlier rows.
            recorded().clear();
            Symbol *dummy = marked_dummy(marks);
            // Neither 0 nor a check number, so a value that was not written cannot pass for a
            // result.
            int32_t ended_at = -1;
            EXPECT_EQ(run(dummy, make_actual(c.actual), &ended_at, c.actual.describable), c.result) << c.what;
            EXPECT_EQ(ended_at, c.ended_at) << c.what;
            // The messages are copied and compared before the second call below, which adds its
            // own to the same record. That call gets a second, describable actual, so for an
            // undescribable row it may report another number; its answer alone is compared.
            std::vector<Message> got;
            for (const auto &r : recorded()) got.push_back({r.number, r.msg_class});
            EXPECT_EQ(got, c.messages) << c.what;
            // check_argument gives the same answer.
            EXPECT_EQ(check_argument(1, dummy, make_actual(c.actual), S("F"), 0), c.result) << c.what;
        }
    }

    std::vector<std::string> lines()
    {
        std::vector<std::string> l;
        for (const auto &r : recorded()) l.push_back(r.line);
        return l;
    }

    // gtest constructs a new fixture object for each test, so numbering starts again at A1 every
    // time.
    int made = 0;
};

Actual_spec chars(int32_t length, int rank = 0)
{
    // Fills the first four members; the others keep their defaults, ATTR_TARGET among them.
    Actual_spec a{DT_CHARACTER, CD_CHARACTER, length, rank};
    return a;
}
// Both words are replaced, not added to. Passing PTR and 0 therefore gives a pointer that is no
// longer TARGET, and a row that still needs TARGET must name ATTR_TARGET again.
Actual_spec with_flags(Actual_spec a, uint32_t node_flags, uint32_t sym_flags)
{
    a.node_flags = node_flags;
    a.sym_flags = sym_flags;
    return a;
}
// Resets extent and shape kind as well as rank, so values set earlier in a chain of helpers are
// lost. The spec is a copy, which lets constants such as ddreal serve both as scalar and as array.
Actual_spec array(Actual_spec a, int rank, int64_t extent = 5, uint8_t shape_kind = SHAPE_EXPLICIT)
{
    a.rank = rank;
    a.extent = extent;
    a.shape_kind = shape_kind;
    return a;
}
Actual_spec undescribable(Actual_spec a)
{
    a.describable = false;
    return a;
}

// In these tables a message of class E goes with the answer 0, and an extension goes with 1.
constexpr int E = MC_ERROR, F08 = MC_EXTENSION_F2008, F18 = MC_EXTENSION_F2018;
const Actual_spec integer_target{};
const Actual_spec ddreal{DT_REAL, CD_DDREAL};
Actual_spec logical_of(uint32_t cdtype, uint32_t kind)
{
    Actual_spec a{DT_LOGICAL, cdtype};
    a.kind = kind;
    return a;
}
const Actual_spec logical4 = logical_of(CD_LOGICAL4, 4);
// The array form of this one draws no message while LOGICAL(4) arrays do, so the pair shows that
// the interoperability answer depends on the kind and not just on the type.
const Actual_spec logical1 = logical_of(CD_LOGICAL1, 1);
const Actual_spec ucs4{DT_CHARACTER, CD_UCS4, 1};

// ---------------------------------------------------------------------------
// C_LOC.

TEST_F(CInteropArguments, CLocArgument)
{
    // Each refusal ends at check 34; extensions let the pair go on, and can add up. An
    // assumed-shape LOGICAL(4) array gives 4181 for its form and then 4184 for its type. A
    // CHARACTER(8) array gives 4178 without 4184, so a length other than one is reported once.
    // Extent 0 is refused with 4182 for an explicit shape before the type is looked at, but an
    // array pointer with extent 0 gets just 4180.
    check_table(EEATTR_C_ADDRESS_ARGUMENT, {
        {"INTEGER TARGET scalar", integer_target, {}, 1, 0},
        {"neither POINTER nor TARGET", with_flags(integer_target, 0, 0), {{4174, E}}, 0, 34},
        {"a POINTER by its node", with_flags(integer_target, PTR, 0), {}, 1, 0},
        {"polymorphic", with_flags(integer_target, POLY, ATTR_TARGET), {{4175, E}}, 0, 34},
        {"coindexed", with_flags(integer_target, COIDX, ATTR_TARGET), {{5221, E}}, 0, 34},
        {"coindexed, not describable", undescribable(with_flags(integer_target, COIDX, ATTR_TARGET)), {{5222, E}}, 0, 34},
        {"CHARACTER(1)", chars(1), {}, 1, 0},
        {"CHARACTER(8) goes on", chars(8), {{4178, F08}}, 1, 0},
        {"CHARACTER(0)", chars(0), {{4176, E}}, 0, 34},
        {"CHARACTER(0), not describable", undescribable(chars(0)), {{4177, E}}, 0, 34},
        {"CHARACTER(*) goes on", chars(int32_t(LEN_ASSUMED)), {{4179, F08}}, 1, 0},
        {"CHARACTER(n) goes on", chars(-9), {{4179, F08}}, 1, 0},
        {"CHARACTER(KIND=4) scalar", ucs4, {{4954, E}}, 0, 34},
        {"INTEGER array", array(integer_target, 2), {}, 1, 0},
        {"REAL double-double array goes on", array(ddreal, 1), {{4184, F18}}, 1, 0},
        {"REAL double-double scalar: no type check", ddreal, {}, 1, 0},
        {"LOGICAL(4) array", array(logical4, 1), {{4184, F18}}, 1, 0},
        {"LOGICAL(1) array: C_BOOL", array(logical1, 1), {}, 1, 0},
        {"CHARACTER(8) array", chars(8, 1), {{4178, F08}}, 1, 0},
        {"CHARACTER(KIND=4) array", array(ucs4, 1), {{4184, F18}}, 1, 0},
        {"array pointer, then the type", array(with_flags(ddreal, PTR, 0), 1, 5, SHAPE_DEFERRED),
         {{4180, F08}, {4184, F18}}, 1, 0},
        {"array pointer of size 0: no size check", array(with_flags(integer_target, PTR, 0), 1, 0, SHAPE_DEFERRED),
         {{4180, F08}}, 1, 0},
        {"assumed-shape array, then the type", array(logical4, 1, -1, SHAPE_ASSUMED), {{4181, F08}, {4184, F18}}, 1,
         0},
        {"zero-sized array", array(integer_target, 1, 0), {{4182, E}}, 0, 34},
        {"zero-sized, rank 2", array(integer_target, 2, 0), {{4182, E}}, 0, 34},
        {"zero-sized, not describable", undescribable(array(integer_target, 1, 0)), {{4183, E}}, 0, 34},
        {"zero-sized and non-interoperable: no type check", array(ddreal, 1, 0), {{4182, E}}, 0, 34},
        {"non-constant shape", array(integer_target, 1, -1), {}, 1, 0},
    });
}

TEST_F(CInteropArguments, CLocArgumentOfDerivedType)
{
    Symbol *plain = semantics_fixture::derived_type("PLAIN");
    Symbol *bound = semantics_fixture::derived_type("BOUND");
    // PLAIN and BOUND differ in this flag alone, so it decides between 4184 and no message for
    // their arrays.
    bound->dt.type_flags |= TF_BIND_C;
    Symbol *pdt = semantics_fixture::derived_type("PDT");
    semantics_fixture::type_param(pdt, "N", TP_LEN);
    // A list with the single value 3, for the parameter N.
    Len_param_ptr constant_lens = semantics_fixture::lens({3});
    // The type's handle serves as both type and cdtype, and the pointer to the LEN list goes into
    // the length word. With the default 0 the type has no such list.
    auto of = [](Symbol *t, int32_t lpp = 0) {
        Actual_spec a{find_symptr(t), find_symptr(t), lpp};
        return a;
    };
    // Rank decides how a type is judged. A scalar of a type without BIND(C) passes silently, and
    // its array is an extension. A LEN parameter, even a constant one, refuses the scalar with
    // 4954, while the array gets 4184 and is accepted.
    check_table(EEATTR_C_ADDRESS_ARGUMENT, {
        {"BIND(C) type array", array(of(bound), 1), {}, 1, 0},
        {"type without BIND(C), array", array(of(plain), 1), {{4184, F18}}, 1, 0},
        {"type without BIND(C), scalar", of(plain), {}, 1, 0},
        {"scalar with a LEN parameter", of(pdt, int32_t(constant_lens)), {{4954, E}}, 0, 34},
        {"array with a LEN parameter", array(of(pdt, int32_t(constant_lens)), 1), {{4184, F18}}, 1, 0},
    });
}

// The texts of the messages that insert the actual or its type.
TEST_F(CInteropArguments, CLocMessageTexts)
{
    Symbol *dummy = marked_dummy(EEATTR_C_ADDRESS_ARGUMENT);
    Inode empty = make_actual(chars(0));
    EXPECT_EQ(check_argument(1, dummy, empty, S("F"), 0), 0);
    Inode assumed = make_actual(array(logical4, 1, -1, SHAPE_ASSUMED));
    EXPECT_EQ(check_argument(1, dummy, assumed, S("F"), 0), 1);
    // The two calls leave three messages, as the second actual draws two. Though the calls pass F
    // as the function name, the texts say C_LOC: the name is fixed in these messages, unlike those
    // of C_FUNLOC.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Error: Argument A1 to C_LOC has character length zero",
                           "Extension(F2008): Argument A2 to C_LOC is an assumed-shape array",
                           "Extension(F2018): C_LOC array argument has non-interoperable type LOGICAL",
                       }));
}

// Once the C_LOC check applies, the pair goes straight on to the last
// check: a dummy that (against the rule) carried the FPTR mark as well
// would get nothing from the C_F_POINTER check.
TEST_F(CInteropArguments, CLocGoesStraightToTheLastCheck)
{
    Symbol *both = marked_dummy(EEATTR_C_ADDRESS_ARGUMENT | EEATTR_FPTR_ARGUMENT);
    Symbol *fptr = marked_dummy(EEATTR_FPTR_ARGUMENT);
    // Chosen because the two checks disagree on it: C_LOC reports extension 4179 and accepts,
    // C_F_POINTER refuses with 4514. If both ran for the doubly marked dummy, the answer would be
    // 0 with two messages.
    Actual_spec deferred = with_flags(chars(int32_t(LEN_DEFERRED)), PTR, 0);
    int32_t ended_at = -1;
    EXPECT_EQ(run(both, make_actual(deferred), &ended_at), 1);
    EXPECT_EQ(numbers(), std::vector<int>{4179});
    recorded().clear();
    // The control: the same actual with the FPTR mark alone is refused, so the silence above comes
    // from the order of the checks and not from the actual.
    EXPECT_EQ(run(fptr, make_actual(deferred), &ended_at), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4514});
}

// A contiguity known not to hold gives 4981 (4982 without a text); the
// test hook gives the answer whatever the actual.
int known_not_contiguous(Inode, int *contiguous)
{
    *contiguous = 0;
    // The return value says whether contiguity is known at all; the answer itself goes through the
    // pointer. Here it is known, and the answer is no.
    return 1;
}
int known_contiguous(Inode, int *contiguous)
{
    *contiguous = 1;
    return 1;
}

TEST_F(CInteropArguments, CLocNotContiguousWhenKnown)
{
    Symbol *dummy = marked_dummy(EEATTR_C_ADDRESS_ARGUMENT);
    known_contiguity_for_tests = known_not_contiguous;
    int32_t ended_at = -1;
    // A whole explicit-shape array, which without the hook is known to be contiguous, so the
    // refusal can come only from the hook.
    EXPECT_EQ(run(dummy, make_actual(array(integer_target, 1)), &ended_at), 0);
    EXPECT_EQ(ended_at, 34);
    EXPECT_EQ(run(dummy, make_actual(array(integer_target, 1)), &ended_at, false), 0);
    // An array pointer is an extension before contiguity is asked.
    EXPECT_EQ(run(dummy, make_actual(array(with_flags(integer_target, PTR, 0), 1, 5, SHAPE_DEFERRED)), &ended_at),
              1);
    // One message per run, in order: with the text, without it, and the array pointer. The absence
    // of a second 4981 shows that the pointer was accepted without a contiguity report.
    EXPECT_EQ(numbers(), (std::vector<int>{4981, 4982, 4180}));
    EXPECT_EQ(lines()[0], "Error: Array argument A1 to C_LOC is not contiguous");

    recorded().clear();
    known_contiguity_for_tests = known_contiguous;
    EXPECT_EQ(run(dummy, make_actual(array(integer_target, 1)), &ended_at), 1);
    EXPECT_TRUE(recorded().empty());
}

// Whole arrays are decided by their declarations: explicit shape (an empty
// one too) is contiguous, assumed shape and array pointers are not
// decided, and the answer's int is then left alone.
TEST_F(CInteropArguments, ContiguityOfActuals)
{
    struct Form {
        Actual_spec actual;
        int known;
        int contiguous;  // 7: left alone
    };
    const Form forms[] = {
        {array(integer_target, 1), 1, 1},
        {array(integer_target, 1, -1, SHAPE_ASSUMED), 0, 7},
        {array(with_flags(integer_target, PTR, 0), 1, 5, SHAPE_DEFERRED), 0, 7},
        {array(integer_target, 1, 0), 1, 1},
    };
    for (const Form &f : forms) {
        // 7 is neither 0 nor 1, so an answer written when contiguity is undecided would be seen.
        int answer = 7;
        EXPECT_EQ(set_known_contiguous(make_actual(f.actual), &answer), f.known);
        EXPECT_EQ(answer, f.contiguous);
    }
    // The section a(1:10:2) of a TARGET array is known not contiguous, so
    // C_LOC refuses it.
    Symbol *a = entity("ARR");
    // Without TARGET the section would be refused with 4174, and the contiguity rule would not be
    // reached.
    a->flags |= ATTR_TARGET;
    array_spec(a, 1, SHAPE_EXPLICIT);
    Inode section = semantics_fixture::evaluated(build("(section ARR (triplet 1 10 2))"));
    // The section takes elements 1, 3, 5, 7 and 9, hence the extent 5; the array under it gets 10.
    // Both nodes are typed by hand because build() is given text without these shapes.
    set_attributes(section, {CD_INTEGER4, DT_INTEGER, 0, 0, 1, mkvshape(5), 0});
    set_attributes(expr_builder::daughter(section, 0), {CD_INTEGER4, DT_INTEGER, 0, 0, 1, mkvshape(10), 0});
    int answer = 7;
    EXPECT_EQ(set_known_contiguous(section, &answer), 1);
    EXPECT_EQ(answer, 0);
    // The hook is null in this test, so the refusal rests on the real answer for the section.
    EXPECT_EQ(check_argument(1, marked_dummy(EEATTR_C_ADDRESS_ARGUMENT), section, S("C_LOC"), 0), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4981});
}

// ---------------------------------------------------------------------------
// C_FUNLOC.

TEST_F(CInteropArguments, CFunlocArgument)
{
    procedure("PLAIN", {});
    Symbol *bound = procedure("BOUND", {});
    // BIND(C) is read from the binding name, which a procedure and an ENTRY keep in different
    // members. Both are covered so that neither is tested through the other's member.
    bound->proc.bind_name = S("bound");
    entity("ENT", S_ENTRY, DT_SUBROUTINE, CD_NONE);
    Symbol *bound_entry = entity("BENT", S_ENTRY, DT_SUBROUTINE, CD_NONE);
    bound_entry->entry.bind_name = S("bent");
    Symbol *t = semantics_fixture::derived_type("T");
    Symbol *pp = semantics_fixture::component(t, "PP", DT_SUBROUTINE, 0, EEATTR_PROC_POINTER);
    // Given by hand, since the component was declared with a data component's arguments; the
    // reference (% OBJ PP) then leads to a procedure component.
    pp->sclass = S_PROC_COMPONENT;
    entity("OBJ", S_VARIABLE, find_symptr(t), find_symptr(t));

    struct Case {
        const char *what;
        const char *actual;  // flagged as a procedure
        uint32_t extra_flags;
        std::vector<Message> messages;
    };
    // Two rows get 5326, the named procedure and the ENTRY without a binding name. A procedure
    // pointer, whether a component or a function result, passes without a message, even though
    // PLAIN itself has no binding name.
    const std::vector<Case> cases = {
        {"module procedure without BIND(C)", "PLAIN", 0, {{5326, F18}}},
        {"BIND(C) procedure", "BOUND", 0, {}},
        {"ENTRY without BIND(C)", "ENT", 0, {{5326, F18}}},
        {"BIND(C) ENTRY", "BENT", 0, {}},
        {"procedure pointer component", "(% OBJ PP)", 0, {}},
        {"function returning a procedure pointer", "(call PLAIN)", PTR, {}},
    };
    Symbol *dummy = marked_dummy(EEATTR_C_ADDRESS_ARGUMENT, S_PROCEDURE);
    for (const Case &c : cases) {
        recorded().clear();
        Inode a = build(c.actual);
        // The built tree lacks the procedure flag, and without it the actual would be classified
        // as data.
        tree_node(a)->flags |= PROC | c.extra_flags;
        int32_t ended_at = -1;
        EXPECT_EQ(run(dummy, a, &ended_at), 1) << c.what;
        EXPECT_EQ(ended_at, 0) << c.what;
        std::vector<Message> got;
        for (const auto &r : recorded()) got.push_back({r.number, r.msg_class});
        EXPECT_EQ(got, c.messages) << c.what;
    }

    // The texts, with and without the actual's.
    recorded().clear();
    Inode named = build("PLAIN");
    tree_node(named)->flags |= PROC;
    EXPECT_EQ(check_argument(1, dummy, named, S("C_FUNLOC"), 0), 1);
    // Built by hand because run() passes F as the function name, and the expected text needs
    // C_FUNLOC.
    Argument_pair pair;
    pair.position = 1;
    pair.dummy = dummy;
    pair.actual = named;
    pair.function_name = S("C_FUNLOC");
    classify_argument_pair(&pair);
    pair.actual_text = 0;
    EXPECT_EQ(run_argument_checks(&pair), 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Extension(F2018): Actual argument PLAIN for dummy argument X (no. 1) of C_FUNLOC is "
                           "not BIND(C)",
                           "Extension(F2018): Actual argument for dummy argument X (no. 1) of C_FUNLOC is not "
                           "BIND(C)",
                       }));

    // The mark on a data dummy is C_LOC's, not C_FUNLOC's.
    recorded().clear();
    // The same mark on a data dummy gives 4174, a C_LOC message, so the dummy's class chooses
    // between the two checks.
    int32_t ended_at = -1;
    EXPECT_EQ(run(marked_dummy(EEATTR_C_ADDRESS_ARGUMENT), make_actual(with_flags(integer_target, 0, 0)), &ended_at),
              0);
    EXPECT_EQ(numbers(), std::vector<int>{4174});
}

// ---------------------------------------------------------------------------
// C_F_POINTER.

TEST_F(CInteropArguments, CFPointerArgument)
{
    Symbol *plain = semantics_fixture::derived_type("PLAIN");
    Symbol *pdt = semantics_fixture::derived_type("PDT");
    semantics_fixture::type_param(pdt, "N", TP_LEN);
    Len_param_ptr constant_lens = semantics_fixture::lens({3});
    // Marks the parameter as deferred; the 0 is its value word.
    Len_param_ptr deferred_lens = semantics_fixture::lens({0}, {LEN_DEFERRED});
    auto of = [](Symbol *t, int32_t lpp = 0) {
        Actual_spec a{find_symptr(t), find_symptr(t), lpp};
        a.node_flags = PTR;
        return a;
    };
    Actual_spec pointer = with_flags(integer_target, PTR, 0);
    // A deferred length or LEN parameter is refused first, with 4514, for scalars and arrays
    // alike. After that the rank decides: an array of a non-interoperable type is extension 4515,
    // while a scalar is refused with 5318 for a constant LEN parameter or CHARACTER(KIND=4), and a
    // LOGICAL(4) scalar passes.
    check_table(EEATTR_FPTR_ARGUMENT, {
        {"INTEGER scalar pointer", pointer, {}, 1, 0},
        {"CHARACTER(:) scalar", with_flags(chars(int32_t(LEN_DEFERRED)), PTR, 0), {{4514, E}}, 0, 36},
        {"CHARACTER(:) array", array(with_flags(chars(int32_t(LEN_DEFERRED)), PTR, 0), 1), {{4514, E}}, 0, 36},
        {"CHARACTER(1) scalar", with_flags(chars(1), PTR, 0), {}, 1, 0},
        {"CHARACTER(8) array", array(with_flags(chars(8), PTR, 0), 1), {}, 1, 0},
        {"derived type with a deferred LEN parameter", of(pdt, int32_t(deferred_lens)), {{4514, E}}, 0, 36},
        {"LOGICAL(4) array goes on", array(with_flags(logical4, PTR, 0), 1), {{4515, F18}}, 1, 0},
        {"LOGICAL(1) array", array(with_flags(logical1, PTR, 0), 1), {}, 1, 0},
        {"LOGICAL(4) scalar", with_flags(logical4, PTR, 0), {}, 1, 0},
        {"type without BIND(C), array", array(of(plain), 1), {{4515, F18}}, 1, 0},
        {"constant LEN parameter, scalar", of(pdt, int32_t(constant_lens)), {{5318, E}}, 0, 36},
        {"constant LEN parameter, array: only the type", array(of(pdt, int32_t(constant_lens)), 1), {{4515, F18}},
         1, 0},
        {"CHARACTER(KIND=4) scalar", with_flags(ucs4, PTR, 0), {{5318, E}}, 0, 36},
    });
    Symbol *dummy = marked_dummy(EEATTR_FPTR_ARGUMENT);
    recorded().clear();
    EXPECT_EQ(check_argument(1, dummy, make_actual(array(with_flags(logical4, PTR, 0), 1)), S("C_F_POINTER"), 0), 1);
    // FPTR is part of the fixed text: the dummy here is named X, and neither that name nor the
    // actual's appears.
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Extension(F2018): C_F_POINTER array argument FPTR has non-interoperable type LOGICAL"});
}

// Without a mark none of the three checks applies (the other checks of
// the pair may still have their say).
TEST_F(CInteropArguments, UnmarkedDummiesAreLeftAlone)
{
    Symbol *data = marked_dummy(0);
    Symbol *proc = marked_dummy(0, S_PROCEDURE);
    int32_t ended_at = -1;
    // Each actual below breaks a rule that a mark would bring in: length zero, a LOGICAL(4) array,
    // a deferred length, and a procedure without BIND(C).
    run(data, make_actual(with_flags(chars(0), 0, 0)), &ended_at);
    run(data, make_actual(array(with_flags(logical4, PTR, 0), 1)), &ended_at);
    run(data, make_actual(with_flags(chars(int32_t(LEN_DEFERRED)), PTR, 0)), &ended_at);
    procedure("G", {});
    Inode g = build("G");
    tree_node(g)->flags |= PROC;
    run(proc, g, &ended_at);
    // The numbers the marked checks can report here, including twins without a text. Messages of
    // other checks may be present; the loop fails just when one of these turns up.
    const std::vector<int> ours = {4174, 4175, 4176, 4177, 4178, 4179, 4180, 4181, 4182, 4183, 4184, 4954,
                                   4981, 4982, 5221, 5222, 5326, 5327, 4514, 4515, 5318};
    for (int n : numbers()) EXPECT_EQ(std::count(ours.begin(), ours.end(), n), 0) << n;
}

} // namespace
