#!/usr/bin/env bash
# Writes the example SNP data: examples/snps.vcf, 40 diploid samples at 200
# biallelic SNPs on two chromosomes, and examples/snps.popmap naming each
# sample's population. Samples s01, s03, ... (North) descend from four clones
# with the odd mutation (one SNP in 200), so their SNPs are in linkage disequilibrium; samples
# s02, s04, ... (South) recombine freely. About 2% of the calls are missing.
# The random numbers come from a fixed generator in awk, so every awk writes
# the same files.
#
#   bash scripts/make-example-vcf.sh [<output folder>]   (default: examples)
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")/.." && pwd)/examples}

awk -v vcf="$out/snps.vcf" -v map="$out/snps.popmap" 'BEGIN {
  seed = 20261216
  n = 40; loci = 200; clones = 4
  print "##fileformat=VCFv4.2" > vcf
  print "##contig=<ID=chr1,length=30000>" > vcf
  print "##contig=<ID=chr2,length=30000>" > vcf
  print "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">" > vcf
  header = "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT"
  for (s = 1; s <= n; s++) header = header "\t" sprintf("s%02d", s)
  print header > vcf
  split("A C G T", bases, " ")
  for (j = 1; j <= loci; j++) {
    chrom = j <= loci / 2 ? "chr1" : "chr2"
    pos = ((j - 1) % (loci / 2)) * 250 + 100 + int(uniform() * 150)
    ref = int(uniform() * 4) + 1
    alt = (ref + int(uniform() * 3)) % 4 + 1
    p = 0.1 + 0.4 * uniform()
    for (c = 1; c <= clones; c++) clone[c] = genotype(p)
    line = chrom "\t" pos "\t.\t" bases[ref] "\t" bases[alt] "\t.\tPASS\t.\tGT"
    for (s = 1; s <= n; s++) {
      if (s % 2 == 1) {
        gt = clone[(int((s - 1) / 2) % clones) + 1]
        if (uniform() < 0.005) gt = genotype(p)
      } else {
        gt = genotype(p)
      }
      if (uniform() < 0.02) gt = "./."
      line = line "\t" gt
    }
    print line > vcf
  }
  print "# sample\tpopulation" > map
  for (s = 1; s <= n; s++) printf "s%02d\t%s\n", s, (s % 2 == 1 ? "North" : "South") > map
}
# Park and Miller (1988): seed = 16807 * seed mod (2^31 - 1), exact in doubles.
function uniform() {
  seed = (16807 * seed) % 2147483647
  return seed / 2147483647
}
function allele(p) { return uniform() < p ? 1 : 0 }
function genotype(p,   a, b) {
  a = allele(p); b = allele(p)
  return a <= b ? a "/" b : b "/" a
}'
