#!/usr/bin/env python3
"""Memory of long runs: a thermal RC transient of 10^6 and 10^7 fixed steps
(peak memory must not grow with the steps: rows go to the file as they are
accepted), and a sweep of many .op points (the parent's peak memory and its
open files must not grow with the points).

usage: long_runs.py [--domsim PATH] [--steps 1e6,1e7] [--points 10000] [--work DIR]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from domsim_run import default_domsim

RC = """* heat flow into a thermal RC
H1 H 0 t VALUE=10
C1 CTH t C_TH=1e-3 T0=293
R1 RTH t amb K=2
T1 T amb 0 VALUE=293
.print tran t
"""


def peak_kib(cmd, cwd):
    """Runs cmd under /usr/bin/time; its exit status, wall time and peak resident KiB."""
    stats = os.path.join(cwd, "time.txt")
    start = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", stats] + cmd, cwd=cwd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    with open(stats) as f:
        kib = int(f.read().split()[-1])
    return done.returncode, wall, kib


def transient(domsim, work, steps):
    folder = os.path.join(work, f"tran_{steps:g}")
    os.makedirs(folder, exist_ok=True)
    tstep = 1e-6
    net = os.path.join(folder, "rc.net")
    with open(net, "w") as f:
        f.write(RC + f".tran {tstep:g} {tstep * steps:g} {tstep:g}\n")
    status, wall, kib = peak_kib([domsim, "-q", "-o", os.path.join(folder, "out"), net], folder)
    size = os.path.getsize(os.path.join(folder, "out", "tran.csv")) if status == 0 else 0
    print(f"transient {steps:>10.0f} steps | exit {status} | {wall:8.2f} s | peak {kib / 1024:8.1f} MiB"
          f" | tran.csv {size / 2**20:8.1f} MiB")
    return status


def sweep(domsim, work, points):
    """A sweep of `points` .op points; the parent's peak and its open files, sampled as it runs."""
    folder = os.path.join(work, "sweep")
    os.makedirs(folder, exist_ok=True)
    net = os.path.join(folder, "rc.net")
    values = " ".join(str(1 + k) for k in range(points))
    with open(net, "w") as f:
        f.write(RC.replace(".print tran t\n", ".print op t\n") + f".step R1.K list {values}\n.op\n")
    proc = subprocess.Popen([domsim, "-q", "-j", "2", "-o", os.path.join(folder, "out"), net],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples = []

    def watch():
        while proc.poll() is None:
            try:
                with open(f"/proc/{proc.pid}/status") as f:
                    rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS:"))
                files = len(os.listdir(f"/proc/{proc.pid}/fd"))
                samples.append((rss, files))
            except (OSError, StopIteration):
                pass
            time.sleep(0.2)

    watcher = threading.Thread(target=watch)
    start = time.monotonic()
    watcher.start()
    status = proc.wait()
    watcher.join()
    wall = time.monotonic() - start
    if not samples:
        print(f"sweep {points} points | exit {status} | no samples")
        return status
    quarter = max(1, len(samples) // 4)
    first, last = samples[:quarter], samples[-quarter:]
    print(f"sweep {points:>10d} points | exit {status} | {wall:8.2f} s | parent RSS first quarter max"
          f" {max(s[0] for s in first) / 1024:6.1f} MiB, last quarter max {max(s[0] for s in last) / 1024:6.1f} MiB"
          f" | open files {max(s[1] for s in first)} -> {max(s[1] for s in last)}")
    return status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--domsim", default=default_domsim())
    parser.add_argument("--steps", default="1e6,1e7", help="comma-separated step counts of the transients")
    parser.add_argument("--points", type=int, default=10000, help="points of the sweep (0: no sweep)")
    parser.add_argument("--work", help="folder for the runs (default: a temporary one, removed)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        work = args.work or tmp
        status = 0
        for steps in args.steps.split(","):
            if steps:
                status |= transient(os.path.abspath(args.domsim), work, int(float(steps)))
        if args.points > 0:
            status |= sweep(os.path.abspath(args.domsim), work, args.points)
    return 1 if status else 0


if __name__ == "__main__":
    sys.exit(main())
