// The parse-tree node store and its edits: creation and reuse of nodes,
// leaves and their handle checks, the link invariants after every edit,
// attribute copies, comparison and deletion of (deep) subtrees.
//
// The store is process-wide; every test measures from the state it finds
// (tree_top, the free list) rather than assuming an empty store.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "death_test.h"
#include "core/parse_tree.h"
#include "core/uindex.h"

namespace {

// ---------------------------------------------------------------------------
// Helpers

Inode node(uint32_t ntype = 1) { return PT_create(ntype, 0); }

// Links between live nodes hold full handles, while tree_top, freelist and the next link of a
// freed node hold plain numbers. This conversion is needed wherever the two are compared.
uint32_t number(Inode n) { return n - INODE_BASE; }

using Nodes = std::vector<Inode>;

// Follows the down link and then next alone, so a wrong up or prev does not show in the result;
// links_hold covers those.
Nodes daughters(Inode parent)
{
    Nodes v;
    int64_t d = DOWN(parent);
    // Down is 0 for a childless node and negative for a leaf, which stores its handle negated
    // there. Neither has daughters to walk.
    if (d <= 0) return v;
    // The cap of 1000 ends the walk when a faulty edit has closed the chain into a loop; the
    // comparison with the expected list then fails instead of hanging.
    for (Inode x = Inode(d); x != 0 && v.size() < 1000; x = NEXT(x)) v.push_back(x);
    return v;
}

// A lone node's prev names the node itself, not 0: it is first and last of a list of one.
bool is_lone(Inode n) { return UP(n) == 0 && NEXT(n) == 0 && PREV(n) == n; }

// Checks the link invariants over the subtree of root: the parent's down
// names the first daughter, the next chain ends with 0, each daughter's prev
// names the one before it and the first's prev names the last, every
// daughter's up names the parent; a root without a parent is alone (next 0,
// prev itself).
testing::AssertionResult links_hold(Inode root)
{
    // Bounds both the nodes visited and the length of one next chain, so that the check ends on a
    // damaged tree. A sound tree of more than 100000 nodes would also be reported as a cycle,
    // which rules this check out for the million-deep chains below.
    constexpr size_t limit = 100000;
    // A worklist in place of recursion: each node's daughters are pushed as their chain is checked
    // and have their own daughters checked when popped.
    Nodes todo{root};
    size_t seen = 0;
    while (!todo.empty()) {
        Inode x = todo.back();
        todo.pop_back();
        if (++seen > limit) return testing::AssertionFailure() << "cycle below node " << number(root);
        int64_t down = DOWN(x);
        if (down <= 0) continue;
        Inode first = Inode(down);
        Inode before = 0;
        size_t count = 0;
        for (Inode d = first; d != 0; d = NEXT(d)) {
            if (++count > limit)
                return testing::AssertionFailure() << "next chain of node " << number(x) << " loops";
            if (UP(d) != x)
                return testing::AssertionFailure() << "daughter " << number(d) << " of node "
                                                   << number(x) << " has up " << number(UP(d));
            // The first daughter is left out here because its prev names the last one, which is
            // not known until the chain has been walked to its end.
            if (d != first && PREV(d) != before)
                return testing::AssertionFailure() << "daughter " << number(d) << " of node "
                                                   << number(x) << " has prev " << number(PREV(d))
                                                   << ", expected " << number(before);
            before = d;
            todo.push_back(d);
        }
        // After the walk, before holds the last daughter. For daughters a, b, c this asks for
        // PREV(a) == c; for a lone daughter it asks that prev name the daughter itself.
        if (PREV(first) != before)
            return testing::AssertionFailure() << "first daughter " << number(first) << " of node "
                                               << number(x) << " has prev " << number(PREV(first))
                                               << ", the last is " << number(before);
    }
    // A root that has a parent is not checked against its own siblings. A parentless root must be
    // alone, so the head of a parentless list of two or more fails here, sound as that list may
    // be.
    if (UP(root) == 0 && (NEXT(root) != 0 || PREV(root) != root))
        return testing::AssertionFailure() << "parentless node " << number(root)
                                           << " is not alone: next " << number(NEXT(root))
                                           << ", prev " << number(PREV(root));
    return testing::AssertionSuccess();
}

// A list without a parent, built as the reader builds one (each node added
// after the one before it); the head's prev names itself.
Nodes parentless_list(int n)
{
    // The list starts with one node whatever n is, so n of 0 or less also gives a list of one.
    Nodes v{node()};
    while (int(v.size()) < n) {
        Inode x = node();
        // PT_addnext leaves the head's prev as it was, whereas PT_append makes it name the last
        // member. Cases that need the one or the other state choose the builder accordingly.
        PT_addnext(v.back(), x);
        v.push_back(x);
    }
    return v;
}

// The members reached from a list's head by next.
Nodes list_from(Inode head)
{
    Nodes v;
    for (Inode x = head; x != 0 && v.size() < 1000; x = NEXT(x)) v.push_back(x);
    return v;
}

// A node of type 50 over the given lone nodes, linked by hand so that the
// edit under test is the only one in play.
Inode parent_of(const Nodes &ds)
{
    // The nodes of ds must be lone and distinct: their links are overwritten without being taken
    // out of a former list, which would leave that list pointing here.
    Inode p = node(50);
    if (ds.empty()) return p;
    PT_setd(p, ds[0]);
    for (size_t i = 0; i < ds.size(); i++) {
        Tree_node *t = tree_node(ds[i]);
        t->up = p;
        t->next = i + 1 < ds.size() ? ds[i + 1] : 0;
        // For {a, b, c} this gives a.prev = c, b.prev = a and c.prev = b, with c.next = 0 from the
        // line above. With one node, ds.back() is ds[0], so its prev names itself.
        t->prev = i == 0 ? ds.back() : ds[i - 1];
    }
    return p;
}

// Makes the free list empty by handing its nodes out again.
void drain_free_list()
{
    while (freelist != 0) node();
}

// Handles are a table's base plus an index. They are widened to 64 bits here so that negating one,
// the form in which a leaf stores it, gives a true negative number and not a wrapped 32-bit value.
constexpr int64_t str(uint32_t n) { return int64_t(STRINGPTR_BASE + n); }
constexpr int64_t sym(uint32_t n) { return int64_t(SYMPTR_BASE + n); }
constexpr int64_t ino(uint32_t n) { return int64_t(INODE_BASE + n); }
constexpr int64_t tiny(int t, uint32_t n) { return int64_t(tiny_table_base(t) + n); }

// Builds the text from a number given by the caller, since the end of the store depends on how
// many nodes earlier tests have created.
std::string past_fill(uint32_t n)
{
    return "Inode " + std::to_string(n) + " is past the end of the node store";
}

// ---------------------------------------------------------------------------
// Node store

TEST(ParseTreeStore, NewNodesAreAloneAndCleared)
{
    // A waiting free node would be handed out first and tree_top would not move. With the list
    // empty, the next creation has to take number top + 1.
    drain_free_list();
    uint32_t top = tree_top;
    Inode a = PT_create(114, -str(3));
    EXPECT_EQ(a, make_inode(top + 1));
    if (top == 0) {
        EXPECT_EQ(a, make_inode(1));  // the first node is number 1
    }
    const Tree_node *p = tree_node(a);
    EXPECT_EQ(p->prev, a);
    EXPECT_EQ(p->next, 0u);
    EXPECT_EQ(p->up, 0u);
    EXPECT_EQ(p->down, -str(3));
    EXPECT_EQ(p->ntype, 114u);
    EXPECT_EQ(p->place + p->length + p->kind + p->shape + p->type + p->cdtype, 0u);
    EXPECT_EQ(p->rank + p->corank + p->flags, 0u);

    // A reused node is initialised afresh.
    Tree_node *q = tree_node(a);
    // Dirties the node before it is freed, so that zeros seen afterwards come from PT_create. The
    // list was empty, so the freed node is the next one handed out, and q goes on pointing at the
    // same storage.
    q->flags = 0x1FF;
    q->rank = 3;
    q->cdtype = 9;
    PT_setplace(a, 77);
    PT_delete(a);
    Inode b = PT_create(2, 0);
    EXPECT_EQ(b, a);
    EXPECT_EQ(q->flags, 0u);
    EXPECT_EQ(q->rank, 0u);
    EXPECT_EQ(q->cdtype, 0u);
    EXPECT_EQ(q->place, 0u);
    EXPECT_EQ(q->down, 0);
    EXPECT_EQ(q->ntype, 2u);
    EXPECT_TRUE(is_lone(b));
}

TEST(ParseTreeStore, NextChunkStartsAtAMultipleOf4096)
{
    // The creation that crosses the boundary must take a new slot and not a free node. From a
    // tree_top of 5000 the boundary is (5000 / 4096 + 1) * 4096 = 8192, the start of chunk 2.
    drain_free_list();
    // Hand out nodes up to the last one before the next chunk boundary
    // (node 4096 in a fresh store).
    uint32_t boundary = (tree_top / TREE_CHUNK_NODES + 1) * TREE_CHUNK_NODES;
    while (tree_top + 1 < boundary) node();
    uint32_t chunk = boundary / TREE_CHUNK_NODES;
    // A chunk is not allocated before its first node is needed: with the last slot below the
    // boundary in use, the pointer is still null.
    EXPECT_EQ(tree[chunk], nullptr);
    Inode first = node();
    EXPECT_EQ(number(first), boundary);
    ASSERT_NE(tree[chunk], nullptr);
    EXPECT_EQ(tree_node(first), &tree[chunk][0]);
    // A node's number divided by the chunk size picks the chunk and the remainder the slot, so the
    // node just below the boundary sits in the last slot of the chunk before.
    EXPECT_EQ(tree_node(first - 1), &tree[chunk - 1][TREE_CHUNK_NODES - 1]);
}

TEST(ParseTreeStore, ChunkPointersAreClearedOnFirstCreation)
{
    // Resetting the store would cut off nodes that other tests in this process hold, so it is done
    // in a child and the result comes back as text.
    Child_result r = run_in_child([] {
        // An emptied store: the next creation starts from no chunks.
        node();
        PT_set_top_for_testing(0, 0);
        // Plants a non-null pointer in a chunk entry that the store has not filled. The creation
        // after it must clear the entry, or a later chunk would be taken for allocated.
        tree[5] = static_cast<Tree_node *>(std::malloc(sizeof(Tree_node)));
        Inode a = node();
        int stale = 0;
        // Counting starts at 1 because chunk 0 has just been allocated to hold node 1.
        for (uint32_t c = 1; c < TREE_CHUNKS; c++) stale += tree[c] != nullptr;
        std::printf("%u %d", number(a), stale);
    });
    EXPECT_EQ(r.out, "1 0") << r.err;
}

TEST(ParseTreeStore, OverflowIsFatal)
{
    // The top is set one below the limit with one node free. The first creation takes the free
    // node and leaves the top alone, the second takes the last number and the third overflows. An
    // abort on the way ends the run without the expected text.
    EXPECT_FATAL(
        {
            drain_free_list();
            // Free nodes are still handed out when the store is full.
            Inode freed = node();
            PT_delete(freed);
            PT_set_top_for_testing(TREE_MAX_NODE - 1, freelist);
            if (node() != freed) std::abort();
            if (node() != make_inode(TREE_MAX_NODE)) std::abort();  // the last number
            node();
        },
        "Parse tree overflowed (more than 33546240 nodes)");
}

TEST(ParseTreeStore, StatisticsOfAnEmptyStore)
{
    Child_result r = run_in_child([] {
        PT_set_top_for_testing(0, 0);
        // Both start at 99 so that an output left unwritten shows up in the printed line.
        uint32_t total = 99, in_use = 99;
        uint32_t n_free = PT_statistics(&total, &in_use);
        std::printf("%u %u %u", total, in_use, n_free);
    });
    // The total is tree_top + 1, so number 0, which is not handed out, is counted as existing and
    // in use: an empty store reports 1 and 1.
    EXPECT_EQ(r.out, "1 1 0") << r.err;
}

TEST(ParseTreeStore, StatisticsAfterDeletes)
{
    drain_free_list();
    uint32_t total0, in_use0;
    EXPECT_EQ(PT_statistics(&total0, &in_use0), 0u);
    EXPECT_EQ(total0, tree_top + 1);
    EXPECT_EQ(in_use0, total0);

    Inode a = node(), b = node();
    Inode p = PT_new2(7, a, b);
    Inode keep1 = node(), keep2 = node();
    PT_delete(p);
    uint32_t total, in_use;
    // Five nodes were made: a, b, p and the two kept. Deleting p frees its two daughters with it,
    // hence 3 free and 2 more in use than at the start.
    EXPECT_EQ(PT_statistics(&total, &in_use), 3u);
    EXPECT_EQ(total, total0 + 5);
    EXPECT_EQ(in_use, in_use0 + 2);
    PT_delete(keep1);
    // Deleting keep1 moves one node from in use to free, 3 + 1 = 4, while the total stays, since
    // freed nodes still count in it.
    EXPECT_EQ(PT_statistics(&total, &in_use), 4u);
    EXPECT_EQ(in_use, in_use0 + 1);
    EXPECT_TRUE(is_lone(keep2));
}

TEST(ParseTreeStore, DeletedSubtreeIsReusedLastFreedFirst)
{
    // R[A[a1, a2], B]: daughters are freed before their parent, in order,
    // so R is freed last and handed out first.
    Inode a1 = node(), a2 = node(), b = node();
    Inode A = PT_new2(10, a1, a2);
    Inode R = PT_new2(11, A, b);
    PT_delete(R);
    EXPECT_EQ(freelist, number(R));
    // The nodes are freed in the order a1, a2, A, b, R, each put in front of the list, so the list
    // reads in reverse.
    const Nodes expected = {R, b, A, a2, a1};
    for (Inode e : expected) EXPECT_EQ(node(), e);
}

TEST(ParseTreeStore, InitTreelibPlacesRootAndNode2)
{
    // Three nodes come first so that tree_top is above 2 beforehand; the printed 2 then proves
    // that init_treelib starts the store over. PT_root is printed as it stands and reads 1, so it
    // is a plain number and not a handle.
    Child_result r = run_in_child([] {
        node();
        node();
        node();
        init_treelib();
        std::printf("%u %u %u %u %u", PT_root, tree_top, freelist, tree_node(make_inode(1))->ntype,
                    tree_node(make_inode(2))->ntype);
    });
    EXPECT_EQ(r.out, "1 2 0 1 0") << r.err;
}

// ---------------------------------------------------------------------------
// Leaves and their handle kinds

struct Leaf_case {
    // Shown in the trace of a failing case. Several node types share one kind of handle, so the
    // group names the kind and, where needed, the type.
    const char *group;
    uint32_t ntype;
    // Handles PT_leaf must take for this type. Each one makes a leaf that is inspected and then
    // deleted.
    std::vector<int64_t> accepted;
    std::vector<std::pair<int64_t, std::string>> rejected;  // handle, Panic text
};

// A row pairs a node type with the table its handle must come from. Zero is refused unless the row
// allows it, and a base with index 0 is refused even in the right table. Bits above the low 32
// spoil a handle whose low word alone would pass. The largest indexes tried are 2^27 - 1 for big
// tables, 2^23 - 1 for medium and 2^18 - 1 for tiny ones. A type that is not a leaf type still
// takes 0, since there is then no handle to check.
const Leaf_case leaf_cases[] = {
    {"Stringptr", 116, {str(1), str(0x7FFFFFF)},
     {{0, "Not a Uindex"},
      {sym(1), "Medium table 3 instead of big table 2"},
      {ino(1), "Big table 1 instead of big table 2"},
      {str(0), "uindex index value is zero"},
      {int64_t((uint64_t(1) << 32) | uint64_t(str(1))), "Not a Uindex"},
      {-str(1), "PT_leaf: invalid symptr"}}},
    {"Stringptr (241)", 241, {str(9)}, {{tiny(24, 1), "Medium table 7 instead of big table 2"}}},
    {"Stringptr or 0", 118, {0, str(7)}, {{sym(1), "Medium table 3 instead of big table 2"}}},
    {"Stringptr or 0 (581)", 581, {0, str(2)}, {{ino(2), "Big table 1 instead of big table 2"}}},
    {"Symptr", 126, {sym(5), sym(0x7FFFFF)},
     {{0, "Not a Uindex"},
      {str(1), "Big table 2 instead of medium table 3"},
      {int64_t(SHAPEPTR_BASE + 1), "Medium table 4 instead of medium table 3"},
      {int64_t(KIND_PARAM_PTR_BASE + 1), "Tiny table 30 instead of medium table 3"},
      {sym(0), "uindex index value is zero"}}},
    {"Symptr (656)", 656, {sym(1)}, {{0, "Not a Uindex"}}},
    {"Symptr or 0", 681, {0, sym(3)}, {{str(3), "Big table 2 instead of medium table 3"}}},
    {"Inode", 389, {ino(3)},
     {{0, "Not a Uindex"}, {str(1), "Big table 2 instead of big table 1"}}},
    {"Inode (401)", 401, {ino(1)}, {{ino(0), "uindex index value is zero"}}},
    {"tiny 24", 440, {tiny(24, 1), tiny(24, 0x3FFFF)},
     {{0, "Not a Uindex"},
      {tiny(25, 1), "Tiny table 25 instead of tiny table 24"},
      {sym(1), "Medium table 3 instead of tiny table 24"},
      {str(1), "Big table 2 instead of tiny table 24"},
      {tiny(24, 0), "uindex index value is zero"}}},
    {"tiny 25", 441, {tiny(25, 2)}, {{tiny(24, 2), "Tiny table 24 instead of tiny table 25"}}},
    {"tiny 15", 560, {tiny(15, 1)}, {{tiny(16, 1), "Tiny table 16 instead of tiny table 15"}}},
    {"tiny 20", 561, {tiny(20, 1)}, {}},
    {"tiny 17", 563, {tiny(17, 1)}, {{0, "Not a Uindex"}}},
    {"tiny 21", 564, {tiny(21, 1)}, {}},
    {"tiny 16 (567)", 567, {tiny(16, 1)}, {{tiny(15, 1), "Tiny table 15 instead of tiny table 16"}}},
    {"tiny 16 (565)", 565, {tiny(16, 4)}, {}},
    {"tiny 16 (566)", 566, {tiny(16, 4)}, {}},
    {"tiny 27", 568, {tiny(27, 1)}, {}},
    {"tiny 28 (569)", 569, {tiny(28, 1)}, {}},
    {"tiny 28 (570)", 570, {tiny(28, 1)}, {{tiny(27, 1), "Tiny table 27 instead of tiny table 28"}}},
    {"tiny 31 (571)", 571, {tiny(31, 1)}, {}},
    {"tiny 31 (572)", 572, {tiny(31, 1)}, {{tiny(30, 1), "Tiny table 30 instead of tiny table 31"}}},
    {"tiny 18 or 0", 562, {0, tiny(18, 1)}, {{tiny(17, 1), "Tiny table 17 instead of tiny table 18"}}},
    {"tiny 7 or 0", 579, {0, tiny(7, 5)}, {{tiny(8, 5), "Tiny table 8 instead of tiny table 7"}}},
    {"tiny 8", 577, {tiny(8, 1)}, {{0, "Not a Uindex"}}},
    {"tiny 10", 578, {tiny(10, 1)}, {}},
    {"tiny 9", 580, {tiny(9, 1)}, {}},
    {"tiny 11", 585, {tiny(11, 1)}, {}},
    {"tiny 12", 586, {tiny(12, 1)}, {}},
    {"tiny 4", 587, {tiny(4, 1)}, {{tiny(3, 1), "Tiny table 3 instead of tiny table 4"}}},
    {"tiny 14", 643, {tiny(14, 1)}, {}},
    {"tiny 22", 649, {tiny(22, 1)}, {}},
    {"tiny 23", 675, {tiny(23, 1)}, {}},
    {"tiny 19", 700, {tiny(19, 1)}, {}},
    {"tiny 26", 701, {tiny(26, 1)}, {}},
    {"tiny 29", 707, {tiny(29, 1)}, {}},
    {"tiny 5 (717)", 717, {tiny(5, 1)}, {}},
    {"tiny 5 (718)", 718, {tiny(5, 1)}, {{tiny(6, 1), "Tiny table 6 instead of tiny table 5"}}},
    {"tiny 6", 725, {tiny(6, 1)}, {}},
    {"tiny 3", 728, {tiny(3, 1)}, {{0, "Not a Uindex"}}},
    {"argument number", 652, {0, 1, 32767},
     {{32768, "Bad arg number 32768"}, {-1, "PT_leaf: invalid symptr"}}},
    {"argument number (653)", 653, {2}, {}},
    {"argument number (657)", 657, {3}, {}},
    {"argument number (668)", 668, {5}, {{100000, "Bad arg number 100000"}}},
    {"argument number (711)", 711, {0}, {}},
    {"argument number (712)", 712, {32767},
     {{str(1), "Bad arg number " + std::to_string(int32_t(str(1)))}}},
    {"any value", 575, {0, 1, str(1), INT64_MAX}, {{-7, "PT_leaf: invalid symptr"}}},
    {"any value (650)", 650, {sym(1), int64_t(1) << 40}, {}},
    {"any value (703)", 703, {int64_t(0xFFFFFFFFu)}, {}},
    {"any value, -2^63 kept", 576, {0, INT64_MAX, INT64_MIN}, {{-1, "PT_leaf: invalid symptr"}}},
    {"not a leaf type", 109, {0},
     {{str(1), "Unrecognised leaf node type 109"}, {1, "Unrecognised leaf node type 109"}}},
    {"not a leaf type (0)", 0, {0}, {{sym(1), "Unrecognised leaf node type 0"}}},
};

TEST(ParseTreeLeaves, HandleKindsByNodeType)
{
    for (const Leaf_case &c : leaf_cases) {
        SCOPED_TRACE(c.group);
        for (int64_t h : c.accepted) {
            SCOPED_TRACE(h);
            Inode leaf = PT_leaf(c.ntype, h);
            EXPECT_EQ(tree_node(leaf)->ntype, c.ntype);
            // -2^63 has no negation and is stored as it stands.
            EXPECT_EQ(DOWN(leaf), h == INT64_MIN ? INT64_MIN : -h);
            EXPECT_TRUE(is_lone(leaf));
            // Frees the leaf so that the next handle reuses its node and the table does not fill
            // the store.
            PT_delete(leaf);
        }
        for (const auto &[h, text] : c.rejected) {
            SCOPED_TRACE(h);
            EXPECT_PANIC(PT_leaf(c.ntype, h), text);
        }
    }
}

TEST(ParseTreeLeaves, CheckOnItsOwnAndSetSymptr)
{
    // These two calls are expected to return: the first handle fits its type, and 0 passes even
    // for type 109, which takes no handle.
    check_ntype_vs_symptr(126, sym(4));
    check_ntype_vs_symptr(109, 0);
    EXPECT_PANIC(check_ntype_vs_symptr(126, str(4)), "Big table 2 instead of medium table 3");

    Inode n = node(126);
    // The setter is given the positive handle and stores it negated; SYMPTR turns it back. A
    // handle that is negated already is refused before it could be stored with the wrong sign.
    PT_set_symptr(n, sym(9));
    EXPECT_EQ(DOWN(n), -sym(9));
    EXPECT_EQ(SYMPTR(n), Symptr(sym(9)));
    EXPECT_PANIC(PT_set_symptr(n, -sym(9)), "PT_set_symptr: invalid symptr");
    EXPECT_PANIC(PT_set_symptr(n, str(9)), "Big table 2 instead of medium table 3");
    Inode m = node(109);
    EXPECT_PANIC(PT_set_symptr(m, sym(1)), "Unrecognised leaf node type 109");
}

TEST(ParseTreeLeaves, Setters)
{
    Inode a = node(1), b = node(2);
    PT_settype(a, 333);
    PT_setplace(a, 12345);
    PT_setu(a, 0x12345678u);  // stored unchecked
    const Tree_node *p = tree_node(a);
    EXPECT_EQ(p->ntype, 333u);
    EXPECT_EQ(p->place, 12345u);
    EXPECT_EQ(p->up, 0x12345678u);
    // Takes the made-up parent away again, so that the node is not left with an up link that names
    // no node.
    PT_setu(a, 0);
    PT_setd(a, b);
    EXPECT_EQ(DOWN(a), int64_t(b));
    PT_setd(a, 0);
    EXPECT_EQ(DOWN(a), 0);

    EXPECT_PANIC(PT_setd(a, -1), "PT_setd: invalid downn");
    EXPECT_PANIC(PT_setd(a, str(1)), "Uindex type is not Inode");
    // The low word alone is the valid handle of node 1. Just the extra bit 32 makes the value
    // wrong, so the check has to look at all 64 bits.
    EXPECT_PANIC(PT_setd(a, int64_t(uint64_t(1) << 32) + ino(1)), "Uindex type is not Inode");
    EXPECT_PANIC(PT_setd(a, ino(0)), "Inode value is zero");
    // tree_top + 1 is the lowest number not yet handed out, the closest a handle can come to the
    // end of the store and still be wrong.
    EXPECT_PANIC(PT_setd(a, ino(tree_top + 1)), past_fill(tree_top + 1));
    EXPECT_PANIC(PT_settype(make_inode(tree_top + 1), 1), past_fill(tree_top + 1));
    EXPECT_PANIC(PT_setplace(Inode(str(1)), 1), "Uindex type 2 is not Inode");
}

// ---------------------------------------------------------------------------
// Edits: every scenario ends with the link invariants checked over the trees
// (and lone nodes) it returns.

struct Edit_case {
    const char *name;
    // A plain function pointer, so the lambdas capture nothing and each scenario builds its own
    // nodes. They return a value, which rules out the ASSERT macros; a scenario that must not go
    // on returns early by hand.
    Nodes (*run)();  // performs the edit, checks its shape, returns roots to check
};

const Edit_case edit_cases[] = {
    // A middle member of a list without a parent leaves that list before it
    // is linked elsewhere, so the list does not run on into its new place.
    {"addnext of a middle member of a parentless list", [] {
         Nodes l = parentless_list(3);
         Inode at = node();
         Inode p = parent_of({at});
         // The first argument is the place and the second the node to put after it.
         // PT_move_list_to_next takes them the other way round.
         PT_addnext(at, l[1]);
         EXPECT_EQ(list_from(l[0]), (Nodes{l[0], l[2]}));
         EXPECT_EQ(PREV(l[2]), l[0]);
         EXPECT_EQ(daughters(p), (Nodes{at, l[1]}));
         // The rest of the list is not returned: l[0] has no parent but does have a next, which
         // links_hold would report as not alone. That is why its links are checked here.
         return Nodes{p};
     }},
    {"addsub of a middle member of a parentless list", [] {
         Nodes l = parentless_list(3);
         Inode p = node(50);
         PT_addsub(p, l[1]);
         EXPECT_EQ(list_from(l[0]), (Nodes{l[0], l[2]}));
         EXPECT_EQ(daughters(p), (Nodes{l[1]}));
         return Nodes{p};
     }},
    {"new over a middle member of a parentless list", [] {
         Nodes l = parentless_list(4);
         // Named by a member that is not the head, PT_new takes that node alone and closes the gap
         // between l[1] and l[3]. Named by the head of a parentless list, as in a later case, it
         // takes the whole list.
         Inode p = PT_new(60, l[2]);
         EXPECT_EQ(list_from(l[0]), (Nodes{l[0], l[1], l[3]}));
         EXPECT_EQ(daughters(p), (Nodes{l[2]}));
         return Nodes{p};
     }},
    {"moving the tail of a parentless list", [] {
         Nodes l = parentless_list(4);
         Inode at = node();
         Inode p = parent_of({at});
         // Moves l[2] and what follows it, so both l[2] and l[3] go and l[1] becomes the end of
         // what remains.
         PT_move_list_to_next(l[2], at);
         EXPECT_EQ(list_from(l[0]), (Nodes{l[0], l[1]}));
         EXPECT_EQ(daughters(p), (Nodes{at, l[2], l[3]}));
         return Nodes{p};
     }},
    {"the last member of an appended list, named by its head", [] {
         Nodes l = parentless_list(2), m = parentless_list(2);
         PT_another(l[0], m[0]);  // the head's prev now names the last
         Inode p = node(50);
         PT_addsub(p, m[1]);
         EXPECT_EQ(list_from(l[0]), (Nodes{l[0], l[1], m[0]}));
         // The head's prev named m[1], which now sits under p. It must fall back to m[0], the new
         // last member, or the list would point into another tree.
         EXPECT_EQ(PREV(l[0]), m[0]);
         return Nodes{p};
     }},
    {"orphan first", [] {
         Inode a = node(), b = node(), c = node();
         Inode p = parent_of({a, b, c});
         PT_orphan(a);
         // Besides the parent's down moving to b, b's prev must change from a to c, as b is now
         // first. The walk by next does not show that; links_hold does.
         EXPECT_EQ(daughters(p), (Nodes{b, c}));
         EXPECT_TRUE(is_lone(a));
         return Nodes{p, a};
     }},
    {"orphan middle", [] {
         Inode a = node(), b = node(), c = node();
         Inode p = parent_of({a, b, c});
         PT_orphan(b);
         EXPECT_EQ(daughters(p), (Nodes{a, c}));
         EXPECT_TRUE(is_lone(b));
         return Nodes{p, b};
     }},
    {"orphan last", [] {
         Inode a = node(), b = node(), c = node();
         Inode p = parent_of({a, b, c});
         PT_orphan(c);
         EXPECT_EQ(daughters(p), (Nodes{a, b}));
         // The first daughter's prev named c and must follow the new end of the list, though
         // neither a nor b was touched by the caller.
         EXPECT_EQ(PREV(a), b);
         return Nodes{p, c};
     }},
    {"orphan only", [] {
         Inode a = node();
         Inode p = parent_of({a});
         PT_orphan(a);
         EXPECT_EQ(DOWN(p), 0);
         return Nodes{p, a};
     }},
    {"addprev at first", [] {
         Inode a = node(), b = node(), x = node();
         Inode p = parent_of({a, b});
         // The new node becomes the parent's down and takes over from a the prev that names the
         // last daughter, b; a's prev then names x.
         PT_addprev(a, x);
         EXPECT_EQ(daughters(p), (Nodes{x, a, b}));
         EXPECT_EQ(NEXT(b), 0u);
         return Nodes{p};
     }},
    {"addprev in the middle", [] {
         Inode a = node(), b = node(), x = node();
         Inode p = parent_of({a, b});
         PT_addprev(b, x);
         EXPECT_EQ(daughters(p), (Nodes{a, x, b}));
         return Nodes{p};
     }},
    {"addprev of a node taken from another parent", [] {
         Inode a = node(), b = node(), x = node(), y = node();
         Inode p = parent_of({a, b});
         Inode q = parent_of({x, y});
         // x is unlinked from q before it is linked under p. That leaves y first and last of q, so
         // y's prev must come to name itself.
         PT_addprev(b, x);
         EXPECT_EQ(daughters(p), (Nodes{a, x, b}));
         EXPECT_EQ(daughters(q), (Nodes{y}));
         return Nodes{p, q};
     }},
    {"addprev of a sibling", [] {
         Inode a = node(), b = node(), c = node();
         Inode p = parent_of({a, b, c});
         // Here the node moved is the last daughter of the same parent. Taking it out makes b the
         // last, and c at the front must then have a prev that names b, not itself.
         PT_addprev(a, c);
         EXPECT_EQ(daughters(p), (Nodes{c, a, b}));
         return Nodes{p};
     }},
    {"addnext after last", [] {
         Inode a = node(), b = node(), x = node();
         Inode p = parent_of({a, b});
         PT_addnext(b, x);
         EXPECT_EQ(daughters(p), (Nodes{a, b, x}));
         EXPECT_EQ(PREV(a), x);
         return Nodes{p};
     }},
    {"addnext in the middle", [] {
         Inode a = node(), b = node(), x = node();
         Inode p = parent_of({a, b});
         PT_addnext(a, x);
         EXPECT_EQ(daughters(p), (Nodes{a, x, b}));
         return Nodes{p};
     }},
    {"addnext of a sibling", [] {
         Inode a = node(), b = node(), c = node();
         Inode p = parent_of({a, b, c});
         // Taking a out moves the parent's down to b. a then becomes the last, so b's prev has to
         // name a.
         PT_addnext(c, a);
         EXPECT_EQ(daughters(p), (Nodes{b, c, a}));
         return Nodes{p};
     }},
    {"addsub on a childless parent", [] {
         Inode p = node(), x = node();
         EXPECT_EQ(PT_addsub(p, x), p);
         EXPECT_EQ(daughters(p), (Nodes{x}));
         return Nodes{p};
     }},
    {"addsub before daughters", [] {
         Inode a = node(), b = node(), x = node();
         Inode p = parent_of({a, b});
         // PT_addsub puts one node in front of the daughters; PT_appsub puts a whole list behind
         // them. Both return the parent.
         EXPECT_EQ(PT_addsub(p, x), p);
         EXPECT_EQ(daughters(p), (Nodes{x, a, b}));
         return Nodes{p};
     }},
    {"addsub of a node that has a parent", [] {
         Inode a = node(), x = node(), y = node();
         Inode p = parent_of({a});
         Inode q = parent_of({x, y});
         PT_addsub(p, y);
         EXPECT_EQ(daughters(p), (Nodes{y, a}));
         EXPECT_EQ(daughters(q), (Nodes{x}));
         return Nodes{p, q};
     }},
    {"appsub on a childless parent", [] {
         Inode a = node(), b = node(), c = node();
         // PT_append returns the head it was given, so calls can be nested. It also keeps the
         // head's prev on the last member, here c.
         PT_append(PT_append(a, b), c);
         Inode p = node();
         EXPECT_EQ(PT_appsub(p, a), p);
         EXPECT_EQ(daughters(p), (Nodes{a, b, c}));
         return Nodes{p};
     }},
    {"appsub after daughters", [] {
         Inode a = node(), x = node(), y = node();
         Inode p = parent_of({a});
         PT_append(x, y);
         EXPECT_EQ(PT_appsub(p, x), p);
         EXPECT_EQ(daughters(p), (Nodes{a, x, y}));
         return Nodes{p};
     }},
    {"appsub of a list built by addnext", [] {
         // A list built without a parent keeps no last-daughter link.
         Inode a = node(), x = node(), y = node();
         Inode p = parent_of({a});
         PT_addnext(x, y);
         // x's prev names x itself, so the end of the incoming list has to be found through next;
         // taking prev as the end would lose y as the last daughter.
         PT_appsub(p, x);
         EXPECT_EQ(daughters(p), (Nodes{a, x, y}));
         return Nodes{p};
     }},
    {"append", [] {
         Inode a = node(), b = node(), c = node(), d = node();
         EXPECT_EQ(PT_append(a, b), a);
         PT_append(c, d);
         // Joins two lists of two. c was a head whose prev named d; now c's prev must name b, and
         // d passes to a's prev as the end of the whole.
         PT_append(a, c);
         EXPECT_EQ(PREV(a), d);
         EXPECT_EQ(PREV(c), b);
         Inode p = PT_new(60, a);
         EXPECT_EQ(daughters(p), (Nodes{a, b, c, d}));
         return Nodes{p};
     }},
    {"another", [] {
         // a's list was built by addnext, so a's prev does not name b.
         Inode a = node(), b = node(), c = node();
         PT_addnext(a, b);
         // The end of a's list is b, but a's prev still names a, so b has to be reached through
         // next. Afterwards the head's prev is in order and names c.
         EXPECT_EQ(PT_another(a, c), a);
         EXPECT_EQ(NEXT(b), c);
         EXPECT_EQ(PREV(c), b);
         EXPECT_EQ(PREV(a), c);
         Inode p = PT_new(60, a);
         EXPECT_EQ(daughters(p), (Nodes{a, b, c}));
         return Nodes{p};
     }},
    {"move_list_to_next from another parent", [] {
         Inode a = node(), b = node(), x = node(), y = node(), z = node();
         Inode p = parent_of({a, b});
         Inode q = parent_of({x, y, z});
         // The whole list goes in between a and b: a.next = x, z.next = b and b.prev = z, with
         // each moved node's up changed to p. q is left with down 0.
         PT_move_list_to_next(x, a);
         EXPECT_EQ(daughters(p), (Nodes{a, x, y, z, b}));
         EXPECT_EQ(DOWN(q), 0);
         return Nodes{p, q};
     }},
    {"move_list_to_next of a parentless list after the last", [] {
         Inode a = node(), b = node(), x = node(), y = node();
         Inode p = parent_of({a, b});
         PT_append(x, y);
         // The moved list ends the daughters of p, so a's prev must change from b to y.
         PT_move_list_to_next(x, b);
         EXPECT_EQ(daughters(p), (Nodes{a, b, x, y}));
         return Nodes{p};
     }},
    {"move_list_to_next of the tail of a list", [] {
         Inode a = node(), b = node(), c = node(), x = node();
         Inode p = parent_of({a, b, c});
         Inode q = parent_of({x});
         // Splits p's daughters: b and c go, and a, now alone under p, must have a prev that names
         // itself.
         PT_move_list_to_next(b, x);
         EXPECT_EQ(daughters(p), (Nodes{a}));
         EXPECT_EQ(daughters(q), (Nodes{x, b, c}));
         return Nodes{p, q};
     }},
    {"replace a lone daughter", [] {
         Inode a = node(), x = node();
         Inode p = parent_of({a});
         // The replaced node is unlinked but not freed; it comes back lone and remains the
         // caller's to keep or delete.
         PT_replace(a, x);
         EXPECT_EQ(daughters(p), (Nodes{x}));
         // As a lone daughter, a had a prev that named a. Carried over unchanged it would make x
         // point at the node just removed.
         EXPECT_EQ(PREV(x), x);
         EXPECT_TRUE(is_lone(a));
         return Nodes{p, a};
     }},
    {"replace with siblings", [] {
         Inode a = node(), b = node(), c = node(), x = node(), y = node(), z = node();
         Inode p = parent_of({a, b, c});
         // The middle, the first and the last daughter are replaced in turn. The first also
         // changes the parent's down, and the last changes the prev of the first, by then y.
         PT_replace(b, x);
         EXPECT_EQ(daughters(p), (Nodes{a, x, c}));
         PT_replace(a, y);
         EXPECT_EQ(daughters(p), (Nodes{y, x, c}));
         PT_replace(c, z);
         EXPECT_EQ(daughters(p), (Nodes{y, x, z}));
         EXPECT_EQ(PREV(y), z);
         return Nodes{p, a, b, c};
     }},
    {"replace keeps the new node's subtree", [] {
         Inode a = node(), k = node();
         Inode p = parent_of({a});
         Inode x = PT_new(61, k);
         PT_replace(a, x);
         EXPECT_EQ(daughters(p), (Nodes{x}));
         EXPECT_EQ(daughters(x), (Nodes{k}));
         return Nodes{p};
     }},
    {"replace by its own daughter", [] {
         Inode k1 = node(), k2 = node();
         Inode a = PT_new2(62, k1, k2);
         Inode p = parent_of({a});
         // The replacement sits inside the node being replaced. k1 has to leave a before it takes
         // a's place; k2 stays behind and a becomes a root of its own.
         PT_replace(a, k1);
         EXPECT_EQ(daughters(p), (Nodes{k1}));
         EXPECT_EQ(daughters(a), (Nodes{k2}));
         return Nodes{p, a};
     }},
    {"insert", [] {
         Inode a = node(), b = node(), c = node();
         Inode p = parent_of({a, b, c});
         // The arguments after the node are cdtype, type, kind, length and rank, as the checks on
         // the fields in this and the next case show.
         SET_TYPE_INFO(b, 5, 2, 8, 0, 2);
         tree_node(b)->corank = 1;
         tree_node(b)->shape = SHAPEPTR_BASE + 3;
         tree_node(b)->flags = 0x1FF;
         // The new node takes b's place between a and c, and b becomes its sole daughter. It takes
         // b's type words, rank and corank; shape and flags start at 0.
         Inode n = PT_insert(b, 109);
         EXPECT_EQ(daughters(p), (Nodes{a, n, c}));
         EXPECT_EQ(daughters(n), (Nodes{b}));
         const Tree_node *t = tree_node(n);
         EXPECT_EQ(t->ntype, 109u);
         EXPECT_EQ(t->cdtype, 5u);
         EXPECT_EQ(t->type, 2u);
         EXPECT_EQ(t->kind, 8u);
         EXPECT_EQ(t->rank, 2u);
         EXPECT_EQ(t->corank, 1u);
         EXPECT_EQ(t->shape, 0u);  // not among the words taken
         EXPECT_EQ(t->flags, 0u);
         return Nodes{p};
     }},
    {"insert_inplace of a leaf", [] {
         Inode a = node(), c = node();
         Inode leaf = PT_leaf(118, str(42));
         Inode p = parent_of({a, leaf, c});
         SET_TYPE_INFO(leaf, 10, 3, 1, 17, 0);
         PT_setplace(leaf, 99);
         tree_node(leaf)->flags = 0x1FF;
         // The node keeps its handle and its place among the siblings but turns into the new type,
         // while its old content moves to a new node below. A handle held from before therefore
         // names the upper node from now on.
         EXPECT_EQ(PT_insert_inplace(leaf, 109), leaf);
         EXPECT_EQ(daughters(p), (Nodes{a, leaf, c}));
         Nodes ds = daughters(leaf);
         EXPECT_EQ(ds.size(), 1u);
         // EXPECT_EQ does not stop the scenario, so this guards the use of ds[0] below.
         if (ds.size() != 1) return Nodes{p};
         const Tree_node *cp = tree_node(ds[0]);
         EXPECT_EQ(cp->ntype, 118u);
         EXPECT_EQ(cp->down, -str(42));
         EXPECT_EQ(cp->cdtype, 10u);
         EXPECT_EQ(cp->length, 17u);
         EXPECT_EQ(cp->place, 99u);
         // Of 0x1FF the copy gets flag bits 0 to 6, which is 0x7F; bits 7 and 8 stay with the
         // upper node alone.
         EXPECT_EQ(cp->flags, 0x7Fu);  // word bits 16-22
         const Tree_node *lp = tree_node(leaf);
         EXPECT_EQ(lp->ntype, 109u);
         EXPECT_EQ(lp->cdtype, 10u);  // its own attributes stay
         EXPECT_EQ(lp->flags, 0x1FFu);
         return Nodes{p};
     }},
    {"insert_inplace of a node with three daughters", [] {
         Inode d1 = node(), d2 = node(), d3 = node();
         Inode x = PT_new3(104, d1, d2, d3);
         Inode p = parent_of({x});
         tree_node(x)->shape = SHAPEPTR_BASE + 1;
         tree_node(x)->rank = 1;
         EXPECT_EQ(PT_insert_inplace(x, 109), x);
         EXPECT_EQ(tree_node(x)->ntype, 109u);
         Nodes ds = daughters(x);
         EXPECT_EQ(ds.size(), 1u);
         if (ds.size() != 1) return Nodes{p};
         EXPECT_EQ(tree_node(ds[0])->ntype, 104u);
         EXPECT_EQ(tree_node(ds[0])->shape, SHAPEPTR_BASE + 1);
         EXPECT_EQ(tree_node(ds[0])->rank, 1u);
         // The three daughters now hang below the copy, so each one's up must name the copy and no
         // longer x, although x's handle is still in use above them.
         EXPECT_EQ(daughters(ds[0]), (Nodes{d1, d2, d3}));
         return Nodes{p};
     }},
    {"insert_inplace of a childless node", [] {
         Inode x = node(70);
         Inode p = parent_of({x});
         PT_insert_inplace(x, 109);
         Nodes ds = daughters(x);
         EXPECT_EQ(ds.size(), 1u);
         if (ds.size() == 1) {
             // The copy of a childless node must be childless as well, not linked to itself or to
             // x.
             EXPECT_EQ(DOWN(ds[0]), 0);
         }
         return Nodes{p};
     }},
    {"delete_inplace with daughters and siblings", [] {
         Inode e1 = node(), e2 = node(), s1 = node(), s2 = node();
         Inode d = PT_new2(80, e1, e2);
         Inode n = PT_new3(81, d, s1, s2);
         Inode p = parent_of({n});
         // The reverse of PT_insert_inplace: n takes over its first daughter's type and daughters,
         // then keeps its own remaining ones behind them, giving e1, e2, s1, s2. The daughter's
         // node is freed and heads the free list.
         PT_delete_inplace(n);
         EXPECT_EQ(tree_node(n)->ntype, 80u);
         EXPECT_EQ(daughters(n), (Nodes{e1, e2, s1, s2}));
         EXPECT_EQ(freelist, number(d));
         return Nodes{p};
     }},
    {"delete_inplace with siblings only", [] {
         Inode d = node(82), s1 = node(), s2 = node();
         Inode n = PT_new3(81, d, s1, s2);
         PT_delete_inplace(n);
         EXPECT_EQ(tree_node(n)->ntype, 82u);
         // The daughter brings no daughters of its own, so s1 becomes the first under n and its
         // prev must name s2.
         EXPECT_EQ(daughters(n), (Nodes{s1, s2}));
         return Nodes{n};
     }},
    {"delete_inplace of a leaf daughter with siblings", [] {
         Inode d = PT_leaf(126, sym(4)), s1 = node(), s2 = node();
         Inode n = PT_new3(81, d, s1, s2);
         PT_delete_inplace(n);
         // n takes over the leaf's negative down and so has no link left to hold daughters. s1 and
         // s2 have to be let go as a parentless list that its head can still name.
         EXPECT_EQ(DOWN(n), -sym(4));
         EXPECT_EQ(tree_node(n)->ntype, 126u);
         // The former siblings become a list of their own.
         EXPECT_EQ(UP(s1), 0u);
         EXPECT_EQ(UP(s2), 0u);
         EXPECT_EQ(NEXT(s1), s2);
         EXPECT_EQ(PREV(s1), s2);
         Inode q = PT_new(60, s1);
         EXPECT_EQ(daughters(q), (Nodes{s1, s2}));
         return Nodes{n, q};
     }},
    {"delete_inplace of a lone daughter", [] {
         Inode e = node();
         Inode d = PT_new(83, e);
         Inode n = PT_new(84, d);
         PT_delete_inplace(n);
         // With nothing behind the daughter, e alone moves up one level and n still has a single
         // daughter.
         EXPECT_EQ(daughters(n), (Nodes{e}));
         return Nodes{n};
     }},
    {"PT_new over a parentless list", [] {
         Inode a = node(), b = node(), c = node();
         PT_addnext(a, b);
         PT_addnext(b, c);
         Inode n = PT_new(90, a);
         EXPECT_EQ(daughters(n), (Nodes{a, b, c}));
         // PT_addnext left a's prev naming a. A first daughter's prev must name the last, so
         // PT_new has to correct it while it sets each node's up.
         EXPECT_EQ(PREV(a), c);
         return Nodes{n};
     }},
    {"PT_new over a daughter of another parent", [] {
         Inode a = node(), b = node();
         Inode p = parent_of({a, b});
         // A node that has a parent is taken alone, here the last of p's daughters, which also
         // puts a's prev back to a itself.
         Inode n = PT_new(90, b);
         EXPECT_EQ(daughters(p), (Nodes{a}));
         EXPECT_EQ(daughters(n), (Nodes{b}));
         return Nodes{p, n};
     }},
    {"PT_new of no daughter", [] {
         // PT_new takes 0 as having no daughter. PT_new2 does not: a zero among its daughters is
         // an internal error, as the misuse cases show.
         Inode n = PT_new(91, 0);
         EXPECT_EQ(DOWN(n), 0);
         return Nodes{n};
     }},
    {"PT_new2, PT_new5 and PT_new11", [] {
         Nodes d;
         for (int i = 0; i < 11; i++) d.push_back(node(200 + uint32_t(i)));
         Inode n2 = PT_new2(92, d[0], d[1]);
         EXPECT_EQ(daughters(n2), (Nodes{d[0], d[1]}));
         Inode n5 = PT_new5(93, d[2], d[3], d[4], d[5], d[6]);
         EXPECT_EQ(daughters(n5), (Nodes{d[2], d[3], d[4], d[5], d[6]}));
         // Daughters taken from their parents again.
         Inode n11 = PT_new11(94, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10]);
         EXPECT_EQ(daughters(n11), d);
         // The first two parents lost all their daughters to the new one. Their down must be 0,
         // not the handle of a node that now has another parent.
         EXPECT_EQ(DOWN(n2), 0);
         EXPECT_EQ(DOWN(n5), 0);
         return Nodes{n2, n5, n11};
     }},
    {"PT_new3, PT_new4, PT_new6 to PT_new10", [] {
         Nodes d;
         for (int i = 0; i < 10; i++) d.push_back(node());
         Nodes roots = {
             PT_new3(95, d[0], d[1], d[2]),
             PT_new4(95, d[3], d[4], d[5], d[6]),
         };
         // Checked at once, because the calls that follow take the same nodes over and over:
         // PT_new6 empties the first root and leaves the second with d[6], which PT_new7 then
         // takes.
         EXPECT_EQ(daughters(roots[1]), (Nodes{d[3], d[4], d[5], d[6]}));
         roots.push_back(PT_new6(95, d[0], d[1], d[2], d[3], d[4], d[5]));
         roots.push_back(PT_new7(95, d[0], d[1], d[2], d[3], d[4], d[5], d[6]));
         roots.push_back(PT_new8(95, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]));
         roots.push_back(PT_new9(95, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]));
         roots.push_back(PT_new10(95, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]));
         EXPECT_EQ(daughters(roots.back()), d);
         // By now the last root holds all ten nodes and the others none; each must still be a
         // well-formed childless node.
         return roots;
     }},
    {"delete a subtree under a parent", [] {
         Inode a = node(), b = node(), k = node();
         Inode x = PT_new2(96, PT_new(97, k), a);
         Inode p = parent_of({x, b});
         // Besides freeing x and what is below it, the call takes x out of p, so b becomes the
         // first and the last daughter.
         PT_delete(x);
         EXPECT_EQ(daughters(p), (Nodes{b}));
         return Nodes{p};
     }},
};

