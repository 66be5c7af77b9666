#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming them, when C++ sources under the given root are not as
# clang-format writes them with the root's .clang-format. Build folders and
# anything git does not track are left out when the root is a git checkout.
set -euo pipefail
root=${1:?usage: check_format.sh <source root>}
command -v clang-format >/dev/null || { echo "clang-format is missing; ./kvarto test installs it"; exit 1; }
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
  mapfile -d '' files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
[ ${#files[@]} -gt 0 ] || { echo "no C++ sources under $root"; exit 0; }
# One clang-format for all: it names each file and line it would change.
bad=()
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error:.*/\1/p' <<<"$report" | sort -u)
  [ ${#bad[@]} -gt 0 ] || { echo "$report"; exit 1; }
fi
if [ ${#bad[@]} -gt 0 ]; then
  echo "not formatted (clang-format -i FILE):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "${#files[@]} files formatted"
