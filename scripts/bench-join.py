#!/usr/bin/env python3
"""The file and server benchmark tables side by side, by operation.

  bench-join.py FILE.csv SERVER.csv [OUT.md]

Prints a Markdown table: each operation the two runs share, with the
program's time, the raw time and their ratio on each engine; operations
only one engine has follow with the other side empty. OUT.md, when given,
gets the same table.
"""
import csv
import sys


def read(path):
    with open(path, newline="", encoding="utf-8") as f:
        return {r["operation"]: r for r in csv.DictReader(f)}


def cells(r, raw_column):
    if r is None:
        return ["", "", ""]
    hv, raw = float(r["helvara_ms"]), float(r[raw_column])
    ratio = f"{hv / raw:.2f}" if raw > 0 else "-"
    return [f"{hv:.2f}", f"{raw:.2f}", ratio]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    files, server = read(sys.argv[1]), read(sys.argv[2])
    names = list(files) + [n for n in server if n not in files]
    lines = [
        "| operation | rows | file ms | SQLite ms | ratio | server ms | libpq ms | ratio |",
        "|---|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for n in names:
        f, s = files.get(n), server.get(n)
        rows = (f or s)["rows"]
        lines.append("| " + " | ".join([n, rows] + cells(f, "raw_ms") + cells(s, "libpq_ms")) +
                     " |")
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    if len(sys.argv) > 3:
        with open(sys.argv[3], "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    main()
