// The type conversions through the intrinsic entry: INT, REAL, DBLE,
// LOGICAL, CMPLX and DCMPLX, each as a trial and as a final evaluation, in
// an ordinary and in a constant expression: the matcher each reaches (the
// result's type, kind and shape), the folder with its messages, and INT's
// own fold and constant-expression note.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace intrinsic_reference;
using fold_driver::boz_scalar;
using fold_driver::complex_scalar;
using fold_driver::dcomplex_scalar;
using fold_driver::double_scalar;
using fold_driver::int_scalar;
using fold_driver::real_scalar;
using Notes = std::vector<std::pair<int, int>>;

using intrinsic_fixture::recorded;

// DCMPLX is known with the double-complex names.
class ConversionCases : public intrinsic_fixture::Fold_double_complex {};

// Shorthand for a four-byte INTEGER constant, used both as a converted argument and as a KIND
// argument in the rows.
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }

// The folded value as text: INTEGER and LOGICAL as numbers, REAL and
// COMPLEX parts in hexadecimal floating point, an array's elements in
// brackets.
std::string element_text(uint32_t code, const unsigned char *p)
{
    // Elements are copied out with memcpy because the value buffer is only a byte pointer here,
    // with no promise of alignment. The %a format writes a binary fraction exactly, so comparing
    // text compares values without decimal rounding: 7.0 becomes 0x1.cp+2. A type without a case
    // gives "?", which matches no row and so fails the comparison rather than passing unnoticed.
    char b[128];
    switch (code) {
    // The cast to int8_t keeps the sign, so a byte 0xFF reads as -1; the one-byte LOGICAL below is
    // read unsigned instead.
    case CD_INTEGER1: return std::to_string(int8_t(p[0]));
    case CD_INTEGER2: { int16_t v; std::memcpy(&v, p, 2); return std::to_string(v); }
    case CD_INTEGER4: case CD_LOGICAL4: { int32_t v; std::memcpy(&v, p, 4); return std::to_string(v); }
    case CD_INTEGER8: { int64_t v; std::memcpy(&v, p, 8); return std::to_string(v); }
    case CD_LOGICAL1: return std::to_string(int(p[0]));
    case CD_REAL4: { float v; std::memcpy(&v, p, 4); std::snprintf(b, sizeof b, "%a", double(v)); return b; }
    case CD_REAL8: { double v; std::memcpy(&v, p, 8); std::snprintf(b, sizeof b, "%a", v); return b; }
    default: return "?";
    }
}

// Meant for a node that has been folded, since it reads the constant through the node. Scalars go
// through the typed getters, arrays through the raw element buffer and element_text.
std::string value_text(Inode n)
{
    const Tree_node *r = tree_node(n);
    char b[160];
    if (r->rank != 0) {
        const int64_t count = nelts_from_shape(r->shape);
        const int64_t size = cdtype_info[r->cdtype].size;
        std::string s = "[";
        // The value pointer is fetched only when there are elements, because a zero-sized constant
        // has no value to point at. Such an array then gives "[]".
        const unsigned char *p = count > 0 ? static_cast<const unsigned char *>(get_valuep(n)) : nullptr;
        // Elements lie one after another at the size the type table gives, so element k starts at
        // k * size. The separator comes before every element but the first, as in "[1 -2]".
        for (int64_t k = 0; k < count; ++k) s += (k ? " " : "") + element_text(r->cdtype, p + k * size);
        return s + "]";
    }
    // Each REAL and COMPLEX type needs its own getter; INTEGER and LOGICAL of every size share
    // get_iscalar. That getter must return a wide value, as INT(Z'FFFFFFFF', 8) is expected to
    // give 4294967295.
    switch (r->cdtype) {
    case CD_REAL4: std::snprintf(b, sizeof b, "%a", double(get_fscalar(n))); return b;
    case CD_REAL8: std::snprintf(b, sizeof b, "%a", get_dscalar(n)); return b;
    case CD_COMPLEX4: {
        Complex c = get_cscalar(n);
        std::snprintf(b, sizeof b, "(%a,%a)", double(c.re), double(c.im));
        return b;
    }
    case CD_COMPLEX8: {
        DComplex c = get_dcscalar(n);
        std::snprintf(b, sizeof b, "(%a,%a)", c.re, c.im);
        return b;
    }
    default: return std::to_string(get_iscalar(n));
    }
}

