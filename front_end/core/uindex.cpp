// The out-of-line parts of the Uindex checks: the reporters that name the
// first check a handle fails, and the generic table checks.
//
// Every failure is a Panic, so only the first failing check of a handle is
// ever reported; the checks below are made in that order.

#include "core/uindex.h"

#include <cstdlib>

#include "diagnostics/diagnostics.h"

namespace {

// A value carried in 64 bits is a Uindex only when its high word is zero
// and its tag is 001.
inline bool is_uindex(uint64_t h) { return (h >> 29) == 1; }

// The "$I" insertions take 32-bit values.
inline int32_t big_number(uint64_t h) { return int32_t((h >> 27) & 3); }
inline int32_t medium_number(uint64_t h) { return int32_t((h >> 23) & 7); }
inline int32_t tiny_number(uint64_t h) { return int32_t((h >> 18) & 31); }

// Bits 28-27 all set: a medium or tiny table.
inline bool in_medium_tables(uint64_t h) { return big_number(h) == 3; }
// Bits 28-23 all set: a tiny table.
inline bool in_tiny_tables(uint64_t h) { return in_medium_tables(h) && medium_number(h) == 7; }

} // namespace

void ui_inode_check_failed(uint64_t h)
{
    // A 32-bit Inode with bit 31 set is a negative number that lost its
    // high word: it is reported as such rather than as a stray tag.
    if (h > 0xFFFFFFFFu || (h & 0x80000000u) != 0) Panic("High word of Uindex must be zero");
    if (!is_uindex(h)) Panic("Not a Uindex");
    if (big_number(h) != INODE_TABLE) Panic("Uindex type $I is not Inode", big_number(h));
    if (h == INODE_BASE) Panic("Inode value is zero");
    // Only reached by a caller that had no failing handle.
    std::abort();
}

void ui_symptr_check_failed(uint32_t h)
{
    if (!is_uindex(h)) Panic("Not a Uindex");
    if (!in_medium_tables(h))
        Panic("Big table $I instead of medium table $I", big_number(h), int32_t(SYMPTR_TABLE));
    if (medium_number(h) != SYMPTR_TABLE) Panic("Uindex type $I is not Symptr", medium_number(h));
    if (h == SYMPTR_BASE) Panic("Symptr value is zero");
    std::abort();
}

void ui_inode_past_fill(uint32_t n)
{
    Panic("Inode $I is past the end of the node store", int32_t(n));
}

void ui_symptr_past_fill(uint32_t n)
{
    Panic("Symptr $I is past the end of the symbol store", int32_t(n));
}

void ui_check_big_index(uint64_t h, int table)
{
    if (!is_uindex(h)) Panic("Not a Uindex");
    if (in_medium_tables(h))
        Panic("Medium table $I instead of big table $I", medium_number(h), int32_t(table));
    if (big_number(h) != table)
        Panic("Big table $I instead of big table $I", big_number(h), int32_t(table));
    if (h == big_table_base(table)) Panic("uindex index value is zero");
}

void ui_check_medium_index(uint64_t h, int table)
{
    if (!is_uindex(h)) Panic("Not a Uindex");
    if (!in_medium_tables(h))
        Panic("Big table $I instead of medium table $I", big_number(h), int32_t(table));
    if (in_tiny_tables(h))
        Panic("Tiny table $I instead of medium table $I", tiny_number(h), int32_t(table));
    if (medium_number(h) != table)
        Panic("Medium table $I instead of medium table $I", medium_number(h), int32_t(table));
    if (h == medium_table_base(table)) Panic("uindex index value is zero");
}

namespace {

// The tiny-table checks shared by ui_check_tiny_index and
// TINY_checked_INDEX; the zero index is left to each.
void check_tiny_table(uint64_t h, int table)
{
    if (!is_uindex(h)) Panic("Not a Uindex");
    if (!in_medium_tables(h))
        Panic("Big table $I instead of tiny table $I", big_number(h), int32_t(table));
    if (!in_tiny_tables(h))
        Panic("Medium table $I instead of tiny table $I", medium_number(h), int32_t(table));
    if (tiny_number(h) != table)
        Panic("Tiny table $I instead of tiny table $I", tiny_number(h), int32_t(table));
}

} // namespace

void ui_check_tiny_index(uint64_t h, int table)
{
    check_tiny_table(h, table);
    if (h == tiny_table_base(table)) Panic("uindex index value is zero");
}

uint32_t TINY_checked_INDEX(uint64_t h, int table)
{
    check_tiny_table(h, table);
    if (h == tiny_table_base(table)) Panic("aConst value is zero");
    return uint32_t(h) - tiny_table_base(table);
}
