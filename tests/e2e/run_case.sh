#!/usr/bin/env bash
# Runs one end-to-end session of the program and compares what it did with
# what the case directory expects.
#
#   bash run_case.sh <path-to-tessarin> <case-dir>
#
# A case directory holds:
#   input            the standard input, fed exactly as it is (optional; none
#                    if absent)
#   args             the command-line arguments, one a line (optional; the
#                    interactive session without arguments if absent)
#   expected.out     the exact standard output
#   expected.err     the exact standard error (optional; empty if absent)
#   expected.status  the exit status (optional; 0 if absent)
#   files/           files copied into the scratch working directory first,
#                    symbolic links followed (optional)
#   expected-files/  files that must exist afterwards in the working directory,
#                    with exactly this content (optional)
#   expected.ls      every file the working directory holds afterwards, one
#                    a line, sorted (optional; nothing else may be there)
#
# The program runs in a fresh temporary directory. On a mismatch the actual
# output is written beside the expected one as <name>.new and a diff is shown.
#
# TESSARIN_REDO=1 rewrites the expected files from the actual output instead.
# Expected output is written by hand from the program's documented texts:
# read every rewritten file line by line, and only commit what you have
# checked to be right.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: bash run_case.sh <path-to-tessarin> <case-dir>" >&2
  exit 2
fi
program=$(realpath "$1")
case_dir=$(realpath "$2")
redo=${TESSARIN_REDO:-0}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
work="$scratch/work"
mkdir "$work"
[ -d "$case_dir/files" ] && cp -RL "$case_dir/files/." "$work/"

args=()
if [ -e "$case_dir/args" ]; then
  mapfile -t args <"$case_dir/args"
fi
input=/dev/null
[ -e "$case_dir/input" ] && input="$case_dir/input"

# A session that never ends or writes without end is cut off: at most two
# minutes, at most 10 MB per output file.
(
  cd "$work" || exit 125
  ulimit -f 10240
  exec timeout 120 "$program" "${args[@]}"
) <"$input" >"$scratch/stdout" 2>"$scratch/stderr"
echo "$?" >"$scratch/status"

failed=0

# same <expected file> <actual file>: an absent expected file stands for an
# empty one.
same() {
  if [ -e "$1" ]; then cmp -s "$1" "$2"; else [ ! -s "$2" ]; fi
}

# check <expected file> <actual file> <label>
check() {
  local expected=$1 actual=$2 label=$3
  if [ "$redo" = 1 ]; then
    mkdir -p "$(dirname "$expected")"
    cp "$actual" "$expected"
  elif same "$expected" "$actual"; then
    rm -f "$expected.new"
  else
    failed=1
    cp "$actual" "$expected.new"
    echo "--- $label differs from ${expected#"$case_dir/"} (actual in ${expected#"$case_dir/"}.new)"
    diff -u "$([ -e "$expected" ] && echo "$expected" || echo /dev/null)" "$actual" | head -n 300
  fi
}

check "$case_dir/expected.out" "$scratch/stdout" "standard output"

if [ "$redo" = 1 ] && [ ! -s "$scratch/stderr" ]; then
  rm -f "$case_dir/expected.err"
else
  check "$case_dir/expected.err" "$scratch/stderr" "standard error"
fi

# The exit status; an absent expected.status means 0.
actual_status=$(cat "$scratch/status")
expected_status=0
[ -e "$case_dir/expected.status" ] && expected_status=$(tr -d '[:space:]' <"$case_dir/expected.status")
if [ "$redo" = 1 ]; then
  if [ "$actual_status" = 0 ]; then
    rm -f "$case_dir/expected.status"
  else
    echo "$actual_status" >"$case_dir/expected.status"
  fi
elif [ "$actual_status" = "$expected_status" ]; then
  rm -f "$case_dir/expected.status.new"
else
  failed=1
  echo "$actual_status" >"$case_dir/expected.status.new"
  echo "--- exit status $actual_status, expected $expected_status"
fi

# Every expected file must have been written, with exactly that content.
if [ -d "$case_dir/expected-files" ]; then
  while IFS= read -r -d '' expected; do
    relative=${expected#"$case_dir/expected-files/"}
    if [ -f "$work/$relative" ]; then
      check "$expected" "$work/$relative" "file $relative"
    elif [ "$redo" != 1 ]; then
      failed=1
      echo "--- file $relative was not written"
    fi
  done < <(find "$case_dir/expected-files" -type f ! -name '*.new' -print0 | sort -z)
fi

# Nothing but the listed files may be left in the working directory.
if [ -e "$case_dir/expected.ls" ]; then
  (cd "$work" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/ls"
  check "$case_dir/expected.ls" "$scratch/ls" "list of files"
fi

if [ "$redo" = 1 ]; then
  echo "Rewrote the expected output of $case_dir: read it line by line before committing."
  exit 0
fi
exit "$failed"