// One conversion with what it should produce. Rows are filled by position, so a new field belongs
// at the end with a default; a row that sets rank must spell out both note lists and the flag
// before it.
struct Row {
    const char *what;
    const char *name;
    // A function rather than a list of nodes, because evaluation writes its result into the
    // reference. Every combination of mode and final flag therefore starts from newly built
    // arguments.
    std::function<std::vector<Actual>()> actuals;
    // What evaluate returns: 1 when the reference is accepted, folded or not, and 0 when it is
    // refused.
    int32_t result;
    bool folded;
    std::string value;  // the folded value as value_text writes it
    uint32_t cdtype;    // the result's, when valid
    // Message number and severity pairs in the order given. The two lists differ for refusals:
    // INT(.TRUE.) records 4317 on a final evaluation, while its trial is refused silently. Notes
    // that depend on the expression mode are left out here and added by the test.
    Notes final_notes = {};
    Notes trial_notes = {};
    bool non_integer_int = false;  // INT of an argument neither INTEGER nor BOZ
    int32_t rank = 0;
};

// These three name the messages that several rows share. The first is expected for CMPLX(1.0D0),
// where no KIND is given, and not when KIND=8 is; the second when a positional COMPLEX X is
// followed by a kind.
constexpr std::pair<int, int> double_argument{4400, MC_QUESTIONABLE};
constexpr std::pair<int, int> cmplx_kind_form{3919, MC_EXTENSION_F2018};
constexpr std::pair<int, int> y_with_complex_x{3918, MC_ERROR};

// Gives the lambdas in the rows a return type: a bare braced list in a return statement cannot be
// deduced, while passing it through this function makes it a vector of Actual.
std::vector<Actual> of(std::vector<Actual> a) { return a; }

