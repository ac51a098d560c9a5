"""Checks a readings log that the window wrote (tests/ui/readingslog_test.cpp) as pandas reads
it: one call of pd.read_csv(path, parse_dates=["time"]) gives numeric code and value columns and
dates for the times; the devices come in the order given, each reading of a device and quantity
at a time of its own; every reading taken before the board went away has its code and value,
every one after it has neither.

Usage: readings_window_check.py FILE DEVICE,DEVICE... BOARD_GONE_UNIX_SECONDS
Exits 0 when every check holds; otherwise prints what failed and exits 1."""

import sys

import pandas as pd


def check(path, devices, gone):
    failures = []
    with open(path, newline="", encoding="utf-8") as f:
        rows = f.read().split("\r\n")
    if rows[0] != "time,device,quantity,code,value,unit" or rows.count(rows[0]) != 1:
        failures.append("not one header row at the top")
    frame = pd.read_csv(path, parse_dates=["time"])
    if not pd.api.types.is_datetime64_any_dtype(frame["time"]):
        failures.append(f"time is {frame['time'].dtype}, not dates")
    for column in ("code", "value"):
        if not pd.api.types.is_numeric_dtype(frame[column]):
            failures.append(f"{column} is {frame[column].dtype}, not numbers")
    order = list(dict.fromkeys(frame["device"]))
    if order != devices:
        failures.append(f"devices {order}, expected {devices}")
    if frame.duplicated(["device", "quantity", "time"]).any():
        failures.append("a device and quantity has two readings at one time")
    after = frame["time"] >= pd.Timestamp(gone, unit="s", tz="UTC")
    if not after.any() or after.all():
        failures.append("no readings on both sides of the board's going")
    if frame.loc[~after, ["code", "value"]].isna().any(axis=None):
        failures.append("a reading before the board went away has no value")
    if frame.loc[after, ["code", "value"]].notna().any(axis=None):
        failures.append("a reading after the board went away has a value")
    return failures


def main():
    failures = check(sys.argv[1], sys.argv[2].split(","), float(sys.argv[3]))
    for failure in failures:
        print("FAIL:", failure)
    print(f"{sys.argv[1]}: {'ok' if not failures else f'{len(failures)} failures'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
