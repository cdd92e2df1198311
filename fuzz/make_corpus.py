#!/usr/bin/env python3
"""Seed corpora of the fuzz targets, from the project's own netlists.

netlist/: each example netlist; each netlist written in the tests (string
literals and Python texts that hold an analysis line); and a few that include
others, in the fuzz target's format (files separated by "%%file" lines).
number/: the values and analysis arguments found in those netlists, and a few
numbers at the edges of the range.
bench/: amsrun's example test benches and those written in its tests.

usage: make_corpus.py OUT_DIR
"""
import hashlib
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEPARATOR = "\n%%file\n"
ANALYSIS = re.compile(r"^\s*\.(op|tran|ac|print|options|include|set)\b", re.I | re.M)


def examples(suffix):
    """The texts of the example files that end in suffix."""
    folder = os.path.join(ROOT, "examples")
    for name in sorted(os.listdir(folder)):
        if name.endswith(suffix):
            with open(os.path.join(folder, name)) as f:
                yield f.read()


def literal_text(body):
    """The text of adjacent C++ string literals, escapes resolved."""
    parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', body)
    text = "".join(parts)
    return text.encode("latin-1", "backslashreplace").decode("unicode_escape", "replace")


def literal_texts(source, pattern):
    """The texts of the runs of adjacent string literals (one C++
    expression) that span lines and match pattern."""
    for run in re.findall(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+', source):
        text = literal_text(run)
        if "\n" in text and pattern.search(text):
            yield text


def test_netlists():
    for base, _, files in os.walk(os.path.join(ROOT, "tests")):
        for name in sorted(files):
            path = os.path.join(base, name)
            if name.endswith(".cpp") or name.endswith(".h"):
                with open(path, errors="replace") as f:
                    yield from literal_texts(f.read(), ANALYSIS)
            elif name.endswith(".py"):
                with open(path, errors="replace") as f:
                    source = f.read()
                for text in re.findall(r'"""(.*?)"""', source, re.S):
                    if ANALYSIS.search(text):
                        yield text


BENCH = re.compile(r"^\s*\.(unit|source|connect|tran|ac|op)\b", re.I | re.M)


def test_benches():
    yield from examples(".tb")
    for base, _, files in os.walk(os.path.join(ROOT, "tests", "runtime")):
        for name in sorted(files):
            if name.endswith(".cpp"):
                with open(os.path.join(base, name), errors="replace") as f:
                    yield from literal_texts(f.read(), BENCH)


def with_includes(netlists):
    """Some netlists split into a main file and included parts."""
    for text in netlists[:20]:
        lines = text.splitlines()
        half = len(lines) // 2
        yield "\n".join([".include inc1.net"] + lines[half:]) + SEPARATOR + "\n".join(lines[:half])
    yield ".include inc1.net\n.op" + SEPARATOR + ".include inc2.net" + SEPARATOR + "R1 RES a 0 R=1\n.include inc3.net" + \
        SEPARATOR + ".options reltol=1e-4\n"
    yield ".include inc1.net\n.include inc1.net" + SEPARATOR + ".include main.net\n"


NUMBER = re.compile(r"(?:=|\s)([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?[a-zA-Z]*)(?=\s|$)", re.M)


def numbers(netlists):
    found = {"0", "1", "-1", "1e308", "1.7976931348623157e308", "4.9e-324", "1e-320", "2.5m", "10k", "1meg",
             "1MEGohm", "3.3uF", "1e", ".5", "5.", "+1", "-0", "1e+400", "0x10", "inf", "nan", "1t", "1g"}
    for text in netlists:
        found.update(NUMBER.findall(text))
    return sorted(found)


def write_all(folder, items):
    os.makedirs(folder, exist_ok=True)
    for item in items:
        data = item.encode("utf-8", "replace")
        with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    netlists = list(examples(".net")) + list(test_netlists())
    write_all(os.path.join(out, "netlist"), netlists + list(with_includes(netlists)))
    write_all(os.path.join(out, "number"), numbers(netlists))
    benches = list(test_benches())
    write_all(os.path.join(out, "bench"), benches)
    print(f"make_corpus: {len(netlists)} netlists, {len(numbers(netlists))} numbers, {len(benches)} test benches"
          f" in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
