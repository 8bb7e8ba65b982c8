// The numeric model inquiries through the intrinsic entry: every inquiry of
// every INTEGER, REAL and COMPLEX kind under the byte and the sequential
// kind numbering, plain and with -r8 and -i8, folded on a trial as on the
// reference itself; KIND's own refusals; STORAGE_SIZE's sizes, refusals
// and the arguments whose size is not known here.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../../support/intrinsic_fixture.h"
#include "../../support/intrinsic_reference.h"
#include "../../support/symbol_fixtures.h"
#include "core/type_spec.h"
#include "expr/expr.h"
#include "symbols/scopes.h"
#include "types/kinds.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

using fold_driver::describe;
using fold_driver::int_scalar;
using fold_driver::messages;
using fold_driver::text_scalar;
using intrinsic_reference::evaluate;
using intrinsic_reference::first_actual;
using intrinsic_reference::reference;
using intrinsic_reference::variable;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::recorded;
using intrinsic_fixture::shape_of;

using Numbered = std::pair<int, int>;

// Each test builds an argument node whose value is mostly unknown, wraps it with `reference`, runs
// it through `evaluate` on a trial (final flag 0) and on the final evaluation (1), and compares
// the answer, the stored value, the typing and the messages with a table row. Tests that depend on
// the kind numbering or on -r8 and -i8 call `use_kinds` before they build any node, because those
// settings are globals. `evaluate_integer` gathers integer results into an `Outcome`; tests of
// real values or of message text read the node and the message sink themselves. The later tests
// also create symbols and scopes, which the second fixture prepares.
enum Numbering { BYTE_NUMBERING, SEQUENTIAL_NUMBERING };
// One option at a time: the tests never combine -r8 with -i8, so an expectation has to allow for
// only one of them.
enum Option { PLAIN, WITH_R8, WITH_I8 };

const char *numbering_name(Numbering n) { return n == BYTE_NUMBERING ? "byte" : "sequential"; }
const char *option_name(Option o) { return o == PLAIN ? "plain" : o == WITH_R8 ? "-r8" : "-i8"; }

// The numbering and the two option words are process-wide state, so the fixture both sets them for
// a test and clears the options behind it.
class ModelCases : public intrinsic_fixture::Fold_clear_args {
protected:
    void TearDown() override
    {
        // Without these resets a later test that never calls `use_kinds` would run with the option
        // left by the last pass of a loop.
        r8_option = 0;
        i8_option = 0;
        Fold_clear_args::TearDown();
    }
    // Puts the kind tables into one numbering and one option setting. It can be called again and
    // again within a test, as the nested loops do, since each call starts from the reset.
    static void use_kinds(Numbering n, Option o)
    {
        reset_kinds();
        if (n == BYTE_NUMBERING) set_byte_kinds();
        else set_sequential_kinds();
        // Both words are assigned on each call, so going from WITH_R8 to WITH_I8 also turns -r8
        // off.
        r8_option = o == WITH_R8;
        i8_option = o == WITH_I8;
        // The defaults come last, once the numbering and the options are in place; the inquiries
        // are then expected to give CD_INTEGER8 as default INTEGER under -i8.
        set_default_kinds();
    }
};

// The model of one kind as the inquiries give it; 0 where an inquiry does
// not apply.  KIND numbers in the byte and the sequential numbering.
struct Kind_model {
    uint32_t cdtype;
    // A 0 here is read by the inquiry test as a refusal, not as an answer, so this table cannot
    // describe an inquiry that validly returns 0.
    int32_t digits, minexponent, maxexponent, range, precision, bit_size;
    // The two numberings may differ a lot for one kind: half precision REAL is KIND 2 by bytes but
    // 16 in the sequential numbering.
    int32_t byte_kind, sequential_kind;
    // Bits of the whole element, so a COMPLEX has twice the bits of its REAL kind: 64 for
    // CD_COMPLEX4 against 32 for CD_REAL4.
    int32_t storage_bits;
};

// The figures follow from one another. For CD_DDREAL, 106 digits give a precision of INT(105 *
// log10(2)) = 31, and the smallest model number 2**(-968-1) = 2**-969, about 10**-291.7, limits
// the range to 291. COMPLEX rows repeat the range and precision of their REAL part and leave
// digits and exponents 0, because those inquiries refuse COMPLEX.
const std::vector<Kind_model> kind_models = {
    {CD_INTEGER1, 7, 0, 0, 2, 0, 8, 1, 1, 8},
    {CD_INTEGER2, 15, 0, 0, 4, 0, 16, 2, 2, 16},
    {CD_INTEGER4, 31, 0, 0, 9, 0, 32, 4, 3, 32},
    {CD_INTEGER8, 63, 0, 0, 18, 0, 64, 8, 4, 64},
    {CD_HREAL, 11, -13, 16, 4, 3, 0, 2, 16, 16},
    {CD_REAL4, 24, -125, 128, 37, 6, 0, 4, 1, 32},
    {CD_REAL8, 53, -1021, 1024, 307, 15, 0, 8, 2, 64},
    {CD_DDREAL, 106, -968, 1023, 291, 31, 0, 16, 3, 128},
    {CD_HCOMPLEX, 0, 0, 0, 4, 3, 0, 2, 16, 32},
    {CD_COMPLEX4, 0, 0, 0, 37, 6, 0, 4, 1, 64},
    {CD_COMPLEX8, 0, 0, 0, 307, 15, 0, 8, 2, 128},
    {CD_DDCOMPLEX, 0, 0, 0, 291, 31, 0, 16, 3, 256},
};