// The table is built on the first call and kept. Only the lambdas are stored then; the nodes come
// into being when a test runs a row, with the fixture already set up.
const std::vector<Row> &rows()
{
    // Some values worth tracing: Z'1FF' cut to eight bits leaves 0xFF, which is -1 in INTEGER(1).
    // 1.0E10 exceeds the 32-bit range and stays at 2147483647 along with its error. Z'3F800000' is
    // the bit pattern of 1.0 in REAL(4), but as the low half of a REAL(8) the same bits are a tiny
    // subnormal number.
    static const std::vector<Row> r = {
        {"INT(2.7)", "INT", [] { return of({real_scalar(2.7f)}); }, 1, true, "2", CD_INTEGER4, {}, {}, true},
        {"INT(-2.7)", "INT", [] { return of({real_scalar(-2.7f)}); }, 1, true, "-2", CD_INTEGER4, {}, {}, true},
        {"INT((3.5, 9.0)) takes the real part", "INT", [] { return of({complex_scalar(3.5f, 9.0f)}); }, 1, true,
         "3", CD_INTEGER4, {}, {}, true},
        {"INT(-7_8, KIND=2)", "INT", [] { return of({int_scalar(CD_INTEGER8, -7), {"KIND", i4(2)}}); }, 1, true,
         "-7", CD_INTEGER2},
        {"INT(5) is copied", "INT", [] { return of({i4(5)}); }, 1, true, "5", CD_INTEGER4},
        // A 32-bit BOZ constant widened with zero bits, not its sign.
        {"INT(Z'FFFFFFFF', 8)", "INT", [] { return of({boz_scalar(CD_INTEGER4, -1, "ZFFFFFFFF"), i4(8)}); }, 1,
         true, "4294967295", CD_INTEGER8},
        {"INT(Z'FFFFFFFF')", "INT", [] { return of({boz_scalar(CD_INTEGER4, -1, "ZFFFFFFFF")}); }, 1, true, "-1",
         CD_INTEGER4},
        {"INT(Z'1FF', KIND=1) loses its leftmost bit", "INT",
         [] { return of({boz_scalar(CD_INTEGER4, 0x1FF, "Z1FF"), {"KIND", i4(1)}}); }, 1, true, "-1", CD_INTEGER1,
         {{4965, MC_WARNING}}, {{4965, MC_WARNING}}},
        {"INT(1.0E10) out of range keeps the converted value", "INT", [] { return of({real_scalar(1.0e10f)}); }, 1,
         true, "2147483647", CD_INTEGER4, {{3847, MC_ERROR_U}}, {{3847, MC_ERROR_U}}, true},
        {"INT([1.5, -2.5], 8)", "INT",
         [] { return of({fold_driver::array<float>(CD_REAL4, {1.5f, -2.5f}), i4(8)}); }, 1, true, "[1 -2]",
         CD_INTEGER8, {}, {}, true, 1},
        {"INT(X)", "INT", [] { return of({variable(CD_REAL4)}); }, 1, false, "", CD_INTEGER4, {}, {}, true},
        {"INT(.TRUE.)", "INT", [] { return of({int_scalar(CD_LOGICAL4, 1)}); }, 0, false, "", 0, {{4317, MC_ERROR}}},

        {"REAL(7)", "REAL", [] { return of({i4(7)}); }, 1, true, "0x1.cp+2", CD_REAL4},
        {"REAL((1.0D0, 2.0D0)) of the COMPLEX kind", "REAL", [] { return of({dcomplex_scalar(1.0, 2.0)}); }, 1,
         true, "0x1p+0", CD_REAL8},
        {"REAL(Z'3F800000')", "REAL", [] { return of({boz_scalar(CD_INTEGER4, 0x3F800000, "Z3F800000")}); }, 1,
         true, "0x1p+0", CD_REAL4},
        {"REAL(Z'3F800000', 8)", "REAL",
         [] { return of({boz_scalar(CD_INTEGER4, 0x3F800000, "Z3F800000"), i4(8)}); }, 1, true,
         "0x0.000003f8p-1022", CD_REAL8, {{4365, MC_WARNING}}, {{4365, MC_WARNING}}},
        {"REAL(X)", "REAL", [] { return of({variable(CD_INTEGER4)}); }, 1, false, "", CD_REAL4},

        {"DBLE(1.5)", "DBLE", [] { return of({real_scalar(1.5f)}); }, 1, true, "0x1.8p+0", CD_REAL8},
        {"DBLE([1, 2])", "DBLE", [] { return of({fold_driver::array<int32_t>(CD_INTEGER4, {1, 2})}); }, 1, true,
         "[0x1p+0 0x1p+1]", CD_REAL8, {}, {}, false, 1},
        {"DBLE(.TRUE.)", "DBLE", [] { return of({int_scalar(CD_LOGICAL4, 1)}); }, 0, false, "", 0,
         {{3873, MC_ERROR}}},

        {"LOGICAL(.TRUE., KIND=1)", "LOGICAL", [] { return of({int_scalar(CD_LOGICAL4, 1), {"KIND", i4(1)}}); }, 1,
         true, "1", CD_LOGICAL1},
        {"LOGICAL(L)", "LOGICAL", [] { return of({variable(CD_LOGICAL1)}); }, 1, false, "", CD_LOGICAL4},

        {"CMPLX(1, 2)", "CMPLX", [] { return of({i4(1), i4(2)}); }, 1, true, "(0x1p+0,0x1p+1)", CD_COMPLEX4},
        {"CMPLX(1.0D0) is default COMPLEX", "CMPLX", [] { return of({double_scalar(1.0)}); }, 1, true,
         "(0x1p+0,0x0p+0)", CD_COMPLEX4, {double_argument}, {double_argument}},
        {"CMPLX(1.0D0, KIND=8)", "CMPLX", [] { return of({double_scalar(1.0), {"KIND", i4(8)}}); }, 1, true,
         "(0x1p+0,0x0p+0)", CD_COMPLEX8},
        // A positional COMPLEX X takes the second argument as KIND.
        {"CMPLX((1.0, 2.0), 8)", "CMPLX", [] { return of({complex_scalar(1.0f, 2.0f), i4(8)}); }, 1, true,
         "(0x1p+0,0x1p+1)", CD_COMPLEX8, {cmplx_kind_form}, {cmplx_kind_form}},
        // A keyword X takes Y as its second argument, whatever its type.
        {"CMPLX(X=(1.0, 2.0), KIND=8)", "CMPLX",
         [] { return of({{"X", complex_scalar(1.0f, 2.0f)}, {"KIND", i4(8)}}); }, 1, true, "(0x1p+0,0x1p+1)",
         CD_COMPLEX8},
        {"CMPLX(X=(1.0, 2.0), Y=1.0)", "CMPLX",
         [] { return of({{"X", complex_scalar(1.0f, 2.0f)}, {"Y", real_scalar(1.0f)}}); }, 0, false, "", 0,
         {y_with_complex_x}},
        {"CMPLX(X, 2.0)", "CMPLX", [] { return of({variable(CD_REAL4), real_scalar(2.0f)}); }, 1, false, "",
         CD_COMPLEX4},

        {"DCMPLX(1.0, 2.0)", "DCMPLX", [] { return of({real_scalar(1.0f), real_scalar(2.0f)}); }, 1, true,
         "(0x1p+0,0x1p+1)", CD_COMPLEX8},
        {"DCMPLX((1.0, 2.0), 3.0)", "DCMPLX", [] { return of({complex_scalar(1.0f, 2.0f), real_scalar(3.0f)}); }, 0,
         false, "", 0, {y_with_complex_x}},
        {"DCMPLX((1.0, 2.0))", "DCMPLX", [] { return of({complex_scalar(1.0f, 2.0f)}); }, 1, true,
         "(0x1p+0,0x1p+1)", CD_COMPLEX8},
    };
    return r;
}

