#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every CMake package a configured build found comes from a
# Debian package that ./kvarto installs, itself or as one of the Depends or
# Pre-Depends (recursively) of what it installs. A package that is only
# recommended, or that a developer installed by hand, works on that machine
# and breaks the build on a fresh one.
#
# Usage: check_cmake_packages.sh <CMakeCache.txt> (--kvarto <script> | --packages <file>)
#   --kvarto   reads the lists from '<script> packages' (the one source)
#   --packages reads them from a file, one package a line (tests of this check)
set -euo pipefail

usage() {
  echo "usage: $0 <CMakeCache.txt> (--kvarto <script> | --packages <file>)" >&2
  exit 2
}

[ $# -eq 3 ] || usage
cache=$1
[ -f "$cache" ] || { echo "no CMake cache at $cache" >&2; exit 2; }
case $2 in
  --kvarto) lists=$("$3" packages) ;;
  --packages) lists=$(cat -- "$3") ;;
  *) usage ;;
esac
mapfile -t listed < <(grep -v '^[[:space:]]*$' <<<"$lists" | sort -u)
[ ${#listed[@]} -gt 0 ] || { echo "the package lists are empty" >&2; exit 2; }

# <Package>_DIR entries that name a folder holding a package configuration.
declare -A config_of=()
while IFS= read -r line; do
  name=${line%%_DIR:PATH=*}
  dir=${line#*_DIR:PATH=}
  [ -d "$dir" ] || continue
  config=$(find "$dir" -maxdepth 1 \( -name '*Config.cmake' -o -name '*-config.cmake' \) -print |
           sort | head -n1)
  [ -n "$config" ] && config_of[$name]=$config
done < <(grep -E '^[A-Za-z0-9_.+-]+_DIR:PATH=/' "$cache")

# Their owners, asked of dpkg at once ("package[:arch][, ...]: path" lines).
declare -A owner_of_file=()
if [ ${#config_of[@]} -gt 0 ]; then
  while IFS= read -r line; do
    owners=${line%%: *}
    owners=${owners%%,*}
    owner_of_file[${line#*: }]=${owners%%:*}
  done < <(dpkg-query -S "${config_of[@]}" 2>/dev/null || true)
fi

# A file dpkg does not know under the name CMake found may be known under the
# other spelling of a merged /usr: /lib/... for /usr/lib/..., or the reverse.
owner_of() {
  local file=$1 candidate
  [ -z "${owner_of_file[$file]:-}" ] || { echo "${owner_of_file[$file]}"; return 0; }
  for candidate in "$(realpath -m "$file")" "/usr$file" "${file#/usr}"; do
    [ "$candidate" != "$file" ] || continue
    dpkg-query -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1 | cut -d, -f1 | grep . && return 0
  done
  return 1
}

declare -A owner_of_package=()
declare -a strays=()
for name in "${!config_of[@]}"; do
  if package=$(owner_of "${config_of[$name]}"); then
    owner_of_package[$name]=$package
  else
    strays+=("$name (${config_of[$name]})")
  fi
done

if [ ${#owner_of_package[@]} -eq 0 ] && [ ${#strays[@]} -eq 0 ]; then
  echo "the cache names no CMake package folder; is $cache a configured build?" >&2
  exit 1
fi

# The closure: every package apt-cache visits through Depends and Pre-Depends
# (and the real packages behind virtual ones) from the lists.
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
            --no-replaces --no-enhances "${listed[@]}" 2>/dev/null | grep -v '^[[:space:]]' |
          sed -e 's/^<\(.*\)>$/\1/' -e 's/:.*$//' | sort -u || true)
declare -A allowed=()
for p in "${listed[@]}" $closure; do allowed[$p]=1; done

# apt-cache knows installed packages from dpkg's status even before the first
# 'apt-get update', and ./kvarto has installed the lists by now; it says
# nothing about names it does not know, so name them when the check fails.
declare -A visited=()
for p in $closure; do visited[$p]=1; done
unknown=()
for p in "${listed[@]}"; do
  [ -n "${visited[$p]:-}" ] || unknown+=("$p")
done

failures=()
for name in $(printf '%s\n' "${!owner_of_package[@]}" | sort); do
  package=${owner_of_package[$name]}
  [ -n "${allowed[$package]:-}" ] || failures+=("$name comes from $package")
done

if [ ${#failures[@]} -eq 0 ] && [ ${#strays[@]} -eq 0 ]; then
  echo "${#owner_of_package[@]} CMake packages, all from ./kvarto's lists or their dependencies"
  exit 0
fi
{
  if [ ${#failures[@]} -gt 0 ]; then
    echo "CMake packages from Debian packages that ./kvarto neither lists nor gets as a dependency"
    echo "of its lists; add each to the right list in ./kvarto:"
    printf '  %s\n' "${failures[@]}"
  fi
  if [ ${#strays[@]} -gt 0 ]; then
    echo "CMake packages that no Debian package installed (installed by hand?):"
    printf '  %s\n' "${strays[@]}"
  fi
  if [ ${#unknown[@]} -gt 0 ]; then
    echo "apt-cache knows nothing of: ${unknown[*]}"
    echo "its package index may be empty or stale: run 'sudo apt-get update' and check again."
  fi
} >&2
exit 1