// What one evaluation gave: the entry's answer, the value when one was
// stored, the result's typing and the messages.
struct Outcome {
    int32_t result;
    // Kept apart from the value: a node can be tested for being constant and for owning a value
    // independently, and the tests expect both to agree.
    bool constant;
    // Stays 0 when nothing was stored, so it means something only together with `constant`.
    int64_t value;
    uint32_t cdtype;
    uint32_t rank;
    std::vector<Numbered> notes;
};

// Evaluates one reference and copies out what the tests compare. Use it only where a stored value
// would be an INTEGER, as it is read with `get_iscalar`; the reference itself stays available to
// the caller for further checks.
Outcome evaluate_integer(Inode ref, int32_t mode, int32_t final_flag)
{
    // Cleared first so that the recorded notes belong to this evaluation alone and not to an
    // earlier pass of the caller's loop.
    messages().clear();
    Outcome o{};
    o.result = evaluate(ref, mode, final_flag);
    o.constant = is_constant(ref);
    // A refused or unfolded reference has no value to read, hence the guard.
    if (value_exists(ref)) o.value = get_iscalar(ref);
    o.cdtype = tree_node(ref)->cdtype;
    o.rank = tree_node(ref)->rank;
    o.notes = recorded();
    return o;
}

// Every integer-valued inquiry of every kind: folded on a trial and on the
// final evaluation, in an ordinary and in a constant expression, of an
// argument whose value is not known (STORAGE_SIZE: the bits of one
// element); typed default INTEGER (the -i8
// default where it is given), except BIT_SIZE, typed as its argument.  An
// inquiry refused for the argument's type is silent on a trial.
TEST_F(ModelCases, EveryIntegerInquiryOfEveryKind)
{
    struct Inquiry {
        const char *name;
        // A pointer to the `Kind_model` member holding the expected answer, which lets one loop
        // body serve the inquiries that read the table.
        int32_t Kind_model::*value;  // null: RADIX (2) or KIND (by numbering)
        // 0 stands for an inquiry that no kind in the table refuses, and -1 for one whose refusal
        // is checked without comparing its messages.
        int refused_by;              // the message when the kind's value is 0
    };
    // RADIX has a null member but still a message number, since it refuses COMPLEX; KIND takes
    // each type in the table. BIT_SIZE refuses REAL and COMPLEX, whose bit_size is 0.
    const std::vector<Inquiry> inquiries = {
        {"DIGITS", &Kind_model::digits, 3883},   {"MAXEXPONENT", &Kind_model::maxexponent, 3879},
        {"MINEXPONENT", &Kind_model::minexponent, 3879}, {"RANGE", &Kind_model::range, 0},
        {"PRECISION", &Kind_model::precision, 3880}, {"BIT_SIZE", &Kind_model::bit_size, -1},
        {"RADIX", nullptr, 3883},                {"KIND", nullptr, 0},
        {"STORAGE_SIZE", &Kind_model::storage_bits, 0},
    };
    for (Numbering numbering : {BYTE_NUMBERING, SEQUENTIAL_NUMBERING})
        for (Option option : {PLAIN, WITH_R8, WITH_I8}) {
            // Set before any node of this pass is built, so that arguments and references are made
            // and evaluated under the same numbering and defaults.
            use_kinds(numbering, option);
            // Only -i8 moves the default INTEGER; with -r8 the results are still expected as
            // CD_INTEGER4.
            const uint32_t default_int = option == WITH_I8 ? CD_INTEGER8 : CD_INTEGER4;
            for (const Kind_model &k : kind_models)
                for (const Inquiry &q : inquiries)
                    for (int32_t mode : {EXPR_ORDINARY, EXPR_CONSTANT})
                        for (int32_t final_flag : {0, 1}) {
                            // The loops run thousands of combinations through the same few checks,
                            // so each failure has to carry its full setting to be found again.
                            const std::string what = std::string(q.name) + " of cdtype " + std::to_string(k.cdtype) +
                                                     ", " + numbering_name(numbering) + " " + option_name(option) +
                                                     ", mode " + std::to_string(mode) + ", final " +
                                                     std::to_string(final_flag);
                            int64_t want = 0;
                            bool applies = true;
                            // The names with a null member pointer must be handled before the last
                            // branch, because applying a null pointer to member is undefined
                            // behaviour.
                            if (std::string(q.name) == "KIND") {
                                want = numbering == BYTE_NUMBERING ? k.byte_kind : k.sequential_kind;
                            } else if (std::string(q.name) == "RADIX") {
                                want = 2;
                                applies = !is_complex_cdtype(k.cdtype);
                            } else {
                                want = k.*q.value;
                                // For example, DIGITS of CD_COMPLEX4 has 0 in the table and must
                                // be refused, while RANGE of the same kind has 37 and must fold.
                                applies = want != 0;
                            }
                            // The argument is a variable with no known value; the inquiry must
                            // fold all the same, as the answer depends on its type and kind only.
                            Inode ref = reference(q.name, {variable(k.cdtype)});
                            const Outcome o = evaluate_integer(ref, mode, final_flag);
                            // A refusal gives 0 and leaves no value whichever the final flag is;
                            // the flag decides only whether the message is written.
                            if (!applies) {
                                EXPECT_EQ(o.result, 0) << what;
                                EXPECT_FALSE(o.constant) << what;
                                EXPECT_FALSE(value_exists(ref)) << what;
                                // Skips the comparison for BIT_SIZE, marked -1; its result and
                                // missing value have been checked above.
                                if (q.refused_by > 0) {
                                    std::vector<Numbered> expected;
                                    if (final_flag) expected.push_back({q.refused_by, MC_ERROR});
                                    EXPECT_EQ(o.notes, expected) << what << ": " << describe(messages());
                                }
                                // The checks below describe a folded reference and would all fail
                                // for a refused one.
                                continue;
                            }
                            EXPECT_EQ(o.result, 1) << what << ": " << describe(messages());
                            EXPECT_TRUE(o.constant) << what;
                            EXPECT_EQ(o.value, want) << what;
                            // BIT_SIZE of a CD_INTEGER1 argument is the value 8 held in a
                            // CD_INTEGER1 result, even under -i8, where the other inquiries give
                            // CD_INTEGER8.
                            EXPECT_EQ(o.cdtype, std::string(q.name) == "BIT_SIZE" ? k.cdtype : default_int) << what;
                            EXPECT_EQ(o.rank, 0u) << what;
                            EXPECT_TRUE(o.notes.empty()) << what << ": " << describe(messages());
                        }
        }
}

