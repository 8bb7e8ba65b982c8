// Intrinsic name lookup: the name tables, the classification of procedure
// symbols, the reconciliation of declared types and its messages.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "symbols/intrinsic_names.h"
#include "types/kinds.h"
#include "symbols/scope_messages.h"
#include "symbol_fixtures.h"

using namespace symbol_fixtures;

namespace {

int32_t *const kind_scalars[] = {
    &default_integer, &default_real, &default_double, &default_logical, &default_complex,
    &default_dcomplex, &default_integer_kind, &default_real_kind, &default_double_kind,
    &default_logical_kind, &default_char_kind, &ikindmap_base, &lkindmap_base, &rkindmap_base,
    &real16_kind, &real32_kind, &real64_kind, &ddreal_kind, &default_character,
    &default_dcomplex_kind, &i8_kind, &i32_kind, &i64_kind, &offset_kind, &chrlen_kind,
    &ctype_bool, &i8_option, &r8_option, &default_kind_i, &default_kind_l,
    &default_kind_r, &default_kind_d};

// Everything the kind settings touch, so that a test may fix the byte
// numbering and leave the initial state behind for the next one.
struct Kind_state {
    Cdtype_info_record info[CDTYPE_CODES];
    int32_t maps[9 + 9 + 17 + 17];
    int32_t kinds[16];
    int32_t scalars[std::size(kind_scalars)];
    float fl[3];
    double dbl[4];
    DDReal ddtiny;
};

void save_kinds(Kind_state &k)
{
    std::memcpy(k.info, cdtype_info, sizeof k.info);
    int32_t *m = k.maps;
    for (auto *a : {ikindmap, lkindmap}) m = std::copy(a, a + 9, m);
    for (auto *a : {rkindmap, ckindmap}) m = std::copy(a, a + 17, m);
    int32_t *q = k.kinds;
    for (auto *a : {ikinds, lkinds, rkinds, ckinds}) q = std::copy(a, a + 4, q);
    for (size_t i = 0; i < std::size(kind_scalars); ++i) k.scalars[i] = *kind_scalars[i];
    k.fl[0] = fhuge_value, k.fl[1] = ftiny_value, k.fl[2] = float_ibreak;
    k.dbl[0] = ftoobig_value, k.dbl[1] = dhuge_value, k.dbl[2] = dtiny_value;
    k.dbl[3] = double_ibreak;
    k.ddtiny = ddtiny_value;
}

void restore_kinds(const Kind_state &k)
{
    std::memcpy(cdtype_info, k.info, sizeof k.info);
    const int32_t *m = k.maps;
    for (auto *a : {ikindmap, lkindmap}) std::copy(m, m + 9, a), m += 9;
    for (auto *a : {rkindmap, ckindmap}) std::copy(m, m + 17, a), m += 17;
    const int32_t *q = k.kinds;
    for (auto *a : {ikinds, lkinds, rkinds, ckinds}) std::copy(q, q + 4, a), q += 4;
    for (size_t i = 0; i < std::size(kind_scalars); ++i) *kind_scalars[i] = k.scalars[i];
    fhuge_value = k.fl[0], ftiny_value = k.fl[1], float_ibreak = k.fl[2];
    ftoobig_value = k.dbl[0], dhuge_value = k.dbl[1], dtiny_value = k.dbl[2];
    double_ibreak = k.dbl[3];
    ddtiny_value = k.ddtiny;
}

// The symbol store and scopes fresh, messages recorded, and the byte kind
// numbering fixed: INTEGER, LOGICAL and REAL KINDs are byte counts, so
// REAL(8) is the default double precision and the default double complex
// has KIND 8.
class IntrinsicNames : public Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        save_kinds(saved_);
        set_byte_kinds();
        set_default_kinds();
        dci_option = 0;
        dusty_option = 0;
        static FILE *quiet = std::fopen("/dev/null", "w");
        if (quiet) message_stream = quiet;
    }
    void TearDown() override
    {
        message_stream = stderr;
        dci_option = 0;
        restore_kinds(saved_);
        Symbols::TearDown();
    }
    Kind_state saved_;
};

constexpr uint32_t I = 1, R = 2, C = 3, L = 4, X = 5, D = 6, SUB = 8;

// A procedure symbol in no scope as the name entry would leave it.
Symbol *procedure(const std::string &name, uint32_t type = 0, int32_t kind = 0,
                  uint32_t flags = 0, uint8_t pkind = 0, uint32_t eeflags = 0)
{
    Symbol *p = sym(name, S_PROCEDURE, nullptr);
    p->type = type;
    p->kind = kind;
    p->flags = flags;
    p->pkind = pkind;
    p->eeflags = eeflags;
    return p;
}

