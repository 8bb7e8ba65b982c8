// The specific intrinsic names: the check of a reference to a
// specific-only name and of each of its actuals, the type a specific name
// has as a procedure, and the check of a specific passed for a dummy
// procedure.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/arrayinfo.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "death_test.h"
#include "diagnostics/diagnostics.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/specific_names.h"
#include "types/kinds.h"
#include "types/shape_store.h"

namespace {

using namespace intrinsic_reference;
using fold_driver::int_scalar;
using fold_driver::numbers;
using fold_driver::real_scalar;
using fold_driver::double_scalar;

using intrinsic_fixture::panics;
using intrinsic_fixture::recorded_lines;

class SpecificNames : public intrinsic_fixture::Fold_lines {
protected:
    void TearDown() override
    {
        dci_option = 0;
        r8_option = 0;
        Fold_lines::TearDown();
    }
};

// The kinds of a program compiled with "-r8".
void with_r8()
{
    reset_kinds();
    set_byte_kinds();
    r8_option = 1;
    set_default_kinds();
}


constexpr uint64_t counts(uint32_t min, uint32_t max) { return uint64_t(max) << 32 | min; }

// A name leaf of an array variable of the shape kind, default REAL, of
// rank one with `extent` elements (-1 not known).
Inode array_name(const char *name, uint8_t shape_kind, int64_t extent)
{
    Symbol *a = symbol_fixtures::sym(name, S_VARIABLE, nullptr);
    a->type = DT_REAL;
    a->cdtype = uint32_t(default_real);
    a->ai = mk_ai(1);
    a->ai->rank = 1;
    a->ai->shape_kind = shape_kind;
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(a)));
    Shape_record r{};
    r.rank = 1;
    r.extent[0] = extent;
    SET_TYPE_INFO(n, a->cdtype, DT_REAL, 0, 0, 1);
    tree_node(n)->shape = mkshape(r);
    return n;
}

// A reference to AMAX0 (or another A1..A100 name) with n INTEGER actuals.
Inode with_integers(const char *name, int n)
{
    Inode ref = reference(name, {});
    for (int k = 0; k < n; ++k) PT_appsub(ref, with_kind(int_scalar(CD_INTEGER4, k)));
    return ref;
}

// ---------------------------------------------------------------------------
// References to specific-only names.

