// The scope store and the operations that open scopes.
#include "symbols/scopes.h"

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/implicit.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbols.h"
#include "symbols/use_index.h"

Scope **scope_table = nullptr;
int32_t n_scope_blocks = 0;
int32_t max_scope_blocks = 0;
int32_t max_scopes = 0;
uint32_t scope_number = 0;

Scope *current_scope = nullptr;
Scope *global_scope = nullptr;
Scope *last_scope = nullptr;

Scope *take_scope_record()
{
    uint32_t n = scope_number;  // 0-based slot of the new scope
    uint32_t block = n / SCOPE_BLOCK_RECORDS;
    if (block >= uint32_t(n_scope_blocks)) {
        // Every record of the allocated blocks is in use.
        if (block >= uint32_t(max_scope_blocks)) {
            int32_t slots = max_scope_blocks == 0 ? 16 : max_scope_blocks * 2;
            scope_table =
                static_cast<Scope **>(realloc90(scope_table, sizeof(Scope *) * uint64_t(slots)));
            for (int32_t i = max_scope_blocks; i < slots; ++i) scope_table[i] = nullptr;
            max_scope_blocks = slots;
            max_scopes = slots * int32_t(SCOPE_BLOCK_RECORDS);
        }
        scope_table[block] =
            static_cast<Scope *>(malloc90(sizeof(Scope) * SCOPE_BLOCK_RECORDS));
        n_scope_blocks = int32_t(block) + 1;
    }
    Scope *s = &scope_table[block][n % SCOPE_BLOCK_RECORDS];
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    s->id = n + 1;
    scope_number = n + 1;
    return s;
}

Scope *get_scope(uint32_t id)
{
    if (id == 0 || id > scope_number) Panic("Cannot find scope id $I", int32_t(id));
    return &scope_table[(id - 1) / SCOPE_BLOCK_RECORDS][(id - 1) % SCOPE_BLOCK_RECORDS];
}

namespace {

// Whether a chain of records linked by `next` ends (does not run in a
// circle).
template <class T> bool chain_ends(const T *first)
{
    const T *slow = first, *fast = first;
    while (fast != nullptr && fast->next != nullptr) {
        slow = slow->next;
        fast = fast->next->next;
        if (slow == fast) return false;
    }
    return true;
}

// Frees a chain of records linked by `next`; a circle is left alone.
template <class T> void free_chain(T *first)
{
    if (!chain_ends(first)) return;
    while (first != nullptr) {
        T *next = first->next;
        std::free(first);
        first = next;
    }
}

// The dummy list a completion scope made for its procedure (the dummies
// of a specific intrinsic's argument list, declared in the scope itself);
// a list shared with an interface is not the scope's.  The symbol records
// are read before any of them is taken again.
void free_made_dummies(const Scope *s)
{
    const Symbol *own = s->own_symbol;
    if (own == nullptr || own->sclass != S_PROCEDURE) return;
    Symbol_cell *list = own->proc.dummies;
    if (list != nullptr && list->sym != nullptr && list->sym->scope_id == s->id) free_chain(list);
}

} // namespace

void reset_scope_store()
{
    for (uint32_t id = 1; id <= scope_number; ++id) {
        Scope *s = get_scope(id);
        std::free(s->hash);
        std::free(s->completion_slots);
        std::free(s->implicit);
        // The derived types the scope's end listed are the scope's own list.
        free_chain(s->referenced_types);
        s->referenced_types = nullptr;
        if (s->flags & SCOPE_WITHOUT_BODY) free_made_dummies(s);
        // Borrowed lists are freed with the scope that owns them.
        if (s->flags & SCOPE_BORROWED_LISTS) continue;
        if (chain_ends(s->use_list)) {
            for (Use_node *u = s->use_list; u != nullptr; u = u->next) {
                free_chain(u->renames);
                drop_rename_index(u);
            }
            free_chain(s->use_list);
        }
        free_chain(s->imports);
    }
    reset_use_filter();
    scope_number = 0;
    current_scope = nullptr;
    global_scope = nullptr;
    last_scope = nullptr;
}

namespace {

// size: the slots of the hash table, a power of two.
Scope *create_sized_scope(Scope *parent, int kind, Scope *return_scope, uint32_t size)
{
    Scope *s = take_scope_record();
    s->return_scope = return_scope;
    s->parent = parent;
    s->kind = uint8_t(kind);
    if (kind != SCOPE_DERIVED_TYPE && kind != SCOPE_CONSTRUCT) initialise_implicit_table(s);
    if (last_scope != nullptr) last_scope->next = s;

    s->hash_size = size;
    s->hash_mask = size - 1;
    s->symbol_count = 0;
    s->depth = parent != nullptr ? parent->depth + 1 : -1;
    s->hash = static_cast<Symbol **>(malloc90(uint64_t(size) * sizeof(Symbol *)));
    for (uint32_t i = 0; i < size; ++i) s->hash[i] = nullptr;
    record_completion_slots(s);

    s->flags = parent != nullptr ? uint8_t(parent->flags & SCOPE_HAS_ASSIGNMENT) : 0;
    if (parent != nullptr && parent == global_scope) syntax_error = 0;
    last_scope = s;
    return s;
}

} // namespace

