#!/usr/bin/python3
"""A bench script as a lab writes it: PyVISA with its pure-Python backend talks to the SCPI
server of `tq330x serve` at 127.0.0.1:PORT and prints each reply on a line of its own.

Usage: pyvisa_client.py PORT"""

import sys

import pyvisa


def main(port):
    manager = pyvisa.ResourceManager("@py")
    address = f"TCPIP::127.0.0.1::{port}::SOCKET"

    def connect():
        return manager.open_resource(address, read_termination="\n", write_termination="\n",
                                     timeout=10000)

    first = connect()
    print(first.query("*IDN?"))
    first.write("INST TQ3302")
    print(first.query("INST?"))
    print(first.query("MEAS:TEMP?"))
    print(first.query("MEAS:VOLT? VIN1"))
    first.write("LIM 60")
    print(first.query("LIM:CODE?"))
    first.write("NOT:A:COMMAND")
    print(first.query("SYST:ERR?"))
    print(first.query("SYST:ERR?"))

    # Two clients interleaved: each gets its own replies, both see one instrument.
    second = connect()
    print(second.query("INST TQ3303;*OPC?"))
    print(first.query("INST?"))
    print(second.query("MEAS:VOLT?"))
    print(first.query("*OPC?;LIM:CODE?"))
    print(second.query("LIM:CODE?"))
    second.close()
    first.close()
    manager.close()


if __name__ == "__main__":
    main(int(sys.argv[1]))
