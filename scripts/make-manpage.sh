#!/usr/bin/env bash
# Makes the manual page tessarin.1 from the program's own --help texts: the
# tool's help as the synopsis and options, each command's help in a section
# COMMANDS (its lines wrapped to 72 columns, 80 with the page's indent, a
# description's continuation under its start), then EXIT STATUS, EXAMPLES,
# FILES and SEE ALSO.
#
#   bash make-manpage.sh <path-to-tessarin> <output-file>
set -euo pipefail
program=$1
output=$2
include=$(mktemp)
trap 'rm -f "$include"' EXIT

# Wraps lines longer than 72 columns at spaces; the continuation starts
# under the description (after the first gap of two spaces), else indented.
wrap() {
  awk -v width=72 '
    {
      line = $0
      if (length(line) <= width) { print line; next }
      match(line, /^ *[^ ]+( [^ ]+)*  +/)
      indent = RSTART == 1 && RLENGTH < width / 2 ? RLENGTH : (match(line, /[^ ]/) + 1)
      pad = sprintf("%" indent "s", "")
      while (length(line) > width) {
        cut = width
        while (cut > indent && substr(line, cut + 1, 1) != " ") cut--
        if (cut <= indent) cut = width
        print substr(line, 1, cut)
        rest = substr(line, cut + 1)
        sub(/^ +/, "", rest)
        line = pad rest
      }
      print line
    }'
}

{
  echo "[COMMANDS]"
  for command in diversity plot theta partitions print summary convert distance msn amova merge pieces; do
    echo ".SS $command"
    echo ".nf"
    "$program" "$command" --help | wrap | sed 's/\\/\\\\/g; s/^\./\\\&./'
    echo ".fi"
  done
  echo "[EXIT STATUS]"
  echo "0 when every result was written; 1 when the data file cannot be read or a result cannot be written;"
  echo "2 for a command line that cannot be obeyed."
  echo "[EXAMPLES]"
  echo "In a copy of the examples folder of the source tree:"
  echo ".PP"
  echo ".nf"
  echo "tessarin diversity haploid.txt --populations 15,13,12 \\e"
  echo "    --randomizations 999 --seed 2026 --figures"
  echo "tessarin summary diploid.txt --populations 16,14"
  echo "tessarin msn diploid.txt --method bruvo --repeats 4,3,4,4,3,4,4 \\e"
  echo "    --populations 16,14 --seed 2026"
  echo "tessarin diversity snps.vcf --pop-map snps.popmap --windows 10000,5000 \\e"
  echo "    --seed 2026 --figures"
  echo ".fi"
  echo "[FILES]"
  echo "Result files are written beside the data file (or as --output names them),"
  echo "named from it: NAME.stats, NAME.pairs, NAME.windows, NAME.samples,"
  echo "NAME.summary, NAME.amova, NAME.METHOD.dist, NAME.msn.graphml and"
  echo "NAME.msn.svg, DATA.plot, DATA.all.theta and DATA.part; --figures adds"
  echo "an SVG figure beside each file it draws."
  echo "[SEE ALSO]"
  echo "The README and the docs folder of the source tree: the session, the command"
  echo "line, data file formats, SNP data, output files, figures, distances and"
  echo "running on a cluster. snakemake(1), bcftools(1)."
} >"$include"
help2man --no-info --no-discard-stderr --include "$include" \
  --name "population-genetic analysis of multilocus genotype data" --output "$output" "$program"
