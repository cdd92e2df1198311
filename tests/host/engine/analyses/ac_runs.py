"""What the AC tests share: a mechanical chain to write beside a test's own
elements, and a run of domsim on a number of threads."""
import os
import subprocess


def write_chain(f, count, tag=""):
    """count masses joined by springs and dampers, the last to the fixed end,
    driven by a force of 1 N at the first; nodes m1..m<count>, elements
    M<tag>k, K<tag>k, D<tag>k and the force F<tag>C."""
    f.write(f"F{tag}C F_TR 0 m1 VALUE=0 AC_MAG=1\n")
    for k in range(1, count + 1):
        nxt = f"m{k + 1}" if k < count else "0"
        f.write(f"M{tag}{k} MASS_TR m{k} M=1\n")
        f.write(f"K{tag}{k} SPRING_TR m{k} {nxt} C=1e6 S0=0\n")
        f.write(f"D{tag}{k} DAMP_TR m{k} {nxt} DAMPING=100\n")


def run_ac(domsim, net, threads, out):
    """Exit status, ac.csv (None when there is none) and the messages."""
    env = dict(os.environ, DOMSIM_THREADS=str(threads))
    p = subprocess.run([domsim, "-o", out, net], env=env, capture_output=True, text=True)
    try:
        with open(os.path.join(out, "ac.csv")) as f:
            csv = f.read()
    except OSError:
        csv = None
    return p.returncode, csv, p.stderr
