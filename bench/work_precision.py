#!/usr/bin/env python3
"""Work against precision: domsim and ngspice, each with its own step
control, at reltol 1e-2 ... 1e-6 (--tolerances), on the thermal RC ladder
and on the mechanical chain (N = 1,000 each). For every run: the largest
error against a reference solution, at the run's own time points and
relative to the largest reference value, and the wall time (the fastest of
several runs, the two simulators alternating). Then, for every accuracy
ngspice reached, the fastest domsim run at least as accurate.

The reference is domsim with fixed steps (trapezoidal rule) of TSTOP/20,005
and TSTOP/60,015, extrapolated (9 x_fine - x_coarse) / 8 on the coarse grid;
the difference between the two runs bounds its own error. (With these counts
the end of the chain's force pulse lies halfway through a step of both runs,
where the trapezoidal rule takes its impulse exactly: on a grid point it
loses half a step's impulse, an error of first order that no extrapolation
removes.) Both simulators get
the same absolute tolerance (1e-9 in the unit of the recorded values: domsim's
abstol, ngspice's vntol and abstol); everything else is each one's default.

    python3 bench/work_precision.py [--domsim PATH] [--plot docs/img/work-precision.png]
"""

import argparse
import bisect
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "support"))
import ladder
import mechanical
from domsim_run import default_domsim, read_csv, run_domsim, write_ladder, write_mass_chain
from sidebyside import (alternate, interpolate, ngspice_vector, read_raw, recorded_nodes, write_chain_analogue,
                        write_ladder_analogue, write_ngspice_run)

TOLERANCES = [1e-2, 1e-3, 1e-4, 1e-5, 1e-6]
ABSTOL = 1e-9
REFERENCE_STEPS = 20005
REFINEMENT = 3
DOMSIM_OPTIONS = ""  # more .options for domsim's runs (--domsim-options)


class Network:
    """What a work-precision run needs of a network."""

    def __init__(self, name, n, tstop, prefix, kinks):
        self.name, self.n, self.tstop, self.prefix, self.kinks = name, n, tstop, prefix, kinks

    def nodes(self):
        return recorded_nodes(self.n)


LADDER = Network("RC ladder", 1000, 10e-3, "n", [])
CHAIN = Network("mechanical chain", 1000, mechanical.TSTOP, "m", [mechanical.PULSE])


def ladder_domsim(path, net, reltol, fixed_steps=None):
    with open(path, "w") as f:
        f.write(f"* thermal RC ladder, {net.n} sections\n")
        f.write("HIN H 0 n1 VALUE=1\n")
        write_ladder(f, net.n, ladder.R_SECTION, ladder.C_SECTION)
        write_domsim_tran(f, net, reltol, fixed_steps)


def ladder_ngspice(path, raw, net, reltol):
    with open(path, "w") as f:
        f.write(f"* electrical analogue of the thermal RC ladder, {net.n} sections\n")
        f.write("IIN 0 n1 DC 1\n")
        write_ladder_analogue(f, net.n, ladder.R_SECTION, ladder.C_SECTION)
        write_ngspice_tran(f, raw, net, reltol)


def chain_domsim(path, net, reltol, fixed_steps=None):
    with open(path, "w") as f:
        f.write(f"* mechanical chain, {net.n} masses\n")
        write_mass_chain(f, net.n, drive=mechanical.PULSE_DRIVE, mass=mechanical.MASS, spring=mechanical.SPRING,
                         damping=mechanical.DAMPING)
        write_domsim_tran(f, net, reltol, fixed_steps)


def chain_ngspice(path, raw, net, reltol):
    with open(path, "w") as f:
        f.write(f"* electrical analogue of the mechanical chain, {net.n} masses\n")
        f.write(f"IF 0 m1 PULSE(0 1 0 1n 1n {mechanical.PULSE:g} 1)\n")
        write_chain_analogue(f, net.n, mechanical.MASS, mechanical.SPRING, mechanical.DAMPING)
        write_ngspice_tran(f, raw, net, reltol)


def write_domsim_tran(f, net, reltol, fixed_steps):
    items = " ".join(f"{net.prefix}{k}" for k in net.nodes())
    if fixed_steps:
        f.write(".options fixedstep=1 method=trap\n")
        f.write(f".tran {net.tstop / fixed_steps:.17g} {net.tstop:.17g}\n")
    else:
        f.write(f".options reltol={reltol:g} abstol={ABSTOL:g} {DOMSIM_OPTIONS}".rstrip() + "\n")
        f.write(f".tran {net.tstop / 50:.17g} {net.tstop:.17g}\n")
    f.write(f".print tran {items}\n.end\n")


def write_ngspice_tran(f, raw, net, reltol):
    names = " ".join(f"v({net.prefix}{k})" for k in net.nodes())
    f.write(f".save {names}\n")
    f.write(f".options reltol={reltol:g} vntol={ABSTOL:g} abstol={ABSTOL:g}\n")
    f.write(f".tran {net.tstop / 50:.17g} {net.tstop:.17g} uic\n")
    write_ngspice_run(f, raw, names)


