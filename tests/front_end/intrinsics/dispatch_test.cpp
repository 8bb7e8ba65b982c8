// The intrinsic entry and the generic dispatcher's frame: the table of the
// generic numbers, the prologue's constant- and specification-expression
// messages, the analysed bit, the refusal of assumed-size actuals after
// the generic path, and the specific-only names.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/arrayinfo.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "death_test.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/cases.h"
#include "intrinsics/dispatch.h"
#include "reader/info_reader.h"
#include "symbols/known_codes.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

using namespace intrinsic_reference;
using fold_driver::complex_scalar;
using fold_driver::dcomplex_scalar;
using fold_driver::double_scalar;
using fold_driver::int_scalar;
using fold_driver::messages;
using fold_driver::real_scalar;

class Dispatch : public fold_driver::Fold {
protected:
    void TearDown() override
    {
        f90_option = 0;
        dci_option = 0;
        Fold::TearDown();
    }
};

using intrinsic_fixture::panics;

bool analysed(Inode n) { return (tree_node(n)->flags & NODE_FLAG_INTRINSIC_DONE) != 0; }
bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// The messages of the numbers given, as (number, class) pairs.
std::vector<std::pair<int, int>> of_numbers(std::initializer_list<int> wanted)
{
    std::vector<std::pair<int, int>> v;
    for (const fold_driver::Message &m : messages())
        for (int w : wanted)
            if (m.number == w) v.emplace_back(m.number, m.msg_class);
    return v;
}

// An intrinsic's symbol with the generic number, as no name gives it.
Symbol *generic_symbol(int32_t g)
{
    Symbol *s = symbol_fixtures::sym("G" + std::to_string(g), S_PROCEDURE, nullptr);
    s->pkind = PK_INTRINSIC;
    s->len = g;
    s->type = DT_INTEGER;
    s->cdtype = CD_INTEGER4;
    return s;
}

// A reference to the symbol without actual arguments.
Inode bare_reference(Symbol *s)
{
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, name_leaf(s));
    return ref;
}

// The generic numbers without a case: the intrinsic subroutines and the
// unnamed numbers 115, 116, 198 and 199.
const std::set<int32_t> &without_case()
{
    static const std::set<int32_t> s = {26,  83,  84,  104, 115, 116, 117, 123, 124, 125, 131,
                                        135, 136, 152, 179, 180, 181, 182, 183, 184, 185, 186,
                                        187, 188, 189, 190, 191, 192, 194, 198, 199};
    return s;
}

// The generics a constant expression allows without comment.
const std::set<int32_t> &ok_in_init()
{
    static const std::set<int32_t> s = {1,  2,  4,  5,  16, 19, 28,  29,  33,  38,  39,  40,  41,  42,
                                        43, 44, 45, 46, 47, 48, 49,  50,  51,  52,  53,  54,  63,  64,
                                        68, 69, 72, 73, 77, 79, 82,  85,  87,  88,  91,  92,  93,  95,
                                        96, 99, 107, 108, 110, 111, 113, 114, 118, 120, 126, 127, 128, 130};
    return s;
}

// The generics a walk over the table can evaluate: MVBITS, a subroutine
// with a case of its own, is an internal error as a function.
bool evaluable(int32_t g) { return generic_case(g) != nullptr && g != GENERIC_MVBITS; }

// The inquiries that take an assumed-size array.
const std::set<int32_t> &inquiries()
{
    static const std::set<int32_t> s = {9,  16, 28, 33, 38, 51, 52,  53,  64,  69,  79, 80,
                                        82, 85, 99, 107, 111, 122, 128, 129, 159, 173, 200};
    return s;
}

// The bytes of a constant's value, for comparing two folds.
std::vector<unsigned char> image(Inode n)
{
    int64_t elements = 1;
    const Tree_node *p = tree_node(n);
    if (p->shape != 0) elements = size_intrinsic(p->shape);
    std::vector<unsigned char> bytes(size_t(node_datum_size(n) * elements));
    if (!bytes.empty()) value_copy(n, bytes.data());
    return bytes;
}

