// The symbol store, the symbol constructor and the per-scope hash tables.
#include "symbols/symbols.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/use_index.h"

Symbol_chunk symtbl[SYMBOL_CHUNKS];
uint32_t n_symbols = 0;
int32_t std_name_length = 31;
int32_t in_notpresent_module = 0;
uint8_t strange_scoping_kluge = 0;

void clear_class_fields(Symbol *s)
{
    char *start = reinterpret_cast<char *>(s) + offsetof(Symbol, target);
    std::memset(start, 0, sizeof(Symbol) - offsetof(Symbol, target));
}

namespace {

// The chunks by the address of their records, in address order, so that
// find_symptr finds a record's chunk without passing every chunk: a symbol
// store of many chunks would make each look-up as long as the store.
std::vector<std::pair<uintptr_t, uint32_t>> &chunks_by_address()
{
    static std::vector<std::pair<uintptr_t, uint32_t>> chunks;
    return chunks;
}

void index_chunk(uint32_t c)
{
    auto &chunks = chunks_by_address();
    std::pair<uintptr_t, uint32_t> entry{reinterpret_cast<uintptr_t>(symtbl[c].records), c};
    chunks.insert(std::upper_bound(chunks.begin(), chunks.end(), entry), entry);
}

// The chunk whose used records hold the address, or -1.
int64_t chunk_holding(uintptr_t p)
{
    const auto &chunks = chunks_by_address();
    auto it = std::upper_bound(chunks.begin(), chunks.end(), std::pair<uintptr_t, uint32_t>{p, UINT32_MAX});
    if (it == chunks.begin()) return -1;
    --it;
    const Symbol_chunk &c = symtbl[it->second];
    if (reinterpret_cast<uintptr_t>(c.records) != it->first || c.used <= 0) return -1;
    if (p >= it->first + uintptr_t(c.used) * sizeof(Symbol)) return -1;
    return it->second;
}

} // namespace

Symbol *take_symbol_record()
{
    // Record number n (0-based) has the handle SYMPTR_BASE + n + 1; the
    // last slot of the last chunk would need a handle past the table.
    if (n_symbols >= SYMBOL_CAPACITY)
        display_error_message(MC_FATAL, 1421, int32_t(SYMBOL_CAPACITY));
    uint32_t n = n_symbols;
    Symbol_chunk &c = symtbl[n / SYMBOL_CHUNK_RECORDS];
    if (c.records == nullptr) {
        c.records = static_cast<Symbol *>(malloc90(sizeof(Symbol) * SYMBOL_CHUNK_RECORDS));
        index_chunk(n / SYMBOL_CHUNK_RECORDS);
    }
    Symbol *s = &c.records[n % SYMBOL_CHUNK_RECORDS];
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    c.used = int32_t(n % SYMBOL_CHUNK_RECORDS + 1);
    n_symbols = n + 1;
    return s;
}

Symptr find_symptr(const Symbol *s)
{
    if (s == nullptr) Panic("Null symbolptr");
    uintptr_t p = reinterpret_cast<uintptr_t>(s);
    // The chunks are disjoint: only the chunk found by address can hold the
    // record, and a pointer no chunk holds is reported below.
    if (int64_t c = chunk_holding(p); c >= 0) {
        uintptr_t base = reinterpret_cast<uintptr_t>(symtbl[c].records);
        if ((p - base) % sizeof(Symbol) == 0) {  // else inside a record: not a record
            uint32_t n = uint32_t(c) * SYMBOL_CHUNK_RECORDS + uint32_t((p - base) / sizeof(Symbol)) + 1;
            if (n >= 0x7fffffu) Panic("Invalid index for Symptr number");
            return make_symptr(n);
        }
    }
    // The pointer may be anything: read the fields for the message bytewise.
    uint8_t sclass;
    uint32_t scope_id;
    std::memcpy(&sclass, reinterpret_cast<const char *>(s) + offsetof(Symbol, sclass), 1);
    std::memcpy(&scope_id, reinterpret_cast<const char *>(s) + offsetof(Symbol, scope_id), 4);
    Panic("Could not find index for symbol $X, class $I, scopeid $I", s, int32_t(sclass),
          int32_t(scope_id));
}

namespace {

bool is_reference_class(const Symbol *s, bool every_kind)
{
    if (s->sclass == S_REFERENCE) return true;
    return every_kind && (s->sclass == S_MODPROC || s->sclass == S_HOSTREF);
}

Symbol *end_of_references(Symbol *s, bool every_kind)
{
    // A second pointer moving at half speed meets the first one only when
    // the chain runs in a circle.
    Symbol *slow = s;
    uint32_t steps = 0;
    while (is_reference_class(s, every_kind) && s->target != nullptr) {
        s = s->target;
        if ((++steps & 1u) == 0) slow = slow->target;
        if (s == slow) Panic("Chain of references through $X runs in a circle", s);
    }
    return s;
}

} // namespace

