#!/usr/bin/env bash
# Whole commands of the program on generated microsatellite data (2,000
# diploid isolates x 30 loci in 20 populations of 100, 5% missing alleles;
# 40 haploid isolates x 10 loci for partitions), one job each: the median
# processor seconds (user + system) of REPEATS runs, and the peak memory, as
# /usr/bin/time gives them. Given two builds, it runs them in turn, command
# by command, so that both meet the same load: a before-and-after comparison.
#
#   bash bench/microsat-commands.sh BUILD [BUILD2] [-- FILTER]
#
# Environment: REPEATS (default 3), DATA_DIR (default
# /tmp/tessarin-microsat-bench, where the generated files are kept).
set -euo pipefail

builds=()
filter=
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then filter=${2:-}; break; fi
  builds+=("$1"); shift
done
[ ${#builds[@]} -ge 1 ] || { echo "usage: bash bench/microsat-commands.sh BUILD [BUILD2] [-- FILTER]" >&2; exit 2; }
repeats=${REPEATS:-3}
data=${DATA_DIR:-/tmp/tessarin-microsat-bench}
mkdir -p "$data"

# Isolates descend from 3 founders per population, each differing from its
# founder at about 2 loci by one repeat of 2 bp; alleles are 100 + 2 k.
generate() {  # ISOLATES LOCI POPULATIONS PLOIDY MISSING SEED FILE
  awk -v n="$1" -v L="$2" -v P="$3" -v ploidy="$4" -v miss="$5" -v seed="$6" 'BEGIN {
    srand(seed)
    for (f = 0; f < P * 3; ++f) for (k = 0; k < L; ++k) for (a = 0; a < ploidy; ++a) base[f, k, a] = 100 + 2 * int(rand() * 12)
    for (i = 0; i < n; ++i) {
      f = int(i / (n / P)) * 3 + int(rand() * 3)
      line = ""
      for (k = 0; k < L; ++k) {
        cell = ""
        for (a = 0; a < ploidy; ++a) {
          v = base[f, k, a]
          if (rand() < 2 / L) v += (rand() < 0.5 ? -2 : 2)
          if (rand() < miss) v = "?"
          cell = cell (a > 0 ? "/" : "") v
        }
        line = line (k > 0 ? "\t" : "") cell
      }
      print line
    }
  }' >"$7"
}
diploid="$data/diploid-2000x30.txt"
haploid="$data/haploid-40x10.txt"
[ -s "$diploid" ] || generate 2000 30 20 2 0.05 1 "$diploid"
[ -s "$haploid" ] || generate 40 10 2 1 0 2 "$haploid"
pops=$(printf '100,%.0s' $(seq 1 20)); pops=${pops%,}
repeat_lengths=$(printf '2,%.0s' $(seq 1 30)); repeat_lengths=${repeat_lengths%,}

# One line of the table: the command run REPEATS times on every build.
run() {
  local label=$1; shift
  [[ "$label" == *"$filter"* ]] || return 0
  local row="| $label |"
  local -A times=()
  local -A peaks=()
  for ((r = 0; r < repeats; ++r)); do
    for b in "${!builds[@]}"; do
      local out="$data/out$b"
      rm -rf "$out" && mkdir -p "$out"
      /usr/bin/time -o "$data/time" -f '%U %S %M' "${builds[$b]}/tessarin" "$@" --quiet --output "$out/run" \
        >/dev/null 2>"$data/stderr" || { echo "failed: ${builds[$b]}: $label" >&2; cat "$data/stderr" >&2; return 1; }
      read -r user sys peak <"$data/time"
      times[$b]+="$(echo "$user + $sys" | bc) "
      peaks[$b]=$((peak / 1024))
    done
  done
  for b in "${!builds[@]}"; do
    local median
    median=$(echo "${times[$b]}" | tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    row+=" $(printf '%.2f' "$median") | ${peaks[$b]} |"
  done
  echo "$row"
}

header="| Command (one job) |"
rule="|---|"
for build in "${builds[@]}"; do header+=" $build: processor (s) | peak MB |"; rule+="---:|---:|"; done
echo "$header"
echo "$rule"
d="$diploid --populations $pops --jobs 1"
run "diversity 2,000 x 30, 999 rand." diversity $d --randomizations 999 --seed 1
run "summary 2,000 x 30, 99 rand." summary $d --randomizations 99 --seed 1
run "distance nei 2,000 x 30" distance $d --method nei
run "distance bruvo 2,000 x 30" distance $d --method bruvo --repeats "$repeat_lengths"
run "msn diss 2,000 x 30" msn $d --method diss
run "amova 2,000 x 30, 999 perm." amova $d --randomizations 999 --seed 1
run "theta 2,000 x 30, 999 rand." theta $d --randomizations 999 --seed 1
run "plot 2,000 x 30" plot $d --seed 1
run "partitions 40 x 10, 99 rand." partitions "$haploid" --randomizations 99 --seed 1
