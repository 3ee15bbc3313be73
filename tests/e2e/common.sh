# Shared by the end-to-end check scripts: a scratch folder to work in, a
# recorder of failures, and the example blocks of the README and the docs
# pages run as printed.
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

# without_record FILE: a result file without the lines that record how its
# run was made (the program, the command, the seed), which only the command
# line writes.
without_record() { grep -v -e '^Program: tessarin ' -e '^Command: tessarin ' -e '^Seed: ' "$1"; }
# same_results A B: the result files A and B exist and are alike but for
# those lines.
same_results() { [ -e "$1" ] && [ -e "$2" ] && cmp -s <(without_record "$1") <(without_record "$2"); }

failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# markdown_pages PATH...: sets all_pages to the Markdown files PATH names (a
# folder stands for its *.md files), with their full paths.
markdown_pages() {
  local path page
  all_pages=()
  for path in "$@"; do
    if [ -d "$path" ]; then
      for page in "$path"/*.md; do
        [ -f "$page" ] && all_pages+=("$(realpath "$page")")
      done
    else
      all_pages+=("$(realpath "$path")")
    fi
  done
}

# pages_with_blocks MARKER PATH...: sets pages to the Markdown files among
# PATH (as for markdown_pages) that hold a line MARKER.
pages_with_blocks() {
  local marker=$1 page
  shift
  markdown_pages "$@"
  pages=()
  for page in "${all_pages[@]}"; do
    grep -qxF -- "$marker" "$page" && pages+=("$page")
  done
}

# run_readme_block PROGRAM PAGE MARKER: runs, in the current folder, each
# command of every ```sh block that follows a line MARKER of the Markdown
# file PAGE (a line ending in a backslash continues on the next), with
# `tessarin` standing for PROGRAM. A command that fails, or no block, is a
# failure.
run_readme_block() {
  local program=$1 readme=$2 marker=$3 commands line bin
  commands=$(awk -v marker="$marker" '$0 == marker { found = 1; next }
                  found && /^```sh/ { inside = 1; next }
                  inside && /^```/ { inside = 0; found = 0; next }
                  inside && /\\$/ { held = held substr($0, 1, length($0) - 1); next }
                  inside { print held $0; held = "" }' "$readme")
  if [ -z "$commands" ]; then
    fail "no block after '$marker' in $readme"
    return
  fi
  bin=$(mktemp -d)
  ln -s "$program" "$bin/tessarin"
  while IFS= read -r line; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    if ! PATH="$bin:$PATH" bash -c "$line" >/dev/null 2>readme-block.err </dev/null; then
      fail "$(basename "$readme"): $line: $(cat readme-block.err)"
    fi
  done <<<"$commands"
  rm -rf "$bin" readme-block.err
}

# check_mistake ROW HELP: runs one row "status|first error line|arguments" of
# a table of command-line mistakes in the current folder, and checks its
# status, its first error line, that it printed no result and left no file;
# a status 2 must also point to the help, as the pattern HELP matches.
check_mistake() {
  local status message arguments actual before
  IFS='|' read -r status message arguments <<<"$1"
  read -ra argv <<<"$arguments"
  before=$(ls -A)
  "$program" "${argv[@]}" >mistake.out 2>mistake.err </dev/null
  actual=$?
  [ "$actual" = "$status" ] || fail "'$arguments': status $actual, expected $status"
  [ "$(head -n 1 mistake.err)" = "$message" ] ||
    fail "'$arguments': error '$(head -n 1 mistake.err)', expected '$message'"
  [ -s mistake.out ] && fail "'$arguments': wrote to standard output"
  if [ "$status" = 2 ]; then
    [ "$(wc -l <mistake.err)" = 2 ] && grep -q "$2" mistake.err || fail "'$arguments': no pointer to --help: $(cat mistake.err)"
  fi
  rm -f mistake.out mistake.err
  [ "$(ls -A)" = "$before" ] || fail "'$arguments' left files: $(ls -A | tr '\n' ' ')"
}
