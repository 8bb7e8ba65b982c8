// The string table.
//
// Texts are packed, each with a terminating NUL, into text blocks of 256 KB
// that never move; a text's position is its block number times 262144 plus
// its offset in the block, and its Stringptr is STRINGPTR_BASE plus the
// position.  Position 0 is never used: block 0 starts with one byte used.
//
// The hash table is open addressing in a power-of-two array.  The first slot
// is a weighted sum of the first 31 bytes (the `hash` of the interface); on a
// collision the probe advances by an odd step, so every slot is eventually
// visited.  The table grows before it is 88 percent full.
//
// The step is taken from a well-mixed hash of the whole text.  A step made
// only from the first 31 bytes (a shift-xor of them) gives every text that
// shares those bytes the same probe sequence, and ordinary names only a few
// hundred distinct steps: generated names with a long common prefix then
// cost a probe per earlier such name, and interning n of them takes time
// proportional to n squared.  Slot positions are not visible through the
// interface, so only the cost changes.

#include "core/string_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"

namespace {

constexpr int32_t BLOCK_SIZE = 262144;          // bytes in an ordinary text block
constexpr int BLOCK_SHIFT = 18;                 // log2 of BLOCK_SIZE
constexpr uint32_t OFFSET_MASK = BLOCK_SIZE - 1;
constexpr uint32_t POSITION_LIMIT = 0x8000000u; // positions must stay below this
constexpr int32_t INITIAL_BLOCKS = 16;
constexpr int32_t INITIAL_HASH_SIZE = 4096;
constexpr int32_t INITIAL_HASH_FULL = 3600;
constexpr int HASHED_BYTES = 31;                // bytes looked at by the hash and the step

constexpr int32_t hash_weights[HASHED_BYTES] = {113, 109, 107, 103, 101, 97, 89, 83, 79, 73, 71,
                                                67,  61,  59,  57,  53,  47, 43, 41, 37, 31, 29,
                                                23,  19,  17,  13,  11,  7,  5,  3,  1};

struct Text_block {
    char *text;    // null while the block is not allocated
    int32_t used;  // bytes used
};

// One hash slot.  Besides the handle and the length (kept in full, 32 bits,
// so that texts of any length are found again) it keeps the two values
// computed from the text: the weighted sum of its first bytes, which gives
// the first slot, and the mixed hash of all its bytes, which gives the probe
// step.  A lookup
// compares them before it looks at the text, and growing the table places
// the entries without reading a text.  The text itself is found from the
// handle.
struct Hash_slot {
    Stringptr handle;  // 0: empty slot
    int32_t length;
    int32_t sum;
    uint32_t step_hash;
};

Text_block *area = nullptr;
int32_t area_nblocks = 0;

Hash_slot *htable = nullptr;
int32_t hash_size = 0;
int32_t hash_mask = 0;
// Collision steps taken by lookups since the table was set up.
uint64_t collision_steps = 0;
int32_t hash_full = 0;
int32_t nstrings = 0;

// For a short length L, the first block in which a text of length L can go
// never moves backwards (blocks only fill up; new ones come after the
// allocated ones), so the search for a block starts where the last search
// for that length ended.  Lengths from SHORT_LENGTHS-1 up start from the
// hint of SHORT_LENGTHS-1, which is a lower bound for all of them.
constexpr int32_t SHORT_LENGTHS = 64;
int32_t first_fit_hint[SHORT_LENGTHS];

// The weighted sum of the first min(length, 31) bytes, taken as signed
// bytes, and a mixed hash of every byte (FNV-1a, then a final avalanche so
// that the low bits, which pick the step, depend on every byte).
struct Text_key {
    int32_t sum;
    uint32_t step_hash;
};

inline Text_key key_of(const char *text, int32_t length)
{
    int32_t n = std::min(length, int32_t(HASHED_BYTES));
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += int32_t(static_cast<signed char>(text[i])) * hash_weights[i];
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 16777619u;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return Text_key{sum, h};
}

inline uint32_t first_slot(int32_t sum, int32_t mask) { return uint32_t(sum) & uint32_t(mask); }

// The probe step: an odd number below the table size, so that the probe
// sequence (slot + step) AND mask visits every slot.
inline uint32_t probe_step(uint32_t step_hash, int32_t mask)
{
    return (step_hash & uint32_t(mask)) | 1u;
}

inline const char *text_at(Stringptr h)
{
    uint32_t position = h - STRINGPTR_BASE;
    return area[position >> BLOCK_SHIFT].text + (position & OFFSET_MASK);
}

inline bool holds(const Hash_slot &s, const char *text, int32_t length, Text_key k)
{
    return s.sum == k.sum && s.step_hash == k.step_hash && s.length == length &&
           std::memcmp(text_at(s.handle), text, size_t(length)) == 0;
}

// The slot that holds the text, or the empty slot where it belongs.
inline Hash_slot *probe(const char *text, int32_t length, Text_key k)
{
    uint32_t mask = uint32_t(hash_mask);
    uint32_t slot = first_slot(k.sum, hash_mask);
    Hash_slot *s = &htable[slot];
    if (s->handle == 0 || holds(*s, text, length, k)) return s;
    uint32_t step = probe_step(k.step_hash, hash_mask);
    for (;;) {
        ++collision_steps;
        slot = (slot + step) & mask;
        s = &htable[slot];
        if (s->handle == 0 || holds(*s, text, length, k)) return s;
    }
}

Hash_slot *new_hash_array(int32_t size)
{
    auto *t = static_cast<Hash_slot *>(malloc90(uint64_t(size) * sizeof(Hash_slot)));
    std::fill(t, t + size, Hash_slot{0, 0, 0, 0});
    return t;
}

// Grows the hash table (fourfold up to 65536 slots, twofold beyond) and
// places every entry anew, in the order of the old slots.
void grow_hash_table()
{
    Hash_slot *old = htable;
    int32_t old_size = hash_size;
    if (hash_size <= 65535) {
        hash_size *= 4;
        hash_full *= 4;
        hash_mask = hash_mask * 4 + 3;
    } else {
        hash_size *= 2;
        hash_full *= 2;
        hash_mask = hash_mask * 2 + 1;
    }
    htable = new_hash_array(hash_size);
    uint32_t mask = uint32_t(hash_mask);
    for (int32_t i = 0; i < old_size; ++i) {
        const Hash_slot &e = old[i];
        if (e.handle == 0) continue;
        uint32_t slot = first_slot(e.sum, hash_mask);
        if (htable[slot].handle != 0) {
            uint32_t step = probe_step(e.step_hash, hash_mask);
            do slot = (slot + step) & mask;
            while (htable[slot].handle != 0);
        }
        htable[slot] = e;
    }
    std::free(old);
}

// The block in which a new text of the given length goes, allocated when
// it was not yet.
int32_t block_for(int32_t length)
{
    int32_t hint = length < SHORT_LENGTHS ? length : SHORT_LENGTHS - 1;
    int32_t b = first_fit_hint[hint];
    for (; b < area_nblocks; ++b) {
        if (area[b].text == nullptr || area[b].used <= BLOCK_SIZE - 1 - length) break;
    }
    if (b == area_nblocks) {
        // Every described block is allocated and full.
        int32_t n = area_nblocks * 2;
        area = static_cast<Text_block *>(realloc90(area, uint64_t(n) * sizeof(Text_block)));
        for (int32_t i = area_nblocks; i < n; ++i) area[i] = Text_block{nullptr, 0};
        area_nblocks = n;
    }
    if (area[b].text == nullptr) {
        uint64_t bytes = length >= BLOCK_SIZE ? uint64_t(length) + 1 : uint64_t(BLOCK_SIZE);
        area[b].text = static_cast<char *>(malloc90(bytes));
        area[b].used = 0;
    }
    if (length < SHORT_LENGTHS) first_fit_hint[length] = b;
    return b;
}

// Releases a previous table: initialising again starts an empty table, and
// the texts and handles of the old one are gone.
void release_stringtab()
{
    if (area != nullptr) {
        for (int32_t b = 0; b < area_nblocks; ++b) std::free(area[b].text);
        std::free(area);
    }
    std::free(htable);
    area = nullptr;
    htable = nullptr;
}

[[noreturn]] void invalid_string_pointer(Stringptr h)
{
    if (!ui_is_uindex(h)) Panic("Not a Uindex");
    if (ui_big_number(h) != STRINGPTR_TABLE)
        Panic("Uindex type $I is not Stringptr", int32_t(ui_big_number(h)));
    if (h == STRINGPTR_BASE) Panic("Stringptr value is zero");
    Panic("Invalid string pointer ($I)", int32_t(h - STRINGPTR_BASE));
}

} // namespace

