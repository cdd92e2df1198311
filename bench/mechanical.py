#!/usr/bin/env python3
"""Mechanical chain: domsim side by side with ngspice.

The chain has N masses (MASS_TR, M = 1 kg), each joined to the next by a
spring (SPRING_TR, C = 1e6 N/m, S0 = 0 so that the operating point starts
at rest) and a damper (DAMP_TR, DAMPING = 100 Ns/m) in parallel; the last
mass is joined the same way to the fixed end (velocity 0). A force pulse
(F_TRPULSE, 1 N for the first 10 ms) pushes the first mass. Its electrical
analogue in ngspice: force as current, velocity as voltage, a mass a
capacitor to ground (M farads), a spring an inductor (1/C henries), a
damper a resistor (1/DAMPING ohms) - an LC ladder with resistors.

For each case the script writes both netlists, runs both simulators several
times, alternating, checks that the results agree, and prints the fastest
and the median wall time, peak memory and the ratios.

    python3 bench/mechanical.py                   # the full comparison
    python3 bench/mechanical.py --quick           # a short chain, one run each
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "support"))
from domsim_run import default_domsim, read_csv, write_mass_chain
from sidebyside import (Row, alternate, finish, largest_relative_difference, paired_values, print_table, read_raw,
                        recorded_nodes, write_chain_analogue, write_ngspice_run)

MASS = 1.0
SPRING = 1e6
DAMPING = 100.0
PULSE = 10e-3  # width of the force pulse, s
TSTOP = 0.1
STEPS = 1000
AC = ("dec", 20, 0.01, 1e4)  # 121 frequencies
# The force pulse at the first mass, a model and its parameters.
PULSE_DRIVE = f"F_TRPULSE AMPL=1 OFF=0 FREQ={0.5 / PULSE:g} TPERIO={PULSE:g} PERIO=0 TDELAY=0"


def domsim_netlist(path, n, analysis, tran=None, reltol=None):
    """tran: None for fixed steps of TSTOP/STEPS, else (tmax or None) with domsim's own step control."""
    nodes = recorded_nodes(n)
    with open(path, "w") as f:
        f.write(f"* mechanical chain, {n} masses\n")
        write_mass_chain(f, n, drive=PULSE_DRIVE + " AC_MAG=1", mass=MASS, spring=SPRING, damping=DAMPING)
        items = " ".join(f"m{k}" for k in nodes)
        if reltol is not None:
            f.write(f".options reltol={reltol:g}\n")
        if analysis == "tran":
            if tran is None:
                f.write(".options fixedstep=1 method=trap\n")
                f.write(f".tran {TSTOP / STEPS:.17g} {TSTOP:.17g}\n")
            else:
                f.write(f".tran {TSTOP / STEPS:.17g} {TSTOP:.17g}" + (f" {tran:.17g}" if tran else "") + "\n")
            f.write(f".print tran {items}\n")
        else:
            kind, points, fstart, fstop = AC
            f.write(f".ac {kind} {points} {fstart:g} {fstop:g}\n")
            f.write(f".print ac {items}\n")
        f.write(".end\n")
    return nodes


def ngspice_netlist(path, raw, n, analysis, tran=None, reltol=None):
    nodes = recorded_nodes(n)
    with open(path, "w") as f:
        f.write(f"* electrical analogue of the mechanical chain, {n} masses\n")
        f.write(f"IF 0 m1 PULSE(0 1 0 1n 1n {PULSE:g} 1) AC 1\n")
        write_chain_analogue(f, n, MASS, SPRING, DAMPING)
        vectors = " ".join(f"v(m{k})" for k in nodes)
        f.write(f".save {vectors}\n")
        if reltol is not None:
            f.write(f".options reltol={reltol:g}\n")
        if analysis == "tran":
            h = TSTOP / STEPS
            if tran is None:
                f.write(".options method=trap\n")
                f.write(f".tran {h:.17g} {TSTOP:.17g} 0 {h:.17g} uic\n")
            else:
                f.write(f".tran {h:.17g} {TSTOP:.17g}" + (f" 0 {tran:.17g}" if tran else "") + " uic\n")
        else:
            kind, points, fstart, fstop = AC
            f.write(f".ac {kind} {points} {fstart:g} {fstop:g}\n")
        write_ngspice_run(f, raw, vectors)
    return nodes


def compare(domsim, work, label, n, analysis, repeats):
    result = Row(label, n)
    folder = os.path.join(work, f"{label}-{n}")
    os.makedirs(folder, exist_ok=True)
    dnet = os.path.join(folder, "chain.net")
    snet = os.path.join(folder, "chain.cir")
    raw = os.path.join(folder, "chain.raw")
    nodes = domsim_netlist(dnet, n, analysis)
    ngspice_netlist(snet, raw, n, analysis)
    try:
        result.dom, result.ng = alternate([[domsim, "-q", "-o", os.path.join(folder, "dom"), dnet],
                                           ["ngspice", "-b", snet]], folder, repeats)
    except RuntimeError as e:
        result.error = str(e)
        return result
    ng = read_raw(raw)
    table = read_csv(os.path.join(folder, "dom", f"{analysis}.csv"))
    pairs = paired_values(analysis, table, ng, [f"m{k}" for k in nodes])
    result.diff = largest_relative_difference(pairs)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--domsim", default=default_domsim())
    parser.add_argument("--work", default=None, help="folder for netlists and results (default: a temporary one)")
    parser.add_argument("--quick", action="store_true", help="a chain of 20 masses, one run each")
    parser.add_argument("--sizes", default="10000,100000", help="chain sizes")
    parser.add_argument("--analyses", default="tran,ac")
    parser.add_argument("--repeat", type=int, default=5, help="runs of each simulator, alternating")
    parser.add_argument("--tolerance", type=float, default=5e-2,
                        help="largest relative difference accepted (the two integrate the pulse's edges differently)")
    args = parser.parse_args()
    args.domsim = os.path.abspath(args.domsim)
    if not os.access(args.domsim, os.X_OK):
        sys.exit(f"mechanical: {args.domsim} not found; build first (make build)")
    if shutil.which("ngspice") is None:
        sys.exit("mechanical: ngspice not found")
    work = args.work or tempfile.mkdtemp(prefix="chain-")
    os.makedirs(work, exist_ok=True)
    sizes = [20] if args.quick else [int(s) for s in args.sizes.split(",") if s]
    repeats = 1 if args.quick else max(1, args.repeat)
    results = []
    for analysis in args.analyses.split(","):
        for n in sizes:
            sys.stderr.write(f"mechanical: {analysis} N={n}\n")
            results.append(compare(args.domsim, work, analysis, n, analysis, repeats))
    print(f"mechanical chain, {STEPS} fixed time steps over {TSTOP:g} s; AC: 121 frequencies;"
          f" {repeats} runs each, alternating; times in s; work folder {work}")
    print_table(results, sys.stdout)
    return finish(results, args.tolerance, work, keep=bool(args.work))


if __name__ == "__main__":
    sys.exit(main())
