#!/usr/bin/env bash
# Whole commands of the program on generated SNP data read from BCF (diploid,
# 5% missing calls, 1,000 samples in 10 populations of 100), one job each:
# processor seconds (user + system) and peak memory as /usr/bin/time gives
# them, beside each target.
#
#   bash bench/snp-commands.sh BUILD [FILTER] [DATA_DIR]
#
# BUILD holds tessarin and bench/tessarin_snp_bench (make bench builds
# build-bench); FILTER runs only the commands whose line holds the text;
# the generated files are kept in DATA_DIR (default /tmp/tessarin-snp-bench)
# and reused. The case of 1,000,000 SNPs runs only when FILTER names
# "1,000,000" (its BCF file takes minutes to write and about 1 GB of disk).
set -euo pipefail

build=${1:?usage: bash bench/snp-commands.sh BUILD [FILTER] [DATA_DIR]}
filter=${2:-}
data=${3:-/tmp/tessarin-snp-bench}
program="$build/tessarin"
mkdir -p "$data"

# The BCF file of SAMPLES x SITES, written once.
bcf_of() {
  local file="$data/snp-$1.bcf"
  [ -s "$file" ] || "$build/bench/tessarin_snp_bench" write-bcf "$1" "$file" >&2
  echo "$file"
}

# Samples s1 .. s1000 in 10 populations p1 .. p10 of 100 consecutive samples,
# and the strata file of two levels: 5 regions of 2 populations each.
popmap="$data/snp.popmap"
strata="$data/snp.strata"
if [ ! -s "$strata" ]; then
  for s in $(seq 1 1000); do printf 's%d\tp%d\n' "$s" $(((s - 1) / 100 + 1)); done >"$popmap"
  { echo "isolate region population"
    for s in $(seq 1 1000); do p=$(((s - 1) / 100 + 1)); echo "s$s r$(((p - 1) / 2 + 1)) p$p"; done; } >"$strata"
fi

echo "| Command (1,000 samples, one job) | Target | Processor (s) | Peak MB |"
echo "|---|---:|---:|---:|"
run() {
  local size=$1 target=$2
  shift 2
  local line="$size: $*"
  line=${line//$data\//}
  [[ "$line" == *"$filter"* ]] || return 0
  local file
  file=$(bcf_of "$size")
  local out="$data/out"
  rm -rf "$out" && mkdir -p "$out"
  /usr/bin/time -o "$data/time" -f '%U %S %M' "$program" "$@" "$file" --jobs 1 --quiet --output "$out/run" \
    >/dev/null 2>"$data/stderr" || { echo "failed: $line" >&2; cat "$data/stderr" >&2; return 1; }
  read -r user sys peak <"$data/time"
  printf '| %s | %s | %.1f | %.0f |\n' "$line" "$target" "$(echo "$user + $sys" | bc)" "$(echo "$peak / 1024" | bc)"
}

m="--pop-map $popmap"
run 1000x100000 "5 s" summary $m
run 1000x100000 "120 s" summary $m --randomizations 99 --seed 1
run 1000x100000 "5 s" distance --method diss
run 1000x100000 "5 s" distance --method prevosti
run 1000x100000 "15 s" msn $m --method diss
run 1000x100000 "15 s" amova $m --randomizations 999 --seed 1
run 1000x100000 "15 s" amova --strata "$strata" --randomizations 999 --seed 1
run 1000x100000 "30 s" theta $m --randomizations 999 --seed 1
run 1000x100000 "30 s" plot $m --seed 1
run 1000x100000 "15 s" clones $m --pgen
run 1000x10000 "60 s" tree $m --method diss --algorithm nj --bootstrap 100 --seed 1
if [[ "$filter" == *"1,000,000"* || "$filter" == *"1000000"* ]]; then
  run 1000x1000000 "60 s, 1.5 GB" distance --method diss
fi
