#!/usr/bin/env bash
# The bash completion of tq330x, asked as bash asks it: the line up to the cursor and its words
# as bash splits them (at blanks, and at ':' and '=' too), then the words offered.
# Usage: completion_test.sh COMPLETION_FILE TQ330X
set -uo pipefail
source "$1"
# shellcheck source=tests/packaging/help_options.sh
source "$(dirname "${BASH_SOURCE[0]}")/help_options.sh"
program=$2

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" && touch run.csv notes.txt lines.vcd && mkdir logs

failures=0
# check "LINE" "EXPECTED WORDS" WORD...: WORD... are bash's words of LINE.
check() {
    local line=$1 expected=$2
    shift 2
    COMP_LINE=$line COMP_POINT=${#line} COMP_WORDS=("$@") COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _tq330x tq330x "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    expected=$(printf '%s\n' $expected | sort | xargs)
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line' offers '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

check "tq330x read T" "TQ3301 TQ3302 TQ3303" tq330x read T
check "tq330x --board s" "sim sim:" tq330x --board s
check "tq330x read TQ3302 v" "vin1 vin2 vin3 vin4" tq330x read TQ3302 v
check "tq330x read TQ3303 v" "vin" tq330x read TQ3303 v
check "tq330x read TQ3301 " "temperature reference all" tq330x read TQ3301 ""
check "tq330x " "status read set-limit watch log stats serve" tq330x ""
check "tq330x stats TQ3303 " "temperature vin reference all" tq330x stats TQ3303 ""
check "tq330x stats TQ3302 vin1 --count 5 v" "vin1 vin2 vin3 vin4" \
    tq330x stats TQ3302 vin1 --count 5 v
check "tq330x stats TQ3302 vin1 --h" "--histogram --help" tq330x stats TQ3302 vin1 --h
check "tq330x serve --" "--listen --read-only --help" tq330x serve --
check "tq330x serve " "" tq330x serve ""
check "tq330x serve --listen " "" tq330x serve --listen ""
check "tq330x --board sim --settle 0 r" "read" tq330x --board sim --settle 0 r
check "tq330x --board " "auto sim sim: ppdev ppdev:" tq330x --board ""
check "tq330x --board=p" "ppdev ppdev:" tq330x --board = p
check "tq330x --board sim:" ":temp= :vin1= :vin2= :vin3= :vin4= :vin= :board=absent \
    :missing=TQ3301 :missing=TQ3302 :missing=TQ3303 :noise= :readback=stuck" tq330x --board sim :
check "tq330x --board sim:r" "readback=stuck" tq330x --board sim : r
check "tq330x --board sim:missing=TQ3302,m" "TQ3302,missing=TQ3301 TQ3302,missing=TQ3303" \
    tq330x --board sim : missing = TQ3302,m
check "tq330x --board sim:noise=5,missing=TQ3303,n" "" \
    tq330x --board sim : noise = 5,missing = TQ3303,n
check "tq330x --board sim:t" "temp=" tq330x --board sim : t
check "tq330x --board sim:temp=25,b" "25,board=absent" tq330x --board sim : temp = 25,b
check "tq330x --board sim:vin=1,vin" "1,vin1= 1,vin2= 1,vin3= 1,vin4=" \
    tq330x --board sim : vin = 1,vin
check "tq330x log TQ3302 " "run.csv logs/" tq330x log TQ3302 ""
check "tq330x --capture " "lines.vcd logs/" tq330x --capture ""
check "tq330x log TQ3302 run.csv --f" "--format" tq330x log TQ3302 run.csv --f
check "tq330x log TQ3302 run.csv --format " "classic readings" tq330x log TQ3302 run.csv --format ""
check "tq330x log TQ3302 --format r" "readings" tq330x log TQ3302 --format r
check "tq330x log TQ3302 --format readings " "run.csv logs/" \
    tq330x log TQ3302 --format readings ""
check "tq330x watch TQ3301 --c" "--count" tq330x watch TQ3301 --c
check "tq330x --re" "--require-board --reset-limits" tq330x --re
check "tq330x --res" "--reset-limits" tq330x --res

# Every option of --help is offered after "--".
COMP_LINE="tq330x --" COMP_POINT=9 COMP_WORDS=(tq330x --) COMP_CWORD=1
_tq330x tq330x -- tq330x
for option in $(help_options "$program"); do
    if [[ " ${COMPREPLY[*]} " != *" $option "* ]]; then
        echo "FAIL: --help lists $option, the completion does not offer it"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "completion: every case offers the expected words"
exit $((failures != 0))
