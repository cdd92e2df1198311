#!/usr/bin/env python3
"""The docs run as printed: every code block of docs/*.md and README.md that
a marker calls runnable is run, and every figure the text quotes beside a
check is compared with what the program gives.

    python3 tests/docs/docs_commands.py --build build [DOC.md ...]

Markers are HTML comments, which a reader of the rendered page does not see,
on the line before a fenced block or anywhere in the text:

    <!-- run -->              the block is shell commands, run with bash -e
    <!-- run: skip REASON --> the block cannot run here: said, with the reason
    <!-- file: NAME -->       the block is written to NAME
    <!-- netlist: NAME -->    the block is written to NAME and run by domsim
                              (-o out/STEM), which must end with status 0 and
                              without a warning
    <!-- output -->           each line of the block (but "...") is a line the
                              last run block printed
    <!-- same as: PATH -->    the block is the text of PATH (numbers to the
                              digits shown)
    <!-- check: EXPR -->      a Python expression over the results, true when
                              the figures quoted beside it are the program's
                              (near(), at(), column(), ... below)

Each document runs in a folder of its own, in order, with build/, examples/
and docs/ linked to the tree's: a command runs there as printed from the
top of the tree, and its results go to out/ of that folder.
"""

import argparse
import bisect
import cmath
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MARK = re.compile(r"<!--\s*(run|file|netlist|output|same as|check)\s*(?::\s*(.*?))?\s*-->", re.S)
NUMBER = re.compile(r"^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")


# --- what the checks may call -------------------------------------------------


def number(text):
    """A CSV cell: its number, or its text (a sweep's point and outcome)."""
    try:
        return float(text)
    except ValueError:
        return text


class Results:
    """The helpers of the check expressions, over one document's folder."""

    def __init__(self, work):
        self.work = work
        self.said = []  # the values compared, for the report of a failed check
        self.tables = {}

    def table(self, path):
        """A CSV result: its header and rows, read once per check."""
        if path not in self.tables:
            with open(os.path.join(self.work, path)) as f:
                header = f.readline().strip().split(",")
                rows = [[number(v) for v in line.strip().split(",")] for line in f if line.strip()]
            self.tables[path] = (header, rows)
        return self.tables[path]

    def column(self, path, name):
        header, rows = self.table(path)
        i = header.index(name)
        return [r[i] for r in rows]

    def at(self, path, name, x, complex_value=False):
        """A column's value at x of the first column, linear between rows;
        complex_value: ITEM.re and ITEM.im as one complex number."""
        xs = self.column(path, self.table(path)[0][0])
        if complex_value:
            return complex(self.at(path, name + ".re", x), self.at(path, name + ".im", x))
        ys = self.column(path, name)
        i = min(max(bisect.bisect_left(xs, x), 1), len(xs) - 1)
        if xs[i] == xs[i - 1]:
            return ys[i]
        return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1])

    def largest_difference(self, path_a, path_b, name):
        """The largest difference of a column of two runs at the first run's
        points, the second linearly interpolated."""
        xs = self.column(path_a, self.table(path_a)[0][0])
        return max(abs(y - self.at(path_b, name, x)) for x, y in zip(xs, self.column(path_a, name)))

    def events(self, path, name, above):
        """The largest value of each stretch where a column stays above `above`."""
        found, current = [], None
        for v in self.column(path, name):
            if v > above:
                current = v if current is None else max(current, v)
            elif current is not None:
                found.append(current)
                current = None
        return found + ([current] if current is not None else [])

    def near(self, actual, quoted, tolerance=None):
        """actual is the quoted figure (a text, "4.68") to its last digit, or
        within `tolerance` (relative, when given)."""
        q = float(quoted)
        if tolerance is None:
            digits = quoted.lower().split("e")[0]
            decimals = len(digits.split(".")[1]) if "." in digits else 0
            scale = 10 ** int(quoted.lower().split("e")[1]) if "e" in quoted.lower() else 1
            bound = 0.5 * 10 ** -decimals * scale * 1.0001
        else:
            bound = tolerance * abs(q)
        self.said.append(f"{actual:.6g} against {quoted}")
        return abs(actual - q) <= bound

    def names(self):
        return {"near": self.near, "at": self.at, "column": self.column, "events": self.events,
                "largest_difference": self.largest_difference, "db": lambda z: 20 * math.log10(abs(z)),
                "deg": lambda z: math.degrees(cmath.phase(z)), "abs": abs, "max": max, "min": min, "all": all, "zip": zip,
                "len": len,
                "math": math}


# --- the documents ------------------------------------------------------------


