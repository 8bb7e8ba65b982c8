// ALLOCATED, PRESENT and IS_CONTIGUOUS through the intrinsic entry: the
// argument recognition by keyword text and its messages (with the final
// flag only), whole objects (names, components, coindexed names), the
// attributes asked for, PRESENT without an argument, and IS_CONTIGUOUS
// folding on a trial as on the final evaluation, ALLOCATABLE arrays with
// and without P_option, and the errors of a constant expression.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "contiguity_cases.h"
#include "core/settings.h"
#include "expr/expr.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "symbol_fixtures.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace fold_driver;
using intrinsic_reference::evaluate;
using intrinsic_reference::flagged;
using intrinsic_reference::reference;

bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// A name node for a new symbol with the attribute bits, REAL, of the rank
// (a vector of 4 for rank 1).
Inode named(const std::string &name, uint32_t attributes, int rank = 0)
{
    Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, nullptr);
    s->flags |= attributes;
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    SET_TYPE_INFO(n, CD_REAL4, DT_REAL, 4, 0, uint32_t(rank));
    tree_node(n)->shape = rank ? mkvshape(4) : 0;
    if (attributes & ATTR_ALLOCATABLE) tree_node(n)->flags |= NODE_FLAG_ALLOCATABLE;
    return n;
}

// x%c: a component reference whose component has the attribute bits.
Inode component(uint32_t attributes, int rank = 0)
{
    Symbol *c = symbol_fixtures::sym("C", S_COMPONENT, nullptr);
    c->flags |= attributes;
    Inode n = PT_new2(N_COMPONENT, named("X", 0), PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(c))));
    SET_TYPE_INFO(n, CD_REAL4, DT_REAL, 4, 0, uint32_t(rank));
    return n;
}

// A node of the type over one daughter, with the daughter's typing.
Inode over(uint32_t ntype, Inode daughter, int rank)
{
    Inode n = PT_new(ntype, daughter);
    SET_TYPE_INFO(n, CD_REAL4, DT_REAL, 4, 0, uint32_t(rank));
    return n;
}

class AllocationCases : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        for (int32_t k = 0; k < matched_argument_slots; ++k) arg[k] = arg_present[k] = 0;
    }
    void TearDown() override
    {
        P_option = 0;
        known_contiguity_for_tests = nullptr;
        Fold::TearDown();
    }
};

struct Check_case {
    const char *what;
    std::function<Inode()> build;
    int message;  // 0: valid
};

// Each row with the final flag 1 (the message, invalid) and 0 (silent,
// invalid); valid rows are valid, LOGICAL scalars of the cdtype (any for
// 0) and unfolded either way.
void run(const std::vector<Check_case> &cases, uint32_t valid_cdtype)
{
    for (const Check_case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = c.build();
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), c.message == 0 ? 1 : 0);
            if (c.message != 0 && final_flag) {
                EXPECT_EQ(numbers(), std::vector<int>{c.message}) << describe(messages());
            } else {
                EXPECT_TRUE(messages().empty()) << describe(messages());
            }
            EXPECT_FALSE(constant(ref));
            EXPECT_FALSE(value_exists(ref));
            if (c.message == 0) {
                if (valid_cdtype != 0) {
                    EXPECT_EQ(tree_node(ref)->cdtype, valid_cdtype);
                }
                EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_LOGICAL));
                EXPECT_EQ(int(tree_node(ref)->rank), 0);
            }
        }
    }
}

