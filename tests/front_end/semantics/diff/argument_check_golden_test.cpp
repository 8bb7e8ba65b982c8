// The checks of one actual/dummy pair against gfortran 12
// (argument_check_golden.inc, written by
// front_end/tools/make_argument_check_golden.py): for each case the same
// dummy and actual are built with this system's records and passed to
// check_argument; only accept/reject is compared, the messages are this
// system's own.  The cases where this system answers otherwise on
// purpose are listed with their reasons and asserted as differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/settings.h"
#include "golden_text.h"
#include "semantics/argument_association.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"
#include "types/shape_store.h"

using namespace interface_fixture;
using semantics_fixture::array_spec;
using semantics_fixture::build;
using semantics_fixture::entity;
using semantics_fixture::recorded;

namespace {

struct Golden_row {
    const char *name, *family;
    int row;
    const char *verdict;
};

const Golden_row golden_rows[] = {
#include "argument_check_golden.inc"
};

// The families whose checks are built.  The cases of the others are
// skipped: each family adds its pair builders below and its name here
// when its checks stand.
const std::set<std::string> built_families = {"c_interop"};

// Cases this system decides otherwise on purpose.
const std::map<std::string, const char *> deliberate_differences = {
    // The size of the array is known at compile time: an empty array has
    // no address C could use, and 4182 refuses it.  gfortran leaves it to
    // run time.
    {"c_loc_zero_sized", "4182: a zero-sized array has no address"},
    // A deferred-length FPTR cannot take its length from a C address;
    // 4514 refuses it, gfortran accepts the reference.
    {"c_f_pointer_deferred_length", "4514: FPTR with a deferred length"},
};

struct Pair {
    Symbol *dummy = nullptr;
    Inode actual = 0;
    int32_t code = 0;  // the referenced procedure's intrinsic-module code
};

class ArgumentCheckGolden : public Interfaces {
protected:
    void SetUp() override
    {
        Interfaces::SetUp();
        mismatch_option = 0;
        thread_safe = 0;
        recursive_option = 0;
        do_level = 0;
        reset_pu_stack();
        type_t = semantics_fixture::derived_type("T");
        semantics_fixture::component(type_t, "I", DT_INTEGER);
        procedure("SUB0", {});
        Symbol *subc = procedure("SUBC", {});
        subc->proc.bind_name = S("subc");
    }

    // A variable of the program, typed, with symbol attributes, rank
    // (extent 3 per dimension, or `extent`) and shape kind, as its name
    // leaf evaluated.
    Inode variable(uint32_t type, uint32_t cdtype, uint32_t sym_flags, int rank = 0, uint32_t length = 0,
                   uint32_t kind = 0, int64_t extent = 3, uint8_t shape_kind = SHAPE_EXPLICIT)
    {
        std::string name = "A" + std::to_string(++made);
        Symbol *s = entity(name, S_VARIABLE, type, cdtype);
        s->flags |= sym_flags;
        s->len = int32_t(length);
        Shapeptr shape = 0;
        if (rank > 0) {
            array_spec(s, rank, shape_kind);
            Shape_record r{};
            r.rank = rank;
            for (int d = 0; d < rank; ++d) r.extent[d] = extent;
            shape = mkshape(r);
        }
        uint32_t flags = (sym_flags & ATTR_POINTER) ? NODE_FLAG_POINTER : 0;
        return expr_builder::set_attributes(build(name), {cdtype, type, kind, length, uint32_t(rank), shape, flags});
    }

    // A dummy of the referenced procedure with the marks and attributes
    // of an ISO_C_BINDING dummy.
    Symbol *marked(uint32_t eeflags, uint32_t flags = 0, uint8_t sclass = S_VARIABLE)
    {
        Dummy d = sclass == S_PROCEDURE ? dummy_procedure("X") : integer("X", -1);
        if (sclass != S_PROCEDURE) {
            d.type = DT_CLASS_STAR;
            d.cdtype = CD_NONE;
        }
        d.flags |= flags;
        d.eeflags |= eeflags;
        return add_dummy(procedure("REF" + std::to_string(++made), {}), d);
    }

    // The argument of C_LOC, C_FUNLOC, and FPTR of C_F_POINTER.
    Pair c_loc(Inode actual) { return {marked(EEATTR_C_ADDRESS_ARGUMENT), actual, 14}; }
    Pair c_funloc(const char *name)
    {
        Inode a = build(name);
        tree_node(a)->flags |= NODE_FLAG_PROCEDURE;
        return {marked(EEATTR_C_ADDRESS_ARGUMENT, 0, S_PROCEDURE), a, 13};
    }
    Pair c_f_pointer(Inode actual) { return {marked(EEATTR_FPTR_ARGUMENT, ATTR_POINTER), actual, 11}; }

    Inode coindexed(Inode n)
    {
        tree_node(n)->flags |= NODE_FLAG_COINDEXED;
        return n;
    }
    Inode polymorphic(Inode n)
    {
        tree_node(n)->flags |= NODE_FLAG_POLYMORPHIC;
        return n;
    }

