#!/usr/bin/env bash
# Runs cut by --replicates and joined by tessarin merge: the merged files
# equal the whole run's to the byte, P values included, however the
# replicates (or the windows along the genome of SNP data) are cut and in
# whatever order the pieces are named; the merge refuses pieces that
# overlap, leave a gap, belong to another run or data file, or are damaged,
# and then writes nothing.
#
#   bash check_pieces.sh <path-to-tessarin> <examples-dir>
set -uo pipefail
source "$(dirname "$0")/common.sh"
take_program_and_examples "bash check_pieces.sh <path-to-tessarin> <examples-dir>" "$@"
enter_scratch
cp "$examples/haploid.txt" "$examples/diploid.txt" "$examples/snps.vcf" "$examples/snps.popmap" .

# cut_and_compare COMMAND DATA "OPTIONS" PIECE...: the pieces, each a range
# of replicates (1-5) or a region of the genome (chr1, chr1:1-15000), merged
# in reverse order, against the whole run with the same options.
cut_and_compare() {
  local command=$1 data=$2 options=$3 range pieces=() files piece k=0
  shift 3
  rm -rf pieces whole.* merged.* && mkdir pieces
  # shellcheck disable=SC2086
  "$program" "$command" "$data" $options --output whole --quiet >/dev/null || fail "$data $options: whole run failed"
  for range in "$@"; do
    k=$((k + 1))
    case $range in
      [0-9]*-[0-9]*) piece=(--replicates "$range") ;;
      *) piece=(--region "$range") ;;
    esac
    # shellcheck disable=SC2086
    "$program" "$command" "$data" ${options/--figures/} "${piece[@]}" --output "pieces/p$k" --quiet >piece.out ||
      fail "$data $options: piece $range failed"
    [ "$(ls pieces | grep -c "^p$k\.")" = 1 ] || fail "$data $options $range: wrote $(ls pieces)"
    grep -q "^file	piece	pieces/p$k.piece	$" piece.out || fail "$range: no piece reported: $(cat piece.out)"
    pieces=("pieces/p$k.piece" "${pieces[@]}")
  done
  "$program" merge "${pieces[@]}" --output merged $([[ "$options" == *--figures* ]] && echo --figures) >merge.out || fail "$data $options $*: merge failed"
  for files in whole.*; do
    cmp -s "$files" "merged.${files#whole.}" || fail "$data $options cut as $*: merged.${files#whole.} differs"
  done
  [ "$(ls merged.* | wc -l)" = "$(ls whole.* | wc -l)" ] || fail "$data $options: merged $(ls merged.*)"
  # The merge reports the statistics the whole run reports (summary and amova
  # print tables of their own, partitions its counts).
  [ "$command" = summary ] || [ "$command" = amova ] || [ "$command" = partitions ] && return
  # shellcheck disable=SC2086
  "$program" "$command" "$data" $options --output whole --quiet | grep -v "^file" >whole.report
  grep -v "^file" merge.out | cmp -s - whole.report || fail "$data $options $*: the merge's report differs"
}

