"""Running domsim and ngspice side by side: alternating timed runs, the
fastest and the median of each, peak memory, the results files read back
and compared, and the table the benchmarks print.

The machine these run on may be shared: each simulator runs several times,
the two alternating, so that a burst of other work slows both alike; the
fastest run is the cost of the work itself, the median what a user waits.
"""

import os
import re
import statistics
import struct
import subprocess
import time


def run(cmd, cwd):
    """Runs a command; returns (wall seconds, peak resident memory in MiB, exit status, stderr).

    The peak memory comes from GNU time, which starts the command from its own
    small process: a child of this script would also count the interpreter's
    memory it was forked from.
    """
    stats = os.path.join(cwd, "time.txt")
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", stats] + cmd, cwd=cwd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    try:
        with open(stats) as f:
            peak_kib = float(f.read().split()[-1])
    except (OSError, ValueError, IndexError):
        peak_kib = float("nan")
    return wall, peak_kib / 1024.0, proc.returncode, proc.stderr.decode(errors="replace")


# domsim's summary of a transient on standard error (without -q): the time
# spent in the transient itself, set-up and operating point excluded.
TRAN_STATISTICS = re.compile(r"domsim: tran: .*?, ([0-9.]+) s \(")


class Timing:
    """Wall times and the peak memory of several runs of one command."""

    def __init__(self):
        self.walls = []
        self.mem = 0.0
        self.loops = []  # domsim's own transient seconds, when it printed them

    def add(self, wall, mem, err=""):
        self.walls.append(wall)
        self.mem = max(self.mem, mem)
        loop = TRAN_STATISTICS.search(err)
        if loop:
            self.loops.append(float(loop.group(1)))

    @property
    def fastest(self):
        return min(self.walls)

    @property
    def median(self):
        return statistics.median(self.walls)


def alternate(commands, cwd, repeats):
    """Runs each of `commands` (a list of argument lists) `repeats` times,
    alternating them; returns a list of Timing, or raises RuntimeError with
    the first failure."""
    timings = [Timing() for _ in commands]
    for r in range(repeats):
        order = range(len(commands)) if r % 2 == 0 else reversed(range(len(commands)))
        for i in order:
            wall, mem, rc, err = run(commands[i], cwd)
            if rc != 0:
                raise RuntimeError(f"{os.path.basename(commands[i][0])} exit {rc}: {err.strip()[:300]}")
            timings[i].add(wall, mem, err)
    return timings


def read_csv(path):
    with open(path) as f:
        header = f.readline().strip().split(",")
        rows = [[float(v) for v in line.split(",")] for line in f if line.strip()]
    return header, rows


def read_raw(path):
    """Reads an ngspice binary raw file: {vector name: list of values (complex for AC)}."""
    with open(path, "rb") as f:
        data = f.read()
    marker = b"Binary:\n"
    at = data.index(marker)
    header = data[:at].decode(errors="replace").splitlines()
    body = data[at + len(marker):]
    nvars = npoints = 0
    complex_data = False
    names = []
    reading_vars = False
    for line in header:
        if line.startswith("No. Variables:"):
            nvars = int(line.split(":")[1])
        elif line.startswith("No. Points:"):
            npoints = int(line.split(":")[1])
        elif line.startswith("Flags:"):
            complex_data = "complex" in line
        elif line.startswith("Variables:"):
            reading_vars = True
        elif reading_vars and line.startswith("\t"):
            parts = line.split()
            names.append(parts[1].lower())
    width = 2 if complex_data else 1
    values = struct.unpack(f"<{npoints * nvars * width}d", body[: 8 * npoints * nvars * width])
    out = {name: [] for name in names}
    for p in range(npoints):
        for v, name in enumerate(names):
            i = (p * nvars + v) * width
            out[name].append(complex(values[i], values[i + 1]) if complex_data else values[i])
    return out


def ngspice_vector(raw, node):
    for key in (f"v({node})", node):
        if key in raw:
            return raw[key]
    raise KeyError(f"{node} not in the ngspice results ({', '.join(raw)})")


def interpolate(times, values, t):
    """Value at t of the cubic through the four points of (times, values) around t."""
    lo, hi = 0, len(times) - 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if times[mid] <= t:
            lo = mid
        else:
            hi = mid
    i = min(max(lo - 1, 0), max(len(times) - 4, 0))
    xs, ys = times[i:i + 4], values[i:i + 4]
    total = 0.0
    for a in range(len(xs)):
        w = 1.0
        for b in range(len(xs)):
            if a != b:
                w *= (t - xs[b]) / (xs[a] - xs[b])
        total += w * ys[a]
    return total


def largest_relative_difference(pairs):
    """Largest |a - b| over the recorded values, relative to the largest |b|."""
    scale = max((abs(b) for _, b in pairs), default=0.0)
    if scale == 0.0:
        return 0.0
    return max(abs(a - b) for a, b in pairs) / scale


class Row:
    """One line of a comparison table."""

    def __init__(self, label, n):
        self.label = label
        self.n = n
        self.dom = None  # Timing
        self.ng = None
        self.diff = None
        self.error = None


def fmt_ratio(a, b):
    return f"{a / b:5.2f}" if b else "  -  "


def print_table(rows, out):
    out.write(f"{'case':<8} {'N':>7} | {'domsim fastest':>14} {'median':>7} {'MiB':>7} |"
              f" {'ngspice fastest':>15} {'median':>7} {'MiB':>7} |"
              f" {'ratio fastest':>13} {'median':>6} {'mem':>5} | {'max rel diff':>12}\n")
    for r in rows:
        if r.error:
            out.write(f"{r.label:<8} {r.n:>7} | error: {r.error}\n")
            continue
        d = r.dom
        line = f"{r.label:<8} {r.n:>7} | {d.fastest:14.3f} {d.median:7.3f} {d.mem:7.1f} |"
        if r.ng:
            g = r.ng
            line += (f" {g.fastest:15.3f} {g.median:7.3f} {g.mem:7.1f} |"
                     f" {fmt_ratio(d.fastest, g.fastest):>13} {fmt_ratio(d.median, g.median):>6}"
                     f" {fmt_ratio(d.mem, g.mem):>5} | {r.diff:12.3e}")
        else:
            line += f" {'-':>15} {'-':>7} {'-':>7} | {'-':>13} {'-':>6} {'-':>5} | {'-':>12}"
        out.write(line + "\n")
    out.flush()
