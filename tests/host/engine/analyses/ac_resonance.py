#!/usr/bin/env python3
"""AC frequencies are refactored in the pivot order of the first one; a
frequency at which that order meets a zero pivot must be factored with a
pivoting of its own, on whichever thread and solver meets it, and give the
same rows for any number of threads.

The network: pairs of nodes a, b, each with a mass M and a spring C to the
fixed end, joined by a spring K; a force of 1 N at b. At w0 =
sqrt((C + K) / M) both diagonals, j (w M - (C + K) / w), vanish, so
whichever node the kept order eliminates first has a zero pivot, yet the
pair's system is regular (its determinant is (K / w)^2). Each pair has its
own w0, and the linear sweep hits every one of them, at various places
among the frequencies solved together. A chain beside the pairs makes the
network large enough for several solvers to share the sweep.

usage: ac_resonance.py DOMSIM
"""
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
from domsim_run import differs, parse_csv, report, run_domsim, write_mass_chain

M, K = 1.0, 1.0e4
PAIRS = 5
CHAIN = 300
STEP = 10.0  # Hz between the sweep's frequencies
FIRST = 50.0  # Hz, the sweep's first frequency
POINTS = 41
HITS = [7, 12, 18, 25, 33]  # the sweep's points at the pairs' w0


def resonant_frequency(i):
    return FIRST + STEP * HITS[i]


def spring_to_ground(i):
    """C such that w0 of pair i falls on the sweep's point HITS[i]."""
    w0 = 2 * math.pi * resonant_frequency(i)
    return M * w0 * w0 - K


def netlist(path, outputs):
    with open(path, "w") as f:
        f.write("* resonant pairs beside a chain\n")
        for i in range(PAIRS):
            f.write(f"M{i} MASS_TR a{i} M={M:g}\n")
            f.write(f"C{i} SPRING_TR a{i} 0 C={spring_to_ground(i)!r} S0=0\n")
            f.write(f"K{i} SPRING_TR a{i} b{i} C={K:g} S0=0\n")
            f.write(f"N{i} MASS_TR b{i} M={M:g}\n")
            f.write(f"G{i} SPRING_TR b{i} 0 C={spring_to_ground(i)!r} S0=0\n")
            f.write(f"F{i} F_TR 0 b{i} VALUE=0 AC_MAG=1\n")
        write_mass_chain(f, CHAIN, "C", drive="F_TR VALUE=0 AC_MAG=1")
        last = FIRST + STEP * (POINTS - 1)
        f.write(f".ac lin {POINTS} {FIRST:g} {last:g}\n")
        probes = " ".join(f"a{i} b{i}" for i in range(PAIRS))
        f.write(f".print ac {probes}{' K0.F' if outputs else ''}\n")


def expected(i, w):
    """Velocities of pair i's nodes a and b at w."""
    yk = K / (1j * w)
    diagonal = 1j * w * M + spring_to_ground(i) / (1j * w) + yk
    y = [[diagonal, -yk], [-yk, diagonal]]
    det = y[0][0] * y[1][1] - y[0][1] * y[1][0]
    return -y[0][1] / det, y[0][0] / det


def closed_form_failures(csv):
    table = parse_csv(csv)
    failures = []
    if len(table.rows) != POINTS:
        failures.append(f"{len(table.rows)} rows instead of {POINTS}")
    for r in table.rows:
        w = 2 * math.pi * r[0]
        for i in range(PAIRS):
            want = expected(i, w)
            scale = max(abs(v) for v in want)
            for node, want in zip(("a", "b"), want):
                got = table.complex(r, f"{node}{i}")
                if differs(got, want, 1e-9, scale):
                    failures.append(f"{node}{i} at {r[0]:g} Hz: {got} instead of {want}")
    return failures


def main(domsim):
    cases = {}
    with tempfile.TemporaryDirectory() as work:
        for outputs in (False, True):
            failures = cases["with outputs" if outputs else "without outputs"] = []
            net = os.path.join(work, f"net-{outputs}.net")
            netlist(net, outputs)
            runs = {t: run_domsim(domsim, net, os.path.join(work, f"out-{outputs}-{t}"), t) for t in (1, 2)}
            csv1 = runs[1].text("ac.csv")
            if runs[1].status != 0 or csv1 is None:
                failures.append(f"exit {runs[1].status}: {runs[1].stderr}")
                continue
            failures += closed_form_failures(csv1)[:6]
            if runs[2].status != runs[1].status or runs[2].text("ac.csv") != csv1:
                failures.append("the rows differ between one thread and two")
    return report(cases)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
