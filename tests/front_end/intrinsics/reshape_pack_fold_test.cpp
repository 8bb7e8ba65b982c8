// RESHAPE matched, checked, typed and folded by evaluate_reshape (the copy,
// the padded copy and the ORDER traversal; every check with the final flag
// 1 and 0; a SOURCE that is not constant; polymorphic SOURCE and PAD;
// elements of length 0; results too large to hold), and PACK folded by
// evaluate_pack after its checker (scalar and array MASK, VECTOR too short,
// the extent from a constant MASK, every LOGICAL kind, long characters,
// results that own their buffers).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "symbol_fixtures.h"
#include "symbols/symbols.h"
#include "semantics/type_rules.h"
#include "types/sizes.h"
#include "types/type_params.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/shape_store.h"
#include "types/value_store.h"

using namespace fold_driver;
using intrinsic_reference::flagged;
using intrinsic_reference::variable;
using A = intrinsic_reference::Actual;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::shape_of;

namespace {

// Adds nothing to the base fixture; it only gives the tests below a suite name of their own.
class ReshapePack : public intrinsic_fixture::Fold_clear_args_limit {};

// Copies the extents out of the shape store, so the vector stays valid whatever happens to the
// store afterwards. An extent that is not known comes back as -1, which several tests compare
// against.
std::vector<int64_t> extents(Inode n)
{
    Shape_record r;
    get_shape(&r, tree_node(n)->shape);
    // A negative rank is treated as zero, because r.extent + r.rank would otherwise lie before the
    // start of the array and give an invalid iterator range. A node with such a shape yields an
    // empty vector.
    return std::vector<int64_t>(r.extent, r.extent + (r.rank < 0 ? 0 : r.rank));
}

// Callers that leave out s use the result as a rank-1 array with one element per value, so i4s({})
// stands for an array of no elements. Pass a shape to lay the same values out as a matrix, first
// subscript varying fastest.
Inode i4s(const std::vector<int32_t> &v, Shapeptr s = 0) { return array<int32_t>(CD_INTEGER4, v, s); }
Inode i8s(const std::vector<int64_t> &v) { return array<int64_t>(CD_INTEGER8, v); }
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode l4(int64_t v) { return int_scalar(CD_LOGICAL4, v); }
bool polymorphic(Inode n) { return (tree_node(n)->flags & NODE_FLAG_POLYMORPHIC) != 0; }

// ---------------------------------------------------------------------------
// RESHAPE.

TEST_F(ReshapePack, ReshapeFoldsByEachPath)
{
    // The values in expected are in array element order, first subscript fastest, whatever ORDER
    // says. For ORDER=[2,1] over (2,3) the sequence 1 to 6 fills row one with 1 2 3 and row two
    // with 4 5 6; reading down the columns gives 1 4 2 5 3 6.
    struct Row {
        const char *what;
        // A function and not a finished node, because evaluate_reshape writes its result into the
        // reference it is given. Each pass of the inner loop therefore needs a newly built one.
        std::function<Inode()> make;
        std::vector<int64_t> shape;
        std::vector<int32_t> expected;
    };
    auto ref = [](std::initializer_list<A> actuals) { return intrinsic_reference::reference("RESHAPE", actuals); };
    // With both PAD and ORDER the padded sequence is formed first and then laid out. SOURCE 1 2 3
    // and PAD 8 9 over (2,3) give the sequence 1 2 3 8 9 8, so the rows are 1 2 3 and 8 9 8 and
    // the columns read 1 8 2 9 3 8.
    const std::vector<Row> rows = {
        {"a copy of SOURCE", [&] { return ref({i4s({1, 2, 3, 4, 5, 6}), i4s({2, 3})}); }, {2, 3}, {1, 2, 3, 4, 5, 6}},
        {"rows first with ORDER=[2,1]",
         [&] { return ref({i4s({1, 2, 3, 4, 5, 6}), i4s({2, 3}), {"ORDER", i4s({2, 1})}}); }, {2, 3},
         {1, 4, 2, 5, 3, 6}},
        {"PAD repeated and cut short", [&] { return ref({i4s({1, 2}), i4s({5}), {"PAD", i4s({7, 8})}}); }, {5},
         {1, 2, 7, 8, 7}},
        {"PAD present and not needed",
         [&] { return ref({i4s({1, 2, 3, 4, 5, 6, 7}), i4s({2, 3}), {"PAD", i4s({0})}}); }, {2, 3},
         {1, 2, 3, 4, 5, 6}},
        {"PAD fills the last element", [&] { return ref({i4s({1, 2, 3}), i4s({2, 2}), {"PAD", i4s({0})}}); }, {2, 2},
         {1, 2, 3, 0}},
        {"ORDER with PAD",
         [&] { return ref({i4s({1, 2, 3}), i4s({2, 3}), {"PAD", i4s({8, 9})}, {"ORDER", i4s({2, 1})}}); }, {2, 3},
         {1, 8, 2, 9, 3, 8}},
        {"ORDER=[3,1,2] over (2,2,2), SHAPE INTEGER(8), ORDER INTEGER(1)",
         [&] {
             // Dimension 3 varies fastest, then 1, then 2: value 2 lands at (1,1,2) and value 3 at
             // (2,1,1). This permutation is not its own inverse, unlike [2,1], so a traversal that
             // mixed up the two directions would show here: the inverse [2,3,1] would give 1 5 2 6
             // 3 7 4 8.
             return ref({i4s({1, 2, 3, 4, 5, 6, 7, 8}), i8s({2, 2, 2}),
                         {"ORDER", array<int8_t>(CD_INTEGER1, {3, 1, 2})}});
         },
         {2, 2, 2}, {1, 3, 5, 7, 2, 4, 6, 8}},
        {"ORDER=[1,2] is the copy", [&] { return ref({i4s({1, 2, 3, 4}), i4s({2, 2}), {"ORDER", i4s({1, 2})}}); },
         {2, 2}, {1, 2, 3, 4}},
        {"a rank-2 SOURCE", [&] { return ref({i4s({1, 2, 3, 4, 5, 6}, shape_of({3, 2})), i4s({6})}); }, {6},
         {1, 2, 3, 4, 5, 6}},
    };
    for (const Row &row : rows) {
        // A valid reference must fold to the same result under both values of the flag, so the
        // expectations in the loop do not depend on it.
        for (int32_t final_flag : {1, 0}) {
            // Messages pile up across evaluations, so the list is emptied before each one;
            // otherwise a message from an earlier row would be blamed on this one.
            messages().clear();
            Inode r = row.make();
            // A return of 1 means that the reference was accepted, not that it was folded;
            // is_constant tells the two apart. The assertion stops the test here because the node
            // holds no result to inspect after a refusal.
            ASSERT_EQ(evaluate_reshape(r, final_flag), 1) << row.what;
            EXPECT_TRUE(messages().empty()) << row.what << ": " << describe(messages());
            EXPECT_TRUE(is_constant(r)) << row.what;
            EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER4)) << row.what;
            // The rank is kept on the node as well as in its shape record, so both are compared.
            EXPECT_EQ(tree_node(r)->rank, row.shape.size()) << row.what;
            EXPECT_EQ(extents(r), row.shape) << row.what;
            EXPECT_EQ(elements<int32_t>(r, int64_t(row.expected.size())), row.expected) << row.what;
        }
    }
}