    // The pair of each case of the built families.
    std::map<std::string, std::function<Pair()>> pairs()
    {
        const uint32_t TGT = ATTR_TARGET, PTR = ATTR_POINTER;
        const uint32_t T = find_symptr(type_t);
        return {
            {"c_loc_target", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, TGT)); }},
            {"c_loc_no_target", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, 0)); }},
            {"c_loc_pointer", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, PTR)); }},
            {"c_loc_character_1", [=, this] { return c_loc(variable(DT_CHARACTER, CD_CHARACTER, TGT, 0, 1)); }},
            {"c_loc_character_8", [=, this] { return c_loc(variable(DT_CHARACTER, CD_CHARACTER, TGT, 0, 8)); }},
            {"c_loc_character_0", [=, this] { return c_loc(variable(DT_CHARACTER, CD_CHARACTER, TGT, 0, 0)); }},
            {"c_loc_integer_array", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, TGT, 1)); }},
            {"c_loc_zero_sized", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, TGT, 1, 0, 0, 0)); }},
            {"c_loc_array_pointer",
             [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, PTR, 1, 0, 0, -1, SHAPE_DEFERRED)); }},
            {"c_loc_logical4_array", [=, this] { return c_loc(variable(DT_LOGICAL, CD_LOGICAL4, TGT, 1, 0, 4)); }},
            {"c_loc_c_bool_array", [=, this] { return c_loc(variable(DT_LOGICAL, CD_LOGICAL1, TGT, 1, 0, 1)); }},
            {"c_loc_derived_array", [=, this] { return c_loc(variable(T, T, TGT, 1)); }},
            {"c_loc_polymorphic", [=, this] { return c_loc(polymorphic(variable(T, T, TGT))); }},
            {"c_loc_assumed_shape",
             [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, TGT, 1, 0, 0, -1, SHAPE_ASSUMED)); }},
            {"c_loc_coindexed", [=, this] { return c_loc(coindexed(variable(DT_INTEGER, CD_INTEGER4, TGT))); }},
            {"c_funloc_not_bind_c", [=, this] { return c_funloc("SUB0"); }},
            {"c_funloc_bind_c", [=, this] { return c_funloc("SUBC"); }},
            {"c_f_pointer_integer", [=, this] { return c_f_pointer(variable(DT_INTEGER, CD_INTEGER4, PTR)); }},
            {"c_f_pointer_deferred_length",
             [=, this] { return c_f_pointer(variable(DT_CHARACTER, CD_CHARACTER, PTR, 0, uint32_t(LEN_DEFERRED))); }},
            {"c_f_pointer_logical4_array",
             [=, this] { return c_f_pointer(variable(DT_LOGICAL, CD_LOGICAL4, PTR, 1, 0, 4, -1, SHAPE_DEFERRED)); }},
            {"c_f_pointer_c_bool_array",
             [=, this] { return c_f_pointer(variable(DT_LOGICAL, CD_LOGICAL1, PTR, 1, 0, 1, -1, SHAPE_DEFERRED)); }},
            {"c_f_pointer_derived_array",
             [=, this] { return c_f_pointer(variable(T, T, PTR, 1, 0, 0, -1, SHAPE_DEFERRED)); }},
        };
    }

    Symbol *type_t = nullptr;
    int made = 0;
};

TEST_F(ArgumentCheckGolden, EveryBuiltCaseAsGfortranJudgesIt)
{
    auto built = pairs();
    int compared = 0, differences = 0, skipped = 0;
    std::set<std::string> seen;
    for (const Golden_row &row : golden_rows) {
        seen.insert(row.name);
        if (!built_families.count(row.family)) {
            // The checks of this family are not built yet: every pair
            // passes them, so the answer says nothing.
            EXPECT_EQ(built.count(row.name), 0u) << row.name << ": a builder for a family not enabled";
            ++skipped;
            continue;
        }
        auto b = built.find(row.name);
        ASSERT_NE(b, built.end()) << row.name << ": no pair built for the case";
        recorded().clear();
        Pair p = b->second();
        int result = check_argument(1, p.dummy, p.actual, S("S"), p.code);
        std::string ours = result ? "accepted" : "rejected";
        auto d = deliberate_differences.find(row.name);
        if (d != deliberate_differences.end()) {
            EXPECT_NE(ours, row.verdict) << row.name << " no longer differs (" << d->second << ")";
            ++differences;
        } else {
            EXPECT_EQ(ours, row.verdict) << row.name << " (check " << row.row << ")";
        }
        ++compared;
    }
    for (const auto &[name, reason] : deliberate_differences) EXPECT_TRUE(seen.count(name)) << name;
    for (const auto &[name, make] : built) EXPECT_TRUE(seen.count(name)) << name << ": not in the table";
    EXPECT_EQ(compared + skipped, int(std::size(golden_rows)));
    EXPECT_EQ(differences, int(deliberate_differences.size()));
}

// The warnings this system gives where gfortran accepts silently: the
// pair is still accepted (extension classes do not reject).
TEST_F(ArgumentCheckGolden, WarningsOfAcceptedCasesDoNotReject)
{
    auto built = pairs();
    const std::map<std::string, int> warned = {
        {"c_loc_character_8", 4178}, {"c_loc_array_pointer", 4180}, {"c_loc_assumed_shape", 4181},
        {"c_loc_logical4_array", 4184}, {"c_loc_derived_array", 4184}, {"c_funloc_not_bind_c", 5326},
        {"c_f_pointer_logical4_array", 4515}, {"c_f_pointer_derived_array", 4515},
    };
    for (const auto &[name, number] : warned) {
        recorded().clear();
        Pair p = built.at(name)();
        EXPECT_EQ(check_argument(1, p.dummy, p.actual, S("S"), p.code), 1) << name;
        auto r = std::find_if(recorded().begin(), recorded().end(),
                              [&](const auto &m) { return m.number == number; });
        ASSERT_NE(r, recorded().end()) << name << ": no " << number;
        EXPECT_GE(r->msg_class, MC_EXTENSION_F2003) << name;
    }
}

} // namespace
