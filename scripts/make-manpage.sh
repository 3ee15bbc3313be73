#!/usr/bin/env bash
# Makes the manual page tessarin.1 from the program's own --help texts: the
# tool's help as the synopsis and options, each command's help in a section
# COMMANDS.
#
#   bash make-manpage.sh <path-to-tessarin> <output-file>
set -euo pipefail
program=$1
output=$2
include=$(mktemp)
trap 'rm -f "$include"' EXIT
{
  echo "[COMMANDS]"
  for command in diversity plot theta partitions print summary convert distance msn amova merge pieces; do
    echo ".SS $command"
    echo ".nf"
    "$program" "$command" --help | sed 's/\\/\\\\/g; s/^\./\\\&./'
    echo ".fi"
  done
  echo "[EXIT STATUS]"
  echo "0 when every result was written; 1 when the data file cannot be read or a result cannot be written;"
  echo "2 for a command line that cannot be obeyed."
} >"$include"
help2man --no-info --no-discard-stderr --include "$include" \
  --name "population-genetic analysis of multilocus genotype data" --output "$output" "$program"