TEST(ParseTreeEdits, LinkInvariantsAfterEveryEdit)
{
    for (const Edit_case &c : edit_cases) {
        SCOPED_TRACE(c.name);
        for (Inode root : c.run()) EXPECT_TRUE(links_hold(root));
    }
}

TEST(ParseTreeEdits, MisuseIsAnInternalError)
{
    Inode lone = node();
    Inode leaf = PT_leaf(116, str(1));
    Inode a = node(), b = node();
    PT_addnext(a, b);  // a parentless list
    struct Misuse {
        const char *what;
        // The lambdas use nodes of this test by reference, which a plain function pointer as in
        // Edit_case could not hold.
        std::function<void()> run;
        std::string panic;
    };
    // Several rows end in "Not a Uindex" because a lone node's up is 0 and 0 fails the handle
    // check. A leaf's down is negative, so its high word is all ones, hence the other text. The
    // text for the node past the fill is made with the table, while its lambda reads tree_top when
    // run; the two agree as long as tree_top does not move in between.
    const Misuse cases[] = {
        {"orphan without a parent", [&] { PT_orphan(lone); }, "Not a Uindex"},
        {"replace without a parent", [&] { PT_replace(lone, node()); }, "Not a Uindex"},
        {"insert without a parent", [&] { PT_insert(lone, 109); }, "Not a Uindex"},
        {"addprev at a parentless first node", [&] { PT_addprev(a, node()); }, "Not a Uindex"},
        {"move_list_to_next of no list", [&] { PT_move_list_to_next(0, lone); },
         "PT_move_list_to_next: bad args"},
        {"move_list_to_next to no node", [&] { PT_move_list_to_next(lone, 0); },
         "PT_move_list_to_next: bad args"},
        {"PT_new of a negative daughter", [&] { PT_new(1, 0x80000000u | lone); },
         "PT_new: invalid daughter"},
        {"PT_new of a Stringptr", [&] { PT_new(1, STRINGPTR_BASE + 1); },
         "Uindex type 2 is not Inode"},
        {"PT_new2 with a zero daughter", [&] { PT_new2(1, lone, 0); }, "Not a Uindex"},
        {"delete_inplace of a leaf", [&] { PT_delete_inplace(leaf); },
         "High word of Uindex must be zero"},
        {"delete_inplace of a childless node", [&] { PT_delete_inplace(lone); }, "Not a Uindex"},
        {"edit of a node past the fill", [&] { PT_addsub(lone, make_inode(tree_top + 1)); },
         past_fill(tree_top + 1)},
        {"edit of the Inode base", [&] { PT_delete(INODE_BASE); }, "Inode value is zero"},
        {"compare with a Symptr", [&] { PT_tree_equal(lone, SYMPTR_BASE + 1); },
         "Uindex type 3 is not Inode"},
    };
    for (const Misuse &m : cases) {
        SCOPED_TRACE(m.what);
        EXPECT_PANIC(m.run(), m.panic);
    }
}

