#!/usr/bin/python3
"""The include check itself: a tree with an upward include, a sideways include and a layer
missing from the table must each be caught; a tree that keeps to its table must pass."""

import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("includes_test.py")
TABLE = "text:\nport: text\nbus: port text\ndevice: bus port text\nwidgets: text\nui: device port widgets text\n"

CASES = [
    # (name, files {path: text}, expected exit status, text the report must hold)
    ("clean", {"src/bus/a.cpp": '#include "port/b.h"\n#include "a.h"\n'}, 0, ""),
    ("upward", {"src/bus/a.cpp": '#include "device/program.h"\n'}, 1, "bus includes device/program.h"),
    ("sideways", {"src/widgets/a.h": '  #  include "port/x.h"\n'}, 1, "widgets includes port/x.h"),
    ("unknown layer", {"src/extra/a.cpp": "int x;\n"}, 1, "'extra' is not in the table"),
    ("system header", {"src/bus/a.cpp": '#include <QtCore/QString>\n#include "QtCore/qglobal.h"\n'}, 0, ""),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        base = pathlib.Path(root)
        (base / "src").mkdir()
        (base / "src" / "layers.txt").write_text(TABLE)
        for path, text in files.items():
            (base / path).parent.mkdir(parents=True, exist_ok=True)
            (base / path).write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), str(base)], capture_output=True, text=True)
        return done.returncode, done.stdout


failures = 0
for name, files, status, text in CASES:
    got, report = run(files)
    if got != status or text not in report:
        failures += 1
        print(f"FAIL {name}: exit {got}, report {report!r}")
sys.exit(1 if failures else 0)
