#!/usr/bin/env python3
"""The AC analysis solves its frequencies on several threads: the results,
the messages and the exit status must be the same for any number of
threads, every row must belong to its frequency, and rows come in
frequency order.

The network: a mechanical chain big enough for the models to be called in
shares as well (1,500 masses, springs and dampers), and beside it a single
mass on a spring and a damper to the fixed end, driven by a force of 1 N,
whose velocity has the closed form v = F / (j w M + D + C / (j w)). Its
outputs are recorded too, so that the models are called once more at each
solution.
"""
import math
import os
import sys
import tempfile

from ac_runs import run_ac, write_chain

domsim = sys.argv[1]
MASSES = 1500
M, C, D = 2.0, 5e4, 30.0


def netlist(path, sweep):
    with open(path, "w") as f:
        f.write("* a long chain and a single oscillator, driven by forces\n")
        write_chain(f, MASSES)
        f.write("F0 F_TR 0 s VALUE=0 AC_MAG=1\n")
        f.write(f"M0 MASS_TR s M={M:g}\n")
        f.write(f"K0 SPRING_TR s 0 C={C:g} S0=0\n")
        f.write(f"D0 DAMP_TR s 0 DAMPING={D:g}\n")
        f.write(f".ac {sweep}\n")
        f.write(f".print ac s m1 m2 m{MASSES // 2} m{MASSES} K0.F M1.F\n")


def run(net, threads, work):
    rc, csv, err = run_ac(domsim, net, threads, os.path.join(work, f"out-{threads}"))
    return rc, csv, [line for line in err.splitlines() if "ns per iteration" not in line]


def closed_form_failures(csv):
    """Rows in frequency order, each with the oscillator's velocity and spring force at its frequency."""
    lines = csv.strip().splitlines()
    header = lines[0].split(",")
    rows = [[float(v) for v in line.split(",")] for line in lines[1:]]
    failures = []
    freqs = [r[0] for r in rows]
    if freqs != sorted(freqs):
        failures.append("rows not in frequency order")
    for r in rows:
        w = 2 * math.pi * r[0]
        v = 1.0 / (1j * w * M + D + C / (1j * w))
        got = complex(r[header.index("s.re")], r[header.index("s.im")])
        force = complex(r[header.index("K0.F.re")], r[header.index("K0.F.im")])
        if abs(got - v) > 1e-9 * abs(v):
            failures.append(f"velocity at {r[0]:g} Hz: {got} instead of {v}")
        if abs(force - C * v / (1j * w)) > 1e-9 * abs(C * v / (1j * w)):
            failures.append(f"spring force at {r[0]:g} Hz: {force} instead of {C * v / (1j * w)}")
    return failures, len(rows)


# Sweeps of a count that is not a multiple of the frequencies solved at once.
cases = [("dec 17 0.1 1000", 69), ("lin 5 10 50", 5), ("lin 1 3 3", 1)]
failures = []
passed = 0
with tempfile.TemporaryDirectory() as work:
    for sweep, count in cases:
        net = os.path.join(work, "net.net")
        netlist(net, sweep)
        runs = {t: run(net, t, os.path.join(work, sweep.replace(" ", "_"))) for t in (1, 2, 3)}
        rc1, csv1, msg1 = runs[1]
        case_failures = []
        if rc1 != 0 or csv1 is None:
            case_failures.append(f"{sweep}: one thread: exit {rc1}: {msg1}")
        else:
            closed, rows = closed_form_failures(csv1)
            case_failures += [f"{sweep}: {m}" for m in closed[:5]]
            if rows != count:
                case_failures.append(f"{sweep}: {rows} frequencies instead of {count}")
        for t in (2, 3):
            rc, csv, msg = runs[t]
            if rc != rc1:
                case_failures.append(f"{sweep}: exit status {rc1} on one thread, {rc} on {t}")
            if csv != csv1:
                case_failures.append(f"{sweep}: ac.csv differs between one thread and {t}")
            if msg != msg1:
                case_failures.append(f"{sweep}: messages differ between one thread and {t}:\n{msg1}\n{msg}")
        failures += case_failures
        passed += 0 if case_failures else 1
for f in failures:
    print("FAILED:", f)
print(f"{passed} passed, {len(cases) - passed} failed")
sys.exit(1 if failures else 0)
