#!/bin/sh
# Runs Debian's package checker over the package that check-package.sh left in <folder>:
# no error and no warning, pedantic tags included. Of the informational tags, those of a
# missing hardening flag fail too; fortified functions only where the build optimises,
# since the fortified variants need the optimiser. Exits 77 (skipped) without lintian.
#
#   check-lintian.sh <folder> <build type>
set -eu
folder=$1
build_type=$2
if ! command -v lintian >/dev/null 2>&1; then
  echo "SKIPPED: lintian is missing (Debian package lintian)"
  exit 77
fi
deb=$(ls "$folder"/hzvtxl_*_*.deb 2>/dev/null) ||
  { echo "SKIPPED: no package in $folder; debian_package made none"; exit 77; }

# lintian refuses nothing as root but says it would rather not run so; take its tags only.
tags=$(lintian --pedantic -I --no-tag-display-limit "$deb" 2>/dev/null | grep '^[EWIPX]: ') || true
echo "$tags"
hardening="hardening-no-bindnow hardening-no-relro hardening-no-pie"
case "$build_type" in
  Release | RelWithDebInfo | MinSizeRel) hardening="$hardening hardening-no-fortify-functions" ;;
esac
status=0
echo "$tags" | grep -q '^[EW]: ' && { echo "FAIL: lintian reports errors or warnings"; status=1; }
for tag in $hardening; do
  echo "$tags" | grep -q ": $tag" && { echo "FAIL: $tag"; status=1; }
done
[ "$status" = 0 ] && echo "lintian ok"
exit "$status"
