#!/usr/bin/env bash
# Runs the command-line examples of the README, as printed, in a scratch copy
# of the example data, with `tessarin` the program under test. Every example
# must succeed. The examples are the lines of the first ```sh block after the
# line "<!-- command-line examples -->".
#
#   bash check_readme_examples.sh <path-to-tessarin> <readme> <examples-dir>
set -uo pipefail
source "$(dirname "$0")/common.sh"
program=$(realpath "$1")
readme=$(realpath "$2")
examples=$(realpath "$3")

enter_scratch
cp -R "$examples/." .
run_readme_block "$program" "$readme" "<!-- command-line examples -->"
exit "$failed"
