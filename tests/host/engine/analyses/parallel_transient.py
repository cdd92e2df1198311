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
"""
import os
import subprocess
import sys
import tempfile

domsim = sys.argv[1]
masses = 1500


def netlist(path, fixed):
    with open(path, "w") as f:
        f.write("* chain of masses with contact stops\n")
        f.write("F1 F_TRSINE 0 m1 AMPL=200 FREQ=50\n")
        for k in range(1, masses + 1):
            nxt = f"m{k + 1}" if k < masses else "0"
            f.write(f"M{k} MASS_TR m{k} M=0.01\n")
            f.write(f"K{k} SPRING_TR m{k} {nxt} C=1e4 S0=0\n")
            f.write(f"L{k} LIMIT_TR m{k} {nxt} C=1e6 DAMPING=5 SUL=1m SLL=-1m S0=0\n")
        if fixed:
            f.write(".options fixedstep=1\n")
            f.write(".tran 2e-5 2m 2e-5\n")
        else:
            f.write(".tran 2e-5 2m\n")
        f.write(f".print tran m1 m2 m{masses // 2} m{masses} L1.F L2.S L{masses // 2}.F\n")


def run(net, threads, out):
    env = dict(os.environ, DOMSIM_THREADS=threads)
    p = subprocess.run([domsim, "-o", out, net], env=env, capture_output=True, text=True)
    # The summary line carries a wall time: leave it out.
    messages = [line for line in p.stderr.splitlines() if "ns per iteration" not in line]
    with open(os.path.join(out, "tran.csv")) as f:
        return p.returncode, messages, f.read()


failed = False
with tempfile.TemporaryDirectory() as work:
    for fixed in (True, False):
        label = "fixed steps" if fixed else "step control"
        net = os.path.join(work, f"chain-{int(fixed)}.net")
        netlist(net, fixed)
        one = run(net, "1", os.path.join(work, f"one-{int(fixed)}"))
        two = run(net, "2", os.path.join(work, f"two-{int(fixed)}"))
        if one[0] != 0:
            print(f"{label}: domsim failed on one thread:\n{one[1]}")
            failed = True
            continue
        if one != two:
            print(f"{label}: one and two threads differ (status {one[0]} / {two[0]})")
            failed = True
        # The stop at the driven end must have engaged: a force beyond its
        # spring's reach at the gap (C * 1 mm = 1 kN would be the stop at
        # its limit; any nonzero force means it was pressed).
        rows = [line.split(",") for line in one[2].splitlines()[1:]]
        forces = [abs(float(r[5])) for r in rows]
        if max(forces) == 0.0:
            print(f"{label}: the first stop never engaged; the network is linear")
            failed = True
        print(f"{label}: {len(rows)} points, largest stop force {max(forces):.3g} N")
sys.exit(1 if failed else 0)