// EPSILON, HUGE and TINY of every REAL kind, typed as the argument, of a
// scalar and of an array (a scalar result), on a trial and finally; HUGE
// of every INTEGER kind; INTEGER arguments refused by EPSILON and TINY.
TEST_F(ModelCases, RealModelValuesOfEveryKind)
{
    for (Numbering numbering : {BYTE_NUMBERING, SEQUENTIAL_NUMBERING})
        for (Option option : {PLAIN, WITH_R8, WITH_I8}) {
            use_kinds(numbering, option);
            for (int32_t final_flag : {0, 1})
                for (Shapeptr shape : {Shapeptr(0), shape_of({3, 2})}) {
                    const std::string setting = std::string(numbering_name(numbering)) + " " +
                                                option_name(option) + ", final " + std::to_string(final_flag) +
                                                (shape ? ", array" : ", scalar");
                    // Evaluates one inquiry, checks everything but the number, and returns the
                    // node so that the caller can read it with the getter of its type. It uses the
                    // EXPECT forms throughout because the fatal ASSERT forms of GoogleTest cannot
                    // be used in a function that returns a value.
                    auto fold = [&](const char *name, uint32_t cdtype) {
                        messages().clear();
                        Inode ref = reference(name, {variable(cdtype, shape)});
                        EXPECT_EQ(evaluate(ref, EXPR_CONSTANT, final_flag), 1)
                            << name << " " << cdtype << ", " << setting << ": " << describe(messages());
                        EXPECT_TRUE(is_constant(ref)) << name << " " << cdtype << ", " << setting;
                        // The result keeps the argument's cdtype in each setting: -r8 and -i8
                        // change defaults, not a kind that is already resolved.
                        EXPECT_EQ(tree_node(ref)->cdtype, cdtype) << name << ", " << setting;
                        EXPECT_EQ(tree_node(ref)->rank, 0u) << name << ", " << setting;
                        EXPECT_TRUE(messages().empty()) << name << ", " << setting;
                        return ref;
                    };
                    EXPECT_EQ(get_fscalar(fold("EPSILON", CD_REAL4)), FLT_EPSILON) << setting;
                    EXPECT_EQ(get_fscalar(fold("HUGE", CD_REAL4)), FLT_MAX) << setting;
                    EXPECT_EQ(get_fscalar(fold("TINY", CD_REAL4)), FLT_MIN) << setting;
                    EXPECT_EQ(get_dscalar(fold("EPSILON", CD_REAL8)), DBL_EPSILON) << setting;
                    EXPECT_EQ(get_dscalar(fold("HUGE", CD_REAL8)), DBL_MAX) << setting;
                    EXPECT_EQ(get_dscalar(fold("TINY", CD_REAL8)), DBL_MIN) << setting;
                    // With 11 digits the spacing at 1 is 2**(1-11) = 2**-10.
                    EXPECT_EQ(get_hscalar(fold("EPSILON", CD_HREAL)), std::ldexp(1.0f, -10)) << setting;
                    // The largest half precision number is (1 - 2**-11) * 2**16 = 65536 - 32 =
                    // 65504.
                    EXPECT_EQ(get_hscalar(fold("HUGE", CD_HREAL)), 65504.0f) << setting;
                    // The smallest model number is 2**(minexponent-1), here 2**(-13-1) = 2**-14.
                    EXPECT_EQ(get_hscalar(fold("TINY", CD_HREAL)), std::ldexp(1.0f, -14)) << setting;
                    const DDReal eps = get_ddscalar(fold("EPSILON", CD_DDREAL));
                    // With 106 digits the spacing is 2**(1-106) = 2**-105, a power of two that the
                    // high part holds exactly, so the low part must be 0.
                    EXPECT_EQ(eps.hi, std::ldexp(1.0, -105)) << setting;
                    EXPECT_EQ(eps.lo, 0.0) << setting;
                    const DDReal huge = get_ddscalar(fold("HUGE", CD_DDREAL));
                    // The value is 2**1023 * (1 - 2**-106). One double cannot hold it, so it is
                    // split into 2**1023 and the correction -2**(1023-106) = -2**917; checking the
                    // high part alone would miss a lost correction.
                    EXPECT_EQ(huge.hi, std::ldexp(1.0, 1023)) << setting;
                    EXPECT_EQ(huge.lo, -std::ldexp(1.0, 917)) << setting;
                    const DDReal tiny = get_ddscalar(fold("TINY", CD_DDREAL));
                    // From minexponent -968 as 2**(-968-1). This lies well above the smallest
                    // normal double, 2**-1022, which the low part would otherwise have no room
                    // below.
                    EXPECT_EQ(tiny.hi, std::ldexp(1.0, -969)) << setting;
                    EXPECT_EQ(tiny.lo, 0.0) << setting;
                    EXPECT_EQ(get_iscalar(fold("HUGE", CD_INTEGER1)), 127) << setting;
                    EXPECT_EQ(get_iscalar(fold("HUGE", CD_INTEGER2)), 32767) << setting;
                    EXPECT_EQ(get_iscalar(fold("HUGE", CD_INTEGER4)), 2147483647) << setting;
                    EXPECT_EQ(get_iscalar(fold("HUGE", CD_INTEGER8)), INT64_MAX) << setting;
                    // HUGE accepts INTEGER but these two do not; the refusal holds for scalars and
                    // arrays alike, and its message waits for the final evaluation.
                    for (const char *name : {"EPSILON", "TINY"}) {
                        messages().clear();
                        Inode ref = reference(name, {variable(CD_INTEGER4, shape)});
                        EXPECT_EQ(evaluate(ref, EXPR_CONSTANT, final_flag), 0) << name << ", " << setting;
                        EXPECT_FALSE(is_constant(ref)) << name;
                        std::vector<Numbered> expected;
                        if (final_flag) expected.push_back({3879, MC_ERROR});
                        EXPECT_EQ(recorded(), expected) << name << ", " << setting;
                    }
                }
        }
}

