// The value store: round trips of every representation, half-precision
// bits, bucket growth, freeing and reuse of records, and ownership of
// payload blocks (run under the address sanitizer's leak check too).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "death_test.h"
#include "core/string_table.h"
#include "types/value_store.h"

namespace {

// Nodes whose handles fall into one bucket: the same low 10 bits.
Inode bucket_node(uint32_t bucket, uint32_t k) { return make_inode(bucket + 1024 * k); }

// Every case starts from an empty store.
class ValueStoreTest : public testing::Test {
protected:
    // The tests compare number_of_values with absolute counts, so a record left over from an
    // earlier test would make them fail.
    void SetUp() override { re_init_values_table(); }
};

// Values are compared as bytes, because == would take -0.0 for 0.0 and would never find a NaN
// equal to itself.
template <typename T>
std::vector<unsigned char> bytes_of(const T &v)
{
    std::vector<unsigned char> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// Stores a value, replaces it with one of another representation and stores it again, reading the
// bits back after the first and the last store.
TEST_F(ValueStoreTest, EveryRepresentationReadsBackItsBits)
{
    struct Case {
        const char *what;
        std::function<void(Inode)> store;
        std::function<std::vector<unsigned char>(Inode)> read;
        std::vector<unsigned char> expected;
    };
    // Some of the lambdas below hold this by reference, so it must stay in scope until the loop is
    // done.
    const DDComplex ddc{{1.0, 0x1p-60}, {-3.5, -0x1p-70}};
    // The NaN row expects an integer with the same four bytes, so its low bits 0x123 must survive.
    // The half row expects the unrounded single back, as rounding is left to get_hscalar_bits. The
    // rows named "block of" read through get_valuep, which fixes the layout of the payload block
    // as well.
    const std::vector<Case> cases = {
        {"integer 8", [](Inode n) { store_iscalar(n, INT64_MIN); },
         [](Inode n) { return bytes_of(get_iscalar(n)); }, bytes_of(INT64_MIN)},
        {"integer -1", [](Inode n) { store_iscalar(n, -1); },
         [](Inode n) { return bytes_of(get_iscalar(n)); }, bytes_of(int64_t(-1))},
        {"single", [](Inode n) { store_fscalar(n, -0.0f); },
         [](Inode n) { return bytes_of(get_fscalar(n)); }, bytes_of(-0.0f)},
        {"single NaN", [](Inode n) { store_fscalar(n, std::bit_cast<float>(0x7fc00123u)); },
         [](Inode n) { return bytes_of(get_fscalar(n)); }, bytes_of(0x7fc00123u)},
        {"double", [](Inode n) { store_dscalar(n, 0x1.fffffffffffffp1023); },
         [](Inode n) { return bytes_of(get_dscalar(n)); }, bytes_of(0x1.fffffffffffffp1023)},
        {"half as single", [](Inode n) { store_hscalar(n, 1.0f + 0x1p-11f); },
         [](Inode n) { return bytes_of(get_hscalar(n)); }, bytes_of(1.0f + 0x1p-11f)},
        {"complex", [](Inode n) { store_cscalar(n, Complex{1.5f, -2.25f}); },
         [](Inode n) { return bytes_of(get_cscalar(n)); }, bytes_of(Complex{1.5f, -2.25f})},
        {"half complex", [](Inode n) { store_hcscalar(n, 0x40003c00u); },
         [](Inode n) { return bytes_of(get_hcscalar(n)); }, bytes_of(uint32_t(0x40003c00u))},
        {"double complex", [](Inode n) { store_dcscalar(n, 0.1, -1e300); },
         [](Inode n) { return bytes_of(get_dcscalar(n)); }, bytes_of(DComplex{0.1, -1e300})},
        {"double-double", [](Inode n) { store_ddscalar(n, 1.0, 0x1p-60); },
         [](Inode n) { return bytes_of(get_ddscalar(n)); }, bytes_of(DDReal{1.0, 0x1p-60})},
        {"double-double complex", [&](Inode n) { store_ddcscalar(n, ddc); },
         [](Inode n) { return bytes_of(get_ddcscalar(n)); }, bytes_of(ddc)},
        {"double-double complex (out)", [&](Inode n) { store_ddcscalar(n, ddc); },
         [](Inode n) {
             DDComplex v;
             get_ddcscalar(&v, n);
             return bytes_of(v);
         },
         bytes_of(ddc)},
        {"block of a double-double", [](Inode n) { store_ddscalar(n, 1.0, 0x1p-60); },
         [](Inode n) { return bytes_of(*static_cast<DDReal *>(get_valuep(n))); },
         bytes_of(DDReal{1.0, 0x1p-60})},
        {"block of a double complex", [](Inode n) { store_dcscalar(n, 2.0, 3.0); },
         [](Inode n) { return bytes_of(*static_cast<DComplex *>(get_valuep(n))); },
         bytes_of(DComplex{2.0, 3.0})},
    };
    uint32_t k = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh handle for each case lets the count after the loop show that three stores to one
        // node leave one record.
        Inode n = make_inode(k++);
        c.store(n);
        EXPECT_EQ(c.read(n), c.expected);
        // A second value of another representation for the same node
        // replaces the first; storing the first again brings it back.
        store_ddscalar(n, 7.0, 0.0);
        c.store(n);
        EXPECT_EQ(c.read(n), c.expected);
    }
    EXPECT_EQ(number_of_values(), int32_t(cases.size()));
}

// The store keeps a half as a single. Storing bits widens them, get_hscalar returns the single as
// it is, and get_hscalar_bits rounds it to binary16 on the way out.
TEST_F(ValueStoreTest, HalfScalarsAsBits)
{
    struct Case {
        const char *what;
        std::function<void(Inode)> store;
        float single;
        uint32_t bits;
    };
    // Ties show the rounding rule: 1 + 2^-11 lies between 3c00 and 3c01 and goes to the even 3c00,
    // while 1 + 3 * 2^-11 lies between 3c01 and 3c02 and goes to 3c02. 70000 is beyond the largest
    // half, 65504, so its bits become infinity although the stored single stays 70000.
    const std::vector<Case> cases = {
        {"one from bits", [](Inode n) { store_hscalar_bits(n, 0x3c00); }, 1.0f, 0x3c00},
        {"minus zero from bits", [](Inode n) { store_hscalar_bits(n, 0x8000); }, -0.0f, 0x8000},
        {"upper bits ignored", [](Inode n) { store_hscalar_bits(n, 0xffff3c00u); }, 1.0f, 0x3c00},
        {"largest", [](Inode n) { store_hscalar_bits(n, 0x7bff); }, 65504.0f, 0x7bff},
        {"smallest subnormal", [](Inode n) { store_hscalar_bits(n, 0x0001); }, 0x1p-24f, 0x0001},
        {"infinity", [](Inode n) { store_hscalar_bits(n, 0xfc00); }, -INFINITY, 0xfc00},
        {"tie rounds to even", [](Inode n) { store_hscalar(n, 1.0f + 0x1p-11f); },
         1.0f + 0x1p-11f, 0x3c00},
        {"tie rounds up to even", [](Inode n) { store_hscalar(n, 1.0f + 3 * 0x1p-11f); },
         1.0f + 3 * 0x1p-11f, 0x3c02},
        {"unrounded overflow", [](Inode n) { store_hscalar(n, 70000.0f); }, 70000.0f, 0x7c00},
    };
    uint32_t k = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Inode n = make_inode(k++);
        c.store(n);
        // Compared as bits so that minus zero is told from zero.
        EXPECT_EQ(std::bit_cast<uint32_t>(get_hscalar(n)), std::bit_cast<uint32_t>(c.single));
        EXPECT_EQ(get_hscalar_bits(n), c.bits);
    }
    // Every non-NaN binary16 value survives bits -> store -> bits.
    Inode n = make_inode(100);
    for (uint32_t bits = 0; bits <= 0xffff; ++bits) {
        // Exponent bits all set with a nonzero fraction mark a NaN. The two infinities, 7c00 and
        // fc00, have a zero fraction and stay in the loop.
        if ((bits & 0x7c00) == 0x7c00 && (bits & 0x3ff) != 0) continue;
        store_hscalar_bits(n, bits);
        // ASSERT stops at the first bad pattern instead of reporting up to 65536 of them.
        ASSERT_EQ(get_hscalar_bits(n), bits);
    }
}

