// Conversion of single Shift_JIS characters to UCS-4 code points.
//
// A Shift_JIS code is one byte (below 256) or a lead byte times 256 plus a
// trail byte.  The mapping is Shift_JIS-2004: the two JIS X 0213 planes in
// Shift_JIS form, so some characters lie above U+FFFF and 25 of them are a
// base character followed by a combining mark (two code points); the single
// bytes are those of JIS X 0201 (0x5C is the yen sign, 0x7E the overline,
// 0xA1-0xDF the half-width katakana).

#include "zunf90.h"

#include <cstdint>

namespace {

#include "sjis_table.inc"

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

} // namespace

extern "C" uint32_t __ZUNf90_sjis2_to_ucs4(uint32_t code, uint32_t *second)
{
    if (second != nullptr) *second = 0;

    if (code > 0xFF) {
        // Anything past 16 bits gives a "lead byte" above 0xFF, which no
        // row matches.
        uint32_t lead = code >> 8;
        uint32_t trail = code & 0xFF;
        if (trail < 0x40) return REPLACEMENT_CHARACTER;
        const int32_t *row;
        if (lead >= 0x81 && lead <= 0x9F)
            row = conversion_table_89[lead - 0x81];
        else if (lead >= 0xE0 && lead <= 0xFC)
            row = conversion_table_ef[lead - 0xE0];
        else
            return REPLACEMENT_CHARACTER;
        int32_t entry = row[trail - 0x40];
        if (entry >= 0) return uint32_t(entry);
        // A character made of two code points: it can be given only to a
        // caller with room for the second.
        if (second == nullptr) return REPLACEMENT_CHARACTER;
        const uint32_t *pair = twochar_sequence[-entry];
        *second = pair[1];
        return pair[0];
    }

    // A single byte.  A lead byte on its own, and a byte that is no
    // character, have no code point.
    int32_t entry = sjis1byte_to_ucs4[code];
    return entry < 0 ? REPLACEMENT_CHARACTER : uint32_t(entry);
}
