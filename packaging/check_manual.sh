#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page of kvarto-testbase, as a teacher reads and follows it: it
# renders without a warning, and the example source it shows builds into a
# test file that `check` passes.
# Usage: check_manual.sh MANUAL_PAGE KVARTO_TESTBASE
# Exits 77 (skipped) when groff is not installed.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 MANUAL_PAGE KVARTO_TESTBASE" >&2; exit 2; }
page=$1 testbase=$2
for tool in preconv groff; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

warnings=$(preconv -e UTF-8 "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed"
[ -z "$warnings" ] || fail "groff warns: $warnings"

work=$(mktemp -d "${TMPDIR:-/tmp}/kvarto-manual.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The lines between .nf and .fi of the example section, roff's \- as -.
awk '/^\.SH / { section = $0; next }
     section ~ /ПРИМЕР ИСТОЧНИКА/ && /^\.nf/ { inside = 1; next }
     inside && /^\.fi/ { exit }
     inside { print }' "$page" | sed 's/\\-/-/g' >"$work/source.txt"
grep -q '^@Вопрос$' "$work/source.txt" || fail "no example source with a question found in $page"
mkdir "$work/base"
"$testbase" build "$work/source.txt" "$work/base/5 Пример.xml" || fail "the example does not build"
"$testbase" check "$work/base" || fail "check refuses the example"

[ $failures -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "ok: $(basename "$page") renders and its example builds"
