// The indexes behind USE lookups.
//
// A use node's Rename_index is made on the node's first lookup and
// extended whenever the node's rename list has grown: renames are only
// ever pushed at the head of the list, so the renames newer than the last
// one indexed are the ones before it.  Each local name keeps its renames
// oldest first, so the newest (the one a walk of the list meets first) is
// the last.
//
// The filter holds every name ever entered into a scope's table and every
// local name of a rename (noted when use_list makes it, and again by an
// index), as one bit per string-table position.  Names are never taken
// out: a name whose symbol moved or changed class may only make a lookup
// walk the USE lists as it would without the filter.
//
// A list is closed when it ends and each of its modules has ended with
// the USE list sealed then.  Whether it is closed is kept by its first
// node until any USE list or seal changes (a node pushed, a USE statement's
// node detached for its completion and put back, a module ended): the
// only changes to USE lists that bear on it.
#include "symbols/use_index.h"

#include <algorithm>

#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

namespace {

// The filter is a bitmap over string-table positions (a name's Stringptr
// less the base), grown as names come: one bit per byte of text, read and
// written without hashing.  A handle outside the table's range goes to a
// set instead.
constexpr Stringptr POSITION_RANGE = Stringptr(1) << 27;  // the string table's positions

struct Name_filter {
    std::vector<uint64_t> bits;
    std::unordered_set<Stringptr> others;

    void insert(Stringptr name)
    {
        if (name < STRINGPTR_BASE || name - STRINGPTR_BASE >= POSITION_RANGE) {
            others.insert(name);
            return;
        }
        uint32_t at = name - STRINGPTR_BASE;
        if (at / 64 >= bits.size()) bits.resize(std::max<size_t>(at / 64 + 1, bits.size() * 2), 0);
        bits[at / 64] |= uint64_t(1) << (at % 64);
    }
    bool holds(Stringptr name) const
    {
        if (name < STRINGPTR_BASE || name - STRINGPTR_BASE >= POSITION_RANGE) return others.count(name) != 0;
        uint32_t at = name - STRINGPTR_BASE;
        return at / 64 < bits.size() && (bits[at / 64] >> (at % 64) & 1) != 0;
    }
    void clear()
    {
        bits.clear();
        others.clear();
    }
};

Name_filter &filter_names()
{
    static Name_filter names;
    return names;
}

// The USE list each ended module had at its end, by scope id (scope ids
// are dense, from 1); a scope not ended has no entry or an unset one.
struct Seal {
    const Use_node *list;
    bool set;
};
std::vector<Seal> &seals()
{
    static std::vector<Seal> by_id;
    return by_id;
}

// A scope's use nodes by module: the newest node read, and for each module
// the first node of the list that uses it.
struct Use_nodes {
    Use_node *indexed = nullptr;
    std::unordered_map<const Scope *, Use_node *> by_module;
};

std::unordered_map<uint32_t, Use_nodes> &use_nodes()
{
    static std::unordered_map<uint32_t, Use_nodes> by_scope;
    return by_scope;
}

// The lists found closed since the last change to any USE list or seal,
// by their first node.  A change empties the record; the record is read
// again only when asked.
struct Closed_lists {
    uint64_t changes = 0;  // changes so far
    uint64_t read_at = 0;  // the changes the record was made after
    std::unordered_map<const Use_node *, bool> closed;
};

Closed_lists &closed_lists()
{
    static Closed_lists lists;
    return lists;
}

} // namespace

