#!/usr/bin/env bash
# Draws the README's figures again, by the commands of the first ```sh block
# after the line "<!-- figure commands -->", in a scratch copy of the example
# data, and compares every SVG file of the figures folder with the one drawn,
# byte for byte.
#
#   bash check_readme_figures.sh <path-to-tessarin> <readme> <examples-dir> <figures-dir>
set -uo pipefail
program=$(realpath "$1")
readme=$(realpath "$2")
examples=$(realpath "$3")
figures=$(realpath "$4")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$program" "$work/bin/tessarin"
cp -R "$examples/." "$work/"
cd "$work" || exit 2

commands=$(awk '/<!-- figure commands -->/ { found = 1; next }
                found && /^```sh/ { inside = 1; next }
                inside && /^```/ { exit }
                inside { print }' "$readme")
if [ -z "$commands" ]; then
  echo "FAILED: no figure commands found in $readme"
  exit 1
fi
failed=0
while IFS= read -r line; do
  [[ -z "$line" || "$line" == \#* ]] && continue
  if ! PATH="$work/bin:$PATH" bash -c "$line" >/dev/null 2>err.txt </dev/null; then
    echo "FAILED: $line"
    cat err.txt
    failed=1
  fi
done <<<"$commands"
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
