#!/usr/bin/env python3
"""Writes runtime/sjis_table.inc, the Shift_JIS <-> UCS-4 tables.

The mapping is Shift_JIS-2004 (the JIS X 0213:2004 planes in Shift_JIS
form) with the single bytes of JIS X 0201, taken from Python's own
'shift_jis_2004' codec except at the five codes where that codec keeps an
older table's characters (JIS_2004_CODES below).  Run it from anywhere:

    python3 runtime/tools/make_sjis_table.py
    python3 runtime/tools/make_sjis_table.py --check-iconv

The second form also compares the mapping with this machine's iconv
(SHIFT_JISX0213) and lists every code on which the two disagree (none is
expected).
The build does not run it; the generated file is kept in the repository.
"""

import os
import subprocess
import sys

CODEC = 'shift_jis_2004'
REPLACEMENT = 0xFFFD
LEAD_LOW = list(range(0x81, 0xA0))    # rows of conversion_table_89
LEAD_HIGH = list(range(0xE0, 0xFD))   # rows of conversion_table_ef
TRAILS = range(0x40, 0x100)           # 192 entries per row
SINGLE_LEAD = -1                      # a lead byte standing alone
SINGLE_NONE = -666                    # a byte that is no character
NO_CODE = 0x3F                        # '?': the code point has no code

# The five codes at which the codec differs from JIS X 0213:2004: it gives
# 0x815C the horizontal bar U+2015, 0x815F the reverse solidus U+005C,
# 0x81B0 the tilde U+007E and 0x81D4/0x81D5 the white parentheses
# U+2985/U+2986.  JIS X 0213:2004 (and iconv's SHIFT_JISX0213) has the em
# dash and the full-width forms.  With these the reverse solidus and the
# tilde have no code at all: the single bytes 0x5C and 0x7E are the yen
# sign and the overline of JIS X 0201, so a backslash or a tilde does not
# pass through Shift_JIS and back unnoticed as another character.
JIS_2004_CODES = {0x815C: 0x2014, 0x815F: 0xFF3C, 0x81B0: 0xFF5E,
                  0x81D4: 0xFF5F, 0x81D5: 0xFF60}
JIS_2004_CODE_OF = {cp: code for code, cp in JIS_2004_CODES.items()}

# The reverse pages: ranges of 256-code-point pages (first, last page)
# looked up directly; every other code point is searched in overflow_char
# (below U+10000) or plane_2_char.
REVERSE_PAGES = (('conversion_table_0_to_4', 0x00, 0x04),
                 ('conversion_table_20_to_26', 0x20, 0x26),
                 ('conversion_table_30_to_33', 0x30, 0x33),
                 ('conversion_table_4e_to_9f', 0x4E, 0x9F),
                 ('table_fa', 0xFA, 0xFA),
                 ('table_ff', 0xFF, 0xFF))


def decode(data):
    """The code points of data, or None when the codec rejects it."""
    if len(data) == 2 and int.from_bytes(data, 'big') in JIS_2004_CODES:
        return [JIS_2004_CODES[int.from_bytes(data, 'big')]]
    try:
        return [ord(c) for c in data.decode(CODEC, errors='strict')]
    except UnicodeDecodeError:
        return None


def single_byte_table():
    table = []
    for b in range(256):
        if b in LEAD_LOW or b in LEAD_HIGH:
            table.append(SINGLE_LEAD)
            continue
        cps = decode(bytes([b]))
        if cps is None:
            table.append(SINGLE_NONE)
        else:
            assert len(cps) == 1, (hex(b), cps)
            table.append(cps[0])
    return table


def rows(leads, sequences):
    result = []
    for lead in leads:
        # A lead byte must never decode on its own, or a two-character
        # result below could be two one-byte characters.
        assert decode(bytes([lead])) is None, hex(lead)
        row = []
        for trail in TRAILS:
            cps = decode(bytes([lead, trail])) if trail != 0x7F else None
            if cps is None:
                row.append(REPLACEMENT)
            elif len(cps) == 1:
                assert cps[0] != REPLACEMENT, hex(lead * 256 + trail)
                row.append(cps[0])
            else:
                assert len(cps) == 2, (hex(lead * 256 + trail), cps)
                sequences.append((cps[0], cps[1], lead * 256 + trail))
                row.append(-(len(sequences) - 1))
        result.append(row)
    return result


def encode(cp):
    """The Shift_JIS code of one code point, or None."""
    if cp in JIS_2004_CODE_OF:
        return JIS_2004_CODE_OF[cp]
    try:
        data = chr(cp).encode(CODEC, errors='strict')
    except UnicodeEncodeError:
        return None
    assert len(data) in (1, 2), (hex(cp), data)
    return int.from_bytes(data, 'big')


