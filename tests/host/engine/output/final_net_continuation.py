#!/usr/bin/env python3
"""final.net carries the end state of a transient run: a second run that
includes it starts where the first one ended, so two runs of 1 s follow
the same closed-form curve as one run of 2 s.

Network: a heat flow of 5 W into a thermal capacitance of 10 Ws/K that loses
heat through 2 K/W to an ambient of 293 K:
T(t) = 303 - 10 exp(-t / 20 s) from T(0) = 293 K.
"""
import math
import os
import subprocess
import sys
import tempfile

domsim = sys.argv[1]
NETWORK = """HIN H 0 part VALUE=5
CP CTH part C_TH=10 T0=293
RA RTH part amb K=2
TA T amb 0 VALUE=293
"""


def run(folder, text):
    os.makedirs(folder, exist_ok=True)
    net = os.path.join(folder, "run.net")
    with open(net, "w") as f:
        f.write(text)
    p = subprocess.run([domsim, "-q", "-o", folder, net], capture_output=True, text=True)
    if p.returncode != 0:
        raise SystemExit(f"FAILED: domsim exit {p.returncode}: {p.stderr}")
    with open(os.path.join(folder, "tran.csv")) as f:
        rows = [line.strip().split(",") for line in f][1:]
    return [(float(r[0]), float(r[1])) for r in rows]


failures = []
with tempfile.TemporaryDirectory() as work:
    first = run(os.path.join(work, "a"), NETWORK + ".options reltol=1e-6\n.tran 1m 1\n.print tran CP.T\n")
    final = os.path.join(work, "a", "final.net")
    with open(final) as f:
        lines = [line for line in f if not line.startswith("*")]
    if lines != [lines[0]] or not lines[0].startswith(".set CP T0="):
        failures.append(f"final.net should hold one .set line for CP, got {lines}")
    second = run(os.path.join(work, "b"),
                 NETWORK + f".include {final}\n.options reltol=1e-6\n.tran 1m 1\n.print tran CP.T\n")
    if abs(second[0][1] - first[-1][1]) > 1e-9 * first[-1][1]:
        failures.append(f"second run starts at {second[0][1]}, the first ended at {first[-1][1]}")
    for t, T in first + [(t + 1.0, T) for t, T in second]:
        exact = 303.0 - 10.0 * math.exp(-t / 20.0)
        if abs(T - exact) > 1e-4:
            failures.append(f"T({t}) = {T}, closed form {exact}")
            break

for f in failures:
    print("FAILED:", f)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