// ---------------------------------------------------------------------------
// Attributes

TEST(ParseTreeAttributes, DeleteInplaceTakesTheDaughtersAttributes)
{
    Inode d = node(80), n = PT_new(81, d);
    SET_TYPE_INFO(n, 3, 1, 0, 0, 2);
    tree_node(n)->shape = SHAPEPTR_BASE + 2;
    tree_node(n)->corank = 1;
    tree_node(n)->flags = 0x181;       // bits 16, 23, 24 are the node's own
    SET_TYPE_INFO(d, 10, 3, 1, 8, 0);  // a type word, rank 0
    tree_node(d)->flags = 0x07E;       // bits 17-22
    PT_delete_inplace(n);
    const Tree_node *t = tree_node(n);
    EXPECT_EQ(t->cdtype, 10u);
    EXPECT_EQ(t->type, 3u);
    EXPECT_EQ(t->kind, 1u);
    EXPECT_EQ(t->length, 8u);
    EXPECT_EQ(t->rank, 2u);  // D's rank, corank and shape are 0: the node's stay
    EXPECT_EQ(t->corank, 1u);
    EXPECT_EQ(t->shape, SHAPEPTR_BASE + 2);
    // The node keeps its bits 0, 7 and 8 (0x181) and takes bits 1 to 6 (0x07E) from the daughter:
    // 0x181 | 0x07E = 0x1FF.
    EXPECT_EQ(t->flags, 0x1FFu);

    Inode d2 = node(80), n2 = PT_new(81, d2);
    SET_TYPE_INFO(n2, 3, 1, 4, 5, 1);
    tree_node(n2)->flags = 0x07E;
    tree_node(d2)->rank = 3;
    tree_node(d2)->corank = 2;
    tree_node(d2)->shape = SHAPEPTR_BASE + 7;
    // Type 5 here, against 10 above, decides whether cdtype, type, kind and length are taken.
    // Rank, corank and shape are judged apart from it, by being non-zero.
    tree_node(d2)->cdtype = 5;  // no type word: the type words are not taken
    tree_node(d2)->flags = 0x181;
    PT_delete_inplace(n2);
    t = tree_node(n2);
    EXPECT_EQ(t->rank, 3u);
    EXPECT_EQ(t->corank, 2u);
    EXPECT_EQ(t->shape, SHAPEPTR_BASE + 7);
    EXPECT_EQ(t->cdtype, 3u);
    EXPECT_EQ(t->kind, 4u);
    EXPECT_EQ(t->length, 5u);
    // The opposite pattern to the one above. The node's bits 1 to 6 give way to the daughter's
    // zeros, and the daughter's bits 0, 7 and 8 are not taken, so nothing is left.
    EXPECT_EQ(t->flags, 0u);
}

