// The run-time descriptors of constant array arguments: every field the
// builders write, for ranks 1 to 3, CHARACTER of one- and four-byte
// characters and empty arrays, and run-time routines run over such
// descriptors against the element buffer read directly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "constant_fold_driver.h"
#include "death_test.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"

namespace {

using namespace fold_driver;

// The fixture stands in for argument matching. SetUp empties the slots, a test plants a node with
// match, and the builder is then called with the same slot index. A builder hands back a
// descriptor through its pointer argument, and the test releases it with free once the fields are
// compared.
class Dope_builders : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        // The slots are globals shared between tests. Without this reset a node from an earlier
        // test would still count as present, and the missing-argument case at the end depends on
        // slot 1 being empty.
        for (int32_t k = 0; k < matched_argument_slots; ++k) arg[k] = arg_present[k] = 0;
    }
    // Both arrays must be set together: the node alone leaves the slot marked as absent.
    static void match(int32_t index, Inode node)
    {
        arg[index] = int32_t(node);
        arg_present[index] = 1;
    }
};

// The rank is the number of extents given, so a zero extent still counts as a dimension: {2, 0, 3}
// makes a rank 3 shape.
Shapeptr shape_of(std::vector<int64_t> extents)
{
    Shape_record r{int32_t(extents.size()), {}};
    for (size_t d = 0; d < extents.size(); ++d) r.extent[d] = extents[d];
    return mkshape(r);
}

struct Numeric_case {
    const char *what;
    uint32_t cdtype;
    // Bytes per element, which is also the expected stride of dimension 1.
    int64_t element_size;
    std::vector<int64_t> extents;
};

