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
// local name of a rename seen by use_list or by an index, as one bit per
// string-table position.  Names are never
// taken out: a name whose symbol moved or changed class may only make a
// lookup walk the USE lists as it would without the filter.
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

// The USE list each ended module had at its end, by scope id.
std::unordered_map<uint32_t, const Use_node *> &seals()
{
    static std::unordered_map<uint32_t, const Use_node *> by_id;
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

void seal_use_list(const Scope *module) { seals()[module->id] = module->use_list; }

bool use_list_sealed(const Scope *module)
{
    auto it = seals().find(module->id);
    return it != seals().end() && it->second == module->use_list;
}

void reset_use_filter()
{
    filter_names().clear();
    seals().clear();
    use_nodes().clear();
}