Stringptr concat_string, equals_string, expon_string, minus_string, op_and_string, op_eq_string,
    op_eqv_string, op_ge_string, op_gt_string, op_le_string, op_lt_string, op_ne_string,
    op_neqv_string, op_not_string, op_or_string, plus_string, read_formatted_string,
    read_unformatted_string, write_formatted_string, write_unformatted_string, slash_string,
    star_string, name_c_funptr, name_c_ptr, name_dim, name_event_type, name_im,
    name_iso_c_binding, name_iso_fortran_env, name_kind, name_len, name_lock_type, name_re,
    name_team_type, kwd_acquired_lock, kwd_new_index, kwd_quiet, kwd_stat, kwd_team,
    kwd_team_number, kwd_until_count, name_csize, name_data, name_dtp, name_i, name_ifile,
    name_ioctx, name_isize, name_j, name_n, name_p, name_pos, name_sz, name_team_info,
    unnamed_blockdata, unnamed_common, unnamed_main;

int32_t hash(const char *text, int32_t length)
{
    return int32_t(first_slot(key_of(text, length).sum, hash_mask));
}

void init_stringtab()
{
    release_stringtab();
    hash_size = INITIAL_HASH_SIZE;
    hash_mask = INITIAL_HASH_SIZE - 1;
    hash_full = INITIAL_HASH_FULL;
    nstrings = 0;
    collision_steps = 0;
    htable = new_hash_array(hash_size);
    area_nblocks = INITIAL_BLOCKS;
    area = static_cast<Text_block *>(malloc90(uint64_t(area_nblocks) * sizeof(Text_block)));
    for (int32_t i = 0; i < area_nblocks; ++i) area[i] = Text_block{nullptr, 0};
    area[0].text = static_cast<char *>(malloc90(BLOCK_SIZE));
    area[0].text[0] = '\0';
    area[0].used = 1;
    std::fill(std::begin(first_fit_hint), std::end(first_fit_hint), 0);
}

