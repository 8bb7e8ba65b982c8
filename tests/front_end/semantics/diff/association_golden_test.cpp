// Argument association through an explicit interface against gfortran 12
// (association_golden.inc, written by
// front_end/tools/make_generic_binding_golden.py): whether a reference with
// these actuals is accepted by a subroutine with these dummies.  Only the
// verdict is compared; the messages are this system's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "golden_text.h"
#include "semantics/argument_association.h"

using namespace interface_fixture;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

struct Association_row {
    const char *dummies, *actuals, *verdict;
};

const Association_row association_rows[] = {
#include "association_golden.inc"
};

// The actuals of a row chained from the first: typed name leaves, keyword
// actuals over them, and label leaves for "*".
Inode row_actuals(const std::string &text)
{
    Inode first = 0;
    for (const std::string &a : golden_text::split(text, ',')) {
        Inode node = a == "*" ? PT_leaf(N_LABEL_REFERENCE, int64_t(find_symptr(symbol_fixtures::sym("10", S_LABEL, nullptr))))
                              : actuals({golden_text::actual(a)});
        first = first == 0 ? node : PT_append(first, node);
    }
    return first;
}

using AssociationGolden = Interfaces;

TEST_F(AssociationGolden, EveryRowAsGfortranJudgesIt)
{
    // A refusal is one of the association's own messages: the actuals
    // are of their dummies' types, so no pair is refused.
    const std::vector<int> association_messages = {3609, 3611, 3612, 3613, 3614};
    int k = 0;
    for (const Association_row &row : association_rows) {
        recorded().clear();
        std::vector<Dummy> dummies;
        for (const std::string &d : golden_text::split(row.dummies, ',')) dummies.push_back(golden_text::dummy(d));
        Symbol *s = procedure("S" + std::to_string(++k), dummies);
        int result = check_explicit_interface(s->name, s->proc.dummies, row_actuals(row.actuals), 0);
        std::string where = std::string(row.dummies) + " | " + row.actuals;
        EXPECT_EQ(result ? "ok" : "error", std::string(row.verdict)) << where;
        std::vector<int> got = numbers();
        if (result) {
            EXPECT_TRUE(got.empty()) << where;
        } else {
            ASSERT_EQ(got.size(), 1u) << where;
            EXPECT_NE(std::find(association_messages.begin(), association_messages.end(), got[0]),
                      association_messages.end())
                << where << ": " << got[0];
        }
    }
    EXPECT_EQ(k, int(std::size(association_rows)));
}

} // namespace
