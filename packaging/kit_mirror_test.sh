#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The kit folder's mirroring, on a scratch source kit: names with blanks and
# Cyrillic letters arrive, a changed file is copied again, a program keeps its
# execute bit, and whatever left the source leaves the copy.
# Usage: kit_mirror_test.sh CMAKE KVARTO_KIT_CMAKE
set -euo pipefail

cmake=$1 kit_cmake=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kvarto-kit.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

src=$work/kit dest=$work/build/kit
mkdir -p "$src/База тестов" "$src/Картинки/мелкие"
echo one >"$src/База тестов/1 Первый тест.xml"
echo guide >"$src/МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm"
echo picture >"$src/Картинки/мелкие/схема 1.bmp"
printf '#!/bin/sh\n' >"$work/KvartoWXP"
chmod 755 "$work/KvartoWXP"
cat >"$work/sync.cmake" <<SETTINGS
set(KIT_SOURCE [==[$src]==])
set(KIT_DEST [==[$dest]==])
set(KIT_PROGRAMS [==[$work/KvartoWXP]==])
include([==[$kit_cmake]==])
SETTINGS
sync() { "$cmake" -P "$work/sync.cmake" || fail "the mirroring script failed"; }

same_tree() {
  local expected
  expected=$( (cd "$src" && find . -mindepth 1; echo ./KvartoWXP) | sort)
  [ "$(cd "$dest" && find . -mindepth 1 | sort)" = "$expected" ] ||
    fail "after $1 the copy holds: $(cd "$dest" && find . -mindepth 1 | sort | tr '\n' ' ')"
}

sync
same_tree "the first run"
[ -x "$dest/KvartoWXP" ] || fail "the program lost its execute bit"
[ ! -x "$dest/МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm" ] || fail "a document became executable"

# A stale copy from an earlier build, a changed test, a new document and a
# removed folder.
mkdir -p "$dest/Старое"
echo stale >"$dest/Старое/x.txt"
echo stale >"$dest/База тестов/0 Удалённый тест.xml"
echo two >"$src/База тестов/1 Первый тест.xml"
echo task >"$src/DF14_Zad.htm"
rm -r "$src/Картинки"
sync
same_tree "changes to the source"
[ "$(cat "$dest/База тестов/1 Первый тест.xml")" = two ] || fail "a changed test was not copied again"

[ $failures -eq 0 ] || exit 1
echo "ok: the kit copy follows its source"