// RANGE reads the type and kind words: DOUBLE PRECISION is the double
// kind, a double-double one with -r8; a BOZ literal counts as INTEGER (and
// HUGE of it is that INTEGER's).
TEST_F(ModelCases, RangeOfDoublePrecisionAndOfABozLiteral)
{
    struct Row {
        Option option;
        const char *name;
        uint32_t type, cdtype;
        int64_t want;
    };
    const std::vector<Row> rows = {
        {PLAIN, "RANGE", DT_DOUBLE, CD_REAL8, 307},   {WITH_R8, "RANGE", DT_DOUBLE, CD_DDREAL, 291},
        {PLAIN, "RANGE", DT_BOZ, CD_INTEGER4, 9},     {WITH_I8, "RANGE", DT_BOZ, CD_INTEGER8, 18},
        {PLAIN, "HUGE", DT_BOZ, CD_INTEGER4, INT32_MAX},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            // Done for each row and flag, as neighbouring rows use different options.
            use_kinds(BYTE_NUMBERING, row.option);
            // The literal's own value, 5, must not matter: with CD_INTEGER4 the expected range is
            // 9, from the largest number 2147483647 of that kind.
            Inode x = row.type == DT_BOZ ? fold_driver::boz_scalar(row.cdtype, 5, "B'101'") : variable(row.cdtype);
            // Overrides the type word the helper gave, so that the node is a DOUBLE PRECISION or
            // BOZ one while its cdtype stays as the row says.
            tree_node(x)->type = row.type;
            // DOUBLE PRECISION is written without a KIND, so the kind word is 0 and the type word
            // alone has to lead to the right kind.
            if (row.type == DT_DOUBLE) tree_node(x)->kind = 0;
            Inode ref = reference(row.name, {x});
            const Outcome o = evaluate_integer(ref, EXPR_ORDINARY, final_flag);
            const std::string what = std::string(row.name) + " " + option_name(row.option) + " type " +
                                     std::to_string(row.type) + ", final " + std::to_string(final_flag);
            EXPECT_EQ(o.result, 1) << what << ": " << describe(messages());
            EXPECT_TRUE(o.constant) << what;
            EXPECT_EQ(o.value, row.want) << what;
        }
}

