#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the three programs from a kit folder, as their menu entries do (the kit
# folder as the current folder), on a virtual X server. Each must paint its
# first frame and quit: KVARTO_EXIT_AFTER_FIRST_PAINT makes it print
# "painted" and exit there.
# Usage: start_check.sh KIT_FOLDER
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 KIT_FOLDER" >&2; exit 2; }
kit=$(cd "$1" && pwd)
status=0
for program in KvartoWXP KvartoTests KvartoTestEditor; do
  if [ ! -x "$kit/$program" ]; then
    echo "FAIL: $kit/$program is missing or not executable" >&2
    status=1
    continue
  fi
  # xcb whatever the caller set: ctest runs with the offscreen platform, and
  # this is to prove the program comes up on a real X server.
  if output=$(cd "$kit" && KVARTO_EXIT_AFTER_FIRST_PAINT=1 QT_QPA_PLATFORM=xcb \
                timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" "$kit/$program" 2>&1) &&
     grep -qx painted <<<"$output"; then
    echo "ok: $program started from $kit and painted"
  else
    echo "FAIL: $program started from $kit did not paint and exit cleanly; its output:" >&2
    printf '%s\n' "$output" >&2
    status=1
  fi
done
exit $status
