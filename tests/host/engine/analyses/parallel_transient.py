#!/usr/bin/env python3
"""A large nonlinear transient gives the same CSV, byte for byte, on one and
on two threads, with fixed steps and with step control.

The network is a chain of masses joined by springs and by contact stops
(LIMIT_TR) with a gap smaller than the motion, so that the stops engage
and release: Newton takes more than two iterations at some points (the
update taken at a later iteration, not only the first), and under step
control the matrix changes from step to step. 1,500 masses make 4,500
instances, enough for the model calls and the vector work to be shared
between the threads.

usage: parallel_transient.py DOMSIM
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
from domsim_run import report, run_domsim, write_mass_chain

MASSES = 1500


def netlist(path, fixed):
    with open(path, "w") as f:
        f.write("* chain of masses with contact stops\n")
        write_mass_chain(f, MASSES, drive="F_TRSINE AMPL=200 FREQ=50", mass=0.01, spring=1e4,
                         stop="C=1e6 DAMPING=5 SUL=1m SLL=-1m S0=0")
        if fixed:
            f.write(".options fixedstep=1\n")
            f.write(".tran 2e-5 2m 2e-5\n")
        else:
            f.write(".tran 2e-5 2m\n")
        f.write(f".print tran m1 m2 m{MASSES // 2} m{MASSES} L1.F L2.S L{MASSES // 2}.F\n")


def main(domsim):
    cases = {}
    with tempfile.TemporaryDirectory() as work:
        for fixed in (True, False):
            failures = cases["fixed steps" if fixed else "step control"] = []
            net = os.path.join(work, f"chain-{int(fixed)}.net")
            netlist(net, fixed)
            one = run_domsim(domsim, net, os.path.join(work, f"one-{int(fixed)}"), 1)
            two = run_domsim(domsim, net, os.path.join(work, f"two-{int(fixed)}"), 2)
            csv1 = one.text("tran.csv")
            if one.status != 0 or csv1 is None:
                failures.append(f"domsim failed on one thread:\n{one.messages()}")
                continue
            if (one.status, one.messages(), csv1) != (two.status, two.messages(), two.text("tran.csv")):
                failures.append(f"one and two threads differ (status {one.status} / {two.status})")
            # The stop at the driven end must have engaged: a force beyond its
            # spring's reach at the gap (C * 1 mm = 1 kN would be the stop at
            # its limit; any nonzero force means it was pressed).
            forces = [abs(f) for f in one.table("tran.csv").column("L1.F")]
            if max(forces) == 0.0:
                failures.append("the first stop never engaged; the network is linear")
            print(f"{'fixed steps' if fixed else 'step control'}: {len(forces)} points,"
                  f" largest stop force {max(forces):.3g} N")
    return report(cases)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
