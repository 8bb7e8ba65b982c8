// Array-information and co-array-information records: the undo of the last
// hand-out, the free lists, blocks of 100, the fields of a new record and
// the deferred-shape setter.
//
// The pools are process-wide.  No test here leaves a record on a free list,
// so each finds them as the one before it left them: empty.

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/arrayinfo.h"
#include "death_test.h"

namespace {

void scribble(arrayinfo *r, uint8_t seed)
{
    std::memset(r, seed, sizeof *r);
}

void expect_fresh(const arrayinfo *r, uint32_t word)
{
    EXPECT_EQ(r->dimension_word, word);
    EXPECT_EQ(r->size, -1);
    EXPECT_EQ(r->rank, 0);
    EXPECT_EQ(r->flags, 0);
    EXPECT_EQ(r->shape_kind, 0);
    EXPECT_EQ(r->component_words[0], 0);
    EXPECT_EQ(r->component_words[1], 0);
    for (const Dimension_entry &d : r->dims) {
        EXPECT_EQ(d.lower, 0);
        EXPECT_EQ(d.upper, 0);
        EXPECT_EQ(d.lower_kind, 0);
        EXPECT_EQ(d.upper_kind, 0);
        EXPECT_EQ(d.words[0] | d.words[1] | d.words[2], 0);
    }
}

TEST(ArrayInfo, FreeingTheLastRecordUndoesIt)
{
    arrayinfo *r = mk_ai(5);
    free_ai(r);
    EXPECT_EQ(mk_ai(6), r);
}

TEST(ArrayInfo, FreedRecordsComeBackLastFreedFirst)
{
    arrayinfo *a = mk_ai(1), *b = mk_ai(2), *c = mk_ai(3);
    free_ai(a);
    free_ai(b);
    EXPECT_EQ(mk_ai(4), b);
    EXPECT_EQ(mk_ai(5), a);
    // Three waiting: the newest comes out first, the stack gives the rest.
    arrayinfo *d = mk_ai(6);  // c is no longer the last hand-out
    free_ai(a);
    free_ai(b);
    free_ai(c);
    EXPECT_EQ(mk_ai(7), c);
    EXPECT_EQ(mk_ai(8), b);
    EXPECT_EQ(mk_ai(9), a);
    free_ai(d);
    EXPECT_EQ(mk_ai(10), d);
}

TEST(ArrayInfo, NewAndRecycledRecordsAreCleared)
{
    // Through the undo of the last hand-out.
    arrayinfo *r = mk_ai(1);
    scribble(r, 0xA5);
    free_ai(r);
    arrayinfo *again = mk_ai(2);
    ASSERT_EQ(again, r);
    expect_fresh(again, 2);

    // Through the free list.
    arrayinfo *a = mk_ai(3);
    arrayinfo *b = mk_ai(4);
    scribble(a, 0x5A);
    free_ai(a);
    EXPECT_EQ(mk_ai(0xFFFFFFFFu), a);
    expect_fresh(a, 0xFFFFFFFFu);

    // A record from a fresh slot.
    expect_fresh(b, 4);
    for (int i = 0; i < 150; i++) expect_fresh(mk_ai(9), 9);
}

TEST(ArrayInfo, Record101ComesFromASecondBlock)
{
    // Records handed out in a row from one block are adjacent; a run of
    // adjacent records is at most 100 long and, once the pool hands out
    // fresh slots, a new block starts after exactly 100.
    std::vector<arrayinfo *> rs;
    for (int i = 0; i < 300; i++) {
        arrayinfo *r = mk_ai(uint32_t(i + 1));
        r->size = 1000 + i;
        r->dims[30].upper = i;
        rs.push_back(r);
    }
    int run = 1, full_runs = 0;
    for (size_t i = 1; i < rs.size(); i++) {
        if (rs[i] == rs[i - 1] + 1) {
            run++;
            EXPECT_LE(run, 100);
        } else {
            if (run == 100) full_runs++;
            run = 1;
        }
    }
    EXPECT_GE(full_runs, 1);
    // Every record still holds what was written to it.
    for (size_t i = 0; i < rs.size(); i++) {
        EXPECT_EQ(rs[i]->dimension_word, i + 1);
        EXPECT_EQ(rs[i]->size, int64_t(1000 + i));
        EXPECT_EQ(rs[i]->dims[30].upper, int64_t(i));
    }
}

TEST(ArrayInfo, DeferredShapeSetsOnlyTheEntriesInUse)
{
    arrayinfo *r = mk_ai(1);
    for (int i = 0; i < 31; i++) {
        r->dims[i] = Dimension_entry{100 + i, 200 + i, 1, 1, {7, 8, 9}};
    }
    r->size = 42;
    r->flags = 0x81;
    set_arrayinfo_to_deferred_shape(r, 3);
    EXPECT_EQ(r->rank, 3);
    EXPECT_EQ(r->size, -1);
    EXPECT_EQ(r->shape_kind, 8);
    EXPECT_EQ(r->flags, 0x83);
    for (int i = 0; i < 3; i++) {
        const Dimension_entry &d = r->dims[i];
        EXPECT_EQ(d.lower, 1);
        EXPECT_EQ(d.upper, 0);
        EXPECT_EQ(d.lower_kind, 5);
        EXPECT_EQ(d.upper_kind, 3);
        EXPECT_EQ(d.words[0], 0xFFFF);
        EXPECT_EQ(d.words[1], 0xFFFF);
        EXPECT_EQ(d.words[2], 0xFFFF);
    }
    for (int i = 3; i < 31; i++) {
        const Dimension_entry &d = r->dims[i];
        EXPECT_EQ(d.lower, 100 + i);
        EXPECT_EQ(d.upper, 200 + i);
        EXPECT_EQ(d.lower_kind, 1);
        EXPECT_EQ(d.words[2], 9);
    }

    set_arrayinfo_to_deferred_shape(r, 31);
    EXPECT_EQ(r->dims[30].upper_kind, 3);
    EXPECT_PANIC(set_arrayinfo_to_deferred_shape(r, 32),
                 "set_arrayinfo_to_deferred_shape: bad rank 32");
    EXPECT_PANIC(set_arrayinfo_to_deferred_shape(r, -1),
                 "set_arrayinfo_to_deferred_shape: bad rank -1");
}

TEST(ArrayInfo, ZeroDimensionWordsAreInternalErrors)
{
    EXPECT_PANIC(mk_ai(0), "mk_ai(0)");
    EXPECT_PANIC(mk_codims(0, 1), "mk_codims(0)");
}

TEST(CoArrayInfo, FieldsUndoAndFreeList)
{
    coarrayinfo *a = mk_codims(0xFFFFFFFFu, 7);
    EXPECT_EQ(a->codimension_word, 0xFFFFFFFFu);
    EXPECT_EQ(a->corank, 0);
    EXPECT_EQ(a->coshape_kind, 0);
    EXPECT_EQ(a->flag, 7);

    // The last record handed out is taken back by the undo.
    free_coai(a);
    EXPECT_EQ(mk_codims(2, 0), a);

    // Others go on the free list, newest first.
    coarrayinfo *b = mk_codims(3, 0), *c = mk_codims(4, 0);
    a->corank = 5;
    a->coshape_kind = 13;
    free_coai(a);
    free_coai(b);
    EXPECT_EQ(mk_codims(5, 1), b);
    coarrayinfo *again = mk_codims(6, 2);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->codimension_word, 6u);
    EXPECT_EQ(again->corank, 0);
    EXPECT_EQ(again->coshape_kind, 0);
    EXPECT_EQ(again->flag, 2);
    EXPECT_NE(c, a);

    // More than a block's worth stay distinct and valid.
    std::vector<coarrayinfo *> rs;
    for (int i = 0; i < 250; i++) {
        rs.push_back(mk_codims(uint32_t(i + 1), uint8_t(i)));
        rs.back()->dims[0].lower = i;
    }
    for (size_t i = 0; i < rs.size(); i++) {
        EXPECT_EQ(rs[i]->codimension_word, i + 1);
        EXPECT_EQ(rs[i]->dims[0].lower, int64_t(i));
    }
}

} // namespace
