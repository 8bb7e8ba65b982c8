#!/usr/bin/env python3
"""Golden table of DO-loop iteration counts.

Draws DO loops with constant INTEGER limits over DO variables of the four
INTEGER kinds (boundary cases: zero-trip loops, negative steps, steps
larger than the span, limits at and past the variable's range, counts
that fill the kind, spans beyond 64 bits with few iterations, and exit
values past HUGE; and seeded random ones), and has gfortran 12 answer
for each: whether it accepts the loop, and how many times it runs.

Every loop is a program of its own (do_golden_oracle.f90 keeps them, one
after the other, as the record of what gfortran saw) that counts its
iterations in INTEGER(8) and prints the count, leaving the loop once the
count passes 20,000,000 (no loop here runs so often: such a count means
that gfortran's loop ran away, its variable wrapping past the end of its
kind instead of the loop ending); a loop gfortran refuses
(a step of zero, a limit its variable's kind cannot hold) is recorded as
refused.  Limits are written as default INTEGER literals, with the kind
suffix _8 where the value needs it.

Writes front_end/tools/do_golden_oracle.f90 and
tests/front_end/semantics/do_golden.inc.  The tests never run gfortran;
run this script (with gfortran on the path) to regenerate.
"""

import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ORACLE = os.path.join(HERE, 'do_golden_oracle.f90')
OUT = os.path.join(ROOT, 'tests', 'front_end', 'semantics', 'do_golden.inc')
RNG = random.Random(83)
HUGE8 = 2 ** 63 - 1
MIN8 = -2 ** 63
HUGE4 = 2 ** 31 - 1
# A loop that runs more often than this has run away: gfortran's loop did
# not end where the count says (its variable wrapped past the end of its
# kind).
CAP = 20000000
MIN4 = -2 ** 31


def lit(v):
    """A Fortran literal expression of the value."""
    if v == MIN8:
        return '(-9223372036854775807_8-1_8)'
    if v == MIN4:
        return '(-2147483647-1)'
    suffix = '' if MIN4 <= v <= HUGE4 else '_8'
    return '%d%s' % (v, suffix) if v >= 0 else '(-%d%s)' % (-v, suffix)


# (name, kind, start, end, step or None)
def cases():
    c = [
        ('one_to_ten', 4, 1, 10, None),
        ('ten_to_one', 4, 10, 1, None),
        ('ten_down_to_one', 4, 10, 1, -1),
        ('one_up_by_minus_one', 4, 1, 10, -1),
        ('by_three', 4, 1, 10, 3),
        ('down_by_three', 4, 10, -10, -3),
        ('single_trip', 4, 5, 5, None),
        ('step_past_span', 4, 1, 10, 100),
        ('step_zero', 4, 1, 10, 0),
        ('end_past_default_range', 4, 1, 3000000000, None),
        ('start_past_default_range', 4, -3000000000, 1, None),
        ('near_default_max', 4, 2147483640, HUGE4, None),
        ('near_default_min', 4, -2147483641, MIN4, -1),
        ('default_span_big_step', 4, MIN4, HUGE4, 1000000000),
        ('default_span_down', 4, HUGE4, MIN4, -1000000000),
        ('k1_full_range', 1, -128, 127, None),
        ('k1_full_range_down', 1, 127, -128, -1),
        ('k1_to_126', 1, 1, 126, None),
        ('k1_to_127', 1, 1, 127, None),
        ('k1_end_200', 1, 1, 200, None),
        ('k1_step_200', 1, 1, 10, 200),
        ('k1_by_100', 1, -128, 127, 100),
        ('k2_end_40000', 2, 1, 40000, None),
        ('k2_full_range', 2, -32768, 32767, None),
        ('k2_by_1000', 2, -32768, 32767, 1000),
        ('k2_down_by_7', 2, 100, -100, -7),
        ('k8_ten', 8, 1, 10, None),
        ('k8_ten_million', 8, 1, 10000000, None),
        ('k8_last_six', 8, HUGE8 - 5, HUGE8, None),
        ('k8_first_six', 8, MIN8 + 5, MIN8, -1),
        ('k8_huge_span_huge_step', 8, -HUGE8, HUGE8, HUGE8),
        ('k8_zero_to_huge_by_2_62', 8, 0, HUGE8, 2 ** 62),
        ('k8_zero_to_min_by_min', 8, 0, MIN8, MIN8),
        ('k8_huge_to_min_by_minus_huge', 8, HUGE8, MIN8, -HUGE8),
        ('k8_zero_trip_huge_span', 8, HUGE8, -HUGE8, None),
        ('k8_zero_trip_min_to_huge_down', 8, MIN8, HUGE8, -1),
        ('k8_past_2_32', 8, 4294967290, 4294967300, None),
        ('k8_by_2_40', 8, -2 ** 45, 2 ** 45, 2 ** 40),
    ]
    for k in range(24):
        kind = RNG.choice([1, 2, 4, 4, 4, 8])
        lo, hi = {1: (-128, 127), 2: (-32768, 32767), 4: (-5000, 5000), 8: (-5000, 5000)}[kind]
        s, e = RNG.randint(lo, hi), RNG.randint(lo, hi)
        t = RNG.choice([None, 1, -1, RNG.randint(1, 60), -RNG.randint(1, 60)])
        c.append(('random_%d' % k, kind, s, e, t))
    for k in range(8):
        # Few iterations near either end of the 64-bit range.
        top = RNG.random() < 0.5
        base = HUGE8 - RNG.randint(0, 1000) if top else MIN8 + RNG.randint(0, 1000)
        step = RNG.choice([1, 7, 100]) * (1 if top else -1)
        other = min(HUGE8, base + RNG.randint(0, 2000)) if top else max(MIN8, base - RNG.randint(0, 2000))
        c.append(('k8_edge_%d' % k, 8, base - (20 * step if top else 20 * step), other, step))
    return c


