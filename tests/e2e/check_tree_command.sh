#!/usr/bin/env bash
# Checks `tessarin tree` as a script would use it: the status and error of
# every kind of mistake, with nothing written; the Newick files read back by
# Biopython into the trees the algorithms' definitions give from the
# distance matrix, with supports counted from the bootstrap file; the same
# bytes for any number of jobs; the figure valid XML; names that Newick must
# quote.
#
#   bash check_tree_command.sh <path-to-tessarin> <examples-dir>
set -uo pipefail
source "$(dirname "$0")/common.sh"

take_program_and_examples "bash check_tree_command.sh <path-to-tessarin> <examples-dir>" "$@"
checker=$(realpath "$(dirname "$0")/check_tree_files.py")
python=/usr/bin/python3

enter_scratch

cp "$examples/haploid.txt" "$examples/diploid.txt" .
printf '1\t2\n2\t1\n' >two.txt
printf '1\t?\n?\t2\n1\t2\n' >gaps.txt
# Diploid data of 16 isolates at 25 loci, alleles drawn at random: distances without ties.
"$python" - <<'PY' >random.txt
import random
random.seed(4)
for _ in range(16):
    print("\t".join(f"{100 + 2 * random.randrange(4)}/{100 + 2 * random.randrange(4)}" for _ in range(25)))
PY

# --- Mistakes: status, the error line, nothing written ---
mistakes=(
  "2|Error: --bootstrap: the number of bootstrap trees must be 1 to 4294967295, not 0!|tree haploid.txt --method nei --bootstrap 0"
  "2|Error: --bootstrap: the number of bootstrap trees must be 1 to 4294967295, not -5!|tree haploid.txt --method nei --bootstrap -5"
  "2|Error: --algorithm: foo not in {upgma,nj}!|tree haploid.txt --method nei --algorithm foo"
  "2|Error: --method is required!|tree haploid.txt"
  "2|Error: the data have 2 isolates; a tree by nj needs at least 3!|tree two.txt --method diss --algorithm nj"
  "2|Error: --between populations: the data have 1 population; a tree by upgma needs at least 2 (give them with --populations or --pop-map)!|tree haploid.txt --method nei --between populations"
  "2|Error: --between populations: the diss distance compares isolates only; use prevosti, rogers, edwards, nei or reynolds!|tree haploid.txt --method diss --between populations --populations 20,20"
  "2|Error: --no-negative: only neighbour-joining (--algorithm nj) makes negative branches!|tree haploid.txt --method nei --no-negative"
  "1|Error: the nei distance between '1' and '2' is NaN; a tree needs a finite distance between every two units!|tree gaps.txt --method nei"
)
for row in "${mistakes[@]}"; do
  check_mistake "$row" "^Run 'tessarin tree --help' for the options.$"
done

# --- The trees against the definitions, the supports against the bootstrap trees ---
for method in nei prevosti; do
  "$program" distance random.txt --method "$method" >out.txt 2>err.txt || fail "distance $method: $(cat err.txt)"
  for algorithm in upgma nj; do
    "$program" tree random.txt --method "$method" --algorithm "$algorithm" --bootstrap 40 --seed 3 >out.txt 2>err.txt ||
      fail "tree $method $algorithm: $(cat err.txt)"
    "$python" "$checker" "$algorithm" "random.$method.$algorithm.tree" "random.$method.dist" \
      "random.$method.$algorithm.boot" 40 >check.txt 2>&1 || fail "tree $method $algorithm: $(tail -n 3 check.txt)"
    grep -q "^file	bootstrap	random.$method.$algorithm.boot	$" out.txt || fail "tree $method $algorithm: no bootstrap file reported"
  done
done
# Without bootstrapping: no supports, no .boot.
"$program" tree random.txt --method nei --algorithm nj --output plain >out.txt 2>err.txt || fail "plain tree: $(cat err.txt)"
[ -e plain.nei.nj.boot ] && fail "a .boot file without --bootstrap"
"$python" "$checker" nj plain.nei.nj.tree random.nei.dist >check.txt 2>&1 || fail "plain tree: $(tail -n 3 check.txt)"

# --- The same bytes for any number of jobs; the figure valid XML ---
for jobs in 1 3; do
  "$program" tree diploid.txt --method bruvo --repeats 4,3,4,4,3,4,4 --algorithm nj --bootstrap 30 --populations 10,10,10 \
    --figures --seed 11 --jobs "$jobs" --output "jobs$jobs" >"out$jobs.txt" 2>err.txt || fail "tree --jobs $jobs: $(cat err.txt)"
done
for suffix in tree boot svg; do
  cmp -s "jobs1.bruvo.nj.$suffix" "jobs3.bruvo.nj.$suffix" || fail "tree: --jobs 1 and 3 wrote different .$suffix files"
done
[ "$(wc -l <jobs1.bruvo.nj.boot)" = 30 ] || fail "tree: the .boot file does not hold 30 trees"
xmllint --noout jobs1.bruvo.nj.svg || fail "jobs1.bruvo.nj.svg is not valid XML"
grep -q 'fill="#E15759"' jobs1.bruvo.nj.svg || fail "the figure has no tip or legend in the colour of population 3"

# --- Populations as units; names Newick must quote ---
"$program" tree haploid.txt --method nei --between populations --populations 15,13,12 --algorithm nj >out.txt 2>err.txt ||
  fail "tree between populations: $(cat err.txt)"
[ "$("$python" -c "from Bio import Phylo; print(Phylo.read('haploid.nei.nj.tree', 'newick').count_terminals())")" = 3 ] ||
  fail "tree between populations: not 3 tips"
{
  echo "2,8,4,2,2,2,2"
  echo ",,,P1,P2,P3,P4"
  echo "Sample,Pop,L1,L2"
  echo "s 1,P1,1,1"; echo "s_2,P1,1,2"; echo "[r3],P2,1,1"; echo "x(4),P2,2,1"
  echo "s5,P3,2,2"; echo "s6,P3,2,1"; echo "s:7,P4,2,2"; echo "s8,P4,1,2"
} >names.csv
"$program" tree names.csv --method prevosti --figures >out.txt 2>err.txt || fail "tree names.csv: $(cat err.txt)"
"$python" - <<'PY' || fail "names.csv: the names do not read back"
from Bio import Phylo
names = sorted(t.name for t in Phylo.read("names.prevosti.upgma.tree", "newick").get_terminals())
assert names == sorted(["s 1", "s_2", "[r3]", "x(4)", "s5", "s6", "s:7", "s8"]), names
PY
xmllint --noout names.prevosti.upgma.svg || fail "names.prevosti.upgma.svg is not valid XML"

exit $failed
