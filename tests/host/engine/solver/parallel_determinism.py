#!/usr/bin/env python3
"""Large networks call their models on several threads: the results, the
messages and the exit status must be the same as on one thread.

The network is a thermal RC ladder big enough to be split (6,000 instances)
with hydraulic flow sources that drive their pins below -1E5 Pa, so that
low-pressure warnings come from instances in different shares.
"""
import os
import subprocess
import sys
import tempfile

domsim = sys.argv[1]
sections = 3000
with tempfile.TemporaryDirectory() as work:
    net = os.path.join(work, "big.net")
    with open(net, "w") as f:
        f.write("* ladder with low-pressure warnings from both ends\n")
        def flow_source(name):  # drives its pin to -1E6 Pa
            f.write(f"{name} Q p{name} 0 VALUE=1\n")
            f.write(f"RH{name} RHYD p{name} 0 K=1e-6\n")
        flow_source("QA")  # in the first share
        f.write("HIN H 0 n1 VALUE=1\n")
        for k in range(1, sections + 1):
            f.write(f"R{k} RTH n{k} n{k + 1} K=1\n")
            f.write(f"C{k} CTH n{k} C_TH=1e-3 T0=0\n")
        f.write(f"REND RTH n{sections + 1} 0 K=1\n")
        flow_source("QZ")  # in the last
        f.write(".tran 1e-5 1e-3\n")
        f.write(f".print tran n1 n2 n{sections // 2} n{sections} C1.H QA.P QZ.P\n")
    runs = []
    for threads in ("1", "2"):
        out = os.path.join(work, "out" + threads)
        env = dict(os.environ, DOMSIM_THREADS=threads)
        p = subprocess.run([domsim, "-o", out, net], env=env, capture_output=True, text=True)
        with open(os.path.join(out, "tran.csv")) as f:
            csv = f.read()
        # The summary line carries a wall time: leave it out.
        messages = [line for line in p.stderr.splitlines() if "ns per iteration" not in line]
        runs.append((p.returncode, csv, messages))
    (rc1, csv1, msg1), (rc2, csv2, msg2) = runs
    failures = []
    if rc1 != 0:
        failures.append(f"one thread: exit {rc1}: {msg1}")
    if rc1 != rc2:
        failures.append(f"exit status {rc1} on one thread, {rc2} on two")
    if csv1 != csv2:
        failures.append("tran.csv differs between one and two threads")
    if msg1 != msg2:
        failures.append(f"messages differ:\n{msg1}\n{msg2}")
    if not any("Low Pressure at QA" in m for m in msg1) or not any("Low Pressure at QZ" in m for m in msg1):
        failures.append(f"expected low-pressure warnings from QA and QZ, got {msg1}")
    for f in failures:
        print("FAILED:", f)
    print(f"{0 if failures else 1} passed, {len(failures) and 1} failed")
    sys.exit(1 if failures else 0)
