#!/usr/bin/env bash
# Checks `tessarin summary` and `--clone-correct` as a script would use them:
# the exit status and the error of every kind of mistake, with nothing
# written; each row's index of association and P values against a diversity
# run of that row's isolates alone, with the same seed; seeds repeat; a
# failed run keeps an earlier result; clone correction told in the result
# files' settings.
#
#   bash check_summary_command.sh <path-to-tessarin> <examples-dir>
set -uo pipefail
source "$(dirname "$0")/common.sh"

take_program_and_examples "bash check_summary_command.sh <path-to-tessarin> <examples-dir>" "$@"

enter_scratch

cp "$examples/haploid.txt" "$examples/diploid.txt" .

# --- Mistakes: status, the error line, nothing written ---
# Each row: status | error line | arguments (split on spaces).
mistakes=(
  "2|Error: DATA is required!|summary"
  "2|Error: --rarefy-to: Value 0 not in range 1 to 2147483647!|summary haploid.txt --rarefy-to 0"
  "2|Error: --rarefy-to: Value ten not in range 1 to 2147483647!|summary haploid.txt --rarefy-to ten"
  "2|Error: --randomizations: Value -1 not in range 0 to 4294967295!|summary haploid.txt --randomizations -1"
  "2|Error: The following argument was not expected: --pairwise!|summary haploid.txt --pairwise"
  "2|Error: --populations: the sizes add up to 30 but the data have 40 isolates!|summary haploid.txt --populations 15,15"
  "1|Error: The datafile cannot be loaded!|summary nosuch.txt"
  "1|Error: nofolder/run1.summary (No such file or directory)!|summary haploid.txt --output nofolder/run1"
  "1|Error: the results file data.summary would replace the data file!|summary data.summary"
)
cp haploid.txt data.summary
for row in "${mistakes[@]}"; do
  check_mistake "$row" "^Run 'tessarin summary --help' for the options.$"
done
cmp -s haploid.txt data.summary || fail "the data file data.summary was changed"
rm -f data.summary

"$program" summary --help >out.txt 2>err.txt || fail "'summary --help' failed"
grep -q "^Usage: tessarin summary " out.txt || fail "'summary --help' has no usage line"
[ -s err.txt ] && fail "'summary --help' wrote to standard error"

# A field of the line of the .summary table whose first cell is $2.
cell() { awk -F'\t' -v row="$2" -v col="$3" '$1 == row { print $col }' "$1"; }
# The value (3) or P (4) of a statistic in the report of a diversity run.
stat() { awk -F'\t' -v name="$2" -v col="$3" '$1 == "statistic" && $2 == name { print $col }' "$1"; }

# --- Each row is the diversity run of its isolates alone, with the same seed ---
"$program" summary haploid.txt --populations 15,13,12 --randomizations 40 --seed 31 --quiet >table.txt 2>err.txt ||
  fail "summary with populations failed: $(cat err.txt)"
[ "$(wc -l <table.txt)" = 5 ] || fail "the printed table has not 5 lines: $(cat table.txt)"
[ "$(awk '{ print $1 }' table.txt | tr '\n' ' ')" = "Pop 1 2 3 Total " ] || fail "the printed rows: $(cat table.txt)"
sed -n '16,28p' haploid.txt >pop2.txt
"$program" diversity pop2.txt --randomizations 40 --seed 31 --quiet >pop2.report 2>/dev/null || fail "diversity of pop 2 failed"
"$program" diversity haploid.txt --randomizations 40 --seed 31 --quiet >all.report 2>/dev/null || fail "diversity failed"
# Columns: 2 N, 3 MLG, 11 Ia, 12 p.Ia, 13 rbarD, 14 p.rD.
for check in "2 11 IndAssoc 3" "2 12 IndAssoc 4" "2 13 rBarD 3" "2 14 rBarD 4"; do
  read -r row col name field <<<"$check"
  [ -n "$(cell haploid.summary "$row" "$col")" ] || fail "row $row column $col is empty"
  [ "$(cell haploid.summary "$row" "$col")" = "$(stat pop2.report "$name" "$field")" ] ||
    fail "row $row column $col: '$(cell haploid.summary "$row" "$col")', the diversity run of pop 2 says '$(stat pop2.report "$name" "$field")'"
done
for check in "11 IndAssoc 3" "12 IndAssoc 4" "13 rBarD 3" "14 rBarD 4"; do
  read -r col name field <<<"$check"
  [ -n "$(cell haploid.summary Total "$col")" ] || fail "Total column $col is empty"
  [ "$(cell haploid.summary Total "$col")" = "$(stat all.report "$name" "$field")" ] ||
    fail "Total column $col: '$(cell haploid.summary Total "$col")', the diversity run says '$(stat all.report "$name" "$field")'"
done
[ "$(cell haploid.summary 2 2)" = 13 ] || fail "population 2 has not 13 isolates"
# The genotypes counted are those clone correction keeps one isolate of.
kept=$("$program" print pop2.txt --clone-correct 2>/dev/null | sed -n 's/^Clone corrected: kept \([0-9]*\) of.*/\1/p')
[ "$(cell haploid.summary 2 3)" = "$kept" ] ||
  fail "row 2 MLG '$(cell haploid.summary 2 3)', clone correction of pop 2 keeps $kept isolates"
kept=$("$program" print haploid.txt --clone-correct 2>/dev/null | sed -n 's/^Clone corrected: kept \([0-9]*\) of.*/\1/p')
[ "$(cell haploid.summary Total 3)" = "$kept" ] ||
  fail "Total MLG '$(cell haploid.summary Total 3)', clone correction keeps $kept isolates"

# --- Seeds: the same seed repeats the table; none drawn without randomisations ---
mv haploid.summary first.summary
"$program" summary haploid.txt --populations 15,13,12 --randomizations 40 --seed 31 --quiet >/dev/null 2>&1
cmp -s first.summary haploid.summary || fail "one seed gave two tables"
"$program" summary haploid.txt >/dev/null 2>err.txt
[ -s err.txt ] && fail "a summary without randomisations wrote to standard error: $(cat err.txt)"
"$program" summary haploid.txt --randomizations 5 --quiet >/dev/null 2>err.txt
grep -q "^Seed: [0-9]* (give --seed [0-9]* to repeat this run)$" err.txt || fail "no seed told: $(cat err.txt)"

# --- A failed run keeps the earlier result ---
printf '1\t1\n1\n' >bad.txt
echo "an earlier result" >bad.summary
"$program" summary bad.txt >out.txt 2>/dev/null
[ $? = 1 ] || fail "the unreadable data file did not end with status 1"
[ "$(cat bad.summary)" = "an earlier result" ] || fail "the failed run replaced bad.summary"
ls | grep -q '\.tmp$' && fail "the failed run left a temporary file: $(ls)"

# --- Clone correction: every command, told in the settings ---
"$program" diversity diploid.txt --populations 16,14 --clone-correct --quiet >/dev/null 2>&1 ||
  fail "diversity --clone-correct failed"
grep -q "^Clone corrected: kept [0-9]* of 30 isolates " diploid.stats || fail "diploid.stats does not tell the clone correction"
kept=$(sed -n 's/^Clone corrected: kept \([0-9]*\) of 30 .*/\1/p' diploid.stats)
"$program" summary diploid.txt --populations 16,14 --clone-correct >/dev/null 2>&1 || fail "summary --clone-correct failed"
[ "$(cell diploid.summary Total 2)" = "$kept" ] || fail "the summary's Total is not the $kept isolates kept"
"$program" diversity diploid.txt --populations 16,14 --quiet >/dev/null 2>&1
grep -q "^Clone corrected" diploid.stats && fail "diploid.stats tells a clone correction that was not asked for"
for command in "plot --samplings 10" "theta"; do
  read -ra argv <<<"$command"
  "$program" "${argv[@]}" haploid.txt --populations 15,13,12 --clone-correct --seed 3 --quiet >/dev/null 2>err.txt ||
    fail "$command --clone-correct failed: $(cat err.txt)"
done
grep -q "^Clone corrected: kept" haploid.txt.plot || fail "the plot file does not tell the clone correction"
grep -q "^Clone corrected: kept" haploid.txt.all.theta || fail "the theta file does not tell the clone correction"

exit "$failed"
