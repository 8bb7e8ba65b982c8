// NUM_IMAGES, THIS_IMAGE, IMAGE_INDEX, LCOBOUND, UCOBOUND and COSHAPE
// through the intrinsic entry: every form of THIS_IMAGE's and NUM_IMAGES's
// argument lists and the role each actual takes, their checks in order,
// the result's rank and extent, and which messages a trial gives as well
// as the evaluation for good.  TEAM_TYPE comes from an information file of
// ISO_FORTRAN_ENV in a library directory.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/arrayinfo.h"
#include "core/settings.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "reader/info_reader.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using intrinsic_reference::evaluate;
using intrinsic_reference::flagged;
using intrinsic_reference::reference;
using intrinsic_reference::variable;
using symbol_fixtures::recorded;

// Flattens the record to message numbers in the order it holds them, so comparing with an expected
// list checks order and repeats as well as presence. {4396, 5239} does not match {5239, 4396}.
std::vector<int> numbers()
{
    std::vector<int> n;
    for (const auto &r : recorded()) n.push_back(r.number);
    return n;
}

// One reference evaluated with the final flag 1 and, built afresh, 0.
struct Row {
    const char *what;
    std::function<Inode()> build;
    int32_t valid;
    std::vector<int> messages;        // with the final flag
    std::vector<int> trial_messages;  // without it
    int64_t extent;                   // the result's extent, -2 for a scalar
};

// Each test gets its own set of symbols from SetUp, and run() puts one table row through both
// settings of the final flag. The builders are static, so the row lambdas can call them without
// holding the fixture object.
class Images_cases : public intrinsic_fixture::Subroutine_unit {
protected:
    Symbol *a = nullptr;     // INTEGER A[2:3, *]
    Symbol *c3 = nullptr;    // INTEGER C3[4, 5, *]
    // Its co-shape kind is 0 where A and C3 have COSHAPE_EXPLICIT, although it has one codimension
    // like any other coarray. COSHAPE(LATE) depends on that difference to get 5164.
    Symbol *late = nullptr;  // a coarray whose declaration is not seen yet
    Symbol *d = nullptr;     // an OPTIONAL dummy INTEGER D

    void SetUp() override
    {
        // The base fixture goes first, since the symbols made further down are entered in its
        // unit.
        Subroutine_unit::SetUp();
        load_fortran_env_type("TEAM_TYPE");
        // A fatal failure in SetUp keeps the test body from running, so team() is never used with
        // a zero type.
        ASSERT_NE(team_type_symptr, 0u);
        // Reading the information file takes over its options: every
        // class of message is wanted here.
        w_option = wques_option = f2018_option = 0;
        message_sink = symbol_fixtures::record;
        // A has co-rank 2, with cobounds 2:3 and 1:*. The lower bound 2 differs from the default
        // 1, so a cobound result of 2 can only come from the declaration. An upper value of 0 next
        // to BOUND_ASSUMED_SIZE is the entry for "*", not a bound of zero.
        a = coarray("A", {{2, 3, BOUND_CONSTANT, BOUND_CONSTANT}, {1, 0, BOUND_IMPLICIT_ONE, BOUND_ASSUMED_SIZE}});
        c3 = coarray("C3", {{1, 4, BOUND_IMPLICIT_ONE, BOUND_CONSTANT},
                            {1, 5, BOUND_IMPLICIT_ONE, BOUND_CONSTANT},
                            {1, 0, BOUND_IMPLICIT_ONE, BOUND_ASSUMED_SIZE}});
        late = coarray("LATE", {{1, 0, BOUND_IMPLICIT_ONE, BOUND_ASSUMED_SIZE}}, 0);
        // D gets no codimensions. It is there for the row that passes an OPTIONAL dummy as DIM,
        // which is accepted but draws 5242.
        d = symbol_fixtures::sym("D", S_VARIABLE, unit);
        d->flags |= ATTR_DUMMY | ATTR_OPTIONAL;
        d->type = DT_INTEGER;
        d->cdtype = CD_INTEGER4;
        // Anything recorded while the fixture was set up is dropped here, so a test that counts
        // messages without clearing first starts from zero.
        recorded().clear();
    }

