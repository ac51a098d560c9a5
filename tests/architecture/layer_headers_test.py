#!/usr/bin/python3
"""Checks that the build itself keeps the layers apart: with the include directories a layer's
library compiles with, a header of its own folder is found and a header of any layer that
src/layers.txt does not allow it is not (the preprocessor stops with "No such file").

Usage: layer_headers_test.py SOURCE_DIR COMPILER FLAGS_FILE
FLAGS_FILE has one line per layer: the layer, a tab, then its include directories separated by
semicolons (the build writes it). Exit status 0 when every layer is kept apart; 1 with a line per
header that a layer could include against the table, or its own that it cannot find."""

import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from includes_test import read_table  # noqa: E402

# Folders a layer sees only because a layer it may use shows them in its own headers: the
# simulated board is a port backend (its headers name port's types), and the board layer hands
# the simulated board's bench to the programs it assembles. The include test still refuses a
# file's include of them.
SEEN_THROUGH = {("simwindow", "port"), ("cli", "sim"), ("app", "sim")}


def first_header(source_dir, layer):
    headers = sorted((source_dir / "src" / layer).glob("*.h"))
    return f"{layer}/{headers[0].name}" if headers else None


def finds(compiler, directories, header):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp") as probe:
        probe.write(f'#include "{header}"\n')
        probe.flush()
        command = [compiler, "-std=c++20", "-E", "-o", "/dev/null", probe.name]
        command += [f"-I{d}" for d in directories if d]
        return subprocess.run(command, capture_output=True).returncode == 0


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    source_dir = pathlib.Path(argv[1])
    compiler = argv[2]
    allowed = read_table(source_dir / "src" / "layers.txt")
    source_layers = [p.name for p in sorted((source_dir / "src").iterdir()) if p.is_dir()]
    found = []
    checked = 0
    for line in pathlib.Path(argv[3]).read_text().splitlines():
        layer, directories = line.split("\t", 1)
        directories = directories.split(";")
        for other in source_layers:
            header = first_header(source_dir, other)
            if header is None or other not in allowed:
                continue
            if other == layer:
                if not finds(compiler, directories, header):
                    found.append(f"{layer}: cannot find its own header {header}")
                checked += 1
            elif other not in allowed[layer] and (layer, other) not in SEEN_THROUGH:
                if finds(compiler, directories, header):
                    found.append(f"{layer}: the build lets it include {header}, but {layer} "
                                 f"may include only {', '.join(sorted(allowed[layer]))}")
                checked += 1
    for text in found:
        print(text)
    if checked == 0:
        print("no layer was checked")
        return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
