#!/usr/bin/env bash
# Installs the Debian packages a task needs. As root the missing ones are
# installed; otherwise the exact install line is printed.
#
#   bash ensure-deps.sh build     what building and running the program needs
#   bash ensure-deps.sh install   the same, and help2man for the manual page
#   bash ensure-deps.sh r         what building the R package needs (make r-package)
#   bash ensure-deps.sh test      everything the tests, fuzzing and benchmarks need, R package included
set -euo pipefail

# libplplot-dev draws the figures (its svg device is in libplplot17, which it
# pulls in); the figure tests check the SVG files with xmllint. libgraphviz-dev
# lays out and draws the minimum spanning networks. libhts-dev reads VCF and
# BCF files.
build=(cmake make g++ libcli11-dev pkg-config libplplot-dev libgraphviz-dev libhts-dev)
install=("${build[@]}" help2man)
# R and Rcpp build the R package; testthat runs its tests; igraph, adegenet
# and ape are the packages it converts from and to (suggested, not required).
r=("${build[@]}" r-base-core r-cran-rcpp r-cran-testthat r-cran-igraph r-cran-adegenet r-cran-ape)
# clang and its runtime libraries build the fuzz targets (libFuzzer); snakemake
# runs the workflow test; Biopython reads back the Newick trees; R, Rcpp,
# testthat, igraph, adegenet and ape build and check the R package.
test=("${install[@]}" libgtest-dev libgmock-dev libbenchmark-dev ncl-tools clang libclang-rt-14-dev libxml2-utils snakemake
  python3-biopython r-base-core r-cran-rcpp r-cran-testthat r-cran-igraph r-cran-adegenet r-cran-ape)

case "${1:-test}" in
  build) packages=("${build[@]}") ;;
  install) packages=("${install[@]}") ;;
  r) packages=("${r[@]}") ;;
  test) packages=("${test[@]}") ;;
  *)
    echo "usage: bash ensure-deps.sh build|install|r|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing ${missing[*]} ..."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" </dev/null
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
