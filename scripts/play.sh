#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. Arguments go to
# `axle play` (e.g. --seed 7 --ads nofill). Without a window build it runs a headless session.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${AXLE_BUILD_DIR:-$root/build}"

# Before installing or building anything: a window needs a display.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display (DISPLAY and WAYLAND_DISPLAY are unset); nothing was installed or built" >&2
  if command -v xvfb-run >/dev/null 2>&1; then
    echo "play: run it in a virtual display: xvfb-run -a $0 $*" >&2
  else
    echo "play: start it from a terminal on a desktop, or for a virtual display install the package xvfb (as root: $root/scripts/install-deps.sh installs it) and run: xvfb-run -a $0 $*" >&2
  fi
  exit 1
fi

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAXLE_BENCH=OFF -- axle

axle="$build/src/app/axle"
if "$axle" play --help >/dev/null 2>&1; then
  exec "$axle" play --levels "$root/levels" "$@"
fi
echo "play: this build has no window; running a 10 s headless session instead" >&2
exec "$axle" sim --levels "$root/levels" --seconds 10 "$@"
