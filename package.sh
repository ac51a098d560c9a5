#!/usr/bin/env bash
# Sets up this machine like run.sh, builds, and makes the Debian package
# build/tq330x_<version>_amd64.deb (CMake's package target, through CPack).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

scripts/install-deps.sh
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target package
ls -1 build/tq330x_*.deb