struct Outcome {
    uint8_t pkind;
    int index;     // intrinsic index
    int32_t len;   // the generic number for an intrinsic
    uint32_t type;
    int32_t kind;
};

void expect_outcome(const Symbol *p, const Outcome &o, const std::string &what)
{
    EXPECT_EQ(p->pkind, o.pkind) << what;
    EXPECT_EQ(p->proc.intrinsic_index, o.index) << what;
    EXPECT_EQ(p->len, o.len) << what;
    EXPECT_EQ(p->type, o.type) << what;
    EXPECT_EQ(p->kind, o.kind) << what;
}

TEST_F(IntrinsicNames, TablesHaveTheirSizesAndAreSortedByBytes)
{
    struct Table {
        const char *what;
        const Intrinsic_name *entries;
        size_t size;
        size_t expected;
    };
    const Table tables[] = {
        {"intrinsic_table", intrinsic_table, std::size(intrinsic_table), 160},
        {"f95_intrinsic_table", f95_intrinsic_table, std::size(f95_intrinsic_table), 2},
        {"dci_intrinsic_table", dci_intrinsic_table, std::size(dci_intrinsic_table), 5},
        {"f2003_intrinsic_table", f2003_intrinsic_table, std::size(f2003_intrinsic_table), 11},
        {"f2008_intrinsic_table", f2008_intrinsic_table, std::size(f2008_intrinsic_table), 47},
        {"f2018_intrinsic_table", f2018_intrinsic_table, std::size(f2018_intrinsic_table), 23},
    };
    for (const Table &t : tables) {
        EXPECT_EQ(t.size, t.expected) << t.what;
        for (size_t i = 0; i < t.size; ++i) {
            ASSERT_NE(t.entries[i].name, nullptr) << t.what << " " << i;
            if (i > 0) {
                EXPECT_LT(std::strcmp(t.entries[i - 1].name, t.entries[i].name), 0)
                    << t.what << " " << t.entries[i].name;
            }
        }
    }
    EXPECT_EQ(sizeof(Intrinsic_name), 16u);
}

// Every name of every table is found at its own index, with its own
// specific type and generic number: the searches reach every position.
TEST_F(IntrinsicNames, EveryNameIsFoundAtItsIndex)
{
    struct Table {
        const Intrinsic_name *entries;
        int32_t size;
        int32_t base;
        int last_index;
    };
    const Table tables[] = {
        {intrinsic_table, INTRINSIC_TABLE_SIZE, INTRINSIC_TABLE_BASE, 160},
        {f95_intrinsic_table, F95_INTRINSIC_TABLE_SIZE, F95_INTRINSIC_TABLE_BASE, 161},
        {dci_intrinsic_table, DCI_INTRINSIC_TABLE_SIZE, DCI_INTRINSIC_TABLE_BASE, 169},
        {f2003_intrinsic_table, F2003_INTRINSIC_TABLE_SIZE, F2003_INTRINSIC_TABLE_BASE, 180},
        {f2008_intrinsic_table, F2008_INTRINSIC_TABLE_SIZE, F2008_INTRINSIC_TABLE_BASE, 227},
        {f2018_intrinsic_table, F2018_INTRINSIC_TABLE_SIZE, F2018_INTRINSIC_TABLE_BASE, 250},
    };
    dci_option = 1;
    for (const Table &t : tables) {
        EXPECT_EQ(t.base + t.size - 1, t.last_index);
        for (int32_t i = 0; i < t.size; ++i) {
            const Intrinsic_name &e = t.entries[i];
            Symbol *p = procedure(e.name);
            lookup_intrinsic(p, nullptr);
            EXPECT_EQ(p->pkind, 6) << e.name;
            EXPECT_EQ(p->proc.intrinsic_index, t.base + i) << e.name;
            EXPECT_EQ(p->len, e.generic) << e.name;
            EXPECT_EQ(p->type, uint32_t(e.specific_type)) << e.name;
        }
    }
    EXPECT_TRUE(numbers().empty());
}

TEST_F(IntrinsicNames, DoubleComplexNamesNeedTheSwitch)
{
    for (int i = 0; i < DCI_INTRINSIC_TABLE_SIZE; ++i) {
        Symbol *p = procedure(dci_intrinsic_table[i].name);
        lookup_intrinsic(p, nullptr);
        expect_outcome(p, {4, 0, 0, 0, 0}, dci_intrinsic_table[i].name);
    }
    EXPECT_TRUE(numbers().empty());
}