TEST(ParseTreeAttributes, CopyAllAndCopy)
{
    struct Flags_case {
        // Flags of the source, flags of the target beforehand, and the target's flags after
        // PT_copy_all_attr and after PT_copy_attr. In the last row 0x1A7 is taken whole, the
        // target's 0x058 keeps 0x040 and loses 0x018, and the result is 0x1A7 | 0x040 = 0x1E7.
        uint32_t from, to, copy_all, copy;
    };
    // Copy takes word bits 16, 17, 18, 21, 23, 24 (flag bits 0, 1, 2, 5, 7,
    // 8), keeps the target's bit 22 (flag bit 6), clears 19 and 20.
    const Flags_case flag_cases[] = {
        {0x1FF, 0x000, 0x1FF, 0x1A7},
        {0x000, 0x1FF, 0x000, 0x040},
        {0x018, 0x018, 0x018, 0x000},
        {0x040, 0x000, 0x040, 0x000},
        {0x1A7, 0x058, 0x1A7, 0x1E7},
    };
    for (const Flags_case &c : flag_cases) {
        // Two targets, so that both copies start from the same flags and neither sees the other's
        // result.
        Inode from = node(), to1 = node(), to2 = node();
        Tree_node *f = tree_node(from);
        SET_TYPE_INFO(from, 9, 5, 2, 33, 4);
        f->corank = 3;
        f->shape = SHAPEPTR_BASE + 4;
        f->flags = c.from;
        // Set to show that it is not copied: the place stays 0 in both targets.
        f->place = 5;
        tree_node(to1)->flags = c.to;
        tree_node(to2)->flags = c.to;
        PT_copy_all_attr(from, to1);
        PT_copy_attr(from, to2);
        for (Inode to : {to1, to2}) {
            const Tree_node *t = tree_node(to);
            EXPECT_EQ(t->cdtype, 9u);
            EXPECT_EQ(t->type, 5u);
            EXPECT_EQ(t->kind, 2u);
            EXPECT_EQ(t->length, 33u);
            EXPECT_EQ(t->rank, 4u);
            EXPECT_EQ(t->corank, 3u);
            EXPECT_EQ(t->shape, SHAPEPTR_BASE + 4);
            EXPECT_EQ(t->place, 0u);
            EXPECT_EQ(t->ntype, 1u);
        }
        EXPECT_EQ(tree_node(to1)->flags, c.copy_all) << std::hex << c.from << " " << c.to;
        EXPECT_EQ(tree_node(to2)->flags, c.copy) << std::hex << c.from << " " << c.to;
    }
}

