/*
 * Represents vectors of KIND and LEN parameters as 32-bit handles. The constructors pack a short
 * vector of small values into the handle itself, as a negative number, and put any other vector in
 * a block table, giving a handle of a base plus an index. The reading functions reject handle 0,
 * then test for the packed form and either extract bit fields or look up the table entry.
 * Constructors take over the malloc'ed vector they are given. Stored vectors are not searched for
 * duplicates, so handles must be compared with the eq functions, not by value.
 */
#include "types/type_params.h"

#include <cstdlib>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"

namespace {

constexpr uint32_t TP_BLOCKS = 1024;
constexpr uint32_t TP_BLOCK_ENTRIES = 1024;
// The index has the low 18 bits of a KIND handle to itself, which limits the KIND table to 256 of
// its 1024 blocks.
constexpr uint32_t KPP_MAX_INDEX = 0x3FFFF;

template <typename Record>
struct Tp_entry {
    int32_t count;
    Record *vector;
};

// Blocks are allocated one at a time and never moved, so a reference to an entry stays valid while
// more vectors are added.
template <typename Record>
struct Tp_table {
    Tp_entry<Record> *blocks[TP_BLOCKS];
    int32_t top_block = -1;     // the block of the last entry, -1 before the first
    int32_t block_top_entry = 0; // the last entry within it
};

Tp_table<Kind_param> kind_table;
Tp_table<Len_param> len_table;

// The index the next stored vector gets, its block allocated; 0 when the
// table would need a block beyond its last.
template <typename Record>
uint32_t next_index(Tp_table<Record> &t)
{
    // Only works out the position; the table changes in enter, which lets callers check the index
    // first. After entry 1023 of block 0 comes entry 0 of block 1, index 1024.
    int32_t block = t.top_block, entry = t.block_top_entry;
    if (block < 0) {
        block = 0;
        // This leaves index 0 free to mark an invalid handle, which the lookups reject.
        entry = 1;  // entry 0 of block 0 is never used
    } else if (++entry == int32_t(TP_BLOCK_ENTRIES)) {
        entry = 0;
        ++block;
    }
    return uint32_t(block) * TP_BLOCK_ENTRIES + uint32_t(entry);
}

template <typename Record>
void enter(Tp_table<Record> &t, uint32_t index, int32_t n, Record *vector)
{
    uint32_t block = index / TP_BLOCK_ENTRIES, entry = index % TP_BLOCK_ENTRIES;
    // The index must come straight from next_index. Any block other than the top one is taken to
    // be new, and its pointer is overwritten with a fresh allocation.
    if (int32_t(block) != t.top_block) {
        t.blocks[block] = static_cast<Tp_entry<Record> *>(
            malloc90(sizeof(Tp_entry<Record>) * TP_BLOCK_ENTRIES));
        t.top_block = int32_t(block);
    }
    t.block_top_entry = int32_t(entry);
    t.blocks[block][entry] = {n, vector};
}

template <typename Record>
bool index_filled(const Tp_table<Record> &t, uint32_t index)
{
    // Without this test the -1 of an empty table would convert to a huge unsigned number and
    // almost every index would appear filled.
    if (t.top_block < 0) return false;
    return index <= uint32_t(t.top_block) * TP_BLOCK_ENTRIES + uint32_t(t.block_top_entry);
}

// A packed value uses bits 0 to 30 and is not 0, so its negation has the top bit set. Table
// handles begin with bits 001 and stay positive.
inline bool packed(uint32_t handle) { return int32_t(handle) < 0; }
// The packed value P: minus the handle.
inline uint32_t packed_value(uint32_t handle) { return 0u - handle; }

// ---------------------------------------------------------------------------
// KIND vectors.

const Tp_entry<Kind_param> &kind_entry(Kind_param_ptr kpp)
{
    // The fields are checked from the top down before the table is touched, so an index belonging
    // to another table panics instead of reading an unrelated entry.
    if ((kpp >> 29) != 1) Panic("Not a Uindex");
    if (((kpp >> 27) & 3) != 3)
        Panic("Big table $I instead of tiny table $I", int32_t((kpp >> 27) & 3),
              int32_t(KIND_PARAM_TABLE));
    if (((kpp >> 23) & 7) != 7) Panic("Uindex type $I is not Kind_param_ptr", int32_t((kpp >> 23) & 7));
    if (((kpp >> 18) & 31) != uint32_t(KIND_PARAM_TABLE))
        Panic("Uindex type $I is not Kind_param_ptr", int32_t((kpp >> 18) & 31));
    uint32_t index = kpp - KIND_PARAM_PTR_BASE;
    if (index == 0) Panic("Kind_param_ptr value is zero");
    // The block pointer may be used only after this test, since blocks beyond the top one have not
    // been allocated.
    if (!index_filled(kind_table, index))
        Panic("Kind_param_ptr $I is past the end of its table", int32_t(index));
    return kind_table.blocks[index / TP_BLOCK_ENTRIES][index % TP_BLOCK_ENTRIES];
}

void check_kpp_nonzero(Kind_param_ptr kpp)
{
    // Zero is not negative, so it would otherwise pass as a table handle and fail later with a
    // less exact message.
    if (kpp == 0) Panic("KPP zero");
}

// Bits 29 and 30 hold the count less one, leaving 29 bits for the values.
int32_t packed_kind_count(uint32_t p) { return int32_t((p >> 29) & 3) + 1; }

// Value i (1 to the count) of a packed KIND handle.
int64_t packed_kind_value(uint32_t p, int32_t i)
{
    // The 29 bits are divided as 29, 16+13, 10+10+9 or 8+7+7+7, with the first value lowest. In
    // the last layout value 3 starts at bit 8 + 7 = 15. The layouts must match those in
    // pack_kinds.
    switch (packed_kind_count(p)) {
    case 1:
        if ((p & 0x1FFFFFFFu) < 4) Panic("get_kind_param corrupt 4");
        return int64_t(p & 0x1FFFFFFFu) - 4;
    case 2:
        return i == 1 ? int64_t(p & 0xFFFF) : int64_t((p >> 16) & 0x1FFF);
    case 3:
        return i == 1 ? int64_t(p & 0x3FF) : i == 2 ? int64_t((p >> 10) & 0x3FF)
                                                    : int64_t((p >> 20) & 0x1FF);
    default:
        return i == 1 ? int64_t(p & 0xFF)
                      : int64_t((p >> (8 + 7 * uint32_t(i - 2))) & 0x7F);
    }
}

// The packed value of a KIND vector, or 0 when it must be stored.
uint32_t pack_kinds(int32_t n, const Kind_param *v)
{
    // Returning 0 for "cannot pack" is unambiguous: a single value packs to at least 4, and longer
    // vectors have a count bit set.
    if (n < 1 || n > 4) return 0;
    for (int32_t i = 0; i < n; ++i)
        if (v[i].expr != 0) return 0;
    // The unsigned conversion turns a negative value into a very large one, so this one comparison
    // rejects it too.
    auto fits = [&](int32_t i, uint64_t max) { return uint64_t(v[i].value) <= max; };
    auto u = [&](int32_t i) { return uint32_t(v[i].value); };
    switch (n) {
    case 1:
        if (!fits(0, 0xFFFFFB)) return 0;
        // The added 4 keeps a KIND value of 0 from packing to 0. KIND 8 becomes 12, and its handle
        // is 0xFFFFFFF4.
        return u(0) + 4;
    case 2:
        if (!fits(0, 0xFFFF) || !fits(1, 0x1FFF)) return 0;
        // The pair (4, 8) becomes 0x20080004: 4 in the low half, 8 from bit 16 and the count bit
        // 29.
        return u(0) | (u(1) << 16) | (1u << 29);
    case 3:
        if (!fits(0, 0x3FF) || !fits(1, 0x3FF) || !fits(2, 0x1FF)) return 0;
        return u(0) | (u(1) << 10) | (u(2) << 20) | (2u << 29);
    default:
        if (!fits(0, 0xFF) || !fits(1, 0x7F) || !fits(2, 0x7F) || !fits(3, 0x7F)) return 0;
        return u(0) | (u(1) << 8) | (u(2) << 15) | (u(3) << 22) | (3u << 29);
    }
}

// ---------------------------------------------------------------------------
// LEN vectors.

const Tp_entry<Len_param> &len_entry(Len_param_ptr lpp)
{
    if ((lpp >> 29) != 1) Panic("Not a Uindex");
    if (((lpp >> 27) & 3) != 3)
        Panic("Big table $I instead of medium table $I", int32_t((lpp >> 27) & 3),
              int32_t(LEN_PARAM_TABLE));
    // The LEN table is identified by this field alone, with no further subtype field as in a KIND
    // handle, which leaves the 23 bits below it for the index.
    if (((lpp >> 23) & 7) != uint32_t(LEN_PARAM_TABLE))
        Panic("Uindex type $I is not Len_param_ptr", int32_t((lpp >> 23) & 7));
    uint32_t index = lpp - LEN_PARAM_PTR_BASE;
    if (index == 0) Panic("Len_param_ptr value is zero");
    if (!index_filled(len_table, index))
        Panic("Len_param_ptr $I is past the end of its table", int32_t(index));
    return len_table.blocks[index / TP_BLOCK_ENTRIES][index % TP_BLOCK_ENTRIES];
}

void check_lpp_nonzero(Len_param_ptr lpp)
{
    if (lpp == 0) Panic("LPP zero");
}

// Bit 30 alone tells two records from one, so a single record has 30 bits and a pair has 16 and
// 14.
int32_t packed_len_count(uint32_t p) { return (p & 0x40000000u) != 0 ? 2 : 1; }

uint32_t packed_len_slot(uint32_t p, int32_t i)
{
    if (packed_len_count(p) == 1) return p & 0x3FFFFFFFu;
    return i == 1 ? (p & 0xFFFF) : ((p >> 16) & 0x3FFF);
}

Len_param slot_record(uint32_t slot)
{
    // Slots 2 and 3 stand for the two codes without a value, and constants start at 4, so slot 14
    // is a length of 10. There is no slot for an expression.
    if (slot == 2) return {LEN_DEFERRED, 0};
    if (slot == 3) return {LEN_ASSUMED, 0};
    return {LEN_CONSTANT, int64_t(slot) - 4};
}

// The slot of a LEN record that can be packed (constant value no more than
// `max`), or 0.
uint32_t len_slot(const Len_param &r, uint64_t max)
{
    // A result of 0 sends the whole vector to the table. That happens for expressions, for
    // constants above max and, through the unsigned comparison, for negative ones.
    if (r.code == LEN_DEFERRED) return 2;
    if (r.code == LEN_ASSUMED) return 3;
    if (r.code == LEN_CONSTANT && uint64_t(r.value) <= max) return uint32_t(r.value) + 4;
    return 0;
}

uint32_t pack_lens(int32_t n, const Len_param *v)
{
    // Each limit leaves room for the added 4: 0x7FFA becomes 0x7FFE in a 16-bit field, and 0x1FFA
    // becomes 0x1FFE in a 14-bit one.
    if (n == 1) return len_slot(v[0], 0x1FFFFFFA);
    if (n != 2) return 0;
    uint32_t s1 = len_slot(v[0], 0x7FFA), s2 = len_slot(v[1], 0x1FFA);
    if (s1 == 0 || s2 == 0) return 0;
    // Lengths (10, *) give slots 14 and 3, and so 0x4003000E.
    return s1 | (s2 << 16) | 0x40000000u;
}

int32_t len_count(Len_param_ptr lpp)
{
    return packed(lpp) ? packed_len_count(packed_value(lpp)) : len_entry(lpp).count;
}

// Record i (1 to the count) of a vector.
Len_param len_record(Len_param_ptr lpp, int32_t i)
{
    // The position is not checked here; callers must keep i between 1 and the count.
    if (packed(lpp)) return slot_record(packed_len_slot(packed_value(lpp), i));
    return len_entry(lpp).vector[i - 1];
}

// 1 when some record of the vector has the code.
int32_t has_len_code(Len_param_ptr lpp, int32_t code)
{
    check_lpp_nonzero(lpp);
    int32_t n = len_count(lpp);
    for (int32_t i = 1; i <= n; ++i)
        if (len_record(lpp, i).code == code) return 1;
    return 0;
}

} // namespace