Stringptr addchs_(const char *text, int32_t length)
{
    // A negative length, or one whose text and NUL cannot be counted in
    // 32 bits, cannot come from a real text.
    if (length < 0 || length == INT32_MAX) Panic("Invalid string length ($I)", length);
    if (nstrings == hash_full) {
        // Before the first initialisation both counts are zero.
        if (htable == nullptr) init_stringtab();
        else grow_hash_table();
    }
    Text_key k = key_of(text, length);
    Hash_slot *s = probe(text, length, k);
    if (s->handle != 0) return s->handle;

    int32_t b = block_for(length);
    uint32_t position = uint32_t(b) * uint32_t(BLOCK_SIZE) + uint32_t(area[b].used);
    if (position == 0 || position >= POSITION_LIMIT) Panic("Invalid index for Stringptr number");
    char *copy = area[b].text + area[b].used;
    std::memcpy(copy, text, size_t(length));
    copy[length] = '\0';
    area[b].used += length + 1;
    *s = Hash_slot{STRINGPTR_BASE + position, length, k.sum, k.step_hash};
    ++nstrings;
    return s->handle;
}

Stringptr mkstring(const char *text)
{
    return addchs_(text, int32_t(std::strlen(text)));
}

Stringptr find_string(const char *text)
{
    size_t n = std::strlen(text);
    if (htable == nullptr || n >= size_t(INT32_MAX)) return 0;
    int32_t length = int32_t(n);
    return probe(text, length, key_of(text, length))->handle;
}

