// Value copy and element format: the exact bytes of every cdtype in both
// directions, node-to-node copies, broadcasting, zero-size values, the BOZ
// bits of REAL values and the internal errors.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "symbols/front_end_reset.h"
#include "core/alloc.h"
#include "death_test.h"
#include "types/kinds.h"
#include "core/parse_tree.h"
#include "types/shape_store.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Every test gets its own reset of the front end before it makes nodes, so the tests may run in
// any order or singly.
class ValueCopy : public testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the two kind setters, so that it cannot undo what they set up.
        reset_front_end();
        set_byte_kinds();
        set_default_kinds();
    }
};

// Makes a node with its type fields set and no value stored, so a test must store one before it
// copies from the node. Shape 0 means a scalar. A negative character length goes in as its
// unsigned pattern, as in uint32_t(-5).
Inode node_of(uint32_t cdtype, uint32_t type, uint32_t length = 0, Shapeptr shape = 0)
{
    Inode n = PT_create(114, 0);
    // The rank is derived from the shape, so the two cannot disagree. Shape 0 is never passed to
    // rank_from_shape and simply gives rank 0.
    SET_TYPE_INFO(n, cdtype, type, 0, length, shape == 0 ? 0 : rank_from_shape(shape));
    tree_node(n)->shape = shape;
    return n;
}

// The bytes value_copy writes, from a buffer of `room` bytes filled with
// 0xEE beforehand; bytes past what was written must stay 0xEE.
Bytes copied(Inode n, size_t written, size_t room = 64)
{
    // `room` must be at least `written`, or the guard loop checks nothing and the final resize
    // pads the result with zeros. The default of 64 covers the widest scalar here, the 32 bytes of
    // a double-double complex; the array test passes its size plus 16.
    Bytes b(room, 0xEE);
    value_copy(n, b.data());
    for (size_t i = written; i < room; ++i) EXPECT_EQ(b[i], 0xEE) << "byte " << i << " overwritten";
    b.resize(written);
    return b;
}

