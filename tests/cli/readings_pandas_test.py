"""The readings log as pandas reads it: tq330x appends four runs to one file at --interval
0.25 (a TQ3302, a TQ3303, a TQ3302 on a connector without a board, a TQ3303 whose chip is off
the board), and one call of pd.read_csv(path, parse_dates=["time"]) must give one row per reading
with numeric code and value columns, times that never repeat for a device and quantity, and
empty values exactly where no chip answered.

Usage: readings_pandas_test.py TQ330X"""

import os
import subprocess
import sys
import tempfile
import unittest

import pandas as pd

TOOL = None

HEADER = "time,device,quantity,code,value,unit"
QUANTITIES = {
    "TQ3302": ["temperature", "vin1", "vin2", "vin3", "vin4"],
    "TQ3303": ["temperature", "vin"],
}


def run_tool(board, device, path, lines):
    """Runs tq330x log in the readings format; its exit status and standard error."""
    result = subprocess.run(
        [TOOL, "--board", board, "--settle", "0", "log", device, path, "--interval", "0.25",
         "--count", str(lines), "--format", "readings"],
        capture_output=True, text=True, timeout=60, check=False)
    return result.returncode, result.stderr


class ReadingsLogInPandas(unittest.TestCase):
    # (board, device, lines, answered); the board's settings give the codes expected.
    RUNS = [
        ("sim:temp=25.25,vin1=1.25,vin2=0.5,vin3=2,vin4=0", "TQ3302", 4, True),
        ("sim:temp=-0.75,vin=1.25", "TQ3303", 4, True),
        ("sim:board=absent", "TQ3302", 3, False),
        ("sim:missing=TQ3303", "TQ3303", 2, False),
    ]
    # Codes of the first run's board (code = value x 1024 / 2.5; temperature x 4 + 412).
    CODES_3302 = {"temperature": 513, "vin1": 512, "vin2": 205, "vin3": 819, "vin4": 0}
    CODES_3303 = {"temperature": 409, "vin": 512}

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.path = os.path.join(cls.folder.name, "readings.csv")
        cls.statuses = [run_tool(board, device, cls.path, lines)
                        for board, device, lines, _ in cls.RUNS]
        cls.frame = pd.read_csv(cls.path, parse_dates=["time"])

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_runs_end_as_their_boards_answer(self):
        for (_, device, _, answered), (status, err) in zip(self.RUNS, self.statuses):
            with self.subTest(device=device, answered=answered):
                self.assertEqual(status, 0 if answered else 3, err)

    def test_one_header_then_one_row_per_reading(self):
        with open(self.path, newline="", encoding="utf-8") as f:
            rows = f.read().split("\r\n")
        self.assertEqual(rows[0], HEADER)
        self.assertEqual(rows[-1], "", "every row ends with CR LF")
        self.assertNotIn(HEADER, rows[1:], "no second header")
        expected = sum(len(QUANTITIES[d]) * n for _, d, n, _ in self.RUNS)
        self.assertEqual(len(self.frame), expected)
        self.assertEqual(list(self.frame.columns), HEADER.split(","))

    def test_numeric_codes_and_values_dates_for_times(self):
        self.assertTrue(pd.api.types.is_numeric_dtype(self.frame["code"]))
        self.assertTrue(pd.api.types.is_float_dtype(self.frame["value"]))
        self.assertTrue(pd.api.types.is_datetime64_any_dtype(self.frame["time"]))

    def test_times_unique_per_device_and_quantity(self):
        keys = self.frame[["device", "quantity", "time"]]
        self.assertFalse(keys.duplicated().any(), keys[keys.duplicated(keep=False)])
        for (device, quantity), group in self.frame.groupby(["device", "quantity"]):
            with self.subTest(device=device, quantity=quantity):
                self.assertTrue(group["time"].is_monotonic_increasing)

    def test_empty_exactly_where_no_chip_answered(self):
        start = 0
        for _, device, lines, answered in self.RUNS:
            rows = self.frame.iloc[start:start + lines * len(QUANTITIES[device])]
            start += len(rows)
            with self.subTest(device=device, answered=answered):
                self.assertEqual(list(rows["device"].unique()), [device])
                self.assertEqual(list(rows["quantity"]), QUANTITIES[device] * lines)
                self.assertEqual(rows["code"].isna().all(), not answered)
                self.assertEqual(rows["value"].isna().all(), not answered)
                self.assertEqual(rows["code"].notna().all(), answered)
                units = ["C" if q == "temperature" else "V" for q in QUANTITIES[device]]
                self.assertEqual(list(rows["unit"]), units * lines, "the unit stays")

    def test_values_are_the_boards(self):
        first = self.frame.iloc[:5]
        for _, row in first.iterrows():
            self.assertEqual(row["code"], self.CODES_3302[row["quantity"]], row["quantity"])
        self.assertEqual(first.iloc[0]["value"], 25.25)
        # Volts exactly as the code reads: code x 2.5 / 1024.
        self.assertEqual(list(first["value"].iloc[1:]), [1.25, 0.50048828125, 1.99951171875, 0.0])
        second = self.frame.iloc[20:22]
        self.assertEqual(list(second["code"]), [409, 512])
        self.assertEqual(list(second["value"]), [-0.75, 1.25])


def main():
    global TOOL
    TOOL = sys.argv.pop(1)
    unittest.main()


if __name__ == "__main__":
    main()