Kind_param_ptr new_kind_params(int32_t n, Kind_param *vector)
{
    // The vector belongs to this function from now on. It is freed at once when packed and
    // otherwise kept by the table without copying, so the caller must neither free nor reuse it.
    uint32_t p = pack_kinds(n, vector);
    if (p != 0) {
        std::free(vector);
        return 0u - p;
    }
    uint32_t index = next_index(kind_table);
    // Checked before entering, because a larger index would carry into the table number above the
    // low 18 bits.
    if (index > KPP_MAX_INDEX) Panic("Invalid index for Kind_param_ptr number");
    enter(kind_table, index, n, vector);
    return KIND_PARAM_PTR_BASE + index;
}

Len_param_ptr new_len_params(int32_t n, Len_param *vector)
{
    uint32_t p = pack_lens(n, vector);
    if (p != 0) {
        std::free(vector);
        return 0u - p;
    }
    uint32_t index = next_index(len_table);
    // Here the number of blocks is the limit, so the last usable index is 1,048,575.
    if (index / TP_BLOCK_ENTRIES >= TP_BLOCKS) Panic("LENTPMAP overflow");
    enter(len_table, index, n, vector);
    return LEN_PARAM_PTR_BASE + index;
}

int32_t number_of_kind_params(Kind_param_ptr kpp)
{
    check_kpp_nonzero(kpp);
    if (packed(kpp)) return packed_kind_count(packed_value(kpp));
    return kind_entry(kpp).count;
}

