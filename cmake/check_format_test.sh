#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The format check itself: it passes a formatted scratch tree and names the
# file of one that is not.
set -euo pipefail
check=${1:?usage: check_format_test.sh <check_format.sh> <.clang-format>}
style=${2:?}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$style" "$scratch/.clang-format"
printf 'int Add(int a, int b) { return a + b; }\n' >"$scratch/good.cpp"
bash "$check" "$scratch" >/dev/null || { echo "a formatted tree was refused"; exit 1; }
printf 'int  Add( int a,int b ){return a+b;}\n' >"$scratch/bad.cpp"
if out=$(bash "$check" "$scratch"); then
  echo "an unformatted file passed"; exit 1
fi
grep -q 'bad.cpp' <<<"$out" || { echo "the unformatted file is not named: $out"; exit 1; }
grep -q 'good.cpp' <<<"$out" && { echo "a formatted file is named: $out"; exit 1; }
echo "the check passes formatted files and names the others"
