#!/usr/bin/env bash
# Runs every analysis with randomisations on the example data and checks the
# structure of what it wrote. The seed comes from the clock, so the values
# differ from run to run: this checks their layout, their bounds and that the
# P values agree with the replicate rows, never the values themselves.
#
#   bash check_randomized.sh <path-to-tessarin> <examples-dir>
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: bash check_randomized.sh <path-to-tessarin> <examples-dir>" >&2
  exit 2
fi
program=$(realpath "$1")
examples=$(realpath "$2")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
cp "$examples/haploid.txt" .
# Six isolates at three loci for the partition test, whose search grows
# with 2 to the power of the number of isolates.
printf '1\t1\t1\n1\t2\t1\n2\t2\t2\n2\t1\t2\n1\t1\t2\n2\t2\t1\n' >small.txt

failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# The populations of the example (15, 13 and 12 isolates); the diversity run
# with pairwise statistics and 25 randomisations; the plot with 10 samplings;
# theta for populations 3 and 1 with 30 randomisations; then the partition
# test on the small file with 5 randomisations.
timeout 300 "$program" >console.txt 2>errors.txt <<'EOF'
o
haploid.txt
2
3
15
13
g
y
y
25
n
l
10
d
s
3
1
0
y
30
o
small.txt
r
y
5
q
EOF
[ -s errors.txt ] && fail "errors reported: $(cat errors.txt)"

# Progress lines: every 10th replicate of the diversity run and the theta
# test, every 2nd of the partition test.
# A progress line may follow a question on the same console line.
progress=$(grep -o 'Doing randomization .*' console.txt | tr '\n' '|')
expected_progress="Doing randomization 10 of 25 ...|Doing randomization 20 of 25 ...|"
expected_progress+="Doing randomization 10 of 30 ...|Doing randomization 20 of 30 ...|Doing randomization 30 of 30 ...|"
expected_progress+="Doing randomization 2 of 5 ...|Doing randomization 4 of 5 ...|"
[ "$progress" = "$expected_progress" ] || fail "progress lines: $progress"

# The statistics file: Observed and replicates 1 to 25 with seven values
# each, an empty line, then the P values. The P values of the statistics
# whose values are exact (counts and proportions) are recounted from the
# rows; every P value lies in its bounds.
awk -F'\t' -v n=25 '
  # The P value of count c: c/n, or "< " and 1/n when c is 0 (k = 2 doubles both).
  function pvalue(c, k) { return c == 0 ? "< " k / n : k * c / n }
  function same(expected, actual) {
    # The file writes six significant digits.
    if (expected ~ /^< /) return actual ~ /^< / && near(substr(actual, 3), substr(expected, 3))
    return actual !~ /^< / && near(actual, expected)
  }
  function near(a, b) { return a - b < 1e-6 && b - a < 1e-6 }
  /^Replicate\t/ { body = 1; next }
  !body || $0 == "" { next }
  $1 == "Observed" { for (s = 2; s <= 8; ++s) obs[s] = $s; rows = 0; next }
  $1 == "P_Values" {
    if (rows != n) { print "stats: " rows " replicate rows"; bad = 1 }
    if (NF != 8) { print "stats: P value row has " NF " fields"; bad = 1 }
    if (!same(pvalue(le[2], 1), $2)) { print "stats: NumDiff P " $2 " for count " le[2]; bad = 1 }
    if (!same(pvalue(ge[3], 1), $3)) { print "stats: MaxFreq P " $3 " for count " ge[3]; bad = 1 }
    if (!same(pvalue(le[4], 1), $4)) { print "stats: Diver P " $4 " for count " le[4]; bad = 1 }
    if (!same(pvalue(ge[5], 1), $5)) { print "stats: PrCompat P " $5 " for count " ge[5]; bad = 1 }
    for (s = 6; s <= 8; ++s) {
      top = s == 8 ? 2 : 1
      v = $s ~ /^< / ? substr($s, 3) + 0 : $s + 0
      if (v < top / n - 1e-9 || v > top + 1e-9) { print "stats: P value " $s " out of bounds"; bad = 1 }
      if ($s ~ /^< / && v != top / n) { print "stats: bound " $s; bad = 1 }
    }
    done = 1; next
  }
  {
    ++rows
    if ($1 != rows || NF != 8) { print "stats: row " rows " reads " $0; bad = 1 }
    if ($4 < 0 || $4 > 1 || $5 < 0 || $5 > 1) { print "stats: proportion out of bounds: " $0; bad = 1 }
    if ($2 + 0 <= obs[2] + 0) ++le[2]
    if ($3 + 0 >= obs[3] + 0) ++ge[3]
    if ($4 + 0 <= obs[4] + 0) ++le[4]
    if ($5 + 0 >= obs[5] + 0) ++ge[5]
  }
  END { if (!done) { print "stats: no P value row"; bad = 1 } exit bad }
' haploid.stats || fail "haploid.stats"

