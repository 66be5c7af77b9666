#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs lintian on a built kvarto_*.deb the way the distribution would judge
# it: any error fails; warnings are printed. The intended ones (the kit in
# /opt) are overridden inside the package, each with its reason.
#
# Usage: run_lintian.sh DEB
set -uo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DEB" >&2; exit 2; }
command -v lintian >/dev/null || { echo "lintian is not installed" >&2; exit 2; }
# --no-cfg: a developer's ~/.lintianrc must not change the verdict.
# Its complaints go to stderr (as running as root does); only the tags are the
# report.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
if ! report=$(lintian --no-cfg --fail-on error --display-level '>=warning' "$1" 2>"$errors"); then
  printf '%s\n' "$report" >&2
  cat "$errors" >&2
  echo "lintian reports errors on $(basename "$1") (lintian-explain-tags TAG says what each means)" >&2
  exit 1
fi
if [ -n "$report" ]; then
  echo "lintian warnings:"
  printf '%s\n' "$report"
fi
exit 0
