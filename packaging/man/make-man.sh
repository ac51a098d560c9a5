#!/usr/bin/env bash
# Makes the man page of a program from its own --help and --version, so the page cannot drift
# from the program, with the sections that --help does not hold from an include file.
# Usage: make-man.sh PROGRAM NAME-LINE INCLUDE OUTPUT
# Writes OUTPUT and OUTPUT.gz. When --help lists "Commands:", each command becomes an entry of
# its own in COMMANDS (its usage lines, its summary and its own PROGRAM COMMAND --help), and the
# description names the commands instead of listing them.
set -euo pipefail
program=$1 name=$2 include=$3 output=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first word of each command line in the "Commands:" list, once each, in order.
mapfile -t names < <("$program" --help | awk '/^Commands:/ { f = 1; next } /^$/ { f = 0 }
    f && /^  [a-z]/ && !seen[$1]++ { print $1 }')

# The lines of the "Commands:" list that belong to one command: its usage lines, then its
# summary.
command_lines() {
    "$program" --help | awk -v c="$1" '/^Commands:/ { f = 1; next } /^$/ { f = 0 }
        f && /^  [a-z]/ { mine = ($1 == c) } f && mine { print }'
}

# roff source of a text: leading dots, backslashes and hyphens would be read otherwise.
roff_text() {
    sed -e 's/\\/\\e/g' -e 's/^\./\\\&./' -e 's/-/\\-/g'
}

helper=$program
if [ ${#names[@]} -gt 0 ]; then
    base=$(basename "$program")
    {
        echo "[COMMANDS]"
        for command in "${names[@]}"; do
            echo ".SS $command"
            echo ".nf"
            command_lines "$command" | sed -n 's/^  \([a-z]\)/\1/p' | roff_text |
                sed "s/^/\\\\fB$base\\\\fR [OPTIONS] /"
            echo ".fi"
            command_lines "$command" | sed -n 's/^      //p' | roff_text
            echo ".PP"
            echo ".nf"
            "$program" "$command" --help | sed -e '1,/^$/d' | roff_text
            echo ".fi"
        done
    } >"$work/commands.h2m"

    # help2man reads the description from --help: there the list becomes one line naming the
    # commands, which COMMANDS describes.
    list=$(printf '%s, ' "${names[@]}")
    helper=$work/$base
    {
        echo '#!/bin/sh'
        echo 'if [ "$1" = --help ]; then'
        printf '    "%s" --help | awk '\''/^Commands:/ { f = 1\n' "$program"
        printf '        print "Commands: %s (see COMMANDS)."; next }\n' "${list%, }"
        echo '        /^$/ { f = 0 } !f { print }'\'
        echo 'else'
        printf '    exec "%s" "$@"\n' "$program"
        echo 'fi'
    } >"$helper"
    chmod +x "$helper"
fi

# COMMANDS first, so that it follows the description.
includes=()
[ -s "$work/commands.h2m" ] && includes+=(--include="$work/commands.h2m")
includes+=(--include="$include")
help2man --no-info --no-discard-stderr --section=1 --name="$name" "${includes[@]}" \
    --output="$output.tmp" "$helper"
mv "$output.tmp" "$output"
gzip -9 -n -c "$output" >"$output.gz"
