// Two references to one procedure without explicit interface against
// gfortran 12 (implicit_interface_golden.inc, written by
// front_end/tools/make_generic_binding_golden.py): whether the second
// reference is accepted after the first, strictly and with mismatches
// relaxed (mismatch_option here, -fallow-argument-mismatch there).  The
// references follow the callers' protocol: the first records, a later one
// with another number of actuals is 3124, one with actuals is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../semantics_fixture.h"
#include "core/settings.h"
#include "golden_text.h"
#include "semantics/implicit_interfaces.h"
#include "semantics/procedure_references.h"
#include "types/shape_store.h"

using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

struct Implicit_row {
    const char *first, *second, *strict, *relaxed;
};

const Implicit_row implicit_rows[] = {
#include "implicit_interface_golden.inc"
};

// Where this system judges otherwise, by mode, with its own verdict.
struct Difference {
    const char *first, *second;
    const char *mode;  // "strict", "relaxed" or "wmismatch"
    const char *ours;
};
const Difference differences[] = {
    // A Hollerith constant may stand for numeric and logical data here;
    // gfortran holds it to be of a type of its own.
    {"h4", "i4", "strict", "ok"},
    {"h4", "r4", "strict", "ok"},
    // An alternate return against a data object is an inconsistent
    // structure here, which the relaxed mode lets pass with a warning;
    // gfortran refuses the call in every mode.
    {"label", "i4", "relaxed", "ok"},
    {"i4", "label", "relaxed", "ok"},
    // A wmismatched procedure accepts a data type that differs and a
    // change between scalar and array, nothing else: not a procedure where
    // a data object was, nor another number of actuals.
    {"proc", "i4", "wmismatch", "error"},
    {"i4", "proc", "wmismatch", "error"},
    {"proc", "i4:1", "wmismatch", "error"},
    {"i4", "i4 i4", "wmismatch", "error"},
};

// CHARACTER scalars and arrays for one argument: both accept, this system
// with its extension message.
struct Sequence_association {
    const char *first, *second;
    int message;
};
const Sequence_association sequence_associations[] = {
    {"ch10", "ch10:1", 4159},
    {"ch10:1", "ch10", 4160},
};

class ImplicitInterfaceGolden : public semantics_fixture::Semantics {
protected:
    void SetUp() override
    {
        Semantics::SetUp();
        ta = semantics_fixture::derived_type("TA");
        semantics_fixture::component(ta, "I", DT_INTEGER);
        tb = semantics_fixture::derived_type("TB");
        semantics_fixture::component(tb, "R", DT_REAL, 0, 0, CD_REAL4);
        // V(10), whose element V(2) is the start of an element sequence.
        v = semantics_fixture::entity("V");
        arrayinfo *ai = semantics_fixture::array_spec(v, 1, SHAPE_EXPLICIT);
        ai->dims[0].lower = 1;
        ai->dims[0].upper = 10;
        ai->size = 10;
    }
    void TearDown() override
    {
        mismatch_option = 0;
        wmismatch_option = nullptr;
        for (Symbol *p : procedures) std::free(p->proc.aainfo_vector);
        Semantics::TearDown();
    }

    // A name leaf of a fresh variable with these attributes.
    static Inode variable(uint32_t type, uint32_t cdtype, int rank = 0, int32_t length = 0, uint32_t flags = 0)
    {
        Symbol *s = semantics_fixture::entity("W", S_VARIABLE, type, cdtype);
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        uint32_t shape = rank == 0 ? 0 : mkshape(Shape_record{uint8_t(rank), {3, 3}});
        return expr_builder::set_attributes(n, {cdtype, type, 0, uint32_t(length), uint32_t(rank), shape, flags});
    }

