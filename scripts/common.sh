# Shared by run.sh and test.sh: install what is missing, then configure and build a tree.
# shellcheck shell=bash

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${TQ_JOBS:-2}

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$repo_root" -B "$repo_root/$dir" -G Ninja "$@"
    cmake --build "$repo_root/$dir" -j "$jobs"
}
