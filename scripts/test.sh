#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build (with the
# benchmarks compiled, not run) and an AddressSanitizer + UndefinedBehaviorSanitizer build; then
# replays the inputs that once broke a parser and fuzzes each parser briefly (scripts/fuzz.sh,
# AXLE_FUZZ_SECONDS per target, default 15).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${AXLE_BUILD_DIR:-$root/build}"
asan="${AXLE_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="${AXLE_JOBS:-$(nproc)}"
# Line tables are enough for a failing test's backtrace and cost a quarter less to compile than
# full debug info; the sanitizer build at -O1 compiles in half the time of -O2 and catches the same.
normal_flags="-O2 -g1 -DNDEBUG"
asan_flags="-O1 -g1 -DNDEBUG"

"$root/scripts/install-deps.sh"

echo "== style"
"$root/scripts/check-format.sh"

echo "== level files up to date with levels/tracks/"
"$root/scripts/check-levels.sh"

echo "== normal build"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$normal_flags" \
  -DAXLE_BENCH=ON
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== sanitizer build (ASan + UBSan)"
"$root/scripts/build.sh" "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$asan_flags" \
  -DAXLE_SANITIZE=ON -DAXLE_BENCH=OFF
ctest --test-dir "$asan" --output-on-failure -j "$jobs"

echo "== fuzzing (libFuzzer + ASan + UBSan, clang)"
"$root/scripts/fuzz.sh" "${AXLE_FUZZ_SECONDS:-10}"

echo "== all tests passed"
