// The dispatcher case of TRANSFER, reached through
// evaluate_intrinsic_function: folded values between numeric kinds,
// LOGICAL and CHARACTER with the partly-undefined and invalid-LOGICAL
// messages, the floating-point checks of a folded value, the result's
// shape by SIZE and by the sizes of SOURCE and MOLD, the size limits
// (2**40 bytes, 64 bits, and the largest folded buffer), and the
// rejections by argument, each on a trial and on the final evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../support/intrinsic_fixture.h"
#include "../../support/intrinsic_reference.h"
#include "../../support/symbol_fixtures.h"
#include "core/settings.h"
#include "expr/expr.h"
#include "symbols/scopes.h"
#include "types/kinds.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

using fold_driver::array;
using fold_driver::double_scalar;
using fold_driver::int_scalar;
using fold_driver::messages;
using fold_driver::numbers;
using fold_driver::real_scalar;
using fold_driver::text_scalar;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::shape_of;
using intrinsic_reference::evaluate;
using intrinsic_reference::flagged;
using intrinsic_reference::reference;
using intrinsic_reference::variable;

using Build = std::function<Inode()>;

// Compares folded TRANSFER results as raw bytes, so that one table can hold numeric, LOGICAL and
// CHARACTER results side by side, and puts back the option that a test in the class changes.
class TransferCases : public fold_driver::Fold {
protected:
    void TearDown() override
    {
        // The specification-expression test sets this to 1. Clearing it here rather than at the
        // end of that test also covers a failed ASSERT, which leaves the test body early but still
        // runs TearDown.
        f90_option = 0;
        Fold::TearDown();
    }
    // The result's image: a numeric or LOGICAL scalar from its stored
    // value, anything else from its buffer.
    static std::vector<unsigned char> bytes_of_result(Inode r)
    {
        const uint32_t code = tree_node(r)->cdtype;
        // A CHARACTER scalar has no shape either, but its text lies in a buffer, so it takes the
        // second path with the arrays.
        if (tree_node(r)->shape == 0 && !is_character_cdtype(code)) {
            const int64_t size = node_datum_size(r);
            std::vector<unsigned char> b(static_cast<size_t>(size));
            if (code == CD_REAL4) {
                float f = get_fscalar(r);
                // The bits are copied rather than the value compared, because a NaN is unequal to
                // itself and the NaN row could not pass a comparison of floats.
                std::memcpy(b.data(), &f, 4);
            } else if (code == CD_REAL8) {
                double d = get_dscalar(r);
                std::memcpy(b.data(), &d, 8);
            } else {
                int64_t v = get_iscalar(r);
                // Takes the low bytes of the 64-bit value, which come first on a little-endian
                // host. For LOGICAL(1) holding -1 or 255 the image is the single byte FF, so sign
                // extension of the stored value does not matter. The size must not exceed 8.
                std::memcpy(b.data(), &v, b.size());
            }
            return b;
        }
        // A node without a shape counts as one element here; that is the CHARACTER scalar.
        const int64_t n = tree_node(r)->shape != 0 ? nelts_from_shape(tree_node(r)->shape) : 1;
        const int64_t total = n * node_datum_size(r);
        // A count that is zero or negative gives an empty image, and the buffer is then not
        // touched.
        std::vector<unsigned char> b(size_t(total > 0 ? total : 0));
        if (total > 0) std::memcpy(b.data(), get_valuep(r), b.size());
        return b;
    }
};

Inode i1(int64_t v) { return int_scalar(CD_INTEGER1, v); }
Inode i2(int64_t v) { return int_scalar(CD_INTEGER2, v); }
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode i8(int64_t v) { return int_scalar(CD_INTEGER8, v); }
Inode l4(int64_t v) { return int_scalar(CD_LOGICAL4, v); }