TEST_F(ValueStoreTest, OverwriteKeepsOneRecord)
{
    Inode n = make_inode(7);
    store_iscalar(n, 1);
    store_iscalar(n, 2);
    EXPECT_EQ(get_iscalar(n), 2);
    EXPECT_EQ(number_of_values(), 1);
    EXPECT_EQ(value_exists(n), 1);
    // Asking about a node without a value answers 0; unlike the getters, it does not panic.
    EXPECT_EQ(value_exists(make_inode(8)), 0);
}

TEST_F(ValueStoreTest, BucketGrowsPast500Records)
{
    // All these nodes fall into one bucket and go far beyond the 500 records that fill it, so
    // records already stored have to survive the growth.
    const uint32_t count = 1201;
    // The values differ for each k and run from -7 to 3593, so a record found under the wrong node
    // is noticed. Without the cast, the unsigned 0 * 3 - 7 would wrap to 4294967289.
    for (uint32_t k = 0; k < count; ++k) store_iscalar(bucket_node(5, k), int64_t(k) * 3 - 7);
    // A neighbouring bucket is untouched by the growth.
    store_iscalar(make_inode(6), 42);
    for (uint32_t k = 0; k < count; ++k) ASSERT_EQ(get_iscalar(bucket_node(5, k)), int64_t(k) * 3 - 7);
    EXPECT_EQ(get_iscalar(make_inode(6)), 42);
    // The count covers all buckets: 1201 here and one in the neighbour.
    EXPECT_EQ(number_of_values(), int32_t(count) + 1);
}