Symbol *ultimate_entity(Symbol *s) { return end_of_references(s, true); }

Symbol *ultimate_target(Symbol *s) { return end_of_references(s, false); }

// ---------------------------------------------------------------------------
// Hash tables.

namespace {

Symbol **new_slots(uint32_t n)
{
    Symbol **slots = static_cast<Symbol **>(malloc90(uint64_t(n) * sizeof(Symbol *)));
    for (uint32_t i = 0; i < n; ++i) slots[i] = nullptr;
    return slots;
}

// Places s on its probe sequence.  A generic takes the slot of the first
// symbol of its name it meets, which goes on along the sequence, so every
// generic lies before the other symbols of its name.  Returns s's slot;
// *filled is the slot that was empty before.
uint32_t insert_symbol(Symbol **slots, uint32_t mask, Symbol *s, uint32_t *filled)
{
    Stringptr name = s->name;
    uint32_t i = probe_start(name, mask);
    uint32_t step = probe_step(name, mask);
    Symbol *hand = s;
    uint32_t placed = UINT32_MAX;
    for (;;) {
        Symbol *o = slots[i];
        if (o == nullptr) {
            slots[i] = hand;
            *filled = i;
            return placed == UINT32_MAX ? i : placed;
        }
        if (o->name == name && hand->sclass == S_GENERIC) {
            slots[i] = hand;
            if (placed == UINT32_MAX) placed = i;
            hand = o;
        }
        i = (i + step) & mask;
    }
}

} // namespace

uint32_t store_symbol(Symbol *s, Scope *scope)
{
    if (scope->hash == nullptr) Panic("Scope $I has no symbol table", int32_t(scope->id));
    if (scope->symbol_count > scope->hash_size / 2) {
        uint32_t old_size = scope->hash_size;
        uint32_t size = old_size < 1024 ? old_size * 4 : old_size * 2;
        Symbol **old = scope->hash;
        Symbol **slots = new_slots(size);
        uint32_t filled;
        for (uint32_t i = old_size; i-- > 0;)
            if (old[i] != nullptr) insert_symbol(slots, size - 1, old[i], &filled);
        std::free(old);
        scope->hash = slots;
        scope->hash_size = size;
        scope->hash_mask = size - 1;
        if (scope->completion_slots != nullptr) record_completion_slots(scope);
    }
    uint32_t filled;
    uint32_t slot = insert_symbol(scope->hash, scope->hash_mask, s, &filled);
    // A generic placed before other symbols of its name moved each of them
    // one place on along the sequence, up to the slot that was empty.
    uint32_t step = probe_step(s->name, scope->hash_mask);
    for (uint32_t i = slot;; i = (i + step) & scope->hash_mask) {
        mark_completion_slot(scope, i);
        if (i == filled) break;
    }
    scope->symbol_count++;
    note_table_name(s->name);
    return slot;
}

// ---------------------------------------------------------------------------
// The constructor.

namespace {

bool is_hidden_name(const char *text)
{
    return std::strcmp(text, "$glob$") == 0 || std::strcmp(text, "$main$") == 0 ||
           std::strcmp(text, "$common") == 0 || std::strcmp(text, "$block") == 0;
}

bool is_intrinsic_type_name(const char *text)
{
    static const char *const names[] = {"REAL", "INTEGER", "LOGICAL", "COMPLEX", "CHARACTER"};
    for (const char *n : names)
        if (std::strcmp(text, n) == 0) return true;
    return false;
}

// The number of the length message of a class; 0 for a class without one
// (27), -1 for a class the constructor refuses.
int length_message(int sclass, const char *text)
{
    bool dotted = text[0] == '.';
    switch (sclass) {
    case S_COMMON: return 1006;
    case S_CONSTRUCT: return 1009;
    case S_NAMELIST: return 1012;
    case S_GENERIC: return dotted ? 1021 : 1023;
    case S_MODULE: return 1019;
    case S_CRITICAL: return 1025;
    case S_SUBMODULE: return 1020;
    case S_NAME:
    case S_TEMPLATE: return 1013;
    case S_VARIABLE:
    case S_ASSOCIATE:
    case S_IDOVAR: return 1015;
    case S_PARAMETER: return 1016;
    case S_ENTRY: return 1017;
    case S_PROCEDURE: return 1018;
    case S_COMPONENT: return 1014;
    case S_REFERENCE: return dotted ? 1021 : 1022;
    case S_MODPROC:
    case S_HOSTREF: return 1022;
    case S_TBP: return 1024;
    case S_TYPE_PARAM: return 0;
    default: return -1;
    }
}

} // namespace