def program(name, kind, s, e, t):
    control = '%s, %s' % (lit(s), lit(e)) + ('' if t is None else ', %s' % lit(t))
    return ('! %s\nprogram %s\n  integer(%d) :: i\n  integer(8) :: n\n  n = 0\n'
            '  do i = %s\n    n = n + 1\n    if (n > %d) exit\n  end do\n  print \'(i0)\', n\nend program\n' %
            (name, name, kind, control, CAP))


def run(source, directory):
    path = os.path.join(directory, 'oracle.f90')
    exe = os.path.join(directory, 'oracle')
    with open(path, 'w') as f:
        f.write(source)
    built = subprocess.run(['gfortran', '-O0', path, '-o', exe], cwd=directory, capture_output=True, text=True)
    if built.returncode != 0:
        return None
    try:
        ran = subprocess.run([exe], capture_output=True, text=True, check=True, timeout=10)
    except subprocess.TimeoutExpired:
        return 'timeout'
    return int(ran.stdout.split()[0])


def main():
    rows, sources = [], []
    with tempfile.TemporaryDirectory() as d:
        for name, kind, s, e, t in cases():
            source = program(name, kind, s, e, t)
            sources.append(source)
            count = run(source, d)
            if count == 'timeout':
                sys.exit('%s ran for too long' % name)
            refused = 1 if count is None else 0
            rows.append('    {"%s", %d, %dLL%s, %dLL%s, %d, %dLL%s, %d, %d},' %
                        (name, kind, s, '' if s != MIN8 else ' - 1', e, '' if e != MIN8 else ' - 1',
                         0 if t is None else 1, 1 if t is None else t, '' if t != MIN8 else ' - 1',
                         refused, 0 if count is None else count))
    # INT64_MIN has no literal of its own in C++ either: -9223372036854775807 - 1.
    rows = [r.replace('-9223372036854775808LL - 1', '-9223372036854775807LL - 1') for r in rows]
    with open(ORACLE, 'w') as f:
        f.write('! Generated by make_do_golden.py: each program counts the iterations of\n'
                '! one DO loop; gfortran 12 compiled each on its own.\n\n' + '\n'.join(sources))
    header = ('// Generated by front_end/tools/make_do_golden.py from gfortran 12\'s answers\n'
              '// (front_end/tools/do_golden_oracle.f90, each loop compiled on its own). Do\n'
              '// not edit by hand: run the script.\n'
              '//\n'
              '// name, kind of the DO variable, start, end, has a step, step (1 without),\n'
              '// refused by gfortran, then the number of iterations gfortran ran (more\n'
              '// than %d: the loop ran away and was left).\n' % CAP)
    with open(OUT, 'w') as f:
        f.write(header + '\n'.join(rows) + '\n')
    print('%d loops' % len(rows))


if __name__ == '__main__':
    main()
