#!/usr/bin/env bash
# Every option that a program's --help lists is an option entry of its man page, and the man
# page lists no option that --help does not.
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