// A type symbol of a fixed size, optionally with an ALLOCATABLE component.
Symbol *derived_type(const char *name, int64_t size, bool allocatable_component)
{
    Symbol *t = symbol_fixtures::sym(name, S_NAME, nullptr);
    t->sclass = S_TYPE;
    t->dt.type_size = size;
    t->dt.own_scope = create_new_scope(nullptr, SCOPE_DERIVED_TYPE, nullptr);
    if (allocatable_component) t->dt.type_flags |= TF_ALLOCATABLE_COMPONENT;
    return t;
}

Inode derived_variable(Symbol *type, bool polymorphic = false)
{
    Inode n = variable(CD_NONE);
    // The symbol's index goes into both type and cdtype, replacing the CD_NONE that variable() was
    // given.
    tree_node(n)->type = tree_node(n)->cdtype = find_symptr(type);
    if (polymorphic) tree_node(n)->flags |= NODE_FLAG_POLYMORPHIC;
    return n;
}

// A name node of a variable symbol, typed and not constant.
Inode named(const char *name, uint32_t cdtype, uint32_t type, uint32_t attributes = 0, Shapeptr shape = 0)
{
    Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, nullptr);
    // Attributes belong to the symbol, not the node. The SIZE row for an optional dummy relies on
    // this to mark N with ATTR_DUMMY and ATTR_OPTIONAL.
    s->flags |= attributes;
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    // CD_NONE, used for the TYPE(*) arguments, has no kind to look up, so its kind is 0. The rank
    // is derived from the shape, and 0 means a scalar.
    SET_TYPE_INFO(n, cdtype, type, cdtype == CD_NONE ? 0 : uint32_t(find_kind(cdtype)), 0,
                  shape != 0 ? rank_from_shape(shape) : 0);
    tree_node(n)->shape = shape;
    return n;
}

// Copies the representation instead of converting the number: 1.0f gives 0x3f800000, which is
// 1065353216, where a cast would give 1.
uint32_t float_bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// ---------------------------------------------------------------------------
// Folded values.

struct Value_row {
    const char *what;
    Build build;
    uint32_t cdtype;                   // of the result
    int64_t extent;                    // -1 for a scalar result
    // Empty for a result of no elements, whose value is checked for absence instead.
    std::vector<unsigned char> bytes;  // the result's image
    // The complete list in order of issue, so the empty default asserts that nothing is said.
    std::vector<int> messages = {};
};