TEST_F(Dope_builders, NumericArraysOfRankOneToThree)
{
    const Numeric_case cases[] = {
        {"INTEGER(4) (3, 2)", CD_INTEGER4, 4, {3, 2}},
        {"INTEGER(1) (7)", CD_INTEGER1, 1, {7}},
        {"REAL(8) (2, 3, 4)", CD_REAL8, 8, {2, 3, 4}},
        {"INTEGER(2) (2, 0, 3)", CD_INTEGER2, 2, {2, 0, 3}},
        {"INTEGER(8) (0)", CD_INTEGER8, 8, {0}},
    };
    for (const Numeric_case &c : cases) {
        SCOPED_TRACE(c.what);
        // The element count is the product of the extents, 24 for (2, 3, 4), and a single zero
        // extent makes it 0.
        int64_t n = 1;
        for (int64_t e : c.extents) n *= e;
        // The contents are a filler, since only the address and the layout are compared.
        std::vector<unsigned char> bytes(size_t(n * c.element_size), 0x5a);
        Inode a = array<unsigned char>(c.cdtype, bytes, shape_of(c.extents));
        match(2, a);
        // The pointer starts at an unusable address, so a builder that relied on the incoming
        // value instead of storing its own would fail here.
        __ZUNf90_Dope *d = reinterpret_cast<__ZUNf90_Dope *>(uintptr_t(1));
        make_dope_for_arg(&d, 2);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->offset, 0);
        // The descriptor refers to the node's own value buffer, not to a copy. An array without
        // elements is described with a null address.
        if (n == 0) EXPECT_EQ(d->addr, nullptr);
        else EXPECT_EQ(d->addr, get_valuep(a));
        // Strides are in bytes and grow by the extents already passed: REAL(8) (2, 3, 4) gives 8,
        // 16, 48. After a zero extent they stay 0, so INTEGER(2) (2, 0, 3) gives 2, 4, 0.
        int64_t stride = c.element_size;
        for (size_t k = 0; k < c.extents.size(); ++k) {
            EXPECT_EQ(d->dim[k].extent, c.extents[k]) << "dimension " << k + 1;
            EXPECT_EQ(d->dim[k].mult, stride) << "dimension " << k + 1;
            EXPECT_EQ(d->dim[k].lower, 0) << "dimension " << k + 1;
            stride *= c.extents[k];
        }
        // The triples past the rank are defined too (the whole struct).
        for (size_t k = c.extents.size(); k < 31; ++k) {
            EXPECT_EQ(d->dim[k].extent, 0);
            EXPECT_EQ(d->dim[k].mult, 0);
        }
        // Only the descriptor is released; the elements it points to belong to the node.
        free(d);
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// A column holds 3 elements of 4 bytes, so stepping to the next column moves 12 bytes.
TEST_F(Dope_builders, TheFirstWorkedShape)
{
    Inode a = array<int32_t>(CD_INTEGER4, {1, 2, 3, 4, 5, 6}, shape_of({3, 2}));
    match(0, a);
    __ZUNf90_Dope *d = nullptr;
    make_dope_for_arg(&d, 0);
    EXPECT_EQ(d->dim[0].extent, 3);
    EXPECT_EQ(d->dim[1].extent, 2);
    EXPECT_EQ(d->dim[0].mult, 4);
    EXPECT_EQ(d->dim[1].mult, 12);
    free(d);
}

struct Character_case {
    const char *what;
    uint32_t cdtype;
    uint32_t length;
    // Bytes per character; multiplied by length it gives the bytes of one element.
    int64_t char_size;
    std::vector<int64_t> extents;
};

TEST_F(Dope_builders, CharacterArraysHoldTheLengthInCharacters)
{
    const Character_case cases[] = {
        {"CHARACTER(5) (4)", CD_CHARACTER, 5, 1, {4}},
        {"UCS_4 CHARACTER(5) (4)", CD_UCS4, 5, 4, {4}},
        {"UCS_4 CHARACTER(3) (2, 3)", CD_UCS4, 3, 4, {2, 3}},
        {"UCS_2 CHARACTER(2) (2, 2, 2)", CD_UCS2, 2, 2, {2, 2, 2}},
        {"CHARACTER(0) (3)", CD_CHARACTER, 0, 1, {3}},
        {"UCS_4 CHARACTER(5) (0, 2)", CD_UCS4, 5, 4, {0, 2}},
    };
    for (const Character_case &c : cases) {
        SCOPED_TRACE(c.what);
        int64_t n = 1;
        for (int64_t e : c.extents) n *= e;
        // Four UCS_4 elements of length 5 take 4 * 5 * 4 = 80 bytes.
        std::vector<unsigned char> bytes(size_t(n * c.length * c.char_size), 'x');
        Inode a = array<unsigned char>(c.cdtype, bytes, shape_of(c.extents), c.length);
        match(0, a);
        __ZUNf90_ChDope *d = nullptr;
        make_chdope_for_arg(&d, 0);
        ASSERT_NE(d, nullptr);
        // The length counts characters while the strides count bytes: UCS_4 CHARACTER(5) has len 5
        // and a first stride of 20.
        EXPECT_EQ(d->len, int64_t(c.length));
        EXPECT_EQ(d->offset, 0);
        // The choice goes by elements, not bytes. CHARACTER(0) (3) has three elements of no bytes,
        // so it takes the second branch and its strides are all 0.
        if (n == 0) EXPECT_EQ(d->addr, nullptr);
        else EXPECT_EQ(d->addr, get_valuep(a));
        int64_t stride = c.length * c.char_size;
        for (size_t k = 0; k < c.extents.size(); ++k) {
            EXPECT_EQ(d->dim[k].extent, c.extents[k]) << "dimension " << k + 1;
            EXPECT_EQ(d->dim[k].mult, stride) << "dimension " << k + 1;
            EXPECT_EQ(d->dim[k].lower, 0) << "dimension " << k + 1;
            stride *= c.extents[k];
        }
        free(d);
    }
}

// NORM2 of a REAL(4) (3, 2) array through its descriptor, against the
// elements read from the buffer.
TEST_F(Dope_builders, NormOverADescribedArray)
{
    const std::vector<float> x = {3.0f, -4.0f, 12.0f, 0.5f, 84.0f, -2.25f};
    Inode a = array<float>(CD_REAL4, x, shape_of({3, 2}));
    match(0, a);
    __ZUNf90_Dope *d = nullptr;
    make_dope_for_arg(&d, 0);
    const float *buffer = static_cast<const float *>(get_valuep(a));
    double sum = 0;
    // The squares add up to 7230.3125 with no rounding in double, so only the root and the
    // conversion to float can round.
    for (size_t k = 0; k < x.size(); ++k) sum += double(buffer[k]) * buffer[k];
    EXPECT_EQ(__ZUNf90_norm2_r(2, d), float(std::sqrt(sum)));
    free(d);
}

// EOSHIFT of a UCS_4 CHARACTER(2) (2, 3) array by 1 along DIM 2 through
// its descriptor: each row moves one column left and the last column takes
// the boundary, as the buffer read directly says.
TEST_F(Dope_builders, EndOffShiftOverADescribedCharacterArray)
{
    // Each element gets its own pair of code points, so a misplaced element or swapped character
    // shows up in the comparison.
    std::vector<uint32_t> text;
    for (uint32_t e = 0; e < 6; ++e) {
        text.push_back(0x4e00 + e);
        text.push_back(U'a' + e);
    }
    Inode a = array<uint32_t>(CD_UCS4, text, shape_of({2, 3}), 2);
    match(0, a);
    __ZUNf90_ChDope *d = nullptr;
    make_chdope_for_arg(&d, 0);
    const uint32_t boundary[2] = {U'-', U'-'};
    std::vector<uint32_t> result(12, 0);
    __ZUNf90_eoshift_xas_line(0, 0, 2, d, 1, 2, boundary, 2, result.data(), 2, 4);
    const uint32_t *buffer = static_cast<const uint32_t *>(get_valuep(a));
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row)
            for (int ch = 0; ch < 2; ++ch) {
                // The source is the element one column to the right. For column 0, row 1,
                // character 0 the index is (1 * 2 + 1) * 2 = 6, the start of element 3.
                uint32_t want = col < 2 ? buffer[((col + 1) * 2 + row) * 2 + ch] : boundary[ch];
                EXPECT_EQ(result[size_t((col * 2 + row) * 2 + ch)], want)
                    << "row " << row << " column " << col << " character " << ch;
            }
    free(d);
}

TEST_F(Dope_builders, OnlyConstantArraysAreDescribed)
{
    Inode scalar = int_scalar(CD_INTEGER4, 3);
    Inode variable = array<int32_t>(CD_INTEGER4, {1, 2});
    // Clearing the flags takes away the constant mark while the node remains an array, so this
    // case differs from the scalar one.
    tree_node(variable)->flags = 0;
    // Wraps a call so that message_stream is switched to stderr just before it runs, which sends
    // the panic text there.
    const auto quietly = [](auto f) { return [f] { message_stream = stderr; f(); }; };
    __ZUNf90_Dope *d = nullptr;
    match(0, scalar);
    EXPECT_TRUE(ends_in_panic(quietly([&] { make_dope_for_arg(&d, 0); }),
                              "Descriptor of an argument that is not a constant array"));
    match(0, variable);
    EXPECT_TRUE(ends_in_panic(quietly([&] { make_dope_for_arg(&d, 0); }),
                              "Descriptor of an argument that is not a constant array"));
    // Slot 1 was never matched, and the panic text has to name that index.
    EXPECT_TRUE(ends_in_panic(quietly([&] { make_dope_for_arg(&d, 1); }), "Descriptor of a missing argument (1)"));
}

} // namespace