Inode reference_for(const Row &row)
{
    // The reference starts without arguments and they are appended in row order, since a
    // positional argument gets its meaning from its place.
    Inode ref = reference(row.name, {});
    for (const Actual &a : row.actuals()) {
        Inode v = with_kind(a.value);
        // A null keyword marks a positional argument. The distinction matters to CMPLX, where
        // (1.0, 2.0) followed by 8 and X=(1.0, 2.0) with KIND=8 take different paths and record
        // different messages.
        PT_appsub(ref, a.keyword ? keyword_argument(a.keyword, v) : v);
    }
    return ref;
}

// Runs every row four times, as a trial and as a final evaluation in each of two modes. All but
// the notes must agree across the four runs, so conversions are required to fold on trials as
// well.
TEST_F(ConversionCases, ConversionsOnTrialsAndFinalEvaluations)
{
    for (int32_t mode : {EXPR_ORDINARY, EXPR_CONSTANT}) {
        for (int32_t final_flag : {0, 1}) {
            for (const Row &row : rows()) {
                SCOPED_TRACE(std::string(row.what) + " mode " + std::to_string(mode) + " final " +
                             std::to_string(final_flag));
                // Messages pile up across evaluations, so they are emptied first; otherwise the
                // comparison at the end would include those of earlier rows.
                fold_driver::messages().clear();
                Inode ref = reference_for(row);
                EXPECT_EQ(evaluate(ref, mode, final_flag), row.result);
                const Tree_node *r = tree_node(ref);
                EXPECT_EQ((r->flags & NODE_FLAG_CONSTANT) != 0, row.folded);
                if (row.folded) {
                    EXPECT_EQ(value_text(ref), row.value);
                }
                // Type, kind and rank are checked only for an accepted reference; a row that is
                // refused carries zero as its type.
                if (row.result == 1) {
                    EXPECT_EQ(r->cdtype, row.cdtype);
                    // DOUBLE PRECISION is a type of its own, without a kind word.
                    const bool dble = std::strcmp(row.name, "DBLE") == 0;
                    EXPECT_EQ(r->type, dble ? uint32_t(DT_DOUBLE) : fold_driver::type_of(row.cdtype));
                    EXPECT_EQ(r->kind, dble ? 0u : uint32_t(find_kind(row.cdtype)));
                    EXPECT_EQ(int32_t(r->rank), row.rank);
                }
                // The vectors are compared in order, so the mode's note must be added before the
                // row's own messages. INT(1.0E10) in a constant expression thus expects 4303 and
                // then 3847.
                Notes expected;
                const bool is_int = std::strcmp(row.name, "INT") == 0;
                // Every conversion but INT is an extension in a constant
                // expression; INT notes an argument that is not INTEGER.
                if (mode == EXPR_CONSTANT && !is_int) expected.emplace_back(4294, MC_EXTENSION_F2003);
                const Notes &own = final_flag ? row.final_notes : row.trial_notes;
                // The INT note goes with accepted references only. INT(Z'FFFFFFFF') leaves the
                // flag unset, as a BOZ argument draws no note.
                if (mode == EXPR_CONSTANT && row.non_integer_int && row.result == 1)
                    expected.emplace_back(4303, MC_EXTENSION_F2003);
                expected.insert(expected.end(), own.begin(), own.end());
                EXPECT_EQ(recorded(), expected) << fold_driver::describe(fold_driver::messages());
            }
        }
    }
}

