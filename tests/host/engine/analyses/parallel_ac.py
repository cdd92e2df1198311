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

usage: parallel_ac.py DOMSIM
"""
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
from domsim_run import differs, parse_csv, report, run_domsim, write_mass_chain

MASSES = 1500
M, C, D = 2.0, 5e4, 30.0
# Sweeps of a count that is not a multiple of the frequencies solved at once,
# and the number of frequencies of each.
SWEEPS = [("dec 17 0.1 1000", 69), ("lin 5 10 50", 5), ("lin 1 3 3", 1)]


def netlist(path, sweep):
    with open(path, "w") as f:
        f.write("* a long chain and a single oscillator, driven by forces\n")
        write_mass_chain(f, MASSES, drive="F_TR VALUE=0 AC_MAG=1")
        f.write("F0 F_TR 0 s VALUE=0 AC_MAG=1\n")
        f.write(f"M0 MASS_TR s M={M:g}\n")
        f.write(f"K0 SPRING_TR s 0 C={C:g} S0=0\n")
        f.write(f"D0 DAMP_TR s 0 DAMPING={D:g}\n")
        f.write(f".ac {sweep}\n")
        f.write(f".print ac s m1 m2 m{MASSES // 2} m{MASSES} K0.F M1.F\n")


def closed_form_failures(csv):
    """Rows in frequency order, each with the oscillator's velocity and spring force at its frequency."""
    table = parse_csv(csv)
    failures = []
    freqs = [r[0] for r in table.rows]
    if freqs != sorted(freqs):
        failures.append("rows not in frequency order")
    for r in table.rows:
        w = 2 * math.pi * r[0]
        v = 1.0 / (1j * w * M + D + C / (1j * w))
        got = table.complex(r, "s")
        force = table.complex(r, "K0.F")
        if differs(got, v, 1e-9):
            failures.append(f"velocity at {r[0]:g} Hz: {got} instead of {v}")
        if differs(force, C * v / (1j * w), 1e-9):
            failures.append(f"spring force at {r[0]:g} Hz: {force} instead of {C * v / (1j * w)}")
    return failures, len(table.rows)


def main(domsim):
    cases = {}
    with tempfile.TemporaryDirectory() as work:
        for sweep, count in SWEEPS:
            failures = cases[sweep] = []
            net = os.path.join(work, "net.net")
            netlist(net, sweep)
            folder = os.path.join(work, sweep.replace(" ", "_"))
            runs = {t: run_domsim(domsim, net, os.path.join(folder, f"out-{t}"), t) for t in (1, 2, 3)}
            one = runs[1]
            csv1 = one.text("ac.csv")
            if one.status != 0 or csv1 is None:
                failures.append(f"one thread: exit {one.status}: {one.messages()}")
            else:
                closed, rows = closed_form_failures(csv1)
                failures += closed[:5]
                if rows != count:
                    failures.append(f"{rows} frequencies instead of {count}")
            for t in (2, 3):
                other = runs[t]
                if other.status != one.status:
                    failures.append(f"exit status {one.status} on one thread, {other.status} on {t}")
                if other.text("ac.csv") != csv1:
                    failures.append(f"ac.csv differs between one thread and {t}")
                if other.messages() != one.messages():
                    failures.append(f"messages differ between one thread and {t}:"
                                    f"\n{one.messages()}\n{other.messages()}")
    return report(cases)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
