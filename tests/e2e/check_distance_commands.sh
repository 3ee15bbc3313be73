#!/usr/bin/env bash
# Checks `tessarin distance`, `msn` and `amova` as a script would use them:
# the status and error of every kind of mistake, with nothing written; the
# PHYLIP matrices' shape; the GraphML and SVG files valid XML and the same
# bytes for the same seed; AMOVA's files the same for any number of jobs,
# one level and two (from a strata file or a GenAlEx file's regions).
#
#   bash check_distance_commands.sh <path-to-tessarin> <examples-dir>
set -uo pipefail
source "$(dirname "$0")/common.sh"

take_program_and_examples "bash check_distance_commands.sh <path-to-tessarin> <examples-dir>" "$@"

enter_scratch

cp "$examples/haploid.txt" "$examples/diploid.txt" .
printf 'A\t1\nB\t2\nA\t1\n' >letters.txt
{
  echo "isolate region population"
  for i in $(seq 1 40); do echo "$i R$(((i - 1) / 20 + 1)) P$(((i - 1) / 10 + 1))"; done
} >strata.txt
head -n 31 strata.txt >short-strata.txt
{
  echo "isolate region population"
  for i in $(seq 1 40); do echo "$i R$((i % 2)) P$(((i - 1) / 10 + 1))"; done
} >tangled-strata.txt

# --- Mistakes: status, the error line, nothing written ---
mistakes=(
  "2|Error: --method: foo not in {diss,prevosti,rogers,edwards,nei,reynolds,bruvo}!|distance haploid.txt --method foo"
  "2|Error: --method is required!|distance haploid.txt"
  "2|Error: --method bruvo needs --repeats, the repeat length of every locus!|distance haploid.txt --method bruvo"
  "2|Error: --repeats: 2 repeat lengths given, but the data have 8 loci!|distance haploid.txt --method bruvo --repeats 2,2"
  "2|Error: --repeats: '2,x' is not a list of positive repeat lengths such as 2,2,4!|msn letters.txt --method bruvo --repeats 2,x"
  "2|Error: --repeats: only the bruvo method uses repeat lengths!|distance haploid.txt --method nei --repeats 2,2"
  "2|Error: --between populations: the diss distance compares isolates only; use prevosti, rogers, edwards, nei or reynolds!|distance haploid.txt --method diss --between populations"
  "1|Error: Bruvo's distance needs alleles given as whole numbers of base pairs, but locus 1 has the allele 'A'!|distance letters.txt --method bruvo --repeats 2,2"
  "1|Error: AMOVA needs at least two populations!|amova haploid.txt"
  "1|Error: Strata file: the isolate '31' is not listed!|amova haploid.txt --strata short-strata.txt"
  "1|Error: Strata file: the population 'P1' lies in two regions, 'R1' and 'R0': the levels must nest!|amova haploid.txt --strata tangled-strata.txt"
  "1|Error: the strata file nosuch.txt cannot be opened!|amova haploid.txt --strata nosuch.txt"
)
for row in "${mistakes[@]}"; do
  command=$(cut -d'|' -f3 <<<"$row" | cut -d' ' -f1)
  check_mistake "$row" "^Run 'tessarin $command --help' for the options.$"
done

# --- Distance matrices: the count, then a name and 40 values a line ---
for method in diss prevosti rogers edwards nei reynolds; do
  "$program" distance haploid.txt --method "$method" >out.txt 2>err.txt || fail "distance $method: $(cat err.txt)"
  [ "$(head -n 1 haploid.$method.dist)" = 40 ] || fail "distance $method: the first line is not the count"
  [ "$(awk -F'\t' 'NR > 1 && NF != 41' haploid.$method.dist | wc -l)" = 0 ] || fail "distance $method: a line without 40 values"
  [ "$(awk -F'\t' 'NR > 1 && $(NR) != "0"' haploid.$method.dist | wc -l)" = 0 ] || fail "distance $method: a diagonal not 0"
done
"$program" distance diploid.txt --method bruvo --repeats 4,3,4,4,3,4,4 >out.txt 2>err.txt || fail "bruvo: $(cat err.txt)"
# Isolates typed at no common locus: one note, NaN in the matrix.
printf '1\t?\n?\t2\n1\t2\n' >gaps.txt
"$program" distance gaps.txt --method nei >out.txt 2>err.txt || fail "distance with gaps failed"
[ "$(cat err.txt)" = "Note: 1 pair has no locus typed in both; its distance is written NaN" ] || fail "no note of NaN: $(cat err.txt)"
grep -q "NaN" gaps.nei.dist || fail "no NaN in gaps.nei.dist"
"$program" distance haploid.txt --method nei --between populations --populations 15,13,12 >out.txt 2>err.txt ||
  fail "distance between populations failed: $(cat err.txt)"
[ "$(head -n 1 haploid.nei.dist)" = 3 ] || fail "distance between populations: not 3 populations"

# --- Networks: valid XML, the same bytes for the same seed ---
"$program" msn diploid.txt --method bruvo --repeats 4,3,4,4,3,4,4 --populations 10,10,10 --seed 5 >out.txt 2>err.txt ||
  fail "msn failed: $(cat err.txt)"