TEST_F(AllocationCases, AllocatedChecksItsArgument)
{
    const std::vector<Check_case> cases = {
        {"ALLOCATED(a) of an array", [] { return reference("ALLOCATED", {named("A", ATTR_ALLOCATABLE, 1)}); }, 0},
        {"ALLOCATED(s) of a scalar", [] { return reference("ALLOCATED", {named("S", ATTR_ALLOCATABLE)}); }, 0},
        {"ALLOCATED(ARRAY=a)", [] { return reference("ALLOCATED", {{"ARRAY", named("A", ATTR_ALLOCATABLE, 1)}}); },
         0},
        {"ALLOCATED(SCALAR=s)", [] { return reference("ALLOCATED", {{"SCALAR", named("S", ATTR_ALLOCATABLE)}}); }, 0},
        {"ALLOCATED(x%c)", [] { return reference("ALLOCATED", {component(ATTR_ALLOCATABLE)}); }, 0},
        {"ALLOCATED(a[2])",
         [] { return reference("ALLOCATED", {over(N_COINDEXED, named("A", ATTR_ALLOCATABLE, 1), 1)}); }, 0},
        {"ALLOCATED()", [] { return reference("ALLOCATED", {}); }, 4361},
        {"ALLOCATED(a, b)",
         [] {
             return reference("ALLOCATED", {named("A", ATTR_ALLOCATABLE, 1), named("B", ATTR_ALLOCATABLE, 1)});
         },
         3871},
        {"ALLOCATED(ARRAY=s)", [] { return reference("ALLOCATED", {{"ARRAY", named("S", ATTR_ALLOCATABLE)}}); },
         3914},
        {"ALLOCATED(SCALAR=a)",
         [] { return reference("ALLOCATED", {{"SCALAR", named("A", ATTR_ALLOCATABLE, 1)}}); }, 4362},
        {"ALLOCATED(A=a): keywords are exact",
         [] { return reference("ALLOCATED", {{"A", named("A", ATTR_ALLOCATABLE, 1)}}); }, 3872},
        {"ALLOCATED(a(1:2)): a section",
         [] { return reference("ALLOCATED", {over(N_SECTION, named("A", ATTR_ALLOCATABLE, 1), 1)}); }, 4363},
        {"ALLOCATED(x%c) of no component name",
         [] {
             Inode n = PT_new2(N_COMPONENT, named("X", 0), named("Y", ATTR_ALLOCATABLE));
             SET_TYPE_INFO(n, CD_REAL4, DT_REAL, 4, 0, 0);
             return reference("ALLOCATED", {n});
         },
         4363},
        {"ALLOCATED(a(1)[2]): a coindexed element",
         [] {
             return reference("ALLOCATED",
                              {over(N_COINDEXED, over(N_SECTION, named("A", ATTR_ALLOCATABLE, 1), 0), 0)});
         },
         4363},
        {"ALLOCATED(b) not ALLOCATABLE", [] { return reference("ALLOCATED", {named("B", ATTR_DUMMY, 1)}); }, 4364},
        {"ALLOCATED(x%c) not ALLOCATABLE", [] { return reference("ALLOCATED", {component(0)}); }, 4364},
    };
    // ALLOCATED leaves the typing it is given: the symbol's LOGICAL.
    run(cases, 0);
}

// The insertions: the keyword the argument was checked as, and its number.
TEST_F(AllocationCases, AllocatedNamesTheArgumentAsChecked)
{
    struct Case {
        Inode argument;
        const char *keyword;
    };
    for (const Case &c : std::vector<Case>{{named("A", 0, 1), "ARRAY"}, {named("S", 0), "SCALAR"}}) {
        messages().clear();
        ASSERT_EQ(evaluate(reference("ALLOCATED", {c.argument})), 0);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].number, 4364);
        ASSERT_EQ(messages()[0].args.size(), 3u);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(messages()[0].args[0])), c.keyword);
        EXPECT_EQ(messages()[0].args[1], 1u);
    }
}

TEST_F(AllocationCases, PresentChecksItsArgument)
{
    const uint32_t optional_dummy = ATTR_DUMMY | ATTR_OPTIONAL;
    const std::vector<Check_case> cases = {
        {"PRESENT(d)", [&] { return reference("PRESENT", {named("D", optional_dummy, 1)}); }, 0},
        {"PRESENT(A=d)", [&] { return reference("PRESENT", {{"A", named("D", optional_dummy)}}); }, 0},
        {"PRESENT(): too few arguments", [] { return reference("PRESENT", {}); }, 3890},
        {"PRESENT(d, e)",
         [&] { return reference("PRESENT", {named("D", optional_dummy), named("E", optional_dummy)}); }, 3871},
        {"PRESENT(X=d)", [&] { return reference("PRESENT", {{"X", named("D", optional_dummy)}}); }, 3872},
        {"PRESENT(d%c): a component", [] { return reference("PRESENT", {component(ATTR_DUMMY | ATTR_OPTIONAL)}); },
         3893},
        {"PRESENT(1): an expression", [] { return reference("PRESENT", {int_scalar(CD_INTEGER4, 1)}); }, 3893},
        {"PRESENT(l): a local variable", [] { return reference("PRESENT", {named("L", ATTR_OPTIONAL)}); }, 3894},
        {"PRESENT(d) not OPTIONAL", [] { return reference("PRESENT", {named("D", ATTR_DUMMY)}); }, 3895},
    };
    run(cases, uint32_t(default_logical));
}

