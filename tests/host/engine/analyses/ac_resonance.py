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
among the frequencies solved together. A chain beside the pairs makes the network large enough for
several solvers to share the sweep.
"""
import math
import os
import sys
import tempfile

from ac_runs import run_ac, write_chain

domsim = sys.argv[1]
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
        write_chain(f, CHAIN, "C")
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
    lines = csv.strip().splitlines()
    header = lines[0].split(",")
    rows = [[float(v) for v in line.split(",")] for line in lines[1:]]
    failures = []
    if len(rows) != POINTS:
        failures.append(f"{len(rows)} rows instead of {POINTS}")
    for r in rows:
        w = 2 * math.pi * r[0]
        for i in range(PAIRS):
            want = expected(i, w)
            scale = max(abs(v) for v in want)
            for node, want in zip(("a", "b"), want):
                got = complex(r[header.index(f"{node}{i}.re")], r[header.index(f"{node}{i}.im")])
                if abs(got - want) > 1e-9 * scale:
                    failures.append(f"{node}{i} at {r[0]:g} Hz: {got} instead of {want}")
    return failures


failures = []
with tempfile.TemporaryDirectory() as work:
    for outputs in (False, True):
        net = os.path.join(work, f"net-{outputs}.net")
        netlist(net, outputs)
        runs = {t: run_ac(domsim, net, t, os.path.join(work, f"out-{outputs}-{t}")) for t in (1, 2)}
        what = "with outputs" if outputs else "without outputs"
        rc1, csv1, err1 = runs[1]
        if rc1 != 0 or csv1 is None:
            failures.append(f"{what}: exit {rc1}: {err1}")
            continue
        failures += [f"{what}: {m}" for m in closed_form_failures(csv1)[:6]]
        rc2, csv2, _ = runs[2]
        if rc2 != rc1 or csv2 != csv1:
            failures.append(f"{what}: the rows differ between one thread and two")
for f in failures:
    print("FAILED:", f)
print("passed" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
