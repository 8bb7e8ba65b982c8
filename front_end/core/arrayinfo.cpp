// Array-information and co-array-information records, handed out from
// blocks of 100 that are never freed.  A record is taken back either by
// undoing the last hand-out of the current block or through a free list.

#include "core/arrayinfo.h"

#include <cstdint>
#include <cstdlib>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"

namespace {

constexpr int RECORDS_PER_BLOCK = 100;
constexpr int MAX_DIMS = 31;

template <typename Record>
struct Block {
    Record *records;
    Block *next;
};

// One pool of blocks: the chain of blocks, the current (last) block and the
// number of its records handed out.
template <typename Record>
struct Pool {
    Block<Record> *first = nullptr;
    Block<Record> *current = nullptr;
    int num_in_block = 0;

    void add_block()
    {
        auto *b = static_cast<Block<Record> *>(malloc90(sizeof(Block<Record>)));
        b->records = static_cast<Record *>(malloc90(uint64_t(RECORDS_PER_BLOCK) * sizeof(Record)));
        b->next = nullptr;
        if (current != nullptr) current->next = b;
        else first = b;
        current = b;
        num_in_block = 0;
    }

    Record *next_slot()
    {
        if (num_in_block == RECORDS_PER_BLOCK) add_block();
        return &current->records[num_in_block++];
    }

    // Takes back r when it is the record handed out last; 1 when it was.
    int undo(const Record *r)
    {
        if (current == nullptr || num_in_block == 0) return 0;
        if (r != &current->records[num_in_block - 1]) return 0;
        num_in_block--;
        return 1;
    }
};

Pool<arrayinfo> ai_pool;
Pool<coarrayinfo> coai_pool;

// The first call of either maker sets up both pools.
void first_blocks()
{
    if (ai_pool.current != nullptr) return;
    ai_pool.add_block();
    coai_pool.add_block();
}

// Freed array-information records: the one to hand out next, and a stack of
// cells holding further ones, the most recently freed on top.
struct Free_cell {
    arrayinfo *record;
    Free_cell *next;
};
arrayinfo *freeai = nullptr;
Free_cell *freeai_stack = nullptr;

// Freed co-array records, linked through their free_next field.
coarrayinfo *cofree = nullptr;

} // namespace

arrayinfo *mk_ai(uint32_t dimension_word)
{
    if (dimension_word == 0) Panic("mk_ai(0)");
    arrayinfo *r;
    if (freeai != nullptr) {
        r = freeai;
        freeai = nullptr;
        if (Free_cell *cell = freeai_stack) {
            freeai = cell->record;
            freeai_stack = cell->next;
            std::free(cell);
        }
    } else {
        first_blocks();
        r = ai_pool.next_slot();
    }
    r->dimension_word = dimension_word;
    r->size = -1;
    r->rank = 0;
    r->flags = 0;
    r->component_words[0] = 0;
    r->component_words[1] = 0;
    // Nothing of an earlier use of the record, nor of uncleared memory, is
    // left for a caller to mistake for a shape kind or bounds.
    r->shape_kind = 0;
    for (Dimension_entry &d : r->dims) d = Dimension_entry{};
    return r;
}

void free_ai(arrayinfo *r)
{
    if (ai_pool.undo(r)) return;
    if (freeai != nullptr) {
        auto *cell = static_cast<Free_cell *>(malloc90(sizeof(Free_cell)));
        cell->record = freeai;
        cell->next = freeai_stack;
        freeai_stack = cell;
    }
    freeai = r;
}

coarrayinfo *mk_codims(uint32_t codimension_word, uint8_t flag)
{
    if (codimension_word == 0) Panic("mk_codims(0)");
    coarrayinfo *r;
    if (cofree != nullptr) {
        r = cofree;
        cofree = r->free_next;
    } else {
        first_blocks();
        r = coai_pool.next_slot();
    }
    r->codimension_word = codimension_word;
    r->corank = 0;
    r->coshape_kind = 0;
    r->flag = flag;
    r->free_next = nullptr;
    return r;
}

void free_coai(coarrayinfo *r)
{
    if (coai_pool.undo(r)) return;
    r->free_next = cofree;
    cofree = r;
}

void set_arrayinfo_to_deferred_shape(arrayinfo *r, int rank)
{
    // The entries in use must fit the record.
    if (rank < 0 || rank > MAX_DIMS)
        Panic("set_arrayinfo_to_deferred_shape: bad rank $I", int32_t(rank));
    r->rank = uint8_t(rank);
    r->size = -1;
    r->shape_kind = SHAPE_DEFERRED;
    for (int i = 0; i < rank; i++) {
        Dimension_entry &d = r->dims[i];
        d.lower = 1;
        d.upper = 0;
        d.lower_kind = BOUND_IMPLICIT_ONE;
        d.upper_kind = BOUND_DEFERRED;
        d.words[0] = d.words[1] = d.words[2] = DTP_SLOT_UNUSED;
    }
    r->flags |= AI_EVALUATED;
}

int64_t known_extent(const Dimension_entry &dim)
{
    if (dim.lower_kind != BOUND_CONSTANT && dim.lower_kind != BOUND_IMPLICIT_ONE) return -1;
    if (dim.upper_kind != BOUND_CONSTANT) return -1;
    int64_t e = 0;
    if (__builtin_sub_overflow(dim.upper, dim.lower, &e) || __builtin_add_overflow(e, 1, &e)) return -1;
    return e < 0 ? 0 : e;
}