// Lays out the low n bytes of v, least significant first: le(255, 2) is FF 00 and le(1065353216,
// 4) is 00 00 80 3F. n may be at most 8, as a shift by 64 bits is undefined.
std::vector<unsigned char> le(uint64_t v, int n)
{
    std::vector<unsigned char> b;
    for (int k = 0; k < n; ++k) b.push_back((unsigned char)(v >> (8 * k)));
    return b;
}
// Takes the first part by value, so appending leaves the caller's vector alone. Used where a
// result is wider than 8 bytes or is easier to read by element.
std::vector<unsigned char> cat(std::vector<unsigned char> a, const std::vector<unsigned char> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rows hold builders rather than nodes because evaluation folds a reference in place, and the
// test needs an unfolded one for both values of the final flag.
const std::vector<Value_row> &value_rows()
{
    // Without SIZE, an array MOLD gives as many elements as cover SOURCE: 1_8 into [0] is 8 / 4 =
    // 2 elements, and 'abc' is 3 bytes, rounded up to 1 element of 4. A scalar MOLD takes the
    // leading bytes: [1,2,3] into 0_8 uses 8 of 12, giving 1 + 2 * 2**32. Where the result is
    // longer than SOURCE, 3981 is expected and the remaining bytes are zero: 1.0_8 with SIZE=3
    // fills 8 of 12 bytes.
    static const std::vector<Value_row> rows = {
        {"TRANSFER(1.0, 0)", [] { return reference("TRANSFER", {real_scalar(1.0f), i4(0)}); }, CD_INTEGER4, -1,
         le(1065353216, 4)},
        {"TRANSFER(1065353216, 1.0)", [] { return reference("TRANSFER", {i4(1065353216), real_scalar(0)}); },
         CD_REAL4, -1, le(float_bits(1.0f), 4)},
        {"TRANSFER(1_8, [0])", [] { return reference("TRANSFER", {i8(1), array<int32_t>(CD_INTEGER4, {0})}); },
         CD_INTEGER4, 2, cat(le(1, 4), le(0, 4))},
        {"TRANSFER([1,2,3], 0_8)",
         [] { return reference("TRANSFER", {array<int32_t>(CD_INTEGER4, {1, 2, 3}), i8(0)}); }, CD_INTEGER8, -1,
         le(1 + (uint64_t(2) << 32), 8)},
        {"TRANSFER(1_2, 0_4)", [] { return reference("TRANSFER", {i2(1), i4(0)}); }, CD_INTEGER4, -1, le(1, 4),
         {3981}},
        {"TRANSFER(-1_1, 0_2)", [] { return reference("TRANSFER", {i1(-1), i2(0)}); }, CD_INTEGER2, -1, le(255, 2),
         {3981}},
        {"TRANSFER('abc', [0])", [] { return reference("TRANSFER", {text_scalar("abc"), array<int32_t>(CD_INTEGER4, {0})}); },
         CD_INTEGER4, 1, {'a', 'b', 'c', 0}, {3981}},
        {"TRANSFER('', [0])", [] { return reference("TRANSFER", {text_scalar(""), array<int32_t>(CD_INTEGER4, {0})}); },
         CD_INTEGER4, 0, {}},
        {"TRANSFER('abcd', 'xy')", [] { return reference("TRANSFER", {text_scalar("abcd"), text_scalar("xy")}); },
         CD_CHARACTER, -1, {'a', 'b'}},
        {"TRANSFER(1684234849, 'x', 3)",
         [] { return reference("TRANSFER", {i4(0x64636261), text_scalar("x"), {"SIZE", i4(3)}}); }, CD_CHARACTER, 3,
         {'a', 'b', 'c'}},
        {"TRANSFER(1.0_8, 0.0, SIZE=2)",
         [] { return reference("TRANSFER", {double_scalar(1.0), real_scalar(0), {"SIZE", i4(2)}}); }, CD_REAL4, 2,
         le(0x3ff0000000000000u, 8)},
        {"TRANSFER(1.0_8, 0, SIZE=3)",
         [] { return reference("TRANSFER", {double_scalar(1.0), i4(0), {"SIZE", i4(3)}}); }, CD_INTEGER4, 3,
         cat(le(0x3ff0000000000000u, 8), le(0, 4)), {3981}},
        {"TRANSFER(1, .TRUE.)", [] { return reference("TRANSFER", {i4(1), l4(1)}); }, CD_LOGICAL4, -1, le(1, 4)},
        // An invalid LOGICAL is an error, the folded value kept.
        {"TRANSFER(2, .TRUE.)", [] { return reference("TRANSFER", {i4(2), l4(1)}); }, CD_LOGICAL4, -1, le(2, 4),
         {4290}},
        {"TRANSFER(-1_1, .TRUE._1)", [] { return reference("TRANSFER", {i1(-1), int_scalar(CD_LOGICAL1, 1)}); },
         CD_LOGICAL1, -1, le(255, 1), {4290}},
        {"TRANSFER([1,0], [.TRUE.])",
         [] { return reference("TRANSFER", {array<int32_t>(CD_INTEGER4, {1, 0}), array<int32_t>(CD_LOGICAL4, {1})}); },
         CD_LOGICAL4, 2, cat(le(1, 4), le(0, 4)), {4291}},
        {"TRANSFER(Z'7FC00000' bits, 1.0)", [] { return reference("TRANSFER", {i4(0x7fc00000), real_scalar(0)}); },
         CD_REAL4, -1, le(0x7fc00000, 4), {3863}},
        {"TRANSFER(Z'7F800000' bits, 1.0)", [] { return reference("TRANSFER", {i4(0x7f800000), real_scalar(0)}); },
         CD_REAL4, -1, le(0x7f800000, 4), {3864}},
        {"TRANSFER([NaN, inf], [1.0])",
         [] { return reference("TRANSFER", {array<int32_t>(CD_INTEGER4, {0x7fc00000, 0x7f800000}), array<float>(CD_REAL4, {0})}); },
         CD_REAL4, 2, cat(le(0x7fc00000, 4), le(0x7f800000, 4)), {3863, 3864}},
    };
    return rows;
}

// Folding and its messages are expected to be the same on a trial and on the final evaluation, so
// the rows have no separate column for the flag.
TEST_F(TransferCases, ConstantArgumentsFoldToSourcesBytesReadAsMold)
{
    for (const Value_row &row : value_rows()) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            // Messages pile up across evaluations; without this the list compared below would
            // include those of the previous pass.
            messages().clear();
            Inode r = row.build();
            // The return value is 1 even for the rows with an invalid LOGICAL, a NaN or an
            // infinity: those are reported, but the reference is not refused.
            ASSERT_EQ(evaluate(r, 0, final_flag), 1);
            EXPECT_EQ(tree_node(r)->cdtype, row.cdtype);
            // Stops the test here, since the value read further down exists only on a folded node.
            ASSERT_TRUE(is_constant(r));
            EXPECT_EQ(numbers(), row.messages);
            if (row.extent < 0) {
                EXPECT_EQ(tree_node(r)->shape, 0u);
                EXPECT_EQ(tree_node(r)->rank, 0u);
            } else {
                // Has to hold before the shape is handed to nelts_from_shape.
                ASSERT_NE(tree_node(r)->shape, 0u);
                EXPECT_EQ(tree_node(r)->rank, 1u);
                EXPECT_EQ(nelts_from_shape(tree_node(r)->shape), row.extent);
            }
            // A result of no elements is still marked constant, but it must have no stored value.
            if (row.extent == 0) {
                EXPECT_FALSE(value_exists(r));
            } else {
                EXPECT_EQ(bytes_of_result(r), row.bytes);
            }
        }
    }
}