def blocks(text):
    """The markers of a document in order: (line, kind, argument, block)
    where block is the fenced block after the marker (None for a check)."""
    lines = text.splitlines()
    found = []
    for m in MARK.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        kind, argument = m.group(1), (m.group(2) or "").strip()
        block = None
        if kind != "check":
            k = text.count("\n", 0, m.end()) + 1  # the line after the marker
            while k < len(lines) and MARK.fullmatch(lines[k].strip()):
                k += 1  # markers of the same block, one above the other
            if k < len(lines) and lines[k].startswith("```"):
                end = next(j for j in range(k + 1, len(lines)) if lines[j].startswith("```"))
                block = "\n".join(lines[k + 1:end]) + "\n"
            else:
                raise SystemExit(f"docs_commands: line {line}: a {kind} marker without a fenced block after it")
        found.append((line, kind, argument, block))
    return found


def same_text(expected, actual):
    """Lines alike, numbers to the digits shown."""
    exp, act = expected.strip().splitlines(), actual.strip().splitlines()
    if len(exp) != len(act):
        return False
    for e, a in zip(exp, act):
        ew, aw = re.split(r"([,\t ])", e), re.split(r"([,\t ])", a)
        if len(ew) != len(aw):
            return False
        for x, y in zip(ew, aw):
            if NUMBER.match(x) and NUMBER.match(y):
                decimals = len(x.split(".")[1].split("e")[0]) if "." in x else 0
                if abs(float(x) - float(y)) > 0.5001 * 10 ** -decimals:
                    return False
            elif x != y:
                return False
    return True


def run_document(doc, build, work):
    """Runs one document's markers; returns (problems, skips, count)."""
    with open(doc) as f:
        text = f.read()
    for name, target in (("build", os.path.abspath(build)), ("examples", os.path.join(ROOT, "examples")),
                         ("docs", os.path.join(ROOT, "docs"))):
        os.symlink(target, os.path.join(work, name))
    results = Results(work)
    problems, skips, last_output, count = [], [], "", 0
    where = os.path.relpath(doc, ROOT)
    env = dict(os.environ, DOMSIM_THREADS="1")
    for line, kind, argument, block in blocks(text):
        count += 1
        at = f"{where}:{line}"
        if kind == "run" and argument.startswith("skip"):
            skips.append(f"{at}: skipped: {argument[4:].strip()}")
        elif kind == "run":
            p = subprocess.run(["bash", "-e", "-c", block], cwd=work, env=env, capture_output=True, text=True)
            last_output = p.stdout + p.stderr
            if p.returncode != 0:
                problems.append(f"{at}: the commands ended with status {p.returncode}:\n{block}{last_output}")
        elif kind in ("file", "netlist"):
            path = os.path.join(work, argument)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(block)
            if kind == "netlist":
                out = os.path.join("out", os.path.splitext(os.path.basename(argument))[0])
                p = subprocess.run([os.path.join("build", "host", "domsim"), "-o", out, argument], cwd=work, env=env,
                                   capture_output=True, text=True)
                last_output = p.stderr
                warned = [w for w in p.stderr.splitlines() if "warning" in w]
                if p.returncode != 0 or warned:
                    problems.append(f"{at}: the netlist ended with status {p.returncode}:\n{p.stderr}")
        elif kind == "output":
            # Points finish in any order: a progress count [k/n] is not compared.
            progress = re.compile(r" \[\d+/\d+\]$")
            printed = [progress.sub("", s.strip()) for s in last_output.splitlines()]
            for expected in block.splitlines():
                shown = progress.sub("", expected.strip())
                if shown and shown != "..." and shown not in printed:
                    problems.append(f"{at}: not printed: {expected.strip()}\n(printed:\n{last_output})")
        elif kind == "same as":
            try:
                with open(os.path.join(work, argument)) as f:
                    actual = f.read()
            except OSError as e:
                actual = f"({e})"
            if not same_text(block, actual):
                problems.append(f"{at}: {argument} is not as shown:\n{actual}")
        elif kind == "check":
            results.said, results.tables = [], {}
            try:
                ok = eval(argument, dict(results.names(), __builtins__={}))
            except Exception as e:  # a check that cannot be evaluated fails
                ok, results.said = False, [f"{type(e).__name__}: {e}"]
            if not ok:
                problems.append(f"{at}: check failed: {argument} ({'; '.join(results.said)})")
    return problems, skips, count


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("docs", nargs="*", help="the documents (default: README.md and docs/*.md)")
    args = parser.parse_args()
    docs = args.docs or [os.path.join(ROOT, "README.md")] + sorted(
        os.path.join(ROOT, "docs", d) for d in os.listdir(os.path.join(ROOT, "docs")) if d.endswith(".md"))
    failed, total = 0, 0
    for doc in docs:
        work = tempfile.mkdtemp(prefix="docs-" + os.path.basename(doc)[:-3] + "-")
        problems, skips, count = run_document(doc, args.build, work)
        total += count
        for s in skips:
            print(s)
        for p in problems:
            print("FAILED " + p)
        failed += len(problems)
        if not problems:
            shutil.rmtree(work)
        else:
            print(f"(the folder of {os.path.basename(doc)} is kept: {work})")
    print(f"docs_commands: {total} marked blocks and checks in {len(docs)} documents, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