def forward_pairs(singles, low, high):
    """Every (code, code point) of a character of one code point."""
    pairs = [(b, cp) for b, cp in enumerate(singles) if cp >= 0]
    for leads, table in ((LEAD_LOW, low), (LEAD_HIGH, high)):
        for lead, row in zip(leads, table):
            for trail, cp in zip(TRAILS, row):
                if cp >= 0 and cp != REPLACEMENT:
                    pairs.append((lead * 256 + trail, cp))
    return pairs


def in_reverse_pages(cp):
    return cp < 0x10000 and any(
        first <= cp >> 8 <= last for _, first, last in REVERSE_PAGES)


def reverse_tables(pairs):
    """The reverse pages and the two search lists.  Every code point that
    some code decodes to gets the code the codec's encoder gives it, and
    that code must decode back to it."""
    codes = {}
    for code, cp in pairs:
        back = encode(cp)
        assert back is not None, hex(cp)
        codes[cp] = back
    for cp, code in codes.items():
        assert (code, cp) in PAIR_SET, (hex(cp), hex(code))
    pages = []
    for name, first, last in REVERSE_PAGES:
        entries = [codes.get(cp, NO_CODE)
                   for cp in range(first << 8, (last + 1) << 8)]
        pages.append((name, first, last, entries))
    overflow = sorted((cp, code) for cp, code in codes.items()
                      if cp < 0x10000 and not in_reverse_pages(cp))
    plane_2 = sorted((cp, code) for cp, code in codes.items()
                     if cp >= 0x10000)
    assert all(0x20000 <= cp <= 0x2FFFF for cp, _ in plane_2)
    return pages, overflow, plane_2


PAIR_SET = set()


def iconv_decode(items):
    """iconv's code points for each byte string of items, [] where it
    rejects it.  One item a line; -c drops what it rejects, so an item that
    comes back as the decoding of its own trail byte alone is checked
    again on its own."""
    data = b'\n'.join(items) + b'\n'
    out = subprocess.run(['iconv', '-c', '-f', 'SHIFT_JISX0213',
                          '-t', 'UTF-32LE'], input=data,
                         capture_output=True).stdout
    cps = [int.from_bytes(out[i:i + 4], 'little')
           for i in range(0, len(out), 4)]
    lines, current = [], []
    for cp in cps:
        if cp == 10:
            lines.append(current)
            current = []
        else:
            current.append(cp)
    assert len(lines) == len(items)
    return lines


def iconv_alone(item):
    run = subprocess.run(['iconv', '-f', 'SHIFT_JISX0213', '-t', 'UTF-32LE'],
                         input=item, capture_output=True)
    if run.returncode != 0:
        return []
    out = run.stdout
    return [int.from_bytes(out[i:i + 4], 'little')
            for i in range(0, len(out), 4)]


def iconv_encode(cps):
    """iconv's Shift_JIS code for each code point, None where it has none."""
    data = b''.join(cp.to_bytes(4, 'little') + (10).to_bytes(4, 'little')
                    for cp in cps)
    out = subprocess.run(['iconv', '-c', '-f', 'UTF-32LE',
                          '-t', 'SHIFT_JISX0213'], input=data,
                         capture_output=True).stdout
    lines = out.split(b'\n')[:-1]
    assert len(lines) == len(cps)
    return [int.from_bytes(line, 'big') if line else None for line in lines]


def check_iconv(singles, low, high, sequences, pairs):
    """Prints every difference between the codec and iconv, both ways."""
    items = [bytes([b]) for b in range(256) if b != 0x0A]
    for lead in LEAD_LOW + LEAD_HIGH:
        items += [bytes([lead, trail]) for trail in TRAILS]
    ours = {}
    for b, cp in enumerate(singles):
        ours[bytes([b])] = [cp] if cp >= 0 else []
    twochar = {code: [a, b] for a, b, code in sequences[1:]}
    for leads, table in ((LEAD_LOW, low), (LEAD_HIGH, high)):
        for lead, row in zip(leads, table):
            for trail, cp in zip(TRAILS, row):
                code = lead * 256 + trail
                ours[bytes([lead, trail])] = (
                    twochar[code] if cp < 0 else
                    [] if cp == REPLACEMENT else [cp])
    differences = 0
    for item, theirs in zip(items, iconv_decode(items)):
        if theirs != ours[item] and len(item) == 2:
            theirs = iconv_alone(item)
        if theirs != ours[item]:
            differences += 1
            print('decode %-6s codec %-18s iconv %s' % (
                item.hex().upper(),
                ' '.join('U+%04X' % c for c in ours[item]) or '-',
                ' '.join('U+%04X' % c for c in theirs) or '-'))
    cps = sorted({cp for _, cp in pairs} - {0x0A})  # 0x0A separates lines
    theirs = iconv_encode(cps)
    for cp, code in zip(cps, theirs):
        if code != encode(cp):
            differences += 1
            print('encode U+%04X codec %s iconv %s' % (
                cp, '%04X' % encode(cp),
                '-' if code is None else '%04X' % code))
    print(differences, 'differences')


