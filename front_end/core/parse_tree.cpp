// The parse-tree node store: chunks of nodes, the free list, node creation
// (plain nodes, leaves, nodes over a list of daughters), the single-field
// setters and the check of a leaf's handle against its node type.

#include "core/parse_tree.h"

#include <cstdlib>

#include "core/alloc.h"
#include "core/node_types.h"
#include "diagnostics/diagnostics.h"

Tree_node *tree[TREE_CHUNKS];
uint32_t tree_top = 0;
uint32_t freelist = 0;
uint32_t PT_root = 0;

namespace {

// The first node number that can never be handed out.
constexpr uint32_t TREE_NODE_LIMIT = TREE_MAX_NODE + 1; // 33,546,240

// The largest index an Inode can carry.
constexpr uint32_t INODE_INDEX_MAX = 0x7FFFFFFu;

Inode inode_of_number(uint32_t n)
{
    if (n == 0 || n > INODE_INDEX_MAX) Panic("Invalid index for Inode number");
    return make_inode(n);
}

// How a leaf's carried value is checked for a node type.
enum Leaf_check { LEAF_NONE, LEAF_BIG, LEAF_MEDIUM, LEAF_TINY, LEAF_ARG_NUMBER, LEAF_ANY };

struct Leaf_rule {
    Leaf_check check;
    int table;      // the table number for the big, medium and tiny checks
    bool zero_ok;   // 0 may stand for "no handle"
};

Leaf_rule leaf_rule(uint32_t ntype)
{
    switch (ntype) {
    case 65: case 66: case 116: case 117: case 119: case 120: case 148: case 184:
    case 208: case 209: case 210: case 241:
        return {LEAF_BIG, STRINGPTR_TABLE, false};
    case 114: case 118: case 581:
        return {LEAF_BIG, STRINGPTR_TABLE, true};
    case 126: case 127: case N_TYPE_NAME: case 169: case 171: case 203: case 207: case 215: case 246:
    case 386: case 387: case 656:
        return {LEAF_MEDIUM, SYMPTR_TABLE, false};
    case 681:
        return {LEAF_MEDIUM, SYMPTR_TABLE, true};
    case 389: case 390: case 391: case 401:
        return {LEAF_BIG, INODE_TABLE, false};
    case 440: return {LEAF_TINY, 24, false};
    case 441: return {LEAF_TINY, 25, false};
    case 560: return {LEAF_TINY, 15, false};
    case 561: return {LEAF_TINY, 20, false};
    case 563: return {LEAF_TINY, 17, false};
    case 564: return {LEAF_TINY, 21, false};
    case 565: case 566: case 567: return {LEAF_TINY, 16, false};
    case 568: return {LEAF_TINY, 27, false};
    case 569: case 570: return {LEAF_TINY, 28, false};
    case 571: case 572: return {LEAF_TINY, 31, false};
    case 562: return {LEAF_TINY, 18, true};
    case 579: return {LEAF_TINY, 7, true};
    case 577: return {LEAF_TINY, 8, false};
    case 578: return {LEAF_TINY, 10, false};
    case 580: return {LEAF_TINY, 9, false};
    case 585: return {LEAF_TINY, 11, false};
    case 586: return {LEAF_TINY, 12, false};
    case 587: return {LEAF_TINY, 4, false};
    case 643: return {LEAF_TINY, 14, false};
    case 649: return {LEAF_TINY, 22, false};
    case 675: return {LEAF_TINY, 23, false};
    case 700: return {LEAF_TINY, 19, false};
    case 701: return {LEAF_TINY, 26, false};
    case 707: return {LEAF_TINY, 29, false};
    case 717: case 718: return {LEAF_TINY, 5, false};
    case 725: return {LEAF_TINY, 6, false};
    case 728: return {LEAF_TINY, 3, false};
    case 652: case 653: case 657: case 658: case 659: case 660: case 661: case 662: case 663:
    case 664: case 665: case 666: case 667: case 668: case 711: case 712:
        return {LEAF_ARG_NUMBER, 0, true};
    case 575: case 576: case 650: case 703:
        return {LEAF_ANY, 0, true};
    default:
        return {LEAF_NONE, 0, true};
    }
}

// The down word of a leaf carrying `handle`: its negation, except for the
// one value that has none (-2^63, carried only by node type 576), which is
// stored as it stands.
int64_t leaf_down(int64_t handle)
{
    return handle == INT64_MIN ? INT64_MIN : -handle;
}

// A node over daughters d[0..n-1]: the first by PT_new, each further one
// after the one before.
Inode new_over_list(uint32_t ntype, const Inode *d, int n)
{
    Inode node = PT_new(ntype, d[0]);
    for (int i = 1; i < n; i++) PT_addnext(d[i - 1], d[i]);
    return node;
}

} // namespace

