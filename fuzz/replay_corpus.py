#!/usr/bin/env python3
"""Runs every input of a fuzz corpus through the whole simulator.

The fuzz target only reads netlists; this runs each one with domsim (best a
build with the sanitizers) as a user would: the input is split into main.net
and the files it may include ("%%file" lines, as the fuzz target does), run
with a time limit, and sorted into what is fine (exit 0 with finite results,
or exit 1/2 with a message) and what is a fault: a crash or a sanitizer
report, exit 0 with a non-finite value in a CSV, a failure without a
message, or a run that does not end in time (listed apart: a long but sound
run is not a fault). The inputs of the faults are copied to OUT/<kind>/.

With --amsrun the program is amsrun and the corpus one of test benches: each
input is run as bench.tb, its units (comp, neg) loaded from the folders
amsrun was built with. --budget stops starting new inputs after so many
seconds (CI replays what fits in its time).

usage: replay_corpus.py PROGRAM CORPUS_DIR [--amsrun] [--timeout S] [--budget S] [--out DIR] [--jobs N]
"""
import argparse
import concurrent.futures
import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

SEPARATOR = "\n%%file\n"
NAMES = ["main.net", "inc1.net", "inc2.net", "inc3.net"]


def non_finite_csv(folder):
    for base, _, files in os.walk(folder):
        for name in files:
            if not name.endswith(".csv"):
                continue
            with open(os.path.join(base, name), newline="", errors="replace") as f:
                for row in csv.reader(f):
                    for cell in row[1:] if row else []:
                        try:
                            if not math.isfinite(float(cell)):
                                return os.path.join(base, name)
                        except ValueError:
                            pass
    return None


def write_inputs(work, data, bench):
    """The files of one input: bench.tb, or main.net and its includes."""
    if bench:
        with open(os.path.join(work, "bench.tb"), "w", encoding="latin-1") as f:
            f.write(data)
        return os.path.join(work, "bench.tb")
    parts = data.split(SEPARATOR, len(NAMES) - 1)
    for name, text in zip(NAMES, parts + [""] * (len(NAMES) - len(parts))):
        with open(os.path.join(work, name), "w", encoding="latin-1") as f:
            f.write(text)
    return os.path.join(work, "main.net")


def replay(program, path, timeout, bench=False, deadline=None):
    if deadline is not None and time.monotonic() > deadline:
        return "not replayed", ""
    with open(path, "rb") as f:
        data = f.read().decode("latin-1")
    with tempfile.TemporaryDirectory(prefix="replay-") as work:
        main_file = write_inputs(work, data, bench)
        out = os.path.join(work, "out")
        env = dict(os.environ, DOMSIM_THREADS="1", ASAN_OPTIONS="detect_leaks=1:abort_on_error=0")
        try:
            run = subprocess.run([program, "-q", "-o", out, main_file], cwd=work, env=env,
                                 capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return "slow", ""
        err = run.stderr.decode("latin-1")
        if run.returncode < 0 or run.returncode > 2 or "Sanitizer" in err or "runtime error" in err:
            return "crash", err[-2000:]
        if run.returncode == 0:
            bad = non_finite_csv(out)
            return ("non-finite", bad) if bad else ("ok", "")
        if "error" not in err:
            return "silent-failure", err[-2000:]
        return "refused", ""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", help="domsim, or amsrun with --amsrun")
    parser.add_argument("corpus")
    parser.add_argument("--amsrun", action="store_true", help="the corpus holds test benches for amsrun")
    parser.add_argument("--timeout", type=float, default=20.0)
    parser.add_argument("--budget", type=float, default=None, help="seconds after which no new input starts")
    parser.add_argument("--out", default="replay-findings")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    # A command-line mistake is not a finding: exit 2 with a message.
    if not os.path.isdir(args.corpus):
        print(f"replay_corpus: no corpus folder {args.corpus}", file=sys.stderr)
        return 2
    if not os.access(args.program, os.X_OK):
        print(f"replay_corpus: {args.program} is not a program to run", file=sys.stderr)
        return 2
    deadline = None if args.budget is None else time.monotonic() + args.budget
    inputs = sorted(os.path.join(args.corpus, n) for n in os.listdir(args.corpus)
                    if os.path.isfile(os.path.join(args.corpus, n)))
    counts = {}
    faults = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        outcomes = pool.map(lambda p: replay(args.program, p, args.timeout, args.amsrun, deadline), inputs)
        for path, (kind, detail) in zip(inputs, outcomes):
            counts[kind] = counts.get(kind, 0) + 1
            if kind in ("ok", "refused", "not replayed"):
                continue
            os.makedirs(os.path.join(args.out, kind), exist_ok=True)
            shutil.copy(path, os.path.join(args.out, kind))
            if kind != "slow":
                faults += 1
                print(f"{kind}: {path}\n{detail}", file=sys.stderr)
    summary = ", ".join(f"{k} {v}" for k, v in sorted(counts.items()))
    print(f"replay_corpus: {len(inputs)} inputs: {summary}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