    // The member order matters: SetUp fills this by position as lower, upper, lower kind, upper
    // kind.
    struct Codimension {
        int64_t lower, upper;
        uint8_t lower_kind, upper_kind;
    };
    // Makes an INTEGER variable whose co-rank is the number of entries in dims. The bounds are
    // copied one by one into the codimension block, which must be allocated for that many entries
    // before the loop writes to it. The co-shape kind is explicit unless the caller passes
    // another.
    Symbol *coarray(const std::string &name, std::vector<Codimension> dims, uint8_t coshape = COSHAPE_EXPLICIT)
    {
        Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, unit);
        s->type = DT_INTEGER;
        s->cdtype = CD_INTEGER4;
        s->coai = mk_codims(uint32_t(dims.size()), 0);
        s->coai->corank = uint8_t(dims.size());
        s->coai->coshape_kind = coshape;
        for (size_t k = 0; k < dims.size(); ++k) {
            s->coai->dims[k].lower = dims[k].lower;
            s->coai->dims[k].upper = dims[k].upper;
            s->coai->dims[k].lower_kind = dims[k].lower_kind;
            s->coai->dims[k].upper_kind = dims[k].upper_kind;
        }
        return s;
    }
    // A name leaf of the symbol, typed, with its co-rank byte.
    static Inode name(Symbol *s)
    {
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, s->cdtype, s->type, 4, 0, 0);
        // No parser runs here, so the co-rank it would leave on the node is copied by hand from
        // the symbol: 2 for A, 3 for C3, and 0 for D, which has no codimension block.
        tree_node(n)->corank = s->coai ? s->coai->corank : 0;
        return n;
    }
    static Inode integer(int64_t v, uint32_t code = CD_INTEGER4) { return fold_driver::int_scalar(code, v); }
    // Starts from an ordinary INTEGER variable and overwrites both type fields with the TEAM_TYPE
    // symbol. The result is a scalar variable and not a constant; rows that want a constant team
    // add the flag themselves.
    static Inode team()
    {
        Inode t = variable(CD_INTEGER4);
        tree_node(t)->type = team_type_symptr;
        tree_node(t)->cdtype = team_type_symptr;
        return t;
    }

    // Checks one row with the final flag and then as a trial. The return value must be the same
    // both times, while the messages are compared with a separate list for each, so a trial that
    // rejects a reference silently still has to return 0.
    void run(const Row &row)
    {
        SCOPED_TRACE(row.what);
        for (int32_t final_flag : {1, 0}) {
            SCOPED_TRACE(final_flag ? "final" : "trial");
            // Cleared before the build, so a message given while the tree is being made would
            // count against the row too.
            recorded().clear();
            const Inode ref = row.build();
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), row.valid);
            EXPECT_EQ(numbers(), final_flag ? row.messages : row.trial_messages);
            const Tree_node *r = tree_node(ref);
            // This holds for rejected rows as well: none of the references in the tables may fold
            // to a constant. Cobound inquiries do fold, which is why they have a test of their own
            // and do not go through here.
            EXPECT_FALSE(r->flags & NODE_FLAG_CONSTANT);
            if (row.valid) {
                EXPECT_EQ(r->type, uint32_t(DT_INTEGER));
                // The marker for a scalar is tested as rank 0. Other values require rank 1 and are
                // compared with the extent of dimension 1; THIS_IMAGE(A) gives 2, the co-rank of
                // A.
                if (row.extent == -2) {
                    EXPECT_EQ(r->rank, 0u);
                } else {
                    EXPECT_EQ(r->rank, 1u);
                    EXPECT_EQ(extent_intrinsic(r->shape, 1), row.extent);
                }
            }
        }
    }
};

// Must equal the -2 that run() compares with. No extent is negative, and -1 is already used below
// as the size of an array of unknown size.
constexpr int64_t SCALAR = -2;

