#include "symbols.h"

#include <cstring>

#include "alloc.h"
#include "diagnostics.h"

Symbol_chunk symtbl[SYMBOL_CHUNKS];
uint32_t n_symbols = 0;

Symbol *take_symbol_record()
{
    // Record number n (0-based) has the handle SYMPTR_BASE + n + 1; the
    // last slot of the last chunk would need a handle past the table.
    if (n_symbols >= SYMBOL_CAPACITY)
        display_error_message(MC_FATAL, 1421, int32_t(SYMBOL_CAPACITY));
    uint32_t n = n_symbols;
    Symbol_chunk &c = symtbl[n / SYMBOL_CHUNK_RECORDS];
    if (c.records == nullptr)
        c.records = static_cast<Symbol *>(malloc90(sizeof(Symbol) * SYMBOL_CHUNK_RECORDS));
    Symbol *s = &c.records[n % SYMBOL_CHUNK_RECORDS];
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    c.used = int32_t(n % SYMBOL_CHUNK_RECORDS + 1);
    n_symbols = n + 1;
    return s;
}

Symptr find_symptr(const Symbol *s)
{
    for (uint32_t c = 0; c < SYMBOL_CHUNKS && symtbl[c].records != nullptr; ++c) {
        const Symbol *base = symtbl[c].records;
        if (s >= base && s < base + symtbl[c].used)
            return make_symptr(c * SYMBOL_CHUNK_RECORDS + uint32_t(s - base) + 1);
    }
    Panic("find_symptr: not a symbol");
}
