// Bits of the attribute words and record flags as the information files
// write them, where the reader tests or changes them.
#pragma once

#include <cstdint>

// Extra attribute word (ebits): before version 21 any of these bits means
// the file needs HPF; before version 19 the others below are dropped.
constexpr uint32_t EBITS_HPF = 0x000FA7FFu;
constexpr uint32_t EBITS_DROPPED_BEFORE_19 = 0x02000000u | 0x10000000u | 0x20000000u;
// An ALLOCATABLE array of a parameterised type in a version-18 file.
constexpr uint32_t EBITS_V18_ALLOCATABLE_PDT = 0x2000000u;
// Attribute bit dropped from every variable (kept only under a switch this
// system never sets).
constexpr uint32_t ATTR_DROPPED_ON_LOAD = 0x10000000u;
// Attribute bits that force pointer alignment of a component.
constexpr uint32_t ATTR_INDIRECT_COMPONENT = 0x420u;

// Derived-type flags of the TYPE line.
constexpr uint32_t TYPE_LINE_PARAMS = 0x40u;        // parameter and parent line follow
constexpr uint32_t TYPE_LINE_CONTAINS = 0x800u;     // a CONTAINS part follows
constexpr uint32_t TYPE_LINE_MAP_COMPONENTS = 0x40000u;
constexpr uint32_t TYPE_EVENT_LOCK = 0x400000u | 0x800000u;

// COMMON flags: a double member allowed at a 4-byte boundary.
constexpr uint32_t COMMON_FLAG_ALIGN4 = 0x2u;
// A member allowed there is of storage class STG_INNER_REF.

// Node flag of a value node holding a null pointer.
constexpr uint32_t NODE_FLAG_NULL_POINTER = 1u << 3;