TEST_F(Images_cases, NumImagesArguments)
{
    // A keyword fixes the role and so the type message: a REAL gets 5236 as TEAM, 4318 as
    // TEAM_NUMBER and 5237 when positional, where either role was possible. These type errors come
    // alone, whereas the checks on value, constant team, procedure, null pointer, unallocated and
    // rank come after 4396. Among the numbers, -1 is accepted, but 0 and -2 give 5239.
    const Row rows[] = {
        {"NUM_IMAGES()", [] { return reference("NUM_IMAGES", {}); }, 1, {}, {}, SCALAR},
        {"NUM_IMAGES(-1)", [] { return reference("NUM_IMAGES", {integer(-1)}); }, 1, {4396}, {}, SCALAR},
        {"NUM_IMAGES(TEAM_NUMBER=2)", [] { return reference("NUM_IMAGES", {{"TEAM_NUMBER", integer(2)}}); }, 1,
         {4396}, {}, SCALAR},
        {"NUM_IMAGES(N), N variable", [] { return reference("NUM_IMAGES", {variable(CD_INTEGER8)}); }, 1, {4396}, {},
         SCALAR},
        {"NUM_IMAGES(0)", [] { return reference("NUM_IMAGES", {integer(0)}); }, 0, {4396, 5239}, {}, 0},
        {"NUM_IMAGES(-2_8)", [] { return reference("NUM_IMAGES", {integer(-2, CD_INTEGER8)}); }, 0, {4396, 5239}, {},
         0},
        {"NUM_IMAGES(2.5)", [] { return reference("NUM_IMAGES", {fold_driver::real_scalar(2.5f)}); }, 0, {5237}, {},
         0},
        {"NUM_IMAGES(1, 2)", [] { return reference("NUM_IMAGES", {integer(1), integer(2)}); }, 0, {3871}, {}, 0},
        {"NUM_IMAGES(X=1)", [] { return reference("NUM_IMAGES", {{"X", integer(1)}}); }, 0, {3872}, {}, 0},
        {"NUM_IMAGES(T)", [] { return reference("NUM_IMAGES", {team()}); }, 1, {4396}, {}, SCALAR},
        {"NUM_IMAGES(TEAM=T)", [] { return reference("NUM_IMAGES", {{"TEAM", team()}}); }, 1, {4396}, {}, SCALAR},
        {"NUM_IMAGES(TEAM=1.0)", [] { return reference("NUM_IMAGES", {{"TEAM", fold_driver::real_scalar(1)}}); }, 0,
         {5236}, {}, 0},
        {"NUM_IMAGES(TEAM_NUMBER=1.0)",
         [] { return reference("NUM_IMAGES", {{"TEAM_NUMBER", fold_driver::real_scalar(1)}}); }, 0, {4318}, {}, 0},
        {"NUM_IMAGES(constant team)",
         [] { return reference("NUM_IMAGES", {flagged(team(), NODE_FLAG_CONSTANT)}); }, 0, {4396, 5238}, {}, 0},
        {"NUM_IMAGES(procedure)", [] { return reference("NUM_IMAGES", {flagged(variable(CD_INTEGER4), NODE_FLAG_PROCEDURE)}); },
         0, {4396, 3874}, {}, 0},
        {"NUM_IMAGES(null pointer)",
         [] { return reference("NUM_IMAGES", {flagged(integer(1), NODE_FLAG_POINTER)}); }, 0, {4396, 3875}, {}, 0},
        {"NUM_IMAGES(unallocated)",
         [] { return reference("NUM_IMAGES", {flagged(integer(1), NODE_FLAG_ALLOCATABLE)}); }, 0, {4396, 3876}, {}, 0},
        {"NUM_IMAGES([1, 2])",
         [] { return reference("NUM_IMAGES", {fold_driver::array<int32_t>(CD_INTEGER4, {1, 2})}); }, 0, {4396, 3951},
         {}, 0},
    };
    for (const Row &row : rows) run(row);
    // The result is the default INTEGER, set by the case.
    Inode ref = reference("NUM_IMAGES", {});
    EXPECT_EQ(evaluate(ref), 1);
    // run() looks only at the general type, so the exact default kind is checked here.
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(default_integer));
    EXPECT_EQ(tree_node(ref)->kind, uint32_t(default_integer_kind));
}

TEST_F(Images_cases, NumImagesValueInTheMessage)
{
    Inode ref = reference("NUM_IMAGES", {integer(-2)});
    EXPECT_EQ(evaluate(ref), 0);
    // Fatal, because the lines below index two entries. The extension message comes first and the
    // error second.
    ASSERT_EQ(recorded().size(), 2u);
    EXPECT_EQ(recorded()[1].line, "Error: Invalid value (-2) for TEAM_NUMBER argument to intrinsic NUM_IMAGES");
    EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2018);
}

