# Shared by the end-to-end check scripts: a scratch folder to work in, a
# recorder of failures, and the README's example blocks run as printed.
# Source it with: source "$(dirname "$0")/common.sh"

# take_program_and_examples USAGE ARG...: sets program and examples from the
# script's two arguments, the program under test and the example data folder.
take_program_and_examples() {
  local usage=$1
  shift
  if [ $# -ne 2 ]; then
    echo "usage: $usage" >&2
    exit 2
  fi
  program=$(realpath "$1")
  examples=$(realpath "$2")
}

# Makes a scratch folder, removed when the script ends, and goes there.
enter_scratch() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 2
}

failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# run_readme_block PROGRAM README MARKER: runs, in the current folder, each
# line of the first ```sh block after the line MARKER of README, with
# `tessarin` standing for PROGRAM. A line that fails, or no block, is a failure.
run_readme_block() {
  local program=$1 readme=$2 marker=$3 commands line bin
  commands=$(awk -v marker="$marker" '$0 == marker { found = 1; next }
                  found && /^```sh/ { inside = 1; next }
                  inside && /^```/ { exit }
                  inside { print }' "$readme")
  if [ -z "$commands" ]; then
    fail "no block after '$marker' in $readme"
    return
  fi
  bin=$(mktemp -d)
  ln -s "$program" "$bin/tessarin"
  while IFS= read -r line; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    if ! PATH="$bin:$PATH" bash -c "$line" >/dev/null 2>readme-block.err </dev/null; then
      fail "$line: $(cat readme-block.err)"
    fi
  done <<<"$commands"
  rm -rf "$bin" readme-block.err
}
