#!/usr/bin/env bash
# Sets up this machine (installs missing Debian packages), builds, and starts the program on
# the board that --board names (the simulated board unless a parallel port is present).
# Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

scripts/install-deps.sh
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ -x build/app/tq330x-eval ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    exec build/app/tq330x-eval "$@"
else
    [ -x build/app/tq330x-eval ] && echo "No display found: showing the board with the command-line tool instead."
    build/cli/tq330x "$@" status
    exec build/cli/tq330x "$@" read TQ3301 all
fi