void PT_set_top_for_testing(uint32_t top, uint32_t free_head)
{
    tree_top = top;
    freelist = free_head;
}

Inode PT_create(uint32_t ntype, int64_t down)
{
    if (tree_top == 0) {
        // No node exists, so no chunk is in use: release any chunk left by
        // an earlier emptying of the store and start with none.
        for (Tree_node *&chunk : tree) {
            std::free(chunk);
            chunk = nullptr;
        }
    }

    uint32_t n;
    if (freelist != 0) {
        n = freelist;
        freelist = tree_node(make_inode(n))->next;
    } else {
        if (tree_top + 1 >= TREE_NODE_LIMIT)
            semerr("F: Parse tree overflowed (more than $I nodes)", int32_t(TREE_NODE_LIMIT));
        n = ++tree_top;
    }

    Tree_node *&chunk = tree[n / TREE_CHUNK_NODES];
    if (chunk == nullptr)
        chunk = static_cast<Tree_node *>(malloc90(uint64_t(TREE_CHUNK_NODES) * sizeof(Tree_node)));

    Inode handle = inode_of_number(n);
    Tree_node *p = &chunk[n % TREE_CHUNK_NODES];
    p->up = 0;
    p->down = down;
    p->next = 0;
    p->ntype = ntype;
    p->place = 0;
    p->length = 0;
    p->type = 0;
    p->rank = 0;
    p->corank = 0;
    p->kind = 0;
    p->shape = 0;
    p->flags = 0;
    p->cdtype = 0;
    p->prev = handle;
    return handle;
}

void check_ntype_vs_symptr(uint32_t ntype, int64_t handle)
{
    Leaf_rule rule = leaf_rule(ntype);
    if (handle == 0 && rule.zero_ok) return;
    uint64_t h = uint64_t(handle);
    switch (rule.check) {
    case LEAF_BIG: ui_check_big_index(h, rule.table); break;
    case LEAF_MEDIUM: ui_check_medium_index(h, rule.table); break;
    case LEAF_TINY: ui_check_tiny_index(h, rule.table); break;
    case LEAF_ARG_NUMBER:
        if (handle < 0 || handle >= 32768) Panic("Bad arg number $I", int32_t(handle));
        break;
    case LEAF_ANY: break;
    case LEAF_NONE: Panic("Unrecognised leaf node type $I", int32_t(ntype));
    }
}

Inode PT_leaf(uint32_t ntype, int64_t handle)
{
    if (handle < 0 && !(ntype == 576 && handle == INT64_MIN)) Panic("PT_leaf: invalid symptr");
    check_ntype_vs_symptr(ntype, handle);
    return PT_create(ntype, leaf_down(handle));
}

Inode PT_new(uint32_t ntype, Inode d1)
{
    if (int32_t(d1) < 0) Panic("PT_new: invalid daughter");
    if (d1 == 0) return PT_create(ntype, 0);

    PT_detach(d1);
    Inode node = PT_create(ntype, d1);

    // A daughter without a parent may head a list of siblings, all of which
    // become daughters of the new node: each gets it as parent, and the
    // first's prev is made to name the last (a list built without a parent
    // need not keep that link).
    Inode last = d1;
    for (Inode x = d1; x != 0; x = tree_node(x)->next) {
        tree_node(x)->up = node;
        last = x;
    }
    tree_node(d1)->prev = last;
    return node;
}