// An argument whose kind is not resolved (cdtype 0) makes every inquiry
// invalid without a message of its own (the kind's error is given where
// it is declared), on a trial as finally, and ends in no internal error.
TEST_F(ModelCases, InquiriesOfAnUnresolvedKind)
{
    struct Row {
        const char *name;
        uint32_t type;
    };
    // Each inquiry gets a type class it normally accepts, so a refusal here comes from the missing
    // kind and not from the type check.
    const std::vector<Row> rows = {
        {"BIT_SIZE", DT_INTEGER}, {"DIGITS", DT_INTEGER},    {"DIGITS", DT_REAL},      {"EPSILON", DT_REAL},
        {"HUGE", DT_INTEGER},     {"HUGE", DT_REAL},         {"KIND", DT_INTEGER},     {"MAXEXPONENT", DT_REAL},
        {"MINEXPONENT", DT_REAL}, {"PRECISION", DT_COMPLEX}, {"RADIX", DT_INTEGER},    {"RANGE", DT_REAL},
        {"TINY", DT_REAL},        {"STORAGE_SIZE", DT_REAL},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            // The node starts without a resolved kind; only its type class is then filled in, as
            // for an object whose KIND was in error.
            Inode x = variable(CD_NONE);
            tree_node(x)->type = row.type;
            Inode ref = reference(row.name, {x});
            const Outcome o = evaluate_integer(ref, EXPR_ORDINARY, final_flag);
            const std::string what = std::string(row.name) + " type " + std::to_string(row.type) + ", final " +
                                     std::to_string(final_flag);
            EXPECT_EQ(o.result, 0) << what;
            EXPECT_FALSE(o.constant) << what;
            EXPECT_FALSE(value_exists(ref)) << what;
            // Silence is required on the final evaluation too, unlike a refusal for a wrong type,
            // which is reported then.
            EXPECT_TRUE(o.notes.empty()) << what << ": " << describe(messages());
        }
}

// KIND of the other intrinsic types: LOGICAL and CHARACTER kinds in the
// active numbering; the result's attributes are those of a plain value.
TEST_F(ModelCases, KindOfLogicalAndCharacterAsAPlainValue)
{
    struct Row {
        Numbering numbering;
        uint32_t cdtype;
        int64_t want;
    };
    // CD_LOGICAL8 appears in both numberings, as 8 and as 4, which shows that the active one is
    // used; CHARACTER is 1 in either.
    const std::vector<Row> rows = {
        {BYTE_NUMBERING, CD_LOGICAL1, 1},      {BYTE_NUMBERING, CD_LOGICAL8, 8},
        {SEQUENTIAL_NUMBERING, CD_LOGICAL4, 3}, {SEQUENTIAL_NUMBERING, CD_LOGICAL8, 4},
        {BYTE_NUMBERING, CD_CHARACTER, 1},     {SEQUENTIAL_NUMBERING, CD_CHARACTER, 1},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            use_kinds(row.numbering, PLAIN);
            Inode x = row.cdtype == CD_CHARACTER ? text_scalar("abc") : variable(row.cdtype);
            Inode ref = reference("KIND", {x});
            // These attributes are put on the reference, not on its argument, so that the fold has
            // something to remove.
            tree_node(ref)->flags |= NODE_FLAG_POLYMORPHIC | NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE |
                                     NODE_FLAG_PROCEDURE;
            const Outcome o = evaluate_integer(ref, EXPR_ORDINARY, final_flag);
            const std::string what = std::to_string(row.cdtype) + " " + numbering_name(row.numbering);
            EXPECT_EQ(o.result, 1) << what << ": " << describe(messages());
            EXPECT_EQ(o.value, row.want) << what;
            // The mask leaves out the flag that marks a finished intrinsic, since it may differ
            // between a trial and the final evaluation; apart from it, only the constant flag may
            // remain.
            EXPECT_EQ(tree_node(ref)->flags & ~NODE_FLAG_INTRINSIC_DONE, NODE_FLAG_CONSTANT) << what;
            EXPECT_EQ(tree_node(ref)->kind, 0u) << what;
            EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_INTEGER)) << what;
        }
}

// A type symbol, defined (its definition's scope named) or only declared,
// of a fixed size.
Symbol *derived_type(const char *name, bool defined, int64_t size)
{
    Symbol *t = symbol_fixtures::sym(name, S_NAME, nullptr);
    t->sclass = S_TYPE;
    t->dt.type_size = size;
    // A type counts as defined through this scope. Left unset, the type has a size but
    // STORAGE_SIZE must still refuse it.
    if (defined) t->dt.own_scope = create_new_scope(nullptr, SCOPE_DERIVED_TYPE, nullptr);
    return t;
}

Inode derived_variable(Symbol *type, Shapeptr shape = 0)
{
    Inode n = variable(CD_NONE, shape);
    // For a derived type both words hold the symbol's index in place of a class or cdtype number,
    // which is how the inquiries reach the type symbol.
    tree_node(n)->type = tree_node(n)->cdtype = find_symptr(type);
    return n;
}

// A name node of a symbol, of a type class and KIND word, cdtype unset.
Inode named(const char *name, uint32_t type, uint32_t kind_word)
{
    // The node refers to a real symbol because the refusal messages print its name.
    Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, nullptr);
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    tree_node(n)->type = type;
    tree_node(n)->kind = kind_word;
    return n;
}

