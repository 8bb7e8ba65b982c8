#!/usr/bin/env python3
"""Differential golden table of the complex operator folding against
gfortran's own constant folding.

Seeded single and double complex operands (parts log-uniform over 1e-3 to
1e3 of both signs, with zeros, tiny parts, parts near HUGE, and a few
infinite and NaN parts) for + - * /, each case written as a PARAMETER
whose value gfortran 12 folds at compile time (exactly rounded, through
MPC):

    complex(4), parameter :: p7 = transfer([<re bits>, <im bits>], (0.0_4, 0.0_4)) * transfer(...)

As for the real operators (make_real_fold_compile_golden.py), the
declarations are compiled once with the default range checking to record
gfortran's diagnostic of each case, then the accepted cases with the
default flags and the refused ones with -fno-range-check, printing every
folded value's bits at run time.  Writes tests/front_end/arith/diff/
complex_fold_compile_golden.inc.  The tests never run gfortran; run this
script (with gfortran on the path) to regenerate.
"""

import os
import random
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'front_end', 'arith', 'diff', 'complex_fold_compile_golden.inc')
RNG = random.Random(2023)

DIAGNOSTICS = {
    'Warning: Arithmetic underflow': 1,
    'Error: Division by zero': 2,
    'Error: Arithmetic NaN': 3,
    'Error: Arithmetic overflow': 4,
    'Warning: Arithmetic overflow': 5,
}


def bits(x, kind):
    if kind == 4:
        return struct.unpack('<I', struct.pack('<f', x))[0]
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def part(kind):
    r = RNG.random()
    if r < 0.08:
        return bits(RNG.choice((0.0, -0.0)), kind)
    if r < 0.12:
        return bits(RNG.choice((1, -1)) * (3e38 if kind == 4 else 1.7e308), kind)
    if r < 0.16:
        return bits(RNG.choice((1, -1)) * (10 ** RNG.uniform(-25, -18) if kind == 4 else 10 ** RNG.uniform(-170, -150)),
                    kind)
    return bits(RNG.choice((1, -1)) * 10 ** RNG.uniform(-3, 3), kind)


def cases():
    out = []
    for kind in (4, 8):
        inf, nan = (0x7F800000, 0x7FC00000) if kind == 4 else (0x7FF0000000000000, 0x7FF8000000000000)
        big = bits(3e38 if kind == 4 else 1.7e308, kind)
        zero = 0
        for op in (1, 2, 3, 4):
            for _ in range(250):
                out.append((kind, op) + tuple(part(kind) for _ in range(4)))
            out.append((kind, op, big, big, big, big))
            out.append((kind, op, inf, part(kind), part(kind), part(kind)))
            out.append((kind, op, part(kind), part(kind), part(kind), nan))
            out.append((kind, op, part(kind), part(kind), zero, zero))
    return out


def signed(b, kind):
    w = 8 * kind
    return b - (1 << w) if b >> (w - 1) else b


def literal(b, kind):
    v = signed(b, kind)
    if v == -(1 << (8 * kind - 1)):
        return f'(-{(1 << (8 * kind - 1)) - 1}_{kind}-1_{kind})'
    return f'{v}_{kind}'


def declaration(k, case):
    kind, op, are, aim, bre, bim = case
    sym = {1: '+', 2: '-', 3: '*', 4: '/'}[op]
    mold = f'(0.0_{kind}, 0.0_{kind})'
    return (f'  complex({kind}), parameter :: p{k} = transfer([{literal(are, kind)}, {literal(aim, kind)}], {mold}) '
            f'{sym} transfer([{literal(bre, kind)}, {literal(bim, kind)}], {mold})')


HEAD = ['program compile_time_oracle', '  implicit none']


def diagnostics(tmp, cs):
    path = os.path.join(tmp, 'diag.f90')
    lines = HEAD + [declaration(k, c) for k, c in enumerate(cs)] + ['end program compile_time_oracle']
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    p = subprocess.run(['gfortran', '-fsyntax-only', '-fmax-errors=0', '-ffree-line-length-none', path],
                       capture_output=True, text=True)
    codes = [0] * len(cs)
    where = None
    for line in p.stderr.split('\n'):
        m = re.match(r'^.*diag\.f90:(\d+):\d+:$', line)
        if m:
            where = int(m.group(1)) - len(HEAD) - 1
            continue
        for text, code in DIAGNOSTICS.items():
            if line.startswith(text):
                if not 0 <= where < len(cs) or codes[where] not in (0, code):
                    sys.exit('unexpected diagnostic position: ' + line)
                codes[where] = code
                break
        else:
            if line.startswith(('Error:', 'Warning:')):
                sys.exit('unknown gfortran diagnostic: ' + line)
    return codes


def values(tmp, cs, flags):
    if not cs:
        return []
    path = os.path.join(tmp, 'values.f90')
    lines = HEAD + [declaration(k, c) for k, c in enumerate(cs)]
    for k, c in enumerate(cs):
        kind = c[0]
        lines.append(f"  write (*, '(2z{2 * kind + 1}.{2 * kind})') transfer(p{k}, [0_{kind}, 0_{kind}])")
    lines.append('end program compile_time_oracle')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    exe = os.path.join(tmp, 'values')
    subprocess.run(['gfortran', '-O0', '-ffree-line-length-none', '-w'] + flags + ['-o', exe, path], check=True)
    out = subprocess.run([exe], capture_output=True, text=True, check=True).stdout.split('\n')
    out = [l.split() for l in out if l.strip()]
    assert len(out) == len(cs)
    return [(int(a, 16), int(b, 16)) for a, b in out]


def main():
    cs = cases()
    with tempfile.TemporaryDirectory() as tmp:
        codes = diagnostics(tmp, cs)
        accepted = [k for k, c in enumerate(codes) if c in (0, 1, 5)]
        refused = [k for k, c in enumerate(codes) if c not in (0, 1, 5)]
        results = [(0, 0)] * len(cs)
        for ks, flags in ((accepted, []), (refused, ['-fno-range-check'])):
            for k, v in zip(ks, values(tmp, [cs[k] for k in ks], flags)):
                results[k] = v
    with open(OUT, 'w') as f:
        f.write('// generated by front_end/tools/make_complex_fold_compile_golden.py; do not edit\n')
        f.write('// kind, operation (1 + 2 - 3 * 4 /), a re, a im, b re, b im (bits), gfortran diagnostic\n')
        f.write('// (0 none, 1 underflow warning, 2 division-by-zero error, 3 NaN error, 4 overflow error,\n')
        f.write('// 5 overflow warning), folded result re, im (bits; -fno-range-check where refused)\n')
        for c, d, r in zip(cs, codes, results):
            f.write('{%d, %d, 0x%xULL, 0x%xULL, 0x%xULL, 0x%xULL, %d, 0x%xULL, 0x%xULL},\n' % (c + (d,) + r))


if __name__ == '__main__':
    main()
