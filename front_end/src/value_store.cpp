/*
 * Keeps one 64-bit value per node in growable hash buckets chosen by the low bits of the node's
 * handle. Storing finds or creates the node's record and overwrites its payload. Both readers
 * share the same linear search, and a bucket not yet stored into has a count of 0, so its null
 * array is not read.
 */
#include "value_store.h"

#include "alloc.h"
#include "diagnostics.h"

namespace {

constexpr uint32_t VALUE_BUCKETS = 1024;
constexpr int32_t VALUE_BUCKET_STEP = 500;

struct Value_record {
    uint32_t node;     // the Inode whose value this is
    uint64_t payload;
};

Value_record *vnode[VALUE_BUCKETS];
int32_t max_values[VALUE_BUCKETS];
int32_t n_used[VALUE_BUCKETS];

// The index of the node's record in its bucket, or -1.
int32_t find_value(Inode node)
{
    uint32_t b = node & (VALUE_BUCKETS - 1);
    for (int32_t i = 0; i < n_used[b]; ++i)
        if (vnode[b][i].node == node) return i;
    return -1;
}

// The node's record, created when it has none.
Value_record *get_unused(Inode node)
{
    uint32_t b = node & (VALUE_BUCKETS - 1);
    if (vnode[b] == nullptr) {
        vnode[b] = static_cast<Value_record *>(malloc90(sizeof(Value_record) * VALUE_BUCKET_STEP));
        max_values[b] = VALUE_BUCKET_STEP;
    }
    int32_t i = find_value(node);
    if (i >= 0) return &vnode[b][i];
    // A full bucket grows by 500, say from 500 to 1000 records, and may move, so a record pointer
    // must not be kept across a later store.
    if (n_used[b] == max_values[b]) {
        max_values[b] += VALUE_BUCKET_STEP;
        vnode[b] = static_cast<Value_record *>(
            realloc90(vnode[b], sizeof(Value_record) * uint64_t(max_values[b])));
    }
    Value_record *r = &vnode[b][n_used[b]++];
    r->node = node;
    return r;
}

} // namespace

void store_iscalar(Inode node, int64_t value)
{
    get_unused(node)->payload = uint64_t(value);
}

int64_t get_iscalar(Inode node)
{
    int32_t i = find_value(node);
    if (i < 0) Panic("Cannot find value for node $N", node);
    return int64_t(vnode[node & (VALUE_BUCKETS - 1)][i].payload);
}

int32_t value_exists(Inode node)
{
    return find_value(node) >= 0 ? 1 : 0;
}
