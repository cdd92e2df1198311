#!/usr/bin/env python3
"""The figures of docs/img/, made from the examples, and the check that they
are current.

    python3 scripts/docs_figures.py --build build --write    # docs/img/*.png and docs/img/figures.txt
    python3 scripts/docs_figures.py --build build --check    # exit 1 when a figure is stale

Each figure is drawn by domsim --plot from an example (or by a gnuplot
script of docs/img/ from examples' results). docs/img/figures.txt keeps, for
each figure, a digest of what it shows: the gnuplot script that drew it
(its folders replaced by a mark) and a summary of every CSV file the script
reads (rows, and per column the first, last, smallest, largest and mean
value). --check runs the examples again, with a gnuplot that only keeps the
scripts it is given, and compares: the same script, and the same data within
a millionth of each column's range. A PNG is not compared byte for byte:
another gnuplot draws the same data with other bytes. --write draws the
figures with the real gnuplot and writes their digests.
"""

import argparse
import hashlib
import os
import shutil
import stat
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMG = os.path.join(ROOT, "docs", "img")
DIGESTS = os.path.join(IMG, "figures.txt")

# The runs the figures come from: a name, the example and domsim's options.
RUNS = [
    ("electromagnet", "examples/electromagnet.net", ["--plot"]),
    ("cam", "examples/cam.net", ["--plot"]),
    ("cam_sweep", "examples/cam_sweep.net", ["--plot", "-j", "2"]),
    ("suspension", "examples/suspension.net", ["--plot"]),
    ("suspension_position", "examples/suspension_position.net", []),
    ("rc_sweep", "examples/rc_sweep.net", ["--plot", "-j", "2"]),
]

# Each figure: its file in docs/img, and what draws it: the PNG of a run
# ("run", name, png) or a gnuplot script of docs/img run in the work folder
# ("script", file).
FIGURES = [
    ("electromagnet-tran.png", ("run", "electromagnet", "tran.png")),
    ("electromagnet-ac.png", ("run", "electromagnet", "ac.png")),
    ("cam-tran.png", ("run", "cam", "tran.png")),
    ("cam-sweep-tran.png", ("run", "cam_sweep", "sweep-tran.png")),
    ("suspension-tran.png", ("run", "suspension", "tran.png")),
    ("suspension-ac.png", ("run", "suspension", "ac.png")),
    ("suspension-formulations.png", ("script", "suspension-formulations.gp")),
    ("sweep-tran.png", ("run", "rc_sweep", "sweep-tran.png")),
]

MARK = "@WORK@"

# A gnuplot that keeps each script it is given (GNUPLOT_KEEP/NNNN.gp) and
# then, when GNUPLOT_REAL names one, draws it with the real gnuplot.
KEEPER = """#!/bin/sh
n=$(ls "$GNUPLOT_KEEP" | wc -l)
f="$GNUPLOT_KEEP/$(printf %04d "$n").gp"
if [ $# -gt 0 ]; then cat "$@" > "$f"; else cat > "$f"; fi
[ -n "$GNUPLOT_REAL" ] || exit 0
exec "$GNUPLOT_REAL" "$f"
"""


def run_examples(build, work, draw):
    """Runs every run of RUNS in the work folder; returns for each PNG it
    drew (by run and file name) the script that drew it."""
    keep = os.path.join(work, "scripts")
    bin_dir = os.path.join(work, "bin")
    os.makedirs(keep)
    os.makedirs(bin_dir)
    gnuplot = os.path.join(bin_dir, "gnuplot")
    with open(gnuplot, "w") as f:
        f.write(KEEPER)
    os.chmod(gnuplot, os.stat(gnuplot).st_mode | stat.S_IXUSR)
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], GNUPLOT_KEEP=keep,
               GNUPLOT_REAL=(shutil.which("gnuplot") or "") if draw else "", DOMSIM_THREADS="1")
    for name in ("examples", "docs"):
        os.symlink(os.path.join(ROOT, name), os.path.join(work, name))
    domsim = os.path.join(os.path.abspath(build), "host", "domsim")
    scripts = {}
    for name, example, options in RUNS:
        before = set(os.listdir(keep))
        p = subprocess.run([domsim, "-q"] + options + ["-o", os.path.join("out", name), example], cwd=work, env=env,
                           capture_output=True, text=True)
        if p.returncode != 0:
            sys.exit(f"docs_figures: {example} failed (exit status {p.returncode}):\n{p.stderr}")
        for kept in sorted(set(os.listdir(keep)) - before):
            with open(os.path.join(keep, kept)) as f:
                script = f.read()
            for line in script.splitlines():
                if line.startswith("set output "):
                    png = os.path.basename(line[len("set output "):].strip().strip("'"))
                    scripts[(name, png)] = script
    return scripts


def csv_summary(path):
    """A CSV file's rows and, per column, its first, last, smallest, largest
    and mean value (the header's names with them)."""
    with open(path) as f:
        header = f.readline().strip().split(",")
        rows = [[float(v) if v else float("nan") for v in line.strip().split(",")] for line in f if line.strip()]
    columns = []
    for i, name in enumerate(header):
        values = [r[i] for r in rows if i < len(r) and r[i] == r[i]]
        if not values:
            columns.append((name, []))
            continue
        columns.append((name, [values[0], values[-1], min(values), max(values), sum(values) / len(values)]))
    return len(rows), columns