// A rank-one INTEGER array name of the shape kind.
Inode array_name(const char *name, uint8_t shape_kind)
{
    Symbol *a = symbol_fixtures::sym(name, S_VARIABLE, nullptr);
    a->type = DT_INTEGER;
    a->cdtype = CD_INTEGER4;
    a->ai = mk_ai(1);
    a->ai->rank = 1;
    a->ai->shape_kind = shape_kind;
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(a)));
    Shape_record r{};
    r.rank = 1;
    r.extent[0] = -1;
    SET_TYPE_INFO(n, a->cdtype, DT_INTEGER, uint32_t(default_integer_kind), 0, 1);
    tree_node(n)->shape = mkshape(r);
    return n;
}

// ---------------------------------------------------------------------------
// The table.

TEST_F(Dispatch, EveryGenericNumberHasOneCaseButTheSubroutinesAndTheUnnamed)
{
    std::set<Intrinsic_case> seen;
    for (int32_t g = 1; g <= 203; ++g) {
        const Intrinsic_case c = generic_case(g);
        EXPECT_EQ(c == nullptr, without_case().count(g) == 1) << g;
        if (c != nullptr) {
            EXPECT_TRUE(seen.insert(c).second) << g << " shares its case";
        }
    }
    EXPECT_EQ(seen.size(), 203u - 31u);
    for (int32_t g : {0, -1, 204, 1000}) EXPECT_EQ(generic_case(g), nullptr) << g;
    for (int32_t g = 1; g <= 135; ++g)
        EXPECT_EQ(generic_ok_in_constant_expression(g), (g <= 130 && ok_in_init().count(g)) ? 1 : 0) << g;
}

TEST_F(Dispatch, NumbersWithoutACaseAreInternalErrors)
{
    for (int32_t g : {26, 115, 131, 194, 199, 0, 204}) {
        Symbol *s = generic_symbol(g);
        Inode ref = bare_reference(s);
        EXPECT_TRUE(panics([&] { evaluate_generic_intrinsic(s, ref, EXPR_ORDINARY, nullptr, 1); },
                           "Generic intrinsic G" + std::to_string(g) + " does not exist"))
            << g;
    }
}

// ---------------------------------------------------------------------------
// The prologue.

// Every generic with a case in a constant expression and in a component's
// specification expression: class 3 for the image inquiries, class 14 for
// the generics a constant expression allows only as an extension, nothing
// for the others; once per node.  The references have no actuals and the
// final flag is clear, so the matchers are silent and only the frame
// speaks.
// A module loader that finds nothing to load: GET_TEAM() asks for
// ISO_FORTRAN_ENV, which is not to be found here (a missing file is Fatal).
void load_nothing(Stringptr, int) {}
const Information_loader no_modules = {load_nothing, nullptr};

TEST_F(Dispatch, ConstantExpressionMessagesOncePerNode)
{
    const Information_loader *previous = set_information_loader(&no_modules);
    for (int32_t g = 1; g <= 203; ++g) {
        if (!evaluable(g)) continue;
        int expected_class = -1;
        if (g == GENERIC_NUM_IMAGES || g == GENERIC_THIS_IMAGE || g == GENERIC_IMAGE_INDEX)
            expected_class = MC_ERROR;
        else if (g <= 130 && ok_in_init().count(g) == 0)
            expected_class = MC_EXTENSION_F2003;
        for (auto [mode, number] : {std::pair{EXPR_CONSTANT, 4294}, std::pair{EXPR_COMPONENT_SPEC, 4295}}) {
            Symbol *s = generic_symbol(g);
            Inode ref = bare_reference(s);
            messages().clear();
            evaluate_generic_intrinsic(s, ref, mode, nullptr, 0);
            std::vector<std::pair<int, int>> expected;
            if (expected_class >= 0) expected = {{number, expected_class}};
            EXPECT_EQ(of_numbers({4294, 4295}), expected) << g << " mode " << mode;
            EXPECT_FALSE(analysed(ref)) << g << ": a trial leaves the bit clear";
            // A final evaluation (failing here, for want of arguments, in
            // most cases) sets the bit; the next one says nothing.
            evaluate_generic_intrinsic(s, ref, mode, nullptr, 1);
            EXPECT_TRUE(analysed(ref)) << g;
            messages().clear();
            evaluate_generic_intrinsic(s, ref, mode, nullptr, 1);
            EXPECT_TRUE(of_numbers({4294, 4295}).empty()) << g << " mode " << mode;
        }
    }
    set_information_loader(previous);
}