TEST_F(ValueStoreTest, FreedRecordsAreReusedBeforeTheBucketGrows)
{
    // Fill one bucket exactly, free two records (index 0 among them) and
    // store two new nodes: no record is appended.
    for (uint32_t k = 0; k < 500; ++k) store_iscalar(bucket_node(9, k), k);
    // Record 0 matters because a free list that took index 0 for its end would lose it.
    free_valuep(bucket_node(9, 0));
    free_valuep(bucket_node(9, 250));
    EXPECT_EQ(value_exists(bucket_node(9, 0)), 0);
    // One value is held inline and the other needs a block, so a reused record must serve both
    // kinds.
    store_dscalar(bucket_node(9, 600), 1.5);
    store_ddscalar(bucket_node(9, 601), 2.0, 0x1p-55);
    // 500 - 2 + 2 = 500.
    EXPECT_EQ(number_of_values(), 500);
    EXPECT_EQ(get_dscalar(bucket_node(9, 600)), 1.5);
    EXPECT_EQ(get_ddscalar(bucket_node(9, 601)).lo, 0x1p-55);
    // The records that were not freed must keep their values. 0 and 250 are skipped because their
    // nodes have none now.
    for (uint32_t k = 1; k < 500; ++k) {
        if (k == 250) continue;
        ASSERT_EQ(get_iscalar(bucket_node(9, k)), int64_t(k));
    }
    // The freed node may be stored again.
    store_iscalar(bucket_node(9, 0), -5);
    EXPECT_EQ(get_iscalar(bucket_node(9, 0)), -5);
    // Both freed records are taken by now, so this store raises the count by one.
    EXPECT_EQ(number_of_values(), 501);
}

// Reading or freeing a node without a value panics with the node's number, and a freed node counts
// as one without a value. Freeing twice is therefore an internal error too.
TEST_F(ValueStoreTest, MissingValuesAreInternalErrors)
{
    Inode n = make_inode(77);
    std::string text = "Cannot find value for node 77";
    EXPECT_PANIC(get_iscalar(n), text);
    EXPECT_PANIC(get_ddscalar(n), text);
    EXPECT_PANIC(get_valuep(n), text);
    EXPECT_PANIC(free_valuep(n), text);
    EXPECT_PANIC(
        {
            store_iscalar(n, 1);
            free_valuep(n);
            get_iscalar(n);
        },
        text);
}