TEST_F(Images_cases, ThisImageForms)
{
    // Local copies of the pointers let the lambdas below capture plain values instead of the
    // fixture. A() makes a new name node at each call, so no two references share one.
    Symbol *a_ = a;
    Symbol *d_ = d;
    auto A = [a_] { return name(a_); };
    // A second positional actual is taken by its type: an INTEGER is DIM and gives a scalar, a
    // team is TEAM and leaves the result an array of extent 2. Giving a role twice is 3891,
    // whether by two keywords or by position and keyword, and a fourth actual is 3871. Unlike
    // NUM_IMAGES(TEAM=1.0), a REAL team after a coarray draws 4396 before 5236. Of these messages
    // only 4423 appears on a trial.
    const Row rows[] = {
        {"THIS_IMAGE()", [] { return reference("THIS_IMAGE", {}); }, 1, {}, {}, SCALAR},
        {"THIS_IMAGE(A)", [=] { return reference("THIS_IMAGE", {A()}); }, 1, {}, {}, 2},
        {"THIS_IMAGE(A, 2)", [=] { return reference("THIS_IMAGE", {A(), integer(2)}); }, 1, {}, {}, SCALAR},
        {"THIS_IMAGE(COARRAY=A, DIM=2)",
         [=] { return reference("THIS_IMAGE", {{"COARRAY", A()}, {"DIM", integer(2)}}); }, 1, {}, {}, SCALAR},
        {"THIS_IMAGE(A, DIM=1)", [=] { return reference("THIS_IMAGE", {A(), {"DIM", integer(1)}}); }, 1, {}, {},
         SCALAR},
        {"THIS_IMAGE(T)", [] { return reference("THIS_IMAGE", {team()}); }, 1, {4396}, {}, SCALAR},
        {"THIS_IMAGE(TEAM=T)", [] { return reference("THIS_IMAGE", {{"TEAM", team()}}); }, 1, {4396}, {}, SCALAR},
        {"THIS_IMAGE(A, T)", [=] { return reference("THIS_IMAGE", {A(), team()}); }, 1, {4396}, {}, 2},
        {"THIS_IMAGE(A, TEAM=T)", [=] { return reference("THIS_IMAGE", {A(), {"TEAM", team()}}); }, 1, {4396}, {}, 2},
        {"THIS_IMAGE(A, 1, T)", [=] { return reference("THIS_IMAGE", {A(), integer(1), team()}); }, 1, {4396}, {},
         SCALAR},
        {"THIS_IMAGE(A, 1, TEAM=T)", [=] { return reference("THIS_IMAGE", {A(), integer(1), {"TEAM", team()}}); }, 1,
         {4396}, {}, SCALAR},
        {"THIS_IMAGE(A, 1, TEAM=1.0)",
         [=] { return reference("THIS_IMAGE", {A(), integer(1), {"TEAM", fold_driver::real_scalar(1)}}); }, 0,
         {4396, 5236}, {}, 0},
        {"THIS_IMAGE(A, 1, constant team)",
         [=] { return reference("THIS_IMAGE", {A(), integer(1), flagged(team(), NODE_FLAG_CONSTANT)}); }, 0,
         {4396, 5238}, {}, 0},
        {"THIS_IMAGE(A, 3)", [=] { return reference("THIS_IMAGE", {A(), integer(3)}); }, 0, {3933}, {}, 0},
        {"THIS_IMAGE(A, 0)", [=] { return reference("THIS_IMAGE", {A(), integer(0)}); }, 0, {3933}, {}, 0},
        {"THIS_IMAGE(DIM=1)", [] { return reference("THIS_IMAGE", {{"DIM", integer(1)}}); }, 0, {5240}, {}, 0},
        {"THIS_IMAGE(A, DIM=1, DIM=2)",
         [=] { return reference("THIS_IMAGE", {A(), {"DIM", integer(1)}, {"DIM", integer(2)}}); }, 0, {3891}, {}, 0},
        {"THIS_IMAGE(A, 1, DIM=2)", [=] { return reference("THIS_IMAGE", {A(), integer(1), {"DIM", integer(2)}}); },
         0, {3891}, {}, 0},
        {"THIS_IMAGE(A, COARRAY=A)", [=] { return reference("THIS_IMAGE", {A(), {"COARRAY", A()}}); }, 0, {3891}, {},
         0},
        {"THIS_IMAGE(A, TEAM=T, TEAM=T)",
         [=] { return reference("THIS_IMAGE", {A(), {"TEAM", team()}, {"TEAM", team()}}); }, 0, {3891}, {}, 0},
        {"THIS_IMAGE(A, 1, T, X)", [=] { return reference("THIS_IMAGE", {A(), integer(1), team(), integer(1)}); }, 0,
         {3871}, {}, 0},
        {"THIS_IMAGE(A, X=1)", [=] { return reference("THIS_IMAGE", {A(), {"X", integer(1)}}); }, 0, {3872}, {}, 0},
        {"THIS_IMAGE(V), V no coarray", [] { return reference("THIS_IMAGE", {variable(CD_INTEGER4)}); }, 0, {5163},
         {}, 0},
        {"THIS_IMAGE(procedure)",
         [=] { return reference("THIS_IMAGE", {flagged(A(), NODE_FLAG_PROCEDURE)}); }, 0, {3874}, {}, 0},
        {"THIS_IMAGE(A, 1.5)", [=] { return reference("THIS_IMAGE", {A(), fold_driver::real_scalar(1.5f)}); }, 0,
         {4318}, {}, 0},
        {"THIS_IMAGE(A, [1, 2])",
         [=] { return reference("THIS_IMAGE", {A(), fold_driver::array<int32_t>(CD_INTEGER4, {1, 2})}); }, 0, {3951},
         {}, 0},
        {"THIS_IMAGE(A, null pointer DIM)",
         [=] { return reference("THIS_IMAGE", {A(), flagged(integer(1), NODE_FLAG_POINTER)}); }, 0, {3875}, {}, 0},
        {"THIS_IMAGE(A, 1_8): 4423 also on a trial",
         [=] { return reference("THIS_IMAGE", {A(), integer(1, CD_INTEGER8)}); }, 1, {4423}, {4423}, SCALAR},
        {"THIS_IMAGE(A, D), D optional", [=] { return reference("THIS_IMAGE", {A(), name(d_)}); }, 1, {5242}, {},
         SCALAR},
    };
    for (const Row &row : rows) run(row);
}

