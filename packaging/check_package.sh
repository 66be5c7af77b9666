#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a school's machine gets from the Debian package, checked without
# installing it: the package is built from a configured build folder into a
# scratch folder, unpacked, its layout compared with the source kit, its menu
# entries validated, its copyright and changelog read, lintian run on it, the
# three programs started from the unpacked kit folder and the teachers' tool
# run through its link on the PATH.
#
# Usage: check_package.sh CPACK BUILD_FOLDER SOURCE_KIT_FOLDER
#        check_package.sh --desktop-only DESKTOP_FILE...
# Exits 77 (skipped) when a tool it needs is not installed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# The entries start the programs from /opt/kvarto, where they find their
# documents and tests.
check_desktop_file() {
  local file=$1 program=$2 root=${3:-}
  desktop-file-validate "$file" || fail "$file does not validate"
  grep -qx 'Path=/opt/kvarto' "$file" || fail "$file lacks Path=/opt/kvarto"
  # The editor takes the file a file manager hands it (%f); the others take none.
  grep -qxE "Exec=/opt/kvarto/$program( %f)?" "$file" || fail "$file does not start /opt/kvarto/$program"
  if [ -n "$root" ]; then
    [ -x "$root/opt/kvarto/$program" ] || fail "$file starts a program the package lacks"
    local icon
    icon=$(sed -n 's/^Icon=//p' "$file")
    compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null ||
      fail "$file names icon '$icon', which the package lacks"
  fi
}

if [ "${1:-}" = "--desktop-only" ]; then
  shift
  need desktop-file-validate
  for file in "$@"; do
    case $(basename "$file") in
      kvarto-lab.desktop) check_desktop_file "$file" KvartoWXP ;;
      kvarto-tests.desktop) check_desktop_file "$file" KvartoTests ;;
      kvarto-testeditor.desktop) check_desktop_file "$file" KvartoTestEditor ;;
      *) fail "$file: unknown menu entry" ;;
    esac
  done
  [ $failures -eq 0 ] && echo "ok: $# menu entries"
  exit $((failures > 0))
fi

