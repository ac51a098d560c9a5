"""The tool's --json output as Python's json module and pandas read it: a one-shot command
(read, stats, status) prints one document, an object for one quantity and an array of objects
for several; the streaming commands (watch, log) print one object a line (JSON Lines).

Usage: json_documents_test.py TQ330X"""

import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

import pandas as pd

TOOL = None
# The board's settings give the codes expected: temperature x 4 + 412, volts x 1024 / 2.5.
BOARD = "sim:temp=25.25,vin1=1.25,vin2=0.5,vin3=2,vin4=0,vin=1.25"


def tool(*args):
    """Runs tq330x on the simulated board with --json; its standard output."""
    result = subprocess.run([TOOL, "--board", BOARD, "--settle", "0", "--json", *args],
                            capture_output=True, text=True, timeout=60, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{args}: exit {result.returncode}: {result.stderr}")
    return result.stdout


class OneShotCommandsPrintOneDocument(unittest.TestCase):
    def test_read_all_is_an_array_of_the_channels(self):
        readings = json.loads(tool("read", "TQ3302", "all"))
        self.assertIsInstance(readings, list)
        self.assertEqual([r["quantity"] for r in readings],
                         ["temperature", "vin1", "reference", "vin2", "vin3", "vin4"])
        self.assertEqual([r["code"] for r in readings if r["quantity"] != "reference"],
                         [513, 512, 205, 819, 0])
        frame = pd.read_json(io.StringIO(tool("read", "TQ3303", "all")))
        self.assertEqual(list(frame["quantity"]), ["temperature", "vin", "reference"])

    def test_read_of_one_quantity_is_an_object(self):
        reading = json.loads(tool("read", "TQ3303", "vin"))
        self.assertIsInstance(reading, dict)
        self.assertEqual((reading["code"], reading["value"], reading["unit"]), (512, 1.25, "V"))

    def test_stats_of_two_quantities_with_histograms_is_an_array(self):
        runs = json.loads(tool("stats", "TQ3302", "vin1", "vin2", "--histogram", "--count", "20"))
        self.assertIsInstance(runs, list)
        self.assertEqual([r["quantity"] for r in runs], ["vin1", "vin2"])
        for run, code in zip(runs, [512, 205]):
            with self.subTest(quantity=run["quantity"]):
                self.assertEqual(run["count"], 20)
                self.assertEqual(run["histogram"], [{"code": code, "count": 20}])

    def test_stats_of_one_quantity_is_an_object(self):
        run = json.loads(tool("stats", "TQ3302", "temperature", "--count", "5"))
        self.assertIsInstance(run, dict)
        self.assertEqual(run["mean"], 25.25)

    def test_status_is_an_object(self):
        status = json.loads(tool("status"))
        self.assertIsInstance(status, dict)
        self.assertTrue(status["board_answers"])
        self.assertEqual(status["port_address"], 0x378)


class StreamingCommandsPrintJsonLines(unittest.TestCase):
    def test_watch_prints_one_object_a_line(self):
        out = tool("watch", "TQ3303", "--interval", "0", "--count", "3")
        samples = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([s["sample"] for s in samples], [1, 2, 3])
        frame = pd.read_json(io.StringIO(out), lines=True)
        self.assertEqual(len(frame), 3)

    def test_log_prints_its_report_as_one_object_a_line(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "run.csv")
            out = tool("log", "TQ3301", path, "--interval", "0", "--count", "2")
        lines = out.splitlines()
        self.assertEqual(len(lines), 1)
        report = json.loads(lines[0])
        self.assertEqual((report["lines"], report["format"], report["ended"]),
                         (2, "classic", "count"))


def main():
    global TOOL
    TOOL = sys.argv.pop(1)
    unittest.main()


if __name__ == "__main__":
    main()