cut_and_compare diversity haploid.txt "--randomizations 12 --seed 4 --pairwise" 1-12
cut_and_compare diversity haploid.txt "--randomizations 12 --seed 4 --pairwise" 1-6 7-12
cut_and_compare diversity haploid.txt "--randomizations 12 --seed 4 --pairwise --jobs 2" 1-1 2-10 11-12
cut_and_compare diversity haploid.txt "--randomizations 5 --seed 77 --populations 15,13,12 --fix-missing" 1-1 2-2 3-3 4-4 5-5
cut_and_compare diversity haploid.txt "--randomizations 9 --seed 9 --linkage-groups 3,2,3 --exclude-isolates-with-missing" 1-4 5-9
cut_and_compare diversity diploid.txt "--randomizations 12 --seed 5 --pairwise" 1-7 8-12
cut_and_compare diversity diploid.txt "--randomizations 6 --seed 6 --clone-correct" 1-3 4-6
cut_and_compare summary haploid.txt "--randomizations 10 --seed 7 --populations 15,13,12" 1-10
cut_and_compare summary haploid.txt "--randomizations 10 --seed 7 --populations 15,13,12" 1-1 2-9 10-10
cut_and_compare summary diploid.txt "--randomizations 6 --seed 8 --populations 16,14 --rarefy-to 12" 1-3 4-6
cut_and_compare plot haploid.txt "--samplings 12 --seed 7" 1-12
cut_and_compare plot haploid.txt "--samplings 12 --seed 7 --figures" 1-1 2-11 12-12
cut_and_compare plot diploid.txt "--samplings 10 --seed 8 --jobs 2" 1-5 6-10
# SNP data: a range cuts the randomisations and the sampled sets alike (12
# sets, 9 randomisations), the windows are cut by region.
snp="--randomizations 9 --seed 4 --windows 20000,10000 --sample-loci 5 --samplings 12 --pop-map snps.popmap"
cut_and_compare diversity snps.vcf "$snp" 1-12 chr1 chr2
cut_and_compare diversity snps.vcf "$snp --figures --jobs 3" 1-1 2-9 10-12 chr1:1-15000 chr2 chr1:15001-99999999
cut_and_compare diversity snps.vcf "--randomizations 6 --seed 2 --fix-missing --populations 20,20" 1-2 3-6
cut_and_compare diversity snps.vcf "--windows 5000,2500" chr2 chr1
cut_and_compare diversity snps.vcf "--randomizations 5 --seed 3 --pairwise --windows 20000 --pop-map snps.popmap" 1-2 3-5 chr2 chr1
cut_and_compare summary snps.vcf "--randomizations 7 --seed 5 --pop-map snps.popmap" 1-3 4-7
cut_and_compare summary snps.vcf "--randomizations 4 --seed 6 --populations 20,20 --clone-correct --jobs 3" 1-1 2-4
# theta: every replicate shuffles the one before, so each piece replays the shuffles before its own.
cut_and_compare theta haploid.txt "--populations 15,13,12 --randomizations 12 --seed 4" 1-12
cut_and_compare theta haploid.txt "--populations 15,13,12 --randomizations 12 --seed 4 --jobs 3" 1-6 7-12
cut_and_compare theta haploid.txt "--populations 15,13,12 --randomizations 12 --seed 4 --fix-missing --jobs 1" 1-1 2-10 11-12
cut_and_compare theta haploid.txt "--populations 15,13,12 --randomizations 5 --seed 9 --subset 3,1 --fix-missing" 1-1 2-2 3-3 4-4 5-5
cut_and_compare theta diploid.txt "--populations 16,14 --randomizations 10 --seed 6 --figures --jobs 3" 1-3 4-10
# partitions: each randomised dataset shuffles the one before, so a piece
# replays the shuffles before its own.
cut_and_compare partitions haploid.txt "--randomizations 6 --seed 3 --populations 15,13,12" 1-6
cut_and_compare partitions haploid.txt "--randomizations 6 --seed 3 --populations 15,13,12 --jobs 2" 1-1 2-3 4-6
cut_and_compare partitions haploid.txt "--randomizations 5 --seed 8 --populations 15,13,12 --fix-missing" 1-4 5-5
# amova: every permutation starts from the observed design, so a piece skips the draws before its own.
{
  echo "isolate region population"
  for i in $(seq 1 40); do echo "$i R$(((i - 1) / 20 + 1)) P$(((i - 1) / 10 + 1))"; done
} >strata.txt
cut_and_compare amova haploid.txt "--populations 15,13,12 --randomizations 12 --seed 4" 1-12
cut_and_compare amova haploid.txt "--populations 15,13,12 --randomizations 12 --seed 4 --jobs 3" 1-5 6-12
cut_and_compare amova haploid.txt "--strata strata.txt --randomizations 9 --seed 3 --jobs 3" 1-1 2-8 9-9
cut_and_compare amova diploid.txt "--populations 16,14 --randomizations 4 --seed 2" 1-1 2-2 3-3 4-4

# A long subset names the theta file whole, at the merge as in the whole run.
rm -rf pieces whole merged && mkdir pieces whole merged
long=(haploid.txt --populations 2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2 --subset 1,3,5,7,9,11,13,15,17,19
  --randomizations 6 --seed 2)
"$program" theta "${long[@]}" --output whole/run --quiet >/dev/null || fail "long subset: whole run failed"
for range in 1-2 3-6; do
  "$program" theta "${long[@]}" --replicates $range --output pieces/$range --quiet >/dev/null || fail "long subset: $range"
done
"$program" merge pieces/1-2.piece pieces/3-6.piece --output merged/run >/dev/null || fail "long subset: merge failed"
[ "$(ls whole)" = "run.1,3,5,7,9,11,13,15,17,19.theta" ] || fail "long subset: the whole run wrote $(ls whole)"
cmp -s whole/run.1,3,5,7,9,11,13,15,17,19.theta merged/run.1,3,5,7,9,11,13,15,17,19.theta ||
  fail "long subset: merged $(ls merged)"
rm -rf whole merged