// The value table compares message numbers alone; this pins their severity. Reading 2 as a LOGICAL
// is an error of class MC_ERROR_U although evaluation succeeds, while filling 4 bytes from a
// 2-byte SOURCE is a warning.
TEST_F(TransferCases, MessageClasses)
{
    Inode r = reference("TRANSFER", {i4(2), l4(1)});
    ASSERT_EQ(evaluate(r, 0, 1), 1);
    // Guards the index on the next line as well as ruling out a second message.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].msg_class, MC_ERROR_U);
    messages().clear();
    r = reference("TRANSFER", {i2(1), i4(0)});
    ASSERT_EQ(evaluate(r, 0, 1), 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].msg_class, MC_WARNING);
}

// ---------------------------------------------------------------------------
// Rejections.

struct Refusal_row {
    const char *what;
    Build build;
    // The one message expected; a row allows no others beside it.
    int number;
    bool on_trial;         // the message and the refusal also on a trial
    int64_t value = -1;    // a numeric insertion checked, where >= 0
};

TEST_F(TransferCases, RejectedReferences)
{
    // Shared by the SOURCE and MOLD rows, whose builders capture it by reference. That is why the
    // table is a local of the test and not a static.
    Symbol *held = derived_type("HELD", 16, true);
    // The two size limits differ by the product of SIZE and the element size. 2**37 * 8 is 2**40
    // bytes, which still fits in 64 bits and is inserted in message 4139. 2**62 * 8 is 2**65,
    // which does not fit, so 4138 is expected and no insertion is checked.
    const std::vector<Refusal_row> rows = {
        {"SIZE=-1", [] { return reference("TRANSFER", {i4(1), i4(0), {"SIZE", i4(-1)}}); }, 3909, true},
        {"SIZE=2**37, 8-byte MOLD", [] { return reference("TRANSFER", {i4(1), i8(0), {"SIZE", i8(int64_t(1) << 37)}}); },
         4139, true, int64_t(1) << 40},
        {"SIZE=2**62, 8-byte MOLD", [] { return reference("TRANSFER", {i4(1), i8(0), {"SIZE", i8(int64_t(1) << 62)}}); },
         4138, true},
        {"SIZE an array", [] { return reference("TRANSFER", {i4(1), i4(0), {"SIZE", array<int32_t>(CD_INTEGER4, {1})}}); },
         3951, false},
        {"SOURCE TYPE(*)", [] { return reference("TRANSFER", {named("T1", CD_NONE, DT_CLASS_STAR), i4(0)}); }, 5518,
         false},
        {"MOLD TYPE(*)", [] { return reference("TRANSFER", {i4(1), named("T2", CD_NONE, DT_CLASS_STAR)}); }, 5518,
         false},
        {"SOURCE with ALLOCATABLE component", [&] { return reference("TRANSFER", {derived_variable(held), i4(0)}); },
         3977, true},
        {"MOLD with ALLOCATABLE component", [&] { return reference("TRANSFER", {i4(1), derived_variable(held)}); },
         3978, true},
        {"SIZE an optional dummy",
         [] { return reference("TRANSFER", {i4(1), i4(0), {"SIZE", named("N", CD_INTEGER4, DT_INTEGER, ATTR_DUMMY | ATTR_OPTIONAL)}}); },
         3980, true},
        {"MOLD of zero-sized elements, SOURCE not empty",
         [] { return reference("TRANSFER", {i4(1), array<char>(CD_CHARACTER, {}, shape_of({2}), 0)}); }, 4957, true},
    };
    for (const Refusal_row &row : rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            messages().clear();
            Inode r = row.build();
            // Refusal does not depend on the flag: 0 is expected on a trial even where on_trial is
            // false. What such a row lacks on a trial is the message.
            EXPECT_EQ(evaluate(r, 0, final_flag), 0);
            EXPECT_FALSE(is_constant(r));
            if (final_flag == 0 && !row.on_trial) {
                EXPECT_TRUE(messages().empty());
                continue;
            }
            // Comparing the whole list shows that one fault gives one message, and makes the
            // access to the first message valid.
            ASSERT_EQ(numbers(), std::vector<int>{row.number});
            EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
            if (row.value >= 0) {
                // at() throws when the message has no insertion, so a lost argument fails the test
                // instead of reading past the end.
                EXPECT_EQ(int64_t(messages()[0].args.at(0)), row.value);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Shapes of references not folded.

struct Shape_row {
    const char *what;
    Build build;
    int64_t extent;  // -1 unknown; -2 a scalar result
    std::vector<int> messages = {};
};

TEST_F(TransferCases, ResultShapeWithoutFolding)
{
    // Four bytes, so smaller than the INTEGER(8) MOLD it is paired with. Because the SOURCE is
    // polymorphic, 4959 is expected there and not 3981.
    Symbol *small = derived_type("SMALL", 4, false);
    // The extent is SOURCE's size over MOLD's element size, rounded up. x(3) is 12 bytes, so 2
    // elements of 8, with 3981 because 16 exceeds 12; x(4) is 16 bytes, also 2 elements but
    // exactly filled. An extent of -1 in SOURCE, or a SIZE that is a variable, leaves the result's
    // extent at -1. SIZE=2**24 with 8-byte elements comes to 2**27 bytes.
    const std::vector<Shape_row> rows = {
        {"x(3) into [0_8]",
         [] { return reference("TRANSFER", {variable(CD_INTEGER4, shape_of({3})), array<int64_t>(CD_INTEGER8, {0})}); },
         2, {3981}},
        {"x(4) into [0_8]",
         [] { return reference("TRANSFER", {variable(CD_INTEGER4, shape_of({4})), array<int64_t>(CD_INTEGER8, {0})}); },
         2},
        {"x(:) into [0]",
         [] { return reference("TRANSFER", {variable(CD_INTEGER4, shape_of({-1})), array<int32_t>(CD_INTEGER4, {0})}); },
         -1},
        {"x into 0_8", [] { return reference("TRANSFER", {variable(CD_INTEGER4), i8(0)}); }, -2, {3981}},
        {"1 with SIZE=n", [] { return reference("TRANSFER", {i4(1), i4(0), {"SIZE", variable(CD_INTEGER4)}}); }, -1},
        {"x(:) into zero-sized elements",
         [] { return reference("TRANSFER", {variable(CD_INTEGER4, shape_of({-1})), array<char>(CD_CHARACTER, {}, shape_of({1}), 0)}); },
         -1, {4958}},
        {"empty x(0) into zero-sized elements",
         [] { return reference("TRANSFER", {variable(CD_INTEGER4, shape_of({0})), array<char>(CD_CHARACTER, {}, shape_of({1}), 0)}); },
         0},
        {"CLASS(SMALL) into 0_8", [&] { return reference("TRANSFER", {derived_variable(small, true), i8(0)}); }, -2,
         {4959}},
        {"x into .TRUE.", [] { return reference("TRANSFER", {variable(CD_INTEGER4), l4(1)}); }, -2, {4291}},
        // Beyond the largest folded buffer: typed, valid, not folded.
        {"1 with SIZE=2**24, 8-byte MOLD",
         [] { return reference("TRANSFER", {i4(1), i8(0), {"SIZE", i4(int64_t(1) << 24)}}); }, int64_t(1) << 24,
         {3981}},
    };
    for (const Shape_row &row : rows) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + " final " + std::to_string(final_flag));
            messages().clear();
            Inode r = row.build();
            ASSERT_EQ(evaluate(r, 0, final_flag), 1);
            EXPECT_EQ(numbers(), row.messages);
            // A scalar result has no shape to read, so its checks end here.
            if (row.extent == -2) {
                EXPECT_EQ(tree_node(r)->shape, 0u);
                EXPECT_FALSE(is_constant(r));
                continue;
            }
            ASSERT_NE(tree_node(r)->shape, 0u);
            EXPECT_EQ(tree_node(r)->rank, 1u);
            Shape_record s{};
            get_shape(&s, tree_node(r)->shape);
            // An unknown extent is stored in the shape as -1, so the same comparison serves known
            // and unknown extents.
            EXPECT_EQ(s.extent[0], row.extent);
            // A SOURCE that is not constant, or a result beyond the folding limit.
            EXPECT_FALSE(is_constant(r));
        }
    }
}

