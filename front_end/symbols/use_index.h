// The indexes behind USE lookups, which keep loading linear in the number
// of names however long an ONLY list is and however the modules use each
// other:
//
// - per use node, its renames by local name and the set of its use names,
//   read lazily from the node's rename list (which only grows at its head);
// - per scope, its use nodes by the module each one uses, read lazily from
//   the scope's USE list (which only grows at its head);
// - one filter for the whole symbol store: every name ever entered into a
//   scope's table and every local name of a rename.  A lookup through a
//   USE list can find a name only through a table or a rename, so a name
//   the filter has never seen is found through no USE list at all, and
//   the walk behind an ended module (which is as long as the USE
//   statements of every module reached) is skipped.  Only behind a module
//   whose USE list was sealed at its end: a module can use only modules
//   already ended, so no USE list behind it can lead back to it, and the
//   walk skipped could not have found a circle.  A list all of whose
//   modules are so ended is passed by whole for such a name, so that a
//   declaration (which looks its new name up on its unit's USE list) costs
//   nothing however many modules the unit uses.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/uindex.h"

struct Rename;
struct Scope;
struct Use_node;

struct Rename_index {
    Rename *indexed = nullptr;  // the newest rename read into the index
    // The renames of each local name, oldest first (the list is newest
    // first: walk these backwards to see them in list order).
    std::unordered_map<Stringptr, std::vector<Rename *>> by_local;
    std::unordered_set<Stringptr> use_names;
};

// The node's index, brought up to date with its rename list; scope names
// the scope whose USE list holds the node, for the message when the rename
// list runs in a circle.
const Rename_index &renames_of(Use_node *u, const Scope *scope);
// Frees the index of a use node about to be freed.
void drop_rename_index(Use_node *u);

// The first node on the scope's USE list (newest first) whose module is
// the scope `module`, or null.
Use_node *use_node_for_module(Scope *scope, const Scope *module);

// The filter: names entered into a scope's table, and local names of
// renames.
void note_table_name(Stringptr name);
void note_rename_name(Stringptr name);
// False only when no USE list of any scope can find the name: it was never
// entered into a table, is no local name of a rename, and names none of
// the scopes a lookup could take by its own name (the current scope and
// its hosts).
bool use_lookup_may_find(Stringptr name);
// Records that the module scope has ended with its USE list as it is now.
void seal_use_list(const Scope *module);
// Whether the module's USE list is the one sealed at its end.
bool use_list_sealed(const Scope *module);
// Records that a USE list has changed: a node pushed onto it, or a node
// detached from the nodes after it or put back.
void note_use_lists_changed();
// Whether the list ends and every module on it has ended with the USE list
// sealed then: a name the filter has never seen is found through no such
// list, nor behind it, and the walk could meet no circle.
bool use_list_closed(const Use_node *list);
// Empties the filter and the seals with the scope store.
void reset_use_filter();