// ---------------------------------------------------------------------------
// Comparison

// Builds a tree from rows in preorder: each row's depth below the root, its
// node type and, for a leaf, the value it carries (0 for an interior or
// childless node).
struct Row {
    // A row is a daughter of the nearest row above it whose depth is one less. The first row must
    // have depth 0, and depth may grow by one at most from row to row.
    int depth;
    uint32_t ntype;
    // 0 is taken for no value, so a leaf that carries 0 cannot be told from a childless node and
    // is built as one.
    int64_t leaf;
};

Inode build(const std::vector<Row> &rows)
{
    Nodes path;
    Inode root = 0;
    for (const Row &r : rows) {
        Inode n = r.leaf != 0 ? PT_leaf(r.ntype, r.leaf) : node(r.ntype);
        // path[i] is the latest node at depth i. Cutting it to the row's depth leaves the parent
        // at the back: after depths 0, 1, 2 a row of depth 1 drops the last two and finds the
        // root.
        path.resize(size_t(r.depth));
        // The first daughter goes in by PT_addsub and later ones by PT_appsub, which adds at the
        // end, so daughters keep the order of the rows.
        if (r.depth == 0) root = n;
        else if (DOWN(path.back()) == 0) PT_addsub(path.back(), n);
        else PT_appsub(path.back(), n);
        path.push_back(n);
    }
    return root;
}