Scope *create_new_scope(Scope *parent, int kind, Scope *return_scope)
{
    uint32_t size;
    switch (kind) {
    case SCOPE_GLOBAL: size = 64; break;
    case SCOPE_DERIVED_TYPE: size = 32; break;
    case SCOPE_PROGRAM_UNIT: size = 256; break;
    case SCOPE_MODULE: size = 256; break;
    case SCOPE_ENTRY: size = 16; break;
    case SCOPE_CONSTRUCT: size = 8; break;
    case SCOPE_BLOCK: size = 32; break;
    case SCOPE_SUBMODULE: size = 32; break;
    default: Panic("Invalid scope kind $I", int32_t(kind));
    }
    return create_sized_scope(parent, kind, return_scope, size);
}

namespace {

// An ENTRY statement is allowed only directly in a subprogram.  The ENTRY
// scope is opened whatever this finds.
void check_entry_allowed()
{
    Scope *c = current_scope;
    if (c->kind == SCOPE_CONSTRUCT) return;
    Symbol *p = c->own_symbol;
    if (c->kind != SCOPE_PROGRAM_UNIT) {
        // A BLOCK construct has no symbol of its own: it is named by its phrase.
        Stringptr name = p != nullptr ? p->name : mkstring(BLOCK_construct_name);
        display_error_message(MC_ERROR, 1162, name);
    } else if (p == nullptr || p->pkind == PK_MAIN) {
        display_error_message(MC_ERROR, 1164);
    } else if (p->pkind == PK_BLOCK_DATA) {
        display_error_message(MC_ERROR, 1165);
    } else if (p->pkind == PK_INTERNAL) {
        display_error_message(MC_ERROR, 1163, p->name);
    }
}

} // namespace

Scope *begin_scope(int kind)
{
    if (kind == SCOPE_ENTRY) check_entry_allowed();
    Scope *s = create_new_scope(current_scope, kind, nullptr);
    current_scope = s;
    return s;
}

Scope *begin_nonnested_scope(int kind)
{
    if (kind != SCOPE_PROGRAM_UNIT) Panic("Unexpected type of non-nested scope");
    Scope *s = create_new_scope(global_scope, kind, current_scope);
    current_scope = s;
    return s;
}

Scope *begin_completion_scope()
{
    // A completion scope holds at most the two dummies of a specific
    // intrinsic's list; the table grows as any other if more come.
    constexpr uint32_t COMPLETION_TABLE_SIZE = 8;
    Scope *s = create_sized_scope(global_scope, SCOPE_PROGRAM_UNIT, current_scope, COMPLETION_TABLE_SIZE);
    s->flags |= SCOPE_WITHOUT_BODY;
    current_scope = s;
    return s;
}

Use_node *use_node_of(Scope *s, const Symbol *m)
{
    Cycle_check<Use_node> nodes;
    for (Use_node *u = s->use_list; u != nullptr; u = u->next) {
        if (nodes.circle(u)) Panic("USE list of $P runs in a circle", s);
        if (u->module != nullptr && u->module->own_symbol == m) return u;
    }
    return nullptr;
}

Scope *scope_of(const Symbol *s) { return s->scope_id != 0 ? get_scope(s->scope_id) : nullptr; }

Symbol *own_of(const Scope *s) { return s != nullptr ? s->own_symbol : nullptr; }

Scope *program_scope()
{
    Scope *c = current_scope;
    while (c != nullptr && (c->kind == SCOPE_CONSTRUCT || c->kind == SCOPE_BLOCK)) c = c->parent;
    return c;
}

bool in_block_data()
{
    const Symbol *own = own_of(current_scope);
    return own != nullptr && own->sclass == S_PROCEDURE && own->pkind == PK_BLOCK_DATA;
}

// ---------------------------------------------------------------------------
// The slots a USE statement's completion visits: a bitmap beside the
// table, so that a walk over the table (as completing a USE statement
// makes, once per USE) costs the symbols it may complete, and neither the
// empty slots nor the names of the modules used.

namespace {

bool completion_candidate(const Symbol *e) { return e != nullptr && e->sclass != S_MODULE; }

} // namespace

void record_completion_slots(Scope *s)
{
    std::free(s->completion_slots);
    uint32_t words = (s->hash_size + 63) / 64;
    s->completion_slots = static_cast<uint64_t *>(malloc90(uint64_t(words) * sizeof(uint64_t)));
    for (uint32_t w = 0; w < words; ++w) s->completion_slots[w] = 0;
    for (uint32_t i = 0; i < s->hash_size; ++i)
        if (completion_candidate(s->hash[i]))
            s->completion_slots[i / 64] |= uint64_t(1) << (i % 64);
}

void mark_completion_slot(Scope *s, uint32_t slot)
{
    if (s->completion_slots == nullptr) return;
    uint64_t bit = uint64_t(1) << (slot % 64);
    if (completion_candidate(s->hash[slot]))
        s->completion_slots[slot / 64] |= bit;
    else
        s->completion_slots[slot / 64] &= ~bit;
}