// Untyped names and names typed by implicit typing or by use.
TEST_F(IntrinsicNames, NamesWithoutDeclaredType)
{
    constexpr uint32_t INV = ATTR_INVOKED, DECL = ATTR_DECLARED_PROC;
    struct Case {
        const char *name;
        uint32_t type;
        uint32_t flags;
        uint8_t pkind;
        int dci;
        Outcome expected;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"SIN", 0, 0, 0, 0, {6, 143, 97, R, 0}, {}},
        {"SIN", 0, INV, 0, 0, {6, 143, 97, R, 0}, {}},
        {"ALOG", 0, 0, 0, 0, {6, 10, 0, R, 0}, {}},
        {"ABS", 0, 0, 0, 0, {6, 1, 1, R, 0}, {}},
        {"VERIFY", 0, 0, 0, 0, {6, 160, 113, I, 0}, {}},
        {"CPU_TIME", 0, 0, 0, 0, {6, 160, 117, SUB, 0}, {}},
        {"NULL", 0, 0, 0, 0, {6, 161, 118, 0, 0}, {}},
        {"COMMAND_ARGUMENT_COUNT", 0, 0, 0, 0, {6, 170, 121, I, 0}, {}},
        {"ACOSH", 0, 0, 0, 0, {6, 181, 132, R, 0}, {}},
        {"TEAM_NUMBER", 0, 0, 0, 0, {6, 250, 203, I, 0}, {}},
        {"DCMPLX", 0, 0, 0, 0, {4, 0, 0, 0, 0}, {}},
        // With the switch DCMPLX and DCONJG are double complex.
        {"DCMPLX", 0, 0, 0, 1, {6, 166, 119, X, 8}, {}},
        {"DCONJG", 0, 0, 0, 1, {6, 167, 0, X, 8}, {}},
        {"DIMAG", 0, 0, 0, 1, {6, 168, 0, D, 0}, {}},
        {"CDABS", 0, 0, 0, 1, {6, 165, 0, D, 0}, {}},
        // Prefixes, extensions and case of known names are other names.
        {"SI", 0, 0, 0, 0, {4, 0, 0, 0, 0}, {}},
        {"SINX", 0, 0, 0, 0, {4, 0, 0, 0, 0}, {}},
        {"sin", 0, 0, 0, 0, {4, 0, 0, 0, 0}, {}},
        {"AAA", 0, 0, 0, 0, {4, 0, 0, 0, 0}, {}},
        {"ZZZ", 0, 0, 0, 0, {4, 0, 0, 0, 0}, {}},
        // Named INTRINSIC but no intrinsic: kind 6 is kept.
        {"FOO", 0, DECL, 6, 0, {6, 0, 0, 0, 0}, {1106}},
        {"DCMPLX", 0, DECL, 6, 0, {6, 0, 0, 0, 0}, {1106}},
        // Implicitly typed: the intrinsic's type replaces it silently.
        {"SIN", I, 0, 0, 0, {6, 143, 97, R, 0}, {}},
        {"CPU_TIME", R, 0, 0, 0, {6, 160, 117, SUB, 0}, {}},
        // Called as a subroutine, or CALLed while a function.
        {"CPU_TIME", SUB, 0, 0, 0, {6, 160, 117, SUB, 0}, {}},
        {"CPU_TIME", 17, 0, 0, 0, {6, 160, 117, SUB, 0}, {}},
        {"SIN", SUB, 0, 0, 0, {4, 0, 0, SUB, 0}, {}},
        {"SIN", 17, DECL, 6, 0, {6, 0, 0, 17, 0}, {1803}},
        {"SIN", SUB, 0, 6, 0, {4, 0, 0, SUB, 0}, {}},
        // A subroutine intrinsic invoked as a function.
        {"CPU_TIME", 0, INV, 0, 0, {4, 0, 0, 0, 0}, {}},
        {"CPU_TIME", 0, INV | DECL, 6, 0, {6, 0, 0, 0, 0}, {1804}},
        {"CPU_TIME", 0, INV, 6, 0, {4, 0, 0, 0, 0}, {}},
    };
    for (const Case &c : cases) {
        std::string what = std::string(c.name) + " type " + std::to_string(c.type) + " flags " +
                           std::to_string(c.flags) + " dci " + std::to_string(c.dci);
        dci_option = c.dci;
        Symbol *p = procedure(c.name, c.type, 0, c.flags, c.pkind);
        recorded().clear();
        lookup_intrinsic(p, nullptr);
        expect_outcome(p, c.expected, what);
        EXPECT_EQ(numbers(), c.messages) << what;
        for (const Recorded &r : recorded()) {
            EXPECT_EQ(r.msg_class, MC_ERROR) << what;
            ASSERT_EQ(r.args.size(), 1u) << what;
            EXPECT_EQ(r.args[0], uint64_t(reinterpret_cast<uintptr_t>(p))) << what;
        }
    }
}