# The pairwise file: 28 pairs of loci; Observed, an empty line, replicates 1
# to 25, an empty line, the P values ("N/A" or "< " and a proportion).
awk -F'\t' -v n=25 '
  /^Replicate\t/ { body = 1; next }
  !body { next }
  { lines[++count] = $0 }
  END {
    if (count != 30) { print "pairs: " count " lines after the header"; exit 1 }
    if (lines[1] != "" || lines[3] != "" || lines[29] != "") { print "pairs: empty lines misplaced"; exit 1 }
    split(lines[2], f, "\t"); if (f[1] != "Observed") { print "pairs: " lines[2]; exit 1 }
    for (r = 1; r <= n; ++r) {
      m = split(lines[r + 3], f, "\t")
      if (f[1] != r || m != 30 || f[30] != "") { print "pairs: replicate row " r; exit 1 }
    }
    m = split(lines[30], f, "\t")
    if (f[1] != "P Values" || m != 30) { print "pairs: " lines[30]; exit 1 }
    for (p = 2; p <= 29; ++p) {
      if (f[p] == "N/A") continue
      v = substr(f[p], 3) + 0
      if (f[p] !~ /^< / || v < 1 / n - 1e-9 || v > 1 + 1e-9) { print "pairs: P value " f[p]; exit 1 }
    }
  }
' haploid.pairs || fail "haploid.pairs"

# The plot file: one row for every number of loci from 1 to 8; no negative
# standard error; the last row holds the whole data set, with no spread,
# and equals NumDiff and Diver of the diversity run.
observed=$(awk -F'\t' '$1 == "Observed" { print $2 "\t" $4 }' haploid.stats)
awk -F'\t' -v observed="$observed" '
  /^#Loci_Sampled\t/ { body = 1; next }
  !body || $0 == "" { next }
  {
    ++k
    if ($1 != k || NF != 5 || $3 < 0 || $5 < 0 || $2 < 1 || $2 > 40 || $4 < 0 || $4 > 1) { print "plot: row " $0; bad = 1 }
    last = $0
  }
  END {
    split(last, f, "\t"); split(observed, o, "\t")
    if (k != 8) { print "plot: " k " rows"; bad = 1 }
    if (f[2] + 0 != o[1] + 0 || f[4] != o[2] || f[3] + 0 != 0 || f[5] + 0 != 0) { print "plot: last row " last; bad = 1 }
    exit bad
  }
' haploid.txt.plot || fail "haploid.txt.plot"

# The theta file and its console lines: populations 1 and 3; 30 numbered
# randomisations; the P value is the share of them at least as large as
# the observed theta, or "< " and 1/30 when none is.
grep -q 'Analysing populations: 1 3$' console.txt || fail "console: Analysing populations"
grep -q '^Results saved in haploid.txt.1,3.theta.$' console.txt || fail "console: theta file name"
awk -F'\t' -v n=30 '
  $0 == "Populations selected for analysis: 1 3" { pops = 1 }
  $1 == "Theta:" { theta = $2 + 0; seen = 1 }
  /^Randomization #/ {
    ++r
    if ($1 != "Randomization #" r ":" || $2 !~ /^-?[0-9]/) { print "theta: " $0; bad = 1 }
    if ($2 + 0 >= theta) ++c
  }
  $1 == "P value:" { p = $2 }
  END {
    if (!pops || !seen || r != n) { print "theta: layout (" r " randomizations)"; bad = 1 }
    if (c == 0 ? p !~ /^< / || substr(p, 3) - 1 / n > 1e-6 || 1 / n - substr(p, 3) > 1e-6 : p - c / n > 1e-6 || c / n - p > 1e-6) {
      print "theta: P value " p " for " c " of " n; bad = 1
    }
    exit bad
  }
' 'haploid.txt.1,3.theta' || fail "haploid.txt.1,3.theta"

# The partition file: each replicate with partitions has its header once,
# in increasing order; the console total counts every partition listed.
finished=$(grep '^Finished\. ' console.txt | tail -n 1)
listed=$(grep -c '^\* Partition of size ' small.txt.part)
case "$finished" in
  "Finished. No partitions found. ")
    [ "$listed" = 0 ] || fail "partitions: $listed listed, none announced"
    [ "$(tail -n 1 small.txt.part)" = "No partitions found" ] || fail "partitions: last line"
    ;;
  "Finished. $listed partitions found in dataset and randomizations.") ;;
  *) fail "partitions: console '$finished' with $listed listed" ;;
esac
replicates=$(grep '^\*\*\* Replicate ' small.txt.part | awk '{ print $3 }' | tr '\n' ' ')
sorted=$(printf '%s' "$replicates" | tr ' ' '\n' | sort -n -u | tr '\n' ' ')
[ "$replicates" = "$sorted" ] || fail "partitions: replicate headers $replicates"

if [ "$failed" != 0 ]; then
  echo "--- console:"
  cat console.txt | grep -v '^   .> ' | tail -n 40
fi
exit "$failed"
