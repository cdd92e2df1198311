#!/usr/bin/env python3
"""final.net carries the end state of a transient run: a second run that
includes it starts where the first one ended, so two runs of 1 s follow
the same closed-form curve as one run of 2 s.

Network: a heat flow of 5 W into a thermal capacitance of 10 Ws/K that loses
heat through 2 K/W to an ambient of 293 K:
T(t) = 303 - 10 exp(-t / 20 s) from T(0) = 293 K.

usage: final_net_continuation.py DOMSIM
"""
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
from domsim_run import differs, report, run_domsim

NETWORK = """HIN H 0 part VALUE=5
CP CTH part C_TH=10 T0=293
RA RTH part amb K=2
TA T amb 0 VALUE=293
"""


def run(domsim, folder, text):
    """The (t, T) points of a run of text in folder."""
    os.makedirs(folder, exist_ok=True)
    net = os.path.join(folder, "run.net")
    with open(net, "w") as f:
        f.write(text)
    done = run_domsim(domsim, net, folder, quiet=True)
    if done.status != 0:
        raise SystemExit(f"FAILED: domsim exit {done.status}: {done.stderr}")
    return [(r[0], r[1]) for r in done.table("tran.csv").rows]


def main(domsim):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        first = run(domsim, os.path.join(work, "a"), NETWORK + ".options reltol=1e-6\n.tran 1m 1\n.print tran CP.T\n")
        final = os.path.join(work, "a", "final.net")
        with open(final) as f:
            lines = [line for line in f if not line.startswith("*")]
        if lines != [lines[0]] or not lines[0].startswith(".set CP T0="):
            failures.append(f"final.net should hold one .set line for CP, got {lines}")
        second = run(domsim, os.path.join(work, "b"),
                     NETWORK + f".include {final}\n.options reltol=1e-6\n.tran 1m 1\n.print tran CP.T\n")
        if differs(second[0][1], first[-1][1], 1e-9):
            failures.append(f"second run starts at {second[0][1]}, the first ended at {first[-1][1]}")
        for t, T in first + [(t + 1.0, T) for t, T in second]:
            exact = 303.0 - 10.0 * math.exp(-t / 20.0)
            if differs(T, exact, 1e-4, 1.0):
                failures.append(f"T({t}) = {T}, closed form {exact}")
                break
    return report({"": failures})


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
