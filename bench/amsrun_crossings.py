#!/usr/bin/env python3
"""Comparator crossings per second: amsrun on a long sine run.

A comparator (unit comp, sample period TS) is driven by a 1 kHz sine of
amplitude 1 against a threshold of 0.3 for PERIODS periods, with steps of
50 us and a crossing tolerance of 1 ns. The script writes the test bench,
runs amsrun (recording only the comparator's signals, so the CSV stays
small), checks that every one of the 2 * PERIODS crossings arrived, and
prints the simulated crossings per second of wall time (and of CPU
time, which a machine shared with other work disturbs less). It also runs the
chained pair comparator -> inverter.

    python3 bench/amsrun_crossings.py                     # 100000 periods
    python3 bench/amsrun_crossings.py --periods 1000      # a quick look
    python3 bench/amsrun_crossings.py --amsrun build-runtime/runtime/amsrun
"""

import argparse
import csv
import os
import resource
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

FREQUENCY = 1e3
THRESHOLD = 0.3


def find_amsrun():
    for build in ("build-runtime", "build", "build-release"):
        path = os.path.join(ROOT, build, "runtime", "amsrun")
        if os.access(path, os.X_OK):
            return path
    return None


def bench_text(periods, chained):
    lines = [
        "* comparator crossings benchmark",
        "U1 comp ts=20u",
        "U2 neg ts=20u" if chained else "",
        ".connect U1.val U2.input" if chained else "",
        f".source U1.input sine 0 1 {FREQUENCY:g}",
        f".source U1.thres const {THRESHOLD:g}",
        ".options crosstol=1n",
        f".tran 50u {periods / FREQUENCY:.17g}",
        ".print tran U1.input_attr_above1" + (" U2.val" if chained else ""),
        ".end",
    ]
    return "\n".join(line for line in lines if line) + "\n"


def run(amsrun, periods, chained):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "crossings.tb")
        with open(path, "w") as f:
            f.write(bench_text(periods, chained))
        out = os.path.join(folder, "out")
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        result = subprocess.run([amsrun, "-q", "-o", out, path], capture_output=True, text=True)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        if result.returncode != 0:
            sys.exit(f"amsrun failed ({result.returncode}): {result.stderr}")
        crossings = 0
        previous = None
        rows = 0
        with open(os.path.join(out, "tran.csv")) as f:
            reader = csv.reader(f)
            next(reader)
            for row in reader:
                rows += 1
                above = row[1]
                if previous is not None and above != previous:
                    crossings += 1
                previous = above
        if crossings != 2 * periods:
            sys.exit(f"expected {2 * periods} crossings, found {crossings}")
        return wall, cpu, crossings, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--periods", type=int, default=100000)
    parser.add_argument("--amsrun", default=find_amsrun())
    args = parser.parse_args()
    if not args.amsrun:
        sys.exit("no amsrun found; build it (cmake --build BUILD --target amsrun) or pass --amsrun")
    print(f"amsrun: {args.amsrun}")
    print(f"{'design':<22}{'periods':>10}{'crossings':>11}{'rows':>10}{'wall s':>9}{'cpu s':>8}"
          f"{'crossings/s wall':>18}{'per cpu s':>11}")
    for label, chained in (("comparator", False), ("comparator+inverter", True)):
        wall, cpu, crossings, rows = run(args.amsrun, args.periods, chained)
        print(f"{label:<22}{args.periods:>10}{crossings:>11}{rows:>10}{wall:>9.2f}{cpu:>8.2f}"
              f"{crossings / wall:>18.0f}{crossings / max(cpu, 1e-9):>11.0f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
