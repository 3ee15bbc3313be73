#!/usr/bin/env bash
# Installs the program from a build folder into a scratch prefix, as
# `make install` does, and checks the installed program and its manual page.
#
#   bash check_install.sh <build-dir>
set -uo pipefail
build=$(realpath "$1")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --build "$build" --target manpage >/dev/null || { echo "FAILED: the manual page was not made"; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAILED: cmake --install"; exit 1; }
failed=0
[ "$("$prefix/bin/tessarin" --version)" = "tessarin 1.0" ] || { echo "FAILED: the installed program"; failed=1; }
page="$prefix/share/man/man1/tessarin.1"
if [ ! -s "$page" ]; then
  echo "FAILED: no manual page at $page"
  failed=1
else
  for word in diversity plot theta partitions print --randomizations --populations "EXIT STATUS" EXAMPLES FILES \
    "SEE ALSO"; do
    grep -q -- "$word" "$page" || { echo "FAILED: the manual page does not mention $word"; failed=1; }
  done
  # The page as a terminal of 80 columns shows it: no line wider.
  if command -v man >/dev/null && command -v groff >/dev/null; then
    wide=$(MANWIDTH=80 MAN_KEEP_FORMATTING=0 man -l "$page" 2>/dev/null | col -b | awk 'length > 80' | head -3)
    [ -z "$wide" ] || { echo "FAILED: manual page lines wider than 80 columns:"; echo "$wide"; failed=1; }
  fi
fi
exit "$failed"
