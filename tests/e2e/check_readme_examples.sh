#!/usr/bin/env bash
# Runs the command-line examples of the README and the docs pages, as
# printed, each page in its own scratch copy of the example data, with
# `tessarin` the program under test. Every example must succeed. The
# examples are the lines of each ```sh block after a line
# "<!-- command-line examples -->"; at least one page must hold one.
#
#   bash check_readme_examples.sh <path-to-tessarin> <examples-dir> <page-or-docs-folder>...
set -uo pipefail
source "$(dirname "$0")/common.sh"
program=$(realpath "$1")
examples=$(realpath "$2")
shift 2
marker="<!-- command-line examples -->"

pages_with_blocks "$marker" "$@"
[ ${#pages[@]} -eq 0 ] && fail "no page holds '$marker': $*"
enter_scratch
for page in "${pages[@]}"; do
  mkdir "$work/run" && cd "$work/run" || exit 2
  cp -R "$examples/." .
  run_readme_block "$program" "$page" "$marker"
  cd "$work" && rm -rf "$work/run"
done
exit "$failed"
