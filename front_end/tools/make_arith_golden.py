#!/usr/bin/env python3
"""Differential golden tables of the constant folder.

Draws seeded cases from per-kind boundary sets (zeros, subnormals, tiny,
1 +- ulp, HUGE and its neighbours, 2^24 +- 1, 2^53 +- 1, +-2^31 and +-2^63
with +-0.5 and +-1, NaN and infinities as bit patterns) and log-uniform
random values, and has three oracles answer them:

  run-time   gfortran 12, arith_golden_oracle.f90 built -O0 -ffp-contract=off
             -fno-range-check, reading the operands' bits at run time; the
             integer cases also in INTEGER(16);
  compile    gfortran's own constant folding of the same operations of kinds
             4 and 8, on the cases whose results are in range;
  half       a C _Float16 oracle (arith_golden_half.c) for the conversions
             to and from half precision.

Writes tests/front_end/arith/diff/arith_golden.inc.  The tests never run
gfortran; run this script (with gfortran and gcc on the path) to regenerate.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'front_end', 'arith', 'diff', 'arith_golden.inc')
RNG = random.Random(19)

INT_LIMITS = {1: 7, 2: 15, 4: 31, 8: 63}


def f32_bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def f64_bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def bits_f64(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]


def bits_f32(b):
    return struct.unpack('<f', struct.pack('<I', b))[0]


def int_boundaries(kind):
    e = INT_LIMITS[kind]
    mx, mn = 2 ** e - 1, -2 ** e
    s = {0, 1, -1, 2, -2, 3, 7, -7, 10, mx, mx - 1, mn, mn + 1, 2 ** (e // 2), -2 ** (e // 2),
         2 ** ((e + 1) // 2) + 1}
    return sorted(v for v in s if mn <= v <= mx)


def int_random(kind):
    e = INT_LIMITS[kind]
    v = int(2 ** RNG.uniform(0, e)) if RNG.random() < 0.9 else RNG.randint(0, 2 ** e - 1)
    v = min(v, 2 ** e - 1)
    return -v - (RNG.random() < 0.1) if RNG.random() < 0.5 else v


def real_boundaries64():
    vals = [0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 1.0, -1.0,
            math.nextafter(1.0, 2), math.nextafter(1.0, 0), 1.7976931348623157e308,
            -1.7976931348623157e308, math.nextafter(1.7976931348623157e308, 0),
            2.0 ** 24 - 1, 2.0 ** 24 + 1, 2.0 ** 24, 2.0 ** 53 - 1, 2.0 ** 53 + 2, 2.0 ** 53]
    for p in (2.0 ** 31, 2.0 ** 63, 2.0 ** 15, 2.0 ** 7):
        for d in (-1.0, -0.5, 0.0, 0.5, 1.0):
            vals += [p + d, -p + d]
    vals += [3.4028234663852886e38, 3.4028235677973366e38, 3.4028235677973362e38, 3.40282347e38,
             1e300, -1e300, 1.401298464324817e-45, 1.1754943508222875e-38, 0.1, 65504.0, 65519.0, 65520.0]
    bits = [f64_bits(v) for v in vals]
    bits += [0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0xFFF8000000000001,
             0x7FF0000000000001]
    return bits


def real_boundaries32():
    vals = [0.0, -0.0, 1.401298464324817e-45, 1.1754943508222875e-38, 1.0, -1.0,
            bits_f32(0x3F800001), bits_f32(0x3F7FFFFF), bits_f32(0x7F7FFFFF), bits_f32(0xFF7FFFFF),
            bits_f32(0x7F7FFFFE), 2.0 ** 24 - 1, 2.0 ** 24, 2.0 ** 24 + 2, 127.5, 128.0, -128.5, -129.0,
            32767.5, 32768.0, -32768.5, -32769.0, 2.0 ** 31, -2.0 ** 31, bits_f32(0x4EFFFFFF),
            bits_f32(0xCF000001), 2.0 ** 63, -2.0 ** 63, bits_f32(0x5EFFFFFF), bits_f32(0xDF000001),
            65504.0, 65519.0, 65520.0, 1e-8, 1e-6, 0.1]
    bits = [f32_bits(v) for v in vals]
    bits += [0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00001, 0x7F800001]
    return bits


def log_uniform64():
    e = RNG.uniform(-330, 310)
    x = RNG.choice((-1, 1)) * 10.0 ** e if e < 308 else RNG.choice((-1, 1)) * 1e308
    return f64_bits(x)


def log_uniform32():
    e = RNG.uniform(-46, 39)
    x = RNG.choice((-1, 1)) * 10.0 ** e
    if abs(x) > 3.4e38:
        x = math.copysign(3.4e38, x)
    return f32_bits(x)


def small_real64():
    return f64_bits(RNG.choice((-1, 1)) * 2.0 ** RNG.uniform(-3, 66))


def small_real32():
    return f32_bits(RNG.choice((-1, 1)) * 2.0 ** RNG.uniform(-3, 66))


# ---- cases ------------------------------------------------------------------

def integer_cases():
    cases = []
    for kind in (1, 2, 4, 8):
        b = int_boundaries(kind)
        pool = b + [int_random(kind) for _ in range(12)]
        for op in (1, 2, 3, 4):
            for a in b:
                for c in b:
                    cases.append((kind, op, a, c))
            for _ in range(60):
                cases.append((kind, op, RNG.choice(pool), RNG.choice(pool)))
        # Powers: small exponents so the exact value stays well inside
        # INTEGER(16).
        for a in (0, 1, -1, 2, -2, 3, 10, -10, 7):
            for e in (-3, -1, 0, 1, 2, 6, 7, 15, 30, 31, 39, 62, 63, 64):
                if a not in (0, 1, -1) and abs(a) ** e >= 2 ** 120:
                    continue
                cases.append((kind, 5, a, e))
        for _ in range(30):
            a = RNG.randint(-20, 20)
            e = RNG.randint(0, 70)
            if a in (0, 1, -1) or abs(a) ** e < 2 ** 120:
                cases.append((kind, 5, a, e))
    return cases


def real_to_integer_cases():
    cases = []
    for sk, bounds, rnd in ((4, real_boundaries32(), small_real32), (8, real_boundaries64(), small_real64)):
        for tk in (1, 2, 4, 8):
            for b in bounds:
                cases.append((sk, tk, b))
            for _ in range(40):
                cases.append((sk, tk, rnd()))
    return cases


def integer_to_real_cases():
    cases = []
    for sk in (4, 8):
        vals = int_boundaries(sk) + [int_random(sk) for _ in range(40)]
        vals += [2 ** 24 + 1, -(2 ** 24 + 1), 2 ** 53 + 1] if sk == 8 else [2 ** 24 + 1, -(2 ** 24 + 1)]
        for tk in (4, 8):
            for v in vals:
                cases.append((sk, tk, v))
    return cases


def double_to_single_cases():
    return real_boundaries64() + [log_uniform64() for _ in range(200)]


def comparison_cases():
    def operand(code):
        if code == 3:
            return f'{(RNG.choice(int_boundaries(4) + [int_random(4)]) & 0xFFFFFFFF):016X}'
        if code == 14:
            return f'{(RNG.choice(int_boundaries(8) + [int_random(8)]) & 0xFFFFFFFFFFFFFFFF):016X}'
        if code == 4:
            return f'{RNG.choice(real_boundaries32() + [log_uniform32(), small_real32()]):016X}'
        return f'{RNG.choice(real_boundaries64() + [log_uniform64(), small_real64()]):016X}'
    cases = []
    for lk in (3, 14, 4, 5):
        for rk in (3, 14, 4, 5):
            for _ in range(40):
                cases.append((lk, operand(lk), rk, operand(rk)))
            # Near ties: an integer and the real nearest it.
            for v in (2 ** 24 + 1, 2 ** 31 - 1, -2 ** 31, 2 ** 53 + 1, 2 ** 63 - 1, -2 ** 63):
                def enc(code, v=v):
                    if code == 3:
                        return f'{(max(-2 ** 31, min(v, 2 ** 31 - 1)) & 0xFFFFFFFF):016X}'
                    if code == 14:
                        return f'{(v & 0xFFFFFFFFFFFFFFFF):016X}'
                    if code == 4:
                        return f'{f32_bits(float(v)):016X}'
                    return f'{f64_bits(float(v)):016X}'
                cases.append((lk, enc(lk), rk, enc(rk)))
    return cases


def transfer_cases():
    cases = [(4, b) for b in real_boundaries32()] + [(8, b) for b in real_boundaries64()]
    cases += [(4, RNG.getrandbits(32)) for _ in range(60)] + [(8, RNG.getrandbits(64)) for _ in range(60)]
    cases += [(4, 0x7F800000 | RNG.getrandbits(23)) for _ in range(10)]
    cases += [(8, 0xFFF0000000000000 | RNG.getrandbits(52)) for _ in range(10)]
    return cases


def half_cases():
    cases = [('F', b) for b in real_boundaries32()] + [('F', log_uniform32()) for _ in range(100)]
    cases += [('F', f32_bits(RNG.uniform(-70000, 70000))) for _ in range(100)]
    cases += [('D', b) for b in real_boundaries64()]
    # Doubles just off a half tie: rounding through single differs there.
    for _ in range(60):
        h = RNG.randint(0x0400, 0x7BFE)
        x = struct.unpack('<e', struct.pack('<H', h))[0]
        y = struct.unpack('<e', struct.pack('<H', h + 1))[0]
        mid = (x + y) / 2
        cases.append(('D', f64_bits(mid + RNG.choice((-1, 1)) * mid * 2.0 ** -40)))
    cases += [('D', small_real64()) for _ in range(40)]
    ints = [0, 1, -1, 2048, 2049, 2051, 4097, 65504, 65519, 65520, -65520, 2 ** 31 - 1, -2 ** 63, 2 ** 63 - 1]
    cases += [('I', v) for v in ints] + [('I', int_random(4)) for _ in range(40)]
    cases += [('H', h) for h in (0x0000, 0x8000, 0x0001, 0x03FF, 0x0400, 0x3C00, 0x7BFF, 0x7C00, 0xFC00, 0x7E00)]
    cases += [('H', RNG.getrandbits(16)) for _ in range(40)]
    return cases


# ---- oracles ------------------------------------------------------------------

def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def runtime_oracle(tmp, lines):
    exe = os.path.join(tmp, 'oracle')
    run(['gfortran', '-O0', '-ffp-contract=off', '-fno-range-check', '-o', exe,
         os.path.join(HERE, 'arith_golden_oracle.f90')])
    out = run([exe], input=''.join(l + '\n' for l in lines)).stdout.split('\n')
    return [l.split()[1:] for l in out if l.strip()]


def half_oracle(tmp, cases):
    exe = os.path.join(tmp, 'half')
    run(['gcc', '-O0', '-o', exe, os.path.join(HERE, 'arith_golden_half.c'), '-lm'])
    text = ''.join(f'{c} {v:x}\n' if c in 'FDH' else f'{c} {v}\n' for c, v in cases)
    out = run([exe], input=text).stdout.split('\n')
    return [l.split()[1:] for l in out if l.strip()]


def int_literal(v, kind):
    if v == -2 ** (8 * kind - 1):
        return f'(-{2 ** (8 * kind - 1) - 1}_{kind}-1_{kind})'
    return f'({v}_{kind})'


def real_literal(bits, kind):
    x = bits_f32(bits) if kind == 4 else bits_f64(bits)
    return f'({repr(float(x)).replace("inf", "X")}_{kind})'


def compile_time_oracle(tmp, items):
    """items: (fortran type, expression, print kind) -> printed values."""
    src = ['program compile_time_oracle', '  implicit none']
    for k, (decl, expr, _) in enumerate(items):
        src.append(f'  {decl}, parameter :: p{k} = {expr}')
    for k, (_, _, how) in enumerate(items):
        if how == 'i':
            src.append(f"  write (*, '(i0)') p{k}")
        elif how == 'f':
            src.append(f"  write (*, '(z8.8)') transfer(p{k}, 0_4)")
        elif how == 'd':
            src.append(f"  write (*, '(z16.16)') transfer(p{k}, 0_8)")
        else:
            src.append(f"  write (*, '(l1)') p{k}")
    src.append('end program compile_time_oracle')
    path = os.path.join(tmp, 'ct.f90')
    with open(path, 'w') as f:
        f.write('\n'.join(src) + '\n')
    exe = os.path.join(tmp, 'ct')
    run(['gfortran', '-O0', '-ffree-line-length-none', '-o', exe, path])
    return [l.strip() for l in run([exe]).stdout.split('\n') if l.strip()]


# ---- output -----------------------------------------------------------------

def c_int(v):
    if v == -2 ** 63:
        return 'INT64_MIN'
    return f'{v}LL' if v < 0 else f'{v}'


def main():
    ints = integer_cases()
    r2i = real_to_integer_cases()
    i2r = integer_to_real_cases()
    d2f = double_to_single_cases()
    cmp = comparison_cases()
    tr = transfer_cases()
    halves = half_cases()

    lines = [f'I {k} {op} {a} {b}' for k, op, a, b in ints]
    lines += [f'R2I {sk} {tk} {b:X}' for sk, tk, b in r2i]
    lines += [f'I2R {sk} {tk} {v}' for sk, tk, v in i2r]
    lines += [f'D2F {b:016X}' for b in d2f]
    lines += [f'CMP {lk} {lb} {rk} {rb}' for lk, lb, rk, rb in cmp]
    lines += [f'TR {k} {b:X}' for k, b in tr]

    with tempfile.TemporaryDirectory() as tmp:
        rt = runtime_oracle(tmp, lines)
        hv = half_oracle(tmp, halves)

        # The compile-time oracle folds what is in range in kinds 4 and 8.
        ct_items, ct_ints, ct_r2i, ct_i2r, ct_d2f, ct_cmp = [], [], [], [], [], []
        pos = 0
        for k, op, a, b in ints:
            if k not in (4, 8) or (op == 4 and b == 0) or (op == 5 and a == 0 and b <= 0):
                continue
            if op == 4:
                exact = abs(a) // abs(b) * (1 if (a >= 0) == (b >= 0) else -1)
            elif op == 5:
                exact = a ** b if b >= 0 else (1 if a == 1 else (-1) ** (b % 2) if a == -1 else 0)
            else:
                exact = {1: a + b, 2: a - b, 3: a * b}[op]
            lim = 2 ** (8 * k - 1)
            if -lim <= exact < lim:
                sym = {1: '+', 2: '-', 3: '*', 4: '/', 5: '**'}[op]
                ct_items.append((f'integer({k})', f'{int_literal(a, k)} {sym} {int_literal(b, k)}', 'i'))
                ct_ints.append((k, op, a, b))
        pos += len(ints)
        for (sk, tk, b), res in zip(r2i, rt[pos:pos + len(r2i)]):
            if tk in (4, 8) and res[0] == '0':
                ct_items.append((f'integer({tk})', f'int({real_literal(b, sk)}, {tk})', 'i'))
                ct_r2i.append((sk, tk, b))
        pos += len(r2i)
        for sk, tk, v in i2r:
            ct_items.append((f'real({tk})', f'real({int_literal(v, sk)}, {tk})', 'f' if tk == 4 else 'd'))
            ct_i2r.append((sk, tk, v))
        pos += len(i2r)
        for b, res in zip(d2f, rt[pos:pos + len(d2f)]):
            x = bits_f64(b)
            # gfortran's folding flushes a conversion that underflows to +0
            # (with a warning), losing the sign: those are left to the
            # run-time oracle.
            if math.isfinite(x) and res[1] == 'F' and res[2] == 'F':
                ct_items.append(('real(4)', f'real({real_literal(b, 8)}, 4)', 'f'))
                ct_d2f.append(b)
        pos += len(d2f)
        for lk, lb, rk, rb in cmp:
            def lit(code, text):
                v = int(text, 16)
                if code in (3, 14):
                    kind = 4 if code == 3 else 8
                    v &= (1 << (8 * kind)) - 1
                    if v >= 1 << (8 * kind - 1):
                        v -= 1 << (8 * kind)
                    return int_literal(v, kind), True
                x = bits_f32(v & 0xFFFFFFFF) if code == 4 else bits_f64(v)
                return real_literal(v & 0xFFFFFFFF if code == 4 else v, 4 if code == 4 else 8), math.isfinite(x)
            (l, lf), (r, rf) = lit(lk, lb), lit(rk, rb)
            if lf and rf:
                for sym in ('<', '==', '>'):
                    ct_items.append(('logical', f'{l} {sym} {r}', 'l'))
                ct_cmp.append((lk, lb, rk, rb))
        ct = compile_time_oracle(tmp, ct_items)

    out = ['// generated by front_end/tools/make_arith_golden.py; do not edit',
           '// Oracles: gfortran 12 at run time (arith_golden_oracle.f90), gfortran',
           '// constant folding, and C _Float16 (arith_golden_half.c).', '']

    pos = 0
    out.append('const Golden_integer runtime_integer_cases[] = {')
    for (k, op, a, b), res in zip(ints, rt[pos:]):
        skipped = (op == 4 and b == 0) or (op == 5 and a == 0 and b <= 0)
        out.append(f'    {{{k}, {op}, {c_int(a)}, {c_int(b)}, {c_int(int(res[0]))}, "{"" if skipped else res[1]}"}},')
    out.append('};')
    pos += len(ints)
    out.append('const Golden_real_to_integer runtime_real_to_integer_cases[] = {')
    for (sk, tk, b), res in zip(r2i, rt[pos:]):
        out.append(f'    {{{sk}, {tk}, 0x{b:X}u, {res[0]}, {c_int(int(res[1]))}}},')
    out.append('};')
    pos += len(r2i)
    out.append('const Golden_integer_to_real runtime_integer_to_real_cases[] = {')
    for (sk, tk, v), res in zip(i2r, rt[pos:]):
        out.append(f'    {{{sk}, {tk}, {c_int(v)}, 0x{res[0]}u, {1 if res[1] == "T" else 0}}},')
    out.append('};')
    pos += len(i2r)
    out.append('const Golden_double_to_single runtime_double_to_single_cases[] = {')
    for b, res in zip(d2f, rt[pos:]):
        flags = ', '.join('1' if f == 'T' else '0' for f in res[1:4])
        out.append(f'    {{0x{b:016X}u, 0x{res[0]}u, {flags}}},')
    out.append('};')
    pos += len(d2f)
    out.append('const Golden_comparison runtime_comparison_cases[] = {')
    for (lk, lb, rk, rb), res in zip(cmp, rt[pos:]):
        r = ', '.join('1' if f == 'T' else '0' for f in res)
        out.append(f'    {{{lk}, 0x{lb}u, {rk}, 0x{rb}u, {r}}},')
    out.append('};')
    pos += len(cmp)
    out.append('const Golden_transfer runtime_transfer_cases[] = {')
    for (k, b), res in zip(tr, rt[pos:]):
        out.append(f'    {{{k}, 0x{b:X}u, 0x{res[0]}u, {res[1]}}},')
    out.append('};')

    # Compile-time answers, in the order they were asked.
    it = iter(ct)
    out.append('const Golden_integer compile_time_integer_cases[] = {')
    for k, op, a, b in ct_ints:
        out.append(f'    {{{k}, {op}, {c_int(a)}, {c_int(b)}, {c_int(int(next(it)))}, ""}},')
    out.append('};')
    out.append('const Golden_real_to_integer compile_time_real_to_integer_cases[] = {')
    for sk, tk, b in ct_r2i:
        out.append(f'    {{{sk}, {tk}, 0x{b:X}u, 0, {c_int(int(next(it)))}}},')
    out.append('};')
    out.append('const Golden_integer_to_real compile_time_integer_to_real_cases[] = {')
    for sk, tk, v in ct_i2r:
        out.append(f'    {{{sk}, {tk}, {c_int(v)}, 0x{next(it)}u, -1}},')
    out.append('};')
    out.append('const Golden_double_to_single compile_time_double_to_single_cases[] = {')
    for b in ct_d2f:
        out.append(f'    {{0x{b:016X}u, 0x{next(it)}u, -1, -1, -1}},')
    out.append('};')
    out.append('const Golden_comparison compile_time_comparison_cases[] = {')
    for lk, lb, rk, rb in ct_cmp:
        r = ', '.join('1' if next(it) == 'T' else '0' for _ in range(3))
        out.append(f'    {{{lk}, 0x{lb}u, {rk}, 0x{rb}u, {r}}},')
    out.append('};')

    out.append('const Golden_half half_cases[] = {')
    for (c, v), res in zip(halves, hv):
        value = f'0x{v & 0xFFFFFFFFFFFFFFFF:X}u'
        if c == 'D':
            out.append(f"    {{'{c}', {value}, 0x{res[0]}u, 0x{res[1]}u, {res[2]}, {res[3]}, {res[4]}}},")
        else:
            out.append(f"    {{'{c}', {value}, 0x{res[0]}u, 0x{res[0]}u, {res[1]}, {res[2]}, {res[3]}}},")
    out.append('};')

    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, 'w') as f:
        f.write('\n'.join(out) + '\n')
    counts = {'run-time': len(rt), 'compile-time': len(ct_ints) + len(ct_r2i) + len(ct_i2r) + len(ct_d2f) + len(ct_cmp),
              'half': len(hv)}
    print(counts, file=sys.stderr)


if __name__ == '__main__':
    main()
