// The construct and label fixtures against gfortran's verdicts on the
// Fortran sources they stand for (parser_verdicts.inc, written by
// front_end/tools/make_parser_verdicts.py): an Error here where gfortran
// rejects the source, none where it accepts it, except on the fixtures of
// the divergence list.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "construct_cases.h"
#include "construct_op_cases.h"
#include "label_cases.h"
#include "parser_support_fixture.h"

namespace {

using namespace parser_support_fixture;

// One row of the verdict table. The name is matched by its text against a Construct_case name, and
// accepted is zero where gfortran rejects the source.
struct Verdict {
    const char *name;
    int accepted;
};
const Verdict verdicts[] = {
#include "parser_verdicts.inc"
};

struct Divergence {
    const char *name;
    const char *reason;
};
const Divergence divergences[] = {
#include "parser_divergences.inc"
};

// Joins the three case tables once, on the first call. The static vector lives on, so references
// to its cases stay valid.
const std::vector<Construct_case> &all_cases()
{
    static const std::vector<Construct_case> cases = [] {
        std::vector<Construct_case> v;
        for (const auto *table : {&construct_stack_cases(), &label_cases(), &construct_op_cases()})
            v.insert(v.end(), table->begin(), table->end());
        return v;
    }();
    return cases;
}

// The row whose name has the same text, or null when there is none, which the caller must check
// before use.
const Verdict *verdict_of(const std::string &name)
{
    for (const Verdict &v : verdicts)
        if (name == v.name) return &v;
    return nullptr;
}

const Divergence *divergence_of(const std::string &name)
{
    for (const Divergence &d : divergences)
        if (name == d.name) return &d;
    return nullptr;
}

// Runs the cases through the fixture's run() but not check_case(), so only the error count matters
// here, not the message texts.
class Verdicts : public Case_test {};

TEST_P(Verdicts, AgreeWithGfortran)
{
    const Construct_case &c = GetParam();
    const Verdict *v = verdict_of(c.name);
    // Has to stop the test, since v is dereferenced below.
    ASSERT_NE(v, nullptr) << c.name << " has no verdict: run front_end/tools/make_parser_verdicts.py";
    parse_stand_in::Outcome o = run(c.program);
    ASSERT_EQ(o.result, 0);
    bool rejected = o.errors > 0;
    // With accepted 0 and two errors, true == true agrees; with accepted 1 and two errors, true ==
    // false does not.
    bool agree = rejected == (v->accepted == 0);
    const Divergence *d = divergence_of(c.name);
    if (d == nullptr) {
        EXPECT_TRUE(agree) << c.name << ": gfortran " << (v->accepted ? "accepts" : "rejects") << ", here "
                           << o.errors << " errors:" << joined(messages());
    } else {
        // A listed case must still disagree, so an entry that no longer applies fails until it is
        // removed.
        EXPECT_FALSE(agree) << c.name << " is on the divergence list but agrees with gfortran";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Verdicts, testing::ValuesIn(all_cases()), case_name);

// The verdicts and the divergence list name the fixtures there are.
TEST(VerdictTables, NameTheFixtures)
{
    std::set<std::string> names;
    for (const Construct_case &c : all_cases()) EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
    for (const Verdict &v : verdicts) EXPECT_EQ(names.count(v.name), 1u) << v.name << " is no fixture";
    for (const Divergence &d : divergences) {
        EXPECT_EQ(names.count(d.name), 1u) << d.name << " is no fixture";
        // A reason needs at least 21 characters, so an empty one fails.
        EXPECT_GT(std::string(d.reason).size(), 20u) << d.name;
    }
    // The loops above don't notice a fixture without a verdict; the differing sizes do.
    EXPECT_EQ(std::size(verdicts), names.size());
}

} // namespace
