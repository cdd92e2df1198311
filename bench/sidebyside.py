"""Running domsim and ngspice side by side: alternating timed runs, the
fastest and the median of each, peak memory, the electrical analogues of the
networks for ngspice, ngspice's results read back and compared with
domsim's, and the table the benchmarks print. domsim's own netlists and
results are those of tests/support/domsim_run.py.

The machine these run on may be shared: each simulator runs several times,
the two alternating, so that a burst of other work slows both alike; the
fastest run is the cost of the work itself, the median what a user waits.
"""

import os
import re
import shutil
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


def recorded_nodes(n):
    """The nodes both simulators record: the first, a few near it, the middle, the last."""
    picks = {1, 2, 3, 10, n // 2, n}
    return sorted(k for k in picks if 1 <= k <= n)


def write_ladder_analogue(f, n, r, c):
    """The electrical analogue of domsim_run.write_ladder (temperature as
    voltage, heat flow as current, K as ohms, C_TH as farads)."""
    for k in range(1, n + 1):
        f.write(f"R{k} n{k} n{k + 1} {r:g}\n")
        f.write(f"C{k} n{k} 0 {c:g} IC=0\n")
    f.write(f"CEND n{n + 1} 0 {c:g} IC=0\n")
    f.write(f"REND n{n + 1} 0 {r:g}\n")


def write_chain_analogue(f, n, mass, spring, damping):
    """The electrical analogue of domsim_run.write_mass_chain (force as
    current, velocity as voltage): a capacitor of M farads to ground per
    mass, an inductor of 1/C henries and a resistor of 1/DAMPING ohms per
    spring and damper."""
    for k in range(1, n + 1):
        nxt = f"m{k + 1}" if k < n else "0"
        f.write(f"C{k} m{k} 0 {mass:g} IC=0\n")
        f.write(f"L{k} m{k} {nxt} {1.0 / spring:g} IC=0\n")
        f.write(f"R{k} m{k} {nxt} {1.0 / damping:g}\n")


def write_ngspice_run(f, raw, vectors):
    """The end of an ngspice netlist: run, and write the vectors (a text of
    names) to the raw file. Written from a control block: the raw file of the
    command-line option is unreliable with interpolated output."""
    f.write(f".control\nrun\nwrite {raw} {vectors}\nquit\n.endc\n.end\n")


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


def paired_values(analysis, table, raw, names):
    """(domsim's value, ngspice's value) of each recorded name at each point:
    every frequency of an AC sweep, the operating point, and in a transient
    ngspice's own time points. ngspice chooses its own first steps, so its
    time points are not domsim's: domsim's record is interpolated there by a
    cubic through the four nearest points."""
    pairs = []
    if analysis == "tran":
        times = table.column(table.header[0])
        for name in names:
            column = table.column(name)
            for t, v in zip(raw["time"], ngspice_vector(raw, name)):
                if 0.0 < t <= times[-1]:
                    pairs.append((interpolate(times, column, t), v))
    elif analysis == "ac":
        for i, row in enumerate(table.rows):
            for name in names:
                pairs.append((table.complex(row, name), ngspice_vector(raw, name)[i]))
    else:
        for name in names:
            pairs.append((table.rows[0][table.index(name)], ngspice_vector(raw, name)[0]))
    return pairs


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


def finish(rows, tolerance, work, keep):
    """Names the cases that failed or whose results differ by more than
    tolerance; removes the work folder when all passed, unless it is to be
    kept. Returns the exit status."""
    failed = [r for r in rows if r.error or (r.diff is not None and r.diff > tolerance)]
    for r in failed:
        why = r.error or f"difference {r.diff:.3e} above {tolerance:g}"
        print(f"FAILED {r.label} N={r.n}: {why}")
    if not keep and not failed:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0