int32_t all_kind_params_known(Kind_param_ptr kpp)
{
    check_kpp_nonzero(kpp);
    // pack_kinds refuses any vector with an expression, so a packed handle has known values
    // throughout.
    if (packed(kpp)) return 1;
    const Tp_entry<Kind_param> &e = kind_entry(kpp);
    for (int32_t i = 0; i < e.count; ++i)
        if (e.vector[i].expr != 0) return 0;
    return 1;
}

int32_t known_kind_param(Kind_param_ptr kpp, int32_t i)
{
    check_kpp_nonzero(kpp);
    if (i < 1) Panic("get_kind_param $I OOR", i);
    if (packed(kpp)) {
        // A position outside the vector panics rather than counting as unknown.
        if (i > packed_kind_count(packed_value(kpp))) Panic("get_kind_param $I OOR", i);
        return 1;
    }
    const Tp_entry<Kind_param> &e = kind_entry(kpp);
    if (i > e.count) Panic("get_kind_param $I OOR", i);
    return e.vector[i - 1].expr == 0 ? 1 : 0;
}

int64_t get_kind_param(Kind_param_ptr kpp, int32_t i)
{
    check_kpp_nonzero(kpp);
    if (i < 1) Panic("get_kind_param $I OOR", i);
    if (packed(kpp)) {
        uint32_t p = packed_value(kpp);
        if (i > packed_kind_count(p)) Panic("get_kind_param $I OOR", i);
        return packed_kind_value(p, i);
    }
    const Tp_entry<Kind_param> &e = kind_entry(kpp);
    if (i > e.count) Panic("get_kind_param $I OOR", i);
    // Callers that may meet an unknown value must ask known_kind_param first.
    if (e.vector[i - 1].expr != 0) Panic("get_kind_param $I value unknown", i);
    return e.vector[i - 1].value;
}

