#!/usr/bin/env python3
"""The golden table of TRANSFER between the numeric kinds, LOGICAL and
CHARACTER, from gfortran 12's own constant folding of PARAMETERs such as

    integer(4), parameter :: p3(2) = transfer((1_8), [0_4])
    real(8), parameter :: p7 = transfer([1_4, 1072693248_4], 0.0_8)
    character(len=3), parameter :: p9(2) = transfer('abcdef', 'xyz', size=2)

SOURCE a scalar or an array of INTEGER of 1, 2, 4 and 8 bytes, REAL and
COMPLEX of 4 and 8, LOGICAL or CHARACTER, its bits seeded random (finite
floating-point values only); MOLD a scalar or an array of one element of
each of those types; SIZE absent or given.  Results shorter than, equal
to and longer than SOURCE (the bytes beyond it zero here; gfortran's are
zero too for constants); LOGICAL results of invalid bits are kept: they
are the deviation rows of the diff test.  Each row holds SOURCE's image
and the result's image as hexadecimal bytes, the result written through
TRANSFER to bytes, by fold_golden_common.compile_time_folds.  Written to
tests/front_end/intrinsics/diff/transfer_golden.inc; the tests never run
gfortran: run this script (with gfortran on the path) to regenerate.
"""

import random
import struct

import fold_golden_common
from fold_golden_common import exact_real_literal, integer_literal, write_folded_golden

RNG = random.Random(4108)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

# (letter, kind) of the element types; C is CHARACTER of kind 1.
TYPES = [('I', 1), ('I', 2), ('I', 4), ('I', 8), ('R', 4), ('R', 8), ('Z', 4), ('Z', 8), ('L', 4), ('L', 1),
         ('C', 1)]
FORTRAN = {'I': 'integer', 'R': 'real', 'Z': 'complex', 'L': 'logical', 'C': 'character'}


# gfortran's warnings on TRANSFER, both with the value folded: a LOGICAL
# result whose bits are neither 0 nor 1 (6), a result longer than SOURCE (7).
INVALID_LOGICAL = 6
PARTLY_UNDEFINED = 7
fold_golden_common.DIAGNOSTICS['Warning: Assigning value other than 0 or 1 to LOGICAL'] = INVALID_LOGICAL
fold_golden_common.DIAGNOSTICS['Warning: Intrinsic TRANSFER at (1) has partly undefined result'] = PARTLY_UNDEFINED
fold_golden_common.ACCEPTED = fold_golden_common.ACCEPTED + (INVALID_LOGICAL, PARTLY_UNDEFINED)


def element_size(letter, kind, length):
    if letter == 'C':
        return length
    return 2 * kind if letter == 'Z' else kind


def finite_real(kind):
    while True:
        b = RNG.getrandbits(8 * kind)
        x = struct.unpack('<f' if kind == 4 else '<d', b.to_bytes(kind, 'little'))[0]
        if x == x and abs(x) != float('inf') and (x == 0 or abs(x) > (1e-30 if kind == 4 else 1e-300)):
            return x


def element(letter, kind, length):
    """(literal, image bytes) of one random element."""
    if letter == 'I':
        b = RNG.getrandbits(8 * kind)
        return integer_literal(b, kind, True), b.to_bytes(kind, 'little')
    if letter == 'R':
        x = finite_real(kind)
        return exact_real_literal(x, kind), struct.pack('<f' if kind == 4 else '<d', x)
    if letter == 'Z':
        re, im = finite_real(kind), finite_real(kind)
        f = '<f' if kind == 4 else '<d'
        text = f'cmplx({exact_real_literal(re, kind)}, {exact_real_literal(im, kind)}, kind={kind})'
        return text, struct.pack(f, re) + struct.pack(f, im)
    if letter == 'L':
        v = RNG.randint(0, 1)
        return ('.true.' if v else '.false.') + f'_{kind}', v.to_bytes(kind, 'little')
    text = ''.join(RNG.choice('abcdefghijklmnopqrstuvwxyz0123456789 ') for _ in range(length))
    return f"'{text}'", text.encode()


def mold_literal(letter, kind, length):
    if letter == 'I':
        return f'0_{kind}'
    if letter == 'R':
        return f'0.0_{kind}'
    if letter == 'Z':
        return f'(0.0_{kind}, 0.0_{kind})'
    if letter == 'L':
        return f'.false._{kind}'
    return "'" + ' ' * length + "'"


def cases():
    """(source (letter, kind, count (0 scalar), length, literal, image), mold (letter, kind, array, length),
    size (-1 absent), result elements (0 scalar))."""
    cs = []
    for s_letter, s_kind in TYPES:
        for m_letter, m_kind in TYPES:
            for form in range(2):
                count = RNG.choice([0, 1, 2, 3]) if form else 0
                s_len = RNG.randint(1, 9) if s_letter == 'C' else 0
                m_len = RNG.randint(1, 5) if m_letter == 'C' else 0
                els = [element(s_letter, s_kind, s_len) for _ in range(max(count, 1))]
                literal = els[0][0] if count == 0 else '[' + ', '.join(e[0] for e in els) + ']'
                image = b''.join(e[1] for e in els)
                e = element_size(m_letter, m_kind, m_len)
                choice = RNG.random()
                if choice < 0.35:
                    mold_array, size, n = False, -1, 0
                elif choice < 0.7:
                    mold_array, size = True, -1
                    n = -(-len(image) // e)
                else:
                    mold_array, size = RNG.random() < 0.5, RNG.randint(1, 4)
                    n = size
                cs.append(((s_letter, s_kind, count, s_len, literal, image), (m_letter, m_kind, mold_array, m_len),
                           size, n))
    return cs


def type_text(letter, kind, length):
    if letter == 'C':
        return f'character(len={length})'
    return f'{FORTRAN[letter]}({kind})'


def declaration(k, case):
    source, mold, size, n = case
    m_letter, m_kind, mold_array, m_len = mold
    m = mold_literal(m_letter, m_kind, m_len)
    if mold_array:
        m = f'[{m}]'
    text = f'transfer({source[4]}, {m}' + (f', size={size})' if size >= 0 else ')')
    shape = f'({n})' if n else ''
    return f'  {type_text(m_letter, m_kind, m_len)}, parameter :: p{k}{shape} = {text}'


def write(k, case):
    return f"  write (*, '(*(1x,z2.2))') transfer(p{k}, [0_1])"


def row(case, code, result):
    source, mold, size, n = case
    s_letter, s_kind, count, s_len, _, image = source
    m_letter, m_kind, mold_array, m_len = mold
    fields = [f'"{s_letter}"', str(s_kind), str(count), str(s_len), '"' + image.hex() + '"', f'"{m_letter}"',
              str(m_kind), str(int(mold_array)), str(m_len), str(size), str(n), str(code),
              '"' + ''.join(f'{b:02x}' for b in result) + '"']
    return ', '.join(fields)


def main():
    write_folded_golden(__file__, 'transfer_golden.inc', [
        "SOURCE's letter (I INTEGER, R REAL, Z COMPLEX, L LOGICAL, C CHARACTER), kind, elements (0 a",
        "scalar), length, image in hexadecimal bytes; MOLD's letter, kind, 1 for an array, length; SIZE (-1",
        "absent); the result's elements (0 a scalar); gfortran's diagnostic (0 none, 6 its warning of an",
        "invalid LOGICAL value, 7 of a partly undefined result); the result's image",
    ], cases(), declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
