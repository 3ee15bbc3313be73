#!/usr/bin/env bash
# Draws the README's figures again, by the commands of the first ```sh block
# after the line "<!-- figure commands -->", in a scratch copy of the example
# data, and compares every SVG file of the figures folder with the one drawn,
# byte for byte.
#
#   bash check_readme_figures.sh <path-to-tessarin> <readme> <examples-dir> <figures-dir>
set -uo pipefail
source "$(dirname "$0")/common.sh"
program=$(realpath "$1")
readme=$(realpath "$2")
examples=$(realpath "$3")
figures=$(realpath "$4")

enter_scratch
cp -R "$examples/." .
run_readme_block "$program" "$readme" "<!-- figure commands -->"
shopt -s nullglob
shown=("$figures"/*.svg)
if [ ${#shown[@]} -eq 0 ]; then
  echo "FAILED: no figures in $figures"
  exit 1
fi
for f in "${shown[@]}"; do
  name=$(basename "$f")
  if ! cmp -s "$f" "$work/$name"; then
    echo "FAILED: $name differs from the figure the commands draw (or was not drawn)"
    failed=1
  fi
done
exit "$failed"