[ $# -eq 3 ] || { echo "usage: $0 CPACK BUILD_FOLDER SOURCE_KIT_FOLDER" >&2; exit 2; }
cpack=$1 build=$2 kit_source=$3
need dpkg-deb dpkg-shlibdeps dpkg-parsechangelog desktop-file-validate lintian xvfb-run xauth

work=$(mktemp -d "${TMPDIR:-/tmp}/kvarto-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack did not build the package" >&2
  exit 1
fi
shopt -s nullglob
debs=("$work"/out/kvarto_*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
  ls -l "$work/out" >&2
  echo "FAIL: expected one kvarto_*.deb, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Control fields: the Depends line must carry both the computed libraries and
# the fonts, which no library links to.
[ "$(dpkg-deb -f "$deb" Package)" = kvarto ] || fail "package name is not kvarto"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "section is not education"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q 'fonts-liberation2' <<<"$depends" || fail "Depends lacks fonts-liberation2"
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt libraries dpkg-shlibdeps should find"

dpkg-deb -c "$deb" >"$work/contents"
root=$work/root
dpkg-deb -x "$deb" "$root"
opt=$root/opt/kvarto

# Nothing outside the kit folder, the menu, the icons, and the teachers' tool
# on the PATH with its manual page. A link is listed as "name -> target".
while IFS= read -r path; do
  case $path in
    ./opt/kvarto/* | ./usr/share/applications/* | ./usr/share/icons/hicolor/*) ;;
    "./usr/bin/kvarto-testbase -> /opt/kvarto/kvarto-testbase" | ./usr/share/man/man1/kvarto-testbase.1.gz) ;;
    ./ | ./opt/ | ./opt/kvarto/ | ./usr/ | ./usr/share/ | ./usr/share/applications/ | ./usr/share/icons/) ;;
    ./usr/bin/ | ./usr/share/man/ | ./usr/share/man/man1/) ;;
    ./usr/share/doc/ | ./usr/share/doc/kvarto/ | ./usr/share/doc/kvarto/copyright | ./usr/share/doc/kvarto/changelog.gz) ;;
    ./usr/share/lintian/ | ./usr/share/lintian/overrides/ | ./usr/share/lintian/overrides/kvarto) ;;
    *) fail "unexpected path in the package: $path" ;;
  esac
done < <(awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' "$work/contents")

for program in KvartoWXP KvartoTests KvartoTestEditor kvarto-testbase; do
  [ -f "$opt/$program" ] && [ -x "$opt/$program" ] || fail "opt/kvarto/$program missing or not executable"
done

# Every file of the source kit, byte for byte and not executable: documents
# and tests are picked up by the kit folder without being named anywhere.
count=0
while IFS= read -r -d '' file; do
  relative=${file#"$kit_source"/}
  count=$((count + 1))
  if [ ! -f "$opt/$relative" ]; then
    fail "opt/kvarto/$relative missing"
  elif ! cmp -s "$file" "$opt/$relative"; then
    fail "opt/kvarto/$relative differs from the source kit"
  elif [ -x "$opt/$relative" ]; then
    fail "opt/kvarto/$relative is executable"
  fi
done < <(find "$kit_source" -type f -print0)
echo "source kit: $count files, all in opt/kvarto"

# The test program is useless without its base; the lab program shows its help
# and opens the assignment and the guide by these names.
compgen -G "$opt/База тестов/*" >/dev/null || fail "opt/kvarto/База тестов/ is missing or empty"
for document in prog14_1.rtf DF14_Zad.htm "МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm"; do
  if [ -f "$kit_source/$document" ]; then
    [ -f "$opt/$document" ] || fail "opt/kvarto/$document missing"
  else
    echo "note: $document is not in the source kit yet"
  fi
done

# A teacher types kvarto-testbase in a terminal: the link on the PATH leads to
# the kit's copy, which explains itself in Russian, has its manual page and
# passes the tests the package ships.
link=$root/usr/bin/kvarto-testbase
if [ ! -L "$link" ] || [ "$(readlink "$link")" != /opt/kvarto/kvarto-testbase ]; then
  fail "usr/bin/kvarto-testbase is not a link to /opt/kvarto/kvarto-testbase"
fi
if help=$(LC_ALL=C.UTF-8 "$root$(readlink "$link")" --help 2>&1) &&
   grep -q '^Использование: kvarto-testbase' <<<"$help"; then
  for command in build dump check; do
    grep -q "^  $command " <<<"$help" || fail "kvarto-testbase --help does not explain $command"
  done
else
  fail "kvarto-testbase --help failed or is not in Russian: $help"
fi
manual=$root/usr/share/man/man1/kvarto-testbase.1.gz
if [ -f "$manual" ]; then
  gzip -dc "$manual" | grep -q '^\.TH KVARTO-TESTBASE 1' || fail "usr/share/man/man1/kvarto-testbase.1.gz is no manual page"
else
  fail "usr/share/man/man1/kvarto-testbase.1.gz missing"
fi
"$opt/kvarto-testbase" check "$opt/База тестов" >"$work/check.log" 2>&1 ||
  { cat "$work/check.log" >&2; fail "kvarto-testbase check refuses the shipped tests"; }

# The distribution's rules: the licence of everything shipped, a changelog
# whose newest entry is the version shipped, and no lintian error.
doc=$root/usr/share/doc/kvarto
if [ -f "$doc/copyright" ]; then
  head -1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "usr/share/doc/kvarto/copyright is not machine-readable (no Format line)"
  grep -q '^License: GPL-3+$' "$doc/copyright" || fail "usr/share/doc/kvarto/copyright does not give the GPL-3+ licence"
else
  fail "usr/share/doc/kvarto/copyright missing"
fi
if [ -f "$doc/changelog.gz" ]; then
  gzip -dc "$doc/changelog.gz" >"$work/changelog"
  changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1) ||
    fail "usr/share/doc/kvarto/changelog.gz does not parse: $changelog_version"
  [ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's newest entry is $changelog_version, the package is $(dpkg-deb -f "$deb" Version)"
else
  fail "usr/share/doc/kvarto/changelog.gz missing"
fi
case $(dpkg-deb -f "$deb" Maintainer) in
  *@localhost* | "") fail "the Maintainer field has no real address" ;;
esac
"$here/run_lintian.sh" "$deb" || fail "lintian reports errors"

check_desktop_file "$root/usr/share/applications/kvarto-lab.desktop" KvartoWXP "$root"
check_desktop_file "$root/usr/share/applications/kvarto-tests.desktop" KvartoTests "$root"
check_desktop_file "$root/usr/share/applications/kvarto-testeditor.desktop" KvartoTestEditor "$root"

"$here/start_check.sh" "$opt" || fail "the unpacked programs did not start"

[ $failures -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "ok: $(basename "$deb")"
