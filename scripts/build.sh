#!/usr/bin/env bash
# Configures and builds one build directory: scripts/build.sh DIR [cmake options...] -- [targets...]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  options+=("$1")
  shift
done
[ $# -gt 0 ] && shift

# Root would leave a build folder its owner cannot write; only the installing needs root.
owner="$(stat -c %u "$root")"
if [ "$(id -u)" -eq 0 ] && [ "$owner" -ne 0 ]; then
  user="$(id -nu "$owner" 2>/dev/null || echo "$owner")"
  echo "build: not building as root in $user's checkout ($dir would belong to root); run the command again as $user" >&2
  exit 1
fi

# AXLE_JOBS limits the parallel jobs (default: ninja's own choice).
parallel=()
[ -n "${AXLE_JOBS:-}" ] && parallel=(--parallel "$AXLE_JOBS")

cmake -S "$root" -B "$dir" -G Ninja "${options[@]}"
cmake --build "$dir" "${parallel[@]}" -- "$@"
