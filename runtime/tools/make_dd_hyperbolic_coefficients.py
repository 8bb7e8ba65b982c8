#!/usr/bin/env python3
"""Coefficient sets of the double-double SINH, TANH and ATANH.

Each is an odd function written f(x) = x + x**3 P(w)/Q(w), w = x*x, and
fitted (dd_fit.py over fit.py) in w for the ratio (f(x) - x)/x**3 with a
relative weight:

    SINH   P of degree 5, Q of degree 6, |x| <= 1       (3.5e-36 asked)
    TANH   P of degree 5, Q monic of degree 5, |x| <= 0.625  (7.3e-35)
    ATANH  P of degree 9, Q monic of degree 10, |x| < 0.5    (1.3e-33)

SINH's Q is held with its leading (1, 0); the other two leave it out.
All lists are highest power first.

    python3 make_dd_hyperbolic_coefficients.py > ../dd_hyperbolic_coefficients.inc
"""
import mpmath
from mpmath import mpf

import dd_fit


def odd_ratio(fn, limit):
    def f(w):
        if w == 0:
            return mpf(limit)
        x = mpmath.sqrt(w)
        return (fn(x) - x) / (x * w)
    return f


DD = mpf(2) ** -106
dd_fit.TASKS[:] = [
    ("SINH", odd_ratio(mpmath.sinh, mpf(1) / 6), 0, 1, 5, 6, "relative", max(mpf("3.5e-36"), DD)),
    ("TANH", odd_ratio(mpmath.tanh, mpf(-1) / 3), 0, mpf("0.390625"), 5, 5, "relative", max(mpf("7.3e-35"), DD)),
    ("ATANH", odd_ratio(mpmath.atanh, mpf(1) / 3), 0, mpf("0.25"), 9, 10, "relative", max(mpf("1.3e-33"), DD)),
]

if __name__ == "__main__":
    results = dd_fit.run()
    report, body = [], []
    for task in dd_fit.TASKS:
        name = task[0]
        p, q, _, _ = results[name]
        report.append(dd_fit.report_line(name, task, results[name]))
        num = list(reversed(p))
        den = list(reversed(q))
        if name == "SINH":
            body += dd_fit.dd_array("P", num, "SINH: P, w**5 down to w**0")
            body += dd_fit.dd_array("Q", [mpf(1)] + den, "SINH: Q, w**6 (the leading 1) down to w**0")
        else:
            body += dd_fit.dd_array(name + "_P", num, "%s: P, highest power first" % name)
            body += dd_fit.dd_array(name + "_Q", den, "%s: monic Q without its leading 1, highest power first" % name)
        body.append("")
    report.append("the stated accuracy is below double-double rounding (2**-106 = 1.2e-32) for SINH and TANH;"
                  " the rounded sets are held to that")
    dd_fit.write("make_dd_hyperbolic_coefficients.py", report, body)