Inode kind_param_expr(Kind_param_ptr kpp, int32_t i)
{
    check_kpp_nonzero(kpp);
    // The counterpart of get_kind_param: it accepts only a position whose value is still an
    // expression, and panics for a known one.
    if (packed(kpp)) Panic("kpv is constant");
    const Tp_entry<Kind_param> &e = kind_entry(kpp);
    if (i < 1 || i > e.count) Panic("get_kind_param $I OOR", i);
    if (e.vector[i - 1].expr == 0) Panic("kpv is constant");
    return e.vector[i - 1].expr;
}

int32_t eq_kind_params(Kind_param_ptr a, Kind_param_ptr b)
{
    if (a == 0 || b == 0) Panic("KPP zero");
    // Packing depends only on the contents, so equal packable vectors have identical handles, and
    // a packed vector cannot equal a stored one.
    if (packed(a) || packed(b)) return a == b ? 1 : 0;
    const Tp_entry<Kind_param> &x = kind_entry(a);
    const Tp_entry<Kind_param> &y = kind_entry(b);
    if (x.count != y.count) return 0;
    for (int32_t i = 0; i < x.count; ++i) {
        // Expressions are compared by node index, so two separate nodes with the same meaning
        // count as different.
        if (x.vector[i].expr != y.vector[i].expr) return 0;
        // A value is only meaningful where it is known.
        if (x.vector[i].expr == 0 && x.vector[i].value != y.vector[i].value) return 0;
    }
    return 1;
}

