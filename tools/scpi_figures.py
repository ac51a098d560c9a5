#!/usr/bin/python3
"""The SCPI servers' figures for the development guide: round trips as PyVISA (pyvisa-py) and
PyMeasure scripts see them, and lxi-tools' request rate, on `tq330x serve` and on the window's
server (tq330x-eval --serve under the offscreen platform), both on the simulated board at
settle 0 (the window's is set to 0 over SCPI, so both figures are the servers' own).

Usage: scpi_figures.py BUILD_DIR [--rounds N] [--only tool|window]

Prints one Markdown table row per figure and server. Run it on an otherwise quiet machine; each
figure is the median of N rounds (default 300)."""

import argparse
import os
import re
import socket
import statistics
import subprocess
import sys
import time

import pyvisa
from pymeasure.instruments import Instrument


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_port(port, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(f"nothing listens on 127.0.0.1:{port}")


def start_tool(build):
    tool = subprocess.Popen([os.path.join(build, "cli", "tq330x"), "--board",
                             "sim:vin1=1.25", "--settle", "0", "serve", "--listen",
                             "127.0.0.1:0"], stdout=subprocess.PIPE, text=True)
    line = tool.stdout.readline()
    match = re.search(r"127\.0\.0\.1:([0-9]+)", line)
    if not match:
        tool.kill()
        raise RuntimeError(f"tq330x serve said: {line!r}")
    return tool, int(match.group(1))


def start_window(build):
    port = free_port()
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    window = subprocess.Popen([os.path.join(build, "app", "tq330x-eval"), "--board",
                               "sim:vin1=1.25", "--serve", f"127.0.0.1:{port}"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for_port(port)
    return window, port


def median_ms(rounds, work):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000.0


class Board(Instrument):
    """The evaluation board as a PyMeasure instrument."""

    device = Instrument.control("INST?", "INST %s", "the selected device")

    def __init__(self, port):
        super().__init__(f"TCPIP::127.0.0.1::{port}::SOCKET", "TQ330x board",
                         visa_library="@py", read_termination="\n",
                         write_termination="\n", timeout=5000)


def pyvisa_figures(port, rounds):
    manager = pyvisa.ResourceManager("@py")
    board = manager.open_resource(f"TCPIP::127.0.0.1::{port}::SOCKET", read_termination="\n",
                                  write_termination="\n", timeout=5000)
    board.write("CONF:SETT 0")
    board.query("*IDN?")
    lone = median_ms(rounds, lambda: board.query("MEAS:TEMP?"))

    def write_then_query():
        board.write("INST TQ3302")
        board.query("MEAS:TEMP?")

    paired = median_ms(rounds, write_then_query)

    def clear_then_query():
        board.write("*CLS")
        board.query("MEAS:TEMP?")

    cleared = median_ms(rounds, clear_then_query)
    board.write("SAMP:COUN 1000;:FORM REAL,32")
    try:
        block = median_ms(max(10, rounds // 10),
                          lambda: board.query_binary_values("MEAS:TEMP?", datatype="f",
                                                            is_big_endian=True))
    except (ValueError, pyvisa.errors.VisaIOError):
        block = None  # a server without sample blocks
    board.write("*RST")
    board.close()
    manager.close()
    return lone, paired, cleared, block


def pymeasure_figures(port, rounds):
    board = Board(port)
    board.id
    board.write("CONF:SETT 0")

    def set_then_get():
        board.device = "TQ3302"
        return board.device

    paired = median_ms(rounds, set_then_get)

    # *RST sets the settle count the server started with again: in the window that is its
    # default, so there the figure holds the start-up's transfers at that count.
    def reset_then_opc():
        board.reset()
        board.ask("*OPC?")

    reset = median_ms(max(10, rounds // 10), reset_then_opc)
    board.write("*RST")
    board.adapter.connection.close()
    return paired, reset


def lxi_rate(port, count):
    out = subprocess.run(["lxi", "benchmark", "-a", "127.0.0.1", "-p", str(port), "-r", "-c",
                          str(count)], capture_output=True, text=True, check=True).stdout
    match = re.search(r"([0-9.]+) requests/second", out)
    if not match:
        raise RuntimeError(f"lxi benchmark said: {out!r}")
    return float(match.group(1))


def figures(name, port, rounds):
    lone, paired, cleared, block = pyvisa_figures(port, rounds)
    set_get, reset = pymeasure_figures(port, rounds)
    rate = lxi_rate(port, 10 * rounds)
    print(f"| {name}: PyVISA `query(\"MEAS:TEMP?\")` alone | {lone:.2f} ms |")
    print(f"| {name}: PyVISA `write(\"INST TQ3302\")` then `query(\"MEAS:TEMP?\")` "
          f"| {paired:.2f} ms |")
    print(f"| {name}: PyVISA `write(\"*CLS\")` then `query(\"MEAS:TEMP?\")` | {cleared:.2f} ms |")
    if block is not None:
        print(f"| {name}: PyVISA 1,000 samples, `query_binary_values` REAL,32 | {block:.2f} ms |")
    print(f"| {name}: PyMeasure property set then get | {set_get:.2f} ms |")
    print(f"| {name}: PyMeasure `reset()` then `*OPC?` | {reset:.2f} ms |")
    print(f"| {name}: `lxi benchmark -r` (`*IDN?`) | {rate:,.0f} requests/s |")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=300)
    parser.add_argument("--only", choices=["tool", "window"])
    args = parser.parse_args()
    for name, start in (("tool", start_tool), ("window", start_window)):
        if args.only and args.only != name:
            continue
        server, port = start(args.build)
        try:
            figures(name, port, args.rounds)
        finally:
            server.terminate()
            server.wait(timeout=30)


if __name__ == "__main__":
    main()
