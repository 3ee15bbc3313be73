#!/usr/bin/env bash
# Checks `tessarin clones` and --threshold on the other commands as a script
# would use them: the status and error of every kind of mistake, with
# nothing written; the layout of the .clones file; one count of genotypes
# in every command; lineages counted alike by clones, summary, msn and the
# clone correction; files byte-identical without a threshold and with
# --threshold 0 on data without missing cells; the figure valid XML.
#
#   bash check_clones_command.sh <path-to-tessarin> <examples-dir>
set -uo pipefail
source "$(dirname "$0")/common.sh"

take_program_and_examples "bash check_clones_command.sh <path-to-tessarin> <examples-dir>" "$@"

enter_scratch

cp "$examples/haploid.txt" "$examples/diploid.txt" .

# --- Mistakes: status, the error line, nothing written ---
mistakes=(
  "2|Error: --threshold: 'x' is not a distance of 0 or more!|clones haploid.txt --threshold x"
  "2|Error: --threshold: '-1' is not a distance of 0 or more!|clones haploid.txt --threshold=-1"
  "2|Error: --threshold: 'inf' is not a distance of 0 or more!|summary haploid.txt --threshold inf"
  "2|Error: --algorithm: upgma not in {farthest,average,nearest}!|clones haploid.txt --threshold 1 --algorithm upgma"
  "2|Error: --algorithm requires --threshold!|msn haploid.txt --method diss --algorithm nearest"
  "2|Error: --psex requires --pgen!|clones haploid.txt --psex multiple"
  "2|Error: --pgen-by requires --pgen!|clones haploid.txt --pgen-by population"
  "2|Error: --method requires --threshold!|summary haploid.txt --method nei"
  "2|Error: --threshold requires --clone-correct!|diversity haploid.txt --threshold 1"
  "2|Error: --threshold requires --clone-correct!|amova haploid.txt --threshold 1"
  "2|Error: --threshold requires --clone-correct!|distance haploid.txt --method nei --threshold 1"
  "2|Error: --method bruvo needs --repeats, the repeat length of every locus!|clones haploid.txt --method bruvo"
  "2|Error: --threshold cannot be cut by --replicates: the merge counts genotypes!|summary haploid.txt --threshold 1 --seed 3 --randomizations 9 --replicates 1-4"
)
for row in "${mistakes[@]}"; do
  command=$(cut -d'|' -f3 <<<"$row" | cut -d' ' -f1)
  check_mistake "$row" "^Run 'tessarin $command --help' for the options.$"
done

# --- The .clones file: settings, the isolates' table, merges, suggestions ---
"$program" clones haploid.txt --pgen --psex multiple --figures >out.txt 2>err.txt || fail "clones: $(cat err.txt)"
[ -s err.txt ] && fail "clones wrote to standard error: $(cat err.txt)"
table=$(sed -n '/^isolate\t/,/^$/p' haploid.clones | sed '/^$/d')
[ "$(head -n 1 <<<"$table")" = "$(printf 'isolate\tpopulation\tMLG\tMLL\tlog.pgen\tpsex')" ] ||
  fail "clones: header $(head -n 1 <<<"$table")"
[ "$(tail -n +2 <<<"$table" | wc -l)" = 40 ] || fail "clones: not one row per isolate"
[ "$(tail -n +2 <<<"$table" | awk -F'\t' 'NF != 6 || $3 != $4' | wc -l)" = 0 ] ||
  fail "clones: without a threshold MLL is not MLG"
# MLGs numbered by first appearance: each new number is one more than the largest so far.
[ "$(tail -n +2 <<<"$table" | awk -F'\t' '$3 > top + 1 { bad = 1 } $3 > top { top = $3 } END { print bad + 0 }')" = 0 ] ||
  fail "clones: MLGs not numbered by first appearance"
# psex of a genotype's later isolates never exceeds that of its earlier ones.
[ "$(tail -n +2 <<<"$table" | awk -F'\t' '($3 in last) && $6 + 0 > last[$3] + 0 { bad = 1 } { last[$3] = $6 } END { print bad + 0 }')" = 0 ] ||
  fail "clones: psex multiple grows within a genotype"
mlg=$(awk -F'\t' '$1 == "clones" && $2 == "MLG" { print $3 }' out.txt)
for algorithm in farthest average nearest; do
  merges=$(awk -F'\t' -v a="$algorithm" '$1 == a { print NF - 1 }' haploid.clones)
  [ "$merges" = $((mlg - 1)) ] || fail "clones: $algorithm has $merges merges for $mlg genotypes"
  awk -F'\t' -v a="$algorithm" '$1 == a { for (i = 3; i <= NF; i++) if ($i + 0 < $(i - 1) + 0) exit 1 }' haploid.clones ||
    fail "clones: $algorithm merges not increasing"
  grep -q "^suggested	$algorithm	[0-9.e+-]*$" haploid.clones || fail "clones: no suggested threshold for $algorithm"