int32_t number_of_len_params(Len_param_ptr lpp)
{
    check_lpp_nonzero(lpp);
    return len_count(lpp);
}

int32_t constant_len_params(Len_param_ptr lpp)
{
    check_lpp_nonzero(lpp);
    int32_t n = len_count(lpp);
    for (int32_t i = 1; i <= n; ++i)
        if (len_record(lpp, i).code != LEN_CONSTANT) return 0;
    return 1;
}

int32_t has_an_assumed_len_type_param(Len_param_ptr lpp)
{
    return has_len_code(lpp, LEN_ASSUMED);
}

int32_t has_a_deferred_len_type_param(Len_param_ptr lpp)
{
    return has_len_code(lpp, LEN_DEFERRED);
}

Len_param get_len_param(Len_param_ptr lpp, int32_t i)
{
    check_lpp_nonzero(lpp);
    if (i < 1 || i > len_count(lpp)) Panic("get_len_param $I OOR", i);
    return len_record(lpp, i);
}

Inode first_variable_len_param(Len_param_ptr lpp)
{
    check_lpp_nonzero(lpp);
    // Packed records are constant, deferred or assumed, so there is no expression to find.
    if (packed(lpp)) return 0;
    const Tp_entry<Len_param> &e = len_entry(lpp);
    for (int32_t i = 0; i < e.count; ++i)
        if (e.vector[i].code == LEN_EXPRESSION) return Inode(uint64_t(e.vector[i].value));
    return 0;
}

void get_nonconstant_len_param_info(Len_param_ptr lpp, int32_t *assumed, int32_t *deferred,
                                    int32_t *expression)
{
    check_lpp_nonzero(lpp);
    *assumed = *deferred = *expression = 0;
    int32_t n = len_count(lpp);
    // The 1-based position of the first record of each kind.
    for (int32_t i = n; i >= 1; --i) {
        // Going from the last record to the first lets the lowest position overwrite the others.
        // Codes (*, :, *) give assumed 1, deferred 2 and expression 0.
        int32_t code = len_record(lpp, i).code;
        if (code == LEN_ASSUMED) *assumed = i;
        else if (code == LEN_DEFERRED) *deferred = i;
        else if (code == LEN_EXPRESSION) *expression = i;
    }
}

int32_t eq_len_params(Len_param_ptr a, Len_param_ptr b)
{
    if (a == 0 || b == 0) Panic("LPP zero");
    if (packed(a) || packed(b)) return a == b ? 1 : 0;
    const Tp_entry<Len_param> &x = len_entry(a);
    const Tp_entry<Len_param> &y = len_entry(b);
    // Unlike eq_kind_params, a difference in count is an internal error here, so stored vectors
    // must come from types with the same number of LEN parameters.
    if (x.count != y.count) Panic("eq_len_params lens differ");
    for (int32_t i = 0; i < x.count; ++i) {
        const Len_param &p = x.vector[i], &q = y.vector[i];
        if (p.code != q.code) return 0;
        switch (p.code) {
        case LEN_CONSTANT:
            if (p.value != q.value) return 0;
            break;
        case LEN_ASSUMED:
        case LEN_DEFERRED:
            break;
        case LEN_EXPRESSION:
            // The value is a node index, so only its low 32 bits take part.
            if (uint32_t(uint64_t(p.value)) != uint32_t(uint64_t(q.value))) return 0;
            break;
        default:
            return 0;
        }
    }
    return 1;
}

// This is not the negation of eq_len_params: it returns 1 only when some position has two
// different constants. For (5, *) and (5, 7) both functions return 0, since an assumed length
// might turn out to be 7.
int32_t neq_len_params(Len_param_ptr a, Len_param_ptr b)
{
    if (a == 0 || b == 0) Panic("LPP zero");
    // Just a shortcut for identical packed handles; other pairs go through the loop, where packed
    // and stored vectors can be mixed.
    if (packed(a) && a == b) return 0;
    int32_t n = len_count(a);
    if (len_count(b) != n) Panic("neq_len_params lens differ");
    for (int32_t i = 1; i <= n; ++i) {
        Len_param p = len_record(a, i), q = len_record(b, i);
        if (p.code == LEN_CONSTANT && q.code == LEN_CONSTANT && p.value != q.value) return 1;
    }
    return 0;
}
