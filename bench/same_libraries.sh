#!/usr/bin/env bash
# Usage: bench/same_libraries.sh FLOOR PROGRAM
# Fails, naming the difference, unless FLOOR needs exactly the shared libraries PROGRAM needs:
# a floor loading one library more or less than the program it stands for moves every ratio.
set -euo pipefail
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort; }
if ! difference=$(diff <(needed "$1") <(needed "$2")); then
  echo "$1 and $2 need different shared libraries (< only the floor, > only the program):" >&2
  echo "$difference" >&2
  exit 1
fi
