#!/usr/bin/env bash
# Builds the R package in r/ over the project's libraries and installs it.
#
#   bash scripts/r-package.sh build [JOBS]     libraries (build-r/), package tarball, install into build-r/R-library
#   bash scripts/r-package.sh check [JOBS]     the same, then R CMD check --no-manual (which runs the package's tests)
#   bash scripts/r-package.sh install [JOBS]   the same as build, then R CMD INSTALL into the system's R library
#
# The libraries are built with position-independent code, as a shared
# object needs; the package finds them through TESSARIN_SOURCE and
# TESSARIN_BUILD, which r/configure reads.
set -euo pipefail

action=${1:-build}
jobs=${2:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-r"
library="$build/R-library"

if ! command -v R >/dev/null 2>&1; then
  echo "R is not installed: the R package is not built (bash scripts/ensure-deps.sh r installs it)" >&2
  exit 1
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESSARIN_TESTS=OFF \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON "${launcher[@]}" >/dev/null
# The program itself too: the package's tests compare with its files.
cmake --build "$build" -j"$jobs" --target tessarin_app tessarin

export TESSARIN_SOURCE="$root"
export TESSARIN_BUILD="$build"
export MAKEFLAGS="-j$jobs"
# The example data the help pages run on, as shipped with the package.
mkdir -p "$root/r/inst/extdata"
cp "$root"/examples/{haploid.txt,diploid.txt,snps.vcf,snps.popmap} "$root/r/inst/extdata/"

cd "$build"
rm -f tessarin_*.tar.gz
R CMD build --no-build-vignettes "$root/r" >/dev/null
tarball=$(ls tessarin_*.tar.gz)
mkdir -p "$library"
R CMD INSTALL --no-test-load -l "$library" "$tarball" >"$build/install.log" 2>&1 || {
  cat "$build/install.log" >&2
  exit 1
}

case "$action" in
  build) ;;
  check)
    # The tests compare with the program's files: those of build/tessarin
    # when the tests have built it, else of the same program built here.
    export TESSARIN_EXECUTABLE="$build/tessarin"
    [ -x "$root/build/tessarin" ] && export TESSARIN_EXECUTABLE="$root/build/tessarin"
    export R_LIBS="$library${R_LIBS:+:$R_LIBS}"
    status=0
    R CMD check --no-manual --output="$build" "$tarball" || status=$?
    log="$build/tessarin.Rcheck/00check.log"
    if grep -q -E "^\* checking .*\.\.\. (ERROR|WARNING)" "$log" || [ $status -ne 0 ]; then
      cat "$build"/tessarin.Rcheck/tests/testthat.Rout.fail 2>/dev/null >&2 || true
      echo "R CMD check found an ERROR or a WARNING: see $log" >&2
      exit 1
    fi
    ;;
  install) R CMD INSTALL "$tarball" ;;
  *) echo "usage: bash scripts/r-package.sh build|check|install [JOBS]" >&2; exit 2 ;;
esac

echo "The R package is installed in $library; start R with it:"
echo "  R_LIBS=$library R"
