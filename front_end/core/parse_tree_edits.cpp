// Structural edits of parse trees: detaching and linking nodes and sibling
// lists, replacing, inserting and collapsing nodes, copying evaluation
// attributes, comparing and freeing subtrees.
//
// Link invariants kept by every operation, for a node with a parent: the
// parent's down names the first daughter; the daughters are chained by next,
// the last having next 0; each daughter's prev names the one before it and
// the first daughter's prev names the last; every daughter's up names the
// parent.  A node alone has next 0 and prev naming itself.

#include "core/parse_tree.h"

#include <cstdint>
#include <cstdlib>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"

namespace {

// Flag bits by their position in the word that starts at the rank byte
// (word bit 16 + k is bit k of `flags`).
constexpr uint32_t flag_word_bit(int word_bit) { return 1u << (word_bit - 16); }
constexpr uint32_t flag_word_bits(int lo, int hi)
{
    uint32_t m = 0;
    for (int b = lo; b <= hi; b++) m |= flag_word_bit(b);
    return m;
}

// Word bits 16-22: the flags a node passes to the copy that takes its place
// below it.
constexpr uint32_t FLAGS_KEPT_BY_COPY = flag_word_bits(16, 22);
// Word bits 17-22: the flags a collapsed node takes from its daughter.
constexpr uint32_t FLAGS_FROM_DAUGHTER = flag_word_bits(17, 22);
// Word bits 16, 17, 18, 21, 23, 24: the flags PT_copy_attr copies; bit 22
// of the target is kept and bits 19 and 20 are cleared.
constexpr uint32_t FLAGS_COPIED = flag_word_bit(16) | flag_word_bit(17) | flag_word_bit(18) |
                                  flag_word_bit(21) | flag_word_bit(23) | flag_word_bit(24);
constexpr uint32_t FLAGS_KEPT_BY_TARGET = flag_word_bit(22);

// The handle a leaf carries, from its down word (the inverse of the
// negation PT_leaf stores; -2^63 stands for itself).
int64_t leaf_value(int64_t down) { return down == INT64_MIN ? INT64_MIN : -down; }

// A freed node goes to the front of the free list; its next word holds the
// old head.
void push_free(Inode node)
{
    tree_node(node)->next = freelist;
    freelist = Inode_checked_INDEX(node);
}

// Evaluation attributes shared by PT_insert, PT_insert_inplace and the
// attribute copies: type, cdtype, kind and length words, rank and corank.
void copy_type_words(const Tree_node *from, Tree_node *to)
{
    to->type = from->type;
    to->cdtype = from->cdtype;
    to->kind = from->kind;
    to->length = from->length;
    to->rank = from->rank;
    to->corank = from->corank;
}

// A growable stack of node pairs for the comparison of deep trees.
struct Pair_stack {
    Inode (*items)[2] = nullptr;
    uint64_t size = 0;
    uint64_t capacity = 0;

    void push(Inode a, Inode b)
    {
        if (size == capacity) {
            capacity = capacity == 0 ? 64 : capacity * 2;
            items = static_cast<Inode(*)[2]>(realloc90(items, capacity * sizeof *items));
        }
        items[size][0] = a;
        items[size][1] = b;
        size++;
    }
    ~Pair_stack() { std::free(items); }
};

} // namespace

void PT_orphan(Inode node)
{
    Tree_node *p = tree_node(node);
    Inode parent = p->up;
    Tree_node *par = tree_node(parent);
    Inode next = p->next;
    Inode prev = p->prev;

    if (par->down == int64_t(node)) {
        // The first daughter: the next one becomes first and takes the
        // last-daughter link.
        par->down = next;
        if (next != 0) tree_node(next)->prev = prev;
    } else {
        tree_node(prev)->next = next;
        if (next != 0)
            tree_node(next)->prev = prev;
        else
            tree_node(par->down)->prev = prev;  // it was the last: prev is now last
    }
    p->next = 0;
    p->prev = node;
    p->up = 0;
}

