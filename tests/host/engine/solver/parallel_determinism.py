#!/usr/bin/env python3
"""Large networks call their models on several threads: the results, the
messages and the exit status must be the same as on one thread.

The network is a thermal RC ladder big enough to be split (6,000 instances)
with hydraulic flow sources that drive their pins below -1E5 Pa, so that
low-pressure warnings come from instances in different shares.

usage: parallel_determinism.py DOMSIM
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
from domsim_run import report, run_domsim, write_ladder

SECTIONS = 3000


def flow_source(f, name):
    """A flow source that drives its pin to -1E6 Pa."""
    f.write(f"{name} Q p{name} 0 VALUE=1\n")
    f.write(f"RH{name} RHYD p{name} 0 K=1e-6\n")


def netlist(path):
    with open(path, "w") as f:
        f.write("* ladder with low-pressure warnings from both ends\n")
        flow_source(f, "QA")  # in the first share
        f.write("HIN H 0 n1 VALUE=1\n")
        write_ladder(f, SECTIONS, end_capacitance=False)
        flow_source(f, "QZ")  # in the last
        f.write(".tran 1e-5 1e-3\n")
        f.write(f".print tran n1 n2 n{SECTIONS // 2} n{SECTIONS} C1.H QA.P QZ.P\n")


def main(domsim):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        net = os.path.join(work, "big.net")
        netlist(net)
        one, two = (run_domsim(domsim, net, os.path.join(work, f"out{t}"), t) for t in (1, 2))
        msg1, msg2 = one.messages(), two.messages()
        if one.status != 0:
            failures.append(f"one thread: exit {one.status}: {msg1}")
        if one.status != two.status:
            failures.append(f"exit status {one.status} on one thread, {two.status} on two")
        csv1 = one.text("tran.csv")
        if csv1 is None or csv1 != two.text("tran.csv"):
            failures.append("tran.csv differs between one and two threads")
        if msg1 != msg2:
            failures.append(f"messages differ:\n{msg1}\n{msg2}")
        if not any("Low Pressure at QA" in m for m in msg1) or not any("Low Pressure at QZ" in m for m in msg1):
            failures.append(f"expected low-pressure warnings from QA and QZ, got {msg1}")
    return report({"": failures})


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
