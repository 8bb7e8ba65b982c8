#!/usr/bin/env python3
"""Differential golden table of the real operator folding against gfortran's
own constant folding.

Seeded single and double operands (zeros of both signs, subnormals, tiny,
1, HUGE and its neighbours, infinities, a NaN, and log-uniform random values
of both signs) for + - * /, each case written as a PARAMETER whose value
gfortran 12 folds at compile time:

    real(4), parameter :: p7 = transfer(<a bits>, 1.0_4) * transfer(<b bits>, 1.0_4)

The generator compiles the declarations once with gfortran's default range
checking (-fsyntax-only) and records, line by line, what gfortran says of
each: nothing, the warning "Arithmetic underflow", or the errors "Division
by zero" and "Arithmetic NaN" that refuse the constant.  It then compiles the
accepted cases with the default flags and the refused ones with
-fno-range-check, and prints every folded value's bits at run time.  Writes
tests/front_end/arith/diff/real_fold_compile_golden.inc.  The tests never
run gfortran; run this script (with gfortran on the path) to regenerate.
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
OUT = os.path.join(ROOT, 'tests', 'front_end', 'arith', 'diff', 'real_fold_compile_golden.inc')
RNG = random.Random(2021)

# gfortran's diagnostics, as the golden table codes them.
DIAGNOSTICS = {
    'Warning: Arithmetic underflow': 1,
    'Error: Division by zero': 2,
    'Error: Arithmetic NaN': 3,
    'Error: Arithmetic overflow': 4,
    'Warning: Arithmetic overflow': 5,
}


def f32_bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def f64_bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def operands(kind):
    if kind == 4:
        fixed = [0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1.5, 3.0, 1e-45, -1e-45, 1e-40, 1.1754944e-38, 1e-30,
                 1e-20, 1e20, 1e30, 3.4028235e38, -3.4028235e38, 1.7e38, 3e38]
        bits = [f32_bits(x) for x in fixed]
        bits += [0x7F7FFFFE, 0x00800001, 0x007FFFFF, 0x3F800001, 0x3F7FFFFF]
        special = [0x7F800000, 0xFF800000, 0x7FC00000]
        rnd = [f32_bits(RNG.choice((1, -1)) * 10 ** RNG.uniform(-38, 38)) for _ in range(40)]
    else:
        fixed = [0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1.5, 3.0, 5e-324, -5e-324, 1e-310, 2.2250738585072014e-308,
                 1e-200, 1e-160, 1e160, 1e200, 1.7976931348623157e308, -1.7976931348623157e308, 9e307]
        bits = [f64_bits(x) for x in fixed]
        bits += [0x7FEFFFFFFFFFFFFE, 0x0010000000000001, 0x000FFFFFFFFFFFFF, 0x3FF0000000000001,
                 0x3FEFFFFFFFFFFFFF]
        special = [0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000]
        rnd = [f64_bits(RNG.choice((1, -1)) * 10 ** RNG.uniform(-307, 307)) for _ in range(40)]
    return bits + rnd, special


def cases():
    out = []
    for kind in (4, 8):
        ops, special = operands(kind)
        sign = 1 << (8 * kind - 1)
        for op in (1, 2, 3, 4):
            for _ in range(280):
                out.append((kind, op, RNG.choice(ops), RNG.choice(ops)))
            # Exact cancellation, and operands against the infinities and
            # the NaN.
            for _ in range(8):
                a = RNG.choice(ops)
                out.append((kind, op, a, a ^ sign if op == 1 else a))
            for s in special:
                out.append((kind, op, s, RNG.choice(ops)))
                out.append((kind, op, RNG.choice(ops), s))
            out.append((kind, op, special[0], special[1]))
            out.append((kind, op, special[0], special[0]))
    return out


def signed(bits, kind):
    w = 8 * kind
    return bits - (1 << w) if bits >> (w - 1) else bits


def literal(bits, kind):
    v = signed(bits, kind)
    if v == -(1 << (8 * kind - 1)):
        return f'(-{(1 << (8 * kind - 1)) - 1}_{kind}-1_{kind})'
    return f'({v}_{kind})'


def declaration(k, case):
    kind, op, a, b = case
    sym = {1: '+', 2: '-', 3: '*', 4: '/'}[op]
    one = f'1.0_{kind}'
    return (f'  real({kind}), parameter :: p{k} = transfer({literal(a, kind)}, {one}) {sym} '
            f'transfer({literal(b, kind)}, {one})')


HEAD = ['program compile_time_oracle', '  implicit none']


def diagnostics(tmp, cs):
    """The diagnostic code of each case from a default range-checked compile."""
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
    """The folded values' bits, compiled with the given flags."""
    if not cs:
        return []
    path = os.path.join(tmp, 'values.f90')
    lines = HEAD + [declaration(k, c) for k, c in enumerate(cs)]
    for k, (kind, _, _, _) in enumerate(cs):
        lines.append(f"  write (*, '(z{2 * kind}.{2 * kind})') transfer(p{k}, 0_{kind})")
    lines.append('end program compile_time_oracle')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    exe = os.path.join(tmp, 'values')
    subprocess.run(['gfortran', '-O0', '-ffree-line-length-none', '-w'] + flags + ['-o', exe, path], check=True)
    out = subprocess.run([exe], capture_output=True, text=True, check=True).stdout.split()
    assert len(out) == len(cs)
    return [int(v, 16) for v in out]


def main():
    cs = cases()
    with tempfile.TemporaryDirectory() as tmp:
        codes = diagnostics(tmp, cs)
        accepted = [k for k, c in enumerate(codes) if c in (0, 1, 5)]
        refused = [k for k, c in enumerate(codes) if c not in (0, 1, 5)]
        results = [0] * len(cs)
        for ks, flags in ((accepted, []), (refused, ['-fno-range-check'])):
            for k, v in zip(ks, values(tmp, [cs[k] for k in ks], flags)):
                results[k] = v
    with open(OUT, 'w') as f:
        f.write('// generated by front_end/tools/make_real_fold_compile_golden.py; do not edit\n')
        f.write('// kind, operation (1 + 2 - 3 * 4 /), a bits, b bits, gfortran diagnostic (0 none,\n')
        f.write('// 1 underflow warning, 2 division-by-zero error, 3 NaN error, 4 overflow error,\n')
        f.write('// 5 overflow warning), folded result bits (-fno-range-check where refused)\n')
        for c, d, r in zip(cs, codes, results):
            f.write('{%d, %d, 0x%xULL, 0x%xULL, %d, 0x%xULL},\n' % (c + (d, r)))


if __name__ == '__main__':
    main()
