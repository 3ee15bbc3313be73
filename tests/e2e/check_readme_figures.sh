#!/usr/bin/env bash
# Draws the figures of the README and the docs pages again, by the commands
# of each ```sh block after a line "<!-- figure commands -->", each page in
# its own scratch copy of the example data, and compares the SVG files drawn
# with those of the figures folder, byte for byte: every figure of the folder
# must be drawn by some page, and every figure a page draws that the folder
# holds must equal it. Every SVG image a page shows must exist.
#
#   bash check_readme_figures.sh <path-to-tessarin> <examples-dir> <figures-dir> <page-or-docs-folder>...
set -uo pipefail
source "$(dirname "$0")/common.sh"
program=$(realpath "$1")
examples=$(realpath "$2")
figures=$(realpath "$3")
shift 3
marker="<!-- figure commands -->"

shopt -s nullglob
shown=("$figures"/*.svg)
if [ ${#shown[@]} -eq 0 ]; then
  echo "FAILED: no figures in $figures"
  exit 1
fi
pages_with_blocks "$marker" "$@"
[ ${#pages[@]} -eq 0 ] && fail "no page holds '$marker': $*"
enter_scratch
declare -A drawn=()
for page in "${pages[@]}"; do
  mkdir "$work/run" && cd "$work/run" || exit 2
  cp -R "$examples/." .
  run_readme_block "$program" "$page" "$marker"
  for f in "${shown[@]}"; do
    name=$(basename "$f")
    [ -e "$name" ] || continue
    drawn[$name]=1
    cmp -s "$f" "$name" || fail "$name differs from the figure the commands of $(basename "$page") draw"
  done
  cd "$work" && rm -rf "$work/run"
done
for f in "${shown[@]}"; do
  [ -n "${drawn[$(basename "$f")]:-}" ] || fail "$(basename "$f") is drawn by no page's commands"
done

# The images the pages show.
for page in "${all_pages[@]}"; do
  while IFS= read -r image; do
    [ -f "$(dirname "$page")/$image" ] || fail "$(basename "$page") shows $image, which does not exist"
  done < <(grep -o '](\([^)]*\.svg\))' "$page" | sed 's/^](\(.*\))$/\1/')
done
exit "$failed"
