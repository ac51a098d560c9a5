#!/bin/sh
# A bad option on either program's command line: the reason and where to read more, on stderr
# only, and exit status 2 (the tool: one line; the window: the reason, then a line naming the help).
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
head -n 1 "$err" | grep -q "^$name: " || { echo "first line does not name $name"; fail=1; }
if [ "$name" = tq330x ]; then
    # The tool: one line, ending with the help that covers the error (a command's own once the
    # command is known).
    [ "$(wc -l <"$err")" -eq 1 ] || { echo "stderr is not one line:"; cat "$err"; fail=1; }
    grep -Eq " \(see $name( [a-z-]+)? --help\)\$" "$err" ||
        { echo "no help named at the end: $(cat "$err")"; fail=1; }
else
    [ "$(wc -l <"$err")" -eq 2 ] || { echo "stderr is not two lines:"; cat "$err"; fail=1; }
    [ "$(tail -n 1 "$err")" = "Try '$name --help'." ] ||
        { echo "second line: $(tail -n 1 "$err")"; fail=1; }
fi
exit $fail