// A name named as a specific of a generic interface before its kind is
// known is the program's own; once it is known, the lookup goes on.
TEST_F(IntrinsicNames, SpecificOfAGenericInterface)
{
    Symbol *p = procedure("SIN", 0, 0, 0, 0, EEATTR_GENERIC_SPECIFIC);
    lookup_intrinsic(p, nullptr);
    expect_outcome(p, {4, 0, 0, 0, 0}, "kind 0");
    Symbol *q = procedure("SIN", 0, 0, ATTR_DECLARED_PROC, 6, EEATTR_GENERIC_SPECIFIC);
    lookup_intrinsic(q, nullptr);
    expect_outcome(q, {6, 143, 97, R, 0}, "kind 6");
    EXPECT_TRUE(numbers().empty());
}

// Explicitly typed names (byte kind numbering: REAL(8) is the default
// double precision, REAL(16) double-double, INTEGER(8) not the default).
TEST_F(IntrinsicNames, DeclaredTypeIsReconciled)
{
    struct Case {
        const char *name;
        uint32_t type;
        int32_t kind;
        Outcome expected;
        std::vector<int> messages;
        int msg_class;
    };
    constexpr int W = MC_WARNING;
    const Case cases[] = {
        // The intrinsic's own type: 1103.
        {"DSQRT", D, 0, {6, 64, 0, D, 0}, {1103}, W},
        {"DSQRT", R, 8, {6, 64, 0, D, 0}, {1103}, W},
        {"DSQRT", D, 8, {6, 64, 0, D, 0}, {1103}, W},
        {"SIN", R, 0, {6, 143, 97, R, 0}, {1103}, W},
        {"SIN", R, 4, {6, 143, 97, R, 0}, {1103}, W},
        {"IABS", I, 4, {6, 75, 0, I, 0}, {1103}, W},
        {"CHAR", C, 1, {6, 29, 19, C, 0}, {1103}, W},
        {"BTEST", L, 4, {6, 24, 17, L, 0}, {1103}, W},
        {"CONJG", X, 4, {6, 32, 21, X, 0}, {1103}, W},
        // A subroutine intrinsic given a data type: the program's own
        // function, keeping its declared type.
        {"CPU_TIME", I, 0, {4, 0, 0, I, 0}, {}, 0},
        {"CPU_TIME", R, 8, {4, 0, 0, R, 8}, {}, 0},
        // A generic: the declaration is ignored, 1104.
        {"SIN", I, 0, {6, 143, 97, R, 0}, {1104}, W},
        {"SIN", R, 16, {6, 143, 97, R, 0}, {1104}, W},
        {"SIN", R, 8, {6, 143, 97, R, 0}, {1104}, W},
        {"NULL", I, 0, {6, 161, 118, 0, 0}, {1104}, W},
        // A specific with a non-default KIND of its type, or of REAL for a
        // double precision specific: 1102.
        {"ALOG", R, 16, {6, 10, 0, R, 0}, {1102}, W},
        {"IABS", I, 8, {6, 75, 0, I, 0}, {1102}, W},
        {"IABS", I, 2, {6, 75, 0, I, 0}, {1102}, W},
        {"DSQRT", R, 16, {6, 64, 0, D, 0}, {1102}, W},
        // Any other type for a specific: 1105.
        {"ALOG", I, 0, {6, 10, 0, R, 0}, {1105}, MC_ERROR_U},
        {"ALOG", D, 0, {6, 10, 0, R, 0}, {1105}, MC_ERROR_U},
        {"ALOG", R, 8, {6, 10, 0, R, 0}, {1105}, MC_ERROR_U},
        {"DSQRT", R, 0, {6, 64, 0, D, 0}, {1105}, MC_ERROR_U},
        {"DSQRT", R, 4, {6, 64, 0, D, 0}, {1105}, MC_ERROR_U},
        {"IABS", L, 0, {6, 75, 0, I, 0}, {1105}, MC_ERROR_U},
        {"IABS", R, 8, {6, 75, 0, I, 0}, {1105}, MC_ERROR_U},
    };
    for (const Case &c : cases) {
        std::string what = std::string(c.name) + " type " + std::to_string(c.type) + " kind " +
                           std::to_string(c.kind);
        Symbol *p = procedure(c.name, c.type, c.kind, ATTR_EXPLICIT_TYPE);
        recorded().clear();
        lookup_intrinsic(p, nullptr);
        expect_outcome(p, c.expected, what);
        EXPECT_EQ(numbers(), c.messages) << what;
        if (!recorded().empty()) {
            EXPECT_EQ(recorded()[0].msg_class, c.msg_class) << what;
        }
    }
}