// Under the address sanitizer every case below would report a leak, a
// double free, a free of memory not from malloc or a use after free if the
// store released the wrong blocks.
TEST_F(ValueStoreTest, PayloadOwnership)
{
    struct Case {
        const char *what;
        std::function<void()> run;
    };
    // This memory is not from malloc, so releasing it would be reported at once. It is static so
    // that the lambdas can name it without a capture.
    static char stack_text[] = "borrowed";
    const std::vector<Case> cases = {
        {"overwriting blocks the store allocated",
         [] {
             Inode n = make_inode(1);
             // The first three values need blocks of different sizes and the last is held inline,
             // so none of the replaced blocks may be lost.
             store_ddscalar(n, 1.0, 2.0);
             store_dcscalar(n, 3.0, 4.0);
             store_ddcscalar(n, DDComplex{{1, 0}, {2, 0}});
             store_iscalar(n, 9);
             EXPECT_EQ(get_iscalar(n), 9);
         }},
        {"overwriting a block handed over",
         [] {
             Inode n = make_inode(2);
             // store_valuep hands the block over to the store, so the case itself frees nothing.
             store_valuep(n, malloc90(64));
             store_valuep(n, malloc90(32));
             store_fscalar(n, 1.0f);
             EXPECT_EQ(get_fscalar(n), 1.0f);
         }},
        {"storing a node's own block again",
         [] {
             Inode n = make_inode(3);
             void *p = malloc90(16);
             std::memset(p, 0x5a, 16);
             store_valuep(n, p);
             // The old and the new payload are the same block. A store that released the old one
             // first would keep a dangling pointer, and reading the last of the 16 bytes would
             // show it.
             store_valuep(n, get_valuep(n));
             EXPECT_EQ(static_cast<unsigned char *>(get_valuep(n))[15], 0x5a);
             free_valuep(n);
         }},
        {"a block shared by two nodes lives until both let go",
         [] {
             Inode a = make_inode(4), b = make_inode(5);
             void *p = malloc90(8);
             std::memset(p, 1, 8);
             store_valuep(a, p);
             store_valuep(b, get_valuep(a));
             // The first free must not release the block, because b still holds it. The integer
             // stored over b then ends the last use.
             free_valuep(a);
             EXPECT_EQ(static_cast<unsigned char *>(get_valuep(b))[7], 1);
             store_iscalar(b, 0);
         }},
        {"borrowed texts are never released",
         [] {
             Inode a = make_inode(6), b = make_inode(7);
             store_valuep_borrowed(a, stack_text);
             // This text belongs to the string table, so neither freeing a node nor storing over
             // it may release it.
             store_valuep_borrowed(b, const_cast<char *>(strptr_to_charp(mkstring("bind_name"))));
             free_valuep(a);
             store_iscalar(b, 1);
             EXPECT_STREQ(stack_text, "borrowed");
         }},
        {"null payloads",
         [] {
             Inode n = make_inode(8);
             // A null payload still makes a record: get_valuep returns null instead of panicking,
             // and free_valuep has to cope with it.
             store_valuep(n, nullptr);
             EXPECT_EQ(get_valuep(n), nullptr);
             free_valuep(n);
         }},
        {"emptying the table",
         [] {
             store_ddscalar(make_inode(9), 1.0, 0.0);
             store_valuep(make_inode(10), malloc90(100));
             // Both nodes still hold blocks here, so emptying the table must not leak them. A
             // handle used before can be stored to again afterwards.
             re_init_values_table();
             EXPECT_EQ(number_of_values(), 0);
             EXPECT_EQ(value_exists(make_inode(9)), 0);
             store_iscalar(make_inode(9), 3);
             EXPECT_EQ(get_iscalar(make_inode(9)), 3);
         }},
    };
    // The string table must be set up before a case calls mkstring.
    inistr_();
    // The table is not emptied between cases, so each case uses node numbers of its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
    }
}

