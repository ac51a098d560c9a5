#!/usr/bin/python3
"""The window's start-up figures for the development guide: the time from starting the process
to the main window's first paint, for tools/firstpaint and for `firstpaint --bare` (a plain Qt
window of the same size, the yardstick of what Qt alone costs), run in turn.

Usage: startup_figures.py BUILD_DIR [--runs N] [--before FIRSTPAINT] [--phases]

Needs an X server in DISPLAY (Xvfb and a window manager, as docs/development.md shows). Each run
is timed from just before the process is started to the moment firstpaint prints on its first
paint (both on the wall clock), with the CPU time of the process and of its main thread up to
that moment (the main thread's is the start-up's own path, which other work on a busy machine
does not lengthen: the figure to compare there). Prints the median of N runs (default 15) of each command and the ratio of the
window to the bare window. --before adds a second firstpaint (say, one built from an earlier
commit), run in the same turns, for a before/after pair that a busy machine cannot skew;
--phases adds the medians of the phases firstpaint stamps along the way."""

import argparse
import os
import statistics
import subprocess
import sys
import time


def run_once(command):
    """One run: the wall milliseconds to each stamp firstpaint printed, and the CPU ms."""
    start = time.time_ns()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    output = process.stderr.read()
    process.stderr.close()
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({process.returncode}): {output}")
    stamps = {}
    paint_cpu = None
    for line in output.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "stamp" and parts[2].isdigit():
            stamps[parts[1]] = (int(parts[2]) - start) / 1e6
        elif len(parts) == 3 and parts[0] == "cpu" and parts[1].isdigit():
            paint_cpu = (int(parts[1]) / 1e6, int(parts[2]) / 1e6)
    if "paint" not in stamps:
        sys.exit(f"{' '.join(command)} printed no paint stamp")
    if paint_cpu is None:
        sys.exit(f"{' '.join(command)} printed no CPU stamp")
    return stamps, paint_cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--before", help="an earlier firstpaint to time in the same turns")
    parser.add_argument("--phases", action="store_true")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("startup_figures.py: no DISPLAY (start Xvfb and a window manager first)")
    env_platform = os.environ.pop("QT_QPA_PLATFORM", None)
    if env_platform:
        print(f"(QT_QPA_PLATFORM={env_platform} ignored: the runs use the X server)")

    firstpaint = os.path.join(args.build_dir, "tools", "firstpaint")
    commands = {"window": [firstpaint], "bare": [firstpaint, "--bare"]}
    if args.before:
        commands["before"] = [args.before]
    for command in commands.values():  # a warm-up each: the libraries into the page cache
        run_once(command)
    walls = {name: [] for name in commands}
    cpus = {name: [] for name in commands}
    threads = {name: [] for name in commands}
    phases = {name: {} for name in commands}
    for _ in range(args.runs):
        for name, command in commands.items():
            stamps, (thread_cpu, cpu) = run_once(command)
            walls[name].append(stamps["paint"])
            cpus[name].append(cpu)
            threads[name].append(thread_cpu)
            for phase, ms in stamps.items():
                phases[name].setdefault(phase, []).append(ms)

    median = statistics.median
    print(f"start-up to the first paint, median of {args.runs} runs in turn:")
    for name in commands:
        print(f"  {name:7s} {median(walls[name]):7.1f} ms wall  {median(cpus[name]):6.1f} ms CPU  "
              f"{median(threads[name]):6.1f} ms CPU of the main thread")
    for name in [n for n in commands if n != "bare"]:
        wall_ratio = median([a / b for a, b in zip(walls[name], walls["bare"])])
        cpu_ratio = median([a / b for a, b in zip(cpus[name], cpus["bare"])])
        thread_ratio = median([a / b for a, b in zip(threads[name], threads["bare"])])
        print(f"  {name} / bare: {wall_ratio:.2f}x wall, {cpu_ratio:.2f}x CPU, {thread_ratio:.2f}x "
              "main thread CPU (medians of the run-by-run ratios)")
    if args.phases:
        for name in commands:
            print(f"phases of {name} (ms from the start):")
            for phase, values in phases[name].items():
                print(f"  {phase:12s} {median(values):7.1f}")


if __name__ == "__main__":
    main()