TEST_F(IntrinsicNames, IncorrectTypeIsAWarningUnderTheDustySetting)
{
    dusty_option = 1;
    Symbol *p = procedure("ALOG", I, 0, ATTR_EXPLICIT_TYPE);
    lookup_intrinsic(p, nullptr);
    dusty_option = 0;
    ASSERT_EQ(numbers(), std::vector<int>{1105});
    EXPECT_NE(recorded()[0].line.find("Warning"), std::string::npos) << recorded()[0].line;
}

// With a list the type messages and 1106 wait for the end of the scope and
// come out in name order; the function/subroutine conflicts come at once.
TEST_F(IntrinsicNames, MessagesGoOntoTheListExceptTheCallConflicts)
{
    Queued_message *list = nullptr;
    Symbol *sin = procedure("SIN", I, 0, ATTR_EXPLICIT_TYPE);
    Symbol *alog = procedure("ALOG", I, 0, ATTR_EXPLICIT_TYPE);
    Symbol *foo = procedure("FOO", 0, 0, ATTR_DECLARED_PROC, 6);
    Symbol *dsqrt = procedure("DSQRT", D, 0, ATTR_EXPLICIT_TYPE);
    Symbol *alog10 = procedure("ALOG10", R, 16, ATTR_EXPLICIT_TYPE);
    Symbol *call = procedure("SIN", SUB, 0, ATTR_DECLARED_PROC, 6);
    Symbol *func = procedure("CPU_TIME", 0, 0, ATTR_DECLARED_PROC | ATTR_INVOKED, 6);
    for (Symbol *p : {sin, alog, foo, dsqrt, call, func, alog10}) lookup_intrinsic(p, &list);
    EXPECT_EQ(numbers(), (std::vector<int>{1803, 1804}));
    // Still intrinsics without an index: looked up again (as the end of the
    // scope does), they are not reported a second time.
    for (Symbol *p : {call, func}) {
        EXPECT_EQ(p->pkind, PK_INTRINSIC);
        EXPECT_NE(p->eflags & EATTR_ERROR_REPORTED, 0u);
        lookup_intrinsic(p, nullptr);
    }
    EXPECT_EQ(numbers(), (std::vector<int>{1803, 1804}));
    recorded().clear();
    process_symbol_messages(&list);
    EXPECT_EQ(numbers(), (std::vector<int>{1105, 1102, 1103, 1106, 1104}));
    ASSERT_EQ(recorded().size(), 5u);
    const Symbol *order[] = {alog, alog10, dsqrt, foo, sin};
    const int classes[] = {MC_ERROR_U, MC_WARNING, MC_WARNING, MC_ERROR, MC_WARNING};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(recorded()[i].msg_class, classes[i]) << i;
        ASSERT_FALSE(recorded()[i].args.empty());
        EXPECT_EQ(recorded()[i].args[0], uint64_t(reinterpret_cast<uintptr_t>(order[i]))) << i;
    }
    EXPECT_NE(recorded()[3].line.find("FOO is not the name of an intrinsic procedure"),
              std::string::npos)
        << recorded()[3].line;
}

TEST_F(IntrinsicNames, LookForIntrinsicProbesTheName)
{
    Symbol *named = sym("SIN", S_GENERIC, global_scope);
    uint32_t before = n_symbols;
    Symbol *i = look_for_intrinsic(named);
    ASSERT_NE(i, nullptr);
    EXPECT_NE(i, named);
    EXPECT_EQ(n_symbols, before + 1);
    EXPECT_EQ(i->name, named->name);
    EXPECT_EQ(i->sclass, S_PROCEDURE);
    EXPECT_EQ(i->scope_id, 0u);
    expect_outcome(i, {6, 143, 97, R, 0}, "SIN");
    EXPECT_EQ(named->sclass, S_GENERIC);

    Symbol *other = sym("MYSIN", S_GENERIC, global_scope);
    before = n_symbols;
    EXPECT_EQ(look_for_intrinsic(other), nullptr);
    EXPECT_EQ(n_symbols, before + 1);  // the probe stays in the store

    dci_option = 1;
    Symbol *d = look_for_intrinsic(sym("DREAL", S_GENERIC, global_scope));
    ASSERT_NE(d, nullptr);
    expect_outcome(d, {6, 169, 0, D, 0}, "DREAL");
    EXPECT_TRUE(numbers().empty());
}

} // namespace