done
grep -qx "$(printf 'algorithm\tmerges')" haploid.clones || fail "clones: no merges table"
xmllint --noout haploid.clones.svg 2>/dev/null || fail "clones: the figure is not valid XML"
grep -q "haploid.clones.svg" out.txt || fail "clones: the figure not reported"

# --- One count of genotypes: clones, summary, msn and the clone correction ---
"$program" summary haploid.txt >summary.out 2>/dev/null || fail "summary failed"
total=$(awk '$1 == "Total" { print $3 }' summary.out)
[ "$total" = "$mlg" ] || fail "summary counts $total genotypes, clones $mlg"
"$program" msn haploid.txt --method diss --seed 1 >msn.out 2>/dev/null || fail "msn failed"
[ "$(awk -F'\t' '$2 == "genotypes" { print $3 }' msn.out)" = "$mlg" ] || fail "msn nodes are not the genotypes"
kept=$("$program" print haploid.txt --clone-correct 2>/dev/null | sed -n 's/^Clone corrected: kept \([0-9]*\) of.*/\1/p')
[ "$kept" = "$mlg" ] || fail "clone correction keeps $kept isolates, clones counts $mlg genotypes"

# --- With a threshold every command counts the lineages clones writes ---
for args in "--threshold 0" "--threshold 2 --algorithm average" "--threshold 3 --method nei --algorithm nearest" \
  "--threshold 0.2 --method nei"; do
  read -ra extra <<<"$args"
  rm -f haploid.clones haploid.summary
  "$program" clones haploid.txt "${extra[@]}" >clones.out 2>/dev/null || fail "clones $args failed"
  mll=$(awk -F'\t' '$1 == "clones" && $2 == "MLL" { print $3 }' clones.out)
  [ "$(awk -F'\t' '/^isolate\t/ { on = 1; next } /^$/ { on = 0 } on { print $4 }' haploid.clones | sort -un | wc -l)" = "$mll" ] ||
    fail "clones $args: the MLL column does not hold $mll lineages"
  "$program" summary haploid.txt "${extra[@]}" >summary.out 2>/dev/null || fail "summary $args failed"
  [ "$(awk '$1 == "Total" { print $3 }' summary.out)" = "$mll" ] || fail "summary $args does not count $mll lineages"
  kept=$("$program" print haploid.txt --clone-correct "${extra[@]}" 2>/dev/null |
    sed -n 's/^Clone corrected: kept \([0-9]*\) of.*/\1/p')
  [ "$kept" = "$mll" ] || fail "clone correction $args keeps $kept isolates for $mll lineages"
done
"$program" summary haploid.txt --threshold 2 >summary.out 2>/dev/null
head -n 1 summary.out | grep -q " MLL " || fail "summary with lineages: the header does not say MLL"
"$program" msn haploid.txt --method diss --threshold 2 >msn.out 2>/dev/null || fail "msn with a threshold failed"
"$program" clones haploid.txt --threshold 2 >clones.out 2>/dev/null
[ "$(awk -F'\t' '$2 == "genotypes" { print $3 }' msn.out)" = "$(awk -F'\t' '$2 == "MLL" { print $3 }' clones.out)" ] ||
  fail "msn with a threshold: not one node per lineage"

# --- Without missing cells, --threshold 0 changes no byte (but for the
# line that records the command) ---
same_files() {
  local label=$1
  shift
  for file in "$@"; do
    same_results "plain/$file" "zero/$file" || fail "$label: $file differs with --threshold 0"
  done
}
mkdir -p plain zero
for data in haploid diploid; do
  for dir in plain zero; do
    extra=()
    [ "$dir" = zero ] && extra=(--threshold 0)
    "$program" summary "$data.txt" --exclude-loci-with-missing --seed 5 --randomizations 9 --output "$dir/$data" \
      "${extra[@]}" >"$dir/$data.summary.out" 2>/dev/null || fail "summary $dir $data failed"
    "$program" msn "$data.txt" --exclude-loci-with-missing --method diss --seed 5 --output "$dir/$data" \
      "${extra[@]}" >/dev/null 2>&1 || fail "msn $dir $data failed"
    "$program" diversity "$data.txt" --exclude-loci-with-missing --clone-correct --seed 5 --randomizations 9 \
      --output "$dir/$data" "${extra[@]}" >/dev/null 2>&1 || fail "diversity $dir $data failed"
  done
  same_files "$data" "$data.summary" "$data.summary.out" "$data.msn.graphml" "$data.msn.svg" "$data.stats"
done

exit $failed
