#!/usr/bin/env python3
"""Writes tests/runtime/array_golden.inc: what gfortran 12 gives for MATMUL,
TRANSPOSE, SPREAD, CSHIFT, EOSHIFT, NORM2, INDEX, SCAN, VERIFY and
SELECTED_CHAR_KIND on small fixtures (odd shapes, shapes over the MATMUL
tiles, every DIM, scalar and array SHIFT and BOUNDARY of every integer
kind, character kinds 1 and 4).

The array elements come from a splitmix64 stream per seed, which the test
reproduces, so only the seeds and the results are written (results of
more than 256 bytes as their FNV-1a hash).  NORM2 and the string cases are
written out in full.  MATMUL of real and complex kinds uses small dyadic
values, so every product and sum is exact and the order of the sums (and
any fused multiply-add in the library) cannot show.

The script writes a Fortran program, its input as one binary stream file,
compiles the program with gfortran-12, runs it and reads its binary output.
Needs gfortran; the build and the tests do not.  Run it from anywhere:

    python3 runtime/tools/make_array_golden.py
"""

import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', '..', 'tests', 'runtime', 'array_golden.inc')
MASK = (1 << 64) - 1
HASH_OVER = 256  # results longer than this many bytes are written as a hash


def splitmix(seed):
    state = seed & MASK
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        yield z ^ (z >> 31)


def stream_bytes(seed, count):
    out = bytearray()
    for x in splitmix(seed):
        if len(out) >= count:
            break
        out += struct.pack('<Q', x)
    return bytes(out[:count])


