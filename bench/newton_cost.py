#!/usr/bin/env python3
"""Cost of one Newton iteration per instance in domsim on a large network of
Domains sources and passives: N sections, each a pressure source "P" feeding a
hydraulic resistor "RHYD" into a node, a thermal chain RTH/CTH beside it.
Fixed steps; domsim prints the iteration count and the time per iteration and
instance, which this script reports.

    python3 bench/newton_cost.py [--sections N] [--steps S] [--domsim PATH]
"""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "support"))
from domsim_run import default_domsim, run_domsim


def netlist(n, steps):
    lines = ["* %d sections of sources and passives" % n]
    for k in range(n):
        lines.append("P%d P h%d 0 VALUE=%g" % (k, k, 1e5 + k))
        lines.append("R%d RHYD h%d 0 K=%g" % (k, k, 1.0 + 1e-3 * k))
        lines.append("H%d H 0 t%d VALUE=1" % (k, k))
        lines.append("T%d RTH t%d 0 K=1" % (k, k))
        lines.append("C%d CTH t%d C_TH=1e-3 T0=0" % (k, k))
    tstop = 1e-3 * steps
    lines.append(".options fixedstep=1")
    lines.append(".tran %g %g %g" % (tstop / steps, tstop, tstop / steps))
    lines.append(".print tran t0 h0")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sections", type=int, default=20000)
    ap.add_argument("--steps", type=int, default=100)
    ap.add_argument("--domsim", default=default_domsim())
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        net = os.path.join(tmp, "sources.net")
        with open(net, "w") as f:
            f.write(netlist(a.sections, a.steps))
        run = run_domsim(a.domsim, net, os.path.join(tmp, "out"))
        sys.stderr.write(run.stderr)
        if run.status != 0:
            return run.status
        for line in run.stderr.splitlines():
            if line.startswith("domsim: tran:"):
                print("%d sections, %d steps: %s" % (a.sections, a.steps, line[len("domsim: tran: "):]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