// A refused reference returns 0 under either flag. What the flag changes is whether the error is
// reported: rows with always unset stay silent under 0, so a caller that passes 0 cannot take
// silence for acceptance.
TEST_F(ReshapePack, ReshapeChecksWithTheirFinalFlagRules)
{
    struct Row {
        const char *what;
        std::function<Inode()> make;
        int number;
        bool always;  // given with the final flag 0 too
        // Left empty where the insertions are not compared, as for SOURCE too small. For the ORDER
        // rows it is the offending value itself: [0,1] reports 0, [1,3] reports 3 and [1,1]
        // reports 1.
        std::vector<int64_t> numeric_args;  // insertions that are numbers, when checked
    };
    auto ref = [](std::initializer_list<A> actuals) { return intrinsic_reference::reference("RESHAPE", actuals); };
    // The last rows guard the size product. 10**5 x 10**5 is 10**10, which does not fit in 32
    // bits. 2**62 x 4 is 2**64, which would wrap to 0 in 64 bits and make one element of SOURCE
    // look like enough; the overflow has to count as larger than any SOURCE.
    const std::vector<Row> rows = {
        {"SOURCE a scalar", [&] { return ref({i4(1), i4s({1})}); }, 3914, false, {}},
        {"SHAPE a matrix", [&] { return ref({i4s({1, 2}), i4s({1, 2}, shape_of({1, 2}))}); }, 3961, false, {}},
        {"SHAPE of a size not constant", [&] { return ref({i4s({1, 2}), variable(CD_INTEGER4, shape_of({-1}))}); },
         3962, false, {}},
        {"SHAPE of 32 elements", [&] { return ref({i4s({1}), i4s(std::vector<int32_t>(32, 1))}); }, 3964, false,
         {32}},
        {"SHAPE of no elements", [&] { return ref({i4s({1}), i4s({})}); }, 3964, false, {0}},
        {"PAD a scalar", [&] { return ref({i4s({1}), i4s({2}), {"PAD", i4(0)}}); }, 3914, false, {}},
        {"PAD of another kind", [&] { return ref({i4s({1}), i4s({2}), {"PAD", i8s({0})}}); }, 3965, false, {}},
        {"CHARACTER PAD of another length",
         [&] {
             // Both arguments have the same type code and differ only in length, 3 against 4, so
             // the comparison of PAD with SOURCE must include the character length. The error
             // number is the same as for a PAD of another kind.
             return ref({array<char>(CD_CHARACTER, {'a', 'b', 'c'}, mkvshape(1), 3), i4s({2}),
                         {"PAD", array<char>(CD_CHARACTER, {'a', 'b', 'c', 'd'}, mkvshape(1), 4)}});
         },
         3965, false, {}},
        {"ORDER a scalar", [&] { return ref({i4s({1, 2}), i4s({2}), {"ORDER", i4(1)}}); }, 3966, false, {}},
        {"ORDER longer than SHAPE", [&] { return ref({i4s({1, 2}), i4s({1, 2}), {"ORDER", i4s({1, 2, 3})}}); },
         3966, false, {}},
        {"ORDER=[0,1]", [&] { return ref({i4s({1, 2}), i4s({1, 2}), {"ORDER", i4s({0, 1})}}); }, 3968, true, {0}},
        {"ORDER=[1,3]", [&] { return ref({i4s({1, 2}), i4s({1, 2}), {"ORDER", i4s({1, 3})}}); }, 3968, true, {3}},
        {"ORDER=[1,1]", [&] { return ref({i4s({1, 2}), i4s({1, 2}), {"ORDER", i4s({1, 1})}}); }, 3969, true, {1}},
        {"ORDER of 31 values, 31 twice",
         [&] {
             // 31 is the largest rank that gets past the size check, since the row with 32
             // elements of SHAPE is refused with 3964. This row therefore tests the search for
             // duplicates at its upper end.
             std::vector<int32_t> o(31);
             for (int k = 0; k < 31; ++k) o[size_t(k)] = k + 1;
             // The list becomes 31, 2, 3, ..., 31: each value is within 1 to 31, so the range
             // check behind 3968 passes, and a forward scan meets the repeated value at the last
             // element.
             o[0] = 31;
             return ref({i4s({1}), i4s(std::vector<int32_t>(31, 1)), {"ORDER", i4s(o)}});
         },
         3969, true, {31}},
        {"SHAPE=[2,-1]", [&] { return ref({i4s({1, 2}), i4s({2, -1})}); }, 3970, true, {2}},
        {"SOURCE too small", [&] { return ref({i4s({1, 2, 3}), i4s({2, 2})}); }, 3971, true, {}},
        {"SOURCE too small, PAD empty", [&] { return ref({i4s({1, 2, 3}), i4s({2, 2}), {"PAD", i4s({})}}); }, 3971,
         true, {}},
        {"SOURCE not constant and too small",
         [&] { return ref({variable(CD_INTEGER4, shape_of({3})), i4s({2, 2})}); }, 3971, true, {}},
        {"SOURCE too small for 10**5 x 10**5", [&] { return ref({i4s({0}), i4s({100000, 100000})}); }, 3971, true,
         {}},
        {"an overflowing P is larger than SOURCE",
         [&] { return ref({i4s({0}), i8s({int64_t(1) << 62, 4})}); }, 3971, true, {}},
    };
    for (const Row &row : rows) {
        for (int32_t final_flag : {1, 0}) {
            messages().clear();
            Inode r = flagged(row.make(), NODE_FLAG_CONSTANT);  // a flag set before is cleared
            EXPECT_EQ(evaluate_reshape(r, final_flag), 0) << row.what << " final " << final_flag;
            EXPECT_FALSE(is_constant(r)) << row.what;
            EXPECT_EQ(tree_node(r)->cdtype, 0u) << row.what << ": the result is written only after the checks";
            if (final_flag == 1 || row.always) {
                // Comparing the whole list also proves that there was exactly one message, so a
                // failed check does not set off further ones. It has to be an assertion because
                // the lines below read messages()[0].
                ASSERT_EQ(numbers(), std::vector<int>{row.number}) << row.what << " final " << final_flag;
                EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
                if (!row.numeric_args.empty()) {
                    std::vector<int64_t> got;
                    // Insertions are stored as 64-bit unsigned words, whether they are numbers or
                    // pointers to text. The cast back to signed is what lets them be compared with
                    // the expected numbers.
                    for (uint64_t a : messages()[0].args) got.push_back(int64_t(a));
                    EXPECT_EQ(got, row.numeric_args) << row.what;
                }
            } else {
                EXPECT_TRUE(messages().empty()) << row.what << ": " << describe(messages());
            }
        }
    }
}