// Gives the bytes of v in the host's order. The expected bytes written out by hand in the tables
// are little-endian, for example FF 7F for 32767, so the tests as a whole assume such a host.
template <typename T>
Bytes bytes_of(const T &v)
{
    Bytes b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// Keeps the order of its parts, which fixes the expected layout: hi before lo in a double-double,
// real part before imaginary part in a complex value.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes &p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// Checks three routes to the same bytes: store and copy out, read that image back into a second
// node, and copy node to node. An error that cancels out between reading and writing passes here,
// which is why the next test looks at the stored values themselves.
TEST_F(ValueCopy, ScalarsInElementFormat)
{
    // The nodes borrow these texts and keep pointing at them, so the arrays must outlive the loop.
    // Being static also lets the lambdas name them without a capture.
    static char16_t jis[] = u"\x3042\x3044";
    static char32_t ucs4[] = U"\U0001F600z";
    // The size of `expected` is also the number of bytes value_copy may write.
    struct Case {
        const char *what;
        uint32_t cdtype, type, length;
        std::function<void(Inode)> store;
        Bytes expected;
    };
    // Lengths count characters, not bytes: a UCS_4 text of length 2 takes 8 bytes, and "abcdef"
    // with length 3 yields three bytes whatever follows. The half complex is packed with the real
    // part low, so 0xC0003C00 is 3C00 (1.0) and C000 (-2.0). In the unrounded half row, 1 + 2^-11
    // lies midway between 3C00 and 3C01 and goes to the even 3C00.
    const std::vector<Case> cases = {
        {"INTEGER(1) -2", 1, 1, 0, [](Inode n) { store_iscalar(n, -2); }, {0xFE}},
        {"LOGICAL(1) true", 6, 4, 0, [](Inode n) { store_iscalar(n, -1); }, {0xFF}},
        {"INTEGER(2) 32767", 2, 1, 0, [](Inode n) { store_iscalar(n, 32767); }, {0xFF, 0x7F}},
        {"LOGICAL(2) 1", 12, 4, 0, [](Inode n) { store_iscalar(n, 1); }, {0x01, 0x00}},
        {"INTEGER(4) -2", 3, 1, 0, [](Inode n) { store_iscalar(n, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"LOGICAL(4) 1", 7, 4, 0, [](Inode n) { store_iscalar(n, 1); }, {1, 0, 0, 0}},
        {"INTEGER(8) -2", 14, 1, 0, [](Inode n) { store_iscalar(n, -2); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"LOGICAL(8) 1", 13, 4, 0, [](Inode n) { store_iscalar(n, 1); }, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"REAL single 1.0", 4, 2, 0, [](Inode n) { store_fscalar(n, 1.0f); }, {0, 0, 0x80, 0x3F}},
        {"REAL double 1.0", 5, 2, 0, [](Inode n) { store_dscalar(n, 1.0); },
         {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"REAL half 1.0", 17, 2, 0, [](Inode n) { store_hscalar(n, 1.0f); }, {0x00, 0x3C}},
        {"REAL half, unrounded single", 17, 2, 0, [](Inode n) { store_hscalar(n, 1.0f + 0x1p-11f); },
         {0x00, 0x3C}},
        {"REAL double-double", 15, 2, 0, [](Inode n) { store_ddscalar(n, 1.0, 0x1p-60); },
         concat({bytes_of(1.0), bytes_of(0x1p-60)})},
        {"COMPLEX single (1,-2)", 8, 5, 0, [](Inode n) { store_cscalar(n, Complex{1.0f, -2.0f}); },
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}},
        {"COMPLEX half (1,-2)", 18, 5, 0, [](Inode n) { store_hcscalar(n, 0xC0003C00u); },
         {0x00, 0x3C, 0x00, 0xC0}},
        {"COMPLEX double", 9, 5, 0, [](Inode n) { store_dcscalar(n, 0.5, -4.0); },
         concat({bytes_of(0.5), bytes_of(-4.0)})},
        {"COMPLEX double-double", 16, 5, 0,
         [](Inode n) { store_ddcscalar(n, DDComplex{{1.0, 0x1p-70}, {-2.0, -0x1p-80}}); },
         concat({bytes_of(1.0), bytes_of(0x1p-70), bytes_of(-2.0), bytes_of(-0x1p-80)})},
        {"CHARACTER length 3", 10, 3, 3,
         [](Inode n) { store_valuep_borrowed(n, const_cast<char *>("abcdef")); }, {'a', 'b', 'c'}},
        {"CHARACTER(KIND=JIS) length 2", 21, 3, 2, [](Inode n) { store_valuep_borrowed(n, jis); },
         {0x42, 0x30, 0x44, 0x30}},
        {"CHARACTER(KIND=UCS_2) length 1", 22, 3, 1, [](Inode n) { store_valuep_borrowed(n, jis); },
         {0x42, 0x30}},
        {"CHARACTER(KIND=UCS_4) length 2", 23, 3, 2, [](Inode n) { store_valuep_borrowed(n, ucs4); },
         {0x00, 0xF6, 0x01, 0x00, 'z', 0, 0, 0}},
        {"one-byte character code 24", 24, 3, 2,
         [](Inode n) { store_valuep_borrowed(n, const_cast<char *>("xy")); }, {'x', 'y'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Inode n = node_of(c.cdtype, c.type, c.length);
        c.store(n);
        Bytes image = copied(n, c.expected.size());
        EXPECT_EQ(image, c.expected);
        // Back into a node from the image, and node to node: the same bytes.
        Inode back = node_of(c.cdtype, c.type, c.length);
        store_value_from_pointer(image.data(), back);
        // The size stays the same, so the vector's own storage is zeroed and not replaced. A node
        // still pointing into it would yield zeros in the next check.
        image.assign(image.size(), 0);  // the store must have taken a copy
        EXPECT_EQ(copied(back, c.expected.size()), c.expected);
        Inode twin = node_of(c.cdtype, c.type, c.length);
        node_copy_value(n, twin);
        EXPECT_EQ(copied(twin, c.expected.size()), c.expected);
    }
}

// Reads the stored value through the getters, because a copy back out would hide a wrong widening:
// 0x80 stored as 128 instead of -128 still truncates to 0x80.
TEST_F(ValueCopy, ElementsAreReadIntoTheStoresForm)
{
    struct Case {
        const char *what;
        uint32_t cdtype, type;
        Bytes element;
        std::function<void(Inode)> check;
    };
    // Small integers and logicals are sign-extended, and a half becomes a single. The half 8000 is
    // compared as bits, since -0.0f == 0.0f would accept a lost sign. A half complex stays packed,
    // so 00 3C 00 40 reads as 0x40003C00.
    const std::vector<Case> cases = {
        {"LOGICAL(1) FF", 6, 4, {0xFF}, [](Inode n) { EXPECT_EQ(get_iscalar(n), -1); }},
        {"INTEGER(1) 80", 1, 1, {0x80}, [](Inode n) { EXPECT_EQ(get_iscalar(n), -128); }},
        {"INTEGER(2) FF 7F", 2, 1, {0xFF, 0x7F}, [](Inode n) { EXPECT_EQ(get_iscalar(n), 32767); }},
        {"LOGICAL(2) FF FF", 12, 4, {0xFF, 0xFF}, [](Inode n) { EXPECT_EQ(get_iscalar(n), -1); }},
        {"INTEGER(4) 00 00 00 80", 3, 1, {0, 0, 0, 0x80},
         [](Inode n) { EXPECT_EQ(get_iscalar(n), INT32_MIN); }},
        {"REAL half 00 3C", 17, 2, {0x00, 0x3C}, [](Inode n) { EXPECT_EQ(get_hscalar(n), 1.0f); }},
        {"REAL half 00 80", 17, 2, {0x00, 0x80},
         [](Inode n) { EXPECT_EQ(std::bit_cast<uint32_t>(get_hscalar(n)), 0x80000000u); }},
        {"COMPLEX half", 18, 5, {0x00, 0x3C, 0x00, 0x40},
         [](Inode n) { EXPECT_EQ(get_hcscalar(n), 0x40003C00u); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Inode n = node_of(c.cdtype, c.type);
        // The cases are const, so the element is copied to get a writable buffer to point at.
        Bytes e = c.element;
        store_value_from_pointer(e.data(), n);
        c.check(n);
    }
}

// Follows the ownership of an array's block: storing from a pointer keeps that very pointer, while
// a node-to-node copy makes a block of its own.
TEST_F(ValueCopy, ArraysMoveAsOneBlock)
{
    struct Case {
        const char *what;
        uint32_t cdtype, type, length;
        int64_t count;
        // Bytes per array element with the character length included: 3 for CHARACTER*3, and 2 * 4
        // = 8 for UCS_4 of length 2.
        size_t element;
    };
    const std::vector<Case> cases = {
        {"INTEGER(2) x 3", 2, 1, 0, 3, 2},
        {"REAL half x 5", 17, 2, 0, 5, 2},
        {"REAL double-double x 2", 15, 2, 0, 2, 16},
        {"COMPLEX double-double x 2", 16, 5, 0, 2, 32},
        {"CHARACTER*3 x 4", 10, 3, 3, 4, 3},
        {"CHARACTER(KIND=UCS_4)*2 x 3", 23, 3, 2, 3, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        size_t size = size_t(c.count) * c.element;
        auto *buffer = static_cast<unsigned char *>(malloc90(size));
        // Gives 1, 8, 15 and so on. As 7 is odd, no byte repeats within 256 positions, and the
        // largest array here has 64 bytes, so a shifted or swapped element shows up.
        for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(i * 7 + 1);
        Bytes expected(buffer, buffer + size);
        Inode n = node_of(c.cdtype, c.type, c.length, mkvshape(c.count));
        // The buffer is taken over as it is, not copied.
        store_value_from_pointer(buffer, n);
        EXPECT_EQ(get_valuep(n), buffer);
        EXPECT_EQ(copied(n, size, size + 16), expected);
        Inode twin = node_of(c.cdtype, c.type, c.length, mkvshape(c.count));
        node_copy_value(n, twin);
        EXPECT_NE(get_valuep(twin), buffer);
        EXPECT_EQ(copied(twin, size, size + 16), expected);
        std::free(buffer);  // the caller's buffer stays the caller's
        // The node's pointer dangles by now, so this call may drop the record but must not release
        // the block again. The twin is read afterwards to prove that it shares nothing with the
        // buffer.
        free_valuep(n);
        EXPECT_EQ(copied(twin, size, size + 16), expected);
    }
}

// No value is stored in these nodes, so a copy that looked for a record before working out the
// size would panic instead of writing nothing.
TEST_F(ValueCopy, ZeroSizeValuesHaveNoRecord)
{
    Bytes unused(8, 0);
    struct Case {
        const char *what;
        Inode node;
    };
    // A size of zero can come from the length or the shape: 4 elements of length 0 make 0 bytes,
    // and a 3 by 0 array has 0 elements.
    const std::vector<Case> cases = {
        {"CHARACTER of length 0", node_of(10, 3, 0)},
        {"CHARACTER(KIND=UCS_4) of length 0", node_of(23, 3, 0)},
        {"array of no elements", node_of(3, 1, 0, mkvshape(0))},
        {"CHARACTER*0 array", node_of(10, 3, 0, mkvshape(4))},
        {"array with an empty dimension", node_of(5, 2, 0, mkshape(Shape_record{2, {3, 0}}))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(copied(c.node, 0, 16), Bytes{});
        Inode to = node_of(tree_node(c.node)->cdtype, tree_node(c.node)->type,
                           tree_node(c.node)->length, tree_node(c.node)->shape);
        node_copy_value(c.node, to);
        EXPECT_EQ(value_exists(to), 0);
        if (tree_node(c.node)->rank == 0) {
            store_value_from_pointer(unused.data(), to);
            EXPECT_EQ(value_exists(to), 0);
        }
    }
}

// The buffer is not refilled between the steps, so what an earlier step wrote serves as the guard
// for the next one.
TEST_F(ValueCopy, Broadcast)
{
    Inode n = node_of(2, 1);
    store_iscalar(n, 5);
    Bytes b(8, 0xEE);
    // A count of zero or below writes nothing.
    broadcast_copy(n, 0, b.data());
    broadcast_copy(n, -4, b.data());
    EXPECT_EQ(b, Bytes(8, 0xEE));
    // Three INTEGER(2) elements fill 6 of the 8 bytes.
    broadcast_copy(n, 3, b.data());
    EXPECT_EQ(b, (Bytes{5, 0, 5, 0, 5, 0, 0xEE, 0xEE}));
    Inode h = node_of(17, 2);
    store_hscalar(h, -2.0f);
    // Two halves of -2.0 (C000) replace the first 4 bytes and leave the third 5 in place.
    broadcast_copy(h, 2, b.data());
    EXPECT_EQ(b, (Bytes{0x00, 0xC0, 0x00, 0xC0, 5, 0, 0xEE, 0xEE}));
    Inode s = node_of(10, 3, 3);
    store_valuep_borrowed(s, const_cast<char *>("abc"));
    Bytes t(7, '.');
    // Copies follow each other without padding or terminator: 2 * 3 = 6 of the 7 bytes.
    broadcast_copy(s, 2, t.data());
    EXPECT_EQ(std::string(t.begin(), t.end()), "abcabc.");
}

TEST_F(ValueCopy, PointerAndAllocatableResultsCopyAsNull)
{
    for (uint32_t bit : {3u, 4u}) {
        Inode from = node_of(15, 2);
        store_ddscalar(from, 1.0, 0.0);
        // Either bit must make the copy disregard the stored 1.0.
        tree_node(from)->flags = NODE_FLAG_CONSTANT | (1u << bit);
        Inode to = node_of(15, 2);
        node_copy_value(from, to);
        // The target does get a record, since the getters panic without one. Its payload reads as
        // zero both as an integer and as a pointer.
        EXPECT_EQ(get_iscalar(to), 0);
        EXPECT_EQ(get_valuep(to), nullptr);
    }
}

// The 64-bit pattern is reinterpreted, not converted: 0x3F800000 becomes the single 1.0. The
// target's cdtype decides how many low bits count, and a double-double takes the pattern as hi
// with lo set to zero.
TEST_F(ValueCopy, BozBitsBecomeRealValues)
{
    struct Case {
        const char *what;
        uint64_t boz;
        uint32_t cdtype;
        std::function<void(Inode)> check;
    };
    const std::vector<Case> cases = {
        {"single", 0x3F800000, 4, [](Inode n) { EXPECT_EQ(get_fscalar(n), 1.0f); }},
        {"single from the low 32 bits", 0xFFFFFFFF3F800000u, 4,
         [](Inode n) { EXPECT_EQ(get_fscalar(n), 1.0f); }},
        {"half", 0x3C00, 17, [](Inode n) { EXPECT_EQ(get_hscalar(n), 1.0f); }},
        {"double", std::bit_cast<uint64_t>(1.0), 5, [](Inode n) { EXPECT_EQ(get_dscalar(n), 1.0); }},
        {"double-double zero", 0, 15,
         [](Inode n) {
             // Compared as bits, because a negative zero would pass a comparison of values.
             EXPECT_EQ(std::bit_cast<uint64_t>(get_ddscalar(n).hi), 0u);
             EXPECT_EQ(std::bit_cast<uint64_t>(get_ddscalar(n).lo), 0u);
         }},
        {"double-double", std::bit_cast<uint64_t>(-3.0), 15,
         [](Inode n) {
             EXPECT_EQ(get_ddscalar(n).hi, -3.0);
             EXPECT_EQ(get_ddscalar(n).lo, 0.0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Inode from = node_of(14, 14);
        store_iscalar(from, int64_t(c.boz));
        Inode to = node_of(c.cdtype, 2);
        node_copy_value(from, to);
        c.check(to);
    }
    Inode from = node_of(14, 14);
    store_iscalar(from, 1);
    // The target's type is the same 2 as in the table, but its cdtype 9 is that of a double
    // complex, for which there is no conversion.
    EXPECT_PANIC(node_copy_value(from, node_of(9, 2)), "Unhandled BOZ->REAL conversion");
}

// Apart from the node_copy_value case, the nodes have no value. The first four messages therefore
// also show that the length or cdtype is checked before any record is looked up.
TEST_F(ValueCopy, InternalErrors)
{
    Bytes b(16, 0);
    EXPECT_PANIC(value_copy(node_of(10, 3, uint32_t(-5)), b.data()),
                 "scalar value-copy on varying length char strings");
    EXPECT_PANIC(store_value_from_pointer(b.data(), node_of(10, 3, uint32_t(-5))),
                 "Char constant array has varying length elts");
    EXPECT_PANIC(value_copy(node_of(19, 0), b.data()), "Copy value unknown data type");
    EXPECT_PANIC(store_value_from_pointer(b.data(), node_of(20, 0)), "Impossible data type");
    // A value is stored first, so that the panic concerns cdtype 11 and not a missing record.
    EXPECT_PANIC(
        {
            Inode n = node_of(11, 0);
            store_iscalar(n, 0);
            node_copy_value(n, node_of(11, 0));
        },
        "node_copy_value - unknown data type for value");
    // The message counts nodes from INODE_BASE, so the expected number is computed from the
    // handle.
    Inode missing = node_of(3, 1);
    EXPECT_PANIC(value_copy(missing, b.data()),
                 "Cannot find value for node " + std::to_string(missing - INODE_BASE));
}

} // namespace
