// Tagged 32-bit handles (Uindex) and their checked conversions.
//
// Bits 31-29 are the tag 001.  Bits 28-27 name a big table (0-2, index in
// bits 26-0); 3 there means a medium table, numbered in bits 25-23 (0-6,
// index in bits 22-0); 7 there means a tiny table, numbered in bits 22-18
// (index in bits 17-0).  Index 0 is never valid.
//
// The fast paths are inline; every failure goes to an out-of-line routine
// that reports the Panic of the first check that fails.
#pragma once

#include <cstdint>

using Uindex = uint32_t;
using Inode = uint32_t;
using Stringptr = uint32_t;
using Symptr = uint32_t;
using Shapeptr = uint32_t;
using Len_param_ptr = uint32_t;
using Kind_param_ptr = uint32_t;
using aConst = uint32_t;

constexpr Uindex UINDEX_TAG_MASK = 0xE0000000u;
constexpr Uindex UINDEX_TAG = 0x20000000u;

// Base handles (the handle of index 0) of each kind.
constexpr Uindex INODE_BASE = 0x28000000u;          // big table 1
constexpr Uindex STRINGPTR_BASE = 0x30000000u;      // big table 2
constexpr Uindex SYMPTR_BASE = 0x39800000u;         // medium table 3
constexpr Uindex SHAPEPTR_BASE = 0x3A000000u;       // medium table 4
constexpr Uindex LEN_PARAM_PTR_BASE = 0x3B000000u;  // medium table 6
constexpr Uindex KIND_PARAM_PTR_BASE = 0x3BF80000u; // tiny table 30

constexpr int INODE_TABLE = 1;      // big
constexpr int STRINGPTR_TABLE = 2;  // big
constexpr int SYMPTR_TABLE = 3;     // medium
constexpr int SHAPEPTR_TABLE = 4;   // medium
constexpr int LEN_PARAM_TABLE = 6;  // medium
constexpr int KIND_PARAM_TABLE = 30; // tiny

constexpr Uindex big_table_base(int t) { return UINDEX_TAG | (Uindex(t) << 27); }
constexpr Uindex medium_table_base(int t) { return 0x38000000u | (Uindex(t) << 23); }
constexpr Uindex tiny_table_base(int t) { return 0x3B800000u | (Uindex(t) << 18); }
// aConst handles live in a tiny table; no such table is filled here.
constexpr Uindex aconst_base(int t) { return tiny_table_base(t); }

constexpr bool ui_is_uindex(Uindex h) { return (h & UINDEX_TAG_MASK) == UINDEX_TAG; }
constexpr int ui_big_number(Uindex h) { return int((h >> 27) & 3); }
constexpr int ui_medium_number(Uindex h) { return int((h >> 23) & 7); }
constexpr int ui_tiny_number(Uindex h) { return int((h >> 18) & 31); }

// ---------------------------------------------------------------------------
// Failure reporters (each reports the first failing check as a Panic).
[[noreturn]] void ui_inode_check_failed(uint64_t h);
[[noreturn]] void ui_symptr_check_failed(uint32_t h);
[[noreturn]] void ui_inode_past_fill(uint32_t n);
[[noreturn]] void ui_symptr_past_fill(uint32_t n);

// Generic checks: report which table a handle belongs to instead of the
// expected one.  They return only when the handle passes.
void ui_check_big_index(uint64_t h, int table);
void ui_check_medium_index(uint64_t h, int table);
void ui_check_tiny_index(uint64_t h, int table);
uint32_t TINY_checked_INDEX(uint64_t h, int table);

// ---------------------------------------------------------------------------
// Inode: the number of a tree node.  The high word must be zero, the tag
// 001, the big table 1 and the index not zero.
inline uint32_t Inode_checked_INDEX(uint64_t h)
{
    if (h - (INODE_BASE + 1u) >= 0x8000000u - 1u) ui_inode_check_failed(h);
    return uint32_t(h) - INODE_BASE;
}

inline uint32_t Symptr_checked_INDEX(uint32_t h)
{
    if (h - (SYMPTR_BASE + 1u) >= 0x800000u - 1u) ui_symptr_check_failed(h);
    return h - SYMPTR_BASE;
}

constexpr Inode make_inode(uint32_t n) { return INODE_BASE + n; }
constexpr Symptr make_symptr(uint32_t n) { return SYMPTR_BASE + n; }
