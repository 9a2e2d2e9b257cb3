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

# AXLE_JOBS limits the parallel jobs (default: ninja's own choice).
parallel=()
[ -n "${AXLE_JOBS:-}" ] && parallel=(--parallel "$AXLE_JOBS")

cmake -S "$root" -B "$dir" -G Ninja "${options[@]}"
cmake --build "$dir" "${parallel[@]}" -- "$@"
