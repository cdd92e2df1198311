#!/usr/bin/env python3
"""AC without outputs to record calls the models at the first three
frequencies only and writes their values itself at the others; with outputs
the models are called at every frequency, and what they write is checked
against what the host would have written. The two ways must give the same
node values to the last digit, on one thread and on two, and both must
agree with the closed form of a single oscillator (v = F / (j w M + D +
C / (j w))) and of a thermal RC section (T = P / (1/R + j w C)).

usage: ac_law.py DOMSIM
"""
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
from domsim_run import differs, parse_csv, report, run_domsim, write_mass_chain

M, C, D = 2.0, 5e4, 30.0
R, CT = 4.0, 2.5e-3
CHAIN = 200
NODES = ["s", "t", "m1", "m100", "m200"]


def netlist(path, outputs):
    with open(path, "w") as f:
        f.write("* an oscillator, a thermal section and a chain beside them\n")
        f.write("F0 F_TR 0 s VALUE=0 AC_MAG=1\n")
        f.write(f"M0 MASS_TR s M={M:g}\n")
        f.write(f"K0 SPRING_TR s 0 C={C:g} S0=0\n")
        f.write(f"D0 DAMP_TR s 0 DAMPING={D:g}\n")
        f.write("H0 H 0 t VALUE=0 AC_MAG=1\n")
        f.write(f"R0 RTH t 0 K={R:g}\n")
        f.write(f"C0 CTH t C_TH={CT:g} T0=0\n")
        write_mass_chain(f, CHAIN, drive="F_TR VALUE=0 AC_MAG=1")
        f.write(".ac dec 13 0.01 1e5\n")
        f.write(".print ac s t m1 m100 m200" + (" K0.F M5.F" if outputs else "") + "\n")


def columns(csv):
    """The frequency and the nodes' real and imaginary parts of each row, as written."""
    table = parse_csv(csv, str)
    idx = [0] + [table.index(f"{n}.{p}") for n in NODES for p in ("re", "im")]
    return [[row[i] for i in idx] for row in table.rows]


def main(domsim):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        results = {}
        for outputs in (False, True):
            net = os.path.join(work, f"net{int(outputs)}.net")
            netlist(net, outputs)
            for threads in (1, 2):
                run = run_domsim(domsim, net, os.path.join(work, f"out{int(outputs)}{threads}"), threads, quiet=True)
                csv = run.text("ac.csv") if run.status == 0 else None
                if csv is None:
                    failures.append(f"outputs {outputs}, {threads} threads: failed: {run.stderr}")
                    continue
                results[(outputs, threads)] = columns(csv)
    if len(results) == 4:
        reference = results[(True, 1)]
        for key, cols in results.items():
            if cols != reference:
                failures.append(f"node values with outputs {key[0]} on {key[1]} threads differ from the models' own")
        if len(reference) != 92:
            failures.append(f"{len(reference)} frequencies instead of 92")
        for row in results[(False, 1)]:
            f = float(row[0])
            w = 2 * math.pi * f
            v = 1.0 / (1j * w * M + D + C / (1j * w))
            t = 1.0 / (1.0 / R + 1j * w * CT)
            got_v = complex(float(row[1]), float(row[2]))
            got_t = complex(float(row[3]), float(row[4]))
            if differs(got_v, v, 1e-9):
                failures.append(f"velocity at {f:g} Hz: {got_v} instead of {v}")
            if differs(got_t, t, 1e-9):
                failures.append(f"temperature at {f:g} Hz: {got_t} instead of {t}")
    return report({"": failures})


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