def fnv1a(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & MASK
    return h


# MATMUL kinds: name, Fortran type, element bytes.
MATMUL_KINDS = [
    ('r4', 'real(4)', 4), ('r8', 'real(8)', 8), ('c4', 'complex(4)', 8), ('c8', 'complex(8)', 16),
    ('i1', 'integer(1)', 1), ('i2', 'integer(2)', 2), ('i4', 'integer(4)', 4), ('i8', 'integer(8)', 8),
    ('l1', 'logical(1)', 1), ('l2', 'logical(2)', 2), ('l4', 'logical(4)', 4), ('l8', 'logical(8)', 8),
]


def matmul_elements(kind, seed, count):
    """The elements of one MATMUL operand, as the test makes them."""
    out = bytearray()
    gen = splitmix(seed)
    for _ in range(count):
        if kind in ('r4', 'c4'):
            for _ in range(2 if kind == 'c4' else 1):
                out += struct.pack('<f', ((next(gen) % 61) - 30) / 4.0)
        elif kind in ('r8', 'c8'):
            for _ in range(2 if kind == 'c8' else 1):
                out += struct.pack('<d', ((next(gen) % 121) - 60) / 8.0)
        elif kind[0] == 'i':
            width = int(kind[1:])
            out += (next(gen) & ((1 << (8 * width)) - 1)).to_bytes(width, 'little')
        else:
            width = int(kind[1:])
            out += (next(gen) & 1).to_bytes(width, 'little')
    return bytes(out)


# Element types of the copying kernels: name, Fortran type, bytes,
# character size (0: not a character), character length.
COPY_TYPES = {
    'i1': ('integer(1)', 1, 0, 0), 'i2': ('integer(2)', 2, 0, 0), 'i4': ('integer(4)', 4, 0, 0),
    'i8': ('integer(8)', 8, 0, 0), 'i16': ('integer(16)', 16, 0, 0),
    'ch3': ('character(len=3)', 3, 1, 3), 'u2': ('character(kind=4,len=2)', 8, 4, 2),
    'u3': ('character(kind=4,len=3)', 12, 4, 3),
}

SHIFT_KINDS = {1: 'integer(1)', 2: 'integer(2)', 3: 'integer(4)', 4: 'integer(8)'}
SHIFT_BYTES = {1: 1, 2: 2, 3: 4, 4: 8}


def shift_elements(kind_code, seed, count):
    out = bytearray()
    gen = splitmix(seed)
    for _ in range(count):
        v = (next(gen) % 15) - 7
        out += v.to_bytes(SHIFT_BYTES[kind_code], 'little', signed=True)
    return bytes(out)


def dims(extents):
    return ','.join(str(e) for e in extents)


def shape_decl(extents):
    return '(%s)' % dims(extents) if extents else ''


class Program:
    def __init__(self):
        self.blocks = []
        self.input = bytearray()
        self.outputs = []  # (bytes expected, callback taking the bytes)

    def block(self, decls, body, input_bytes, out_size, take):
        self.blocks.append('  block\n' + ''.join('    %s\n' % d for d in decls) +
                           ''.join('    %s\n' % s for s in body) + '  end block\n')
        self.input += input_bytes
        self.outputs.append((out_size, take))

    def run(self):
        work = tempfile.mkdtemp()
        try:
            src = os.path.join(work, 'golden.f90')
            with open(src, 'w') as f:
                f.write('program array_golden\n  implicit none\n  integer :: ui, uo\n')
                f.write("  open(newunit=ui, file='in.bin', access='stream', form='unformatted', status='old')\n")
                f.write("  open(newunit=uo, file='out.bin', access='stream', form='unformatted', "
                        "status='replace')\n")
                f.write(''.join(self.blocks))
                f.write('  close(uo)\nend program array_golden\n')
            with open(os.path.join(work, 'in.bin'), 'wb') as f:
                f.write(self.input)
            subprocess.run(['gfortran-12', '-O0', '-o', 'golden', 'golden.f90'], cwd=work, check=True)
            subprocess.run(['./golden'], cwd=work, check=True)
            with open(os.path.join(work, 'out.bin'), 'rb') as f:
                data = f.read()
        finally:
            shutil.rmtree(work)
        at = 0
        for size, take in self.outputs:
            take(data[at:at + size])
            at += size
        assert at == len(data), (at, len(data))


def result_fields(data):
    """A result as written in the table: its hex text, or its length and hash."""
    if len(data) > HASH_OVER:
        return 'nullptr, %d, 0x%016XULL' % (len(data), fnv1a(data))
    return '"%s", %d, 0' % (data.hex(), len(data))


def main():
    prog = Program()
    rows = {name: [] for name in ('matmul', 'transpose', 'spread', 'shift', 'norm2', 'strings', 'kinds')}
    seed = [1000]

    def next_seed():
        seed[0] += 7
        return seed[0]

    # MATMUL: the three forms, odd shapes and shapes over every tile.
    mm_shapes = [(1, 1, 1), (3, 4, 3), (5, 2, 7), (2, 9, 1), (49, 37, 50)]
    mv_shapes = [(1, 1), (3, 4), (7, 2), (50, 37)]
    vm_shapes = [(1, 1), (4, 3), (2, 7), (37, 50)]
    for kind, ftype, size in MATMUL_KINDS:
        cases = ([('m', s) for s in mm_shapes] + [('v', s + (0,)) for s in mv_shapes] +
                 [('w', (0,) + s) for s in vm_shapes])
        for form, (n, m, k) in cases:
            s = next_seed()
            if form == 'm':
                ea, eb, ec = (n, m), (m, k), (n, k)
                expr = 'matmul(a, b)'
            elif form == 'v':
                ea, eb, ec = (n, m), (m,), (n,)
                expr = 'matmul(a, b)'
            else:
                ea, eb, ec = (m,), (m, k), (k,)
                expr = 'matmul(a, b)'
            count = lambda e: e[0] * (e[1] if len(e) > 1 else 1)
            data = matmul_elements(kind, s, count(ea)) + matmul_elements(kind, s + 1, count(eb))
            out = count(ec) * size
            row = '"%s", \'%s\', %d, %d, %d, %d' % (kind, form, n, m, k, s)
            prog.block(['%s :: a%s, b%s, c%s' % (ftype, shape_decl(ea), shape_decl(eb), shape_decl(ec))],
                       ['read (ui) a, b', 'c = %s' % expr, 'write (uo) c'], data, out,
                       lambda d, row=row: rows['matmul'].append('{%s, %s}' % (row, result_fields(d))))

    # TRANSPOSE: every copy unit, shapes of one row or column, tiles crossed.
    t_cases = [(t, r, c) for t in ('i1', 'i2', 'i4', 'i8', 'i16', 'ch3', 'u3')
               for (r, c) in ((3, 5), (1, 7), (7, 1), (37, 12))]
    t_cases += [('i8', 300, 300), ('ch3', 350, 3), ('u3', 90, 88)]
    for t, r, c in t_cases:
        ftype, size, _, _ = COPY_TYPES[t]
        s = next_seed()
        row = '"%s", %d, %d, %d' % (t, r, c, s)
        prog.block(['%s :: a(%d,%d), t(%d,%d)' % (ftype, r, c, c, r)],
                   ['read (ui) a', 't = transpose(a)', 'write (uo) t'], stream_bytes(s, r * c * size),
                   r * c * size, lambda d, row=row: rows['transpose'].append('{%s, %s}' % (row, result_fields(d))))

    # SPREAD: scalar, rank-1 and rank-2 sources, every DIM, NCOPIES 0 to 3.
    for t in ('i4', 'ch3', 'i16'):
        ftype, size, _, _ = COPY_TYPES[t]
        for extents in ((), (5,), (2, 3)):
            for dim in range(1, len(extents) + 2):
                for ncopies in (0, 1, 3):
                    s = next_seed()
                    rext = list(extents)
                    rext.insert(dim - 1, ncopies)
                    count = 1
                    for e in extents:
                        count *= e
                    row = '"%s", %d, {%s}, %d, %d, %d' % (t, len(extents), dims(extents) or '0', dim, ncopies, s)
                    prog.block(['%s :: a%s, r(%s)' % (ftype, shape_decl(extents), dims(rext))],
                               ['read (ui) a', 'r = spread(a, %d, %d)' % (dim, ncopies), 'write (uo) r'],
                               stream_bytes(s, count * size), count * ncopies * size,
                               lambda d, row=row: rows['spread'].append('{%s, %s}' % (row, result_fields(d))))

    # CSHIFT and EOSHIFT: every DIM of ranks 1 to 3, scalar SHIFTs and
    # SHIFT arrays of the four integer kinds; EOSHIFT with BOUNDARY absent,
    # one element and an array, in turn.
    shapes = [(5,), (2, 3), (3, 4), (2, 3, 4), (4, 1, 3)]
    scalar_shifts = [-7, -2, 0, 1, 3, 5]
    for op, types in (('cshift', ('i1', 'i8', 'ch3')), ('eoshift', ('i4', 'ch3', 'u2'))):
        turn = 0
        for t in types:
            ftype, size, char_size, length = COPY_TYPES[t]
            for extents in shapes:
                count = 1
                for e in extents:
                    count *= e
                for dim in range(1, len(extents) + 1):
                    rest = [e for i, e in enumerate(extents) if i != dim - 1]
                    rest_count = 1
                    for e in rest:
                        rest_count *= e
                    shifts = [(0, v) for v in scalar_shifts]
                    if rest:
                        shifts += [(kc, 0) for kc in (1, 2, 3, 4)]
                    for shift_kind, shift_value in shifts:
                        s = next_seed()
                        decls = ['%s :: a%s, r%s' % (ftype, shape_decl(extents), shape_decl(extents))]
                        body = ['read (ui) a']
                        data = stream_bytes(s, count * size)
                        if shift_kind:
                            decls.append('%s :: sh(%s)' % (SHIFT_KINDS[shift_kind], dims(rest)))
                            body.append('read (ui) sh')
                            data += shift_elements(shift_kind, s + 1, rest_count)
                            shift_arg = 'sh'
                        else:
                            shift_arg = str(shift_value)
                        boundary = 0
                        if op == 'eoshift':
                            boundary = turn % 3
                            turn += 1
                            if boundary == 1 or (boundary == 2 and not rest):
                                boundary = 1
                                decls.append('%s :: bd' % ftype)
                                body.append('read (ui) bd')
                                data += stream_bytes(s + 2, size)
                            elif boundary == 2:
                                decls.append('%s :: bd(%s)' % (ftype, dims(rest)))
                                body.append('read (ui) bd')
                                data += stream_bytes(s + 2, rest_count * size)
                        bd_arg = ', boundary=bd' if boundary else ''
                        body += ['r = %s(a, %s%s, dim=%d)' % (op, shift_arg, bd_arg, dim), 'write (uo) r']
                        row = '"%s", "%s", %d, {%s}, %d, %d, %d, %d, %d' % (
                            op, t, len(extents), dims(extents), dim, shift_kind, shift_value, boundary, s)
                        prog.block(decls, body, data, count * size,
                                   lambda d, row=row: rows['shift'].append('{%s, %s}' % (row, result_fields(d))))

    # NORM2: the scaling cases, random magnitudes across the three scales,
    # ranks 1 to 3; single, double and 16-byte real (the last compared with
    # the double-double kernel to its precision).
    rng = random.Random(15)
    norm_cases = [
        [3e200, 4e200], [3e-200, 4e-200], [1e-300, 1.0], [1e200, 1e200, 1e300, 1e308, 1e308],
        [0.0, -0.0, 0.0], [-0.0, -0.0, 3.0, 4.0], [3e30, 4e30], [1.0], [5e-324, 5e-324],
        [1e-310, 3e-320, 2.5e-308], [1e154, 1e154, 1e154],
    ]
    for _ in range(30):
        scale = rng.choice([1.0, 1e-200, 1e200, 1e-305, 1e150, 1e-150])
        norm_cases.append([rng.uniform(-1, 1) * scale * 10 ** rng.randint(-5, 5) for _ in range(rng.randint(1, 24))])
    for values in norm_cases:
        n = len(values)
        extents = (n,) if n % 6 else (2, 3, n // 6)
        for kind in ('r4', 'r8', 'r16'):
            if kind == 'r4':
                vals = [struct.unpack('<f', struct.pack('<f', max(min(v, 3e38), -3e38)))[0] for v in values]
                # Keep single values away from overflow in the conversion.
                data = b''.join(struct.pack('<f', v) for v in vals)
                decls = ['real(4) :: a%s, r' % shape_decl(extents)]
                body = ['read (ui) a', 'r = norm2(a)', 'write (uo) r']
                out = 4
            else:
                data = b''.join(struct.pack('<d', v) for v in values)
                if kind == 'r8':
                    decls = ['real(8) :: a%s, r' % shape_decl(extents)]
                    body = ['read (ui) a', 'r = norm2(a)', 'write (uo) r']
                    out = 8
                else:
                    decls = ['real(8) :: a%s' % shape_decl(extents), 'real(16) :: q%s, r' % shape_decl(extents)]
                    body = ['read (ui) a', 'q = a', 'r = norm2(q)', 'write (uo) r']
                    out = 16
            row = '"%s", %d, {%s}, "%s"' % (kind, len(extents), dims(extents), data.hex())
            prog.block(decls, body, data, out,
                       lambda d, row=row: rows['norm2'].append('{%s, "%s"}' % (row, d.hex())))

    # INDEX, SCAN and VERIFY with and without BACK, character kinds 1 and 4:
    # string and set lengths across every strategy of the library.
    def pick(size, k):
        if size == 1:
            letters = [0x41, 0x61, 0x20, 0xC1, 0x42]
        else:
            letters = [0x41, 0x61, 0x141, 0x10041, 0x42]
        return [rng.choice(letters) for _ in range(k)]
    for size in (1, 4):
        for slen in (0, 1, 2, 7, 24, 25, 33, 60):
            for setlen in (0, 1, 2, 3, 8, 9, 15, 16, 20):
                for trial in range(2):
                    text = pick(size, slen)
                    sub = pick(size, setlen)
                    if trial == 0 and setlen <= slen and slen:
                        at = rng.randint(0, slen - setlen)
                        sub = text[at:at + setlen]
                    enc = lambda cs: b''.join(c.to_bytes(size, 'little') for c in cs)
                    ftype = 'character(len=%d)' if size == 1 else 'character(kind=4,len=%d)'
                    decls = [(ftype % slen) + ' :: s', (ftype % setlen) + ' :: t']
                    body = ['read (ui) s, t',
                            'write (uo) index(s, t), index(s, t, .true.), scan(s, t), scan(s, t, .true.), '
                            '&\n      verify(s, t), verify(s, t, .true.)']
                    row = '%d, "%s", "%s"' % (size, enc(text).hex(), enc(sub).hex())
                    prog.block(decls, body, enc(text) + enc(sub), 24,
                               lambda d, row=row: rows['strings'].append(
                                   '{%s, {%s}}' % (row, ', '.join(str(v) for v in struct.unpack('<6i', d)))))

    # SELECTED_CHAR_KIND by name.
    for name in ('ascii', 'ASCII', 'ascii ', 'Default', 'DEFAULT  ', 'ISO_10646', 'iso_10646 ', 'UCS_4',
                 'UCS_2', 'SHIFT_JIS', 'JIS_0208', 'EBCDIC', 'UCS', 'ASC', ' ASCII', ''):
        prog.block(['character(len=%d) :: name' % len(name)],
                   ['read (ui) name', 'write (uo) selected_char_kind(name)'], name.encode(), 4,
                   lambda d, name=name: rows['kinds'].append('{"%s", %d}' % (name, struct.unpack('<i', d)[0])))

    prog.run()

    version = subprocess.run(['gfortran-12', '--version'], capture_output=True, text=True).stdout.splitlines()[0]
    with open(OUT, 'w') as f:
        f.write('// What gfortran 12 (%s) gives for the array and\n' % version)
        f.write('// character intrinsics on the fixtures of array_golden_test.cpp.\n')
        f.write('// Generated by runtime/tools/make_array_golden.py; do not edit.\n')
        tables = [
            ('matmul', 'Golden_matmul golden_matmul'), ('transpose', 'Golden_transpose golden_transpose'),
            ('spread', 'Golden_spread golden_spread'), ('shift', 'Golden_shift golden_shifts'),
            ('norm2', 'Golden_norm2 golden_norm2'), ('strings', 'Golden_string golden_strings'),
            ('kinds', 'Golden_char_kind golden_char_kinds'),
        ]
        for key, decl in tables:
            f.write('\nconst %s[] = {\n' % decl)
            for r in rows[key]:
                f.write('    %s,\n' % r)
            f.write('};\n')
    print('wrote', OUT, {k: len(v) for k, v in rows.items()})


if __name__ == '__main__':
    sys.exit(main())
