// Logical operator folding, with stored values other than 0 and 1.
#include <gtest/gtest.h>

#include "arith/logical_fold.h"
#include "constant_fold_driver.h"
#include "core/node_types.h"

using namespace fold_driver;

class LogicalFold : public Fold {};

// .EQV. and .NEQV. compare the stored values; .OR. and .AND. their truth.
TEST_F(LogicalFold, ScalarsOfStoredValues)
{
    struct Case {
        uint32_t op;
        int64_t l, r, expect;
    };
    const Case cases[] = {
        {N_EQV, 2, 1, 0}, {N_AND, 2, 1, 1}, {N_NEQV, 2, 1, 1}, {N_OR, 2, 0, 1},
        {N_EQV, 1, 1, 1}, {N_EQV, 0, 0, 1}, {N_NEQV, 0, 0, 0}, {N_OR, 0, 0, 0},
        {N_AND, 1, 0, 0}, {N_AND, -1, -1, 1}, {N_EQV, -1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.op) + ": " + std::to_string(c.l) + ", " + std::to_string(c.r));
        Inode res = node(c.op, CD_LOGICAL8);
        logical_ss_op2(res, int_scalar(CD_LOGICAL1, c.l), int_scalar(CD_LOGICAL8, c.r));
        EXPECT_EQ(get_iscalar(res), c.expect);
    }
}

TEST_F(LogicalFold, ArraysOfEveryResultWidth)
{
    // .TRUE. (1 byte) .AND. a LOGICAL(8) array.
    Inode q = array<int64_t>(CD_LOGICAL8, {1, 0, 2});
    Inode r8 = node(N_AND, CD_LOGICAL8, mkvshape(3));
    quadl_sa_op2(r8, int_scalar(CD_LOGICAL1, 1), q);
    EXPECT_EQ(elements<int64_t>(r8, 3), (std::vector<int64_t>{1, 0, 1}));

    // A LOGICAL(4) array .OR. a LOGICAL(2) .FALSE., operands swapped.
    Inode l4 = array<int32_t>(CD_LOGICAL4, {0, 1, 5});
    Inode r4 = node(N_OR, CD_LOGICAL4, mkvshape(3));
    logical_sa_op2(r4, int_scalar(CD_LOGICAL2, 0), l4);
    EXPECT_EQ(elements<int32_t>(r4, 3), (std::vector<int32_t>{0, 1, 1}));

    // LOGICAL(2) .EQV. LOGICAL(1): each byte sign-extended first, so a
    // byte 0xFF equals a 2-byte -1.
    Inode s2 = array<int16_t>(CD_LOGICAL2, {1, -1, 0, 1});
    Inode b1 = array<int8_t>(CD_LOGICAL1, {1, -1, 1, 2});
    Inode r2 = node(N_EQV, CD_LOGICAL2, mkvshape(4));
    shortl_aa_op2(r2, s2, b1);
    EXPECT_EQ(elements<int16_t>(r2, 4), (std::vector<int16_t>{1, 1, 0, 0}));

    Inode r1 = node(N_NEQV, CD_LOGICAL1, mkvshape(4));
    byte_aa_op2(r1, b1, b1);
    EXPECT_EQ(elements<int8_t>(r1, 4), (std::vector<int8_t>{0, 0, 0, 0}));
    Inode r1s = node(N_NEQV, CD_LOGICAL1, mkvshape(4));
    byte_sa_op2(r1s, int_scalar(CD_LOGICAL1, 1), b1);
    EXPECT_EQ(elements<int8_t>(r1s, 4), (std::vector<int8_t>{0, 1, 0, 1}));
    EXPECT_TRUE(messages().empty());
}
