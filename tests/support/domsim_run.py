"""What the Python tests and the benchmarks share: domsim run as a process
with its exit status and messages kept, its CSV results read back by column
name, the networks they write again and again (the mechanical chain and the
thermal RC ladder), numbers compared against their closed forms, and the
closing report of a test.

The scripts find this module from their own place in the tree:

    sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
"""

import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def default_domsim():
    """domsim of the default build folder."""
    return os.path.join(ROOT, "build", "host", "domsim")


# --- running ------------------------------------------------------------------


class Run:
    """A finished run of domsim: its exit status, what it wrote on standard
    error and the folder of its results."""

    def __init__(self, status, stderr, out):
        self.status, self.stderr, self.out = status, stderr, out

    def messages(self):
        """The lines of standard error without the summary line, which
        carries a wall time."""
        return [line for line in self.stderr.splitlines() if "ns per iteration" not in line]

    def text(self, name):
        """The text of a result file (e.g. "ac.csv"), None when there is none."""
        try:
            with open(os.path.join(self.out, name)) as f:
                return f.read()
        except OSError:
            return None

    def table(self, name):
        """A result file read as a Table."""
        return read_csv(os.path.join(self.out, name))


def run_domsim(domsim, net, out, threads=None, quiet=False):
    """Runs domsim on a netlist with its results in the folder out; threads,
    when given, is set as DOMSIM_THREADS, and quiet passes -q."""
    env = dict(os.environ, DOMSIM_THREADS=str(threads)) if threads is not None else None
    command = [domsim] + (["-q"] if quiet else []) + ["-o", out, net]
    p = subprocess.run(command, env=env, capture_output=True, text=True)
    return Run(p.returncode, p.stderr, out)


# --- results ------------------------------------------------------------------


class Table:
    """A CSV result: the header's column names and the rows under it."""

    def __init__(self, header, rows):
        self.header, self.rows = header, rows

    def index(self, name):
        return self.header.index(name)

    def column(self, name):
        i = self.index(name)
        return [row[i] for row in self.rows]

    def complex(self, row, item):
        """The AC result of an item in a row, from its columns ITEM.re and ITEM.im."""
        return complex(row[self.index(f"{item}.re")], row[self.index(f"{item}.im")])


def parse_csv(text, value=float):
    """A CSV text as a Table, each cell through value (str keeps the digits
    as written)."""
    lines = [line for line in text.splitlines() if line.strip()]
    header = lines[0].strip().split(",")
    return Table(header, [[value(v) for v in line.strip().split(",")] for line in lines[1:]])


def read_csv(path, value=float):
    with open(path) as f:
        return parse_csv(f.read(), value)


# --- networks -----------------------------------------------------------------


def write_mass_chain(f, count, tag="", drive=None, mass=1.0, spring=1e6, damping=100.0, stop=None):
    """count masses M (MASS_TR) on nodes m1..m<count>, each joined to the next,
    the last to the fixed end, by a spring C (SPRING_TR, starting at rest) and
    a damper (DAMP_TR); elements M<tag>k, K<tag>k, D<tag>k. stop, the
    parameters of a contact stop (LIMIT_TR, elements L<tag>k), takes the
    damper's place. drive, a force model and its parameters (e.g. "F_TR
    VALUE=0 AC_MAG=1"), is written first as F<tag>1 pushing the first mass."""
    if drive:
        model, _, parameters = drive.partition(" ")
        f.write(f"F{tag}1 {model} 0 m1 {parameters}".rstrip() + "\n")
    for k in range(1, count + 1):
        nxt = f"m{k + 1}" if k < count else "0"
        f.write(f"M{tag}{k} MASS_TR m{k} M={mass:g}\n")
        f.write(f"K{tag}{k} SPRING_TR m{k} {nxt} C={spring:g} S0=0\n")
        if stop:
            f.write(f"L{tag}{k} LIMIT_TR m{k} {nxt} {stop}\n")
        else:
            f.write(f"D{tag}{k} DAMP_TR m{k} {nxt} DAMPING={damping:g}\n")


def write_ladder(f, sections, r=1.0, c=1e-3, end_capacitance=True):
    """A thermal RC ladder on nodes n1..n<sections + 1>: a resistance R<k>
    (RTH, K = r) from node k to node k+1 and a capacitance C<k> (CTH, C_TH =
    c, T0 = 0) from node k to the reference; the last node has a capacitance
    CEND too (unless end_capacitance is false) and is tied to the reference
    through one more resistance REND."""
    for k in range(1, sections + 1):
        f.write(f"R{k} RTH n{k} n{k + 1} K={r:g}\n")
        f.write(f"C{k} CTH n{k} C_TH={c:g} T0=0\n")
    if end_capacitance:
        f.write(f"CEND CTH n{sections + 1} C_TH={c:g} T0=0\n")
    f.write(f"REND RTH n{sections + 1} 0 K={r:g}\n")


# --- checks -------------------------------------------------------------------


def differs(got, want, rel, scale=None):
    """True when got is farther from want than rel times |want| (or times
    scale); a NaN always differs."""
    bound = rel * (abs(want) if scale is None else scale)
    return not abs(got - want) <= bound


def report(cases, most=10):
    """Prints the failures of each case (the first `most` of each) and the
    count of cases passed and failed; cases maps a case's name ("" for a
    test of one case) to its list of failures. Returns the exit status."""
    failed = 0
    for name, failures in cases.items():
        failed += 1 if failures else 0
        for message in failures[:most]:
            print("FAILED:", f"{name}: {message}" if name else message)
        if len(failures) > most:
            print(f"FAILED: {name}: {len(failures) - most} more" if name else f"FAILED: {len(failures) - most} more")
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0