const char *strptr_to_charp(Stringptr h)
{
    uint32_t position = h - STRINGPTR_BASE;
    if (position - 1u < POSITION_LIMIT - 1u) {
        uint32_t b = position >> BLOCK_SHIFT;
        uint32_t offset = position & OFFSET_MASK;
        // A block that is not allocated has no bytes used.
        if (b < uint32_t(area_nblocks) && offset < uint32_t(area[b].used))
            return area[b].text + offset;
    }
    invalid_string_pointer(h);
}

bool is_string_table_text(const void *p)
{
    const std::less<const void *> before;
    for (int32_t b = 0; b < area_nblocks; ++b) {
        const char *text = area[b].text;
        if (text != nullptr && !before(p, text) && before(p, text + area[b].used)) return true;
    }
    return false;
}

void evalc(Stringptr h, const char **text, int32_t *length)
{
    const char *t = strptr_to_charp(h);
    *text = t;
    *length = int32_t(std::strlen(t));
}

const char *getstring(Stringptr h, char *buffer, int32_t *length)
{
    const char *t = strptr_to_charp(h);
    size_t n = std::strlen(t);
    std::memcpy(buffer, t, n);
    *length = int32_t(n);
    return t;
}

void inistr_()
{
    struct Predefined {
        Stringptr *handle;
        const char *text;
    };
    static constexpr Predefined predefined[] = {
        {&concat_string, "//"},
        {&equals_string, "="},
        {&expon_string, "**"},
        {&minus_string, "-"},
        {&op_and_string, ".AND."},
        {&op_eq_string, ".EQ."},
        {&op_eqv_string, ".EQV."},
        {&op_ge_string, ".GE."},
        {&op_gt_string, ".GT."},
        {&op_le_string, ".LE."},
        {&op_lt_string, ".LT."},
        {&op_ne_string, ".NE."},
        {&op_neqv_string, ".NEQV."},
        {&op_not_string, ".NOT."},
        {&op_or_string, ".OR."},
        {&plus_string, "+"},
        {&read_formatted_string, "READ(FORMATTED)"},
        {&read_unformatted_string, "READ(UNFORMATTED)"},
        {&write_formatted_string, "WRITE(FORMATTED)"},
        {&write_unformatted_string, "WRITE(UNFORMATTED)"},
        {&slash_string, "/"},
        {&star_string, "*"},
        {&name_c_funptr, "C_FUNPTR"},
        {&name_c_ptr, "C_PTR"},
        {&name_dim, "DIM"},
        {&name_event_type, "EVENT_TYPE"},
        {&name_im, "IM"},
        {&name_iso_c_binding, "ISO_C_BINDING"},
        {&name_iso_fortran_env, "ISO_FORTRAN_ENV"},
        {&name_kind, "KIND"},
        {&name_len, "LEN"},
        {&name_lock_type, "LOCK_TYPE"},
        {&name_re, "RE"},
        {&name_team_type, "TEAM_TYPE"},
        {&kwd_acquired_lock, "ACQUIRED_LOCK"},
        {&kwd_new_index, "NEW_INDEX"},
        {&kwd_quiet, "QUIET"},
        {&kwd_stat, "STAT"},
        {&kwd_team, "TEAM"},
        {&kwd_team_number, "TEAM_NUMBER"},
        {&kwd_until_count, "UNTIL_COUNT"},
        {&name_csize, "CSIZE"},
        {&name_data, "_DATA"},
        {&name_dtp, "DTP"},
        {&name_i, "I"},
        {&name_ifile, "_IFILE"},
        {&name_ioctx, "_IOCTX"},
        {&name_isize, "ISIZE"},
        {&name_j, "J"},
        {&name_n, "N"},
        {&name_p, "P"},
        {&name_pos, "POS"},
        {&name_sz, "SZ"},
        {&name_team_info, "_TEAM_INFO"},
        {&unnamed_blockdata, "$block"},
        {&unnamed_common, "$common"},
        {&unnamed_main, "$main$"},
    };
    static_assert(std::size(predefined) == 57);
    init_stringtab();
    for (const Predefined &p : predefined) *p.handle = mkstring(p.text);
}

uint64_t string_table_collision_steps() { return collision_steps; }