// Takes one node through the cases where typing succeeds but folding may not. In each one
// evaluate_reshape returns 1; the extents and the constant flag show how much could be worked out.
TEST_F(ReshapePack, ReshapeOfASourceNotConstant)
{
    using intrinsic_reference::reference;
    // The shape follows a constant SHAPE.
    Inode r = reference("RESHAPE", {variable(CD_INTEGER4, shape_of({6})), i4s({3, 2})});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    EXPECT_EQ(extents(r), (std::vector<int64_t>{3, 2}));
    EXPECT_FALSE(is_constant(r));

    // No elements: constant without a value.
    r = reference("RESHAPE", {variable(CD_INTEGER4, shape_of({6})), i4s({3, 0})});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    EXPECT_EQ(extents(r), (std::vector<int64_t>{3, 0}));
    EXPECT_TRUE(is_constant(r));
    // A constant of no elements carries the constant flag but has no value. Code that meets a
    // constant node must not assume that there is a buffer to read.
    EXPECT_FALSE(value_exists(r));

    // ... unless the length of a CHARACTER element is not known.
    r = reference("RESHAPE", {variable(CD_CHARACTER, shape_of({6}), uint32_t(-4)), i4s({3, 0})});
    // The extents alone would make this result empty and constant, as in the case before it. The
    // unknown character length, given here as a negative value, is what keeps it from being one.
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    EXPECT_FALSE(is_constant(r));

    // A SHAPE not constant, of constant size 2: rank 2, extents unknown.
    r = reference("RESHAPE", {i4s({1, 2, 3, 4}), variable(CD_INTEGER4, shape_of({2}))});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    // The rank comes from the size of SHAPE, which is known, while the extents come from its
    // values, which are not. Each of the two is therefore recorded as -1.
    EXPECT_EQ(extents(r), (std::vector<int64_t>{-1, -1}));
    EXPECT_FALSE(is_constant(r));

    // ORDER not constant: typed, not folded.
    r = reference("RESHAPE", {i4s({1, 2, 3, 4}), i4s({2, 2}), {"ORDER", variable(CD_INTEGER4, shape_of({2}))}});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    // The extents depend on SHAPE alone; ORDER only decides where the elements go. So they are
    // known here even though no value can be computed.
    EXPECT_EQ(extents(r), (std::vector<int64_t>{2, 2}));
    EXPECT_FALSE(is_constant(r));

    // All constant and SHAPE=[0,2], with and without ORDER.
    for (bool with_order : {false, true}) {
        // SOURCE has an element here that the result has no place for. Both the plain copy and the
        // ORDER traversal have to accept that and produce no value.
        r = with_order ? reference("RESHAPE", {i4s({1}), i4s({0, 2}), {"ORDER", i4s({2, 1})}})
                       : reference("RESHAPE", {i4s({1}), i4s({0, 2})});
        ASSERT_EQ(evaluate_reshape(r, 1), 1);
        EXPECT_EQ(extents(r), (std::vector<int64_t>{0, 2}));
        EXPECT_TRUE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
    }
    // The list is not cleared within this test, so this one check covers all the evaluations
    // above.
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(ReshapePack, ReshapePolymorphicSourceOrPad)
{
    using intrinsic_reference::reference;
    // Only one of the two flags is set in each row. The first argument named in the warning is the
    // polymorphic one, and the second number belongs to the other: SOURCE is argument 1 and PAD is
    // argument 3.
    struct Row {
        bool source_poly, pad_poly;
        std::vector<int64_t> numbers;  // the two argument numbers
        std::string first;
    };
    for (const Row &row : std::vector<Row>{{true, false, {1, 3}, "SOURCE"}, {false, true, {3, 1}, "PAD"}}) {
        for (int32_t final_flag : {1, 0}) {
            messages().clear();
            Inode source = i4s({1, 2, 3});
            Inode pad = i4s({9});
            // The return value is not needed, since flagged sets the flag on the node it is given
            // and source is used afterwards.
            if (row.source_poly) flagged(source, NODE_FLAG_POLYMORPHIC);
            if (row.pad_poly) flagged(pad, NODE_FLAG_POLYMORPHIC);
            Inode r = reference("RESHAPE", {source, i4s({4}), {"PAD", pad}});
            ASSERT_EQ(evaluate_reshape(r, final_flag), 1);
            EXPECT_TRUE(is_constant(r));
            // The result is polymorphic only if both arguments are. With one of them it is an
            // ordinary constant, and the fold goes ahead: 1 2 3 from SOURCE and 9 from PAD.
            EXPECT_FALSE(polymorphic(r));
            EXPECT_EQ(elements<int32_t>(r, 4), (std::vector<int32_t>{1, 2, 3, 9}));
            // The mismatch is a warning and not an error, so it comes with a return of 1, and it
            // is given under both values of the flag, unlike several of the errors in the test
            // above.
            ASSERT_EQ(numbers(), std::vector<int>{4635});
            const Message &m = messages()[0];
            EXPECT_EQ(m.msg_class, MC_WARNING);
            ASSERT_EQ(m.args.size(), 5u);
            // Text insertions travel as pointers inside the 64-bit words and have to be cast back
            // before they are compared. The words are the first name, its number, the intrinsic's
            // name, a fourth that is not checked here, and the other argument's number.
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.args[0])), row.first);
            EXPECT_EQ(int64_t(m.args[1]), row.numbers[0]);
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.args[2])), "RESHAPE");
            EXPECT_EQ(int64_t(m.args[4]), row.numbers[1]);
        }
    }
    // Both polymorphic: the result is, silently.
    messages().clear();
    Inode r = reference("RESHAPE", {flagged(i4s({1}), NODE_FLAG_POLYMORPHIC), i4s({2}),
                                    {"PAD", flagged(i4s({9}), NODE_FLAG_POLYMORPHIC)}});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    EXPECT_TRUE(polymorphic(r));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ReshapePack, ReshapeOfLengthZeroCharactersWithOrder)
{
    using intrinsic_reference::reference;
    // Elements of length 0 carry no value; the traversal visits the six
    // elements without copying any.
    Inode source = node(N_ARRAY_CONSTRUCTOR, CD_CHARACTER, mkvshape(3), 0);
    // Made with node and not with array, so that no value is attached. PAD is needed because the
    // result has six elements and SOURCE only three, which takes the traversal past the end of
    // SOURCE as well.
    Inode pad = node(N_ARRAY_CONSTRUCTOR, CD_CHARACTER, mkvshape(1), 0);
    Inode r = reference("RESHAPE", {source, i4s({3, 2}), {"PAD", pad}, {"ORDER", i4s({2, 1})}});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    EXPECT_TRUE(is_constant(r));
    EXPECT_EQ(extents(r), (std::vector<int64_t>{3, 2}));
    // The length of 0 must be carried over to the result as a known length; it is what allows a
    // constant without a value here although the shape has six elements.
    EXPECT_EQ(tree_node(r)->length, 0u);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(ReshapePack, ReshapeCharactersAndWideElements)
{
    using intrinsic_reference::reference;
    // CHARACTER of length 2 with ORDER and PAD: the sequence ab cd ZZ ZZ in
    // row order over (2,2).
    Inode source = array<char>(CD_CHARACTER, {'a', 'b', 'c', 'd'}, mkvshape(2), 2);
    Inode pad = array<char>(CD_CHARACTER, {'Z', 'Z'}, mkvshape(1), 2);
    Inode r = reference("RESHAPE", {source, i4s({2, 2}), {"PAD", pad}, {"ORDER", i4s({2, 1})}});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    ASSERT_TRUE(is_constant(r));
    EXPECT_EQ(tree_node(r)->length, 2u);
    // The count is in units of the template type, not in array elements: four elements of two
    // characters make eight.
    const std::vector<char> got = elements<char>(r, 8);
    // In row order ab goes to (1,1), cd to (1,2) and ZZ to (2,1) and (2,2). Read down the columns
    // that is ab ZZ cd ZZ. An element moved one character at a time would break up the pairs.
    EXPECT_EQ(std::string(got.begin(), got.end()), "abZZcdZZ");

    // Double complex elements padded without ORDER.
    struct C {
        double re, im;
        // EXPECT_EQ on the two vectors needs an equality for their element type; the defaulted one
        // compares both parts.
        bool operator==(const C &) const = default;
    };
    // Each element is two doubles, 16 bytes, and the single PAD element is used twice to fill
    // places 2 and 3.
    r = reference("RESHAPE", {array<C>(CD_COMPLEX8, {{1, 2}}), i4s({3}), {"PAD", array<C>(CD_COMPLEX8, {{3, 4}})}});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    EXPECT_EQ(elements<C>(r, 3), (std::vector<C>{{1, 2}, {3, 4}, {3, 4}}));
}

// A constant array of 6-byte structures: each element's bytes are its
// index repeated.
Inode structures(Symbol *type, const std::vector<unsigned char> &tags)
{
    std::vector<unsigned char> bytes;
    // Since the six bytes of an element are equal and differ from those of its neighbours, a copy
    // that starts at a wrong offset or uses a wrong element size shows up as a mixed group.
    for (unsigned char t : tags) bytes.insert(bytes.end(), 6, t);
    // Built as single bytes so that raw contents can be supplied, but with the number of
    // structures as the extent: four tags give 24 bytes and an extent of 4. The node makes sense
    // only once the type is replaced below.
    Inode n = array<unsigned char>(CD_INTEGER1, bytes, mkvshape(int64_t(tags.size())));
    // Both type fields must name the structure type. From here on the element size comes from that
    // type and no longer from the one-byte integer used to load the contents.
    tree_node(n)->type = tree_node(n)->cdtype = find_symptr(type);
    tree_node(n)->kind = 0;
    return n;
}

TEST_F(ReshapePack, ReshapeOfStructuresBySize)
{
    using intrinsic_reference::reference;
    Symbol *t = symbol_fixtures::sym("T6", S_NAME, nullptr);
    t->sclass = S_TYPE;
    // Six is not the size of an ordinary integer or real element, so the copies must work from the
    // byte size of the type and cannot fall back on a move of 1, 2, 4, 8 or 16 bytes.
    t->dt.type_size = 6;
    struct Row {
        const char *what;
        std::function<Inode()> make;
        std::vector<unsigned char> tags;
    };
    const std::vector<Row> rows = {
        {"copy", [&] { return reference("RESHAPE", {structures(t, {1, 2, 3, 4}), i4s({2, 2})}); }, {1, 2, 3, 4}},
        {"padded",
         [&] { return reference("RESHAPE", {structures(t, {1, 2, 3}), i4s({2, 2}), {"PAD", structures(t, {9})}}); },
         {1, 2, 3, 9}},
        {"ORDER and PAD",
         [&] {
             // The padded sequence 1 2 3 9 fills row one with 1 2 and row two with 3 9, so the
             // columns read 1 3 2 9.
             return reference("RESHAPE", {structures(t, {1, 2, 3}), i4s({2, 2}), {"PAD", structures(t, {9})},
                                          {"ORDER", i4s({2, 1})}});
         },
         {1, 3, 2, 9}},
    };
    for (const Row &row : rows) {
        Inode r = row.make();
        ASSERT_EQ(evaluate_reshape(r, 1), 1) << row.what << ": " << describe(messages());
        ASSERT_TRUE(is_constant(r)) << row.what;
        EXPECT_EQ(tree_node(r)->type, find_symptr(t));
        std::vector<unsigned char> want;
        for (unsigned char g : row.tags) want.insert(want.end(), 6, g);
        EXPECT_EQ(elements<unsigned char>(r, 24), want) << row.what;
    }
}

// TYPE t(k, n): INTEGER(k) :: a; CHARACTER(n) :: c, whose storage size is
// known only per instance (its type's size is negative): t(8, 5) is 16
// bytes by its dtp vector (word 2 k, word 3 n, word 4 the size).
TEST_F(ReshapePack, ReshapeOfAParameterisedTypeBySizeOfItsInstance)
{
    using intrinsic_reference::reference;
    // Made as a plain name and then classed: no scope is read here.
    Symbol *t = symbol_fixtures::sym("TK", S_NAME, nullptr);
    t->sclass = S_TYPE;
    t->dt.type_size = -4;
    // The list of parameters lives on this function's stack, and t points to it from the
    // assignment of type_params until that pointer is cleared at the end of the test.
    Symbol_cell cells[2];
    const char *names[2] = {"K", "N"};
    for (int i = 0; i < 2; ++i) {
        Symbol *p = symbol_fixtures::sym(names[i], S_TYPE_PARAM, nullptr);
        p->type = DT_INTEGER;
        p->cdtype = CD_INTEGER4;
        p->tparam.param_kind = uint8_t(i + 1);
        // The position of the parameter's value in the dtp vector: 2 for K and 3 for N, matching
        // the 8 and the 5 stored there below.
        p->tparam.dtpi = i + 2;
        // Links K to N and ends the list at N, so the kind parameter comes first, in the order of
        // the two counts set below.
        cells[i] = Symbol_cell{p, i == 0 ? &cells[1] : nullptr};
    }
    t->dt.type_params = &cells[0];
    t->dt.n_kind_params = 1;
    t->dt.n_len_params = 1;
    auto *kv = static_cast<Kind_param *>(malloc90(sizeof(Kind_param)));
    kv[0] = Kind_param{0, 8};
    Kind_param_ptr k8 = new_kind_params(1, kv);
    auto *lv = static_cast<Len_param *>(malloc90(sizeof(Len_param)));
    lv[0] = Len_param{LEN_CONSTANT, 5};
    Len_param_ptr n5 = new_len_params(1, lv);
    // The size in word 4 is that of an INTEGER(8) followed by five characters, 13 bytes, rounded
    // up to a multiple of 8, which gives 16. The vector has seven words, and dtp_size has to agree
    // with that.
    std::vector<int64_t> dtp = {DTP_MARK, 7, 8, 5, 16, 14, 5};
    t->dt.dtp_size = 7;
    // Records the instance t(8, 5) with its dtp vector on the type. The parameter list, the counts
    // and dtp_size are filled in beforehand because they describe what is being recorded.
    maybe_add_unique_tp_to_type(t, &k8, &n5, dtp.data(), nullptr);

    auto instances = [&](const std::vector<unsigned char> &tags) {
        std::vector<unsigned char> bytes;
        for (unsigned char g : tags) bytes.insert(bytes.end(), 16, g);
        Inode n = array<unsigned char>(CD_INTEGER1, bytes, mkvshape(int64_t(tags.size())));
        // Replaces the integer type used to load the bytes. The kind and length parameters have to
        // go with it, since the type alone has a negative size and only the pair (8, 5) leads to
        // the 16 bytes of the instance.
        SET_TYPE_INFO(n, find_symptr(t), find_symptr(t), k8, n5, 1);
        return n;
    };
    // Confirms that the size is found through the instance before any RESHAPE relies on it. If
    // this failed, the byte comparisons below would say nothing about the copying.
    ASSERT_EQ(node_datum_size(instances({1})), 16);
    struct Row {
        const char *what;
        std::function<Inode()> make;
        std::vector<unsigned char> tags;
    };
    const std::vector<Row> rows = {
        {"copy", [&] { return reference("RESHAPE", {instances({1, 2, 3, 4}), i4s({2, 2})}); }, {1, 2, 3, 4}},
        {"padded", [&] { return reference("RESHAPE", {instances({1, 2}), i4s({4}), {"PAD", instances({9})}}); },
         {1, 2, 9, 9}},
        {"ORDER and PAD",
         [&] {
             // Same layout as for the plain structures: 1 2 and 3 9 are the rows, so 1 3 2 9 is
             // the element order, now in steps of 16 bytes.
             return reference("RESHAPE",
                              {instances({1, 2, 3}), i4s({2, 2}), {"PAD", instances({9})}, {"ORDER", i4s({2, 1})}});
         },
         {1, 3, 2, 9}},
    };
    for (const Row &row : rows) {
        Inode r = row.make();
        ASSERT_EQ(evaluate_reshape(r, 1), 1) << row.what << ": " << describe(messages());
        ASSERT_TRUE(is_constant(r)) << row.what;
        std::vector<unsigned char> want;
        for (unsigned char g : row.tags) want.insert(want.end(), 16, g);
        EXPECT_EQ(elements<unsigned char>(r, 64), want) << row.what;
    }
    // The instance tables are released by hand, and the count is then set to 0 so that nothing
    // looks for an instance in freed memory.
    std::free(t->dt.pdt_instance_kpp);
    std::free(t->dt.pdt_instance_lpp);
    std::free(t->dt.pdt_instance_dtp);
    std::free(t->dt.pdt_instance_init);
    t->dt.n_pdt_instances = 0;
    // The cells are about to go out of scope while the symbol may live on, so it must not keep
    // pointing to them.
    t->dt.type_params = nullptr;
}

TEST_F(ReshapePack, ReshapeResultsTooLargeStayUnfolded)
{
    using intrinsic_reference::reference;
    // 10^10 elements of 4 bytes: typed, valid, not folded, nothing
    // allocated.
    Inode r = reference("RESHAPE", {i4s({0}), i4s({100000, 100000}), {"PAD", i4s({0})}});
    // Not folding is not a failure: the return is still 1 and the shape is still set, so the
    // reference can be used as an expression of known shape.
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    EXPECT_EQ(extents(r), (std::vector<int64_t>{100000, 100000}));
    EXPECT_FALSE(is_constant(r));
    EXPECT_FALSE(value_exists(r));

    // A product that leaves 64 bits, with PAD and with ORDER.
    for (bool with_order : {false, true}) {
        // The product is 2**80, which would wrap to 0 in 64 bits. A fold that trusted the wrapped
        // value would take the result for an empty array and mark it constant, which is what the
        // two expectations below rule out.
        r = with_order ? reference("RESHAPE", {i4s({0}), i8s({int64_t(1) << 40, int64_t(1) << 40}),
                                               {"PAD", i4s({0})}, {"ORDER", i4s({2, 1})}})
                       : reference("RESHAPE", {i4s({0}), i8s({int64_t(1) << 40, int64_t(1) << 40}),
                                               {"PAD", i4s({0})}});
        ASSERT_EQ(evaluate_reshape(r, 1), 1);
        EXPECT_FALSE(is_constant(r));
        EXPECT_FALSE(value_exists(r));
    }
    // A zero extent empties the result whatever the product of the others.
    r = reference("RESHAPE", {i4s({0}), i8s({int64_t(1) << 40, int64_t(1) << 40, 0})});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    // The first two extents already overflow when multiplied, so the zero has to be looked for
    // separately; neither the overflow nor the lack of PAD may turn this into an error.
    EXPECT_TRUE(is_constant(r));
    EXPECT_FALSE(value_exists(r));

    // The limit of a named constant's value: 16 bytes fold, 20 do not.
    max_param_size = 16;
    for (bool with_order : {false, true}) {
        for (int32_t n : {4, 5}) {
            // ORDER=[1] changes nothing in the layout. It is there so that the limit is tested
            // with ORDER present as well as with PAD alone.
            r = with_order ? reference("RESHAPE", {i4s({1, 2, 3}), i4s({n}), {"PAD", i4s({7})}, {"ORDER", i4s({1})}})
                           : reference("RESHAPE", {i4s({1, 2, 3}), i4s({n}), {"PAD", i4s({7})}});
            ASSERT_EQ(evaluate_reshape(r, 1), 1);
            EXPECT_EQ(is_constant(r), n == 4) << n << " order " << with_order;
        }
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// ---------------------------------------------------------------------------
// PACK.

// A PACK reference accepted by its checker and then folded.
int32_t pack(Inode &r, std::initializer_list<A> actuals)
{
    Symbol *s = intrinsic_reference::intrinsic("PACK");
    r = intrinsic_reference::reference(s, actuals);
    // The value -1 keeps a refusal by the checker apart from the 0 that evaluate_pack returns for
    // its own errors. The checker has to run first, on the same node that is then folded.
    if (!check_transformational(s, r, 1, pack_interface)) return -1;
    return evaluate_pack(r);
}

TEST_F(ReshapePack, PackByEachPath)
{
    // An extent of -1 means that it is not known. Where folded is set and expected is empty, the
    // result must be a constant without a value; where folded is not set, expected is not looked
    // at.
    struct Row {
        const char *what;
        std::function<int32_t(Inode &)> run;
        bool folded;
        int64_t extent;
        std::vector<int32_t> expected;
    };
    // In element order the matrix has the rows 1 3 5 and 2 4 6. The mask m below is true at
    // positions 1, 4 and 5 of that order, so it selects 1, 4 and 5.
    auto a = [] { return i4s({1, 2, 3, 4, 5, 6}, shape_of({2, 3})); };
    auto m = [] { return array<int32_t>(CD_LOGICAL4, {1, 0, 0, 1, 1, 0}, shape_of({2, 3})); };
    auto va = [] { return variable(CD_INTEGER4, shape_of({2, 3})); };
    // The extent is the size of VECTOR if there is one, otherwise the number of true elements, and
    // it can be known without a fold. With V = 0 0 0 9 10 the three selected values replace the
    // first three and 9 10 stay, giving 1 4 5 9 10. A false scalar MASK needs no value of ARRAY,
    // so it folds even when ARRAY is a variable, unless ARRAY is polymorphic.
    const std::vector<Row> rows = {
        {"PACK(A, .TRUE.)", [&](Inode &r) { return pack(r, {a(), l4(1)}); }, true, 6, {1, 2, 3, 4, 5, 6}},
        {"PACK(A, .TRUE.) of no elements", [&](Inode &r) { return pack(r, {i4s({}), l4(1)}); }, true, 0, {}},
        {"PACK(A, .TRUE.), A not constant", [&](Inode &r) { return pack(r, {va(), l4(1)}); }, false, 6, {}},
        {"PACK(A, .FALSE.), A not constant", [&](Inode &r) { return pack(r, {va(), l4(0)}); }, true, 0, {}},
        {"PACK(A, .FALSE.), A polymorphic",
         [&](Inode &r) { return pack(r, {flagged(va(), NODE_FLAG_POLYMORPHIC), l4(0)}); }, false, 0, {}},
        {"PACK(A, .FALSE., V)", [&](Inode &r) { return pack(r, {a(), l4(0), i4s({7, 8})}); }, true, 2, {7, 8}},
        {"PACK(A, .FALSE., V), A not constant", [&](Inode &r) { return pack(r, {va(), l4(0), i4s({7, 8})}); }, true,
         2, {7, 8}},
        {"PACK(A, .TRUE., V) with two more in V",
         [&](Inode &r) { return pack(r, {a(), l4(1), i4s({0, 0, 0, 0, 0, 0, 7, 8})}); }, true, 8,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"PACK(A, .TRUE., V) of as many", [&](Inode &r) { return pack(r, {a(), l4(1), i4s({0, 0, 0, 0, 0, 0})}); },
         true, 6, {1, 2, 3, 4, 5, 6}},
        {"PACK(A, M)", [&](Inode &r) { return pack(r, {a(), m()}); }, true, 3, {1, 4, 5}},
        {"PACK(A, M), A not constant: the extent", [&](Inode &r) { return pack(r, {va(), m()}); }, false, 3, {}},
        {"PACK(A, M, V) with V longer", [&](Inode &r) { return pack(r, {a(), m(), i4s({0, 0, 0, 9, 10})}); }, true,
         5, {1, 4, 5, 9, 10}},
        {"PACK(A, M, V) with V of k", [&](Inode &r) { return pack(r, {a(), m(), i4s({0, 0, 0})}); }, true, 3,
         {1, 4, 5}},
        {"PACK(A, M) of all false",
         [&](Inode &r) { return pack(r, {a(), array<int32_t>(CD_LOGICAL4, {0, 0, 0, 0, 0, 0}, shape_of({2, 3}))}); },
         true, 0, {}},
        {"PACK(A, M), M not constant",
         [&](Inode &r) { return pack(r, {a(), variable(CD_LOGICAL4, shape_of({2, 3}))}); }, false, -1, {}},
        {"PACK(A, M, V), V not constant",
         [&](Inode &r) { return pack(r, {a(), m(), variable(CD_INTEGER4, shape_of({4}))}); }, false, 4, {}},
        {"PACK(A, .TRUE., V), V not constant",
         [&](Inode &r) { return pack(r, {a(), l4(1), variable(CD_INTEGER4, shape_of({6}))}); }, false, 6, {}},
    };
    for (const Row &row : rows) {
        messages().clear();
        Inode r = 0;
        // Rejects both 0 and -1, so a row that the checker refuses fails here too.
        ASSERT_EQ(row.run(r), 1) << row.what << ": " << describe(messages());
        EXPECT_TRUE(messages().empty()) << row.what << ": " << describe(messages());
        EXPECT_EQ(is_constant(r), row.folded) << row.what;
        EXPECT_EQ(extents(r), std::vector<int64_t>{row.extent}) << row.what;
        if (!row.folded) continue;
        if (row.expected.empty()) {
            EXPECT_FALSE(value_exists(r)) << row.what;
        } else {
            EXPECT_EQ(elements<int32_t>(r, int64_t(row.expected.size())), row.expected) << row.what;
        }
    }
}

TEST_F(ReshapePack, PackVectorTooShort)
{
    // have is the size of VECTOR and needed the number of elements that MASK selects: all 6 of a
    // (2,3) ARRAY for a true scalar, or 3 for the array mask below.
    struct Row {
        const char *what;
        std::function<int32_t(Inode &)> run;
        int64_t have, needed;
    };
    // A variable serves as ARRAY in two of the rows because the check needs only sizes and the
    // mask. The shortage must be reported even though nothing could be folded.
    auto va = [] { return variable(CD_INTEGER4, shape_of({2, 3})); };
    auto m = [] { return array<int32_t>(CD_LOGICAL4, {1, 0, 0, 1, 1, 0}, shape_of({2, 3})); };
    const std::vector<Row> rows = {
        {"true scalar MASK, A and V not constant",
         [&](Inode &r) { return pack(r, {va(), l4(1), variable(CD_INTEGER4, shape_of({5}))}); }, 5, 6},
        {"true scalar MASK, constant",
         [&](Inode &r) { return pack(r, {i4s({1, 2, 3}), l4(1), i4s({1, 2})}); }, 2, 3},
        {"MASK array of three true", [&](Inode &r) { return pack(r, {va(), m(), i4s({1, 2})}); }, 2, 3},
    };
    for (const Row &row : rows) {
        messages().clear();
        Inode r = 0;
        // The return is 0 and not -1: the checker accepts these references, and the shortage is
        // found by evaluate_pack.
        EXPECT_EQ(row.run(r), 0) << row.what;
        EXPECT_FALSE(is_constant(r));
        ASSERT_EQ(numbers(), std::vector<int>{4718}) << row.what;
        EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(messages()[0].args[0])), "PACK");
        EXPECT_EQ(int64_t(messages()[0].args[1]), row.have) << row.what;
        EXPECT_EQ(int64_t(messages()[0].args[2]), row.needed) << row.what;
    }
    // A false scalar MASK needs nothing of V.
    messages().clear();
    Inode r = 0;
    // No element is selected, so an empty V is long enough and the result is an empty constant.
    EXPECT_EQ(pack(r, {i4s({1, 2, 3}), l4(0), i4s({})}), 1);
    EXPECT_TRUE(is_constant(r));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ReshapePack, PackMaskOfEachLogicalKind)
{
    // Any bit set is true, also above the low byte.
    Inode r = 0;
    const Shapeptr s = mkvshape(4);
    const std::vector<int32_t> a = {10, 20, 30, 40};
    const std::vector<int32_t> expected = {20, 40};
    // The value 2 leaves the lowest bit clear and -128 has only the sign bit set, so testing the
    // lowest bit, or testing for a value above zero, would miss one of them.
    ASSERT_EQ(pack(r, {i4s(a), array<int8_t>(CD_LOGICAL1, {0, 2, 0, -128}, s)}), 1);
    EXPECT_EQ(elements<int32_t>(r, 2), expected);
    // The low byte of 0x100 is zero. The wider kinds below repeat the idea: 0x10000 has its low 16
    // bits clear and 2**40 its low 32, so a mask read at a smaller width would lose the second
    // element.
    ASSERT_EQ(pack(r, {i4s(a), array<int16_t>(CD_LOGICAL2, {0, 0x100, 0, 1}, s)}), 1);
    EXPECT_EQ(elements<int32_t>(r, 2), expected);
    ASSERT_EQ(pack(r, {i4s(a), array<int32_t>(CD_LOGICAL4, {0, 0x10000, 0, 1}, s)}), 1);
    EXPECT_EQ(elements<int32_t>(r, 2), expected);
    ASSERT_EQ(pack(r, {i4s(a), array<int64_t>(CD_LOGICAL8, {0, int64_t(1) << 40, 0, 1}, s)}), 1);
    EXPECT_EQ(elements<int32_t>(r, 2), expected);
    // A scalar MASK of each kind.
    for (uint32_t code : {CD_LOGICAL1, CD_LOGICAL2, CD_LOGICAL4, CD_LOGICAL8}) {
        ASSERT_EQ(pack(r, {i4s(a), int_scalar(code, 1)}), 1);
        EXPECT_EQ(elements<int32_t>(r, 4), a) << code;
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(ReshapePack, PackUcs4ElementsOfLengthThree)
{
    // Each element is 12 bytes.
    const std::vector<uint32_t> units = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'};
    Inode a = array<uint32_t>(CD_UCS4, units, mkvshape(3), 3);
    Inode r = 0;
    ASSERT_EQ(pack(r, {a, array<int32_t>(CD_LOGICAL4, {1, 0, 1}, mkvshape(3))}), 1);
    ASSERT_TRUE(is_constant(r));
    // Six units are two elements of three. The mask drops the middle element as a whole, d e f,
    // which shows that one mask value governs 12 bytes and not one unit.
    EXPECT_EQ(elements<uint32_t>(r, 6), (std::vector<uint32_t>{'a', 'b', 'c', 'g', 'h', 'i'}));
    // With VECTOR: the one selected, then V's trailing elements.
    Inode v = array<uint32_t>(CD_UCS4, {'x', 'x', 'x', 'y', 'y', 'y'}, mkvshape(2), 3);
    ASSERT_EQ(pack(r, {array<uint32_t>(CD_UCS4, units, mkvshape(3), 3),
                       array<int32_t>(CD_LOGICAL4, {0, 1, 0}, mkvshape(3)), v}),
              1);
    // One element is selected, so it takes the first place and the result continues with the
    // second element of V. The x element of V is never used, since its place is taken.
    EXPECT_EQ(elements<uint32_t>(r, 6), (std::vector<uint32_t>{'d', 'e', 'f', 'y', 'y', 'y'}));
}

TEST_F(ReshapePack, PackResultsOwnTheirBuffers)
{
    // The whole ARRAY (true MASK) and the whole VECTOR (false MASK) are
    // copies: releasing the argument's value leaves the result intact.
    Inode a = i4s({1, 2, 3});
    Inode r = 0;
    ASSERT_EQ(pack(r, {a, l4(1)}), 1);
    // Different pointers show that the buffer is not shared. Releasing the argument's value and
    // then reading the result checks that the copy is complete and does not lead back to the
    // argument.
    EXPECT_NE(get_valuep(r), get_valuep(a));
    free_valuep(a);
    EXPECT_EQ(elements<int32_t>(r, 3), (std::vector<int32_t>{1, 2, 3}));

    Inode v = i4s({7, 8});
    ASSERT_EQ(pack(r, {i4s({1, 2, 3}), l4(0), v}), 1);
    EXPECT_NE(get_valuep(r), get_valuep(v));
    free_valuep(v);
    EXPECT_EQ(elements<int32_t>(r, 2), (std::vector<int32_t>{7, 8}));

    // A copy of RESHAPE's SOURCE likewise.
    Inode s = i4s({1, 2, 3, 4});
    r = intrinsic_reference::reference("RESHAPE", {s, i4s({2, 2})});
    ASSERT_EQ(evaluate_reshape(r, 1), 1);
    // With no PAD and no ORDER the elements keep their sequence, so sharing SOURCE's buffer would
    // give the right values; only the pointer and the release below can tell a copy from a shared
    // buffer.
    EXPECT_NE(get_valuep(r), get_valuep(s));
    free_valuep(s);
    EXPECT_EQ(elements<int32_t>(r, 4), (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace
