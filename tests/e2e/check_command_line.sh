#!/usr/bin/env bash
# Checks the command line as a script would use it: the exit status and the
# error of every kind of mistake, with no file written; the result files of
# every command against those of an interactive session started with the
# same seed and given the same answers; seeds repeat and differ; a failed run
# leaves no file that looks complete.
#
#   bash check_command_line.sh <path-to-tessarin> <examples-dir>
set -uo pipefail
source "$(dirname "$0")/common.sh"

take_program_and_examples "bash check_command_line.sh <path-to-tessarin> <examples-dir>" "$@"

enter_scratch

# Six isolates at three loci for the partition test.
printf '1\t1\t1\n1\t2\t1\n2\t2\t2\n2\t1\t2\n1\t1\t2\n2\t2\t1\n' >small.txt

# --- Mistakes: status, the two lines on standard error, nothing written ---
# Each row: status | error line | arguments (split on spaces).
mistakes=(
  "2|Error: The following argument was not expected: --frobnicate!|diversity haploid.txt --frobnicate"
  "2|Error: 'frobnicate' is not a command of tessarin!|frobnicate haploid.txt"
  "2|Error: DATA is required!|diversity"
  "2|Error: --randomizations: Value ten not in range 0 to 4294967295!|diversity haploid.txt --randomizations ten"
  "2|Error: --randomizations: Value -1 not in range 0 to 4294967295!|theta haploid.txt --randomizations -1"
  "2|Error: --samplings: Value 9 not in range 10 to 1000!|plot haploid.txt --samplings 9"
  "2|Error: --seed: Value 0 not in range 1 to 2147483646!|plot haploid.txt --seed 0"
  "2|Error: --seed: Value 99999999999999999999 not in range 1 to 2147483646!|plot haploid.txt --seed 99999999999999999999"
  "2|Error: --populations: '15,,25' is not a list of sizes such as 3,2,3!|diversity haploid.txt --populations 15,,25"
  "2|Error: --populations: '15,0,25' is not a list of sizes such as 3,2,3!|diversity haploid.txt --populations 15,0,25"
  "2|Error: --populations: '1234567890,1' is not a list of sizes such as 3,2,3!|diversity haploid.txt --populations 1234567890,1"
  "2|Error: --populations: the sizes add up to 30 but the data have 40 isolates!|diversity haploid.txt --populations 15,15"
  "2|Error: --linkage-groups: the sizes add up to 9 but the data have 8 loci!|diversity haploid.txt --linkage-groups 3,3,3"
  "2|Error: --linkage-groups: at least 2 groups are needed!|diversity haploid.txt --linkage-groups 8"
  "2|Error: --windows needs SNP data with chromosomes and positions (a VCF or BCF file)!|diversity haploid.txt --windows 1000"
  "2|Error: --sample-loci needs SNP data (a VCF or BCF file)!|diversity haploid.txt --sample-loci 3 --samplings 5"
  "2|Error: --windows: '1000,0' is not a window size and step in base pairs (1 or more) such as 10000 or 10000,5000!|diversity haploid.txt --windows 1000,0"
  "2|Error: --windows: '0' is not a window size and step in base pairs (1 or more) such as 10000 or 10000,5000!|diversity snps.vcf --windows 0"
  "2|Error: --windows takes SIZE or SIZE,STEP!|diversity haploid.txt --windows 10,5,5"
  "2|Error: --sample-loci needs --samplings R, the number of sets of loci to draw!|diversity haploid.txt --sample-loci 3"
  "2|Error: --samplings needs --sample-loci K, the number of loci in each set (2 or more)!|diversity snps.vcf --samplings 5"
  "2|Error: --sample-loci: a set needs 2 or more loci (0 given)!|diversity snps.vcf --sample-loci 0 --samplings 5"
  "2|Error: --sample-loci: a set needs 2 or more loci (1 given)!|diversity haploid.txt --sample-loci 1 --samplings 5"
  "2|Error: --exclude-isolates-with-missing: every isolate has missing data, the dataset would be empty!|diversity allmissing.txt --exclude-isolates-with-missing"
  "2|Error: Differentiation analysis requires 2 or more populations!|theta haploid.txt"
  "2|Error: --subset: there is no population 4, the data have 3!|theta haploid.txt --populations 15,13,12 --subset 1,4"
  "2|Error: --subset: population 1 is listed twice!|theta haploid.txt --populations 15,13,12 --subset 1,1"
  "2|Error: --subset: Differentiation analysis requires 2 or more populations!|theta haploid.txt --populations 15,13,12 --subset 2"
  "2|Error: --subset: there is no population 7, the data have 2!|theta haploid.txt --populations 20,20 --subset 1,7"
  "2|Error: --subset: population 2 is listed twice!|theta haploid.txt --populations 20,20 --subset 2,2"
  "2|Error: The partition test is for haploid data only!|partitions diploid.txt"
  "2|Error: --seed goes after the command!|--seed 5 plot haploid.txt"
  "1|Error: The datafile cannot be loaded!|diversity nosuch.txt"
  "1|Error: The datafile cannot be loaded!|diversity bad.txt"
  "1|Error: nofolder/run1.stats (No such file or directory)!|diversity haploid.txt --output nofolder/run1"
  "2|Error: --pop-map: population map: sample \"s99\" is not in the data!|diversity snps.vcf --pop-map bad.popmap"
  "2|Error: --pop-map: the isolates of a file in the program's own format have no names!|diversity haploid.txt --pop-map snps.popmap"
  "1|Error: The datafile cannot be loaded!|diversity short.vcf"
  "1|Error: The datafile cannot be loaded!|diversity haploid.txt --format vcf"
)
cp "$examples/haploid.txt" "$examples/diploid.txt" "$examples/snps.vcf" "$examples/snps.popmap" .
printf '?\t1\n1\t?\n' >allmissing.txt
printf '1\t1\n1\n' >bad.txt
printf 's01 North\ns99 South\n' >bad.popmap
# The example with its last record a sample short.
sed '$ s/\t[^\t]*$//' snps.vcf >short.vcf
for row in "${mistakes[@]}"; do
  check_mistake "$row" "^Run 'tessarin.* --help' for the options.$"
done
rm -f allmissing.txt bad.txt bad.popmap short.vcf

# --- Help and version: on standard output, status 0 ---
for command in "" diversity plot theta partitions print; do
  # shellcheck disable=SC2086
  "$program" $command --help >out.txt 2>err.txt </dev/null || fail "'$command --help' failed"
  grep -q "^Usage: tessarin ${command:+$command }" out.txt || fail "'$command --help' has no usage line"
  [ -s err.txt ] && fail "'$command --help' wrote to standard error"
done
[ "$("$program" --version)" = "tessarin 1.0" ] || fail "--version"

# --- The command line and the interactive session write the same files ---
# The session: populations 15, 13 and 12; linkage groups 3, 2, 3; missing
# data fixed; then the diversity run with pairwise statistics, 25
# randomisations and the PAUP file, the plot with 10 samplings, theta for all
# populations with 20 randomisations; then the partition test on small.txt
# with 5 randomisations.
mkdir session line
cp haploid.txt small.txt session/
cp haploid.txt small.txt line/
(cd session && "$program" --seed 4242 >console.txt 2>errors.txt <<'ANSWERS'
o
haploid.txt
1
3
3
2
2
3
15
13
3
f
r
g
y
y
25
y
l
10
d
a
y
20
o
small.txt
r
y
5
q
ANSWERS
) || fail "the interactive session failed"
[ -s session/errors.txt ] && fail "the session reported errors: $(cat session/errors.txt)"
settings=(--linkage-groups 3,2,3 --populations 15,13,12 --seed 4242 --quiet)
(
  cd line || exit 1
  # plot moves no cell, so it takes no --fix-missing.
  "$program" diversity haploid.txt "${settings[@]}" --fix-missing --pairwise --randomizations 25 --paup >/dev/null &&
    "$program" plot haploid.txt "${settings[@]}" --samplings 10 >/dev/null &&
    "$program" theta haploid.txt "${settings[@]}" --fix-missing --randomizations 20 >/dev/null &&
    "$program" partitions small.txt --seed 4242 --randomizations 5 --quiet >/dev/null
) || fail "a command failed"
for file in haploid.stats haploid.pairs haploid.paup haploid.txt.plot haploid.txt.all.theta small.txt.part; do
  if [ ! -s "line/$file" ]; then
    fail "the command line did not write $file"
  elif ! same_results "session/$file" "line/$file"; then
    fail "$file differs between the session and the command line"
  fi
done
# The randomisations were really made: replicate rows follow the observed one.
grep -q "^25	" line/haploid.stats || fail "haploid.stats has no 25th replicate"
# The command line's files record how they were made, the options in the
# command's order, --quiet left out; the session's record nothing.
[ "$(grep -e '^Program: ' -e '^Command: ' -e '^Seed: ' line/haploid.stats)" = "Program: tessarin 1.0
Command: tessarin diversity haploid.txt --linkage-groups 3,2,3 --populations 15,13,12 --fix-missing --seed 4242 --pairwise --randomizations 25 --paup
Seed: 4242" ] || fail "line/haploid.stats records: $(grep -e '^Program: ' -e '^Command: ' -e '^Seed: ' line/haploid.stats)"
grep -q -e '^Program: ' -e '^Command: ' session/haploid.stats && fail "the session's haploid.stats records a command"

# The diploid example with isolates with missing data excluded.
cp diploid.txt session/
cp diploid.txt line/
(cd session && printf 'o\ndiploid.txt\n3\ni\nr\ng\nn\ny\n30\nn\nq\n' | "$program" --seed 99 >/dev/null 2>&1)
(cd line && "$program" diversity diploid.txt --exclude-isolates-with-missing --randomizations 30 --seed 99 >/dev/null)
same_results session/diploid.stats line/diploid.stats || fail "diploid.stats differs between the session and the command line"

# --- Seeds: the same seed repeats a run, another seed changes it ---
run_theta() { "$program" theta haploid.txt --populations 15,13,12 --randomizations 30 --output "$1" "${@:2}" >/dev/null 2>"$1.err"; }
run_theta a --seed 11
run_theta b --seed 11
run_theta c --seed 12
cmp -s a.all.theta b.all.theta || fail "one seed gave two results"
cmp -s a.all.theta c.all.theta && fail "two seeds gave one result"
# Without a seed, the seed drawn is told on standard error, and repeats the run.
run_theta d
seed=$(sed -n 's/^Seed: \([0-9]*\) (give --seed \1 to repeat this run)$/\1/p' d.err)
if [ -z "$seed" ]; then
  fail "no seed told on standard error: $(cat d.err)"
else
  run_theta e --seed "$seed"
  same_results d.all.theta e.all.theta || fail "the seed told does not repeat the run"
  grep -q "^Seed: $seed (drawn; --seed $seed repeats the run)$" d.all.theta || fail "d.all.theta does not record the seed drawn"
  grep -q "^Seed: $seed$" e.all.theta || fail "e.all.theta does not record the seed given"
fi

# --- Progress: nothing when standard error is no terminal; a line on one ---
"$program" theta haploid.txt --populations 15,13,12 --randomizations 50 --seed 3 --output p1 >/dev/null 2>p1.err
[ -s p1.err ] && fail "progress or messages on a standard error that is no terminal: $(cat p1.err)"
if command -v script >/dev/null; then
  script -qec "'$program' theta haploid.txt --populations 15,13,12 --randomizations 50 --seed 3 --output p2 2>&1 >/dev/null" /dev/null >p2.tty
  grep -q $'\r50 of 50 randomizations' p2.tty || fail "no progress line on a terminal: $(od -c p2.tty | head -5)"
  script -qec "'$program' theta haploid.txt --populations 15,13,12 --randomizations 50 --seed 3 --output p3 --quiet 2>&1 >/dev/null" /dev/null >p3.tty
  [ -s p3.tty ] && fail "progress shown with --quiet: $(od -c p3.tty | head -5)"
  cmp -s p1.all.theta p2.all.theta || fail "showing progress changed the results"
fi

# --- With two populations a valid --subset is both of them, with a note ---
"$program" theta haploid.txt --populations 20,20 --seed 5 --randomizations 9 --output both >/dev/null 2>both.err ||
  fail "theta of two populations failed: $(cat both.err)"
"$program" theta haploid.txt --populations 20,20 --seed 5 --randomizations 9 --output pair --subset 2,1 >/dev/null 2>pair.err ||
  fail "theta of two populations with --subset 2,1 failed: $(cat pair.err)"
same_results both.all.theta pair.all.theta || fail "--subset 2,1 of two populations changed the result"
[ "$(cat pair.err)" = "Note: with two populations theta is computed between both; --subset is ignored." ] ||
  fail "--subset of two populations: '$(cat pair.err)'"
[ -s both.err ] && fail "theta of two populations without --subset: '$(cat both.err)'"

# --- A failed run keeps the older result and leaves no partial file ---
mkdir failing
cd failing || exit 2
# Too many diplotypes for the NEXUS file: 60 isolates with distinct genotypes.
for i in $(seq 1 60); do printf '%d/%d\t1/1\n' "$i" "$((i + 100))"; done >many.txt
echo "an earlier result" >many.stats
"$program" diversity many.txt --paup >out.txt 2>err.txt
status=$?
[ "$status" = 1 ] || fail "the failing NEXUS run ended with status $status"
grep -q "^Recode your data so there are fewer diplotypes$" err.txt || fail "no advice to recode: $(cat err.txt)"
[ "$(cat many.stats)" = "an earlier result" ] || fail "the failed run replaced many.stats"
[ -e many.paup ] && fail "the failed run left many.paup"
ls | grep -q '\.tmp$' && fail "the failed run left a temporary file: $(ls)"
[ -s out.txt ] && fail "the failed run printed results"
cd ..

# --- A report that cannot be written is a failure ---
if [ -w /dev/full ]; then
  "$program" diversity haploid.txt --output full >/dev/full 2>full.err
  status=$?
  [ "$status" = 1 ] || fail "a report written to a full disk ended with status $status"
  [ "$(cat full.err)" = "Error: could not write the report to standard output!" ] || fail "full disk: $(cat full.err)"
fi

# --- --output places the results ---
mkdir results
"$program" diversity haploid.txt --output results/run1 >out.txt 2>/dev/null || fail "--output results/run1 failed"
[ -s results/run1.stats ] || fail "--output results/run1 wrote no results/run1.stats"
grep -q "^file	stats	results/run1.stats	$" out.txt || fail "the report does not name results/run1.stats"

# --- SNP data: the packed path, with a population map, fixed missing data
# and two jobs; windows and samples beside the .stats file, and the
# pairwise and NEXUS files with the same .stats file ---
cp "$examples/snps.vcf" "$examples/snps.popmap" .
snp_settings=(--seed 5 --pop-map snps.popmap --fix-missing --randomizations 19)
"$program" diversity snps.vcf "${snp_settings[@]}" --jobs 2 --output packed --windows 2000,1000 \
  --sample-loci 5 --samplings 10 >/dev/null 2>&1 || fail "diversity on SNP data failed"
"$program" diversity snps.vcf "${snp_settings[@]}" --pairwise --paup --windows 2000,1000 --output text >/dev/null 2>&1 ||
  fail "diversity --pairwise --paup on SNP data failed"
same_results packed.stats text.stats || fail "the .stats file differs with --pairwise and --paup"
grep -q "^chrom	start	end	loci	NumDiff	p.NumDiff	" packed.windows || fail "packed.windows has no table"
grep -q "^sampling	IndAssoc	rBarD$" packed.samples || fail "packed.samples has no table"
grep -q "^Replicate	1&2	1&3	" text.pairs || fail "text.pairs has no table"
grep -q "^P Values	" text.pairs || fail "text.pairs has no P values"
[ "$(grep -c "^BEGIN DATA;" text.paup)" = 20 ] || fail "text.paup does not hold the data and 19 randomised datasets"
rm -f snps.vcf snps.popmap packed.* text.*

exit "$failed"