def read_files(script, work):
    """The files a gnuplot script reads: its quoted names that are CSV files."""
    files = []
    for part in script.split("'")[1::2]:
        if part.endswith(".csv") and part not in files:
            files.append(part)
    return files


def digest(figure, script, work):
    """The lines of figures.txt for one figure."""
    text = script.replace(os.path.realpath(work) + "/", MARK + "/").replace(work + "/", MARK + "/")
    lines = [f"figure {figure} script {hashlib.sha256(text.encode()).hexdigest()[:16]}"]
    for csv in read_files(text, work):
        path = csv.replace(MARK, work) if csv.startswith(MARK) else os.path.join(work, csv)
        rows, columns = csv_summary(path)
        lines.append(f"  data {csv.replace(MARK + '/', '')} rows {rows}")
        for name, values in columns:
            lines.append(f"    {name} " + " ".join(f"{v:.9g}" for v in values))
    return lines


def figure_scripts(scripts, work):
    """The script of every figure, by its file in docs/img."""
    found = {}
    for figure, (kind, *what) in FIGURES:
        if kind == "run":
            script = scripts.get(tuple(what))
            if script is None:
                sys.exit(f"docs_figures: the run {what[0]} drew no {what[1]}")
        else:
            with open(os.path.join(IMG, what[0])) as f:
                script = f.read()
        found[figure] = script
    return found


def parse_digests(lines):
    """figures.txt as {figure: (script hash, {csv: (rows, {column: values})})}."""
    figures, figure, csv = {}, None, None
    for line in lines:
        words = line.split()
        if not words or line.startswith("#"):
            continue
        if words[0] == "figure":
            figure = words[1]
            figures[figure] = (words[3], {})
        elif words[0] == "data":
            csv = words[1]
            figures[figure][1][csv] = (int(words[3]), {})
        else:
            figures[figure][1][csv][1][words[0]] = [float(v) for v in words[1:]]
    return figures


def compare(recorded, fresh):
    """The differences between two digests, as lines a reader acts on."""
    problems = []
    for figure in sorted(set(recorded) | set(fresh)):
        if figure not in fresh or figure not in recorded:
            problems.append(f"{figure}: {'no longer made' if figure not in fresh else 'new, not recorded'}")
            continue
        (hash_a, data_a), (hash_b, data_b) = recorded[figure], fresh[figure]
        if hash_a != hash_b:
            problems.append(f"{figure}: drawn by another gnuplot script (the plot's code or options changed)")
        for csv in sorted(set(data_a) | set(data_b)):
            if csv not in data_a or csv not in data_b:
                problems.append(f"{figure}: reads {csv} {'no longer' if csv not in data_b else 'now'}")
                continue
            (rows_a, cols_a), (rows_b, cols_b) = data_a[csv], data_b[csv]
            if rows_a != rows_b:
                problems.append(f"{figure}: {csv} has {rows_b} rows, the figure {rows_a}")
            for column in sorted(set(cols_a) | set(cols_b)):
                a, b = cols_a.get(column), cols_b.get(column)
                if a is None or b is None or len(a) != len(b):
                    problems.append(f"{figure}: {csv} column {column} differs")
                    continue
                scale = max([abs(v) for v in a + b] + [1e-300])
                for what, x, y in zip(("first", "last", "smallest", "largest", "mean"), a, b):
                    if abs(x - y) > 1e-6 * scale:
                        problems.append(f"{figure}: {csv} {column}: {what} value {y:.9g}, the figure's {x:.9g}")
                        break
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder (default build)")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--write", action="store_true", help="draw the figures into docs/img and record them")
    mode.add_argument("--check", action="store_true", help="exit 1 when a figure is not what the examples give")
    args = parser.parse_args()
    if args.write and not shutil.which("gnuplot"):
        sys.exit("docs_figures: --write needs gnuplot")
    with tempfile.TemporaryDirectory(prefix="docs-figures-") as work:
        scripts = run_examples(args.build, work, args.write)
        figures = figure_scripts(scripts, work)
        lines = ["# The figures of docs/img and what each shows: written by scripts/docs_figures.py --write",
                 "# (cmake --build build --target docs_figures); checked by its --check."]
        for figure, script in figures.items():
            lines += digest(figure, script, work)
        if args.check:
            with open(DIGESTS) as f:
                problems = compare(parse_digests(f.read().splitlines()), parse_digests(lines))
            for p in problems:
                print("stale: " + p)
            if problems:
                print("docs_figures: draw the figures again: cmake --build BUILD --target docs_figures")
                return 1
            print(f"docs_figures: the {len(figures)} figures of docs/img show what the examples give")
            return 0
        os.makedirs(os.path.join(work, "docs-img"), exist_ok=True)
        for figure, (kind, *what) in FIGURES:
            if kind == "run":
                shutil.copyfile(os.path.join(work, "out", what[0], what[1]), os.path.join(IMG, figure))
            else:
                subprocess.run(["gnuplot", os.path.join(IMG, what[0])], cwd=work, check=True)
        with open(DIGESTS, "w") as f:
            f.write("\n".join(lines) + "\n")
        print(f"docs_figures: {len(figures)} figures written to {IMG}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