TEST_F(Dispatch, OtherModesGiveNoConstantExpressionMessage)
{
    for (int mode : {EXPR_ORDINARY, EXPR_SPECIFICATION, EXPR_DATA, EXPR_STATEMENT_FUNCTION}) {
        Symbol *s = generic_symbol(GENERIC_NUM_IMAGES);
        messages().clear();
        evaluate_generic_intrinsic(s, bare_reference(s), mode, nullptr, 1);
        EXPECT_TRUE(of_numbers({4294, 4295, 3870}).empty()) << mode;
    }
}

TEST_F(Dispatch, PresentAndAllocatedInASpecificationExpression)
{
    struct Row {
        const char *name;
        int mode;
        int f90;
        std::vector<std::pair<int, int>> expected;
    };
    const Row rows[] = {
        {"PRESENT", EXPR_SPECIFICATION, 0, {{3870, MC_EXTENSION_F2008}}},
        {"PRESENT", EXPR_SPECIFICATION, 1, {{3870, MC_EXTENSION_F2008}}},
        {"PRESENT", EXPR_ORDINARY, 0, {}},
        {"PRESENT", EXPR_CONSTANT, 0, {}},
        {"ALLOCATED", EXPR_SPECIFICATION, 0, {}},
        {"ALLOCATED", EXPR_SPECIFICATION, 1, {{3870, MC_EXTENSION_F2003}}},
        {"ALLOCATED", EXPR_ORDINARY, 1, {}},
    };
    for (const Row &r : rows) {
        f90_option = r.f90;
        Symbol *s = intrinsic(r.name);
        Inode ref = bare_reference(s);
        messages().clear();
        evaluate_generic_intrinsic(s, ref, r.mode, nullptr, 0);
        EXPECT_EQ(of_numbers({3870}), r.expected) << r.name << " mode " << r.mode << " f90 " << r.f90;
        // Not once-only: the bit does not silence it.
        evaluate_generic_intrinsic(s, ref, r.mode, nullptr, 1);
        messages().clear();
        evaluate_generic_intrinsic(s, ref, r.mode, nullptr, 0);
        EXPECT_EQ(of_numbers({3870}), r.expected) << r.name << " again";
    }
}

// A procedure of an intrinsic module evaluated as an intrinsic takes the
// generic path whatever its LEN word, and keeps the number 120.
TEST_F(Dispatch, IntrinsicModuleProcedureBecomesGeneric120)
{
    Symbol *s = symbol_fixtures::sym("IEEE_SELECTED_REAL_KIND", S_PROCEDURE, nullptr);
    s->pkind = PK_MODULE;
    s->proc.known_code = KNOWN_AS_INTRINSIC;
    s->type = DT_INTEGER;
    s->cdtype = CD_INTEGER4;
    s->len = 0;
    Inode ref = reference(s, {with_kind(int_scalar(CD_INTEGER4, 6))});
    evaluate(ref, s, EXPR_CONSTANT, 1);
    EXPECT_EQ(of_numbers({3869, 4294}), (std::vector<std::pair<int, int>>{{3869, MC_EXTENSION_F2003}}));
    EXPECT_EQ(s->len, GENERIC_IEEE_SELECTED_REAL_KIND);
    EXPECT_TRUE(analysed(ref));
    messages().clear();
    evaluate(ref, s, EXPR_CONSTANT, 1);
    EXPECT_TRUE(of_numbers({3869}).empty());
    // In another mode the number is written all the same, silently.
    Symbol *t = symbol_fixtures::sym("IEEE_SELECTED_REAL_KIND", S_PROCEDURE, nullptr);
    t->pkind = PK_MODULE;
    t->proc.known_code = KNOWN_AS_INTRINSIC;
    t->len = 0;
    messages().clear();
    evaluate(reference(t, {with_kind(int_scalar(CD_INTEGER4, 6))}), t, EXPR_ORDINARY, 0);
    EXPECT_TRUE(of_numbers({3869}).empty());
    EXPECT_EQ(t->len, GENERIC_IEEE_SELECTED_REAL_KIND);
}

