#!/usr/bin/python3
"""The SCPI server as the bench's real clients meet it: PyVISA with its pure-Python backend
(pyvisa-py), PyMeasure and lxi-tools, as Debian packages them, against `tq330x serve` or the
window's server (tq330x-eval --serve on the offscreen platform).

Usage: scpi_clients.py --tool PATH_TO_TQ330X | --window PATH_TO_TQ330X_EVAL [unittest args]

The server runs on the simulated board with Vin1 at 1.25 V and 20 mV rms of input noise, and
the bus's settle count at 0, so that the round trips measure the server and not the bus."""

import argparse
import os
import re
import socket
import statistics
import struct
import subprocess
import sys
import time
import unittest

import pyvisa
from pymeasure.instruments import Instrument

BOARD = "sim:temp=25.25,vin1=1.25,noise=20"
SERVER = {}  # "port", "tool" or "window": the server the cases talk to


def single(value):
    """value rounded to single precision, as a REAL,32 block carries it."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_port(port, process, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"the server ended with status {process.returncode}")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(f"nothing listens on 127.0.0.1:{port}")


def start_server(tool=None, window=None, board=BOARD):
    if tool:
        process = subprocess.Popen([tool, "--board", board, "--settle", "0", "serve", "--listen",
                                    "127.0.0.1:0"], stdout=subprocess.PIPE, text=True)
        match = re.search(r"127\.0\.0\.1:([0-9]+)", process.stdout.readline())
        if not match:
            process.kill()
            raise RuntimeError("tq330x serve named no port")
        process.stdout.close()
        return process, int(match.group(1))
    port = free_port()
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    process = subprocess.Popen([window, "--board", board, "--serve", f"127.0.0.1:{port}"],
                               env=env, stdout=subprocess.DEVNULL)
    wait_for_port(port, process)
    return process, port


def stop_server(process):
    process.terminate()
    process.wait(timeout=30)


def open_board(port=None):
    """A PyVISA session as a lab script opens one: LF both ways, a 3 s timeout, so that a
    query the server leaves unanswered fails the case."""
    manager = pyvisa.ResourceManager("@py")
    board = manager.open_resource(f"TCPIP::127.0.0.1::{port or SERVER['port']}::SOCKET",
                                  read_termination="\n", write_termination="\n",
                                  timeout=3000)
    return manager, board


class BoardCase(unittest.TestCase):
    """Each case starts from *RST with the status cleared, and leaves the settle count 0."""

    def setUp(self):
        self.manager, self.board = open_board()
        self.board.write("*RST;*CLS;*ESE 0;*SRE 0;:CONF:SETT 0")
        self.assertEqual(self.board.query("*OPC?"), "1")

    def tearDown(self):
        self.board.write("*RST;*CLS;*ESE 0;*SRE 0;:CONF:SETT 0")
        self.board.close()
        self.manager.close()

    def errors(self):
        found = []
        while True:
            entry = self.board.query("SYST:ERR?")
            if entry.startswith("0,"):
                return found
            found.append(entry)


class RoundTrip(BoardCase):
    def median_ms(self, work, rounds=60):
        times = []
        for _ in range(rounds):
            start = time.perf_counter()
            work()
            times.append(time.perf_counter() - start)
        return statistics.median(times) * 1000.0

    def test_a_command_then_a_query_is_as_fast_as_the_query_alone(self):
        lone = self.median_ms(lambda: self.board.query("MEAS:TEMP?"))
        for command in ("*CLS", "INST TQ3302"):
            with self.subTest(command=command):
                def pair():
                    self.board.write(command)
                    self.board.query("MEAS:TEMP?")

                paired = self.median_ms(pair)
                # Within twice the lone query, with room for a loaded machine: the stall this
                # guards against (the command's acknowledgement held back) is 40 ms and more.
                self.assertLess(paired, 2 * lone + 5.0,
                                f"pair {paired:.2f} ms, query {lone:.2f} ms")


class Ieee4882(BoardCase):
    def test_identity_is_one_for_both_servers(self):
        self.assertRegex(self.board.query("*IDN?"), r"^tq330x,TQ330X-EVAL,sim,[0-9.]+$")

    def test_common_queries(self):
        for query, reply in (("*OPC?", "1"), ("*OPT?", "0"), ("*TST?", "0"), ("*ESR?", "0"),
                             ("*STB?", "0"), ("*ESE?", "0"), ("*SRE?", "0")):
            with self.subTest(query=query):
                self.assertEqual(self.board.query(query), reply)

    def test_enables_read_back_and_bit_six_is_ignored(self):
        self.board.write("*ESE 36;*SRE 255")
        self.assertEqual(self.board.query("*ESE?;*SRE?"), "36;191")

    def test_enables_out_of_range_are_refused(self):
        self.board.write("*ESE 12")
        for command in ("*ESE 256", "*ESE -1", "*SRE 300"):
            self.board.write(command)
        self.assertEqual(self.board.query("*ESE?;*SRE?"), "12;0")
        self.assertEqual(self.errors(), ['-222,"Data out of range;0 to 255"'] * 3)

    def test_status_after_a_bad_command(self):
        self.board.write("*ESE 32;*SRE 32")
        self.board.write("NOT:A:COMMAND")
        status = int(self.board.query("*STB?"))
        self.assertEqual(status & (4 | 32 | 64), 4 | 32 | 64, f"*STB? {status}")
        self.assertEqual(int(self.board.query("*ESR?")), 32)
        # Read, the event is gone and so are ESB and MSS; the error waits in its queue.
        self.assertEqual(int(self.board.query("*STB?")), 4)
        self.assertEqual(self.errors(), ['-113,"Undefined header"'])
        self.assertEqual(int(self.board.query("*STB?")), 0)

    def test_operation_complete_wait_and_clear(self):
        self.board.write("*OPC")
        self.board.write("*WAI")
        self.assertEqual(self.board.query("*ESR?"), "1")
        self.board.write("BAD")
        self.board.write("*CLS")
        self.assertEqual(self.board.query("*ESR?;:SYST:ERR:COUN?"), "0;0")

    def test_reset_sets_up_the_board_and_the_measurements_again(self):
        self.board.write("INST TQ3302;:LIM 60;:SAMP:COUN 5;:FORM REAL,32;:FORM:BORD SWAP")
        self.board.write("*RST")
        self.assertEqual(self.board.query("INST?;:LIM?;:SAMP:COUN?;:FORM?;:FORM:BORD?"),
                         "TQ3301;50;1;ASC;NORM")

    def test_lxi_reads_every_common_query(self):
        for query, reply in (("*ESE?", "0"), ("*SRE?", "0"), ("*OPT?", "0"), ("*OPC?", "1")):
            with self.subTest(query=query):
                out = subprocess.run(["lxi", "scpi", "-a", "127.0.0.1", "-p",
                                      str(SERVER["port"]), "-r", "-t", "3", query],
                                     capture_output=True, text=True, timeout=20)
                self.assertEqual(out.stdout.strip(), reply, out.stderr)


class SampleBlocks(BoardCase):
    def setUp(self):
        super().setUp()
        self.board.write("INST TQ3302;:SAMP:COUN 1000")

    def check_input(self, values, label):
        """1,000 readings of Vin1: 1.25 V with 20 mV rms of noise, within five standard
        errors of each (0.6 mV for the mean, 0.45 mV for the spread) and the converter's
        step (2.44 mV, whose rounding adds 0.7 mV rms)."""
        self.assertEqual(len(values), 1000, label)
        self.assertAlmostEqual(statistics.fmean(values), 1.25, delta=0.004, msg=label)
        self.assertAlmostEqual(statistics.pstdev(values), 0.020, delta=0.003, msg=label)

    def test_binary_blocks_in_both_byte_orders(self):
        self.board.write("FORM REAL,32")
        for order, big in (("NORM", True), ("SWAP", False)):
            with self.subTest(order=order):
                self.board.write(f"FORM:BORD {order}")
                values = self.board.query_binary_values("MEAS:VOLT? VIN1", datatype="f",
                                                        is_big_endian=big)
                self.check_input(list(values), order)
        self.board.write("FORM REAL,64;:FORM:BORD NORM")
        values = self.board.query_binary_values("MEAS:VOLT? VIN1", datatype="d",
                                                is_big_endian=True)
        self.check_input(list(values), "REAL,64")

    def test_text_values(self):
        self.check_input(self.board.query_ascii_values("MEAS:VOLT? VIN1"), "ASCii")

    def test_fetch_gives_the_same_values_again(self):
        self.board.write("FORM REAL,32")
        taken = list(self.board.query_binary_values("READ:VOLT? VIN1", datatype="f",
                                                    is_big_endian=True))
        again = list(self.board.query_binary_values("FETC?", datatype="f", is_big_endian=True))
        self.assertEqual(again, taken)
        self.board.write("FORM ASC")
        self.assertEqual([single(value) for value in self.board.query_ascii_values("FETC?")],
                         taken)
        self.assertEqual(self.errors(), [])

    def test_read_repeats_the_last_quantity(self):
        self.board.write("SAMP:COUN 3")
        self.assertEqual(self.board.query_ascii_values("MEAS:CODE? REF"), [512.0] * 3)
        self.assertEqual(self.board.query_ascii_values("READ?"), [512.0] * 3)

    def test_short_forms_of_names(self):
        self.board.write("SAMP:COUN 1;:FORM:DATA asc")
        for query, reply in (("MEAS:CODE? TEMP", "513"), ("MEAS:CODE? temperature", "513"),
                             ("MEAS:CODE? Ref", "512"), ("MEAS:CODE? REFERENCE", "512"),
                             ("CONF:OPT? AIN12", "1"), ("INST tq3303;:INST?", "TQ3303")):
            with self.subTest(query=query):
                self.assertEqual(self.board.query(query), reply)
        self.assertEqual(self.errors(), [])

    def test_a_query_the_device_cannot_answer_is_refused_at_once(self):
        self.board.write("INST TQ3301;:FORM REAL,32")
        self.board.write("MEAS:VOLT? VIN1")
        self.assertEqual(self.errors(), ['-224,"Illegal parameter value;TQ3301 has no inputs"'])


class NoBoard(unittest.TestCase):
    """A server whose port has no board: every reading of a block is SCPI's not-a-number, and
    the reason is queued once per query."""

    @classmethod
    def setUpClass(cls):
        cls.process, port = start_server(tool=SERVER.get("tool"), window=SERVER.get("window"),
                                         board="sim:board=absent")
        cls.manager, cls.board = open_board(port)
        cls.board.write("SAMP:COUN 5")

    @classmethod
    def tearDownClass(cls):
        cls.board.close()
        cls.manager.close()
        stop_server(cls.process)

    def next_errors(self):
        return [self.board.query("SYST:ERR?") for _ in range(2)]

    def test_blocks_and_text_of_not_a_number(self):
        told = ['-241,"Hardware missing;no board answers"', '0,"No error"']
        self.board.write("FORM REAL,32")
        values = self.board.query_binary_values("MEAS:TEMP?", datatype="f", is_big_endian=True)
        self.assertEqual(list(values), [single(9.91e37)] * 5)
        self.assertEqual(self.next_errors(), told)
        self.board.write("FORM ASC")
        self.assertEqual(self.board.query("MEAS:TEMP?"), ",".join(["9.91E37"] * 5))
        self.assertEqual(self.next_errors(), told)


class Board(Instrument):
    """The evaluation board as a PyMeasure instrument, as a lab would write it."""

    temperature = Instrument.measurement("MEAS:TEMP?", "temperature, degrees Celsius")
    device = Instrument.control("INST?", "INST %s", "the selected device",
                                validator=lambda value, values: value)
    limit = Instrument.control("LIM?", "LIM %g", "over-temperature limit, degrees Celsius")
    options = Instrument.measurement("*OPT?", "installed options")

    def __init__(self, port):
        super().__init__(f"TCPIP::127.0.0.1::{port}::SOCKET", "TQ330x evaluation board",
                         visa_library="@py", read_termination="\n", write_termination="\n",
                         timeout=3000)

    def check_errors(self):
        errors = []
        while True:
            code, text = self.ask("SYST:ERR?").split(",", 1)
            if int(code) == 0:
                return errors
            errors.append((int(code), text.strip('"')))


class PyMeasure(unittest.TestCase):
    def setUp(self):
        self.board = Board(SERVER["port"])

    def tearDown(self):
        self.board.write("*RST;*CLS;:CONF:SETT 0")
        self.board.adapter.connection.close()

    def test_an_instrument_subclass_works_without_a_timeout(self):
        self.assertTrue(self.board.id.startswith("tq330x,TQ330X-EVAL,sim,"))
        self.board.reset()
        self.board.clear()
        self.assertEqual(self.board.options, 0)
        self.assertAlmostEqual(self.board.temperature, 25.25)
        self.board.device = "TQ3302"
        self.assertEqual(self.board.device, "TQ3302")
        self.board.limit = 60
        self.assertEqual(self.board.limit, 60)
        self.assertEqual(self.board.check_errors(), [])
        self.board.write("LIM 999")
        self.board.write("FOO")
        self.assertEqual(self.board.check_errors(),
                         [(-222, "Data out of range;-103 to 152 C"), (-113, "Undefined header")])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    which = parser.add_mutually_exclusive_group(required=True)
    which.add_argument("--tool")
    which.add_argument("--window")
    args, rest = parser.parse_known_args()
    process, port = start_server(tool=args.tool, window=args.window)
    SERVER.update(port=port, tool=args.tool, window=args.window)
    try:
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    finally:
        stop_server(process)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
