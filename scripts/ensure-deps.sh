#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. As root the
# missing ones are installed; otherwise the exact install line is printed.
set -euo pipefail

# clang and its runtime libraries build the fuzz targets (libFuzzer).
packages=(cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev ncl-tools clang libclang-rt-14-dev)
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
