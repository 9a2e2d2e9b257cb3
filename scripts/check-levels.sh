#!/usr/bin/env bash
# Fails when the committed level files are not what scripts/gen_levels.py makes from the track
# descriptions (levels/tracks/) and the generator: a stale file, a hand edit that the next run
# of the generator would overwrite, or a file the generator no longer writes. The generator
# runs on a copy of the tree; the working tree is left alone. It reads the game's rules and names
# from `axle rules` and `axle names`: $AXLE, else the build in build/ (build the game first).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT

export AXLE="${AXLE:-$root/build/src/app/axle}"
cp -r "$root/scripts" "$copy/"
mkdir -p "$copy/levels"
cp -r "$root/levels/tracks" "$root/levels/demo" "$copy/levels/"
[ -f "$root/levels/README.md" ] && cp "$root/levels/README.md" "$copy/levels/"
python3 "$copy/scripts/gen_levels.py"

if ! diff -r "$root/levels" "$copy/levels" >"$copy/diff.txt"; then
  echo "check-levels: the level files differ from what scripts/gen_levels.py writes:" >&2
  grep -E '^(diff|Only in)' "$copy/diff.txt" | sed "s|$copy/|(generated) |; s|$root/||" | head -20 >&2
  echo "check-levels: edit levels/tracks/ or scripts/levelgen/, run python3 scripts/gen_levels.py and commit" >&2
  exit 1
fi
echo "check-levels: the level files are up to date"