    // One actual of the table's notation.
    Inode actual(const std::string &code)
    {
        if (code == "proc") {
            Symbol *f = semantics_fixture::entity("OTHER", S_PROCEDURE, DT_SUBROUTINE, CD_NONE);
            f->pkind = PK_IMPLICIT_EXTERNAL;
            return expr_builder::set_attributes(PT_leaf(N_NAME, int64_t(find_symptr(f))),
                                                {CD_NONE, DT_SUBROUTINE, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
        }
        if (code == "label") {
            Symbol *l = symbol_fixtures::sym("10", S_LABEL, current_scope);
            return expr_builder::set_attributes(PT_leaf(N_LABEL_REFERENCE, int64_t(find_symptr(l))),
                                                {CD_LABEL, DT_LABEL, 0, 0, 0, 0, 0});
        }
        if (code == "h4") {
            Inode n = expr_builder::build("'abcd'");
            PT_settype(n, N_HOLLERITH);
            return expr_builder::set_attributes(n, {0, DT_HOLLERITH, 0, 4, 0, 0, NODE_FLAG_CONSTANT});
        }
        if (code == "ta" || code == "tb") {
            uint32_t t = find_symptr(code == "ta" ? ta : tb);
            return variable(t, t);
        }
        if (code == "i4e") {
            Inode e = semantics_fixture::evaluated(expr_builder::build("(elem V 2)", {{"V", v}}));
            Tree_node *n = tree_node(e);
            n->type = DT_INTEGER;
            n->cdtype = CD_INTEGER4;
            return e;
        }
        std::vector<std::string> f = golden_text::split(code, ':');
        int rank = f.size() > 1 ? std::stoi(f[1]) : 0;
        if (f[0] == "ch10" || f[0] == "ch2")
            return variable(DT_CHARACTER, CD_CHARACTER, rank, f[0] == "ch10" ? 10 : 2);
        const golden_text::Type_code *t = golden_text::type_code(f[0]);
        Inode n = variable(t->type, t->cdtype, rank);
        tree_node(n)->kind = uint32_t(t->kind);
        return n;
    }

    // The actuals of one reference, chained, and their number.
    std::pair<Inode, int32_t> reference(const std::string &text)
    {
        Inode first = 0;
        int32_t count = 0;
        for (const std::string &code : golden_text::split(text, ' ')) {
            Inode a = actual(code);
            first = first == 0 ? a : PT_append(first, a);
            ++count;
        }
        return {first, count};
    }

    // This system's verdict on the two references in the mode, with the
    // message numbers.
    std::string verdict(const Implicit_row &row, const std::string &mode, int k)
    {
        recorded().clear();
        mismatch_option = mode == "relaxed" ? 1 : 0;
        Symbol *p = semantics_fixture::entity("EXT" + std::to_string(k) + mode, S_PROCEDURE, DT_SUBROUTINE, CD_NONE);
        p->pkind = PK_IMPLICIT_EXTERNAL;
        procedures.push_back(p);
        Wmismatch_name listed{p->name, nullptr};
        wmismatch_option = mode == "wmismatch" ? &listed : nullptr;
        auto [first, count] = reference(row.first);
        make_implicit_interface(p, count, first);
        bool accepted = recorded().empty();
        auto [second, count2] = reference(row.second);
        // Another number of actuals is the callers' 3124, an Error unless
        // mismatches are relaxed.
        if (count2 != recorded_argument_count(p) && !mismatch_option) accepted = false;
        if (accepted && count2 > 0 && check_implicit_interface(p, second) == 0) accepted = false;
        wmismatch_option = nullptr;
        return accepted ? "ok" : "error";
    }

    Symbol *ta = nullptr, *tb = nullptr, *v = nullptr;
    std::vector<Symbol *> procedures;
};

TEST_F(ImplicitInterfaceGolden, EveryPairAsGfortranJudgesIt)
{
    int k = 0, differing = 0;
    for (const Implicit_row &row : implicit_rows) {
        ++k;
        for (const char *mode : {"strict", "relaxed", "wmismatch"}) {
            // A wmismatched procedure is compared with the relaxed mode.
            std::string expected = std::string(mode) == "strict" ? row.strict : row.relaxed;
            for (const Difference &d : differences)
                if (row.first == std::string(d.first) && row.second == std::string(d.second) && mode == std::string(d.mode)) {
                    EXPECT_NE(expected, d.ours) << "no longer a difference: " << row.first << " | " << row.second;
                    expected = d.ours;
                    ++differing;
                }
            std::string ours = verdict(row, mode, k);
            EXPECT_EQ(ours, expected) << row.first << " | " << row.second << " (" << mode << ")";
            for (const Sequence_association &c : sequence_associations)
                if (row.first == std::string(c.first) && row.second == std::string(c.second)) {
                    EXPECT_EQ(numbers(), std::vector<int>{c.message}) << row.first << " | " << row.second;
                }
        }
    }
    EXPECT_EQ(differing, int(std::size(differences)));
    EXPECT_EQ(k, int(std::size(implicit_rows)));
}

} // namespace