// The fixture for tests that create symbols, types or scopes of their own.
class ModelCasesWithSymbols : public ModelCases {
protected:
    void SetUp() override
    {
        ModelCases::SetUp();
        // The symbol tables must be initialised before a test body makes its first symbol.
        inisym_();
    }
};

// KIND's own refusals, given on a trial as on the final evaluation, and an
// argument of unresolved kind refused silently.
TEST_F(ModelCasesWithSymbols, KindRefusals)
{
    Symbol *t = derived_type("POINT", true, 8);
    struct Row {
        const char *what;
        std::function<Inode(Inode *)> make;  // the reference; fills its argument
        std::vector<Numbered> notes;
        const char *text;  // in the message's line
    };
    // Builds an argument with a type class but no cdtype; the polymorphic flag alone separates
    // CLASS(*) from TYPE(*), and the message must name the right one.
    auto with_class = [](uint32_t type, bool polymorphic) {
        Inode n = variable(CD_NONE);
        tree_node(n)->type = type;
        if (polymorphic) tree_node(n)->flags |= NODE_FLAG_POLYMORPHIC;
        return n;
    };
    const std::vector<Row> rows = {
        {"derived type", [&](Inode *) { return reference("KIND", {derived_variable(t)}); }, {{3942, MC_ERROR}}, "POINT"},
        {"TYPE(*)", [&](Inode *) { return reference("KIND", {with_class(DT_CLASS_STAR, false)}); },
         {{3942, MC_ERROR}}, "TYPE(*)"},
        {"CLASS(*)", [&](Inode *) { return reference("KIND", {with_class(DT_CLASS_STAR, true)}); },
         {{3942, MC_ERROR}}, "CLASS(*)"},
        {"in its own specification",
         [&](Inode *) {
             // The reference has to exist first, since the argument's kind word must then name
             // that very node.
             Inode ref = reference("KIND", {named("N", DT_INTEGER, 0)});
             // A negative kind word is the negated index of the expression that will give the
             // kind. Pointing it at the KIND reference under evaluation makes the declaration
             // depend on itself, which is 3943.
             tree_node(first_actual(ref))->kind = uint32_t(-int32_t(ref));
             return ref;
         },
         {{3943, MC_ERROR}}, "KIND intrinsic function of N used in its own specification"},
        {"before its specification",
         [&](Inode *) {
             // Here the kind waits for some other expression that has not been evaluated, so the
             // same negative form must give 3944 and not 3943.
             Inode pending = PT_create(N_FUNCTION_REFERENCE, 0);
             return reference("KIND", {named("M", DT_INTEGER, uint32_t(-int32_t(pending)))});
         },
         {{3944, MC_ERROR}}, "KIND intrinsic function of M used before its specification"},
        {"unresolved kind", [&](Inode *) { return reference("KIND", {named("U", DT_INTEGER, 0)}); }, {}, ""},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            intrinsic_fixture::written().clear();
            // Sends the messages to the recorder that keeps the finished line, because the rows
            // compare text as well as numbers.
            message_sink = intrinsic_fixture::record_line;
            // A new reference for each flag, so the final evaluation does not start from a node
            // the trial has already touched.
            Inode ref = row.make(nullptr);
            EXPECT_EQ(evaluate(ref, EXPR_SPECIFICATION, final_flag), 0) << row.what;
            EXPECT_FALSE(is_constant(ref)) << row.what;
            EXPECT_FALSE(value_exists(ref)) << row.what;
            EXPECT_EQ(intrinsic_fixture::notes(), row.notes) << row.what << ", final " << final_flag << ": "
                                                              << intrinsic_fixture::lines();
            // Searching for an empty string succeeds at once, so the row without text passes here
            // and relies on the comparison of notes above.
            EXPECT_NE(intrinsic_fixture::lines().find(row.text), std::string::npos)
                << row.what << ": " << intrinsic_fixture::lines();
        }
}

