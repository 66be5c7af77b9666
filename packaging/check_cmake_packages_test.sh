#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests of check_cmake_packages.sh on fake package lists and a fake cache:
# it must fail, naming the package, whenever a list loses what the build uses.
# Usage: check_cmake_packages_test.sh <CMakeCache.txt> <kvarto script>
set -euo pipefail

check=$(dirname "${BASH_SOURCE[0]}")/check_cmake_packages.sh
cache=$1 kvarto=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

fail() { echo "FAIL: $*" >&2; status=1; }

# expect_refusal <what> <cache> <list file> <texts the report must hold...>
expect_refusal() {
  local what=$1 cache=$2 list=$3 output text
  shift 3
  if output=$("$check" "$cache" --packages "$list" 2>&1); then
    fail "$what: the check passed"
    return
  fi
  for text in "$@"; do
    grep -qF -- "$text" <<<"$output" || fail "$what: the report does not name '$text':"$'\n'"$output"
  done
}

# A list without anything the build uses, and a CMake package that no Debian
# package installed.
mkdir -p "$work/byhand"
touch "$work/byhand/ByHandConfig.cmake"
{ cat "$cache"; echo "ByHand_DIR:PATH=$work/byhand"; } >"$work/CMakeCache.txt"
echo dpkg >"$work/unrelated"
gtest=$(dpkg-query -S "$(find "$(sed -n 's/^GTest_DIR:PATH=//p' "$cache")" -name 'GTestConfig.cmake')" |
        cut -d: -f1)
expect_refusal "a list without the build's packages" "$work/CMakeCache.txt" "$work/unrelated" \
  "GTest comes from $gtest" "ByHand ($work/byhand/ByHandConfig.cmake)"

# The fault that once hid: Qt Charts needs the OpenGL files, which the Qt
# base package only recommends.
if grep -q '^Qt6OpenGL_DIR:PATH=/' "$cache"; then
  "$kvarto" packages | grep -vx libqt6opengl6-dev >"$work/no-opengl"
  expect_refusal "the lists without libqt6opengl6-dev" "$cache" "$work/no-opengl" \
    "Qt6OpenGL comes from libqt6opengl6-dev"
fi

[ $status -eq 0 ] && echo "the check refuses each incomplete list"
exit $status
