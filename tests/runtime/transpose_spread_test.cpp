// TRANSPOSE against the element-by-element definition for element sizes
// that take the byte, 32-bit and 64-bit copies, shapes that cross their
// tiles, and strides that are not the contiguous ones (or not multiples of
// 4); SPREAD's listed cases.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

struct Shape {
    int64_t rows, cols;
};

// Source elements at a + b * cols... in a buffer spaced by the strides,
// every byte distinct enough to show a misplaced one.
void check_transpose(int64_t rows, int64_t cols, int64_t size, int64_t s1, int64_t s2, int64_t d1, int64_t d2)
{
    const std::string where = std::to_string(rows) + "x" + std::to_string(cols) + " size " + std::to_string(size) +
                              " strides " + std::to_string(s1) + "," + std::to_string(s2) + "," +
                              std::to_string(d1) + "," + std::to_string(d2);
    std::vector<unsigned char> source(size_t((rows - 1) * s1 + (cols - 1) * s2 + size), 0);
    std::mt19937 rng(unsigned(rows * 131 + cols * 7 + size));
    for (unsigned char &c : source) c = (unsigned char)rng();
    const size_t result_bytes = size_t((cols - 1) * d1 + (rows - 1) * d2 + size);
    std::vector<unsigned char> result(result_bytes + 16, 0xEE), expected(result_bytes + 16, 0xEE);
    for (int64_t a = 0; a < rows; ++a)
        for (int64_t b = 0; b < cols; ++b)
            std::memcpy(&expected[size_t(b * d1 + a * d2)], &source[size_t(a * s1 + b * s2)], size_t(size));
    __ZUNf90_transpose(source.data(), result.data(), rows, cols, uint64_t(size), s1, s2, d1, d2);
    EXPECT_TRUE(result == expected) << where;
}

TEST(Transpose, AgainstDefinition)
{
    // 1, 3 and 5 bytes: the byte path (3 gives tiles of 341); 4 and 12 the
    // 32-bit path (12 gives tiles of 85); 8, 16 and 40 the 64-bit path (16
    // gives tiles of 64); 48 and 50 the large copies.
    const int64_t sizes[] = {1, 2, 3, 4, 5, 8, 12, 16, 40, 48, 50};
    const Shape shapes[] = {{1, 1}, {1, 37}, {37, 1}, {3, 5}, {65, 70}, {86, 9}, {350, 3}, {2, 343}};
    for (int64_t size : sizes)
        for (Shape s : shapes) {
            // Contiguous, as the dispatcher passes them.
            check_transpose(s.rows, s.cols, size, size, s.rows * size, size, s.cols * size);
            // Every other element of the source, a result with room between
            // its elements: still whole multiples of the element size.
            check_transpose(s.rows, s.cols, size, 2 * size, 2 * s.rows * size, 3 * size, 3 * s.cols * size);
        }
    // Strides not multiples of 4 with elements that are: the byte path.
    check_transpose(40, 30, 8, 9, 9 * 40 + 2, 8, 8 * 30);
    check_transpose(40, 30, 4, 4, 4 * 40, 6, 6 * 30);
    // 300 by 300 of 8 bytes crosses the 256-element tiles both ways.
    check_transpose(300, 300, 8, 8, 2400, 8, 2400);
    check_transpose(257, 513, 4, 4, 257 * 4, 4, 513 * 4);
}

TEST(Transpose, OneRowKeepsItsBytes)
{
    std::vector<uint16_t> row(50), column(50, 0);
    for (int i = 0; i < 50; ++i) row[size_t(i)] = uint16_t(0x1234 + 97 * i);
    __ZUNf90_transpose(row.data(), column.data(), 1, 50, 2, 2, 2, 2, 100);
    EXPECT_TRUE(row == column);
    // Nothing to copy: no element is written.
    uint64_t untouched = 0x1111;
    __ZUNf90_transpose(row.data(), &untouched, 0, 5, 8, 8, 0, 8, 0);
    __ZUNf90_transpose(row.data(), &untouched, 5, 0, 8, 8, 40, 8, 0);
    __ZUNf90_transpose(row.data(), &untouched, 5, 5, 0, 0, 0, 0, 0);
    EXPECT_EQ(untouched, 0x1111u);
}

TEST(Spread, BlocksCopiedInTurn)
{
    for (uint64_t block : {1u, 3u, 4u, 8u, 24u}) {
        const int64_t nblocks = 3, ncopies = 4;
        std::vector<unsigned char> source(block * nblocks);
        for (size_t i = 0; i < source.size(); ++i) source[i] = (unsigned char)(i * 37 + 1);
        std::vector<unsigned char> result(block * nblocks * ncopies + 8, 0xEE), expected = result;
        for (int64_t j = 0; j < nblocks; ++j)
            for (int64_t c = 0; c < ncopies; ++c)
                std::memcpy(&expected[(j * ncopies + c) * block], &source[j * block], block);
        __ZUNf90_aspread(source.data(), result.data(), block, ncopies, nblocks);
        EXPECT_TRUE(result == expected) << block;
    }
    // The whole source as one block (DIM one more than the rank).
    const int32_t whole[3] = {1, 2, 3};
    int32_t copies[9] = {};
    __ZUNf90_aspread(whole, copies, sizeof whole, 3, 1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(copies[i], whole[i % 3]);
    // No copies, no blocks: nothing written.
    int32_t untouched = 77;
    __ZUNf90_aspread(whole, &untouched, 4, 0, 3);
    __ZUNf90_aspread(whole, &untouched, 4, -1, 3);
    __ZUNf90_aspread(whole, &untouched, 4, 3, 0);
    EXPECT_EQ(untouched, 77);
}

} // namespace