// STORAGE_SIZE: the size of one element in bits, in the KIND asked for,
// a scalar whatever the argument; 3936 where the KIND cannot hold it.
TEST_F(ModelCasesWithSymbols, StorageSizes)
{
    Symbol *t = derived_type("REC", true, 12);
    // Four bytes a character: three of them make 3 * 4 * 8 = 96 bits, against 24 for the same text
    // in default CHARACTER.
    const char32_t ucs4[3] = {U'a', U'b', U'c'};
    struct Row {
        const char *what;
        std::function<Inode()> make;
        int32_t result;
        int64_t value;  // -1: no value
        uint32_t cdtype;
        std::vector<Numbered> notes;
    };
    // The pair of COMPLEX(8) rows marks the limit: 128 fits KIND=2 but is one more than 127, the
    // most that KIND=1 holds. LOGICAL(1) with KIND=1 shows that the small kind works when the size
    // fits. Arrays give the size of one element, so five elements of the 12-byte type still give
    // 96.
    const std::vector<Row> rows = {
        {"CHARACTER length 3", [] { return reference("STORAGE_SIZE", {text_scalar("abc")}); }, 1, 24, CD_INTEGER4,
         {}},
        {"UCS_4 CHARACTER length 3",
         [&] { return reference("STORAGE_SIZE", {fold_driver::char_scalar(CD_UCS4, ucs4, 3, 4)}); }, 1, 96,
         CD_INTEGER4, {}},
        {"INTEGER(8) array", [] { return reference("STORAGE_SIZE", {variable(CD_INTEGER8, shape_of({4}))}); }, 1, 64,
         CD_INTEGER4, {}},
        {"COMPLEX(8) KIND=2",
         [] { return reference("STORAGE_SIZE", {variable(CD_COMPLEX8), {"KIND", int_scalar(CD_INTEGER4, 2)}}); }, 1,
         128, CD_INTEGER2, {}},
        {"COMPLEX(8) KIND=1",
         [] { return reference("STORAGE_SIZE", {variable(CD_COMPLEX8), {"KIND", int_scalar(CD_INTEGER4, 1)}}); }, 0,
         -1, CD_INTEGER1, {{3936, MC_ERROR}}},
        {"LOGICAL(1) KIND=1",
         [] { return reference("STORAGE_SIZE", {variable(CD_LOGICAL1), {"KIND", int_scalar(CD_INTEGER4, 1)}}); }, 1,
         8, CD_INTEGER1, {}},
        {"REAL(4) KIND=8",
         [] { return reference("STORAGE_SIZE", {variable(CD_REAL4), {"KIND", int_scalar(CD_INTEGER4, 8)}}); }, 1, 32,
         CD_INTEGER8, {}},
        {"derived array", [&] { return reference("STORAGE_SIZE", {derived_variable(t, shape_of({5}))}); }, 1, 96,
         CD_INTEGER4, {}},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            Inode ref = row.make();
            const Outcome o = evaluate_integer(ref, EXPR_ORDINARY, final_flag);
            const std::string what = std::string(row.what) + ", final " + std::to_string(final_flag);
            EXPECT_EQ(o.result, row.result) << what << ": " << describe(messages());
            EXPECT_EQ(o.constant, row.value >= 0) << what;
            EXPECT_EQ(value_exists(ref) != 0, row.value >= 0) << what;
            if (row.value >= 0) {
                EXPECT_EQ(o.value, row.value) << what;
            }
            // The requested KIND sets the result type even when the value does not fit, so the
            // refused row is typed CD_INTEGER1 too.
            EXPECT_EQ(o.cdtype, row.cdtype) << what;
            EXPECT_EQ(o.rank, 0u) << what;
            EXPECT_EQ(tree_node(ref)->shape, 0u) << what;
            EXPECT_EQ(o.notes, row.notes) << what << ": " << describe(messages());
            if (!row.notes.empty()) {
                // Fatal on purpose: the next check reads the first message and must not run when
                // there is none.
                ASSERT_EQ(messages().size(), 1u);
                // The message's first argument is the cdtype that could not hold the size, not
                // that of the inquired object.
                EXPECT_EQ(messages()[0].args.at(0), uint64_t(CD_INTEGER1)) << what;
            }
        }
}