// ---------------------------------------------------------------------------
// Assumed-size actuals after the generic path.

// Every generic with a case, given an assumed-size array as its one
// actual: the inquiries never refuse it; any other generic whose case
// accepted the reference refuses it with 4890, also on a trial.
TEST_F(Dispatch, AssumedSizeActualsRefusedButByTheInquiries)
{
    int refused = 0;
    for (int32_t g = 1; g <= 203; ++g) {
        if (!evaluable(g)) continue;
        for (int32_t final_flag : {0, 1}) {
            Symbol *s = generic_symbol(g);
            Inode ref = bare_reference(s);
            PT_appsub(ref, array_name("A", SHAPE_ASSUMED_SIZE));
            messages().clear();
            const int32_t result = evaluate(ref, s, EXPR_ORDINARY, final_flag);
            const bool message = !of_numbers({4890}).empty();
            if (inquiries().count(g)) {
                EXPECT_FALSE(message) << g;
            } else if (message) {
                EXPECT_EQ(result, 0) << g;
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_F(Dispatch, AssumedSizeActualsFirstBareNameOnly)
{
    Inode a = array_name("A", SHAPE_ASSUMED_SIZE_VARIABLE);
    Inode b = array_name("B", SHAPE_ASSUMED_SIZE);
    Inode ref = reference("MAX", {a, b});
    EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, 0), 0);
    ASSERT_EQ(of_numbers({4890}).size(), 1u);
    const fold_driver::Message &m = messages().back();
    EXPECT_EQ(m.args[0], uint64_t(uintptr_t(symptr_to_symbolptr(SYMPTR(a)))));
    // A keyword argument is not looked into.
    messages().clear();
    Inode kw = reference("ABS", {{"A", array_name("C", SHAPE_ASSUMED_SIZE)}});
    evaluate(kw, EXPR_ORDINARY, 1);
    EXPECT_TRUE(of_numbers({4890}).empty());
    // SIZE, LBOUND and UBOUND take one.
    for (const char *name : {"SIZE", "LBOUND", "UBOUND"}) {
        messages().clear();
        evaluate(reference(name, {array_name("D", SHAPE_ASSUMED_SIZE)}), EXPR_ORDINARY, 1);
        EXPECT_TRUE(of_numbers({4890}).empty()) << name;
    }
}

// An actual of no type (a name nothing typed, after its own error): the
// reference is invalid, silently, on a trial as for good; never an internal
// error in a matcher's message.
TEST_F(Dispatch, UntypedActualsMakeTheReferenceInvalidSilently)
{
    dci_option = 1;
    for (uint32_t type : {DT_UNKNOWN, DT_ERROR}) {
        for (const char *name : {"MOD", "MAX", "LEN", "SIZE", "KIND", "ABS", "DSIN", "AMAX0"}) {
            auto untyped = [type] {
                Inode n = variable(CD_INTEGER4);
                SET_TYPE_INFO(n, 0, type, 0, 0, 0);
                return n;
            };
            for (int32_t final_flag : {0, 1}) {
                messages().clear();
                EXPECT_EQ(evaluate(reference(name, {untyped(), with_kind(int_scalar(CD_INTEGER4, 3))}), EXPR_ORDINARY, final_flag), 0) << name;
                EXPECT_TRUE(messages().empty()) << name << fold_driver::describe(messages());
                messages().clear();
                EXPECT_EQ(evaluate(reference(name, {{"A", untyped()}}), EXPR_ORDINARY, final_flag), 0) << name;
                EXPECT_TRUE(messages().empty()) << name << fold_driver::describe(messages());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The specific-only names.

struct Specific_case {
    const char *name;
    std::function<std::vector<Actual>()> actuals;
    const char *generic;  // the generic counterpart folding the same actuals, or null
    std::function<void(Inode)> check;  // the value, where no counterpart folds the same
};

Inode d(double v) { return double_scalar(v); }
Inode r(float v) { return real_scalar(v); }
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }

std::vector<Specific_case> specific_cases()
{
    auto real_value = [](float v) { return [v](Inode n) { EXPECT_FLOAT_EQ(get_fscalar(n), v); }; };
    auto int_value = [](int64_t v) { return [v](Inode n) { EXPECT_EQ(get_iscalar(n), v); }; };
    return {
        {"ALOG", [] { return std::vector<Actual>{r(2.5f)}; }, "LOG", {}},
        {"ALOG10", [] { return std::vector<Actual>{r(2.5f)}; }, "LOG10", {}},
        {"AMAX0", [] { return std::vector<Actual>{i4(3), i4(7)}; }, nullptr, real_value(7.0f)},
        {"AMAX1", [] { return std::vector<Actual>{r(2.5f), r(1.5f)}; }, "MAX", {}},
        {"AMIN0", [] { return std::vector<Actual>{i4(3), i4(7)}; }, nullptr, real_value(3.0f)},
        {"AMIN1", [] { return std::vector<Actual>{r(2.5f), r(1.5f)}; }, "MIN", {}},
        {"AMOD", [] { return std::vector<Actual>{r(7.5f), r(2.0f)}; }, "MOD", {}},
        {"CABS", [] { return std::vector<Actual>{complex_scalar(3.0f, 4.0f)}; }, "ABS", {}},
        {"CCOS", [] { return std::vector<Actual>{complex_scalar(0.5f, 0.25f)}; }, "COS", {}},
        {"CEXP", [] { return std::vector<Actual>{complex_scalar(0.5f, 0.25f)}; }, "EXP", {}},
        {"CLOG", [] { return std::vector<Actual>{complex_scalar(0.5f, 0.25f)}; }, "LOG", {}},
        {"CSIN", [] { return std::vector<Actual>{complex_scalar(0.5f, 0.25f)}; }, "SIN", {}},
        {"CSQRT", [] { return std::vector<Actual>{complex_scalar(0.5f, 0.25f)}; }, "SQRT", {}},
        {"DABS", [] { return std::vector<Actual>{d(-2.5)}; }, "ABS", {}},
        {"DACOS", [] { return std::vector<Actual>{d(0.3)}; }, "ACOS", {}},
        {"DASIN", [] { return std::vector<Actual>{d(0.3)}; }, "ASIN", {}},
        {"DATAN", [] { return std::vector<Actual>{d(0.3)}; }, "ATAN", {}},
        {"DATAN2", [] { return std::vector<Actual>{d(1.0), d(2.0)}; }, "ATAN2", {}},
        {"DCOS", [] { return std::vector<Actual>{d(0.3)}; }, "COS", {}},
        {"DCOSH", [] { return std::vector<Actual>{d(0.3)}; }, "COSH", {}},
        {"DDIM", [] { return std::vector<Actual>{d(5.5), d(2.0)}; }, "DIM", {}},
        {"DEXP", [] { return std::vector<Actual>{d(0.3)}; }, "EXP", {}},
        {"DINT", [] { return std::vector<Actual>{d(-2.7)}; }, "AINT", {}},
        {"DLOG", [] { return std::vector<Actual>{d(0.3)}; }, "LOG", {}},
        {"DLOG10", [] { return std::vector<Actual>{d(0.3)}; }, "LOG10", {}},
        {"DMAX1", [] { return std::vector<Actual>{d(0.3), d(3.0), d(-1.0)}; }, "MAX", {}},
        {"DMIN1", [] { return std::vector<Actual>{d(0.3), d(3.0), d(-1.0)}; }, "MIN", {}},
        {"DMOD", [] { return std::vector<Actual>{d(-7.5), d(2.0)}; }, "MOD", {}},
        {"DNINT", [] { return std::vector<Actual>{d(2.5)}; }, "ANINT", {}},
        {"DSIGN", [] { return std::vector<Actual>{d(2.5), d(-0.0)}; }, "SIGN", {}},
        {"DSIN", [] { return std::vector<Actual>{d(0.3)}; }, "SIN", {}},
        {"DSINH", [] { return std::vector<Actual>{d(0.3)}; }, "SINH", {}},
        {"DSQRT", [] { return std::vector<Actual>{d(3.0)}; }, "SQRT", {}},
        {"DTAN", [] { return std::vector<Actual>{d(0.3)}; }, "TAN", {}},
        {"DTANH", [] { return std::vector<Actual>{d(0.3)}; }, "TANH", {}},
        {"FLOAT", [] { return std::vector<Actual>{i4(-3)}; }, "REAL", {}},
        {"IABS", [] { return std::vector<Actual>{i4(-3)}; }, "ABS", {}},
        {"IDIM", [] { return std::vector<Actual>{i4(5), i4(2)}; }, "DIM", {}},
        {"IDINT", [] { return std::vector<Actual>{d(-2.7)}; }, "INT", {}},
        {"IDNINT", [] { return std::vector<Actual>{d(2.5)}; }, nullptr, int_value(3)},
        {"IFIX", [] { return std::vector<Actual>{r(2.7f)}; }, "INT", {}},
        {"ISIGN", [] { return std::vector<Actual>{i4(3), i4(-1)}; }, "SIGN", {}},
        {"MAX0", [] { return std::vector<Actual>{i4(1), i4(2)}; }, "MAX", {}},
        {"MAX1", [] { return std::vector<Actual>{r(2.5f), r(1.5f)}; }, nullptr, int_value(2)},
        {"MIN0", [] { return std::vector<Actual>{i4(1), i4(2)}; }, "MIN", {}},
        {"MIN1", [] { return std::vector<Actual>{r(2.5f), r(1.5f)}; }, nullptr, int_value(1)},
        {"SNGL", [] { return std::vector<Actual>{d(2.5)}; }, "REAL", {}},
        {"CDABS", [] { return std::vector<Actual>{dcomplex_scalar(3.0, 4.0)}; }, "ABS", {}},
        {"DCONJG", [] { return std::vector<Actual>{dcomplex_scalar(3.0, 4.0)}; }, "CONJG", {}},
        {"DIMAG", [] { return std::vector<Actual>{dcomplex_scalar(3.0, 4.0)}; }, "AIMAG", {}},
        {"DREAL", [] { return std::vector<Actual>{dcomplex_scalar(3.0, 4.5)}; }, "REAL", {}},
    };
}

Inode reference_over(const char *name, const std::vector<Actual> &actuals)
{
    Inode ref = reference(name, {});
    for (const Actual &a : actuals) PT_appsub(ref, with_kind(a.value));
    return ref;
}

// Each specific name folds its constant actuals, on a trial as for good,
// to what its generic counterpart gives for the same actuals.
TEST_F(Dispatch, SpecificNamesFoldAsTheirGenerics)
{
    dci_option = 1;
    for (const Specific_case &c : specific_cases()) {
        for (int32_t final_flag : {0, 1}) {
            messages().clear();
            Inode ref = reference_over(c.name, c.actuals());
            ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1) << c.name << fold_driver::describe(messages());
            ASSERT_TRUE(constant(ref)) << c.name;
            EXPECT_TRUE(messages().empty()) << c.name << fold_driver::describe(messages());
            EXPECT_FALSE(analysed(ref)) << c.name;
            if (c.check) c.check(ref);
            if (c.generic == nullptr) continue;
            Inode generic = reference_over(c.generic, c.actuals());
            ASSERT_EQ(evaluate(generic, EXPR_ORDINARY, 1), 1) << c.generic;
            ASSERT_TRUE(constant(generic)) << c.generic;
            EXPECT_EQ(tree_node(ref)->cdtype, tree_node(generic)->cdtype) << c.name;
            EXPECT_EQ(image(ref), image(generic)) << c.name;
        }
    }
}

// In a constant expression every specific name but IABS, IDIM, ISIGN, MAX0
// and MIN0 is noted with 4294, each time it is evaluated.
TEST_F(Dispatch, SpecificNamesInAConstantExpression)
{
    dci_option = 1;
    const std::set<std::string> allowed = {"IABS", "IDIM", "ISIGN", "MAX0", "MIN0"};
    for (const Specific_case &c : specific_cases()) {
        Inode ref = reference_over(c.name, c.actuals());
        for (int time = 0; time < 2; ++time) {
            messages().clear();
            EXPECT_EQ(evaluate(ref, EXPR_CONSTANT, 1), 1) << c.name;
            std::vector<std::pair<int, int>> expected;
            if (!allowed.count(c.name)) expected = {{4294, MC_EXTENSION_F2003}};
            EXPECT_EQ(of_numbers({4294, 4303, 4304}), expected) << c.name << " time " << time;
            EXPECT_EQ(analysed(ref), !allowed.count(c.name)) << c.name;
            EXPECT_TRUE(constant(ref)) << c.name;
        }
    }
}

TEST_F(Dispatch, SpecificNamesSpecialRows)
{
    dci_option = 1;
    // AMAX0 with one argument and with 101.
    Inode one = reference_over("AMAX0", {i4(1)});
    EXPECT_EQ(evaluate(one), 0);
    EXPECT_EQ(of_numbers({3890, 3871}), (std::vector<std::pair<int, int>>{{3890, MC_ERROR}}));
    messages().clear();
    std::vector<Actual> many;
    for (int k = 0; k < 101; ++k) many.push_back(i4(k));
    EXPECT_EQ(evaluate(reference_over("AMAX0", many)), 0);
    EXPECT_EQ(of_numbers({3890, 3871}), (std::vector<std::pair<int, int>>{{3871, MC_ERROR}}));
    // DCONJG and DIMAG of a Z that is not constant: valid, unfolded.
    for (const char *name : {"DCONJG", "DIMAG"}) {
        Inode ref = reference(name, {variable(CD_COMPLEX8)});
        EXPECT_EQ(evaluate(ref), 1) << name;
        EXPECT_FALSE(constant(ref)) << name;
        EXPECT_FALSE(value_exists(ref)) << name;
    }
    // A real argument where DSIN wants DOUBLE PRECISION.
    messages().clear();
    EXPECT_EQ(evaluate(reference_over("DSIN", {r(1.0f)}), EXPR_ORDINARY, 0), 0);
    EXPECT_FALSE(messages().empty()) << "the specific path reports on a trial too";
}

TEST_F(Dispatch, UnknownSpecificIndexIsAnInternalError)
{
    Symbol *s = symbol_fixtures::sym("NOSUCH", S_PROCEDURE, nullptr);
    s->pkind = PK_INTRINSIC;
    s->len = 0;
    s->proc.intrinsic_index = 200;
    Inode ref = bare_reference(s);
    EXPECT_TRUE(panics([&] { evaluate_intrinsic_function(ref, s, EXPR_ORDINARY, nullptr, 1); },
                       "Intrinsic index 200 not found"));
}

}  // namespace