// A block stays valid until free_valuep releases it: every pointer read
// from the store below is read again after the store has moved on, which
// the address sanitizer reports as a use after free if the store released
// the block early.  Code that reads an operand's block and then stores the
// result over the same node relies on this.
TEST_F(ValueStoreTest, BlocksStayValidUntilFreed)
{
    struct Case {
        const char *what;
        std::function<void()> run;
    };
    inistr_();
    const std::vector<Case> cases = {
        {"a store-allocated block, after an inline store over it",
         [] {
             Inode n = make_inode(21);
             store_ddscalar(n, 1.5, 0x1p-60);
             // The pointer is taken before the integer replaces the value, and the block must stay
             // readable though the node no longer refers to it.
             const DDReal *p = static_cast<const DDReal *>(get_valuep(n));
             store_iscalar(n, 7);
             EXPECT_EQ(p->hi, 1.5);
             EXPECT_EQ(p->lo, 0x1p-60);
         }},
        {"a block handed over, after another store_valuep",
         [] {
             Inode n = make_inode(22);
             char *a = static_cast<char *>(malloc90(4));
             // Four bytes include the terminator, which the string comparison below needs.
             std::memcpy(a, "abc", 4);
             store_valuep(n, a);
             char *seen = static_cast<char *>(get_valuep(n));
             store_valuep(n, malloc90(8));
             EXPECT_STREQ(seen, "abc");
         }},
        {"after the node is used again for a new value",
         [] {
             Inode n = make_inode(23);
             store_dcscalar(n, 2.0, -3.0);
             const DComplex *p = static_cast<const DComplex *>(get_valuep(n));
             // A neighbour in the bucket frees its record, which the next
             // new record of the bucket takes over.
             store_iscalar(make_inode(23 + 1024), 1);
             // 23, 23 + 1024 and 23 + 2048 share their low 10 bits and so their bucket. Reusing
             // the neighbour's record must not touch the block that p points to.
             free_valuep(make_inode(23 + 1024));
             store_iscalar(make_inode(23 + 2048), 2);
             store_dcscalar(n, 4.0, 5.0);
             // The second complex value must go into a new block: writing it into the old one
             // would make p read 4.0.
             EXPECT_EQ(p->re, 2.0);
             EXPECT_EQ(get_dcscalar(n).re, 4.0);
         }},
        {"after re_init_values_table",
         [] {
             Inode n = make_inode(24);
             store_ddcscalar(n, DDComplex{{1, 0}, {2, 0}});
             const DDComplex *p = static_cast<const DDComplex *>(get_valuep(n));
             // Emptying the table forgets the records, yet a block read from it earlier must
             // remain valid.
             re_init_values_table();
             EXPECT_EQ(p->im.hi, 2.0);
         }},
        {"a string-table text stored, stored over and freed",
         [] {
             Inode a = make_inode(25), b = make_inode(26);
             char *text = const_cast<char *>(strptr_to_charp(mkstring("c_binding_name")));
             // Unlike the borrowed case above, the text goes through the owning call, twice for
             // one node and once for another. The store itself must recognise that the block is
             // not its to release.
             store_valuep(a, text);
             store_valuep(a, text);
             store_valuep(b, text);
             store_iscalar(b, 1);
             free_valuep(a);
             EXPECT_STREQ(strptr_to_charp(mkstring("c_binding_name")), "c_binding_name");
         }},
        {"a shared block, freed through one node, read through the other",
         [] {
             Inode a = make_inode(27), b = make_inode(28);
             char *p = static_cast<char *>(malloc90(2));
             p[0] = 'x', p[1] = 0;
             store_valuep(a, p);
             // b receives the raw pointer instead of one read from a, so sharing has to be
             // recognised by the address alone.
             store_valuep(b, p);
             free_valuep(a);
             EXPECT_STREQ(static_cast<char *>(get_valuep(b)), "x");
             free_valuep(b);  // the last holder: released here
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
    }
}

} // namespace
