// Specific intrinsic functions named as procedures (passed as actual
// arguments): the type and kind of the specific's result.
#pragma once

#include <cstdint>

struct Symbol;

// Sets the result type word and kind word of the intrinsic used as a
// procedure name.  Type 9 (error) with kind 0 says that the intrinsic
// cannot be passed; type 9 with kind 1 that the name is no specific
// intrinsic (after message 3995).
//
// The table of specific intrinsics is not built yet: every intrinsic is
// one that cannot be passed, without a message.
void set_specific_intrinsic_type(Symbol *intrinsic, uint32_t *type, int32_t *kind);