// A member of a list without a parent that is not its head: its prev names
// a node whose next continues to it.  (A head's prev names itself, or the
// list's last member, whose next is 0.)
static bool inside_parentless_list(const Tree_node *n, Inode node)
{
    return n->up == 0 && n->prev != node && n->prev != 0 && tree_node(n->prev)->next == node;
}

void PT_detach(Inode node)
{
    Tree_node *n = tree_node(node);
    if (n->up != 0) {
        PT_orphan(node);
        return;
    }
    if (!inside_parentless_list(n, node)) return;
    Inode prev = n->prev, next = n->next;
    tree_node(prev)->next = next;
    if (next != 0) tree_node(next)->prev = prev;
    // The head may name the node as the list's last member.
    Inode head = prev;
    for (uint64_t steps = 0; inside_parentless_list(tree_node(head), head); ++steps) {
        if (steps > TREE_MAX_NODE) Panic("PT_detach: list runs in a circle");
        head = tree_node(head)->prev;
    }
    if (tree_node(head)->prev == node) tree_node(head)->prev = prev;
    n->next = 0;
    n->prev = node;
}

void PT_addprev(Inode at, Inode node)
{
    PT_detach(node);
    Tree_node *a = tree_node(at);
    Tree_node *n = tree_node(node);
    Inode at_prev = a->prev;
    Inode parent = a->up;

    // at is a first daughter when the node its prev names (the last, or at
    // itself when alone) does not continue to it.
    if (tree_node(at_prev)->next != at) {
        tree_node(parent)->down = node;
    } else {
        tree_node(at_prev)->next = node;
    }
    n->prev = at_prev;
    n->next = at;
    n->up = parent;
    a->prev = node;
}

void PT_addnext(Inode at, Inode node)
{
    PT_detach(node);
    Tree_node *a = tree_node(at);
    Tree_node *n = tree_node(node);
    Inode parent = a->up;
    Inode at_next = a->next;

    n->up = parent;
    n->prev = at;
    n->next = at_next;
    if (at_next != 0)
        tree_node(at_next)->prev = node;
    else if (parent != 0)
        tree_node(tree_node(parent)->down)->prev = node;  // the new last daughter
    a->next = node;
}

Inode PT_addsub(Inode parent, Inode node)
{
    Tree_node *par = tree_node(parent);
    // A node is never linked in two places: one that still has a parent,
    // or a place in a list, leaves it first.
    PT_detach(node);
    Tree_node *n = tree_node(node);
    if (par->down > 0) {
        Inode first = Inode(par->down);
        Tree_node *f = tree_node(first);
        n->prev = f->prev;
        n->next = first;
        f->prev = node;
    }
    par->down = node;
    n->up = parent;
    return parent;
}

Inode PT_appsub(Inode parent, Inode list)
{
    Tree_node *par = tree_node(parent);
    Tree_node *l = tree_node(list);

    // Every node of the list gets its parent; the walk also finds the
    // list's last node.
    Inode last = list;
    for (Inode x = list; x != 0; x = tree_node(x)->next) {
        tree_node(x)->up = parent;
        last = x;
    }

    if (par->down > 0) {
        Tree_node *f = tree_node(Inode(par->down));
        Inode old_last = f->prev;
        f->prev = last;
        l->prev = old_last;
        tree_node(old_last)->next = list;
    } else {
        par->down = list;
        l->prev = last;
    }
    return parent;
}

Inode PT_append(Inode first, Inode other)
{
    Tree_node *f = tree_node(first);
    Tree_node *o = tree_node(other);
    Inode old_last = f->prev;
    Inode other_last = o->prev;
    tree_node(old_last)->next = other;
    f->prev = other_last;
    o->prev = old_last;
    return first;
}