TEST_F(AllocationCases, PresentTypesDefaultLogical)
{
    const Inode ref = reference("PRESENT", {named("D", ATTR_DUMMY | ATTR_OPTIONAL, 1)});
    tree_node(ref)->shape = mkvshape(4);
    ASSERT_EQ(evaluate(ref), 1);
    const Tree_node *r = tree_node(ref);
    EXPECT_EQ(r->cdtype, uint32_t(default_logical));
    EXPECT_EQ(r->kind, uint32_t(default_logical_kind));
    EXPECT_EQ(r->length, 0u);
    EXPECT_EQ(int(r->rank), 0);
}

// A contiguity answer given by the test hook: 1 decided (with the answer
// in `answer`), 0 not decided.
int hook_decided = 1;
int hook_answer = 1;
int answer_hook(Inode, int *contiguous)
{
    if (hook_decided) *contiguous = hook_answer;
    return hook_decided;
}

// IS_CONTIGUOUS: folding in an ordinary expression (mode 0) and in a
// constant expression (mode 2), on a trial as on the final evaluation.
TEST_F(AllocationCases, IsContiguousFoldsWhatIsKnown)
{
    struct Case {
        const char *what;
        std::function<Inode()> build;
        int32_t mode;
        int decided;       // -1: the real set_known_contiguous
        int answer;
        int32_t p_option;
        int result;        // 1 valid, 0 invalid
        int folded;        // -1 not folded, else the value
        std::vector<int> messages;  // on every evaluation
    };
    const std::vector<Case> cases = {
        {"allocatable", [] { return named("A", ATTR_ALLOCATABLE, 1); }, EXPR_ORDINARY, -1, 0, 0, 1, 1, {}},
        {"allocatable with P_option", [] { return named("A", ATTR_ALLOCATABLE, 1); }, EXPR_ORDINARY, -1, 0, 1, 1, -1,
         {}},
        {"allocatable in a constant expression", [] { return named("A", ATTR_ALLOCATABLE, 1); }, EXPR_CONSTANT, -1, 0,
         0, 0, -1, {3877}},
        {"allocatable with P_option in a constant expression", [] { return named("A", ATTR_ALLOCATABLE, 1); },
         EXPR_CONSTANT, -1, 0, 1, 0, -1, {3877}},
        {"a constant array: contiguous",
         [] { return array<int32_t>(CD_INTEGER4, {1, 2, 3}); }, EXPR_CONSTANT, -1, 0, 0, 1, 1, {}},
        {"a constant array in an ordinary expression",
         [] { return array<int32_t>(CD_INTEGER4, {1, 2, 3}); }, EXPR_ORDINARY, -1, 0, 0, 1, 1, {}},
        {"known contiguous", [] { return named("E", 0, 1); }, EXPR_ORDINARY, 1, 1, 0, 1, 1, {}},
        {"known not contiguous", [] { return named("E", 0, 1); }, EXPR_CONSTANT, 1, 0, 0, 1, 0, {}},
        {"not known", [] { return named("E", 0, 1); }, EXPR_ORDINARY, 0, 0, 0, 1, -1, {}},
        {"not known in a constant expression", [] { return named("E", 0, 1); }, EXPR_CONSTANT, 0, 0, 0, 0, -1,
         {3877}},
        {"not known and not describable in a constant expression",
         [] {
             Inode n = PT_create(N_CHARACTER_LITERAL, 0);  // a node without a source text
             SET_TYPE_INFO(n, CD_REAL4, DT_REAL, 4, 0, 1);
             tree_node(n)->shape = mkvshape(4);
             return n;
         }, EXPR_CONSTANT, 0, 0, 0, 0, -1, {3878}},
    };
    for (const Case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            P_option = c.p_option;
            hook_decided = c.decided;
            hook_answer = c.answer;
            known_contiguity_for_tests = c.decided < 0 ? nullptr : answer_hook;
            const Inode ref = reference("IS_CONTIGUOUS", {c.build()});
            EXPECT_EQ(evaluate(ref, c.mode, final_flag), c.result);
            // The constant-expression prologue note of IS_CONTIGUOUS aside.
            std::vector<int> got;
            for (int n : numbers())
                if (n != 4294) got.push_back(n);
            EXPECT_EQ(got, c.messages) << describe(messages());
            const Tree_node *r = tree_node(ref);
            EXPECT_EQ(r->cdtype, uint32_t(default_logical));
            EXPECT_EQ(r->type, uint32_t(DT_LOGICAL));
            EXPECT_EQ(int(r->rank), 0);
            ASSERT_EQ(constant(ref), c.folded >= 0);
            if (c.folded >= 0) {
                EXPECT_EQ(get_iscalar(ref), c.folded);
            }
        }
    }
    P_option = 0;
}

