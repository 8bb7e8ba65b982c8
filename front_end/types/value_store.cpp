#include "types/value_store.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "core/alloc.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"

double fhuge;

namespace {

constexpr uint32_t VALUE_BUCKETS = 1024;
constexpr int32_t VALUE_BUCKET_STEP = 500;

// A freed record's node field: this mark with the bucket's next freed
// record (its index plus 1, 0 for none).  No Inode has bit 31 set.
constexpr uint32_t FREE_MARK = 0x80000000u;

struct Value_record {
    uint32_t node;      // the Inode whose value this is, or a free-list link
    uint8_t owned;      // the payload is a block the store releases
    uint64_t payload;   // the value's bits, or a pointer
};

Value_record *vnode[VALUE_BUCKETS];
int32_t max_values[VALUE_BUCKETS];
int32_t n_used[VALUE_BUCKETS];
// The bucket's most recently freed record (index plus 1), 0 for none.
int32_t first_free[VALUE_BUCKETS];

inline uint32_t bucket_of(Inode node) { return node & (VALUE_BUCKETS - 1); }

// The index of the node's record in its bucket, or -1.
int32_t find_value(Inode node)
{
    if ((node & FREE_MARK) != 0) return -1;
    uint32_t b = bucket_of(node);
    for (int32_t i = 0; i < n_used[b]; ++i)
        if (vnode[b][i].node == node) return i;
    return -1;
}

[[noreturn]] void missing_value(Inode node)
{
    semerr("P: Cannot find value for node $N", node);
    std::abort();  // not reached: an internal error ends the program
}

// The node's record; a node without one is an internal error.
Value_record *find_record(Inode node)
{
    int32_t i = find_value(node);
    if (i < 0) missing_value(node);
    return &vnode[bucket_of(node)][i];
}

// The index of the node's record in its bucket, created when it has none
// (a freed record of the bucket first, the newest freed first).
int32_t get_unused(Inode node)
{
    uint32_t b = bucket_of(node);
    if (vnode[b] == nullptr) {
        vnode[b] = static_cast<Value_record *>(malloc90(sizeof(Value_record) * VALUE_BUCKET_STEP));
        max_values[b] = VALUE_BUCKET_STEP;
    }
    int32_t i = find_value(node);
    if (i >= 0) return i;
    if (first_free[b] != 0) {
        i = first_free[b] - 1;
        first_free[b] = int32_t(vnode[b][i].node & ~FREE_MARK);
    } else {
        if (n_used[b] == max_values[b]) {
            max_values[b] += VALUE_BUCKET_STEP;
            vnode[b] = static_cast<Value_record *>(
                realloc90(vnode[b], sizeof(Value_record) * uint64_t(max_values[b])));
        }
        i = n_used[b]++;
        vnode[b][i].payload = 0;
    }
    vnode[b][i].node = node;
    vnode[b][i].owned = 0;
    return i;
}

// Ownership.  A block stays valid until free_valuep releases it: a later
// store for the node, the reuse of the node and re_init_values_table replace
// or drop the record's payload but release nothing, because a reader may
// still hold the pointer it got (a folding step reads an operand's block and
// then stores over it), a block may be shared by several nodes, and a
// payload may be a string-table text.  A block no record holds any more is
// kept on `kept`, so that it stays reachable (and leak checkers quiet).
struct Block_store {
    std::unordered_map<void *, int32_t> held;  // block -> records holding it
    std::unordered_set<void *> kept;           // blocks no record holds
};

// Never destroyed: the kept blocks must stay reachable to the end of the
// process, after static destructors have run.
Block_store &blocks()
{
    static Block_store *s = new Block_store;
    return *s;
}

void hold_block(void *p)
{
    if (p == nullptr) return;
    ++blocks().held[p];
    blocks().kept.erase(p);
}

// The record lets go of its payload.  With `release` (free_valuep) a block
// that no other record holds and that is not a string-table text is freed;
// otherwise such a block is kept.
void let_go(Value_record *r, bool release)
{
    if (r->owned == 0) return;
    r->owned = 0;
    void *p = reinterpret_cast<void *>(uintptr_t(r->payload));
    auto it = blocks().held.find(p);
    if (it == blocks().held.end() || --it->second > 0) return;
    blocks().held.erase(it);
    if (release)
        std::free(p);
    else
        blocks().kept.insert(p);
}

void release_payload(Value_record *r) { let_go(r, false); }

// The node's record, ready to receive an inline value.
Value_record *record_for_inline(Inode node)
{
    int32_t i = get_unused(node);  // may create or move the bucket's array
    Value_record *r = &vnode[bucket_of(node)][i];
    release_payload(r);
    return r;
}

// Gives the node the pointer payload p; the store owns it when `owned`.
void set_pointer(Inode node, void *p, bool owned)
{
    int32_t i = get_unused(node);  // may create or move the bucket's array
    Value_record *r = &vnode[bucket_of(node)][i];
    // Hold the new block before letting go of the old one, so that storing
    // a node's own block again keeps it.
    // A string-table text handed over is never the store's to release.
    owned = owned && p != nullptr && !is_string_table_text(p);
    if (owned) hold_block(p);
    release_payload(r);
    r->payload = uint64_t(uintptr_t(p));
    r->owned = owned ? 1 : 0;
}

// A new block of `size` bytes holding `data`, as the node's owned payload.
void store_block(Inode node, const void *data, size_t size)
{
    void *p = malloc90(size);
    std::memcpy(p, data, size);
    set_pointer(node, p, true);
}

// The first n bytes of the payload.
void put_low(Value_record *r, const void *data, size_t n)
{
    std::memcpy(&r->payload, data, n);
}
// A node's value held inline in the first bytes of its payload.
template <class T> T inline_value(Inode node)
{
    T v;
    std::memcpy(&v, &find_record(node)->payload, sizeof v);
    return v;
}

const void *block_of(const Value_record *r)
{
    return reinterpret_cast<const void *>(uintptr_t(r->payload));
}

} // namespace