Inode PT_another(Inode first, Inode other)
{
    Tree_node *f = tree_node(first);
    Tree_node *o = tree_node(other);
    Inode old_last = first;
    while (tree_node(old_last)->next != 0) old_last = tree_node(old_last)->next;
    Inode other_last = o->prev;
    tree_node(old_last)->next = other;
    f->prev = other_last;
    o->prev = old_last;
    return first;
}

void PT_move_list_to_next(Inode list, Inode at)
{
    if (list == 0 || at == 0) Panic("PT_move_list_to_next: bad args");
    Inode after = at;
    for (Inode x = list; x != 0;) {
        Inode following = tree_node(x)->next;  // read before x is relinked
        PT_addnext(after, x);
        after = x;
        x = following;
    }
}

void PT_replace(Inode old_node, Inode new_node)
{
    // The replacement leaves its own place first (it may be a daughter or
    // a sibling of the node it replaces).
    if (tree_node(new_node)->up != 0) PT_orphan(new_node);
    Tree_node *o = tree_node(old_node);
    Tree_node *nw = tree_node(new_node);
    Inode parent = o->up;
    Tree_node *par = tree_node(parent);
    Inode prev = o->prev;
    Inode next = o->next;
    bool first = par->down == int64_t(old_node);

    nw->up = parent;
    nw->next = next;
    nw->prev = prev == old_node ? new_node : prev;
    if (first)
        par->down = new_node;
    else
        tree_node(prev)->next = new_node;
    if (next != 0)
        tree_node(next)->prev = new_node;
    else if (!first)
        tree_node(Inode(par->down))->prev = new_node;  // old was the last daughter

    o->next = 0;
    o->up = 0;
    o->prev = old_node;
}

Inode PT_insert(Inode node, uint32_t ntype)
{
    Tree_node *p = tree_node(node);
    (void)tree_node(p->up);  // node must have a parent
    Inode added = PT_create(ntype, 0);
    PT_addnext(node, added);
    PT_orphan(node);
    PT_addsub(added, node);
    copy_type_words(tree_node(node), tree_node(added));
    return added;
}

Inode PT_insert_inplace(Inode node, uint32_t ntype)
{
    Tree_node *p = tree_node(node);
    uint32_t old_type = p->ntype;
    Inode copy;
    if (p->down < 0) {
        copy = PT_leaf(old_type, leaf_value(p->down));
    } else {
        Inode first = Inode(p->down);
        copy = PT_new(old_type, first);  // detaches first from node
        if (first != 0) {
            Inode rest = Inode(tree_node(node)->down);
            if (rest != 0) PT_move_list_to_next(rest, first);
        }
    }

    p = tree_node(node);
    Tree_node *c = tree_node(copy);
    copy_type_words(p, c);
    c->shape = p->shape;
    c->place = p->place;
    c->flags = p->flags & FLAGS_KEPT_BY_COPY;

    p->ntype = ntype;
    p->down = copy;
    c->up = node;
    return node;
}

// Collapsing a node with its first daughter D.  The node takes D's place in
// the tree with D's down and node type; what D's siblings were to the node
// they stay: the node's daughters become D's daughters followed by D's
// former siblings, in order.  When D is a leaf the node becomes a leaf and
// can hold no daughters: D's siblings are then detached as a list of their
// own (no parent, the first's prev naming the last), neither lost in a
// half-linked state nor freed under a caller that may still hold them.
void PT_delete_inplace(Inode node)
{
    Tree_node *p = tree_node(node);
    // D must be an Inode: a leaf's negative down fails the handle checks.
    Tree_node *d = tree_node(uint64_t(p->down));
    Inode d_handle = Inode(p->down);

    // D's former siblings, first to last.
    Inode sib_first = d->next;
    Inode sib_last = sib_first != 0 ? d->prev : 0;

    p->down = d->down;
    p->ntype = d->ntype;
    if (d->rank != 0) p->rank = d->rank;
    if (d->corank != 0) p->corank = d->corank;
    if (d->shape != 0) p->shape = d->shape;
    if (d->type != 0) {
        p->type = d->type;
        p->cdtype = d->cdtype;
        p->kind = d->kind;
        p->length = d->length;
    }
    p->flags = (p->flags & ~FLAGS_FROM_DAUGHTER) | (d->flags & FLAGS_FROM_DAUGHTER);

    if (d->down > 0) {
        Inode first = Inode(d->down);
        Inode last = first;
        for (Inode x = first; x != 0; x = tree_node(x)->next) {
            tree_node(x)->up = node;
            last = x;
        }
        if (sib_first != 0) {
            tree_node(last)->next = sib_first;
            tree_node(sib_first)->prev = last;
            tree_node(first)->prev = sib_last;
        }
    } else if (sib_first != 0) {
        if (d->down == 0) {
            // D had no daughters: its siblings are the node's daughters.
            p->down = sib_first;
            tree_node(sib_first)->prev = sib_last;
        } else {
            for (Inode x = sib_first; x != 0; x = tree_node(x)->next) tree_node(x)->up = 0;
            tree_node(sib_first)->prev = sib_last;
        }
    }

    d->down = 0;
    d->up = 0;
    d->prev = d_handle;
    push_free(d_handle);
}

