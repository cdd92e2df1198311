#!/usr/bin/env python3
"""Thermal RC ladder: domsim side by side with ngspice.

The ladder has N sections: a thermal resistance RTH (K = 1 K/W) from node k
to node k+1 and a thermal capacitance CTH (C_TH = 1e-3 Ws/K, T0 = 0 K) from
every node to the reference, a heat flow of 1 W fed into node 1 from t = 0
and the last node tied to the reference through one more RTH (so that the DC
operating point exists). Its electrical analogue (temperature as voltage,
heat flow as current, K as ohms, C_TH as farads) runs in ngspice.

For each size the script writes both netlists, runs both simulators with the
same fixed number of time steps and the same recorded nodes, checks that the
results agree, and prints wall time, peak memory and the ratios.

    python3 bench/ladder.py                 # the full comparison
    python3 bench/ladder.py --quick         # a tiny ladder, as the test suite runs it
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "support"))
from domsim_run import default_domsim, read_csv, write_ladder
from sidebyside import (Row, alternate, finish, largest_relative_difference, paired_values, print_table, read_raw,
                        recorded_nodes, write_ladder_analogue, write_ngspice_run)

R_SECTION = 1.0
C_SECTION = 1e-3
STEPS = 1000


# --- netlists -----------------------------------------------------------------

def domsim_netlist(path, n, analysis, tstop=None, ac=None):
    nodes = recorded_nodes(n)
    with open(path, "w") as f:
        f.write(f"* thermal RC ladder, {n} sections\n")
        f.write("HIN H 0 n1 VALUE=1 AC_MAG=1\n")
        write_ladder(f, n, R_SECTION, C_SECTION)
        items = " ".join(f"n{k}" for k in nodes)
        if analysis == "tran":
            f.write("* fixed steps, trapezoidal rule after the first step\n")
            f.write(".options fixedstep=1 method=trap\n")
            f.write(f".tran {tstop / STEPS:.17g} {tstop:.17g}\n")
            f.write(f".print tran {items}\n")
        elif analysis == "ac":
            kind, points, fstart, fstop = ac
            f.write(f".ac {kind} {points} {fstart:g} {fstop:g}\n")
            f.write(f".print ac {items}\n")
        else:
            f.write(".op\n")
            f.write(f".print op {items}\n")
        f.write(".end\n")
    return nodes


def ngspice_netlist(path, raw, n, analysis, tstop=None, ac=None):
    nodes = recorded_nodes(n)
    with open(path, "w") as f:
        f.write(f"* electrical analogue of the thermal RC ladder, {n} sections\n")
        f.write("IIN 0 n1 DC 1 AC 1\n")
        write_ladder_analogue(f, n, R_SECTION, C_SECTION)
        vectors = " ".join(f"v(n{k})" for k in nodes)
        f.write(f".save {vectors}\n")
        if analysis == "tran":
            h = tstop / STEPS
            f.write(".options method=trap\n")
            f.write(f".tran {h:.17g} {tstop:.17g} 0 {h:.17g} uic\n")
        elif analysis == "ac":
            kind, points, fstart, fstop = ac
            f.write(f".ac {kind} {points} {fstart:g} {fstop:g}\n")
        else:
            f.write(".op\n")
        write_ngspice_run(f, raw, vectors)
    return nodes


# --- one comparison -----------------------------------------------------------

def compare(domsim, work, label, n, analysis, with_ngspice, repeats, tstop=None, ac=None):
    result = Row(label, n)
    folder = os.path.join(work, f"{label}-{n}")
    os.makedirs(folder, exist_ok=True)
    dnet = os.path.join(folder, "ladder.net")
    nodes = domsim_netlist(dnet, n, analysis, tstop, ac)
    # A transient runs without -q so that domsim prints its own time for the
    # steps (set-up and operating point excluded) on standard error.
    quiet = [] if analysis == "tran" else ["-q"]
    commands = [[domsim] + quiet + ["-o", os.path.join(folder, "dom"), dnet]]
    snet = os.path.join(folder, "ladder.cir")
    raw = os.path.join(folder, "ladder.raw")
    if with_ngspice:
        ngspice_netlist(snet, raw, n, analysis, tstop, ac)
        commands.append(["ngspice", "-b", snet])
    try:
        timings = alternate(commands, folder, repeats)
    except RuntimeError as e:
        result.error = str(e)
        return result
    result.dom = timings[0]
    if not with_ngspice:
        return result
    result.ng = timings[1]
    if not os.path.exists(raw):
        result.error = "ngspice wrote no results"
        return result

    ng = read_raw(raw)
    csv = {"tran": "tran.csv", "ac": "ac.csv", "op": "op.csv"}[analysis]
    # In a transient, the cubic through domsim's grid points at ngspice's
    # time points errs far below the tolerance for this smooth response.
    pairs = paired_values(analysis, read_csv(os.path.join(folder, "dom", csv)), ng, [f"n{k}" for k in nodes])
    if not pairs:
        result.error = "no common points to compare"
        return result
    result.diff = largest_relative_difference(pairs)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--domsim", default=default_domsim())
    parser.add_argument("--work", default=None, help="folder for netlists and results (default: a temporary one)")
    parser.add_argument("--quick", action="store_true", help="a tiny ladder in every analysis, checked against ngspice")
    parser.add_argument("--sizes", default="1000,10000,100000", help="transient ladder sizes")
    parser.add_argument("--alone", default="1000000", help="transient sizes for domsim alone ('' for none)")
    parser.add_argument("--ac-sizes", default="10000,100000", help="AC ladder sizes")
    parser.add_argument("--repeat", type=int, default=5, help="runs of each simulator, alternating (--quick: 1)")
    parser.add_argument("--tolerance", type=float, default=1e-6)
    args = parser.parse_args()
    args.domsim = os.path.abspath(args.domsim)

    if not os.access(args.domsim, os.X_OK):
        sys.exit(f"ladder: {args.domsim} not found; build first (make build)")
    have_ngspice = shutil.which("ngspice") is not None
    if not have_ngspice:
        sys.stderr.write("ladder: ngspice not found; timing domsim alone\n")

    work = args.work or tempfile.mkdtemp(prefix="ladder-")
    os.makedirs(work, exist_ok=True)
    # A short transient: 1000 steps over a quarter of the fastest section time
    # constant, so that both simulators resolve it far below the tolerance.
    tstop = 0.25 * R_SECTION * C_SECTION
    ac = ("dec", 20, 0.01, 1e4)  # 121 frequencies

    if args.quick:
        plan = [("tran", 20, "tran", True), ("ac", 20, "ac", True), ("op", 20, "op", True)]
    else:
        sizes = [int(s) for s in args.sizes.split(",") if s]
        alone = [int(s) for s in args.alone.split(",") if s]
        plan = [("tran", n, "tran", True) for n in sizes]
        plan += [("tran", n, "tran", False) for n in alone]
        plan += [("ac", n, "ac", True) for n in [int(s) for s in args.ac_sizes.split(",") if s]]
        plan += [("op", 100000, "op", True)]

    results = []
    for label, n, analysis, with_ng in plan:
        sys.stderr.write(f"ladder: {label} N={n}\n")
        repeats = 1 if args.quick else max(1, args.repeat) if with_ng else 1
        results.append(compare(args.domsim, work, label, n, analysis, with_ng and have_ngspice, repeats, tstop, ac))

    print(f"thermal RC ladder, {STEPS} fixed time steps over {tstop:g} s; AC: 121 frequencies;"
          f" {1 if args.quick else args.repeat} runs each, alternating; times in s; work folder {work}")
    print_table(results, sys.stdout)

    tran = {r.n: r for r in results if r.label == "tran" and r.dom and not r.error}
    if 100000 in tran and 1000000 in tran:
        small, large = tran[100000].dom, tran[1000000].dom
        print(f"domsim whole run grows {large.fastest / small.fastest:.1f}x from 100,000 to 1,000,000 sections")
        if small.loops and large.loops:
            print(f"domsim time per step grows {min(large.loops) / min(small.loops):.1f}x"
                  f" ({min(small.loops):.3f} s -> {min(large.loops):.3f} s for the {STEPS} steps,"
                  f" set-up and operating point excluded)")

    return finish(results, args.tolerance, work, keep=bool(args.work))


if __name__ == "__main__":
    sys.exit(main())