void create_new_symbol(Symptr *out_symptr, Symbol **out_record, Stringptr name, int sclass,
                       Scope *scope)
{
    // 1-3. The name's faults that do not depend on the class's messages.
    const char *text;
    int32_t length;
    evalc(name, &text, &length);
    bool checked = true, too_long = false;
    if (text[0] != '_') {
        if (length >= 200) {
            display_error_message(MC_ERROR, 1004, int32_t(199));
            checked = false;
        } else if (in_notpresent_module == 0) {
            if (sclass == S_LABEL)
                too_long = length > 5;
            else if ((sclass == S_GENERIC || sclass == S_REFERENCE) && text[0] == '.')
                too_long = length > std_name_length + 2;
            else
                too_long = length > std_name_length;
        }
        if (std::memchr(text, '$', size_t(length)) != nullptr && !is_hidden_name(text))
            display_error_message(MC_NONSTANDARD, 1005);
    }

    // 4. The record.
    Symbol *s = take_symbol_record();
    Symptr sp = make_symptr(n_symbols);
    if (out_symptr != nullptr) *out_symptr = sp;
    if (out_record != nullptr) *out_record = s;

    // 5. Name, class and scope.
    s->name = name;
    s->sclass = uint8_t(sclass);
    if (scope != nullptr) {
        s->scope_id = scope->id;
        store_symbol(s, scope);
    } else {
        s->scope_id = 0;
        if (sclass == S_TYPE) Panic("Unexpected lack of scope for S_TYPE symbol");
    }

    // 6-7. The class's fields are clear (the record was cleared when taken);
    // the class's name messages.
    if (sclass == S_LABEL) {
        if (!checked) return;
        if (too_long) {
            display_error_message(MC_ERROR, 1007, name, int32_t(5));
        } else {
            bool nonzero = false;
            for (int32_t i = 0; i < length; ++i)
                if (text[i] >= '1' && text[i] <= '9') nonzero = true;
            if (!nonzero) display_error_message(MC_ERROR, 1008, name);
        }
        return;
    }
    if (sclass == S_TYPE) {
        if (!checked) return;
        if (too_long)
            display_error_message(MC_EXTENSION_ZUN, 1010, name, std_name_length);
        else if (is_intrinsic_type_name(text))
            display_error_message(MC_ERROR, 1011, name);
        else if (std::strcmp(text, "DOUBLEPRECISION") == 0)
            display_error_message(MC_ERROR, 1861, name);
        return;
    }
    int number = length_message(sclass, text);
    if (number < 0 || sclass == S_IMPREF || sclass == S_PROC_COMPONENT)
        Panic("Unknown class $I of name $T", int32_t(sclass), name);
    if (checked && too_long && number > 0)
        display_error_message(MC_EXTENSION_ZUN, number, name, std_name_length);
}

// ---------------------------------------------------------------------------

void reset_symbol_store()
{
    for (Symbol_chunk &c : symtbl) c.used = 0;
    n_symbols = 0;
    reset_scope_store();
    global_scope = current_scope = nullptr;
}

void inisym_()
{
    reset_symbol_store();
    std_name_length = f2003_option ? 63 : 31;
    Scope *g = create_new_scope(nullptr, SCOPE_GLOBAL, nullptr);
    global_scope = g;
    current_scope = g;
    Symbol *own;
    create_new_symbol(nullptr, &own, mkstring("$glob$"), S_NAME, nullptr);
    g->own_symbol = own;
}

// ---------------------------------------------------------------------------
// Stand-alone symbol hashes.

void symhash_init(Symhash *t, uint32_t n)
{
    if (t->slots != nullptr) Panic("Symhash already initialised");
    if (n == 0 || (n & (n - 1)) != 0) Panic("Invalid nsyms");
    t->slots = new_slots(n);
    t->count = 0;
    t->mask = int32_t(n - 1);
}

void symhash_expand(Symhash *t)
{
    int32_t old_mask = t->mask;
    Symbol **old = t->slots;
    uint32_t mask = old_mask < 1023 ? 1023u : uint32_t(old_mask) * 2u + 1u;
    Symbol **slots = new_slots(mask + 1);
    if (old != nullptr && old_mask >= 0) {
        for (uint32_t i = 0; i <= uint32_t(old_mask); ++i) {
            if (old[i] == nullptr) continue;
            uint32_t j = old[i]->name & mask;
            while (slots[j] != nullptr) j = (j + 1) & mask;
            slots[j] = old[i];
        }
    }
    std::free(old);
    t->slots = slots;
    t->mask = int32_t(mask);
}

void symhash_final(Symhash *t)
{
    std::free(t->slots);
    t->slots = nullptr;
    t->count = 0;
    t->mask = 0;
}