TEST_F(Images_cases, ThisImageMessageTexts)
{
    // A has co-rank 2, so the valid range for DIM is 1:2 and the value 3 lies just past it; both
    // figures must show up in the text.
    Inode ref = reference("THIS_IMAGE", {name(a), integer(3)});
    EXPECT_EQ(evaluate(ref), 0);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].line, "Error: DIM argument (3) to intrinsic THIS_IMAGE out of range (1:2)");
    // The second half again expects exactly one message, so the first error has to go.
    recorded().clear();
    // The kind 2 DIM is a valid reference with a message, not an error: the value 1 is in range
    // and the evaluation returns 1. The text names the argument by keyword and by position.
    ref = reference("THIS_IMAGE", {name(a), integer(1, CD_INTEGER2)});
    EXPECT_EQ(evaluate(ref), 1);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2018);
    EXPECT_EQ(recorded()[0].line, "Extension(F2018): Argument DIM (no. 2) to intrinsic THIS_IMAGE is of non-default INTEGER kind 2");
}

TEST_F(Images_cases, ThisImageOfAComponentThatIsNoCoarray)
{
    // X%P where X is a coarray and the component P is not: the reference
    // carries X's co-rank, the component none.
    Symbol *p = symbol_fixtures::sym("P", S_COMPONENT, nullptr);
    p->type = DT_INTEGER;
    p->cdtype = CD_INTEGER4;
    // The leaf refers to P, which is given no codimensions, in contrast to the co-rank put on the
    // whole component node below.
    Inode part = PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(p)));
    Inode component = PT_new2(N_COMPONENT, name(a), part);
    SET_TYPE_INFO(component, CD_INTEGER4, DT_INTEGER, 4, 0, 0);
    // Set by hand to A's co-rank. A check that looked only at this byte would accept the
    // reference; 5241 shows that the component itself is examined.
    tree_node(component)->corank = 2;
    EXPECT_EQ(evaluate(reference("THIS_IMAGE", {component})), 0);
    EXPECT_EQ(numbers(), std::vector<int>{5241});
}