void store_iscalar(Inode node, int64_t value)
{
    record_for_inline(node)->payload = uint64_t(value);
}

void store_fscalar(Inode node, float value)
{
    put_low(record_for_inline(node), &value, sizeof value);
}

void store_dscalar(Inode node, double value)
{
    put_low(record_for_inline(node), &value, sizeof value);
}

void store_hscalar(Inode node, float value)
{
    put_low(record_for_inline(node), &value, sizeof value);
}

void store_hscalar_bits(Inode node, uint32_t bits)
{
    float value = __ZUNf90_HReal_to_float(bits & 0xFFFFu);
    put_low(record_for_inline(node), &value, sizeof value);
}

void store_cscalar(Inode node, Complex value)
{
    put_low(record_for_inline(node), &value, sizeof value);
}

void store_hcscalar(Inode node, HComplex value)
{
    put_low(record_for_inline(node), &value, sizeof value);
}

void store_dcscalar(Inode node, double re, double im)
{
    DComplex v{re, im};
    store_block(node, &v, sizeof v);
}

void store_ddscalar(Inode node, double hi, double lo)
{
    DDReal v{hi, lo};
    store_block(node, &v, sizeof v);
}

void store_ddcscalar(Inode node, DDComplex value)
{
    store_block(node, &value, sizeof value);
}

void store_valuep(Inode node, void *p)
{
    set_pointer(node, p, true);
}

void store_valuep_borrowed(Inode node, void *p)
{
    set_pointer(node, p, false);
}

int64_t get_iscalar(Inode node)
{
    return int64_t(find_record(node)->payload);
}

float get_fscalar(Inode node) { return inline_value<float>(node); }

double get_dscalar(Inode node) { return inline_value<double>(node); }

float get_hscalar(Inode node)
{
    return get_fscalar(node);
}

uint32_t get_hscalar_bits(Inode node)
{
    return __ZUNf90_float_to_HReal_rounded(1, get_fscalar(node)) & 0xFFFFu;
}

Complex get_cscalar(Inode node) { return inline_value<Complex>(node); }

HComplex get_hcscalar(Inode node) { return inline_value<HComplex>(node); }

DComplex get_dcscalar(Inode node)
{
    DComplex v;
    std::memcpy(&v, block_of(find_record(node)), sizeof v);
    return v;
}

DDReal get_ddscalar(Inode node)
{
    DDReal v;
    std::memcpy(&v, block_of(find_record(node)), sizeof v);
    return v;
}

DDComplex get_ddcscalar(Inode node)
{
    DDComplex v;
    std::memcpy(&v, block_of(find_record(node)), sizeof v);
    return v;
}

void get_ddcscalar(DDComplex *out, Inode node)
{
    *out = get_ddcscalar(node);
}

void *get_valuep(Inode node)
{
    return reinterpret_cast<void *>(uintptr_t(find_record(node)->payload));
}

void free_valuep(Inode node)
{
    int32_t i = find_value(node);
    if (i < 0) missing_value(node);
    uint32_t b = bucket_of(node);
    Value_record *r = &vnode[b][i];
    let_go(r, true);
    r->payload = 0;
    r->node = FREE_MARK | uint32_t(first_free[b]);
    first_free[b] = i + 1;
}

int32_t value_exists(Inode node)
{
    return find_value(node) >= 0 ? 1 : 0;
}

int32_t number_of_values()
{
    int32_t n = 0;
    for (uint32_t b = 0; b < VALUE_BUCKETS; ++b) n += n_used[b];
    return n;
}

void re_init_values_table()
{
    for (uint32_t b = 0; b < VALUE_BUCKETS; ++b) {
        for (int32_t i = 0; i < n_used[b]; ++i)
            if ((vnode[b][i].node & FREE_MARK) == 0) release_payload(&vnode[b][i]);
        n_used[b] = 0;
        first_free[b] = 0;
    }
}

void init_values()
{
    fhuge = double(fhuge_value);
}
