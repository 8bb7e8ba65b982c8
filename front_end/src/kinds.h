// Types, kinds and constant values: the default kinds.
#pragma once

#include <cstdint>

#include "uindex.h"

// cdtype codes of the default kinds, and their KIND numbers; set when the
// first information file fixes the kind settings.
extern int32_t default_integer, default_real, default_double, default_logical, default_complex,
    default_dcomplex;
extern int32_t default_integer_kind, default_real_kind, default_double_kind, default_logical_kind;

// ---------------------------------------------------------------------------
// The kind-numbering state and the property records of the type codes.
// Before the first information file fixes the kind settings the numbering
// is the sequential one and the maps and records are all zero, so that only
// the default kinds resolve.

// Property record of one cdtype (indexed by code 0 to 28).
struct Cdtype_info_record {
    int32_t dtype;        // type class, 0 where the code has none
    int32_t kind;         // KIND number in the active numbering
    int32_t range;
    int32_t minexponent;
    int32_t maxexponent;
    int32_t digits;
    int64_t size;         // bytes (per character for a character code)
};
constexpr int CDTYPE_CODES = 29;
extern Cdtype_info_record cdtype_info[CDTYPE_CODES];

extern int32_t default_char_kind;
extern int32_t ikindmap_base, lkindmap_base, rkindmap_base;
// KIND number minus the map's base to code; 0 where the KIND names none.
extern int32_t ikindmap[9], lkindmap[9], rkindmap[17], ckindmap[17];

// The cdtype of a type class (or derived-type Symptr, returned unchanged)
// and a KIND word (0 default, a KIND number, or minus the Inode of a KIND
// expression); 0 when there is none.  Reports nothing.
uint32_t resolve_kind(uint32_t type, int32_t kind);