TEST(ParseTreeCompare, TreeEqual)
{
    // The tree is 102[104[sym 1, str 5], sym 2]. The nested cases change one leaf below 104, drop
    // that leaf, or change the leaf after the subtree.
    const std::vector<Row> sum = {{0, 102, 0}, {1, 104, 0}, {2, 126, sym(1)}, {2, 114, str(5)},
                                  {1, 126, sym(2)}};
    struct Compare_case {
        const char *what;
        std::vector<Row> a, b;
        int equal;
    };
    const Compare_case cases[] = {
        {"same leaves", {{0, 126, sym(3)}}, {{0, 126, sym(3)}}, 1},
        {"leaves of different symbols", {{0, 126, sym(3)}}, {{0, 126, sym(4)}}, 0},
        {"leaves of different types", {{0, 116, str(3)}}, {{0, 118, str(3)}}, 0},
        {"childless nodes", {{0, 7, 0}}, {{0, 7, 0}}, 1},
        {"childless node and leaf", {{0, 575, 0}}, {{0, 575, 9}}, 0},
        {"childless and with daughters", {{0, 7, 0}}, {{0, 7, 0}, {1, 8, 0}}, 0},
        {"interior and leaf", {{0, 575, 0}, {1, 8, 0}}, {{0, 575, 4}}, 0},
        {"daughter lists of two and three", {{0, 7, 0}, {1, 8, 0}, {1, 8, 0}},
         {{0, 7, 0}, {1, 8, 0}, {1, 8, 0}, {1, 8, 0}}, 0},
        {"nested equal", sum, sum, 1},
        {"nested, deep difference", sum,
         {{0, 102, 0}, {1, 104, 0}, {2, 126, sym(1)}, {2, 114, str(6)}, {1, 126, sym(2)}}, 0},
        {"nested, shorter inner list", sum,
         {{0, 102, 0}, {1, 104, 0}, {2, 126, sym(1)}, {1, 126, sym(2)}}, 0},
        {"nested, difference after a subtree", sum,
         {{0, 102, 0}, {1, 104, 0}, {2, 126, sym(1)}, {2, 114, str(5)}, {1, 126, sym(3)}}, 0},
        {"-2^63 leaves", {{0, 576, INT64_MIN}}, {{0, 576, INT64_MIN}}, 1},
    };
    for (const Compare_case &c : cases) {
        SCOPED_TRACE(c.what);
        Inode a = build(c.a), b = build(c.b);
        EXPECT_EQ(PT_tree_equal(a, b), c.equal);
        EXPECT_EQ(PT_tree_equal(b, a), c.equal);  // each order of the operands
        // A tree must also equal itself, whichever result the pair gives.
        EXPECT_EQ(PT_tree_equal(a, a), 1);
    }

    // Attributes, places, flags and siblings of the roots are not compared.
    Inode a = build(sum), b = build(sum);
    SET_TYPE_INFO(b, 4, 2, 0, 0, 1);
    PT_setplace(b, 8);
    tree_node(b)->flags = 1;
    tree_node(Inode(DOWN(b)))->cdtype = 14;
    // Gives the root of b a next sibling that a has not got. The comparison covers the two
    // subtrees and must not go on along the roots' next links.
    PT_addnext(b, node());
    EXPECT_EQ(PT_tree_equal(a, b), 1);
}

