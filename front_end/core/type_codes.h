// The two type encodings of the front end: type classes (dtype) and type
// codes (cdtype).  Every symbol, tree node and constant value carries both.
//
// A type class says what kind of type an entity has; its printable name is
// the table `dtype_spec`:
//
//    0 unknown             7 derived type ("TYPE(")   14 BOZ
//    1 INTEGER             8 SUBROUTINE               15 SSSPEC
//    2 REAL                9 error                    16 numeric
//    3 CHARACTER          10 generic                  17 SUBROUTINE (second form)
//    4 LOGICAL            11 namelist                 18 Hollerith
//    5 COMPLEX            12 type name                25 CLASS(*)
//    6 DOUBLE PRECISION   13 label                    37 the class that resolves to code 20
//
// and, for what a dummy argument of an intrinsic or generic interface
// accepts: 21 any LOGICAL, 22 any INTEGER, 23 INTEGER or REAL, 24 INTEGER,
// REAL, DOUBLE PRECISION or CHARACTER.  A function whose result has type
// class 26 returns the type of the actual associated with its first dummy.
//
// A type code names one intrinsic type with one representation:
//
//   code  class      representation           bytes     KIND byte / sequential / unique
//    1    INTEGER    8-bit                    1         1 / 1 / 101
//    2    INTEGER    16-bit                   2         2 / 2 / 102
//    3    INTEGER    32-bit                   4         4 / 3 / 103
//   14    INTEGER    64-bit                   8         8 / 4 / 104
//    4    REAL       IEEE single              4         4 / 1 / 301
//    5    REAL       IEEE double              8         8 / 2 / 302
//   15    REAL       double-double            16       16 / 3 / 303
//   17    REAL       IEEE half                2         2 / 16 / 304
//    8    COMPLEX    two singles              8         as the REAL part
//    9    COMPLEX    two doubles              16
//   16    COMPLEX    two double-doubles       32
//   18    COMPLEX    two halves               4
//    6    LOGICAL    1 byte                   1         1 / 1 / 201
//   12    LOGICAL    2 bytes                  2         2 / 2 / 202
//    7    LOGICAL    4 bytes                  4         4 / 3 / 203
//   13    LOGICAL    8 bytes                  8         8 / 4 / 204
//   10    CHARACTER  default character set    1 per ch  1 / 1 / 646
//   21    CHARACTER  JIS (Shift_JIS)          2 per ch  2 / 2 / 213
//   22    CHARACTER  UCS_2                    2 per ch  3 / 3 / 5323
//   23    CHARACTER  UCS_4                    4 per ch  4 / 4 / 10646
//   24    -          a further one-byte character code, sized per character, no record
//   19    -          alternate-return label (type class 13 resolves to it), no record
//   20    -          the code of type class 37; its record holds only a size (8)
//   25, 26, 27       records that hold only a size (800, 1024, 192)
//   11    -          unused
//
// 0 means none (or invalid) in both encodings.  A value of
// `DERIVED_TYPE_HANDLE_MIN` or more is the Symptr of a derived type and
// stands for that type in both encodings, so both are plain 32-bit words
// rather than enumeration types: the names below are the codes' one name.

#pragma once

#include <cstdint>

// Type classes.
enum Dtype_code : uint32_t {
    DT_UNKNOWN = 0,
    DT_INTEGER = 1,
    DT_REAL = 2,
    DT_CHARACTER = 3,
    DT_LOGICAL = 4,
    DT_COMPLEX = 5,
    DT_DOUBLE = 6,
    DT_DERIVED = 7,
    DT_SUBROUTINE = 8,
    DT_ERROR = 9,
    DT_GENERIC = 10,
    DT_NAMELIST = 11,
    DT_TYPE_NAME = 12,
    DT_LABEL = 13,
    DT_BOZ = 14,
    DT_SSSPEC = 15,
    DT_NUMERIC = 16,
    DT_SUBROUTINE_2 = 17,
    DT_HOLLERITH = 18,
    // What a dummy argument of an intrinsic or generic interface accepts.
    DT_ANY_LOGICAL = 21,
    DT_ANY_INTEGER = 22,
    DT_INTEGER_OR_REAL = 23,
    DT_INTEGER_REAL_DOUBLE_OR_CHARACTER = 24,
    DT_CLASS_STAR = 25,
    // A function result: the type of the actual of the first dummy.
    DT_AS_FIRST_ARGUMENT = 26,
    DT_37 = 37,
};

// Type codes.
enum Cdtype_code : uint32_t {
    CD_NONE = 0,
    CD_INTEGER1 = 1,
    CD_INTEGER2 = 2,
    CD_INTEGER4 = 3,
    CD_REAL4 = 4,
    CD_REAL8 = 5,
    CD_LOGICAL1 = 6,
    CD_LOGICAL4 = 7,
    CD_COMPLEX4 = 8,
    CD_COMPLEX8 = 9,
    CD_CHARACTER = 10,
    CD_UNUSED_11 = 11,
    CD_LOGICAL2 = 12,
    CD_LOGICAL8 = 13,
    CD_INTEGER8 = 14,
    CD_DDREAL = 15,
    CD_DDCOMPLEX = 16,
    CD_HREAL = 17,
    CD_HCOMPLEX = 18,
    CD_LABEL = 19,
    CD_CLASS_37 = 20,
    CD_JIS = 21,
    CD_UCS2 = 22,
    CD_UCS4 = 23,
    CD_CHARACTER_24 = 24,
    CD_SIZE_800 = 25,
    CD_SIZE_1024 = 26,
    CD_SIZE_192 = 27,
};

// Number of property records (codes 0 to 28).
constexpr int CDTYPE_CODES = 29;

// The least handle of a derived type's symbol (a Symptr), in either encoding.
constexpr uint32_t DERIVED_TYPE_HANDLE_MIN = 0x39800001u;

inline constexpr bool is_integer_cdtype(uint32_t c)
{
    return c == CD_INTEGER1 || c == CD_INTEGER2 || c == CD_INTEGER4 || c == CD_INTEGER8;
}
inline constexpr bool is_logical_cdtype(uint32_t c)
{
    return c == CD_LOGICAL1 || c == CD_LOGICAL2 || c == CD_LOGICAL4 || c == CD_LOGICAL8;
}
inline constexpr bool is_real_cdtype(uint32_t c)
{
    return c == CD_REAL4 || c == CD_REAL8 || c == CD_DDREAL || c == CD_HREAL;
}
inline constexpr bool is_complex_cdtype(uint32_t c)
{
    return c == CD_COMPLEX4 || c == CD_COMPLEX8 || c == CD_DDCOMPLEX || c == CD_HCOMPLEX;
}
// The four character codes with a record (code 24 has none).
inline constexpr bool is_character_cdtype(uint32_t c)
{
    return c == CD_CHARACTER || c == CD_JIS || c == CD_UCS2 || c == CD_UCS4;
}
inline constexpr bool is_derived_type_code(uint32_t c) { return c >= DERIVED_TYPE_HANDLE_MIN; }
