#!/usr/bin/env bash
# Every option that a program's --help lists is an option entry of its man page, and the man
# page lists no option that --help does not. Every command that --help lists is an entry of its
# own, holding each of the command's usage lines on a line of its own.
# Usage: manpage_test.sh PROGRAM MAN_PAGE
set -euo pipefail
program=$1 page=$2
# shellcheck source=tests/packaging/help_options.sh
source "$(dirname "${BASH_SOURCE[0]}")/help_options.sh"

help_options=$(help_options "$program" | sort -u)
# Option entries of the page: the bold name on the line after .TP.
page_options=$(awk 'prev == ".TP" { print } { prev = $0 }' "$page" |
    sed -n -E 's/^\\fB\\-\\-([a-z][a-z\\-]*)\\fR.*/--\1/p' | sed 's/\\-/-/g' | sort -u)

if [ -z "$help_options" ]; then
    echo "FAIL: $program --help lists no option"
    exit 1
fi
if [ "$help_options" != "$page_options" ]; then
    echo "FAIL: options differ between $program --help and $page"
    diff <(echo "$help_options") <(echo "$page_options") || true
    exit 1
fi
echo "$(echo "$help_options" | wc -l) options in both: $(echo $help_options)"

# The usage lines of the "Commands:" list, without their indent.
usages=$("$program" --help | awk '/^Commands:/ { f = 1; next } /^$/ { f = 0 }
    f && /^  [a-z]/ { sub(/^  /, ""); print }')
[ -n "$usages" ] || exit 0
base=$(basename "$program")
shown=$(MANWIDTH=200 man -l "$page" 2>/dev/null | sed -e 's/.\x08//g' -e 's/^ *//')
while IFS= read -r usage; do
    command=${usage%% *}
    if [ "$(grep -cxF ".SS $command" "$page")" -ne 1 ]; then
        echo "FAIL: $command is not one entry of $page"
        exit 1
    fi
    # The entry's text, from its heading to the next heading, without the font changes.
    entry=$(awk -v c="$command" '$0 == ".SS " c { f = 1; next } /^\.S[HS] / { f = 0 } f' "$page" |
        sed -e 's/\\f[BIR]//g' -e 's/\\-/-/g')
    if ! grep -qxF "$base [OPTIONS] $usage" <<<"$entry"; then
        echo "FAIL: the entry of $command lacks the line '$base [OPTIONS] $usage'"
        exit 1
    fi
done <<<"$usages"
# As man shows the page: no line runs one usage line into another.
joined=$(awk -v usages="$usages" 'BEGIN { n = split(usages, u, "\n") }
    { for (i = 1; i <= n; ++i) for (j = 1; j <= n; ++j) if (index($0, u[i] " " u[j])) print }' \
    <<<"$shown")
if [ -n "$joined" ]; then
    echo "FAIL: man runs usage lines together: $joined"
    exit 1
fi
echo "$(echo "$usages" | wc -l) usage lines, each on its own line in its command's entry"
