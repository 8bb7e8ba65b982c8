// The compile-time contiguity answers against IS_CONTIGUOUS at run time
// (contiguity_truth.inc, written by front_end/tools/make_contiguity_truth.py
// from gfortran 12): every answer given as known holds in every recorded
// run, except the listed rows where the processor's choice differs.
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "../contiguity_cases.h"

namespace {

using namespace contiguity_cases;

struct Truth_row {
    const char *designator;
    const char *run;
    int contiguous;
};

const Truth_row truth[] = {
#include "contiguity_truth.inc"
};

// Where the answer is the processor's to choose (no element, one element,
// the real part of a complex array, a component of an array of structures)
// or gfortran asks about something else: some run differs, and those rows
// are not held to the runs.
const std::map<std::string, const char *> &differences()
{
    static const std::map<std::string, const char *> rows = {
        {"a(5:4, 1:2)", "no element: gfortran compares the strides"},
        {"a(:, 5:5:3)", "one index in the second dimension: gfortran compares its stride"},
        {"z1%re", "one element"},
        {"z(1:1)%im", "one element"},
        {"t1%x", "one element"},
        {"t(1:1)%x", "one element"},
        {"u%x", "the only component: gfortran calls each component of an array not contiguous"},
        {"u(2:3)%x", "the only component: gfortran calls each component of an array not contiguous"},
        {"as(1:1)", "one element of an actual of stride 2: gfortran compares the stride"},
        {"a(v, 1)", "gfortran asks about a copy of the section"},
    };
    return rows;
}

TEST_F(Contiguity, KnownAnswersHoldInEveryRun)
{
    std::map<std::string, Expected> answers;
    for (const Case &c : cases()) {
        Inode n = designator(c.designator);
        ASSERT_NE(n, 0) << c.designator;
        answers[c.designator] = answer(n);
    }
    int undecided_rows = 0, known_rows = 0;
    std::set<std::string> recorded_designators, undecided, differing;
    for (const Truth_row &r : truth) {
        auto found = answers.find(r.designator);
        ASSERT_NE(found, answers.end()) << r.designator << " is not in the table";
        recorded_designators.insert(r.designator);
        if (found->second == UNDECIDED) {
            ++undecided_rows;
            undecided.insert(r.designator);
            continue;
        }
        ++known_rows;
        bool agrees = r.contiguous == int(found->second);
        if (differences().count(r.designator) != 0) {
            if (!agrees) differing.insert(r.designator);
            continue;
        }
        EXPECT_TRUE(agrees) << r.designator << " in the run " << r.run << ": " << answer_text(found->second)
                            << ", run " << answer_text(r.contiguous);
    }
    // Every designator of the table has its runs.
    for (const Case &c : cases()) EXPECT_TRUE(recorded_designators.count(c.designator)) << c.designator;
    for (const auto &d : differences()) EXPECT_TRUE(differing.count(d.first)) << d.first << " agrees in every run";
    std::printf("contiguity truth table: %d of %d rows undecided (%zu of %zu designators), %d known rows\n",
                undecided_rows, undecided_rows + known_rows, undecided.size(), recorded_designators.size(),
                known_rows);
}

} // namespace