// Frees a subtree, daughters before their parent and in daughter order,
// without recursion: the walk goes down first-daughter links, frees a node
// that has no daughters (detaching it makes its next sibling the first) and
// goes back up to its parent, which is looked at again.
void PT_delete(Inode node)
{
    Inode cur = node;
    for (;;) {
        Tree_node *p = tree_node(cur);
        if (p->down > 0) {
            Inode d = Inode(p->down);
            // The walk comes back up through the up link; within a subtree
            // that is being freed it is made to name the node it came from.
            tree_node(d)->up = cur;
            cur = d;
            continue;
        }
        if (cur == node) {
            if (p->up != 0) PT_orphan(cur);
            push_free(cur);
            return;
        }
        Inode parent = p->up;
        PT_orphan(cur);
        push_free(cur);
        cur = parent;
    }
}

void PT_copy_all_attr(Inode from, Inode to)
{
    const Tree_node *f = tree_node(from);
    Tree_node *t = tree_node(to);
    copy_type_words(f, t);
    t->shape = f->shape;
    t->flags = f->flags;
}

void PT_copy_attr(Inode from, Inode to)
{
    const Tree_node *f = tree_node(from);
    Tree_node *t = tree_node(to);
    copy_type_words(f, t);
    t->shape = f->shape;
    t->flags = (f->flags & FLAGS_COPIED) | (t->flags & FLAGS_KEPT_BY_TARGET);
}

// Structural equality of two subtrees, in the order of a recursive
// comparison (node types, then leaf values or daughters pairwise) but with
// an explicit stack, so that deep trees cannot exhaust the call stack.  The
// stack holds, for each level below the two roots, the pair of daughters
// being compared.
int PT_tree_equal(Inode a, Inode b)
{
    Pair_stack stack;
    Inode x = a, y = b;
    for (;;) {
        const Tree_node *px = tree_node(x);
        const Tree_node *py = tree_node(y);
        if (px->ntype != py->ntype) return 0;
        if (px->down > 0) {
            if (py->down <= 0) return 0;
            stack.push(Inode(px->down), Inode(py->down));
        } else if (px->down != py->down) {
            return 0;
        } else {
            // x and y are equal leaves or childless nodes: move on to the
            // next pair of daughters, climbing while both lists end.
            for (;;) {
                if (stack.size == 0) return 1;
                Inode (&top)[2] = stack.items[stack.size - 1];
                Inode nx = tree_node(top[0])->next;
                Inode ny = tree_node(top[1])->next;
                if (nx != 0 && ny != 0) {
                    top[0] = nx;
                    top[1] = ny;
                    break;
                }
                if (nx != 0 || ny != 0) return 0;  // one list is longer
                stack.size--;
            }
        }
        x = stack.items[stack.size - 1][0];
        y = stack.items[stack.size - 1][1];
    }
}
