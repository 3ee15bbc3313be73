#!/usr/bin/env bash
# Builds the R package in r/ over the project's libraries.
#
#   bash scripts/r-package.sh build [JOBS]     the package, installed into BUILD/R-library
#   bash scripts/r-package.sh check [JOBS]     R CMD check --no-manual of the package (it installs the
#                                              package in its own folder and runs the package's tests)
#   bash scripts/r-package.sh install [JOBS]   the package, installed into the system's R library
#
# BUILD is the project's CMake build the package links: TESSARIN_BUILD when
# set, else build/, the folder of `make run` and `make test`. It must be
# configured with position-independent code, as a shared object needs; a
# missing folder is configured so, and an existing one is switched to it
# (its other settings kept). Only the targets the package and its tests
# need are built there, and only when they are out of date.
set -euo pipefail

action=${1:-build}
jobs=${2:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSARIN_BUILD:-"$root/build"}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
library="$build/R-library"
packaging="$build/r-package"

case "$action" in build|check|install) ;; *) echo "usage: bash scripts/r-package.sh build|check|install [JOBS]" >&2; exit 2 ;; esac
if ! command -v R >/dev/null 2>&1; then
  echo "R is not installed: the R package is not built (bash scripts/ensure-deps.sh r installs it)" >&2
  exit 1
fi

if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_TESTS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
fi
# The program itself too: the package's tests compare with its files.
cmake --build "$build" -j"$jobs" --target tessarin_app tessarin

export TESSARIN_SOURCE="$root"
export TESSARIN_BUILD="$build"
export MAKEFLAGS="-j$jobs"
# The example data the help pages run on, as shipped with the package.
mkdir -p "$root/r/inst/extdata"
cp "$root"/examples/{haploid.txt,diploid.txt,snps.vcf,snps.popmap} "$root/r/inst/extdata/"

mkdir -p "$packaging"
cd "$packaging"
rm -f tessarin_*.tar.gz
R CMD build --no-build-vignettes "$root/r" >/dev/null
tarball=$(ls tessarin_*.tar.gz)

# Each action compiles the package once: the check installs it in its own
# folder, so it is not installed before.
case "$action" in
  build)
    mkdir -p "$library"
    R CMD INSTALL --no-test-load -l "$library" "$tarball" >"$packaging/install.log" 2>&1 || {
      cat "$packaging/install.log" >&2
      exit 1
    }
    echo "The R package is installed in $library; start R with it:"
    echo "  R_LIBS=$library R"
    ;;
  check)
    # The tests compare with the files of the program built beside the libraries.
    export TESSARIN_EXECUTABLE="$build/tessarin"
    status=0
    R CMD check --no-manual --output="$packaging" "$tarball" || status=$?
    log="$packaging/tessarin.Rcheck/00check.log"
    if [ $status -ne 0 ] || grep -q -E "^\* checking .*\.\.\. (ERROR|WARNING)" "$log"; then
      cat "$packaging"/tessarin.Rcheck/tests/testthat.Rout.fail 2>/dev/null >&2 || true
      echo "R CMD check found an ERROR or a WARNING: see $log" >&2
      exit 1
    fi
    ;;
  install) R CMD INSTALL "$tarball" ;;
esac
