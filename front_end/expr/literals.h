// Character literals of the non-default character kinds: how many
// characters of the kind the bytes of a literal make in the source
// encoding, and the decoding of one UTF-8 sequence.
#pragma once

#include <cstdint>

// The number of characters of the target kind (JIS 21, UCS_2 22, UCS_4 23)
// that the bytes make in the encoding `encoding_option` names (0 and 1
// Shift_JIS, 2 UTF-8, otherwise one byte per character); -1 after
// reporting a byte sequence that is malformed or cannot be represented in
// the target kind.
int32_t encoding_chrlen(const unsigned char *text, int32_t count, uint32_t cdtype);
// Decodes the UTF-8 sequence at bytes into *code and returns its length
// (1 to 4).  It validates nothing: callers pass only sequences that
// encoding_chrlen accepted.
int32_t decode_single_ucs4_char_from_utf8(const unsigned char *bytes, uint32_t *code);
