#!/usr/bin/env bash
# Runs the command-line examples of the README, as printed, in a scratch copy
# of the example data, with `tessarin` the program under test. Every example
# must succeed. The examples are the lines of the first ```sh block after the
# line "<!-- command-line examples -->".
#
#   bash check_readme_examples.sh <path-to-tessarin> <readme> <examples-dir>
set -uo pipefail
program=$(realpath "$1")
readme=$(realpath "$2")
examples=$(realpath "$3")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$program" "$work/bin/tessarin"
cp -R "$examples/." "$work/"
cd "$work" || exit 2

commands=$(awk '/<!-- command-line examples -->/ { found = 1; next }
                found && /^```sh/ { inside = 1; next }
                inside && /^```/ { exit }
                inside { print }' "$readme")
if [ -z "$commands" ]; then
  echo "FAILED: no command-line examples found in $readme"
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
exit "$failed"
