// The declared type of an entity (type word, LEN and KIND), and the codes of
// the LEN and KIND words that symbols, IMPLICIT mappings and declared types
// carry.
//
// LEN word (character length):
//   0 or more        a constant length
//   LEN_ASSUMED  -1  assumed length "*"
//   LEN_DEFERRED -2  deferred length ":"
//   LEN_NONE     -4  no length given, or one not known at compile time
//   below -4         minus the Inode of the length expression
// For an intrinsic procedure the LEN word holds its generic number instead,
// and for an entity of a parameterised derived type its Len_param_ptr.
//
// KIND word:
//   0                the default kind
//   above 0          a KIND number of the active kind numbering (or, for an
//                    entity of a parameterised derived type, its
//                    Kind_param_ptr)
//   KIND_PARAMS_PENDING -3  the type parameters of a derived-type entity are
//                    not analysed yet; the LEN word then holds the Inode of
//                    the unanalysed type-parameter list
//   below -4         minus the Inode of the KIND expression
//
// The code of one entry of a LEN type-parameter vector (type_params.h):
//   LEN_CONSTANT    1  a constant value
//   LEN_ASSUMED    -1  "*"
//   LEN_DEFERRED   -2  ":"
//   LEN_EXPRESSION -4  an expression (the value holds its Inode)
//
// Declared types carry LEN and KIND in 64 bits; symbol records and
// IMPLICIT tables keep them in 32-bit words.  The conversions below are the
// only way between the two.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Type_spec {
    uint32_t type;  // type class (dtype), or the Symptr of a derived type
    int64_t len;    // LEN code (above)
    int64_t kind;   // KIND code (above)
};

constexpr int64_t LEN_ASSUMED = -1;
constexpr int64_t LEN_DEFERRED = -2;
constexpr int64_t LEN_NONE = -4;
constexpr int32_t LEN_CONSTANT = 1;
constexpr int32_t LEN_EXPRESSION = -4;
constexpr int64_t KIND_DEFAULT = 0;
constexpr int64_t KIND_PARAMS_PENDING = -3;

// A type word above SYMPTR_BASE names a derived type by its Symptr.
constexpr bool type_is_derived(uint32_t type) { return type > SYMPTR_BASE; }

// Length and kind words that name an expression, and the expression's node.
constexpr bool len_is_expression(int64_t len) { return len < LEN_NONE; }
constexpr bool kind_is_expression(int64_t kind) { return kind < LEN_NONE; }
constexpr Inode expression_of(int64_t word) { return Inode(-word); }
constexpr int64_t expression_word(Inode node) { return -int64_t(node); }

// A 64-bit LEN into a 32-bit LEN word.  Every code and every expression
// word fits; a constant length that does not fit is a length not known at
// compile time rather than a truncated one.
constexpr int32_t len_word(int64_t len)
{
    return len >= INT32_MIN && len <= INT32_MAX ? int32_t(len) : int32_t(LEN_NONE);
}

// A 64-bit KIND into a 32-bit KIND word.  A value that does not fit names
// no representation; it becomes INT32_MAX, which no kind numbering uses,
// rather than a truncated value that might name one.
constexpr int32_t kind_word(int64_t kind)
{
    return kind >= INT32_MIN && kind <= INT32_MAX ? int32_t(kind) : INT32_MAX;
}

constexpr int64_t len_value(int32_t word) { return word; }
constexpr int64_t kind_value(int32_t word) { return word; }