// INT's note is given once per reference node: not again once a final
// evaluation has marked the node analysed, and not at all in a
// specification expression; in a component's specification expression it
// is the component form.
TEST_F(ConversionCases, IntOfNonIntegerNotedOncePerNode)
{
    // One node is evaluated three times: the trial records the note, the first final evaluation
    // records it again, and the second final evaluation adds nothing. That makes two entries, and
    // the value is still 2 after folding an already folded node.
    Inode ref = reference("INT", {real_scalar(2.7f)});
    ASSERT_EQ(evaluate(ref, EXPR_CONSTANT, 0), 1);
    ASSERT_EQ(evaluate(ref, EXPR_CONSTANT, 1), 1);
    ASSERT_EQ(evaluate(ref, EXPR_CONSTANT, 1), 1);
    EXPECT_EQ(get_iscalar(ref), 2);
    EXPECT_EQ(recorded(), (Notes{{4303, MC_EXTENSION_F2003}, {4303, MC_EXTENSION_F2003}}));

    fold_driver::messages().clear();
    ASSERT_EQ(evaluate(reference("INT", {real_scalar(2.7f)}), EXPR_SPECIFICATION, 1), 1);
    EXPECT_TRUE(recorded().empty());
    ASSERT_EQ(evaluate(reference("INT", {real_scalar(2.7f)}), EXPR_COMPONENT_SPEC, 1), 1);
    EXPECT_EQ(recorded(), (Notes{{4304, MC_EXTENSION_F2003}}));
    // The messages are not cleared after the previous evaluation, so the single 4304 still listed
    // is the earlier one. An INTEGER argument has added none.
    ASSERT_EQ(evaluate(reference("INT", {int_scalar(CD_INTEGER8, 3)}), EXPR_COMPONENT_SPEC, 1), 1);
    EXPECT_EQ(recorded(), (Notes{{4304, MC_EXTENSION_F2003}}));
}

// An array argument with no elements gives a constant without a value.
TEST_F(ConversionCases, EmptyArraysFoldWithoutAValue)
{
    // The three names share one argument, a REAL array of rank one with no elements. The constant
    // flag and the rank must survive although no value is stored, so code reading such a node has
    // to ask value_exists before it fetches a pointer.
    for (const char *name : {"INT", "REAL", "CMPLX"}) {
        SCOPED_TRACE(name);
        Inode ref = reference(name, {fold_driver::array<float>(CD_REAL4, {})});
        ASSERT_EQ(evaluate(ref), 1);
        EXPECT_TRUE((tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0);
        EXPECT_EQ(tree_node(ref)->rank, 1u);
        EXPECT_EQ(value_exists(ref), 0);
    }
}

}  // namespace