TEST_F(SpecificNames, ArgumentCountsAndKeywords)
{
    struct Case {
        const char *what;
        std::function<Inode()> make;
        const Specific_argument *list;
        uint64_t counts;
        int32_t result;
        std::vector<int> messages;
        const char *keyword_in_message;  // the $C of 3892, else null
    };
    const Case cases[] = {
        {"AMAX0 with 100 arguments", [] { return with_integers("AMAX0", 100); }, a_n_list0, counts(2, 100), 1, {},
         nullptr},
        {"AMAX0 with 101 arguments", [] { return with_integers("AMAX0", 101); }, a_n_list0, counts(2, 100), 0,
         {3871}, nullptr},
        {"AMAX0 with one argument", [] { return with_integers("AMAX0", 1); }, a_n_list0, counts(2, 100), 0, {3890},
         nullptr},
        {"MAX0(A1=1, A3=2): A2 is missing",
         [] { return reference("MAX0", {{"A1", int_scalar(CD_INTEGER4, 1)}, {"A3", int_scalar(CD_INTEGER4, 2)}}); },
         a_n_list0, counts(2, 100), 0, {3892}, "Missing A2 argument"},
        {"MAX0(I, A1=J): A1 filled by position",
         [] { return reference("MAX0", {int_scalar(CD_INTEGER4, 1), {"A1", int_scalar(CD_INTEGER4, 2)}}); },
         a_n_list0, counts(2, 100), 0, {3891}, nullptr},
        {"MAX0(A2=1, A2=2): named twice",
         [] { return reference("MAX0", {{"A2", int_scalar(CD_INTEGER4, 1)}, {"A2", int_scalar(CD_INTEGER4, 2)}}); },
         a_n_list0, counts(2, 100), 0, {3891}, nullptr},
        {"MAX0(1, B=2): no such keyword",
         [] { return reference("MAX0", {int_scalar(CD_INTEGER4, 1), {"B", int_scalar(CD_INTEGER4, 2)}}); },
         a_n_list0, counts(2, 100), 0, {3872}, nullptr},
        {"MAX0(A2=1, A1=2) in either order",
         [] { return reference("MAX0", {{"A2", int_scalar(CD_INTEGER4, 1)}, {"A1", int_scalar(CD_INTEGER4, 2)}}); },
         a_n_list0, counts(2, 100), 1, {}, nullptr},
        {"DATAN2(1D0, 2D0, 3D0): a keyword-free third",
         [] { return reference("DATAN2", {double_scalar(1), double_scalar(2), double_scalar(3)}); }, yxdlist,
         counts(2, 2), 0, {3871}, nullptr},
        {"DATAN2(1D0, 2D0, X=3D0): a keyword after every position",
         [] { return reference("DATAN2", {double_scalar(1), double_scalar(2), {"X", double_scalar(3)}}); }, yxdlist,
         counts(2, 2), 0, {3871}, nullptr},
        {"DSQRT(2.0): a default REAL for DOUBLE PRECISION",
         [] { return reference("DSQRT", {real_scalar(2)}); }, x1dlist, counts(1, 1), 0, {4322}, nullptr},
        {"IFIX(1D0): a DOUBLE PRECISION for REAL",
         [] { return reference("IFIX", {double_scalar(1)}); }, a1list, counts(1, 1), 0, {4322}, nullptr},
        {"DSIN of a procedure name",
         [] { return reference("DSIN", {flagged(variable(CD_REAL8), NODE_FLAG_PROCEDURE)}); }, x1dlist,
         counts(1, 1), 0, {3874}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        Inode ref = c.make();
        Symbol *s = symptr_to_symbolptr(SYMPTR(Inode(DOWN(ref))));
        EXPECT_EQ(check_specific_intrinsic(s, c.counts, c.list, ref), c.result);
        EXPECT_EQ(numbers(), c.messages);
        if (c.keyword_in_message) {
            ASSERT_EQ(recorded_lines().size(), 1u);
            EXPECT_NE(recorded_lines()[0].find(c.keyword_in_message), std::string::npos) << recorded_lines()[0];
        }
    }
}

TEST_F(SpecificNames, MatchedArgumentsAndResult)
{
    // Keywords fill the entries they name; entries past the actuals are
    // cleared.
    arg_present[2] = 1;
    Inode y = double_scalar(1), x = double_scalar(2);
    Inode ref = reference("DATAN2", {{"X", x}, {"Y", y}});
    Symbol *datan2 = symptr_to_symbolptr(SYMPTR(Inode(DOWN(ref))));
    ASSERT_EQ(check_specific_intrinsic(datan2, counts(2, 2), yxdlist, ref), 1);
    EXPECT_EQ(arg[0], int32_t(y));
    EXPECT_EQ(arg[1], int32_t(x));
    EXPECT_EQ(arg_present[0] + arg_present[1], 2);
    EXPECT_EQ(arg_present[2], 1) << "beyond the list's maximum: not touched";
    const Tree_node *r = tree_node(ref);
    EXPECT_EQ(r->cdtype, uint32_t(CD_REAL8));
    EXPECT_EQ(r->type, uint32_t(DT_DOUBLE));
    EXPECT_EQ(r->rank, 0u);
    EXPECT_EQ(r->length, 0u);

    // AMAX0 of INTEGER arguments is a default REAL; AMAX0(1, 2, A5=3)
    // leaves A3 and A4 unmatched.
    ref = reference("AMAX0", {int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 2), {"A5", int_scalar(CD_INTEGER4, 3)}});
    for (int k = 0; k < 5; ++k) arg_present[k] = 1;
    ASSERT_EQ(check_specific_intrinsic(symptr_to_symbolptr(SYMPTR(Inode(DOWN(ref)))), counts(2, 100), a_n_list0, ref),
              1);
    EXPECT_EQ(std::vector<int>(arg_present, arg_present + 6), (std::vector<int>{1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(default_real));
}

TEST_F(SpecificNames, ShapesOfTheActuals)
{
    Shapeptr v3 = mkvshape(3), v4 = mkvshape(4);
    Symbol *amax1 = intrinsic("AMAX1");
    struct Case {
        const char *what;
        std::vector<Inode> actuals;
        int32_t result;
        std::vector<int> messages;
        Shapeptr shape;  // of the reference when accepted
    };
    const Case cases[] = {
        {"AMAX1(X(3), 1.0) takes X's shape", {variable(CD_REAL4, v3), real_scalar(1)}, 1, {}, v3},
        {"AMAX1(1.0, X(3)) takes X's shape", {real_scalar(1), variable(CD_REAL4, v3)}, 1, {}, v3},
        {"AMAX1(X(3), Y(3)) conform", {variable(CD_REAL4, v3), variable(CD_REAL4, v3)}, 1, {}, v3},
        {"AMAX1(X(3), Y(4)) do not", {variable(CD_REAL4, v3), variable(CD_REAL4, v4)}, 0, {4005}, 0},
        {"AMAX1(X(3), A) with A assumed-size",
         {variable(CD_REAL4, v3), array_name("A", SHAPE_ASSUMED_SIZE, -1)}, 0, {4890}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        Inode ref = reference(amax1, {});
        for (Inode a : c.actuals) PT_appsub(ref, a);
        EXPECT_EQ(check_specific_intrinsic(amax1, counts(2, 100), a_n_list1, ref), c.result);
        EXPECT_EQ(numbers(), c.messages);
        if (c.result == 1) {
            EXPECT_EQ(tree_node(ref)->shape, c.shape);
            EXPECT_EQ(tree_node(ref)->rank, 1u);
        }
    }

    // ALOG of an assumed-size array names the array and the intrinsic.
    clear();
    Inode ref = reference("ALOG", {array_name("AS", SHAPE_ASSUMED_SIZE_VARIABLE, -1)});
    EXPECT_EQ(check_specific_intrinsic(intrinsic("ALOG"), counts(1, 1), x1list, ref), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4890});
    ASSERT_EQ(recorded_lines().size(), 1u);
    EXPECT_NE(recorded_lines()[0].find("Assumed-size array AS cannot be used as an actual argument to the intrinsic function "
                              "ALOG"),
              std::string::npos)
        << recorded_lines()[0];
}

TEST_F(SpecificNames, ArgumentTypesFollowTheCurrentDefaults)
{
    // The text of 4322: the keyword, the actual's type, the expected one.
    Inode ref = reference("DSQRT", {real_scalar(2)});
    EXPECT_EQ(check_specific_intrinsic(intrinsic("DSQRT"), counts(1, 1), x1dlist, ref), 0);
    ASSERT_EQ(recorded_lines().size(), 1u);
    EXPECT_NE(recorded_lines()[0].find("Argument X is REAL"), std::string::npos) << recorded_lines()[0];
    EXPECT_NE(recorded_lines()[0].find("(should be DOUBLE PRECISION) in reference to the intrinsic DSQRT"), std::string::npos)
        << recorded_lines()[0];

    // Under "-r8" the default REAL is 8 bytes: ALOG takes a REAL(8) and
    // refuses a REAL(4).
    with_r8();
    ASSERT_EQ(default_real, int32_t(CD_REAL8));
    Shapeptr shape = 0;
    Symbol *alog = intrinsic("ALOG");
    EXPECT_EQ(check_specific_argument(0, x1list, double_scalar(1), &shape, alog), 1);
    clear();
    EXPECT_EQ(check_specific_argument(0, x1list, real_scalar(1), &shape, alog), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4322});

    // CHARACTER is no type of a reference's list.
    Inode one = double_scalar(1);
    EXPECT_TRUE(panics([&] { check_specific_argument(0, slist, one, &shape, alog); },
                       "check_specific_argument bad cdtype"));
}

// ---------------------------------------------------------------------------
// The type of a specific name used as a procedure.

TEST_F(SpecificNames, TypeAsAProcedure)
{
    dci_option = 1;
    struct Row {
        const char *name;
        uint32_t type;
        int32_t kind;
        std::vector<int> messages;
    };
    const std::vector<Row> rows = {
        // Generic names with a specific of the same name.
        {"ABS", DT_REAL, 0, {}},      {"SIN", DT_REAL, 0, {}},       {"ATAN2", DT_REAL, 0, {}},
        {"SIGN", DT_REAL, 0, {}},     {"CONJG", DT_COMPLEX, 0, {}},  {"DPROD", DT_DOUBLE, 0, {}},
        {"INDEX", DT_INTEGER, 0, {}}, {"LEN", DT_INTEGER, 0, {}},    {"MOD", DT_INTEGER, 0, {}},
        {"NINT", DT_INTEGER, 0, {}},
        // Specifics that may not be passed.
        {"CHAR", DT_ERROR, 0, {}},    {"ICHAR", DT_ERROR, 0, {}},    {"INT", DT_ERROR, 0, {}},
        {"LGE", DT_ERROR, 0, {}},     {"LGT", DT_ERROR, 0, {}},      {"LLE", DT_ERROR, 0, {}},
        {"LLT", DT_ERROR, 0, {}},     {"REAL", DT_ERROR, 0, {}},     {"AMAX0", DT_ERROR, 0, {}},
        {"AMAX1", DT_ERROR, 0, {}},   {"AMIN0", DT_ERROR, 0, {}},    {"AMIN1", DT_ERROR, 0, {}},
        {"DMAX1", DT_ERROR, 0, {}},   {"DMIN1", DT_ERROR, 0, {}},    {"FLOAT", DT_ERROR, 0, {}},
        {"IDINT", DT_ERROR, 0, {}},   {"IFIX", DT_ERROR, 0, {}},     {"MAX0", DT_ERROR, 0, {}},
        {"MAX1", DT_ERROR, 0, {}},    {"MIN0", DT_ERROR, 0, {}},     {"MIN1", DT_ERROR, 0, {}},
        {"SNGL", DT_ERROR, 0, {}},    {"CDABS", DT_ERROR, 0, {}},    {"DCONJG", DT_ERROR, 0, {}},
        {"DIMAG", DT_ERROR, 0, {}},   {"DREAL", DT_ERROR, 0, {}},
        // Other specific-only names keep their own type.
        {"DSQRT", DT_DOUBLE, 0, {}},  {"ALOG", DT_REAL, 0, {}},      {"IABS", DT_INTEGER, 0, {}},
        {"CCOS", DT_COMPLEX, 0, {}},  {"IDNINT", DT_INTEGER, 0, {}},
        // Generic names without a specific of that name.
        {"LOG", DT_ERROR, 1, {3995}}, {"MAX", DT_ERROR, 1, {3995}},  {"ACOSH", DT_ERROR, 1, {3995}},
        {"DCMPLX", DT_ERROR, 1, {3995}}, {"CPU_TIME", DT_ERROR, 1, {3995}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        clear();
        uint32_t type = 77;
        int32_t kind = 77;
        set_specific_intrinsic_type(intrinsic(r.name), &type, &kind);
        EXPECT_EQ(type, r.type);
        EXPECT_EQ(kind, r.kind);
        EXPECT_EQ(numbers(), r.messages);
    }
    clear();
    uint32_t type = 0;
    int32_t kind = 0;
    set_specific_intrinsic_type(intrinsic("LOG"), &type, &kind);
    ASSERT_EQ(recorded_lines().size(), 1u);
    EXPECT_NE(recorded_lines()[0].find("LOG is not a specific intrinsic function name"), std::string::npos) << recorded_lines()[0];
}

// A name that is typed as a procedure has an argument list (an interface
// is built from it), and a name with a list is typed.
TEST_F(SpecificNames, TypedNamesAreTheNamesWithLists)
{
    dci_option = 1;
    const struct {
        const Intrinsic_name *entries;
        int32_t size, base;
    } tables[] = {
        {intrinsic_table, INTRINSIC_TABLE_SIZE, INTRINSIC_TABLE_BASE},
        {f95_intrinsic_table, F95_INTRINSIC_TABLE_SIZE, F95_INTRINSIC_TABLE_BASE},
        {dci_intrinsic_table, DCI_INTRINSIC_TABLE_SIZE, DCI_INTRINSIC_TABLE_BASE},
        {f2003_intrinsic_table, F2003_INTRINSIC_TABLE_SIZE, F2003_INTRINSIC_TABLE_BASE},
        {f2008_intrinsic_table, F2008_INTRINSIC_TABLE_SIZE, F2008_INTRINSIC_TABLE_BASE},
        {f2018_intrinsic_table, F2018_INTRINSIC_TABLE_SIZE, F2018_INTRINSIC_TABLE_BASE},
    };
    int typed = 0;
    for (const auto &t : tables) {
        for (int32_t k = 0; k < t.size; ++k) {
            SCOPED_TRACE(t.entries[k].name);
            Symbol *s = intrinsic(t.entries[k].name);
            uint32_t type = 0;
            int32_t kind = 0;
            set_specific_intrinsic_type(s, &type, &kind);
            const bool listed = specific_name_list(s->proc.intrinsic_index) != nullptr;
            EXPECT_EQ(type != DT_ERROR, listed);
            typed += type != DT_ERROR;
        }
    }
    EXPECT_EQ(typed, 57);
}

// ---------------------------------------------------------------------------
// A specific name passed for a dummy procedure.

// A dummy procedure with dummies of the cdtypes and intents given.
Symbol *dummy_procedure(const std::vector<std::pair<uint32_t, uint8_t>> &dummies,
                        std::vector<Symbol_cell *> &cells)
{
    Symbol *dp = symbol_fixtures::sym("DP", S_PROCEDURE, nullptr);
    dp->pkind = PK_INTERFACE;
    Symbol_cell **tail = &dp->proc.dummies;
    for (const auto &[cdtype, intent] : dummies) {
        Symbol *d = symbol_fixtures::sym("D" + std::to_string(dp->proc.n_dummies), S_VARIABLE, nullptr);
        d->cdtype = cdtype;
        d->intent = intent;
        auto *c = new Symbol_cell{d, nullptr};
        cells.push_back(c);
        *tail = c;
        tail = &c->next;
        ++dp->proc.n_dummies;
    }
    return dp;
}

class SpecificProcedureArguments : public SpecificNames {
protected:
    void TearDown() override
    {
        for (Symbol_cell *c : cells) delete c;
        SpecificNames::TearDown();
    }
    std::vector<Symbol_cell *> cells;
};

constexpr uint8_t IN = 1, INOUT = 3;

TEST_F(SpecificProcedureArguments, AgainstTheDummyProceduresInterface)
{
    struct Case {
        const char *intrinsic;
        std::vector<std::pair<uint32_t, uint8_t>> dummies;
        int result;
        std::vector<int> messages;
        const char *text;  // part of the message line
    };
    const Case cases[] = {
        {"DSIN", {{CD_REAL8, IN}}, 1, {}, nullptr},
        // The message says which side has more arguments.
        {"DSIN", {{CD_REAL8, IN}, {CD_REAL8, IN}}, 0, {3986},
         "Specific intrinsic DSIN has fewer arguments than dummy proc DP"},
        {"DSIN", {}, 0, {3985}, "Specific intrinsic DSIN has more arguments than dummy proc DP"},
        {"DSIN", {{CD_REAL8, INOUT}}, 0, {3988}, "Specific intrinsic DSIN arg 1 intent differs"},
        {"DSIN", {{CD_REAL8, 0}}, 0, {3988}, nullptr},
        {"DSIN", {{CD_REAL4, IN}}, 0, {3987}, "Specific intrinsic DSIN arg 1 data type differs"},
        {"ATAN2", {{CD_REAL4, IN}, {CD_REAL4, IN}}, 1, {}, nullptr},
        {"ATAN2", {{CD_REAL4, IN}, {CD_REAL8, IN}}, 0, {3987}, "arg 2 data type differs"},
        {"INDEX", {{CD_CHARACTER, IN}, {CD_CHARACTER, IN}}, 1, {}, nullptr},
        {"MOD", {{CD_INTEGER4, IN}, {CD_INTEGER4, IN}}, 1, {}, nullptr},
        {"CONJG", {{CD_COMPLEX4, IN}}, 1, {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.intrinsic) + " with " + std::to_string(c.dummies.size()));
        clear();
        EXPECT_EQ(check_specific_intrinsic_procarg(dummy_procedure(c.dummies, cells), intrinsic(c.intrinsic)),
                  c.result);
        EXPECT_EQ(numbers(), c.messages);
        if (c.text) {
            ASSERT_EQ(recorded_lines().size(), 1u);
            EXPECT_NE(recorded_lines()[0].find(c.text), std::string::npos) << recorded_lines()[0];
        }
    }
}

// The list's types are compared as the list writes them, whatever the
// defaults: under "-r8" a default REAL dummy is REAL(8), which is SIN's
// argument no longer.
TEST_F(SpecificProcedureArguments, ListTypesAreNotReadAsTheDefaults)
{
    with_r8();
    ASSERT_EQ(default_real, int32_t(CD_REAL8));
    EXPECT_EQ(check_specific_intrinsic_procarg(dummy_procedure({{uint32_t(default_real), IN}}, cells), intrinsic("SIN")),
              0);
    EXPECT_EQ(numbers(), std::vector<int>{3987});
    clear();
    EXPECT_EQ(check_specific_intrinsic_procarg(dummy_procedure({{CD_REAL4, IN}}, cells), intrinsic("SIN")), 1);
    EXPECT_EQ(numbers(), std::vector<int>{});
}

TEST_F(SpecificProcedureArguments, NamesWithoutAList)
{
    // A name declared INTRINSIC that is no intrinsic (reported when it was
    // classified) has no index: refused here and as a procedure, without
    // a further message and without an interface to build.
    Symbol *unknown = symbol_fixtures::sym("NOSUCH", S_PROCEDURE, nullptr);
    unknown->pkind = PK_INTRINSIC;
    uint32_t type = 0;
    int32_t kind = 0;
    set_specific_intrinsic_type(unknown, &type, &kind);
    EXPECT_EQ(type, uint32_t(DT_ERROR));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(check_specific_intrinsic_procarg(dummy_procedure({{CD_REAL4, IN}}, cells), unknown), 0);
    EXPECT_EQ(numbers(), std::vector<int>{});

    // An intrinsic with an index but no list never reaches the check.
    Symbol *max = intrinsic("MAX");
    const std::string text = "Intrinsic index " + std::to_string(max->proc.intrinsic_index) + " not found";
    Symbol *dp = dummy_procedure({}, cells);
    EXPECT_TRUE(panics([&] { check_specific_intrinsic_procarg(dp, max); }, text));
}

} // namespace
