#!/bin/sh
# A bad option on either program's command line: the reason and one line on where to read more,
# on stderr only, and exit status 2.
# Usage: usage_error_test.sh PROGRAM ARGUMENT...
set -u
program=$1
shift
name=$(basename "$program")
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
QT_QPA_PLATFORM=offscreen "$program" "$@" >"$out" 2>"$err"
status=$?
fail=0
[ "$status" -eq 2 ] || { echo "exit status $status, expected 2"; fail=1; }
[ ! -s "$out" ] || { echo "stdout not empty:"; cat "$out"; fail=1; }
[ "$(wc -l <"$err")" -eq 2 ] || { echo "stderr is not two lines:"; cat "$err"; fail=1; }
head -n 1 "$err" | grep -q "^$name: " || { echo "first line does not name $name"; fail=1; }
[ "$(tail -n 1 "$err")" = "Try '$name --help'." ] || { echo "second line: $(tail -n 1 "$err")"; fail=1; }
exit $fail