// STORAGE_SIZE where the size is not known here (valid, not folded) and
// its refusals, on a trial as finally.
TEST_F(ModelCasesWithSymbols, StorageSizesNotKnownAndRefused)
{
    Symbol *declared = derived_type("LATER", false, 4);
    // This type is defined but has a negative size; together with the assumed length parameter
    // below it gives an element size that cannot be computed here.
    Symbol *pdt = derived_type("PDT", true, -4);
    // One length parameter whose value is assumed, so it is not a constant.
    auto *lv = static_cast<Len_param *>(malloc90(sizeof(Len_param)));
    lv[0] = Len_param{int32_t(LEN_ASSUMED), 0};
    const Len_param_ptr assumed_len = new_len_params(1, lv);
    // Makes an unlimited object from a rank and the polymorphic flag. The three uses differ just
    // in these: polymorphic or of assumed rank (255) is valid but unknown, while a scalar TYPE(*)
    // is refused.
    auto class_star = [](uint32_t rank, bool polymorphic) {
        Symbol *s = symbol_fixtures::sym("ANY", S_VARIABLE, nullptr);
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        tree_node(n)->type = DT_CLASS_STAR;
        tree_node(n)->rank = rank;
        if (polymorphic) tree_node(n)->flags |= NODE_FLAG_POLYMORPHIC;
        return n;
    };
    struct Row {
        const char *what;
        std::function<Inode()> make;
        int32_t result;
        std::vector<Numbered> notes;
        const char *text;
    };
    const std::vector<Row> rows = {
        {"polymorphic", [&] { return reference("STORAGE_SIZE", {class_star(0, true)}); }, 1, {}, ""},
        {"assumed-rank TYPE(*)", [&] { return reference("STORAGE_SIZE", {class_star(255, false)}); }, 1, {}, ""},
        {"CHARACTER(*)",
         [] {
             Inode a = fold_driver::node(N_FUNCTION_REFERENCE, CD_CHARACTER, 0, uint32_t(int32_t(LEN_ASSUMED)));
             // Clears the flags the helper may have set, so that the function reference counts as
             // an ordinary, not constant, argument.
             tree_node(a)->flags = 0;
             return reference("STORAGE_SIZE", {a});
         },
         1, {}, ""},
        {"type parameters not constant",
         [&] {
             Inode a = derived_variable(pdt);
             tree_node(a)->length = assumed_len;
             return reference("STORAGE_SIZE", {a});
         },
         1, {}, ""},
        {"TYPE(*) scalar", [&] { return reference("STORAGE_SIZE", {class_star(0, false)}); }, 0, {{5518, MC_ERROR}},
         "Argument A (no. 1) to intrinsic function STORAGE_SIZE is TYPE(*) variable ANY"},
        {"CHARACTER length not specified yet",
         [] {
             Symbol *s = symbol_fixtures::sym("C", S_VARIABLE, nullptr);
             // The symbol's length is an expression still to be evaluated. The node itself carries
             // LEN_ASSUMED, as in the CHARACTER(*) row, so it is the symbol that turns a valid
             // unknown size into the refusal 4293.
             s->len = expression_word(PT_create(N_FUNCTION_REFERENCE, 0));
             Inode a = PT_leaf(N_NAME, int64_t(find_symptr(s)));
             SET_TYPE_INFO(a, CD_CHARACTER, DT_CHARACTER, 0, uint32_t(int32_t(LEN_ASSUMED)), 0);
             return reference("STORAGE_SIZE", {a});
         },
         0, {{4293, MC_ERROR}}, "STORAGE_SIZE(C) before its character length has been specified"},
        {"unresolved kind",
         [] {
             Inode a = variable(CD_NONE);
             tree_node(a)->type = DT_INTEGER;
             return reference("STORAGE_SIZE", {a});
         },
         0, {}, ""},
        {"type not defined yet", [&] { return reference("STORAGE_SIZE", {derived_variable(declared)}); }, 0,
         {{5143, MC_ERROR}}, "STORAGE_SIZE of type LATER before it has been defined"},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            intrinsic_fixture::written().clear();
            message_sink = intrinsic_fixture::record_line;
            Inode ref = row.make();
            const std::string what = std::string(row.what) + ", final " + std::to_string(final_flag);
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), row.result) << what << ": "
                                                                             << intrinsic_fixture::lines();
            EXPECT_FALSE(is_constant(ref)) << what;
            EXPECT_FALSE(value_exists(ref)) << what;
            EXPECT_EQ(tree_node(ref)->rank, 0u) << what;
            // The result is typed as a scalar INTEGER on each path, including refusals and sizes
            // left for later.
            EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_INTEGER)) << what;
            // The expected notes do not depend on the final flag: these refusals are reported on a
            // trial as well.
            EXPECT_EQ(intrinsic_fixture::notes(), row.notes) << what << ": " << intrinsic_fixture::lines();
            EXPECT_NE(intrinsic_fixture::lines().find(row.text), std::string::npos) << what;
        }
}

// In a specification expression the length check of a CHARACTER argument
// of deferred length judges it in the unit under analysis (not the
// current scope): local to the unit it is refused (3949), of the host it
// is questionable (4597) and the reference stays valid and unfolded.
TEST_F(ModelCasesWithSymbols, StorageSizeOfADeferredLengthInTheUnitUnderAnalysis)
{
    Scope *host = symbol_fixtures::module_scope("M");
    Scope *unit = symbol_fixtures::unit_scope(host, "SUB", PK_MODULE, DT_SUBROUTINE);
    // Deliberately not the unit being analysed. A check that used the current scope would take H
    // for a local object and refuse it.
    current_scope = host;
    // Marks the symbol allocatable and returns a name node of deferred length. It runs once for
    // each flag on the same symbol, which is harmless because the attribute is only or-ed in.
    auto deferred = [](Symbol *s) {
        s->flags |= ATTR_ALLOCATABLE;
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, CD_CHARACTER, DT_CHARACTER, 0, uint32_t(int32_t(LEN_DEFERRED)), 0);
        return n;
    };
    struct Row {
        const char *what;
        Symbol *object;
        int32_t result;
        std::vector<Numbered> notes;
    };
    // The two objects differ only in the scope that owns them, so the different outcomes can come
    // from nothing else.
    const std::vector<Row> rows = {
        {"local", symbol_fixtures::sym("L", S_VARIABLE, unit), 0, {{3949, MC_ERROR}}},
        {"of the host", symbol_fixtures::sym("H", S_VARIABLE, host), 1, {{4597, MC_QUESTIONABLE}}},
    };
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            messages().clear();
            Inode ref = reference("STORAGE_SIZE", {deferred(row.object)});
            // The last argument names the unit under analysis, the procedure SUB, by its own
            // symbol.
            EXPECT_EQ(evaluate(ref, EXPR_SPECIFICATION, final_flag, unit->own_symbol), row.result) << row.what;
            // Valid does not mean folded: the host's object gives 1 with a questionable note, yet
            // its length is known only at run time.
            EXPECT_FALSE(is_constant(ref)) << row.what;
            EXPECT_FALSE(value_exists(ref)) << row.what;
            EXPECT_EQ(recorded(), row.notes) << row.what << ": " << describe(messages());
        }
}

}  // namespace