TEST_F(Images_cases, ImageIndexAndCoshape)
{
    Symbol *a_ = a, *c3_ = c3, *late_ = late;
    // SUB must have as many elements as the coarray has codimensions: for A, [1, 2] fits and [1,
    // 2, 3] is 5289. A SUB whose size is unknown passes without a message, and a scalar one is
    // 3961 for its rank. COSHAPE gives a rank 1 result of extent 3 for C3, its co-rank, whichever
    // KIND is asked for. Here 5289, 4405 and 5164 are given on a trial too, but 5163 and 3961 are
    // not.
    const Row rows[] = {
        {"IMAGE_INDEX(A, [1, 2])",
         [=] { return reference("IMAGE_INDEX", {name(a_), fold_driver::array<int32_t>(CD_INTEGER4, {1, 2})}); }, 1,
         {}, {}, SCALAR},
        {"IMAGE_INDEX(A, [1, 2, 3]): 5289 also on a trial",
         [=] { return reference("IMAGE_INDEX", {name(a_), fold_driver::array<int32_t>(CD_INTEGER4, {1, 2, 3})}); },
         0, {5289}, {5289}, 0},
        {"IMAGE_INDEX(A, S), S of unknown size",
         [=] { return reference("IMAGE_INDEX", {name(a_), variable(CD_INTEGER4, mkvshape(-1))}); }, 1, {}, {},
         SCALAR},
        {"IMAGE_INDEX(V, [1])",
         [=] { return reference("IMAGE_INDEX", {variable(CD_INTEGER4), fold_driver::array<int32_t>(CD_INTEGER4, {1})}); },
         0, {5163}, {}, 0},
        {"IMAGE_INDEX(A, 1)", [=] { return reference("IMAGE_INDEX", {name(a_), integer(1)}); }, 0, {3961}, {}, 0},
        {"COSHAPE(C3)", [=] { return reference("COSHAPE", {name(c3_)}); }, 1, {}, {}, 3},
        {"COSHAPE(C3, KIND=1): 4405 also on a trial",
         [=] { return reference("COSHAPE", {name(c3_), {"KIND", integer(1)}}); }, 1, {4405}, {4405}, 3},
        {"COSHAPE(C3, KIND=8)", [=] { return reference("COSHAPE", {name(c3_), {"KIND", integer(8)}}); }, 1, {}, {}, 3},
        {"COSHAPE(LATE): 5164 also on a trial", [=] { return reference("COSHAPE", {name(late_)}); }, 0, {5164},
         {5164}, 0},
        {"COSHAPE(V)", [] { return reference("COSHAPE", {variable(CD_INTEGER4)}); }, 0, {5163}, {}, 0},
    };
    for (const Row &row : rows) run(row);

    // The last row's trial leaves no messages, so the record is empty at this point and the count
    // of one below needs no clearing first.
    Inode ref = reference("IMAGE_INDEX", {name(a), fold_driver::array<int32_t>(CD_INTEGER4, {1, 2, 3})});
    EXPECT_EQ(evaluate(ref), 0);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].line, "Error: COARRAY argument to intrinsic IMAGE_INDEX has corank 2 but the SUB argument has size 3");
    ref = reference("COSHAPE", {name(c3), {"KIND", integer(1)}});
    EXPECT_EQ(evaluate(ref), 1);
    // KIND=1 draws 4405 but is still honoured: the result has the one-byte type and not the
    // default one.
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER1));
    ref = reference("COSHAPE", {name(c3)});
    EXPECT_EQ(evaluate(ref), 1);
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(default_integer));
}

// Cobounds known from the declaration must fold to constants whichever way the final flag is set.
// The return value and the constant flag are separate matters: a reference may be valid and yet
// stay unfolded.
TEST_F(Images_cases, CoboundsThroughTheEntry)
{
    for (int32_t final_flag : {1, 0}) {
        SCOPED_TRACE(final_flag);
        Inode lower = reference("LCOBOUND", {name(a)});
        EXPECT_EQ(evaluate(lower, EXPR_ORDINARY, final_flag), 1);
        // Fatal, since reading the elements makes sense only for a folded array.
        ASSERT_TRUE(tree_node(lower)->flags & NODE_FLAG_CONSTANT);
        // Without DIM the result has one element per codimension: 2 from the explicit 2:3 and 1
        // from the implied lower bound of the last.
        EXPECT_EQ(fold_driver::elements<int32_t>(lower, 2), (std::vector<int32_t>{2, 1}));
        Inode upper = reference("UCOBOUND", {name(a), integer(1)});
        EXPECT_EQ(evaluate(upper, EXPR_ORDINARY, final_flag), 1);
        ASSERT_TRUE(tree_node(upper)->flags & NODE_FLAG_CONSTANT);
        EXPECT_EQ(get_iscalar(upper), 3);
        // The last codimension is "*", so its upper cobound is not known from the declaration. The
        // reference is accepted but must not become a constant; in particular, the 0 stored as its
        // upper value must not come out as the answer.
        Inode last = reference("UCOBOUND", {name(a), integer(2)});
        EXPECT_EQ(evaluate(last, EXPR_ORDINARY, final_flag), 1);
        EXPECT_FALSE(tree_node(last)->flags & NODE_FLAG_CONSTANT);
        // DIM=3 is past A's co-rank of 2, and the reference is rejected on a trial as well.
        Inode out = reference("LCOBOUND", {name(a), integer(3)});
        EXPECT_EQ(evaluate(out, EXPR_ORDINARY, final_flag), 0);
    }
}

}  // namespace