Use_node *use_node_for_module(Scope *scope, const Scope *module)
{
    Use_nodes &ix = use_nodes()[scope->id];
    if (scope->use_list != ix.indexed) {
        std::vector<Use_node *> fresh;  // newest first
        Cycle_check<Use_node> nodes;
        for (Use_node *u = scope->use_list; u != ix.indexed; u = u->next) {
            if (u == nullptr) {
                // The list was not grown at its head but replaced: read it
                // whole.
                ix = Use_nodes{};
                fresh.clear();
                for (Use_node *w = scope->use_list; w != nullptr; w = w->next) fresh.push_back(w);
                break;
            }
            if (nodes.circle(u)) Panic("USE list of $P runs in a circle", scope);
            fresh.push_back(u);
        }
        // Oldest first, so that a newer node of the same module wins.
        for (auto u = fresh.rbegin(); u != fresh.rend(); ++u) ix.by_module[(*u)->module] = *u;
        ix.indexed = scope->use_list;
    }
    auto it = ix.by_module.find(module);
    return it != ix.by_module.end() ? it->second : nullptr;
}

const Rename_index &renames_of(Use_node *u, const Scope *scope)
{
    // A node without renames (a plain USE) has nothing to index: the many
    // use nodes of modules using many others take no index.
    static const Rename_index none;
    if (u->index == nullptr && u->renames == nullptr) return none;
    if (u->index == nullptr) u->index = new Rename_index;
    Rename_index &ix = *u->index;
    if (u->renames == ix.indexed) return ix;
    std::vector<Rename *> fresh;  // newest first
    Cycle_check<Rename> renames;
    for (Rename *r = u->renames; r != ix.indexed; r = r->next) {
        if (r == nullptr) {
            // The list was not grown at its head but replaced: read it
            // whole.
            ix = Rename_index{};
            fresh.clear();
            for (Rename *w = u->renames; w != nullptr; w = w->next) fresh.push_back(w);
            break;
        }
        if (renames.circle(r)) Panic("USE list of $P runs in a circle", scope);
        fresh.push_back(r);
    }
    for (auto r = fresh.rbegin(); r != fresh.rend(); ++r) {
        ix.by_local[(*r)->local_name].push_back(*r);
        ix.use_names.insert((*r)->use_name);
        note_rename_name((*r)->local_name);
    }
    ix.indexed = u->renames;
    return ix;
}

void drop_rename_index(Use_node *u)
{
    delete u->index;
    u->index = nullptr;
}

void note_table_name(Stringptr name) { filter_names().insert(name); }

void note_rename_name(Stringptr name) { filter_names().insert(name); }

bool use_lookup_may_find(Stringptr name)
{
    if (filter_names().holds(name)) return true;
    // find_in_scope takes a scope's own symbol by its name while that scope
    // is the current one or one of its hosts.
    for (const Scope *s = current_scope; s != nullptr; s = s->parent)
        if (s->own_symbol != nullptr && s->own_symbol->name == name) return true;
    return false;
}

void seal_use_list(const Scope *module)
{
    note_use_lists_changed();
    std::vector<Seal> &by_id = seals();
    if (module->id >= by_id.size())
        by_id.resize(std::max<size_t>(module->id + 1, by_id.size() * 2), Seal{nullptr, false});
    by_id[module->id] = Seal{module->use_list, true};
}

bool use_list_sealed(const Scope *module)
{
    const std::vector<Seal> &by_id = seals();
    if (module->id >= by_id.size()) return false;
    const Seal &seal = by_id[module->id];
    return seal.set && seal.list == module->use_list;
}

void note_use_lists_changed() { ++closed_lists().changes; }

bool use_list_closed(const Use_node *list)
{
    Closed_lists &c = closed_lists();
    if (c.read_at != c.changes) {
        c.closed.clear();
        c.read_at = c.changes;
    }
    auto [at, fresh] = c.closed.try_emplace(list, false);
    if (!fresh) return at->second;
    bool closed = true;
    Cycle_check<const Use_node> nodes;
    for (const Use_node *u = list; u != nullptr && closed; u = u->next)
        closed = !nodes.circle(u) && (u->module == nullptr || use_list_sealed(u->module));
    at->second = closed;
    return closed;
}

void reset_use_filter()
{
    filter_names().clear();
    seals().clear();
    use_nodes().clear();
    closed_lists().closed.clear();
    note_use_lists_changed();
}