Inode PT_new2(uint32_t ntype, Inode d1, Inode d2)
{
    const Inode d[] = {d1, d2};
    return new_over_list(ntype, d, 2);
}

Inode PT_new3(uint32_t ntype, Inode d1, Inode d2, Inode d3)
{
    const Inode d[] = {d1, d2, d3};
    return new_over_list(ntype, d, 3);
}

Inode PT_new4(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4)
{
    const Inode d[] = {d1, d2, d3, d4};
    return new_over_list(ntype, d, 4);
}

Inode PT_new5(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5)
{
    const Inode d[] = {d1, d2, d3, d4, d5};
    return new_over_list(ntype, d, 5);
}

Inode PT_new6(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6)
{
    const Inode d[] = {d1, d2, d3, d4, d5, d6};
    return new_over_list(ntype, d, 6);
}

Inode PT_new7(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7)
{
    const Inode d[] = {d1, d2, d3, d4, d5, d6, d7};
    return new_over_list(ntype, d, 7);
}

Inode PT_new8(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7,
              Inode d8)
{
    const Inode d[] = {d1, d2, d3, d4, d5, d6, d7, d8};
    return new_over_list(ntype, d, 8);
}

Inode PT_new9(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7,
              Inode d8, Inode d9)
{
    const Inode d[] = {d1, d2, d3, d4, d5, d6, d7, d8, d9};
    return new_over_list(ntype, d, 9);
}

Inode PT_new10(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7,
               Inode d8, Inode d9, Inode d10)
{
    const Inode d[] = {d1, d2, d3, d4, d5, d6, d7, d8, d9, d10};
    return new_over_list(ntype, d, 10);
}

Inode PT_new11(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7,
               Inode d8, Inode d9, Inode d10, Inode d11)
{
    const Inode d[] = {d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11};
    return new_over_list(ntype, d, 11);
}

void PT_settype(Inode node, uint32_t ntype) { tree_node(node)->ntype = ntype; }

void PT_setu(Inode node, uint32_t up) { tree_node(node)->up = up; }

void PT_setplace(Inode node, uint32_t place) { tree_node(node)->place = place; }

void PT_setd(Inode node, int64_t down)
{
    Tree_node *p = tree_node(node);
    if (down < 0) Panic("PT_setd: invalid downn");
    if (down != 0) {
        // An Inode: high word zero, tag 001, big table 1 (bits 31-27 are
        // 00101), index not zero; and a node that has been handed out.
        if ((uint64_t(down) >> 27) != (INODE_BASE >> 27)) Panic("Uindex type is not Inode");
        if (uint64_t(down) == INODE_BASE) Panic("Inode value is zero");
        uint32_t n = uint32_t(down) - INODE_BASE;
        if (n > tree_top) ui_inode_past_fill(n);
    }
    p->down = down;
}

void PT_set_symptr(Inode node, int64_t handle)
{
    Tree_node *p = tree_node(node);
    if (handle < 0) Panic("PT_set_symptr: invalid symptr");
    check_ntype_vs_symptr(p->ntype, handle);
    p->down = -handle;
}

uint32_t PT_statistics(uint32_t *total, uint32_t *in_use)
{
    uint32_t n_free = 0;
    for (uint32_t n = freelist; n != 0; n = tree_node(make_inode(n))->next) n_free++;
    *total = tree_top + 1;
    *in_use = *total - n_free;
    return n_free;
}

void init_treelib()
{
    tree_top = 0;
    freelist = 0;
    PT_root = 1;
    if (PT_create(1, 0) != make_inode(PT_root)) Panic("init_treelib: Root node in wrong place");
    if (PT_create(0, 0) != make_inode(2)) Panic("init_treelib: Node 2 in wrong place");
}
