# Sourced by the packaging tests.
# shellcheck shell=bash

# help_options PROGRAM: the options PROGRAM --help lists, one a line in the order listed: the
# option's name at the start of an indented line.
help_options() {
    "$1" --help | sed -n -E 's/^ {2,}(--[a-z][a-z-]*).*/\1/p'
}
