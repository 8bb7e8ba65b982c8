// Parse-tree node store and the PT_ operations on it.
//
// Nodes are 56-byte records in chunks of 4096 that never move; an Inode is
// INODE_BASE plus the node number.  Node 0 is never handed out.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// A source place word: the file index above the line, the line in the low
// PLACE_LINE_BITS bits.
constexpr uint32_t PLACE_LINE_BITS = 20;
constexpr uint32_t PLACE_LINE_MASK = (1u << PLACE_LINE_BITS) - 1;
inline uint32_t place_file(uint32_t place) { return place >> PLACE_LINE_BITS; }
inline uint32_t place_line(uint32_t place) { return place & PLACE_LINE_MASK; }
inline uint32_t make_place(uint32_t file, uint32_t line)
{
    return (file << PLACE_LINE_BITS) | (line & PLACE_LINE_MASK);
}

struct Tree_node {
    int64_t down;     // first daughter's Inode, 0 for none, or in a leaf minus its handle
    uint32_t length;  // length word
    uint32_t next;    // next sibling, 0 for the last
    uint32_t prev;    // previous sibling; a first daughter names the last; a lone node itself
    uint32_t up;      // parent, 0 for none
    uint32_t ntype;   // node type
    uint32_t place;   // source place
    uint32_t kind;    // kind word
    uint32_t shape;   // Shapeptr of an array value, 0 for a scalar
    uint32_t type;    // type class or derived-type Symptr
    uint32_t cdtype;  // cdtype of the value
    // The word that starts at the rank byte: rank (bits 0-7), corank (bits
    // 8-15) and nine evaluation flags (bits 16-24; bit 16 is the constant
    // flag).  The attribute-copy operations name flags by these positions.
    uint32_t rank : 8;
    uint32_t corank : 8;
    uint32_t flags : 9;
    uint32_t : 7;
};
static_assert(sizeof(Tree_node) == 56, "tree nodes are 56 bytes");

// Flag bits, as positions within `flags` (word bit 16 + k).
constexpr uint32_t NODE_FLAG_CONSTANT = 1u << 0;     // the value is known (in the value store)
constexpr uint32_t NODE_FLAG_POLYMORPHIC = 1u << 1;
constexpr uint32_t NODE_FLAG_PROCEDURE = 1u << 2;    // the node names a procedure
constexpr uint32_t NODE_FLAG_POINTER = 1u << 3;      // a pointer designator or result
constexpr uint32_t NODE_FLAG_ALLOCATABLE = 1u << 4;  // an allocatable designator or result
constexpr uint32_t NODE_FLAG_INTRINSIC_DONE = 1u << 6;  // an intrinsic reference already analysed
constexpr uint32_t NODE_FLAG_COINDEXED = 1u << 7;    // the designator involves a coindexed object

constexpr uint32_t TREE_CHUNK_NODES = 4096;
constexpr uint32_t TREE_CHUNKS = 8190;
constexpr uint32_t TREE_MAX_NODE = TREE_CHUNKS * TREE_CHUNK_NODES - 1; // 33,546,239

extern Tree_node *tree[TREE_CHUNKS];
extern uint32_t tree_top;  // highest node number handed out so far
extern uint32_t freelist;  // first free node number, 0 when empty
extern uint32_t PT_root;

// The node of a checked Inode.  A number past the store's fill is a Panic
// rather than a read of memory no node was ever written to.
inline Tree_node *tree_node(uint64_t h)
{
    uint32_t n = Inode_checked_INDEX(h);
    if (n > tree_top) ui_inode_past_fill(n);
    return &tree[n / TREE_CHUNK_NODES][n % TREE_CHUNK_NODES];
}

inline int64_t DOWN(Inode n) { return tree_node(n)->down; }
inline Inode NEXT(Inode n) { return tree_node(n)->next; }
inline Inode PREV(Inode n) { return tree_node(n)->prev; }
inline Inode UP(Inode n) { return tree_node(n)->up; }
// Minus the down field, computed without overflow for any stored value.
inline Symptr SYMPTR(Inode n) { return Symptr(0 - uint64_t(tree_node(n)->down)); }
inline void SET_TYPE_INFO(Inode n, uint32_t cdtype, uint32_t type, uint32_t kind, uint32_t length,
                          uint32_t rank)
{
    Tree_node *p = tree_node(n);
    p->cdtype = cdtype;
    p->type = type;
    p->kind = kind;
    p->length = length;
    p->rank = rank;
}

// Node store and links.
Inode PT_create(uint32_t ntype, int64_t down);
Inode PT_leaf(uint32_t ntype, int64_t handle);
Inode PT_new(uint32_t ntype, Inode d1);
Inode PT_new2(uint32_t ntype, Inode d1, Inode d2);
Inode PT_new3(uint32_t ntype, Inode d1, Inode d2, Inode d3);
Inode PT_new4(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4);
Inode PT_new5(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5);
Inode PT_new6(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6);
Inode PT_new7(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7);
Inode PT_new8(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7,
              Inode d8);
Inode PT_new9(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7,
              Inode d8, Inode d9);
Inode PT_new10(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7,
               Inode d8, Inode d9, Inode d10);
Inode PT_new11(uint32_t ntype, Inode d1, Inode d2, Inode d3, Inode d4, Inode d5, Inode d6, Inode d7,
               Inode d8, Inode d9, Inode d10, Inode d11);
void PT_settype(Inode node, uint32_t ntype);
void PT_setu(Inode node, uint32_t up);
void PT_setplace(Inode node, uint32_t place);
void PT_setd(Inode node, int64_t down);
void PT_set_symptr(Inode node, int64_t handle);
void check_ntype_vs_symptr(uint32_t ntype, int64_t handle);
uint32_t PT_statistics(uint32_t *total, uint32_t *in_use);
void init_treelib();

// For tests only: sets tree_top and the free-list head directly, so that
// the store's limits can be reached without filling it.  Nothing else in
// the system calls it.
void PT_set_top_for_testing(uint32_t top, uint32_t free_head);

// Edits.
void PT_orphan(Inode node);
// Takes the node out of wherever it is linked: from its parent, or from a
// list without a parent of which it is not the head; it is then alone.
void PT_detach(Inode node);
void PT_addprev(Inode at, Inode node);
void PT_addnext(Inode at, Inode node);
Inode PT_addsub(Inode parent, Inode node);
Inode PT_appsub(Inode parent, Inode list);
Inode PT_append(Inode first, Inode other);
Inode PT_another(Inode first, Inode other);
void PT_move_list_to_next(Inode list, Inode at);
void PT_replace(Inode old_node, Inode new_node);
Inode PT_insert(Inode node, uint32_t ntype);
Inode PT_insert_inplace(Inode node, uint32_t ntype);
void PT_delete_inplace(Inode node);
void PT_delete(Inode node);
void PT_copy_all_attr(Inode from, Inode to);
void PT_copy_attr(Inode from, Inode to);
int PT_tree_equal(Inode a, Inode b);