// ---------------------------------------------------------------------------
// Deep trees

TEST(ParseTreeDeep, MillionDeepChainsCompareAndDelete)
{
    // Deep enough that one stack frame per level would be likely to exhaust the stack, so
    // comparing and deleting have to manage without recursion. Two chains take 2000000 nodes, well
    // below the store's limit.
    constexpr int depth = 1000000;
    // Starting with nothing free, the count after the deletes is that of the two chains alone.
    drain_free_list();
    uint32_t total0, in_use0;
    PT_statistics(&total0, &in_use0);

    auto chain = [](Inode *bottom) {
        Inode n = PT_leaf(126, sym(1));
        *bottom = n;
        // Starts at 1 because the leaf is the first of the depth nodes. The types run through 100
        // to 106 in the same order in both chains, so the chains compare equal.
        for (int i = 1; i < depth; i++) n = PT_new(uint32_t(100 + i % 7), n);
        return n;
    };
    Inode a_bottom, b_bottom;
    Inode a = chain(&a_bottom), b = chain(&b_bottom);
    EXPECT_EQ(PT_tree_equal(a, b), 1);
    // The one difference lies in the last node reached from the root, so a comparison that gave up
    // early would still answer 1.
    PT_set_symptr(b_bottom, sym(2));
    EXPECT_EQ(PT_tree_equal(a, b), 0);
    EXPECT_EQ(PT_tree_equal(b, a), 0);

    PT_delete(a);
    PT_delete(b);
    uint32_t total, in_use;
    EXPECT_EQ(PT_statistics(&total, &in_use), 2u * depth);
    EXPECT_EQ(in_use, in_use0);
    // Daughters are freed before their parents: each root is freed last,
    // and b's bottom leaf, freed first of b, follows a's root on the list.
    EXPECT_EQ(freelist, number(b));
    // When b's leaf was freed, a's root headed the free list, so the leaf's next names it. In a
    // freed node that link is a plain number, not a handle.
    EXPECT_EQ(tree_node(b_bottom)->next, number(a));
}

} // namespace