# --figures at the merge draws what the whole run's --figures draws.
rm -rf pieces whole.* merged.* && mkdir pieces
"$program" diversity haploid.txt --randomizations 10 --seed 3 --pairwise --figures --output whole --quiet >/dev/null
for range in 1-5 6-10; do
  "$program" diversity haploid.txt --randomizations 10 --seed 3 --pairwise --replicates $range --output pieces/$range \
    --quiet >/dev/null
done
"$program" merge pieces/1-5.piece pieces/6-10.piece --output merged --figures >/dev/null || fail "merge --figures failed"
for files in whole.*; do
  cmp -s "$files" "merged.${files#whole.}" || fail "--figures: merged.${files#whole.} differs"
done

# The merge's refusals: status 1, the pieces named, no file written.
rm -rf pieces whole.* merged.* && mkdir pieces
cut() { "$program" diversity "$1" --randomizations 10 --seed "$2" --replicates "$3" --output "pieces/$4" --quiet >/dev/null; }
cut haploid.txt 4 1-5 a
cut haploid.txt 4 6-10 b
cut haploid.txt 4 4-10 overlapping
cut haploid.txt 4 7-10 late
"$program" summary haploid.txt --randomizations 10 --seed 4 --replicates 6-10 --output pieces/summary --quiet >/dev/null
cut haploid.txt 5 6-10 seed5
cut diploid.txt 4 6-10 diploid
"$program" theta haploid.txt --populations 15,13,12 --randomizations 10 --seed 4 --subset 1,2 --replicates 1-5 \
  --output pieces/theta12 --quiet >/dev/null
"$program" theta haploid.txt --populations 15,13,12 --randomizations 10 --seed 4 --subset 1,3 --replicates 6-10 \
  --output pieces/theta13 --quiet >/dev/null
head -c 2000 pieces/b.piece >pieces/truncated.piece
sed 's/^7\t/8\t/' pieces/b.piece >pieces/edited.piece
cmp -s pieces/b.piece pieces/edited.piece && fail "the edited piece is not edited"
snp_cut() { "$program" diversity snps.vcf --randomizations 4 --seed 1 --windows 10000 "$@" --quiet >/dev/null; }
snp_cut --replicates 1-4 --output pieces/reps
snp_cut --region chr1 --output pieces/chr1
snp_cut --region chr1:1-10000 --output pieces/first
snp_cut --region chr2 --output pieces/chr2
cd pieces || exit 2
while IFS='|' read -r pieces message; do
  # shellcheck disable=SC2086
  "$program" merge $pieces --output merged >merge.out 2>merge.err
  status=$?
  [ "$status" = 1 ] || fail "merge $pieces: status $status"
  [ "$(head -n 1 merge.err)" = "$message" ] || fail "merge $pieces: '$(head -n 1 merge.err)', expected '$message'"
  [ -s merge.out ] && fail "merge $pieces: wrote a report"
  ls merged.* >/dev/null 2>&1 && fail "merge $pieces: wrote $(ls merged.*)"
done <<'EOF2'
a.piece overlapping.piece|Error: a.piece and overlapping.piece both hold replicates 4-5!
a.piece b.piece a.piece|Error: a.piece and a.piece both hold replicates 1-5!
a.piece late.piece|Error: no piece holds replicate 6 (between a.piece and late.piece)!
b.piece|Error: no piece holds replicates 1-5 (between the start and b.piece)!
a.piece|Error: no piece holds replicates 6-10 (after a.piece)!
a.piece seed5.piece|Error: seed5.piece and a.piece are pieces of different runs (command, options or number of replicates)!
a.piece diploid.piece|Error: diploid.piece and a.piece are pieces of runs on different data files!
a.piece summary.piece|Error: summary.piece and a.piece are pieces of different runs (command, options or number of replicates)!
theta12.piece theta13.piece|Error: theta13.piece and theta12.piece are pieces of different runs (command, options or number of replicates)!
a.piece truncated.piece|Error: truncated.piece is not a complete piece file!
a.piece edited.piece|Error: edited.piece is damaged: its checksum does not match its contents!
a.piece ../haploid.txt|Error: ../haploid.txt is not a piece file of tessarin!
a.piece missing.piece|Error: missing.piece could not be read!
reps.piece chr1.piece|Error: no piece holds windows 4-6 (after chr1.piece)!
reps.piece chr1.piece first.piece chr2.piece|Error: chr1.piece and first.piece both hold window 1!
chr1.piece chr2.piece|Error: no piece holds replicates 1-4!
reps.piece|Error: no piece holds windows 1-6!
EOF2
cd .. || exit 2