def c_entries(values, per_line, indent):
    lines = []
    for i in range(0, len(values), per_line):
        chunk = values[i:i + per_line]
        lines.append(indent + ' '.join(
            ('%d,' % v) if v < 0 else ('0x%04X,' % v) for v in chunk))
    return '\n'.join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_path = os.path.join(os.path.dirname(here), 'sjis_table.inc')

    sequences = [(REPLACEMENT, REPLACEMENT, 0)]  # entry 0 is never named
    singles = single_byte_table()
    low = rows(LEAD_LOW, sequences)
    high = rows(LEAD_HIGH, sequences)
    assert len(sequences) - 1 == 25, len(sequences) - 1
    pairs = forward_pairs(singles, low, high)
    PAIR_SET.update(pairs)
    assert len(pairs) - sum(1 for cp in singles if cp >= 0) == 11208
    pages, overflow, plane_2 = reverse_tables(pairs)
    assert len(overflow) == 196, len(overflow)
    assert len(plane_2) == 303, len(plane_2)
    if '--check-iconv' in sys.argv[1:]:
        check_iconv(singles, low, high, sequences, pairs)

    out = []
    out.append('// Shift_JIS <-> UCS-4 tables, generated by '
               'runtime/tools/make_sjis_table.py')
    out.append('// from Python %d.%d\'s %s codec, with the JIS X 0213:2004 '
               'characters of' % (sys.version_info[0], sys.version_info[1],
                                  CODEC))
    out.append('// 0x815C, 0x815F, 0x81B0, 0x81D4 and 0x81D5.  Do not edit; '
               'run the generator')
    out.append('// instead.')
    out.append('//')
    out.append('// sjis1byte_to_ucs4: the code point of each single byte; '
               '%d for a lead byte,' % SINGLE_LEAD)
    out.append('// %d for a byte that is no character.' % SINGLE_NONE)
    out.append('// conversion_table_89 (lead bytes 0x81-0x9F) and '
               'conversion_table_ef (lead')
    out.append('// bytes 0xE0-0xFC): per lead byte, the code point of each '
               'trail byte 0x40-0xFF;')
    out.append('// U+FFFD where the pair is no character; -k for the '
               'character that is the')
    out.append('// two code points of twochar_sequence[k].')
    out.append('// The reverse pages: the code of each code point of '
               'their pages, 0x%02X' % NO_CODE)
    out.append("// ('?') where it has none.  overflow_char and "
               'plane_2_char: {code point, code}')
    out.append('// of the other code points below and above U+10000, '
               'sorted by code point.')
    out.append('')
    out.append('static const int32_t sjis1byte_to_ucs4[256] = {')
    out.append(c_entries(singles, 8, '    '))
    out.append('};')
    for name, leads, table in (('conversion_table_89', LEAD_LOW, low),
                               ('conversion_table_ef', LEAD_HIGH, high)):
        out.append('')
        out.append('static const int32_t %s[%d][%d] = {'
                   % (name, len(leads), len(TRAILS)))
        for lead, row in zip(leads, table):
            out.append('    {   // lead byte 0x%02X' % lead)
            out.append(c_entries(row, 8, '        '))
            out.append('    },')
        out.append('};')
    out.append('')
    out.append('static const uint32_t twochar_sequence[%d][2] = {'
               % len(sequences))
    for first, second, code in sequences:
        comment = ('0x%04X' % code) if code else 'never named'
        out.append('    {0x%04X, 0x%04X},  // %s' % (first, second, comment))
    out.append('};')
    for name, first, last, entries in pages:
        out.append('')
        out.append('static const uint16_t %s[%d][256] = {'
                   % (name, last - first + 1))
        for page in range(first, last + 1):
            out.append('    {   // U+%02X00' % page)
            start = (page - first) * 256
            out.append(c_entries(entries[start:start + 256], 8, '        '))
            out.append('    },')
        out.append('};')
    for name, table in (('overflow_char', overflow),
                        ('plane_2_char', plane_2)):
        out.append('')
        out.append('static const Reverse_entry %s[%d] = {'
                   % (name, len(table)))
        for i in range(0, len(table), 4):
            out.append('    ' + ' '.join(
                '{0x%04X, 0x%04X},' % e for e in table[i:i + 4]))
        out.append('};')
    out.append('')

    with open(out_path, 'w', encoding='ascii', newline='\n') as f:
        f.write('\n'.join(out))
    print('wrote', out_path)


if __name__ == '__main__':
    main()
