#!/usr/bin/env bash
# The workflow of workflow/Snakefile run locally on generated data: its
# merged files equal the whole run's to the byte; and the workflow examples
# of the README and the docs run as printed.
#
#   bash check_workflow.sh <path-to-tessarin> <Snakefile>
set -uo pipefail
source "$(dirname "$0")/common.sh"
if [ $# -ne 2 ]; then
  echo "usage: bash check_workflow.sh <path-to-tessarin> <Snakefile>" >&2
  exit 2
fi
program=$(realpath "$1")
snakefile=$(realpath "$2")
command -v snakemake >/dev/null || { echo "FAILED: snakemake is not installed (scripts/ensure-deps.sh test)"; exit 1; }
enter_scratch

# 60 haploid isolates at 6 loci in 3 populations, alleles 1 to 4, every 17th cell missing.
awk 'BEGIN { srand(11); for (i = 0; i < 60; i++) { line = "";
       for (k = 0; k < 6; k++) { n = i * 6 + k; cell = (n % 17 == 5) ? "?" : int(1 + rand() * 4);
         line = line (k ? "\t" : "") cell }
       print line } }' >pop.txt
options="--randomizations 99 --seed 4 --pairwise --populations 20,20,20"
# shellcheck disable=SC2086
"$program" diversity pop.txt $options --output single --quiet >/dev/null || fail "the whole run failed"
mkdir bin && ln -s "$program" bin/tessarin
PATH="$PWD/bin:$PATH" snakemake -s "$snakefile" --cores 2 --quiet \
  --config data=pop.txt command=diversity "options=$options" pieces=4 output=run1 >snakemake.log 2>&1 ||
  fail "snakemake failed: $(tail -n 20 snakemake.log)"
for kind in stats pairs; do
  cmp -s single.$kind run1.$kind || fail "run1.$kind differs from the whole run's"
done
# The pieces are the workflow's temporaries.
[ -z "$(find . -name '*.piece')" ] || fail "pieces left: $(find . -name '*.piece')"

# workflow_matches COMMAND "OPTIONS" PIECES NAME SUFFIX: the workflow's
# NAME.SUFFIX equals the whole run's, on pop.txt.
workflow_matches() {
  local command=$1 options=$2 pieces=$3 name=$4 suffix=$5
  PATH="$PWD/bin:$PATH" snakemake -s "$snakefile" --cores 2 --quiet --config data=pop.txt "command=$command" \
    "options=$options" "pieces=$pieces" "output=$name" >snakemake.log 2>&1 ||
    fail "snakemake of $command failed: $(tail -n 20 snakemake.log)"
  # shellcheck disable=SC2086
  "$program" "$command" pop.txt $options --output "single-$name" --quiet >/dev/null
  cmp -s "single-$name.$suffix" "$name.$suffix" || fail "$name.$suffix differs from the whole run's"
}

# The clonality summary, cut in three.
workflow_matches summary "--randomizations 20 --seed 3 --populations 20,20,20" 3 run3 summary

# The plot, cut by samplings.
workflow_matches plot "--samplings 10 --seed 5" 3 run4 plot

# theta between populations 1 and 3, whose file the workflow does not name.
workflow_matches theta "--randomizations 12 --seed 6 --populations 20,20,20 --subset 3,1" 3 run5 1,3.theta

# AMOVA, its permutations cut in two.
workflow_matches amova "--randomizations 15 --seed 7 --populations 20,20,20" 2 run6 amova

# The partition search, cut in two.
workflow_matches partitions "--randomizations 4 --seed 9 --populations 20,20,20" 2 run7 part

# Figures: --figures among the options goes to the merge, which draws the
# whole run's figures; merge_options pass the merge's options themselves.
# Every file of the whole run (figures included) is the workflow's, to the byte.
# figures_match COMMAND "OPTIONS" "MERGE_OPTIONS" NAME
figures_match() {
  local command=$1 options=$2 merge_options=$3 name=$4 file
  PATH="$PWD/bin:$PATH" snakemake -s "$snakefile" --cores 2 --quiet --config data=pop.txt "command=$command" \
    "options=$options" "merge_options=$merge_options" pieces=2 "output=$name" >snakemake.log 2>&1 ||
    fail "snakemake of $command with figures failed: $(tail -n 20 snakemake.log)"
  # shellcheck disable=SC2086
  "$program" "$command" pop.txt $options $merge_options --output "single-$name" --quiet >/dev/null ||
    fail "the whole $command run with figures failed"
  ls "single-$name".*.svg >/dev/null 2>&1 || fail "the whole $command run drew no figure"
  for file in "single-$name".*; do
    cmp -s "$file" "$name.${file#single-"$name".}" || fail "$name.${file#single-"$name".} differs from the whole run's"
  done
}
figures_match plot "--samplings 10 --seed 5 --figures" "" run9
figures_match diversity "--randomizations 9 --seed 5 --pairwise --populations 20,20,20" "--figures" run10

# The program named by the tessarin key, one piece a replicate.
snakemake -s "$snakefile" --cores 2 --quiet --config data=pop.txt command=diversity \
  "options=--randomizations 3 --seed 8" pieces=5 output=run2 "tessarin=$program" >snakemake.log 2>&1 ||
  fail "snakemake with tessarin= failed: $(tail -n 20 snakemake.log)"
"$program" diversity pop.txt --randomizations 3 --seed 8 --output single2 --quiet >/dev/null
cmp -s single2.stats run2.stats || fail "run2.stats differs from the whole run's"

# SNP data along the genome: the windows cut one piece a chromosome
# (regions=auto), the randomisations in two pieces.
awk 'BEGIN { srand(5); printf "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
       for (s = 1; s <= 16; s++) printf "\ts%d", s; print "";
       for (c = 1; c <= 3; c++) for (k = 1; k <= 30; k++) { printf "chr%d\t%d\t.\tA\tG\t.\t.\t.\tGT", c, 100 * k;
         for (s = 1; s <= 16; s++) printf "\t%s/%s", (rand() < 0.1 ? "." : int(rand() * 2)), int(rand() * 2); print "" } }' >snps.vcf
options="--randomizations 5 --seed 6 --windows 1000,500"
# shellcheck disable=SC2086
"$program" diversity snps.vcf $options --output single8 --quiet >/dev/null || fail "the whole SNP run failed"
PATH="$PWD/bin:$PATH" snakemake -s "$snakefile" --cores 2 --quiet --config data=snps.vcf command=diversity \
  "options=$options" pieces=2 regions=auto output=run8 >snakemake.log 2>&1 ||
  fail "snakemake by region failed: $(tail -n 20 snakemake.log)"
for kind in stats windows; do
  cmp -s single8.$kind run8.$kind || fail "run8.$kind differs from the whole run's"
done

# The workflow examples of the pages, as printed, each page in a scratch
# copy of the repository's examples and workflow, from its root.
root=$(realpath "$(dirname "$snakefile")/..")
for page in README.md docs/cluster.md workflow/README.md; do
  mkdir "$work/repo" && cp -R "$root/examples" "$root/workflow" "$work/repo/" && cd "$work/repo" || exit 2
  run_readme_block "$program" "$root/$page" "<!-- workflow examples -->"
  cd "$work" && rm -rf "$work/repo"
done

exit $failed
