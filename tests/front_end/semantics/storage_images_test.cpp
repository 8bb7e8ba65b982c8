// Storage images of COMMON blocks and of default-initialised objects, and
// constant values written in the form of a target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "semantics/storage_images.h"
#include "semantics_fixture.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace semantics_fixture;
using Bytes = std::vector<uint8_t>;

// Copies the object representation, so an expected image built with it has the byte order and
// floating-point format of the host.
template <typename T> Bytes bytes_of(const std::vector<T> &v)
{
    Bytes b(v.size() * sizeof(T));
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// Builds COMMON blocks by hand for maybe_initialise_common. The image holds one byte per byte of
// the block and init_mask one bit per byte. Blocks made through block() are recorded in blocks,
// and their image and mask are freed at the end of the test.
class Storage_images : public Semantics {
protected:
    std::vector<Symbol_cell *> cells;
    std::vector<Symbol *> blocks;
    void TearDown() override
    {
        for (Symbol *b : blocks) {
            // A block that never got an image needs no test here, since std::free accepts null.
            std::free(b->common.image);
            std::free(b->common.init_mask);
        }
        // The vector owns the cells, so the next links of a member list need not be followed.
        for (Symbol_cell *c : cells) delete c;
        Semantics::TearDown();
    }
    // A constant node of a cdtype, type class, length word and shape.
    static Inode constant(uint32_t cdtype, uint32_t type, uint32_t length = 0, Shapeptr shape = 0)
    {
        Inode n = PT_create(N_INTEGER_LITERAL, 0);
        // The rank is taken from the shape only when there is one; shape 0 means a scalar of rank
        // 0. The value is left to the caller to store.
        SET_TYPE_INFO(n, cdtype, type, 0, length, shape ? uint32_t(rank_from_shape(shape)) : 0);
        tree_node(n)->shape = shape;
        tree_node(n)->flags = NODE_FLAG_CONSTANT;
        return n;
    }
    static Inode integer(int64_t v, uint32_t cdtype = CD_INTEGER4)
    {
        Inode n = constant(cdtype, DT_INTEGER);
        store_iscalar(n, v);
        return n;
    }
    static Inode text(const char *t)
    {
        // The length leaves out the terminating zero. Callers pass string literals, whose storage
        // lasts for the whole program, so the node may keep the pointer.
        Inode n = constant(CD_CHARACTER, DT_CHARACTER, uint32_t(std::strlen(t)));
        store_valuep_borrowed(n, const_cast<char *>(t));
        return n;
    }
    // An array of explicit shape 1:n.
    static arrayinfo *vector_of(Symbol *s, int64_t n)
    {
        arrayinfo *ai = array_spec(s, 1, SHAPE_EXPLICIT);
        ai->dims[0].lower = 1;
        ai->dims[0].upper = n;
        // With a lower bound of 1 the element count equals the upper bound, so n = 0 describes an
        // array without elements.
        ai->size = n;
        return ai;
    }
    Symbol *block(const std::string &name, int64_t size, const std::vector<Symbol *> &members)
    {
        Symbol *b = symbol_fixtures::sym(name, S_COMMON, current_scope);
        b->common.size = size;
        // The variable at points to the link to be filled next, first the head in the block and
        // then the next field of the last cell. Members therefore keep the order given, and the
        // first one needs no special case.
        Symbol_cell **at = &b->common.members;
        for (Symbol *m : members) {
            auto *c = new Symbol_cell{m, nullptr};
            cells.push_back(c);
            *at = c;
            at = &c->next;
            m->target = b;
        }
        blocks.push_back(b);
        return b;
    }
    // The default flags mark the member as initialised without an init node. Tests that give it a
    // value in var.init add ATTR_HAS_INIT_NODE.
    static Symbol *member(const std::string &name, uint32_t type, uint32_t cdtype, int64_t offset,
                          uint32_t flags = ATTR_INITIALISED)
    {
        Symbol *m = entity(name, S_VARIABLE, type, cdtype);
        m->var.common_offset = offset;
        m->flags = flags;
        return m;
    }
    // The block must already have an image, as the pointer is read without a test.
    static Bytes image(const Symbol *b)
    {
        return Bytes(b->common.image, b->common.image + b->common.size);
    }
    // The mask as one character per byte of the block, "1" where marked.
    static std::string marks(const Symbol *b)
    {
        std::string s;
        // Bits are counted from the low end of each mask byte: byte 10 of the block is bit 2 of
        // init_mask[1], and a mask byte of 0x0F prints as "11110000".
        for (int64_t q = 0; q < b->common.size; ++q) s += (b->common.init_mask[q / 8] >> (q % 8)) & 1 ? '1' : '0';
        return s;
    }
};

TEST_F(Storage_images, BlockWithoutInitialisedMembersOrForced)
{
    Symbol *a = member("a", DT_INTEGER, CD_INTEGER4, 0, 0);
    Symbol *b = block("b", 12, {a});
    // The second argument forces an image. With 0 and no initialised member, both pointers stay
    // null.
    maybe_initialise_common(b, 0);
    EXPECT_EQ(b->common.image, nullptr);
    EXPECT_EQ(b->common.init_mask, nullptr);
    maybe_initialise_common(b, 1);
    // An assertion that stops the test is needed here, because image() and marks() read through
    // these pointers.
    ASSERT_NE(b->common.image, nullptr);
    EXPECT_EQ(image(b), Bytes(12, 0));
    EXPECT_EQ(marks(b), std::string(12, '0'));
    // Built once: a later call with an initialised member changes nothing.
    a->flags = ATTR_INITIALISED | ATTR_HAS_INIT_NODE;
    a->var.init = integer(5);
    // Both the address and the contents are compared afterwards. A rebuilt image would show the 5
    // in byte 0.
    uint8_t *first = b->common.image;
    maybe_initialise_common(b, 1);
    EXPECT_EQ(b->common.image, first);
    EXPECT_EQ(image(b), Bytes(12, 0));
    // A block without members is forced to an image as well.
    Symbol *empty = block("e", 3, {});
    maybe_initialise_common(empty, 0);
    EXPECT_EQ(empty->common.image, nullptr);
    maybe_initialise_common(empty, 1);
    EXPECT_EQ(image(empty), Bytes(3, 0));
}

TEST_F(Storage_images, InitialValuesInTheMembersForm)
{
    // CHARACTER(LEN=4) :: c = 'ab'; REAL(8) :: r(5) = 1 (an INTEGER);
    // INTEGER(2) :: k = 3, EQUIVALENCEd and so left to its group; and
    // CHARACTER(LEN=n) with n a constant expression of value 3.
    Symbol *c = member("c", DT_CHARACTER, CD_CHARACTER, 0, ATTR_INITIALISED | ATTR_HAS_INIT_NODE);
    // The value has two characters, so the other two bytes of the member are filled with blanks,
    // and these count as initialised.
    c->len = 4;
    c->var.init = text("ab");
    Symbol *r = member("r", DT_REAL, CD_REAL8, 8, ATTR_INITIALISED | ATTR_HAS_INIT_NODE);
    // The scalar 1 is converted to REAL(8) and repeated for the five elements, filling bytes 8 to
    // 47.
    vector_of(r, 5);
    r->var.init = integer(1);
    Symbol *k = member("k", DT_INTEGER, CD_INTEGER2, 48,
                       ATTR_INITIALISED | ATTR_HAS_INIT_NODE | ATTR_EQUIVALENCE);
    k->var.init = integer(3, CD_INTEGER2);
    Symbol *t = member("t", DT_CHARACTER, CD_CHARACTER, 50, ATTR_INITIALISED | ATTR_HAS_INIT_NODE);
    // A negative len holds the negated index of the node with the length expression. Here it
    // evaluates to 3, so "wxyz" is cut to "wxy".
    t->len = -int32_t(integer(3));
    t->var.init = text("wxyz");
    Symbol *b = block("b", 56, {c, r, k, t});
    maybe_initialise_common(b, 0);
    // Bytes 0 to 3 are c, 8 to 47 are r and 50 to 52 are t. The gap at 4 to 7, k at 48 and 49 and
    // the tail from 53 stay zero and unmarked.
    Bytes expected(56, 0);
    std::memcpy(expected.data(), "ab  ", 4);
    Bytes ones = bytes_of(std::vector<double>(5, 1.0));
    std::copy(ones.begin(), ones.end(), expected.begin() + 8);
    std::memcpy(expected.data() + 50, "wxy", 3);
    EXPECT_EQ(image(b), expected);
    EXPECT_EQ(marks(b), std::string(4, '1') + std::string(4, '0') + std::string(40, '1') + "00" + "111" +
                            "000");
}

TEST_F(Storage_images, DataInitialisedElementsOnly)
{
    // INTEGER :: d(5) with DATA d(2), d(4) / 7, -1 /.
    Symbol *d = member("d", DT_INTEGER, CD_INTEGER4, 4);
    vector_of(d, 5);
    // The odd-numbered elements hold filler that DATA did not give. It must not reach the image,
    // which shows that the copy follows the mask.
    std::vector<int32_t> values{0x11111111, 7, 0x22222222, -1, 0x33333333};
    // The mask is relative to the member: bits 4 to 7 of its first byte are d(2), and the same
    // bits of its second byte are d(4). As d starts at byte 4 of the block, these become block
    // bytes 8 to 11 and 16 to 19.
    Bytes data = bytes_of(values), mask{0xF0, 0xF0, 0x00};
    // The symbol points into local vectors, which must live until the image has been built.
    // TearDown does not free them.
    d->var.data_image = data.data();
    d->var.data_mask = mask.data();
    // A member initialised but with nothing given by DATA marks nothing.
    Symbol *e = member("e", DT_INTEGER, CD_INTEGER4, 0);
    Symbol *b = block("b", 24, {e, d});
    maybe_initialise_common(b, 0);
    Bytes expected(24, 0);
    std::memcpy(expected.data() + 8, &values[1], 4);
    std::memcpy(expected.data() + 16, &values[3], 4);
    EXPECT_EQ(image(b), expected);
    EXPECT_EQ(marks(b), "000000001111000011110000");
}

// The bytes of a member are counted in 64 bits: REAL(8) :: big(2**28) is
// 2**31 bytes, not the negative count a 32-bit product gives.
TEST_F(Storage_images, MemberByteCountBeyond32Bits)
{
    Symbol *big = member("big", DT_REAL, CD_REAL8, 0);
    vector_of(big, int64_t(1) << 28);
    EXPECT_EQ(common_member_bytes(big), int64_t(1) << 31);
    // Eight times 2**29 + 1 is 2**32 + 8. A 32-bit product would give 8, a believable size, so a
    // check for negative counts alone would miss it.
    vector_of(big, (int64_t(1) << 29) + 1);
    EXPECT_EQ(common_member_bytes(big), (int64_t(1) << 32) + 8);
    Symbol *s = member("s", DT_INTEGER, CD_INTEGER2, 0);
    EXPECT_EQ(common_member_bytes(s), 2);
}

// A member that an information file places beyond its block is left out
// of the image instead of being written past its end.
TEST_F(Storage_images, MemberOutsideItsBlockIsLeftOut)
{
    Symbol *in = member("in", DT_INTEGER, CD_INTEGER4, 0, ATTR_INITIALISED | ATTR_HAS_INIT_NODE);
    in->var.init = integer(9);
    // This member starts inside the block of 8 bytes but would end at byte 10. It is dropped
    // whole, so bytes 6 and 7 stay zero and unmarked too.
    Symbol *past = member("past", DT_INTEGER, CD_INTEGER4, 6, ATTR_INITIALISED | ATTR_HAS_INIT_NODE);
    past->var.init = integer(-1);
    // The low 32 bits of this offset are zero. Were it cut to 32 bits, the member would land on
    // the first one and replace the 9 with -1.
    Symbol *far = member("far", DT_INTEGER, CD_INTEGER4, int64_t(1) << 62, ATTR_INITIALISED | ATTR_HAS_INIT_NODE);
    far->var.init = integer(-1);
    Symbol *b = block("b", 8, {in, past, far});
    maybe_initialise_common(b, 0);
    EXPECT_EQ(image(b), (Bytes{9, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(marks(b), "11110000");
}

TEST_F(Storage_images, ValuesInTheTargetsForm)
{
    // One conversion by get_whole_value_into. In elements, -1 passes no array information, while 0
    // passes an array without elements, for which nothing may be written. The field expected lists
    // only the bytes that are written.
    struct Case {
        const char *what;
        Inode value;
        uint32_t cdtype;
        int32_t length;
        int64_t elements;  // -1: a scalar target
        int64_t element_size;
        Bytes expected;
    };
    std::vector<int32_t> ints{1, -2, 3};
    Inode array = constant(CD_INTEGER4, DT_INTEGER, 0, mkvshape(3));
    // The node is given the vector's own storage, so ints must outlive the loop below.
    store_valuep_borrowed(array, ints.data());
    Symbol *holder = entity("holder");
    // Array information is made afresh for each array case and hung on holder, from which the loop
    // releases it.
    auto target = [&](int64_t n) { return n < 0 ? nullptr : vector_of(holder, n); };
    // In the first case -2 narrows to 0xFFFE, stored low byte first as FE FF.
    const std::vector<Case> cases = {
        {"INTEGER array into INTEGER(2)", array, CD_INTEGER2, 0, 3, 2, {1, 0, 0xFE, 0xFF, 3, 0}},
        {"INTEGER array as it is", array, CD_INTEGER4, 0, 3, 4, bytes_of(ints)},
        // Without array information the value's own elements are written.
        {"INTEGER array into INTEGER(8), no array information", array, CD_INTEGER8, 0, -1, 8,
         bytes_of(std::vector<int64_t>{1, -2, 3})},
        {"INTEGER scalar into three INTEGER", integer(-3), CD_INTEGER4, 0, 3, 4,
         bytes_of(std::vector<int32_t>(3, -3))},
        {"INTEGER scalar into two REAL(4)", integer(2), CD_REAL4, 0, 2, 4, bytes_of(std::vector<float>(2, 2.0f))},
        {"INTEGER scalar into REAL(8)", integer(-1), CD_REAL8, 0, -1, 8, bytes_of(std::vector<double>{-1.0})},
        {"INTEGER(8) scalar into INTEGER(1)", integer(5, CD_INTEGER8), CD_INTEGER1, 0, -1, 1, {5}},
        {"CHARACTER scalar into three of length 2", text("q"), CD_CHARACTER, 2, 3, 2,
         {'q', ' ', 'q', ' ', 'q', ' '}},
        {"CHARACTER scalar cut", text("abc"), CD_CHARACTER, 2, -1, 2, {'a', 'b'}},
        {"CHARACTER array target of no elements", text("abc"), CD_CHARACTER, 3, 0, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer is longer than the largest result, 24 bytes, and filled with 0xEE. As
        // expected is padded in the same way, a write past the end of the value fails the
        // comparison.
        Bytes out(32, 0xEE);
        get_whole_value_into(c.value, out.data(), c.cdtype, c.length, target(c.elements), c.element_size);
        Bytes expected = c.expected;
        expected.resize(32, 0xEE);
        EXPECT_EQ(out, expected);
        free_ai(holder->ai);
        // A scalar case does not set ai again. Without this reset its turn would hand the array
        // information of an earlier case to free_ai a second time.
        holder->ai = nullptr;
    }
}

// Lays out two derived types by hand for maybe_default_init_value, which works on buffers of the
// caller instead of a block. In TYPE(outer), h takes bytes 0 and 1, bytes 2 and 3 are padding, and
// p(1) and p(2) start at bytes 4 and 12.
class Default_images : public Storage_images {
protected:
    Symbol *pair = nullptr;  // TYPE pair: INTEGER :: i = 1, INTEGER :: j (no default)
    Symbol *outer = nullptr; // TYPE outer: INTEGER(2) :: h = 258, TYPE(pair) :: p(2)
    Symbol *x = nullptr;
    void SetUp() override
    {
        Storage_images::SetUp();
        pair = derived_type("pair");
        pair->dt.type_size = 8;
        pair->dt.type_flags = TF_DEFAULT_INIT;
        Symbol *i = component(pair, "i", DT_INTEGER);
        i->comp.default_init = integer(1);
        Symbol *j = component(pair, "j", DT_INTEGER);
        j->comp.comp_offset = 4;
        outer = derived_type("outer");
        outer->dt.type_size = 20;
        outer->dt.type_flags = TF_DEFAULT_INIT;
        Symbol *h = component(outer, "h", DT_INTEGER, 0, 0, CD_INTEGER2);
        // 258 is 0x0102, so both bytes are nonzero and differ; a lost or swapped byte would show.
        h->comp.default_init = integer(258, CD_INTEGER2);
        // This component has no default of its own. Its initial bytes come from TYPE(pair), once
        // for each of the two elements.
        Symbol *p = component(outer, "p", handle(pair));
        p->comp.comp_offset = 4;
        vector_of(p, 2);
        x = entity("x", S_VARIABLE, handle(outer), handle(outer));
    }
    // Hides the inherited marks(), which takes its length from a block. A bare mask has no length
    // in bits, so the caller gives the number of bytes covered.
    static std::string marks(const Bytes &mask, int64_t n)
    {
        std::string s;
        for (int64_t q = 0; q < n; ++q) s += (mask[q / 8] >> (q % 8)) & 1 ? '1' : '0';
        return s;
    }
};

TEST_F(Default_images, NestedComponentsOfEachObject)
{
    // Two objects of 20 bytes from byte 4 end at byte 44, leaving four untouched bytes on each
    // side to reveal a write outside them. Six mask bytes cover all 48.
    Bytes image(48, 0), explicit_mask(6, 0), default_mask(6, 0);
    // Two objects of TYPE(outer) from byte 4.
    EXPECT_EQ(maybe_default_init_value(x, image.data(), explicit_mask.data(), default_mask.data(), 4, outer, 2), 1);
    Bytes expected(48, 0);
    for (int o : {4, 24}) {
        expected[o] = 2, expected[o + 1] = 1;  // h = 258
        expected[o + 4] = 1;                   // p(1)%i
        expected[o + 12] = 1;                  // p(2)%i
    }
    EXPECT_EQ(image, expected);
    // All four bytes of each i are marked although three of them are zero, while the padding and
    // each j stay unmarked. The mask thus tells a default of zero from no default.
    std::string one = "1100" "1111" "0000" "1111" "0000";
    EXPECT_EQ(marks(default_mask, 48), "0000" + one + one + "0000");
    // Defaults are recorded in their own mask, which keeps them apart from explicit values.
    EXPECT_EQ(marks(explicit_mask, 48), std::string(48, '0'));
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Default_images, EquivalencedDefaultsAgreeOrConflict)
{
    // A second object over the same bytes: TYPE(pair) at byte 8 of the first
    // TYPE(outer) is p(1), whose default i = 1 agrees.
    Bytes image(20, 0), explicit_mask(3, 0), default_mask(3, 0);
    ASSERT_EQ(maybe_default_init_value(x, image.data(), explicit_mask.data(), default_mask.data(), 0, outer, 1), 1);
    Symbol *y = entity("y", S_VARIABLE, handle(pair), handle(pair));
    // At offset 4 the i of y covers bytes 4 to 7, which already hold 1 from p(1)%i. Equal bytes
    // are accepted without a message, and j has no default to compare.
    EXPECT_EQ(maybe_default_init_value(y, image.data(), explicit_mask.data(), default_mask.data(), 4, pair, 1), 1);
    EXPECT_TRUE(numbers().empty());
    // TYPE(pair) over h (bytes 0 to 3): i = 1 sets byte 0 to 1, where h put 2.
    Symbol *z = entity("z", S_VARIABLE, handle(pair), handle(pair));
    EXPECT_EQ(maybe_default_init_value(z, image.data(), explicit_mask.data(), default_mask.data(), 0, pair, 1), 0);
    // Stops the test unless exactly one message was recorded, since recorded()[0] is read next.
    ASSERT_EQ(numbers(), std::vector<int>{4899});
    Symbol *i = pair->dt.first_component;
    // The message arguments are the symbol addresses of the component and then of the object whose
    // default conflicts.
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{uint64_t(i), uint64_t(z)}));
    EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
    // The default stored first stays in place after a conflict.
    EXPECT_EQ(image[0], 2);
}

TEST_F(Default_images, ExplicitInitialisationWins)
{
    // Byte 0 and 1 initialised explicitly (to 0x55): h's default leaves them.
    Bytes image(20, 0), explicit_mask(3, 0), default_mask(3, 0);
    image[0] = image[1] = 0x55;
    // Bits 0 and 1 mark the two bytes of h as explicit. Their 0x55 differs from the default bytes
    // 2 and 1, yet the call returns 1, because a difference from an explicit value is no conflict.
    explicit_mask[0] = 0x03;
    EXPECT_EQ(maybe_default_init_value(x, image.data(), explicit_mask.data(), default_mask.data(), 0, outer, 1), 1);
    EXPECT_EQ(image[0], 0x55);
    EXPECT_EQ(image[1], 0x55);
    EXPECT_EQ(image[4], 1);
    // The bytes of h are missing from the default mask because the default was not stored there;
    // both i components are still filled in and marked.
    EXPECT_EQ(marks(default_mask, 20), "0000" "1111" "0000" "1111" "0000");
    EXPECT_EQ(explicit_mask[0], 0x03);
}

} // namespace
