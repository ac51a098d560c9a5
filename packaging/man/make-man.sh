#!/usr/bin/env bash
# Makes the man page of a program from its own --help and --version, so the page cannot drift
# from the program, with the sections that --help does not hold from an include file.
# Usage: make-man.sh PROGRAM NAME-LINE INCLUDE OUTPUT
# Writes OUTPUT and OUTPUT.gz. When --help lists "Commands:", each command's own help
# (PROGRAM COMMAND --help) becomes a subsection of COMMANDS.
set -euo pipefail
program=$1 name=$2 include=$3 output=$4

# The first word of each command line in the "Commands:" list, once each, in order.
mapfile -t names < <("$program" --help | awk '/^Commands:/ { f = 1; next } /^$/ { f = 0 }
    f && /^  [a-z]/ && !seen[$1]++ { print $1 }')
set -- "${names[@]}"

commands=$(mktemp)
trap 'rm -f "$commands"' EXIT
if [ $# -gt 0 ]; then
    {
        echo "[COMMANDS]"
        for command in "$@"; do
            echo ".SS $command"
            echo ".nf"
            # Leading dots and backslashes would be read as roff requests and escapes.
            "$program" "$command" --help | sed -e 's/\\/\\e/g' -e 's/^\./\\\&./' -e '/^Usage:$/d' \
                -e 's/^  //'
            echo ".fi"
        done
    } >"$commands"
fi

includes=(--include="$include")
[ -s "$commands" ] && includes+=(--include="$commands")
help2man --no-info --no-discard-stderr --section=1 --name="$name" "${includes[@]}" \
    --output="$output.tmp" "$program"
mv "$output.tmp" "$output"
gzip -9 -n -c "$output" >"$output.gz"
