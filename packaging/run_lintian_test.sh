#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The lintian verdict on small packages made here: the errors the kvarto
# package once had fail it, a package with only warnings passes, so neither a
# lost --fail-on nor a verdict that fails on everything goes unnoticed.
#
# Usage: run_lintian_test.sh CASE
#   CASE: warnings-only | no-copyright | maintainer-on-localhost | no-changelog
# Exits 77 (skipped) when dpkg-deb or lintian is not installed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -eq 1 ] || { echo "usage: $0 CASE" >&2; exit 2; }
for tool in dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kvarto-lintian.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root doc=$work/root/usr/share/doc/lintian-probe
mkdir -p "$root/DEBIAN" "$doc"
maintainer="Kvarto maintainers <kvarto@example.org>"
[ "$1" != maintainer-on-localhost ] || maintainer="Кафедра ОЛМ <lab@localhost>"
cat >"$root/DEBIAN/control" <<CONTROL
Package: lintian-probe
Version: 1.0
Architecture: all
Maintainer: $maintainer
Section: misc
Priority: optional
Description: probe package for the lintian verdict
 Holds nothing but its copyright and changelog.
CONTROL
[ "$1" = no-copyright ] || cp "$here/copyright" "$doc/copyright"
if [ "$1" != no-changelog ]; then
  printf 'lintian-probe (1.0) unstable; urgency=medium\n\n  * Probe.\n\n -- %s  Sat, 12 Dec 2026 12:00:00 +0000\n' \
    "$maintainer" | gzip -9 -n >"$doc/changelog.gz"
fi
dpkg-deb --root-owner-group -b "$root" "$work/probe.deb" >/dev/null

status=0
"$here/run_lintian.sh" "$work/probe.deb" >"$work/verdict.log" 2>&1 || status=$?
# The tag each failing case must be failed for, not for something else.
case $1 in
  warnings-only) expected=0 tag= ;;
  no-copyright) expected=1 tag=no-copyright-file ;;
  maintainer-on-localhost) expected=1 tag=bogus-mail-host ;;
  no-changelog) expected=1 tag=no-changelog ;;
  *) echo "unknown case $1" >&2; exit 2 ;;
esac
if [ $status -ne $expected ]; then
  cat "$work/verdict.log" >&2
  echo "FAIL: $1: the verdict exits $status, expected $expected" >&2
  exit 1
fi
if [ -n "$tag" ] && ! grep -q "^E: lintian-probe: $tag" "$work/verdict.log"; then
  cat "$work/verdict.log" >&2
  echo "FAIL: $1: lintian did not report the error $tag" >&2
  exit 1
fi
echo "ok: $1 exits $status"
