#!/usr/bin/python3
"""Checks every project #include in src/, cli/ and app/ against the layer table src/layers.txt:
a file may include its own layer and the layers the table names for it, nothing above or beside.

Usage: includes_test.py SOURCE_DIR [--table FILE]
Exit status 0 when every include keeps to the table; 1 with one line per offending include."""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ROOTS = ("src", "cli", "app")


def read_table(path):
    allowed = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if ":" not in line:
            raise SystemExit(f"{path}:{number}: expected 'layer: layers below'")
        layer, below = line.split(":", 1)
        allowed[layer.strip()] = set(below.split())
    return allowed


def layer_of(source_dir, path):
    relative = path.relative_to(source_dir).parts
    return relative[1] if relative[0] == "src" else relative[0]


def offences(source_dir, allowed):
    found = []
    for root in ROOTS:
        for path in sorted((source_dir / root).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            layer = layer_of(source_dir, path)
            if layer not in allowed:
                found.append(f"{path.relative_to(source_dir)}: the layer '{layer}' is not in the table")
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                target = match.group(1).split("/", 1)[0]
                if target not in allowed:
                    continue  # not a project layer (a generated or system path)
                if target != layer and target not in allowed[layer]:
                    found.append(f"{path.relative_to(source_dir)}:{number}: {layer} includes "
                                 f"{match.group(1)}, but {layer} may include only "
                                 f"{', '.join(sorted(allowed[layer])) or 'nothing'}")
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    source_dir = pathlib.Path(argv[1]).resolve()
    table = source_dir / "src" / "layers.txt"
    if len(argv) == 4 and argv[2] == "--table":
        table = pathlib.Path(argv[3])
    allowed = read_table(table)
    found = offences(source_dir, allowed)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