// The result takes MOLD's declared type together with its polymorphic flag. SOURCE and the type
// are both 4 bytes long, so sizes play no part.
TEST_F(TransferCases, PolymorphicMoldGivesAPolymorphicResult)
{
    Symbol *small = derived_type("SMALL2", 4, false);
    Inode r = reference("TRANSFER", {variable(CD_INTEGER4), derived_variable(small, true)});
    ASSERT_EQ(evaluate(r, 0, 1), 1);
    EXPECT_NE(tree_node(r)->flags & NODE_FLAG_POLYMORPHIC, 0u);
    EXPECT_EQ(tree_node(r)->type, find_symptr(small));
}

TEST_F(TransferCases, NonIntegerArgumentsInASpecificationExpression)
{
    // Must be set before the evaluation; TearDown clears it.
    f90_option = 1;
    Inode r = reference("TRANSFER", {variable(CD_REAL4), i4(0)});
    // Message 3979 does not refuse the reference: the result is still 1.
    ASSERT_EQ(evaluate(r, EXPR_SPECIFICATION, 1), 1);
    std::vector<int> n = numbers();
    // Searches for the number instead of comparing the list, so other messages may accompany it.
    EXPECT_NE(std::find(n.begin(), n.end(), 3979), n.end()) << fold_driver::describe(messages());
    messages().clear();
    // The counterpart: an INTEGER SOURCE with a CHARACTER MOLD must not bring up 3979 under the
    // same option and mode.
    r = reference("TRANSFER", {variable(CD_INTEGER4), text_scalar("abcd")});
    ASSERT_EQ(evaluate(r, EXPR_SPECIFICATION, 1), 1);
    n = numbers();
    EXPECT_EQ(std::find(n.begin(), n.end(), 3979), n.end());
}

}  // namespace