TEST_F(AllocationCases, IsContiguousRefusals)
{
    const std::vector<Check_case> cases = {
        {"IS_CONTIGUOUS(s) of a scalar", [] { return reference("IS_CONTIGUOUS", {named("S", ATTR_ALLOCATABLE)}); },
         3914},
        {"IS_CONTIGUOUS(): the matcher's", [] { return reference("IS_CONTIGUOUS", {}); }, 3892},
        {"IS_CONTIGUOUS(X=a)", [] { return reference("IS_CONTIGUOUS", {{"X", named("A", 0, 1)}}); }, 3872},
    };
    run(cases, 0);
}

}  // namespace

namespace designators {

using symbol_fixtures::recorded;

class AllocationDesignators : public contiguity_cases::Contiguity {};

// IS_CONTIGUOUS of the designators of the contiguity table, as they are
// evaluated: a known answer folds in an ordinary and in a constant
// expression, on a trial as on the final evaluation; an answer not known
// is left to the running program, and is 3877 in a constant expression
// (whatever the final flag).  The ALLOCATABLE al folds to .TRUE. whatever
// the table says, and is 3877 in a constant expression.
TEST_F(AllocationDesignators, IsContiguousOfTheTableOfDesignators)
{
    int rows = 0;
    for (const contiguity_cases::Case &c : contiguity_cases::cases()) {
        for (int32_t mode : {EXPR_ORDINARY, EXPR_CONSTANT}) {
            for (int32_t final_flag : {0, 1}) {
                SCOPED_TRACE(std::string(c.designator) + " mode " + std::to_string(mode) +
                             (final_flag ? " final" : " trial"));
                const Inode array = designator(c.designator);
                if (array == 0 || tree_node(array)->rank == 0) continue;
                const bool allocatable = (tree_node(array)->flags & NODE_FLAG_ALLOCATABLE) != 0;
                recorded().clear();
                const Inode ref = intrinsic_reference::reference("IS_CONTIGUOUS", {array});
                const int32_t result = intrinsic_reference::evaluate(ref, mode, final_flag);
                std::vector<int> got;
                for (const auto &r : recorded()) got.push_back(r.number);
                const bool known = !allocatable && c.expected != contiguity_cases::UNDECIDED;
                const bool refused = mode == EXPR_CONSTANT && !known;
                EXPECT_EQ(result, refused ? 0 : 1);
                EXPECT_EQ(got, refused ? std::vector<int>{3877} : std::vector<int>{});
                const bool folds = known || (allocatable && mode == EXPR_ORDINARY);
                ASSERT_EQ((tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0, folds);
                if (folds) {
                    EXPECT_EQ(get_iscalar(ref), allocatable ? 1 : int64_t(c.expected));
                }
                ++rows;
            }
        }
    }
    EXPECT_GT(rows, 40);
}

}  // namespace designators