xmllint --noout diploid.msn.graphml || fail "diploid.msn.graphml is not valid XML"
xmllint --noout diploid.msn.svg || fail "diploid.msn.svg is not valid XML"
grep -q 'attr.name="population:3"' diploid.msn.graphml || fail "no population:3 attribute"
cp diploid.msn.svg first.svg
cp diploid.msn.graphml first.graphml
"$program" msn diploid.txt --method bruvo --repeats 4,3,4,4,3,4,4 --populations 10,10,10 --seed 5 >out.txt 2>err.txt
cmp -s first.svg diploid.msn.svg || fail "msn: two runs with one seed drew different bytes"
cmp -s first.graphml diploid.msn.graphml || fail "msn: two runs wrote different GraphML"

# --- AMOVA: the same files for any number of jobs ---
for design in "--populations 10,10,10,10" "--strata strata.txt"; do
  read -ra options <<<"$design"
  for jobs in 1 3; do
    "$program" amova haploid.txt "${options[@]}" --randomizations 99 --seed 8 --jobs "$jobs" >"out$jobs.txt" 2>err.txt ||
      fail "amova $design --jobs $jobs: $(cat err.txt)"
    mv haploid.amova "amova$jobs.txt"
  done
  cmp -s amova1.txt amova3.txt || fail "amova $design: --jobs 1 and 3 differ"
  cmp -s out1.txt out3.txt || fail "amova $design: the printed tables differ"
  grep -q "^source	df	SSD	MSD	sigma2	percent$" amova1.txt || fail "amova $design: no table header"
  grep -q "^Within populations	36	" amova1.txt || fail "amova $design: no row within populations"
  grep -qE "^Phi_ST	[-0-9.e]+	[<0-9. ]+$" amova1.txt || fail "amova $design: no tested Phi_ST"
done
grep -q "^Among populations within regions	2	" amova1.txt || fail "amova with strata: no row within regions"
grep -q "^Phi_CT	" amova1.txt || fail "amova with strata: no Phi_CT"

# A GenAlEx file's regions nest its populations.
{
  echo "2,8,4,2,2,2,2,,2,2,2"
  echo "regions,,,P1,P2,P3,P<4>&,,North,South"
  echo "Sample,Pop,L1,L2"
  echo "s1,P1,1,1"; echo "s2,P1,1,2"; echo "s3,P2,1,1"; echo "s4,P2,2,1"
  echo "s5,P3,2,2"; echo "s6,P3,2,1"; echo "s7,P<4>&,2,2"; echo "s8,P<4>&,1,2"
} >regions.csv
"$program" amova regions.csv >out.txt 2>err.txt || fail "amova regions.csv: $(cat err.txt)"
grep -q "^Among regions  *1 " out.txt || fail "amova regions.csv: no row among regions: $(cat out.txt)"
grep -q "^Design	region > population$" regions.amova || fail "amova regions.csv: the design is not told"
# Names that XML must escape.
"$program" msn regions.csv --method nei --seed 3 >out.txt 2>err.txt || fail "msn regions.csv: $(cat err.txt)"
xmllint --noout regions.msn.graphml || fail "regions.msn.graphml is not valid XML"
xmllint --noout regions.msn.svg || fail "regions.msn.svg is not valid XML"
grep -q 'attr.name="population:P&lt;4&gt;&amp;"' regions.msn.graphml || fail "the population P<4>& is not escaped"
# The legend shows the file's names; labels by names are escaped too.
grep -q '> P&lt;4&gt;&amp;<' regions.msn.svg || fail "the legend does not name population P<4>&"
"$program" msn regions.csv --method nei --seed 3 --labels names --output named >/dev/null 2>err.txt ||
  fail "msn --labels names: $(cat err.txt)"
xmllint --noout named.msn.svg || fail "named.msn.svg is not valid XML"

# --ties one: a single tree, n - 1 edges among the network's, in the file and the figure.
"$program" msn diploid.txt --method bruvo --repeats 4,3,4,4,3,4,4 --seed 2 --output all >all.txt 2>/dev/null
"$program" msn diploid.txt --method bruvo --repeats 4,3,4,4,3,4,4 --seed 2 --ties one --output one >one.txt 2>/dev/null
nodes=$(awk -F'\t' '$2 == "genotypes" { print $3 }' one.txt)
edges=$(awk -F'\t' '$2 == "edges" { print $3 }' one.txt)
network=$(awk -F'\t' '$2 == "edges" { print $3 }' all.txt)
[ "$edges" = "$((nodes - 1))" ] || fail "--ties one kept $edges edges for $nodes genotypes"
[ "$network" -gt "$edges" ] || fail "the network of the diploid example has no tied edges to leave out ($network)"
[ "$(grep -c '<edge ' one.msn.graphml)" = "$edges" ] || fail "one.msn.graphml does not hold the tree's edges alone"
grep -q "Minimum spanning tree of diploid.txt; distance bruvo; seed 2" one.msn.svg || fail "the tree's figure has no title"
"$program" msn diploid.txt --method bruvo --repeats 4,3,4,4,3,4,4 --ties some >/dev/null 2>&1
[ $? -eq 2 ] || fail "--ties some is not a usage error"

exit $failed