WRITERS = {"RC ladder": (ladder_domsim, ladder_ngspice), "mechanical chain": (chain_domsim, chain_ngspice)}


def columns(table, net):
    return table.column(table.header[0]), {k: table.column(f"{net.prefix}{k}") for k in net.nodes()}


def piecewise(times, values, kinks, t):
    """The cubic through the four points around t, taken within the smooth
    piece of the record between the kinks of the drive that t lies in."""
    lo, hi = 0, len(times)
    for kink in kinks:
        slack = 1e-12 * max(kink, 1e-300)
        at = bisect.bisect_left(times, kink - slack)
        on = at < len(times) and times[at] <= kink + slack  # a point at the kink belongs to both pieces
        if t >= kink - slack:
            lo = max(lo, at)
        else:
            hi = min(hi, at + 1 if on else at)
    i = bisect.bisect_right(times, t, lo, hi) - 1
    i0 = min(max(i - 1, lo), max(hi - 4, lo))
    return interpolate(times[i0:i0 + 4], values[i0:i0 + 4], t)


class Reference:
    """The extrapolated reference, interpolated within the smooth pieces between the kinks of the drive."""

    def __init__(self, times, values, kinks, spread):
        self.times, self.values, self.kinks, self.spread = times, values, kinks, spread
        self.scale = max(abs(v) for col in values.values() for v in col)

    def error(self, times, cols):
        worst = 0.0
        for k, col in cols.items():
            for t, v in zip(times, col):
                if t > 0:
                    worst = max(worst, abs(v - piecewise(self.times, self.values[k], self.kinks, t)))
        return worst / self.scale


def reference(domsim, net, folder):
    writer = WRITERS[net.name][0]
    runs = []
    for steps in (REFERENCE_STEPS, REFINEMENT * REFERENCE_STEPS):
        path = os.path.join(folder, f"ref{steps}.net")
        writer(path, net, None, steps)
        out = os.path.join(folder, f"ref{steps}")
        run = run_domsim(domsim, path, out, quiet=True)
        sys.stderr.write(run.stderr)
        if run.status != 0:
            sys.exit(f"work_precision: the reference run {path} failed (exit {run.status})")
        runs.append(columns(run.table("tran.csv"), net))
    (tc, coarse), (tf, fine) = runs
    values, spread, scale = {}, 0.0, 0.0
    for k in net.nodes():
        fine_on_coarse = [piecewise(tf, fine[k], net.kinks, t) for t in tc]
        r2 = REFINEMENT * REFINEMENT
        values[k] = [(r2 * a - b) / (r2 - 1) for a, b in zip(fine_on_coarse, coarse[k])]
        spread = max([spread] + [abs(a - b) for a, b in zip(fine_on_coarse, coarse[k])])
        scale = max([scale] + [abs(v) for v in values[k]])
    return Reference(tc, values, net.kinks, spread / scale)


def measure(domsim, net, work, repeats, out):
    folder = os.path.join(work, net.name.replace(" ", "-"))
    os.makedirs(folder, exist_ok=True)
    sys.stderr.write(f"work_precision: {net.name}: reference\n")
    ref = reference(domsim, net, folder)
    dwriter, nwriter = WRITERS[net.name]
    rows = []
    for tol in TOLERANCES:
        sys.stderr.write(f"work_precision: {net.name}: reltol {tol:g}\n")
        dnet = os.path.join(folder, f"d{tol:g}.net")
        snet = os.path.join(folder, f"s{tol:g}.cir")
        raw = os.path.join(folder, f"s{tol:g}.raw")
        dout = os.path.join(folder, f"d{tol:g}")
        dwriter(dnet, net, tol)
        nwriter(snet, raw, net, tol)
        dt, nt = alternate([[domsim, "-q", "-o", dout, dnet], ["ngspice", "-b", snet]], folder, repeats)
        dtimes, dcols = columns(read_csv(os.path.join(dout, "tran.csv")), net)
        ng = read_raw(raw)
        ncols = {k: ngspice_vector(ng, f"{net.prefix}{k}") for k in net.nodes()}
        rows.append((tol, ref.error(dtimes, dcols), dt.fastest, len(dtimes) - 1,
                     ref.error(ng["time"], ncols), nt.fastest, len(ng["time"]) - 1))
    out.write(f"\n{net.name}, N = {net.n}, TSTOP = {net.tstop:g} s; reference spread {ref.spread:.1e}\n")
    out.write(f"{'reltol':>7} | {'domsim error':>12} {'time s':>7} {'points':>6} |"
              f" {'ngspice error':>13} {'time s':>7} {'points':>6}\n")
    for tol, de, dtm, dp, ne, ntm, npnt in rows:
        out.write(f"{tol:7.0e} | {de:12.2e} {dtm:7.3f} {dp:6d} | {ne:13.2e} {ntm:7.3f} {npnt:6d}\n")
    write_equal_accuracy(rows, out)
    out.flush()
    return rows


