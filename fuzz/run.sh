#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a bounded time, starting from the
# seed corpus of the repository, and reports executions, corpus size and
# faults; a fault makes the script fail and leaves the input that caused it
# in <build>/artifacts/.
#
#   bash fuzz/run.sh <seconds per target> [<fuzz build folder>]
#
# New inputs found go to <build>/corpus/<target>/, never into the repository;
# they are reused by the next run from the same build folder.
set -uo pipefail

seconds=${1:?usage: bash fuzz/run.sh <seconds per target> [<fuzz build folder>]}
build=$(realpath "${2:-build-fuzz}")
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
report="$build/fuzz-report.txt"
: >"$report"

status=0
for target in ParserFuzz:parser DialogueFuzz:dialogue FormatFuzz:formats VcfFuzz:vcf PieceFuzz:piece; do
  program=$build/${target%%:*}
  corpus=${target##*:}
  work=$build/corpus/$corpus
  artifacts=$build/artifacts/$corpus
  log=$build/${target%%:*}.log
  mkdir -p "$work" "$artifacts"

  # -timeout: one input running longer than this is a fault (a hang).
  "$program" "$work" "$seeds/$corpus" -max_total_time="$seconds" -timeout=25 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1
  code=$?

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  faults=$(find "$artifacts" -type f | wc -l)
  size=$(find "$work" -type f | wc -l)
  line="${target%%:*}: ${runs:-0} executions in ${seconds} s, corpus $size inputs, $faults fault inputs in total"
  if [ "$code" -ne 0 ]; then
    status=1
    line="$line, FAULT (exit $code): see $log"
    tail -n 60 "$log"
  fi
  echo "$line" | tee -a "$report"
done
exit "$status"
