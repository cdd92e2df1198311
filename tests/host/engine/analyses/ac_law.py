#!/usr/bin/env python3
"""AC without outputs to record calls the models at the first three
frequencies only and writes their values itself at the others; with outputs
the models are called at every frequency, and what they write is checked
against what the host would have written. The two ways must give the same
node values to the last digit, on one thread and on two, and both must
agree with the closed form of a single oscillator (v = F / (j w M + D +
C / (j w))) and of a thermal RC section (T = P / (1/R + j w C)).
"""
import math
import os
import subprocess
import sys
import tempfile

from ac_runs import write_chain

domsim = sys.argv[1]
M, C, D = 2.0, 5e4, 30.0
R, CT = 4.0, 2.5e-3
CHAIN = 200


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
        write_chain(f, CHAIN)
        f.write(".ac dec 13 0.01 1e5\n")
        f.write(".print ac s t m1 m100 m200" + (" K0.F M5.F" if outputs else "") + "\n")


def columns(csv, names):
    lines = csv.strip().splitlines()
    header = lines[0].split(",")
    idx = [0] + [header.index(f"{n}.{p}") for n in names for p in ("re", "im")]
    return [[line.split(",")[i] for i in idx] for line in lines[1:]]


def run(net, threads, out):
    env = dict(os.environ, DOMSIM_THREADS=str(threads))
    p = subprocess.run([domsim, "-q", "-o", out, net], env=env, capture_output=True, text=True)
    if p.returncode != 0:
        return None, p.stderr
    with open(os.path.join(out, "ac.csv")) as f:
        return f.read(), p.stderr


failures = []
nodes = ["s", "t", "m1", "m100", "m200"]
with tempfile.TemporaryDirectory() as work:
    results = {}
    for outputs in (False, True):
        net = os.path.join(work, f"net{int(outputs)}.net")
        netlist(net, outputs)
        for threads in (1, 2):
            csv, err = run(net, threads, os.path.join(work, f"out{int(outputs)}{threads}"))
            if csv is None:
                failures.append(f"outputs {outputs}, {threads} threads: failed: {err}")
                continue
            results[(outputs, threads)] = columns(csv, nodes)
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
            if abs(got_v - v) > 1e-9 * abs(v):
                failures.append(f"velocity at {f:g} Hz: {got_v} instead of {v}")
            if abs(got_t - t) > 1e-9 * abs(t):
                failures.append(f"temperature at {f:g} Hz: {got_t} instead of {t}")
for f in failures[:10]:
    print("FAILED:", f)
print("passed" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