def time_on_curve(runs, error):
    """The time domsim needs for `error` on its curve: the runs that no
    faster run beats in accuracy, joined by straight lines in log-log, read
    at `error`. A run at least as accurate as the fastest one is its time
    (no extrapolation beyond the runs); None when no run is that accurate."""
    front = []
    for tm, e in sorted(runs):
        if not front or e < front[-1][1]:
            front.append((tm, e))
    if not front or error < front[-1][1]:
        return None
    if error >= front[0][1]:
        return front[0][0]
    for (t1, e1), (t2, e2) in zip(front, front[1:]):
        if e2 <= error <= e1:
            return t1 * (t2 / t1) ** (math.log(error / e1) / math.log(e2 / e1))
    return None


def write_equal_accuracy(rows, out):
    """For every accuracy ngspice reached: the fastest domsim run of the table
    that is at least as accurate, and the ratio of the two times (no
    interpolation between runs); then domsim's time for that accuracy on its
    curve, interpolated between its runs."""
    out.write(f"at ngspice's accuracy, the fastest domsim run at least as accurate, and domsim's curve:\n")
    out.write(f"{'ngspice error':>13} {'time s':>7} | {'domsim reltol':>13} {'error':>9} {'time s':>7} | {'ratio':>5}"
              f" | {'curve s':>7} {'ratio':>5}\n")
    runs = [(dtm, de) for _, de, dtm, _, _, _, _ in rows]
    for _, _, _, _, ne, ntm, _ in rows:
        curve = time_on_curve(runs, ne)
        on_curve = f" | {curve:7.3f} {curve / ntm:5.2f}" if curve is not None else " |"
        better = [(dtm, tol, de) for tol, de, dtm, _, _, _, _ in rows if de <= ne]
        if not better:
            out.write(f"{ne:13.2e} {ntm:7.3f} | {'not reached':>31} |      {on_curve}\n")
            continue
        dtm, tol, de = min(better)
        out.write(f"{ne:13.2e} {ntm:7.3f} | {tol:13.0e} {de:9.2e} {dtm:7.3f} | {dtm / ntm:5.2f}{on_curve}\n")


def plot(results, path, work):
    data = os.path.join(work, "wp.dat")
    with open(data, "w") as f:
        for name, rows in results:
            for col, sim in ((1, "domsim"), (4, "ngspice")):
                f.write(f'"{name}, {sim}"\n')
                for r in rows:
                    f.write(f"{r[col + 1]:.6g} {r[col]:.6g} {r[0]:g}\n")
                f.write("\n\n")
    script = os.path.join(work, "wp.gp")
    blocks = 2 * len(results)
    with open(script, "w") as f:
        f.write(f"set terminal pngcairo size 900,600\nset output '{path}'\n")
        f.write("set logscale xy\nset xlabel 'wall time (s), fastest run'\n"
                "set ylabel 'largest error, relative to the largest value'\n"
                "set format y \"10^{%L}\"\nset key outside right\nset grid\nset title 'work against precision'\n")
        parts = [f"'{data}' index {i} using 1:2 with linespoints title columnheader(1)" for i in range(blocks)]
        f.write("plot " + ", \\\n     ".join(parts) + "\n")
    subprocess.run(["gnuplot", script], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--domsim", default=default_domsim())
    parser.add_argument("--work", default=None)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--plot", default=None, help="a PNG to draw (gnuplot)")
    parser.add_argument("--n", type=int, default=1000, help="sections of the ladder and masses of the chain")
    parser.add_argument("--domsim-options", default="", help="more .options for domsim's runs, e.g. 'trtol=7'")
    parser.add_argument("--tolerances", default="1e-2,1e-3,1e-4,1e-5,1e-6",
                        help="the reltol settings, comma-separated (both simulators)")
    args = parser.parse_args()
    global DOMSIM_OPTIONS, TOLERANCES
    DOMSIM_OPTIONS = args.domsim_options
    TOLERANCES = [float(t) for t in args.tolerances.split(",") if t.strip()]
    args.domsim = os.path.abspath(args.domsim)
    work = args.work or tempfile.mkdtemp(prefix="wp-")
    os.makedirs(work, exist_ok=True)
    extra = f"; domsim with .options {DOMSIM_OPTIONS}" if DOMSIM_OPTIONS else ""
    print(f"work against precision; {args.repeat} runs each, alternating, the fastest shown{extra}")
    nets = (LADDER, CHAIN)
    for net in nets:
        net.n = args.n
    results = [(net.name, measure(args.domsim, net, work, args.repeat, sys.stdout)) for net in nets]
    if args.plot and shutil.which("gnuplot"):
        plot(results, os.path.abspath(args.plot), work)
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
