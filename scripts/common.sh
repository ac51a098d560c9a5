# Shared by run.sh and test.sh: install what is missing, then configure and build a tree.
# shellcheck shell=bash

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${TQ_JOBS:-2}

# A compiler cache, when the machine has one, makes rebuilds of unchanged sources cheap.
# Paths under the checkout are hashed relative to it, so two checkouts share their objects.
launcher=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$repo_root"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$repo_root" -B "$repo_root/$dir" -G Ninja "${launcher[@]}" "$@"
    cmake --build "$repo_root/$dir" -j "$jobs"
}
