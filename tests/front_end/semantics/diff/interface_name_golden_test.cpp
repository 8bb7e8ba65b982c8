// Intrinsic names as interfaces against gfortran 12
// (interface_name_golden.inc, written by
// front_end/tools/make_generic_binding_golden.py): which intrinsic names
// gfortran accepts in PROCEDURE(name) :: q, compared with the names that
// have an argument list among the specific names' lists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/settings.h"
#include "intrinsics/specific_names.h"
#include "semantics/named_interfaces.h"
#include "../semantics_fixture.h"
#include "symbols/intrinsic_names.h"

using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

struct Interface_name_row {
    const char *name, *standard, *gnu;
};

const Interface_name_row interface_name_rows[] = {
#include "interface_name_golden.inc"
};

// The names gfortran accepts that have no list here, with the modes that
// accept them: the inverse hyperbolic functions (generic only, accepted
// even with -std=f2018), three double-complex specifics of its own
// (-std=gnu only), and REAL and LOGICAL, which gfortran reads as type
// specifiers (an implicit interface of that result type).
const std::set<std::string> extensions_in_both_modes = {"ACOSH", "ASINH", "ATANH", "REAL", "LOGICAL"};
const std::set<std::string> extensions_of_gnu_mode = {"CDABS", "DCONJG", "DIMAG"};

// The double-complex names are known with their setting on.
class InterfaceNameGolden : public semantics_fixture::Semantics {
protected:
    void SetUp() override
    {
        Semantics::SetUp();
        dci_option = 1;
    }
    void TearDown() override
    {
        dci_option = 0;
        Semantics::TearDown();
    }
};

TEST_F(InterfaceNameGolden, SpecificNamesAreAmongGfortransAndTheRestAreListed)
{
    int listed = 0;
    std::set<std::string> both, gnu_only;
    for (const Interface_name_row &row : interface_name_rows) {
        recorded().clear();
        Symbol *s = look_for_intrinsic(symbol_fixtures::sym(row.name, S_PROCEDURE, nullptr));
        ASSERT_NE(s, nullptr) << row.name;
        bool standard = std::string(row.standard) == "ok", gnu = std::string(row.gnu) == "ok";
        EXPECT_TRUE(standard <= gnu) << row.name;
        if (specific_name_list(s->proc.intrinsic_index) != nullptr) {
            ++listed;
            EXPECT_TRUE(standard && gnu) << row.name;
            // A listed name is accepted silently, typed as it is as a
            // procedure.
            EXPECT_EQ(check_symbol_for_use_as_interface(s), 1) << row.name;
            EXPECT_EQ(numbers(), std::vector<int>{}) << row.name;
            EXPECT_NE(s->cdtype, 0u) << row.name;
            continue;
        }
        // Any other name is refused, with one message: a generic name
        // (4221, or 3995 for one that has an index), a specific that
        // cannot be passed (4222).
        EXPECT_EQ(check_symbol_for_use_as_interface(s), 0) << row.name;
        EXPECT_EQ(numbers().size(), 1u) << row.name;
        if (standard) {
            both.insert(row.name);
        } else if (gnu) {
            gnu_only.insert(row.name);
        }
    }
    EXPECT_EQ(listed, 57);
    EXPECT_EQ(both, extensions_in_both_modes);
    EXPECT_EQ(gnu_only, extensions_of_gnu_mode);
    EXPECT_EQ(std::size(interface_name_rows), size_t(INTRINSIC_TABLE_SIZE + F95_INTRINSIC_TABLE_SIZE +
                                                     DCI_INTRINSIC_TABLE_SIZE + F2003_INTRINSIC_TABLE_SIZE +
                                                     F2008_INTRINSIC_TABLE_SIZE + F2018_INTRINSIC_TABLE_SIZE));
}

} // namespace