# Mistakes of --replicates: status 2, nothing written.
for row in \
  "2|Error: --replicates needs --seed, the same for every piece of the run!|diversity haploid.txt --randomizations 10 --replicates 1-5" \
  "2|Error: --replicates: the run has 10 replicates, not 11!|diversity haploid.txt --randomizations 10 --seed 1 --replicates 5-11" \
  "2|Error: --replicates: '5-4' is not a range such as 1-250!|diversity haploid.txt --randomizations 10 --seed 1 --replicates 5-4" \
  "2|Error: --replicates: '0-4' is not a range such as 1-250!|diversity haploid.txt --randomizations 10 --seed 1 --replicates 0-4" \
  "2|Error: --replicates: 'x' is not a range such as 1-250!|diversity haploid.txt --randomizations 10 --seed 1 --replicates x" \
  "2|Error: --replicates: the run has 0 replicates, not 1!|diversity haploid.txt --seed 1 --replicates 1-1" \
  "2|Error: --figures goes to 'tessarin merge' when a run is cut into pieces!|diversity haploid.txt --randomizations 10 --seed 1 --replicates 1-5 --figures" \
  "2|Error: --paup cannot be cut by --replicates: the NEXUS file names the run's own log file!|diversity haploid.txt --randomizations 10 --seed 1 --replicates 1-5 --paup" \
  "2|Error: --region needs --windows: it cuts the run's windows along the genome!|diversity snps.vcf --region chr1" \
  "2|Error: --region needs --windows: it cuts the run's windows along the genome!|diversity haploid.txt --region chr1" \
  "2|Error: --region: the data have no chromosome 'chr3'!|diversity snps.vcf --windows 1000 --region chr3" \
  "2|Error: --region: 'chr1:9-8' is not CHROM or CHROM:FROM-TO with 1 <= FROM <= TO!|diversity snps.vcf --windows 1000 --region chr1:9-8" \
  "2|Error: --region and --replicates make different pieces: give one of them!|diversity snps.vcf --windows 1000 --randomizations 4 --seed 1 --region chr1 --replicates 1-4" \
  "2|Error: --region needs --seed when the run randomizes or samples, the same for every piece of the run!|diversity snps.vcf --windows 1000 --randomizations 4 --region chr1" \
  "2|Error: --replicates: the run has 12 replicates, not 13!|diversity snps.vcf --randomizations 4 --sample-loci 3 --samplings 12 --seed 1 --replicates 1-13" \
  "2|Error: --replicates needs --seed, the same for every piece of the run!|theta haploid.txt --populations 15,13,12 --randomizations 10 --replicates 1-5" \
  "2|Error: --replicates: the run has 0 replicates, not 1!|theta haploid.txt --populations 15,13,12 --seed 1 --replicates 1-1" \
  "2|Error: --replicates needs --seed, the same for every piece of the run!|amova haploid.txt --populations 15,13,12 --randomizations 10 --replicates 1-5" \
  "2|Error: --replicates: the run has 3 replicates, not 4!|partitions haploid.txt --randomizations 3 --seed 1 --replicates 1-4"; do
  check_mistake "$row" "tessarin [a-z]* --help"
done

# tessarin pieces shares the randomizations out evenly, the first pieces taking one more.
[ "$("$program" pieces 4 -- --randomizations 10 --seed 2 | tr '\n' ' ')" = "1-3 4-6 7-8 9-10 " ] ||
  fail "pieces 4 of 10: $("$program" pieces 4 -- --randomizations 10)"
[ "$("$program" pieces 5 -- --randomizations=2 | tr '\n' ' ')" = "1-1 2-2 " ] || fail "pieces 5 of 2"
[ "$("$program" pieces 2 -- --samplings 11 | tr '\n' ' ')" = "1-6 7-11 " ] || fail "pieces 2 of 11 samplings"
[ "$("$program" pieces 2 --regions snps.vcf -- --randomizations 3 --samplings 4 | tr '\n' ' ')" = "1-2 3-4 region chr1 region chr2 " ] ||
  fail "pieces 2 with regions: $("$program" pieces 2 --regions snps.vcf -- --randomizations 3 --samplings 4)"
[ "$("$program" pieces 2 --regions snps.vcf -- --windows 1000 | tr '\n' ' ')" = "region chr1 region chr2 " ] ||
  fail "pieces of regions alone"
check_mistake "2|Error: the run's options hold no --randomizations or --samplings to cut into pieces!|pieces 3 -- --seed 2" \
  "tessarin pieces --help"

exit $failed
